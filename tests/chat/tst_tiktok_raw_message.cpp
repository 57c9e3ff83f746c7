// TikTok's raw message records: finding the list in a reply however it is nested, unwrapping,
// normalising each record into the backend shape (ids, content, placeholders), and paging.
#include <QTest>

#include "chat_test_util.h"
#include "core/json/json.h"
#include "core/models/message_content.h"
#include "core/models/tiktok_raw_message.h"

using chat_test::parse;
using chat_test::parseObject;

namespace {

// Renders a list as one comparable line. A map gives its msg_id, or empty text if it has none;
// anything that asMap reads as empty is written out as JSON. A list of 'x' and {'foo':1} therefore
// gives the quoted x, a comma and nothing after it.
QByteArray ids(const chat_json::ListRef &list) {
  QByteArrayList out;
  for (const auto &item : *list) {
    const chat_json::MapRef m = chat_json::asMap(&item);
    out << (m.empty() ? json::serialize(item) : chat_json::textOf(m.find("msg_id")).toUtf8());
  }
  return out.join(',');
}

// Normalises a record and reads one field as text, which hides whether the field was a number or a
// string. Tests that care about the JSON type serialize the value instead.
QString normalizedField(const QByteArray &record, std::string_view key) {
  const boost::json::object n = tiktok_raw::normalizeRawMessage(parseObject(record));
  return chat_json::textOf(chat_json::find(n, key));
}

}  // namespace

