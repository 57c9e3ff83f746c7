#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/message.h"
#include "features/chat/message_list/list_view_handle.h"
#include "features/chat/message_list/message_list_pacing.h"

class MessageListAnchor;
class MessageProvider;
class Timer;

// Where the open conversation's message list stands, and where it should go: one per chat
// workspace (its ChatWorkspaceState makes it and tells it which conversation the pane shows
// and when the shown messages changed; ChatMessageList reads it as `scroll`).
//
// - a conversation opens at its end behind a short lock (the list stays hidden until it sits
//   at its end), then settles there for 180 ms while its rows take their real heights;
// - the list follows its end while the operator is there; once the operator scrolled away,
//   new incoming messages count behind the jump-to-latest shortcut and the unread divider,
//   and both clear when the operator comes back;
// - older pages load when the list nears its top (one page per approach) or when the whole
//   history fits in the view; a page that failed is asked again by itself while the list
//   stays near its top (which no move of the operator's can change once it stands there),
//   3 s after the failure, then twice as long after each further one, up to 30 s;
// - the list's scroll events and size changes are read straight from the ListView's signals
//   (watchMessageList); jumps to the end (scrollToEndRequested) and the row kept in place
//   while rows go in above it are made on the list by the state's MessageListAnchor;
// - the list shows `rows` (MessageListPacing): the shown messages, an older page handed to
//   the list a few rows per frame; no older page is asked for while rows are still held.
//
// Every timer reads the window clock of the message holder.
class MessageListScrollState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the chat workspace state")
  // Each group notifies only when one of its values changed: every row binds the marker and
  // the day labels, and a message that comes in at the end changes neither for the rows
  // already shown.
  Q_PROPERTY(int unreadMarkerIndex READ unreadMarkerIndex NOTIFY markerChanged FINAL)
  Q_PROPERTY(int unreadMarkerCount READ unreadMarkerCount NOTIFY markerChanged FINAL)
  Q_PROPERTY(QString unreadMarkerText READ unreadMarkerText NOTIFY markerChanged FINAL)
  Q_PROPERTY(int latestHintCount READ latestHintCount NOTIFY hintChanged FINAL)
  Q_PROPERTY(bool showJumpToLatest READ showJumpToLatest NOTIFY hintChanged FINAL)
  Q_PROPERTY(QString jumpToLatestText READ jumpToLatestText NOTIFY hintChanged FINAL)
  Q_PROPERTY(bool viewportLocked READ viewportLocked NOTIFY lockChanged FINAL)
  Q_PROPERTY(bool nearBottom READ nearBottom NOTIFY nearBottomChanged FINAL)
  // Moves when the day labels of the rows shown may have changed (not for rows added at
  // the end on the same day), and when the language changes.
  Q_PROPERTY(int dayRevision READ dayRevision NOTIFY dayRevisionChanged FINAL)
  // The rows the message list is handed (the shown messages, an older page a few per frame).
  Q_PROPERTY(MessageListPacing *rows READ rows CONSTANT FINAL)
  // The day label of the list's first row, which the list's header shows for it (see
  // ChatMessageRow): notified only when it changed.
  Q_PROPERTY(QString firstDayLabel READ firstDayLabel NOTIFY firstDayLabelChanged FINAL)

 public:
  static constexpr int kSettleMs = 180;
  static constexpr int kProgrammaticScrollMs = 80;
  static constexpr double kAtEndPx = 4;
  static constexpr double kNearEndPx = 120;
  static constexpr double kNearTopPx = 72;
  // The wait before a failed older page is asked again while the list stays near its top:
  // past the history's own block after a failure (2.5 s), doubled after each further failure
  // of the conversation's pages, up to the longest.
  static constexpr int kOlderRetryFirstMs = 3'000;
  static constexpr int kOlderRetryLongestMs = 30'000;

  explicit MessageListScrollState(QObject *parent = nullptr);
  ~MessageListScrollState() override;

  // ---- from the workspace ----
  void setMessageProvider(MessageProvider *provider);
  // The conversation the pane shows ("" when none), whether the list holds its messages, and
  // whether they are on their way into it (`rowsDue`: the message model takes them in at the
  // end of its batch). A conversation whose rows are due and not shown yet is locked from
  // then on: the list keeps its place in the window, hidden, until it stands at their end.
  void setShown(const QString &conversationId, bool hasMessages, bool rowsDue = false);
  // The pane switched to the shown conversation, which had `unreadCount` unread messages:
  // the divider starts there and the shortcut's count from zero.
  void conversationOpened(const QString &conversationId, int unreadCount);
  // The shown messages changed (the workspace has taken in the change first).
  void messagesChanged();
  // The operator wrote (or chose a message to answer): the list goes back to its end.
  void followEnd();
  // The language changed: the rows' day labels are said again (bump, then publish).
  void bumpDayRevision() { ++_dayRevision; }
  // Emits the groups whose values changed since the last call.
  void publish();
  // The rows the list shows, when they are the shown conversation's.
  QList<Message> shownMessages() const;

  int unreadMarkerIndex() const;
  int unreadMarkerCount() const { return _unreadMarkerCount; }
  QString unreadMarkerText() const;
  int latestHintCount() const { return _latestHintCount; }
  bool showJumpToLatest() const;
  QString jumpToLatestText() const;
  bool viewportLocked() const;
  bool nearBottom() const { return _nearBottom; }
  int dayRevision() const { return _dayRevision; }
  MessageListPacing *rows() const { return _rows; }
  QString firstDayLabel() const { return _firstDayLabel; }

  // ---- from the message list ----
  // Every change of the list's offset: the distances (px) from its end and from its top, and
  // whether the operator moves the list (drag, flick, wheel) rather than the list itself.
  Q_INVOKABLE void reportScroll(double distanceFromEnd, double distanceFromTop, bool byOperator = true);
  // Every change of the list's scroll extent (a row grew, rows arrived).
  Q_INVOKABLE void reportLayout(double maxExtent);
  // The message list (a ListView) whose scroll events and size changes are reported here
  // (as reportScroll and reportLayout) straight from its signals, with no script run per
  // frame; null stops. Made once the list's own handlers are connected, so that its
  // handler of a changed extent (keeping a row in place) runs before the report.
  Q_INVOKABLE void watchMessageList(QObject *list);
  // The first message row of the watched list in view (below the history row when that
  // shows), -1 when none.
  Q_INVOKABLE int topRowIndex() const;
  // A press on the watched list ended (a drag that ended where a page went in gives the
  // list back to the operator's next press).
  Q_INVOKABLE void listPressEnded();
  // The list is about to jump by the program's hand: its scroll events are not the
  // operator's for the next 80 ms.
  Q_INVOKABLE void beginProgrammaticScroll();
  // A jump to the end is under way on the list: the places it passes through on its way (the
  // rows' estimated places, before the rows there are made at their real heights) are not
  // reported; its end reports where the list stands then.
  void beginJump();
  void endJump();
  // The list jumped to its end for `conversationId` (see scrollToEndRequested).
  Q_INVOKABLE void jumpedToEnd(const QString &conversationId, bool settle);
  Q_INVOKABLE void jumpToLatestPressed();
  // The day label above row `row` of the list (MessageListPacing's rows), "" when the row
  // starts no new day (the first row the list shows compares with none).
  // `revision` is not read: QML passes scroll.dayRevision (which also moves when the
  // language changes) so that its binding depends on it (a read left of a comma operator
  // registers no dependency).
  Q_INVOKABLE QString daySeparatorLabel(int row, int revision = 0) const;
  // The history row's tap: loads the older page again.
  Q_INVOKABLE void retryOlderPage();

 signals:
  void markerChanged();
  void hintChanged();
  void lockChanged();
  void nearBottomChanged();
  void dayRevisionChanged();
  void firstDayLabelChanged();
  // The list should jump to its end after the next frame, then call jumpedToEnd.
  void scrollToEndRequested(const QString &conversationId, bool settle);
  // An older page was asked for and answered (`added`: rows went in above). The list keeps
  // the row the operator reads in place by itself, as the rows go in.
  void olderPageFinished(bool added);

 private slots:
  // The watched message list moved, or its extent or height changed.
  void listScrolled();
  void listMovementEnded();
  void listResized();

 private:
  // The shown messages changed from `before` to `after`.
  void noteMessagesChanged(const QList<Message> &before, const QList<Message> &after);
  double listEndContentY() const;
  // Reports where the watched list (set) stands to reportScroll.
  void reportListPosition(bool byOperator);
  void scrollToBottom(const QString &conversationId, bool settle);
  void armSettle(const QString &conversationId);
  void suspendPin(const QString &conversationId);
  bool leftByOperator() const;
  void clearHint();
  void clearMarker();
  bool hintPending() const;
  bool shouldKeepPinned(const QString &conversationId) const;
  void maybeLoadOlder(const QString &conversationId);
  QCoro::Task<void> loadOlder(QString conversationId);
  // An older page of `conversationId` was answered: after a failure the next ask is timed.
  void olderPageEnded(const QString &conversationId, bool added);
  void retryOlderWhileNearTop();
  // Asks the first row's day label again when that row or the day revision moved.
  void refreshFirstDayLabel();
  void stopOlderRetry();
  std::unique_ptr<Timer> makeTimer();

  QPointer<MessageProvider> _mp;
  MessageListPacing *_rows = nullptr;
  MessageListAnchor *_anchor = nullptr;
  QString _conversationId;
  bool _hasMessages = false;

  ListViewHandle _list;
  QList<QMetaObject::Connection> _listConnections;
  QString _scrollSyncConversationId;
  QString _scrollSyncSignature;
  QList<Message> _scrollSyncMessages;
  QString _lockConversationId;
  QString _settleConversationId;
  QString _suspendedConversationId;
  QString _lastExtentConversationId;
  std::optional<double> _lastMaxExtent;
  QString _olderLoadConversationId;
  // Where the list stood from its top (px) when it last reported, and for which conversation.
  QString _topConversationId;
  double _distanceFromTop = 0;
  // The conversation whose older pages failed in a row, how many times, and the timer of the
  // next ask while the list stays near its top.
  QString _olderFailedConversationId;
  int _olderFailures = 0;
  std::unique_ptr<Timer> _olderRetryTimer;
  QString _latestHintConversationId;
  int _latestHintCount = 0;
  QString _unreadMarkerConversationId;
  int _unreadMarkerCount = 0;
  bool _nearBottom = true;
  bool _programmaticScroll = false;
  bool _jumping = false;
  // Whether the last move that took the list away from its end was the operator's.
  bool _awayByOperator = true;
  bool _layoutPinScheduled = false;
  int _dayRevision = 0;
  qint64 _dayRevisionDay = 0;  // the local day (Julian) of the last move of _dayRevision
  int _messagesRevision = 0;
  QString _firstDayLabel;
  // What the label was last asked for: the first row's time, the day revision, the conversation.
  qint64 _firstDayLabelTime = -1;
  int _firstDayLabelRevision = -1;
  QString _firstDayLabelConversation;
  // What the groups showed at the last publish().
  struct Shown {
    struct Marker {
      int index = -1, count = 0;
      QString text;
      bool operator==(const Marker &) const = default;
    } marker;
    struct Hint {
      int count = 0;
      bool show = false;
      QString text;
      bool operator==(const Hint &) const = default;
    } hint;
    bool locked = false, nearBottom = false;
    int dayRevision = 0;
  } _shown;
  std::unique_ptr<Timer> _settleTimer;
  std::unique_ptr<Timer> _programmaticTimer;
  // unreadMarkerIndex() for the rows' bindings, computed once per list state.
  mutable QString _markerCacheKey;
  mutable int _markerCacheIndex = -1;
};
