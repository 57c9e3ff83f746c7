/*
 * Keeps a local copy of the update service's flow state and turns check, download and install
 * requests into service calls whose failures end up as one error text. Service signals and
 * finished calls both lead to syncFromService(), which rereads the service and then announces the
 * change through changed(). The awaitable methods do the work; the plain ones below them start
 * that work detached. Each awaitable method holds a QPointer to this object and tests it after
 * waiting, because the object may be destroyed while the service is still busy.
 */
#include "core/providers/update_provider.h"

#include "core/services/update_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"

namespace {
// An AppException supplies its own text through toString(); any other exception falls back to
// what(), read as UTF-8.
QString failureTextOf(const std::exception &e) {
  if (const auto *app = dynamic_cast<const AppException *>(&e)) return app->toString();
  return QString::fromUtf8(e.what());
}
}  // namespace

UpdateProvider::UpdateProvider(UpdateService &service, QObject *parent) : QObject(parent), _service(service) {
  connect(&_service, &UpdateService::stateChanged, this, [this] { syncFromService(true); });
  connect(&_service, &UpdateService::checkFinished, this, &UpdateProvider::onCheckFinished);
  connect(&_service, &UpdateService::progressChanged, this, &UpdateProvider::onProgress);
  // Started after the connections: a QCoro task runs at once up to its first suspension, so
  // signals the service emits during that stretch already arrive.
  runDetached(initializeFromService(), QStringLiteral("UpdateProvider.initialize"));
}

UpdateProvider::~UpdateProvider() { dispose(); }

QCoro::Task<void> UpdateProvider::initializeFromService() {
  QPointer<UpdateProvider> self(this);
  co_await _service.initialize();
  if (!self) co_return;
  syncFromService(false);
  notify();
}

// Every announcement goes through here, so a coroutine that resumes after dispose() may still
// update fields but emits nothing.
void UpdateProvider::notify() {
  if (!_disposed) emit changed();
}

// The service wins: these four fields are overwritten whatever the caller set before. The error
// text and the download speed are not touched, so callers manage those themselves.
void UpdateProvider::syncFromService(bool notifyNow) {
  _isDownloading = _service.isDownloading();
  _updateInfo = _service.latestUpdateInfo();
  _downloadProgress = _service.downloadProgress();
  // A downloaded package counts as an update even when the service holds no update info. In that
  // case downloadUpdate() still refuses, since it needs the info.
  _hasUpdate = _service.latestUpdateInfo().has_value() || _service.hasDownloadedUpdate();
  if (notifyNow) notify();
}

void UpdateProvider::onCheckFinished(const UpdateCheckResult &result) {
  _hasUpdate = result.hasUpdate;
  _updateInfo = result.info;
  // Of the three values only the error outlasts this call; the sync below rereads the flag and the
  // info from the service.
  _errorMessage = result.error;
  syncFromService(true);
}

void UpdateProvider::onProgress(const DownloadProgress &progress) {
  _downloadProgress = progress.progress;
  // The speed is taken from the signal alone, as syncFromService() does not read one.
  _downloadSpeed = progress.speed;
  syncFromService(true);
}

QString UpdateProvider::state() const { return updateFlowStateName(_service.flowState()); }
bool UpdateProvider::installsHere() const { return _service.isPrimaryWindow(); }
QString UpdateProvider::checkStatus() const {
  switch (_service.lastCheckStatus()) {
    case UpdateCheckStatus::notChecked: return QStringLiteral("notChecked");
    case UpdateCheckStatus::upToDate: return QStringLiteral("upToDate");
    case UpdateCheckStatus::updateAvailable: return QStringLiteral("updateAvailable");
    case UpdateCheckStatus::failed: return QStringLiteral("failed");
  }
  // Reached only for a value outside the enumerators. With no default in the switch, the compiler
  // can warn when a new status is not handled.
  return QStringLiteral("notChecked");
}
QString UpdateProvider::checkError() const { return _service.lastCheckError(); }

