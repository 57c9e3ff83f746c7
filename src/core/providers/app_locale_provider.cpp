/*
 * Holds the window's UI language and keeps the process's translators, the stored preference and
 * the other windows in step with it. A change switches the translators, announces localeChanged,
 * then writes the preference and, if asked, tells the other windows. A change that arrives from
 * another window takes the same path with broadcasting off, so it is not echoed back. _locale
 * holds a normalised locale, which is what makes the equality test in setLocale meaningful.
 */
#include "core/providers/app_locale_provider.h"

#include <QPointer>

#include "core/services/global_prefs.h"
#include "core/services/multi_window_service.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"

AppLocaleProvider::AppLocaleProvider(WindowRuntime &runtime) : AppLocaleProvider(runtime, storedLocale(runtime)) {}

AppLocaleProvider::AppLocaleProvider(WindowRuntime &runtime, const QLocale &initial)
    : QObject(nullptr), _runtime(runtime), _locale(app_locale::normalise(initial)) {
  WindowHost::instance().translations().use(localeCode());
  // A change announced by another window is applied without announcing it again.
  QPointer<AppLocaleProvider> self(this);
  connect(&runtime.service<MultiWindowService>(), &MultiWindowService::localeSynced, this, [self](const QString &code) {
    if (self) runDetached(self->setLocaleByCode(code, false), QStringLiteral("AppLocaleProvider.sync"));
  });
}

QLocale AppLocaleProvider::storedLocale(WindowRuntime &runtime) {
  try {
    if (auto stored = runtime.service<GlobalPrefs>().getString(QString::fromLatin1(kPreferenceKey)))
      if (auto parsed = parseLocaleCode(*stored)) return *parsed;
  } catch (const std::exception &e) {
    qCWarning(lcPrefs) << "app_locale 无法读取:" << e.what();
  }
  return app_locale::chinese();
}

QCoro::Task<void> AppLocaleProvider::setLocaleByCode(const QString &code, bool broadcast) {
  co_await setLocale(parseLocaleCode(code).value_or(app_locale::chinese()), broadcast);
}

QCoro::Task<void> AppLocaleProvider::setLocale(const QLocale &locale, bool broadcast) {
  const QLocale next = app_locale::normalise(locale);
  // Compared after normalising, so a repeat of the current language stores nothing and tells
  // nobody.
  if (next == _locale) co_return;
  QPointer<AppLocaleProvider> self(this);
  _locale = next;
  // The translators first: what re-reads its texts on localeChanged gets the new language.
  WindowHost::instance().translations().use(localeCode());
  emit localeChanged();
  const QString code = localeCode();
  co_await _runtime.service<GlobalPrefs>().setString(QString::fromLatin1(kPreferenceKey), code);
  // The provider may be gone once the write is done. code was taken before the wait, so the
  // broadcast names the language just stored.
  if (!self || !broadcast) co_return;
  co_await _runtime.service<MultiWindowService>().broadcastLocaleChange(code);
}

void AppLocaleProvider::switchLocale(const QString &code) {
  runDetached(setLocaleByCode(code, true), QStringLiteral("AppLocaleProvider.switchLocale"));
}

QLocale AppLocaleProvider::localeResolutionCallback(const QLocale &) const { return _locale; }
