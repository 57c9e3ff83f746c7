// The bootstrap's real steps: the window's preference stores, the stored locale, the
// translators of its language and the core services.
#include <QLocale>

#include "core/providers/app_locale_provider.h"
#include "core/services/app_initializer.h"
#include "core/services/global_prefs.h"
#include "core/services/multi_window_service.h"
#include "core/services/scoped_prefs.h"
#include "core/window/window_runtime.h"
#include "main/player_window_opener.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"

WindowBootstrap::Steps WindowBootstrap::defaultSteps() {
  Steps steps;
  // The window's scope from its launch arguments and the host, then its preferences.
  steps.prepareScope = [](WindowRuntime &runtime) -> QCoro::Task<void> {
    co_await runtime.service<MultiWindowService>().prepareWindowScope(runtime.launchArguments());
  };
  steps.initGlobalPrefs = [](WindowRuntime &runtime) -> QCoro::Task<void> {
    co_await runtime.service<GlobalPrefs>().initialize();
  };
  steps.readStoredLocale = [](WindowRuntime &runtime) -> QCoro::Task<QString> {
    co_return runtime.service<GlobalPrefs>().getString(QStringLiteral("app_locale")).value_or(QString());
  };
  // The window's locale holder installs the translators of its language as it is made; the
  // root takes this same holder as its second state holder.
  steps.bindTexts = [](WindowRuntime &runtime, const QString &locale) {
    const QLocale initial =
        locale == QLatin1String("en") ? QLocale(QLocale::English) : QLocale(QLocale::Chinese, QLocale::China);
    runtime.provide(std::make_unique<AppLocaleProvider>(runtime, initial));
  };
  steps.configureCoreServices = [](WindowRuntime &runtime) {
    runtime.service<AppInitializer>().configureCoreServices();
    // A workspace window opens (and lends its token to) its floating player window.
    if (!runtime.scope().isPlayer()) player_window_opener::installOn(runtime);
  };
  steps.makeRoot = [](WindowRuntime &runtime, const QString &locale) { return new ZirAdaDAVov(runtime, locale); };
  return steps;
}
