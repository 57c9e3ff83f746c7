// The update service against a local HTTPS server: the check, the stored state and its
// restore, the download with its limits and digest, the countdown and the installer launch.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QScopeGuard>
#include <QStandardPaths>
#include <sys/stat.h>

#include "../auth/auth_test_util.h"
#include "core/providers/update_provider.h"
#include "core/services/global_prefs.h"
#include "core/window/window_runtime.h"
#include "widgets/update/update_banner_state.h"
#include "widgets/update/update_dialog_state.h"
#include "test_language.h"
#include "update_fixture.h"

namespace {
// Runs UpdateService from the check through the download to the installer launch, and reads the
// outcome from its state, the stored keys, the files on disk and the launches a recording launcher
// collects. offer() sets what the server answers, start() runs a coroutine into an Outcome,
// finish() waits for that outcome in real time, and clock->advance() moves the time that the
// service's limits and countdowns use. The server lasts for the whole run, while init() gives each
// test a fresh folder and clock and releases the launch guard. Tests that need a waiting package
// first open a window just to learn its path, then open another with the matching stored keys.
const QString kPackagePath = QStringLiteral("/pkg/update.bin");
// 25 bytes repeated 200 times make 5000. That is more than the 10 and 100 bytes after which the
// stalling routes stop, so those downloads are cut off partway.
const QByteArray kPackage = QByteArray("#!/bin/sh\necho installer\n").repeated(200);
}  // namespace

// Windows are local to each test, so they are gone before the next init() replaces the folder and
// the clock they were made with.
class UpdateServiceTest : public QObject {
  Q_OBJECT

  TlsTestServer *server = nullptr;
  // QTemporaryDir deletes its folder when it is destroyed, so replacing it in init() also removes
  // the packages the previous test left.
  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<TestClock> clock;

  // Windows opened in one test share the clock, the server and the download folder, but each
  // starts from its own stored map. That makes it possible to place a file through one window and
  // restore it in another.
  std::unique_ptr<UpdateWindow> window(bool primary = true, QVariantMap stored = {}) {
    return std::make_unique<UpdateWindow>(*clock, *server, folder->path(), primary, stored);
  }
  // The package route always serves kPackage, so passing another md5 is the way to make a download
  // fail its digest check. A later call replaces both routes, which is how a test turns a bad
  // offer into a good one.
  void offer(const QString &version, bool force = false, const QByteArray &md5 = md5Hex(kPackage)) {
    server->setRoute(QStringLiteral("/version.json"),
                     TlsTestServer::json(versionJson(version, server->url(kPackagePath).toString(), md5, force)));
    TlsTestServer::Route package;
    package.body = kPackage;
    server->setRoute(kPackagePath, package);
  }
  // Meant for steps that report failure through their result. An error that was thrown is only
  // logged here, so a test that expects one keeps the Outcome and reads its error itself, as
  // countdownAndCancel does.
  template <class T>
  static T finish(const std::shared_ptr<Outcome<T>> &out) {
    // qWaitFor keeps the event loop running, without which the coroutine could not go on. A
    // timeout ends the whole run, because there is no value to return and QVERIFY cannot be used
    // in a function that returns one.
    if (!QTest::qWaitFor([&] { return out->done; }, 20000)) qFatal("the update step did not finish");
    if (!out->error.isEmpty()) qWarning() << "failed:" << out->error;
    if constexpr (!std::is_void_v<T>) return *out->value;
  }
  // Drops the install's result to fit the dialog's action, which returns Task<void>. The pointer
  // is a parameter, so it is copied into the coroutine frame and outlives the lambda that made the
  // call.
  static QCoro::Task<void> installThrough(UpdateProvider *provider) { co_await provider->installDownloadedUpdate(); }
  // Writes a verified package of `version` where a download would have put it.
  QString placePackage(const std::unique_ptr<UpdateWindow> &w, const QString &version) {
    // The service names the file itself, so the package lies exactly where an install will accept
    // it; the same file in another folder is refused.
    const QString path = w->service->packagePathFor(version);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(kPackage);
    return path;
  }
  // Builds the three keys a finished download leaves behind: the path, the version and the update
  // information as JSON. A window given this map finds the package on restore as if it had
  // downloaded it in an earlier run.
  QVariantMap storedPackage(const QString &path, const QString &version, bool force = false) {
    UpdateInfo info;
    info.version = version;
    info.force = force;
    // This is always the digest of kPackage. A test that changes the file's bytes therefore gets
    // the mismatch without touching the record.
    info.md5 = QString::fromLatin1(md5Hex(kPackage));
    return {{UpdateService::kKeyFilePath, path},
            {UpdateService::kKeyVersion, version},
            {UpdateService::kKeyInfo, QString::fromUtf8(json::serialize(json::value(info.toJson())))}};
  }

 private slots:
  void initTestCase() {
    // The test object owns the server as its QObject parent. If starting it fails, Qt Test runs
    // none of the test slots, instead of letting each one fail on its requests.
    server = new TlsTestServer(this);
    QVERIFY2(server->start(), qPrintable(server->errorString()));
  }
  void init() {
    folder = std::make_unique<QTemporaryDir>();
    clock = std::make_unique<TestClock>();
    // Several tests compare the complete list of requested paths, so requests from the previous
    // test must not remain in it.
    server->clearLog();
    // The guard belongs to the class, not to a window. Once a test has launched an installer,
    // later installs in this process would start nothing without this reset.
    UpdateService::resetInstallerLaunchGuardForTests();
  }

  void checkFindsANewerVersion() {
    auto w = window();
    // The blanks and the v are there on purpose: both the result and the service's record below
    // must hold the normalized 4.1.0.
    offer(QStringLiteral(" v4.1.0 "));
    QSignalSpy states(w->service.get(), &UpdateService::stateChanged);
    const UpdateCheckResult result = finish(start(w->service->checkForUpdates()));
    QVERIFY(result.hasUpdate);
    QVERIFY(!result.error);
    QCOMPARE(result.info->version, QStringLiteral("4.1.0"));
    QCOMPARE(w->service->latestUpdateInfo()->version, QStringLiteral("4.1.0"));
    QCOMPARE(w->service->flowState(), UpdateFlowState::idle);
    QVERIFY(states.count() >= 2);  // checking, then idle
    // The update is not forced, and a check by itself fetches only the information, although the
    // package is on offer too.
    QCOMPARE(server->requestedPaths(), QStringList{QStringLiteral("/version.json")});
    const auto headers = server->requests().first().headers;
    QCOMPARE(headers.value("user-agent"), QByteArray("Zidezuz/4.0.6+1"));
    QCOMPARE(headers.value("accept"), QByteArray("application/json; charset=utf-8"));
  }

