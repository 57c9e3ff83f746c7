/*
 * Answers questions about a received request from its stored fields: headers, query, bearer token,
 * JSON body and multipart parts. Nothing is cached, so each call searches or parses again and a
 * handler should keep a result it needs twice. Header names are compared without regard to case,
 * query keys exactly. Most lookups report absence as an empty value or the caller's fallback, and
 * the has... methods tell an absent entry from an empty one.
 */
#include "devbackend/request.h"

#include "devbackend/json_util.h"

namespace devbackend {

namespace {

bool sameName(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Value of a parameter in a header such as `form-data; name="a"; filename="b.png"`.
QByteArray headerParameter(const QByteArray &header, QByteArrayView parameter) {
  const QList<QByteArray> pieces = header.split(';');
  // Piece 0 is the main value, such as `form-data`, so the search starts at 1. For `form-data;
  // name="a"` piece 1 splits at '=' into name and "a", and the quotes are removed; an unquoted
  // value is returned as it stands.
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    const QByteArray piece = pieces.at(i).trimmed();
    const qsizetype eq = piece.indexOf('=');
    if (eq < 0 || !sameName(QByteArrayView(piece).first(eq).trimmed(), parameter)) continue;
    QByteArray value = piece.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    return value;
  }
  return {};
}

}  // namespace

QByteArray Request::header(QByteArrayView name) const {
  for (const auto &[key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return {};
}

bool Request::hasHeader(QByteArrayView name) const {
  for (const auto &entry : headers) {
    if (sameName(entry.first, name)) return true;
  }
  return false;
}

QList<QByteArray> Request::headerValues(QByteArrayView name) const {
  QList<QByteArray> values;
  for (const auto &[key, value] : headers) {
    if (sameName(key, name)) values.append(value);
  }
  return values;
}

QString Request::queryValue(const QString &key, const QString &fallback) const {
  for (const auto &[k, v] : query) {
    if (k == key) return v;
  }
  return fallback;
}

qint64 Request::queryInt(const char *key, qint64 fallback) const {
  bool ok = false;
  // An absent or empty value fails the conversion just as "12abc" does, so all three give the
  // fallback, while " 12 " gives 12.
  const qint64 n = queryValue(QString::fromLatin1(key)).trimmed().toLongLong(&ok);
  return ok ? n : fallback;
}

bool Request::hasQuery(const QString &key) const {
  for (const auto &entry : query) {
    if (entry.first == key) return true;
  }
  return false;
}

QStringList Request::queryValues(const QString &key) const {
  QStringList values;
  for (const auto &[k, v] : query) {
    if (k == key) values.append(v);
  }
  return values;
}

QString Request::bearerToken() const {
  const QByteArray value = header("Authorization").trimmed();
  // "Bearer " is 7 bytes long, and the size test must come first because first(7) requires that
  // many. A header with the scheme but no token is trimmed to 6 bytes and so counts as no token.
  if (value.size() < 7 || !sameName(QByteArrayView(value).first(7), "Bearer ")) return {};
  return QString::fromUtf8(value.mid(7).trimmed());
}

std::optional<boost::json::value> Request::json() const {
  if (body.trimmed().isEmpty()) return std::nullopt;
  return json::parse(body);
}

boost::json::object Request::jsonObject() const {
  auto value = json();
  // Moves the object out of the local parse result, which spares a copy of a large body.
  if (value && value->is_object()) return std::move(value->as_object());
  return {};
}

bool Request::isMultipart() const { return contentType().trimmed().toLower().startsWith("multipart/"); }

QList<MultipartPart> Request::multipartParts() const {
  QList<MultipartPart> parts;
  if (!isMultipart()) return parts;
  const QByteArray boundary = headerParameter(contentType(), "boundary");
  if (boundary.isEmpty()) return parts;
  const QByteArray delimiter = "--" + boundary;

  qsizetype pos = body.indexOf(delimiter);
  // At the top of each round `pos` stands on a delimiter. The part's head runs to the first blank
  // line and its data to the next line break plus delimiter. A part with no delimiter after it is
  // dropped, and the parts found before it are still returned.
  while (pos >= 0) {
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--") break;  // closing delimiter
    if (body.mid(pos, 2) == "\r\n") pos += 2;
    const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
    if (headEnd < 0) break;
    // The line break before a delimiter belongs to the delimiter, so it stays out of the data. An
    // empty file has it directly after the blank line, which makes `next` equal headEnd + 4 and
    // the data empty.
    const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
    if (next < 0) break;

    MultipartPart part;
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes.
    for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const qsizetype colon = trimmed.indexOf(':');
      if (colon <= 0) continue;
      part.headers.append({trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed()});
    }
    for (const auto &[key, value] : part.headers) {
      if (sameName(key, "Content-Disposition")) {
        part.name = QString::fromUtf8(headerParameter(value, "name"));
        part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
      } else if (sameName(key, "Content-Type")) {
        part.contentType = value;
      }
    }
    part.data = body.mid(headEnd + 4, next - (headEnd + 4));
    parts.append(part);
    // Skips only the line break, so that the next round starts on the delimiter itself.
    pos = next + 2;
  }
  return parts;
}

}  // namespace devbackend
