// The statistics screen's rules as tables: merging with the server, focus, regions,
// priority, monitor levels, number formats, chart scales and the summary's columns.
#include <QSignalSpy>
#include <QTest>

#include "core/models/account_statistics.h"
#include "features/statistics/statistics_charts.h"
#include "features/statistics/statistics_models.h"
#include "features/statistics/statistics_rules.h"

using namespace statistics_rules;
namespace charts = statistics_charts;

namespace {

// Feeds hand-built accounts and server overviews to free functions and chart objects and compares
// the results with literal values, with no QML, server or store involved. Qt Test calls a slot
// named with _data first to fill a table, then runs the slot of the same name once per row,
// reading the columns by name, so the column names, types and order must match on both sides. The
// small builders below make accounts that differ in one or two fields only, and results are mostly
// flattened to ids or short strings so that one comparison checks content and order. Only the line
// chart test keeps state from step to step, so its lines depend on their order.
Account acc(const QString &id, const QString &status = QStringLiteral("off"), qint64 unread = 0,
            qint64 notifications = 0, bool dangerous = false) {
  Account a;
  a.id = id;
  a.username = QStringLiteral("user") + id;
  a.status = status;
  a.unreadCount = unread;
  a.notificationCount = notifications;
  a.isDangerous = dangerous;
  return a;
}

// Keeps the order of the input, so a comparison with a literal list checks both which accounts
// were kept and how they were sorted.
QStringList ids(const QList<Account> &accounts) {
  QStringList out;
  for (const Account &a : accounts) out << a.id;
  return out;
}

// Fills only the ranking; the other figures keep their defaults. Under FocusFilter::All the
// server's figures win, so tests built on this compare rankings and not the merged totals.
CSStatisticsOverview overviewWith(std::initializer_list<qint64> topIds) {
  CSStatisticsOverview o;
  for (qint64 id : topIds) {
    CSStatisticsTopAccount t;
    t.accountId = id;
    o.topAccounts.append(t);
  }
  return o;
}

}  // namespace

// Makes the type known to Qt's meta-type system, through which addColumn and QFETCH pass values.
// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace above.
Q_DECLARE_METATYPE(FocusFilter)
Q_DECLARE_METATYPE(ObservationWindow)
Q_DECLARE_METATYPE(system_stats::LoadLevel)
Q_DECLARE_METATYPE(system_stats::SystemStatus)

class TestStatisticsRules : public QObject {
  Q_OBJECT

 private slots:
  // ---- account statistics ----------------------------------------------------------
  void calculateCountsExactStatuses() {
    // One account for each known status, plus "On" and "inactive", which match none. Those two
    // still belong in the total.
    QList<Account> list{acc("1", "on", 3, 2, true), acc("2", "On"), acc("3", "inactive", -1, -4), acc("4", "ban"),
                        acc("5", "expired"), acc("6", "arrears"), acc("7", "off")};
    list[0].type = QStringLiteral("business");
    list[1].type = QStringLiteral("personal");
    const AccountStatistics s = account_statistics::calculate(list);
    QCOMPARE(s.totalAccounts, qint64(7));
    QCOMPARE(s.onlineAccounts, qint64(1));  // "On" is not "on"
    // 7 accounts less "On" and "inactive" leaves 5. A fallback that put unknown states under
    // offline would give 7 here.
    QCOMPARE(s.offlineAccounts + s.onlineAccounts + s.expiredAccounts + s.arrearsAccounts + s.bannedAccounts,
             qint64(5));
    QCOMPARE(s.dangerousAccounts, qint64(1));
    QCOMPARE(s.businessAccounts, qint64(1));
    // No clamping at zero: unread is 3 + 0 − 1 = 2, and the notifications on the next line are 2 −
    // 4 = −2. The notification snapshot treats negatives differently.
    QCOMPARE(s.totalUnread, qint64(2));         // a negative count lowers the sum
    QCOMPARE(s.totalNotifications, qint64(-2));
    // An empty list must equal a default-constructed result, so callers need no special case for
    // "no accounts".
    QCOMPARE(account_statistics::calculate({}), AccountStatistics{});
  }

  // The pairs B/C and E/F tie on purpose: equal counts must keep the order in which the areas
  // first appear. G and "a", with one account each, fall behind the sixth place.
  void topAreasKeepsSixLargestInFirstOrder() {
    QList<Account> list;
    const QList<QPair<QString, int>> areas{{"A", 5}, {"B", 4}, {"C", 4}, {"D", 3}, {"E", 2}, {"F", 2}, {"G", 1}};
    int n = 0;
    for (const auto &[name, count] : areas)
      for (int i = 0; i < count; ++i) {
        Account a = acc(QString::number(++n));
        a.areaName = name;
        list.append(a);
      }
    // If names were compared without regard to case, this account would join the first area and
    // the result would start with "A 6".
    Account lower = acc("x");
    lower.areaName = QStringLiteral("a");  // another area than "A"
    list.append(lower);
    const QList<NamedCount> top = account_statistics::topAreas(list);
    QCOMPARE(top.size(), 6);
    QStringList names;
    for (const NamedCount &c : top) names << QStringLiteral("%1 %2").arg(c.first).arg(c.second);
    QCOMPARE(names, (QStringList{"A 5", "B 4", "C 4", "D 3", "E 2", "F 2"}));
  }

