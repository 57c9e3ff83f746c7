#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/desktop/installation_metadata.h"
#include "core/models/update_info.h"

class ApplicationShutdownPort;
class Clock;
class GlobalPrefs;
class InstallerLauncherPort;
class QNetworkAccessManager;
class Timer;
class WindowRuntime;

enum class UpdateFlowState { idle, checking, downloadedPendingInstall, installScheduled };
// What the last check of this window found: nothing yet, no newer version, a newer
// version, or a failure (its text in lastCheckError).
enum class UpdateCheckStatus { notChecked, upToDate, updateAvailable, failed };
// "UpdateFlowState." + the value's name.
QString updateFlowStateName(UpdateFlowState state);

struct UpdateCheckResult {
  bool hasUpdate = false;
  std::optional<UpdateInfo> info;
  std::optional<QString> error;
};

// A download that ended without a package: the version it was for and why (the kept text,
// "Exception: " + the message for the service's own refusals).
struct DownloadFailure {
  QString version;
  QString text;
};

struct DownloadProgress {
  double progress = 0;  // per cent
  QString speed;
};

Q_DECLARE_METATYPE(UpdateCheckResult)
Q_DECLARE_METATYPE(DownloadProgress)

// The window's update service: finds a newer version on the update server, downloads its
// installer package with strict limits and a digest check, remembers a verified package
// across restarts, and installs it after this process has ended.
//
// - Every request is HTTPS: the update server, the package address and every redirect
//   (at most 5). Certificates are checked against the system's authorities and the ones
//   injected with setCaCertificates (a test server's); certificate errors are never ignored.
// - The automatic check runs at once and then every 600 s (primary window only, started by
//   the provider); a newer version is downloaded in the background; a forced one is
//   installed after a 5 s countdown.
// - Downloads go to "<package>.part" in the download folder, a folder of the user's own
//   (mode 0700, never a link; defaultDownloadFolder()), opened afresh without following a
//   link; they are verified against the MD5 of the update information (an empty digest
//   never verifies), and only then are renamed to the package name and recorded. A failure
//   deletes only the ".part" file; so does a window that closes mid-download, and the
//   primary window's restore removes the ".part" files a crashed process left behind.
// - A waiting package keeps its own record (downloadedInfo): a later check that finds a
//   newer version does not change the digest the package is checked against, and the
//   package stays until its successor is verified (a failed download of the newer version
//   leaves it installable).
// - Every download that ends without a package is kept (downloadFailure) until the next
//   download starts or a check finds nothing newer, so the screens can say why also when
//   the download ran in the background.
// - Seven process-wide preference keys (update_…) are shared by all windows. Every window
//   restores them, but only the primary window resumes a stored countdown or launches the
//   installer, and the launch happens at most once per process. Just before the launch the
//   package is hashed again and must lie in the download folder under its expected name;
//   otherwise the install is refused and the stored state cleared.
// - Failures carry a ready-to-show message; the text kept for one is "Exception: " + the
//   message. Platform failures keep their own text ("TimeoutException…", "SocketException…").
class UpdateService : public QObject {
  Q_OBJECT
 public:
  static constexpr int kAutoCheckIntervalMs = 600000;
  static constexpr qint64 kMaxPackageBytes = 536870912;
  static constexpr int kCheckLimitMs = 10000;
  static constexpr int kHeadersLimitMs = 30000;
  static constexpr int kStallLimitMs = 60000;
  static constexpr int kTransferLimitMs = 600000;
  static constexpr int kForcedInstallDelayMs = 5000;
  static constexpr int kResumeDelayMs = 3000;

  static constexpr const char *kKeyFilePath = "update_downloaded_file_path";
  static constexpr const char *kKeyVersion = "update_downloaded_version";
  static constexpr const char *kKeyInfo = "update_downloaded_info";
  static constexpr const char *kKeyScheduledAt = "update_install_scheduled_at";
  static constexpr const char *kKeyLaunchAfterInstall = "update_launch_after_install";
  static constexpr const char *kKeyBlockedReason = "update_install_blocked_reason";
  static constexpr const char *kKeyLastFailure = "update_last_install_failure";

