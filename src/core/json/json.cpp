#include "core/json/json.h"

#include <QDateTime>
#include <algorithm>
#include <boost/json/memory_resource.hpp>
#include <boost/json/storage_ptr.hpp>
#include <cmath>
#include <new>

#include "core/json/compact_object.h"
#include "core/utils/app_exception.h"

namespace json {

value parse(const QByteArray &bytes, const QString &what) {
  boost::system::error_code ec;
  // With an error_code Boost reports malformed input instead of throwing, so the caller gets an
  // AppException that names `what`.
  value v = boost::json::parse(boost::json::string_view(bytes.constData(), size_t(bytes.size())), ec);
  if (ec) {
    throw AppException(QStringLiteral("%1 解析失败: %2").arg(what, QString::fromStdString(ec.message())));
  }
  return v;
}

std::optional<value> tryParse(const QByteArray &bytes) {
  boost::system::error_code ec;
  value v = boost::json::parse(boost::json::string_view(bytes.constData(), size_t(bytes.size())), ec);
  if (ec) return std::nullopt;
  return v;
}

QByteArray serialize(const value &v) {
  const std::string s = boost::json::serialize(v);
  return QByteArray(s.data(), qsizetype(s.size()));
}

// The pointer refers into `o` and must not be kept across a change to it. A member holding null
// gives a pointer too, which isAbsent() then treats like a missing one.
const value *find(const object &o, std::string_view key) {
  auto it = o.find(boost::json::string_view(key.data(), key.size()));
  return it == o.end() ? nullptr : &it->value();
}

const value *find(const value &v, std::string_view key) {
  const object *o = v.if_object();
  return o ? find(*o, key) : nullptr;
}

const object *asObject(const value *v) { return v ? v->if_object() : nullptr; }
const array *asArray(const value *v) { return v ? v->if_array() : nullptr; }

bool isAbsent(const value *v) {
  if (!v || v->is_null()) return true;
  if (const auto *s = v->if_string()) {
    const QString t = toQString(*s).trimmed();
    // The comparison is exact: "Null" or "NULL" counts as a present text.
    return t.isEmpty() || t == QLatin1String("null") || t == QLatin1String("undefined");
  }
  return false;
}

static QString doubleText(double d) {
  // Below 9.0e15, just under 2^53, a whole double converts to an integer exactly, so 5.0 gives
  // "5". Other numbers get 17 digits, enough to read the same double back: 0.1 gives
  // "0.10000000000000001".
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
  return QString::number(d, 'g', 17);
}

QString text(const value *v) {
  if (isAbsent(v)) return {};
  switch (v->kind()) {
    case boost::json::kind::string:
      return toQString(v->get_string()).trimmed();
    case boost::json::kind::int64:
      return QString::number(v->get_int64());
    case boost::json::kind::uint64:
      return QString::number(v->get_uint64());
    case boost::json::kind::double_:
      return doubleText(v->get_double());
    case boost::json::kind::bool_:
      return v->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    // Lists and objects have no scalar text and give "", the same as an absent value.
    default:
      return {};
  }
}

std::optional<qint64> toInt(const value *v) {
  if (isAbsent(v)) return std::nullopt;
  switch (v->kind()) {
    case boost::json::kind::int64:
      return v->get_int64();
    case boost::json::kind::uint64:
      // Beyond 9223372036854775807 the cast would give a negative number, so the value reads
      // absent.
      if (v->get_uint64() > uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
      return qint64(v->get_uint64());
    case boost::json::kind::double_: {
      const double d = v->get_double();
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
      return qint64(d);
    }
    case boost::json::kind::string: {
      const QString t = toQString(v->get_string()).trimmed();
      bool ok = false;
      // The integer parse comes first to keep long ids exact: "9007199254740993" would lose its
      // last digit as a double. Only texts that fail it go on as doubles, so "3.7" gives 3 and
      // "1e3" gives 1000.
      const qint64 n = t.toLongLong(&ok);
      if (ok) return n;
      const double d = t.toDouble(&ok);
      if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18) return qint64(d);
      return std::nullopt;
    }
    case boost::json::kind::bool_:
      return v->get_bool() ? 1 : 0;
    default:
      return std::nullopt;
  }
}

std::optional<double> toDouble(const value *v) {
  if (isAbsent(v)) return std::nullopt;
  switch (v->kind()) {
    case boost::json::kind::int64:
      return double(v->get_int64());
    case boost::json::kind::uint64:
      return double(v->get_uint64());
    case boost::json::kind::double_:
      return v->get_double();
    case boost::json::kind::string: {
      bool ok = false;
      const double d = toQString(v->get_string()).trimmed().toDouble(&ok);
      if (ok) return d;
      return std::nullopt;
    }
    // Booleans end here and read absent, unlike in toInt(), where true gives 1.
    default:
      return std::nullopt;
  }
}

bool isTrueOrOne(const value *v) {
  if (!v) return false;
  if (v->is_bool()) return v->get_bool();
  if (v->is_int64()) return v->get_int64() == 1;
  if (v->is_uint64()) return v->get_uint64() == 1;
  if (v->is_double()) return v->get_double() == 1.0;
  // Texts end here, so "1" and "true" are false, unlike in toBool().
  return false;
}

std::optional<bool> toBool(const value *v) {
  if (isAbsent(v)) return std::nullopt;
  switch (v->kind()) {
    case boost::json::kind::bool_:
      return v->get_bool();
    case boost::json::kind::int64:
      return v->get_int64() != 0;
    case boost::json::kind::uint64:
      return v->get_uint64() != 0;
    case boost::json::kind::double_:
      return v->get_double() != 0.0;
    case boost::json::kind::string: {
      const QString t = toQString(v->get_string()).trimmed().toLower();
      if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
          t == QLatin1String("on"))
        return true;
      // Other texts count by their number: "2" and "0.5" are true, "0" is false. A text that is no
      // number, such as "no", gives false rather than nullopt, so readBool() does not use its
      // fallback for it.
      bool ok = false;
      const double d = t.toDouble(&ok);
      if (ok) return d != 0.0;
      return false;
    }
    default:
      return std::nullopt;
  }
}