  // ---- merging with the server -------------------------------------------------------
  void serverZerosWinUnderAll() {
    // Locally this list gives 2 online, 4 unread and 1 dangerous. Each of these differs from the
    // server's zero, so code that took a zero to mean "not sent" and fell back to local figures
    // would show up below.
    QList<Account> list{acc("1", "on"), acc("2", "on", 4), acc("3", "ban", 0, 0, true)};
    CSStatisticsOverview o;
    o.accountSummary.total = 40;
    o.accountSummary.online = 0;
    o.messageSummary.unreadMessages = 0;
    o.accountSummary.unreadNotifications = 7;
    const PageFigures all = computePage(list, &o, {}, FocusFilter::All);
    QCOMPARE(all.all.onlineAccounts, qint64(0));
    QCOMPARE(all.all.totalAccounts, qint64(40));
    QCOMPARE(all.all.dangerousAccounts, qint64(0));
    QCOMPARE(all.all.totalUnread, qint64(0));
    QCOMPARE(all.all.totalNotifications, qint64(7));
    // Under All the focused figures are the merged ones too: 0 from the server, not the 2 counted
    // locally.
    QCOMPARE(all.focusedStats.onlineAccounts, qint64(0));
    // Risky: the focused figures are local; the all-account ones stay merged.
    const PageFigures risky = computePage(list, &o, {}, FocusFilter::Risky);
    QCOMPARE(ids(risky.focused), QStringList{"3"});
    QCOMPARE(risky.focusedStats.totalAccounts, qint64(1));
    QCOMPARE(risky.focusedStats.bannedAccounts, qint64(1));
    QCOMPARE(risky.all.totalAccounts, qint64(40));
    // Without an overview everything is local.
    QCOMPARE(computePage(list, nullptr, {}, FocusFilter::All).all.onlineAccounts, qint64(2));
  }

  // Three cases in turn: no server areas keeps the local ones, named areas replace them entirely,
  // and areas without a name are dropped. Labels stay local throughout.
  void mergeAreas() {
    AccountStatistics local;
    local.areaCounts = {{"本地", 3}};
    local.labelCounts = {{"标签", 1}};
    CSStatisticsOverview o;
    QCOMPARE(mergeWithServer(local, &o).areaCounts, local.areaCounts);  // empty list: local areas
    // The repeated name keeps its first position but takes its last count: 2 is overwritten by 5,
    // and the area still comes before the one with 1. The counts are not added up to 7.
    o.areaStats = {{"华东", 2}, {"", 9}, {"华南", 1}, {"华东", 5}};
    const AccountStatistics m = mergeWithServer(local, &o);
    QCOMPARE(m.areaCounts, (QList<NamedCount>{{"华东", 5}, {"华南", 1}}));
    QCOMPARE(m.labelCounts, local.labelCounts);
    // The fallback depends on the list as sent, not on what is left after dropping unnamed
    // entries. The server did send something here, so the result is empty and the local area does
    // not return.
    o.areaStats = {{"", 4}};
    QVERIFY(mergeWithServer(local, &o).areaCounts.isEmpty());
  }

  // ---- focus, areas -------------------------------------------------------------------
  void focusFilter_data() {
    QTest::addColumn<FocusFilter>("focus");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << FocusFilter::All << QStringList{"1", "2", "3", "4", "5", "6", "7"};
    // Pending takes in unread messages (2), notifications (3) and risk, whether by flag (4) or by
    // status (5, 6). An online account with nothing waiting (1) stays out.
    QTest::newRow("pending") << FocusFilter::Pending << QStringList{"2", "3", "4", "5", "6"};
    // Status matching is exact, so account 7 with "ON" is not online.
    QTest::newRow("online") << FocusFilter::Online << QStringList{"1", "2"};
    // Account 4 is here through its dangerous flag alone; its status "Off" matches nothing.
    // Accounts 5 and 6 are here through their status, without the flag.
    QTest::newRow("risky") << FocusFilter::Risky << QStringList{"4", "5", "6"};
    QTest::newRow("business") << FocusFilter::Business << QStringList{"7"};
  }
  void focusFilter() {
    QFETCH(FocusFilter, focus);
    QFETCH(QStringList, expected);
    QList<Account> list{acc("1", "on"),        acc("2", "on", 1),   acc("3", "off", 0, 2), acc("4", "Off", 0, 0, true),
                        acc("5", "arrears"),   acc("6", "ban"),     acc("7", "ON")};
    list[6].type = QStringLiteral("business");
    QCOMPARE(ids(applyFocusFilter(list, focus)), expected);
  }

