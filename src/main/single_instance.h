#pragma once

#include <QLockFile>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class Clock;
class QLocalSocket;

// One workstation per user: the first start holds a lock file and listens on a local socket,
// both named per user and session and lying side by side in the user's runtime folder
// (absolute paths, so every start of the user finds the same pair whatever its environment);
// a later start finds the lock taken, hands "activate" over to the running instance (up to
// 20 attempts, 100 ms apart, on the clock; the wait also follows the last attempt) and ends
// with exit code 0 whether or not it got through. The running instance restores, shows and
// raises its primary window. The second start's arguments are not passed on.
// Process-wide; the program makes it before any window.
//
// The socket is the user's own (mode 0700 folder, user-only socket) but still takes no more
// than it needs: a line is at most kMaxLineBytes, a connection is closed after its first
// command or after kIdleLimitMs without one, at most kMaxConnections are served at a time,
// and any number of activations within one turn of the event loop raise the window once.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  static constexpr int kAttempts = 20;
  static constexpr int kAttemptGapMs = 100;
  static constexpr int kMaxLineBytes = 64;
  static constexpr int kIdleLimitMs = 2000;
  static constexpr int kMaxConnections = 8;
  // Activations closer together than this raise the window once.
  static constexpr int kActivationGapMs = 500;

  // `name` empty: "ravovod-workstation-", the user's name and the desktop session's display.
  explicit SingleInstance(QString name = {}, Clock *clock = nullptr, QObject *parent = nullptr);
  ~SingleInstance() override;

  static QString defaultName();
  // The user's runtime folder: $XDG_RUNTIME_DIR, else the session's /run/user/<uid>, else a
  // folder of the user's own in the temporary folder (made with mode 0700). Each must be an
  // absolute path to a real folder the user owns that no one else may enter; empty when
  // there is none (the workstation then runs without the single-instance pair).
  static QString runtimeFolder();
  // The same choice from these places: `xdgRuntimeDir` as the environment gives it,
  // `sessionBase` the folder holding the sessions' per-user folders (/run/user) and
  // `tempBase` the temporary folder the fallback folder is made in.
  static QString runtimeFolderFrom(const QString &xdgRuntimeDir, const QString &sessionBase, const QString &tempBase);
  // The lock file and the socket of `name`, in the runtime folder.
  static QString lockPath(const QString &name);
  static QString socketPath(const QString &name);

  // True for the first instance: it holds the lock and listens from now on. A lock or socket
  // left by an instance that died is taken over.
  bool acquire();
  bool isPrimaryInstance() const { return _primary; }
  // The later start: sends "activate" to the running instance; handOverFinished tells
  // whether it got through.
  void handOver();
  const QString &name() const { return _name; }
  int attemptsMade() const { return _attempts; }
  // Connections being served now (tests).
  int openConnections() const { return _connections; }

 signals:
  // A later start asked this instance to bring its window forward.
  void activateRequested();
  void handOverFinished(bool delivered);

 private:
  void attempt();
  void retryOrGiveUp();
  void onConnection();
  void serve(QLocalSocket *socket);
  void requestActivation();

  QString _name;
  Clock *_clock;
  std::unique_ptr<QLockFile> _lock;
  std::unique_ptr<QLocalServer> _server;
  QPointer<QLocalSocket> _socket;
  int _attempts = 0;
  int _connections = 0;
  bool _finished = false;
  bool _primary = false;
  std::optional<qint64> _lastActivationMs;
};
