#pragma once

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

#include "core/models/notification_center.h"

// The workstation notice panel's pure rules: its section and read filters and how they map
// to the notice store, the texts it shows (summary, scope, empty states, the detail area's
// hints), the timeline card's meta text and section presentation, the copied text, the full
// time and where the delete confirmation sits. Nothing here keeps state or reads a clock;
// texts are in the language of the moment.
namespace workstation_notice_rules {

// Section filter values, in the control's order: "all", "supervisor", "system".
QStringList sectionFilters();
// Read filter values: "all", "unread".
QStringList readFilters();
// The store section of a filter: none for "all" (and anything unknown).
std::optional<NotificationCenterSectionType> storeSectionOf(const QString &filter);
// The filter a section name opens on: "supervisor", "system", else "all" ("tiktok", "" too).
QString filterOfSection(const QString &sectionName);

// "主管消息" / "系统消息" / "内部消息" of a filter.
QString scopeLabel(const QString &filter);
// The detail area's and copied text's label: "系统消息", "主管消息", "TikTok 通知".
QString sectionLabel(NotificationCenterSectionType section);
// The cards' short label: "系统", "主管", "TikTok".
QString shortSectionLabel(NotificationCenterSectionType section);
// An icon name of the house's glyph set: megaphone, supervisor, bell_ring.
QString sectionIcon(NotificationCenterSectionType section);
// Theme roles of the section's tone and of the foreground on it: system primary /
// onPrimaryContainer, supervisor tertiary / onTertiaryContainer, else secondary /
// onSecondaryContainer.
QString sectionToneRole(NotificationCenterSectionType section);
QString sectionForegroundRole(NotificationCenterSectionType section);

// "未读 U  ·  总数 T  ·  scope".
QString summaryText(qint64 unread, qint64 total, const QString &filter);
// What the list area shows: "list-" or "empty-", the section ("all" for all), "-", the read
// filter. The list cross-fades when it changes.
QString contentKey(bool empty, const QString &filter, const QString &readFilter);

struct EmptyState {
  QString title;
  QString hint;
  QString icon;  // mail (opened) under the unread filter, else bell
};
EmptyState emptyStateOf(const QString &filter, const QString &readFilter, qint64 total);
// The detail area's hint while nothing is selected.
QString detailHint(const QString &filter);

// The trimmed title, or "未命名消息".
QString displayTitle(const WorkstationNotificationItem &item);
// The trimmed content, or "该消息暂未提供正文内容。".
QString displayContent(const WorkstationNotificationItem &item);
// The short section label, then " · " and the sender (else the source) when there is one.
QString metaText(const WorkstationNotificationItem &item);
// The sender's name for its own pill: empty when it only names the section again.
QString distinctSender(const WorkstationNotificationItem &item);
// "2024-03-07 09:05" of the time in local time, the year padded to four digits.
QString fullTime(const QDateTime &time);
QDateTime timeOf(const WorkstationNotificationItem &item);
// The copied text: title, category, sender, time, priority, source, an empty line, the
// content; a label and its value joined by "：" in both languages.
QString copyText(const WorkstationNotificationItem &item);

// Where the delete confirmation sits in a window of `window` size for the pressed button at
// `anchor` (window coordinates; an empty anchor counts as a 40 x 40 square in the middle).
struct PopoverPlacement {
  QRectF card;      // the card's rectangle, its height the 132 px taken for placement
  QPointF arrow;    // the arrow square's centre x and top
  bool above = false;
  bool operator==(const PopoverPlacement &) const = default;
};
inline constexpr qreal kPopoverHeight = 132;
PopoverPlacement deletePopoverPlacement(const QSizeF &window, const QRectF &anchor);

}  // namespace workstation_notice_rules
