#pragma once

// A long text is laid out in a bounded part: one long unbroken text (megabytes without a
// space) laid out whole holds the window for seconds and takes hundreds of megabytes. The
// first kShownUnits UTF-16 units show, each "show more" adds kMoreUnits; previews of a few
// lines take kPreviewUnits. A cut never splits a surrogate pair.
#include <QString>

namespace bounded_text {

inline constexpr qsizetype kShownUnits = 2'000;
inline constexpr qsizetype kMoreUnits = 8'000;
inline constexpr qsizetype kPreviewUnits = 1'000;

// `text` cut to at most `limit` units (a whole surrogate pair or nothing of it).
QString prefix(const QString &text, qsizetype limit);
// The shown part of `text` with `limit` units shown: the prefix, with "…" when cut.
QString shown(const QString &text, qsizetype limit);

}  // namespace bounded_text
