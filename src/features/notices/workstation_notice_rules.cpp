/*
 * Turns a filter value, a section or a notice into the text, key, icon role or position that the
 * notice panel shows, keeping nothing between calls. The filter strings offered by the two filter
 * lists are compared again wherever a filter is taken, and an unknown one is treated like "all".
 * Labels are looked up on each call, so a stored result goes stale when the language changes. The
 * functions for a single notice build on each other: the copied text is put together from the
 * display title, section label, local time and display content.
 */
#include "workstation_notice_rules.h"

#include <QCoreApplication>
#include <QStringList>

#include "features/notices/notice_rules.h"

using notice_rules::kAll;

namespace workstation_notice_rules {

namespace {

const QString kUnread = QStringLiteral("unread");

// Low bound first: a window narrower than the card keeps the card at the left margin.
qreal bounded(qreal low, qreal value, qreal high) { return qMax(low, qMin(high, value)); }

}  // namespace

QStringList sectionFilters() { return {kAll, QStringLiteral("supervisor"), QStringLiteral("system")}; }
QStringList readFilters() { return {kAll, kUnread}; }

// The TikTok section is not a possible result, as the section filters do not offer it.
// contentKey() also relies on the empty result to recognise a filter it does not know.
std::optional<NotificationCenterSectionType> storeSectionOf(const QString &filter) {
  if (filter == QLatin1String("supervisor")) return NotificationCenterSectionType::supervisor;
  if (filter == QLatin1String("system")) return NotificationCenterSectionType::system;
  return std::nullopt;
}

QString filterOfSection(const QString &sectionName) {
  const auto section = notification_center::sectionFromName(sectionName);
  if (section == NotificationCenterSectionType::supervisor) return QStringLiteral("supervisor");
  if (section == NotificationCenterSectionType::system) return QStringLiteral("system");
  return kAll;
}

QString scopeLabel(const QString &filter) {
  if (filter == QLatin1String("supervisor")) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "主管消息"));
  if (filter == QLatin1String("system")) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "系统消息"));
  return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "内部消息"));
}

QString sectionLabel(NotificationCenterSectionType section) {
  // There is no default label, so a compiler that checks enum switches can point out a section
  // added later. Until it gets its own case, such a section takes the TikTok text after the
  // switch; the other section switches here follow the same pattern.
  switch (section) {
    case NotificationCenterSectionType::system: return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "系统消息"));
    case NotificationCenterSectionType::supervisor: return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "主管消息"));
    case NotificationCenterSectionType::tiktok: break;
  }
  return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "TikTok 通知"));
}

namespace {

// The section as the backend names it.
const char *sectionKey(NotificationCenterSectionType section) {
  switch (section) {
    case NotificationCenterSectionType::system: return "system";
    case NotificationCenterSectionType::supervisor: return "supervisor";
    case NotificationCenterSectionType::tiktok: break;
  }
  return "tiktok";
}

}  // namespace

QString shortSectionLabel(NotificationCenterSectionType section) {
  switch (section) {
    case NotificationCenterSectionType::system: return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "系统"));
    case NotificationCenterSectionType::supervisor: return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "主管"));
    case NotificationCenterSectionType::tiktok: break;
  }
  return QStringLiteral("TikTok");
}

QString sectionIcon(NotificationCenterSectionType section) {
  switch (section) {
    case NotificationCenterSectionType::system: return QStringLiteral("megaphone");
    case NotificationCenterSectionType::supervisor: return QStringLiteral("supervisor");
    case NotificationCenterSectionType::tiktok: break;
  }
  return QStringLiteral("bell_ring");
}

QString sectionToneRole(NotificationCenterSectionType section) {
  switch (section) {
    case NotificationCenterSectionType::system: return QStringLiteral("primary");
    case NotificationCenterSectionType::supervisor: return QStringLiteral("tertiary");
    case NotificationCenterSectionType::tiktok: break;
  }
  return QStringLiteral("secondary");
}

QString sectionForegroundRole(NotificationCenterSectionType section) {
  switch (section) {
    case NotificationCenterSectionType::system: return QStringLiteral("onPrimaryContainer");
    case NotificationCenterSectionType::supervisor: return QStringLiteral("onTertiaryContainer");
    case NotificationCenterSectionType::tiktok: break;
  }
  return QStringLiteral("onSecondaryContainer");
}

