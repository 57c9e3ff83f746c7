// The realtime chat events besides new messages, reads and typing, pushed by the stand-in:
// reactions, recalls and deletions of messages (each a row change of the models, never a
// reset), deleted conversations, groups and system counts, account unread totals and
// conversation summaries, and the rule that an event of another account only marks that
// account's cached chat as stale.
#include "live_events_fixture.h"

#include "core/providers/account_provider.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_list_model.h"
#include "devbackend/chat_events.h"

using liveevents::Live;
using liveevents::run;
using liveevents::settled;

namespace {

// What one model announced: rows changed, inserted, removed, moved, and resets.
struct ModelSignals {
  QList<int> changedRows;
  int inserted = 0, removed = 0, moved = 0, resets = 0, layouts = 0;

  explicit ModelSignals(QAbstractItemModel *model) {
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [this](const QModelIndex &from, const QModelIndex &to) {
                       for (int r = from.row(); r <= to.row(); ++r) changedRows.append(r);
                     });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [this] { ++inserted; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, [this] { ++removed; });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, model, [this] { ++moved; });
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, model, [this] { ++layouts; });
  }
  bool onlyRowChanges() const { return inserted == 0 && removed == 0 && moved == 0 && resets == 0 && layouts == 0; }
};

boost::json::array reactionList(std::initializer_list<const char *> keys) {
  boost::json::array out;
  for (const char *key : keys)
    out.push_back(boost::json::object{{"key", key}, {"uid", "u-peer"}, {"create_time", 1765000000}});
  return out;
}

}  // namespace

class ChatEventsTest : public QObject {
  Q_OBJECT

  struct Fixture : Live {
    devbackend::ChatEvents events{w.server, w.demo};
    Fixture() {
      clock.advance(MessageListModel::kBatchMs);  // both models show the open conversation
    }
    MessageListModel *messageModel() { return w.messages->messageModel(); }
    ConversationListModel *conversationModel() { return w.messages->conversationModel(); }
    Message newestRow() { return rows().last(); }
    // Applies the models' pending batch.
    void flushModels() { clock.advance(MessageListModel::kBatchMs); }
  };

 private slots:
  // ---- reactions ---------------------------------------------------------------------------------

  void aReactionReplacesTheMessageAsOneRowChange() {
    Fixture c;
    const Message before = c.newestRow();
    const quint64 revision = c.live().reactionRevision();
    ModelSignals rowsSeen(c.messageModel());
    QVERIFY(c.events.react(c.conversation, before->id, reactionList({"e:like", "e:haha"})));
    QVERIFY(c.settle([&] { return c.newestRow().tail().reactions.size() == 2; }));
    QVERIFY(!c.newestRow().isSameInstance(before));  // a new record, the old one untouched
    QVERIFY(before.tail().reactions.isEmpty());
    QCOMPARE(c.live().reactionRevision(), revision + 1);
    c.flushModels();
    QCOMPARE(rowsSeen.changedRows, QList<int>{c.messageModel()->count() - 1});
    QVERIFY(rowsSeen.onlyRowChanges());

    // A present but empty list clears them.
    QVERIFY(c.push(QStringLiteral("cs_chat_message_reaction"),
                   boost::json::object{{"conversation_id", c.conversation.toStdString()},
                                       {"message_id", before->id.toStdString()},
                                       {"reactions", boost::json::array{}}},
                   QStringLiteral("_handleCSChatMessageReaction")));
    QVERIFY(c.newestRow().tail().reactions.isEmpty());
  }

