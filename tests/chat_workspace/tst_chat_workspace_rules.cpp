// The chat workspace's pure rules: short counts, activity times and day labels, the
// header subtitle and menu, counting new incoming messages, where the unread divider sits,
// and the texts of the empty states and the history row.
#include <QDateTime>
#include <algorithm>
#include <QScopeGuard>
#include <QHash>
#include <QTest>

#include "features/chat/workspace/chat_workspace_rules.h"
#include "test_language.h"

namespace {

// QDateTime built without a zone means local time, so every instant made here follows the time
// zone of the process. The expected texts in the tables are local wall-clock times too, which is
// why they hold on a machine in any zone.
qint64 at(int y, int mo, int d, int h = 12, int mi = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
}
// The "now" handed to the rules instead of the real clock: Tuesday 15 December 2026, 10:30 local
// time. It is computed before main, in the zone the process started with, so a test that changes
// TZ must not mix it with instants made afterwards.
const qint64 kNow = at(2026, 12, 15, 10, 30);

// Unless a test says otherwise, messages share one timestamp, are read and come from "peer". Two
// incoming ones with the same content therefore differ in their id alone, which the look-alike
// cases below depend on. For an own message the sender argument is ignored and "me" is used.
Message msg(const QString &id, bool isMe, const QString &content, qint64 t = kNow, bool isRead = true,
            const QString &sender = QStringLiteral("peer")) {
  MessageFields f;
  f.id = id;
  f.isMe = isMe;
  f.content = content;
  f.timestampMs = t;
  f.isRead = isRead;
  f.senderId = isMe ? QStringLiteral("me") : sender;
  return Message(f);
}

// Only the last activity varies, because the subtitle tests need nothing else from the
// conversation itself; the handle and the followers come from a separate profile.
Conversation conversation(qint64 lastActive) {
  ConversationFields f;
  f.id = QStringLiteral("c1");
  f.accountId = QStringLiteral("a1");
  f.userName = QStringLiteral("Peer");
  f.lastActiveTimeMs = lastActive;
  return Conversation(f);
}

}  // namespace

class ChatWorkspaceRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // Chinese counts in 万 (10,000) and 亿 (100,000,000), English in K, M and B, so one number can
  // change unit at different places: 12000 is 1.2万 but 12K. The unit is picked before rounding:
  // 999999 is 99.9999万 and becomes 100.0万, and in English it stays 1000.0K instead of moving to M.
  // Exact multiples carry no decimal, as 10000 shows. Zero and negative counts give an empty text.
  void compactCounts_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("zero") << qint64(0) << "" << "";
    QTest::newRow("negative") << qint64(-3) << "" << "";
    QTest::newRow("one") << qint64(1) << "1" << "1";
    QTest::newRow("9999 ungrouped") << qint64(9999) << "9999" << "9999";
    QTest::newRow("10000 exact") << qint64(10000) << "1万" << "10K";
    QTest::newRow("12000") << qint64(12000) << "1.2万" << "12K";
    QTest::newRow("999999 rounds up") << qint64(999999) << "100.0万" << "1000.0K";
    QTest::newRow("1.5 million") << qint64(1500000) << "150万" << "1.5M";
    QTest::newRow("200 million") << qint64(200000000) << "2亿" << "0.2B";
    QTest::newRow("3 billion") << qint64(3000000000) << "30亿" << "3B";
  }
  void compactCounts() {
    QFETCH(qint64, count);
    // The plain call expects Chinese and the wrapped one English. Rows run one after another, so
    // the language set by inUiLanguage must not outlast its call, or the next row's first
    // comparison would fail.
    QTEST(chat_ws::formatCompactCount(count), "zh");
    QTEST(inUiLanguage(true, [&] { return chat_ws::formatCompactCount(count); }), "en");
  }
  // An unknown count is a different input from zero but has the same result. QCOMPARE treats a
  // null and an empty QString as equal, so either satisfies this.
  void absentCountIsNothing() {
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::formatCompactCount(std::nullopt); }), QString());
  }

  // The form depends on calendar days, not on elapsed hours: yesterday 23:59 lies less than eleven
  // hours before kNow and is still "yesterday". Within the current year the date keeps its time
  // and drops the year; in another year it is the other way round.
  void activityTimes_data() {
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("today") << at(2026, 12, 15, 8, 5) << "08:05" << "08:05";
    QTest::newRow("yesterday 23:59") << at(2026, 12, 14, 23, 59) << "昨天 23:59" << "Yesterday 23:59";
    QTest::newRow("this year") << at(2026, 3, 5, 9, 7) << "03-05 09:07" << "Mar 05 09:07";
    QTest::newRow("another year") << at(2025, 3, 5, 9, 7) << "2025-03-05" << "2025-03-05";
  }
  void activityTimes() {
    QFETCH(qint64, time);
    QTEST(chat_ws::formatActivityTime(time, kNow), "zh");
    QTEST(inUiLanguage(true, [&] { return chat_ws::formatActivityTime(time, kNow); }), "en");
  }

  // Uses the same day boundaries as the activity times but without a time of day. For another year
  // the two languages differ in form: Chinese spells out year, month and day, while English falls
  // back to digits with hyphens.
  void dayLabels_data() {
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("today") << at(2026, 12, 15, 0, 1) << "今天" << "Today";
    QTest::newRow("yesterday") << at(2026, 12, 14, 0, 1) << "昨天" << "Yesterday";
    QTest::newRow("5 March this year") << at(2026, 3, 5) << "03月05日" << "Mar 05";
    QTest::newRow("5 March last year") << at(2025, 3, 5) << "2025年03月05日" << "2025-03-05";
  }
  void dayLabels() {
    QFETCH(qint64, time);
    QTEST(chat_ws::formatDayLabel(time, kNow), "zh");
    QTEST(inUiLanguage(true, [&] { return chat_ws::formatDayLabel(time, kNow); }), "en");
  }

  void daySeparatorsFallOnNewDays() {
    // The second argument is the instant of the message before. Without one, the message is the
    // first and gets a separator. After that only the local date counts: 23 hours 59 minutes
    // within one day give none, while a single minute across midnight gives one.
    QVERIFY(chat_ws::showDaySeparator(at(2026, 12, 15, 1), std::nullopt));
    QVERIFY(!chat_ws::showDaySeparator(at(2026, 12, 15, 23, 59), at(2026, 12, 15, 0, 0)));
    QVERIFY(chat_ws::showDaySeparator(at(2026, 12, 15, 0, 0), at(2026, 12, 14, 23, 59)));
    QVERIFY(chat_ws::showDaySeparator(at(2026, 12, 15, 10), at(2025, 12, 15, 10)));  // same day, other year
  }

  // Day separators agree with the local date of every instant, walked forwards and back
  // across the days around clock changes (Berlin: 02:00 -> 03:00; São Paulo 2018: midnight
  // itself skipped, so that day begins at 01:00).
  void daySeparatorsFollowTheLocalDate_data() {
    // Each row starts at noon of "from" and covers the following four days. The clock changes of
    // 29 March and 25 October 2026 in Berlin and of 4 November 2018 in São Paulo fall inside that
    // span; UTC and Shanghai are the rows without a change.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("from");
    QTest::newRow("UTC") << QByteArray("UTC") << QDate(2026, 12, 13);
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << QDate(2026, 12, 13);
    QTest::newRow("Berlin, spring") << QByteArray("Europe/Berlin") << QDate(2026, 3, 27);
    QTest::newRow("Berlin, autumn") << QByteArray("Europe/Berlin") << QDate(2026, 10, 23);
    QTest::newRow("São Paulo, midnight skipped") << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 2);
  }
  void daySeparatorsFollowTheLocalDate() {
    QFETCH(QByteArray, zone);
    QFETCH(QDate, from);
    const QByteArray saved = qgetenv("TZ");
    // An unset variable and an empty one both read as an empty array, so whether TZ existed is
    // kept separately. Without it, an unset TZ would come back as an empty one.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // A failing QVERIFY2 returns from the function early. The guard still runs then, so the tests
    // that follow do not inherit this row's zone.
    auto restore = qScopeGuard([&] {
      if (hadZone) qputenv("TZ", saved);
      else qunsetenv("TZ");
    });
    // Computed after TZ is set, so noon, the midnights and the expected dates below all belong to
    // the row's zone.
    const qint64 start = QDateTime(from, QTime(12, 0)).toMSecsSinceEpoch();
    QList<qint64> instants;
    // Steps of 7 minutes over 4 times 1440 minutes give 823 instants. As 60 is not a multiple of
    // 7, they fall on different minutes from one hour to the next.
    for (qint64 t = start; t < start + 4 * 86'400'000LL; t += 7 * 60'000) instants << t;
    for (int day = 1; day <= 4; ++day) {
      // On the São Paulo day that begins at 01:00 this local time does not exist, and Qt settles
      // on some instant near it. That does no harm, because the expectation further down is taken
      // from the date of each instant and not from this value being a midnight.
      const qint64 midnight = QDateTime(from.addDays(day), QTime(0, 0)).toMSecsSinceEpoch();
      instants << midnight - 1 << midnight << midnight + 1;
    }
    // The midnights were appended after the regular steps, so sorting puts them in their place in
    // time. The list is then followed by its own reverse, 1670 instants in all, so a rule that
    // remembered the day of an earlier call would also have to answer correctly when time runs
    // backwards.
    std::sort(instants.begin(), instants.end());
    QList<qint64> order = instants;
    for (auto it = instants.crbegin(); it != instants.crend(); ++it) order << *it;
    for (qint64 t : std::as_const(order)) {
      // Compares each instant with the millisecond before it, so the expected answer is true just
      // when the instant is the first millisecond of a local day. The two extra offsets test the
      // last millisecond of the minute that starts at t and the first one after it.
      for (qint64 edge : {t, t + 59'999, t + 60'000}) {
        const bool expected =
            QDateTime::fromMSecsSinceEpoch(edge).date() != QDateTime::fromMSecsSinceEpoch(edge - 1).date();
        QVERIFY2(chat_ws::showDaySeparator(edge, edge - 1) == expected,
                 qPrintable(QDateTime::fromMSecsSinceEpoch(edge).toString(Qt::ISODateWithMs)));
      }
    }
  }

  void subtitleParts() {
    // The activity is the same instant as the "yesterday 23:59" row of activityTimes, so the
    // subtitle has to contain that row's text in both languages.
    const Conversation c = conversation(at(2026, 12, 14, 23, 59));
    QCOMPARE(chat_ws::headerSubtitle(c, false, std::nullopt, kNow), QStringLiteral("最近活跃 昨天 23:59"));
    ChatUserProfileSnapshot p;
    // The surrounding blanks are trimmed and "@" is put in front. Parts are joined in a fixed
    // order (handle, followers, activity), and a missing part takes its separator with it.
    p.uniqueId = QStringLiteral(" shop_fan ");
    p.followerCount = 12000;
    QCOMPARE(chat_ws::headerSubtitle(c, false, p, kNow),
             QStringLiteral("@shop_fan  ·  1.2万 粉  ·  最近活跃 昨天 23:59"));
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::headerSubtitle(c, false, p, kNow); }),
             QStringLiteral("@shop_fan  ·  12K followers  ·  Active Yesterday 23:59"));
    // Zero followers remove the whole part, in keeping with formatCompactCount, which gives an
    // empty text for zero; a bare "followers" must not be left behind.
    p.followerCount = 0;
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::headerSubtitle(c, false, p, kNow); }),
             QStringLiteral("@shop_fan  ·  Active Yesterday 23:59"));
    // A deactivated peer keeps the handle and loses followers and activity.
    p.followerCount = 500;
    p.isDeactivated = true;
    QCOMPARE(chat_ws::headerSubtitle(c, true, p, kNow), QStringLiteral("@shop_fan  ·  账号已注销"));
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::headerSubtitle(c, true, p, kNow); }),
             QStringLiteral("@shop_fan  ·  User deactivated"));
  }

  void menuFollowsAccountProfileAndPermission_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<QStringList>("actions");
    // The lists are compared as a whole, so order matters as well. Refreshing and reporting need
    // an account, each copy entry needs its own value, and deleting needs both an account and the
    // permission. A string of blanks counts as missing: the account " " leaves only the two
    // copies, although canDelete is true.
    QTest::newRow("everything") << "a1" << "fan" << "42" << true
                                << QStringList{"refreshProfile", "copyHandle", "copyUid", "reportConversation",
                                               "deleteConversation"};
    QTest::newRow("no delete permission") << "a1" << "" << "42" << false
                                          << QStringList{"refreshProfile", "copyUid", "reportConversation"};
    QTest::newRow("no account: copies only") << " " << "fan" << "42" << true << QStringList{"copyHandle", "copyUid"};
    QTest::newRow("nothing at all") << "" << "" << " " << true << QStringList{};
  }
  void menuFollowsAccountProfileAndPermission() {
    QFETCH(QString, account);
    QFETCH(QString, handle);
    QFETCH(QString, uid);
    QFETCH(bool, canDelete);
    QStringList actions;
    for (const chat_ws::MenuEntry &e : chat_ws::headerMenuEntries(account, handle, uid, canDelete)) actions << e.action;
    QTEST(actions, "actions");
  }

  void newIncomingAreCountedOnce() {
    const QList<Message> before{msg("1", false, "hi"), msg("2", true, "hello")};
    const QStringList keys = chat_ws::countingKeys(before);
    // Two new incoming, one of them twice with identical content and second; one own.
    QList<Message> after = before;
    // Messages 4 and 5 share content, sender and timestamp, so they count as one. With "price?"
    // that makes 2; message 6 is the operator's own and adds nothing.
    after << msg("3", false, "price?") << msg("4", false, "ok") << msg("5", false, "ok") << msg("6", true, "sure");
    QCOMPARE(chat_ws::countNewIncoming(after, keys), 2);
    // A message seen before that moved is not new; own messages never count.
    const QList<Message> reordered{before.at(1), before.at(0), msg("7", true, "again")};
    QCOMPARE(chat_ws::countNewIncoming(reordered, keys), 0);
  }

  // Two lists of one conversation written as letters: a lowercase letter is one message
  // shared by both lists (c and d look the same), "C" another message that looks like c,
  // digits messages that arrive (3 is the operator's own).
  void newIncomingBetweenLists_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("expected");
    QTest::newRow("one at the end") << "abc" << "abc1" << 1;
    QTest::newRow("two at the end") << "abc" << "abc12" << 2;
    QTest::newRow("own at the end") << "abc" << "abc3" << 0;
    QTest::newRow("nothing changed") << "abc" << "abc" << 0;
    // The place of a new message does not matter. One inserted in the middle counts like one at
    // the end, and loading older rows above counts them too: "ce" to "abce" gives 1, for the
    // incoming a, while b is the operator's own.
    QTest::newRow("one in the middle") << "abe" << "ab1e" << 1;
    QTest::newRow("older page above") << "ce" << "abce" << 1;
    QTest::newRow("reordered") << "abce" << "beac" << 0;
    QTest::newRow("removed") << "abce" << "ace" << 0;
    // A look-alike counts when the message it resembles is still there: c stays and d is extra, so
    // 1. If c and d arrive together they are one, and if c disappears while C takes its place
    // nothing is new.
    QTest::newRow("look-alike of a shown one arrives") << "abc" << "abcd" << 1;
    QTest::newRow("two look-alikes count once") << "ab" << "abcd" << 1;
    QTest::newRow("shown one replaced by a look-alike") << "abc" << "abC" << 0;
    QTest::newRow("replaced and one new") << "abc" << "abC1" << 1;
    QTest::newRow("first messages") << "" << "a1" << 2;
  }
  void newIncomingBetweenLists() {
    QFETCH(QString, previous);
    QFETCH(QString, current);
    QFETCH(int, expected);
    // The letter is also the message id. All the entries share one timestamp and all the incoming
    // ones one sender, so c, d and C are equal in everything but id. A letter missing here would
    // silently produce a default-made Message, so a new row may use only letters listed in the
    // pool.
    static const QHash<QChar, Message> pool{
        {u'a', msg("a", false, "hi")},    {u'b', msg("b", true, "hello")},  {u'c', msg("c", false, "ok")},
        {u'd', msg("d", false, "ok")},    {u'e', msg("e", false, "price?")}, {u'C', msg("C", false, "ok")},
        {u'1', msg("1", false, "new one")}, {u'2', msg("2", false, "new two")}, {u'3', msg("3", true, "sure")}};
    auto list = [](const QString &letters) {
      QList<Message> out;
      for (QChar ch : letters) out << pool.value(ch);
      return out;
    };
    const QList<Message> before = list(previous), after = list(current);
    // The previous list can be given as prepared keys or as the messages themselves, and both
    // forms must give the same number.
    QCOMPARE(chat_ws::countNewIncoming(after, chat_ws::countingKeys(before)), expected);
    QCOMPARE(chat_ws::countNewIncoming(after, before), expected);
  }

  void unreadDividerPlacement_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    // rows: 0 peer(read) 1 me 2 peer(unread) 3 peer(unread) 4 me 5 peer(unread)
    QTest::newRow("none") << 0 << -1;
    QTest::newRow("newest incoming") << 1 << 5;
    QTest::newRow("third newest incoming") << 3 << 2;
    QTest::newRow("fourth newest incoming") << 4 << 0;
    QTest::newRow("more than there are: oldest unread") << 9 << 2;
  }
  void unreadDividerPlacement() {
    const QList<Message> rows{msg("0", false, "a", kNow, true), msg("1", true, "b"),
                              msg("2", false, "c", kNow, false), msg("3", false, "d", kNow, false),
                              msg("4", true, "e"), msg("5", false, "f", kNow, false)};
    QFETCH(int, count);
    QTEST(chat_ws::unreadMarkerIndex(rows, count), "index");
  }
  void unreadDividerNowhereWhenAllRead() {
    // The count of 5 exceeds the one incoming row, and the fallback finds no unread row either, so
    // there is no place for a divider.
    const QList<Message> rows{msg("0", false, "a"), msg("1", true, "b")};
    QCOMPARE(chat_ws::unreadMarkerIndex(rows, 5), -1);
    QCOMPARE(chat_ws::unreadDividerText(1), QStringLiteral("以下为首次未读消息"));
    QCOMPARE(chat_ws::unreadDividerText(4), QStringLiteral("4 条未读消息"));
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::unreadDividerText(4); }), QStringLiteral("4 unread messages"));
    // The button names a number when its second argument is true and otherwise offers the plain
    // jump. English has a separate singular for 1.
    QCOMPARE(chat_ws::jumpToLatestText(3, true), QStringLiteral("3 条新消息"));
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::jumpToLatestText(1, true); }), QStringLiteral("1 new message"));
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::jumpToLatestText(3, true); }), QStringLiteral("3 new messages"));
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::jumpToLatestText(0, false); }), QStringLiteral("Jump to latest"));
  }

  void selectConversationLines_data() {
    QTest::addColumn<bool>("hasAccount");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("line");
    // Without an account the status is ignored, even "connected". A direct fallback reads as
    // connected and a queued connection as connecting; a status without a case of its own, such as
    // "need_refresh", gets the general line.
    QTest::newRow("no account") << false << "connected" << "左侧会话列表支持快速切换和未读聚焦。";
    QTest::newRow("commercial") << true << "managed_by_commercial" << "线路1已就绪，可等待新消息。";
    QTest::newRow("line 1 down") << true << "line1_disconnected" << "线路1未连接，请重试连接或刷新线路1授权。";
    QTest::newRow("pending") << true << "pending" << "DM 待初始化，请先刷新私信连接或重试连接。";
    QTest::newRow("queued") << true << "queued_connect" << "DM 正在连接中，请稍候会话同步。";
    QTest::newRow("direct fallback") << true << "proxy_fallback_direct" << "DM 已连接，可等待新消息。";
    QTest::newRow("other") << true << "need_refresh" << "可等待新消息，或先完成 DM 连接初始化。";
  }
  void selectConversationLines() {
    QFETCH(bool, hasAccount);
    QFETCH(QString, status);
    QTEST(chat_ws::selectConversationLine(hasAccount, status), "line");
  }

  void noMessageTexts_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<bool>("policyOff");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("conversations");
    QTest::addColumn<qint64>("fallback");
    QTest::addColumn<QString>("text");
    // The connection is judged first: pending and connecting have their own texts, and another
    // blocked status shows the composer's hint. The cache numbers come into play only when sending
    // is possible.
    QTest::newRow("pending") << "ready" << false << false << qint64(0) << qint64(0) << qint64(0)
                             << "DM 待初始化，当前无法同步历史消息，请先刷新私信连接或重试连接。";
    QTest::newRow("connecting") << "reconnecting" << false << false << qint64(0) << qint64(0) << qint64(0)
                                << "DM 正在连接中，历史消息可能稍后同步。";
    QTest::newRow("blocked line: the hint") << "disconnected" << false << false << qint64(0) << qint64(0)
                                            << qint64(0) << "DM 未连接，暂不可发送";
    // The account has 40 cached messages here, yet the policy text is expected: a disabled
    // external fallback outranks the cache summary.
    QTest::newRow("policy off") << "connected" << true << true << qint64(40) << qint64(3) << qint64(0)
                                << "当前会话暂无本地历史消息，且系统策略已关闭外部 API 聊天记录补拉。";
    QTest::newRow("no cache") << "connected" << true << false << qint64(0) << qint64(0) << qint64(0)
                              << "可以先发送一条消息开启会话。";
    QTest::newRow("fallback cache") << "connected" << true << false << qint64(0) << qint64(0) << qint64(7)
                                    << "当前会话暂无可展示消息；已命中账号级兜底缓存 7 条消息。";
    QTest::newRow("account cache") << "connected" << true << false << qint64(40) << qint64(3) << qint64(0)
                                   << "当前会话暂无可展示消息；该账号缓存了 40 条历史消息（覆盖 3 个会话）。";
  }
  void noMessageTexts() {
    chat_ws::NoMessageInput in;
    QFETCH(QString, status);
    QFETCH(bool, canSend);
    QFETCH(bool, policyOff);
    in.lowerStatus = status;
    in.guardCanSend = canSend;
    // The hint is filled only for rows that cannot send, so a row that can send would fail if its
    // text were taken from the hint.
    in.composerHint = canSend ? QString() : QStringLiteral("DM 未连接，暂不可发送");
    in.runtimeConfigLoaded = true;
    in.externalFallbackEnabled = !policyOff;
    QFETCH(qint64, total);
    QFETCH(qint64, conversations);
    QFETCH(qint64, fallback);
    in.accountTotal = total;
    in.accountConversations = conversations;
    in.accountFallback = fallback;
    QTEST(chat_ws::noMessageText(in), "text");
  }

  void historyRow_data() {
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("canRetry");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tappable");
    // Loading outranks an error, and an error outranks hasMore. A retryable error is replaced by a
    // fixed invitation to tap, the one tappable state in the table. When retrying is not possible
    // yet, the error's own text is shown, since it tells how long to wait. An error of blanks
    // counts as none.
    QTest::newRow("loading") << true << "boom" << true << true << "loading" << "正在加载更早消息…" << false;
    QTest::newRow("retry") << false << "boom" << true << true << "retry" << "加载更早消息失败，点击重试" << true;
    QTest::newRow("waiting to retry") << false << "请 5 秒后重试" << false << true << "error" << "请 5 秒后重试" << false;
    QTest::newRow("more") << false << "  " << true << true << "more" << "继续上滑可加载更早消息" << false;
    QTest::newRow("done") << false << "" << true << false << "done" << "当前未检测到更多历史消息" << false;
  }
  void historyRow() {
    QFETCH(bool, loading);
    QFETCH(QString, error);
    QFETCH(bool, canRetry);
    QFETCH(bool, hasMore);
    const chat_ws::HistoryStatus s = chat_ws::historyStatus(loading, error, canRetry, hasMore);
    QTEST(s.kind, "kind");
    QTEST(s.text, "text");
    QTEST(s.tappable, "tappable");
    QCOMPARE(inUiLanguage(true, [&] { return chat_ws::historyStatus(true, {}, true, true); }).text,
             QStringLiteral("Loading earlier messages..."));
  }
};

// Runs on a QCoreApplication without any GUI, which is enough for pure text rules. The moc file is
// included because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(ChatWorkspaceRulesTest)
#include "tst_chat_workspace_rules.moc"
