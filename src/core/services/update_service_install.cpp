// The download, verification, countdown and installer launch of UpdateService.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include "core/services/application_shutdown.h"
#include "core/services/installer_launcher.h"
#include "core/services/private_folder.h"
#include "core/services/update_service.h"
#include "core/services/update_service_detail.h"
#include "core/services/update_transfer.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/update_rules.h"

namespace {
// One installer launch per process, whichever window arranges it.
bool gInstallerLaunchArranged = false;

// Compares the absolute paths as text, so neither file has to exist and symbolic links are not
// resolved. A relative path is taken from the working directory.
bool sameFile(const QString &a, const QString &b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
}  // namespace

namespace update_detail {

// The std::runtime_error texts thrown in this file come through unchanged, which is why those
// messages already carry their own prefix, such as "FileSystemException: ".
QString failureText(const std::exception &e) {
  if (const auto *app = dynamic_cast<const AppException *>(&e)) return app->toString();
  return QString::fromUtf8(e.what());
}

// The worker gets its own copy of the path and opens its own QFile, so it touches nothing of the
// service or of the coroutine. Both callers refuse an empty expected digest, so the empty result
// for an unreadable file can never pass as a match.
QCoro::Task<QString> fileMd5(QString path) {
  const QString file = path;
  QFuture<QString> hashing = QtConcurrent::run([file]() -> QString {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read that breaks off yields the empty text, not the digest of the part read so far.
    if (!hash.addData(&input)) return {};
    return QString::fromLatin1(hash.result().toHex());
  });
  QString digest = co_await hashing;
  co_return digest;
}

}  // namespace update_detail

using update_detail::failureText;

// The flag is set only after the launcher has accepted the installer, so a refused or failed
// attempt leaves a later one possible.
bool UpdateService::installerLaunchArranged() { return gInstallerLaunchArranged; }
void UpdateService::resetInstallerLaunchGuardForTests() { gInstallerLaunchArranged = false; }

// ---- download ----

QCoro::Task<bool> UpdateService::downloadUpdate(UpdateInfo info) {
  // The service can be destroyed while this coroutine is suspended. Locals live on in the
  // coroutine frame but members do not, so self is tested after a suspension before any member is
  // used.
  QPointer<UpdateService> self(this);
  // One download at a time per service. The second caller gets false at once, before anything is
  // reset, so the state of the running download stays untouched.
  if (_isDownloading) {
    qCInfo(lcApp).noquote() << "⚠️ 正在下载更新，跳过";
    co_return false;
  }
  _isDownloading = true;
  _downloadProgress = 0;
  _installBlockedReason.reset();
  _lastInstallFailure.reset();
  _downloadFailure.reset();
  emit stateChanged();
  qCInfo(lcApp).noquote() << "📥 开始下载更新: " + info.version;

  const QString finalPath = packagePathFor(info.version);
  const QString partPath = finalPath + QStringLiteral(".part");
  _partPath = partPath;
  QString failure;
  bool ok = false;
  try {
    // StrictMode rejects a malformed address where the default mode would try to correct it. The
    // refusals here are thrown inside the try block so that they are kept and shown in the same
    // way as a transfer failure.
    const QUrl url(info.downloadUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) throw AppException(tr("更新地址无效"));
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
      throw AppException(tr("更新地址必须使用 HTTPS"));
    co_await fetchAndDownload(info, finalPath, partPath);
    if (!self) co_return false;
    ok = true;
  } catch (const std::exception &e) {
    // co_await is not allowed inside a catch handler, so only the text is taken here and the
    // preference is written after the block.
    failure = failureText(e);
  }
  if (!self) co_return false;
  if (!ok) {
    qCWarning(lcApp).noquote() << "❌ 下载更新失败: " + failure;
    // Only the partial file goes. An earlier verified package and its record are left alone and
    // can still be installed.
    if (QFileInfo::exists(partPath)) QFile::remove(partPath);
    _lastInstallFailure = failure;
    _downloadFailure = DownloadFailure{info.version, failure};
    co_await writeValue(kKeyLastFailure, failure);
    if (!self) co_return false;
  }
  // Cleared only after the failure text is stored, so no new download of this service can begin
  // while that write is suspended.
  _isDownloading = false;
  _partPath.clear();
  emit stateChanged();
  co_return ok;
}

// Does the transfer, the digest check and the move into place for downloadUpdate. Every failure
// leaves as an exception, which the caller turns into the kept text. A plain return means success
// or that the service is gone, so the caller must test its own pointer before it reports true.
QCoro::Task<void> UpdateService::fetchAndDownload(UpdateInfo info, QString finalPath, QString partPath) {
  QPointer<UpdateService> self(this);
  UpdateTransfer::Limits limits;
  limits.headersLimitMs = kHeadersLimitMs;
  limits.stallLimitMs = kStallLimitMs;
  limits.totalLimitMs = kTransferLimitMs;
  limits.maxBytes = _maxPackageBytes;
  auto transfer = std::make_unique<UpdateTransfer>(*_deps.network, _clock, limits);
  auto file = std::make_unique<QFile>(partPath);
  qint64 startedMs = _clock.nowMs();
  QFile *sink = file.get();
  QString openError;
  // Returning null refuses the sink, and the reason stays in openError for the sinkFailed case
  // below. The folder is ensured before the file is created in it. The start time is taken again
  // once the file is open, so the time before that does not lower the speed shown.
  transfer->setSinkFactory([sink, &startedMs, &openError, this]() -> QIODevice * {
    openError = private_folder::ensure(_downloadFolder);
    if (openError.isEmpty()) openError = private_folder::openNew(*sink, sink->fileName());
    if (!openError.isEmpty()) return nullptr;
    startedMs = _clock.nowMs();
    return sink;
  });
  // Progress is 0 while the total is unknown (below 1); 50 of 200 bytes gives 25. Seconds are
  // whole: 10,000,000 bytes after 4,700 ms count as 4 s, so 2,500,000 bytes per second, and within
  // the first second the speed is 0.
  transfer->setProgressHandler([this, &startedMs](qint64 received, qint64 total) {
    _downloadProgress = total < 1 ? 0 : double(received) / double(total) * 100;
    const qint64 seconds = (_clock.nowMs() - startedMs) / 1000;
    const QString speed = update_rules::formatSpeed(seconds < 1 ? 0 : double(received) / double(seconds));
    emit progressChanged(DownloadProgress{_downloadProgress, speed});
    emit stateChanged();
  });
  transfer->start(QUrl(info.downloadUrl), _authorities);
  // A transfer that already ended inside start() has sent its signal, and waiting for it then
  // would never resume.
  if (!transfer->isFinished()) co_await qCoro(transfer.get(), &UpdateTransfer::finished);
  const QString fileError = openError.isEmpty() && !file->isOpen() ? file->errorString() : openError;
  // Closing flushes buffered bytes to disk. The digest is computed through a second QFile on the
  // same path, so it must not start before this.
  file->close();
  if (!self) co_return;
  // AppException marks the service's own refusals, whose text gets the "Exception: " prefix. The
  // runtime_error cases pass on a platform text as it is.
  switch (transfer->outcome()) {
    case UpdateTransfer::Outcome::ok: break;
    case UpdateTransfer::Outcome::badStatus:
      throw AppException(tr("下载失败: ") + QString::number(transfer->status()));
    case UpdateTransfer::Outcome::notHttps: throw AppException(tr("更新地址必须使用 HTTPS"));
    case UpdateTransfer::Outcome::tooLarge: throw AppException(tr("更新包超过大小上限"));
    case UpdateTransfer::Outcome::totalTimedOut: throw AppException(tr("更新下载超时"));
    case UpdateTransfer::Outcome::sinkFailed:
      throw std::runtime_error(
          ("FileSystemException: " + (transfer->errorText().isEmpty() ? fileError : transfer->errorText())).toStdString());
    default: throw std::runtime_error(transfer->errorText().toStdString());
  }
  if (!QFileInfo::exists(partPath)) throw std::runtime_error("FileSystemException: the package file was not written");

  qCInfo(lcApp).noquote() << "🔐 校验文件完整性...";
  // fileMd5 gives lower-case hexadecimal, so a digest sent as " 9A0F… " has to be trimmed and
  // lowered before the comparison.
  const QString expected = info.md5.trimmed().toLower();
  if (expected.isEmpty()) throw AppException(tr("更新信息缺少 MD5，无法校验更新包"));
  const QString digest = co_await update_detail::fileMd5(partPath);
  if (!self) co_return;
  if (digest != expected) throw AppException(tr("文件校验失败：MD5 不匹配"));

  // Only a verified file takes the package's name.
  if (QFileInfo::exists(finalPath) && !QFile::remove(finalPath))
    throw std::runtime_error("FileSystemException: cannot replace the earlier package");
  // QFile::rename does not overwrite an existing file, hence the removal just before. If either
  // step throws, downloadUpdate deletes the partial file.
  if (!QFile::rename(partPath, finalPath)) throw std::runtime_error("FileSystemException: cannot move the package into place");

  // The package it succeeds (an earlier version) goes once this one is recorded.
  const QString earlier = _downloadedFilePath.value_or(QString());
  _latestUpdateInfo = info;
  // Path and information change together with no suspension between them, so the waiting package
  // is never paired with another version's digest.
  _downloadedInfo = info;
  _downloadedFilePath = finalPath;
  setFlowState(UpdateFlowState::downloadedPendingInstall);
  co_await persistDownloadedUpdate(finalPath, info);
  if (!self) co_return;
  // Downloading the same version again can give the same path. Without the sameFile test this
  // would delete the package that was just verified.
  if (!earlier.trimmed().isEmpty() && !sameFile(earlier, finalPath) && QFileInfo::exists(earlier)) QFile::remove(earlier);
  qCInfo(lcApp).noquote() << "✅ 下载完成: " + finalPath;
}

// The in-memory version is set before the first suspension, then path, version and information are
// written one after another. If the service goes away between two writes, the remaining keys are
// not written.
QCoro::Task<void> UpdateService::persistDownloadedUpdate(QString path, UpdateInfo info) {
  QPointer<UpdateService> self(this);
  _downloadedVersion = info.version;
  const QString infoText = QString::fromUtf8(json::serialize(json::value(info.toJson())));
  co_await writeValue(kKeyFilePath, path);
  if (!self) co_return;
  co_await writeValue(kKeyVersion, info.version);
  if (!self) co_return;
  co_await writeValue(kKeyInfo, infoText);
}

// Gives false when no newer version is known, and true without any transfer when the waiting
// package already has that version. Otherwise the result is that of downloadUpdate.
QCoro::Task<bool> UpdateService::downloadLatestUpdateInBackground() {
  if (!_latestUpdateInfo) co_return false;
  if (hasDownloadedUpdate() && update_rules::normalizeVersion(_latestUpdateInfo->version) ==
                                   update_rules::normalizeVersion(_downloadedVersion.value_or(QString()))) {
    setFlowState(UpdateFlowState::downloadedPendingInstall);
    emit stateChanged();
    co_return true;
  }
  const UpdateInfo info = *_latestUpdateInfo;
  const bool ok = co_await downloadUpdate(info);
  co_return ok;
}

// ---- installation ----

QStringList UpdateService::installerArguments(const std::optional<InstallationMetadata> &metadata,
                                              bool launchAfterInstall) {
  // For installDir "D:\App", scope "current_user" and no launch afterwards, the list is
  // /VERYSILENT, /DIR="D:\App", /CURRENTUSER, /NOLAUNCH. Without metadata, or with another scope
  // value, no scope switch is added.
  QStringList args{QStringLiteral("/VERYSILENT")};
  if (metadata) {
    const QString dir = metadata->installDir.trimmed();
    if (!dir.isEmpty()) args << QStringLiteral("/DIR=\"") + dir + QLatin1Char('"');
    if (metadata->installScope == QLatin1String("current_user")) {
      args << QStringLiteral("/CURRENTUSER");
    } else if (metadata->installScope == QLatin1String("all_users")) {
      args << QStringLiteral("/ALLUSERS");
    }
  }
  if (!launchAfterInstall) args << QStringLiteral("/NOLAUNCH");
  return args;
}

// Reads the metadata anew on each call and keeps the stored reason in step with the answer, so an
// earlier refusal does not outlive its cause. Missing metadata does not block the install. The
// caller puts the result in _installBlockedReason.
QCoro::Task<std::optional<QString>> UpdateService::resolveInstallBlockedReason() {
  QPointer<UpdateService> self(this);
  const std::optional<InstallationMetadata> metadata = co_await _metadataReader();
  if (!self) co_return std::nullopt;
  if (metadata && metadata->installScope == QLatin1String("all_users")) {
    const QString reason = tr("当前安装范围为所有用户安装，升级需要管理员确认，应用内不会直接静默覆盖。");
    co_await writeValue(kKeyBlockedReason, reason);
    co_return reason;
  }
  co_await removeValue(kKeyBlockedReason);
  co_return std::nullopt;
}

QCoro::Task<void> UpdateService::scheduleInstallAfterDownload(int delayMs, bool launchAfterInstall) {
  QPointer<UpdateService> self(this);
  // A missing package is thrown to the caller, while the wrong window is reported through
  // lastInstallFailure and a normal return.
  if (!hasDownloadedUpdate()) throw AppException(tr("本地没有可安装的更新包"));
  if (!isPrimaryWindow()) {
    // The countdown ends in an installer launch: only the primary window runs one.
    _lastInstallFailure = tr("请在主窗口中安装更新");
    emit stateChanged();
    co_return;
  }
  _installBlockedReason = co_await resolveInstallBlockedReason();
  if (!self) co_return;
  if (_installBlockedReason) {
    setFlowState(UpdateFlowState::downloadedPendingInstall);
  } else {
    _launchAfterInstall = launchAfterInstall;
    // The due time is an absolute instant, not a remainder: at 1,000,000 ms a delay of 5,000 gives
    // 1,005,000. That lets the stored value still be meaningful after a restart.
    _scheduledInstallAtMs = _clock.nowMs() + delayMs;
    stopCountdown();
    setFlowState(UpdateFlowState::installScheduled);
    const qint64 at = *_scheduledInstallAtMs;
    co_await writeValue(kKeyScheduledAt, QVariant::fromValue(at));
    if (!self) co_return;
    co_await writeValue(kKeyLaunchAfterInstall, launchAfterInstall);
    if (!self) co_return;
    // cancelScheduledInstall may have run during the two writes and cleared the time, in which
    // case no countdown may start.
    if (_scheduledInstallAtMs) startCountdown(*_scheduledInstallAtMs - _clock.nowMs());
    qCInfo(lcApp).noquote() << "🔒 当前升级计划不允许取消";
  }
  emit stateChanged();
}

QCoro::Task<void> UpdateService::cancelScheduledInstall() {
  QPointer<UpdateService> self(this);
  // The timer and the due time go before the first suspension, so no tick can begin the install
  // while the stored key is being removed.
  stopCountdown();
  _scheduledInstallAtMs.reset();
  setFlowState(hasDownloadedUpdate() ? UpdateFlowState::downloadedPendingInstall : UpdateFlowState::idle);
  co_await removeValue(kKeyScheduledAt);
  if (!self) co_return;
  emit stateChanged();
}

// The timer only ticks every second; onCountdownTick decides the end by comparing the clock with
// the due time. A due time already past therefore fires on the first tick, about a second later.
void UpdateService::startCountdown(qint64) {
  _countdownTimer = _clock.createTimer();
  connect(_countdownTimer.get(), &Timer::timeout, this, &UpdateService::onCountdownTick);
  _countdownTimer->start(1000);
}

void UpdateService::stopCountdown() {
  if (!_countdownTimer) return;
  _countdownTimer->stop();
  _countdownTimer.reset();
}

void UpdateService::onCountdownTick() {
  if (!_scheduledInstallAtMs) {
    stopCountdown();
    return;
  }
  if (_clock.nowMs() < *_scheduledInstallAtMs) {
    // Lets the screens read the remaining seconds again on each tick.
    emit stateChanged();
    return;
  }
  // The timer is stopped (not destroyed) inside its own signal; it goes with the next schedule.
  _countdownTimer->stop();
  runDetached(installFromCountdown(), QStringLiteral("UpdateService.countdown"));
}

// The result is dropped here, since a failed install leaves its text in lastInstallFailure.
QCoro::Task<void> UpdateService::installFromCountdown() {
  const bool launch = _launchAfterInstall;
  co_await installDownloadedUpdate(launch);
}

QCoro::Task<void> UpdateService::verifyBeforeLaunch(QString path) {
  QPointer<UpdateService> self(this);
  // The package is checked against the record it was downloaded with: a later check may
  // have found a newer version, whose digest is not this package's.
  const QString version = _downloadedVersion.value_or(_downloadedInfo ? _downloadedInfo->version : QString());
  // The path must be the one derived from the recorded version. If not, only the record is cleared
  // and the file stays, because it may not be one of the service's packages.
  if (version.trimmed().isEmpty() || !sameFile(path, packagePathFor(version))) {
    co_await clearPersistedDownloadedState(false);
    throw AppException(tr("更新包位置无效，已清除下载记录"));
  }
  const QString expected = _downloadedInfo ? _downloadedInfo->md5.trimmed().toLower() : QString();
  const QString digest = co_await update_detail::fileMd5(path);
  if (!self) co_return;
  // An unreadable file has an empty digest and is refused here as well. In this case the file is
  // at the expected place with the wrong content, so it is deleted along with the record.
  if (expected.isEmpty() || digest != expected) {
    co_await clearPersistedDownloadedState(true);
    throw AppException(tr("文件校验失败：MD5 不匹配"));
  }
}

// Used by the countdown and by direct calls. It restores the state, looks for a blocking reason,
// verifies the package, hands it to the launcher and then requests the shutdown. Once a launch is
// arranged, further calls in any window return true without doing anything.
QCoro::Task<bool> UpdateService::installDownloadedUpdate(bool launchAfterInstall) {
  QPointer<UpdateService> self(this);
  if (gInstallerLaunchArranged) {
    qCInfo(lcApp).noquote() << "安装程序已安排启动，跳过";
    co_return true;
  }
  if (!isPrimaryWindow()) {
    _lastInstallFailure = tr("请在主窗口中安装更新");
    emit stateChanged();
    co_return false;
  }
  if (_installing) co_return false;
  _installing = true;
  QString failure;
  bool launched = false;
  bool refused = false;
  try {
    // Makes sure the stored state has been restored, as the package path may come from an earlier
    // run.
    co_await initialize();
    if (!self) co_return false;
    const QString path = _downloadedFilePath.value_or(QString());
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path)) throw AppException(tr("更新文件不存在"));
    _installBlockedReason = co_await resolveInstallBlockedReason();
    if (!self) co_return false;
    if (_installBlockedReason) {
      refused = true;
    } else {
      co_await verifyBeforeLaunch(path);
      if (!self) co_return false;
      const std::optional<InstallationMetadata> metadata = co_await _metadataReader();
      if (!self) co_return false;
      const QStringList args = installerArguments(metadata, launchAfterInstall);
      qCInfo(lcApp).noquote() << "🧾 安装参数: " + args.join(QLatin1Char(' '));
      if (gInstallerLaunchArranged) co_return true;  // arranged meanwhile by another call
      const QString error = (*_deps.launcher).launchAfterExit(path, args, _processId);
      if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
      // No suspension lies between the test of this flag above and setting it here, so a coroutine
      // of another window on the same thread cannot arrange a second launch in between.
      gInstallerLaunchArranged = true;
      stopCountdown();
      _scheduledInstallAtMs.reset();
      // The stored time is removed before the shutdown is requested, so that the next start finds
      // no countdown to resume.
      co_await removeValue(kKeyScheduledAt);
      // The installer is already arranged at this point, so the answer is true even though the
      // service is gone.
      if (!self) co_return true;
      co_await writeValue(kKeyLaunchAfterInstall, launchAfterInstall);
      if (!self) co_return true;
      _launchAfterInstall = launchAfterInstall;
      setFlowState(UpdateFlowState::downloadedPendingInstall);
      emit stateChanged();
      (*_deps.shutdown).shutdownFromAnyWindow();
      launched = true;
    }
  } catch (const std::exception &e) {
    failure = failureText(e);
  }
  if (!self) co_return launched;
  _installing = false;
  // A blocked install is not a failure: the reason is in installBlockedReason, nothing goes to
  // lastInstallFailure, and the package keeps waiting.
  if (refused) {
    setFlowState(UpdateFlowState::downloadedPendingInstall);
    emit stateChanged();
    co_return false;
  }
  if (!launched) {
    qCWarning(lcApp).noquote() << "❌ 安装更新失败: " + failure;
    _lastInstallFailure = failure;
    co_await writeValue(kKeyLastFailure, failure);
    if (!self) co_return false;
    emit stateChanged();
  }
  co_return launched;
}
