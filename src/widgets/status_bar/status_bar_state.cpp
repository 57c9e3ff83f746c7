/*
 * Feeds the status bar's QML from the providers of one window runtime and runs the update check
 * started there. attach() links provider notices to a queued recompute, which gathers the inputs,
 * lets the rules build a summary, stores it and emits signals for the groups that changed; the
 * getters read that stored summary. An update check passes from the throttle through the provider
 * to a toast or a dialog, whose actions come back here as coroutines. Since providers, bar or
 * dialogs may vanish during a wait, the coroutines hold weak pointers and test them again after
 * each await they continue from.
 */
#include "widgets/status_bar/status_bar_state.h"

#include <QVariantMap>

#include "core/providers/account_provider.h"
#include "core/providers/app_connectivity_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/system_monitor_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/providers/update_provider.h"
#include "core/providers/websocket_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "widgets/update/update_dialog_state.h"

namespace sb = status_bar;

namespace {

constexpr int kErrorToastMs = 3000;
constexpr int kInfoToastMs = 2000;
constexpr int kCheckingToastMs = 900;
const QString kUpdateDialog = QStringLiteral("widgets/update/UpdateDialog.qml");

QVariantMap row(const QString &label, const QString &value, sb::Tone tone) {
  return {{QStringLiteral("label"), label},
          {QStringLiteral("value"), value},
          {QStringLiteral("tone"), StatusBarState::toneName(tone)}};
}

// The dialog's actions: coroutines of their own over weak references, so a dialog that
// outlives the bar (or the provider) does nothing.
QCoro::Task<void> dialogDownload(QPointer<StatusBarState> bar) {
  // The weak pointer is passed by value, so the coroutine holds its own copy and needs nothing
  // from the lambda that started it.
  if (bar) co_await bar->downloadFromDialog();
}

QCoro::Task<void> dialogReady(QPointer<StatusBarState> bar, bool schedule) {
  if (bar) co_await bar->handleDownloadedUpdateReady(schedule);
}

// Bound to the provider and not to the bar, so an install can still be started after the bar is
// gone.
QCoro::Task<void> dialogInstall(QPointer<UpdateProvider> provider) {
  if (provider) co_await provider->installDownloadedUpdate();
}

}  // namespace

StatusBarState::StatusBarState(QObject *parent) : QObject(parent) {}

StatusBarState::~StatusBarState() {
  // QObject would cut these links as well, but only in its own destructor, after this class's
  // members are destroyed. Cutting them here keeps a notice from reaching a half-destroyed bar.
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
}

void StatusBarState::componentComplete() {
  // Without a runtime the bar stays unattached: _runtime remains null, and recomputing, checking
  // and showing dialogs return at once.
  if (WindowRuntime *rt = WindowRuntime::fromObject(this)) attach(*rt);
}

// May be called again for another runtime. The old links are dropped first, otherwise notices of
// the former providers would still trigger recomputes and each repeated link would deliver twice.
void StatusBarState::attach(WindowRuntime &rt) {
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
  _connections.clear();
  _runtime = &rt;
  auto later = [this] { scheduleRecompute(); };
  _connections << connect(&rt.service<AccountProvider>(), &AccountSource::changed, this, later);
  _connections << connect(&rt.service<WebSocketProvider>(), &WebSocketProvider::changed, this, later);
  _connections << connect(&rt.service<SystemMonitorProvider>(), &SystemMonitorSource::changed, this, later);
  _connections << connect(&rt.service<UpdateProvider>(), &UpdateProvider::changed, this, later);
  _connections << connect(&rt.service<ZazIzoVIProvider>(), &ZazIzoVIProvider::changed, this, later);
  _connections << connect(&rt.service<AppConnectivityProvider>(), &AppConnectivityProvider::changed, this, later);
  // The locale provider is optional. A language change skips the queue and announces all groups,
  // because the summary holds translated texts and the rows call tr() when they are read.
  if (auto *locale = rt.find<AppLocaleProvider>())
    _connections << connect(locale, &AppLocaleProvider::localeChanged, this, &StatusBarState::recompute);
  // The timer comes from the runtime's clock rather than from a QTimer, so the throttle follows
  // whatever time that clock keeps.
  _throttle = rt.clock().createTimer();
  _throttle->setSingleShot(true);
  connect(_throttle.get(), &Timer::timeout, this, &StatusBarState::throttleChanged);
  // Comes last so that the bindings get their first values without waiting for a provider's
  // notice.
  recompute();
}

