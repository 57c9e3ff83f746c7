// A restart keeps the settings: the primary window started as the program starts it, every
// kind of setting changed through the settings sheet (appearance, notifications, the
// translation tab with a secret key), the program ended at once through the window's exit,
// then started again over the same preference file and the same keyring. The second window starts with what the first
// one chose, and its sheet shows it.
#include <QDir>
#include <QTest>

#include "core/config/app_config.h"
#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services/app_initializer.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/secure_store.h"
#include "core/services/window_service.h"
#include "core/utils/async.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "features/settings/settings_translation_tab_model.h"
#include "features/settings/settings_sheet_model.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"

namespace {

// What outlives the process: the keyring's entries (the preference file is the real one).
struct Keyring {
  QHash<QString, QString> entries;
  MemorySecureStore *current = nullptr;
};

// Starts the program's primary window over the keyring, with no backend to reach (the
// settings need none) and no proxy probe; null when its root does not come.
WindowRuntime *startOver(Keyring &keyring) {
  QMetaObject::Connection wiring =
      QObject::connect(&WindowHost::instance(), &WindowHost::windowCreated, [&keyring](WindowRuntime *rt) {
        rt->provide<AppConfig>(AppConfig::forOrigin(QUrl(QStringLiteral("http://127.0.0.1:9"))));
        auto secure = std::make_unique<MemorySecureStore>(rt->clock());
        secure->setImmediate(true);
        for (auto it = keyring.entries.cbegin(); it != keyring.entries.cend(); ++it) secure->put(it.key(), it.value());
        keyring.current = secure.get();
        rt->provide<SecureStore>(std::move(secure));
        AppInitializer::Steps steps;
        steps.probeProxy = []() -> QCoro::Task<void> { co_return; };
        rt->service<AppInitializer>().setSteps(steps);
      });
  const bool started = startPrimaryWindow({});
  QObject::disconnect(wiring);
  WindowRuntime *runtime = started ? WindowHost::instance().primary() : nullptr;
  if (!runtime) return nullptr;
  WindowBootstrap &boot = runtime->service<WindowBootstrap>();
  if (!QTest::qWaitFor([&] { return boot.root() && runtime->service<SettingsProvider>().isLoaded(); }, 20'000))
    return nullptr;
  return runtime;
}

struct OpenSheet {
  std::unique_ptr<QObject> sheet;
  SettingsSheetModel *vm = nullptr;
  SettingsTranslationTabModel *translation = nullptr;

  explicit OpenSheet(WindowRuntime &runtime) {
    sheet = qmltest::create(runtime, QStringLiteral("features/settings/SettingsBottomSheet.qml"),
                            {{QStringLiteral("width"), 1200}, {QStringLiteral("height"), 900}});
    if (!sheet) return;
    vm = qmltest::find<SettingsSheetModel>(sheet.get(), QStringLiteral("settingsSheetModel"));
    if (!vm) return;
    vm->setCurrentTab(3);
    if (QTest::qWaitFor([&] { return qmltest::find(sheet.get(), QStringLiteral("settingsTranslationTabModel")); }, 10'000))
      translation = qmltest::find<SettingsTranslationTabModel>(sheet.get(), QStringLiteral("settingsTranslationTabModel"));
  }
};

const QStringList kChosenFields{"name", "status", "email"};

}  // namespace

class SettingsRestartTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QDir(QFileInfo(FilePreferenceBackend::defaultPath()).absolutePath()).removeRecursively();
    QDir(prefs_file::fallbackFolder()).removeRecursively();
  }
  void cleanup() { WindowHost::instance().closeAll(); }

  void everySettingSurvivesARestart() {
    Keyring keyring;
    {
      WindowRuntime *runtime = startOver(keyring);
      QVERIFY(runtime);
      OpenSheet open(*runtime);
      QVERIFY(open.vm);
      QVERIFY(open.translation);
      SettingsSheetModel &vm = *open.vm;
      SettingsProvider &settings = runtime->service<SettingsProvider>();

      // Appearance.
      vm.chooseThemeMode(QStringLiteral("dark"));
      vm.chooseLanguage(QStringLiteral("en"));
      vm.chooseCloseAction(QStringLiteral("exit"));
      vm.applyPreset(QStringLiteral("minimal"));
      QTRY_COMPARE(settings.sessionDisplay(), (QStringList{"name", "status"}));
      vm.toggleDisplayOption(QStringLiteral("email"));
      // Notifications: every switch away from its default, another sound, then all off.
      vm.setNotificationSound(false);
      vm.setNotificationShowPreview(false);
      vm.setNotificationGroupMessages(false);
      vm.chooseSound(QStringLiteral("chime"));
      QTRY_COMPARE(notificationSoundName(settings.settings().notificationSoundFile), QStringLiteral("chime"));
      vm.setNotificationEnabled(false);
      // Translation: languages, engine, rules and a secret key.
      open.translation->setReceiveTargetLanguage(QStringLiteral("en"));
      open.translation->setTranslatorType(QStringLiteral("deepl"));
      open.translation->setSkipChineseTranslation(false);
      open.translation->setCredential(QStringLiteral("deeplApiKey"), QStringLiteral("deepl-key-0426"));

      QTRY_VERIFY(!settings.settings().notificationEnabled);
      QTRY_COMPARE(settings.sessionDisplay(), kChosenFields);
      QTRY_COMPARE(settings.closeActionName(), QStringLiteral("exit"));
      QTRY_COMPARE(vm.language(), QStringLiteral("en"));
      QTRY_COMPARE(runtime->service<ThemeProvider>().themeModeName(), QStringLiteral("dark"));
      QTRY_COMPARE(settings.globalTranslationSettings().receiveTargetLanguage, QStringLiteral("en"));
      QTRY_VERIFY(!settings.globalTranslationSettings().skipChineseTranslation);
      QTRY_COMPARE(open.translation->secretMask(QStringLiteral("deeplApiKey")), QStringLiteral("••••••0426"));

      // The program ends through the window's own exit ("退出应用"): its writes land first.
      // The keyring keeps what was stored in it.
      open.sheet.reset();
      QList<int> exits;
      WindowHost::instance().setProcessExit([&exits](int code) { exits << code; });
      runDetached(runtime->service<WindowService>().close(QStringLiteral("exit"), false), QStringLiteral("test"));
      QTRY_COMPARE_WITH_TIMEOUT(exits, QList<int>{0}, 20'000);
      WindowHost::instance().setProcessExit({});
      keyring.entries = keyring.current->data();
      shutdownWindows();
      QVERIFY(WindowHost::instance().windows().isEmpty());
    }
    // The secret is in the keyring, never in the preference file.
    const prefs_file::PrefMap onDisk = prefs_file::load(FilePreferenceBackend::defaultPath());
    QVERIFY(!onDisk.isEmpty());
    for (const QString &key : onDisk.keys())
      QVERIFY2(!onDisk.value(key)->toString().contains(QStringLiteral("deepl-key-0426")), qPrintable(key));

    WindowRuntime *runtime = startOver(keyring);
    QVERIFY(runtime);
    WindowBootstrap &boot = runtime->service<WindowBootstrap>();
    QCOMPARE(boot.locale(), QStringLiteral("en"));
    QCOMPARE(runtime->service<ThemeProvider>().themeModeName(), QStringLiteral("dark"));
    const SettingsProvider &settings = runtime->service<SettingsProvider>();
    const AppSettings stored = settings.settings();
    QCOMPARE(settings.closeActionName(), QStringLiteral("exit"));
    QCOMPARE(stored.sessionDisplay, kChosenFields);
    QVERIFY(!stored.notificationEnabled);
    QVERIFY(!stored.notificationSound);
    QVERIFY(!stored.notificationShowPreview);
    QVERIFY(!stored.notificationGroupMessages);
    QCOMPARE(notificationSoundName(stored.notificationSoundFile), QStringLiteral("chime"));
    const TranslationSettings translation = settings.globalTranslationSettings();
    QCOMPARE(translation.receiveTargetLanguage, QStringLiteral("en"));
    QCOMPARE(translation.sendTranslator, QStringLiteral("deepl"));
    QVERIFY(!translation.skipChineseTranslation);

    // The sheet of the new window shows the same.
    OpenSheet open(*runtime);
    QVERIFY(open.vm);
    QVERIFY(open.translation);
    QCOMPARE(open.vm->themeMode(), QStringLiteral("dark"));
    QCOMPARE(open.vm->language(), QStringLiteral("en"));
    QCOMPARE(open.vm->closeAction(), QStringLiteral("exit"));
    QCOMPARE(open.vm->sessionDisplay(), kChosenFields);
    QVERIFY(!open.vm->notificationEnabled());
    QTRY_COMPARE(open.translation->secretMask(QStringLiteral("deeplApiKey")), QStringLiteral("••••••0426"));
    QCOMPARE(open.translation->translatorType(), QStringLiteral("deepl"));
  }
};

QTEST_MAIN(SettingsRestartTest)
#include "tst_settings_restart.moc"
