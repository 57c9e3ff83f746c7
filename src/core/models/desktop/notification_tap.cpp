#include "core/models/desktop/notification_tap.h"

namespace notification_tap {

QString sectionForCategory(const QString &category) {
  const QString c = category.trimmed().toLower();
  if (c == QLatin1String("supervisor") || c == QLatin1String("broadcast")) return kSupervisor;
  if (c == QLatin1String("system")) return kSystem;
  return {};
}

QString firstNonEmpty(const QStringList &texts) {
  for (const QString &t : texts) {
    const QString trimmed = t.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return {};
}

QString accountIdByName(const QString &name, const QList<TapAccount> &accounts) {
  const QString first = name.trimmed();
  if (first.isEmpty()) return {};
  QString second = first;
  if (second.startsWith(QLatin1Char('@'))) second = second.mid(1).trimmed();
  for (const TapAccount &a : accounts) {
    const QString alias = a.alias.trimmed().isEmpty() ? a.username : a.alias;
    for (const QString &candidate : {a.id, alias, a.username, a.tiktokId}) {
      const QString c = candidate.trimmed();
      if (!c.isEmpty() && (c == first || c == second)) return a.id;
    }
  }
  return {};
}

}  // namespace notification_tap
