#include "core/l10n/app_strings.h"

#include "core/providers/app_locale_provider.h"
#include "core/utils/app_exception.h"
#include "core/window/window_runtime.h"

AppStrings::AppStrings(AppLocaleProvider *provider, QJSEngine *engine, QObject *parent)
    : QObject(parent), _provider(provider) {
  if (engine) {
    _pickZh = engine->evaluate(QStringLiteral("(function (zh, en) { return zh; })"));
    _pickEn = engine->evaluate(QStringLiteral("(function (zh, en) { return en; })"));
  }
  if (provider) connect(provider, &AppLocaleProvider::localeChanged, this, &AppStrings::localeChanged);
}

AppStrings *AppStrings::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  AppLocaleProvider *provider = runtime ? &runtime->service<AppLocaleProvider>() : nullptr;
  auto *strings = new AppStrings(provider, jsEngine);
  QJSEngine::setObjectOwnership(strings, QJSEngine::JavaScriptOwnership);
  return strings;
}

std::shared_ptr<const AppLocalizations> AppStrings::current(const WindowRuntime &runtime) {
  const AppLocaleProvider *provider = runtime.find<AppLocaleProvider>();
  if (!provider || !provider->texts()) throw AppException(QStringLiteral("AppStrings 尚未初始化本地化实例"));
  return provider->texts();
}

std::optional<QLocale> AppStrings::currentLocale(const WindowRuntime &runtime) {
  const AppLocaleProvider *provider = runtime.find<AppLocaleProvider>();
  if (!provider || !provider->texts() || provider->texts()->localeName().trimmed().isEmpty()) return std::nullopt;
  return app_locale::parseCode(provider->texts()->localeName());
}

bool AppStrings::isEnglish(const WindowRuntime *runtime) {
  if (!runtime) return false;
  auto locale = currentLocale(*runtime);
  return locale && app_locale::isEnglish(*locale);
}

std::shared_ptr<const AppLocalizations> AppStrings::texts() const {
  if (_provider && _provider->texts()) return _provider->texts();
  static const auto fallback = std::make_shared<const AppLocalizationsZh>();
  return fallback;
}

bool AppStrings::isEnglishLocale() const { return _provider && _provider->isEnglish(); }

QString AppStrings::localeCode() const { return _provider ? _provider->localeCode() : QStringLiteral("zh-CN"); }

QJSValue AppStrings::picker() const { return isEnglishLocale() ? _pickEn : _pickZh; }
