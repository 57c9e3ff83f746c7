#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <boost/json.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Wire JSON goes through Boost.JSON: it keeps the document's key order and reads 64-bit ids
// exactly. These helpers give a clear parse error and tolerant typed access following the
// workstation's reading conventions: snake_case/camelCase aliases are passed as key lists,
// texts are trimmed, "null", "undefined" and "" count as absent, numbers are accepted as
// strings, and booleans accept 1, true, yes, on or a non-zero number.
namespace json {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// Parses `bytes`; throws AppException("<what> 解析失败: <reason>") on malformed input.
value parse(const QByteArray &bytes, const QString &what = QStringLiteral("JSON"));
// Parses `bytes`; nullopt on malformed input.
std::optional<value> tryParse(const QByteArray &bytes);

QByteArray serialize(const value &v);

// Conversions between Qt and Boost texts.
inline boost::json::string_view sv(const std::string &s) { return {s.data(), s.size()}; }
inline std::string toStd(const QString &s) { return s.toStdString(); }
inline QString toQString(boost::json::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline value str(const QString &s) {
  const QByteArray utf8 = s.toUtf8();
  return value(boost::json::string_view(utf8.constData(), size_t(utf8.size())));
}

// The member `key` of `v` when `v` is an object; nullptr otherwise.
const value *find(const value &v, std::string_view key);
const value *find(const object &o, std::string_view key);
const object *asObject(const value *v);
const array *asArray(const value *v);

// True when the value counts as absent: missing, null, or a text that trims to "",
// "null" or "undefined".
bool isAbsent(const value *v);

// The text form of a scalar: strings trimmed, integers exactly, doubles without a trailing
// ".0" when whole, booleans "true"/"false". Absent values give an empty text.
QString text(const value *v);

// Tolerant scalar reads of a single value.
std::optional<qint64> toInt(const value *v);
std::optional<double> toDouble(const value *v);
std::optional<bool> toBool(const value *v);
// The strict flag rule: set only for the boolean true or the number 1.
bool isTrueOrOne(const value *v);

// The first key of `keys` (in the given order) whose value is present, or nullptr.
const value *first(const object &o, std::initializer_list<std::string_view> keys);
const value *first(const value &v, std::initializer_list<std::string_view> keys);

// Readers over alias key lists; each takes the first present key.
QString readString(const object &o, std::initializer_list<std::string_view> keys, const QString &fallback = {});
std::optional<qint64> readInt(const object &o, std::initializer_list<std::string_view> keys);
std::optional<double> readDouble(const object &o, std::initializer_list<std::string_view> keys);
std::optional<bool> readBool(const object &o, std::initializer_list<std::string_view> keys);
qint64 readInt(const object &o, std::initializer_list<std::string_view> keys, qint64 fallback);
bool readBool(const object &o, std::initializer_list<std::string_view> keys, bool fallback);

// An id that may arrive as a number or a text, as its exact text ("" when absent).
QString readId(const object &o, std::initializer_list<std::string_view> keys);

// Conversion to and from QVariant (for QML and inter-window maps). Objects keep their
// order only as far as QVariantMap allows (it sorts); use for display data, never for
// rules that walk keys in document order.
QVariant toVariant(const value &v);
value fromVariant(const QVariant &v);

}  // namespace json
