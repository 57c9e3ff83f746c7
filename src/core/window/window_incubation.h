#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

class QQuickWindow;

// Asynchronous QML object creation (a page made a slice per turn, the notice panels' spares,
// the bound loaders' parts, a list's cards in its cache buffer) for the engine of one window:
// a slice of a third of the screen's frame interval at a time, one slice per turn of the event
// loop, a slice's length apart, so that the window's frames and input come in between.
//
// Qt's own controller of a window gives a render loop that draws on the window's thread (the
// software renderer's) two thirds of a frame per slice: with the frame's own work after it,
// the frames that made a notice panel ahead came to 15 to 20 ms.
class WindowIncubation : public QObject, public QQmlIncubationController {
  Q_OBJECT
 public:
  // The window's (made on first use, owned by the window).
  static WindowIncubation *of(QQuickWindow *window);

  int sliceMs() const { return _sliceMs; }
  // Slices run so far.
  int slices() const { return _slices; }

 protected:
  void incubatingObjectCountChanged(int count) override;

 private:
  explicit WindowIncubation(QQuickWindow *window);
  void slice();

  QTimer _timer;
  int _sliceMs = 5;
  int _slices = 0;
};
