#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>

class QQmlEngine;
class QJSEngine;
class WindowRuntime;

// Which menus and dialogs are open over the window right now. Menus and dialogs of the
// screens report themselves; the window's dialog layer counts on its own. `opened` fires
// whenever one more appears, so tooltips that were showing can step aside. One instance
// per window; its QML singleton `OverlayTracker` is that same instance.
class OverlayTracker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int openCount READ openCount NOTIFY changed)

 public:
  explicit OverlayTracker(WindowRuntime &runtime);
  static OverlayTracker *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
  static OverlayTracker &of(WindowRuntime &runtime);

  int openCount() const;
  // `owner` (a menu, a dialog) is open or closed now; an owner that goes away counts as
  // closed.
  Q_INVOKABLE void setOpen(QObject *owner, bool open);

 signals:
  void opened();
  void changed();

 private:
  void prune();
  QList<QPointer<QObject>> _owners;
  int _dialogs = 0;
};
