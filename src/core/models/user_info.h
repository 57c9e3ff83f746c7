#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/json/json.h"
#include "core/models/cs_account_permissions.h"

// The signed-in operator's profile as the backend sends it (login reply and profile
// request). Immutable; made by fromJson, which never fails on odd values.
class UserInfo {
 public:
  UserInfo() = default;

  static UserInfo fromJson(const json::object &map);
  // The ten keys id, username, nickname, avatar, status, email, phone, role, settings,
  // permissions in this order; absent values as null, settings and permissions raw.
  json::object toJson() const;
  // For QML: the same fields plus "displayName" and "isSupervisor" (and the parsed flags
  // under "permissionFlags"). Holds nothing secret.
  QVariantMap toVariantMap() const;

  qint64 id() const { return _id; }
  const QString &username() const { return _username; }
  const std::optional<QString> &nickname() const { return _nickname; }
  const std::optional<QString> &avatar() const { return _avatar; }
  const QString &status() const { return _status; }
  const std::optional<QString> &email() const { return _email; }
  const std::optional<QString> &phone() const { return _phone; }
  const std::optional<QString> &role() const { return _role; }
  const std::optional<json::object> &settings() const { return _settings; }
  const std::optional<json::object> &permissions() const { return _permissions; }
  const CSAccountPermissions &permissionFlags() const { return _permissionFlags; }

  // The nickname when there is one, else the username.
  QString displayName() const { return _nickname.value_or(_username); }
  // "supervisor" marks a supervisor; every other role is an agent.
  bool isSupervisor() const { return _role && *_role == u"supervisor"; }

  // --- tolerant readers shared by every record that reads backend JSON this way ------
  // The value's text form, trimmed; "" for null/missing. Numbers and booleans give their
  // text form, containers their JSON text.
  static QString asText(const json::value *value);
  // asText, or nullopt when that is empty.
  static std::optional<QString> asNullableText(const json::value *value);
  // Integers unchanged, other numbers truncated toward zero, anything else parsed from its
  // trimmed text as a decimal integer; null, blank or unparsable gives 0.
  static qint64 asInt(const json::value *value);
  // An object is returned as a copy (keys are always texts in JSON); anything else nullopt.
  static std::optional<json::object> asStringDynamicMap(const json::value *value);

  friend bool operator==(const UserInfo &, const UserInfo &) = default;

 private:
  qint64 _id = 0;
  QString _username;
  std::optional<QString> _nickname;
  std::optional<QString> _avatar;
  QString _status = QStringLiteral("active");
  std::optional<QString> _email;
  std::optional<QString> _phone;
  std::optional<QString> _role;
  std::optional<json::object> _settings;
  std::optional<json::object> _permissions;
  CSAccountPermissions _permissionFlags = CSAccountPermissions::fromJson(nullptr);
};
