/*
 * Serves scripted and demo HTTP and WebSocket traffic for one process from a single local TCP
 * listener. Bytes of a connection run through _process, which cuts them into requests; _dispatch
 * logs a request, _answer picks a reply from scripts, then filters, then routes, and _send writes
 * it and ends in _finish. An upgrade on the WebSocket path leaves this route: its socket goes
 * unread to QWebSocketServer and returns as a client whose text frames reach _onWsText. Each
 * connection answers one request at a time, guarded by its busy flag, and deferred work holds weak
 * pointers or ids because a peer may vanish meanwhile.
 */
#include "devbackend/server.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <deque>
#include <variant>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"

namespace devbackend {

namespace {

// Compared with what has arrived only while the blank line that ends the head has not been found.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Bounds a declared Content-Length and also the size of a single chunk in a chunked body.
constexpr qint64 kMaxBodyBytes = 256LL * 1024 * 1024;

// HTTP header names and the tokens looked up here ignore case, so "Close" and "close" are the
// same.
bool sameName(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Percent escapes are undone before the UTF-8 decoding, because one character may be spread over
// several escapes. A '+' stays a '+'.
QString decode(QByteArrayView raw) { return QString::fromUtf8(QByteArray::fromPercentEncoding(raw.toByteArray())); }

// Splits "/a/b/c" into {"", "a", "b", "c"}; both patterns and paths go through it.
QList<QByteArray> splitPath(const QByteArray &path) { return path.split('/'); }

// Compares whole comma-separated elements: "keep-alive, Upgrade" has the token "upgrade", while
// "closed" does not have "close". An absent header arrives as an empty value and has no token.
bool headerHasToken(const QByteArray &value, QByteArrayView token) {
  for (const QByteArray &piece : value.split(',')) {
    if (sameName(piece.trimmed(), token)) return true;
  }
  return false;
}

// One piece of a pattern between slashes. A Literal must equal the path's piece, a Param takes one
// non-empty piece, and a Rest takes all that remains of the path.
struct Segment {
  enum Kind { Literal, Param, Rest } kind = Literal;
  QString text;  // literal text or parameter name
};

// "/accounts/:id" becomes Literal "", Literal "accounts", Param "id"; the empty first literal
// pairs with the empty piece before a path's leading slash. A lone ":" stays a literal, and a bare
// "*" is a Rest without a name, which matches but binds nothing.
QList<Segment> compilePattern(const QString &pattern) {
  QList<Segment> segments;
  for (const QString &piece : pattern.split(QLatin1Char('/'))) {
    Segment segment;
    if (piece.startsWith(QLatin1Char(':')) && piece.size() > 1) {
      segment.kind = Segment::Param;
      segment.text = piece.mid(1);
    } else if (piece.startsWith(QLatin1Char('*'))) {
      segment.kind = Segment::Rest;
      segment.text = piece.mid(1);
    } else {
      segment.text = piece;
    }
    segments.append(segment);
  }
  return segments;
}

// Ranks routes that match the same path: "/a/b" has 3 literals (the empty first one counts) and
// "/a/:id" has 2, so the more specific one wins in _answer.
int literalCount(const QList<Segment> &segments) {
  int count = 0;
  for (const Segment &segment : segments) count += segment.kind == Segment::Literal ? 1 : 0;
  return count;
}

// The raw (still percent-encoded) path's segments, each decoded on its own, so an encoded
// '/' inside an id stays in the id; made once per request for all the routes it is tried on.
QStringList decodedPieces(const QByteArray &rawPath) {
  QStringList pieces;
  for (const QByteArray &piece : splitPath(rawPath)) pieces.append(decode(piece));
  return pieces;
}

// Matches a path's decoded segments against a compiled pattern.
bool matchPath(const QList<Segment> &segments, const QStringList &pieces, QHash<QString, QString> *params) {
  // A pattern without a rest segment matches only a path of its own length: every request
  // is tried on every route, and most of them differ in length.
  if (segments.size() != pieces.size() &&
      std::none_of(segments.cbegin(), segments.cend(), [](const Segment &s) { return s.kind == Segment::Rest; }))
    return false;
  // Collected apart from `params`, so that a match failing halfway leaves the caller's map as it
  // was.
  QHash<QString, QString> bound;
  for (qsizetype i = 0; i < segments.size(); ++i) {
    const Segment &segment = segments.at(i);
    if (segment.kind == Segment::Rest) {
      if (i >= pieces.size()) return false;
      const QString joined = pieces.mid(i).join(QLatin1Char('/'));
      if (joined.isEmpty()) return false;
      if (!segment.text.isEmpty()) bound.insert(segment.text, joined);
      if (params) params->insert(bound);
      return true;
    }
    // Reached by a pattern with a rest segment further on, which passes the length check above
    // even when the path is shorter.
    if (i >= pieces.size()) return false;
    const QString &piece = pieces.at(i);
    if (segment.kind == Segment::Param) {
      // Keeps "/accounts/" from matching "/accounts/:id" with an empty id.
      if (piece.isEmpty()) return false;
      bound.insert(segment.text, piece);
    } else if (piece != segment.text) {
      return false;
    }
  }
  if (segments.size() != pieces.size()) return false;
  if (params) params->insert(bound);
  return true;
}

// A wanted method of "*" accepts any request method.
bool methodMatches(const QString &wanted, const QString &method) {
  return wanted == QLatin1String("*") || wanted.compare(method, Qt::CaseInsensitive) == 0;
}

// Parses the head (request line and headers, without the blank line) into `request`.
bool parseHead(const QByteArray &head, Request *request) {
  // Splitting at '\n' and then dropping a trailing '\r' accepts lines inside the head that end in
  // a bare '\n' as well.
  QList<QByteArray> lines = head.split('\n');
  for (QByteArray &line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  while (!lines.isEmpty() && lines.first().isEmpty()) lines.removeFirst();
  if (lines.isEmpty()) return false;

  const QList<QByteArray> parts = lines.first().split(' ');
  // Exactly one space is expected between the parts: a doubled space yields an extra empty part,
  // and the request line is refused.
  if (parts.size() != 3 || parts.at(0).isEmpty() || parts.at(1).isEmpty()) return false;
  if (!parts.at(2).startsWith("HTTP/")) return false;
  // Upper case here lets later code compare plainly with "GET" and "HEAD".
  request->method = QString::fromLatin1(parts.at(0)).toUpper();
  request->httpVersion = parts.at(2);

  QByteArray target = parts.at(1);
  request->rawTarget = target;
  if (target.startsWith("http://") || target.startsWith("https://")) {  // absolute form
    const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
    target = slash < 0 ? QByteArray("/") : target.mid(slash);
  }
  const qsizetype question = target.indexOf('?');
  request->rawPath = question < 0 ? target : target.left(question);
  request->rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
  // The decoded path is what filters and log lookups compare; route matching uses rawPath, where
  // an encoded slash can still be told from a real one.
  request->path = decode(request->rawPath);
  // "a=1&b&a=2" gives (a,1), (b,""), (a,2): order and duplicates are kept, and a key without '='
  // gets an empty value. Splitting comes before decoding, so an encoded '&' or '=' stays inside
  // its key or value.
  for (const QByteArray &pair : request->rawQuery.split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype eq = pair.indexOf('=');
    const QByteArray key = eq < 0 ? pair : pair.left(eq);
    const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    request->query.append({decode(key), decode(value)});
  }

  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray &line = lines.at(i);
    if (line.isEmpty()) continue;
    const qsizetype colon = line.indexOf(':');
    // A line without a colon, or with nothing before it, makes the whole head invalid, which the
    // caller answers with 400.
    if (colon <= 0) return false;
    // Repeated headers are kept as separate entries in the order they came.
    request->headers.emplaceBack(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
  }
  return true;
}

// Decodes a complete chunked body from the front of `data`. Returns the number of bytes
// it used, 0 when more data is needed, -1 when the data is malformed.
qsizetype decodeChunked(const QByteArray &data, QByteArray *body) {
  // Starts at the front on every call and keeps no state between calls, so the caller must leave
  // the bytes in place until a positive result. For "5\r\nhello\r\n0\r\n\r\n", pos goes 3, 10, 13,
  // 15; 15 is returned and the body is "hello".
  qsizetype pos = 0;
  QByteArray out;
  for (;;) {
    const qsizetype lineEnd = data.indexOf("\r\n", pos);
    if (lineEnd < 0) return 0;
    QByteArray sizeText = data.mid(pos, lineEnd - pos);
    const qsizetype semicolon = sizeText.indexOf(';');
    // Chunk extensions, which follow a semicolon on the size line, are dropped.
    if (semicolon >= 0) sizeText.truncate(semicolon);
    bool ok = false;
    const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
    // An empty size line fails the hexadecimal parse and counts as malformed. The bound is tested
    // before size enters the sum with pos below.
    if (!ok || size < 0 || size > kMaxBodyBytes) return -1;
    pos = lineEnd + 2;
    if (size == 0) {
      // Trailers end with an empty line.
      for (;;) {
        // Trailer lines are read past and discarded. Running out of data here still means
        // "incomplete", although all of the body has arrived.
        const qsizetype end = data.indexOf("\r\n", pos);
        if (end < 0) return 0;
        const bool emptyLine = end == pos;
        pos = end + 2;
        if (emptyLine) break;
      }
      *body = out;
      return pos;
    }
    // The 2 covers the line break that follows the chunk's data.
    if (data.size() < pos + size + 2) return 0;
    out.append(data.mid(pos, size));
    pos += size + 2;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

boost::json::value Frame::json() const {
  // Text that is not valid JSON becomes a JSON null instead of an error. Nothing is cached:
  // type(), id() and payload() each parse the text again.
  auto parsed = json::parse(text.toUtf8());
  return parsed ? std::move(*parsed) : boost::json::value(nullptr);
}

QString Frame::type() const {
  // Held in a local because the pointer from member() refers into this tree and must not outlive
  // it.
  const boost::json::value value = json();
  const auto *type = json::member(value, "type");
  return type ? json::text(*type) : QString();
}

QString Frame::id() const {
  const boost::json::value value = json();
  const auto *id = json::member(value, "id");
  return id ? json::text(*id) : QString();
}

// A missing payload and an explicit null look the same to the caller.
boost::json::value Frame::payload() const {
  const boost::json::value value = json();
  const auto *payload = json::member(value, "payload");
  return payload ? *payload : boost::json::value(nullptr);
}

// ---------------------------------------------------------------------------------------

struct Server::Connection {
  // Tells _process how to read the next bytes: as a request head, as a body of known length, or as
  // a chunked body.
  enum class Phase { Head, Body, Chunked };
  int id = 0;
  // Turns null when Qt deletes the socket, hence the checks before each deferred use.
  QPointer<QTcpSocket> socket;
  quint16 peerPort = 0;
  Phase phase = Phase::Head;
  // The request whose head has been parsed while its body is still arriving; used in the Body and
  // Chunked phases.
  Request pending;
  // Body bytes still to come in the Body phase.
  qint64 remaining = 0;
  bool busy = false;     // a request is being answered; later requests wait in the socket
  bool closing = false;  // the connection is being closed; read nothing more
  bool sentContinue = false;
};

// Held by shared_ptr, so a route whose handler removes or replaces it stays alive until that
// handler returns.
struct Server::Route {
  QString method;
  QString pattern;
  QList<Segment> segments;
  int literals = 0;
  Handler handler;
};

// An answer that takes precedence over filters and routes. A positive `remaining` counts down to
// removal and a negative one lasts until the scripts are cleared; zero is not stored.
struct Server::Script {
  QString method;
  QString pattern;
  QList<Segment> segments;
  std::variant<Reply, Handler> answer;
  int remaining = -1;
};

// The counterpart of Script for incoming WebSocket frames, selected by frame type and with the
// same meaning of `remaining`.
struct Server::FrameScript {
  QString type;
  FrameHandler handler;
  int remaining = -1;
};

struct Server::WsClient {
  int id = 0;
  QPointer<QWebSocket> socket;
  // The HTTP request that opened this WebSocket, found again in _onWsConnection by the client's
  // port.
  Request upgrade;
  qint64 connectedAtMs = 0;
  // streamFrames: the frames still to send, and the bytes of those sent but not written.
  std::deque<QString> stream;
  qint64 unwritten = 0;
};

// The WebSocket server does not listen itself. It gets sockets from _handOverToWebSocket, which is
// how both protocols share one port.
Server::Server(QObject *parent) : QObject(parent) {
  _tcp = new QTcpServer(this);
  connect(_tcp, &QTcpServer::newConnection, this, &Server::_onNewConnection);
  _ws = new QWebSocketServer(QStringLiteral("devbackend"), QWebSocketServer::NonSecureMode, this);
  connect(_ws, &QWebSocketServer::newConnection, this, &Server::_onWsConnection);
}

Server::~Server() { close(); }

// Binds to the loopback interface. With port 0 the system picks a free port, which port() then
// reports.
bool Server::listen(quint16 port) { return _tcp->listen(QHostAddress::LocalHost, port); }

// May be called from inside a handler, so sockets are deleted later rather than at once. Clearing
// the maps drops the records that timers refer to weakly, and their pending replies then come to
// nothing.
void Server::close() {
  _tcp->close();
  const auto clients = _clients;
  for (const auto &client : clients) {
    if (client->socket) {
      // Must come before abort(), which would otherwise trigger the disconnected handler and
      // change _clients. A side effect is that clientDisconnected is not emitted for clients ended
      // this way.
      client->socket->disconnect(this);
      client->socket->abort();
      client->socket->deleteLater();
    }
  }
  _clients.clear();
  const auto connections = _connections;
  for (const auto &connection : connections) {
    if (connection->socket) {
      connection->socket->disconnect(this);
      connection->socket->abort();
      connection->socket->deleteLater();
    }
  }
  _connections.clear();
}

bool Server::isListening() const { return _tcp->isListening(); }

quint16 Server::port() const { return _tcp->serverPort(); }

QUrl Server::origin() const {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(port());
  return url;
}

// Same host and port as origin(), since upgrades arrive through the HTTP listener.
QUrl Server::wsUrl() const {
  QUrl url = origin();
  url.setScheme(QStringLiteral("ws"));
  url.setPath(wsPath());
  return url;
}

QString Server::errorString() const { return _tcp->errorString(); }

// Replaces the source of timestamps only; reply delays and other timers still run on real time. An
// empty function brings back the system clock.
void Server::setClock(std::function<qint64()> nowMs) { _clock = std::move(nowMs); }

qint64 Server::nowMs() const { return _clock ? _clock() : QDateTime::currentMSecsSinceEpoch(); }

// Trailing slashes go, so "/api/" is stored as "/api" and "/" as an empty prefix.
void Server::setApiPrefix(const QString &prefix) {
  QString normalised = prefix;
  while (normalised.endsWith(QLatin1Char('/'))) normalised.chop(1);
  _apiPrefix = normalised;
}

// --- routes ----------------------------------------------------------------------------

void Server::route(const QString &method, const QString &pattern, Handler handler) {
  // Registering a method and pattern again replaces the old handler. The new entry goes to the end
  // of the list, where it also wins ties against equally specific routes.
  removeRoute(method, pattern);
  auto route = std::make_shared<Route>();
  route->method = method.toUpper();
  route->pattern = pattern;
  route->segments = compilePattern(pattern);
  route->literals = literalCount(route->segments);
  route->handler = std::move(handler);
  _routes.append(route);
}

// Compares the pattern's text, not what it matches: "/a/:id" and "/a/:key" are two different
// routes here.
void Server::removeRoute(const QString &method, const QString &pattern) {
  _routes.removeIf([&](const std::shared_ptr<Route> &route) {
    return route->method.compare(method, Qt::CaseInsensitive) == 0 && route->pattern == pattern;
  });
}

QStringList Server::routeList() const {
  QStringList list;
  for (const auto &route : _routes) list.append(route->method + QLatin1Char(' ') + route->pattern);
  return list;
}

// A filter registered under a known name takes over that filter's position. Position matters,
// because the first filter to return a reply ends the search.
void Server::addFilter(const QString &name, Filter filter) {
  for (auto &entry : _filters) {
    if (entry.first == name) {
      entry.second = std::move(filter);
      return;
    }
  }
  _filters.append({name, std::move(filter)});
}

void Server::removeFilter(const QString &name) {
  _filters.removeIf([&](const QPair<QString, Filter> &entry) { return entry.first == name; });
}

// Keeps the address of `demo`, not a copy; ownership stays with the caller.
void Server::installDemoRoutes(DemoData &demo) {
  _demo = &demo;
  RouteRegistry::installAll(*this, demo);
}

// --- scripting -------------------------------------------------------------------------

void Server::script(const QString &method, const QString &path, Reply reply, int times) {
  // A stored 0 would behave like an unlimited script, because only positive counts are run down.
  if (times == 0) return;
  auto script = std::make_shared<Script>();
  script->method = method.toUpper();
  script->pattern = path;
  script->segments = compilePattern(path);
  script->answer = std::move(reply);
  script->remaining = times;
  _scripts.append(script);
}

// Shares one list with the fixed replies, searched in the order of adding. Two scripts for the
// same path with times 1 therefore answer the first and the second request in turn.
void Server::script(const QString &method, const QString &path, Handler handler, int times) {
  if (times == 0) return;
  auto script = std::make_shared<Script>();
  script->method = method.toUpper();
  script->pattern = path;
  script->segments = compilePattern(path);
  script->answer = std::move(handler);
  script->remaining = times;
  _scripts.append(script);
}

void Server::clearScripts() { _scripts.clear(); }

int Server::scriptCount() const { return static_cast<int>(_scripts.size()); }

// --- request log -----------------------------------------------------------------------

QList<Request> Server::requests() const { return _log; }

// Compares the decoded path exactly, without patterns or query. An empty method accepts all
// methods.
QList<Request> Server::requestsTo(const QString &path, const QString &method) const {
  QList<Request> matching;
  for (const Request &request : _log) {
    if (request.path == path && (method.isEmpty() || methodMatches(method, request.method))) matching.append(request);
  }
  return matching;
}

int Server::requestCount() const { return static_cast<int>(_log.size()); }

namespace {

// Counts per key in the order the keys first appear.
template <typename List, typename KeyOf>
QList<QPair<QString, int>> countInOrder(const List &entries, KeyOf keyOf) {
  QList<QPair<QString, int>> counts;
  // Maps a key to its index in `counts`, which preserves first-seen order: keys a, b, a give
  // (a,2), (b,1).
  QHash<QString, qsizetype> at;
  for (const auto &entry : entries) {
    const QString key = keyOf(entry);
    const auto it = at.constFind(key);
    if (it == at.constEnd()) {
      at.insert(key, counts.size());
      counts.append({key, 1});
    } else {
      ++counts[*it].second;
    }
  }
  return counts;
}

}  // namespace

// Covers the entries still in the log, so requests trimmed by the log limit are not counted.
QList<QPair<QString, int>> Server::requestCountsByPath() const {
  return countInOrder(_log, [](const Request &r) { return r.path; });
}

void Server::clearLog() { _log.clear(); }

namespace {

// Drops the oldest entries: a limit of 3 on 5 entries removes the first 2. A negative limit means
// unlimited, and 0 keeps nothing.
template <typename T>
void trimTo(QList<T> &list, int limit) {
  if (limit >= 0 && list.size() > limit) list.remove(0, list.size() - limit);
}

}  // namespace

// One limit governs the request log and both frame logs, each trimmed separately and at once.
void Server::setLogLimit(int maxEntries) {
  _logLimit = maxEntries;
  trimTo(_log, _logLimit);
  trimTo(_sent, _logLimit);
  trimTo(_received, _logLimit);
}

// The signal comes last, so a slot that looks at the log sees it already updated and trimmed.
void Server::_record(const Request &request) {
  _log.append(request);
  trimTo(_log, _logLimit);
  emit requestReceived(request);
}

// --- HTTP ------------------------------------------------------------------------------

void Server::_onNewConnection() {
  // One newConnection signal may stand for several waiting sockets, so all of them are taken.
  while (QTcpSocket *socket = _tcp->nextPendingConnection()) {
    auto connection = std::make_shared<Connection>();
    connection->id = _nextConnectionId++;
    connection->socket = socket;
    connection->peerPort = socket->peerPort();
    // Without it a reply's second segment (its body after the head, or the rest of a large
    // one) waits in the kernel until the client acknowledges the first, and a client that
    // has nothing to send acknowledges only when its delayed-ACK timer runs out: some 40 ms
    // on every such reply.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    _connections.insert(socket, connection);
    // The map owns the record. A strong pointer in the lambda would keep it alive after the map
    // has let it go.
    std::weak_ptr<Connection> weak = connection;
    connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
      if (auto alive = weak.lock()) _onReadyRead(alive.get());
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      // Marking the record as closing stops a _process loop that may still be running on it
      // further up the stack.
      if (auto connection = _connections.take(socket)) connection->closing = true;
      socket->disconnect(this);
      socket->deleteLater();
    });
    // Bytes that came in before readyRead was connected would otherwise sit unread until more
    // arrive.
    if (socket->bytesAvailable() > 0) _onReadyRead(connection.get());
  }
}

void Server::_onReadyRead(Connection *connection) { _process(connection); }

// Runs the connection's state machine until data runs out, a reply is outstanding or the
// connection closes. It is entered when bytes arrive and again from _finish, so pipelined requests
// already in the socket are not left waiting for new bytes.
void Server::_process(Connection *connection) {
  // Handlers may close the server; keep the connection record alive meanwhile.
  const std::shared_ptr<Connection> keep = connection->socket ? _connections.value(connection->socket) : nullptr;
  // The record is no longer in the map once the connection has ended or its socket has gone to the
  // WebSocket server.
  if (!keep) return;
  while (!connection->busy && !connection->closing && connection->socket) {
    QTcpSocket *socket = connection->socket;
    switch (connection->phase) {
      case Connection::Phase::Head: {
        // Peeking leaves an incomplete head in the socket, which serves as the buffer until the
        // rest comes.
        const QByteArray available = socket->peek(socket->bytesAvailable());
        // Blank lines between requests are allowed.
        qsizetype skip = 0;
        while (skip < available.size() && (available.at(skip) == '\r' || available.at(skip) == '\n')) ++skip;
        if (skip > 0) {
          socket->skip(skip);
          // The offsets in `available` no longer fit the socket after the skip, so the loop takes
          // a fresh look.
          continue;
        }
        const qsizetype end = available.indexOf("\r\n\r\n");
        if (end < 0) {
          if (available.size() > kMaxHeadBytes) {
            connection->busy = true;
            _send(connection, Request(),
                  Reply::error(431, QStringLiteral("请求头过大"), QStringLiteral("bad_request")));
          }
          return;
        }
        Request request;
        request.connectionId = connection->id;
        request.peerPort = connection->peerPort;
        if (!parseHead(available.left(end), &request)) {
          // The 4 is the length of the blank-line separator. The connection is closed after the
          // reply, as a broken head does not tell where its body would end.
          socket->skip(end + 4);
          connection->busy = true;
          Reply reply = Reply::error(400, QStringLiteral("请求格式无效"), QStringLiteral("bad_request"));
          reply.headers.emplaceBack("Connection", "close");
          _send(connection, request, reply);
          return;
        }
        request.isWebSocketUpgrade = request.method == QLatin1String("GET") &&
                                     headerHasToken(request.header("Upgrade"), "websocket") &&
                                     headerHasToken(request.header("Connection"), "upgrade");
        // An upgrade request for any other path goes on as plain HTTP, and _send closes the
        // connection after its reply.
        if (request.isWebSocketUpgrade && request.path == wsPath()) {
          // The head stays in the socket until we know whether QWebSocketServer takes it.
          _handOverToWebSocket(connection, request);
          return;
        }
        socket->skip(end + 4);
        const QByteArray transferEncoding = request.header("Transfer-Encoding");
        // Chunked coding takes precedence: a Content-Length beside it is not looked at.
        if (headerHasToken(transferEncoding, "chunked")) {
          connection->pending = request;
          connection->phase = Connection::Phase::Chunked;
        } else {
          bool ok = true;
          const QByteArray lengthText = request.header("Content-Length").trimmed();
          // No length header means no body. Text that is not a number, or overflows 64 bits,
          // clears `ok` and is refused below.
          const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
          if (!ok || length < 0 || length > kMaxBodyBytes) {
            connection->busy = true;
            // A readable length above the limit gives 413; a negative or unreadable one gives 400.
            // Since the body is not consumed, the connection must close, or its bytes would be
            // taken for the next request.
            Reply reply = Reply::error(ok && length > 0 ? 413 : 400, QStringLiteral("请求体长度无效"),
                                       QStringLiteral("bad_request"));
            reply.headers.emplaceBack("Connection", "close");
            _send(connection, request, reply);
            return;
          }
          if (length == 0) {
            // If the reply is written at once, busy is clear again and the loop goes on with the
            // next pipelined request. A delayed reply leaves busy set and ends the loop.
            _dispatch(connection, request);
            continue;
          }
          connection->pending = request;
          connection->remaining = length;
          connection->phase = Connection::Phase::Body;
        }
        connection->sentContinue = false;
        // The client holds back its body until it sees this interim reply. If body bytes are
        // already here, it is not waiting and the reply is left out.
        if (headerHasToken(request.header("Expect"), "100-continue") && socket->bytesAvailable() == 0) {
          socket->write("HTTP/1.1 100 Continue\r\n\r\n");
          connection->sentContinue = true;
        }
        continue;
      }
      case Connection::Phase::Body: {
        if (socket->bytesAvailable() == 0) return;
        // Only what has come in: read(n) allocates n bytes first, and a large upload arrives
        // in many small pieces.
        const QByteArray chunk = socket->read(std::min(connection->remaining, socket->bytesAvailable()));
        connection->pending.body.append(chunk);
        connection->remaining -= chunk.size();
        if (connection->remaining > 0) return;
        // Phase and pending request are reset before the handler runs, so the connection is ready
        // for another head whatever the handler does.
        connection->phase = Connection::Phase::Head;
        _dispatch(connection, std::exchange(connection->pending, Request()));
        continue;
      }
      case Connection::Phase::Chunked: {
        // Decoding starts over on every arrival until the final chunk is there, so the undecoded
        // bytes stay in the socket.
        const QByteArray available = socket->peek(socket->bytesAvailable());
        QByteArray body;
        const qsizetype used = decodeChunked(available, &body);
        if (used == 0) return;
        connection->phase = Connection::Phase::Head;
        if (used < 0) {
          connection->busy = true;
          Reply reply = Reply::error(400, QStringLiteral("分块编码无效"), QStringLiteral("bad_request"));
          reply.headers.emplaceBack("Connection", "close");
          _send(connection, connection->pending, reply);
          return;
        }
        // Removes just this body; bytes of a following request remain in the socket.
        socket->skip(used);
        Request request = std::exchange(connection->pending, Request());
        request.body = body;
        _dispatch(connection, request);
        continue;
      }
    }
  }
}

// Logging precedes answering, so a handler that reads requests() finds its own request there. Busy
// is set first and stays set until _finish clears it.
void Server::_dispatch(Connection *connection, Request request) {
  connection->busy = true;
  request.seq = _nextSeq++;
  request.receivedAtMs = nowMs();
  // The log keeps the request as it arrived; route parameters are bound on a copy.
  _record(request);
  bool scripted = false;
  const Reply reply = _answer(request, &scripted);
  _send(connection, request, reply);
}

// A matching script ends the search before any filter runs, so filters that merely observe do not
// see scripted requests. Filters also run before route parameters are bound and find `params`
// empty.
Reply Server::_answer(Request &request, bool *scripted) {
  const QStringList pieces = decodedPieces(request.rawPath);
  for (qsizetype i = 0; i < _scripts.size(); ++i) {
    // A copy of the shared pointer: the entry may be removed from the list below, or by its own
    // handler, while its answer is still in use.
    const std::shared_ptr<Script> script = _scripts.at(i);
    QHash<QString, QString> params;
    if (!methodMatches(script->method, request.method) || !matchPath(script->segments, pieces, &params)) {
      continue;
    }
    // With times 2, the first match leaves 1 and the second leaves 0 and removes the script.
    // Negative counts are not touched.
    if (script->remaining > 0 && --script->remaining == 0) _scripts.removeAt(i);
    request.params = params;
    *scripted = true;
    if (const auto *reply = std::get_if<Reply>(&script->answer)) return *reply;
    return std::get<Handler>(script->answer)(request);
  }

  for (const auto &filter : std::as_const(_filters)) {
    if (std::optional<Reply> reply = filter.second(request)) return *reply;
  }

  std::shared_ptr<Route> best;
  QHash<QString, QString> bestParams;
  bool pathKnown = false;
  for (const auto &route : std::as_const(_routes)) {
    QHash<QString, QString> params;
    if (!matchPath(route->segments, pieces, &params)) continue;
    // Noted before the method is checked, to tell a known path with the wrong method (405) from an
    // unknown path (404).
    pathKnown = true;
    if (!methodMatches(route->method, request.method)) continue;
    // The >= lets the later registration win among equally specific routes. For "/a/b", the route
    // "/a/b" beats "/a/:id" by 3 literals to 2, whichever was added first.
    if (!best || route->literals >= best->literals) {
      best = route;
      bestParams = params;
    }
  }
  if (best) {
    request.params = bestParams;
    return best->handler(request);
  }
  const QString what = request.method + QLatin1Char(' ') + request.path;
  if (pathKnown)
    return Reply::error(405, QStringLiteral("不支持的请求方法: ") + what, QStringLiteral("method_not_allowed"));
  return Reply::error(404, QStringLiteral("接口不存在: ") + what, QStringLiteral("not_found"));
}

// Turns a reply into bytes, including the deliberate misbehaviour it may ask for: delay, silence,
// early close, reset or a dripping body. Callers set busy beforehand, and a path that completes
// the exchange normally goes through _finish.
void Server::_send(Connection *connection, const Request &request, const Reply &reply) {
  if (reply.delayMs > 0) {
    // The copy has its delay cleared, so the second pass writes it instead of waiting again.
    // Meanwhile busy stays set, and the reply is dropped if the connection has ended by then.
    Reply later = reply;
    later.delayMs = 0;
    std::weak_ptr<Connection> weak = _connections.value(connection->socket);
    QTimer::singleShot(reply.delayMs, this, [this, weak, request, later] {
      if (auto alive = weak.lock(); alive && alive->socket && !alive->closing) _send(alive.get(), request, later);
    });
    return;
  }
  if (reply.never) return;  // stays busy: nothing more is read from this connection
  QTcpSocket *socket = connection->socket;
  if (!socket) return;
  // Closes without writing even a status line.
  if (reply.closeImmediately) {
    _finish(connection, true);
    return;
  }

  // HTTP/1.1 keeps the connection unless told "close", while HTTP/1.0 closes it unless told
  // "keep-alive". The conditions that follow can only turn keeping off.
  const bool http10 = request.httpVersion == "HTTP/1.0";
  const QByteArray connectionHeader = request.header("Connection");
  bool keepAlive = http10 ? headerHasToken(connectionHeader, "keep-alive") : !headerHasToken(connectionHeader, "close");
  if (headerHasToken(reply.header("Connection"), "close")) keepAlive = false;
  if (reply.closeMidway || reply.resetMidway) keepAlive = false;
  if (request.isWebSocketUpgrade) keepAlive = false;  // a refused upgrade leaves nothing to reuse

  // Interim replies, 204 and 304 carry no body in HTTP, so a body set on such a reply is dropped
  // together with its describing headers.
  const bool bodyAllowed = reply.status >= 200 && reply.status != 204 && reply.status != 304;
  QByteArray body = bodyAllowed ? reply.body : QByteArray();
  const bool chunked = bodyAllowed && reply.chunked;
  if (chunked) {
    QByteArray coded;
    constexpr qsizetype kChunk = 16 * 1024;
    // A body of 40000 bytes goes out as pieces of 16384, 16384 and 7232 bytes, with the sizes
    // written in hexadecimal as 4000, 4000 and 1c40. An empty body is just the closing zero chunk.
    for (qsizetype at = 0; at < body.size(); at += kChunk) {
      const QByteArray piece = body.mid(at, kChunk);
      coded += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    body = coded + "0\r\n\r\n";
  }
  QList<QPair<QByteArray, QByteArray>> headers;
  if (bodyAllowed && !reply.contentType.isEmpty()) headers.emplaceBack("Content-Type", reply.contentType);
  if (chunked)
    headers.emplaceBack("Transfer-Encoding", "chunked");
  else if (bodyAllowed)
    headers.emplaceBack("Content-Length", QByteArray::number(body.size()));
  headers.emplaceBack("Connection", keepAlive ? "keep-alive" : "close");
  headers.emplaceBack("Server", "devbackend");
  // Headers set on the reply replace generated ones of the same name. Removal is finished before
  // the append, so a header the reply itself repeats is sent as often as it is listed.
  for (const auto &header : reply.headers) {
    headers.removeIf([&](const QPair<QByteArray, QByteArray> &entry) { return sameName(entry.first, header.first); });
  }
  headers.append(reply.headers);

  QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
  for (const auto &[name, value] : headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  // A HEAD request gets the headers of the full reply, Content-Length included, but no body.
  const bool headOnly = request.method == QLatin1String("HEAD");
  const bool drips = reply.dripMs > 0 && !headOnly && !body.isEmpty();
  if (!reply.closeMidway && !reply.resetMidway && !drips) {
    // The head and the body in one write: the socket hands the kernel one of its buffered
    // pieces at a time, so written apart they leave as two segments.
    if (!headOnly) head += body;
    socket->write(head);
    _finish(connection, !keepAlive);
    return;
  }
  // The cases below send the head by itself, because the body follows in part or slowly.
  socket->write(head);
  // The head has announced the complete body: of 100 bytes declared, 50 are sent before the close,
  // so the client sees a truncated reply.
  if (reply.closeMidway) {
    if (!headOnly) socket->write(body.left(body.size() / 2));
    _finish(connection, true);
    return;
  }
  std::weak_ptr<Connection> weak = _connections.value(socket);
  if (reply.resetMidway) {
    if (!headOnly) socket->write(body.left(body.size() / 2));
    // Stops further requests from being read during the wait before the reset.
    connection->closing = true;
    // Once the bytes are on their way, close with SO_LINGER 0: the peer sees a reset.
    QTimer::singleShot(50, this, [weak] {
      auto alive = weak.lock();
      if (!alive || !alive->socket) return;
      // abort() discards whatever is still in Qt's buffer, so the half body is pushed to the
      // kernel first.
      alive->socket->flush();
#ifdef Q_OS_UNIX
      const linger hard{1, 0};
      ::setsockopt(int(alive->socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
#endif
      alive->socket->abort();
    });
    return;
  }
  // What is left: a body written a byte at a time.
  auto *timer = new QTimer(this);
  // Shared between ticks as the count of bytes already sent.
  auto sent = std::make_shared<qsizetype>(0);
  connect(timer, &QTimer::timeout, this, [this, weak, timer, sent, body, keepAlive] {
    auto alive = weak.lock();
    // The connection ended in the middle of the body; the timer then removes itself.
    if (!alive || !alive->socket || alive->closing) {
      timer->deleteLater();
      return;
    }
    alive->socket->write(body.mid(*sent, 1));
    // A 3-byte body with dripMs 10 takes three ticks, about 30 ms. Until the last one busy stays
    // set, and the next request waits.
    if (++*sent < body.size()) return;
    timer->deleteLater();
    _finish(alive.get(), !keepAlive);
  });
  timer->start(reply.dripMs);
}

// Ends an exchange, either by closing or by freeing the connection for its next request.
void Server::_finish(Connection *connection, bool close) {
  QTcpSocket *socket = connection->socket;
  if (!socket) return;
  if (close) {
    connection->closing = true;
    socket->disconnectFromHost();  // after the pending bytes are written
    return;
  }
  connection->busy = false;
  // Further pipelined requests are read on the next turn of the event loop.
  std::weak_ptr<Connection> weak = _connections.value(socket);
  // Going through the event loop avoids nesting _process inside the _send call that it started
  // itself.
  QTimer::singleShot(0, this, [this, weak] {
    if (auto alive = weak.lock(); alive && alive->socket) _process(alive.get());
  });
}

// --- WebSocket -------------------------------------------------------------------------

void Server::refuseWebSocket(int status) { _refuseStatus = status; }

// Decides whether an upgrade goes through: the first matching script is asked, then the standing
// refusal status, then the filters. The request is logged before that, so refused upgrades appear
// in the log too.
void Server::_handOverToWebSocket(Connection *connection, Request request) {
  QTcpSocket *socket = connection->socket;
  request.seq = _nextSeq++;
  request.receivedAtMs = nowMs();
  _record(request);

  bool scripted = false;
  std::optional<Reply> refusal;
  {
    // Parameters are bound on this copy; the filters and the client's stored upgrade get the
    // request without them.
    Request probe = request;
    const QStringList pieces = decodedPieces(probe.rawPath);
    for (qsizetype i = 0; i < _scripts.size() && !refusal; ++i) {
      const auto script = _scripts.at(i);
      QHash<QString, QString> params;
      if (!methodMatches(script->method, probe.method) || !matchPath(script->segments, pieces, &params)) {
        continue;
      }
      Reply reply;
      if (const auto *fixed = std::get_if<Reply>(&script->answer)) {
        reply = *fixed;
      } else {
        probe.params = params;
        reply = std::get<Handler>(script->answer)(probe);
      }
      if (script->remaining > 0 && --script->remaining == 0) _scripts.removeAt(i);
      scripted = true;
      // Status 101 from a script means "let it through"; any other status becomes the refusal. One
      // script is consulted per upgrade.
      if (reply.status != 101) refusal = reply;
      break;
    }
  }
  // A script that answered 101 overrides the standing refusal.
  if (!refusal && !scripted && _refuseStatus != 0) {
    refusal = Reply::error(_refuseStatus, QStringLiteral("WebSocket 连接被拒绝"), QString::number(_refuseStatus));
  }
  if (!refusal) {
    for (const auto &filter : std::as_const(_filters)) {
      // Any reply from a filter refuses the upgrade, whatever its status, even after a script let
      // it through.
      if (std::optional<Reply> reply = filter.second(request)) {
        refusal = *reply;
        break;
      }
    }
  }

  if (refusal) {
    // The head was only peeked at so far and is removed now that this server answers it. _process
    // has already found the separator, so the search succeeds.
    socket->skip(socket->peek(socket->bytesAvailable()).indexOf("\r\n\r\n") + 4);
    connection->busy = true;
    refusal->headers.emplaceBack("Connection", "close");
    _send(connection, request, *refusal);
    return;
  }

  // Hand the untouched socket to QWebSocketServer; it reads the head itself.
  socket->disconnect(this);
  // `keep` holds the record while it is still used below, although the map has given it up;
  // closing then ends the loop in _process.
  const std::shared_ptr<Connection> keep = _connections.take(socket);
  connection->closing = true;
  // Stored before the handover, so that _onWsConnection can find it when the handshake is done.
  _pendingUpgrades.append(request);
  while (_pendingUpgrades.size() > 32) _pendingUpgrades.removeFirst();  // handshakes that never completed
  _ws->handleConnection(socket);
}

// Reaches clients already connected; later ones receive a non-zero size in _onWsConnection.
void Server::setOutgoingFrameSize(quint64 bytes) {
  _outgoingFrameSize = bytes;
  for (const auto &client : std::as_const(_clients)) {
    if (client->socket) client->socket->setOutgoingFrameSize(bytes);
  }
}

void Server::_onWsConnection() {
  while (QWebSocket *socket = _ws->nextPendingConnection()) {
    auto client = std::make_shared<WsClient>();
    client->id = _nextClientId++;
    client->socket = socket;
    client->connectedAtMs = nowMs();
    for (qsizetype i = 0; i < _pendingUpgrades.size(); ++i) {
      // The client's port links the finished WebSocket to its HTTP request. Taking the entry out
      // keeps it from being used twice; without a match the upgrade stays an empty request.
      if (_pendingUpgrades.at(i).peerPort == socket->peerPort()) {
        client->upgrade = _pendingUpgrades.takeAt(i);
        break;
      }
    }
    socket->setParent(this);
    if (_outgoingFrameSize > 0) socket->setOutgoingFrameSize(_outgoingFrameSize);
    _clients.append(client);
    // Valid as long as _clients holds the record; close() cuts the socket's signals before it
    // clears that list.
    WsClient *raw = client.get();
    connect(socket, &QWebSocket::textMessageReceived, this, [this, raw](const QString &text) { _onWsText(raw, text); });
    connect(socket, &QWebSocket::bytesWritten, this, [this, raw](qint64 written) {
      // The signal also reports bytes of frames sent outside a stream, which were not added to
      // `unwritten`; hence the floor at 0. Each report may open the window for more stream frames.
      raw->unwritten = std::max<qint64>(0, raw->unwritten - written);
      if (!raw->stream.empty()) _pumpStream(raw);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
      for (qsizetype i = 0; i < _clients.size(); ++i) {
        if (_clients.at(i)->socket == socket) {
          const int id = _clients.at(i)->id;
          // The record is removed before the signal, so a slot that asks clientCount() gets the
          // number without this client.
          _clients.removeAt(i);
          _lastCloseCode = socket->closeCode();
          emit clientDisconnected(id);
          break;
        }
      }
      socket->deleteLater();
    });
    emit clientConnected(client->id);
  }
}

QList<Server::Client> Server::clients() const {
  QList<Client> list;
  for (const auto &client : _clients) list.append(Client{client->id, client->upgrade, client->connectedAtMs});
  return list;
}

int Server::clientCount() const { return static_cast<int>(_clients.size()); }

// A negative clientId addresses all clients. The result counts the clients the frame was sent to,
// and 0 means nobody was connected.
int Server::pushFrame(const QString &text, int clientId) {
  int count = 0;
  // Sending emits frameSent, and a slot may change _clients; the copy keeps the loop and the
  // records intact.
  const auto clients = _clients;
  for (const auto &client : clients) {
    if (clientId >= 0 && client->id != clientId) continue;
    if (!client->socket || client->socket->state() != QAbstractSocket::ConnectedState) continue;
    _sendFrame(client.get(), text);
    ++count;
  }
  return count;
}

// Queues frames behind those still waiting for a client and starts sending. Unlike pushFrame, it
// holds frames back while too many bytes are unwritten. The result counts clients, not frames.
int Server::streamFrames(const QStringList &frames, int clientId) {
  int count = 0;
  const auto clients = _clients;
  for (const auto &client : clients) {
    if (clientId >= 0 && client->id != clientId) continue;
    if (!client->socket || client->socket->state() != QAbstractSocket::ConnectedState) continue;
    client->stream.insert(client->stream.end(), frames.cbegin(), frames.cend());
    _pumpStream(client.get());
    ++count;
  }
  return count;
}

// Sums over clients, so a frame queued for two clients counts twice; frames already sent are left
// out.
qsizetype Server::streamingFrames() const {
  qsizetype waiting = 0;
  for (const auto &client : _clients) waiting += qsizetype(client->stream.size());
  return waiting;
}

// Sends until the unwritten bytes reach the window, then returns; bytesWritten calls it again as
// the socket drains. The window is checked before each frame, so the last one may overshoot it.
void Server::_pumpStream(WsClient *client) {
  while (!client->stream.empty() && client->unwritten < kStreamWindowBytes) {
    if (!client->socket || client->socket->state() != QAbstractSocket::ConnectedState) {
      // The remaining frames have no receiver any more and would otherwise keep streamingFrames()
      // above zero.
      client->stream.clear();
      return;
    }
    const QString text = std::move(client->stream.front());
    // Taken off the queue before sending, because a slot on frameSent may queue more frames or
    // pump this client again.
    client->stream.pop_front();
    client->unwritten += _sendFrame(client, text);
  }
}

QString Server::eventText(const QString &type, const boost::json::value &payload, const QString &id) const {
  boost::json::object envelope;
  envelope["type"] = json::str(type);
  envelope["payload"] = payload;
  envelope["timestamp"] = nowMs();
  // Null and empty differ here: a null id leaves the field out, while an empty but non-null one is
  // written as "".
  if (!id.isNull()) envelope["id"] = json::str(id);
  return QString::fromUtf8(json::serialize(envelope));
}

int Server::pushEvent(const QString &type, const boost::json::value &payload, int clientId, const QString &id) {
  return pushFrame(eventText(type, payload, id), clientId);
}

// The client's socket must be set; callers check it. The frame is in the log before frameSent is
// emitted, and the returned byte count feeds the stream window.
qint64 Server::_sendFrame(WsClient *client, const QString &text) {
  const qint64 sent = client->socket->sendTextMessage(text);
  _sent.append(Frame{client->id, nowMs(), text});
  trimTo(_sent, _logLimit);
  emit frameSent(client->id, text);
  return sent;
}

// Logs a frame, then looks for an answer: automatic pong, frame scripts, the general handler and
// last the handler for the type. A frame for which none of them has an answer is met with silence.
void Server::_onWsText(WsClient *client, const QString &text) {
  const Frame frame{client->id, nowMs(), text};
  _received.append(frame);
  trimTo(_received, _logLimit);
  emit frameReceived(client->id, text);
  if (!client->socket) return;

  const boost::json::value value = frame.json();
  const QString type = frame.type();
  // Comes ahead of the scripts, so a script for "ping" takes effect only while automatic pongs are
  // off.
  if (_autoPong && type == QLatin1String("ping")) {
    boost::json::object pongPayload;
    const boost::json::value payload = frame.payload();
    if (const auto *timestamp = json::member(payload, "timestamp")) {
      // The client's own timestamp goes back as it came, which lets the client measure the round
      // trip.
      pongPayload["timestamp"] = *timestamp;
    } else {
      pongPayload["timestamp"] = nowMs();
    }
    _sendFrame(client, eventText(QStringLiteral("pong"), pongPayload));
    return;
  }

  std::optional<WsAnswer> answer;
  // Kept apart from `answer`, since a script may match and answer nothing. The frame is then used
  // up, and the handlers below are not asked.
  bool taken = false;
  for (qsizetype i = 0; i < _frameScripts.size(); ++i) {
    const std::shared_ptr<FrameScript> script = _frameScripts.at(i);
    if (script->type != QLatin1String("*") && script->type != type) continue;
    if (script->remaining > 0 && --script->remaining == 0) _frameScripts.removeAt(i);
    answer = script->handler(frame);
    taken = true;
    break;
  }
  // When the general handler returns nothing, the frame falls through to the handler for its type.
  if (!taken && _frameHandler) answer = _frameHandler(frame);
  if (!answer && !taken) {
    const auto handler = _frameTypeHandlers.constFind(type);
    if (handler != _frameTypeHandlers.constEnd() && *handler) answer = (*handler)(frame);
  }
  if (!answer) return;
  if (auto delay = _answerDelays.find(type); delay != _answerDelays.end()) {
    // Adds to the answer's own delay: 200 ms plus 300 ms gives 500 ms. Frames without an answer do
    // not use up a count, as they have returned above.
    answer->delayMs += delay->delayMs;
    if (--delay->times <= 0) _answerDelays.erase(delay);
  }

  const auto *idValue = json::member(value, "id");
  // Only a string id is echoed; with any other kind the answer carries no id.
  const QString id = idValue && idValue->is_string() ? json::text(*idValue) : QString();
  // The client is looked up again by id when the answer is due, because it may have disconnected
  // during the delay; the answer is then dropped.
  const int clientId = client->id;
  auto sendAnswer = [this, clientId, id, payload = answer->payload] {
    for (const auto &candidate : std::as_const(_clients)) {
      if (candidate->id == clientId && candidate->socket) {
        _sendFrame(candidate.get(), eventText(QStringLiteral("cs_chat_response"), payload, id));
        return;
      }
    }
  };
  if (answer->delayMs > 0) {
    QTimer::singleShot(answer->delayMs, this, sendAnswer);
  } else {
    sendAnswer();
  }
}

// An empty answer is meaningful: it scripts silence for that frame type.
void Server::scriptFrame(const QString &type, std::optional<WsAnswer> answer, int times) {
  scriptFrame(
      type, [answer](const Frame &) { return answer; }, times);
}

void Server::scriptFrame(const QString &type, FrameHandler handler, int times) {
  // As with HTTP scripts, a negative count is unlimited, and a zero count or an empty handler adds
  // nothing.
  if (times == 0 || !handler) return;
  auto script = std::make_shared<FrameScript>();
  script->type = type;
  script->handler = std::move(handler);
  script->remaining = times;
  _frameScripts.append(script);
}

void Server::clearFrameScripts() { _frameScripts.clear(); }

// There is one handler per type: a new one replaces the old, and an empty one removes it.
void Server::handleFrameType(const QString &type, FrameHandler handler) {
  if (handler) {
    _frameTypeHandlers.insert(type, std::move(handler));
  } else {
    _frameTypeHandlers.remove(type);
  }
}

QList<Frame> Server::sentFrames() const { return _sent; }

QList<Frame> Server::receivedFrames() const { return _received; }

// Parses each logged frame anew to read its type, so the cost grows with the log.
QList<Frame> Server::sentFramesOfType(const QString &type) const {
  QList<Frame> frames;
  for (const Frame &frame : _sent) {
    if (frame.type() == type) frames.append(frame);
  }
  return frames;
}

QList<Frame> Server::receivedFramesOfType(const QString &type) const {
  QList<Frame> frames;
  for (const Frame &frame : _received) {
    if (frame.type() == type) frames.append(frame);
  }
  return frames;
}

// Frames that carry no type are counted together under an empty name.
QList<QPair<QString, int>> Server::receivedFrameCountsByType() const {
  return countInOrder(_received, [](const Frame &f) { return f.type(); });
}

void Server::clearFrames() {
  _sent.clear();
  _received.clear();
}

// Replaces an earlier delay for the type instead of adding to it. The entry disappears after
// `times` answers, and a count of zero or less cancels it.
void Server::delayFrameAnswers(const QString &type, int delayMs, int times) {
  if (times <= 0) {
    _answerDelays.remove(type);
    return;
  }
  _answerDelays.insert(type, {delayMs, times});
}

// Cuts the connections without a closing handshake, as a lost network would. The copied list is
// needed because the disconnected handler removes entries from _clients.
void Server::dropClients() {
  const auto clients = _clients;
  for (const auto &client : clients) {
    if (client->socket) client->socket->abort();
  }
}

// Ends the connections with a proper close frame that carries the code and reason. The records
// leave _clients once the sockets report that they are disconnected.
void Server::closeClients(QWebSocketProtocol::CloseCode code, const QString &reason) {
  const auto clients = _clients;
  for (const auto &client : clients) {
    if (client->socket) client->socket->close(code, reason);
  }
}

}  // namespace devbackend
