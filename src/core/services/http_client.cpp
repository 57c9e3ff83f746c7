#include "core/services/http_client.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include "core/utils/clock.h"
#include "core/utils/heap_release.h"

QString httpFailureKindName(HttpFailureKind kind) {
  switch (kind) {
    case HttpFailureKind::connectionTimeout:
      return QStringLiteral("connection timeout");
    case HttpFailureKind::sendTimeout:
      return QStringLiteral("send timeout");
    case HttpFailureKind::receiveTimeout:
      return QStringLiteral("receive timeout");
    case HttpFailureKind::badResponse:
      return QStringLiteral("bad response");
    case HttpFailureKind::badCertificate:
      return QStringLiteral("bad certificate");
    case HttpFailureKind::connectionError:
      return QStringLiteral("connection error");
    case HttpFailureKind::cancel:
      return QStringLiteral("request cancelled");
    case HttpFailureKind::replyTooLarge:
      return QStringLiteral("reply too large");
    case HttpFailureKind::unknown:
      return QStringLiteral("unknown");
  }
  return QStringLiteral("unknown");
}

HttpFailure::HttpFailure(HttpFailureKind kind, std::optional<QString> transportMessage,
                         std::optional<HttpResponse> response, QString method, QString path)
    : _kind(kind),
      _transportMessage(std::move(transportMessage)),
      _response(std::move(response)),
      _method(std::move(method)),
      _path(std::move(path)),
      _what(description().toUtf8()) {}

QString HttpFailure::description() const {
  QString out = QStringLiteral("HttpFailure [") + httpFailureKindName(_kind) + QLatin1Char(']');
  if (_transportMessage && !_transportMessage->isEmpty()) out += QStringLiteral(": ") + *_transportMessage;
  return out;
}

HttpFailure HttpFailure::withTransportMessage(const QString &message) const {
  HttpFailure copy(_kind, message, std::nullopt, _method, _path);
  copy._requestSent = _requestSent;
  return copy;
}

bool HttpReplyLimits::isMediaType(const QByteArray &contentType) {
  const QByteArray type = contentType.trimmed().toLower();
  return type.startsWith("image/") || type.startsWith("video/") || type.startsWith("audio/") ||
         type.startsWith("application/octet-stream");
}

namespace {

// Watches one reply through its phases and aborts it when a phase outlasts its limit, the
// whole request outlasts its deadline, or the body grows past its size limit.
class HttpCall : public QObject {
  Q_OBJECT
 public:
  enum class Phase { connecting, sending, receiving, done };

