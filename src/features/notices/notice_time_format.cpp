/*
 * Turns a time into the short texts of the notice screens. The three relative formatters take the
 * distance from elapsedMs and walk up through minute, hour, day and seven days, ending in a local
 * calendar date for older times. They work on elapsed milliseconds, not calendar days, so
 * yesterday evening can still read as hours. fullTime needs no `now` and goes straight to local
 * time.
 */
#include "notice_time_format.h"

#include <QCoreApplication>

#include "features/notices/notice_rules.h"

namespace {

constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

// "刚刚" of the panel reads "Just now" in English, the other screens' "Now".
QString justNowOfPanel() { return QCoreApplication::translate("NoticeTexts", "刚刚", "panel"); }

// Epoch milliseconds make the difference independent of the time zones of the two values. An
// invalid time gives 0, which the callers show as just now instead of a broken date.
qint64 elapsedMs(const QDateTime &now, const QDateTime &time) {
  if (!now.isValid() || !time.isValid()) return 0;
  return now.toMSecsSinceEpoch() - time.toMSecsSinceEpoch();
}

QString monthDay(const QDate &d) { return QStringLiteral("%1/%2").arg(d.month()).arg(d.day()); }

QString monthDay(const QDateTime &time) { return monthDay(time.toLocalTime().date()); }

}  // namespace

namespace notice_time {

// The tests must go from small to large, as each relies on the one before for its lower limit. 5
// min 59 s is 359000 ms, and 359000 / 60000 gives 5; exactly seven days fails the last test and
// gives the date.
QString centreRelativeTime(const QDateTime &now, const QDateTime &time) {
  const qint64 d = elapsedMs(now, time);
  if (d < kMinuteMs) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "刚刚"));
  if (d < kHourMs) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1分")).arg(d / kMinuteMs);
  if (d < kDayMs) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1时")).arg(d / kHourMs);
  if (d < 7 * kDayMs) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1天")).arg(d / kDayMs);
  return monthDay(time);
}

QString panelRelativeTime(const QDateTime &now, const QDateTime &time) {
  const qint64 d = elapsedMs(now, time);
  if (d < kMinuteMs) return justNowOfPanel();
  if (d < kHourMs) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1分钟前")).arg(d / kMinuteMs);
  if (d < kDayMs) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1小时前")).arg(d / kHourMs);
  if (d < 7 * kDayMs) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1天前")).arg(d / kDayMs);
  // One conversion to local time, and the hour and minute put in by hand: a panel's opening
  // makes this text for every old notice.
  const QDateTime local = time.toLocalTime();
  const QTime t = local.time();
  // Month and day are not padded, but hour and minute are filled to two digits, hence "3/7 09:05".
  return monthDay(local.date()) + QLatin1Char(' ') +
         QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// The units are computed first and then tested. A time 90 s ahead gives -1 minutes, which the
// first test catches.
QString timelineRelativeTime(const QDateTime &now, const QDateTime &time) {
  const qint64 d = elapsedMs(now, time);
  const qint64 minutes = d / kMinuteMs;
  const qint64 hours = d / kHourMs;
  const qint64 days = d / kDayMs;
  if (minutes < 1) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "刚刚"));
  if (hours < 1) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1分")).arg(minutes);
  if (days < 1) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1时")).arg(hours);
  // Days are already cut to whole numbers, so "more than 6" begins at exactly seven days, the same
  // limit as in the other two.
  if (days > 6) return monthDay(time);
  return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "%1天")).arg(days);
}

QString fullTime(const QDateTime &time) {
  const QDateTime local = time.toLocalTime();
  const QDate d = local.date();
  const QTime tm = local.time();
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(d.year())
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(tm.hour(), 2, 10, QLatin1Char('0'))
      .arg(tm.minute(), 2, 10, QLatin1Char('0'));
}

}  // namespace notice_time
