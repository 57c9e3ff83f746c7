// The chat core's facade against the stand-in: what construction starts and in which order,
// the realtime handlers it registers and dispose removes, the operator switch, and the
// shared runtime configuration. Time runs on the TestClock; only socket I/O is real.
#include <QSignalSpy>
#include <QTest>

#include "chat_store_fixture.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/account_provider.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/notice_store.h"
#include "core/providers/messages/workstation_notices.h"
#include "core/providers/messages/recorded_calls.h"
#include "core/providers/messages/write_queue.h"
#include "devbackend/reply.h"

using chatstore::Window;
using devbackend::Reply;

namespace {

// Request counts are asked for with this bare path, while a scripted reply has to be registered
// under the path as w.api() returns it.
const QString kConfigPath = QStringLiteral("/cs-workstation/runtime-config");

// An empty operatorId leaves cs_account_id out of the payload entirely instead of sending an empty
// string, so a test can push an unbind event that names no operator.
boost::json::object unbindPayload(const QString &operatorId, std::initializer_list<const char *> ids) {
  boost::json::array list;
  for (const char *id : ids) list.push_back(boost::json::string(id));
  boost::json::object p{{"account_ids", std::move(list)}, {"action", "unbind"}};
  if (!operatorId.isEmpty()) p["cs_account_id"] = boost::json::string(operatorId.toStdString());
  return p;
}

// Gives the test a way to record a call of its own. The name and its argument end up joined by a
// blank, so call(5) is kept as "event 5".
struct CallingPart : RecordedCalls {
  void call(int i) { record(QStringLiteral("event"), {QString::number(i)}); }
};

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data feeds rows to its
// namesake. Tests that need a window build their own, so no state passes between them. The clock
// is declared before the window because locals die in reverse order and the window works with that
// clock.
class MessageProviderTest : public QObject {
  Q_OBJECT

 private slots:
  void constructionStartsItsWorkInOrder() {
    TestClock clock;
    Window w(clock);
    // The copy is taken before anything runs the event loop, so it holds only what construction
    // itself recorded and later entries cannot disturb the check on the last one.
    const QStringList journal = w.messages->journal();
    QCOMPARE(journal.value(0), QStringLiteral("initializeNotificationService"));
    // indexOf gives -1 for a missing entry, so being greater than the first entry's index 0 also
    // proves that the load was recorded. The trailing "-" stands where the operator id would be
    // when nobody is signed in.
    QVERIFY(journal.indexOf(QStringLiteral("loadPendingWriteQueueFromLocal -")) >
            journal.indexOf(QStringLiteral("initializeNotificationService")));
    // Write queue, profile cache, pins, notices, grouping state, runtime configuration.
    const QStringList loads{QStringLiteral("loadPendingWriteQueueFromLocal -"),
                            QStringLiteral("loadPersistedUserProfileCache"),
                            QStringLiteral("loadPersistedConversationPinOverrides -"),
                            QStringLiteral("loadPersistedTikTokNotifications -"),
                            QStringLiteral("loadPersistedConversationGroupingState -")};
    // Only the relative order is checked, so other entries may stand between two loads. A missing
    // load yields -1 and fails against its predecessor.
    for (int i = 1; i < loads.size(); ++i)
      QVERIFY2(journal.indexOf(loads.at(i)) > journal.indexOf(loads.at(i - 1)), qPrintable(loads.at(i)));
    QCOMPARE(journal.last(), QStringLiteral("refreshRuntimeConfig"));
    // Every realtime type has exactly this instance's handler, registered before any load.
    for (const auto &b : MessageProvider::realtimeBindings()) QCOMPARE(w.ws().handlerCount(b.type), 1);
    // Pins the size of the table, because the loop above would also pass over an empty one. Adding
    // or removing a binding means changing this number.
    QCOMPARE(MessageProvider::realtimeBindings().size(), 33);
    // The runtime configuration was asked for once, without anybody waiting for it.
    QVERIFY(w.until([&] { return w.messages->runtimeConfigLoaded(); }));
    QCOMPARE(w.requests(kConfigPath), 1);
  }

