// Endpoint configuration: how the build-time settings are normalised.
#include <QTest>

#include "core/config/app_config.h"
#include "core/window/window_runtime.h"

// Feeds raw build settings to AppConfig::loadFrom() and checks the addresses that come out: API
// origin and version, socket base, update server and the certificate file. A table covers the
// normalising rules, with the REST base checked in every row as the origin, "/api/" and the
// version joined together. Further tests call the static helpers directly, load one object twice,
// and look at the instance a WindowRuntime hands out. Nothing here opens a connection, so the host
// names need not exist.
class AppConfigTest : public QObject {
  Q_OBJECT
 private slots:
  // The first four columns are inputs, in the field order that loadFrom() receives them; the last
  // four are the expected results. An empty input means that the setting was not given.
  void normalisation_data() {
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QString>("apiVersion");
    QTest::addColumn<QString>("wsBase");
    QTest::addColumn<QString>("updateServer");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("wsBaseUrl");
    QTest::addColumn<QString>("updateUrl");

    // Read from AppConfig instead of being written out, so rows that fall back to a default still
    // hold when that default changes.
    const QString builtIn = AppConfig::builtInApiOrigin();
    const QString builtInUpdate = AppConfig::builtInUpdateServerUrl();
    QTest::newRow("bare origin") << "https://cs.example.com"
                                 << "v1"
                                 << ""
                                 << "https://dl.example.com/app"
                                 << "https://cs.example.com"
                                 << "v1"
                                 << "wss://cs.example.com"
                                 << "https://dl.example.com/app";
    // A full REST base is split at "/api/". The version found there, v2, wins over the separate
    // setting v1, and the trailing slash is dropped.
    QTest::newRow("full REST base with slash") << "https://cs.example.com/api/v2/"
                                               << "v1"
                                               << ""
                                               << ""
                                               << "https://cs.example.com"
                                               << "v2"
                                               << "wss://cs.example.com" << builtInUpdate;
    // Surrounding spaces go, and "/API" is recognised in capitals. No version follows it, so the
    // separate setting v7 is used; the port is kept in both addresses.
    QTest::newRow("origin with /API") << " http://10.0.0.5:8080/API "
                                      << "v7"
                                      << ""
                                      << ""
                                      << "http://10.0.0.5:8080"
                                      << "v7"
                                      << "ws://10.0.0.5:8080" << builtInUpdate;
    // The split is made at the last "/api/": the earlier one stays part of the origin, giving
    // ".../api/x" and v3. The socket base keeps that path as well.
    QTest::newRow("last /api/ segment wins") << "https://h.example.com/api/x/api/v3"
                                             << ""
                                             << ""
                                             << ""
                                             << "https://h.example.com/api/x"
                                             << "v3"
                                             << "wss://h.example.com/api/x" << builtInUpdate;
    QTest::newRow("version /api/v3/") << "https://a.example.com"
                                      << "/api/v3/"
                                      << ""
                                      << ""
                                      << "https://a.example.com"
                                      << "v3"
                                      << "wss://a.example.com" << builtInUpdate;
    QTest::newRow("blank version") << "https://a.example.com"
                                   << "  "
                                   << ""
                                   << ""
                                   << "https://a.example.com"
                                   << "v1"
                                   << "wss://a.example.com" << builtInUpdate;
    // Letter case is kept in the version itself; only the "api" in front of it is matched without
    // regard to case.
    QTest::newRow("V3 stays") << "https://a.example.com"
                              << "V3"
                              << ""
                              << ""
                              << "https://a.example.com"
                              << "V3"
                              << "wss://a.example.com" << builtInUpdate;
    QTest::newRow("empty base gives built-in")
        << ""
        << ""
        << ""
        << "" << builtIn << "v1" << QString(builtIn).replace("http://", "ws://") << builtInUpdate;
    // The override's own scheme decides between wss and ws: the origin is plain http, yet HTTPS in
    // the override gives wss. The scheme is matched in capitals too, and the "/ws/" ending is
    // removed.
    QTest::newRow("ws override https + /ws/") << "http://a.example.com"
                                              << "v1"
                                              << "HTTPS://rt.example.com/ws/"
                                              << ""
                                              << "http://a.example.com"
                                              << "v1"
                                              << "wss://rt.example.com" << builtInUpdate;
    QTest::newRow("ws override http + /WS") << "https://a.example.com"
                                            << "v1"
                                            << "http://rt:81/WS"
                                            << ""
                                            << "https://a.example.com"
                                            << "v1"
                                            << "ws://rt:81" << builtInUpdate;
    // An override that already has a socket scheme keeps it and loses just the trailing slash.
    QTest::newRow("ws override other scheme") << "https://a.example.com"
                                              << "v1"
                                              << "wss://rt.example.com/"
                                              << ""
                                              << "https://a.example.com"
                                              << "v1"
                                              << "wss://rt.example.com" << builtInUpdate;
    // The setting may name the version file itself; the result is the directory that holds it,
    // with the spaces and the file name removed. The capital V shows that the name need not be in
    // lower case.
    QTest::newRow("update /Version.json") << "https://a.example.com"
                                          << "v1"
                                          << ""
                                          << " https://dl.example.com/app/Version.json "
                                          << "https://a.example.com"
                                          << "v1"
                                          << "wss://a.example.com"
                                          << "https://dl.example.com/app";
    QTest::newRow("update trailing slash") << "https://a.example.com"
                                           << "v1"
                                           << ""
                                           << "https://dl.example.com/app/"
                                           << "https://a.example.com"
                                           << "v1"
                                           << "wss://a.example.com"
                                           << "https://dl.example.com/app";
  }

