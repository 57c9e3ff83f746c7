/*
 * Runs the real session classes against an in-process server, so a test signs in through the same
 * providers and services that hold a live session. A StandIn has to exist first, because the
 * SessionWindow constructor reads its origin to build AppConfig. A test then calls start(), which
 * binds the preferences and creates both providers, next restore(), and after that login() or
 * signInAsAgent(); until start() has finished, auth and messages are null. The callbacks installed
 * by start() write to log and cloud, and tests read those to see what the session asked for and in
 * which order.
 */
#pragma once

// A signed-in-capable window against the in-process stand-in: stores in memory, the
// window's configuration pointed at the stand-in, its realtime channel configured, and
// recording links for the holders the session feeds.
#include <QObject>
#include <QTest>

#include "auth_test_util.h"
#include "core/config/app_config.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/services/captcha_service.h"
#include "core/services/websocket_service.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"

namespace authtest {

inline const QString kAgentPassword = QStringLiteral("agent-test-pw-1");
inline const QString kSupervisorPassword = QStringLiteral("supervisor-test-pw-2");

// demo is declared before server, so the server is destroyed first; its routes were given a
// reference to the demo data.
struct StandIn {
  std::unique_ptr<devbackend::DemoData> demo;
  std::unique_ptr<devbackend::Server> server;

  StandIn() {
    devbackend::DemoOptions options;
    options.accounts = 2;
    options.conversationsPerAccount = 2;
    options.messagesPerConversation = 2;
    options.agentPassword = kAgentPassword;
    options.supervisorPassword = kSupervisorPassword;
    demo = std::make_unique<devbackend::DemoData>(options);
    server = std::make_unique<devbackend::Server>();
    server->installDemoRoutes(*demo);
    server->listen();
  }
  // Found by object name and called by method name, so the argument types in Q_ARG and
  // Q_RETURN_ARG must match the invoked signatures exactly.
  QObject *family() const { return server->findChild<QObject *>(QStringLiteral("devbackend.auth")); }
  int activeSessions() const {
    int n = 0;
    QMetaObject::invokeMethod(family(), "activeSessionCount", Q_RETURN_ARG(int, n));
    return n;
  }
  void push(const QString &type, const QByteArray &payload, qint64 operatorId = 0) {
    int sent = 0;
    QMetaObject::invokeMethod(family(), "pushSessionEvent", Q_RETURN_ARG(int, sent), Q_ARG(QString, type),
                              Q_ARG(QString, QString::fromUtf8(payload)), Q_ARG(qint64, operatorId));
  }
  // Counts requests the server has received, so a request shows here even while its reply is
  // delayed or withheld.
  int loginCount() const { return server->requestsTo(server->api("/auth/cs-workstation/login")).size(); }
  int profileCount() const { return server->requestsTo(server->api("/cs-workstation/profile")).size(); }
  int logoutCount() const { return server->requestsTo(server->api("/auth/cs-workstation/logout")).size(); }
};

// The runtime sits in the base and is therefore destroyed after both providers built on it. The
// callbacks capture this; the QObject member rules out copying and moving, so that pointer keeps
// its target.
struct SessionWindow : TestWindow {
  std::unique_ptr<AuthProvider> auth;
  std::unique_ptr<MessageProvider> messages;
  QObject context;            // lifetime of test-side connections
  QStringList log;            // sign-out teardown steps and preference links, in order
  QList<json::object> cloud;  // maps handed to applyCloudPreferences

  SessionWindow(TestClock &clock, const AppWindowScope &scope, StandIn &standIn) : TestWindow(clock, scope) {
    runtime->provide<AppConfig>(AppConfig::forOrigin(standIn.server->origin()));
    runtime->service<WebSocketService>().configure(runtime->service<AppConfig>().wsBaseUrl());
  }

  // Binds the preferences, then makes the session holder as the root does.
  void start() {
    auto done = initializePrefs();
    QTRY_VERIFY(done->settled);
    messages = std::make_unique<MessageProvider>(*runtime);
    auth = std::make_unique<AuthProvider>(*runtime);
    AuthPreferenceLinks links;
    // None of these coroutines awaits anything, so each entry is recorded during the call itself
    // and log shows the true call order.
    links.applyCloudPreferences = [this](json::object map) -> QCoro::Task<void> {
      cloud << map;
      co_return;
    };
    links.setLocaleByCode = [this](QString code) -> QCoro::Task<void> {
      log << "locale " + code;
      co_return;
    };
    links.setThemeMode = [this](QString mode) -> QCoro::Task<void> {
      log << "theme " + mode;
      co_return;
    };
    links.clearSensitiveLocalCredentials = [this]() -> QCoro::Task<void> {
      log << "credentials";
      co_return;
    };
    auth->bindPreferenceProviders(links);
    auth->setAccountStoreClearer([this] { log << "accounts"; });
    auth->setTeardownSteps([this] { log << "monitor"; }, [this] { log << "update"; });
  }

  void restore() {
    auto done = run(auth->init(messages.get()));
    QTRY_VERIFY(done->settled);
  }

  // Solves a real slide puzzle of the stand-in and answers the captcha token.
  QString solveCaptcha(StandIn &standIn) {
    CaptchaService &captcha = runtime->service<CaptchaService>();
    auto g = run(captcha.generateCaptcha(QStringLiteral("qt_windows_test")));
    // QTRY_VERIFY returns without a value when it fails, which a function returning QString cannot
    // do; the void lambda takes that return.
    [&] { QTRY_VERIFY(g->settled && g->value); }();
    int gapX = -1;
    QMetaObject::invokeMethod(standIn.family(), "captchaAnswer", Q_RETURN_ARG(int, gapX),
                              Q_ARG(QString, g->value->sessionId));
    auto v = run(captcha.verifyCaptcha(g->value->sessionId, gapX, g->value->challengeData.sliderY.value_or(0),
                                       {{100, 0}, {160, 0}}, 0.8, QStringLiteral("qt_windows_test")));
    [&] { QTRY_VERIFY(v->settled && v->value); }();
    return v->value->token.value_or(QString());
  }

  // Waits for the captcha but not for the sign-in, so the caller can inspect the outcome. Each
  // attempt solves a new puzzle, since a token serves once.
  std::shared_ptr<Outcome<bool>> login(StandIn &standIn, const QString &user, const QString &password) {
    const QString captchaToken = solveCaptcha(standIn);
    return run(auth->login(user, password, captchaToken));
  }

  bool signInAsAgent(StandIn &standIn) {
    auto done = login(standIn, QStringLiteral("agent01"), kAgentPassword);
    [&] { QTRY_VERIFY(done->settled); }();
    return done->error.isEmpty() && auth->isSignedIn();
  }

  WebSocketService &ws() { return runtime->service<WebSocketService>(); }
};

// A JWT-shaped token whose payload is `payload` (no valid signature).
inline QString tokenWithPayload(const QByteArray &payload) {
  // JWT parts are base64url without padding: a payload of {} becomes e30, not e30=.
  const auto enc = [](const QByteArray &b) {
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  return QString::fromLatin1(enc(R"({"alg":"HS256","typ":"JWT"})") + '.' + enc(payload) + ".c2ln");
}

}  // namespace authtest
