// A whole-app walk through an update: the workstation as the program starts it (its own
// windows, services and QML), against the stand-in program and its HTTPS update server,
// driven through what the operator sees: the banner while the package downloads (with its
// progress), the verified package waiting, the update dialog opened from the status bar's
// version chip, and its install button, after which the workstation ends and the installer
// script hands over to the package. The refusals walk the same way, each said in the window:
// a package whose digest does not match, an installation for all users, and an update
// server whose certificate is for another host.
//
//   update_walk --origin http://127.0.0.1:P --update-server https://127.0.0.1:U --ca cert.pem
//               --scenario install|wrong-digest|all-users|other-host [--shots DIR --suffix -light]
//
// Each step is logged as "walk: ..." on standard output. The exit code is 0 when every step
// showed what it should; the hand-off itself (the package running after this process ended)
// is checked by scripts/app-walk-update, which starts this program.
#include <sys/stat.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "core/config/app_config.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/auth_provider.h"
#include "core/providers/update_provider.h"
#include "core/services/app_initializer.h"
#include "core/services/multi_window_service.h"
#include "core/services/secure_store.h"
#include "core/services/update_service.h"
#include "core/utils/async.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/local_time_zone.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"
#include "widgets/update/update_banner_state.h"
#include "widgets/update/update_dialog_state.h"

namespace {

// Started first thing in main(), so the times in the log count from the start of the process.
QElapsedTimer gClock;

void say(const QString &line) {
  // The time is padded to six characters: 12340 ms is printed as "[ 12.34 s]". The flush matters
  // because standard output is buffered when it goes to a pipe, and a script reading along would
  // otherwise get the lines late.
  std::fprintf(stdout, "walk: [%6.2f s] %s\n", gClock.elapsed() / 1000.0, line.toUtf8().constData());
  std::fflush(stdout);
}

// One step: a condition polled on the event loop, then what to do once it has held for
// `settleMs` (a dialog's or a card's fade, so that a picture shows it whole).
struct Step {
  QString name;
  std::function<bool()> ready;
  std::function<void()> then;
  int settleMs = 0;
};

// Runs a list of steps in order from a timer on the program's own event loop, so the workstation
// keeps working between polls. begin() fills the list for the scenario, poll() moves through it,
// and fail() or the last step ends it. The outcome is kept in _failed and _finished, which main()
// reads through result() after the loop has ended.
class Walk : public QObject {
 public:
  Walk(QString scenario, QString shots, QString suffix, int limitSeconds)
      : _scenario(std::move(scenario)),
        _shots(std::move(shots)),
        _suffix(std::move(suffix)),
        _limitMs(limitSeconds * 1000) {}

  // Success needs both: the last step reached and no failure. If the event loop ends early, for
  // instance because the window was closed by hand, neither flag is set and the result is still 1.
  int result() const { return _failed ? 1 : (_finished ? 0 : 1); }
  bool installPressed() const { return _installPressed; }

  // Call it once, after the primary window has started. Nothing is checked before the event loop
  // runs, as the first poll comes from the timer 50 ms later.
  void begin() {
    buildSteps();
    _timer.setInterval(50);
    connect(&_timer, &QTimer::timeout, this, [this] { poll(); });
    _timer.start();
  }