// Any status other than the three tested reads as not checked yet. For example, "updateAvailable"
// with " 1.2.0 " gives "有新版本 1.2.0", and with a blank version just "有新版本".
QString UpdateProvider::aboutStatusChip(const QString &checkStatus, const QString &latestVersion) {
  if (checkStatus == u"upToDate") return tr("最新");
  if (checkStatus == u"updateAvailable")
    return latestVersion.trimmed().isEmpty() ? tr("有新版本") : tr("有新版本 %1").arg(latestVersion.trimmed());
  if (checkStatus == u"failed") return tr("检查失败");
  return tr("尚未检查更新");
}

QString UpdateProvider::aboutStatusDetail(const QString &checkStatus, const QString &checkError) {
  if (checkStatus != u"failed") return {};
  QString why = checkError.trimmed();
  // The prefix is 11 characters long, so "Exception: timeout" is shown as "timeout".
  if (why.startsWith(QLatin1String("Exception: "))) why = why.mid(11).trimmed();
  return why.isEmpty() ? tr("检查更新失败") : tr("检查更新失败：%1").arg(why);
}
QString UpdateProvider::currentVersion() const { return _service.currentVersion().value_or(QStringLiteral("--")); }
QString UpdateProvider::installBlockedReason() const { return _service.installBlockedReason().value_or(QString()); }
QString UpdateProvider::downloadFailureVersion() const {
  return _service.downloadFailure() ? _service.downloadFailure()->version : QString();
}
QString UpdateProvider::downloadFailureText() const {
  return _service.downloadFailure() ? _service.downloadFailure()->text : QString();
}
QString UpdateProvider::downloadedVersion() const {
  return _service.hasDownloadedUpdate() ? _service.downloadedVersion().value_or(QString()) : QString();
}
QString UpdateProvider::downloadedFilePath() const { return _service.downloadedFilePath().value_or(QString()); }
bool UpdateProvider::hasDownloadedUpdate() const { return _service.hasDownloadedUpdate(); }
bool UpdateProvider::isInstallCountdownActive() const { return _service.isInstallCountdownActive(); }
int UpdateProvider::installCountdownRemainingSeconds() const { return _service.installCountdownRemainingSeconds(); }

// True only while a finished download waits for the user's decision: a running download, an active
// countdown or a forced update each rules it out.
bool UpdateProvider::isWaitingInstallConfirmation() const {
  return _service.hasDownloadedUpdate() && !_isDownloading && !_service.isInstallCountdownActive() &&
         !isForcedUpdate() && _service.flowState() == UpdateFlowState::downloadedPendingInstall;
}

QStringList UpdateProvider::changelogTypes() const {
  QStringList out;
  if (_updateInfo)
    for (const ChangelogItem &c : _updateInfo->changelog) out << c.type;
  return out;
}

// Same order and length as changelogTypes(), so an index names the same entry in both lists; both
// are empty without update info.
QStringList UpdateProvider::changelogDescriptions() const {
  QStringList out;
  if (_updateInfo)
    for (const ChangelogItem &c : _updateInfo->changelog) out << c.description;
  return out;
}

QCoro::Task<void> UpdateProvider::checkForUpdates() {
  QPointer<UpdateProvider> self(this);
  // Cleared and announced before the request, so an old failure does not stay visible while the
  // new check runs.
  _errorMessage.reset();
  notify();
  try {
    const UpdateCheckResult result = co_await _service.checkForUpdates();
    if (!self) co_return;
    _hasUpdate = result.hasUpdate;
    _updateInfo = result.info;
    _errorMessage = result.error;
  } catch (const std::exception &e) {
    if (self) _errorMessage = failureTextOf(e);
  }
  if (!self) co_return;
  syncFromService(true);
}

