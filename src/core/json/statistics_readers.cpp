/*
 * Reads flags, maps and times from JSON values that may be missing or of another kind, falling
 * back on false, an empty map or none.
 */
#include "core/json/statistics_readers.h"

#include <cmath>

#include "core/json/chat_readers.h"
#include "core/json/iso_time.h"

namespace stats_json {

bool parseFlag(const boost::json::value *v) {
  if (!v || v->is_null()) return false;
  if (const bool *b = v->if_bool()) return *b;
  if (v->is_int64()) return v->get_int64() != 0;
  if (v->is_uint64()) return v->get_uint64() != 0;
  if (v->is_double()) {
    const double d = v->get_double();
    // Infinities and NaN count as false.
    return std::isfinite(d) && std::trunc(d) != 0.0;
  }
  const QString text = chat_json::trimmedTextOf(v).toLower();
  return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes") ||
         text == QLatin1String("on");
}

const boost::json::object &objectOrEmpty(const boost::json::value *v) {
  // Shared and static, so the returned reference stays valid; a reference to a real map lives only
  // as long as v.
  static const boost::json::object kEmpty;
  if (v && v->is_object()) return v->get_object();
  return kEmpty;
}

std::optional<QDateTime> parseTime(const boost::json::value *v) {
  const QString text = chat_json::trimmedTextOf(v);
  if (text.isEmpty()) return std::nullopt;
  return json::parseIsoDateTime(text);
}

}  // namespace stats_json
