// The "while away" alerts after sign-in: at most five, one conversation per account, loaded
// unfiltered; retries when nothing is unread; the toast tap of such an alert.
#include <QTest>

#include "core/providers/messages/conversation_store.h"
#include "devbackend/chat_incoming.h"
#include "notices_fixture.h"

namespace bj = boost::json;
using chatstore::run;
using chatstore::settled;

namespace {

struct Away : notices::Window {
  explicit Away(TestClock &clock, int accounts, bool anyUnread) : notices::Window(clock, accounts, false) {
    if (!anyUnread) {
      for (devbackend::DemoAccount &a : demo.accounts()) {
        a.unreadCount = 0;
        for (devbackend::DemoConversation &c : demo.conversations(a.id)) c.unreadCount = 0;
      }
    } else {
      for (devbackend::DemoAccount &a : demo.accounts()) {
        qint64 sum = 0;
        for (devbackend::DemoConversation &c : demo.conversations(a.id)) sum += c.unreadCount;
        if (sum == 0 && !demo.conversations(a.id).isEmpty()) {
          demo.conversations(a.id).first().unreadCount = 2;
          sum = 2;
        }
        a.unreadCount = sum;
      }
    }
    signIn();
  }
  // A later start on the same preferences: the chat core made again, the operator signed in again.
  bool restart() {
    messages.reset();
    make();
    messages->syncNotificationSettings(AppSettings());
    signIn();
    return quiet();
  }
  // Conversation lists asked for, over HTTP and over the realtime channel.
  qsizetype listLoads() const {
    return server.requestsTo(server.api(QStringLiteral("/cs-workstation/chat/conversations")), QStringLiteral("GET")).size() +
           server.receivedFramesOfType(QStringLiteral("cs_chat_get_conversations")).size();
  }
  int recoveryToasts() const {
    int n = 0;
    for (const ToastContent &t : toasts->shown)
      n += NotificationTapPayload::fromRaw(t.payload.value_or(QString()))->messageId.startsWith(QLatin1String("offline-cs-chat:"));
    return n;
  }
};

}  // namespace

class OfflineRecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void eightAccountsGiveAtMostFiveAlerts() {
    TestClock clock;
    Away w(clock, 8, true);
    QVERIFY(w.quiet());
    // The operator's filter and search hide everything: the recovery does not use them.
    QVERIFY(settled(run(w.messages->setConversationSearchQuery(QStringLiteral("no such peer")))));
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.recoveryToasts(), 5);
    QTRY_COMPARE(w.messages->desktopAlerts().recoveryKey(), QStringLiteral("10001"));
    for (const ToastContent &t : std::as_const(w.toasts->shown)) {
      const auto p = NotificationTapPayload::fromRaw(*t.payload);
      QVERIFY(p->messageId.startsWith(QStringLiteral("offline-cs-chat:") + p->accountId + u':' + p->conversationId));
      QVERIFY(t.title.contains(QStringLiteral("离线期间")));
    }
    QStringList accounts;
    for (const ToastContent &t : std::as_const(w.toasts->shown))
      accounts.append(NotificationTapPayload::fromRaw(*t.payload)->accountId);
    QCOMPARE(QSet<QString>(accounts.begin(), accounts.end()).size(), 5);  // one per account
    for (const devbackend::Request &r : w.server.requestsTo(w.server.api(QStringLiteral("/cs-workstation/chat/conversations")), QStringLiteral("GET")))
      QVERIFY(r.queryValue(QStringLiteral("search")).isEmpty());
    // Finished for the operator: later triggers do nothing.
    w.messages->recoverOfflineUnreadMessageNotifications();
    QVERIFY(!w.messages->desktopAlerts().scheduleOfflineUnreadRecovery(QStringLiteral("account_provider_changed")));
    clock.advance(5000);
    QTest::qWait(20);
    QCOMPARE(w.recoveryToasts(), 5);
  }

  // With many accounts the recovery raises the five alerts that every account's list gives,
  // and loads the lists of the latest active accounts only: a conversation is never more
  // recent than its account's latest activity.
  void manyAccountsLoadTheLatestActiveListsOnly() {
    TestClock clock;
    constexpr int kAccounts = 40;
    Away w(clock, kAccounts, true);
    QVERIFY(w.quiet());
    const qsizetype before = w.listLoads();
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.recoveryToasts(), DesktopAlerts::kRecoveryAlerts);
    QTRY_COMPARE(w.messages->desktopAlerts().recoveryKey(), QStringLiteral("10001"));
    const qsizetype used = w.listLoads() - before;
    QVERIFY2(used < 2 * DesktopAlerts::kRecoveryAlerts, qPrintable(QString::number(used)));

    // What every account's list gives: one candidate an account, the five newest.
    struct Pick {
      qint64 at;
      int index;
      QString key;
    };
    QList<Pick> picks;
    const QList<Account> shown = w.accounts->accounts();
    for (int i = 0; i < shown.size(); ++i) {
      auto load = run(w.messages->store().loadChatConversationsForAccount(
          shown.at(i).id, DesktopAlerts::kRecoveryPageSize, std::nullopt, ConversationFilterSelection(), QString()));
      QVERIFY(settled(load));
      if (const auto c = w.messages->desktopAlerts().pickCandidate(shown.at(i).id, *load->value))
        picks.append({c->lastActiveAtMs, i, c->accountId + u':' + c->conversationId});
    }
    QVERIFY(picks.size() > DesktopAlerts::kRecoveryAlerts);
    std::sort(picks.begin(), picks.end(),
              [](const Pick &a, const Pick &b) { return a.at != b.at ? a.at > b.at : a.index < b.index; });
    QStringList expected;
    for (int i = 0; i < DesktopAlerts::kRecoveryAlerts; ++i) expected.append(picks.at(i).key);
    QStringList alerted;
    for (const ToastContent &t : std::as_const(w.toasts->shown)) {
      const auto p = NotificationTapPayload::fromRaw(*t.payload);
      alerted.append(p->accountId + u':' + p->conversationId);
    }
    QCOMPARE(alerted, expected);
  }

  // A recovery that stopped after the latest active accounts saw the older ones waiting too:
  // the next start raises none of their conversations and loads none of their lists; news in
  // one of them (a new message, newer than everything seen) is alerted.
  void aStartAfterOneThatStoppedEarlyRaisesNothingOld() {
    TestClock clock;
    constexpr int kAccounts = 40;
    Away w(clock, kAccounts, true);
    QVERIFY(w.quiet());
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.recoveryToasts(), DesktopAlerts::kRecoveryAlerts);
    QTRY_COMPARE(w.messages->desktopAlerts().recoveryKey(), QStringLiteral("10001"));
    QVERIFY(w.restart());
    const qsizetype before = w.listLoads();
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.messages->desktopAlerts().recoveryKey(), QStringLiteral("10001"));
    QTest::qWait(20);
    QCOMPARE(w.recoveryToasts(), DesktopAlerts::kRecoveryAlerts);
    const qsizetype used = w.listLoads() - before;
    QVERIFY2(used < 2 * DesktopAlerts::kRecoveryAlerts, qPrintable(QString::number(used)));

    // A new message in the least recently active account with unread conversations.
    devbackend::DemoAccount *oldest = nullptr;
    for (devbackend::DemoAccount &a : w.demo.accounts())
      if (a.unreadCount > 0 && !w.demo.conversations(a.id).isEmpty() && (!oldest || a.lastActiveMs < oldest->lastActiveMs))
        oldest = &a;
    QVERIFY(oldest);
    qint64 newest = 0;
    for (const devbackend::DemoAccount &a : w.demo.accounts()) newest = std::max(newest, a.lastActiveMs);
    devbackend::DemoConversation &news = w.demo.conversations(oldest->id).first();
    news.lastMessageMs = newest + 60'000;
    news.unreadCount += 1;
    oldest->unreadCount += 1;
    oldest->lastActiveMs = news.lastMessageMs;
    QVERIFY(w.restart());
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.recoveryToasts(), DesktopAlerts::kRecoveryAlerts + 1);
    QTRY_COMPARE(w.messages->desktopAlerts().recoveryKey(), QStringLiteral("10001"));
    const auto last = NotificationTapPayload::fromRaw(*w.toasts->shown.last().payload);
    QCOMPARE(last->accountId, QString::number(oldest->id));
    QCOMPARE(last->conversationId, news.id);
  }

  // The "while away" alerts of a start come once: a later start on the same preferences
  // (the chat core made again, the operator signed in again) raises none of them again; a
  // conversation with news since is alerted again.
  void theSameAlertsDoNotComeAgainAtTheNextStart() {
    TestClock clock;
    Away w(clock, 3, true);
    QVERIFY(w.quiet());
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.recoveryToasts(), 3);
    QVERIFY(w.restart());
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.messages->desktopAlerts().recoveryKey(), QStringLiteral("10001"));
    QTest::qWait(20);
    QCOMPARE(w.recoveryToasts(), 3);

    // One more unread message in one conversation while the window was closed.
    devbackend::DemoAccount &account = w.demo.accounts().first();
    devbackend::DemoConversation *news = nullptr;
    for (devbackend::DemoConversation &c : w.demo.conversations(account.id))
      if (c.unreadCount > 0 && (!news || c.lastMessageMs > news->lastMessageMs)) news = &c;
    QVERIFY(news);
    news->unreadCount += 1;
    account.unreadCount += 1;
    QVERIFY(w.restart());
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.recoveryToasts(), 4);
    QTRY_COMPARE(w.messages->desktopAlerts().recoveryKey(), QStringLiteral("10001"));
    QCOMPARE(NotificationTapPayload::fromRaw(*w.toasts->shown.last().payload)->accountId, QString::number(account.id));
  }

  // What the operator already had in front of them is not "while away" news at the next
  // start: the conversation alerted last time was read, and the account's other unread
  // conversation (waiting then already) does not come up in its place; a DM alerted live
  // does not come again as "while away". News (a new message while closed) still does.
  void whatWasAlreadyThereDoesNotComeAgain_data() {
    QTest::addColumn<bool>("liveDm");
    QTest::newRow("the alerted conversation read, the other one was waiting") << false;
    QTest::newRow("a DM alerted live") << true;
  }
  void whatWasAlreadyThereDoesNotComeAgain() {
    QFETCH(bool, liveDm);
    TestClock clock;
    Away w(clock, 1, true);
    devbackend::DemoAccount &account = w.demo.accounts().first();
    QList<devbackend::DemoConversation> &rows = w.demo.conversations(account.id);
    QCOMPARE(rows.size(), 2);
    for (devbackend::DemoConversation &c : rows) c.unreadCount = 2;
    account.unreadCount = 4;
    QVERIFY(w.quiet());
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.recoveryToasts(), 1);
    QTRY_COMPARE(w.messages->desktopAlerts().recoveryKey(), QStringLiteral("10001"));
    const QString alerted = NotificationTapPayload::fromRaw(*w.toasts->shown.last().payload)->conversationId;
    QString other;
    for (const devbackend::DemoConversation &c : rows)
      if (c.id != alerted) other = c.id;
    if (liveDm) {
      // A DM in the other conversation while the operator is here: alerted live.
      // A DM in the other conversation while the operator is here, alerted live (the message
      // as the conversation list gives it).
      devbackend::pushIncomingMessage(w.server, w.demo, {other, QStringLiteral("还在吗？")});
      auto load = run(w.messages->store().loadChatConversationsForAccount(
          QString::number(account.id), 40, std::nullopt, ConversationFilterSelection(), QString()));
      QVERIFY(settled(load));
      std::optional<Message> dm;
      for (const Conversation &c : *load->value)
        if (c->id == other) dm = c->lastMessage;
      QVERIFY(dm);
      const int before = w.toastCount();
      QVERIFY(w.messages->desktopAlerts().notifyCSChatMessageIfNeeded(QString::number(account.id), other, true, *dm));
      QTRY_COMPARE(w.toastCount(), before + 1);
      clock.advance(DesktopAlerts::kSeenWriteDelayMs);
    } else {
      devbackend::markDemoConversationRead(w.demo, alerted);
    }
    QVERIFY(w.restart());
    DesktopAlerts &alerts = w.messages->desktopAlerts();
    for (int step = 0; step < 10 && alerts.recoveryKey().isEmpty(); ++step) {
      clock.advance(DesktopAlerts::kRecoveryRetryMs);
      QTest::qWait(20);
    }
    QTRY_COMPARE(alerts.recoveryKey(), QStringLiteral("10001"));
    QCOMPARE(w.recoveryToasts(), 1);

    // A new message in the other conversation while the window was closed: that is news.
    w.messages.reset();
    devbackend::pushIncomingMessage(w.server, w.demo, {other, QStringLiteral("我下单了")});
    w.make();
    w.messages->syncNotificationSettings(AppSettings());
    w.signIn();
    QVERIFY(w.quiet());
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.recoveryToasts(), 2);
    QCOMPARE(NotificationTapPayload::fromRaw(*w.toasts->shown.last().payload)->conversationId, other);
  }

  void nothingUnreadRetriesThreeTimesThenStops() {
    TestClock clock;
    Away w(clock, 3, false);
    QVERIFY(w.quiet());
    DesktopAlerts &alerts = w.messages->desktopAlerts();
    const QString retry = QStringLiteral("offline_unread_accounts_not_observed_yet");
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_VERIFY(alerts.scheduledRecoveries().contains(retry) && !alerts.recoveryRunning());
    // A retry waits 1.2 s.
    clock.advance(DesktopAlerts::kRecoveryRetryMs - 1);
    QCOMPARE(alerts.recoveryAttempts(), 0);
    for (int step = 0; step < 10 && alerts.recoveryKey().isEmpty(); ++step) {
      clock.advance(1);
      QTest::qWait(20);
      clock.advance(DesktopAlerts::kRecoveryRetryMs - 1);
    }
    QTRY_COMPARE(alerts.recoveryKey(), QStringLiteral("10001"));
    QCOMPARE(alerts.recoveryAttempts(), 0);
    QVERIFY(alerts.scheduledRecoveries().count(retry) >= 3);
    QVERIFY(!alerts.recoveryPending());
    const int scheduled = int(alerts.scheduledRecoveries().size());
    clock.advance(10'000);
    QCOMPARE(alerts.scheduledRecoveries().size(), scheduled);  // finished: nothing more
    QCOMPARE(w.toastCount(), 0);
    QCOMPARE(w.toasts->shown.size(), 0);
    // Another operator starts it over.
    QVERIFY(settled(run(w.messages->syncAuthContext(QStringLiteral("10002")))));
    QVERIFY(alerts.recoveryKey().isEmpty());
  }

  void aDmAlertedLiveIsNotAlertedAgain() {
    TestClock clock;
    Away w(clock, 1, true);
    const QString account = w.account(0);
    // The conversation the recovery would choose, alerted live first.
    QList<Conversation> rows;
    auto load = run(w.messages->store().loadChatConversationsForAccount(account, 40, std::nullopt,
                                                                         ConversationFilterSelection(), QString()));
    QVERIFY(settled(load));
    const auto candidate = w.messages->desktopAlerts().pickCandidate(account, *load->value);
    QVERIFY(candidate);
    QVERIFY(w.messages->desktopAlerts().reserveDispatch(candidate->message->id, QString(), QString()));
    clock.advance(DesktopAlerts::kRecoveryDelayMs);
    QTRY_COMPARE(w.messages->desktopAlerts().scheduledRecoveries().size() >= 1, true);
    clock.advance(DesktopAlerts::kRecoveryRetryMs * 4);
    QTest::qWait(50);
    QCOMPARE(w.recoveryToasts(), 0);
  }

  void theUnreadSuffix_data() {
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<QString>("body");
    QTest::newRow("three") << qint64(3) << "你好 · 本会话还有 3 条未读消息";
    QTest::newRow("one") << qint64(1) << "你好";
  }
  void theUnreadSuffix() {
    QFETCH(qint64, unread);
    QFETCH(QString, body);
    TestClock clock;
    notices::Window w(clock);
    DesktopAlerts::Candidate c;
    MessageFields m;
    m.id = QStringLiteral("m");
    m.content = QStringLiteral("你好");
    c.message = Message(std::move(m));
    c.unreadCount = unread;
    QCOMPARE(w.messages->desktopAlerts().buildOfflineContent(c), body);
  }
};

QTEST_GUILESS_MAIN(OfflineRecoveryTest)
#include "tst_offline_recovery.moc"
