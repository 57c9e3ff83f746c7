/*
 * Turns a media item's aspect ratio and the room it has into a display box and a pixel size to
 * decode at. Unusable numbers are replaced first, then too narrow a space ends in the compact
 * square. Otherwise the width is fitted before the height cap, and the decode size follows from
 * the final box.
 */
#include "core/utils/chat_media_sizing.h"

#include <algorithm>
#include <cmath>

namespace {

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

// round(logical × ratio), clamped to 1 … maxEdge (rounding half away from zero).
int decodeEdge(double logical, double ratio, int maxEdge) {
  const double scaled = logical * ratio;
  // Written as a negated less-than so that a NaN or infinite product also ends at maxEdge and
  // never reaches lround.
  if (!(scaled < double(maxEdge))) return maxEdge;
  return std::clamp(int(std::lround(scaled)), 1, maxEdge);
}

}  // namespace

ChatMediaLayout ChatMediaSizing::resolve(bool isSticker, double aspectRatio, double availableWidth,
                                         double devicePixelRatio) {
  const double ratio = positiveFinite(devicePixelRatio) ? devicePixelRatio : 1.0;
  const double aspect = positiveFinite(aspectRatio) ? aspectRatio : 1.0;
  double available = availableWidth;
  if (!std::isfinite(available)) {
    available = isSticker ? kStickerEdge : kMediaWidth;
  } else if (available <= 0) {
    available = 0;
  }

  ChatMediaLayout layout;
  if (available < kCompactBelow) {
    layout.width = layout.height = available;
    layout.compact = true;
    return layout;
  }

  int boxWidth = 0;
  int boxHeight = 0;
  if (isSticker) {
    layout.width = std::min(available, kStickerEdge);
    layout.height = layout.width / aspect;
    // A tall sticker is refitted by its height: aspect 0.5 at 88 wide would be 176 high, so it
    // becomes 44 by 88.
    if (layout.height > kStickerEdge) {
      layout.height = kStickerEdge;
      layout.width = aspect * kStickerEdge;
    }
    boxWidth = boxHeight = kStickerDecodeEdge;
  } else {
    layout.width = std::min(available, kMediaWidth);
    layout.height = layout.width / aspect;
    if (layout.height > kMediaMaxHeight) {
      layout.height = kMediaMaxHeight;
      layout.width = aspect * kMediaMaxHeight;
    }
    boxWidth = kMediaDecodeWidth;
    boxHeight = kMediaDecodeHeight;
  }
  layout.cacheWidth = decodeEdge(layout.width, ratio, boxWidth);
  layout.cacheHeight = decodeEdge(layout.height, ratio, boxHeight);
  layout.compact = false;
  return layout;
}
