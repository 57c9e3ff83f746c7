#pragma once

#include <QLockFile>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QList>
#include <memory>
#include <optional>

class Clock;
class QLocalSocket;

// One workstation per user: the first start holds a lock file and listens on a local socket,
// both named per user and session and lying side by side in the user's own folder for them.
// That folder is chosen from fixed places, never from the environment (a start without
// XDG_RUNTIME_DIR, or with it pointing elsewhere, still finds the same pair): the session's
// /run/user/<uid> when it is the user's private folder, else /tmp/ravovod-<uid> (made 0700).
// A start also looks into the other place, so an instance that chose it earlier (the
// session folder appeared later) is still found.
// A later start finds the lock taken and hands "activate" over to the running instance,
// which answers "ok" once it has taken it: only that answer counts as delivered. Up to 20
// attempts, 100 ms apart on the clock (the wait also follows the last attempt); each waits
// at most kReplyLimitMs for the answer. The running instance restores, shows and raises its
// primary window. The second start's arguments are not passed on; the program ends it with
// exit code 0 when the hand-over got through, and says so and ends non-zero when it did not.
// Process-wide; the program makes it before any window.
//
// The socket is the user's own (mode 0700 folder, user-only socket) but still takes no more
// than it needs: a line is at most kMaxLineBytes, a connection is closed after its first
// command or after kIdleLimitMs without one, and any number of activations within one turn
// of the event loop raise the window once. At most kMaxConnections are served at a time; a
// new one beyond that closes the oldest (which has sent nothing yet), so idle connections
// held by some process never keep a later start from getting through.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  static constexpr int kAttempts = 20;
  static constexpr int kAttemptGapMs = 100;
  static constexpr int kMaxLineBytes = 64;
  static constexpr int kIdleLimitMs = 2000;
  static constexpr int kMaxConnections = 8;
  static constexpr int kReplyLimitMs = 500;
  // Activations closer together than this raise the window once.
  static constexpr int kActivationGapMs = 500;

  // `name` empty: "ravovod-workstation-", the user's uid and the desktop session's display
  // (without its screen number).
  explicit SingleInstance(QString name = {}, Clock *clock = nullptr, QObject *parent = nullptr);
  ~SingleInstance() override;

  static QString defaultName();
  // The folder of the lock and the socket: the session's /run/user/<uid> when it is a real
  // folder the user owns that no one else may enter, else a folder of the user's own in /tmp
  // (made with mode 0700). Empty when there is none (the workstation then runs without the
  // single-instance pair). The environment is not read.
  static QString runtimeFolder();
  // The same choice from these places: `sessionBase` the folder holding the sessions'
  // per-user folders (/run/user) and `tempBase` the folder the fallback is made in (/tmp).
  static QString runtimeFolderFrom(const QString &sessionBase, const QString &tempBase);
  // Every place a start of this user may have chosen, the chosen one first.
  static QStringList candidateFolders();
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
  // What a later start says when the running instance did not answer.
  static QString handOverFailedText();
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
  void endAttempt(QLocalSocket *socket, bool delivered);
  void requestActivation();

  QString _name;
  Clock *_clock;
  std::unique_ptr<QLockFile> _lock;
  std::unique_ptr<QLocalServer> _server;
  QPointer<QLocalSocket> _socket;
  QString _handOverPath;  // the socket of the instance acquire() found
  QList<QPointer<QLocalSocket>> _served;  // oldest first
  int _attempts = 0;
  int _connections = 0;
  bool _finished = false;
  bool _primary = false;
  std::optional<qint64> _lastActivationMs;
};
