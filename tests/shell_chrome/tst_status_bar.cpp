// The status bar and the update dialog over a real update service (the TLS stand-in of
// the update server): the version chip's label, the 2 s throttle of its check on the
// window's clock, the dialog a newer version opens and its download path, the download
// failure text, the blocked reason toasted once per appearance, and the details dialog.
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "../auth/auth_test_util.h"
#include "../update/update_fixture.h"
#include "core/providers/account_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/providers/update_provider.h"
#include "core/services/app_connectivity_service.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "qml_test_util.h"
#include "test_language.h"
#include "widgets/status_bar/status_bar_state.h"
#include "widgets/update/update_banner_state.h"
#include "widgets/update/update_dialog_state.h"

namespace {

const QString kPackagePath = QStringLiteral("/pkg/update.bin");
// 25 bytes repeated 200 times, 5000 in all. The digest offered by default is computed from this
// same constant, so changing the content keeps the two in step.
const QByteArray kPackage = QByteArray("#!/bin/sh\necho installer\n").repeated(200);

}  // namespace

// One server serves all the tests, while the folder and the clock are made anew for each. A test
// sets the server's answer with offer(), builds a window with open() and then acts on the bar's
// state object.
class StatusBarTest : public QObject {
  Q_OBJECT

  TlsTestServer *server = nullptr;
  // Replacing the folder in init() deletes the earlier one with its files, so a package downloaded
  // by one test is not found by the next.
  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<TestClock> clock;

  // Everything one window needs. Members are destroyed in reverse order, so the QML item goes
  // before the window whose runtime it was created from.
  struct Bar {
    // The update service outlives the window, whose provider follows it.
    std::unique_ptr<UpdateWindow> update;
    std::unique_ptr<authtest::TestWindow> window;
    // Borrowed: the window's runtime owns the provider once open() has handed it over.
    UpdateProvider *provider = nullptr;
    std::unique_ptr<QObject> item;
    QStringList toasts;

    // Searched for on every call, and null when the bar has no such object.
    StatusBarState *state() const { return qmltest::find<StatusBarState>(item.get(), QStringLiteral("statusBarState")); }
    WindowRuntime &rt() const { return *window->runtime; }
    // The update dialog's panel, when one is open.
    UpdateDialogState *dialog() const {
      // Dialogs are kept as variant maps. The one wanted is recognised by its QML source, and its
      // state object is read from "panel". The result is null while no update dialog is open, so
      // tests can poll it for opening as well as closing.
      for (const QVariant &d : DialogHelper::of(rt()).dialogs()) {
        const QVariantMap entry = d.toMap();
        if (entry.value("source").toString().endsWith("UpdateDialog.qml"))
          return qobject_cast<UpdateDialogState *>(entry.value("panel").value<QObject *>());
      }
      return nullptr;
    }
  };

