/*
 * Drives the sign-in success cover from clock time rather than from stored animation values.
 * start() notes the time and sets up a repeating frame timer and a one-shot dismissal timer; each
 * frame() signal makes bindings read the getters again, and these compute opacity, scale, slide
 * and progress from the time passed. dismissOverlay() begins a second time line for the fade,
 * whose end removes the cover. stop() is final: after it neither start() nor dismissOverlay() has
 * an effect.
 */
#include "features/auth/login_success_transition_controller.h"

#include <algorithm>
#include <cmath>

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"
#include "features/auth/auth_timeline.h"

LoginSuccessTransitionController::LoginSuccessTransitionController(QObject *parent)
    : QObject(parent), _emphasized(AuthTimeline::curveFor(QStringLiteral("emphasized"))) {}

LoginSuccessTransitionController::~LoginSuccessTransitionController() { stop(); }

// An injected or already found clock is kept; otherwise the window's clock is looked up, with the
// system clock as fallback.
Clock *LoginSuccessTransitionController::clock() {
  if (!_clock) {
    if (WindowRuntime *rt = WindowRuntime::fromObject(this)) _clock = &rt->clock();
  }
  return _clock ? _clock.data() : Clock::system();
}

qint64 LoginSuccessTransitionController::elapsed() const {
  if (!_started) return 0;
  Clock *c = _clock ? _clock.data() : Clock::system();
  // A clock set back after the start would give a negative time, so it is held at 0.
  return std::max<qint64>(0, c->nowMs() - _startedAt);
}

void LoginSuccessTransitionController::start() {
  if (_started || _stopped) return;
  Clock *c = clock();
  _started = true;
  _startedAt = c->nowMs();
  _frameTimer = c->createTimer();
  _frameTimer->setSingleShot(false);
  connect(_frameTimer.get(), &Timer::timeout, this, &LoginSuccessTransitionController::tick);
  _frameTimer->start(kFrameMs);
  _dismissTimer = c->createTimer();
  _dismissTimer->setSingleShot(true);
  connect(_dismissTimer.get(), &Timer::timeout, this, &LoginSuccessTransitionController::dismissOverlay);
  _dismissTimer->start(kDismissAtMs);
  emit frame();
}

void LoginSuccessTransitionController::dismissOverlay() {
  // An early manual dismissal leaves the 900 ms timer running; its later call ends here because
  // the fade has begun.
  if (_stopped || _isDismissing || !_showOverlay) return;
  ++_dismissCount;
  Clock *c = clock();
  _isDismissing = true;
  _dismissedAt = c->nowMs();
  _removeTimer = c->createTimer();
  _removeTimer->setSingleShot(true);
  connect(_removeTimer.get(), &Timer::timeout, this, [this] {
    if (_stopped) return;
    _showOverlay = false;
    if (_frameTimer) _frameTimer->stop();
    emit stateChanged();
    emit frame();
  });
  _removeTimer->start(kFadeMs);
  // tick() may already have stopped the frames after 1200 ms, and the fade needs them again.
  if (_frameTimer && !_frameTimer->isActive()) _frameTimer->start(kFrameMs);
  emit stateChanged();
  emit frame();
}

void LoginSuccessTransitionController::stop() {
  _stopped = true;
  if (_frameTimer) _frameTimer->stop();
  if (_dismissTimer) _dismissTimer->stop();
  if (_removeTimer) _removeTimer->stop();
}

void LoginSuccessTransitionController::tick() {
  // The frame goes out before the stop check, so the view still reads the final values.
  emit frame();
  // Nothing moves any more once the entrance and the progress are over and no fade runs.
  if (!_isDismissing && elapsed() >= kProgressMs && _frameTimer) _frameTimer->stop();
}

double LoginSuccessTransitionController::progress() const {
  const double t = std::clamp(double(elapsed()) / kProgressMs, 0.0, 1.0);
  return t >= 1 ? 1.0 : _emphasized.valueForProgress(t);
}

double LoginSuccessTransitionController::cardOpacity() const {
  const double t = std::clamp(double(elapsed()) / kEntranceMs, 0.0, 1.0);
  return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

double LoginSuccessTransitionController::cardScale() const {
  const double t = std::clamp(double(elapsed()) / kEntranceMs, 0.0, 1.0);
  // OutBack overshoots, so the card grows slightly past 1.0 before settling there.
  return 0.96 + 0.04 * (t >= 1 ? 1.0 : QEasingCurve(QEasingCurve::OutBack).valueForProgress(t));
}

double LoginSuccessTransitionController::cardSlide() const {
  const double t = std::clamp(double(elapsed()) / kEntranceMs, 0.0, 1.0);
  return 0.035 * (1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
}

double LoginSuccessTransitionController::overlayOpacity() const {
  if (!_showOverlay) return 0;
  if (!_isDismissing) return 1;
  Clock *c = _clock ? _clock.data() : Clock::system();
  // Halfway, at 160 ms, OutCubic gives 0.875, so the opacity is already down to 0.125.
  const double t = std::clamp(double(c->nowMs() - _dismissedAt) / kFadeMs, 0.0, 1.0);
  return 1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

double LoginSuccessTransitionController::barValueFor(double p, bool dismissing) {
  // Progress alone ends at 0.92 (0.18 + 0.74); the bar fills up when the dismissal starts.
  return dismissing ? 1.0 : 0.18 + 0.74 * p;
}

int LoginSuccessTransitionController::activeStepFor(double p, bool dismissing) {
  if (dismissing) return 3;
  // p = 0.5 gives step 2; p = 1 gives 4, which is clamped to the last step, 3.
  return std::clamp(int(std::floor(p * 4)), 0, 3);
}

QString LoginSuccessTransitionController::stepState(int index) const {
  return stepStateFor(index, activeStep(), _isDismissing);
}

QString LoginSuccessTransitionController::stepStateFor(int index, int active, bool dismissing) const {
  // With step 2 active, 0 and 1 are done and 3 waits; a dismissal marks all of them done.
  if (index < active || dismissing) return QStringLiteral("done");
  if (index == active) return QStringLiteral("active");
  return QStringLiteral("waiting");
}