 private:
  WindowRuntime *runtime() const { return WindowHost::instance().primary(); }
  // The further workspace window, once one is open.
  WindowRuntime *further() const {
    // Gives the first window that is not the primary one, or null. The walk opens one such window
    // at most, so the first is the one it means.
    for (WindowRuntime *rt : WindowHost::instance().windows())
      if (rt && !rt->scope().isPrimary()) return rt;
    return nullptr;
  }
  // In this and the following helpers a null runtime stands for the primary window. A caller that
  // wants the further window must therefore check further() first, or it silently gets the primary
  // one instead.
  QQuickWindow *window(WindowRuntime *rt = nullptr) const {
    if (!rt) rt = runtime();
    return rt ? rt->service<WindowBootstrap>().window() : nullptr;
  }
  ZirAdaDAVov *root(WindowRuntime *rt = nullptr) const {
    if (!rt) rt = runtime();
    return rt ? rt->service<WindowBootstrap>().root() : nullptr;
  }
  UpdateProvider *updates() const { return root() ? root()->updateProvider() : nullptr; }
  // This helper has no null check, so a primary window must exist. The steps that use it come
  // after the first one, which waited for that window's root and its home page.
  UpdateService &service() const { return runtime()->service<UpdateService>(); }
  UpdateBannerState *banner(WindowRuntime *rt = nullptr) const {
    return qmltest::find<UpdateBannerState>(window(rt), QStringLiteral("updateBannerState"));
  }
  UpdateDialogState *dialog(WindowRuntime *rt = nullptr) const {
    if (!rt) rt = runtime();
    if (!rt) return nullptr;
    // The dialog is found through the window's list of open dialogs, by the file name its source
    // ends with. The result is null while no such entry exists, and also while the entry has no
    // panel of the expected type, so callers can poll it from the moment of the click.
    for (const QVariant &d : DialogHelper::of(*rt).dialogs()) {
      const QVariantMap entry = d.toMap();
      if (entry.value(QStringLiteral("source")).toString().endsWith(QLatin1String("UpdateDialog.qml")))
        return qobject_cast<UpdateDialogState *>(entry.value(QStringLiteral("panel")).value<QObject *>());
    }
    return nullptr;
  }
  QQuickItem *item(const QString &name, WindowRuntime *rt = nullptr) const {
    return qmltest::find<QQuickItem>(window(rt), name);
  }
  bool shown(const QString &name, WindowRuntime *rt = nullptr) const {
    QQuickItem *i = item(name, rt);
    // An item counts as shown when it is visible, has an area and is practically opaque. A card
    // halfway through its fade, at opacity 0.5, does not count, and neither does a button drawn
    // faded because it is disabled. The opacity is the item's own: a fading parent goes unnoticed
    // here, and the settle time of the step has to cover it.
    return i && i->isVisible() && i->width() > 0 && i->height() > 0 && i->opacity() > 0.99;
  }

  void click(const QString &name, WindowRuntime *rt = nullptr) {
    QQuickItem *target = item(name, rt);
    if (!target) return fail(QStringLiteral("nothing to click: ") + name);
    // The press is sent to a point of the window and not to the item, so it takes the same way as
    // an operator's click: an item lying on top would receive it, and a disabled button does not
    // react.
    const QPoint at = qmltest::centreInScene(target);
    say(QStringLiteral("click %1 at %2,%3%4")
            .arg(name)
            .arg(at.x())
            .arg(at.y())
            .arg(rt ? QStringLiteral(" (further window)") : QString()));
    QTest::mouseClick(window(rt), Qt::LeftButton, Qt::NoModifier, at);
  }

  void shot(const QString &state, WindowRuntime *rt = nullptr) {
    // Without a screenshot folder the pictures are skipped and the walk is otherwise the same.
    // With one, a picture that cannot be taken or saved fails the walk. State "walk-banner-ready"
    // and suffix "-light" give "update-walk-banner-ready-light.png".
    if (_shots.isEmpty() || !window(rt)) return;
    const QString path = QDir(_shots).filePath(QStringLiteral("update-%1%2.png").arg(state, _suffix));
    const QImage picture = window(rt)->grabWindow();
    if (picture.isNull() || !picture.save(path)) return fail(QStringLiteral("cannot save ") + path);
    say(QStringLiteral("screenshot %1").arg(path));
  }

