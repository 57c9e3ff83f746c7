// Window start: placeholder first, failure screen with a working retry (a double press
// runs one bootstrap), locale choice, the player path, optional start-up tasks under
// their time limits and the once-only service configuration.
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "core/navigation/app_navigator.h"
#include "core/services/app_initializer.h"
#include "core/services/desktop/tray_service.h"
#include "core/services/startup_task_runner.h"
#include "core/services/update_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/crash_hook.h"
#include "core/utils/window_placement.h"
#include "core/models/window_scope_token.h"
#include "features/home/home_rules.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "main/preview_ready.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace {

struct Counters {
  int prepare = 0;
  int globalPrefs = 0;
  int configure = 0;
  int failuresLeft = 0;
  int prepareDelayMs = 0;
  QString storedLocale;
  bool localeThrows = false;
};

WindowBootstrap::Steps testSteps(Clock &clock, Counters &c) {
  WindowBootstrap::Steps s;
  Clock *clk = &clock;
  Counters *counters = &c;
  s.prepareScope = [clk, counters](WindowRuntime &) -> QCoro::Task<void> {
    ++counters->prepare;
    if (counters->prepareDelayMs > 0) co_await clk->sleep(counters->prepareDelayMs);
    if (counters->failuresLeft > 0) {
      --counters->failuresLeft;
      throw AppException(QStringLiteral("磁盘不可读"));
    }
  };
  s.initGlobalPrefs = [counters](WindowRuntime &) -> QCoro::Task<void> {
    ++counters->globalPrefs;
    co_return;
  };
  s.readStoredLocale = [counters](WindowRuntime &) -> QCoro::Task<QString> {
    if (counters->localeThrows) throw AppException(QStringLiteral("偏好读取失败"));
    co_return QString(counters->storedLocale);
  };
  s.bindTexts = [](WindowRuntime &, const QString &) {};
  s.configureCoreServices = [counters](WindowRuntime &) { ++counters->configure; };
  s.makeRoot = [](WindowRuntime &runtime, const QString &locale) { return new ZirAdaDAVov(runtime, locale); };
  return s;
}

// The desktop steps after the first frame end with the service configuration and the
// proxy probe; these tests keep both local.
void quietInitializer(WindowRuntime &rt) {
  AppInitializer::Steps steps;
  steps.probeProxy = []() -> QCoro::Task<void> { co_return; };
  rt.service<AppInitializer>().setSteps(steps);
}

