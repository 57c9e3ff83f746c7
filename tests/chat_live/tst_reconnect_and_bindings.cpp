// The live chat when the channel comes back and when the backend changes which accounts the
// operator serves: one reconnect sync 800 ms after the channel connects (3 s gate per
// account, a request during a sync kept for later), and unbind, bind and binding changes
// against the stand-in's pushed events.
#include "live_events_fixture.h"

#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/pending_write_task.h"

using liveevents::Live;

namespace {

// The fixture's call journal writes an entry as this name, the reason and the account id with a
// blank between them. The constant therefore serves both as the filter for c.calls() and as the
// start of the exact entries compared below.
const QString kSync = QStringLiteral("syncCurrentChatAfterConnectionRecovered");

// History requests of one conversation that reached the stand-in.
int historyFramesOf(Live &c, const QString &conversationId) {
  int n = 0;
  for (const auto &f : c.w.server.receivedFramesOfType(liveevents::kHistoryFrame))
    if (json::text(json::find(f.payload(), "conversation_id")) == conversationId) ++n;
  return n;
}

// The ids go in exactly as written, neither trimmed nor freed of repeats, so the payload is what
// the test spelled out and the cleaning is left to the code under test.
boost::json::array ids(std::initializer_list<QString> list) {
  boost::json::array out;
  for (const QString &id : list) out.push_back(boost::json::string(id.toStdString()));
  return out;
}

// Builds the message that reports a change of the channel's state. The old state is fixed, because
// these tests vary nothing but the new one.
WSMessage stateChange(const QString &newState) {
  WSMessage m;
  m.type = QStringLiteral("connection_state_changed");
  boost::json::object payload{{"oldState", "ConnectionState.connecting"}};
  // The check is isNull and not isEmpty: a null string leaves the key out of the payload, while an
  // empty but non-null string would still be sent as "". The "absent" row below depends on this
  // difference.
  if (!newState.isNull()) payload["newState"] = boost::json::string(newState.toStdString());
  m.payload = payload;
  return m;
}

// A list row whose account id differs from that of the fixture's open account. Each call builds an
// equal row with the same id, so a test can append one and take the expected id from another.
Conversation otherAccountRow() {
  ConversationFields f;
  f.id = QStringLiteral("0:1:900:901");
  f.accountId = QStringLiteral("other-account");
  f.userId = QStringLiteral("901");
  f.userName = QStringLiteral("Other");
  return Conversation(std::move(f));
}

}  // namespace

