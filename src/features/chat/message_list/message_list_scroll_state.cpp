#include "features/chat/message_list/message_list_scroll_state.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/providers/message_provider.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "features/chat/message_list/message_list_anchor.h"
#include "features/chat/workspace/chat_workspace_rules.h"

MessageListScrollState::MessageListScrollState(QObject *parent)
    : QObject(parent), _rows(new MessageListPacing(this)), _anchor(new MessageListAnchor(*this, *_rows, _list)) {
  // The divider's row is a row of the list: it moves as the list is handed rows above it.
  connect(_rows, &MessageListPacing::heldRowsChanged, this, &MessageListScrollState::publish);
  // The list's first row may be another one.
  connect(_rows, &QAbstractItemModel::rowsInserted, this, &MessageListScrollState::refreshFirstDayLabel);
  connect(_rows, &QAbstractItemModel::rowsRemoved, this, &MessageListScrollState::refreshFirstDayLabel);
  connect(_rows, &QAbstractItemModel::rowsMoved, this, &MessageListScrollState::refreshFirstDayLabel);
  connect(_rows, &QAbstractItemModel::layoutChanged, this, &MessageListScrollState::refreshFirstDayLabel);
  connect(_rows, &QAbstractItemModel::modelReset, this, &MessageListScrollState::refreshFirstDayLabel);
  connect(_rows, &QAbstractItemModel::dataChanged, this, &MessageListScrollState::refreshFirstDayLabel);
}

MessageListScrollState::~MessageListScrollState() = default;

std::unique_ptr<Timer> MessageListScrollState::makeTimer() {
  Clock &clock = _mp ? _mp->clock() : *Clock::system();
  std::unique_ptr<Timer> t = clock.createTimer();
  t->setSingleShot(true);
  return t;
}

void MessageListScrollState::setMessageProvider(MessageProvider *provider) {
  _mp = provider;
  _rows->setSource(provider ? provider->messageModel() : nullptr, provider ? provider->clock() : *Clock::system());
}

void MessageListScrollState::setShown(const QString &conversationId, bool hasMessages, bool rowsDue) {
  _conversationId = conversationId;
  _hasMessages = hasMessages;
  // Locked as messagesChanged() locks a conversation whose rows arrive (a switch), only a
  // batch earlier: the list is not hidden meanwhile (which would walk every item it holds,
  // the rows in its reuse pool too, and again to show it), and shows nothing of the rows it
  // still holds.
  const bool arriving = _scrollSyncConversationId != conversationId || _scrollSyncMessages.isEmpty();
  const bool due = rowsDue && !hasMessages && arriving && !conversationId.isEmpty();
  if (due && _lockConversationId != conversationId) {
    _lockConversationId = conversationId;
    publish();
  }
  // The rows of the conversation before go from the list now, behind the lock: its row items
  // go to its reuse pool in this frame, and the frame that shows the new rows only takes them
  // from there. Back at once if the choice went back before the rows came.
  if (due)
    _rows->letRowsGo();
  else
    _rows->restoreRows();
}

void MessageListScrollState::conversationOpened(const QString &conversationId, int unreadCount) {
  clearHint();
  stopOlderRetry();
  _lastExtentConversationId.clear();
  _lastMaxExtent.reset();
  _unreadMarkerConversationId = conversationId;
  _unreadMarkerCount = unreadCount;
  publish();
}

QList<Message> MessageListScrollState::shownMessages() const {
  if (!_mp || _conversationId.isEmpty()) return {};
  MessageListModel *model = _mp->messageModel();
  if (model->conversationId().trimmed() != _conversationId) return {};
  return model->rows();
}

void MessageListScrollState::followEnd() {
  const QString conv = _conversationId;
  if (_suspendedConversationId == conv) _suspendedConversationId.clear();
  scrollToBottom(conv, false);
}

