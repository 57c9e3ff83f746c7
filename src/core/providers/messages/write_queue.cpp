/*
 * Holds backend writes for later replay and mirrors them in scoped preferences. enqueue() and the
 * removers change _pending in memory, then requestSave() hands the list to a save loop that writes
 * one snapshot at a time. An online connectivity event starts flushPendingWriteQueue(), which
 * checks each task, sends it through replay() and removes it once it is done or refused. The alive
 * token and _state.authRevision are tested again after a suspension, since the queue may be gone
 * or the operator changed by then. Loading compares the stored owner with _state.authUserId, so
 * that id has to be set first.
 */
#include "core/providers/messages/write_queue.h"

#include <QPointer>
#include <exception>

#include "core/json/chat_readers.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/app_exception.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {

using Type = PendingWriteTaskType;

// What one save writes, taken when the save starts.
struct QueueSnapshot {
  QString owner;     // trimmed operator id; "" writes no owner
  QByteArray text;   // the JSON array; empty when the queue is empty (both keys removed)
};

// The QPointer is tested before each write because the preferences may be destroyed while the
// previous write is awaited. Exceptions end here in the log: one that escaped would stop
// runSaves() before it completes its waiters and clears `running`.
QCoro::Task<void> writeSnapshot(QPointer<ScopedPrefs> prefs, QueueSnapshot snapshot) {
  try {
    if (snapshot.text.isEmpty()) {
      if (prefs) co_await prefs->remove(WriteQueue::kQueueKey);
      if (prefs) co_await prefs->remove(WriteQueue::kOwnerKey);
      co_return;
    }
    bool ok = true;
    if (!snapshot.owner.isEmpty() && prefs) ok = co_await prefs->setString(WriteQueue::kOwnerKey, snapshot.owner);
    const QString text = QString::fromUtf8(snapshot.text);
    // The call stands left of `&& ok` so the queue text is written even when the owner write was
    // not confirmed; `ok` still ends false if either failed.
    if (prefs) ok = co_await prefs->setString(WriteQueue::kQueueKey, text) && ok;
    if (!ok) qCDebug(lcMessages).noquote() << "保存重试队列失败: 存储未确认写入";
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "保存重试队列失败: " + exceptionText(e);
  }
}

}  // namespace

// The save in flight (`current`) and the one asked for while it runs (`next`); callers wait
// on either. Shared with the save loop, which outlives the queue if it has to.
struct WriteQueue::SaveState {
  // True from requestSave() until the loop finds no further save; `next` is only filled while it
  // is true.
  bool running = false;
  std::shared_ptr<SharedDone> current;
  std::shared_ptr<SharedDone> next;
};

WriteQueue::WriteQueue(MessageProvider &facade, MessageState &state)
    : _facade(facade), _state(state), _saves(std::make_shared<SaveState>()) {}

WriteQueue::~WriteQueue() = default;

void WriteQueue::notify() {
  if (!_state.disposed) _facade.notifyListeners();
}

// ---- queue ----------------------------------------------------------------------------------

void WriteQueue::compact() { pending_writes::compact(_pending, _facade.clock().nowMs()); }

void WriteQueue::enqueue(PendingWriteTask task) {
  // A task with the key of a queued one is ignored, so the earlier task keeps its place.
  for (const PendingWriteTask &queued : std::as_const(_pending))
    if (queued.uniqueKey() == task.uniqueKey()) return;
  _pending.append(std::move(task));
  // Compacting comes before the save because an idle save loop takes its snapshot at once, inside
  // requestSave().
  compact();
  requestSave();
}

void WriteQueue::removeByUniqueKey(const QString &key) {
  if (key.isEmpty()) return;
  if (_pending.removeIf([&key](const PendingWriteTask &t) { return t.uniqueKey() == key; }) > 0) requestSave();
}

void WriteQueue::removeTasksOfAccounts(const QSet<QString> &accountIds) {
  if (accountIds.isEmpty()) return;
  // Tasks without an account id are kept. Task ids are trimmed before the lookup, so the ids in
  // the set have to be trimmed too.
  const auto ofAccount = [&accountIds](const PendingWriteTask &t) {
    const QString account = t.accountId().trimmed();
    return !account.isEmpty() && accountIds.contains(account);
  };
  if (_pending.removeIf(ofAccount) > 0) requestSave();
}

void WriteQueue::removeTask(const PendingWriteTask &task) {
  // Saving is left to the caller; flushPendingWriteQueue() calls requestSave() after each removal.
  _pending.removeIf([&task](const PendingWriteTask &t) { return t.sameTask(task); });
}

