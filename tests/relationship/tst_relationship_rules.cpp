// The pure rules of the relationship section: counts, row time, unread badge, previews,
// picture initials, member rows (reasons, status, meta line), action keys and texts, the
// recent-tab list and the paging distances.
#include <QDateTime>
#include <QTest>
#include <limits>

#include "features/home/tiktok_workspace/relationship/relationship_rules.h"
#include "test_language.h"

using namespace relationship_rules;

namespace {

Message messageOf(const QString &content, MessageType type) {
  MessageFields f;
  f.content = content;
  f.type = type;
  return Message(f);
}

Conversation conversationOf(const QString &id, const QString &name, const QString &uid, qint64 lastActive,
                            std::optional<Message> last = {}) {
  ConversationFields f;
  f.id = id;
  f.accountId = QStringLiteral("1");
  f.userName = name;
  f.userId = uid;
  f.lastActiveTimeMs = lastActive;
  f.lastMessage = std::move(last);
  return Conversation(f);
}

// A null conversationId leaves the member without an existing conversation, while an empty or
// blank one still creates the snapshot with that id. The rows rely on this difference, so pass
// QString() or {} for "no chat", not "".
RelationshipMemberSnapshot memberOf(const QString &uid, std::optional<bool> canDm, const QString &conversationId) {
  RelationshipMemberSnapshot m;
  m.id = QStringLiteral("m-") + uid;
  m.tiktokUid = uid;
  m.canDm = canDm;
  if (!conversationId.isNull()) {
    RelationshipExistingConversationSnapshot c;
    c.conversationId = conversationId;
    m.existingConversation = c;
  }
  return m;
}

// Reduces a list to its ids, so one comparison checks both which conversations are present and
// their order.
QStringList ids(const QList<Conversation> &list) {
  QStringList out;
  for (const Conversation &c : list) out << c->id;
  return out;
}

}  // namespace

