/*
 * Works out a media preview's box again when the width or pixel ratio changes, or a derived class
 * calls updateBox, and signals only if the resolved box differs.
 */
#include "features/chat/message_rows/media_box_state.h"

void MediaBoxState::setAvailableWidth(double width) {
  if (width == _availableWidth) return;
  _availableWidth = width;
  updateBox();
}

void MediaBoxState::setDevicePixelRatio(double ratio) {
  if (ratio == _devicePixelRatio) return;
  _devicePixelRatio = ratio;
  updateBox();
}

void MediaBoxState::updateBox() {
  const ChatMediaLayout box =
      ChatMediaSizing::resolve(boxOfSticker(), boxAspectRatio(), _availableWidth, _devicePixelRatio);
  if (box == _box) return;
  _box = box;
  emit boxChanged();
}
