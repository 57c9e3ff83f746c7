// The overview's rules as tables: status tests, focus filters, the summary and its queue,
// regions, the connection and badge presentations, layout breakpoints and the initial.
#include <QTest>

#include "core/utils/text_initial.h"
#include "features/dashboard/dashboard_rules.h"
#include "features/statistics/statistics_rules.h"

namespace rules = dashboard_rules;
using rules::AttentionType;
using rules::FocusFilter;

// Both enums serve as column types in the data tables below, and QTest stores and fetches table
// cells by their meta type.
Q_DECLARE_METATYPE(FocusFilter)
Q_DECLARE_METATYPE(ConnectionState)

namespace {

// The tests fill this positionally, as in make({"x", status, dangerous, unread, notices}), so the
// field order is part of those calls: a new field belongs at the end. The defaults describe an
// account with nothing waiting, so that a test states only what differs.
struct A {
  QString id;
  QString status = QStringLiteral("on");
  bool dangerous = false;
  qint64 unread = 0;
  qint64 notices = 0;
  QString area;
  QString proxy = QStringLiteral("disabled");
  bool fingerprint = false;
  bool cloudFingerprint = false;
  bool ai = false;
};

// The id doubles as the username. Account fields not set here keep Account's own defaults.
Account make(const A &a) {
  Account r;
  r.id = a.id;
  r.username = a.id;
  r.status = a.status;
  r.isDangerous = a.dangerous;
  r.unreadCount = a.unread;
  r.notificationCount = a.notices;
  r.areaName = a.area;
  r.proxyMode = a.proxy;
  r.hasFingerprint = a.fingerprint;
  r.hasCloudFingerprint = a.cloudFingerprint;
  r.isAiAutoReply = a.ai;
  return r;
}

QStringList ids(const QList<Account> &list) {
  QStringList out;
  for (const Account &a : list) out << a.id;
  return out;
}

// Writes each queue entry as id:type:workload in queue order, so one string comparison covers
// order, type and workload together. The type is printed as its enum number: Risk is 0, Expired 1
// and Unread 2, and renumbering AttentionType would break the expected strings.
QString queueText(const rules::OverviewSummary &s) {
  QStringList parts;
  for (const rules::AccountAttention &e : s.attention)
    parts << QStringLiteral("%1:%2:%3").arg(e.account.id).arg(int(e.type)).arg(e.workload);
  return parts.join(QLatin1Char(' '));
}

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row, so
// the two must be renamed together. A failed QCOMPARE, QVERIFY or QTEST returns from the slot,
// which is why size checks stand before reads of a first entry.
class TestDashboardRules : public QObject {
  Q_OBJECT

 private slots:
  // Statuses are trimmed and lower-cased before every test.
  void statusTests_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("dangerous");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<bool>("risk");
    QTest::addColumn<bool>("needsRisk");
    QTest::newRow("on") << "on" << false << true << false << false << false;
    QTest::newRow(" Active ") << " Active " << false << true << false << false << false;
    QTest::newRow("LIMITED") << "LIMITED" << false << true << false << false << false;
    QTest::newRow("off") << "off" << false << false << false << false << false;
    // A word the rules do not know is neither online, expired nor risk. It raises no attention by
    // itself.
    QTest::newRow("unknown word") << "sleeping" << false << false << false << false << false;
    QTest::newRow("empty") << "" << false << false << false << false << false;
    QTest::newRow("expired") << "expired" << false << false << true << false << true;
    // Arrears counts as expired, not as risk marked, yet it still needs risk attention. That last
    // test is therefore wider than the risk mark.
    QTest::newRow("ARREARS ") << "ARREARS " << false << false << true << false << true;
    QTest::newRow("ban") << "ban" << false << false << false << true << true;
    QTest::newRow("Banned") << "Banned" << false << false << false << true << true;
    // The dangerous flag does not take the online status away: the tests overlap, and one account
    // can pass several.
    QTest::newRow("online and dangerous") << "on" << true << true << false << true << true;
  }
  void statusTests() {
    QFETCH(QString, status);
    QFETCH(bool, dangerous);
    const Account a = make({QStringLiteral("1"), status, dangerous});
    // QTEST compares with the current row's cell of the given column, so the expected values need
    // no QFETCH.
    QTEST(rules::isOnlineStatus(a), "online");
    QTEST(rules::isExpiredLike(a), "expired");
    QTEST(rules::isRiskMarked(a), "risk");
    QTEST(rules::needsRiskAttention(a), "needsRisk");
  }

