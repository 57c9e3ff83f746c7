#include "features/chat/message_list/message_list_anchor.h"

#include <QQuickWindow>
#include <QScopedValueRollback>
#include <cmath>

#include "features/chat/message_list/message_list_pacing.h"
#include "features/chat/message_list/message_list_scroll_state.h"

MessageListAnchor::MessageListAnchor(MessageListScrollState &scroll, MessageListPacing &rows,
                                     const ListViewHandle &list)
    : QObject(&scroll), _scroll(scroll), _rows(rows), _list(list) {
  connect(&scroll, &MessageListScrollState::scrollToEndRequested, this, &MessageListAnchor::requestPin);
  connect(&rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this](const QModelIndex &, int first, int last) { rowsAboutToBeInserted(first, last); });
}

MessageListAnchor::~MessageListAnchor() = default;

void MessageListAnchor::attach() {
  for (const QMetaObject::Connection &c : std::as_const(_listConnections)) disconnect(c);
  _listConnections.clear();
  setAnchorItem(nullptr);
  _anchorId.clear();
  _lateAnchorId.clear();
  QQuickItem *list = _list.list();
  if (!list) return;
  // Followed only while a row waits to be put back.
  const QMetaMethod restore = metaObject()->method(metaObject()->indexOfMethod("restorePendingAnchor()"));
  _listConnections << connect(list, _list.originYChanged(), this, restore);
  _listConnections << connect(list, _list.contentHeightChanged(), this, restore);
}

int MessageListAnchor::topRowIndex() const {
  if (!_list) return -1;
  const double x = _list.width() / 2, contentY = _list.contentY();
  int i = _list.indexAt(x, contentY + 1);
  if (i < 0)
    if (QQuickItem *header = _list.headerItem())
      i = _list.indexAt(x, std::max(contentY, header->y() + header->height()) + 1);
  return i;
}

void MessageListAnchor::pressEnded() {
  if (!_pressEndedDrag) return;
  _pressEndedDrag = false;
  if (_list) _list.setInteractive(true);
}

void MessageListAnchor::keepAtEnd() {
  if (!_list || _keepingAtEnd || _list.dragging() || _list.flicking() || _list.moving()) return;
  const int count = _list.count();
  if (count == 0 || !_list.itemAtIndex(count - 1)) return;
  const double end = _list.endContentY();
  if (std::abs(_list.contentY() - end) < 0.01) return;
  QScopedValueRollback keeping(_keepingAtEnd, true);
  _scroll.beginProgrammaticScroll();
  _list.setContentY(end);
}

void MessageListAnchor::requestPin(const QString &conversationId, bool settle) {
  _pinConversation = conversationId;
  _pinSettle = _pinSettle || settle;
  if (_pinQueued) return;
  _pinQueued = true;
  QMetaObject::invokeMethod(this, &MessageListAnchor::pinToEnd, Qt::QueuedConnection);
}

void MessageListAnchor::pinToEnd() {
  _pinQueued = false;
  const QString conv = _pinConversation;
  const bool settle = std::exchange(_pinSettle, false);
  const bool fillHeld = std::exchange(_fillHeld, false);
  if (!_list) return;
  // A jump to the end wins over a row still waiting to be put back.
  _lateAnchorId.clear();
  if (!fillHeld) endStandBelow();
  _scroll.beginProgrammaticScroll();
  if (_list.count() > 0) {
    _scroll.beginJump();
    // The rows of a page still held go in first, behind the lower margin taken in: put in at
    // the list's first row while that row is made (an opening that showed the conversation's
    // last message alone, its page come since), they would go into the view and be made there,
    // a screen and a buffer of them, before the jump lets them go. No row is kept in place for
    // them.
    const bool marginTakenIn = fillHeld || _rows.heldRows() > 0;
    if (_rows.heldRows() > 0) {
      if (!fillHeld) takeInLowerMargin();
      QScopedValueRollback handing(_fillHeld, true);
      _rows.handOverAll();
      _anchorId.clear();
      setAnchorItem(nullptr);
    }
    _list.positionViewAtEnd();
    // The first jump moved the view to the end with the margin still taken in, making none of
    // the rows it passed; the layout below, with the margin given back, makes the rows in view
    // there.
    if (marginTakenIn) endStandBelow();
    // Rows made by the first jump have their real heights now: once more.
    _list.forceLayout();
    _list.positionViewAtEnd();
    // The rows that jump made can take their real heights as it makes them (a row made from
    // the reuse pool with the height it had there), moving the end once more: the list
    // follows it before the frame is drawn.
    keepAtEnd();
    _scroll.endJump();
  }
  if (fillHeld) endStandBelow();
  _scroll.jumpedToEnd(conv, settle);
}

