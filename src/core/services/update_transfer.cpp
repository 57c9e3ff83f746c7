/*
 * Runs one HTTPS GET and reduces everything that can happen to it to a single outcome. start()
 * arms the timers and wires the reply's signals; onMetaData() then judges status and announced
 * size and opens the sink, onReadyRead() drains the body, and onReplyFinished() turns the end of
 * the reply into a result. Errors go through fail(), and both failure and success end in settle(),
 * which leaves the pending state once. Because a nested call may have settled the transfer, the
 * handlers test isFinished() again before going on.
 */
#include "core/services/update_transfer.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include "core/utils/clock.h"

namespace {
constexpr int kRedirectLimit = 5;
bool isHttps(const QUrl &url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }
}  // namespace

UpdateTransfer::UpdateTransfer(QNetworkAccessManager &network, Clock &clock, Limits limits, QObject *parent)
    : QObject(parent), _network(network), _clock(clock), _limits(limits) {}

// The reply is detached before abort(), because abort() emits finished() synchronously and would
// otherwise call into an object that is being destroyed.
UpdateTransfer::~UpdateTransfer() {
  if (_reply) {
    _reply->disconnect(this);
    _reply->abort();
    _reply->deleteLater();
  }
}

void UpdateTransfer::start(const QUrl &url, const QList<QSslCertificate> &extraAuthorities,
                           const QList<QPair<QByteArray, QByteArray>> &headers) {
  if (!isHttps(url)) {
    // Posted, so a caller that connects to `finished` after start() still hears it; with `this` as
    // context the call is dropped if the transfer is deleted first.
    QTimer::singleShot(0, this, [this] { fail(Outcome::notHttps); });
    return;
  }
  QNetworkRequest request(url);
  // Under this policy Qt holds each redirect until redirectAllowed() is emitted, which gives the
  // lambda below the chance to look at the target first.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(kRedirectLimit);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  for (const auto &h : headers) request.setRawHeader(h.first, h.second);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  if (!extraAuthorities.isEmpty()) ssl.setCaCertificates(ssl.caCertificates() + extraAuthorities);
  request.setSslConfiguration(ssl);

  _headersTimer = _clock.createTimer();
  _headersTimer->setSingleShot(true);
  connect(_headersTimer.get(), &Timer::timeout, this, [this] {
    fail(Outcome::headersTimedOut,
         QStringLiteral("TimeoutException: no response within %1 s").arg(_limits.headersLimitMs / 1000));
  });
  _totalTimer = _clock.createTimer();
  _totalTimer->setSingleShot(true);
  connect(_totalTimer.get(), &Timer::timeout, this, [this] { fail(Outcome::totalTimedOut); });
  // Without a stall limit the timer stays null, and the other methods test the pointer rather than
  // the limit.
  if (_limits.stallLimitMs > 0) {
    _stallTimer = _clock.createTimer();
    _stallTimer->setSingleShot(true);
    connect(_stallTimer.get(), &Timer::timeout, this, [this] {
      fail(Outcome::stalled, QStringLiteral("TimeoutException: no data for %1 s").arg(_limits.stallLimitMs / 1000));
    });
  }

  _reply = _network.get(request);
  // At most 1 MiB waits in memory between two reads: the body goes to the sink chunk by chunk.
  _reply->setReadBufferSize(1024 * 1024);
  connect(_reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
    // For a refused target redirectAllowed() is not emitted; fail() detaches the reply and has it
    // aborted.
    if (!isHttps(target)) {
      fail(Outcome::notHttps);
      return;
    }
    if (_reply) emit _reply->redirectAllowed();
  });
  connect(_reply, &QNetworkReply::metaDataChanged, this, &UpdateTransfer::onMetaData);
  connect(_reply, &QNetworkReply::readyRead, this, &UpdateTransfer::onReadyRead);
  connect(_reply, &QNetworkReply::finished, this, &UpdateTransfer::onReplyFinished);
  // If the reply is deleted from outside, this ends the transfer at once instead of leaving it
  // pending until a timer fires.
  connect(_reply, &QObject::destroyed, this, [this] { fail(Outcome::network, QStringLiteral("SocketException: connection closed")); });
  _headersTimer->start(_limits.headersLimitMs);
  _totalTimer->start(_limits.totalLimitMs);
}

