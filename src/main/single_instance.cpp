#include "main/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kDelivered = QByteArrayLiteral("ok\n");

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
  // One per user and desktop session: a workstation on another display (a second seat, a
  // virtual screen) is another session's. The user is its uid, not $USER or the home
  // folder's name, which a start under sudo, su or a changed HOME may say otherwise; the
  // display without its screen number (":0" and ":0.0" are one display).
  QString session = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (session.isEmpty()) {
    session = qEnvironmentVariable("DISPLAY");
    static const QRegularExpression screen(QStringLiteral("\\.[0-9]+$"));
    session.remove(screen);
  }
  QString name = QStringLiteral("ravovod-workstation-") + QString::number(::geteuid());
  if (!session.isEmpty()) name += QLatin1Char('-') + session;
  name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
  return name;
}

QString SingleInstance::runtimeFolderFrom(const QString &sessionBase, const QString &tempBase) {
  // Fixed places only: XDG_RUNTIME_DIR (and TMPDIR) differ between starts of one user
  // (another user's shell, autostart and cron paths, a terminal that set them), and every
  // start must find the same pair.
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
  return runtimeFolderFrom(QStringLiteral("/run/user"), QStringLiteral("/tmp"));
}

QStringList SingleInstance::candidateFolders() {
  QStringList folders;
  const QString chosen = runtimeFolder();
  if (!chosen.isEmpty()) folders << chosen;
  // The fallback, where a start made while the session's folder was missing keeps its pair.
  const QString fallback = QStringLiteral("/tmp/ravovod-") + QString::number(::geteuid());
  if (fallback != chosen && isPrivateFolder(fallback, false)) folders << fallback;
  return folders;
}

QString SingleInstance::lockPath(const QString &name) {
  const QString folder = runtimeFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".lock"));
}

QString SingleInstance::socketPath(const QString &name) {
  const QString folder = runtimeFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".socket"));
}

namespace {
// True when the lock file in `folder` is held by a live process other than this one.
bool heldElsewhere(const QString &folder, const QString &name) {
  QLockFile lock(QDir(folder).filePath(name + QStringLiteral(".lock")));
  qint64 pid = 0;
  QString host;
  QString app;
  if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0 || pid == qint64(::getpid())) return false;
  if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
  return QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral(".socket")));
}
}  // namespace

bool SingleInstance::acquire() {
  if (_primary) return true;
  _handOverPath.clear();
  const QStringList folders = candidateFolders();
  for (qsizetype i = 1; i < folders.size(); ++i) {
    if (!heldElsewhere(folders[i], _name)) continue;
    _handOverPath = QDir(folders[i]).filePath(_name + QStringLiteral(".socket"));
    return false;  // an instance that chose the other place runs
  }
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
  _served.removeAll(nullptr);
  while (_served.size() >= kMaxConnections) {
    // Every connection served still waits for its first line: the oldest makes room, so
    // idle connections never lock a later start out.
    QPointer<QLocalSocket> oldest = _served.takeFirst();
    if (!oldest) continue;
    oldest->abort();
    oldest->deleteLater();
  }
  _served.append(socket);
  ++_connections;
  connect(socket, &QObject::destroyed, this, [this] { --_connections; });
  socket->setReadBufferSize(kMaxLineBytes + 1);
  QPointer<QLocalSocket> guard(socket);
  auto drop = [this, guard] {
    if (!guard) return;
    _served.removeAll(guard);
    guard->abort();
    guard->deleteLater();
  };
  _clock->singleShot(kIdleLimitMs, socket, drop);
  auto read = [this, guard, drop] {
    if (!guard || guard->property("answered").toBool()) return;
    if (!guard->canReadLine()) {
      if (guard->bytesAvailable() > kMaxLineBytes) drop();  // a line too long
      return;
    }
    const QByteArray line = guard->readLine(kMaxLineBytes + 1);
    if (line != kActivate) {
      drop();
      return;
    }
    requestActivation();
    // The answer tells the later start that the window comes forward; then the
    // connection closes once the answer is out.
    _served.removeAll(guard);
    guard->setProperty("answered", true);
    guard->write(kDelivered);
    guard->disconnectFromServer();
  };
  connect(socket, &QLocalSocket::readyRead, this, read);
  if (socket->bytesAvailable() > 0) read();
}

QString SingleInstance::handOverFailedText() { return tr("工作台已在运行，但未能把它的窗口调到前面"); }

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
  socket->setReadBufferSize(kMaxLineBytes);
  connect(socket, &QLocalSocket::connected, this, [socket] {
    socket->write(kActivate);
    socket->flush();
  });
  // Delivered only when the running instance answers: a connection that it closes (or
  // that the system accepted for a server that never reads) is a fruitless attempt.
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
    if (!socket->canReadLine()) return;
    endAttempt(socket, socket->readLine(kMaxLineBytes) == kDelivered);
  });
  connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
    if (socket->canReadLine()) {
      endAttempt(socket, socket->readLine(kMaxLineBytes) == kDelivered);
      return;
    }
    endAttempt(socket, false);
  });
  connect(socket, &QLocalSocket::errorOccurred, this, [this, socket](QLocalSocket::LocalSocketError) {
    if (socket->canReadLine()) return;  // the answer came before the close
    endAttempt(socket, false);
  });
  _clock->singleShot(kReplyLimitMs, socket, [this, socket] { endAttempt(socket, false); });
  QString path = _handOverPath.isEmpty() ? socketPath(_name) : _handOverPath;
  socket->connectToServer(path.isEmpty() ? _name : path);
}

void SingleInstance::endAttempt(QLocalSocket *socket, bool delivered) {
  if (socket->property("ended").toBool()) return;
  socket->setProperty("ended", true);
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  if (_finished) return;
  if (delivered) {
    _finished = true;
    emit handOverFinished(true);
    return;
  }
  retryOrGiveUp();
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