  void fail(const QString &why) {
    // The first failure is the one reported. Later ones in the same action are often just its
    // consequences and are dropped, which also keeps finish() from being called again.
    if (_failed) return;
    _failed = true;
    say(QStringLiteral("FAILED: ") + why);
    finish();
  }
  void finish() {
    _timer.stop();
    // The program's own exit path: every window closes, then the loop ends.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  }
  void expect(bool ok, const QString &what) {
    // This does not leave the calling action: after a failed expectation its remaining lines still
    // run, including clicks and pictures. Pointers used there must therefore be secured by the
    // step's `ready`, not by an expect() before them.
    if (!ok) fail(what);
  }

  void poll() {
    // After the install was pressed, polling goes on although the steps are done, because the time
    // limit must also cover the workstation's own end. Without that, a hand-over that hangs would
    // leave this process running for good.
    if (_failed || (_finished && !_installPressed)) return;
    // The limit counts from the first poll, so the time needed to start the primary window is not
    // part of it.
    if (!_started.isValid()) _started.start();
    if (_started.elapsed() > _limitMs) {
      QString error = updates() ? updates()->errorMessage() : QString();
      // When a further window is open, the message also tells how many dialogs it has and whether
      // the update dialog is among them, since most steps after its opening depend on that.
      if (WindowRuntime *rt = further())
        error += QStringLiteral(" further window: %1 dialogs, update dialog %2")
                     .arg(DialogHelper::of(*rt).dialogs().size())
                     .arg(dialog(rt) ? QStringLiteral("open") : QStringLiteral("none"));
      return fail(QStringLiteral("step \"%1\" did not come within %2 s%3")
                      .arg(_step < _steps.size() ? _steps[_step].name : QStringLiteral("the workstation's end"))
                      .arg(_limitMs / 1000)
                      .arg(error.isEmpty() ? QString() : QStringLiteral(" (") + error + QLatin1Char(')')));
    }
    if (_finished) return;
    // Progress is sampled before the steps are looked at, so a percentage visible in this poll is
    // already counted when a step's action checks how many were seen.
    watchProgress();
    // Several steps can pass in one poll when their conditions already hold and they need no
    // settle time. A failure inside an action stops the loop at once.
    while (_step < _steps.size() && !_failed) {
      Step &s = _steps[_step];
      if (!s.ready()) {
        // The condition must hold without a break. With a settle time of 400 ms, a condition that
        // is lost after 350 ms starts again from zero when it returns.
        _holding.invalidate();
        return;
      }
      if (!_holding.isValid()) _holding.start();
      // With settleMs at 0 this is false straight away. With 400 and a poll every 50 ms, the
      // action runs about eight polls after the condition first held.
      if (_holding.elapsed() < s.settleMs) return;
      _holding.invalidate();
      say(QStringLiteral("step: ") + s.name);
      // The step is counted before its action runs, so the action cannot be started twice even if
      // it led back into poll(). The reference `s` stays valid because steps are added in begin()
      // alone.
      ++_step;
      if (s.then) s.then();
    }
    if (_step >= _steps.size() && !_failed && !_finished) {
      _finished = true;
      say(QStringLiteral("all steps done"));
      // After an install the walk must not end the program itself: the workstation has to do that,
      // and an exit from here would hide that it did not.
      if (!_installPressed) finish();
    }
  }

  // The banner's and the dialog's progress as the download runs: each new whole percent.
  void watchProgress() {
    if (UpdateBannerState *b = banner(); b && b->phase() == QLatin1String("downloading") && b->progress() > 0) {
      // The fraction is cut off, so 34.9 counts as 34. A value reported again is not added twice,
      // which makes the size of the list the number of different percentages the operator could
      // see.
      const int percent = int(b->progress());
      if (!_bannerPercents.contains(percent)) {
        // The list takes each new percentage, the log just the first and then one per 20 points:
        // of 3, 10, 23, 24 and 43 it prints 3, 23 and 43.
        if (_bannerPercents.isEmpty() || percent - _bannerLogged >= 20) {
          say(QStringLiteral("banner: %1 | %2").arg(b->title(), b->text()));
          _bannerLogged = percent;
        }
        _bannerPercents << percent;
      }
    }
    // The dialog has its own list and log mark, so its progress is proved separately: percentages
    // seen in the banner do not count for it.
    if (UpdateDialogState *d = dialog(); d && d->feedbackKind() == QLatin1String("progress") && d->progress() > 0) {
      const int percent = int(d->progress());
      if (!_dialogPercents.contains(percent)) {
        if (_dialogPercents.isEmpty() || percent - _dialogLogged >= 20) {
          say(QStringLiteral("dialog: %1 | %2 | %3").arg(d->primaryLabel(), d->feedbackText(), d->progressValue()));
          _dialogLogged = percent;
        }
        _dialogPercents << percent;
      }
    }
  }

  bool signedInHome(WindowRuntime *rt = nullptr) const {
    // Being signed in is not enough, as the page may still be loading: the shell and the status
    // bar must exist too, because later steps click the version chip. It answers false while the
    // window has no root.
    auto *auth = root(rt) ? root(rt)->holderAs<AuthProvider>(ZirAdaDAVov::Auth) : nullptr;
    return auth && auth->isSignedIn() && item(QStringLiteral("homeShell"), rt) && item(QStringLiteral("statusBar"), rt);
  }

  // The download folder must hold nothing half-written and be the user's own.
  void checkDownloadFolder(bool expectPackage) {
    const QString folder = UpdateService::defaultDownloadFolder();
    const QStringList parts = QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files);
    expect(parts.isEmpty(), QStringLiteral("half-written downloads left: ") + parts.join(u' '));
    const QStringList packages = QDir(folder).entryList({QStringLiteral("update_*")}, QDir::Files);
    say(QStringLiteral("download folder %1: %2").arg(folder, packages.join(u' ')));
    // The two sides must differ: with a package expected, an empty list gives true != true and
    // fails, and one file gives false != true and passes. With none expected, an empty list gives
    // true != false and passes.
    expect(packages.isEmpty() != expectPackage,
           QStringLiteral("packages in the download folder: ") + packages.join(u' '));
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link in the folder's place is not followed.
    // On Linux such a link reports mode 0777 and fails the check below.
    if (::lstat(QFile::encodeName(folder).constData(), &st) == 0) {
      say(QStringLiteral("download folder mode %1").arg(st.st_mode & 07777, 0, 8));
      // The mask removes the file type and keeps the permission and special bits: a folder with
      // st_mode 040700 gives 0700. The comparison is exact, so an extra bit such as the sticky bit
      // fails too.
      expect((st.st_mode & 07777) == 0700, QStringLiteral("the download folder is open to others"));
    } else {
      // A missing folder is fine where no package was ever stored, for instance after a refused
      // check.
      expect(!expectPackage, QStringLiteral("no download folder"));
    }
  }

