/*
 * Turns the account list, an optional server overview and the notice centre's counts into the
 * totals, rankings and short texts of a statistics page. computePage drives the main chain: it
 * narrows the accounts to the covered ones, then to the focus, and derives the other figures from
 * those two lists. The server's numbers replace the local totals whenever an overview is given,
 * but shape the areas and the ranking only under `All`. The running status and the backlog are
 * worked out separately, from a snapshot and totals the caller passes in. The remaining functions
 * pick columns and format numbers, with fallbacks for zero denominators and non-finite input.
 */
#include "features/statistics/statistics_rules.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace statistics_rules {

namespace {

// Shared by the Pending and Risky cases of keeps, so an account that is risky by status is pending
// too. The match is case-sensitive.
bool isRiskStatus(const QString &status) {
  return status == QLatin1String("expired") || status == QLatin1String("arrears") || status == QLatin1String("ban");
}

// The weights share a scale with the counts in priorityScore: a ban's 20 equals five unread
// messages at 4 each. Unknown or empty text adds nothing.
qint64 statusWeight(const QString &status) {
  if (status == QLatin1String("expired")) return 12;
  if (status == QLatin1String("arrears")) return 16;
  if (status == QLatin1String("ban")) return 20;
  if (status == QLatin1String("off")) return 4;
  if (status == QLatin1String("on")) return 8;
  return 0;
}

}  // namespace

int sampleCount(ObservationWindow window) {
  switch (window) {
    case ObservationWindow::OneMinute:
      return 12;
    case ObservationWindow::ThreeMinutes:
      return 36;
    case ObservationWindow::FiveMinutes:
      return 60;
  }
  // Reached only by a value outside the enumerators, such as a cast integer, which then counts as
  // three minutes.
  return 36;
}

QString summaryKeyOf(FocusFilter focus) {
  switch (focus) {
    case FocusFilter::All:
      return QStringLiteral("notification");
    case FocusFilter::Pending:
      return QStringLiteral("backlog");
    case FocusFilter::Online:
      return QStringLiteral("online");
    case FocusFilter::Risky:
      return QStringLiteral("risk");
    case FocusFilter::Business:
      return QStringLiteral("business");
  }
  return QStringLiteral("notification");
}

// Inverts summaryKeyOf by trying each focus, so the key texts live in one place. This needs the
// enumerators to run from 0 without gaps and kFocusCount to match their number; a focus beyond it
// would not be found.
std::optional<FocusFilter> focusOfSummaryKey(const QString &key) {
  for (int i = 0; i < kFocusCount; ++i)
    if (summaryKeyOf(FocusFilter(i)) == key) return FocusFilter(i);
  return std::nullopt;
}

bool keeps(FocusFilter focus, const Account &a) {
  switch (focus) {
    case FocusFilter::All:
      return true;
    case FocusFilter::Pending:
      // Any one sign is enough: an account with no unread messages or notifications still passes
      // when it is dangerous or its status is a risk.
      return a.unreadCount >= 1 || a.notificationCount >= 1 || a.isDangerous || isRiskStatus(a.status);
    case FocusFilter::Online:
      return a.status == QLatin1String("on");
    case FocusFilter::Risky:
      return a.isDangerous || isRiskStatus(a.status);
    case FocusFilter::Business:
      return a.type == QLatin1String("business");
  }
  return true;
}

QList<Account> applyFocusFilter(const QList<Account> &accounts, FocusFilter focus) {
  if (focus == FocusFilter::All) return accounts;
  QList<Account> out;
  for (const Account &a : accounts)
    if (keeps(focus, a)) out.append(a);
  if (out.size() == accounts.size()) return accounts;  // the shared list, not a second copy
  return out;
}

