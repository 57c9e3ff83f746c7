// Quitting: the primary window started as the program starts it, signed in against the
// stand-in with its home page and accounts shown, then closed by the program's own shutdown.
// What the exit path saves first (the account badges) is on disk afterwards.
#include <QDir>
#include <QQuickWindow>
#include <QTest>

#include "../auth/session_fixture.h"
#include "core/config/app_config.h"
#include "core/providers/account_badge_state.h"
#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/services/app_initializer.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/window/window_host.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"

using namespace authtest;

class QuitTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The window's real preference files, fresh for each test.
    QDir(QFileInfo(FilePreferenceBackend::defaultPath()).absolutePath()).removeRecursively();
    QDir(prefs_file::fallbackFolder()).removeRecursively();
  }
  void cleanup() {
    WindowHost::instance().closeAll();
    qunsetenv("RAVOVOD_SCREEN");
    qunsetenv("RAVOVOD_PREVIEW_USER");
    qunsetenv("RAVOVOD_PREVIEW_PASSWORD");
  }

  void quitFromTheHomePageKeepsTheBadges() {
    StandIn standIn;
    // The window as the program makes it, with two things this machine lacks replaced: the
    // backend is the stand-in, and the secret store is in memory (no secret service here).
    QMetaObject::Connection wiring =
        connect(&WindowHost::instance(), &WindowHost::windowCreated, this, [&](WindowRuntime *rt) {
          rt->provide<AppConfig>(AppConfig::forOrigin(standIn.server->origin()));
          auto secure = std::make_unique<MemorySecureStore>(rt->clock());
          secure->setImmediate(true);
          rt->provide<SecureStore>(std::move(secure));
          AppInitializer::Steps steps;
          steps.probeProxy = []() -> QCoro::Task<void> { co_return; };
          rt->service<AppInitializer>().setSteps(steps);
        });
    qputenv("RAVOVOD_SCREEN", "home");
    qputenv("RAVOVOD_PREVIEW_USER", "agent01");
    qputenv("RAVOVOD_PREVIEW_PASSWORD", kAgentPassword.toUtf8());
    QVERIFY(startPrimaryWindow({}));
    disconnect(wiring);

    WindowRuntime *runtime = WindowHost::instance().primary();
    QVERIFY(runtime);
    WindowBootstrap &boot = runtime->service<WindowBootstrap>();
    QTRY_VERIFY_WITH_TIMEOUT(boot.root(), 10000);
    auto *accounts = boot.root()->holderAs<AccountProvider>(ZirAdaDAVov::Account);
    QTRY_VERIFY_WITH_TIMEOUT(accounts->accountCount() > 0, 10000);
    QVERIFY(boot.root()->holderAs<AuthProvider>(ZirAdaDAVov::Auth)->isSignedIn());
    // The page is made a slice per turn between frames before it is shown.
    QTRY_VERIFY_WITH_TIMEOUT(qmltest::find(boot.window(), "homeShell"), 20'000);
    QTRY_VERIFY(qmltest::find(boot.window(), "homeAccountSidebar"));

    // The exit path: the badges as seen now, then the program's shutdown of every window.
    const QString accountId = accounts->accounts().first().id;
    const QString scope = accounts->ownerScope();
    accounts->updateUnreadCount(accountId, 7);
    auto saved = run(accounts->persistVisibleBadgeStateNow());
    QTRY_VERIFY(saved->settled);
    QVERIFY2(saved->error.isEmpty(), qPrintable(saved->error));
    const QString storedKey = ScopedStorageKeyResolver::keyOf(account_badges::kStateKey, runtime->scope().storageNamespace);
    shutdownWindows();
    QVERIFY(WindowHost::instance().windows().isEmpty());

    const prefs_file::PrefMap onDisk = prefs_file::load(FilePreferenceBackend::defaultPath());
    QVERIFY2(onDisk.contains(storedKey), qPrintable(onDisk.keys().join(',')));
    const auto entries = account_badges::decodeStoredState(onDisk.value(storedKey)->toString(), scope,
                                                           QDateTime::currentMSecsSinceEpoch());
    QVERIFY(entries && entries->size() == 1);
    QCOMPARE(entries->first().accountId, accountId);
    QCOMPARE(entries->first().unreadCount, 7);
  }
};

QTEST_MAIN(QuitTest)
#include "tst_quit.moc"
