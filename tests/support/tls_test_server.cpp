/*
 * Answers HTTPS requests on the loopback address from a table of scripted routes, using a
 * self-signed certificate that start() makes with the openssl command. Bytes gather in a buffer
 * per socket until the headers are complete; the request is then recorded and its path looked up.
 * A route can give a plain body, a redirect, a stall, a false length or a long stream fed as the
 * socket drains. start() has to succeed before url() is of use, and the event loop must run for
 * connections to be answered.
 */
#include "tls_test_server.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

TlsTestServer::TlsTestServer(QObject *parent) : QObject(parent) {}

TlsTestServer::~TlsTestServer() {
  if (_server) _server->close();
}

bool TlsTestServer::start() {
  if (!_dir.isValid()) {
    _error = QStringLiteral("no temporary folder");
    return false;
  }
  const QString key = _dir.filePath(QStringLiteral("key.pem"));
  const QString cert = _dir.filePath(QStringLiteral("cert.pem"));
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1")});
  // Blocks for up to a minute. A missing openssl command also ends here, as waitForFinished() is
  // false for a process that did not start.
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
    _error = QStringLiteral("openssl failed: ") + QString::fromUtf8(openssl.readAllStandardError());
    return false;
  }
  QFile certFile(cert);
  QFile keyFile(key);
  if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
    _error = QStringLiteral("cannot read the certificate");
    return false;
  }
  _certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
  // The algorithm has to match the key type asked of openssl above, or the key comes out null.
  const QSslKey privateKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(_certificate);
  config.setPrivateKey(privateKey);
  // The server asks the client for no certificate; whether the client accepts this one is the
  // client's own check.
  config.setPeerVerifyMode(QSslSocket::VerifyNone);
  _server = std::make_unique<QSslServer>();
  _server->setSslConfiguration(config);
  connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, &TlsTestServer::onConnection);
  // Port 0 lets the system pick a free port, which port() then reports, so servers in parallel
  // tests do not collide.
  if (!_server->listen(QHostAddress::LocalHost, 0)) {
    _error = _server->errorString();
    return false;
  }
  return true;
}

quint16 TlsTestServer::port() const { return _server ? _server->serverPort() : 0; }

QUrl TlsTestServer::url(const QString &path) const {
  // The host is the address named in the certificate's subjectAltName; "localhost" would fail a
  // client's host check. `path` brings its own leading slash.
  return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(path));
}

TlsTestServer::Route TlsTestServer::json(const QByteArray &body) {
  Route r;
  r.body = body;
  r.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8"));
  return r;
}

QStringList TlsTestServer::requestedPaths() const {
  QStringList out;
  for (const Request &r : _requests) out << r.path;
  return out;
}

void TlsTestServer::onConnection() {
  while (_server->hasPendingConnections()) {
    auto *socket = qobject_cast<QSslSocket *>(_server->nextPendingConnection());
    if (!socket) continue;
    // A pending connection starts as a child of the QSslServer; here it passes to this object.
    socket->setParent(this);
    connect(socket, &QIODevice::readyRead, this, [this, socket] { onReadable(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
      _buffers.remove(socket);
      _streamLeft.remove(socket);
      socket->deleteLater();
    });
    // Bytes that arrived before readyRead was connected raise no new signal, so they are read now.
    if (socket->bytesAvailable() > 0) onReadable(socket);
  }
}

void TlsTestServer::onReadable(QSslSocket *socket) {
  QByteArray &buffer = _buffers[socket];
  buffer += socket->readAll();
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  // The headers may come in several pieces; what has arrived stays in the buffer for the next
  // call.
  if (end < 0) return;
  const QList<QByteArray> lines = buffer.left(end).split('\n');
  buffer.clear();
  Request request;
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  // "GET /a?b=1 HTTP/1.1" gives "/a?b=1": the query stays part of the path, and a route has to be
  // registered with it to match.
  request.path = QString::fromUtf8(first.value(1));
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
  }
  _requests << request;
  answer(socket, request);
}

void TlsTestServer::answer(QSslSocket *socket, const Request &request) {
  const auto it = _routes.constFind(request.path);
  if (it == _routes.cend()) {
    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  const Route &route = *it;
  // Nothing is written and the connection stays open, so the client waits for headers.
  if (route.holdHeaders) return;
  QByteArray head;
  if (!route.redirectTo.isEmpty()) {
    head = "HTTP/1.1 302 Found\r\nLocation: " + route.redirectTo.toUtf8() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    socket->write(head);
    socket->disconnectFromHost();
    return;
  }
  head = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
  for (const auto &h : route.headers) head += h.first + ": " + h.second + "\r\n";
  const qint64 bodyLength = route.streamBytes > 0 ? route.streamBytes : route.body.size();
  if (!route.noLength) {
    head += "Content-Length: " + QByteArray::number(route.announcedLength >= 0 ? route.announcedLength : bodyLength) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  // With a 1000-byte body and stallAfter 10, the headers can announce 1000 bytes while 10 follow,
  // and the connection stays open.
  if (route.stallAfter >= 0) {
    socket->write(route.body.left(route.stallAfter));
    return;
  }
  if (route.announcedLength >= 0 && route.announcedLength != bodyLength) return;  // announce only
  if (route.streamBytes > 0) {
    _streamLeft.insert(socket, route.streamBytes);
    // The rest is sent from this signal: each time encrypted bytes leave, streamOn() may top up
    // the socket.
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket] { streamOn(socket); });
    streamOn(socket);
    return;
  }
  socket->write(route.body);
  socket->disconnectFromHost();
}

void TlsTestServer::streamOn(QSslSocket *socket) {
  auto it = _streamLeft.find(socket);
  if (it == _streamLeft.end()) return;
  // Refilling waits until no more than 256 KiB are queued, then goes on up to 512 KiB, so a large
  // stream is never held in memory whole. A 100 KiB stream goes out as one chunk of 64 KiB and one
  // of 36.
  if (socket->bytesToWrite() > 256 * 1024) return;
  static const QByteArray chunk(64 * 1024, 'x');
  while (*it > 0 && socket->bytesToWrite() < 512 * 1024) {
    const qint64 n = std::min<qint64>(*it, chunk.size());
    socket->write(chunk.constData(), n);
    *it -= n;
  }
  if (*it <= 0) {
    // With the entry gone, later write signals return at the lookup above. disconnectFromHost()
    // still sends what is queued before closing.
    _streamLeft.erase(it);
    socket->disconnectFromHost();
  }
}