AccountStatistics mergeWithServer(const AccountStatistics &local, const CSStatisticsOverview *overview) {
  if (!overview) return local;
  const CSStatisticsAccountSummary &s = overview->accountSummary;
  // Starts from defaults, not from a copy of the local figures: a field added to AccountStatistics
  // must be assigned below, or it loses its local value as soon as an overview is present.
  AccountStatistics m;
  m.totalAccounts = s.total;
  m.onlineAccounts = s.online;
  m.offlineAccounts = s.offline;
  m.expiredAccounts = s.expired;
  m.arrearsAccounts = s.arrears;
  m.bannedAccounts = s.banned;
  m.businessAccounts = s.business;
  m.dangerousAccounts = s.dangerous;
  m.totalUnread = overview->messageSummary.unreadMessages;
  m.totalNotifications = s.unreadNotifications;
  if (overview->areaStats.isEmpty()) {
    m.areaCounts = local.areaCounts;
  } else {
    // Maps an area name to its position in m.areaCounts, so a repeat overwrites the count in
    // place: A 3, B 5, A 7 becomes A 7, B 5.
    QHash<QString, int> index;
    for (const CSStatisticsAreaStat &area : overview->areaStats) {
      if (area.areaName.isEmpty()) continue;
      auto it = index.constFind(area.areaName);
      if (it != index.constEnd()) {
        m.areaCounts[*it].second = area.count;
      } else {
        index.insert(area.areaName, int(m.areaCounts.size()));
        m.areaCounts.append({area.areaName, area.count});
      }
    }
  }
  m.labelCounts = local.labelCounts;
  return m;
}

QList<NamedCount> resolveAreaStats(const QList<Account> &focused, FocusFilter focus,
                                   const CSStatisticsOverview *overview) {
  // Emptiness is tested before the unnamed entries are dropped, so a list of unnamed areas alone
  // gives an empty ranking, not the local one.
  if (focus == FocusFilter::All && overview && !overview->areaStats.isEmpty()) {
    QList<NamedCount> out;
    for (const CSStatisticsAreaStat &area : overview->areaStats)
      if (!area.areaName.isEmpty()) out.append({area.areaName, area.count});
    return out;
  }
  return account_statistics::topAreas(focused);
}

// Example: 3 unread, 2 notifications, dangerous and expired give 12 + 6 + 18 + 12 = 48.
qint64 priorityScore(const Account &a) {
  return 4 * a.unreadCount + 3 * a.notificationCount + (a.isDangerous ? 18 : 0) + statusWeight(a.status);
}

QList<Account> buildPriorityAccounts(const QList<Account> &accounts) {
  // Only the first eight are kept: a partial sort over indices keeps the work linear in the
  // number of accounts for a large list.
  struct Key {
    qint64 score;
    bool online;
    qint64 followers;
    int index;
  };
  // Small keys are sorted in place of whole accounts; a record is copied only once it has earned a
  // place.
  QList<Key> keys;
  keys.reserve(accounts.size());
  for (int i = 0; i < accounts.size(); ++i) {
    const Account &a = accounts.at(i);
    keys.append({priorityScore(a), a.status == QLatin1String("on"), a.followerCount, i});
  }
  auto before = [](const Key &x, const Key &y) {
    if (x.score != y.score) return x.score > y.score;
    if (x.online != y.online) return x.online;
    if (x.followers != y.followers) return x.followers > y.followers;
    // The list position settles the last ties. std::partial_sort is not stable, so without it
    // equal accounts could come out in an arbitrary order.
    return x.index < y.index;
  };
  // Bounds the middle iterator below: with fewer than eight accounts it would otherwise run past
  // the end.
  const qsizetype keep = std::min<qsizetype>(kPriorityLimit, keys.size());
  std::partial_sort(keys.begin(), keys.begin() + keep, keys.end(), before);
  QList<Account> out;
  out.reserve(keep);
  for (qsizetype i = 0; i < keep; ++i) out.append(accounts.at(keys.at(i).index));
  return out;
}

QList<Account> resolvePriorityAccounts(const QList<Account> &focused, FocusFilter focus,
                                       const CSStatisticsOverview *overview) {
  // Needed in either case: it is the whole answer without a server ranking, and fills the
  // remaining places with one.
  QList<Account> local = buildPriorityAccounts(focused);
  if (focus != FocusFilter::All || !overview || overview->topAccounts.isEmpty()) return local;
  QHash<QString, int> byId;
  byId.reserve(focused.size());
  for (int i = focused.size() - 1; i >= 0; --i) byId.insert(focused.at(i).id, i);  // the first one wins
  QList<Account> out;
  QSet<QString> taken;
  for (const CSStatisticsTopAccount &top : overview->topAccounts) {
    if (out.size() >= kPriorityLimit) break;
    // The server's id is a number and the account's is text, so they match only when the text is
    // the plain decimal form, without leading zeros.
    const QString id = QString::number(top.accountId);
    auto it = byId.constFind(id);
    // A server entry that is not among the focused accounts, or is repeated, is passed over
    // without using up a place.
    if (it == byId.constEnd() || taken.contains(id)) continue;
    taken.insert(id);
    out.append(focused.at(*it));
  }
  // Example: the server ranks C, A and the local order is A, B, C, D; the result is C, A, B, D.
  for (const Account &a : local) {
    if (out.size() >= kPriorityLimit) break;
    if (taken.contains(a.id)) continue;
    taken.insert(a.id);
    out.append(a);
  }
  return out;
}