void MessageListScrollState::messagesChanged() {
  const QString conv = _conversationId;
  const QList<Message> messages = shownMessages();
  if (conv.isEmpty() || messages.isEmpty()) {
    if (_latestHintConversationId.isEmpty() || _latestHintConversationId == conv || conv.isEmpty()) clearHint();
    _scrollSyncConversationId = conv;
    _scrollSyncSignature.clear();
    noteMessagesChanged(_scrollSyncMessages, messages);
    _scrollSyncMessages.clear();
    publish();
    return;
  }
  const QString previous = _scrollSyncConversationId;
  const QList<Message> previousMessages = _scrollSyncMessages;
  const QString signature = chat_ws::tailSignature(conv, messages.last());
  // A conversation whose first messages arrive now opens like a newly chosen one: behind
  // the lock, at its end.
  const bool switched = previous != conv || previousMessages.isEmpty();
  const bool settling = _settleConversationId == conv;
  const bool grewWhileSettling = !switched && settling && previousMessages.size() < messages.size();
  if (!switched && !grewWhileSettling && signature == _scrollSyncSignature) {
    noteMessagesChanged(previousMessages, messages);
    _scrollSyncMessages = messages;
    publish();
    return;
  }
  _scrollSyncConversationId = conv;
  _scrollSyncSignature = signature;
  _scrollSyncMessages = messages;
  if (switched) {
    clearHint();
    _suspendedConversationId.clear();
    _lastExtentConversationId.clear();
    _lastMaxExtent.reset();
    _lockConversationId = conv;
    armSettle(conv);
  }
  const int newCount = switched ? 0 : chat_ws::countNewIncoming(messages, previousMessages);
  const bool suspended = _suspendedConversationId == conv;
  if (!switched && newCount > 0 && (suspended || (!_nearBottom && !settling))) {
    _unreadMarkerConversationId = conv;
    _unreadMarkerCount = std::min(_unreadMarkerCount + newCount, 999);
    _latestHintConversationId = conv;
    _latestHintCount = std::min(_latestHintCount + newCount, 99);
  }
  noteMessagesChanged(switched ? QList<Message>() : previousMessages, messages);
  publish();
  if (suspended) return;
  if (switched || grewWhileSettling || _nearBottom) scrollToBottom(conv, switched || grewWhileSettling);
}

void MessageListScrollState::scrollToBottom(const QString &conversationId, bool settle) {
  emit scrollToEndRequested(conversationId, settle);
}

void MessageListScrollState::armSettle(const QString &conversationId) {
  if (conversationId.isEmpty()) return;
  _settleConversationId = conversationId;
  if (!_settleTimer) {
    _settleTimer = makeTimer();
    connect(_settleTimer.get(), &Timer::timeout, this, [this] { _settleConversationId.clear(); });
  }
  _settleTimer->start(kSettleMs);
}

void MessageListScrollState::beginProgrammaticScroll() {
  _programmaticScroll = true;
  if (!_programmaticTimer) {
    _programmaticTimer = makeTimer();
    connect(_programmaticTimer.get(), &Timer::timeout, this, [this] { _programmaticScroll = false; });
  }
  _programmaticTimer->start(kProgrammaticScrollMs);
}

void MessageListScrollState::beginJump() { _jumping = true; }

void MessageListScrollState::endJump() {
  _jumping = false;
  if (_list) reportListPosition(false);
}

void MessageListScrollState::jumpedToEnd(const QString &conversationId, bool settle) {
  _layoutPinScheduled = false;
  const QString conv = conversationId.trimmed();
  if (conv.isEmpty()) return;
  if (_latestHintConversationId.isEmpty() || _latestHintConversationId == conv) clearHint();
  // A list that let the rows before go waits for the new ones behind its lock.
  if (_lockConversationId == conv && !_rows->rowsLetGo()) _lockConversationId.clear();
  if (settle || _settleConversationId == conv) armSettle(conv);
  publish();
}

