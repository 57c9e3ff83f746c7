#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"

class Clock;
class QHttpMultiPart;
class QNetworkAccessManager;

// Time limits of one request, told apart by phase: connecting (until the first byte of
// the request is written), sending (between two written chunks of the body) and
// receiving (from the end of the request to the reply head, and between two chunks).
// Every chunk re-arms its phase's limit, so a peer that trickles bytes would keep a
// request alive for ever: `totalMs` bounds the whole request, from start to last byte.
struct HttpTimeouts {
  int connectMs = 10'000;
  int sendMs = 10'000;
  int receiveMs = 30'000;
  int totalMs = 120'000;

  static HttpTimeouts standard() { return {}; }
  // Media uploads and downloads: the transfer phases may take two minutes, the whole
  // transfer half an hour.
  static HttpTimeouts media() { return {10'000, 120'000, 120'000, 30 * 60'000}; }
};

// The largest reply body a request takes in, by the kind of the reply: media (a
// Content-Type of image/, video/, audio/ or application/octet-stream) or anything else
// (JSON and text, read whole into memory and parsed). A reply whose Content-Length or
// received bytes pass the limit is aborted and fails with `replyTooLarge`.
struct HttpReplyLimits {
  qint64 jsonBytes = 32LL * 1024 * 1024;
  qint64 mediaBytes = 256LL * 1024 * 1024;

  static bool isMediaType(const QByteArray &contentType);
  qint64 forContentType(const QByteArray &contentType) const {
    return isMediaType(contentType) ? mediaBytes : jsonBytes;
  }
};

enum class HttpFailureKind {
  connectionTimeout,
  sendTimeout,
  receiveTimeout,
  badResponse,     // a reply whose status is outside 200..299
  badCertificate,  // TLS refused (never ignored)
  connectionError,
  cancel,
  replyTooLarge,  // the body passed its HttpReplyLimits
  unknown,
};

QString httpFailureKindName(HttpFailureKind kind);

// A reply as it arrived: JSON bodies decoded (objects keep their key order), any other
// body as a JSON string holding the text.
struct HttpResponse {
  int status = 0;
  QByteArray contentType;
  json::value body;

  const json::object *map() const { return body.if_object(); }
  bool isMap() const { return body.is_object(); }
};

// A failure of the HTTP layer. Its text form (what()) is the client's own description:
// "HttpFailure [<kind>]: <transport message>".
class HttpFailure : public std::exception {
 public:
  HttpFailure(HttpFailureKind kind, std::optional<QString> transportMessage, std::optional<HttpResponse> response = {},
              QString method = {}, QString path = {});

  HttpFailureKind kind() const { return _kind; }
  // The message the client gives the failure; may be absent.
  const std::optional<QString> &transportMessage() const { return _transportMessage; }
  const std::optional<HttpResponse> &response() const { return _response; }
  int status() const { return _response ? _response->status : 0; }
  const QString &method() const { return _method; }
  // The request path below the REST base ("/cs-workstation/profile"), when known.
  const QString &path() const { return _path; }

  QString description() const;
  const char *what() const noexcept override { return _what.constData(); }

  // The same failure with another transport message and no reply (used for time-outs).
  HttpFailure withTransportMessage(const QString &message) const;

  // True when the whole request had been written before the failure (the backend may
  // have acted on it).
  bool requestSent() const { return _requestSent; }
  void setRequestSent(bool sent) { _requestSent = sent; }

 private:
  HttpFailureKind _kind;
  std::optional<QString> _transportMessage;
  std::optional<HttpResponse> _response;
  QString _method;
  QString _path;
  QByteArray _what;
  bool _requestSent = false;
};

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  QString path;  // for failures and hooks; not used to address the request
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // A multipart body; the client hands it to the reply (which then owns it). When set,
  // the request carries the multipart Content-Type with its boundary, never another.
  QHttpMultiPart *multipart = nullptr;
  HttpTimeouts timeouts;
  HttpReplyLimits replyLimits;
  // Reads the reply body in place of decodeBody (a reply whose lists are bounded as they are
  // read). Runs on a worker thread for a large body: it touches nothing but its arguments.
  std::function<json::value(const QByteArray &bytes, const QByteArray &contentType)> readBody;
};

// Sends requests over the window's manager and applies the phase time-outs, the overall
// deadline and the reply size limits on the window clock. Failures are thrown as
// HttpFailure. A transport failure (reset, closed or broken connection) is a
// connectionError even when the status line had arrived: a body cut short is never
// taken as a reply, however it parses.
class HttpClient {
 public:
  HttpClient(QNetworkAccessManager &manager, Clock &clock);

  QCoro::Task<HttpResponse> send(HttpRequest request);

  // Decodes a reply body by its content type (JSON when it says json, or when there is
  // no content type and the bytes are JSON; otherwise the text).
  static json::value decodeBody(const QByteArray &bytes, const QByteArray &contentType);
  // Bodies from this size on are decoded on a worker thread, so that a long list (10,000
  // accounts' snapshots, say) does not hold the window while it is parsed.
  static constexpr qsizetype kWorkerDecodeBytes = 256 * 1024;

 private:
  QPointer<QNetworkAccessManager> _manager;
  Clock &_clock;
};