  void realtimeEventsReachTheirHandlersUntilDispose() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    w.messages->liveChat().clearCalls();
    w.server.pushEvent(QStringLiteral("cs_chat_message_created"), boost::json::object{{"conversation_id", "c1"}});
    w.server.pushEvent(QStringLiteral("cs_security_alert"), boost::json::object{});
    auto pushed = [&w] {
      QStringList out;
      for (const QString &c : w.messages->liveChat().calls())
        if (c.startsWith(QLatin1String("_handleCS"))) out << c;  // not the channel's own state events
      return out;
    };
    // Waiting for at least two lets a surplus call end the wait too, and the exact comparison that
    // follows then reports it.
    QVERIFY(w.until([&] { return pushed().size() >= 2; }));
    QCOMPARE(pushed(), (QStringList{"_handleCSChatMessageCreated cs_chat_message_created",
                                    "_handleCSSecurityNotification cs_security_alert"}));

    // The spy starts before dispose, so the final count of 0 covers dispose itself as well as the
    // events pushed after it.
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    w.messages->dispose();
    for (const auto &b : MessageProvider::realtimeBindings()) QCOMPARE(w.ws().handlerCount(b.type), 0);
    w.messages->liveChat().clearCalls();
    w.server.pushEvent(QStringLiteral("cs_chat_message_created"), boost::json::object{{"conversation_id", "c2"}});
    w.server.pushEvent(QStringLiteral("cs_account_unbind"), unbindPayload({}, {"7"}));
    // Wait for the frames to arrive (a probe handler of our own sees them).
    int seen = 0;
    QObject probe;
    // The probe is registered before the event loop runs again, so it also sees the unbind frame
    // already pushed above.
    w.ws().on(QStringLiteral("cs_account_unbind"), &probe, QStringLiteral("probe"), [&](const WSMessage &) { ++seen; });
    w.server.pushEvent(QStringLiteral("cs_account_unbind"), unbindPayload({}, {"8"}));
    // Two sightings mean both unbind frames were delivered, and the chat message pushed ahead of
    // them on the same channel as well. Only then do the empty results below prove that the
    // handlers are gone and not that the frames are still on their way.
    QVERIFY(w.until([&] { return seen == 2; }));
    QVERIFY(w.messages->liveChat().calls().isEmpty());
    QVERIFY(w.messages->state().unboundAccountIds.isEmpty());
    QCOMPARE(changed.count(), 0);
    // Late binding calls change nothing either.
    w.messages->syncNotificationSettings(true);
    QVERIFY(w.messages->scheduledRecoveries().isEmpty());
  }

