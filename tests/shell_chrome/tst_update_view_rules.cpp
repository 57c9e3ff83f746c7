// The update screens' rules: file sizes and percentages, the install banner's record and
// texts, and the update dialog's live footer and install status card.
#include <QTest>

#include "test_language.h"
#include "widgets/update/update_view_rules.h"

using namespace update_view;

// Feeds plain state into the functions behind the update screens and compares what comes back with
// literal texts and flags, so no window, download or timer takes part. Banner tests fill
// BannerInputs and read the record from bannerStateFrom. Dialog tests combine DialogInputs, the
// state when the dialog opened, with LiveUpdate, the state now, and read the Footer or the install
// status. Each test builds its own inputs, so their order does not matter. Expected texts are
// Chinese unless a UiLanguage guard switches the language for the row.
class UpdateViewRulesTest : public QObject {
  Q_OBJECT

  static DialogInputs opened(bool force = false, bool downloaded = false, const QString &blocked = {}) {
    // Builds the state a dialog opened with. Tests start from it and change just the fields they
    // are about, so a changed default here shifts the expectations of many rows.
    DialogInputs in;
    in.isForce = force;
    in.isDownloaded = downloaded;
    in.installBlockedReason = blocked;
    // Derived from the reason, so the two fields cannot contradict each other: a reason of blanks
    // only counts as none and leaves the package installable.
    in.canInstall = blocked.trimmed().isEmpty();
    // 10 MB keeps the progress arithmetic readable: 42.6 % of it is 4.26 MB.
    in.packageSize = 10 * 1024 * 1024;
    return in;
  }