void WriteQueue::clearForOperatorSwitch() {
  // Only memory is emptied and no save is requested here: a stored queue belongs to its owner, and
  // loadPendingWriteQueueFromLocal() accepts it again for that operator.
  _pending.clear();
  record(QStringLiteral("clearForOperatorSwitch"));
}

QCoro::Task<void> WriteQueue::clearPendingWriteQueueForCurrentAccount() {
  record(QStringLiteral("clearPendingWriteQueueForCurrentAccount"));
  _pending.clear();
  // With the list empty the snapshot has no text, so this save removes both keys. Listeners are
  // told before the wait and need not wait for storage.
  std::shared_ptr<SharedDone> saved = requestSave();
  notify();
  co_await SharedDone::wait(std::move(saved));
}

// ---- storage -----------------------------------------------------------------------------------

std::shared_ptr<SharedDone> WriteQueue::requestSave() {
  // All requests made during a running save share one follow-up, which takes its snapshot only
  // when it starts and so covers all their changes. Three calls during one save lead to one more
  // write, not three.
  if (_saves->running) {
    if (!_saves->next) _saves->next = std::make_shared<SharedDone>();
    return _saves->next;
  }
  _saves->running = true;
  _saves->current = std::make_shared<SharedDone>();
  // Copied before the loop starts: runSaves() runs at once up to its first suspension, and if
  // nothing suspends it has already moved `current` on when it returns.
  std::shared_ptr<SharedDone> done = _saves->current;
  runDetached(runSaves(this, _alive.token(), _saves), QStringLiteral("messages.writeQueue.save"));
  return done;
}

// `self` may dangle after any suspension, so it is touched only behind alive(token). `saves` is
// held by shared pointer, which lets the loop complete its waiters even after the queue is
// destroyed; it then skips the write.
QCoro::Task<void> WriteQueue::runSaves(WriteQueue *self, std::weak_ptr<int> token, std::shared_ptr<SaveState> saves) {
  while (saves->current) {
    if (alive(token)) {
      // Everything the write needs is taken now: the queue may change (or go) meanwhile.
      QueueSnapshot snapshot;
      // An empty queue leaves the snapshot text empty, which writeSnapshot() takes as the order to
      // remove both keys.
      if (!self->_pending.isEmpty()) {
        snapshot.owner = self->_state.authUserId.trimmed();
        snapshot.text = pending_writes::encode(self->_pending);
      }
      QPointer<ScopedPrefs> prefs(&self->_facade.prefs());
      co_await writeSnapshot(prefs, std::move(snapshot));
    }
    // Completed with true even when the write failed or was skipped: waiters learn that the
    // attempt is over, not that the data is stored.
    saves->current->complete(true);
    // Promotes the waiting request, or ends the loop with null. A request made while waiters are
    // being completed still sees `running` set, lands in `next` and is picked up here.
    saves->current = std::exchange(saves->next, nullptr);
  }
  saves->running = false;
}

QCoro::Task<void> WriteQueue::savePendingWriteQueueToLocal() {
  std::shared_ptr<SharedDone> saved = requestSave();
  co_await SharedDone::wait(std::move(saved));
}

QCoro::Task<void> WriteQueue::loadPendingWriteQueueFromLocal() {
  record(QStringLiteral("loadPendingWriteQueueFromLocal"),
         {_state.authUserId.isEmpty() ? QStringLiteral("-") : _state.authUserId});
  try {
    ScopedPrefs &prefs = _facade.prefs();
    const QString owner = prefs.getString(kOwnerKey).value_or(QString()).trimmed();
    const QString me = _state.authUserId.trimmed();
    // Another operator's queue stays stored for that operator.
    if (!owner.isEmpty() && !me.isEmpty() && owner != me) co_return;
    const std::optional<QString> stored = prefs.getString(kQueueKey);
    if (!stored || stored->trimmed().isEmpty()) co_return;
    // The save writes the queue in memory over the ownerless one; if memory is empty, both keys
    // are removed.
    if (owner.isEmpty() && !me.isEmpty()) {
      // Nobody can tell whose writes these were: not replayed for this operator.
      requestSave();
      co_return;
    }
    const std::optional<json::value> parsed = json::tryParse(stored->toUtf8());
    const json::array *list = parsed ? parsed->if_array() : nullptr;
    if (!list) {
      qCDebug(lcMessages).noquote() << "加载重试队列失败: 存储内容不是 JSON 数组";
      co_return;  // left as stored; the next save overwrites it
    }
    const qint64 now = _facade.clock().nowMs();
    QList<PendingWriteTask> tasks;
    bool dropped = false;
    for (const json::value &element : *list) {
      const chat_json::MapRef object = chat_json::asMap(&element);
      // Elements that yield no object fields are skipped without setting `dropped`, so they alone
      // cause no rewrite.
      if (object.empty()) continue;
      PendingWriteTask task = PendingWriteTask::fromJson(*object, now);
      if (task.type() == Type::sendMessage) {
        dropped = true;  // never replayed: a message is not sent behind the operator's back
        continue;
      }
      tasks.append(std::move(task));
    }
    if (!tasks.isEmpty()) {
      // The loaded list replaces what memory held; the two are not merged.
      _pending = std::move(tasks);
      const bool compacted = pending_writes::compact(_pending, now);
      // Storage is rewritten only if the list now differs from what was read.
      if (dropped || compacted) requestSave();
      notify();
    } else if (dropped) {
      // Reached when sendMessage tasks were the only usable content: two of them stored give an
      // empty `tasks` with `dropped` set, and saving the empty queue removes both keys.
      _pending.clear();
      requestSave();
    }
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "加载重试队列失败: " + exceptionText(e);
  }
}