// Rows put into a list that has none go in at its top, where the list makes those that fall
// in its view and in its buffer below it, before the jump to the end moves the view away and
// lets them go again: 15 rows of a screen-high list made for nothing in the frame of an
// opening. The list's lower margin is taken in by more than its height and buffer until that
// jump, so that it makes none of them (only its current row, the first); the jump then makes
// the rows in view at the end. (A switch from another conversation: the rows the list made for
// it go to its reuse pool as the same layout takes the new rows in, and the jump takes the rows
// at the end from there.)
void MessageListAnchor::holdFillOfNewRows() {
  if (!_list || _fillHeld) return;
  _fillHeld = true;
  // The list lays its first new row out where its first row stood before it was emptied (a
  // switch lets every row go), and makes the rows from there down to its view's end: rows of
  // the new conversation's top, above the view. Laid out once empty (its rows let go, if that
  // is still to come, then the margin's change), it starts anew at its top.
  _list.forceLayout();
  takeInLowerMargin();
  _list.forceLayout();
  // Given back by the jump to the end; or here, if none was asked for meanwhile.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (_pinQueued || !_fillHeld) return;
        _fillHeld = false;
        endStandBelow();
      },
      Qt::QueuedConnection);
}

// By more than the list's height and buffer: a layout makes no row in or below the view.
void MessageListAnchor::takeInLowerMargin() {
  const int buffer = _list.list()->property("cacheBuffer").toInt();
  _list.setDisplayMarginEnd(-int(std::ceil(std::max(0.0, _list.height()))) - buffer - 1);
}

void MessageListAnchor::rowsAboutToBeInserted(int first, int last) {
  // Rows put in ahead and let go before the window draws (MessageListPacing::beginAhead):
  // nothing to keep in place for them.
  if (!_list || _rows.passingAhead()) return;
  if (_fillHeld) return;
  endStandBelow();
  _anchorId.clear();
  setAnchorItem(nullptr);
  if (_rows.rowCount() == 0) {
    holdFillOfNewRows();
    return;
  }
  if (_list.count() == 0 || _scroll.viewportLocked()) return;
  const int top = topRowIndex();
  if (top < 0 || first > top) return;
  const double viewY = _list.contentY();
  standBelowInsertion(first);
  rememberAnchor(top, viewY);
  // The rows go in above the remembered one.
  if (_anchorIndex >= 0) _anchorIndex += last - first + 1;
}

void MessageListAnchor::rememberAnchor(int index, double viewY) {
  QQuickItem *item = _list.itemAtIndex(index);
  _anchorId = item ? item->property("messageId").toString() : QString();
  _anchorIndex = item ? index : -1;
  _anchorBottom = item ? item->y() + item->height() - viewY : 0;
}

