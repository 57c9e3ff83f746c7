// The workstation notice panel's state against the stand-in: the notice the window was
// opened for (selected and marked read once; one not held yet becomes the selection when it
// arrives, unmarked), the section it opens on, filters falling back to the first visible
// notice, delete keeping or moving the selection, mark all read following the server's
// count, one refresh at a time, the copied text, and a panel closed while it waits.
#include <QSignalSpy>
#include <QTest>

#include "../notifications/notices_fixture.h"
#include "core/utils/toast_helper.h"
#include "features/notices/workstation_notice_panel_state.h"

namespace bj = boost::json;
using WsWindow = notices::Window;

namespace {

std::unique_ptr<WorkstationNoticePanelState> makeWsPanel(WsWindow &w, const QString &section = {},
                                                        const QString &initial = {}) {
  auto st = std::make_unique<WorkstationNoticePanelState>();
  st->setRuntime(w.runtime.get());
  st->setProperty("autoStart", false);
  st->bind(w.messages.get(), &w.notices());
  st->setSection(section);
  st->setInitialNotificationId(initial);
  st->componentComplete();
  return st;
}

bj::object wsItem(const char *id, const char *type, const char *title, bool read, qint64 atMs) {
  bj::object o = notices::notice(id, type, title, read, atMs);
  o["sender_name"] = "王主管";
  return o;
}

// Two supervisor notices (s-1 unread, s-2 read) and two system ones (y-1 unread, y-2 read),
// newest first in that order.
bj::object wsList(qint64 nowMs, bj::array extra = {}) {
  bj::array list{wsItem("s-1", "supervisor", "排班调整", false, nowMs - 60'000),
                 wsItem("y-1", "system", "系统升级", false, nowMs - 120'000),
                 wsItem("s-2", "supervisor", "培训通知", true, nowMs - 180'000),
                 wsItem("y-2", "system", "<b>维护</b>", true, nowMs - 240'000)};
  for (auto &e : extra) list.push_back(e);
  // The server's counts of what is listed (they take precedence over the listed flags).
  const qint64 unread = 2 + qint64(std::count_if(extra.begin(), extra.end(), [](const bj::value &v) {
                          return !v.as_object().at("is_read").as_bool();
                        }));
  return bj::object{{"notifications", std::move(list)},
                    {"unread_count", unread},
                    {"supervisor_unread_count", 1},
                    {"system_unread_count", unread - 1}};
}

// The window settled, with the default notice list fetched.
bool loadDefaultList(WsWindow &w, TestClock &clock) {
  if (!w.quiet()) return false;
  w.replyWith(wsList(clock.nowMs()));
  return w.fetch();
}

int readPuts(WsWindow &w, const QString &id) {
  return w.requestsTo(QStringLiteral("PUT"), QStringLiteral("/") + id + QStringLiteral("/read"));
}

QStringList rowIds(const WorkstationNoticePanelState &st) {
  QStringList ids;
  for (const auto &r : st.notices()->rows()) ids << r.id;
  return ids;
}

}  // namespace

class WorkstationNoticePanelTest : public QObject {
  Q_OBJECT
 private slots:
  // Opening on the supervisor section with an unread supervisor notice: that section, that
  // notice highlighted and in the detail area, marked read exactly once.
  void initialNoticeMarkedOnce() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    auto st = makeWsPanel(w, QStringLiteral("supervisor"), QStringLiteral(" s-1 "));
    QCOMPARE(st->filter(), QStringLiteral("supervisor"));
    QCOMPARE(rowIds(*st), (QStringList{"s-1", "s-2"}));
    QCOMPARE(st->detailId(), QStringLiteral("s-1"));
    QVERIFY(st->notices()->at(0).selected);
    QVERIFY(!st->notices()->at(1).selected);
    QVERIFY(settled(run(st->runInitialSelection())));
    QCOMPARE(readPuts(w, QStringLiteral("s-1")), 1);
    QTRY_VERIFY(st->detailRead());
    QVERIFY(settled(run(st->runInitialSelection())));
    QVERIFY(settled(run(st->runSelect(QStringLiteral("s-1")))));
    QCOMPARE(readPuts(w, QStringLiteral("s-1")), 1);
    QCOMPARE(st->detailStatus(), QStringLiteral("已同步到内部消息中心"));
  }

  // A panel made ahead (the right column's spare) builds its timeline but makes no request,
  // marks nothing read and shows no toast while it waits, even once handed the notice and
  // section the window was opened for; when it shows, it does what a new panel does after
  // its first frame: that notice marked read, once, and the TikTok notices synced.
  void standbyStartsNothingUntilShown() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    // An hour on: a sync of the TikTok notices started now would go out.
    clock.advance(3'600'000);
    QVERIFY(w.quiet());
    const int toasts = ToastHelper::of(*w.runtime).sequence();
    const qsizetype requests = w.server.requests().size();
    auto st = std::make_unique<WorkstationNoticePanelState>();
    st->setRuntime(w.runtime.get());
    st->setStandby(true);
    st->bind(w.messages.get(), &w.notices());
    st->componentComplete();
    QCOMPARE(rowIds(*st), (QStringList{"s-1", "y-1", "s-2", "y-2"}));
    clock.advance(0);
    st->setSection(QStringLiteral("supervisor"));
    st->setInitialNotificationId(QStringLiteral("s-1"));
    clock.advance(0);
    QVERIFY(w.quiet());
    QCOMPARE(w.server.requests().size(), requests);
    QVERIFY(!st->initialSelectionApplied());
    QCOMPARE(st->detailId(), QStringLiteral("s-1"));
    QCOMPARE(ToastHelper::of(*w.runtime).sequence(), toasts);

    st->setStandby(false);
    QCOMPARE(readPuts(w, QStringLiteral("s-1")), 0);  // after the first frame, as a new panel
    clock.advance(0);
    QTRY_COMPARE(readPuts(w, QStringLiteral("s-1")), 1);
    QVERIFY(w.quiet());
    QCOMPARE(readPuts(w, QStringLiteral("s-1")), 1);
    QVERIFY(w.server.requests().size() > requests + 1);  // the sync too
    QCOMPARE(rowIds(*st), (QStringList{"s-1", "s-2"}));
  }

  // An id the store does not hold yet: the first notice meanwhile; when a later fetch brings
  // it, it is the selection by itself and nobody marked it read.
  void initialNoticeArrivesLater() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    auto st = makeWsPanel(w, QString(), QStringLiteral("late-1"));
    QVERIFY(settled(run(st->runInitialSelection())));
    QCOMPARE(st->detailId(), QStringLiteral("s-1"));
    QVERIFY(st->initialSelectionApplied());
    w.replyWith(wsList(clock.nowMs(), {wsItem("late-1", "system", "迟到的通知", false, clock.nowMs() - 300'000)}));
    QVERIFY(w.fetch());
    QTRY_COMPARE(st->detailId(), QStringLiteral("late-1"));
    QCOMPARE(readPuts(w, QStringLiteral("late-1")), 0);
    QVERIFY(!st->detailRead());
  }

  // A new id from the home screen is looked up again.
  void newInitialIdRunsAgain() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    auto st = makeWsPanel(w);
    QVERIFY(settled(run(st->runInitialSelection())));
    st->setInitialNotificationId(QStringLiteral("y-1"));
    QCOMPARE(st->detailId(), QStringLiteral("y-1"));
    QVERIFY(!st->initialSelectionApplied());
    QVERIFY(settled(run(st->runInitialSelection())));
    QCOMPARE(readPuts(w, QStringLiteral("y-1")), 1);
    st->setSection(QStringLiteral("system"));
    QCOMPARE(st->filter(), QStringLiteral("system"));
    st->setSection(QString());  // none keeps the filter
    QCOMPARE(st->filter(), QStringLiteral("system"));
  }

  void opensOnSection_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("supervisor") << "supervisor" << "supervisor" << QStringList{"s-1", "s-2"};
    QTest::newRow("system") << "system" << "system" << QStringList{"y-1", "y-2"};
    QTest::newRow("tiktok") << "tiktok" << "all" << QStringList{"s-1", "y-1", "s-2", "y-2"};
    QTest::newRow("none") << "" << "all" << QStringList{"s-1", "y-1", "s-2", "y-2"};
  }
  void opensOnSection() {
    QFETCH(QString, section);
    QFETCH(QString, filter);
    QFETCH(QStringList, ids);
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    auto st = makeWsPanel(w, section);
    QCOMPARE(st->filter(), filter);
    QCOMPARE(rowIds(*st), ids);
  }

  // Changing a filter drops the selection: the first visible notice is shown. The unread
  // filter of a section whose notices are all read says so.
  void filtersFallBack() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    auto st = makeWsPanel(w);
    QVERIFY(settled(run(st->runSelect(QStringLiteral("s-2")))));
    QCOMPARE(st->detailId(), QStringLiteral("s-2"));
    QCOMPARE(readPuts(w, QStringLiteral("s-2")), 0);  // already read
    QSignalSpy top(st.get(), &WorkstationNoticePanelState::detailScrollToTop);
    const QString listKey = st->contentKey();
    st->setFilter(QStringLiteral("system"));
    QCOMPARE(st->detailId(), QStringLiteral("y-1"));
    QVERIFY(st->selectedNotificationId().isEmpty());
    QCOMPARE(top.size(), 1);
    QVERIFY(st->contentKey() != listKey);
    QCOMPARE(st->summaryText(), QStringLiteral("未读 1  ·  总数 2  ·  系统消息"));
    st->setFilter(QStringLiteral("system"));  // the same choice changes nothing
    QCOMPARE(top.size(), 1);

    st->setReadFilter(QStringLiteral("unread"));
    QCOMPARE(rowIds(*st), QStringList{"y-1"});
    QVERIFY(settled(run(st->runSelect(QStringLiteral("y-1")))));
    QTRY_VERIFY(st->notices()->count() == 0);
    QCOMPARE(st->contentKey(), QStringLiteral("empty-system-unread"));
    QCOMPARE(st->emptyTitle(), QStringLiteral("当前范围暂无未读消息"));
    QVERIFY(!st->hasDetail());
    QVERIFY(!st->canMarkAllRead());
  }

  // Deleting another notice keeps the selection; deleting the selected one shows the first
  // remaining notice.
  void deleteKeepsOrMovesSelection() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    auto st = makeWsPanel(w);
    QVERIFY(settled(run(st->runSelect(QStringLiteral("s-2")))));
    st->deleteNotice(QStringLiteral("y-2"));
    QCOMPARE(ToastHelper::of(*w.runtime).message(), QStringLiteral("内部通知已删除"));
    QCOMPARE(rowIds(*st), (QStringList{"s-1", "y-1", "s-2"}));
    QCOMPARE(st->detailId(), QStringLiteral("s-2"));
    st->deleteNotice(QStringLiteral("s-2"));
    QCOMPARE(rowIds(*st), (QStringList{"s-1", "y-1"}));
    QCOMPARE(st->detailId(), QStringLiteral("s-1"));
    QTRY_COMPARE(w.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/s-2")), 1);
    QCOMPARE(w.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/y-2")), 1);
  }

  // Mark all read follows the unread count, the server's when it sent one: disabled at 0
  // even while a notice shows unread; else it marks the filter's section only.
  void markAllFollowsTheCount() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(w.quiet());
    bj::object body = wsList(clock.nowMs());
    body["unread_count"] = 0;
    body["supervisor_unread_count"] = 0;
    body["system_unread_count"] = 0;
    w.replyWith(body);
    QVERIFY(w.fetch());
    auto st = makeWsPanel(w, QStringLiteral("system"));
    QVERIFY(!st->detailRead());
    QVERIFY(!st->canMarkAllRead());

    w.replyWith(wsList(clock.nowMs()));
    QVERIFY(w.fetch());
    QTRY_VERIFY(st->canMarkAllRead());
    QVERIFY(settled(run(st->runMarkAllRead())));
    QTRY_VERIFY(!st->canMarkAllRead());
    st->setFilter(QStringLiteral("supervisor"));
    QVERIFY(st->canMarkAllRead());  // the other section is untouched
  }

  // Pressing refresh twice quickly runs one refresh.
  void oneRefreshAtATime() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makeWsPanel(w);
    QSignalSpy refreshing(st.get(), &WorkstationNoticePanelState::refreshingChanged);
    const int before = w.requestsTo(QStringLiteral("GET"), QString());
    auto first = run(st->runRefresh());
    QVERIFY(st->isRefreshing());
    auto second = run(st->runRefresh());
    QVERIFY(settled(second));
    QVERIFY(settled(first));
    QVERIFY(!st->isRefreshing());
    QCOMPARE(refreshing.size(), 2);
    QCOMPARE(w.requestsTo(QStringLiteral("GET"), QString()), before + 1);
  }

  // A refresh whose notice list fails to load says so; the list stays as it was, and the
  // next refresh, which loads, says nothing.
  void failedRefreshIsToasted() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makeWsPanel(w);
    QVERIFY(settled(run(st->runRefresh())));
    const int rows = st->notices()->rowCount();
    ToastHelper &toasts = ToastHelper::of(*w.runtime);
    int before = toasts.sequence();
    w.server.script(QStringLiteral("GET"), w.server.api(QStringLiteral("/cs-workstation/notifications")),
                    devbackend::Reply::error(500, QStringLiteral("通知服务繁忙")));
    QVERIFY(settled(run(st->runRefresh())));
    QVERIFY(!st->isRefreshing());
    QCOMPARE(toasts.sequence(), before + 1);
    QCOMPARE(toasts.message(), QStringLiteral("刷新消息失败，请稍后重试"));
    QCOMPARE(st->notices()->rowCount(), rows);
    w.server.clearScripts();
    before = toasts.sequence();
    QVERIFY(settled(run(st->runRefresh())));
    QCOMPARE(toasts.sequence(), before);
  }

  // A refresh whose configuration reload fails still ends: the refresh mark is cleared and
  // the next refresh runs.
  void failedReloadEndsTheRefresh() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makeWsPanel(w);
    w.server.script(QStringLiteral("GET"), w.server.api(QStringLiteral("/cs-workstation/runtime-config")),
                    devbackend::Reply::error(500, QStringLiteral("配置服务繁忙")));
    const int before = w.requestsTo(QStringLiteral("GET"), QString());
    QVERIFY(settled(run(st->runRefresh())));
    QVERIFY(!st->isRefreshing());
    w.server.clearScripts();
    QVERIFY(settled(run(st->runRefresh())));
    QVERIFY(!st->isRefreshing());
    QCOMPARE(w.requestsTo(QStringLiteral("GET"), QString()), before + 2);
  }

