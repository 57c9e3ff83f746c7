#include "features/settings/settings_sheet_model.h"

#include <QVariantMap>

#include "core/models/app_settings.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "core/utils/async.h"
#include "core/services/notification_service.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/settings/settings_links.h"
#include "features/settings/settings_sheet_rules.h"

namespace rules = settings_sheet;

namespace {

// A setter's store write goes on without the sheet waiting for it.
void apply(QCoro::Task<void> &&task, const char *what) { runDetached(std::move(task), QLatin1String(what)); }

}  // namespace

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
  connect(&runtime.service<DesktopResourceProxyService>(), &DesktopResourceProxyService::changed, this,
          &SettingsSheetModel::changed);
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
  if (!_runtime) return;
  _runtime->service<ThemeProvider>().chooseThemeMode(mode);
  const QString text = mode == u"dark"    ? tr("已切换深色模式")
                       : mode == u"light" ? tr("已切换浅色模式")
                                          : tr("已切换为跟随系统");
  ToastHelper::of(*_runtime).success(text);
}

void SettingsSheetModel::setCurrentTab(int tab) {
  if (tab < 0 || tab > 4 || tab == _tab) return;
  _tab = tab;
  // A tab starts afresh each time it is shown.
  _soundSearch.clear();
  emit tabChanged();
  emit changed();
}

QStringList SettingsSheetModel::sessionDisplay() const {
  return _runtime ? _runtime->service<SettingsProvider>().sessionDisplay() : QStringList();
}

QVariantList SettingsSheetModel::displayOptions() const {
  const QStringList current = sessionDisplay();
  QVariantList out;
  for (const rules::DisplayOption &o : rules::displayOptions())
    out.append(QVariantMap{{QStringLiteral("key"), o.key},
                           {QStringLiteral("label"), o.label},
                           {QStringLiteral("description"), o.description},
                           {QStringLiteral("icon"), o.icon},
                           {QStringLiteral("selected"), current.contains(o.key)}});
  return out;
}

QVariantList SettingsSheetModel::displayPresets() const {
  const QStringList current = sessionDisplay();
  QVariantList out;
  for (const rules::DisplayPreset &p : rules::displayPresets())
    out.append(QVariantMap{{QStringLiteral("key"), p.key},
                           {QStringLiteral("label"), p.label},
                           {QStringLiteral("description"), p.description},
                           {QStringLiteral("selected"), rules::presetSelected(current, p.fields)}});
  return out;
}

void SettingsSheetModel::toggleDisplayOption(const QString &key) {
  if (!_runtime) return;
  apply(_runtime->service<SettingsProvider>().setSessionDisplay(rules::toggledDisplay(sessionDisplay(), key)),
        "SettingsSheet.display");
}

void SettingsSheetModel::applyPreset(const QString &key) {
  if (!_runtime) return;
  for (const rules::DisplayPreset &p : rules::displayPresets()) {
    if (p.key != key) continue;
    apply(_runtime->service<SettingsProvider>().setSessionDisplay(p.fields), "SettingsSheet.preset");
    ToastHelper::of(*_runtime).success(tr("已应用 %1").arg(p.label));
    return;
  }
}

void SettingsSheetModel::selectAllDisplay() {
  if (_runtime)
    apply(_runtime->service<SettingsProvider>().setSessionDisplay(rules::allDisplayKeys()), "SettingsSheet.all");
}

void SettingsSheetModel::minimalDisplay() {
  if (_runtime)
    apply(_runtime->service<SettingsProvider>().setSessionDisplay({QStringLiteral("name")}), "SettingsSheet.minimal");
}

void SettingsSheetModel::resetDisplay() {
  if (!_runtime) return;
  apply(_runtime->service<SettingsProvider>().resetSessionDisplayToDefault(), "SettingsSheet.reset");
  ToastHelper::of(*_runtime).success(tr("恢复默认显示项"));
}

bool SettingsSheetModel::autoStart() const { return _runtime && _runtime->service<SettingsProvider>().autoStart(); }

void SettingsSheetModel::setAutoStart(bool on) {
  if (_runtime) runDetached(applyAutoStart(on), QStringLiteral("SettingsSheet.autoStart"));
}

QCoro::Task<void> SettingsSheetModel::applyAutoStart(bool on) {
  QPointer<SettingsSheetModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  bool applied = !on;
  bool failed = false;
  try {
    applied = co_await runtime->service<SettingsProvider>().setAutoStart(on);
  } catch (const std::exception &e) {
    failed = true;
    qCWarning(lcUi).noquote() << "更新开机启动失败: " + exceptionText(e);
  }
  if (!self || !runtime) co_return;
  const rules::AutoStartOutcome outcome = rules::autoStartOutcome(on, applied, failed);
  ToastHelper &toasts = ToastHelper::of(*runtime);
  const QString text = rules::autoStartToast(outcome, on);
  if (outcome == rules::AutoStartOutcome::Applied)
    toasts.success(text);
  else if (outcome == rules::AutoStartOutcome::Mismatch)
    toasts.warning(text);
  else
    toasts.error(text);
  emit changed();
}

bool SettingsSheetModel::notificationEnabled() const {
  return _runtime && _runtime->service<SettingsProvider>().settings().notificationEnabled;
}
bool SettingsSheetModel::notificationSound() const {
  return _runtime && _runtime->service<SettingsProvider>().settings().notificationSound;
}
bool SettingsSheetModel::notificationShowPreview() const {
  return _runtime && _runtime->service<SettingsProvider>().settings().notificationShowPreview;
}
bool SettingsSheetModel::notificationGroupMessages() const {
  return _runtime && _runtime->service<SettingsProvider>().settings().notificationGroupMessages;
}