// Reached from metaDataChanged, which may come several times, and from the other two handlers;
// _headersSeen lets the verdict be given once.
void UpdateTransfer::onMetaData() {
  if (isFinished() || _headersSeen || !_reply) return;
  const QVariant code = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!code.isValid()) return;
  _status = code.toInt();
  // Returning before _headersSeen is set keeps the headers timer running, so all redirect hops
  // share one headersLimitMs. A 3xx without Location falls through to badStatus.
  if (_status >= 300 && _status < 400 && _reply->hasRawHeader("Location")) return;  // a redirect follows
  _headersSeen = true;
  _headersTimer->stop();
  if (_status != 200) {
    fail(Outcome::badStatus);
    return;
  }
  const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
  // A missing length becomes 0 and passes the check below; the limit is then enforced on the bytes
  // received.
  _total = length.isValid() ? length.toLongLong() : 0;
  if (_limits.maxBytes > 0 && _total > _limits.maxBytes) {
    fail(Outcome::tooLarge);
    return;
  }
  if (_sinkFactory) {
    _sink = _sinkFactory();
    if (!_sink) {
      fail(Outcome::sinkFailed);
      return;
    }
  }
  if (_stallTimer) _stallTimer->start(_limits.stallLimitMs);
}

void UpdateTransfer::onReadyRead() {
  if (isFinished() || !_reply) return;
  // Until the headers are accepted the bytes stay in the reply, since neither the sink nor the
  // size verdict exists yet.
  if (!_headersSeen) onMetaData();
  if (isFinished() || !_headersSeen) return;
  while (_reply && _reply->bytesAvailable() > 0 && !isFinished()) {
    const QByteArray chunk = _reply->read(256 * 1024);
    if (chunk.isEmpty()) break;
    if (_stallTimer) _stallTimer->start(_limits.stallLimitMs);
    _received += chunk.size();
    // Counted before writing, so the chunk that crosses the limit is not stored: with maxBytes
    // 1000000 and full 262144-byte chunks, the fourth makes 1048576 and fails while the sink holds
    // 786432.
    if (_limits.maxBytes > 0 && _received > _limits.maxBytes) {
      fail(Outcome::tooLarge);
      return;
    }
    if (_sink) {
      if (_sink->write(chunk) != chunk.size()) {
        fail(Outcome::sinkFailed, _sink->errorString());
        return;
      }
    } else {
      _body += chunk;
    }
    if (_onProgress) _onProgress(_received, _total);
  }
}

void UpdateTransfer::onReplyFinished() {
  if (isFinished() || !_reply) return;
  if (_reply->error() == QNetworkReply::NoError) {
    // Drains what is still buffered before success is declared; this can still end in tooLarge or
    // sinkFailed.
    onReadyRead();
    if (isFinished()) return;
    if (!_headersSeen) onMetaData();
    if (isFinished()) return;
    settle(Outcome::ok);
    return;
  }
  if (_reply->error() == QNetworkReply::InsecureRedirectError) {
    fail(Outcome::notHttps);
    return;
  }
  const QVariant code = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Qt reports HTTP errors as reply errors too, so a 404 is sorted out here as badStatus. An error
  // under status 200, such as a connection lost in the body, goes on to `network`.
  if (code.isValid() && code.toInt() != 200 && !(code.toInt() >= 300 && code.toInt() < 400)) {
    _status = code.toInt();
    fail(Outcome::badStatus);
    return;
  }
  fail(Outcome::network, QStringLiteral("SocketException: ") + _reply->errorString());
}

void UpdateTransfer::fail(Outcome outcome, const QString &text) {
  if (isFinished()) return;
  // Stored before settle(), so listeners of `finished` can already read it.
  _errorText = text;
  settle(outcome);
}

void UpdateTransfer::settle(Outcome outcome) {
  if (isFinished()) return;
  // Set first, so that anything re-entering from the steps below finds the transfer finished and
  // returns. The signal goes out last, when the timers are stopped and the reply is detached.
  _outcome = outcome;
  if (_headersTimer) _headersTimer->stop();
  if (_stallTimer) _stallTimer->stop();
  if (_totalTimer) _totalTimer->stop();
  if (_reply) {
    QNetworkReply *reply = _reply;
    _reply = nullptr;
    reply->disconnect(this);
    // Aborted from the event loop: the reply may be inside one of its own signals here.
    QTimer::singleShot(0, reply, [reply] {
      if (!reply->isFinished()) reply->abort();
      reply->deleteLater();
    });
  }
  emit finished();
}
