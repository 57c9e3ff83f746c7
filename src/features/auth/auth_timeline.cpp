/*
 * Derives progress from the time passed since a run began, not from a count of ticks, so late
 * frames do not slow the animation. start() and reverse() both enter run(), which records the
 * starting progress and time; tick() then recomputes progress from those two until an end is
 * reached.
 */
#include "features/auth/auth_timeline.h"

#include <QPointF>
#include <algorithm>

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"

AuthTimeline::AuthTimeline(QObject *parent) : QObject(parent), _curve(QEasingCurve::Linear) {}
AuthTimeline::~AuthTimeline() = default;

void AuthTimeline::setClock(Clock *clock) { _clock = clock; }

Clock *AuthTimeline::clock() {
  if (!_clock) {
    if (WindowRuntime *rt = WindowRuntime::fromObject(this)) _clock = &rt->clock();
  }
  // The system clock is used but not stored, so a later call can still find the window's clock.
  return _clock ? _clock.data() : Clock::system();
}

void AuthTimeline::setDuration(int ms) {
  ms = std::max(0, ms);
  if (ms == _duration) return;
  _duration = ms;
  emit configChanged();
}

void AuthTimeline::setEasingName(const QString &name) {
  if (name == _easingName) return;
  _easingName = name;
  _curve = curveFor(name);
  emit configChanged();
  // The curve shapes `value`, so it can change even while progress stands still.
  emit valueChanged();
}

QEasingCurve AuthTimeline::curveFor(const QString &name) {
  if (name == u"inQuad") return QEasingCurve(QEasingCurve::InQuad);
  if (name == u"outQuad") return QEasingCurve(QEasingCurve::OutQuad);
  if (name == u"inCubic" || name == u"in") return QEasingCurve(QEasingCurve::InCubic);
  if (name == u"outCubic") return QEasingCurve(QEasingCurve::OutCubic);
  if (name == u"inOut") return QEasingCurve(QEasingCurve::InOutCubic);
  if (name == u"outBack") {
    QEasingCurve c(QEasingCurve::OutBack);
    c.setOvershoot(1.70158);
    return c;
  }
  if (name == u"emphasized") {
    // Two cubic segments through (1/6, 0.4): the Material emphasized ease-in-out.
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.05, 0), QPointF(0.133333, 0.06), QPointF(0.166666, 0.4));
    c.addCubicBezierSegment(QPointF(0.208333, 0.82), QPointF(0.25, 1), QPointF(1, 1));
    return c;
  }
  return QEasingCurve(QEasingCurve::Linear);
}

double AuthTimeline::value() const {
  if (_progress <= 0) return 0;
  if (_progress >= 1) return 1;
  return _curve.valueForProgress(_progress);
}

void AuthTimeline::start() { run(false); }
void AuthTimeline::reverse() { run(true); }

void AuthTimeline::run(bool backwards) {
  Clock *c = clock();
  // Only a finished forward run rewinds; one stopped halfway resumes from where it is.
  if (!backwards && _progress >= 1 && !_running) {
    _progress = 0;
  }
  _reversed = backwards;
  _fromProgress = _progress;
  _startedAt = c->nowMs();
  if (!_timer) {
    _timer = c->createTimer();
    _timer->setSingleShot(false);
    connect(_timer.get(), &Timer::timeout, this, &AuthTimeline::tick);
  }
  const bool wasRunning = _running;
  _running = true;
  if (!wasRunning) emit runningChanged();
  emit valueChanged();
  // With no duration, tick() takes the span as 1 and finishes within this call.
  if (_duration == 0) {
    tick();
    return;
  }
  _timer->start(kFrameMs);
}

void AuthTimeline::stop() {
  if (_timer) _timer->stop();
  if (!_running) return;
  _running = false;
  emit runningChanged();
}

void AuthTimeline::complete() {
  stop();
  _progress = 1;
  emit valueChanged();
}

void AuthTimeline::tick() {
  Clock *c = clock();
  const double elapsed = double(c->nowMs() - _startedAt);
  // The duration covers the whole range: at 300 ms, reversing from 0.4 reaches 0 after 120 ms.
  const double span = _duration > 0 ? elapsed / _duration : 1.0;
  const double next = _reversed ? _fromProgress - span : _fromProgress + span;
  _progress = std::clamp(next, 0.0, 1.0);
  emit valueChanged();
  if ((_reversed && _progress <= 0) || (!_reversed && _progress >= 1)) {
    // Stopped before finished() is emitted, so a handler may call start() again.
    stop();
    emit finished();
  }
}