bool MessageListScrollState::shouldKeepPinned(const QString &conv) const {
  if (conv.isEmpty() || !_mp || conv != _conversationId) return false;
  if (_suspendedConversationId == conv) return false;
  if (_lockConversationId == conv || _settleConversationId == conv) return true;
  return _nearBottom;
}

void MessageListScrollState::reportLayout(double maxExtent) {
  const QString conv = _conversationId;
  if (conv.isEmpty()) return;
  // A flag and a value rather than an optional copy: GCC's -O1 flow analysis takes the copy's
  // value for uninitialised where the flag is false.
  const bool hasPrevious = _lastExtentConversationId == conv && _lastMaxExtent.has_value();
  const double previousExtent = hasPrevious ? *_lastMaxExtent : 0.0;
  const bool initialPhase = _lockConversationId == conv || _settleConversationId == conv;
  // Row heights are estimated until rows are made, so the extent may shrink as well as grow:
  // either way a list that follows the end is put back there. Changes too small to count
  // add up: the extent is compared with the last one that counted, so a list that follows
  // does not creep away from its end a fraction of a pixel at a time.
  const bool grown = hasPrevious && std::abs(maxExtent - previousExtent) > 0.5;
  // Those changes still leave a list that stood at its end short of it, inside its extent,
  // where the list's fixup at rest rounds its offset to a whole pixel (further from the end,
  // or nearer, by up to half a pixel each time): a list that follows its end is put back
  // there by any change that left it short.
  const bool leftShort = hasPrevious && _list && maxExtent != previousExtent && maxExtent - _list.contentY() > 0.01;
  _lastExtentConversationId = conv;
  if (!hasPrevious || grown) _lastMaxExtent = maxExtent;
  // (The rows before going from the list change its extent: nothing to follow until the new
  // rows come.)
  if (!shouldKeepPinned(conv) || !(initialPhase || grown || leftShort) || _rows->rowsLetGo()) return;
  // The change comes in a layout of the list, and the window draws what that layout leaves:
  // a list that stood at its end is put back there at once (its rows settling their heights
  // after a jump, a row made from the reuse pool with the height it had), not a frame later
  // by the jump below. (A jump under way puts the list at its end itself.)
  const bool stoodAtEnd = hasPrevious && _list && std::abs(previousExtent - _list.contentY()) <= kAtEndPx;
  if (stoodAtEnd && !_jumping) _anchor->keepAtEnd();
  if (_layoutPinScheduled) return;
  _layoutPinScheduled = true;
  scrollToBottom(conv, _settleConversationId == conv);
}

void MessageListScrollState::watchMessageList(QObject *list) {
  auto *view = qobject_cast<QQuickItem *>(list);
  if (view == _list.list()) return;
  for (const QMetaObject::Connection &c : std::as_const(_listConnections)) disconnect(c);
  _listConnections.clear();
  _list.set(view);
  // The keeper of the list's rows first: a row it puts back on a change of the extent is in
  // place before that change is reported here.
  _anchor->attach();
  if (!view) return;
  const QMetaMethod scrolled = metaObject()->method(metaObject()->indexOfMethod("listScrolled()"));
  const QMetaMethod resized = metaObject()->method(metaObject()->indexOfMethod("listResized()"));
  const QMetaMethod moveEnded = metaObject()->method(metaObject()->indexOfMethod("listMovementEnded()"));
  auto watch = [&](const QMetaMethod &signal, const QMetaMethod &slot) {
    if (signal.isValid()) _listConnections << connect(view, signal, this, slot);
  };
  watch(_list.contentYChanged(), scrolled);
  watch(_list.contentHeightChanged(), resized);
  watch(_list.heightChanged(), resized);
  watch(_list.movementEnded(), moveEnded);
  listResized();
}

int MessageListScrollState::topRowIndex() const { return _anchor->topRowIndex(); }

void MessageListScrollState::listPressEnded() { _anchor->pressEnded(); }

