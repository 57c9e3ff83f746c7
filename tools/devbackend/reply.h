#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <boost/json.hpp>

namespace devbackend {

// What the stand-in answers to one HTTP request. Any status and any raw body are
// allowed, so a test can send exactly the bytes a misbehaving backend would send.
struct Reply {
  int status = 200;
  QByteArray body;
  // Sent as Content-Type unless empty. Statuses 204 and 304 never carry a body.
  QByteArray contentType = "application/json; charset=utf-8";
  // Extra headers; one whose name matches a default header (case-insensitive) replaces it.
  QList<QPair<QByteArray, QByteArray>> headers;
  int delayMs = 0;           // answer this much later (a timer; the loop keeps running)
  bool never = false;        // keep the connection open and never answer
  bool closeMidway = false;  // send the head and half of the body, then close
  bool resetMidway = false;  // send the head and half of the body, then reset the connection (RST)
  // Send the body one byte every this many ms after the head (a backend that trickles).
  int dripMs = 0;
  // Send the body with chunked transfer coding (16 KiB chunks), without a Content-Length.
  bool chunked = false;
  // Close the connection without answering. Note: QNetworkAccessManager sends a request
  // again (once) when its connection closes before any reply byte, so script this with
  // times >= 2 (or -1) when the client is meant to see the failure.
  bool closeImmediately = false;

  // The backend's envelope: {"code": code, "data": data, "message": message}.
  // "success" is the one code that every reader of the client accepts as success.
  static Reply envelope(boost::json::value data, const QString &code = QStringLiteral("success"),
                        const QString &message = {});
  // A failure envelope: {"code": code, "data": null, "message": message, "error": message}.
  static Reply error(int status, const QString &message, const QString &code = QStringLiteral("error"));
  // Any JSON value as the whole body.
  static Reply json(int status, const boost::json::value &value);
  // Any bytes, with the given content type (empty: no Content-Type header).
  static Reply raw(int status, const QByteArray &bytes,
                   const QByteArray &contentType = QByteArrayLiteral("text/plain; charset=utf-8"));
  // An empty body with the status (default 204 No Content).
  static Reply empty(int status = 204);
  // Shorthands for the connection behaviours.
  static Reply neverAnswer();
  static Reply closeConnection();

  Reply &withHeader(const QByteArray &name, const QByteArray &value);
  Reply &withDelay(int ms);
  Reply &withCloseMidway();
  Reply &withResetMidway();
  Reply &withDrip(int msPerByte);
  Reply &withChunked();
  Reply &withCloseImmediately();
  Reply &withNever();

  // The header value that this reply will send for `name` (case-insensitive), or empty.
  QByteArray header(QByteArrayView name) const;
  // Body parsed as JSON (null when it is no JSON); handy for tests.
  boost::json::value bodyJson() const;
};

// Standard reason phrase of an HTTP status ("OK", "Unauthorized", ...); "Status" when unknown.
QByteArray reasonPhrase(int status);

}  // namespace devbackend

Q_DECLARE_METATYPE(devbackend::Reply)