// The scope label is filled in last, so a percent sign in it could not be taken for a placeholder
// by a later arg(). With 3, 12 and "system" the Chinese text reads "未读 3  ·  总数 12  ·  系统消息".
QString summaryText(qint64 unread, qint64 total, const QString &filter) {
  return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "未读 %1  ·  总数 %2  ·  %3")).arg(unread).arg(total).arg(scopeLabel(filter));
}

// Unknown filters are folded into "all" first, so they cannot produce a key of their own. An empty
// supervisor list under the unread filter gives "empty-supervisor-unread". The number of notices
// is not part of the key, so a list that merely grows or shrinks keeps it.
QString contentKey(bool empty, const QString &filter, const QString &readFilter) {
  const QString section = storeSectionOf(filter) ? filter : kAll;
  return (empty ? QStringLiteral("empty-") : QStringLiteral("list-")) + section + u'-' +
         (readFilter == kUnread ? kUnread : kAll);
}

EmptyState emptyStateOf(const QString &filter, const QString &readFilter, qint64 total) {
  const bool unread = readFilter == kUnread;
  EmptyState s;
  s.icon = unread ? QStringLiteral("mail") : QStringLiteral("bell");
  // With notices in scope but none unread, the text says that all are handled. With a total of 0
  // the unread filter falls through to the section's own "nothing yet" text, while the icon stays
  // "mail", because the icon depends on the read filter alone.
  if (unread && total != 0) {
    s.title = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "当前范围暂无未读消息"));
    s.hint = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts",
                                 "当前筛选范围内的消息都已经处理完成，可以切换到“全部”回看历史通知。"));
  } else if (filter == QLatin1String("supervisor")) {
    s.title = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "暂无主管消息"));
    s.hint = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts",
                                 "主管广播下发后，会在这里形成独立的待处理消息流，便于你快速浏览与确认。"));
  } else if (filter == QLatin1String("system")) {
    s.title = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "暂无系统消息"));
    s.hint = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts",
                                 "系统告警、能力提醒和平台通知会集中沉淀在这里，避免再打断 TikTok 聊天链路。"));
  } else {
    s.title = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "暂无内部消息"));
    s.hint = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts",
                                 "主管消息与系统消息会在这里统一展示，并使用和 TikTok 通知一致的处理体验。"));
  }
  return s;
}

QString detailHint(const QString &filter) {
  if (filter == QLatin1String("supervisor"))
    return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "这里会显示主管消息正文、时间、优先级和来源信息，方便你快速确认。"));
  if (filter == QLatin1String("system"))
    return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "这里会显示系统消息详情，便于你集中查看告警、提醒与产品通知。"));
  return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "你可以在这里查看内部消息详情，并快速复制内容或删除通知。"));
}

// A title of nothing but whitespace counts as missing, because the check is made after trimming.
QString displayTitle(const WorkstationNotificationItem &item) {
  const QString title = item.title.trimmed();
  return title.isEmpty() ? notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "未命名消息")) : title;
}

QString displayContent(const WorkstationNotificationItem &item) {
  const QString content = item.content.trimmed();
  return content.isEmpty() ? notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "该消息暂未提供正文内容。")) : content;
}

namespace {
// A sender or source that only names the section again (the supervisor section's default
// sender "管理员" is "Supervisor" in English, as is its label; a backend's "supervisor")
// adds nothing beside the section's own label.
bool repeatsSection(const WorkstationNotificationItem &item, const QString &name) {
  // The two labels follow the current language while the key does not, so a sender "Supervisor" is
  // also recognised when the labels are Chinese. The comparison ignores case but not surrounding
  // spaces, so callers pass a trimmed name.
  return name.compare(shortSectionLabel(item.section), Qt::CaseInsensitive) == 0 ||
         name.compare(sectionLabel(item.section), Qt::CaseInsensitive) == 0 ||
         name.compare(QString::fromLatin1(sectionKey(item.section)), Qt::CaseInsensitive) == 0;
}
}  // namespace

QString distinctSender(const WorkstationNotificationItem &item) {
  const QString sender = item.senderName.trimmed();
  return repeatsSection(item, sender) ? QString() : sender;
}

