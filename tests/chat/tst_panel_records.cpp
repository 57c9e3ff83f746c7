// The records behind the relationship panel and DM requests: when a member page announces
// more, the page key, the summary's counts, member records (relation, existing
// conversation, display name in both languages, avatar choice) and the request context
// read from a conversation's meta.
#include <QTest>

#include "core/json/json.h"
#include "core/models/conversation_request_state.h"
#include "core/models/relationship_records.h"
#include "core/utils/avatar_utils.h"
#include "test_language.h"

namespace {

// Returns the object by value, so it does not depend on the temporary that json::parse yields. The
// text must hold a JSON object at its top.
json::object obj(const char *text) { return json::parse(QByteArray(text)).as_object(); }

// A fixed local origin for the calls that need a media context. The one avatar checked here is an
// absolute https address, expected back unchanged.
MediaUrlContext media() {
  MediaUrlContext m;
  m.apiOrigin = QStringLiteral("http://127.0.0.1:8787");
  m.apiVersion = QStringLiteral("v1");
  return m;
}

}  // namespace

// QtTest calls each private slot as a test and, where a slot of the same name ending in _data
// exists, runs the test once per row of it.
class PanelRecordsTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows fix the order in which sources are asked: an explicit flag, then the page count, then
  // the total of members, and last whether the page came back full. Each row is built so that a
  // later source alone would give no answer or another one, or so that only one source is there.
  void hasMore_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("members");
    QTest::addColumn<bool>("expected");
    QTest::newRow("the word no beats the page count")
        << R"({"pagination":{"has_more":"no","total_page":5,"page":1}})" << 1 << 3 << false;
    QTest::newRow("the number 2") << R"({"pagination":{"hasMore":2}})" << 1 << 0 << true;
    // 0.5 counts as a decided no. If it passed on instead, the 20 members would fill the page and
    // the answer would be yes.
    QTest::newRow("a half is no") << R"({"has_more":0.5})" << 1 << 20 << false;
    // "maybe" decides nothing, so the flag outside pagination is asked. With 0 members the
    // full-page rule would say no, so the yes can only come from "YES".
    QTest::newRow("an undecided word passes on")
        << R"({"pagination":{"has_more":"maybe"},"hasMore":"YES"})" << 1 << 0 << true;
    // Page 2 of 2 gives no, although 20 members fill the page: the page count outranks the
    // full-page rule.
    QTest::newRow("null passes on") << R"({"pagination":{"has_more":null,"total_page":2,"page":2}})" << 2 << 20
                                    << false;
    // Two pages of 20 cover 40 of the 45 members, so one more page exists; in the next row 3 * 20
    // = 60 covers them all.
    QTest::newRow("total of 45, page 2") << R"({"pagination":{"total":45,"page":2,"page_size":20}})" << 2 << 20
                                         << true;
    QTest::newRow("total of 45, page 3") << R"({"pagination":{"total":45,"page":3,"page_size":20}})" << 3 << 5
                                         << false;
    QTest::newRow("totalPage when total_page is absent") << R"({"pagination":{"totalPage":"3"}})" << 2 << 1 << true;
    // The count handed in by the caller decides, not the empty list in the reply: 20 members reach
    // the page size of 20, while 19 in the next row do not.
    QTest::newRow("a full page") << R"({"list":[]})" << 1 << 20 << true;
    QTest::newRow("a short page") << R"({})" << 1 << 19 << false;
    QTest::newRow("an empty page") << R"({})" << 1 << 0 << false;
  }
  void hasMore() {
    QFETCH(QString, reply);
    QFETCH(int, page);
    QFETCH(int, members);
    QFETCH(bool, expected);
    // The page size is always 20 here; the full-page rows depend on it.
    QCOMPARE(relationship_records::readHasMore(obj(reply.toUtf8().constData()), page, 20, members), expected);
  }

  void pageKeys() {
    using relationship_records::membersCacheKey;
    // Page 0 becomes 1 and size 0 becomes 20, while the id is trimmed and the search text trimmed
    // and lowercased, so equivalent requests share one key.
    QCOMPARE(membersCacheKey(QStringLiteral(" 7 "), RelationshipPanelTab::mutuals, 0, 0, QStringLiteral(" AbC ")),
             QStringLiteral("7|mutuals|1|20|abc"));
    QCOMPARE(membersCacheKey(QStringLiteral("7"), RelationshipPanelTab::visitors, 3, 12, {}),
             QStringLiteral("7|visitors|3|12|"));
    // Every visitors page of a user must begin with this prefix, whatever its page and size, or a
    // lookup by prefix would miss it.
    QVERIFY(membersCacheKey(QStringLiteral("7"), RelationshipPanelTab::visitors, 3, 12, {})
                .startsWith(relationship_records::visitorsKeyPrefix(QStringLiteral("7"))));
    // The prefix has to end the id with its separator: a bare "7" would also match the keys of
    // user 71.
    QVERIFY(!membersCacheKey(QStringLiteral("71"), RelationshipPanelTab::visitors, 1, 12, {})
                 .startsWith(relationship_records::visitorsKeyPrefix(QStringLiteral("7"))));
  }

  void summaryCountsComeFromStatsWhenPresent() {
    // Once stats is there, the outer counts are ignored even for keys that stats lacks: followers
    // is 3 rather than 9, and visitors is 0 rather than 4. Text "2" is read as a number and 1.9 is
    // cut to 1.
    const auto s = RelationshipPanelSummarySnapshot::fromJson(
        obj(R"({"followers":9,"visitors":4,"stats":{"followers":3,"mutuals":"2","unread_visitors":1.9}})"));
    QCOMPARE(s.followers, 3);
    QCOMPARE(s.mutuals, 2);
    QCOMPARE(s.visitors, 0);
    QCOMPARE(s.unreadVisitors, 1);
    QCOMPARE(RelationshipPanelSummarySnapshot::fromJson(obj(R"({"following":"x","visitors":5})")).visitors, 5);
  }

  void memberRecords() {
    // A record with untidy values: padded ids, a blank nickname and avatar that must give way to
    // the next candidate, numbers as text or with a fraction, and a flag given as a word.
    const auto m = RelationshipMemberSnapshot::fromJson(
        obj("{\"id\":\" 11 \",\"tiktok_uid\":\"  700 \",\"nickname\":\" \",\"unique_id\":\"ann\","
            "\"avatar\":\"  \",\"avatar_larger\":\"https://p16.example.com/a.jpeg\",\"is_visitor\":\"yes\","
            "\"visit_count\":\"3\",\"relation_type\":\"follower\",\"can_dm\":\"maybe\","
            "\"existing_conversation\":{},\"follower_count\":12.7}"),
        media());
    QCOMPARE(m.id, QStringLiteral("11"));
    QCOMPARE(m.tiktokUid, QStringLiteral("700"));
    QCOMPARE(m.avatarUrl, QStringLiteral("https://p16.example.com/a.jpeg"));
    QVERIFY(m.isVisitor);
    QCOMPARE(m.visitCount, 3);
    QCOMPARE(m.followerCount, 12);
    // An unclear word leaves canDm without a value, which keeps "not known" apart from the
    // definite no checked in the second record.
    QVERIFY(!m.canDm.has_value());
    // An empty map counts as no conversation, so code testing this member does not take it for one
    // without an id.
    QVERIFY(!m.existingConversation);
    // No follower_relation: the relation is read from the member itself.
    QVERIFY(m.followerRelation.isVisitor);
    QCOMPARE(m.followerRelation.relationType, QStringLiteral("follower"));
    QCOMPARE(m.displayName(), QStringLiteral("@ann"));
    QVERIFY(m.hasConversationTargetUID());

    const auto withRelation = RelationshipMemberSnapshot::fromJson(
        obj(R"({"is_visitor":true,"can_dm":"no","follower_relation":{"relation_type":"mutual"},)"
            R"("existing_conversation":{"conversation_id":" c1 ","last_message":" hi ","unread_count":"2"}})"),
        media());
    // With a follower_relation map the visitor flag comes from that map alone. It has none, so the
    // relation says no although the member itself says is_visitor.
    QVERIFY(!withRelation.followerRelation.isVisitor);
    QCOMPARE(withRelation.followerRelation.relationType, QStringLiteral("mutual"));
    QCOMPARE(withRelation.canDm, std::optional<bool>(false));
    QVERIFY(withRelation.existingConversation);
    QCOMPARE(withRelation.existingConversation->conversationId, QStringLiteral("c1"));
    // Only the id is trimmed; the message text keeps its spaces.
    QCOMPARE(withRelation.existingConversation->lastMessage, QStringLiteral(" hi "));
    QCOMPARE(withRelation.existingConversation->unreadCount, 2);
    QVERIFY(!withRelation.hasConversationTargetUID());
  }

  void displayNames_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("nickname") << R"({"nickname":" Ann ","unique_id":"ann"})" << "Ann"
                              << "Ann";
    QTest::newRow("unique id") << R"({"unique_id":"ann","tiktok_uid":"7"})" << "@ann"
                               << "@ann";
    // A blank nickname and unique id are skipped like missing ones, and the uid is shown without
    // the "@" that a unique id gets.
    QTest::newRow("uid") << R"({"nickname":"  ","unique_id":" ","tiktok_uid":"7"})" << "7"
                         << "7";
    QTest::newRow("nothing") << R"({"nickname":"  "})" << QStringLiteral("未知用户") << QStringLiteral("Unknown user");
  }
  void displayNames() {
    QFETCH(QString, member);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    const auto m = RelationshipMemberSnapshot::fromJson(obj(member.toUtf8().constData()), media());
    // Relies on Chinese being the language in force outside inUiLanguage, which the next line uses
    // to run the same call in English.
    QCOMPARE(m.displayName(), zh);
    QCOMPARE(inUiLanguage(true, [&] { return m.displayName(); }), en);
  }

  void membersPageSkipsRowsThatAreNoMaps() {
    // Five rows go in and two members come out: the number, the plain text and the empty map are
    // dropped, while the last row, a map given as JSON text, is decoded.
    const auto page = relationship_records::readMembersPage(
        obj("{\"members\":[{\"id\":\"1\"},3,\"x\",{},\"{\\\"id\\\":\\\"2\\\"}\"],"
            "\"pagination\":{\"total\":2,\"page\":1,\"page_size\":20}}"),
        1, 20, media());
    QCOMPARE(page.members.size(), 2);
    QCOMPARE(page.members.at(1).id, QStringLiteral("2"));
    QVERIFY(!page.hasMore);
    QVERIFY(relationship_records::readMembersPage(obj(R"({"rows":[{"id":"1"}]})"), 1, 20, media()).members.isEmpty());
  }

  void requestState_data() {
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("fallbackAccount");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("canApprove");
    QTest::addColumn<bool>("canDelete");
    QTest::newRow("request as the text 1")
        << R"({"is_request":"1","account_id":"5","participant_user_id":"u","participant_sec_uid":"s","conversation_short_id":"9"})"
        << "" << true << true << true;
    QTest::newRow("approved") << R"({"is_request":true,"is_approved":true,"account_id":"5"})" << "" << false << false
                              << false;
    QTest::newRow("no request") << R"({"is_request":"on","account_id":"5"})" << "" << false << false << false;
    // The sec uid is trimmed and the account comes from the fallback. Approving needs no short id,
    // but deleting does.
    QTest::newRow("sec uid from its alias, short id missing")
        << R"({"is_request":true,"user_id":"u","sec_uid":" s "})" << "5" << true << true << false;
    // The reverse case: without participant ids approving is out, yet account and short id are
    // enough to delete.
    QTest::newRow("only the short id") << R"({"is_request":true,"conversationShortId":"9"})" << "5" << true << false
                                       << true;
    // A pending request without an account still has a state, only with no action available.
    QTest::newRow("no account anywhere") << R"({"is_request":true,"conversation_short_id":"9"})" << "" << true << false
                                         << false;
    QTest::newRow("empty meta") << "{}" << "5" << false << false << false;
  }
  void requestState() {
    QFETCH(QString, meta);
    QFETCH(QString, fallbackAccount);
    QFETCH(bool, exists);
    QFETCH(bool, canApprove);
    QFETCH(bool, canDelete);
    const auto state =
        ConversationRequestActionState::build(QStringLiteral(" c1 "), obj(meta.toUtf8().constData()), fallbackAccount);
    QCOMPARE(state.has_value(), exists);
    // Rows that expect no state end here, since the checks below dereference it.
    if (!state) return;
    QCOMPARE(state->conversationId, QStringLiteral("c1"));
    QCOMPARE(state->canApprove(), canApprove);
    QCOMPARE(state->canDelete(), canDelete);
    QCOMPARE(state->hasAvailableAction(), canApprove || canDelete);
    QVERIFY(state->isRequest && !state->isApproved);
    // Equal states must hash alike to work as keys in Qt's hash containers, so a copy has to give
    // the same hash.
    QCOMPARE(qHash(*state), qHash(ConversationRequestActionState(*state)));
  }
};

QTEST_MAIN(PanelRecordsTest)
#include "tst_panel_records.moc"
