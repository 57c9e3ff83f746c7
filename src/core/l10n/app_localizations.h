#pragma once

#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

// The small table of shared texts in the window's language. Every other visible text is
// written at its point of use as a Chinese and English pair (see AppStrings).
class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;
  // "zh" for the Chinese texts, "en" for the English ones.
  virtual QString localeName() const = 0;
  virtual bool isChinese() const = 0;

  virtual QString themeMode() const = 0;
  virtual QString lightTheme() const = 0;
  virtual QString darkTheme() const = 0;
  virtual QString followSystem() const = 0;
  QString languageChineseSimplified() const { return QStringLiteral("简体中文"); }
  QString languageEnglish() const { return QStringLiteral("English"); }
  virtual QString username() const = 0;
  virtual QString personalInfo() const = 0;
  virtual QString loading() const = 0;
  virtual QString close() const = 0;
};

class AppLocalizationsZh final : public AppLocalizations {
 public:
  QString localeName() const override { return QStringLiteral("zh"); }
  bool isChinese() const override { return true; }
  QString themeMode() const override { return QStringLiteral("主题模式"); }
  QString lightTheme() const override { return QStringLiteral("浅色"); }
  QString darkTheme() const override { return QStringLiteral("深色"); }
  QString followSystem() const override { return QStringLiteral("跟随系统"); }
  QString username() const override { return QStringLiteral("用户名"); }
  QString personalInfo() const override { return QStringLiteral("个人信息"); }
  QString loading() const override { return QStringLiteral("加载中..."); }
  QString close() const override { return QStringLiteral("关闭"); }
};

class AppLocalizationsEn final : public AppLocalizations {
 public:
  QString localeName() const override { return QStringLiteral("en"); }
  bool isChinese() const override { return false; }
  QString themeMode() const override { return QStringLiteral("Theme mode"); }
  QString lightTheme() const override { return QStringLiteral("Light"); }
  QString darkTheme() const override { return QStringLiteral("Dark"); }
  QString followSystem() const override { return QStringLiteral("System"); }
  QString username() const override { return QStringLiteral("Username"); }
  QString personalInfo() const override { return QStringLiteral("Profile"); }
  QString loading() const override { return QStringLiteral("Loading..."); }
  QString close() const override { return QStringLiteral("Close"); }
};

// The texts object of `locale` by its language: "en" English, "zh" Chinese; any other
// language throws AppException naming the locale.
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QLocale &locale);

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
