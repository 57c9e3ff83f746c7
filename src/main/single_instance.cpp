#include "main/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");

// An absolute path to a real folder (no link) that this user owns and nobody else may write
// into. `tighten`: a folder of ours that others may enter is closed to them (the fallback
// folder, which this program makes); otherwise such a folder is refused.
bool isPrivateFolder(const QString &path, bool tighten) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) == 0) return true;
  if (!tighten) return (st.st_mode & 022) == 0;
  return ::chmod(native.constData(), 0700) == 0;
}
}  // namespace

SingleInstance::SingleInstance(QString name, Clock *clock, QObject *parent)
    : QObject(parent), _name(name.isEmpty() ? defaultName() : std::move(name)), _clock(clock ? clock : Clock::system()) {}

SingleInstance::~SingleInstance() {
  if (_server) {
    // The connections still open go with the server; they report nothing back here.
    for (QLocalSocket *socket : _server->findChildren<QLocalSocket *>()) socket->disconnect(this);
    _server->close();
  }
  if (_lock) _lock->unlock();
}

QString SingleInstance::defaultName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  if (user.isEmpty()) user = QDir::home().dirName();
  // One per user and desktop session: a workstation on another display (a second seat, a
  // virtual screen) is another session's.
  QString session = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (session.isEmpty()) session = qEnvironmentVariable("DISPLAY");
  QString name = QStringLiteral("ravovod-workstation-") + user;
  if (!session.isEmpty()) name += QLatin1Char('-') + session;
  name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
  return name;
}

QString SingleInstance::runtimeFolderFrom(const QString &xdgRuntimeDir, const QString &sessionBase,
                                          const QString &tempBase) {
  if (isPrivateFolder(xdgRuntimeDir, false)) return QDir::cleanPath(xdgRuntimeDir);
  // A start without the variable (another user's shell, some autostart and cron paths) still
  // finds the session's folder of this user, where a start with it keeps the pair.
  const QString uid = QString::number(::geteuid());
  if (!sessionBase.isEmpty()) {
    const QString session = QDir(sessionBase).filePath(uid);
    if (isPrivateFolder(session, false)) return QDir::cleanPath(session);
  }
  if (tempBase.isEmpty() || !QDir::isAbsolutePath(tempBase)) return {};
  const QString fallback = QDir(tempBase).filePath(QStringLiteral("ravovod-") + uid);
  const QByteArray native = QFile::encodeName(fallback);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
  return isPrivateFolder(fallback, true) ? QDir::cleanPath(fallback) : QString();
}

QString SingleInstance::runtimeFolder() {
  return runtimeFolderFrom(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/run/user"), QDir::tempPath());
}

QString SingleInstance::lockPath(const QString &name) {
  const QString folder = runtimeFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".lock"));
}

QString SingleInstance::socketPath(const QString &name) {
  const QString folder = runtimeFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".socket"));
}

bool SingleInstance::acquire() {
  if (_primary) return true;
  const QString lockFile = lockPath(_name);
  if (lockFile.isEmpty()) {
    qCWarning(lcApp) << "没有私有的运行目录可放单实例锁，本次不做单实例检查";
    _primary = true;
    return true;
  }
  _lock = std::make_unique<QLockFile>(lockFile);
  _lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
  if (!_lock->tryLock(0)) {
    if (_lock->error() == QLockFile::LockFailedError) {
      _lock.reset();
      return false;  // another instance runs
    }
    // No lock can be made at all: run without one, and without a socket a second start
    // could take over.
    qCWarning(lcApp) << "无法创建单实例锁，本次不做单实例检查";
    _lock.reset();
    _primary = true;
    return true;
  }
  _primary = true;
  const QString path = socketPath(_name);
  _server = std::make_unique<QLocalServer>();
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!_server->listen(path)) {
    // A socket left by an instance that died: this process holds the lock beside it, so it
    // is stale.
    QLocalServer::removeServer(path);
    if (!_server->listen(path)) qCWarning(lcApp) << "单实例通道不可用:" << _server->errorString();
  }
  connect(_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onConnection);
  return true;
}

void SingleInstance::onConnection() {
  while (QLocalSocket *socket = _server->nextPendingConnection()) serve(socket);
}

// One command per connection, one short line; anything else, or nothing for too long, and
// the connection is closed.
void SingleInstance::serve(QLocalSocket *socket) {
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  if (_connections >= kMaxConnections) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++_connections;
  connect(socket, &QObject::destroyed, this, [this] { --_connections; });
  socket->setReadBufferSize(kMaxLineBytes + 1);
  QPointer<QLocalSocket> guard(socket);
  auto drop = [guard] {
    if (!guard) return;
    guard->abort();
    guard->deleteLater();
  };
  _clock->singleShot(kIdleLimitMs, socket, drop);
  auto read = [this, guard, drop] {
    if (!guard) return;
    if (!guard->canReadLine()) {
      if (guard->bytesAvailable() > kMaxLineBytes) drop();  // a line too long
      return;
    }
    const QByteArray line = guard->readLine(kMaxLineBytes + 1);
    if (line == kActivate) requestActivation();
    drop();
  };
  connect(socket, &QLocalSocket::readyRead, this, read);
  if (socket->bytesAvailable() > 0) read();
}

void SingleInstance::requestActivation() {
  const qint64 now = _clock->steadyMs();
  if (_lastActivationMs && now - *_lastActivationMs < kActivationGapMs) return;
  _lastActivationMs = now;
  qCInfo(lcApp) << "另一次启动请求将窗口置前";
  emit activateRequested();
}

void SingleInstance::handOver() {
  _attempts = 0;
  _finished = false;
  attempt();
}

void SingleInstance::attempt() {
  if (_finished) return;
  ++_attempts;
  auto *socket = new QLocalSocket(this);
  _socket = socket;
  connect(socket, &QLocalSocket::connected, this, [this, socket] {
    socket->write(kActivate);
    socket->flush();
    socket->disconnectFromServer();
    socket->deleteLater();
    if (_finished) return;
    _finished = true;
    emit handOverFinished(true);
  });
  connect(socket, &QLocalSocket::errorOccurred, this, [this, socket](QLocalSocket::LocalSocketError) {
    if (socket->property("failed").toBool()) return;
    socket->setProperty("failed", true);
    socket->deleteLater();
    retryOrGiveUp();
  });
  const QString path = socketPath(_name);
  socket->connectToServer(path.isEmpty() ? _name : path);
}

void SingleInstance::retryOrGiveUp() {
  if (_finished) return;
  // The wait follows every fruitless attempt, the last one too.
  _clock->singleShot(kAttemptGapMs, this, [this] {
    if (_finished) return;
    if (_attempts >= kAttempts) {
      _finished = true;
      emit handOverFinished(false);
      return;
    }
    attempt();
  });
}
