#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include "core/window/window_runtime.h"

class ZirAdaDAVov;

// QML's view of the window it runs in: `WindowContext` is a per-engine singleton, so each
// window's QML reaches its own runtime (never another window's). State holders are exposed
// through `root` once the window's root object exists.
//
// `inUse` tells whether the operator has used the window yet: the primary window (and the
// player) from its start, a further workspace window from the first input that reaches it
// (a pointer over it, a press, a key, a wheel, a touch). What a screen makes ahead only for
// the operator's first openings waits for it, so that a further window that nobody has
// turned to yet holds what it shows and no more. `inUseFromStart` tells the first kind of
// window from the second: a window put in use later makes ahead only what its operator is
// about to open (the pointer over its entry), not everything the primary makes ahead.
class WindowContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_MOC_INCLUDE("main/zir_ada_davov.h")
  Q_PROPERTY(QString windowId READ windowId CONSTANT)
  Q_PROPERTY(QString role READ role CONSTANT)
  Q_PROPERTY(QString storageNamespace READ storageNamespace CONSTANT)
  Q_PROPERTY(ZirAdaDAVov *root READ root NOTIFY rootChanged)
  Q_PROPERTY(bool inUse READ inUse NOTIFY inUseChanged)
  Q_PROPERTY(bool inUseFromStart READ inUseFromStart CONSTANT)

 public:
  explicit WindowContext(WindowRuntime *runtime, QObject *parent = nullptr);

  static WindowContext *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  QString windowId() const;
  QString role() const;
  QString storageNamespace() const;
  ZirAdaDAVov *root() const;
  void setRoot(ZirAdaDAVov *root);

  WindowRuntime *runtime() const { return _runtime; }

  bool inUse() const { return _inUse; }
  bool inUseFromStart() const { return _inUseFromStart; }
  // Watches `window` (the runtime's own) for the first input, unless in use already.
  void watchForUse(QObject *window);
  // Asks for the process's release of the memory a burst of loading freed again
  // (heap_release::soon): a screen calls it once what it loaded ahead has been loaded.
  Q_INVOKABLE void releaseSoon();

 signals:
  void rootChanged();
  void inUseChanged();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<WindowRuntime> _runtime;
  QPointer<ZirAdaDAVov> _root;
  QPointer<QObject> _watched;
  bool _inUseFromStart = true;
  bool _inUse = true;
};
