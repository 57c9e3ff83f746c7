#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;
class QWindow;
class WindowRuntime;

// The window actions both title bars and the close interception share: closing by the
// operator's close action, minimising, maximising or restoring.
//
// Closing by action:
//   minimize  hide the window to the tray (minimise it while no tray is available) and
//             report its registry row as neither visible nor focused; nothing is asked
//   exit      ask first (when asked to confirm) with the role's dialog:
//             child   "关闭当前工作台" / "确定要关闭当前客服工作台吗？…" / "关闭工作台": the child
//                     leaves the registry and closes; the process goes on
//             primary "关闭应用" / "确定要退出应用吗？" / "退出应用": the account badges are
//                     saved (the before-exit step), every child closes in workspace order
//                     (each up to 3 s), the primary leaves the registry, closes, and the
//                     process ends with exit code 0
// A cancelled or dismissed dialog leaves everything as it was. One instance per
// window; its QML singleton `WindowService` is that same instance. An exit while messages
// are still sending says how many and keeps them for the next start (setOpenSends).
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

  // Whether the window has a tray icon to come back from (the tray sets it).
  bool trayAvailable() const { return _trayAvailable; }
  void setTrayAvailable(bool available);

  // The primary window's step before it exits (the window root saves the account badges
  // there). Awaited; its failure is logged and the exit goes on.
  using BeforeExit = std::function<QCoro::Task<void>()>;
  void setBeforeExit(BeforeExit step) { _beforeExit = std::move(step); }
  QCoro::Task<void> runBeforeExit();

  // Closes `window` (this runtime's own window) by `closeAction` ("minimize" or "exit"),
  // asking first on the exit path. Returns at once.
  Q_INVOKABLE void requestClose(QWindow *window, const QString &closeAction);
  // The same, awaitable; `confirm` false skips the dialog.
  QCoro::Task<void> close(QString closeAction, bool confirm);

  // What an exit has to say and do about the chat's sends still waiting for their answer:
  // how many there are (the confirmation names them) and, once the operator confirmed,
  // keeping them so that the next start shows them as failed rows with Resend (the window
  // closes after that). Set by the window root; unset, an exit says and does nothing of it.
  struct OpenSends {
    std::function<int()> count;
    std::function<QCoro::Task<void>()> keepForRestart;
  };
  void setOpenSends(OpenSends openSends) { _openSends = std::move(openSends); }
  // Keeps the sends still open for the next start (every way a window goes runs this, so
  // that what the dialog promised holds). A failure is logged; it never stops the close.
  QCoro::Task<void> keepOpenSends();
  Q_INVOKABLE void minimize(QWindow *window);
  Q_INVOKABLE void maximizeOrRestore(QWindow *window);

 signals:
  void trayAvailableChanged();

 private:
  void bindWindow(QWindow *window);
  QCoro::Task<void> hideToTray();
  // The texts of the role's exit dialog.
  struct ExitTexts {
    QString title, message, confirm;
  };
  ExitTexts exitTexts(bool child) const;
  QCoro::Task<std::optional<bool>> confirmExit(bool child);
  // What follows a confirmed exit: the child leaves, the primary shuts the application down.
  QCoro::Task<void> exitConfirmed(bool child);

  WindowRuntime &_runtime;
  bool _trayAvailable = false;
  BeforeExit _beforeExit;
  OpenSends _openSends;
};