  void areaResolution_data() {
    QTest::addColumn<FocusFilter>("focus");
    QTest::addColumn<bool>("withOverview");
    QTest::addColumn<QStringList>("expected");
    // The server's order is kept, not sorted by count: 1 stands before 9. The unnamed entry with 4
    // is dropped.
    QTest::newRow("all, server areas as sent") << FocusFilter::All << true << QStringList{"Z 1", "Y 9"};
    // The local ranking does sort by count, so B comes first although A is the first account in
    // the list.
    QTest::newRow("all, no overview: local top") << FocusFilter::All << false << QStringList{"B 2", "A 1"};
    // Account 1 is off, so the filter removes it and area A with it.
    QTest::newRow("online: local even with overview") << FocusFilter::Online << true << QStringList{"B 2"};
  }
  void areaResolution() {
    QFETCH(FocusFilter, focus);
    QFETCH(bool, withOverview);
    QFETCH(QStringList, expected);
    QList<Account> list{acc("1"), acc("2", "on"), acc("3", "on")};
    list[0].areaName = QStringLiteral("A");
    list[1].areaName = list[2].areaName = QStringLiteral("B");
    CSStatisticsOverview o;
    o.areaStats = {{"Z", 1}, {"", 4}, {"Y", 9}};
    // The list handed in is already filtered. The focus goes along as well because it decides
    // whether the server's areas, which describe all accounts, may be used.
    const QList<NamedCount> areas =
        resolveAreaStats(applyFocusFilter(list, focus), focus, withOverview ? &o : nullptr);
    QStringList got;
    for (const NamedCount &c : areas) got << QStringLiteral("%1 %2").arg(c.first).arg(c.second);
    QCOMPARE(got, expected);
  }

  // ---- priority ---------------------------------------------------------------------
  void priorityScore_data() {
    // The rows add up from parts: 4 per unread message, 3 per notification, and points by status
    // (on 8, off 4, expired 12, arrears 16).
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<qint64>("notifications");
    QTest::addColumn<bool>("dangerous");
    QTest::addColumn<qint64>("score");
    QTest::newRow("expired") << "expired" << qint64(0) << qint64(0) << false << qint64(12);
    QTest::newRow("arrears") << "arrears" << qint64(0) << qint64(0) << false << qint64(16);
    // This row fixes only the sum of the ban and danger parts. A shift of points from one to the
    // other would pass unnoticed.
    QTest::newRow("ban, dangerous") << "ban" << qint64(0) << qint64(0) << true << qint64(38);
    QTest::newRow("off") << "off" << qint64(0) << qint64(0) << false << qint64(4);
    // 8 for the status, 3 × 4 for unread and 2 × 3 for notifications make 26.
    QTest::newRow("on with counts") << "on" << qint64(3) << qint64(2) << false << qint64(8 + 12 + 6);
    QTest::newRow("On is no status") << "On" << qint64(0) << qint64(0) << false << qint64(0);
    // A status without points does not cancel the rest: one unread message still gives 4.
    QTest::newRow("other") << "inactive" << qint64(1) << qint64(0) << false << qint64(4);
  }
  void priorityScore() {
    QFETCH(QString, status);
    QFETCH(qint64, unread);
    QFETCH(qint64, notifications);
    QFETCH(bool, dangerous);
    QFETCH(qint64, score);
    // The namespace has to be spelled out. Inside the class the plain name finds the slot itself,
    // which hides the function in spite of the using directive. Other slots named after the
    // function they test do the same.
    QCOMPARE(statistics_rules::priorityScore(acc("1", status, unread, notifications, dangerous)), score);
  }

  void priorityTieBreaks() {
    // Both 24: off 4 + 5 unread = 24, on 8 + 4 unread = 24; the "on" one first despite fewer followers.
    Account off = acc("off", "off", 5);
    off.followerCount = 10;
    Account on = acc("on", "on", 4);
    on.followerCount = 2;
    QCOMPARE(statistics_rules::priorityScore(off), statistics_rules::priorityScore(on));
    // The offline account is passed first and has more followers, so neither input order nor
    // followers can produce this result; status is compared before followers.
    QCOMPARE(ids(buildPriorityAccounts({off, on})), (QStringList{"on", "off"}));
    // Equal score and status: more followers first; only eight are kept.
    QList<Account> many;
    // All twelve score 4 and arrive with followers rising from 0 to 11. The expected order is
    // therefore the reverse of the input, cut after eight.
    for (int i = 0; i < 12; ++i) {
      Account a = acc(QString::number(i), "off");
      a.followerCount = i;
      many.append(a);
    }
    QCOMPARE(ids(buildPriorityAccounts(many)), (QStringList{"11", "10", "9", "8", "7", "6", "5", "4"}));
  }

