// A text row's translation as drawn: the automatic translation of a received text (once per
// fingerprint), the "no translation needed" pill, the translation card with its chips, the
// error card and Retry, showing and hiding without a new request, and answers that arrive
// for a message the row no longer shows. The translators are the local stand-ins on
// 127.0.0.1.
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "../core_state/core_state_fixture.h"
#include "core/config/app_config.h"
#include "core/providers/settings_provider.h"
#include "core/services/translation_service.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/reply.h"
#include "devbackend/server.h"
#include "devbackend/translation_providers.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/chat/message_rows/message_translation.h"
#include "qml_test_util.h"
#include "test_language.h"

using namespace core_state_test;

namespace {

const QString kConversation = QStringLiteral("conv-1");
const QString kGooglePath = QStringLiteral("/translate_a/single");

Message make(const QString &id, const QString &content, bool isMe = false) {
  MessageFields f;
  f.id = id;
  f.type = MessageType::text;
  f.content = content;
  f.isMe = isMe;
  f.status = MessageStatus::sent;
  f.senderId = isMe ? QStringLiteral("me") : QStringLiteral("peer");
  f.timestampMs = QDateTime(QDate(2026, 12, 15), QTime(9, 7, 5)).toMSecsSinceEpoch();
  return Message(f);
}

devbackend::DemoOptions tinyDemo() {
  devbackend::DemoOptions o;
  o.accounts = 1;
  o.conversationsPerAccount = 1;
  o.messagesPerConversation = 1;
  return o;
}

// One text row in a window whose settings live in memory and whose translators are the
// stand-ins of one local server.
struct Row {
  TestClock clock;
  devbackend::DemoData demo{tinyDemo()};
  devbackend::Server server;
  std::unique_ptr<devbackend::TranslationProviders> providers;
  std::unique_ptr<WindowRuntime> runtime;
  Stores stores;
  SettingsProvider *settings = nullptr;
  MessageRowActions actions;
  std::unique_ptr<QObject> window;
  QQuickItem *bubble = nullptr;

