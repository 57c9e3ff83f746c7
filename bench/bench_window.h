#pragma once

// A window runtime for benchmarks that talk to the in-process stand-in: its origin, a token
// and every store held in memory, the window's preferences opened.
#include <cstdio>
#include <memory>

#include "bench_wait.h"
#include "core/config/app_config.h"
#include "core/services/auth_token_source.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/services/websocket_service.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"

namespace bench {

// The stand-in listening on a free port with the demo routes over generated data: the given
// number of accounts, conversations per account and messages per conversation, signed in
// with the password "bench".
struct DemoStandIn {
  static devbackend::DemoOptions options(int accounts, int conversations, int messages) {
    devbackend::DemoOptions o;
    o.accounts = accounts;
    o.conversationsPerAccount = conversations;
    o.messagesPerConversation = messages;
    o.agentPassword = QStringLiteral("bench");
    return o;
  }
  DemoStandIn(int accounts, int conversations, int messages) : demo(options(accounts, conversations, messages)) {
    listening = server.listen();
    if (listening) server.installDemoRoutes(demo);
  }
  devbackend::DemoData demo;
  devbackend::Server server;
  bool listening = false;
};

inline void provideInMemoryWindow(WindowRuntime &runtime, const devbackend::Server &server, const QString &token) {
  runtime.provide<AppConfig>(AppConfig::forOrigin(server.origin()));
  runtime.provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>(token));
  runtime.provide<SecureStore>(std::make_unique<MemorySecureStore>(runtime.clock()));
  runtime.provide<PreferenceBackend>(std::make_unique<MemoryPreferenceBackend>());
  runtime.provide<FallbackPreferenceStore>(std::make_unique<FallbackPreferenceStore>(runtime.clock(), QString()));
  wait(runtime.service<ScopedPrefs>().initialize(runtime.scope()));
}

// Connects the window's realtime channel to the stand-in; false (with a line printed) when it
// did not connect.
inline bool connectChannel(WindowRuntime &runtime, const QString &token) {
  WebSocketService &ws = runtime.service<WebSocketService>();
  ws.configure(runtime.service<AppConfig>().wsBaseUrl());
  wait(ws.connect(token));
  if (ws.connectionState() == ConnectionState::connected) return true;
  std::printf("channel did not connect\n");
  return false;
}

}  // namespace bench
