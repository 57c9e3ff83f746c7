#pragma once

// A window for the sidebar suites: the in-process stand-in with the demo data, a runtime
// on a TestClock with in-memory stores, the window's account store, session and DM line
// holder, and a recording desktop port (opened addresses, copied texts). Accounts come
// from the demo or from a scripted list reply; the operator signs in through the real
// slide-captcha and login requests.
#include <QQuickItem>
#include <QTest>
#include <memory>

#include "../accounts/account_fixture.h"
#include "../auth/auth_test_util.h"
#include "core/config/app_config.h"
#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/services/captcha_service.h"
#include "core/services/desktop_actions.h"
#include "core/services/websocket_service.h"
#include "core/utils/toast_helper.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "qml_test_util.h"

namespace sidebartest {

inline const QString kAgentPassword = QStringLiteral("sidebar-agent-pw");
inline const QString kSupervisorPassword = QStringLiteral("sidebar-supervisor-pw");

struct Window : authtest::TestWindow {
  devbackend::DemoData demo;
  devbackend::Server server;
  RecordingDesktopActions *desktop = nullptr;
  AccountProvider *accounts = nullptr;

  static devbackend::DemoOptions options(int accountCount) {
    devbackend::DemoOptions o;
    o.accounts = accountCount;
    o.conversationsPerAccount = 1;
    o.messagesPerConversation = 1;
    o.agentPassword = kAgentPassword;
    o.supervisorPassword = kSupervisorPassword;
    return o;
  }

  // `staticToken`: requests carry a fixed token and the store serves operator 10001 without
  // a sign-in (for suites that script the list and need no permissions).
  explicit Window(TestClock &clock, bool staticToken = true, int accountCount = 12)
      : authtest::TestWindow(clock, AppWindowScope::primary()), demo(options(accountCount)) {
    if (!server.listen()) qFatal("stand-in did not start");
    server.installDemoRoutes(demo);
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    if (staticToken)
      runtime->provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("tok-sidebar")));
    runtime->service<WebSocketService>().configure(runtime->service<AppConfig>().wsBaseUrl());
    auto done = initializePrefs();
    if (!QTest::qWaitFor([&] { return done->settled; }, 10'000)) qFatal("preferences did not initialise");
    auto port = std::make_unique<RecordingDesktopActions>();
    desktop = port.get();
    runtime->provide<DesktopActionsPort>(std::move(port));
    accounts = &runtime->service<AccountProvider>();
    if (staticToken) accounts->syncAuthScope(10001, true);
  }
  ~Window() {
    runtime.reset();
    server.close();
  }

  AuthProvider &auth() { return runtime->service<AuthProvider>(); }
  ToastHelper &toasts() { return ToastHelper::of(*runtime); }
  QString listPath() const { return server.api(QStringLiteral("/cs-workstation/tiktok-account-list")); }

  // Signs in through the real captcha and login requests, then serves the operator's scope.
  bool signIn(const QString &user, const QString &password) {
    QObject *family = server.findChild<QObject *>(QStringLiteral("devbackend.auth"));
    CaptchaService &captcha = runtime->service<CaptchaService>();
    auto g = authtest::run(captcha.generateCaptcha(QStringLiteral("qt_windows_test")));
    if (!QTest::qWaitFor([&] { return g->settled; }, 10'000) || !g->value) return false;
    int gapX = -1;
    QMetaObject::invokeMethod(family, "captchaAnswer", Q_RETURN_ARG(int, gapX), Q_ARG(QString, g->value->sessionId));
    auto v = authtest::run(captcha.verifyCaptcha(g->value->sessionId, gapX, g->value->challengeData.sliderY.value_or(0),
                                                 {{100, 0}, {160, 0}}, 0.8, QStringLiteral("qt_windows_test")));
    if (!QTest::qWaitFor([&] { return v->settled; }, 10'000) || !v->value) return false;
    const QString captchaToken = v->value->token.value_or(QString());
    auto login = authtest::run(auth().login(user, password, captchaToken));
    if (!QTest::qWaitFor([&] { return login->settled; }, 10'000)) return false;
    if (!auth().isSignedIn()) return false;
    accounts->syncAuthScope(auth().user()->id(), true);
    return true;
  }
  bool signInAsAgent() { return signIn(QStringLiteral("agent01"), kAgentPassword); }
  bool signInAsSupervisor() { return signIn(QStringLiteral("supervisor01"), kSupervisorPassword); }

  // Serves `rows` (a JSON array of account rows) as the account list.
  void scriptList(const QByteArray &rows, int times = -1) {
    server.clearScripts();
    server.script(QStringLiteral("GET"), listPath(), accounttest::listReply(rows), times);
  }
  bool load() {
    auto done = authtest::run(accounts->fetchAccounts());
    const bool ok = QTest::qWaitFor([&] { return done->settled; }, 10'000);
    accounttest::settle();
    return ok;
  }

  ZazIzoVIProvider &dm() { return runtime->service<ZazIzoVIProvider>(); }
};

// Waits for a coroutine's outcome.
template <class T>
bool settled(const std::shared_ptr<authtest::Outcome<T>> &out, int ms = 10'000) {
  return QTest::qWaitFor([&] { return out->settled; }, ms);
}

inline bool isShown(QObject *root, const QString &name) {
  auto *item = qmltest::find<QQuickItem>(root, name);
  return item && item->isVisible();
}

}  // namespace sidebartest
