/*
 * Reads one JSON value as a count by its kind: numbers convert directly, a text must parse as a
 * whole, and other kinds give 0.
 */
#include "core/json/count_reader.h"

#include <cmath>
#include <limits>

namespace json {

qint64 readCount(const value *v) {
  if (!v || v->is_null()) return 0;
  switch (v->kind()) {
    case boost::json::kind::int64:
      return v->get_int64();
    case boost::json::kind::uint64:
      return v->get_uint64() > uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(v->get_uint64());
    case boost::json::kind::double_: {
      const double d = v->get_double();
      // The range is tested before the cast, which is undefined for NaN or numbers beyond 64 bits.
      return std::isfinite(d) && std::fabs(d) < 9.2e18 ? qint64(d) : 0;
    }
    case boost::json::kind::string: {
      bool ok = false;
      const qint64 n = toQString(v->get_string()).trimmed().toLongLong(&ok, 10);
      return ok ? n : 0;
    }
    default:
      return 0;
  }
}

}  // namespace json
