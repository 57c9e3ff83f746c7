#pragma once

// Small helpers for the sign-in tests: a window runtime with in-memory stores, and a way to
// run a coroutine from a test and look at its outcome once it settled.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "test_clock.h"

namespace authtest {

// The outcome of a coroutine started by run(): settled once it returned or threw.
template <class T>
struct Outcome {
  bool settled = false;
  std::optional<T> value;
  QString error;  // the failure's text form when it threw
};

template <class T>
std::shared_ptr<Outcome<T>> run(QCoro::Task<T> task) {
  auto out = std::make_shared<Outcome<T>>();
  auto body = [](QCoro::Task<T> t, std::shared_ptr<Outcome<T>> o) -> QCoro::Task<void> {
    try {
      o->value = co_await std::move(t);
    } catch (const std::exception &e) {
      o->error = exceptionText(e);
    }
    o->settled = true;
  };
  runDetached(body(std::move(task), out), QStringLiteral("test"));
  return out;
}

inline std::shared_ptr<Outcome<bool>> run(QCoro::Task<void> task) {
  auto out = std::make_shared<Outcome<bool>>();
  auto body = [](QCoro::Task<void> t, std::shared_ptr<Outcome<bool>> o) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
      o->value = true;
    } catch (const std::exception &e) {
      o->error = exceptionText(e);
    }
    o->settled = true;
  };
  runDetached(body(std::move(task), out), QStringLiteral("test"));
  return out;
}

// A window with in-memory secure and preference stores on a test clock. The preference
// backend may be shared between windows (as the platform store is).
struct TestWindow {
  TestClock &clock;
  std::unique_ptr<WindowRuntime> runtime;
  MemorySecureStore *secure = nullptr;
  MemoryPreferenceBackend *prefsBackend = nullptr;

  TestWindow(TestClock &testClock, const AppWindowScope &scope) : clock(testClock) {
    runtime = std::make_unique<WindowRuntime>(scope, &clock);
    auto store = std::make_unique<MemorySecureStore>(clock);
    secure = store.get();
    runtime->provide<SecureStore>(std::move(store));
    auto backend = std::make_unique<MemoryPreferenceBackend>();
    prefsBackend = backend.get();
    runtime->provide<PreferenceBackend>(std::move(backend));
    runtime->provide<FallbackPreferenceStore>(std::make_unique<FallbackPreferenceStore>(clock, QString()));
  }

  ScopedPrefs &prefs() { return runtime->service<ScopedPrefs>(); }
  QString scopedKey(const QString &raw) const {
    return ScopedStorageKeyResolver::keyOf(raw, runtime->scope().storageNamespace);
  }
  // Binds the preference store to the window's scope (returns the outcome to wait on).
  std::shared_ptr<Outcome<bool>> initializePrefs() { return run(prefs().initialize(runtime->scope())); }
};

}  // namespace authtest
