// The windows' hot paths: a child's registry report reaching the primary through the host
// (queued call, copied map, answer back), as every focus, blur and account change sends one;
// the launch token read by every window at its start; and the registry's reconciliation
// with ten windows, run on every change of the host's window list.
//
// Run: bench_windows   (prints one line per figure)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench_measure.h"
#include "core/models/window_registry.h"
#include "core/models/window_scope_token.h"
#include "core/services/multi_window_service.h"
#include "core/window/window_host.h"
#include "core/utils/local_time_zone.h"

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);

  // The token a child window reads at its start.
  const QString token = WindowScopeToken::child(7, QStringLiteral("pending"), QStringLiteral("primary")).encodeArgumentToken();
  const double decodeMs = bench::perPassMs(20'000, [&] {
    const WindowScopeToken scope = WindowScopeToken::fromLaunchArguments({}, QStringLiteral("window-3"), token);
    Q_UNUSED(scope);
  });
  std::printf("launch token read: %.2f us\n", decodeMs * 1000);

  // Reconciliation of a full registry (10 rows) with the host's list.
  WindowRegistry registry;
  QSet<QString> live;
  for (int i = 1; i <= 10; ++i) {
    WindowRegistryEntry e;
    e.windowId = QStringLiteral("w%1").arg(i);
    e.workspaceIndex = i;
    registry.upsert(e);
    live.insert(e.windowId);
  }
  WindowRegistryEntry primaryRow;
  primaryRow.windowId = QStringLiteral("w1");
  const double reconcileMs = bench::perPassMs(20'000, [&] {
    registry.reconcile(live, primaryRow);
    const auto rows = registry.entries();
    Q_UNUSED(rows);
  });
  std::printf("registry reconcile + sorted rows (10 windows): %.2f us\n", reconcileMs * 1000);

  // A child's report reaching the primary and the answer coming back, through the host.
  WindowRuntime *primary = WindowHost::instance().createWindow(AppWindowScope::primary());
  WindowRuntime *child = WindowHost::instance().createWindow(AppWindowScope::child(2, QStringLiteral("w2")));
  primary->service<MultiWindowService>();
  child->service<MultiWindowService>();
  WindowRegistryEntry row;
  row.windowId = QStringLiteral("w2");
  row.role = WindowRole::child;
  row.workspaceIndex = 2;
  row.title = QStringLiteral("Ravovod - Shop");
  const QVariantMap json = row.toJson();
  constexpr int kReports = 5'000;
  int answered = 0;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kReports; ++i)
    WindowHost::instance().call(QStringLiteral("primary"), QStringLiteral("window.state.sync"), json,
                                [&answered](WindowHost::CallResult) { ++answered; });
  while (answered < kReports) QCoreApplication::processEvents();
  std::printf("registry report round trip (%d queued): %.2f us each, %d rows\n", kReports,
              double(t.nsecsElapsed()) / 1e3 / kReports,
              int(primary->service<MultiWindowService>().registryEntries().size()));
  WindowHost::instance().closeAll();
  return 0;
}
