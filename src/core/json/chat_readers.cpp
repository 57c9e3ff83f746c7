/*
 * Turns loosely typed JSON values into maps, lists, texts, flags, integers and times without
 * reporting errors: what cannot be read becomes an empty value, nullopt, or the caller's fallback.
 * Most scalar readers first test for presence, then take a native number through numberOf(), and
 * otherwise parse the text form with readDecimal() or readWholeInteger(). Times pass through the
 * same integer reader before ISO parsing is tried. MapRef and ListRef either borrow from the
 * caller's document or share ownership of a tree decoded from text, and asMapIn() and asListIn()
 * pass that ownership on to nested values.
 */
#include "core/json/chat_readers.h"

#include <QDateTime>
#include <QTimeZone>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/json/iso_time.h"
#include "core/json/json.h"

namespace chat_json {

namespace {

// One shared instance that lives until the program ends, so a reference to it from an empty MapRef
// does not dangle.
const object &emptyObject() {
  static const object empty;
  return empty;
}

const array &emptyArray() {
  static const array empty;
  return empty;
}

// The text of a JSON string trimmed of ASCII blanks, when it is wrapped in `open`/`close`.
std::optional<std::string_view> wrappedJsonText(const boost::json::string &s, char open, char close) {
  std::string_view t(s.data(), s.size());
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  // A cheap test that spares the parser ordinary texts. The view returned points into `s` and must
  // not outlive it.
  if (t.size() < 2 || t.front() != open || t.back() != close) return std::nullopt;
  return t;
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

QStringView trimmedView(QStringView s) { return s.trimmed(); }

// Truncates a finite double towards zero when it fits a signed 64-bit integer.
std::optional<qint64> truncated(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  const double t = std::trunc(d);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return std::nullopt;
  return qint64(t);
}

std::optional<qint64> numberOf(const value &v) {
  switch (v.kind()) {
    case boost::json::kind::int64:
      return v.get_int64();
    case boost::json::kind::uint64:
      // An unsigned value above the signed maximum is refused rather than wrapped to a negative
      // one.
      if (v.get_uint64() > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
      return qint64(v.get_uint64());
    case boost::json::kind::double_:
      return truncated(v.get_double());
    default:
      return std::nullopt;
  }
}

bool isNumber(const value &v) { return v.is_int64() || v.is_uint64() || v.is_double(); }

// Optional sign and decimal digits only (blanks around allowed), within 64 bits.
std::optional<qint64> readDecimal(QStringView text) {
  const QStringView t = trimmedView(text);
  if (t.isEmpty()) return std::nullopt;
  qsizetype i = 0;
  bool negative = false;
  if (t[0] == u'+' || t[0] == u'-') {
    negative = t[0] == u'-';
    ++i;
  }
  if (i >= t.size()) return std::nullopt;
  // Accumulate as a negative number so that the minimum value fits.
  qint64 acc = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    const int digit = c - u'0';
    // Tests before multiplying, as signed overflow is undefined. With acc at -922337203685477580,
    // digit 8 passes and gives exactly the minimum; for digit 9 the bound is -922337203685477579,
    // so it is refused.
    if (acc < (std::numeric_limits<qint64>::min() + digit) / 10) return std::nullopt;
    acc = acc * 10 - digit;
  }
  if (negative) return acc;
  // "9223372036854775808" without a minus sign ends here: its negation would not fit.
  if (acc == std::numeric_limits<qint64>::min()) return std::nullopt;
  return -acc;
}

}  // namespace

MapRef::MapRef(object decoded) {
  auto owned = std::make_shared<const object>(std::move(decoded));
  // The pointer is taken before `owned` is moved from. Copies of this MapRef share the one decoded
  // object, so the pointer stays valid in them.
  _o = owned.get();
  _owner = std::move(owned);
}

const object *MapRef::get() const { return _o ? _o : &emptyObject(); }

const value *MapRef::find(std::string_view key) const { return chat_json::find(*get(), key); }

ListRef::ListRef(array decoded) {
  auto owned = std::make_shared<const array>(std::move(decoded));
  _a = owned.get();
  _owner = std::move(owned);
}

const array *ListRef::get() const { return _a ? _a : &emptyArray(); }

MapRef asMap(const value *v) {
  if (!v) return {};
  // Borrowed without an owner: the result is valid only as long as the document holding `v`.
  if (const object *o = v->if_object()) return MapRef(o);
  if (const auto *s = v->if_string()) {
    const auto t = wrappedJsonText(*s, '{', '}');
    if (!t) return {};
    // fromRawData() does not copy the bytes; they belong to the string in `v`, which must stay
    // unchanged during the parse.
    std::optional<value> decoded = json::tryParse(QByteArray::fromRawData(t->data(), qsizetype(t->size())));
    if (!decoded || !decoded->is_object()) return {};
    return MapRef(std::move(decoded->get_object()));
  }
  return {};
}

MapRef asMapIn(const MapRef &container, const value *v) {
  // `v` must lie inside `container`, since it is that container's owner that keeps it alive. If
  // the container is itself borrowed, the owner is null and the caller's document must outlive the
  // result.
  if (v && v->is_object()) return MapRef(&v->get_object(), container.owner());
  return asMap(v);
}

ListRef asListIn(const MapRef &container, const value *v) {
  if (v && v->is_array()) return ListRef(&v->get_array(), container.owner());
  return asList(v);
}

ListRef asList(const value *v) {
  if (!v) return {};
  if (const array *a = v->if_array()) return ListRef(a);
  if (const auto *s = v->if_string()) {
    const auto t = wrappedJsonText(*s, '[', ']');
    if (!t) return {};
    std::optional<value> decoded = json::tryParse(QByteArray::fromRawData(t->data(), qsizetype(t->size())));
    if (!decoded || !decoded->is_array()) return {};
    return ListRef(std::move(decoded->get_array()));
  }
  return {};
}

const value *find(const object &o, std::string_view key) {
  const auto it = o.find(boost::json::string_view(key.data(), key.size()));
  return it == o.end() ? nullptr : &it->value();
}

const value *firstPresent(const object &o, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const value *v = find(o, key);
    if (isPresent(v)) return v;
  }
  return nullptr;
}

const value *presentOr(const object &o, std::string_view a, std::string_view b) {
  const value *v = find(o, a);
  // The value of `b` is returned unchecked, so the result can be nullptr or a JSON null.
  return isPresent(v) ? v : find(o, b);
}

QString textOf(const value *v) {
  if (!v) return {};
  switch (v->kind()) {
    case boost::json::kind::null:
      return {};
    case boost::json::kind::string:
      return json::toQString(v->get_string());
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
    case boost::json::kind::bool_:
      return json::text(v);
    case boost::json::kind::array:
    case boost::json::kind::object:
      return QString::fromUtf8(json::serialize(*v));
  }
  return {};
}

QString firstNonEmptyText(std::initializer_list<QStringView> texts) {
  for (QStringView t : texts) {
    const QStringView trimmed = t.trimmed();
    if (!trimmed.isEmpty()) return trimmed.toString();
  }
  return {};
}

QString firstNonEmptyText(const object &o, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const value *v = find(o, key);
    if (!isPresent(v)) continue;
    // A zero counts as text here: 0 reads as "0" and wins over later keys.
    QString t = textOf(v).trimmed();
    if (!t.isEmpty()) return t;
  }
  return {};
}