  void priorityMergesServerRanking_data() {
    QTest::addColumn<FocusFilter>("focus");
    QTest::addColumn<bool>("withOverview");
    QTest::addColumn<QStringList>("expected");
    // Local ranking: 5 (score 40), 3 (score 20), 7 (score 4).
    QTest::newRow("server [7,3] then local") << FocusFilter::All << true << QStringList{"7", "3", "5"};
    QTest::newRow("no overview: local") << FocusFilter::All << false << QStringList{"5", "3", "7"};
    // Account 7 has nothing pending and is filtered out. The server's order, which would put 3
    // first, is ignored because it ranks all accounts.
    QTest::newRow("other focus: local") << FocusFilter::Pending << true << QStringList{"5", "3"};
  }
  void priorityMergesServerRanking() {
    QFETCH(FocusFilter, focus);
    QFETCH(bool, withOverview);
    QFETCH(QStringList, expected);
    // Scores: account 5 has 8 + 8 × 4 = 40, account 3 has 8 + 3 × 4 = 20, account 7 has 4 for
    // being off. The server's order below differs from this, so the two sources can be told apart.
    const QList<Account> list{acc("3", "on", 3), acc("5", "on", 8), acc("7", "off")};
    const CSStatisticsOverview o = overviewWith({7, 3, 99});  // 99 is no loaded account
    QCOMPARE(ids(resolvePriorityAccounts(applyFocusFilter(list, focus), focus, withOverview ? &o : nullptr)),
             expected);
  }

  // An account left out of statistics is in no figure and no ranking, even when the
  // server ranks it; a repeated server id is listed once.
  void excludedAccountsAndRepeatedIds() {
    QList<Account> list{acc("3", "on", 3), acc("5", "on", 8), acc("7", "off")};
    // Leaving out 7, the account the server ranks first, shows that exclusion is applied before
    // the server's ids are looked up.
    list[2].canViewStatistics = false;
    const CSStatisticsOverview o = overviewWith({7, 3, 3});
    const PageFigures p = computePage(list, &o, {}, FocusFilter::All);
    // From [7, 3, 3] only one 3 survives; the local ranking then adds 5, although 5 scores higher
    // than 3.
    QCOMPARE(ids(p.priority), (QStringList{"3", "5"}));
    QCOMPARE(ids(computePage(list, nullptr, {}, FocusFilter::All).covered), (QStringList{"3", "5"}));
    QCOMPARE(computePage(list, nullptr, {}, FocusFilter::All).all.totalAccounts, qint64(2));
  }

