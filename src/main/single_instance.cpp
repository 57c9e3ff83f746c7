#include "main/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
}

SingleInstance::SingleInstance(QString name, Clock *clock, QObject *parent)
    : QObject(parent), _name(name.isEmpty() ? defaultName() : std::move(name)), _clock(clock ? clock : Clock::system()) {}

SingleInstance::~SingleInstance() {
  if (_server) _server->close();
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

QString SingleInstance::lockPath(const QString &name) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

bool SingleInstance::acquire() {
  if (_server) return true;
  _lock = std::make_unique<QLockFile>(lockPath(_name));
  _lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
  if (!_lock->tryLock(0)) {
    if (_lock->error() == QLockFile::LockFailedError) {
      _lock.reset();
      return false;  // another instance runs
    }
    // No lock can be made at all (a read-only folder): run without one.
    qCWarning(lcApp) << "无法创建单实例锁，本次不做单实例检查";
  }
  _server = std::make_unique<QLocalServer>();
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!_server->listen(_name)) {
    // A socket left by an instance that died: this process holds the lock, so it is stale.
    QLocalServer::removeServer(_name);
    if (!_server->listen(_name)) qCWarning(lcApp) << "单实例通道不可用:" << _server->errorString();
  }
  connect(_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onConnection);
  return true;
}

void SingleInstance::onConnection() {
  while (QLocalSocket *socket = _server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        if (socket->readLine() == kActivate) {
          qCInfo(lcApp) << "another start asked to bring the window forward";
          emit activateRequested();
        }
      }
    });
  }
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
  socket->connectToServer(_name);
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