  void buildSteps() {
    _steps << Step{
        QStringLiteral("signed in, home page shown"), [this] { return signedInHome(); },
        [this] {
          say(QStringLiteral("version chip: ") + qmltest::textOf(window(), QStringLiteral("statusVersionLabel")));
        }};
    // The home page starts the automatic check once its session start has the account list
    // and a signed-in operator. The preview shows the page while its sign-in still runs; a
    // page whose start came first is opened again, as the preview's own retry does.
    _steps << Step{QStringLiteral("the home page's automatic update check runs"),
                   [this] {
                     // This condition also acts while it waits. The clock starts at the first poll
                     // that finds no check running; after 3 seconds the home page is opened again,
                     // once. If the check still does not run, the overall time limit ends the
                     // walk.
                     if (service().isAutoCheckActive()) return true;
                     if (!_signedInSince.isValid()) _signedInSince.start();
                     if (_signedInSince.elapsed() > 3000 && !_reopened) {
                       _reopened = true;
                       say(QStringLiteral("the page started before its sign-in: opening the home page again"));
                       AppNavigator::of(*runtime()).replaceAll(QStringLiteral("home"));
                     }
                     return false;
                   },
                   {}};
    if (_scenario == u"install") {
      buildInstall();
    } else if (_scenario == u"wrong-digest") {
      buildWrongDigest();
    } else if (_scenario == u"all-users") {
      buildAllUsers();
    } else {
      buildOtherHost();
    }
  }

