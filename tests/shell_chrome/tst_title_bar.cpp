// The home screen's title bar (pin, maximise-or-restore, the bell's slot, the version badge)
// and the sign-in title bar's buttons under their own tooltips, driven through a real
// window with mouse events.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "../signin/signin_fixture.h"
#include "core/l10n/translations.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/settings_provider.h"
#include "core/services/window_control.h"
#include "widgets/title_bar/title_bar_state.h"

using namespace signin;

class TitleBarTest : public QObject {
  Q_OBJECT

  struct Shown {
    std::unique_ptr<QObject> window;
    QQuickWindow *quick = nullptr;
    QQuickItem *item(const QString &name) const { return qmltest::find<QQuickItem>(window.get(), name); }
  };

  // `content` made full size in a shown window of the runtime.
  // `type` made across the top of a shown window (`fill`: the whole window).
  static Shown show(SignInWindow &w, const QByteArray &type, bool fill = false, int width = 1280) {
    Shown s;
    const QByteArray anchors = fill ? "anchors.fill: parent" : "anchors.left: parent.left; anchors.right: parent.right";
    s.window = qmltest::createFromText(*w.runtime,
                                       "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                       "Window { visible: true\n" +
                                           type + " { " + anchors + " } }",
                                       {{QStringLiteral("width"), width}, {QStringLiteral("height"), 700}});
    s.quick = qobject_cast<QQuickWindow *>(s.window.get());
    if (s.quick) (void)QTest::qWaitForWindowExposed(s.quick);
    return s;
  }
  static RecordingWindowControl *recordingControl(SignInWindow &w) {
    auto control = std::make_unique<RecordingWindowControl>();
    RecordingWindowControl *raw = control.get();
    return w.runtime->provide<WindowControl>(std::move(control)) ? raw : nullptr;
  }
  static void press(QQuickItem *button) { QVERIFY(QMetaObject::invokeMethod(button, "pressed")); }
  // Moves the pointer in from outside, so the window sees it enter the item.
  static void hover(QQuickWindow *window, QQuickItem *item) {
    QTest::mouseMove(window, QPoint(5, 300));
    QTest::mouseMove(window, qmltest::centreInScene(item) - QPoint(2, 2));
    QTest::mouseMove(window, qmltest::centreInScene(item));
  }

 private slots:
  void freshBarLooksUnpinnedAndRestored() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    Shown s = show(w, "CustomTitleBar");
    QVERIFY(s.quick);
    QCOMPARE(s.item("customTitleBar")->height(), 52.0);
    QCOMPARE(s.item("pinButton")->property("tooltip").toString(), QStringLiteral("窗口顶置"));
    QCOMPARE(s.item("pinButton")->property("iconFilled").toBool(), false);
    QCOMPARE(s.item("maximizeButton")->property("tooltip").toString(), QStringLiteral("最大化"));
    QQuickItem *slot = s.item("titleBarNotificationSlot");
    QVERIFY(slot);
    QCOMPARE(slot->width(), 40.0);
    QCOMPARE(qmltest::textOf(s.window.get(), QStringLiteral("titleBarTitle")), QStringLiteral("Ravovod - 客服工作台"));
    QVERIFY(qmltest::textOf(s.window.get(), QStringLiteral("appVersionBadgeText")).startsWith(QLatin1Char('v')));
  }

