#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

class QQmlEngine;
class QJSEngine;
class QWindow;
class WindowRuntime;

// The window actions both title bars share: closing by the operator's close action and
// minimising. With "minimize" a close hides the window to the tray, or minimises it while no
// tray is available (offscreen, desktops without one); with "exit" the operator confirms
// first, and then the window closes (the primary window's close ends the process). One
// instance per window; its QML singleton `WindowService` is that same instance.
class WindowService : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_MOC_INCLUDE(<QWindow>)
  Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY trayAvailableChanged)

 public:
  explicit WindowService(WindowRuntime &runtime);
  static WindowService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // What a close does: "minimize" when chosen (to the tray, or the taskbar without one),
  // otherwise "exit".
  static QString effectiveCloseAction(const QString &closeAction, bool trayAvailable);

  // Whether the window has a tray icon to come back from (the primary window's tray service
  // sets it).
  bool trayAvailable() const { return _trayAvailable; }
  void setTrayAvailable(bool available);

  // Closes `window` by `closeAction` ("minimize" or "exit"), after the operator confirmed an
  // exit. Returns at once.
  Q_INVOKABLE void requestClose(QWindow *window, const QString &closeAction);
  Q_INVOKABLE void minimize(QWindow *window);

 signals:
  void trayAvailableChanged();

 private:
  WindowRuntime &_runtime;
  bool _trayAvailable = false;
};
