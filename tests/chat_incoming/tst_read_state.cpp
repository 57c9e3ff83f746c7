// Read state against the stand-in: the chat viewport, marking read over the channel, over
// HTTP and through the offline queue, unread counts, the peer's read receipts and the
// conversation-read event.
#include <QSignalSpy>
#include <QTest>

#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/pending_write_task.h"
#include "core/providers/messages/write_queue.h"
#include "incoming_fixture.h"

using incoming::Live;
using incoming::run;
using incoming::settled;
namespace bj = boost::json;

namespace {

const QString kWorkspace = QStringLiteral("chat_workspace");
const QString kMarkRead = QStringLiteral("cs_chat_mark_read");
const QString kReadPath = QStringLiteral("/cs-workstation/chat/conversations/%1/read");

int queuedReads(Live &l) {
  int n = 0;
  for (const PendingWriteTask &t : l.mp().writeQueue().tasks())
    if (t.type() == PendingWriteTaskType::markConversationRead) ++n;
  return n;
}

int httpReads(Live &l, const QString &conversationId) {
  return l.requests(kReadPath.arg(conversationId), QStringLiteral("PUT")).size();
}

// Own rows of the open conversation, each given a status and a time.
void seedOwnRows(Live &l, const QList<QPair<MessageStatus, qint64>> &rows) {
  QList<Message> list;
  int n = 0;
  for (const auto &[status, at] : rows) {
    MessageFields f;
    f.id = QStringLiteral("own-%1").arg(++n);
    f.senderId = l.account;
    f.content = QStringLiteral("own %1").arg(n);
    f.isMe = true;
    f.status = status;
    f.timestampMs = at;
    f.failureReason = status == MessageStatus::sent ? std::optional<QString>() : std::optional<QString>(QStringLiteral("why"));
    list.append(Message(std::move(f)));
  }
  l.state().records.setMessages(l.conversation, list);
}

MessageStatus statusOf(Live &l, const QString &id) {
  for (const Message &m : l.rows())
    if (m->id == id) return m->status;
  return MessageStatus::unknown;
}

}  // namespace

class ReadStateTest : public QObject {
  Q_OBJECT

 private slots:
  // Which report is effective: the foreground one before a background one, the later among
  // equals; an identical report changes nothing.
  void effectiveViewport_data() {
    QTest::addColumn<bool>("firstForeground");
    QTest::addColumn<bool>("secondForeground");
    QTest::addColumn<QString>("winner");
    QTest::newRow("foreground beats a later background") << true << false << "a";
    QTest::newRow("later foreground beats background") << false << true << "b";
    QTest::newRow("two foreground: the later") << true << true << "b";
    QTest::newRow("two background: the later") << false << false << "b";
  }
  void effectiveViewport() {
    QFETCH(bool, firstForeground);
    QFETCH(bool, secondForeground);
    QFETCH(QString, winner);
    Live l;
    const QString a = l.conversationAt(1);
    const QString b = l.conversationAt(2);
    l.mp().updateChatViewportState(l.account, a, firstForeground, true, QStringLiteral("view-a"));
    l.mp().updateChatViewportState(l.account, b, secondForeground, true, QStringLiteral("view-b"));
    const LiveChatState &live = l.mp().state().live;
    QCOMPARE(live.viewportConversationId, winner == QLatin1String("a") ? a : b);
    QVERIFY(live.viewportVisible);
    const quint64 revision = live.viewportRevision;
    l.mp().updateChatViewportState(l.account, b, secondForeground, true, QStringLiteral(" view-b "));
    QCOMPARE(live.viewportRevision, revision);
    // Withdrawing the winner leaves the other.
    l.mp().clearChatViewportState(winner == QLatin1String("a") ? QStringLiteral("view-a") : QStringLiteral("view-b"));
    QCOMPARE(live.viewportConversationId, winner == QLatin1String("a") ? b : a);
    l.mp().clearChatViewportState(QStringLiteral("view-a"));
    l.mp().clearChatViewportState(QStringLiteral("view-b"));
    QVERIFY(!live.viewportVisible);
    QVERIFY(live.viewportConversationId.isEmpty());
  }