const value *first(const object &o, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const value *v = find(o, key);
    // Absent values are passed over: with {"a": null, "b": 5} and the keys a, b the result is b's
    // value. A present value ends the search even if the caller cannot convert it; later aliases
    // are then not tried.
    if (!isAbsent(v)) return v;
  }
  return nullptr;
}

const value *first(const value &v, std::initializer_list<std::string_view> keys) {
  const object *o = v.if_object();
  return o ? first(*o, keys) : nullptr;
}

QString readString(const object &o, std::initializer_list<std::string_view> keys, const QString &fallback) {
  const value *v = first(o, keys);
  // The fallback applies only when no key is present; a list or object found under a key gives "".
  return v ? text(v) : fallback;
}

std::optional<qint64> readInt(const object &o, std::initializer_list<std::string_view> keys) {
  return toInt(first(o, keys));
}

std::optional<double> readDouble(const object &o, std::initializer_list<std::string_view> keys) {
  return toDouble(first(o, keys));
}

std::optional<bool> readBool(const object &o, std::initializer_list<std::string_view> keys) {
  return toBool(first(o, keys));
}

qint64 readInt(const object &o, std::initializer_list<std::string_view> keys, qint64 fallback) {
  // Unlike in readString(), the fallback also replaces a present value that does not convert, such
  // as the text "abc".
  return readInt(o, keys).value_or(fallback);
}

bool readBool(const object &o, std::initializer_list<std::string_view> keys, bool fallback) {
  return readBool(o, keys).value_or(fallback);
}

QString readId(const object &o, std::initializer_list<std::string_view> keys) { return text(first(o, keys)); }

