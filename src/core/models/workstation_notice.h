#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <optional>

#include "core/json/json.h"
#include "core/models/notification_center.h"

// One workstation notice as the notice store keeps it (the backend's supervisor, broadcast
// and system messages to the operator), made from a reply or an event by normalize().
struct WorkstationNotice {
  QString id;  // never empty
  QString title;
  QString content;
  qint64 timeMs = 0;  // epoch milliseconds
  bool read = false;
  QString category;  // "supervisor" or "system"
  QString groupKey;  // the conversation or group, else the category
  std::optional<QString> accountName;
  std::optional<QString> accountId;
  QString source;  // lower case, may be empty
  std::optional<QString> priority;

  bool isSupervisor() const { return category == QLatin1String("supervisor"); }
  NotificationCenterSectionType section() const {
    return isSupervisor() ? NotificationCenterSectionType::supervisor : NotificationCenterSectionType::system;
  }
  bool operator==(const WorkstationNotice &) const = default;
};
Q_DECLARE_TYPEINFO(WorkstationNotice, Q_RELOCATABLE_TYPE);

namespace workstation_notice {

// "supervisor" for the sources cs_supervisor and owner_management, else for a type that
// contains "supervisor" or "broadcast" (any case); else "system".
QString resolveCategory(const QString &type, const QString &source);
// "supervisor" and "broadcast" choose the supervisor list; anything else the system list.
bool isSupervisorCategory(const QString &category);

// The notice's read flag: the flag true, the number 1, the text "1", or a text that is
// "read" in any case; anything else is unread.
bool readFlag(const json::value *v);

// A notice of the list reply or of an event. A value that is not a map is a system notice
// with the value's text as content. A notice without id gets "auto-" (a map) or "unknown-"
// (anything else) and a hash of what it says (category, title, content, time, sender,
// account, source, group), so the same notice has the same id on every fetch and two
// different notices of one moment do not share one.
WorkstationNotice normalize(const json::value &value, qint64 nowMs);

// The rows the screens get.
WorkstationNotificationItem toItem(const WorkstationNotice &notice);

// A reply of GET /cs-workstation/notifications: the notices in reply order and the three
// counts (none where the reply gives a negative count; a missing count reads as 0).
struct ListReply {
  QList<WorkstationNotice> supervisor;
  QList<WorkstationNotice> system;
  std::optional<qint64> unreadTotal;
  std::optional<qint64> unreadSupervisor;
  std::optional<qint64> unreadSystem;
};
ListReply readListReply(const json::object &body, qint64 nowMs);

}  // namespace workstation_notice
