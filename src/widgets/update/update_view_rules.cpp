/*
 * Turns plain update values into what the banner and the dialog show, mostly by testing conditions
 * in a fixed order where the first match wins. For the banner, `bannerStateFrom` picks the phase
 * and fills the fields it needs, and the record's own methods derive the texts from them later.
 * For the dialog, `footer` merges opening and live values into flags first, then derives the
 * buttons and the feedback panel from those flags, while `installStatus` looks at the opening
 * values alone. Nothing is kept between calls, so callers must call again after a change of state
 * or language.
 */
#include "widgets/update/update_view_rules.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace update_view {

namespace {

// Exists only to give `tr()` its translation context; renaming the context string would lose the
// translations filed under it.
struct BannerText {
  Q_DECLARE_TR_FUNCTIONS(UpdateInstallBanner)
};
struct DialogText {
  Q_DECLARE_TR_FUNCTIONS(UpdateDialog)
};

const QString kSeparator = QStringLiteral("  ·  ");

// NaN needs its own test: it compares false with both bounds, so `std::clamp` would hand it on to
// the rounding.
double clampPercent(double p) {
  if (std::isnan(p)) return 0;
  return std::clamp(p, 0.0, 100.0);
}

}  // namespace

QString formatFileSize(qint64 bytes) {
  if (bytes <= 0) return DialogText::tr("未知");
  static const char *const units[] = {"B", "KB", "MB", "GB"};
  double value = double(bytes);
  int divisions = 0;
  // The limit of three divisions also keeps the index inside `units`: 2048 GB stays "2048.00 GB"
  // instead of reaching for a fifth unit.
  while (value >= 1024 && divisions < 3) {
    value /= 1024;
    ++divisions;
  }
  return QString::number(value, 'f', 2) + QLatin1Char(' ') + QLatin1String(units[divisions]);
}

QString formatProgress(double percent) { return QString::number(qRound64(clampPercent(percent))) + QLatin1Char('%'); }

// Does not clamp, as the record's progress is already within 0 to 100. An empty result tells
// `text()` that there is nothing to report yet.
QString bannerDetail(double progress, const QString &speedText) {
  QStringList parts;
  if (progress > 0) parts << QString::number(progress, 'f', 0) + QLatin1Char('%');
  const QString speed = speedText.trimmed();
  if (!speed.isEmpty()) parts << speed;
  return parts.join(kSeparator);
}

QString failureReason(const QString &kept) {
  QString why = kept.trimmed();
  // 11 is the length of the prefix, which is removed once: "Exception: timeout" gives "timeout".
  if (why.startsWith(QLatin1String("Exception: "))) why = why.mid(11).trimmed();
  return why;
}

QString phaseName(BannerPhase phase) {
  switch (phase) {
    case BannerPhase::DownloadFailed: return QStringLiteral("downloadFailed");
    case BannerPhase::Downloading: return QStringLiteral("downloading");
    case BannerPhase::ReadyForConfirmation: return QStringLiteral("readyForConfirmation");
    case BannerPhase::InstallScheduled: return QStringLiteral("installScheduled");
  }
  return {};
}

QString installInPrimaryText() { return BannerText::tr("请在主窗口中安装更新"); }

std::optional<BannerState> bannerStateFrom(const BannerInputs &in) {
  // Force and version count only while update info is held; stale values without it are ignored.
  const bool force = in.hasUpdateInfo && in.isForce;
  const QString version = in.hasUpdateInfo ? in.version : QString();
  BannerState s;
  s.version = version;
  s.installsHere = in.installsHere;
  // Both fields are tied to a waiting package, so `blocked()` can't hold for a record without one.
  s.blockedReason = in.hasDownloadedUpdate ? in.blockedReason.trimmed() : QString();
  s.waitingVersion = in.hasDownloadedUpdate ? in.waitingVersion.trimmed() : QString();
  if (in.isDownloading) {
    s.phase = BannerPhase::Downloading;
    s.isForce = force;
    s.progress = clampPercent(in.downloadProgress);
    s.speedText = in.downloadSpeed;
    // A reason concerning the waiting package would otherwise make `isWarning()` true during a
    // normal download.
    s.blockedReason.clear();
    return s;
  }
  // The countdown and the confirmation never hold together.
  if (in.isInstallCountdownActive) {
    s.phase = BannerPhase::InstallScheduled;
    s.isForce = force;
    s.countdownSeconds = in.installCountdownRemainingSeconds;
    return s;
  }
  // Ranks above the confirmation, so a failure is said even while an earlier package waits;
  // `waitingVersion` then keeps that package in the text and its install button available.
  // `isForce` stays false from here on.
  if (!failureReason(in.failureText).isEmpty()) {
    s.phase = BannerPhase::DownloadFailed;
    s.failureVersion = in.failureVersion.trimmed();
    s.failureText = failureReason(in.failureText);
    return s;
  }
  // A refused installation is said also for a forced package, which never waits for a
  // confirmation.
  if (in.isWaitingInstallConfirmation || (in.hasDownloadedUpdate && s.blocked())) {
    s.phase = BannerPhase::ReadyForConfirmation;
    return s;
  }
  return std::nullopt;
}

