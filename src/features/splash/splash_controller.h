#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <memory>

class Timer;
class WindowRuntime;

// The splash screen's timing, on the window's clock: it leaves no earlier than 900 ms
// after it is shown, and no later than the end of the session restore, which is given at
// most 6 s. The restore starts after the splash's first frame, or when the navigation
// timer fires first; only one runs per splash.
class SplashController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hold READ hold WRITE setHold NOTIFY holdChanged)
  Q_PROPERTY(bool restoreStarted READ restoreStarted NOTIFY stateChanged)
  Q_PROPERTY(bool restoreDone READ restoreDone NOTIFY stateChanged)

 public:
  static constexpr int kMinimumShowMs = 900;
  static constexpr int kRestoreLimitMs = 6000;

  explicit SplashController(QObject *parent = nullptr);
  ~SplashController() override;

  // The splash is shown: start the navigation timer.
  Q_INVOKABLE void start();
  // The splash's first frame is on screen: start the restore.
  Q_INVOKABLE void startRestore();
  // The splash is gone: no navigation happens any more.
  Q_INVOKABLE void stop();

  // Keeps the splash on screen (a preview of the splash itself).
  bool hold() const { return _hold; }
  void setHold(bool hold);
  bool restoreStarted() const { return _restoreStarted; }
  bool restoreDone() const { return _restoreDone; }
  int restoreRuns() const { return _restoreRuns; }

 signals:
  // "home" or "login".
  void navigate(const QString &target);
  void holdChanged();
  void stateChanged();

 private:
  void onNavigationTimer();
  void finishRestore(bool timedOut);
  void navigateNow();
  WindowRuntime *runtime() const;

  mutable QPointer<WindowRuntime> _runtime;
  std::unique_ptr<Timer> _navigationTimer;
  std::unique_ptr<Timer> _restoreLimit;
  bool _shown = false;
  bool _hold = false;
  bool _restoreStarted = false;
  bool _restoreDone = false;
  bool _navigationDue = false;
  bool _navigated = false;
  int _restoreRuns = 0;
};
