#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

// The typing row's layout by the width it is given, for QML (see message_row::typingLayout).
class TypingIndicatorRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit TypingIndicatorRules(QObject *parent = nullptr) : QObject(parent) {}

  // {wide, bubbleMaxWidth, inset}
  Q_INVOKABLE QVariantMap layout(double width) const;
};
