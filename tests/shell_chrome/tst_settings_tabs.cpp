// The settings sheet's tabs as drawn: the proxy tab (heading, status icon and chips by the
// detected route, the coverage note in both languages, the refresh button disabled with its
// spinner while a detection runs, its toast only while the tab is shown), the translation
// tab (what shows with translation off and on, the credential chips, the engine note, the
// secrets never in the view, one eye per field; a stored secret that typing in its field
// leaves alone until a new one is confirmed or it is cleared), the appearance tab's captions and close
// action rows, and the settings screen's add-account row.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "../proxy/fake_ports.h"
#include "../signin/signin_fixture.h"
#include "core/providers/settings_provider.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "features/settings/settings_sheet_model.h"
#include "features/settings/settings_translation_tab_model.h"

using namespace signin;

namespace {

// Builds the settings sheet's QML at the given width and a height of 900, and looks things up in
// it by objectName. It owns the root, while `vm` is a borrowed pointer into that tree. The tests
// declare it after their window, so it is destroyed before the runtime it was created from.
struct Sheet {
  std::unique_ptr<QObject> root;
  SettingsSheetModel *vm = nullptr;
  explicit Sheet(WindowRuntime &runtime, int width = 1200) {
    root = qmltest::create(runtime, QStringLiteral("features/settings/SettingsBottomSheet.qml"),
                           {{QStringLiteral("width"), width}, {QStringLiteral("height"), 900}});
    // When creation fails the lookup is skipped and `vm` stays null, so a test's single check of
    // `vm` covers both a sheet that did not load and a model that was not found.
    if (root) vm = qmltest::find<SettingsSheetModel>(root.get(), QStringLiteral("settingsSheetModel"));
  }
  QObject *find(const QString &name) const { return qmltest::find(root.get(), name); }
  QString text(const QString &name) const { return qmltest::textOf(root.get(), name); }
  // Every item of that objectName below the sheet, in tree order.
  QList<QQuickItem *> all(const QString &name) const {
    QList<QQuickItem *> out;
    // Goes by childItems(), the visual tree, and takes an item before its children. The chips
    // therefore come out in the order the chip list expects. It is a std::function because the
    // lambda has to call itself.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
      if (item->objectName() == name) out << item;
      for (QQuickItem *child : item->childItems()) walk(child);
    };
    // A root that is null or not an item gives an empty list.
    if (auto *item = qobject_cast<QQuickItem *>(root.get())) walk(item);
    return out;
  }
};

// The window's resource proxy service reads `environment` for its variables; its system
// proxy step answers a second later on the test clock (a detection that takes its time).
DesktopResourceProxyService &proxyWith(SignInWindow &w, TestClock &clock, QHash<QString, QString> environment) {
  // The fake has to be in the runtime before anything asks for a RegistryPort, otherwise provide()
  // refuses it and the run aborts. That is why the tests call this function before they create the
  // sheet.
  auto registry = std::make_unique<FakeRegistryPort>();
  registry->clock = &clock;
  registry->delayMs = 1000;
  if (!w.runtime->provide<RegistryPort>(std::move(registry))) qFatal("the registry port was made before the test's");
  DesktopResourceProxyService &proxy = w.runtime->service<DesktopResourceProxyService>();
  // The map is captured by value because the reader outlives this call. A variable that is not in
  // the map reads as an empty string.
  proxy.setEnvironmentReader([environment](const char *name) { return environment.value(QLatin1String(name)); });
  // With no ports to probe, a proxy that happens to run on the test machine cannot change the
  // detected route.
  proxy.setProbePorts({});
  return proxy;
}

}  // namespace

class SettingsTabsTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected texts come from the row, so the same test body serves both languages. `coverage`
  // holds a fragment of the note, the other text columns the full text.
  void proxyTab_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("coverage");
    QTest::addColumn<QString>("toast");
    const QStringList zh{"头像 / 贴纸 / 缩略图", "Google 翻译 / 兜底", "工作台 API / WS"};
    const QStringList en{"Avatars / Stickers / Previews", "Google Translate / fallback", "Workstation API / WS"};
    // Without a route the three fixed chips are all there is, and the icon is the neutral one.
    QTest::newRow("no route") << "zh-CN" << "" << zh << "info" << "让 TikTok 资源、Google 翻译与工作台后端访问自动跟随本机代理"
                              << "例如 tiktokcdn、byteimg、ibytedtos、muscdn，同时" << "兼容出口探测已刷新";
    QTest::newRow("environment route") << "zh-CN" << "http://127.0.0.1:7897" << (zh + QStringList{"127.0.0.1:7897"})
                                       << "check_circle" << "让 TikTok 资源、Google 翻译与工作台后端访问自动跟随本机代理"
                                       << "例如 tiktokcdn、byteimg、ibytedtos、muscdn，同时"
                                       << "兼容出口探测已刷新";
    QTest::newRow("english") << "en" << "http://127.0.0.1:7897" << (en + QStringList{"127.0.0.1:7897"}) << "check_circle"
                             << "Automatically route TikTok media, Google Translate, and workstation backend access through "
                                "the local proxy"
                             << "such as tiktokcdn, byteimg, ibytedtos, and muscdn, to Google"
                             << "Compatibility route detection refreshed";
  }
  // Lets a detection already under way finish, starts one through the button and looks at the
  // button before and after it. The drawn texts are compared last, when the route is settled.
  void proxyTab() {
    QFETCH(QString, locale);
    QFETCH(QString, proxy);
    QFETCH(QStringList, chips);
    QFETCH(QString, icon);
    QFETCH(QString, heading);
    QFETCH(QString, coverage);
    QFETCH(QString, toast);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, locale);
    DesktopResourceProxyService &service = proxyWith(w, clock, {{QStringLiteral("HTTP_PROXY"), proxy}});
    Sheet sheet(*w.runtime);
    QVERIFY(sheet.vm);
    // The tab's items may appear after the switch, so the button is waited for before anything is
    // read from it.
    sheet.vm->setCurrentTab(SettingsSheetModel::kProxyTab);
    QTRY_VERIFY(sheet.find(QStringLiteral("proxyRefresh")));
    // The lambda runs again on each retry, moving the test clock one second, and the event loop
    // turns between the retries. The registry's delayed answer can arrive that way. The detection
    // must be over here, or the one seen after the click could be an older one.
    QTRY_VERIFY([&] {
      clock.advance(1000);
      return !service.isDetecting();
    }());
    QObject *refresh = sheet.find(QStringLiteral("proxyRefresh"));
    // Emits the button's signal directly, without a window or a mouse. The return value says that
    // the signal exists and was invoked, not what its handler did.
    QVERIFY(QMetaObject::invokeMethod(refresh, "clicked"));
    // Disabled with its spinner while the detection runs.
    QVERIFY(service.isDetecting());
    QCOMPARE(refresh->property("enabled").toBool(), false);
    QCOMPARE(refresh->property("busy").toBool(), true);
    QVERIFY(QMetaObject::invokeMethod(refresh, "clicked"));  // disabled: no second detection
    QTRY_VERIFY([&] {
      clock.advance(1000);
      return !service.isDetecting();
    }());
    QCOMPARE(refresh->property("enabled").toBool(), true);
    QCOMPARE(refresh->property("busy").toBool(), false);
    // Waited for, since the toast may come a little after the detection has ended.
    QTRY_COMPARE(w.toast().message(), toast);

    QCOMPARE(sheet.text(QStringLiteral("proxyHeading")), heading);
    QCOMPARE(sheet.find(QStringLiteral("proxyStatusIcon"))->property("name").toString(), icon);
    // Read in tree order, so the comparison covers the order of the chips as well as their labels.
    QStringList shown;
    for (QQuickItem *chip : sheet.all(QStringLiteral("proxyChip"))) shown << chip->property("label").toString();
    QCOMPARE(shown, chips);
    const QList<QQuickItem *> items = sheet.all(QStringLiteral("proxyChip"));
    // Index 3 is the address chip. In the row without a route the indexes end at 2, so there no
    // chip may be emphasized.
    for (qsizetype i = 0; i < items.size(); ++i)
      QCOMPARE(items.at(i)->property("emphasized").toBool(), i == 3);
    QVERIFY2(sheet.text(QStringLiteral("proxyCoverage")).contains(coverage), qPrintable(sheet.text("proxyCoverage")));
  }

  // The tab left before the detection ends: no toast.
  void aRefreshEndingAfterTheTabIsLeftSaysNothing() {
    // The first detection is drained before the refresh, so the one that ends after the tab change
    // is surely the refresh. It is started on the model, as the button plays no part here.
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    DesktopResourceProxyService &service = proxyWith(w, clock, {});
    Sheet sheet(*w.runtime);
    QVERIFY(sheet.vm);
    sheet.vm->setCurrentTab(SettingsSheetModel::kProxyTab);
    QTRY_VERIFY([&] {
      clock.advance(1000);
      return !service.isDetecting();
    }());
    sheet.vm->refreshProxy();
    QVERIFY(service.isDetecting());
    // The clock has not moved since the refresh, so the registry's answer is still a second away
    // when the tab is left.
    sheet.vm->setCurrentTab(0);
    QTRY_VERIFY([&] {
      clock.advance(1000);
      return !service.isDetecting();
    }());
    // Rules out this one toast; another message may be showing.
    QVERIFY(w.toast().message() != QStringLiteral("兼容出口探测已刷新"));
  }

  // Drives the tab through its model and reads the results from two places, the settings provider
  // for what was stored and the drawn items for what is shown. Most steps wait, because a change
  // travels from the model through the provider back to the view.
  void translationTab() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    SettingsProvider &settings = w.runtime->service<SettingsProvider>();
    // The settings load asynchronously. Waiting here keeps a late load from overwriting what the
    // test sets.
    QTRY_VERIFY(settings.isLoaded());
    Sheet sheet(*w.runtime);
    QVERIFY(sheet.vm);
    sheet.vm->setCurrentTab(3);
    QTRY_VERIFY(sheet.find(QStringLiteral("settingsTranslationTabModel")));
    auto *vm = qmltest::find<SettingsTranslationTabModel>(sheet.root.get(), QStringLiteral("settingsTranslationTabModel"));
    QVERIFY(vm);
    // The details exist while translation is off and are merely hidden, so the test checks
    // visibility instead of whether the item can be found.
    auto *details = qmltest::find<QQuickItem>(sheet.root.get(), QStringLiteral("translationDetails"));
    // Off: only the hint and the master switch.
    QVERIFY(!settings.settings().translationEnabled);
    QVERIFY(!details->isVisible());
    vm->setTranslationEnabled(true);
    QTRY_VERIFY(details->isVisible());

    // Looks up the chip by its key first and then the text inside it, because the text items of
    // all chips share one objectName.
    auto chipText = [&](const char *key) {
      return qmltest::textOf(sheet.find(QStringLiteral("credentialChip_") + QLatin1String(key)), "credentialChipText");
    };
    // No AI credential was entered by this test, so the chip shows the state the settings start
    // with.
    QTRY_COMPARE(chipText("ai"), QStringLiteral("AI 已配置"));
    QCOMPARE(chipText("baidu"), QStringLiteral("百度 未配置"));
    // Baidu needs two values. The identifier is trimmed on its way in, " 2026 " becoming "2026",
    // but alone it leaves the chip unconfigured; the secret key below completes the pair.
    vm->setCredential(QStringLiteral("baiduAppId"), QStringLiteral(" 2026 "));
    QTRY_COMPARE(settings.settings().baiduAppId, QStringLiteral("2026"));
    QCOMPARE(chipText("baidu"), QStringLiteral("百度 未配置"));
    vm->setCredential(QStringLiteral("baiduSecretKey"), QStringLiteral("baidu-secret-77"));
    QTRY_COMPARE(chipText("baidu"), QStringLiteral("百度 已配置"));
    // Three spaces must not count as a key, so the chip stays unconfigured.
    vm->setCredential(QStringLiteral("deeplApiKey"), QStringLiteral("   "));
    QTRY_COMPARE(settings.settings().deeplApiKey, QString());
    QCOMPARE(chipText("deepl"), QStringLiteral("DeepL 未配置"));
    // Four chips share a row on a wide sheet.
    auto *flow = qmltest::find<QQuickItem>(sheet.root.get(), QStringLiteral("credentialChips"));
    // A quarter of the row after 24 is set aside for spacing: a flow 1000 wide would give chips of
    // 244.
    QCOMPARE(sheet.find(QStringLiteral("credentialChip_ai"))->property("width").toReal(), (flow->width() - 24) / 4);

    // The engine note by engine; the three local engines share one.
    vm->setTranslatorType(QStringLiteral("google"));
    QTRY_VERIFY(sheet.text(QStringLiteral("engineNote")).startsWith(QStringLiteral("Google 翻译无需本地密钥")));
    // Kept so that the next note can be recognised as a different one.
    const QString google = sheet.text(QStringLiteral("engineNote"));
    vm->setTranslatorType(QStringLiteral("baidu"));
    QTRY_VERIFY(sheet.text(QStringLiteral("engineNote")) != google);
    const QString local = sheet.text(QStringLiteral("engineNote"));
    // The note is expected to stay the same here, so waiting on it would prove nothing. The wait
    // is on the stored engine, and the note is compared after that.
    vm->setTranslatorType(QStringLiteral("deepl"));
    QTRY_COMPARE(settings.settings().translatorType, QStringLiteral("deepl"));
    QCOMPARE(sheet.text(QStringLiteral("engineNote")), local);
    QCOMPARE(vm->replyLanguages().size(), 6);
    QCOMPARE(sheet.text(QStringLiteral("pageSizeNote")), QStringLiteral("固定每页 20 条，与 TikTok 官方客户端保持一致。"));

    // A stored secret shows as its mask in the hint, never as itself; the identifier shows as stored.
    QObject *secret = sheet.find(QStringLiteral("credential_baiduSecretKey"));
    // The hint is a fixed prefix plus the model's mask, so the drawn text and the model must agree
    // on the mask.
    QTRY_COMPARE(secret->property("hint").toString(), QStringLiteral("已保存 ") + vm->secretMask("baiduSecretKey"));
    QVERIFY(!vm->secretMask("baiduSecretKey").contains(QStringLiteral("baidu-secret")));
    // The secret's input stays empty even though a value is stored, while the identifier's input
    // is filled with it.
    QCOMPARE(qmltest::textOf(sheet.root.get(), "credential_baiduSecretKeyInput"), QString());
    QCOMPARE(qmltest::textOf(sheet.root.get(), "credential_baiduAppIdInput"), QStringLiteral("2026"));
    // The eye of one field shows that field only.
    QObject *deepl = sheet.find(QStringLiteral("credential_deeplApiKey"));
    QVERIFY(deepl->property("hidden").toBool() && secret->property("hidden").toBool());
    QCOMPARE(sheet.find(QStringLiteral("credential_deeplApiKeyEye"))->property("tip").toString(), QStringLiteral("显示"));
    // The tip names what a press would do next: "显示" while the text is hidden, "隐藏" once it can be
    // read. The Baidu field must keep its own hidden state meanwhile.
    deepl->setProperty("hidden", false);
    QCOMPARE(sheet.find(QStringLiteral("credential_deeplApiKeyEye"))->property("tip").toString(), QStringLiteral("隐藏"));
    QVERIFY(secret->property("hidden").toBool());
    // The identifier is shown in the open, so its eye is not visible.
    QVERIFY(!sheet.find(QStringLiteral("credential_baiduAppIdEye"))->property("visible").toBool());
  }

  // A stored secret under real keystrokes: what is typed stays in the field until Enter or
  // the save button confirms a non-blank text; the clear button erases it on purpose.
  void storedSecretChangesOnlyWhenConfirmedOrCleared_data() {
    QTest::addColumn<QString>("typed");   // keys typed into the DeepL field; '\b' is Backspace
    QTest::addColumn<QString>("confirm");  // "", "enter", "save", "clear"
    QTest::addColumn<QString>("stored");   // the DeepL key afterwards
    const QString old = QStringLiteral("deepl-key-9876");
    // Typing x and deleting it leaves an empty field that has been edited. This tells an edited
    // field apart from one nobody touched.
    QTest::newRow("a stray key and Backspace") << QStringLiteral("x\b") << QString() << old;
    QTest::newRow("typed, never confirmed") << QStringLiteral("new-key") << QString() << old;
    // Enter on an emptied field is not a request to erase; the stored key survives.
    QTest::newRow("emptied, then Enter") << QStringLiteral("x\b") << QStringLiteral("enter") << old;
    QTest::newRow("spaces, then Enter") << QStringLiteral("   ") << QStringLiteral("enter") << old;
    // The outer spaces are dropped on confirmation, so " new-key-1234 " is stored without them.
    QTest::newRow("a new key, Enter") << QStringLiteral(" new-key-1234 ") << QStringLiteral("enter")
                                      << QStringLiteral("new-key-1234");
    QTest::newRow("a new key, the save button") << QStringLiteral("new-key-5678") << QStringLiteral("save")
                                                << QStringLiteral("new-key-5678");
    QTest::newRow("the clear button") << QString() << QStringLiteral("clear") << QString();
  }
  // Stores a key first, then opens the tab in a real window and sends key and mouse events.
  // Afterwards it compares four places: the provider, the secure store, the chip and the field
  // itself.
  void storedSecretChangesOnlyWhenConfirmedOrCleared() {
    QFETCH(QString, typed);
    QFETCH(QString, confirm);
    QFETCH(QString, stored);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    SettingsProvider &settings = w.runtime->service<SettingsProvider>();
    QTRY_VERIFY(settings.isLoaded());
    // Must equal the literal in the data function, since the rows that expect no change compare
    // against that one.
    const QString old = QStringLiteral("deepl-key-9876");
    // The key and the master switch are saved before the sheet exists, so the tab opens with its
    // details shown and the secret already stored.
    auto saved = authtest::run(settings.setDeepLApiKey(old));
    auto enabled = authtest::run(settings.setTranslationEnabled(true));
    QTRY_VERIFY(saved->settled && enabled->settled);
    // Searches the values in the secure store for an exact match, whatever name they are kept
    // under.
    auto secureHolds = [&](const QString &value) {
      for (const QString &held : w.secure->data()) if (held == value) return true;
      return false;
    };
    QVERIFY(secureHolds(old));
    QVERIFY(settings.settings().translationEnabled);

    Sheet sheet(*w.runtime);
    QVERIFY(sheet.vm);
    // Tall enough that the credentials need no scrolling to be clicked.
    QQuickWindow window;
    window.resize(1200, 3600);
    sheet.root->setProperty("height", 3600);
    // This sets the visual parent, which brings the sheet into the window's scene. Ownership stays
    // with `sheet.root`.
    qobject_cast<QQuickItem *>(sheet.root.get())->setParentItem(window.contentItem());
    window.show();
    // Focus and input events need a window that is on screen, so exposure is awaited before any of
    // them.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    sheet.vm->setCurrentTab(3);
    QTRY_VERIFY(sheet.find(QStringLiteral("credential_deeplApiKeyInput")));
    auto *input = qmltest::find<QQuickItem>(sheet.root.get(), QStringLiteral("credential_deeplApiKeyInput"));
    QObject *field = sheet.find(QStringLiteral("credential_deeplApiKey"));
    auto chip = [&] {
      return qmltest::textOf(sheet.find(QStringLiteral("credentialChip_deepl")), "credentialChipText");
    };
    QTRY_COMPARE(chip(), QStringLiteral("DeepL 已配置"));
    QVERIFY(field->property("hint").toString().startsWith(QStringLiteral("已保存 ")));
    // The field opens empty although a key is stored; the hint alone tells that there is one.
    QCOMPARE(input->property("text").toString(), QString());

    // Keys are sent to the window, which hands them to the item with active focus. Typing before
    // the focus has arrived would lose them.
    input->forceActiveFocus();
    QTRY_VERIFY(input->hasActiveFocus());
    for (const QChar c : typed) {
      // The character '\b' is turned into a real Backspace key press. The others go through
      // toLatin1(), so the `typed` column must keep to Latin-1 characters.
      if (c == u'\b') QTest::keyClick(&window, Qt::Key_Backspace);
      else QTest::keyClick(&window, c.toLatin1());
    }
    // The expected text is what was typed minus each "x\b" pair: "x\b" leaves nothing, while "
    // new-key-1234 " keeps its spaces, as trimming waits for the confirmation.
    QCOMPARE(input->property("text").toString(), QString(typed).remove(QStringLiteral("x\b")));
    if (confirm == u"enter") {
      QTest::keyClick(&window, Qt::Key_Return);
    } else if (!confirm.isEmpty()) {
      auto *button = qmltest::find<QQuickItem>(sheet.root.get(), confirm == u"save" ? QStringLiteral("credential_deeplApiKeySave")
                                                                                   : QStringLiteral("credential_deeplApiKeyClear"));
      // A click at the centre of a hidden button would land on something else, so visibility is
      // checked first.
      QVERIFY(button && button->isVisible());
      QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(button));
    }
    QTRY_COMPARE(settings.settings().deeplApiKey, stored);
    // Nothing else is under way: the stored value (in memory and in the secure store) and
    // the chip stay as they are now.
    QTest::qWait(50);
    // In the rows that expect the old key the comparison above holds from the start. This one,
    // after the wait, is what would notice a late write.
    QCOMPARE(settings.settings().deeplApiKey, stored);
    // A replaced or cleared key must be gone from the secure store, not left beside the new one.
    QTRY_COMPARE(secureHolds(old), stored == old);
    if (!stored.isEmpty()) QTRY_VERIFY(secureHolds(stored));
    QCOMPARE(chip(), stored.isEmpty() ? QStringLiteral("DeepL 未配置") : QStringLiteral("DeepL 已配置"));
    // True for the two rows that store a new key. Clearing also changes the stored value but
    // leaves no mask to show.
    const bool confirmed = stored != old && !stored.isEmpty();
    if (confirmed) QCOMPARE(input->property("text").toString(), QString());  // the new mask shows instead
    QCOMPARE(field->property("hint").toString().startsWith(QStringLiteral("已保存 ")), !stored.isEmpty());
    // Every string contains the empty string, so after clearing the hint is searched for the old
    // key instead.
    QVERIFY(!field->property("hint").toString().contains(stored.isEmpty() ? old : stored));
  }

  // Selects no tab, so it relies on the sheet opening with the appearance tab's items in place.
  void appearanceTab() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    SettingsProvider &settings = w.runtime->service<SettingsProvider>();
    QTRY_VERIFY(settings.isLoaded());
    Sheet sheet(*w.runtime);
    QVERIFY(sheet.vm);
    QCOMPARE(sheet.text(QStringLiteral("languageCaption")), QStringLiteral("全局语言偏好，立即同步所有工作台窗口。"));
    QCOMPARE(sheet.text(QStringLiteral("themeCaption")), QStringLiteral("浅色 / 深色 / 跟随系统"));
    QStringList descriptions;
    for (QQuickItem *d : sheet.all(QStringLiteral("closeActionDescription"))) descriptions << d->property("text").toString();
    // Tree order puts the minimize row before the exit row, and the two texts are compared in that
    // order.
    QCOMPARE(descriptions, (QStringList{"点击关闭按钮后保留后台运行，便于快速恢复并接收消息", "点击关闭按钮后彻底退出应用，释放系统资源"}));
    QObject *minimize = sheet.find(QStringLiteral("closeActionChoice_minimize"));
    QObject *exit = sheet.find(QStringLiteral("closeActionChoice_exit"));
    // Minimize is the choice in force before anything is clicked.
    QVERIFY(minimize->property("current").toBool() && !exit->property("current").toBool());
    QVERIFY(QMetaObject::invokeMethod(exit, "clicked"));
    // The choice must reach the provider first; the rows then follow it, and one of the two is
    // current at a time.
    QTRY_COMPARE(settings.closeActionName(), QStringLiteral("exit"));
    QTRY_VERIFY(exit->property("current").toBool());
    QVERIFY(!minimize->property("current").toBool());
    // Themes in the order light, system, dark.
    QStringList modes;
    // `modes` is a list of maps, and the entry under "value" is the theme's name.
    for (const QVariant &m : sheet.find(QStringLiteral("themeChoice"))->property("modes").toList())
      modes << m.toMap().value("value").toString();
    QCOMPARE(modes, (QStringList{"light", "system", "dark"}));
  }

  // Tapping the row opens a notice that the feature is still being built, and that notice is the
  // one dialog in the window.
  void settingsScreenAddsNoAccountYet() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    auto screen = qmltest::create(*w.runtime, QStringLiteral("features/settings/SettingsScreen.qml"),
                                  {{QStringLiteral("width"), 800}, {QStringLiteral("height"), 900}});
    QVERIFY(screen);
    QObject *add = qmltest::find(screen.get(), QStringLiteral("settingsAddAccount"));
    QVERIFY(add);
    QCOMPARE(add->property("title").toString(), QStringLiteral("添加账号"));
    QVERIFY(QMetaObject::invokeMethod(add, "tapped"));
    QTRY_COMPARE(w.dialogs().dialogs().size(), 1);
    const QVariantMap dialog = w.dialogs().dialogs().constFirst().toMap();
    // Joins all the dialog's values, so the test does not depend on which key holds the message or
    // the button. Values without a text form add nothing, and the separator keeps a match from
    // spanning two values.
    QString all;
    for (auto it = dialog.cbegin(); it != dialog.cend(); ++it) all += it.value().toString() + u'|';
    QVERIFY2(all.contains(QStringLiteral("添加账号功能开发中，敬请期待！")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("知道了")), qPrintable(all));
  }
};

// QTEST_MAIN supplies main(), so this file builds into a test program of its own. The class has
// Q_OBJECT inside a .cpp, which is why its moc file is included at the end.
QTEST_MAIN(SettingsTabsTest)
#include "tst_settings_tabs.moc"
