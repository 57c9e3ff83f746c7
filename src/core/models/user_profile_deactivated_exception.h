#pragma once

#include "core/utils/app_exception.h"

// TikTok reports that a conversation's peer no longer exists. Its message is always
// "该会话用户已被注销".
class UserProfileDeactivatedException : public AppException {
 public:
  UserProfileDeactivatedException() : AppException(defaultMessage()) {}
  static QString defaultMessage() { return QStringLiteral("该会话用户已被注销"); }
};
