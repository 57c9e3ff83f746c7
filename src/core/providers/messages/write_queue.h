#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/app_connectivity.h"
#include "core/providers/messages/pending_write_task.h"
#include "core/providers/messages/recorded_calls.h"
#include "core/utils/async.h"
#include "core/utils/shared_result.h"

class MessageProvider;
struct MessageState;

// The offline write queue of the chat core. A conversation read or a notice write that
// failed is queued here (per operator) and replayed when the window's connectivity stream
// reports `online`; nothing else is retried.
//
// Queue: one task per uniqueKey (a second failure of the same write keeps the first task
// and its time), at most 500 tasks, none older than 48 h (pending_writes::compact).
//
// Storage: the window's preferences, "chat_pending_write_queue_v1" (the tasks as a JSON
// array) and "chat_pending_write_queue_owner_v1" (the operator who owns them). The
// preference store replaces its file atomically on every write. Saves are serialised: at
// most one is in flight and at most one more waits behind it, and each writes the queue as
// it is when that save starts, so an older save can never land after a newer one.
// A stored queue of another operator is neither loaded nor removed; one without an owner
// is discarded once an operator is known.
//
// Replay: one at a time, over a copy of the queue in order. A task that completes leaves
// the queue; one whose call fails stays and the walk goes on; one the operator may no
// longer write (an unbound account, an account or conversation that is no longer the
// operator's) leaves without a request. Tasks queued during a replay wait for the next
// `online` event. An operator switch or dispose during a replay ends it.
class WriteQueue : public RecordedCalls {
 public:
  static inline const QString kQueueKey = QStringLiteral("chat_pending_write_queue_v1");
  static inline const QString kOwnerKey = QStringLiteral("chat_pending_write_queue_owner_v1");

  WriteQueue(MessageProvider &facade, MessageState &state);
  ~WriteQueue();

  // Queues a failed write unless a task with its key is queued; compacts and saves.
  // Listeners are not notified.
  void enqueue(PendingWriteTask task);
  // Drops every task with that key (a direct write that succeeded); saves when it dropped one.
  void removeByUniqueKey(const QString &key);
  // Drops the tasks of these accounts (the backend unbound them); saves when it dropped one.
  void removeTasksOfAccounts(const QSet<QString> &accountIds);

  // Loads the stored queue of the current operator (see the class comment); notifies when
  // it read a task.
  QCoro::Task<void> loadPendingWriteQueueFromLocal();
  // Completes once the queue as it is now has been written (or the write has failed,
  // which is only logged).
  QCoro::Task<void> savePendingWriteQueueToLocal();
  // Sign-out: empties the whole queue, removes both stored keys and notifies.
  QCoro::Task<void> clearPendingWriteQueueForCurrentAccount();
  // Forgets the queued writes in memory (the operator switch); the stored queue stays.
  void clearForOperatorSwitch();

  // One event of the window's connectivity stream: every `online` starts a replay; an
  // `online` after `offline`/`degraded` from the same source asks for the reconnect sync.
  void handleConnectivity(const AppConnectivityEvent &event);
  // Called with "connectivity_online_<source>" when the reconnect sync is due.
  void setReconnectSyncHook(std::function<void(const QString &)> hook) { _reconnectSync = std::move(hook); }
  // Called with a replayed TikTok notice write and the backend's answer, for the local
  // follow-ups (the notice store's part).
  using NoticeWriteDone = std::function<void(const PendingWriteTask &, const json::object &)>;
  void setNoticeWriteDoneHook(NoticeWriteDone hook) { _noticeWriteDone = std::move(hook); }
  QCoro::Task<void> flushPendingWriteQueue();

  // Whether the operator may still make this write (checked before each replayed task).
  bool isPendingTaskStillAuthorized(const PendingWriteTask &task) const;

  const QList<PendingWriteTask> &tasks() const { return _pending; }
  int pendingCount() const { return int(_pending.size()); }
  bool isFlushing() const { return _flushing; }

 private:
  struct SaveState;

  void compact();
  void removeTask(const PendingWriteTask &task);
  std::shared_ptr<SharedDone> requestSave();
  static QCoro::Task<void> runSaves(WriteQueue *self, std::weak_ptr<int> alive, std::shared_ptr<SaveState> saves);
  QCoro::Task<void> writeOnce();
  QCoro::Task<void> replay(PendingWriteTask task);
  bool isAccountKnown(const QString &accountId) const;
  bool isConversationStillListed(const QString &conversationId) const;
  bool nothingLoadedYet() const;
  void notify();

  MessageProvider &_facade;
  MessageState &_state;
  QList<PendingWriteTask> _pending;
  bool _flushing = false;
  std::optional<AppConnectivityState> _lastConnectivityState;
  std::optional<AppConnectivitySource> _lastConnectivitySource;
  bool _wasOffline = false;
  std::function<void(const QString &)> _reconnectSync;
  NoticeWriteDone _noticeWriteDone;
  std::shared_ptr<SaveState> _saves;
  Liveness _alive;
};