bool parseBool(const value *v) {
  if (!isPresent(v)) return false;
  if (v->is_bool()) return v->get_bool();
  if (v->is_int64()) return v->get_int64() != 0;
  if (v->is_uint64()) return v->get_uint64() != 0;
  // No truncation: 0.5 is true here but false in parseRelationshipFlag().
  if (v->is_double()) return v->get_double() != 0.0;
  const QString t = textOf(v).trimmed().toLower();
  return t == u"true" || t == u"1" || t == u"yes";
}

bool parseRelationshipFlag(const value *v) {
  if (!isPresent(v)) return false;
  if (v->is_bool()) return v->get_bool();
  if (isNumber(*v)) {
    const std::optional<qint64> n = numberOf(*v);
    // A number too large for 64 bits still has a non-zero integer part.
    return !n || *n != 0;
  }
  const QString t = textOf(v).trimmed().toLower();
  return t == u"true" || t == u"1" || t == u"yes" || t == u"y";
}

std::optional<qint64> readWholeInteger(QStringView text) {
  const QStringView t = trimmedView(text);
  qsizetype i = 0;
  bool negative = false;
  if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
    negative = t[0] == u'-';
    ++i;
  }
  // At least one digit must follow the prefix; a bare "0x" falls through to readDecimal(), which
  // refuses the "x".
  if (t.size() - i > 2 && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    const QStringView digits = t.mid(i + 2);
    if (digits.size() > 16) return std::nullopt;
    quint64 acc = 0;
    for (QChar c : digits) {
      const int d = hexDigit(c.unicode());
      if (d < 0) return std::nullopt;
      acc = (acc << 4) | quint64(d);
    }
    // Sixteen digits fill all 64 bits; the value wraps like a 64-bit integer does.
    const qint64 n = qint64(acc);
    // Negated as unsigned, so the minimum value does not overflow. "-0x10" gives -16,
    // "0xFFFFFFFFFFFFFFFF" gives -1, and the same with a minus sign gives 1.
    return negative ? qint64(0ULL - quint64(n)) : n;
  }
  return readDecimal(t);
}

