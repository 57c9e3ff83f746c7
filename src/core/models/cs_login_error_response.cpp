/*
 * Reads the body of a refused sign-in into optional fields, so that an absent value stays distinct
 * from an empty text or a zero. Each scalar passes through one of two converters that accept any
 * JSON kind, and asIntValue falls back on asTextValue for values that are not numbers.
 */
#include "core/models/cs_login_error_response.h"

#include <cmath>
#include <limits>

namespace {
// Whole values below 1e15 keep one decimal, so 3.0 gives "3.0"; the bound also keeps the integer
// cast exact. Others use 17 significant digits, enough to restore the same double.
QString numberText(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d)) + ".0";
  return QString::number(d, 'g', 17);
}
}  // namespace

std::optional<QString> CSLoginErrorResponse::asTextValue(const json::value *value) {
  if (!value || value->is_null()) return std::nullopt;
  switch (value->kind()) {
    case boost::json::kind::string:
      return json::toQString(value->get_string());
    case boost::json::kind::int64:
      return QString::number(value->get_int64());
    case boost::json::kind::uint64:
      return QString::number(value->get_uint64());
    case boost::json::kind::double_:
      return numberText(value->get_double());
    case boost::json::kind::bool_:
      return value->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return QString::fromUtf8(json::serialize(*value));
  }
}

std::optional<qint64> CSLoginErrorResponse::asIntValue(const json::value *value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_int64()) return value->get_int64();
  if (value->is_uint64()) {
    // Out-of-range numbers give nullopt here instead of being clamped, so no invented count of
    // attempts appears.
    if (value->get_uint64() > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(value->get_uint64());
  }
  if (value->is_double()) {
    const double d = std::trunc(value->get_double());
    // The limit lies just under 2^63, which keeps the cast below within range; NaN and infinity
    // are stopped here too.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return qint64(d);
  }
  // The text " 5 " gives 5, while "3.0", true and objects do not parse and give nullopt.
  const std::optional<QString> text = asTextValue(value);
  if (!text) return std::nullopt;
  bool ok = false;
  const qint64 parsed = text->trimmed().toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

CSLoginErrorResponse CSLoginErrorResponse::fromJson(const json::object &map) {
  CSLoginErrorResponse r;
  // Assigned only when a value exists, which keeps the default "unknown"; an empty text does
  // replace it.
  if (auto t = asTextValue(json::find(map, "error_type"))) r.errorType = *t;
  r.userMessage = asTextValue(json::find(map, "user_message"));
  if (const json::value *d = json::find(map, "details"); d && d->is_object()) r.details = d->get_object();
  r.action = asTextValue(json::find(map, "action"));
  r.supportContact = asTextValue(json::find(map, "support_contact"));
  r.remainingAttempts = asIntValue(json::find(map, "remaining_attempts"));
  r.warning = asTextValue(json::find(map, "warning"));
  return r;
}
