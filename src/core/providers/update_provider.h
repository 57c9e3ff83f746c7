#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/update_info.h"

class UpdateService;
class WindowRuntime;
struct DownloadProgress;
struct UpdateCheckResult;

// The update flow for the screens (status bar chip, update dialog, install banner): one per
// window, mirroring the window's UpdateService and keeping what the service does not: the
// text of the last failed action and the download speed text.
//
// It notifies (`changed`) at the start of a check, a download and an installation, at the
// end of every action, at every change of the service (flow state, download start and end,
// every countdown tick, the end of the restore), at every check result and every download
// step. The error text of a failed action is, in this order: the service's refusal text
// (installation only), the service's last failure, then the provider's own text.
// The screens call the Q_INVOKABLE actions; C++ callers await the coroutine forms.
class UpdateProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("UpdateProvider belongs to the window root")
  Q_PROPERTY(QString state READ state NOTIFY changed)
  Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY changed)
  Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY changed)
  Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY changed)
  Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY changed)
  Q_PROPERTY(QString downloadSpeed READ downloadSpeed NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY changed)
  Q_PROPERTY(QString installBlockedReason READ installBlockedReason NOTIFY changed)
  Q_PROPERTY(QString downloadedFilePath READ downloadedFilePath NOTIFY changed)
  Q_PROPERTY(bool hasDownloadedUpdate READ hasDownloadedUpdate NOTIFY changed)
  Q_PROPERTY(bool isInstallCountdownActive READ isInstallCountdownActive NOTIFY changed)
  Q_PROPERTY(int installCountdownRemainingSeconds READ installCountdownRemainingSeconds NOTIFY changed)
  Q_PROPERTY(bool isWaitingInstallConfirmation READ isWaitingInstallConfirmation NOTIFY changed)
  // The offered version (empty texts and lists without one).
  Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY changed)
  Q_PROPERTY(bool isForcedUpdate READ isForcedUpdate NOTIFY changed)
  Q_PROPERTY(QString publishDate READ publishDate NOTIFY changed)
  Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY changed)
  Q_PROPERTY(QStringList features READ features NOTIFY changed)
  Q_PROPERTY(qint64 packageSize READ packageSize NOTIFY changed)
  Q_PROPERTY(QStringList changelogTypes READ changelogTypes NOTIFY changed)
  Q_PROPERTY(QStringList changelogDescriptions READ changelogDescriptions NOTIFY changed)
  Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY changed)
  Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
  Q_PROPERTY(QString noticeContent READ noticeContent NOTIFY changed)
  Q_PROPERTY(bool noticeImportant READ noticeImportant NOTIFY changed)
  // Only the primary window installs: false in every other window.
  Q_PROPERTY(bool installsHere READ installsHere NOTIFY changed)
  // What this window's last check found: "notChecked", "upToDate", "updateAvailable" or
  // "failed" (then checkError holds the failure's text).
  Q_PROPERTY(QString checkStatus READ checkStatus NOTIFY changed)
  Q_PROPERTY(QString checkError READ checkError NOTIFY changed)
  // The about tab's chip and the line beside the version (aboutStatusChip, aboutStatusDetail).
  Q_PROPERTY(QString aboutChip READ aboutChip NOTIFY changed)
  Q_PROPERTY(QString aboutDetail READ aboutDetail NOTIFY changed)

 public:
  explicit UpdateProvider(WindowRuntime &runtime);
  explicit UpdateProvider(UpdateService &service, QObject *parent = nullptr);
  ~UpdateProvider() override;

  // The flow state's text form ("UpdateFlowState.idle", ...).
  QString state() const;
  bool installsHere() const;
  QString checkStatus() const;
  QString checkError() const;
  QString aboutChip() const { return aboutStatusChip(checkStatus(), latestVersion()); }
  QString aboutDetail() const { return aboutStatusDetail(checkStatus(), checkError()); }
  // "最新" only after a check that found no newer version; "有新版本 <v>", "检查失败" or
  // "尚未检查更新" otherwise.
  static QString aboutStatusChip(const QString &checkStatus, const QString &latestVersion);
  // "检查更新失败：" and why (without the "Exception: " of the kept text) after a failed
  // check; empty otherwise.
  static QString aboutStatusDetail(const QString &checkStatus, const QString &checkError);
  // The running version, "--" before it is known.
  QString currentVersion() const;
  bool isDownloading() const { return _isDownloading; }
  bool hasUpdate() const { return _hasUpdate; }
  double downloadProgress() const { return _downloadProgress; }
  QString downloadSpeed() const { return _downloadSpeed; }
  QString errorMessage() const { return _errorMessage.value_or(QString()); }
  bool hasErrorMessage() const { return _errorMessage.has_value(); }
  QString installBlockedReason() const;
  // The last download that ended without a package (a background one too): its version
  // and why, as the service keeps them; empty when none.
  QString downloadFailureVersion() const;
  QString downloadFailureText() const;
  // The version of the package that waits (may be older than latestVersion).
  QString downloadedVersion() const;
  QString downloadedFilePath() const;
  bool hasDownloadedUpdate() const;
  bool isInstallCountdownActive() const;
  int installCountdownRemainingSeconds() const;
  bool isWaitingInstallConfirmation() const;
  const std::optional<UpdateInfo> &updateInfo() const { return _updateInfo; }
  QString latestVersion() const { return _updateInfo ? _updateInfo->version : QString(); }
  bool isForcedUpdate() const { return _updateInfo && _updateInfo->force; }
  QString publishDate() const { return _updateInfo ? _updateInfo->publishDate : QString(); }
  QString releaseNotes() const { return _updateInfo ? _updateInfo->releaseNotes : QString(); }
  QStringList features() const { return _updateInfo ? _updateInfo->features : QStringList(); }
  qint64 packageSize() const { return _updateInfo ? _updateInfo->size : 0; }
  QStringList changelogTypes() const;
  QStringList changelogDescriptions() const;
  bool hasNotice() const { return _updateInfo && _updateInfo->notice; }
  QString noticeTitle() const { return hasNotice() ? _updateInfo->notice->title : QString(); }
  QString noticeContent() const { return hasNotice() ? _updateInfo->notice->content : QString(); }
  bool noticeImportant() const { return hasNotice() && _updateInfo->notice->important; }

  // The actions. None fails except scheduleInstallAfterDownload without a package.
  QCoro::Task<void> checkForUpdates();
  QCoro::Task<bool> downloadUpdate();
  QCoro::Task<bool> installDownloadedUpdate();
  QCoro::Task<void> scheduleInstallAfterDownload();
  QCoro::Task<void> cancelScheduledInstall();

  // The same for the screens (started, not awaited; results arrive through `changed`).
  Q_INVOKABLE void check();
  Q_INVOKABLE void download();
  Q_INVOKABLE void installNow();
  Q_INVOKABLE void installAfterCountdown();
  Q_INVOKABLE void cancelCountdown();

  // The automatic check (at once, then every 600 s); the home screen asks once, in the
  // primary window, when signed in.
  void startAutoCheck();
  int autoCheckRequests() const { return _autoCheckRequests; }

  // Stops notifying and leaves the service (which goes on).
  void dispose();
  bool isDisposed() const { return _disposed; }

 signals:
  void changed();

 private:
  QCoro::Task<void> initializeFromService();
  void syncFromService(bool notify);
  void notify();
  void onCheckFinished(const UpdateCheckResult &result);
  void onProgress(const DownloadProgress &progress);

  UpdateService &_service;
  bool _isDownloading = false;
  bool _hasUpdate = false;
  std::optional<UpdateInfo> _updateInfo;
  double _downloadProgress = 0;
  QString _downloadSpeed;
  std::optional<QString> _errorMessage;
  bool _disposed = false;
  int _autoCheckRequests = 0;
};
