#include "widgets/dialogs/profile_dialog_rules.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <utility>

namespace profile_rules {

QString nicknameError(const QString &text, bool english) {
  if (text.isEmpty()) return {};
  if (text.size() > kNicknameMaxLength)
    return t(english, u"昵称不能超过50个字符", u"Nickname must be 50 characters or fewer");
  static const QRegularExpression control(QStringLiteral("[\\x{0000}-\\x{001F}\\x{007F}]"));
  if (control.match(text).hasMatch())
    return t(english, u"昵称不能包含控制字符", u"Nickname cannot contain control characters");
  if (text != text.trimmed())
    return t(english, u"昵称不能以空格开头或结尾", u"Nickname cannot start or end with spaces");
  return {};
}

QString emailError(const QString &text, bool english) {
  if (text.isEmpty()) return {};
  // The HTML standard's "valid e-mail address".
  static const QRegularExpression email(QRegularExpression::anchoredPattern(
      QStringLiteral("[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
                     "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*")));
  if (!email.match(text).hasMatch()) return t(english, u"请输入正确的邮箱地址", u"Enter a valid email address");
  if (text.size() > kEmailMaxLength) return t(english, u"邮箱地址过长", u"Email address is too long");
  return {};
}

QString phoneError(const QString &text, bool english) {
  if (text.isEmpty()) return {};
  static const QRegularExpression chinese(QRegularExpression::anchoredPattern(QStringLiteral("1[3-9]\\d{9}")));
  static const QRegularExpression international(
      QRegularExpression::anchoredPattern(QStringLiteral("\\+?[1-9]\\d{1,14}")));
  // \d would also accept other scripts' digits; the rule means ASCII digits.
  for (const QChar c : text)
    if (c.isDigit() && (c.unicode() < '0' || c.unicode() > '9'))
      return t(english, u"请输入正确的手机号", u"Enter a valid phone number");
  if (chinese.match(text).hasMatch() || international.match(text).hasMatch()) return {};
  return t(english, u"请输入正确的手机号", u"Enter a valid phone number");
}

bool isSupervisorRole(const std::optional<QString> &role) { return role && *role == u"supervisor"; }

QString roleText(const std::optional<QString> &role, bool english) {
  return isSupervisorRole(role) ? t(english, u"主管", u"Supervisor") : t(english, u"客服", u"Support agent");
}

QString statusText(const QString &status, bool hasUser, bool english) {
  if (hasUser) {
    if (status == u"active") return t(english, u"正常", u"Active");
    if (status == u"suspended") return t(english, u"已停用", u"Suspended");
    if (status == u"locked") return t(english, u"已锁定", u"Locked");
  }
  return t(english, u"未知", u"Unknown");
}

QString statusTone(const QString &status, bool hasUser) {
  if (hasUser) {
    if (status == u"active") return QStringLiteral("green");
    if (status == u"suspended") return QStringLiteral("orange");
    if (status == u"locked") return QStringLiteral("red");
  }
  return QStringLiteral("grey");
}

QString currentPasswordError(const QString &current, bool english) {
  if (current.isEmpty()) return t(english, u"请输入当前密码", u"Enter your current password");
  return {};
}

QString newPasswordError(const QString &current, const QString &next, bool english) {
  if (next.isEmpty()) return t(english, u"请输入新密码", u"Enter a new password");
  if (next.size() < 6 || next.size() > 20)
    return t(english, u"密码长度为6-20位", u"Password must be 6-20 characters long");
  if (next == current)
    return t(english, u"新密码不能与当前密码相同", u"New password cannot match the current password");
  return {};
}

QString confirmPasswordError(const QString &next, const QString &confirm, bool english) {
  if (confirm.isEmpty()) return t(english, u"请再次输入新密码", u"Enter the new password again");
  if (confirm != next) return t(english, u"两次输入的密码不一致", u"The two passwords do not match");
  return {};
}

bool isNetworkRelatedError(const QString &text) {
  const QString lowered = text.toLower();
  static const std::array<const char16_t *, 11> markers = {u"网络",
                                                           u"连接",
                                                           u"超时",
                                                           u"timeout",
                                                           u"timed out",
                                                           u"network",
                                                           u"connection",
                                                           u"socketexception",
                                                           u"connectiontimeout",
                                                           u"receivetimeout",
                                                           u"sendtimeout"};
  for (const char16_t *marker : markers)
    if (lowered.contains(QString::fromUtf16(marker))) return true;
  return false;
}

QString formatErrorMessage(const QString &text, bool english) {
  static const QRegularExpression prefix(QStringLiteral("Exception:\\s*"));
  QString message = text;
  message.remove(prefix);
  message = message.trimmed();
  if (message.isEmpty()) return t(english, u"未知错误", u"Unknown error");
  if (!english) return message;
  static const std::array<std::pair<const char16_t *, const char16_t *>, 12> table = {{
      {u"连接超时，请检查网络设置", u"Connection timed out. Check your network settings."},
      {u"服务器响应超时，请稍后重试", u"The server took too long to respond. Please try again later."},
      {u"请求发送超时，请检查网络设置", u"The request timed out while sending. Check your network settings."},
      {u"网络连接失败", u"Network connection failed"},
      {u"上传头像失败", u"Failed to upload avatar"},
      {u"更新个人信息失败", u"Failed to update profile"},
      {u"更新偏好设置失败", u"Failed to update preferences"},
      {u"修改密码失败", u"Failed to update password"},
      {u"头像文件不存在，请重新选择", u"The avatar file no longer exists. Please select it again."},
      {u"请检查表单输入", u"Please check the form input"},
      {u"用户取消操作", u"Operation canceled"},
      {u"用户取消重试", u"Retry canceled"},
  }};
  for (const auto &[zh, en] : table) message.replace(QString::fromUtf16(zh), QString::fromUtf16(en));
  return message;
}

bool isImageContent(const QByteArray &head) {
  if (head.size() < 4) return false;
  const auto b = [&](int i) { return static_cast<unsigned char>(head[i]); };
  if (b(0) == 0xFF && b(1) == 0xD8 && b(2) == 0xFF) return true;
  return b(0) == 0x89 && b(1) == 0x50 && b(2) == 0x4E && b(3) == 0x47;
}

bool hasImageExtension(const QString &path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  if (dot < 0 || dot < cut) return false;
  const QString ext = path.mid(dot + 1).toLower();
  return ext == u"jpg" || ext == u"jpeg" || ext == u"png";
}

QString normalizeUiLanguageCode(const QString &code) {
  const QString c = code.trimmed().toLower();
  if (c == u"en" || c.startsWith(u"en-")) return QStringLiteral("en");
  return QStringLiteral("zh");
}

QString normalizeReplyLanguageCode(const QString &code) {
  const QString c = code.trimmed().toLower();
  if (c.isEmpty()) return QStringLiteral("zh");
  if (c == u"zh-cn" || c == u"zh_cn") return QStringLiteral("zh");
  for (const char *known : {"zh", "en", "ja", "ko", "es", "fr"}) {
    const QString k = QString::fromLatin1(known);
    if (c == k || c.startsWith(k + QLatin1Char('-'))) return k;
  }
  return QStringLiteral("zh");
}

QString normalizeThemeCode(const QString &code) {
  const QString c = code.trimmed().toLower();
  if (c == u"dark") return QStringLiteral("dark");
  if (c == u"auto" || c == u"system") return QStringLiteral("auto");
  return QStringLiteral("light");
}

QString replyLanguageLabel(const QString &code, bool english) {
  const QString c = normalizeReplyLanguageCode(code);
  if (c == u"en") return QStringLiteral("English");
  if (c == u"ja") return t(english, u"日语", u"Japanese");
  if (c == u"ko") return t(english, u"韩语", u"Korean");
  if (c == u"es") return t(english, u"西班牙语", u"Spanish");
  if (c == u"fr") return t(english, u"法语", u"French");
  return QStringLiteral("简体中文");
}

int normalizeMessagePageSize(double value) {
  if (!std::isfinite(value)) return kMinPageSize;
  const double truncated = std::trunc(value);
  if (truncated < kMinPageSize) return kMinPageSize;
  if (truncated > kMaxPageSize) return kMaxPageSize;
  return int(truncated);
}

int storedMessagePageSize(const std::optional<json::object> &settings) {
  if (!settings) return kMinPageSize;
  const json::value *v = json::find(*settings, "message_page_size");
  if (!v || v->is_null()) return kMinPageSize;
  if (v->is_int64()) return normalizeMessagePageSize(double(std::clamp<int64_t>(v->as_int64(), -1000, 1000)));
  if (v->is_uint64()) return normalizeMessagePageSize(double(std::min<uint64_t>(v->as_uint64(), 1000)));
  if (v->is_double()) return normalizeMessagePageSize(v->as_double());
  if (v->is_string()) {
    bool ok = false;
    const double d = json::toQString(v->as_string()).trimmed().toDouble(&ok);
    return ok ? normalizeMessagePageSize(d) : kMinPageSize;
  }
  return kMinPageSize;
}

QString preferencesSavedText(const QString &code) {
  return code.trimmed().toLower().startsWith(u"en") ? QStringLiteral("Preferences saved and applied immediately")
                                                    : QStringLiteral("偏好设置已保存并立即生效");
}

}  // namespace profile_rules
