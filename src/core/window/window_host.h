#pragma once

#include <QObject>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/l10n/translations.h"
#include "core/models/window_scope_token.h"
#include "core/window/window_runtime.h"

// Process-wide: the multi-window facility of the process. It creates the windows' runtimes
// (each with an id of its own and the argument text it was opened with), lists the live
// windows, carries calls between them and holds the process's translations (the one UI
// language of all windows). Calls are always queued (never run inside the caller's stack),
// carry copied maps and answer with a value or an error text.
class WindowHost : public QObject {
  Q_OBJECT
 public:
  static WindowHost &instance();

  // Creates a runtime for `scope` (its window id is the scope's); the host owns it until
  // closeWindow(). The primary window and tests make their windows this way.
  WindowRuntime *createWindow(const AppWindowScope &scope, Clock *clock = Clock::system());
  // Opens a further window the way the application asks for one: a new id
  // ("window-<n>"), `argumentText` kept as the window's controller argument, then the
  // window starter runs (the bootstrap in the program; a test's set-up in tests). Answers
  // the new id.
  using WindowStarter = std::function<void(WindowRuntime &runtime, bool hiddenAtLaunch)>;
  QString openWindow(const QString &argumentText, bool hiddenAtLaunch, Clock *clock = nullptr);
  void setWindowStarter(WindowStarter starter) { _starter = std::move(starter); }

  void closeWindow(WindowRuntime *runtime);
  // closeWindow() on the next turn of the event loop (a window may ask this from its own stack).
  void closeWindowLater(WindowRuntime *runtime);
  // Destroys every runtime (process exit, end of a test).
  void closeAll();

  WindowRuntime *window(const QString &windowId) const;
  // The window whose scope is the primary one (a rejected window never counts).
  WindowRuntime *primary() const;
  QList<WindowRuntime *> windows() const;
  QStringList liveWindowIds() const;
  // The argument text a window was opened with ("" for windows made by createWindow()).
  QString argumentText(const QString &windowId) const;
  // The id the host gave the window of `runtime` (empty for a runtime it does not hold).
  QString windowIdOf(const WindowRuntime *runtime) const;
  // A window opened by openWindow() has no scope of its own until it prepared it; every
  // other runtime was given its scope when it was made.
  bool isScopePending(const WindowRuntime *runtime) const;
  void markScopePrepared(const WindowRuntime *runtime, bool rejected = false);
  // The window was opened by the host without a readable launch token: it is neither the
  // primary nor any other workspace, and its bootstrap closes it.
  bool isRejected(const WindowRuntime *runtime) const;
  // The window's own scope from the scope its token carries.
  static AppWindowScope scopeOf(const WindowScopeToken &token);

  // The installed translators of the UI language; every window's engine attaches itself.
  Translations &translations();

  // The answer to a call: a value, or the error text of a refused or failed call.
  struct CallResult {
    bool ok = false;
    QVariant value;
    QString error;
  };
  using Reply = std::function<void(CallResult)>;
  using AsyncCallHandler = std::function<void(const QString &method, const QVariantMap &args, Reply reply)>;
  using CallHandler = std::function<void(const QString &method, const QVariantMap &args,
                                         std::function<void(QVariant)> reply)>;
  // The handler that answers inter-window calls addressed to `runtime` (empty removes it).
  void setAsyncCallHandler(WindowRuntime *runtime, AsyncCallHandler handler);
  // A handler whose every answer is a value.
  void setCallHandler(WindowRuntime *runtime, CallHandler handler);
  // Queues `method` to the window `targetId`; `onResult` gets the answer on a later turn of
  // the event loop, or an error when the target does not exist or answers no calls. A
  // handler that never answers leaves `onResult` uncalled (callers keep their own limit).
  void call(const QString &targetId, const QString &method, const QVariantMap &args, Reply onResult = {});
  // As call(), the value alone (invalid for an error).
  void post(const QString &targetId, const QString &method, const QVariantMap &args,
            std::function<void(QVariant)> onReply = {});

  // Ends the process with `code` (the application's exit path). The program quits its event
  // loop; tests install their own to observe it.
  void setProcessExit(std::function<void(int)> exit) { _processExit = std::move(exit); }
  void exitProcess(int code);

 signals:
  void windowCreated(WindowRuntime *runtime);
  void windowClosed(const QString &windowId);
  // The set of live windows changed (a window opened or closed).
  void windowsChanged();

 private:
  WindowHost() = default;
  struct Entry {
    QString id;
    QString argumentText;
    std::unique_ptr<WindowRuntime> runtime;
    AsyncCallHandler handler;
    bool scopePending = false;
    bool rejected = false;
  };
  Entry *entryOf(const QString &windowId);
  WindowRuntime *add(const QString &id, const AppWindowScope &scope, const QString &argumentText, Clock *clock);

  std::vector<Entry> _entries;
  std::unique_ptr<Translations> _translations;
  WindowStarter _starter;
  std::function<void(int)> _processExit;
  int _nextWindowNumber = 1;
};
