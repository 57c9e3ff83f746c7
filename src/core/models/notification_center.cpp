/*
 * Maps the notice sections to their fixed names and back, and finds one section in a built
 * summary. sectionFromName is the inverse of sectionName, so the two lists of names have to change
 * together.
 */
#include "core/models/notification_center.h"

#include <QCoreApplication>

namespace notification_center {

QString sectionName(NotificationCenterSectionType type) {
  switch (type) {
    case NotificationCenterSectionType::tiktok:
      return QStringLiteral("tiktok");
    case NotificationCenterSectionType::supervisor:
      return QStringLiteral("supervisor");
    case NotificationCenterSectionType::system:
      return QStringLiteral("system");
  }
  // Reached only by a value outside the enum; the result is then a null string.
  return {};
}

std::optional<NotificationCenterSectionType> sectionFromName(const QString &name) {
  const QString n = name.trimmed().toLower();
  if (n == QLatin1String("tiktok")) return NotificationCenterSectionType::tiktok;
  if (n == QLatin1String("supervisor")) return NotificationCenterSectionType::supervisor;
  if (n == QLatin1String("system")) return NotificationCenterSectionType::system;
  return std::nullopt;
}

}  // namespace notification_center

QString NotificationCenterSection::titleText() const {
  return QCoreApplication::translate("NotificationCenter", title);
}

// The pointer leads into `sections`, so it holds only while that list lives unchanged; null when
// no entry has the type.
const NotificationCenterSection *NotificationCenterOverview::section(NotificationCenterSectionType type) const {
  for (const NotificationCenterSection &s : sections)
    if (s.type == type) return &s;
  return nullptr;
}