  void priorityReasons_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<qint64>("notifications");
    QTest::addColumn<bool>("dangerous");
    QTest::addColumn<QList<int>>("reasons");
    using R = PriorityReason;
    // All four reasons apply, but at most two are given, in the order unread, notifications, risk,
    // state. Risk and ban are cut off here.
    QTest::newRow("unread, alerts, risk, ban: first two") << "ban" << qint64(3) << qint64(2) << true
                                                          << QList<int>{int(R::Unread), int(R::Notifications)};
    QTest::newRow("online only") << "on" << qint64(0) << qint64(0) << false << QList<int>{int(R::Online)};
    QTest::newRow("risk then state") << "arrears" << qint64(0) << qint64(0) << true
                                     << QList<int>{int(R::Risk), int(R::Arrears)};
    // An empty list is a valid result, so whoever shows the reasons must cope with none.
    QTest::newRow("unknown state: none") << "inactive" << qint64(0) << qint64(0) << false << QList<int>{};
  }
  void priorityReasons() {
    QFETCH(QString, status);
    QFETCH(qint64, unread);
    QFETCH(qint64, notifications);
    QFETCH(bool, dangerous);
    QFETCH(QList<int>, reasons);
    QList<int> got;
    for (PriorityReason r : statistics_rules::priorityReasons(acc("1", status, unread, notifications, dangerous)))
      got << int(r);
    QCOMPARE(got, reasons);
  }

  // ---- notices, profile, running status ---------------------------------------------
  void notificationSnapshot() {
    // Under All the account badges (3, −1, 4) play no part: the total is the centre's 5 + 2 + 1 =
    // 8.
    const NotificationCentreCounts centre{5, 2, 1};
    const QList<Account> list{acc("1", "on", 0, 3), acc("2", "on", 0, -1), acc("3", "off", 0, 4)};
    const ScopedNotificationSnapshot all = buildScopedNotificationSnapshot(list, FocusFilter::All, centre);
    QCOMPARE(all, (ScopedNotificationSnapshot{true, 5, 2, 1, 8}));
    // Accounts 1 and 2 remain, with 3 and −1. The expected 3 means that a negative badge counts as
    // 0; a plain sum would give 2. The centre's 2 and 1 are still carried but left out of the
    // total, since they cannot be tied to the filtered accounts.
    const QList<Account> online = applyFocusFilter(list, FocusFilter::Online);
    const ScopedNotificationSnapshot s = buildScopedNotificationSnapshot(online, FocusFilter::Online, centre);
    QCOMPARE(s, (ScopedNotificationSnapshot{false, 3, 2, 1, 3}));
  }

  void profileSnapshot() {
    // With no accounts the averages must come out as the defaults, without a division by zero.
    QCOMPARE(buildProfileSnapshot({}), ProfileSnapshot{});
    QList<Account> list{acc("1"), acc("2")};
    list[0].followerCount = 3;
    list[1].followerCount = 4;
    list[0].sentMessageCount = 1;
    list[0].hasFingerprint = true;
    list[1].hasCloudFingerprint = true;
    list[1].isAiAutoReply = true;
    list[1].type = QStringLiteral("business");
    const ProfileSnapshot p = buildProfileSnapshot(list);
    // (3 + 4) / 2 must be divided as floating point; integer division would give 3, and 0 for the
    // average of sent messages below.
    QCOMPARE(p.averageFollowers, 3.5);
    QCOMPARE(p.averageSentMessages, 0.5);
    // Each account has a different kind of fingerprint. Counting one kind under the other would
    // give 2 in one of these two figures.
    QCOMPARE(p.fingerprintAccounts, qint64(1));
    QCOMPARE(p.cloudFingerprintAccounts, qint64(1));
    QCOMPARE(p.aiAutoReplyAccounts, qint64(1));
    QCOMPARE(p.businessAccounts, qint64(1));
    QCOMPARE(p.totalAccounts, qint64(2));
  }

  void runningStatus_data() {
    QTest::addColumn<qint64>("dangerous");
    QTest::addColumn<bool>("global");
    QTest::addColumn<qint64>("centreTotal");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("value");
    // Danger, notifications and unread are all above zero, so only the order of the checks
    // decides. Each following row takes away the winner of the one before, and the value shown is
    // always the winner's own count.
    QTest::newRow("high risk first") << qint64(3) << true << qint64(9) << qint64(50) << int(RunningStatus::HighRisk)
                                     << qint64(3);
    QTest::newRow("centre pending") << qint64(0) << true << qint64(9) << qint64(50)
                                    << int(RunningStatus::NotificationsPending) << qint64(9);
    // Same order as above, but a snapshot that is not global selects the filtered kind of message.
    QTest::newRow("filtered pending") << qint64(0) << false << qint64(4) << qint64(50)
                                      << int(RunningStatus::FilteredNotificationsPending) << qint64(4);
    QTest::newRow("unread pool") << qint64(0) << true << qint64(0) << qint64(50) << int(RunningStatus::UnreadPool)
                                 << qint64(50);
    QTest::newRow("stable") << qint64(0) << true << qint64(0) << qint64(0) << int(RunningStatus::Stable) << qint64(0);
  }
  void runningStatus() {
    QFETCH(qint64, dangerous);
    QFETCH(bool, global);
    QFETCH(qint64, centreTotal);
    QFETCH(qint64, unread);
    QFETCH(int, kind);
    QFETCH(qint64, value);
    AccountStatistics all;
    all.dangerousAccounts = dangerous;
    all.totalUnread = unread;
    // The count goes into both the first and the last field, with zeros between, so the parts
    // agree with the total.
    ScopedNotificationSnapshot s{global, centreTotal, 0, 0, centreTotal};
    QCOMPARE(statistics_rules::runningStatus(s, all), (RunningStatusLine{RunningStatus(kind), value}));
  }

  // ---- monitor ------------------------------------------------------------------------
  void monitorLevels_data() {
    // Both limits belong to the higher level: 70 is already Warning and 90 already High.
    QTest::addColumn<double>("load");
    QTest::addColumn<bool>("available");
    QTest::addColumn<system_stats::LoadLevel>("level");
    using L = system_stats::LoadLevel;
    QTest::newRow("69.9") << 69.9 << true << L::Normal;
    QTest::newRow("70") << 70.0 << true << L::Warning;
    QTest::newRow("89.9") << 89.9 << true << L::Warning;
    QTest::newRow("90") << 90.0 << true << L::High;
    // NaN compares false with everything. Tests of the form load < 70 and load < 90 therefore fall
    // through to High, while rewriting them with >= would turn a broken reading into Normal.
    QTest::newRow("NaN") << qQNaN() << true << L::High;
    // Availability is decided before the load; 95 would otherwise be High.
    QTest::newRow("not available") << 95.0 << false << L::Unavailable;
  }
  void monitorLevels() {
    QFETCH(double, load);
    QFETCH(bool, available);
    QFETCH(system_stats::LoadLevel, level);
    QCOMPARE(system_stats::levelOf(load, available), level);
  }

  void systemStatus_data() {
    QTest::addColumn<double>("cpu");
    QTest::addColumn<double>("memory");
    QTest::addColumn<bool>("available");
    QTest::addColumn<system_stats::SystemStatus>("status");
    using S = system_stats::SystemStatus;
    QTest::newRow("running") << 10.0 << 69.9 << true << S::Running;
    QTest::newRow("memory at 70") << 10.0 << 70.0 << true << S::PartialIssues;
    // The worse of the two readings decides, so a memory load of 10 does not soften the result.
    QTest::newRow("cpu at 90") << 90.0 << 10.0 << true << S::Abnormal;
    QTest::newRow("unavailable") << 99.0 << 99.0 << false << S::MonitorUnavailable;
  }
  void systemStatus() {
    QFETCH(double, cpu);
    QFETCH(double, memory);
    QFETCH(bool, available);
    QFETCH(system_stats::SystemStatus, status);
    QCOMPARE(system_stats::systemStatus({cpu, memory, 0, available, {}}), status);
  }

  void monitorHistoryAndAverages() {
    QList<SystemStats> samples;
    // CPU equals the index and memory is 100 minus it, so a value tells which sample was picked: a
    // CPU usage of 68 can only be sample 68.
    for (int i = 0; i < 80; ++i) samples.append(SystemStats::sample(i, 100 - i, i * 5000));
    const QList<SystemStats> oneMinute = selectMonitorHistory(samples, ObservationWindow::OneMinute);
    // One minute at a sample every 5 s is 12 samples, the newest ones: 80 − 12 = 68, so the window
    // runs from 68 to 79.
    QCOMPARE(oneMinute.size(), 12);
    QCOMPARE(oneMinute.first().cpuUsage, 68.0);
    // Fewer samples than the window holds are all returned, without padding.
    QCOMPARE(selectMonitorHistory(samples.mid(0, 5), ObservationWindow::FiveMinutes).size(), 5);
    QVERIFY(selectMonitorHistory({}, ObservationWindow::ThreeMinutes).isEmpty());
    // The mean of the evenly spaced values 68 … 79 is that of the two ends, 73.5.
    QCOMPARE(system_stats::averageCpu(oneMinute, int(oneMinute.size())), (68.0 + 79.0) / 2);
    // The count takes samples from the end: the last two have 100 − 78 = 22 and 100 − 79 = 21.
    QCOMPARE(system_stats::averageMemory(samples, 2), (22.0 + 21.0) / 2);
    QCOMPARE(system_stats::averageCpu({}, 12), 0.0);
    // The timestamp is built from local time and formatted back to local time, so the expected
    // text does not depend on the machine's time zone.
    QCOMPARE(formatMonitorTime(QDateTime(QDate(2026, 1, 2), QTime(9, 5, 3)).toMSecsSinceEpoch()),
             QStringLiteral("09:05:03"));
  }

  // ---- formats --------------------------------------------------------------------------
  void formats_data() {
    // The formatting calls run while the table is being built; the slot itself only compares two
    // strings.
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");
    QTest::newRow("percent 0.256") << formatPercent(0.256) << "25.6%";
    QTest::newRow("percent 0") << formatPercent(0) << "0.0%";
    // Ratios above 1 are not capped at 100 %.
    QTest::newRow("percent 1.5") << formatPercent(1.5) << "150.0%";
    QTest::newRow("percent NaN") << formatPercent(qQNaN()) << "0.0%";
    QTest::newRow("compact 999") << formatCompactValue(999) << "999";
    QTest::newRow("compact 1000") << formatCompactValue(1000) << "1.0K";
    QTest::newRow("compact 1500") << formatCompactValue(1500) << "1.5K";
    // The unit is chosen before rounding: 999999 is below a million, so it becomes 999.999 K,
    // which one decimal rounds to 1000.0K.
    QTest::newRow("compact 999999") << formatCompactValue(999999) << "1000.0K";
    QTest::newRow("compact 1000000") << formatCompactValue(1000000) << "1.0M";
    QTest::newRow("compact 2345678") << formatCompactValue(2345678) << "2.3M";
    QTest::newRow("compact -5") << formatCompactValue(-5) << "-5";
    // Negative values are below every threshold and stay unshortened, whatever their size.
    QTest::newRow("compact -5000") << formatCompactValue(-5000) << "-5000";
    QTest::newRow("ratio 0/0") << formatRatio(0, 0) << "0.0%";
    QTest::newRow("ratio 1/3") << formatRatio(1, 3) << "33.3%";
    QTest::newRow("round 2.5") << QString::number(roundHalfAway(2.5)) << "3";
    // Halves move away from zero on both sides. Adding 0.5 and taking the floor would give −2
    // here.
    QTest::newRow("round -2.5") << QString::number(roundHalfAway(-2.5)) << "-3";
    QTest::newRow("round 2.4") << QString::number(roundHalfAway(2.4)) << "2";
  }
  void formats() {
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
  }

  // ---- summary columns ------------------------------------------------------------------
  void summaryColumns_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("cardWidth");
    // Limits are 760, 1160, 1480 and 1760 px. The card width is what remains after gaps of 16 px,
    // shared evenly: (760 − 16) / 2 = 372.
    QTest::newRow("759") << 759.0 << 1 << 759.0;
    QTest::newRow("760") << 760.0 << 2 << 372.0;
    QTest::newRow("1000") << 1000.0 << 2 << 492.0;
    // Card widths are not rounded to whole pixels: (1159 − 16) / 2 = 571.5.
    QTest::newRow("1159") << 1159.0 << 2 << 571.5;
    QTest::newRow("1160") << 1160.0 << 3 << (1160.0 - 32) / 3;
    QTest::newRow("1480") << 1480.0 << 4 << (1480.0 - 48) / 4;
    QTest::newRow("1759") << 1759.0 << 4 << (1759.0 - 48) / 4;
    QTest::newRow("1760") << 1760.0 << 5 << (1760.0 - 64) / 5;
    QTest::newRow("0") << 0.0 << 1 << 0.0;
    // Widths that make no sense still give one column and a card of zero width, never a negative
    // or NaN size.
    QTest::newRow("negative") << -20.0 << 1 << 0.0;
    QTest::newRow("NaN") << qQNaN() << 1 << 0.0;
  }
  void summaryColumns() {
    QFETCH(double, width);
    QFETCH(int, columns);
    QFETCH(double, cardWidth);
    QCOMPARE(statistics_rules::summaryColumns(width), columns);
    QCOMPARE(summaryCardWidth(width), cardWidth);
  }

  // ---- charts ---------------------------------------------------------------------------
  void trendScale_data() {
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<QList<double>>("ticks");
    // The axis reaches a quarter above the largest value, 8 × 1.25 = 10, and is split into four
    // steps of 2.5.
    QTest::newRow("M=8") << qint64(8) << 7 << 10.0 << 2.5 << 6.0 << QList<double>{0, 2.5, 5, 7.5, 10};
    // A quarter of 2.5 would be 0.625, but the interval is at least 1. The ticks then stop at 2,
    // because 3 lies beyond the axis, and its end at 2.5 gets no tick of its own.
    QTest::newRow("M=2") << qint64(2) << 7 << 2.5 << 1.0 << 6.0 << QList<double>{0, 1, 2};
    // xMax is the number of points less one, so a single point gives 0. Code that divides by it
    // has to treat this case apart.
    QTest::newRow("one point") << qint64(4) << 1 << 5.0 << 1.25 << 0.0 << QList<double>{0, 1.25, 2.5, 3.75, 5};
  }
  void trendScale() {
    QFETCH(qint64, largest);
    QFETCH(int, points);
    QFETCH(double, yMax);
    QFETCH(double, interval);
    QFETCH(double, xMax);
    QFETCH(QList<double>, ticks);
    const charts::TrendScale s = charts::trendScale(largest, points);
    QCOMPARE(s, (charts::TrendScale{yMax, interval, xMax}));
    QCOMPARE(charts::axisTicks(s.yMax, s.interval), ticks);
  }

  void bottomLabels_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<QList<int>>("shown");
    QList<int> all12;
    for (int i = 0; i < 12; ++i) all12 << i;
    QTest::newRow("12 points: all") << 12 << all12;
    // 19 is no multiple of 3 but is shown as the last point, right beside 18.
    QTest::newRow("20 points: step 3 and the last") << 20 << QList<int>{0, 3, 6, 9, 12, 15, 18, 19};
    // Here the last point, 20, is a multiple of the step and must not appear twice.
    QTest::newRow("21 points: step 5") << 21 << QList<int>{0, 5, 10, 15, 20};
    QTest::newRow("one point") << 1 << QList<int>{0};
  }
  void bottomLabels() {
    QFETCH(int, points);
    QFETCH(QList<int>, shown);
    QList<int> got;
    // Starts before the first point and ends one past the last, so indices outside the data are
    // shown to get no label.
    for (int x = -1; x <= points; ++x)
      if (charts::showsBottomLabel(x, points)) got << x;
    QCOMPARE(got, shown);
  }

  void bottomLabelPositions() {
    QCOMPARE(charts::bottomLabelIndex(2.7, 12), 2);  // the integer part
    // Converting −0.2 to an integer gives 0, so the sign must be checked before the conversion, or
    // the first label would appear left of the axis.
    QCOMPARE(charts::bottomLabelIndex(-0.2, 12), -1);
    QCOMPARE(charts::bottomLabelIndex(12, 12), -1);
    QCOMPARE(charts::bottomLabelIndex(11.9, 12), 11);
    // Position 4 exists among 20 points, but with labels every 3 points it has none.
    QCOMPARE(charts::bottomLabelIndex(4.5, 20), -1);
  }

  void linePaths() {
    // Width, height, largest x and largest y. Pixel y grows downwards, so value 0 maps to 50 and
    // value 10 to 0.
    const charts::Plot plot{100, 50, 2, 10};
    QCOMPARE(plot.map(0, 0), QPointF(0, 50));
    QCOMPARE(plot.map(2, 10), QPointF(100, 0));
    QCOMPARE(plot.map(1, 5), QPointF(50, 25));
    // Three points: two cubic segments ending at each point; the first control point is the
    // start itself; the tangent at the middle point runs from the first to the last point.
    const QString path = charts::linePath({0, 10, 0}, plot, 0.35);
    // The points are (0,50), (50,0) and (100,50). The middle tangent is (100,0), and half of it
    // times 0.35 is 17.5, giving the control points 32.5 and 67.5. At the end the tangent is
    // (50,50), so the control point is 100 − 8.75 and 50 − 8.75.
    QCOMPARE(path, QStringLiteral("M 0 50 C 0 50 32.5 0 50 0 C 67.5 0 91.25 41.25 100 50"));
    QVERIFY(charts::areaPath({0, 10, 0}, plot).endsWith(QStringLiteral(" L 100 50 L 0 50 Z")));
    // One point stands in the middle as a dot; no point, no path.
    const charts::Plot single{100, 50, 0, 10};
    // With xMax 0 the x position cannot come from a division, so half the width is used; 5 out of
    // 10 gives y 25.
    QCOMPARE(charts::linePath({5}, single), QStringLiteral("M 50 25 L 50 25"));
    QVERIFY(charts::linePath({}, plot).isEmpty());
  }

  void hitTest() {
    const charts::Plot plot{100, 50, 4, 10};  // points every 25 px
    QCOMPARE(charts::hitIndex(26, 5, plot), 1);
    // Exactly 10 px from the point at 25 still counts as a hit.
    QCOMPARE(charts::hitIndex(35, 5, plot), 1);
    // 37.6 is 12.6 px from the point at 25 and 12.4 px from the one at 50.
    QCOMPARE(charts::hitIndex(37.6, 5, plot), -1);  // more than 10 px from both
    // The 10 px reach also applies outside the plot: −8 hits the first point, while 111 is 11 px
    // past the last.
    QCOMPARE(charts::hitIndex(-8, 5, plot), 0);
    QCOMPARE(charts::hitIndex(111, 5, plot), -1);
  }

  // A change of a chart's values: a jump without a view; with one, a move from what is
  // shown, restarted from the middle when the values change again during a move.
  void chartMoves() {
    // Values with a start move half-way, to 5 and 15. The third has no start value and stands at
    // its target, 30, at once.
    QCOMPARE(charts::tween({0, 10}, {10, 20, 30}, 0.5), (QList<double>{5, 15, 30}));
    // Progress beyond 1 is clamped; unclamped, the value would overshoot to 20.
    QCOMPARE(charts::tween({0}, {10}, 2), (QList<double>{10}));

    StatisticsLineChart chart;
    chart.setPlotWidth(100);
    chart.setPlotHeight(50);
    // Attached before the first data arrives, so the later count of 0 covers both jumps.
    QSignalSpy started(&chart, &StatisticsTween::transitionStarted);
    chart.setData({.first = {10, 20}});
    QCOMPARE(chart.shownFirst(), (QList<double>{10, 20}));
    chart.setData({.first = {30, 40}});
    QCOMPARE(chart.shownFirst(), (QList<double>{30, 40}));  // no view: a jump
    QCOMPARE(started.size(), 0);

    chart.setAnimates(true);
    chart.setData({.first = {50, 60}});
    QCOMPARE(started.size(), 1);
    QCOMPARE(chart.progress(), 0.0);
    const QString atStart = chart.firstLine();
    QCOMPARE(chart.shownFirst(), (QList<double>{30, 40}));
    // Progress is set by hand where a view would animate it. Half-way from {30, 40} to {50, 60} is
    // {40, 50}.
    chart.setProgress(0.5);
    QCOMPARE(chart.shownFirst(), (QList<double>{40, 50}));
    QVERIFY(chart.firstLine() != atStart);
    chart.setData({.first = {0, 0}});  // again, half-way through
    // The new move starts from the values on screen, not from the old target {50, 60} or the old
    // start, so the line does not jump.
    QCOMPARE(chart.shownFirst(), (QList<double>{40, 50}));
    chart.setProgress(1);
    QCOMPARE(chart.shownFirst(), (QList<double>{0, 0}));
    // The path must be rebuilt at the end of the move, not just the values.
    QCOMPARE(chart.firstLine(), charts::linePath({0, 0}, chart.plot()));
    // The view gone in the middle of a move: the chart stands at its values.
    chart.setData({.first = {5, 5}});
    // Without a view nothing advances the progress any more, so the move has to be finished here;
    // otherwise the chart would stay at its starting values.
    chart.setAnimates(false);
    QCOMPARE(chart.shownFirst(), (QList<double>{5, 5}));
  }

  void ringSlices() {
    const QPointF c(120, 120);
    // Three accounts online, two banned: the first slice starts at the top and covers 60 %.
    const QList<charts::RingSlice> two = charts::ringSlices({3, 2}, c);
    QCOMPARE(two.size(), 2);
    QCOMPARE(two.at(0).startDegrees, -90.0);
    // 3 of 5 is 360 × 0.6 = 216°. Starting from −90°, the next slice begins at 126°.
    QCOMPARE(two.at(0).sweepDegrees, 216.0);
    QCOMPARE(two.at(1).startDegrees, 126.0);
    // In an SVG arc the flags after the rotation are large-arc and sweep. 216° is over half a
    // circle and needs the large arc; the other slice, with 144°, must not set it.
    QVERIFY(two.at(0).path.contains(QStringLiteral(" 0 1 1 ")));  // the large arc out
    QVERIFY(two.at(1).path.contains(QStringLiteral(" 0 0 1 ")));
    // The label of the first slice: half-way (18°) at the ring's middle radius (87).
    QCOMPARE(qRound(two.at(0).label.x() * 100), qRound((120 + 87 * std::cos(qDegreesToRadians(18.0))) * 100));
    // A single value is a full ring with its hole.
    const QList<charts::RingSlice> one = charts::ringSlices({2}, c);
    // An SVG arc that ends where it starts draws nothing, so a full ring cannot be one 360° arc.
    // The two M commands are the outer circle and the hole.
    QCOMPARE(one.first().sweepDegrees, 360.0);
    QCOMPARE(one.first().path.count(QLatin1Char('M')), 2);
    // A total of zero gives no slices, so no share is ever divided by it.
    QVERIFY(charts::ringSlices({0, 0}, c).isEmpty());
  }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below for
// the signals and slots to be built.
QTEST_MAIN(TestStatisticsRules)
#include "tst_statistics_rules.moc"
