// The three relative-time rules of the notice screens, each over its own table: the
// title-bar centre, the TikTok notice panel and the workstation timeline. They differ in
// small ways (units, "Just now" or "Now", the date form after a week) that a shared
// helper would lose.
#include <QTest>

#include "features/notices/notice_time_format.h"
#include "scoped_time_zone.h"
#include "test_language.h"

namespace {

// The qint64 type matters: it keeps the products in 64 bits (40 days is 3,456,000,000 ms, beyond a
// 32-bit int) and matches the "elapsed" column.
constexpr qint64 kSec = 1000;
constexpr qint64 kMin = 60 * kSec;
constexpr qint64 kHour = 60 * kMin;
constexpr qint64 kDay = 24 * kHour;

// 2024-03-07 09:05 local: the notice's own time, so month/day and HH:mm read the same in
// every time zone.
QDateTime noticeTime() { return QDateTime(QDate(2024, 3, 7), QTime(9, 5)); }

// Call this before the first newRow. Each row must stream its values in this column order and with
// these exact types, and QFETCH looks the columns up by these names.
void addTable() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<qint64>("elapsed");
  QTest::addColumn<QString>("expected");
}

}  // namespace

class NoticeTimeFormatTest : public QObject {
  Q_OBJECT
 private slots:
  void centre_data() {
    addTable();
    // A negative elapsed puts "now" before the notice, as when two clocks disagree; it must not
    // yield a negative count.
    QTest::newRow("future") << false << -5 * kMin << QStringLiteral("刚刚");
    QTest::newRow("59 s") << false << 59 * kSec << QStringLiteral("刚刚");
    QTest::newRow("60 s") << false << 60 * kSec << QStringLiteral("1分");
    // Units round down: 3599 s is 59.98 minutes and reads 59, and one second more moves to hours.
    QTest::newRow("3599 s") << false << 3599 * kSec << QStringLiteral("59分");
    QTest::newRow("3600 s") << false << kHour << QStringLiteral("1时");
    QTest::newRow("23 h 59 min") << false << 23 * kHour + 59 * kMin << QStringLiteral("23时");
    QTest::newRow("24 h") << false << kDay << QStringLiteral("1天");
    QTest::newRow("6 d 23 h") << false << 6 * kDay + 23 * kHour << QStringLiteral("6天");
    // From exactly seven days the text is the notice's own date, not a count; "now" is 3/14 here,
    // so printing the wrong argument would show.
    QTest::newRow("7 d") << false << 7 * kDay << QStringLiteral("3/7");
    QTest::newRow("en now") << true << 59 * kSec << QStringLiteral("Now");
    QTest::newRow("en minutes") << true << 5 * kMin << QStringLiteral("5m");
    QTest::newRow("en hours") << true << 3 * kHour << QStringLiteral("3h");
    QTest::newRow("en days") << true << 2 * kDay << QStringLiteral("2d");
    QTest::newRow("en date") << true << 40 * kDay << QStringLiteral("3/7");
  }
  void centre() {
    QFETCH(bool, english);
    QFETCH(qint64, elapsed);
    QFETCH(QString, expected);
    // A named object, so it lives until the function ends; an unnamed temporary would be destroyed
    // before the comparison below.
    const UiLanguage language(english);
    // "Now" comes first and the notice's time second. Swapped, the positive rows would turn into
    // future notices.
    QCOMPARE(notice_time::centreRelativeTime(noticeTime().addMSecs(elapsed), noticeTime()), expected);
  }

  void panel_data() {
    addTable();
    QTest::newRow("future") << false << -kHour << QStringLiteral("刚刚");
    QTest::newRow("59 s") << false << 59 * kSec << QStringLiteral("刚刚");
    QTest::newRow("59 min") << false << 59 * kMin << QStringLiteral("59分钟前");
    QTest::newRow("60 min") << false << 60 * kMin << QStringLiteral("1小时前");
    QTest::newRow("23 h 59 min") << false << 23 * kHour + 59 * kMin << QStringLiteral("23小时前");
    QTest::newRow("6 d 23 h") << false << 6 * kDay + 23 * kHour << QStringLiteral("6天前");
    // Unlike the other two rules, the panel adds the time after the date. Hour and minute are
    // padded to two digits, month and day are not.
    QTest::newRow("7 d: date and time") << false << 7 * kDay << QStringLiteral("3/7 09:05");
    // A plain 0 would be an int and fail Qt Test's type check against the qint64 column.
    QTest::newRow("en just now") << true << qint64(0) << QStringLiteral("Just now");
    QTest::newRow("en minutes") << true << 59 * kMin << QStringLiteral("59 min ago");
    QTest::newRow("en hours") << true << kHour << QStringLiteral("1 hr ago");
    QTest::newRow("en days") << true << 3 * kDay << QStringLiteral("3 d ago");
    QTest::newRow("en date") << true << 8 * kDay << QStringLiteral("3/7 09:05");
  }
  void panel() {
    QFETCH(bool, english);
    QFETCH(qint64, elapsed);
    QFETCH(QString, expected);
    const UiLanguage language(english);
    QCOMPARE(notice_time::panelRelativeTime(noticeTime().addMSecs(elapsed), noticeTime()), expected);
  }