void SettingsSheetModel::setNotificationEnabled(bool on) {
  if (_runtime) apply(_runtime->service<SettingsProvider>().setNotificationEnabled(on), "SettingsSheet.notify");
}
void SettingsSheetModel::setNotificationSound(bool on) {
  // Follows "enable notifications": refused while notifications are off.
  if (_runtime && notificationEnabled())
    apply(_runtime->service<SettingsProvider>().setNotificationSound(on), "SettingsSheet.sound");
}
void SettingsSheetModel::setNotificationShowPreview(bool on) {
  if (_runtime && notificationEnabled())
    apply(_runtime->service<SettingsProvider>().setNotificationShowPreview(on), "SettingsSheet.preview");
}
void SettingsSheetModel::setNotificationGroupMessages(bool on) {
  if (_runtime && notificationEnabled())
    apply(_runtime->service<SettingsProvider>().setNotificationGroupMessages(on), "SettingsSheet.group");
}

void SettingsSheetModel::setSoundSearch(const QString &text) {
  if (text == _soundSearch) return;
  _soundSearch = text;
  emit changed();
}

QVariantList SettingsSheetModel::sounds() const {
  const NotificationSound current =
      _runtime ? _runtime->service<SettingsProvider>().settings().notificationSoundFile : NotificationSound::defaultSound;
  QVariantList out;
  for (NotificationSound sound : allNotificationSounds()) {
    const QString label = notificationSoundLabel(sound);
    const QString description = notificationSoundDescription(sound);
    if (!rules::soundMatches(label, description, _soundSearch)) continue;
    out.append(QVariantMap{{QStringLiteral("name"), notificationSoundName(sound)},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("description"), description},
                           {QStringLiteral("current"), sound == current}});
  }
  return out;
}

void SettingsSheetModel::chooseSound(const QString &name) {
  if (!_runtime) return;
  if (const std::optional<NotificationSound> sound = notificationSoundFromName(name))
    apply(_runtime->service<SettingsProvider>().setNotificationSoundFile(*sound), "SettingsSheet.soundFile");
}

bool SettingsSheetModel::canNotifyHere() const { return _runtime && _runtime->scope().isPrimary(); }

void SettingsSheetModel::sendTestNotification() {
  if (!_runtime) return;
  ToastHelper &toasts = ToastHelper::of(*_runtime);
  if (!canNotifyHere()) {
    toasts.info(tr("当前窗口是子工作台，不负责系统通知；请在主窗口测试通知"));
    return;
  }
  const AppSettings &settings = _runtime->service<SettingsProvider>().settings();
  // With notifications off the window raises nothing, yet the test counts as sent.
  if (!settings.notificationEnabled) {
    toasts.success(tr("测试通知已发送"));
    return;
  }
  runDetached(sendTestNotificationNow(settings), QStringLiteral("settings.testNotification"));
}

QCoro::Task<void> SettingsSheetModel::sendTestNotificationNow(AppSettings settings) {
  QPointer<SettingsSheetModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  QString failure;
  try {
    QCoro::Task<void> shown = runtime->service<NotificationService>().showTestNotification(settings);
    co_await std::move(shown);
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!self || !runtime) co_return;  // the sheet closed meanwhile: nothing to say
  ToastHelper &toasts = ToastHelper::of(*runtime);
  if (failure.isEmpty())
    toasts.success(tr("测试通知已发送"));
  else
    toasts.error(tr("测试通知发送失败：%1").arg(failure));
}

void SettingsSheetModel::openPage(int page) {
  if (!_runtime || page < 0 || page > 2) return;
  settings_links::openExternalLink(*_runtime, settings_links::pageUrl(settings_links::Page(page)));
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

namespace {
QString uiLanguage(const QPointer<WindowRuntime> &rt) {
  const AppLocaleProvider *locale = rt ? rt->find<AppLocaleProvider>() : nullptr;
  return locale && locale->isEnglish() ? QStringLiteral("en") : QStringLiteral("zh-CN");
}
}  // namespace

bool SettingsSheetModel::proxyDetecting() const {
  return _runtime && _runtime->service<DesktopResourceProxyService>().isDetecting();
}
bool SettingsSheetModel::proxyHasRoute() const {
  return _runtime && _runtime->service<DesktopResourceProxyService>().hasRoute();
}
QString SettingsSheetModel::proxyRoute() const {
  return _runtime ? _runtime->service<DesktopResourceProxyService>().routeAuthority() : QString();
}
QString SettingsSheetModel::proxyTitle() const {
  return _runtime ? _runtime->service<DesktopResourceProxyService>().buildStatusTitle(uiLanguage(_runtime)) : QString();
}
QString SettingsSheetModel::proxyDetail() const {
  return _runtime ? _runtime->service<DesktopResourceProxyService>().buildStatusDetail(uiLanguage(_runtime)) : QString();
}
QString SettingsSheetModel::proxyNote() const {
  return _runtime ? _runtime->service<DesktopResourceProxyService>().buildNote(uiLanguage(_runtime)) : QString();
}
void SettingsSheetModel::refreshProxy() {
  if (_runtime && !proxyDetecting())
    runDetached(_runtime->service<DesktopResourceProxyService>().refresh(), QStringLiteral("SettingsSheet.proxy"));
}
