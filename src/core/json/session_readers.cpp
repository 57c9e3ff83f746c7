/*
 * Turns loosely typed JSON values into texts, ids, integers and flags, giving 0 or none where a
 * value does not fit. firstNonNull() yields a pointer that every reader accepts, null included.
 * The number and flag readers try the JSON kinds first and parse the text from textOf() only when
 * none of them fits.
 */
#include "core/json/session_readers.h"

#include <cmath>
#include <limits>

#include "core/json/json.h"

namespace session_json {

namespace {

// Truncation toward zero of a finite number inside the 64-bit range.
std::optional<qint64> truncated(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  const double t = std::trunc(d);
  // As a double the upper literal rounds to 2^63, one past the largest qint64, so >= is needed to
  // keep the cast defined; -2^63 is exact and allowed.
  if (t >= 9223372036854775807.0 || t < -9223372036854775808.0) return std::nullopt;
  return qint64(t);
}

}  // namespace

const boost::json::value *firstNonNull(const boost::json::object &row, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    // The pointer leads into row, so it holds only while row lives and is not changed.
    const boost::json::value *v = row.if_contains(key);
    if (v && !v->is_null()) return v;
  }
  return nullptr;
}

QString textOf(const boost::json::value *v) {
  if (!v || v->is_null()) return {};
  switch (v->kind()) {
    case boost::json::kind::string:
      return json::toQString(v->get_string()).trimmed();
    case boost::json::kind::int64:
      return QString::number(v->get_int64());
    case boost::json::kind::uint64:
      return QString::number(v->get_uint64());
    case boost::json::kind::double_:
      // Seventeen significant digits are enough to read the same double back.
      return QString::number(v->get_double(), 'g', 17);
    case boost::json::kind::bool_:
      return v->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return QString::fromUtf8(json::serialize(*v)).trimmed();
  }
}

qint64 readId(const boost::json::value *v) {
  if (!v || v->is_null()) return 0;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) {
    return v->get_uint64() > uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(v->get_uint64());
  }
  if (v->is_double()) return truncated(v->get_double()).value_or(0);
  bool ok = false;
  // Integer text only: the text "12.7" gives 0, while the number 12.7 gives 12 above.
  const qint64 n = textOf(v).toLongLong(&ok);
  return ok ? n : 0;
}

std::optional<QString> readNullableText(const boost::json::value *v) {
  if (!v || v->is_null()) return std::nullopt;
  QString t = textOf(v);
  if (t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return std::nullopt;
  return t;
}

std::optional<qint64> readNullableInt(const boost::json::value *v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) {
    if (v->get_uint64() > uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(v->get_uint64());
  }
  if (v->is_double()) return truncated(v->get_double());
  const QString t = textOf(v);
  if (t.isEmpty() || v->is_bool()) return std::nullopt;
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  if (ok) return n;
  // A decimal number only: Qt's toDouble also takes "inf" and "nan", which truncated()
  // refuses, and no hexadecimal form.
  const double d = t.toDouble(&ok);
  return ok ? truncated(d) : std::nullopt;
}

std::optional<bool> readNullableBool(const boost::json::value *v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_bool()) return v->get_bool();
  if (v->is_int64()) return v->get_int64() != 0;
  if (v->is_uint64()) return v->get_uint64() != 0;
  // Not truncated first, so 0.4 is true.
  if (v->is_double()) return v->get_double() != 0;
  const QString t = textOf(v).toLower();
  if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
  if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
  return std::nullopt;
}

}  // namespace session_json
