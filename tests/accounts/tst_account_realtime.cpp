// Account events over the real WebSocket channel of the stand-in: the twenty handlers,
// the 500 ms debounced reload, the binding delta, the seen-event memory, DM-shaped
// notifications and the reload after the channel connects.
#include "account_fixture.h"
#include "core/utils/account_realtime.h"

using namespace accounttest;

namespace {
// Throws on malformed text, so a mistyped payload literal fails the test at once and is never
// pushed.
boost::json::value js(const char *text) { return boost::json::parse(text); }

// A signed-in fixture with an open channel and three loaded accounts, of which only `a` starts
// with an unread count. The constructor also uses up the reload that connecting causes and then
// empties the request log, so in a test `listRequests()` counts from zero and `clock` has no load
// pending.
struct Live : Fixture {
  WebSocketService &ws;
  Live() : ws(runtime->service<WebSocketService>()) {
    ws.configure(runtime->service<AppConfig>().wsBaseUrl());
    // With zero jitter the reconnect back-off depends on the test clock alone.
    ws.setJitterSource([] { return 0; });
    signIn();
    // The list reply has to be scripted before connecting, because the reload scheduled by the
    // connection is what reads it.
    scriptList("[{\"id\":\"a\",\"unread_count\":2},{\"id\":\"b\"},{\"id\":\"c\"}]");
    auto out = startVoid(ws.connect(QStringLiteral("tok-accounts")));
    // Both ends are awaited: the client may finish its handshake before the server has counted it,
    // and a pushed event needs a client to go to.
    if (!waitDone(out) || !QTest::qWaitFor([&] { return server.clientCount() == 1; }, 5000))
      qFatal("channel did not connect");
    // Connecting schedules the catch-up reload: let it run.
    clock.advance(AccountProvider::kRealtimeRefreshDelayMs);
    // The request is logged before its reply is handled, so the loading flag is checked too.
    if (!QTest::qWaitFor([&] { return listRequests() == 1 && !accounts->isLoading(); }, 5000))
      qFatal("catch-up reload did not finish");
    settle();
    // Without this the catch-up request would satisfy `loadsAfter` in every test.
    server.clearLog();
  }
  // Pushes one event and waits until the window has received it.
  bool push(const QString &type, const boost::json::value &payload) {
    // Taken before the push, so that an event which arrives quickly is still seen as an increase.
    const int before = ws.stats().messagesReceived;
    server.pushEvent(type, payload);
    const bool ok = QTest::qWaitFor([&] { return ws.stats().messagesReceived > before; }, 5000);
    settle();
    return ok;
  }
  // Advances the test clock, then waits in real time for the request to reach the server. It
  // accepts any request in the log, so a second call in one test proves nothing unless the log is
  // cleared in between.
  bool loadsAfter(int ms) {
    clock.advance(ms);
    return QTest::qWaitFor([&] { return listRequests() >= 1; }, 3000);
  }
};
}  // namespace

class AccountRealtimeTest : public QObject {
  Q_OBJECT
 private slots:
  void registersTwentyHandlersOnce() {
    Fixture f;
    auto &ws = f.runtime->service<WebSocketService>();
    const QStringList &types = account_realtime::handledEventTypes();
    QCOMPARE(types.size(), 20);
    for (const QString &type : types) QCOMPARE(ws.handlerCount(type), 1);
    // The socket service is still alive here, so a handler left behind by `dispose()` would show
    // up as a count of 1.
    f.accounts->dispose();
    for (const QString &type : types) QCOMPARE(ws.handlerCount(type), 0);
  }

  void connectingReloadsTheList() {
    Live f;
    // Nothing in this test asks for a load; the three rows can only come from the catch-up reload
    // in `Live`.
    QCOMPARE(f.accounts->accountCount(), 3);  // the reload after the first connect
  }

  // Each event restarts the delay. The events fall at 0, 200 and 400 ms, so the load is due at
  // 900: nothing at 899, one request at 900. A delay that was not restarted would have fired at
  // 500.
  void burstOfEventsIsOneLoad() {
    Live f;
    QVERIFY(f.push("account_updated", js("{}")));
    f.clock.advance(200);
    QVERIFY(f.push("cs_account_sync_complete", js("{}")));
    f.clock.advance(200);
    QVERIFY(f.push("account_status_change", js("{}")));
    f.clock.advance(499);
    settle();
    QCOMPARE(f.listRequests(), 0);
    QVERIFY(f.loadsAfter(1));
    // Two more seconds show that the earlier events left no timers of their own behind.
    f.clock.advance(2000);
    settle();
    QCOMPARE(f.listRequests(), 1);
  }

