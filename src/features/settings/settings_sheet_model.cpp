/*
 * Backs the tabbed settings sheet: getters read the window's providers afresh, setters start a
 * change there and do not wait for it, and changed() tells QML to reread everything. Without a
 * window, getters give defaults and actions are ignored. Slow work (permission checks, test
 * notifications, auto-start, proxy detection) runs in coroutines that hold guarded pointers and
 * check after each wait whether the sheet and window still exist. For the notifications tab,
 * _shownAs counts its showings; a coroutine takes the number along and drops its answer when
 * notificationsTabStillShown() rejects it.
 */
#include "features/settings/settings_sheet_model.h"

#include <QTimer>
#include <QVariantMap>

#include "core/models/app_settings.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "core/utils/async.h"
#include "core/services/notification_service.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/services/proxy_route.h"
#include "core/services/update_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/settings/settings_cloud.h"
#include "features/settings/settings_links.h"
#include "features/settings/settings_sheet_rules.h"

namespace sheet_rules = settings_sheet;

namespace {

// A setter's store write goes on without the sheet waiting for it.
void apply(QCoro::Task<void> &&task, const char *what) { runDetached(std::move(task), QLatin1String(what)); }

}  // namespace

SettingsSheetModel::SettingsSheetModel(QObject *parent) : QObject(parent) {}

void SettingsSheetModel::componentComplete() {
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) attach(*runtime);
}

// Binds once: a later call returns at once, even for a different window, so the providers' signals
// are not connected twice.
void SettingsSheetModel::attach(WindowRuntime &runtime) {
  if (_attached) return;
  _attached = true;
  _runtime = &runtime;
  connect(&runtime.service<ThemeProvider>(), &ThemeProvider::themeModeChanged, this, &SettingsSheetModel::changed);
  connect(&runtime.service<SettingsProvider>(), &SettingsProvider::changed, this, &SettingsSheetModel::changed);
  // Looked up with find() because a window may have no locale provider; language() then answers
  // "zh".
  if (auto *locale = runtime.find<AppLocaleProvider>())
    connect(locale, &AppLocaleProvider::localeChanged, this, &SettingsSheetModel::changed);
  connect(&runtime.service<DesktopResourceProxyService>(), &DesktopResourceProxyService::changed, this,
          &SettingsSheetModel::changed);
  // Values read before binding were defaults, so QML has to reread them.
  emit changed();
}

QString SettingsSheetModel::themeMode() const {
  return _runtime ? _runtime->service<ThemeProvider>().themeModeName() : QStringLiteral("system");
}

// Answers the short code "zh", whereas chooseLanguage() hands on "zh-CN"; code that compares the
// two must allow for that.
QString SettingsSheetModel::language() const {
  const AppLocaleProvider *locale = _runtime ? _runtime->find<AppLocaleProvider>() : nullptr;
  return locale && locale->isEnglish() ? QStringLiteral("en") : QStringLiteral("zh");
}

QString SettingsSheetModel::closeAction() const {
  return _runtime ? _runtime->service<SettingsProvider>().closeActionName() : QStringLiteral("minimize");
}

QString SettingsSheetModel::version() const {
  const auto info = UpdateService::buildVersionInfo();
  const QString text = info ? versionText(info->first, info->second) : QString();
  // Covers both missing build information and a version that is blank after formatting.
  return text.trimmed().isEmpty() ? QStringLiteral("--") : text;
}

QString SettingsSheetModel::versionText(const QString &version, const QString &buildNumber) {
  // Trims, drops one leading v or V, then adds the build number: " v1.4.0" with "27" gives
  // "1.4.0+27". A build of "0" or blank adds nothing, and "1.4.0+5" keeps its own suffix whatever
  // the build number. Trimming comes first, since a leading space would hide the v.
  QString v = version.trimmed();
  if (v.startsWith(QLatin1Char('v')) || v.startsWith(QLatin1Char('V'))) v = v.mid(1);
  const QString build = buildNumber.trimmed();
  if (build.isEmpty() || build == u"0" || v.contains(QLatin1Char('+'))) return v;
  return v + QLatin1Char('+') + build;
}