  // Builds the parts in the order they depend on each other: window, stored preferences, update
  // service, provider, toast recorder and last the QML bar. `stored` seeds the update service as
  // if an earlier run had left something behind. A failed step gives null, which the callers
  // check.
  std::unique_ptr<Bar> open(QVariantMap stored = {}, bool primary = true) {
    auto bar = std::make_unique<Bar>();
    // The same `primary` flag goes to the window's scope here and to the update service below. The
    // two must agree, since it decides whether this window may install.
    bar->window = std::make_unique<authtest::TestWindow>(
        *clock, primary ? AppWindowScope::primary() : AppWindowScope::child(1, QStringLiteral("workspace-1")));
    auto init = bar->window->initializePrefs();
    // Gives up after 10 seconds instead of building a bar on preferences that are not ready.
    if (!QTest::qWaitFor([&] { return init->settled; }, 10000)) return nullptr;
    bar->update = std::make_unique<UpdateWindow>(*clock, *server, folder->path(), primary, stored);
    auto provider = std::make_unique<UpdateProvider>(*bar->update->service);
    // The raw pointer is taken before the move, which leaves `provider` empty. The provider has to
    // be in the runtime before the bar is created, so that the bar finds this one.
    bar->provider = provider.get();
    bar->window->runtime->provide<UpdateProvider>(std::move(provider));
    ToastHelper &toasts = ToastHelper::of(bar->rt());
    // The lambda keeps the address of the Bar itself, which stays valid when the unique_ptr is
    // returned to the caller.
    Bar *raw = bar.get();
    connect(&toasts, &ToastHelper::toastChanged, this, [raw, &toasts] {
      // Recorded as kind and message, for example "info:当前已是最新版本". Notices that a toast went away
      // are skipped, so a count in this list is the number of times it was shown. The connection
      // is made before the bar exists, so toasts raised during its creation are kept too.
      if (toasts.showing()) raw->toasts << toasts.kind() + QLatin1Char(':') + toasts.message();
    });
    bar->item = qmltest::create(bar->rt(), QStringLiteral("widgets/status_bar/StatusBar.qml"), {{"width", 1200}});
    if (!bar->item) return nullptr;
    return bar;
  }
  // Publishes a version and the package it points to. The digest matches the package unless a test
  // passes another one.
  void offer(const QString &version, bool force = false, const QByteArray &md5 = md5Hex(kPackage)) {
    server->setRoute(QStringLiteral("/version.json"),
                     TlsTestServer::json(versionJson(version, server->url(kPackagePath).toString(), md5, force)));
    TlsTestServer::Route package;
    package.body = kPackage;
    server->setRoute(kPackagePath, package);
  }
  // Counts requests that reached the server since init() cleared its log, not taps on the chip.
  int checks() const { return int(server->requestedPaths().count(QStringLiteral("/version.json"))); }

 private slots:
  void initTestCase() {
    // Started once for the whole run; the test object is its parent and deletes it.
    server = new TlsTestServer(this);
    QVERIFY2(server->start(), qPrintable(server->errorString()));
  }
  void init() {
    folder = std::make_unique<QTemporaryDir>();
    clock = std::make_unique<TestClock>();
    // Without this, checks() would include the requests of earlier tests.
    server->clearLog();
    // The guard is static, so it outlives the service of a single test. A launch recorded by one
    // test would otherwise carry over into the next.
    UpdateService::resetInstallerLaunchGuardForTests();
  }

  void versionChipShowsTheRunningVersion() {
    auto bar = open();
    QVERIFY(bar);
    // The running version is 4.0.6+1, which is why the other tests offer 4.0.5 as an older version
    // and 4.1.0 as a newer one.
    QTRY_COMPARE(qmltest::textOf(bar->item.get(), QStringLiteral("statusVersionLabel")), QStringLiteral("4.0.6+1"));
    // No sample yet: the monitor is unavailable; nothing is unread.
    QCOMPARE(qmltest::textOf(bar->item.get(), QStringLiteral("statusHealthLabel")), QStringLiteral("监控不可用"));
    QCOMPARE(bar->state()->unreadTone(), QStringLiteral("primary"));
  }

  // Traces the throttle on the test clock: taps one and two fall at 0 ms and the second is
  // ignored, a tap at 1999 ms is ignored too, and one at 2000 ms starts a new check.
  void tapsWithinTwoSecondsCheckOnce() {
    offer(QStringLiteral("4.0.5"));  // older: nothing to install
    auto bar = open();
    QVERIFY(bar);
    StatusBarState *state = bar->state();
    state->checkForUpdates();
    state->checkForUpdates();
    // Waits for the first check's answer. After this the tap at 1999 ms is held back by the
    // throttle and not by a check still running.
    QTRY_VERIFY(bar->toasts.contains(QStringLiteral("info:当前已是最新版本")));
    QCOMPARE(bar->toasts.count(QStringLiteral("info:正在检查更新...")), 1);
    QCOMPARE(checks(), 1);
    clock->advance(1999);
    state->checkForUpdates();
    QCOMPARE(bar->toasts.count(QStringLiteral("info:正在检查更新...")), 1);
    // One more millisecond makes exactly 2000, and at that point the throttle is already over.
    clock->advance(1);
    QVERIFY(!state->checkThrottled());
    state->checkForUpdates();
    QCOMPARE(bar->toasts.count(QStringLiteral("info:正在检查更新...")), 2);
    // The toast appears at once, but the request travels to the server, so its count is waited
    // for.
    QTRY_COMPARE(checks(), 2);
  }

