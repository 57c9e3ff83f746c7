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

  // Maps of id, icon, tone, title (in the current language) and emojis. `language` is not
  // read: QML passes Qt.uiLanguage so that its binding is evaluated again when it changes.
  Q_INVOKABLE QVariantList sections(const QStringList &recent, const QString &language) const;
  Q_INVOKABLE QString resolve(const QString &activeId, const QStringList &recent) const;
  Q_INVOKABLE int columns(double gridWidth) const;
};