void StatusBarState::scheduleRecompute() {
  // A burst of notices (a page of accounts, a tick of every holder) recomputes once.
  if (_recomputePending) return;
  _recomputePending = true;
  // With the bar as context object, Qt drops the queued call if the bar is destroyed before it
  // runs.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the work starts, so a notice raised during the recompute queues another
        // pass instead of being lost.
        _recomputePending = false;
        // The holders tell of every change of theirs (thousands of DM line events while
        // 10,000 accounts connect); the bar's bindings are re-read only when it changed.
        recomputeSummary(false);
      },
      Qt::QueuedConnection);
}

// The announcing form emits all the change signals, whether or not a value differs.
void StatusBarState::recompute() { recomputeSummary(true); }

// Reads the providers afresh, so it needs no knowledge of which one gave notice. With announce
// false a signal is emitted just for a group whose values differ: when the unread messages go from
// 3 to 4, unreadChanged, detailsChanged and changed fire, while healthChanged and
// connectionChanged stay silent if their own fields are the same.
void StatusBarState::recomputeSummary(bool announce) {
  if (!_runtime) return;
  WindowRuntime &rt = *_runtime;
  const AccountProvider &accounts = rt.service<AccountProvider>();
  const WebSocketProvider &ws = rt.service<WebSocketProvider>();
  const SystemMonitorProvider &monitor = rt.service<SystemMonitorProvider>();
  const ZazIzoVIProvider &dm = rt.service<ZazIzoVIProvider>();
  const AppConnectivityProvider &connectivity = rt.service<AppConnectivityProvider>();
  const UpdateProvider &update = rt.service<UpdateProvider>();

  sb::Inputs in;
  in.connectivity = connectivity.stateName();
  in.statusDetail = connectivity.statusDetail();
  in.webSocket = ws.connectionStateName();
  in.webSocketStatusText = ws.statusText();
  in.webSocketStatusTooltip = ws.statusTooltip();
  in.dmError = dm.lastErrorText();
  in.allAccountsCommercialManaged = dm.allAccountsCommercialManaged();
  in.dmSnapshotSyncing = dm.isSyncingConnectable();
  in.refreshingAccounts = int(dm.refreshingAccountIds().size());
  const SystemStats stats = monitor.currentStats();
  in.monitorAvailable = stats.isAvailable;
  in.cpuPercent = stats.cpuUsage;
  in.memoryPercent = stats.memoryUsage;
  // The monitor's message is one of its own texts.
  in.monitorMessage = QCoreApplication::translate("SystemMonitor", stats.message.toUtf8().constData());
  // Kept in its source language, since the rules choose the tone by comparing this text;
  // detailRows() translates it for display.
  in.systemStatusText = monitor.systemStatus();
  in.accountCount = accounts.accountCount();
  in.loggedInCount = accounts.loggedInCount();
  in.unreadMessageCount = accounts.totalUnreadCount();
  in.unreadNotificationCount = accounts.totalNotificationCount();
  sb::Summary summary = sb::summarize(in);
  // The provider says "--" before the version is known, which the rule keeps.
  QString versionLabel = sb::versionLabel(update.currentVersion());
  // This is a reference to the stored summary, not a copy, so all comparisons have to be finished
  // before the new summary is moved in below.
  const sb::Summary &was = _summary;
  const bool health = announce || summary.healthLabel != was.healthLabel || summary.healthTone != was.healthTone ||
                      summary.healthIcon != was.healthIcon;
  const bool accountCount = announce || summary.accountCount != was.accountCount;
  const bool connection = announce || summary.connectionLabel != was.connectionLabel ||
                          summary.connectionTone != was.connectionTone ||
                          summary.connectionTooltip != was.connectionTooltip;
  const bool dmLine = announce || summary.dmCommercial != was.dmCommercial || summary.dmLabel != was.dmLabel ||
                  summary.dmTone != was.dmTone || summary.dmSummary != was.dmSummary;
  const bool unread = announce || summary.unreadMessageCount != was.unreadMessageCount ||
                      summary.unreadNotificationCount != was.unreadNotificationCount ||
                      summary.unreadTone != was.unreadTone || summary.unreadTooltip != was.unreadTooltip;
  const bool version = announce || versionLabel != _versionLabel;
  // The details dialog's rows and notes read most of the summary.
  const bool details = announce || !(summary == was);
  // Stored before the first signal, because a binding calls the getters while the signal is being
  // emitted and would otherwise read the old values.
  _summary = std::move(summary);
  _versionLabel = std::move(versionLabel);
  if (health) emit healthChanged();
  if (accountCount) emit accountCountChanged();
  if (connection) emit connectionChanged();
  if (dmLine) emit dmChanged();
  if (unread) emit unreadChanged();
  if (version) emit versionLabelChanged();
  if (details) emit detailsChanged();
  // The version label is not part of the summary, so it is tested separately for the general
  // signal.
  if (details || version) emit changed();
  // Runs on each recompute, even when no signal was emitted: the blocked reason belongs to neither
  // the summary nor the version label.
  announceBlockedReason();
}

