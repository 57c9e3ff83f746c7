#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

// The typing row's layout by the width it is given, and its texts, for QML (see
// message_row::typingLayout and friends).
class TypingIndicatorRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit TypingIndicatorRules(QObject *parent = nullptr) : QObject(parent) {}

  // {wide, bubbleMaxWidth, inset}
  Q_INVOKABLE QVariantMap layout(double width) const;
  Q_INVOKABLE QString text(const QString &userName, bool english) const;
  Q_INVOKABLE QString accessibleLabel(const QString &userName, bool english) const;
};