// Each test builds its own Live, so queues, journals and schedules do not carry over from one test
// to the next. Two kinds of waiting are mixed: c.clock.advance moves the timers by hand, while
// c.w.until lets real socket traffic arrive. An exact delay can only be checked with the first
// kind.
class ReconnectAndBindingsTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- reconnect sync -------------------------------------------------------------------------

  void channelBackAfterADropSyncsOnceAfter800ms() {
    Live c;
    c.live().clearCalls();
    c.w.messages->clearJournal();
    const int lists = c.listFrames();
    const int histories = historyFramesOf(c, c.conversation);

    c.w.server.dropClients();
    QVERIFY(c.w.until([&] { return c.w.ws().isReconnectScheduled(); }));
    // The wait is read from the channel instead of being written as a number, so this test keeps
    // working if the reconnect back-off changes.
    c.clock.advance(c.w.ws().reconnectRemainingMs());
    QVERIFY(c.w.until([&] { return c.w.ws().connectionState() == ConnectionState::connected; }));
    QCoreApplication::processEvents();  // queued connectivity reports
    QVERIFY(c.live().isConnectionRecoveryScheduled());
    // Stopping 1 ms short pins the delay from both sides: with 800 ms, nothing may have run at 799
    // and the sync must have started at 800.
    c.clock.advance(LiveChat::kRecoveryDelayMs - 1);
    QVERIFY(c.calls(kSync).isEmpty());
    c.clock.advance(1);
    QVERIFY(c.w.until([&] { return historyFramesOf(c, c.conversation) > histories; }));
    // The counts below are exact, so they are compared only after the running flag has dropped.
    // Compared earlier, a second list or history request of the same sync could still be on its
    // way and go unseen.
    QVERIFY(c.w.until([&] { return !c.state().connectionRecoveryRunning; }));
    QCOMPARE(c.calls(kSync).size(), 1);
    QCOMPARE(c.listFrames(), lists + 1);
    QCOMPARE(historyFramesOf(c, c.conversation), histories + 1);
    QVERIFY(c.w.messages->notices().calls().contains(
        QStringLiteral("syncTikTokNotificationsForAccount %1 - pull").arg(c.account)));
    // The freshness marks went: the reloaded history carries a new one.
    QVERIFY(c.state().records.has(c.conversation, &ConversationRecord::historyLoadedAtMs));
    // Ten seconds is well past both the 800 ms delay and the 3 s gate, so a second sync left on a
    // timer would have shown itself by now.
    c.clock.advance(10'000);
    QCOMPARE(c.calls(kSync).size(), 1);
  }

  void requestsWithin800msCollapseIntoOneWithTheLatestReason() {
    Live c;
    c.live().clearCalls();
    c.live().scheduleConnectionRecoverySync(QStringLiteral("websocket_connected"));
    // The second request restarts the delay. It comes at 500 ms, so at 500 + 799 = 1299 ms nothing
    // has run, although the first request alone would have fired at 800. At 1300 ms one sync runs,
    // and it carries the later reason.
    c.clock.advance(500);
    c.live().scheduleConnectionRecoverySync(QStringLiteral("connectivity_online_api"));
    c.clock.advance(LiveChat::kRecoveryDelayMs - 1);
    QVERIFY(c.calls(kSync).isEmpty());
    c.clock.advance(1);
    QCOMPARE(c.calls(kSync), QStringList{kSync + QStringLiteral(" connectivity_online_api ") + c.account});
  }

  void aSecondRequestWaitsThreeSecondsAfterASyncOfTheSameAccount() {
    Live c;
    c.live().clearCalls();
    c.live().scheduleConnectionRecoverySync(QStringLiteral("websocket_connected"));
    c.clock.advance(LiveChat::kRecoveryDelayMs);
    QCOMPARE(c.calls(kSync).size(), 1);
    QVERIFY(c.w.until([&] { return !c.state().connectionRecoveryRunning; }));

    // The gate is checked when the request is made, not when its delay ends: at 2000 ms the
    // request leaves nothing scheduled. At 3500 ms a new request passes and its sync runs 800 ms
    // later, at 4300 ms after the first one started.
    c.clock.advance(2000);  // 2 s after the sync started
    c.live().scheduleConnectionRecoverySync(QStringLiteral("websocket_connected"));
    QVERIFY(!c.live().isConnectionRecoveryScheduled());
    c.clock.advance(1500);  // 3.5 s after it started
    c.live().scheduleConnectionRecoverySync(QStringLiteral("websocket_connected"));
    QVERIFY(c.live().isConnectionRecoveryScheduled());
    c.clock.advance(LiveChat::kRecoveryDelayMs);
    QCOMPARE(c.calls(kSync).size(), 2);
  }

  void withoutAnActiveAccountNothingIsScheduled() {
    Live c;
    c.state().activeAccountId.reset();
    c.live().scheduleConnectionRecoverySync(QStringLiteral("websocket_connected"));
    QVERIFY(!c.live().isConnectionRecoveryScheduled());
    // An id of blanks counts as no account. This request comes in through the state message rather
    // than by a direct call, so the same refusal is shown on the path from the event to the
    // schedule.
    c.state().activeAccountId = QStringLiteral("  ");
    c.mp().deliverRealtime(QStringLiteral("_handleConnectionStateChanged"), stateChange("connected"));
    QVERIFY(!c.live().isConnectionRecoveryScheduled());
  }

  void onlyTheConnectedStateAsksForASync_data() {
    QTest::addColumn<QString>("newState");
    QTest::addColumn<bool>("scheduled");
    QTest::newRow("bare name") << "connected" << true;
    QTest::newRow("text form") << "ConnectionState.connected" << true;
    QTest::newRow("blanks and case") << " CONNECTED " << true;
    QTest::newRow("reconnecting") << "ConnectionState.reconnecting" << false;
    QTest::newRow("disconnected") << "disconnected" << false;
    // This row and "disconnected" both end in "connected", so a plain check of the ending would
    // let them through. The name has to match as a whole after the prefix and the blanks are taken
    // off.
    QTest::newRow("suffix only in a longer word") << "ConnectionState.notconnected" << false;
    QTest::newRow("absent") << QString() << false;
  }
  void onlyTheConnectedStateAsksForASync() {
    QFETCH(QString, newState);
    QFETCH(bool, scheduled);
    Live c;
    c.mp().deliverRealtime(QStringLiteral("_handleConnectionStateChanged"), stateChange(newState));
    // No clock step is needed here, because the handler's decision shows at once in whether a sync
    // is scheduled. The sync itself is not run.
    QCOMPARE(c.live().isConnectionRecoveryScheduled(), scheduled);
  }

  void aRequestDuringASyncRunsAfterItThroughTheGate() {
    Live c;
    c.live().clearCalls();
    // The list request of the sync goes unanswered: the sync waits for its time-out.
    c.w.server.scriptFrame(liveevents::kListFrame, std::nullopt, 1);
    c.live().scheduleConnectionRecoverySync(QStringLiteral("websocket_connected"));
    c.clock.advance(LiveChat::kRecoveryDelayMs);
    QVERIFY(c.state().connectionRecoveryRunning);
    // The second request must get past the 3 s gate and still find the first sync running. It is
    // made 3100 ms after the start and its delay ends at 3900 ms. As the sync is not finished by
    // then, the request is kept as a queued reason instead of starting a second sync beside the
    // first.
    c.clock.advance(3100);
    c.live().scheduleConnectionRecoverySync(QStringLiteral("connectivity_online_api"));
    c.clock.advance(LiveChat::kRecoveryDelayMs);
    QCOMPARE(c.state().queuedConnectionRecoveryReason, std::optional<QString>(QStringLiteral("connectivity_online_api")));
    QCOMPARE(c.calls(kSync).size(), 1);

    // The channel request times out, the list comes over HTTP, the sync ends and hands on.
    // Small steps: the hand-on waits kRecoveryDelayMs, and one long step after the end of
    // the sync (its answer may come in at the start of a step on a slow machine) would run
    // the next sync too before it can be seen scheduled.
    for (int i = 0; i < 160 && c.state().connectionRecoveryRunning; ++i) {
      c.clock.advance(100);
      c.w.until([&] { return !c.state().connectionRecoveryRunning; }, 50);
    }
    QVERIFY(c.w.until([&] { return !c.state().connectionRecoveryRunning; }));
    // The end of the sync must empty the queued reason and turn it into a schedule. If it stayed
    // set as well, the same request could run twice.
    QVERIFY(!c.state().queuedConnectionRecoveryReason);
    QVERIFY(c.live().isConnectionRecoveryScheduled());
    c.clock.advance(LiveChat::kRecoveryDelayMs);
    QCOMPARE(c.calls(kSync).size(), 2);
    QCOMPARE(c.calls(kSync).last(), kSync + QStringLiteral(" connectivity_online_api ") + c.account);
  }

  void disposeCancelsAPendingSync() {
    Live c;
    c.live().scheduleConnectionRecoverySync(QStringLiteral("websocket_connected"));
    c.live().clearCalls();
    // Dispose has to take the pending timer with it, or the sync would run on a provider that is
    // already closed. The 5 s step below goes far beyond the 800 ms at which it was due.
    c.mp().dispose();
    QVERIFY(!c.live().isConnectionRecoveryScheduled());
    c.clock.advance(5000);
    QVERIFY(c.calls(kSync).isEmpty());
  }

  // ---- binding payloads -----------------------------------------------------------------------

  void accountIdsOfABindingPayload_data() {
    // The rows fix the reading order: the single id, then the list, then the same two keys inside
    // "data". Ids become trimmed text, blanks are dropped and a repeat keeps its first place.
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one id as a number") << "{\"tiktok_account_id\":7}" << QStringList{"7"};
    QTest::newRow("list, trimmed, blanks and repeats dropped")
        << "{\"tiktok_account_ids\":[\" 7 \",\"\", 8, \"7\"]}" << QStringList{"7", "8"};
    // The escapes are doubled because the list is itself a text inside the JSON: its value is
    // ["7","8"] and has to be parsed a second time.
    QTest::newRow("text of a JSON array") << "{\"tiktok_account_ids\":\"[\\\"7\\\",\\\"8\\\"]\"}" << QStringList{"7", "8"};
    QTest::newRow("the same text without brackets is one id")
        << "{\"tiktok_account_ids\":\"\\\"7\\\",\\\"8\\\"\"}" << QStringList{"\"7\",\"8\""};
    // Text that starts like an array but does not parse is kept whole as an id rather than
    // dropped.
    QTest::newRow("a broken array text is one id") << "{\"tiktok_account_ids\":\"[7,\"}" << QStringList{"[7,"};
    QTest::newRow("a number under the list key is ignored") << "{\"tiktok_account_ids\":7}" << QStringList{};
    // Traced through: the top level gives 1 and 2, and "data" gives 3 and then the text list 1, 4.
    // The second 1 is a repeat, so the result is 1, 2, 3, 4.
    QTest::newRow("both keys, then data")
        << "{\"tiktok_account_id\":\"1\",\"tiktok_account_ids\":[\"2\"],\"data\":{\"tiktok_account_id\":\"3\",\"tiktok_account_ids\":\"[\\\"1\\\",\\\"4\\\"]\"}}"
        << QStringList{"1", "2", "3", "4"};
    QTest::newRow("data as text is not read") << "{\"data\":\"{\\\"tiktok_account_id\\\":\\\"3\\\"}\"}" << QStringList{};
    // The single id comes first in the result although the payload names the list first, so the
    // order is set by the reader and not by the sender.
    QTest::newRow("the account store's keys when nothing else")
        << "{\"account_ids\":[\"5\"],\"account_id\":\"6\"}" << QStringList{"6", "5"};
    QTest::newRow("the account store's keys are not mixed in")
        << "{\"tiktok_account_id\":\"1\",\"account_ids\":[\"5\"]}" << QStringList{"1"};
    // The operator's own id must not be taken for the id of an account being served.
    QTest::newRow("nothing") << "{\"cs_account_id\":\"10001\"}" << QStringList{};
  }
  void accountIdsOfABindingPayload() {
    QFETCH(QString, payload);
    QFETCH(QStringList, expected);
    const json::value v = json::parse(payload.toUtf8());
    QCOMPARE(LiveChat::extractTikTokAccountIdsFromBindingPayload(v.get_object()), expected);
  }

  // ---- unbind, bind, binding changes ------------------------------------------------------------

  void unbindOfTheActiveAccountDropsEverythingOfIt_data() {
    QTest::addColumn<bool>("otherRowListed");
    QTest::newRow("another account's row is left") << true;
    QTest::newRow("only the account's rows were listed") << false;
  }
  void unbindOfTheActiveAccountDropsEverythingOfIt() {
    QFETCH(bool, otherRowListed);
    Live c;
    const QString other = c.secondAccount();
    // One queued write for each of the two accounts. The single task left at the end then proves
    // that the queue was filtered by account and not simply emptied.
    c.w.messages->writeQueue().enqueue(
        PendingWriteTask::markConversationRead(c.conversation, c.account, c.clock.nowMs()));
    c.w.messages->writeQueue().enqueue(
        PendingWriteTask::markTikTokNotificationRead(QStringLiteral("tn-1"), other, c.clock.nowMs()));
    QSignalSpy unbound(&c.mp(), &MessageProvider::unboundAccountsChanged);

    // Applied right after the row is placed (a list rebuild in between would drop it).
    if (otherRowListed) c.state().conversations.append(otherAccountRow());
    WSMessage event;
    event.type = QStringLiteral("cs_account_unbind");
    event.payload = boost::json::object{{"tiktok_account_ids", ids({c.account})}, {"cs_account_id", "10001"}};
    c.mp().deliverRealtime(QStringLiteral("_handleCSAccountUnbind"), event);
    QCOMPARE(unbound.count(), 1);
    QCOMPARE(unbound.at(0).at(0).toStringList(), QStringList{c.account});
    const MessageState &s = c.state();
    QVERIFY(!s.activeAccountId);
    QVERIFY(s.unboundAccountIds.contains(c.account));
    QVERIFY(!s.accountConversations.contains(c.account));
    QVERIFY(!s.records.hasMessages(c.conversation));
    QVERIFY(!s.records.has(c.conversation, &ConversationRecord::meta));
    QCOMPARE(s.conversations.size(), otherRowListed ? 1 : 0);
    // The selection must not stay on a conversation that has gone. It moves to the remaining row,
    // or becomes empty when no row is left.
    QCOMPARE(c.w.messages->selectedConversationId(), otherRowListed ? otherAccountRow()->id : QString());
    // The account's queued read is gone at once; the other account's write stays.
    QCOMPARE(c.w.messages->writeQueue().pendingCount(), 1);
    QCOMPARE(c.w.messages->writeQueue().tasks().first().accountId(), other);
    QVERIFY(c.w.messages->notices().calls().contains(
        QStringLiteral("removeTikTokNotificationsForAccounts %1 -").arg(c.account)));
    QVERIFY(c.live().calls().contains(QStringLiteral("stopAllLocalTyping")));
    // The state changes at once, but the list model gathers changes and applies them after
    // kBatchMs, so its count is compared only after that time has passed.
    c.clock.advance(ConversationListModel::kBatchMs);
    QCOMPARE(c.w.messages->conversationModel()->count(), otherRowListed ? 1 : 0);
  }

  void unbindNamingAnotherOperatorChangesNothing_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("operatorId");
    QTest::addColumn<bool>("applies");
    // The fixture's operator is 10001. A different id under either key makes the event void, the
    // comparison ignores blanks around the id, and an event that names no operator counts as meant
    // for this one.
    QTest::newRow("another operator") << "cs_account_id" << "20002" << false;
    QTest::newRow("another operator as target") << "target_cs_account_id" << "20002" << false;
    QTest::newRow("this operator, with blanks") << "cs_account_id" << " 10001 " << true;
    QTest::newRow("no operator named") << QString() << QString() << true;
  }
  void unbindNamingAnotherOperatorChangesNothing() {
    QFETCH(QString, key);
    QFETCH(QString, operatorId);
    QFETCH(bool, applies);
    Live c;
    QSignalSpy unbound(&c.mp(), &MessageProvider::unboundAccountsChanged);
    boost::json::object payload{{"tiktok_account_id", c.account.toStdString()}};
    if (!key.isEmpty()) payload[key.toStdString()] = operatorId.toStdString();
    QVERIFY(c.push(QStringLiteral("cs_account_unbind"), payload, QStringLiteral("_handleCSAccountUnbind")));
    // An ignored event must leave three things alone together: no signal, the active account still
    // set and the list still filled. A valid one changes all three.
    QCOMPARE(unbound.count(), applies ? 1 : 0);
    QCOMPARE(c.w.messages->activeAccountId().isEmpty(), applies);
    QCOMPARE(c.state().conversations.isEmpty(), applies);
  }

  void bindLetsAnUnboundAccountWriteAgain() {
    Live c;
    const QString other = c.secondAccount();
    // The task is never queued. It only serves to ask the write queue whether a write of that
    // account would be allowed at this moment.
    const PendingWriteTask task = PendingWriteTask::markTikTokNotificationRead(QStringLiteral("tn-1"), other, c.clock.nowMs());
    // The answer before the unbind is recorded, so the check after the bind shows that the earlier
    // answer is back instead of assuming what it was.
    const bool before = c.w.messages->writeQueue().isPendingTaskStillAuthorized(task);
    QVERIFY(c.push(QStringLiteral("cs_account_unbind"), boost::json::object{{"tiktok_account_id", other.toStdString()}},
                   QStringLiteral("_handleCSAccountUnbind")));
    QVERIFY(!c.w.messages->writeQueue().isPendingTaskStillAuthorized(task));
    QCOMPARE(c.w.messages->activeAccountId(), c.account);  // another account: the open one stays

    const int lists = c.listFrames();
    // The ids sit one level down, inside "data", so this also covers the nested form of the
    // payload.
    QVERIFY(c.push(QStringLiteral("cs_account_bind"), boost::json::object{{"data", {{"tiktok_account_ids", ids({other})}}}},
                   QStringLiteral("_handleCSAccountBind")));
    QVERIFY(c.state().unboundAccountIds.isEmpty());
    QCOMPARE(c.w.messages->writeQueue().isPendingTaskStillAuthorized(task), before);
    QCOMPARE(c.listFrames(), lists);  // not the active account: no reload

    // A bind naming the active account reloads its list.
    QVERIFY(c.push(QStringLiteral("cs_account_bind"), boost::json::object{{"tiktok_account_id", c.account.toStdString()}},
                   QStringLiteral("_handleCSAccountBind")));
    QVERIFY(c.w.until([&] { return c.listFrames() == lists + 1; }));
  }

  void bindingChangesDispatchByTheirSourceEvent() {
    Live c;
    c.w.messages->writeQueue().enqueue(
        PendingWriteTask::markConversationRead(c.conversation, c.account, c.clock.nowMs()));
    QSignalSpy unbound(&c.mp(), &MessageProvider::unboundAccountsChanged);
    const int lists = c.listFrames();

    // A status change of the active account's binding: its list is dropped and reloaded;
    // the queue and the unbound set stay as they are.
    QVERIFY(c.push(QStringLiteral("cs_account_bindings_changed"),
                   boost::json::object{{"source_event", "cs_account_binding_status_updated"},
                                       {"payload", {{"tiktok_account_id", c.account.toStdString()}}}},
                   QStringLiteral("_handleCSAccountBindingsChanged")));
    QVERIFY(c.w.until([&] { return c.listFrames() == lists + 1; }));
    // The request going out does not mean the rows are back. The list was dropped before the
    // reload, so the answer is awaited separately.
    QVERIFY(c.w.until([&] { return !c.state().conversations.isEmpty(); }));
    QCOMPARE(c.w.messages->writeQueue().pendingCount(), 1);
    QVERIFY(c.state().unboundAccountIds.isEmpty());
    QCOMPARE(unbound.count(), 0);

    // An unknown source event is ignored; an unbind inside reads the fields at the top when
    // the inner payload is empty.
    QVERIFY(c.push(QStringLiteral("cs_account_bindings_changed"),
                   boost::json::object{{"source_event", "cs_account_renamed"}, {"tiktok_account_id", c.account.toStdString()}},
                   QStringLiteral("_handleCSAccountBindingsChanged")));
    QCOMPARE(unbound.count(), 0);
    QVERIFY(c.push(QStringLiteral("cs_account_bindings_changed"),
                   boost::json::object{{"source_event", "cs_account_unbind"},
                                       {"payload", boost::json::object{}},
                                       {"tiktok_account_id", c.account.toStdString()}},
                   QStringLiteral("_handleCSAccountBindingsChanged")));
    QCOMPARE(unbound.count(), 1);
    // This is the read queued at the start of the test. It outlived the status change and goes
    // only now, with the unbind.
    QCOMPARE(c.w.messages->writeQueue().pendingCount(), 0);
    QVERIFY(c.state().unboundAccountIds.contains(c.account));
  }
};

QTEST_MAIN(ReconnectAndBindingsTest)
#include "tst_reconnect_and_bindings.moc"
