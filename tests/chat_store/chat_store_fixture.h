#pragma once

// A window for the chat store suites: the in-process stand-in with a small demo data set,
// a runtime on a TestClock with in-memory stores and a fixed token, the realtime channel
// configured for the stand-in, and the window's MessageProvider. Requests and frames are
// counted through the stand-in's logs.
#include <QTest>
#include <memory>

#include "../auth/auth_test_util.h"
#include "core/config/app_config.h"
#include "core/providers/message_provider.h"
#include "core/services/auth_token_source.h"
#include "core/services/toast_facility.h"
#include "core/services/websocket_service.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"

namespace chatstore {

using authtest::run;

struct Window : authtest::TestWindow {
  devbackend::DemoData demo;
  devbackend::Server server;
  std::unique_ptr<MessageProvider> messages;
  // The window's desktop toasts, recorded (installed before the chat core starts them).
  RecordingToastFacility *toasts = nullptr;

  static devbackend::DemoOptions options(int accounts, int conversations, int messages) {
    devbackend::DemoOptions o;
    o.accounts = accounts;
    o.conversationsPerAccount = conversations;
    o.messagesPerConversation = messages;
    o.agentPassword = QStringLiteral("chat-store-agent");
    return o;
  }

  explicit Window(TestClock &clock, int accounts = 8, int conversations = 30, bool makeProvider = true,
                  int messagesPerConversation = 2)
      : authtest::TestWindow(clock, AppWindowScope::primary()),
        demo(options(accounts, conversations, messagesPerConversation)) {
    if (!server.listen()) qFatal("stand-in did not start");
    // The backend's times are the window's: a message it stores now is not in the window's
    // future, and its list rows' times compare with the messages' own.
    server.setClock([c = &clock] { return c->nowMs(); });
    server.installDemoRoutes(demo);
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    runtime->provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("tok-chat-store")));
    ws().configure(runtime->service<AppConfig>().wsBaseUrl());
    ws().setJitterSource([] { return 0; });
    auto done = initializePrefs();
    if (!QTest::qWaitFor([&] { return done->settled; }, 10'000)) qFatal("preferences did not initialise");
    auto facility = std::make_unique<RecordingToastFacility>();
    toasts = facility.get();
    runtime->provide<ToastFacility>(std::move(facility));
    if (makeProvider) make();
  }
  ~Window() {
    messages.reset();
    runtime.reset();
    server.close();
  }

  void make() { messages = std::make_unique<MessageProvider>(*runtime); }
  WebSocketService &ws() { return runtime->service<WebSocketService>(); }

  bool connectChannel() {
    auto out = run(ws().connect(QStringLiteral("tok-chat-store")));
    return QTest::qWaitFor([&] { return out->settled; }, 5000) &&
           ws().connectionState() == ConnectionState::connected &&
           QTest::qWaitFor([&] { return server.clientCount() == 1; }, 5000);
  }

  QString api(const QString &path) const { return server.api(path); }
  int requests(const QString &path) const { return server.requestsTo(server.api(path)).size(); }
  int frames(const QString &type) const { return server.receivedFramesOfType(type).size(); }

  // Lets queued work (resumed coroutines, replies) run until `done` holds.
  template <class F>
  bool until(F done, int ms = 5000) {
    return QTest::qWaitFor(done, ms);
  }
};

template <class T>
bool settled(const std::shared_ptr<authtest::Outcome<T>> &out, int ms = 10'000) {
  return QTest::qWaitFor([&] { return out->settled; }, ms);
}

}  // namespace chatstore
