#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;
class QWindow;
class WindowRuntime;

// The window actions both title bars share: closing by the operator's close action and
// minimising. With "minimize" a close hides the window to the tray; with "exit" the
// operator confirms first, and then the window closes (the primary window's close ends the
// process). A minimised window without a tray icon cannot be brought back on desktops
// without a task bar, so while no tray is available a close always takes the exit path,
// confirmation included. An exit while messages are still sending says how many and keeps
// them for the next start (setOpenSends). One instance per window; its QML singleton
// `WindowService` is that same instance.
class WindowService : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_MOC_INCLUDE(<QWindow>)
  Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY trayAvailableChanged)

 public:
  explicit WindowService(WindowRuntime &runtime);
  static WindowService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // What a close does: "minimize" only when chosen and a tray can bring the window back,
  // otherwise "exit".
  static QString effectiveCloseAction(const QString &closeAction, bool trayAvailable);

  // Whether the window has a tray icon to come back from. This build has no tray yet.
  bool trayAvailable() const { return _trayAvailable; }
  void setTrayAvailable(bool available);

  // Closes `window` by `closeAction` ("minimize" or "exit"), after the operator confirmed an
  // exit. Returns at once.
  Q_INVOKABLE void requestClose(QWindow *window, const QString &closeAction);

  // What an exit has to say and do about the chat's sends still waiting for their answer:
  // how many there are (the confirmation names them) and, once the operator confirmed,
  // keeping them so that the next start shows them as failed rows with Resend (the window
  // closes after that). Set by the window root; unset, an exit says and does nothing of it.
  struct OpenSends {
    std::function<int()> count;
    std::function<QCoro::Task<void>()> keepForRestart;
  };
  void setOpenSends(OpenSends openSends) { _openSends = std::move(openSends); }
  Q_INVOKABLE void minimize(QWindow *window);

 signals:
  void trayAvailableChanged();

 private:
  static QCoro::Task<void> closeAfterKeeping(QCoro::Task<void> keep, QPointer<QWindow> target);

  WindowRuntime &_runtime;
  bool _trayAvailable = false;
  OpenSends _openSends;
};
