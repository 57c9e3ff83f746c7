// The road of an incoming direct message: the stand-in stores and pushes
// cs_chat_message_created over the real channel; the window applies them in 16 ms batches.
#include <QSignalSpy>
#include <algorithm>
#include <QTest>

#include "core/models/message_merge.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/history_loader.h"
#include "devbackend/reply.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/message_list_model.h"
#include "core/services/websocket_service.h"
#include "incoming_fixture.h"

using incoming::Live;
using incoming::run;
using incoming::settled;
namespace bj = boost::json;

namespace {

int contentRows(const QList<Message> &rows, const QString &content) {
  int n = 0;
  for (const Message &m : rows)
    if (m->content == content) ++n;
  return n;
}

}  // namespace

class IncomingPipelineTest : public QObject {
  Q_OBJECT

 private slots:
  void aBurstIsOneBatchWithOneNotice() {
    Live l;
    const QString target = l.conversationAt(1);
    const qint64 before = l.unread(target);
    const qint64 totalBefore = l.accountUnread();
    const int seen = l.created();
    l.push(target, QStringLiteral("first"));
    l.push(target, QStringLiteral("second"));
    QVERIFY(l.arrived(seen + 2));
    QCOMPARE(l.live().queuedChatEventCount(), 2);
    QSignalSpy changed(&l.mp(), &MessageProvider::changed);
    l.runBatch();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(l.live().queuedChatEventCount(), 0);
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("first")), 1);
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("second")), 1);
    QCOMPARE(l.unread(target), before + 2);
    QCOMPARE(l.accountUnread(), totalBefore + 2);
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    // The list shows the conversation with its last message, its row changed in place.
    const auto row = l.listed(target);
    QCOMPARE((*row)->lastMessage.value()->content, QStringLiteral("second"));
  }

  // A peer asked moments ago is not asked again: its cached entry is applied with each of
  // its messages, and what that changes is told in the batch's one notice.
  void aKnownPeersProfileJoinsTheBatchNotice() {
    Live l;
    const QString target = l.conversationAt(1);
    const QString peer = l.w.demo.conversation(target)->peerUid;
    ChatUserProfileFields fields;
    fields.uid = peer;
    fields.nickname = QStringLiteral("cached name");
    fields.updatedAtMs = l.clock.nowMs();
    l.state().profiles.insert(peer, ChatUserProfile(fields));
    l.state().profileFetchedAtMs.insert(ConversationStore::profileCacheKey(l.account, peer), l.clock.nowMs());
    const int asked = l.w.server.requestsTo(l.w.api(QStringLiteral("/tiktok-client/user/profile"))).size();
    QVERIFY((*l.listed(target))->userName != QLatin1String("cached name"));
    const int seen = l.created();
    l.push(target, QStringLiteral("first"));
    l.push(target, QStringLiteral("second"));
    QVERIFY(l.arrived(seen + 2));
    QSignalSpy changed(&l.mp(), &MessageProvider::changed);
    l.runBatch();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(l.w.server.requestsTo(l.w.api(QStringLiteral("/tiktok-client/user/profile"))).size(), asked);
    QCOMPARE((*l.listed(target))->userName, QStringLiteral("cached name"));
    for (const Message &m : l.rows(target))
      if (m->content == QLatin1String("first") || m->content == QLatin1String("second"))
        QCOMPARE(m->senderName, QStringLiteral("cached name"));
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("second")), 1);
  }

  // Messages of a peer not asked yet, in one batch: one request, and the answer lands on
  // every one of them.
  void anUnknownPeersMessagesWaitForOneAnswer() {
    Live l;
    const QString target = l.conversationAt(2);
    const QString peer = l.w.demo.conversation(target)->peerUid;
    const QString path = QStringLiteral("/tiktok-client/user/profile");
    // Not asked before: nothing cached, no cooldown.
    l.state().profiles.remove(peer);
    l.state().profileFetchedAtMs.remove(ConversationStore::profileCacheKey(l.account, peer));
    l.w.server.script(QStringLiteral("GET"), l.w.api(path),
                      devbackend::Reply::json(
                          200, bj::object{{"status_code", 0},
                                          {"user", bj::object{{"uid", json::str(peer)},
                                                              {"nickname", "answered name"},
                                                              {"avatar", "https://cdn.example.test/answered.png"}}}}));
    const int asked = l.w.server.requestsTo(l.w.api(path)).size();
    const int seen = l.created();
    for (const QString &content : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
      l.push(target, content);
    QVERIFY(l.arrived(seen + 3));
    l.runBatch();
    QTRY_VERIFY_WITH_TIMEOUT(l.state().profileFetchesInFlight.isEmpty() &&
                                 l.w.server.requestsTo(l.w.api(path)).size() > asked,
                             20000);
    QCOMPARE(l.w.server.requestsTo(l.w.api(path)).size(), asked + 1);
    QTRY_COMPARE_WITH_TIMEOUT((*l.listed(target))->userName, QStringLiteral("answered name"), 20000);
    int named = 0;
    for (const Message &m : l.rows(target))
      if (m->content == QLatin1String("one") || m->content == QLatin1String("two") ||
          m->content == QLatin1String("three")) {
        QCOMPARE(m->senderName, QStringLiteral("answered name"));
        ++named;
      }
    QCOMPARE(named, 3);
  }

  void aFailingEventLeavesTheRestOfTheBatch() {
    Live l;
    const QString target = l.conversationAt(1);
    l.live().setIncomingEventProbe([](const WSMessage &m) {
      if (json::text(json::find(*json::asObject(json::find(m.payloadObject(), "message")), "content")) ==
          QLatin1String("poison"))
        throw std::runtime_error("broken record");
    });
    const int seen = l.created();
    l.push(target, QStringLiteral("poison"));
    l.push(target, QStringLiteral("healthy"));
    QVERIFY(l.arrived(seen + 2));
    QSignalSpy changed(&l.mp(), &MessageProvider::changed);
    l.runBatch();
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("poison")), 0);
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("healthy")), 1);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!l.mp().state().chatEventBatchActive);
    QVERIFY(l.mp().state().batchDirtyAccounts.isEmpty());
  }

  // A second copy of a message, a replayed one and a message made from a notice are stored
  // without counting as new; the real message after a notice does count.
  void onlyNewPeerMessagesCount_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("same id again") << "duplicate";
    QTest::newRow("replayed") << "replayed";
    QTest::newRow("made from a notice") << "notice";
  }
  void onlyNewPeerMessagesCount() {
    QFETCH(QString, kind);
    Live l;
    const QString target = l.conversationAt(1);
    int seen = l.created();
    devbackend::DemoMessage first;
    if (kind == QLatin1String("duplicate")) {
      first = l.push(target, QStringLiteral("hello"));
      QVERIFY(l.arrived(++seen));
      l.runBatch();
      // Its list refresh runs and the 1.2 s gate passes.
      l.clock.advance(LiveChat::kListRefreshDelayMs);
      QVERIFY(l.w.until([&] { return l.mp().state().live.listRefreshAfterMessageInFlight.isEmpty(); }));
      l.clock.advance(LiveChat::kListRefreshGateMs);
    }
    const qint64 unreadBefore = l.unread(target);
    const int toastsBefore = l.toasts->shown.size();
    const int rowsBefore = l.rows(target).size();
    if (kind == QLatin1String("duplicate")) {
      devbackend::IncomingMessage again;
      again.serverMessageId = first.serverMessageId;
      l.push(target, QStringLiteral("hello"), again);
    } else if (kind == QLatin1String("replayed")) {
      devbackend::IncomingMessage replayed;
      replayed.replayed = true;
      l.push(target, QStringLiteral("hello"), replayed);
    } else {
      bj::object record = l.w.demo.generatedMessage(*l.w.demo.conversation(target), 0).toJson();
      record["server_message_id"] = "fallback:notice-dm:42";
      record["id"] = "fallback:notice-dm:42";
      record["content"] = "hello from a notice";
      record["is_self"] = false;
      record["create_time"] = l.clock.nowMs();
      record["_notification_only_fallback"] = true;
      WSMessage synthetic;
      synthetic.type = QStringLiteral("cs_chat_message_created");
      synthetic.payload = bj::object{{"message", record}};
      l.live().handleCSChatMessageCreated(synthetic);
      ++seen;
    }
    if (kind != QLatin1String("notice")) QVERIFY(l.arrived(++seen));
    const int loads = l.listLoads();
    l.runBatch();
    QCOMPARE(l.rows(target).size(), rowsBefore + (kind == QLatin1String("duplicate") ? 0 : 1));
    QCOMPARE(l.unread(target), unreadBefore);
    QCOMPARE(l.toasts->shown.size(), toastsBefore);
    l.clock.advance(LiveChat::kListRefreshDelayMs);
    QTest::qWait(50);
    QCOMPARE(l.listLoads(), loads);

    if (kind == QLatin1String("notice")) {
      // The real message of the notice, within 12 s: merged into the notice's row, yet new.
      const Message noticeRow = l.rows(target).last();
      devbackend::IncomingMessage real;
      real.createTimeMs = noticeRow->timestampMs;
      const auto peer = l.w.demo.conversation(target)->peerUid;
      QVERIFY(noticeRow->senderId == peer || noticeRow->senderId.isEmpty());
      l.push(target, QStringLiteral("hello from a notice"), real);
      QVERIFY(l.arrived(l.created() + 0) && l.w.until([&] { return l.live().queuedChatEventCount() == 1; }));
      l.runBatch();
      QCOMPARE(contentRows(l.rows(target), QStringLiteral("hello from a notice")), 1);
      QCOMPARE(l.unread(target), unreadBefore + 1);
      QTRY_COMPARE(l.toasts->shown.size(), toastsBefore + 1);
    }
  }

  void theOwnEchoMergesIntoTheSentRow() {
    Live l;
    const qint64 unreadBefore = l.unread(l.conversation);
    const int seen = l.created();
    auto out = run(l.mp().sendMessage(l.account, QStringLiteral("echoed"), l.conversation, MessageType::text));
    QVERIFY(settled(out));
    QVERIFY(l.arrived(seen + 1));
    l.runBatch();
    const QString clientId = l.lastClientId();
    QVERIFY(!clientId.isEmpty());
    QCOMPARE(l.rowsWithId(l.conversation, clientId), 1);
    QCOMPARE(contentRows(l.rows(), QStringLiteral("echoed")), 1);
    QCOMPARE(l.lastSent()->status, MessageStatus::sent);
    QCOMPARE(l.unread(l.conversation), unreadBefore);
    QVERIFY(l.toasts->shown.isEmpty());
  }

  void anotherAccountsMessageOnlyMarksItStale() {
    Live l;
    const QString other = QString::number(l.w.demo.accounts().at(1).id);
    const QString target = l.conversationAt(0, other);
    // The other account was shown before: its list and histories are kept in a snapshot.
    MessageState &s = l.state();
    s.accountConversationsLoadedAtMs.insert(other, l.clock.nowMs());
    ConversationRecords snapshot;
    snapshot.record(target).historyLoadedAtMs = l.clock.nowMs();
    snapshot.record(target).historyRefreshStartedAtMs = l.clock.nowMs();
    snapshot.record(QStringLiteral("kept")).historyLoadedAtMs = 1;
    s.accountCacheSnapshots.insert(other, snapshot);
    const QStringList cachedBefore = s.records.idsWith(&ConversationRecord::messages);
    const int seen = l.created();
    l.push(target, QStringLiteral("elsewhere"));
    QVERIFY(l.arrived(seen + 1));
    l.runBatch();
    QVERIFY(!s.accountConversationsLoadedAtMs.contains(other));
    QVERIFY(!s.accountCacheSnapshots[other].has(target, &ConversationRecord::historyLoadedAtMs));
    QVERIFY(!s.accountCacheSnapshots[other].has(target, &ConversationRecord::historyRefreshStartedAtMs));
    QVERIFY(s.accountCacheSnapshots[other].has(QStringLiteral("kept"), &ConversationRecord::historyLoadedAtMs));
    QCOMPARE(s.records.idsWith(&ConversationRecord::messages), cachedBefore);
    QVERIFY(!s.records.hasMessages(target));
    QTRY_COMPARE(l.toasts->shown.size(), 1);
    QCOMPARE(NotificationTapPayload::fromRaw(*l.toasts->shown.first().payload)->accountId, other);
    QCOMPARE(l.toasts->shown.first().body, QStringLiteral("elsewhere"));
  }

  // A message to an account whose list this window never loaded raises that account's unread
  // total (what the tray and the account card count), once per message; the operator's own
  // messages and replayed ones do not.
  void anotherAccountsMessageCountsInItsTotal() {
    Live l;
    const QString other = QString::number(l.w.demo.accounts().at(1).id);
    const QString target = l.conversationAt(0, other);
    QVERIFY(!l.state().accountConversations.contains(other));
    const qint64 before = l.accountUnread(other);
    const qint64 total = l.accounts->totalUnreadCount();
    int seen = l.created();
    const devbackend::DemoMessage first = l.push(target, QStringLiteral("one"));
    l.push(target, QStringLiteral("two"));
    QVERIFY(l.arrived(seen + 2));
    l.runBatch();
    QCOMPARE(l.accountUnread(other), before + 2);
    QCOMPARE(l.accounts->totalUnreadCount(), total + 2);
    // The same message again, the operator's own and a replayed one: no change.
    seen = l.created();
    devbackend::IncomingMessage again;
    again.serverMessageId = first.serverMessageId;
    l.push(target, QStringLiteral("one"), again);
    devbackend::IncomingMessage own;
    own.isSelf = true;
    l.push(target, QStringLiteral("mine"), own);
    devbackend::IncomingMessage replayed;
    replayed.replayed = true;
    l.push(target, QStringLiteral("old"), replayed);
    QVERIFY(l.arrived(seen + 3));
    l.runBatch();
    QCOMPARE(l.accountUnread(other), before + 2);
    // The open account's own count is untouched.
    QCOMPARE(l.accounts->totalUnreadCount(), total + 2);
  }

  // The fault this mends: a conversation hidden by a search kept its unread count only when
  // it was visible; now its row in the account's full list is the base.
  void aHiddenConversationKeepsCounting() {
    Live l;
    const QString target = l.conversationAt(2);
    const auto row = l.listed(target);
    QVERIFY(row);
    l.live().setConversationUnread(target, 4);
    // A search hides it: the visible list no longer holds it.
    l.state().conversations.removeIf([&](const Conversation &c) { return c->id == target; });
    const qint64 total = l.accountUnread();
    const int seen = l.created();
    l.push(target, QStringLiteral("while hidden"));
    QVERIFY(l.arrived(seen + 1));
    l.runBatch();
    QCOMPARE(l.unread(target), 5);
    QCOMPARE(l.accountUnread(), total + 1);
  }

  void theOpenConversationOnScreenIsReadNotCounted() {
    Live l;
    l.showOpened(l.conversation);
    QVERIFY(l.w.until([&] { return l.unread(l.conversation) == 0; }));
    QVERIFY(l.w.until([&] { return !l.mp().state().live.markReadAckedAtMs.isEmpty(); }));
    const int marks = l.w.frames(QStringLiteral("cs_chat_mark_read"));
    const int loads = l.listLoads();
    const int seen = l.created();
    l.push(l.conversation, QStringLiteral("seen at once"));
    QVERIFY(l.arrived(seen + 1));
    l.runBatch();
    QCOMPARE(l.unread(l.conversation), 0);
    QVERIFY(l.toasts->shown.isEmpty());
    // The peer's message lifted the acknowledgement: the read goes to the backend again.
    QVERIFY(l.w.until([&] { return l.w.frames(QStringLiteral("cs_chat_mark_read")) == marks + 1; }));
    QVERIFY(l.w.until([&] { return l.w.demo.conversation(l.conversation)->unreadCount == 0; }));
    l.clock.advance(LiveChat::kListRefreshDelayMs);
    QTest::qWait(50);
    QCOMPARE(l.listLoads(), loads);
  }

  void unsupportedPlaceholdersWaitForTheRealMessage() {
    Live l;
    const QString target = l.conversationAt(1);
    const qint64 unread = l.unread(target);
    int seen = l.created();
    l.push(target, LiveChat::kUnsupportedDmText);
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(contentRows(l.rows(target), LiveChat::kUnsupportedDmText), 0);
    l.clock.advance(1000);
    l.push(target, QStringLiteral("the real one"));
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(l.unread(target), unread + 1);  // the real one, once; the placeholder not at all
    l.clock.advance(LiveChat::kServerPlaceholderHoldMs);
    QCOMPARE(contentRows(l.rows(target), LiveChat::kUnsupportedDmText), 0);
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("the real one")), 1);
    // The list refresh the real one started brings the backend's own count (its unsupported
    // message is a message there).
    QVERIFY(l.w.until([&] {
      return l.state().listLoadsInFlight.isEmpty() && l.mp().state().live.listRefreshAfterMessageInFlight.isEmpty();
    }));
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);

    // Without a real message the placeholder shows after 1.8 s and counts for nothing.
    l.push(target, LiveChat::kUnsupportedDmText);
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    l.clock.advance(LiveChat::kServerPlaceholderHoldMs - 20);
    QCOMPARE(contentRows(l.rows(target), LiveChat::kUnsupportedDmText), 0);
    QVERIFY(l.w.until([&] { return l.mp().state().live.listRefreshAfterMessageInFlight.isEmpty(); }));
    const qint64 unreadShown = l.unread(target);
    l.clock.advance(20);
    QCOMPARE(contentRows(l.rows(target), LiveChat::kUnsupportedDmText), 1);
    QCOMPARE(l.unread(target), unreadShown);
    QTRY_COMPARE(l.toasts->shown.size(), 1);
    // A later real message of the same sender replaces the shown placeholder.
    l.push(target, QStringLiteral("explained"));
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(contentRows(l.rows(target), LiveChat::kUnsupportedDmText), 0);
  }

  void theListRefreshIsDelayedAndGated() {
    Live l;
    const QString target = l.conversationAt(1);
    int seen = l.created();
    const int loads = l.listLoads();
    l.push(target, QStringLiteral("one"));
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    l.clock.advance(LiveChat::kListRefreshDelayMs - 20);
    QTest::qWait(30);
    QCOMPARE(l.listLoads(), loads);
    l.clock.advance(20);
    QVERIFY(l.w.until([&] { return l.listLoads() == loads + 1; }));
    QVERIFY(l.w.until([&] { return l.mp().state().live.listRefreshAfterMessageInFlight.isEmpty(); }));
    // 1 s later: inside the 1.2 s gate, and not made up afterwards.
    l.clock.advance(800);
    l.push(target, QStringLiteral("two"));
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    l.clock.advance(2000);
    QTest::qWait(50);
    QCOMPARE(l.listLoads(), loads + 1);
  }

  // A list reload answered while a message still waits for its batch brings a row that
  // counts the message already: the batch must not count it a second time. A message the
  // reload could not know (received after it, in the same batch) still counts.
  void aReloadAnsweredDuringTheBatchCountsOnce() {
    Live l;
    const QString target = l.conversationAt(1);
    int seen = l.created();
    l.push(target, QStringLiteral("known to the reload"));
    QVERIFY(l.arrived(++seen));
    QVERIFY(settled(run(l.mp().loadConversations(l.account))));
    QCOMPARE(l.live().queuedChatEventCount(), 1);  // still waiting for its batch
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    const qint64 total = l.accountUnread();
    l.push(target, QStringLiteral("after the reload"));
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(l.live().queuedChatEventCount(), 0);
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("known to the reload")), 1);
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("after the reload")), 1);
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    QCOMPARE(l.accountUnread(), total + 1);
    // The next batch has no reload behind it: a new message counts as always.
    l.push(target, QStringLiteral("later"));
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    QCOMPARE(l.accountUnread(), total + 2);
  }

  // The backend stored a message and answered a list reload that counts it, but the
  // message's frame comes in only after the answer: it is not counted a second time. A
  // message the reload could not know still counts.
  void aFrameThatComesAfterTheReloadCountingItCountsOnce() {
    Live l;
    const QString target = l.conversationAt(1);
    int seen = l.created();
    devbackend::IncomingMessage held;
    held.held = true;
    const devbackend::DemoMessage late = l.push(target, QStringLiteral("stored before the reload"), held);
    QVERIFY(settled(run(l.mp().loadConversations(l.account))));
    const qint64 counted = l.w.demo.conversation(target)->unreadCount;
    QCOMPARE(l.unread(target), counted);
    const qint64 total = l.accountUnread();
    QCOMPARE(total, l.serverAccountUnread());

    devbackend::IncomingMessage frame;  // the held frame, as the backend sent it
    frame.serverMessageId = late.serverMessageId;
    l.push(target, QString(), frame);
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("stored before the reload")), 1);
    QCOMPARE(l.unread(target), counted);
    QCOMPARE(l.accountUnread(), total);

    l.push(target, QStringLiteral("after the reload"));
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(l.unread(target), counted + 1);
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    QCOMPARE(l.accountUnread(), total + 1);
  }

  // The backend made a reload's answer before a message came, but the answer comes in only
  // after the message was counted: the answer's row lacks the message, which still counts.
  void aReloadAnsweredBeforeAMessageKeepsItsCount() {
    Live l;
    const QString target = l.conversationAt(1);
    int seen = l.created();
    const int loads = l.listLoads();
    l.w.server.delayFrameAnswers(QStringLiteral("cs_chat_get_conversations"), 1'500);
    auto reload = run(l.mp().loadConversations(l.account));
    QVERIFY(l.w.until([&] { return l.listLoads() == loads + 1; }, 20'000));  // its answer is made
    l.push(target, QStringLiteral("after the answer was made"));
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QVERIFY(settled(reload, 20'000));
    QCOMPARE(contentRows(l.rows(target), QStringLiteral("after the answer was made")), 1);
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    QCOMPARE(l.accountUnread(), l.serverAccountUnread());
  }

  // A reload's answer lacks a message stored after it was made, but the recent messages
  // read after the answer bring it into the cache before its frame comes: the frame still
  // counts it, once.
  void aMessageLoadedBeforeItsFrameStillCounts() {
    Live l;
    const QString target = l.conversationAt(1);
    int seen = l.created();
    l.clock.advance(HistoryLoader::kPrefillGateMs);  // the start's own read is long past
    const int loads = l.listLoads();
    l.w.server.delayFrameAnswers(QStringLiteral("cs_chat_get_conversations"), 1'500);
    auto reload = run(l.mp().loadConversations(l.account));
    QVERIFY(l.w.until([&] { return l.listLoads() == loads + 1; }, 20'000));  // its answer is made
    devbackend::IncomingMessage held;
    held.held = true;
    const devbackend::DemoMessage late = l.push(target, QStringLiteral("stored after the answer"), held);
    QVERIFY(settled(reload, 20'000));
    l.clock.advance(HistoryLoader::kPrefillDelayMs);  // the recent messages after the answer
    QVERIFY(l.w.until([&] { return l.rowsWithId(target, late.serverMessageId) == 1; }, 20'000));
    QCOMPARE(l.unread(target) + 1, l.w.demo.conversation(target)->unreadCount);

    devbackend::IncomingMessage frame;  // the held frame, as the backend sent it
    frame.serverMessageId = late.serverMessageId;
    l.push(target, QString(), frame);
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(l.rowsWithId(target, late.serverMessageId), 1);
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    QCOMPARE(l.accountUnread(), l.serverAccountUnread());
    // The same frame again is a duplicate.
    l.push(target, QString(), frame);
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    QCOMPARE(l.accountUnread(), l.serverAccountUnread());
  }

  // The channel's list request gets no answer, times out and the list comes over HTTP
  // instead; meanwhile messages come in: some counted while the request is out, some stored
  // by the backend but with their frames coming in only after the HTTP answer (which
  // overtakes them on its own connection), some new after it. Every conversation's count
  // and the account's total end where the backend's are.
  // On a slow machine the frames behind the answer come in seconds after it, and the recent
  // messages read after the answer bring some of them into the cache first: `lateFrom` is the
  // first held frame that comes in only after that.
  void aTimedOutReloadCountsEveryMessageOnce_data() {
    QTest::addColumn<int>("countedWhileOut");
    QTest::addColumn<int>("framesAfterAnswer");
    QTest::addColumn<int>("newAfterAnswer");
    QTest::addColumn<bool>("newInTheLastSecond");  // new ones dated in the answer's last second
    QTest::addColumn<int>("lateFrom");
    // Another list answer lands after the recent messages brought the rows' last messages
    // and before the frames behind them come in.
    QTest::addColumn<bool>("listedAgain");
    QTest::newRow("counted while out") << 4 << 0 << 1 << false << 0 << false;
    QTest::newRow("frames after the answer") << 0 << 4 << 0 << false << 4 << false;
    QTest::newRow("one frame after the answer") << 0 << 1 << 1 << false << 1 << false;
    QTest::newRow("all three") << 3 << 3 << 2 << false << 3 << false;
    QTest::newRow("new in the answer's last second") << 0 << 4 << 2 << true << 4 << false;
    QTest::newRow("frames seconds after the answer") << 0 << 4 << 1 << false << 0 << false;
    QTest::newRow("half the frames seconds after the answer") << 0 << 6 << 1 << false << 2 << false;
    QTest::newRow("all three, frames seconds after the answer") << 3 << 5 << 2 << false << 1 << false;
    QTest::newRow("new in the last second, frames seconds after the answer") << 0 << 4 << 2 << true << 0 << false;
    QTest::newRow("listed again after the recent messages") << 0 << 6 << 1 << false << 2 << true;
  }
  void aTimedOutReloadCountsEveryMessageOnce() {
    QFETCH(int, countedWhileOut);
    QFETCH(int, framesAfterAnswer);
    QFETCH(int, newAfterAnswer);
    QFETCH(bool, newInTheLastSecond);
    QFETCH(int, lateFrom);
    QFETCH(bool, listedAgain);
    Live l;
    const QStringList targets{l.conversationAt(1), l.conversationAt(2)};
    int seen = l.created();
    const int loads = l.listLoads();
    const int httpLoads = l.w.requests(QStringLiteral("/cs-workstation/chat/conversations"));
    l.w.server.scriptFrame(QStringLiteral("cs_chat_get_conversations"), std::nullopt, 1);
    auto reload = run(l.mp().loadConversations(l.account));
    QVERIFY(l.w.until([&] { return l.listLoads() == loads + 1; }, 20'000));
    for (int i = 0; i < countedWhileOut; ++i) {
      l.push(targets.at(i % 2), QStringLiteral("while out %1").arg(i));
      QVERIFY(l.arrived(++seen));
      l.runBatch();
    }
    QList<devbackend::DemoMessage> held;
    devbackend::IncomingMessage holdFrame;
    holdFrame.held = true;
    for (int i = 0; i < framesAfterAnswer; ++i)
      held.append(l.push(targets.at(i % 2), QStringLiteral("stored while out %1").arg(i), holdFrame));
    l.clock.advance(WebSocketService::kDefaultRequestTimeoutMs);  // the channel gives up: HTTP
    QVERIFY(settled(reload, 20'000));
    QCOMPARE(l.w.requests(QStringLiteral("/cs-workstation/chat/conversations")), httpLoads + 1);
    for (const QString &target : targets) QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    QCOMPARE(l.accountUnread(), l.serverAccountUnread());

    auto sendHeld = [&](qsizetype from, qsizetype to) {  // the held frames, as sent
      for (qsizetype i = from; i < to; ++i) {
        devbackend::IncomingMessage frame;
        frame.serverMessageId = held.at(i).serverMessageId;
        l.push(held.at(i).conversationId, QString(), frame);
        if (!l.arrived(++seen)) return false;
      }
      l.runBatch();
      return true;
    };
    QVERIFY(sendHeld(0, lateFrom));
    if (lateFrom < held.size()) {
      // The recent messages read after the answer (or after the list refresh the early frames
      // start) bring each conversation's newest held message.
      auto prefilled = [&] {
        return std::all_of(held.cend() - std::min<qsizetype>(held.size(), 2), held.cend(),
                           [&](const devbackend::DemoMessage &m) {
                             return l.rowsWithId(m.conversationId, m.serverMessageId) == 1;
                           });
      };
      for (int step = 0; step < 20 && !prefilled(); ++step) {
        l.clock.advance(100);
        l.w.until(prefilled, 2'000);
      }
      QVERIFY(prefilled());
      if (listedAgain) {
        const int before = l.listLoads();
        auto again = run(l.mp().loadConversations(l.account));
        QVERIFY(settled(again, 20'000));
        QVERIFY(l.listLoads() > before);
      }
      l.clock.advance(3'000);  // a slow machine reads the rest seconds later
      QVERIFY(sendHeld(lateFrom, held.size()));
    }
    for (int i = 0; i < newAfterAnswer; ++i) {
      devbackend::IncomingMessage dated;
      if (newInTheLastSecond) dated.createTimeMs = held.last().createTimeMs;
      l.push(targets.at(i % 2), QStringLiteral("after the answer %1").arg(i), dated);
      QVERIFY(l.arrived(++seen));
      l.runBatch();
    }
    for (const QString &target : targets) QCOMPARE(l.unread(target), l.w.demo.conversation(target)->unreadCount);
    QCOMPARE(l.accountUnread(), l.serverAccountUnread());
  }

  void aFullCacheKeepsTheNewest500() {
    Live l;
    const QString target = l.conversation;
    QList<Message> full;
    for (int i = 0; i < LiveChat::kMaxCachedMessages; ++i) {
      MessageFields f;
      f.id = QString::number(7'000'000 + i);
      f.content = QStringLiteral("old %1").arg(i);
      f.timestampMs = l.clock.nowMs() - 1'000'000 + i;
      full.append(Message(std::move(f)));
    }
    l.state().records.setMessages(target, full);
    const QString oldest = l.rows(target).first()->id;
    const int seen = l.created();
    l.push(target, QStringLiteral("number 501"));
    QVERIFY(l.arrived(seen + 1));
    l.runBatch();
    QCOMPARE(l.rows(target).size(), LiveChat::kMaxCachedMessages);
    QCOMPARE(l.rows(target).last()->content, QStringLiteral("number 501"));
    QCOMPARE(l.rowsWithId(target, oldest), 0);
  }

  // Every change reaches the list models as precise row changes, never as a reset.
  void modelsSeeRowChangesNotResets() {
    Live l;
    l.mp().messageModel()->flush();
    l.mp().conversationModel()->flush();
    QSignalSpy messageResets(l.mp().messageModel(), &QAbstractItemModel::modelReset);
    QSignalSpy messageInserts(l.mp().messageModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy listResets(l.mp().conversationModel(), &QAbstractItemModel::modelReset);
    QSignalSpy listChanges(l.mp().conversationModel(), &QAbstractItemModel::dataChanged);
    const int seen = l.created();
    l.push(l.conversation, QStringLiteral("into the open history"));
    QVERIFY(l.arrived(seen + 1));
    l.runBatch();
    l.clock.advance(MessageListModel::kBatchMs);
    QCOMPARE(messageResets.count(), 0);
    QCOMPARE(listResets.count(), 0);
    QCOMPARE(messageInserts.count(), 1);
    QVERIFY(listChanges.count() >= 1);
    const int at = l.mp().messageModel()->indexOfId(l.rows().last()->id);
    QCOMPARE(at, l.mp().messageModel()->count() - 1);
  }

  // A frame reaches both list models when its one 16 ms batch runs, not a second batch later.
  void aMessageReachesTheModelsInItsOwnBatch() {
    Live l;
    MessageListModel *messages = l.mp().messageModel();
    ConversationListModel *list = l.mp().conversationModel();
    messages->flush();
    list->flush();
    const int shown = messages->count();
    const int seen = l.created();
    l.push(l.conversation, QStringLiteral("in one batch"));
    QVERIFY(l.arrived(seen + 1));
    QCOMPARE(messages->count(), shown);  // still waiting for its batch
    l.runBatch();
    QCOMPARE(messages->count(), shown + 1);
    QCOMPARE(messages->data(messages->index(shown), MessageListModel::ContentRole).toString(),
             QStringLiteral("in one batch"));
    const int row = list->indexOfId(l.conversation);
    QVERIFY(row >= 0);
    QCOMPARE(list->data(list->index(row), ConversationListModel::LastMessageRole).toString(),
             QStringLiteral("in one batch"));
    QVERIFY(!messages->hasPending());
    QVERIFY(!list->hasPending());
  }

  void hasCachedConversationForAccount() {
    Live l;
    QVERIFY(l.live().hasCachedConversationForAccount(l.account, l.conversation));
    QVERIFY(l.live().hasCachedConversationForAccount(QStringLiteral(" %1 ").arg(l.account), l.conversation));
    QVERIFY(!l.live().hasCachedConversationForAccount(l.account, QStringLiteral("0:1:none:none")));
    QVERIFY(!l.live().hasCachedConversationForAccount(QString(), l.conversation));
    QVERIFY(!l.live().hasCachedConversationForAccount(QStringLiteral("999"), l.conversation));
  }

  void nothingIsAppliedAfterDispose() {
    Live l;
    const int seen = l.created();
    l.push(l.conversationAt(1), QStringLiteral("late"));
    QVERIFY(l.arrived(seen + 1));
    QSignalSpy changed(&l.mp(), &MessageProvider::changed);
    l.mp().dispose();
    l.runBatch();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(contentRows(l.rows(l.conversationAt(1)), QStringLiteral("late")), 0);
    QCOMPARE(l.live().queuedChatEventCount(), 0);
  }
};

QTEST_GUILESS_MAIN(IncomingPipelineTest)
#include "tst_incoming_pipeline.moc"