// Countdown seconds and progress are left out on purpose: going from 5 to 4 seconds must not
// switch the card.
QString BannerState::identityToken() const {
  return phaseName(phase) + QLatin1Char('-') + (isForce ? QStringLiteral("true") : QStringLiteral("false"));
}

QString BannerState::title() const {
  switch (phase) {
    case BannerPhase::Downloading:
      return version.trimmed().isEmpty() ? BannerText::tr("正在后台下载更新包") : BannerText::tr("正在下载 %1").arg(version);
    case BannerPhase::ReadyForConfirmation:
      return blocked() ? BannerText::tr("更新已下载，当前无法自动安装") : BannerText::tr("更新已下载，等待确认安装");
    case BannerPhase::InstallScheduled:
      return isForce ? BannerText::tr("重要更新已下载，正在准备安装") : BannerText::tr("更新已下载，正在准备自动安装");
    case BannerPhase::DownloadFailed:
      return failureVersion.isEmpty() ? BannerText::tr("更新包下载未完成")
                                      : BannerText::tr("%1 的更新包下载未完成").arg(failureVersion);
  }
  return {};
}

QString BannerState::text() const {
  if (phase == BannerPhase::DownloadFailed) {
    // Four endings, tested in this order: no package waits, the waiting one is refused, it belongs
    // to the primary window, or it can be installed here.
    if (waitingVersion.isEmpty())
      return BannerText::tr("%1。下次检查更新时会重新下载，也可从状态栏重新下载。").arg(failureText);
    // The arguments go into one `arg` call, which replaces all markers in a single pass; chained
    // calls could take a "%2" inside the failure text for a marker.
    if (blocked()) return BannerText::tr("%1。已下载的 %2 无法在应用内安装：%3").arg(failureText, waitingVersion, blockedReason);
    if (!installsHere) return BannerText::tr("%1。已下载的 %2 仍可在主窗口中安装。").arg(failureText, waitingVersion);
    return BannerText::tr("%1。已下载的 %2 仍可安装。").arg(failureText, waitingVersion);
  }
  if (phase == BannerPhase::ReadyForConfirmation && blocked()) return blockedReason;
  // Comes after the refusal, whose reason matters more than which window installs. Downloading is
  // exempt because its progress is shown in any window.
  if (!installsHere && phase != BannerPhase::Downloading) return installInPrimaryText();
  switch (phase) {
    case BannerPhase::Downloading: {
      const QString detail = bannerDetail(progress, speedText);
      if (detail.isEmpty()) return BannerText::tr("下载已在后台开始，请保持应用运行。");
      return BannerText::tr("下载进度 %1，完成后会提示安装。").arg(detail);
    }
    case BannerPhase::ReadyForConfirmation:
      return BannerText::tr("安装包已保存。你可以立即安装，或稍后从状态栏继续，不会自动退出。");
    case BannerPhase::InstallScheduled:
      return isForce ? BannerText::tr("安装时工作台会自动退出，并把升级流程交给安装器继续完成。")
                     : BannerText::tr("如果你暂时不方便升级，可以先暂停倒计时，稍后再从状态栏继续安装。");
    // Answered at the top; listed so that the switch names each phase.
    case BannerPhase::DownloadFailed: break;
  }
  return {};
}

QString BannerState::countdownLabel() const {
  if (phase != BannerPhase::InstallScheduled) return {};
  return BannerText::tr("%1 秒后开始安装").arg(countdownSeconds);
}

bool hasBlockedReason(const QString &reason) { return !reason.trimmed().isEmpty(); }

// Uses the opening reason only. If a refusal arrives later, a forced dialog still gets a way out
// through the footer's `showSecondary`, which also looks at the live reason.
bool showCloseButton(const DialogInputs &in) { return !in.isForce || hasBlockedReason(in.installBlockedReason); }

