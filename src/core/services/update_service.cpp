/*
 * Polls an HTTPS server for a version.json, compares its version with the running one, and carries
 * a newer package from background download to a waiting or scheduled install. A small flow state
 * tells listeners where that stands, while the package path, version, details and install time are
 * kept in the preferences so that a restart can pick them up. The running version and the stored
 * state are loaded once before a check relies on them, and a check made first triggers that load
 * itself. Most work runs in coroutines that may outlive the window, so they hold a QPointer to the
 * service and stop when it turns null after a wait.
 */
#include "core/services/update_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

#include "core/services/application_shutdown.h"
#include "core/services/global_prefs.h"
#include "core/services/installer_launcher.h"
#include "core/services/update_service_detail.h"
#include "core/services/update_transfer.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/update_rules.h"

#ifndef RAVOVOD_VERSION
// QStringLiteral is applied to this macro and to the build number, so a build that defines them
// must pass quoted string literals; a bare number would not compile.
#define RAVOVOD_VERSION "0.0.0"
#endif
#ifndef RAVOVOD_BUILD_NUMBER
#define RAVOVOD_BUILD_NUMBER "0"
#endif

using update_detail::failureText;


// The trailing return covers a value cast from outside the enum; it reads as idle.
QString updateFlowStateName(UpdateFlowState state) {
  switch (state) {
    case UpdateFlowState::idle: return QStringLiteral("UpdateFlowState.idle");
    case UpdateFlowState::checking: return QStringLiteral("UpdateFlowState.checking");
    case UpdateFlowState::downloadedPendingInstall: return QStringLiteral("UpdateFlowState.downloadedPendingInstall");
    case UpdateFlowState::installScheduled: return QStringLiteral("UpdateFlowState.installScheduled");
  }
  return QStringLiteral("UpdateFlowState.idle");
}

// The clock is taken from _deps, not from the parameter, which has already been moved from. This
// needs _deps declared ahead of _clock in the class, because members are initialised in
// declaration order and not in the order written here.
UpdateService::UpdateService(Deps deps, QObject *parent)
    : QObject(parent),
      _deps(std::move(deps)),
      _clock(*_deps.clock),
      _downloadFolder(defaultDownloadFolder()),
      _versionSource(&UpdateService::buildVersionInfo),
      _metadataReader([]() -> QCoro::Task<std::optional<InstallationMetadata>> { co_return std::nullopt; }),
      _processId(QCoreApplication::applicationPid()) {}

UpdateService::~UpdateService() {
  // A window that closes mid-download leaves no half-written package behind.
  if (_isDownloading && !_partPath.isEmpty()) QFile::remove(_partPath);
}

QString UpdateService::defaultDownloadFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("updates"));
}

void UpdateService::removeAbandonedDownloads() {
  // One workstation runs per user, and the primary window restores before any other window
  // exists: a ".part" file here belongs to a download that a crashed process left.
  const QDir folder(_downloadFolder);
  // The System and Hidden filters widen the listing beyond plain visible files, so hidden
  // leftovers and, on Unix, broken links matching the pattern are removed as well. The path this
  // service itself is writing to is skipped below.
  const QStringList parts =
      folder.entryList({QStringLiteral("update_*.part")}, QDir::Files | QDir::System | QDir::Hidden);
  for (const QString &name : parts) {
    const QString path = folder.filePath(name);
    if (path == _partPath) continue;
    QFile::remove(path);
  }
}

// ---- configuration and version ----

QString UpdateService::normalizeServerBase(const QString &updateServerUrl) {
  return update_rules::normalizeServerBase(updateServerUrl);
}

// Only stores settings; no request is sent. While the stored base is empty, checkForUpdates()
// fails before it touches the network.
void UpdateService::configure(const QString &updateServerUrl) {
  _serverBase = normalizeServerBase(updateServerUrl);
  _autoCheckIntervalMs = kAutoCheckIntervalMs;
  _configured = true;
}

