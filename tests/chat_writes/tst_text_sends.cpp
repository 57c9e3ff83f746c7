// Text sends against the stand-in: the optimistic row and its client UUID, every delivery
// state of the reply (a 2xx "rejected" or "failed" is a failed send), the humanised HTTP
// failures, the unconfirmed outcome of a connection lost after the request went out, the
// one send-attempt check 15 s later, and the manual resend.
#include <QRegularExpression>
#include <QTest>

#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/kept_sends.h"
#include "core/services/api_service.h"
#include "core/services/scoped_prefs.h"
#include "live_chat_fixture.h"
#include "test_language.h"

using livechat::Chat;
using livechat::ChatWriteAnswer;
using livechat::kSendPath;
using livechat::run;
using livechat::settled;
namespace bj = boost::json;

namespace {

bool isUuidV4(const QString &id) {
  static const QRegularExpression v4(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  return v4.match(id).hasMatch();
}

ChatWriteAnswer answer(std::optional<QString> state, bool resultUnknown = false, const QString &error = {},
                       bool store = true) {
  ChatWriteAnswer a;
  a.deliveryState = std::move(state);
  a.resultUnknown = resultUnknown;
  a.error = error;
  a.store = store;
  return a;
}

}  // namespace

class TextSendsTest : public QObject {
  Q_OBJECT

 private slots:
  void sendShowsTheRowAtOnceAndTakesTheServerId() {
    Chat c;
    const int before = c.rows().size();
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("  你好  "), c.conversation));
    // The optimistic row is there before any reply.
    QCOMPARE(c.rows().size(), before + 1);
    const Message optimistic = c.rows().last();
    QVERIFY(isUuidV4(optimistic->id));
    QCOMPARE(optimistic->status, MessageStatus::sending);
    QCOMPARE(optimistic->content, QStringLiteral("你好"));
    QVERIFY(optimistic->isMe && optimistic->clientMessageId.isEmpty());
    QCOMPARE(optimistic->senderName, QStringLiteral("我"));
    QVERIFY(settled(out));
    QCOMPARE(out->value, std::optional<MessageStatus>(MessageStatus::sent));

    const QList<devbackend::Request> posts = c.requests(kSendPath);
    QCOMPARE(posts.size(), 1);
    const bj::object body = posts.first().jsonObject();
    QCOMPARE(json::text(json::find(body, "client_message_id")), optimistic->id);
    QCOMPARE(json::text(json::find(body, "message")), QStringLiteral("你好"));
    QVERIFY(json::find(body, "account_id")->is_int64());
    QVERIFY(!json::find(body, "manual_retry"));