  void aReactionFindsTheOptimisticRowByItsClientId() {
    Fixture c;
    MessageFields f;
    f.id = QStringLiteral("0b8f5b9e-3c1a-4f7e-9a55-2d7c1b9e0a11");
    f.clientMessageId = f.id;
    f.content = QStringLiteral("on its way");
    f.isMe = true;
    f.status = MessageStatus::sending;
    f.timestampMs = c.clock.nowMs();
    c.live().appendConversationMessage(c.conversation, Message(std::move(f)));
    QVERIFY(c.push(QStringLiteral("cs_chat_message_reaction"),
                   boost::json::object{{"conversationId", c.conversation.toStdString()},
                                       {"clientMessageId", "0b8f5b9e-3c1a-4f7e-9a55-2d7c1b9e0a11"},
                                       {"reactions_json", boost::json::serialize(reactionList({"e:like"}))}},
                   QStringLiteral("_handleCSChatMessageReaction")));
    QCOMPARE(c.row(QStringLiteral("0b8f5b9e-3c1a-4f7e-9a55-2d7c1b9e0a11")).value().tail().reactions.size(), 1);
  }

  void aReactionForAMessageNotCachedChangesNothing() {
    Fixture c;
    QSignalSpy changed(&c.mp(), &MessageProvider::changed);
    const QList<Message> before = c.rows();
    QVERIFY(c.push(QStringLiteral("cs_chat_message_reaction"),
                   boost::json::object{{"conversation_id", c.conversation.toStdString()},
                                       {"message_id", "no-such-message"},
                                       {"reactions", reactionList({"e:like"})}},
                   QStringLiteral("_handleCSChatMessageReaction")));
    QCOMPARE(changed.count(), 0);
    QVERIFY(c.rows().constData() == before.constData());
  }

  // ---- recalls and deletions -------------------------------------------------------------------

  void aRecallOfTheLastMessageRedrawsTheRowAndThePreview() {
    Fixture c;
    const Message last = c.newestRow();
    QVERIFY(c.w.messages->state().selectedConversation.value()->lastMessage);
    ModelSignals messageRows(c.messageModel());
    ModelSignals conversationRows(c.conversationModel());
    QVERIFY(c.events.recall(c.conversation, last->id));
    QVERIFY(c.w.until([&] { return c.newestRow()->type == MessageType::recalled; }));
    QCOMPARE(c.newestRow()->content, QStringLiteral("消息已撤回"));
    QCOMPARE(last->type, MessageType::text);  // the cached record itself never changes
    c.flushModels();
    QCOMPARE(messageRows.changedRows, QList<int>{c.messageModel()->count() - 1});
    QVERIFY(messageRows.onlyRowChanges());
    const int listRow = c.conversationModel()->indexOfId(c.conversation);
    QCOMPARE(conversationRows.changedRows, QList<int>{listRow});
    QVERIFY(conversationRows.onlyRowChanges());
    QCOMPARE(c.conversationModel()->get(listRow).value(QStringLiteral("lastMessage")).toString(),
             QStringLiteral("消息已撤回"));
    QCOMPARE(c.w.messages->state().selectedConversation.value()->lastMessage.value()->content,
             QStringLiteral("消息已撤回"));
    for (const Conversation &row : c.state().accountConversations.value(c.account))
      if (row->id == c.conversation) QCOMPARE(row->lastMessage.value()->type, MessageType::recalled);
  }

  void aRecallOfAMessageNotCachedReloadsTheListWithoutANotice() {
    Fixture c;
    const QList<Message> before = c.rows();
    const int lists = c.listFrames();
    QVERIFY(c.push(QStringLiteral("cs_chat_message_recalled"),
                   boost::json::object{{"conversation_id", c.conversation.toStdString()}, {"message_id", "gone-1"}},
                   QStringLiteral("_handleCSChatMessageRecalled")));
    QVERIFY(c.rows().constData() == before.constData());  // the cached rows are untouched
    QVERIFY(c.w.until([&] { return c.listFrames() == lists + 1; }));
  }