  HttpCall(QNetworkReply *reply, Clock &clock, const HttpTimeouts &timeouts, const HttpReplyLimits &limits,
           bool hasBody)
      : _reply(reply), _clock(clock), _timeouts(timeouts), _limits(limits), _hasBody(hasBody) {
    // One timer watches both the phase's limit and the whole request's deadline: a request
    // is made for every page and every line, and each timer is an object pair, a connection
    // and a start and a stop in the thread's list of timers.
    _timer = clock.createTimer();
    _timer->setSingleShot(true);
    connect(_timer.get(), &Timer::timeout, this, &HttpCall::onTimer);
    _deadlineAt = clock.steadyMs() + std::max(1, _timeouts.totalMs);
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
      if (_phase == Phase::connecting) arm(_timeouts.connectMs);
    });
    // The body goes out in chunks: each one re-arms the send limit; the last one starts
    // the wait for the reply.
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
      if (_phase == Phase::done || _phase == Phase::receiving) return;
      if (total > 0 && sent >= total) {
        enterReceiving();
      } else if (sent > 0) {
        _phase = Phase::sending;
        arm(_timeouts.sendMs);
      }
    });
    // Emitted once the request head is written: without a body the request is complete;
    // with one, the connection is up and the body is on its way.
    connect(reply, &QNetworkReply::requestSent, this, [this] {
      if (!_hasBody) {
        enterReceiving();
      } else if (_phase == Phase::connecting) {
        _phase = Phase::sending;
        arm(_timeouts.sendMs);
      }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
      enterReceiving();
      checkSize(0);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] { enterReceiving(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
      if (received > 0) enterReceiving();
      checkSize(received);
    });
    connect(reply, &QNetworkReply::finished, this, &HttpCall::finish);
    // The manager (and its replies) may go with the window while a request is under way.
    connect(reply, &QObject::destroyed, this, &HttpCall::finish);
    arm(_timeouts.connectMs);
  }

  void finish() {
    if (_phase == Phase::done) return;
    _phase = Phase::done;
    _timer->stop();
    emit done();
  }
  bool isDone() const { return _phase == Phase::done; }
  std::optional<HttpFailureKind> timedOut() const { return _timedOut; }
  // The limit the body passed, when it did.
  std::optional<qint64> tooLarge() const { return _tooLarge; }
  bool requestSent() const { return _requestSent; }

 signals:
  void done();

 private:
  // Sets the phase's limit to `ms` from now. It is set again on every chunk sent or
  // received, and stopping and starting a Qt timer walks the thread's list of timers (a long
  // one while many requests and their limits run): a running timer that falls due no later
  // than the new limit (or the deadline, when that comes first) is kept, and when it fires
  // it waits out what is left of both.
  void arm(int ms) {
    const qint64 now = _clock.steadyMs();
    _limitMs = std::max(1, ms);
    _limitAt = now + _limitMs;
    const qint64 due = std::min(_limitAt, _deadlineAt);
    if (_timer->isActive() && _timerAt <= due) return;
    _timerAt = due;
    _timer->start(int(std::max<qint64>(1, due - now)));
  }
  void onTimer() {
    // Read on the steady clock: a wall clock set on meanwhile must not end a request early.
    const qint64 now = _clock.steadyMs();
    const qint64 left = std::min({_limitAt - now, qint64(_limitMs), _deadlineAt - now});
    if (left > 0) {
      _timerAt = now + left;
      _timer->start(int(left));
      return;
    }
    onTimeout();
  }
  void enterReceiving() {
    if (_phase == Phase::done) return;
    if (_phase != Phase::receiving) _requestSent = true;
    _phase = Phase::receiving;
    arm(_timeouts.receiveMs);
  }
  // Aborts once the announced or received body passes the limit of its kind.
  void checkSize(qint64 received) {
    if (_phase == Phase::done || !_reply || _tooLarge || _timedOut) return;
    const qint64 limit = _limits.forContentType(_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    const QVariant announced = _reply->header(QNetworkRequest::ContentLengthHeader);
    if (received > limit || (announced.isValid() && announced.toLongLong() > limit)) {
      _tooLarge = limit;
      _reply->abort();
    }
  }
  void onTimeout() {
    if (_phase == Phase::done || _tooLarge) return;
    switch (_phase) {
      case Phase::connecting:
        _timedOut = HttpFailureKind::connectionTimeout;
        break;
      case Phase::sending:
        _timedOut = HttpFailureKind::sendTimeout;
        break;
      default:
        _timedOut = HttpFailureKind::receiveTimeout;
        break;
    }
    if (_reply) _reply->abort();
  }

  QPointer<QNetworkReply> _reply;
  Clock &_clock;
  HttpTimeouts _timeouts;
  HttpReplyLimits _limits;
  bool _hasBody;
  std::unique_ptr<Timer> _timer;  // the phase's limit and the deadline, whichever comes first
  int _limitMs = 0;        // the current phase's limit
  qint64 _limitAt = 0;     // when the current phase outlasts it
  qint64 _deadlineAt = 0;  // when the whole request outlasts `totalMs`
  qint64 _timerAt = 0;     // when the running timer falls due
  std::optional<qint64> _tooLarge;
  Phase _phase = Phase::connecting;
  std::optional<HttpFailureKind> _timedOut;
  bool _requestSent = false;
};

HttpFailureKind classify(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::OperationCanceledError:
      return HttpFailureKind::cancel;
    case QNetworkReply::SslHandshakeFailedError:
      return HttpFailureKind::badCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::ProtocolFailure:
      return HttpFailureKind::connectionError;
    default:
      return HttpFailureKind::unknown;
  }
}

// Failures of the connection itself (as opposed to an HTTP status outside 2xx, which Qt
// reports as an error too): the network and proxy layers, and a broken HTTP stream. The
// redirect refusals are about the reply's address, not the connection.
bool isTransportError(QNetworkReply::NetworkError error) {
  if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError) return false;
  return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
         error == QNetworkReply::ProtocolFailure;
}

QString timeoutText(HttpFailureKind kind) {
  switch (kind) {
    case HttpFailureKind::connectionTimeout:
      return QStringLiteral("Connection timed out");
    case HttpFailureKind::sendTimeout:
      return QStringLiteral("Sending the request timed out");
    default:
      return QStringLiteral("Receiving the reply timed out");
  }
}

}  // namespace

HttpClient::HttpClient(QNetworkAccessManager &manager, Clock &clock) : _manager(&manager), _clock(clock) {}