  Row() {
    server.installDemoRoutes(demo);
    providers = std::make_unique<devbackend::TranslationProviders>(
        server, devbackend::TranslationProviderCredentials{QStringLiteral("b-app"), QStringLiteral("b-secret"),
                                                           {}, {}, {}});
    if (!server.listen()) return;
    clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)).toMSecsSinceEpoch());
    runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
    stores.install(*runtime);
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    TranslationHosts hosts;
    hosts.google = hosts.baidu = hosts.youdao = hosts.deepl = hosts.deeplFree = server.origin();
    if (!runtime->service<TranslationService>().setHosts(hosts)) return;
    auto init = startVoid(runtime->service<ScopedPrefs>().initialize(runtime->scope()));
    if (!QTest::qWaitFor([&] { return *init; }, 10'000)) return;
    SettingsProvider &s = runtime->service<SettingsProvider>();
    if (!QTest::qWaitFor([&] { return s.isLoaded(); }, 10'000)) return;
    // Translation starts switched off for a new operator: the rows here have it on.
    TranslationSettings global = s.globalTranslationSettings();
    global.receiveEnabled = true;
    auto saved = startVoid(s.saveGlobalTranslationSettings(global));
    if (!QTest::qWaitFor([&] { return *saved; }, 10'000)) return;
    settings = &s;
    actions.setConversationId(kConversation);
    window = qmltest::createFromText(*runtime,
                                     "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                     "Window { width: 700; height: 600; visible: true\n"
                                     "  MessageBubble { objectName: \"bubbleUnderTest\"; width: 640 } }");
    bubble = qmltest::find<QQuickItem>(window.get(), QStringLiteral("bubbleUnderTest"));
    if (bubble) bubble->setProperty("actions", QVariant::fromValue(&actions));
  }
  bool ready() const { return settings && bubble; }

  // Saves the conversation's own settings (the global ones with `change` applied).
  void configure(const std::function<void(TranslationSettings &)> &change) {
    TranslationSettings s = settings->getEffectiveTranslationSettings(kConversation);
    change(s);
    auto done = startVoid(settings->saveSessionTranslationSettings(kConversation, s));
    (void)QTest::qWaitFor([&] { return *done; }, 10'000);
  }
  void show(const Message &message) { bubble->setProperty("record", QVariant::fromValue(message)); }
  MessageTranslationState *tr() const {
    return bubble->property("rowState").value<MessageRowState *>()->translation();
  }
  QQuickItem *item(const char *name) const { return qmltest::find<QQuickItem>(bubble, QString::fromLatin1(name)); }
  bool shown(const char *name) const {
    QQuickItem *i = item(name);
    return i && i->isVisible();
  }
  QString text(const char *name) const { return qmltest::textOf(bubble, QString::fromLatin1(name)); }
  void click(const char *name) const {
    QQuickItem *i = item(name);
    QVERIFY2(i && i->isVisible(), name);
    QTest::mouseClick(qobject_cast<QQuickWindow *>(window.get()), Qt::LeftButton, {}, qmltest::centreInScene(i));
  }
  int googleCalls() const { return server.requestsTo(kGooglePath).size(); }
};

}  // namespace

class MessageTranslationTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- rules -----------------------------------------------------------------------------

  void skipPolicy_data() {
    QTest::addColumn<bool>("skipChinese");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("chinese into zh-CN") << true << "zh-CN" << "你好" << true;
    QTest::newRow("one ideograph among latin") << true << "zh-CN" << "order 订单 42" << true;
    QTest::newRow("policy off") << false << "zh-CN" << "你好" << false;
    QTest::newRow("other target") << true << "en" << "你好" << false;
    QTest::newRow("target written otherwise") << true << "zh-cn" << "你好" << false;
    QTest::newRow("latin text") << true << "zh-CN" << "hello" << false;
    QTest::newRow("japanese kana only") << true << "zh-CN" << "こんにちは" << false;
  }
  void skipPolicy() {
    QFETCH(bool, skipChinese);
    QFETCH(QString, target);
    QFETCH(QString, content);
    QFETCH(bool, skipped);
    TranslationSettings s;
    s.skipChineseTranslation = skipChinese;
    s.receiveTargetLanguage = target;
    QCOMPARE(message_translation::isSkippedByPolicy(s, content), skipped);
  }

  void autoRule_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("receiveEnabled");
    QTest::addColumn<bool>("groupAuto");
    QTest::addColumn<bool>("expected");
    QTest::newRow("received text") << make("1", "hello") << true << true << true;
    QTest::newRow("own text") << make("1", "hello", true) << true << true << false;
    QTest::newRow("blank") << make("1", "  \n ") << true << true << false;
    QTest::newRow("receive off") << make("1", "hello") << false << true << false;
    QTest::newRow("group auto off") << make("1", "hello") << true << false << false;
    QTest::newRow("skipped chinese") << make("1", "你好") << true << true << false;
  }
  void autoRule() {
    QFETCH(Message, message);
    QFETCH(bool, receiveEnabled);
    QFETCH(bool, groupAuto);
    QFETCH(bool, expected);
    TranslationSettings s;
    s.receiveEnabled = receiveEnabled;
    s.groupAutoTranslate = groupAuto;
    QCOMPARE(message_translation::shouldAutoTranslate(s, message), expected);
  }

  void fingerprintFollowsEveryInput() {
    const Message m = make("7", " hi ");
    TranslationSettings s;
    const QString base = message_translation::autoTranslationFingerprint(s, m);
    QCOMPARE(base, QStringLiteral("7| hi |google|auto|zh-CN|true|true|true"));
    QSet<QString> seen{base};
    auto differs = [&](TranslationSettings changed, const Message &message) {
      return !seen.contains(message_translation::autoTranslationFingerprint(changed, message));
    };
    TranslationSettings t = s;
    t.receiveTranslator = QStringLiteral("baidu");
    QVERIFY(differs(t, m));
    t = s;
    t.receiveTargetLanguage = QStringLiteral("en");
    QVERIFY(differs(t, m));
    t = s;
    t.skipChineseTranslation = false;
    QVERIFY(differs(t, m));
    QVERIFY(differs(s, make("7", "hi")));  // content as stored, not trimmed
    QVERIFY(differs(s, make("8", " hi ")));
    // The send side plays no part.
    t = s;
    t.sendTranslator = QStringLiteral("deepl");
    QVERIFY(!differs(t, m));
  }

  void providerLabels_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("ai-fallback") << "ai-fallback" << "AI（已兜底）" << "AI (fallback)" << true;
    QTest::newRow("ai") << "ai" << "AI" << "AI" << false;
    QTest::newRow("google-fallback") << "google-fallback" << "Google（兜底）" << "Google (fallback)" << true;
    QTest::newRow("google, spaced and capitals") << " Google " << "Google" << "Google" << false;
    QTest::newRow("baidu") << "baidu" << "百度" << "Baidu" << false;
    QTest::newRow("youdao") << "youdao" << "有道" << "Youdao" << false;
    QTest::newRow("deepl") << "DEEPL" << "DeepL" << "DeepL" << false;
    QTest::newRow("unknown kept") << "Papago" << "Papago" << "Papago" << false;
  }
  void providerLabels() {
    QFETCH(QString, tag);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QFETCH(bool, fallback);
    QCOMPARE(message_translation::providerLabel(tag), zh);
    QCOMPARE(inUiLanguage(true, [&] { return message_translation::providerLabel(tag); }), en);
    QCOMPARE(message_translation::isFallbackProvider(tag), fallback);
  }

  // ---- the row ---------------------------------------------------------------------------

  // A received text is translated once by itself; the card shows the provider, the
  // languages and the time; hiding and showing again asks nothing; a rebuild with the same
  // message and settings asks nothing either.
  void receivedTextIsTranslatedOnceAndToggles() {
    Row row;
    QVERIFY(row.ready());
    row.show(make("101", "see you tomorrow"));
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationResultCard"), 20'000);
    QCOMPARE(row.text("translationText"), QStringLiteral("[zh-CN] see you tomorrow"));
    QCOMPARE(row.tr()->providerLabel(), QStringLiteral("Google"));
    QCOMPARE(row.tr()->metaText(), QStringLiteral("英语 → 中文 · 10:20:30"));
    QVERIFY(row.shown("translationHideChip"));
    QVERIFY(!row.shown("translationFallbackChip"));
    QVERIFY(!row.shown("translationAction"));  // expanded: no button
    QCOMPARE(row.googleCalls(), 1);

    row.click("translationHideChip");
    QTRY_VERIFY(!row.shown("translationResultCard"));
    QVERIFY(row.shown("translationAction"));
    QCOMPARE(row.text("translationButtonLabel"), QStringLiteral("查看译文"));
    QCOMPARE(row.tr()->hintText(), QStringLiteral("点击查看"));

    row.click("translationButton");
    QTRY_VERIFY(row.shown("translationResultCard"));
    // The same message again (a new instance), and a settings notice that changes nothing
    // the row uses.
    row.show(make("101", "see you tomorrow"));
    auto done = startVoid(row.settings->setNotificationSound(false));
    QTRY_VERIFY(*done);
    QTest::qWait(200);
    QCOMPARE(row.googleCalls(), 1);
    QCOMPARE(row.tr()->requestCount(), 1);
    QVERIFY(row.shown("translationResultCard"));
  }

  // What a row offers when it does not translate by itself.
  void rowsThatDoNotTranslateByThemselves_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("translateOutgoing");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("skippedPill");
    QTest::addColumn<QString>("buttonLabel");  // "" = no button
    QTest::newRow("chinese under the skip policy") << make("1", "明天见") << false << "zh-CN" << true << "";
    // Nobody asked to translate own texts: no chip on them.
    QTest::newRow("own text, outgoing off") << make("2", "hello", true) << false << "zh-CN" << false << "";
    QTest::newRow("own chinese text") << make("4", "明天见", true) << true << "zh-CN" << false << "";
    QTest::newRow("own text, outgoing on") << make("3", "hello", true) << true << "zh-CN" << false << "翻译";
  }
  void rowsThatDoNotTranslateByThemselves() {
    QFETCH(Message, message);
    QFETCH(bool, translateOutgoing);
    QFETCH(QString, target);
    QFETCH(bool, skippedPill);
    QFETCH(QString, buttonLabel);
    Row row;
    QVERIFY(row.ready());
    row.configure([&](TranslationSettings &s) {
      s.translateOutgoingMessages = translateOutgoing;
      s.receiveTargetLanguage = target;
    });
    row.show(message);
    QTRY_COMPARE_WITH_TIMEOUT(row.shown("translationSkipped"), skippedPill, 20'000);
    if (skippedPill) {
      QCOMPARE(row.text("translationSkippedTitle"), QStringLiteral("无需翻译"));
      QCOMPARE(row.text("translationSkippedNote"), QStringLiteral("原文可直接阅读"));
    }
    QCOMPARE(row.shown("translationAction"), !buttonLabel.isEmpty());
    if (!buttonLabel.isEmpty()) {
      QCOMPARE(row.text("translationButtonLabel"), buttonLabel);
      QCOMPARE(row.tr()->hintText(), QStringLiteral("译为中文"));
    }
    QTest::qWait(300);
    QCOMPARE(row.googleCalls(), 0);
  }

  // A reused row handed another message whose translation controls look the same rebinds
  // nothing of them; a change that shows (the settings let own texts translate) is drawn.
  void aRowAnnouncesOnlyWhatItsControlsShowDifferently() {
    Row row;
    QVERIFY(row.ready());
    row.configure([](TranslationSettings &s) { s.translateOutgoingMessages = false; });
    row.show(make("2", "hello", true));
    QTRY_COMPARE_WITH_TIMEOUT(row.text("messageText"), QStringLiteral("hello"), 20'000);
    QVERIFY(!row.shown("translationAction"));
    QSignalSpy announced(row.tr(), &MessageTranslationState::changed);
    row.show(make("3", "see you tomorrow", true));
    QCOMPARE(row.text("messageText"), QStringLiteral("see you tomorrow"));
    QVERIFY(!row.shown("translationAction"));
    QCOMPARE(announced.count(), 0);
    row.configure([](TranslationSettings &s) { s.translateOutgoingMessages = true; });
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationAction"), 20'000);
    QVERIFY(!row.shown("translationSkipped"));
    QCOMPARE(row.text("translationButtonLabel"), QStringLiteral("翻译"));
    QVERIFY(announced.count() > 0);
  }

  // Chinese into English is translated like any other text; a new target translates again.
  void anotherTargetTranslatesAgain() {
    Row row;
    QVERIFY(row.ready());
    row.configure([](TranslationSettings &s) { s.receiveTargetLanguage = QStringLiteral("en"); });
    row.show(make("5", "明天见"));
    QTRY_COMPARE_WITH_TIMEOUT(row.text("translationText"), QStringLiteral("[en] 明天见"), 20'000);
    row.configure([](TranslationSettings &s) { s.receiveTargetLanguage = QStringLiteral("ja"); });
    QTRY_COMPARE_WITH_TIMEOUT(row.text("translationText"), QStringLiteral("[ja] 明天见"), 20'000);
    QCOMPARE(row.googleCalls(), 2);
    // Turning group auto-translate off starts nothing.
    row.configure([](TranslationSettings &s) {
      s.receiveTargetLanguage = QStringLiteral("ko");
      s.groupAutoTranslate = false;
    });
    QTest::qWait(300);
    QCOMPARE(row.googleCalls(), 2);
  }

  // A translator that cannot be reached: no error card on the bubble (the chat pane says it
  // once), only the bubble's retry button; the window's line is marked unreachable until a
  // translation comes back.
  void anUnreachableTranslatorLeavesOneRetryButton() {
    Row row;
    QVERIFY(row.ready());
    auto &service = row.runtime->service<TranslationService>();
    row.server.script(QStringLiteral("GET"), kGooglePath, devbackend::Reply::json(503, boost::json::object{}), 1);
    row.show(make("9", "where is my parcel"));
    QTRY_COMPARE_WITH_TIMEOUT(row.text("translationButtonLabel"), QStringLiteral("重试翻译"), 20'000);
    QVERIFY(service.lineUnreachable());
    QVERIFY(!row.shown("translationErrorCard"));
    QVERIFY(!row.tr()->errorShown());
    QVERIFY(row.shown("translationAction"));
    QVERIFY(!row.tr()->errorText().contains(QStringLiteral("资源访问兼容")));
    row.click("translationButton");
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationResultCard"), 20'000);
    QVERIFY(!service.lineUnreachable());
    QCOMPARE(row.googleCalls(), 2);
  }

  // A failure shows the error card and is not retried by itself; Retry asks again.
  void failureShowsRetry() {
    Row row;
    QVERIFY(row.ready());
    row.server.script(QStringLiteral("GET"), kGooglePath, devbackend::Reply::json(500, boost::json::object{}), 1);
    row.show(make("9", "where is my parcel"));
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationErrorCard"), 20'000);
    QVERIFY(!row.text("translationErrorText").isEmpty());
    QCOMPARE(row.text("translationRetryLabel"), QStringLiteral("重试"));
    QCOMPARE(row.text("translationButtonLabel"), QStringLiteral("重试翻译"));
    QCOMPARE(row.tr()->hintText(), QStringLiteral("可重试"));
    QTest::qWait(300);
    QCOMPARE(row.googleCalls(), 1);

    row.click("translationRetryButton");
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationResultCard"), 20'000);
    QVERIFY(!row.shown("translationErrorCard"));
    QCOMPARE(row.text("translationText"), QStringLiteral("[zh-CN] where is my parcel"));
    QCOMPARE(row.googleCalls(), 2);
  }

  // A chosen provider that cannot answer falls back to Google; the card says so.
  void fallbackAnswerIsMarked() {
    Row row;
    QVERIFY(row.ready());
    row.configure([](TranslationSettings &s) { s.receiveTranslator = QStringLiteral("youdao"); });
    row.show(make("11", "thank you"));
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationResultCard"), 20'000);
    QCOMPARE(row.tr()->providerLabel(), QStringLiteral("Google（兜底）"));
    QVERIFY(row.shown("translationFallbackChip"));
  }

  // A translation equal to the text itself shows neither the card nor the button.
  void unchangedTranslationShowsNothing() {
    Row row;
    QVERIFY(row.ready());
    row.show(make("12", "2026-12-15 !!"));  // no letters: answered with itself, never sent
    QTRY_VERIFY_WITH_TIMEOUT(row.tr()->hasResult(), 20'000);
    QVERIFY(!row.shown("translationResultCard"));
    QVERIFY(!row.shown("translationAction"));
    QVERIFY(!row.shown("translationSkipped"));
    QCOMPARE(row.googleCalls(), 0);
  }

  // An answer for a message the row no longer shows changes nothing.
  void lateAnswerForAnotherMessageIsDropped() {
    Row row;
    QVERIFY(row.ready());
    row.server.script(QStringLiteral("GET"), kGooglePath,
                      devbackend::Reply::json(
                          200, boost::json::array{boost::json::array{boost::json::array{"late", "x"}}, nullptr, "en"})
                          .withDelay(800),
                      1);
    row.show(make("local-1", "on my way"));
    QTRY_VERIFY_WITH_TIMEOUT(row.tr()->translating(), 20'000);
    row.show(make("20", "on my way", true));  // the optimistic row got its server id and side
    QTRY_VERIFY_WITH_TIMEOUT(row.server.requestsTo(kGooglePath).size() == 1, 20'000);
    QTest::qWait(1500);
    QVERIFY(!row.tr()->hasResult());
    QVERIFY(!row.tr()->translating());
    QVERIFY(!row.shown("translationResultCard"));
  }

  // Copy translation from the options sheet: the translated text on the clipboard.
  void copyTranslation() {
    Row row;
    QVERIFY(row.ready());
    row.show(make("30", "good morning"));
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationResultCard"), 20'000);
    MessageRowState *rs = row.bubble->property("rowState").value<MessageRowState *>();
    bool offered = false;
    for (const QVariant &entry : rs->sheetEntries())
      offered |= entry.toMap().value(QStringLiteral("action")).toString() == QLatin1String("copyTranslation");
    QVERIFY(offered);
    rs->perform(QStringLiteral("copyTranslation"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("[zh-CN] good morning"));
  }

  // The row's texts follow a language switch while it shows: the button and its hint
  // (said by the row's state), the result card's chips (said by the row).
  void textsFollowALanguageSwitch() {
    Row row;
    QVERIFY(row.ready());
    row.configure([](TranslationSettings &s) { s.groupAutoTranslate = false; });
    row.show(make("40", "bonjour"));
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationAction"), 20'000);
    QCOMPARE(row.text("translationButtonLabel"), QStringLiteral("翻译"));
    QVERIFY(row.tr()->hintText().startsWith(QStringLiteral("译为")));
    std::optional<UiLanguage> english(std::in_place, true);
    QTRY_COMPARE(row.text("translationButtonLabel"), QStringLiteral("Translate"));
    QCOMPARE(row.tr()->hintText(), QStringLiteral("To Chinese"));
    row.click("translationButton");
    QTRY_VERIFY_WITH_TIMEOUT(row.shown("translationResultCard"), 20'000);
    QVERIFY(row.tr()->metaText().endsWith(QStringLiteral(" · 10:20:30")));
    QCOMPARE(row.item("translationHideChip")->property("label").toString(), QStringLiteral("Hide"));
    row.click("translationHideChip");
    QTRY_COMPARE(row.text("translationButtonLabel"), QStringLiteral("View translation"));
    QCOMPARE(row.tr()->hintText(), QStringLiteral("Tap to view"));
    english.reset();
    QTRY_COMPARE(row.text("translationButtonLabel"), QStringLiteral("查看译文"));
    QCOMPARE(row.tr()->hintText(), QStringLiteral("点击查看"));
  }
};

QTEST_MAIN(MessageTranslationTest)
#include "tst_message_translation.moc"
