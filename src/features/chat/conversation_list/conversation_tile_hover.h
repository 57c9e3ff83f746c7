#pragma once

#include "widgets/account_common/account_card_hover.h"

// The hover state of one conversation row and its profile popover, on the window's clock:
// it opens 320 ms after the pointer enters the row, or once the pointer has rested 180 ms
// on it; it closes 160 ms after the pointer has left both the row and the popover; any
// click hides it until the pointer leaves the row. A row with neither a cached profile nor
// a refresh action never opens one. Placement: conversation_tile::calculatePopoverPosition.
class ConversationTileHover : public AccountCardHover {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasProfile READ hasProfile WRITE setHasProfile NOTIFY inputsChanged)
  Q_PROPERTY(bool canRefresh READ canRefresh WRITE setCanRefresh NOTIFY inputsChanged)

 public:
  static constexpr int kOpenMs = 320;
  static constexpr int kRestMs = 180;
  static constexpr int kCloseMs = 160;

  explicit ConversationTileHover(QObject *parent = nullptr);

  bool hasProfile() const { return _hasProfile; }
  void setHasProfile(bool v);
  bool canRefresh() const { return _canRefresh; }
  void setCanRefresh(bool v);

 signals:
  void inputsChanged();

 protected:
  bool supported() const override { return _hasProfile || _canRefresh; }
  QRectF placePopover(const QRectF &row, const QSizeF &window) const override;

 private:
  bool _hasProfile = false;
  bool _canRefresh = false;
};
