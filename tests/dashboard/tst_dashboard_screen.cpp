// The workspace overview headless: loaded from its QML in a window runtime whose account
// store and realtime channel talk to the stand-in, driven through its state and read
// through object names.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

#include "../accounts/account_fixture.h"
#include "core/providers/websocket_provider.h"
#include "core/theme/app_theme_qml.h"
#include "core/utils/toast_helper.h"
#include "features/dashboard/dashboard_screen_state.h"
#include "qml_test_util.h"
#include "test_language.h"

namespace {

// Seven accounts: two online (one with work waiting), one Active with a notice, one banned,
// one expired and dangerous, one in arrears, one offline; regions in five places.
const QByteArray kRows =
    "[{\"id\":\"1\",\"name\":\"alpha\",\"status\":\"on\",\"unread_count\":3,\"notification_count\":2,"
    "\"areaName\":\"华东\",\"hasFingerprint\":true,\"proxyMode\":\"session\"},"
    "{\"id\":\"2\",\"name\":\"beta\",\"status\":\"on\",\"areaName\":\"华东 \",\"isAiAutoReply\":true},"
    "{\"id\":\"3\",\"name\":\"gamma\",\"alias\":\"😀 Gamma\",\"status\":\" Active \",\"notification_count\":1,\"areaName\":\"US\"},"
    "{\"id\":\"4\",\"name\":\"delta\",\"status\":\"ban\",\"areaName\":\"UK\"},"
    "{\"id\":\"5\",\"name\":\"eps\",\"status\":\"expired\",\"isDangerous\":true,\"unread_count\":1,\"areaName\":\"JP\"},"
    "{\"id\":\"6\",\"name\":\"zeta\",\"status\":\"arrears\",\"areaName\":\"SG\"},"
    "{\"id\":\"7\",\"name\":\"eta\",\"status\":\"off\"}]";

struct Screen : accounttest::Fixture {
  std::unique_ptr<QObject> view;
  DashboardScreenState *state = nullptr;

