/*
 * Plays an update server over HTTPS on the loopback address, offering one package and a JSON
 * description of it. start() builds everything in a fixed order: the certificate is set on the
 * server before it listens, and the package after, since its download URL contains the port. Each
 * connection then collects its request in _buffers until the header is complete, and gets one
 * response before the socket is closed. Package downloads are tracked in _sent, which holds an
 * offset per socket, and one shared timer feeds them all at the chosen rate.
 */
#include "devbackend/update_server.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <boost/json.hpp>

namespace devbackend {

namespace {
// Sets both the timer interval and the share of a second sent per tick in sendSome(), so changing
// it leaves the rate about the same.
constexpr int kPaceMs = 50;

// A text between single quotes for sh, every single quote closed, escaped and reopened.
QByteArray shellQuoted(const QString &text) {
  // For example, it's becomes 'it'\''s', which sh joins back into one word.
  QString out = text;
  out.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return '\'' + out.toUtf8() + '\'';
}
}  // namespace

UpdateServer::UpdateServer(Options options, QObject *parent) : QObject(parent), _options(std::move(options)) {}

UpdateServer::~UpdateServer() {
  if (_server) _server->close();
}

// Gives 0 until start() has the server listening, so url() is useful only after that.
quint16 UpdateServer::port() const { return _server ? _server->serverPort() : 0; }

QUrl UpdateServer::url(const QString &path) const {
  return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path));
}

QString UpdateServer::certificateFile() const { return QDir(_options.folder).filePath(QStringLiteral("cert.pem")); }
QString UpdateServer::ranLogFile() const { return QDir(_options.folder).filePath(QStringLiteral("package-ran.log")); }
QString UpdateServer::packageName() const { return QStringLiteral("ravovod-%1.run").arg(_options.version); }

bool UpdateServer::makeCertificate() {
  const QString key = QDir(_options.folder).filePath(QStringLiteral("key.pem"));
  const QString cert = certificateFile();
  const QString host = _options.certificateHost;
  const bool isAddress = !QHostAddress(host).isNull();
  QProcess openssl;
  openssl.start(
      QStringLiteral("openssl"),
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("30"),
       QStringLiteral("-subj"), QStringLiteral("/CN=") + host, QStringLiteral("-addext"),
       QStringLiteral("subjectAltName=") + (isAddress ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + host});
  // Blocks for up to a minute. The wait also fails when openssl cannot be started; stderr is then
  // empty and errorString() carries the reason.
  if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
    _error =
        QStringLiteral("openssl failed: ") + QString::fromUtf8(openssl.readAllStandardError()) + openssl.errorString();
    return false;
  }
  QFile certFile(cert);
  QFile keyFile(key);
  if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
    _error = QStringLiteral("cannot read the certificate");
    return false;
  }
  _certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
  // The algorithm named here must match the "ec" key requested from openssl, and -nodes leaves
  // that key unencrypted, so no passphrase is passed.
  const QSslKey privateKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
  if (_certificate.isNull() || privateKey.isNull()) {
    _error = QStringLiteral("the certificate made cannot be read");
    return false;
  }
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(_certificate);
  config.setPrivateKey(privateKey);
  config.setPeerVerifyMode(QSslSocket::VerifyNone);
  _server->setSslConfiguration(config);
  return true;
}

