// Floods of realtime chat events against the stand-in: a batch applies at most one slice of
// events and leaves the rest, in order, to a later turn of the event loop; typing,
// conversation summaries, deletions and reactions wait in the same batch as the messages, so
// a burst of them tells the listeners once per slice instead of once per event, and an event
// never overtakes a message that came before it.
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "../chat_store/list_model_signals.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_list_model.h"
#include "incoming_fixture.h"

using incoming::Live;
namespace bj = boost::json;

namespace {

QStringList contentsOf(const QList<Message> &rows, const QString &prefix) {
  QStringList out;
  for (const Message &m : rows)
    if (m->content.startsWith(prefix)) out << m->content;
  return out;
}

}  // namespace

class RealtimeFloodsTest : public QObject {
  Q_OBJECT

 private slots:
  // A flood larger than a slice: each turn applies one slice (and tells the listeners
  // once), the rest waits for the next turn, and the messages keep the order they came in.
  void aFloodIsAppliedOneSliceATurnInOrder() {
    Live l;
    const int slice = LiveChat::kChatEventsPerSlice;
    const int n = 2 * slice + 7;
    const int seen = l.created();
    QStringList sent;
    for (int i = 0; i < n; ++i) {
      sent << QStringLiteral("flood %1").arg(i, 4, 10, QLatin1Char('0'));
      l.push(l.conversation, sent.last());
    }
    QVERIFY(l.arrived(seen + n));
    QCOMPARE(l.live().queuedChatEventCount(), n);
    QSignalSpy changed(&l.mp(), &MessageProvider::changed);
    const quint64 batches = l.state().chatEventBatchSerial;

    l.clock.advance(LiveChat::kChatEventBatchMs);
    QCOMPARE(l.live().queuedChatEventCount(), n - slice);
    QCOMPARE(l.state().chatEventBatchSerial, batches + 1);
    QCOMPARE(changed.count(), 1);  // the slice told the listeners once
    QCOMPARE(contentsOf(l.rows(), QStringLiteral("flood ")), sent.mid(0, slice));
    QVERIFY(l.live().hasPendingChatEventBatch());

    // The next slice one turn (a millisecond) later.
    l.clock.advance(LiveChat::kChatEventSliceGapMs);
    QCOMPARE(l.live().queuedChatEventCount(), n - 2 * slice);
    QCOMPARE(l.state().chatEventBatchSerial, batches + 2);
    QCOMPARE(contentsOf(l.rows(), QStringLiteral("flood ")), sent.mid(0, 2 * slice));
    l.clock.advance(LiveChat::kChatEventSliceGapMs);
    QCOMPARE(l.live().queuedChatEventCount(), 0);
    QCOMPARE(l.state().chatEventBatchSerial, batches + 3);
    QVERIFY(!l.live().hasPendingChatEventBatch());
    QCOMPARE(contentsOf(l.rows(), QStringLiteral("flood ")), sent);
    // The list model shows them all, in order.
    MessageListModel *model = l.mp().messageModel();
    QCOMPARE(model->data(model->index(model->count() - 1), MessageListModel::ContentRole).toString(), sent.last());
  }

  // A flood into a conversation of many cached rows (the scans for a copy then pass the rows
  // on their summaries): a notice shown among the rows goes with the sender's first real
  // message, frames repeated within the slice merge into their rows, and every message is
  // there once, in the order it came.
  void aLongListTakesRepeatsAndAShownNoticeInOneSlice() {
    Live l;
    const QString target = l.conversationAt(1);
    int seen = l.created();
    QStringList sent;
    for (int i = 0; i < 80; ++i) {
      sent << QStringLiteral("long %1").arg(i, 3, 10, QLatin1Char('0'));
      l.push(target, sent.last());
    }
    seen += 80;
    QVERIFY(l.arrived(seen));
    l.runBatch();
    l.push(target, LiveChat::kUnsupportedDmText);
    QVERIFY(l.arrived(++seen));
    l.runBatch();
    l.clock.advance(LiveChat::kServerPlaceholderHoldMs);
    const auto notices = [&] {
      return std::count_if(l.rows(target).cbegin(), l.rows(target).cend(),
                           [](const Message &m) { return m->content == LiveChat::kUnsupportedDmText; });
    };
    QCOMPARE(notices(), 1);
    const qsizetype rowsBefore = l.rows(target).size();
    QVERIFY(rowsBefore > 64);

    for (int i = 80; i < 140; ++i) {
      sent << QStringLiteral("long %1").arg(i, 3, 10, QLatin1Char('0'));
      const devbackend::DemoMessage stored = l.push(target, sent.last());
      ++seen;
      // Every fifth frame again right after itself.
      if (i % 5 == 4) {
        l.pushEvent(QStringLiteral("cs_chat_message_created"), devbackend::messageCreatedPayload(stored));
        ++seen;
      }
    }
    QVERIFY(l.arrived(seen));
    const quint64 batches = l.state().chatEventBatchSerial;
    l.runBatch();
    QCOMPARE(l.state().chatEventBatchSerial, batches + 1);  // all of it in one slice
    QCOMPARE(notices(), 0);
    QCOMPARE(contentsOf(l.rows(target), QStringLiteral("long ")), sent);
    QCOMPARE(l.rows(target).size(), rowsBefore - 1 + 60);
  }

