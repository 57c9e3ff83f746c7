/*
 * Checks and converts the values of a profile form with free functions that keep no state between
 * calls, so they can run in any order. The checks return an empty string for acceptable input and
 * otherwise one translated message, the first rule that fails deciding which. The normalizers map
 * unknown or missing input to a fixed fallback instead of reporting it, so callers get a usable
 * value. Messages are translated at the moment of the call, so text kept by a caller does not
 * follow a later language switch.
 */
#include "widgets/dialogs/profile_dialog_rules.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <utility>

#include <QCoreApplication>

#include "core/l10n/translations.h"

namespace profile_rules {

namespace {
// Gives tr() the context "ProfileRules". The QT_TRANSLATE_NOOP entries in formatErrorMessage must
// name the same context, or their lookups find nothing.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ProfileRules)
};
}  // namespace

// Empty text passes, so the field is optional as far as this check goes. The length counts UTF-16
// units: an emoji outside the basic plane takes two.
QString nicknameError(const QString &text) {
  if (text.isEmpty()) return {};
  if (text.size() > kNicknameMaxLength) return Text::tr("昵称不能超过50个字符");
  static const QRegularExpression control(QStringLiteral("[\\x{0000}-\\x{001F}\\x{007F}]"));
  // Tested before the trim comparison, because trimmed() also strips tabs and line breaks: a
  // trailing tab is reported as a control character, not as a space.
  if (control.match(text).hasMatch()) return Text::tr("昵称不能包含控制字符");
  if (text != text.trimmed()) return Text::tr("昵称不能以空格开头或结尾");
  return {};
}

QString emailError(const QString &text) {
  if (text.isEmpty()) return {};
  // The HTML standard's "valid e-mail address".
  static const QRegularExpression email(QRegularExpression::anchoredPattern(
      QStringLiteral("[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
                     "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*")));
  // The domain needs no dot, so "a@b" passes; each label holds at most 1 + 61 + 1 = 63 characters.
  if (!email.match(text).hasMatch()) return Text::tr("请输入正确的邮箱地址");
  if (text.size() > kEmailMaxLength) return Text::tr("邮箱地址过长");
  return {};
}

// Accepts 11 digits starting with 13 to 19, or an optional "+" and 2 to 15 digits without a
// leading zero. Spaces and hyphens fail, as nothing is stripped first.
QString phoneError(const QString &text) {
  if (text.isEmpty()) return {};
  static const QRegularExpression chinese(QRegularExpression::anchoredPattern(QStringLiteral("1[3-9]\\d{9}")));
  static const QRegularExpression international(
      QRegularExpression::anchoredPattern(QStringLiteral("\\+?[1-9]\\d{1,14}")));
  // \d would also accept other scripts' digits; the rule means ASCII digits.
  for (const QChar c : text)
    if (c.isDigit() && (c.unicode() < '0' || c.unicode() > '9')) return Text::tr("请输入正确的手机号");
  if (chinese.match(text).hasMatch() || international.match(text).hasMatch()) return {};
  return Text::tr("请输入正确的手机号");
}

// The match is exact and case-sensitive; an absent role counts as not a supervisor.
bool isSupervisorRole(const std::optional<QString> &role) { return role && *role == u"supervisor"; }

QString roleText(const std::optional<QString> &role) {
  return isSupervisorRole(role) ? Text::tr("主管") : Text::tr("客服");
}

QString statusText(const QString &status, bool hasUser) {
  if (hasUser) {
    if (status == u"active") return Text::tr("正常");
    if (status == u"suspended") return Text::tr("已停用");
    if (status == u"locked") return Text::tr("已锁定");
  }
  return Text::tr("未知");
}

// Tests the same status values as statusText, so a new status has to be added to both. The tones
// are fixed identifiers and must not be translated.
QString statusTone(const QString &status, bool hasUser) {
  if (hasUser) {
    if (status == u"active") return QStringLiteral("green");
    if (status == u"suspended") return QStringLiteral("orange");
    if (status == u"locked") return QStringLiteral("red");
  }
  return QStringLiteral("grey");
}

QString currentPasswordError(const QString &current) {
  if (current.isEmpty()) return Text::tr("请输入当前密码");
  return {};
}

// Lengths 6 and 20 are both accepted, and spaces count because nothing is trimmed. A too short
// password equal to the current one gets the length message.
QString newPasswordError(const QString &current, const QString &next) {
  if (next.isEmpty()) return Text::tr("请输入新密码");
  if (next.size() < 6 || next.size() > 20) return Text::tr("密码长度为6-20位");
  if (next == current) return Text::tr("新密码不能与当前密码相同");
  return {};
}

// Compares the two entries only; whether the new password itself is acceptable is left to
// newPasswordError.
QString confirmPasswordError(const QString &next, const QString &confirm) {
  if (confirm.isEmpty()) return Text::tr("请再次输入新密码");
  if (confirm != next) return Text::tr("两次输入的密码不一致");
  return {};
}

// Looks for a marker anywhere in the lowercased text, so new markers must be written in lowercase
// or they never match.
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

