/*
 * Chooses the texts object for a locale by language alone, and maps language codes to the two
 * supported locales.
 */
#include "core/l10n/app_localizations.h"

#include "core/utils/app_exception.h"

std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QLocale &locale) {
  switch (locale.language()) {
    case QLocale::English:
      return std::make_shared<AppLocalizationsEn>();
    case QLocale::Chinese:
      return std::make_shared<AppLocalizationsZh>();
    default:
      // A locale passed through app_locale::normalise() never gets here, because that turns every
      // language but English into Chinese.
      throw AppException(
          QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".").arg(locale.name()));
  }
}

namespace app_locale {
std::optional<QLocale> parseCode(const QString &code) {
  const QString c = code.trimmed().toLower();
  if (c.isEmpty()) return std::nullopt;
  if (c == QLatin1String("en") || c.startsWith(QLatin1String("en-"))) return english();
  if (c == QLatin1String("zh-cn") || c == QLatin1String("zh_cn") || c == QLatin1String("zh-hans") ||
      c.startsWith(QLatin1String("zh")))
    return chinese();
  return std::nullopt;
}
}  // namespace app_locale