void SettingsSheetModel::chooseThemeMode(const QString &mode) {
  if (!_runtime) return;
  // The provider changes first, because the cloud save below reads the mode name back from it
  // instead of trusting the argument.
  _runtime->service<ThemeProvider>().chooseThemeMode(mode);
  // The operator's cloud preference too: the next sign-in applies this one.
  settings_cloud::save(*_runtime, json::object{{"theme", json::str(_runtime->service<ThemeProvider>().themeModeName())}});
  // Any mode other than "dark" or "light" is announced as following the system.
  const QString text = mode == u"dark"    ? tr("已切换深色模式")
                       : mode == u"light" ? tr("已切换浅色模式")
                                          : tr("已切换为跟随系统");
  ToastHelper::of(*_runtime).success(text);
}

void SettingsSheetModel::setCurrentTab(int tab) {
  // Tabs run from 0 to 4. Choosing the tab already shown returns early, so its search text and
  // pending answers survive.
  if (tab < 0 || tab > 4 || tab == _tab) return;
  _tab = tab;
  // A tab starts afresh each time it is shown; answers meant for the notifications tab
  // shown before are dropped.
  _soundSearch.clear();
  dropNotificationsTabAnswers();
  emit tabChanged();
  // tabChanged() alone would not refresh the sound list, whose search text was just cleared.
  emit changed();
}

QStringList SettingsSheetModel::sessionDisplay() const {
  return _runtime ? _runtime->service<SettingsProvider>().sessionDisplay() : QStringList();
}

QVariantList SettingsSheetModel::displayOptions() const {
  // Read once for the whole list, so that all entries are marked against the same selection.
  const QStringList current = sessionDisplay();
  QVariantList out;
  for (const sheet_rules::DisplayOption &o : sheet_rules::displayOptions())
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
  // Whether a preset counts as selected is worked out from the fields shown now, not remembered
  // from applyPreset(); toggling a single field can therefore change the mark.
  for (const sheet_rules::DisplayPreset &p : sheet_rules::displayPresets())
    out.append(QVariantMap{{QStringLiteral("key"), p.key},
                           {QStringLiteral("label"), p.label},
                           {QStringLiteral("description"), p.description},
                           {QStringLiteral("selected"), sheet_rules::presetSelected(current, p.fields)}});
  return out;
}

void SettingsSheetModel::toggleDisplayOption(const QString &key) {
  if (!_runtime) return;
  // The rule turns the present key list and the tapped key into a complete new list, which
  // replaces the stored one.
  apply(_runtime->service<SettingsProvider>().setSessionDisplay(sheet_rules::toggledDisplay(sessionDisplay(), key)),
        "SettingsSheet.display");
}

void SettingsSheetModel::applyPreset(const QString &key) {
  if (!_runtime) return;
  // An unknown key falls out of the loop with no change and no toast.
  for (const sheet_rules::DisplayPreset &p : sheet_rules::displayPresets()) {
    if (p.key != key) continue;
    apply(_runtime->service<SettingsProvider>().setSessionDisplay(p.fields), "SettingsSheet.preset");
    // Shown as soon as the change has been started, not once it is stored.
    ToastHelper::of(*_runtime).success(tr("已应用 %1").arg(p.label));
    return;
  }
}

void SettingsSheetModel::selectAllDisplay() {
  if (_runtime)
    apply(_runtime->service<SettingsProvider>().setSessionDisplay(sheet_rules::allDisplayKeys()), "SettingsSheet.all");
}

void SettingsSheetModel::minimalDisplay() {
  // Leaves just the name field.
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
  // The runtime test here is what lets applyAutoStart() use the pointer before its first wait.
  if (_runtime) runDetached(applyAutoStart(on), QStringLiteral("SettingsSheet.autoStart"));
}

