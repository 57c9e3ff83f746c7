/*
 * Tallies a list of accounts by status, type, area and label in one pass, and ranks the area and
 * label names by count. A tally gathers names in the order they first appear, and its list then
 * goes either straight into the statistics or through the ranking, which sorts and shortens it.
 */
#include "core/models/account_statistics.h"

#include <QHash>
#include <algorithm>

namespace {

// An ordered tally: names in first-appearance order.
class Tally {
 public:
  // The index maps a name to its position in the list: adding "A", "B", "A" leaves positions A 0,
  // B 1 and counts A 2, B 1.
  void add(const QString &name) {
    auto it = _index.constFind(name);
    if (it == _index.constEnd()) {
      _index.insert(name, int(_counts.size()));
      _counts.append({name, 1});
    } else {
      ++_counts[*it].second;
    }
  }
  // Moves the list out while the index keeps its positions, so take() must be the last call on a
  // tally.
  QList<NamedCount> take() { return std::move(_counts); }

 private:
  QHash<QString, int> _index;
  QList<NamedCount> _counts;
};

}  // namespace

namespace account_statistics {

AccountStatistics calculate(const QList<Account> &accounts) {
  AccountStatistics s;
  Tally areas;
  Tally labels;
  for (const Account &a : accounts) {
    // An account with another status still counts in the total, so these five figures can sum to
    // less than it.
    if (a.status == QLatin1String("on"))
      ++s.onlineAccounts;
    else if (a.status == QLatin1String("off"))
      ++s.offlineAccounts;
    else if (a.status == QLatin1String("expired"))
      ++s.expiredAccounts;
    else if (a.status == QLatin1String("arrears"))
      ++s.arrearsAccounts;
    else if (a.status == QLatin1String("ban"))
      ++s.bannedAccounts;
    if (a.type == QLatin1String("business")) ++s.businessAccounts;
    if (a.isDangerous) ++s.dangerousAccounts;
    s.totalUnread += a.unreadCount;
    s.totalNotifications += a.notificationCount;
    if (!a.areaName.isEmpty()) areas.add(a.areaName);
    if (!a.labelName.isEmpty()) labels.add(a.labelName);
  }
  s.totalAccounts = accounts.size();
  s.areaCounts = areas.take();
  s.labelCounts = labels.take();
  return s;
}

QList<NamedCount> largestFirst(QList<NamedCount> counts, int limit) {
  std::stable_sort(counts.begin(), counts.end(),
                   [](const NamedCount &a, const NamedCount &b) { return a.second > b.second; });
  // Only ever shortens; resizing without this test would pad a short list with blank entries.
  if (counts.size() > limit) counts.resize(limit);
  return counts;
}

QList<NamedCount> topAreas(const QList<Account> &accounts) {
  Tally areas;
  for (const Account &a : accounts)
    if (!a.areaName.isEmpty()) areas.add(a.areaName);
  return largestFirst(areas.take());
}

QList<NamedCount> topLabels(const QList<Account> &accounts) {
  Tally labels;
  for (const Account &a : accounts)
    if (!a.labelName.isEmpty()) labels.add(a.labelName);
  return largestFirst(labels.take());
}

}  // namespace account_statistics