// Starts a window with the test steps and waits for its splash; null when it does not come.
WindowBootstrap *startedOnSplash(WindowRuntime &rt, TestClock &clock, Counters &c) {
  quietInitializer(rt);
  auto &boot = rt.service<WindowBootstrap>();
  boot.setSteps(testSteps(clock, c));
  if (!boot.start()) return nullptr;
  clock.advance(0);
  if (!QTest::qWaitFor([&] { return qmltest::find(boot.window(), "splashScreen") != nullptr; }, 20'000))
    return nullptr;
  return &boot;
}

void click(QObject *root, const QString &name) {
  QObject *button = qmltest::find(root, name);
  QVERIFY2(button, qPrintable(name));
  QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

}  // namespace

class BootstrapTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { crash::setSink({}); }

  void placeholderAtOnceThenRoot() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Counters c;
    c.prepareDelayMs = 50;
    quietInitializer(rt);
    auto &boot = rt.service<WindowBootstrap>();
    boot.setSteps(testSteps(clock, c));
    QVERIFY(boot.start());
    QVERIFY(boot.window());
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::placeholder);
    QVERIFY(qmltest::find(boot.window(), "startupPlaceholder"));
    QCOMPARE(qmltest::textOf(boot.window(), "placeholderTitle"), QStringLiteral("Ravovod"));
    QVERIFY(boot.window()->flags() & Qt::FramelessWindowHint);
    QCOMPARE(boot.window()->position(), window_placement::centredTopLeft(boot.window()->size(),
                                                                         boot.window()->screen()->availableGeometry()));
    clock.advance(50);
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::root);
    QVERIFY(boot.root());
    QVERIFY(qmltest::find(boot.window(), "appShell"));
    QTRY_VERIFY(qmltest::find(boot.window(), "splashScreen"));
    QVERIFY(!qmltest::find(boot.window(), "startupPlaceholder"));
    QCOMPARE(boot.window()->title(), QStringLiteral("Ravovod - 客服工作台"));
    // At its narrowest the window still holds the home layout with a side panel open: the
    // rail, the folded sidebar, the strip, the narrowest panel and the central minimum.
    const int narrowest = boot.window()->minimumSize().width();
    QVERIFY(home_rules::sidebarFoldsItself(narrowest));
    QCOMPARE_GE(narrowest - home_rules::kRailWidth - home_rules::kSidebarCollapsed - home_rules::kStripWidth -
                    home_rules::rightPanelWidth(narrowest, true),
                home_rules::kCentralMinimum);
    QCOMPARE(boot.window()->minimumSize().height(), 600);
    QCOMPARE(c.globalPrefs, 1);
    QCOMPARE(c.configure, 1);
  }

  // The root (services, shell, splash) is made only once the placeholder has been drawn,
  // even when the stored preferences answer at once: the first frame stays the cheap one.
  void rootWaitsForThePlaceholdersFirstFrame() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Counters c;
    quietInitializer(rt);
    auto &boot = rt.service<WindowBootstrap>();
    boot.setSteps(testSteps(clock, c));
    QVERIFY(boot.start());
    std::atomic<int> frames{0};
    int framesBeforeRoot = -1;
    connect(boot.window(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; }, Qt::DirectConnection);
    connect(&boot, &WindowBootstrap::stageChanged, this, [&] {
      if (boot.stage() == WindowBootstrap::Stage::root && framesBeforeRoot < 0) framesBeforeRoot = frames;
    });
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::placeholder);
    // The window clock stands still: only the drawn frame lets the root come.
    QTRY_COMPARE_WITH_TIMEOUT(boot.stage(), WindowBootstrap::Stage::root, 20000);
    QVERIFY2(framesBeforeRoot >= 1, "the root came before the placeholder was drawn");
    QTRY_VERIFY(qmltest::find(boot.window(), "splashScreen"));
    QCOMPARE(c.configure, 1);
  }

  // The tray's rows that reach other windows go through the window's lifecycle: "新建工作台"
  // opens a workspace window through the host.
  void trayNewWindowOpensAWorkspaceWindow() {
    TestClock clock;
    QStringList opened;
    WindowHost::instance().setWindowStarter(
        [&opened](WindowRuntime &child, bool) { opened << child.scope().storageNamespace; });
    {
      WindowRuntime rt(AppWindowScope::primary(), &clock);
      Counters c;
      QVERIFY(startedOnSplash(rt, clock, c));
      QTRY_VERIFY_WITH_TIMEOUT(rt.find<TrayService>(), 20000);
      rt.find<TrayService>()->chooseRow(tray::kNewWindow);
      QTRY_COMPARE(opened, QStringList{QStringLiteral("workspace_2")});
    }
    WindowHost::instance().closeAll();
    WindowHost::instance().setWindowStarter({});
  }

  // A workspace window that closes goes whole: its window, its root and holders, its
  // services. One opened after it starts afresh, as the first did, and the primary window
  // goes on as it was, drawn and with its own root, through both.
  void aWorkspaceWindowClosedAndOpenedAgainStartsAfresh() {
    TestClock clock;
    Counters c;
    WindowHost::instance().setWindowStarter([&clock, &c](WindowRuntime &child, bool hidden) {
      quietInitializer(child);
      auto &boot = child.service<WindowBootstrap>();
      boot.setSteps(testSteps(clock, c));
      if (!boot.start(hidden)) WindowHost::instance().closeWindowLater(&child);
    });
    WindowRuntime *primary = WindowHost::instance().createWindow(AppWindowScope::primary(), &clock);
    WindowBootstrap *primaryBoot = startedOnSplash(*primary, clock, c);
    QVERIFY(primaryBoot);
    const QPointer<QQuickWindow> primaryWindow = primaryBoot->window();
    const QPointer<ZirAdaDAVov> primaryRoot = primaryBoot->root();
    const QPointer<QObject> primarySplash = qmltest::find(primaryWindow, "splashScreen");
    QVERIFY(primarySplash);
    const QString token =
        WindowScopeToken::child(2, QStringLiteral("pending"), WindowHost::instance().windowIdOf(primary))
            .encodeArgumentToken();

    struct Opened {
      QString id;
      QPointer<WindowBootstrap> boot;
      QPointer<QQuickWindow> window;
      QPointer<ZirAdaDAVov> root;
    };
    const auto open = [&]() -> Opened {
      Opened o;
      o.id = WindowHost::instance().openWindow(token, false, &clock);
      WindowRuntime *child = WindowHost::instance().window(o.id);
      if (!child) return o;
      o.boot = child->find<WindowBootstrap>();
      clock.advance(0);
      if (!o.boot || !QTest::qWaitFor([&] { return qmltest::find(o.boot->window(), "splashScreen") != nullptr; }, 20'000))
        return o;
      o.window = o.boot->window();
      o.root = o.boot->root();
      return o;
    };
    const Opened first = open();
    QVERIFY(first.window && first.root);
    QVERIFY(first.window != primaryWindow && first.root != primaryRoot);
    QCOMPARE(first.root->runtime().scope().role, WindowRuntimeRole::child);
    QVERIFY(!qmltest::settledPicture(first.window).isNull());

    WindowHost::instance().closeWindow(WindowHost::instance().window(first.id));
    QVERIFY(!WindowHost::instance().window(first.id));
    QVERIFY(!first.boot && !first.window && !first.root);
    QCOMPARE(WindowHost::instance().windows(), QList<WindowRuntime *>{primary});

    const Opened second = open();
    QVERIFY(second.window && second.root);
    QVERIFY(second.id != first.id);
    QCOMPARE(second.boot->runCount(), 1);
    QCOMPARE(second.boot->stage(), WindowBootstrap::Stage::root);
    QCOMPARE(&second.root->runtime(), WindowHost::instance().window(second.id));
    QVERIFY(!qmltest::settledPicture(second.window).isNull());
    // Each start ran the window's steps once: the primary's and the two workspaces'.
    QCOMPARE(c.configure, 3);

    // The primary went on through both: its window, root and page are the ones it had, and
    // it still draws (the pictures it shares with the workspaces stayed its own to show).
    QVERIFY(primaryWindow && primaryRoot && primarySplash);
    QCOMPARE(primaryBoot->root(), primaryRoot.data());
    QCOMPARE(primaryBoot->stage(), WindowBootstrap::Stage::root);
    QVERIFY(primaryWindow->isVisible());
    WindowHost::instance().closeWindow(WindowHost::instance().window(second.id));
    const QImage primaryShows = qmltest::settledPicture(primaryWindow);
    QVERIFY(!primaryShows.isNull());
    QCOMPARE(primaryShows.size(), primaryWindow->size() * primaryWindow->effectiveDevicePixelRatio());
    WindowHost::instance().closeAll();
    WindowHost::instance().setWindowStarter({});
  }

  // The placeholder's first frame is the quiet page alone; the window buttons come right
  // after it, and they work (the start is held in its first step meanwhile).
  void placeholderButtonsComeAfterItsFirstFrame() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Counters c;
    c.prepareDelayMs = 60'000;
    quietInitializer(rt);
    auto &boot = rt.service<WindowBootstrap>();
    boot.setSteps(testSteps(clock, c));
    QVERIFY(boot.start());
    QVERIFY(qmltest::find(boot.window(), "startupPlaceholder"));
    QVERIFY(!qmltest::find(boot.window(), "closeButton"));
    QVERIFY(!boot.window()->property("placeholderDrawn").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(qmltest::find(boot.window(), "closeButton"), 20000);
    QVERIFY(boot.window()->property("placeholderDrawn").toBool());
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::placeholder);
    QVERIFY(qmltest::find(boot.window(), "minimizeButton"));
    // Before the window has its root there is nothing to confirm with: close closes.
    // Made off the first frame's way (a slice per turn): wait until it stands in its place.
    auto *close = qmltest::find<QQuickItem>(boot.window(), "closeButton");
    QTRY_VERIFY(close->isVisible() && close->window() == boot.window() &&
                qmltest::centreInScene(close).x() > boot.window()->width() - 46);
    QTest::mouseClick(boot.window(), Qt::LeftButton, {}, qmltest::centreInScene(close));
    QTRY_VERIFY(!boot.window()->isVisible());
  }

  // A window that is not drawn (hidden at once) still gets its root after the wait limit.
  void undrawnWindowGetsItsRootAfterTheWaitLimit() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Counters c;
    quietInitializer(rt);
    auto &boot = rt.service<WindowBootstrap>();
    boot.setSteps(testSteps(clock, c));
    QVERIFY(boot.start());
    boot.window()->hide();
    clock.advance(500);
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::root);
    QVERIFY(qmltest::find(boot.window(), "appShell"));
  }

  // Pages are read off this thread before they are shown; when a newer page is asked for
  // meanwhile, the older one never shows, even when it finishes reading later.
  void theLatestPageRequestWins() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Counters c;
    WindowBootstrap *started = startedOnSplash(rt, clock, c);
    QVERIFY(started);
    WindowBootstrap &boot = *started;

    AppNavigator &navigator = AppNavigator::of(rt);
    navigator.replaceAll(QStringLiteral("login"));
    navigator.replaceAll(QStringLiteral("splash"));
    QCOMPARE(navigator.currentScreen(), QStringLiteral("splash"));
    // The sign-in page read to the end on this thread: the pending request sees it ready.
    QQmlComponent login(rt.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Ravovod/features/auth/LoginScreen.qml")));
    QVERIFY(login.isReady());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QVERIFY(!qmltest::find(boot.window(), "loginScreen"));
    QVERIFY(qmltest::find(boot.window(), "splashScreen"));

    // Reading a page ahead shows nothing, however often it is asked for.
    navigator.prepare(QStringLiteral("login"));
    navigator.prepare(QStringLiteral("login"));
    QVERIFY(!qmltest::find(boot.window(), "loginScreen"));
    navigator.replaceAll(QStringLiteral("login"));
    QTRY_VERIFY(qmltest::find(boot.window(), "loginScreen"));
    QCOMPARE(navigator.currentScreen(), QStringLiteral("login"));
  }

  // A page is made a slice per turn before it is put on the stack: once shown it fills the
  // window, takes input and follows the window's size; a page that leaves the stack is gone.
  void aPageMadeAheadIsShownWholeAndGoesWhenReplaced() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Counters c;
    WindowBootstrap *started = startedOnSplash(rt, clock, c);
    QVERIFY(started);
    WindowBootstrap &boot = *started;

    AppNavigator &navigator = AppNavigator::of(rt);
    navigator.replaceAll(QStringLiteral("login"));
    QTRY_VERIFY_WITH_TIMEOUT(qmltest::find(boot.window(), "loginScreen"), 20'000);
    QPointer<QQuickItem> login = qobject_cast<QQuickItem *>(qmltest::find(boot.window(), "loginScreen"));
    QVERIFY(login);
    QTRY_VERIFY(login->isVisible());
    QTRY_COMPARE(login->opacity(), 1.0);  // after the cross-fade where the renderer has one
    QVERIFY(login->isEnabled());
    QCOMPARE(login->width(), boot.window()->contentItem()->width());
    QCOMPARE(login->height(), boot.window()->contentItem()->height());
    boot.window()->resize(1000, 700);
    QTRY_COMPARE(login->width(), 1000.0);
    QCOMPARE(login->height(), 700.0);

    navigator.replaceAll(QStringLiteral("splash"));
    QTRY_VERIFY_WITH_TIMEOUT(!login, 20'000);
    auto *splash = qobject_cast<QQuickItem *>(qmltest::find(boot.window(), "splashScreen"));
    QVERIFY(splash);
    QCOMPARE(splash->width(), 1000.0);
  }

  void windowIsCentredOnItsScreen_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("full HD") << QSize(1280, 800) << QRect(0, 0, 1920, 1080) << QPoint(320, 140);
    QTest::newRow("task bar on the left") << QSize(1200, 800) << QRect(64, 0, 1856, 1040) << QPoint(392, 120);
    QTest::newRow("second screen") << QSize(800, 600) << QRect(1920, 0, 1280, 1024) << QPoint(2160, 212);
    QTest::newRow("exactly the area") << QSize(1280, 800) << QRect(0, 0, 1280, 800) << QPoint(0, 0);
    QTest::newRow("larger than the area") << QSize(1280, 800) << QRect(10, 20, 1024, 700) << QPoint(10, 20);
    QTest::newRow("odd remainder") << QSize(801, 601) << QRect(0, 0, 1366, 768) << QPoint(282, 83);
  }
  void windowIsCentredOnItsScreen() {
    QFETCH(QSize, size);
    QFETCH(QRect, area);
    QFETCH(QPoint, topLeft);
    QCOMPARE(window_placement::centredTopLeft(size, area), topLeft);
  }

  // Screenshots wait for the page to settle: not while the preview's sign-in runs or the
  // page keeps changing, and a page that never settles is reported as such.
  void previewAnnouncesASettledPage() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    QTemporaryDir dir;
    const QString file = dir.filePath("ready");
    auto page = qmltest::createFromText(rt, "import QtQuick\nItem { width: 200; height: 100; Rectangle { width: 10;"
                                            " height: 10 } }");
    QVERIFY(page);
    QQuickWindow window;
    qobject_cast<QQuickItem *>(page.get())->setParentItem(window.contentItem());
    QCOMPARE(preview::pageState(window.contentItem()).visibleItems, 3);
    auto readFile = [&] {
      QFile f(file);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    ++rt.service<preview::Progress>().pending;  // a sign-in under way
    runDetached(preview::announceWhenSettled(rt, &window, file, 10'000), QStringLiteral("test"));
    clock.advance(3'000);
    QVERIFY(readFile().isEmpty());
    --rt.service<preview::Progress>().pending;
    clock.advance(300 * 4);
    QVERIFY(readFile().isEmpty());  // quiet for 1.2 s only
    // A change restarts the count.
    page->findChildren<QQuickItem *>().first()->setVisible(false);
    clock.advance(300 * 2);
    QVERIFY(readFile().isEmpty());
    clock.advance(300 * 5);
    QCOMPARE(readFile(), QByteArray("ready\n"));

    // Never settling ends with "timeout" at the limit.
    QFile::remove(file);
    ++rt.service<preview::Progress>().pending;
    runDetached(preview::announceWhenSettled(rt, &window, file, 2'000), QStringLiteral("test"));
    clock.advance(2'100);
    QCOMPARE(readFile(), QByteArray("timeout\n"));
  }

  void failureScreenRetriesOnceForADoublePress() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    QStringList reports;
    crash::setSink([&](const crash::Report &r) { reports << r.source + "|" + r.error; });
    Counters c;
    c.failuresLeft = 1;
    quietInitializer(rt);
    auto &boot = rt.service<WindowBootstrap>();
    boot.setSteps(testSteps(clock, c));
    QVERIFY(boot.start());
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::failure);
    QVERIFY(reports.contains(QStringLiteral("bootstrap|Exception: 磁盘不可读")));
    QCOMPARE(qmltest::textOf(boot.window(), "failureTitle"), QStringLiteral("应用启动失败"));
    QCOMPARE(qmltest::textOf(boot.window(), "failureError"), QStringLiteral("Exception: 磁盘不可读"));
    QCOMPARE(qmltest::textOf(boot.window(), "failureNote"),
             QStringLiteral("详细信息已写入本地 crash.log，可点击下方按钮重试启动。"));
    QVERIFY(!boot.running());

    // The retry runs while the scope step waits; a second press meanwhile does nothing.
    c.prepareDelayMs = 100;
    click(boot.window(), "failureRetryButton");
    click(boot.window(), "failureRetryButton");
    boot.retry();
    QCOMPARE(c.prepare, 2);
    QCOMPARE(boot.runCount(), 2);
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::failure);  // stays until replaced
    clock.advance(100);
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::root);
    QCOMPARE(c.prepare, 2);
    QCOMPARE(c.globalPrefs, 1);
  }

  void aSecondFailureReenablesRetry() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    crash::setSink([](const crash::Report &) {});
    Counters c;
    c.failuresLeft = 2;
    quietInitializer(rt);
    auto &boot = rt.service<WindowBootstrap>();
    boot.setSteps(testSteps(clock, c));
    boot.start();
    click(boot.window(), "failureRetryButton");
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::failure);
    QVERIFY(qmltest::find(boot.window(), "failureRetryButton")->property("enabled").toBool());
    click(boot.window(), "failureRetryButton");
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::root);
    QCOMPARE(c.prepare, 3);
  }

  void localeChoice_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("locale");
    QTest::newRow("en") << "en" << false << "en";
    QTest::newRow("EN-us") << "EN-us" << false << "en";
    QTest::newRow("en_US") << "en_US" << false << "zh-CN";
    QTest::newRow("zh-TW") << "zh-TW" << false << "zh-CN";
    QTest::newRow("fr") << "fr" << false << "zh-CN";
    QTest::newRow("none") << "" << false << "zh-CN";
    QTest::newRow("read fails") << "en" << true << "zh-CN";
  }
  void localeChoice() {
    QFETCH(QString, stored);
    QFETCH(bool, throws);
    QFETCH(QString, locale);
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    Counters c;
    c.storedLocale = stored;
    c.localeThrows = throws;
    quietInitializer(rt);
    auto &boot = rt.service<WindowBootstrap>();
    boot.setSteps(testSteps(clock, c));
    runDetached(boot.bootstrap(), "test");
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::root);
    QCOMPARE(boot.locale(), locale);
    QCOMPARE(boot.root()->initialLocale(), locale);
  }

  void parseLocaleCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("EN") << "EN"
                        << "en";
    QTest::newRow("en-US") << " en-US "
                           << "en";
    QTest::newRow("en_US") << "en_US"
                           << "";
    QTest::newRow("zh_HK") << "zh_HK"
                           << "zh-CN";
    QTest::newRow("zh-hans") << "zh-hans"
                             << "zh-CN";
    QTest::newRow("spaces") << "   "
                            << "";
    QTest::newRow("fr") << "fr"
                        << "";
  }
  void parseLocaleCode() {
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(WindowBootstrap::parseLocaleCode(code), expected);
  }

  void failureTextIsCutAt300() {
    const QString exact(300, QLatin1Char('x'));
    QCOMPARE(WindowBootstrap::failureDisplayText(exact), exact);
    QCOMPARE(WindowBootstrap::failureDisplayText(exact + "y"), exact + "...");
  }

  void playerWindowSkipsPreferencesAndLocale() {
    TestClock clock;
    AppWindowScope scope = AppWindowScope::primary(QStringLiteral("player_1"));
    scope.role = WindowRuntimeRole::player;
    scope.storageNamespace = QStringLiteral("player");
    WindowRuntime rt(scope, &clock);
    Counters c;
    quietInitializer(rt);
    auto &boot = rt.service<WindowBootstrap>();
    boot.setSteps(testSteps(clock, c));
    runDetached(boot.bootstrap(), "test");
    QCOMPARE(boot.stage(), WindowBootstrap::Stage::player);
    QCOMPARE(c.globalPrefs, 0);
    QCOMPARE(c.configure, 1);
    QVERIFY(!boot.root());
  }

  void startupTaskRunnerOutcomes() {
    TestClock clock;
    bool result = true;
    auto run = [&](StartupTaskRunner::Task task, int limit) -> QCoro::Task<void> {
      result = co_await StartupTaskRunner::run(clock, QStringLiteral("测试任务"), std::move(task), limit);
    };
    // Completes in time.
    runDetached(run([]() -> QCoro::Task<void> { co_return; }, 3000), "t");
    QCOMPARE(result, true);
    // Throws at once.
    result = true;
    runDetached(run(
                    []() -> QCoro::Task<void> {
                      throw AppException(QStringLiteral("坏了"));
                      co_return;
                    },
                    3000),
                "t");
    QCOMPARE(result, false);
    // Hangs beyond the limit: false at the limit; finishing later changes nothing.
    result = true;
    bool finishedLate = false;
    runDetached(run(
                    [&]() -> QCoro::Task<void> {
                      co_await clock.sleep(10'000);
                      finishedLate = true;
                    },
                    3000),
                "t");
    clock.advance(2999);
    QCOMPARE(result, true);
    clock.advance(1);
    QCOMPARE(result, false);
    clock.advance(10'000);
    QVERIFY(finishedLate);
    QCOMPARE(result, false);
  }

  void appInitializerRunsOnce() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    AppInitializer init(rt);
    int loads = 0, probes = 0;
    AppInitializer::Steps steps;
    steps.loadConfig = [&] { ++loads; };
    steps.configureWebSocket = [] { return QStringLiteral("ws://127.0.0.1:1"); };
    steps.configureUpdates = [] { return QStringLiteral("http://127.0.0.1:1/update"); };
    steps.probeProxy = [&]() -> QCoro::Task<void> {
      ++probes;
      co_await clock.sleep(60'000);  // a probe that never answers in time
    };
    init.setSteps(steps);
    init.configureCoreServices();
    init.configureCoreServices();
    QCOMPARE(loads, 1);
    bool done = false;
    auto go = [&]() -> QCoro::Task<void> {
      co_await init.initialize();
      done = true;
    };
    runDetached(go(), "t");
    QVERIFY(!done);
    clock.advance(AppInitializer::kProxyProbeLimitMs);
    QVERIFY(done);
    runDetached(init.initialize(), "t");
    QCOMPARE(probes, 1);
    QCOMPARE(loads, 1);
  }

  void aFailedConfigurationIsNotMarkedDone() {
    WindowRuntime rt(AppWindowScope::primary());
    AppInitializer init(rt);
    int attempts = 0;
    AppInitializer::Steps steps;
    steps.loadConfig = [&] {
      if (++attempts == 1) throw AppException(QStringLiteral("配置无效"));
    };
    init.setSteps(steps);
    QVERIFY_THROWS_EXCEPTION(AppException, init.configureCoreServices());
    QVERIFY(!init.coreServicesConfigured());
    init.configureCoreServices();
    QVERIFY(init.coreServicesConfigured());
  }

  void updateServerBase_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("base");
    QTest::newRow("plain") << " https://u.example.com "
                           << "https://u.example.com";
    QTest::newRow("slash") << "https://u.example.com/"
                           << "https://u.example.com";
    QTest::newRow("version file") << "https://u.example.com/app/Version.JSON"
                                  << "https://u.example.com/app";
    QTest::newRow("version file and slash") << "https://u.example.com/version.json/"
                                            << "https://u.example.com";
  }
  void updateServerBase() {
    QFETCH(QString, input);
    QFETCH(QString, base);
    WindowRuntime rt(AppWindowScope::primary());
    UpdateService service(rt);
    service.configure(input);
    QCOMPARE(service.serverBase(), base);
    QCOMPARE(service.autoCheckIntervalMs(), 600000);
  }
};

QTEST_MAIN(BootstrapTest)
#include "tst_bootstrap.moc"
