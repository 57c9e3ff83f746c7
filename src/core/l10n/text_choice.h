#pragma once

#include <QString>

namespace l10n {

// Picks the English or the Chinese form of a text written inline as a zh/en pair.
// Both literals are UTF-8; the choice follows the window's locale ("en" → English).
inline QString choose(bool english, const char *zh, const char *en) {
  return QString::fromUtf8(english ? en : zh);
}

}  // namespace l10n