  // Marked read automatically only when opened explicitly and shown in the foreground.
  void autoReadNeedsAnExplicitOpenAndTheForeground() {
    Live l;
    const QString target = l.conversationAt(1);
    l.live().setConversationUnread(target, 2);
    l.mp().selectConversationById(target, false);
    l.mp().updateChatViewportState(l.account, target, true, true, kWorkspace);
    QTest::qWait(50);
    QVERIFY(l.unread(target) > 0);  // selected by a load, never opened
    l.mp().updateChatViewportState(l.account, target, false, true, kWorkspace);
    QVERIFY(l.mp().openConversationById(target, false));
    QTest::qWait(50);
    QVERIFY(l.unread(target) > 0);  // opened, but in the background
    const int marks = l.w.frames(kMarkRead);
    l.mp().updateChatViewportState(l.account, target, true, true, kWorkspace);
    QCOMPARE(l.unread(target), 0);  // cleared locally at once
    QVERIFY(l.w.until([&] { return l.w.frames(kMarkRead) == marks + 1; }));
    QVERIFY(l.w.until([&] { return l.w.demo.conversation(target)->unreadCount == 0; }));
    QVERIFY(l.w.until([&] { return l.accountUnread() == l.serverAccountUnread(); }));
    // Back to the background and to the foreground again within 5 s: nothing more is sent.
    l.mp().updateChatViewportState(l.account, target, false, true, kWorkspace);
    l.mp().updateChatViewportState(l.account, target, true, true, kWorkspace);
    QTest::qWait(100);
    QCOMPARE(l.w.frames(kMarkRead), marks + 1);
    QCOMPARE(httpReads(l, target), 0);
  }

  // Over the channel when it is up; over HTTP when it is down; queued once when both fail;
  // a channel time-out goes to the queue without trying HTTP.
  void markReadRoads_data() {
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("http");
    QTest::addColumn<int>("queued");
    QTest::newRow("channel") << "channel" << 1 << 0 << 0;
    QTest::newRow("channel refuses, HTTP") << "refused" << 1 << 1 << 0;
    QTest::newRow("channel down, HTTP") << "down" << 0 << 1 << 0;
    QTest::newRow("channel down, HTTP fails") << "down-fail" << 0 << 1 << 1;
    QTest::newRow("channel time-out") << "timeout" << 1 << 0 << 1;
  }
  void markReadRoads() {
    QFETCH(QString, road);
    QFETCH(int, frames);
    QFETCH(int, http);
    QFETCH(int, queued);
    Live l;
    const QString target = l.conversationAt(1);
    l.live().setConversationUnread(target, 3);
    const int framesBefore = l.w.frames(kMarkRead);
    if (road == QLatin1String("refused"))
      l.w.server.scriptFrame(kMarkRead, devbackend::WsAnswer(bj::object{{"success", false}, {"error", "busy"}}));
    if (road == QLatin1String("timeout")) l.w.server.scriptFrame(kMarkRead, std::optional<devbackend::WsAnswer>());
    if (road.startsWith(QLatin1String("down"))) {
      l.w.ws().disconnect();
      QVERIFY(l.w.until([&] { return l.w.ws().connectionState() != ConnectionState::connected; }));
    }
    if (road == QLatin1String("down-fail"))
      l.w.server.script(QStringLiteral("PUT"), l.w.api(kReadPath.arg(QStringLiteral(":id"))),
                        devbackend::Reply::error(500, QStringLiteral("boom")));
    auto out = run(l.mp().markConversationRead(target));
    QCOMPARE(l.unread(target), 0);
    if (road == QLatin1String("timeout")) {
      QVERIFY(l.w.until([&] { return l.w.frames(kMarkRead) == framesBefore + 1; }));
      QVERIFY(!out->settled);
      l.clock.advance(LiveChat::kMarkReadRequestTimeoutMs);
    }
    QVERIFY(settled(out));
    QVERIFY(out->error.isEmpty());
    QTest::qWait(30);
    QCOMPARE(l.w.frames(kMarkRead) - framesBefore, frames);
    QCOMPARE(httpReads(l, target), http);
    QCOMPARE(queuedReads(l), queued);
    if (queued == 0) QCOMPARE(l.w.demo.conversation(target)->unreadCount, 0);
  }