QVariant toVariant(const value &v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      return {};
    case boost::json::kind::bool_:
      return v.get_bool();
    case boost::json::kind::int64:
      // Stored as qlonglong, and unsigned values as qulonglong, so fromVariant() finds the
      // matching type and restores the same kind.
      return QVariant::fromValue<qlonglong>(v.get_int64());
    case boost::json::kind::uint64:
      return QVariant::fromValue<qulonglong>(v.get_uint64());
    case boost::json::kind::double_:
      return v.get_double();
    case boost::json::kind::string:
      return toQString(v.get_string());
    case boost::json::kind::array: {
      QVariantList list;
      list.reserve(qsizetype(v.get_array().size()));
      for (const auto &item : v.get_array()) list.append(toVariant(item));
      return list;
    }
    case boost::json::kind::object: {
      QVariantMap map;
      for (const auto &kv : v.get_object()) map.insert(toQString(kv.key()), toVariant(kv.value()));
      return map;
    }
  }
  return {};
}

value fromVariant(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return nullptr;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
      return qint64(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
      return quint64(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble();
    case QMetaType::QString:
      return str(v.toString());
    case QMetaType::QByteArray:
      return str(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QDateTime:
      return str(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
      array arr;
      // toList() turns a string list into a list of variants, so both types share one recursion.
      const QVariantList list = v.toList();
      arr.reserve(size_t(list.size()));
      for (const auto &item : list) arr.push_back(fromVariant(item));
      return arr;
    }
    case QMetaType::QVariantMap: {
      object obj;
      const QVariantMap map = v.toMap();
      for (auto it = map.cbegin(); it != map.cend(); ++it) obj[toStd(it.key())] = fromVariant(it.value());
      return obj;
    }
    case QMetaType::QVariantHash: {
      object obj;
      const QVariantHash map = v.toHash();
      // A hash has no defined order, so the members' order in the result is arbitrary.
      for (auto it = map.cbegin(); it != map.cend(); ++it) obj[toStd(it.key())] = fromVariant(it.value());
      return obj;
    }
    default:
      // Types without a case of their own keep the text form Qt has for them, "" where it has
      // none.
      return str(v.toString());
  }
}

}  // namespace json

// ---- compact copies (compact_object.h) ----------------------------------------------------

namespace json {
namespace compact_detail {

namespace bj = boost::json;

// One block for one object's parts, handed out in order until it is sealed; after that (a
// change made later, a copy that shares the storage) every part comes from the default
// storage and goes back to it. A sealed block changes no more, so a copy made on another
// thread asks it nothing but the default storage.
class BlockResource final : public bj::memory_resource {
 public:
  // `self` is told where the resource is (the shared storage holds it as a member).
  BlockResource(std::size_t bytes, BlockResource **self)
      : _begin(static_cast<unsigned char *>(::operator new(std::max<std::size_t>(bytes, 1)))),
        _next(_begin),
        _end(_begin + bytes) {
    *self = this;
  }
  // Frees only the block; parts taken from the default storage have been given back one by one
  // through do_deallocate().
  ~BlockResource() override { ::operator delete(_begin); }
  // A copy would hold the same `_begin` and free the block a second time.
  BlockResource(const BlockResource &) = delete;
  BlockResource &operator=(const BlockResource &) = delete;
  // With no room left, later requests go to the default storage and `_next` is no longer written.
  void seal() { _next = _end; }

 private:
  void *do_allocate(std::size_t n, std::size_t align) override {
    const auto at = reinterpret_cast<std::uintptr_t>(_next);
    // Rounds up to the next multiple of `align`, which must be a power of two: with 16, 0x1009
    // becomes 0x1010. A part that does not fit leaves `_next` where it was, so a smaller one may
    // still fit later.
    const std::uintptr_t aligned = (at + (align - 1)) & ~std::uintptr_t(align - 1);
    if (aligned + n <= reinterpret_cast<std::uintptr_t>(_end)) {
      _next = reinterpret_cast<unsigned char *>(aligned + n);
      return reinterpret_cast<void *>(aligned);
    }
    return ::operator new(n);
  }
  void do_deallocate(void *p, std::size_t, std::size_t) noexcept override {
    const auto *bytes = static_cast<unsigned char *>(p);
    // The address alone tells where a part came from. Room given back inside the block is not used
    // again, so a table that grows while the block is being filled uses up room for both its old
    // and new form.
    if (bytes >= _begin && bytes < _end) return;  // the block goes as a whole
    ::operator delete(p);
  }
  // Equal only to itself. Boost.JSON hands over storage between equal resources and copies between
  // different ones, which is why a move assignment into an object with other storage copies.
  bool do_is_equal(const bj::memory_resource &other) const noexcept override { return this == &other; }

  unsigned char *_begin;
  unsigned char *_next;
  unsigned char *_end;
};

constexpr std::size_t kShortText = 14;  // texts up to this many chars live in the value itself

// Declared ahead because objectBytes() and valueBytes() call each other for nested values.
std::size_t valueBytes(const bj::value &v);

// The table of `n` entries (aligned to 16): its head (two counts and a salt), the entries,
// and above 18 entries an index.
std::size_t tableBytes(std::size_t n) { return n ? 15 + 16 + n * sizeof(bj::key_value_pair) + (n > 18 ? n * 4 : 0) : 0; }

// Sums the table, each key with its end character, and whatever the values hold outside
// themselves. {"name": 5} counts the table for one entry, 4 + 1 for the key and 0 for the number.
// An empty object needs nothing. A sum that is too low costs extra allocations but still gives a
// correct object, as do_allocate() falls back to the default storage.
std::size_t objectBytes(const bj::object &o) {
  std::size_t bytes = tableBytes(o.size());
  for (const auto &kv : o) bytes += kv.key().size() + 1 + valueBytes(kv.value());
  return bytes;
}

std::size_t valueBytes(const bj::value &v) {
  switch (v.kind()) {
    case bj::kind::string: {
      // A text of 20 chars counts 3 + 8 + 30 + 1 = 42 bytes, one of 40 chars 3 + 8 + 40 + 1 = 52.
      // The 3 is the most that aligning to 4 can skip.
      const std::size_t n = v.get_string().size();
      // A head of two counts (aligned to 4), the chars at twice the short text's room at
      // least, and the end.
      return n <= kShortText ? 0 : 3 + 8 + std::max(n, 2 * (kShortText + 1)) + 1;
    }
    case bj::kind::array: {
      const bj::array &a = v.get_array();
      if (a.empty()) return 0;
      // Up to 15 bytes for alignment, 8 for the head, then the elements; what they hold themselves
      // is added below.
      std::size_t bytes = 15 + 8 + a.size() * sizeof(bj::value);
      for (const bj::value &e : a) bytes += valueBytes(e);
      return bytes;
    }
    case bj::kind::object:
      return objectBytes(v.get_object());
    default:
      return 0;
  }
}

}  // namespace compact_detail

std::size_t compactBytes(const boost::json::object &source) { return compact_detail::objectBytes(source); }

boost::json::object compactCopy(const boost::json::object &source) {
  if (source.empty()) return {};
  // make_shared_resource() returns a storage_ptr that hides the resource's type, so the
  // constructor reports its address here for the later seal().
  compact_detail::BlockResource *resource = nullptr;
  boost::json::storage_ptr block =
      boost::json::make_shared_resource<compact_detail::BlockResource>(compactBytes(source), &resource);
  boost::json::object copy(source, std::move(block));
  // `resource` is still valid although `block` was moved: the copy's storage now keeps it alive.
  resource->seal();
  return copy;
}

boost::json::object compactObject(std::span<const CompactEntry> entries) {
  if (entries.empty()) return {};
  std::size_t bytes = compact_detail::tableBytes(entries.size());
  // Each entry's `value` is dereferenced here and again below, so it must not be null.
  for (const CompactEntry &e : entries) bytes += e.key.size() + 1 + compact_detail::valueBytes(*e.value);
  compact_detail::BlockResource *resource = nullptr;
  boost::json::object out(boost::json::make_shared_resource<compact_detail::BlockResource>(bytes, &resource));
  // Makes the table once at its final size. Growing step by step would take several tables from a
  // block that was counted for one.
  out.reserve(entries.size());
  // The value is copied into the storage of `out`, nested parts included. emplace() keeps the
  // first entry of a repeated key.
  for (const CompactEntry &e : entries) out.emplace(e.key, *e.value);
  resource->seal();
  return out;
}

}  // namespace json
