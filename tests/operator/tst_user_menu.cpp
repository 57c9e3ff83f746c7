// The title-bar user menu: who it shows, the menu entries, and the sign-out that ends
// this window's sign-in only (two windows against one stand-in).
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/providers/theme_provider.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/avatar_utils.h"
#include "operator_fixture.h"
#include "widgets/dialogs/profile_dialog_model.h"
#include "widgets/title_bar/user_info_widget_model.h"

using namespace optest;

namespace {
const QByteArray kWidget = "UserInfoWidget { objectName: \"widgetUnderTest\"; x: 1000; y: 4 }";
}

class UserMenuTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StandIn> standIn;
  std::unique_ptr<TestClock> clock;

 private slots:
  void init() {
    standIn = std::make_unique<StandIn>();
    clock = std::make_unique<TestClock>();
  }
  void cleanup() {
    standIn.reset();
    clock.reset();
  }

  void showsTheOperator_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("nickname");  // set on the stand-in before sign-in; "-" = none
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("nickname") << true << false << "客服小林"
                              << "客服小林"
                              << "客";
    // Without a nickname the username takes its place, and the initial is its first letter in
    // upper case: "agent01" gives "A".
    QTest::newRow("no nickname: username") << true << false << "-"
                                           << "agent01"
                                           << "A";
    // With nobody signed in the initial is a fixed "U" in both languages and is not taken from the
    // placeholder name.
    QTest::newRow("nobody zh") << false << false << ""
                               << "未登录"
                               << "U";
    QTest::newRow("nobody en") << false << true << ""
                               << "Not signed in"
                               << "U";
  }
  void showsTheOperator() {
    QFETCH(bool, signedIn);
    QFETCH(bool, english);
    QFETCH(QString, nickname);
    QFETCH(QString, name);
    QFETCH(QString, initials);
    // Cleared before sign-in, because the name shown comes from the profile the window receives
    // then.
    if (nickname == u"-") standIn->demo->operatorByUsername("agent01")->nickname.clear();
    OperatorWindow w(*clock, AppWindowScope::primary(), *standIn, english);
    if (signedIn) QVERIFY(w.signIn(*standIn));
    QVERIFY(w.load(kWidget));
    QCOMPARE(qmltest::textOf(w.host.get(), "userInfoName"), name);
    QCOMPARE(qmltest::textOf(w.host.get(), "avatarInitials"), initials);
  }

  void menuOpensAndClosesAndOpensTheProfileDialog() {
    OperatorWindow w(*clock, AppWindowScope::primary(), *standIn);
    QVERIFY(w.signIn(*standIn));
    QVERIFY(w.load(kWidget));
    QObject *widget = w.find("widgetUnderTest");
    QVERIFY(!widget->property("menuOpen").toBool());
    click(w.host.get(), "userInfoButton");
    QVERIFY(widget->property("menuOpen").toBool());
    auto *menu = qobject_cast<QQuickItem *>(w.find("userMenu"));
    QVERIFY(menu && menu->isVisible());
    // The same button opens and closes the menu. The flag flips at once, but the menu item goes
    // away a little later, hence the wait for it below.
    click(w.host.get(), "userInfoButton");
    QVERIFY(!widget->property("menuOpen").toBool());
    QTRY_VERIFY(!w.find("userMenu"));

    click(w.host.get(), "userInfoButton");
    click(w.host.get(), "userMenuProfile");
    // Choosing an entry closes the menu by itself, so the next step has to open it again.
    QVERIFY(!widget->property("menuOpen").toBool());
    QObject *dialog = w.find("profileDialog");
    QVERIFY(dialog);
    QCOMPARE(qmltest::textOf(w.host.get(), "profileDialogTitle"), QStringLiteral("个人信息"));
    click(w.host.get(), "profileDialogCancelButton");
    QTRY_VERIFY(!w.find("profileDialog"));

    click(w.host.get(), "userInfoButton");
    click(w.host.get(), "userMenuSettings");
    QVERIFY(w.find("settingsBottomSheet"));
    QCOMPARE(qmltest::textOf(w.host.get(), "settingsSheetTitle"), QStringLiteral("系统设置"));
    click(w.host.get(), "themeChoice_dark");
    QTRY_COMPARE(w.runtime->service<ThemeProvider>().themeMode(), ThemeMode::dark);
    // The sheet follows a language switch made on it, every text at once, and back.
    struct Shown {
      QString choice, title, themeTitle, minimize, version;
    };
    // The window starts in Chinese, so the rounds go to English and back. "choice" is the value
    // the language control hands on, here "zh".
    const QList<Shown> rounds = {{"en", "System settings", "Theme mode", "Minimize to tray", "Version "},
                                 {"zh", "系统设置", "主题模式", "最小化到托盘", "版本 "}};
    for (const Shown &e : rounds) {
      // Emits the control's signal as a user's choice would, without opening the control and
      // clicking in it.
      QVERIFY(QMetaObject::invokeMethod(w.find("languageChoice"), "chosen", Q_ARG(QString, e.choice)));
      // Once the title has changed, the texts after it are read without waiting, so they have to
      // follow in the same step.
      QTRY_COMPARE(qmltest::textOf(w.host.get(), "settingsSheetTitle"), e.title);
      QCOMPARE(w.locale->isEnglish(), e.choice == u"en");
      QCOMPARE(w.find("themeChoice")->property("title").toString(), e.themeTitle);
      QCOMPARE(w.find("closeActionChoice_minimize")->property("modelData").toMap().value("label").toString(),
               e.minimize);
      // Only the label is translated; the version number after it is left out of the comparison.
      QVERIFY(qmltest::textOf(w.host.get(), "settingsSheetVersion").startsWith(e.version));
    }
    click(w.host.get(), "settingsSheetClose");
    QTRY_VERIFY(!w.find("settingsBottomSheet"));
  }

  void cancelledSignOutChangesNothing() {
    OperatorWindow w(*clock, AppWindowScope::primary(), *standIn);
    QVERIFY(w.signIn(*standIn));
    QVERIFY(w.load(kWidget));
    // Set up before the menu is used, so that even a briefly shown loading state would be counted.
    QSignalSpy loading(&w.dialogs(), &DialogHelper::loadingChanged);
    click(w.host.get(), "userInfoButton");
    click(w.host.get(), "userMenuLogout");
    const QVariantMap question = w.topDialog();
    QCOMPARE(question.value("title").toString(), QStringLiteral("退出登录"));
    QCOMPARE(question.value("content").toString(), QStringLiteral("确定要退出当前工作台的登录吗？其它窗口不受影响。"));
    QCOMPARE(question.value("danger").toBool(), true);
    click(w.host.get(), "cancelButton");
    QTRY_VERIFY(w.dialogs().dialogs().isEmpty());
    // Gives anything queued by the answer a chance to run; otherwise the zero counts below could
    // pass merely because a sign-out had not started yet.
    QCoreApplication::processEvents();
    QCOMPARE(loading.count(), 0);
    QVERIFY(w.auth().isSignedIn());
    QCOMPARE(standIn->logoutCount(), 0);
  }

  // Signing out in one window leaves the other window signed in, with a token the
  // backend still accepts.
  void signOutEndsThisWindowOnly() {
    // All windows of the process speak one language: both are made English.
    OperatorWindow first(*clock, AppWindowScope::primary(), *standIn, true);
    OperatorWindow second(*clock, AppWindowScope::child(2, "w2"), *standIn, true);
    QVERIFY(first.signIn(*standIn));
    QVERIFY(second.signIn(*standIn));
    QVERIFY(first.load(kWidget));
    QVERIFY(second.load(kWidget));
    // One spy per window: the first must go to the login page once, the second not at all.
    QSignalSpy firstNav(&AppNavigator::of(*first.runtime), &AppNavigator::replaceAllRequested);
    QSignalSpy secondNav(&AppNavigator::of(*second.runtime), &AppNavigator::replaceAllRequested);
    QSignalSpy loading(&first.dialogs(), &DialogHelper::loadingChanged);

    click(first.host.get(), "userInfoButton");
    click(first.host.get(), "userMenuLogout");
    QCOMPARE(first.topDialog().value("content").toString(),
             QStringLiteral("Sign out of this workstation only? Other windows stay signed in."));
    click(first.host.get(), "confirmButton");
    QTRY_VERIFY(!first.auth().isSignedIn());
    QTRY_COMPARE(firstNav.count(), 1);
    QCOMPARE(firstNav.first().first().toString(), QStringLiteral("login"));
    QCOMPARE(first.toasts().message(), QStringLiteral("Signed out successfully"));
    QVERIFY(!first.dialogs().loadingVisible());
    QVERIFY(loading.count() >= 2);  // shown, then dismissed
    // The widget follows the session without being loaded again and falls back to its signed-out
    // text.
    QCOMPARE(qmltest::textOf(first.host.get(), "userInfoName"), QStringLiteral("Not signed in"));

    QVERIFY(second.auth().isSignedIn());
    QCOMPARE(secondNav.count(), 0);
    QCOMPARE(qmltest::textOf(second.host.get(), "userInfoName"), QStringLiteral("客服小林"));
    // Being signed in locally would not prove that the token still works, so the second window
    // makes a real request with it.
    auto refreshed = authtest::run(second.auth().refreshUserInfo());
    // The error has to be read after settling, since it would be empty before that as well.
    QTRY_VERIFY(refreshed->settled);
    QCOMPARE(refreshed->error, QString());
    QVERIFY(second.auth().isSignedIn());
  }

  // An avatar that fails once is not loaded again in this window: neither by the button
  // nor by the profile dialog.
  void failedAvatarIsNotRequestedAgain() {
    OperatorWindow w(*clock, AppWindowScope::primary(), *standIn);
    // Scripted before sign-in and without a limit, so every avatar request fails from the first
    // one on; ":name" matches whatever file name the profile carries.
    standIn->server->script(QStringLiteral("GET"), QStringLiteral("/demo-assets/avatars/:name"),
                            devbackend::Reply::error(404, QStringLiteral("not found")));
    QVERIFY(w.signIn(*standIn));
    QVERIFY(w.load(kWidget));
    auto *model = qobject_cast<UserInfoWidgetModel *>(w.find("userInfoWidgetModel"));
    QVERIFY(model);
    // Kept now, because the model empties its address once the load has failed, and the check
    // further down needs the original one.
    const QString url = model->avatarUrl();
    QVERIFY(!url.isEmpty());
    // The picture is missing: the load fails and is reported.
    QTRY_VERIFY(model->avatarUrl().isEmpty());
    QCOMPARE(qmltest::textOf(w.host.get(), "avatarInitials"), QStringLiteral("客"));
    // The failure is recorded in a service of this window's runtime, which the button and the
    // dialog share. That is how the dialog knows not to try the address again.
    QVERIFY(!AvatarUtils::canLoadNetworkAvatar(url, w.runtime->service<NetworkAvatarFailures>()));
    click(w.host.get(), "userInfoButton");
    click(w.host.get(), "userMenuProfile");
    auto *dialogModel = qobject_cast<ProfileDialogModel *>(w.find("profileDialogModel"));
    QVERIFY(dialogModel);
    // Checked without waiting: the dialog starts with no picture at all, instead of trying the
    // address and failing a second time. With no picture there is also nothing to view.
    QVERIFY(dialogModel->avatarSource().isEmpty());
    QVERIFY(!dialogModel->canViewAvatar());
  }
};

// Each test file has its own main() and so builds into a test program of its own.
QTEST_MAIN(UserMenuTest)
#include "tst_user_menu.moc"