Footer footer(const DialogInputs &in, const LiveUpdate &live, bool downloadRequested) {
  Footer f;
  // The live reason wins; the opening one still counts when the provider gives none.
  f.blockedReason = live.installBlockedReason.trimmed();
  if (f.blockedReason.isEmpty()) f.blockedReason = in.installBlockedReason.trimmed();
  const bool blocked = !f.blockedReason.isEmpty();
  f.downloaded = live.hasDownloadedUpdate || in.isDownloaded;
  f.countdownActive = live.isInstallCountdownActive || in.isCountdownActive;
  const bool installable = in.canInstall && !blocked;
  f.downloading = live.isDownloading;
  f.progress = clampPercent(live.downloadProgress);
  f.error = live.errorMessage.trimmed();
  // A download of this version that ended without a package, also one that ran in the
  // background before the dialog opened.
  const QString failureVersion = live.failureVersion.trimmed();
  // A failure is ignored only when both versions are known and differ: with the dialog on 2.1, a
  // failure of 2.0 is dropped, while one without a version is accepted.
  const QString failed = failureVersion.isEmpty() || in.version.trimmed().isEmpty() || failureVersion == in.version.trimmed()
                             ? failureReason(live.failureText)
                             : QString();
  f.showRetry = !f.downloading && !f.downloaded &&
                ((downloadRequested && !f.error.isEmpty()) || !failed.isEmpty());
  // The live error stands only for a download requested in this dialog; otherwise the recorded
  // failure replaces it, if there is one.
  if (!downloadRequested || f.error.isEmpty()) {
    if (!failed.isEmpty()) f.error = failed;
  }
  const QString waiting = live.hasDownloadedUpdate ? live.downloadedVersion.trimmed() : QString();
  // A package of an earlier version waits while this one did not download.
  const bool earlierWaits = !f.downloading && !failed.isEmpty() && !waiting.isEmpty() && waiting != in.version.trimmed();
  f.elsewhere = f.downloaded && !in.installsHere;
  // `pressPrimary` reads this flag to choose between installing and downloading.
  f.installNow = f.downloaded && installable && !blocked && in.installsHere;

  // Tested before `downloaded`, because an earlier package may wait while a new one is being
  // fetched.
  if (f.downloading) {
    f.primaryBusy = true;
    f.primaryIcon = QStringLiteral("spinner");
    f.primaryLabel = f.progress > 0 ? DialogText::tr("正在下载 %1").arg(formatProgress(f.progress))
                                    : DialogText::tr("正在连接下载服务");
    f.secondaryIcon = QStringLiteral("minimize");
    f.secondaryLabel = DialogText::tr("后台下载");
    f.secondaryRunsLater = false;
  } else if (f.downloaded) {
    f.primaryIcon = f.countdownActive ? QStringLiteral("install") : QStringLiteral("play");
    f.primaryLabel = f.countdownActive ? DialogText::tr("立即安装") : DialogText::tr("开始安装");
    f.secondaryIcon = QStringLiteral("clock");
    f.secondaryLabel = DialogText::tr("稍后安装");
    f.secondaryRunsLater = true;
  } else {
    f.primaryIcon = QStringLiteral("download");
    f.primaryLabel = f.showRetry ? DialogText::tr("重新下载") : DialogText::tr("下载并更新");
    f.secondaryIcon = QStringLiteral("clock");
    f.secondaryLabel = DialogText::tr("稍后更新");
    f.secondaryRunsLater = true;
  }
  // Overrides the labels chosen above: the primary button becomes a disabled hint, and the
  // secondary one keeps running "later".
  if (f.elsewhere && !f.downloading) {
    f.primaryIcon = QStringLiteral("shield");
    f.primaryLabel = installInPrimaryText();
    f.secondaryLabel = DialogText::tr("稍后安装");
  }
  f.primaryEnabled = !f.downloading && !blocked && !f.elsewhere;
  // A forced update offers no postponing, unless a refusal leaves the primary button disabled.
  f.showSecondary = !in.isForce || blocked;

  // Separates a package present after a download request here from one that was there at opening,
  // which the body's status card describes.
  const bool downloadedHere = downloadRequested && f.downloaded;
  if (f.downloading) {
    f.feedback = {QStringLiteral("progress"), Tone::Primary, QStringLiteral("download"),
                  DialogText::tr("正在下载更新包"), {}};
    QStringList parts;
    // Estimated from the percentage, as no byte count is supplied: 200 MB at 25% gives "50.00 MB /
    // 200.00 MB". With an unknown size or no progress the part is left out.
    const qint64 estimated = in.packageSize < 1 ? 0 : qRound64(double(in.packageSize) * f.progress / 100.0);
    if (estimated > 0) parts << formatFileSize(estimated) + QStringLiteral(" / ") + formatFileSize(in.packageSize);
    const QString speed = live.downloadSpeed.trimmed();
    if (!speed.isEmpty()) parts << speed;
    f.progressDetail =
        parts.isEmpty() ? DialogText::tr("正在建立安全下载连接，请保持应用运行。") : parts.join(kSeparator);
    f.progressValue = f.progress > 0 ? formatProgress(f.progress) : DialogText::tr("准备中");
    f.feedback.text = f.progressDetail;
  } else if (blocked && (!in.isDownloaded || downloadedHere || !hasBlockedReason(in.installBlockedReason))) {
    // Said here unless the body's card said it already when the dialog opened.
    f.feedback = {QStringLiteral("blocked"), Tone::Error, QStringLiteral("shield"), DialogText::tr("当前无法自动安装"),
                  f.blockedReason};
  } else if (downloadedHere) {
    f.feedback.kind = QStringLiteral("downloaded");
    f.feedback.tone = Tone::Primary;
    f.feedback.icon = f.countdownActive ? QStringLiteral("timer") : QStringLiteral("download_done");
    f.feedback.title =
        f.countdownActive ? DialogText::tr("下载完成，正在准备安装") : DialogText::tr("下载完成，安装包已就绪");
    // With no seconds left to name, the general text is used instead of "0".
    if (f.countdownActive && live.installCountdownRemainingSeconds > 0)
      f.feedback.text = DialogText::tr("%1 秒后将自动开始安装，你也可以立即安装。").arg(live.installCountdownRemainingSeconds);
    else
      f.feedback.text = DialogText::tr("安装包已安全保存，可立即安装或稍后从状态栏继续。");
  } else if (f.showRetry) {
    f.feedback = {QStringLiteral("retry"), Tone::Error, QStringLiteral("error"), DialogText::tr("下载未完成"), f.error};
  } else if (earlierWaits) {
    // Never competes with `showRetry`, which requires that no package is downloaded. Example: 2.1
    // failed while 2.0 waits, so the text gives the reason and names 2.0 as what will be
    // installed.
    f.feedback = {QStringLiteral("retry"), Tone::Error, QStringLiteral("error"), DialogText::tr("下载未完成"),
                  DialogText::tr("%1。安装将使用已下载的 %2。").arg(failed, waiting)};
  }
  return f;
}

