// Backend conversation rows become Conversation rows, their summary message and their meta
// map; the peer uid comes from a TikTok "0:1:a:b" id; notice rows are told apart.
#include <QDateTime>
#include <QTest>

#include "core/json/json.h"
#include "core/models/conversation_mapping.h"
#include "fixed_chat_context.h"
#include "test_language.h"

using namespace conversation_mapping;

namespace {

// Every "now" here is this instant, 2025-12-06 05:46:40 UTC in milliseconds. It has to lie after
// the 2023 and 2024 times in the rows and before the year 2100 time, or the cases that expect a
// time to be kept or replaced would change their result.
constexpr qint64 kNow = 1'765'000'000'000LL;

// Returned by value, so the object outlives the parsed temporary it is taken from.
boost::json::object parseObject(const QByteArray &text) { return json::parse(text).as_object(); }

// Boost.JSON walks an object in insertion order, so comparing this list checks the order of the
// keys as well as their presence.
QStringList keysOf(const boost::json::object &o) {
  QStringList keys;
  for (const auto &kv : o) keys.append(json::toQString(kv.key()));
  return keys;
}

// Account acc-1 is TikTok uid 111; two peers are cached; two pin choices are made.
FixedChatContext standardContext() {
  FixedChatContext ctx;
  ctx.now = kNow;
  // The uid is padded on purpose: the cases that find peer 222 in "0:1:111:222" pass only if " 111
  // " is trimmed before it is compared with the parts of the id.
  ctx.accountTikTokUids.insert(QStringLiteral("acc-1"), QStringLiteral(" 111 "));
  // Row and cache disagree about this peer, which shows who wins: the cached nickname beats the
  // row's, while a usable avatar in the row beats the cached one.
  ctx.addProfile({.uid = "222", .secUid = "sec-222", .nickname = "Cached Bob",
                  .avatarUrl = "https://p.example/bob.jpg", .updatedAtMs = 1});
  // Has neither nickname nor avatar, so the name has to come from uniqueId and the avatar stays
  // absent.
  ctx.addProfile({.uid = "333", .secUid = "sec-333", .uniqueId = "carol", .updatedAtMs = 1});
  // The key is account id, a bar, then conversation id. Both values are needed, because a stored
  // false must unpin a row that says pinned, not just count as no choice.
  ctx.pins.insert(QStringLiteral("acc-1|0:1:111:444"), true);
  ctx.pins.insert(QStringLiteral("acc-1|pinned-off"), false);
  return ctx;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a partner named with _data once per
// row of that table. Each test builds its own context, so metas or profiles added in one never
// reach another.
class ConversationMappingTest : public QObject {
  Q_OBJECT
 private slots:
  // The values streamed into a row must follow the column order and have the column's exact type.
  // Hence qint64(0) and not 0, and QByteArray around the JSON, since a bare literal is stored as a
  // QString.
  void mapRow_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("fallbackAccount");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("accountId");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("avatar");  // "" = absent
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<qint64>("activeMs");
    QTest::addColumn<bool>("summaryRead");
    // 1714557600000 ms. Built in UTC so that the result does not depend on the machine's time
    // zone; the ISO text and the millisecond string below must both arrive at it.
    const qint64 may1 = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();

    // conversation_id beats id, and the row's account beats the fallback acc-x. Own uid 111 is the
    // first part, so the peer is 222. "3" is read as a number, "yes" and 1 as true, and 1700000000
    // as seconds, giving 1'700'000'000'000 ms. Three unread make the summary unread.
    QTest::newRow("full row, peer from the id")
        << QByteArray("{\"conversation_id\":\"0:1:111:222\",\"id\":\"ignored\",\"account_id\":\"acc-1\","
                      "\"participant_nickname\":\" Bobby \",\"participant_avatar\":\" https://p.example/row.jpg \","
                      "\"unread_count\":\"3\",\"last_message\":\"hi\",\"last_message_time\":1700000000,"
                      "\"is_pinned\":\"yes\",\"is_muted\":1}")
        << "acc-x" << "0:1:111:222" << "acc-1" << "222" << "Cached Bob" << "https://p.example/row.jpg" << qint64(3)
        << true << true << qint64(1'700'000'000'000LL) << false;
    QTest::newRow("account uid second")
        << QByteArray("{\"conversation_id\":\"0:1:222:111\",\"account_id\":\"acc-1\"}") << "" << "0:1:222:111" << "acc-1"
        << "222" << "Cached Bob" << "https://p.example/bob.jpg" << qint64(0) << false << false << kNow << true;
    // Neither 333 nor 444 is the account's uid 111, so the id does not tell who the peer is, even
    // though 333 is cached. The row's 555 is used, and with no name anywhere it also serves as the
    // name.
    QTest::newRow("an id of two other uids keeps the row's uid")
        << QByteArray("{\"conversation_id\":\"0:1:333:444\",\"account_id\":\"acc-1\",\"participant_user_id\":\" 555 \"}") << ""
        << "0:1:333:444" << "acc-1" << "555" << "555" << "" << qint64(0) << false << false << kNow << true;
    // acc-2 has no TikTok uid in the context, so there is nothing to tell the two sides of the id
    // apart.
    QTest::newRow("unknown account keeps the row's uid")
        << QByteArray("{\"conversation_id\":\"0:1:111:222\",\"account_id\":\"acc-2\",\"participant_user_id\":\"9\"}") << ""
        << "0:1:111:222" << "acc-2" << "9" << "9" << "" << qint64(0) << false << false << kNow << true;
    // One part does match the account, but an id with a non-numeric part is rejected as a whole;
    // otherwise "ab" would become the peer.
    QTest::newRow("letters in place of a uid")
        << QByteArray("{\"conversation_id\":\"0:1:ab:111\",\"account_id\":\"acc-1\",\"participant_user_id\":\"777\"}") << ""
        << "0:1:ab:111" << "acc-1" << "777" << "777" << "" << qint64(0) << false << false << kNow << true;
    // The id and the fallback account are both trimmed, and a numeric uid becomes text.
    QTest::newRow("only id; fallback account")
        << QByteArray("{\"id\":\" c-9 \",\"participant_user_id\":9,\"participant_username\":\"dave\"}") << " acc-2 "
        << "c-9" << "acc-2" << "9" << "dave" << "" << qint64(0) << false << false << kNow << true;
    // A present but empty account_id counts as an answer; in the next case null counts as absent.
    // With no nickname, username or uid, the name is the fixed placeholder.
    QTest::newRow("an empty account_id is kept")
        << QByteArray("{\"id\":\"c-1\",\"account_id\":\"\"}") << "acc-1" << "c-1" << "" << "" << "未知用户" << ""
        << qint64(0) << false << false << kNow << true;
    QTest::newRow("a null account_id takes the fallback")
        << QByteArray("{\"id\":\"c-1\",\"account_id\":null}") << "acc-1" << "c-1" << "acc-1" << "" << "未知用户" << ""
        << qint64(0) << false << false << kNow << true;
    // The read flag cannot be worked out from the clamped count: -2 is shown as 0, yet the summary
    // stays unread, while a true 0 gives a read one.
    QTest::newRow("negative unread is 0, summary unread")
        << QByteArray("{\"id\":\"c-2\",\"unread_count\":-2}") << "acc-1" << "c-2" << "acc-1" << "" << "未知用户" << ""
        << qint64(0) << false << false << kNow << false;
    QTest::newRow("unread as a word is 0")
        << QByteArray("{\"id\":\"c-2\",\"unread_count\":\"many\"}") << "acc-1" << "c-2" << "acc-1" << "" << "未知用户"
        << "" << qint64(0) << false << false << kNow << true;
    // The sec uid leads to the cached profile, which supplies both the missing uid 333 and the
    // name carol, ahead of the row's own nickname.
    QTest::newRow("peer found by sec uid")
        << QByteArray("{\"id\":\"c-3\",\"account_id\":\"acc-1\",\"participant_sec_uid\":\" sec-333 \","
                      "\"participant_nickname\":\"对方\"}")
        << "" << "c-3" << "acc-1" << "333" << "carol" << "" << qint64(0) << false << false << kNow << true;
    // "tos-x/y" is no usable avatar, so the search moves on to the relation. That arrives as a
    // string holding JSON and has to be parsed a second time to reach url_list.
    QTest::newRow("avatar from the follower relation")
        << QByteArray("{\"id\":\"c-4\",\"account_id\":\"acc-1\",\"participant_user_id\":\"888\",\"participant_avatar\":\"tos-x/y\","
                      "\"follower_relation\":\"{\\\"avatar_thumb\\\":{\\\"url_list\\\":[\\\"https://p.example/t.jpg\\\"]}}\"}")
        << "" << "c-4" << "acc-1" << "888" << "888" << "https://p.example/t.jpg" << qint64(0) << false << false
        << kNow << true;
    QTest::newRow("relative avatar path maps to the backend")
        << QByteArray("{\"id\":\"c-4\",\"participant_avatar\":\"/uploads/avatars/p.png\",\"participant_nickname\":\"Pat\"}")
        << "acc-1" << "c-4" << "acc-1" << "" << "Pat" << "http://127.0.0.1:8787/uploads/avatars/p.png" << qint64(0)
        << false << false << kNow << true;
    QTest::newRow("pin choice pins")
        << QByteArray("{\"conversation_id\":\"0:1:111:444\",\"account_id\":\"acc-1\",\"is_pinned\":false}") << ""
        << "0:1:111:444" << "acc-1" << "444" << "444" << "" << qint64(0) << true << false << kNow << true;
    // The reverse of the case above: the stored false overrules is_pinned 1.
    QTest::newRow("pin choice unpins")
        << QByteArray("{\"conversation_id\":\"pinned-off\",\"account_id\":\"acc-1\",\"is_pinned\":1}") << "" << "pinned-off"
        << "acc-1" << "" << "未知用户" << "" << qint64(0) << false << false << kNow << true;
    // Zero means no time was given, not 1970, so the next source is tried. The padded text must be
    // trimmed before it is parsed.
    QTest::newRow("last_message_time 0 falls back to updated_at")
        << QByteArray("{\"id\":\"c-5\",\"last_message_time\":0,\"updated_at\":\" 2024-05-01T10:00:00Z \"}") << "acc-1"
        << "c-5" << "acc-1" << "" << "未知用户" << "" << qint64(0) << false << false << may1 << true;
    // The size of the number decides its unit: 1714557600000 is taken as milliseconds, where
    // 1700000000 in the first case was taken as seconds.
    QTest::newRow("updated_at in milliseconds")
        << QByteArray("{\"id\":\"c-5\",\"updated_at\":\"1714557600000\"}") << "acc-1" << "c-5" << "acc-1" << ""
        << "未知用户" << "" << qint64(0) << false << false << may1 << true;
    // 4102444800 seconds is the start of 2100. Kept as it is, such a time would hold the row ahead
    // of others in a list sorted by activity.
    QTest::newRow("a time far ahead is now")
        << QByteArray("{\"id\":\"c-5\",\"last_message_time\":\"4102444800\"}") << "acc-1" << "c-5" << "acc-1" << ""
        << "未知用户" << "" << qint64(0) << false << false << kNow << true;
    QTest::newRow("nothing gives a time")
        << QByteArray("{\"id\":\"c-5\",\"updated_at\":\"soon\"}") << "acc-1" << "c-5" << "acc-1" << "" << "未知用户" << ""
        << qint64(0) << false << false << kNow << true;
    // 2^64-1 does not fit a qint64, so the id must be carried as text without rounding. Objects
    // and arrays become their JSON text where a string is wanted, and false or 0 where a flag or
    // count is. "on" is not a true word, although "yes" is.
    QTest::newRow("huge numbers and wrong kinds")
        << QByteArray("{\"conversation_id\":18446744073709551615,\"account_id\":{\"x\":1},\"participant_user_id\":[1],"
                      "\"unread_count\":1e300,\"last_message_time\":-1e300,\"is_pinned\":{},\"is_muted\":\"on\","
                      "\"participant_nickname\":12.5,\"follower_relation\":[1,2]}")
        << "" << "18446744073709551615" << "{\"x\":1}" << "[1]" << "12.5" << "" << qint64(0) << false << false
        << kNow << true;
  }
  void mapRow() {
    QFETCH(QByteArray, row);
    QFETCH(QString, fallbackAccount);
    const FixedChatContext ctx = standardContext();
    const Conversation c = mapToConversation(parseObject(row), fallbackAccount, ctx);
    QTEST(c->id, "id");
    QTEST(c->accountId, "accountId");
    QTEST(c->userId, "userId");
    QTEST(c->userName, "userName");
    QFETCH(QString, avatar);
    // An absent avatar must be nullopt; an empty string in its place fails here.
    QCOMPARE(c->userAvatar, avatar.isEmpty() ? std::nullopt : std::optional<QString>(avatar));
    QTEST(c->unreadCount, "unread");
    QTEST(c->isPinned, "pinned");
    QTEST(c->isMuted, "muted");
    QTEST(c->lastActiveTimeMs, "activeMs");
    // Must stay ahead of the lines below, which dereference the optional: a failed QVERIFY leaves
    // the function.
    QVERIFY(c->lastMessage.has_value());
    QTEST((*c->lastMessage)->isRead, "summaryRead");
    // The summary speaks for the peer, with the row's name and avatar.
    QCOMPARE((*c->lastMessage)->senderId, c->userId);
    QCOMPARE((*c->lastMessage)->senderName, c->userName);
    QCOMPARE((*c->lastMessage)->avatar, c->userAvatar);
    QCOMPARE((*c->lastMessage)->timestampMs, c->lastActiveTimeMs);
  }

  void summaryMessage() {
    const FixedChatContext ctx = standardContext();
    const Conversation c = mapToConversation(
        parseObject("{\"conversation_id\":\"0:1:111:222\",\"account_id\":\"acc-1\",\"last_message\":\"  see you  \","
                    "\"unread_count\":2,\"last_message_time\":1700000000123}"),
        QString(), ctx);
    // Compared as a whole at the end, so any field not set here must still have its default in the
    // result.
    MessageFields expected;
    expected.id = QStringLiteral("summary-0:1:111:222");
    expected.senderId = QStringLiteral("222");
    expected.senderName = QStringLiteral("Cached Bob");
    expected.title = QStringLiteral("Cached Bob");
    expected.avatar = QStringLiteral("https://p.example/bob.jpg");
    // Unlike names and ids, the message text keeps its outer spaces.
    expected.content = QStringLiteral("  see you  ");
    expected.type = MessageType::text;
    // The row says 1700000000123; the time is cut to whole seconds, so the last 123 ms are gone.
    expected.timestampMs = 1'700'000'000'000LL;
    expected.isRead = false;
    expected.isMe = false;
    expected.status = MessageStatus::sent;
    QCOMPARE(c->lastMessage->fields(), expected);
  }

  void rowWithoutIdGetsAFixedId() {
    const FixedChatContext ctx = standardContext();
    // With no id in the row, account and peer uid identify the conversation. The unread count and
    // last message must stay out of the generated id, or each new message would open another
    // conversation.
    const auto row = parseObject("{\"account_id\":\"acc-1\",\"participant_user_id\":\"222\",\"unread_count\":1}");
    const Conversation first = mapToConversation(row, QString(), ctx);
    // The same on every run and every load, whatever else the row says later.
    QCOMPARE(first->id, QStringLiteral("conv-41d292b3072a5b7f"));
    QVERIFY(isGeneratedConversationId(first->id));
    const auto later = parseObject("{\"account_id\":\"acc-1\",\"participant_user_id\":\"222\",\"unread_count\":5,"
                                   "\"last_message\":\"new\"}");
    QCOMPARE(mapToConversation(later, QString(), ctx)->id, first->id);
    // Another peer or another account is another conversation.
    const auto idOf = [&ctx](const char *row, const QString &account) {
      return mapToConversation(parseObject(QByteArray(row)), account, ctx)->id;
    };
    // 2220 begins with the first peer's 222, so an id made from only the start of the uid would
    // collide.
    const QString otherPeer = idOf("{\"account_id\":\"acc-1\",\"participant_user_id\":\"2220\"}", QString());
    const QString otherAccount = idOf("{\"account_id\":\"acc-2\",\"participant_user_id\":\"222\"}", QString());
    QVERIFY(otherPeer != first->id);
    QVERIFY(otherAccount != first->id);
    // A row that names no peer is known by its whole content.
    const Conversation bare = mapToConversation(parseObject("{\"last_message\":\"x\"}"), "acc-1", ctx);
    const QString sameContent = idOf("{\"last_message\":\"x\"}", QStringLiteral("acc-1"));
    const QString otherContent = idOf("{\"last_message\":\"y\"}", QStringLiteral("acc-1"));
    QCOMPARE(bare->id, sameContent);
    QVERIFY(bare->id != otherContent);
    // The summary id is built from the row's own id, which is missing here, and not from the
    // generated one, so nothing follows the dash.
    QCOMPARE((*bare->lastMessage)->id, QStringLiteral("summary-"));
    QVERIFY(!isGeneratedConversationId(u"0:1:111:222"));
  }

  void metaSnapshot() {
    const FixedChatContext ctx = standardContext();
    const auto row = parseObject(
        "{\"id\":\"0:1:111:222\",\"account_id\":\" acc-1 \",\"participant_avatar\":\"tos-raw\",\"participant_nickname\":\"Bobby\","
        "\"conversation_short_id\":7300000000000000001,\"custom_group\":{\"id\":\"g1\"},\"is_request\":\"1\"}");
    const auto [conversation, meta] = mapConversationRow(row, QString(), ctx);
    // Keys from the row keep their places, unknown ones like custom_group included; the two that
    // were missing are appended.
    QCOMPARE(keysOf(meta), (QStringList{"id", "account_id", "participant_avatar", "participant_nickname",
                                        "conversation_short_id", "custom_group", "is_request", "conversation_id",
                                        "participant_user_id"}));
    // The mapped conversation's values replace the raw account, avatar and nickname. The rest
    // passes through unchanged: "1" stays a string, and the short id, being above 2^53, would lose
    // digits if it went through a double.
    const QByteArray expected =
        "{\"id\":\"0:1:111:222\",\"account_id\":\"acc-1\",\"participant_avatar\":\"https://p.example/bob.jpg\","
        "\"participant_nickname\":\"Cached Bob\",\"conversation_short_id\":7300000000000000001,"
        "\"custom_group\":{\"id\":\"g1\"},\"is_request\":\"1\",\"conversation_id\":\"0:1:111:222\","
        "\"participant_user_id\":\"222\"}";
    QCOMPARE(json::serialize(boost::json::value(meta)), expected);
    QCOMPARE(conversation->id, QStringLiteral("0:1:111:222"));
  }

  void metaSnapshotOfABlankRow() {
    // A row built elsewhere (no id, no account) takes both from the backend record.
    const FixedChatContext ctx = standardContext();
    const Conversation blank(ConversationFields{.userName = "", .userAvatar = "https://p.example/keep.jpg"});
    // Peer 222 is cached, but the cached name and avatar are not what comes out: the empty name is
    // filled from the record's username, and the avatar is the one the conversation already had.
    const auto meta = normalizeConversationMetaSnapshot(
        blank, parseObject("{\"conversation_id\":\"0:1:222:111\",\"account_id\":\"acc-1\",\"participant_username\":\"bobby\"}"),
        ctx);
    const QByteArray expected =
        "{\"conversation_id\":\"0:1:222:111\",\"account_id\":\"acc-1\",\"participant_username\":\"bobby\","
        "\"participant_user_id\":\"222\",\"participant_nickname\":\"bobby\","
        "\"participant_avatar\":\"https://p.example/keep.jpg\"}";
    QCOMPARE(json::serialize(boost::json::value(meta)), expected);
  }

  // The fallback is "f", which no id contains, so a result of "f" shows that the id was turned
  // down.
  void peerUid_data() {
    QTest::addColumn<QString>("ownUid");
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    QTest::newRow("account first") << "111" << "0:1:111:222" << "f" << "222";
    QTest::newRow("account second") << "111" << " 0:1:222:111 " << "f" << "222";
    QTest::newRow("account in neither") << "111" << "0:1:333:444" << " f " << "f";
    QTest::newRow("no account uid") << "" << "0:1:111:222" << "f" << "f";
    QTest::newRow("letters") << "111" << "0:1:ab:111" << "f" << "f";
    QTest::newRow("five parts") << "111" << "0:1:111:222:3" << "f" << "f";
    QTest::newRow("other prefix") << "111" << "0:2:111:222" << "f" << "f";
    // Splitting still gives four parts, the last one empty, so counting the parts is not enough.
    QTest::newRow("empty uid part") << "111" << "0:1:111:" << "f" << "f";
    // Arabic-Indic digits pass QChar::isDigit(), so the check has to be limited to 0 to 9.
    QTest::newRow("non-ASCII digits") << "111" << "0:1:111:٢٢٢" << "f" << "f";
    // An account talking to itself: the other side is its own uid, not the fallback.
    QTest::newRow("same uid twice") << "111" << "0:1:111:111" << "f" << "111";
  }
  void peerUid() {
    QFETCH(QString, ownUid);
    QFETCH(QString, conversationId);
    QFETCH(QString, fallback);
    QTEST(resolveConversationPeerUid(ownUid, conversationId, fallback), "expected");
  }

  void conversationRecord() {
    const FixedChatContext ctx = standardContext();
    const Conversation c = mapToConversation(
        parseObject("{\"conversation_id\":\"0:1:111:222\",\"account_id\":\"acc-1\",\"unread_count\":1,\"is_muted\":true}"),
        QString(), ctx);
    const boost::json::object o = c.toJson();
    QCOMPARE(keysOf(o), (QStringList{"id", "account_id", "user_id", "user_name", "user_avatar", "last_message",
                                     "unread_count", "last_active_time", "is_pinned", "is_muted"}));
    // The text is local time without a zone. Both sides convert on the same machine, so the
    // comparison holds in any time zone.
    QCOMPARE(json::text(json::find(o, "last_active_time")),
             QDateTime::fromMSecsSinceEpoch(kNow).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    QVERIFY(json::find(o, "last_message")->is_object());
    // A missing avatar is written as null; at() would throw if the key were left out.
    QCOMPARE(Conversation().toJson().at("user_avatar"), boost::json::value(nullptr));

    // Zero is a given value here and must replace the old count; only fields left out of the
    // braces are kept.
    const Conversation copy = c.copyWith({.userName = "Renamed", .unreadCount = 0, .isPinned = true});
    QCOMPARE(copy->userName, QStringLiteral("Renamed"));
    QCOMPARE(copy->unreadCount, 0);
    QVERIFY(copy->isPinned);
    QCOMPARE(copy->id, c->id);
    QVERIFY(copy->isMuted);
    QCOMPARE(copy->userAvatar, c->userAvatar);  // not given: kept
    QCOMPARE(c->userName, QStringLiteral("Cached Bob"));  // the original is untouched
    // Equality goes by content. Even an empty change makes a new instance, so code that compares
    // instances will see a difference.
    QVERIFY(c.copyWith({}) == c);
    QVERIFY(!c.copyWith({}).isSameInstance(c));
  }

  // Account and conversation id are trimmed and compared without regard to case, and either one
  // alone can mark a notice. The name must match in full, so "systems" is an ordinary id.
  void syntheticNotificationConversations_data() {
    QTest::addColumn<QString>("accountId");
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<bool>("synthetic");
    QTest::newRow("real") << "acc-1" << "0:1:111:222" << false;
    QTest::newRow("blank id") << "acc-1" << "  " << true;
    QTest::newRow("blank account") << "" << "c" << true;
    QTest::newRow("system account") << " SYSTEM " << "c" << true;
    QTest::newRow("system") << "acc-1" << "system" << true;
    QTest::newRow("Supervisor") << "acc-1" << " Supervisor " << true;
    QTest::newRow("broadcast-demo") << "acc-1" << "broadcast-demo" << true;
    QTest::newRow("system-demo") << "acc-1" << "system-demo" << true;
    QTest::newRow("supervisor-demo") << "acc-1" << "supervisor-demo" << true;
    QTest::newRow("broadcast") << "acc-1" << "broadcast" << true;
    QTest::newRow("system-like but not a notice") << "acc-1" << "systems" << false;
    QTest::newRow("a -demo form in capitals") << "acc-1" << " BROADCAST-DEMO" << true;
    QTest::newRow("a name's length, not its letters") << "acc-1" << "supervisor-dem0" << false;
    // Unicode case folding turns U+017F into s, so a Qt case-insensitive compare would accept this
    // id; the match must fold ASCII letters only.
    QTest::newRow("a long s is no s") << "acc-1" << QStringLiteral("\u017Fystem") << false;
  }
  void syntheticNotificationConversations() {
    QFETCH(QString, accountId);
    QFETCH(QString, conversationId);
    QTEST(isSyntheticNotificationConversation(accountId, conversationId), "synthetic");
  }

  void findAndPick() {
    const auto row = [](const char *account, const char *id) {
      return Conversation(ConversationFields{.id = id, .accountId = account});
    };
    // The first three rows are notices for different reasons: a system id, a blank account and a
    // -demo id. So c-2 is the first one to pick, and the list cut to three has none.
    const QList<Conversation> list{row("acc-1", "system"), row("", "c-1"), row("acc-1", "broadcast-demo"),
                                   row("acc-1", "c-2"), row("acc-1", "c-3")};
    QCOMPARE(pickFirstSelectableConversation(list).value()->id, QStringLiteral("c-2"));
    QCOMPARE(pickFirstSelectableConversation(list.mid(0, 3)), std::nullopt);
    QCOMPARE(pickFirstSelectableConversation({}), std::nullopt);
    QCOMPARE(findConversationInList(list, QStringLiteral(" c-3 ")).value()->id, QStringLiteral("c-3"));
    QCOMPARE(findConversationInList(list, QStringLiteral(" ")), std::nullopt);
    // Only a full id matches; "c-" is the start of three of them and still finds nothing.
    QCOMPARE(findConversationInList(list, QStringLiteral("c-")), std::nullopt);
  }

  void userProfileSnapshot() {
    FixedChatContext ctx = standardContext();
    // The empty participant_user_id forces the uid to come from the conversation id, with the
    // meta's account telling which side is the peer.
    ctx.metas["0:1:111:222"] = parseObject(
        "{\"account_id\":\"acc-1\",\"participant_user_id\":\"\",\"follower_relation\":{\"relation_type\":\"mutual\"}}");
    ctx.metas["0:1:111:999"] = parseObject(
        "{\"account_id\":\"acc-1\",\"participant_sec_uid\":\" s9 \",\"participant_username\":\"nina\","
        "\"participant_nickname\":\" Nina \",\"participant_avatar\":\" tos-raw \"}");
    // The id has no uid parts and the meta names no uid, so a nickname alone is not enough for a
    // profile.
    ctx.metas["c-no-peer"] = parseObject("{\"account_id\":\"acc-1\",\"participant_nickname\":\"x\"}");
    ctx.metas["c-empty"] = boost::json::object();

    // Cached peer, found through the id; the relation comes from the meta.
    const auto cached = conversationUserProfile(QStringLiteral(" 0:1:111:222 "), ctx);
    QVERIFY(cached);
    QCOMPARE(cached->nickname, QStringLiteral("Cached Bob"));
    // The label is looked up when it is asked for, so the call has to happen inside the lambda,
    // while the language is switched.
    QCOMPARE(inUiLanguage(true, [&] { return cached->followerRelation.value().localizedLabel(); }),
             QStringLiteral("Mutual"));
    // Not cached: what the meta names, no counts, dated at the epoch.
    const auto fromMeta = conversationUserProfile(QStringLiteral("0:1:111:999"), ctx);
    QVERIFY(fromMeta);
    QCOMPARE(fromMeta->uid, QStringLiteral("999"));
    QCOMPARE(fromMeta->secUid, QStringLiteral("s9"));
    QCOMPARE(fromMeta->uniqueId, QStringLiteral("nina"));
    QCOMPARE(fromMeta->displayName, QStringLiteral("Nina"));
    QCOMPARE(fromMeta->avatarUrl, QStringLiteral("tos-raw"));
    QCOMPARE(fromMeta->followerCount, std::nullopt);
    QCOMPARE(fromMeta->updatedAtMs, 0);
    QCOMPARE(fromMeta->followerRelation, std::nullopt);
    // Building a profile from the meta must not put it into the cache.
    QVERIFY(ctx.profileByUid(QStringLiteral("999")) == std::nullopt);
    // No snapshot without meta, without a peer uid, or for a blank id.
    QCOMPARE(conversationUserProfile(QStringLiteral("c-no-peer"), ctx), std::nullopt);
    QCOMPARE(conversationUserProfile(QStringLiteral("c-empty"), ctx), std::nullopt);
    QCOMPARE(conversationUserProfile(QStringLiteral("0:1:111:333"), ctx), std::nullopt);  // cached, but no meta
    QCOMPARE(conversationUserProfile(QStringLiteral(" "), ctx), std::nullopt);
  }

  void deactivatedPeerBlocksSending() {
    FixedChatContext ctx = standardContext();
    ctx.addProfile({.uid = "555", .nickname = "Gone", .canMessage = false, .isDeactivated = true,
                    .deactivatedReason = ChatUserProfile::deactivatedReasonText(), .updatedAtMs = 5});
    // The account is all this meta needs: with it, 555 is read from the id and the cached profile
    // is found. With no meta at all there would be no snapshot, as for the cached peer 333 above.
    ctx.metas["0:1:111:555"] = parseObject("{\"account_id\":\"acc-1\"}");
    const auto snapshot = conversationUserProfile(QStringLiteral("0:1:111:555"), ctx);
    QVERIFY(snapshot && snapshot->isDeactivated);
    // The reason reads the same with and without the language switch that turned the relation
    // label into "Mutual".
    QCOMPARE(inUiLanguage(true, [&] { return snapshot->sendBlockedReason(); }), QStringLiteral("该会话用户已被注销"));
    QCOMPARE(snapshot->sendBlockedReason(), QStringLiteral("该会话用户已被注销"));
  }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ConversationMappingTest)
#include "tst_conversation_mapping.moc"