  void bindingDelta() {
    Live f;
    const int revision = f.accounts->bindingRevision();
    f.changes = 0;
    QVERIFY(f.push("cs_account_unbind", js("{\"account_ids\":[\"a\",\" b \",\"a\",\"\"]}")));
    // Ids are trimmed, and repeated or blank ones dropped: the four entries leave `a` and `b`.
    QCOMPARE(f.accounts->lastRemovedAccountIds(), (QSet<QString>{"a", "b"}));
    QCOMPARE(f.accounts->bindingRevision(), revision + 1);
    QCOMPARE(f.changes, 1);  // notified at once, before the reload
    QCOMPARE(f.listRequests(), 0);
    QVERIFY(f.loadsAfter(500));
    // A bind also raises the revision, but it empties the removed set, so the ids of the earlier
    // unbind do not linger. The id is a number here, which is accepted as well.
    QVERIFY(f.push("cs_account_bind", js("{\"account_id\":7}")));
    QVERIFY(f.accounts->lastRemovedAccountIds().isEmpty());
    QCOMPARE(f.accounts->bindingRevision(), revision + 2);
  }

  void bindingDeltaReadsNestedPayloads() {
    using account_realtime::BindingDelta;
    // Calls the reader directly, without a channel, so kind and ids can be checked apart from
    // their effect on the provider.
    auto delta = [](const char *type, const char *payload) {
      return account_realtime::readBindingDelta(QString::fromLatin1(type), js(payload).as_object());
    };
    // The event type is neutral here, so the kind comes from `source_event`.
    auto d = delta("cs_account_bindings_changed", "{\"source_event\":\"cs_account_unbind\",\"account_id\":\"a\"}");
    QCOMPARE(d.kind, BindingDelta::Unbind);
    QCOMPARE(d.accountIds, QStringList{"a"});
    // `source_event` says unbind and `action` says bind; a contradiction gives no delta rather
    // than a guess.
    d = delta("cs_account_bindings_changed",
              "{\"source_event\":\"cs_account_unbind\",\"action\":\"bind\",\"account_id\":\"a\"}");
    QCOMPARE(d.kind, BindingDelta::None);
    // Fields are read from the nested `payload`, the action in any letter case. Ids from both keys
    // are merged in order, a single value counts as a list of one, and numbers become text.
    d = delta("cs_account_unbind",
              "{\"payload\":{\"action\":\"BATCH_UNBIND\",\"tiktok_account_ids\":[1,2],\"account_ids\":\"3\"}}");
    QCOMPARE(d.kind, BindingDelta::Unbind);
    QCOMPARE(d.accountIds, (QStringList{"1", "2", "3"}));
    // An empty nested `payload` does not hide the fields beside it.
    d = delta("cs_account_unbind", "{\"payload\":{}, \"action\":\"unbind\", \"tiktok_account_id\":\"9\"}");
    QCOMPARE(d.kind, BindingDelta::Unbind);
    // The type alone is not enough: without an id there is no delta.
    QCOMPARE(delta("cs_account_unbind", "{}").kind, BindingDelta::None);
  }

  // An event without a usable delta must leave the binding revision alone and still schedule the
  // reload, since the list may have changed anyway.
  void unbindWithoutIdsStillLoads() {
    Live f;
    QVERIFY(f.push("cs_account_unbind", js("{}")));
    QCOMPARE(f.accounts->bindingRevision(), 0);
    QVERIFY(f.loadsAfter(500));
    QVERIFY(f.push("cs_account_bindings_changed",
                   js("{\"source_event\":\"cs_account_unbind\",\"action\":\"bind\",\"account_id\":\"a\"}")));
    QCOMPARE(f.accounts->bindingRevision(), 0);
  }

