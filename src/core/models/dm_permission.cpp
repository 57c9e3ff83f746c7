/*
 * Converts a direct-message permission result from and to JSON and carries it in an exception.
 * Reading is lenient: a field that is missing or has an unusable type falls back to false, 0 or an
 * empty text instead of failing. fromJson() and toJson() use the same keys, so a key has to change
 * in both.
 */
#include "core/models/dm_permission.h"

namespace {

// Only a JSON true counts; 1 and the text "true" are false.
bool isTrue(const json::object &map, std::string_view key) {
  const json::value *v = json::find(map, key);
  return v && v->is_bool() && v->get_bool();
}

// The value's text form, trimmed, as a decimal integer.
std::optional<qint64> textInteger(const json::value *v) {
  if (!v || v->is_null()) return std::nullopt;
  QString text;
  if (v->is_string()) {
    text = json::toQString(v->get_string());
  } else if (v->is_int64()) {
    return v->get_int64();
  } else if (v->is_uint64()) {
    return qint64(v->get_uint64());
  } else {
    // Other types go through their JSON text, so true or an array fails the parse below and gives
    // none.
    text = QString::fromUtf8(json::serialize(*v));
  }
  bool ok = false;
  const qint64 n = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

QString blockedMessage(const DMPermissionResult &result) {
  const QString reason = result.reason.trimmed();
  return reason.isEmpty() ? QStringLiteral("对方私信权限不允许当前关注状态") : reason;
}

}  // namespace

DMPermissionResult DMPermissionResult::fromJson(const json::object &map) {
  DMPermissionResult r;
  r.canDm = isTrue(map, "can_dm");
  r.unknown = isTrue(map, "unknown");
  r.cached = isTrue(map, "cached");
  if (const json::value *reason = json::find(map, "reason"); reason && reason->is_string()) {
    r.reason = json::toQString(reason->get_string()).trimmed();
  } else if (reason && !reason->is_null()) {
    // A reason that is not a text is kept as its JSON form, for example 12 as "12".
    r.reason = QString::fromUtf8(json::serialize(*reason)).trimmed();
  }
  // A status that is missing or unreadable becomes 0 and cannot be told from a real 0.
  r.followStatus = textInteger(json::find(map, "follow_status")).value_or(0);
  r.followerStatus = textInteger(json::find(map, "follower_status")).value_or(0);
  if (const json::array *list = json::asArray(json::find(map, "can_message_follow_status_list"))) {
    for (const json::value &element : *list) {
      // Unreadable elements are skipped; order and duplicates stay.
      if (const auto n = textInteger(&element)) r.canMessageFollowStatusList.append(*n);
    }
  }
  r.blocked = isTrue(map, "blocked");
  r.banned = isTrue(map, "banned");
  return r;
}

// An unknown permission lets the message through: canDm is true, and unknown tells it from a real
// permission.
DMPermissionResult DMPermissionResult::unknownResult(const QString &reason) {
  DMPermissionResult r;
  r.canDm = true;
  r.unknown = true;
  r.reason = reason.trimmed().isEmpty() ? defaultUnknownReason() : reason;
  return r;
}

json::object DMPermissionResult::toJson() const {
  json::object out;
  out["can_dm"] = canDm;
  out["unknown"] = unknown;
  out["cached"] = cached;
  out["reason"] = json::str(reason);
  out["follow_status"] = followStatus;
  out["follower_status"] = followerStatus;
  json::array list;
  for (qint64 n : canMessageFollowStatusList) list.push_back(n);
  out["can_message_follow_status_list"] = std::move(list);
  out["blocked"] = blocked;
  out["banned"] = banned;
  return out;
}

DMPermissionBlockedException::DMPermissionBlockedException(DMPermissionResult result)
    : AppException(blockedMessage(result)), _result(std::move(result)) {}
