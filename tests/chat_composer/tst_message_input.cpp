// The composer in the chat workspace on the stand-in: the keys (Enter, Shift+Enter,
// Ctrl+Enter, an open input-method composition), translate-before-send with a failing
// translator, the manual translation and "Restore original", the send outcomes' cards and
// their times, the layouts by width, the emoji picker, the keyboard help and the media menu.
// Screenshots of the composer and the picker when RAVOVOD_SHOTS_DIR is set.
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cmath>
#include <QInputMethodEvent>
#include <functional>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QSignalSpy>

#include "../chat_workspace/workspace_fixture.h"
#include "colour_contrast.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/settings_provider.h"
#include "core/services/translation_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_qml.h"
#include "core/utils/dialog_helper.h"
#include "devbackend/translation_providers.h"
#include "features/chat/composer/message_composer_state.h"
#include "test_language.h"

using namespace workspacetest;
using devbackend::Reply;
namespace bj = boost::json;

namespace {

const QString kSendPath = QStringLiteral("/tiktok-client/message/send");

// Joins the workspace, the translation providers and the actions of an operator. providers is
// handed the workspace's server, so it is declared after s and destroyed before it. The providers'
// answer function captures this, so the object has to stay where it was built.
struct Composer {
  std::unique_ptr<Workspace> s;
  std::unique_ptr<devbackend::TranslationProviders> providers;
  // Read again at each translation request, so a test may set it at any time before the text it
  // concerns is submitted.
  bool failTranslation = false;

  // Setup failures end the program with qFatal: a QVERIFY here would only return from the
  // constructor, and the test would go on with a half-built object.
  explicit Composer(int width = 1200, int height = 800) {
    Options o;
    o.conversations = 3;
    o.messages = 6;
    o.width = width;
    o.height = height;
    s = std::make_unique<Workspace>(o);
    if (!s->openedAtEnd()) qFatal("conversation did not open");
    providers = std::make_unique<devbackend::TranslationProviders>(s->w.server,
                                                                   devbackend::TranslationProviderCredentials{});
    // An empty optional leaves the request to the providers' own reply, which the tests see as the
    // text with "[en] " in front: "你好" becomes "[en] 你好". A reply given here takes its place.
    providers->answer = [this](const QString &, const devbackend::Request &, const QString &) -> std::optional<Reply> {
      if (failTranslation) return Reply::raw(500, "down");
      return std::nullopt;
    };
    TranslationHosts hosts;
    hosts.google = hosts.baidu = hosts.youdao = hosts.deepl = hosts.deeplFree = s->w.server.origin();
    auto &translation = s->w.runtime->service<TranslationService>();
    if (!translation.setHosts(hosts)) qFatal("translation hosts refused");
    // A fixed answer, so the result does not vary with the proxy setup of the machine that runs
    // the test.
    translation.setProxyRouteProbe([] { return false; });
  }
  QQuickItem *field() { return s->quick(QStringLiteral("chatComposerField")); }
  // Looked up anew on each call. It is null when no chatComposer item is found, so it needs the
  // open conversation that the constructor has checked for.
  MessageComposerState *state() {
    QQuickItem *input = s->quick(QStringLiteral("chatComposer"));
    return input ? input->property("composerState").value<MessageComposerState *>() : nullptr;
  }
  QString text() { return field()->property("text").toString(); }
  // Takes one of two routes for the whole text. A single character outside ASCII sends all of it
  // as one input-method commit; otherwise each character becomes its own key press and release.
  // The events are delivered synchronously, so the field can be read right after the call.
  void type(const QString &text) {
    // The events below go to the window, which hands them to the item with the active focus.
    // Without this line they would miss the field after a click elsewhere.
    field()->forceActiveFocus();
    if (text.contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7f]")))) {
      // Chinese comes through the input method, as a committed text.
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QCoreApplication::sendEvent(s->quickWindow, &commit);
      return;
    }
    for (const QChar ch : text) {
      // The key code is 0 and only the text is filled in: the character is inserted, and no
      // shortcut bound to a key code can be set off by typing.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(s->quickWindow, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(s->quickWindow, &release);
    }
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(s->quickWindow, k, m); }
  // Counts the POSTs the server has recorded so far. The number rises when a request arrives, not
  // when Enter is pressed, so an expected send is waited for with QTRY_COMPARE.
  int sends() { return s->w.server.requestsTo(s->w.api(kSendPath), QStringLiteral("POST")).size(); }
  // The "message" of the send at index i, counted from 0 in the server's list. An index past the
  // end, an absent field or one that is no string gives an empty string; a body that is not a JSON
  // object throws.
  QString sentText(int i) {
    const auto requests = s->w.server.requestsTo(s->w.api(kSendPath), QStringLiteral("POST"));
    if (i >= requests.size()) return {};
    const bj::value body = bj::parse(requests.at(i).body.toStdString());
    const bj::value *t = body.as_object().if_contains("message");
    return t && t->is_string() ? QString::fromUtf8(t->as_string().c_str()) : QString();
  }
  QVariantMap card() { return state()->feedback(); }
  // The shown item of that name (list rows hold hidden ones too).
  QQuickItem *visibleNamed(const QString &name) {
    // Depth first, and the first match wins. A hidden item ends its branch, which loses nothing:
    // isVisible() in Qt Quick is the effective state, so the children of a hidden item are hidden
    // as well.
    std::function<QQuickItem *(QQuickItem *)> walk = [&](QQuickItem *item) -> QQuickItem * {
      if (!item || !item->isVisible()) return nullptr;
      if (item->objectName() == name) return item;
      for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = walk(child)) return found;
      return nullptr;
    };
    return walk(s->quickWindow->contentItem());
  }
  // The rows of the open conversation that hold `text`.
  int copies(const QString &text) {
    // Contents are compared whole, so the caller passes the text as it was sent, already trimmed.
    // The tests use 1 to show that a message was not doubled and 0 to show that its row is gone.
    int n = 0;
    const MessageListModel &model = *s->mp().messageModel();
    for (int i = 0; i < model.count(); ++i) n += model.at(i)->content == text ? 1 : 0;
    return n;
  }
  // Waits until the save has finished before it returns, so a text submitted next is judged by the
  // new rules. The outgoing translation and the block on Chinese text are set separately.
  void setTranslation(bool translateOutgoing, bool blockChinese) {
    TranslationSettings t;
    t.sendEnabled = true;
    t.translateOutgoingMessages = translateOutgoing;
    t.blockChineseBeforeSend = blockChinese;
    auto &settings = s->w.runtime->service<SettingsProvider>();
    // The stored settings load once per window; what the test saves comes after.
    if (!s->w.until([&] { return settings.isLoaded(); }, 20'000)) qFatal("settings did not load");
    if (!settled(run(settings.saveGlobalTranslationSettings(t)))) qFatal("settings not saved");
  }
  // Searches from the workspace's window and also finds objects that are not showing, such as a
  // closed popup, so visibility has to be checked apart. The result is null when there is no
  // object of that name.
  QObject *anywhere(const QString &name) { return qmltest::find(s->window.get(), name); }
  void click(QQuickItem *item) {
    // A real click at the item's centre in scene coordinates: the item must be laid out, and
    // anything lying over that point would get the click instead.
    QTest::mouseClick(s->quickWindow, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(item));
  }
};

// The stand-in's answer to the next send, written as the send tests' tables write it:
// "!text" an error status with that text, "?text" a failed reply whose delivery is
// unknown, anything else the delivery state of a good reply.
void scriptSendReply(Composer &c, int status, const QString &body) {
  // The first character of body picks the reply and is cut off: (400, "!x") answers status 400
  // with the error "x", and (504, "?y") answers 504 with ok false, the error "y" and
  // delivery_state "unknown". A plain "pending" answers 200 whatever status says. The closing 1
  // limits the script to one request; later sends get the server's own answer.
  c.s->w.server.script(QStringLiteral("POST"), c.s->w.api(kSendPath),
                       body.startsWith('!')   ? Reply::error(status, body.mid(1))
                       : body.startsWith('?') ? Reply::json(status, bj::object{{"ok", false},
                                                                               {"error", body.mid(1).toStdString()},
                                                                               {"delivery_state", "unknown"}})
                                              : Reply::json(200, bj::object{{"delivery_state", body.toStdString()}}),
                       1);
}

// The shown items below `root` (its own included) that `match` takes.
QList<QQuickItem *> shownItems(QQuickItem *root, const std::function<bool(QQuickItem *)> &match) {
  // A parent comes before its children, and the search goes on below an item that matched, so
  // nested matches are counted too. A null or hidden root gives an empty list.
  QList<QQuickItem *> out;
  if (!root || !root->isVisible()) return out;
  if (match(root)) out << root;
  for (QQuickItem *child : root->childItems()) out << shownItems(child, match);
  return out;
}

}  // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot named like a
// test plus _data is called first to build the table, and the test then runs once for each row,
// with QFETCH reading the columns by name. Helpers therefore belong in Composer or the namespace
// above, not among the slots.
class MessageInputTest : public QObject {
  Q_OBJECT

