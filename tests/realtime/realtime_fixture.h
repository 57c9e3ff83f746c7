/*
 * Each Fixture starts its own server, builds a runtime whose AppConfig points at it, and records
 * what the services signal in lists that tests read afterwards. The start helpers launch a
 * coroutine and hand back a shared Outcome to poll, so the event loop keeps turning while socket
 * I/O completes. Wait limits here are real milliseconds, whereas the runtime is given the
 * TestClock.
 */
#pragma once

// Shared set-up of the realtime tests: a window runtime on a TestClock pointed at an
// in-process stand-in, with the window's WebSocketService configured for it.
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/config/app_config.h"
#include "core/models/app_connectivity.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "devbackend/server.h"
#include "task_outcome.h"
#include "test_clock.h"

namespace realtime_test {

// Captures the result of a detached coroutine.
template <class T>
struct Outcome {
  bool done = false;
  std::optional<T> value;
  QString error;  // the failure's message ("" when none)
};

template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
  return testsupport::startCapturing<Outcome<T>>(std::move(task));
}

// A void task has no value to store, so bool fills the slot; callers read done and error.
inline std::shared_ptr<Outcome<bool>> startVoid(QCoro::Task<void> task) {
  return testsupport::startCapturing<Outcome<bool>>(std::move(task));
}

struct Report {
  AppConnectivityState state;
  QString message;
  int statusCode;
};

struct Fixture {
  TestClock clock;
  devbackend::Server server;
  std::unique_ptr<WindowRuntime> runtime;
  WebSocketService *ws = nullptr;
  QList<ConnectionState> states;
  QList<Report> reports;
  QList<AppConnectivityEvent> streamEvents;

  explicit Fixture(bool configure = true) {
    if (!server.listen()) qFatal("stand-in did not start");
    runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
    // Must precede the wsBaseUrl() read below, which takes its address from this config.
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    ws = &runtime->service<WebSocketService>();
    if (configure) ws->configure(runtime->service<AppConfig>().wsBaseUrl());
    // Zero jitter keeps delays exact, so tests can advance the clock by known amounts.
    ws->setJitterSource([] { return 0; });
    QObject::connect(ws, &WebSocketService::connectionStateChanged, ws,
                     [this](ConnectionState, ConnectionState now) { states.append(now); });
    QObject::connect(ws, &WebSocketService::connectivityReported, ws,
                     [this](AppConnectivityState s, const QString &m, int code) {
                       reports.append({s, m, code});
                     });
    QObject::connect(&runtime->service<AppConnectivityService>(), &AppConnectivityService::stream, ws,
                     [this](const AppConnectivityEvent &e) { streamEvents.append(e); });
  }

  ~Fixture() {
    // The runtime goes first: its services signal into the lists through this, and it holds a
    // pointer to clock.
    runtime.reset();
    server.close();
  }

  // Connects and waits (real socket I/O) until the channel is up.
  bool connectNow(const QString &token = QStringLiteral("tok-1")) {
    auto out = startVoid(ws->connect(token));
    // A failed connect also sets done, hence the state check; the server may count the client
    // slightly later, hence the second wait.
    return QTest::qWaitFor([&] { return out->done; }, 5000) && ws->connectionState() == ConnectionState::connected &&
           QTest::qWaitFor([&] { return server.clientCount() == 1; }, 5000);
  }

  bool waitState(ConnectionState s, int ms = 5000) {
    return QTest::qWaitFor([&] { return ws->connectionState() == s; }, ms);
  }
};

}  // namespace realtime_test