  // Follows one dialog from offer to finished download. The same primary button first downloads
  // and then installs, so its label tells which step the dialog is in.
  void newerVersionOpensTheDialogAndDownloads() {
    offer(QStringLiteral("4.1.0"));
    auto bar = open();
    QVERIFY(bar);
    bar->state()->checkForUpdates();
    QTRY_VERIFY(bar->dialog());
    UpdateDialogState *dialog = bar->dialog();
    QCOMPARE(dialog->version(), QStringLiteral("4.1.0"));
    QVERIFY(dialog->showClose());
    QCOMPARE(dialog->primaryLabel(), QStringLiteral("下载并更新"));
    QCOMPARE(dialog->secondaryLabel(), QStringLiteral("稍后更新"));
    dialog->pressPrimary();
    QVERIFY(dialog->downloadRequested());
    // The package really travels over TLS from the test server, hence the longer limit of 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(bar->toasts.contains(QStringLiteral("info:更新已下载，可稍后从状态栏继续安装")), 20000);
    QCOMPARE(dialog->primaryLabel(), QStringLiteral("开始安装"));
    QCOMPARE(dialog->feedbackKind(), QStringLiteral("downloaded"));
    QCOMPARE(dialog->feedbackTitle(), QStringLiteral("下载完成，安装包已就绪"));
    // "稍后安装" tells the operator and closes the dialog.
    dialog->pressSecondary();
    // Polled through dialog(), which gives null once the entry has left the dialog list.
    QTRY_VERIFY(!bar->dialog());
    QVERIFY(bar->toasts.contains(QStringLiteral("info:本次已跳过更新，稍后可在状态栏再次安装")));
  }

  // Three exits have to be shut together: the close button, the secondary button and a click on
  // the mask outside the panel.
  void forcedUpdateDialogOffersNoWayOut() {
    offer(QStringLiteral("4.1.0"), true);
    auto bar = open();
    QVERIFY(bar);
    bar->state()->checkForUpdates();
    QTRY_VERIFY(bar->dialog());
    QVERIFY(!bar->dialog()->showClose());
    QVERIFY(!bar->dialog()->showSecondary());
    const QVariantMap entry = DialogHelper::of(bar->rt()).dialogs().constLast().toMap();
    QCOMPARE(entry.value("closeOnMask").toBool(), false);
  }

  void failedDownloadSaysDownloadFailed() {
    // 32 characters is the length of an MD5 in hex, so the value has the right form and fails on
    // comparison with the downloaded package.
    offer(QStringLiteral("4.1.0"), false, QByteArray(32, 'a'));  // a digest the package never has
    auto bar = open();
    QVERIFY(bar);
    bar->state()->checkForUpdates();
    QTRY_VERIFY(bar->dialog());
    UpdateDialogState *dialog = bar->dialog();
    dialog->pressPrimary();
    // The package arrives but its digest does not match, so the dialog ends in its retry state.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->feedbackKind() == QStringLiteral("retry"), 20000);
    QCOMPARE(dialog->primaryLabel(), QStringLiteral("重新下载"));
    QCOMPARE(dialog->feedbackTitle(), QStringLiteral("下载未完成"));
    // The warning names the download, not the check.
    QTRY_VERIFY(std::any_of(bar->toasts.cbegin(), bar->toasts.cend(),
                            [](const QString &t) { return t.startsWith(QStringLiteral("warning:")); }));
    QVERIFY(!bar->toasts.contains(QStringLiteral("warning:检查更新失败")));
    // The expected text is made from the provider's own error by the same function the bar uses.
    // The test thus fixes the action, Download, and leaves the wording free.
    QVERIFY(bar->toasts.contains(QStringLiteral("warning:") + status_bar::friendlyUpdateError(
                                     bar->provider->errorMessage(), status_bar::UpdateAction::Download)));
  }

