#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// What waits for the operator, summed up for the title-bar centre, the statistics screen and
// the workstation notice panel: the three notice sections, the read-only rows of the
// workstation notices and the preview rows of the centre. Plain values; the rules that build
// them live with the notice store (core/providers/messages/workstation_notices.h).

// The window's notice sections, in the order every summary lists them.
enum class NotificationCenterSectionType { tiktok, supervisor, system };

namespace notification_center {
// "tiktok", "supervisor", "system".
QString sectionName(NotificationCenterSectionType type);
// The section of a name (trimmed, any case); none for anything else, the empty text included.
std::optional<NotificationCenterSectionType> sectionFromName(const QString &name);
}  // namespace notification_center

// One read-only workstation notice as the screens get it. Texts come from the backend and
// are shown as plain text.
struct WorkstationNotificationItem {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString section READ sectionName)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString content MEMBER content)
  Q_PROPERTY(QString senderName MEMBER senderName)
  Q_PROPERTY(QString source MEMBER source)
  Q_PROPERTY(QString priority MEMBER priority)
  Q_PROPERTY(qint64 timeMs MEMBER timeMs)
  Q_PROPERTY(bool isRead MEMBER isRead)
  Q_PROPERTY(bool valid READ valid)

 public:
  QString id;
  NotificationCenterSectionType section = NotificationCenterSectionType::system;
  QString title;
  QString content;
  QString senderName;
  QString source;
  QString priority;
  qint64 timeMs = 0;  // epoch milliseconds
  bool isRead = false;

  QString sectionName() const { return notification_center::sectionName(section); }
  // False for the empty item a lookup gives when no notice has the id.
  bool valid() const { return !id.isEmpty(); }
  bool operator==(const WorkstationNotificationItem &) const = default;
};

// One preview row of the notification centre.
struct NotificationCenterPreviewItem {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString section READ sectionName)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString content MEMBER content)
  Q_PROPERTY(QString accountId MEMBER accountId)
  Q_PROPERTY(QString accountName MEMBER accountName)
  Q_PROPERTY(QString conversationId MEMBER conversationId)
  Q_PROPERTY(QString senderName MEMBER senderName)
  Q_PROPERTY(QString kind MEMBER kind)
  Q_PROPERTY(qint64 timeMs MEMBER timeMs)
  Q_PROPERTY(bool isRead MEMBER isRead)

 public:
  QString id;  // the notice id; "conversation:" + id for an unread conversation
  NotificationCenterSectionType sectionType = NotificationCenterSectionType::tiktok;
  QString title;
  QString content;
  QString accountId;
  QString accountName;
  QString conversationId;
  QString senderName;  // empty for workstation notices
  QString kind;        // "message", a TikTok notice's action type, or empty
  qint64 timeMs = 0;
  bool isRead = false;

  QString sectionName() const { return notification_center::sectionName(sectionType); }
  bool operator==(const NotificationCenterPreviewItem &) const = default;
};

// One section of the notification centre. `title` is the untranslated source text (the
// Chinese one); screens translate it with the "NotificationCenter" context (titleText()).
struct NotificationCenterSection {
  NotificationCenterSectionType type = NotificationCenterSectionType::tiktok;
  const char *title = "";
  QString icon;  // Material icon name
  qint64 unreadCount = 0;
  QList<NotificationCenterPreviewItem> items;

  QString titleText() const;
  bool operator==(const NotificationCenterSection &o) const {
    return type == o.type && QByteArrayView(title) == QByteArrayView(o.title) && icon == o.icon &&
           unreadCount == o.unreadCount && items == o.items;
  }
};

// The three sections (tiktok, supervisor, system, always in this order) and their sum.
struct NotificationCenterOverview {
  qint64 totalUnread = 0;
  QList<NotificationCenterSection> sections;

  const NotificationCenterSection *section(NotificationCenterSectionType type) const;
  bool operator==(const NotificationCenterOverview &) const = default;
};

Q_DECLARE_METATYPE(WorkstationNotificationItem)
Q_DECLARE_METATYPE(NotificationCenterPreviewItem)