QCoro::Task<bool> UpdateProvider::downloadUpdate() {
  QPointer<UpdateProvider> self(this);
  if (!_updateInfo) {
    _errorMessage = tr("没有可用的更新信息");
    notify();
    co_return false;
  }
  // Set ahead of the service call so that listeners see a fresh download starting at zero, without
  // the last attempt's speed or error.
  _isDownloading = true;
  _downloadProgress = 0;
  _downloadSpeed.clear();
  _errorMessage.reset();
  notify();
  bool ok = false;
  try {
    // A copy, because service signals arriving during the download run syncFromService(), which
    // replaces _updateInfo.
    const UpdateInfo info = *_updateInfo;
    ok = co_await _service.downloadUpdate(info);
    // The object is gone here, so only the local result may be used.
    if (!self) co_return ok;
    if (!ok) _errorMessage = _service.lastInstallFailure().value_or(tr("下载失败"));
  } catch (const std::exception &e) {
    ok = false;
    if (self) _errorMessage = failureTextOf(e);
  }
  if (!self) co_return ok;
  _isDownloading = false;
  syncFromService(true);
  co_return ok;
}

QCoro::Task<bool> UpdateProvider::installDownloadedUpdate() {
  QPointer<UpdateProvider> self(this);
  _errorMessage.reset();
  notify();
  bool ok = false;
  try {
    ok = co_await _service.installDownloadedUpdate(true);
    if (!self) co_return ok;
    if (!ok) {
      // A reason that blocks installing takes precedence over the last failure; the general text
      // serves only when the service gives neither.
      if (_service.installBlockedReason()) {
        _errorMessage = _service.installBlockedReason();
      } else {
        _errorMessage = _service.lastInstallFailure().value_or(tr("安装失败"));
      }
    }
  } catch (const std::exception &e) {
    ok = false;
    if (self) _errorMessage = failureTextOf(e);
  }
  if (!self) co_return ok;
  syncFromService(true);
  co_return ok;
}

// Exceptions are not caught here but pass to the awaiting caller; installAfterCountdown() turns
// them into the error text.
QCoro::Task<void> UpdateProvider::scheduleInstallAfterDownload() {
  QPointer<UpdateProvider> self(this);
  _errorMessage.reset();
  co_await _service.scheduleInstallAfterDownload(UpdateService::kForcedInstallDelayMs, true);
  if (!self) co_return;
  syncFromService(true);
}

QCoro::Task<void> UpdateProvider::cancelScheduledInstall() {
  QPointer<UpdateProvider> self(this);
  co_await _service.cancelScheduledInstall();
  if (!self) co_return;
  syncFromService(true);
}

void UpdateProvider::check() { runDetached(checkForUpdates(), QStringLiteral("UpdateProvider.check")); }

void UpdateProvider::download() {
  // The pointer is a parameter, not a capture: parameters are copied into the coroutine, while
  // captures would end with the lambda when download() returns.
  auto run = [](UpdateProvider *p) -> QCoro::Task<void> { co_await p->downloadUpdate(); };
  runDetached(run(this), QStringLiteral("UpdateProvider.download"));
}

void UpdateProvider::installNow() {
  auto run = [](UpdateProvider *p) -> QCoro::Task<void> { co_await p->installDownloadedUpdate(); };
  runDetached(run(this), QStringLiteral("UpdateProvider.install"));
}

void UpdateProvider::installAfterCountdown() {
  auto run = [](QPointer<UpdateProvider> p) -> QCoro::Task<void> {
    try {
      if (p) co_await p->scheduleInstallAfterDownload();
    } catch (const std::exception &e) {
      // Tested again because the object may have been destroyed during the wait that ended in the
      // exception.
      if (p) {
        p->_errorMessage = failureTextOf(e);
        p->notify();
      }
    }
  };
  runDetached(run(this), QStringLiteral("UpdateProvider.schedule"));
}

void UpdateProvider::cancelCountdown() { runDetached(cancelScheduledInstall(), QStringLiteral("UpdateProvider.cancel")); }

void UpdateProvider::startAutoCheck() {
  ++_autoCheckRequests;
  _service.startAutoCheck();
  syncFromService(true);
}

void UpdateProvider::dispose() {
  if (_disposed) return;
  // Set before disconnecting and tested on entry, so a second call, such as the destructor's after
  // an explicit one, does nothing.
  _disposed = true;
  disconnect(&_service, nullptr, this, nullptr);
}
