// The rules of a message row: which content a message gets, stickers and bare pictures,
// the heart badge, reply and supervisor texts, notice cards and their request actions, the
// reply / recall / delete guards, the menus in order, and the typing row's layout.
#include <QTest>
#include <cmath>
#include <limits>
#include <optional>

#include "features/chat/message_rows/message_row_rules.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/chat/message_rows/message_rows_sample.h"
#include "test_language.h"

using namespace message_row;

namespace {

// Fixed "now" for the suite. make() subtracts message ages from it, and canRecall,
// MenuInputs::nowMs and the sample builder receive the same value, so age results are exact to the
// millisecond and never depend on the machine's clock.
constexpr qint64 kNow = 1'780'000'000'000;

// Builds a message from the few fields the rules look at. The defaults describe a received, sent
// message one minute old, which is still inside the recall window. The time is kNow minus ageMs,
// so a negative age lies in the future: -1 gives kNow + 1.
Message make(const QString &id, MessageType type, const QString &content, bool isMe = false,
             MessageStatus status = MessageStatus::sent, qint64 ageMs = 60'000) {
  MessageFields f;
  f.id = id;
  f.type = type;
  f.content = content;
  f.isMe = isMe;
  f.status = status;
  f.timestampMs = kNow - ageMs;
  return Message(f);
}

// Adds media through copyWith and leaves type and content as they were. Rows can therefore pair an
// image message with a media type that contradicts it and see which of the two decides.
Message withMedia(Message m, const QString &mediaType, const QString &url) {
  MessageMedia media;
  media.type = mediaType;
  media.url = url;
  MessageChanges c;
  c.media = media;
  return m.copyWith(c);
}

// Flattens a menu into one string, for example "react,reply,|,copyText", so a single comparison
// checks both which entries exist and their order. Labels, icons and the enabled flag are lost
// here; menuTexts and failedRowsInTheSheet look at those separately.
QString actions(const QList<MenuEntry> &entries) {
  QStringList names;
  for (const MenuEntry &e : entries) names << (e.divider ? QStringLiteral("|") : e.action);
  return names.join(u',');
}

// A request context with every field filled except the two ids a case may blank. An empty sec uid
// leaves only deletion possible; with the short id empty as well, neither action is left.
ConversationRequestActionState requestContext(bool withSecUid, bool withShortId = true) {
  ConversationRequestActionState s;
  s.accountId = QStringLiteral("7001");
  s.conversationId = QStringLiteral("conv-1");
  s.conversationShortId = withShortId ? QStringLiteral("short-1") : QString();
  s.participantUserId = QStringLiteral("uid-1");
  s.participantSecUid = withSecUid ? QStringLiteral("sec-1") : QString();
  s.displayName = QStringLiteral("Lina");
  return s;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot named x_data fills the table for x, which
// then runs once per row. The column names and types given to addColumn must match the QFETCH
// calls in the partner slot. Texts are expected in Chinese unless a UiLanguage object is alive; it
// switches the language for its own lifetime, so a test that needs English must create it before
// calling the rule.
class MessageRowRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- bounded text of a bubble --------------------------------------------------------------
  void boundedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shorter than the limit") << "hello" << 10 << "hello";
    QTest::newRow("exactly the limit") << "hello" << 5 << "hello";
    QTest::newRow("cut") << "hello world" << 5 << "hello";
    QTest::newRow("zero") << "abc" << 0 << "";
    // A negative limit acts as zero and gives an empty text instead of counting from the end or
    // returning the whole.
    QTest::newRow("negative limit") << "abc" << -3 << "";
    // U+1F600 is a surrogate pair: a cut inside it drops the whole character.
    QTest::newRow("inside a surrogate pair") << QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd") << 3 << "ab";
    // Limits count UTF-16 units: a, b, two for the emoji, c, d. Limit 3 falls between the two
    // halves and yields "ab", while 4 keeps the pair. The literal is split before "cd" because c
    // and d are hex digits and would otherwise be read as part of the \x80 escape.
    QTest::newRow("after a surrogate pair") << QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd") << 4
                                            << QString::fromUtf8("ab\xF0\x9F\x98\x80");
  }
  void boundedText() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    // The namespace is needed here: inside the class the plain name finds this slot of the same
    // name, not the function under test.
    QCOMPARE(message_row::boundedText(text, limit), expected);
  }

  // A text of 200 KB without a space: the row shows a bounded part and more on each "show
  // more", up to the whole; a reused row given another message starts from the bound again.
  void aLongUnbrokenTextShowsInBoundedSteps() {
    // 204,800 units with no place to break a line.
    const QString huge(200 * 1024, QLatin1Char('x'));
    MessageRowState row;
    row.setMessage(make(QStringLiteral("m1"), MessageType::text, huge));
    QCOMPARE(row.content().size(), huge.size());  // copying takes the whole text
    QCOMPARE(row.shownContent().size(), kShownTextUnits);
    QVERIFY(row.contentCut());
    row.showMoreContent();
    // Each step adds a fixed amount to what is shown; it does not double it. The loop below ends
    // only if every call makes progress, and the last step must stop at the text's end, since the
    // comparison after it expects exactly the whole text.
    QCOMPARE(row.shownContent().size(), kShownTextUnits + kMoreTextUnits);
    while (row.contentCut()) row.showMoreContent();
    QCOMPARE(row.shownContent(), huge);
    // The row has been fully expanded by now. Id and text both change, so the shown length must
    // fall back to the first bound; if it were kept, the next long message would be laid out
    // nearly whole at once.
    row.setMessage(make(QStringLiteral("m2"), MessageType::text, huge + QLatin1Char('y')));
    QCOMPARE(row.shownContent().size(), kShownTextUnits);
    // A short text is shown whole, with no "show more".
    row.setMessage(make(QStringLiteral("m3"), MessageType::text, QStringLiteral("hi")));
    QVERIFY(!row.contentCut());
    QCOMPARE(row.shownContent(), QStringLiteral("hi"));
  }

  // Content can overrule the stored type in both directions, so most rows pair a type with a text
  // that points elsewhere. The kinds are compared by name to make a failure readable.
  void contentDispatch_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("kind");
    const QString png = QStringLiteral("https://cdn.example.com/a/photo.PNG");
    // The stored type loses to the address, and the extension is matched without regard to case
    // (.PNG).
    QTest::newRow("audio whose text is a picture address is a picture")
        << make("1", MessageType::audio, png) << "image";
    // Surrounding spaces are ignored, but the rest must be one address and nothing else. The next
    // two rows break that with a leading word and an inner space, and both stay text.
    QTest::newRow("one https address is a link card")
        << make("1", MessageType::text, " https://shop.example.com/p?id=3 ") << "link";
    QTest::newRow("a word before the address is text")
        << make("1", MessageType::text, "see https://shop.example.com/p") << "text";
    QTest::newRow("an address with a space inside is text")
        << make("1", MessageType::text, "https://shop.example.com/a b") << "text";
    QTest::newRow("ftp is text") << make("1", MessageType::text, "ftp://files.example.com/x") << "text";
    QTest::newRow("text announcing itself as a notice is a notice")
        << make("1", MessageType::text, "[系统消息] 对方已开启消息请求") << "notice";
    QTest::newRow("recalled is a notice") << make("1", MessageType::recalled, "") << "notice";
    QTest::newRow("unknown is a notice") << make("1", MessageType::unknown, "??") << "notice";
    QTest::newRow("sticker type") << make("1", MessageType::sticker, "[表情]") << "sticker";
    // Neither the text nor the .jpg address holds a sticker word, so only the media type can
    // decide. It is trimmed and compared without case: " Emoji " counts as emoji. The next row
    // changes just the media type and gets a picture.
    QTest::newRow("picture whose media says emoji is a sticker")
        << withMedia(make("1", MessageType::image, "[图片]"), " Emoji ", "https://x.example.com/1.jpg") << "sticker";
    QTest::newRow("picture with a plain photo") << withMedia(make("1", MessageType::image, "[图片]"), "image",
                                                             "https://x.example.com/1.jpg")
                                                << "image";
    QTest::newRow("animated WebP address is a sticker")
        << make("1", MessageType::text, "https://x.example.com/s/1.awebp") << "sticker";
    // It is the word "sticker" in the path that decides. The CDN's host name is not enough by
    // itself, as the "TikTok CDN alone" row of stickerWords shows.
    QTest::newRow("TikTok CDN sticker address")
        << make("1", MessageType::text, "https://p16-sign.tiktokcdn-us.com/obj/sticker/abc") << "sticker";
    QTest::newRow("animated WebP address in capitals is a sticker")
        << make("1", MessageType::text, "https://X.EXAMPLE.COM/S/1.AWEBP") << "sticker";
    // No sticker word appears in this address, so the result rests on the CDN name and .webp
    // occurring together, both matched without case.
    QTest::newRow("TikTok CDN WebP address in capitals is a sticker")
        << make("1", MessageType::text, "https://P16.TikTokCDN.com/obj/abc.WEBP") << "sticker";
    QTest::newRow("a picture named after a sticker, among spaces")
        << withMedia(make("1", MessageType::image, "[图片]"), "image", "  https://x.example.com/My_Sticker.png  ") << "sticker";
    QTest::newRow("data URL picture") << make("1", MessageType::text, "data:image/png;base64,AAAA") << "image";
    QTest::newRow("shared video card") << make("1", MessageType::shareVideo, "[视频]") << "shareVideo";
    // A message stored as a link stays one even when its text is plain words; a text message
    // becomes a link only when it is a single address.
    QTest::newRow("link type with text") << make("1", MessageType::link, "Read this") << "link";
  }
  void contentDispatch() {
    QFETCH(Message, message);
    QFETCH(QString, kind);
    QCOMPARE(contentKindName(contentKind(message)), kind);
    // The bare bubble told from the kind agrees with the one that makes the sticker check again.
    const ContentKind k = contentKind(message);
    // The overload taking a kind lets a caller reuse a kind it has already worked out. For any
    // kind other than image or sticker it must answer false, whatever the one-argument form would
    // say.
    QCOMPARE(usesBareMediaBubble(message, k),
             (k == ContentKind::image || k == ContentKind::sticker) && usesBareMediaBubble(message));
  }

  // The words that make a text or an address a sticker's, found in one pass as the
  // case-insensitive search finds each (every character case-folded: the Kelvin sign is a
  // "k", the long s an "s").
  void stickerWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sticker");
    // The word sits 40,000 units deep in mixed case with as much text after it, so a search that
    // looks only at the start or the end of a long inline picture would miss it.
    const QString payload = QString(40'000, u'A') + QStringLiteral("sTiCkEr") + QString(40'000, u'b');
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces only") << "   " << false;
    QTest::newRow("Chinese word") << "[表情]" << true;
    QTest::newRow("sticker in capitals") << "https://x.example.com/STICKER/1.png" << true;
    QTest::newRow("emoji at the very end") << "a/b/Emoji" << true;
    QTest::newRow("a word cut at the end") << "https://x.example.com/stick" << false;
    // After "st" the next letter is s, not i. A one-pass search must treat that s as a possible
    // new beginning, because the real word starts at index 2; dropping it would lose the match.
    QTest::newRow("a word begun twice") << "ststickers" << true;
    QTest::newRow("emo and ji apart") << "emo-ji" << false;
    QTest::newRow("animated WebP") << "https://x.example.com/1.AWebP" << true;
    QTest::newRow("WebP alone") << "https://x.example.com/1.webp" << false;
    // The CDN name and .webp count only as a pair. This row has the first without the second, the
    // row above has the second without the first, and the two rows below have both, in either
    // order.
    QTest::newRow("TikTok CDN alone") << "https://p16.tiktokcdn.com/obj/1.jpg" << false;
    QTest::newRow("TikTok CDN and WebP") << "https://p16.TIKTOKCDN.com/obj/1.webp" << true;
    QTest::newRow("WebP before the CDN's name") << "x.webp?from=tiktokcdn" << true;
    QTest::newRow("Kelvin sign") << QStringLiteral("stic\u212Aer") << true;
    QTest::newRow("long s") << QStringLiteral("\u017Fticker") << true;
    QTest::newRow("dotted capital I") << QStringLiteral("\u0130moji") << false;
    // Case folding does not turn fullwidth letters into ASCII ones, so this must not match
    // although it looks like the word.
    QTest::newRow("fullwidth letters") << QStringLiteral("\uFF53ticker") << false;
    QTest::newRow("deep in a long inline picture") << "data:image/png;base64," + payload << true;
    // A near miss after 80,000 units: "stickes" differs from the word only in its last letter.
    QTest::newRow("a long inline picture without it")
        << "data:image/png;base64," + QString(80'000, u'Q') + QStringLiteral("stickes") << false;
  }
  void stickerWords() {
    QFETCH(QString, text);
    QFETCH(bool, sticker);
    QCOMPARE(isStickerLikeImageContent(text), sticker);
    // As the plain case-insensitive searches answer.
    const QStringView t = QStringView(text).trimmed();
    // A slow but plain restatement of the rule, used as a second opinion beside the table. A word
    // added to the real search must be added here too, or the two answers part.
    const auto has = [t](const char *word) { return t.contains(QLatin1String(word), Qt::CaseInsensitive); };
    // ".awebp" needs its own term because it does not contain ".webp": the letter a stands between
    // the dot and the rest. Blank text is ruled out before any search.
    const bool plain = !t.isEmpty() && (t.contains(u"表情") || has("sticker") || has("emoji") || has(".awebp") ||
                                        (has(kTikTokCdnFragment) && has(".webp")));
    QCOMPARE(isStickerLikeImageContent(text), plain);
  }

  // The message list keeps its delegates apart by these kinds.
  void rowKinds_data() {
    // A kind is a family plus a side, as in "text.me". Notices carry no side, so own and received
    // ones share a kind. Stickers fall under "image", and link and user cards under "card", which
    // makes these names coarser than those of contentKind.
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("kind");
    QTest::newRow("peer text") << make("1", MessageType::text, "hello") << "text.peer";
    QTest::newRow("own text") << make("1", MessageType::text, "hello", true) << "text.me";
    QTest::newRow("notice, either side") << make("1", MessageType::recalled, "", true) << "notice";
    QTest::newRow("picture address") << make("1", MessageType::text, "https://cdn.example.com/a.png") << "image.peer";
    QTest::newRow("sticker with pictures") << make("1", MessageType::sticker, "[表情]", true) << "image.me";
    QTest::newRow("one address is a card") << make("1", MessageType::text, "https://shop.example.com/p") << "card.peer";
    QTest::newRow("shared user card") << make("1", MessageType::shareUser, "[名片]") << "card.peer";
    QTest::newRow("shared video") << make("1", MessageType::shareVideo, "[视频]", true) << "video.me";
    QTest::newRow("voice") << make("1", MessageType::audio, "[语音]") << "audio.peer";
  }
  void rowKinds() {
    QFETCH(Message, message);
    QFETCH(QString, kind);
    QCOMPARE(rowKind(message), kind);
  }

  // A sticker goes without a bubble only when nothing else has to be drawn with it; a quote or a
  // supervisor marker is each enough to bring the bubble back.
  void bareBubbles_data() {
    QTest::addColumn<bool>("reply");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("bare");
    QTest::newRow("sticker alone: no bubble at all") << false << false << true;
    QTest::newRow("sticker with a quote keeps a (transparent) bubble") << true << false << false;
    QTest::newRow("sticker with a supervisor marker") << false << true << false;
  }
  void bareBubbles() {
    QFETCH(bool, reply);
    QFETCH(bool, marker);
    QFETCH(bool, bare);
    MessageChanges c;
    if (reply) c.replyTo = MessageReply{QStringLiteral("9"), {}, 7, QStringLiteral("hi"), {}};
    if (marker) c.operatorMarker = MessageOperatorMarker{QStringLiteral("supervisor"), {}, QStringLiteral("Mia")};
    const Message m = make("1", MessageType::sticker, "[表情]").copyWith(c);
    QVERIFY(isStickerMessage(m));
    QCOMPARE(usesBareMediaBubble(m), bare);
    // Both overloads must agree for a sticker, whether the kind is passed in or worked out inside.
    QCOMPARE(usesBareMediaBubble(m, contentKind(m)), bare);
  }

  // Counts and badge texts are checked together: zero and one both give an empty text, 2 to 99
  // give the number, and anything from 100 is capped.
  void hearts_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList{} << 0 << "";
    QTest::newRow("one heart: no number") << QStringList{"e:❤"} << 1 << "";
    // The heart with and without its variation selector and the word "love" are three spellings of
    // the same reaction, so they add up to 3.
    QTest::newRow("three hearts") << QStringList{"e:❤️", "e:❤", "e:love"} << 3 << "3";
    QTest::newRow("love in capitals with spaces") << QStringList{"  E:LOVE  ", "e:love"} << 2 << "2";
    QTest::newRow("other emoji alone") << QStringList{"e:😂", "e:like"} << 0 << "";
    // The same key repeated a hundred times counts a hundred times; equal keys are not merged.
    // Each row keeps its own copy of the list, so removing one element afterwards makes the 99
    // case without touching the row already added.
    QStringList hundred;
    for (int i = 0; i < 100; ++i) hundred << QStringLiteral("e:love");
    QTest::newRow("a hundred") << hundred << 100 << "99+";
    hundred.removeLast();
    QTest::newRow("ninety-nine") << hundred << 99 << "99";
  }
  void hearts() {
    QFETCH(QStringList, keys);
    QFETCH(int, count);
    QFETCH(QString, text);
    QList<MessageReaction> reactions;
    for (const QString &k : keys) reactions << MessageReaction{k};
    QCOMPARE(heartCount(reactions), count);
    QCOMPARE(heartCountText(count), text);
  }

  // The quote text falls back in steps: the quoted text, then the reply's last field, then a fixed
  // placeholder. Each candidate is trimmed first, so " " and "\n" count as missing and the next
  // one is tried.
  void decorations() {
    QCOMPARE(replyQuoteText(MessageReply{{}, {}, 7, QStringLiteral("  quoted  "), QStringLiteral("fb")}),
             QStringLiteral("quoted"));
    QCOMPARE(replyQuoteText(MessageReply{{}, {}, 7, QStringLiteral(" "), QStringLiteral(" fb ")}),
             QStringLiteral("fb"));
    QCOMPARE(replyQuoteText(MessageReply{{}, {}, 7, QStringLiteral(" "), QStringLiteral("\n")}),
             QStringLiteral("原消息不可用"));
    QCOMPARE(supervisorMarkerText(MessageOperatorMarker{{}, {}, QStringLiteral(" 王主管 ")}),
             QStringLiteral("主管代发 · 王主管"));
    QCOMPARE(heartTooltip(true), QStringLiteral("你赞了这条消息，点击取消"));
    // Every check from here to the end of the slot runs in English; those above rely on the
    // default Chinese.
    const UiLanguage english(true);
    QCOMPARE(replyQuoteText(MessageReply{}), QStringLiteral("Original message unavailable"));
    // With a blank name the separator disappears too, leaving the bare phrase and not one that
    // ends in a dot.
    QCOMPARE(supervisorMarkerText(MessageOperatorMarker{{}, {}, QStringLiteral("  ")}),
             QStringLiteral("Supervisor send"));
    QCOMPARE(heartTooltip(false), QStringLiteral("Like this message"));
  }

  // The label comes from the text itself when it opens with a bracketed or colon-ended prefix,
  // otherwise from the message type. Only labels taken from the type follow the window's language;
  // a label found in the text keeps its own wording.
  void systemContent_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<MessageType>("type");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("body");
    QTest::newRow("bracketed label and body")
        << "[消息请求] 你收到了一位陌生用户的消息" << MessageType::system << false << "消息请求"
        << "你收到了一位陌生用户的消息";
    QTest::newRow("prefix with colon keeps its spelling")
        << "System notice: the customer left" << MessageType::system << true << "System notice"
        << "the customer left";
    QTest::newRow("full-width colon") << "系统提示：会话已转接" << MessageType::system << false << "系统提示"
                                      << "会话已转接";
    // A label and its body must share a line. With a break between them nothing is split: the
    // whole text becomes the body and the type supplies the label.
    QTest::newRow("a line break after the label: not split")
        << "[消息请求]\n新的消息请求" << MessageType::system << false << "系统消息" << "[消息请求]\n新的消息请求";
    // Removing "{{ 12 }}" leaves the spaces from both sides next to each other; they are merged
    // into one, giving "请点击 按钮".
    QTest::newRow("placeholder with spaces removed, double space made one")
        << "请点击 {{ 12 }} 按钮" << MessageType::warning << false << "风险提醒" << "请点击 按钮";
    // Blank content is settled before the type is looked at, so a recall without text gets the
    // general system label, not the recall one.
    QTest::newRow("empty recall: the empty rule first") << "  " << MessageType::recalled << true << "System message"
                                                         << "";
    QTest::newRow("recall with text") << "对方撤回了一条消息" << MessageType::recalled << false << "消息已撤回"
                                      << "对方撤回了一条消息";
    // A recall stored with the recall text itself says it once, in the window's language.
    QTest::newRow("recall as stored, Chinese") << "消息已撤回" << MessageType::recalled << false << "消息已撤回" << "";
    QTest::newRow("recall as stored, English window") << "消息已撤回" << MessageType::recalled << true
                                                      << "Message recalled" << "";
    QTest::newRow("recall said in English") << "Message recalled" << MessageType::recalled << true
                                            << "Message recalled" << "";
    QTest::newRow("hidden") << "x" << MessageType::hidden << true << "Message unavailable" << "x";
    QTest::newRow("ping") << "pong" << MessageType::ping << false << "连接状态" << "pong";
    QTest::newRow("error, English") << "oops" << MessageType::error << true << "Error" << "oops";
    QTest::newRow("success") << "done" << MessageType::success << false << "状态更新" << "done";
    // An empty pair of brackets is still stripped from the body, but it yields no label, so the
    // type's label is used.
    QTest::newRow("empty bracket label falls back") << "[ ] body" << MessageType::system << false << "系统消息"
                                                    << "body";
    // Tags pass through as ordinary characters in label and body alike; the parser neither removes
    // nor interprets them.
    QTest::newRow("markup stays characters") << "[<b>x</b>] <i>y</i>" << MessageType::system << false
                                             << "<b>x</b>" << "<i>y</i>";
  }
  void systemContent() {
    QFETCH(QString, content);
    QFETCH(MessageType, type);
    QFETCH(bool, english);
    QFETCH(QString, label);
    QFETCH(QString, body);
    const UiLanguage language(english);
    const SystemContent c = parseSystemContent(content, type);
    QCOMPARE(c.label, label);
    QCOMPARE(c.body, body);
  }

  void systemVisuals_data() {
    QTest::addColumn<MessageType>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("tone");
    QTest::newRow("recalled") << MessageType::recalled << "undo" << "neutral";
    QTest::newRow("hidden") << MessageType::hidden << "eye_off" << "neutral";
    QTest::newRow("warning") << MessageType::warning << "warning" << "tertiary";
    QTest::newRow("error") << MessageType::error << "error_outline" << "error";
    QTest::newRow("success") << MessageType::success << "check_circle" << "secondary";
    QTest::newRow("pong") << MessageType::pong << "sync" << "primary";
    QTest::newRow("system") << MessageType::system << "info" << "info";
    QTest::newRow("unknown") << MessageType::unknown << "info" << "info";
  }
  void systemVisuals() {
    QFETCH(MessageType, type);
    QFETCH(QString, icon);
    QFETCH(QString, tone);
    // The extra parentheses are required: the comma inside the braces would otherwise split the
    // macro's argument in two.
    QCOMPARE(systemVisual(type), (SystemVisual{icon, tone}));
  }

  // The request buttons need several things at once: a context that offers at least one action, a
  // fitting message type, and a text that speaks of an incoming request. Most rows showing false
  // take away one of these and keep the rest.
  void requestActions_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<MessageType>("type");
    QTest::addColumn<int>("context");  // 0 none, 1 complete, 2 without sec uid, 3 neither action
    QTest::addColumn<bool>("shown");
    const QString request = QStringLiteral("[消息请求] 你收到了一位陌生用户的消息");
    QTest::newRow("request notice, complete context") << request << MessageType::system << 1 << true;
    QTest::newRow("no context (already approved)") << request << MessageType::system << 0 << false;
    QTest::newRow("context offering nothing") << request << MessageType::system << 3 << false;
    QTest::newRow("without sec uid: still shown (delete only)") << request << MessageType::system << 2 << true;
    // The context is complete and the text does say "message request", yet it reports an outcome
    // and not a new request, so no buttons appear.
    QTest::newRow("accepted notice") << "[System notice] Your message request was accepted" << MessageType::system
                                     << 1 << false;
    QTest::newRow("English incoming request") << "Lina sent you a message request" << MessageType::unknown << 1
                                              << true;
    // Words are searched as plain substrings of the normalised text: "new" is found inside
    // "renewal", and the hyphen in "message-request" becomes a space so that the phrase matches.
    QTest::newRow("new matches inside a longer word")
        << "renewal: message-request pending" << MessageType::system << 1 << true;
    QTest::newRow("request words without an incoming word") << "message request" << MessageType::system << 1
                                                            << false;
    QTest::newRow("a warning never offers them") << request << MessageType::warning << 1 << false;
  }
  void requestActions() {
    QFETCH(QString, content);
    QFETCH(MessageType, type);
    QFETCH(int, context);
    QFETCH(bool, shown);
    // Stays empty for context 0, which stands for a conversation without a request state; that is
    // different from a state present but offering nothing (3).
    std::optional<ConversationRequestActionState> state;
    if (context == 1) state = requestContext(true);
    if (context == 2) state = requestContext(false);
    if (context == 3) state = requestContext(false, false);
    const SystemContent c = parseSystemContent(content, type);
    QCOMPARE(shouldShowRequestActions(state, type, c, content), shown);
  }

  void requestNormalising() {
    // Brackets, underscore, full-width colon, slash, quotes and hyphen all turn into spaces; runs
    // of spaces shrink to one, the ends are trimmed and letters become lower case.
    QCOMPARE(normalizeRequestText(QStringLiteral(" [Message_Request]：NEW/\"Chat\"-request ")),
             QStringLiteral("message request new chat request"));
    // Both words normalise to nothing. An empty word is contained in every text, so they must be
    // skipped or any text would match.
    QVERIFY(!containsAnyRequestWord(QStringLiteral("abc"), {QStringLiteral("[]"), QStringLiteral(" ")}));
    QCOMPARE(requestMissingSecUidNote(),
             QStringLiteral("当前会话缺少 sec_uid，仅支持删除请求。如需批准，请先刷新会话列表。"));
  }

  // The three guards have separate conditions, so each row states all three answers. Reply and
  // recall want a numeric id, delete wants one above zero, and recall and delete also depend on
  // the sending status.
  void guards_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("reply");
    QTest::addColumn<bool>("recall");
    QTest::addColumn<bool>("remove");
    const qint64 hour = kRecallWindowMs;
    // The window includes its end: an age equal to kRecallWindowMs may still be recalled, one
    // millisecond more may not. A timestamp later than now is refused as well, though its age is
    // below the limit.
    QTest::newRow("own text sent exactly an hour ago")
        << make("7301", MessageType::text, "hi", true, MessageStatus::sent, hour) << true << true << true;
    QTest::newRow("a millisecond later") << make("7301", MessageType::text, "hi", true, MessageStatus::read, hour + 1)
                                         << true << false << true;
    QTest::newRow("time in the future") << make("7301", MessageType::text, "hi", true, MessageStatus::sent, -1)
                                        << true << false << true;
    QTest::newRow("client id") << make("2c5e7a1e-aaaa-4bbb-8ccc-123456789abc", MessageType::text, "hi", true)
                               << false << false << false;
    // Zero and negative numbers pass as ids for reply and recall but not for delete, which asks
    // for a positive one.
    QTest::newRow("id 0: reply and recall, no delete") << make("0", MessageType::text, "hi", true) << true << true
                                                       << false;
    QTest::newRow("negative id") << make("-42", MessageType::text, "hi", true) << true << true << false;
    QTest::newRow("spaces around the id") << make(" 42 ", MessageType::text, "hi") << true << false << true;
    // 24 digits do not fit a 64-bit integer, whose largest value has 19. The id must still count
    // as a positive number, so a check that relies on converting it to qint64 would fail here.
    QTest::newRow("id beyond 64 bits still a number")
        << make("123456789012345678901234", MessageType::text, "hi") << true << false << true;
    QTest::newRow("received message: never recalled") << make("55", MessageType::text, "hi", false) << true << false
                                                      << true;
    QTest::newRow("own pending") << make("55", MessageType::text, "hi", true, MessageStatus::pending) << true
                                 << false << false;
    QTest::newRow("own failed") << make("55", MessageType::text, "hi", true, MessageStatus::failed) << true << false
                                << false;
    QTest::newRow("recalled") << make("55", MessageType::recalled, "", true) << false << false << false;
    // System rows cannot be replied to or deleted, yet an own one inside the window can be
    // recalled. The recall guard therefore does not share the type rule of the other two.
    QTest::newRow("system") << make("55", MessageType::system, "x", true) << false << true << false;
    QTest::newRow("unknown type is not a notice kind here") << make("55", MessageType::unknown, "x") << true << false
                                                           << true;
    // contentKind turns this text into a notice, but the guards read the stored type, so it can
    // still be replied to and deleted.
    QTest::newRow("text drawn as a notice keeps its stored type")
        << make("55", MessageType::text, "[系统消息] x") << true << false << true;
  }
  void guards() {
    QFETCH(Message, message);
    QFETCH(bool, reply);
    QFETCH(bool, recall);
    QFETCH(bool, remove);
    QCOMPARE(canReply(message), reply);
    QCOMPARE(canRecall(message, kNow), recall);
    QCOMPARE(canDelete(message), remove);
  }

  // A failed own text can be sent again unless something rules it out: a refusal known by code or
  // by name, a filed appeal, blank text, or a blocked peer. Either the code or the name is enough,
  // as the row with code 0 shows.
  void resend_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("errorName");
    QTest::addColumn<QString>("appeal");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("peerBlocked");
    QTest::addColumn<bool>("resend");
    QTest::newRow("plain failure") << 7190 << "" << "" << "hello" << false << true;
    QTest::newRow("recipient refused (7202)") << 7202 << "" << "" << "hello" << false << false;
    QTest::newRow("receiver permission by name") << 0 << "dm_receiver_permission_off" << "" << "hello" << false
                                                 << false;
    QTest::newRow("appeal filed") << 7290 << "" << "submitted" << "hello" << false << false;
    QTest::newRow("blank text") << 0 << "" << "" << "  " << false << false;
    QTest::newRow("peer deactivated") << 0 << "" << "" << "hello" << true << false;
  }
  void resend() {
    QFETCH(int, code);
    QFETCH(QString, errorName);
    QFETCH(QString, appeal);
    QFETCH(QString, content);
    QFETCH(bool, peerBlocked);
    QFETCH(bool, resend);
    MessageChanges c;
    c.sendErrorCode = code;
    c.sendErrorName = errorName;
    c.appealStatus = appeal;
    const Message m = make("uuid-1", MessageType::text, content, true, MessageStatus::failed).copyWith(c);
    QCOMPARE(canResend(m, peerBlocked), resend);
    // What cannot be resent says why; what can says nothing.
    QCOMPARE(resendRefusal(m, peerBlocked).isEmpty(), resend);
    // These two hold whatever the row says: only text can be resent, and only one's own.
    QVERIFY(!canResend(make("1", MessageType::image, "x", true, MessageStatus::failed), false));
    QVERIFY(!canResend(make("1", MessageType::text, "x", false, MessageStatus::failed), false));
  }

  // Discarding is for own sends that failed and never got a backend id. A numeric id such as 7301
  // means the backend holds the message, and an open outcome means it might, so neither may simply
  // be dropped from the list.
  void discard_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("discard");
    const QString uuid = QStringLiteral("2c5e7a1e-aaaa-4bbb-8ccc-123456789abc");
    QTest::newRow("own failed send under its client id") << make(uuid, MessageType::text, "hi", true, MessageStatus::failed)
                                                      << true;
    QTest::newRow("own failed picture under its client id")
        << make(uuid, MessageType::image, "", true, MessageStatus::failed) << true;
    QTest::newRow("still sending") << make(uuid, MessageType::text, "hi", true, MessageStatus::sending) << false;
    QTest::newRow("open outcome: it may have arrived")
        << make(uuid, MessageType::text, "hi", true, MessageStatus::unknown) << false;
    QTest::newRow("failed but stored by the backend") << make("7301", MessageType::text, "hi", true,
                                                              MessageStatus::failed)
                                                      << false;
    QTest::newRow("received") << make(uuid, MessageType::text, "hi", false, MessageStatus::failed) << false;
  }
  void discard() {
    QFETCH(Message, message);
    QFETCH(bool, discard);
    QCOMPARE(canDiscard(message), discard);
    // Offered in both lists, without the delete permission (nothing reaches the backend).
    MenuInputs in;
    in.nowMs = kNow;
    // Splitting compares whole entries, so an action whose name merely contains "discard" would
    // not count.
    QCOMPARE(actions(contextMenuEntries(message, in)).split(',').contains(QStringLiteral("discard")), discard);
    QCOMPARE(actions(sheetEntries(message, in)).split(',').contains(QStringLiteral("discard")), discard);
  }

  // Each row gives both lists for the same message, since they differ on purpose: the sheet ends
  // with the time and can offer verify, while the context menu has neither.
  void menus_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("canDeleteMessages");
    QTest::addColumn<bool>("reacted");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("own synced text")
        << make("7301", MessageType::text, "hi", true) << true << false
        << "react,reply,recall,delete,|,copyText" << "react,reply,recall,delete,|,copyText,time";
    QTest::newRow("own synced text without the delete permission")
        << make("7301", MessageType::text, "hi", true) << false << false << "react,reply,recall,|,copyText"
        << "react,reply,recall,|,copyText,time";
    // A reaction already given does not change the action name; it is "react" either way, and only
    // the label and icon differ, as menuTexts checks.
    QTest::newRow("received text") << make("7302", MessageType::text, "hi") << true << true
                                   << "react,reply,delete,|,copyText" << "react,reply,delete,|,copyText,time";
    // The id is not a number, so everything that needs the backend's id is gone, and with it the
    // divider.
    QTest::newRow("client-id row being sent")
        << make("c-uuid", MessageType::text, "hi", true, MessageStatus::sending) << true << false << "copyText"
        << "copyText,time";
    QTest::newRow("client-id row without text or picture")
        << make("c-uuid", MessageType::shareVideo, "", true, MessageStatus::sending) << true << false << ""
        << "copyText,time";
    QTest::newRow("synced shared video without text") << make("7303", MessageType::shareVideo, "") << false << false
                                                      << "react,reply,|" << "react,reply,|,copyText,time";
    // The two lists treat a picture differently: the context menu still offers its text for
    // copying, the sheet offers only the link and opening it.
    QTest::newRow("picture") << make("7304", MessageType::text, "https://x.example.com/a.jpg") << false << false
                             << "react,reply,|,copyText,copyImageLink,openImage"
                             << "react,reply,|,copyImageLink,openImage,time";
    QTest::newRow("text drawn as a notice")
        << make("7305", MessageType::text, "[系统消息] 对方已开启消息请求") << false << false << "react,reply,|"
        << "react,reply,|,copyText,time";
    // Verify appears while the outcome of an own send is open, for both pending and unknown
    // status, and only in the sheet.
    QTest::newRow("own pending: verify in the sheet")
        << make("c-uuid", MessageType::text, "hi", true, MessageStatus::pending) << false << false << "copyText"
        << "copyText,verify,time";
    QTest::newRow("own unconfirmed") << make("7306", MessageType::text, "hi", true, MessageStatus::unknown) << false
                                     << false << "react,reply,|,copyText" << "react,reply,|,copyText,verify,time";
  }
  void menus() {
    QFETCH(Message, message);
    QFETCH(bool, canDeleteMessages);
    QFETCH(bool, reacted);
    QFETCH(QString, menu);
    QFETCH(QString, sheet);
    MenuInputs in;
    in.hasDelete = canDeleteMessages;
    in.reactedByMe = reacted;
    in.nowMs = kNow;
    QCOMPARE(actions(contextMenuEntries(message, in)), menu);
    QCOMPARE(actions(sheetEntries(message, in)), sheet);
  }

  // Appeal needs both an appealable failure and a handler for it. Once an appeal is filed, a
  // pending line replaces resend and appeal together.
  void failedRowsInTheSheet_data() {
    QTest::addColumn<QString>("appealStatus");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("hasAppeal");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("appealable, handler given") << "" << 7290 << true << "copyText,resend,appeal,time";
    QTest::newRow("appealable, no handler") << "" << 7290 << false << "copyText,resend,time";
    QTest::newRow("not appealable") << "" << 7202 << true << "copyText,resend,time";
    QTest::newRow("appeal under review: neither resend nor appeal") << "submitted" << 7290 << true
                                                                   << "copyText,appealPending,time";
  }
  void failedRowsInTheSheet() {
    QFETCH(QString, appealStatus);
    QFETCH(int, code);
    QFETCH(bool, hasAppeal);
    QFETCH(QString, sheet);
    MessageChanges c;
    c.appealStatus = appealStatus;
    c.sendErrorCode = code;
    const Message m = make("c-uuid", MessageType::text, "hi", true, MessageStatus::failed).copyWith(c);
    MenuInputs in;
    in.hasAppeal = hasAppeal;
    in.nowMs = kNow;
    const QList<MenuEntry> entries = sheetEntries(m, in);
    QCOMPARE(actions(entries), sheet);
    // The pending-appeal and time entries only inform, so they are the two that must be disabled;
    // every other entry has to stay usable.
    for (const MenuEntry &e : entries)
      QCOMPARE(e.enabled, e.action != QLatin1String("appealPending") && e.action != QLatin1String("time"));
  }

  void menuTexts() {
    MenuInputs in;
    in.reactedByMe = true;
    in.hasDelete = true;
    in.nowMs = kNow;
    // Held in an optional so that the English language can be ended in the middle of the test by
    // reset(), without a nested scope.
    std::optional<UiLanguage> english(std::in_place, true);
    const Message m = make("7301", MessageType::text, "hi", true);
    const QList<MenuEntry> menu = contextMenuEntries(m, in);
    QCOMPARE(menu.at(0).label, QStringLiteral("Unlike"));
    QCOMPARE(menu.at(0).icon, QStringLiteral("heart_filled"));
    QVERIFY(!menu.at(0).accent);
    // Positions follow "react,reply,recall,delete,|,copyText": recall is 2, delete is 3, and the
    // divider takes 4, which puts the copy entry at 5.
    QVERIFY(menu.at(2).destructive && menu.at(3).destructive);
    QCOMPARE(menu.at(5).label, QStringLiteral("Copy text"));
    const QList<MenuEntry> sheet = sheetEntries(m, in);
    // An own reaction is accented in the sheet only; the context menu shows it through the filled
    // heart and the "Unlike" label.
    QVERIFY(sheet.at(0).accent);
    QCOMPARE(sheet.at(5).label, QStringLiteral("Copy message text"));
    // The expected text is made by the same formatter while English is still active, from the
    // one-minute age that make() uses by default.
    QCOMPARE(sheet.last().label, detailedTime(kNow - 60'000));
    english.reset();
    in.reactedByMe = false;
    QCOMPARE(contextMenuEntries(m, in).at(0).label, QStringLiteral("点赞"));
  }

  // The sample conversation (preview and benchmark) holds every row kind and status.
  void theSampleHoldsEveryKindAndStatus() {
    QSet<QString> kinds, statuses;
    bool appealFiled = false, refused = false, appealable = false;
    for (const Message &m : message_rows_sample::build(20, kNow)) {
      kinds << contentKindName(contentKind(m));
      // Statuses are gathered from own messages only, so a status found just on received rows
      // would not count as covered.
      if (m->isMe) statuses << messageStatusName(m->status);
      appealFiled |= m.tail().appealStatus == QLatin1String("submitted");
      refused |= m.tail().sendErrorCode == 7202;
      appealable |= m.canAppeal();
    }
    for (const char *kind : {"notice", "text", "link", "image", "sticker", "shareVideo"})
      QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
    // Comparing with the count means a newly added status fails here until the sample has an own
    // message with it. The kinds above are listed by hand, so a new kind must be added to that
    // list.
    QCOMPARE(statuses.size(), kMessageStatusCount);
    QVERIFY(appealFiled && refused && appealable);
  }

  // The bubble takes 72% of the width up to 260: 300 gives 216, while 379 would give 272.88 and is
  // capped. Text beside the dots starts at exactly 380, which also raises the inset from 10 to 12.
  // A width that is infinite or not a number is replaced by 360, giving 259.2 and the narrow form.
  void typingRow_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<double>("bubbleMax");
    QTest::addColumn<double>("inset");
    QTest::newRow("379: dots only") << 379.0 << false << 260.0 << 10.0;
    QTest::newRow("380: dots and text") << 380.0 << true << 260.0 << 12.0;
    QTest::newRow("300") << 300.0 << false << 216.0 << 10.0;
    QTest::newRow("400: at most 260") << 400.0 << true << 260.0 << 12.0;
    QTest::newRow("unbounded counts as 360") << std::numeric_limits<double>::infinity() << false << 259.2 << 10.0;
    QTest::newRow("not a number counts as 360") << std::nan("") << false << 259.2 << 10.0;
  }
  void typingRow() {
    QFETCH(double, width);
    QFETCH(bool, wide);
    QFETCH(double, bubbleMax);
    QFETCH(double, inset);
    const TypingLayout l = typingLayout(width);
    QCOMPARE(l.wide, wide);
    // Compared with a tolerance because a product such as 360 × 0.72 has no exact binary value.
    QVERIFY(std::abs(l.bubbleMaxWidth - bubbleMax) < 1e-9);
    QCOMPARE(l.inset, inset);
  }

  // A blank name is replaced by a general word for the other person, and a given name is trimmed.
  // The visible text ends in an ellipsis; the accessible label leaves it out.
  void typingTexts() {
    QCOMPARE(typingText(QStringLiteral("  ")), QStringLiteral("对方 正在输入…"));
    QCOMPARE(typingAccessibleLabel(QString()), QStringLiteral("对方 正在输入"));
    const UiLanguage english(true);
    QCOMPARE(typingText(QStringLiteral(" Lina ")), QStringLiteral("Lina is typing…"));
    QCOMPARE(typingAccessibleLabel(QString()), QStringLiteral("This customer is typing"));
  }
};

// Runs with a core application only, so the rules and MessageRowState must work without a window
// system. The .moc include below is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(MessageRowRulesTest)
#include "tst_message_row_rules.moc"
