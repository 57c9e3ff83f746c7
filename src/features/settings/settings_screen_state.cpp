/*
 * Presents theme, notification and version values to the settings view, reading them from the
 * window's providers on each call instead of keeping copies. The providers' change signals are
 * passed on as the single changed(), which makes QML reread its bindings. Setters hand the change
 * to a provider and leave the new value to come back by that route. Until attach() has bound a
 * window, getters return off or "--" and actions do nothing.
 */
#include "features/settings/settings_screen_state.h"

#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "core/providers/update_provider.h"
#include "core/utils/async.h"
#include "core/utils/toast_helper.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"
#include "features/settings/settings_cloud.h"
#include "features/settings/settings_links.h"

namespace {

// Applies a notification switch: the setting changes (and is stored) before the short
// confirmation of what it now is.
QCoro::Task<void> applySwitch(QPointer<WindowRuntime> runtime, QCoro::Task<void> change, QString confirmation) {
  // The toast waits for the change to finish; if that throws, no confirmation appears. The window
  // pointer is tested afterwards because the window can close during the wait.
  co_await std::move(change);
  if (runtime) ToastHelper::of(*runtime).info(confirmation, SettingsScreenState::kConfirmToastMs);
}

}  // namespace

SettingsScreenState::SettingsScreenState(QObject *parent) : QObject(parent) {}

SettingsScreenState::~SettingsScreenState() {
  // From here on a provider's signal no longer reaches this object while it is being taken apart.
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
}

void SettingsScreenState::componentComplete() {
  if (WindowRuntime *rt = WindowRuntime::fromObject(this)) attach(*rt);
}

void SettingsScreenState::attach(WindowRuntime &rt) {
  // attach() may be called again, also for another window; old connections would otherwise double
  // the signals or keep following the former window.
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
  _connections.clear();
  _runtime = &rt;
  _connections << connect(&rt.service<ThemeProvider>(), &ThemeProvider::themeModeChanged, this,
                          &SettingsScreenState::changed);
  _connections << connect(&rt.service<SettingsProvider>(), &SettingsProvider::changed, this,
                          &SettingsScreenState::changed);
  _connections << connect(&rt.service<UpdateProvider>(), &UpdateProvider::changed, this, &SettingsScreenState::changed);
  // Bindings read before this point got the unbound defaults and must be read again.
  emit changed();
}

bool SettingsScreenState::darkMode() const {
  return _runtime && _runtime->service<ThemeProvider>().themeModeName() == u"dark";
}

bool SettingsScreenState::notificationEnabled() const {
  return _runtime && _runtime->service<SettingsProvider>().settings().notificationEnabled;
}
bool SettingsScreenState::notificationSound() const {
  return _runtime && _runtime->service<SettingsProvider>().settings().notificationSound;
}
bool SettingsScreenState::notificationShowPreview() const {
  return _runtime && _runtime->service<SettingsProvider>().settings().notificationShowPreview;
}

QString SettingsScreenState::version() const {
  if (!_runtime) return QStringLiteral("--");
  const QString v = _runtime->service<UpdateProvider>().currentVersion().trimmed();
  return v.isEmpty() ? QStringLiteral("--") : v;
}

void SettingsScreenState::toggleDarkMode() {
  if (!_runtime) return;
  // Light becomes dark; dark and "follow the system" become light.
  ThemeProvider &theme = _runtime->service<ThemeProvider>();
  // The mode is read back from the provider for the cloud, so the profile gets what the provider
  // now holds.
  theme.chooseThemeMode(darkMode() ? QStringLiteral("light") : QStringLiteral("dark"));
  settings_cloud::save(*_runtime, json::object{{"theme", json::str(theme.themeModeName())}});
}

void SettingsScreenState::setNotificationEnabled(bool on) {
  // Setting the present value neither writes nor toasts, so a control that echoes its bound value
  // is harmless.
  if (!_runtime || on == notificationEnabled()) return;
  runDetached(applySwitch(_runtime, _runtime->service<SettingsProvider>().setNotificationEnabled(on),
                          on ? tr("已开启消息通知") : tr("已关闭消息通知")),
              QStringLiteral("SettingsScreen.notification"));
}

void SettingsScreenState::setNotificationSound(bool on) {
  if (!_runtime || on == notificationSound()) return;
  runDetached(applySwitch(_runtime, _runtime->service<SettingsProvider>().setNotificationSound(on),
                          on ? tr("已开启提示音") : tr("已关闭提示音")),
              QStringLiteral("SettingsScreen.sound"));
}

void SettingsScreenState::setNotificationShowPreview(bool on) {
  if (!_runtime || on == notificationShowPreview()) return;
  runDetached(applySwitch(_runtime, _runtime->service<SettingsProvider>().setNotificationShowPreview(on),
                          on ? tr("已开启消息预览") : tr("已关闭消息预览")),
              QStringLiteral("SettingsScreen.preview"));
}

void SettingsScreenState::openPage(int page) {
  // The range is checked before the cast, which relies on the order of the Page enumerators: 1 is
  // the terms page.
  if (!_runtime || page < 0 || page > 2) return;
  settings_links::openExternalLink(*_runtime, settings_links::pageUrl(settings_links::Page(page)));
}

void SettingsScreenState::showAddAccount() {
  if (!_runtime) return;
  DialogHelper::of(*_runtime).showInfo(tr("添加账号"), tr("添加账号功能开发中，敬请期待！"), tr("知道了"));
}
