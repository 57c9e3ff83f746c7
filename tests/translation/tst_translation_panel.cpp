// The translation settings panel: the scope it edits and the override made on the first
// change, the confirmation pill and its timing on the window clock, reset, apply-to-all
// with its confirmation, the translator statuses, the masked keys, and the panel drawn
// headless.
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "../core_state/core_state_fixture.h"
#include "core/providers/settings_provider.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "features/home/translation_settings_panel/translation_settings_panel_model.h"
#include "qml_test_util.h"
#include "test_language.h"

using namespace core_state_test;
namespace tp = translation_panel;

namespace {

// Builds the value that setConversation takes; the keys id and userName are the same two that the
// QML text in panelShowsTheScopeAndSaves gives its panel.
QVariantMap conversation(const QString &id, const QString &name) {
  return {{QStringLiteral("id"), id}, {QStringLiteral("userName"), name}};
}

// A window runtime with test stores and a model attached to it. Members are destroyed in reverse
// order, so the model goes before the runtime it is attached to, and the clock, which the runtime
// holds by pointer, goes last.
struct Panel {
  TestClock clock;
  std::unique_ptr<WindowRuntime> rt;
  Stores stores;
  SettingsProvider *settings = nullptr;
  TranslationSettingsPanelModel model;

  // A constructor can't end the calling test, so a step that times out just returns. That leaves
  // settings null and the model unattached, which is why the tests check p.settings right after
  // building a Panel and before touching the model.
  Panel() {
    rt = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
    stores.install(*rt);
    // The stores are installed before this, so that the preferences are read from the test's
    // stores and not from the machine's. startVoid hands back a flag that turns true when the
    // asynchronous work has ended.
    auto init = startVoid(rt->service<ScopedPrefs>().initialize(rt->scope()));
    if (!QTest::qWaitFor([&] { return *init; }, 10'000)) return;
    SettingsProvider &s = rt->service<SettingsProvider>();
    if (!QTest::qWaitFor([&] { return s.isLoaded(); }, 10'000)) return;
    // Translation starts switched off for a new operator: here both directions are on.
    TranslationSettings global = s.globalTranslationSettings();
    global.receiveEnabled = global.sendEnabled = true;
    auto saved = startVoid(s.saveGlobalTranslationSettings(global));
    if (!QTest::qWaitFor([&] { return *saved; }, 10'000)) return;
    // Set only once every wait has succeeded, so a non-null pointer also means that the settings
    // are loaded and the save above is done. The model is attached after that and starts with both
    // directions on.
    settings = &s;
    model.attach(*rt);
  }
  // Waits until the pill shows `text`.
  bool confirmed(const QString &text) {
    // The text is compared as well as the visibility, because the pill of an earlier change may
    // still be up. Two saves in a row with the same text can't be told apart this way; wait for
    // the stored value there instead.
    return QTest::qWaitFor([&] { return model.savedVisible() && model.savedMessage() == text; }, 10'000);
  }
  // Gives -1 when no dialog is open, so callers wait for a value of at least 0 before they answer.
  // With several open dialogs it names the first in the list.
  int openDialog() const {
    const QVariantList open = DialogHelper::of(*rt).dialogs();
    return open.isEmpty() ? -1 : open.first().toMap().value(QStringLiteral("id")).toInt();
  }
};

}  // namespace

// The rule tests call the translation_panel functions directly. The state tests drive a Panel's
// model, and the drawn ones load the QML panel on the same runtime. Each of the latter two builds
// its own Panel, so no settings, keys or clock time carry over from one row to the next.
class TranslationPanelTest : public QObject {
  Q_OBJECT
 private slots:
  // ---- rules ------------------------------------------------------------------------------

  void distinctIds() {
    // Ids are trimmed before they are compared, blanks are dropped and the first occurrence sets
    // the order: " a" gives a, "a " and the last "a" are repeats of it, and b follows.
    QCOMPARE(tp::distinctIds({" a", "a ", "", "  ", "b", "a"}), (QStringList{"a", "b"}));
    QCOMPARE(tp::distinctIds({}), QStringList());
  }

  // A service with two credentials counts as configured only when both are non-blank, and a value
  // of spaces counts as missing. The ai and google rows show a fixed text with no key set at all.
  void translatorStatus_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("keys");  // baidu id, baidu secret, youdao key, youdao secret, deepl
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("baidu, app id only") << "baidu" << QStringList{"id", "", "", "", ""} << "需配置 AppID+密钥"
                                        << "AppID and secret required";
    QTest::newRow("baidu, both") << "baidu" << QStringList{"id", "s", "", "", ""} << "已配置" << "Configured";
    QTest::newRow("youdao, blank secret") << "youdao" << QStringList{"", "", "k", "  ", ""}
                                          << "需配置 AppKey+密钥" << "AppKey and secret required";
    QTest::newRow("youdao, both") << "youdao" << QStringList{"", "", "k", "s", ""} << "已配置" << "Configured";
    QTest::newRow("deepl, blanks") << "deepl" << QStringList{"", "", "", "", "   "} << "需配置 API Key"
                                   << "API key required";
    QTest::newRow("deepl, key") << "deepl" << QStringList{"", "", "", "", "k:fx"} << "已配置" << "Configured";
    QTest::newRow("ai") << "ai" << QStringList{"", "", "", "", ""} << "服务端用户 AI" << "Server-side user AI";
    QTest::newRow("google") << "google" << QStringList{"", "", "", "", ""} << "需可访问 Google"
                            << "Google access required";
  }
  void translatorStatus() {
    QFETCH(QString, id);
    QFETCH(QStringList, keys);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    // The keys are passed by position, so the column order in the data must match the order of the
    // fields here, and a row needs all five entries because they are indexed without a check.
    const TranslationRuntimeConfig config{keys[0], keys[1], keys[2], keys[3], keys[4], true};
    // The text depends on the interface language at the moment of the call, so the call is handed
    // over as a function to run under that language.
    QCOMPARE(inUiLanguage(false, [&] { return tp::translatorStatus(id, config); }), zh);
    QCOMPARE(inUiLanguage(true, [&] { return tp::translatorStatus(id, config); }), en);
  }

  // Stored values that the choosers can't offer are mapped to one they can. An unknown translator
  // becomes google. The flag tells whether auto is a valid choice: without it auto turns into
  // zh-CN, with it the unknown xx turns into auto.
  void chooserValues() {
    QCOMPARE(tp::translatorChoice(QStringLiteral("papago")), QStringLiteral("google"));
    QCOMPARE(tp::translatorChoice(QStringLiteral("deepl")), QStringLiteral("deepl"));
    QCOMPARE(tp::languageChoice(QStringLiteral("auto"), false), QStringLiteral("zh-CN"));
    QCOMPARE(tp::languageChoice(QStringLiteral("xx"), true), QStringLiteral("auto"));
    QCOMPARE(tp::languageChoice(QStringLiteral("ja"), false), QStringLiteral("ja"));
  }

  // Unlike translatorChoice, which would turn papago into google, the summary names what is really
  // stored. With sending off, its line says so in place of a translator, while the target language
  // is still listed.
  void applySummaryShowsUnknownIdsAsThemselves() {
    TranslationSettings s;
    s.receiveTranslator = QStringLiteral("papago");
    s.sendEnabled = false;
    s.blockChineseBeforeSend = true;
    QCOMPARE(inUiLanguage(false, [&] { return tp::applySummary(s); }),
             (QStringList{"接收: papago", "接收目标: 中文", "发送: 关闭", "发送目标: 英语", "中文保护: 开启"}));
    QCOMPARE(inUiLanguage(true, [&] { return tp::applySummary(s); }).first(), QStringLiteral("Incoming: papago"));
  }

  // The result is the first character as a reader sees it, not the first QChar. A plain emoji
  // takes two UTF-16 units, and the family takes eight: three emoji of two units and two joiners.
  // Taking one unit would cut these apart.
  void avatarCharacter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("latin") << "Mia" << "M";
    QTest::newRow("emoji first") << "😀 shop" << "😀";
    QTest::newRow("combined character") << "e\u0301cole" << "e\u0301";
    QTest::newRow("family emoji") << "👨‍👩‍👧 home" << "👨‍👩‍👧";
    QTest::newRow("empty") << "" << "?";
  }
  void avatarCharacter() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(tp::avatarCharacter(name), shown);
  }

  // Six dots stand for a key of any length, so the mask doesn't give the length away. The last
  // four characters are added only for longer keys: at eight characters they would reveal half of
  // the key, so that row shows dots alone. A blank key gives an empty text.
  void keysAreNeverShownInFull_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << "   " << "";
    QTest::newRow("short") << "abc" << "••••••";
    QTest::newRow("eight") << "12345678" << "••••••";
    QTest::newRow("long") << "sk-live-0123456789" << "••••••6789";
  }
  void keysAreNeverShownInFull() {
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QCOMPARE(tp::maskSecret(key), shown);
  }

  // ---- the panel's state ------------------------------------------------------------------

  // Conversation scope: the first change creates the override; reset removes it.
  void firstChangeCreatesTheOverrideAndResetRemovesIt() {
    Panel p;
    QVERIFY(p.settings);
    p.model.setConversation(conversation(QStringLiteral("c1"), QStringLiteral("Mia")));
    QCOMPARE(p.model.effectiveScope(), QStringLiteral("session"));
    QCOMPARE(p.model.overrideSummary(), QStringLiteral("当前继承全局默认配置"));
    QVERIFY(p.model.scopeDescription().startsWith(QStringLiteral("当前会话正在继承全局默认")));
    QVERIFY(!p.model.hasOverride());

    p.model.setField(QStringLiteral("receiveEnabled"), false);
    // Saving is asynchronous, so the test waits for the pill before it reads the override.
    QVERIFY(p.confirmed(QStringLiteral("接收翻译已关闭")));
    QVERIFY(p.model.hasOverride());
    // The override starts as a full copy of the global settings with one field changed. Comparing
    // the whole struct shows that the other fields came along, and the global check below shows
    // that the change went only to the conversation.
    TranslationSettings expected = p.settings->globalTranslationSettings();
    expected.receiveEnabled = false;
    QCOMPARE(p.settings->getEffectiveTranslationSettings(QStringLiteral("c1")), expected);
    QCOMPARE(p.model.overrideSummary(), QStringLiteral("已启用会话独立配置"));
    QVERIFY(p.settings->globalTranslationSettings().receiveEnabled);

    // The pill's text depends on the field: a target language gets the general text, while a
    // switch or a translator gets one of its own.
    p.model.setField(QStringLiteral("receiveTargetLanguage"), QStringLiteral("en"));
    QVERIFY(p.confirmed(QStringLiteral("设置已保存")));
    p.model.setField(QStringLiteral("sendTranslator"), QStringLiteral("deepl"));
    QVERIFY(p.confirmed(QStringLiteral("发送翻译线路已更新")));

    p.model.resetConversation();
    QVERIFY(p.confirmed(QStringLiteral("已恢复全局默认")));
    QVERIFY(!p.model.hasOverride());
    // The reset drops all three changes made above at once, so the panel shows the global settings
    // again, not the state before the last change.
    QCOMPARE(p.model.shownSettings(), p.settings->globalTranslationSettings());
  }

  // The global scope saves the global settings with the global confirmation, also with a
  // conversation open whose override stays.
  void globalScopeSavesTheDefault() {
    Panel p;
    QVERIFY(p.settings);
    TranslationSettings own;
    own.receiveTranslator = QStringLiteral("baidu");
    // The override is written through the provider before the model gets the conversation, so the
    // panel opens on a conversation that already has settings of its own.
    auto done = startVoid(p.settings->saveSessionTranslationSettings(QStringLiteral("c1"), own));
    QTRY_VERIFY(*done);
    p.model.setConversation(conversation(QStringLiteral("c1"), QStringLiteral("Mia")));
    p.model.setScope(QStringLiteral("global"));
    // Changing the scope shows a pill too. Its text differs from the one for a saved global
    // change, so the next wait can't be satisfied by this one.
    QVERIFY(p.confirmed(QStringLiteral("已切换到全局默认")));
    p.model.setField(QStringLiteral("receiveEnabled"), false);
    QVERIFY(p.confirmed(QStringLiteral("全局设置已保存")));
    QVERIFY(!p.settings->globalTranslationSettings().receiveEnabled);
    QCOMPARE(p.model.overrideSummary(), QStringLiteral("已启用会话独立配置"));
    // The conversation still uses its own translator: a global change is not merged into an
    // existing override.
    QCOMPARE(p.settings->getEffectiveTranslationSettings(QStringLiteral("c1")).receiveTranslator,
             QStringLiteral("baidu"));
  }

  // Without a conversation: global only, the refusal, and no button row without ids.
  void withoutAConversation() {
    Panel p;
    QVERIFY(p.settings);
    p.model.setConversation(QVariant());
    QCOMPARE(p.model.effectiveScope(), QStringLiteral("global"));
    QVERIFY(!p.model.buttonRowShown());
    // The spy has to exist before the first refusal. The signal comes during the call itself, so
    // the counts below are read without waiting.
    QSignalSpy bar(&p.model, &TranslationSettingsPanelModel::messageBar);
    p.model.setScope(QStringLiteral("session"));
    QCOMPARE(bar.count(), 1);
    QCOMPARE(bar.first().first().toString(),
             QStringLiteral("当前没有打开会话，仅可配置全局默认"));
    // With no ids there is nothing to confirm, so the refusal comes at once through the same
    // signal as the one for the scope.
    p.model.applyToAll();
    QCOMPARE(bar.count(), 2);
    QCOMPARE(bar.last().first().toString(), QStringLiteral("当前没有可应用的会话"));
    // The blank id is dropped before counting, which leaves one conversation in the label.
    p.model.setConversationIds({QStringLiteral(" "), QStringLiteral("x")});
    QVERIFY(p.model.buttonRowShown());
    QCOMPARE(p.model.applyLabel(), QStringLiteral("应用到 1 个会话"));
    // A conversation given later: the panel stays on the global scope.
    p.model.setConversation(conversation(QStringLiteral("c2"), QStringLiteral("Ann")));
    QCOMPARE(p.model.effectiveScope(), QStringLiteral("global"));
    // The change is saved to the global settings although c2 is open, so c2 gets no override: the
    // scope decides where a change goes, not the open conversation.
    p.model.setField(QStringLiteral("skipChineseTranslation"), false);
    QVERIFY(p.confirmed(QStringLiteral("全局设置已保存")));
    QVERIFY(!p.model.hasOverride());
  }

  // An open conversation is enough to show the button row, since reset belongs to it, but applying
  // needs listed ids. An empty name falls back to the question mark.
  void emptyListWithAConversation() {
    Panel p;
    QVERIFY(p.settings);
    p.model.setConversation(conversation(QStringLiteral("c1"), QString()));
    QVERIFY(p.model.buttonRowShown());
    QVERIFY(!p.model.applyEnabled());
    QCOMPARE(p.model.applyLabel(), QStringLiteral("暂无会话"));
    QCOMPARE(p.model.avatarCharacter(), QStringLiteral("?"));
  }

  // Apply asks first: cancel changes nothing; confirm overwrites every listed override.
  void applyToAllAsksThenOverwrites() {
    Panel p;
    QVERIFY(p.settings);
    TranslationSettings own;
    own.receiveTranslator = QStringLiteral("youdao");
    auto done = startVoid(p.settings->saveSessionTranslationSettings(QStringLiteral("b"), own));
    QTRY_VERIFY(*done);
    p.model.setConversation(conversation(QStringLiteral("a"), QStringLiteral("Mia")));
    // Both spellings of a are the same id after trimming and the empty one is dropped, so the
    // label counts 2: a, which has no override yet, and b, which has one.
    p.model.setConversationIds({QStringLiteral(" a"), QStringLiteral("a "), QString(), QStringLiteral("b")});
    QCOMPARE(p.model.applyLabel(), QStringLiteral("应用到 2 个会话"));

    p.model.applyToAll();
    QTRY_VERIFY(p.openDialog() >= 0);
    DialogHelper::of(*p.rt).answer(p.openDialog(), QStringLiteral("cancel"));
    // A cancelled dialog gives no signal to wait for, so this pause in real time gives a wrong
    // write the chance to show up before the values are checked.
    QTest::qWait(100);
    QVERIFY(!p.model.hasOverride());
    QCOMPARE(p.settings->getEffectiveTranslationSettings(QStringLiteral("b")).receiveTranslator,
             QStringLiteral("youdao"));

    p.model.applyToAll();
    QTRY_VERIFY(p.openDialog() >= 0);
    DialogHelper::of(*p.rt).answer(p.openDialog(), QStringLiteral("confirm"));
    // The pill comes only after the overrides are written, so what follows can be read directly.
    QVERIFY(p.confirmed(QStringLiteral("已应用到 2 个会话")));
    QVERIFY(!p.model.applying());
    // Applying writes an override also for a conversation that had none: a now has its own, and b
    // has lost its youdao setting to the global values.
    QVERIFY(p.model.hasOverride());
    QCOMPARE(p.settings->getEffectiveTranslationSettings(QStringLiteral("b")),
             p.settings->globalTranslationSettings());
  }

  // The confirmation stays 1600 ms after the latest one.
  void confirmationTiming() {
    Panel p;
    QVERIFY(p.settings);
    p.model.setConversation(conversation(QStringLiteral("c1"), QStringLiteral("Mia")));
    p.model.setScope(QStringLiteral("global"));
    // The pill is up as soon as setScope returns, so this test needs no waiting and only moves the
    // clock.
    QVERIFY(p.model.savedVisible());
    p.clock.advance(1000);
    // The second change at 1000 ms starts the time afresh, so the pill is due to end at 2600 and
    // not at 1600. It is still up at 2000, which the first timer alone would not allow, and at
    // 2599, and it is gone at 2601.
    p.model.setScope(QStringLiteral("session"));
    QCOMPARE(p.model.savedMessage(), QStringLiteral("已切换到当前会话"));
    p.clock.advance(1000);
    QVERIFY(p.model.savedVisible());
    p.clock.advance(599);
    QVERIFY(p.model.savedVisible());
    p.clock.advance(2);
    QVERIFY(!p.model.savedVisible());
  }

  // Keys go to the secure store and come back masked; the route list follows them.
  void keysGoToTheSecureStore() {
    Panel p;
    QVERIFY(p.settings);
    // The options are read anew on each call, because the label joins the service's name with a
    // status that changes with the stored keys.
    const auto baiduLabel = [&] {
      for (const QVariant &o : p.model.translatorOptions())
        if (o.toMap().value("value") == "baidu") return o.toMap().value("label").toString();
      return QString();
    };
    QCOMPARE(baiduLabel(), QStringLiteral("百度翻译 · 需配置 AppID+密钥"));
    p.model.setKey(QStringLiteral("baiduAppId"), QStringLiteral(" 20261215000123 "));
    QVERIFY(p.confirmed(QStringLiteral("密钥已保存")));
    p.model.setKey(QStringLiteral("baiduSecretKey"), QStringLiteral("s3cr3t-value-9876"));
    // The pill still shows the same text from the application id, so waiting for it would prove
    // nothing about this key; the test waits for the mask instead.
    QTRY_COMPARE(p.model.maskedKeys().value("baiduSecretKey").toString(), QStringLiteral("••••••9876"));
    QCOMPARE(p.model.maskedKeys().value("baiduAppId").toString(), QStringLiteral("••••••0123"));
    QCOMPARE(baiduLabel(), QStringLiteral("百度翻译 · 已配置"));
    // The spaces around the id given above are not stored. The application id may be in plain
    // preferences, so the loop below looks for the secret only.
    QCOMPARE(p.settings->translationRuntimeConfig().baiduAppId, QStringLiteral("20261215000123"));
    // The secret never reaches the plain preference store (the app id is an identifier).
    for (const QString &key : p.stores.backend->writtenKeys()) {
      // A key without a value reads as an empty text and passes. The search is for a part of the
      // secret, so it is also found inside a larger stored value.
      const QString stored = p.stores.backend->value(key).value_or(QVariant()).toString();
      QVERIFY2(!stored.contains(QLatin1String("s3cr3t")), qPrintable(key));
    }
  }

  // A secret changes only to a non-blank key or by an explicit clear; an application id takes
  // any text (blank removes it) and is not touched by a clear.
  void blankNeverErasesASecret_data() {
    // The rows that expect old-value are the refused calls, and the test body uses that text to
    // tell them from the rows where something is saved.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("call");   // "set" or "clear"
    QTest::addColumn<QString>("value");  // what setKey is given
    QTest::addColumn<QString>("stored");
    QTest::newRow("secret, blank") << "youdaoAppSecret" << "set" << "" << "old-value";
    QTest::newRow("secret, spaces") << "deeplApiKey" << "set" << "  \t " << "old-value";
    QTest::newRow("secret, a new key") << "baiduSecretKey" << "set" << " new-one " << "new-one";
    QTest::newRow("secret, cleared") << "youdaoAppSecret" << "clear" << "" << "";
    QTest::newRow("id, blank") << "youdaoAppKey" << "set" << " " << "";
    QTest::newRow("id, a clear does nothing") << "baiduAppId" << "clear" << "" << "old-value";
  }
  void blankNeverErasesASecret() {
    QFETCH(QString, name);
    QFETCH(QString, call);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    Panel p;
    QVERIFY(p.settings);
    // Reads the configuration afresh on each call. A name that isn't listed falls through to the
    // DeepL key, so a new kind of key needs a branch here.
    const auto keyNow = [&] {
      const TranslationRuntimeConfig c = p.settings->translationRuntimeConfig();
      return name == u"baiduAppId" ? c.baiduAppId : name == u"baiduSecretKey" ? c.baiduSecretKey
           : name == u"youdaoAppKey" ? c.youdaoAppKey : name == u"youdaoAppSecret" ? c.youdaoAppSecret
           : c.deeplApiKey;
    };
    // The first value goes through the model as well, and it must be seen in place before the
    // tested call; otherwise a kept value could not be told from one that never arrived.
    p.model.setKey(name, QStringLiteral("old-value"));
    QVERIFY(p.confirmed(QStringLiteral("密钥已保存")));
    QCOMPARE(keyNow(), QStringLiteral("old-value"));
    // Hides the pill of the first save. A pill seen after this can only come from the tested call,
    // which the last check relies on.
    p.clock.advance(TranslationSettingsPanelModel::kSavedVisibleMs);
    QVERIFY(!p.model.savedVisible());
    if (call == u"set") p.model.setKey(name, value);
    else p.model.clearKey(name);
    // Blanking an application id removes it, but it is still a set, so it shows the text for a
    // saved key and not the one for a cleared key.
    if (stored != u"old-value")
      QVERIFY(p.confirmed(call == u"clear" ? QStringLiteral("密钥已清除") : QStringLiteral("密钥已保存")));
    QTRY_COMPARE(keyNow(), stored);
    // For a refused call the comparison above holds at once, so a late write would slip by. The
    // value is read again after a short wait.
    QTest::qWait(50);
    QCOMPARE(keyNow(), stored);
    if (stored == u"old-value") QVERIFY(!p.model.savedVisible());
  }

  // ---- drawn ------------------------------------------------------------------------------

  void panelShowsTheScopeAndSaves() {
    Panel p;
    QVERIFY(p.settings);
    // The panel is created on the Panel's runtime, so both share one settings provider, but it
    // shows a model of its own: p.model has no part in what is drawn here.
    auto root = qmltest::createFromText(
        *p.rt,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { width: 420; height: 900; visible: true\n"
        "  TranslationSettingsPanel { objectName: \"panelUnderTest\"; anchors.fill: parent\n"
        "    conversation: ({ id: \"c1\", userName: \"Mia\" }); conversationIds: [\"c1\", \"c2\"] } }");
    QVERIFY(root);
    QObject *panel = qmltest::find(root.get(), QStringLiteral("panelUnderTest"));
    QVERIFY(panel);
    QCOMPARE(qmltest::textOf(panel, QStringLiteral("translationStatusText")), QStringLiteral("自动保存"));
    QCOMPARE(qmltest::textOf(panel, QStringLiteral("translationAvatarText")), QStringLiteral("M"));
    QCOMPARE(qmltest::textOf(panel, QStringLiteral("translationOverrideSummary")), QStringLiteral("当前继承全局默认配置"));
    QCOMPARE(qmltest::find(panel, QStringLiteral("translationApplyButton"))->property("label").toString(),
             QStringLiteral("应用到 2 个会话"));
    // There is nothing to reset while the conversation inherits the global settings; the first
    // change below creates the override and enables the button.
    QVERIFY(!qmltest::find(panel, QStringLiteral("translationResetButton"))->property("enabled").toBool());
    QVERIFY(!qmltest::find<QQuickItem>(panel, QStringLiteral("translationNoConversation"))->isVisible());

    QObject *receiveSwitch = qmltest::find(panel, QStringLiteral("translationEnabled_receiveSwitch"));
    QVERIFY(receiveSwitch);
    QVERIFY(receiveSwitch->property("checked").toBool());
    QVERIFY(qmltest::find<QQuickItem>(panel, QStringLiteral("translationRoute_receive"))->isVisible());
    QVERIFY(QMetaObject::invokeMethod(receiveSwitch, "toggle"));
    // The toggle goes through the model and an asynchronous save, so the test waits for the pill
    // and the switch. The translator row is hidden once receiving is off.
    QTRY_COMPARE(qmltest::textOf(panel, QStringLiteral("translationStatusText")), QStringLiteral("接收翻译已关闭"));
    QTRY_VERIFY(!receiveSwitch->property("checked").toBool());
    QVERIFY(!qmltest::find<QQuickItem>(panel, QStringLiteral("translationRoute_receive"))->isVisible());
    QCOMPARE(qmltest::textOf(panel, QStringLiteral("translationOverrideSummary")), QStringLiteral("已启用会话独立配置"));
    QVERIFY(qmltest::find(panel, QStringLiteral("translationResetButton"))->property("enabled").toBool());
  }

  // A stored key under real keystrokes: what is typed stays in the field until Enter or the
  // field's save button confirms a non-blank text; only the clear button erases the key.
  // Esc, leaving the field or an emptied field change nothing.
  void storedKeyChangesOnlyWhenConfirmedOrCleared_data() {
    QTest::addColumn<QString>("name");     // the key's field
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("typed");    // keys typed into the field; '\b' is Backspace
    QTest::addColumn<QString>("action");   // "", "enter", "escape", "leave", "save", "clear"
    QTest::addColumn<bool>("offered");     // the action's button is shown (save, clear)
    QTest::addColumn<QString>("stored");   // the key afterwards
    const QString old = QStringLiteral("stored-key-9876");
    const QString deepl = QStringLiteral("deeplApiKey");
    const QString baidu = QStringLiteral("baiduSecretKey");
    // In the rows, x followed by Backspace leaves a field that was edited but is empty again,
    // which must not count as a wish to erase the key.
    QTest::newRow("a stray key and Backspace") << deepl << false << "x\b" << "" << false << old;
    QTest::newRow("typed, never confirmed") << deepl << false << "new-key" << "" << false << old;
    QTest::newRow("typed, then Esc") << deepl << false << "new-key" << "escape" << false << old;
    // The step for leaving clicks into the DeepL field, so this row has to use another key:
    // clicking the field that already has the focus would never take it away.
    QTest::newRow("typed, then leaving the field") << baidu << false << "new-key" << "leave" << false << old;
    QTest::newRow("emptied, then Enter") << deepl << false << "x\b" << "enter" << false << old;
    // With offered false the button must be hidden and is not clicked, so this row checks that
    // saving isn't possible rather than that a click is ignored.
    QTest::newRow("emptied: no save button") << baidu << false << "x\b" << "save" << false << old;
    QTest::newRow("spaces, then Enter") << deepl << false << "   " << "enter" << false << old;
    QTest::newRow("spaces: no save button") << deepl << true << "  " << "save" << false << old;
    QTest::newRow("typed: no clear button") << deepl << false << "new-key" << "clear" << false << old;
    // The spaces at both ends are removed before the key is stored.
    QTest::newRow("a new key, Enter") << deepl << false << " new-key-1234 " << "enter" << false << "new-key-1234";
    QTest::newRow("a new key, Enter (English)") << baidu << true << "new-key-4321" << "enter" << false
                                                << "new-key-4321";
    QTest::newRow("a new key, the save button") << baidu << false << "new-key-5678" << "save" << true
                                                << "new-key-5678";
    QTest::newRow("a new key, the save button (English)") << deepl << true << "new-key-8765" << "save" << true
                                                          << "new-key-8765";
    QTest::newRow("the clear button") << baidu << false << "" << "clear" << true << "";
    QTest::newRow("the clear button (English)") << deepl << true << "" << "clear" << true << "";
  }
  void storedKeyChangesOnlyWhenConfirmedOrCleared() {
    QFETCH(QString, name);
    QFETCH(bool, english);
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(bool, offered);
    QFETCH(QString, stored);
    // Declared before the Panel and kept to the end of the test, so that the texts of the panel
    // and those of the comparisons are made under the same language.
    const UiLanguage language(english);
    const auto say = [english](const char *zh, const char *en) {
      return QString::fromUtf8(english ? en : zh);
    };
    // The caption a text button draws.
    const auto caption = [](QQuickItem *button) {
      // A button has no caption to read directly, so the first direct child with a text property
      // is taken. An item without that property gives an invalid value and is passed over.
      for (QQuickItem *child : button->childItems())
        if (child->property("text").isValid()) return child->property("text").toString();
      return QString();
    };
    Panel p;
    QVERIFY(p.settings);
    const QString old = QStringLiteral("stored-key-9876");
    const auto keyNow = [&] {
      const TranslationRuntimeConfig c = p.settings->translationRuntimeConfig();
      return name == u"deeplApiKey" ? c.deeplApiKey : c.baiduSecretKey;
    };
    // The old key is set through the provider and not the model, so no pill is up before the
    // tested action.
    auto saved = startVoid(name == u"deeplApiKey" ? p.settings->setDeepLApiKey(old) : p.settings->setBaiduSecretKey(old));
    QTRY_VERIFY(*saved);
    // Looks at the held values whatever name they are stored under, so a leftover copy of a key
    // under another name is found too.
    const auto secureHolds = [&](const QString &value) {
      for (const QString &held : p.stores.secure->data()) if (held == value) return true;
      return false;
    };
    QVERIFY(secureHolds(old));

    // Clicks are sent to positions in the scene, so the key fields and their buttons must lie
    // within the window; hence a height of 3000.
    auto root = qmltest::createFromText(
        *p.rt,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { width: 420; height: 3000; visible: true\n"
        "  TranslationSettingsPanel { objectName: \"panelUnderTest\"; anchors.fill: parent } }");
    QVERIFY(root);
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    const QString fieldName = QStringLiteral("translationKey_") + name;
    QObject *field = qmltest::find(root.get(), fieldName);
    auto *input = qmltest::find<QQuickItem>(root.get(), fieldName + QStringLiteral("Input"));
    auto *save = qmltest::find<QQuickItem>(root.get(), fieldName + QStringLiteral("Save"));
    auto *clear = qmltest::find<QQuickItem>(root.get(), fieldName + QStringLiteral("Clear"));
    QVERIFY(field && input && save && clear);
    // The stored key shows only as its mask; its clear button is offered while nothing is typed.
    QCOMPARE(field->property("hint").toString(), QStringLiteral("••••••9876"));
    QCOMPARE(input->property("text").toString(), QString());
    QVERIFY(clear->isVisible() && !save->isVisible());
    QCOMPARE(caption(clear), say("清除", "Clear"));

    // Key events go to the window, which passes them to the item with the active focus. Typing
    // before the focus has arrived would lose the first keys.
    input->forceActiveFocus();
    QTRY_VERIFY(input->hasActiveFocus());
    for (const QChar c : typed) {
      // Text is sent as Latin-1 characters, so the rows can't type anything outside that set.
      if (c == u'\b') QTest::keyClick(window, Qt::Key_Backspace);
      else QTest::keyClick(window, c.toLatin1());
    }
    // What the field should hold after typing. Only the pair of x and Backspace is taken out, so a
    // row that uses Backspace in another way needs more than this line.
    const QString inField = QString(typed).remove(QStringLiteral("x\b"));
    QCOMPARE(input->property("text").toString(), inField);
    // The save button follows the trimmed text: three spaces are in the field, yet nothing can be
    // saved.
    QCOMPARE(save->isVisible(), !inField.trimmed().isEmpty());
    if (save->isVisible()) QCOMPARE(caption(save), say("保存", "Save"));
    if (action == u"enter") {
      QTest::keyClick(window, Qt::Key_Return);
    } else if (action == u"escape") {
      QTest::keyClick(window, Qt::Key_Escape);
    } else if (action == u"leave") {
      auto *other = qmltest::find<QQuickItem>(root.get(), QStringLiteral("translationKey_deeplApiKeyInput"));
      QVERIFY(other);
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(other));
      QTRY_VERIFY(!input->hasActiveFocus());
    } else if (action == u"save" || action == u"clear") {
      QQuickItem *button = action == u"save" ? save : clear;
      // The visibility is checked for rows with and without an offered button; the click follows
      // only when there is something to click.
      QCOMPARE(button->isVisible(), offered);
      if (offered) QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(button));
    }
    // Rows that keep the old key have no confirmation to wait for; they rely on the repeated
    // reading after the pause.
    if (stored != old)
      QTRY_COMPARE(qmltest::textOf(root.get(), QStringLiteral("translationStatusText")),
                   stored.isEmpty() ? say("密钥已清除", "Key cleared") : say("密钥已保存", "Key saved"));
    QTRY_COMPARE(keyNow(), stored);
    // Nothing else is under way: the key (in memory and in the secure store) stays as it is.
    QTest::qWait(50);
    QCOMPARE(keyNow(), stored);
    // A replaced or cleared key must be gone from the secure store, not just left unused next to
    // the new one.
    QCOMPARE(secureHolds(old), stored == old);
    if (!stored.isEmpty()) QVERIFY(secureHolds(stored));
    // The old key and all the new ones that get stored contain this middle part, so one search
    // covers them. A new row's key has to contain it as well, or this check passes without testing
    // anything.
    for (const QString &key : p.stores.backend->writtenKeys())
      QVERIFY2(!p.stores.backend->value(key).value_or(QVariant()).toString().contains(QLatin1String("-key-")),
               qPrintable(key));
    // A confirmed key leaves the field, which shows the new mask; a cleared one shows none.
    const bool confirmed = stored != old && !stored.isEmpty();
    // When nothing was confirmed or cleared, the typed text stays: after Esc or after leaving the
    // field, new-key is still there while the stored key is unchanged.
    QCOMPARE(input->property("text").toString(), confirmed || stored.isEmpty() ? QString() : inField);
    QCOMPARE(field->property("hint").toString(),
             stored.isEmpty() ? say("未配置", "Not configured") : tp::maskSecret(stored));
    // The clear button needs both a stored key and a field that is blank after trimming. It is
    // back after three spaces and Enter, but stays hidden while an unconfirmed key is in the
    // field.
    QCOMPARE(clear->isVisible(), !stored.isEmpty() && input->property("text").toString().trimmed().isEmpty());
  }

  // A refusal shows in the panel's own message bar, not as a window toast.
  void refusalsShowInThePanelsMessageBar() {
    Panel p;
    QVERIFY(p.settings);
    auto root = qmltest::createFromText(
        *p.rt,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { width: 420; height: 900; visible: true\n"
        "  TranslationSettingsPanel { objectName: \"panelUnderTest\"; anchors.fill: parent } }");
    QVERIFY(root);
    QObject *panel = qmltest::find(root.get(), QStringLiteral("panelUnderTest"));
    QVERIFY(panel);
    auto *bar = qmltest::find<QQuickItem>(panel, QStringLiteral("translationMessageBar"));
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    // The model is taken from the drawn panel, since a refusal by p.model would not reach this
    // message bar. The result is null if the property holds another type.
    auto *model = panel->property("model").value<TranslationSettingsPanelModel *>();
    QVERIFY(model);
    // The panel was given no conversation, so the session scope is refused, and the bar is up by
    // the time the call returns.
    model->setScope(QStringLiteral("session"));
    QVERIFY(bar->isVisible());
    QCOMPARE(qmltest::textOf(panel, QStringLiteral("translationMessageBarText")),
             QStringLiteral("当前没有打开会话，仅可配置全局默认"));
    QVERIFY(!ToastHelper::of(*p.rt).showing());
    // The second refusal replaces the text of the first while the bar is still showing.
    model->applyToAll();
    QCOMPARE(qmltest::textOf(panel, QStringLiteral("translationMessageBarText")), QStringLiteral("当前没有可应用的会话"));
  }
};

// Makes the main function that runs the slots. The class is declared in a source file, so the
// generated moc code has to be included after it.
QTEST_MAIN(TranslationPanelTest)
#include "tst_translation_panel.moc"
