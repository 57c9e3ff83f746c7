#include "features/settings/settings_sheet_model.h"

#include "core/providers/app_locale_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"

SettingsSheetModel::SettingsSheetModel(QObject *parent) : QObject(parent) {}

void SettingsSheetModel::componentComplete() {
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) attach(*runtime);
}

void SettingsSheetModel::attach(WindowRuntime &runtime) {
  if (_attached) return;
  _attached = true;
  _runtime = &runtime;
  connect(&runtime.service<ThemeProvider>(), &ThemeProvider::themeModeChanged, this, &SettingsSheetModel::changed);
  connect(&runtime.service<SettingsProvider>(), &SettingsProvider::changed, this, &SettingsSheetModel::changed);
  if (auto *locale = runtime.find<AppLocaleProvider>())
    connect(locale, &AppLocaleProvider::localeChanged, this, &SettingsSheetModel::changed);
  emit changed();
}

QString SettingsSheetModel::themeMode() const {
  return _runtime ? _runtime->service<ThemeProvider>().themeModeName() : QStringLiteral("system");
}

QString SettingsSheetModel::language() const {
  const AppLocaleProvider *locale = _runtime ? _runtime->find<AppLocaleProvider>() : nullptr;
  return locale && locale->isEnglish() ? QStringLiteral("en") : QStringLiteral("zh");
}

QString SettingsSheetModel::closeAction() const {
  return _runtime ? _runtime->service<SettingsProvider>().closeActionName() : QStringLiteral("minimize");
}

QString SettingsSheetModel::versionText(const QString &version, const QString &buildNumber) {
  QString v = version.trimmed();
  if (v.startsWith(QLatin1Char('v')) || v.startsWith(QLatin1Char('V'))) v = v.mid(1);
  const QString build = buildNumber.trimmed();
  if (build.isEmpty() || build == u"0" || v.contains(QLatin1Char('+'))) return v;
  return v + QLatin1Char('+') + build;
}

void SettingsSheetModel::chooseThemeMode(const QString &mode) {
  if (_runtime) _runtime->service<ThemeProvider>().chooseThemeMode(mode);
}

void SettingsSheetModel::chooseLanguage(const QString &code) {
  if (!_runtime) return;
  if (auto *locale = _runtime->find<AppLocaleProvider>())
    locale->switchLocale(code == u"en" ? QStringLiteral("en") : QStringLiteral("zh-CN"));
}

void SettingsSheetModel::chooseCloseAction(const QString &action) {
  if (!_runtime) return;
  runDetached(_runtime->service<SettingsProvider>().setCloseActionByName(action),
              QStringLiteral("SettingsSheet.closeAction"));
}
