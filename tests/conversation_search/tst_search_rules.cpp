// The records of the add-conversation search and the panel's pure rules: tolerant readers,
// derived values, the keyword rule and hints, merging by uid, area names, counts and the
// follow texts.
#include <QTest>
#include <limits>

#include "core/json/json.h"
#include "core/models/cs_conversation_search_candidate.h"
#include "features/home/tiktok_workspace/search/conversation_search_candidate_model.h"
#include "features/home/tiktok_workspace/search/conversation_search_rules.h"
#include "test_language.h"

namespace cs = conversation_search;
namespace rd = cs_search_readers;

namespace {
// The text is copied into a QByteArray up to its terminating zero, so a caller may pass the bytes
// of a temporary such as json.toUtf8().
json::value value(const char *text) { return json::parse(QByteArray(text)); }
// Callers pass the text of a JSON object here, since as_object() is taken straight from the parsed
// value without checking its kind.
json::object object(const char *text) { return json::parse(QByteArray(text)).as_object(); }
// Fills just the two fields that the merge and model tests look at; the rest of the record keeps
// its default values.
CSConversationSearchCandidate candidate(const QString &uid, const QString &nickname = {}) {
  CSConversationSearchCandidate c;
  c.uid = uid;
  c.nickname = nickname;
  return c;
}
// Flattens a list to "uid/nickname" strings. The nickname tells which of two records with the same
// uid survived, and the order of the list is compared along with it.
QStringList uids(const QList<CSConversationSearchCandidate> &list) {
  QStringList out;
  for (const auto &c : list) out << c.uid + u'/' + c.nickname;
  return out;
}
}  // namespace

