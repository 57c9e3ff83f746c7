#pragma once

#include <QtQml/qqmlregistration.h>
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <memory>

class Clock;
class Timer;

// A time line of the sign-in screens on the window's clock: `progress` runs linearly from 0
// to 1 over `duration` ms once started and `value` is that progress through `easing`. It
// ticks once per frame (16 ms) while running, so tests drive it with a test clock and the
// screens' entrance, progress and fade-out follow the same time as every other rule.
//
// Easing names: "linear", "inQuad", "outQuad", "inCubic", "outCubic", "outBack", "in",
// "inOut" and "emphasized" (the Material emphasized ease-in-out).
class AuthTimeline : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY configChanged)
  Q_PROPERTY(QString easing READ easingName WRITE setEasingName NOTIFY configChanged)
  Q_PROPERTY(double progress READ progress NOTIFY valueChanged)
  Q_PROPERTY(double value READ value NOTIFY valueChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(bool reversed READ reversed NOTIFY runningChanged)

 public:
  static constexpr int kFrameMs = 16;

  explicit AuthTimeline(QObject *parent = nullptr);
  ~AuthTimeline() override;

  // Tests and C++ owners give the clock directly; in QML the window's clock is found.
  void setClock(Clock *clock);

  int duration() const { return _duration; }
  void setDuration(int ms);
  QString easingName() const { return _easingName; }
  void setEasingName(const QString &name);
  double progress() const { return _progress; }
  double value() const;
  bool running() const { return _running; }
  bool reversed() const { return _reversed; }

  // Runs forward from the current progress (from 0 when finished or never run).
  Q_INVOKABLE void start();
  // Runs back towards 0 from the current progress.
  Q_INVOKABLE void reverse();
  Q_INVOKABLE void stop();
  // Jumps to the end (1) without running.
  Q_INVOKABLE void complete();

  static QEasingCurve curveFor(const QString &name);

 signals:
  void configChanged();
  void valueChanged();
  void runningChanged();
  void finished();

 private:
  void run(bool backwards);
  void tick();
  Clock *clock();

  QPointer<Clock> _clock;
  std::unique_ptr<Timer> _timer;
  int _duration = 300;
  QString _easingName = QStringLiteral("linear");
  QEasingCurve _curve;
  double _progress = 0;
  double _fromProgress = 0;
  qint64 _startedAt = 0;
  bool _running = false;
  bool _reversed = false;
};
