/*
 * Feeds the update banner: each notice from UpdateProvider is flattened into BannerInputs, turned
 * into a record by update_view::bannerStateFrom, and announced through changed only if the record
 * differs. Attaching and language changes force the announcement. The banner's buttons go back to
 * the provider, which does the actual install or cancel. Without a provider the record is empty
 * and the buttons do nothing.
 */
#include "widgets/update/update_banner_state.h"

#include "core/providers/app_locale_provider.h"
#include "core/providers/update_provider.h"
#include "core/utils/async.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

UpdateBannerState::UpdateBannerState(QObject *parent) : QObject(parent) {}

void UpdateBannerState::componentComplete() {
  if (WindowRuntime *rt = WindowRuntime::fromObject(this)) attach(*rt);
}

void UpdateBannerState::attach(WindowRuntime &runtime) { attach(&runtime.service<UpdateProvider>(), &runtime); }

void UpdateBannerState::attach(UpdateProvider *provider, WindowRuntime *runtime) {
  // The previous provider must fall silent first, or its notices would go on triggering refreshes
  // for a banner that now follows another one.
  if (_provider) disconnect(_provider, nullptr, this, nullptr);
  _provider = provider;
  _runtime = runtime;
  if (provider) connect(provider, &UpdateProvider::changed, this, [this] { refresh(); });
  // The runtime is optional. A language change is forced through because the record may compare
  // equal while the texts shown for it have to be read again.
  if (runtime)
    if (auto *locale = runtime->find<AppLocaleProvider>())
      connect(locale, &AppLocaleProvider::localeChanged, this, [this] { refresh(true); });
  refresh(true);
}

update_view::BannerInputs UpdateBannerState::inputsOf(const UpdateProvider &p) {
  update_view::BannerInputs in;
  in.isDownloading = p.isDownloading();
  in.hasUpdateInfo = p.updateInfo().has_value();
  in.isForce = p.isForcedUpdate();
  in.version = p.latestVersion();
  in.downloadProgress = p.downloadProgress();
  in.downloadSpeed = p.downloadSpeed();
  in.isWaitingInstallConfirmation = p.isWaitingInstallConfirmation();
  in.isInstallCountdownActive = p.isInstallCountdownActive();
  in.installCountdownRemainingSeconds = p.installCountdownRemainingSeconds();
  in.installsHere = p.installsHere();
  in.hasDownloadedUpdate = p.hasDownloadedUpdate();
  in.waitingVersion = p.downloadedVersion();
  in.blockedReason = p.installBlockedReason();
  in.failureVersion = p.downloadFailureVersion();
  in.failureText = p.downloadFailureText();
  return in;
}

void UpdateBannerState::refresh(bool force) {
  std::optional<update_view::BannerState> next;
  if (_provider) next = update_view::bannerStateFrom(inputsOf(*_provider));
  // The provider may notify without altering anything the banner uses; an equal record then costs
  // no redraw.
  if (!force && next == _record) return;
  _record = std::move(next);
  ++_redraws;
  emit changed();
}

// Fills the record from sample inputs without asking the provider, so a later refresh replaces it.
// Besides "downloading" and "ready", every kind, "forced" included, shows a countdown at 5
// seconds.
void UpdateBannerState::showPreview(const QString &kind) {
  update_view::BannerInputs in;
  in.hasUpdateInfo = true;
  in.version = QStringLiteral("4.2.0");
  in.isForce = kind == u"forced";
  if (kind == u"downloading") {
    in.isDownloading = true;
    in.downloadProgress = 37.4;
    in.downloadSpeed = QStringLiteral("1.50 MB/s");
  } else if (kind == u"ready") {
    in.isWaitingInstallConfirmation = true;
  } else {
    in.isInstallCountdownActive = true;
    in.installCountdownRemainingSeconds = 5;
  }
  _record = update_view::bannerStateFrom(in);
  ++_redraws;
  emit changed();
}

void UpdateBannerState::installNow() {
  if (_provider) _provider->installNow();
}

void UpdateBannerState::later() { runDetached(runLater(), QStringLiteral("UpdateBanner.later")); }

QCoro::Task<void> UpdateBannerState::runLater() {
  // Both objects are watched because either may go during the wait; self is tested before any
  // member is touched again.
  QPointer<UpdateBannerState> self(this);
  QPointer<UpdateProvider> provider(_provider);
  if (!provider) co_return;
  // The toast waits for the cancellation to finish, and an exception from it skips the toast.
  co_await provider->cancelScheduledInstall();
  if (!self || !self->_runtime) co_return;
  ToastHelper::of(*_runtime).info(tr("已暂停自动安装，可稍后从状态栏继续安装"), 2000);
}