  Screen() {
    auto &ws = runtime->service<WebSocketService>();
    ws.configure(runtime->service<AppConfig>().wsBaseUrl());
    ws.setJitterSource([] { return 0; });
  }
  bool open(double width = 1400) {
    view = qmltest::create(*runtime, QStringLiteral("features/dashboard/DashboardScreen.qml"),
                           {{"width", width}, {"height", 1000.0}});
    if (!view) return false;
    state = view->property("screenState").value<DashboardScreenState *>();
    return state != nullptr;
  }
  // Opens the screen over the scripted rows and waits for its first refresh to end.
  bool openLoaded(const QByteArray &rows = kRows, double width = 1400) {
    scriptList(rows);
    signIn();
    if (!open(width)) return false;
    if (!QTest::qWaitFor([&] { return !state->refreshing() && listRequests() > 0 && !accounts->isLoading(); }, 10'000))
      return false;
    accounttest::settle();
    return true;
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
  QList<QQuickItem *> rows(const QString &name) const {
    QList<QQuickItem *> out;
    // Repeater rows are found through the item tree, not the object tree.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
      if (item->objectName() == name && item->isVisible()) out << item;
      for (QQuickItem *child : item->childItems()) walk(child);
    };
    if (auto *root = qobject_cast<QQuickItem *>(view.get())) walk(root);
    std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return out;
  }
  // The screen in a window of its own with the toast layer, for pictures.
  std::unique_ptr<QObject> window;
  QQuickWindow *quickWindow = nullptr;
  bool openInWindow(const QByteArray &list) {
    scriptList(list);
    signIn();
    window = qmltest::createFromText(*runtime,
                                     "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                     "Window { visible: true; width: 1280; height: 1180\n"
                                     "  DashboardScreen { objectName: \"screenUnderTest\"; anchors.fill: parent }\n"
                                     "  ToastOverlay { anchors.fill: parent } }");
    if (!window) return false;
    quickWindow = qobject_cast<QQuickWindow *>(window.get());
    if (!QTest::qWaitForWindowExposed(quickWindow)) return false;
    QObject *screen = qmltest::find(window.get(), QStringLiteral("screenUnderTest"));
    state = screen ? screen->property("screenState").value<DashboardScreenState *>() : nullptr;
    return state && QTest::qWaitFor([&] { return !state->refreshing() && listRequests() > 0; }, 10'000);
  }
  WebSocketProvider &mirror() { return runtime->service<WebSocketProvider>(); }
  ToastHelper &toast() { return ToastHelper::of(*runtime); }
};

}  // namespace

class TestDashboardScreen : public QObject {
  Q_OBJECT

 private slots:
  // While the first list loads and nothing is held, only the placeholder.
  void placeholderWhileFirstLoad() {
    Screen s;
    s.server.script(QStringLiteral("GET"), s.listPath(), devbackend::Reply::neverAnswer());
    s.signIn();
    QVERIFY(s.open());
    QTRY_VERIFY(s.state->showPlaceholder());
    QTRY_VERIFY(s.shown(QStringLiteral("dashboardSkeleton")));
    QVERIFY(!s.item(QStringLiteral("dashboardPage"))->isVisible());
  }

  // The figures, the queue (first five, in order), availability, readiness and regions.
  void pageShowsTheFigures() {
    Screen s;
    QVERIFY(s.openLoaded());
    QVERIFY(s.shown(QStringLiteral("dashboardPage")));
    QCOMPARE(s.text(QStringLiteral("dashboardTitle")), QStringLiteral("工作台概览"));
    QCOMPARE(s.textIn(QStringLiteral("metric_accounts"), QStringLiteral("metricValue")), QStringLiteral("7"));
    QCOMPARE(s.textIn(QStringLiteral("metric_online"), QStringLiteral("metricValue")), QStringLiteral("3"));
    QCOMPARE(s.textIn(QStringLiteral("metric_pending"), QStringLiteral("metricValue")), QStringLiteral("7"));
    QCOMPARE(s.textIn(QStringLiteral("metric_attention"), QStringLiteral("metricValue")), QStringLiteral("5"));
    QCOMPARE(s.textIn(QStringLiteral("scopeTag"), QStringLiteral("tagText")), QStringLiteral("当前范围 7 / 7 个账号"));

    // Queue: risk (eps 1, delta 0), expired (zeta), unread (alpha 5, gamma 1). Delta is
    // banned, not flagged dangerous: its row says so.
    const QList<QQuickItem *> queue = s.rows(QStringLiteral("attentionRow"));
    QCOMPARE(queue.size(), 5);
    QStringList names, details, badges;
    for (QQuickItem *row : queue) {
      names << qmltest::textOf(row, QStringLiteral("rowName"));
      details << qmltest::textOf(row, QStringLiteral("rowDetail"));
      badges << qmltest::textOf(row, QStringLiteral("rowBadgeText"));
    }
    QCOMPARE(names, (QStringList{"eps", "delta", "zeta", "alpha", QString::fromUtf8("😀 Gamma")}));
    QCOMPARE(badges, (QStringList{"风险", "封禁", "已到期", "未读", "未读"}));
    QCOMPARE(details.at(3), QStringLiteral("5 条未读待处理"));
    QCOMPARE(details.at(2), QStringLiteral("续费或登录上下文需要处理"));
    // The emoji initial stays whole.
    QCOMPARE(qmltest::textOf(queue.at(4), QStringLiteral("avatarInitial")), QString::fromUtf8("😀"));
    QVERIFY(!s.shown(QStringLiteral("healthyState")));

    QCOMPARE(s.textIn(QStringLiteral("distOnline"), QStringLiteral("rowValue")), QStringLiteral("3"));
    QCOMPARE(s.textIn(QStringLiteral("distOffline"), QStringLiteral("rowValue")), QStringLiteral("1"));
    QCOMPARE(s.textIn(QStringLiteral("distExpired"), QStringLiteral("rowValue")), QStringLiteral("2"));
    QCOMPARE(s.textIn(QStringLiteral("distRisk"), QStringLiteral("rowValue")), QStringLiteral("2"));
    QCOMPARE(s.textIn(QStringLiteral("readyFingerprint"), QStringLiteral("readinessValue")), QStringLiteral("1/7"));
    QCOMPARE(s.textIn(QStringLiteral("readyProxy"), QStringLiteral("readinessValue")), QStringLiteral("1/7"));
    QCOMPARE(s.textIn(QStringLiteral("readyAi"), QStringLiteral("readinessValue")), QStringLiteral("1/7"));

    // Six regions named, four listed; the bars against all six.
    const QList<QQuickItem *> regions = s.rows(QStringLiteral("regionRow"));
    QCOMPARE(regions.size(), 4);
    QCOMPARE(qmltest::textOf(regions.first(), QStringLiteral("regionName")), QStringLiteral("华东"));
    QCOMPARE(qmltest::textOf(regions.first(), QStringLiteral("regionCount")), QStringLiteral("2"));
    QCOMPARE(s.state->regionTotal(), 6);
  }

  // A queue longer than the rows shown: the attention figure counts all of it, the rows are
  // its first five, and the page's other figures count every account.
  void aLongQueueIsCountedWholeAndShownFromItsStart() {
    QByteArray rows = "[";
    for (int i = 1; i <= 40; ++i) {
      if (i > 1) rows += ',';
      // Workloads 1 to 13 repeated, so that ties of workload cross the fifth row.
      rows += QStringLiteral("{\"id\":\"%1\",\"name\":\"n%1\",\"status\":\"%2\",\"unread_count\":%3}")
                  .arg(i)
                  .arg(i % 9 == 0 ? QStringLiteral("off") : QStringLiteral("on"))
                  .arg(i % 13)
                  .toUtf8();
    }
    rows += ']';
    Screen s;
    QVERIFY(s.openLoaded(rows));
    // 37 of the 40 have unread work (ids 13, 26 and 39 none); by workload, larger first,
    // ties in the list's order: 12, 25, 38 (12 each), then 11 and 24 (11 each).
    QCOMPARE(s.textIn(QStringLiteral("metric_attention"), QStringLiteral("metricValue")), QStringLiteral("37"));
    QCOMPARE(s.state->attentionCount(), 37);
    QCOMPARE(s.textIn(QStringLiteral("metric_accounts"), QStringLiteral("metricValue")), QStringLiteral("40"));
    QStringList names;
    for (QQuickItem *row : s.rows(QStringLiteral("attentionRow")))
      names << qmltest::textOf(row, QStringLiteral("rowName"));
    QCOMPARE(names, (QStringList{"n12", "n25", "n38", "n11", "n24"}));
  }

  // A focus narrows every figure; the scope texts set it against all accounts.
  void focusNarrowsTheFigures() {
    Screen s;
    QVERIFY(s.openLoaded());
    s.state->setFocusFilter(3);  // risk
    accounttest::settle();
    QCOMPARE(s.textIn(QStringLiteral("metric_accounts"), QStringLiteral("metricLabel")), QStringLiteral("聚焦账号"));
    QCOMPARE(s.textIn(QStringLiteral("metric_accounts"), QStringLiteral("metricValue")), QStringLiteral("3"));
    QCOMPARE(s.textIn(QStringLiteral("metric_online"), QStringLiteral("metricValue")), QStringLiteral("0"));
    QCOMPARE(s.text(QStringLiteral("scopeText")), QStringLiteral("当前范围 3 / 7"));
    QCOMPARE(s.textIn(QStringLiteral("focusTag"), QStringLiteral("tagText")), QStringLiteral("风险账号"));
    QCOMPARE(s.text(QStringLiteral("focusDescription")), QStringLiteral("聚焦需要安全或续费处理的账号"));
    QCOMPARE(s.text(QStringLiteral("connectionFact")), QStringLiteral("0 / 3 在线"));
  }

  // Nothing bound: zeros, the healthy queue and the three empty states.
  void noAccounts() {
    Screen s;
    QVERIFY(s.openLoaded("[]"));
    QVERIFY(s.shown(QStringLiteral("dashboardPage")));
    QCOMPARE(s.textIn(QStringLiteral("metric_accounts"), QStringLiteral("metricValue")), QStringLiteral("0"));
    QCOMPARE(s.textIn(QStringLiteral("metric_attention"), QStringLiteral("metricValue")), QStringLiteral("0"));
    QVERIFY(s.shown(QStringLiteral("healthyState")));
    QVERIFY(s.shown(QStringLiteral("availabilityEmpty")));
    QVERIFY(s.shown(QStringLiteral("readinessEmpty")));
    QVERIFY(s.shown(QStringLiteral("regionEmpty")));
    QCOMPARE(s.textIn(QStringLiteral("regionEmpty"), QStringLiteral("emptyTitle")), QStringLiteral("暂无地区数据"));
  }

  // The strip follows the channel without any action: waiting, connected, and restoring
  // once the stand-in drops the connection.
  void connectionStripFollowsTheChannel() {
    Screen s;
    QVERIFY(s.openLoaded());
    QCOMPARE(s.text(QStringLiteral("connectionTitle")), QStringLiteral("实时服务等待连接"));
    auto out = accounttest::startVoid(s.mirror().connect(QStringLiteral("tok-accounts")));
    QVERIFY(accounttest::waitDone(out));
    QTRY_COMPARE(s.text(QStringLiteral("connectionTitle")), QStringLiteral("实时服务已连接"));
    QCOMPARE(s.state->connectionTone(), int(dashboard_rules::ConnectionTone::Healthy));

    s.server.refuseWebSocket(503);  // the channel cannot come straight back
    s.server.dropClients();
    QTRY_COMPARE(s.text(QStringLiteral("connectionTitle")), QStringLiteral("正在恢复连接"));
    QCOMPARE(s.state->connectionTone(), int(dashboard_rules::ConnectionTone::Progress));
    QCOMPARE(s.text(QStringLiteral("connectionDescription")), QStringLiteral("连接恢复后将自动继续接收实时更新。"));

    s.server.refuseWebSocket(0);
    // The reconnect timers run on the test clock: time moves on until the channel is back.
    QVERIFY(QTest::qWaitFor(
        [&] {
          s.clock.advance(1000);
          return s.text(QStringLiteral("connectionTitle")) == QStringLiteral("实时服务已连接");
        },
        20'000));
  }

  // The first load never toasts; a refresh with the backend down does, once it ended,
  // with both refresh controls busy meanwhile and a second request ignored.
  void refreshFailureIsShown() {
    Screen s;
    s.server.script(QStringLiteral("GET"), s.listPath(), devbackend::Reply::error(500, QStringLiteral("维护中")));
    s.signIn();
    QVERIFY(s.open());
    QTRY_VERIFY(!s.state->refreshing());
    QVERIFY(s.accounts->error());
    QCOMPARE(s.toast().sequence(), 0);

    QVERIFY(s.openLoaded());  // a fresh screen over a working list
    const int before = s.listRequests();
    s.server.clearScripts();
    s.server.script(QStringLiteral("GET"), s.listPath(), devbackend::Reply::error(503, QStringLiteral("维护中")));
    s.state->refresh();
    QVERIFY(s.state->refreshing());
    s.state->refresh();  // ignored while one runs
    // (no events processed yet: the reply cannot have arrived; bindings follow at once)
    QQuickItem *header = s.item(QStringLiteral("headerRefreshButton"));
    QQuickItem *quick = s.item(QStringLiteral("quickRefreshButton"));
    QVERIFY(!header->isEnabled());
    QVERIFY(!quick->isEnabled());
    QTRY_VERIFY(!s.state->refreshing());
    QCOMPARE(s.listRequests(), before + 1);
    QCOMPARE(s.toast().kind(), QStringLiteral("error"));
    QCOMPARE(s.toast().message(), QStringLiteral("刷新概览失败，请检查网络后重试"));
    QCOMPARE(s.toast().durationMs(), 3000);
    QVERIFY(header->isEnabled());
    // The last known accounts stay drawn.
    QCOMPARE(s.textIn(QStringLiteral("metric_accounts"), QStringLiteral("metricValue")), QStringLiteral("7"));

    // A good refresh says nothing.
    const int toasts = s.toast().sequence();
    s.scriptList(kRows);
    s.state->refresh();
    QTRY_VERIFY(!s.state->refreshing());
    QCOMPARE(s.toast().sequence(), toasts);
  }

  // Realtime badge moves reach the figures at once.
  void followsTheAccountStore() {
    Screen s;
    QVERIFY(s.openLoaded());
    s.accounts->updateUnreadCount(QStringLiteral("7"), 4);
    s.clock.advance(50);  // the store folds badge moves into one notice
    QTRY_COMPARE(s.textIn(QStringLiteral("metric_pending"), QStringLiteral("metricValue")), QStringLiteral("11"));
    QTRY_COMPARE(s.textIn(QStringLiteral("metric_attention"), QStringLiteral("metricValue")), QStringLiteral("6"));
  }

  // Layout by width: a compact page has two metric columns, a wide one four; the
  // operations area stacks below 920 px.
  void layoutFollowsTheWidth() {
    Screen s;
    QVERIFY(s.openLoaded(kRows, 600));
    auto *grid = s.item(QStringLiteral("metricGrid"));
    QCOMPARE(grid->property("columns").toInt(), 2);
    QQuickItem *left = s.item(QStringLiteral("operationsLeft"));
    QQuickItem *right = s.item(QStringLiteral("operationsRight"));
    QVERIFY(right->y() > left->y());
    s.view->setProperty("width", 1400.0);
    accounttest::settle();
    QCOMPARE(grid->property("columns").toInt(), 4);
    QCOMPARE(right->y(), left->y());
  }

  // The four focus choices never cut a label short: the segmented control gives way to
  // chips where a quarter of its width cannot hold the longest label.
  void focusLabelsAreWhole_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<double>("width");
    for (bool english : {false, true})
      for (double width : {760.0, 900.0, 1100.0, 1400.0})
        QTest::addRow("%s %d", english ? "en" : "zh", int(width)) << english << width;
  }
  void focusLabelsAreWhole() {
    QFETCH(bool, english);
    QFETCH(double, width);
    UiLanguage language(english);
    Screen s;
    QVERIFY(s.openLoaded(kRows, width));
    const QList<QQuickItem *> labels = s.rows(QStringLiteral("focusLabel"));
    QCOMPARE(labels.size(), 4);
    for (QQuickItem *label : labels)
      QVERIFY2(!label->property("truncated").toBool(), qPrintable(label->property("text").toString()));
  }

  void englishTexts() {
    UiLanguage english(true);
    Screen s;
    QVERIFY(s.openLoaded());
    QCOMPARE(s.text(QStringLiteral("dashboardTitle")), QStringLiteral("Workspace overview"));
    QCOMPARE(s.textIn(QStringLiteral("scopeTag"), QStringLiteral("tagText")), QStringLiteral("7 / 7 accounts in scope"));
    QCOMPARE(s.text(QStringLiteral("connectionTitle")), QStringLiteral("Live service is waiting"));
    QCOMPARE(s.text(QStringLiteral("connectionFact")), QStringLiteral("3 / 7 online"));
    const QList<QQuickItem *> queue = s.rows(QStringLiteral("attentionRow"));
    QCOMPARE(qmltest::textOf(queue.at(3), QStringLiteral("rowDetail")), QStringLiteral("5 unread item(s) waiting"));
    QCOMPARE(qmltest::textOf(queue.at(0), QStringLiteral("rowBadgeText")), QStringLiteral("Risk"));
    QCOMPARE(qmltest::textOf(queue.at(1), QStringLiteral("rowBadgeText")), QStringLiteral("Banned"));
    // The availability's labels say what they count (expired with overdue, flagged with
    // banned), each whole in the shared label column.
    QCOMPARE(s.textIn(QStringLiteral("distExpired"), QStringLiteral("rowLabel")), QStringLiteral("Expired or overdue"));
    QCOMPARE(s.textIn(QStringLiteral("distRisk"), QStringLiteral("rowLabel")), QStringLiteral("Risk-flagged or banned"));
    for (const char *row : {"distOnline", "distOffline", "distExpired", "distRisk"}) {
      auto *label = qmltest::find<QQuickItem>(qmltest::find(s.view.get(), QString::fromLatin1(row)), QStringLiteral("rowLabel"));
      QVERIFY(label);
      QVERIFY2(label->implicitWidth() <= label->width(), row);
    }
  }

  // Pictures of the overview (accounts with work waiting, no accounts, a failed refresh with
  // its toast), light and dark, Chinese and English, into $RAVOVOD_SHOTS_DIR.
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    for (bool english : {false, true}) {
      UiLanguage language(english);
      for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
        for (const QString &kind : {QStringLiteral("data"), QStringLiteral("empty"), QStringLiteral("error")}) {
          Screen s;
          QVERIFY(s.openInWindow(kind == QLatin1String("empty") ? QByteArray("[]") : kRows));
          auto *theme = s.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
          QVERIFY(theme);
          theme->setMode(mode);
          if (kind == QLatin1String("error")) {
            s.server.clearScripts();
            s.server.script(QStringLiteral("GET"), s.listPath(), devbackend::Reply::error(503, QStringLiteral("维护中")));
            s.state->refresh();
            QTRY_VERIFY(!s.state->refreshing());
            QVERIFY(s.toast().showing());
          }
          accounttest::settle();
          const QString file = QStringLiteral("%1/dashboard%2-%3-%4.png").arg(dir, english ? "-en" : "", kind, mode);
          QVERIFY(qmltest::settledPicture(s.quickWindow).save(file));
        }
      }
    }
  }
};

QTEST_MAIN(TestDashboardScreen)
#include "tst_dashboard_screen.moc"