void StatusBarState::announceBlockedReason() {
  if (!_runtime) return;
  // The latch has to see blank reasons too, as they arm it again; that is why the reason is passed
  // on without a test here.
  if (const std::optional<QString> reason = _blockedHint.next(_runtime->service<UpdateProvider>().installBlockedReason()))
    ToastHelper::of(*_runtime).warning(*reason, kErrorToastMs);
}

QString StatusBarState::toneName(sb::Tone tone) {
  switch (tone) {
    case sb::Tone::Error: return QStringLiteral("error");
    case sb::Tone::Primary: return QStringLiteral("primary");
    case sb::Tone::Green: return QStringLiteral("green");
    case sb::Tone::Orange: return QStringLiteral("orange");
    case sb::Tone::Red: return QStringLiteral("red");
    case sb::Tone::Grey: return QStringLiteral("grey");
  }
  // Answers for a value outside the enumerators, which the switch lets through.
  return QStringLiteral("grey");
}

QString StatusBarState::healthTone() const { return toneName(_summary.healthTone); }
QString StatusBarState::connectionTone() const { return toneName(_summary.connectionTone); }
QString StatusBarState::dmTone() const { return toneName(_summary.dmTone); }
QString StatusBarState::unreadTone() const { return toneName(_summary.unreadTone); }

QString StatusBarState::healthIcon() const {
  switch (_summary.healthIcon) {
    case sb::HealthIcon::Error: return QStringLiteral("error");
    case sb::HealthIcon::Warning: return QStringLiteral("warning");
    case sb::HealthIcon::Check: return QStringLiteral("check");
    case sb::HealthIcon::Monitor: return QStringLiteral("monitor");
  }
  return QStringLiteral("monitor");
}

// Builds the rows from the stored summary at each call, and detailsChanged tells the dialog to
// read them again. The two unread rows share one tone: with 0 messages and 2 notifications both
// are drawn in the error tone.
QVariantList StatusBarState::detailRows() const {
  const sb::Summary &s = _summary;
  return {
      row(tr("总体健康"), s.healthLabel, s.healthTone),
      // The monitor's status is its own Chinese text (its tone reads it), said here in the
      // window's language.
      row(tr("系统状态"), QCoreApplication::translate("SystemMonitor", s.systemStatusText.toUtf8().constData()),
          s.systemStatusTone),
      row(tr("应用连接"), s.appLinkLabel, s.appLinkTone),
      row(QStringLiteral("WebSocket"), s.webSocketStatusText, s.webSocketTone),
      row(tr("DM托管"), s.dmLabel, s.dmTone),
      row(tr("会话总数"), QString::number(s.accountCount), sb::Tone::Primary),
      row(tr("登录账号"), QString::number(s.loggedInCount), sb::Tone::Primary),
      row(tr("未读消息"), QString::number(s.unreadMessageCount), s.unreadTone),
      row(tr("未读通知"), QString::number(s.unreadNotificationCount), s.unreadTone),
      row(QStringLiteral("CPU"), sb::loadText(s.cpuPercent, s.monitorAvailable),
          sb::loadTone(s.cpuPercent, s.monitorAvailable)),
      row(tr("内存"), sb::loadText(s.memoryPercent, s.monitorAvailable),
          sb::loadTone(s.memoryPercent, s.monitorAvailable)),
  };
}