  void unreadEvent() {
    Live f;
    // The padded id still finds `b`, and the count may arrive as text.
    QVERIFY(f.push("cs_account_unread_updated", js("{\"account_id\":\" b \",\"unread_count\":\"5\"}")));
    QCOMPARE(f.account("b").unreadCount, 5);
    // A missing count means zero: `a` drops from 2 to 0, which leaves 5 from `b` as the total.
    QVERIFY(f.push("cs_account_unread_updated", js("{\"account_id\":\"a\"}")));
    QCOMPARE(f.account("a").unreadCount, 0);
    QCOMPARE(f.accounts->totalUnreadCount(), 5);
  }

  void notificationCounts() {
    Live f;
    const char *event = "{\"account_id\":\"a\",\"interaction_id\":\"i-1\",\"action_type\":\"like\"}";
    QVERIFY(f.push("tiktok_dm_notification_received", js(event)));
    QCOMPARE(f.account("a").notificationCount, 1);
    QVERIFY(f.push("tiktok_dm_notification_received", js(event)));  // the same event again
    QCOMPARE(f.account("a").notificationCount, 1);
    // A new interaction id would normally count; the `duplicate_refresh` flag, read from text in
    // any case, prevents it.
    QVERIFY(f.push("tiktok_dm_notification_received",
                   js("{\"account_id\":\"a\",\"interaction_id\":\"i-2\",\"duplicate_refresh\":\"YES\"}")));
    QCOMPARE(f.account("a").notificationCount, 1);
    QVERIFY(f.push("tiktok_dm_notification_received",
                   js("{\"account_id\":\"a\",\"unread_count\":7,\"interaction_id\":\"i-1\"}")));
    QCOMPARE(f.account("a").notificationCount, 7);  // a count applies even for a seen event
    // With no key to remember them by, two identical events both count: 7 + 2 = 9.
    QVERIFY(f.push("tiktok_dm_notification_received", js("{\"account_id\":\"a\"}")));
    QVERIFY(f.push("tiktok_dm_notification_received", js("{\"account_id\":\"a\"}")));
    QCOMPARE(f.account("a").notificationCount, 9);  // no identifying keys: counted every time
    // Without an account id there is nothing to add to, so the total stays 9.
    QVERIFY(f.push("tiktok_dm_notification_received", js("{\"interaction_id\":\"x\"}")));
    QCOMPARE(f.accounts->totalNotificationCount(), 9);
  }

  // The same message in three wrappings: nested objects, JSON held in a string, and a string whose
  // quotes are still escaped after decoding and which therefore does not parse as JSON.
  void directMessagesAreNotNotifications() {
    Live f;
    QVERIFY(f.push(
        "tiktok_dm_notification_received",
        js("{\"account_id\":\"a\",\"interaction_id\":\"d1\",\"data\":{\"items\":[{\"aweType\":0,\"text\":\"hi\"}]}}")));
    QVERIFY(f.push("tiktok_dm_notification_received", js("{\"account_id\":\"a\",\"interaction_id\":\"d2\",\"raw\":\"{"
                                                         "\\\"text\\\":\\\"hello\\\",\\\"aweType\\\":0}\"}")));
    QVERIFY(f.push("tiktok_dm_notification_received",
                   js("{\"account_id\":\"a\",\"interaction_id\":\"d3\",\"raw\":\"{\\\\\\\"aweType\\\\\\\": 0, "
                      "\\\\\\\"text\\\\\\\": \\\\\\\"x\\\\\\\"}\"}")));
    QCOMPARE(f.account("a").notificationCount, 0);
  }