StatusPanel installStatus(const DialogInputs &in) {
  // A refusal is told first, even before anything is downloaded, so the user learns of it ahead of
  // the download.
  if (hasBlockedReason(in.installBlockedReason))
    return {QStringLiteral("blocked"), Tone::Error, QStringLiteral("shield"), DialogText::tr("当前无法应用内静默安装"),
            in.installBlockedReason.trimmed()};
  if (!in.isDownloaded) return {};
  if (!in.installsHere)
    return {QStringLiteral("downloaded"), Tone::Primary, QStringLiteral("download_done"),
            DialogText::tr("更新包已下载完成"), installInPrimaryText()};
  if (in.isCountdownActive) {
    // The number is the one held at opening and does not tick; the live count appears in the
    // footer's feedback. Below 1 the sentence does without a number.
    const QString text = in.countdownSeconds < 1
                             ? DialogText::tr("安装倒计时已开始，应用会很快退出并交给安装器继续升级。")
                             : DialogText::tr("倒计时 %1 秒后将自动退出并安装新版本。").arg(in.countdownSeconds);
    return {QStringLiteral("countdown"), Tone::Primary, QStringLiteral("timer"),
            DialogText::tr("更新已下载，正在等待自动安装"), text};
  }
  return {QStringLiteral("downloaded"), Tone::Green, QStringLiteral("download_done"), DialogText::tr("更新包已下载完成"),
          DialogText::tr("可以直接开始静默安装，也可以稍后从状态栏继续安装。")};
}

ChangelogTag changelogTag(const QString &type) {
  if (type == u"fix") return {DialogText::tr("修复"), type};
  if (type == u"optimization") return {DialogText::tr("优化"), type};
  // The second argument is a disambiguation and part of the translation lookup, so changing it
  // would detach the existing translation.
  if (type == u"feature") return {DialogText::tr("新功能", "changelog tag"), type};
  if (type == u"improvement") return {DialogText::tr("改进"), type};
  if (type == u"security") return {DialogText::tr("安全"), type};
  // An unknown type is shown as its own text. Matching is case-sensitive, so "Fix" gives the text
  // "Fix" with kind "other".
  return {type, QStringLiteral("other")};
}

}  // namespace update_view
