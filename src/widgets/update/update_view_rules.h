#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What the update screens show of the update state: the install banner's record and texts,
// and the update dialog's footer (values, buttons, feedback panel) and install status card.
// Pure functions over plain inputs; texts in the current interface language.
namespace update_view {

// "未知" for 0 (and below); else divided by 1024 up to three times, two decimals and
// "B", "KB", "MB" or "GB" (1536 gives "1.50 KB"; sizes from 1024 GB stay in GB).
QString formatFileSize(qint64 bytes);
// The percentage rounded to a whole number and "%".
QString formatProgress(double percent);
// The detail of a running download in the banner: the percent (no decimals) when above 0
// and the trimmed speed when not empty, joined by "  ·  ".
QString bannerDetail(double progress, const QString &speedText);

// A kept failure text without the "Exception: " its record starts with.
QString failureReason(const QString &kept);

// ---- The install banner ----
// DownloadFailed: the last download ended without a package (refused or broken off), also
// one that ran in the background; a package of an earlier version may still wait.
enum class BannerPhase { Downloading, ReadyForConfirmation, InstallScheduled, DownloadFailed };

struct BannerInputs {
  bool isDownloading = false;
  bool hasUpdateInfo = false;
  bool isForce = false;
  QString version;
  double downloadProgress = 0;
  QString downloadSpeed;
  bool isWaitingInstallConfirmation = false;
  bool isInstallCountdownActive = false;
  int installCountdownRemainingSeconds = 0;
  bool installsHere = true;  // false outside the primary window
  bool hasDownloadedUpdate = false;
  QString waitingVersion;   // the version of the package that waits
  QString blockedReason;    // why installing here is refused
  QString failureVersion;   // the last download without a package, and why
  QString failureText;
};

struct BannerState {
  BannerPhase phase = BannerPhase::Downloading;
  bool isForce = false;
  int countdownSeconds = 0;
  QString version;
  double progress = 0;
  QString speedText;
  bool installsHere = true;
  QString blockedReason;
  QString failureVersion;
  QString failureText;
  QString waitingVersion;

  bool operator==(const BannerState &other) const = default;
  bool blocked() const { return !blockedReason.trimmed().isEmpty(); }
  // A refusal or failure is on show (the card takes the warning colours).
  bool isWarning() const { return phase == BannerPhase::DownloadFailed || blocked(); }
  // The phase's name, "-" and the force flag ("installScheduled-true"): a change of it
  // switches cards, any other change redraws the card in place.
  QString identityToken() const;
  QString title() const;
  QString text() const;
  // "5 秒后开始安装" in installScheduled, else empty.
  QString countdownLabel() const;
  bool showLater() const { return phase == BannerPhase::InstallScheduled && !isForce && installsHere; }
  bool showInstall() const {
    if (phase == BannerPhase::Downloading || !installsHere || blocked()) return false;
    return phase != BannerPhase::DownloadFailed || !waitingVersion.trimmed().isEmpty();
  }
};

// None when the banner takes no space.
std::optional<BannerState> bannerStateFrom(const BannerInputs &in);
QString phaseName(BannerPhase phase);

// "请在主窗口中安装更新": what a window other than the primary shows where it would install.
QString installInPrimaryText();

// ---- The update dialog ----
// What the dialog was opened with (fixed) and what the provider says now (live).
struct DialogInputs {
  bool isForce = false;
  bool isDownloaded = false;
  bool isCountdownActive = false;
  bool canInstall = true;
  int countdownSeconds = 0;
  QString installBlockedReason;  // as held when the dialog opened
  QString version;               // the version the dialog describes
  qint64 packageSize = 0;
  bool installsHere = true;  // false outside the primary window
};

struct LiveUpdate {
  bool isDownloading = false;
  double downloadProgress = 0;
  QString downloadSpeed;
  QString errorMessage;
  QString installBlockedReason;
  bool hasDownloadedUpdate = false;
  bool isInstallCountdownActive = false;
  int installCountdownRemainingSeconds = 0;
  // The last download without a package (a background one too) and the waiting package.
  QString failureVersion;
  QString failureText;
  QString downloadedVersion;
};

enum class Tone { None, Error, Primary, Green };

struct StatusPanel {
  QString kind;  // "", "progress", "blocked", "downloaded", "retry"
  Tone tone = Tone::None;
  QString icon;
  QString title;
  QString text;
};

struct Footer {
  QString blockedReason;
  bool elsewhere = false;  // a package waits, and only the primary window may install it
  bool downloaded = false;
  bool countdownActive = false;
  bool downloading = false;
  double progress = 0;
  QString error;
  bool showRetry = false;
  bool installNow = false;

  QString primaryIcon;
  QString primaryLabel;
  bool primaryEnabled = true;
  bool primaryBusy = false;
  bool showSecondary = false;
  QString secondaryIcon;
  QString secondaryLabel;
  bool secondaryRunsLater = false;  // else it only closes (background download)

  StatusPanel feedback;
  // The progress panel's detail and right-hand text.
  QString progressDetail;
  QString progressValue;
};

Footer footer(const DialogInputs &in, const LiveUpdate &live, bool downloadRequested);

// The body's install status card (from the opening inputs only); kind "" when not shown.
StatusPanel installStatus(const DialogInputs &in);

bool hasBlockedReason(const QString &reason);
// The header's close button: left out for a forced update without blocked reason.
bool showCloseButton(const DialogInputs &in);

// The changelog tag of a type: its text and its colour kind ("fix", "optimization",
// "feature", "improvement", "security" or "other").
struct ChangelogTag {
  QString text;
  QString kind;
};
ChangelogTag changelogTag(const QString &type);

}  // namespace update_view
