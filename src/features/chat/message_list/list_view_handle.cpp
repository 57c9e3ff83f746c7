/*
 * Looks up a ListView's properties and methods by name once and then calls them through the stored
 * handles. set() must run before anything else is used, and again for another list, since the
 * handles belong to that list's meta-object. The list is held weakly, so the calls here do nothing
 * once it is destroyed.
 */
#include "features/chat/message_list/list_view_handle.h"

namespace {

constexpr int kListViewBeginning = 0;  // ListView.Beginning

// The signature must be in Qt's normalized form, without spaces or parameter names. An unknown one
// gives an invalid method, whose invoke fails without calling anything.
QMetaMethod methodOf(const QMetaObject *meta, const char *signature) {
  const int index = meta->indexOfMethod(signature);
  return index >= 0 ? meta->method(index) : QMetaMethod();
}

}  // namespace

void ListViewHandle::set(QQuickItem *list) {
  _list = list;
  // Null keeps the old lookups but makes the handle test false.
  if (!list) return;
  const QMetaObject *meta = list->metaObject();
  auto property = [meta](const char *name) { return meta->property(meta->indexOfProperty(name)); };
  _contentY = property("contentY");
  _originY = property("originY");
  _contentHeight = property("contentHeight");
  _height = property("height");
  _count = property("count");
  _dragging = property("dragging");
  _flicking = property("flicking");
  _moving = property("moving");
  _displayMarginEnd = property("displayMarginEnd");
  _interactive = property("interactive");
  _headerItem = property("headerItem");
  _itemAtIndex = methodOf(meta, "itemAtIndex(int)");
  _indexAt = methodOf(meta, "indexAt(qreal,qreal)");
  _positionViewAtEnd = methodOf(meta, "positionViewAtEnd()");
  _positionViewAtIndex = methodOf(meta, "positionViewAtIndex(int,int)");
  _forceLayout = methodOf(meta, "forceLayout()");
  _movementEnded = methodOf(meta, "movementEnded()");
}

QQuickItem *ListViewHandle::itemAtIndex(int index) const {
  QQuickItem *item = nullptr;
  // A direct call runs before invoke returns, which is what lets it fill the return value; a
  // queued call could not.
  if (_list && index >= 0) _itemAtIndex.invoke(_list, Qt::DirectConnection, Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
  return item;
}

int ListViewHandle::indexAt(double x, double y) const {
  // -1 remains when the list is gone.
  int index = -1;
  if (_list) _indexAt.invoke(_list, Qt::DirectConnection, Q_RETURN_ARG(int, index), Q_ARG(qreal, x), Q_ARG(qreal, y));
  return index;
}

void ListViewHandle::positionViewAtEnd() const {
  if (_list) _positionViewAtEnd.invoke(_list, Qt::DirectConnection);
}

void ListViewHandle::positionViewAtIndexBeginning(int index) const {
  // The mode goes in as a plain int, to fit the (int,int) signature looked up in set().
  if (_list) _positionViewAtIndex.invoke(_list, Qt::DirectConnection, Q_ARG(int, index), Q_ARG(int, kListViewBeginning));
}

void ListViewHandle::forceLayout() const {
  if (_list) _forceLayout.invoke(_list, Qt::DirectConnection);
}