double MessageListScrollState::listEndContentY() const { return _list.endContentY(); }

// Only a list the operator moves (drag, flick, wheel, touchpad) can leave the end; the
// list's own moves (jumps, rows made at their real height) cannot. A touchpad's pixel steps
// move the list without a drag or a flick: the list only says it is moving.
void MessageListScrollState::listScrolled() {
  if (!_list || _jumping) return;
  reportListPosition(_list.dragging() || _list.flicking() || _list.moving());
}

// Where the operator's own movement (drag, flick, wheel) came to rest: the list stops a
// flick at its end after it stopped saying it moves, so that last step is reported here.
void MessageListScrollState::listMovementEnded() {
  if (_list) reportListPosition(true);
}

void MessageListScrollState::reportListPosition(bool byOperator) {
  const double contentY = _list.contentY();
  reportScroll(listEndContentY() - contentY, contentY - _list.originY(), byOperator);
}

void MessageListScrollState::listResized() {
  if (!_list) return;
  const double end = listEndContentY();
  // Rows made at their real height can bring the end into the view without the list
  // moving: the list is near its end again. (Growth below it is left to the pin rules.)
  if (!_nearBottom && !_conversationId.isEmpty() && end - _list.contentY() <= kNearEndPx) {
    _nearBottom = true;
    if (leftByOperator()) {
      clearHint();
      clearMarker();
    }
    publish();
  }
  reportLayout(end);
}

// The operator coming back near the end (or the end coming to a list the operator left) clears
// the count of what came meanwhile; the list's own moves away and back (a layout that moved it
// while the rows at the end were made, a jump on its way) clear nothing.
bool MessageListScrollState::leftByOperator() const { return _awayByOperator && !viewportLocked(); }

void MessageListScrollState::suspendPin(const QString &conv) {
  if (conv.isEmpty()) return;
  bool changed = _suspendedConversationId != conv;
  _suspendedConversationId = conv;
  if (_settleConversationId == conv) {
    if (_settleTimer) _settleTimer->stop();
    _settleConversationId.clear();
  }
  if (_lockConversationId == conv) {
    _lockConversationId.clear();
    changed = true;
  }
  if (changed) publish();
}

void MessageListScrollState::clearHint() {
  _latestHintConversationId.clear();
  _latestHintCount = 0;
}

void MessageListScrollState::clearMarker() {
  _unreadMarkerConversationId.clear();
  _unreadMarkerCount = 0;
}

void MessageListScrollState::reportScroll(double distanceFromEnd, double distanceFromTop, bool byOperator) {
  if (!_mp) return;
  const QString conv = _conversationId;
  const bool atEnd = distanceFromEnd <= kAtEndPx;
  const bool wasNear = _nearBottom;
  _topConversationId = conv;
  _distanceFromTop = distanceFromTop;
  _nearBottom = distanceFromEnd <= kNearEndPx;
  bool changed = false;
  // Scrolls made by the program, the list's own moves while it makes rows at their real
  // height, and anything while the list is still held hidden at its end are not the
  // operator's.
  const bool operatorScroll = byOperator && !_programmaticScroll && _lockConversationId != conv;
  if (wasNear && !_nearBottom) _awayByOperator = operatorScroll;
  if (!conv.isEmpty() && operatorScroll) {
    if (atEnd) {
      if (_suspendedConversationId == conv) {
        _suspendedConversationId.clear();
        changed = true;
      }
    } else {
      suspendPin(conv);
    }
  }
  if (!atEnd && _lockConversationId.isEmpty() && _settleConversationId == conv && operatorScroll) {
    if (_settleTimer) _settleTimer->stop();
    _settleConversationId.clear();
  }
  if (_nearBottom != wasNear) {
    if (_nearBottom && leftByOperator()) {
      clearHint();
      clearMarker();
    }
    changed = true;
  }
  if (changed) publish();
  // Older pages load when the operator brings the top near, or when the whole history fits
  // in the view. The list's own moves near the top (keeping the row being read in place
  // while a page goes in above, rows made at their real height) load nothing, so one
  // approach loads one page; a list still held hidden at its end loads nothing either. Nor
  // does a list still being handed the rows of a page: they are there, above its top.
  if (distanceFromTop <= kNearTopPx && !conv.isEmpty() && _lockConversationId != conv && (byOperator || atEnd) &&
      _rows->heldRows() == 0)
    maybeLoadOlder(conv);
}

