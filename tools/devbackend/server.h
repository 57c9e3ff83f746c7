#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocketProtocol>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "devbackend/reply.h"
#include "devbackend/request.h"

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace devbackend {

class DemoData;

// One WebSocket text frame, sent or received.
struct Frame {
  int clientId = 0;
  qint64 atMs = 0;  // server clock
  QString text;

  // The frame parsed as JSON (null when it is no JSON).
  boost::json::value json() const;
  // Envelope members of a JSON frame: `type`, `id` (empty when absent) and `payload`.
  QString type() const;
  QString id() const;
  boost::json::value payload() const;
};

// The answer to a WebSocket request frame: sent back as a `cs_chat_response` frame that
// carries the request's id and this payload, after `delayMs`.
struct WsAnswer {
  // Implicit from anything a JSON value can be made of, so a handler may simply
  // `return boost::json::object{...};`.
  template <typename T>
  requires std::is_constructible_v<boost::json::value, T> WsAnswer(
      T &&answerPayload, int answerDelayMs = 0)  // NOLINT(google-explicit-constructor)
      : payload(std::forward<T>(answerPayload)), delayMs(answerDelayMs) {}
  boost::json::value payload;
  int delayMs = 0;
};

// A local stand-in of the maker's backend: HTTP/1.1 and the WebSocket channel at /ws on
// 127.0.0.1. Tests start one in-process on a free port, script it and read its logs;
// the devbackend program serves the demo data set with it. Everything runs on the
// thread that owns the server, without blocking its event loop.
class Server : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<Reply(const Request &)>;
  // A filter sees every request (WebSocket upgrades included) before the routes; a
  // reply stops the request there. Used e.g. for a bearer-token check.
  using Filter = std::function<std::optional<Reply>(const Request &)>;
  // Sees an inbound frame; an answer is sent back as `cs_chat_response` with the frame's id.
  using FrameHandler = std::function<std::optional<WsAnswer>(const Frame &)>;

  struct Client {
    int id = 0;
    Request upgrade;  // the upgrade request (headers, Authorization, query ...)
    qint64 connectedAtMs = 0;
  };

  explicit Server(QObject *parent = nullptr);
  ~Server() override;

  // --- listening -------------------------------------------------------------------
  // Listens on 127.0.0.1; port 0 picks a free port. False when the port is taken.
  bool listen(quint16 port = 0);
  void close();  // stops listening and drops every connection
  bool isListening() const;
  quint16 port() const;
  QUrl origin() const;  // http://127.0.0.1:PORT
  QUrl wsUrl() const;   // ws://127.0.0.1:PORT/ws
  QString errorString() const;

  // --- clock -----------------------------------------------------------------------
  // Time source for log entries and frame timestamps (epoch ms); default: system time.
  void setClock(std::function<qint64()> nowMs);
  qint64 nowMs() const;

  // --- routes ----------------------------------------------------------------------
  // REST paths live below the API prefix, "/api/v1" unless changed.
  QString apiPrefix() const { return _apiPrefix; }
  void setApiPrefix(const QString &prefix);
  QString api(const QString &path) const { return _apiPrefix + path; }

  // Adds a route. `method` is an HTTP method or "*"; `pattern` is a path whose segments
  // may be ":name" (binds one segment, percent-decoded) or, as the last segment, "*name"
  // (binds the rest of the path). Literal segments outrank parameters; among equally
  // specific routes the one added last wins, so a test may override a demo route.
  void route(const QString &method, const QString &pattern, Handler handler);
  void removeRoute(const QString &method, const QString &pattern);
  QStringList routeList() const;                       // "GET /api/v1/health", in order of addition
  void addFilter(const QString &name, Filter filter);  // same name replaces
  void removeFilter(const QString &name);
  // Runs every registered route family (see route_registry.h) against `demo`, which
  // must outlive the server.
  void installDemoRoutes(DemoData &demo);
  DemoData *demoData() const { return _demo; }

  // --- scripting -------------------------------------------------------------------
  // Answers requests matching `method` ("*" = any) and `path` (a pattern as for route())
  // with `reply`, before filters and routes, `times` times (-1 = until cleared). The
  // first matching script wins. A script on the WebSocket path refuses upgrades with its
  // reply (unless its status is 101).
  void script(const QString &method, const QString &path, Reply reply, int times = -1);
  void script(const QString &method, const QString &path, Handler handler, int times = -1);
  void clearScripts();
  int scriptCount() const;

  // --- request log -----------------------------------------------------------------
  QList<Request> requests() const;
  // Requests whose decoded path equals `path` (and method, when given).
  QList<Request> requestsTo(const QString &path, const QString &method = {}) const;
  int requestCount() const;
  // How many requests each decoded path received (WebSocket upgrades included), in the
  // order the paths were first asked; a request budget reads it.
  QList<QPair<QString, int>> requestCountsByPath() const;
  void clearLog();
  // Keeps at most this many requests, and as many sent and received frames (oldest
  // dropped first); -1 = unlimited (default).
  void setLogLimit(int maxEntries);

  // --- WebSocket -------------------------------------------------------------------
  QString wsPath() const { return QStringLiteral("/ws"); }
  // Refuses every upgrade with this HTTP status and an error envelope; 0 accepts again.
  void refuseWebSocket(int status);
  int refusedWebSocketStatus() const { return _refuseStatus; }

  QList<Client> clients() const;  // open connections, in order of connection
  int clientCount() const;
  // Sends a text frame to one client, or to all (-1). Returns how many received it.
  int pushFrame(const QString &text, int clientId = -1);
  // Sends the frames to one client or to all (-1) in order, as fast as each socket takes
  // them, the way a backend writes a burst: a frame goes out while less than
  // kStreamWindowBytes of the client's earlier frames wait unwritten, the rest when the
  // socket has written those. Returns how many clients the frames go to.
  static constexpr qint64 kStreamWindowBytes = 256 * 1024;
  int streamFrames(const QStringList &frames, int clientId = -1);
  // Frames of streamFrames not sent yet, over every client.
  qsizetype streamingFrames() const;
  // Sends the envelope {"type","payload","timestamp"[,"id"]} to one or all clients.
  int pushEvent(const QString &type, const boost::json::value &payload, int clientId = -1, const QString &id = {});
  // The envelope text that pushEvent sends.
  QString eventText(const QString &type, const boost::json::value &payload, const QString &id = {}) const;

  QList<Frame> sentFrames() const;
  QList<Frame> receivedFrames() const;
  // Frames of one type (JSON envelopes only).
  QList<Frame> sentFramesOfType(const QString &type) const;
  QList<Frame> receivedFramesOfType(const QString &type) const;
  // How many frames of each type the server received, in the order the types first came.
  QList<QPair<QString, int>> receivedFrameCountsByType() const;
  void clearFrames();

  // The largest frame a message is cut into when sent (QWebSocket's default: 512 KiB);
  // applies to open and later connections. A test raises it to send one huge frame.
  void setOutgoingFrameSize(quint64 bytes);

  void dropClients();  // aborts every connection (no closing handshake)
  void closeClients(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
                    const QString &reason = {});
  // The close code the client sent when the last connection ended (0 when it sent none,
  // -1 before any connection ended).
  int lastCloseCode() const { return _lastCloseCode; }

  // Answers a JSON {"type":"ping",...} frame with {"type":"pong","payload":{"timestamp":T},
  // "timestamp":now}, T being the ping's payload timestamp. On by default.
  void setAutoPong(bool on) { _autoPong = on; }
  bool autoPong() const { return _autoPong; }

  // Inbound frames go, in this order, to: the automatic pong; frame scripts; the frame
  // handler; the handler registered for the frame's type (by the route families).
  //
  // A frame script answers frames of `type` ("*" = any) `times` times (-1 = until
  // cleared); the first matching script wins. std::nullopt swallows the frame: no answer
  // at all, and no later handler sees it (a request that times out on the client).
  void scriptFrame(const QString &type, std::optional<WsAnswer> answer, int times = -1);
  void scriptFrame(const QString &type, FrameHandler handler, int times = -1);
  void clearFrameScripts();
  // A handler that sees every frame not taken by a script; no answer lets the type's
  // handler run.
  void setFrameHandler(FrameHandler handler) { _frameHandler = std::move(handler); }
  void handleFrameType(const QString &type, FrameHandler handler);
  // The next `times` answers to frames of `type` are made at once but sent `delayMs` later
  // (real time): an answer that is older than the frames pushed meanwhile.
  void delayFrameAnswers(const QString &type, int delayMs, int times = 1);

 signals:
  void requestReceived(const devbackend::Request &request);
  void clientConnected(int clientId);
  void clientDisconnected(int clientId);
  void frameReceived(int clientId, const QString &text);
  void frameSent(int clientId, const QString &text);

 private:
  struct Connection;
  struct Route;
  struct Script;
  struct WsClient;
  struct FrameScript;

  void _onNewConnection();
  void _onReadyRead(Connection *connection);
  void _process(Connection *connection);
  void _dispatch(Connection *connection, Request request);
  Reply _answer(Request &request, bool *scripted);
  void _send(Connection *connection, const Request &request, const Reply &reply);
  void _finish(Connection *connection, bool close);
  void _dropConnection(Connection *connection);
  void _handOverToWebSocket(Connection *connection, Request request);
  void _onWsConnection();
  void _onWsText(WsClient *client, const QString &text);
  qint64 _sendFrame(WsClient *client, const QString &text);
  void _pumpStream(WsClient *client);
  void _record(const Request &request);

  QTcpServer *_tcp = nullptr;
  QWebSocketServer *_ws = nullptr;
  QString _apiPrefix = QStringLiteral("/api/v1");
  std::function<qint64()> _clock;
  DemoData *_demo = nullptr;

  QHash<QTcpSocket *, std::shared_ptr<Connection>> _connections;
  int _nextConnectionId = 1;
  qint64 _nextSeq = 1;

  QList<std::shared_ptr<Route>> _routes;
  QList<QPair<QString, Filter>> _filters;
  QList<std::shared_ptr<Script>> _scripts;

  QList<Request> _log;
  int _logLimit = -1;

  int _refuseStatus = 0;
  QList<std::shared_ptr<WsClient>> _clients;
  QList<Request> _pendingUpgrades;  // recorded upgrades waiting for the WebSocket to appear
  int _nextClientId = 1;
  QList<Frame> _sent;
  QList<Frame> _received;
  bool _autoPong = true;
  quint64 _outgoingFrameSize = 0;  // 0 = QWebSocket's default
  int _lastCloseCode = -1;
  FrameHandler _frameHandler;
  QList<std::shared_ptr<FrameScript>> _frameScripts;
  QHash<QString, FrameHandler> _frameTypeHandlers;
  struct AnswerDelay {
    int delayMs = 0;
    int times = 0;
  };
  QHash<QString, AnswerDelay> _answerDelays;
};

}  // namespace devbackend