  using VersionSource = std::function<std::optional<std::pair<QString, QString>>()>;  // version, build
  using MetadataReader = std::function<QCoro::Task<std::optional<InstallationMetadata>>()>;

  // What the service builds on; the window's instances (core/window/update_service_wiring.cpp).
  struct Deps {
    Clock *clock = nullptr;
    GlobalPrefs *prefs = nullptr;
    QNetworkAccessManager *network = nullptr;
    InstallerLauncherPort *launcher = nullptr;
    ApplicationShutdownPort *shutdown = nullptr;
    std::function<bool()> isPrimaryWindow;
  };

  explicit UpdateService(WindowRuntime &runtime);
  explicit UpdateService(Deps deps, QObject *parent = nullptr);
  ~UpdateService() override;

  // Keeps the update server base (update_rules::normalizeServerBase).
  void configure(const QString &updateServerUrl);
  static QString normalizeServerBase(const QString &updateServerUrl);
  const QString &serverBase() const { return _serverBase; }
  int autoCheckIntervalMs() const { return _autoCheckIntervalMs; }
  bool isConfigured() const { return _configured; }

  // Wiring (set before first use; tests point these at their stand-ins).
  void setCaCertificates(const QList<QSslCertificate> &authorities) { _authorities = authorities; }
  void setDownloadFolder(const QString &folder) { _downloadFolder = folder; }
  const QString &downloadFolder() const { return _downloadFolder; }
  // The cache folder's "updates" folder ($XDG_CACHE_HOME/<organisation>/<application>/updates).
  static QString defaultDownloadFolder();
  void setVersionSource(VersionSource source) { _versionSource = std::move(source); }
  void setMetadataReader(MetadataReader reader) { _metadataReader = std::move(reader); }
  void setProcessId(qint64 pid) { _processId = pid; }
  // The package size limit (512 MiB; tests lower it to send more than the limit quickly).
  void setMaxPackageBytes(qint64 bytes) { _maxPackageBytes = bytes; }
  // The version text of this build ("<project version>+<build number>").
  static std::optional<std::pair<QString, QString>> buildVersionInfo();
  // The running version text; nullopt when the version information cannot be read.
  std::optional<QString> readRunningVersion() const;

  // Sets currentVersion and, the first time only, restores the stored state.
  QCoro::Task<void> initialize();
  // Never fails: every failure becomes the result's error.
  QCoro::Task<UpdateCheckResult> checkForUpdates();
  // True when the package of `info` is on disk and verified.
  QCoro::Task<bool> downloadUpdate(UpdateInfo info);
  QCoro::Task<bool> downloadLatestUpdateInBackground();
  // Fails with "本地没有可安装的更新包" when no package is on disk.
  QCoro::Task<void> scheduleInstallAfterDownload(int delayMs, bool launchAfterInstall = true);
  QCoro::Task<void> cancelScheduledInstall();
  // True once the installer's launch is arranged and the shutdown requested.
  QCoro::Task<bool> installDownloadedUpdate(bool launchAfterInstall);
  void startAutoCheck();
  void stopAutoCheck();
  bool isAutoCheckActive() const;

  static bool isNewerVersion(const QString &current, const QString &candidate);

