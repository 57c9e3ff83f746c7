#pragma once

#include <QDateTime>
#include <QString>

// The relative times of the three notice screens. They look alike but are three rules of
// their own, each with its own table test; do not fold them into one:
// - centreRelativeTime: the title-bar notification centre (preview tiles and feed cards):
//   "刚刚", "5分", "3时", "2天", then "3/7";
// - panelRelativeTime: the TikTok notice panel, its cards and detail dialog: "刚刚",
//   "59分钟前", "1小时前", "6天前", then "3/7 09:05";
// - timelineRelativeTime: the workstation notice timeline: "刚刚", "5分", "3时", "6天",
//   then "3/7".
// Every unit is a whole number cut towards zero; a time in the future counts as now. The
// month and day are those of the time itself in local time. Texts are in the language of
// the moment (Qt's translation system).
namespace notice_time {

QString centreRelativeTime(const QDateTime &now, const QDateTime &time);
QString panelRelativeTime(const QDateTime &now, const QDateTime &time);
QString timelineRelativeTime(const QDateTime &now, const QDateTime &time);

// "2024-03-07 09:05" of a local time (year not padded): the detail dialog's full time.
QString fullTime(const QDateTime &time);

}  // namespace notice_time
