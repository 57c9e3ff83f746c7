#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/json/json.h"

class UserInfo;

// The profile dialog's pure rules: field checks, texts of role and status, failure texts,
// the picked-avatar checks and the preference normalisers. Texts come as the Chinese and
// English pair chosen by `english`.
namespace profile_rules {

inline QString t(bool english, const char16_t *zh, const char16_t *en) {
  return english ? QString::fromUtf16(en) : QString::fromUtf16(zh);
}

// --- basic info ----------------------------------------------------------------------------
constexpr int kNicknameMaxLength = 50;
constexpr int kEmailMaxLength = 254;
constexpr int kPhoneMaxLength = 20;
// The field's message, or "" when the text is accepted (an empty field always is).
QString nicknameError(const QString &text, bool english);
QString emailError(const QString &text, bool english);
QString phoneError(const QString &text, bool english);

QString roleText(const std::optional<QString> &role, bool english);
bool isSupervisorRole(const std::optional<QString> &role);
QString statusText(const QString &status, bool hasUser, bool english);
// "green", "orange", "red" or "grey".
QString statusTone(const QString &status, bool hasUser);

// --- password ------------------------------------------------------------------------------
QString currentPasswordError(const QString &current, bool english);
QString newPasswordError(const QString &current, const QString &next, bool english);
QString confirmPasswordError(const QString &next, const QString &confirm, bool english);

// --- failures ------------------------------------------------------------------------------
// Whether a failure text looks like a network failure (worth a retry).
bool isNetworkRelatedError(const QString &text);
// The ready-to-show text: every "Exception:" and the white space after it removed, trimmed;
// "未知错误" when empty; in English the known Chinese failure texts are translated.
QString formatErrorMessage(const QString &text, bool english);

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
QString replyLanguageLabel(const QString &code, bool english);
int normalizeMessagePageSize(double value);
// The operator's stored page size (settings "message_page_size"), clamped; 20 when absent
// or unreadable.
int storedMessagePageSize(const std::optional<json::object> &settings);
// "Preferences saved and applied immediately" when `code` begins with "en".
QString preferencesSavedText(const QString &code);

}  // namespace profile_rules
