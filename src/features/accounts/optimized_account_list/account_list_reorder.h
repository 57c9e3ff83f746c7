#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

// The account list's check of a drop (item indices as the list view reports them, the
// divider counted, the new index before the dragged item is taken out): ignored on the
// divider's place, refused across the pinned group (with the warning to show), or turned
// into final positions among the listed accounts.
class AccountListReorder : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;
  // {kind: "ignore" | "refusePinnedArea" | "refusePinnedDrag" | "accept", oldIndex,
  //  newIndex, warning (in the UI language)}
  Q_INVOKABLE QVariantMap decide(int oldIndex, int newIndex, int pinnedCount) const;
};
