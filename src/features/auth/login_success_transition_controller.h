#pragma once

#include <QtQml/qqmlregistration.h>
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <memory>

class Clock;
class Timer;

// The time line of the "signed in" cover over the freshly built home page, on the window's
// clock: card entrance over 650 ms, progress over 1200 ms (emphasized curve), dismissal
// from 900 ms (bar full, every step done, the cover fading out over 320 ms), cover removed
// at 1220 ms. Nothing waits for the home page's own work.
class LoginSuccessTransitionController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double cardOpacity READ cardOpacity NOTIFY frame)
  Q_PROPERTY(double cardScale READ cardScale NOTIFY frame)
  Q_PROPERTY(double cardSlide READ cardSlide NOTIFY frame)
  Q_PROPERTY(double progress READ progress NOTIFY frame)
  Q_PROPERTY(double barValue READ barValue NOTIFY frame)
  Q_PROPERTY(int activeStep READ activeStep NOTIFY frame)
  Q_PROPERTY(double overlayOpacity READ overlayOpacity NOTIFY frame)
  Q_PROPERTY(bool isDismissing READ isDismissing NOTIFY stateChanged)
  Q_PROPERTY(bool showOverlay READ showOverlay NOTIFY stateChanged)

 public:
  static constexpr int kEntranceMs = 650;
  static constexpr int kProgressMs = 1200;
  static constexpr int kDismissAtMs = 900;
  static constexpr int kFadeMs = 320;
  static constexpr int kFrameMs = 16;

  explicit LoginSuccessTransitionController(QObject *parent = nullptr);
  ~LoginSuccessTransitionController() override;
  void setClock(Clock *clock) { _clock = clock; }

  // Starts both time lines and the 900 ms dismissal timer (once).
  Q_INVOKABLE void start();
  // Starts the fade-out; only once, and only while the cover is present.
  Q_INVOKABLE void dismissOverlay();
  // The screen went away: timers stop; a late step does nothing.
  Q_INVOKABLE void stop();
  // "done", "active" or "waiting" for step i (0..3).
  Q_INVOKABLE QString stepState(int index) const;
  // The same over the values it follows, for bindings: a compiled binding depends only on
  // what it passes on, not on a value it merely reads and drops.
  Q_INVOKABLE QString stepStateFor(int index, int activeStep, bool dismissing) const;

  double cardOpacity() const;
  double cardScale() const;
  double cardSlide() const;  // fraction of the card's height below its place
  double progress() const;   // p, 0..1
  double barValue() const { return barValueFor(progress(), _isDismissing); }
  int activeStep() const { return activeStepFor(progress(), _isDismissing); }
  double overlayOpacity() const;
  bool isDismissing() const { return _isDismissing; }
  bool showOverlay() const { return _showOverlay; }
  int dismissCount() const { return _dismissCount; }

  static double barValueFor(double p, bool dismissing);
  static int activeStepFor(double p, bool dismissing);

 signals:
  void frame();
  void stateChanged();

 private:
  void tick();
  Clock *clock();
  qint64 elapsed() const;

  QPointer<Clock> _clock;
  std::unique_ptr<Timer> _frameTimer;
  std::unique_ptr<Timer> _dismissTimer;
  std::unique_ptr<Timer> _removeTimer;
  QEasingCurve _emphasized;
  qint64 _startedAt = 0;
  qint64 _dismissedAt = 0;
  bool _started = false;
  bool _stopped = false;
  bool _isDismissing = false;
  bool _showOverlay = true;
  int _dismissCount = 0;
};
