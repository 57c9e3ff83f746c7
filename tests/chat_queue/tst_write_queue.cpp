// The offline write queue against the stand-in: dedupe and compaction as stored, the queue
// file across a restart, owner separation, replay on `online` with failing tasks staying,
// the checks that drop a write the operator may no longer make, and the reconnect-sync
// trigger. Time runs on the TestClock; only socket and file I/O are real.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/providers/messages/notice_store.h"
#include "devbackend/reply.h"
#include "queue_fixture.h"

using devbackend::Reply;
using queuetest::Backend;
using queuetest::QueueWindow;
using queuetest::run;
using ConnectivitySteps = QList<QPair<int, int>>;  // (state, source)

namespace {

// The operator most tests sign in as. The stored owner is compared with it, so a test that needs a
// stranger signs in with another id.
const QString kOperator = QStringLiteral("10001");
const QString kNoticePath = QStringLiteral("/cs-workstation/notifications/");

// Gives the path without the API prefix. backend.requests() takes it bare, while
// backend.server.script() needs it wrapped in backend.api().
QString readPath(const QString &conversationId) {
  return QStringLiteral("/cs-workstation/chat/conversations/") + conversationId + QStringLiteral("/read");
}

// Reads the queue as stored, not as held in memory, so wait for w.saved() before calling it. A
// queue that is absent, unparsable or not a list gives an empty array; a test that must tell these
// apart looks at storedQueue() itself.
json::array storedArray(QueueWindow &w) {
  const auto text = w.storedQueue();
  if (!text) return {};
  const auto parsed = json::tryParse(text->toUtf8());
  return parsed && parsed->is_array() ? parsed->as_array() : json::array();
}

}  // namespace

