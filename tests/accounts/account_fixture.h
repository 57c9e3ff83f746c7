#pragma once

// Shared set-up of the account suites: a window runtime on a TestClock whose ApiService
// talks to an in-process stand-in with the demo data, in-memory preference and secure
// stores, and the window's AccountProvider.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "core/config/app_config.h"
#include "core/json/json.h"
#include "core/providers/account_provider.h"
#include "core/services/api_service.h"
#include "core/services/auth_token_source.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/services/websocket_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/reply.h"
#include "devbackend/server.h"
#include "task_outcome.h"
#include "test_clock.h"

namespace accounttest {

template <class T>
struct Outcome {
  bool done = false;
  std::optional<T> value;
  std::optional<QString> error;
};

template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
  return testsupport::startCapturing<Outcome<T>>(std::move(task));
}

inline std::shared_ptr<Outcome<bool>> startVoid(QCoro::Task<void> task) {
  return testsupport::startCapturing<Outcome<bool>>(std::move(task));
}

template <class T>
bool waitDone(const std::shared_ptr<Outcome<T>> &out, int ms = 10'000) {
  return QTest::qWaitFor([&] { return out->done; }, ms);
}

inline void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A list reply of the account list in the backend's shape.
inline devbackend::Reply listReply(const QByteArray &rowsJson, int total = -1) {
  boost::json::value rows = boost::json::parse(std::string_view(rowsJson.constData(), size_t(rowsJson.size())));
  boost::json::object body;
  body["code"] = "success";
  const auto count = rows.is_array() ? rows.get_array().size() : 0;
  body["data"] = std::move(rows);
  body["pagination"] = boost::json::object{{"total", total < 0 ? int64_t(count) : int64_t(total)}, {"page_size", 1000}};
  return devbackend::Reply::json(200, body);
}

struct Fixture {
  TestClock clock;
  devbackend::DemoData demo;
  devbackend::Server server;
  std::unique_ptr<WindowRuntime> runtime;
  MemoryPreferenceBackend *prefsBackend = nullptr;
  AccountProvider *accounts = nullptr;
  int changes = 0;

  static devbackend::DemoOptions demoOptions() {
    devbackend::DemoOptions o;
    o.accounts = 12;
    o.conversationsPerAccount = 1;
    o.messagesPerConversation = 1;
    return o;
  }

  // `seed` runs on the preference backend before the store is created (earlier runs).
  explicit Fixture(std::function<void(MemoryPreferenceBackend &, const QString &ns)> seed = nullptr)
      : demo(demoOptions()) {
    if (!server.listen()) qFatal("stand-in did not start");
    server.installDemoRoutes(demo);
    runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    runtime->provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("tok-accounts")));
    runtime->provide<SecureStore>(std::make_unique<MemorySecureStore>(clock));
    auto backend = std::make_unique<MemoryPreferenceBackend>();
    prefsBackend = backend.get();
    // An older unscoped value gives the namespace migration a real (asynchronous) step.
    backend->seed(QStringLiteral("settings_accounts_probe"), QStringLiteral("1"));
    if (seed) seed(*backend, runtime->scope().storageNamespace);
    runtime->provide<PreferenceBackend>(std::move(backend));
    runtime->provide<FallbackPreferenceStore>(std::make_unique<FallbackPreferenceStore>(clock, QString()));
    auto init = startVoid(runtime->service<ScopedPrefs>().initialize(runtime->scope()));
    if (!waitDone(init)) qFatal("preferences did not initialise");
    accounts = &runtime->service<AccountProvider>();
    QObject::connect(accounts, &AccountSource::changed, accounts, [this] { ++changes; });
  }

  ~Fixture() {
    runtime.reset();
    server.close();
  }

  ScopedPrefs &prefs() { return runtime->service<ScopedPrefs>(); }
  QString scopedKey(const QString &raw) const {
    return ScopedStorageKeyResolver::keyOf(raw, runtime->scope().storageNamespace);
  }
  std::optional<QString> storedBadgeState() { return prefs().getString(account_badges::kStateKey); }

  void signIn(qint64 operatorId = 10001) { accounts->syncAuthScope(operatorId, true); }

  // Loads the list and waits for the load to end.
  bool load() {
    auto out = startVoid(accounts->fetchAccounts());
    const bool ok = waitDone(out);
    settle();
    return ok;
  }

  QString listPath() const { return server.api(QStringLiteral("/cs-workstation/tiktok-account-list")); }
  void scriptList(const QByteArray &rowsJson, int times = -1) {
    server.clearScripts();
    server.script(QStringLiteral("GET"), listPath(), listReply(rowsJson), times);
  }
  int listRequests() const { return int(server.requestsTo(listPath()).size()); }

  QStringList displayIds() const {
    QStringList ids;
    for (const Account &a : accounts->accounts()) ids << a.id;
    return ids;
  }
  QStringList storeIds() const {
    QStringList ids;
    for (const Account &a : accounts->storeAccounts()) ids << a.id;
    return ids;
  }
  Account account(const QString &id) const { return accounts->getAccountById(id).value_or(Account()); }
};

}  // namespace accounttest
