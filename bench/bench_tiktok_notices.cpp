// The window's TikTok notices over 1,000 accounts and about 10,000 notices (the stand-in
// in-process, each account holding its badge's worth of unread notices plus three read
// ones), through the real account store, chat core and notice holder:
//   - reading backend records into notices (10,000 records, per record);
//   - refreshing every account (1,000 forced syncs, four at a time): wall time per account
//     sync (an upper bound of the window thread's share: the stand-in answers on the same
//     thread) and the longest stall of the event loop meanwhile (a 1 ms probe timer);
//   - the badge recount of all accounts, and of one account;
//   - a burst of 200 local reads: how many cache writes it causes (coalesced: 1) and what
//     one write's serialisation of 200 notices costs.
//
// Run: bench_tiktok_notices [accounts]      (default 1000)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "../tests/notice/notice_fixture.h"
#include "bench_measure.h"
#include "core/utils/local_time_zone.h"

namespace {

using bench::perPassMs;

void run(int n) {
  TestClock clock;
  noticetest::Window w(clock, n, false);
  w.signIn();
  w.quiet();
  TikTokNoticeProvider &p = w.notices();

  // Reading records.
  QList<boost::json::object> records;
  for (int i = 0; i < 10'000; ++i)
    records.append(json::parse(QStringLiteral(R"({"interaction_id":"r%1","account_id":%2,"action_type":"comment",
      "actor_user_id":"u%1","actor_nickname":"Nick %1","content":"great video %1","created_at":%3,
      "raw":{"video_id":"7%1","schema":"snssdk://aweme/detail/7%1"}})")
                               .arg(i)
                               .arg(w.accountId(i % n))
                               .arg(1'700'000'000 + i)
                               .toUtf8())
                       .as_object());
  int mapped = 0;
  const double mapMs = perPassMs(5, [&] {
    mapped = 0;
    for (const auto &r : records) mapped += tiktok_notice::fromRecord(r, clock.nowMs()).has_value();
  });

  // Refreshing every account with a stall probe.
  QElapsedTimer probeClock;
  qint64 last = 0, worst = 0;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = probeClock.elapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  const int posts = w.syncPosts();
  QElapsedTimer wall;
  wall.start();
  probeClock.start();
  probe.start();
  auto done = noticetest::run(p.refreshAll(true));
  noticetest::settled(done, 600'000);
  probe.stop();
  const double refreshMs = double(wall.nsecsElapsed()) / 1e6;
  const int syncs = w.syncPosts() - posts;

  const double allBadgesMs = perPassMs(20, [&] { p.syncAllBadges(); });
  const QString first = w.account(0);
  const double oneBadgeMs = perPassMs(200, [&] { p.syncBadge(first, true); });

  // A burst of local reads, then the cache write it causes.
  w.quiet();
  noticetest::settled(noticetest::run(p.flushCache()));
  const int writesBefore = p.cacheWrites();
  for (const TikTokNotice &notice : QList<TikTokNotice>(p.notices())) p.markReadLocal(notice.id, notice.accountId);
  if (!QTest::qWaitFor([&] { return p.cacheWrites() > writesBefore; }, 10'000))
    std::printf("the cache was not written within 10 s of the reads\n");
  QCoreApplication::processEvents();
  const int burstWrites = p.cacheWrites() - writesBefore;
  const double encodeMs = perPassMs(50, [&] { tiktok_notice::encodeCache(p.notices()); });

  std::printf("accounts %5d, notices held %d (list cap %d)\n", n, p.count(), tiktok_notice::kListLimit);
  std::printf("  read 10,000 records: %.3f ms per 10,000 (%d kept), %.2f us per record\n", mapMs, mapped,
              mapMs * 1000.0 / 10'000);
  std::printf("  refresh all: %d syncs in %.0f ms, %.2f ms per account sync (wall), longest stall %lld ms\n", syncs,
              refreshMs, refreshMs / std::max(1, syncs), static_cast<long long>(worst));
  std::printf("  badge recount: all accounts %.3f ms, one account %.4f ms\n", allBadgesMs, oneBadgeMs);
  std::printf("  burst of %d local reads: %d cache write(s); serialising %d notices %.3f ms\n", p.count(), burstWrites,
              p.count(), encodeMs);
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
  run(n > 0 ? n : 1000);
  return 0;
}
