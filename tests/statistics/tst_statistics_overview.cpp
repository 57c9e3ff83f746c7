// The statistics holder against the stand-in: who may fetch, what it asks, and how
// failures, stale replies and a lost permission leave its state.
#include <QTest>

#include "statistics_fixture.h"

using statstest::Fixture;

class TestStatisticsOverview : public QObject {
  Q_OBJECT

 private slots:
  // Signed out, no profile, or an operator id below 1: no scope and no request, whatever
  // the permission says.
  void noRequestWithoutOperator_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<qint64>("operatorId");
    QTest::newRow("signed out") << false << qint64(42);
    QTest::newRow("operator 0") << true << qint64(0);
    QTest::newRow("negative id") << true << qint64(-3);
  }
  void noRequestWithoutOperator() {
    QFETCH(bool, signedIn);
    QFETCH(qint64, operatorId);
    Fixture f;
    f.stats->syncAuthScope(true, operatorId, signedIn);
    QVERIFY(f.stats->scope().isEmpty());
    QVERIFY(!f.stats->canViewStatistics());
    QVERIFY(f.fetch());  // an explicit fetch does nothing either
    accounttest::settle();
    QCOMPARE(f.overviewRequests(), 0);
    QVERIFY(!f.stats->loading());
  }

  // The re-scope fetches once, at the end of the turn, for 7 days, and reads the reply.
  void fetchesSevenDaysAfterRescope() {
    Fixture f;
    f.stats->syncAuthScope(true, 10001, true);
    QCOMPARE(f.overviewRequests(), 0);
    QTRY_VERIFY(f.stats->hasOverview());
    QVERIFY(!f.stats->loading());
    QVERIFY(f.stats->error().isEmpty());
    const auto requests = f.server.requestsTo(f.overviewPath(), QStringLiteral("GET"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().queryValue(QStringLiteral("range_days")), QStringLiteral("7"));
    const CSStatisticsOverview &o = *f.stats->overview();
    QCOMPARE(o.accountSummary.total, qint64(12));  // the demo's accounts
    QCOMPARE(o.scope.rangeDays, qint64(7));
    QCOMPARE(o.messageTrend.size(), 7);
    QVERIFY(o.scope.generatedAt.has_value());
    QCOMPARE(o.scope.dataSource, QStringLiteral("devbackend"));
    QVERIFY(!o.topAccounts.isEmpty());
    QCOMPARE(f.stats->rangeDays(), 7);
  }

  // A failure after a good fetch keeps the overview and says why; the next fetch's start
  // clears the text, and its success replaces the overview.
  void failureKeepsOverviewAndSetsError() {
    Fixture f;
    f.stats->syncAuthScope(true, 10001, true);
    QTRY_VERIFY(f.stats->hasOverview());
    const qint64 total = f.stats->overview()->accountSummary.total;

    f.server.script(QStringLiteral("GET"), f.overviewPath(),
                    devbackend::Reply::error(500, QStringLiteral("统计服务繁忙")), 1);
    QVERIFY(f.fetch());
    QVERIFY(f.stats->hasOverview());
    QCOMPARE(f.stats->overview()->accountSummary.total, total);
    // The request's failure as the REST client words it: the action, then the cause.
    QVERIFY2(f.stats->error().startsWith(QStringLiteral("获取统计总览失败: ")), qPrintable(f.stats->error()));
    QVERIFY2(f.stats->error().contains(QStringLiteral("HTTP 500")), qPrintable(f.stats->error()));
    QVERIFY(!f.stats->loading());

    // A reply without a data object fails with its message.
    f.server.script(QStringLiteral("GET"), f.overviewPath(),
                    devbackend::Reply::json(200, boost::json::object{{"code", "error"}, {"message", "无权查看"}}), 1);
    QVERIFY(f.fetch());
    QCOMPARE(f.stats->error(), QStringLiteral("获取统计总览失败: Exception: 无权查看"));

    boost::json::object data{{"account_summary", boost::json::object{{"total", 99}}}};
    f.scriptOverview(data, 1);
    auto out = accounttest::startVoid(f.stats->fetchOverview());
    QVERIFY(f.stats->error().isEmpty());  // cleared as the fetch starts
    QVERIFY(f.stats->loading());
    QVERIFY(accounttest::waitDone(out));
    QCOMPARE(f.stats->overview()->accountSummary.total, qint64(99));
  }

  // A failure before any good fetch leaves no overview and the error set.
  void failureWithoutOverview() {
    Fixture f;
    f.server.script(QStringLiteral("GET"), f.overviewPath(), devbackend::Reply::raw(200, "[1,2]"), 1);
    f.stats->syncAuthScope(true, 10001, true);
    QTRY_VERIFY(!f.stats->error().isEmpty());
    QVERIFY(!f.stats->hasOverview());
    QCOMPARE(f.stats->error(), QStringLiteral("获取统计总览失败: Exception: 统计总览响应格式无效"));
  }

  // A reply that arrives after the operator changed is dropped: it neither sets the
  // overview nor clears the loading flag of the new scope's fetch.
  void staleReplyDropped() {
    Fixture f;
    f.scriptOverview(boost::json::object{{"account_summary", boost::json::object{{"total", 111}}}}, 1);
    f.server.script(QStringLiteral("GET"), f.overviewPath(), devbackend::Reply::neverAnswer(), 1);
    QSignalSpy finished(&f.network(), &QNetworkAccessManager::finished);
    f.stats->syncAuthScope(true, 10001, true);
    QCoreApplication::processEvents();  // the deferred fetch sends its request
    QCOMPARE(f.stats->overviewFetches(), 1);
    QVERIFY(f.stats->loading());
    f.stats->syncAuthScope(true, 10002, true);  // another operator before the reply
    QVERIFY(!f.stats->loading());
    QTRY_COMPARE(f.stats->overviewFetches(), 2);  // the new scope's fetch, which hangs
    QTRY_VERIFY(finished.count() >= 1);           // the old scope's reply arrived
    accounttest::settle();
    QVERIFY(!f.stats->hasOverview());
    QVERIFY(f.stats->loading());
    QVERIFY(f.stats->error().isEmpty());
    QCOMPARE(f.stats->scope(), QStringLiteral("cs_statistics_scope_10002"));
  }

  // The same for a failure that a sign-out made stale.
  void staleFailureDropped() {
    Fixture f;
    f.server.script(QStringLiteral("GET"), f.overviewPath(), devbackend::Reply::error(503, QStringLiteral("维护中")), 1);
    QSignalSpy finished(&f.network(), &QNetworkAccessManager::finished);
    f.stats->syncAuthScope(true, 10001, true);
    QCoreApplication::processEvents();
    QCOMPARE(f.stats->overviewFetches(), 1);
    f.stats->syncAuthScope(true, std::nullopt, false);
    QTRY_VERIFY(finished.count() >= 1);
    accounttest::settle();
    QVERIFY(f.stats->error().isEmpty());
    QVERIFY(!f.stats->loading());
  }

  // Losing the permission while signed in clears the overview at once, notifies, and
  // fetches nothing more; the same permission again changes nothing.
  void permissionLossClears() {
    Fixture f;
    f.stats->syncAuthScope(true, 10001, true);
    QTRY_VERIFY(f.stats->hasOverview());
    const int requests = f.overviewRequests();
    const int changes = f.statsChanges;
    f.stats->syncAuthScope(true, 10001, true);
    QCOMPARE(f.statsChanges, changes);
    f.stats->syncAuthScope(false, 10001, true);
    QCOMPARE(f.statsChanges, changes + 1);
    QVERIFY(!f.stats->hasOverview());
    QVERIFY(!f.stats->canViewStatistics());
    QCOMPARE(f.stats->scope(), QStringLiteral("cs_statistics_scope_10001"));
    QVERIFY(f.fetch());
    accounttest::settle();
    QCOMPARE(f.overviewRequests(), requests);
  }

  // After dispose a reply changes nothing and notifies nobody.
  void disposedHolderIgnoresReply() {
    Fixture f;
    QSignalSpy finished(&f.network(), &QNetworkAccessManager::finished);
    f.stats->syncAuthScope(true, 10001, true);
    QCoreApplication::processEvents();
    const int changes = f.statsChanges;
    f.stats->dispose();
    QTRY_VERIFY(finished.count() >= 1);
    accounttest::settle();
    QVERIFY(!f.stats->hasOverview());
    QCOMPARE(f.statsChanges, changes);
  }
};

QTEST_MAIN(TestStatisticsOverview)
#include "tst_statistics_overview.moc"
