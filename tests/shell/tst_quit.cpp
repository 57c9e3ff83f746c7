// Quitting: the primary window started as the program starts it, signed in against the
// stand-in with its home page and accounts shown, then closed by the program's own shutdown.
// What the exit path saves first (the account badges) is on disk afterwards; a send still
// open when the session ends (SIGTERM, as a desktop logout sends it) is kept over the
// restart.
#include <csignal>
#include <unistd.h>
#include <QDir>
#include <QQuickWindow>
#include <QTest>

#include "../auth/session_fixture.h"
#include "core/config/app_config.h"
#include "core/providers/account_badge_state.h"
#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/json/json.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "devbackend/chat_write_control.h"
#include "core/services/app_initializer.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/services/desktop/tray_service.h"
#include "core/models/desktop/tray_menu.h"
#include "core/window/window_host.h"
#include "features/auth/slide_captcha_controller.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"
#include <QScopeGuard>

using namespace authtest;

namespace {

// The primary window as the program makes it, with two things this machine lacks replaced:
// the backend is the stand-in, and the secret store is in memory (no secret service here).
void wireToTheStandIn(QObject *context, StandIn &standIn, QMetaObject::Connection &wiring) {
  wiring =
      QObject::connect(&WindowHost::instance(), &WindowHost::windowCreated, context, [&](WindowRuntime *rt) {
        rt->provide<AppConfig>(AppConfig::forOrigin(standIn.server->origin()));
        auto secure = std::make_unique<MemorySecureStore>(rt->clock());
        secure->setImmediate(true);
        rt->provide<SecureStore>(std::move(secure));
        AppInitializer::Steps steps;
        steps.probeProxy = []() -> QCoro::Task<void> { co_return; };
        rt->service<AppInitializer>().setSteps(steps);
      });
}

// Signed in by the preview's own sign-in (no splash runs before it).
WindowRuntime *startSignedIn(QObject *context, StandIn &standIn) {
  QMetaObject::Connection wiring;
  wireToTheStandIn(context, standIn, wiring);
  qputenv("RAVOVOD_SCREEN", "home");
  qputenv("RAVOVOD_PREVIEW_USER", "agent01");
  qputenv("RAVOVOD_PREVIEW_PASSWORD", kAgentPassword.toUtf8());
  const bool started = startPrimaryWindow({});
  QObject::disconnect(wiring);
  if (!started) return nullptr;
  WindowRuntime *runtime = WindowHost::instance().primary();
  if (!runtime) return nullptr;
  WindowBootstrap &boot = runtime->service<WindowBootstrap>();
  if (!QTest::qWaitFor([&] { return boot.root() != nullptr; }, 10'000)) return nullptr;
  auto *accounts = boot.root()->holderAs<AccountProvider>(ZirAdaDAVov::Account);
  if (!QTest::qWaitFor([&] { return accounts->accountCount() > 0; }, 10'000)) return nullptr;
  if (!QTest::qWaitFor([&] { return qmltest::find(boot.window(), "homeAccountSidebar") != nullptr; }, 20'000))
    return nullptr;
  return runtime;
}

// Signed in as an operator does it: the splash hands over to the sign-in page, the name and
// password are typed, the button pressed and the slide puzzle dragged into place.
// Says where the sign-in by hand stopped.
WindowRuntime *failedAt(int line) {
  qWarning("the sign-in by hand stopped at line %d", line);
  return nullptr;
}

WindowRuntime *startAndSignInByHand(QObject *context, StandIn &standIn) {
  qunsetenv("RAVOVOD_SCREEN");
  QMetaObject::Connection wiring;
  wireToTheStandIn(context, standIn, wiring);
  const bool started = startPrimaryWindow({});
  QObject::disconnect(wiring);
  WindowRuntime *runtime = started ? WindowHost::instance().primary() : nullptr;
  if (!runtime) return failedAt(__LINE__);
  WindowBootstrap &boot = runtime->service<WindowBootstrap>();
  if (!QTest::qWaitFor([&] { return boot.window() && qmltest::find(boot.window(), "loginScreen"); }, 20'000))
    return failedAt(__LINE__);
  QQuickWindow *window = boot.window();
  if (!QTest::qWaitForWindowExposed(window)) return failedAt(__LINE__);
  auto centreOf = [&](const char *name) {
    auto *item = qobject_cast<QQuickItem *>(qmltest::find(window, QString::fromLatin1(name)));
    return item ? qmltest::centreInScene(item) : QPoint();
  };
  auto *page = qmltest::find(window, "loginScreen");
  auto settledAt = [&](const char *name, const char *property, double value) {
    QObject *o = qmltest::find(window, QString::fromLatin1(name));
    return o && o->property(property).toDouble() == value;
  };
  // The page's transition and the card's entrance are over.
  if (!QTest::qWaitFor([&] {
        QObject *fade = qmltest::find(window, "cardFade");
        QObject *slide = qmltest::find(window, "cardSlide");
        return page->property("opacity").toDouble() == 1.0 && settledAt("loginCard", "opacity", 1.0) && fade &&
               slide && !fade->property("running").toBool() && !slide->property("running").toBool();
      }, 10'000))
    return failedAt(__LINE__);
  QTest::mouseClick(window, Qt::LeftButton, {}, centreOf("usernameInput"));
  for (QChar c : QStringLiteral("agent01")) QTest::keyClick(window, c.toLatin1());
  QTest::keyClick(window, Qt::Key_Return);
  for (QChar c : kAgentPassword) QTest::keyClick(window, c.toLatin1());
  QTest::mouseClick(window, Qt::LeftButton, {}, centreOf("loginButton"));
  SlideCaptchaController *puzzle = nullptr;
  // The stand-in's puzzle, in a dialog whose entrance is over.
  if (!QTest::qWaitFor([&] {
        puzzle = qmltest::find<SlideCaptchaController>(window, QStringLiteral("slideCaptchaController"));
        return puzzle && puzzle->hasChallenge() && !puzzle->isLoading() && settledAt("captchaCard", "scale", 1.0) &&
               settledAt("captchaCard", "opacity", 1.0);
      }, 10'000))
    return failedAt(__LINE__);
  int gapX = -1;
  QMetaObject::invokeMethod(standIn.family(), "captchaAnswer", Q_RETURN_ARG(int, gapX),
                            Q_ARG(QString, puzzle->challenge()->sessionId));
  if (gapX <= 0) return failedAt(__LINE__);
  const QPoint start = centreOf("captchaKnob");
  const int distance = qRound(gapX * puzzle->scale());
  QTest::mousePress(window, Qt::LeftButton, {}, start);
  for (int step = 1; step <= 8; ++step) {
    QTest::mouseMove(window, start + QPoint(distance * step / 8, (step % 3) - 1));
    QTest::qWait(60);
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(distance, 0));
  auto *auth = boot.root()->holderAs<AuthProvider>(ZirAdaDAVov::Auth);
  if (!QTest::qWaitFor([&] { return auth->isSignedIn(); }, 10'000)) return failedAt(__LINE__);
  auto *accounts = boot.root()->holderAs<AccountProvider>(ZirAdaDAVov::Account);
  if (!QTest::qWaitFor([&] { return accounts->accountCount() > 0; }, 10'000)) return failedAt(__LINE__);
  return runtime;
}

const QString kOpenSendText = QStringLiteral("还在路上的一条消息");

}  // namespace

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

  // Sends stay on their way (the stand-in answers them after ten minutes and stores nothing).
  static void holdSendsOpen(StandIn &standIn) {
    devbackend::ChatWriteAnswer slow;
    slow.delayMs = 600'000;  // still on its way when the session ends
    slow.store = false;
    standIn.demo->chatWrites.answer = [slow](const QString &endpoint, const devbackend::Request &) {
      return endpoint == QLatin1String("send") ? std::optional(slow) : std::nullopt;
    };
  }
  // A text sent in the account's first conversation, its post at the stand-in (held open):
  // the conversation and the send's client id.
  static void openOneSend(StandIn &standIn, MessageProvider &messages, const QString &account, QString &conversation,
                          QString &clientId) {
    auto listed = run(messages.loadConversations(account));
    QTRY_VERIFY(listed->settled);
    QTRY_VERIFY(!messages.getAllConversationsByAccount(account).isEmpty());
    conversation = messages.getAllConversationsByAccount(account).first()->id;
    auto sending = run(messages.sendMessage(account, kOpenSendText, conversation));
    const QString sendPath = standIn.server->api(QStringLiteral("/tiktok-client/message/send"));
    QTRY_COMPARE(standIn.server->requestsTo(sendPath, QStringLiteral("POST")).size(), 1);
    clientId = json::text(
        json::find(standIn.server->requestsTo(sendPath, QStringLiteral("POST")).first().jsonObject(), "client_message_id"));
  }

  // The session ends (SIGTERM) while a send is still open: the program leaves the way the
  // tray's "退出应用" does, the send is on disk for the operator who made it, and after the
  // next start it is back in its conversation as a failed row to confirm and resend.
  void aSendOpenAtSigtermIsBackAfterTheRestart() {
    StandIn standIn;
    holdSendsOpen(standIn);
    QList<int> exits;
    WindowHost::instance().setProcessExit([&exits](int code) { exits << code; });
    auto restoreExit = qScopeGuard([] { WindowHost::instance().setProcessExit({}); });

    WindowRuntime *runtime = startSignedIn(this, standIn);
    QVERIFY(runtime);
    ZirAdaDAVov *root = runtime->service<WindowBootstrap>().root();
    auto *accounts = root->holderAs<AccountProvider>(ZirAdaDAVov::Account);
    auto *messages = root->holderAs<MessageProvider>(ZirAdaDAVov::Message);
    const qint64 operatorId = root->holderAs<AuthProvider>(ZirAdaDAVov::Auth)->userId();
    QVERIFY(operatorId > 0);
    const QString account = accounts->accounts().first().id;
    QString conversation, clientId;
    openOneSend(standIn, *messages, account, conversation, clientId);
    QCOMPARE(messages->openSendCount(), 1);
    QVERIFY(!clientId.isEmpty());
    const QString ns = runtime->scope().storageNamespace;

    // The session ends as a desktop logout ends it.
    installProcessSignalHandlers();
    QCOMPARE(::kill(::getpid(), SIGTERM), 0);
    QTRY_COMPARE_WITH_TIMEOUT(exits, QList<int>{0}, 10'000);
    shutdownWindows();
    QVERIFY(WindowHost::instance().windows().isEmpty());

    const prefs_file::PrefMap onDisk = prefs_file::load(FilePreferenceBackend::defaultPath());
    const QString keptKey = ScopedStorageKeyResolver::keyOf(LiveChat::kUnsentKey, ns);
    const QString ownerKey = ScopedStorageKeyResolver::keyOf(LiveChat::kUnsentOwnerKey, ns);
    QVERIFY2(onDisk.contains(keptKey), qPrintable(onDisk.keys().join(',')));
    QVERIFY(onDisk.value(keptKey)->toString().contains(clientId));
    QVERIFY(onDisk.contains(ownerKey));
    QCOMPARE(onDisk.value(ownerKey)->toString(), QString::number(operatorId));

    // The next start: the row is back, failed, with what to do about it.
    runtime = startSignedIn(this, standIn);
    QVERIFY(runtime);
    root = runtime->service<WindowBootstrap>().root();
    messages = root->holderAs<MessageProvider>(ZirAdaDAVov::Message);
    auto relisted = run(messages->loadConversations(account));
    QTRY_VERIFY(relisted->settled);
    std::optional<Message> back;
    QTRY_VERIFY([&] {
      for (const Message &m : messages->state().records.messages(conversation))
        if (m->id == clientId || m->clientMessageId == clientId) back = m;
      return back.has_value();
    }());
    QCOMPARE((*back)->status, MessageStatus::failed);
    QCOMPARE((*back)->content, kOpenSendText);
    QCOMPARE((*back)->failureReason.value_or(QString()), QStringLiteral("应用退出时仍在发送，请确认后重发"));
  }

  // Signed in on the sign-in page, a send still open, then the tray's "退出应用": the send is
  // kept for the operator and comes back after the next start.
  void aSendOpenAtTheTraysExitIsBackAfterTheRestart() {
    StandIn standIn;
    holdSendsOpen(standIn);
    QList<int> exits;
    WindowHost::instance().setProcessExit([&exits](int code) { exits << code; });
    auto restoreExit = qScopeGuard([] { WindowHost::instance().setProcessExit({}); });

    WindowRuntime *runtime = startAndSignInByHand(this, standIn);
    QVERIFY(runtime);
    ZirAdaDAVov *root = runtime->service<WindowBootstrap>().root();
    auto *accounts = root->holderAs<AccountProvider>(ZirAdaDAVov::Account);
    auto *messages = root->holderAs<MessageProvider>(ZirAdaDAVov::Message);
    const qint64 operatorId = root->holderAs<AuthProvider>(ZirAdaDAVov::Auth)->userId();
    const QString account = accounts->accounts().first().id;
    QString conversation, clientId;
    openOneSend(standIn, *messages, account, conversation, clientId);
    const QString ns = runtime->scope().storageNamespace;

    // The tray is there once the window's desktop steps ran (after its first frame).
    QTRY_VERIFY_WITH_TIMEOUT(runtime->find<TrayService>(), 10'000);
    runtime->find<TrayService>()->chooseRow(tray::kAppExit);
    QTRY_COMPARE_WITH_TIMEOUT(exits, QList<int>{0}, 10'000);
    shutdownWindows();

    const prefs_file::PrefMap onDisk = prefs_file::load(FilePreferenceBackend::defaultPath());
    const QString keptKey = ScopedStorageKeyResolver::keyOf(LiveChat::kUnsentKey, ns);
    QVERIFY2(onDisk.contains(keptKey), qPrintable(onDisk.keys().join(',')));
    QVERIFY(onDisk.value(keptKey)->toString().contains(clientId));
    QCOMPARE(onDisk.value(ScopedStorageKeyResolver::keyOf(LiveChat::kUnsentOwnerKey, ns))->toString(),
             QString::number(operatorId));

    runtime = startSignedIn(this, standIn);
    QVERIFY(runtime);
    messages = runtime->service<WindowBootstrap>().root()->holderAs<MessageProvider>(ZirAdaDAVov::Message);
    auto relisted = run(messages->loadConversations(account));
    QTRY_VERIFY(relisted->settled);
    QTRY_VERIFY([&] {
      for (const Message &m : messages->state().records.messages(conversation))
        if ((m->id == clientId || m->clientMessageId == clientId) && m->status == MessageStatus::failed) return true;
      return false;
    }());
  }
};

QTEST_MAIN(QuitTest)
#include "tst_quit.moc"
