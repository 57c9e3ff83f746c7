#pragma once

// Helpers shared by the REST client suites: a window runtime pointed at an in-process
// stand-in, and a way to run a coroutine to its end from a test.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include <qcoro/qcorosignal.h>

#include "core/config/app_config.h"
#include "core/models/app_connectivity.h"
#include "core/services/api_service.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/auth_token_source.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/reply.h"
#include "devbackend/request.h"
#include "devbackend/server.h"
#include "test_clock.h"

namespace apitest {

struct Unit {};

// The end of a coroutine: its value, or the text of its failure (AppException message,
// or what() of anything else), and the failure itself when it was an HttpFailure.
template <class T>
struct Outcome {
  bool done = false;
  std::optional<T> value;
  std::optional<QString> error;
  std::optional<HttpFailure> httpFailure;
  bool failed() const { return done && error.has_value(); }
};

template <class T>
using OutcomeOf = Outcome<std::conditional_t<std::is_void_v<T>, Unit, T>>;

template <class T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<OutcomeOf<T>> out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      out->value = Unit{};
    } else {
      out->value = co_await std::move(task);
    }
  } catch (const HttpFailure &f) {
    out->error = f.description();
    out->httpFailure = f;
  } catch (const AppException &e) {
    out->error = e.message();
  } catch (const std::exception &e) {
    out->error = QString::fromUtf8(e.what());
  }
  out->done = true;
}

// Starts `task` (it runs until its first suspension at once) and gives its outcome.
template <class T>
std::shared_ptr<OutcomeOf<T>> start(QCoro::Task<T> task) {
  auto out = std::make_shared<OutcomeOf<T>>();
  drive<T>(std::move(task), out);
  return out;
}

// Lets queued deliveries (connectivity events) run.
inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A token source whose reads take `delayMs` on the window clock (a slow secure store).
class SlowTokenSource : public InMemoryAuthTokenSource {
 public:
  SlowTokenSource(Clock &clock, int delayMs, std::optional<QString> token)
      : InMemoryAuthTokenSource(std::move(token)), _clock(clock), _delayMs(delayMs) {}
  QCoro::Task<std::optional<QString>> readToken() override {
    co_await _clock.sleep(_delayMs);
    co_return co_await InMemoryAuthTokenSource::readToken();
  }

 private:
  Clock &_clock;
  int _delayMs;
};

// A window runtime on the test clock whose ApiService talks to `server`.
struct Window {
  explicit Window(devbackend::Server &server,
                  std::function<std::unique_ptr<AuthTokenSource>(Clock &)> makeTokens = nullptr)
      : runtime(AppWindowScope::primary(), &clock) {
    runtime.provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    std::unique_ptr<AuthTokenSource> tokens =
        makeTokens ? makeTokens(clock) : std::make_unique<InMemoryAuthTokenSource>();
    tokenSource = tokens.get();
    runtime.provide<AuthTokenSource>(std::move(tokens));
    events = std::make_unique<QSignalSpy>(&runtime.service<AppConnectivityService>(), &AppConnectivityService::stream);
  }
  ApiService &api() { return runtime.service<ApiService>(); }
  QList<AppConnectivityEvent> takeEvents() {
    settle();
    QList<AppConnectivityEvent> out;
    for (const auto &args : *events) out << args.at(0).value<AppConnectivityEvent>();
    events->clear();
    return out;
  }

  TestClock clock;
  WindowRuntime runtime;
  InMemoryAuthTokenSource &tokens() { return *static_cast<InMemoryAuthTokenSource *>(tokenSource); }
  AuthTokenSource *tokenSource = nullptr;
  std::unique_ptr<QSignalSpy> events;
};

template <class T>
bool waitDone(const std::shared_ptr<Outcome<T>> &outcome, int ms = 10'000) {
  return QTest::qWaitFor([&] { return outcome->done; }, ms);
}

inline boost::json::value jsonOf(const char *text) { return boost::json::parse(text); }

inline constexpr const char *kAgentPassword = "agent-pass-2026";

// A stand-in serving the demo data set (agent01 / kAgentPassword).
struct DemoBackend {
  DemoBackend() : demo(options()) {
    server.installDemoRoutes(demo);
    QVERIFY(server.listen());
  }
  static devbackend::DemoOptions options() {
    devbackend::DemoOptions o;
    o.agentPassword = QString::fromLatin1(kAgentPassword);
    o.supervisorPassword = QStringLiteral("super-pass-2026");
    o.accounts = 12;
    o.conversationsPerAccount = 6;
    o.messagesPerConversation = 10;
    return o;
  }
  devbackend::DemoData demo;
  devbackend::Server server;
};

// A solved slide captcha of the stand-in: POST /captcha/generate, the answer from the
// stand-in's sign-in family, POST /captcha/verify-new; gives the captcha token.
inline QCoro::Task<QString> solveCaptcha(ApiService &api, devbackend::Server &server) {
  ApiRequest generate;
  generate.method = "POST";
  generate.path = QStringLiteral("/captcha/generate");
  generate.json = boost::json::object{{"type", "slide"}, {"device_fingerprint", "test-device"}};
  HttpResponse challenge = co_await api.send(generate);
  const QString sessionId = json::text(json::find(challenge.body.at("data"), "session_id"));
  int answer = -1;
  QObject *auth = server.findChild<QObject *>(QStringLiteral("devbackend.auth"));
  QMetaObject::invokeMethod(auth, "captchaAnswer", Qt::DirectConnection, Q_RETURN_ARG(int, answer),
                            Q_ARG(QString, sessionId));
  ApiRequest verify;
  verify.method = "POST";
  verify.path = QStringLiteral("/captcha/verify-new");
  boost::json::array track;
  track.push_back(boost::json::object{{"x", 0}, {"y", 0}, {"t", 0}});
  track.push_back(boost::json::object{{"x", answer}, {"y", 0}, {"t", 400}});
  boost::json::object verifyBody;
  verifyBody["session_id"] = json::str(sessionId);
  verifyBody["answer"] = boost::json::object{{"x", answer}, {"y", 0}};
  verifyBody["behavior_data"] = boost::json::object{{"track", std::move(track)}};
  verify.json = std::move(verifyBody);
  HttpResponse verified = co_await api.send(verify);
  co_return json::text(json::find(verified.body, "token"));
}

// Signs agent01 in through the real sign-in request; gives the token.
inline QCoro::Task<QString> signIn(ApiService &api, devbackend::Server &server) {
  const QString captcha = co_await solveCaptcha(api, server);
  json::object data =
      co_await api.csWorkstationLogin(QStringLiteral("agent01"), QString::fromLatin1(kAgentPassword), captcha);
  co_return json::text(json::find(data, "token"));
}

}  // namespace apitest