  void normalisation() {
    QFETCH(QString, apiBase);
    QFETCH(QString, apiVersion);
    QFETCH(QString, wsBase);
    QFETCH(QString, updateServer);
    AppConfig config;
    // Four values fill the leading fields of the settings in order, so inserting a field among
    // them would shift the inputs of the whole table.
    config.loadFrom({apiBase, apiVersion, wsBase, updateServer});
    QTEST(config.apiOrigin(), "origin");
    QTEST(config.apiVersion(), "version");
    QTEST(config.wsBaseUrl(), "wsBaseUrl");
    QTEST(config.updateServerUrl(), "updateUrl");
    QCOMPARE(config.restBase(), config.apiOrigin() + "/api/" + config.apiVersion());
  }

  // With no override, https on port 8443 becomes wss on the same port. The second load on the same
  // object then shows that a newly given override takes the place of the address derived from the
  // origin.
  void wsBaseWithoutOverrideFollowsTheOrigin() {
    AppConfig config;
    QVERIFY(!config.wsBaseUrlOverride());
    config.loadFrom({QStringLiteral("https://secure.example.com:8443"), {}, {}, {}});
    QCOMPARE(config.wsBaseUrl(), QStringLiteral("wss://secure.example.com:8443"));
    config.loadFrom(
        {QStringLiteral("https://secure.example.com:8443"), {}, QStringLiteral("https://other.example.com"), {}});
    QCOMPARE(config.wsBaseUrl(), QStringLiteral("wss://other.example.com"));
  }

  void normaliseApiVersionSteps() {
    QCOMPARE(AppConfig::normalizeApiVersion(QStringLiteral("//api/v9//")), QStringLiteral("v9"));
    QCOMPARE(AppConfig::normalizeApiVersion(QStringLiteral("API/v2")), QStringLiteral("v2"));
    QCOMPARE(AppConfig::normalizeBaseUrl(QStringLiteral("http://x//"), QString()), QStringLiteral("http://x/"));
  }

  // The first runtime shows that its configuration arrives already loaded from the build settings,
  // with no loadFrom() call here. The expected version is worked out from the same macro, so the
  // test holds for a build with any version set, and for an empty one, where v1 applies.
  void windowInstanceIsLoadedAndInjectable() {
    WindowRuntime runtime(AppWindowScope::primary());
    QCOMPARE(runtime.service<AppConfig>().apiVersion(), QStringLiteral(RAVOVOD_API_VERSION).isEmpty()
                                                            ? QStringLiteral("v1")
                                                            : AppConfig::normalizeApiVersion(RAVOVOD_API_VERSION));
    QVERIFY(!runtime.service<AppConfig>().updateServerUrl().isEmpty());

    WindowRuntime other(AppWindowScope::primary());
    // The replacement is provided before this runtime is first asked for its AppConfig. Given only
    // an origin, forOrigin() uses v1, as the REST base in the next check shows.
    QVERIFY(other.provide<AppConfig>(AppConfig::forOrigin(QUrl(QStringLiteral("http://127.0.0.1:40123")))));
    QCOMPARE(other.service<AppConfig>().restBase(), QStringLiteral("http://127.0.0.1:40123/api/v1"));
  }

  // The certificates the update service trusts besides the system's: the build's file (none
  // in a default build), trimmed; a configuration made for a stand-in's origin names none.
  void updateAuthorityFileComesFromTheBuild() {
    // fromBuild() passes the macro on as it is; the trimming happens later, in loadFrom(), which
    // is why the padded path below goes through that call.
    QCOMPARE(AppConfigBuildSettings::fromBuild().updateAuthorityFile, QStringLiteral(RAVOVOD_UPDATE_CA_FILE));
    AppConfig config;
    AppConfigBuildSettings settings;
    settings.updateServerUrl = QStringLiteral("https://127.0.0.1:8788/");
    settings.updateAuthorityFile = QStringLiteral("  /srv/updates/cert.pem ");
    config.loadFrom(settings);
    QCOMPARE(config.updateAuthorityFile(), QStringLiteral("/srv/updates/cert.pem"));
    // The update address in the same settings is normalised as well, so its trailing slash is gone
    // while the port stays.
    QCOMPARE(config.updateServerUrl(), QStringLiteral("https://127.0.0.1:8788"));
    QVERIFY(AppConfig::forOrigin(QUrl(QStringLiteral("http://127.0.0.1:40123")))->updateAuthorityFile().isEmpty());
  }
};

// This expands to main(), as in the other test source, so the two cannot be linked into one
// executable.
QTEST_GUILESS_MAIN(AppConfigTest)
#include "tst_app_config.moc"
