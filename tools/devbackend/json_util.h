#pragma once

#include <QByteArray>
#include <QString>
#include <boost/json.hpp>
#include <optional>

// Small bridges between Qt strings and Boost.JSON values. Wire JSON in the stand-in is
// always Boost.JSON: it keeps key order and reads 64-bit integers exactly.
namespace devbackend::json {

inline boost::json::string str(const QString &text) {
  const QByteArray utf8 = text.toUtf8();
  return boost::json::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

inline QString qstr(boost::json::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text form of a scalar: strings as they are, numbers in decimal, booleans as
// true/false, null and containers as the empty text.
QString text(const boost::json::value &value);

// The trimmed text form of a member of `object`; "" when it is missing.
inline QString trimmedText(const boost::json::object &object, std::string_view key) {
  const boost::json::value *v = object.if_contains(key);
  return v ? text(*v).trimmed() : QString();
}

// The integer form of a number or of a text holding a decimal integer; `fallback` otherwise.
qint64 integer(const boost::json::value &value, qint64 fallback = 0);

// The integer form of a member of `object`; `fallback` when it is missing or no integer.
inline qint64 integerOf(const boost::json::object &object, std::string_view key, qint64 fallback) {
  const boost::json::value *v = object.if_contains(key);
  return v ? integer(*v, fallback) : fallback;
}

// Member of an object, or nullptr when `value` is no object or lacks the key.
const boost::json::value *member(const boost::json::value &value, std::string_view key);

// Parses JSON text; std::nullopt when it is not valid JSON.
std::optional<boost::json::value> parse(const QByteArray &bytes);

QByteArray serialize(const boost::json::value &value);

}  // namespace devbackend::json
