// Account store figures: loading, merging and ordering 1,000 and 10,000 accounts (parse,
// map, order, model fill and model update after a reload) and a burst of 1,000 badge
// updates (with the number of model signals it costs).
//
// Run: bench_accounts            (prints one line per figure, times in ms)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

#include "bench_account_rows.h"
#include "core/config/app_config.h"
#include "core/json/json.h"
#include "core/models/account.h"
#include "core/providers/account_provider.h"
#include "core/providers/accounts_list_model.h"
#include "core/services/auth_token_source.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "devbackend/reply.h"
#include "devbackend/server.h"
#include "core/utils/local_time_zone.h"

namespace {

// Builds one account list reply as JSON text. Between variants only unread_count and lastActiveAt
// differ, so a second reply holds the same ids in the same row order with changed badges and
// times: row 11 has 77 % 13 = 12 unread in variant 0 and 78 % 13 = 0 in variant 1.
QByteArray rowsJson(int n, int variant) {
  json::array rows;
  rows.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    json::object o = bench::accountRow(i);
    o["avatar"] = json::str(QStringLiteral("https:/cdn.example.com\\avatars\\%1.png").arg(i));
    o["unread_count"] = (i * 7 + variant) % 13;
    o["notification_count"] = i % 5;
    o["type"] = (i % 4 == 0) ? 3 : 1;
    o["proxy"] = json::str(QStringLiteral("10.0.%1.%2:8080").arg(i / 250).arg(i % 250));
    o["sortOrder"] = i;
    // Scatters the activity times so they do not follow the row order: row 12 is at offset 95028,
    // row 13 wraps from 102947 to 2947. Sorting by them then has real work to do.
    o["lastActiveAt"] = qint64(1'735'000'000 + ((i * 7919 + variant * 31) % 100000));
    o["follower_count"] = i * 13;
    o["updateTime"] = "2025-01-01T00:00:00Z";
    rows.push_back(std::move(o));
  }
  return json::serialize(rows);
}

// Elapsed wall time of a single call, so waiting in the event loop counts as well as computing.
template <class F>
double timeMs(F &&f) {
  QElapsedTimer t;
  t.start();
  f();
  return double(t.nsecsElapsed()) / 1e6;
}

bool runToEnd(QCoro::Task<void> task) {
  bool done = false;
  // The lambda captures nothing and takes the task and the flag as parameters: parameters are kept
  // in the coroutine's own frame, while captures would be gone once the lambda object is.
  auto body = [](QCoro::Task<void> t, bool *flag) -> QCoro::Task<void> {
    co_await std::move(t);
    *flag = true;
  };
  runDetached(body(std::move(task), &done), QStringLiteral("bench"));
  // Keeps this thread's event loop turning until the flag is set, and gives false if that takes
  // longer than two minutes.
  return QTest::qWaitFor([&] { return done; }, 120'000);
}

void benchSize(int n) {
  const QByteArray first = rowsJson(n, 0);
  const QByteArray second = rowsJson(n, 1);

  // Parse and map alone.
  json::value parsed;
  const double parseMs = timeMs([&] { parsed = json::parse(first); });
  // Grows without a reserve, so the mapping figure includes the list's reallocations.
  QList<Account> mapped;
  const double mapMs = timeMs([&] {
    for (const auto &row : parsed.as_array()) mapped.append(Account::fromJson(row.as_object()));
  });

  // The whole load through the store, against the stand-in.
  devbackend::Server server;
  server.listen();
  int page = 0;
  // The first request is answered with variant 0 and later ones with variant 1. The rows are
  // parsed anew inside the handler, so the load and reload figures include that work too.
  server.script("GET", server.api("/cs-workstation/tiktok-account-list"), [&](const devbackend::Request &) {
    boost::json::object body;
    body["code"] = "success";
    body["data"] = json::parse(page++ == 0 ? first : second);
    body["pagination"] = boost::json::object{{"total", n}, {"page_size", 1000}};
    return devbackend::Reply::json(200, body);
  });
  WindowRuntime runtime(AppWindowScope::primary());
  runtime.provide<AppConfig>(AppConfig::forOrigin(server.origin()));
  runtime.provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("bench")));
  runtime.provide<SecureStore>(std::make_unique<MemorySecureStore>(runtime.clock()));
  auto backend = std::make_unique<MemoryPreferenceBackend>();
  backend->setImmediate(true);
  runtime.provide<PreferenceBackend>(std::move(backend));
  runtime.provide<FallbackPreferenceStore>(std::make_unique<FallbackPreferenceStore>(runtime.clock(), QString()));
  runToEnd(runtime.service<ScopedPrefs>().initialize(runtime.scope()));
  AccountProvider &store = runtime.service<AccountProvider>();
  store.syncAuthScope(10001, true);

  const double loadMs = timeMs([&] { runToEnd(store.fetchAccounts()); });
  const double orderMs = timeMs([&] { (void)store.displayAccounts(); });
  AccountsListModel model;
  const double fillMs = timeMs([&] { model.setSource(&store); });
  // The spies are made after the fill, so its signals are not counted. They are read after the
  // sort toggle, so the printed counts cover both the reload and the toggle.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
  const double reloadMs = timeMs([&] { runToEnd(store.fetchAccounts()); });
  const double reorderMs = timeMs([&] { runToEnd(store.setAutoSortByActivity(false)); });

  std::printf(
      "accounts=%d parse=%.2f map=%.2f load(http+parse+map+merge)=%.2f order=%.2f model_fill=%.2f "
      "reload_merge_and_model_update=%.2f (dataChanged=%lld moves=%lld layouts=%lld) sort_toggle=%.2f\n",
      n, parseMs, mapMs, loadMs, orderMs, fillMs, reloadMs, (long long)changed.count(), (long long)moved.count(),
      (long long)layout.count(), reorderMs);

  // A burst of 1,000 badge updates across 20 accounts within one 16 ms window.
  changed.clear();
  QStringList ids;
  // Positions 100 to 119 exist at both sizes, the smaller being 1,000.
  for (int i = 0; i < 20; ++i) ids << store.storeAccounts().at(100 + i).id;
  int notices = 0;
  QObject::connect(&store, &AccountSource::changed, &store, [&] { ++notices; });
  const double burstMs = timeMs([&] {
    // Each account gets 50 updates and each one changes its count: the first of the 20 goes 20,
    // 40, up to 1000, and the generated counts are at most 12.
    for (int i = 0; i < 1000; ++i) store.updateUnreadCount(ids.at(i % 20), 20 + i);
  });
  // The burst time covers the calls alone; this waits for a notice that comes later through the
  // event loop.
  if (!QTest::qWaitFor([&] { return notices > 0; }, 2000)) std::printf("no change notice within 2 s\n");
  std::printf("accounts=%d badge_burst_1000=%.2f notices=%d model_dataChanged=%lld (rows touched=20)\n", n, burstMs,
              notices, (long long)changed.count());
  server.close();
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  benchSize(1000);
  benchSize(10000);
  return 0;
}
