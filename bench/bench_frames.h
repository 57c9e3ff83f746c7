#pragma once

// Frame timing for benchmarks that drive a real (offscreen) Quick window: one change, then
// the time until the window has rendered the frame that shows it; and the slowest / mean
// of a series of such frames.
#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QList>
#include <QQuickWindow>
#include <algorithm>

namespace bench {

struct FrameClock {
  QQuickWindow *window;
  explicit FrameClock(QQuickWindow *w) : window(w) {}
  // Applies `change`, then lays out, renders and reads back the window, and returns the
  // milliseconds that took. grabWindow renders even when the change left nothing to
  // repaint, so every step is one measured frame (waiting for a swap that never comes
  // would count a still step as a long frame).
  template <class F>
  double frame(F &&change) {
    QElapsedTimer t;
    t.start();
    change();
    QCoreApplication::processEvents();
    // processEvents() leaves deleteLater() to the event loop, which a benchmark driving
    // frames by hand never returns to: without this, every object a reused row lets go of
    // (a Loader's old item, a Repeater's rows) would stay alive for the whole run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->grabWindow();
    return double(t.nsecsElapsed()) / 1e6;
  }
};

struct FrameStats {
  QList<double> ms;
  double worst() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double mean() const {
    double s = 0;
    for (double v : ms) s += v;
    return ms.isEmpty() ? 0 : s / ms.size();
  }
};

}  // namespace bench
