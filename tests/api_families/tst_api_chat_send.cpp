// Chat send and message actions against the stand-in: bodies and queries, the account id
// check, CSChatSendException from refusals and time-outs (a receive time-out leaves the
// send unconfirmed), the send-attempt path encoding and the media time limits.
#include "families_util.h"

using namespace families;

namespace {
// Written below the API prefix, which Fixture::log and Fixture::script add, so a scripted reply
// and the log lookup name the same endpoint.
const QString kSend = QStringLiteral("/tiktok-client/message/send");

// Builds the failure in memory, so the mapping can be tested without a request. Passing
// std::nullopt as transport gives a failure with no text of its own, which is needed to reach the
// fallback message.
HttpFailure refusal(int status, const char *body, std::optional<QString> transport = QStringLiteral("HTTP 422")) {
  HttpResponse r;
  r.status = status;
  r.body = json::parse(QByteArray(body));
  return HttpFailure(HttpFailureKind::badResponse, transport, r);
}
}  // namespace

class ApiChatSendTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Fixture> f;

 private slots:
  // Qt Test calls this before each test and each data row, so the log starts empty. Checks such as
  // value(0) and a request count of 0 rely on that.
  void init() { f = std::make_unique<Fixture>(); }
  void cleanup() { f.reset(); }

  void sendsToTheDemoConversation() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    const int before = f->demo().messages(c.id).size();
    // Pads the arguments to show which are trimmed. The account id and client message id lose
    // their spaces, the message keeps its own, and the blank reply id is dropped.
    auto out =
        run(f->api().sendCSChatMessage(QStringLiteral(" %1 ").arg(c.accountId), QStringLiteral(" hi "), c.id, c.shortId,
                                       1, QStringLiteral("  "), {QStringLiteral(" cm-1 "), false, std::nullopt}));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    QCOMPARE(json::toQString(out->value->at("delivery_state").as_string()), QStringLiteral("sent"));
    QCOMPARE(f->demo().messages(c.id).size(), before + 1);
    // Compares the whole text, so key order counts and an extra key would fail; the false retry
    // flag must therefore be absent. The two ids are filled by one arg call, so a percent sign
    // inside the first could not be taken for a placeholder.
    QCOMPARE(bodyText(f->log(kSend).value(0)),
             QStringLiteral(R"({"account_id":%1,"message":" hi ","conversation_id":"%2","conversation_short_id":"%3",)"
                            R"("conversation_type":1,"client_message_id":"cm-1"})")
                 .arg(c.accountId)
                 .arg(c.id, c.shortId));
    // A manual resend carries manual_retry and the original id.
    auto resend = run(f->api().sendCSChatMessage(QString::number(c.accountId), QStringLiteral("x"), c.id, c.shortId, 1,
                                                 QStringLiteral("r1"), {std::nullopt, true, QStringLiteral("cm-1")}));
    QVERIFY(!resend->failed());
    // Index 1 is the resend, as index 0 is the first send. The tail is enough here because the
    // leading keys were checked above.
    QVERIFY(bodyText(f->log(kSend).value(1))
                .endsWith(QStringLiteral(
                    R"("reply_to_message_id":"r1","manual_retry":true,"original_client_message_id":"cm-1"})")));

    auto status = run(f->api().getSendAttemptStatus(QString::number(c.accountId), QStringLiteral("cm-1")));
    QVERIFY2(!status->failed(), qPrintable(status->error.value_or(QString())));
    QCOMPARE(json::toQString(status->value->at("delivery_state").as_string()), QStringLiteral("sent"));
  }

  void accountIdChecks_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-1";
    QTest::newRow("text") << "abc";
    QTest::newRow("empty") << "";
  }

  // Both methods reject the id before any request goes out, which the count of 0 proves. Sending
  // wraps the error in its own prefix, while reacting returns the bare text.
  void accountIdChecks() {
    QFETCH(QString, id);
    auto send =
        run(f->api().sendCSChatMessage(id, QStringLiteral("x"), QStringLiteral("c"), QStringLiteral("s"), 1, {}));
    QCOMPARE(send->error.value_or(QString()), QStringLiteral("发送消息失败: Exception: account_id 无效"));
    auto like = run(f->api().reactToCSChatMessage(id, true, QStringLiteral("c"), QStringLiteral("m")));
    QCOMPARE(like->error.value_or(QString()), QStringLiteral("account_id 无效"));
    QCOMPARE(f->server().requestCount(), 0);
  }

  void refusalFromTheStandIn() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    auto out = start(
        f->api().sendCSChatMessage(QString::number(c.accountId), QStringLiteral("[risk] buy"), c.id, c.shortId, 1, {}));
    QVERIFY(waitDone(out));
    // The refusal text reaches the caller as it is, without the 发送消息失败 prefix that the local
    // account id check gets.
    QCOMPARE(out->error.value_or(QString()), QStringLiteral("消息内容存在风险，已被拦截"));
  }

  void refusalMapping_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("code");  // -1: none
    QTest::addColumn<QString>("deliveryState");
    QTest::addColumn<bool>("unknown");
    // The message is taken from inside the error object, and a code sent as text is converted:
    // "7290" becomes 7290.
    QTest::newRow("error object message, text code")
        << QByteArray(R"({"error":{"message":"X"},"error_code":"7290"})") << "X" << qint64(7290) << "" << false;
    // The first code field present decides. "E1" is no number, so the result has no code even
    // though biz_code holds a usable 7290.
    QTest::newRow("unparsable code does not fall through")
        << QByteArray(R"({"message":"M","error_code":"E1","biz_code":7290})") << "M" << qint64(-1) << "" << false;
    QTest::newRow("info code and meaning")
        << QByteArray(R"({"error_info":{"code":12,"meaning":"受限"}})") << "受限" << qint64(12) << "" << false;
    // The delivery state is trimmed to "pending". The unknown flag needs a JSON true; the next row
    // sends it as text and gets false.
    QTest::newRow("pending result unknown")
        << QByteArray(R"({"error":"E","result_unknown":true,"delivery_state":" pending "})") << "E" << qint64(-1)
        << "pending" << true;
    QTest::newRow("text true is not unknown")
        << QByteArray(R"({"error":"E","result_unknown":"true"})") << "E" << qint64(-1) << "" << false;
  }

  void refusalMapping() {
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(qint64, code);
    QFETCH(QString, deliveryState);
    QFETCH(bool, unknown);
    const CSChatSendException e =
        ApiService::csChatSendExceptionFromHttpFailure(refusal(422, body.constData()), QStringLiteral("发送消息失败"));
    QCOMPARE(e.message(), message);
    // An absent code is folded to -1 to match the column, so a row could not tell a real code of
    // -1 from none.
    QCOMPARE(e.code().value_or(-1), code);
    QCOMPARE(e.deliveryState(), deliveryState);
    QCOMPARE(e.resultUnknown(), unknown);
  }

  // The name and action arrive padded and come out trimmed. The two decision fields are read from
  // the nested error_info object, the others from the top level.
  void refusalDetails() {
    const CSChatSendException e = ApiService::csChatSendExceptionFromHttpFailure(
        refusal(422, R"({"error":"E","error_name":" RECEIVER_PERMISSION ","error_kind":"recipient_dm_policy",)"
                     R"("error_action":" 关注后重试 ","error_info":{"decision_rule_id":"r-9","decision_detail":"d"}})"),
        QStringLiteral("发送消息失败"));
    QCOMPARE(e.name().value_or(QString()), QStringLiteral("RECEIVER_PERMISSION"));
    QCOMPARE(e.kind(), QStringLiteral("recipient_dm_policy"));
    QCOMPARE(e.action().value_or(QString()), QStringLiteral("关注后重试"));
    QCOMPARE(e.decisionRuleId(), QStringLiteral("r-9"));
    QCOMPARE(e.decisionDetail(), QStringLiteral("d"));
    // Only a code and no message at all: the action text.
    const CSChatSendException bare = ApiService::csChatSendExceptionFromHttpFailure(
        refusal(422, R"({"error_code":7195})", std::nullopt), QStringLiteral("发送消息失败"));
    // The text here is the second argument of the converter, used because neither the body nor the
    // failure carries a message.
    QCOMPARE(bare.message(), QStringLiteral("发送消息失败"));
    QCOMPARE(bare.code().value_or(-1), 7195);
  }

  void receiveTimeoutLeavesTheSendUnconfirmed() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    f->script("POST", kSend, Reply::neverAnswer());
    auto out =
        start(f->api().sendCSChatMessage(QString::number(c.accountId), QStringLiteral("hi"), c.id, c.shortId, 1, {}));
    // The request must have arrived before the clock jumps, or the 30 seconds could pass before
    // the client is waiting for an answer. The short real wait after it gives the socket work time
    // to finish.
    QTRY_COMPARE(f->log(kSend).size(), 1);
    QTest::qWait(20);
    f->window.clock.advance(30'000);
    QVERIFY(waitDone(out));
    QCOMPARE(out->error.value_or(QString()), QStringLiteral("服务器响应超时，请稍后重试"));
    // The outcome as the live-chat layer receives it.
    auto typed = std::make_shared<std::optional<CSChatSendException>>();
    // A script answers one request by default and the first send used it up, so the second needs
    // its own.
    f->script("POST", kSend, Reply::neverAnswer());
    // The outcome from start() is read as text, so this coroutine catches the exception by type.
    // It captures nothing because the lambda object dies at the end of the statement while the
    // coroutine is still suspended. The shared pointer is passed by value to keep the result slot
    // alive, and the two references point to objects that outlast the wait.
    [](ApiService &api, const auto &c, auto typed) -> QCoro::Task<void> {
      try {
        co_await api.sendCSChatMessage(QString::number(c.accountId), QStringLiteral("hi"), c.id, c.shortId, 1, {});
      } catch (const CSChatSendException &e) {
        *typed = e;
      }
    }(f->api(), c, typed);
    QTRY_COMPARE(f->log(kSend).size(), 2);
    QTest::qWait(20);
    f->window.clock.advance(30'000);
    QTRY_VERIFY(typed->has_value());
    // All three must agree: a caller can then tell that the message may have been delivered,
    // unlike a plain refusal.
    QVERIFY((*typed)->resultUnknown());
    QCOMPARE((*typed)->deliveryState(), QStringLiteral("unknown"));
    QVERIFY((*typed)->isUnconfirmed());
  }

  // The limit is reached in two steps. At 30,000 ms, where a text send has already timed out, the
  // upload must still be running; another 90,000 ms brings it to 120,000 and ends it.
  void mediaWaitsTwoMinutes() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    const QString path = QStringLiteral("/cs-workstation/chat/conversations/%1/media").arg(c.id);
    f->script("POST", path, Reply::neverAnswer());
    auto out = start(f->api().sendCSChatMedia(QString::number(c.accountId), QStringLiteral("m1"), c.id,
                                              QStringLiteral("image"), QStringLiteral("aGVsbG8="), std::nullopt, {}));
    QTRY_COMPARE(f->log(path).size(), 1);
    QTest::qWait(20);
    f->window.clock.advance(30'000);
    // Lets the event loop run before the check, so a time-out raised at 30 seconds would have had
    // a chance to show.
    QTest::qWait(20);
    QVERIFY(!out->done);
    f->window.clock.advance(90'000);
    QVERIFY(waitDone(out));
    QCOMPARE(out->error.value_or(QString()), QStringLiteral("服务器响应超时，请稍后重试"));
    // The std::nullopt and the empty last argument leave no key behind in the body.
    QCOMPARE(bodyText(f->log(path).value(0)),
             QStringLiteral(R"({"account_id":%1,"type":"image","data_b64":"aGVsbG8=","client_message_id":"m1"})")
                 .arg(c.accountId));

    auto ok = run(f->api().sendCSChatMedia(QString::number(c.accountId), {}, c.id, QStringLiteral("audio"),
                                           QStringLiteral("aGVsbG8="), 1500, {}));
    QVERIFY2(!ok->failed(), qPrintable(ok->error.value_or(QString())));
  }

  // The id is trimmed first and then encoded as one path segment: slash, space, question mark and
  // hash become %2F, %20, %3F and %23, while the dots stay. The call fails, but the request was
  // still logged, and its raw path is what counts.
  void idsAreEncodedIntoPaths() {
    auto out = run(f->api().getSendAttemptStatus(QStringLiteral("5"), QStringLiteral(" a/b c?#.. ")));
    QVERIFY(out->failed());
    const auto sent = f->server().requests().value(0);
    QCOMPARE(sent.rawPath, f->path(QStringLiteral("/cs-workstation/chat/send-attempts/a%2Fb%20c%3F%23..")).toUtf8());
    QCOMPARE(queryText(sent), QStringLiteral("account_id=5"));
    // An id that is blank after trimming is refused locally, since it would leave the last path
    // segment empty.
    auto blank = run(f->api().getSendAttemptStatus(QStringLiteral("5"), QStringLiteral(" ")));
    QCOMPARE(blank->error.value_or(QString()), QStringLiteral("account_id 与 client_message_id 不能为空"));
  }

  void messageActions() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    const QString account = QString::number(c.accountId);
    const auto m = f->demo().messages(c.id).last();
    auto like = run(f->api().reactToCSChatMessage(account, false, QStringLiteral(" %1 ").arg(c.id), m.serverMessageId));
    QVERIFY(!like->failed());
    // The account is held as text but must go out as a bare number, hence no quotes around %1. The
    // conversation id has lost its padding, and the emoji is added by the method, not by the
    // caller.
    QCOMPARE(bodyText(f->log(QStringLiteral("/cs-workstation/chat/reaction")).value(0)),
             QStringLiteral(
                 R"({"account_id":%1,"conversation_id":"%2","message_id":"%3","reaction":"e:❤️","add":false})")
                 .arg(account, c.id, m.serverMessageId));
    auto recall = run(f->api().recallCSChatMessage(account, c.id, m.serverMessageId));
    QVERIFY(!recall->failed());
    // Recall carries its ids in the query and sends an empty body, unlike the reaction above.
    QVERIFY(f->log(QStringLiteral("/cs-workstation/chat/recall")).value(0).body.isEmpty());
    QCOMPARE(queryText(f->log(QStringLiteral("/cs-workstation/chat/recall")).value(0)),
             QStringLiteral("account_id=%1&conversation_id=%2&message_id=%3").arg(account, c.id, m.serverMessageId));
    auto del = run(f->api().deleteCSChatMessage(account, c.id, QStringLiteral("nope")));
    QCOMPARE(json::toQString(del->value->at("error").as_string()), QStringLiteral("消息不存在"));
    auto report = run(f->api().getCSChatReportContext(account, c.id));
    QVERIFY(report->value->contains("report_url"));
    auto appeal = run(f->api().appealCSChatMessage(account, QStringLiteral(" cm "), c.id, QStringLiteral(" "),
                                                   QStringLiteral(" r1 "), QStringLiteral(" text "), 0));
    QVERIFY(!appeal->failed());
    // The blank argument and the trailing 0 are left out, the client id and rule id are trimmed,
    // and the message keeps its spaces.
    QCOMPARE(
        bodyText(f->log(QStringLiteral("/cs-workstation/chat/appeal")).value(0)),
        QStringLiteral(
            R"({"account_id":%1,"conversation_id":"%2","client_message_id":"cm","message":" text ","decision_rule_id":"r1"})")
            .arg(account, c.id));
    // A body of JSON null with status 200 counts as success and yields an empty object instead of
    // an error.
    f->script("POST", QStringLiteral("/cs-workstation/chat/conversation/delete"),
              Reply::raw(200, "null", "application/json"));
    auto gone = run(f->api().deleteCSChatConversation(account, c.id));
    QVERIFY(!gone->failed());
    QVERIFY(gone->value->empty());
  }
};

QTEST_GUILESS_MAIN(ApiChatSendTest)
#include "tst_api_chat_send.moc"
