/*
 * Shortens long strings for display, counting in UTF-16 units.
 */
#include "core/utils/bounded_text.h"

namespace bounded_text {

QString prefix(const QString &text, qsizetype limit) {
  if (limit < 0) limit = 0;
  if (text.size() <= limit) return text;
  qsizetype cut = limit;
  // With limit 2, "a" plus an emoji is cut to "a".
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut);
}

QString shown(const QString &text, qsizetype limit) {
  if (text.size() <= limit) return text;
  return prefix(text, limit) + QChar(0x2026);
}

}  // namespace bounded_text