std::optional<std::pair<QString, QString>> UpdateService::buildVersionInfo() {
  return std::make_pair(QStringLiteral(RAVOVOD_VERSION), QStringLiteral(RAVOVOD_BUILD_NUMBER));
}

// Empty when there is no version source or the source has no answer. initialize() then falls back
// to 0.0.0, so later comparisons still have a version to work with.
std::optional<QString> UpdateService::readRunningVersion() const {
  const auto info = _versionSource ? _versionSource() : std::nullopt;
  if (!info) return std::nullopt;
  return update_rules::normalizeVersion(update_rules::buildVersionString(info->first, info->second));
}

bool UpdateService::isNewerVersion(const QString &current, const QString &candidate) {
  return update_rules::isNewerVersion(current, candidate);
}

// With no callback supplied the window counts as primary, which also gives it the primary's duties
// on restore: clearing leftover part files and resuming a stored countdown.
bool UpdateService::isPrimaryWindow() const { return !_deps.isPrimaryWindow || _deps.isPrimaryWindow(); }


QString UpdateService::packagePathFor(const QString &version) const {
  return QDir(_downloadFolder).filePath(update_rules::packageFileName(version, update_rules::platformPackageSuffix()));
}

// ---- read-only state ----

bool UpdateService::hasDownloadedUpdate() const {
  // Looks at the disk on every call, so a package deleted from outside stops counting as
  // downloaded at once, even though the path is still held in memory.
  return _downloadedFilePath && !_downloadedFilePath->trimmed().isEmpty() && QFileInfo::exists(*_downloadedFilePath);
}

bool UpdateService::hasDownloadedLatestUpdate() const {
  if (!hasDownloadedUpdate() || !_latestUpdateInfo || !_downloadedVersion) return false;
  const QString latest = _latestUpdateInfo->version.trimmed();
  const QString downloaded = _downloadedVersion->trimmed();
  if (latest.isEmpty() || downloaded.isEmpty()) return false;
  // Both sides are normalised, so two spellings of one version that normalise alike match. A
  // waiting package of an earlier version gives false, which makes runAutoCheck() download the
  // newer one.
  return update_rules::normalizeVersion(latest) == update_rules::normalizeVersion(downloaded);
}

bool UpdateService::isInstallCountdownActive() const { return _countdownTimer && _countdownTimer->isActive(); }

std::optional<QDateTime> UpdateService::scheduledInstallAt() const {
  if (!_scheduledInstallAtMs) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*_scheduledInstallAtMs);
}

int UpdateService::installCountdownRemainingSeconds() const {
  if (!_scheduledInstallAtMs) return 0;
  const qint64 left = *_scheduledInstallAtMs - _clock.nowMs();
  // Whole seconds, rounded down: 1,999 ms left reads as 1 and 999 ms as 0, so 0 can show just
  // before the scheduled moment. A moment already past also gives 0, never a negative number.
  return left <= 0 ? 0 : int(left / 1000);
}

// Emits even when the state is unchanged, so callers can also rely on it to announce other fields
// they changed just before.
void UpdateService::setFlowState(UpdateFlowState state) {
  _flowState = state;
  emit stateChanged();
}

// ---- preferences ----

QCoro::Task<void> UpdateService::openPrefs() {
  if (_prefsOpen) co_return;
  // The window may close while the store opens: nothing of this service is touched then.
  QPointer<UpdateService> self(this);
  co_await (*_deps.prefs).initialize();
  if (!self) co_return;
  _prefsOpen = true;
}

// A value stored under another type is treated as absent instead of being converted, so callers
// handle one empty case only.
std::optional<QString> UpdateService::readString(const char *key) const {
  const auto v = (*_deps.prefs).value(QLatin1String(key));
  if (!v || v->typeId() != QMetaType::QString) return std::nullopt;
  return v->toString();
}

