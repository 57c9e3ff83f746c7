#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>

class QJSEngine;
class QQmlEngine;
class QWindow;
class WindowRuntime;

// The rounded corners and the full screen of this window (one instance per window; its QML
// singleton `WindowCorners` is that instance). A frameless window is cut to a rounded shape
// (QWindow::setMask, the X11 shape of the window: no compositor needed, nothing drawn through
// a transparent surface) with `radius`: the radius given to apply(), 0 while the window is
// maximised or full screen, when the shape is lifted. The shape follows the window's size. It
// only ever acts on the window its own runtime gave it, never on another window of the
// process.
//
// Full screen (the player): enterFullscreen() keeps the window's place and whether it stayed
// on top, then covers its whole screen on top of the others; exitFullscreen() puts it back.
class NativeWindowCorners : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(WindowCorners)
  QML_SINGLETON
  Q_MOC_INCLUDE(<QWindow>)
  Q_PROPERTY(double radius READ radius NOTIFY radiusChanged)
  Q_PROPERTY(bool nativeFullscreen READ isNativeFullscreen NOTIFY nativeFullscreenChanged)

 public:
  explicit NativeWindowCorners(WindowRuntime &runtime);
  NativeWindowCorners() = default;
  static NativeWindowCorners *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // Follows `window` with corners of `radius` logical pixels; a later call replaces both.
  Q_INVOKABLE void apply(QWindow *window, double radius);
  double radius() const;

  // True when the window now covers its screen (also when it already did).
  Q_INVOKABLE bool enterFullscreen();
  Q_INVOKABLE void exitFullscreen();
  bool isNativeFullscreen() const { return _restoreBounds.has_value(); }

 signals:
  void radiusChanged();
  void nativeFullscreenChanged();

 private:
  void followState();
  void updateShape();

  QPointer<QWindow> _window;
  QMetaObject::Connection _stateConnection;
  QMetaObject::Connection _widthConnection;
  QMetaObject::Connection _heightConnection;
  double _radius = 12;
  bool _square = false;
  std::optional<QRect> _restoreBounds;
  bool _wasTopmost = false;
};
