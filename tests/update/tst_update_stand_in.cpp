// The update service against the stand-in's own update server (tools/devbackend, in-process):
// what the run command offers can be checked, downloaded and verified with the server's
// certificate as the one extra authority, and the stand-in's refusals are refused.
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "devbackend/update_server.h"
#include "update_fixture.h"

// Runs each case over real HTTPS on the loopback address, with a new server, update window and
// temporary folder per case. A case gets its pair from open(), starts a step of the window's
// service and lets finish() wait for the outcome. It then compares what the service reports with
// what the server logged as requested. The one shared object is the TLS server made in
// initTestCase(), which must exist before open() is called.
class UpdateStandInTest : public QObject {
  Q_OBJECT

  struct Desk {
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the service is configured with this server's address.
    std::unique_ptr<devbackend::UpdateServer> server;
    std::unique_ptr<UpdateWindow> window;
  };
  // UpdateWindow wants a TLS test server for its defaults; the stand-in's replaces them.
  TlsTestServer *unused = nullptr;

  // Folder, speed and package size are overwritten here, so a caller's values for them are lost;
  // other options pass through. Returns null if the server can't start, which callers must check.
  std::unique_ptr<Desk> open(TestClock &clock, const QString &folder, devbackend::UpdateServer::Options options) {
    auto desk = std::make_unique<Desk>();
    options.folder = folder + QStringLiteral("/server");
    options.bytesPerSecond = 0;
    options.packageBytes = 64 * 1024;
    desk->server = std::make_unique<devbackend::UpdateServer>(options);
    if (!desk->server->start()) {
      qWarning() << desk->server->errorString();
      return nullptr;
    }
    desk->window = std::make_unique<UpdateWindow>(clock, *unused, folder + QStringLiteral("/downloads"));
    desk->window->service->configure(desk->server->url(QString()).toString());
    desk->window->service->setCaCertificates(QSslCertificate::fromPath(desk->server->certificateFile()));
    return desk;
  }
  template <class T>
  static T finish(const std::shared_ptr<Outcome<T>> &out) {
    // qWaitFor keeps the event loop running for up to 20 seconds. QVERIFY can't be used here,
    // since it returns without a value, so a timeout aborts the whole run.
    if (!QTest::qWaitFor([&] { return out->done; }, 20000)) qFatal("the update step did not finish");
    return *out->value;
  }

 private slots:
  void initTestCase() {
    unused = new TlsTestServer(this);
    QVERIFY2(unused->start(), qPrintable(unused->errorString()));
  }

  void offersAVerifiablePackage() {
    TestClock clock;
    QTemporaryDir dir;
    auto desk = open(clock, dir.path(), {});
    QVERIFY(desk);
    const UpdateCheckResult result = finish(start(desk->window->service->checkForUpdates()));
    QVERIFY2(result.hasUpdate, qPrintable(result.error.value_or(QString())));
    QCOMPARE(result.info->version, QStringLiteral("99.0.0"));
    QVERIFY(result.info->downloadUrl.startsWith(QStringLiteral("https://127.0.0.1:")));
    QVERIFY(finish(start(desk->window->service->downloadUpdate(*result.info))));
    QFile package(*desk->window->service->downloadedFilePath());
    QVERIFY(package.open(QIODevice::ReadOnly));
    const QByteArray bytes = package.readAll();
    // toHex() gives lowercase digits, so the advertised MD5 must be lowercase too.
    QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()), result.info->md5);
    QCOMPARE(qint64(bytes.size()), result.info->size);
    QVERIFY(bytes.startsWith("#!/bin/sh\n"));
    QVERIFY(bytes.contains(desk->server->ranLogFile().toUtf8()));
    // The list is compared whole and in order: one request for the check, one for the download. A
    // retry or an extra request fails the test.
    QCOMPARE(desk->server->requestedPaths(),
             (QStringList{QStringLiteral("/version.json"), QStringLiteral("/packages/ravovod-99.0.0.run")}));
  }

  void refusals_data() {
    QTest::addColumn<bool>("wrongDigest");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("error");
    QTest::newRow("a digest the package lacks") << true << "127.0.0.1"
                                                << "Exception: 文件校验失败：MD5 不匹配";
    QTest::newRow("a certificate of another host") << false << "updates.example.invalid"
                                                   << "SocketException";
  }
  void refusals() {
    QFETCH(bool, wrongDigest);
    QFETCH(QString, host);
    QFETCH(QString, error);
    TestClock clock;
    QTemporaryDir dir;
    devbackend::UpdateServer::Options options;
    options.wrongDigest = wrongDigest;
    options.certificateHost = host;
    auto desk = open(clock, dir.path(), options);
    QVERIFY(desk);
    const UpdateCheckResult result = finish(start(desk->window->service->checkForUpdates()));
    // Only the certificate row has wrongDigest false, so this branch expects the check itself to
    // fail. A new row with a correct digest would land here too.
    if (!wrongDigest) {
      QVERIFY(!result.hasUpdate);
      QVERIFY2(result.error && result.error->startsWith(error), qPrintable(result.error.value_or(QString())));
      // The TLS handshake fails before any HTTP request is sent, so no path is recorded.
      QVERIFY(desk->server->requestedPaths().isEmpty());
      return;
    }
    // A wrong digest doesn't stop the check; it shows only once the package bytes have been
    // downloaded and hashed.
    QVERIFY(result.hasUpdate);
    QVERIFY(!finish(start(desk->window->service->downloadUpdate(*result.info))));
    QCOMPARE(desk->window->service->lastInstallFailure().value_or(QString()), error);
    QVERIFY(!desk->window->service->hasDownloadedUpdate());
  }
};

QTEST_GUILESS_MAIN(UpdateStandInTest)
#include "tst_update_stand_in.moc"