void MessageListScrollState::jumpToLatestPressed() {
  const QString conv = _conversationId;
  if (conv.isEmpty()) return;
  if (_suspendedConversationId == conv) _suspendedConversationId.clear();
  clearMarker();
  clearHint();
  publish();
  scrollToBottom(conv, false);
}

void MessageListScrollState::maybeLoadOlder(const QString &conv) {
  if (!_mp || conv.isEmpty() || _olderLoadConversationId == conv) return;
  if (!_mp->hasMoreOlderMessages(conv) || _mp->isLoadingOlderMessages(conv) || !_mp->canRetryOlderMessages(conv))
    return;
  _olderLoadConversationId = conv;
  runDetached(loadOlder(conv), QStringLiteral("messageList.olderPage"));
}

void MessageListScrollState::retryOlderPage() { maybeLoadOlder(_conversationId); }

QCoro::Task<void> MessageListScrollState::loadOlder(QString conversationId) {
  QPointer<MessageListScrollState> self(this);
  QPointer<MessageProvider> mp(_mp);
  bool added = false;
  try {
    added = co_await mp->loadOlderMessages(conversationId);
  } catch (...) {
    // The failure stays with the history loader; the history row shows it.
  }
  if (!self) co_return;
  self->_olderLoadConversationId.clear();
  self->olderPageEnded(conversationId, added);
  emit self->olderPageFinished(added && self->_conversationId == conversationId);
}

// The list asks for a page when the operator brings it near its top; once it stands at the top
// no gesture moves it, so after a failure nothing would ask again while the operator waits
// there: the next ask is timed instead, later after each failure in a row.
void MessageListScrollState::olderPageEnded(const QString &conversationId, bool added) {
  if (conversationId != _olderFailedConversationId) {
    stopOlderRetry();
    _olderFailedConversationId = conversationId;
  }
  const bool failed = !added && _mp && conversationId == _conversationId && _mp->hasMoreOlderMessages(conversationId) &&
                      !_mp->getOlderMessagesError(conversationId).isEmpty();
  if (!failed) {
    stopOlderRetry();
    return;
  }
  const int wait = std::min(kOlderRetryFirstMs << std::min(_olderFailures, 4), kOlderRetryLongestMs);
  ++_olderFailures;
  if (!_olderRetryTimer) {
    _olderRetryTimer = makeTimer();
    connect(_olderRetryTimer.get(), &Timer::timeout, this, &MessageListScrollState::retryOlderWhileNearTop);
  }
  _olderRetryTimer->start(wait);
}

void MessageListScrollState::retryOlderWhileNearTop() {
  const QString conv = _olderFailedConversationId;
  if (!_mp || conv.isEmpty() || conv != _conversationId || _topConversationId != conv ||
      _distanceFromTop > kNearTopPx || _lockConversationId == conv || _rows->heldRows() > 0)
    return;
  maybeLoadOlder(conv);
}

void MessageListScrollState::stopOlderRetry() {
  if (_olderRetryTimer) _olderRetryTimer->stop();
  _olderFailures = 0;
}

void MessageListScrollState::noteMessagesChanged(const QList<Message> &before, const QList<Message> &after) {
  ++_messagesRevision;
  // Rows added at the end leave the rows before them as they were (a row's label depends
  // on it and the row above it); the words "today" and "yesterday" move with the date.
  const bool appended = !before.isEmpty() && after.size() > before.size() && after.first()->id == before.first()->id &&
                        after.at(before.size() - 1)->id == before.last()->id;
  const qint64 day = QDateTime::fromMSecsSinceEpoch(_mp ? _mp->clock().nowMs() : 0).date().toJulianDay();
  if (appended && day == _dayRevisionDay) return;
  _dayRevisionDay = day;
  ++_dayRevision;
}

