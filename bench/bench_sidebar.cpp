// The account sidebar over 1,000 and 10,000 accounts, through the real state holders: the
// window's account store and DM line holder against the stand-in (in-process, seeded with
// N accounts) and the sidebar model of the window. Per N:
//   - one filter pass with a search text, and the drawer's counts with the footer (what a
//     store notice or a filter change costs);
//   - the sidebar's work on the DM line holder's notice after a snapshot sync (every
//     account may have changed);
//   - a burst of DM line changes of single accounts (operator reconnects: each notifies at
//     once and again when the backend answers): the sidebar's work per notice, mean and
//     worst, and the wall time until the burst has been answered;
//   - for comparison, one walk over all accounts that looks each account's snapshot up by
//     a linear search (what every notice used to cost).
//
// Run: bench_sidebar [N ...]      (default 1000 10000)
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <cstdio>

#include "../tests/sidebar/sidebar_fixture.h"
#include "bench_measure.h"
#include "core/models/account_rules.h"
#include "core/utils/dm_line_rules.h"
#include "features/accounts/account_sidebar/account_sidebar_model.h"
#include "core/utils/local_time_zone.h"

namespace {

using bench::perPassMs;

// Time spent in the sidebar's handler of the DM line holder's notices: one connection runs
// before the sidebar's (made first), one after it (made last).
struct NoticeTimer {
  QElapsedTimer clock;
  QList<double> ms;
  QList<int> named;  // accounts each notice named (-1: all)
};

void run(int n) {
  TestClock clock;
  sidebartest::Window w(clock, true, n);
  if (!w.load()) {
    std::printf("accounts %6d: the account list did not load\n", n);
    return;
  }
  const QList<Account> accounts = w.accounts->displayAccounts();

  account_rules::AccountFilter filter;
  filter.searchQuery = QStringLiteral("user_9");
  int kept = 0;
  const double filterMs = perPassMs(20, [&] { kept = int(account_rules::filterAccounts(accounts, filter).size()); });
  const double countsMs = perPassMs(20, [&] {
    account_rules::statusCounts(accounts);
    account_rules::typeCounts(accounts);
    account_rules::areaCounts(accounts);
    account_rules::availableAreas(accounts);
    account_rules::footerStats(accounts);
  });

  ZazIzoVIProvider &dm = w.dm();
  NoticeTimer timer;
  QObject::connect(&dm, &ZazIzoVIProvider::accountsChanged, &dm, [&](const QStringList &ids, bool all) {
    timer.named << (all ? -1 : int(ids.size()));
    timer.clock.start();
  });
  std::unique_ptr<QObject> model =
      qmltest::createFromText(*w.runtime, "import Ravovod\nAccountSidebarModel { objectName: \"benchSidebar\" }");
  auto *vm = qobject_cast<AccountSidebarModel *>(model.get());
  if (!vm) {
    std::printf("accounts %6d: the sidebar model did not load\n", n);
    return;
  }
  QObject::connect(&dm, &ZazIzoVIProvider::accountsChanged, &dm,
                   [&] { timer.ms << double(timer.clock.nsecsElapsed()) / 1e6; });

  // The snapshot sync: its closing notice names every account.
  dm.bindAccountProvider(w.accounts);
  if (!QTest::qWaitFor([&] { return !dm.connectableAccounts().isEmpty() && !dm.isSyncingConnectable(); }, 120'000)) {
    std::printf("accounts %6d: the snapshot sync did not end\n", n);
    return;
  }
  double syncNoticeMs = -1;
  for (int i = int(timer.named.size()) - 1; i >= 0; --i)
    if (timer.named.at(i) == -1) {
      syncNoticeMs = timer.ms.value(i);
      break;
    }
  // Let the automatic connects of the sync be answered.
  QTest::qWait(2000);

  // The burst: reconnects of up to 200 normal-online accounts.
  QStringList burst;
  for (const Account &a : accounts)
    if (a.isNormalOnline() && burst.size() < 200) burst << a.id;
  const qsizetype noticesBefore = timer.ms.size();
  const qint64 computedBefore = vm->dmRowComputations();
  QElapsedTimer wall;
  wall.start();
  QList<std::shared_ptr<authtest::Outcome<bool>>> outcomes;
  for (const QString &id : std::as_const(burst)) outcomes << authtest::run(dm.reconnectAccount(id));
  if (!QTest::qWaitFor(
          [&] {
            return std::all_of(outcomes.cbegin(), outcomes.cend(), [](const auto &o) { return o->settled; });
          },
          120'000)) {
    std::printf("accounts %6d: the reconnects were not all answered\n", n);
    return;
  }
  const double burstWallMs = double(wall.nsecsElapsed()) / 1e6;
  QList<double> burstMs = timer.ms.mid(noticesBefore);
  double sum = 0, worst = 0;
  for (double v : burstMs) {
    sum += v;
    worst = std::max(worst, v);
  }
  const qint64 computed = vm->dmRowComputations() - computedBefore;

  // A notice for every account by itself: the first turn, and the whole walk, which goes on
  // a slice of rows a turn.
  QElapsedTimer allNotice;
  allNotice.start();
  emit dm.accountsChanged({}, true);
  const double allFirstTurnMs = double(allNotice.nsecsElapsed()) / 1e6;
  if (!QTest::qWaitFor([&] { return !vm->dmRecomputePending(); }, 60'000)) {
    std::printf("accounts %6d: the walk over every row did not end\n", n);
    return;
  }
  const double allWalkMs = double(allNotice.nsecsElapsed()) / 1e6;

  // The former cost of every notice: each account's view with a linear snapshot search.
  QElapsedTimer walk;
  walk.start();
  int found = 0;
  for (const Account &a : accounts) {
    if (dm_line::findConnectableSnapshot(dm.connectableAccounts(), a.id.trimmed())) ++found;
    dm.getConnectionStatusByAccountId(a.id);
  }
  const double linearWalkMs = double(walk.nsecsElapsed()) / 1e6;

  std::printf(
      "accounts %6d: filter+search %.3f ms (%d kept), drawer counts+footer %.3f ms\n"
      "                sync notice (all accounts) %.2f ms; burst of %lld reconnects: %lld notices, "
      "%.3f ms mean / %.3f ms worst per notice, %lld values computed, answered in %.0f ms\n"
      "                notice for every account: %.2f ms in its first turn, %.1f ms until walked (%d rows a turn)\n"
      "                one walk with a linear snapshot search per account (the former per-notice cost) %.1f ms\n",
      n, filterMs, kept, countsMs, syncNoticeMs, static_cast<long long>(burst.size()),
      static_cast<long long>(burstMs.size()), burstMs.isEmpty() ? 0.0 : sum / burstMs.size(), worst,
      static_cast<long long>(computed), burstWallMs, allFirstTurnMs, allWalkMs, AccountSidebarModel::kDmRecomputeSlice,
      linearWalkMs);
  Q_UNUSED(found);
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  QList<int> counts;
  for (int i = 1; i < argc; ++i)
    if (const int n = QByteArray(argv[i]).toInt(); n > 0) counts << n;
  if (counts.isEmpty()) counts = {1000, 10000};
  for (int n : counts) run(n);
  return 0;
}
