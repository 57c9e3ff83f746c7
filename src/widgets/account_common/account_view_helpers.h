#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

class WindowRuntime;

// QML singleton (one per engine) with the small helpers every account view shares: the
// proxy text with its credentials masked, the TikTok profile address, opening it (https
// only) and copying text, through the window's DesktopActionsPort.
class AccountViewHelpers : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit AccountViewHelpers(WindowRuntime *runtime, QObject *parent = nullptr);
  static AccountViewHelpers *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  Q_INVOKABLE QString maskProxy(const QString &proxy) const;
  // "" when the handle gives no usable address.
  Q_INVOKABLE QString profileUrl(const QString &handle) const;
  // Opens the profile page in the system browser; false when there is no usable https
  // address or the system refused it.
  Q_INVOKABLE bool openProfile(const QString &handle);
  Q_INVOKABLE void copyText(const QString &text);

 private:
  WindowRuntime *_runtime;
};
