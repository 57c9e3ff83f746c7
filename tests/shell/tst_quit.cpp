// Quitting: the primary window started as the program starts it, signed in against the
// stand-in with its home page and accounts shown, then closed by the program's own shutdown.
// What the exit path saves first (the account badges) is on disk afterwards; a send still
// open when the session ends (SIGTERM, as a desktop logout sends it) is kept over the
// restart.
#include <csignal>
#include <unistd.h>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickWindow>
#include <QTest>

#include "../auth/session_fixture.h"
#include "core/config/app_config.h"
#include "core/providers/account_badge_state.h"
#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/json/json.h"
#include "core/providers/messages/kept_sends.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "devbackend/chat_write_control.h"
#include "core/services/app_initializer.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/services/websocket_service.h"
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

// The process's exits while a test lives: recorded instead of taken, put back at its end.
struct RecordedExits {
  QList<int> codes;
  RecordedExits() { WindowHost::instance().setProcessExit([this](int code) { codes << code; }); }
  ~RecordedExits() { WindowHost::instance().setProcessExit({}); }
  RecordedExits(const RecordedExits &) = delete;
  RecordedExits &operator=(const RecordedExits &) = delete;
};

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

// On a window that shows the sign-in page: the operator's name and password typed, the
// button pressed, the puzzle dragged into place, then signed in with the accounts listed.
WindowRuntime *signInByHandOn(WindowRuntime *runtime, StandIn &standIn, const QString &user, const QString &password) {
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
  // The name field may hold the name remembered from the last sign-in: it is replaced.
  QTest::mouseClick(window, Qt::LeftButton, {}, centreOf("usernameInput"));
  QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Backspace);
  for (QChar c : user) QTest::keyClick(window, c.toLatin1());
  QTest::keyClick(window, Qt::Key_Return);
  for (QChar c : password) QTest::keyClick(window, c.toLatin1());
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
  if (auth->username() != user) return failedAt(__LINE__);
  auto *accounts = boot.root()->holderAs<AccountProvider>(ZirAdaDAVov::Account);
  if (!QTest::qWaitFor([&] { return accounts->accountCount() > 0; }, 10'000)) return failedAt(__LINE__);
  return runtime;
}

WindowRuntime *startAndSignInByHand(QObject *context, StandIn &standIn, const QString &user = QStringLiteral("agent01"),
                                    const QString &password = kAgentPassword) {
  qunsetenv("RAVOVOD_SCREEN");
  QMetaObject::Connection wiring;
  wireToTheStandIn(context, standIn, wiring);
  const bool started = startPrimaryWindow({});
  QObject::disconnect(wiring);
  WindowRuntime *runtime = started ? WindowHost::instance().primary() : nullptr;
  if (!runtime) return failedAt(__LINE__);
  return signInByHandOn(runtime, standIn, user, password);
}

// Counts the warnings whose text holds `phrase` while it lives (they still reach the log).
class WarningCount {
 public:
  explicit WarningCount(QString phrase) {
    phrase_ = std::move(phrase);
    count_ = 0;
    previous_ = qInstallMessageHandler(&WarningCount::handle);
  }
  ~WarningCount() { qInstallMessageHandler(previous_); }
  int count() const { return count_; }

 private:
  static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtWarningMsg && text.contains(phrase_)) ++count_;
    if (previous_) previous_(type, context, text);
  }
  static inline QString phrase_;
  static inline int count_ = 0;
  static inline QtMessageHandler previous_ = nullptr;
};