  // State (read by the provider and the screens).
  const std::optional<QString> &currentVersion() const { return _currentVersion; }
  const std::optional<UpdateInfo> &latestUpdateInfo() const { return _latestUpdateInfo; }
  bool isChecking() const { return _isChecking; }
  bool isDownloading() const { return _isDownloading; }
  double downloadProgress() const { return _downloadProgress; }
  UpdateFlowState flowState() const { return _flowState; }
  const std::optional<QString> &downloadedFilePath() const { return _downloadedFilePath; }
  const std::optional<QString> &downloadedVersion() const { return _downloadedVersion; }
  // The update information the waiting package was downloaded (or restored) with.
  const std::optional<UpdateInfo> &downloadedInfo() const { return _downloadedInfo; }
  const std::optional<DownloadFailure> &downloadFailure() const { return _downloadFailure; }
  UpdateCheckStatus lastCheckStatus() const { return _lastCheckStatus; }
  const QString &lastCheckError() const { return _lastCheckError; }
  // Only the primary window installs; the others point the operator to it.
  bool isPrimaryWindow() const;
  std::optional<QDateTime> scheduledInstallAt() const;
  bool launchAfterInstall() const { return _launchAfterInstall; }
  const std::optional<QString> &installBlockedReason() const { return _installBlockedReason; }
  const std::optional<QString> &lastInstallFailure() const { return _lastInstallFailure; }
  bool hasDownloadedUpdate() const;
  bool hasDownloadedLatestUpdate() const;
  bool isInstallCountdownActive() const;
  int installCountdownRemainingSeconds() const;

  // The package path for a version, and its download file ("<path>.part").
  QString packagePathFor(const QString &version) const;

  // The installer arguments for the installation metadata.
  static QStringList installerArguments(const std::optional<InstallationMetadata> &metadata, bool launchAfterInstall);

  // The one installer launch of this process (tests reset it between cases).
  static bool installerLaunchArranged();
  static void resetInstallerLaunchGuardForTests();

 signals:
  void stateChanged();
  void checkFinished(const UpdateCheckResult &result);
  void progressChanged(const DownloadProgress &progress);
  // The stored state has been restored (once per service).
  void restored();

 private:
  QCoro::Task<void> restorePersistedState();
  QCoro::Task<void> runAutoCheck();
  void runDetachedCheck();
  QCoro::Task<void> clearPersistedDownloadedState(bool deleteFile);
  QCoro::Task<void> persistDownloadedUpdate(QString path, UpdateInfo info);
  QCoro::Task<std::optional<QString>> resolveInstallBlockedReason();
  QCoro::Task<void> fetchAndDownload(UpdateInfo info, QString finalPath, QString partPath);
  QCoro::Task<void> verifyBeforeLaunch(QString path);
  void startCountdown(qint64 delayMs);
  void stopCountdown();
  void onCountdownTick();
  QCoro::Task<void> installFromCountdown();
  void setFlowState(UpdateFlowState state);
  bool shouldDiscardPersistedDownloadedUpdate() const;
  void removeAbandonedDownloads();

  QCoro::Task<void> openPrefs();
  std::optional<QString> readString(const char *key) const;
  QCoro::Task<void> writeValue(const char *key, QVariant value);
  QCoro::Task<void> removeValue(const char *key);

  Deps _deps;
  Clock &_clock;
  QString _serverBase;
  int _autoCheckIntervalMs = kAutoCheckIntervalMs;
  bool _configured = false;
  QList<QSslCertificate> _authorities;
  QString _downloadFolder;
  VersionSource _versionSource;
  MetadataReader _metadataReader;
  qint64 _processId = 0;
  qint64 _maxPackageBytes = kMaxPackageBytes;

  std::optional<QString> _currentVersion;
  std::optional<UpdateInfo> _latestUpdateInfo;
  bool _isChecking = false;
  bool _isDownloading = false;
  double _downloadProgress = 0;
  UpdateFlowState _flowState = UpdateFlowState::idle;
  std::optional<QString> _downloadedFilePath;
  std::optional<QString> _downloadedVersion;
  std::optional<UpdateInfo> _downloadedInfo;
  UpdateCheckStatus _lastCheckStatus = UpdateCheckStatus::notChecked;
  QString _lastCheckError;
  QString _partPath;  // the ".part" file of the download under way
  std::optional<qint64> _scheduledInstallAtMs;
  bool _launchAfterInstall = true;
  std::optional<QString> _installBlockedReason;
  std::optional<QString> _lastInstallFailure;
  std::optional<DownloadFailure> _downloadFailure;

  std::unique_ptr<Timer> _autoCheckTimer;
  std::unique_ptr<Timer> _countdownTimer;
  bool _restoreStarted = false;
  bool _restoreDone = false;
  bool _prefsOpen = false;
  bool _installing = false;
};
