#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/json/json.h"

class UserInfo;

// The profile dialog's pure rules: field checks, texts of role and status, failure texts,
// the picked-avatar checks and the preference normalisers. Texts are in the UI language.
namespace profile_rules {

// --- basic info ----------------------------------------------------------------------------
constexpr int kNicknameMaxLength = 50;
constexpr int kEmailMaxLength = 254;
constexpr int kPhoneMaxLength = 20;
// The field's message, or "" when the text is accepted (an empty field always is).
QString nicknameError(const QString &text);
QString emailError(const QString &text);
QString phoneError(const QString &text);

QString roleText(const std::optional<QString> &role);
bool isSupervisorRole(const std::optional<QString> &role);
QString statusText(const QString &status, bool hasUser);
// "green", "orange", "red" or "grey".
QString statusTone(const QString &status, bool hasUser);

// --- password ------------------------------------------------------------------------------
QString currentPasswordError(const QString &current);
QString newPasswordError(const QString &current, const QString &next);
QString confirmPasswordError(const QString &next, const QString &confirm);

// --- failures ------------------------------------------------------------------------------
// Whether a failure text looks like a network failure (worth a retry).
bool isNetworkRelatedError(const QString &text);
// The ready-to-show text: every "Exception:" and the white space after it removed, trimmed;
// "未知错误" when empty; the known Chinese failure texts are said in the UI language.
QString formatErrorMessage(const QString &text);

// --- avatar --------------------------------------------------------------------------------
constexpr qint64 kAvatarMaxBytes = 2 * 1024 * 1024;
// JPEG (FF D8 FF) or PNG (89 50 4E 47) content, whatever the file name says.
bool isImageContent(const QByteArray &head);
bool hasImageExtension(const QString &path);

// --- preferences ---------------------------------------------------------------------------
constexpr int kMinPageSize = 20;
constexpr int kMaxPageSize = 100;
QString normalizeUiLanguageCode(const QString &code);     // "zh" or "en"
QString normalizeReplyLanguageCode(const QString &code);  // zh, en, ja, ko, es, fr
QString normalizeThemeCode(const QString &code);          // "light", "dark" or "auto"
QString replyLanguageLabel(const QString &code);
int normalizeMessagePageSize(double value);
// The operator's stored page size (settings "message_page_size"), clamped; 20 when absent
// or unreadable.
int storedMessagePageSize(const std::optional<json::object> &settings);
// "偏好设置已保存并立即生效", in English when `code` (the language just chosen) begins with "en".
QString preferencesSavedText(const QString &code);

}  // namespace profile_rules
