#pragma once

#include <QString>

#include "core/l10n/translations.h"

// Within its scope the process speaks `code` ("en" or "zh-CN"): the translators a window's
// AppLocaleProvider installs when its language changes, for tests that have no provider or
// switch the language of code below it. Chinese again at the end of the scope.
class UiLanguage {
 public:
  explicit UiLanguage(const QString &code) { Translations::current().use(code); }
  // English when `english`, Chinese otherwise (for the rows of a data-driven test).
  explicit UiLanguage(bool english)
      : UiLanguage(QString::fromLatin1(english ? Translations::kEnglish : Translations::kChinese)) {}
  ~UiLanguage() { Translations::current().use(QString::fromLatin1(Translations::kChinese)); }
  UiLanguage(const UiLanguage &) = delete;
  UiLanguage &operator=(const UiLanguage &) = delete;
};

// `f()` with the process speaking English (`english`) or Chinese.
template <class F>
auto inUiLanguage(bool english, F &&f) {
  const UiLanguage language(english);
  return f();
}
