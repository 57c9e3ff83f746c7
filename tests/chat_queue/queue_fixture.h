#pragma once

// A window for the offline write queue suites: its own runtime on a TestClock, pointed at a
// stand-in that outlives it, with the preference store either in memory or in a real
// preference file (so that a second window on the same file is the workstation started
// again). Only socket and file I/O are real; time moves only with the clock.
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "../auth/auth_test_util.h"
#include "core/config/app_config.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/write_queue.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/auth_token_source.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/websocket_service.h"
#include "core/services/secure_store.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "test_clock.h"

namespace queuetest {

using authtest::run;

inline devbackend::DemoOptions demoOptions() {
  devbackend::DemoOptions o;
  o.accounts = 3;
  o.conversationsPerAccount = 4;
  o.messagesPerConversation = 1;
  o.agentPassword = QStringLiteral("queue-agent");
  return o;
}

// The stand-in of one test, shared by every window the test opens.
struct Backend {
  devbackend::DemoData demo{demoOptions()};
  devbackend::Server server;
  Backend() {
    server.installDemoRoutes(demo);
    if (!server.listen()) qFatal("stand-in did not start");
  }
  QString api(const QString &path) const { return server.api(path); }
  int requests(const QString &method, const QString &path) const {
    return server.requestsTo(server.api(path), method).size();
  }
  QString account(int i) { return QString::number(demo.accounts().at(i).id); }
  QString conversation(int account, int i) { return demo.conversations(demo.accounts().at(account).id).at(i).id; }
};

struct QueueWindow {
  TestClock &clock;
  std::unique_ptr<WindowRuntime> runtime;
  MemoryPreferenceBackend *memoryPrefs = nullptr;
  std::unique_ptr<MessageProvider> messages;

  // `prefsFile` empty: preferences in memory.
  QueueWindow(TestClock &testClock, Backend &backend, const QString &prefsFile = {}) : clock(testClock) {
    runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
    runtime->provide<SecureStore>(std::make_unique<MemorySecureStore>(clock));
    if (prefsFile.isEmpty()) {
      auto memory = std::make_unique<MemoryPreferenceBackend>();
      memoryPrefs = memory.get();
      runtime->provide<PreferenceBackend>(std::move(memory));
    } else {
      runtime->provide<PreferenceBackend>(std::make_unique<FilePreferenceBackend>(prefsFile));
    }
    runtime->provide<FallbackPreferenceStore>(std::make_unique<FallbackPreferenceStore>(clock, QString()));
    runtime->provide<AppConfig>(AppConfig::forOrigin(backend.server.origin()));
    runtime->provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("tok-queue")));
    auto done = run(prefs().initialize(runtime->scope()));
    if (!QTest::qWaitFor([&] { return done->settled; }, 10'000)) qFatal("preferences did not initialise");
    ws().configure(runtime->service<AppConfig>().wsBaseUrl());
    ws().setJitterSource([] { return 0; });
    messages = std::make_unique<MessageProvider>(*runtime);
    // The runtime configuration's reply is the REST client's first success: its `online`
    // is delivered now, not in the middle of a test.
    if (!QTest::qWaitFor([&] { return messages->runtimeConfigLoaded(); }, 5000)) qFatal("no runtime configuration");
    QCoreApplication::processEvents();
  }
  ~QueueWindow() {
    messages.reset();
    runtime.reset();
  }

  ScopedPrefs &prefs() { return runtime->service<ScopedPrefs>(); }
  WebSocketService &ws() { return runtime->service<WebSocketService>(); }
  bool connectChannel() {
    auto out = run(ws().connect(QStringLiteral("tok-queue")));
    return QTest::qWaitFor([&] { return out->settled; }, 5000) && ws().connectionState() == ConnectionState::connected;
  }
  WriteQueue &queue() { return messages->writeQueue(); }
  qint64 now() const { return clock.nowMs(); }

  bool signIn(const QString &operatorId) {
    auto out = run(messages->syncAuthContext(operatorId));
    return QTest::qWaitFor([&] { return out->settled; }, 5000) && out->error.isEmpty();
  }
  // Waits until every save asked for so far is stored.
  bool saved() {
    auto out = run(queue().savePendingWriteQueueToLocal());
    return QTest::qWaitFor([&] { return out->settled; }, 5000);
  }
  // Stores a preference directly (as an earlier run of the workstation left it).
  bool store(const QString &key, const QString &value) {
    auto out = run(prefs().setString(key, value));
    return QTest::qWaitFor([&] { return out->settled; }, 5000) && out->value.value_or(false);
  }
  std::optional<QString> storedQueue() { return prefs().getString(WriteQueue::kQueueKey); }
  std::optional<QString> storedOwner() { return prefs().getString(WriteQueue::kOwnerKey); }

  // Reports a connectivity event and waits until the window's listeners have had it (a
  // replay it starts is then running, up to its first request).
  bool report(AppConnectivityState state, AppConnectivitySource source = AppConnectivitySource::api) {
    auto &service = runtime->service<AppConnectivityService>();
    QSignalSpy delivered(&service, &AppConnectivityService::stream);
    service.reportState(QStringLiteral("test"), source, state);
    return QTest::qWaitFor([&] { return delivered.count() >= 1; }, 5000);
  }
  // Reports `online` and waits until the replay it started has ended.
  bool replay(AppConnectivitySource source = AppConnectivitySource::api) {
    return report(AppConnectivityState::online, source) &&
           QTest::qWaitFor([&] { return !queue().isFlushing(); }, 5000);
  }
  // Waits until no replay runs, also none started by the REST client's own `online` reports
  // that were still on their way.
  bool settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      if (!QTest::qWaitFor([&] { return !queue().isFlushing(); }, 5000)) return false;
    }
    return true;
  }
  // Replays until the queue is empty (a few rounds at most).
  bool drain() {
    for (int i = 0; i < 5 && queue().pendingCount() > 0; ++i)
      if (!settle() || !replay()) return false;
    return settle() && queue().pendingCount() == 0;
  }
  QStringList keys() const {
    QStringList out;
    for (const PendingWriteTask &t : messages->writeQueue().tasks()) out << t.uniqueKey();
    return out;
  }
};

}  // namespace queuetest