// ---- connectivity and replay ---------------------------------------------------------------------

void WriteQueue::handleConnectivity(const AppConnectivityEvent &event) {
  if (_state.disposed) return;
  // False for the first event, which has no predecessor, so a start that is online at once
  // triggers no reconnect sync.
  const bool previousNotOnline = _lastConnectivityState && *_lastConnectivityState != AppConnectivityState::online;
  const bool sameSource = !_lastConnectivitySource || *_lastConnectivitySource == event.source;
  // Stays set across events until a reconnect sync clears it below.
  if (event.state == AppConnectivityState::offline || event.state == AppConnectivityState::degraded)
    _wasOffline = true;
  _lastConnectivityState = event.state;
  _lastConnectivitySource = event.source;
  if (event.state != AppConnectivityState::online) return;
  // Each online event tries a flush, even a repeated one; the guards in flushPendingWriteQueue()
  // make it a no-op when one is running or nothing is queued.
  runDetached(flushPendingWriteQueue(), QStringLiteral("messages.writeQueue.flush"));
  // The sync needs the preceding event to be a non-online one from the same source. Offline from
  // A, then online from B: no sync, and the flag stays. Degraded from B, then online from B: sync
  // runs.
  if (_wasOffline && previousNotOnline && sameSource) {
    _wasOffline = false;
    if (_reconnectSync) _reconnectSync(QStringLiteral("connectivity_online_") + appConnectivitySourceName(event.source));
  }
}

QCoro::Task<void> WriteQueue::flushPendingWriteQueue() {
  // `_flushing` keeps two connectivity events from sending the same tasks twice. Without an
  // operator id nothing is sent and the queue stays.
  if (_state.disposed || _flushing || _pending.isEmpty() || _state.authUserId.trimmed().isEmpty()) co_return;
  _flushing = true;
  const std::weak_ptr<int> token = _alive.token();
  const quint64 authRevision = _state.authRevision;
  if (pending_writes::compact(_pending, _facade.clock().nowMs())) requestSave();
  // Iterates over a copy because _pending may change during each co_await; a task queued meanwhile
  // waits for the next flush.
  const QList<PendingWriteTask> batch = _pending;
  for (const PendingWriteTask &task : batch) {
    // Checked just before each send, so an account unbound during an earlier replay counts. A task
    // that fails is dropped unsent.
    if (task.type() == Type::sendMessage || !isPendingTaskStillAuthorized(task)) {
      removeTask(task);
      requestSave();
      continue;
    }
    bool done = false;
    try {
      co_await replay(task);
      done = true;
    } catch (const RefusedWrite &e) {
      // Refused by the backend itself: it would be refused on every replay.
      done = true;
      qCDebug(lcMessages).noquote() << "离线写入被拒绝，不再重放 (" + task.uniqueKey() + "): " + exceptionText(e);
    } catch (const std::exception &e) {
      // `done` stays false here, so the task remains queued for the next flush.
      qCDebug(lcMessages).noquote() << "重放离线写入失败 (" + task.uniqueKey() + "): " + exceptionText(e);
    }
    // Comes before any member access: if the queue is gone, not even `_flushing` may be reset.
    if (!alive(token)) co_return;
    if (_state.disposed || authRevision != _state.authRevision) {
      // Another operator (or nobody) now: the queue in memory is not this batch's any more.
      _flushing = false;
      co_return;
    }
    if (done) {
      removeTask(task);
      // Saved per task rather than after the batch, so an interrupted batch leaves fewer finished
      // writes in storage to be sent again.
      requestSave();
    }
  }
  _flushing = false;
  notify();
}

