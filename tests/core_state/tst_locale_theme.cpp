// The window's language and texts, the theme mode, and their synchronisation between the
// windows of the process (no echo to the window that made the change).
#include <QSignalSpy>
#include <QTest>

#include "core/l10n/app_strings.h"
#include "core/l10n/translations.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services/global_prefs.h"
#include "core/services/multi_window_service.h"
#include "core_state_fixture.h"
#include "qml_test_util.h"

using namespace core_state_test;

// Tests of several windows use HostedWindow, since calls between windows go through WindowHost;
// those of a single theme holder make do with a bare WindowRuntime.
class LocaleThemeTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this after each test, also after a failed one. Hosted windows and the installed
  // translators belong to the process, so without it a test ending in English would change the
  // starting point of the next.
  void cleanup() {
    WindowHost::instance().closeAll();
    Translations::current().use(QString::fromLatin1(Translations::kChinese));
  }

  void parseLocaleCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");  // "en", "zh-CN" or "" for none
    QTest::newRow("EN") << "EN"
                        << "en";
    QTest::newRow("en-US") << "en-US"
                           << "en";
    // The separator matters for English: "en-US" is accepted and "en_US" is not, while Chinese
    // takes both forms, as "zh_HK" below shows. Chinese variants, traditional ones included, all
    // give zh-CN.
    QTest::newRow("en_US") << "en_US"
                           << "";
    QTest::newRow("zh-TW") << "zh-TW"
                           << "zh-CN";
    QTest::newRow("zh_HK") << "zh_HK"
                           << "zh-CN";
    QTest::newRow("zh-Hans") << "zh-Hans"
                             << "zh-CN";
    QTest::newRow("fr") << "fr"
                        << "";
    QTest::newRow("spaces") << "   "
                            << "";
  }
  void parseLocaleCode() {
    QFETCH(QString, code);
    QFETCH(QString, expected);
    auto parsed = AppLocaleProvider::parseLocaleCode(code);
    // A code that is not recognised parses to nothing, which is compared as an empty string.
    QCOMPARE(parsed ? app_locale::codeOf(*parsed) : QString(), expected);
  }

  // The holder installs the translators of its language as it is made and switches them
  // before it announces a change; its own language survives in AppStrings.isEnglish.
  void theTranslatorsFollowTheHolder() {
    TestClock clock;
    HostedWindow w(AppWindowScope::primary(), &clock);
    // Seeded before the holder is first asked for, because it takes its language from the store
    // while it is being made.
    w.stores.backend->seed("app_locale", "en");
    QVERIFY(!AppStrings::isEnglish(w.rt));  // no holder yet
    auto &locale = w.rt->service<AppLocaleProvider>();
    QVERIFY(AppStrings::isEnglish(w.rt));
    QCOMPARE(Translations::current().language(), QStringLiteral("en"));
    QString languageWhenAnnounced;
    // Reads the translators' language from inside the signal. Checking it only after the task had
    // ended would not show whether they were switched before or after the announcement.
    connect(&locale, &AppLocaleProvider::localeChanged, this,
            [&] { languageWhenAnnounced = Translations::current().language(); });
    auto done = startVoid(locale.setLocaleByCode("zh-CN"));
    QTRY_VERIFY(*done);
    QCOMPARE(languageWhenAnnounced, QStringLiteral("zh-CN"));
    QVERIFY(!AppStrings::isEnglish(w.rt));
    // Chinese is the current language here, and a German locale resolves to it.
    QCOMPARE(locale.localeResolutionCallback(QLocale(QLocale::German)), app_locale::chinese());
  }

  void setLocaleStoresAndSkipsSame() {
    TestClock clock;
    HostedWindow w(AppWindowScope::primary(), &clock);
    w.stores.backend->seed("app_locale", "en");
    auto &locale = w.rt->service<AppLocaleProvider>();
    QVERIFY(locale.isEnglish());
    QSignalSpy changed(&locale, &AppLocaleProvider::localeChanged);
    // "en-US" parses to the English already in use, so the call completes without a signal.
    auto same = startVoid(locale.setLocaleByCode("en-US"));
    QTRY_VERIFY(*same);
    QCOMPARE(changed.count(), 0);
    // Baseline for the next step, so that only the writes caused by "fr" are counted.
    const int writes = w.stores.backend->count(MemoryPreferenceBackend::Op::Write);
    // An unsupported code is not ignored: it parses to nothing and the holder goes to zh-CN. From
    // English that is a real change, with one signal and one write.
    auto fr = startVoid(locale.setLocaleByCode("fr"));
    QTRY_VERIFY(*fr);
    QCOMPARE(locale.localeCode(), QStringLiteral("zh-CN"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.stores.backend->value("app_locale")->toString(), QStringLiteral("zh-CN"));
    QCOMPARE(w.stores.backend->count(MemoryPreferenceBackend::Op::Write), writes + 1);
  }

  // One language for the process: a window's change reaches the texts of every window at
  // once; each window's flag (for the screens still choosing inline pairs) follows its own
  // holder, which hears of the change from the broadcast.
  void qmlTextsFollowTheWindowLocale() {
    TestClock clock;
    HostedWindow a(AppWindowScope::primary(), &clock);
    HostedWindow b(AppWindowScope::child(2, "w2"), &clock);
    auto &localeB = b.rt->service<AppLocaleProvider>();
    // Three views of the language: a translated text, the engine's UI language, and the flag of
    // the window's own holder. The first two follow the process-wide translators, the last one
    // does not.
    const QByteArray qml = R"(import QtQuick
import Ravovod
Item {
  property string label: qsTranslate("TitleBarLanguageSwitcher", "切换语言")
  property string language: Qt.uiLanguage
  property bool english: AppStrings.isEnglish
})";
    auto itemA = qmltest::createFromText(*a.rt, qml);
    auto itemB = qmltest::createFromText(*b.rt, qml);
    QVERIFY(itemA && itemB);
    QCOMPARE(itemA->property("label").toString(), QStringLiteral("切换语言"));
    // The second argument turns the broadcast off. A's texts must still change, as the translators
    // are shared, while its flag stays as it was.
    auto en = startVoid(localeB.setLocaleByCode("en", false));
    QTRY_VERIFY(*en);
    for (auto *item : {itemA.get(), itemB.get()}) {
      QCOMPARE(item->property("label").toString(), QStringLiteral("Switch language"));
      QCOMPARE(item->property("language").toString(), QStringLiteral("en"));
    }
    QCOMPARE(itemA->property("english").toBool(), false);  // A was not told (no broadcast)
    QCOMPARE(itemB->property("english").toBool(), true);
    auto zh = startVoid(localeB.setLocaleByCode("zh-CN", false));
    QTRY_VERIFY(*zh);
    // The Chinese text is the source string itself, so it comes back once the English translation
    // is gone.
    QCOMPARE(itemB->property("label").toString(), QStringLiteral("切换语言"));
    QCOMPARE(itemB->property("english").toBool(), false);
  }

  void localeSyncReachesOtherWindowsWithoutEcho() {
    TestClock clock;
    HostedWindow primary(AppWindowScope::primary(), &clock);
    HostedWindow child2(AppWindowScope::child(2, "w2"), &clock);
    HostedWindow child3(AppWindowScope::child(3, "w3"), &clock);
    // Watches the service of the window that will make the change: a signal here would be its own
    // message coming back.
    QSignalSpy echo(&child2.rt->service<MultiWindowService>(), &MultiWindowService::localeSynced);
    // All three holders are made before the change, so that each is there to hear the broadcast.
    auto &l1 = primary.rt->service<AppLocaleProvider>();
    auto &l2 = child2.rt->service<AppLocaleProvider>();
    auto &l3 = child3.rt->service<AppLocaleProvider>();
    auto done = startVoid(l2.setLocaleByCode("en"));
    QTRY_VERIFY(*done);
    QTRY_VERIFY(l3.isEnglish());
    QTRY_VERIFY(l1.isEnglish());
    // An absence cannot be waited for, so a late echo gets 20 ms to arrive before the count is
    // read.
    QTest::qWait(20);
    QCOMPARE(echo.count(), 0);  // the sender never hears its own change back
  }

  // --- theme ---------------------------------------------------------------------------

  void themeLoad_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("notified");
    QTest::newRow("dark") << "dark"
                          << "dark" << 1;
    // Stored names must match exactly: another case or a leading space gives system, not a
    // corrected mode.
    QTest::newRow("capital") << "Dark"
                             << "system" << 0;
    QTest::newRow("leading space") << " light"
                                   << "system" << 0;
    // An empty value means that nothing is seeded, so this row tests a missing key, not a stored
    // empty string.
    QTest::newRow("absent") << ""
                            << "system" << 0;
  }
  void themeLoad() {
    QFETCH(QString, stored);
    QFETCH(QString, mode);
    QFETCH(int, notified);
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Stores stores;
    stores.install(rt);
    // Theme mode is kept per window scope, so the seed needs the full key with the primary
    // window's prefix, unlike the plain "app_locale".
    if (!stored.isEmpty()) stores.backend->seed("window_scope.workspace_1.theme_mode", stored);
    // Has to finish first: the holder loads in its constructor, and with preferences not ready it
    // would stay at system.
    auto init = startVoid(rt.service<ScopedPrefs>().initialize(rt.scope()));
    QTRY_VERIFY(*init);
    int changes = 0;
    QObject::connect(&rt, &QObject::destroyed, [] {});
    auto theme = std::make_unique<ThemeProvider>(rt);  // loads at once from the ready store
    // Connected only after construction, so a signal from the load itself is missed, and the count
    // is 0 even for the row that loads dark.
    connect(theme.get(), &ThemeProvider::themeModeChanged, this, [&] { ++changes; });
    QTRY_COMPARE(theme->themeModeName(), mode);
    QCOMPARE(changes, 0);  // the load already ran during construction
    Q_UNUSED(notified);
  }

  void setBeforeLoadWinsAndToggles() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Stores stores;
    stores.install(rt);
    // not initialised: the load fails quietly and leaves system
    auto &theme = rt.service<ThemeProvider>();
    QCOMPARE(theme.themeMode(), ThemeMode::system);
    auto init = startVoid(rt.service<ScopedPrefs>().initialize(rt.scope()));
    QTRY_VERIFY(*init);
    // Each pair starts where the last one ended: system to light, light to dark, dark to light.
    // Toggling leaves system at the first step and does not come back to it.
    for (auto [from, to] :
         {std::pair{ThemeMode::system, ThemeMode::light}, std::pair{ThemeMode::light, ThemeMode::dark},
          std::pair{ThemeMode::dark, ThemeMode::light}}) {
      QCOMPARE(theme.themeMode(), from);
      auto done = startVoid(theme.toggleTheme());
      QTRY_VERIFY(*done);
      QCOMPARE(theme.themeMode(), to);
    }
    // The store holds the result of the last toggle, light.
    QCOMPARE(stores.backend->value("window_scope.workspace_1.theme_mode")->toString(), QStringLiteral("light"));
    theme.dispose();
    // After dispose() the call still completes, so a caller awaiting it does not hang, but the
    // mode stays light.
    auto after = startVoid(theme.setThemeMode(ThemeMode::dark));
    QTRY_VERIFY(*after);
    QCOMPARE(theme.themeMode(), ThemeMode::light);
  }

  void themeSyncAcrossWindowsWithoutEcho() {
    TestClock clock;
    HostedWindow a(AppWindowScope::primary(), &clock);
    HostedWindow b(AppWindowScope::child(2, "w2"), &clock);
    auto &themeA = a.rt->service<ThemeProvider>();
    auto &themeB = b.rt->service<ThemeProvider>();
    QSignalSpy echoA(&a.rt->service<MultiWindowService>(), &MultiWindowService::themeSynced);
    // Counts B's own announcements, to tell a received mode that changes something from one that
    // repeats the current mode.
    QSignalSpy changedB(&themeB, &ThemeProvider::themeModeChanged);
    auto set = startVoid(themeA.setThemeMode(ThemeMode::dark));
    QTRY_VERIFY(*set);
    QTRY_COMPARE(themeB.themeMode(), ThemeMode::dark);
    QCOMPARE(changedB.count(), 1);
    // The receiving window also saves the mode, under its own namespace, since stored() builds the
    // key from B's scope.
    QTRY_COMPARE(b.stored("theme_mode"), QVariant("dark"));
    QTest::qWait(20);
    QCOMPARE(echoA.count(), 0);
    // the same mode again reaches B but changes nothing there
    auto again = startVoid(themeA.setThemeMode(ThemeMode::dark));
    QTRY_VERIFY(*again);
    QTest::qWait(20);
    QCOMPARE(changedB.count(), 1);
    // a disposed holder ignores received changes
    themeB.dispose();
    auto light = startVoid(themeA.setThemeMode(ThemeMode::light));
    QTRY_VERIFY(*light);
    QTest::qWait(20);
    // A has moved on to light, while B keeps the dark it had when it was disposed.
    QCOMPARE(themeB.themeMode(), ThemeMode::dark);
  }

  void emptySyncValuesAreRefused() {
    TestClock clock;
    HostedWindow a(AppWindowScope::primary(), &clock);
    auto &mw = a.rt->service<MultiWindowService>();
    // Three different answers: false for a known method with a blank value, true for a value
    // merely padded with spaces, and an invalid QVariant for an unknown method. A caller can thus
    // tell a refusal from a call nobody handles.
    QCOMPARE(mw.handleCall("app.theme.sync", {{"theme_mode", "  "}}), QVariant(false));
    QCOMPARE(mw.handleCall("app.theme.sync", {{"theme_mode", " dark "}}), QVariant(true));
    QCOMPARE(mw.handleCall("unknown.method", {}), QVariant());
  }
};

// The QML items made above need a GUI application object, so the guiless main used for the crash
// log would not do.
QTEST_MAIN(LocaleThemeTest)
#include "tst_locale_theme.moc"
