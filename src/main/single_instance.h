#pragma once

#include <QLockFile>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class Clock;
class QLocalSocket;

// One workstation per user: the first start holds a lock file and listens on a local socket,
// both named per user; a later start finds the lock taken, hands "activate" over to the
// running instance (up to 20 attempts, 100 ms apart, on the clock; the wait also follows the
// last attempt) and ends with exit code 0 whether or not it got through. The running
// instance restores, shows and raises its primary window. The second start's arguments are
// not passed on. Process-wide; the program makes it before any window.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  static constexpr int kAttempts = 20;
  static constexpr int kAttemptGapMs = 100;

  // `name` empty: "ravovod-workstation-", the user's name and the desktop session's display.
  explicit SingleInstance(QString name = {}, Clock *clock = nullptr, QObject *parent = nullptr);
  ~SingleInstance() override;

  static QString defaultName();
  // The lock file of `name`, in the user's runtime folder (the temporary folder without one).
  static QString lockPath(const QString &name);

  // True for the first instance: it holds the lock and listens from now on. A lock or socket
  // left by an instance that died is taken over.
  bool acquire();
  bool isPrimaryInstance() const { return _server != nullptr; }
  // The later start: sends "activate" to the running instance; handOverFinished tells
  // whether it got through.
  void handOver();
  const QString &name() const { return _name; }
  int attemptsMade() const { return _attempts; }

 signals:
  // A later start asked this instance to bring its window forward.
  void activateRequested();
  void handOverFinished(bool delivered);

 private:
  void attempt();
  void retryOrGiveUp();
  void onConnection();

  QString _name;
  Clock *_clock;
  std::unique_ptr<QLockFile> _lock;
  std::unique_ptr<QLocalServer> _server;
  QPointer<QLocalSocket> _socket;
  int _attempts = 0;
  bool _finished = false;
};