// Qt Test runs the private slots as test functions and calls a slot named X_data first to fill the
// table for X, once per row. The names given to QFETCH must match the addColumn names, and the
// values streamed into a row must follow the column order and types.
class SearchRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // ---- readers ---------------------------------------------------------------------------------
  void readText_data() {
    // The column holds raw JSON, so a text value carries its own escaped quotes: 42 is a number,
    // while "\"42\"" would be text.
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "42" << "42";
    // The word null sent as text counts as no value, whatever its case, and reads the same as a
    // real JSON null.
    QTest::newRow("text null any case") << "\"NuLl\"" << "";
    QTest::newRow("null") << "null" << "";
    // Outer blanks go, the blank between "ab" and "c" stays.
    QTest::newRow("blanks") << "\"  ab c \"" << "ab c";
    QTest::newRow("flag") << "true" << "true";
    QTest::newRow("double") << "12.5" << "12.5";
  }
  void readText() {
    QFETCH(QString, json);
    QFETCH(QString, expected);
    const json::value v = value(json.toUtf8());
    QCOMPARE(rd::readText(&v), expected);
    // A missing key reaches the readers as a null pointer and must read as empty text.
    QCOMPARE(rd::readText(nullptr), QString());
  }

  void readInt_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("integer") << "7" << qint64(7);
    QTest::newRow("text with blanks") << "\" 15 \"" << qint64(15);
    QTest::newRow("double truncated") << "12.9" << qint64(12);
    // Truncation is towards zero: -12.9 gives -12, where rounding down would give -13.
    QTest::newRow("negative double") << "-12.9" << qint64(-12);
    // A fraction is cut off only for a JSON number. As text, "12.9" is not a whole number and
    // yields 0, not 12.
    QTest::newRow("decimal text") << "\"12.9\"" << qint64(0);
    QTest::newRow("signed text") << "\"-8\"" << qint64(-8);
    QTest::newRow("plus text") << "\"+8\"" << qint64(8);
    // Hex text is accepted with its 0x prefix: 1 * 16 + 15 = 31.
    QTest::newRow("hex text") << "\"0x1F\"" << qint64(31);
    QTest::newRow("bad hex") << "\"0xZ\"" << qint64(0);
    QTest::newRow("words") << "\"many\"" << qint64(0);
    QTest::newRow("flag") << "true" << qint64(0);
    // 1e300 lies far outside the qint64 range, where a plain cast is undefined behaviour in C++,
    // so the reader has to clamp it to the maximum.
    QTest::newRow("huge double") << "1e300" << std::numeric_limits<qint64>::max();
    QTest::newRow("null") << "null" << qint64(0);
  }
  void readInt() {
    QFETCH(QString, json);
    QFETCH(qint64, expected);
    const json::value v = value(json.toUtf8());
    QCOMPARE(rd::readInt(&v), expected);
  }

  void readBools_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("nullable");  // -1 none, 0 false, 1 true
    QTest::newRow("Yes") << "\"Yes\"" << true << 1;
    // A number other than 1 can also mean true.
    QTest::newRow("two") << "2" << true << 1;
    // A fraction below one counts as false, in line with truncation to 0; a plain "not equal to
    // zero" test would break this row.
    QTest::newRow("0.4") << "0.4" << false << 0;
    QTest::newRow("text 0") << "\"0\"" << false << 0;
    // Here the two readers part: an unknown word is false for readBool, but "not stated" for
    // readNullableBool. Empty text and null behave the same way.
    QTest::newRow("maybe") << "\"maybe\"" << false << -1;
    QTest::newRow("empty text") << "\"\"" << false << -1;
    QTest::newRow("no") << "\" NO \"" << false << 0;
    QTest::newRow("false") << "false" << false << 0;
    QTest::newRow("true") << "true" << true << 1;
    QTest::newRow("null") << "null" << false << -1;
  }
  void readBools() {
    QFETCH(QString, json);
    QFETCH(bool, flag);
    QFETCH(int, nullable);
    const json::value v = value(json.toUtf8());
    QCOMPARE(rd::readBool(&v), flag);
    const std::optional<bool> n = rd::readNullableBool(&v);
    // The optional is folded into one int so that "no value" (-1) stays distinct from a stated
    // false (0).
    QCOMPARE(n ? int(*n) : -1, nullable);
    QVERIFY(!rd::readNullableBool(nullptr));
  }

  // ---- records -----------------------------------------------------------------------------------
  void candidateFromJson() {
    // One record mixes the loose forms the readers accept: a number as uid, padded text, "null" as
    // text, a decimal as number and as text, hex text and flags written as words or digits.
    const auto c = CSConversationSearchCandidate::fromJson(object(
        R"({"uid":42,"sec_uid":" s ","unique_id":"shop","nickname":"  ","avatar":"null","follower_count":" 15 ",
            "following_count":12.9,"aweme_count":"12.9","total_favorited":"0x10","signature":" hi ","region":"US",
            "verification_type":"1","message_chat_entry":"0","follower_relation":{"synced":"Yes","relation_type":"mutual",
            "source_type":"x"}})"));
    QCOMPARE(c.uid, QStringLiteral("42"));
    QCOMPARE(c.secUid, QStringLiteral("s"));
    QCOMPARE(c.avatar, QString());
    QCOMPARE(c.followerCount, 15);
    QCOMPARE(c.followingCount, 12);
    // The same digits give 12 for following_count, a number, and 0 here, because aweme_count
    // arrives as text.
    QCOMPARE(c.awemeCount, 0);
    QCOMPARE(c.totalFavorited, 16);
    QCOMPARE(c.signature, QStringLiteral("hi"));
    QVERIFY(c.isVerified());
    // The text "0" is a stated false, which must not collapse into the unset state checked further
    // down.
    QCOMPARE(c.messageChatEntry, std::optional<bool>(false));
    QVERIFY(c.followerRelation.synced);
    QVERIFY(c.followerRelation.isMutualActive());
    // The nickname is made up of blanks, so it counts as missing and the name falls back to the
    // handle.
    QCOMPARE(c.displayName(), QStringLiteral("@shop"));
    QCOMPARE(c.handleText(), QStringLiteral("@shop"));

    // Odd shapes never fail: a relation that is not a map reads as an empty one.
    const auto odd = CSConversationSearchCandidate::fromJson(object(R"({"follower_relation":[1],"uid":"null"})"));
    // The "null" text rule of readText holds for the uid too, so such a record ends up with no uid
    // at all.
    QCOMPARE(odd.uid, QString());
    QCOMPARE(odd.followerRelation, CSConversationSearchFollowerRelation{});
    QVERIFY(!odd.messageChatEntry);
    // With no nickname, handle or uid left, the placeholder appears. It is read without
    // inUiLanguage, so this check relies on Chinese being the language in force.
    QCOMPARE(odd.displayName(), QStringLiteral("未知用户"));

    // The follow request's profile reads back as the same candidate.
    QCOMPARE(CSConversationSearchCandidate::fromJson(c.toJson()), c);
    // Replacing the relation and then putting the old one back must give an equal record, which
    // shows that copyWith carries the other compared fields over.
    CSConversationSearchFollowerRelation followed;
    followed.relationType = QStringLiteral("following");
    const auto copy = c.copyWith(followed);
    QCOMPARE(copy.followerRelation, followed);
    QCOMPARE(copy.copyWith(c.followerRelation), c);
  }

  // The display name takes the first one present of nickname, "@" plus unique_id, uid and
  // placeholder. The handle has its own chain, "@" plus unique_id and then "UID " plus uid, and
  // ignores the nickname.
  void names_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("handle");
    QTest::newRow("nickname") << R"({"uid":"1","nickname":" Ann ","unique_id":"ann"})" << "Ann" << "@ann";
    QTest::newRow("handle only") << R"({"uid":"1","unique_id":"ann"})" << "@ann" << "@ann";
    QTest::newRow("uid only") << R"({"uid":"7788"})" << "7788" << "UID 7788";
    // Without a uid the handle is still the bare prefix, trailing blank included.
    QTest::newRow("nothing") << R"({})" << "未知用户" << "UID ";
  }
  void names() {
    QFETCH(QString, json);
    QFETCH(QString, displayName);
    QFETCH(QString, handle);
    const auto c = CSConversationSearchCandidate::fromJson(object(json.toUtf8()));
    QCOMPARE(c.displayName(), displayName);
    QCOMPARE(c.handleText(), handle);
  }

  // Each row checks follow state, label and tone of one relation together, because they do not
  // depend on the same fields: synced, for example, alters the label but not the other two.
  void relation_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("followed");
    QTest::addColumn<bool>("mutual");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("tone");
    // The unfollowed status overrides a relation type that still says mutual, in the flags as well
    // as in the label and tone.
    QTest::newRow("mutual but unfollowed")
        << R"({"synced":true,"relation_type":"mutual","status":"unfollowed"})" << false << false << "已取关"
        << "Unfollowed" << "neutral";
    // The visitor flag cancels the follow that the relation type claims.
    QTest::newRow("visitor following synced")
        << R"({"synced":true,"relation_type":"following","is_visitor":true})" << false << false << "访客" << "Visitor"
        << "neutral";
    // Without synced the visitor label gives way to the pending one, while the flags and tone stay
    // as in the synced row.
    QTest::newRow("visitor following unsynced")
        << R"({"relation_type":"following","is_visitor":true})" << false << false << "关系待确认"
        << "Relationship pending" << "neutral";
    // is_following alone is enough for the followed state and its tone, but the label needs a type
    // and so stays pending even though the relation is synced.
    QTest::newRow("is_following, no type") << R"({"synced":1,"is_following":true})" << true << false << "关系待确认"
                                          << "Relationship pending" << "primary";
    QTest::newRow("mutual") << R"({"synced":true,"relation_type":"mutual"})" << true << true << "互关" << "Mutual"
                            << "success";
    QTest::newRow("following") << R"({"synced":true,"relation_type":"following"})" << true << false << "已关注"
                               << "Following" << "primary";
    QTest::newRow("follower") << R"({"synced":true,"relation_type":"follower","is_follower":true})" << false << false
                              << "粉丝" << "Follower" << "warning";
    // "Mutual" with a capital is not a known type, so the record's own label is shown, trimmed and
    // identical in both languages.
    QTest::newRow("case-sensitive type") << R"({"synced":true,"relation_type":"Mutual","label":" 老客户 "})" << false
                                         << false << "老客户" << "老客户" << "neutral";
    // Compared with the synced mutual row, only the label differs; the follow state and tone do
    // not wait for the sync.
    QTest::newRow("unsynced mutual still followed") << R"({"relation_type":"mutual"})" << true << true << "关系待确认"
                                                    << "Relationship pending" << "success";
  }
  void relation() {
    QFETCH(QString, json);
    QFETCH(bool, followed);
    QFETCH(bool, mutual);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QFETCH(QString, tone);
    const auto r = CSConversationSearchFollowerRelation::fromJson(object(json.toUtf8()));
    QCOMPARE(r.isFollowedActive(), followed);
    QCOMPARE(r.isMutualActive(), mutual);
    QCOMPARE(r.localizedLabel(), zh);
    // The label is worked out at the time of the call, so the same relation gives the English text
    // while the language is switched.
    QCOMPARE(inUiLanguage(true, [&] { return r.localizedLabel(); }), en);
    QCOMPARE(r.tone(), tone);
  }

  // ---- keyword -----------------------------------------------------------------------------------
  void keyword_data() {
    // The rule is applied to the normalized text. An empty keyword is refused first, then a
    // keyword of digits alone needs five of them, and anything else needs two characters.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<bool>("searchable");
    QTest::addColumn<QString>("hintEn");
    const QString empty = "Search by username, @username, nickname, keywords, or numeric UID.";
    const QString digits = "Enter at least 5 digits of a UID before searching.";
    const QString chars = "Enter at least 2 characters before searching.";
    const QString ready = "Click Search or press Enter to search with the current TikTok account region and proxy context.";
    QTest::newRow("empty") << "" << "" << false << empty;
    // Four characters would pass the two-character rule, but digits alone are treated as a UID and
    // need five.
    QTest::newRow("four digits") << "1234" << "1234" << false << digits;
    QTest::newRow("five digits") << "12345" << "12345" << true << ready;
    QTest::newRow("one letter") << "a" << "a" << false << chars;
    QTest::newRow("two letters") << "ab" << "ab" << true << ready;
    // One letter is enough to leave the digit rule, so two characters suffice.
    QTest::newRow("letter and digit") << "a1" << "a1" << true << ready;
    QTest::newRow("two emoji (4 UTF-16 units)") << QString::fromUtf8("😀😀") << QString::fromUtf8("😀😀") << true
                                               << ready;
    // Length is counted in whole characters, not in UTF-16 units. This emoji is a surrogate pair,
    // so QString::size() is 2 and a check on size() would wrongly let it through.
    QTest::newRow("one emoji") << QString::fromUtf8("😀") << QString::fromUtf8("😀") << false << chars;
    QTest::newRow("emoji and letter") << QString::fromUtf8("😀a") << QString::fromUtf8("😀a") << true << ready;
    QTest::newRow("two Chinese") << QString::fromUtf8("小王") << QString::fromUtf8("小王") << true << ready;
    QTest::newRow("at signs and blank only") << "@@ " << "" << false << empty;
    // The whole leading run of at signs and blanks is dropped, not just one sign: " @ @  shop_7 "
    // becomes "shop_7".
    QTest::newRow("at, blank, name") << " @ @  shop_7 " << "shop_7" << true << ready;
    // QChar::isDigit() accepts full-width digits, so the digit rule must test for 0 to 9 instead;
    // otherwise these two characters would be refused as a short UID.
    QTest::newRow("full-width digits are not a UID") << QString::fromUtf8("１２") << QString::fromUtf8("１２") << true
                                                     << ready;
    QTest::newRow("inner at kept") << "a@b" << "a@b" << true << ready;
  }
  void keyword() {
    QFETCH(QString, typed);
    QFETCH(QString, normalized);
    QFETCH(bool, searchable);
    QFETCH(QString, hintEn);
    QCOMPARE(cs::normalizeKeyword(typed), normalized);
    QCOMPARE(cs::canSearchKeyword(normalized), searchable);
    QCOMPARE(inUiLanguage(true, [&] { return cs::searchHintText(normalized); }), hintEn);
  }

  // One call for each branch of the hint: empty, too few digits, too few characters, ready to
  // search.
  void hintChinese() {
    QCOMPARE(inUiLanguage(false, [&] { return cs::searchHintText({}); }),
             QStringLiteral("支持用户名、@用户名、昵称、关键词和纯数字 UID"));
    QCOMPARE(inUiLanguage(false, [&] { return cs::searchHintText("123"); }),
             QStringLiteral("请输入至少 5 位数字 UID 后再搜索"));
    QCOMPARE(inUiLanguage(false, [&] { return cs::searchHintText("x"); }),
             QStringLiteral("请输入至少 2 个字符后再搜索"));
    QCOMPARE(inUiLanguage(false, [&] { return cs::searchHintText("xy"); }),
             QStringLiteral("点击搜索按钮或按回车发起搜索，结果会按当前 TikTok 账号的地区与代理上下文检索"));
  }

  // ---- merging -----------------------------------------------------------------------------------
  void merge() {
    const QList<CSConversationSearchCandidate> shown{candidate("1", "first"), candidate("2", "b")};
    // The page holds three kinds of row to drop: a uid that matches a shown one once trimmed, a
    // blank uid, and a uid repeated within the page itself.
    const QList<CSConversationSearchCandidate> page{candidate(" 1 ", "again"), candidate("  "), candidate("3", "c"),
                                                    candidate("3", "c twice")};
    const auto merged = cs::mergeCandidatesByUid(shown, page);
    // The first record with a uid wins, so "again" does not replace "first", and new rows follow
    // the shown ones in page order.
    QCOMPARE(uids(merged), (QStringList{"1/first", "2/b", "3/c"}));
    QCOMPARE(shown.size(), 2);  // inputs unchanged
    // Trimming serves the comparison only. When " 1 " is the first of its uid, the record is kept
    // with its blanks.
    QCOMPARE(uids(cs::mergeCandidatesByUid({}, page)), (QStringList{" 1 /again", "3/c"}));
  }

  void nextOffset_data() {
    QTest::addColumn<qint64>("page");
    QTest::addColumn<int>("shown");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("given") << qint64(40) << 37 << qint64(40);
    // An offset of 0 after 37 shown rows would ask for the beginning again, so the number of shown
    // rows is used instead.
    QTest::newRow("zero falls back") << qint64(0) << 37 << qint64(37);
    QTest::newRow("negative falls back") << qint64(-3) << 5 << qint64(5);
  }
  void nextOffset() {
    QFETCH(qint64, page);
    QFETCH(int, shown);
    QFETCH(qint64, expected);
    QCOMPARE(cs::nextOffsetAfter(page, shown), expected);
  }

  // ---- area names --------------------------------------------------------------------------------
  void areaName_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    // The code is matched after trimming and without regard to case, so " us " finds the entry for
    // US.
    QTest::newRow("en code lower case") << true << QString::fromUtf8("美国") << " us " << "United States";
    // When code and name disagree the code decides: KR gives South Korea although the name says
    // Japan.
    QTest::newRow("en code wins over name") << true << QString::fromUtf8("日本") << "KR" << "South Korea";
    QTest::newRow("en name without code") << true << QString::fromUtf8("日本") << "" << "Japan";
    QTest::newRow("en name outside table") << true << QString::fromUtf8("冰岛") << "" << QString::fromUtf8("冰岛");
    // A code that is not in the table does not end the lookup; the Chinese name is tried next.
    QTest::newRow("en unknown code, known name") << true << QString::fromUtf8("韩国") << "ZZ" << "South Korea";
    QTest::newRow("zh unchanged") << false << QString::fromUtf8(" 美国 ") << "US" << QString::fromUtf8("美国");
    // The code can translate a name but not stand in for a missing one, so a blank name gives
    // empty text even with a valid code.
    QTest::newRow("en no name, code only") << true << "  " << "US" << "";
    QTest::newRow("zh no name") << false << "" << "" << "";
  }
  void areaName() {
    QFETCH(bool, english);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(inUiLanguage(english, [&] { return cs::localizedAreaName(name, code); }), expected);
  }

  // ---- counts and texts --------------------------------------------------------------------------
  void compactCount_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    QTest::newRow("999 en") << qint64(999) << true << "999";
    QTest::newRow("999 zh") << qint64(999) << false << "999";
    // A zero decimal is left out: 1000 / 1000 = 1.0 is written "1K", whereas 1500 keeps its half
    // as "1.5K".
    QTest::newRow("1000 en") << qint64(1000) << true << "1K";
    QTest::newRow("1500 en") << qint64(1500) << true << "1.5K";
    QTest::newRow("150000 en") << qint64(150000) << true << "150K";
    QTest::newRow("2000000 en") << qint64(2000000) << true << "2M";
    // Chinese counts by 万, which is ten thousand: 12345 / 10000 = 1.2345, shown with one decimal
    // as 1.2.
    QTest::newRow("12345 zh") << qint64(12345) << false << QString::fromUtf8("1.2万");
    // English shortens from 1000 on, but Chinese still writes 9999 in full as it is below one 万.
    QTest::newRow("9999 zh") << qint64(9999) << false << "9999";
    QTest::newRow("0") << qint64(0) << true << "0";
  }
  void compactCount() {
    QFETCH(qint64, n);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    QCOMPARE(inUiLanguage(english, [&] { return cs::formatCompactCount(n); }), expected);
  }

  void cardTexts() {
    auto c = CSConversationSearchCandidate::fromJson(
        object(R"({"uid":"9","unique_id":"ann","nickname":"Ann","region":" GB ","follower_count":15000})"));
    QCOMPARE(inUiLanguage(true, [&] { return cs::candidateMetaLine(c); }), QStringLiteral("@ann · GB · Fans 15K"));
    // The same 15000 followers read as 15K in English and as 1.5万 in Chinese, since the units
    // differ by a factor of ten.
    QCOMPARE(inUiLanguage(false, [&] { return cs::candidateMetaLine(c); }), QString::fromUtf8("@ann · GB · 粉 1.5万"));
    c.region.clear();
    c.followerCount = 0;
    // An empty region takes its separator with it, while a follower count of zero is still shown.
    QCOMPARE(inUiLanguage(true, [&] { return cs::candidateMetaLine(c); }), QStringLiteral("@ann · Fans 0"));

    // The flag tells an account that was already followed from one followed just now, which picks
    // the wording.
    QCOMPARE(inUiLanguage(false, [&] { return cs::followToastText(c, true); }),
             QString::fromUtf8("Ann 已处于关注状态"));
    QCOMPARE(inUiLanguage(true, [&] { return cs::followToastText(c, true); }),
             QStringLiteral("Ann is already followed."));
    QCOMPARE(inUiLanguage(false, [&] { return cs::followToastText(c, false); }), QString::fromUtf8("已关注 Ann"));
    QCOMPARE(inUiLanguage(true, [&] { return cs::followToastText(c, false); }), QStringLiteral("Now following Ann."));
    // The uid is trimmed before it is joined, so padded and plain forms of one uid share a single
    // key.
    QCOMPARE(cs::busyKey("2001", " 9 "), QStringLiteral("2001|9"));
  }

  void followButton_data() {
    QTest::addColumn<bool>("followed");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("follow") << false << false << "关注" << "Follow";
    QTest::newRow("followed") << true << false << "已关注" << "Following";
    // A request under way takes precedence over the followed state.
    QTest::newRow("loading wins") << true << true << "关注中" << "Following...";
  }
  void followButton() {
    QFETCH(bool, followed);
    QFETCH(bool, loading);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QCOMPARE(inUiLanguage(false, [&] { return cs::followButtonText(followed, loading); }), zh);
    QCOMPARE(inUiLanguage(true, [&] { return cs::followButtonText(followed, loading); }), en);
  }

  // ---- the result model's row signals ------------------------------------------------------------
  void modelSignals() {
    ConversationSearchCandidateModel m;
    int inserted = 0, resets = 0, removed = 0, changed = 0;
    // Model and test object live in the same thread, so these connections are direct and the
    // counters are up to date as soon as each setter returns.
    connect(&m, &QAbstractItemModel::rowsInserted, this, [&] { ++inserted; });
    connect(&m, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    connect(&m, &QAbstractItemModel::rowsRemoved, this, [&] { ++removed; });
    connect(&m, &QAbstractItemModel::dataChanged, this, [&] { ++changed; });
    m.setCandidates({candidate("1"), candidate("2")});
    m.setCandidates({candidate("1"), candidate("2"), candidate("3")});  // a further page
    // rowsInserted fires once per range, not per row: one signal for the first two rows and one
    // for the third.
    QCOMPARE(inserted, 2);
    // Neither filling the empty model nor extending the list may reset it, as a reset makes
    // attached views drop their selection and scroll state.
    QCOMPARE(resets, 0);
    m.setFollowing("2", true);
    QCOMPARE(changed, 1);
    // While the follow request runs, the row for uid 2 cannot be followed again and its button
    // shows the loading text.
    QCOMPARE(m.data(m.index(1), ConversationSearchCandidateModel::CanFollowRole).toBool(), false);
    QCOMPARE(m.data(m.index(1), ConversationSearchCandidateModel::FollowTextRole).toString(), QString::fromUtf8("关注中"));
    // Maps a uid to the id of its existing conversation. The change arrives as one dataChanged
    // signal, taking the counter from 1 to 2.
    m.setExistingConversations({{"3", "conv-3"}});
    QCOMPARE(changed, 2);
    QVERIFY(m.data(m.index(2), ConversationSearchCandidateModel::HasConversationRole).toBool());
    m.setCandidates({candidate("9")});  // a new first page
    // The new list does not start with the rows on show, so it cannot be an extension and the
    // model resets.
    QCOMPARE(resets, 1);
    m.setCandidates({});
    // Clearing the list is reported as a row removal; one signal covers the single remaining row.
    QCOMPARE(removed, 1);
    QCOMPARE(m.count(), 0);
  }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SearchRulesTest)
#include "tst_search_rules.moc"