 private slots:
  void enterSendsTheTrimmedTextAndKeepsTheFocus() {
    Composer c;
    // The new request is looked up by this count: with n sends before, the new one has index n.
    const int before = c.sends();
    c.type(QStringLiteral("   hello   "));
    c.key(Qt::Key_Return);
    // Read without waiting: the field is emptied while the key event is handled, before any reply
    // can arrive.
    QCOMPARE(c.text(), QString());
    QVERIFY(c.field()->hasActiveFocus());
    QTRY_COMPARE_WITH_TIMEOUT(c.sends(), before + 1, 20'000);
    QCOMPARE(c.sentText(before), QStringLiteral("hello"));
    // The absence of a card means something only once the send has ended, so its end is waited for
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(!c.state()->isSending(), 20'000);
    QVERIFY(c.card().isEmpty());

    // Only spaces: Enter is passed on, Ctrl+Enter is taken and sends nothing.
    c.type(QStringLiteral("   "));
    c.key(Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+Enter goes first because it leaves the three spaces in place for the plain Enter that
    // follows. Key_Enter is the keypad's key and Key_Return the main one, so the test presses
    // both.
    QCOMPARE(c.text(), QStringLiteral("   "));
    c.key(Qt::Key_Enter);
    c.s->flush();
    QCOMPARE(c.sends(), before + 1);
  }

  void shiftEnterBreaksTheLineAtTheCaret() {
    Composer c;
    c.type(QStringLiteral("helloworld"));
    // Puts the caret between "hello" and "world". The break goes in at position 5, which leaves
    // the caret at 6, behind it.
    c.field()->setProperty("cursorPosition", 5);
    c.key(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(c.text(), QStringLiteral("hello\nworld"));
    QCOMPARE(c.field()->property("cursorPosition").toInt(), 6);
    QVERIFY(c.state()->isMultiline());
    // Over a selection the break replaces it.
    QMetaObject::invokeMethod(c.field(), "select", Q_ARG(int, 0), Q_ARG(int, 5));
    c.key(Qt::Key_Return, Qt::ShiftModifier);
    // The text was "hello\nworld" with characters 0 to 5 selected. The new break takes the place
    // of "hello", the old one stays, and the caret ends at 1.
    QCOMPARE(c.text(), QStringLiteral("\n\nworld"));
    QCOMPARE(c.field()->property("cursorPosition").toInt(), 1);
    // The multi-line field grows above its one-line height.
    QQuickItem *box = c.s->quick(QStringLiteral("composerFieldBox"));
    QTRY_VERIFY(box->height() > 50);
    // None of the line breaks was taken for a send.
    QCOMPARE(c.sends(), 0);
  }

  void anOpenCompositionIsNeverSent() {
    Composer c;
    // Committed text stands before the composition, so there would be something to send if Enter
    // were not held back.
    c.type(QStringLiteral("ok "));
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    // The composition shows "ni" underlined over its two characters. The cursor attribute puts the
    // caret at 2, behind them, and its length of 1 keeps the caret visible.
    QInputMethodEvent compose(QStringLiteral("ni"), {{QInputMethodEvent::TextFormat, 0, 2, underline},
                                                   {QInputMethodEvent::Cursor, 2, 1, QVariant()}});
    QCoreApplication::sendEvent(c.s->quickWindow, &compose);
    QCOMPARE(c.field()->property("preeditText").toString(), QStringLiteral("ni"));
    // Enter is left to the input method, which confirms its text with it.
    QVariant handled;
    QMetaObject::invokeMethod(c.s->quick(QStringLiteral("chatComposer")), "handleKey", Q_RETURN_ARG(QVariant, handled),
                              Q_ARG(QVariant, int(Qt::Key_Return)), Q_ARG(QVariant, int(Qt::NoModifier)));
    // handleKey is called directly because its return value is the point: false means the composer
    // did not take the key, so it stays with the input method.
    QCOMPARE(handled.toBool(), false);
    QVERIFY(!c.state()->isSending());
    QCOMPARE(c.field()->property("preeditText").toString(), QStringLiteral("ni"));
    // The input method confirms its text; then Enter sends it all.
    QInputMethodEvent commit;
    // A commit replaces the open composition: "ok " followed by "ni" in progress becomes "ok 你",
    // with nothing left of the two letters.
    commit.setCommitString(QStringLiteral("你"));
    QCoreApplication::sendEvent(c.s->quickWindow, &commit);
    QCOMPARE(c.text(), QStringLiteral("ok 你"));
    c.key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(c.sends(), 1, 20'000);
    QCOMPARE(c.sentText(0), QStringLiteral("ok 你"));
  }

  // All rows run with outgoing translation and the block on Chinese both on. They cover a Chinese
  // text that is held back, an English one that goes out as typed with a warning, and a translated
  // one that shows no card.
  void translateBeforeSendWithAFailingTranslator_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("sentText");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese is blocked") << "你好" << true << false << "" << "error" << "翻译失败，已阻止中文原文直发";
    QTest::newRow("English goes out untranslated") << "hello there" << true << true << "hello there" << "warning"
                                                   << "翻译失败，已发送原文";
    QTest::newRow("translated") << "你好" << false << true << "[en] 你好" << "" << "";
  }
  void translateBeforeSendWithAFailingTranslator() {
    QFETCH(QString, title);
    QFETCH(QString, sentText);
    QFETCH(bool, failing);
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    QFETCH(QString, kind);
    Composer c;
    // Set before Enter, since Enter starts the translation request that reads it.
    c.failTranslation = failing;
    c.setTranslation(true, true);
    c.type(typed);
    c.key(Qt::Key_Return);
    // The end of the translation decides what follows. A blocked text is still in the field at
    // that point and no request comes; in the other rows the send is yet to arrive and is waited
    // for below.
    QTRY_VERIFY_WITH_TIMEOUT(!c.state()->isTranslating(), 20'000);
    if (!sent) {
      QCOMPARE(c.text(), typed);
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(c.sends(), 1, 20'000);
      QCOMPARE(c.sentText(0), sentText);
      QTRY_VERIFY_WITH_TIMEOUT(!c.state()->isSending(), 20'000);
      QCOMPARE(c.text(), QString());
    }
    QCOMPARE(c.card().value("kind").toString(), kind);
    QCOMPARE(c.card().value("title").toString(), title);
    // The translated row has an empty kind and shows no card, so there is no lifetime to measure.
    if (kind.isEmpty()) return;
    QVERIFY(!c.card().value("detail").toString().isEmpty());
    // The card stays for 7 s.
    c.s->clock.advance(MessageComposerState::kTranslationFeedbackMs - 10);
    QCOMPARE(c.card().value("kind").toString(), kind);
    c.s->clock.advance(10);
    QVERIFY(c.card().isEmpty());
    // Counted last, so that a request arriving late would still be noticed.
    if (!sent) QCOMPARE(c.sends(), 0);
  }

  void withoutTheTranslationPermissionTheTypedTextGoesOut() {
    Composer c;
    // The settings ask for translation and for the block on Chinese. The Chinese text below still
    // goes out as typed, which shows that neither rule applies without the permission.
    c.setTranslation(true, true);
    c.s->setPermissions({QStringLiteral("can_use_translation")});
    // The list given above names what is taken away, not what is granted: canUseTranslation()
    // turns false after it.
    QTRY_VERIFY(!c.state()->canUseTranslation());
    c.type(QStringLiteral("你好"));
    c.key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(c.sends(), 1, 20'000);
    QCOMPARE(c.sentText(0), QStringLiteral("你好"));
    QVERIFY(c.card().isEmpty());
    // Ctrl+K says why it cannot translate, for 4 s.
    c.type(QStringLiteral("again"));
    c.key(Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(c.card().value("kind").toString(), QStringLiteral("info"));
    QCOMPARE(c.card().value("title").toString(), QStringLiteral("当前账号未开通翻译权限"));
    // The limit is advanced in a single step, as a card is gone once the clock reaches its limit.
    c.s->clock.advance(MessageComposerState::kShortFeedbackMs);
    QVERIFY(c.card().isEmpty());
  }

  void ctrlFTranslatesTheInputAndRestoreOriginalPutsItBack() {
    Composer c;
    // Holds the interface in English until the end of the test. It comes before the translation,
    // so the card is written in English from the start.
    const UiLanguage english(true);
    c.type(QStringLiteral("你好"));
    c.key(Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(c.text(), QStringLiteral("[en] 你好"), 20'000);
    QCOMPARE(c.card().value("kind").toString(), QStringLiteral("success"));
    QCOMPARE(c.card().value("title").toString(), QStringLiteral("Translation succeeded and is ready to send"));
    // The detail closes with the name of the translation line that answered.
    QVERIFY(c.card().value("detail").toString().endsWith(QStringLiteral(" · Google")));
    QCOMPARE(c.card().value("actionLabel").toString(), QStringLiteral("Restore original"));
    // No time limit.
    c.s->clock.advance(60'000);
    // A minute is far beyond the 4, 7 and 8 seconds that the other cards last, so this card is not
    // on a timer.
    QCOMPARE(c.card().value("actionLabel").toString(), QStringLiteral("Restore original"));
    // The click needs a place on screen, so the button has to be showing first.
    QTRY_VERIFY(c.s->shown(QStringLiteral("composerFeedbackAction")));
    c.click(c.s->quick(QStringLiteral("composerFeedbackAction")));
    // Restoring uses the text kept with the card, so no request is involved and the field can be
    // read at once.
    QCOMPARE(c.text(), QStringLiteral("你好"));
    QCOMPARE(c.card().value("title").toString(), QStringLiteral("Original text restored"));
    c.s->clock.advance(MessageComposerState::kShortFeedbackMs);
    QVERIFY(c.card().isEmpty());

    // Typing first removes the card with its action.
    c.key(Qt::Key_F, Qt::ControlModifier);
    // The field holds "你好" again after the restore, so the second translation ends in the same
    // text as the first.
    QTRY_COMPARE_WITH_TIMEOUT(c.text(), QStringLiteral("[en] 你好"), 20'000);
    QVERIFY(!c.card().isEmpty());
    // One typed character is enough to remove the card, with no step of the clock. The kept
    // original goes with it, so that it cannot overwrite the edited text.
    c.type(QStringLiteral("!"));
    QVERIFY(c.card().isEmpty());
    // Translating by hand and restoring change only the field; nothing was sent.
    QCOMPARE(c.sends(), 0);
  }

  void sendOutcomesShowTheirCards_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");  // delivery_state, "!" + an error message, "?" + an open outcome's error
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("appeal");
    QTest::newRow("pending") << 200 << "pending" << "warning" << "消息已提交，等待 TikTok 确认" << false << false;
    QTest::newRow("unknown") << 200 << "unknown" << "warning" << "发送结果待确认" << false << false;
    // A refused send stays as its failed row (with Resend and Delete): the field stays empty,
    // so a second Enter cannot send the message twice.
    QTest::newRow("content risk") << 400 << "!内容触发社区准则，消息未发送" << "error" << "消息发送失败" << false << true;
    // The status is the same as in the row above and only the error's text differs. That text
    // alone decides whether the card offers the appeal.
    QTest::newRow("plain failure") << 400 << "!对方暂时无法接收消息" << "error" << "消息发送失败" << false << false;
    QTest::newRow("outcome unknown: open row") << 504 << "?网关超时" << "warning" << "发送结果待确认" << false << false;
  }
  void sendOutcomesShowTheirCards() {
    QFETCH(bool, appeal);
    QFETCH(QString, title);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, kind);
    QFETCH(bool, restored);
    Composer c;
    // Scripted before Enter, because the first send to arrive takes the reply.
    scriptSendReply(c, status, body);
    c.type(QStringLiteral("about the parcel"));
    c.key(Qt::Key_Return);
    // Both conditions are needed: the end of the send does not by itself say that its card is up,
    // and the checks below read the card.
    QTRY_VERIFY_WITH_TIMEOUT(!c.state()->isSending() && !c.card().isEmpty(), 20'000);
    QCOMPARE(c.card().value("kind").toString(), kind);
    QCOMPARE(c.card().value("title").toString(), title);
    QCOMPARE(c.text(), restored ? QStringLiteral("about the parcel") : QString());
    QCOMPARE(c.card().value("actionLabel").toString(), appeal ? QStringLiteral("申诉") : QString());
    // mid(1) drops the "!" mark, which leaves the text the server answered with. The warnings, the
    // open 504 among them, are not held to the server's words.
    if (kind == QLatin1String("error")) QVERIFY(c.card().value("detail").toString().contains(body.mid(1)));
    // Eight seconds, then gone.
    c.s->clock.advance(MessageComposerState::kSendFeedbackMs - 10);
    // 10 ms before the limit the card still stands; the next step reaches the limit and removes
    // it.
    QCOMPARE(c.card().value("kind").toString(), kind);
    c.s->clock.advance(10);
    QVERIFY(c.card().isEmpty());
    // One copy of the message: its row; Enter in the empty field sends nothing more.
    c.s->flush();
    // A refused or unconfirmed message keeps its row, so the count is 1 in each of the cases, not
    // only after a good reply.
    QCOMPARE(c.copies(QStringLiteral("about the parcel")), 1);
    c.key(Qt::Key_Return);
    c.s->flush();
    QCOMPARE(c.sends(), 1);
  }

  // What send() answers, as the composer reads it: the outcome, and the failure's text where
  // the send failed.
  void sendAnswersATypedOutcome_data() {
    QTest::addColumn<int>("status");  // 0: the stand-in's own answer
    QTest::addColumn<QString>("body");  // as in sendOutcomesShowTheirCards
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("reason");  // what the reason holds ("" when empty, "*" any text)
    // Status 0 scripts nothing, so the send meets the server's own answer, a plain success.
    QTest::newRow("sent") << 0 << "" << "about the parcel" << int(SendOutcome::Sent) << "";
    QTest::newRow("pending") << 200 << "pending" << "about the parcel" << int(SendOutcome::Pending) << "";
    QTest::newRow("unknown") << 200 << "unknown" << "about the parcel" << int(SendOutcome::Unconfirmed) << "";
    QTest::newRow("refused: the row is kept failed")
        << 400 << "!对方暂时无法接收消息" << "about the parcel" << int(SendOutcome::Failed) << "对方暂时无法接收消息";
    QTest::newRow("outcome unknown: open row")
        << 504 << "?网关超时" << "about the parcel" << int(SendOutcome::Unconfirmed) << "*";
    // An empty text makes no request, so the reason cannot come from the server: it is the
    // composer's general failure text.
    QTest::newRow("nothing to send: no row") << 0 << "" << "" << int(SendOutcome::NotSent) << "消息发送失败";
  }
  void sendAnswersATypedOutcome() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, text);
    QFETCH(int, outcome);
    QFETCH(QString, reason);
    Composer c;
    if (status != 0) scriptSendReply(c, status, body);
    // Calls send() directly, past the field and the keys, because the typed answer is what is
    // checked here.
    const auto answered = run(c.state()->send(text));
    QVERIFY(settled(answered, 20'000));
    // In each of the rows, the refused ones included, send() answers with a value that carries the
    // outcome. The error string serves only as the message if that value is absent.
    QVERIFY2(answered->value, qPrintable(answered->error));
    // Compared as int because the table stores the outcome in an int column.
    QCOMPARE(int(answered->value->outcome), outcome);
    if (reason.isEmpty())
      QCOMPARE(answered->value->reason, QString());
    else if (reason == QLatin1String("*"))
      QVERIFY(!answered->value->reason.isEmpty());
    else
      QVERIFY2(answered->value->reason.contains(reason), qPrintable(answered->value->reason));
    // The empty text must not reach the server, while the other texts are each sent exactly once.
    QCOMPARE(c.sends(), text.isEmpty() ? 0 : 1);
  }

  void aFailedRowIsDeletedLocally() {
    Composer c;
    c.s->w.server.script(QStringLiteral("POST"), c.s->w.api(kSendPath),
                         Reply::error(400, QStringLiteral("对方暂时无法接收消息")), 1);
    c.type(QStringLiteral("not twice"));
    c.key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!c.state()->isSending(), 20'000);
    QCOMPARE(c.text(), QString());
    // The failed bubble offers Delete beside Resend; deleting asks first and asks nothing
    // of the backend (the message never reached it).
    QQuickItem *discard = nullptr;
    // The comma expression runs flush() before each lookup, so every poll sees the current list
    // and assigns discard anew. The width must be above 0 because the click aims at the centre of
    // an item that has been laid out.
    QTRY_VERIFY_WITH_TIMEOUT((c.s->flush(), discard = c.visibleNamed(QStringLiteral("deliveryDiscardButton"))) &&
                                 discard->width() > 0,
                             20'000);
    QVERIFY(c.visibleNamed(QStringLiteral("deliveryResendButton")));
    c.click(discard);
    auto &dialogs = DialogHelper::of(*c.s->w.runtime);
    QTRY_VERIFY_WITH_TIMEOUT(!dialogs.dialogs().isEmpty(), 10'000);
    // The newest dialog is the last in the list. It is answered by its id, without a click on its
    // button.
    const QVariantMap dialog = dialogs.dialogs().last().toMap();
    QCOMPARE(dialog.value("title").toString(), QStringLiteral("删除这条未发出的消息？"));
    dialogs.answer(dialog.value("id").toInt(), QStringLiteral("confirm"));
    // The inner parentheses keep the comma expression one macro argument; without them the macro
    // would split it. The list is flushed on each poll, and the count falls from 1 to 0 when the
    // row is removed.
    QTRY_COMPARE_WITH_TIMEOUT((c.s->flush(), c.copies(QStringLiteral("not twice"))), 0, 10'000);
    QCOMPARE(c.s->w.server.requestsTo(c.s->w.api(QStringLiteral("/cs-workstation/chat/message/delete")),
                                      QStringLiteral("POST")).size(),
             0);
    // Still the one refused send: neither opening the dialog nor confirming it sent the message
    // again.
    QCOMPARE(c.sends(), 1);
  }

  // The default translation line unreachable: one calm notice above the list, no error card
  // on any bubble.
  void anUnreachableTranslatorIsSaidOnceAboveTheList() {
    Composer c;
    // Replaces the function set by the constructor, so failTranslation has no effect from here on.
    c.providers->answer = [](const QString &, const devbackend::Request &, const QString &) -> std::optional<Reply> {
      return Reply::raw(503, "unreachable");
    };
    auto &service = c.s->w.runtime->service<TranslationService>();
    QVERIFY(!c.s->shown(QStringLiteral("translatorUnreachableNotice")));
    // A bubble's translation finds the line unreachable.
    (void)settled(run(service.translate({}, QStringLiteral("auto"), QStringLiteral("en"), QStringLiteral("hello"),
                                        QStringLiteral("google"))));
    // The result of the translation above is dropped on purpose, since that request is expected to
    // fail. What matters is the mark it leaves in the service, which the notice follows.
    QVERIFY(service.lineUnreachable());
    QTRY_VERIFY_WITH_TIMEOUT(c.s->shown(QStringLiteral("translatorUnreachableNotice")), 20'000);
    QVERIFY(!qmltest::textOf(c.s->window.get(), QStringLiteral("translatorUnreachableText")).isEmpty());
    // The next translation that comes back takes the notice away.
    c.providers->answer = [](const QString &, const devbackend::Request &, const QString &) -> std::optional<Reply> {
      return std::nullopt;
    };
    // This time the result must be good. The call goes straight to the service, so the notice
    // follows the service's state and not anything done in the composer.
    QVERIFY(settled(run(service.translate({}, QStringLiteral("auto"), QStringLiteral("en"), QStringLiteral("bye"),
                                          QStringLiteral("google")))));
    QTRY_VERIFY_WITH_TIMEOUT(!c.s->shown(QStringLiteral("translatorUnreachableNotice")), 20'000);
  }

  void aFailedSendDoesNotOverwriteANewText() {
    Composer c;
    // The reply is held for 800 ms, which leaves time to type "second" before the failure arrives.
    c.s->w.server.script(QStringLiteral("POST"), c.s->w.api(kSendPath),
                         Reply::error(400, QStringLiteral("发送失败")).withDelay(800), 1);
    c.type(QStringLiteral("first"));
    c.key(Qt::Key_Return);
    QCOMPARE(c.text(), QString());
    c.type(QStringLiteral("second"));
    QTRY_VERIFY_WITH_TIMEOUT(!c.state()->isSending(), 20'000);
    // The failure came while the field already held a new text, which has to stay as it is. Only
    // the card tells of the failed send.
    QCOMPARE(c.text(), QStringLiteral("second"));
    QCOMPARE(c.card().value("kind").toString(), QStringLiteral("error"));
  }

  // Texts submitted while a send is under way leave the field at once and go out one by one,
  // each as its own message, in the order submitted; the card says how many wait. One that
  // cannot go out (a Chinese text under the block-Chinese rule with the translator down)
  // comes back to the field with those behind it, one per line, ahead of what is being typed.
  void textsSubmittedWhileASendIsOpenGoOutOneByOne_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("left");  // the field at the end
    QTest::newRow("all go out") << QStringList{"probe-1", "probe-2", "probe-3", "probe-4"}
                                << QStringList{"probe-1", "probe-2", "probe-3", "probe-4"} << "typing";
    // "probe-4" could go out by itself, but it waits behind the blocked text and returns with it,
    // so the order is kept. The two returned texts and the one being typed are joined by line
    // breaks.
    QTest::newRow("one cannot go out") << QStringList{"probe-1", "probe-2", "第三条", "probe-4"}
                                       << QStringList{"probe-1", "probe-2"} << "第三条\nprobe-4\ntyping";
  }
  void textsSubmittedWhileASendIsOpenGoOutOneByOne() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, sent);
    QFETCH(QString, left);
    Composer c;
    // The sign "第" occurs only in the second row, so this turns the failing translator on for that
    // row alone.
    const bool blocking = texts.join(QString()).contains(QStringLiteral("第"));
    if (blocking) {
      c.setTranslation(true, true);
      // The English texts of this row also pass through the failing translator. They go out as
      // typed, which is why the expected list holds them without "[en] ".
      c.failTranslation = true;
    }
    // The first send is held a moment by the backend: the others are submitted meanwhile.
    c.s->w.server.script(QStringLiteral("POST"), c.s->w.api(kSendPath),
                         Reply::json(200, bj::object{{"delivery_state", "sent"}}).withDelay(800), 1);
    c.type(texts.first());
    c.key(Qt::Key_Return);
    // Only texts submitted during an open send are queued, so the send must be under way before
    // the next one is typed.
    QTRY_VERIFY_WITH_TIMEOUT(c.state()->isSending(), 20'000);
    for (int i = 1; i < texts.size(); ++i) {
      c.type(texts.at(i));
      c.key(Qt::Key_Return);
      QCOMPARE(c.text(), QString());
      // The first text is being sent and is not counted: after text i, counted from 0, i texts are
      // waiting.
      QCOMPARE(c.state()->queuedCount(), i);
    }
    QCOMPARE(c.card().value("kind").toString(), QStringLiteral("info"));
    QCOMPARE(c.card().value("title").toString(), QStringLiteral("%1 条消息等待发送").arg(texts.size() - 1));
    // Typed but not submitted, to check that texts coming back are put ahead of it and do not
    // replace it.
    c.type(QStringLiteral("typing"));
    // An empty queue alone is not the end, since the last text may still be in translation or on
    // its way. All three conditions together mean that the composer is idle.
    QTRY_VERIFY_WITH_TIMEOUT(c.state()->queuedCount() == 0 && !c.state()->isSending() && !c.state()->isTranslating(),
                             30'000);
    c.s->flush();
    QCOMPARE(c.sends(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
      QCOMPARE(c.sentText(i), sent.at(i));
      // Each message that went out has one row, so queueing a text leaves no second copy in the
      // list.
      QCOMPARE(c.copies(sent.at(i)), 1);
    }
    QCOMPARE(c.text(), left);
  }

  void paneFeedbackLoadingStaysOthersLastFourSeconds() {
    Composer c;
    MessageComposerState *st = c.state();
    st->showFeedback(QStringLiteral("   "));
    // A title of spaces only counts as no title, so no card appears.
    QVERIFY(st->feedback().isEmpty());
    // Both flags are set and the kind is "loading", so the loading flag decides over the one
    // before it. The title loses its outer spaces, and a detail of spaces becomes empty.
    st->showFeedback(QStringLiteral(" 上传中 "), QStringLiteral("  "), true, true);
    QCOMPARE(st->feedback().value("kind").toString(), QStringLiteral("loading"));
    QCOMPARE(st->feedback().value("title").toString(), QStringLiteral("上传中"));
    QCOMPARE(st->feedback().value("detail").toString(), QString());
    c.s->clock.advance(60'000);
    QCOMPARE(st->feedback().value("kind").toString(), QStringLiteral("loading"));
    // A loading card has no time limit, so it has to be replaced by the next card. This one is a
    // success and lasts the short time.
    st->showFeedback(QStringLiteral("已发送"), {}, false);
    QCOMPARE(st->feedback().value("kind").toString(), QStringLiteral("success"));
    c.s->clock.advance(MessageComposerState::kShortFeedbackMs);
    QVERIFY(st->feedback().isEmpty());
  }

  // The widths stand on the two sides of each border: 459 and 460 part stacked from compact, 739
  // and 740 part compact from regular.
  void layoutsByWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("layout");
    QTest::newRow("459") << 459 << "stacked";
    QTest::newRow("460") << 460 << "compact";
    QTest::newRow("739") << 739 << "compact";
    QTest::newRow("740") << 740 << "regular";
  }
  void layoutsByWidth() {
    QFETCH(QString, layout);
    QFETCH(int, width);
    Composer c;
    // A second MessageInput in a plain item, so its width can be set freely: in the workspace the
    // pane around it decides. The Composer above is still needed for its runtime.
    auto input = qmltest::createFromText(
        *c.s->w.runtime,
        "import QtQuick\nimport Ravovod\nItem { width: 1000; height: 300\n"
        "  property alias input: mi\n"
        "  MessageInput { id: mi; anchors.bottom: parent.bottom; hasImageAction: true } }");
    QVERIFY(input);
    QQuickItem *mi = input->property("input").value<QQuickItem *>();
    mi->setWidth(width);
    QCOMPARE(mi->property("spec").toMap().value("name").toString(), layout);
    auto *actions = qmltest::find<QQuickItem>(mi, QStringLiteral("composerActions"));
    auto *box = qmltest::find<QQuickItem>(mi, QStringLiteral("composerFieldBox"));
    // The same border as in the table, so only the 459 row expects the stacked form.
    const bool stacked = width < 460;
    // Stacked: the actions above the field, which takes the width; else one line.
    QCOMPARE(box->y() >= actions->y() + actions->height(), stacked);
    // Only the stacked field starts at the left edge; in the other two layouts it does not begin
    // at 0.
    QCOMPARE(qFuzzyIsNull(box->x()), stacked);
    QTRY_COMPARE(box->height(), mi->property("spec").toMap().value("fieldMinHeight").toDouble());
    // Disabled: its reason as the hint, else the fixed text.
    auto *field = qmltest::find<QQuickItem>(mi, QStringLiteral("chatComposerField"));
    QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("发送消息..."));
    mi->setProperty("composerEnabled", false);
    // Disabled with no reason given, the field falls back to a fixed text. The reason set next is
    // shown without its outer spaces.
    QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("当前不可发送消息"));
    mi->setProperty("disabledReason", QStringLiteral("  对方已注销  "));
    QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("对方已注销"));
    QVERIFY(!field->isEnabled());
  }

  void theEmojiPickerInsertsAndKeepsTheRecentOnes() {
    Composer c;
    c.type(QStringLiteral("ab"));
    // The caret between "a" and "b" is the place where the emoji must go in later, after the
    // clicks in the picker.
    c.field()->setProperty("cursorPosition", 1);
    c.click(c.s->quick(QStringLiteral("composerEmojiButton")));
    auto *popup = c.anywhere(QStringLiteral("composerEmojiPopup"));
    // A popup's "opened" turns true only when its entry transition is over, so the size read below
    // is the final one.
    QTRY_VERIFY(popup->property("opened").toBool());
    // 1200 × 800 window: 336 wide, 240 high (0.3 × 800), above the button.
    QCOMPARE(popup->property("width").toDouble(), 336.0);
    QCOMPARE(popup->property("height").toDouble(), 240.0);
    QCOMPARE(c.s->text(QStringLiteral("emojiPickerCount")), QStringLiteral("36"));
    QCOMPARE(c.s->text(QStringLiteral("emojiPickerTitle")), QStringLiteral("表情 · 常用"));
    // No emoji has been used yet, so the rail has no entry for recent ones.
    QVERIFY(!c.anywhere(QStringLiteral("emojiPickerRail_recent")));
    // "common" stands last because the picker opens on it with 36. Clicked first, it would pass
    // without changing anything.
    const QList<std::pair<QString, QString>> sections{
        {"mood", "33"}, {"gesture", "28"}, {"service", "32"}, {"common", "36"}};
    for (const auto &[id, count] : sections) {
      c.click(qobject_cast<QQuickItem *>(c.anywhere(QStringLiteral("emojiPickerRail_") + id)));
      QTRY_COMPARE(c.s->text(QStringLiteral("emojiPickerCount")), count);
    }
    c.click(qobject_cast<QQuickItem *>(c.anywhere(QStringLiteral("emojiPickerRail_gesture"))));
    QTRY_COMPARE(c.s->text(QStringLiteral("emojiPickerTitle")), QStringLiteral("表情 · 互动"));
    // Every cell draws its emoji from the colour emoji font (none from the text font's
    // monochrome glyphs, such as ✌ or ☝ without a presentation selector).
    QList<QQuickItem *> glyphs;
    // Unlike shownItems(), this takes hidden items too, so all the cells that exist are checked.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
      if (item->objectName() == QLatin1String("emojiPickerGlyph")) glyphs << item;
      for (QQuickItem *child : item->childItems()) collect(child);
    };
    collect(popup->property("contentItem").value<QQuickItem *>());
    // Keeps the loop below from passing on an empty or nearly empty list; the section shown here
    // holds 28.
    QVERIFY(glyphs.size() >= 20);
    for (QQuickItem *glyph : glyphs)
      QCOMPARE(QFontInfo(glyph->property("font").value<QFont>()).family(), QStringLiteral("Noto Color Emoji"));

    // Inserting at the caret; the picker stays open and "recent" comes first.
    MessageComposerState *st = c.state();
    QMetaObject::invokeMethod(c.s->quick(QStringLiteral("chatComposer")), "insertEmoji",
                              Q_ARG(QVariant, QStringLiteral("👋")));
    QCOMPARE(c.text(), QStringLiteral("a👋b"));
    // The emoji lies outside the basic plane and takes two UTF-16 units, so the caret moves from 1
    // to 3 for one visible sign.
    QCOMPARE(c.field()->property("cursorPosition").toInt(), 3);
    QCOMPARE(st->recentEmojis(), QStringList{QStringLiteral("👋")});
    QVERIFY(popup->property("opened").toBool());
    // The entry for recent emojis is added once the first one has been used, while the picker
    // stays open.
    QTRY_VERIFY(c.anywhere(QStringLiteral("emojiPickerRail_recent")));
    c.click(qobject_cast<QQuickItem *>(c.anywhere(QStringLiteral("emojiPickerRail_recent"))));
    QTRY_COMPARE(c.s->text(QStringLiteral("emojiPickerCount")), QStringLiteral("1"));

    // Turning the composer off closes the picker.
    c.s->quick(QStringLiteral("chatComposer"))->setProperty("composerEnabled", false);
    // "visible" turns false only when the exit transition is over, so this waits for the complete
    // closing.
    QTRY_VERIFY(!popup->property("visible").toBool());
  }

  // The emoji picker and the shortcut help close with Esc while the keyboard stays in the
  // field (where it is while they are open); the draft is kept.
  void escClosesTheComposersPopups() {
    Composer c;
    c.type(QStringLiteral("draft"));
    for (const char *button : {"composerEmojiButton", "composerShortcutButton"}) {
      c.click(c.s->quick(QString::fromLatin1(button)));
      // The name of the popup follows from the button that was clicked. The first popup is fully
      // closed before the second button gets its click.
      auto *popup = c.anywhere(QString::fromLatin1(button) == QLatin1String("composerEmojiButton")
                                   ? QStringLiteral("composerEmojiPopup")
                                   : QStringLiteral("composerShortcutPopup"));
      QTRY_VERIFY(popup->property("opened").toBool());
      // The focus is put into the field on purpose, so Esc reaches the popup while the keyboard
      // belongs to the text.
      c.field()->forceActiveFocus();
      QTest::keyClick(c.s->quickWindow, Qt::Key_Escape);
      QTRY_VERIFY2(!popup->property("visible").toBool(), button);
      QCOMPARE(c.text(), QStringLiteral("draft"));
    }
  }

  void keyboardHelpAndMediaMenu() {
    Composer c;
    // The reply preview names whom the operator answers and what.
    MessageListModel *rows = c.s->mp().messageModel();
    // The newest message is the last row. The index is valid only with at least one row, which the
    // fixture's six messages provide.
    const Message last = rows->at(rows->count() - 1);
    c.s->ws->replyTo(last->id);
    QTRY_VERIFY(c.s->shown(QStringLiteral("chatComposerReply")));
    QCOMPARE(c.s->text(QStringLiteral("chatComposerReplyTitle")),
             last->isMe ? QStringLiteral("回复 我") : QStringLiteral("回复 ") + last->senderName.trimmed());
    QCOMPARE(c.s->text(QStringLiteral("chatComposerReplyText")), last->content.trimmed());
    QQuickItem *replyBox = c.s->quick(QStringLiteral("chatComposerReply"));
    // The area around the preview is 6 higher than the preview itself. The full height is waited
    // for before the cancel button is clicked, because the button's place shifts while the area
    // grows.
    QTRY_COMPARE(replyBox->parentItem()->height(), replyBox->height() + 6);  // grown in full
    c.click(c.s->quick(QStringLiteral("chatComposerReplyCancel")));
    QTRY_VERIFY(!c.s->shown(QStringLiteral("chatComposerReply")));
    c.click(c.s->quick(QStringLiteral("composerShortcutButton")));
    auto *panel = c.anywhere(QStringLiteral("composerShortcutPopup"));
    QTRY_VERIFY(panel->property("opened").toBool());
    // 0.34 × 1200 gives 408, so at this window size the upper limit of 364 decides.
    QCOMPARE(panel->property("width").toDouble(), 364.0);  // 0.34 × 1200, at most 364
    QCOMPARE(c.s->text(QStringLiteral("composerShortcutTitle")), QStringLiteral("快捷键"));
    // While the panel is open the button's tip says that it closes the panel, and the click below
    // does so.
    QCOMPARE(c.s->quick(QStringLiteral("composerShortcutButton"))->property("tooltip").toString(),
             QStringLiteral("收起快捷键说明"));
    c.click(c.s->quick(QStringLiteral("composerShortcutButton")));
    QTRY_VERIFY(!panel->property("visible").toBool());

    // Both picture and shared video: one button, a two-entry menu; dismissing it calls nothing.
    QQuickItem *media = c.s->quick(QStringLiteral("composerMediaButton"));
    QCOMPARE(media->property("tooltip").toString(), QStringLiteral("图片 / 分享视频"));
    c.click(media);
    auto *menu = c.anywhere(QStringLiteral("composerMediaMenu"));
    QTRY_VERIFY(menu->property("opened").toBool());
    QCOMPARE(menu->property("count").toInt(), 2);
    c.key(Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("visible").toBool());
    // Esc leaves the menu without a choice, so the dialog for sharing a video exists but has not
    // been shown.
    QVERIFY(!c.anywhere(QStringLiteral("chatShareVideoDialog"))->property("visible").toBool());
    // The workspace sends recorded voice: the voice action opens the voice panel.
    QCOMPARE(c.s->quick(QStringLiteral("composerVoiceButton"))->property("tooltip").toString(),
             QStringLiteral("语音消息"));
    // With no text the lightning button opens the extended-sending sheet.
    c.click(c.s->quick(QStringLiteral("chatComposerPlaceholderButton")));
    QObject *sheet = c.anywhere(QStringLiteral("composerExtendedSheet"));
    // The field has been left empty throughout this test, which is what makes the lightning button
    // open the sheet.
    QTRY_VERIFY(sheet->property("opened").toBool());
    QCOMPARE(c.s->text(QStringLiteral("composerExtendedSheetTitle")), QStringLiteral("扩展发送暂未开放"));
    // Whole inside the window, its button too, and Esc closes it.
    QQuickWindow *window = c.s->quickWindow;
    QCOMPARE_GE(sheet->property("y").toReal(), 0.0);
    QCOMPARE_LE(sheet->property("y").toReal() + sheet->property("height").toReal(), qreal(window->height()));
    auto *close = qobject_cast<QQuickItem *>(c.anywhere(QStringLiteral("composerExtendedSheetClose")));
    QVERIFY(close);
    // Maps the button's lower edge into the scene: a sheet that fits could still have its button
    // hanging below the window.
    QCOMPARE_LE(close->mapToScene(QPointF(0, close->height())).y(), qreal(window->height()));
    c.key(Qt::Key_Escape);
    QTRY_VERIFY(!sheet->property("visible").toBool());
  }

  // Pictures of the composer in its three layouts (with a card and a reply) and of the emoji
  // picker, light and dark, Chinese and English, into $RAVOVOD_SHOTS_DIR.
  // A language switch while the composer shows says its texts again: the field's hint, the
  // send button's tip, and the card on screen with its action; and back.
  void shownTextsFollowALanguageSwitch() {
    Composer c;
    c.type(QStringLiteral("你好"));
    c.key(Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(c.text(), QStringLiteral("[en] 你好"), 20'000);
    // Reads the text as the window shows it. The loop compares it with the label in the composer
    // state too, so a change in only one of the two is noticed.
    auto shownText = [&](const char *name) { return qmltest::textOf(c.s->window.get(), QString::fromLatin1(name)); };
    struct Expected {
      bool english;
      QString placeholder, title, action;
    };
    // Starts in Chinese, goes to English and comes back, with the same card on screen throughout.
    const QList<Expected> rounds = {
        {false, "发送消息...", "翻译成功，可直接发送", "恢复原文"},
        {true, "Send a message...", "Translation succeeded and is ready to send", "Restore original"},
        {false, "发送消息...", "翻译成功，可直接发送", "恢复原文"},
    };
    for (const Expected &e : rounds) {
      // Made anew in each round and ended with it, so each round sets its own language.
      const UiLanguage language(e.english);
      QCOMPARE(c.field()->property("placeholderText").toString(), e.placeholder);
      // The title is waited for, as the window may follow the switch a little later. Once it has
      // changed, the action is compared without a wait.
      QTRY_COMPARE(shownText("composerFeedbackTitle"), e.title);
      QCOMPARE(shownText("composerFeedbackAction"), e.action);
      QCOMPARE(c.card().value("actionLabel").toString(), e.action);
      // The switch changes the texts of the interface and leaves the operator's draft alone.
      QCOMPARE(c.text(), QStringLiteral("[en] 你好"));
    }
  }

  // The lightning button's sheet lies whole inside the window at the operators' screen
  // sizes and at the window's least size: its frame, its last line and its button; Esc
  // closes it.
  void theExtendedSheetLiesInsideTheWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("least window, 872x600") << QSize(872, 600);
  }
  void theExtendedSheetLiesInsideTheWindow() {
    QFETCH(QSize, size);
    Composer c(size.width(), size.height());
    QQuickWindow *window = c.s->quickWindow;
    // The system may apply the requested size late, and the sheet is placed by the window's size,
    // so the size must be settled before the sheet opens.
    QTRY_COMPARE(window->size(), size);
    c.click(c.s->quick(QStringLiteral("chatComposerPlaceholderButton")));
    auto *sheet = c.anywhere(QStringLiteral("composerExtendedSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("opened").toBool());
    // A popup is not an item itself and has no place in the scene; its background is an item and
    // can be mapped.
    auto *frame = sheet->property("background").value<QQuickItem *>();
    QVERIFY(frame);
    const QRectF inWindow(QPointF(0, 0), QSizeF(window->size()));
    const QRectF shown = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    QVERIFY2(inWindow.contains(shown), qPrintable(QStringLiteral("sheet %1,%2 %3x%4 in %5x%6")
                                                      .arg(shown.x())
                                                      .arg(shown.y())
                                                      .arg(shown.width())
                                                      .arg(shown.height())
                                                      .arg(size.width())
                                                      .arg(size.height())));
    for (const char *name : {"composerExtendedSheetTitle", "composerExtendedSheetClose"}) {
      auto *part = qobject_cast<QQuickItem *>(c.anywhere(QString::fromLatin1(name)));
      QVERIFY(part && part->isVisible());
      const QRectF at = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
      // The parts are compared with the frame, which already lies inside the window, so they lie
      // inside the window as well.
      QVERIFY2(shown.contains(at), name);
    }
    c.key(Qt::Key_Escape);
    QTRY_VERIFY(!sheet->property("visible").toBool());
  }

  // The picture picker (Qt's own file dialog where the desktop offers none) opens in the
  // user's pictures folder, says its buttons in the window's language, and shows its
  // selected row readable, in both themes: the row's text against its ground, and the
  // dialog's ground the theme's own.
  void thePicturePickerIsReadableInBothThemesAndLanguages() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString pictures = home.path() + QStringLiteral("/Pictures");
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
    for (const char *name : {"beach.png", "receipt.jpg"}) {
      QFile f(pictures + "/" + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // One byte is enough: the checks below use the names and the number of files, not the
      // pictures.
      f.write("x");
    }
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty value both for an unset variable and for an empty one. The flag tells
    // them apart, so an unset variable is left unset afterwards.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // HOME must be changed before the Composer is built, because the picker's folder is read from
    // the finished window without being set again.
    qputenv("HOME", home.path().toLocal8Bit());
    // The user's own configuration folder may name a different pictures folder. With the variable
    // unset, the lookup falls back to the temporary home.
    qunsetenv("XDG_CONFIG_HOME");
    // Restores the environment when a QVERIFY returns early, too. Declared before the Composer, it
    // runs after the Composer has been destroyed.
    const auto restore = qScopeGuard([&] {
      qputenv("HOME", oldHome);
      if (hadConfig) qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    Composer c;
    auto *theme = c.s->w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    QObject *picker = c.anywhere(QStringLiteral("chatImagePicker"));
    QVERIFY(picker);
    QCOMPARE(picker->property("currentFolder").toUrl(), QUrl::fromLocalFile(QDir::cleanPath(pictures)));
    const QString shots = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    struct Round {
      bool english, dark;
      QString open, cancel;
    };
    // Both languages in light come first, then both in dark. The third round therefore switches a
    // picker that was last shown in light.
    const QList<Round> rounds = {
        {false, false, "打开", "取消"},
        {true, false, "Open", "Cancel"},
        {false, true, "打开", "取消"},
        {true, true, "Open", "Cancel"},
    };
    for (const Round &r : rounds) {
      const UiLanguage language(r.english);
      theme->setMode(r.dark ? QStringLiteral("dark") : QStringLiteral("light"));
      const AppColorScheme scheme = r.dark ? AppTheme::darkColorScheme() : AppTheme::lightColorScheme();
      QVERIFY(QMetaObject::invokeMethod(picker, "open"));
      QTRY_VERIFY(picker->property("visible").toBool());
      QQuickItem *list = nullptr;
      // The assignment sits inside the condition so that each poll looks the list up again: the
      // dialog's items may appear only after it becomes visible.
      QTRY_VERIFY((list = c.visibleNamed(QStringLiteral("fileDialogListView"))) != nullptr);
      QTRY_COMPARE(list->property("count").toInt(), 2);
      // Selects the second of the two files, "receipt.jpg", whose name is looked for in that row
      // below.
      list->setProperty("currentIndex", 1);
      QQuickItem *row = nullptr;
      QTRY_VERIFY((row = c.visibleNamed(QStringLiteral("fileDialogDelegate1"))) != nullptr);
      QTRY_VERIFY(row->property("highlighted").toBool());
      // Gives pending events a turn before the colours are read.
      QCoreApplication::processEvents();
      // The row's name and its ground.
      const QList<QQuickItem *> names = shownItems(row, [](QQuickItem *i) {
        return i->property("text").toString() == QLatin1String("receipt.jpg");
      });
      // Exactly one item may carry the name, so the colour read below surely belongs to the shown
      // text.
      QCOMPARE(names.size(), 1);
      auto *ground = row->property("background").value<QQuickItem *>();
      QVERIFY(ground && ground->isVisible());
      const QColor text = names.first()->property("color").value<QColor>();
      const QColor back = ground->property("color").value<QColor>();
      // lightness() runs from 0 to 255, so 128 splits it in the middle: dark rounds must fall
      // below and light ones must not.
      QCOMPARE(back.lightness() < 128, r.dark);  // the theme's ground, not the last one's
      QVERIFY2(colourContrast(text, back) >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                           .arg(text.name(), back.name())
                                                           .arg(colourContrast(text, back))));
      // The dialog's own ground is the theme's surface.
      QObject *dialog = nullptr;
      // The dialog's type is private to Qt, so it is recognised by its class name among the direct
      // children of the window.
      for (QObject *child : c.s->quickWindow->findChildren<QObject *>(Qt::FindDirectChildrenOnly))
        if (child->inherits("QQuickFileDialogImpl")) dialog = child;
      QVERIFY(dialog);
      auto *dialogGround = dialog->property("background").value<QQuickItem *>();
      QVERIFY(dialogGround);
      QCOMPARE(dialogGround->property("color").value<QColor>(), scheme.surface);
      // The folder path above the rows is readable on its ground too.
      const QList<QQuickItem *> crumbs = shownItems(c.s->quickWindow->contentItem(), [](QQuickItem *i) {
        return i->property("text").toString() == QLatin1String("Pictures") && i->inherits("QQuickAbstractButton");
      });
      QCOMPARE(crumbs.size(), 1);
      // Climbs from the folder's button to the bar that holds it. The loop ends with null at the
      // top of the tree if there is no such bar.
      QQuickItem *bar = crumbs.first()->parentItem();
      while (bar && !bar->inherits("QQuickFolderBreadcrumbBar")) bar = bar->parentItem();
      QVERIFY(bar);
      auto *barGround = bar->property("background").value<QQuickItem *>();
      QVERIFY(barGround);
      // The palette is an object with a property for each colour role, hence the two steps to
      // reach the text colour.
      const QColor crumbText = crumbs.first()->property("palette").value<QObject *>()->property("windowText").value<QColor>();
      QVERIFY2(colourContrast(crumbText, barGround->property("color").value<QColor>()) >= 4.5,
               qPrintable(crumbText.name() + " on " + barGround->property("color").value<QColor>().name()));
      // The footer's label beside the filter box.
      auto *footer = dialog->property("footer").value<QQuickItem *>();
      QVERIFY(footer);
      const QList<QQuickItem *> filterLabels =
          shownItems(footer, [](QQuickItem *i) { return i->inherits("QQuickLabel"); });
      // Without a label the loop below would check nothing and still pass.
      QVERIFY(!filterLabels.isEmpty());
      for (QQuickItem *label : filterLabels)
        QVERIFY2(colourContrast(label->property("color").value<QColor>(), footer->property("color").value<QColor>()) >= 4.5,
                 qPrintable(label->property("text").toString()));
      // Its buttons in the window's language.
      QStringList buttons;
      for (QQuickItem *b : shownItems(c.s->quickWindow->contentItem(),
                                      [](QQuickItem *i) { return i->inherits("QQuickAbstractButton"); }))
        buttons << b->property("text").toString();
      // The list holds the shown buttons of the whole window, the workspace's own included, so the
      // test asks only that the two labels are among them.
      QVERIFY2(buttons.contains(r.open) && buttons.contains(r.cancel), qPrintable(buttons.join(", ")));
      if (!shots.isEmpty()) {
        c.s->quickWindow->requestUpdate();
        QTest::qWait(50);
        const QString file = QStringLiteral("%1/picker-selected-%2-%3.png")
                                 .arg(shots, r.english ? "en" : "zh", r.dark ? "dark" : "light");
        QVERIFY(c.s->quickWindow->grabWindow().save(file));
      }
      // Closed fully before the next round, so the next opening starts from a closed picker in the
      // new language and theme.
      QVERIFY(QMetaObject::invokeMethod(picker, "close"));
      QTRY_VERIFY(!picker->property("visible").toBool());
    }
    theme->setMode(QStringLiteral("light"));
  }

  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    // The pictures are made on request only: without a target folder the test is skipped before
    // anything is built.
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    Composer c;
    auto *theme = c.s->w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    // One window holds the three layouts at once, with widths of 420, 600 and 900 chosen by the
    // borders at 460 and 740.
    auto window = qmltest::createFromText(
        *c.s->w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; width: 900; height: 620; color: AppTheme.colors.background\n"
        "  property alias stacked: a; property alias compact: b; property alias regular: d\n"
        "  Column { anchors.bottom: parent.bottom; spacing: 90\n"
        "    MessageInput { id: a; width: 420; hasImageAction: true; hasShareVideoAction: true; hasAudioFileAction: true }\n"
        "    MessageInput { id: b; width: 600; hasImageAction: true; replyVisible: true }\n"
        "    MessageInput { id: d; width: 900; hasImageAction: true; hasShareVideoAction: true; hasAudioFileAction: true } } }");
    QVERIFY(window);
    auto *qw = qobject_cast<QQuickWindow *>(window.get());
    auto input = [&](const char *name) { return window->property(name).value<QQuickItem *>(); };
    auto stateOf = [&](const char *name) { return input(name)->property("composerState").value<MessageComposerState *>(); };
    // Builds names such as "composer-layouts-en-dark.png"; the Chinese pictures carry no language
    // part. QVERIFY returns from this lambda only, so a failed save is recorded and the remaining
    // pictures are still taken.
    auto shot = [&](QQuickWindow *w, const QString &name, const QString &mode, bool english) {
      // Leaves time for running transitions to end, so the picture shows a settled state.
      QTest::qWait(400);
      const QString file = QStringLiteral("%1/%2%3-%4.png").arg(dir, name, english ? "-en" : "", mode);
      QVERIFY(w->grabWindow().save(file));
    };
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      theme->setMode(mode);
      for (bool english : {false, true}) {
        const UiLanguage language(english);
        qmltest::find<QQuickItem>(input("stacked"), QStringLiteral("chatComposerField"))
            ->setProperty("text", english ? "Your parcel left the warehouse today" : "您的包裹今天已从仓库发出");
        // Set anew in each round, which also removes the emoji that the previous round inserted
        // into this field.
        qmltest::find<QQuickItem>(input("regular"), QStringLiteral("chatComposerField"))
            ->setProperty("text", english ? "Line one\nLine two" : "第一行\n第二行");
        stateOf("compact")->showFeedback(english ? "Image sent" : "图片已发送", english ? "photo.png" : "图片.png", false);
        stateOf("regular")->showFeedback(english ? "Message send failed" : "消息发送失败",
                                         english ? "[10021] Content violates community guidelines" : "[10021] 内容触发社区准则");
        shot(qw, QStringLiteral("composer-layouts"), mode, english);

        // Using an emoji gives the picker its entry for recent ones before the picture is taken.
        QMetaObject::invokeMethod(input("regular"), "insertEmoji", Q_ARG(QVariant, QStringLiteral("🎉")));
        auto *popup = qmltest::find(input("regular"), QStringLiteral("composerEmojiPopup"));
        QMetaObject::invokeMethod(popup, "toggle");
        QTRY_VERIFY(popup->property("opened").toBool());
        shot(qw, QStringLiteral("composer-emoji-picker"), mode, english);
        QMetaObject::invokeMethod(popup, "close");
        auto *keys = qmltest::find(input("regular"), QStringLiteral("composerShortcutPopup"));
        QMetaObject::invokeMethod(keys, "toggle");
        QTRY_VERIFY(keys->property("opened").toBool());
        shot(qw, QStringLiteral("composer-shortcuts"), mode, english);
        QMetaObject::invokeMethod(keys, "close");
        QTRY_VERIFY(!keys->property("visible").toBool());

        // In the chat pane: answering the newest message, with a text written.
        c.s->speak(english ? QStringLiteral("en") : QStringLiteral("zh-CN"));
        MessageListModel *rows = c.s->mp().messageModel();
        c.s->ws->replyTo(rows->at(rows->count() - 1)->id);
        QQuickItem *replyBox = c.s->quick(QStringLiteral("chatComposerReply"));
        // The preview must have grown to its full height, or the picture would show it half open.
        QTRY_COMPARE(replyBox->parentItem()->height(), replyBox->height() + 6);
        c.field()->setProperty("text", english ? "Thanks, we will check the order 😊" : "好的，我们马上核实订单 😊");
        shot(c.s->quickWindow, QStringLiteral("composer-pane"), mode, english);
        // Reply and text are cleared, so the next round starts with an empty composer in the pane.
        c.s->ws->cancelReply();
        c.field()->setProperty("text", QString());
      }
    }
  }
};

// Creates the main function that runs the tests. The .moc file is included in the source because
// the class with Q_OBJECT is defined here and not in a header.
QTEST_MAIN(MessageInputTest)
#include "tst_message_input.moc"