  void pinAsksTheWindowManager_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("granted") << QString();
    QTest::newRow("refused") << QStringLiteral("denied by the window manager");
  }
  void pinAsksTheWindowManager() {
    QFETCH(QString, failure);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    RecordingWindowControl *control = recordingControl(w);
    QVERIFY(control);
    control->failAlwaysOnTop = failure;
    Shown s = show(w, "CustomTitleBar");
    QQuickItem *pin = s.item("pinButton");
    press(pin);
    auto *state = qmltest::find<TitleBarState>(s.window.get(), QStringLiteral("titleBarState"));
    if (failure.isEmpty()) {
      QVERIFY(state->isPinned());
      QVERIFY(control->alwaysOnTop);
      QCOMPARE(pin->property("tooltip").toString(), QStringLiteral("取消窗口顶置"));
      QCOMPARE(pin->property("isActive").toBool(), true);
      QCOMPARE(pin->property("iconFilled").toBool(), true);
      press(pin);
      QVERIFY(!state->isPinned());
      QCOMPARE(control->calls.filter(QStringLiteral("onTop:")),
               QStringList({QStringLiteral("onTop:true"), QStringLiteral("onTop:false")}));
    } else {
      QVERIFY(!state->isPinned());
      QCOMPARE(pin->property("tooltip").toString(), QStringLiteral("窗口顶置"));
      QCOMPARE(w.toast().kind(), QStringLiteral("error"));
      // The reason as the exception tells it.
      QVERIFY2(w.toast().message().startsWith(QStringLiteral("窗口顶置 设置失败: ")) && w.toast().message().endsWith(failure),
               qPrintable(w.toast().message()));
    }
  }

  void maximizeButtonFlipsItsLook() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    QVERIFY(recordingControl(w));
    Shown s = show(w, "CustomTitleBar");
    QQuickItem *max = s.item("maximizeButton");
    press(max);
    QCOMPARE(max->property("tooltip").toString(), QStringLiteral("还原窗口"));
    QCOMPARE(max->property("icon").toString(), QStringLiteral("restore"));
    press(max);
    QCOMPARE(max->property("tooltip").toString(), QStringLiteral("最大化"));
  }

  // The close button reads the operator's close action through the window root's settings
  // holder (a read that compiled code once took for a value type's, and crashed on).
  void closeButtonFollowsTheCloseAction_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("minimize to tray") << QStringLiteral("minimize");
    QTest::newRow("exit") << QStringLiteral("exit");
  }
  void closeButtonFollowsTheCloseAction() {
    QFETCH(QString, action);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    RecordingWindowControl *control = recordingControl(w);
    QVERIFY(control);
    SettingsProvider *settings = w.root->settingsProvider();
    QVERIFY(settings);
    QCoro::waitFor(settings->setCloseActionByName(action));
    QCOMPARE(settings->closeActionName(), action);
    Shown s = show(w, "CustomTitleBar");
    QVERIFY(s.quick);
    press(s.item("closeButton"));
    if (action == QLatin1String("exit")) {
      // The exit asks first and leaves the window as it is.
      QTRY_VERIFY(!lastDialog(w).isEmpty());
      QVERIFY(control->visible);
    } else {
      // Without a tray (offscreen has none) the window goes to the taskbar, without a question.
      QTRY_VERIFY(control->calls.contains(QStringLiteral("minimize")) || control->calls.contains(QStringLiteral("hide")));
      QVERIFY(lastDialog(w).isEmpty());
    }
  }

  // The sign-in title bar: the language and theme buttons take a click made while their
  // tooltip shows (the tip once lay over the button's lower half and took the click).
  void signInButtonsRespondUnderTheirTooltip() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    Shown s = show(w, "LoginScreen", true);
    QVERIFY(s.quick);
    QQuickItem *theme = s.item("themeButton");
    QVERIFY(theme);
    const QString before = w.root->themeMode();
    hover(s.quick, theme);
    QTRY_VERIFY(qmltest::find<QQuickItem>(theme, QStringLiteral("titleButtonTip"))->property("tipShown").toBool());
    QTest::mouseClick(s.quick, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(theme) + QPoint(0, 12));
    QTRY_VERIFY(w.root->themeMode() != before);

    QQuickItem *language = s.item("languageButton");
    hover(s.quick, language);
    QTRY_VERIFY(qmltest::find<QQuickItem>(language, QStringLiteral("languageTip"))->property("tipShown").toBool());
    QTest::mouseClick(s.quick, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(language) + QPoint(0, 10));
    QObject *menu = qmltest::find(s.window.get(), QStringLiteral("languageMenu"));
    QTRY_VERIFY(menu->property("opened").toBool());
    QQuickItem *english = s.item("language_en");
    QTest::mouseClick(s.quick, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(english));
    QTRY_COMPARE(Translations::current().language(), QStringLiteral("en"));
    QCOMPARE(qmltest::textOf(s.window.get(), QStringLiteral("languageCurrent")), QStringLiteral("English"));
    w.root->appLocaleProvider()->switchLocale(QStringLiteral("zh-CN"));
    QTRY_COMPARE(Translations::current().language(), QStringLiteral("zh-CN"));
  }
};

QTEST_MAIN(TitleBarTest)
#include "tst_title_bar.moc"