  void aDeletedMessageLeavesAsARemovedRow() {
    Fixture c;
    const int count = c.messageModel()->count();
    const Message last = c.newestRow();
    ModelSignals rowsSeen(c.messageModel());
    QVERIFY(c.events.deleteMessage(c.conversation, last->id));
    QVERIFY(c.settle([&] { return c.rows().size() == count - 1; }));
    c.flushModels();
    QCOMPARE(c.messageModel()->count(), count - 1);
    QCOMPARE(rowsSeen.removed, 1);
    QCOMPARE(rowsSeen.resets, 0);
    QCOMPARE(rowsSeen.inserted, 0);
  }

  void aDeletionOfAMessageNotCachedReloadsAndStillNotifies() {
    Fixture c;
    QSignalSpy changed(&c.mp(), &MessageProvider::changed);
    const int lists = c.listFrames();
    QVERIFY(c.push(QStringLiteral("cs_chat_message_deleted"),
                   boost::json::object{{"conversation_id", c.conversation.toStdString()},
                                       {"message_id", "gone-1"},
                                       {"account_id", c.account.toStdString()}},
                   QStringLiteral("_handleCSChatMessageDeleted")));
    QVERIFY(changed.count() >= 1);
    QVERIFY(c.w.until([&] { return c.listFrames() == lists + 1; }));
    // Without an account the event is incomplete: no reload.
    QVERIFY(c.w.until([&] { return !c.w.messages->isLoading(); }));
    QVERIFY(c.push(QStringLiteral("cs_chat_message_deleted"),
                   boost::json::object{{"conversation_id", c.conversation.toStdString()}, {"message_id", "gone-1"}},
                   QStringLiteral("_handleCSChatMessageDeleted")));
    QCOMPARE(c.listFrames(), lists + 1);
  }

  void aConversationOfAnAccountNotShownIsStillDeleted() {
    Fixture c;
    const QString other = c.secondAccount();
    QVERIFY(settled(run(c.mp().loadConversations(other))));
    QVERIFY(settled(run(c.mp().loadConversations(c.account))));
    const QList<Conversation> otherRows = c.state().accountConversations.value(other);
    QVERIFY(otherRows.size() >= 2);
    const QString gone = otherRows.first()->id;
    QVERIFY(c.events.deleteConversation(gone));
    QVERIFY(c.settle([&] {
      for (const Conversation &row : c.state().accountConversations.value(other))
        if (row->id == gone) return false;
      return true;
    }));
    QCOMPARE(c.state().accountConversations.value(other).size(), otherRows.size() - 1);
    QCOMPARE(c.w.messages->activeAccountId(), c.account);
  }

  // ---- another account -------------------------------------------------------------------------

