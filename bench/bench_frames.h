#pragma once

// Frame timing for benchmarks that drive a real (offscreen) Quick window: one change, then
// the time until the window has rendered and swapped the frame that shows it; and the
// slowest / mean of a series of such frames.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QQuickWindow>
#include <algorithm>

namespace bench {

struct FrameClock {
  QQuickWindow *window;
  bool swapped = false;
  explicit FrameClock(QQuickWindow *w) : window(w) {
    QObject::connect(w, &QQuickWindow::frameSwapped, w, [this] { swapped = true; });
  }
  // Applies `change`, asks for a frame and returns the milliseconds until it was swapped.
  template <class F>
  double frame(F &&change) {
    QElapsedTimer t;
    t.start();
    swapped = false;
    change();
    window->requestUpdate();
    while (!swapped && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
