#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "features/chat/message_list/list_view_handle.h"

class MessageListPacing;
class MessageListScrollState;
class QQuickItem;

// Keeps the open conversation's message list (a ListView) where the operator expects it
// while its rows change, from C++: one per scroll state, following the list it watches.
// These run in the frames of a scroll (every rows step of an older page goes through them),
// and in QML each of their calls into the list left script garbage behind.
//
// - A jump to the end the scroll state asks for (scrollToEndRequested) is made once per turn
//   of the event loop, for the conversation asked last (and settled if any ask said so): the
//   rows of a page still held go in at once, with the list's lower margin taken in so that it
//   makes none of them, and the list is put at its end again once the rows the first jump
//   made have their real heights; then the scroll state hears of it (jumpedToEnd).
// - A list that stood at its end and changes its extent in a layout (rows settling their
//   heights after a jump, a row that grew, a row made from the reuse pool with the height it
//   had there) is put back at its end in that layout (keepAtEnd), before the frame is drawn;
//   the jump the scroll state asks for then follows as well.
// - Rows put into a list that has none (an opening) are not made at the list's top, where the
//   jump would let them go at once: the list's lower display margin is taken in by more than
//   its height and buffer until that jump (given back by it, or on the next turn when none was
//   asked for).
// - Rows that go in at or above the first row in view (an older page, a late history merge)
//   leave that row where it is: its lower edge is taken just before the rows go in, and the
//   view follows it as the list lays them out and while the rows of that frame settle their
//   heights, until the frame is drawn. A row the list could not make then is put in place
//   once the list has laid the rows out.
// - Qt's ListView lays rows put in above the first row it shows (the first whose lower edge
//   is below the view's top) in above that row, so the rows shown keep their places. Rows put
//   in at that first row go into the view instead and push the rows shown down; those pushed
//   past the list's buffer are let go, and putting the read row back moves the view back over
//   them, where they are made again: the view moved, synced and drawn, and rows made twice.
//   So while the row at the insertion point is that first row (the list at its very top,
//   where an older page goes in), the view is stood just below that row's lower edge for the
//   layout of the insert; putting the read row back then brings it to where it was, in the
//   same frame. While the operator moves the list, its lower margin is taken in by as much
//   meanwhile, so that the view stood lower makes no rows below it (and lets none go when it
//   comes back); not on a list at rest, whose layout for the margin given back would round a
//   view put back between two pixels to a whole one (Qt's fixup of a list at rest). Not near
//   the end: the view stood there would tell the scroll state that the list came near its
//   end. A list that keeps no rows made above its view lets that row go when the view stands
//   below it: the view goes back, and the rows push.
// - A drag under way when its row is put back would move the view back where the pointer
//   says on its next move, and its release would flick on from the speed it had: the drag
//   ends there, and the list takes no part in that press until it is let go (pressEnded).
class MessageListAnchor : public QObject {
  Q_OBJECT
 public:
  // `list` is the scroll state's handle of the list it watches.
  MessageListAnchor(MessageListScrollState &scroll, MessageListPacing &rows, const ListViewHandle &list);
  ~MessageListAnchor() override;

  // The handle was set to another list (or none). Called before the scroll state follows the
  // same list, so that a row put back on a change of the list's extent comes before the
  // report of it.
  void attach();
  // The first message row in view (below the history row when that shows), -1 when none.
  int topRowIndex() const;
  // A press on the list ended.
  void pressEnded();
  // The list, which stood at its end, changed its extent in a layout: it is put back at its
  // end now, in that layout, if it is at rest and its last row is made (the end is then that
  // row's real lower edge, not an estimate).
  void keepAtEnd();

 private slots:
  void restorePendingAnchor();

 private:
  void requestPin(const QString &conversationId, bool settle);
  void pinToEnd();
  void rowsAboutToBeInserted(int first, int last);
  void holdFillOfNewRows();
  void takeInLowerMargin();
  void rememberAnchor(int index, double viewY);
  void standBelowInsertion(int first);
  void endStandBelow();
  void placeLateAnchor();
  void holdAnchor();
  void setAnchorItem(QQuickItem *item);

  MessageListScrollState &_scroll;
  MessageListPacing &_rows;
  const ListViewHandle &_list;
  QList<QMetaObject::Connection> _listConnections;
  // A pending jump to the end (one per turn of the event loop).
  bool _pinQueued = false;
  QString _pinConversation;
  bool _pinSettle = false;
  // The row being read while rows go in above it, where its lower edge stands in the view,
  // and where the list holds it (moved by the rows put in above it since). Its lower edge,
  // because the row may lose its day separator to the rows above it and get shorter at top.
  QString _anchorId;
  double _anchorBottom = 0;
  int _anchorIndex = -1;
  // That row held in place until the frame with the new rows is drawn.
  QPointer<QQuickItem> _anchorItem;
  QList<QMetaObject::Connection> _anchorConnections;
  // A row whose restore the list could not make at once.
  QString _lateAnchorId;
  int _lateAnchorIndex = -1;
  bool _lateQueued = false;
  bool _standBelowEndQueued = false;
  // The rows of a list that had none (an opening) are not made at its top until the jump to
  // the end: the list's lower margin taken in by more than its height and buffer.
  bool _fillHeld = false;
  // Set while keepAtEnd moves the list (the rows that move makes or lets go may change the
  // extent again: that change is left to the jump the scroll state asks for).
  bool _keepingAtEnd = false;
  // Set while the press whose drag ended at an inserted page is still down.
  bool _pressEndedDrag = false;
};
