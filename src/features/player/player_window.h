#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <memory>

class QQuickWindow;

// The window-manager steps the player window takes on itself: size and position, size
// limits, keeping on top, minimising, closing and full screen. Each step is synchronous and
// throws (AppException) when it cannot be done; the stage writes the failure as a console
// line and keeps its state. The real port works on the window's QQuickWindow; tests use a
// recording fake.
class PlayerWindowPort {
 public:
  virtual ~PlayerWindowPort() = default;
  virtual QSizeF size() const = 0;
  virtual QPointF position() const = 0;
  virtual void setGeometry(const QPointF &position, const QSizeF &size) = 0;
  virtual void setMinimumSize(const QSizeF &size) = 0;
  virtual void setMaximumSize(const QSizeF &size) = 0;
  virtual void setOnTop(bool onTop) = 0;
  virtual void minimize() = 0;
  // Shows the window (also a closed or minimised one) in front, with the focus.
  virtual void raise() = 0;
  virtual void close() = 0;
  // Covers the window's screen, saving its rectangle and on-top state first; false when the
  // window could not go full screen (it is then as before).
  virtual bool enterFullScreen() = 0;
  // Puts back the rectangle and on-top state saved by enterFullScreen. Nothing when not in
  // full screen.
  virtual void exitFullScreen() = 0;
  virtual bool isFullScreen() const = 0;

  // The port over a real window.
  static std::unique_ptr<PlayerWindowPort> forWindow(QQuickWindow *window);
};
