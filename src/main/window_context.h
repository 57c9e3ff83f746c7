#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include "core/window/window_runtime.h"

class ZirAdaDAVov;

// QML's view of the window it runs in: `WindowContext` is a per-engine singleton, so each
// window's QML reaches its own runtime (never another window's). State holders are exposed
// through `root` once the window's root object exists.
class WindowContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_MOC_INCLUDE("main/zir_ada_davov.h")
  Q_PROPERTY(QString windowId READ windowId CONSTANT)
  Q_PROPERTY(QString role READ role CONSTANT)
  Q_PROPERTY(QString storageNamespace READ storageNamespace CONSTANT)
  Q_PROPERTY(ZirAdaDAVov *root READ root NOTIFY rootChanged)

 public:
  explicit WindowContext(WindowRuntime *runtime, QObject *parent = nullptr);

  static WindowContext *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  QString windowId() const;
  QString role() const;
  QString storageNamespace() const;
  ZirAdaDAVov *root() const;
  void setRoot(ZirAdaDAVov *root);

  WindowRuntime *runtime() const { return _runtime; }

 signals:
  void rootChanged();

 private:
  QPointer<WindowRuntime> _runtime;
  QPointer<ZirAdaDAVov> _root;
};
