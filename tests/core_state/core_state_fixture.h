/*
 * Builds a window for tests whose preferences, secure values and auto-start state live in memory,
 * and turns coroutine tasks into results a plain test can poll. Stores puts the fakes into a
 * runtime and keeps raw pointers to them, so a test can seed values and count writes. HostedWindow
 * goes further: it asks WindowHost for the runtime, installs the fakes before the first service is
 * requested, then waits for both preference services.
 */
#pragma once

// A window runtime with in-memory preference, secure and auto-start stores, for the tests of
// the window's state holders.
#include <QTest>
#include <memory>

#include "core/services/auto_start_service.h"
#include "core/services/global_prefs.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/multi_window_service.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/utils/async.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "test_clock.h"

namespace core_state_test {

// The optional stays empty until the task ends, and for good if the task throws. The inner lambda
// captures nothing: task and result are parameters, kept in the coroutine frame after the lambda
// itself is gone.
template <class T>
std::shared_ptr<std::optional<T>> start(QCoro::Task<T> &&task) {
  auto out = std::make_shared<std::optional<T>>();
  runDetached(
      [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> o) -> QCoro::Task<void> { *o = co_await std::move(t); }(
                                                                    std::move(task), out),
      QStringLiteral("test"));
  return out;
}

inline std::shared_ptr<bool> startVoid(QCoro::Task<void> &&task) {
  auto done = std::make_shared<bool>(false);
  runDetached(
      [](QCoro::Task<void> t, std::shared_ptr<bool> d) -> QCoro::Task<void> {
        co_await std::move(t);
        *d = true;
      }(std::move(task), done),
      QStringLiteral("test"));
  return done;
}

// Installs the in-memory stores in `rt` (before anything uses them).
struct Stores {
  // Borrowed pointers: the runtime owns the objects, so use them only while it lives.
  MemoryPreferenceBackend *backend = nullptr;
  MemorySecureStore *secure = nullptr;
  RecordingAutoStartService *autoStart = nullptr;

  void install(WindowRuntime &rt) {
    auto b = std::make_unique<MemoryPreferenceBackend>();
    // Immediate mode is set, and the pointer taken, before ownership moves to the runtime.
    b->setImmediate(true);
    backend = b.get();
    rt.provide<PreferenceBackend>(std::unique_ptr<PreferenceBackend>(std::move(b)));
    rt.provide<FallbackPreferenceStore>(std::make_unique<FallbackPreferenceStore>(rt.clock(), QString()));
    auto s = std::make_unique<MemorySecureStore>(rt.clock());
    s->setImmediate(true);
    secure = s.get();
    rt.provide<SecureStore>(std::unique_ptr<SecureStore>(std::move(s)));
    auto a = std::make_unique<RecordingAutoStartService>();
    autoStart = a.get();
    rt.provide<AutoStartService>(std::unique_ptr<AutoStartService>(std::move(a)));
  }
};

// A window hosted by WindowHost (so inter-window calls reach it) with in-memory stores and
// initialised preferences.
struct HostedWindow {
  WindowRuntime *rt = nullptr;
  Stores stores;
  HostedWindow(const AppWindowScope &scope, Clock *clock) {
    rt = WindowHost::instance().createWindow(scope, clock);
    stores.install(*rt);
    rt->service<MultiWindowService>();
    auto init = startVoid(rt->service<ScopedPrefs>().initialize(rt->scope()));
    (void)QTest::qWaitFor([&] { return *init; }, 5000);
    auto global = startVoid(rt->service<GlobalPrefs>().initialize());
    (void)QTest::qWaitFor([&] { return *global; }, 5000);
  }
  // Reads the backend under this window's own namespace; an absent key gives an invalid QVariant.
  QVariant stored(const QString &key) const {
    return stores.backend->value(ScopedStorageKeyResolver::keyOf(key, rt->scope().storageNamespace))
        .value_or(QVariant());
  }
};

}  // namespace core_state_test