// The coroutine keeps a copy of the key pointer, not of its text, and reads the text only after
// the store has opened. Pass a key that outlives the task, such as a constant. The same holds for
// removeValue().
QCoro::Task<void> UpdateService::writeValue(const char *key, QVariant value) {
  QPointer<UpdateService> self(this);
  co_await openPrefs();
  if (!self) co_return;
  const QString k = QLatin1String(key);
  co_await (*_deps.prefs).setValue(k, value);
}

QCoro::Task<void> UpdateService::removeValue(const char *key) {
  QPointer<UpdateService> self(this);
  co_await openPrefs();
  if (!self) co_return;
  const QString k = QLatin1String(key);
  co_await (*_deps.prefs).remove(k);
}

// ---- start-up ----

QCoro::Task<void> UpdateService::initialize() {
  QPointer<UpdateService> self(this);
  if (const auto version = readRunningVersion()) {
    _currentVersion = *version;
    qCInfo(lcApp).noquote() << "📦 当前版本: " + *version;
  } else {
    qCWarning(lcApp).noquote() << "❌ 获取版本信息失败: version information unavailable";
    _currentVersion = QStringLiteral("0.0.0");
  }
  // The first caller does the restore. The flag is set before the first wait, so a second call
  // made meanwhile does not restore again but waits for restored() below; calls made after the
  // restore return straight away.
  if (!_restoreStarted) {
    _restoreStarted = true;
    co_await restorePersistedState();
    if (!self) co_return;
    _restoreDone = true;
    emit restored();
    co_return;
  }
  if (!_restoreDone) co_await qCoro(this, &UpdateService::restored);
}

// True once the running version has caught up with the package, for example after it was
// installed: running 1.2.0 with a stored 1.2.0 leaves nothing newer to install. If either version
// is blank the package is kept, since nothing can be compared.
bool UpdateService::shouldDiscardPersistedDownloadedUpdate() const {
  const QString d = _downloadedVersion.value_or(QString()).trimmed();
  const QString c = _currentVersion.value_or(QString()).trimmed();
  return !d.isEmpty() && !c.isEmpty() && !isNewerVersion(c, d);
}

