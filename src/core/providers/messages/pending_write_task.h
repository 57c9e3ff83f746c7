#pragma once

#include <QList>
#include <QString>

#include "core/json/json.h"

// The kinds of queued writes, in their stored index order. `sendMessage` is only ever read
// from an old stored queue: nothing creates it and it is never replayed.
enum class PendingWriteTaskType {
  sendMessage,
  markMessageRead,                 // one workstation notice read
  markConversationRead,            // a chat conversation read
  markAllRead,                     // every workstation notice read
  deleteWorkstationNotification,   // one workstation notice deleted
  markTikTokNotificationRead,      // one TikTok activity notice read
  markAllTikTokNotificationsRead,  // every TikTok notice of one account (or of all: empty account)
  deleteTikTokNotification,        // one TikTok activity notice deleted
};

// The stored name of a kind ("markConversationRead").
QString pendingWriteTaskTypeName(PendingWriteTaskType type);

// One write that failed and waits in the offline write queue for the backend to be
// reachable again. An immutable value: the factories stamp the creation time (epoch ms,
// from the caller's clock) and leave every field they do not name empty (or 0).
//
// uniqueKey() is the dedupe key: the kind's name and the ids that name the write's target,
// joined by "|" ("markConversationRead|c1"; a mark-all of TikTok notices for no account
// ends in a bare "|"). The queue keeps one task per key.
class PendingWriteTask {
 public:
  // `conversationId` kept as given, `accountId` trimmed.
  static PendingWriteTask markConversationRead(const QString &conversationId, const QString &accountId, qint64 nowMs);
  // `noticeId` kept as given.
  static PendingWriteTask markMessageRead(const QString &noticeId, qint64 nowMs);
  static PendingWriteTask markAllRead(qint64 nowMs);
  static PendingWriteTask deleteWorkstationNotification(const QString &noticeId, qint64 nowMs);
  static PendingWriteTask markTikTokNotificationRead(const QString &noticeId, const QString &accountId, qint64 nowMs);
  static PendingWriteTask markAllTikTokNotificationsRead(const QString &accountId, qint64 nowMs);
  static PendingWriteTask deleteTikTokNotification(const QString &noticeId, const QString &accountId, qint64 nowMs);

  // The stored form: {type, conversation_id, account_id, conversation_short_id,
  // conversation_type, content, message_id, created_at_ms}, in this key order.
  json::object toJson() const;
  // Tolerant reading of the stored form: an unknown or missing type reads as sendMessage;
  // texts are trimmed (all but content); conversation_type and created_at_ms are read from
  // their text (missing: 0; conversation_type unreadable: 0; created_at_ms unreadable: now).
  static PendingWriteTask fromJson(const json::object &o, qint64 nowMs);

  PendingWriteTaskType type() const { return _type; }
  const QString &conversationId() const { return _conversationId; }
  const QString &accountId() const { return _accountId; }
  const QString &conversationShortId() const { return _conversationShortId; }
  qint64 conversationType() const { return _conversationType; }
  const QString &content() const { return _content; }
  const QString &messageId() const { return _messageId; }
  qint64 createdAtMs() const { return _createdAtMs; }
  const QString &uniqueKey() const { return _uniqueKey; }

  // The same task: same key and creation time (a replay removes exactly what it sent).
  bool sameTask(const PendingWriteTask &other) const {
    return _createdAtMs == other._createdAtMs && _uniqueKey == other._uniqueKey;
  }

 private:
  PendingWriteTask(PendingWriteTaskType type, qint64 createdAtMs) : _type(type), _createdAtMs(createdAtMs) {}
  void computeKey();

  PendingWriteTaskType _type;
  QString _conversationId;
  QString _accountId;
  QString _conversationShortId;
  qint64 _conversationType = 0;
  QString _content;
  QString _messageId;
  qint64 _createdAtMs = 0;
  QString _uniqueKey;
};

namespace pending_writes {

inline constexpr qint64 kMaxAgeMs = 172'800'000;  // 48 h
inline constexpr int kMaxTasks = 500;

// Drops every task created more than 48 h before `nowMs` (exactly 48 h stays); when more
// than 500 remain, orders them newest first (ties keep their order) and keeps the first
// 500. The queue keeps its insertion order unless it had to be cut. True when it changed.
bool compact(QList<PendingWriteTask> &queue, qint64 nowMs);

// The stored queue as JSON text (an array in queue order).
QByteArray encode(const QList<PendingWriteTask> &queue);

}  // namespace pending_writes
