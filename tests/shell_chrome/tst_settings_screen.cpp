// The home screen's settings view: the dark-mode switch, the notification switches bound to
// the window's stored notification settings (no switch that changes nothing), the maker's
// pages through the desktop actions with the fallback toast, and no account delete.
#include <QQuickItem>
#include <QTest>

#include "../signin/signin_fixture.h"
#include "core/providers/settings_provider.h"
#include "core/services/desktop_actions.h"
#include "features/settings/settings_screen_state.h"

using namespace signin;

// Opens the settings screen's QML over a SignInWindow and checks the round trip: a signal raised
// on a row changes the theme or a stored setting, and the row's own properties must then show the
// new value. Rows are looked up by object name, so renaming one in the QML breaks the lookup here.
// Changes may land in a later turn of the event loop, which is why their effects are awaited
// before the row is read again.
class SettingsScreenTest : public QObject {
  Q_OBJECT

  struct Screen {
    // Owns the whole QML tree. The state pointer below points into that tree, so it is valid only
    // as long as this item lives, and it stays null when the item could not be made.
    std::unique_ptr<QObject> item;
    SettingsScreenState *state = nullptr;
  };
  static Screen open(SignInWindow &w) {
    Screen s;
    s.item = qmltest::create(*w.runtime, QStringLiteral("features/settings/SettingsScreen.qml"),
                             {{QStringLiteral("width"), 900}, {QStringLiteral("height"), 800}});
    if (s.item) s.state = qmltest::find<SettingsScreenState>(s.item.get(), QStringLiteral("settingsScreenState"));
    return s;
  }
  // Settings load asynchronously. A timeout after 10 seconds returns false instead of failing
  // here, so the caller has to wrap the call in QVERIFY.
  static bool waitLoaded(SignInWindow &w) {
    return QTest::qWaitFor([&] { return w.runtime->service<SettingsProvider>().isLoaded(); }, 10000);
  }