QList<SystemStats> selectMonitorHistory(const QList<SystemStats> &history, ObservationWindow window) {
  const qsizetype n = sampleCount(window);
  if (history.size() <= n) return history;
  // Takes the tail, which relies on the history being ordered oldest first: of 100 samples, a
  // one-minute window keeps those from index 88 on.
  return history.mid(history.size() - n);
}

ScopedNotificationSnapshot buildScopedNotificationSnapshot(const QList<Account> &focused, FocusFilter focus,
                                                           const NotificationCentreCounts &centre) {
  ScopedNotificationSnapshot s;
  s.isGlobal = focus == FocusFilter::All;
  s.supervisorUnread = centre.supervisor;
  s.systemUnread = centre.system;
  if (s.isGlobal) {
    s.tiktokUnread = centre.tiktok;
    s.totalUnread = centre.total();
  } else {
    // Badges of 3, −1 and 4 sum to 7: a negative count must not cancel another account's notices.
    for (const Account &a : focused)
      if (a.notificationCount > 0) s.tiktokUnread += a.notificationCount;
    s.totalUnread = s.tiktokUnread;
  }
  return s;
}

ProfileSnapshot buildProfileSnapshot(const QList<Account> &focused) {
  ProfileSnapshot p;
  // Leaves every figure at 0 and keeps the averages below from dividing by zero.
  if (focused.isEmpty()) return p;
  double followers = 0;
  double sent = 0;
  for (const Account &a : focused) {
    followers += double(a.followerCount);
    sent += double(a.sentMessageCount);
    p.fingerprintAccounts += a.hasFingerprint ? 1 : 0;
    p.cloudFingerprintAccounts += a.hasCloudFingerprint ? 1 : 0;
    p.aiAutoReplyAccounts += a.isAiAutoReply ? 1 : 0;
    p.businessAccounts += a.type == QLatin1String("business") ? 1 : 0;
  }
  p.totalAccounts = focused.size();
  p.averageFollowers = followers / double(p.totalAccounts);
  p.averageSentMessages = sent / double(p.totalAccounts);
  return p;
}

// The order is the priority: one dangerous account hides any number of notices, and notices hide
// unread messages. The danger and unread checks read `all`, so given all-account totals a narrow
// focus does not silence them.
RunningStatusLine runningStatus(const ScopedNotificationSnapshot &snapshot, const AccountStatistics &all) {
  if (all.dangerousAccounts > 0) return {RunningStatus::HighRisk, all.dangerousAccounts};
  if (snapshot.totalUnread > 0) {
    if (snapshot.isGlobal) return {RunningStatus::NotificationsPending, snapshot.totalUnread};
    return {RunningStatus::FilteredNotificationsPending, snapshot.tiktokUnread};
  }
  if (all.totalUnread < 1) return {RunningStatus::Stable, 0};
  return {RunningStatus::UnreadPool, all.totalUnread};
}

// When `all` holds the all-account totals, a change of focus moves the result only through the
// snapshot: 40 unread messages and 5 notices make 45.
qint64 backlog(const ScopedNotificationSnapshot &snapshot, const AccountStatistics &all) {
  return all.totalUnread + snapshot.totalUnread;
}