  // The full way to an install, in two windows. The primary window downloads and verifies the
  // package, then a further window is opened to show that it knows of the package but cannot
  // install it, and last the primary window's dialog starts the install. The order matters:
  // pressing install ends the workstation, so everything else has to be checked before it.
  void buildInstall() {
    _steps << Step{QStringLiteral("banner shows the download with its progress"),
                   [this] {
                     UpdateBannerState *b = banner();
                     // The download has to last long enough for a poll to catch it at 20 percent
                     // or more. If it were over between two polls, this step would never pass and
                     // the walk would run into its time limit.
                     return b && b->phase() == QLatin1String("downloading") && b->progress() >= 20 &&
                            shown("updateBannerCard");
                   },
                   [this] { shot(QStringLiteral("walk-banner-downloading")); }};
    // The primary window's banner has to offer the install button here, which the further window's
    // must not.
    _steps << Step{QStringLiteral("package verified and waiting: banner asks to confirm"),
                   [this] {
                     UpdateBannerState *b = banner();
                     return b && b->phase() == QLatin1String("readyForConfirmation") && shown("bannerInstallButton");
                   },
                   [this] {
                     UpdateProvider *u = updates();
                     say(QStringLiteral("banner: %1 | %2").arg(banner()->title(), banner()->text()));
                     say(QStringLiteral("progress seen in the banner: %1 steps, last %2%")
                             .arg(_bannerPercents.size())
                             .arg(_bannerPercents.isEmpty() ? 0 : _bannerPercents.constLast()));
                     // Three different percentages, such as 5, 40 and 90, are the least that
                     // proves a moving display; a jump from nothing to the end would give one or
                     // two.
                     expect(_bannerPercents.size() >= 3, QStringLiteral("the banner showed no progress"));
                     const QString path = u->downloadedFilePath();
                     QFile package(path);
                     QCryptographicHash md5(QCryptographicHash::Md5);
                     // The digest is computed from the file on disk, independently of the
                     // service's own check. A file that cannot be opened or read fails here, and
                     // the comparison below fails with it.
                     expect(package.open(QIODevice::ReadOnly) && md5.addData(&package),
                            QStringLiteral("no package at ") + path);
                     const QString digest = QString::fromLatin1(md5.result().toHex());
                     say(QStringLiteral("package %1, md5 %2, offered md5 %3").arg(path, digest, u->updateInfo()->md5));
                     // toHex() writes lower case letters, so the offered digest is lowered before
                     // the comparison.
                     expect(digest == u->updateInfo()->md5.toLower(),
                            QStringLiteral("the waiting package is not the one offered"));
                     checkDownloadFolder(true);
                     shot(QStringLiteral("walk-banner-ready"));
                     say(QStringLiteral("opening a further workspace window"));
                     // The coroutine is not waited for, because the action must return to the
                     // event loop in which the window is created. The next step notices the window
                     // by polling further().
                     runDetached(openFurtherWindow(), QStringLiteral("walk.furtherWindow"));
                   },
                   400};
    _steps << Step{
        QStringLiteral("the further window is signed in with the package waiting"),
        [this] {
          WindowRuntime *rt = further();
          UpdateBannerState *b = rt ? banner(rt) : nullptr;
          // The card is what must be visible here and not the install button, as this window has
          // none.
          return rt && signedInHome(rt) && b && b->phase() == QLatin1String("readyForConfirmation") &&
                 shown(QStringLiteral("updateBannerCard"), rt);
        },
        [this] {
          WindowRuntime *rt = further();
          UpdateBannerState *b = banner(rt);
          say(QStringLiteral("further window's banner: %1 | %2 | install button %3")
                  .arg(b->title(), b->text(), b->showInstall() ? QStringLiteral("shown") : QStringLiteral("none")));
          // Both the state object and the drawn item are checked, so a button that stays on the
          // screen against its state is found as well.
          expect(!b->showInstall() && !shown(QStringLiteral("bannerInstallButton"), rt),
                 QStringLiteral("the further window offers to install"));
          shot(QStringLiteral("walk-banner-further-window"), rt);
          // The window is passed along, so the dialog opens in the further window; the same call
          // without it would open the primary one's.
          click(QStringLiteral("statusVersionChip"), rt);
        },
        600};
    _steps << Step{QStringLiteral("the further window's dialog sends the operator to the main window"),
                   [this] {
                     WindowRuntime *rt = further();
                     // Its install button is drawn disabled (faded): the dialog itself must be whole.
                     return rt && dialog(rt) && shown(QStringLiteral("updateDialog"), rt) &&
                            item(QStringLiteral("updatePrimaryButton"), rt);
                   },
                   [this] {
                     WindowRuntime *rt = further();
                     UpdateDialogState *d = dialog(rt);
                     say(QStringLiteral("further window's dialog: %1 | %2 | primary \"%3\" %4")
                             .arg(d->statusTitle(), d->statusText(), d->primaryLabel(),
                                  d->primaryEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled")));
                     expect(!d->primaryEnabled(), QStringLiteral("the further window's dialog offers to install"));
                     shot(QStringLiteral("walk-dialog-further-window"), rt);
                     click(QStringLiteral("updatePrimaryButton"), rt);  // nothing happens
                     // No window is passed, so this click goes to the primary window and opens the
                     // dialog that the next step waits for.
                     click(QStringLiteral("statusVersionChip"));
                   },
                   2500};
    _steps << Step{QStringLiteral("update dialog offers the install"),
                   [this] {
                     UpdateDialogState *d = dialog();
                     // An enabled button alone is not enough: dialog and button must both be drawn
                     // fully before the picture and the click.
                     return d && d->primaryEnabled() && shown("updatePrimaryButton") && shown("updateDialog");
                   },
                   [this] {
                     UpdateDialogState *d = dialog();
                     say(QStringLiteral("dialog: version %1 | %2 | %3 | primary \"%4\"")
                             .arg(d->version(), d->statusTitle(), d->statusText(), d->primaryLabel()));
                     shot(QStringLiteral("walk-dialog-ready"));
                     // Set before the click, because the click starts the workstation's end. From
                     // here on poll() leaves the exit to the program and watches the time limit
                     // alone.
                     _installPressed = true;
                     say(QStringLiteral("pressing the install button: the workstation ends and hands over"));
                     click(QStringLiteral("updatePrimaryButton"));
                   },
                   2500};
  }

  QCoro::Task<void> openFurtherWindow() {
    // Guards against a primary window that is already gone when the coroutine starts. It is not
    // used again after the wait, during which the window could close.
    QPointer<WindowRuntime> rt(runtime());
    if (!rt) co_return;
    const std::optional<WindowRegistryEntry> opened =
        co_await rt->service<MultiWindowService>().createWorkspaceWindow();
    // A window that could not be opened is just logged here. The walk then fails at the time
    // limit, as the next step waits for it in vain.
    say(opened ? QStringLiteral("further window %1 opened").arg(opened->windowId)
               : QStringLiteral("no further window could be opened"));
  }

  // The package is refused twice: first after the download in the background, where the banner
  // must give the reason, then after a second download started from the dialog, where the dialog
  // must. After each refusal the folder must hold no package.
  void buildWrongDigest() {
    _steps << Step{QStringLiteral("banner shows the background download"),
                   [this] {
                     UpdateBannerState *b = banner();
                     return b && b->phase() == QLatin1String("downloading") && b->progress() > 0;
                   },
                   {}};
    _steps << Step{QStringLiteral("download refused: digest mismatch, the banner says why"),
                   [this] {
                     // Provider, service and banner must agree that the download is over and has
                     // failed, so the action does not read a state in which one of them lags
                     // behind.
                     UpdateProvider *u = updates();
                     UpdateBannerState *b = banner();
                     return u && !u->isDownloading() && service().lastInstallFailure() && b &&
                            b->phase() == QLatin1String("downloadFailed") && shown("updateBannerCard");
                   },
                   [this] {
                     UpdateProvider *u = updates();
                     UpdateBannerState *b = banner();
                     const QString failure = service().lastInstallFailure().value_or(QString());
                     say(QStringLiteral("background download failed: ") + failure);
                     say(QStringLiteral("banner: %1 | %2").arg(b->title(), b->text()));
                     // "文件校验失败：MD5 不匹配", in the window's language.
                     expect(failure.contains(QStringLiteral("MD5")), QStringLiteral("not refused for its digest"));
                     expect(b->text().contains(QStringLiteral("MD5")), QStringLiteral("the banner does not say why"));
                     expect(!b->showInstall() && !shown("bannerInstallButton"),
                            QStringLiteral("the banner offers to install a refused package"));
                     expect(!u->hasDownloadedUpdate(), QStringLiteral("a package counts as downloaded"));
                     checkDownloadFolder(false);
                     shot(QStringLiteral("walk-banner-refused"));
                     click(QStringLiteral("statusVersionChip"));
                   },
                   400};
    _steps << Step{
        QStringLiteral("update dialog says why and offers the download again"),
        [this] {
          // The feedback kind "retry" stands for the failed download, and the enabled button is
          // what starts it again.
          return dialog() && shown("updatePrimaryButton") && dialog()->primaryEnabled() &&
                 dialog()->feedbackKind() == QLatin1String("retry");
        },
        [this] {
          UpdateDialogState *d = dialog();
          say(QStringLiteral("dialog: version %1 | %2 | %3 | primary \"%4\"")
                  .arg(d->version(), d->feedbackTitle(), d->feedbackText(), d->primaryLabel()));
          expect(d->feedbackText().contains(QStringLiteral("MD5")), QStringLiteral("the dialog does not say why"));
          shot(QStringLiteral("walk-dialog-offered"));
          click(QStringLiteral("updatePrimaryButton"));
        },
        2500};
    // This step also separates the two failures. The dialog already said "retry" before the click,
    // so without seeing progress in between, the next step could pass on the old message.
    _steps << Step{QStringLiteral("dialog shows the download's progress"),
                   [this] {
                     return dialog() && dialog()->feedbackKind() == QLatin1String("progress") &&
                            dialog()->progress() >= 20;
                   },
                   [this] { shot(QStringLiteral("walk-dialog-downloading")); }};
    _steps << Step{QStringLiteral("dialog says the download failed and why"),
                   [this] { return dialog() && dialog()->feedbackKind() == QLatin1String("retry"); },
                   [this] {
                     UpdateDialogState *d = dialog();
                     say(QStringLiteral("dialog: %1 | %2 | primary \"%3\"")
                             .arg(d->feedbackTitle(), d->feedbackText(), d->primaryLabel()));
                     expect(d->feedbackText().contains(QStringLiteral("MD5")),
                            QStringLiteral("the dialog does not say why"));
                     // The dialog was first opened after the background download had failed, so
                     // these percentages come from the second download.
                     expect(_dialogPercents.size() >= 3, QStringLiteral("the dialog showed no progress"));
                     checkDownloadFolder(false);
                     shot(QStringLiteral("walk-dialog-refused"));
                   },
                   2500};
  }

  // An installation for all users: the package downloads and waits, the banner's install
  // button is refused, and the banner and the dialog say why.
  void buildAllUsers() {
    _steps << Step{QStringLiteral("package verified and waiting: banner asks to confirm"),
                   [this] {
                     UpdateBannerState *b = banner();
                     return b && b->phase() == QLatin1String("readyForConfirmation") && shown("bannerInstallButton");
                   },
                   [this] {
                     say(QStringLiteral("banner: %1 | %2").arg(banner()->title(), banner()->text()));
                     checkDownloadFolder(true);
                     click(QStringLiteral("bannerInstallButton"));
                   },
                   400};
    _steps << Step{QStringLiteral("install refused: the banner says why"),
                   [this] {
                     UpdateBannerState *b = banner();
                     // An absent reason and an empty one are treated alike: both mean that the
                     // install is not blocked yet.
                     return b && !service().installBlockedReason().value_or(QString()).isEmpty() && !b->showInstall() &&
                            shown("updateBannerCard") && !shown("bannerInstallButton");
                   },
                   [this] {
                     UpdateBannerState *b = banner();
                     const QString reason = service().installBlockedReason().value_or(QString());
                     say(QStringLiteral("banner: %1 | %2").arg(b->title(), b->text()));
                     // The banner must show the service's reason word for word, not just some
                     // message of its own.
                     expect(b->text() == reason, QStringLiteral("the banner does not say why"));
                     // A refusal to install must leave the verified package in place, as the
                     // dialog in the next step offers it again.
                     expect(service().hasDownloadedUpdate(), QStringLiteral("the refused package was removed"));
                     shot(QStringLiteral("walk-banner-blocked"));
                     click(QStringLiteral("statusVersionChip"));
                   },
                   400};
    // Opening the dialog checks again, and a check that finds the version forgets the
    // reason in memory: the dialog offers the install, and its refusal is said there.
    _steps << Step{QStringLiteral("update dialog opened: its install is pressed"),
                   [this] { return dialog() && shown("updateDialog") && shown("updatePrimaryButton"); },
                   [this] {
                     UpdateDialogState *d = dialog();
                     say(QStringLiteral("dialog: %1 | %2 | primary \"%3\" %4")
                             .arg(d->statusTitle(), d->statusText(), d->primaryLabel(),
                                  d->primaryEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled")));
                     // If the button is already disabled, nothing is pressed. The next step
                     // accepts both ways, as it asks for a disabled button and a reason, not for
                     // how they came about.
                     if (d->primaryEnabled()) click(QStringLiteral("updatePrimaryButton"));
                   },
                   2500};
    _steps << Step{QStringLiteral("update dialog: install refused, disabled, and why"),
                   [this] {
                     UpdateDialogState *d = dialog();
                     const QString reason = service().installBlockedReason().value_or(QString());
                     return d && !d->primaryEnabled() && !reason.isEmpty() &&
                            (d->statusText() == reason || d->feedbackText() == reason);
                   },
                   [this] {
                     UpdateDialogState *d = dialog();
                     say(QStringLiteral("dialog: %1 | %2 | %3 | %4 | primary \"%5\" disabled")
                             .arg(d->statusTitle(), d->statusText(), d->feedbackTitle(), d->feedbackText(),
                                  d->primaryLabel()));
                     expect(service().hasDownloadedUpdate(), QStringLiteral("the refused package was removed"));
                     shot(QStringLiteral("walk-dialog-blocked"));
                   },
                   400};
  }

  void buildOtherHost() {
    _steps << Step{QStringLiteral("check refused: the certificate is for another host"),
                   [this] { return updates() && updates()->checkStatus() == QLatin1String("failed"); },
                   [this] {
                     UpdateProvider *u = updates();
                     say(QStringLiteral("check error: ") + u->checkError());
                     say(QStringLiteral("about tab: %1 | %2").arg(u->aboutChip(), u->aboutDetail()));
                     // The start of the error tells where the check broke off: at the connection,
                     // and not later over an answer that was received but not understood.
                     expect(u->checkError().startsWith(QStringLiteral("SocketException")),
                            QStringLiteral("not refused by the connection"));
                     expect(!u->hasUpdate() && !banner()->shown(), QStringLiteral("an update is offered"));
                     checkDownloadFolder(false);
                   }};
  }

  QString _scenario;
  QString _shots;
  QString _suffix;
  int _limitMs;
  QTimer _timer;
  QElapsedTimer _started;
  // Valid just while the current step's condition holds; an invalid timer means that the settle
  // time has not begun.
  QElapsedTimer _holding;
  QElapsedTimer _signedInSince;
  bool _reopened = false;
  QList<Step> _steps;
  // Index of the step being waited for. It equals the number of steps once the last one has
  // passed.
  qsizetype _step = 0;
  QList<int> _bannerPercents;
  QList<int> _dialogPercents;
  int _bannerLogged = 0;
  int _dialogLogged = 0;
  bool _failed = false;
  bool _finished = false;
  bool _installPressed = false;
};

}  // namespace

int main(int argc, char *argv[]) {
  gClock.start();
  local_time_zone::pinSystemZone();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ravovod"));
  QApplication::setApplicationName(QStringLiteral("RavovodChat"));
  QApplication::setApplicationVersion(QStringLiteral(RAVOVOD_VERSION));
  QApplication::setQuitOnLastWindowClosed(true);

  QCommandLineParser parser;
  parser.addOptions(
      {{QStringLiteral("origin"), QStringLiteral("The stand-in's origin."), QStringLiteral("url")},
       {QStringLiteral("update-server"), QStringLiteral("The update server."), QStringLiteral("url")},
       {QStringLiteral("ca"), QStringLiteral("The update server's certificate."), QStringLiteral("file")},
       {QStringLiteral("scenario"), QStringLiteral("install, wrong-digest, all-users or other-host."), QStringLiteral("name")},
       {QStringLiteral("shots"), QStringLiteral("Folder for screenshots."), QStringLiteral("folder")},
       {QStringLiteral("suffix"), QStringLiteral("Screenshot name suffix."), QStringLiteral("text")},
       {QStringLiteral("limit"), QStringLiteral("Seconds the whole walk may take."), QStringLiteral("s")}});
  parser.process(app);
  const QString scenario = parser.value(QStringLiteral("scenario"));
  // Checked before a window is started. A wrong call ends with 2, so a script can tell it from a
  // walk that failed with 1.
  if (scenario != u"install" && scenario != u"wrong-digest" && scenario != u"all-users" && scenario != u"other-host") {
    std::fprintf(stderr, "update_walk: --scenario install|wrong-digest|all-users|other-host\n");
    return 2;
  }
  AppConfigBuildSettings settings;
  settings.apiBaseUrl = parser.value(QStringLiteral("origin"));
  settings.apiVersion = QStringLiteral("v1");
  settings.updateServerUrl = parser.value(QStringLiteral("update-server"));
  settings.updateAuthorityFile = parser.value(QStringLiteral("ca"));

  // The window as the program makes it, with what this machine lacks replaced: the backend
  // is the stand-in (and its update server), and the secret store is in memory.
  QObject::connect(&WindowHost::instance(), &WindowHost::windowCreated, &app, [settings](WindowRuntime *rt) {
    auto config = std::make_unique<AppConfig>();
    config->loadFrom(settings);
    rt->provide<AppConfig>(std::move(config));
    auto secure = std::make_unique<MemorySecureStore>(rt->clock());
    secure->setImmediate(true);
    rt->provide<SecureStore>(std::move(secure));
    // The default start-up steps are kept and one is exchanged: the proxy probe returns at once,
    // so the walk does not depend on the network of the machine.
    AppInitializer::Steps steps = AppInitializer::defaultSteps(*rt);
    steps.probeProxy = []() -> QCoro::Task<void> { co_return; };
    rt->service<AppInitializer>().setSteps(steps);
  });
  // Set before startPrimaryWindow(), because the environment has to be in place when the start-up
  // code looks at it.
  qputenv("RAVOVOD_SCREEN", "home");
  say(QStringLiteral("scenario %1, workstation pid %2, update server %3")
          .arg(scenario)
          .arg(QCoreApplication::applicationPid())
          .arg(settings.updateServerUrl));
  if (!startPrimaryWindow({})) {
    say(QStringLiteral("FAILED: the primary window did not start"));
    return 1;
  }
  Walk walk(scenario, parser.value(QStringLiteral("shots")), parser.value(QStringLiteral("suffix")),
            parser.isSet(QStringLiteral("limit")) ? parser.value(QStringLiteral("limit")).toInt() : 120);
  walk.begin();
  const int code = QApplication::exec();
  // The windows are taken down before the last log line is written, so the time in that line also
  // covers their closing.
  shutdownWindows();
  // The last moment of this process that the log can show (epoch ms): the package must
  // run after it.
  say(QStringLiteral("workstation ends (event loop code %1)%2 at-ms=%3")
          .arg(code)
          .arg(walk.installPressed() ? QStringLiteral(" after the install was pressed") : QString())
          .arg(QDateTime::currentMSecsSinceEpoch()));
  // The exit code comes from the walk and not from the event loop, which also ends with 0 after a
  // failed step.
  return walk.result();
}
