// The notice screens' pure rules: the bell's badge, the feed reply, the sync summary's
// entrances, the type presentation and counts, a notice's action state, the detail
// dialog's buttons and what a finished direct reply shows.
#include <QTest>

#include "core/json/json.h"
#include "features/notices/notice_rules.h"
#include "test_language.h"

namespace {

// Fills the id and account with fixed values so that a row varies just what a rule reads. The
// account is "7" here and in conversation(), so a notice and a pool entry belong to the same
// account.
TikTokNotice notice(const QString &type, const QString &nick = {}, const QString &uid = {},
                    const QString &title = {}) {
  TikTokNotice n;
  n.id = QStringLiteral("n1");
  n.accountId = QStringLiteral("7");
  n.actionType = type;
  n.actorNickname = nick;
  n.actorUserId = uid;
  n.title = title;
  return n;
}

Conversation conversation(const QString &id, const QString &uid) {
  ConversationFields f;
  f.id = id;
  f.accountId = QStringLiteral("7");
  f.userId = uid;
  return Conversation(f);
}

// A fixed "now" handed to feedPageOf, so the fallback for an unreadable time can be compared
// exactly instead of against a moving clock.
const QDateTime kNow(QDate(2025, 5, 1), QTime(12, 0));

}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one named like it plus _data,
// running it once per row. A QFETCH must use the name and type of an addColumn in its data slot,
// otherwise the test aborts.
class NoticeScreenRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void bellBadge_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("0: none") << qint64(0) << QString();
    QTest::newRow("negative: none") << qint64(-3) << QString();
    QTest::newRow("1") << qint64(1) << QStringLiteral("1");
    QTest::newRow("99") << qint64(99) << QStringLiteral("99");
    // The cap lies between this row and the one before: 99 is still shown exactly, 100 is the
    // first total to become "99+".
    QTest::newRow("100") << qint64(100) << QStringLiteral("99+");
  }
  void bellBadge() {
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(notice_rules::bellBadgeText(total), text);
  }

  // This badge has a higher cap than the bell's: 999 is shown as it is and 1000 turns into "999+".
  void countBadge_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << QString();
    QTest::newRow("999") << qint64(999) << QStringLiteral("999");
    QTest::newRow("1000") << qint64(1000) << QStringLiteral("999+");
  }
  void countBadge() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(notice_rules::countBadgeText(count), text);
  }

  // next_cursor: "0", "", 0 and a missing key end the feed; anything else is the cursor.
  void feedCursor_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("cursor");
    QTest::newRow("text 0") << QByteArray(R"({"items":[],"next_cursor":"0"})") << QString();
    QTest::newRow("empty") << QByteArray(R"({"items":[],"next_cursor":""})") << QString();
    QTest::newRow("number 0") << QByteArray(R"({"items":[],"next_cursor":0})") << QString();
    QTest::newRow("absent") << QByteArray(R"({"items":[]})") << QString();
    QTest::newRow("null") << QByteArray(R"({"next_cursor":null})") << QString();
    QTest::newRow("text") << QByteArray(R"({"next_cursor":"c2"})") << QStringLiteral("c2");
    // A numeric cursor is accepted and kept as decimal text, so 40 comes back as "40".
    QTest::newRow("number") << QByteArray(R"({"next_cursor":40})") << QStringLiteral("40");
  }
  void feedCursor() {
    QFETCH(QByteArray, body);
    QFETCH(QString, cursor);
    const notice_rules::FeedPage page = notice_rules::feedPageOf(json::parse(body), kNow);
    QCOMPARE(page.nextCursor.value_or(QString()), cursor);
    // The comparison above can't tell a missing cursor from one that holds an empty string, since
    // value_or turns both into empty text. This check does: at the end of the feed the optional
    // itself must be empty.
    QCOMPARE(page.nextCursor.has_value(), !cursor.isEmpty());
  }

  void feedItems() {
    const auto page = notice_rules::feedPageOf(json::parse(QByteArray(R"({
      "items":[{"category":"dm","is_read":true,"title":"T","preview":"P","account_id":7,
                "conversation_id":"c","source_id":"s","occurred_at":"2025-05-01T10:00:00Z"},
               "skip me", 3,
               {"category":"tiktok","is_read":"true"},
               {"category":"system","is_read":1,"occurred_at":"yesterday"}],
      "unread_summary":{"total":12,"dm":3}})")),
                                               kNow);
    // Of the five array entries, the text and the number 3 are dropped and the three objects stay
    // in order, so indexes 1 and 2 below are the "tiktok" and "system" entries.
    QCOMPARE(page.items.size(), 3);
    // Taken from unread_summary.total, not counted from the items: 12 although the page holds
    // three.
    QCOMPARE(page.unreadTotal, 12);
    const auto &first = page.items.at(0);
    QVERIFY(first.isRead);
    // The reply sends the account id as the number 7; the item keeps it as text.
    QCOMPARE(first.accountId, QStringLiteral("7"));
    QCOMPARE(first.occurredAt.toUTC(), QDateTime(QDate(2025, 5, 1), QTime(10, 0), Qt::UTC));
    QVERIFY2(!page.items.at(1).isRead, "the text \"true\" is not read");
    QVERIFY2(!page.items.at(2).isRead, "the number 1 is not read");
    QCOMPARE(page.items.at(2).occurredAt, kNow);  // unreadable: now
  }

  void feedOddBodies() {
    // A body that is an array instead of an object gives an empty page, not a failure.
    QCOMPARE(notice_rules::feedPageOf(json::parse(QByteArray("[1,2]")), kNow).items.size(), 0);
    // Members of the wrong type are treated as if they held nothing: an object for items gives no
    // items, a number for unread_summary gives a total of 0.
    const auto page = notice_rules::feedPageOf(json::parse(QByteArray(R"({"items":{"a":1},"unread_summary":5})")), kNow);
    QCOMPARE(page.items.size(), 0);
    QCOMPARE(page.unreadTotal, 0);
  }

  void entrances_data() {
    QTest::addColumn<QByteArray>("cells");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("outside 1..3") << QByteArray(R"([{"entrance_id":0},{"entrance_id":4},{"entrance_id":"x"}])")
                                  << QStringList();
    // The second id arrives as the text "2" and still finds its label, so ids are accepted as
    // numbers or as numeric text.
    QTest::newRow("labels by id") << QByteArray(R"([{"entrance_id":1},{"entrance_id":"2"},{"entrance_id":3}])")
                                  << QStringList{"活动", "新粉丝", "系统"};
    QTest::newRow("title wins") << QByteArray(R"([{"entrance_id":2,"title":"  Fans "}])") << QStringList{"Fans"};
    // Repeated ids are not merged. The first three cells, 1, 1 and 2, fill the limit, so the valid
    // id 3 is left out.
    QTest::newRow("at most three") << QByteArray(R"([{"entrance_id":1},{"entrance_id":1},{"entrance_id":2},{"entrance_id":3}])")
                                   << QStringList{"活动", "活动", "新粉丝"};
  }
  void entrances() {
    QFETCH(QByteArray, cells);
    QFETCH(QStringList, labels);
    TikTokNoticeSyncSnapshot snapshot;
    // Held in a named variable so that the parsed value outlives the loop over its array.
    const json::value parsed = json::parse(cells);
    for (const json::value &v : parsed.as_array()) snapshot.cells.append(v.as_object());
    QCOMPARE(notice_rules::entranceLabelsOf(snapshot), labels);
  }

  // The rows fix the order of precedence: the types with a title of their own, then the trimmed
  // nickname, a general user label when just the uid is known, the trimmed notice title, and last
  // the type's label.
  void displayTitle_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("promote") << "promote" << "Ann" << "" << "" << "TikTok 推广通知";
    QTest::newRow("account updates") << "account_updates" << "Ann" << "" << "" << "TikTok 系统通知";
    QTest::newRow("nickname") << "like" << " Ann " << "1" << "T" << "Ann";
    // The uid itself is not shown, but its presence is enough to keep the title "T" from being
    // used.
    QTest::newRow("uid only") << "like" << "" << "1" << "T" << "TikTok 用户";
    QTest::newRow("title") << "comment" << "" << "" << " T " << "T";
    QTest::newRow("type label") << "favorite" << "" << "" << "" << "收藏";
  }
  void displayTitle() {
    QFETCH(QString, type);
    QFETCH(QString, nick);
    QFETCH(QString, uid);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(notice_rules::displayTitle(notice(type, nick, uid, title)), expected);
  }

  void typePresentation() {
    QCOMPARE(notice_rules::typeFilterKeys().size(), 9);
    QCOMPARE(notice_rules::typeColor(QStringLiteral("follow")), QStringLiteral("#FF2E9E6B"));
    // An unknown type yields a colour role name rather than a hex value, so users of typeColor
    // must handle both forms.
    QCOMPARE(notice_rules::typeColor(QStringLiteral("whatever")), QStringLiteral("onSurfaceVariant"));
    QCOMPARE(notice_rules::typeLabel(QStringLiteral("whatever")), QStringLiteral("其他"));
    // The Chinese label is checked before this switch. Later tests expect Chinese text again, so
    // the switch must not outlast this function.
    const UiLanguage english(true);
    QCOMPARE(notice_rules::typeLabel(QStringLiteral("profile_view")), QStringLiteral("Profile views"));
    QCOMPARE(notice_rules::typeLabel(QStringLiteral("system")), QStringLiteral("System"));
  }

  // System folds in account updates and promotions; messages count only under "all".
  void typeCounts() {
    const QList<TikTokNotice> list{notice("like"), notice("promote"), notice("account_updates"), notice("system"),
                                   notice("message"), notice("reply")};
    const QHash<QString, int> counts = notice_rules::typeCountsOf(list);
    QCOMPARE(counts.value("all"), 6);
    QCOMPARE(counts.value("system"), 3);
    QCOMPARE(counts.value("like"), 1);
    // The list has no "comment" notice; this 1 comes from the "reply", which is folded into
    // comments.
    QCOMPARE(counts.value("comment"), 1);
    // The message has a count under its own key as well as its share in the 6 of "all".
    QCOMPARE(counts.value("message"), 1);
  }

  // The pool: two plain conversations, one whose uid has spaces around it, one whose id is
  // another's uid, a repeated id and one whose uid is another's id. Of several matches the
  // first in the pool wins.
  void findConversation_data() {
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("found");
    // The conversation id outranks the actor: "u1" alone would have led to c1/u1.
    QTest::newRow("by id") << "c2" << "u1" << "" << "c2/u2";
    QTest::newRow("unknown id, then actor") << "zz" << " u1 " << "" << "c1/u1";
    QTest::newRow("target as uid") << "" << "" << "u5" << "c1/u5";
    QTest::newRow("target as id") << "" << "" << "c1" << "c1/u1";
    QTest::newRow("nothing") << "" << "" << "" << "";
    // Spaces are ignored when uids are compared, but the conversation found keeps its uid as
    // stored, padding included.
    QTest::newRow("actor against a padded uid") << "" << "u3" << "" << "c3/ u3 ";
    QTest::newRow("repeated id: the first") << "c1" << "" << "" << "c1/u1";
    // "u4" is the uid of the fourth entry and the id of the last. The next row has the reverse:
    // "c3" is the id of the third entry and the uid of the sixth. Together they show that neither
    // kind of match is preferred and that pool order decides.
    QTest::newRow("target: a uid before an id") << "" << "" << "u4" << "u2/u4";
    QTest::newRow("target: an id before a uid") << "" << "" << "c3" << "c3/ u3 ";
    QTest::newRow("unknown everything") << "zz" << "u9" << "t9" << "";
  }
  void findConversation() {
    QFETCH(QString, conversationId);
    QFETCH(QString, actor);
    QFETCH(QString, target);
    QFETCH(QString, found);
    TikTokNotice n = notice("comment", {}, actor);
    n.conversationId = conversationId;
    n.targetId = target;
    const QList<Conversation> pool{conversation("c1", "u1"), conversation("c2", "u2"), conversation("c3", " u3 "),
                                   conversation("u2", "u4"), conversation("c1", "u5"), conversation("x4", "c3"),
                                   conversation("u4", "u6")};
    // Shows id and uid together because the id "c1" occurs twice in the pool; the id alone could
    // not tell c1/u1 from c1/u5.
    const auto shown = [](const std::optional<Conversation> &c) {
      return c ? (*c)->id + u'/' + (*c)->userId : QString();
    };
    QCOMPARE(shown(notice_rules::findConversationFor(n, pool)), found);
    // The panel's look-up, made once for its pool.
    const notice_rules::ConversationLookup lookup(pool);
    // The prepared look-up must agree with the direct search on the same rows. An index in which
    // later entries replaced earlier ones would fail for "c1", giving c1/u5 instead of c1/u1.
    QCOMPARE(shown(lookup.find(n)), found);
  }

  void actionState() {
    // A known actor without a conversation can be contacted by starting one, so there is no reason
    // text to show.
    const auto noMatch = notice_rules::actionStateOf(notice("like", "Ann", "u1"), std::nullopt, std::nullopt);
    QVERIFY(noMatch.canStartConversation && !noMatch.canReply && !noMatch.canOpenConversation);
    QVERIFY(noMatch.reason.isEmpty());
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    QCOMPARE(notice_rules::detailButtons(noMatch), (QStringList{"close", "startConversation"}));

    // With neither an actor nor a conversation no action is left, and that is what makes the
    // reason count as an error.
    const auto nobody = notice_rules::actionStateOf(notice("like"), std::nullopt, std::nullopt);
    QVERIFY(!nobody.anyAllowed());
    QCOMPARE(nobody.reason, QStringLiteral("暂未匹配到可用会话，请先同步会话或等待对方私信进入。"));
    QVERIFY(notice_rules::reasonIsError(nobody));
    QCOMPARE(notice_rules::detailButtons(nobody), QStringList{"close"});

    // An existing conversation replaces starting one with opening and replying. The list
    // comparison also fixes the order of the buttons.
    const auto open = notice_rules::actionStateOf(notice("like", "Ann", "u1"), conversation("c1", "u1"), std::nullopt);
    QVERIFY(open.canOpenConversation && open.canReply && !open.canStartConversation);
    QCOMPARE(notice_rules::detailButtons(open), (QStringList{"close", "openConversation", "reply"}));

    // A deactivated profile takes away the reply but leaves the conversation open to reading.
    ChatUserProfileSnapshot gone;
    gone.isDeactivated = true;
    const auto blocked = notice_rules::actionStateOf(notice("like", "Ann", "u1"), conversation("c1", "u1"), gone);
    QVERIFY(blocked.canOpenConversation && !blocked.canReply);
    QVERIFY(!blocked.reason.isEmpty());
    QVERIFY2(!notice_rules::reasonIsError(blocked), "open is allowed: the reason is informational");
  }

  void composerTitles() {
    QCOMPARE(notice_rules::composerTitle(notice("like")), QStringLiteral("处理该条通知"));
    QCOMPARE(notice_rules::collapsedTitle(notice("like")), QStringLiteral("当前通知"));
    // Without a nickname the uid stands in for it here, whereas displayTitle shows a general user
    // label in the same case.
    QCOMPARE(notice_rules::composerTitle(notice("like", "", "u9")), QStringLiteral("处理 u9 通知"));
    const UiLanguage english(true);
    QCOMPARE(notice_rules::composerTitle(notice("like", "Ann")), QStringLiteral("Handle Ann notification"));
  }

  // A `failed` send is a failure: an error that keeps the typed text (it used to read as
  // "unconfirmed" and clear the text).
  void sendOutcome_data() {
    // Status and tone travel as int, which needs no metatype registration of the enums; the test
    // casts the status back before the call.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("keeps");
    QTest::newRow("sent") << int(MessageStatus::sent) << "" << int(notice_rules::Tone::success) << false;
    QTest::newRow("pending") << int(MessageStatus::pending) << "" << int(notice_rules::Tone::warning) << false;
    QTest::newRow("unknown") << int(MessageStatus::unknown) << "" << int(notice_rules::Tone::warning) << false;
    // A delivery notice lowers a sent message from success to warning, yet the typed text is still
    // cleared.
    QTest::newRow("delivery notice") << int(MessageStatus::sent) << "slow" << int(notice_rules::Tone::warning) << false;
    QTest::newRow("failed") << int(MessageStatus::failed) << "" << int(notice_rules::Tone::error) << true;
    QTest::newRow("failed beats a notice") << int(MessageStatus::failed) << "x" << int(notice_rules::Tone::error)
                                           << true;
  }
  void sendOutcome() {
    QFETCH(int, status);
    QFETCH(QString, notice);
    QFETCH(int, tone);
    QFETCH(bool, keeps);
    const auto out = notice_rules::sendOutcomeOf(MessageStatus(status),
                                                 notice.isEmpty() ? std::nullopt : std::optional<QString>(notice));
    QCOMPARE(int(out.tone), tone);
    QCOMPARE(out.keepsText, keeps);
    // Just the presence of a text is required, so its wording can change without touching the
    // rows.
    QVERIFY(!out.text.isEmpty());
  }
};

// Supplies main() and runs the class. The .moc include after it is needed because a Q_OBJECT class
// is defined in this .cpp, and its generated code must see the full definition.
QTEST_MAIN(NoticeScreenRulesTest)
#include "tst_notice_screen_rules.moc"