  // The copy goes to the clipboard as the copy text, with its toast.
  // A notice of 300,000 characters without a space shows a bounded part of its text, more on
  // each "show more" up to the whole; the copy takes the whole text all the same.
  void aLongNoticeShowsABoundedPart() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(w.quiet());
    const QString whole = QString(300'000 - 1, QLatin1Char('x')) + QStringLiteral("\U0001F600");  // ends in a pair
    bj::object longOne = wsItem("l-1", "system", "长通知", false, clock.nowMs() - 30'000);
    longOne["content"] = whole.toStdString();
    w.replyWith(wsList(clock.nowMs(), bj::array{longOne}));
    QVERIFY(w.fetch());
    auto st = makeWsPanel(w, QStringLiteral("system"), QStringLiteral("l-1"));
    QCOMPARE(st->detailId(), QStringLiteral("l-1"));
    QVERIFY(st->detailContentCut());
    QCOMPARE(st->detailContent(), whole.left(bounded_text::kShownUnits) + QChar(0x2026));
    st->showMoreDetail();
    QCOMPARE(st->detailContent().size(), bounded_text::kShownUnits + bounded_text::kMoreUnits + 1);
    int presses = 1;
    while (st->detailContentCut() && presses < 100) {
      st->showMoreDetail();
      ++presses;
    }
    QVERIFY(!st->detailContentCut());
    QCOMPARE(st->detailContent(), whole);
    QString copied;
    st->setClipboardWriter([&copied](const QString &text) { copied = text; });
    st->copySelected();
    QVERIFY(copied.contains(whole));
    // Another notice starts from the bounded part again; a short one shows whole.
    st->selectNotice(QStringLiteral("y-1"));
    QVERIFY(!st->detailContentCut());
    QCOMPARE(st->detailContent(), QStringLiteral("内容"));
    st->selectNotice(QStringLiteral("l-1"));
    QCOMPARE(st->detailContent().size(), bounded_text::kShownUnits + 1);
  }

  void copyToClipboard() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    auto st = makeWsPanel(w, QStringLiteral("system"), QStringLiteral("y-2"));
    QString copied;
    st->setClipboardWriter([&copied](const QString &text) { copied = text; });
    st->copySelected();
    const QStringList lines = copied.split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("<b>维护</b>"));
    QCOMPARE(lines.value(1), QStringLiteral("分类：系统消息"));
    QCOMPARE(lines.value(2), QStringLiteral("发送方：王主管"));
    QCOMPARE(lines.last(), QStringLiteral("内容"));
    QCOMPARE(ToastHelper::of(*w.runtime).message(), QStringLiteral("消息内容已复制"));
  }

  // A panel closed while its refresh or read mark runs shows nothing afterwards and does
  // not touch what it left.
  void closedPanelShowsNothing() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    devbackend::Reply slow = devbackend::Reply::error(500, QStringLiteral("忙"));
    slow.delayMs = 200;
    w.server.script(QStringLiteral("PUT"), w.server.api(WsWindow::listPath() + QStringLiteral("/s-1/read")), slow, 1);
    ToastHelper &toasts = ToastHelper::of(*w.runtime);
    const int before = toasts.sequence();
    auto st = makeWsPanel(w);
    auto mark = run(st->runSelect(QStringLiteral("s-1")));
    auto refresh = run(st->runRefresh());
    st.reset();
    QVERIFY(settled(mark));
    QVERIFY(settled(refresh));
    QVERIFY(w.quiet());
    QCOMPARE(toasts.sequence(), before);
  }

  // Backend texts reach the rows as written (the view shows them as plain text); the
  // timeline's relative time and the meta text come with each row.
  void rowsCarryTheirTexts() {
    TestClock clock;
    WsWindow w(clock, 1);
    QVERIFY(loadDefaultList(w, clock));
    auto st = makeWsPanel(w, QStringLiteral("system"));
    const WorkstationTimelineRow &row = st->notices()->at(1);
    QCOMPARE(row.title, QStringLiteral("<b>维护</b>"));
    QCOMPARE(row.metaText, QStringLiteral("系统 · 王主管"));
    QCOMPARE(row.timeText, QStringLiteral("4分"));
    QCOMPARE(row.toneRole, QStringLiteral("primary"));
    QCOMPARE(row.sectionIcon, QStringLiteral("megaphone"));
  }
};

QTEST_MAIN(WorkstationNoticePanelTest)
#include "tst_workstation_notice_panel.moc"