// Qt Test runs a function once per row of its _data partner, and QFETCH reads a column by name and
// exact type. Calls whose text depends on the language are wrapped in inUiLanguage, so a row does
// not depend on the language the process started in.
class RelationshipRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // English counts in K and M, Chinese in 万 (10,000), and smaller numbers print as they are: up to
  // 999 in English, 9999 in Chinese. For example 12345 / 10000 = 1.2345 gives 1.2万, and 2340000 /
  // 1000000 = 2.34 gives 2.3M.
  void compactCount_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    QTest::newRow("999 en") << qint64(999) << true << "999";
    QTest::newRow("999 zh") << qint64(999) << false << "999";
    QTest::newRow("1000 en") << qint64(1000) << true << "1K";
    QTest::newRow("1500 en") << qint64(1500) << true << "1.5K";
    // Whether a decimal appears is settled before rounding: 1960 / 1000 = 1.96 is not whole, so it
    // becomes 2.0K, whereas exactly 1000 gives 1K.
    QTest::newRow("1960 en keeps its decimal") << qint64(1960) << true << "2.0K";
    QTest::newRow("150000 en") << qint64(150000) << true << "150K";
    // The unit is also chosen before rounding: 999.999 rounds up to 1000 but stays in K instead of
    // turning into 1M.
    QTest::newRow("999999 en rounds") << qint64(999999) << true << "1000K";
    // 150.499 prints without a decimal although it is not whole, unlike 1.5K.
    QTest::newRow("150499 en") << qint64(150499) << true << "150K";
    QTest::newRow("2000000 en") << qint64(2000000) << true << "2M";
    QTest::newRow("2340000 en") << qint64(2340000) << true << "2.3M";
    QTest::newRow("12345 zh") << qint64(12345) << false << "1.2万";
    QTest::newRow("9999 zh") << qint64(9999) << false << "9999";
    QTest::newRow("1500000 zh") << qint64(1500000) << false << "150万";
    QTest::newRow("0") << qint64(0) << true << "0";
    // A negative number comes back as plain digits with its sign.
    QTest::newRow("negative") << qint64(-5) << false << "-5";
  }
  void compactCount() {
    QFETCH(qint64, n);
    QFETCH(bool, english);
    QFETCH(QString, text);
    QCOMPARE(inUiLanguage(english, [&] { return formatCompactCount(n); }), text);
  }

  // The format switches on elapsed time, not on the calendar day: 1439 minutes is still a clock
  // time, 1440 is a date.
  void conversationTime_data() {
    QTest::addColumn<qint64>("agoMinutes");
    QTest::addColumn<QString>("format");
    QTest::newRow("just now") << qint64(0) << "HH:mm";
    QTest::newRow("23 hours") << qint64(23 * 60) << "HH:mm";
    QTest::newRow("23:59") << qint64(24 * 60 - 1) << "HH:mm";
    QTest::newRow("one day") << qint64(24 * 60) << "MM-dd";
    QTest::newRow("25 hours") << qint64(25 * 60) << "MM-dd";
    // A negative age puts the message three days ahead of now. It still shows a clock time, since
    // its age is below one day.
    QTest::newRow("future") << qint64(-3 * 24 * 60) << "HH:mm";
  }
  void conversationTime() {
    QFETCH(qint64, agoMinutes);
    QFETCH(QString, format);
    // Both now and the expected text use local time, so the comparison doesn't tie the test to one
    // time zone.
    const qint64 now = QDateTime(QDate(2026, 3, 9), QTime(10, 5)).toMSecsSinceEpoch();
    const qint64 at = now - agoMinutes * 60'000;
    QCOMPARE(formatConversationTime(at, now), QDateTime::fromMSecsSinceEpoch(at).toLocalTime().toString(format));
  }
  // Literal results, where conversationTime builds its expectation with the same Qt formatting. 23
  // hours before 01:02 is 02:02 on 8 March, still shown as a time; 25 hours before is 00:02 on 8
  // March, which is shown as the date.
  void conversationTimeShape() {
    const qint64 now = QDateTime(QDate(2026, 3, 9), QTime(1, 2)).toMSecsSinceEpoch();
    QCOMPARE(formatConversationTime(now - 23 * 3600'000LL, now), QStringLiteral("02:02"));  // the previous day
    QCOMPARE(formatConversationTime(now - 25 * 3600'000LL, now), QStringLiteral("03-08"));
  }

  // Zero and negative counts give an empty text, which leaves nothing to draw. 99 is the last
  // number printed in full; from 100 on the text is capped.
  void unreadBadge_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "";
    QTest::newRow("negative") << qint64(-1) << "";
    QTest::newRow("1") << qint64(1) << "1";
    QTest::newRow("99") << qint64(99) << "99";
    QTest::newRow("100") << qint64(100) << "99+";
  }
  void unreadBadge() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(unreadBadgeText(count), text);
  }

  // Content that is not blank after trimming wins over the type; the type picks a label only when
  // there is no text left. The type travels as an int column and is cast back in the test.
  void preview_data() {
    QTest::addColumn<bool>("hasMessage");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("none") << false << "" << int(MessageType::text) << "暂无历史消息" << "No message history yet";
    // Typed as an image on purpose: the text must be shown in place of [图片].
    QTest::newRow("text trimmed") << true << "  你好 " << int(MessageType::image) << "你好" << "你好";
    QTest::newRow("image") << true << " " << int(MessageType::image) << "[图片]" << "[Image]";
    QTest::newRow("video") << true << "" << int(MessageType::video) << "[视频]" << "[Video]";
    QTest::newRow("shared video") << true << "" << int(MessageType::shareVideo) << "[视频]" << "[Video]";
    QTest::newRow("audio") << true << "" << int(MessageType::audio) << "[语音]" << "[Audio]";
    QTest::newRow("file") << true << "" << int(MessageType::file) << "[文件]" << "[File]";
    QTest::newRow("sticker") << true << "" << int(MessageType::sticker) << "[表情]" << "[Sticker]";
    QTest::newRow("user") << true << "" << int(MessageType::shareUser) << "[用户]" << "[User]";
    QTest::newRow("link") << true << "" << int(MessageType::link) << "[链接]" << "[Link]";
    QTest::newRow("music") << true << "" << int(MessageType::music) << "[音乐]" << "[Music]";
    QTest::newRow("live") << true << "" << int(MessageType::live) << "[直播]" << "[LIVE]";
    QTest::newRow("product") << true << "" << int(MessageType::product) << "[商品]" << "[Product]";
    QTest::newRow("comment") << true << "" << int(MessageType::comment) << "[评论]" << "[Comment]";
    QTest::newRow("recalled") << true << "" << int(MessageType::recalled) << "消息已撤回" << "Message recalled";
    QTest::newRow("hidden") << true << "" << int(MessageType::hidden) << "消息不可见" << "Message unavailable";
    QTest::newRow("warning") << true << "" << int(MessageType::warning) << "[告警消息]" << "[Warning]";
    QTest::newRow("error") << true << "" << int(MessageType::error) << "[异常消息]" << "[Error]";
    QTest::newRow("success") << true << "" << int(MessageType::success) << "[系统成功消息]" << "[System success]";
    QTest::newRow("ping") << true << "" << int(MessageType::ping) << "[连接心跳]" << "[Heartbeat]";
    QTest::newRow("pong") << true << "" << int(MessageType::pong) << "[连接心跳]" << "[Heartbeat]";
    // A text message without text has no label of its own and shares the fallback with system and
    // unknown. It differs from the "none" row, where there is no message at all.
    QTest::newRow("empty text") << true << "" << int(MessageType::text) << "[暂无可预览内容]" << "[No preview available]";
    QTest::newRow("system") << true << "" << int(MessageType::system) << "[暂无可预览内容]" << "[No preview available]";
    QTest::newRow("unknown") << true << "" << int(MessageType::unknown) << "[暂无可预览内容]" << "[No preview available]";
  }
  void preview() {
    QFETCH(bool, hasMessage);
    QFETCH(QString, content);
    QFETCH(int, type);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    std::optional<Message> m;
    if (hasMessage) m = messageOf(content, MessageType(type));
    QCOMPARE(inUiLanguage(false, [&] { return messagePreview(m); }), zh);
    QCOMPARE(inUiLanguage(true, [&] { return messagePreview(m); }), en);
  }

  // The name is trimmed, its first visible character is taken and upper-cased, and a name with
  // nothing left gives "U".
  void initial_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("empty") << "" << "U";
    QTest::newRow("blank") << "   " << "U";
    QTest::newRow("latin") << " alice" << "A";
    QTest::newRow("chinese") << "小王" << "小";
    // The letter and its combining mark are separate code points but one character on screen.
    // Taking a single QChar would drop the mark.
    QTest::newRow("combining grapheme") << QString::fromUtf8("e\xCC\x81ric") << QString::fromUtf8("E\xCC\x81");
    // This character fills two QChars, so cutting after the first would leave half a pair that
    // can't be drawn.
    QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80 hi") << QString::fromUtf8("\xF0\x9F\x98\x80");
  }
  void initial() {
    QFETCH(QString, name);
    QFETCH(QString, initial);
    QCOMPARE(avatarInitial(name), initial);
  }

  // An existing conversation makes a member actionable whatever the other fields say. Without one,
  // can_dm false blocks with the restricted reason, and a blank uid blocks with the missing-uid
  // reason. The dm text and tone follow can_dm alone, so they may read "可私信" on a member that
  // can't be acted on.
  void memberRules_data() {
    QTest::addColumn<QString>("uid");
    QTest::addColumn<int>("canDm");  // -1 absent
    QTest::addColumn<QString>("conversationId");  // null: none
    QTest::addColumn<bool>("hasConversation");
    QTest::addColumn<bool>("canAct");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("dmText");
    QTest::addColumn<QString>("dmTone");
    const QString restricted = QStringLiteral("当前关系状态显示对方暂不可直接私信");
    const QString noUid = QStringLiteral("当前资料缺少 TikTok UID，暂时无法创建私信会话");
    // An absent can_dm means not checked rather than refused, so the action stays available.
    QTest::newRow("can_dm absent, uid") << "77" << -1 << QString() << false << true << "" << "未检测" << "neutral";
    QTest::newRow("can_dm true") << "77" << 1 << QString() << false << true << "" << "可私信" << "success";
    QTest::newRow("can_dm false") << "77" << 0 << QString() << false << false << restricted << "私信受限"
                                  << "warning";
    // The same can_dm as the row before, but the chat already exists, so the action is allowed and
    // no reason is given.
    QTest::newRow("can_dm false with chat") << "77" << 0 << "c1" << true << true << "" << "私信受限" << "warning";
    QTest::newRow("no uid") << " " << -1 << QString() << false << false << noUid << "未检测" << "neutral";
    // A blank id is not null, so memberOf does create the snapshot; the view must still treat it
    // as no conversation.
    QTest::newRow("no uid, blank chat id") << "" << 1 << " " << false << false << noUid << "可私信" << "success";
    QTest::newRow("no uid with chat") << "" << -1 << "c2" << true << true << "" << "未检测" << "neutral";
  }
  void memberRules() {
    QFETCH(QString, uid);
    QFETCH(int, canDm);
    QFETCH(QString, conversationId);
    QFETCH(bool, hasConversation);
    QFETCH(bool, canAct);
    QFETCH(QString, reason);
    QFETCH(QString, dmText);
    QFETCH(QString, dmTone);
    const MemberView v = inUiLanguage(false, [&] {
      // Turns the column back into three states: -1 becomes absent, 0 false and 1 true.
      return memberView(memberOf(uid, canDm < 0 ? std::nullopt : std::optional<bool>(canDm == 1), conversationId));
    });
    QCOMPARE(v.hasConversation, hasConversation);
    QCOMPARE(v.canAct, canAct);
    QCOMPARE(v.disabledReason, reason);
    QCOMPARE(v.dmText, dmText);
    QCOMPARE(v.dmTone, dmTone);
  }

  // The English side of the two reasons that memberRules checks in Chinese. The {} arguments stand
  // for an absent can_dm and a null conversation id.
  void memberReasonsInEnglish() {
    QCOMPARE(inUiLanguage(true, [&] { return memberView(memberOf("1", false, {})); }).disabledReason,
             QStringLiteral("This relationship currently indicates that direct messaging is unavailable."));
    QCOMPARE(
        inUiLanguage(true, [&] { return memberView(memberOf("", {}, {})); }).disabledReason,
        QStringLiteral("This profile is missing the target TikTok UID, so a DM conversation cannot be created yet."));
  }

  // Being a visitor decides the text first, then an existing conversation, then the lack of one.
  // The warning tone belongs to the unread visitor; the other rows stay neutral.
  void memberStatus_data() {
    QTest::addColumn<bool>("visitor");
    QTest::addColumn<bool>("visitorUnread");
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("tone");
    QTest::newRow("unread visitor") << true << true << QString() << qint64(0) << "访客 3 未读" << "Visitor 3 unread"
                                    << "unreadMail" << "warning";
    // The text stays about the visit and ignores the 2 unread chat messages, while the icon does
    // change to chat.
    QTest::newRow("read visitor with chat") << true << false << "c" << qint64(2) << "访客 3" << "Visitor 3" << "chat"
                                            << "neutral";
    QTest::newRow("existing chat") << false << false << "c" << qint64(0) << "已有会话" << "Existing chat" << "chat"
                                   << "neutral";
    QTest::newRow("chat unread") << false << false << "c" << qint64(4) << "会话未读 4" << "Chat unread 4" << "chat"
                                 << "neutral";
    QTest::newRow("no chat") << false << false << QString() << qint64(0) << "未建会话" << "No chat yet" << "eye"
                             << "neutral";
  }
  void memberStatus() {
    QFETCH(bool, visitor);
    QFETCH(bool, visitorUnread);
    QFETCH(QString, conversationId);
    QFETCH(qint64, unread);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QFETCH(QString, icon);
    QFETCH(QString, tone);
    RelationshipMemberSnapshot m = memberOf("9", true, conversationId);
    m.isVisitor = visitor;
    m.visitorUnread = visitorUnread;
    // Set for non-visitors too, so their rows also prove that the count stays out of their text.
    m.visitCount = 3;
    // Rows with a null conversation id have no snapshot to write to, so their unread column has no
    // effect.
    if (m.existingConversation) m.existingConversation->unreadCount = unread;
    QCOMPARE(inUiLanguage(false, [&] { return memberView(m); }).statusText, zh);
    QCOMPARE(inUiLanguage(true, [&] { return memberView(m); }).statusText, en);
    QCOMPARE(inUiLanguage(false, [&] { return memberView(m); }).statusIcon, icon);
    QCOMPARE(inUiLanguage(false, [&] { return memberView(m); }).statusTone, tone);
  }

  // Up to three parts are joined with " · ": the unique id, the place and the follower count. Each
  // is trimmed, and the count takes the compact form, so 12345 reads 1.2万 in Chinese and 1500
  // reads 1.5K in English.
  void metaLine_data() {
    QTest::addColumn<QString>("uniqueId");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<qint64>("followers");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("meta");
    QTest::newRow("all") << " shop " << " 广东 " << "CN" << qint64(12345) << false << "@shop · 广东 · 粉 1.2万";
    // A region of spaces counts as missing, so the country code takes its place.
    QTest::newRow("iso when no region, en") << "shop" << " " << " US " << qint64(1500) << true
                                            << "@shop · US · Fans 1.5K";
    // Without a unique id the line falls back to the uid given to memberOf, 42. Zero followers
    // drop that part instead of showing "粉 0".
    QTest::newRow("no unique id, no fans") << "" << "" << "" << qint64(0) << false << "UID 42";
  }
  void metaLine() {
    QFETCH(QString, uniqueId);
    QFETCH(QString, region);
    QFETCH(QString, iso);
    QFETCH(qint64, followers);
    QFETCH(bool, english);
    QFETCH(QString, meta);
    RelationshipMemberSnapshot m = memberOf("42", {}, {});
    m.uniqueId = uniqueId;
    m.region = region;
    m.isoCountryCode = iso;
    m.followerCount = followers;
    QCOMPARE(inUiLanguage(english, [&] { return memberView(m); }).metaLine, meta);
  }

  // The key is the account id, a bar and the first non-blank of uid, conversation id, member id
  // and unique id, trimmed. Each row blanks one more candidate, so the next in line has to be
  // picked; " 77 " on account 5 gives "5|77".
  void actionKey_data() {
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("uniqueId");
    QTest::addColumn<QString>("key");
    QTest::newRow("uid first") << " 77 " << "c1" << "m1" << "u1" << "5|77";
    QTest::newRow("conversation next") << " " << " c1 " << "m1" << "u1" << "5|c1";
    QTest::newRow("member id next") << "" << QString() << " m1 " << "u1" << "5|m1";
    QTest::newRow("unique id last") << "" << QString() << "" << " u1 " << "5|u1";
  }
  void actionKey() {
    QFETCH(QString, uid);
    QFETCH(QString, conversationId);
    QFETCH(QString, id);
    QFETCH(QString, uniqueId);
    QFETCH(QString, key);
    RelationshipMemberSnapshot m = memberOf(uid, {}, conversationId);
    // Replaces the id that memberOf derives from the uid. That one starts with "m-" and is never
    // blank, so the last row could not reach the unique id.
    m.id = id;
    m.uniqueId = uniqueId;
    QCOMPARE(memberActionKey(QStringLiteral("5"), m), key);
  }

  // While the second argument is true the text reports progress, and the first argument selects
  // opening or creating. Otherwise a true first argument gives the resume text even when a label
  // is passed; the label is used as it stands when the first is false, and without a label the
  // plain DM text appears.
  void quickActionTexts() {
    QCOMPARE(inUiLanguage(false, [&] { return quickActionText(true, true, {}); }), QStringLiteral("打开中"));
    QCOMPARE(inUiLanguage(true, [&] { return quickActionText(false, true, {}); }), QStringLiteral("Creating"));
    QCOMPARE(inUiLanguage(true, [&] { return quickActionText(true, false, QStringLiteral("关注")); }),
             QStringLiteral("Resume"));
    QCOMPARE(inUiLanguage(false, [&] { return quickActionText(false, false, QStringLiteral("关注")); }),
             QStringLiteral("关注"));
    QCOMPARE(inUiLanguage(false, [&] { return quickActionText(false, false, {}); }), QStringLiteral("私信"));
    QCOMPARE(inUiLanguage(true, [&] { return quickActionText(false, false, {}); }), QStringLiteral("DM"));
  }

  // Conversations sort by last activity, newest first, and the search matches the name, the uid or
  // the preview text. The term is trimmed and case is ignored, so a term of spaces filters
  // nothing.
  void recentList_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("ids");
    // c1 and c4 share the time 300 and keep their input order, which needs a stable sort: 500,
    // 300, 300, 100 gives c3, c1, c4, c2.
    QTest::newRow("no search: newest first, ties keep order") << "  " << false
                                                              << QStringList{"c3", "c1", "c4", "c2"};
    QTest::newRow("name, any case") << " ALI " << false << QStringList{"c1"};
    QTest::newRow("uid") << "9001" << false << QStringList{"c2"};
    QTest::newRow("text preview") << "HELLO" << false << QStringList{"c3"};
    QTest::newRow("image preview zh") << "图片" << false << QStringList{"c4"};
    // The search runs on the preview as displayed, so an image message is found by "image" in
    // English and by "图片" in Chinese.
    QTest::newRow("image preview en") << "image" << true << QStringList{"c4"};
    QTest::newRow("image word not in zh") << "image" << false << QStringList{};
    // c1 has no last message, yet the placeholder text shown for it can be searched as well.
    QTest::newRow("no history preview") << "暂无历史" << false << QStringList{"c1"};
  }
  void recentList() {
    QFETCH(QString, search);
    QFETCH(bool, english);
    QFETCH(QStringList, ids);
    const QList<Conversation> list{
        conversationOf("c1", "Alice", "1001", 300),
        conversationOf("c2", "Bob", "9001", 100, messageOf("ok", MessageType::text)),
        conversationOf("c3", "Carol", "1003", 500, messageOf("  Hello there", MessageType::text)),
        conversationOf("c4", "Dan", "1004", 300, messageOf("", MessageType::image)),
    };
    // The leading :: is needed because the fetched variable ids hides the helper function of that
    // name.
    QCOMPARE(::ids(inUiLanguage(english, [&] { return recentConversations(list, search); })), ids);
  }

  // Both answers depend on the distance left, maxExtent minus offset. Up to 220 counts as near the
  // end, and up to 180 also asks for a fill, so 1000 - 820 = 180 sets both while 1000 - 819 = 181
  // sets just the first.
  void paging_data() {
    QTest::addColumn<double>("maxExtent");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("nearEnd");
    QTest::addColumn<bool>("fill");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("220 left") << 1000.0 << 780.0 << true << false;
    QTest::newRow("221 left") << 1000.0 << 779.0 << false << false;
    // The distance here is 1000 - 1200 = -200; a scroll beyond the end still counts as being at
    // the end.
    QTest::newRow("past the end") << 1000.0 << 1200.0 << true << true;
    QTest::newRow("180 below") << 1000.0 << 820.0 << true << true;
    QTest::newRow("181 below") << 1000.0 << 819.0 << true << false;
    // A list with just 24 to scroll is within both limits before the user has moved it.
    QTest::newRow("short list") << 24.0 << 0.0 << true << true;
    QTest::newRow("25 scroll") << 250.0 << 0.0 << false << false;
    // An extent that is not a number must answer no to both questions, so it doesn't set off
    // loading.
    QTest::newRow("not a number") << nan << 0.0 << false << false;
  }
  void paging() {
    QFETCH(double, maxExtent);
    QFETCH(double, offset);
    QFETCH(bool, nearEnd);
    QFETCH(bool, fill);
    // Qualified because the fetched bool nearEnd hides the function.
    QCOMPARE(relationship_rules::nearEnd(maxExtent, offset), nearEnd);
    QCOMPARE(needsFill(maxExtent, offset), fill);
  }

  void tabsAndSizes() {
    QStringList zh, en;
    // Walks up to kTabCount, so a changed number of tabs fails the comparisons below until both
    // label lists are updated. The order of the labels pins the order of the enum values too.
    for (int i = 0; i < kTabCount; ++i) {
      zh << inUiLanguage(false, [&] { return tabLabel(SectionTab(i)); });
      en << inUiLanguage(true, [&] { return tabLabel(SectionTab(i)); });
    }
    QCOMPARE(zh, (QStringList{"最近", "粉丝", "已关注", "互关", "访客"}));
    QCOMPARE(en, (QStringList{"Recent", "Followers", "Following", "Mutuals", "Visitors"}));
    // The recent tab lists conversations rather than members, so it maps to no panel tab and
    // callers must handle the empty optional.
    QVERIFY(!panelTabOf(SectionTab::recent));
    QCOMPARE(panelTabOf(SectionTab::mutuals), std::optional(RelationshipPanelTab::mutuals));
    // This hint mentions the message preview, which matches what recentConversations searches; the
    // visitors hint names other fields.
    QCOMPARE(inUiLanguage(false, [&] { return searchHint(SectionTab::recent); }),
             QStringLiteral("搜索最近会话昵称 / UID / 消息预览"));
    QCOMPARE(inUiLanguage(true, [&] { return searchHint(SectionTab::visitors); }),
             QStringLiteral("Search names / @ID / UID"));
    QCOMPARE(pageSize(true), 12);
    QCOMPARE(pageSize(false), 20);
    QCOMPARE(placeholderRows(true), 4);
    QCOMPARE(placeholderRows(false), 5);
  }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(RelationshipRulesTest)
#include "tst_relationship_rules.moc"
