// Whether a raw message record belongs to a conversation: exact identifiers (no substring
// or "numerically close" matches), then the conversation's peer among the participants.
#include <QTest>

#include "chat_test_util.h"
#include "core/json/json.h"
#include "core/models/message_matching.h"
#include "fixed_chat_context.h"

using namespace message_matching;

namespace {

// The parsed value is a temporary, so the object is returned by value and outlives it. Each record
// literal must have a JSON object at its root, because as_object() converts no other kind.
boost::json::object parseObject(const QByteArray &text) { return json::parse(text).as_object(); }

}  // namespace

// Qt Test runs each slot once per row of its _data slot and hands over the columns by name, so a
// renamed column must change in both. The slots share no state. They build up from two bare
// identifiers, through one record and the lists read out of it, to the rows chosen from a whole
// reply.
class MessageMatchingTest : public QObject {
  Q_OBJECT
 private slots:
  // With conversationMatch true, a full conversation id may also match as whole colon-separated
  // parts of a longer one. Most rejections run in that looser mode, where a wrong match is easier
  // to get.
  void identifiers_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("conversationMatch");
    QTest::addColumn<bool>("expected");
    QTest::newRow("equal after trimming") << " 0:1:111:222 " << "0:1:111:222" << false << true;
    QTest::newRow("blank never matches") << "" << "" << true << false;
    QTest::newRow("digit 1 is not inside every id") << "1" << "0:1:111:222" << true << false;
    QTest::newRow("a uid is not inside the id") << "222" << "0:1:111:222" << true << false;
    QTest::newRow("longer last uid") << "0:1:111:2223" << "0:1:111:222" << true << false;
    QTest::newRow("shorter last uid") << "0:1:111:222" << "0:1:111:2223" << true << false;
    QTest::newRow("longer first uid") << "0:1:1111:222" << "0:1:111:222" << true << false;
    // Being whole leading parts is not enough: 0, 1 and 111 all stand at the head of the longer
    // id, yet three parts do not make a full conversation id.
    QTest::newRow("head of an id is no id") << "0:1:111" << "0:1:111:2223" << true << false;
    QTest::newRow("full id as whole parts of a longer one") << "0:1:111:222:5" << "0:1:111:222" << true << true;
    QTest::newRow("full id after a scope part") << "0:1:111:222" << "acc-7:0:1:111:222" << true << true;
    // Split at the colons, the first part is "x0" and not "0", so the parts differ even though the
    // text of the shorter id is contained in the longer one.
    QTest::newRow("whole parts only, not a text prefix") << "x0:1:111:222" << "0:1:111:222" << true << false;
    QTest::newRow("parts are not compared for participants") << "0:1:111:222:5" << "0:1:111:222" << false << false;
    // Ids of this size must not pass through a double. Near 7.3e18 neighbouring doubles lie 1024
    // apart, so two ids one apart could turn into the same number.
    QTest::newRow("19-digit ids one apart")
        << "7312345678901234567" << "7312345678901234568" << true << false;
    // A gap of 4000 survives conversion to double here, but a relative tolerance of one part in
    // 10^12 would span about 7.3 million and call the ids equal. The next row has the same gap
    // between small numbers, which rules out a fixed tolerance as well.
    QTest::newRow("19-digit ids 4000 apart") << "7312345678901230000" << "7312345678901234000" << false << false;
    QTest::newRow("short ids 4000 apart") << "1000000" << "1004000" << false << false;
    QTest::newRow("same integer, leading zeros") << "00123" << "123" << false << true;
    QTest::newRow("same integer, plus sign") << "+123" << "123" << false << true;
    QTest::newRow("exponent text is not an integer") << "1e3" << "1000" << false << false;
    QTest::newRow("fraction is not an integer") << "1000.0" << "1000" << false << false;
    // Both values exceed the largest unsigned 64-bit integer, about 1.8e19. Two failed conversions
    // must not count as two equal numbers.
    QTest::newRow("beyond 64 bits differ") << "99999999999999999999" << "99999999999999999998" << false << false;
    // As a double, 1e400 overflows to infinity, so a floating-point comparison would make these
    // two texts equal.
    QTest::newRow("Infinity") << "Infinity" << "1e400" << false << false;
  }
  void identifiers() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, conversationMatch);
    QFETCH(bool, expected);
    QCOMPARE(identifierMatches(a, b, conversationMatch), expected);
    // Matching has to be symmetric, so every row is checked with its arguments swapped too.
    QCOMPARE(identifierMatches(b, a, conversationMatch), expected);
  }

  // An empty shortId or peerUid stands for a value the caller does not know.
  void belongs_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("allowUnknown");
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<QString>("shortId");
    QTest::addColumn<QString>("peerUid");
    QTest::addColumn<bool>("expected");
    const QString conv = QStringLiteral("0:1:111:222");
    QTest::newRow("same conversation id, whoever sent it")
        << QByteArray("{\"conversation_id\":\"0:1:111:222\",\"sender_user_id\":\"999\"}") << false << conv << "" << "222"
        << true;
    // The short id arrives as a JSON number and is compared with text, so all 19 digits must
    // survive the conversion. The next row is one higher and must fail.
    QTest::newRow("short id as a number")
        << QByteArray("{\"conversation_short_id\":7312345678901234567}") << false << conv << "7312345678901234567"
        << "" << true;
    QTest::newRow("short id one apart")
        << QByteArray("{\"conversation_short_id\":7312345678901234568}") << false << conv << "7312345678901234567"
        << "" << false;
    QTest::newRow("short id 4000 apart") << QByteArray("{\"conversationShortId\":\"1004000\"}") << false << conv
                                         << "1000000" << "" << false;
    QTest::newRow("cid 1 names another conversation")
        << QByteArray("{\"cid\":\"1\",\"sender_user_id\":\"999\"}") << false << conv << "" << "222" << false;
    QTest::newRow("another customer's longer uid")
        << QByteArray("{\"conversation_id\":\"0:1:111:2223\",\"sender_user_id\":\"2223\"}") << false << conv << "" << "222"
        << false;
    // A different conversation id does not settle the answer: the participants are still
    // consulted, and sender 222 is the peer. In the two rows above the sender is not the peer
    // either, so they are rejected.
    QTest::newRow("another conversation, sent by the peer")
        << QByteArray("{\"conversation_id\":\"0:1:111:333\",\"sender\":{\"uid\":222}}") << false << conv << "" << "222"
        << true;
    // The value of "conversation" is itself JSON text, which has to be parsed before its
    // conversationId can be read.
    QTest::newRow("id inside the nested conversation map")
        << QByteArray("{\"conversation\":\"{\\\"conversationId\\\":\\\"0:1:111:222\\\"}\"}") << false << conv << "" << ""
        << true;
    QTest::newRow("no ids, allowed unknown") << QByteArray("{\"content\":\"x\"}") << true << conv << "" << "" << true;
    QTest::newRow("no ids, nobody known") << QByteArray("{\"content\":\"x\"}") << false << conv << "" << "222"
                                          << false;
    QTest::newRow("no ids, to_uid is the peer") << QByteArray("{\"to_uid\":\" 222 \"}") << false << conv << "" << "222"
                                                << true;
    QTest::newRow("no ids, a longer uid is not the peer")
        << QByteArray("{\"to_uid\":\"2220\"}") << false << conv << "" << "222" << false;
    // The second list entry is an object encoded as text, so list elements need the same decoding
    // as nested maps.
    QTest::newRow("no ids, participants list holds the peer")
        << QByteArray("{\"participants\":[{\"user_id\":\"5\"},\"{\\\"uid\\\":\\\"222\\\"}\"]}") << false << conv << "" << "222"
        << true;
    // Without a peer uid, the candidates come from the conversation id: 0:1:111:222 gives 222 and
    // 111, and the receiver is 111.
    QTest::newRow("no ids, no peer uid: a uid of the conversation id")
        << QByteArray("{\"receiver\":{\"id\":\"111\"}}") << false << conv << "" << "" << true;
    // If the leading parts 0 and 1 counted as uids, a participant with id 1 would match every
    // conversation whose id starts with 0:1.
    QTest::newRow("no ids, no peer uid: digits 0 and 1 are no uids")
        << QByteArray("{\"receiver\":{\"id\":\"1\"}}") << false << conv << "" << "" << false;
    // Levels count objects, not the lists around them: sender is 1, user 2, the participants entry
    // 3 and member 4, where the uid is still read. The next row adds one more user object, and its
    // uid at level 5 is ignored.
    QTest::newRow("participant four levels down")
        << QByteArray("{\"sender\":{\"user\":{\"participants\":[{\"member\":{\"uid\":\"222\"}}]}}}") << false << conv << ""
        << "222" << true;
    QTest::newRow("participant five levels down")
        << QByteArray("{\"sender\":{\"user\":{\"participants\":[{\"member\":{\"user\":{\"uid\":\"222\"}}}]}}}") << false << conv
        << "" << "222" << false;
    QTest::newRow("a 19-digit peer one apart")
        << QByteArray("{\"sender_user_id\":7312345678901234568}") << false << conv << "" << "7312345678901234567"
        << false;
    QTest::newRow("wrapped TikTok record: the inner message names the conversation")
        << QByteArray("{\"message\":{\"conversation_id\":\"0:1:111:222\",\"server_message_id\":\"7\","
                      "\"content\":\"hi\"}}")
        << false << conv << "" << "" << true;
    QTest::newRow("wrapped TikTok record of another conversation")
        << QByteArray("{\"message\":{\"conversation_id\":\"0:1:111:2223\",\"server_message_id\":\"7\","
                      "\"content\":\"hi\"}}")
        << false << conv << "" << "222" << false;
    // Values of unexpected kinds must be passed over without an exception. The peer's uid does
    // occur, but only inside lists nested within lists, and it must not be found there.
    QTest::newRow("wrong kinds everywhere")
        << QByteArray("{\"conversation\":[1],\"sender\":7,\"receiver\":\"[x\",\"participants\":{\"a\":[null,1,\"x\"]},"
                      "\"users\":[[[{\"uid\":\"222\"}]]]}")
        << false << conv << "" << "222" << false;
  }
  void belongs() {
    QFETCH(QByteArray, record);
    QFETCH(bool, allowUnknown);
    QFETCH(QString, conversationId);
    QFETCH(QString, shortId);
    QFETCH(QString, peerUid);
    QTEST(messageBelongsToConversation(parseObject(record), allowUnknown, conversationId, shortId, peerUid),
          "expected");
  }

  void candidatesFromConversationId_data() {
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<QStringList>("expected");
    // Parts are taken from the right, and 0 and 1 are dropped, which leaves 222 before 111.
    QTest::newRow("TikTok id: peer side first") << "0:1:111:222" << QStringList{"222", "111"};
    QTest::newRow("no colon") << " 777 " << QStringList{"777"};
    QTest::newRow("0") << "0" << QStringList{};
    QTest::newRow("1") << "1" << QStringList{};
    QTest::newRow("blank") << "  " << QStringList{};
    // Read from the right, this gives a, b, a blank and a again. The blank and the repeat are
    // dropped, and the first occurrence keeps its place.
    QTest::newRow("repeats and blanks") << "a::b:a" << QStringList{"a", "b"};
  }
  void candidatesFromConversationId() {
    QFETCH(QString, conversationId);
    QTEST(participantCandidatesFromConversationId(conversationId), "expected");
  }

  void identifiersOfARecord() {
    const auto record = parseObject(
        "{\"conversation_id\":\"0:1:111:222\",\"cid\":\"0:1:111:222\",\"conversation_short_id\":73,"
        "\"conversation\":{\"conversation_short_id\":\"73\",\"conversationId\":\"other\"},\"id\":\"m1\","
        "\"sender\":{\"uid\":\"222\"},\"to_user_id\":\"111\"}");
    // The cid repeats the conversation id, and the number 73 and the text "73" are one identifier,
    // so five fields give three entries. The comparison checks their order too.
    QCOMPARE(recordConversationIdentifiers(record), (QStringList{"0:1:111:222", "73", "other"}));
    // The record's own id counts as a participant candidate too.
    QCOMPARE(recordParticipantIdentifiers(record), (QStringList{"111", "222", "m1"}));
  }

  void deepAndWideRecordsStayBounded() {
    boost::json::value deep = boost::json::object{{"uid", "222"}};
    // Each turn wraps the value in one more members list, so the uid ends up 200 objects below the
    // record.
    for (int i = 0; i < 200; ++i) {
      boost::json::value next = boost::json::object{{"members", boost::json::array{std::move(deep)}}};
      deep = std::move(next);
    }
    // Only four levels below the record are read.
    QCOMPARE(messageMatchesParticipant(deep.as_object(), QStringLiteral("222")), false);
    boost::json::array wide;
    for (int i = 0; i < 10000; ++i) wide.push_back(boost::json::object{{"uid", std::to_string(i)}});
    const boost::json::object record{{"participants", std::move(wide)}};
    // The uids run from 0 to 9999, so this one is in the last entry: the limit applies to depth,
    // not to the length of a list. The uid 10000 is one past the end and must be missing.
    QVERIFY(messageMatchesParticipant(record, QStringLiteral("9999")));
    QVERIFY(!messageMatchesParticipant(record, QStringLiteral("10000")));
  }

  // The remote conversation fallback: the rows of one conversation from a TikTok-side reply.
  void fallbackRowsOfOneConversation_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("ids");
    // Row 2 names conversation 333 and was sent by 333, so it is dropped. Row 3 names no
    // conversation and stays. Row 4 matches through the numeric short id 7001 in the map beside
    // its wrapped message.
    QTest::newRow("only the rows of the conversation, and rows that name none")
        << J("{'data':{'messages':[{'msg_id':'1','conversation_id':'0:1:111:222','content':'a'},"
             "{'msg_id':'2','conversation_id':'0:1:111:333','sender_user_id':'333','content':'b'},"
             "{'msg_id':'3','content':'c'},"
             "{'message':{'msg_id':'4','content':'d'},'conversation':{'conversation_short_id':7001}}]}}")
        << QStringList{"1", "3", "4"};
    QTest::newRow("another conversation sent by the peer belongs")
        << J("{'messages':[{'msg_id':'5','conversation_id':'0:1:111:999','sender_user_id':'222','content':'x'}]}")
        << QStringList{"5"};
    QTest::newRow("a reply naming no row of the conversation gives none")
        << J("{'messages':[{'msg_id':'6','conversation_id':'0:1:111:333','sender_user_id':'333','content':'x'},"
             "{'msg_id':'7','conversation_id':'0:1:111:444','sender_user_id':'444','content':'y'}]}")
        << QStringList{};
    QTest::newRow("other conversations' rows stay out beside a matching one")
        << J("{'messages':[{'msg_id':'8','conversation_id':'0:1:111:333','sender_user_id':'333','content':'x'},"
             "{'msg_id':'9','conversation_short_id':'7001','content':'y'}]}")
        << QStringList{"9"};
    QTest::newRow("records that are empty maps give nothing") << J("{'messages':[{},{},'{}']}") << QStringList{};
    QTest::newRow("no records") << J("{'data':{'has_more':false}}") << QStringList{};
  }
  void fallbackRowsOfOneConversation() {
    QFETCH(QByteArray, reply);
    const FixedChatContext ctx;
    const boost::json::object replyObject = parseObject(reply);
    QStringList ids;
    // Ids are gathered in the order returned, so a row in the wrong position fails the test just
    // as a missing one does.
    for (const Message &m : collectConversationScopedFallbackMessages(
             QStringLiteral("0:1:111:222"), QStringLiteral("7001"), QStringLiteral("222"), replyObject, u"test", ctx))
      ids << m->id;
    QTEST(ids, "ids");
  }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(MessageMatchingTest)
#include "tst_message_matching.moc"
