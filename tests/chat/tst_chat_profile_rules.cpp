// Which avatar and name a conversation peer shows, the profile readers, and how the
// backend's profile reply becomes a cache entry.
#include <QTest>

#include "core/json/json.h"
#include "core/models/chat_profile_rules.h"
#include "core/utils/avatar_utils.h"

using namespace chat_profile;

namespace {

// Checks how loosely typed profile JSON becomes what a chat row shows: flags, an avatar address, a
// display name and a cached profile. Most tests are tables whose JSON is parsed for the row and
// handed over as a pointer, with a null pointer for a missing value. The context built here
// supplies the origin that relative avatar paths are joined to, and the memo test adds a display
// rule to it. The memo and the shared peer rule are compared with an answer worked out afresh from
// the same input, so keeping answers may save work but must not change one.
MediaUrlContext media() {
  MediaUrlContext ctx;
  ctx.apiOrigin = QStringLiteral("http://127.0.0.1:8787");
  ctx.apiVersion = QStringLiteral("v1");
  return ctx;
}

// Gives an absent flag its own text, so that a table column can tell it from false.
QString flagText(const std::optional<bool> &b) {
  if (!b) return QStringLiteral("none");
  return *b ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

// Keeps no fields, so each test builds its own context, memo and rules and nothing remembered
// carries over to the next one.
class ChatProfileRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // The two profile flag readers side by side, and the store's parseBool for contrast.
  void flagReaders_data() {
    QTest::addColumn<QByteArray>("value");  // a JSON value; empty = missing
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("relation");
    QTest::newRow("missing") << QByteArray() << "none" << false;
    QTest::newRow("null") << QByteArray("null") << "none" << false;
    QTest::newRow("true") << QByteArray("true") << "true" << true;
    QTest::newRow("false") << QByteArray("false") << "false" << false;
    // The integer part decides: 0.5 becomes 0 and so false, while -1 and 12.7 keep a non-zero part
    // and are true. chat_json::parseBool answers true to 0.5, so the readers are not
    // interchangeable.
    QTest::newRow("0.5 truncates to 0") << QByteArray("0.5") << "false" << false;
    QTest::newRow("-1") << QByteArray("-1") << "true" << true;
    QTest::newRow("12.7") << QByteArray("12.7") << "true" << true;
    // Blanks around the word and its case do not matter.
    QTest::newRow("YES") << QByteArray("\" YES \"") << "true" << true;
    QTest::newRow("no") << QByteArray("\"no\"") << "false" << false;
    QTest::newRow("FALSE") << QByteArray("\"FALSE\"") << "false" << false;
    // A text outside the accepted words is no answer rather than false: the profile flag stays
    // absent, and the relation flag, which has no third state, falls to false.
    QTest::newRow("y") << QByteArray("\"y\"") << "none" << false;
    QTest::newRow("on") << QByteArray("\"on\"") << "none" << false;
    QTest::newRow("digit 1 as text") << QByteArray("\" 1 \"") << "true" << true;
    QTest::newRow("digit 2 as text") << QByteArray("\"2\"") << "none" << false;
    // Too large for a signed 64-bit integer, so this and the 1e300 row pin that a number out of
    // range still counts as non-zero instead of wrapping or being dropped.
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << "true" << true;
    QTest::newRow("huge double") << QByteArray("1e300") << "true" << true;
    QTest::newRow("list") << QByteArray("[true]") << "none" << false;
    QTest::newRow("map") << QByteArray("{\"a\":1}") << "none" << false;
  }
  void flagReaders() {
    QFETCH(QByteArray, value);
    const std::optional<boost::json::value> parsed =
        value.isEmpty() ? std::nullopt : std::optional<boost::json::value>(json::parse(value));
    // Points into parsed, which therefore has to live until both readers have run.
    const boost::json::value *v = parsed ? &*parsed : nullptr;
    QTEST(flagText(profileFlag(v)), "profile");
    QTEST(followerRelationFlag(v), "relation");
  }

  void extractAvatarUrl_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain URL") << QByteArray("\" https://p.example/a.jpg \"") << "https://p.example/a.jpg";
    // A bare tos- URI is not an address that can be loaded, so the result is empty and a caller
    // can go on to its next candidate.
    QTest::newRow("bare TikTok URI") << QByteArray("\"tos-maliva-avt-0068/abc\"") << "";
    // The tos- part is also recognised after a slash, but the next row shows that the same path
    // inside a full https address does not disqualify it.
    QTest::newRow("TikTok URI after a slash") << QByteArray("\"avatar/tos-alisg/abc\"") << "";
    QTest::newRow("TikTok URI inside a URL is fine")
        << QByteArray("\"https://p16.tiktokcdn.com/tos-alisg/abc.jpg\"") << "https://p16.tiktokcdn.com/tos-alisg/abc.jpg";
    QTest::newRow("URL inside text, trailing bracket and comma dropped")
        << QByteArray("\"[\\\"https://p.example/a.jpg\\\"],\"") << "https://p.example/a.jpg";
    QTest::newRow("JSON-escaped ampersand")
        << QByteArray("\"https://p.example/a.jpg?x=1\\\\u0026y=2\"") << "https://p.example/a.jpg?x=1&y=2";
    QTest::newRow("relative path kept") << QByteArray("\"/uploads/avatars/a.png\"") << "/uploads/avatars/a.png";
    QTest::newRow("map url") << QByteArray("{\"uri\":\"u1\",\"url\":\" https://p.example/m.jpg \"}")
                             << "https://p.example/m.jpg";
    // Under the url key the text is taken as it stands, whereas the same kind of URI as a plain
    // string gives nothing. Callers therefore cannot assume that a non-empty result is loadable.
    QTest::newRow("map keeps a bare URI under url as text") << QByteArray("{\"url\":\"tos-x/y\"}") << "tos-x/y";
    // The list is walked in order: the empty entry and the bare URI are passed over, and the third
    // entry is the first usable one.
    QTest::newRow("map with only url_list")
        << QByteArray("{\"url_list\":[\"\", \"tos-x/y\", \"https://p.example/l.jpg\"]}") << "https://p.example/l.jpg";
    // An empty url_list does not end the search; the urls key is still tried.
    QTest::newRow("map with urls after an empty url_list")
        << QByteArray("{\"url_list\":[],\"urls\":[\"https://p.example/u.jpg\"]}") << "https://p.example/u.jpg";
    // The first map has none of the known keys, so the search moves on to the second element and
    // finds the address under list.
    QTest::newRow("list of maps") << QByteArray("[{\"x\":1},{\"list\":[\"https://p.example/n.jpg\"]}]")
                                  << "https://p.example/n.jpg";
    QTest::newRow("number") << QByteArray("12") << "";
    QTest::newRow("null") << QByteArray("null") << "";
  }
  void extractAvatarUrl() {
    QFETCH(QByteArray, value);
    const boost::json::value v = json::parse(value);
    // The test slot of the same name hides the free function, hence the qualified call.
    QTEST(chat_profile::extractAvatarUrl(&v), "expected");
  }

  // The address at the bottom is a good one, so an empty result can only come from the limit on
  // depth. Without such a limit, a hostile or broken payload could drive the recursion as deep as
  // it likes.
  void deepNestingNamesNoAvatar() {
    boost::json::value v = boost::json::value(boost::json::string("https://p.example/deep.jpg"));
    for (int i = 0; i < 200; ++i) {
      boost::json::object o;
      // Each turn wraps v in a list inside a map, so 200 turns give 400 nested containers. v is
      // moved out here and gets its new value on the next line.
      o["url_list"] = boost::json::array{std::move(v)};
      v = std::move(o);
    }
    QCOMPARE(chat_profile::extractAvatarUrl(&v), QString());
  }

  void resolveAvatarUrlFromCandidates() {
    const MediaUrlContext ctx = media();
    const boost::json::value relative = json::parse("\"/uploads/avatars/a.png\"");
    const boost::json::value dataUri = json::parse("\"data:image/png;base64,AAAA\"");
    const boost::json::value local = json::parse("\"file:///C:/a.png\"");
    const boost::json::value bare = json::parse("\"tos-x/y\"");
    const boost::json::value map = json::parse("{\"url_list\":[\"https://p.example/m.jpg\"]}");
    const QString text = QStringLiteral("https://p.example/t.jpg");
    // The relative path is joined to the context's apiOrigin.
    QCOMPARE(chat_profile::resolveAvatarUrlFromCandidates({&relative}, ctx),
             QStringLiteral("http://127.0.0.1:8787/uploads/avatars/a.png"));
    // The null pointer, the data URL, the local file and the bare URI are each passed over. The
    // map comes next and yields an address, so the text after it is not reached.
    QCOMPARE(chat_profile::resolveAvatarUrlFromCandidates({nullptr, &dataUri, &local, &bare, &map, text}, ctx),
             QStringLiteral("https://p.example/m.jpg"));
    // A null text is skipped like any other blank candidate.
    QCOMPARE(chat_profile::resolveAvatarUrlFromCandidates({&bare, QString(), text}, ctx), text);
    const QString none = chat_profile::resolveAvatarUrlFromCandidates({&dataUri, &local, &bare}, ctx);
    QCOMPARE(none, QString(""));
    // QString compares null and empty as equal, so the comparison above would accept a null
    // string; this pins that the result is empty but not null.
    QVERIFY(!none.isNull());
  }

  // The memo answers as the full walk over the same candidates, whether it holds the
  // answer or not, and gives the new address once the display rule has moved (a route found:
  // TikTok media no longer goes through the image proxy), the context's origin has changed
  // or another context is used. A rule without a generation is never memoised.
  void avatarAddressMemoAnswersAsTheWalk_data() {
    QTest::addColumn<QByteArray>("candidates");  // a JSON array, one candidate an element
    QTest::addColumn<int>("textAt");             // where a text candidate goes, -1 for none
    QTest::addColumn<QString>("text");
    QTest::newRow("the frame's TikTok avatar")
        << QByteArray("[\"https://p16-sign-va.tiktokcdn.com/a.webp?x-expires=1\", null]") << -1 << QString();
    QTest::newRow("spaces around, after blanks and nulls")
        << QByteArray("[null, \"\", \"  \", \" https://p16.tiktokcdn.com/b.jpeg \"]") << -1 << QString();
    // The relative path is what remains usable here, so its address depends on apiOrigin and has
    // to change when the test swaps the origin.
    QTest::newRow("a bare URI, then a relative path")
        << QByteArray("[\"tos-maliva-avt/abc\", \"/uploads/avatars/a.png\"]") << -1 << QString();
    QTest::newRow("a local file, a data URL, then a map")
        << QByteArray("[\"file:///C:/a.png\", \"data:image/png;base64,AA\", {\"url_list\":[\"https://p16.tiktokcdn.com/m.jpg\"]}]")
        << -1 << QString();
    // The text takes slot 1, behind the list. The list already yields an address, so the TikTok
    // text must not be used.
    QTest::newRow("a list first, then a text")
        << QByteArray("[[\"\", \"https://cdn.example.com/l.png\"]]") << 1 << QStringLiteral("https://p16.tiktokcdn.com/t.png");
    // The text takes slot 0 in place of the null and is a bare URI, so the string in slot 1
    // supplies the address.
    QTest::newRow("a text before a string") << QByteArray("[null, \"https://cdn.example.com/s.png\"]") << 0
                                            << QStringLiteral("tos-x/y");
    QTest::newRow("an address inside a text, escaped ampersand")
        << QByteArray("[\"see https://p16.tiktokcdn.com/q.jpg?a=1\\u0026b=2, ok\"]") << -1 << QString();
    QTest::newRow("a HEIC picture") << QByteArray("[\"https://cdn.example.com/p.heic\"]") << -1 << QString();
    QTest::newRow("an image-proxy address")
        << QByteArray("[\"http://127.0.0.1:8787/api/v1/image-proxy/x?url=https%3A%2F%2Fp16.tiktokcdn.com%2Fz.jpg\"]")
        << -1 << QString();
    // Slot 1 becomes a null text, and the bare URI, the number and the empty string yield nothing
    // either, so the memo has to reproduce an empty answer too.
    QTest::newRow("nothing usable") << QByteArray("[\"tos-a/b\", null, 7, \"\"]") << 1 << QString();
  }
  void avatarAddressMemoAnswersAsTheWalk() {
    QFETCH(QByteArray, candidates);
    QFETCH(int, textAt);
    QFETCH(QString, text);
    const boost::json::array values = json::parse(candidates).as_array();
    struct Rule {
      bool routed = false;
      quint64 generation = 1;
    } rule;
    MediaUrlContext ctx = media();
    // Both callbacks hold rule by reference, so a later change to it reaches the context that is
    // already built. While no route is found, an address on tiktokcdn.com gets the proxy prefix,
    // and other addresses come back trimmed.
    ctx.resolveDisplayUrl = [&rule](const QString &url) {
      const QString t = url.trimmed();
      return rule.routed || !t.contains(QLatin1String("tiktokcdn.com")) ? t
                                                                          : QStringLiteral("https://proxy.example/i?u=") + t;
    };
    // The generation is how a kept answer can be seen to be out of date, so it has to change
    // whenever the rule does.
    ctx.displayRuleGeneration = [&rule] { return rule.generation; };
    // The candidates as mapToChatMessage passes them: JSON values, a text among them.
    auto resolve = [&](auto &&how) {
      // There are four slots as in a real call, and those beyond the row's array stay null. The
      // pointers refer into values, which must stay unchanged while they are in use.
      const boost::json::value *v[4] = {};
      for (qsizetype i = 0; i < qsizetype(values.size()) && i < 4; ++i) v[i] = &values[size_t(i)];
      // Slot textAt gets the text instead of the JSON value at that index; with -1 no slot matches
      // and all four are JSON values.
      auto at = [&](int i) { return i == textAt ? AvatarCandidate(text) : AvatarCandidate(v[i]); };
      // The braced list lives only for this call, so whatever is passed as how may use it but not
      // keep it.
      return how({at(0), at(1), at(2), at(3)});
    };
    AvatarAddressMemo memo;
    auto check = [&](const MediaUrlContext &c) {
      const QString walked = resolve([&](std::initializer_list<AvatarCandidate> l) {
        return chat_profile::resolveAvatarUrlFromCandidates(l, c);
      });
      // The first pass may have to compute the address, and the later ones can answer from what
      // was kept; all three must equal the full walk. An empty return means agreement, so a
      // failing QCOMPARE prints the pass and both addresses.
      for (int pass = 0; pass < 3; ++pass) {
        const QString kept = resolve([&](std::initializer_list<AvatarCandidate> l) { return memo.resolve(l, c); });
        if (kept != walked || kept.isNull()) return QStringLiteral("pass %1: %2 against %3").arg(pass).arg(kept, walked);
      }
      return QString();
    };
    QCOMPARE(check(ctx), QString());
    // The rule moves: where the first usable candidate is TikTok media, its address changes.
    rule.routed = true;
    // Raised together with the rule; with the old number the memo would have no sign that its kept
    // proxy addresses are out of date.
    ++rule.generation;
    QCOMPARE(check(ctx), QString());
    ctx.apiOrigin = QStringLiteral("https://api.example.com");
    QCOMPARE(check(ctx), QString());
    // The same memo now meets a context with the first origin but without a display rule, so
    // answers kept for ctx must not leak into it.
    MediaUrlContext other = media();
    QCOMPARE(check(other), QString());
    // A rule that gives no generation: every answer walked again, as it may move any time.
    AvatarAddressMemo unstamped;
    ctx.displayRuleGeneration = nullptr;
    rule.routed = false;
    const QString walked = resolve([&](std::initializer_list<AvatarCandidate> l) {
      return chat_profile::resolveAvatarUrlFromCandidates(l, ctx);
    });
    QCOMPARE(resolve([&](std::initializer_list<AvatarCandidate> l) { return unstamped.resolve(l, ctx); }), walked);
    // Equal addresses alone would not show that the memo stayed out of it; an empty memo does.
    QCOMPARE(unstamped.size(), 0);
  }

  void displayName_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("hasProfile");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("uniqueId");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("currentIsPlaceholder");
    // The rows together fix an order: the profile's nickname, a real current name, the handle, the
    // fallback, the uid and last 未知用户. Here the trimmed nickname wins even though "Shown" is a
    // real name.
    QTest::newRow("profile nickname wins") << "Shown" << true << " Ann " << "abc" << "7" << "f" << "Ann" << false;
    QTest::newRow("current name kept") << " Shown " << true << "" << "abc" << "7" << "f" << "Shown" << false;
    // 对方 counts as a placeholder, so the handle replaces it, without its leading "@" and ahead of
    // the fallback "f".
    QTest::newRow("对方 takes the handle") << "对方" << true << "" << "@abc" << "7" << "f" << "abc" << true;
    QTest::newRow("未知用户 takes the handle") << "未知用户" << true << "" << "abc" << "7" << "" << "abc" << true;
    // Trimmed, the name equals the peer's uid, so it is a placeholder and not a name someone
    // chose.
    QTest::newRow("own uid takes the handle") << " 7 " << true << "" << "abc" << "7" << "" << "abc" << true;
    // Without a profile there is no handle, and the trimmed fallback comes before the uid "7".
    QTest::newRow("@unknown takes the fallback") << "@unknown" << false << "" << "" << "7" << " f " << "f" << true;
    // Handle, fallback and row uid are all blank, so the profile's own uid is left, which the test
    // sets to "9".
    QTest::newRow("blank, profile with uid only") << "" << true << "" << "" << "" << "" << "9" << true;
    QTest::newRow("no profile: the uid") << "" << false << "" << "" << " 7 " << "" << "7" << true;
    QTest::newRow("nothing at all") << "" << false << "" << "" << "" << "" << "未知用户" << true;
    // Only particular texts are placeholders; a leading "@" alone does not make a name one.
    QTest::newRow("a handle-like name is a real name") << "@abc" << false << "" << "" << "7" << "" << "@abc" << false;
  }
  void displayName() {
    QFETCH(QString, current);
    QFETCH(bool, hasProfile);
    QFETCH(QString, nickname);
    QFETCH(QString, uniqueId);
    QFETCH(QString, uid);
    QFETCH(QString, fallback);
    std::optional<ChatUserProfile> profile;
    // The profile's uid differs from the "7" used in the table, so a result of "9" shows which of
    // the two was taken.
    if (hasProfile) profile = ChatUserProfile({.uid = "9", .uniqueId = uniqueId, .nickname = nickname});
    QTEST(resolveUserDisplayName(current, profile, uid, fallback), "expected");
    QTEST(isPlaceholderName(current, uid), "currentIsPlaceholder");
  }

  // One peer's rule applied to many rows in turn (as a profile answer walks a history) gives
  // each row what a rule made for that row alone gives: the answers it keeps from the row
  // before are those of that row's name, uid and avatar only.
  void peerRuleAnswersEachRowAsAFreshRule_data() {
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("uniqueId");
    QTest::addColumn<QString>("profileAvatar");
    QTest::newRow("a nickname and an avatar for every row") << " Ann " << "ann" << "https://cdn.example.test/a.png";
    QTest::newRow("the handle for placeholder names, the row's avatar") << "" << "@ann" << "";
    // The profile does have an avatar text here, but it is a bare URI that cannot be loaded, which
    // is a different case from the empty one above.
    QTest::newRow("no handle: the uid for placeholder names") << "" << "" << "tos-not-loadable";
  }
  void peerRuleAnswersEachRowAsAFreshRule() {
    QFETCH(QString, nickname);
    QFETCH(QString, uniqueId);
    QFETCH(QString, profileAvatar);
    const ChatUserProfile profile({.uid = "7", .uniqueId = uniqueId, .nickname = nickname, .avatarUrl = profileAvatar});
    const MediaUrlContext ctx = media();
    struct Row {
      QString name, uid, avatar;
    };
    // Repeats, alternations and rows that differ in one value only.
    const QList<Row> rows{{"", "7", ""},
                          {"", "7", ""},
                          {"Shown", "7", ""},
                          {"", "7", ""},
                          {"", " 7 ", ""},
                          {"", "8", ""},
                          {"7", "7", ""},
                          {"7", "8", ""},
                          {"对方", "7", "https://cdn.example.test/own.png"},
                          {"对方", "7", "https://cdn.example.test/own.png"},
                          {"对方", "7", "https://cdn.example.test/other.png"},
                          {"Shown", "8", "tos-own"},
                          {"", "8", ""},
                          {"", "7", "https://cdn.example.test/own.png"}};
    // One rule serves all rows in order, so neighbouring rows are chosen to trip a careless cache.
    // {"7","7"} has the peer's own uid as its name, a placeholder, and that answer must not simply
    // be carried over to {"7","8"}, where only the uid differs.
    const PeerProfileRule shared(profile, ctx);
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const Row &row = rows.at(i);
      MessageFields f;
      f.id = QString::number(i);
      f.senderId = row.uid;
      f.senderName = row.name;
      f.title = row.name;
      // An empty avatar is left unset, so the messages cover both an absent avatar and a present
      // one.
      if (!row.avatar.isEmpty()) f.avatar = row.avatar;
      const Message m(f);
      const PeerProfileRule fresh(profile, ctx);
      QCOMPARE(shared.displayName(row.name, row.uid), fresh.displayName(row.name, row.uid));
      // Ties the rule to the plain function as well: the row's name goes in as it is, the uid
      // trimmed, and there is no fallback. Two rules that were wrong in the same way would pass
      // the comparison above.
      QCOMPARE(shared.displayName(row.name, row.uid),
               resolveUserDisplayName(row.name, profile, row.uid.trimmed(), QString()));
      QCOMPARE(shared.avatarUrl(row.avatar), fresh.avatarUrl(row.avatar));
      const std::optional<Message> kept = shared.message(m);
      // Built anew, because fresh has already answered for this row and may hold kept values by
      // now.
      const std::optional<Message> alone = PeerProfileRule(profile, ctx).message(m);
      // A rule may also give no message, so presence is compared before the contents are.
      QCOMPARE(kept.has_value(), alone.has_value());
      if (kept) QVERIFY2(*kept == *alone, qPrintable(QStringLiteral("row %1").arg(i)));
    }
  }

  void mapCollectResponse() {
    // Nearly every value has a different loose form: numbers as text, a fraction, null, a word for
    // a flag and blanks around ids, so that one reply runs through the various readers.
    const boost::json::object reply = json::parse(QByteArray(
        "{"
        "\"uid\": 6900000000000000001, \"sec_uid\": \" MS4w \", \"unique_id\": \"abc\", \"nickname\": \" Ann \", "
        "\"signature\": \"hello\", \"avatar\": \"tos-x/raw\", \"avatar_168x168\": {\"url_list\": [\"https://p.example/168.jpg\"]}, "
        "\"avatar_300x300\": \"https://p.example/300.jpg\", \"follower_count\": \"1,024\", \"following_count\": 3.9, "
        "\"aweme_count\": null, \"total_favorited\": \"n/a\", \"account_type\": \"2\", \"message_chat_entry\": \"yes\", "
        "\"is_following\": 0}"))
                                            .as_object();
    const std::optional<ChatUserProfile> profile = mapProfileFromCollectResponse(&reply, media(), 1234);
    QVERIFY(profile);
    const ChatUserProfileFields &f = profile->fields();
    // The uid arrives as a number above 2^53, which a double could not hold exactly, so it has to
    // be read as an integer to keep its last digit.
    QCOMPARE(f.uid, QStringLiteral("6900000000000000001"));
    QCOMPARE(f.secUid, QStringLiteral("MS4w"));
    QCOMPARE(f.uniqueId, QStringLiteral("abc"));
    QCOMPARE(f.nickname, QStringLiteral("Ann"));
    QCOMPARE(f.signature, QStringLiteral("hello"));
    // The avatar key holds a bare URI and is passed over; the 168 picture is then taken before the
    // 300 one, although both are usable.
    QCOMPARE(f.avatarUrl, QStringLiteral("https://p.example/168.jpg"));
    // The comma in "1,024" is dropped. The next value, 3.9, is truncated to 3 and not rounded.
    QCOMPARE(f.followerCount, std::optional<qint64>(1024));
    QCOMPARE(f.followingCount, std::optional<qint64>(3));
    QCOMPARE(f.awemeCount, std::nullopt);
    // "n/a" leaves no digits, and like the null above it gives an absent count instead of a 0 that
    // would look like a real figure.
    QCOMPARE(f.totalFavorited, std::nullopt);
    QCOMPARE(f.accountType, std::optional<qint64>(2));
    QCOMPARE(f.canMessage, std::optional<bool>(true));
    // A number 0 is an explicit no, which must stay distinct from an absent flag.
    QCOMPARE(f.isFollowing, std::optional<bool>(false));
    QVERIFY(!f.isDeactivated);
    // The time passed to the mapper is stored unchanged, so the caller decides on the clock.
    QCOMPARE(f.updatedAtMs, 1234);
  }

  void mapCollectResponseWithoutUid_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("empty") << QByteArray("{}");
    QTest::newRow("no uid") << QByteArray("{\"nickname\":\"Ann\"}");
    QTest::newRow("blank uid") << QByteArray("{\"uid\":\"  \",\"nickname\":\"Ann\"}");
  }
  // The uid is what identifies a profile: without it, or with one that is blank after trimming, no
  // profile is made at all, even if a nickname came along. A null reply is treated the same way.
  void mapCollectResponseWithoutUid() {
    QFETCH(QByteArray, reply);
    const boost::json::object o = json::parse(reply).as_object();
    QCOMPARE(mapProfileFromCollectResponse(&o, media(), 1).has_value(), false);
    QCOMPARE(mapProfileFromCollectResponse(nullptr, media(), 1).has_value(), false);
  }

};

QTEST_GUILESS_MAIN(ChatProfileRulesTest)
#include "tst_chat_profile_rules.moc"