// The sends stored for `owner` in the kept sends' stored text, as compact JSON.
QString keptFor(const QString &stored, const QString &owner) {
  for (const kept_sends::Group &g : kept_sends::decode(stored, QDateTime::currentMSecsSinceEpoch()))
    if (g.owner == owner) return QString::fromUtf8(json::serialize(g.sends));
  return {};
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
    const QString sendPath = standIn.server->api(QStringLiteral("/tiktok-client/message/send"));
    const qsizetype before = standIn.server->requestsTo(sendPath, QStringLiteral("POST")).size();
    auto sending = run(messages.sendMessage(account, kOpenSendText, conversation));
    QTRY_COMPARE(standIn.server->requestsTo(sendPath, QStringLiteral("POST")).size(), before + 1);
    clientId = json::text(
        json::find(standIn.server->requestsTo(sendPath, QStringLiteral("POST")).last().jsonObject(), "client_message_id"));
  }

  // The session ends (SIGTERM) while a send is still open: the program leaves the way the
  // tray's "退出应用" does, the send is on disk for the operator who made it, and after the
  // next start it is back in its conversation as a failed row to confirm and resend.
  void aSendOpenAtSigtermIsBackAfterTheRestart() {
    StandIn standIn;
    holdSendsOpen(standIn);
    RecordedExits recorded;
    QList<int> &exits = recorded.codes;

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
    QVERIFY2(onDisk.contains(keptKey), qPrintable(onDisk.keys().join(',')));
    QVERIFY(keptFor(onDisk.value(keptKey)->toString(), QString::number(operatorId)).contains(clientId));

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
    QCOMPARE(back->tail().failureReason.value_or(QString()), QStringLiteral("应用退出时仍在发送，请确认后重发"));
  }

  // Signed in on the sign-in page, a send still open, then the tray's "退出应用": the send is
  // kept for the operator and comes back after the next start.
  void aSendOpenAtTheTraysExitIsBackAfterTheRestart() {
    StandIn standIn;
    holdSendsOpen(standIn);
    RecordedExits recorded;
    QList<int> &exits = recorded.codes;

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
    QVERIFY(keptFor(onDisk.value(keptKey)->toString(), QString::number(operatorId)).contains(clientId));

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

  // Quits by the tray's "退出应用" as the operator does, then the program's shutdown.
  static bool quitByTheTray(WindowRuntime *runtime, QList<int> &exits) {
    const qsizetype before = exits.size();
    if (!QTest::qWaitFor([&] { return runtime->find<TrayService>() != nullptr; }, 10'000)) return false;
    runtime->find<TrayService>()->chooseRow(tray::kAppExit);
    if (!QTest::qWaitFor([&] { return exits.size() > before; }, 10'000)) return false;
    shutdownWindows();
    return WindowHost::instance().windows().isEmpty();
  }
  // The row with this client id in the account's conversation once its list and the
  // conversation's history are loaded (kept rows return with the list).
  static std::optional<Message> rowAfterListing(MessageProvider &messages, const QString &account,
                                                const QString &conversation, const QString &clientId) {
    auto listed = run(messages.loadConversations(account));
    std::optional<Message> found;
    (void)QTest::qWaitFor([&] {
      for (const Message &m : messages.state().records.messages(conversation))
        if (m->id == clientId || m->clientMessageId == clientId) found = m;
      return found.has_value() || (listed->settled && messages.state().records.messages(conversation).size() > 1);
    }, 5'000);
    return found;
  }
  static MessageProvider *messagesOf(WindowRuntime *runtime) {
    return runtime->service<WindowBootstrap>().root()->holderAs<MessageProvider>(ZirAdaDAVov::Message);
  }

  // agent01 leaves a send open and quits; another operator signs in on the same computer
  // (with or without a send of their own left open) and quits: agent01's kept send is still
  // there at agent01's next sign-in, and the other operator's comes back to that operator
  // only.
  void anotherOperatorsExitLeavesTheKeptSendAlone_data() {
    QTest::addColumn<bool>("secondLeavesOneOpen");
    QTest::addRow("nothing open of its own") << false;
    QTest::addRow("a send of its own open") << true;
  }
  void anotherOperatorsExitLeavesTheKeptSendAlone() {
    QFETCH(bool, secondLeavesOneOpen);
    StandIn standIn;
    holdSendsOpen(standIn);
    RecordedExits recorded;
    QList<int> &exits = recorded.codes;

    WindowRuntime *runtime = startAndSignInByHand(this, standIn);
    QVERIFY(runtime);
    auto *accounts = runtime->service<WindowBootstrap>().root()->holderAs<AccountProvider>(ZirAdaDAVov::Account);
    const QString account = accounts->accounts().first().id;
    QString conversation, agentsSend;
    openOneSend(standIn, *messagesOf(runtime), account, conversation, agentsSend);
    QVERIFY(quitByTheTray(runtime, exits));

    runtime = startAndSignInByHand(this, standIn, QStringLiteral("supervisor01"), kSupervisorPassword);
    QVERIFY(runtime);
    QVERIFY(!rowAfterListing(*messagesOf(runtime), account, conversation, agentsSend));
    QString supervisorsSend;
    if (secondLeavesOneOpen) {
      QString sameConversation;
      openOneSend(standIn, *messagesOf(runtime), account, sameConversation, supervisorsSend);
      QCOMPARE(sameConversation, conversation);
    }
    QVERIFY(quitByTheTray(runtime, exits));

    runtime = startAndSignInByHand(this, standIn);
    QVERIFY(runtime);
    const std::optional<Message> back = rowAfterListing(*messagesOf(runtime), account, conversation, agentsSend);
    QVERIFY2(back, "agent01's kept send is gone after supervisor01's exit");
    QCOMPARE((*back)->status, MessageStatus::failed);
    QCOMPARE((*back)->content, kOpenSendText);
    if (!secondLeavesOneOpen) return;
    QVERIFY(!rowAfterListing(*messagesOf(runtime), account, conversation, supervisorsSend));
    QVERIFY(quitByTheTray(runtime, exits));
    runtime = startAndSignInByHand(this, standIn, QStringLiteral("supervisor01"), kSupervisorPassword);
    QVERIFY(runtime);
    QVERIFY(rowAfterListing(*messagesOf(runtime), account, conversation, supervisorsSend));
    QVERIFY(!rowAfterListing(*messagesOf(runtime), account, conversation, agentsSend));
  }

  // A kept send whose owner the file does not name (as the last version stored it when it
  // knew no operator) is nobody's: supervisor01 signing in neither sees it nor can send it,
  // and the log says so once.
  void aKeptSendWithoutAnOwnerIsSentByNobody() {
    StandIn standIn;
    RecordedExits recorded;
    QList<int> &exits = recorded.codes;

    // A first session finds the account and the conversation.
    WindowRuntime *runtime = startAndSignInByHand(this, standIn, QStringLiteral("supervisor01"), kSupervisorPassword);
    QVERIFY(runtime);
    const QString ns = runtime->scope().storageNamespace;
    auto *accounts = runtime->service<WindowBootstrap>().root()->holderAs<AccountProvider>(ZirAdaDAVov::Account);
    const QString account = accounts->accounts().first().id;
    auto listed = run(messagesOf(runtime)->loadConversations(account));
    QTRY_VERIFY(listed->settled);
    QTRY_VERIFY(!messagesOf(runtime)->getAllConversationsByAccount(account).isEmpty());
    const QString conversation = messagesOf(runtime)->getAllConversationsByAccount(account).first()->id;
    QVERIFY(quitByTheTray(runtime, exits));

    // agent01's text, kept by the earlier version without its owner.
    const QString clientId = QStringLiteral("3f6c1d2a-8b4e-4c7a-9d10-5e2f7a8b9c0d");
    const json::array kept{json::object{{"account_id", json::str(account)},
                                        {"conversation_id", json::str(conversation)},
                                        {"id", json::str(clientId)},
                                        {"content", json::str(kOpenSendText)},
                                        {"timestamp_ms", QDateTime::currentMSecsSinceEpoch() - 60'000},
                                        {"sender_id", json::str(account)}}};
    prefs_file::applyChanges(FilePreferenceBackend::defaultPath(),
                             {{ScopedStorageKeyResolver::keyOf(QStringLiteral("chat_unsent_sends_v1"), ns),
                               QString::fromUtf8(json::serialize(kept))},
                              {ScopedStorageKeyResolver::keyOf(QStringLiteral("chat_unsent_sends_owner_v1"), ns),
                               std::nullopt}});

    WarningCount setAside(QStringLiteral("不知是哪位客服"));
    runtime = startAndSignInByHand(this, standIn, QStringLiteral("supervisor01"), kSupervisorPassword);
    QVERIFY(runtime);
    QVERIFY2(!rowAfterListing(*messagesOf(runtime), account, conversation, clientId),
             "another operator's kept send is shown to supervisor01");
    const QString sendPath = standIn.server->api(QStringLiteral("/tiktok-client/message/send"));
    auto resend = run(messagesOf(runtime)->resendFailedMessage(account, conversation, clientId));
    QTRY_VERIFY(resend->settled);
    QCOMPARE(standIn.server->requestsTo(sendPath, QStringLiteral("POST")).size(), 0);
    QVERIFY(quitByTheTray(runtime, exits));
    // agent01 does not get it either: nobody can tell whose it is.
    runtime = startAndSignInByHand(this, standIn);
    QVERIFY(runtime);
    QVERIFY(!rowAfterListing(*messagesOf(runtime), account, conversation, clientId));
    QCOMPARE(setAside.count(), 1);
  }

  // The backend ends agent01's session while a send is held: the window returns to the
  // sign-in page, and the send is kept as at a quit, for agent01, whose next session shows
  // it as a failed row to confirm and resend.
  void aSendOpenAtAForcedSignOutIsKeptForItsOperator_data() {
    QTest::addColumn<bool>("refusedOnly");
    QTest::addRow("force_logout pushed") << false;
    QTest::addRow("401 on the next request") << true;
  }
  void aSendOpenAtAForcedSignOutIsKeptForItsOperator() {
    QFETCH(bool, refusedOnly);
    StandIn standIn;
    holdSendsOpen(standIn);
    WindowRuntime *runtime = startAndSignInByHand(this, standIn);
    QVERIFY(runtime);
    ZirAdaDAVov *root = runtime->service<WindowBootstrap>().root();
    auto *auth = root->holderAs<AuthProvider>(ZirAdaDAVov::Auth);
    const QString account = root->holderAs<AccountProvider>(ZirAdaDAVov::Account)->accounts().first().id;
    QString conversation, clientId;
    openOneSend(standIn, *messagesOf(runtime), account, conversation, clientId);
    QCOMPARE(messagesOf(runtime)->openSendCount(), 1);

    // The stand-in ends the session (another device took it over).
    if (refusedOnly) {
      // Nobody hears the push (the channel dropped first): the next request meets the 401.
      standIn.server->dropClients();
      QTRY_VERIFY(runtime->service<WebSocketService>().connectionState() != ConnectionState::connected);
    }
    QNetworkAccessManager nam;
    QNetworkRequest request(standIn.server->origin().resolved(
        QUrl(QStringLiteral("/__dev/operators/%1/force-logout").arg(auth->userId()))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(request, QByteArray("{}"));
    QTRY_VERIFY(reply->isFinished());
    reply->deleteLater();
    if (refusedOnly) auth->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!auth->isSignedIn(), 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(qmltest::find(runtime->service<WindowBootstrap>().window(), "loginScreen"), 10'000);

    QVERIFY(signInByHandOn(runtime, standIn, QStringLiteral("agent01"), kAgentPassword));
    const std::optional<Message> back = rowAfterListing(*messagesOf(runtime), account, conversation, clientId);
    QVERIFY2(back, "the send open at the forced sign-out is gone");
    QCOMPARE((*back)->status, MessageStatus::failed);
    QCOMPARE((*back)->content, kOpenSendText);
    QCOMPARE(back->tail().failureReason.value_or(QString()), QStringLiteral("应用退出时仍在发送，请确认后重发"));
  }
};

QTEST_MAIN(QuitTest)
#include "tst_quit.moc"
