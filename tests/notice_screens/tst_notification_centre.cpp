// The title-bar notification centre against the stand-in: the bell's badge, the paged
// activity feed (cursor, categories, a category switch while a page loads, failures), the
// account a jump opens, and the 300 s automatic refresh on the window's clock.
#include <QSignalSpy>
#include <QTest>

#include "../notice/notice_fixture.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/message_provider.h"
#include "core/providers/notification_center_models.h"
#include "core/utils/toast_helper.h"
#include "features/notices/message_notification_state.h"

using noticetest::Window;
using noticetest::run;
using noticetest::settled;

namespace {

std::unique_ptr<MessageNotificationState> makeCentre(Window &w, bool autoStart = false) {
  auto st = std::make_unique<MessageNotificationState>();
  st->setRuntime(w.runtime.get());
  st->setProperty("autoStart", autoStart);
  st->bind(&w.notices(), w.messages.get());
  st->componentComplete();
  return st;
}

QString feedPath() { return QStringLiteral("/cs-workstation/chat/feed"); }

NotificationCenterPreviewItem previewItem(NotificationCenterSectionType section, const QString &id, bool read,
                                          const QString &account = {}) {
  NotificationCenterPreviewItem item;
  item.id = id;
  item.sectionType = section;
  item.isRead = read;
  item.accountId = account;
  item.kind = QStringLiteral("like");
  return item;
}

}  // namespace

class NotificationCentreTest : public QObject {
  Q_OBJECT
 private slots:
  void badgeFollowsTheTotalOnly() {
    TestClock clock;
    Window w(clock, 1);
    auto st = makeCentre(w);
    QSignalSpy changed(st.get(), &MessageNotificationState::totalChanged);
    const QList<QPair<int, QString>> cases{{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {100, "99+"}};
    for (const auto &[total, text] : cases) {
      st->setTotalUnread(total);
      QCOMPARE(st->badgeText(), text);
    }
    QCOMPARE(changed.size(), 3);  // 0 -> 1 -> 99 -> 100; the repeats change nothing
    QCOMPARE(st->headerSubtitle(), QStringLiteral("当前共有 100 条未处理提醒"));
    st->setTotalUnread(0);
    QCOMPARE(st->headerSubtitle(), QStringLiteral("所有提醒均已处理"));
  }

  // Pages follow the cursor; the last page has no "Load more"; a category shows only its
  // own items.
  void feedPages() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    auto st = makeCentre(w);
    QVERIFY(settled(run(st->loadFeed(true))));
    QCOMPARE(st->feed()->count(), 20);
    QVERIFY(st->hasMore());
    QVERIFY(!st->feedLoading());
    int pages = 1;
    while (st->hasMore() && pages < 20) {
      const int before = st->feed()->count();
      QVERIFY(settled(run(st->loadFeed(false))));
      QVERIFY(st->feed()->count() > before);
      ++pages;
    }
    QVERIFY(!st->hasMore());
    QVERIFY(pages > 1);

    st->chooseCategory(QStringLiteral("system"));
    QTRY_VERIFY(!st->feedLoading() && st->feed()->count() > 0);
    for (const auto &item : st->feed()->items()) QCOMPARE(item.category, QStringLiteral("system"));
    const auto last = w.server.requestsTo(w.server.api(feedPath()), QStringLiteral("GET")).last();
    QCOMPARE(last.queryValue(QStringLiteral("category")), QStringLiteral("system"));
    QVERIFY(last.queryValue(QStringLiteral("cursor")).isEmpty());
  }