  // Asks made while a request runs fold into one repeat after it, none after a failure.
  void repeatedAsksFoldIntoOne() {
    Live l;
    const QString target = l.conversationAt(1);
    l.live().setConversationUnread(target, 2);
    l.w.server.scriptFrame(kMarkRead, devbackend::WsAnswer(bj::object{{"success", true}}, 150), 1);
    const int before = l.w.frames(kMarkRead);
    auto first = run(l.mp().markConversationRead(target));
    for (int i = 0; i < 3; ++i) QVERIFY(settled(run(l.mp().markConversationRead(target))));
    // A peer message meanwhile raises the count and lifts the acknowledgement.
    l.live().setConversationUnread(target, 1);
    QVERIFY(settled(first));
    QVERIFY(l.w.until([&] { return l.w.frames(kMarkRead) == before + 2; }));
    QTest::qWait(100);
    QCOMPARE(l.w.frames(kMarkRead), before + 2);
    QCOMPARE(l.unread(target), 0);
  }

  // The peer read the operator's messages: only sent and delivered rows turn read, by id or
  // by the cut-off (milliseconds above 10^11); the model sees row changes, never a reset.
  void receiptsTurnOnlyConfirmedOwnRowsRead() {
    Live l;
    const qint64 base = 1'700'000'000'000;
    seedOwnRows(l, {{MessageStatus::sent, base - 1},
                    {MessageStatus::delivered, base},
                    {MessageStatus::failed, base - 5000},
                    {MessageStatus::pending, base - 5000},
                    {MessageStatus::unknown, base - 5000},
                    {MessageStatus::sending, base - 5000},
                    {MessageStatus::sent, base + 5000}});
    l.mp().notifyListeners();
    l.clock.advance(MessageListModel::kBatchMs);
    const QList<Message> before = l.rows();
    QSignalSpy resets(l.mp().messageModel(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(l.mp().messageModel(), &QAbstractItemModel::dataChanged);
    l.pushEvent(QStringLiteral("cs_chat_message_read"),
                bj::object{{"conversation_id", bj::string(l.conversation.toStdString())},
                           {"read_cutoff", base},  // milliseconds: second 1,700,000,000
                           {"read_message_ids", bj::array{"own-7"}}});
    QVERIFY(l.w.until([&] { return l.mp().state().live.pendingReadReceipts.size() == 1; }));
    l.clock.advance(LiveChat::kReadReceiptFlushMs);
    QCOMPARE(statusOf(l, QStringLiteral("own-1")), MessageStatus::read);       // a millisecond before
    QCOMPARE(statusOf(l, QStringLiteral("own-2")), MessageStatus::delivered);  // exactly the cut-off
    QCOMPARE(statusOf(l, QStringLiteral("own-3")), MessageStatus::failed);
    QCOMPARE(statusOf(l, QStringLiteral("own-4")), MessageStatus::pending);
    QCOMPARE(statusOf(l, QStringLiteral("own-5")), MessageStatus::unknown);
    QCOMPARE(statusOf(l, QStringLiteral("own-6")), MessageStatus::sending);
    QCOMPARE(statusOf(l, QStringLiteral("own-7")), MessageStatus::read);  // by id
    // A new list with new rows for the changed ones; the others are the same objects.
    const QList<Message> after = l.rows();
    QVERIFY(after.constData() != before.constData());
    QVERIFY(!after.at(0).isSameInstance(before.at(0)));
    QVERIFY(after.at(1).isSameInstance(before.at(1)));
    QCOMPARE(before.at(0)->status, MessageStatus::sent);
    l.clock.advance(MessageListModel::kBatchMs);
    QCOMPARE(resets.count(), 0);
    QVERIFY(changes.count() >= 1);
    const int row = l.mp().messageModel()->indexOfId(QStringLiteral("own-1"));
    QCOMPARE(l.mp().messageModel()->data(l.mp().messageModel()->index(row), MessageListModel::StatusRole).toString(),
             QStringLiteral("read"));
  }

  void staleReadIndexesAreDropped() {
    Live l;
    seedOwnRows(l, {{MessageStatus::sent, 1'000'000}, {MessageStatus::sent, 2'000'000}});
    auto receipt = [&](qint64 index, const char *id) {
      l.pushEvent(QStringLiteral("cs_chat_message_read"),
                  bj::object{{"conversation_id", bj::string(l.conversation.toStdString())},
                             {"account_id", bj::string(l.account.toStdString())},
                             {"read_index_v2", index},
                             {"read_message_id", id}});
    };
    const int seen = l.handled(QStringLiteral("_handleCSChatMessageRead"));
    receipt(7, "none");
    receipt(5, "own-1");
    receipt(7, "own-2");
    QVERIFY(l.w.until([&] { return l.handled(QStringLiteral("_handleCSChatMessageRead")) == seen + 3; }));
    l.clock.advance(LiveChat::kReadReceiptFlushMs);
    QCOMPARE(statusOf(l, QStringLiteral("own-1")), MessageStatus::sent);
    QCOMPARE(statusOf(l, QStringLiteral("own-2")), MessageStatus::read);
  }

  // A receipt for a history that is not here yet waits up to 15 s after its last merge.
  void aReceiptWaitsForItsHistory() {
    Live l;
    const QString target = l.conversationAt(3);
    l.state().records.unset(target, &ConversationRecord::messages);
    l.pushEvent(QStringLiteral("cs_chat_message_read"),
                bj::object{{"conversation_id", bj::string(target.toStdString())}, {"read_message_id", "own-1"}});
    QVERIFY(l.w.until([&] { return l.mp().state().live.pendingReadReceipts.contains(target); }));
    l.clock.advance(10'000);  // retried every 400 ms meanwhile
    QVERIFY(l.mp().state().live.pendingReadReceipts.contains(target));
    MessageFields f;
    f.id = QStringLiteral("own-1");
    f.isMe = true;
    f.status = MessageStatus::sent;
    f.timestampMs = l.clock.nowMs();
    l.state().records.setMessages(target, {Message(f)});
    QVERIFY(l.live().applyPendingChatReadReceipt(target));
    QCOMPARE(l.rows(target).first()->status, MessageStatus::read);
    QVERIFY(!l.mp().state().live.pendingReadReceipts.contains(target));

    // Too late: dropped unapplied.
    l.pushEvent(QStringLiteral("cs_chat_message_read"),
                bj::object{{"conversation_id", "0:1:not:here"}, {"read_message_id", "x"}});
    QVERIFY(l.w.until([&] { return l.mp().state().live.pendingReadReceipts.contains(QStringLiteral("0:1:not:here")); }));
    l.clock.advance(LiveChat::kReadReceiptLifetimeMs + 500);
    QVERIFY(l.mp().state().live.pendingReadReceipts.isEmpty());
  }

  void conversationReadEvents() {
    Live l;
    const QString target = l.conversationAt(1);
    l.live().setConversationUnread(target, 3);
    const qint64 total = l.accountUnread();
    auto event = [&](qint64 at, qint64 unread, qint64 accountUnread) {
      l.pushEvent(QStringLiteral("cs_chat_conversation_read"),
                  bj::object{{"conversation_id", bj::string(target.toStdString())},
                             {"account_id", bj::string(l.account.toStdString())},
                             {"timestamp", at},
                             {"unread_count", unread},
                             {"account_unread_count", accountUnread}});
    };
    const int seen = l.handled(QStringLiteral("_handleCSChatConversationRead"));
    const qint64 at = l.w.server.nowMs() + 60'000;
    event(at, 1, 40);
    QVERIFY(l.w.until([&] { return l.handled(QStringLiteral("_handleCSChatConversationRead")) == seen + 1; }));
    QCOMPARE(l.unread(target), 1);
    QCOMPARE(l.accountUnread(), 40);
    // Not newer than the last one applied: nothing changes, the account total included.
    event(at, 0, 7);
    event(at + 1, 0, -2);  // a negative total is ignored
    QVERIFY(l.w.until([&] { return l.handled(QStringLiteral("_handleCSChatConversationRead")) == seen + 3; }));
    QCOMPARE(l.unread(target), 0);
    QCOMPARE(l.accountUnread(), 39);
    Q_UNUSED(total);
  }

  // A backend row with the old unread count shortly after a local read keeps 0.
  // A list answer that counts unread messages in the conversation the operator is reading
  // (explicitly opened, shown, in the foreground) leaves it read here and on the backend: a
  // message stored while the channel was down and sent again flagged replayed, or an answer
  // the backend made before this side's read reached it. One merely selected, or in the
  // background, keeps the backend's count.
  void aListAnswerCountingTheConversationBeingReadReadsIt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("reading");
    QTest::newRow("missed while the channel was down, replayed") << "replayed" << true;
    QTest::newRow("counted before the read reached the backend") << "counted" << true;
    QTest::newRow("replayed, in the background") << "replayed" << false;
    QTest::newRow("counted, in the background") << "counted" << false;
  }
  void aListAnswerCountingTheConversationBeingReadReadsIt() {
    QFETCH(QString, how);
    QFETCH(bool, reading);
    Live l;
    QVERIFY(l.mp().openConversationById(l.conversation, false));
    l.mp().updateChatViewportState(l.account, l.conversation, reading, true, kWorkspace);
    QVERIFY(l.w.until([&] { return l.mp().state().live.markReadInFlight.isEmpty(); }));
    QCOMPARE(l.unread(l.conversation), 0);
    auto connected = [&] { return l.w.ws().connectionState() == ConnectionState::connected; };
    if (how == QLatin1String("replayed")) {
      l.w.server.dropClients();
      QVERIFY(l.w.until([&] { return !connected(); }));
      const devbackend::DemoMessage missed = l.push(l.conversation, QStringLiteral("while away"));
      for (int step = 0; step < 40 && !connected(); ++step) {
        l.clock.advance(1'000);
        QTest::qWait(5);
      }
      QVERIFY(l.w.until([&] { return connected() && l.w.server.clientCount() == 1; }));
      const int seen = l.created();
      devbackend::IncomingMessage replay;
      replay.serverMessageId = missed.serverMessageId;
      replay.replayed = true;
      l.push(l.conversation, missed.content, replay);
      QVERIFY(l.arrived(seen + 1));
      l.runBatch();
      QCOMPARE(l.rowsWithId(l.conversation, missed.serverMessageId), 1);
    } else {
      // The backend's count, as an answer made before the read reached it gives it.
      l.w.demo.conversation(l.conversation)->unreadCount += 2;
      l.w.demo.account(l.account.toLongLong())->unreadCount += 2;
    }
    const qint64 onTheBackend = l.w.demo.conversation(l.conversation)->unreadCount;
    QVERIFY(onTheBackend > 0);
    QVERIFY(settled(run(l.mp().loadConversations(l.account))));
    QVERIFY(l.w.until([&] { return l.mp().state().live.markReadInFlight.isEmpty(); }));
    QCOMPARE(l.unread(l.conversation), reading ? 0 : onTheBackend);
    QCOMPARE(l.w.demo.conversation(l.conversation)->unreadCount, reading ? 0 : onTheBackend);
    QVERIFY(l.w.until([&] { return l.accountUnread() == l.serverAccountUnread(); }));
  }

  void aFreshLocalReadIsProtected_data() {
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<int>("expected");
    QTest::newRow("5 s after") << 5000 << 0;
    QTest::newRow("9 s after") << 9000 << 3;
  }
  void aFreshLocalReadIsProtected() {
    QFETCH(int, afterMs);
    QFETCH(int, expected);
    Live l;
    const QString target = l.conversationAt(1);
    l.live().setConversationUnread(target, 0);
    l.clock.advance(afterMs);
    const Conversation incoming = l.listed(target)->copyWith({.unreadCount = 3});
    QCOMPARE(l.live().mergeConversationUnreadFromRecentRead(incoming)->unreadCount, expected);
  }

  void invalidatingAnInactiveAccount() {
    Live l;
    MessageState &s = l.state();
    s.accountConversationsLoadedAtMs.insert(QStringLiteral("77"), 1);
    ConversationRecords snapshot;
    snapshot.record(QStringLiteral("a")).historyLoadedAtMs = 1;
    snapshot.record(QStringLiteral("b")).historyLoadedAtMs = 1;
    snapshot.record(QStringLiteral("b")).historyRefreshStartedAtMs = 1;
    snapshot.setMessages(QStringLiteral("a"), {Message()});
    s.accountCacheSnapshots.insert(QStringLiteral("77"), snapshot);
    l.live().invalidateInactiveAccountChatCache(QStringLiteral(" 77 "), QStringLiteral("b"));
    QVERIFY(!s.accountConversationsLoadedAtMs.contains(QStringLiteral("77")));
    QCOMPARE(s.accountCacheSnapshots[QStringLiteral("77")].idsWith(&ConversationRecord::historyLoadedAtMs), QStringList{QStringLiteral("a")});
    QVERIFY(s.accountCacheSnapshots[QStringLiteral("77")].idsWith(&ConversationRecord::historyRefreshStartedAtMs).isEmpty());
    l.live().invalidateInactiveAccountChatCache(QStringLiteral("77"));
    QVERIFY(s.accountCacheSnapshots[QStringLiteral("77")].idsWith(&ConversationRecord::historyLoadedAtMs).isEmpty());
    QCOMPARE(s.accountCacheSnapshots[QStringLiteral("77")].messageListCount(), 1);
  }
};

QTEST_GUILESS_MAIN(ReadStateTest)
#include "tst_read_state.moc"
