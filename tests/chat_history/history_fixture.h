#pragma once

// A window on the stand-in for the history suites: two accounts of six conversations, the
// realtime channel connected (unless asked otherwise), the operator signed in, and helpers
// that read the diagnostics record, the cache and the requests the stand-in received.
#include <QTest>

#include "../chat_store/chat_store_fixture.h"
#include "core/providers/messages/history_loader.h"
#include "devbackend/reply.h"

namespace historytest {

using chatstore::Window;
using devbackend::Reply;
namespace bj = boost::json;

inline const QString kFrame = QStringLiteral("cs_chat_get_messages");

inline QString restPath(const QString &conversationId) {
  return QStringLiteral("/cs-workstation/chat/conversations/") + conversationId + QStringLiteral("/messages");
}
inline const QString kCompatPath = QStringLiteral("/cs-workstation/chat/messages");

struct History {
  TestClock clock;
  Window w;
  QString account;
  QString conversation;  // the first conversation of the first account

  explicit History(bool connect = true, int messages = 150, int conversations = 6)
      : w(clock, 2, conversations, true, messages) {
    if (connect && !w.connectChannel()) qFatal("channel did not connect");
    if (!chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))))
      qFatal("operator switch did not settle");
    account = QString::number(w.demo.accounts().at(0).id);
    conversation = w.demo.conversations(w.demo.accounts().at(0).id).at(0).id;
  }
  // Background work still waiting for the stand-in (peer profiles fetched after a load) ends
  // before the window goes, so that nothing is left waiting on a torn-down network manager.
  ~History() {
    if (w.messages) w.until([this] { return state().profileFetchesInFlight.isEmpty(); }, 3000);
    QTest::qWait(20);
  }
  HistoryLoader &loader() { return w.messages->historyLoader(); }
  MessageState &state() { return w.messages->mutableState(); }

  bool load(const QString &id, HistoryLoader::LoadOptions o) {
    auto out = chatstore::run(loader().loadMessages(id, o));
    return chatstore::settled(out) && out->value;
  }
  bool forced(const QString &id) {
    HistoryLoader::LoadOptions o;
    o.force = true;
    o.loadAccountId = account;
    return load(id, o);
  }
  // Opens the account: the list load selects a conversation and loads its history.
  bool open() {
    auto out = chatstore::run(w.messages->loadConversations(account));
    return chatstore::settled(out) && out->value;
  }
  // Lets the prefill that follows a list load (280 ms later) run to its end: it touches the
  // selected conversation, whose newest message is among the account's recent ones.
  bool prefilled() {
    clock.advance(HistoryLoader::kPrefillDelayMs);
    const QString selected = state().selectedConversation ? (*state().selectedConversation)->id : QString();
    return w.until([&] { return state().records.value(selected, &ConversationRecord::historyLoadedAtMs) == clock.nowMs(); });
  }
  json::object record(const QString &id) { return state().records.value(id, &ConversationRecord::historyDiagnostics); }
  QStringList steps(const QString &id) {
    QStringList out;
    const json::object r = record(id);
    if (const json::array *a = json::asArray(json::find(r, "fallback_steps")))
      for (const json::value &v : *a) out << json::text(&v);
    return out;
  }
  QString recordText(const QString &id, std::string_view key) { return json::text(json::find(record(id), key)); }
  bool recordFlag(const QString &id, std::string_view key) {
    const json::object r = record(id);
    const json::value *v = json::find(r, key);
    return v && v->is_bool() && v->get_bool();
  }
  int cached(const QString &id) { return int(state().records.messages(id).size()); }
  int restRequests(const QString &id) { return w.requests(restPath(id)) + w.requests(kCompatPath); }
};

inline bj::object historyReply(const QList<bj::object> &rows, bj::object pagination = {}) {
  bj::array list;
  for (const bj::object &r : rows) list.push_back(r);
  return bj::object{{"messages", std::move(list)}, {"pagination", std::move(pagination)}};
}

inline QString recentPath(const QString &account) {
  return QStringLiteral("/cs-workstation/chat/accounts/") + account + QStringLiteral("/recent-messages");
}

// An answer of the account's recent messages.
inline Reply recentReply(const QList<bj::object> &rows) {
  bj::array list;
  for (const bj::object &r : rows) list.push_back(r);
  const qint64 count = qint64(list.size());
  return Reply::envelope(bj::object{{"messages", std::move(list)}, {"count", count}});
}

inline bj::object row(const QString &conversationId, const QString &id, qint64 timeMs) {
  return bj::object{{"message_id", json::toStd(id)},
                    {"conversation_id", json::toStd(conversationId)},
                    {"content", json::toStd(QStringLiteral("text ") + id)},
                    {"message_type", 7},
                    {"create_time", timeMs}};
}


}  // namespace historytest