json::value HttpClient::decodeBody(const QByteArray &bytes, const QByteArray &contentType) {
  const bool saysJson = contentType.toLower().contains("json");
  if (saysJson || contentType.isEmpty()) {
    if (auto parsed = json::tryParse(bytes)) return std::move(*parsed);
  }
  return json::value(boost::json::string_view(bytes.constData(), size_t(bytes.size())));
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
  if (!_manager) {
    delete request.multipart;
    throw HttpFailure(HttpFailureKind::cancel, QStringLiteral("The window's network access is gone"), std::nullopt,
                      QString::fromLatin1(request.method), request.path);
  }
  QNetworkRequest netRequest(request.url);
  for (const auto &[name, value] : std::as_const(request.headers)) netRequest.setRawHeader(name, value);

  QNetworkReply *rawReply = nullptr;
  if (request.multipart) {
    rawReply = _manager->sendCustomRequest(netRequest, request.method, request.multipart);
    request.multipart->setParent(rawReply);
  } else if (request.method == "GET" && request.body.isEmpty()) {
    rawReply = _manager->get(netRequest);
  } else {
    rawReply = _manager->sendCustomRequest(netRequest, request.method, request.body);
  }
  QPointer<QNetworkReply> reply(rawReply);
  const bool hasBody = request.multipart != nullptr || !request.body.isEmpty();
  auto call = std::make_unique<HttpCall>(rawReply, _clock, request.timeouts, request.replyLimits, hasBody);
  if (rawReply->isFinished()) call->finish();
  if (!call->isDone()) co_await qCoro(call.get(), &HttpCall::done);

  const QString method = QString::fromLatin1(request.method);
  auto fail = [&](HttpFailureKind kind, std::optional<QString> message, std::optional<HttpResponse> response) {
    HttpFailure failure(kind, std::move(message), std::move(response), method, request.path);
    failure.setRequestSent(call->requestSent());
    return failure;
  };
  if (!reply) throw fail(HttpFailureKind::cancel, QStringLiteral("The request was dropped with its window"), {});
  reply->deleteLater();
  if (const auto timedOut = call->timedOut()) throw fail(*timedOut, timeoutText(*timedOut), {});
  if (const auto limit = call->tooLarge()) {
    throw fail(HttpFailureKind::replyTooLarge, QStringLiteral("The reply is larger than %1 bytes").arg(*limit), {});
  }
  const QNetworkReply::NetworkError error = reply->error();
  // A reset or a close in the middle of the body: whatever arrived is not the reply.
  if (isTransportError(error)) throw fail(classify(error), reply->errorString(), {});
  const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (statusAttr.isValid()) {
    HttpResponse response;
    response.status = statusAttr.toInt();
    response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray raw = reply->readAll();
    // Qt may finish a reply without an error when the peer resets it after part of a body
    // whose length was announced: fewer bytes than announced is a cut connection too.
    // (A compressed body is counted after decoding, so only an unencoded one is compared.)
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool bodyExpected =
        request.method.toUpper() != "HEAD" && response.status != 204 && response.status != 304;
    if (bodyExpected && announced.isValid() && (encoding.isEmpty() || encoding == "identity") &&
        raw.size() < announced.toLongLong()) {
      throw fail(HttpFailureKind::connectionError,
                 QStringLiteral("The connection closed after %1 of %2 bytes").arg(raw.size()).arg(announced.toLongLong()),
                 {});
    }
    // Read before a decode on a worker lets the event loop run (and the reply be deleted).
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const auto readBody = request.readBody;
    auto decode = [readBody](const QByteArray &bytes, const QByteArray &contentType) {
      return readBody ? readBody(bytes, contentType) : decodeBody(bytes, contentType);
    };
    if (raw.size() >= kWorkerDecodeBytes) {
      const QByteArray contentType = response.contentType;
      // The decoded tree comes back behind a pointer: awaiting a future copies its result,
      // and a deep copy of a large reply on this thread costs more than the decode saved.
      QFuture<std::shared_ptr<json::value>> decoding = QtConcurrent::run(
          [raw, contentType, decode] { return std::make_shared<json::value>(decode(raw, contentType)); });
      const QPointer<QNetworkAccessManager> manager = _manager;
      const std::shared_ptr<json::value> decoded = co_await decoding;
      response.body = std::move(*decoded);
      // The parse allocated on the worker's arena; once its caller is done with the tree,
      // that memory is free but still held.
      heap_release::soon();
      // A window closed meanwhile takes its callers with it: they are not resumed with a reply.
      if (!manager) throw fail(HttpFailureKind::cancel, QStringLiteral("The request was dropped with its window"), {});
    } else {
      response.body = decode(raw, response.contentType);
    }
    if (response.status >= 200 && response.status <= 299) co_return response;
    QString transport = QStringLiteral("HTTP %1").arg(response.status);
    if (!reason.isEmpty()) transport += QLatin1Char(' ') + reason;
    throw fail(HttpFailureKind::badResponse, transport, std::move(response));
  }
  throw fail(error == QNetworkReply::NoError ? HttpFailureKind::unknown : classify(error), reply->errorString(), {});
}

#include "http_client.moc"
