#pragma once

#include <QList>
#include <QString>

#include "core/json/json.h"
#include "core/utils/app_exception.h"

// The backend's answer to whether an account may send a DM to a TikTok user, judged from
// TikTok's rules for that user.
struct DMPermissionResult {
  bool canDm = false;
  bool unknown = false;
  bool cached = false;
  QString reason;
  qint64 followStatus = 0;
  qint64 followerStatus = 0;
  QList<qint64> canMessageFollowStatusList;
  bool blocked = false;
  bool banned = false;

  // Never fails. Only the boolean true counts for the flags; the statuses are read from
  // their text form (absent or unreadable: 0); unreadable list elements are dropped.
  static DMPermissionResult fromJson(const json::object &map);
  // The permissive answer used when no check could be made.
  static DMPermissionResult unknownResult(const QString &reason = {});
  json::object toJson() const;

  static QString defaultUnknownReason() { return QStringLiteral("私信权限检测暂时不可用，已跳过预检"); }
};

// A DM refused by the peer's permission state. Its message is the result's trimmed reason,
// else "对方私信权限不允许当前关注状态".
class DMPermissionBlockedException : public AppException {
 public:
  explicit DMPermissionBlockedException(DMPermissionResult result);
  const DMPermissionResult &result() const { return _result; }

 private:
  DMPermissionResult _result;
};