  // The install banner over the same provider: nothing until a package waits; a scheduled
  // install counts down in place; "稍后安装" stops it and the card turns to the confirmation.
  void bannerFollowsTheInstallCountdown() {
    offer(QStringLiteral("4.1.0"));
    auto bar = open();
    QVERIFY(bar);
    // The banner's state object is used without any QML. It is attached to the bar's provider, so
    // both follow the same update.
    UpdateBannerState banner;
    banner.attach(bar->provider, &bar->rt());
    QVERIFY(!banner.shown());
    // Check, download and schedule are called on the provider one after another, and each must
    // finish before the next, because each needs what the one before it left.
    auto checked = start(bar->provider->checkForUpdates());
    QTRY_VERIFY_WITH_TIMEOUT(checked->done, 20000);
    auto downloaded = start(bar->provider->downloadUpdate());
    QTRY_VERIFY_WITH_TIMEOUT(downloaded->done, 20000);
    QVERIFY(*downloaded->value);
    auto scheduled = start(bar->provider->scheduleInstallAfterDownload());
    QTRY_VERIFY(scheduled->done);
    // The token stays the same for as long as the card is in the same state. The countdown below
    // changes the label and the redraw count but not the token.
    QTRY_COMPARE(banner.identityToken(), QStringLiteral("installScheduled-false"));
    QCOMPARE(banner.title(), QStringLiteral("更新已下载，正在准备自动安装"));
    QCOMPARE(banner.countdownLabel(), QStringLiteral("5 秒后开始安装"));
    QVERIFY(banner.showLater());
    // Read before the clock moves, so that a second's tick can be seen as a redraw.
    const int redraws = banner.redraws();
    clock->advance(1000);
    QTRY_COMPARE(banner.countdownLabel(), QStringLiteral("4 秒后开始安装"));
    QCOMPARE(banner.identityToken(), QStringLiteral("installScheduled-false"));
    QVERIFY(banner.redraws() > redraws);
    // Stops the countdown and keeps the package: the card goes from scheduled to waiting for a
    // confirmation, where the install button is offered.
    banner.later();
    QTRY_VERIFY(bar->toasts.contains(QStringLiteral("info:已暂停自动安装，可稍后从状态栏继续安装")));
    QTRY_COMPARE(banner.identityToken(), QStringLiteral("readyForConfirmation-false"));
    QVERIFY(!banner.showLater());
    QVERIFY(banner.showInstall());
    // A paused countdown must not have started the installer at any point on the way.
    QVERIFY(bar->update->launcher->launches.isEmpty());
  }