  // A category chosen while a page of the previous one loads: only the new category shows,
  // and the older reply neither changes the feed nor ends the loading mark.
  void categorySwitchDropsTheOlderReply() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makeCentre(w);
    w.server.script(QStringLiteral("GET"), w.server.api(feedPath()), [](const devbackend::Request &) {
      devbackend::Reply r = devbackend::Reply::json(200, boost::json::object{
          {"items", boost::json::array{boost::json::object{{"category", "tiktok"}, {"title", "old"}}}},
          {"next_cursor", "5"}});
      r.delayMs = 300;
      return r;
    }, 1);
    st->showFeed();
    QVERIFY(st->feedLoading());
    st->chooseCategory(QStringLiteral("system"));
    QTRY_VERIFY(!st->feedLoading());
    QVERIFY(st->feed()->count() > 0);
    for (const auto &item : st->feed()->items()) QCOMPARE(item.category, QStringLiteral("system"));
    QTRY_VERIFY(networkQuiet(*w.runtime));  // the delayed reply of "all" has arrived and been dropped
    for (const auto &item : st->feed()->items()) QVERIFY(item.title != QStringLiteral("old"));
    QCOMPARE(st->feedCategory(), QStringLiteral("system"));
  }

  // A failed page: the toast, the loaded pages kept.
  void feedFailureKeepsThePages() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makeCentre(w);
    QVERIFY(settled(run(st->loadFeed(true))));
    const int loaded = st->feed()->count();
    const auto cursor = st->nextCursor();
    w.server.script(QStringLiteral("GET"), w.server.api(feedPath()), devbackend::Reply::error(500, QStringLiteral("忙")), 1);
    QVERIFY(settled(run(st->loadFeed(false))));
    QCOMPARE(ToastHelper::of(*w.runtime).message(), QStringLiteral("加载统一通知失败"));
    QCOMPARE(st->feed()->count(), loaded);
    QCOMPARE(st->nextCursor(), cursor);
    QVERIFY(!st->feedLoading());
  }

  // A TikTok item of another account opens that account, not the active one.
  void jumpUsesTheItemsOwnAccount() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    QVERIFY(settled(run(w.messages->loadConversations(w.account(0)))));
    auto st = makeCentre(w);
    QCOMPARE(w.messages->activeAccountId(), w.account(0));
    QCOMPARE(st->jumpAccount(w.account(1)), w.account(1));
    QCOMPARE(st->jumpAccount(QStringLiteral("  ")), w.account(0));
  }

  // A preview row opens the home screen for its own section and notice: a workstation row
  // after marking it read (when unread), a TikTok row on its own account with the notice
  // panel open when no conversation was opened.
  void previewTapOpensTheItem_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("accountIndex");  // -1: none
    QTest::addColumn<QString>("expectedSection");
    QTest::addColumn<int>("readPuts");
    QTest::newRow("unread supervisor") << int(NotificationCenterSectionType::supervisor) << "wn-1" << false << -1
                                       << "supervisor" << 1;
    QTest::newRow("read system") << int(NotificationCenterSectionType::system) << "wn-4" << true << -1 << "system" << 0;
    QTest::newRow("tiktok of another account") << int(NotificationCenterSectionType::tiktok) << "t-9" << false << 1
                                               << "tiktok" << 0;
  }
  void previewTapOpensTheItem() {
    QFETCH(int, section);
    QFETCH(QString, id);
    QFETCH(bool, read);
    QFETCH(int, accountIndex);
    QFETCH(QString, expectedSection);
    QFETCH(int, readPuts);
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    QVERIFY(settled(run(w.messages->loadConversations(w.account(0)))));
    QVERIFY(settled(run(w.messages->refreshWithSettings(true))));
    auto st = makeCentre(w);
    QSignalSpy jumps(&AppNavigator::of(*w.runtime), &AppNavigator::replaceAllRequested);
    const QString account = accountIndex < 0 ? QString() : w.account(accountIndex);
    const QString putPath = w.server.api(QStringLiteral("/cs-workstation/notifications/") + id + QStringLiteral("/read"));
    QVERIFY(settled(run(st->runPreviewTap(previewItem(NotificationCenterSectionType(section), id, read, account)))));
    QCOMPARE(w.server.requestsTo(putPath, QStringLiteral("PUT")).size(), readPuts);
    QCOMPARE(jumps.size(), 1);
    QCOMPARE(jumps.first().at(0).toString(), QStringLiteral("home"));
    const QVariantMap props = jumps.first().at(1).toMap();
    QCOMPARE(props.value(QStringLiteral("notificationSection")).toString(), expectedSection);
    QCOMPARE(props.value(QStringLiteral("initialNotificationId")).toString(), id);
    QCOMPARE(props.value(QStringLiteral("openNotifications")).toBool(), true);
    QCOMPARE(props.value(QStringLiteral("initialAccountId")).toString(), account);
  }

  // A "system" feed card marks its notice read first (unless the feed says it is read),
  // then opens the home screen on the system section with that notice.
  void systemFeedCardMarksItsNoticeRead() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    QVERIFY(settled(run(w.messages->refreshWithSettings(true))));
    auto st = makeCentre(w);
    QSignalSpy jumps(&AppNavigator::of(*w.runtime), &AppNavigator::replaceAllRequested);
    notice_rules::FeedItem item;
    item.category = QStringLiteral("system");
    item.sourceId = QStringLiteral("wn-2");
    QVERIFY(settled(run(st->runFeedItemTap(item))));
    const QString put = w.server.api(QStringLiteral("/cs-workstation/notifications/wn-2/read"));
    QCOMPARE(w.server.requestsTo(put, QStringLiteral("PUT")).size(), 1);
    QCOMPARE(jumps.size(), 1);
    QCOMPARE(jumps.first().at(1).toMap().value(QStringLiteral("notificationSection")).toString(), QStringLiteral("system"));
    item.isRead = true;
    QVERIFY(settled(run(st->runFeedItemTap(item))));
    QCOMPARE(w.server.requestsTo(put, QStringLiteral("PUT")).size(), 1);
    QCOMPARE(jumps.size(), 2);
  }

  // Mark all read: the workstation notices (and the active account's conversations), then
  // every account's TikTok notices, then the toast.
  void markAllReadMarksBoth() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    QVERIFY(settled(run(w.messages->loadConversations(w.account(0)))));
    QVERIFY(settled(run(w.messages->refreshWithSettings(true))));
    QVERIFY(w.messages->getWorkstationNotificationUnreadCount() > 0);
    auto st = makeCentre(w);
    QVERIFY(settled(run(st->runMarkAllRead())));
    QCOMPARE(w.server.requestsTo(w.server.api(QStringLiteral("/cs-workstation/notifications/read-all")), QStringLiteral("POST")).size(), 1);
    QCOMPARE(w.writes(QStringLiteral("POST"), QStringLiteral("/read-all")), 1);
    QCOMPARE(w.messages->getWorkstationNotificationUnreadCount(), 0);
    QCOMPARE(ToastHelper::of(*w.runtime).message(), QStringLiteral("已将所有提醒标记为已读"));
  }

  // The grouped mode reads the window's overview: its sections fill as the notices load.
  void groupedModeReadsTheOverview() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makeCentre(w);
    QVERIFY(st->overview());
    QCOMPARE(st->overview(), w.messages->notificationCenterModel());
    QVERIFY(settled(run(w.messages->refreshWithSettings(true))));
    QTRY_VERIFY(st->overview()->supervisor()->count() > 0);
    QCOMPARE(st->sectionIcon(QStringLiteral("supervisor")), QStringLiteral("supervisor"));
    QCOMPARE(st->previewTime(clock.nowMs() - 5 * 60'000), QStringLiteral("5分"));
  }

  // The window's overview is built again only when what it is built from changed: after a
  // change it is the overview built afresh from the state, and a message into a conversation
  // (which changes nothing it is built from) leaves it as it was.
  void theOverviewFollowsWhatItIsBuiltFrom_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("moves");
    QTest::newRow("a listed conversation's unread") << "listed" << true;
    QTest::newRow("another account's list") << "account list" << true;
    QTest::newRow("a message into a conversation") << "messages" << false;
  }
  void theOverviewFollowsWhatItIsBuiltFrom() {
    QFETCH(QString, change);
    QFETCH(bool, moves);
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    w.messages->notifyListeners();
    const NotificationCenterOverview before = w.messages->notificationCenterModel()->overview();

    MessageState &s = w.messages->mutableState();
    ConversationFields f;
    f.id = QStringLiteral("7300000000000000001");
    f.accountId = QStringLiteral("overview-account");
    f.userName = QStringLiteral("Ada");
    f.unreadCount = 100'000;
    if (change == "listed") s.conversations.append(Conversation(f));
    if (change == "account list") s.accountConversations.insert(f.accountId, {Conversation(f)});
    if (change == "messages") {
      MessageFields m;
      m.id = QStringLiteral("8000000000000000001");
      m.content = QStringLiteral("hi");
      s.records.setMessages(s.conversations.isEmpty() ? f.id : s.conversations.first()->id, {Message(m)});
    }
    w.messages->notifyListeners();
    const NotificationCenterOverview &after = w.messages->notificationCenterModel()->overview();
    QVERIFY(after == w.messages->notificationCenterOverview());
    QCOMPARE(after.totalUnread != before.totalUnread, moves);
  }

  // After the first frame, then every 300 s of the window's clock; a closed centre stops.
  void autoRefreshRunsOnTheClock() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makeCentre(w, true);
    clock.advance(0);
    QTRY_COMPARE(st->autoRefreshes(), 1);
    clock.advance(MessageNotificationState::kAutoRefreshMs - 1);
    QCOMPARE(st->autoRefreshes(), 1);
    clock.advance(1);
    QTRY_COMPARE(st->autoRefreshes(), 2);
    st.reset();
    clock.advance(MessageNotificationState::kAutoRefreshMs);
  }

  // Two presses of refresh run one refresh.
  void refreshDoesNotOverlap() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makeCentre(w);
    auto first = run(st->runRefresh());
    QVERIFY(st->isRefreshing());
    auto second = run(st->runRefresh());
    QVERIFY(settled(second));
    QVERIFY(st->isRefreshing());
    QVERIFY(settled(first, 20'000));
    QVERIFY(!st->isRefreshing());
    QCOMPARE(ToastHelper::of(*w.runtime).message(), QStringLiteral("通知中心已刷新"));
  }
};

QTEST_MAIN(NotificationCentreTest)
#include "tst_notification_centre.moc"
