#include "core/providers/messages/pending_write_task.h"

#include <algorithm>
#include <array>

#include "core/json/chat_readers.h"

namespace {

using Type = PendingWriteTaskType;

constexpr std::array<const char *, 8> kTypeNames = {
    "sendMessage",
    "markMessageRead",
    "markConversationRead",
    "markAllRead",
    "deleteWorkstationNotification",
    "markTikTokNotificationRead",
    "markAllTikTokNotificationsRead",
    "deleteTikTokNotification",
};

Type typeFromName(const QString &name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i)
    if (name == QLatin1String(kTypeNames[i])) return Type(i);
  return Type::sendMessage;
}

// A number stored as text or as a number: missing reads as `missing`, unreadable as
// `unreadable`.
qint64 storedInt(const json::object &o, std::string_view key, qint64 missing, qint64 unreadable) {
  const json::value *v = chat_json::find(o, key);
  if (!chat_json::isPresent(v)) return missing;
  return chat_json::readWholeInteger(chat_json::trimmedTextOf(v)).value_or(unreadable);
}

}  // namespace

QString pendingWriteTaskTypeName(PendingWriteTaskType type) {
  return QString::fromLatin1(kTypeNames[size_t(type)]);
}

void PendingWriteTask::computeKey() {
  const QChar bar(QLatin1Char('|'));
  QString key = pendingWriteTaskTypeName(_type);
  switch (_type) {
    case Type::sendMessage:
      key += bar + _accountId + bar + _conversationId + bar + _content;
      break;
    case Type::markMessageRead:
    case Type::deleteWorkstationNotification:
      key += bar + _messageId;
      break;
    case Type::markConversationRead:
      key += bar + _conversationId;
      break;
    case Type::markAllRead:
      break;
    case Type::markTikTokNotificationRead:
    case Type::deleteTikTokNotification:
      key += bar + _accountId + bar + _messageId;
      break;
    case Type::markAllTikTokNotificationsRead:
      key += bar + _accountId;
      break;
  }
  _uniqueKey = std::move(key);
}

PendingWriteTask PendingWriteTask::markConversationRead(const QString &conversationId, const QString &accountId,
                                                        qint64 nowMs) {
  PendingWriteTask t(Type::markConversationRead, nowMs);
  t._conversationId = conversationId;
  t._accountId = accountId.trimmed();
  t.computeKey();
  return t;
}

PendingWriteTask PendingWriteTask::markMessageRead(const QString &noticeId, qint64 nowMs) {
  PendingWriteTask t(Type::markMessageRead, nowMs);
  t._messageId = noticeId;
  t.computeKey();
  return t;
}

PendingWriteTask PendingWriteTask::markAllRead(qint64 nowMs) {
  PendingWriteTask t(Type::markAllRead, nowMs);
  t.computeKey();
  return t;
}

PendingWriteTask PendingWriteTask::deleteWorkstationNotification(const QString &noticeId, qint64 nowMs) {
  PendingWriteTask t(Type::deleteWorkstationNotification, nowMs);
  t._messageId = noticeId.trimmed();
  t.computeKey();
  return t;
}

PendingWriteTask PendingWriteTask::markTikTokNotificationRead(const QString &noticeId, const QString &accountId,
                                                              qint64 nowMs) {
  PendingWriteTask t(Type::markTikTokNotificationRead, nowMs);
  t._messageId = noticeId.trimmed();
  t._accountId = accountId.trimmed();
  t.computeKey();
  return t;
}

PendingWriteTask PendingWriteTask::markAllTikTokNotificationsRead(const QString &accountId, qint64 nowMs) {
  PendingWriteTask t(Type::markAllTikTokNotificationsRead, nowMs);
  t._accountId = accountId.trimmed();
  t.computeKey();
  return t;
}

PendingWriteTask PendingWriteTask::deleteTikTokNotification(const QString &noticeId, const QString &accountId,
                                                            qint64 nowMs) {
  PendingWriteTask t(Type::deleteTikTokNotification, nowMs);
  t._messageId = noticeId.trimmed();
  t._accountId = accountId.trimmed();
  t.computeKey();
  return t;
}

json::object PendingWriteTask::toJson() const {
  json::object o;
  o["type"] = json::str(pendingWriteTaskTypeName(_type));
  o["conversation_id"] = json::str(_conversationId);
  o["account_id"] = json::str(_accountId);
  o["conversation_short_id"] = json::str(_conversationShortId);
  o["conversation_type"] = _conversationType;
  o["content"] = json::str(_content);
  o["message_id"] = json::str(_messageId);
  o["created_at_ms"] = _createdAtMs;
  return o;
}

PendingWriteTask PendingWriteTask::fromJson(const json::object &o, qint64 nowMs) {
  PendingWriteTask t(typeFromName(chat_json::textOf(chat_json::find(o, "type"))),
                     storedInt(o, "created_at_ms", 0, nowMs));
  t._conversationId = chat_json::trimmedTextOf(chat_json::find(o, "conversation_id"));
  t._accountId = chat_json::trimmedTextOf(chat_json::find(o, "account_id"));
  t._conversationShortId = chat_json::trimmedTextOf(chat_json::find(o, "conversation_short_id"));
  t._conversationType = storedInt(o, "conversation_type", 0, 0);
  t._content = chat_json::textOf(chat_json::find(o, "content"));
  t._messageId = chat_json::trimmedTextOf(chat_json::find(o, "message_id"));
  t.computeKey();
  return t;
}

namespace pending_writes {

bool compact(QList<PendingWriteTask> &queue, qint64 nowMs) {
  if (queue.isEmpty()) return false;
  const qsizetype before = queue.size();
  queue.removeIf([nowMs](const PendingWriteTask &t) { return nowMs - t.createdAtMs() > kMaxAgeMs; });
  if (queue.size() > kMaxTasks) {
    std::stable_sort(queue.begin(), queue.end(), [](const PendingWriteTask &a, const PendingWriteTask &b) {
      return a.createdAtMs() > b.createdAtMs();
    });
    queue.erase(queue.begin() + kMaxTasks, queue.end());
  }
  return queue.size() != before;
}

QByteArray encode(const QList<PendingWriteTask> &queue) {
  json::array list;
  list.reserve(size_t(queue.size()));
  for (const PendingWriteTask &t : queue) list.push_back(t.toJson());
  return json::serialize(list);
}

}  // namespace pending_writes