  void directMessageTest_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("dm");
    QTest::newRow("object") << "{\"aweType\":0,\"text\":\"hi\"}" << true;
    // A missing `aweType` counts as 0, so text alone is enough.
    QTest::newRow("missing aweType") << "{\"text\":\"hi\"}" << true;
    QTest::newRow("blank text") << "{\"aweType\":0,\"text\":\"  \"}" << false;
    QTest::newRow("other type") << "{\"aweType\":700,\"text\":\"hi\"}" << false;
    // The search goes down through lists and objects, and `aweType` may be the text "0".
    QTest::newRow("deep list") << "{\"a\":[1,{\"b\":{\"aweType\":\"0\",\"text\":\"x\"}}]}" << true;
    // The fragment sits between other words, so the string as a whole is not JSON; the escaped
    // quote inside the text value must not end the match early.
    QTest::newRow("text fragment") << "{\"m\":\"prefix {\\\"aweType\\\":0,\\\"text\\\":\\\"a\\\\\\\"b\\\"} suffix\"}"
                                   << true;
    QTest::newRow("escaped fragment")
        << "{\"m\":\"{\\\\\\\"text\\\\\\\":\\\\\\\"yo\\\\\\\",\\\\\\\"aweType\\\\\\\":0}\"}" << true;
    QTest::newRow("plain like") << "{\"type\":\"like\",\"content\":\"liked your video\"}" << false;
    // The value after `aweType` matters, not just the presence of both names.
    QTest::newRow("aweType 1 text") << "{\"m\":\"{\\\"aweType\\\":1,\\\"text\\\":\\\"a\\\"}\"}" << false;
  }
  void directMessageTest() {
    QFETCH(QString, payload);
    QFETCH(bool, dm);
    QCOMPARE(account_realtime::looksLikeDirectMessage(boost::json::parse(payload.toStdString())), dm);
  }

  void seenMemoryHolds512Keys() {
    Live f;
    // Keys e0 to e512 are 513 distinct ones, one more than the memory holds, so e0 is pushed out.
    for (int i = 0; i < 513; ++i) {
      f.server.pushEvent("tiktok_dm_notification_received",
                         js(QStringLiteral("{\"account_id\":\"b\",\"event_id\":\"e%1\"}").arg(i).toUtf8().constData()));
    }
    // The loop does not wait for each event, so the count is polled until all have been handled.
    QTRY_COMPARE_WITH_TIMEOUT(f.account("b").notificationCount, 513, 10000);
    QVERIFY(f.push("tiktok_dm_notification_received", js("{\"account_id\":\"b\",\"event_id\":\"e512\"}")));
    QCOMPARE(f.account("b").notificationCount, 513);  // still remembered
    QVERIFY(f.push("tiktok_dm_notification_received", js("{\"account_id\":\"b\",\"event_id\":\"e0\"}")));
    QCOMPARE(f.account("b").notificationCount, 514);  // the oldest was forgotten
  }

  void eventKeys() {
    auto key = [](const char *payload) {
      return account_realtime::notificationEventKey(QStringLiteral("a"), js(payload).as_object());
    };
    // The key starts with the account id and joins the identifying values with `|`. Values are
    // trimmed, a blank one is skipped without leaving an empty slot, and numbers become text.
    QCOMPARE(key("{\"event_id\":\" e "
                 "\",\"target_id\":\"\",\"actor_user_id\":5,\"notification_type\":\"like\",\"created_at\":\"t\"}"),
             QStringLiteral("a|e|5|like|t"));
    QCOMPARE(key("{\"content\":\"c\"}"), QStringLiteral("a|c"));
    // An empty key tells the caller that the event cannot be remembered.
    QCOMPARE(key("{\"other\":1}"), QString());
  }

  void reconnectReloads() {
    Live f;
    f.server.dropClients();
    QVERIFY(QTest::qWaitFor([&] { return f.ws.connectionState() != ConnectionState::connected; }, 5000));
    settle();
    f.clock.advance(400);  // a non-connected state change schedules nothing
    settle();
    QCOMPARE(f.listRequests(), 0);
    // Let the channel reconnect (its back-off runs on the test clock).
    for (int i = 0; i < 100 && f.ws.connectionState() != ConnectionState::connected; ++i) {
      f.clock.advance(1000);
      QTest::qWait(20);
    }
    QCOMPARE(f.ws.connectionState(), ConnectionState::connected);
    QVERIFY(f.loadsAfter(AccountProvider::kRealtimeRefreshDelayMs));
  }

  void connectedStateTexts() {
    boost::json::value t("ConnectionState.connected");
    QVERIFY(account_realtime::isConnectedState(&t));
    boost::json::value a("  CONNECTED "), b("reconnecting"), c(1);
    QVERIFY(account_realtime::isConnectedState(&a));
    // The word must match as a whole; a text that merely mentions connecting is not enough, and
    // neither a number nor a null pointer counts as connected.
    QVERIFY(!account_realtime::isConnectedState(&b));
    QVERIFY(!account_realtime::isConnectedState(&c));
    QVERIFY(!account_realtime::isConnectedState(nullptr));
  }
};

// Runs the slots under a core application, so no display is needed. The generated moc file is
// included below because the `Q_OBJECT` class is defined in this source file.
QTEST_GUILESS_MAIN(AccountRealtimeTest)
#include "tst_account_realtime.moc"
