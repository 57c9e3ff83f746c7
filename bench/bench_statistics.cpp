// The statistics screen's hot paths over 1,000 and 10,000 accounts, through the window's
// real account store (loaded from the stand-in, seeded with N accounts) and the screen's
// state with a fake resource monitor holding 60 samples:
//   - a monitor sample (every 5 s while signed in): what the state recomputes for it;
//   - a change of the accounts, the overview or the notices: the whole page (figures for
//     the focus, ring, regions, labels, sources, trend, priority list), for the `All`
//     focus with a server overview and for the `pending` focus;
//   - the pure page computation alone, for comparison.
//
// Run: bench_statistics [N ...]      (default 1000 10000)
#include <QApplication>
#include <cstdio>

#include "../tests/sidebar/sidebar_fixture.h"
#include "bench_measure.h"
#include "core/providers/cs_statistics_provider.h"
#include "core/providers/system_monitor_source.h"
#include "features/statistics/statistics_rules.h"
#include "features/statistics/statistics_screen_state.h"
#include "core/utils/local_time_zone.h"

namespace {

using bench::perPassMs;

void run(int n) {
  TestClock clock;
  sidebartest::Window w(clock, true, n);
  auto fake = std::make_unique<FakeSystemMonitorSource>();
  FakeSystemMonitorSource *monitor = fake.get();
  w.runtime->provide<SystemMonitorSource>(std::move(fake));
  for (int i = 0; i < 60; ++i) monitor->push(SystemStats::sample(20 + i % 50, 40 + i % 30, 5000LL * i));
  if (!w.load()) {
    std::printf("accounts %6d: the account list did not load\n", n);
    return;
  }
  CSStatisticsProvider &stats = w.runtime->service<CSStatisticsProvider>();
  stats.syncAuthScope(true, 10001, true);
  if (!QTest::qWaitFor([&] { return stats.hasOverview(); }, 30'000)) {
    std::printf("accounts %6d: the overview did not load\n", n);
    return;
  }

  StatisticsScreenState state;
  state.attach(*w.runtime);
  state.trendChart()->setPlotWidth(600);
  state.trendChart()->setPlotHeight(160);
  state.monitorChart()->setPlotWidth(600);
  state.monitorChart()->setPlotHeight(180);

  int sample = 60;
  const double sampleMs = perPassMs(200, [&] {
    monitor->push(SystemStats::sample(20 + sample % 50, 40 + sample % 30, 5000LL * sample));
    ++sample;
  });
  const double pageAllMs = perPassMs(20, [&] { state.recomputePage(); });
  state.setFocusFilter(1);
  const double pagePendingMs = perPassMs(20, [&] { state.recomputePage(); });
  const QList<Account> accounts = w.accounts->displayAccounts();
  const CSStatisticsOverview *overview = &*stats.overview();
  const double pureMs = perPassMs(20, [&] {
    statistics_rules::computePage(accounts, overview, {}, statistics_rules::FocusFilter::All);
  });
  std::printf(
      "accounts %6d: monitor sample %.3f ms (page computations %d) | page, all + overview %.2f ms | page, pending "
      "%.2f ms | pure page computation %.2f ms | priority tiles %d\n",
      n, sampleMs, state.pageComputations(), pageAllMs, pagePendingMs, pureMs, state.priorityAccounts()->count());
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  QList<int> sizes;
  for (int i = 1; i < argc; ++i) sizes << QString::fromLocal8Bit(argv[i]).toInt();
  if (sizes.isEmpty()) sizes = {1000, 10000};
  for (int n : sizes) run(n);
  return 0;
}
