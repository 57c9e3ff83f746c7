// The conversation store against the stand-in: list loading over the realtime request with
// the HTTP fallback, shared and stale loads, account switches with snapshots and the 60 s
// reuse, the visible list under filter and search, the stored preferences and the pins of
// each operator. Time runs on the TestClock; only socket I/O is real.
#include <QSignalSpy>
#include <QTest>

#include "chat_store_fixture.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/history_loader.h"
#include "core/services/scoped_prefs.h"
#include "devbackend/reply.h"

using chatstore::Window;
using devbackend::Reply;

namespace {

const QString kListPath = QStringLiteral("/cs-workstation/chat/conversations");
const QString kListFrame = QStringLiteral("cs_chat_get_conversations");

QString accountOf(Window &w, int index) { return QString::number(w.demo.accounts().at(index).id); }

bool load(Window &w, const QString &account, bool preserve = true) {
  auto out = chatstore::run(w.messages->loadConversations(account, false, preserve));
  return chatstore::settled(out) && out->value;
}

json::object lastFramePayload(Window &w) {
  const auto frames = w.server.receivedFramesOfType(kListFrame);
  const json::value p = frames.isEmpty() ? json::value() : frames.last().payload();
  return p.is_object() ? p.get_object() : json::object();
}

}  // namespace

class ConversationStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void loadsOverTheChannel() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    const QString account = accountOf(w, 0);
    QVERIFY(load(w, account));
    QCOMPARE(w.frames(kListFrame), 1);
    QCOMPARE(w.requests(kListPath), 0);
    const json::object p = lastFramePayload(w);
    QCOMPARE(json::text(json::find(p, "account_id")), account);
    QCOMPARE(json::toInt(json::find(p, "page")), std::optional<qint64>(1));
    QCOMPARE(json::toInt(json::find(p, "page_size")), std::optional<qint64>(100));
    QCOMPARE(json::text(json::find(p, "group_filter_type")), QStringLiteral("all"));
    QVERIFY(!json::find(p, "search") && !json::find(p, "system_group_key") && !json::find(p, "custom_group_id"));
    const MessageState &s = w.messages->state();
    QCOMPARE(s.activeAccountId, std::optional<QString>(account));
    QCOMPARE(s.conversations.size(), 30);
    QVERIFY(!s.isLoading);
    QVERIFY(s.selectedConversation);
    // The list the model shows is the visible list, after one 16 ms batch.
    clock.advance(ConversationListModel::kBatchMs);
    QCOMPARE(w.messages->conversationModel()->count(), 30);
    QCOMPARE(w.messages->conversationModel()->data(w.messages->conversationModel()->index(0),
                                                   ConversationListModel::ConversationIdRole)
                 .toString(),
             s.conversations.first()->id);
    // The history of the chosen conversation was asked for with this load's revision.
    QVERIFY(w.messages->historyLoader().calls().filter(QStringLiteral("loadMessagesForConversation")).first().startsWith(
        QStringLiteral("loadMessagesForConversation ") + (*s.selectedConversation)->id + QLatin1Char(' ') + account));
  }

  void fallsBackToHttp_data() {
    QTest::addColumn<int>("mode");  // 0 channel down, 1 refused, 2 success missing, 3 no answer (time limit)
    QTest::newRow("channel down") << 0;
    QTest::newRow("refused") << 1;
    QTest::newRow("success missing") << 2;
    QTest::newRow("no answer") << 3;
  }
  void fallsBackToHttp() {
    QFETCH(int, mode);
    TestClock clock;
    Window w(clock);
    if (mode > 0) QVERIFY(w.connectChannel());
    if (mode == 1)
      w.server.scriptFrame(kListFrame, devbackend::WsAnswer(json::object{{"success", false}, {"error", "busy"}}));
    if (mode == 2) w.server.scriptFrame(kListFrame, devbackend::WsAnswer(json::object{{"data", json::object{}}}));
    if (mode == 3) w.server.scriptFrame(kListFrame, std::optional<devbackend::WsAnswer>());
    const QString account = accountOf(w, 1);
    auto out = chatstore::run(w.messages->loadConversations(account));
    if (mode == 3) {
      QVERIFY(w.until([&] { return w.frames(kListFrame) == 1; }));
      clock.advance(WebSocketService::kDefaultRequestTimeoutMs);
    }
    QVERIFY(chatstore::settled(out));
    QCOMPARE(w.requests(kListPath), 1);
    const QString query = QString::fromUtf8(w.server.requestsTo(w.api(kListPath)).first().rawQuery);
    QVERIFY2(query.contains(QStringLiteral("account_id=") + account), qPrintable(query));
    QVERIFY(query.contains(QStringLiteral("page_size=100")));
    QVERIFY(query.contains(QStringLiteral("group_filter_type=all")));
    QCOMPARE(w.messages->state().conversations.size(), 30);
    QVERIFY(w.messages->lastErrorText().isEmpty());
  }

  void httpFailureIsTheLastError() {
    TestClock clock;
    Window w(clock);
    w.server.script(QStringLiteral("GET"), w.api(kListPath), Reply::error(500, QStringLiteral("库挂了")));
    QVERIFY(load(w, accountOf(w, 0)));
    QVERIFY2(w.messages->lastErrorText().startsWith(QStringLiteral("Exception: 获取会话列表失败")),
             qPrintable(w.messages->lastErrorText()));
    QVERIFY(!w.messages->isLoading());
    QVERIFY(w.messages->state().conversations.isEmpty());
  }

  void pageSizeIsClamped_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("sent");
    QTest::newRow("10 -> 20") << 10 << 20;
    QTest::newRow("20") << 20 << 20;
    QTest::newRow("50") << 50 << 50;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("500 -> 100") << 500 << 100;
  }
  void pageSizeIsClamped() {
    QFETCH(int, asked);
    QFETCH(int, sent);
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    auto out = chatstore::run(w.messages->store().loadChatConversationsForAccount(
        accountOf(w, 0), asked, std::nullopt, ConversationFilterSelection::all(), QString()));
    QVERIFY(chatstore::settled(out) && out->value);
    QCOMPARE(json::toInt(json::find(lastFramePayload(w), "page_size")), std::optional<qint64>(sent));
    QCOMPARE(out->value->size(), std::min(sent, 30));
  }

  void identicalConcurrentLoadsShareOneRequest() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const QString account = accountOf(w, 0);
    QVERIFY(load(w, account));
    QCOMPARE(w.frames(kListFrame), 1);
    auto a = chatstore::run(w.messages->loadConversations(account));
    auto b = chatstore::run(w.messages->loadConversations(account));
    QCOMPARE(w.messages->state().listLoadsInFlight.size(), 1);  // registered before the first wait
    QVERIFY(chatstore::settled(a) && chatstore::settled(b));
    QCOMPARE(w.frames(kListFrame), 2);
    QVERIFY(w.messages->state().listLoadsInFlight.isEmpty());
    // Another key (a reset load) is its own load.
    QVERIFY(load(w, account, false));
    QCOMPARE(w.frames(kListFrame), 3);
  }

  void aLoadForAnotherAccountMakesTheFirstStale() {
    TestClock clock;
    Window w(clock);
    const QString first = accountOf(w, 0), second = accountOf(w, 1);
    // The first account's list comes late; the second's at once.
    w.server.script(QStringLiteral("GET"), w.api(kListPath),
                    [first](const devbackend::Request &r) {
                      if (r.queryValue(QStringLiteral("account_id")) != first) return Reply::empty(599);
                      return Reply::envelope(json::object{{"list", json::array{}}}).withDelay(300);
                    },
                    1);
    auto a = chatstore::run(w.messages->loadConversations(first));
    QVERIFY(w.until([&] { return w.requests(kListPath) == 1; }));
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    QVERIFY(load(w, second));
    QVERIFY(chatstore::settled(a));
    const MessageState &s = w.messages->state();
    QCOMPARE(s.activeAccountId, std::optional<QString>(second));
    QCOMPARE(s.conversations.size(), 30);
    for (const Conversation &c : s.conversations) QCOMPARE(c->accountId, second);
    QVERIFY(!s.accountConversations.contains(first));  // the stale rows were never stored
    QVERIFY(s.listLoadsInFlight.isEmpty());
  }

  void accountSwitchKeepsSixSnapshotsAndReusesFreshLists() {
    TestClock clock;
    Window w(clock, 9, 20);
    QVERIFY(w.connectChannel());
    for (int i = 0; i < 8; ++i) QVERIFY(load(w, accountOf(w, i)));
    const MessageState &s = w.messages->state();
    QCOMPARE(s.accountCacheSnapshots.size(), 6);
    // Accounts 0 and 1 were evicted; 2..6 and the last one left (6) remain, oldest first.
    QCOMPARE(s.accountCacheSnapshotOrder,
             (QStringList{accountOf(w, 1), accountOf(w, 2), accountOf(w, 3), accountOf(w, 4), accountOf(w, 5),
                          accountOf(w, 6)}));
    // Requests for one account's list. (A heartbeat missed during a clock jump may reconnect
    // the channel, whose reconnect sync reloads the account open then: only the requests for
    // the account switched to are counted.)
    auto framesOf = [&w](const QString &account) {
      int n = 0;
      for (const auto &f : w.server.receivedFramesOfType(kListFrame))
        n += json::text(json::find(f.payload(), "account_id")) == account;
      return n;
    };
    const int framesOfThree = framesOf(accountOf(w, 3));
    // Back to account 3 within 60 s: shown at once, no request, its snapshot restored and moved last.
    // (10 s: short of the channel's 20 s heartbeat, whose round trip over the real socket
    // during a longer jump set off a reload now and then.)
    clock.advance(10'000);
    // What the earlier loads and the jump set off ends first: a list reload of the open
    // account, and the group refreshes, whose end refreshes the list of the account open
    // then (a switch while they run is another case: the refresh would be account 3's).
    QCoreApplication::processEvents();
    QVERIFY(w.until([&s] { return s.listLoadsInFlight.isEmpty() && s.groupRefreshesInFlight.isEmpty(); }));
    QVERIFY(load(w, accountOf(w, 3)));
    QCOMPARE(framesOf(accountOf(w, 3)), framesOfThree);
    QCOMPARE(s.conversations.size(), 20);
    // Account 7 was saved, then account 3 restored and moved last.
    QCOMPARE(s.accountCacheSnapshotOrder.last(), accountOf(w, 3));
    QVERIFY(s.accountCacheSnapshotOrder.contains(accountOf(w, 7)));
    // The target was moved to the end before the outgoing account was saved: saving account 7
    // evicted account 1, not account 3.
    QVERIFY(!s.accountCacheSnapshotOrder.contains(accountOf(w, 1)));
    // After 60 s the backend is asked again.
    const int framesOfFour = framesOf(accountOf(w, 4));
    clock.advance(61'000);
    QVERIFY(load(w, accountOf(w, 4)));
    QCOMPARE(framesOf(accountOf(w, 4)), framesOfFour + 1);
  }

  void theFirstLoadIsNoSwitch() {
    TestClock clock;
    Window w(clock);
    QVERIFY(load(w, accountOf(w, 0)));
    QVERIFY(w.messages->state().accountCacheSnapshots.isEmpty());
  }

  void visibleOrderAndSearch() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const QString account = accountOf(w, 0);
    QVERIFY(load(w, account));
    const MessageState &s = w.messages->state();
    for (int i = 1; i < s.conversations.size(); ++i)
      QVERIFY(ConversationStore::compareConversationDisplayOrder(s.conversations.at(i - 1), s.conversations.at(i)) <= 0);
    // A search asks the server for the full list and for the filtered one.
    const int before = w.frames(kListFrame);
    const QString nickname = w.demo.conversations(account.toLongLong()).at(5).peerNickname;
    auto searched = chatstore::run(w.messages->setConversationSearchQuery(QStringLiteral("  ") + nickname.toUpper()));
    QVERIFY(chatstore::settled(searched));
    QCOMPARE(w.frames(kListFrame), before + 2);
    QCOMPARE(json::text(json::find(lastFramePayload(w), "search")), nickname.toUpper());
    QVERIFY(s.visibleListServerScoped);
    QCOMPARE(s.visibleListScopeKey, QStringLiteral("all|") + nickname.toLower());
    QVERIFY(!s.conversations.isEmpty());
    for (const Conversation &c : s.conversations)
      QVERIFY(w.messages->store().conversationMatchesSearchQuery(c, nickname.toLower()));
    // The same text with blanks changes nothing.
    auto again = chatstore::run(w.messages->setConversationSearchQuery(nickname.toUpper() + QStringLiteral(" ")));
    QVERIFY(chatstore::settled(again));
    QCOMPARE(w.frames(kListFrame), before + 2);
  }

  // Narrowing the list chooses no other conversation: the open chat stays open while a search
  // with no match, a search that hides it, a filter and clearing them come and go.
  void theOpenChatStaysThroughSearchesAndFilters() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const QString account = accountOf(w, 0);
    QVERIFY(load(w, account));
    const MessageState &s = w.messages->state();
    const Conversation open = s.conversations.at(3);
    w.messages->selectConversation(open, false, false);
    QCOMPARE((*s.selectedConversation)->id, open->id);
    const QString other = w.demo.conversations(account.toLongLong()).at(7).peerNickname;
    const auto stillOpen = [&] { return s.selectedConversation && (*s.selectedConversation)->id == open->id; };
    for (const QString &query : {QStringLiteral("no such customer zzz"), other, QString()}) {
      QVERIFY(chatstore::settled(chatstore::run(w.messages->setConversationSearchQuery(query))));
      QVERIFY2(stillOpen(), qPrintable(query));
    }
    QVERIFY(chatstore::settled(chatstore::run(w.messages->setConversationSearchQuery(QStringLiteral("zzz none")))));
    QVERIFY(s.conversations.isEmpty());
    QVERIFY(stillOpen());
    QVERIFY(chatstore::settled(chatstore::run(w.messages->setConversationSearchQuery(QString()))));
    for (const auto &filter : {ConversationFilterSelection::system(ConversationSystemGroupKey::unread),
                               ConversationFilterSelection()}) {
      QVERIFY(chatstore::settled(chatstore::run(w.messages->setConversationFilterSelection(filter))));
      QVERIFY(stillOpen());
    }
  }

  void systemFilterKeepsItsGroup() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    QVERIFY(load(w, accountOf(w, 0)));
    auto filtered = chatstore::run(
        w.messages->setConversationFilterSelection(ConversationFilterSelection::system(ConversationSystemGroupKey::unread)));
    QVERIFY(chatstore::settled(filtered));
    const MessageState &s = w.messages->state();
    QCOMPARE(json::text(json::find(lastFramePayload(w), "system_group_key")), QStringLiteral("unread"));
    QVERIFY(!s.conversations.isEmpty());
    for (const Conversation &c : s.conversations) {
      QVERIFY(c->unreadCount > 0);
      QVERIFY(w.messages->store().getConversationSystemGroups(c->id).contains(ConversationSystemGroupKey::unread));
    }
    // A custom filter without a group id shows nothing; a system filter without a key everything.
    ConversationFilterSelection noGroup;
    noGroup.type = ConversationFilterSelectionType::custom;
    QVERIFY(w.messages->store().filterConversationsFromSource(s.accountConversations.value(accountOf(w, 0)), noGroup).isEmpty());
    ConversationFilterSelection noKey;
    noKey.type = ConversationFilterSelectionType::system;
    QCOMPARE(w.messages->store().filterConversationsFromSource(s.accountConversations.value(accountOf(w, 0)), noKey).size(), 30);
  }

  void preferencesUseTheirKeys() {
    TestClock clock;
    Window w(clock);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    QVERIFY(chatstore::settled(chatstore::run(
        w.messages->setConversationFilterSelection(ConversationFilterSelection::custom(QStringLiteral("7"))))));
    QVERIFY(chatstore::settled(chatstore::run(w.messages->setConversationSearchQuery(QStringLiteral(" Mia ")))));
    QVERIFY(chatstore::settled(chatstore::run(w.messages->setConversationGroupTreeExpanded(false))));
    ScopedPrefs &prefs = w.prefs();
    QCOMPARE(prefs.getString(QStringLiteral("chat_conversation_filter_selection_10001")), std::optional<QString>("custom:7"));
    QCOMPARE(prefs.getString(QStringLiteral("chat_conversation_search_query_10001")), std::optional<QString>("Mia"));
    QCOMPARE(prefs.getBool(QStringLiteral("chat_conversation_group_tree_expanded_10001")), std::optional<bool>(false));
    QCOMPARE(prefs.getString(QStringLiteral("chat_conversation_group_collapse_overrides_10001")), std::optional<QString>("{}"));
    // Another operator starts from the defaults; the first one's state comes back with them.
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10002")))));
    QCOMPARE(w.messages->filterStorageValue(), QStringLiteral("all"));
    QVERIFY(w.messages->searchQuery().isEmpty());
    QVERIFY(w.messages->groupTreeExpanded());
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    QCOMPARE(w.messages->filterStorageValue(), QStringLiteral("custom:7"));
    QCOMPARE(w.messages->searchQuery(), QStringLiteral("Mia"));
    QVERIFY(!w.messages->groupTreeExpanded());
  }

  void pinsBelongToTheirOperator() {
    TestClock clock;
    Window w(clock);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    const QString account = accountOf(w, 0);
    QVERIFY(load(w, account));
    const Conversation last = w.messages->state().conversations.last();
    auto pinned = chatstore::run(w.messages->toggleConversationPin(last));
    QVERIFY(chatstore::settled(pinned) && pinned->value == std::optional<bool>(!last->isPinned));
    // Pinned rows first: the oldest row now precedes every unpinned row.
    bool seenUnpinned = false;
    for (const Conversation &c : w.messages->state().conversations) {
      if (c->id == last->id) QVERIFY(!seenUnpinned && c->isPinned);
      seenUnpinned = seenUnpinned || !c->isPinned;
    }
    const QString keyA = QStringLiteral("chat_conversation_pin_override_v1_10001");
    QVERIFY(w.prefs().getString(keyA)->contains(account + QLatin1Char('|') + last->id));
    QCOMPARE(w.prefs().getString(QStringLiteral("chat_conversation_pin_override_owner_v1_10001")),
             std::optional<QString>("10001"));

    // Operator B pins another row in the same window: A's pins stay as they were.
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10002")))));
    QVERIFY(w.messages->state().pinOverrides.isEmpty());
    QVERIFY(load(w, account));
    const Conversation other = w.messages->state().conversations.at(3);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->toggleConversationPin(other))));
    QVERIFY(w.prefs().getString(keyA)->contains(last->id));
    QVERIFY(!w.prefs().getString(keyA)->contains(other->id));

    // A signs in again and finds exactly its own pins.
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    QCOMPARE(w.messages->state().pinOverrides.keys(), QStringList{account + QLatin1Char('|') + last->id});
  }

  void windowWidePinsAreTakenOverByTheirOwnerOnly() {
    TestClock clock;
    Window w(clock, 8, 30, false);
    auto seeded = chatstore::run(w.prefs().setString(QStringLiteral("chat_conversation_pin_override_v1"),
                                                     QStringLiteral(R"({"1|c1":true})")));
    QVERIFY(chatstore::settled(seeded));
    QVERIFY(chatstore::settled(chatstore::run(
        w.prefs().setString(QStringLiteral("chat_conversation_pin_override_owner_v1"), QStringLiteral("10001")))));
    w.make();
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10002")))));
    QVERIFY(w.messages->state().pinOverrides.isEmpty());  // another operator's: neither loaded nor deleted
    QVERIFY(w.prefs().getString(QStringLiteral("chat_conversation_pin_override_v1")));
    QVERIFY(chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001")))));
    QCOMPARE(w.messages->state().pinOverrides.value(QStringLiteral("1|c1")), true);
    QVERIFY(w.until([&] { return !w.prefs().getString(QStringLiteral("chat_conversation_pin_override_v1")); }));
  }

  // The meta kept of a mapped row: its kept keys with their values, in the kept keys' order,
  // nothing else; a meta merged from a held one (kept keys in order) is trimmed in place.
  void theKeptMetaIsTheKeptKeysInTheirOrder_data() {
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a summary merged into a held meta")
        << R"({"conversation_id":"c1","account_id":"7","participant_user_id":"u","participant_nickname":"Renamed 3","participant_avatar":"","unread_count":3})"
        << R"({"conversation_id":"c1","account_id":"7","participant_user_id":"u","participant_nickname":"Renamed 3","participant_avatar":""})";
    QTest::newRow("a dropped key first, one between, one last")
        << R"({"unread_count":1,"conversation_id":"c1","is_pinned":true,"account_id":"7","is_muted":false})"
        << R"({"conversation_id":"c1","account_id":"7"})";
    QTest::newRow("kept keys out of their order")
        << R"({"account_id":"7","conversation_id":"c1","unread_count":2})" << R"({"conversation_id":"c1","account_id":"7"})";
    QTest::newRow("in order but for the last")
        << R"({"conversation_id":"c1","participant_avatar":"a","user_name":"n","account_id":"7"})"
        << R"({"conversation_id":"c1","account_id":"7","participant_avatar":"a","user_name":"n"})";
    QTest::newRow("a backend row, more dropped than kept")
        << R"({"id":9,"conversation_id":"c1","a":1,"b":[1,2],"c":{"d":3},"user_name":"x","e":null})"
        << R"({"conversation_id":"c1","user_name":"x"})";
    QTest::newRow("nested values kept whole")
        << R"({"conversation_id":"c1","system_groups":["unread","follow"],"extra":1,"custom_group":{"id":"g","name":"G"},"follower_relation":null})"
        << R"({"conversation_id":"c1","follower_relation":null,"custom_group":{"id":"g","name":"G"},"system_groups":["unread","follow"]})";
    QTest::newRow("keys that only begin or end like kept ones")
        << R"({"conversation_id_x":1,"conversation":2,"conversation_id":"c1","xaccount_id":3,"Account_id":4})"
        << R"({"conversation_id":"c1"})";
    QTest::newRow("nothing kept") << R"({"unread_count":2,"is_pinned":true})" << R"({})";
    QTest::newRow("empty") << R"({})" << R"({})";
  }
  void theKeptMetaIsTheKeptKeysInTheirOrder() {
    QFETCH(QString, meta);
    QFETCH(QString, kept);
    const json::object out = ConversationStore::keptMetaKeys(boost::json::parse(meta.toStdString()).as_object());
    // Serialised: the order of the keys is compared too.
    QCOMPARE(QString::fromStdString(boost::json::serialize(out)), kept);
  }

  // A meta is held for every listed conversation of every account: each is one compact
  // block (its own storage, not the default one), and stays one when a summary merges into it.
  void heldMetasAreCompact() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const QString account = accountOf(w, 0);
    QVERIFY(load(w, account));
    const MessageState &s = w.messages->state();
    QVERIFY(!s.conversations.isEmpty());
    auto compact = [](const json::object *meta) {
      return meta && !meta->empty() && meta->storage().get() != boost::json::storage_ptr().get();
    };
    for (const Conversation &c : s.conversations)
      QVERIFY2(compact(s.records.meta(c->id)), qPrintable(c->id));

    const QString id = s.conversations.first()->id;
    json::object summary = *s.records.meta(id);
    summary["participant_nickname"] = "一个改过的、比原来长得多的昵称，放不进原来的位置";
    summary["unread_count"] = 4;
    w.messages->store().upsertConversationFromPayload(summary);
    const json::object *merged = s.records.meta(id);
    QVERIFY(compact(merged));
    QCOMPARE(json::text(json::find(*merged, "participant_nickname")),
             QStringLiteral("一个改过的、比原来长得多的昵称，放不进原来的位置"));
    QVERIFY(!merged->contains("unread_count"));
  }

  void oneRealtimeChangeIsOneRowChange() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const QString account = accountOf(w, 0);
    QVERIFY(load(w, account));
    clock.advance(ConversationListModel::kBatchMs);
    ConversationListModel *model = w.messages->conversationModel();
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy changedRows(model, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    // The third row gets new unread messages without new activity: one dataChanged.
    const Conversation row = w.messages->state().conversations.at(2);
    w.messages->store().upsertConversationIntoAccountBaseline(account, row.copyWith({.unreadCount = row->unreadCount + 3}));
    w.messages->store().refreshVisibleConversationSnapshotForAccount(account);
    w.messages->notifyListeners();
    w.messages->notifyListeners();  // two notices in one batch: still one update
    clock.advance(ConversationListModel::kBatchMs);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(changedRows.count(), 1);
    QCOMPARE(changedRows.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(changedRows.first().at(1).toModelIndex().row(), 2);
  }
};

QTEST_MAIN(ConversationStoreTest)
#include "tst_conversation_store.moc"
