// The statistics screen headless: loaded from its QML in a window runtime whose account
// store and statistics holder talk to the stand-in, driven through its state and read
// through object names.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "core/providers/message_provider.h"
#include "core/providers/notification_center_models.h"
#include "features/statistics/statistics_screen_state.h"
#include "qml_test_util.h"
#include "statistics_fixture.h"
#include "test_language.h"

namespace {

// Six accounts: two online (one business, in 华东), one offline with unread DMs, one
// banned and dangerous, one expired, and one left out of statistics.
const QByteArray kRows =
    "[{\"id\":\"11\",\"name\":\"alpha\",\"tkId\":\"alpha_tk\",\"status\":\"on\",\"isLoggedIn\":true,\"unread_count\":2,"
    "\"notification_count\":1,\"type\":\"business\",\"areaName\":\"华东\",\"labelName\":\"VIP\",\"followerCount\":1500},"
    "{\"id\":\"12\",\"name\":\"beta\",\"status\":\"on\",\"isLoggedIn\":true,\"areaName\":\"华东\"},"
    "{\"id\":\"13\",\"name\":\"gamma\",\"status\":\"off\",\"unread_count\":5},"
    "{\"id\":\"14\",\"name\":\"delta\",\"alias\":\"Delta Shop\",\"status\":\"ban\",\"isDangerous\":true,\"notification_count\":3},"
    "{\"id\":\"15\",\"name\":\"eps\",\"status\":\"expired\"},"
    "{\"id\":\"16\",\"name\":\"hidden\",\"status\":\"on\",\"canViewStatistics\":false,\"unread_count\":50}]";

boost::json::object overviewData() {
  return boost::json::parse(R"({
    "scope": {"user_id": 10001, "range_days": 7, "generated_at": "2026-12-17T06:00:00Z"},
    "account_summary": {"total": 40, "online": 0, "offline": 30, "expired": 4, "arrears": 3, "banned": 3,
                        "business": 10, "dangerous": 6, "unread_notifications": 9},
    "message_summary": {"total_conversations": 120, "unread_conversations": 17, "unread_messages": 33,
                        "inbound_messages": 1500, "outbound_messages": 999999},
    "message_trend": [{"label": "12-11", "inbound_messages": 8, "outbound_messages": 2},
                      {"label": "12-12", "inbound_messages": 0, "outbound_messages": 5}],
    "area_stats": [{"area_name": "华南", "count": 12}, {"area_name": "", "count": 3}],
    "top_accounts": [{"account_id": 15}, {"account_id": 12}]
  })")
      .as_object();
}

struct Screen : statstest::Fixture {
  std::unique_ptr<QObject> view;
  StatisticsScreenState *state = nullptr;

