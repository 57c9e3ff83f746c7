#pragma once

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <algorithm>

// A Qt Quick ListView driven from C++ through its meta-object (its class is Qt's private
// one): the properties and methods the message list's keepers read and call, looked up
// once when the list is set. Calls made here leave no script garbage behind, where the same
// calls from a QML function allocate a method object each.
class ListViewHandle {
 public:
  void set(QQuickItem *list);
  QQuickItem *list() const { return _list; }
  explicit operator bool() const { return !_list.isNull(); }

  double contentY() const { return read(_contentY); }
  void setContentY(double y) const { _contentY.write(_list, y); }
  double originY() const { return read(_originY); }
  double contentHeight() const { return read(_contentHeight); }
  double height() const { return _list->height(); }
  double width() const { return _list->width(); }
  int count() const { return _count.read(_list).toInt(); }
  bool dragging() const { return _dragging.read(_list).toBool(); }
  bool flicking() const { return _flicking.read(_list).toBool(); }
  bool moving() const { return _moving.read(_list).toBool(); }
  int displayMarginEnd() const { return _displayMarginEnd.read(_list).toInt(); }
  void setDisplayMarginEnd(int margin) const { _displayMarginEnd.write(_list, margin); }
  void setInteractive(bool interactive) const { _interactive.write(_list, interactive); }
  QQuickItem *headerItem() const { return _headerItem.read(_list).value<QQuickItem *>(); }
  // The offset at which the list shows its last row at its lower edge; the paddings are
  // the header's and the footer's, so the end is where the list's own positioning puts it.
  double endContentY() const {
    const double origin = originY();
    return std::max(origin, origin + contentHeight() - height());
  }

  QQuickItem *itemAtIndex(int index) const;
  int indexAt(double x, double y) const;
  void positionViewAtEnd() const;
  // ListView.Beginning.
  void positionViewAtIndexBeginning(int index) const;
  void forceLayout() const;

  // The notify signals of its properties, to connect to.
  QMetaMethod contentYChanged() const { return _contentY.notifySignal(); }
  QMetaMethod originYChanged() const { return _originY.notifySignal(); }
  QMetaMethod contentHeightChanged() const { return _contentHeight.notifySignal(); }
  QMetaMethod heightChanged() const { return _height.notifySignal(); }
  QMetaMethod movementEnded() const { return _movementEnded; }

 private:
  double read(const QMetaProperty &p) const { return p.read(_list).toDouble(); }

  QPointer<QQuickItem> _list;
  QMetaProperty _contentY, _originY, _contentHeight, _height, _count, _dragging, _flicking, _moving, _displayMarginEnd,
      _interactive, _headerItem;
  QMetaMethod _itemAtIndex, _indexAt, _positionViewAtEnd, _positionViewAtIndex, _forceLayout, _movementEnded;
};