// Each test builds its own clock, backend and window, in that order, so the window is destroyed
// before the two it was built on. The usual course is to sign in, enqueue tasks, report `online`
// through replay() or report(), and then compare three places: the tasks in memory, the queue as
// stored and the requests the backend received.
class WriteQueueTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- queue and storage ------------------------------------------------------------------

  void sameWriteIsQueuedOnceWithItsFirstTime() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.signIn(kOperator));
    const qint64 first = w.now();
    w.queue().enqueue(PendingWriteTask::markConversationRead(QStringLiteral("c1"), QStringLiteral("7"), first));
    clock.advance(1000);
    // The key is the kind plus the conversation id, so another account makes no second entry. The
    // earlier task wins whole: the checks below find its time and its account 7, not 8.
    w.queue().enqueue(PendingWriteTask::markConversationRead(QStringLiteral("c1"), QStringLiteral("8"), w.now()));
    w.queue().enqueue(PendingWriteTask::markMessageRead(QStringLiteral("n1"), w.now()));
    QCOMPARE(w.keys(), (QStringList{"markConversationRead|c1", "markMessageRead|n1"}));
    QCOMPARE(w.queue().tasks().first().createdAtMs(), first);
    QCOMPARE(w.queue().tasks().first().accountId(), QStringLiteral("7"));
    QVERIFY(w.saved());
    // The owner is stored next to the queue; a later sign-in compares it to decide whether the
    // tasks may be loaded.
    QCOMPARE(w.storedOwner(), kOperator);
    const json::array stored = storedArray(w);
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(json::text(json::find(stored.at(0), "type")), QStringLiteral("markConversationRead"));
    QCOMPARE(json::toInt(json::find(stored.at(0), "created_at_ms")), std::optional<qint64>(first));
    // Removing by key (a direct write that succeeded) drops the queued twin.
    w.queue().removeByUniqueKey(QStringLiteral("markMessageRead|n1"));
    QVERIFY(w.saved());
    QCOMPARE(storedArray(w).size(), size_t(1));
  }

  void enqueueCompactsTo500NewestAnd48Hours() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.signIn(kOperator));
    const qint64 start = w.now();
    // The oldest task of all, so it is the one to go when the count passes 500. The 500 that
    // follow are created from start - 500 to start - 1, each at its own millisecond, which leaves
    // no ties in the order.
    w.queue().enqueue(PendingWriteTask::markAllRead(start - pending_writes::kMaxAgeMs));  // exactly 48 h: stays
    for (int i = 0; i < 500; ++i)
      w.queue().enqueue(PendingWriteTask::markMessageRead(QString::number(i), start - 500 + i));
    // The last pass of the loop makes 501 tasks, and the cut to 500 takes the oldest, the
    // mark-all.
    QCOMPARE(w.queue().pendingCount(), 500);
    QCOMPARE(w.keys().first(), QStringLiteral("markMessageRead|499"));  // cut: newest first
    QVERIFY(!w.keys().contains(QStringLiteral("markAllRead")));
    // Task i was created at start - 500 + i, so its age is now the limit plus 490 - i. Task 490 is
    // exactly at the limit and stays; 489 is one millisecond over and leaves.
    clock.advance(pending_writes::kMaxAgeMs - 10);
    w.queue().enqueue(PendingWriteTask::markAllRead(w.now()));
    // Tasks created more than 48 h before now left at this enqueue: only 490..499 stay.
    QCOMPARE(w.queue().pendingCount(), 11);
    QCOMPARE(w.keys().first(), QStringLiteral("markMessageRead|499"));
    // Ten old tasks and the new mark-all make the 11. The old ones are still in the newest-first
    // order that the cut left them in.
    QCOMPARE(w.keys().at(9), QStringLiteral("markMessageRead|490"));
    QVERIFY(w.saved());
    const json::array stored = storedArray(w);
    QCOMPARE(stored.size(), size_t(11));
    // With 11 tasks there is no cut by count and so no new sort: the mark-all, though the newest,
    // stands at the end where it was added.
    QCOMPARE(json::text(json::find(stored.back(), "type")), QStringLiteral("markAllRead"));
  }

  void queueFileSurvivesARestartAndReplaysOnOnline() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preferences.json"));
    TestClock clock;
    Backend backend;
    const QString account = backend.account(0);
    const QString conversation = backend.conversation(0, 0);
    const QString tiktokNotice = QStringLiteral("tn-%1-1").arg(account);
    {
      // The inner scope ends this window before the second one opens the same file, which is what
      // makes it a restart. saved() has to come before the scope closes, so that the file is known
      // to hold the tasks.
      QueueWindow first(clock, backend, file);
      QVERIFY(first.signIn(kOperator));
      first.queue().enqueue(PendingWriteTask::markConversationRead(conversation, account, first.now()));
      first.queue().enqueue(PendingWriteTask::markMessageRead(QStringLiteral("wn-1"), first.now()));
      first.queue().enqueue(PendingWriteTask::markTikTokNotificationRead(tiktokNotice, account, first.now()));
      QVERIFY(first.saved());
    }
    // The file holds the queue, written whole (no temporary file left beside it).
    QFile stored(file);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(stored.readAll().contains("chat_pending_write_queue_v1"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"preferences.json"});

    QueueWindow second(clock, backend, file);
    QVERIFY(second.signIn(kOperator));
    // The tasks come back in the order they were queued. A TikTok key names the account before the
    // notice, so the same notice id under two accounts gives two tasks.
    QCOMPARE(second.keys(), (QStringList{"markConversationRead|" + conversation, "markMessageRead|wn-1",
                                         "markTikTokNotificationRead|" + account + "|" + tiktokNotice}));
    // Set above zero so that the zero after the replay can only come from the read having reached
    // the backend.
    backend.demo.conversation(conversation)->unreadCount = 3;
    QVERIFY(second.replay());
    QCOMPARE(second.queue().pendingCount(), 0);
    QCOMPARE(backend.requests("PUT", readPath(conversation)), 1);
    QCOMPARE(backend.demo.conversation(conversation)->unreadCount, 0);
    QCOMPARE(backend.requests("PUT", kNoticePath + "wn-1/read"), 1);
    QCOMPARE(backend.requests("PUT", "/cs-workstation/tiktok-notifications/" + tiktokNotice + "/read"), 1);
    // The TikTok read's local follow-ups ran.
    QVERIFY(second.messages->notices().calls().contains("markTikTokNotificationReadLocal " + tiktokNotice + " " + account));
    QVERIFY(second.messages->notices().calls().contains("applyTikTokNotificationUnreadCountFromResponse " + account));
    QVERIFY(second.saved());
    // An emptied queue takes both entries out of the store, the owner too, and does not leave an
    // empty list behind.
    QVERIFY(!second.storedQueue() && !second.storedOwner());
  }

  void failingTaskStaysWhileTheOthersLeave_data() {
    QTest::addColumn<Reply>("failure");
    QTest::newRow("server error") << Reply::error(500, QStringLiteral("服务端异常"));
    QTest::newRow("refused") << Reply::error(403, QStringLiteral("无权限"), QStringLiteral("forbidden"));
    QTest::newRow("dropped connection") << Reply::closeConnection();
    // Here the reply breaks off after it has begun. The client cannot know that the write was
    // accepted, so the task has to stay as it does for a plain refusal.
    QTest::newRow("cut body") << Reply::envelope(nullptr).withResetMidway();
  }
  void failingTaskStaysWhileTheOthersLeave() {
    QFETCH(Reply, failure);
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.signIn(kOperator));
    const QString account = backend.account(1);
    const QString conversation = backend.conversation(1, 2);
    // Scripted without a count, so the failure lasts until clearScripts() below, however often the
    // request is tried.
    backend.server.script("PUT", backend.api(readPath(conversation)), failure);
    w.queue().enqueue(PendingWriteTask::markMessageRead(QStringLiteral("wn-2"), w.now()));
    // The failing task stands between two that succeed: the one after it shows that a failure does
    // not end the replay.
    w.queue().enqueue(PendingWriteTask::markConversationRead(conversation, account, w.now()));
    w.queue().enqueue(PendingWriteTask::deleteWorkstationNotification(QStringLiteral("wn-3"), w.now()));
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    QVERIFY(w.replay() && w.settle());
    QCOMPARE(w.keys(), QStringList{"markConversationRead|" + conversation});
    QCOMPARE(backend.requests("PUT", kNoticePath + "wn-2/read"), 1);
    QCOMPARE(backend.requests("DELETE", kNoticePath + "wn-3"), 1);
    // Left open upwards because a failing request may be tried more than once within one replay.
    // The two writes that succeed are held to exactly one.
    QVERIFY(backend.requests("PUT", readPath(conversation)) >= 1);
    QVERIFY(changed.count() >= 1);
    QVERIFY(w.saved());
    QCOMPARE(storedArray(w).size(), size_t(1));

    // The next `online` retries it; now it goes through and leaves.
    backend.server.clearScripts();
    QVERIFY(w.drain());
    QCOMPARE(backend.demo.conversation(conversation)->unreadCount, 0);
    QCOMPARE(backend.requests("PUT", kNoticePath + "wn-2/read"), 1);  // never sent twice
  }

  // Kept as a failure, a write to a notice that no longer exists would be sent again at each
  // `online`. Only the delete's request is counted; for the mark-read the empty queue is the
  // check.
  void missingNoticeCountsAsDone() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.signIn(kOperator));
    w.queue().enqueue(PendingWriteTask::deleteWorkstationNotification(QStringLiteral("wn-gone"), w.now()));
    w.queue().enqueue(PendingWriteTask::markMessageRead(QStringLiteral("wn-gone"), w.now()));
    QVERIFY(w.replay());
    QCOMPARE(backend.requests("DELETE", kNoticePath + "wn-gone"), 1);
    QCOMPARE(w.queue().pendingCount(), 0);
  }

  void onlineDuringAReplayStartsNoSecondOne() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.signIn(kOperator));
    // The delay is real time, not TestClock time. It holds the first request open long enough for
    // the second `online` to arrive while the replay is still running.
    backend.server.script("PUT", backend.api(kNoticePath + "wn-1/read"), Reply::envelope(nullptr).withDelay(200), 1);
    w.queue().enqueue(PendingWriteTask::markMessageRead(QStringLiteral("wn-1"), w.now()));
    QVERIFY(w.report(AppConnectivityState::online));
    // Without this the test could pass for the wrong reason, with the first replay over before the
    // second `online` is reported.
    QVERIFY(w.queue().isFlushing());
    // Queued while the replay runs: not in its copy, so it waits for the next `online`.
    w.queue().enqueue(PendingWriteTask::markAllRead(w.now()));
    // Reported by the other source, so the running replay has to hold off an `online` wherever it
    // comes from.
    QVERIFY(w.report(AppConnectivityState::online, AppConnectivitySource::websocket));
    QVERIFY(QTest::qWaitFor([&] { return !w.queue().isFlushing(); }, 5000));
    QCOMPARE(backend.requests("PUT", kNoticePath + "wn-1/read"), 1);
    // The late task was neither picked up by the running replay nor sent by the `online` that came
    // during it, and the end of the replay did not wipe it from the queue.
    QCOMPARE(w.keys(), QStringList{"markAllRead"});
    QCOMPARE(backend.requests("POST", kNoticePath + "read-all"), 0);
  }

  // ---- owners -------------------------------------------------------------------------------

  void anotherOperatorsQueueIsNeitherLoadedNorRemoved() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.signIn(kOperator));
    w.queue().enqueue(PendingWriteTask::markMessageRead(QStringLiteral("wn-1"), w.now()));
    QVERIFY(w.saved());

    // Signing in as someone else empties the queue in memory but leaves the store alone, since its
    // owner is not this operator.
    QVERIFY(w.signIn(QStringLiteral("10002")));
    QCOMPARE(w.queue().pendingCount(), 0);
    QVERIFY(w.replay());
    QCOMPARE(backend.requests("PUT", kNoticePath + "wn-1/read"), 0);
    // A replay of an empty queue normally ends with both stored entries gone; here they belong to
    // the first operator and must outlive it.
    QCOMPARE(w.storedOwner(), kOperator);
    QCOMPARE(storedArray(w).size(), size_t(1));

    QVERIFY(w.signIn(kOperator));
    QCOMPARE(w.keys(), QStringList{"markMessageRead|wn-1"});
  }

  void ownerlessQueueIsLoadedOnlyWhileNobodyIsSignedIn() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    // Stored without an owner (written before anyone signed in), found at start.
    const QString text = QString::fromUtf8(pending_writes::encode({PendingWriteTask::markAllRead(w.now())}));
    // Only the queue entry is written and no owner entry. The text comes from encode(), so it has
    // the form the queue itself stores.
    QVERIFY(w.store(WriteQueue::kQueueKey, text));
    // Called directly because in this test no sign-in has happened yet that would load the queue.
    auto load = run(w.queue().loadPendingWriteQueueFromLocal());
    QVERIFY(QTest::qWaitFor([&] { return load->settled; }, 5000));
    QCOMPARE(w.keys(), QStringList{"markAllRead"});
    // Nobody signed in: an `online` replays nothing.
    QVERIFY(w.report(AppConnectivityState::online));
    QVERIFY(!w.queue().isFlushing());
    QCOMPARE(w.queue().pendingCount(), 1);

    // With no owner stored, nothing says whose writes these are, so the sign-in drops them from
    // memory and from the store instead of sending them under this operator's name.
    QVERIFY(w.signIn(kOperator));
    QCOMPARE(w.queue().pendingCount(), 0);
    QVERIFY(w.saved());
    QVERIFY(!w.storedQueue());
    QVERIFY(w.replay());
    QCOMPARE(backend.requests("POST", kNoticePath + "read-all"), 0);
  }

  void storedSendsAndUnknownKindsAreDroppedAndTheStoreRewritten() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    // Six entries, of which one is good: two kinds that are not replayed, a bare string, an empty
    // object, the mark-all, and a mark-read without a time. The times are strings here; if the
    // mark-all's could not be read, it would be dropped for age as well.
    const QString stored = QStringLiteral(
        R"([{"type":"sendMessage","conversation_id":"c1","content":"hi","created_at_ms":"%1"},)"
        R"({"type":"recallMessage","message_id":"m1","created_at_ms":"%1"},)"
        R"("not an object",{},{"type":"markAllRead","created_at_ms":"%1"},)"
        R"({"type":"markMessageRead","message_id":"n-no-time"}])")
                               .arg(w.now());
    QVERIFY(w.store(WriteQueue::kQueueKey, stored) && w.store(WriteQueue::kOwnerKey, kOperator));
    QVERIFY(w.signIn(kOperator));
    // The task without a time is older than any limit: the compaction after loading drops it.
    QCOMPARE(w.keys(), QStringList{"markAllRead"});
    // Nothing was enqueued, so the load itself must have written the shortened list back.
    QVERIFY(w.saved());
    const json::array rewritten = storedArray(w);
    QCOMPARE(rewritten.size(), size_t(1));
    QCOMPARE(json::text(json::find(rewritten.at(0), "type")), QStringLiteral("markAllRead"));
  }

  // The stored text is valid JSON but an object, not a list. Unlike a list with bad entries, which
  // is rewritten on load, this one counts as empty and stays as it is until an enqueue saves over
  // it.
  void unreadableStoredQueueIsLeftUntilTheNextSave() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.store(WriteQueue::kQueueKey, QStringLiteral("{\"not\":\"a list\"}")) &&
            w.store(WriteQueue::kOwnerKey, kOperator));
    QVERIFY(w.signIn(kOperator));
    QCOMPARE(w.queue().pendingCount(), 0);
    QCOMPARE(w.storedQueue(), QStringLiteral("{\"not\":\"a list\"}"));
    w.queue().enqueue(PendingWriteTask::markAllRead(w.now()));
    QVERIFY(w.saved());
    QCOMPARE(storedArray(w).size(), size_t(1));
  }

  // ---- what may still be written --------------------------------------------------------------

  void writesTheOperatorMayNoLongerMakeLeaveWithoutARequest() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.signIn(kOperator));
    const QString listed = backend.account(0);
    const QString other = backend.account(2);
    // The account's conversations have to be loaded first: that is how the replay can tell the
    // known conversation from the one that is gone.
    auto load = run(w.messages->loadConversations(listed));
    QVERIFY(QTest::qWaitFor([&] { return load->settled; }, 5000));
    const QString known = backend.conversation(0, 1);
    const QString noticeOfListed = QStringLiteral("tn-%1-2").arg(listed);
    const QString noticeOfOther = QStringLiteral("tn-%1-2").arg(other);
    // Marked as unbound straight in the state. Going through the unbind event would take the
    // account's tasks out of the queue, and the check made at replay would never be reached.
    w.messages->mutableState().unboundAccountIds.insert(backend.account(1));
    // Seven tasks follow and three are sent. The other four are a notice of an account that is not
    // listed, a delete without an account, a read for an unbound account and a read for a
    // conversation that is gone.
    w.queue().enqueue(PendingWriteTask::markTikTokNotificationRead(noticeOfOther, other, w.now()));
    w.queue().enqueue(PendingWriteTask::markTikTokNotificationRead(noticeOfListed, listed, w.now()));
    w.queue().enqueue(PendingWriteTask::deleteTikTokNotification(QStringLiteral("tn-x"), QString(), w.now()));
    w.queue().enqueue(PendingWriteTask::markConversationRead(backend.conversation(1, 0), backend.account(1), w.now()));
    w.queue().enqueue(PendingWriteTask::markConversationRead(QStringLiteral("0:1:gone:gone"), listed, w.now()));
    w.queue().enqueue(PendingWriteTask::markConversationRead(known, listed, w.now()));
    // An empty account is valid here and means all accounts, whereas the single delete above is
    // dropped for lacking one.
    w.queue().enqueue(PendingWriteTask::markAllTikTokNotificationsRead(QString(), w.now()));
    // Clears what signing in and loading sent, so that the list below holds only what the replay
    // wrote.
    backend.server.clearLog();
    QVERIFY(w.replay());
    QCOMPARE(w.queue().pendingCount(), 0);
    QStringList sent;  // the writes (other parts of the store may read meanwhile)
    for (const auto &r : backend.server.requests())
      if (r.method != QLatin1String("GET")) sent << r.method + " " + r.path.mid(backend.api({}).size());
    // Compared as a whole list, so the order counts too: the writes go out in the order they were
    // queued.
    QCOMPARE(sent, (QStringList{"PUT /cs-workstation/tiktok-notifications/" + noticeOfListed + "/read",
                                "PUT " + readPath(known), "POST /cs-workstation/tiktok-notifications/read-all"}));
    // The mark-all without an account re-syncs every account its reply names (none here).
    QVERIFY(w.messages->notices().calls().contains(QStringLiteral("applyTikTokNotificationUnreadCountsFromResponse")));
  }

  void unbindingAnAccountDropsItsQueuedWrites() {
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    QVERIFY(w.signIn(kOperator));
    // The unbind event is pushed over this channel, so it must be up before the event is sent.
    QVERIFY(w.connectChannel());
    QVERIFY(w.settle());  // the channel's `online` has had its (empty) replay
    const QString gone = backend.account(1);
    // Two tasks name the account and one names none, so the drop must go by account and not clear
    // the whole queue.
    w.queue().enqueue(PendingWriteTask::markConversationRead(backend.conversation(1, 0), gone, w.now()));
    w.queue().enqueue(PendingWriteTask::markTikTokNotificationRead(QStringLiteral("tn-1"), gone, w.now()));
    w.queue().enqueue(PendingWriteTask::markMessageRead(QStringLiteral("wn-1"), w.now()));
    boost::json::array ids{boost::json::string(gone.toStdString())};
    backend.server.pushEvent(QStringLiteral("cs_account_unbind"),
                             boost::json::object{{"account_ids", ids}, {"cs_account_id", kOperator.toStdString()}});
    // No `online` is reported after the tasks are queued: the event alone removes them, without
    // waiting for a replay.
    QVERIFY(QTest::qWaitFor([&] { return w.queue().pendingCount() == 1; }, 5000));
    QCOMPARE(w.keys(), QStringList{"markMessageRead|wn-1"});
    QVERIFY(w.saved());
    QCOMPARE(storedArray(w).size(), size_t(1));
  }

  // ---- connectivity -----------------------------------------------------------------------------

  void reconnectSyncFollowsAnOutageOfTheSameSource_data() {
    using S = AppConnectivityState;
    using Src = AppConnectivitySource;
    QTest::addColumn<ConnectivitySteps>("events");
    QTest::addColumn<QStringList>("syncs");
    // A first `online` has no outage before it, so there is nothing to catch up on.
    QTest::newRow("online only") << ConnectivitySteps{{int(S::online), int(Src::api)}} << QStringList{};
    QTest::newRow("offline then online")
        << ConnectivitySteps{{int(S::online), int(Src::websocket)},
                                  {int(S::offline), int(Src::websocket)},
                                  {int(S::online), int(Src::websocket)}}
        << QStringList{"scheduleReconnectSync connectivity_online_websocket"};
    // The first `online` uses up the outage; the second finds none and schedules nothing.
    QTest::newRow("degraded then online, once")
        << ConnectivitySteps{{int(S::degraded), int(Src::api)}, {int(S::online), int(Src::api)},
                                  {int(S::online), int(Src::api)}}
        << QStringList{"scheduleReconnectSync connectivity_online_api"};
    // Outages are kept per source: an `online` from the API does not end one that the websocket
    // reported.
    QTest::newRow("another source recovers")
        << ConnectivitySteps{{int(S::offline), int(Src::websocket)}, {int(S::online), int(Src::api)}}
        << QStringList{};
    QTest::newRow("credentials refused is no outage")
        << ConnectivitySteps{{int(S::authInvalid), int(Src::api)}, {int(S::online), int(Src::api)}}
        << QStringList{};
  }
  void reconnectSyncFollowsAnOutageOfTheSameSource() {
    QFETCH(ConnectivitySteps, events);
    QFETCH(QStringList, syncs);
    TestClock clock;
    Backend backend;
    QueueWindow w(clock, backend);
    // Drops whatever was noted while the window was being set up. Nobody signs in here, as the
    // trigger does not depend on an operator.
    w.messages->clearJournal();
    for (const auto &[state, source] : events)
      QVERIFY(w.report(AppConnectivityState(state), AppConnectivitySource(source)));
    // The filter leaves out unrelated journal entries. What remains must match in number and in
    // text, and the text ends with the source that recovered.
    QCOMPARE(w.messages->journal().filter(QStringLiteral("scheduleReconnectSync")), syncs);
  }
};

QTEST_GUILESS_MAIN(WriteQueueTest)
#include "tst_write_queue.moc"