  // The overview's online differs from the statistics screen's, which takes "on" as written.
  void onlineRuleDiffersFromStatistics_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("overview");
    QTest::addColumn<bool>("statistics");
    QTest::newRow("on") << "on" << true << true;
    QTest::newRow("active") << "active" << true << false;
    QTest::newRow("LIMITED") << "LIMITED" << true << false;
    // Padding alone is enough to part the two rules: the overview trims " on " to "on", the
    // statistics filter does not.
    QTest::newRow(" on ") << " on " << true << false;
  }
  void onlineRuleDiffersFromStatistics() {
    QFETCH(QString, status);
    const Account a = make({QStringLiteral("1"), status});
    QTEST(rules::isOnlineStatus(a), "overview");
    QTEST(statistics_rules::keeps(statistics_rules::FocusFilter::Online, a), "statistics");
  }

  // The kept ids are compared as an ordered list, so a filter must preserve the order of the
  // accounts as well as choose the right ones.
  void focusFilters_data() {
    QTest::addColumn<FocusFilter>("focus");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("all") << FocusFilter::All << QStringList{"on", "notice", "arrears", "ban", "off", "dangerous"};
    // A notification alone is pending work; arrears and ban need risk attention.
    QTest::newRow("pending") << FocusFilter::Pending << QStringList{"notice", "arrears", "ban", "dangerous"};
    QTest::newRow("online") << FocusFilter::Online << QStringList{"on", "notice", "dangerous"};
    // Arrears is kept although isRiskMarked is false for it, because this focus goes by the wider
    // needsRiskAttention.
    QTest::newRow("risk") << FocusFilter::Risk << QStringList{"arrears", "ban", "dangerous"};
  }
  void focusFilters() {
    QFETCH(FocusFilter, focus);
    // Each id names the one trait its account stands for. "notice" has 0 unread and 1
    // notification, so Pending keeps it only if notifications count as work. "off" has no trait
    // that a narrower focus looks for and appears under All alone.
    const QList<Account> accounts{make({QStringLiteral("on")}),
                                  make({QStringLiteral("notice"), QStringLiteral("Active"), false, 0, 1}),
                                  make({QStringLiteral("arrears"), QStringLiteral("arrears")}),
                                  make({QStringLiteral("ban"), QStringLiteral("ban")}),
                                  make({QStringLiteral("off"), QStringLiteral("off")}),
                                  make({QStringLiteral("dangerous"), QStringLiteral("on"), true})};
    QTEST(ids(rules::applyFocusFilter(accounts, focus)), "kept");
  }

  void emptyListGivesZeros() {
    const rules::OverviewSummary s = rules::OverviewSummary::fromAccounts({});
    QCOMPARE(s.totalAccounts, 0);
    // One sum is enough for four counters as long as none is negative.
    QCOMPARE(s.onlineAccounts + s.offlineAccounts + s.expiredAccounts + s.riskAccounts, 0);
    QCOMPARE(s.pendingWorkload, 0);
    QVERIFY(s.attention.isEmpty());
    QVERIFY(s.topRegions.isEmpty());
    QCOMPARE(s.regionTotal, 0);
  }

  // Each account's counters and its queue entry.
  void accountCountsAndQueueEntry_data() {
    // The counts column holds four numbers in the order online, offline, expired, risk. They are
    // not shares of a total: an account can be in two of them.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("dangerous");
    QTest::addColumn<int>("unread");
    QTest::addColumn<int>("notices");
    QTest::addColumn<QString>("counts");  // online offline expired risk
    QTest::addColumn<QString>("queue");   // type:workload or empty
    // Counted as online and as risk at once. It is queued with a workload of 0, since the flag
    // alone earns a place.
    QTest::newRow("online dangerous") << "on" << true << 0 << 0 << "1 0 0 1" << "0:0";
    // A banned account is not counted as offline, so the offline figure is not simply the total
    // less the online ones.
    QTest::newRow("ban, not dangerous") << "ban" << false << 0 << 0 << "0 0 0 1" << "0:0";
    // Expired and dangerous: counted in both, queued once, as risk.
    QTest::newRow("expired dangerous") << "expired" << true << 2 << 0 << "0 0 1 1" << "0:2";
    QTest::newRow("arrears, nothing unread") << "arrears" << false << 0 << 0 << "0 0 1 0" << "1:0";
    // Workload is unread plus notifications, here 3 + 2 = 5.
    QTest::newRow("online 3+2") << "on" << false << 3 << 2 << "1 0 0 0" << "2:5";
    QTest::newRow("online idle") << "on" << false << 0 << 0 << "1 0 0 0" << "";
    // Being offline does not keep waiting messages out of the queue.
    QTest::newRow("off with unread") << "off" << false << 4 << 0 << "0 1 0 0" << "2:4";
  }
  void accountCountsAndQueueEntry() {
    QFETCH(QString, status);
    QFETCH(bool, dangerous);
    QFETCH(int, unread);
    QFETCH(int, notices);
    const rules::OverviewSummary s =
        rules::OverviewSummary::fromAccounts({make({QStringLiteral("x"), status, dangerous, unread, notices})});
    QTEST(QStringLiteral("%1 %2 %3 %4")
              .arg(s.onlineAccounts)
              .arg(s.offlineAccounts)
              .arg(s.expiredAccounts)
              .arg(s.riskAccounts),
          "counts");
    QString queue;
    // With nothing queued the string stays null, which compares equal to the table's empty string.
    if (!s.attention.isEmpty()) queue = QStringLiteral("%1:%2").arg(int(s.attention.first().type)).arg(s.attention.first().workload);
    QTEST(queue, "queue");
    // Only the first entry was read above, so this makes sure that an account matching several
    // types is not queued twice.
    QVERIFY(s.attention.size() <= 1);
    // The pending figure takes in the work of every type of account, not just of those queued as
    // unread: the expired dangerous row adds its 2.
    QCOMPARE(s.pendingWorkload, qint64(unread + notices));
  }

  // Risk first, then expired, then unread; within a type the larger workload first; equal
  // entries keep the list's order.
  void queueOrder() {
    // The list is deliberately out of queue order. r7 is online but flagged, so it joins the risk
    // group and leads r1 by 7 to 1. u9 (9 + 0) and u9b (5 + 4) tie at 9 and keep their list order.
    // "idle" has no work and no risk, so it is left out.
    const QList<Account> accounts{make({QStringLiteral("r1"), QStringLiteral("ban"), false, 1}),
                                  make({QStringLiteral("u9"), QStringLiteral("on"), false, 9}),
                                  make({QStringLiteral("e4"), QStringLiteral("expired"), false, 4}),
                                  make({QStringLiteral("r7"), QStringLiteral("on"), true, 7}),
                                  make({QStringLiteral("u9b"), QStringLiteral("off"), false, 5, 4}),
                                  make({QStringLiteral("idle"), QStringLiteral("on")})};
    const rules::OverviewSummary s = rules::OverviewSummary::fromAccounts(accounts);
    QCOMPARE(queueText(s), QStringLiteral("r7:0:7 r1:0:1 e4:1:4 u9:2:9 u9b:2:9"));
  }

  // A summary that keeps only the queue's first entries has every figure and count of the
  // whole one, and its entries are the whole queue's first ones (ties of type and workload
  // across the limit included).
  void limitedQueueAgreesWithTheWholeOne_data() {
    QTest::addColumn<QList<Account>>("accounts");
    QTest::addColumn<int>("limit");
    // Eight of the nine are queued, "idle" being the exception: r5, r0, e2, e0, u3, u3b, u3c, u1.
    // A limit of 5 ends right after u3 and cuts through the three entries of workload 3, where an
    // unstable partial sort would show. " SG " and "SG" must also count as one region.
    const QList<Account> mixed{make({QStringLiteral("u3"), QStringLiteral("on"), false, 3, 0, QStringLiteral("SG")}),
                               make({QStringLiteral("e2"), QStringLiteral("expired"), false, 2}),
                               make({QStringLiteral("r0"), QStringLiteral("ban"), false, 0, 0, QStringLiteral(" SG ")}),
                               make({QStringLiteral("idle"), QStringLiteral("off"), false, 0, 0, QStringLiteral("MY")}),
                               make({QStringLiteral("u3b"), QStringLiteral("off"), false, 1, 2}),
                               make({QStringLiteral("r5"), QStringLiteral("on"), true, 5}),
                               make({QStringLiteral("u3c"), QStringLiteral("LIMITED"), false, 0, 3}),
                               make({QStringLiteral("e0"), QStringLiteral(" Arrears")}),
                               make({QStringLiteral("u1"), QStringLiteral("on"), false, 1})};
    QList<Account> many;
    // Small moduli make ties plentiful. The flagged accounts of highest workload are a11, a143 and
    // a275 with 5, followed by a55, a110, a187 and a242 with 4, so a limit of 5 must stop after
    // a110, inside a tie. Each of the six regions gets 50 accounts, so the four listed are settled
    // by first appearance alone.
    for (int i = 0; i < 300; ++i)
      many << make({QStringLiteral("a%1").arg(i), i % 7 == 0 ? QStringLiteral("expired") : QStringLiteral("on"),
                    i % 11 == 0, i % 4, i % 3, QStringLiteral("R%1").arg(i % 6)});
    QTest::newRow("empty, limit 5") << QList<Account>{} << 5;
    // With no entries kept, the counts and figures must still be complete.
    QTest::newRow("mixed, limit 0") << mixed << 0;
    QTest::newRow("mixed, limit 1") << mixed << 1;
    QTest::newRow("mixed, limit 5: three unread of workload 3 across it") << mixed << 5;
    QTest::newRow("mixed, limit at the queue's length") << mixed << 8;
    QTest::newRow("mixed, limit beyond the queue") << mixed << 50;
    QTest::newRow("300 accounts, limit 5") << many << 5;
    QTest::newRow("300 accounts, limit 120") << many << 120;
  }
  void limitedQueueAgreesWithTheWholeOne() {
    QFETCH(QList<Account>, accounts);
    QFETCH(int, limit);
    const rules::OverviewSummary whole = rules::OverviewSummary::fromAccounts(accounts);
    const rules::OverviewSummary limited = rules::OverviewSummary::fromAccounts(accounts, limit);
    // Ties the counter to the real length of an uncut queue first, so that it can serve as the
    // reference for the limited one.
    QCOMPARE(whole.queuedAccounts, int(whole.attention.size()));
    QCOMPARE(limited.queuedAccounts, whole.queuedAccounts);
    // The template argument is spelled out because limit is an int and size() a qsizetype, from
    // which std::min could not deduce one type.
    QCOMPARE(limited.attention.size(), std::min<qsizetype>(limit, whole.attention.size()));
    // An otherwise empty summary that carries the slice, so that queueText can be used on both
    // sides.
    rules::OverviewSummary firstOfWhole;
    firstOfWhole.attention = whole.attention.mid(0, limit);
    QCOMPARE(queueText(limited), queueText(firstOfWhole));
    // queueText covers only id, type and workload. This compares the whole account in each entry,
    // to show that the limited path attaches the right record. The index fits both lists, since
    // the sizes were checked above.
    for (qsizetype i = 0; i < limited.attention.size(); ++i)
      QVERIFY(limited.attention.at(i).account.sameContent(whole.attention.at(i).account));
    // Gathers the counters as qint64 so that they compare as one list. queuedAccounts is left out
    // because it was compared above.
    const auto figures = [](const rules::OverviewSummary &s) {
      return QList<qint64>{s.totalAccounts,   s.onlineAccounts,    s.pendingWorkload, s.offlineAccounts,
                           s.expiredAccounts, s.riskAccounts,      s.regionTotal,     s.fingerprintReady,
                           s.proxyConfigured, s.aiAutoReplyEnabled};
    };
    QCOMPARE(figures(limited), figures(whole));
    QCOMPARE(limited.topRegions, whole.topRegions);
  }

  // Records read from the backend carry their status word; the summary and the focus filters
  // read it instead of the text, and must come out as they do from the texts.
  void recordsAsReadAgreeWithTheirStatusTexts() {
    // Twelve spellings used in rotation, so the 60 rows below hold each one five times. They mix
    // case, padding, words the rules do not know and a blank.
    const QStringList statuses{QStringLiteral("on"),      QStringLiteral(" ON "),   QStringLiteral("Active"),
                               QStringLiteral("limited"), QStringLiteral("off"),    QStringLiteral("EXPIRED"),
                               QStringLiteral("arrears"), QStringLiteral("Ban"),    QStringLiteral("banned "),
                               QStringLiteral("online"),  QStringLiteral("在线"),   QStringLiteral("   ")};
    QList<Account> read;
    for (int i = 0; i < 60; ++i) {
      json::object row;
      row["id"] = QString::number(i).toStdString();
      row["status"] = statuses.at(i % statuses.size()).toStdString();
      // Since 12 is a multiple of 3, the "on" and "limited" rows are not logged in at any turn.
      // The online count expected below includes them, so it must not depend on this field.
      row["isLoggedIn"] = i % 3 != 0;
      // True for rows 0, 13, 26, 39 and 52, which fall on five different statuses, four of them
      // online ones. The flag is thus tried together with statuses that are counted elsewhere.
      row["isDangerous"] = i % 13 == 0;
      row["unread_count"] = i % 4;
      row["areaName"] = QStringLiteral("R%1").arg(i % 5).toStdString();
      read << Account::fromJson(row);
    }
    // A copy of the same records, told from the originals only by the status word cleared in the
    // loop. Iterating by non-const reference detaches the list, so the originals keep theirs.
    QList<Account> texts = read;
    for (Account &a : texts) {
      // Each record must really have arrived with a word, even for an unknown or blank status.
      // Otherwise the comparison would set the text path against itself.
      QVERIFY(a.readStatusWord != Account::StatusWord::Unread);
      a.readStatusWord = Account::StatusWord::Unread;
    }
    const auto figures = [](const rules::OverviewSummary &s) {
      return QList<qint64>{s.totalAccounts,   s.onlineAccounts, s.pendingWorkload, s.offlineAccounts,
                           s.expiredAccounts, s.riskAccounts,   s.regionTotal,     s.queuedAccounts};
    };
    const rules::OverviewSummary fromWords = rules::OverviewSummary::fromAccounts(read);
    const rules::OverviewSummary fromTexts = rules::OverviewSummary::fromAccounts(texts);
    QCOMPARE(figures(fromWords), figures(fromTexts));
    QCOMPARE(queueText(fromWords), queueText(fromTexts));
    // Each status counted somewhere: on, active, limited online; expired-like; banned.
    QCOMPARE(fromWords.onlineAccounts, 20);
    // "EXPIRED" and "arrears", five rows each.
    QCOMPARE(fromWords.expiredAccounts, 10);
    // Casting the index requires the FocusFilter values to run from 0 to kFocusCount - 1 without
    // gaps.
    for (int focus = 0; focus < rules::kFocusCount; ++focus)
      QCOMPARE(ids(rules::applyFocusFilter(read, rules::FocusFilter(focus))),
               ids(rules::applyFocusFilter(texts, rules::FocusFilter(focus))));
    // Compared per record, because equal totals could hide two differences that cancel out.
    for (int i = 0; i < read.size(); ++i) QCOMPARE(read.at(i).isNormalOnline(), texts.at(i).isNormalOnline());
  }

  void readinessCounts() {
    // Fingerprints: a has its own and b a cloud one, and either is enough, which gives 2. Proxies:
    // "Disabled" and a blank mode count as none whatever their case or padding, while "session"
    // and " GLOBAL " count, which gives 2 again. Only c has the automatic reply.
    const QList<Account> accounts{
        make({QStringLiteral("a"), QStringLiteral("on"), false, 0, 0, {}, QStringLiteral("Disabled"), true}),
        make({QStringLiteral("b"), QStringLiteral("on"), false, 0, 0, {}, QStringLiteral("   "), false, true}),
        make({QStringLiteral("c"), QStringLiteral("on"), false, 0, 0, {}, QStringLiteral("session"), false, false, true}),
        make({QStringLiteral("d"), QStringLiteral("on"), false, 0, 0, {}, QStringLiteral(" GLOBAL ")})};
    const rules::OverviewSummary s = rules::OverviewSummary::fromAccounts(accounts);
    QCOMPARE(s.fingerprintReady, 2);
    QCOMPARE(s.proxyConfigured, 2);
    QCOMPARE(s.aiAutoReplyEnabled, 1);
  }

  // Trimmed names, case-sensitive; the four largest; ties in order of first appearance;
  // regionTotal counts every region, not only the four listed.
  void regions() {
    QList<Account> accounts;
    // Appends n accounts of one area and takes the list's current size as the id, so ids stay
    // unique across calls.
    auto add = [&](const QString &area, int n) {
      for (int i = 0; i < n; ++i) accounts.append(make({QString::number(accounts.size()), QStringLiteral("on"), false, 0, 0, area}));
    };
    add(QStringLiteral("华东"), 2);
    add(QStringLiteral("华东 "), 1);  // the same region
    add(QStringLiteral("US"), 2);
    add(QStringLiteral("us"), 1);      // another region
    add(QStringLiteral("   "), 3);     // blank: not counted
    add(QString(), 1);
    add(QStringLiteral("UK"), 2);
    add(QStringLiteral("JP"), 2);
    const rules::OverviewSummary s = rules::OverviewSummary::fromAccounts(accounts);
    // The list order is part of the expectation. "us" came before UK and JP but has a single
    // account, so size puts it fifth and off the list.
    QList<QPair<QString, int>> expected{{QStringLiteral("华东"), 3}, {QStringLiteral("US"), 2}, {QStringLiteral("UK"), 2},
                                        {QStringLiteral("JP"), 2}};
    QCOMPARE(s.topRegions, expected);
    // 3 + 2 + 1 + 2 + 2 = 10: "us" is included though it is not listed, and the four accounts with
    // a blank or null area are not.
    QCOMPARE(s.regionTotal, 10);
  }

  void connectionPresentation_data() {
    // Tone and icon travel as int, so their enums need no meta type declaration.
    QTest::addColumn<ConnectionState>("state");
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::newRow("connected") << ConnectionState::connected << int(rules::ConnectionTone::Healthy)
                               << int(rules::ConnectionIcon::CloudDone) << "实时服务已连接" << "新会话与账号状态会实时同步。";
    QTest::newRow("connecting") << ConnectionState::connecting << int(rules::ConnectionTone::Progress)
                                << int(rules::ConnectionIcon::Sync) << "正在恢复连接" << "连接恢复后将自动继续接收实时更新。";
    // Shares its whole presentation with connecting: the user is not told a first attempt from a
    // later one.
    QTest::newRow("reconnecting") << ConnectionState::reconnecting << int(rules::ConnectionTone::Progress)
                                  << int(rules::ConnectionIcon::Sync) << "正在恢复连接" << "连接恢复后将自动继续接收实时更新。";
    QTest::newRow("error") << ConnectionState::error << int(rules::ConnectionTone::Error)
                           << int(rules::ConnectionIcon::CloudOff) << "实时服务需要关注" << "部分实时更新可能延迟，请检查连接状态。";
    QTest::newRow("disconnected") << ConnectionState::disconnected << int(rules::ConnectionTone::Neutral)
                                  << int(rules::ConnectionIcon::CloudQueue) << "实时服务等待连接" << "服务可用后工作台会自动建立连接。";
  }
  void connectionPresentation() {
    QFETCH(ConnectionState, state);
    const rules::ConnectionPresentation p = rules::ConnectionPresentation::fromState(state);
    QTEST(int(p.tone), "tone");
    QTEST(int(p.icon), "icon");
    // This compares the source text itself; no translation is applied.
    QTEST(QString::fromUtf8(p.title), "title");
    QTEST(QString::fromUtf8(p.description), "description");
  }

  void attentionPresentation_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("foreground");
    QTest::addColumn<QString>("background");
    QTest::newRow("risk") << int(AttentionType::Risk) << "风险" << "账号安全或可用状态需要人工确认" << "onErrorContainer" << "errorContainer";
    QTest::newRow("expired") << int(AttentionType::Expired) << "已到期" << "续费或登录上下文需要处理" << "onTertiaryContainer" << "tertiaryContainer";
    // The placeholder %n is still raw at this level. The count is put in when the row is shown.
    QTest::newRow("unread") << int(AttentionType::Unread) << "未读" << "%n 条未读待处理" << "onPrimaryContainer" << "primaryContainer";
  }
  // fromType knows only the type, so a risk entry gets the general label here. The choice between
  // two risk labels needs the account and is tested through of() below.
  void attentionPresentation() {
    QFETCH(int, type);
    const rules::AttentionPresentation p = rules::AttentionPresentation::fromType(AttentionType(type));
    QTEST(QString::fromUtf8(p.label), "label");
    QTEST(QString::fromUtf8(p.detail), "detail");
    QTEST(p.foregroundRole, "foreground");
    QTEST(p.backgroundRole, "background");
  }

  // A risk row says "风险" for an account flagged dangerous and "封禁" for one that is only
  // banned (the statistics' high-risk figure counts the flag alone).
  void aBannedRowSaysBanned_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("dangerous");
    QTest::addColumn<QString>("label");
    QTest::newRow("flagged") << "on" << true << "风险";
    // The flag takes precedence over the ban when both apply.
    QTest::newRow("flagged and banned") << "ban" << true << "风险";
    QTest::newRow("banned") << "ban" << false << "封禁";
    QTest::newRow("banned, other spelling") << "banned" << false << "封禁";
  }
  void aBannedRowSaysBanned() {
    QFETCH(QString, status);
    QFETCH(bool, dangerous);
    // A limit of -1 keeps the whole queue.
    const rules::OverviewSummary summary = rules::OverviewSummary::fromAccounts({make({QStringLiteral("1"), status, dangerous})}, -1);
    QCOMPARE(summary.attention.size(), 1);
    // Banned accounts are still of type Risk. Just the label differs, so their place in the queue
    // does not change.
    QCOMPARE(summary.attention.first().type, AttentionType::Risk);
    QTEST(QString::fromUtf8(rules::AttentionPresentation::of(summary.attention.first()).label), "label");
  }

  // The avatar initial is a whole grapheme: emoji sequences, flags and combining marks stay
  // in one piece.
  void initialIsWholeGrapheme_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("initial");
    QTest::newRow("letter") << "alice" << false << "a";
    QTest::newRow("letter upper") << "alice" << true << "A";
    // Nothing is left after trimming, so the placeholder is returned, as for an empty name.
    QTest::newRow("blank") << "   " << false << "?";
    QTest::newRow("empty") << "" << true << "?";
    QTest::newRow("trimmed") << "  张三" << false << "张";
    // This emoji takes two UTF-16 units, so taking the first QChar would yield half a character.
    QTest::newRow("surrogate pair") << QString::fromUtf8("😀 shop") << false << QString::fromUtf8("😀");
    QTest::newRow("skin tone") << QString::fromUtf8("👍🏽ok") << false << QString::fromUtf8("👍🏽");
    // Three emoji held together by two zero-width joiners, eight UTF-16 units in all, that must
    // come back as one initial.
    QTest::newRow("zwj family") << QString::fromUtf8("👨‍👩‍👧x") << false << QString::fromUtf8("👨‍👩‍👧");
    // A flag is a pair of regional indicator characters, and either one alone would not draw it.
    QTest::newRow("flag") << QString::fromUtf8("🇨🇳 store") << false << QString::fromUtf8("🇨🇳");
    // Upper-casing applies to the base letter and keeps the accent as a separate combining mark;
    // the result is not composed into one character.
    QTest::newRow("combining") << QString::fromUtf8("e\u0301cole") << true << QString::fromUtf8("E\u0301");
  }
  void initialIsWholeGrapheme() {
    QFETCH(QString, name);
    QFETCH(bool, upper);
    QTEST(text_initial::firstGrapheme(name, upper), "initial");
  }

  // Each breakpoint on the width its part is given.
  void breakpoints() {
    // Each limit is tried on both sides. The lower bound belongs to the wider layout: 619 still
    // gives two columns, 620 gives three.
    QCOMPARE(rules::metricColumns(619), 2);
    QCOMPARE(rules::metricColumns(620), 3);
    QCOMPARE(rules::metricColumns(899), 3);
    QCOMPARE(rules::metricColumns(900), 4);
    QVERIFY(rules::isCompactPage(619));
    QVERIFY(!rules::isCompactPage(620));
    QVERIFY(!rules::isSideBySide(919));
    QVERIFY(rules::isSideBySide(920));
    QVERIFY(rules::isNarrowToolbar(699));
    QVERIFY(!rules::isNarrowToolbar(700));
    // A true first argument stacks the header at any width, even 2000. The 880 limit matters only
    // when it is false.
    QVERIFY(rules::isStackedHeader(true, 2000));
    QVERIFY(rules::isStackedHeader(false, 879));
    QVERIFY(!rules::isStackedHeader(false, 880));
    // A total of zero gives an empty bar instead of a division by zero.
    QCOMPARE(rules::barFraction(3, 0), 0.0);
    // 12 of 8 would be 1.5; the fraction is capped so that a bar cannot outgrow its track.
    QCOMPARE(rules::barFraction(12, 8), 1.0);
    QCOMPARE(rules::barFraction(2, 8), 0.25);
  }
};

// Runs on a QCoreApplication, so these tests need no display. The rules under test must therefore
// work without a GUI application.
QTEST_GUILESS_MAIN(TestDashboardRules)
#include "tst_dashboard_rules.moc"
