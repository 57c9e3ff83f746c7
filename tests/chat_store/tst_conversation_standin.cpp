// The stand-in's conversation family as the chat store uses it: the list over the realtime
// request and over HTTP give the same rows, the grouping keys of each row, and the group
// list with its counts.
#include <QTest>

#include "chat_store_fixture.h"
#include "core/services/api_service.h"

using chatstore::Window;

namespace {

// Runs the same conversation query over the socket and over HTTP and compares the ids in order,
// then creates a group, assigns one conversation to it and reads the result back from the group
// list and the conversation list. Each test function builds its own clock and window, so no group
// or request count carries over between runs. Answers are awaited with run and settled before
// their value is read. The id helper yields an empty list when "list" is absent or no array, so
// equal id lists alone do not prove that rows arrived.
QStringList idsOf(const json::object &data) {
  QStringList ids;
  if (const json::array *list = json::asArray(json::find(data, "list")))
    for (const json::value &row : *list) ids << json::text(json::find(row, "conversation_id"));
  return ids;
}

}  // namespace

class ConversationStandInTest : public QObject {
  Q_OBJECT

 private slots:
  void listOverBothRoadsIsTheSame_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("systemKey");
    QTest::addColumn<QString>("search");
    QTest::newRow("all") << "all" << "" << "";
    QTest::newRow("unread") << "system" << "unread" << "";
    QTest::newRow("pending reply") << "system" << "pending_reply" << "";
    QTest::newRow("mutual follow") << "system" << "mutual_follow" << "";
    // The one-letter search has to match at least one demo conversation, because the test body
    // rejects an empty result for every data row.
    QTest::newRow("search") << "all" << "" << "a";
  }
  void listOverBothRoadsIsTheSame() {
    QFETCH(QString, filter);
    QFETCH(QString, systemKey);
    QFETCH(QString, search);
    TestClock clock;
    Window w(clock, 3, 30, false);
    QVERIFY(w.connectChannel());
    const QString account = QString::number(w.demo.accounts().first().id);

    json::object payload{{"account_id", json::str(account)}, {"page", 1}, {"page_size", 100},
                         {"group_filter_type", json::str(filter)}};
    // Optional keys are left out rather than sent empty. The "unread" row sends group_filter_type
    // "system" with system_group_key "unread"; the "all" row sends neither system_group_key nor
    // search.
    if (!systemKey.isEmpty()) payload["system_group_key"] = json::str(systemKey);
    if (!search.isEmpty()) payload["search"] = json::str(search);
    auto overSocket = chatstore::run(w.ws().request(QStringLiteral("cs_chat_get_conversations"), payload));
    QVERIFY(chatstore::settled(overSocket));
    QVERIFY2(overSocket->value, qPrintable(overSocket->error));
    const json::object &answer = overSocket->value->payloadObject();
    QVERIFY(json::find(answer, "success")->as_bool());
    // Copied out of the answer, so the ids and the row loop below work on their own object.
    const json::object socketData = *json::asObject(json::find(answer, "data"));

    ApiService::CSConversationListQuery query;
    query.groupFilterType = filter;
    if (!systemKey.isEmpty()) query.systemGroupKey = systemKey;
    if (!search.isEmpty()) query.search = search;
    auto overHttp = chatstore::run(w.runtime->service<ApiService>().getCSChatConversations(account, 1, 100, query));
    QVERIFY(chatstore::settled(overHttp));
    QVERIFY2(overHttp->value, qPrintable(overHttp->error));
    // Comparing string lists checks order as well as membership: the same rows in another order
    // fail.
    QCOMPARE(idsOf(socketData), idsOf(*overHttp->value));
    QVERIFY(!idsOf(socketData).isEmpty());
    // One frame and one HTTP request show that each call took its own road; a socket request
    // answered through HTTP would raise the second count to 2.
    QCOMPARE(w.frames(QStringLiteral("cs_chat_get_conversations")), 1);
    QCOMPARE(w.requests(QStringLiteral("/cs-workstation/chat/conversations")), 1);

    // Every row names its system groups; a system filter keeps only rows in that group.
    for (const json::value &row : *json::asArray(json::find(socketData, "list"))) {
      const json::array *groups = json::asArray(json::find(row, "system_groups"));
      QVERIFY(groups);
      if (!systemKey.isEmpty()) {
        bool inGroup = false;
        for (const json::value &g : *groups) inGroup = inGroup || json::text(&g) == systemKey;
        QVERIFY(inGroup);
      }
    }
  }

  void groupsCarryCountsAndSystemCounts() {
    TestClock clock;
    Window w(clock, 2, 30, false);
    ApiService &api = w.runtime->service<ApiService>();
    const QString account = QString::number(w.demo.accounts().first().id);
    auto created = chatstore::run(api.createCSConversationGroup(QStringLiteral("#f00"), QStringLiteral("VIP")));
    QVERIFY(chatstore::settled(created) && created->value);
    const QString groupId = json::text(json::find(*created->value, "id"));  // the created group's record
    QVERIFY(!groupId.isEmpty());
    const QString firstConversation = w.demo.conversations(account.toLongLong()).first().id;
    // Here account_id goes out as a number, while the socket payload above carries it as a string.
    auto assigned = chatstore::run(api.assignCSConversationGroupMembers(
        groupId, json::array{json::object{{"account_id", account.toLongLong()},
                                          {"conversation_id", json::str(firstConversation)}}}));
    QVERIFY(chatstore::settled(assigned) && assigned->value);
    auto groups = chatstore::run(api.getCSConversationGroups(account));
    QVERIFY(chatstore::settled(groups) && groups->value);
    const json::array *list = json::asArray(json::find(*groups->value, "groups"));
    QVERIFY(list && list->size() == 1);
    // One member was assigned to the only group, so its count must be 1.
    QCOMPARE(json::toInt(json::find(list->at(0), "count")), std::optional<qint64>(1));
    const json::object *counts = json::asObject(json::find(*groups->value, "system_counts"));
    QVERIFY(counts);
    // Only the presence of the three keys is checked, not their numbers.
    for (const char *key : {"unread", "pending_reply", "mutual_follow"}) QVERIFY(json::find(*counts, key));
    // The member row names its custom group.
    auto page = chatstore::run(api.getCSChatConversations(account, 1, 100));
    QVERIFY(chatstore::settled(page) && page->value);
    // Relies on the list starting with the demo data's first conversation, the one assigned above;
    // a different sort order would make this check look at a row without the group.
    const json::value &row = json::asArray(json::find(*page->value, "list"))->at(0);
    QCOMPARE(json::text(json::find(*json::asObject(json::find(row, "custom_group")), "id")), groupId);
  }
};

QTEST_MAIN(ConversationStandInTest)
#include "tst_conversation_standin.moc"
