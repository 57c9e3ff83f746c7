// Peer profile cache entries, the peer snapshot screens read, and the follower relation with
// its labels in both languages.
#include <QDateTime>
#include <QTest>

#include "core/json/json.h"
#include "core/models/chat_user_profile.h"
#include "test_language.h"

namespace {

// A fixed clock for entries without a readable time. The same number is written out inside the
// expected JSON of fromJson_data, so both have to change together.
constexpr qint64 kNow = 1'765'000'000'000LL;

// The text must hold a JSON map at its top level, since the result is taken as an object straight
// away. It is returned by value and so does not depend on the parsed temporary.
boost::json::object parseObject(const char *text) { return json::parse(QByteArray(text)).as_object(); }

// Comparing as text makes the key order and the written form of numbers count, not just the
// values.
QByteArray serialized(const boost::json::object &o) { return json::serialize(boost::json::value(o)); }

// Lets a test name just the fields it cares about in braces at the call. Fields left out keep
// their defaults.
ChatUserProfile entry(ChatUserProfileFields f) { return ChatUserProfile(std::move(f)); }

}  // namespace

// Follows a peer's data from stored JSON to the screen: reading and writing a cache entry, merging
// two entries, and the snapshot built from an entry and an optional follower relation. Most cases
// are table rows, each paired with its slot by the _data suffix. Checks made without a language
// helper expect Chinese texts, and the English ones run inside inUiLanguage, so no test may leave
// the language changed.
class ChatUserProfileTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row: a persisted cache entry and the entry it reads as, written back by toJson.
  void fromJson_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // The full set of keys toJson writes even when nothing was read. Missing texts become empty
    // strings, while missing counts and yes/no answers become null, so "not known" stays apart
    // from 0 and false. is_deactivated has no unknown state and falls back to false.
    const QByteArray blank =
        "{\"uid\":\"\",\"sec_uid\":\"\",\"unique_id\":\"\",\"nickname\":\"\",\"avatar_url\":\"\",\"follower_count\":null,"
        "\"following_count\":null,\"aweme_count\":null,\"total_favorited\":null,\"signature\":\"\",\"account_type\":null,"
        "\"can_message\":null,\"is_following\":null,\"is_deactivated\":false,\"deactivated_reason\":\"\",\"updated_at_ms\":1765000000000}";
    QTest::newRow("empty map: blank entry dated now") << QByteArray("{}") << blank;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so this row fails if a count ever
    // passes through floating point. The following count of 0 must also stay 0 and not turn into
    // null.
    QTest::newRow("full entry round-trips")
        << QByteArray("{\"uid\":\"7001\",\"sec_uid\":\"MS4w\",\"unique_id\":\"abc\",\"nickname\":\"Ann\",\"avatar_url\":\"https://p.example/a.jpg\","
                      "\"follower_count\":5,\"following_count\":0,\"aweme_count\":3,\"total_favorited\":9007199254740993,"
                      "\"signature\":\"hi\",\"account_type\":1,\"can_message\":true,\"is_following\":false,\"is_deactivated\":true,"
                      "\"deactivated_reason\":\"gone\",\"updated_at_ms\":1700000000000}")
        << QByteArray("{\"uid\":\"7001\",\"sec_uid\":\"MS4w\",\"unique_id\":\"abc\",\"nickname\":\"Ann\",\"avatar_url\":\"https://p.example/a.jpg\","
                      "\"follower_count\":5,\"following_count\":0,\"aweme_count\":3,\"total_favorited\":9007199254740993,"
                      "\"signature\":\"hi\",\"account_type\":1,\"can_message\":true,\"is_following\":false,\"is_deactivated\":true,"
                      "\"deactivated_reason\":\"gone\",\"updated_at_ms\":1700000000000}");
    // The older key is read only as a substitute and is written back under avatar_url. Both texts
    // lose their outer spaces.
    QTest::newRow("avatar taken from avatar when avatar_url is missing")
        << QByteArray("{\"uid\":\" 1 \",\"avatar\":\" https://p.example/b.jpg \",\"updated_at_ms\":5}")
        << QByteArray("{\"uid\":\"1\",\"sec_uid\":\"\",\"unique_id\":\"\",\"nickname\":\"\",\"avatar_url\":\"https://p.example/b.jpg\","
                      "\"follower_count\":null,\"following_count\":null,\"aweme_count\":null,\"total_favorited\":null,\"signature\":\"\","
                      "\"account_type\":null,\"can_message\":null,\"is_following\":null,\"is_deactivated\":false,"
                      "\"deactivated_reason\":\"\",\"updated_at_ms\":5}");
    // A present but empty avatar_url counts as an answer. In the last row avatar_url is null, and
    // there avatar is consulted.
    QTest::newRow("an empty avatar_url is kept; avatar not consulted")
        << QByteArray("{\"uid\":\"1\",\"avatar_url\":\"\",\"avatar\":\"https://p.example/b.jpg\",\"updated_at_ms\":5}")
        << QByteArray("{\"uid\":\"1\",\"sec_uid\":\"\",\"unique_id\":\"\",\"nickname\":\"\",\"avatar_url\":\"\","
                      "\"follower_count\":null,\"following_count\":null,\"aweme_count\":null,\"total_favorited\":null,\"signature\":\"\","
                      "\"account_type\":null,\"can_message\":null,\"is_following\":null,\"is_deactivated\":false,"
                      "\"deactivated_reason\":\"\",\"updated_at_ms\":5}");
    // Fractions are cut toward zero, so 12.7 gives 12 and -2.9 gives -2. Numbers in text may have
    // outer spaces or be hex: "0x1F" is 31, but "1,024" gives null. An unreadable word gives null
    // for can_message, false for is_deactivated and the passed-in time for updated_at_ms.
    QTest::newRow("numbers truncate; hex reads, separators and words do not")
        << QByteArray("{\"uid\":42,\"follower_count\":12.7,\"following_count\":\"1,024\",\"aweme_count\":\" 17 \","
                      "\"total_favorited\":-2.9,\"account_type\":\"0x1F\",\"can_message\":\"maybe\",\"is_following\":\"NO\","
                      "\"is_deactivated\":\"perhaps\",\"updated_at_ms\":\"later\"}")
        << QByteArray("{\"uid\":\"42\",\"sec_uid\":\"\",\"unique_id\":\"\",\"nickname\":\"\",\"avatar_url\":\"\","
                      "\"follower_count\":12,\"following_count\":null,\"aweme_count\":17,\"total_favorited\":-2,\"signature\":\"\","
                      "\"account_type\":31,\"can_message\":null,\"is_following\":false,\"is_deactivated\":false,"
                      "\"deactivated_reason\":\"\",\"updated_at_ms\":1765000000000}");
    // A map or list where text is expected is kept as its JSON text. A flag is no count, and
    // neither 1e300 nor 18446744073709551615 (2^64 - 1) fits a signed 64-bit count, so all three
    // give null. As yes/no answers, 0.5 is cut to 0 and reads as false, while 2 reads as true.
    QTest::newRow("wrong kinds everywhere")
        << QByteArray("{\"uid\":{\"a\":1},\"nickname\":[1,2],\"avatar_url\":null,\"avatar\":{\"url\":\"x\"},\"follower_count\":true,"
                      "\"following_count\":1e300,\"aweme_count\":18446744073709551615,\"can_message\":0.5,\"is_following\":[true],"
                      "\"is_deactivated\":2,\"updated_at_ms\":null}")
        << QByteArray("{\"uid\":\"{\\\"a\\\":1}\",\"sec_uid\":\"\",\"unique_id\":\"\",\"nickname\":\"[1,2]\",\"avatar_url\":\"{\\\"url\\\":\\\"x\\\"}\","
                      "\"follower_count\":null,\"following_count\":null,\"aweme_count\":null,\"total_favorited\":null,\"signature\":\"\","
                      "\"account_type\":null,\"can_message\":false,\"is_following\":null,\"is_deactivated\":true,"
                      "\"deactivated_reason\":\"\",\"updated_at_ms\":1765000000000}");
  }
  // Checks each row in both directions. The second read gets 0 as the current time, so it equals
  // the first entry only if the written updated_at_ms is used and not the fallback.
  void fromJson() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const ChatUserProfile profile = ChatUserProfile::fromJson(parseObject(input.constData()), kNow);
    QCOMPARE(serialized(profile.toJson()), expected);
    // What toJson writes reads back as the same entry.
    QCOMPARE(ChatUserProfile::fromJson(profile.toJson(), 0), profile);
  }

  // The name falls back from nickname to handle with an "@", then to the uid, then to a fixed
  // text. The plain literals are stored as QString by Qt Test, which matches the column types.
  void displayNameAndHasValue_data() {
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("uniqueId");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<bool>("onlyFlags");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("hasValue");
    QTest::newRow("nickname") << "1" << "abc" << "Ann" << false << "Ann" << true;
    QTest::newRow("handle") << "1" << "abc" << "" << false << "@abc" << true;
    QTest::newRow("uid") << "1" << "" << "" << false << "1" << true;
    QTest::newRow("nothing") << "" << "" << "" << false << "未知用户" << false;
    // A single space is not empty, so it wins over the handle and is shown unchanged.
    QTest::newRow("blank nickname is not trimmed away") << "1" << "abc" << " " << false << " " << true;
    QTest::newRow("flags and reason alone are no value") << "" << "" << "" << true << "未知用户" << false;
  }
  void displayNameAndHasValue() {
    QFETCH(QString, uid);
    QFETCH(QString, uniqueId);
    QFETCH(QString, nickname);
    QFETCH(bool, onlyFlags);
    ChatUserProfileFields f{.uid = uid, .uniqueId = uniqueId, .nickname = nickname};
    // Sets flags, a reason, an account type and a time but no id, name or count. hasValue must
    // stay false, so an entry like this does not pass for a known profile.
    if (onlyFlags) {
      f.canMessage = true;
      f.isDeactivated = true;
      f.deactivatedReason = QStringLiteral("gone");
      f.accountType = 2;
      f.updatedAtMs = kNow;
    }
    const ChatUserProfile profile = entry(f);
    // QTEST fetches the expected value from the named column itself, which is why these two
    // columns have no QFETCH above.
    QTEST(profile.displayName(), "displayName");
    QTEST(profile.hasValue(), "hasValue");
  }

  // The entry the method is called on counts as the new one and the argument as the old one. The
  // result is built field by field, with a rule for each kind of field.
  void mergePreferNew() {
    // This entry has the larger time, 2000 against 1000, on purpose. It shows that the side of the
    // call decides which value wins, not the timestamp.
    const ChatUserProfile older = entry({.uid = "1",
                                         .secUid = "sec-old",
                                         .nickname = "Old",
                                         .avatarUrl = "https://p.example/old.jpg",
                                         .followerCount = 5,
                                         .followingCount = 7,
                                         .canMessage = true,
                                         .isDeactivated = true,
                                         .deactivatedReason = "gone",
                                         .updatedAtMs = 2000});
    // Leaves out the secUid, avatar and following count so that they must come from the old entry,
    // and sets a 0 and two false values to see which of them win.
    const ChatUserProfile newer = entry({.uid = "1",
                                         .nickname = "New",
                                         .followerCount = 0,
                                         .canMessage = false,
                                         .isFollowing = true,
                                         .isDeactivated = false,
                                         .updatedAtMs = 1000});
    // The fields are copied out, so m does not depend on the merged temporary.
    const ChatUserProfileFields m = newer.mergePreferNew(older).fields();
    QCOMPARE(m.uid, QStringLiteral("1"));
    QCOMPARE(m.secUid, QStringLiteral("sec-old"));  // empty new text keeps the old one
    QCOMPARE(m.nickname, QStringLiteral("New"));
    QCOMPARE(m.avatarUrl, QStringLiteral("https://p.example/old.jpg"));
    QCOMPARE(m.followerCount, std::optional<qint64>(0));  // a new 0 is present and wins
    QCOMPARE(m.followingCount, std::optional<qint64>(7));  // a new none keeps the old count
    // False is an answer, so it replaces the old true. Only a missing answer would keep the old
    // one.
    QCOMPARE(m.canMessage, std::optional<bool>(false));
    QCOMPARE(m.isFollowing, std::optional<bool>(true));
    QVERIFY(m.isDeactivated);  // never undone
    QCOMPARE(m.deactivatedReason, QStringLiteral("gone"));
    QCOMPARE(m.updatedAtMs, 2000);  // the larger, also when the old entry is newer
    // Without an old entry the result equals the new one.
    QCOMPARE(newer.mergePreferNew(std::nullopt), newer);
  }

  // Each row gives the label kept in the snapshot and the label shown in both languages. The
  // stored one can differ from the shown one, as the first row demonstrates.
  void relationLabels_data() {
    QTest::addColumn<QByteArray>("relation");
    QTest::addColumn<QString>("storedLabel");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // Until the relation is synced, the stored label says it is pending. The shown label is worked
    // out from the relation type and already says mutual.
    QTest::newRow("unsynced mutual: stored pending, shown mutual")
        << QByteArray("{\"synced\":false,\"relation_type\":\"mutual\"}") << "关系待确认" << "互关" << "Mutual";
    // The text "yes" counts as true for synced, so the stored label follows the relation type.
    QTest::newRow("synced mutual stores the Chinese label")
        << QByteArray("{\"synced\":\"yes\",\"relation_type\":\"mutual\"}") << "互关" << "互关" << "Mutual";
    // Three sources compete here: the visitor flag, the status and the relation type. The flag
    // comes first, and the next row puts the status before the type.
    QTest::newRow("visitor wins over unfollowed")
        << QByteArray("{\"synced\":1,\"is_visitor\":true,\"status\":\"unfollowed\",\"relation_type\":\"follower\"}") << "访客"
        << "访客" << "Visitor";
    QTest::newRow("unfollowed wins over the relation type")
        << QByteArray("{\"synced\":true,\"status\":\" unfollowed \",\"relation_type\":\"following\"}") << "已取关"
        << "已取关" << "Unfollowed";
    QTest::newRow("following") << QByteArray("{\"synced\":true,\"relation_type\":\"following\"}") << "已关注"
                               << "已关注" << "Following";
    QTest::newRow("follower") << QByteArray("{\"synced\":true,\"relation_type\":\"follower\"}") << "粉丝" << "粉丝"
                              << "Follower";
    // Relation types are compared with letter case, unlike the yes/no words, so this value is
    // treated as if no type were given.
    QTest::newRow("capital Mutual names no relation")
        << QByteArray("{\"synced\":true,\"relation_type\":\"Mutual\"}") << "关系待确认" << "关系待确认"
        << "Relationship pending";
    // With no type, status or flag, the stored label is all there is. It is trimmed, recognised as
    // a known Chinese label and translated.
    QTest::newRow("stored Chinese label is translated")
        << QByteArray("{\"label\":\" 粉丝 \"}") << "粉丝" << "粉丝" << "Follower";
    QTest::newRow("stored pending label is translated")
        << QByteArray("{\"label\":\"关系待确认\"}") << "关系待确认" << "关系待确认" << "Relationship pending";
    // A label outside the known set has no translation, so it is the same in both languages.
    QTest::newRow("unknown stored label comes back unchanged")
        << QByteArray("{\"label\":\"Close friend\"}") << "Close friend" << "Close friend" << "Close friend";
    // 0.5 is cut to 0 before it is read as a flag, so the row is no visitor and nothing else names
    // a relation.
    QTest::newRow("visitor flag as 0.5 truncates to false")
        << QByteArray("{\"synced\":true,\"is_visitor\":0.5}") << "关系待确认" << "关系待确认" << "Relationship pending";
  }
  void relationLabels() {
    QFETCH(QByteArray, relation);
    const auto snapshot = ChatFollowerRelationSnapshot::fromJson(parseObject(relation.constData()));
    QTEST(snapshot.label, "storedLabel");
    QTEST(snapshot.localizedLabel(), "chinese");
    // The helper runs the lambda with English set. The same snapshot gives both texts, so the
    // language is applied when the label is asked for and not when the JSON is read.
    QTEST(inUiLanguage(true, [&] { return snapshot.localizedLabel(); }), "english");
  }

  // Feeds the loose forms a field may arrive in: flags as text or number, a count as text, and
  // times as seconds, as an ISO date or as a plain word.
  void relationFields() {
    const auto r = ChatFollowerRelationSnapshot::fromJson(parseObject(
        "{\"synced\":\"TRUE\",\"source\":\" dm \",\"source_type\":\"visit\",\"is_following\":\"1\",\"is_follower\":\"y\","
        "\"visit_count\":\"12\",\"visitor_unread\":2,\"can_dm\":\"no\",\"dm_check_time\":1700000000,"
        "\"last_sync_time\":\"2024-03-01T08:00:00Z\",\"last_visit_time\":\"soon\"}"));
    QVERIFY(r.synced);
    QCOMPARE(r.source, QStringLiteral("dm"));
    QCOMPARE(r.sourceType, QStringLiteral("visit"));
    QVERIFY(r.isFollowing);
    QVERIFY(!r.isFollower);  // "y" is not a yes here
    QCOMPARE(r.visitCount, 12);
    // The input is 2, so any whole number other than 0 can be expected to count as a yes, not just
    // 1.
    QVERIFY(r.visitorUnread);
    QCOMPARE(r.canDm, std::optional<bool>(false));
    // The input is in seconds and the field in milliseconds: 1700000000 times 1000.
    QCOMPARE(r.dmCheckTimeMs, std::optional<qint64>(1'700'000'000'000LL));
    QCOMPARE(r.lastSyncTimeMs, std::optional<qint64>(QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch()));
    // A word that is no date leaves the time absent and does not fail the whole read.
    QCOMPARE(r.lastVisitTimeMs, std::nullopt);
    // visitCount is a plain number with no absent state, so unreadable text has to end up as 0.
    const auto unreadable = ChatFollowerRelationSnapshot::fromJson(parseObject("{\"visit_count\":\"many\"}"));
    QCOMPARE(unreadable.visitCount, 0);
  }

  // The relation may be nested as a map or as text that holds a map. Everything else, an empty map
  // included, counts as no relation.
  void parseFollowerRelationFromMeta_data() {
    QTest::addColumn<QByteArray>("meta");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("english");
    QTest::newRow("map") << QByteArray("{\"follower_relation\":{\"relation_type\":\"follower\"}}") << true << "Follower";
    // The value is a string whose content is JSON again, with spaces around it, so it has to be
    // parsed a second time.
    QTest::newRow("JSON text of a map")
        << QByteArray("{\"follower_relation\":\" {\\\"is_visitor\\\":true} \"}") << true << "Visitor";
    QTest::newRow("empty map") << QByteArray("{\"follower_relation\":{}}") << false << "";
    // The text parses as JSON, but to a list, so it gives no relation.
    QTest::newRow("text that is no map") << QByteArray("{\"follower_relation\":\"[1]\"}") << false << "";
    QTest::newRow("missing") << QByteArray("{}") << false << "";
  }
  void parseFollowerRelationFromMeta() {
    QFETCH(QByteArray, meta);
    QFETCH(bool, present);
    const auto relation = parseFollowerRelationSnapshot(parseObject(meta.constData()));
    QCOMPARE(relation.has_value(), present);
    // The guard keeps an absent relation from being dereferenced. For those rows the empty english
    // column is never compared.
    if (present) QTEST(inUiLanguage(true, [&] { return relation->localizedLabel(); }), "english");
  }

  // An empty result means that sending is not blocked. The deactivated flag decides that, and the
  // reason only supplies the words.
  void sendBlockedReason_data() {
    QTest::addColumn<bool>("deactivated");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::newRow("active peer, even with a reason") << false << "gone" << "" << "";
    // A reason of spaces counts as none, so the default text is used, and only that text exists in
    // both languages.
    QTest::newRow("deactivated, blank reason: default text")
        << true << "  " << "该会话用户已被注销，暂不可发送消息"
        << "This conversation user has been deactivated and cannot receive direct messages right now.";
    // A recorded reason is shown as stored, so the Chinese text also appears when the language is
    // English.
    QTest::newRow("deactivated with the recorded reason")
        << true << ChatUserProfile::deactivatedReasonText() << "该会话用户已被注销" << "该会话用户已被注销";
    QTest::newRow("deactivated, reason trimmed") << true << " Account closed " << "Account closed"
                                                 << "Account closed";
  }
  void sendBlockedReason() {
    QFETCH(bool, deactivated);
    QFETCH(QString, reason);
    const ChatUserProfile profile =
        entry({.uid = "1", .nickname = "Ann", .isDeactivated = deactivated, .deactivatedReason = reason});
    // Built without a relation, since the blocked reason is expected to come from the profile
    // alone.
    const auto snapshot = ChatUserProfileSnapshot::fromProfile(profile, std::nullopt);
    QTEST(snapshot.sendBlockedReason(), "chinese");
    QTEST(inUiLanguage(true, [&] { return snapshot.sendBlockedReason(); }), "english");
  }

  // The snapshot takes most values over unchanged, but it stores the finished display name: with
  // no nickname set, the handle "abc" becomes "@abc".
  void snapshotFromProfile() {
    const ChatUserProfile profile = entry({.uid = "1",
                                          .uniqueId = "abc",
                                          .avatarUrl = "tos-raw-uri",
                                          .followerCount = 4,
                                          .updatedAtMs = -5});
    // Kept in a variable so that the last check can compare the whole relation with the one handed
    // in.
    const auto relation = ChatFollowerRelationSnapshot::fromJson(parseObject("{\"relation_type\":\"mutual\"}"));
    const auto s = ChatUserProfileSnapshot::fromProfile(profile, relation);
    QCOMPARE(s.uid, QStringLiteral("1"));
    QCOMPARE(s.displayName, QStringLiteral("@abc"));
    QCOMPARE(s.avatarUrl, QStringLiteral("tos-raw-uri"));  // as stored, not validated
    QCOMPARE(s.followerCount, std::optional<qint64>(4));
    QCOMPARE(s.updatedAtMs, 0);  // below 1: the epoch
    QCOMPARE(s.followerRelation, std::optional(relation));
  }

  // Plain numbers carry no unit, so it is judged from their size. The result is in milliseconds
  // since the epoch in every case.
  void dates_data() {
    QTest::addColumn<QByteArray>("value");  // a JSON value
    QTest::addColumn<qint64>("expectedMs");  // -1: none; -2: some moment
    // The unit rows share this result because numeric input is brought down to whole seconds:
    // 1700000000123 gives 1700000000 seconds, and the 123 is lost.
    const qint64 second = 1'700'000'000'000LL;
    QTest::newRow("seconds") << QByteArray("1700000000") << second;
    QTest::newRow("milliseconds") << QByteArray("1700000000123") << second;
    QTest::newRow("microseconds") << QByteArray("1700000000123456") << second;
    QTest::newRow("nanoseconds") << QByteArray("1700000000123456789") << second;
    // This is above the signed 64-bit maximum of about 9.22e18 but fits an unsigned one. Read as
    // nanoseconds it is 17000000001 whole seconds, times 1000.
    QTest::newRow("beyond the signed range") << QByteArray("17000000001234567890") << 17'000'000'001'000LL;
    QTest::newRow("float seconds truncate") << QByteArray("1700000000.9") << second;
    QTest::newRow("digits as text") << QByteArray("\" 1700000000123 \"") << second;
    // Twelve digits still count as seconds, while the thirteen of the milliseconds row do not. A
    // real millisecond value this small therefore lands far in the future.
    QTest::newRow("small milliseconds read as seconds") << QByteArray("999999999999") << 999'999'999'999'000LL;
    // Zero and negative numbers mean no time, not the epoch or a moment before it.
    QTest::newRow("zero") << QByteArray("0") << qint64(-1);
    QTest::newRow("negative") << QByteArray("-5") << qint64(-1);
    // 08:00 at an offset of +02:00 is 06:00 UTC.
    QTest::newRow("ISO with zone")
        << QByteArray("\"2024-03-01T08:00:00+02:00\"")
        << QDateTime(QDate(2024, 3, 1), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch();
    // Dates in text keep their milliseconds, unlike the numeric rows above.
    QTest::newRow("ISO with fractions and Z")
        << QByteArray("\"2024-03-01T08:00:00.123Z\"")
        << QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0, 123), Qt::UTC).toMSecsSinceEpoch();
    QTest::newRow("word") << QByteArray("\"yesterday\"") << qint64(-1);
    QTest::newRow("blank") << QByteArray("\"  \"") << qint64(-1);
    QTest::newRow("flag") << QByteArray("true") << qint64(-1);
    QTest::newRow("map") << QByteArray("{\"t\":1}") << qint64(-1);
    // The exact result is left open. The row only asks for a moment within the range that dates
    // checks.
    QTest::newRow("huge double reads as some moment") << QByteArray("1e300") << qint64(-2);
    QTest::newRow("null") << QByteArray("null") << qint64(-1);
  }
  void dates() {
    QFETCH(QByteArray, value);
    QFETCH(qint64, expectedMs);
    // The parser takes a pointer, so the value needs a name and has to outlive the call.
    const boost::json::value v = json::parse(value);
    const std::optional<qint64> got = parseFlexibleDateTimeValue(&v);
    // The marker -2 is no real time, so this row must return before the exact comparison below.
    if (expectedMs == -2) {  // any moment, read without overflow
      QVERIFY(got.has_value());
      // The upper bound is 10^15 milliseconds, just above the largest exact result in the table,
      // 999999999999000.
      QVERIFY(*got > 0 && *got <= 1'000'000'000'000'000LL);
      return;
    }
    // The marker -1 stands for no value, so it is turned into an empty optional before comparing.
    QCOMPARE(got, expectedMs < 0 ? std::nullopt : std::optional<qint64>(expectedMs));
  }

  // The expected moment is built from the local zone of the machine, so the test holds wherever it
  // runs. The input also has a space where ISO text usually has a "T".
  void isoWithoutZoneIsLocal() {
    const boost::json::value v = json::parse("\"2024-03-01 08:00:00\"");
    QCOMPARE(parseFlexibleDateTimeValue(&v),
             std::optional<qint64>(QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::LocalTime).toMSecsSinceEpoch()));
  }
};

// Needs no display, since the models under test are used without any window. The .moc include has
// to follow because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(ChatUserProfileTest)
#include "tst_chat_user_profile.moc"
