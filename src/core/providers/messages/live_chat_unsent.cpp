// Sends still open when the window exits, and their return after the next start (see the
// section comment in live_chat.h).
#include <QPointer>
#include <exception>
#include <vector>

#include "core/json/chat_readers.h"
#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/kept_sends.h"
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

constexpr qint64 kDayMs = 24 * 3600 * 1000;

// Said once for each lot of sends kept without a known operator, when it is set aside.
void logSetAside(int count) {
  qCWarning(lcMessages).noquote() << QStringLiteral(
                                         "有 %1 条未发出的消息不知是哪位客服的：另行保存，不显示也不发送，%2 天后删除")
                                         .arg(count)
                                         .arg(kept_sends::kUnownedKeepMs / kDayMs);
}

// What the window's storage holds, in the current form, with what the earlier form left
// (taken over: the next write removes its keys). Owner-less groups past their age are
// dropped here, which the log says once.
struct StoredSends {
  QList<kept_sends::Group> groups;
  bool hadEarlierForm = false;
  bool changed = false;
};

StoredSends readStored(const ScopedPrefs &prefs, qint64 nowMs) {
  StoredSends out;
  out.groups = kept_sends::decode(prefs.getString(LiveChat::kUnsentKey).value_or(QString()), nowMs);
  const std::optional<QString> earlier = prefs.getString(LiveChat::kUnsentV1Key);
  const std::optional<QString> earlierOwner = prefs.getString(LiveChat::kUnsentV1OwnerKey);
  if (earlier || earlierOwner) {
    out.hadEarlierForm = out.changed = true;
    QList<kept_sends::Group> taken =
        kept_sends::decodeLegacy(earlier.value_or(QString()), earlierOwner.value_or(QString()), nowMs);
    if (const int aside = kept_sends::unownedCount(taken)) logSetAside(aside);
    for (kept_sends::Group &g : taken) kept_sends::merge(out.groups, std::move(g));
  }
  if (const int dropped = kept_sends::dropExpiredUnowned(out.groups, nowMs)) {
    out.changed = true;
    qCWarning(lcMessages).noquote() << QStringLiteral("删除 %1 条不知是哪位客服的未发出消息（保存已超过 %2 天）")
                                           .arg(dropped)
                                           .arg(kept_sends::kUnownedKeepMs / kDayMs);
  }
  return out;
}

// Every change is handed to the storage before the first wait, so a read right after this
// starts (the next operator's sign-in in the same turn) sees all of it.
QCoro::Task<void> writeStored(QPointer<ScopedPrefs> prefs, QList<kept_sends::Group> groups, bool hadEarlierForm) {
  if (!prefs) co_return;
  const QString text = groups.isEmpty() ? QString() : kept_sends::encode(groups);
  std::vector<QCoro::Task<bool>> writes;
  writes.push_back(text.isEmpty() ? prefs->remove(LiveChat::kUnsentKey) : prefs->setString(LiveChat::kUnsentKey, text));
  if (hadEarlierForm) {
    writes.push_back(prefs->remove(LiveChat::kUnsentV1Key));
    writes.push_back(prefs->remove(LiveChat::kUnsentV1OwnerKey));
  }
  for (QCoro::Task<bool> &write : writes) co_await std::move(write);
}

QCoro::Task<void> writeStoredLogged(QPointer<ScopedPrefs> prefs, QList<kept_sends::Group> groups, bool hadEarlierForm) {
  try {
    co_await writeStored(std::move(prefs), std::move(groups), hadEarlierForm);
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "保存未发出的消息失败:" << exceptionText(e);
  }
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
  bool marked = false;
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
      marked = marked || changed;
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
  if (marked) notify();
  QString owner = _state.authUserId.trimmed();
  if (owner.isEmpty()) owner = signedInOperator.trimmed();
  QPointer<ScopedPrefs> prefs(&_facade.prefs());
  try {
    if (!prefs || !prefs->isInitialized()) co_return;
    // Only this operator's group is rewritten; every other operator's stays as stored. The
    // chat's own operator took that group in at sign-in, so what the chat holds now replaces
    // it; for an operator named only by the window it is added to.
    StoredSends stored = readStored(*prefs, nowMs());
    if (!owner.isEmpty() && owner == _state.authUserId.trimmed()) {
      stored.changed = !kept_sends::take(stored.groups, owner).empty() || stored.changed;
    } else if (owner.isEmpty() && !entries.empty()) {
      logSetAside(int(entries.size()));
    }
    if (!entries.empty()) {
      kept_sends::merge(stored.groups, kept_sends::Group{owner, nowMs(), std::move(entries)});
      stored.changed = true;
    }
    if (stored.changed) {
      QCoro::Task<void> write = writeStored(prefs, std::move(stored.groups), stored.hadEarlierForm);
      co_await std::move(write);
    }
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
  StoredSends stored;
  json::array mine;
  try {
    // This operator's group only: another operator's stays stored for that operator, and
    // one kept without a known operator is nobody's to see or send.
    stored = readStored(prefs, nowMs());
    mine = kept_sends::take(stored.groups, me);
    stored.changed = stored.changed || !mine.empty();
    for (const json::value &element : mine) {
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
  // Taken: the next exit or sign-out stores what is still unsent then.
  if (stored.changed)
    runDetached(writeStoredLogged(QPointer<ScopedPrefs>(&prefs), std::move(stored.groups), stored.hadEarlierForm),
                QStringLiteral("messages.unsent"));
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
