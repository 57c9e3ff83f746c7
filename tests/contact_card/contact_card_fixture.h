#pragma once

// A window on the in-process stand-in for the contact-card suites: the demo data set (the
// second conversation of every account starts with a card at version 1, the others have
// none), a runtime on a TestClock, the realtime channel connected, and helpers that count
// the card requests and drive the stand-in's card controls.
#include <QTest>

#include "../chat_store/chat_store_fixture.h"
#include "core/models/ws_message.h"
#include "core/services/conversation_contact_card_status_service.h"
#include "network_quiet.h"

namespace cardtest {

namespace bj = boost::json;
using Snapshot = ConversationContactCardStatusSnapshot;
using Kind = ConversationContactCardStatusSnapshot::Kind;

// Counts the card events the window's channel has handed to its handlers.
struct CardEventProbe : QObject {
  int seen = 0;
  void count(const WSMessage &) { ++seen; }
};

struct Window : chatstore::Window {
  CardEventProbe cardEvents;

  explicit Window(TestClock &clock, int accounts = 3, int conversations = 4)
      : chatstore::Window(clock, accounts, conversations, false, 1) {
    ws().on(QStringLiteral("cs_chat_contact_card_updated"), &cardEvents, &CardEventProbe::count);
  }
  // Waits until `n` card events in all have been handled: an event that should change
  // nothing has then had its chance to.
  bool cardEventsHandled(int n) {
    return QTest::qWaitFor([&] { return cardEvents.seen >= n; }, 10'000);
  }
  // Waits until no request of the window is out.
  bool settle() {
    return QTest::qWaitFor([&] { return networkQuiet(*runtime); }, 10'000);
  }

  QObject *family() const { return server.findChild<QObject *>(QStringLiteral("devbackend.contact_cards")); }
  QString account(int i = 0) { return QString::number(demo.accounts().at(i).id); }
  QString conversation(int accountIndex = 0, int index = 0) {
    return demo.conversations(demo.accounts().at(accountIndex).id).at(index).id;
  }
  QString peer(int accountIndex = 0, int index = 0) {
    return demo.conversations(demo.accounts().at(accountIndex).id).at(index).peerUid;
  }
  QString cardPath(const QString &conversationId) const {
    return server.api(QStringLiteral("/cs-workstation/chat/conversations/%1/contact-card").arg(conversationId));
  }
  int gets(const QString &conversationId) const {
    return server.requestsTo(cardPath(conversationId), QStringLiteral("GET")).size();
  }
  int allCardGets() const {
    int n = 0;
    for (const auto &r : server.requests())
      if (r.method == QLatin1String("GET") && r.path.endsWith(QLatin1String("/contact-card"))) ++n;
    return n;
  }
  QList<devbackend::Request> puts(const QString &conversationId) const {
    return server.requestsTo(cardPath(conversationId), QStringLiteral("PUT"));
  }

  // Another operator saves the card (the stand-in pushes the card event).
  qint64 colleagueSaves(const QString &conversationId, const QByteArray &patch, qint64 operatorId = 20002) {
    qint64 version = -1;
    QMetaObject::invokeMethod(family(), "saveAsColleague", Q_RETURN_ARG(qint64, version),
                              Q_ARG(QString, conversationId), Q_ARG(QString, QString::fromUtf8(patch)),
                              Q_ARG(qint64, operatorId));
    return version;
  }
  void setPermissions(const QString &accountId, bool canView, bool canEdit) {
    QMetaObject::invokeMethod(family(), "setPermissions", Q_ARG(qint64, accountId.toLongLong()), Q_ARG(bool, canView),
                              Q_ARG(bool, canEdit));
  }
  void setFieldDefinitions(const QByteArray &definitions) {
    QMetaObject::invokeMethod(family(), "setFieldDefinitions", Q_ARG(QString, QString::fromUtf8(definitions)));
  }
  // Answers the next `times` GETs of the conversation's card with `reply`.
  void scriptGet(const QString &conversationId, devbackend::Reply reply, int times = 1) {
    server.script(QStringLiteral("GET"), cardPath(conversationId), std::move(reply), times);
  }

  ConversationContactCardStatusService &statuses() { return runtime->service<ConversationContactCardStatusService>(); }
};

inline devbackend::Reply cardReply(const char *json) {
  return devbackend::Reply::raw(200, QByteArray(json), "application/json");
}

}  // namespace cardtest
