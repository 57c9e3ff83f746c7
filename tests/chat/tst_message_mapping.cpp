// Backend message rows and raw TikTok replies mapped into messages: ids and row ids, types
// from kinds and codes, content and placeholders, own and peer decoration, parts, and the
// whole road from a reply to a merged, ordered list.
#include <QTest>
#include <limits>

#include "chat_test_util.h"
#include "core/models/message_content.h"
#include "core/models/message_mapping.h"
#include "core/models/message_merge.h"
#include "core/models/tiktok_raw_message.h"
#include "fixed_chat_context.h"
#include "test_language.h"

using chat_test::parseObject;

// Checks the mapping by tables: a `_data` slot fills rows, and the slot of the same name fetches
// them and compares the result with the expected columns. Most rows are JSON text that map()
// parses and turns into a Message under a FixedChatContext, which supplies the account uids,
// metas, profiles and clock. The key order slot maps a record again under many key orders, and the
// last one runs a whole reply through collecting, normalizing, mapping and merging. The slots
// share no state, so they can run alone or in any order. The metatype declarations let these types
// be table columns.
Q_DECLARE_METATYPE(MessageType)
Q_DECLARE_METATYPE(MessageStatus)
Q_DECLARE_METATYPE(std::optional<MessageType>)

namespace {

// The tables below spell these uids and the conversation id out as literal text. A change here has
// to be made there too, or the rows no longer find the meta by conversation id and lose the peer's
// name and avatar.
const QString kAccountUid = QStringLiteral("6900000000000000001");
const QString kPeerUid = QStringLiteral("7000000000000000002");
const QString kConversation = QStringLiteral("0:1:6900000000000000001:7000000000000000002");

// A window with one conversation whose meta names its peer.
FixedChatContext conversationContext() {
  FixedChatContext ctx;
  // The key acc-1 is the same as the meta's account_id, which ties the conversation to this
  // account's uid.
  ctx.accountTikTokUids.insert(QStringLiteral("acc-1"), kAccountUid);
  // The meta holds two different avatars on purpose: the peer rows expect lily.jpeg, so a mapping
  // that took the relation's lily-large.jpeg ahead of participant_avatar would fail them.
  ctx.metas[kConversation] = parseObject(
      J("{'account_id':'acc-1','participant_user_id':'7000000000000000002','participant_nickname':'Lily',"
        "'participant_username':'lily.k','participant_avatar':'https://p16.tiktokcdn.com/lily.jpeg',"
        "'follower_relation':{'avatar_larger':'https://p16.tiktokcdn.com/lily-large.jpeg'}}"));
  return ctx;
}

// The parsed object is a temporary that is gone when this returns, so the Message must not keep
// views into the row's JSON.
Message map(const QByteArray &row, const FixedChatContext &ctx) {
  return message_mapping::mapToChatMessage(parseObject(row), ctx);
}

// The record's keys in the order `order` gives (a permutation of their places).
boost::json::object reordered(const boost::json::object &record, const QList<qsizetype> &order) {
  // Pointers into `record` avoid copying the values twice; they hold because the record is const
  // and is not touched while they are in use.
  std::vector<const boost::json::key_value_pair *> entries;
  for (const auto &entry : record) entries.push_back(&entry);
  boost::json::object out;
  // A JSON object keeps its keys in the order they were added, so the order {2, 0, 1} turns keys
  // a, b, c into c, a, b. The places are not checked here: each must be below the record's size,
  // and a place left out would drop its key.
  for (qsizetype at : order) out.emplace(entries[size_t(at)]->key(), entries[size_t(at)]->value());
  return out;
}

// Orders of n keys: as written, reversed, every rotation, and six fixed shuffles.
QList<QList<qsizetype>> keyOrders(qsizetype n) {
  // Gives n + 7 orders: the written one, the reversed one, n - 1 rotations and six shuffles, so 11
  // for a record of four keys. Small records get repeats, which cost time but do no harm.
  QList<qsizetype> written;
  for (qsizetype i = 0; i < n; ++i) written.append(i);
  QList<QList<qsizetype>> orders{written, QList<qsizetype>(written.crbegin(), written.crend())};
  // Starts at 1 because a rotation by 0 is the written order again. With n = 4 and r = 1 the order
  // is 1, 2, 3, 0; over all rotations every key comes first once.
  for (qsizetype r = 1; r < n; ++r) {
    QList<qsizetype> rotated = written.mid(r) + written.first(r);
    orders.append(rotated);
  }
  // State of a 32-bit xorshift generator. The fixed seed gives the same shuffles on every run, so
  // a failing order can be repeated. The seed must not be 0, since xorshift never leaves 0, and
  // the type must stay unsigned so that the left shifts simply drop the high bits.
  quint32 x = 2463534242u;
  // x is not reset between shuffles; starting it again here would make all six the same.
  for (int shuffle = 0; shuffle < 6; ++shuffle) {
    QList<qsizetype> o = written;
    // Fisher-Yates from the end: place i swaps with one from 0 to i, itself included, so the list
    // stays a permutation. With n of 0 or 1 the loop does not run.
    for (qsizetype i = n - 1; i > 0; --i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      std::swap(o[i], o[qsizetype(x % quint32(i + 1))]);
    }
    orders.append(o);
  }
  return orders;
}

// One field of a message as text, by the names the table below uses.
QString fieldText(const Message &m, const QString &field) {
  // An absent optional part reads as "(none)", while an empty text stays empty. A row can
  // therefore tell a missing avatar, "avatar=(none)", from a row id that is blank, "row=".
  if (field == u"id") return m->id;
  if (field == u"row") return m->rowId;
  if (field == u"client") return m->clientMessageId;
  if (field == u"sender") return m->senderId;
  if (field == u"name") return m->senderName;
  if (field == u"avatar") return m->avatar.value_or(QStringLiteral("(none)"));
  if (field == u"content") return m->content;
  if (field == u"type") return messageTypeName(m->type);
  if (field == u"kind") return m->kind;
  if (field == u"time") return QString::number(m->timestampMs);
  // The number of the enum value, so the table has to build its expected text with the same int
  // conversion.
  if (field == u"status") return QString::number(int(m->status));
  if (field == u"me") return m->isMe ? QStringLiteral("yes") : QStringLiteral("no");
  if (field == u"audit") return m.tail().auditId.value_or(QStringLiteral("(none)"));
  if (field == u"reply") return m.tail().replyTo ? m.tail().replyTo->messageId : QStringLiteral("(none)");
  // No reactions gives an empty text here, not "(none)", because the list is never absent, just
  // empty.
  if (field == u"reactions") {
    QStringList keys;
    for (const MessageReaction &r : m.tail().reactions) keys << r.key;
    return keys.join(u',');
  }
  if (field == u"marker")
    return m.tail().operatorMarker ? m.tail().operatorMarker->ownerUserId : QStringLiteral("(none)");
  if (field == u"sendAudit") return m.tail().sendAudit ? QStringLiteral("yes") : QStringLiteral("no");
  if (field == u"media") return m->media ? m->media->type : QStringLiteral("(none)");
  // A misspelt field name in the table ends up here and fails the comparison with its name in the
  // output.
  return QStringLiteral("(unknown field %1)").arg(field);
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs a slot once for each row of its
// `_data` partner, or once if it has none. A new slot therefore needs no registration, but its
// table must carry exactly its name plus `_data`.
class MessageMappingTest : public QObject {
  Q_OBJECT
 private slots:
  void ids_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("rowId");
    QTest::addColumn<QString>("clientId");
    // With no message id in the record, the one number serves as both the message id and the row
    // id.
    QTest::newRow("only a numeric id") << J("{'id':88}") << QStringLiteral("88") << QStringLiteral("88") << QString();
    // The text '88' and the number 88 count as equal, and a row id that would only repeat the
    // message id is left empty.
    QTest::newRow("id equal to the message id")
        << J("{'id':'88','message_id':88}") << QStringLiteral("88") << QString() << QString();
    // 0 is not a usable row id, so the search goes on to `id` and finds 88, which differs from the
    // message id and is kept.
    QTest::newRow("row_id 0 is no row id")
        << J("{'id':'88','message_id':'7312345678901234567','row_id':0}") << QStringLiteral("7312345678901234567")
        << QStringLiteral("88") << QString();
    QTest::newRow("row_id wins") << J("{'server_message_id':'5','row_id':'12','id':'13'}") << QStringLiteral("5")
                                 << QStringLiteral("12") << QString();
    // Neither candidate passes: '012' starts with a zero and 'x' is no number, so the row id stays
    // empty instead of taking a doubtful text.
    QTest::newRow("leading zero is no row id") << J("{'msg_id':'5','rowId':'012','id':'x'}") << QStringLiteral("5")
                                               << QString() << QString();
    // The blanks around the client id are trimmed, and the trimmed text fills both the client id
    // and the message id.
    QTest::newRow("client id when nothing else")
        << J("{'clientMessageId':' 3f1c2a9e-8b7d-4c6e-9a5f-0123456789ab '}")
        << QStringLiteral("3f1c2a9e-8b7d-4c6e-9a5f-0123456789ab") << QString()
        << QStringLiteral("3f1c2a9e-8b7d-4c6e-9a5f-0123456789ab");
    // Too big for a double, which holds whole numbers exactly up to 2^53. At this size doubles are
    // 1024 apart, so a trip through one would end the id in 4688 instead of 4567 and point to
    // another message.
    QTest::newRow("19-digit id exactly") << J("{'server_message_id':7312345678901234567}")
                                         << QStringLiteral("7312345678901234567") << QString() << QString();
  }
  void ids() {
    QFETCH(QByteArray, row);
    const Message m = map(row, FixedChatContext());
    QTEST(m->id, "id");
    QTEST(m->rowId, "rowId");
    QTEST(m->clientMessageId, "clientId");
  }

  void rowIdShape_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("positive");
    QTest::newRow("one digit") << QStringLiteral("1") << true;
    // This value is above the largest signed 64-bit number, about 9.22e18, and still passes. The
    // shape is judged as text, so a row id that passes does not have to fit a qint64.
    QTest::newRow("twenty digits") << QStringLiteral("12345678901234567890") << true;
    QTest::newRow("twenty-one digits") << QStringLiteral("123456789012345678901") << false;
    QTest::newRow("zero") << QStringLiteral("0") << false;
    QTest::newRow("leading zero") << QStringLiteral("012") << false;
    // The check itself does not trim: a caller with blanks around the text has to remove them
    // first.
    QTest::newRow("blank around") << QStringLiteral(" 12") << false;
    QTest::newRow("sign") << QStringLiteral("+12") << false;
    QTest::newRow("letters") << QStringLiteral("12a") << false;
    // The second character is a full-width 2, which QChar::isDigit would accept. Only the ASCII
    // digits 0 to 9 may count, or such a text would pass as a row id.
    QTest::newRow("full-width digit") << QStringLiteral("1\uFF12") << false;
    QTest::newRow("empty") << QString() << false;
  }
  void rowIdShape() {
    QFETCH(QString, text);
    QTEST(message_mapping::isPositiveNumericRowId(text), "positive");
  }