QCoro::Task<void> SettingsSheetModel::applyAutoStart(bool on) {
  QPointer<SettingsSheetModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  // Starts as the opposite of the request, so if the call throws, the state passed on does not
  // look as if the wish had been met.
  bool applied = !on;
  bool failed = false;
  try {
    // The answer is the state that really took effect and may differ from the request: asking for
    // on and getting false is judged by autoStartOutcome(), apart from an exception.
    applied = co_await runtime->service<SettingsProvider>().setAutoStart(on);
  } catch (const std::exception &e) {
    failed = true;
    qCWarning(lcUi).noquote() << "更新开机启动失败: " + exceptionText(e);
  }
  // Both may have gone during the wait; past this line the members are used again.
  if (!self || !runtime) co_return;
  const sheet_rules::AutoStartOutcome outcome = sheet_rules::autoStartOutcome(on, applied, failed);
  ToastHelper &toasts = ToastHelper::of(*runtime);
  const QString text = sheet_rules::autoStartToast(outcome, on);
  if (outcome == sheet_rules::AutoStartOutcome::Applied)
    toasts.success(text);
  else if (outcome == sheet_rules::AutoStartOutcome::Mismatch)
    toasts.warning(text);
  else
    toasts.error(text);
  // Emitted on failure too, so that a switch the user has already flipped goes back to the real
  // value.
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
  if (!_runtime) return;
  // The write is only started here; the permission check below does not wait for it to finish.
  apply(_runtime->service<SettingsProvider>().setNotificationEnabled(on), "SettingsSheet.notify");
  // Turned on: the permission again, then the notices with the new settings.
  if (on) runDetached(afterNotificationsOn(), QStringLiteral("SettingsSheet.notifyOn"));
}

QCoro::Task<void> SettingsSheetModel::afterNotificationsOn() {
  // Guards the step after the wait, as the sheet can close while the system answers. If another
  // check is already running, syncPermission() returns at once and the notices are refreshed
  // without waiting for that answer.
  QPointer<SettingsSheetModel> self(this);
  QCoro::Task<void> checked = syncPermission(false);
  co_await std::move(checked);
  if (self) self->refreshNotices();
}

void SettingsSheetModel::refreshNotices() {
  // A signed-in window only: the sign-in screen has no conversation store.
  if (MessageProvider *messages = _runtime ? _runtime->find<MessageProvider>() : nullptr)
    apply(messages->refreshWithSettings(_runtime->service<SettingsProvider>().settings()), "SettingsSheet.refresh");
}
void SettingsSheetModel::setNotificationSound(bool on) {
  // Follows "enable notifications": refused while notifications are off.
  if (_runtime && notificationEnabled()) {
    apply(_runtime->service<SettingsProvider>().setNotificationSound(on), "SettingsSheet.sound");
    // Only the sound switch goes to the cloud profile; the preview and group switches stay with
    // the local settings.
    settings_cloud::save(*_runtime, json::object{{"notification_sound", on}});
  }
}
void SettingsSheetModel::setNotificationShowPreview(bool on) {
  if (_runtime && notificationEnabled()) {
    apply(_runtime->service<SettingsProvider>().setNotificationShowPreview(on), "SettingsSheet.preview");
    // Existing notices are rebuilt so that they follow the new preview choice. The settings are
    // read right after the setter was started, not after its store write ended.
    refreshNotices();
  }
}
void SettingsSheetModel::setNotificationGroupMessages(bool on) {
  if (_runtime && notificationEnabled()) {
    apply(_runtime->service<SettingsProvider>().setNotificationGroupMessages(on), "SettingsSheet.group");
    refreshNotices();
  }
}

void SettingsSheetModel::setSoundSearch(const QString &text) {
  // Unchanged text emits nothing, which keeps a two-way bound search field from triggering itself.
  if (text == _soundSearch) return;
  _soundSearch = text;
  emit changed();
}

