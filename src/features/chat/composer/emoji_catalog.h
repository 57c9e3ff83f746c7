#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <QVariantList>

// The emoji picker's vocabulary and grid rule for QML: the sections to show (the host's
// recent emoji first when there are any), the section a stored choice resolves to and the
// grid's column count. Holds no state.
class EmojiCatalog : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;

  // Maps of id, icon, tone, title (in the chosen language) and emojis.
  Q_INVOKABLE QVariantList sections(const QStringList &recent, bool english) const;
  Q_INVOKABLE QString resolve(const QString &activeId, const QStringList &recent) const;
  Q_INVOKABLE int columns(double gridWidth) const;
};