// The order of the checks decides what survives the cut to two. A banned account with unread
// messages and notifications shows those two, and its ban is dropped.
QList<PriorityReason> priorityReasons(const Account &a) {
  QList<PriorityReason> reasons;
  if (a.unreadCount > 0) reasons.append(PriorityReason::Unread);
  if (a.notificationCount > 0) reasons.append(PriorityReason::Notifications);
  if (a.isDangerous) reasons.append(PriorityReason::Risk);
  if (a.status == QLatin1String("expired"))
    reasons.append(PriorityReason::Expired);
  else if (a.status == QLatin1String("arrears"))
    reasons.append(PriorityReason::Arrears);
  else if (a.status == QLatin1String("ban"))
    reasons.append(PriorityReason::Banned);
  else if (a.status == QLatin1String("on"))
    reasons.append(PriorityReason::Online);
  else if (a.status == QLatin1String("off"))
    reasons.append(PriorityReason::Offline);
  // Guarded because resize also grows a list: a single reason would gain a default-valued second
  // one, which is Unread.
  if (reasons.size() > 2) reasons.resize(2);
  return reasons;
}

PageFigures computePage(const QList<Account> &accounts, const CSStatisticsOverview *overview,
                        const NotificationCentreCounts &centre, FocusFilter focus) {
  PageFigures p;
  // Usually every account is included: the list is then shared, not copied record by record.
  if (std::all_of(accounts.cbegin(), accounts.cend(), [](const Account &a) { return a.canViewStatistics; })) {
    p.covered = accounts;
  } else {
    p.covered.reserve(accounts.size());
    for (const Account &a : accounts)
      if (a.canViewStatistics) p.covered.append(a);
  }
  // Calculated over the covered accounts, not the focused ones, so these totals stay the same
  // whichever focus is chosen.
  p.all = mergeWithServer(account_statistics::calculate(p.covered), overview);
  p.focused = applyFocusFilter(p.covered, focus);
  // Under `All` the focused list is the covered list, so the merged totals are reused and both
  // sets of figures agree.
  p.focusedStats = focus == FocusFilter::All ? p.all : account_statistics::calculate(p.focused);
  p.areas = resolveAreaStats(p.focused, focus, overview);
  p.labels = account_statistics::topLabels(p.focused);
  p.snapshot = buildScopedNotificationSnapshot(p.focused, focus, centre);
  p.priority = resolvePriorityAccounts(p.focused, focus, overview);
  p.profile = buildProfileSnapshot(p.focused);
  return p;
}

int summaryColumns(double width) {
  // Written as a negation so that NaN gives one column; it fails every comparison and would
  // otherwise fall through to five.
  if (!(width >= 760)) return 1;
  if (width < 1160) return 2;
  if (width < 1480) return 3;
  if (width < 1760) return 4;
  return 5;
}

double summaryCardWidth(double width) {
  if (!std::isfinite(width)) return 0;
  const int columns = summaryColumns(width);
  // Example: a width of 1200 has 3 columns and 2 gaps, so a card is (1200 − 32) / 3, about 389.3.
  // The lower bound matters for a negative width, which the single-column case would return as it
  // is.
  return std::max(0.0, (width - (columns - 1) * 16.0) / columns);
}

QString formatPercent(double fraction) {
  // NaN and infinity are shown as "0.0%" rather than as text such as "nan%".
  if (!std::isfinite(fraction)) fraction = 0;
  return QString::number(fraction * 100.0, 'f', 1) + QLatin1Char('%');
}

QString formatCompactValue(qint64 value) {
  // Negative values also end here and are printed in full, so −5000 stays "-5000".
  if (value < 1000) return QString::number(value);
  if (value <= 999999) return QString::number(double(value) / 1000.0, 'f', 1) + QLatin1Char('K');
  return QString::number(double(value) / 1000000.0, 'f', 1) + QLatin1Char('M');
}

QString formatRatio(qint64 a, qint64 b) {
  if (b <= 0) return QStringLiteral("0.0%");
  return formatPercent(double(a) / double(b));
}

qint64 roundHalfAway(double value) {
  // Converting NaN or infinity to an integer is undefined, so both become 0 first. Halves move
  // outwards: 2.5 gives 3 and −2.5 gives −3.
  if (!std::isfinite(value)) return 0;
  return qint64(std::round(value));
}

QString formatMonitorTime(qint64 epochMs) {
  return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("HH:mm:ss"));
}

// The result is not limited to 1: 3 of 2 gives 1.5, and a negative value gives a negative
// fraction.
double fractionOf(qint64 value, qint64 denominator) {
  if (denominator <= 0) return 0;
  return double(value) / double(denominator);
}

}  // namespace statistics_rules