  // A slice also ends once it has run its time on the window's clock: events that cost
  // more than the budget allows wait for the next turn, in order, and none is lost or
  // applied twice.
  void aSliceEndsWhenItsTimeIsSpent() {
    Live l;
    constexpr qint64 perEventMs = 3;
    const int perSlice = int((LiveChat::kChatEventSliceBudgetMs + perEventMs - 1) / perEventMs);
    QVERIFY(perSlice < LiveChat::kChatEventsPerSlice);
    const int n = 3 * perSlice + 1;
    const int seen = l.created();
    QStringList sent;
    for (int i = 0; i < n; ++i) {
      sent << QStringLiteral("costly %1").arg(i, 3, 10, QLatin1Char('0'));
      l.push(l.conversation, sent.last());
    }
    QVERIFY(l.arrived(seen + n));
    // Each message takes 3 ms of the window's time.
    l.live().setIncomingEventProbe([&l](const WSMessage &) { l.clock.setNow(l.clock.nowMs() + perEventMs); });
    QSignalSpy changed(&l.mp(), &MessageProvider::changed);

    l.clock.advance(LiveChat::kChatEventBatchMs);
    QCOMPARE(l.live().queuedChatEventCount(), n - perSlice);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(contentsOf(l.rows(), QStringLiteral("costly ")), sent.mid(0, perSlice));
    // Each later slice one turn after the time the one before it took.
    for (int slice = 2; l.live().hasPendingChatEventBatch(); ++slice) {
      QVERIFY(slice <= 4);
      const qsizetype shown = contentsOf(l.rows(), QStringLiteral("costly ")).size();
      for (int step = 0; step < 100 && contentsOf(l.rows(), QStringLiteral("costly ")).size() == shown; ++step)
        l.clock.advance(LiveChat::kChatEventSliceGapMs);
      QCOMPARE(contentsOf(l.rows(), QStringLiteral("costly ")), sent.mid(0, std::min(n, slice * perSlice)));
    }
    QCOMPARE(l.live().queuedChatEventCount(), 0);
    QCOMPARE(contentsOf(l.rows(), QStringLiteral("costly ")), sent);
  }

