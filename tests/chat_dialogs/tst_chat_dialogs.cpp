// The delivery appeal dialog (which refusal applies, one submit at a time, the error box,
// its answer) and the DM-permission dialog (texts, detail lines, closing), driven through
// the window's dialog overlay.
#include <QQuickItem>
#include <QTest>
#include <stdexcept>

#include <qcoro/qcorosignal.h>

#include "../chat_writes/live_chat_fixture.h"
#include "core/json/json.h"
#include "core/models/cs_chat_send_exception.h"
#include "core/utils/app_exception.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/dialogs/chat_dialogs.h"
#include "features/chat/dialogs/delivery_appeal_dialog.h"
#include "features/chat/dialogs/dm_permission_dialog.h"
#include "qml_test_util.h"
#include "test_language.h"

using delivery_appeal::AppealCase;
using livechat::Chat;
using livechat::run;
using livechat::settled;

namespace {

// Builds a failed message of the operator's own, carrying the code, kind and reason that an appeal
// case is chosen from. The default content has two spaces on either side, so a test that reads the
// blocked text also sees whether it was trimmed.
Message refused(qint64 code, const QString &kind, const std::optional<QString> &reason,
                const QString &content = QStringLiteral("  优惠码 SAVE20  ")) {
  MessageFields f;
  f.id = QStringLiteral("7301");
  f.isMe = true;
  f.status = MessageStatus::failed;
  f.content = content;
  f.sendErrorCode = code;
  f.sendErrorKind = kind;
  f.failureReason = reason;
  return Message(std::move(f));
}

// An item that does not exist counts as not shown, so a negated check passes for a hidden item as
// well as for one that was never created.
bool shown(QObject *root, const QString &name) {
  auto *item = qmltest::find<QQuickItem>(root, name);
  return item && item->isVisible();
}

// Emits the button's `clicked` signal directly instead of sending mouse events. The signal would
// fire on a disabled button too, hence the explicit check first. A failed QVERIFY here returns
// only from this helper: the test is marked failed, but its next lines still run.
void click(QObject *root, const QString &name) {
  QObject *button = qmltest::find(root, name);
  QVERIFY2(button, qPrintable(name));
  QVERIFY2(button->property("enabled").toBool(), qPrintable(name + " is disabled"));
  QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

// Gives the id of the first entry in the window's dialog list, or -1 when nothing is open. The
// tests keep one dialog open at a time, so the first entry is the one they mean.
int openDialogId(WindowRuntime &rt) {
  const QVariantList open = DialogHelper::of(rt).dialogs();
  return open.isEmpty() ? -1 : open.first().toMap().value(QStringLiteral("id")).toInt();
}

// A submit operation the test finishes: each run waits until `finish` or `fail` is called.
struct SubmitGate : QObject {
  Q_OBJECT
 public:
  // Raised before the wait, so a started submit can be counted while it is still held.
  int runs = 0;
  std::optional<QString> failure;  // thrown as an AppException when set
  // Read only when `failure` is set; with no failure text the run succeeds whatever this says.
  bool csChatRefusal = false;      // thrown as a chat-send refusal instead
  // The waiting run reads `failure` and `csChatRefusal` after it wakes, so a test sets both before
  // calling this. The signal is not remembered: a run that starts later waits for the next call.
  void finish() { emit released(); }
  DeliveryAppealDialog::Submit operation() {
    // The body uses the captured `this` after the suspension, so the callable must stay alive
    // until the run ends, and the gate with it.
    return [this]() -> QCoro::Task<void> {
      ++runs;
      co_await qCoro(this, &SubmitGate::released);
      if (!failure) co_return;
      if (csChatRefusal) {
        CSChatSendException::Fields fields;
        fields.message = *failure;
        throw CSChatSendException(fields);
      }
      throw AppException(*failure);
    };
  }
 signals:
  void released();
};

// Members are destroyed in reverse order, so the overlay goes before the runtime it was created
// in; keep `rt` first.
struct AppealRun {
  WindowRuntime rt{AppWindowScope::primary()};
  std::unique_ptr<QObject> overlay;
  SubmitGate gate;
  // Empty while the dialog is unanswered, which lets a test tell "still open" from an answer of
  // false.
  std::optional<bool> answer;
  QCoro::Task<void> task;

  // The overlay comes first because `ask` starts at once and runs to its first suspension inside
  // this constructor, and the dialog it opens needs something to appear in. A null `overlay` means
  // the QML did not load, so tests check it before using the run.
  explicit AppealRun(const Message &message) {
    overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    task = ask(message);
  }
  // Takes the message by value on purpose: the tests pass a temporary that is gone once the
  // constructor returns, while this coroutine is still waiting for the answer.
  QCoro::Task<void> ask(Message message) {
    // A named local lives in the coroutine frame until the dialog has answered, which keeps the
    // callable alive across the submits.
    const DeliveryAppealDialog::Submit submit = gate.operation();
    answer = co_await showDeliveryAppealDialog(&rt, message, submit);
  }
  QString text(const QString &name) const { return qmltest::textOf(overlay.get(), name); }
};

}  // namespace

// Qt Test calls a slot once per row of the slot with the same name plus `_data`, so a new case is
// usually just a new row. Tests that put a dialog on screen build their own window, so no open
// dialog carries over from one to the next.
class ChatDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  // The reason column uses two kinds of nothing: `QString()` is null and becomes an absent reason,
  // while "" becomes a reason that is present but empty.
  void appealCaseFollowsCodeKindAndText_data() {
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("restriction");
    // The code alone is enough here: no kind and no reason are given.
    QTest::newRow("7290 without text") << qint64(7290) << "" << QString() << true;
    QTest::newRow("kind account_limited") << qint64(0) << "account_limited" << "" << true;
    QTest::newRow("Chinese restriction text") << qint64(0) << "" << "发送失败：账号已被限制收发私信" << true;
    // The typographic apostrophe U+2019 and the capitals must match the same phrase as the plain
    // lower-case row below, with further words after it.
    QTest::newRow("typographic apostrophe, upper case")
        << qint64(0) << "" << "You CAN\u2019T SEND OR RECEIVE MESSAGES right now" << true;
    QTest::newRow("plain apostrophe") << qint64(0) << "" << "you can't send or receive messages" << true;
    QTest::newRow("guidelines") << qint64(0) << "" << "Due to Community Guidelines Violations" << true;
    // Code, kind and text are all filled in, yet none of them points to a restriction, so the
    // ordinary risk-control appeal applies.
    QTest::newRow("sensitive content") << qint64(7202) << "content_risk" << "消息包含敏感内容" << false;
    QTest::newRow("recipient banned kind") << qint64(0) << "recipient_banned" << "" << false;
    QTest::newRow("nothing") << qint64(0) << "" << QString() << false;
  }
  void appealCaseFollowsCodeKindAndText() {
    QFETCH(qint64, code);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, restriction);
    // Only a null string turns into nullopt; testing `isEmpty()` instead would merge the two cases
    // the rows keep apart.
    const std::optional<QString> stored = reason.isNull() ? std::nullopt : std::optional<QString>(reason);
    const Message message = refused(code, kind, stored);
    QCOMPARE(delivery_appeal::appealCase(message.fields()) == AppealCase::accountRestriction, restriction);
    // An empty submit operation will do, since only the texts are read and nothing is submitted.
    const DeliveryAppealDialog zh(message, {});
    QCOMPARE(zh.title(), restriction ? QStringLiteral("提交账号限制申诉") : QStringLiteral("提交风控申诉"));
    // The same dialog object gives the other title once the language changes, so the title has to
    // be worked out on each call and not stored at construction.
    QCOMPARE(inUiLanguage(true, [&] { return zh.title(); }),
             restriction ? QStringLiteral("Appeal account restriction") : QStringLiteral("Submit risk-control appeal"));
    // The spaces around the default content are gone, while the one inside it stays.
    QCOMPARE(zh.blockedText(), QStringLiteral("优惠码 SAVE20"));
  }

  // The thrown type matters as well as the text, so each row names the type to throw: a chat-send
  // refusal, an app exception or a standard exception.
  void submitErrorTexts_data() {
    QTest::addColumn<QString>("thrown");  // "send", "app" or "std"
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("shown");
    // Only the outer spaces are removed. The leading "Exception: " stays, because for this type
    // the words are taken as they were given.
    QTest::newRow("chat-send refusal keeps its own words")
        << "send" << "  Exception: 申诉次数过多 " << false << "Exception: 申诉次数过多";
    QTest::newRow("app failure loses its prefix") << "app" << "网络连接失败" << false << "网络连接失败";
    // "Exception: a Exception: b" becomes "a Exception: b": one prefix is cut from the front and
    // the later occurrence is left alone.
    QTest::newRow("only the first prefix goes")
        << "std" << "Exception: a Exception: b" << true << "a Exception: b";
    // Text that is blank after trimming would leave an empty error box, so a general sentence in
    // the current language takes its place.
    QTest::newRow("blank, Chinese") << "app" << "   " << false << "申诉提交失败，请稍后重试";
    QTest::newRow("blank, English") << "send" << " " << true << "Failed to submit the appeal.";
  }
  void submitErrorTexts() {
    QFETCH(QString, thrown);
    QFETCH(QString, message);
    QFETCH(bool, english);
    QFETCH(QString, shown);
    // Kept as a named local so that it outlives the calls below; the fallback sentence depends on
    // the language.
    const UiLanguage language(english);
    if (thrown == "send") {
      CSChatSendException::Fields fields;
      fields.message = message;
      QCOMPARE(delivery_appeal::submitErrorText(CSChatSendException(fields)), shown);
    } else if (thrown == "app") {
      QCOMPARE(delivery_appeal::submitErrorText(AppException(message)), shown);
    } else {
      QCOMPARE(delivery_appeal::submitErrorText(std::runtime_error(message.toStdString())), shown);
    }
  }

  // One dialog goes through the whole sequence, and each stage starts from the state the previous
  // one left, so the order of the steps matters.
  void appealSubmitsOnceShowsTheFailureThenAnswersTrue() {
    AppealRun run(refused(7290, {}, std::nullopt));
    QVERIFY(run.overlay);
    QVERIFY(shown(run.overlay.get(), "deliveryAppealDialog"));
    QCOMPARE(run.text("appealTitle"), QStringLiteral("提交账号限制申诉"));
    QCOMPARE(run.text("appealBlockedText"), QStringLiteral("优惠码 SAVE20"));
    QVERIFY(!shown(run.overlay.get(), "appealErrorBox"));

    // A click beside the dialog does not close it.
    DialogHelper::of(run.rt).answer(openDialogId(run.rt), QStringLiteral("dismiss"));
    // The "dismiss" answer used here does close the permission dialog in a later test, so staying
    // open is a property of this dialog.
    QVERIFY(shown(run.overlay.get(), "deliveryAppealDialog"));

    // Two quick presses: one submit; both buttons wait while it runs.
    click(run.overlay.get(), "appealSubmitButton");
    // Goes round `click`, which would fail on a button that is disabled by now. The bare signal
    // shows that a second press is refused by the dialog itself and not merely by the button's
    // enabled state.
    QMetaObject::invokeMethod(qmltest::find(run.overlay.get(), "appealSubmitButton"), "clicked");
    QCOMPARE(run.gate.runs, 1);
    QCOMPARE(qmltest::find(run.overlay.get(), "appealSubmitButton")->property("label").toString(),
             QStringLiteral("提交中…"));
    // Cancelling is held back as well, so the dialog cannot answer false while a submit is still
    // on its way.
    QVERIFY(!qmltest::find(run.overlay.get(), "appealCancelButton")->property("enabled").toBool());

    // Refused: the error box shows the refusal's own words and the operator may try again.
    run.gate.failure = QStringLiteral("该消息已在复核中");
    // Set before `finish`, since the held run chooses what to throw once it resumes.
    run.gate.csChatRefusal = true;
    run.gate.finish();
    QTRY_VERIFY(shown(run.overlay.get(), "appealErrorBox"));
    QCOMPARE(run.text("appealErrorText"), QStringLiteral("该消息已在复核中"));
    // A failed submit is not an answer: the caller keeps waiting while the dialog stays open for
    // another try.
    QVERIFY(!run.answer);

    // Clearing the text is enough to make the next run succeed, although `csChatRefusal` is still
    // true.
    run.gate.failure.reset();
    click(run.overlay.get(), "appealSubmitButton");
    QCOMPARE(run.gate.runs, 2);
    QVERIFY(!shown(run.overlay.get(), "appealErrorBox"));  // cleared while the new submit runs
    run.gate.finish();
    QTRY_VERIFY(run.answer.has_value());
    QCOMPARE(*run.answer, true);
    QVERIFY(DialogHelper::of(run.rt).dialogs().isEmpty());
  }

  // Cancelling answers false, not an empty value, and the submit operation is never started.
  void appealCancelAnswersFalseWithoutSubmitting() {
    AppealRun run(refused(7202, QStringLiteral("content_risk"), QStringLiteral("消息包含敏感内容")));
    QVERIFY(run.overlay);
    QCOMPARE(run.text("appealTitle"), QStringLiteral("提交风控申诉"));
    click(run.overlay.get(), "appealCancelButton");
    QTRY_VERIFY(run.answer.has_value());
    QCOMPARE(*run.answer, false);
    QCOMPARE(run.gate.runs, 0);
  }

  void appealShowsMarkupAsCharacters() {
    const QString markup = QStringLiteral("<b>bold</b> <a href=\"https://x.example\">link</a>");
    AppealRun run(refused(7202, {}, std::nullopt, markup));
    QVERIFY(run.overlay);
    auto *blocked = qmltest::find(run.overlay.get(), "appealBlockedText");
    QVERIFY(blocked);
    QCOMPARE(blocked->property("text").toString(), markup);
    // The text property would hold the same string under rich text too. It is the plain-text
    // format that makes the tags appear as characters and keeps the link from becoming one.
    QCOMPARE(blocked->property("textFormat").toInt(), int(Qt::PlainText));
  }

  // Uses a real chat row in place of a handmade message: the text is sent, ends up failed, and is
  // then appealed through the same dialog.
  void appealOfAChatRowFilesItWithTheBackend() {
    Chat c;
    auto overlay = qmltest::create(*c.w.runtime, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    QVERIFY(settled(run(c.mp().sendMessage(c.account, QStringLiteral("promo [risk]"), c.conversation))));
    const Message failed = c.lastSent();
    // Checks the starting point: without an appealable failure, the steps below would prove
    // nothing about filing.
    QVERIFY(failed.canAppeal());

    std::optional<bool> filed;
    // Captures by reference, so this lambda and the locals it uses must outlive both tasks. The id
    // is passed by value because it has to survive the suspension.
    auto appeal = [&](QString id) -> QCoro::Task<void> {
      filed = co_await appealFailedMessage(c.w.runtime.get(), c.mp(), c.account, c.conversation, id);
    };
    // A message the chat does not hold opens nothing.
    auto missing = appeal(QStringLiteral("nope"));
    QTRY_VERIFY(filed.has_value());
    QCOMPARE(*filed, false);
    QVERIFY(DialogHelper::of(*c.w.runtime).dialogs().isEmpty());

    // Without the reset, the later wait would pass at once on the false left by the missing
    // message.
    filed.reset();
    auto task = appeal(failed->id);
    QTRY_VERIFY(shown(overlay.get(), "deliveryAppealDialog"));
    QCOMPARE(qmltest::textOf(overlay.get(), "appealTitle"), QStringLiteral("提交账号限制申诉"));
    click(overlay.get(), "appealSubmitButton");
    QTRY_VERIFY(filed.has_value());
    QCOMPARE(*filed, true);
    // Counts the whole test, so it also shows that the unknown message sent no appeal.
    QCOMPARE(c.requests(QStringLiteral("/cs-workstation/chat/appeal")).size(), 1);
    // The row in the chat reflects the filed appeal, not just the returned answer.
    QCOMPARE(c.row(failed->id).value().tail().appealStatus, QStringLiteral("submitted"));
  }

  // The dialog is opened from QML here, with a plain object for the message and script functions
  // for the submit and the answer.
  void qmlAppealShowsAThrownErrorThenCloses() {
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    // `submits` is raised before the check, so the first call throws with the count at 1 and the
    // second returns normally with it at 2.
    auto host = qmltest::createFromText(rt, R"(
import QtQuick
import Ravovod
QtObject {
    property int submits: 0
    property var answer: undefined
    function open() {
        ChatDialogs.showDeliveryAppeal({ content: "hello", sendErrorCode: 7202 },
            function() { submits += 1; if (submits === 1) throw new Error("稍后再试") },
            function(ok) { answer = ok })
    }
})");
    QVERIFY(host);
    QVERIFY(QMetaObject::invokeMethod(host.get(), "open"));
    QTRY_VERIFY(shown(overlay.get(), "deliveryAppealDialog"));
    QCOMPARE(qmltest::textOf(overlay.get(), "appealTitle"), QStringLiteral("提交风控申诉"));
    click(overlay.get(), "appealSubmitButton");
    QTRY_VERIFY(shown(overlay.get(), "appealErrorBox"));
    // Just the message given to `Error` is shown, without the type name that script puts in front
    // when it prints an error.
    QCOMPARE(qmltest::textOf(overlay.get(), "appealErrorText"), QStringLiteral("稍后再试"));
    click(overlay.get(), "appealSubmitButton");
    // `answer` starts undefined, which reads as false, so this waits until the callback has
    // delivered true.
    QTRY_COMPARE(host->property("answer").toBool(), true);
    QCOMPARE(host->property("submits").toInt(), 2);
  }

  // Each row lists the expected lines in both languages, in display order. Positive follow numbers
  // read as yes, while 0 and -1 read as no.
  void permissionDetailRows_data() {
    QTest::addColumn<qint64>("follow");
    QTest::addColumn<qint64>("follower");
    QTest::addColumn<QList<qint64>>("allowed");
    QTest::addColumn<bool>("banned");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QStringList>("zh");
    QTest::addColumn<QStringList>("en");
    // An empty list of allowed statuses adds no line, which leaves just the two follow lines.
    QTest::newRow("0 and 2, nothing allowed")
        << qint64(0) << qint64(2) << QList<qint64>{} << false << false
        << QStringList{"你已关注对方=否", "对方关注你=是"}
        << QStringList{"You follow the recipient=No", "The recipient follows you=Yes"};
    QTest::newRow("negative reads no, allowed 1 and 2")
        << qint64(-1) << qint64(1) << QList<qint64>{1, 2} << false << false
        << QStringList{"你已关注对方=否", "对方关注你=是", "对方允许的私信关系=1, 2"}
        << QStringList{"You follow the recipient=No", "The recipient follows you=Yes",
                       "Allowed follow statuses=1, 2"};
    // The ban and the block add one line each after the allowed statuses, in that order.
    QTest::newRow("banned and blocked")
        << qint64(1) << qint64(0) << QList<qint64>{3} << true << true
        << QStringList{"你已关注对方=是", "对方关注你=否", "对方允许的私信关系=3", "账号状态=已被 TikTok 封禁",
                       "账号关系=对方已屏蔽你"}
        << QStringList{"You follow the recipient=Yes", "The recipient follows you=No", "Allowed follow statuses=3",
                       "Account status=Banned by TikTok", "Account relation=Blocked by the recipient"};
  }
  void permissionDetailRows() {
    QFETCH(qint64, follow);
    QFETCH(qint64, follower);
    QFETCH(QList<qint64>, allowed);
    QFETCH(bool, banned);
    QFETCH(bool, blocked);
    QFETCH(QStringList, zh);
    QFETCH(QStringList, en);
    DMPermissionResult result;
    result.followStatus = follow;
    result.followerStatus = follower;
    result.canMessageFollowStatusList = allowed;
    result.banned = banned;
    result.blocked = blocked;
    // The same result is read in both languages; the language object is created anew in each pass,
    // so it covers just that pass.
    for (bool english : {false, true}) {
      const UiLanguage language(english);
      QStringList lines;
      // Joining label and value lets a single comparison catch a wrong text, a wrong order, and a
      // missing or extra line.
      for (const auto &row : dm_permission_dialog::detailRows(result)) lines << row.label + "=" + row.value;
      QCOMPARE(lines, english ? en : zh);
    }
  }

  // Only the start of the advice is listed, so its later wording can change without touching these
  // rows.
  void permissionTexts_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("banned");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownReason");
    QTest::addColumn<QString>("adviceStart");
    QTest::newRow("blank reason, Chinese") << "  " << false << false << false << "无法发起私信"
                                           << "对方私信权限不允许当前关注状态" << "建议先关注";
    QTest::newRow("blank reason, English") << "" << false << true << true << "Cannot start a DM"
                                           << "The recipient does not allow a DM from you." << "Follow or";
    // The ban changes the title and the advice, but a reason that was given is still shown,
    // trimmed.
    QTest::newRow("banned, own reason") << " 对方仅允许互关私信 " << true << false << false << "对方账号已被封禁"
                                        << "对方仅允许互关私信" << "对方账号已被 TikTok 封禁";
    // With no reason given, the general sentence is used even for a banned recipient; only the
    // title and the advice mention the ban.
    QTest::newRow("banned, English") << "" << true << true << true << "The recipient account is banned"
                                     << "The recipient does not allow a DM from you." << "The recipient is banned";
  }
  void permissionTexts() {
    QFETCH(QString, reason);
    QFETCH(bool, banned);
    QFETCH(bool, cached);
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, shownReason);
    QFETCH(QString, adviceStart);
    DMPermissionResult result;
    result.reason = reason;
    result.banned = banned;
    result.cached = cached;
    const UiLanguage language(english);
    const DMPermissionDialog dialog(result);
    QCOMPARE(dialog.title(), title);
    QCOMPARE(dialog.reason(), shownReason);
    QVERIFY2(dialog.advice().startsWith(adviceStart), qPrintable(dialog.advice()));
    // The note about a cached result is present exactly when the result is marked as cached.
    QCOMPARE(dialog.cacheNote().isEmpty(), !cached);
    QCOMPARE(dialog.buttonLabel(), english ? QStringLiteral("Got it") : QStringLiteral("知道了"));
  }

  // Both ways of closing run against the same dialog content and must both let the waiting caller
  // continue.
  void permissionDialogShowsTheResultAndCloses_data() {
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("button") << "button";
    QTest::newRow("click beside") << "mask";
  }
  void permissionDialogShowsTheResultAndCloses() {
    QFETCH(QString, closeBy);
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    DMPermissionResult result;
    result.reason = QStringLiteral("<i>仅互关</i>");
    result.followStatus = 1;
    result.canMessageFollowStatusList = {1, 2};
    result.banned = true;
    result.blocked = true;
    bool closed = false;
    // Works on the locals above by reference, so they are declared before it and live until the
    // test ends.
    auto show = [&]() -> QCoro::Task<void> {
      co_await showDMPermissionBlockedDialog(&rt, result);
      closed = true;
    };
    auto task = show();
    // Needs no waiting: calling `show` runs up to the first suspension, and the dialog is already
    // up by then.
    QVERIFY(shown(overlay.get(), "dmPermissionDialog"));
    QCOMPARE(qmltest::textOf(overlay.get(), "dmPermissionTitle"), QStringLiteral("对方账号已被封禁"));
    QCOMPARE(qmltest::find(overlay.get(), "dmPermissionIcon")->property("name").toString(), QStringLiteral("block"));
    QCOMPARE(qmltest::textOf(overlay.get(), "dmPermissionReason"), QStringLiteral("<i>仅互关</i>"));
    QCOMPARE(qmltest::find(overlay.get(), "dmPermissionReason")->property("textFormat").toInt(), int(Qt::PlainText));
    // Row names count from 0. With an allowed list, a ban and a block all present there are five
    // rows: the list is row 2, the ban row 3 and the block row 4.
    QCOMPARE(qmltest::textOf(overlay.get(), "dmPermissionRowLabel4"), QStringLiteral("账号关系"));
    QCOMPARE(qmltest::textOf(overlay.get(), "dmPermissionRowValue2"), QStringLiteral("1, 2"));
    QVERIFY(!shown(overlay.get(), "dmPermissionCacheNote"));
    if (closeBy == "button")
      click(overlay.get(), "dmPermissionButton");
    else
      DialogHelper::of(rt).answer(openDialogId(rt), QStringLiteral("dismiss"));
    // The dialog leaves the list at once, whereas the waiting coroutine may resume only through
    // the event loop, so the next check retries.
    QVERIFY(DialogHelper::of(rt).dialogs().isEmpty());
    QTRY_VERIFY(closed);
  }
};

QTEST_MAIN(ChatDialogsTest)
#include "tst_chat_dialogs.moc"
