// The TikTok workspace on screen (offscreen window, software renderer) through the real
// state holders against the stand-in (in-process) with 1,000 accounts: the operator selects
// another account 200 times in a row, one selection per frame, with the overview open
// (account card, relationship slot and chat workspace). Measured per layout (wide 1,600 px,
// compact 1,000 px): the slowest and the mean frame, and how many times the view's state
// announced a change (one per selection is the floor).
//
// Run: bench_tiktok_workspace
#include <QApplication>
#include <cstdio>

#include "../tests/tiktok_workspace/tiktok_workspace_fixture.h"
#include "bench_frames.h"
#include "bench_measure.h"
#include "core/utils/local_time_zone.h"

namespace {

QByteArray rows(int n) {
  static const char *statuses[] = {"on", "on", "off", "expired", "on", "ban"};
  QByteArray out = "[";
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    out += QStringLiteral("{\"id\":\"%1\",\"name\":\"shop_%1\",\"tkId\":\"shop.%1\",\"status\":\"%2\","
                          "\"isLoggedIn\":%3,\"areaName\":\"美国\",\"areaCode\":\"US\",\"notification_count\":%4}")
               .arg(3000 + i)
               .arg(QLatin1String(statuses[i % 6]))
               .arg(i % 7 == 0 ? QStringLiteral("false") : QStringLiteral("true"))
               .arg(i % 5)
               .toUtf8();
  }
  return out + "]";
}

void run(int width, const QByteArray &list, int accounts) {
  workspacetest::Workspace s;
  if (!s.start({}, list)) {
    std::printf("width %d: the account list did not load\n", width);
    return;
  }
  QQuickWindow *window = s.open(QStringLiteral("3000"), width, 900);
  if (!window || !QTest::qWaitFor([&] { return s.state()->view() == QLatin1String("workspace"); }, 20'000)) {
    std::printf("width %d: the workspace did not show\n", width);
    return;
  }
  s.state()->toggleOverview();
  bench::FrameClock frames(window);
  // Settle the first account (its conversation load, the overview sliding in).
  QTest::qWait(1500);
  const int revisionBefore = s.state()->revision();
  bench::FrameStats stats;
  for (int i = 1; i <= 200; ++i) {
    const QString id = QString::number(3000 + (i * 37) % accounts);
    stats.ms << frames.frame([&] { s.item()->setProperty("accountId", id); });
  }
  std::printf("%s layout, %d accounts: 200 account switches, frame worst %.2f ms, mean %.2f ms; "
              "%d change notices of the view's state\n",
              width >= 1388 ? "wide" : "compact", accounts, stats.worst(), stats.mean(),
              s.state()->revision() - revisionBefore);
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  const int accounts = 1000;
  const QByteArray list = rows(accounts);
  run(1600, list, accounts);
  run(1000, list, accounts);
  return 0;
}