  void timeline_data() {
    addTable();
    QTest::newRow("future") << false << -kDay << QStringLiteral("刚刚");
    QTest::newRow("59 s") << false << 59 * kSec << QStringLiteral("刚刚");
    QTest::newRow("59 min") << false << 59 * kMin << QStringLiteral("59分");
    // The leftover minute is dropped: 61 minutes is one full hour.
    QTest::newRow("61 min") << false << 61 * kMin << QStringLiteral("1时");
    QTest::newRow("6 d 23 h") << false << 6 * kDay + 23 * kHour << QStringLiteral("6天");
    QTest::newRow("7 d") << false << 7 * kDay << QStringLiteral("3/7");
    QTest::newRow("en now") << true << qint64(0) << QStringLiteral("Now");
    QTest::newRow("en 61 min") << true << 61 * kMin << QStringLiteral("1h");
    QTest::newRow("en 6 d 23 h") << true << 6 * kDay + 23 * kHour << QStringLiteral("6d");
    QTest::newRow("en 7 d") << true << 7 * kDay << QStringLiteral("3/7");
  }
  void timeline() {
    QFETCH(bool, english);
    QFETCH(qint64, elapsed);
    QFETCH(QString, expected);
    const UiLanguage language(english);
    QCOMPARE(notice_time::timelineRelativeTime(noticeTime().addMSecs(elapsed), noticeTime()), expected);
  }

  // The panels give both times in UTC: after a week the date (and the panel's hour) are
  // still those of the notice's time in local time, on whichever side of midnight UTC it is.
  void oldNoticeInUtcReadsInLocalTime_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("timeline");
    // POSIX zone strings count hours west of UTC, so the sign is reversed: "CST-8" is eight hours
    // ahead, and 01:05 UTC becomes 09:05 the same day.
    QTest::newRow("UTC+8") << QByteArray("CST-8") << QStringLiteral("3/7 09:05") << QStringLiteral("3/7");
    // Ten hours behind, 01:05 UTC is 15:05 on the previous day, so the date changes too.
    QTest::newRow("UTC-10") << QByteArray("HST10") << QStringLiteral("3/6 15:05") << QStringLiteral("3/6");
    QTest::newRow("UTC") << QByteArray("UTC0") << QStringLiteral("3/7 01:05") << QStringLiteral("3/7");
  }
  void oldNoticeInUtcReadsInLocalTime() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, panel);
    QFETCH(QString, timeline);
    // Must come before the calls that convert to local time, and stay in scope through the last
    // comparison.
    const ScopedTimeZone local(zone);
    const QDateTime time(QDate(2024, 3, 7), QTime(1, 5), Qt::UTC);
    // Eight days is past the one-week limit, so both rules give the date form that depends on the
    // zone.
    const QDateTime now = time.addMSecs(8 * kDay);
    QCOMPARE(notice_time::panelRelativeTime(now, time), panel);
    QCOMPARE(notice_time::timelineRelativeTime(now, time), timeline);
    // The same moments in local time read the same.
    QCOMPARE(notice_time::panelRelativeTime(now.toLocalTime(), time.toLocalTime()), panel);
  }

  // An unreadable time (the feed's fallback is "now") reads as just now in every rule.
  void invalidTimeIsNow() {
    // No language is set in this test, so the expected texts need Chinese to be in force here,
    // even though the tables run earlier end with English rows.
    const QDateTime now = noticeTime();
    QCOMPARE(notice_time::centreRelativeTime(now, QDateTime()), QStringLiteral("刚刚"));
    QCOMPARE(notice_time::panelRelativeTime(now, QDateTime()), QStringLiteral("刚刚"));
    QCOMPARE(notice_time::timelineRelativeTime(now, QDateTime()), QStringLiteral("刚刚"));
  }

  void fullTime_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << noticeTime() << QStringLiteral("2024-03-07 09:05");
    QTest::newRow("two digits") << QDateTime(QDate(2025, 12, 31), QTime(23, 59)) << QStringLiteral("2025-12-31 23:59");
    // Guards the unpadded year: Qt's "yyyy" format would give 0999, while month, day, hour and
    // minute are still padded.
    QTest::newRow("year not padded") << QDateTime(QDate(999, 1, 2), QTime(3, 4)) << QStringLiteral("999-01-02 03:04");
  }
  void fullTime() {
    QFETCH(QDateTime, time);
    QFETCH(QString, expected);
    QCOMPARE(notice_time::fullTime(time), expected);
  }
};

QTEST_MAIN(NoticeTimeFormatTest)
#include "tst_notice_time_format.moc"
