#include "features/chat/conversation_list/conversation_tile_hover.h"

#include "features/chat/conversation_list/conversation_tile_rules.h"

ConversationTileHover::ConversationTileHover(QObject *parent)
    : AccountCardHover(Timings{kOpenMs, kRestMs, kCloseMs}, parent) {}

void ConversationTileHover::setHasProfile(bool v) {
  if (v == _hasProfile) return;
  _hasProfile = v;
  emit inputsChanged();
}

void ConversationTileHover::setCanRefresh(bool v) {
  if (v == _canRefresh) return;
  _canRefresh = v;
  emit inputsChanged();
}

QRectF ConversationTileHover::placePopover(const QRectF &row, const QSizeF &window) const {
  const QSizeF size = conversation_tile::popoverSize(window, _hasProfile);
  return {conversation_tile::calculatePopoverPosition(row, size, window), size};
}
