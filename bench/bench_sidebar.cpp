// Account sidebar figures over 1,000 and 10,000 accounts: one filter pass with a search
// text, the drawer's counts, the footer, and the DM render signature (what runs on every
// store or DM line notice), in ms per pass.
//
// Run: bench_sidebar            (prints one line per figure)
#include <QElapsedTimer>
#include <cstdio>

#include "bench_account_rows.h"
#include "core/json/json.h"
#include "core/models/account.h"
#include "core/models/account_rules.h"
#include "widgets/account_sidebar/sidebar_rules.h"

namespace {

QList<Account> makeAccounts(int n) {
  QList<Account> list;
  list.reserve(n);
  for (int i = 0; i < n; ++i) list << Account::fromJson(bench::accountRow(i));
  return list;
}

template <class F>
double perPassMs(int passes, F &&f) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < passes; ++i) f();
  return double(t.nsecsElapsed()) / 1e6 / passes;
}

}  // namespace

int main() {
  for (int n : {1000, 10000}) {
    const QList<Account> accounts = makeAccounts(n);
    account_rules::AccountFilter filter;
    filter.searchQuery = QStringLiteral("user_9");
    filter.area = QStringLiteral("美国");
    int kept = 0;
    const double filterMs = perPassMs(20, [&] { kept = int(account_rules::filterAccounts(accounts, filter).size()); });
    const double countsMs = perPassMs(20, [&] {
      account_rules::statusCounts(accounts);
      account_rules::typeCounts(accounts);
      account_rules::areaCounts(accounts);
      account_rules::availableAreas(accounts);
      account_rules::footerStats(accounts);
    });
    json::object entry;
    entry["status"] = "connected";
    entry["line1_connection_count"] = 2;
    const auto lookup = [&entry](const QString &) -> std::optional<json::object> { return entry; };
    const double signatureMs =
        perPassMs(20, [&] { sidebar_rules::dmRenderSignature(accounts, lookup, {QStringLiteral("100003")}); });
    std::printf("accounts %6d: filter+search %.3f ms (%d kept), drawer counts+footer %.3f ms, DM signature %.3f ms\n",
                n, filterMs, kept, countsMs, signatureMs);
  }
  return 0;
}