QStringList StatusBarState::detailNotes() const {
  QStringList notes{tr("连接详情：%1").arg(_summary.connectionTooltip), tr("DM详情：%1").arg(_summary.dmSummary)};
  // The monitor's note appears only while it is unavailable, so the list has three or four
  // entries.
  if (!_summary.monitorAvailable) notes << tr("监控详情：%1").arg(_summary.monitorMessage);
  notes << tr("WS详情：%1").arg(_summary.webSocketStatusTooltip);
  return notes;
}

void StatusBarState::showDetails() {
  if (!_runtime) return;
  // The bar itself serves as the panel's object. No closing callback is passed, as there is no
  // separate state object to delete, unlike with the update dialogs.
  DialogHelper::of(*_runtime).showPanel(QStringLiteral("widgets/status_bar/StatusDetailsDialog.qml"), this, true, {});
}

// The timer does not exist before attach(), and a missing one counts as not throttled.
bool StatusBarState::checkThrottled() const { return _throttle && _throttle->isActive(); }

void StatusBarState::checkForUpdates() {
  if (!_runtime || checkThrottled()) return;
  // The pause runs from the request, not from the end of the check. The signal after it reports
  // the start; the timer's timeout, linked in attach(), reports the end.
  _throttle->start(kCheckThrottleMs);
  emit throttleChanged();
  runDetached(runCheck(), QStringLiteral("StatusBar.checkUpdate"));
}

// Needs a runtime when called, which checkForUpdates() makes sure of. The outcome is picked in a
// fixed order: an available update with its info, then an installer already downloaded, then the
// provider's error text, and at last the notice that the version is current.
QCoro::Task<void> StatusBarState::runCheck() {
  QPointer<StatusBarState> self(this);
  QPointer<UpdateProvider> provider(&_runtime->service<UpdateProvider>());
  QPointer<ToastHelper> toasts(&ToastHelper::of(*_runtime));
  try {
    toasts->info(tr("正在检查更新..."), kCheckingToastMs);
    co_await provider->checkForUpdates();
    // Any of these may have been destroyed during the await, so nothing of the bar is touched
    // before this test. The null runtime is tested too, since the methods below dereference it.
    if (!self || !provider || !toasts || !self->_runtime) co_return;
    if (provider->hasUpdate() && provider->updateInfo()) {
      openUpdateDialog(false);
    } else if (provider->hasDownloadedUpdate()) {
      // A downloaded installer may be known without its update info. The dialog cannot be built
      // without that info, so this case goes straight to the notice for a finished download, with
      // no installation scheduled.
      if (!provider->updateInfo()) {
        co_await handleDownloadedUpdateReady(false);
        co_return;
      }
      openUpdateDialog(true);
    } else if (!provider->errorMessage().trimmed().isEmpty()) {
      toasts->error(sb::friendlyUpdateError(provider->errorMessage()), kErrorToastMs);
    } else {
      toasts->info(tr("当前已是最新版本"), kInfoToastMs);
    }
  } catch (const std::exception &e) {
    // The exception may arrive after the bar or the toast helper is gone; then it is dropped
    // silently.
    if (self && toasts)
      toasts->error(tr("检查更新失败：%1").arg(sb::friendlyUpdateError(exceptionText(e))), kErrorToastMs);
  }
}