  // A burst of one kind of event tells the listeners once for the batch, and every event of
  // it is applied.
  void aBurstOfOtherEventsTellsTheListenersOnce_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("handler");
    QTest::newRow("typing") << "cs_chat_typing" << "_handleCSChatTyping";
    QTest::newRow("conversation summaries") << "cs_chat_conversation_updated" << "_handleCSConversationUpdated";
    QTest::newRow("message deletions") << "cs_chat_message_deleted" << "_handleCSChatMessageDeleted";
    QTest::newRow("reactions") << "cs_chat_message_reaction" << "_handleCSChatMessageReaction";
  }
  void aBurstOfOtherEventsTellsTheListenersOnce() {
    QFETCH(QString, type);
    QFETCH(QString, handler);
    Live l;
    const QList<Message> rows = l.rows();
    QVERIFY(rows.size() >= 4);
    const int count = int(rows.size());
    const std::string account = l.account.toStdString();
    const std::string conversation = l.conversation.toStdString();
    QSignalSpy changed(&l.mp(), &MessageProvider::changed);
    const int before = l.handled(handler + QLatin1Char(' '));
    for (int i = 0; i < count; ++i) {
      bj::object p{{"account_id", account}};
      if (type == QLatin1String("cs_chat_typing")) {
        p["conversation_id"] = QStringLiteral("0:1:typing:%1").arg(i).toStdString();
        p["status"] = "typing";
      } else if (type == QLatin1String("cs_chat_conversation_updated")) {
        p["conversation_id"] = l.conversationAt(i % 4).toStdString();
        p["participant_nickname"] = QStringLiteral("Renamed %1").arg(i).toStdString();
        p["participant_avatar"] = "https://p16.tiktokcdn.com/renamed.jpeg";
      } else {
        p["conversation_id"] = conversation;
        p["message_id"] = rows.at(i)->id.toStdString();
        if (type == QLatin1String("cs_chat_message_reaction"))
          p["reactions"] = bj::array{bj::object{{"key", "e:like"}, {"uid", "u-peer"}, {"create_time", 1765000000}}};
      }
      l.pushEvent(type, p);
    }
    QVERIFY(l.w.until([&] { return l.handled(handler + QLatin1Char(' ')) >= before + count; }));
    QCOMPARE(changed.count(), 0);  // nothing told before the batch runs
    l.runBatch();
    QVERIFY(!l.live().hasPendingChatEventBatch());
    QCOMPARE(changed.count(), 1);

    if (type == QLatin1String("cs_chat_typing")) {
      for (int i = 0; i < count; ++i)
        QVERIFY(l.mp().isRemoteTyping(l.account, QStringLiteral("0:1:typing:%1").arg(i), QString()));
    } else if (type == QLatin1String("cs_chat_message_deleted")) {
      QCOMPARE(l.rows().size(), 0);
    } else if (type == QLatin1String("cs_chat_message_reaction")) {
      for (const Message &m : l.rows()) QCOMPARE(m.tail().reactions.size(), 1);
    }
  }

  // Summaries for conversations no list holds are kept up to a bound, the least recently
  // touched going first (row, meta and messages); the listed conversations all stay.
  void conversationsOnlySummariesBroughtAreBounded() {
    Live l;
    const int bound = ConversationStore::kMaxPushedConversations;
    const int extra = 40;
    const int listed = int(l.state().accountConversations.value(l.account).size());
    const std::string account = l.account.toStdString();
    const auto pushedId = [](int i) { return QStringLiteral("0:1:9100:%1").arg(i); };
    const int before = l.handled(QStringLiteral("_handleCSConversationUpdated "));
    for (int i = 0; i < bound + extra; ++i) {
      l.pushEvent(QStringLiteral("cs_chat_conversation_updated"),
                  bj::object{{"account_id", account},
                             {"conversation_id", pushedId(i).toStdString()},
                             {"participant_nickname", "Pushed"}});
      // The first one is touched again late: it is then among the most recent.
      if (i == bound + extra - 10)
        l.pushEvent(QStringLiteral("cs_chat_conversation_updated"),
                    bj::object{{"account_id", account},
                               {"conversation_id", pushedId(0).toStdString()},
                               {"participant_nickname", "Touched"}});
    }
    QVERIFY(l.w.until([&] { return l.handled(QStringLiteral("_handleCSConversationUpdated ")) >= before + bound + extra + 1; },
                      60'000));
    l.live().runPendingChatEvents();
    QCOMPARE(l.mp().store().pushedConversationCount(), bound);
    const QList<Conversation> rows = l.state().accountConversations.value(l.account);
    QCOMPARE(int(rows.size()), listed + bound);
    QVERIFY(l.listed(pushedId(0)));                // touched late
    QVERIFY(!l.listed(pushedId(1)));               // the least recently touched went
    QVERIFY(!l.state().records.has(pushedId(1), &ConversationRecord::meta));
    QVERIFY(l.listed(pushedId(bound + extra - 1)));  // the newest stays
    QVERIFY(l.listed(l.conversationAt(0)));          // a listed one stays
  }

  // Messages for conversations no list holds (a busy or hostile backend) are kept within the
  // same bound, the least recently touched conversation's messages going first; the open
  // conversation, and the listed ones, keep theirs.
  void messagesForConversationsNoListHoldsAreBounded() {
    Live l;
    const int bound = ConversationStore::kMaxPushedConversations;
    const int extra = 40;
    const int seen = l.created();
    // A message of a listed conversation, as the template of the others.
    const devbackend::DemoMessage listed = l.push(l.conversationAt(1), QStringLiteral("listed"));
    const auto unlistedId = [](int i) { return QStringLiteral("0:1:9200:%1").arg(i); };
    for (int i = 0; i < bound + extra; ++i) {
      devbackend::DemoMessage m = listed;
      m.conversationId = unlistedId(i);
      m.serverMessageId = QString::number(7'400'000'000'000'000'000LL + i);
      m.content = QStringLiteral("unlisted %1").arg(i);
      m.createTimeMs = listed.createTimeMs + 1 + i;
      l.pushEvent(QStringLiteral("cs_chat_message_created"), devbackend::messageCreatedPayload(m));
      // The first one is touched again late: it is then among the most recent.
      if (i == bound + extra - 10) {
        m.conversationId = unlistedId(0);
        m.serverMessageId = QString::number(7'500'000'000'000'000'000LL);
        l.pushEvent(QStringLiteral("cs_chat_message_created"), devbackend::messageCreatedPayload(m));
      }
    }
    const devbackend::DemoMessage open = l.push(l.conversation, QStringLiteral("into the open one"));
    QVERIFY(l.arrived(seen + 1 + bound + extra + 1 + 1));
    l.runBatch();
    QCOMPARE(l.mp().store().pushedConversationCount(), bound);
    int kept = 0;
    for (int i = 0; i < bound + extra; ++i) kept += l.state().records.messages(unlistedId(i)).isEmpty() ? 0 : 1;
    QCOMPARE(kept, bound);
    QCOMPARE(l.state().records.messages(unlistedId(0)).size(), 2);  // touched late
    QVERIFY(l.state().records.messages(unlistedId(1)).isEmpty());   // the least recently touched went
    QCOMPARE(l.state().records.messages(unlistedId(bound + extra - 1)).size(), 1);  // the newest stays
    QCOMPARE(l.rowsWithId(l.conversationAt(1), listed.serverMessageId), 1);
    QCOMPARE(l.rowsWithId(l.conversation, open.serverMessageId), 1);
    QVERIFY(l.listed(l.conversationAt(1)));
  }

  // Random slices of summaries (conversations no list holds, new or touched again or back
  // after they were let go, and listed ones) and messages (into listed conversations, ones no
  // list holds and the open one) against an account list at and over the bound of pushed
  // conversations. After every slice the end of the slice left what the whole-list eviction
  // leaves from the state the slice's events left: the least recently touched over the bound
  // let go (the open conversation kept), their rows walked out of the account list, which is
  // sorted, and the visible list made from it; the rows' records without meta or messages;
  // the list's index answering as a walk over the list without being built again; the list
  // model's signals those of the general way to that list.
  void theBoundLetsGoWhatTheWholeListEvictionLetsGo_data() {
    QTest::addColumn<int>("summaries");  // of every 10 events
    QTest::addColumn<bool>("openPushed");  // the open conversation is the least recently touched pushed one
    QTest::addColumn<quint32>("seed");
    QTest::newRow("summaries only") << 10 << false << 31u;
    QTest::newRow("summaries and messages") << 6 << false << 32u;
    QTest::newRow("mostly messages") << 2 << false << 33u;
    QTest::newRow("the open conversation among the oldest pushed ones") << 7 << true << 34u;
  }
  void theBoundLetsGoWhatTheWholeListEvictionLetsGo() {
    QFETCH(int, summaries);
    QFETCH(bool, openPushed);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const int bound = ConversationStore::kMaxPushedConversations;
    // The stand-in holds more conversations than a list answer lists.
    Live l(1, true, bound + 160);
    MessageState &state = l.state();
    const QString account = l.account;
    QList<QString> unlisted;
    for (const devbackend::DemoConversation &c : l.w.demo.conversations(account.toLongLong()))
      if (!l.listed(c.id)) unlisted.append(c.id);
    QVERIFY(unlisted.size() > bound + 40);
    int made = 0;  // conversations only the window's summaries name
    int pushedEvents = 0;
    auto summary = [&](const QString &id) {
      l.pushEvent(QStringLiteral("cs_chat_conversation_updated"),
                  bj::object{{"account_id", account.toStdString()},
                             {"conversation_id", id.toStdString()},
                             {"participant_nickname", QStringLiteral("Pushed %1").arg(pushedEvents).toStdString()},
                             {"unread_count", pushedEvents % 4}});
      ++pushedEvents;
    };
    auto message = [&](const QString &id) {
      l.push(id, QStringLiteral("into %1: %2").arg(id).arg(pushedEvents));
      ++pushedEvents;
    };
    // What a slice's events left, as the slice's end saw it.
    struct Left {
      QList<Conversation> list;
      std::list<QString> order;
      QString selected;
      quint64 builds = 0;
      // Each pushed conversation's meta and cached messages (one each; its row in the list
      // another), and what the bound had let go and not freed yet.
      QHash<QString, qsizetype> weightOf;
      qsizetype letGoWeight = 0;
      bool seen = false;
    } left;
    l.live().setSliceEndProbe([&] {
      left.list = state.accountConversations.value(account);
      left.order = state.pushedConversationOrder;
      left.selected = state.selectedConversation ? conv::id(*state.selectedConversation) : QString();
      left.builds = state.accountListIndex(account).builds();
      left.weightOf.clear();
      for (const QString &key : state.pushedConversationOrder) {
        const QString id = key.mid(key.indexOf(QLatin1Char('|')) + 1);
        if (const ConversationRecord *r = state.records.find(id))
          left.weightOf.insert(id, (r->meta ? 1 : 0) + (r->messages ? r->messages->size() : 0));
      }
      left.letGoWeight = l.mp().store().letGoWeight();
      left.seen = true;
    });
    int evicted = 0;          // rows let go over the rounds
    bool passedOpen = false;  // the open conversation was passed over for a younger one
    ConversationListModel *model = l.mp().conversationModel();
    listsignals::GeneralWayModel general(l.clock);
    listsignals::SignalLog seen(*model), expected(general);
    // Runs the events pushed since the last slice (`count` of them) as one slice and compares.
    auto slice = [&](int count, const char *what) {
      QVERIFY2(l.w.until([&] { return l.live().queuedChatEventCount() >= count; }, 60'000), what);
      QCOMPARE(l.live().queuedChatEventCount(), count);
      model->flush();
      general.schedule(model->rows());
      general.flush();
      seen.lines.clear();
      expected.lines.clear();
      left.seen = false;
      const quint64 batches = state.chatEventBatchSerial;
      // The slice now, without moving the clock: no other timer's work comes between.
      l.live().runPendingChatEvents();
      QCOMPARE(state.chatEventBatchSerial, batches + 1);
      QVERIFY(left.seen);

      // The whole-list eviction of what the events left.
      std::list<QString> order = left.order;
      QSet<QString> gone;
      bool ranOverOpen = false;
      for (auto it = order.begin(); qsizetype(order.size()) > bound && it != order.end();) {
        const QString id = it->mid(it->indexOf(QLatin1Char('|')) + 1);
        if (id == left.selected) {
          ranOverOpen = true;
          ++it;
          continue;
        }
        QCOMPARE(it->left(it->indexOf(QLatin1Char('|'))), account);
        passedOpen = passedOpen || ranOverOpen;
        gone.insert(id);
        it = order.erase(it);
      }
      evicted += int(gone.size());
      QList<Conversation> kept = left.list;
      kept.removeIf([&gone](const Conversation &c) { return gone.contains(conv::id(c)); });
      ConversationStore::sortConversationsInPlace(kept);

      QCOMPARE(QList<QString>(state.pushedConversationOrder.cbegin(), state.pushedConversationOrder.cend()),
               QList<QString>(order.cbegin(), order.cend()));
      const QList<Conversation> &list = state.accountConversations.value(account);
      QCOMPARE(list.size(), kept.size());
      for (qsizetype i = 0; i < list.size(); ++i) QVERIFY2(list.at(i).isSameInstance(kept.at(i)), what);
      QCOMPARE(state.conversations.size(), kept.size());
      for (qsizetype i = 0; i < kept.size(); ++i) QVERIFY2(state.conversations.at(i).isSameInstance(kept.at(i)), what);
      qsizetype goneWeight = 0;
      for (const QString &id : std::as_const(gone)) {
        QVERIFY(!state.records.has(id, &ConversationRecord::meta));
        QVERIFY(state.records.messages(id).isEmpty());
        goneWeight += left.weightOf.value(id);
      }
      for (const Conversation &row : std::as_const(left.list)) goneWeight += gone.contains(conv::id(row)) ? 1 : 0;
      // What went waits to be freed once the window's turns are free again, no more and no less.
      QCOMPARE(l.mp().store().letGoWeight(), left.letGoWeight + goneWeight);
      if (!left.selected.isEmpty() && openPushed) QVERIFY(l.listed(left.selected));

      // The index: as a walk over the list, and not built again by the slice's end.
      ConversationListIndex &index = state.accountListIndex(account);
      QCOMPARE(index.builds(), left.builds);
      QHash<QString, qsizetype> firstOf;
      QHash<QString, QList<qsizetype>> rowsOf;
      for (qsizetype i = 0; i < list.size(); ++i) {
        if (!firstOf.contains(conv::id(list.at(i)))) firstOf.insert(conv::id(list.at(i)), i);
        if (const QString peer = conv::userId(list.at(i)).trimmed(); !peer.isEmpty()) rowsOf[peer].append(i);
      }
      for (auto it = firstOf.cbegin(); it != firstOf.cend(); ++it) QCOMPARE(index.rowOf(list, it.key()), *it);
      for (const QString &id : std::as_const(gone)) QCOMPARE(index.rowOf(list, id), qsizetype(-1));
      for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it) QCOMPARE(index.rowsOfPeer(list, it.key()), *it);
      QCOMPARE(index.builds(), left.builds);

      // The list model: the general way's signals to the list the whole-list eviction shows.
      model->flush();
      general.schedule(kept);
      general.flush();
      QCOMPARE(seen.lines, expected.lines);
      QCOMPARE(listsignals::idsOf(*model), listsignals::idsOf(general));
      QCOMPARE(seen.shown, listsignals::idsOf(*model));
    };

    // Up to the bound: summaries for a thousand conversations no list holds, a slice at a time.
    for (int from = 0; from < bound;) {
      const int count = std::min(LiveChat::kChatEventsPerSlice, bound - from);
      for (int i = 0; i < count; ++i) summary(unlisted.at(from + i));
      from += count;
      slice(count, "filling up to the bound");
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(l.mp().store().pushedConversationCount(), bound);
    if (openPushed) QVERIFY(l.mp().openConversationById(unlisted.at(0), false));

    const QString open = l.mp().selectedConversationId();
    for (int round = 0; round < 8; ++round) {
      const int count = 1 + int(rng.bounded(quint32(LiveChat::kChatEventsPerSlice)));
      for (int i = 0; i < count; ++i) {
        const quint32 kind = rng.bounded(10u);
        const quint32 pick = rng.bounded(100u);
        if (int(kind) < summaries) {
          if (pick < 30)
            summary(QStringLiteral("0:1:9300:%1").arg(made++));  // a conversation only summaries name
          else if (pick < 85)
            summary(unlisted.at(rng.bounded(int(unlisted.size()))));  // held, let go, or never pushed yet
          else
            summary(l.conversationAt(int(rng.bounded(4u))));  // a listed one
        } else if (pick < 40) {
          message(unlisted.at(rng.bounded(int(unlisted.size()))));
        } else if (pick < 70 && !openPushed) {
          message(open);  // (a message touches a pushed open conversation: it would not stay the oldest)
        } else {
          message(l.conversationAt(int(rng.bounded(4u))));
        }
      }
      slice(count, "a random slice");
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(l.mp().store().pushedConversationCount() <= bound + (openPushed ? 1 : 0));
    QVERIFY(evicted > 0);
    QCOMPARE(passedOpen, openPushed);
    // The queue drained after every slice: the next turns free all that was let go.
    QVERIFY(l.mp().store().letGoWeight() > 0);
    l.clock.advance(0);
    QCOMPARE(l.mp().store().letGoWeight(), qsizetype(0));
  }

  // A deletion pushed right after its message waits behind it in the same batch: the message
  // does not stay.
  void aDeletionDoesNotOvertakeItsMessage() {
    Live l;
    const int seen = l.created();
    const devbackend::DemoMessage stored = l.push(l.conversation, QStringLiteral("to be deleted"));
    l.pushEvent(QStringLiteral("cs_chat_message_deleted"),
                bj::object{{"account_id", l.account.toStdString()},
                           {"conversation_id", l.conversation.toStdString()},
                           {"message_id", stored.serverMessageId.toStdString()}});
    QVERIFY(l.arrived(seen + 1));
    QVERIFY(l.w.until([&] { return l.handled(QStringLiteral("_handleCSChatMessageDeleted ")) >= 1; }));
    l.runBatch();
    QCOMPARE(l.rowsWithId(l.conversation, stored.serverMessageId), 0);
    QCOMPARE(contentsOf(l.rows(), QStringLiteral("to be deleted")).size(), 0);
  }
};

QTEST_GUILESS_MAIN(RealtimeFloodsTest)
#include "tst_realtime_floods.moc"