  // A package waits while a further workspace window is open: its banner and its dialog
  // send the operator to the primary window instead of offering an install they may not do.
  void otherWindowsSendTheOperatorToThePrimary() {
    offer(QStringLiteral("4.1.0"));
    // Made to learn where a service using this folder keeps the package of that version. The test
    // then writes the file to that place itself.
    auto probe = std::make_unique<UpdateWindow>(*clock, *server, folder->path(), true);
    const QString path = probe->service->packagePathFor(QStringLiteral("4.1.0"));
    {
      // The inner block closes the file, so the package is completely on disk before a service
      // looks at it.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(kPackage);
    }
    UpdateInfo info;
    info.version = QStringLiteral("4.1.0");
    // The real digest of the package, so the stored record and the file agree.
    info.md5 = QString::fromLatin1(md5Hex(kPackage));
    // The path, the version and the version's details together are the record of a finished
    // download. A service started with them has a package waiting without a check or a download.
    const QVariantMap stored{{UpdateService::kKeyFilePath, path},
                             {UpdateService::kKeyVersion, info.version},
                             {UpdateService::kKeyInfo, QString::fromUtf8(json::serialize(json::value(info.toJson())))}};
    // Opened as a child workspace window, the kind that may not install.
    auto bar = open(stored, false);
    QVERIFY(bar);
    UpdateBannerState banner;
    banner.attach(bar->provider, &bar->rt());
    QTRY_COMPARE(banner.identityToken(), QStringLiteral("readyForConfirmation-false"));
    QVERIFY(!banner.showInstall());
    QVERIFY(!banner.showLater());
    QCOMPARE(banner.text(), QStringLiteral("请在主窗口中安装更新"));
    bar->state()->checkForUpdates();
    QTRY_VERIFY(bar->dialog());
    UpdateDialogState *dialog = bar->dialog();
    QCOMPARE(dialog->primaryLabel(), QStringLiteral("请在主窗口中安装更新"));
    QVERIFY(!dialog->primaryEnabled());
    QCOMPARE(dialog->statusText(), QStringLiteral("请在主窗口中安装更新"));
    // Both actions are called directly although the button is disabled. The refusal must therefore
    // sit in the state objects too, not just in the way the button is drawn.
    dialog->pressPrimary();
    banner.installNow();
    QTest::qWait(50);
    // Neither the installer nor the application's shutdown may have been asked for; the short wait
    // above gives a delayed request time to show.
    QVERIFY(bar->update->launcher->launches.isEmpty());
    QCOMPARE(bar->update->shutdown->requests, 0);
    // The primary window over the same stored package offers the install.
    auto primary = open(stored, true);
    // Same folder and same record with the primary flag set: now the install is offered, so the
    // refusal came from the window's role and not from the package.
    QVERIFY(primary);
    UpdateBannerState primaryBanner;
    primaryBanner.attach(primary->provider, &primary->rt());
    QTRY_COMPARE(primaryBanner.identityToken(), QStringLiteral("readyForConfirmation-false"));
    QVERIFY(primaryBanner.showInstall());
  }

  // The holders' notices are gathered into one recompute a turn, and the bar tells its
  // bindings only when what it shows changed: notices that change nothing (a DM line event,
  // an account store notice) leave it silent; a connectivity change is announced once with
  // its new label; a recompute asked for directly (the language's change) always is.
  void holderNoticesAreAnnouncedOnlyWhenTheBarChanged() {
    auto bar = open();
    QVERIFY(bar);
    StatusBarState *state = bar->state();
    QVERIFY(state);
    // Opening the bar can leave recomputes queued. A few turns of the event loop let them run
    // before the spy starts counting.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QSignalSpy changed(state, &StatusBarState::changed);
    const QString connection = state->connectionLabel();
    const QVariantList rows = state->detailRows();

    // The signals are emitted with no data changed behind them, and each round gets its own turn,
    // so a recompute can run each time and must find nothing new.
    for (int i = 0; i < 5; ++i) {
      emit bar->rt().service<ZazIzoVIProvider>().changed();
      emit bar->rt().service<AccountProvider>().changed();
      QCoreApplication::processEvents();
    }
    QCOMPARE(changed.count(), 0);
    QCOMPARE(state->detailRows(), rows);

    AppConnectivityEvent offline;
    offline.state = AppConnectivityState::offline;
    offline.source = AppConnectivitySource::api;
    offline.message = QStringLiteral("连接超时");
    offline.timestamp = QDateTime::currentDateTime();
    emit bar->rt().service<AppConnectivityService>().stream(offline);
    // Sent in the same turn as the connectivity event, so both notices must end in a single
    // announcement.
    emit bar->rt().service<ZazIzoVIProvider>().changed();
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(state->connectionLabel() != connection);
    // Further turns would bring out a second announcement that was still queued.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);

    // A direct call announces at once, before control returns, and does so although no figure
    // moved. The count goes from 1 to 2.
    state->recompute();
    QCOMPARE(changed.count(), 2);
  }