void MessageListAnchor::standBelowInsertion(int first) {
  QQuickItem *item = _list.itemAtIndex(first);
  if (!item) return;
  const double viewY = _list.contentY();
  const double below = item->y() + item->height() + 1;
  if (item->y() + item->height() <= viewY || _list.endContentY() - below < _list.height()) return;
  _scroll.beginProgrammaticScroll();
  if (_list.moving()) _list.setDisplayMarginEnd(-int(std::floor(below - viewY)));
  _list.setContentY(below);
  if (!_list.itemAtIndex(first)) {
    _list.setDisplayMarginEnd(0);
    _list.setContentY(viewY);
    return;
  }
  // (The read row's restore gives the margin back; this is for an insert whose restore
  // never comes, e.g. a jump to the end in between.)
  if (_list.displayMarginEnd() != 0 && !_standBelowEndQueued) {
    _standBelowEndQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          _standBelowEndQueued = false;
          endStandBelow();
        },
        Qt::QueuedConnection);
  }
}

void MessageListAnchor::endStandBelow() {
  if (_list && _list.displayMarginEnd() != 0) _list.setDisplayMarginEnd(0);
}

// Once the list has taken the new rows in (its count follows the model as it lays them out,
// before the frame is drawn), the rows that went in above have pushed the remembered row
// down: the view follows it, and keeps following it while the rows of this frame settle.
void MessageListAnchor::restorePendingAnchor() {
  if (_anchorId.isEmpty() || !_list || _list.count() != _rows.count()) return;
  endStandBelow();
  const QString id = std::exchange(_anchorId, QString());
  const int i = _rows.indexOfIdNear(id, _anchorIndex);
  if (i < 0) return;
  // A page taller than the rows the list keeps made pushes the row out of them: it is made
  // again where it now is.
  if (!_list.itemAtIndex(i)) _list.positionViewAtIndexBeginning(i);
  setAnchorItem(_list.itemAtIndex(i));
  // Asked while the list is still taking the rows in, that jump can leave the row unmade and
  // the view above the list's first row, where it shows nothing and a touchpad moves it no
  // more: the row is put in place once the list has laid the rows out.
  if (!_anchorItem) {
    _lateAnchorId = id;
    _lateAnchorIndex = i;
    if (!_lateQueued) {
      _lateQueued = true;
      QMetaObject::invokeMethod(this, &MessageListAnchor::placeLateAnchor, Qt::QueuedConnection);
    }
    return;
  }
  holdAnchor();
  if (_anchorItem && _list.dragging()) {
    _pressEndedDrag = true;
    _list.setInteractive(false);
  }
}

void MessageListAnchor::placeLateAnchor() {
  _lateQueued = false;
  const int i = !_lateAnchorId.isEmpty() && _list ? _rows.indexOfIdNear(_lateAnchorId, _lateAnchorIndex) : -1;
  _lateAnchorId.clear();
  if (i < 0) return;
  _scroll.beginProgrammaticScroll();
  _list.positionViewAtIndexBeginning(i);
  setAnchorItem(_list.itemAtIndex(i));
  holdAnchor();
}

void MessageListAnchor::holdAnchor() {
  if (!_anchorItem || !_list) return;
  const double y = _anchorItem->y() + _anchorItem->height() - _anchorBottom;
  if (std::abs(_list.contentY() - y) < 0.01) return;
  _scroll.beginProgrammaticScroll();
  _list.setContentY(y);
}

void MessageListAnchor::setAnchorItem(QQuickItem *item) {
  if (item == _anchorItem) return;
  for (const QMetaObject::Connection &c : std::as_const(_anchorConnections)) disconnect(c);
  _anchorConnections.clear();
  _anchorItem = item;
  if (!item) return;
  _anchorConnections << connect(item, &QQuickItem::yChanged, this, &MessageListAnchor::holdAnchor);
  _anchorConnections << connect(item, &QQuickItem::heightChanged, this, &MessageListAnchor::holdAnchor);
  // Held until the frame with the new rows is drawn: rows settle their heights in the same
  // frame, after the list laid them out.
  if (QQuickWindow *window = item->window())
    _anchorConnections << connect(window, &QQuickWindow::frameSwapped, this, [this] { setAnchorItem(nullptr); });
}