// In these tests QTEST compares a result with the column of the current row that its second
// argument names.
class TikTokRawMessageTest : public QObject {
  Q_OBJECT
 private slots:
  // The rows fix both where lists are looked for and which one wins: first a list whose maps look
  // like messages, then a list that at least holds a map, and last a non-empty list of anything
  // else.
  void collectRawMessages_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("top-level messages") << J("{'messages':[{'msg_id':'1'},{'msg_id':'2'}]}")
                                        << QByteArray("1,2");
    // The list itself is a string of JSON inside the reply, so it has to be decoded before its
    // elements can be judged.
    QTest::newRow("data.messages as JSON text")
        << J("{'data':{'messages':'[{\\'msg_id\\':\\'7\\',\\'content\\':\\'hi\\'}]'}}") << QByteArray("7");
    // Both lists hold messages, so only the order of the search can decide: body is asked before
    // data, although data stands first in the reply.
    QTest::newRow("body before data") << J("{'data':{'list':[{'msg_id':'d'}]},'body':{'msg_list':[{'msg_id':'b'}]}}")
                                      << QByteArray("b");
    // The outer list is met first, but {'foo':1} has no message key, so it is passed over for the
    // one in payload.
    QTest::newRow("a list that looks like messages wins over an earlier one")
        << J("{'list':[{'foo':1}],'payload':{'items':[{'msg_id':'w'}]}}") << QByteArray("w");
    // The list x sits inside the maps a, b, c and d. One more map around it, as in the next row,
    // puts it beyond the depth limit and the result is empty.
    QTest::newRow("four levels deep under other keys")
        << J("{'a':{'b':{'c':{'d':{'x':[{'msg_id':'deep'}]}}}}}") << QByteArray("deep");
    QTest::newRow("five levels deep is too deep")
        << J("{'a':{'b':{'c':{'d':{'e':{'x':[{'msg_id':'deeper'}]}}}}}}") << QByteArray();
    QTest::newRow("nested map given as JSON text")
        << J("{'result':'{\\'inner\\':{\\'rows\\':[{\\'msg_id\\':\\'t\\'}]}}'}") << QByteArray("t");
    // No list looks like messages, so one holding any map is taken whole, the text 'x' included.
    QTest::newRow("maps without message keys still map")
        << J("{'items':['x',{'foo':1}]}") << J("'x',");
    QTest::newRow("a non-empty list of texts is the last resort") << J("{'list':['a','b']}")
                                                                   << J("'a','b'");
    QTest::newRow("nothing") << J("{'data':{'total':3}}") << QByteArray();
    // A number, a list, broken JSON text and null where maps or lists are expected must end in an
    // empty result, not in an exception.
    QTest::newRow("wrong types everywhere")
        << J("{'messages':5,'body':[1],'data':'{broken','payload':null}") << QByteArray();
  }
  void collectRawMessages() {
    QFETCH(QByteArray, reply);
    QTEST(ids(tiktok_raw::collectRawMessages(parseObject(reply))), "expected");
  }

  // The messages exist only as JSON text in the reply, so the list is decoded during the search.
  // The inner block destroys the reply before the list is read, which works only if the result
  // keeps the decoded data alive itself.
  void decodedListOutlivesTheReply() {
    chat_json::ListRef list;
    {
      const boost::json::object reply = parseObject(J("{'data':'{\\'messages\\':[{\\'msg_id\\':\\'9\\'}]}'}"));
      list = tiktok_raw::collectRawMessages(reply);
    }
    QCOMPARE(ids(list), QByteArray("9"));
  }

  // The key decides, not its value: a null msg_type is enough. A conversation id counts only
  // together with a party, since a conversation record carries one as well.
  void shapeTests_data() {
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<bool>("looksLikeMessage");
    QTest::newRow("message key even when null") << J("{'msg_type':null}") << true;
    QTest::newRow("conversation and party") << J("{'conversation_id':'c','participant_user_id':'1'}")
                                            << true;
    QTest::newRow("conversation alone") << J("{'conversation_id':'c','title':'x'}") << false;
    QTest::newRow("structure key") << J("{'ext':{}}") << true;
    QTest::newRow("wrapped message") << J("{'entry':{'content':'x'}}") << true;
    // A wrapper may hold its message as JSON text; it is decoded before its keys are checked.
    QTest::newRow("wrapped message as JSON text") << J("{'item':'{\\'msg_id\\':1}'}") << true;
    QTest::newRow("wrapped without message keys") << J("{'item':{'foo':1}}") << false;
    QTest::newRow("empty") << QByteArray("{}") << false;
  }
  void shapeTests() {
    QFETCH(QByteArray, map);
    QTEST(tiktok_raw::looksLikeMessageMap(parseObject(map)), "looksLikeMessage");
  }

  void unwrapLiftsMessageAndConversation() {
    // Both levels have a content, so the test shows which wins: the inner message's fields
    // override those of the record around it.
    const boost::json::object record = parseObject(
        J("{'message':{'msg_id':'11','content':'inner','sender_user_id':'6'},'content':'outer',"
        "'conversation':{'conversation_id':'0:1:6:7','conversation_short_id':7001}}"));
    const chat_json::MapRef u = tiktok_raw::unwrapMessageMap(record);
    QCOMPARE(chat_json::textOf(u.find("content")), QStringLiteral("inner"));
    QCOMPARE(json::serialize(*u.find("conversation_id")), J("'0:1:6:7'"));
    // The number 7001 is lifted out of the conversation as text. Comparing the serialized value
    // shows the quotes, which textOf would hide.
    QCOMPARE(json::serialize(*u.find("conversation_short_id")), J("'7001'"));
    // Without a wrapped message the record itself comes back, not a copy.
    const boost::json::object plain = parseObject(J("{'msg_id':'1','conversation':{'conversation_id':'x'}}"));
    // The result refers to plain itself, so plain has to be a named object that outlives it. Its
    // conversation_id is not lifted either, as that happens only along with a wrapped message.
    QVERIFY(tiktok_raw::unwrapMessageMap(plain).get() == &plain);
  }

  void normalizeKeyOrderAndValues() {
    // Comparing the serialized text checks key order and the explicit nulls as well as the values.
    // The id is text made from server_message_id, which itself stays a number; the sender comes
    // from the nested uid, and status, kind and conversationId come from the outer record.
    const boost::json::object n = tiktok_raw::normalizeRawMessage(parseObject(
        J("{'msg':{'server_message_id':7301,'sender':{'uid':6},'msg_type':'7','content':'{\\'text\\':\\'hello\\'}',"
        "'create_time':1700000000,'is_self':1},'conversationId':'0:1:6:7','status':2,'kind':'text'}")));
    QCOMPARE(json::serialize(boost::json::value(n)),
             QByteArray(J("{'id':'7301','server_message_id':7301,'client_message_id':null,'sender_user_id':'6',"
                        "'message_type':'7','content':'hello','create_time':1700000000,'status':2,'is_self':1,"
                        "'timestamp':null,'conversation_id':'0:1:6:7','account_id':null,'kind':'text',"
                        "'media':null,'media_json':null,'reply_to':null,'reply_to_json':null,'reactions':null,"
                        "'reactions_json':null,'audit_id':null,'operator_marker':null,'send_audit':null,"
                        "'failure_reason':null}")));
  }

  // A record without a type code gets type 7. Text found in the record is used first; without any,
  // the type code picks the placeholder.
  void normalizeContent_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("type");
    QTest::newRow("JSON text with text") << J("{'msg_id':1,'content':'{\\'text\\':\\' hi \\'}'}")
                                         << QStringLiteral("hi") << QStringLiteral("7");
    // JSON text without a known text key is kept unchanged, so the data in it is not lost to
    // whoever reads the content later.
    QTest::newRow("JSON text without text keys stays")
        << J("{'msg_id':1,'content':'{\\'aweme_id\\':\\'1\\'}'}") << JS("{'aweme_id':'1'}")
        << QStringLiteral("7");
    // The address does not become the content of a voice message, nor of the video below; only the
    // picture code puts its address there.
    QTest::newRow("voice with a media address") << J("{'msg_id':1,'msg_type':31,'url':'https://v/a.m4a'}")
                                                << QStringLiteral("[语音]") << QStringLiteral("31");
    QTest::newRow("picture code with an address")
        << J("{'msg_id':1,'type':27,'image':{'url_list':['https://p/x.jpg']}}")
        << QStringLiteral("https://p/x.jpg") << QStringLiteral("27");
    QTest::newRow("picture code without an address") << J("{'msg_id':1,'type':27}")
                                                     << QStringLiteral("[图片]") << QStringLiteral("27");
    QTest::newRow("sticker code") << J("{'msg_id':1,'messageType':8}") << QStringLiteral("[表情]")
                                  << QStringLiteral("8");
    QTest::newRow("video code") << J("{'msg_id':1,'msg_type':30,'url':'https://v/1.mp4'}")
                                << QStringLiteral("[视频]") << QStringLiteral("30");
    QTest::newRow("reaction") << J("{'msg_id':1,'msg_type':52,'reaction_text':'😀'}")
                              << QStringLiteral("[表情反应] 😀") << QStringLiteral("52");
    // The marker is already in the text, so it is not put in front a second time.
    QTest::newRow("reaction already marked") << J("{'msg_id':1,'msg_type':52,'emoji':'[表情反应] ❤'}")
                                             << QStringLiteral("[表情反应] ❤") << QStringLiteral("52");
    QTest::newRow("bare reaction") << J("{'msg_id':1,'msg_type':52}") << QStringLiteral("[表情反应]")
                                   << QStringLiteral("52");
    QTest::newRow("unknown code") << J("{'msg_id':1,'msg_type':99}") << QStringLiteral("[非文本消息]")
                                  << QStringLiteral("99");
    // The body is JSON text, so it is decoded first and its content key read from the result.
    QTest::newRow("text in body") << J("{'msg_id':1,'body':'{\\'content\\':\\'from body\\'}'}")
                                  << QStringLiteral("from body") << QStringLiteral("7");
    QTest::newRow("text in ext_json") << J("{'msg_id':1,'ext_json':{'desc':'from ext'}}")
                                      << QStringLiteral("from ext") << QStringLiteral("7");
    // The caption lies under a map, a list and another map, at none of the usual places, so only
    // the search through nested values reaches it.
    QTest::newRow("nested text found by the search")
        << J("{'msg_id':1,'card':{'share':[{'caption':'look at this'}]}}")
        << QStringLiteral("look at this") << QStringLiteral("7");
    // Scalars are ids, codes and times: never the text of a message without text.
    QTest::newRow("voice record of numbers gets its placeholder")
        << QByteArray(J("{'server_message_id':7301,'msg_type':31,'create_time':1700000000,"
                      "'sender':{'uid':6,'nickname':'Bob','sec_uid':'MS4w'},'ext':{'duration':3}}"))
        << QStringLiteral("[语音]") << QStringLiteral("31");
    // Neither the width of 640, the status nor the false flag may be taken for text, or the
    // picture would show up as a number.
    QTest::newRow("picture record of numbers gets its placeholder")
        << J("{'msg_id':'9','msg_type':27,'status':1,'extra':{'width':640,'is_gif':false}}")
        << QStringLiteral("[图片]") << QStringLiteral("27");
  }
  void normalizeContent() {
    QFETCH(QByteArray, record);
    QTEST(normalizedField(record, "content"), "content");
    QTEST(normalizedField(record, "message_type"), "type");
  }

  // A record without any id gets one built from sender, time and a part that depends on the
  // content. It must come out the same on each call, or the same message read twice would look
  // like two.
  void fallbackIdIsStable() {
    const QByteArray record = J("{'sender_user_id':'6','create_time':'1700000000','content':'hi'}");
    const QString id = normalizedField(record, "id");
    QVERIFY2(id.startsWith(u"fallback_6_1700000000_"), qPrintable(id));
    QCOMPARE(normalizedField(record, "id"), id);
    // Sender and time are equal and only the content differs, so the last part of the id has to
    // keep the two messages apart.
    QVERIFY(normalizedField(J("{'sender_user_id':'6','create_time':'1700000000','content':'ho'}"), "id") != id);
    // timestamp_ms is the last resort of the fallback id's time.
    QVERIFY(normalizedField(J("{'timestamp_ms':1700000000123,'create_time':0,'content':'x'}"), "id")
                .startsWith(u"fallback__1700000000123_"));
  }

  void senderAndTimes_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QByteArray>("createTime");
    QTest::addColumn<QByteArray>("timestamp");
    // This id has 19 digits, more than a double can hold exactly (2^53 has 16), so a detour
    // through floating point would change its last digits.
    QTest::newRow("from_user_id number") << J("{'from_user_id':7312345678901234567,'time':5}")
                                         << QStringLiteral("7312345678901234567") << QByteArray("5")
                                         << QByteArray("null");
    // A time given as text is passed on as it stands, not converted to a number, and here
    // create_at fills both fields.
    QTest::newRow("sender text") << J("{'sender':' 42 ','create_at':'2024-03-01T08:00:00Z'}")
                                 << QStringLiteral("42") << J("'2024-03-01T08:00:00Z'")
                                 << J("'2024-03-01T08:00:00Z'");
    // For create_time the 8 of timestamp_ms comes before the 9 of timestamp, while the timestamp
    // field keeps the 9.
    QTest::newRow("timestamp last for create_time") << J("{'timestamp':9,'timestamp_ms':8}") << QString()
                                                    << QByteArray("8") << QByteArray("9");
    // The two fields differ when no time is found: create_time falls back to 0, timestamp to null.
    QTest::newRow("nothing") << J("{'content':'x'}") << QString() << QByteArray("0") << QByteArray("null");
  }
  void senderAndTimes() {
    QFETCH(QByteArray, record);
    const boost::json::object n = tiktok_raw::normalizeRawMessage(parseObject(record));
    QTEST(chat_json::textOf(chat_json::find(n, "sender_user_id")), "sender");
    // at() throws on a missing key, so this also shows that the key is there when the record has
    // no time. Serializing tells 5 from '5' and 0 from null.
    QTEST(json::serialize(n.at("create_time")), "createTime");
    QTEST(json::serialize(n.at("timestamp")), "timestamp");
  }

  void hasMore_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("expected");
    QTest::newRow("flag") << J("{'has_more':true}") << true;
    QTest::newRow("number 2") << J("{'data':{'has_more':2}}") << true;
    QTest::newRow("number 0.5") << J("{'has_more':0.5}") << false;
    // The number 2 means yes, but the text '2' decides nothing, so the search moves on to the flag
    // in data.
    QTest::newRow("text 2 is not decisive") << J("{'has_more':'2','data':{'hasMore':'yes'}}") << true;
    QTest::newRow("text no") << J("{'payload':{'has_more':' No '}}") << false;
    QTest::newRow("pagination") << J("{'data':{'pagination':{'hasMore':1}}}") << true;
    // The flag is also found inside a list under a key of no special meaning.
    QTest::newRow("nested anywhere") << J("{'x':[{'y':{'has_more':'true'}}]}") << true;
    QTest::newRow("nothing") << J("{'data':{}}") << false;
  }
  void hasMore() {
    QFETCH(QByteArray, reply);
    QTEST(tiktok_raw::parseUserMessageHasMore(parseObject(reply)), "expected");
  }

  void nextCursor_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("next_cursor") << J("{'data':{'next_cursor':'120'}}") << qint64(100) << qint64(120);
    // 50 lies behind the current 100 and is skipped; 130.7 is cut to 130 and is the first to move
    // forward.
    QTest::newRow("first one that moves forward") << J("{'next_cursor':50,'data':{'cursor':130.7}}")
                                                  << qint64(100) << qint64(130);
    // Hexadecimal text is accepted: 0x100 is 256, which is beyond 100.
    QTest::newRow("nested max_cursor") << J("{'x':{'max_cursor':'0x100'}}") << qint64(100) << qint64(256);
    // A cursor equal to the current one does not count as progress and 'abc' is no number, so the
    // current value comes back. A caller can compare the two to notice that paging has stalled.
    QTest::newRow("none moves forward") << J("{'next_cursor':100,'cursor':'abc'}") << qint64(100)
                                        << qint64(100);
  }
  void nextCursor() {
    QFETCH(QByteArray, reply);
    QFETCH(qint64, current);
    QTEST(tiktok_raw::parseUserMessageNextCursor(parseObject(reply), current), "expected");
  }

  void urlSearchDepth() {
    // Values at depths 0 to 4 are searched: an address inside four maps (at depth 4) is
    // found, inside five it is not.
    QByteArray four = J("'https://a/x.png'");
    // Each pass wraps the value in one more map, so after four passes the address sits at depth 4;
    // v5 adds the fifth map.
    for (int i = 0; i < 4; ++i) four = "{\"url\":" + four + "}";
    const boost::json::value v4 = parse(four);
    QCOMPARE(message_content::extractUrlFromDynamic(&v4), QStringLiteral("https://a/x.png"));
    const boost::json::value v5 = parse("{\"url\":" + four + "}");
    QCOMPARE(message_content::extractUrlFromDynamic(&v5), QString());
    const boost::json::value text = parse(J("'see \\u0027https://b/y.jpg\\u0027 now'"));
    QCOMPARE(message_content::extractUrlFromDynamic(&text), QStringLiteral("https://b/y.jpg"));
    // This address has no image extension and still counts as a picture, while an ordinary page
    // address does not.
    QVERIFY(message_content::looksLikeRenderableImageContent(u"https://p16-sign.tiktokcdn.com/sticker/abc"));
    QVERIFY(!message_content::looksLikeRenderableImageContent(u"https://example.com/page"));
  }
};

// Runs with a QCoreApplication, as nothing here needs a display.
QTEST_GUILESS_MAIN(TikTokRawMessageTest)
#include "tst_tiktok_raw_message.moc"