  bool open(double width = 1400) {
    view = qmltest::create(*runtime, QStringLiteral("features/statistics/StatisticsScreen.qml"),
                           {{"width", width}, {"height", 900.0}});
    if (!view) return false;
    state = view->property("screenState").value<StatisticsScreenState *>();
    return state != nullptr;
  }
  QString text(const QString &name) const { return qmltest::textOf(view.get(), name); }
  QQuickItem *item(const QString &name) const { return qmltest::find<QQuickItem>(view.get(), name); }
  bool shown(const QString &name) const {
    QQuickItem *i = item(name);
    return i && i->isVisible();
  }
  QString textIn(const QString &parent, const QString &child) const {
    QObject *p = qmltest::find(view.get(), parent);
    return p ? qmltest::textOf(p, child) : QString();
  }
  // Accounts and overview loaded through the window's holders.
  bool loadAll(bool withOverview = true) {
    scriptList(kRows);
    if (withOverview) scriptOverview(overviewData());
    signIn();
    if (!load()) return false;
    if (withOverview) {
      stats->syncAuthScope(true, 10001, true);
      if (!QTest::qWaitFor([&] { return stats->hasOverview(); }, 10'000)) return false;
    }
    accounttest::settle();
    return true;
  }
  void setWidth(double width) { view->setProperty("width", width); }

  // The screen in a window of its own, for gestures.
  std::unique_ptr<QObject> window;
  QQuickWindow *quickWindow = nullptr;
  bool openInWindow() {
    window = qmltest::createFromText(*runtime,
                                     "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                     "Window { visible: true; width: 1280; height: 800\n"
                                     "  StatisticsScreen { objectName: \"screenUnderTest\"; anchors.fill: parent } }");
    if (!window) return false;
    quickWindow = qobject_cast<QQuickWindow *>(window.get());
    if (!QTest::qWaitForWindowExposed(quickWindow)) return false;
    QObject *screen = qmltest::find(window.get(), QStringLiteral("screenUnderTest"));
    state = screen ? screen->property("screenState").value<StatisticsScreenState *>() : nullptr;
    return state != nullptr;
  }
  // A finger drag down the page by `distance` px, in steps, then let go.
  void pullDown(int distance) {
    const QPoint from(640, 200);
    QTest::mousePress(quickWindow, Qt::LeftButton, {}, from);
    for (int moved = 10; moved <= distance; moved += 10) QTest::mouseMove(quickWindow, from + QPoint(0, moved), 8);
    QTest::mouseRelease(quickWindow, Qt::LeftButton, {}, from + QPoint(0, distance), 8);
  }
};

}  // namespace

class TestStatisticsScreen : public QObject {
  Q_OBJECT

 private slots:
  // While the first account page loads and nothing is held, the loading placeholder
  // stands in for the page.
  void loadingShowsPlaceholder() {
    Screen s;
    s.server.script(QStringLiteral("GET"), s.listPath(), devbackend::Reply::neverAnswer());
    s.signIn();
    auto pending = accounttest::startVoid(s.accounts->fetchAccounts());
    QTRY_VERIFY(s.accounts->isLoading());
    QVERIFY(s.open());
    QVERIFY(s.state->loading());
    QVERIFY(s.shown(QStringLiteral("statsSkeleton")));
    QVERIFY(!s.item(QStringLiteral("statsPage"))->isVisible());
  }

  // With accounts and an overview under the `All` focus: server figures (zeros included)
  // in the header and summary, the sources card with its summary and trend, the priority
  // list led by the server's ranking.
  void pageWithOverview() {
    Screen s;
    QVERIFY(s.loadAll());
    QVERIFY(s.open());
    QVERIFY(!s.state->loading());
    QVERIFY(s.shown(QStringLiteral("statsPage")));
    QCOMPARE(s.text(QStringLiteral("statsTitle")), QStringLiteral("数据统计中心"));
    // Coverage: focused (covered local) accounts over the server's total.
    QCOMPARE(s.textIn(QStringLiteral("metaCoverage"), QStringLiteral("metricValue")), QStringLiteral("5/40"));
    // Online: the server says 0 although two local accounts are online.
    QCOMPARE(s.textIn(QStringLiteral("summary_online"), QStringLiteral("cardValue")), QStringLiteral("0"));
    QCOMPARE(s.textIn(QStringLiteral("summary_online"), QStringLiteral("cardSubtitle")), QStringLiteral("在线率 0.0%"));
    QCOMPARE(s.textIn(QStringLiteral("summary_risk"), QStringLiteral("cardTitle")), QStringLiteral("高风险账号"));
    QCOMPARE(s.textIn(QStringLiteral("summary_risk"), QStringLiteral("cardSubtitle")),
             QStringLiteral("过期 4 · 欠费 3 · 封禁 3"));
    QCOMPARE(s.textIn(QStringLiteral("summary_backlog"), QStringLiteral("cardSubtitle")),
             QStringLiteral("未读会话 17 · 私信未读 33"));
    QCOMPARE(s.textIn(QStringLiteral("tagRunning"), QStringLiteral("tagText")), QStringLiteral("存在 6 个高风险账号"));
    QCOMPARE(s.textIn(QStringLiteral("tagScope"), QStringLiteral("tagText")), QStringLiteral("数据范围 服务端聚合 + 本地监控"));
    // At start the backlog card is highlighted while the focus is `all`.
    QVERIFY(s.item(QStringLiteral("summary_backlog"))->property("highlighted").toBool());
    QCOMPARE(s.state->focusFilter(), 0);
    QVERIFY(!s.shown(QStringLiteral("statsWarningBanner")));
    // Sources: the server's summary and a usable trend (M = 8: axis 0 … 10 by 2.5).
    QVERIFY(s.shown(QStringLiteral("summaryMetrics")));
    QCOMPARE(s.textIn(QStringLiteral("metricOutbound"), QStringLiteral("metricValue")), QStringLiteral("1000.0K"));
    QVERIFY(s.shown(QStringLiteral("trendBlock")));
    QCOMPARE(s.state->trendChart()->gridLabels(), (QStringList{"0", "3", "5", "8", "10"}));
    QVERIFY(!s.state->trendChart()->firstLine().isEmpty());
    QCOMPARE(s.state->trendChart()->bottomLabels(), (QStringList{"12-11", "12-12"}));
    QCOMPARE(s.textIn(QStringLiteral("trendWindowChip"), QStringLiteral("legendLabel")), QStringLiteral("趋势窗口 7 天"));
    // Regions: the server's named areas as sent, against the two local accounts with an area.
    QCOMPARE(s.state->areaRows()->rowCount(), 1);
    QCOMPARE(s.state->areaRows()->at(0).percentText, QStringLiteral("600.0%"));
    // Priority: the server's 15 and 12 first, then the local ranking (14 ban+danger, 13, 11).
    QStringList ids;
    for (const PriorityTile &t : s.state->priorityAccounts()->rows()) ids << t.accountId;
    QCOMPARE(ids, (QStringList{"15", "12", "14", "13", "11"}));
    QVERIFY(s.item(QStringLiteral("priorityTile_16")) == nullptr);  // left out of statistics
    QCOMPARE(s.text(QStringLiteral("priorityCount")), QStringLiteral("当前聚焦 5 / 5"));
  }

  // The trend's tooltip: the point under the pointer names its day and both counts.
  void trendTooltip() {
    Screen s;
    QVERIFY(s.loadAll());
    QVERIFY(s.open());
    StatisticsLineChart *chart = s.state->trendChart();
    QTRY_VERIFY(chart->plotWidth() > 0);
    QObject *trend = qmltest::find(s.view.get(), QStringLiteral("trendChart"));
    QVERIFY(trend);
    QMetaObject::invokeMethod(trend, "showAt", Q_ARG(QVariant, chart->pointX(1) - 4));
    QVERIFY(s.shown(QStringLiteral("trendTooltip")));
    QCOMPARE(s.text(QStringLiteral("trendTooltipText")), QStringLiteral("12-12\n入站 0\n12-12\n出站 5"));
    QMetaObject::invokeMethod(trend, "showAt", Q_ARG(QVariant, chart->pointX(0) + chart->plotWidth() / 2));
    QVERIFY(!s.shown(QStringLiteral("trendTooltip")));  // far from both points
  }

  // Focus `risky`: purely local figures below the header; the sources card keeps two rows
  // and drops the server's summary and trend; the risk card is highlighted.
  void riskyFocusIsLocal() {
    Screen s;
    QVERIFY(s.loadAll());
    QVERIFY(s.open());
    s.state->setFocusFilter(3);
    QCOMPARE(s.state->selectedSummaryKey(), QStringLiteral("risk"));
    QVERIFY(s.item(QStringLiteral("summary_risk"))->property("highlighted").toBool());
    QCOMPARE(s.state->figures()->focusedTotal(), qint64(2));  // banned 14 and expired 15
    QCOMPARE(s.state->figures()->allTotal(), qint64(40));      // the header keeps the merged figures
    QCOMPARE(s.text(QStringLiteral("statusHint")), QStringLiteral("共 2 个账号，在线 0 个，高风险 1 个"));
    QVERIFY(!s.shown(QStringLiteral("summaryMetrics")));
    QVERIFY(!s.shown(QStringLiteral("trendBlock")));
    QCOMPARE(s.state->sourceRows()->rowCount(), 2);
    QCOMPARE(s.text(QStringLiteral("sourcesHint")),
             QStringLiteral("当前已切换到账号筛选视角，主管/系统通知仍属全局消息，因此未计入当前待处理口径。"));
    // The notification card brings the screen back to `all`.
    s.state->selectSummaryCard(QStringLiteral("notification"));
    QCOMPARE(s.state->focusFilter(), 0);
    QVERIFY(s.item(QStringLiteral("summary_notification"))->property("highlighted").toBool());
  }

  // The banner's wording depends on whether an overview is held.
  void warningBanner() {
    Screen s;
    s.scriptList(kRows);  // (clears earlier scripts)
    s.server.script(QStringLiteral("GET"), s.overviewPath(), devbackend::Reply::error(502, QStringLiteral("网关错误")), 1);
    s.signIn();
    QVERIFY(s.load());
    QVERIFY(s.open());
    s.stats->syncAuthScope(true, 10001, true);
    QTRY_VERIFY(s.shown(QStringLiteral("statsWarningBanner")));
    QVERIFY2(s.text(QStringLiteral("warningText"))
                 .startsWith(QStringLiteral("服务端统计暂不可用，页面已回退到本地统计快照。原因：获取统计总览失败: ")),
             qPrintable(s.text(QStringLiteral("warningText"))));
    QCOMPARE(s.textIn(QStringLiteral("tagScope"), QStringLiteral("tagText")), QStringLiteral("数据范围 本地真实快照"));
    QCOMPARE(s.textIn(QStringLiteral("summary_online"), QStringLiteral("cardValue")), QStringLiteral("2"));  // local

    s.scriptOverview(overviewData(), 1);
    QVERIFY(s.fetch());
    QVERIFY(!s.shown(QStringLiteral("statsWarningBanner")));
    s.server.script(QStringLiteral("GET"), s.overviewPath(), devbackend::Reply::error(500, QStringLiteral("繁忙")), 1);
    QVERIFY(s.fetch());
    QVERIFY(s.shown(QStringLiteral("statsWarningBanner")));
    QVERIFY(s.text(QStringLiteral("warningText"))
                .startsWith(QStringLiteral("服务端统计刷新失败，当前先展示最近一次成功快照。原因：")));
    QCOMPARE(s.textIn(QStringLiteral("summary_online"), QStringLiteral("cardValue")), QStringLiteral("0"));  // kept
  }

  // A refresh with the backend down says so: the holders keep their failures to
  // themselves, and the screen reads them once the loads have ended. The button is busy
  // meanwhile and returns afterwards.
  void refreshWithBackendDownReportsFailure() {
    Screen s;
    QVERIFY(s.loadAll());
    QVERIFY(s.open());
    s.server.close();
    auto done = accounttest::startVoid(s.state->runRefresh());
    QVERIFY(s.state->refreshing());
    QCOMPARE(s.text(QStringLiteral("refreshLabel")), QStringLiteral("刷新中"));
    QVERIFY(!s.item(QStringLiteral("refreshButton"))->isEnabled());
    s.state->refresh();  // a second refresh while one runs does nothing
    QVERIFY(accounttest::waitDone(done));
    QVERIFY(!s.state->refreshing());
    QCOMPARE(s.text(QStringLiteral("refreshLabel")), QStringLiteral("刷新统计"));
    QVERIFY(s.item(QStringLiteral("refreshButton"))->isEnabled());
    QCOMPARE(s.state->snackSerial(), 1);
    QVERIFY2(s.text(QStringLiteral("statsSnackText")).startsWith(QStringLiteral("刷新统计数据失败: 获取账号列表失败")),
             qPrintable(s.text(QStringLiteral("statsSnackText"))));
    QVERIFY(s.shown(QStringLiteral("statsSnack")));
    // The figures stay what the holders hold.
    QCOMPARE(s.state->figures()->allTotal(), qint64(40));
  }

  // A good refresh reloads all three and shows no failure.
  void refreshSucceeds() {
    Screen s;
    QVERIFY(s.loadAll());
    QVERIFY(s.open());
    const int overviews = s.overviewRequests();
    auto done = accounttest::startVoid(s.state->runRefresh());
    QVERIFY(accounttest::waitDone(done));
    QCOMPARE(s.overviewRequests(), overviews + 1);
    QCOMPARE(s.state->snackSerial(), 0);
  }

  // Monitor: samples of the window, levels and averages; an invalid latest sample over
  // earlier samples shows unavailable badges above a drawn chart.
  void monitorCard() {
    Screen s;
    QVERIFY(s.loadAll(false));
    QVERIFY(s.open());
    QCOMPARE(s.textIn(QStringLiteral("cpuBadge"), QStringLiteral("badgeText")), QStringLiteral("监控不可用"));
    QVERIFY(s.shown(QStringLiteral("monitorEmpty")));
    QCOMPARE(s.textIn(QStringLiteral("monitorEmpty"), QStringLiteral("emptyBody")), QStringLiteral("等待系统监控完成首次采样"));
    QCOMPARE(s.textIn(QStringLiteral("cpuAverage"), QStringLiteral("metricValue")), QStringLiteral("--"));

    for (int i = 0; i < 40; ++i) s.monitor->push(SystemStats::sample(10 + i, 50, 1000LL * i));
    QCOMPARE(s.textIn(QStringLiteral("sampleCount"), QStringLiteral("metricValue")), QStringLiteral("36"));
    QCOMPARE(s.textIn(QStringLiteral("cpuBadge"), QStringLiteral("badgeText")), QStringLiteral("49.0% · 正常"));
    QCOMPARE(s.textIn(QStringLiteral("cpuAverage"), QStringLiteral("metricValue")), QStringLiteral("31.5%"));
    s.state->setObservationWindow(0);
    QCOMPARE(s.textIn(QStringLiteral("sampleCount"), QStringLiteral("metricValue")), QStringLiteral("12"));
    QVERIFY(!s.state->monitorChart()->firstLine().isEmpty());

    s.monitor->push(SystemStats::sample(95, 72, 50'000));
    QCOMPARE(s.textIn(QStringLiteral("cpuBadge"), QStringLiteral("badgeText")), QStringLiteral("95.0% · 过高"));
    QCOMPARE(s.textIn(QStringLiteral("memoryBadge"), QStringLiteral("badgeText")), QStringLiteral("72.0% · 警告"));
    QCOMPARE(s.textIn(QStringLiteral("systemBadge"), QStringLiteral("badgeText")), QStringLiteral("系统异常"));

    s.monitor->push(SystemStats::failed(55'000, QStringLiteral("读取失败")));
    QCOMPARE(s.textIn(QStringLiteral("cpuBadge"), QStringLiteral("badgeText")), QStringLiteral("监控不可用"));
    QCOMPARE(s.textIn(QStringLiteral("systemBadge"), QStringLiteral("badgeText")), QStringLiteral("监控不可用"));
    QVERIFY(s.shown(QStringLiteral("monitorChart")));  // earlier samples still drawn
    QVERIFY(s.text(QStringLiteral("monitorStatusText")).startsWith(QStringLiteral("最新采样 ")));

    // A sample recomputes the monitor card only.
    const int pages = s.state->pageComputations();
    s.monitor->push(SystemStats::sample(20, 20, 60'000));
    QCOMPARE(s.state->pageComputations(), pages);
  }

  // The selectors: segments from 420 px of width, chips below.
  void selectorsAt420() {
    Screen s;
    QVERIFY(s.loadAll(false));
    QVERIFY(s.open(1100));
    QQuickItem *focus = s.item(QStringLiteral("focusSelector"));
    QVERIFY(focus);
    QVERIFY(focus->width() >= 420);
    QVERIFY(qmltest::find<QQuickItem>(focus, QStringLiteral("segmentedRow"))->isVisible());
    QVERIFY(!qmltest::find<QQuickItem>(focus, QStringLiteral("chipWrap"))->isVisible());
    s.setWidth(460);  // the toolbar stacks: a selector gets 460 − 48 − 40 px
    QVERIFY(focus->width() < 420);
    QVERIFY(!qmltest::find<QQuickItem>(focus, QStringLiteral("segmentedRow"))->isVisible());
    QVERIFY(qmltest::find<QQuickItem>(focus, QStringLiteral("chipWrap"))->isVisible());
    QVERIFY(qmltest::find(focus, QStringLiteral("chip_3")));
    // A chip chooses its focus (the selected one included: nothing changes then).
    QMetaObject::invokeMethod(focus, "chosen", Q_ARG(int, 3));
    QCOMPARE(s.state->focusFilter(), 3);
  }

  // Pulling the page down past 72 px refreshes it; a shorter pull does not.
  void pullingThePageDownRefreshes() {
    Screen s;
    QVERIFY(s.loadAll());
    QVERIFY(s.openInWindow());
    auto *page = qmltest::find<QQuickItem>(s.window.get(), QStringLiteral("statsPage"));
    QVERIFY(page && page->isVisible());
    const int overviews = s.overviewRequests();
    s.pullDown(50);
    QTRY_COMPARE(page->property("contentY").toDouble(), page->property("originY").toDouble());
    QVERIFY(!s.state->refreshing());
    QCOMPARE(s.overviewRequests(), overviews);
    s.pullDown(260);
    QTRY_VERIFY(s.overviewRequests() == overviews + 1);
    QTRY_VERIFY(!s.state->refreshing());
  }

  // The charts move to new values over 150 ms with the screen shown: a new sample starts
  // the monitor chart's move from where its lines stood, and a change of the accounts'
  // states starts the ring's; both end at the new values.
  void chartsMoveToNewValues() {
    Screen s;
    QVERIFY(s.loadAll(false));
    QVERIFY(s.open());
    StatisticsLineChart *chart = s.state->monitorChart();
    QVERIFY(chart->animates() && s.state->ringMove()->animates());
    for (int i = 0; i < 3; ++i) s.monitor->push(SystemStats::sample(10, 50, 1000LL * i));
    QTRY_COMPARE(chart->progress(), 1.0);
    const QList<double> before = chart->shownFirst();
    QSignalSpy started(chart, &StatisticsTween::transitionStarted);
    s.monitor->push(SystemStats::sample(90, 50, 3000));
    QCOMPARE(started.size(), 1);
    QVERIFY(chart->progress() < 1);
    QCOMPARE(chart->shownFirst().mid(0, before.size()), before);
    QTRY_COMPARE(chart->progress(), 1.0);
    QCOMPARE(chart->shownFirst().last(), 90.0);

    QSignalSpy ringStarted(s.state->ringMove(), &StatisticsTween::transitionStarted);
    s.scriptList(QByteArray(R"([{"id":"11","name":"alpha","status":"off"},{"id":"12","name":"beta","status":"on"}])"));
    QVERIFY(s.load());
    s.state->recomputePage();
    QCOMPARE(ringStarted.size(), 1);
    QTRY_COMPARE(s.state->ringMove()->progress(), 1.0);
  }

  // English: the same screen through the translation files.
  void english() {
    const UiLanguage language(QStringLiteral("en"));
    Screen s;
    QVERIFY(s.loadAll());
    QVERIFY(s.open());
    QCOMPARE(s.text(QStringLiteral("statsTitle")), QStringLiteral("Statistics center"));
    QCOMPARE(s.textIn(QStringLiteral("summary_risk"), QStringLiteral("cardTitle")), QStringLiteral("High-risk accounts"));
    QCOMPARE(s.textIn(QStringLiteral("tagFocus"), QStringLiteral("tagText")),
             QStringLiteral("All accounts · Focused 5 / 40 accounts"));
    QCOMPARE(s.textIn(QStringLiteral("tagRunning"), QStringLiteral("tagText")), QStringLiteral("6 high-risk accounts detected"));
    QCOMPARE(s.textIn(QStringLiteral("priorityTile_14"), QStringLiteral("priorityReason")).isEmpty(), false);
    QCOMPARE(qmltest::textOf(qmltest::find(qmltest::find(s.view.get(), QStringLiteral("priorityTile_14")),
                                           QStringLiteral("priorityReason")),
                             QStringLiteral("inlineHintText")),
             QStringLiteral("Why prioritized: 3 notifications pending, account is in a risk state"));
    QCOMPARE(s.textIn(QStringLiteral("systemBadge"), QStringLiteral("badgeText")), QStringLiteral("Monitor unavailable"));
    QCOMPARE(s.textIn(QStringLiteral("monitorEmpty"), QStringLiteral("emptyBody")),
             QStringLiteral("Waiting for the first monitor sample"));
  }

  // "Unread in center" is the title bar's bell: the notification centre's total, whose
  // TikTok section counts the accounts' unread DMs (2 + 5 + 50) with the stored TikTok
  // notices, not the accounts' notice badges (1 + 3).
  void centreCardShowsTheBellsFigure() {
    Screen s;
    s.runtime->service<MessageProvider>().bindAccountProvider(s.accounts);
    QVERIFY(s.loadAll());
    QVERIFY(s.open());
    const NotificationCenterModel *bell = s.runtime->service<MessageProvider>().notificationCenterModel();
    QTRY_COMPARE(bell->totalUnread(), qint64(57));
    QTRY_COMPARE(s.textIn(QStringLiteral("metricCentre"), QStringLiteral("metricValue")), QStringLiteral("57"));
  }

  // "Open chat" hands the account to the home screen.
  void openChat() {
    Screen s;
    QVERIFY(s.loadAll(false));
    QVERIFY(s.open());
    QSignalSpy opened(s.view.get(), SIGNAL(openAccountChat(QString)));
    QObject *tile = qmltest::find(s.view.get(), QStringLiteral("priorityTile_14"));
    QVERIFY(tile);
    QObject *button = qmltest::find(tile, QStringLiteral("openChatButton"));
    QVERIFY(button);
    QMetaObject::invokeMethod(button, "clicked");
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toString(), QStringLiteral("14"));
  }
};

QTEST_MAIN(TestStatisticsScreen)
#include "tst_statistics_screen.moc"
