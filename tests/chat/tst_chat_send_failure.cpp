// The text of a failed chat send, whether its outcome is open, and which rows may be checked
// again; the picture MIME type of a media send.
#include <QTest>

#include "core/models/chat_send_failure.h"
#include "core/models/cs_chat_send_exception.h"
#include "core/models/message.h"
#include "core/utils/app_exception.h"
#include "test_language.h"

namespace {

// Failed own rows with this id are expected to be offered a check, while the one whose id is a
// long run of digits is not. The two id shapes must stay distinct for the failed cases in
// canReconcile_data to mean anything.
const QString kUuid = QStringLiteral("0b7c7a1e-4a3d-4f3e-9a52-1f2e3d4c5b6a");

// Fills just the fields that the humanize rows vary and leaves the rest of Fields at its defaults.
// The kind is assigned even when it is empty, so a row with an empty kind exercises that exact
// value.
CSChatSendException sendFailure(const QString &message, std::optional<qint64> code, const QString &kind,
                                const QString &action = {}) {
  CSChatSendException::Fields f;
  f.message = message;
  f.code = code;
  f.kind = kind;
  // An empty action means the row has none, so the field stays at its default instead of being set
  // to an empty string.
  if (!action.isEmpty()) f.action = action;
  return CSChatSendException(std::move(f));
}

// Builds a row with the values canReconcile is tested on. Code 0 and an empty name stand for no
// recorded error. The sender flag comes last and defaults to true, so only the peer's row has to
// spell out the earlier defaults.
Message ownRow(const QString &id, MessageStatus status, qint64 code = 0, const QString &name = {}, bool isMe = true) {
  MessageFields f;
  f.id = id;
  f.isMe = isMe;
  f.status = status;
  f.sendErrorCode = code;
  f.sendErrorName = name;
  return Message(std::move(f));
}

}  // namespace

// addColumn and QFETCH handle Message through Qt's metatype system, which this macro registers it
// with. It has to stay outside any namespace and after the full definition of Message.
Q_DECLARE_METATYPE(Message)

class ChatSendFailureTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test pairs this table with humanize by the _data suffix and runs that slot once per row.
  // Values are streamed in column order, so a new column means a new value in every row.
  void humanize_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("code");  // 0 = none
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    // The placeholder is replaced by the word for an appeal in the current language, and the code
    // goes in front in brackets. The number inside the braces does not matter: {{1}} here and
    // {{12}} in the next row are both replaced.
    QTest::newRow("content risk placeholder zh")
        << QStringLiteral("消息违反{{1}}社区准则") << qint64(7179) << QString() << QString() << false
        << QStringLiteral("[7179] 消息违反申诉社区准则");
    QTest::newRow("content risk placeholder en")
        << QStringLiteral("Violates {{12}} Community Guidelines") << qint64(7195) << QString() << QString() << true
        << QStringLiteral("[7195] Violates Appeal Community Guidelines");
    // Without a code there is nothing to put in brackets, so the text comes out bare.
    QTest::newRow("content risk kind without code")
        << QStringLiteral("触发社区准则") << qint64(0) << QStringLiteral("content_risk") << QString() << false
        << QStringLiteral("触发社区准则");
    // Same code as the first row, but "blocked" says nothing about guidelines, so the fixed text
    // for 7179 replaces it.
    QTest::newRow("7179 without guideline words uses the table")
        << QStringLiteral("blocked") << qint64(7179) << QString() << QString() << false
        << QStringLiteral("[7179] 内容可能触发社区准则或风控拦截，可点击失败消息下方的“申诉”提交复核；请勿重复发送相同内容");
    QTest::newRow("429 with empty kind")
        << QStringLiteral("too many") << qint64(429) << QString() << QString() << false
        << QStringLiteral("[429] 发送过于频繁，请等待 1–2 秒后再发送");
    QTest::newRow("429 english") << QStringLiteral("too many") << qint64(429) << QString() << QString() << true
                                 << QStringLiteral("[429] Sending too fast. Please wait 1–2 seconds and retry.");
    // The outer spaces go and the server's words stay. The prefix is left out although code 7284
    // is present.
    QTest::newRow("recipient blocked keeps the server text without prefix")
        << QStringLiteral("  对方已拉黑你  ") << qint64(7284) << QStringLiteral("recipient_blocked") << QString() << false
        << QStringLiteral("对方已拉黑你");
    QTest::newRow("send cooldown") << QStringLiteral("请 30 秒后再试") << qint64(18) << QStringLiteral("send_cooldown")
                                   << QString() << false << QStringLiteral("请 30 秒后再试");
    // The kind keeps the server text only when there is one. With an empty message the text for
    // the code is used, and the prefix comes back with it.
    QTest::newRow("recipient kind with empty message falls through to the table")
        << QString() << qint64(7202) << QStringLiteral("recipient_dm_policy") << QString() << false
        << QStringLiteral("[7202] 对方已关闭私信权限，无法接收消息；请对方在 TikTok 设置中开启私信后再发（仅影响该会话）");
    // Trimmed, the message is just "123", which tells the user nothing. The general text takes its
    // place, still marked with code 999.
    QTest::newRow("number-only message, unknown code")
        << QStringLiteral(" 123 ") << qint64(999) << QString() << QString() << false
        << QStringLiteral("[999] 发送失败，请刷新会话后重试");
    // Together with the next row this fixes the boundary: seven digits are replaced by the general
    // text, eight are shown as they are.
    QTest::newRow("number-only message, no code") << QStringLiteral("1234567") << qint64(0) << QString() << QString()
                                                 << true << QStringLiteral("Send failed. Refresh the conversation and retry.");
    QTest::newRow("eight digits are a message") << QStringLiteral("12345678") << qint64(0) << QString() << QString()
                                               << false << QStringLiteral("12345678");
    QTest::newRow("unknown error code text") << QStringLiteral("未知的错误码 77") << qint64(0) << QString() << QString()
                                             << false << QStringLiteral("发送失败，请刷新会话后重试");
    QTest::newRow("7290 keeps the server text") << QStringLiteral("账号已被限制") << qint64(7290) << QString()
                                                << QString() << false << QStringLiteral("[7290] 账号已被限制");
    QTest::newRow("filter reason") << QStringLiteral("含有外链") << qint64(8) << QStringLiteral("filter_reason")
                                   << QString() << false << QStringLiteral("[8] 含有外链");
    // The localised rule already answers with the message, so the action is not shown.
    QTest::newRow("message and action") << QStringLiteral("网关错误") << qint64(0) << QString()
                                        << QStringLiteral("请稍后重试") << false << QStringLiteral("网关错误");
    // The message already starts with the prefix for code 77, so the result must carry it once,
    // not twice.
    QTest::newRow("prefix not doubled") << QStringLiteral("[77] 已经有前缀") << qint64(77) << QString() << QString()
                                        << false << QStringLiteral("[77] 已经有前缀");
    // No message and no code gives a different text from the number-only rows: it points to the
    // connection, not to the conversation.
    QTest::newRow("empty message, no code") << QString() << qint64(0) << QString() << QString() << false
                                            << QStringLiteral("发送请求失败，请检查私信连接后重试");
  }
  void humanize() {
    QFETCH(QString, message);
    QFETCH(qint64, code);
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    // Code 0 in the table becomes an absent code, so the rows without one test a missing value and
    // not a literal zero.
    const CSChatSendException failure =
        sendFailure(message, code ? std::optional<qint64>(code) : std::nullopt, kind, action);
    // This has to be a named local that is still alive during the call below. A temporary would be
    // destroyed at the end of its own statement, before humanize runs.
    const UiLanguage language(english);
    QCOMPARE(chat_send::humanize(failure), expected);
  }

  // Covers a plain AppException, which has no code or kind to choose a text by, and then the
  // cutting function on its own.
  void plainFailuresAreCutTo180Units() {
    const AppException longFailure(QString(300, QLatin1Char('x')));
    // The limit counts the kept text and not the dots: 300 units become 180 plus three dots, 183
    // in all.
    QCOMPARE(chat_send::humanize(longFailure), QString(180, QLatin1Char('x')) + QStringLiteral("..."));
    // Repeated "Exception:" prefixes must all go, together with the spaces after them.
    const AppException nested(QStringLiteral("Exception: Exception:  account_id 无效"));
    QCOMPARE(chat_send::humanize(nested), QStringLiteral("account_id 无效"));
    const AppException blank(QStringLiteral("  "));
    {
      // The inner block keeps English to this one check.
      const UiLanguage english(true);
      QCOMPARE(chat_send::humanize(blank),
               QStringLiteral("The send request failed. Check the DM connection and try again."));
    }
    // The cut never splits a surrogate pair: the 180th unit opens one, so 179 units stay.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The text has 179 + 2 + 4 = 185 units, so it must be cut. A plain cut at 180 would keep the
    // first half of the emoji without its second half.
    const QString text = QString(179, QLatin1Char('a')) + emoji + QStringLiteral("tail");
    QCOMPARE(chat_send::truncateForDisplay(text, 180), QString(179, QLatin1Char('a')) + QStringLiteral("..."));
    // Text within the limit comes back without dots.
    QCOMPARE(chat_send::truncateForDisplay(QStringLiteral("short"), 180), QStringLiteral("short"));
  }

  // Either the flag or the delivery state can leave the outcome open. The rows set one at a time,
  // so each is shown to be enough by itself.
  void ambiguity_data() {
    QTest::addColumn<QString>("deliveryState");
    QTest::addColumn<bool>("resultUnknown");
    QTest::addColumn<bool>("ambiguous");
    QTest::newRow("unconfirmed flag") << QString() << true << true;
    // Outer spaces and letter case in the state are ignored.
    QTest::newRow("unknown state") << QStringLiteral(" Unknown ") << false << true;
    QTest::newRow("pending state") << QStringLiteral("PENDING") << false << true;
    QTest::newRow("failed state") << QStringLiteral("failed") << false << false;
    QTest::newRow("no state") << QString() << false << false;
  }
  void ambiguity() {
    QFETCH(QString, deliveryState);
    QFETCH(bool, resultUnknown);
    QFETCH(bool, ambiguous);
    CSChatSendException::Fields f;
    f.message = QStringLiteral("x");
    f.deliveryState = deliveryState;
    f.resultUnknown = resultUnknown;
    QCOMPARE(chat_send::isAmbiguous(CSChatSendException(std::move(f))), ambiguous);
    // The word "unknown" in the message of a plain exception must not be taken for a delivery
    // state. This check does not depend on the row.
    QVERIFY(!chat_send::isAmbiguous(AppException(QStringLiteral("unknown"))));
  }

  // For the user's own rows, pending and unknown are offered whatever the id looks like. A failed
  // row also needs the right id shape and no error that settles the outcome.
  void canReconcile_data() {
    QTest::addColumn<Message>("row");
    QTest::addColumn<bool>("offered");
    QTest::newRow("pending") << ownRow(QStringLiteral("123"), MessageStatus::pending) << true;
    QTest::newRow("unknown") << ownRow(QStringLiteral("123"), MessageStatus::unknown) << true;
    // The status alone would allow a check, but the row was not sent by the user.
    QTest::newRow("peer's pending row") << ownRow(kUuid, MessageStatus::pending, 0, {}, false) << false;
    QTest::newRow("failed uuid") << ownRow(kUuid, MessageStatus::failed) << true;
    QTest::newRow("failed server id") << ownRow(QStringLiteral("7123456789012345678"), MessageStatus::failed) << false;
    // Differs from the "failed uuid" row only in its error code, so the code alone withdraws the
    // offer.
    QTest::newRow("failed 7202") << ownRow(kUuid, MessageStatus::failed, 7202) << false;
    QTest::newRow("failed 7290") << ownRow(kUuid, MessageStatus::failed, 7290) << false;
    // The code is 0 here, so the refusal rests on the error name, which must match in lower case
    // too.
    QTest::newRow("failed user banned, any case")
        << ownRow(kUuid, MessageStatus::failed, 0, QStringLiteral("tiktok_user_banned")) << false;
    QTest::newRow("failed receiver permission")
        << ownRow(kUuid, MessageStatus::failed, 0, QStringLiteral("RECEIVER_PERMISSION_DENIED")) << false;
    QTest::newRow("sent") << ownRow(kUuid, MessageStatus::sent) << false;
    QTest::newRow("sending") << ownRow(kUuid, MessageStatus::sending) << false;
  }
  void canReconcile() {
    QFETCH(Message, row);
    QFETCH(bool, offered);
    QCOMPARE(chat_send::canReconcile(row), offered);
  }

  // The file ending decides, in any letter case, and names without a known ending fall back to
  // JPEG.
  void imageMimeType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mime");
    QTest::newRow("png capitals") << QStringLiteral("SHOT.PNG") << QStringLiteral("image/png");
    QTest::newRow("webp") << QStringLiteral("a.webp") << QStringLiteral("image/webp");
    QTest::newRow("gif") << QStringLiteral("a.gif") << QStringLiteral("image/gif");
    QTest::newRow("jpeg") << QStringLiteral("a.jpeg") << QStringLiteral("image/jpeg");
    QTest::newRow("no ending") << QStringLiteral("picture") << QStringLiteral("image/jpeg");
    // A one-letter name that is the last letter of "gif" must not match it.
    QTest::newRow("shorter than the ending") << QStringLiteral("g") << QStringLiteral("image/jpeg");
  }
  void imageMimeType() {
    QFETCH(QString, name);
    QFETCH(QString, mime);
    QCOMPARE(chat_send::imageMimeType(name), mime);
  }
};

QTEST_GUILESS_MAIN(ChatSendFailureTest)
#include "tst_chat_send_failure.moc"