    // One row for the message: the server id, the UUID as its client id, sent; the history
    // reload after the send merged the backend's copy into it.
    QCOMPARE(c.serverCopies(optimistic->id), 1);
    QCOMPARE(c.rowsWithClientId(optimistic->id), 1);
    const Message confirmed = *c.row(optimistic->id);
    QCOMPARE(confirmed->clientMessageId, optimistic->id);
    QCOMPARE(confirmed->id, c.control().attempts.value(optimistic->id).serverMessageId);
    QCOMPARE(confirmed->status, MessageStatus::sent);
    QVERIFY(!c.mp().state().lastError);
    // The conversation's preview shows the message.
    for (const Conversation &conv : c.mp().state().conversations)
      if (conv->id == c.conversation) QCOMPARE((*conv->lastMessage)->content, QStringLiteral("你好"));
  }

  void replyStates_data() {
    QTest::addColumn<ChatWriteAnswer>("reply");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("lastError");  // "-" = untouched
    QTest::addColumn<bool>("throws");
    QTest::newRow("no state means sent") << answer(QString()) << false << int(MessageStatus::sent) << QString()
                                         << QStringLiteral("-") << false;
    QTest::newRow("delivered") << answer(QStringLiteral("delivered")) << false << int(MessageStatus::sent) << QString()
                               << QStringLiteral("-") << false;
    QTest::newRow("accepted") << answer(QStringLiteral("accepted")) << false << int(MessageStatus::sent) << QString()
                              << QStringLiteral("-") << false;
    QTest::newRow("PENDING in capitals") << answer(QStringLiteral("PENDING")) << false << int(MessageStatus::pending)
                                         << QStringLiteral("等待 TikTok 服务器确认") << QStringLiteral("-") << false;
    QTest::newRow("pending with the server's reason")
        << answer(QStringLiteral("pending"), false, QStringLiteral("排队中")) << false << int(MessageStatus::pending)
        << QStringLiteral("排队中") << QStringLiteral("-") << false;
    QTest::newRow("pending english") << answer(QStringLiteral("pending")) << true << int(MessageStatus::pending)
                                     << QStringLiteral("Waiting for TikTok confirmation") << QStringLiteral("-") << false;
    QTest::newRow("result unknown beats sent")
        << answer(QStringLiteral("sent"), true) << false << int(MessageStatus::unknown)
        << QStringLiteral("结果待确认，请刷新核对，不要重复发送") << QStringLiteral("消息已提交但结果待确认，请刷新会话核对")
        << false;
    QTest::newRow("unknown english") << answer(QStringLiteral("unknown")) << true << int(MessageStatus::unknown)
                                     << QStringLiteral("Delivery is unconfirmed. Refresh to verify; do not resend.")
                                     << QStringLiteral("The message was submitted but delivery is unconfirmed. Refresh "
                                                       "the conversation to verify.")
                                     << false;
    QTest::newRow("a state nobody knows stays open")
        << answer(QStringLiteral("queued"), false, QStringLiteral("排队")) << false << int(MessageStatus::unknown)
        << QStringLiteral("排队") << QStringLiteral("消息已提交但结果待确认，请刷新会话核对") << false;
    // A 2xx reply that says the message was not delivered is a failed send.
    QTest::newRow("rejected") << answer(QStringLiteral("rejected"), false, QStringLiteral("对方拒收"), false) << false
                              << int(MessageStatus::failed) << QStringLiteral("对方拒收")
                              << QStringLiteral("消息发送失败：对方拒收") << true;
    QTest::newRow("failed without error") << answer(QStringLiteral("failed"), false, QString(), false) << true
                                          << int(MessageStatus::failed) << QStringLiteral("Failed to send the message")
                                          << QStringLiteral("Failed to send the message: Failed to send the message")
                                          << true;
  }
  void replyStates() {
    QFETCH(ChatWriteAnswer, reply);
    QFETCH(bool, english);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(QString, lastError);
    QFETCH(bool, throws);
    Chat c;
    const UiLanguage language(english);
    c.plan(reply);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("hello"), c.conversation));
    QVERIFY(settled(out));
    QCOMPARE(out->error.isEmpty(), !throws);
    if (throws) {
      QCOMPARE(out->error, QStringLiteral("Exception: ") + reason);
    } else {
      QCOMPARE(int(*out->value), status);
    }
    const QString clientId = json::text(json::find(c.requests(kSendPath).last().jsonObject(), "client_message_id"));
    const Message row = *c.row(clientId);
    QCOMPARE(int(row->status), status);
    QCOMPARE(row.tail().failureReason.value_or(QString()), reason);
    if (lastError == QLatin1String("-")) {
      QVERIFY(!c.mp().state().lastError);
    } else {
      QCOMPARE(c.mp().lastErrorText(), lastError);
    }
    // Open rows wait for their check; a failed row is not checked.
    const bool open = status == int(MessageStatus::pending) || status == int(MessageStatus::unknown);
    QCOMPARE(c.live().pendingReconcileKeys().size(), open ? 1 : 0);
    QCOMPARE(c.rowsWithClientId(clientId), 1);
  }

  // A 2xx reply that is not the send's own JSON object (what a proxy or captive portal
  // answers) never shows the message as sent: it stays open and is checked through its
  // send attempt; one that reports an error fails with that error.
  void repliesOtherThanTheSendsObjectNeverConfirm_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("reason");  // "" = not compared
    const QByteArray json = "application/json";
    const int unknown = int(MessageStatus::unknown), failed = int(MessageStatus::failed);
    QTest::newRow("200 HTML page") << 200 << QByteArray("<html><body>Welcome to the hotel Wi-Fi</body></html>")
                                   << QByteArray("text/html") << unknown
                                   << QStringLiteral("结果待确认，请刷新核对，不要重复发送");
    QTest::newRow("plain OK") << 200 << QByteArray("OK") << QByteArray("text/plain") << unknown << QString();
    QTest::newRow("204 no content") << 204 << QByteArray() << QByteArray() << unknown << QString();
    QTest::newRow("empty object") << 200 << QByteArray("{}") << json << unknown << QString();
    QTest::newRow("a list") << 200 << QByteArray("[]") << json << unknown << QString();
    QTest::newRow("an object of somebody else") << 200 << QByteArray(R"({"page":"login","redirect":"/portal"})")
                                                << json << unknown << QString();
    QTest::newRow("error envelope") << 200 << QByteArray(R"({"code":"error","data":null,"message":"服务维护中"})")
                                    << json << failed << QStringLiteral("服务维护中");
    QTest::newRow("numeric error envelope") << 200 << QByteArray(R"({"code":500,"msg":"internal error"})") << json
                                            << failed << QString();
    QTest::newRow("ok false") << 200 << QByteArray(R"({"ok":false,"error":"账号已下线"})") << json << failed
                              << QStringLiteral("账号已下线");
    QTest::newRow("success false") << 200 << QByteArray(R"({"success":false})") << json << failed << QString();
    QTest::newRow("an error beside sent") << 200
                                          << QByteArray(R"({"ok":true,"delivery_state":"sent","error":"写入超时"})")
                                          << json << unknown << QStringLiteral("写入超时");
  }
  void repliesOtherThanTheSendsObjectNeverConfirm() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(int, expected);
    QFETCH(QString, reason);
    Chat c;
    c.w.server.script(QStringLiteral("POST"), c.w.api(kSendPath),
                      status == 204 ? devbackend::Reply::empty(204) : devbackend::Reply::raw(status, body, contentType));
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("hello"), c.conversation));
    QVERIFY(settled(out));
    const Message row = c.lastSent();
    QVERIFY(row->status != MessageStatus::sent);
    QCOMPARE(int(row->status), expected);
    if (!reason.isEmpty()) QCOMPARE(row.tail().failureReason.value_or(QString()), reason);
    if (expected == int(MessageStatus::unknown)) {
      // Open: no resend offered, the send attempt is asked once 15 s later.
      QCOMPARE(int(*out->value), expected);
      QCOMPARE(c.live().pendingReconcileKeys().size(), 1);
      c.clock.advance(15'000);
      QTRY_COMPARE(c.attemptRequests(c.lastClientId()), 1);
      QVERIFY(c.lastSent()->status != MessageStatus::sent);
    } else {
      QVERIFY(!out->error.isEmpty());
      QVERIFY(c.live().pendingReconcileKeys().isEmpty());
    }
  }

  // The chat was never told its operator (a sign-in that ended before the chat was handed
  // over): what the exit dialog promised is kept all the same, for the window's signed-in
  // operator.
  void aSendOpenAtExitIsKeptForTheWindowsOperator() {
    Chat c;
    ChatWriteAnswer slow;
    slow.delayMs = 120'000;
    slow.store = false;
    c.plan(slow);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("promised to be kept"), c.conversation));
    QVERIFY(c.w.until([&] { return c.requests(kSendPath).size() == 1; }));
    const QString id = c.lastClientId();
    c.state().authUserId.clear();  // as if nobody had named the operator to the chat
    QVERIFY(settled(run(c.mp().keepUnsentSendsForRestart(QStringLiteral("10001")))));
    ScopedPrefs &prefs = c.w.runtime->service<ScopedPrefs>();
    const QList<kept_sends::Group> groups =
        kept_sends::decode(prefs.getString(LiveChat::kUnsentKey).value_or(QString()), c.clock.nowMs());
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().owner, QStringLiteral("10001"));
    QVERIFY(QString::fromUtf8(json::serialize(groups.first().sends)).contains(id));

    // The next start, signed in as the operator: the row is back.
    QVERIFY(settled(run(c.mp().syncAuthContext(QStringLiteral("10001")))));
    QVERIFY(settled(run(c.mp().loadConversations(c.account))));
    const std::optional<Message> back = c.row(id);
    QVERIFY(back);
    QCOMPARE((*back)->status, MessageStatus::failed);
    QCOMPARE((*back)->content, QStringLiteral("promised to be kept"));
  }

  // A send kept when neither the chat nor the window knew the operator is nobody's: no
  // operator who signs in afterwards is shown it or can resend it in their name; it stays
  // stored aside and goes once it is a week old.
  void aSendKeptWithoutAnOperatorIsNobodysAndGoesAfterAWeek() {
    Chat c;
    ChatWriteAnswer slow;
    slow.delayMs = 120'000;
    slow.store = false;
    c.plan(slow);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("whose is this"), c.conversation));
    QVERIFY(c.w.until([&] { return c.requests(kSendPath).size() == 1; }));
    const QString id = c.lastClientId();
    c.state().authUserId.clear();  // as if nobody had named the operator to the chat
    QVERIFY(settled(run(c.mp().keepUnsentSendsForRestart())));
    ScopedPrefs &prefs = c.w.runtime->service<ScopedPrefs>();
    QVERIFY(prefs.getString(LiveChat::kUnsentKey).value_or(QString()).contains(id));

    for (const QString &who : {QStringLiteral("10001"), QStringLiteral("10002")}) {
      QVERIFY(settled(run(c.mp().syncAuthContext(who))));
      QVERIFY(settled(run(c.mp().loadConversations(c.account))));
      QVERIFY2(!c.row(id), qPrintable(who + " was shown a send nobody can tell is theirs"));
      auto resent = run(c.mp().resendFailedMessage(c.account, c.conversation, id));
      QVERIFY(settled(resent));
      QCOMPARE(c.requests(kSendPath).size(), 1);
      QVERIFY(prefs.getString(LiveChat::kUnsentKey).value_or(QString()).contains(id));
      QVERIFY(settled(run(c.mp().syncAuthContext(QString()))));
    }
    // A week on, the next sign-in finds it gone.
    c.clock.advance(kept_sends::kUnownedKeepMs + 1);
    QVERIFY(settled(run(c.mp().syncAuthContext(QStringLiteral("10001")))));
    QTRY_VERIFY(!prefs.getString(LiveChat::kUnsentKey).value_or(QString()).contains(id));
    QVERIFY(!c.row(id));
  }

  // What the last version stored (the list under one key, its operator under another)
  // still comes back to its operator, and only to them; without an operator it is nobody's.
  void keptSendsOfTheLastVersionStillWork_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("backToTheAgent");
    QTest::addRow("the agent's") << QStringLiteral("10001") << true;
    QTest::addRow("no owner stored") << QString() << false;
  }
  void keptSendsOfTheLastVersionStillWork() {
    QFETCH(QString, owner);
    QFETCH(bool, backToTheAgent);
    Chat c;
    QVERIFY(settled(run(c.mp().syncAuthContext(QString()))));
    const QString id = QStringLiteral("6a1f0c3e-2b7d-4e95-8c41-d0b9a7e3f215");
    const bj::array kept{bj::object{{"account_id", json::str(c.account)},
                                    {"conversation_id", json::str(c.conversation)},
                                    {"id", json::str(id)},
                                    {"content", "kept by the last version"},
                                    {"timestamp_ms", c.clock.nowMs() - 60'000},
                                    {"sender_id", json::str(c.account)}}};
    ScopedPrefs &prefs = c.w.runtime->service<ScopedPrefs>();
    QVERIFY(settled(run(prefs.setString(QStringLiteral("chat_unsent_sends_v1"), QString::fromUtf8(json::serialize(kept))))));
    if (!owner.isEmpty())
      QVERIFY(settled(run(prefs.setString(QStringLiteral("chat_unsent_sends_owner_v1"), owner))));

    // Another operator first: nothing of it shows.
    QVERIFY(settled(run(c.mp().syncAuthContext(QStringLiteral("10002")))));
    QVERIFY(settled(run(c.mp().loadConversations(c.account))));
    QVERIFY(!c.row(id));
    QVERIFY(settled(run(c.mp().syncAuthContext(QStringLiteral("10001")))));
    QVERIFY(settled(run(c.mp().loadConversations(c.account))));
    QCOMPARE(c.row(id).has_value(), backToTheAgent);
    if (backToTheAgent) {
      QCOMPARE(c.row(id).value()->status, MessageStatus::failed);
      QCOMPARE(c.row(id).value()->content, QStringLiteral("kept by the last version"));
    }
  }

  // A send still open when the window exits is kept: it turns failed with its reason, and
  // after a restart (nothing of the operator's state left but what was stored) it is back in
  // its conversation as a failed row that Resend sends; another operator never sees it.
  void aSendOpenAtExitComesBackAfterARestart() {
    Chat c;
    ChatWriteAnswer slow;
    slow.delayMs = 120'000;  // the answer is still on its way when the window exits
    slow.store = false;      // and the backend has not stored the message
    c.plan(slow);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("still on its way"), c.conversation));
    QVERIFY(c.w.until([&] { return c.requests(kSendPath).size() == 1; }));
    const QString id = c.lastClientId();
    QCOMPARE(c.mp().openSendCount(), 1);
    QVERIFY(settled(run(c.mp().keepUnsentSendsForRestart())));
    QCOMPARE(c.row(id).value()->status, MessageStatus::failed);
    QCOMPARE(c.mp().openSendCount(), 0);
    ScopedPrefs &prefs = c.w.runtime->service<ScopedPrefs>();
    QVERIFY(prefs.getString(LiveChat::kUnsentKey).value_or(QString()).contains(id));

    // Another operator signs in: nothing of it shows, and it stays stored for its owner.
    QVERIFY(settled(run(c.mp().syncAuthContext(QStringLiteral("10002")))));
    QVERIFY(!c.row(id));
    QVERIFY(prefs.getString(LiveChat::kUnsentKey).has_value());
    // Its operator again, as after a restart: the row is back once the account's chat opens.
    QVERIFY(settled(run(c.mp().syncAuthContext(QStringLiteral("10001")))));
    QVERIFY(settled(run(c.mp().loadConversations(c.account))));
    const std::optional<Message> back = c.row(id);
    QVERIFY(back);
    QCOMPARE((*back)->status, MessageStatus::failed);
    QCOMPARE((*back)->content, QStringLiteral("still on its way"));
    QVERIFY((*back)->isMe);
    QVERIFY(!back->tail().failureReason.value_or(QString()).isEmpty());
    QCOMPARE(c.rowsWithClientId(id), 1);
    QTRY_VERIFY(!prefs.getString(LiveChat::kUnsentKey).has_value());  // taken

    c.control().answer = nullptr;
    auto resent = run(c.mp().resendFailedMessage(c.account, c.conversation, id));
    QVERIFY(settled(resent));
    QCOMPARE(int(*resent->value), int(MessageStatus::sent));
  }

  void httpFailuresAreHumanised_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("code");
    QTest::newRow("content risk placeholder")
        << 400 << QByteArray(R"({"error":"消息违反{{1}}社区准则","error_code":7179,"error_kind":"content_risk"})")
        << QStringLiteral("[7179] 消息违反申诉社区准则") << qint64(7179);
    QTest::newRow("rate limit") << 429 << QByteArray(R"({"message":"slow down","error_code":429})")
                                << QStringLiteral("[429] 发送过于频繁，请等待 1–2 秒后再发送") << qint64(429);
    QTest::newRow("recipient blocked") << 400
                                       << QByteArray(R"({"error":"对方已限制你","error_code":11,"error_kind":"recipient_blocked"})")
                                       << QStringLiteral("对方已限制你") << qint64(11);
    QTest::newRow("number-only message") << 500 << QByteArray(R"({"error":"123","error_code":999})")
                                         << QStringLiteral("[999] 发送失败，请刷新会话后重试") << qint64(999);
    QTest::newRow("error info object")
        << 502 << QByteArray(R"({"error_info":{"meaning":"网关错误","code":6,"action":"稍后再试"}})")
        << QStringLiteral("[6] TikTok 服务暂时繁忙，请稍后重试") << qint64(6);
  }
  void httpFailuresAreHumanised() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(qint64, code);
    Chat c;
    ChatWriteAnswer a;
    a.status = status;
    a.body = json::parse(body).get_object();
    c.plan(a);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("hello"), c.conversation));
    QVERIFY(settled(out));
    QCOMPARE(out->error, QStringLiteral("Exception: ") + text);
    const Message row = c.lastSent();
    QCOMPARE(row->status, MessageStatus::failed);
    QCOMPARE(row.tail().failureReason.value_or(QString()), text);
    QCOMPARE(row.tail().sendErrorCode, code);
    QCOMPARE(c.mp().lastErrorText(), QStringLiteral("消息发送失败：") + text);
    QVERIFY(c.live().pendingReconcileKeys().isEmpty());
  }

  void failureFieldsStayOnTheRowForTheAppeal() {
    Chat c;
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("buy now [risk]"), c.conversation));
    QVERIFY(settled(out));
    const Message row = c.lastSent();
    QCOMPARE(row->status, MessageStatus::failed);
    QCOMPARE(row.tail().sendErrorCode, 7290);
    QCOMPARE(row.tail().sendErrorKind, QStringLiteral("content_risk"));
    QCOMPARE(row.tail().sendErrorName, QStringLiteral("CONTENT_RISK_BLOCKED"));
    QCOMPARE(row.tail().decisionRuleId, QStringLiteral("risk-demo-1"));
    QCOMPARE(row.tail().decisionDetail, QStringLiteral("demo keyword"));
    QCOMPARE(row.tail().failureReason.value_or(QString()), QStringLiteral("[7290] 消息内容存在风险，已被拦截"));
    QVERIFY(row.canAppeal());
  }

  void aConnectionLostAfterTheStoreIsUnconfirmedThenCheckedOnce() {
    Chat c;
    ChatWriteAnswer a;
    a.drop = true;  // stored, then the connection closes without an answer (every attempt)
    c.plan(a);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("lost reply"), c.conversation));
    QVERIFY(settled(out));
    QVERIFY(!out->error.isEmpty());
    const Message row = c.lastSent();
    const QString clientId = row->id;
    QCOMPARE(row->status, MessageStatus::unknown);
    QCOMPARE(c.mp().lastErrorText(), QStringLiteral("发送结果待确认，请刷新会话核对，不要重复发送"));
    // Qt sent the request again after the first close; the backend kept one copy.
    QCOMPARE(c.serverCopies(clientId), 1);

    c.clock.advance(LiveChat::kReconcileDelayMs - 1);
    QCOMPARE(c.attemptRequests(clientId), 0);
    c.clock.advance(1);
    QVERIFY(c.w.until([&] { return c.row(clientId) && (*c.row(clientId))->status == MessageStatus::sent; }));
    QCOMPARE(c.attemptRequests(clientId), 1);
    const Message confirmed = *c.row(clientId);
    QCOMPARE(confirmed->id, c.control().attempts.value(clientId).serverMessageId);
    QCOMPARE(confirmed->clientMessageId, clientId);
    QVERIFY(!confirmed.tail().failureReason);
    c.clock.advance(60'000);
    QCOMPARE(c.attemptRequests(clientId), 1);
  }

  // The post ends without an answer and the check 15 s later finds no such send on the
  // backend: the row fails and offers the resend, which reuses the client id and lands once
  // (also when a late copy of the first post reaches the backend before it). A row the
  // backend answered "unknown" keeps waiting whatever the check finds (see below).
  void aSendTheBackendNeverGotFailsWithResend_data() {
    QTest::addColumn<bool>("lateCopy");
    QTest::newRow("nothing reached the backend") << false;
    QTest::newRow("a late copy of the first post reached it before the resend") << true;
  }
  void aSendTheBackendNeverGotFailsWithResend() {
    QFETCH(bool, lateCopy);
    Chat c;
    ChatWriteAnswer a;
    a.drop = true;    // the connection closes without an answer (every attempt)
    a.store = false;  // and nothing is stored
    c.plan(a);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("never arrived"), c.conversation));
    QVERIFY(settled(out));
    const QString clientId = c.lastSent()->id;
    QCOMPARE(c.lastSent()->status, MessageStatus::unknown);
    QCOMPARE(c.serverCopies(clientId), 0);

    c.control().answer = nullptr;
    c.clock.advance(LiveChat::kReconcileDelayMs);
    QVERIFY(c.w.until([&] { return (*c.row(clientId))->status == MessageStatus::failed; }));
    QCOMPARE(c.attemptRequests(clientId), 1);
    QCOMPARE((*c.row(clientId)).tail().failureReason.value_or(QString()),
             QStringLiteral("消息未发出：后台没有这次发送的记录，可以重发"));
    QCOMPARE(c.mp().lastErrorText(), QStringLiteral("消息未发出，可以重发"));

    if (lateCopy) {
      // The first post, held somewhere on the way, reaches the backend now.
      ApiService::CSChatSendOptions first;
      first.clientMessageId = clientId;
      QVERIFY(settled(run(c.mp().api().sendCSChatMessage(c.account, QStringLiteral("never arrived"), c.conversation,
                                                          QString(), 1, std::nullopt, first))));
      QCOMPARE(c.serverCopies(clientId), 1);
    }
    auto resend = run(c.mp().resendFailedMessage(c.account, c.conversation, clientId));
    QVERIFY(settled(resend));
    QCOMPARE(resend->value, std::optional<MessageStatus>(MessageStatus::sent));
    // (the late copy's echo may have confirmed the row already: then nothing is posted again)
    if (!lateCopy)
      QCOMPARE(json::text(json::find(c.requests(kSendPath).last().jsonObject(), "original_client_message_id")),
               clientId);
    QVERIFY(c.w.until([&] { return (*c.row(clientId))->status == MessageStatus::sent; }));
    QCOMPARE(c.serverCopies(clientId), 1);
    QCOMPARE(c.rowsWithClientId(clientId), 1);
    QCOMPARE((*c.row(clientId))->status, MessageStatus::sent);
  }

  void pendingRowsAreCheckedOnceAfter15Seconds_data() {
    QTest::addColumn<QString>("attemptState");
    QTest::addColumn<QString>("attemptError");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("sent") << QStringLiteral("sent") << QString() << int(MessageStatus::sent) << QString();
    QTest::newRow("rejected with its reason") << QStringLiteral("rejected") << QStringLiteral("内容违规")
                                              << int(MessageStatus::failed) << QStringLiteral("内容违规");
    QTest::newRow("rejected without a reason")
        << QStringLiteral("rejected") << QString() << int(MessageStatus::failed) << QString();
    QTest::newRow("still pending") << QStringLiteral("pending") << QStringLiteral("仍在排队")
                                   << int(MessageStatus::pending) << QStringLiteral("仍在排队");
    QTest::newRow("something else") << QStringLiteral("processing") << QString() << int(MessageStatus::unknown)
                                    << QString();
  }
  void pendingRowsAreCheckedOnceAfter15Seconds() {
    QFETCH(QString, attemptState);
    QFETCH(QString, attemptError);
    QFETCH(int, status);
    QFETCH(QString, reason);
    Chat c;
    ChatWriteAnswer a = answer(QStringLiteral("pending"), false, QString(), attemptState == QLatin1String("sent"));
    a.attemptState = attemptState;
    a.attemptError = attemptError;
    c.plan(a);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("wait for it"), c.conversation));
    QVERIFY(settled(out));
    const QString clientId = c.lastSent()->id;
    QCOMPARE(c.lastSent()->status, MessageStatus::pending);
    c.clock.advance(LiveChat::kReconcileDelayMs);
    QVERIFY(c.w.until([&] { return c.attemptRequests(clientId) == 1; }));
    QVERIFY(c.w.until([&] {
      const Message row = *c.row(clientId);
      return int(row->status) == status && row.tail().failureReason.value_or(QString()) == reason;
    }));
    // No second automatic check, whatever the first one found.
    c.clock.advance(5 * LiveChat::kReconcileDelayMs);
    QTest::qWait(50);
    QCOMPARE(c.attemptRequests(clientId), 1);
    QVERIFY(c.live().pendingReconcileKeys().isEmpty());
  }

  void aFailedCheckKeepsTheRowAndSaysWhy() {
    Chat c;
    c.plan(answer(QStringLiteral("unknown")));
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("x"), c.conversation));
    QVERIFY(settled(out));
    const QString clientId = c.lastSent()->id;
    c.control().attempts.remove(clientId);  // the backend has no record: 404
    auto check = run(c.mp().reconcilePendingMessage(c.account, c.conversation, clientId));
    QVERIFY(settled(check) && check->value);
    QCOMPARE((*c.row(clientId))->status, MessageStatus::unknown);
    QCOMPARE(c.mp().lastErrorText(), QStringLiteral("发送记录不存在"));
  }

  void resendIsAManualRetryOfTheFirstClientId() {
    Chat c;
    c.plan(answer(QStringLiteral("rejected"), false, QStringLiteral("稍后重试"), false));
    auto first = run(c.mp().sendMessage(c.account, QStringLiteral("again"), c.conversation));
    QVERIFY(settled(first));
    const QString clientId = c.lastSent()->id;
    QCOMPARE(c.lastSent()->status, MessageStatus::failed);

    c.control().answer = nullptr;
    auto resend = run(c.mp().resendFailedMessage(c.account, c.conversation, clientId));
    // The row is sending again at once, its reason cleared.
    QCOMPARE((*c.row(clientId))->status, MessageStatus::sending);
    QVERIFY(!(*c.row(clientId)).tail().failureReason);
    QVERIFY(settled(resend));
    QCOMPARE(resend->value, std::optional<MessageStatus>(MessageStatus::sent));
    const bj::object body = c.requests(kSendPath).last().jsonObject();
    QVERIFY(!json::find(body, "client_message_id"));
    QCOMPARE(json::find(body, "manual_retry")->as_bool(), true);
    QCOMPARE(json::text(json::find(body, "original_client_message_id")), clientId);
    QCOMPARE((*c.row(clientId))->status, MessageStatus::sent);
    QCOMPARE(c.rowsWithClientId(clientId), 1);
  }

  void resendRefusals() {
    Chat c;
    c.plan(answer(QStringLiteral("failed"), false, QStringLiteral("no"), false));
    auto first = run(c.mp().sendMessage(c.account, QStringLiteral("again"), c.conversation));
    QVERIFY(settled(first));
    const QString clientId = c.lastSent()->id;
    const int posts = c.requests(kSendPath).size();

    auto missing = run(c.mp().resendFailedMessage(c.account, c.conversation, QStringLiteral("nope")));
    QVERIFY(settled(missing));
    QCOMPARE(missing->error, QStringLiteral("Exception: 消息状态已变化，请刷新会话后重试"));
    auto blank = run(c.mp().resendFailedMessage(c.account, QStringLiteral(" "), clientId));
    QVERIFY(settled(blank));
    QCOMPARE(blank->error, QStringLiteral("Exception: 重发参数不完整，请刷新会话后重试"));

    // Under appeal: refused, nothing changes.
    QList<Message> list = c.rows();
    MessageChanges appealed;
    appealed.appealStatus = QStringLiteral("submitted");
    list.last() = list.last().copyWith(appealed);
    c.state().records.setMessages(c.conversation, list);
    auto underAppeal = run(c.mp().resendFailedMessage(c.account, c.conversation, clientId));
    QVERIFY(settled(underAppeal));
    QCOMPARE(underAppeal->error,
             QStringLiteral("Exception: 该消息正在申诉审核中，请等待平台处理，不要重复发送相同内容"));
    QCOMPARE((*c.row(clientId))->status, MessageStatus::failed);
    QCOMPARE(c.requests(kSendPath).size(), posts);

    // A row that is not failed is answered with its status, without a request.
    c.control().answer = nullptr;
    auto sent = run(c.mp().sendMessage(c.account, QStringLiteral("fine"), c.conversation));
    QVERIFY(settled(sent));
    const QString sentClientId =
        json::text(json::find(c.requests(kSendPath).last().jsonObject(), "client_message_id"));
    const QString sentId = (*c.row(sentClientId))->id;
    auto noRetry = run(c.mp().resendFailedMessage(c.account, c.conversation, sentId));
    QVERIFY(settled(noRetry));
    QCOMPARE(noRetry->value, std::optional<MessageStatus>(MessageStatus::sent));
    QCOMPARE(c.requests(kSendPath).size(), posts + 1);
  }

  void blankInputChangesNothing() {
    Chat c;
    const int before = c.rows().size();
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral(" \n\t "), c.conversation));
    QVERIFY(settled(out));
    QCOMPARE(out->value, std::optional<MessageStatus>(MessageStatus::failed));
    QCOMPARE(c.rows().size(), before);
    QCOMPARE(c.requests(kSendPath).size(), 0);
    QVERIFY(!c.mp().state().lastError);
  }

  void aDeactivatedPeerIsNotWrittenTo() {
    Chat c;
    QString peerUid;
    for (const devbackend::DemoConversation &conv : c.w.demo.conversations(c.account.toLongLong()))
      if (conv.id == c.conversation) peerUid = conv.peerUid;
    ChatUserProfileFields f;
    f.uid = peerUid;
    f.isDeactivated = true;
    c.state().profiles.insert(peerUid, ChatUserProfile(f));
    QVERIFY(c.mp().store().getConversationUserProfile(c.conversation));
    const int before = c.rows().size();
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("hello?"), c.conversation));
    QVERIFY(settled(out));
    QCOMPARE(out->error, QStringLiteral("Exception: 该会话用户已被注销，暂不可发送消息"));
    QCOMPARE(c.mp().lastErrorText(), QStringLiteral("该会话用户已被注销，暂不可发送消息"));
    QCOMPARE(c.rows().size(), before);
    QCOMPARE(c.requests(kSendPath).size(), 0);
  }

  void deliveryNoticeIsTakenOnce() {
    Chat c;
    c.w.server.script(QStringLiteral("POST"), c.w.api(kSendPath),
                      devbackend::Reply::json(200, bj::object{{"delivery_state", "sent"},
                                                              {"delivery_notice", "  对方 24 小时内未回复  "}}),
                      1);
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("hi"), c.conversation));
    QVERIFY(settled(out));
    QCOMPARE(c.mp().takeLastDeliveryNotice(), std::optional<QString>(QStringLiteral("对方 24 小时内未回复")));
    QCOMPARE(c.mp().takeLastDeliveryNotice(), std::nullopt);
  }

  void theOldestOf201ChecksIsDropped() {
    Chat c;
    for (int i = 0; i <= LiveChat::kMaxPendingReconciles; ++i)
      c.live().schedulePendingMessageReconcile(c.account, c.conversation, QStringLiteral("m%1").arg(i));
    const QStringList keys = c.live().pendingReconcileKeys();
    QCOMPARE(keys.size(), LiveChat::kMaxPendingReconciles);
    QVERIFY(!keys.contains(c.account + QLatin1Char('|') + c.conversation + QStringLiteral("|m0")));
    c.live().schedulePendingMessageReconcile(c.account, c.conversation, QStringLiteral("m0"));
    QVERIFY(c.live().pendingReconcileKeys().contains(c.account + QLatin1Char('|') + c.conversation +
                                                    QStringLiteral("|m0")));
    // The operator switch forgets them.
    QVERIFY(settled(run(c.mp().syncAuthContext(QStringLiteral("10002")))));
    QVERIFY(c.live().pendingReconcileKeys().isEmpty());
  }
};

QTEST_GUILESS_MAIN(TextSendsTest)
#include "tst_text_sends.moc"
