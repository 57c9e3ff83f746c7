#pragma once

// A signed-in window on the stand-in with the first account open: its first conversation
// selected, its history loaded and the recent-messages prefill that follows the list load
// settled, ready for the operator's writes. The stand-in's chat writes are scripted through
// DemoData::chatWrites; time runs on the TestClock.
#include <QTest>

#include "../chat_store/chat_store_fixture.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/live_chat.h"
#include "core/services/api_service.h"
#include "core/providers/messages/message_state.h"
#include "devbackend/chat_write_control.h"

namespace livechat {

using chatstore::run;
using chatstore::settled;
using devbackend::ChatWriteAnswer;

inline const QString kSendPath = QStringLiteral("/tiktok-client/message/send");

struct Chat {
  TestClock clock;
  chatstore::Window w;
  QString account;
  QString conversation;

  explicit Chat(int messagesPerConversation = 6, int conversationsPerAccount = 4)
      : w(clock, 2, conversationsPerAccount, true, messagesPerConversation) {
    if (!w.connectChannel()) qFatal("channel did not connect");
    if (!settled(run(w.messages->syncAuthContext(QStringLiteral("10001"))))) qFatal("operator switch did not settle");
    account = QString::number(w.demo.accounts().at(0).id);
    if (!settled(run(w.messages->loadConversations(account)))) qFatal("list load did not settle");
    const MessageState &s = w.messages->state();
    if (!s.selectedConversation) qFatal("no conversation selected");
    conversation = (*s.selectedConversation)->id;
    settlePrefill();
  }

  // Lets the history prefill that follows a list load finish: it asks for the account's
  // recent messages and notifies once it put them into the list's rows, which a slow reply
  // would otherwise do in the middle of a test.
  void settlePrefill() {
    bool asked = false;
    bool attributed = false;
    QObject watch;
    QObject::connect(&w.server, &devbackend::Server::requestReceived, &watch, [&](const devbackend::Request &r) {
      if (r.path.endsWith(QLatin1String("/recent-messages"))) asked = true;
    });
    QObject::connect(w.messages.get(), &MessageProvider::changed, &watch, [&] { attributed = attributed || asked; });
    clock.advance(HistoryLoader::kPrefillDelayMs);
    w.until([&] {
      return attributed && !w.messages->historyLoader().isConversationHistoryLoading(conversation);
    }, 2000);
  }

  MessageProvider &mp() { return *w.messages; }
  LiveChat &live() { return w.messages->liveChat(); }
  MessageState &state() { return w.messages->mutableState(); }
  devbackend::ChatWriteControl &control() { return w.demo.chatWrites; }

  QList<Message> rows(const QString &conversationId = {}) {
    return state().records.messages(conversationId.isEmpty() ? conversation : conversationId);
  }
  // The cached row with this id or client message id.
  std::optional<Message> row(const QString &id) {
    for (const Message &m : rows())
      if (m->id == id || m->clientMessageId == id) return m;
    return std::nullopt;
  }
  // The client id of the last text send that reached the stand-in, and its row now.
  QString lastClientId() {
    const QList<devbackend::Request> posts = requests(kSendPath);
    return posts.isEmpty() ? QString() : json::text(json::find(posts.last().jsonObject(), "client_message_id"));
  }
  Message lastSent() { return row(lastClientId()).value_or(Message()); }
  int rowsWithClientId(const QString &clientId) {
    int n = 0;
    for (const Message &m : rows())
      if (m->id == clientId || m->clientMessageId == clientId) ++n;
    return n;
  }
  // Copies of a send the stand-in stored in the conversation.
  int serverCopies(const QString &clientId) {
    int n = 0;
    for (const devbackend::DemoMessage &m : w.demo.messages(conversation))
      if (m.clientMessageId == clientId) ++n;
    return n;
  }

  // Every write to `endpoint` is answered as `answer` says.
  void plan(const ChatWriteAnswer &answer, const QString &endpoint = QStringLiteral("send")) {
    control().answer = [answer, endpoint](const QString &e, const devbackend::Request &) {
      return e == endpoint ? std::optional<ChatWriteAnswer>(answer) : std::nullopt;
    };
  }
  QList<devbackend::Request> requests(const QString &path, const QString &method = QStringLiteral("POST")) {
    return w.server.requestsTo(w.api(path), method);
  }
  int attemptRequests(const QString &clientId) {
    return requests(QStringLiteral("/cs-workstation/chat/send-attempts/") + clientId, QStringLiteral("GET")).size();
  }
};

}  // namespace livechat

Q_DECLARE_METATYPE(devbackend::ChatWriteAnswer)