// A normal return means the write is done; failures leave as exceptions, which
// flushPendingWriteQueue() sorts into refused and retryable.
QCoro::Task<void> WriteQueue::replay(PendingWriteTask task) {
  ApiService &api = _facade.api();
  // Token and revision are taken before the first co_await so that current() can compare them
  // after the reply. It tests the token first because its other conditions read members.
  const std::weak_ptr<int> token = _alive.token();
  const quint64 authRevision = _state.authRevision;
  // The local follow-ups of a TikTok notice write run only while the same operator is here.
  const auto current = [&] { return alive(token) && !_state.disposed && authRevision == _state.authRevision; };
  switch (task.type()) {
    case Type::sendMessage:
      co_return;
    case Type::markMessageRead:
      co_await api.markCSWorkstationNotificationRead(task.messageId());
      co_return;
    case Type::markConversationRead:
      co_await api.markCSConversationRead(task.conversationId(), task.accountId());
      co_return;
    case Type::markAllRead:
      co_await api.markAllCSWorkstationNotificationsRead();
      co_return;
    case Type::deleteWorkstationNotification:
      co_await api.deleteCSWorkstationNotification(task.messageId());
      co_return;
    case Type::markTikTokNotificationRead: {
      const json::object reply = co_await api.markCSTikTokNotificationRead(task.messageId(), task.accountId());
      // If the operator changed meanwhile the reply is ignored, but the write itself still counts
      // as sent.
      if (current() && _noticeWriteDone) _noticeWriteDone(task, reply);
      co_return;
    }
    case Type::markAllTikTokNotificationsRead: {
      std::optional<QString> account;
      // An empty account id is passed on as nullopt, not as an empty string.
      if (!task.accountId().isEmpty()) account = task.accountId();
      const json::object reply = co_await api.markAllCSTikTokNotificationsRead(account);
      if (current() && _noticeWriteDone) _noticeWriteDone(task, reply);
      co_return;
    }
    case Type::deleteTikTokNotification: {
      const json::object reply = co_await api.deleteCSTikTokNotification(task.messageId(), task.accountId());
      if (current() && _noticeWriteDone) _noticeWriteDone(task, reply);
      co_return;
    }
  }
}

// ---- authorisation ----------------------------------------------------------------------------------

bool WriteQueue::nothingLoadedYet() const {
  // All three must be empty; a single known conversation or an active account makes the checks
  // below strict.
  return _state.accountConversations.isEmpty() && _state.conversations.isEmpty() &&
         _state.activeAccountId.value_or(QString()).trimmed().isEmpty();
}

bool WriteQueue::isAccountKnown(const QString &accountId) const {
  // Expects a trimmed id, as it is compared with trimmed ones.
  if (nothingLoadedYet() || _state.accountConversations.contains(accountId)) return true;
  for (const Conversation &c : std::as_const(_state.conversations))
    if (conv::accountId(c).trimmed() == accountId) return true;
  return _state.activeAccountId.value_or(QString()).trimmed() == accountId;
}

bool WriteQueue::isConversationStillListed(const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return false;
  // Right after a start nothing is listed yet; the backend decides then.
  if (nothingLoadedYet()) return true;
  // A record naming an account is enough, even if no account's list holds the conversation.
  const json::object *meta = _state.records.meta(id);
  if (meta &&
      !chat_json::trimmedTextOf(chat_json::find(*meta, "account_id")).isEmpty())
    return true;
  for (const QList<Conversation> &list : _state.accountConversations)
    for (const Conversation &c : list)
      if (conv::id(c) == id) return true;
  return false;
}

bool WriteQueue::isPendingTaskStillAuthorized(const PendingWriteTask &task) const {
  const QString account = task.accountId().trimmed();
  // An unbound account overrules every case below, including those that otherwise always pass.
  if (!account.isEmpty() && _state.unboundAccountIds.contains(account)) return false;
  switch (task.type()) {
    case Type::markConversationRead:
      return isConversationStillListed(task.conversationId());
    case Type::markMessageRead:
    case Type::markAllRead:
    case Type::deleteWorkstationNotification:
      return true;
    case Type::markAllTikTokNotificationsRead:
      // A blank account is valid here, unlike for the single-notice tasks below, where it makes
      // the flush drop the task.
      return account.isEmpty() || isAccountKnown(account);
    case Type::sendMessage:
    case Type::markTikTokNotificationRead:
    case Type::deleteTikTokNotification:
      return !account.isEmpty() && isAccountKnown(account);
  }
  return false;
}