  // Each property tells of its own change through its group's signal: after each step, every
  // property whose value moved had its notify signal emitted (a property on the wrong group
  // would leave its chip showing the old figure), and a change of the connection leaves the
  // DM, unread and session chips' bindings alone. A direct recompute tells every group.
  void everyFigureThatMovesTellsOfItThroughItsOwnSignal() {
    auto bar = open();
    QVERIFY(bar);
    StatusBarState *state = bar->state();
    QVERIFY(state);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QMetaObject *meta = state->metaObject();
    // A property, its last known value and a spy on its notify signal. The unique_ptr makes the
    // struct move-only, which a std::vector can hold.
    struct Watched {
      QMetaProperty property;
      QVariant value;
      std::unique_ptr<QSignalSpy> spy;
    };
    std::vector<Watched> watched;
    // Starting at propertyOffset() keeps to the properties StatusBarState declares itself and
    // leaves out inherited ones such as objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      // A property without a notify signal has nothing to spy on.
      if (!p.hasNotifySignal()) continue;
      // Properties of one group share a signal, so their spies count together. A property on the
      // wrong group shows up when its value moves and its own spy stays at zero.
      watched.push_back({p, p.read(state), std::make_unique<QSignalSpy>(state, p.notifySignal())});
    }
    // A lower bound, so the loops below cannot pass by watching next to nothing.
    QVERIFY(watched.size() >= 17);
    // A name that is not found also gives false, so the names in the negative checks must match
    // the declared properties exactly.
    const auto notified = [&](const char *name) {
      for (const Watched &w : watched)
        if (qstrcmp(w.property.name(), name) == 0) return w.spy->count() > 0;
      return false;
    };
    // Compares each value with the one from the step before and then remembers the new one. The
    // spies' counts are left alone; the caller clears them after its own checks.
    const auto checkAndReset = [&](const char *step) {
      for (Watched &w : watched) {
        const QVariant now = w.property.read(state);
        if (now != w.value)
          QVERIFY2(w.spy->count() > 0, qPrintable(QStringLiteral("%1: %2 moved unannounced").arg(step, w.property.name())));
        w.value = now;
      }
    };

    AppConnectivityEvent offline;
    offline.state = AppConnectivityState::offline;
    offline.source = AppConnectivitySource::api;
    offline.message = QStringLiteral("连接超时");
    offline.timestamp = QDateTime::currentDateTime();
    const QString connection = state->connectionLabel();
    emit bar->rt().service<AppConnectivityService>().stream(offline);
    QTRY_VERIFY(state->connectionLabel() != connection);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    checkAndReset("offline");
    QVERIFY(notified("connectionLabel"));
    QVERIFY(notified("detailRows"));
    QVERIFY(!notified("dmLabel"));
    QVERIFY(!notified("unreadTotal"));
    QVERIFY(!notified("accountCount"));
    // The counts start from zero for the next step, so an announcement made here cannot stand in
    // for one missing there.
    for (Watched &w : watched) w.spy->clear();

    // Same source and time as before; the state and the message differ, which is enough to move
    // the label a second time.
    AppConnectivityEvent degraded = offline;
    degraded.state = AppConnectivityState::degraded;
    degraded.message = QStringLiteral("服务器响应超时");
    const QString offlineLabel = state->connectionLabel();
    emit bar->rt().service<AppConnectivityService>().stream(degraded);
    QTRY_VERIFY(state->connectionLabel() != offlineLabel);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    checkAndReset("degraded");
    for (Watched &w : watched) w.spy->clear();