QVariantList SettingsSheetModel::sounds() const {
  // Without a window the default sound is marked as current, so the list can still be drawn.
  const NotificationSound current =
      _runtime ? _runtime->service<SettingsProvider>().settings().notificationSoundFile : NotificationSound::defaultSound;
  QVariantList out;
  for (NotificationSound sound : allNotificationSounds()) {
    const QString label = notificationSoundLabel(sound);
    const QString description = notificationSoundDescription(sound);
    // The search looks at label and description; the internal name that chooseSound() takes is not
    // searched.
    if (!sheet_rules::soundMatches(label, description, _soundSearch)) continue;
    out.append(QVariantMap{{QStringLiteral("name"), notificationSoundName(sound)},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("description"), description},
                           {QStringLiteral("current"), sound == current}});
  }
  return out;
}

void SettingsSheetModel::chooseSound(const QString &name) {
  if (!_runtime) return;
  // A name that matches no known sound is ignored and the present choice stays.
  if (const std::optional<NotificationSound> sound = notificationSoundFromName(name))
    apply(_runtime->service<SettingsProvider>().setNotificationSoundFile(*sound), "SettingsSheet.soundFile");
}

// Only the primary window raises system notifications; sendTest() refuses in the others with an
// explanation.
bool SettingsSheetModel::canNotifyHere() const { return _runtime && _runtime->scope().isPrimary(); }

QString SettingsSheetModel::permissionState() const {
  // The state is kept as an int and cast back here. An undetermined state, like a number outside
  // the enumerators, leaves the switch and gets the final return.
  switch (NotificationPermissionState(_permission)) {
    case NotificationPermissionState::granted: return QStringLiteral("granted");
    case NotificationPermissionState::denied: return QStringLiteral("denied");
    case NotificationPermissionState::unsupported: return QStringLiteral("unsupported");
    case NotificationPermissionState::notDetermined: break;
  }
  return QStringLiteral("notDetermined");
}

QString SettingsSheetModel::permissionText() const {
  switch (NotificationPermissionState(_permission)) {
    case NotificationPermissionState::granted: return tr("通知权限已就绪");
    case NotificationPermissionState::denied: return tr("通知权限已被拒绝");
    case NotificationPermissionState::unsupported: return tr("当前平台暂不支持权限查询");
    case NotificationPermissionState::notDetermined: break;
  }
  return tr("尚未确认通知权限状态");
}

void SettingsSheetModel::notificationsTabShown() {
  if (!_runtime) return;
  // Done before the count is captured below, so that this showing's own check carries the new
  // number while answers from earlier showings are dropped.
  dropNotificationsTabAnswers();
  // The previous answer is forgotten, because the user may have changed the permission in the
  // system settings since then.
  _permission = int(NotificationPermissionState::notDetermined);
  emit changed();
  // After the tab's first frame.
  QPointer<SettingsSheetModel> self(this);
  const int shownAs = _shownAs;
  // The tab can change again before the timer fires, so the captured number is tested before a
  // check is started.
  QTimer::singleShot(0, this, [self, shownAs] {
    if (self && self->notificationsTabStillShown(shownAs))
      runDetached(self->syncPermission(false), QStringLiteral("settings.permission"));
  });
}

void SettingsSheetModel::dropNotificationsTabAnswers() {
  // Makes the number held by running coroutines out of date. Their flags must be cleared here as
  // well: a dropped coroutine returns before it resets its own, and the buttons would otherwise
  // stay busy for good.
  ++_shownAs;
  _checking = false;
  _notifyBusy = false;
}

void SettingsSheetModel::requestPermission() {
  // Unlike the silent check when the tab opens, this one reports its answer in a toast.
  if (_runtime && !_checking) runDetached(syncPermission(true), QStringLiteral("settings.permission"));
}

