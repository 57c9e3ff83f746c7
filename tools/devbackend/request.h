#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <boost/json.hpp>
#include <optional>

namespace devbackend {

// One part of a multipart/form-data body.
struct MultipartPart {
  QList<QPair<QByteArray, QByteArray>> headers;  // as sent
  QString name;                                  // form field name
  QString fileName;                              // empty for plain fields
  QByteArray contentType;
  QByteArray data;
};

// One HTTP request as the stand-in received it. WebSocket upgrade requests are recorded
// the same way (isWebSocketUpgrade = true).
struct Request {
  qint64 seq = 0;                                // 1, 2, 3 ... in order of arrival, per server
  int connectionId = 0;                          // the TCP connection that carried it
  quint16 peerPort = 0;                          // client side port of that connection
  qint64 receivedAtMs = 0;                       // epoch ms (server clock) when the request was complete
  QString method;                                // upper case, e.g. "GET"
  QString path;                                  // percent-decoded path, e.g. "/api/v1/x y"
  QByteArray rawPath;                            // path as sent, e.g. "/api/v1/x%20y"
  QByteArray rawTarget;                          // the whole request target, e.g. "/api/v1/x%20y?a=1"
  QByteArray rawQuery;                           // query as sent, without '?'
  QList<QPair<QString, QString>> query;          // decoded key/value pairs in order
  QList<QPair<QByteArray, QByteArray>> headers;  // in order, names as sent
  QByteArray body;                               // de-chunked; multipart bodies are kept as sent
  QByteArray httpVersion;                        // "HTTP/1.1"
  bool isWebSocketUpgrade = false;
  QHash<QString, QString> params;  // route parameters bound by the matching pattern

  // First header of that name, compared case-insensitively; empty when absent.
  QByteArray header(QByteArrayView name) const;
  bool hasHeader(QByteArrayView name) const;
  // All values of a header (case-insensitive).
  QList<QByteArray> headerValues(QByteArrayView name) const;

  // First query value of the key; `fallback` when absent.
  QString queryValue(const QString &key, const QString &fallback = {}) const;
  // First query value of the key as a decimal integer; `fallback` when absent or no integer.
  qint64 queryInt(const char *key, qint64 fallback) const;
  bool hasQuery(const QString &key) const;
  QStringList queryValues(const QString &key) const;

  QString param(const QString &name) const { return params.value(name); }

  // The token of "Authorization: Bearer <token>", empty when there is none.
  QString bearerToken() const;

  // Body parsed as JSON; std::nullopt when it is empty or not JSON.
  std::optional<boost::json::value> json() const;
  // Body as a JSON object; an empty object when it is no object.
  boost::json::object jsonObject() const;

  QByteArray contentType() const { return header("Content-Type"); }
  bool isMultipart() const;
  // The parts of a multipart/form-data body (empty when the body is no such body).
  QList<MultipartPart> multipartParts() const;
};

}  // namespace devbackend

Q_DECLARE_METATYPE(devbackend::Request)