void MessageListScrollState::publish() {
  Shown now;
  now.marker = {unreadMarkerIndex(), unreadMarkerCount(), unreadMarkerText()};
  now.hint = {latestHintCount(), showJumpToLatest(), jumpToLatestText()};
  now.locked = viewportLocked();
  now.nearBottom = nearBottom();
  now.dayRevision = dayRevision();
  const Shown before = std::exchange(_shown, now);
  if (before.marker != now.marker) emit markerChanged();
  if (before.hint != now.hint) emit hintChanged();
  if (before.locked != now.locked) emit lockChanged();
  if (before.nearBottom != now.nearBottom) emit nearBottomChanged();
  if (before.dayRevision != now.dayRevision) emit dayRevisionChanged();
  refreshFirstDayLabel();
}

void MessageListScrollState::refreshFirstDayLabel() {
  const qint64 time = _rows->count() > 0 ? _rows->at(0)->timestampMs : -1;
  if (time == _firstDayLabelTime && _dayRevision == _firstDayLabelRevision &&
      _conversationId == _firstDayLabelConversation)
    return;
  _firstDayLabelTime = time;
  _firstDayLabelRevision = _dayRevision;
  _firstDayLabelConversation = _conversationId;
  const QString label = time >= 0 ? daySeparatorLabel(0) : QString();
  if (label == _firstDayLabel) return;
  _firstDayLabel = label;
  emit firstDayLabelChanged();
}

int MessageListScrollState::unreadMarkerIndex() const {
  if (_conversationId.isEmpty() || _unreadMarkerConversationId != _conversationId) return -1;
  const QString key = _conversationId + QLatin1Char('|') + QString::number(_messagesRevision) + QLatin1Char('|') +
                      QString::number(_unreadMarkerCount);
  if (key != _markerCacheKey) {
    _markerCacheKey = key;
    _markerCacheIndex = chat_ws::unreadMarkerIndex(shownMessages(), _unreadMarkerCount);
  }
  // A row of the list: the message model's row less the rows not handed to the list yet.
  const int held = _rows->heldRows();
  return _markerCacheIndex >= held ? _markerCacheIndex - held : -1;
}

QString MessageListScrollState::unreadMarkerText() const { return chat_ws::unreadDividerText(_unreadMarkerCount); }

bool MessageListScrollState::hintPending() const {
  return !_conversationId.isEmpty() && _latestHintConversationId == _conversationId && _latestHintCount > 0;
}

bool MessageListScrollState::viewportLocked() const {
  return !_conversationId.isEmpty() && _lockConversationId == _conversationId;
}

bool MessageListScrollState::showJumpToLatest() const {
  if (!_hasMessages || viewportLocked()) return false;
  const bool following = _nearBottom && _suspendedConversationId != _conversationId;
  return !following || hintPending();
}

QString MessageListScrollState::jumpToLatestText() const {
  return chat_ws::jumpToLatestText(_latestHintCount, hintPending());
}

QString MessageListScrollState::daySeparatorLabel(int listRow, int) const {
  const QList<Message> messages = shownMessages();
  const int held = _rows->heldRows();
  const int row = listRow + held;
  if (listRow < 0 || row >= messages.size() || !_mp) return {};
  const qint64 t = messages.at(row)->timestampMs;
  const std::optional<qint64> previous =
      listRow > 0 ? std::optional<qint64>(messages.at(row - 1)->timestampMs) : std::nullopt;
  if (!chat_ws::showDaySeparator(t, previous)) return {};
  return chat_ws::formatDayLabel(t, _mp->clock().nowMs());
}
