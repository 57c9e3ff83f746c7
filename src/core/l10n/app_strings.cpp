/*
 * Exposes the window's language to QML and C++ by asking AppLocaleProvider each time and passing
 * on its change signal. Without a provider the answer is not English.
 */
#include "core/l10n/app_strings.h"

#include "core/providers/app_locale_provider.h"
#include "core/window/window_runtime.h"

AppStrings::AppStrings(AppLocaleProvider *provider, QObject *parent) : QObject(parent), _provider(provider) {
  if (provider) connect(provider, &AppLocaleProvider::localeChanged, this, &AppStrings::localeChanged);
}

AppStrings *AppStrings::create(QQmlEngine *qmlEngine, QJSEngine *) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  AppLocaleProvider *provider = runtime ? &runtime->service<AppLocaleProvider>() : nullptr;
  auto *strings = new AppStrings(provider);
  // The object has no parent, so the QML engine is made its owner and deletes it.
  QJSEngine::setObjectOwnership(strings, QJSEngine::JavaScriptOwnership);
  return strings;
}

bool AppStrings::isEnglish(const WindowRuntime *runtime) {
  const AppLocaleProvider *provider = runtime ? runtime->find<AppLocaleProvider>() : nullptr;
  return provider && provider->isEnglish();
}

bool AppStrings::isEnglishLocale() const { return _provider && _provider->isEnglish(); }
