#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// The two UI languages as locales: Chinese (zh-CN, the default) and English (en).
namespace app_locale {
inline QLocale english() { return QLocale(QLocale::English); }
inline QLocale chinese() { return QLocale(QLocale::Chinese, QLocale::China); }
inline bool isEnglish(const QLocale &locale) { return locale.language() == QLocale::English; }
// English when the language is English, otherwise Chinese.
inline QLocale normalise(const QLocale &locale) { return isEnglish(locale) ? english() : chinese(); }
inline QString codeOf(const QLocale &locale) {
  return isEnglish(locale) ? QStringLiteral("en") : QStringLiteral("zh-CN");
}
// "en" or anything beginning "en-" gives English; "zh-cn", "zh_cn", "zh-hans" or anything
// beginning "zh" gives Chinese; anything else (and a blank text) gives nothing.
std::optional<QLocale> parseCode(const QString &code);
}  // namespace app_locale