QCoro::Task<void> UpdateService::restorePersistedState() {
  QPointer<UpdateService> self(this);
  co_await openPrefs();
  if (!self) co_return;
  GlobalPrefs &prefs = (*_deps.prefs);
  _lastInstallFailure = readString(kKeyLastFailure);
  _installBlockedReason = readString(kKeyBlockedReason);
  const auto launch = prefs.value(QLatin1String(kKeyLaunchAfterInstall));
  // An absent choice means the application is launched after the install.
  _launchAfterInstall = launch && launch->isValid() ? launch->toBool() : true;

  if (isPrimaryWindow()) removeAbandonedDownloads();
  const auto path = readString(kKeyFilePath);
  const auto version = readString(kKeyVersion);
  const auto infoText = readString(kKeyInfo);
  if (path && !path->trimmed().isEmpty()) {
    if (QFileInfo::exists(*path)) {
      _downloadedFilePath = *path;
      _downloadedVersion = version;
      if (infoText && !infoText->trimmed().isEmpty()) {
        // Damaged details do not cost the user the package: the path and the separately stored
        // version were set above and stay. Without details, though, nothing here marks the update
        // as forced.
        try {
          const json::value decoded = json::parse(infoText->toUtf8(), QStringLiteral("update_downloaded_info"));
          if (!decoded.is_object()) throw UpdateInfoTypeError("TypeError: the stored update information is not an object");
          UpdateInfo info = UpdateInfo::fromJson(decoded.get_object());
          _latestUpdateInfo = info;
          _downloadedInfo = info;
          _downloadedVersion = info.version;
        } catch (const std::exception &e) {
          qCWarning(lcApp).noquote() << "❌ 恢复更新信息失败: " + failureText(e);
        }
      } else if (version && !version->trimmed().isEmpty()) {
        // With no stored details, an entry holding just the version is enough for
        // hasDownloadedLatestUpdate() to match this package against a later check.
        UpdateInfo info;
        info.version = *version;
        _latestUpdateInfo = info;
        _downloadedInfo = info;
      }
      if (shouldDiscardPersistedDownloadedUpdate()) {
        co_await clearPersistedDownloadedState(true);
        if (!self) co_return;
      } else {
        setFlowState(UpdateFlowState::downloadedPendingInstall);
      }
    } else {
      // The file is already gone, so only the stored keys need clearing.
      co_await clearPersistedDownloadedState(false);
      if (!self) co_return;
    }
  }

  const auto scheduled = prefs.value(QLatin1String(kKeyScheduledAt));
  if (scheduled && scheduled->isValid() && hasDownloadedUpdate()) {
    // Only the primary window resumes a stored countdown; the other windows leave it to
    // the primary and show the package as waiting.
    if (isPrimaryWindow() && _latestUpdateInfo && _latestUpdateInfo->force) {
      const qint64 stored = scheduled->toLongLong();
      const qint64 now = _clock.nowMs();
      // A moment that passed while the application was closed is not acted on at once. With a
      // stored time of 10,000 and a clock at 60,000, the install moves to 60,000 plus
      // kResumeDelayMs; a stored time of 90,000 would be kept.
      _scheduledInstallAtMs = stored > now ? stored : now + kResumeDelayMs;
      _installBlockedReason = co_await resolveInstallBlockedReason();
      if (!self) co_return;
      if (!_installBlockedReason) {
        // The clock is read again because finding the blocked reason may have taken time; reusing
        // the earlier reading would make the countdown end late.
        startCountdown(*_scheduledInstallAtMs - _clock.nowMs());
        setFlowState(UpdateFlowState::installScheduled);
        co_return;
      }
    }
    // Reached when the update is not forced or the install is blocked. The primary drops the
    // schedule from memory and store, so the next start does not retry it; another window leaves
    // the stored time untouched for the primary.
    if (isPrimaryWindow()) {
      _scheduledInstallAtMs.reset();
      co_await removeValue(kKeyScheduledAt);
      if (!self) co_return;
    }
    setFlowState(UpdateFlowState::downloadedPendingInstall);
    co_return;
  }
  emit stateChanged();
}

// The file is removed first, while its path is still known. The fields are then reset before the
// first wait, so hasDownloadedUpdate() is already false while the keys are being removed. The last
// install failure is not among those keys and survives.
QCoro::Task<void> UpdateService::clearPersistedDownloadedState(bool deleteFile) {
  QPointer<UpdateService> self(this);
  if (deleteFile && _downloadedFilePath && !_downloadedFilePath->trimmed().isEmpty() &&
      QFileInfo::exists(*_downloadedFilePath)) {
    QFile::remove(*_downloadedFilePath);
  }
  _downloadedFilePath.reset();
  _downloadedVersion.reset();
  _downloadedInfo.reset();
  for (const char *key : {kKeyFilePath, kKeyVersion, kKeyInfo, kKeyScheduledAt, kKeyLaunchAfterInstall, kKeyBlockedReason}) {
    co_await removeValue(key);
    if (!self) co_return;
  }
}

// ---- the check ----

