#pragma once

#include <QString>

namespace text_initial {

// The first user-perceived character (grapheme cluster) of the trimmed text: a flag, an
// emoji with its modifiers or joined parts, or a letter with its combining marks stays
// whole. Empty text gives "?". With `upper`, the character is upper-cased.
QString firstGrapheme(const QString &text, bool upper = false);

}  // namespace text_initial