    // No value changes here, so any counted signal comes from the direct call itself.
    state->recompute();
    // checkThrottled is left out, because a recompute is not required to announce it.
    for (const Watched &w : watched)
      if (qstrcmp(w.property.name(), "checkThrottled") != 0)
        QVERIFY2(w.spy->count() > 0, w.property.name());
  }

  void detailsDialogFollowsTheWindow() {
    auto bar = open();
    QVERIFY(bar);
    // The dialog has the bar's own state as its subject, so its rows and notes can be read from
    // the state without opening any QML.
    bar->state()->showDetails();
    const QVariantMap entry = DialogHelper::of(bar->rt()).dialogs().constLast().toMap();
    QVERIFY(entry.value("source").toString().endsWith("StatusDetailsDialog.qml"));
    QVERIFY(entry.value("closeOnMask").toBool());
    const QVariantList rows = bar->state()->detailRows();
    // Rows and notes are addressed by position in these tests. Adding or moving one changes the
    // indexes used here and in the language test below.
    QCOMPARE(rows.size(), 11);
    QCOMPARE(rows.at(9).toMap().value("value").toString(), QStringLiteral("不可用"));
    const QStringList notes = bar->state()->detailNotes();
    QCOMPARE(notes.size(), 4);
    QVERIFY(notes.at(2).startsWith(QStringLiteral("监控详情：")));
  }

  // In English the dialog says the workstation's own texts in English: the monitor's status,
  // the WebSocket's state and note, the API's outcome in the connection note; and no label
  // is cut in its column.
  void detailsSpeakTheWindowsLanguage() {
    auto bar = open();
    QVERIFY(bar);
    const UiLanguage english(QStringLiteral("en"));
    AppConnectivityEvent offline;
    offline.state = AppConnectivityState::offline;
    offline.source = AppConnectivitySource::api;
    offline.message = QStringLiteral("连接超时");
    offline.timestamp = QDateTime::currentDateTime();
    emit bar->rt().service<AppConnectivityService>().stream(offline);
    // Row 2 is the connection. Once it reads Offline the event has arrived and the texts are being
    // drawn up in English.
    QTRY_COMPARE(bar->state()->detailRows().at(2).toMap().value("value").toString(), QStringLiteral("Offline"));
    // Makes all the groups build their texts again in the language now set, including those the
    // connectivity event did not touch.
    bar->state()->recompute();
    // Covers CJK punctuation, the common ideographs and the full-width forms, so a leftover
    // full-width colon is caught even when the words around it are English.
    static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    QStringList said;
    for (const QVariant &row : bar->state()->detailRows())
      said << row.toMap().value("label").toString() << row.toMap().value("value").toString();
    said << bar->state()->detailNotes();
    for (const QString &text : std::as_const(said)) QVERIFY2(!text.contains(chinese), qPrintable(text));
    QCOMPARE(bar->state()->detailRows().at(1).toMap().value("value").toString(), QStringLiteral("Monitor unavailable"));
    QCOMPARE(bar->state()->detailRows().at(3).toMap().value("value").toString(), QStringLiteral("Disconnected"));
    // The event's message was given in Chinese, "连接超时", and has to come out translated inside the
    // note.
    QVERIFY2(bar->state()->detailNotes().constFirst().contains(QStringLiteral("Network disconnected (API: Connection timed out)")),
             qPrintable(bar->state()->detailNotes().constFirst()));

    // The dialog is created by itself, with a map whose "panel" is the bar's state, the same key
    // under which the update dialog's state is found above.
    auto dialog = qmltest::create(bar->rt(), QStringLiteral("widgets/status_bar/StatusDetailsDialog.qml"),
                                  {{"dialog", QVariantMap{{"panel", QVariant::fromValue<QObject *>(bar->state())}}}});
    QVERIFY(dialog);
    QList<QQuickItem *> labels;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
      if (item->objectName() == QLatin1String("statusDetailLabel")) labels << item;
      for (QQuickItem *child : item->childItems()) walk(child);
    };
    walk(qobject_cast<QQuickItem *>(dialog.get()));
    // One label item per row. This also makes sure that the width check below has labels to look
    // at.
    QCOMPARE(labels.size(), 11);
    // The implicit width is what the full text needs. A value above the real width would mean that
    // the label is cut in its column.
    for (QQuickItem *label : labels)
      QVERIFY2(label->implicitWidth() <= label->width(), qPrintable(label->property("text").toString()));
  }
};

QTEST_MAIN(StatusBarTest)
#include "tst_status_bar.moc"