  void sameOperatorIsNoSwitch_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("switches");
    QTest::newRow("same text") << "10001" << "10001" << false;
    // Operator ids are compared as plain text without trimming, so " 10001" counts as a switch
    // away from "10001".
    QTest::newRow("leading blank is another operator") << "10001" << " 10001" << true;
    QTest::newRow("another id") << "10001" << "10002" << true;
    // Signing out is a switch to the empty id: the revision rises and the loads run again with "-"
    // in place of an operator.
    QTest::newRow("sign-out") << "10001" << "" << true;
  }
  void sameOperatorIsNoSwitch() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, switches);
    TestClock clock;
    Window w(clock);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(first))));
    // Revision and journal are taken after the first sign-in has settled, so everything measured
    // below comes from the second call alone.
    const quint64 revision = w.messages->authRevision();
    w.messages->clearJournal();
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(second))));
    QCOMPARE(w.messages->authRevision(), switches ? revision + 1 : revision);
    // A repeated sign-in must record nothing at all, while a real switch leaves entries.
    QCOMPARE(w.messages->journal().isEmpty(), !switches);
    QCOMPARE(w.messages->authUserIdText(), switches ? second : first);
    if (!switches) return;
    // The reloads ran for the new operator, and only a signed-in operator hydrates notices.
    const QString who = second.isEmpty() ? QStringLiteral("-") : second;
    // The id is appended exactly as given, so for " 10001" the expected entry has two blanks
    // before the digits.
    QVERIFY(w.messages->journal().contains(QStringLiteral("loadPendingWriteQueueFromLocal ") + who));
    QVERIFY(w.messages->journal().contains(QStringLiteral("loadPersistedTikTokNotifications ") + who));
    QCOMPARE(w.messages->journal().contains(
                 QStringLiteral("scheduleMissingTikTokNotificationHydration auth_context_switched immediate")),
             !second.isEmpty());
  }

  // An id may arrive as a number or as text. Both forms lead to the same operator, so 42 followed
  // by "42" leaves the revision alone and the numeric id still reads 42.
  void numberAndItsDigitsAreOneOperator() {
    TestClock clock;
    Window w(clock);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(std::optional<qint64>(42)))));
    const quint64 revision = w.messages->authRevision();
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("42")))));
    QCOMPARE(w.messages->authRevision(), revision);
    QCOMPARE(w.messages->authUserId(), std::optional<qint64>(42));
  }

  void nothingOfOperatorAIsReadableAfterB() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    QSignalSpy unbound(w.messages.get(), &MessageProvider::unboundAccountsChanged);
    w.messages->liveChat().clearCalls();
    w.server.pushEvent(QStringLiteral("cs_account_unbind"), unbindPayload(QStringLiteral("10001"), {"7", "8"}));
    w.server.pushEvent(QStringLiteral("cs_account_unbind"), unbindPayload(QStringLiteral("20002"), {"9"}));  // not ours
    // Both events reached the handler (connectivity calls may be recorded in between).
    QVERIFY(w.until([&] {
      // Waiting for both calls makes the single signal below meaningful: the event for operator
      // 20002 was handled and raised none, and is not merely late.
      return w.messages->liveChat().calls().filter(QStringLiteral("_handleCSAccountUnbind")).size() >= 2;
    }));
    QCOMPARE(unbound.count(), 1);
    QCOMPARE(unbound.at(0).at(0).toStringList(), (QStringList{"7", "8"}));
    // This is a reference to the live state, so the conversations and pins loaded further down
    // show up through it. The fields set here by hand give the switch something to clear.
    MessageState &s = w.messages->mutableState();
    s.lastError = QStringLiteral("获取会话列表失败: A");
    s.relationshipSummaries.insert(QStringLiteral("7"), RelationshipPanelSummarySnapshot{.followers = 3});
    s.relationshipSummaryErrors.insert(QStringLiteral("7"), QStringLiteral("x"));
    s.relationshipPages.insert(QStringLiteral("7|followers|1"), RelationshipMembersPageSnapshot{});
    s.relationshipPageErrors.insert(QStringLiteral("7|followers|1"), QStringLiteral("y"));
    WorkstationNotice held;
    held.id = QStringLiteral("1");
    held.category = QStringLiteral("system");
    w.messages->workstationNoticeStore().setNotices({}, {held});
    w.messages->notices().selectTiktokNotice(QStringLiteral("7|n1"));
    // A's conversation list, a pin and a filter.
    const QString account = QString::number(w.demo.accounts().first().id);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->loadConversations(account))));
    // The load has to settle first, because last() must not be called on an empty list.
    QVERIFY(chatstore::settled(chatstore::run(w.messages->toggleConversationPin(s.conversations.last()))));
    QVERIFY(chatstore::settled(chatstore::run(
        w.messages->setConversationFilterSelection(ConversationFilterSelection::system(ConversationSystemGroupKey::unread)))));
    // Without this check the emptiness tests after the switch could pass simply because nothing
    // had been there.
    QVERIFY(!s.conversations.isEmpty() && !s.pinOverrides.isEmpty());

    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10002")))));
    const MessageState &b = w.messages->state();
    QVERIFY(!b.activeAccountId && !b.selectedConversation);
    QVERIFY(b.conversations.isEmpty() && b.accountConversations.isEmpty() && b.records.idsWith(&ConversationRecord::meta).isEmpty());
    QVERIFY(b.pinOverrides.isEmpty() && b.conversationGroups.isEmpty() && b.systemGroupCounts.isEmpty());
    // The unread filter chosen for the first operator must fall back to "all".
    QCOMPARE(w.messages->filterStorageValue(), QStringLiteral("all"));
    // Moves time on by one batch interval so that model updates waiting on the clock have fallen
    // due before the rows are counted.
    clock.advance(ConversationListModel::kBatchMs);
    QCOMPARE(w.messages->conversationModel()->count(), 0);
    QVERIFY(!b.lastError);
    QVERIFY(w.messages->lastErrorText().isEmpty());
    QVERIFY(b.unboundAccountIds.isEmpty());
    QVERIFY(b.relationshipSummaries.isEmpty());
    QVERIFY(b.relationshipSummaryErrors.isEmpty());
    QVERIFY(b.relationshipPages.isEmpty());
    QVERIFY(b.relationshipPageErrors.isEmpty());
    QVERIFY(w.messages->getWorkstationNotifications().isEmpty());  // never shown to the next operator
    QVERIFY(!w.messages->workstationNoticeStore().fetchedOnce());
    QVERIFY(!w.messages->notices().selectedTiktokNoticeKey());
    // The switch also drops the loaded mark of the runtime configuration, so the next refresh asks
    // the server again even inside the five minutes.
    QVERIFY(!b.runtimeConfigLoaded);
  }

  void runtimeConfigIsSharedAndReusedForFiveMinutes() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.until([&] { return w.messages->runtimeConfigLoaded(); }));
    QCOMPARE(w.requests(kConfigPath), 1);
    QVERIFY(!w.messages->externalHistoryFallbackEnabled());

    // Within 5 minutes: done at once, no request.
    clock.advance(299'000);
    auto fresh = chatstore::run(w.messages->refreshRuntimeConfig());
    // Checked without running the event loop in between, so the call must have finished on the
    // spot.
    QVERIFY(fresh->settled);
    QCOMPARE(w.requests(kConfigPath), 1);

    // After 5 minutes: two callers share one request, which turns the fallback on.
    w.server.script(QStringLiteral("GET"), w.api(kConfigPath),
                    Reply::envelope(boost::json::object{
                        {"chat_history", boost::json::object{{"external_api_fallback_enabled", "yes"}}}}));
    // Brings the age to 299,000 + 1,000 = 300,000 ms. Exactly at the limit the configuration
    // already counts as stale.
    clock.advance(1'000);
    auto a = chatstore::run(w.messages->refreshRuntimeConfig());
    // Started before the event loop can deliver a reply, so this caller joins the request in
    // flight and the total goes from 1 to 2, not 3.
    auto b = chatstore::run(w.messages->refreshRuntimeConfig());
    QVERIFY(chatstore::settled(a) && chatstore::settled(b));
    QVERIFY(a->value && b->value);
    QCOMPARE(w.requests(kConfigPath), 2);
    // The scripted reply holds the string "yes", not a boolean, and it is still read as true.
    QVERIFY(w.messages->externalHistoryFallbackEnabled());
  }

  void failedRuntimeConfigCountsAsALoad() {
    TestClock clock;
    // The last argument leaves the provider unbuilt until make(), because construction already
    // sends the request and the scripted reply must be in place by then.
    Window w(clock, 8, 30, false);
    w.server.script(QStringLiteral("GET"), w.api(kConfigPath), Reply::error(500, QStringLiteral("炸了")));
    w.make();
    QVERIFY(w.until([&] { return w.messages->runtimeConfigLoaded(); }));
    QVERIFY(!w.messages->externalHistoryFallbackEnabled());
    // One minute lies within the reuse period, which a failed load starts just as a successful one
    // does, so the count stays at 1.
    clock.advance(60'000);
    auto again = chatstore::run(w.messages->refreshRuntimeConfig());
    QVERIFY(again->settled && again->value);  // no failure reaches the caller
    QCOMPARE(w.requests(kConfigPath), 1);
    // An operator switch makes the next refresh ask again.
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    QVERIFY(!w.messages->runtimeConfigLoaded());
    QVERIFY(chatstore::settled(chatstore::run(w.messages->refreshRuntimeConfig())));
    QCOMPARE(w.requests(kConfigPath), 2);
  }

  void lateRuntimeConfigReplyAfterDisposeChangesNothing() {
    TestClock clock;
    Window w(clock, 8, 30, false);
    w.server.script(QStringLiteral("GET"), w.api(kConfigPath),
                    Reply::envelope(boost::json::object{
                                        {"chat_history", boost::json::object{{"external_api_fallback_enabled", true}}}})
                        .withDelay(150));
    w.make();
    // Dispose must come after the request went out but before its delayed reply, or there would be
    // no late reply to ignore.
    QVERIFY(w.until([&] { return w.requests(kConfigPath) == 1; }));
    w.messages->dispose();
    // A fixed real-time wait of twice the 150 ms delay, since a reply that changes nothing leaves
    // nothing to wait for. qWait keeps the event loop running so the reply can come in.
    QTest::qWait(300);  // the delayed reply arrives
    QVERIFY(!w.messages->runtimeConfigLoaded());
    // The reply says true, so a false here shows that its content was not applied.
    QVERIFY(!w.messages->externalHistoryFallbackEnabled());
  }

  void bindingTheSameStoreKeepsOneListener() {
    TestClock clock;
    Window w(clock);
    auto &accounts = w.runtime->service<AccountProvider>();
    w.messages->bindAccountProvider(&accounts);
    w.messages->bindAccountProvider(&accounts);
    // Cleared after both bindings, so the entry counted below can only come from the signal. Two
    // connected listeners would record it twice.
    w.messages->clearJournal();
    emit accounts.changed();
    QCOMPARE(w.messages->journal().count(QStringLiteral("scheduleMissingTikTokNotificationHydration "
                                                        "account_provider_changed debounced")),
             1);
    // An empty store skips pruning and the recovery, but still syncs the counts.
    w.messages->clearJournal();
    // Binding runs the synchronisation by itself, without any signal from the store.
    w.messages->bindAccountProvider(&accounts);
    QVERIFY(!w.messages->journal().contains(QStringLiteral("pruneTikTokNotificationsForInactiveAccounts")));
    QVERIFY(w.messages->journal().contains(QStringLiteral("syncAllAccountNotificationCounts")));
    w.messages->dispose();
    // Drops whatever dispose recorded, so an empty journal after the signal shows that the
    // listener is disconnected.
    w.messages->clearJournal();
    emit accounts.changed();
    QVERIFY(w.messages->journal().isEmpty());
  }

  // A window open for days records every realtime event: the part's list and the shared
  // journal keep only the newest calls.
  void recordedCallsKeepOnlyTheNewest() {
    QStringList journal;
    CallingPart part;
    part.setJournal(&journal);
    // Three times the limit forces trimming to happen repeatedly, and the extra 7 keeps the run
    // from ending on a multiple of the limit.
    const int total = int(RecordedCalls::kKeptCalls) * 3 + 7;
    for (int i = 0; i < total; ++i) part.call(i);
    const QList<const QStringList *> lists{&part.calls(), &journal};
    for (const QStringList *list : lists) {
      QVERIFY(list->size() <= RecordedCalls::kKeptCalls);
      // Trimming may drop older calls in bulk, but at least half the limit has to remain.
      QVERIFY(list->size() >= RecordedCalls::kKeptCalls / 2);
      QCOMPARE(list->last(), QStringLiteral("event %1").arg(total - 1));
      // If the limit were 100, total would be 307. A list of 57 entries would then have to start
      // at "event 250" and end at "event 306".
      QCOMPARE(list->first(), QStringLiteral("event %1").arg(total - list->size()));  // in order, none skipped
    }
  }
};

// Supplies main() with the application object whose event loop the socket traffic needs. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(MessageProviderTest)
#include "tst_message_provider.moc"
