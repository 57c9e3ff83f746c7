// The settings sheet's About tab over a real window whose update service asks the local TLS
// update server: the chip beside the version says "最新" only after a check that found
// nothing newer; before any check, and after a failed one, it says so, and a failure's
// reason stands beside the version.
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "../signin/signin_fixture.h"
#include "core/providers/update_provider.h"
#include "features/settings/settings_sheet_model.h"
#include "update_fixture.h"

class AboutUpdateStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void aboutTabShowsWhatTheLastCheckFound() {
    TlsTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir downloads;
    TestClock clock;
    authtest::StandIn standIn;
    signin::SignInWindow w(clock, standIn);
    UpdateService &service = w.runtime->service<UpdateService>();
    service.configure(server.url(QString()).toString());
    service.setCaCertificates(server.authorities());
    service.setDownloadFolder(downloads.path());
    service.setVersionSource([] { return std::make_pair(QStringLiteral("4.0.6"), QStringLiteral("1")); });
    UpdateProvider *updates = w.root->updateProvider();
    QVERIFY(updates);

    auto sheet = qmltest::create(*w.runtime, QStringLiteral("features/settings/SettingsBottomSheet.qml"),
                                 {{QStringLiteral("width"), 1200}, {QStringLiteral("height"), 900}});
    QVERIFY(sheet);
    auto *vm = qmltest::find<SettingsSheetModel>(sheet.get(), QStringLiteral("settingsSheetModel"));
    QVERIFY(vm);
    vm->setCurrentTab(4);
    QTRY_VERIFY(qmltest::find(sheet.get(), QStringLiteral("aboutVersion")));
    QObject *row = qmltest::find(sheet.get(), QStringLiteral("aboutVersion"));
    QTRY_COMPARE(row->property("chip").toString(), QStringLiteral("尚未检查更新"));
    // The settings screen's version row says the same as About.
    auto screen = qmltest::create(*w.runtime, QStringLiteral("features/settings/SettingsScreen.qml"),
                                  {{QStringLiteral("width"), 900}, {QStringLiteral("height"), 800}});
    QVERIFY(screen);
    QObject *screenRow = qmltest::find(screen.get(), QStringLiteral("settingsVersion"));
    QVERIFY(screenRow);
    QCOMPARE(screenRow->property("chip").toString(), QStringLiteral("尚未检查更新"));

    server.setRoute(QStringLiteral("/version.json"),
                    TlsTestServer::json(versionJson(QStringLiteral("4.0.6"), server.url("/p").toString(), "x")));
    auto upToDate = start(updates->checkForUpdates());
    QTRY_VERIFY_WITH_TIMEOUT(upToDate->done, 20000);
    QTRY_COMPARE(row->property("chip").toString(), QStringLiteral("最新"));
    QCOMPARE(row->property("subtitle").toString(), QStringLiteral("4.0.6+1"));
    QCOMPARE(screenRow->property("chip").toString(), QStringLiteral("最新"));

    TlsTestServer::Route broken;
    broken.status = 500;
    server.setRoute(QStringLiteral("/version.json"), broken);
    auto failed = start(updates->checkForUpdates());
    QTRY_VERIFY_WITH_TIMEOUT(failed->done, 20000);
    QTRY_COMPARE(row->property("chip").toString(), QStringLiteral("检查失败"));
    QCOMPARE(screenRow->property("chip").toString(), QStringLiteral("检查失败"));
    QCOMPARE(row->property("subtitle").toString(), QStringLiteral("4.0.6+1  ·  检查更新失败：服务器返回错误: 500"));
  }
};

QTEST_MAIN(AboutUpdateStatusTest)
#include "tst_about_update_status.moc"