// Requires a runtime and a present updateInfo(), both of which are dereferenced without a test.
// The argument tells whether the installer was found already downloaded; it selects the first
// action, the text of the later-toast and the rule for dismissing.
void StatusBarState::openUpdateDialog(bool downloadedPath) {
  WindowRuntime &rt = *_runtime;
  UpdateProvider &provider = rt.service<UpdateProvider>();
  const UpdateInfo info = *provider.updateInfo();
  const QString blocked = provider.installBlockedReason();
  update_view::DialogInputs in;
  in.isForce = info.force;
  // The provider may already hold an installer although an available update led here, so both
  // sources count.
  in.isDownloaded = downloadedPath || provider.hasDownloadedUpdate();
  in.isCountdownActive = provider.isInstallCountdownActive();
  in.canInstall = blocked.trimmed().isEmpty();
  in.countdownSeconds = provider.installCountdownRemainingSeconds();
  in.installBlockedReason = blocked;
  in.installsHere = provider.installsHere();
  auto *panel = new UpdateDialogState(info, in, provider.downloadedFilePath(), &provider);
  QPointer<StatusBarState> self(this);
  QPointer<UpdateProvider> weakProvider(&provider);
  const bool force = info.force;
  UpdateDialogState::AsyncAction onDownload;
  // With the installer on disk there is nothing to fetch: the action goes directly to the ready
  // step and schedules the installation only for a forced update. Otherwise it downloads first and
  // reaches the same step afterwards.
  if (downloadedPath)
    onDownload = [self, force] { return dialogReady(self, force); };
  else
    onDownload = [self] { return dialogDownload(self); };
  auto onInstall = [weakProvider] { return dialogInstall(weakProvider); };
  auto onLater = [self, downloadedPath] {
    if (!self || !self->_runtime) return;
    ToastHelper::of(*self->_runtime)
        .info(downloadedPath ? tr("已保留本地安装包，可稍后继续安装") : tr("本次已跳过更新，稍后可在状态栏再次安装"),
              kInfoToastMs);
  };
  panel->setActions(std::move(onDownload), std::move(onInstall), std::move(onLater));
  // The panel is the receiver, so this link ends with the panel and needs no entry in
  // _connections.
  if (auto *locale = rt.find<AppLocaleProvider>())
    connect(locale, &AppLocaleProvider::localeChanged, panel, &UpdateDialogState::retranslate);
  const bool blockedNow = !blocked.trimmed().isEmpty();
  // A forced update holds the dialog open unless the user could not proceed from it. Forced and
  // not blocked gives false before the download; after it, the dialog may be closed while a
  // countdown is running. A blocked installation makes it dismissible in both cases, and an
  // unforced update always is.
  const bool dismissible = downloadedPath ? (!force || in.isCountdownActive || blockedNow) : (!force || blockedNow);
  DialogHelper &dialogs = DialogHelper::of(rt);
  // Owned by the dialog helper and not by the bar, so an open dialog outlives the bar and is still
  // freed with the helper at the latest.
  panel->setParent(&dialogs);
  QPointer<DialogHelper> weakDialogs(&dialogs);
  connect(panel, &UpdateDialogState::closeRequested, panel, [weakDialogs, panel] {
    if (weakDialogs) weakDialogs->closePanel(panel, QStringLiteral("cancel"));
  });
  QPointer<UpdateDialogState> weakPanel(panel);
  // Closing may be started by the panel's own closeRequested signal, so the panel is deleted later
  // from the event loop and not while its signal is still being handled.
  dialogs.showPanel(kUpdateDialog, panel, dismissible, [weakPanel](const QString &) {
    if (weakPanel) weakPanel->deleteLater();
  });
}