// Builds the script, pads it, writes it to the folder and describes it in _versionJson. Downloads
// are served from _package in memory, not from the file.
bool UpdateServer::makePackage() {
  QByteArray script =
      "#!/bin/sh\n"
      "# The stand-in's update package: installs nothing, records that it ran.\n"
      "log=" +
      shellQuoted(ranLogFile()) +
      "\n"
      "printf 'ran %s at-ms=%s pid=%s version=" +
      _options.version.toUtf8() +
      " args:' "
      "\"$(date -u +%Y-%m-%dT%H:%M:%SZ)\" \"$(date +%s%3N)\" \"$$\" >> \"$log\"\n"
      "for a in \"$@\"; do printf ' [%s]' \"$a\" >> \"$log\"; done\n"
      "printf '\\n' >> \"$log\"\n"
      "exit 0\n";
  // The filler after the end makes the download long enough to be watched.
  QByteArray filler;
  // Filler is added in whole lines while the total stays within packageBytes, so the package may
  // end up less than one line short. A packageBytes smaller than the script adds no filler and
  // leaves the script whole.
  const QByteArray line = "# ravovod update package filler .......................................\n";
  while (script.size() + filler.size() + line.size() <= _options.packageBytes) filler += line;
  _package = script + filler;
  QFile file(QDir(_options.folder).filePath(packageName()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(_package) != _package.size()) {
    _error = QStringLiteral("cannot write the package: ") + file.errorString();
    return false;
  }
  const QByteArray md5 = QCryptographicHash::hash(_package, QCryptographicHash::Md5).toHex();
  namespace js = boost::json;
  // The view points into a temporary string, which is fine because the JSON value copies the
  // characters before the statement ends.
  const auto str = [](const QString &s) { return js::value(js::string_view(s.toStdString())); };
  js::object info;
  info["version"] = str(_options.version);
  info["publish_date"] = str(QDate::currentDate().toString(Qt::ISODate));
  info["release_notes"] = str(QStringLiteral("演示更新：由本地替身服务提供，安装包只记录它已运行。"));
  info["force"] = _options.force;
  info["min_version"] = "0.0.0";
  // Reads the port actually bound, which with port 0 is known only once the server listens.
  info["download_url"] = str(url(QStringLiteral("/packages/") + packageName()).toString());
  info["features"] = js::array{str(QStringLiteral("会话列表支持按未读优先排序")),
                               str(QStringLiteral("更新包经 HTTPS 下载并校验摘要"))};
  // Only the advertised digest changes; the package and its size stay the same, so a client
  // notices the mismatch only by hashing the download.
  info["md5"] = _options.wrongDigest ? js::value("00000000000000000000000000000000")
                                     : js::value(js::string_view(md5.constData(), size_t(md5.size())));
  info["size"] = qint64(_package.size());
  info["changelog"] = js::array{
      js::object{{"type", "feature"}, {"description", str(QStringLiteral("新增窗口顶置"))}},
      js::object{{"type", "fix"}, {"description", str(QStringLiteral("修复切换语言后部分文字未更新的问题"))}}};
  _versionJson = QByteArray::fromStdString(js::serialize(info));
  return true;
}

bool UpdateServer::start() {
  if (_options.folder.isEmpty()) {
    _error = QStringLiteral("no folder");
    return false;
  }
  if (!QDir().mkpath(_options.folder)) {
    _error = QStringLiteral("cannot make ") + _options.folder;
    return false;
  }
  // Applied to an existing folder too, as the private key is written there next.
  QFile::setPermissions(_options.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  _server = std::make_unique<QSslServer>();
  if (!makeCertificate()) return false;
  connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, &UpdateServer::onConnection);
  if (!_server->listen(QHostAddress::LocalHost, _options.port)) {
    _error = _server->errorString();
    return false;
  }
  if (!makePackage()) return false;
  _pace = new QTimer(this);
  _pace->setInterval(kPaceMs);
  connect(_pace, &QTimer::timeout, this, [this] {
    // Works on a copy of the keys because sendSome() erases finished downloads from _sent.
    const auto sockets = _sent.keys();
    for (QSslSocket *socket : sockets) sendSome(socket);
    if (_sent.isEmpty()) _pace->stop();
  });
  return true;
}

void UpdateServer::onConnection() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (_server->hasPendingConnections()) {
    auto *socket = qobject_cast<QSslSocket *>(_server->nextPendingConnection());
    if (!socket) continue;
    // Sockets start out as children of the QSslServer; this object takes them over until the
    // disconnected handler deletes them.
    socket->setParent(this);
    connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadable(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
      _buffers.remove(socket);
      _sent.remove(socket);
      socket->deleteLater();
    });
    // Data that arrived before the handler was connected raises no further readyRead by itself, so
    // it is read here.
    if (socket->bytesAvailable() > 0) onReadable(socket);
  }
}

void UpdateServer::onReadable(QSslSocket *socket) {
  QByteArray &buffer = _buffers[socket];
  buffer += socket->readAll();
  // Checked before looking for the end of the header, so even a complete request above 64 KiB is
  // dropped. The return must follow at once: abort() can run the disconnected handler, which
  // removes the entry that buffer refers to.
  if (buffer.size() > 64 * 1024) {
    socket->abort();
    return;
  }
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return;
  // "GET /version.json HTTP/1.1" splits into method, path and protocol. value() yields an empty
  // string for a missing part, so a malformed line ends in a 405 or 404.
  const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).trimmed().split(' ');
  buffer.clear();
  const QString method = QString::fromUtf8(first.value(0));
  const QString path = QString::fromUtf8(first.value(1));
  // Recorded before any check, so refused and unknown requests also show up in requestedPaths().
  _paths << path;
  emit requested(path);
  if (method != u"GET") {
    socket->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  if (path == u"/version.json") {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(_versionJson.size()) + "\r\nConnection: close\r\n\r\n" + _versionJson);
    // The close waits until the data already written has gone out, so the response is not cut
    // short.
    socket->disconnectFromHost();
    return;
  }
  if (path == QStringLiteral("/packages/") + packageName()) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(_package.size()) + "\r\nConnection: close\r\n\r\n");
    // The entry must exist before sendSome(), which ignores sockets it does not find. The first
    // chunk leaves at once and the timer sends the rest; with no rate limit that single call
    // queues the whole package and the timer is not started.
    _sent.insert(socket, 0);
    sendSome(socket);
    if (_options.bytesPerSecond > 0 && !_pace->isActive()) _pace->start();
    return;
  }
  socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  socket->disconnectFromHost();
}

void UpdateServer::sendSome(QSslSocket *socket) {
  auto it = _sent.find(socket);
  if (it == _sent.end()) return;
  // At 2097152 bytes per second a step is 2097152 * 50 / 1000 = 104857 bytes. Rates below 20 would
  // round down to 0 and never finish, hence the minimum of one byte.
  const qint64 step =
      _options.bytesPerSecond > 0 ? std::max<qint64>(1, _options.bytesPerSecond * kPaceMs / 1000) : _package.size();
  const qint64 n = std::min<qint64>(step, _package.size() - *it);
  socket->write(_package.constData() + *it, n);
  *it += n;
  if (*it >= _package.size()) {
    // Erased before closing, since a disconnect may run the handler that removes this same entry.
    _sent.erase(it);
    socket->disconnectFromHost();
  }
}

}  // namespace devbackend
