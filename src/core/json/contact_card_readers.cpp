/*
 * Turns single JSON values into the types of card fields, picking each conversion by the kind of
 * the value. The readers take a pointer that may be null and answer it with their empty, zero or
 * absent result. Kinds that a number or flag reader has no case for go through text(), and the
 * trimmed result is parsed instead. Moments also start as text: momentFromText() looks for a zone
 * and chooses the UTC or the local parser, while formatMoment() writes the way back.
 */
#include "core/json/contact_card_readers.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "core/json/iso_time.h"
#include "core/json/json.h"

namespace card_json {

// The pointer refers into `o`, so it must not be kept across a change to that object. A member
// that holds null still gives a pointer; nullptr means the key is missing.
const value *member(const object &o, std::string_view key) {
  auto it = o.find(boost::json::string_view(key.data(), key.size()));
  return it == o.end() ? nullptr : &it->value();
}

QString text(const value *v) {
  if (!v || v->is_null()) return {};
  switch (v->kind()) {
    // Texts are read here because json::text() would turn "null" and "undefined" into "".
    case boost::json::kind::string:
      return json::toQString(v->get_string()).trimmed();
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
    case boost::json::kind::bool_:
      return json::text(v);
    default:
      return QString::fromUtf8(json::serialize(*v)).trimmed();
  }
}

std::optional<qint64> optionalInt(const value *v) {
  if (!v || v->is_null()) return std::nullopt;
  switch (v->kind()) {
    case boost::json::kind::int64:
      return v->get_int64();
    case boost::json::kind::uint64:
      // A larger number would turn negative in the cast, so 9223372036854775808 reads absent.
      if (v->get_uint64() > uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
      return qint64(v->get_uint64());
    case boost::json::kind::double_: {
      const double d = std::trunc(v->get_double());
      // NaN and infinity pass through trunc() unchanged and stop here. The bound lies just under
      // 2^63 (about 9.223e18), which keeps the cast in range; -28.9 arrives as -28.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
      return qint64(d);
    }
    default:
      break;
  }
  // Booleans, lists and objects come here as well as texts; true becomes "true", fails to parse
  // and reads absent.
  const QString t = text(v);
  bool ok = false;
  const qint64 n = t.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

qint64 integer(const value *v) { return optionalInt(v).value_or(0); }

bool flag(const value *v) {
  if (!v || v->is_null()) return false;
  switch (v->kind()) {
    case boost::json::kind::bool_:
      return v->get_bool();
    case boost::json::kind::int64:
      return v->get_int64() != 0;
    case boost::json::kind::uint64:
      return v->get_uint64() != 0;
    case boost::json::kind::double_: {
      const double d = v->get_double();
      // NaN compares unequal to 0 and would otherwise count as true. 0.5 truncates to 0 and is
      // false, -1.5 truncates to -1 and is true.
      return std::isnan(d) ? false : std::trunc(d) != 0;
    }
    default:
      break;
  }
  const QString t = text(v).toLower();
  return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
         t == QLatin1String("on");
}

std::optional<QDateTime> momentFromText(const QString &raw) {
  const QString t = raw.trimmed();
  if (t.isEmpty()) return std::nullopt;
  static const QRegularExpression zone(QStringLiteral("(Z|z|[+-]\\d{2}(:?\\d{2})?)$"));
  // A date alone ("2026-01-02") ends in "-02": it names no zone.
  const bool hasTime = t.size() > 10;
  // The search starts behind the date: of "2026-01-02T03:04:05+08:00" only "T03:04:05+08:00" is
  // looked at, and "+08:00" matches.
  if (hasTime && zone.match(t.mid(10)).hasMatch()) return json::parseIsoDateTimeUtc(t);
  return json::parseIsoDateTime(t);
}

std::optional<QDateTime> moment(const value *v) {
  if (!v || v->is_null()) return std::nullopt;
  return momentFromText(text(v));
}

QStringList textList(const value *v) {
  QStringList out;
  if (!v || !v->is_array()) return out;
  for (const value &e : v->get_array()) {
    const QString t = text(&e);
    if (!t.isEmpty()) out.append(t);
  }
  return out;
}

std::optional<object> map(const value *v) {
  if (!v || !v->is_object()) return std::nullopt;
  // The result is a copy, so later changes to the source do not show in it.
  return v->get_object();
}

QString formatMoment(const QDateTime &m) {
  // The conversion has to come before the "Z" is added, since the pattern itself writes no zone:
  // 08:00 at +08:00 is written as 00:00 with "Z".
  return m.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

}  // namespace card_json
