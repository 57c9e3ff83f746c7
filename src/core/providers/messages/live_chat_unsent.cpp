// Sends still open when the window exits, and their return after the next start (see the
// section comment in live_chat.h).
#include <QPointer>
#include <exception>

#include "core/json/chat_readers.h"
#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

namespace {

// An own text row that the backend never confirmed storing: still sending, or failed under
// the client UUID it was sent with.
bool isUnsent(const Message &m) {
  return m->isMe && m->type == MessageType::text && !m->content.trimmed().isEmpty() &&
         (m->status == MessageStatus::sending ||
          (m->status == MessageStatus::failed && message_merge::isUuidMessageId(m->id)));
}

QCoro::Task<void> forgetStored(QPointer<ScopedPrefs> prefs) {
  if (prefs) co_await prefs->remove(LiveChat::kUnsentKey);
  if (prefs) co_await prefs->remove(LiveChat::kUnsentOwnerKey);
}

int countSending(const ConversationRecords &records) {
  int n = 0;
  for (const ConversationRecord &r : records.all())
    for (const Message &m : r.messages.value_or(QList<Message>()))
      if (m->isMe && m->status == MessageStatus::sending) ++n;
  return n;
}

}  // namespace

int LiveChat::openSendCount() const {
  int n = countSending(_state.records);
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  for (auto it = _state.accountCacheSnapshots.cbegin(); it != _state.accountCacheSnapshots.cend(); ++it)
    if (it.key() != active) n += countSending(*it);
  return n;
}

QCoro::Task<void> LiveChat::keepUnsentSendsForRestart(QString signedInOperator) {
  if (gone()) co_return;
  const QString reason = tr("应用退出时仍在发送，请确认后重发");
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  json::array entries;
  auto collect = [&](const QString &account, ConversationRecords &records, bool markFailed) {
    for (auto it = records.all().begin(); it != records.all().end(); ++it) {
      if (!it->messages) continue;
      bool changed = false;
      QList<Message> rows = *it->messages;
      for (Message &m : rows) {
        if (!isUnsent(m)) continue;
        if (m->status == MessageStatus::sending && markFailed) {
          MessageChanges c;
          c.status = MessageStatus::failed;
          c.failureReason = reason;
          m = m.copyWith(c);
          changed = true;
        }
        entries.push_back(json::object{{"account_id", json::str(account)},
                                       {"conversation_id", json::str(it.key())},
                                       {"id", json::str(m->id)},
                                       {"content", json::str(m->content)},
                                       {"timestamp_ms", m->timestampMs},
                                       {"sender_id", json::str(m->senderId)}});
      }
      if (changed) it->messages = rows;
    }
  };
  collect(active, _state.records, true);
  for (auto it = _state.accountCacheSnapshots.begin(); it != _state.accountCacheSnapshots.end(); ++it)
    if (it.key() != active) collect(it.key(), *it, true);
  // Rows taken back after the last start and not yet shown stay kept too.
  for (auto it = _state.unsentSendsByAccount.cbegin(); it != _state.unsentSendsByAccount.cend(); ++it)
    for (const auto &[conversation, m] : *it)
      entries.push_back(json::object{{"account_id", json::str(it.key())},
                                     {"conversation_id", json::str(conversation)},
                                     {"id", json::str(m->id)},
                                     {"content", json::str(m->content)},
                                     {"timestamp_ms", m->timestampMs},
                                     {"sender_id", json::str(m->senderId)}});
  notify();
  QString owner = _state.authUserId.trimmed();
  if (owner.isEmpty()) owner = signedInOperator.trimmed();
  QPointer<ScopedPrefs> prefs(&_facade.prefs());
  try {
    if (entries.empty()) {
      co_await forgetStored(prefs);
      co_return;
    }
    if (owner.isEmpty()) {
      qCWarning(lcMessages).noquote() << "keeping" << entries.size() << "unsent messages without a known operator";
      if (prefs) co_await prefs->remove(kUnsentOwnerKey);
    } else if (prefs) {
      co_await prefs->setString(kUnsentOwnerKey, owner);
    }
    if (prefs) co_await prefs->setString(kUnsentKey, QString::fromUtf8(json::serialize(entries)));
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "保存未发出的消息失败:" << exceptionText(e);
  }
}

void LiveChat::loadUnsentSends() {
  _state.unsentSendsByAccount.clear();
  const QString me = _state.authUserId.trimmed();
  if (me.isEmpty() || gone()) return;
  ScopedPrefs &prefs = _facade.prefs();
  if (!prefs.isInitialized()) return;
  try {
    // Another operator's rows stay stored for that operator; rows kept without a known
    // operator go to this one.
    const QString owner = prefs.getString(kUnsentOwnerKey).value_or(QString()).trimmed();
    if (!owner.isEmpty() && owner != me) return;
    const std::optional<json::value> parsed = json::tryParse(prefs.getString(kUnsentKey).value_or(QString()).toUtf8());
    const json::array *list = parsed ? parsed->if_array() : nullptr;
    if (!list) return;
    for (const json::value &element : *list) {
      const json::object *o = element.if_object();
      if (!o) continue;
      const QString account = chat_json::trimmedTextOf(json::find(*o, "account_id"));
      const QString conversation = chat_json::trimmedTextOf(json::find(*o, "conversation_id"));
      const QString id = chat_json::trimmedTextOf(json::find(*o, "id"));
      const QString content = chat_json::textOf(json::find(*o, "content"));
      if (account.isEmpty() || conversation.isEmpty() || !message_merge::isUuidMessageId(id) ||
          content.trimmed().isEmpty())
        continue;
      MessageFields f;
      f.id = id;
      f.senderId = chat_json::trimmedTextOf(json::find(*o, "sender_id"));
      f.senderName = tr("我");
      f.content = content;
      f.type = MessageType::text;
      f.timestampMs = chat_json::parseInt(json::find(*o, "timestamp_ms"), 0);
      f.isRead = true;
      f.isMe = true;
      f.status = MessageStatus::failed;
      f.failureReason = tr("应用退出时仍在发送，请确认后重发");
      _state.unsentSendsByAccount[account].append({conversation, Message(std::move(f))});
    }
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "读取未发出的消息失败:" << exceptionText(e);
  }
  // Taken: the next exit stores what is still unsent then.
  runDetached(forgetStored(QPointer<ScopedPrefs>(&prefs)), QStringLiteral("messages.unsent"));
}

void LiveChat::restoreUnsentSends(const QString &accountId) {
  const QString account = accountId.trimmed();
  const auto found = _state.unsentSendsByAccount.find(account);
  if (account.isEmpty() || found == _state.unsentSendsByAccount.end()) return;
  const QList<QPair<QString, Message>> rows = *found;
  _state.unsentSendsByAccount.erase(found);
  for (const auto &[conversation, m] : rows) {
    QList<Message> list = _state.records.messages(conversation);
    bool present = false;
    for (const Message &held : list) present = present || held->id == m->id || held->clientMessageId == m->id;
    if (present) continue;
    list.append(m);
    _state.records.setMessages(conversation, message_merge::dedupeAndSort(list, nowMs()));
  }
}
