/*
 * Maps a language code to one of the two UI locales after trimming and lower-casing, so " EN-us "
 * gives English and "fr" gives none.
 */
#include "core/l10n/app_locale.h"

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