// The sender wins over the source, and the source is used only when the sender is blank or repeats
// the section. A supervisor notice with sender "主管" and source "CRM" gives "主管 · CRM" in Chinese;
// if the source were "supervisor" too, only "主管" would remain.
QString metaText(const WorkstationNotificationItem &item) {
  const QString label = shortSectionLabel(item.section);
  if (const QString sender = distinctSender(item); !sender.isEmpty()) return label + QStringLiteral(" · ") + sender;
  const QString source = item.source.trimmed();
  if (!source.isEmpty() && !repeatsSection(item, source)) return label + QStringLiteral(" · ") + source;
  return label;
}

QString fullTime(const QDateTime &time) {
  const QDateTime local = time.toLocalTime();
  const QDate d = local.date();
  const QTime tm = local.time();
  // The fields are padded by hand instead of going through a locale format, so the order and
  // digits are the same in both languages. The arguments are plain numbers, which makes the
  // chained arg() calls independent of each other.
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(tm.hour(), 2, 10, QLatin1Char('0'))
      .arg(tm.minute(), 2, 10, QLatin1Char('0'));
}

// The notice's time is taken as milliseconds since the Unix epoch in UTC. A value of 0 therefore
// shows as the local time of the epoch, not as a missing time.
QDateTime timeOf(const WorkstationNotificationItem &item) {
  return QDateTime::fromMSecsSinceEpoch(item.timeMs).toLocalTime();
}

QString copyText(const WorkstationNotificationItem &item) {
  const QString colon = QStringLiteral("：");
  QStringList lines;
  lines << displayTitle(item);
  lines << notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "分类")) + colon + sectionLabel(item.section);
  // The raw sender is used here, not distinctSender(), so the copy keeps a sender that the card
  // leaves out as a repetition. Blank sender, priority and source lines are dropped whole, label
  // included.
  if (const QString sender = item.senderName.trimmed(); !sender.isEmpty())
    lines << notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "发送方")) + colon + sender;
  lines << notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "时间")) + colon + fullTime(timeOf(item));
  if (const QString priority = item.priority.trimmed(); !priority.isEmpty())
    lines << notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "优先级")) + colon + priority;
  if (const QString source = item.source.trimmed(); !source.isEmpty())
    lines << notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "来源")) + colon + source;
  // The empty entry becomes the blank line before the content once the lines are joined. A notice
  // without sender, priority and source yields title, category, time, blank line and content.
  lines << QString();
  lines << displayContent(item);
  return lines.join(u'\n');
}

PopoverPlacement deletePopoverPlacement(const QSizeF &window, const QRectF &anchor) {
  QRectF a = anchor;
  // An anchor without area has no usable position. In a 400 x 600 window it is replaced by the
  // square from (180, 280) to (220, 320).
  if (a.width() <= 0 || a.height() <= 0)
    a = QRectF(window.width() / 2 - 20, window.height() / 2 - 20, 40, 40);
  // The card takes the window's width less 12 px on each side, held between 184 and 228. A 400 px
  // window gives 228; a 200 px window would leave 176, so the minimum of 184 applies.
  const qreal width = bounded(184, window.width() - 24, 228);
  // The card is centred on the anchor and then pushed back inside the margins. With a 400 px
  // window and an anchor centred at x = 360, centring gives 246, but the right margin limits it to
  // 160.
  const qreal left = bounded(12, a.center().x() - width / 2, window.width() - 12 - width);
  PopoverPlacement p;
  // 156 is the card's 132 px plus a 12 px gap to the anchor and a 12 px margin at the top of the
  // window. If kPopoverHeight changes, this number has to change with it.
  p.above = a.top() > 156;
  // An anchor top of 300 puts the card's top at 156 and its bottom at 288. Below the anchor, the
  // lower window margin takes precedence over the gap: an anchor bottom of 140 asks for 152, but a
  // window 250 px high allows only 106.
  const qreal top = p.above ? qMax<qreal>(12, a.top() - kPopoverHeight - 12)
                            : qMin(a.bottom() + 12, window.height() - 12 - kPopoverHeight);
  p.card = QRectF(left, top, width, kPopoverHeight);
  // The arrow follows the anchor's centre even when the card was shifted sideways, but stays 18 px
  // from the card's ends. For the card from 160 to 388 above, the range is 178 to 370, so an
  // anchor at 360 is still met exactly.
  const qreal arrowX = bounded(left + 18, a.center().x(), left + width - 18);
  p.arrow = QPointF(arrowX, p.above ? top + kPopoverHeight - 6 : top - 6);
  return p;
}

}  // namespace workstation_notice_rules