QCoro::Task<UpdateCheckResult> UpdateService::checkForUpdates() {
  QPointer<UpdateService> self(this);
  UpdateCheckResult result;
  // An overlapping call gets an empty result, with neither an update nor an error, and emits
  // nothing; the caller must not read it as "up to date".
  if (_isChecking) {
    qCInfo(lcApp).noquote() << "⚠️ 正在检查更新，跳过";
    co_return result;
  }
  if (_serverBase.isEmpty()) {
    qCWarning(lcApp).noquote() << "❌ 更新服务器 URL 未配置";
    result.error = tr("更新服务器 URL 未配置");
    _lastCheckStatus = UpdateCheckStatus::failed;
    _lastCheckError = *result.error;
    co_return result;
  }
  // Set before the first wait, which is what makes the overlap test above work. From here on,
  // failures are thrown and end in the one handler below, so the flag is cleared on success and
  // failure alike.
  _isChecking = true;
  setFlowState(UpdateFlowState::checking);
  try {
    qCInfo(lcApp).noquote() << "🔍 检查更新...";
    qCInfo(lcApp).noquote() << "📡 更新服务器: " + _serverBase;
    if (!_currentVersion) {
      co_await initialize();
      if (!self) co_return result;
    }
    const QUrl url(_serverBase + QStringLiteral("/version.json"));
    qCInfo(lcApp).noquote() << "🌐 请求 URL: " + url.toString();
    if (!url.isValid() || url.host().isEmpty()) throw AppException(tr("更新服务器地址无效"));
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
      throw AppException(tr("更新服务器必须使用 HTTPS"));

    UpdateTransfer::Limits limits;
    limits.headersLimitMs = kCheckLimitMs;
    limits.totalLimitMs = kCheckLimitMs;
    limits.maxBytes = 1024 * 1024;
    auto transfer = std::make_unique<UpdateTransfer>(*_deps.network, _clock, limits);
    const QByteArray agent = QByteArrayLiteral("Zidezuz/") + _currentVersion.value_or(QStringLiteral("0.0.0")).toUtf8();
    transfer->start(url, _authorities,
                    {{"Content-Type", "application/json; charset=utf-8"},
                     {"Accept", "application/json; charset=utf-8"},
                     {"Accept-Charset", "utf-8"},
                     {"User-Agent", agent}});
    // A transfer can be finished by the time start() returns. Waiting for a signal that has
    // already been emitted would never resume, hence the test first.
    if (!transfer->isFinished()) co_await qCoro(transfer.get(), &UpdateTransfer::finished);
    if (!self) co_return result;
    switch (transfer->outcome()) {
      case UpdateTransfer::Outcome::ok: break;
      case UpdateTransfer::Outcome::badStatus:
        throw AppException(tr("服务器返回错误: ") + QString::number(transfer->status()));
      case UpdateTransfer::Outcome::notHttps: throw AppException(tr("更新服务器必须使用 HTTPS"));
      case UpdateTransfer::Outcome::tooLarge: throw AppException(tr("更新信息过大"));
      case UpdateTransfer::Outcome::headersTimedOut:
      case UpdateTransfer::Outcome::totalTimedOut:
        throw std::runtime_error("TimeoutException: no answer within 10 s");
      default: throw std::runtime_error(transfer->errorText().toStdString());
    }
    const auto decoded = json::tryParse(transfer->body());
    if (!decoded) throw std::runtime_error("FormatException: version.json is not valid JSON");
    if (!decoded->is_object()) throw UpdateInfoTypeError("TypeError: version.json is not an object");
    const json::object &object = decoded->get_object();
    // The version texts must be texts (or null) before they are compared.
    UpdateInfo info = UpdateInfo::fromJson(object);
    // The version fields are read again from the raw object and normalised, and these forms
    // replace the parsed ones in the stored info. A field that is missing or not a string goes in
    // as an empty optional.
    const json::value *rawVersion = json::find(object, "version");
    const json::value *rawMin = json::find(object, "min_version");
    const QString v = update_rules::normalizeVersion(rawVersion && rawVersion->is_string()
                                                         ? std::optional<QString>(json::toQString(rawVersion->get_string()))
                                                         : std::nullopt);
    const QString m = update_rules::normalizeVersion(
        rawMin && rawMin->is_string() ? std::optional<QString>(json::toQString(rawMin->get_string())) : std::nullopt);
    if (isNewerVersion(_currentVersion.value_or(QStringLiteral("0.0.0")), v)) {
      info.version = v;
      info.minVersion = m;
      _latestUpdateInfo = info;
      _lastInstallFailure.reset();
      _installBlockedReason.reset();
      result.hasUpdate = true;
      result.info = info;
      _lastCheckStatus = UpdateCheckStatus::updateAvailable;
      _lastCheckError.clear();
      // Listeners connected directly run while _isChecking is still true, so a check started from
      // such a slot returns the empty result of an overlapping call.
      emit checkFinished(result);
      emit stateChanged();
    } else {
      _downloadFailure.reset();
      // The server no longer offers anything newer than the running version, so a waiting package
      // is obsolete or withdrawn and is deleted along with its stored state.
      if (hasDownloadedUpdate()) {
        co_await clearPersistedDownloadedState(true);
        if (!self) co_return result;
      }
      _latestUpdateInfo.reset();
      _installBlockedReason.reset();
      co_await removeValue(kKeyBlockedReason);
      if (!self) co_return result;
      _lastCheckStatus = UpdateCheckStatus::upToDate;
      _lastCheckError.clear();
      emit checkFinished(result);
    }
  } catch (const std::exception &e) {
    const QString text = failureText(e);
    qCWarning(lcApp).noquote() << "❌ 检查更新失败: " + text;
    result = UpdateCheckResult{};
    result.error = text;
    // A failed check, such as one made offline, must not disturb a package that is ready: its
    // details are kept, because matching it to the latest version depends on them.
    if (!hasDownloadedUpdate()) _latestUpdateInfo.reset();
    _lastCheckStatus = UpdateCheckStatus::failed;
    _lastCheckError = text;
    emit checkFinished(result);
  }
  _isChecking = false;
  // The checking state overwrote the earlier one, so it is worked out anew from the facts. The
  // countdown is tested first because a scheduled install also has a downloaded package and would
  // otherwise show as merely waiting.
  if (isInstallCountdownActive()) {
    setFlowState(UpdateFlowState::installScheduled);
  } else if (hasDownloadedUpdate()) {
    setFlowState(UpdateFlowState::downloadedPendingInstall);
  } else {
    setFlowState(UpdateFlowState::idle);
  }
  co_return result;
}