  void kindWords_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<std::optional<MessageType>>("type");
    // A table cell must have exactly the column's type, so the plain enum value is wrapped in the
    // optional before it is streamed in.
    const auto t = [](MessageType type) { return std::optional<MessageType>(type); };
    const std::pair<const char *, MessageType> known[] = {
        {"text", MessageType::text},          {"say_hello", MessageType::text},      {"image", MessageType::image},
        {"sticker", MessageType::sticker},    {"emoji", MessageType::sticker},       {"audio", MessageType::audio},
        {"voice", MessageType::audio},        {"video", MessageType::video},         {"share_video", MessageType::shareVideo},
        {"share_user", MessageType::shareUser}, {"link", MessageType::link},         {"share_music", MessageType::music},
        {"music", MessageType::music},        {"share_live", MessageType::live},     {"live", MessageType::live},
        {"share_product", MessageType::product}, {"product", MessageType::product}, {"comment", MessageType::comment},
        {"file", MessageType::file},          {"system", MessageType::system},       {"recalled", MessageType::recalled},
        {"hidden", MessageType::hidden}};
    for (const auto &[word, type] : known) QTest::newRow(word) << QString::fromLatin1(word) << t(type);
    // The word is trimmed and lowered before it is looked up, so " Share_Video " matches
    // share_video.
    QTest::newRow("case and blanks") << QStringLiteral(" Share_Video ") << t(MessageType::shareVideo);
    // Words the type parser knows are not kinds here: the type code decides for them.
    QTest::newRow("sharevideo") << QStringLiteral("sharevideo") << std::optional<MessageType>();
    QTest::newRow("recall") << QStringLiteral("recall") << std::optional<MessageType>();
    QTest::newRow("warning") << QStringLiteral("warning") << std::optional<MessageType>();
    QTest::newRow("empty") << QString() << std::optional<MessageType>();
  }
  void kindWords() {
    QFETCH(QString, word);
    QTEST(message_mapping::mapChatKind(word), "type");
  }

  void typeCodes_data() {
    QTest::addColumn<QList<qint64>>("codes");
    QTest::addColumn<MessageType>("type");
    QTest::newRow("text") << QList<qint64>{7} << MessageType::text;
    QTest::newRow("image") << QList<qint64>{2, 8, 27, 32, 1802, 1805} << MessageType::image;
    QTest::newRow("audio") << QList<qint64>{3, 1813, 10006, 10011} << MessageType::audio;
    QTest::newRow("video") << QList<qint64>{4, 1803, 1809, 10004} << MessageType::video;
    QTest::newRow("sticker") << QList<qint64>{5, 10002} << MessageType::sticker;
    QTest::newRow("file") << QList<qint64>{6, 10005, 10007} << MessageType::file;
    QTest::newRow("comment") << QList<qint64>{16, 40} << MessageType::comment;
    QTest::newRow("live") << QList<qint64>{21, 1021} << MessageType::live;
    QTest::newRow("music") << QList<qint64>{22, 81} << MessageType::music;
    QTest::newRow("share user") << QList<qint64>{25} << MessageType::shareUser;
    QTest::newRow("link") << QList<qint64>{26, 10009} << MessageType::link;
    QTest::newRow("product") << QList<qint64>{43} << MessageType::product;
    QTest::newRow("recalled") << QList<qint64>{50021} << MessageType::recalled;
    QTest::newRow("hidden") << QList<qint64>{50022} << MessageType::hidden;
    // The fallback for codes outside the table. It takes in 0, a negative code and the largest
    // qint64, so the lookup must cope with the full range. The types table below uses the same
    // fallback for code 9.
    QTest::newRow("system and every other code")
        << QList<qint64>{52, 0, -7, 1, 9, 30, 31, 10003, std::numeric_limits<qint64>::max()} << MessageType::system;
  }
  void typeCodes() {
    QFETCH(QList<qint64>, codes);
    QFETCH(MessageType, type);
    // One row covers several codes, so the failure text names the code; the row name alone would
    // not tell which one broke.
    for (qint64 code : codes) {
      QVERIFY2(message_mapping::mapChatType(code) == type, qPrintable(QString::number(code)));
    }
  }

  // With none of the id keys present the id is derived from the record itself. Changing the
  // content from 'hi' to 'ho' is enough to change it, so two different messages sent in the same
  // second stay apart.
  void recordsWithoutIdGetTheSameIdOnEveryLoad() {
    const FixedChatContext ctx;
    const QByteArray row = J("{'conversation_id':'c','sender_user_id':'6','content':'hi','create_time':1700000000}");
    const Message first = map(row, ctx);
    // 20 characters are the four of "msg-" plus 16 hex digits, the full width of a 64-bit hash.
    QVERIFY2(first->id.startsWith(u"msg-") && first->id.size() == 20, qPrintable(first->id));
    // A fixed hash: the same value in every process, not only within one run.
    QCOMPARE(first->id, QStringLiteral("msg-98972a4a5a0ab862"));
    QCOMPARE(map(row, ctx)->id, first->id);
    QVERIFY(map(J("{'conversation_id':'c','sender_user_id':'6','content':'ho','create_time':1700000000}"), ctx)->id !=
            first->id);
    // A refresh of the same id-less record merges instead of adding it again.
    QCOMPARE(message_merge::dedupeAndSort({first, map(row, ctx), map(row, ctx)}, ctx.now).size(), 1);
  }

  void types_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<MessageType>("type");
    QTest::addColumn<QString>("content");
    // The kind word is asked before the code. The next row shows that the same code 52 without a
    // kind gives a system message.
    QTest::newRow("say_hello beats code 52") << J("{'kind':'say_hello','message_type':52,'content':'hi'}")
                                             << MessageType::text << QStringLiteral("hi");
    QTest::newRow("code 52 alone") << J("{'message_type':52,'content':'x'}") << MessageType::system
                                   << QStringLiteral("x");
    QTest::newRow("code 9") << J("{'message_type':9,'content':'x'}") << MessageType::system << QStringLiteral("x");
    // A missing code gives text, while a code that is present but unknown, such as 9 in the row
    // above, gives system. The two cases must not be folded into one default.
    QTest::newRow("no code is text") << J("{'content':'x'}") << MessageType::text << QStringLiteral("x");
    // A code that cannot be read as a number counts as missing, so the result is text and not
    // system.
    QTest::newRow("code that is not a number") << J("{'message_type':'abc','content':'x'}") << MessageType::text
                                               << QStringLiteral("x");
    // 0x1B is 27, one of the picture codes, so codes given as text may be written in hexadecimal.
    QTest::newRow("hex code") << J("{'message_type':'0x1B','content':'x'}") << MessageType::image
                              << QStringLiteral("x");
    // The content can overrule a text code: the link ends in .png, so the row becomes a picture
    // although code 7 means text. An explicit kind 'text' is stronger, as the next row shows, and
    // keeps the type.
    QTest::newRow("picture link under code 7") << J("{'message_type':7,'content':'https://cdn.example.com/a.png'}")
                                               << MessageType::image << QStringLiteral("https://cdn.example.com/a.png");
    QTest::newRow("kind text keeps a picture link text")
        << J("{'kind':'text','content':'https://cdn.example.com/a.png'}") << MessageType::text
        << QStringLiteral("https://cdn.example.com/a.png");
    QTest::newRow("placeholder replaced by the media address")
        << J("{'kind':'image','content':'[图片]','media':{'url':'https://cdn.example.com/b.jpeg'}}")
        << MessageType::image << QStringLiteral("https://cdn.example.com/b.jpeg");
    // The record has neither kind nor code, so the kind inside the media decides. media_json holds
    // JSON as text, which is why its inner quotes are escaped, and the word is lowered like a kind
    // of the record.
    QTest::newRow("kind from the media") << J("{'content':'x','media_json':'{\\'kind\\':\\'Share_Video\\'}'}")
                                         << MessageType::shareVideo << QStringLiteral("x");
    QTest::newRow("code 50021") << J("{'message_type':50021,'content':'x'}") << MessageType::recalled
                                << QStringLiteral("x");
    // TikTok's voice code 31 is not in the type table: a notice with the voice placeholder.
    QTest::newRow("voice row without text gets its placeholder")
        << J("{'server_message_id':7301,'message_type':31,'create_time':1700000000,'sender':{'uid':6,'nickname':'Bob'},"
             "'ext':{'duration':3}}")
        << MessageType::system << QStringLiteral("[语音]");
    // The audio code gets the general placeholder and not the voice one of the row above, although
    // both rows carry a duration. The placeholder thus does not follow from the duration alone.
    QTest::newRow("audio row without text")
        << J("{'server_message_id':7303,'message_type':3,'ext':{'duration':3,'uid':77}}") << MessageType::audio
        << QStringLiteral("[非文本消息]");
    // With no text in the row, the first address of the picture's url_list becomes the content.
    QTest::newRow("picture row without text gets the address")
        << J("{'msg_id':'9','message_type':27,'image':{'url_list':['https://p/x.jpg']},'status':1}")
        << MessageType::image << QStringLiteral("https://p/x.jpg");
  }
  void types() {
    QFETCH(QByteArray, row);
    const Message m = map(row, FixedChatContext());
    QTEST(m->type, "type");
    QTEST(m->content, "content");
  }

  // Mapping keeps the type an explicit kind asks for, and the change to a picture happens when the
  // message is prepared for display. A message that needs no change must come back as the same
  // instance, without a copy.
  void textLinkIsShownAsPicture() {
    const Message m = map(J("{'kind':'text','content':'https://cdn.example.com/a.png'}"), FixedChatContext());
    QCOMPARE(message_content::normalizeForDisplay(m)->type, MessageType::image);
    const Message plain = map(J("{'content':'hello'}"), FixedChatContext());
    QVERIFY(message_content::normalizeForDisplay(plain).isSameInstance(plain));
  }

  void ownAndPeerDecoration_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("avatar");
    const QString conv = QStringLiteral("'conversation_id':'0:1:6900000000000000001:7000000000000000002'");
    auto row = [&](const char *rest) { return J(("{" + conv + "," + rest + "}").toUtf8().constData()); };
    // The name of an own record does not follow the interface language: it is 我 with English
    // switched on as well.
    QTest::newRow("own record is 我 in English too") << row("'is_self':true,'content':'x'") << true << true
                                                     << QStringLiteral("我") << QString();
    QTest::newRow("own record with 1") << row("'is_self':1,'sender_user_id':'6900000000000000001'") << false << true
                                       << QStringLiteral("我") << QString();
    // No avatar is expected although the meta has one, because that picture belongs to the peer.
    // Without this an own message would show the other person's face.
    QTest::newRow("own record with yes never takes the peer avatar") << row("'is_self':'yes'") << false << true
                                                                     << QStringLiteral("我") << QString();
    // A record that is not own and names no sender is taken to be the peer's, so it gets the name
    // and avatar from the meta.
    QTest::newRow("peer record without a sender uid takes the meta")
        << row("'content':'x'") << false << false << QStringLiteral("Lily")
        << QStringLiteral("https://p16.tiktokcdn.com/lily.jpeg");
    QTest::newRow("peer record of the peer uid")
        << row("'sender_user_id':'7000000000000000002'") << false << false << QStringLiteral("Lily")
        << QStringLiteral("https://p16.tiktokcdn.com/lily.jpeg");
    // The meta describes the peer alone. A third uid gets neither its name nor its avatar; the uid
    // itself serves as the name, so the name is not empty.
    QTest::newRow("record of another sender does not")
        << row("'sender_user_id':'7999999999999999999'") << false << false << QStringLiteral("7999999999999999999")
        << QString();
    // What the record says about its sender goes ahead of the meta: Lil over Lily, and t.jpeg over
    // lily.jpeg.
    QTest::newRow("own avatar and name in the record")
        << row("'sender':{'uid':'7000000000000000002','nickname':'Lil','avatar_thumb':{'url_list':['https://p16.tiktokcdn.com/t.jpeg']}}")
        << false << false << QStringLiteral("Lil") << QStringLiteral("https://p16.tiktokcdn.com/t.jpeg");
    // true, 1 and 'yes' count as own in this table, 'on' does not. The record then passes as the
    // peer's: the name Ann is its own, the avatar is filled in from the meta.
    QTest::newRow("is_self on is not own") << row("'is_self':'on','sender_nickname':'Ann'") << false << false
                                           << QStringLiteral("Ann") << QStringLiteral("https://p16.tiktokcdn.com/lily.jpeg");
  }
  void ownAndPeerDecoration() {
    QFETCH(QByteArray, row);
    QFETCH(bool, english);
    FixedChatContext ctx = conversationContext();
    // Set before the record is mapped, because the sender name is chosen during mapping.
    const UiLanguage language(english);
    const Message m = map(row, ctx);
    QTEST(m->isMe, "isMe");
    QTEST(m->senderName, "name");
    QCOMPARE(m->title, m->senderName);
    QTEST(m->avatar.value_or(QString()), "avatar");
  }

  // Records mapped with the window's shared texts read the same as records mapped without
  // them, and a sender's uid, name and kind word are held once for all the sender's messages.
  void sharedTextsKeepEveryRecordTheSame_data() {
    QTest::addColumn<QByteArray>("row");
    // False for rows without a sender uid in the record, where the test makes no claim about
    // shared storage for the sender.
    QTest::addColumn<bool>("sharesSender");
    const QString conv = QStringLiteral("'conversation_id':'0:1:6900000000000000001:7000000000000000002'");
    auto row = [&](const QString &rest) { return J(("{" + conv + "," + rest + "}").toUtf8().constData()); };
    QTest::newRow("peer text with its own name")
        << row(QStringLiteral("'id':'m1','sender_user_id':'7000000000000000002','sender_nickname':'Lil','content':'hi'"))
        << true;
    QTest::newRow("peer text named by the meta")
        << row(QStringLiteral("'id':'m2','sender_user_id':'7000000000000000002','content':'hello'")) << true;
    QTest::newRow("own record") << row(QStringLiteral("'id':'m3','is_self':true,'content':'ok','kind':'TEXT'"))
                                << false;
    QTest::newRow("another sender, kind in capitals")
        << row(QStringLiteral("'id':'m4','sender_user_id':'7999999999999999999','kind':'Share_Video','content':'v'"))
        << true;
    QTest::newRow("no sender at all") << row(QStringLiteral("'id':'m5','content':'x'")) << false;
    // One character over the longest text that is held. Such a name is not expected to be shared,
    // but the message must still read the same.
    QTest::newRow("a name longer than what is shared")
        << row(QStringLiteral("'id':'m6','sender_user_id':'7000000000000000003','sender_nickname':'%1','content':'y'")
                   .arg(QString(SharedTexts::kLongestHeld + 1, u'名')))
        << true;
    QTest::newRow("media record") << row(QStringLiteral(
                                         "'id':'m7','sender_user_id':'7000000000000000002','kind':'image',"
                                         "'media':{'type':'IMAGE','url':'https://p16.tiktokcdn.com/a.jpeg'}"))
                                  << true;
  }
  void sharedTextsKeepEveryRecordTheSame() {
    QFETCH(QByteArray, row);
    QFETCH(bool, sharesSender);
    FixedChatContext plain = conversationContext();
    FixedChatContext shared = conversationContext();
    SharedTexts texts;
    // The context holds a bare pointer, so `texts` has to live as long as records are mapped with
    // it.
    shared.texts = &texts;
    const Message alone = map(row, plain);
    // The row is parsed anew for both calls, so equal texts in the two messages start out in
    // separate storage. That they share storage afterwards comes from `texts`.
    const Message first = map(row, shared);
    const Message second = map(row, shared);
    QCOMPARE(first, alone);
    QCOMPARE(second, alone);
    QCOMPARE(first.toJson(), alone.toJson());
    if (sharesSender && second->senderName.size() <= SharedTexts::kLongestHeld) {
      // Compares addresses, not characters: equal pointers mean that both messages use one buffer.
      // constData is needed because data() on a non-const string could detach and give it a buffer
      // of its own.
      QCOMPARE(second->senderId.constData(), first->senderId.constData());
      QCOMPARE(second->senderName.constData(), first->senderName.constData());
    }
    // Checked for rows without a sender too, since kind words are shared whoever sent the message.
    if (!second->kind.isEmpty()) QCOMPARE(second->kind.constData(), first->kind.constData());
  }
  void sharedTextsStartAgainWhenFull() {
    SharedTexts texts;
    const QString kept = texts.share(QStringLiteral("kept"));
    // The numbers differ from one another and from "kept", so each call adds one text and the loop
    // ends exactly at the limit.
    for (int i = 0; texts.size() < SharedTexts::kHeld; ++i) texts.share(QString::number(i));
    QCOMPARE(texts.size(), SharedTexts::kHeld);
    // Asking for a held text while the store is full must not empty it. If it did, "kept" would be
    // the one text left, and adding "one more" would make the size 2 instead of the 1 expected
    // below.
    const QString again = texts.share(QStringLiteral("kept") + QString());
    QCOMPARE(again, kept);
    texts.share(QStringLiteral("one more"));
    // A new text in a full store drops everything held and becomes the first entry, so memory
    // stays bounded. Texts handed out earlier stay valid, as a QString keeps its own reference to
    // the data.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.share(QStringLiteral("kept")), kept);
    QCOMPARE(texts.share(QString()), QString());
  }

  void cachedProfileDecoratesTheSender() {
    FixedChatContext ctx;
    ChatUserProfileFields p;
    p.uid = QStringLiteral("42");
    p.secUid = QStringLiteral("MS4wLjAB");
    p.nickname = QStringLiteral("Cached Name");
    p.avatarUrl = QStringLiteral("https://p16.tiktokcdn.com/cached.jpeg");
    ctx.addProfile(p);
    // The cached profile goes ahead of the name in the record, so 'Old' gives way to the cached
    // nickname.
    const Message byUid = map(J("{'sender_user_id':'42','sender_nickname':'Old'}"), ctx);
    QCOMPARE(byUid->senderName, QStringLiteral("Cached Name"));
    QCOMPARE(byUid->avatar, std::optional<QString>(QStringLiteral("https://p16.tiktokcdn.com/cached.jpeg")));
    // With no uid in the record, the sec uid inside the sender map is enough to find the same
    // profile.
    const Message bySecUid = map(J("{'sender':{'sec_uid':'MS4wLjAB'}}"), ctx);
    QCOMPARE(bySecUid->senderName, QStringLiteral("Cached Name"));
  }

  void relationAvatarFromMetaText() {
    // The follower relation is stored as JSON text in some metas; the peer's record reads it.
    FixedChatContext ctx;
    // participant_avatar is a bare storage path without a host, which cannot be loaded as an
    // address. The avatar therefore comes from the relation, where it sits in a url_list inside
    // JSON text.
    ctx.metas[QStringLiteral("c-9")] = parseObject(
        J("{'participant_user_id':'55','participant_avatar':'tos-maliva-avt/no-host',"
          "'follower_relation':'{\\'avatar_medium\\':{\\'url_list\\':[\\'https://p16.tiktokcdn.com/m.jpeg\\']}}'}"));
    const Message peer = map(J("{'conversation_id':'c-9','sender_user_id':'55'}"), ctx);
    QCOMPARE(peer->avatar, std::optional<QString>(QStringLiteral("https://p16.tiktokcdn.com/m.jpeg")));
    // Neither another sender nor the account's own record may take the relation's avatar, for the
    // same reason as with participant_avatar.
    QVERIFY(!map(J("{'conversation_id':'c-9','sender_user_id':'56'}"), ctx)->avatar);
    QVERIFY(!map(J("{'conversation_id':'c-9','is_self':true}"), ctx)->avatar);
  }

  void statusAndTime_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<MessageStatus>("status");
    QTest::addColumn<qint64>("time");
    // The context's clock is fixed, so rows that fall back to the present time have an exact value
    // to compare with.
    const qint64 now = FixedChatContext().now;
    // Times in seconds are scaled to milliseconds: 1700000000 becomes 1700000000000. The next row
    // gives that same moment in milliseconds, as text, and must not be scaled again.
    QTest::newRow("status 2") << J("{'status':2,'create_time':1700000000}") << MessageStatus::read
                              << qint64(1'700'000'000'000);
    QTest::newRow("status '3'") << J("{'status':'3','create_time':'1700000000000'}") << MessageStatus::failed
                                << qint64(1'700'000'000'000);
    // A status is read as a number, also from text like '3'. The word 'read' is not one, so the
    // default, sent, applies.
    QTest::newRow("status 'read' is a word") << J("{'status':'read'}") << MessageStatus::sent << now;
    QTest::newRow("timestamp first") << J("{'timestamp':'2024-03-01T08:00:00Z','create_time':1700000000}")
                                     << MessageStatus::sent << qint64(1'709'280'000'000);
    QTest::newRow("blank timestamp falls back") << J("{'timestamp':'  ','create_time':1700000000}")
                                                << MessageStatus::sent << qint64(1'700'000'000'000);
    // Read as seconds, this falls in late December 1999. Such a time is replaced by the present
    // one, so that a bad value does not sort the message to the very top of the conversation.
    QTest::newRow("implausible time is now") << J("{'create_time':946000000}") << MessageStatus::sent << now;
  }
  void statusAndTime() {
    QFETCH(QByteArray, row);
    const Message m = map(row, FixedChatContext());
    QTEST(m->status, "status");
    QTEST(m->timestampMs, "time");
    // Holds for every row, the sent and failed ones included: isRead does not follow the status.
    QVERIFY(m->isRead);
  }

  void parts() {
    const FixedChatContext ctx;
    // A list, broken JSON and an empty map all give no reply, instead of a reply without a message
    // id.
    QVERIFY(!map(J("{'reply_to_json':'[1]'}"), ctx).tail().replyTo);
    QVERIFY(!map(J("{'reply_to_json':'{broken'}"), ctx).tail().replyTo);
    QVERIFY(!map(J("{'reply_to':{}}"), ctx).tail().replyTo);
    // reply_to is present but is neither a map nor JSON for one, so the reader goes on to
    // reply_to_json.
    const Message withReply = map(J("{'reply_to':'ignored','reply_to_json':'{\\'message_id\\':\\'9\\'}'}"), ctx);
    QVERIFY(withReply.tail().replyTo);
    QCOMPARE(withReply.tail().replyTo->messageId, QStringLiteral("9"));

    QVERIFY(map(J("{'reactions':'[{\\'key\\':\\' \\'}]'}"), ctx).tail().reactions.isEmpty());
    // One of the three entries survives: 7 is not a map and the last has an empty key. The
    // reaction's time stays 5 as written, without the scaling to milliseconds that a message's
    // time gets.
    const Message reacted =
        map(J("{'reactions':null,'reactions_json':'[{\\'key\\':\\'like\\',\\'create_time\\':5},7,{\\'key\\':\\'\\'}]'}"),
            ctx);
    QCOMPARE(reacted.tail().reactions.size(), 1);
    QCOMPARE(reacted.tail().reactions.first().createTime, qint64(5));

    // The audit id keeps its blanks, unlike the message and client ids, which are trimmed. A
    // marker whose text is an empty map counts as absent.
    const Message audited = map(J("{'audit_id':' a1 ','operator_marker':'{}','send_audit':{'id':1}}"), ctx);
    QCOMPARE(audited.tail().auditId, std::optional<QString>(QStringLiteral(" a1 ")));
    QVERIFY(!audited.tail().operatorMarker);
    QVERIFY(audited.tail().sendAudit);
    QVERIFY(!map(J("{'audit_id':null}"), ctx).tail().auditId);
    QVERIFY(!map(J("{}"), ctx).tail().failureReason);
  }

  // Each field is read from the first of its keys that gives a text, the later keys only
  // when the earlier give nothing, whatever order the record holds its keys in: every
  // record is mapped with its keys as written, reversed, in every rotation and in six
  // shuffles, and every order must give the same message.
  void keyPrecedenceInEveryKeyOrder_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("inConversation");  // mapped in the window that knows the conversation
    QTest::addColumn<QStringList>("expected");  // field=value
    // row_id is given but is not a number, and the row id then comes from `id`, 77, not from
    // rowId, 9. The message id is the fourth of its keys, as the three before it are blank, null
    // or empty.
    QTest::newRow("blank, null and empty ids before the one that counts")
        << J("{'server_message_id':'  ','message_id':null,'msg_id':'','messageId':' m-4 ','client_message_id':'',"
             "'clientMessageId':' c-1 ','id':'77','row_id':'x','rowId':'9'}")
        << false << QStringList{"id=m-4", "row=77", "client=c-1"};
    // A value that is not text still counts as given: the map is written out as JSON and becomes
    // the id, and the number 7 beats the text under from_uid.
    QTest::newRow("a map or a number under an earlier key is its text")
        << J("{'rowId':'12','message_id':'m-2','server_message_id':{'a':1},'row_id':0,'id':'5','from_uid':'u-4',"
             "'sender_user_id':7}")
        << false << QStringList{"id={\"a\":1}", "row=5", "sender=7"};
    QTest::newRow("a row id equal to the message id is none")
        << J("{'id':88,'msg_id':'88','client_message_id':'c-2','clientMessageId':'c-3'}") << false
        << QStringList{"id=88", "row=", "client=c-2"};
    QTest::newRow("the client id is the id when nothing else is")
        << J("{'id':' ','clientMessageId':'c-5','messageId':null,'row_id':'014'}") << false
        << QStringList{"id=c-5", "row=", "client=c-5"};
    // The record's own sender keys are all blank here, so the search moves into the sender map,
    // where user_id comes before id and the nickname before the unique id.
    QTest::newRow("sender keys blank, then the sender map")
        << J("{'id':'s1','sender_user_id':' ','from_user_id':null,'sender_id':'','from_uid':'',"
             "'sender':{'uid':'','user_id':'u-2','id':'u-3','sec_uid':'S2','unique_id':'nick.h','nickname':'Nick'},"
             "'sec_uid':'S1','content':'hi'}")
        << false << QStringList{"sender=u-2", "name=Nick", "content=hi"};
    QTest::newRow("the record's sender keys over the sender map")
        << J("{'sender':{'uid':'u-2','nickname':'Inner','unique_id':'inner.h'},'nickname':'Top','from_uid':'u-9',"
             "'id':'s2','sender_username':'top.h'}")
        << false << QStringList{"sender=u-9", "name=Top"};
    // The parser already settles repeated keys by keeping the last value, so six pairs become an
    // object of four keys. The reordering below therefore works on unique keys.
    QTest::newRow("repeated keys: the last one counts")
        << J("{'id':'r1','content':'first','sender_nickname':'A','content':'second','nickname':'B',"
             "'sender_nickname':' C '}")
        << false << QStringList{"content=second", "name=C"};
    QTest::newRow("a blank nickname key gives way to the next")
        << J("{'id':'r2','sender_nickname':'   ','nickname':' B ','sender_unique_id':'','sender_username':'b.h'}")
        << false << QStringList{"name=B"};
    QTest::newRow("avatars in their order")
        << J("{'avatar':'https://p16.tiktokcdn.com/third.jpeg','sender_avatar_thumb':'https://p16.tiktokcdn.com/"
             "second.jpeg','sender_avatar':'  ','id':'a1'}")
        << false << QStringList{"avatar=https://p16.tiktokcdn.com/second.jpeg"};
    // Each field falls back on its own: the avatar comes from the record while the name, missing
    // there, comes from the meta.
    QTest::newRow("the record's last avatar key before the meta's")
        << J("{'conversation_id':'0:1:6900000000000000001:7000000000000000002','avatar':'https://p16.tiktokcdn.com/"
             "own.jpeg','id':'a2','content':'x'}")
        << true << QStringList{"avatar=https://p16.tiktokcdn.com/own.jpeg", "name=Lily"};
    QTest::newRow("the conversation under its second key decorates the peer")
        << J("{'id':'c1','conversation_id':'','content':'x','conversationId':'0:1:6900000000000000001:"
             "7000000000000000002'}")
        << true << QStringList{"name=Lily", "avatar=https://p16.tiktokcdn.com/lily.jpeg"};
    QTest::newRow("a null time gives way to the creation time")
        << J("{'create_time':1700000000,'timestamp':null,'id':'t1','status':2}") << false
        << QStringList{"time=1700000000000", "status=" + QString::number(int(MessageStatus::read))};
    // The time is cut to whole seconds: 1700000001234 gives 1700000001000. Code that needs finer
    // order within a second cannot get it from this field.
    QTest::newRow("the time first")
        << J("{'create_time':1700000000,'timestamp':'1700000001234','id':'t2','status':'3'}") << false
        << QStringList{"time=1700000001000", "status=" + QString::number(int(MessageStatus::failed))};
    // The blank kind is passed over, then the media's share_video decides before the code 27,
    // which alone would give a picture. The numeric audit id 5 is kept as text.
    QTest::newRow("the parts under their second keys")
        << J("{'reactions_json':'[{\\'key\\':\\'like\\'}]','reply_to':'text','media':'','id':'p1','reactions':null,"
             "'media_json':'{\\'kind\\':\\'share_video\\'}','reply_to_json':'{\\'message_id\\':\\'9\\'}',"
             "'kind':' ','content':'x','is_self':'yes','audit_id':5,'message_type':'27'}")
        << false
        << QStringList{"reply=9", "reactions=like", "media=share_video", "type=shareVideo", "kind=share_video",
                       "audit=5", "me=yes", "name=我"};
    // Both spellings of a part are present and the first must win throughout: love over like,
    // reply 3 over 9, an image over a video. The kind is stored lowered, so 'IMAGE' reads as
    // image.
    QTest::newRow("the parts under their first keys")
        << J("{'reactions':[{'key':'love'}],'reactions_json':'[{\\'key\\':\\'like\\'}]','reply_to':{'message_id':'3'},"
             "'reply_to_json':'{\\'message_id\\':\\'9\\'}','operator_marker':{'owner_user_id':'op-1'},"
             "'send_audit':{'id':1},'media':{'kind':'image','url':'https://p16.tiktokcdn.com/m.jpeg'},"
             "'media_json':'{\\'kind\\':\\'video\\'}','kind':'IMAGE','message_type':7,'id':'p2','content':'y'}")
        << false
        << QStringList{"reply=3", "reactions=love", "marker=op-1", "sendAudit=yes", "media=image", "type=image",
                       "kind=image", "audit=(none)", "me=no"};
    // Key names must match exactly in case and length. A lookup by prefix or without regard to
    // case would pick up the 'no' values.
    QTest::newRow("look-alike and longer keys are not read")
        << J("{'idx':'1','Id':'2','rowid':'3','Content':'no','content_':'no','sender_avatar_thumbnail':'https://"
             "p16.tiktokcdn.com/no.jpeg','server_message_id_':'no','id':'u1','kind':'text','content':'yes'}")
        << false << QStringList{"id=u1", "row=", "content=yes", "avatar=(none)"};
    QTest::newRow("a record as the channel sends it")
        << J("{'id':4100,'row_id':4100,'server_message_id':'7450000000000000001','conversation_id':'0:1:"
             "6900000000000000001:7000000000000000002','conversation_short_id':'7450000000000000000','account_id':"
             "10001,'sender_user_id':'7000000000000000002','sender_sec_uid':'MS4wLjABAAAA','sender_unique_id':"
             "'lily.k','sender_nickname':'Lily K','sender_avatar':'https://p16.tiktokcdn.com/k.jpeg','is_self':false,"
             "'message_type':7,'kind':'text','content':'burst 12','status':1,'create_time':1764999999000,"
             "'client_message_id':'c-9'}")
        << true
        << QStringList{"id=7450000000000000001", "row=4100", "client=c-9", "sender=7000000000000000002",
                       "name=Lily K", "avatar=https://p16.tiktokcdn.com/k.jpeg", "content=burst 12", "type=text",
                       "time=1764999999000", "me=no"};
  }
  void keyPrecedenceInEveryKeyOrder() {
    QFETCH(QByteArray, record);
    QFETCH(bool, inConversation);
    QFETCH(QStringList, expected);
    const FixedChatContext ctx = inConversation ? conversationContext() : FixedChatContext();
    const boost::json::object written = parseObject(record);
    const Message first = message_mapping::mapToChatMessage(written, ctx);
    // The table is checked against the written order alone. The other orders are compared with
    // this first message, so they cover the fields that the row does not list as well.
    for (const QString &pair : expected) {
      // Splits at the first equals sign, so an expected value may hold further ones.
      const qsizetype eq = pair.indexOf(u'=');
      QCOMPARE(fieldText(first, pair.left(eq)), pair.mid(eq + 1));
    }
    // The separate id functions must agree with the full mapping, or callers that look a record up
    // by them would miss the message made from it.
    QCOMPARE(message_mapping::resolveCanonicalMessageId(written), first->id);
    QCOMPARE(message_mapping::resolveRowId(written), first->rowId);
    for (const QList<qsizetype> &order : keyOrders(qsizetype(written.size()))) {
      const boost::json::object again = reordered(written, order);
      const Message m = message_mapping::mapToChatMessage(again, ctx);
      if (*m != *first) {
        // Built just on a failure, since serializing both messages for every order would be wasted
        // work. The key order in the text is what is needed to repeat the case.
        QStringList keys;
        for (const auto &entry : again) keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
        QFAIL(qPrintable(QStringLiteral("the keys in the order %1 give %2, as written %3")
                             .arg(keys.join(u' '), QString::fromUtf8(boost::json::serialize(m.toJson())),
                                  QString::fromUtf8(boost::json::serialize(first.toJson())))));
      }
      QCOMPARE(message_mapping::resolveCanonicalMessageId(again), first->id);
      QCOMPARE(message_mapping::resolveRowId(again), first->rowId);
    }
  }

  void replyToMessages_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("expected");  // id|type|content, in display order
    // The voice notice 7302 is listed first but is one second younger, so it ends up second. The
    // content of 7301 is itself JSON text inside the JSON text of the list, hence the deep
    // escaping, and has to be unwrapped down to 'hi'.
    QTest::newRow("JSON text holding the list")
        << J("{'data':{'messages':'[{\\'server_message_id\\':7302,\\'msg_type\\':31,\\'create_time\\':1700000001},"
             "{\\'server_message_id\\':7301,\\'content\\':\\'{\\\\\\'text\\\\\\':\\\\\\'hi\\\\\\'}\\',\\'create_time\\':1700000000}]'}}")
        << QStringList{"7301|text|hi", "7302|system|[语音]"};
    // A record may sit inside a wrapper, here under `message` as a map and under `entry` as JSON
    // text. Its text may also be under `text` instead of `content`.
    QTest::newRow("wrapped records with their conversation")
        << J("{'payload':{'items':[{'message':{'msg_id':'11','content':'inner','msg_type':'7','create_time':1700000000},"
             "'conversation':{'conversation_id':'0:1:6:7'}},{'entry':'{\\'message_id\\':12,\\'text\\':\\'second\\',"
             "\\'create_time\\':1700000005}'}]}}")
        << QStringList{"11|text|inner", "12|text|second"};
    // Four entries give two messages: the second is the first with a status, and the third has no
    // id but the same content and time, so it merges with them. Messages 4 and 5 have equal times,
    // and 4 comes first although the reply lists it last.
    QTest::newRow("nested four levels, copies merged")
        << J("{'a':{'b':{'c':{'d':{'x':[{'msg_id':'5','content':'same','create_time':1700000000},"
             "{'msg_id':'5','content':'same','create_time':1700000000,'status':2},"
             "{'sender_user_id':'','content':'same','create_time':1700000000},"
             "{'msg_id':'4','msg_type':27,'url':'https://p/x.webp','create_time':1700000000}]}}}}}")
        << QStringList{"4|image|https://p/x.webp", "5|text|same"};
  }
  void replyToMessages() {
    QFETCH(QByteArray, reply);
    const FixedChatContext ctx;
    QList<Message> messages;
    // Kept in a named variable for the whole loop, so that whatever the collected list refers to
    // in the reply stays alive.
    const boost::json::object replyObject = parseObject(reply);
    const chat_json::ListRef list = tiktok_raw::collectRawMessages(replyObject);
    for (const auto &item : *list) {
      const chat_json::MapRef record = chat_json::asMap(&item);
      // Entries that are not a map, or are an empty one, are skipped; mapping them would add
      // messages with a derived id and no content.
      if (record.empty()) continue;
      // Normalizing has to come before mapping: it brings raw spellings such as msg_type and text
      // to the record form that mapping reads.
      messages << message_mapping::mapToChatMessage(tiktok_raw::normalizeRawMessage(*record), ctx);
    }
    QStringList got;
    // Merging needs the full list, as copies of a message may be anywhere in the reply, and it
    // also puts the result in display order for the comparison.
    for (const Message &m : message_merge::dedupeAndSort(messages, ctx.now))
      got << m->id + u'|' + messageTypeName(m->type) + u'|' + m->content;
    QTEST(got, "expected");
  }
};

// Runs on a core application, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file; without it the meta-object code is not
// built in.
QTEST_GUILESS_MAIN(MessageMappingTest)
#include "tst_message_mapping.moc"
