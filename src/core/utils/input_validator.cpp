/*
 * Throws InputFormatException with a message ready to show at the first rule broken; otherwise the
 * name comes back trimmed and the password as typed.
 */
#include "core/utils/input_validator.h"

namespace InputValidator {

QString sanitizeUsername(const QString &text) {
  const QString name = text.trimmed();
  bool allowed = !name.isEmpty();
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
    if (!ok) {
      allowed = false;
      break;
    }
  }
  // Tested before the lengths, so an empty or all-blank name gets the message about allowed
  // characters, not the one about 3 characters.
  if (!allowed) throw InputFormatException(QStringLiteral("用户名只能包含字母、数字、下划线和连字符"));
  if (name.size() < 3) throw InputFormatException(QStringLiteral("用户名至少需要 3 个字符"));
  if (name.size() > 50) throw InputFormatException(QStringLiteral("用户名最多 50 个字符"));
  return name;
}

QString validatePassword(const QString &text) {
  if (text.size() < 6) throw InputFormatException(QStringLiteral("密码至少需要 6 个字符"));
  if (text.size() > 128) throw InputFormatException(QStringLiteral("密码最多 128 个字符"));
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u <= 0x1F || u == 0x7F) throw InputFormatException(QStringLiteral("密码包含非法字符"));
  }
  return text;
}

}  // namespace InputValidator