// ---- the automatic check ----

void UpdateService::startAutoCheck() {
  // Drops a running timer first, so calling this twice leaves one timer. The direct check at the
  // end is needed because the timer first fires only after a full interval.
  stopAutoCheck();
  qCInfo(lcApp).noquote() << QStringLiteral("🚀 启动自动更新检查（间隔: %1ms）").arg(_autoCheckIntervalMs);
  _autoCheckTimer = _clock.createTimer();
  connect(_autoCheckTimer.get(), &Timer::timeout, this,
          [this] { runDetachedCheck(); });
  _autoCheckTimer->start(kAutoCheckIntervalMs);
  runDetachedCheck();
}

void UpdateService::stopAutoCheck() {
  if (_autoCheckTimer) {
    _autoCheckTimer->stop();
    _autoCheckTimer.reset();
  }
  qCInfo(lcApp).noquote() << "⏹️ 停止自动更新检查";
}

bool UpdateService::isAutoCheckActive() const { return _autoCheckTimer && _autoCheckTimer->isActive(); }

void UpdateService::runDetachedCheck() {
  runDetached(runAutoCheck(), QStringLiteral("UpdateService.autoCheck"));
}

QCoro::Task<void> UpdateService::runAutoCheck() {
  QPointer<UpdateService> self(this);
  const UpdateCheckResult result = co_await checkForUpdates();
  if (!self || !result.hasUpdate || !result.info) co_return;
  const UpdateInfo info = *result.info;
  if (hasDownloadedLatestUpdate()) {
    // The install of this very version is already counting down; scheduling it again would push
    // its moment back.
    if (isInstallCountdownActive()) co_return;
  } else {
    // A package of an earlier version that waits stays until this one is verified.
    const bool downloaded = co_await downloadLatestUpdateInBackground();
    if (!self || !downloaded) co_return;
  }
  // A forced update goes straight on to a timed install, while an optional one stays on disk until
  // an install is asked for.
  if (info.force) {
    co_await scheduleInstallAfterDownload(kForcedInstallDelayMs, true);
  } else {
    setFlowState(UpdateFlowState::downloadedPendingInstall);
    emit stateChanged();
  }
}
