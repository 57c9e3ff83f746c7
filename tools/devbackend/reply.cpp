/*
 * Builds the description of an HTTP answer and reads it back; nothing is sent from here. The
 * static factories fill in status, body and content type, with the JSON ones all ending in json(),
 * which serialises the value at once. The with... methods then set one field each and return the
 * same object, so a route can chain them onto a factory's result.
 */
#include "devbackend/reply.h"

#include "devbackend/json_util.h"

namespace devbackend {

// The HTTP status is 200 whatever `code` says; a failure that needs another status goes through
// error().
Reply Reply::envelope(boost::json::value data, const QString &code, const QString &message) {
  boost::json::object object;
  object["code"] = json::str(code);
  object["data"] = std::move(data);
  object["message"] = json::str(message);
  // Moved, not copied: a list of 10,000 lines is megabytes of values.
  return json(200, boost::json::value(std::move(object)));
}

Reply Reply::error(int status, const QString &message, const QString &code) {
  boost::json::object object;
  object["code"] = json::str(code);
  object["data"] = nullptr;
  object["message"] = json::str(message);
  object["error"] = json::str(message);
  return json(status, boost::json::value(std::move(object)));
}

Reply Reply::json(int status, const boost::json::value &value) {
  Reply reply;
  reply.status = status;
  // Inside this class `json(` is the member function, while `json::` still finds the namespace,
  // because a name before `::` is looked up only among namespaces, types and templates.
  reply.body = json::serialize(value);
  return reply;
}

Reply Reply::raw(int status, const QByteArray &bytes, const QByteArray &contentType) {
  Reply reply;
  reply.status = status;
  reply.body = bytes;
  reply.contentType = contentType;
  return reply;
}

Reply Reply::empty(int status) { return raw(status, {}, {}); }

// withNever() returns a reference to the temporary, but the by-value return type copies it before
// the temporary is destroyed; closeConnection() relies on the same.
Reply Reply::neverAnswer() { return Reply().withNever(); }

Reply Reply::closeConnection() { return Reply().withCloseImmediately(); }

Reply &Reply::withHeader(const QByteArray &name, const QByteArray &value) {
  // Appends without looking for an earlier entry of the same name; header() settles duplicates by
  // reading from the back.
  headers.append({name, value});
  return *this;
}

Reply &Reply::withDelay(int ms) {
  delayMs = ms;
  return *this;
}

Reply &Reply::withCloseMidway() {
  closeMidway = true;
  return *this;
}

Reply &Reply::withResetMidway() {
  resetMidway = true;
  return *this;
}

Reply &Reply::withDrip(int msPerByte) {
  dripMs = msPerByte;
  return *this;
}

Reply &Reply::withChunked() {
  chunked = true;
  return *this;
}

Reply &Reply::withCloseImmediately() {
  closeImmediately = true;
  return *this;
}

Reply &Reply::withNever() {
  never = true;
  return *this;
}

QByteArray Reply::header(QByteArrayView name) const {
  // The last header added wins, so withHeader("X-A", "1") followed by withHeader("x-a", "2") reads
  // as "2". The contentType field is consulted only when no explicit Content-Type was added.
  for (auto it = headers.crbegin(); it != headers.crend(); ++it) {
    if (QByteArrayView(it->first).compare(name, Qt::CaseInsensitive) == 0) return it->second;
  }
  if (QByteArrayView("Content-Type").compare(name, Qt::CaseInsensitive) == 0) return contentType;
  return {};
}

boost::json::value Reply::bodyJson() const {
  auto parsed = json::parse(body);
  // A body that is the JSON literal null gives the same result as one that does not parse.
  return parsed ? std::move(*parsed) : boost::json::value(nullptr);
}

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 422:
      return "Unprocessable Entity";
    case 426:
      return "Upgrade Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      // A caller still gets a non-empty phrase for a status outside the table, such as 299.
      return "Status";
  }
}

}  // namespace devbackend
