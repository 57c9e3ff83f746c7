#pragma once

#include <QObject>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "core/l10n/translations.h"
#include "core/window/window_runtime.h"

// Process-wide: creates the windows' runtimes, carries calls between them and holds the
// process's translations (the one UI language of all windows). Calls are always queued
// (never run inside the caller's stack) and carry copied maps.
class WindowHost : public QObject {
  Q_OBJECT
 public:
  static WindowHost &instance();

  // Creates a runtime for `scope`; the host owns it until closeWindow().
  WindowRuntime *createWindow(const AppWindowScope &scope, Clock *clock = Clock::system());
  void closeWindow(WindowRuntime *runtime);
  // Destroys every runtime (process exit, end of a test).
  void closeAll();

  WindowRuntime *window(const QString &windowId) const;
  WindowRuntime *primary() const;
  QList<WindowRuntime *> windows() const;

  // The installed translators of the UI language; every window's engine attaches itself.
  Translations &translations();

  using CallHandler = std::function<void(const QString &method, const QVariantMap &args,
                                         std::function<void(QVariant)> reply)>;
  // The handler that answers inter-window calls addressed to `runtime`.
  void setCallHandler(WindowRuntime *runtime, CallHandler handler);
  // Queues `method` to the window `targetId`; `onReply` gets the answer (or an invalid
  // QVariant when the target does not exist or has no handler). Never runs synchronously.
  void post(const QString &targetId, const QString &method, const QVariantMap &args,
            std::function<void(QVariant)> onReply = {});

 signals:
  void windowCreated(WindowRuntime *runtime);
  void windowClosed(const QString &windowId);

 private:
  WindowHost() = default;
  struct Entry {
    std::unique_ptr<WindowRuntime> runtime;
    CallHandler handler;
  };
  std::vector<Entry> _entries;
  std::unique_ptr<Translations> _translations;
};
