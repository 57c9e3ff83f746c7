#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <memory>

class Timer;
class WindowRuntime;

// When the home screen covers its working area with the connection guard: only after the
// applied connectivity state has stayed "offline" for 12 s without a break (on the window's
// clock); any other state cancels the wait and removes the guard. Also runs the guard's
// two actions: the manual reconnect and the return to sign-in.
class HomeConnectionGuard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
  Q_PROPERTY(bool guardVisible READ guardVisible NOTIFY guardVisibleChanged)
  Q_PROPERTY(bool pending READ pending NOTIFY guardVisibleChanged)
  Q_PROPERTY(bool isRetrying READ isRetrying NOTIFY isRetryingChanged)

 public:
  static constexpr int kOfflineDelayMs = 12000;

  explicit HomeConnectionGuard(QObject *parent = nullptr);
  ~HomeConnectionGuard() override;

  const QString &state() const { return _state; }
  void setState(const QString &state);
  bool guardVisible() const { return _visible; }
  bool pending() const;
  bool isRetrying() const { return _retrying; }

  // Shows the guard at once (a preview of the guard itself).
  Q_INVOKABLE void showNow();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void backToLogin();

 signals:
  void stateChanged();
  void guardVisibleChanged();
  void isRetryingChanged();

 private:
  void setVisible(bool visible);
  WindowRuntime *runtime() const;

  mutable QPointer<WindowRuntime> _runtime;
  std::unique_ptr<Timer> _timer;
  QString _state = QStringLiteral("online");
  bool _visible = false;
  bool _retrying = false;
};
