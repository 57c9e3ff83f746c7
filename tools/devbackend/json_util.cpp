/*
 * Turns Boost.JSON values into Qt types and back, switching on the kind a value was parsed as, so
 * that callers can accept a number sent as text or text sent as a number. Kinds without a sensible
 * conversion give an empty text or the caller's fallback, not an exception.
 */
#include "devbackend/json_util.h"

namespace devbackend::json {

QString text(const boost::json::value &value) {
  switch (value.kind()) {
    case boost::json::kind::string:
      return qstr(value.get_string());
    case boost::json::kind::int64:
      return QString::number(value.get_int64());
    case boost::json::kind::uint64:
      return QString::number(value.get_uint64());
    case boost::json::kind::double_:
      // 17 significant digits are enough to read back the same double, at the price of 0.1
      // becoming 0.10000000000000001.
      return QString::number(value.get_double(), 'g', 17);
    case boost::json::kind::bool_:
      return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return {};
  }
}

qint64 integer(const boost::json::value &value, qint64 fallback) {
  switch (value.kind()) {
    case boost::json::kind::int64:
      return value.get_int64();
    case boost::json::kind::uint64:
      return static_cast<qint64>(value.get_uint64());
    case boost::json::kind::double_:
      return static_cast<qint64>(value.get_double());
    case boost::json::kind::string: {
      bool ok = false;
      // Text must be a whole integer: " 42 " gives 42 but "12.5" the fallback, whereas the number
      // 12.5 is cut to 12 above.
      const qint64 parsed = qstr(value.get_string()).trimmed().toLongLong(&ok);
      return ok ? parsed : fallback;
    }
    default:
      return fallback;
  }
}

const boost::json::value *member(const boost::json::value &value, std::string_view key) {
  const auto *object = value.if_object();
  return object ? object->if_contains(key) : nullptr;
}

std::optional<boost::json::value> parse(const QByteArray &bytes) {
  boost::system::error_code error;
  boost::json::value value =
      boost::json::parse(boost::json::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
  if (error) return std::nullopt;
  return value;
}

QByteArray serialize(const boost::json::value &value) {
  const std::string text = boost::json::serialize(value);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace devbackend::json