QCoro::Task<void> SettingsSheetModel::syncPermission(bool toast) {
  // One check at a time: a second caller returns without an answer instead of asking the system
  // twice.
  if (_checking || !_runtime) co_return;
  QPointer<SettingsSheetModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  const int shownAs = _shownAs;
  // Set before the request starts, so that a call arriving during the wait sees it.
  _checking = true;
  emit changed();
  // Stays empty when the request throws, which is different from the answer notDetermined: the
  // former state is then kept and no toast appears.
  std::optional<NotificationPermissionState> answer;
  try {
    QCoro::Task<NotificationPermissionState> asked = runtime->service<NotificationService>().getPermissionState();
    answer = co_await std::move(asked);
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "检查通知权限失败:" << exceptionText(e);
  }
  if (!self || !runtime || !self->notificationsTabStillShown(shownAs)) co_return;
  // Reached only by a check that still belongs to the tab as shown; a late one must not clear the
  // flag of its successor.
  self->_checking = false;
  if (answer) self->_permission = int(*answer);
  emit self->changed();
  // A failed request ends here even when the user asked for it; it leaves only the log entry.
  if (!toast || !answer) co_return;
  ToastHelper &toasts = ToastHelper::of(*runtime);
  switch (*answer) {
    case NotificationPermissionState::granted: toasts.success(tr("通知权限已就绪")); break;
    case NotificationPermissionState::denied: toasts.warning(tr("通知权限被拒绝，请到系统设置中开启")); break;
    case NotificationPermissionState::notDetermined: toasts.info(tr("当前平台未返回明确权限结果")); break;
    case NotificationPermissionState::unsupported: toasts.info(tr("当前平台暂不支持权限查询", "toast")); break;
  }
}

void SettingsSheetModel::sendTestNotification() { sendTest(TestKind::Test, std::nullopt); }

// The sound is played without being chosen, so the stored setting stays as it is. An unknown name
// does nothing.
void SettingsSheetModel::previewSound(const QString &name) {
  if (const std::optional<NotificationSound> sound = notificationSoundFromName(name))
    sendTest(TestKind::Preview, *sound);
}

void SettingsSheetModel::sendTest(TestKind kind, std::optional<NotificationSound> sound) {
  // The busy flag is shared by the test and the sound preview, so neither can start while the
  // other is running.
  if (!_runtime || _notifyBusy) return;
  ToastHelper &toasts = ToastHelper::of(*_runtime);
  if (!canNotifyHere()) {
    toasts.info(kind == TestKind::Test ? tr("当前窗口是子工作台，不负责系统通知；请在主窗口测试通知")
                                       : tr("当前窗口是子工作台，不负责系统通知；请在主窗口预览提示音"));
    return;
  }
  // Must be set before the coroutine is started: it runs at once up to its first wait, and if it
  // finished there, setting the flag afterwards would leave it on.
  _notifyBusy = true;
  emit changed();
  // Settings and showing number are handed over by value, so a change made during the wait does
  // not affect this test.
  runDetached(sendTestNow(kind, _runtime->service<SettingsProvider>().settings(), sound, _shownAs),
              QStringLiteral("settings.testNotification"));
}

QCoro::Task<void> SettingsSheetModel::sendTestNow(TestKind kind, AppSettings settings,
                                                  std::optional<NotificationSound> sound,
                                                  int shownAs) {
  QPointer<SettingsSheetModel> self(this);
  // The pointer is used unchecked up to the first wait because sendTest() has just tested it.
  QPointer<WindowRuntime> runtime = _runtime;
  QString failure;
  try {
    NotificationService &notifications = runtime->service<NotificationService>();
    // With notifications off the service raises nothing, yet the test counts as sent.
    QCoro::Task<void> shown = kind == TestKind::Preview
                                  ? notifications.previewSound(settings, sound.value_or(NotificationSound::defaultSound))
                                  : notifications.showTestNotification(settings);
    co_await std::move(shown);
  } catch (const std::exception &e) {
    // Only remembered here; the toast comes after the checks that sheet, window and tab are still
    // there.
    failure = exceptionText(e);
  }
  // The sheet closed or the tab changed meanwhile: nothing to say.
  if (!self || !runtime || !self->notificationsTabStillShown(shownAs)) co_return;
  // A test overtaken by a new showing never gets here, as dropNotificationsTabAnswers() has
  // already cleared the flag.
  self->_notifyBusy = false;
  emit self->changed();
  ToastHelper &toasts = ToastHelper::of(*runtime);
  if (failure.isEmpty())
    toasts.success(kind == TestKind::Test ? tr("测试通知已发送") : tr("已发送提示音预览"));
  else
    toasts.error((kind == TestKind::Test ? tr("测试通知发送失败：%1") : tr("提示音预览失败：%1")).arg(failure));
}