 private slots:
  void darkModeFollowsTheTheme_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("after");
    // "system" counts as off here, so the first toggle leaves it for an explicit "dark"; toggling
    // does not lead back to "system".
    QTest::newRow("system is off") << "system" << false << "dark";
    QTest::newRow("light") << "light" << false << "dark";
    QTest::newRow("dark") << "dark" << true << "light";
  }
  void darkModeFollowsTheTheme() {
    QFETCH(QString, mode);
    QFETCH(bool, on);
    QFETCH(QString, after);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    // The mode is set and awaited before the screen opens, so the row's first state already comes
    // from the row's mode and not from a change under way.
    QMetaObject::invokeMethod(w.root->holder(ZirAdaDAVov::Theme), "chooseThemeMode", Q_ARG(QString, mode));
    QTRY_COMPARE(w.root->themeMode(), mode);
    Screen s = open(w);
    QVERIFY(s.state);
    QObject *row = qmltest::find(s.item.get(), QStringLiteral("settingsDarkMode"));
    QCOMPARE(row->property("checked").toBool(), on);
    QCOMPARE(row->property("subtitle").toString(), on ? QStringLiteral("当前使用深色主题") : QStringLiteral("当前使用浅色主题"));
    // The signal carries the wanted position, not the current one: for "dark" the switch is on,
    // false is sent, and the mode becomes "light".
    QVERIFY(QMetaObject::invokeMethod(row, "toggled", Q_ARG(bool, !on)));
    QTRY_COMPARE(w.root->themeMode(), after);
    QCOMPARE(row->property("checked").toBool(), !on);
  }

  // Each switch changes its stored setting and then says what it is now; the switch shows
  // the setting, never a position of its own.
  void notificationSwitchesChangeTheSettings_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("offText");
    QTest::addColumn<QString>("onText");
    QTest::newRow("messages") << "settingsNotifyMessages" << "settings_notification_enabled" << "已关闭消息通知" << "已开启消息通知";
    QTest::newRow("sound") << "settingsNotifySound" << "settings_notification_sound" << "已关闭提示音" << "已开启提示音";
    QTest::newRow("preview") << "settingsNotifyPreview" << "settings_notification_show_preview" << "已关闭消息预览" << "已开启消息预览";
  }
  void notificationSwitchesChangeTheSettings() {
    QFETCH(QString, row);
    QFETCH(QString, key);
    QFETCH(QString, offText);
    QFETCH(QString, onText);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    QVERIFY(waitLoaded(w));
    Screen s = open(w);
    QObject *r = qmltest::find(s.item.get(), row);
    QVERIFY(r);
    // Held by reference, so the lambda below reads the provider's current values each time a
    // waiting check calls it; a copy would never change.
    const AppSettings &settings = w.runtime->service<SettingsProvider>().settings();
    auto value = [&] {
      if (row == u"settingsNotifyMessages") return settings.notificationEnabled;
      if (row == u"settingsNotifySound") return settings.notificationSound;
      return settings.notificationShowPreview;
    };
    // The setting must start as on, otherwise switching it off would change nothing and the checks
    // after it would prove nothing.
    QVERIFY(value());
    QCOMPARE(r->property("checked").toBool(), true);
    QVERIFY(QMetaObject::invokeMethod(r, "toggled", Q_ARG(bool, false)));
    QTRY_VERIFY(!value());
    // The toast is awaited separately from the setting, since the message may follow the change by
    // a turn of the event loop.
    QTRY_COMPARE(w.toast().message(), offText);
    QCOMPARE(w.toast().durationMs(), SettingsScreenState::kConfirmToastMs);
    QCOMPARE(r->property("checked").toBool(), false);
    // Stored in the window's preferences, so it holds after a restart.
    QTRY_COMPARE(w.prefsBackend->value(w.scopedKey(key)).value_or(QVariant()).toString(), QStringLiteral("false"));
    // Switching back shows that the row works in both directions and that the "on" text replaces
    // the "off" one.
    QVERIFY(QMetaObject::invokeMethod(r, "toggled", Q_ARG(bool, true)));
    QTRY_VERIFY(value());
    QTRY_COMPARE(w.toast().message(), onText);
  }

  void pagesOpenOrSayWhereToGo_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("url");
    // The number is the argument of openPage, so the order 0 help, 1 terms, 2 privacy has to stay
    // in step with the screen state.
    QTest::newRow("help") << 0 << "https://www.ravovod.com/zh-CN/docs/";
    QTest::newRow("terms") << 1 << "https://www.ravovod.com/zh-CN/terms/";
    QTest::newRow("privacy") << 2 << "https://www.ravovod.com/zh-CN/privacy/";
  }
  void pagesOpenOrSayWhereToGo() {
    QFETCH(int, page);
    QFETCH(QString, url);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    auto actions = std::make_unique<RecordingDesktopActions>();
    // The raw pointer is taken before the move, because the runtime owns the recorder afterwards
    // and the test still has to read and steer it.
    RecordingDesktopActions *raw = actions.get();
    // Provided before the screen is opened, so that opening a page reaches the recorder instead of
    // a real browser.
    QVERIFY(w.runtime->provide<DesktopActionsPort>(std::move(actions)));
    Screen s = open(w);
    s.state->openPage(page);
    // Comparing the whole list also proves that the page was opened once and nothing else with it.
    QCOMPARE(raw->openedUrls, QList<QUrl>{QUrl(url)});
    QVERIFY(!w.toast().showing());
    // From here the recorder reports failure, and the toast must carry the full address so that
    // the user can type it in by hand.
    raw->openResult = false;
    s.state->openPage(page);
    QCOMPARE(w.toast().kind(), QStringLiteral("error"));
    QCOMPARE(w.toast().message(), QStringLiteral("打开失败，请手动访问：") + url);
    QCOMPARE(w.toast().durationMs(), 3000);
  }

  void accountsWithoutDelete() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    Screen s = open(w);
    QVERIFY(s.item);
    // Signed out: no accounts, the empty state.
    QCOMPARE(qmltest::find<QQuickItem>(s.item.get(), QStringLiteral("settingsNoAccounts"))->isVisible(), true);
    // The lookup must find no such object at all; a delete entry that is merely hidden would fail
    // this.
    QVERIFY(!qmltest::find(s.item.get(), QStringLiteral("settingsDeleteAccount")));
    // No check has run: the version row does not claim "最新".
    QCOMPARE(qmltest::find(s.item.get(), QStringLiteral("settingsVersion"))->property("chip").toString(),
             QStringLiteral("尚未检查更新"));
  }
};

QTEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
