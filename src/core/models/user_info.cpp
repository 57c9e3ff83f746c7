/*
 * Turns a loosely typed backend profile into a UserInfo and gives it out again as JSON or as a map
 * for QML. fromJson looks up each key and passes the possibly null pointer to a tolerant reader,
 * which answers with a default instead of failing. asText is the base: asNullableText turns its
 * empty result into nullopt, and asInt parses its text when the value is not a number. The
 * permission flags are derived from the raw permissions object, so toJson writes only the raw
 * form.
 */
#include "core/models/user_info.h"

#include <cmath>
#include <limits>

namespace {
// Whole numbers below 1e15 in size print without exponent or decimals, so 42.0 gives "42". The
// rest, including infinities and NaN, use up to 17 significant digits, enough to read the same
// double back.
QString doubleText(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
  return QString::number(d, 'g', 17);
}

json::value optionalText(const std::optional<QString> &text) { return text ? json::str(*text) : json::value(nullptr); }
}  // namespace

QString UserInfo::asText(const json::value *value) {
  if (!value) return {};
  switch (value->kind()) {
    case boost::json::kind::null:
      return {};
    case boost::json::kind::string:
      return json::toQString(value->get_string()).trimmed();
    case boost::json::kind::int64:
      return QString::number(value->get_int64());
    case boost::json::kind::uint64:
      return QString::number(value->get_uint64());
    case boost::json::kind::double_:
      return doubleText(value->get_double());
    case boost::json::kind::bool_:
      return value->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    // Only objects and arrays get here.
    default:
      return QString::fromUtf8(json::serialize(*value)).trimmed();
  }
}

std::optional<QString> UserInfo::asNullableText(const json::value *value) {
  QString t = asText(value);
  if (t.isEmpty()) return std::nullopt;
  return t;
}

qint64 UserInfo::asInt(const json::value *value) {
  if (!value) return 0;
  switch (value->kind()) {
    case boost::json::kind::int64:
      return value->get_int64();
    case boost::json::kind::uint64: {
      const auto u = value->get_uint64();
      // A value above the signed maximum becomes 0 instead of wrapping to a negative number.
      return u > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
    }
    case boost::json::kind::double_: {
      const double d = std::trunc(value->get_double());
      // The limit lies just under 2^63 (about 9.223e18), because converting a double outside the
      // qint64 range is undefined. So -2.7 gives -2, while 1e19 and NaN give 0.
      if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
      return qint64(d);
    }
    case boost::json::kind::null:
      return 0;
    default:
      break;
  }
  // Strings, booleans and containers are parsed as text, and the whole text must be an integer: "
  // 42 " gives 42, but "12.5", true and an overflowing number give 0.
  bool ok = false;
  const qint64 parsed = asText(value).toLongLong(&ok, 10);
  return ok ? parsed : 0;
}

std::optional<json::object> UserInfo::asStringDynamicMap(const json::value *value) {
  if (!value || !value->is_object()) return std::nullopt;
  return value->get_object();
}

UserInfo UserInfo::fromJson(const json::object &map) {
  UserInfo u;
  u._id = asInt(json::find(map, "id"));
  u._username = asText(json::find(map, "username"));
  u._nickname = asNullableText(json::find(map, "nickname"));
  u._avatar = asNullableText(json::find(map, "avatar"));
  // Missing, null and blank all become "active", so a record read here has a status that is not
  // empty.
  u._status = asNullableText(json::find(map, "status")).value_or(QStringLiteral("active"));
  u._email = asNullableText(json::find(map, "email"));
  u._phone = asNullableText(json::find(map, "phone"));
  u._role = asNullableText(json::find(map, "role"));
  u._settings = asStringDynamicMap(json::find(map, "settings"));
  u._permissions = asStringDynamicMap(json::find(map, "permissions"));
  // Must follow the line that fills _permissions, since the flags are read from that stored copy.
  // Null is passed when permissions was not an object.
  u._permissionFlags = CSAccountPermissions::fromJson(u._permissions ? &*u._permissions : nullptr);
  return u;
}

json::object UserInfo::toJson() const {
  json::object o;
  o["id"] = _id;
  o["username"] = json::str(_username);
  o["nickname"] = optionalText(_nickname);
  o["avatar"] = optionalText(_avatar);
  o["status"] = json::str(_status);
  o["email"] = optionalText(_email);
  o["phone"] = optionalText(_phone);
  o["role"] = optionalText(_role);
  o["settings"] = _settings ? json::value(*_settings) : json::value(nullptr);
  o["permissions"] = _permissions ? json::value(*_permissions) : json::value(nullptr);
  return o;
}

// Absent optionals are inserted as invalid QVariants, so their keys still exist. The raw
// permissions object is left out; only the flags parsed from it are included.
QVariantMap UserInfo::toVariantMap() const {
  QVariantMap m;
  m.insert(QStringLiteral("id"), _id);
  m.insert(QStringLiteral("username"), _username);
  m.insert(QStringLiteral("nickname"), _nickname ? QVariant(*_nickname) : QVariant());
  m.insert(QStringLiteral("avatar"), _avatar ? QVariant(*_avatar) : QVariant());
  m.insert(QStringLiteral("status"), _status);
  m.insert(QStringLiteral("email"), _email ? QVariant(*_email) : QVariant());
  m.insert(QStringLiteral("phone"), _phone ? QVariant(*_phone) : QVariant());
  m.insert(QStringLiteral("role"), _role ? QVariant(*_role) : QVariant());
  m.insert(QStringLiteral("settings"), _settings ? json::toVariant(*_settings) : QVariant());
  m.insert(QStringLiteral("displayName"), displayName());
  m.insert(QStringLiteral("isSupervisor"), isSupervisor());
  m.insert(QStringLiteral("permissionFlags"), _permissionFlags.toVariantMap());
  return m;
}