 private slots:
  void fileSize_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Zero and negative sizes mean the size is not known, so the text says that and not "0.00 B".
    QTest::newRow("zero") << qint64(0) << "未知";
    QTest::newRow("negative") << qint64(-5) << "未知";
    // The step to the next unit is at 1024, so 1023 stays in bytes, with two decimals like every
    // other unit in this table.
    QTest::newRow("1023 B") << qint64(1023) << "1023.00 B";
    QTest::newRow("1536") << qint64(1536) << "1.50 KB";
    QTest::newRow("1 MB") << qint64(1048576) << "1.00 MB";
    // GB is the largest unit, so 2 TB reads 2 * 1024 = 2048 GB. The first factor is a qint64 to
    // make the whole product 64-bit; as int it would overflow.
    QTest::newRow("2 TB stays in GB") << qint64(2) * 1024 * 1024 * 1024 * 1024 << "2048.00 GB";
  }
  void fileSize() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(formatFileSize(bytes), text);
  }

  void progressAndDetail() {
    // Percentages are rounded to whole numbers, 42.6 to 43, and a value past the end is cut to 100
    // as the next check shows.
    QCOMPARE(formatProgress(42.6), QStringLiteral("43%"));
    QCOMPARE(formatProgress(150), QStringLiteral("100%"));
    // 37.4 rounds down to 37 and the speed loses its outer blanks before the two are joined by the
    // dot.
    QCOMPARE(bannerDetail(37.4, QStringLiteral(" 1.50 MB/s ")), QStringLiteral("37%  ·  1.50 MB/s"));
    // A progress of zero and a blank speed both drop out, and the separator goes with them. The
    // next check has the speed alone, without a leading "0%".
    QCOMPARE(bannerDetail(0, QStringLiteral("  ")), QString());
    QCOMPARE(bannerDetail(0, QStringLiteral("2.00 KB/s")), QStringLiteral("2.00 KB/s"));
  }

  void bannerRecord_data() {
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<bool>("force");
    // The token also tells bannerRecord whether a record is expected at all, so a row without a
    // banner must leave it empty.
    QTest::addColumn<QString>("token");  // "" for no banner
    QTest::addColumn<QString>("title");
    QTest::newRow("nothing") << false << false << false << false << "" << "";
    // All three phases are set at once here: downloading wins over waiting and over the countdown.
    QTest::newRow("download") << true << true << true << false << "downloading-false" << "正在下载 2.4.0";
    // The input is forced, yet the token ends in false: the force flag is not carried into the
    // waiting phase.
    QTest::newRow("waiting never forced") << false << true << false << true << "readyForConfirmation-false" << "更新已下载，等待确认安装";
    // Only the countdown keeps the force flag, which changes both the token and the title. Compare
    // the unforced row below.
    QTest::newRow("forced countdown") << false << false << true << true << "installScheduled-true" << "重要更新已下载，正在准备安装";
    QTest::newRow("countdown") << false << false << true << false << "installScheduled-false" << "更新已下载，正在准备自动安装";
  }
  void bannerRecord() {
    QFETCH(bool, downloading);
    QFETCH(bool, waiting);
    QFETCH(bool, countdown);
    QFETCH(bool, force);
    QFETCH(QString, token);
    QFETCH(QString, title);
    BannerInputs in;
    in.isDownloading = downloading;
    in.isWaitingInstallConfirmation = waiting;
    in.isInstallCountdownActive = countdown;
    // Set in every row, with or without a countdown. The "nothing" row therefore also shows that
    // leftover seconds and known update info raise no banner by themselves.
    in.installCountdownRemainingSeconds = 5;
    in.hasUpdateInfo = true;
    in.isForce = force;
    in.version = QStringLiteral("2.4.0");
    const auto record = bannerStateFrom(in);
    QCOMPARE(record.has_value(), !token.isEmpty());
    // The comparison above has already accepted a missing record for this row, and reading an
    // empty optional below would be undefined.
    if (!record) return;
    QCOMPARE(record->identityToken(), token);
    QCOMPARE(record->title(), title);
    // Postponing is offered just for an unforced countdown that is really the phase shown. In the
    // "download" row the countdown is active too, but downloading hides the button.
    QCOMPARE(record->showLater(), countdown && !downloading && !waiting && !force);
    QCOMPARE(record->showInstall(), !downloading);
  }

  void bannerDownloadTexts() {
    BannerInputs in;
    in.isDownloading = true;
    const auto noVersion = bannerStateFrom(in);
    // Without update info there is no version to name, so the title falls back to a general one.
    // Progress and speed are still unset, which gives the general text below as well.
    QCOMPARE(noVersion->title(), QStringLiteral("正在后台下载更新包"));
    QCOMPARE(noVersion->text(), QStringLiteral("下载已在后台开始，请保持应用运行。"));
    in.hasUpdateInfo = true;
    in.version = QStringLiteral("2.4.0");
    in.downloadProgress = 37.4;
    in.downloadSpeed = QStringLiteral("1.50 MB/s");
    // The sentence embeds the same detail as bannerDetail, so 37.4 appears as 37% here too.
    QCOMPARE(bannerStateFrom(in)->text(), QStringLiteral("下载进度 37%  ·  1.50 MB/s，完成后会提示安装。"));
    in.downloadProgress = 180;
    // The limit is applied to the record's number and not just to its text, so whatever draws the
    // progress gets at most 100.
    QCOMPARE(bannerStateFrom(in)->progress, 100.0);
  }

  // A banner has two kinds of sameness: equality covers everything it shows, while the identity
  // token covers which banner it is. A tick from 5 to 4 seconds must change the first and leave
  // the second alone, or each second would look like a new banner.
  void bannerSecondsRedrawInPlace() {
    BannerInputs in;
    in.isInstallCountdownActive = true;
    in.installCountdownRemainingSeconds = 5;
    const auto five = bannerStateFrom(in);
    in.installCountdownRemainingSeconds = 4;
    const auto four = bannerStateFrom(in);
    QVERIFY(!(five == four));
    QCOMPARE(five->identityToken(), four->identityToken());
    QCOMPARE(four->countdownLabel(), QStringLiteral("4 秒后开始安装"));
  }

  // Every refusal is said on the banner, in both languages: a download without a package
  // (a background one too, with an earlier package still waiting or not) and a refused
  // installation, also of a forced package (which never waits for a confirmation).
  void bannerSaysRefusals_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("failure");  // the kept text of the last download without a package
    QTest::addColumn<QString>("waiting");  // the version of a package that waits
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("install");
    const QString md5 = QStringLiteral("Exception: 文件校验失败：MD5 不匹配");
    // The same failure without its "Exception: " prefix. Rows put the long form in and expect this
    // one, so the prefix must be removed before the text is shown.
    const QString why = QStringLiteral("文件校验失败：MD5 不匹配");
    // With no package waiting there is nothing to install, so the button is off and the text says
    // how the download is repeated.
    QTest::newRow("zh: refused, nothing waits")
        << false << md5 << "" << "" << false << "downloadFailed" << "4.2.0 的更新包下载未完成"
        << why + "。下次检查更新时会重新下载，也可从状态栏重新下载。" << false;
    QTest::newRow("en: refused, nothing waits")
        << true << md5 << "" << "" << false << "downloadFailed" << "The update package 4.2.0 did not download"
        << why + ". It is downloaded again at the next update check, or from the status bar." << false;
    // The failed 4.2.0 decides phase and title even though 4.1.0 waits, but that older package is
    // not blocked, so the install button stays.
    QTest::newRow("zh: refused, an earlier package waits")
        << false << md5 << "4.1.0" << "" << false << "downloadFailed" << "4.2.0 的更新包下载未完成"
        << why + "。已下载的 4.1.0 仍可安装。" << true;
    QTest::newRow("en: refused, an earlier package waits")
        << true << md5 << "4.1.0" << "" << false << "downloadFailed" << "The update package 4.2.0 did not download"
        << why + ". The downloaded 4.1.0 can still be installed." << true;
    // Without a failed download the phase stays that of a waiting package. The reason becomes the
    // whole text and takes the install button away.
    QTest::newRow("zh: install refused")
        << false << "" << "4.2.0" << "所有用户安装" << false << "readyForConfirmation" << "更新已下载，当前无法自动安装"
        << "所有用户安装" << false;
    QTest::newRow("en: install refused")
        << true << "" << "4.2.0" << "all users" << false << "readyForConfirmation"
        << "Update downloaded, automatic install unavailable" << "all users" << false;
    // The forced package is downloaded but not marked as waiting for confirmation, so the banner
    // has to come from the package and its blocked reason.
    QTest::newRow("forced, install refused")
        << false << "" << "4.2.0" << "所有用户安装" << true << "readyForConfirmation" << "更新已下载，当前无法自动安装"
        << "所有用户安装" << false;
    // Both refusals at once: the failed download gives phase and title, and the reason against
    // 4.1.0 is appended after the colon, with no install button.
    QTest::newRow("refused, an earlier package that cannot be installed here")
        << false << md5 << "4.1.0" << "所有用户安装" << false << "downloadFailed" << "4.2.0 的更新包下载未完成"
        << why + "。已下载的 4.1.0 无法在应用内安装：所有用户安装" << false;
  }
  void bannerSaysRefusals() {
    QFETCH(bool, english);
    QFETCH(QString, failure);
    QFETCH(QString, waiting);
    QFETCH(QString, blocked);
    QFETCH(bool, force);
    QFETCH(QString, phase);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, install);
    // Made before the record and alive until the row ends, so both building the record and reading
    // its texts happen in the row's language.
    const UiLanguage language(english);
    BannerInputs in;
    in.hasUpdateInfo = true;
    in.version = QStringLiteral("4.2.0");
    in.isForce = force;
    // The version column stands for the package itself: an empty one means that none is
    // downloaded. The confirmation flag below follows from it, except for a forced update.
    in.hasDownloadedUpdate = !waiting.isEmpty();
    in.waitingVersion = waiting;
    in.isWaitingInstallConfirmation = !waiting.isEmpty() && !force;
    in.blockedReason = blocked;
    // Version and text of a failure are set together or not at all. The failed version is the
    // offered one, so it differs from an older package in waitingVersion.
    in.failureVersion = failure.isEmpty() ? QString() : QStringLiteral("4.2.0");
    in.failureText = failure;
    const auto record = bannerStateFrom(in);
    QVERIFY(record);
    QCOMPARE(phaseName(record->phase), phase);
    QCOMPARE(record->title(), title);
    QCOMPARE(record->text(), text);
    QCOMPARE(record->showInstall(), install);
    QVERIFY(record->isWarning());
  }

  // The dialog says every refusal too: a download of its version that failed before it
  // opened offers "重新下载" with why; a refused installation is said also when the dialog
  // opened with a package and no reason was known then; a failure of the successor says
  // which package an install would use.
  void dialogSaysRefusals_data() {
    // This column describes the dialog's opening state and the next one the live state, so a row
    // can let the two drift apart.
    QTest::addColumn<bool>("openedDownloaded");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QString>("downloadedVersion");
    QTest::addColumn<QString>("failureVersion");
    QTest::addColumn<QString>("liveBlocked");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<bool>("primaryEnabled");
    QTest::addColumn<QString>("feedback");
    QTest::addColumn<QString>("text");
    const QString md5 = QStringLiteral("Exception: 文件校验失败：MD5 不匹配");
    // The failed version equals the dialog's 4.2.0, so the button offers a new download although
    // nothing was requested from this dialog.
    QTest::newRow("refused in the background") << false << false << "" << "4.2.0" << "" << "重新下载" << true
                                               << "retry" << "文件校验失败：MD5 不匹配";
    // The failure belongs to 4.1.9 while the dialog is about 4.2.0, so it changes neither the
    // button nor the feedback, even with a failure text present.
    QTest::newRow("another version's failure") << false << false << "" << "4.1.9" << "" << "下载并更新" << true << ""
                                               << "";
    // The opening state allowed the install; the later reason alone disables the button, which
    // keeps its label.
    QTest::newRow("install refused after opening with a package")
        << true << true << "4.2.0" << "" << "所有用户安装" << "开始安装" << false << "blocked" << "所有用户安装";
    // The waiting 4.1.0 keeps the install button usable, so the failure is told in the feedback,
    // followed by the version that would be installed.
    QTest::newRow("the successor failed, an earlier package waits")
        << true << true << "4.1.0" << "4.2.0" << "" << "开始安装" << true << "retry"
        << "文件校验失败：MD5 不匹配。安装将使用已下载的 4.1.0。";
  }
  void dialogSaysRefusals() {
    QFETCH(bool, openedDownloaded);
    QFETCH(bool, downloaded);
    QFETCH(QString, downloadedVersion);
    QFETCH(QString, failureVersion);
    QFETCH(QString, liveBlocked);
    QFETCH(QString, primary);
    QFETCH(bool, primaryEnabled);
    QFETCH(QString, feedback);
    QFETCH(QString, text);
    DialogInputs in = opened(false, openedDownloaded);
    in.version = QStringLiteral("4.2.0");
    LiveUpdate live;
    live.hasDownloadedUpdate = downloaded;
    live.downloadedVersion = downloadedVersion;
    live.failureVersion = failureVersion;
    live.failureText = failureVersion.isEmpty() ? QString() : QStringLiteral("Exception: 文件校验失败：MD5 不匹配");
    live.installBlockedReason = liveBlocked;
    // The qualified name is needed: inside this class a plain footer would find the test slot of
    // that name. The last argument says that no download was requested from this dialog.
    const Footer f = update_view::footer(in, live, false);
    QCOMPARE(f.primaryLabel, primary);
    QCOMPARE(f.primaryEnabled, primaryEnabled);
    QCOMPARE(f.feedback.kind, feedback);
    QCOMPARE(f.feedback.text, text);
  }

  void footer_data() {
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("openedDownloaded");
    QTest::addColumn<QString>("openedBlocked");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("liveBlocked");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<bool>("primaryEnabled");
    QTest::addColumn<QString>("secondary");  // "" when not shown
    QTest::addColumn<QString>("feedback");
    QTest::newRow("new version") << false << false << "" << false << false << false << false << "" << ""
                                 << "下载并更新" << true << "稍后更新" << "";
    // A forced update leaves no way to postpone, so the secondary button goes.
    QTest::newRow("forced: no secondary") << true << false << "" << false << false << false << false << "" << ""
                                          << "下载并更新" << true << "" << "";
    // With progress still at zero the button says it is connecting and not "0%", and the secondary
    // button turns into continuing in the background.
    QTest::newRow("downloading") << false << false << "" << true << true << false << false << "" << ""
                                 << "正在连接下载服务" << false << "后台下载" << "progress";
    // This row and the next differ in whether a download was requested here: an error message
    // counts only after such a request, otherwise the footer stays as for a new version.
    QTest::newRow("failed after a start") << false << false << "" << true << false << false << false << "HTTP 500" << ""
                                          << "重新下载" << true << "稍后更新" << "retry";
    QTest::newRow("error without a start here") << false << false << "" << false << false << false << false << "x" << ""
                                                << "下载并更新" << true << "稍后更新" << "";
    // The "downloaded" feedback comes from the live package. A dialog that already opened with
    // one, two rows below, gets the same buttons but no feedback.
    QTest::newRow("downloaded here") << false << false << "" << true << false << true << false << "" << ""
                                     << "开始安装" << true << "稍后安装" << "downloaded";
    QTest::newRow("downloaded here, countdown") << false << false << "" << true << false << true << true << "" << ""
                                                << "立即安装" << true << "稍后安装" << "downloaded";
    QTest::newRow("opened downloaded") << false << true << "" << false << false << false << false << "" << ""
                                       << "开始安装" << true << "稍后安装" << "";
    // A block lifts the rule for forced updates: since nothing can be installed, the secondary
    // button comes back.
    QTest::newRow("forced, blocked") << true << false << "all users" << false << false << false << false << "" << ""
                                     << "下载并更新" << false << "稍后更新" << "blocked";
    // A reason known at opening together with a package gives no footer feedback, unlike the row
    // above without a package and the row below with a live reason.
    QTest::newRow("blocked, opened downloaded") << false << true << "all users" << false << false << false << false << "" << ""
                                                << "开始安装" << false << "稍后安装" << "";
    QTest::newRow("refused install blocks live") << true << false << "" << true << false << true << false << "" << "refused"
                                                 << "开始安装" << false << "稍后安装" << "blocked";
  }
  void footer() {
    QFETCH(bool, force);
    QFETCH(bool, openedDownloaded);
    QFETCH(QString, openedBlocked);
    QFETCH(bool, requested);
    QFETCH(bool, downloading);
    QFETCH(bool, downloaded);
    QFETCH(bool, countdown);
    QFETCH(QString, error);
    QFETCH(QString, liveBlocked);
    QFETCH(QString, primary);
    QFETCH(bool, primaryEnabled);
    QFETCH(QString, secondary);
    QFETCH(QString, feedback);
    LiveUpdate live;
    live.isDownloading = downloading;
    live.hasDownloadedUpdate = downloaded;
    live.isInstallCountdownActive = countdown;
    live.installCountdownRemainingSeconds = countdown ? 5 : 0;
    live.errorMessage = error;
    live.installBlockedReason = liveBlocked;
    const Footer f = update_view::footer(opened(force, openedDownloaded, openedBlocked), live, requested);
    QCOMPARE(f.primaryLabel, primary);
    QCOMPARE(f.primaryEnabled, primaryEnabled);
    // A hidden button is compared as an empty text, so its label does not matter while it is not
    // shown.
    QCOMPARE(f.showSecondary ? f.secondaryLabel : QString(), secondary);
    QCOMPARE(f.feedback.kind, feedback);
  }

  void progressPanel() {
    LiveUpdate live;
    live.isDownloading = true;
    live.downloadProgress = 42.6;
    live.downloadSpeed = QStringLiteral(" 1.20 MB/s ");
    Footer f = update_view::footer(opened(), live, true);
    // The loaded amount uses the exact percentage, 10 MB * 42.6 % = 4.26 MB; the rounded 43 would
    // give 4.30.
    QCOMPARE(f.progressDetail, QStringLiteral("4.26 MB / 10.00 MB  ·  1.20 MB/s"));
    QCOMPARE(f.progressValue, QStringLiteral("43%"));
    QCOMPARE(f.primaryLabel, QStringLiteral("正在下载 43%"));
    DialogInputs unknownSize = opened();
    // Without a size, progress or speed there are no numbers to show, so detail and value both
    // fall back to words.
    unknownSize.packageSize = 0;
    live.downloadProgress = 0;
    live.downloadSpeed.clear();
    f = update_view::footer(unknownSize, live, true);
    QCOMPARE(f.progressDetail, QStringLiteral("正在建立安全下载连接，请保持应用运行。"));
    QCOMPARE(f.progressValue, QStringLiteral("准备中"));
  }

  void countdownFeedbackReadsLiveSeconds() {
    LiveUpdate live;
    live.hasDownloadedUpdate = true;
    live.isInstallCountdownActive = true;
    live.installCountdownRemainingSeconds = 3;
    // The opening state has no countdown, so the 3 can only come from the live state.
    QCOMPARE(update_view::footer(opened(), live, true).feedback.text,
             QStringLiteral("3 秒后将自动开始安装，你也可以立即安装。"));
    // An active countdown at zero does not say "0 seconds"; the text falls back to that of a
    // package ready to install.
    live.installCountdownRemainingSeconds = 0;
    QCOMPARE(update_view::footer(opened(), live, true).feedback.text,
             QStringLiteral("安装包已安全保存，可立即安装或稍后从状态栏继续。"));
  }

  void installStatusCard() {
    // An empty kind means that no card is shown: nothing is downloaded, blocked or counting.
    QCOMPARE(installStatus(opened()).kind, QString());
    QCOMPARE(installStatus(opened(true, false, QStringLiteral(" all users "))).text, QStringLiteral("all users"));
    DialogInputs counting = opened(false, true);
    counting.isCountdownActive = true;
    // Zero seconds has its own sentence, so the card never promises an exit "in 0 seconds".
    counting.countdownSeconds = 0;
    QCOMPARE(installStatus(counting).text, QStringLiteral("安装倒计时已开始，应用会很快退出并交给安装器继续升级。"));
    counting.countdownSeconds = 4;
    QCOMPARE(installStatus(counting).text, QStringLiteral("倒计时 4 秒后将自动退出并安装新版本。"));
    QCOMPARE(installStatus(opened(false, true)).title, QStringLiteral("更新包已下载完成"));
  }

  // Outside the primary window nothing offers to install: the banner keeps its phase but
  // shows neither button and points to the primary window; so do the dialog's footer and card.
  void otherWindowsPointToThePrimary_data() {
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<bool>("countdown");
    QTest::newRow("waiting for confirmation") << true << false;
    QTest::newRow("countdown") << false << true;
  }
  void otherWindowsPointToThePrimary() {
    QFETCH(bool, waiting);
    QFETCH(bool, countdown);
    BannerInputs in;
    in.hasUpdateInfo = true;
    in.version = QStringLiteral("2.4.0");
    in.isWaitingInstallConfirmation = waiting;
    in.isInstallCountdownActive = countdown;
    in.installCountdownRemainingSeconds = 5;
    in.installsHere = false;
    const auto record = bannerStateFrom(in);
    QVERIFY(record);
    QVERIFY(!record->showInstall());
    // In the countdown row this is the unforced case in which the primary window would offer to
    // postpone.
    QVERIFY(!record->showLater());
    QCOMPARE(record->text(), QStringLiteral("请在主窗口中安装更新"));
    DialogInputs opening = opened(false, true);
    opening.installsHere = false;
    LiveUpdate live;
    // A package is ready in both rows, so only installsHere keeps the footer from offering the
    // installation.
    live.hasDownloadedUpdate = true;
    live.isInstallCountdownActive = countdown;
    const Footer f = update_view::footer(opening, live, false);
    QVERIFY(!f.installNow);
    QVERIFY(!f.primaryEnabled);
    QCOMPARE(f.primaryLabel, QStringLiteral("请在主窗口中安装更新"));
    QCOMPARE(installStatus(opening).text, QStringLiteral("请在主窗口中安装更新"));
    // Downloading is no install: it reads as in the primary window.
    in.isDownloading = true;
    QCOMPARE(bannerStateFrom(in)->text(), QStringLiteral("下载已在后台开始，请保持应用运行。"));
  }

  void closeButtonAndTags() {
    QVERIFY(showCloseButton(opened()));
    QVERIFY(!showCloseButton(opened(true)));
    // The close button follows the footer's secondary button: a forced update removes it, and a
    // block brings it back.
    QVERIFY(showCloseButton(opened(true, false, QStringLiteral("blocked"))));
    QCOMPARE(changelogTag(QStringLiteral("fix")).text, QStringLiteral("修复"));
    QCOMPARE(changelogTag(QStringLiteral("security")).kind, QStringLiteral("security"));
    // An unknown tag keeps its own word as text and gets the kind "other", so a new tag is still
    // readable.
    const ChangelogTag odd = changelogTag(QStringLiteral("perf"));
    QCOMPARE(odd.text, QStringLiteral("perf"));
    QCOMPARE(odd.kind, QStringLiteral("other"));
  }
};

// Only a core application is created, so the suite needs no display.
QTEST_GUILESS_MAIN(UpdateViewRulesTest)
#include "tst_update_view_rules.moc"