// Fills the dialog with sample data. The kind "forced" gives a blocked, forced update,
// "downloaded" gives a finished download with a running countdown, and any other text gives an
// ordinary optional update.
void StatusBarState::showPreviewDialog(const QString &kind) {
  if (!_runtime) return;
  UpdateInfo info;
  info.version = QStringLiteral("4.2.0");
  info.publishDate = QStringLiteral("2026-12-18");
  // 86.5 MiB, that is 90,701,824 bytes.
  info.size = 86 * 1024 * 1024 + 512 * 1024;
  info.force = kind == u"forced";
  info.releaseNotes = tr("本次更新优化了多账号消息同步速度，并修复了若干已知问题。");
  info.features = {tr("会话列表支持按未读优先排序"), tr("状态栏新增系统状态详情")};
  info.changelog = {{QStringLiteral("feature"), tr("新增窗口顶置")},
                    {QStringLiteral("fix"), tr("修复切换语言后部分文字未更新的问题")},
                    {QStringLiteral("optimization"), tr("降低空闲时的处理器占用")},
                    {QStringLiteral("security"), tr("更新包下载前校验 HTTPS 证书")}};
  if (info.force) info.notice = UpdateNotice{tr("重要提示"), tr("此版本修复了消息同步的严重问题，请尽快升级。"), true};
  update_view::DialogInputs in;
  in.isForce = info.force;
  in.isDownloaded = kind == u"downloaded";
  in.isCountdownActive = in.isDownloaded;
  in.countdownSeconds = in.isDownloaded ? 5 : 0;
  in.installBlockedReason = info.force ? tr("当前为所有用户安装，需要管理员权限，请下载后手动安装。") : QString();
  in.canInstall = in.installBlockedReason.isEmpty();
  const QString path = in.isDownloaded ? QStringLiteral("/home/agent/.local/share/Ravovod/updates/update_4.2.0.run") : QString();
  // No provider is passed and no actions are set, so the panel is given nothing here with which to
  // download or install.
  auto *panel = new UpdateDialogState(info, in, path, nullptr);
  DialogHelper &dialogs = DialogHelper::of(*_runtime);
  panel->setParent(&dialogs);
  QPointer<UpdateDialogState> weakPanel(panel);
  // The preview can be dismissed in every kind, including the forced one.
  dialogs.showPanel(kUpdateDialog, panel, true, [weakPanel](const QString &) {
    if (weakPanel) weakPanel->deleteLater();
  });
}

// Runs the download and hands a success on to the ready step. Needs a runtime when called, as it
// is dereferenced before the first await.
QCoro::Task<void> StatusBarState::downloadFromDialog() {
  QPointer<StatusBarState> self(this);
  QPointer<UpdateProvider> provider(&_runtime->service<UpdateProvider>());
  const bool ok = co_await provider->downloadUpdate();
  if (!self || !provider || !_runtime) co_return;
  if (ok) {
    // Read after the download, not before, so it follows the info the provider holds now; if there
    // is none, the update counts as unforced.
    const bool force = provider->updateInfo() && provider->updateInfo()->force;
    co_await handleDownloadedUpdateReady(force);
    co_return;
  }
  // Keeps a missing error apart from a given text; the rule answers the missing one with its plain
  // download fallback.
  const std::optional<QString> error =
      provider->hasErrorMessage() ? std::optional<QString>(provider->errorMessage()) : std::nullopt;
  ToastHelper::of(*_runtime).warning(sb::downloadFailureText(error), kErrorToastMs);
}

// Called after a download or for an installer found earlier. With schedule true it asks the
// provider to arrange the installation; with false it merely tells the user that the installer is
// waiting.
QCoro::Task<void> StatusBarState::handleDownloadedUpdateReady(bool schedule) {
  QPointer<StatusBarState> self(this);
  QPointer<UpdateProvider> provider(&_runtime->service<UpdateProvider>());
  QPointer<ToastHelper> toasts(&ToastHelper::of(*_runtime));
  const QString blocked = provider->installBlockedReason().trimmed();
  // A blocked installation is reported and never scheduled.
  if (!blocked.isEmpty()) {
    toasts->warning(blocked, kErrorToastMs);
    co_return;
  }
  if (schedule) co_await provider->scheduleInstallAfterDownload();
  if (!self || !provider || !toasts || !self->_runtime) co_return;
  // Asked a second time because the reason may have appeared while the scheduling was awaited.
  const QString after = provider->installBlockedReason().trimmed();
  if (!after.isEmpty())
    toasts->warning(after, kErrorToastMs);
  else if (!provider->isInstallCountdownActive())
    toasts->info(tr("更新已下载，可稍后从状态栏继续安装"), kInfoToastMs);
}