QString formatErrorMessage(const QString &text) {
  static const QRegularExpression prefix(QStringLiteral("Exception:\\s*"));
  QString message = text;
  // Removes every occurrence, so "Exception: Exception: x" becomes "x". Text with nothing left
  // gets the generic message below.
  message.remove(prefix);
  message = message.trimmed();
  if (message.isEmpty()) return Text::tr("未知错误");
  // Failures said in Chinese by the layers below, said again in the UI language.
  static const std::array<const char *, 12> known = {
      QT_TRANSLATE_NOOP("ProfileRules", "连接超时，请检查网络设置"),
      QT_TRANSLATE_NOOP("ProfileRules", "服务器响应超时，请稍后重试"),
      QT_TRANSLATE_NOOP("ProfileRules", "请求发送超时，请检查网络设置"),
      QT_TRANSLATE_NOOP("ProfileRules", "网络连接失败"),
      QT_TRANSLATE_NOOP("ProfileRules", "上传头像失败"),
      QT_TRANSLATE_NOOP("ProfileRules", "更新个人信息失败"),
      QT_TRANSLATE_NOOP("ProfileRules", "更新偏好设置失败"),
      QT_TRANSLATE_NOOP("ProfileRules", "修改密码失败"),
      QT_TRANSLATE_NOOP("ProfileRules", "头像文件不存在，请重新选择"),
      QT_TRANSLATE_NOOP("ProfileRules", "请检查表单输入"),
      QT_TRANSLATE_NOOP("ProfileRules", "用户取消操作"),
      QT_TRANSLATE_NOOP("ProfileRules", "用户取消重试"),
  };
  // Replaces inside the message, so details around a known phrase survive. Without a translation
  // tr() returns its source, which leaves the Chinese text as it is.
  for (const char *zh : known) message.replace(QString::fromUtf8(zh), Text::tr(zh));
  return message;
}

// Looks only at the leading JPEG or PNG signature; the rest of the image is not decoded. The size
// test keeps b(3) in range.
bool isImageContent(const QByteArray &head) {
  if (head.size() < 4) return false;
  // Plain char may be signed, and then a 0xFF byte would read as -1 and never equal 0xFF.
  const auto b = [&](int i) { return static_cast<unsigned char>(head[i]); };
  if (b(0) == 0xFF && b(1) == 0xD8 && b(2) == 0xFF) return true;
  return b(0) == 0x89 && b(1) == 0x50 && b(2) == 0x4E && b(3) == 0x47;
}

bool hasImageExtension(const QString &path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  // A dot before the last separator belongs to a folder: in "/a.b/photo" the dot is at 2 and the
  // separator at 4, so there is no extension.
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
    // The hyphen keeps longer words out: "fr-CA" gives "fr", while "fra" falls through to "zh".
    if (c == k || c.startsWith(k + QLatin1Char('-'))) return k;
  }
  return QStringLiteral("zh");
}

// Unknown or empty codes become "light", not "auto".
QString normalizeThemeCode(const QString &code) {
  const QString c = code.trimmed().toLower();
  if (c == u"dark") return QStringLiteral("dark");
  if (c == u"auto" || c == u"system") return QStringLiteral("auto");
  return QStringLiteral("light");
}

// Normalizes first, so any code gets a label. English and Chinese are named in their own language
// and stay untranslated.
QString replyLanguageLabel(const QString &code) {
  const QString c = normalizeReplyLanguageCode(code);
  if (c == u"en") return QStringLiteral("English");
  if (c == u"ja") return Text::tr("日语");
  if (c == u"ko") return Text::tr("韩语");
  if (c == u"es") return Text::tr("西班牙语");
  if (c == u"fr") return Text::tr("法语");
  return QStringLiteral("简体中文");
}

// Limits the value while it is still a double, since casting NaN or an out-of-range double to int
// is undefined. Fractions are cut, not rounded: 25.9 counts as 25.
int normalizeMessagePageSize(double value) {
  if (!std::isfinite(value)) return kMinPageSize;
  const double truncated = std::trunc(value);
  if (truncated < kMinPageSize) return kMinPageSize;
  if (truncated > kMaxPageSize) return kMaxPageSize;
  return int(truncated);
}

// Accepts the setting as any JSON number or as numeric text; a missing, null or otherwise typed
// value gives the minimum.
int storedMessagePageSize(const std::optional<json::object> &settings) {
  if (!settings) return kMinPageSize;
  const json::value *v = json::find(*settings, "message_page_size");
  if (!v || v->is_null()) return kMinPageSize;
  // Narrowing to ±1000 before the conversion does not change the result as long as both page size
  // limits lie within that span.
  if (v->is_int64()) return normalizeMessagePageSize(double(std::clamp<int64_t>(v->as_int64(), -1000, 1000)));
  if (v->is_uint64()) return normalizeMessagePageSize(double(std::min<uint64_t>(v->as_uint64(), 1000)));
  if (v->is_double()) return normalizeMessagePageSize(v->as_double());
  if (v->is_string()) {
    bool ok = false;
    // Text such as " 30 " is read as 30; text that is no number gives the minimum.
    const double d = json::toQString(v->as_string()).trimmed().toDouble(&ok);
    return ok ? normalizeMessagePageSize(d) : kMinPageSize;
  }
  return kMinPageSize;
}

// The tr() call sits inside the lambda because it resolves when it runs; a string translated
// beforehand would already be in the window's current language.
QString preferencesSavedText(const QString &code) {
  // Said in the language just chosen, which the window may not speak yet.
  return l10n::inLanguage(code.trimmed().toLower().startsWith(u"en"),
                          [] { return Text::tr("偏好设置已保存并立即生效"); });
}

}  // namespace profile_rules