  void eventsOfAnotherAccountOnlyMarkItsCacheStale_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("handler");
    QTest::newRow("reaction") << "cs_chat_message_reaction" << "_handleCSChatMessageReaction";
    QTest::newRow("recall") << "cs_chat_message_recalled" << "_handleCSChatMessageRecalled";
    QTest::newRow("summary") << "cs_chat_conversation_updated" << "_handleCSConversationUpdated";
  }
  void eventsOfAnotherAccountOnlyMarkItsCacheStale() {
    QFETCH(QString, type);
    QFETCH(QString, handler);
    Fixture c;
    const QString other = c.secondAccount();
    QVERIFY(settled(run(c.mp().loadConversations(other))));
    QVERIFY(settled(run(c.mp().loadConversations(c.account))));
    QVERIFY(c.state().accountConversationsLoadedAtMs.contains(other));
    const QList<Message> before = c.rows();
    QSignalSpy changed(&c.mp(), &MessageProvider::changed);
    // The ids of the open conversation, but named for the other account.
    QVERIFY(c.push(type,
                   boost::json::object{{"account_id", other.toStdString()},
                                       {"conversation_id", c.conversation.toStdString()},
                                       {"message_id", before.last()->id.toStdString()},
                                       {"reactions", reactionList({"e:like"})},
                                       {"name", "renamed"}},
                   handler));
    QVERIFY(!c.state().accountConversationsLoadedAtMs.contains(other));
    QVERIFY(c.rows().constData() == before.constData());
    QCOMPARE(changed.count(), 0);
  }

  // ---- groups ---------------------------------------------------------------------------------------

  void groupsAreStoredInDisplayOrderWithLocalCollapseState() {
    Fixture c;
    c.state().groupCollapseOverrides.insert(QStringLiteral("b"), true);
    boost::json::array groups{
        boost::json::object{{"id", "b"}, {"name", "B"}, {"sort_order", 2}, {"is_collapsed", false}},
        boost::json::object{{"id", "a"}, {"name", "A"}, {"sort_order", 2}},
        boost::json::object{{"id", "c"}, {"name", "C"}, {"sort_order", 1}}};
    QSignalSpy changed(&c.mp(), &MessageProvider::changed);
    c.events.groupsUpdated(groups);
    QVERIFY(c.w.until([&] { return c.state().conversationGroups.size() == 3; }));
    QStringList order;
    for (const ConversationGroup &g : c.state().conversationGroups) order << g.id;
    QCOMPARE(order, (QStringList{"c", "a", "b"}));
    QVERIFY(c.state().conversationGroups.last().isCollapsed);
    QVERIFY(changed.count() >= 1);
  }

  void aGroupsEventDroppingTheFilteredGroupShowsAll() {
    Fixture c;
    c.state().conversationGroups = {ConversationGroup::fromJson(json::object{{"id", "g1"}, {"name", "G"}})};
    c.state().filterSelection = ConversationFilterSelection::custom(QStringLiteral("g1"));
    const int lists = c.listFrames();
    c.events.groupsUpdated(boost::json::array{boost::json::object{{"id", "g2"}, {"name", "Other"}}});
    QVERIFY(c.w.until([&] { return c.w.messages->filterStorageValue() == QLatin1String("all"); }));
    QVERIFY(c.w.until([&] { return c.listFrames() == lists + 1; }));
  }

  void systemCountsOfAGroupsEvent_data() {
    QTest::addColumn<QString>("counts");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<qint64>("pendingReply");
    QTest::addColumn<bool>("mutualFollowKept");
    QTest::newRow("text, fraction, unknown key") << "{\"unread\":\"7\",\"pending_reply\":2.9,\"other\":5}" << qint64(7)
                                                 << qint64(2) << false;
    QTest::newRow("null and an unreadable text") << "{\"unread\":null,\"pending_reply\":\"many\"}" << qint64(0) << qint64(0)
                                                 << false;
    QTest::newRow("no map: the old counts stay") << "null" << qint64(1) << qint64(2) << true;
  }
  void systemCountsOfAGroupsEvent() {
    QFETCH(QString, counts);
    QFETCH(qint64, unread);
    QFETCH(qint64, pendingReply);
    QFETCH(bool, mutualFollowKept);
    Fixture c;
    auto &held = c.state().systemGroupCounts;
    held = {{ConversationSystemGroupKey::unread, 1},
            {ConversationSystemGroupKey::pendingReply, 2},
            {ConversationSystemGroupKey::mutualFollow, 3}};
    const json::value parsed = json::parse(counts.toUtf8());
    QVERIFY(c.push(QStringLiteral("cs_chat_groups_updated"),
                   boost::json::object{{"groups", boost::json::array{}}, {"system_counts", parsed}},
                   QStringLiteral("_handleCSConversationGroupsUpdated")));
    QCOMPARE(held.value(ConversationSystemGroupKey::unread, -1), unread);
    QCOMPARE(held.value(ConversationSystemGroupKey::pendingReply, -1), pendingReply);
    QCOMPARE(held.contains(ConversationSystemGroupKey::mutualFollow), mutualFollowKept);
  }

  void aGroupThatIsNoMapChangesNothing() {
    Fixture c;
    c.state().conversationGroups = {ConversationGroup::fromJson(json::object{{"id", "g1"}, {"name", "G"}})};
    QVERIFY(c.push(QStringLiteral("cs_chat_groups_updated"),
                   boost::json::object{{"groups", boost::json::array{boost::json::object{{"id", "g2"}}, 5}}},
                   QStringLiteral("_handleCSConversationGroupsUpdated")));
    QCOMPARE(c.state().conversationGroups.size(), 1);
    QCOMPARE(c.state().conversationGroups.first().id, QStringLiteral("g1"));
  }

  // ---- account unread totals ------------------------------------------------------------------

  void accountUnreadTotals_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<qint64>("expected");  // -1: unchanged
    QTest::newRow("a count") << "5" << qint64(5);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("below zero") << "-1" << qint64(-1);
    QTest::newRow("not a number") << "\"lots\"" << qint64(-1);
  }
  void accountUnreadTotals() {
    QFETCH(QString, count);
    QFETCH(qint64, expected);
    Fixture c;
    auto &accounts = c.w.runtime->service<AccountProvider>();
    accounts.syncAuthScope(10001, true);
    QVERIFY(settled(run(accounts.fetchAccounts())));
    c.mp().bindAccountProvider(&accounts);
    const QString other = c.secondAccount();
    QVERIFY(settled(run(c.mp().loadConversations(other))));
    QVERIFY(settled(run(c.mp().loadConversations(c.account))));
    const qint64 before = accounts.getAccountById(other).value().unreadCount;
    const qint64 lastAt = c.clock.nowMs() + 60'000;
    WSMessage m;
    m.type = QStringLiteral("cs_account_unread_updated");
    m.payload = json::parse(QStringLiteral("{\"accountId\":\"%1\",\"unread_count\":%2,\"lastMessageAt\":%3}")
                                .arg(other, count)
                                .arg(lastAt)
                                .toUtf8());
    c.mp().deliverRealtime(QStringLiteral("_handleCSAccountUnreadUpdated"), m);
    QCOMPARE(accounts.getAccountById(other).value().unreadCount, expected < 0 ? before : expected);
    // Applied to another account: that account's cached chat is stale now.
    QCOMPARE(c.state().accountConversationsLoadedAtMs.contains(other), expected < 0);
  }

  // ---- conversation summaries ------------------------------------------------------------------

  void aSummaryOfACachedConversationIsOneRowChange() {
    Fixture c;
    ModelSignals rowsSeen(c.conversationModel());
    QVERIFY(c.events.conversationUpdated(c.conversation, boost::json::object{{"participant_nickname", "Renamed Peer"}}));
    QVERIFY(c.settle([&] {
      for (const Conversation &row : c.state().conversations)
        if (row->id == c.conversation) return row->userName == QLatin1String("Renamed Peer");
      return false;
    }));
    c.flushModels();
    QCOMPARE(rowsSeen.changedRows, QList<int>{c.conversationModel()->indexOfId(c.conversation)});
    QVERIFY(rowsSeen.onlyRowChanges());
  }

  // A batch of summaries counts the groups again only when one may have changed them: the
  // counts it leaves equal a count made afresh over the list, whether the summaries changed a
  // conversation's groups or not.
  void theGroupCountsAfterSummariesAreThoseOfAFreshCount_data() {
    QTest::addColumn<QString>("change");  // merged into the summary of each of three listed rows
    QTest::addColumn<bool>("newConversation");  // and a summary of a conversation no list held
    QTest::addColumn<bool>("countsMove");
    QTest::newRow("a name only") << R"({"participant_nickname":"Renamed"})" << false << false;
    QTest::newRow("the groups the rows hold") << "same" << false << false;
    QTest::newRow("system groups of their own")
        << R"({"system_groups":["unread","pending_reply","mutual_follow"]})" << false << true;
    QTest::newRow("no system groups") << R"({"system_groups":[]})" << false << true;
    QTest::newRow("another custom group") << R"({"custom_group":{"id":"g2","name":"Other"}})" << false << true;
    QTest::newRow("a name, and a conversation no list held") << R"({"participant_nickname":"Renamed"})" << true
                                                             << true;
  }
  void theGroupCountsAfterSummariesAreThoseOfAFreshCount() {
    QFETCH(QString, change);
    QFETCH(bool, newConversation);
    QFETCH(bool, countsMove);
    Fixture c;
    ConversationStore &store = c.mp().store();
    c.state().conversationGroups = {ConversationGroup::fromJson(json::object{{"id", "g1"}, {"name", "G"}}),
                                    ConversationGroup::fromJson(json::object{{"id", "g2"}, {"name", "Other"}})};
    store.recomputeConversationSystemGroupCountsFromCache();
    store.recomputeConversationCustomGroupCountsFromCache();
    auto customCounts = [&] {
      QList<qint64> counts;
      for (const ConversationGroup &g : std::as_const(c.state().conversationGroups)) counts.append(g.count);
      return counts;
    };
    const auto systemBefore = c.state().systemGroupCounts;
    const QList<qint64> customBefore = customCounts();

    const QList<Conversation> listed = c.state().accountConversations.value(c.account);
    QVERIFY(listed.size() >= 3);
    for (int i = 0; i < 3; ++i) {
      const QString id = listed.at(i)->id;
      boost::json::object payload;
      if (change == QLatin1String("same")) {
        const json::object *meta = c.state().records.meta(id);
        QVERIFY(meta && meta->contains("system_groups"));
        // A row in no custom group holds none: its summary names a null one.
        const json::value *group = meta->if_contains("custom_group");
        payload = {{"system_groups", meta->at("system_groups")}, {"custom_group", group ? *group : json::value()}};
      } else {
        payload = json::parse(change.toUtf8()).as_object();
      }
      QVERIFY(c.events.conversationUpdated(id, payload));
    }
    if (newConversation) {
      const boost::json::object row{{"conversation_id", "0:1:777:778"},
                                    {"account_id", c.account.toStdString()},
                                    {"participant_user_id", "778"},
                                    {"system_groups", boost::json::array{"unread"}},
                                    {"custom_group", boost::json::object{{"id", "g1"}, {"name", "G"}}}};
      QVERIFY(c.push(QStringLiteral("cs_chat_conversation_updated"), boost::json::object{{"conversation", row}},
                     QStringLiteral("_handleCSConversationUpdated")));
    }
    QVERIFY(c.settle([&] {
      return c.live().calls().filter(QStringLiteral("_handleCSConversationUpdated ")).size() == 3 + int(newConversation);
    }));

    const auto systemAfter = c.state().systemGroupCounts;
    const QList<qint64> customAfter = customCounts();
    QCOMPARE(systemAfter != systemBefore || customAfter != customBefore, countsMove);
    store.recomputeConversationSystemGroupCountsFromCache();
    store.recomputeConversationCustomGroupCountsFromCache();
    QCOMPARE(systemAfter, c.state().systemGroupCounts);
    QCOMPARE(customAfter, customCounts());
  }

  void aSummaryOfAnUnknownConversationCreatesNone() {
    Fixture c;
    const int rows = c.state().conversations.size();
    QVERIFY(c.push(QStringLiteral("cs_chat_conversation_updated"),
                   boost::json::object{{"conversation", boost::json::serialize(boost::json::object{
                                                            {"conversation_id", "0:1:777:778"}, {"name", "Stranger"}})}},
                   QStringLiteral("_handleCSConversationUpdated")));
    QCOMPARE(c.state().conversations.size(), rows);
    // Without any conversation id: dropped.
    QVERIFY(c.push(QStringLiteral("cs_chat_conversation_updated"), boost::json::object{{"name", "x"}},
                   QStringLiteral("_handleCSConversationUpdated")));
    QCOMPARE(c.state().conversations.size(), rows);
  }
};

QTEST_MAIN(ChatEventsTest)
#include "tst_chat_events.moc"
