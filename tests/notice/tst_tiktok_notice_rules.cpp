// TikTok activity notices: reading backend records, the type vocabulary, texts, video ids,
// the cache form, reply counts, the fill-in rule and the path segments of notice writes.
#include <QTest>

#include "core/json/json.h"
#include "core/models/tiktok_notice.h"
#include "core/services/http_path.h"
#include "core/utils/app_exception.h"
#include "test_language.h"

namespace bj = boost::json;

namespace {

// In milliseconds. Passed as the clock to each fromRecord call, so no expectation depends on the
// day the tests run.
constexpr qint64 kNow = 1'760'000'000'000;  // 2025-10-09

// The text must hold a JSON object at its top level, because as_object() is applied straight to
// the parse result. Rows that arrive as QByteArray do the same parse inline.
bj::object obj(const char *text) { return json::parse(QByteArray(text)).as_object(); }

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table, so a plain helper must not be put among the slots. Several tests
// dereference the optional from fromRecord without checking it, so their records must be ones that
// give a notice: at the least they need an account id.
class TikTokNoticeRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void typeKey_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("key");
    QTest::newRow("like") << "like" << "like";
    // Three steps in one row: the blanks are trimmed, the case is folded, and replies are merged
    // into the comment key.
    QTest::newRow("reply is a comment") << " Reply " << "comment";
    QTest::newRow("profile_visitor") << "PROFILE_VISITOR" << "profile_view";
    QTest::newRow("account_updates") << "account_updates" << "account_updates";
    QTest::newRow("message") << "message" << "message";
    // Only a full word matches. A prefix or substring search would turn "likes" into "like"
    // instead of "other".
    QTest::newRow("whole word only") << "likes" << "other";
    QTest::newRow("empty") << "" << "other";
  }
  void typeKey() {
    QFETCH(QString, input);
    QFETCH(QString, key);
    QCOMPARE(tiktok_notice::normalizeTypeKey(input), key);
  }

  // One filter choice can stand for several backend types, sent as a comma-separated list, and the
  // choice is read in any case here ("System"). The filterKey test checks the way back: each of
  // the three types listed falls under "system".
  void backendTypeQuery() {
    QCOMPARE(tiktok_notice::backendTypeQuery(QStringLiteral("System")), QStringLiteral("system,account_updates,promote"));
    QCOMPARE(tiktok_notice::backendTypeQuery(QStringLiteral("like")), QStringLiteral("like"));
  }

  void contentCleanup_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("out");
    QTest::newRow("text then object") << "hello\n{\"a\":1}" << "hello";
    QTest::newRow("bare object") << " {\"a\":1} " << "";
    // CR and LF are replaced one for one and not collapsed, hence the two blanks between a and b.
    QTest::newRow("CR LF become spaces") << "a\r\nb" << "a  b";
    // The line break comes first, so there is no text before the brace for a cut to keep. The
    // break is trimmed away and the rest stays whole, including the trailing y.
    QTest::newRow("object at the start is not cut") << "\n{x} y" << "{x} y";
    QTest::newRow("blank") << "   " << "";
  }
  void contentCleanup() {
    QFETCH(QString, input);
    QFETCH(QString, out);
    QCOMPARE(tiktok_notice::cleanupContent(input), out);
  }

  // Which records give a notice at all.
  void kept_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("kept");
    QTest::newRow("empty") << QByteArray("{}") << false;
    QTest::newRow("no account anywhere") << QByteArray(R"({"id":"n1","action_type":"like","content":"x"})") << false;
    // The raw field may be an object or a string that itself holds JSON. Here the account id 7 can
    // be found only by parsing that string.
    QTest::newRow("account only in raw (as JSON text)")
        << QByteArray("{\"id\":\"n1\",\"raw\":\"{\\\"account_id\\\":\\\"7\\\"}\",\"content\":\"x\"}") << true;
    QTest::newRow("metadata only")
        << QByteArray(R"({"account_id":"7","raw":{"notice_lists":[]}})") << false;
    // The placeholder text does not count as content of its own, so this record is treated like
    // the one above it and dropped.
    QTest::newRow("metadata only with placeholder text")
        << QByteArray(R"({"account_id":"7","content":"收到 TikTok 通知","raw":{"notice_lists":[]}})") << false;
    // It is the notice_lists key that marks a record as bare metadata. An inner raw without it
    // leaves the record a notice, even with nothing else to show.
    QTest::newRow("no notice_lists key is kept") << QByteArray(R"({"account_id":"7","raw":{}})") << true;
    // A known actor outweighs the notice_lists mark.
    QTest::newRow("metadata with an actor is kept")
        << QByteArray(R"({"account_id":"7","actor_user_id":"u1","raw":{"notice_lists":[]}})") << true;
    // A conversation id of four colon-separated parts with ordinary text and no action type is
    // taken for a chat message, and chat messages give no notice.
    QTest::newRow("direct message")
        << QByteArray(R"({"account_id":"7","conversation_id":"0:1:abc:def","content":"hi there"})") << false;
    QTest::newRow("direct message through target id")
        << QByteArray(R"({"account_id":"7","target_id":"0:1:a_b:c-d","content":"hi"})") << false;
    // Text that speaks of private messages is a notice about messages, not a message, so the
    // conversation id alone does not drop the record.
    QTest::newRow("DM words keep it a notice")
        << QByteArray(R"({"account_id":"7","conversation_id":"0:1:abc:def","content":"新的私信请求"})") << true;
    // Together with the next row this fixes the boundary: four digits are still a notice, five
    // digits are read as message text.
    QTest::newRow("a small number keeps it a notice")
        << QByteArray(R"({"account_id":"7","conversation_id":"0:1:abc:def","content":"1234"})") << true;
    QTest::newRow("five digits are a message")
        << QByteArray(R"({"account_id":"7","conversation_id":"0:1:abc:def","content":"12345"})") << false;
    QTest::newRow("another action is not a message")
        << QByteArray(R"({"account_id":"7","action_type":"comment","conversation_id":"0:1:abc:def","content":"hi"})")
        << true;
    // One part short of the four in the rows above, so the value does not count as a conversation
    // and the record stays.
    QTest::newRow("not a conversation id")
        << QByteArray(R"({"account_id":"7","conversation_id":"0:1:abc","content":"hi"})") << true;
  }
  // Checks only whether a notice comes out. The values inside it are covered by the fields, ids
  // and texts tests.
  void kept() {
    QFETCH(QByteArray, record);
    QFETCH(bool, kept);
    QCOMPARE(tiktok_notice::fromRecord(json::parse(record).as_object(), kNow).has_value(), kept);
  }

  // A record handed over (moved) gives the notice its copy gives, its raw record the whole
  // record; the rows of `kept` and `ids` and a record with an inner raw object.
  void movedRecordGivesTheSameNotice_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("kept");
    // Takes over the rows of kept, including those that give no notice, so a rejected record is
    // handed over by move as well.
    kept_data();
    QTest::newRow("ids: composite with its own time")
        << QByteArray(R"({"account_id":7,"action_type":"like","target_id":"v1","created_at":1700000000})") << true;
    QTest::newRow("inner raw fields")
        << QByteArray("{\"account_id\":\" 7 \",\"action_type\":\"reply\",\"target_id\":\"v1\",\"raw\":{"
                      "\"content_sender_id\":\"u5\",\"nickname\":\"Ann\",\"notification_timestamp\":"
                      "\"2024-01-02T03:04:05Z\",\"notification_text\":\"a\\nb\",\"is_read\":true}}")
        << true;
  }
  // Maps the same record twice, once from a const object that can only be copied and once from an
  // object given away, and expects equal results.
  void movedRecordGivesTheSameNotice() {
    QFETCH(QByteArray, record);
    QFETCH(bool, kept);
    const bj::object original = json::parse(record).as_object();
    const std::optional<TikTokNotice> copied = tiktok_notice::fromRecord(original, kNow);
    // A separate copy is given away, so original stays intact for the comparison with the raw
    // record at the end.
    bj::object handed = original;
    const std::optional<TikTokNotice> moved = tiktok_notice::fromRecord(std::move(handed), kNow);
    QCOMPARE(moved.has_value(), kept);
    QCOMPARE(copied.has_value(), kept);
    // Rows that give no notice stop here, since both optionals are empty and must not be
    // dereferenced.
    if (!kept) return;
    QVERIFY(*moved == *copied);
    QVERIFY(moved->raw);
    // Compares the content and not just the presence: a mapping that moved fields out of the
    // record before storing it would leave gaps here.
    QVERIFY(*moved->raw == original);
  }

  // The order of preference is interaction_id, id, event_id, and only then an id composed from
  // other fields. Each row drops the candidate that won in the row before.
  void ids_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("id");
    QTest::newRow("interaction_id first") << QByteArray(R"({"account_id":7,"interaction_id":"i1","id":"x","event_id":"e"})")
                                          << "i1";
    // A numeric id is turned into its decimal text, so 12 becomes "12".
    QTest::newRow("then id") << QByteArray(R"({"account_id":7,"id":12,"event_id":"e"})") << "12";
    QTest::newRow("then event_id") << QByteArray(R"({"account_id":7,"event_id":" e9 "})") << "e9";
    // With no id field the parts are joined by bars. The time is given in seconds and enters as
    // milliseconds: 1700000000 becomes 1700000000000. The third part, "notification", appears
    // although the record does not supply it.
    QTest::newRow("composite with its own time")
        << QByteArray(R"({"account_id":7,"action_type":"like","target_id":"v1","created_at":1700000000})")
        << "7|like|notification|v1|1700000000000";
  }
  void ids() {
    QFETCH(QByteArray, record);
    QFETCH(QString, id);
    QCOMPARE(tiktok_notice::fromRecord(json::parse(record).as_object(), kNow)->id, id);
  }

  // A record with no id and no time of its own gets the same id on every fetch (the clock
  // never enters it), and two different such records get different ids.
  void stableIdWithoutTime() {
    const bj::object a = obj(R"({"account_id":"7","action_type":"like","actor_user_id":"u1","content":"nice"})");
    // "soon" cannot be read as a time, so this record must count as one without a time and get the
    // same id as a.
    const bj::object unreadableTime =
        obj(R"({"account_id":"7","action_type":"like","actor_user_id":"u1","content":"nice","created_at":"soon"})");
    // Differs from a only in the actor, u2 instead of u1, so the actor has to be part of what the
    // id is made from.
    const bj::object b = obj(R"({"account_id":"7","action_type":"like","actor_user_id":"u2","content":"nice"})");
    const QString first = tiktok_notice::fromRecord(a, kNow)->id;
    // The prefix sets these ids apart from the composed form with bars that a record with a time
    // gets.
    QVERIFY(first.startsWith(QLatin1String("h:")));
    // A minute later on the clock. If the fallback time leaked into the id, each fetch would store
    // the same notice again under a new id.
    QCOMPARE(tiktok_notice::fromRecord(a, kNow + 60'000)->id, first);
    QCOMPARE(tiktok_notice::fromRecord(unreadableTime, kNow + 5)->id, first);
    QVERIFY(tiktok_notice::fromRecord(b, kNow)->id != first);
  }

  // Covers fields that are missing at the top level and are filled from the inner raw object, here
  // the actor, nickname, time and text, together with the order in which competing flags and types
  // are read.
  void fields() {
    const bj::object r = obj("{\"account_id\":\" 7 \",\"action_type\":\"reply\",\"notification_type\":\"comment\", \"target_id\":\"v1\",\"is_read\":\"0\",\"isRead\":true, \"raw\":{\"content_sender_id\":\"u5\",\"nickname\":\"Ann\",\"notification_timestamp\":\"2024-01-02T03:04:05Z\", \"notification_text\":\"a\\nb\",\"is_read\":true}}");
    const TikTokNotice n = *tiktok_notice::fromRecord(r, kNow);
    QCOMPARE(n.accountId, QStringLiteral("7"));
    QCOMPARE(n.actorUserId, QStringLiteral("u5"));
    QCOMPARE(n.actorNickname, QStringLiteral("Ann"));
    // The text ends in Z, so it is read as UTC and the result, 1704164645000, does not depend on
    // the time zone of the machine.
    QCOMPARE(n.createdAtMs, QDateTime::fromString(QStringLiteral("2024-01-02T03:04:05Z"), Qt::ISODate).toMSecsSinceEpoch());
    QCOMPARE(n.content, QStringLiteral("a b"));
    QVERIFY(!n.isRead);  // the first present flag wins: "0"
    // The key merges reply into comment, while the title below still tells the two apart. Building
    // the title from the key would lose that.
    QCOMPARE(n.typeKey(), QStringLiteral("comment"));
    QCOMPARE(n.title, QStringLiteral("Ann 回复了你的评论"));  // the title follows the action type
    // The notice keeps the whole record with its 7 top-level keys, not the inner raw object, which
    // has 5.
    QCOMPARE(n.raw->size(), r.size());
  }

  // Titles name the actor by nickname, then by user id, then by a general phrase. Content falls
  // back to a sentence with the kind's label, and a target is added to it when there is one.
  void texts_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::newRow("follow by nickname") << QByteArray(R"({"account_id":1,"action_type":"follow","actor_nickname":"Bo"})")
                                        << "Bo 关注了你" << "收到一条 TikTok 关注 通知";
    QTest::newRow("like by user id, target")
        << QByteArray(R"({"account_id":1,"action_type":"LIKE","actor_user_id":"42","target_id":"v9"})")
        << "用户 42 点赞了你的内容" << "收到一条 TikTok 点赞 通知，目标：v9";
    // The type has its own key, profile_view, but no title or label of its own. The general label
    // is itself the word for notification, which is why that word stands twice in the content.
    QTest::newRow("profile_visitor is generic") << QByteArray(R"({"account_id":1,"action_type":"profile_visitor"})")
                                                << "TikTok 用户 发来一条通知" << "收到一条 TikTok 通知 通知";
    // Cleanup leaves nothing of content that is a bare JSON object, so the fallback sentence takes
    // its place.
    QTest::newRow("bare JSON content gets the fallback")
        << QByteArray("{\"account_id\":1,\"action_type\":\"mention\",\"content\":\"{\\\"x\\\":1}\"}") << "TikTok 用户 提及了你"
        << "收到一条 TikTok 提及 通知";
  }
  void texts() {
    QFETCH(QByteArray, record);
    QFETCH(QString, title);
    QFETCH(QString, content);
    const TikTokNotice n = *tiktok_notice::fromRecord(json::parse(record).as_object(), kNow);
    QCOMPARE(n.title, title);
    QCOMPARE(n.content, content);
  }

  // The kinds' titles and contents are translated once per language and kept: each record
  // still reads them in the language spoken when it is mapped, after every switch, and under
  // a language forced for a scope.
  void titlesAndContentsInEachLanguage_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("chinese");  // title, content
    QTest::addColumn<QStringList>("english");
    QTest::newRow("like by user id, target")
        << QByteArray(R"({"account_id":1,"action_type":"LIKE","actor_user_id":"42","target_id":"v9"})")
        << QStringList{"用户 42 点赞了你的内容", "收到一条 TikTok 点赞 通知，目标：v9"}
        << QStringList{"User 42 liked your content", "Received a TikTok like notification, target: v9"};
    QTest::newRow("comment by nickname")
        << QByteArray(R"({"account_id":1,"action_type":"comment","actor_nickname":"Ann"})")
        << QStringList{"Ann 评论了你的内容", "收到一条 TikTok 评论 通知"}
        << QStringList{"Ann commented on your content", "Received a TikTok comment notification"};
    // Text that came with the record is shown as it is; only the title changes with the language.
    QTest::newRow("reply, own content")
        << QByteArray(R"({"account_id":1,"action_type":"reply","actor_nickname":"Bo","content":"hi"})")
        << QStringList{"Bo 回复了你的评论", "hi"} << QStringList{"Bo replied to your comment", "hi"};
    QTest::newRow("mention by nobody known")
        << QByteArray(R"({"account_id":1,"action_type":"mention"})")
        << QStringList{"TikTok 用户 提及了你", "收到一条 TikTok 提及 通知"}
        << QStringList{"TikTok user mentioned you", "Received a TikTok mention notification"};
    QTest::newRow("follow")
        << QByteArray(R"({"account_id":1,"action_type":"follow","actor_user_id":"7","target_id":"x"})")
        << QStringList{"用户 7 关注了你", "收到一条 TikTok 关注 通知，目标：x"}
        << QStringList{"User 7 followed you", "Received a TikTok follow notification, target: x"};
    QTest::newRow("another kind")
        << QByteArray(R"({"account_id":1,"action_type":"profile_view","actor_nickname":"Cy"})")
        << QStringList{"Cy 发来一条通知", "收到一条 TikTok 通知 通知"}
        << QStringList{"Cy sent a new notification", "Received a TikTok notification notification"};
  }
  // Switches languages in both directions, by scope object and by forced call, and expects each
  // mapping to follow the one in force. The first check needs Chinese to be in force when the test
  // starts.
  void titlesAndContentsInEachLanguage() {
    QFETCH(QByteArray, record);
    QFETCH(QStringList, chinese);
    QFETCH(QStringList, english);
    // Maps the record anew on each call. A notice mapped earlier would keep its old texts and show
    // nothing about a switch.
    const auto texts = [&] {
      const TikTokNotice n = *tiktok_notice::fromRecord(json::parse(record).as_object(), kNow);
      return QStringList{n.title, n.content};
    };
    QCOMPARE(texts(), chinese);
    {
      // Holds only until the closing brace, after which Chinese must be back.
      const UiLanguage inEnglish(true);
      QCOMPARE(texts(), english);
      // The repeat goes through translations that have already been made, where the first call may
      // have had to make them.
      QCOMPARE(texts(), english);
      // A forced language nested in the English scope must win inside the call and leave English
      // in force afterwards, which the next line checks.
      QCOMPARE(l10n::inLanguage(false, texts), chinese);
      QCOMPARE(texts(), english);
    }
    QCOMPARE(texts(), chinese);
    QCOMPARE(l10n::inLanguage(true, texts), english);
    QCOMPARE(texts(), chinese);
  }

  void filterKey() {
    for (const char *type : {"system", "account_updates", "promote"}) {
      // The joined bytes are a temporary that lives to the end of this statement, which is long
      // enough because obj() copies them before parsing.
      const TikTokNotice n = *tiktok_notice::fromRecord(
          obj((QByteArray(R"({"account_id":1,"action_type":")") + type + "\"}").constData()), kNow);
      QCOMPARE(n.filterKey(), QStringLiteral("system"));
    }
  }

  // Sources are tried in order: the raw id, then the patterns in the schema and target texts, then
  // the bare target when its type says it is a video.
  void videoId_data() {
    QTest::addColumn<QString>("rawVideo");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("targetType");
    QTest::addColumn<QString>("id");
    QTest::newRow("raw digits") << "123" << "x/video/9" << "" << "" << "123";
    // "12a" is not all digits and is passed over. In the schema the digits after /video/ are taken
    // up to the question mark, giving 987.
    QTest::newRow("raw not digits, schema video path") << "12a" << "https://t/@u/video/987?x" << "" << "" << "987";
    QTest::newRow("aweme/detail in schema") << "" << "snssdk://aweme/detail/55" << "" << "" << "55";
    QTest::newRow("item_id in target, any case") << "" << "" << "a?ITEM_ID=77&b" << "" << "77";
    QTest::newRow("aweme_id with slash") << "" << "" << "aweme_id/66" << "" << "66";
    QTest::newRow("video target") << "" << "" << "31" << "video" << "31";
    // The same digits as in the row above, but they name a user, so they must not be taken for a
    // video.
    QTest::newRow("user target") << "" << "" << "31" << "user" << "";
    QTest::newRow("33 digits are not a raw id") << QString(33, u'1') << "" << "" << "" << "";
  }
  void videoId() {
    QFETCH(QString, rawVideo);
    QFETCH(QString, schema);
    QFETCH(QString, target);
    QFETCH(QString, targetType);
    QFETCH(QString, id);
    QCOMPARE(tiktok_notice::videoIdOf(rawVideo, schema, target, targetType), id);
  }

  // Both records name the same video and differ only in the account. An account id that is not a
  // number, "acc", means the notice has no usable video.
  void hasVideo() {
    const TikTokNotice positive =
        *tiktok_notice::fromRecord(obj(R"({"account_id":"5","target_type":"video","target_id":"8"})"), kNow);
    const TikTokNotice text =
        *tiktok_notice::fromRecord(obj(R"({"account_id":"acc","target_type":"video","target_id":"8"})"), kNow);
    QVERIFY(positive.hasVideo());
    QVERIFY(!text.hasVideo());
  }

  // The cache element: 13 keys in their order, and back to the same notice.
  void cacheRoundTrip() {
    // Carries two different video ids, 5 at the top level and 6 in the inner raw, so the last
    // check can tell which one is read after the round trip.
    const TikTokNotice n = *tiktok_notice::fromRecord(
        obj(R"({"account_id":"7","id":"n1","action_type":"like","actor_nickname":"Bo","created_at":1700000000, "is_read":1,"video_id":"5","raw":{"video_id":"6"}})"),
        kNow);
    const bj::object element = tiktok_notice::toCacheJson(n);
    QStringList keys;
    for (const auto &e : element) keys.append(json::toQString(e.key()));
    // Boost.JSON objects keep insertion order, so this compares the order as well as the names. A
    // new field in the cache form has to be added here too.
    QCOMPARE(keys, (QStringList{"id", "account_id", "action_type", "target_type", "target_id", "actor_user_id",
                                "actor_nickname", "conversation_id", "title", "content", "created_at_ms", "is_read",
                                "raw"}));
    const std::optional<QList<TikTokNotice>> back = tiktok_notice::decodeCache(tiktok_notice::encodeCache({n}));
    QVERIFY(back && back->size() == 1);
    QVERIFY(back->first() == n);
    // No video id is among the 13 keys, so the 5 has to come from the stored raw record, with its
    // top level read before the inner object.
    QCOMPARE(back->first().videoId(), QStringLiteral("5"));
  }

  // Reads a cache of 250 good entries plus some odd ones and checks the dropping, the sorting and
  // the limit of 200 together.
  void cacheReading() {
    QByteArray text = "[";
    // Times rise with the index, from 1000 to 1249, so the input is oldest first and must be
    // reversed. Each entry ends in a comma because more entries follow below.
    for (int i = 0; i < 250; ++i)
      text += QStringLiteral(R"({"id":"n%1","account_id":"1","created_at_ms":%2,"is_read":"on"},)")
                  .arg(i)
                  .arg(1000 + i)
                  .toUtf8();
    // An entry with a blank account and the bare number 7 are skipped without failing the whole
    // read. "old" is valid, but its unreadable time sorts it last.
    text += R"({"id":"","account_id":"1"},{"id":"x","account_id":" "},{"id":"old","account_id":"2","created_at_ms":"soon"},7])";
    const QList<TikTokNotice> read = *tiktok_notice::decodeCache(text);
    // Of the 251 valid entries the 200 newest stay, n249 down to n50; "old" and n0 to n49 fall off
    // the end.
    QCOMPARE(read.size(), 200);
    QCOMPARE(read.first().id, QStringLiteral("n249"));  // newest first
    QCOMPARE(read.last().id, QStringLiteral("n50"));
    QVERIFY(read.first().isRead);  // the cache's flag takes "on"
    // A top level that is not an array gives no list at all, which a caller can tell from an empty
    // cache.
    QVERIFY(!tiktok_notice::decodeCache("{}"));
    const QList<TikTokNotice> small = *tiktok_notice::decodeCache(R"([{"id":"old","account_id":"2","created_at_ms":"x"}])");
    // Without the limit in play, an entry with an unreadable time is kept, with time 0.
    QCOMPARE(small.first().createdAtMs, 0);
  }

  // Replies may spell keys in camel case or with underscores and give numbers as text. A reply
  // without a known key gives nullopt, so "no count sent" stays distinct from a count of 0.
  void replyCounts() {
    QCOMPARE(tiktok_notice::unreadCountOf(obj(R"({"unreadCount":"4"})")), std::optional<qint64>(4));
    QCOMPARE(tiktok_notice::unreadCountOf(obj(R"({"unread_count":""})")), std::optional<qint64>(0));
    QCOMPARE(tiktok_notice::unreadCountOf(obj(R"({"count":3})")), std::nullopt);
    using Counts = QList<QPair<QString, qint64>>;
    const Counts expected{{"1", 2}, {"3", 0}};
    // The blank account key is dropped with its count of 5, and the text "0" is read as the number
    // 0.
    QCOMPARE(tiktok_notice::unreadCountsOf(obj(R"({"unread_counts":{"1":2," ":5,"3":"0"}})")), expected);
    // The same counts, under the other spelling and handed over as JSON text inside a string.
    QCOMPARE(tiktok_notice::unreadCountsOf(obj("{\"unreadCounts\":\"{\\\"1\\\":2,\\\"3\\\":0}\"}")), expected);
    QCOMPARE(tiktok_notice::affectedAccountIdsOf(obj(R"({"affectedAccountIds":[1," 2 ",""]})")),
             (QStringList{"1", "2"}));
  }

  void syncSnapshot() {
    // Account 8 comes first so that the lookup has to search. In the entry for 7, the id is
    // trimmed, 1.9 new items are cut to 1, the empty cell and the bare 5 are dropped, and so is
    // the blank error.
    const bj::object reply = obj(R"({"data":{"accounts":[{"account_id":8},{"account_id":" 7 ","inbox_count":"3", "new_items":1.9,"cells":[{"entrance_id":1},{},5],"fetchErrors":["boom"," "]}]}})");
    const TikTokNoticeSyncSnapshot s = *tiktok_notice::syncSnapshotOf(reply, QStringLiteral("7"));
    QCOMPARE(s.inboxCount, 3);
    QCOMPARE(s.newItems, 1);
    QCOMPARE(s.cells.size(), 1);
    QCOMPARE(s.fetchErrors, QStringList{"boom"});
    QVERIFY(!tiktok_notice::syncSnapshotOf(reply, QStringLiteral("9")));
  }

  // A reply for many accounts: entries whose cells read the same share one list of them, and
  // every entry reads its cells as given.
  void syncSnapshotsShareCellsThatReadTheSame() {
    // Account 2 has an empty cell and a number that are dropped, so it reads like 1, 3 and 7.
    // Account 4 differs in one title, 5 has only the first cell and 6 has none.
    const bj::object reply = obj(R"({"accounts":[
      {"account_id":"1","cells":[{"entrance_id":1,"title":"活动"},{"entrance_id":2,"title":"新粉丝"}]},
      {"account_id":"2","cells":[{"entrance_id":1,"title":"活动"},{},7,{"entrance_id":2,"title":"新粉丝"}]},
      {"account_id":"3","cells":[{"entrance_id":1,"title":"活动"},{"entrance_id":2,"title":"新粉丝"}]},
      {"account_id":"4","cells":[{"entrance_id":1,"title":"活动"},{"entrance_id":2,"title":"粉丝"}]},
      {"account_id":"5","cells":[{"entrance_id":1,"title":"活动"}]},
      {"account_id":"6"},
      {"account_id":"7","cells":[{"entrance_id":1,"title":"活动"},{"entrance_id":2,"title":"新粉丝"}]}]})");
    const QSet<QString> ids{"1", "2", "3", "4", "5", "6", "7"};
    const QHash<QString, TikTokNoticeSyncSnapshot> s = tiktok_notice::syncSnapshotsOf(reply, ids);
    QCOMPARE(s.size(), 7);
    const auto titles = [&s](const char *id) {
      QStringList out;
      // value() returns a temporary snapshot. The loop binds to its data member cells, which keeps
      // the whole snapshot alive until the loop ends.
      for (const bj::object &cell : s.value(QLatin1String(id)).cells)
        out << QString::fromUtf8(cell.at("title").as_string().c_str()) + u'#' +
                   QString::number(cell.at("entrance_id").as_int64());
      return out;
    };
    const QStringList both{QStringLiteral("活动#1"), QStringLiteral("新粉丝#2")};
    for (const char *id : {"1", "2", "3", "7"}) QCOMPARE(titles(id), both);
    QCOMPARE(titles("4"), (QStringList{QStringLiteral("活动#1"), QStringLiteral("粉丝#2")}));
    QCOMPARE(titles("5"), QStringList{QStringLiteral("活动#1")});
    QVERIFY(s.value("6").cells.isEmpty());
    // Equal content is not enough here: isSharedWith asks whether both lists use the same storage.
    // The copies made by value() do not break this, since copied lists share until one is changed.
    QVERIFY(s.value("1").cells.isSharedWith(s.value("2").cells));
    QVERIFY(s.value("1").cells.isSharedWith(s.value("3").cells));
    QVERIFY(!s.value("4").cells.isSharedWith(s.value("1").cells));
    // The one cell of account 5 equals the first cell of 4, so a comparison that stops at the
    // shorter list would wrongly share them.
    QVERIFY(!s.value("5").cells.isSharedWith(s.value("4").cells));
    // Each snapshot as the one-account reader has it.
    for (const QString &id : ids) {
      const std::optional<TikTokNoticeSyncSnapshot> one = tiktok_notice::syncSnapshotOf(reply, id);
      QVERIFY(one);
      QCOMPARE(s.value(id).cells, one->cells);
    }
  }

  void fillIn_data() {
    QTest::addColumn<int>("badge");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("unread");
    QTest::addColumn<bool>("needed");
    QTest::newRow("badge 5, 2 stored (1 unread)") << 5 << 2 << 1 << true;
    // Enough notices are stored for the badge, but none of them is unread, so what the badge
    // counts must still be fetched.
    QTest::newRow("badge 1, one read") << 1 << 1 << 0 << true;
    // One unread is fewer than the badge of 2, yet no fill-in is needed, so unread does not have
    // to reach the badge.
    QTest::newRow("badge 2, 3 stored, 1 unread") << 2 << 3 << 1 << false;
    QTest::newRow("badge 0") << 0 << 0 << 0 << false;
    QTest::newRow("nothing stored") << 1 << 0 << 0 << true;
  }
  void fillIn() {
    QFETCH(int, badge);
    QFETCH(int, stored);
    QFETCH(int, unread);
    QFETCH(bool, needed);
    QCOMPARE(tiktok_notice::needsFillIn(badge, stored, unread), needed);
  }

  // Ids from the backend and events go into paths percent-encoded; control characters are
  // refused.
  void pathSegments_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("encoded");  // empty: refused
    QTest::newRow("plain") << "tn-1_2.3~" << "tn-1_2.3~";
    QTest::newRow("slash and query") << "a/b?c#d" << "a%2Fb%3Fc%23d";
    // The percent sign is itself encoded, otherwise an id that contains "%2F" would decode to a
    // slash. A blank becomes %20 and not a plus, which stands for a blank only in form data.
    QTest::newRow("percent and space") << "50% off" << "50%25%20off";
    // Dots need no encoding, so this would pass through unchanged and be read as a step up to the
    // parent path. It has to be refused instead.
    QTest::newRow("dot dot") << ".." << "";
    QTest::newRow("line feed") << QStringLiteral("a\nb") << "";
    // Built from a QChar, because a plain C string literal would end at the NUL and give an empty
    // id.
    QTest::newRow("NUL") << QString(QChar(0)) << "";
    QTest::newRow("DEL") << QStringLiteral("a\x7f") << "";
    QTest::newRow("C1 control") << QString(QChar(0x85)) << "";
  }
  void pathSegments() {
    QFETCH(QString, id);
    QFETCH(QString, encoded);
    // An empty expected value stands for the exception, so a row cannot use it to expect an empty
    // segment.
    if (encoded.isEmpty()) {
      QVERIFY_THROWS_EXCEPTION(AppException, http_path::pathSegment(id));
    } else {
      QCOMPARE(http_path::pathSegment(id), encoded);
    }
  }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TikTokNoticeRulesTest)
#include "tst_tiktok_notice_rules.moc"