  // An empty base keeps the address the window was given. The other columns choose the server's
  // answer, whether its certificate is accepted, and how the error text has to begin.
  void checkFailures_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("route");  // 0 none, 1 404, 2 bad JSON, 3 wrong type, 4 redirect to http, 5 silent
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("error");
    QTest::newRow("not configured") << "   " << 0 << true << "更新服务器 URL 未配置";
    QTest::newRow("http server") << "http://127.0.0.1:9/" << 0 << true << "Exception: 更新服务器必须使用 HTTPS";
    QTest::newRow("status 404") << "" << 1 << true << "Exception: 服务器返回错误: 404";
    QTest::newRow("bad JSON") << "" << 2 << true << "FormatException";
    QTest::newRow("number version") << "" << 3 << true << "TypeError";
    QTest::newRow("redirect leaves HTTPS") << "" << 4 << true << "Exception: 更新服务器必须使用 HTTPS";
    // The handshake fails before any answer is read, so the bad JSON behind this route must not
    // show up as a FormatException.
    QTest::newRow("unknown certificate") << "" << 2 << false << "SocketException";
    QTest::newRow("no answer in 10 s") << "" << 5 << true << "TimeoutException";
  }
  void checkFailures() {
    QFETCH(QString, base);
    QFETCH(int, route);
    QFETCH(bool, trusted);
    QFETCH(QString, error);
    auto w = window();
    // The row of blanks becomes an empty address, the unconfigured state; the http address is
    // passed as it stands.
    if (!base.isEmpty()) w->service->configure(base.trimmed().isEmpty() ? QString() : base);
    if (!trusted) w->service->setCaCertificates({});
    const QString path = QStringLiteral("/version.json");
    TlsTestServer::Route r;
    switch (route) {
      case 1: r.status = 404; break;
      case 2: r = TlsTestServer::json("{not json"); break;
      case 3: r = TlsTestServer::json(R"({"version":4})"); break;
      case 4: r.redirectTo = QStringLiteral("http://127.0.0.1:9/version.json"); break;
      case 5: r.holdHeaders = true; break;
      default: break;
    }
    // Rows with route 0 must fail before they ask this server. If a request did arrive, the 500
    // would give another error text and the row would fail.
    if (route == 0) r.status = 500;
    server->setRoute(path, r);
    auto out = start(w->service->checkForUpdates());
    if (route == 5) {
      // The clock moves only once the request has arrived. At 9999 ms the check must still be
      // running, and one more millisecond ends it at exactly 10 s.
      QTRY_VERIFY(!server->requests().isEmpty());
      clock->advance(9999);
      QVERIFY(!out->done);
      clock->advance(1);
    }
    const UpdateCheckResult result = finish(out);
    QVERIFY(!result.hasUpdate);
    // Only the beginning is compared, since several rows name just the kind of error and leave the
    // detail after it open.
    QVERIFY2(result.error && result.error->startsWith(error), qPrintable(result.error.value_or("<none>")));
    // After a failure nothing is known of an update and the flow is idle again, so the next check
    // can start.
    QVERIFY(!w->service->latestUpdateInfo());
    QCOMPARE(w->service->flowState(), UpdateFlowState::idle);
    QVERIFY(!w->service->isChecking());
  }

  // The running 4.0.6+1 and an offered 4.0.6: no update; the package on disk goes with its keys.
  void noNewerVersionClearsThePackage() {
    auto w = window();
    const QString path = placePackage(w, QStringLiteral("4.0.7"));
    auto stored = storedPackage(path, QStringLiteral("4.0.7"));
    stored.insert(UpdateService::kKeyBlockedReason, QStringLiteral("x"));
    auto w2 = window(true, stored);
    // The restore accepts the package first, since 4.0.7 is newer than the running 4.0.6+1. That
    // shows the removal below comes from the check and not from the restore.
    finish(start(w2->service->initialize()));
    QCOMPARE(w2->service->flowState(), UpdateFlowState::downloadedPendingInstall);
    offer(QStringLiteral("4.0.6"));
    const UpdateCheckResult result = finish(start(w2->service->checkForUpdates()));
    QVERIFY(!result.hasUpdate && !result.error);
    QVERIFY(!QFile::exists(path));
    // The keys have to go together with the file. A path left behind would name a missing package
    // at the next start, and a left reason would describe an install that no longer waits.
    for (const char *key : {UpdateService::kKeyFilePath, UpdateService::kKeyVersion, UpdateService::kKeyInfo,
                            UpdateService::kKeyBlockedReason})
      QVERIFY2(!w2->stored(key), key);
    QCOMPARE(w2->service->flowState(), UpdateFlowState::idle);
  }

  void downloadVerifiesAndStores() {
    auto w = window();
    // The offered digest is in capitals, so the comparison has to ignore letter case.
    offer(QStringLiteral("4.1.0"), false, md5Hex(kPackage).toUpper());
    finish(start(w->service->checkForUpdates()));
    // Created after the check, so it counts only the progress of the download.
    QSignalSpy progress(w->service.get(), &UpdateService::progressChanged);
    QVERIFY(finish(start(w->service->downloadUpdate(*w->service->latestUpdateInfo()))));
    const QString path = w->service->packagePathFor(QStringLiteral("4.1.0"));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("update_4.1.0") + update_rules::platformPackageSuffix());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), kPackage);
    // The data is written under the ".part" name and takes the final name once verified, so a file
    // under the final name is a complete one.
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    QVERIFY(progress.count() >= 1);
    // The last signal must say 100 percent and put the speed back to zero, or the view would keep
    // showing the speed of a download that has ended.
    QCOMPARE(progress.last().first().value<DownloadProgress>().progress, 100.0);
    QCOMPARE(progress.last().first().value<DownloadProgress>().speed, QStringLiteral("0 B/s"));
    QCOMPARE(w->storedText(UpdateService::kKeyFilePath), path);
    QCOMPARE(w->storedText(UpdateService::kKeyVersion), QStringLiteral("4.1.0"));
    // The stored information is what a later start checks the package against; storedPackage
    // builds the same three keys by hand.
    QVERIFY(w->storedText(UpdateService::kKeyInfo).contains(QStringLiteral("\"version\":\"4.1.0\"")));
    QCOMPARE(w->service->flowState(), UpdateFlowState::downloadedPendingInstall);
    QVERIFY(w->service->hasDownloadedLatestUpdate());
    QVERIFY(!w->service->isDownloading());
  }

  void downloadFailures_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("http address") << 0 << "Exception: 更新地址必须使用 HTTPS";
    QTest::newRow("not an address") << 1 << "Exception: 更新地址无效";
    QTest::newRow("status 404") << 2 << "Exception: 下载失败: 404";
    QTest::newRow("wrong digest") << 3 << "Exception: 文件校验失败：MD5 不匹配";
    QTest::newRow("no digest") << 4 << "Exception: 更新信息缺少 MD5，无法校验更新包";
    QTest::newRow("announced over 512 MiB") << 5 << "Exception: 更新包超过大小上限";
    QTest::newRow("received over the limit") << 6 << "Exception: 更新包超过大小上限";
    QTest::newRow("no headers in 30 s") << 7 << "TimeoutException";
    QTest::newRow("no data for 60 s") << 8 << "TimeoutException";
    QTest::newRow("redirect leaves HTTPS") << 9 << "Exception: 更新地址必须使用 HTTPS";
  }
  // A failed download deletes only its ".part" file: an earlier package of the same version
  // and the stored state stay; the failure text is stored.
  void downloadFailures() {
    QFETCH(int, kind);
    QFETCH(QString, error);
    auto w = window();
    // A good package already stands under the final name, so each kind of failure can show that it
    // leaves that file alone.
    const QString earlier = placePackage(w, QStringLiteral("4.1.0"));
    UpdateInfo info;
    info.version = QStringLiteral("4.1.0");
    info.md5 = QString::fromLatin1(md5Hex(kPackage));
    info.downloadUrl = server->url(kPackagePath).toString();
    TlsTestServer::Route r;
    r.body = kPackage;
    switch (kind) {
      case 0: info.downloadUrl = QStringLiteral("http://127.0.0.1:%1/p").arg(server->port()); break;
      case 1: info.downloadUrl = QStringLiteral("not a url"); break;
      case 2: r.status = 404; break;
      case 3: info.md5 = QStringLiteral("00000000000000000000000000000000"); break;
      case 4: info.md5.clear(); break;
      // Only the announced length is one byte too large; the body is still the small package. The
      // refusal therefore has to come from the header.
      case 5: r.announcedLength = UpdateService::kMaxPackageBytes + 1; break;
      case 6:
        // No length is announced here, so only counting the received bytes can stop the download:
        // 204800 are sent against a limit of 65536.
        w->service->setMaxPackageBytes(64 * 1024);
        r.noLength = true;
        r.streamBytes = 200 * 1024;
        break;
      case 7: r.holdHeaders = true; break;
      // The headers and 10 bytes arrive, so the 30 s limit for headers is already met and the 60 s
      // limit for silence applies.
      case 8: r.stallAfter = 10; break;
      case 9: r.redirectTo = QStringLiteral("http://127.0.0.1:9/p"); break;
      default: break;
    }
    server->setRoute(kPackagePath, r);
    auto out = start(w->service->downloadUpdate(info));
    if (kind == 7 || kind == 8) {
      QTRY_VERIFY(!server->requests().isEmpty());
      if (kind == 8) {
        // The stall counts from the last data: the first bytes may come in a read after the
        // headers', so the clock moves only once they are in.
        QTRY_VERIFY(w->service->downloadProgress() > 0);
        QVERIFY(QFile::exists(w->service->packagePathFor(info.version) + QStringLiteral(".part")));
      }
      // One millisecond before the limit the download must still be running; the next one ends it.
      // For the stall the 60 s start at the last data received.
      clock->advance(kind == 7 ? 29999 : 59999);
      QVERIFY(!out->done);
      clock->advance(1);
    }
    // A failed download returns false instead of throwing, and its reason is read from
    // lastInstallFailure().
    QVERIFY(!finish(out));
    QVERIFY2(w->service->lastInstallFailure().value_or(QString()).startsWith(error),
             qPrintable(w->service->lastInstallFailure().value_or("<none>")));
    QCOMPARE(w->storedText(UpdateService::kKeyLastFailure), *w->service->lastInstallFailure());
    QVERIFY(!QFile::exists(earlier + QStringLiteral(".part")));
    QVERIFY(QFile::exists(earlier));
    // The earlier package was only placed on disk and never recorded, so a path key here could
    // only come from the failed download.
    QVERIFY(!w->stored(UpdateService::kKeyFilePath));
    QCOMPARE(w->service->flowState(), UpdateFlowState::idle);
    QVERIFY(!w->service->isDownloading());
    if (kind == 5) QVERIFY(!QFile::exists(earlier + QStringLiteral(".part")));
  }

  void redirectWithinHttpsIsFollowed() {
    auto w = window();
    TlsTestServer::Route hop;
    hop.redirectTo = server->url(kPackagePath).toString();
    server->setRoute(QStringLiteral("/moved"), hop);
    offer(QStringLiteral("4.1.0"));
    UpdateInfo info;
    info.version = QStringLiteral("4.1.0");
    info.md5 = QString::fromLatin1(md5Hex(kPackage));
    info.downloadUrl = server->url(QStringLiteral("/moved")).toString();
    QVERIFY(finish(start(w->service->downloadUpdate(info))));
    // Both addresses are asked for in this order, and the digest is checked on what the second one
    // sends.
    QCOMPARE(server->requestedPaths(), (QStringList{QStringLiteral("/moved"), kPackagePath}));
  }

  // The kinds from 2 on carry a stored schedule. Kinds 2 and 3 differ only in the window, and kind
  // 4 differs from them in that its update is not forced.
  void restore_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("file gone") << 0;
    QTest::newRow("older than the running version") << 1;
    QTest::newRow("forced schedule passed, primary") << 2;
    QTest::newRow("forced schedule passed, child window") << 3;
    QTest::newRow("schedule of an optional update") << 4;
  }
  void restore() {
    QFETCH(int, kind);
    auto probe = window();
    // 4.0.5 lies below the running 4.0.6+1, which makes this package useless although its file and
    // digest are good.
    const QString version = kind == 1 ? QStringLiteral("4.0.5") : QStringLiteral("4.1.0");
    const QString path = kind == 0 ? folder->filePath(QStringLiteral("gone.run")) : placePackage(probe, version);
    QVariantMap stored = storedPackage(path, version, kind == 2 || kind == 3);
    // The planned moment is one second in the past, as when the program was closed before its
    // countdown ended.
    if (kind >= 2) stored.insert(UpdateService::kKeyScheduledAt, clock->nowMs() - 1000);
    auto w = window(kind != 3, stored);
    finish(start(w->service->initialize()));
    switch (kind) {
      case 0:
      case 1:
        QVERIFY(!w->stored(UpdateService::kKeyFilePath) && !w->stored(UpdateService::kKeyInfo));
        QCOMPARE(w->service->flowState(), UpdateFlowState::idle);
        // For kind 0 the file never existed; for kind 1 the restore has to delete it along with
        // its keys.
        QCOMPARE(QFile::exists(path), false);
        break;
      case 2:
        QCOMPARE(w->service->flowState(), UpdateFlowState::installScheduled);
        // A forced install whose time has passed does not start at once on restore; it gets a new
        // countdown of 3 s.
        QCOMPARE(w->service->installCountdownRemainingSeconds(), 3);
        clock->advance(3000);
        // The timer only begins the install, whose launch follows in a coroutine, so the result is
        // polled.
        QTRY_COMPARE(w->launcher->launches.size(), 1);
        QCOMPARE(w->shutdown->requests, 1);
        break;
      case 3:
        QCOMPARE(w->service->flowState(), UpdateFlowState::downloadedPendingInstall);
        QVERIFY(!w->service->isInstallCountdownActive());
        QVERIFY(w->stored(UpdateService::kKeyScheduledAt));  // left to the primary window
        clock->advance(10000);
        QCOMPARE(w->launcher->launches.size(), 0);
        break;
      case 4:
        QCOMPARE(w->service->flowState(), UpdateFlowState::downloadedPendingInstall);
        // An optional update does not resume its schedule. The package stays and waits for a new
        // decision.
        QVERIFY(!w->stored(UpdateService::kKeyScheduledAt));
        break;
      default: break;
    }
  }

  void installLaunchesOnceAndShutsDown() {
    auto probe = window();
    const QString path = placePackage(probe, QStringLiteral("4.1.0"));
    auto w = window(true, storedPackage(path, QStringLiteral("4.1.0")));
    // The lambda captures nothing. A coroutine lambda refers to its captures through the lambda
    // object, which may be gone by the time the coroutine resumes.
    w->service->setMetadataReader([]() -> QCoro::Task<std::optional<InstallationMetadata>> {
      co_return InstallationMetadata{QStringLiteral("current_user"), QStringLiteral("/opt/o'brien")};
    });
    // The false means the program is not to be started after the install. It appears as /NOLAUNCH
    // at the end of the arguments and in the stored launch key.
    QVERIFY(finish(start(w->service->installDownloadedUpdate(false))));
    QCOMPARE(w->launcher->launches.size(), 1);
    const auto launch = w->launcher->launches.first();
    QCOMPARE(launch.packagePath, path);
    QCOMPARE(launch.arguments,
             (QStringList{"/VERYSILENT", "/DIR=\"/opt/o'brien\"", "/CURRENTUSER", "/NOLAUNCH"}));
    QCOMPARE(launch.processId, 4242);
    // The script waits for the same process id that was passed to the launcher. The apostrophe in
    // the folder is plain in the argument list and quoted only here, in the shell text.
    QCOMPARE(launch.script, QStringLiteral("#!/bin/sh\nsetup_path='") + path +
                                QStringLiteral("'\nparent_pid=4242\n"
                                               "while kill -0 \"$parent_pid\" 2>/dev/null; do sleep 1; done\n"
                                               "exec \"$setup_path\" '/VERYSILENT' '/DIR=\"/opt/o'\\''brien\"' "
                                               "'/CURRENTUSER' '/NOLAUNCH'\n"));
    QCOMPARE(w->shutdown->requests, 1);
    QCOMPARE(w->stored(UpdateService::kKeyLaunchAfterInstall).value_or(QVariant()).toBool(), false);
    QCOMPARE(w->storedText(UpdateService::kKeyFilePath), path);  // the next start deletes it
    // A second request (the operator, a countdown, another window) starts no second launch.
    QVERIFY(finish(start(w->service->installDownloadedUpdate(true))));
    auto other = window(true, storedPackage(path, QStringLiteral("4.1.0")));
    finish(start(other->service->installDownloadedUpdate(true)));
    // Each window has its own recorder, so the sum shows that the guard holds across windows and
    // not just within one.
    QCOMPARE(w->launcher->launches.size() + other->launcher->launches.size(), 1);
  }

  void installRefusals_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("failure");
    // An all-users refusal leaves its text in installBlockedReason(), so the failure column is
    // empty and the test leaves the table's comparison early.
    QTest::newRow("all users") << 0 << "";
    QTest::newRow("no package") << 1 << "Exception: 更新文件不存在";
    QTest::newRow("changed after download") << 2 << "Exception: 文件校验失败：MD5 不匹配";
    QTest::newRow("outside the download folder") << 3 << "Exception: 更新包位置无效，已清除下载记录";
    QTest::newRow("child window") << 4 << "请在主窗口中安装更新";
    QTest::newRow("launcher fails") << 5 << "cannot start";
  }
  void installRefusals() {
    QFETCH(int, kind);
    QFETCH(QString, failure);
    auto probe = window();
    QString path = placePackage(probe, QStringLiteral("4.1.0"));
    if (kind == 1) QFile::remove(path);
    if (kind == 2) {
      QFile f(path);
      f.open(QIODevice::Append);
      f.write("tampered");
    }
    QTemporaryDir elsewhere;
    if (kind == 3) {
      // The name and the bytes stay the same and only the folder differs, so the location alone
      // must cause the refusal.
      const QString moved = elsewhere.filePath(QFileInfo(path).fileName());
      QFile::copy(path, moved);
      path = moved;
    }
    auto w = window(kind != 4, storedPackage(path, QStringLiteral("4.1.0")));
    if (kind == 0) {
      w->service->setMetadataReader([]() -> QCoro::Task<std::optional<InstallationMetadata>> {
        co_return InstallationMetadata{QStringLiteral("all_users"), QStringLiteral("/opt/R")};
      });
    }
    if (kind == 5) w->launcher->failure = QStringLiteral("cannot start");
    QVERIFY(!finish(start(w->service->installDownloadedUpdate(true))));
    // The recorder notes the attempt even when it reports a failure, hence one launch for kind 5.
    // The other kinds are refused before the launcher is called.
    QCOMPARE(w->launcher->launches.size(), kind == 5 ? 1 : 0);
    QCOMPARE(w->shutdown->requests, 0);
    // A refused or failed install must not keep the guard, or every later attempt would report
    // success and start nothing.
    QVERIFY(!UpdateService::installerLaunchArranged());
    if (kind == 0) {
      QCOMPARE(*w->service->installBlockedReason(),
               QStringLiteral("当前安装范围为所有用户安装，升级需要管理员确认，应用内不会直接静默覆盖。"));
      QCOMPARE(w->storedText(UpdateService::kKeyBlockedReason), *w->service->installBlockedReason());
      QCOMPARE(w->service->flowState(), UpdateFlowState::downloadedPendingInstall);
      // Scheduling is refused the same way: no countdown.
      finish(start(w->service->scheduleInstallAfterDownload(5000)));
      QVERIFY(!w->service->isInstallCountdownActive());
      return;
    }
    QCOMPARE(w->service->lastInstallFailure().value_or(QString()), failure);
    // A package that no longer matches its digest or lies in the wrong place loses its record, so
    // it is not offered again at the next start.
    if (kind == 2 || kind == 3) {
      QVERIFY(!w->stored(UpdateService::kKeyFilePath) && !w->stored(UpdateService::kKeyInfo));
      QCOMPARE(QFile::exists(path), kind == 3);  // a file not ours is never deleted
      QVERIFY(!w->service->hasDownloadedUpdate());
    }
    // The failure lies with the launcher and not with the package, so the record stays and the
    // install can be tried again.
    if (kind == 5) QVERIFY(w->stored(UpdateService::kKeyFilePath));
  }

  void countdownAndCancel() {
    auto probe = window();
    const QString path = placePackage(probe, QStringLiteral("4.1.0"));
    auto w = window(true, storedPackage(path, QStringLiteral("4.1.0")));
    finish(start(w->service->initialize()));
    finish(start(w->service->scheduleInstallAfterDownload(5000)));
    QCOMPARE(w->service->flowState(), UpdateFlowState::installScheduled);
    // The stored value is a point in time and not a duration, so a later start can compare it with
    // its own clock.
    QCOMPARE(w->stored(UpdateService::kKeyScheduledAt).value_or(QVariant()).toLongLong(), clock->nowMs() + 5000);
    QCOMPARE(w->service->installCountdownRemainingSeconds(), 5);
    clock->advance(100);
    // The remaining seconds are rounded down: 4900 ms left are shown as 4.
    QCOMPARE(w->service->installCountdownRemainingSeconds(), 4);  // 4.9 s left
    QSignalSpy ticks(w->service.get(), &UpdateService::stateChanged);
    clock->advance(900);
    // The two steps, 100 and 900 ms, add up to the first full second, which gives exactly one
    // signal with 4000 ms left.
    QCOMPARE(ticks.count(), 1);
    QCOMPARE(w->service->installCountdownRemainingSeconds(), 4);
    finish(start(w->service->cancelScheduledInstall()));
    QCOMPARE(w->service->flowState(), UpdateFlowState::downloadedPendingInstall);
    QVERIFY(!w->stored(UpdateService::kKeyScheduledAt));
    // Twice the planned time passes, which shows that the cancel stopped the timer and did not
    // merely change the state.
    clock->advance(10000);
    QCOMPARE(w->launcher->launches.size(), 0);

    // After a cancel the countdown starts again from the full 5 s: nothing happens at 4 s, and the
    // launch follows at 5 s.
    finish(start(w->service->scheduleInstallAfterDownload(5000)));
    clock->advance(4000);
    QCOMPARE(w->launcher->launches.size(), 0);
    clock->advance(1000);
    QTRY_COMPARE(w->launcher->launches.size(), 1);
    QVERIFY(!w->service->isInstallCountdownActive());
    // The schedule is removed when it is carried out, so the next start does not find a passed one
    // and begin another countdown.
    QVERIFY(!w->stored(UpdateService::kKeyScheduledAt));

    auto empty = window();
    // Cancelling with nothing scheduled and no package changes nothing and leaves the flow idle.
    finish(start(empty->service->cancelScheduledInstall()));
    QCOMPARE(empty->service->flowState(), UpdateFlowState::idle);
    // Scheduling without a package throws, so the test waits for the Outcome and reads its error
    // instead of calling finish(), which would only log it.
    auto refused = start(empty->service->scheduleInstallAfterDownload(5000));
    QTRY_VERIFY(refused->done);
    QCOMPARE(refused->error, QStringLiteral("本地没有可安装的更新包"));
  }

  // The automatic check: at once, then every 600 s; a forced update is downloaded and
  // installed after 5 s.
  void automaticCheckInstallsAForcedUpdate() {
    auto w = window();
    offer(QStringLiteral("4.1.0"), true);
    w->service->startAutoCheck();
    QTRY_COMPARE(w->service->flowState(), UpdateFlowState::installScheduled);
    // The package is requested right after the information, with no further call from the test:
    // the force flag alone carries the flow on.
    QCOMPARE(server->requestedPaths(), (QStringList{QStringLiteral("/version.json"), kPackagePath}));
    clock->advance(5000);
    QTRY_COMPARE(w->launcher->launches.size(), 1);
    QCOMPARE(w->shutdown->requests, 1);
  }

  void automaticCheckRepeatsAndStops() {
    auto w = window();
    offer(QStringLiteral("4.0.6"));
    w->service->startAutoCheck();
    QTRY_COMPARE(server->requests().size(), 1);
    // The check has to end before the clock moves, because its own 10 s limit runs on the same
    // clock and would expire in the jump.
    QTRY_VERIFY(!w->service->isChecking());
    clock->advance(599999);
    QCOMPARE(server->requests().size(), 1);
    // The first check ran at time 0, so this millisecond completes the 600000 ms until the second.
    clock->advance(1);
    QTRY_COMPARE(server->requests().size(), 2);
    QTRY_VERIFY(!w->service->isChecking());
    w->service->stopAutoCheck();
    // Two whole intervals pass without a request after the stop.
    clock->advance(1200000);
    QCOMPARE(server->requests().size(), 2);
  }

  // The provider mirrors the service and keeps the text of the last failed action.
  void providerMirrorsTheService() {
    auto w = window();
    // Declared after the window, so it is destroyed before the service it refers to.
    UpdateProvider provider(*w->service);
    QSignalSpy changed(&provider, &UpdateProvider::changed);
    // No check has run yet, so there is no information to download from; the refusal comes before
    // any request is sent.
    QVERIFY(!finish(start(provider.downloadUpdate())));
    QCOMPARE(provider.errorMessage(), QStringLiteral("没有可用的更新信息"));
    QVERIFY(server->requests().isEmpty());
    // The digest has the right length but is not the package's, so the download runs to its end
    // and fails only at the verification.
    offer(QStringLiteral("4.1.0"), false, QByteArray(32, '0'));
    finish(start(provider.checkForUpdates()));
    QVERIFY(provider.hasUpdate());
    QCOMPARE(provider.latestVersion(), QStringLiteral("4.1.0"));
    QCOMPARE(provider.currentVersion(), QStringLiteral("4.0.6+1"));
    QVERIFY(!finish(start(provider.downloadUpdate())));
    QCOMPARE(provider.errorMessage(), QStringLiteral("Exception: 文件校验失败：MD5 不匹配"));
    offer(QStringLiteral("4.1.0"));
    finish(start(provider.checkForUpdates()));
    QVERIFY(finish(start(provider.downloadUpdate())));
    // The successful download must clear the text the failed one left.
    QVERIFY(!provider.hasErrorMessage());
    QCOMPARE(provider.downloadProgress(), 100.0);
    QVERIFY(provider.isWaitingInstallConfirmation());
    QCOMPARE(provider.state(), QStringLiteral("UpdateFlowState.downloadedPendingInstall"));
    w->service->setMetadataReader([]() -> QCoro::Task<std::optional<InstallationMetadata>> {
      co_return InstallationMetadata{QStringLiteral("all_users"), QString()};
    });
    QVERIFY(!finish(start(provider.installDownloadedUpdate())));
    // The reason for a blocked install is also given as the error of the last action, so a view
    // that reads only errorMessage() still shows it.
    QCOMPARE(provider.errorMessage(), provider.installBlockedReason());
    QVERIFY(changed.count() > 5);
    // A failed check keeps a package on disk as the known update.
    server->setRoute(QStringLiteral("/version.json"), TlsTestServer::Route{500});
    finish(start(provider.checkForUpdates()));
    QVERIFY(provider.hasUpdate());
    QCOMPARE(provider.errorMessage(), QStringLiteral("Exception: 服务器返回错误: 500"));
    provider.dispose();
    // Signals from before dispose() are dropped. The service goes on changing state in the next
    // check, and the provider must pass none of it on.
    changed.clear();
    finish(start(w->service->checkForUpdates()));
    QCOMPARE(changed.count(), 0);
  }


  // The window's own service reads how the workstation is installed, at every install: the
  // metadata file in the user's default installation folder gives the installer its folder
  // and scope, and an installation for all users is refused with its reason.
  void windowServiceReadsTheInstallationMetadata_data() {
    QTest::addColumn<QByteArray>("file");  // "" for none
    QTest::addColumn<QStringList>("arguments");  // empty: refused
    QTest::newRow("current user, own folder")
        << QByteArray("[Installation]\nInstallScope=current_user\nDisplayVersion=4.0.6\nInstallDir=/home/op/apps/Ravovod\n")
        << QStringList{"/VERYSILENT", "/DIR=\"/home/op/apps/Ravovod\"", "/CURRENTUSER"};
    QTest::newRow("all users") << QByteArray("[Installation]\nInstallScope=all_users\nDisplayVersion=4.0.6\n")
                               << QStringList{};
    QTest::newRow("no metadata") << QByteArray() << QStringList{"/VERYSILENT"};
  }
  // Unlike the windows made by window(), this one takes UpdateService from the runtime and sets no
  // metadata reader, so the file is found and read the way the program does it. An empty list of
  // arguments in the table stands for a refusal.
  void windowServiceReadsTheInstallationMetadata() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, arguments);
    QTemporaryDir dataHome;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    // A failing QVERIFY returns from the middle of the function, and the guard puts the variable
    // back on that way out too.
    const auto restoreEnv = qScopeGuard([&] { qputenv("XDG_DATA_HOME", savedDataHome); });
    if (!file.isEmpty()) {
      QDir(dataHome.path()).mkpath(QStringLiteral("RavovodChat"));
      QFile ini(dataHome.filePath(QStringLiteral("RavovodChat/install-metadata.ini")));
      QVERIFY(ini.open(QIODevice::WriteOnly));
      ini.write(file);
    }
    auto probe = window();
    const QString path = placePackage(probe, QStringLiteral("4.1.0"));
    authtest::TestWindow desk(*clock, AppWindowScope::primary());
    const QVariantMap stored = storedPackage(path, QStringLiteral("4.1.0"));
    // The values are stored before the service is first asked for, so it finds the package like
    // one left by an earlier run.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) desk.prefsBackend->seed(it.key(), it.value());
    desk.prefsBackend->setImmediate(true);
    auto launcher = std::make_unique<RecordingInstallerLauncher>();
    // The runtime takes ownership in provide(), so the test keeps a plain pointer to read the
    // records. It may be used only while desk exists.
    RecordingInstallerLauncher *launches = launcher.get();
    QVERIFY(desk.runtime->provide<InstallerLauncherPort>(std::move(launcher)));
    // The recorder takes the place of a real shutdown, so the test can count the requests and keep
    // running.
    auto shutdown = std::make_unique<RecordingShutdown>();
    RecordingShutdown *shutdowns = shutdown.get();
    QVERIFY(desk.runtime->provide<ApplicationShutdownPort>(std::move(shutdown)));
    UpdateService &service = desk.runtime->service<UpdateService>();
    service.setDownloadFolder(folder->path());
    service.setVersionSource([] { return std::make_pair(QStringLiteral("4.0.6"), QStringLiteral("1")); });
    const bool launched = finish(start(service.installDownloadedUpdate(true)));
    QCOMPARE(launched, !arguments.isEmpty());
    if (arguments.isEmpty()) {
      QVERIFY(launches->launches.isEmpty());
      QCOMPARE(shutdowns->requests, 0);
      QCOMPARE(service.installBlockedReason().value_or(QString()),
               QStringLiteral("当前安装范围为所有用户安装，升级需要管理员确认，应用内不会直接静默覆盖。"));
      // The reason is also written to the window's preferences, under the same key that the check
      // clears when nothing newer is found.
      QCOMPARE(desk.runtime->service<GlobalPrefs>().value(QLatin1String(UpdateService::kKeyBlockedReason))
                   .value_or(QVariant()).toString(),
               *service.installBlockedReason());
      QCOMPARE(service.flowState(), UpdateFlowState::downloadedPendingInstall);
      return;
    }
    QCOMPARE(launches->launches.size(), 1);
    QCOMPARE(launches->launches.first().arguments, arguments);
    QCOMPARE(shutdowns->requests, 1);
  }

  // A forced schedule stored by an earlier start, on an installation for all users: the
  // restore resolves the refusal and starts no countdown, so the workstation does not end
  // again at every start; the stored schedule goes.
  void forcedScheduleOnAnAllUsersInstallationDoesNotResume() {
    auto probe = window();
    const QString path = placePackage(probe, QStringLiteral("4.1.0"));
    QVariantMap stored = storedPackage(path, QStringLiteral("4.1.0"), true);
    // With this passed schedule and a forced update, the restore test's primary window starts a 3
    // s countdown. Here only the installation scope differs.
    stored.insert(UpdateService::kKeyScheduledAt, clock->nowMs() - 1000);
    auto w = window(true, stored);
    // The reader is set before initialize(), because the restore already consults it when it finds
    // a forced schedule.
    w->service->setMetadataReader([]() -> QCoro::Task<std::optional<InstallationMetadata>> {
      co_return InstallationMetadata{QStringLiteral("all_users"), QStringLiteral("/opt/RavovodChat")};
    });
    finish(start(w->service->initialize()));
    QVERIFY(!w->service->isInstallCountdownActive());
    QCOMPARE(w->service->flowState(), UpdateFlowState::downloadedPendingInstall);
    QVERIFY(!w->stored(UpdateService::kKeyScheduledAt));
    QCOMPARE(w->storedText(UpdateService::kKeyBlockedReason),
             QStringLiteral("当前安装范围为所有用户安装，升级需要管理员确认，应用内不会直接静默覆盖。"));
    // This is well beyond the 3 s a resumed countdown would take, so an install that was only
    // delayed would show up here.
    clock->advance(10000);
    QCOMPARE(w->launcher->launches.size(), 0);
    QCOMPARE(w->shutdown->requests, 0);
  }

  // A package waits (4.1.0) when a later check offers 4.2.0 with another digest: installing
  // checks the waiting package against its own record and installs it.
  void waitingPackageIsCheckedAgainstItsOwnRecord() {
    auto probe = window();
    const QString path = placePackage(probe, QStringLiteral("4.1.0"));
    auto w = window(true, storedPackage(path, QStringLiteral("4.1.0")));
    finish(start(w->service->initialize()));
    // The new offer's digest does not fit the waiting file. If the install used the latest
    // information instead of the stored record, it would fail.
    offer(QStringLiteral("4.2.0"), false, QByteArray(32, 'b'));
    const UpdateCheckResult result = finish(start(w->service->checkForUpdates()));
    QVERIFY(result.hasUpdate);
    QCOMPARE(w->service->latestUpdateInfo()->version, QStringLiteral("4.2.0"));
    QVERIFY(finish(start(w->service->installDownloadedUpdate(true))));
    QCOMPARE(w->launcher->launches.size(), 1);
    QCOMPARE(w->launcher->launches.first().packagePath, path);
    // The launcher is handed the path and the installer runs only after this process ends, so the
    // file must still be there.
    QVERIFY(QFile::exists(path));
    QVERIFY(!w->service->lastInstallFailure());
    // A package whose own file changed is still refused.
    UpdateService::resetInstallerLaunchGuardForTests();
    {
      // The block closes the file, so the extra byte is on disk before the next window reads it.
      // The guard was released just above, because otherwise the install would return true without
      // looking at the package.
      QFile f(path);
      QVERIFY(f.open(QIODevice::Append));
      f.write("x");
    }
    auto again = window(true, storedPackage(path, QStringLiteral("4.1.0")));
    QVERIFY(!finish(start(again->service->installDownloadedUpdate(true))));
    QCOMPARE(again->service->lastInstallFailure().value_or(QString()), QStringLiteral("Exception: 文件校验失败：MD5 不匹配"));
  }

  // A verified package that waits stays until its successor is verified: the automatic
  // check finds 4.2.0, whose download is refused for its digest; 4.1.0 is still there to
  // install, and the refusal is said on the banner and in the dialog, not in the log only.
  // A good 4.2.0 then takes the earlier package's place.
  void aWaitingPackageStaysUntilItsSuccessorIsVerified() {
    auto probe = window();
    const QString earlier = placePackage(probe, QStringLiteral("4.1.0"));
    auto w = window(true, storedPackage(earlier, QStringLiteral("4.1.0")));
    UpdateProvider provider(*w->service);
    UpdateBannerState banner;
    banner.attach(&provider, nullptr);
    finish(start(w->service->initialize()));
    offer(QStringLiteral("4.2.0"), false, QByteArray(32, 'b'));
    // The offer is not forced, yet the automatic check downloads it; being forced decides only
    // whether the install follows by itself.
    w->service->startAutoCheck();
    QTRY_VERIFY_WITH_TIMEOUT(w->service->downloadFailure().has_value(), 20000);
    // The failure is recorded before the download flag is sure to have dropped, so both are
    // awaited.
    QTRY_VERIFY(!w->service->isDownloading());
    // Stopped so that no repeated check can replace the failure while it is examined.
    w->service->stopAutoCheck();
    QCOMPARE(w->service->downloadFailure()->version, QStringLiteral("4.2.0"));
    QCOMPARE(w->service->downloadFailure()->text, QStringLiteral("Exception: 文件校验失败：MD5 不匹配"));
    QVERIFY(QFile::exists(earlier));
    QVERIFY(w->service->hasDownloadedUpdate());
    QCOMPARE(w->service->downloadedVersion().value_or(QString()), QStringLiteral("4.1.0"));
    QCOMPARE(w->storedText(UpdateService::kKeyFilePath), earlier);
    QTRY_COMPARE(banner.phase(), QStringLiteral("downloadFailed"));
    QVERIFY(banner.text().contains(QStringLiteral("MD5")));
    QVERIFY(banner.text().contains(QStringLiteral("4.1.0")));
    // The failed download concerns 4.2.0 only, so the install button stays for the waiting 4.1.0.
    QVERIFY(banner.showInstall());
    {
      // The dialog opened now says why 4.2.0 is not there and which package installs.
      update_view::DialogInputs in;
      in.isDownloaded = provider.hasDownloadedUpdate();
      // The information is that of 4.2.0 while the path is that of 4.1.0, which is why the
      // feedback has to name the package that would be installed.
      UpdateDialogState dialog(*provider.updateInfo(), in, provider.downloadedFilePath(), &provider);
      QCOMPARE(dialog.version(), QStringLiteral("4.2.0"));
      QCOMPARE(dialog.feedbackTitle(), QStringLiteral("下载未完成"));
      QVERIFY(dialog.feedbackText().contains(QStringLiteral("MD5")));
      QVERIFY(dialog.feedbackText().contains(QStringLiteral("4.1.0")));
    }

    offer(QStringLiteral("4.2.0"));
    QVERIFY(finish(start(w->service->checkForUpdates())).hasUpdate);
    QVERIFY(finish(start(w->service->downloadLatestUpdateInBackground())));
    QVERIFY(!w->service->downloadFailure());
    QCOMPARE(w->service->downloadedVersion().value_or(QString()), QStringLiteral("4.2.0"));
    QVERIFY(QFile::exists(w->service->packagePathFor(QStringLiteral("4.2.0"))));
    // The earlier file goes only now, after its successor passed the digest check, so there was a
    // package to install throughout.
    QVERIFY(!QFile::exists(earlier));
    QTRY_COMPARE(banner.phase(), QStringLiteral("readyForConfirmation"));
  }

  // On an installation for all users the install is refused: the banner and a dialog that
  // opened with the package (before the reason was known) both say why, in both languages.
  void anAllUsersRefusalIsSaid_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("reason");
    QTest::newRow("zh") << false << "当前安装范围为所有用户安装，升级需要管理员确认，应用内不会直接静默覆盖。";
    QTest::newRow("en") << true
                        << "This installation is for all users. Upgrading needs an administrator's confirmation, so "
                           "the app will not overwrite it silently.";
  }
  void anAllUsersRefusalIsSaid() {
    QFETCH(bool, english);
    QFETCH(QString, reason);
    const UiLanguage language(english);
    auto probe = window();
    const QString path = placePackage(probe, QStringLiteral("4.1.0"));
    auto w = window(true, storedPackage(path, QStringLiteral("4.1.0")));
    w->service->setMetadataReader([]() -> QCoro::Task<std::optional<InstallationMetadata>> {
      co_return InstallationMetadata{QStringLiteral("all_users"), QStringLiteral("/opt/R")};
    });
    UpdateProvider provider(*w->service);
    UpdateBannerState banner;
    banner.attach(&provider, nullptr);
    finish(start(w->service->initialize()));
    QTRY_COMPARE(banner.phase(), QStringLiteral("readyForConfirmation"));
    // The restore found no schedule and did not ask for the scope, so the install is still
    // offered. The refusal becomes known only when it is tried.
    QVERIFY(banner.showInstall());
    update_view::DialogInputs in;
    in.isDownloaded = true;
    UpdateInfo info;
    info.version = QStringLiteral("4.1.0");
    UpdateDialogState dialog(info, in, path, &provider);
    // Only the primary action is given. It goes through the provider, and the dialog is told of
    // the refusal by that same provider.
    dialog.setActions({}, [p = &provider] { return installThrough(p); }, {});
    QVERIFY(dialog.primaryEnabled());
    QCOMPARE(dialog.feedbackKind(), QString());
    dialog.pressPrimary();
    QTRY_VERIFY(!dialog.primaryEnabled());
    QCOMPARE(dialog.feedbackKind(), QStringLiteral("blocked"));
    QCOMPARE(dialog.feedbackText(), reason);
    // Pressing install again would bring the same refusal, so the button goes and the reason takes
    // its place.
    QVERIFY(!banner.showInstall());
    QCOMPARE(banner.text(), reason);
    QVERIFY(banner.isWarning());
    QVERIFY(w->launcher->launches.isEmpty());
  }

  // A refused download with nothing waiting: the banner says why and the dialog offers
  // "重新下载" with the reason, not "下载并更新" as if nothing had happened.
  void aBackgroundRefusalIsSaid() {
    auto w = window();
    UpdateProvider provider(*w->service);
    UpdateBannerState banner;
    banner.attach(&provider, nullptr);
    offer(QStringLiteral("4.2.0"), false, QByteArray(32, 'b'));
    w->service->startAutoCheck();
    QTRY_VERIFY_WITH_TIMEOUT(w->service->downloadFailure().has_value(), 20000);
    QTRY_VERIFY(!w->service->isDownloading());
    w->service->stopAutoCheck();
    QVERIFY(!w->service->hasDownloadedUpdate());
    QTRY_COMPARE(banner.phase(), QStringLiteral("downloadFailed"));
    QVERIFY(banner.text().contains(QStringLiteral("MD5")));
    QVERIFY(!banner.showInstall());
    // The inputs keep their defaults and the path is empty, which describes a dialog opened with
    // no package on disk.
    update_view::DialogInputs in;
    UpdateDialogState dialog(*provider.updateInfo(), in, QString(), &provider);
    // The label follows from the failure the provider knows, not from the inputs, which say
    // nothing of an earlier attempt.
    QCOMPARE(dialog.primaryLabel(), QStringLiteral("重新下载"));
    QCOMPARE(dialog.feedbackKind(), QStringLiteral("retry"));
    QVERIFY(dialog.feedbackText().contains(QStringLiteral("MD5")));
  }

  // The download folder is the user's own: made mode 0700, never a link; the ".part" file is
  // made afresh, so a link planted under its name is removed and its target left alone.
  void downloadFolderIsTheUsersOwn_data() {
    QTest::addColumn<int>("kind");  // 0 link at the .part name, 1 folder open to all, 2 folder is a link
    QTest::addColumn<bool>("downloads");
    QTest::newRow("a link planted at the download file") << 0 << true;
    QTest::newRow("a folder open to everyone is closed") << 1 << true;
    QTest::newRow("a folder that is a link is refused") << 2 << false;
  }
  void downloadFolderIsTheUsersOwn() {
    QFETCH(int, kind);
    QFETCH(bool, downloads);
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    {
      // This file stands for something of the user's outside the download folder. The block closes
      // it, so its text is on disk before a link points to it.
      QFile f(victim);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("keep me");
    }
    // A subfolder is used so that kind 2 can replace it with a link without touching the temporary
    // folder itself.
    QString downloadFolder = folder->filePath(QStringLiteral("updates"));
    QVERIFY(QDir().mkpath(downloadFolder));
    if (kind == 1) QVERIFY(::chmod(QFile::encodeName(downloadFolder).constData(), 0777) == 0);
    if (kind == 2) {
      // QFile::link does not replace an existing entry, so the real folder has to go first.
      QVERIFY(QDir(downloadFolder).removeRecursively());
      QVERIFY(QFile::link(outside.path(), downloadFolder));
    }
    auto w = window();
    w->service->setDownloadFolder(downloadFolder);
    offer(QStringLiteral("4.1.0"));
    finish(start(w->service->checkForUpdates()));
    const QString part = w->service->packagePathFor(QStringLiteral("4.1.0")) + QStringLiteral(".part");
    // The link is planted after the check and before the download, at the exact name the download
    // will use. Opening that name for writing would follow the link and overwrite the victim.
    if (kind == 0) QVERIFY(QFile::link(victim, part));
    const bool ok = finish(start(w->service->downloadUpdate(*w->service->latestUpdateInfo())));
    QCOMPARE(ok, downloads);
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
    if (downloads) {
      QFile package(w->service->packagePathFor(QStringLiteral("4.1.0")));
      QVERIFY(package.open(QIODevice::ReadOnly));
      QCOMPARE(package.readAll(), kPackage);
      struct stat st {};
      // lstat looks at the entry itself and does not follow a link. The mask removes the file type
      // and keeps the permission and special bits, so 0777 must have become exactly 0700.
      QCOMPARE(::lstat(QFile::encodeName(downloadFolder).constData(), &st), 0);
      QCOMPARE(int(st.st_mode & 07777), 0700);
    } else {
      // The link leads to this folder, so a package or ".part" file written through it would
      // appear in the list.
      QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{QStringLiteral("victim")});
      QVERIFY(w->service->lastInstallFailure().value_or(QString()).contains(QStringLiteral("not a folder of its own")));
    }
  }

  // Without a folder of its own the service uses the user's cache folder, and the installer
  // script goes beside the package, never into the shared temporary folder.
  void defaultFoldersAreTheUsersCache() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QVERIFY(!cache.isEmpty());
    QCOMPARE(UpdateService::defaultDownloadFolder(), QDir(cache).filePath(QStringLiteral("updates")));
    // Only the clock is given and no folder is set, so the service has to fall back to its
    // default. The launcher below is likewise made without a folder.
    UpdateService::Deps deps;
    deps.clock = clock.get();
    UpdateService bare(deps);
    QCOMPARE(bare.downloadFolder(), UpdateService::defaultDownloadFolder());
    ShellInstallerLauncher launcher;
    QCOMPARE(QFileInfo(launcher.scriptPath(7)).absolutePath(), UpdateService::defaultDownloadFolder());
  }

  // ".part" files of downloads that never finished: the primary window's restore removes
  // them, and a window that closes mid-download removes its own.
  void abandonedDownloadsAreRemoved() {
    const QString left = folder->filePath(QStringLiteral("update_4.0.9.run.part"));
    {
      QFile f(left);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(1000, 'x'));
    }
    // The child window shares the folder and may open while another window is downloading, so it
    // must not remove a ".part" file that could still be in use.
    auto child = window(false);
    finish(start(child->service->initialize()));
    QVERIFY(QFile::exists(left));  // only the primary window clears the folder
    auto w = window();
    finish(start(w->service->initialize()));
    QVERIFY(!QFile::exists(left));

    TlsTestServer::Route slow;
    slow.body = kPackage;
    // The answer stops after 100 of its 5000 bytes, so the download is certain to be unfinished
    // when the window closes.
    slow.stallAfter = 100;
    server->setRoute(kPackagePath, slow);
    UpdateInfo info;
    info.version = QStringLiteral("4.1.0");
    info.md5 = QString::fromLatin1(md5Hex(kPackage));
    info.downloadUrl = server->url(kPackagePath).toString();
    auto running = start(w->service->downloadUpdate(info));
    // The path is taken now, because the service that names it is gone once the window is reset.
    const QString part = w->service->packagePathFor(QStringLiteral("4.1.0")) + QStringLiteral(".part");
    QTRY_VERIFY(QFile::exists(part));
    // Some data has to have arrived, so that the file being removed is one the download is really
    // writing.
    QTRY_VERIFY(w->service->downloadProgress() > 0);
    w.reset();
    QVERIFY(!QFile::exists(part));
  }

  // What the about tab says of the last check: "最新" only after a check that found nothing
  // newer; a failed check says so and why.
  void aboutTabTellsWhatTheLastCheckFound() {
    auto w = window();
    UpdateProvider provider(*w->service);
    QCOMPARE(provider.aboutChip(), QStringLiteral("尚未检查更新"));
    QCOMPARE(provider.aboutDetail(), QString());
    // The http address is refused without a request, which makes a failed check that does not
    // depend on the server.
    w->service->configure(QStringLiteral("http://127.0.0.1:9"));
    finish(start(provider.checkForUpdates()));
    QCOMPARE(provider.checkStatus(), QStringLiteral("failed"));
    QCOMPARE(provider.aboutChip(), QStringLiteral("检查失败"));
    // The detail puts its own words before the reason and drops the "Exception: " that the check's
    // error text begins with.
    QCOMPARE(provider.aboutDetail(), QStringLiteral("检查更新失败：更新服务器必须使用 HTTPS"));
    w->service->configure(server->url(QString()).toString());
    offer(QStringLiteral("4.0.6"));
    finish(start(provider.checkForUpdates()));
    QCOMPARE(provider.checkStatus(), QStringLiteral("upToDate"));
    QCOMPARE(provider.aboutChip(), QStringLiteral("最新"));
    // The reason of the earlier failure must not stay beside the version once a check has
    // succeeded.
    QCOMPARE(provider.aboutDetail(), QString());
    offer(QStringLiteral("4.1.0"));
    finish(start(provider.checkForUpdates()));
    QCOMPARE(provider.aboutChip(), QStringLiteral("有新版本 4.1.0"));
    // A window that does not trust the server's certificate.
    auto untrusting = window();
    untrusting->service->setCaCertificates({});
    // A provider of its own on a second window: the status belongs to each service, so the found
    // 4.1.0 of the first one does not show here.
    UpdateProvider refused(*untrusting->service);
    finish(start(refused.checkForUpdates()));
    QCOMPARE(refused.aboutChip(), QStringLiteral("检查失败"));
    QVERIFY2(refused.aboutDetail().startsWith(QStringLiteral("检查更新失败：SocketException")),
             qPrintable(refused.aboutDetail()));
  }

  // The real launcher: the script waits for the process to end, then runs the package.
  void shellLauncherRunsThePackageAfterTheProcessEnds() {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString package = dir.filePath(QStringLiteral("update_4.1.0.run"));
    QFile f(package);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The package is a script that prints each argument followed by a blank into the marker, so
    // the text shows where one argument ends and the next begins. No execute permission is set
    // here; the launcher has to see to it, because its script runs the file with exec.
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s ' \"$@\" > '%1'\n").arg(marker).toUtf8());
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    f.close();
    // No process has this id: the script goes on at once.
    ShellInstallerLauncher launcher(dir.path());
    // An empty text means the launch succeeded; otherwise it would hold the reason.
    QCOMPARE(launcher.launchAfterExit(package, {QStringLiteral("/VERYSILENT"), QStringLiteral("it's")}, 999999), QString());
    // The shell makes the marker empty before the package's printf writes to it: read what
    // it holds until it is written.
    auto written = [&] {
      QFile out(marker);
      return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    };
    // The script is a process of its own and runs in real time, which no test clock can shorten.
    // The apostrophe must arrive unchanged after the shell's quoting.
    QTRY_COMPARE_WITH_TIMEOUT(written(), QByteArray("/VERYSILENT it's "), 10000);
    // The script is still there after it ran, so it can be compared with the text the pure rule
    // builds from the same values.
    QFile script(launcher.scriptPath(999999));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(script.readAll()),
             update_rules::installerScript(package, {QStringLiteral("/VERYSILENT"), QStringLiteral("it's")}, 999999));
  }
};

// The banner and dialog states used here are plain objects without a visible window, so a core
// application without a display is enough.
QTEST_GUILESS_MAIN(UpdateServiceTest)
#include "tst_update_service.moc"
