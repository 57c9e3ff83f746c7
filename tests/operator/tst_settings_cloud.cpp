// Operator preferences chosen in the settings sheet against the stand-in: they go to the
// operator's cloud preferences as the profile dialog's do, so the next sign-in (here or on
// another machine) applies them; an explicit light or dark chosen on this machine outlives
// the cloud's at the next start; and the sign-in of another window never changes this
// window's theme.
#include <QTest>

#include "../windows/windows_fixture.h"
#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services/api_service.h"
#include "features/settings/settings_screen_state.h"
#include "features/settings/settings_sheet_model.h"
#include "features/settings/settings_translation_tab_model.h"
#include "operator_fixture.h"

using namespace optest;

namespace {

// The window's session applies cloud preferences to its own holders, as the window root binds them.
void bindPreferences(OperatorWindow &w) {
  w.auth().bindPreferenceProviders(w.locale, &w.runtime->service<SettingsProvider>(),
                                   &w.runtime->service<ThemeProvider>());
}

json::object cloudSettingsOf(StandIn &standIn) {
  const auto puts = standIn.server->requestsTo(standIn.server->api(QStringLiteral("/cs-workstation/settings")),
                                               QStringLiteral("PUT"));
  json::object merged;
  for (const devbackend::Request &r : puts) {
    const json::value body = json::parse(r.body);
    for (const auto &entry : body.as_object()) merged[entry.key()] = entry.value();
  }
  return merged;
}

}  // namespace

class SettingsCloudTest : public QObject {
  Q_OBJECT

 private slots:
  void sheetChoicesReachTheNextSignIn() {
    TestClock clock;
    StandIn standIn;
    {
      OperatorWindow w(clock, AppWindowScope::primary(), standIn);
      bindPreferences(w);
      QVERIFY(w.signIn(standIn));
      SettingsSheetModel sheet;
      sheet.attach(*w.runtime);
      SettingsTranslationTabModel translation;
      translation.attach(*w.runtime);
      sheet.chooseThemeMode(QStringLiteral("dark"));
      translation.setTranslationEnabled(true);
      translation.setDefaultReplyLanguage(QStringLiteral("ja"));
      sheet.setNotificationSound(false);
      QTRY_COMPARE(cloudSettingsOf(standIn).size(), std::size_t(4));
      const json::object cloud = cloudSettingsOf(standIn);
      QCOMPARE(json::serialize(cloud.at("theme")), QByteArray(R"("dark")"));
      QCOMPARE(json::serialize(cloud.at("auto_translate")), QByteArray("true"));
      QCOMPARE(json::serialize(cloud.at("default_reply_language")), QByteArray(R"("ja")"));
      QCOMPARE(json::serialize(cloud.at("notification_sound")), QByteArray("false"));
      // The profile held (and stored for the saved session) carries them too.
      QTRY_VERIFY(w.auth().user()->settings() &&
                  json::serialize(w.auth().user()->settings()->at("theme")) == QByteArray(R"("dark")"));
      QTRY_VERIFY(w.prefsBackend->value(w.scopedKey(QStringLiteral("user_info")))
                      .value_or(QVariant())
                      .toString()
                      .contains(QStringLiteral("\"auto_translate\":true")));
    }
    // Another start with nothing kept on this machine: the sign-in brings them back.
    OperatorWindow w(clock, AppWindowScope::primary(), standIn);
    bindPreferences(w);
    QVERIFY(w.signIn(standIn));
    QTRY_COMPARE(w.runtime->service<ThemeProvider>().themeMode(), ThemeMode::dark);
    const SettingsProvider &settings = w.runtime->service<SettingsProvider>();
    QTRY_VERIFY(settings.settings().translationEnabled);
    QCOMPARE(settings.settings().defaultReplyLanguage, QStringLiteral("ja"));
    QVERIFY(!settings.settings().notificationSound);
  }

  // The settings screen's dark-mode switch takes the same path.
  void settingsScreenThemeGoesToTheCloud() {
    TestClock clock;
    StandIn standIn;
    OperatorWindow w(clock, AppWindowScope::primary(), standIn);
    bindPreferences(w);
    QVERIFY(w.signIn(standIn));
    SettingsScreenState screen;
    screen.attach(*w.runtime);
    screen.toggleDarkMode();
    QTRY_COMPARE(w.runtime->service<ThemeProvider>().themeMode(), ThemeMode::dark);
    QTRY_VERIFY(cloudSettingsOf(standIn).contains("theme"));
    QCOMPARE(json::serialize(cloudSettingsOf(standIn).at("theme")), QByteArray(R"("dark")"));
  }

  // Dark chosen on this machine while the cloud says another mode: the sign-in of the next
  // start leaves both the theme and what is stored for the start after.
  void anExplicitLocalThemeOutlivesTheCloudsAtSignIn() {
    TestClock clock;
    StandIn standIn;
    OperatorWindow w(clock, AppWindowScope::primary(), standIn, false, {{QStringLiteral("theme_mode"), "dark"}});
    bindPreferences(w);
    QTRY_COMPARE(w.runtime->service<ThemeProvider>().themeMode(), ThemeMode::dark);
    QVERIFY(w.signIn(standIn));  // the stand-in's operator has the cloud theme "system"
    QCOMPARE(w.runtime->service<ThemeProvider>().themeMode(), ThemeMode::dark);
    QCOMPARE(w.prefsBackend->value(w.scopedKey(QStringLiteral("theme_mode"))).value_or(QVariant()).toString(),
             QStringLiteral("dark"));
  }

  // A second workspace signing in applies the cloud theme to itself only.
  void anotherWindowsSignInLeavesThisWindowsTheme() {
    windows_test::Windows windows;
    WindowRuntime *primary = windows.makePrimary();
    QVERIFY(primary);
    ThemeProvider &primaryTheme = primary->service<ThemeProvider>();
    authtest::run(primaryTheme.setThemeMode(ThemeMode::dark));
    QTRY_COMPARE(primaryTheme.themeMode(), ThemeMode::dark);
    StandIn standIn;
    OperatorWindow child(windows.clock, AppWindowScope::child(2, QStringLiteral("window-h92")), standIn);
    bindPreferences(child);
    QVERIFY(child.signIn(standIn));  // the cloud theme "system", this window has none of its own
    QTRY_COMPARE(child.runtime->service<ThemeProvider>().themeMode(), ThemeMode::system);
    windows.flush();
    QCOMPARE(primaryTheme.themeMode(), ThemeMode::dark);
  }
};

QTEST_MAIN(SettingsCloudTest)
#include "tst_settings_cloud.moc"
