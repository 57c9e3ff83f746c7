// The desktop services' hot paths:
//   - one system monitor sample (every 5 s while a window is in front): reading /proc/stat
//     and /proc/meminfo of this machine and turning them into percentages, through the real
//     sampler and reader;
//   - one tray refresh of the primary window (300 ms after the last change of the counts):
//     an unchanged state (the usual case: nothing is sent) and a changed unread count with
//     ten workspace windows (tooltip, whole menu and badge rebuilt, sent to a recording tray).
//
// Run: bench_desktop
#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>

#include "bench_measure.h"
#include "core/services/desktop/system_monitor_service.h"
#include "core/services/desktop/tray_ports.h"
#include "core/services/desktop/tray_service.h"
#include "core/utils/clock.h"
#include "core/utils/local_time_zone.h"

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  QLoggingCategory::setFilterRules(QStringLiteral("ravovod.*.debug=false"));  // one log line a sample
  Clock &clock = *Clock::system();

  SystemMonitorService monitor(clock, std::make_unique<FileSystemLoadReader>());
  monitor.start();
  const double sampleMs = bench::perPassMs(2000, [&] { monitor.sampleNow(); });
  std::printf("monitor sample (/proc read and parsed): %.4f ms, history %lld, last cpu %.1f%% mem %.1f%%\n", sampleMs,
              qlonglong(monitor.history().size()), monitor.history().last().cpuUsage,
              monitor.history().last().memoryUsage);

  auto *port = new FakeTrayPort;
  TrayService tray(clock, std::unique_ptr<TrayPort>(port), std::make_unique<RecordingTaskbarPort>());
  tray.initialize({});
  TrayState state{QStringLiteral("Ravovod - 客服工作台"), QStringLiteral("minimize"), true, 800, 1000, 0, 12, {}};
  for (int i = 1; i <= 10; ++i)
    state.windows << TrayWindowEntry{QStringLiteral("window-%1").arg(i), i, QStringLiteral("客服工作台 #%1").arg(i),
                                     QStringLiteral("account %1").arg(i), true, i == 1, 1'765'000'000'000LL + i};
  tray.syncState(state);
  const double unchangedMs = bench::perPassMs(20000, [&] { tray.syncState(state); });
  int unread = 0;
  const double changedMs = bench::perPassMs(2000, [&] {
    state.unreadMessages = ++unread;
    tray.syncState(state);
    port->menus.clear();
    port->toolTips.clear();
  });
  std::printf("tray refresh, unchanged state: %.4f ms\n", unchangedMs);
  std::printf("tray refresh, unread changed, 10 windows (tooltip, menu, badge): %.4f ms\n", changedMs);
  return 0;
}