qint64 parseInt(const value *v, qint64 fallback) {
  if (!isPresent(v)) return fallback;
  // A number outside the signed 64-bit range gives `fallback`, not a clamped value.
  if (isNumber(*v)) return numberOf(*v).value_or(fallback);
  return readWholeInteger(textOf(v)).value_or(fallback);
}

std::optional<qint64> parseDecimalInt(const value *v) {
  if (!isPresent(v)) return std::nullopt;
  // Doubles are left to the text form, so 12.5 is refused instead of truncated as numberOf() would
  // do.
  if (v->is_int64() || v->is_uint64()) return numberOf(*v);
  return readDecimal(textOf(v));
}

qint64 parseLooseCount(const value *v) {
  if (!isPresent(v)) return 0;
  if (isNumber(*v)) return numberOf(*v).value_or(0);
  // Decimal only: the text "0x10" gives 0 here, whereas parseProfileCount() reads it as 16.
  if (const auto *s = v->if_string()) return readDecimal(json::toQString(*s)).value_or(0);
  return 0;
}

std::optional<qint64> parseProfileCount(const value *v) {
  if (!isPresent(v)) return std::nullopt;
  if (isNumber(*v)) return numberOf(*v);
  return readWholeInteger(textOf(v));
}

std::optional<qint64> parseProfileInt(const value *v) {
  if (!isPresent(v)) return std::nullopt;
  if (isNumber(*v)) return numberOf(*v);
  const QString t = textOf(v).trimmed();
  if (t.isEmpty()) return std::nullopt;
  // The whole text must be tried before stripping: "0x10" is 16, but with its "x" removed it would
  // read as 10.
  if (const auto n = readWholeInteger(t)) return n;
  QString kept;
  kept.reserve(t.size());
  for (QChar c : t) {
    if ((c >= u'0' && c <= u'9') || c == u'-') kept.append(c);
  }
  if (kept.isEmpty() || kept == u"-") return std::nullopt;
  // A "-" kept in the middle still fails: "12-34" gives none.
  return readDecimal(kept);
}

qint64 year2000LocalMs() {
  // Depends on the system's time zone: at UTC+3 the result is 946674000000, three hours before the
  // UTC midnight.
  return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

bool isPlausibleEpochMs(qint64 ms, qint64 nowMs) {
  constexpr qint64 kDayMs = 86'400'000;
  // The first test keeps nowMs + kDayMs from overflowing; when it fails, no `ms` could exceed the
  // upper bound.
  if (nowMs <= std::numeric_limits<qint64>::max() - kDayMs && ms > nowMs + kDayMs) return false;
  // The local-time bound lies within 15 hours of midnight UTC; only times that close need
  // the time zone.
  constexpr qint64 kYear2000UtcMs = 946'684'800'000;
  constexpr qint64 kZoneSpanMs = 15 * 3'600'000;
  if (ms >= kYear2000UtcMs + kZoneSpanMs) return true;
  if (ms < kYear2000UtcMs - kZoneSpanMs) return false;
  return ms >= year2000LocalMs();
}

// Seconds 1700000000 stay as they are; 1700000000123 ms is divided once and 1700000000000000 µs
// twice, all giving 1700000000000. Fractions of a second are lost. After the loop v is at most
// 10^12, so multiplying by 1000 cannot overflow.
qint64 normalizeEpochTimestamp(qint64 v, qint64 nowMs) {
  if (v < 1) return nowMs;
  while (v > 1'000'000'000'000LL) v /= 1000;
  const qint64 ms = v * 1000;
  return isPlausibleEpochMs(ms, nowMs) ? ms : nowMs;
}

qint64 normalizeTime(QStringView text, qint64 nowMs) {
  const QStringView t = text.trimmed();
  if (t.isEmpty()) return nowMs;
  // Integers come first, so a compact date such as "20240115" is taken as epoch seconds, lands in
  // 1970 and gives nowMs.
  if (const auto n = readWholeInteger(t)) return normalizeEpochTimestamp(*n, nowMs);
  // ISO texts start with a four-digit year; anything else cannot be one.
  if (t.size() < 10 || !t[0].isDigit()) return nowMs;
  const std::optional<QDateTime> dt = json::parseIsoDateTime(t.toString());
  // An ISO time is returned as parsed, without the plausibility test that epoch numbers go
  // through.
  return dt ? dt->toMSecsSinceEpoch() : nowMs;
}

// An empty part keeps its place: " 7 " and "42" give "7|42", "" and "42" give "|42".
QString pairKey(QStringView a, QStringView b) {
  const QStringView ta = a.trimmed();
  const QStringView tb = b.trimmed();
  QString key;
  key.reserve(ta.size() + tb.size() + 1);
  key.append(ta).append(u'|').append(tb);
  return key;
}

}  // namespace chat_json
