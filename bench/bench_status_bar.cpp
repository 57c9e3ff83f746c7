// The status bar and the update screens' hot paths: the status summary every notice of the
// six holders recomputes (health, connection, DM line, unread and their texts), a burst of
// holder notices in one turn (a page of accounts, a DM line sweep over many accounts) that
// must recompute the bar once, and the per-tick work of the install banner and the update
// dialog's footer while a download reports progress.
//
// Run: bench_status_bar   (prints one line per figure)
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <cstdio>

#include "core/providers/account_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/window/window_runtime.h"
#include "widgets/status_bar/status_bar_rules.h"
#include "widgets/status_bar/status_bar_state.h"
#include "widgets/update/update_view_rules.h"
#include "core/utils/local_time_zone.h"

namespace {

constexpr int kSummaries = 200000;
constexpr int kBurst = 10000;
constexpr int kTicks = 200000;

double nsPer(qint64 ns, int n) { return double(ns) / n; }

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);

  // 1. The summary over varied inputs (every row of the rule tables is taken in turn).
  const QStringList connectivity{"online", "offline", "degraded", "authInvalid"};
  const QStringList sockets{"connected", "connecting", "reconnecting", "error", "disconnected"};
  status_bar::Inputs in;
  in.statusDetail = QStringLiteral("服务连接正常");
  in.webSocketStatusTooltip = QStringLiteral("实时通道已连接，延迟 42 ms");
  in.accountCount = 1000;
  in.loggedInCount = 800;
  QElapsedTimer t;
  t.start();
  qint64 sink = 0;
  for (int i = 0; i < kSummaries; ++i) {
    in.connectivity = connectivity.at(i % 4);
    in.webSocket = sockets.at(i % 5);
    in.dmError = (i % 7 == 0) ? QStringLiteral("snapshot failed") : QString();
    in.refreshingAccounts = i % 11;
    in.monitorAvailable = i % 3 != 0;
    in.cpuPercent = i % 100;
    in.unreadMessageCount = i % 13;
    sink += status_bar::summarize(in).healthLabel.size();
  }
  std::printf("status summary: %.0f ns per recompute (%d recomputes)\n", nsPer(t.nsecsElapsed(), kSummaries), kSummaries);

  // 2. A burst of holder notices in one turn recomputes the bar once.
  WindowRuntime runtime(AppWindowScope::primary());
  StatusBarState bar;
  bar.attach(runtime);
  QSignalSpy recomputed(&bar, &StatusBarState::changed);
  AccountProvider &accounts = runtime.service<AccountProvider>();
  ZazIzoVIProvider &dm = runtime.service<ZazIzoVIProvider>();
  t.restart();
  for (int i = 0; i < kBurst; ++i) {
    emit accounts.changed();
    emit dm.changed();
  }
  const qint64 burstNs = t.nsecsElapsed();
  QCoreApplication::processEvents();
  std::printf("burst of %d holder notices: %.1f ns per notice, %lld recompute(s) of the bar\n", 2 * kBurst,
              nsPer(burstNs, 2 * kBurst), static_cast<long long>(recomputed.count()));

  // 3. A download reporting progress: the banner's record (redrawn only when it differs)
  //    and the dialog's footer, per tick.
  update_view::BannerInputs banner;
  banner.isDownloading = true;
  banner.hasUpdateInfo = true;
  banner.version = QStringLiteral("4.1.0");
  banner.downloadSpeed = QStringLiteral("1.50 MB/s");
  std::optional<update_view::BannerState> last;
  int redraws = 0;
  t.restart();
  for (int i = 0; i < kTicks; ++i) {
    banner.downloadProgress = (i / 100) % 100;  // the service reports many ticks per percent
    auto next = update_view::bannerStateFrom(banner);
    if (next != last) {
      last = std::move(next);
      ++redraws;
      sink += last->text().size();
    }
  }
  std::printf("install banner: %.0f ns per progress tick, %d redraws in %d ticks\n", nsPer(t.nsecsElapsed(), kTicks),
              redraws, kTicks);
  update_view::DialogInputs opened;
  opened.packageSize = 120ll * 1024 * 1024;
  update_view::LiveUpdate live;
  live.isDownloading = true;
  live.downloadSpeed = QStringLiteral("1.50 MB/s");
  t.restart();
  for (int i = 0; i < kTicks; ++i) {
    live.downloadProgress = (i % 10000) / 100.0;
    sink += update_view::footer(opened, live, true).progressDetail.size();
  }
  std::printf("update dialog footer: %.0f ns per progress tick\n", nsPer(t.nsecsElapsed(), kTicks));
  return sink > 0 ? 0 : 1;
}