void SettingsSheetModel::openPage(int page) {
  // The number is cast to Page by position, so the limit 2 and the order of the enumerators belong
  // together.
  if (!_runtime || page < 0 || page > 2) return;
  settings_links::openExternalLink(*_runtime, settings_links::pageUrl(settings_links::Page(page)));
}

void SettingsSheetModel::chooseLanguage(const QString &code) {
  if (!_runtime) return;
  // Everything but "en" becomes "zh-CN", so "zh" from language() is accepted as well.
  const QString chosen = code == u"en" ? QStringLiteral("en") : QStringLiteral("zh-CN");
  // The preference is handed to the cloud save even when the window has no locale provider to
  // switch.
  if (auto *locale = _runtime->find<AppLocaleProvider>()) locale->switchLocale(chosen);
  settings_cloud::save(*_runtime, json::object{{"language", json::str(chosen)}});
}

void SettingsSheetModel::chooseCloseAction(const QString &action) {
  if (!_runtime) return;
  runDetached(_runtime->service<SettingsProvider>().setCloseActionByName(action),
              QStringLiteral("SettingsSheet.closeAction"));
}

namespace {
// Gives the language tag in which the proxy service builds its texts; with no window or locale
// provider it is Chinese.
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
QString SettingsSheetModel::proxyCoverage() const {
  // Takes at most four examples; mid() copes with a shorter list.
  const QStringList examples = proxy_rules::mediaHostFragments().mid(0, 4);
  if (uiLanguage(_runtime) == u"en") {
    // Joins all but the last example with commas, then adds the last: a, b, c becomes "a, b, and
    // c", and a single example stands alone.
    QString joined = examples.mid(0, examples.size() - 1).join(QStringLiteral(", "));
    if (examples.size() > 1) joined += QStringLiteral(", and ");
    if (!examples.isEmpty()) joined += examples.last();
    // Both languages use the same source text; only the way the examples are joined differs, and
    // tr() supplies the wording.
    return tr("覆盖 TikTok / ByteDance 的图片与 CDN 域名，例如 %1，同时也接管 Google 翻译请求，以及当前配置的工作台后端 API / WebSocket 域名。")
        .arg(joined);
  }
  return tr("覆盖 TikTok / ByteDance 的图片与 CDN 域名，例如 %1，同时也接管 Google 翻译请求，以及当前配置的工作台后端 API / WebSocket 域名。")
      .arg(examples.join(QStringLiteral("、")));
}

void SettingsSheetModel::refreshProxy() {
  // A detection already running, perhaps started elsewhere, is not started again.
  if (_runtime && !proxyDetecting()) runDetached(runProxyRefresh(), QStringLiteral("SettingsSheet.proxy"));
}

QCoro::Task<void> SettingsSheetModel::runProxyRefresh() {
  QPointer<SettingsSheetModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  // An exception leaves the coroutine here, so the success toast is not shown.
  co_await runtime->service<DesktopResourceProxyService>().refresh();
  // Left meanwhile (another tab, the sheet closed): nothing to say.
  if (!self || !runtime || self->_tab != kProxyTab) co_return;
  // This compares the tab itself, not a showing number, so a user who left and came back to the
  // proxy tab still gets the toast.
  ToastHelper::of(*runtime).success(tr("兼容出口探测已刷新"));
}
