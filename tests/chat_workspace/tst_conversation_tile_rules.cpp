// The conversation row's rules as tables: the avatar initial by grapheme, the badge texts,
// the time texts, the empty-list hint, where the profile popover goes, which picture a
// preview shows (and which addresses it refuses), and which picture requests carry the
// operator's token.
#include <QTest>
#include <QUrl>

#include "core/utils/avatar_utils.h"
#include "core/utils/media_url.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"
#include "test_language.h"

using namespace conversation_tile;

// Runs the pure rules behind a conversation row against fixed inputs and compares results exactly,
// so a changed text, address or coordinate fails a named row. Three helpers supply shared
// fixtures: a media context, a message builder and the expected backend address, all resting on
// the same origin and API version. Most checks come in pairs, a slot that fills a table and a slot
// that reads one row and calls the rule once. Texts are expected in Chinese unless a call is
// wrapped to run in English. Message is declared a metatype because the preview table stores whole
// messages in its rows, and QTest keeps cells by metatype.
Q_DECLARE_METATYPE(Message)

namespace {

// The token table further down spells this host out in its literals, so a change here has to be
// made there too.
const QString kOrigin = QStringLiteral("https://api.ravovod.example");
// Must stay equal to the origin plus the "v1" path: the preview and token tables build typed
// addresses from it and expect the rule to recognise it as the backend's own.
const QString kMediaPath = QStringLiteral("https://api.ravovod.example/api/v1/cs-workstation/chat/media");

// The resolver only trims its input, so any scheme or origin that appears in an expected address
// was added by the rule under test and not by this context.
MediaUrlContext media() {
  MediaUrlContext ctx;
  ctx.apiOrigin = kOrigin;
  ctx.apiVersion = QStringLiteral("v1");
  ctx.defaultApiOrigin = kOrigin;
  ctx.resolveDisplayUrl = [](const QString &url) { return url.trimmed(); };
  return ctx;
}

// Media is attached only when one of the two addresses is given; otherwise the message has no
// media at all, which is a different case from media with empty addresses. The id is always "m1",
// because previewPicture() takes an empty id to mean that there is no message.
Message message(MessageType type, const QString &content, const QString &rowId = {}, const QString &url = {},
                const QString &proxyUrl = {}) {
  MessageFields f;
  f.id = QStringLiteral("m1");
  f.type = type;
  f.content = content;
  f.rowId = rowId;
  if (!url.isEmpty() || !proxyUrl.isEmpty()) {
    MessageMedia m;
    m.type = QStringLiteral("image");
    m.url = url;
    m.proxyUrl = proxyUrl;
    f.media = m;
  }
  return Message(f);
}

// Account "7" and conversation "c1" must match the arguments previewPicture() passes, or the
// backend rows fail. The address comes from the real builder, so those rows check that the backend
// copy is chosen, not how its address is spelled.
QString backendUrl(const QString &rowId) {
  return buildBackendChatMediaUrl(kOrigin, QStringLiteral("v1"), QStringLiteral("7"), QStringLiteral("c1"), rowId);
}

}  // namespace

// QTest runs each private slot as a test and finds its table by name: x() runs once for every row
// of x_data(). Renaming one of a pair without the other leaves the test without its rows.
class ConversationTileRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // The initial is the first grapheme of an accepted kind: the rows accept Latin letters
  // (upper-cased), digits, Chinese, kana and hangul, and pass over blanks, punctuation, emoji,
  // accented letters and Cyrillic. When nothing is accepted the answer is "?".
  void initialIsAWholeGrapheme_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    // Bare literals work in a QString column because QTest turns a const char* cell into a
    // QString; text outside ASCII goes through fromUtf8.
    QTest::newRow("blanks before alice") << "   alice" << "A";
    QTest::newRow("emoji, blank, Bob") << QString::fromUtf8("😀 Bob") << "B";
    QTest::newRow("chinese") << QString::fromUtf8("客服小王") << QString::fromUtf8("客");
    QTest::newRow("inverted exclamation") << QString::fromUtf8("¡Hola!") << "H";
    QTest::newRow("emoji only") << QString::fromUtf8("😀🎉") << "?";
    QTest::newRow("empty") << "" << "?";
    QTest::newRow("blank") << "   " << "?";
    // A family emoji is one grapheme of several code points joined by ZWJ: skipped whole,
    // never cut into a lone surrogate or joiner.
    QTest::newRow("zwj family then z") << QString::fromUtf8("👨‍👩‍👧 zoe") << "Z";
    // A flag is two regional indicator code points forming one grapheme, so both go in a single
    // step and the digit after the blank is the initial.
    QTest::newRow("flag then digit") << QString::fromUtf8("🇨🇳 9lives") << "9";
    // An e with a combining acute accent is one grapheme of two code points: skipped.
    QTest::newRow("combining mark") << QString::fromUtf8("e\u0301mile") << "M";
    // The accented capital is a single code point here, yet it is skipped just like the combining
    // form above: the next letter, "l", is used and upper-cased.
    QTest::newRow("precomposed accent") << QString::fromUtf8("Élodie") << "L";
    // The thumb and its skin tone form one grapheme. If only the thumb were skipped, the modifier
    // would be examined next as a character of its own.
    QTest::newRow("skin-tone modifier") << QString::fromUtf8("👍🏽ok") << "O";
    QTest::newRow("kana") << QString::fromUtf8("さくら") << QString::fromUtf8("さ");
    QTest::newRow("hangul") << QString::fromUtf8("한국") << QString::fromUtf8("한");
    QTest::newRow("cyrillic skipped") << QString::fromUtf8("Иван7") << "7";
  }
  void initialIsAWholeGrapheme() {
    QFETCH(QString, name);
    QFETCH(QString, initial);
    QCOMPARE(firstVisibleChar(name), initial);
  }


  // The row's and the chat header's picture: the profile's, else the conversation's, each
  // only when it resolves to a web address.
  void preferredAvatar_data() {
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QString>("expected");
    // The two addresses differ in host and file name, so the result shows which candidate won.
    const QString profile = QStringLiteral("https://p16-sign.tiktokcdn.com/avatar/a.webp");
    const QString row = QStringLiteral("https://p19-sign.tiktokcdn.com/avatar/b.webp");
    QTest::newRow("profile first") << QStringList{profile, row} << profile;
    QTest::newRow("no profile picture") << QStringList{QString(), row} << row;
    QTest::newRow("blank profile picture") << QStringList{QStringLiteral("  "), row} << row;
    // An unusable first candidate does not end the search: this row and the two after it still
    // reach the second picture.
    QTest::newRow("local file skipped") << QStringList{QStringLiteral("file:///etc/hosts"), row} << row;
    QTest::newRow("drive path skipped") << QStringList{QStringLiteral("C:/Users/a.png"), row} << row;
    QTest::newRow("inline data skipped") << QStringList{QStringLiteral("data:image/png;base64,AAAA"), row} << row;
    // An address that starts with "//" has no scheme of its own; it is completed with https and
    // then counts as a web address.
    QTest::newRow("protocol-relative") << QStringList{QStringLiteral("//p16.tiktokcdn.com/a.webp"), row}
                                       << QStringLiteral("https://p16.tiktokcdn.com/a.webp");
    // A path from the root is joined to the API origin, giving the origin followed by
    // /uploads/avatars/x.png.
    QTest::newRow("backend upload path") << QStringList{QStringLiteral("/uploads/avatars/x.png")}
                                         << kOrigin + QStringLiteral("/uploads/avatars/x.png");
    // When every candidate is refused the answer is an empty string, the same as for an empty
    // list.
    QTest::newRow("nothing usable") << QStringList{QStringLiteral("file:///a.png"), QString()} << QString();
    QTest::newRow("no candidates") << QStringList{} << QString();
  }
  void preferredAvatar() {
    QFETCH(QStringList, candidates);
    QFETCH(QString, expected);
    QCOMPARE(pickPreferredAvatarUrl(candidates, media()), expected);
  }
  // Unlike firstVisibleChar(), this one keeps whatever grapheme comes first, so "@" and an emoji
  // family are valid results. Leading blanks are still skipped, and an empty name gives "?".
  void profileInitialIsTheFirstGrapheme() {
    QCOMPARE(firstGrapheme(QStringLiteral("@bob")), QStringLiteral("@"));
    QCOMPARE(firstGrapheme(QString::fromUtf8(" 👨‍👩‍👧x")), QString::fromUtf8("👨‍👩‍👧"));
    QCOMPARE(firstGrapheme(QString()), QStringLiteral("?"));
  }

  // The two texts have different limits: the row's badge turns into "99+" from 100 on, while the
  // total is written out up to 999.
  void badgeTexts_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("total");
    QTest::newRow("1") << qint64(1) << "1" << "1";
    QTest::newRow("99") << qint64(99) << "99" << "99";
    QTest::newRow("100") << qint64(100) << "99+" << "100";
    QTest::newRow("150") << qint64(150) << "99+" << "150";
    QTest::newRow("999") << qint64(999) << "99+" << "999";
    // Above its limit the total stays at "999" with no plus sign, unlike the badge.
    QTest::newRow("1200") << qint64(1200) << "99+" << "999";
  }
  void badgeTexts() {
    QFETCH(qint64, count);
    QFETCH(QString, badge);
    QFETCH(QString, total);
    QCOMPARE(unreadBadgeText(count), badge);
    QCOMPARE(unreadTotalText(count), total);
  }

  // The result is always eight upper-case hex digits with alpha first. Six digits get an opaque FF
  // in front, so #36CFC9 becomes #FF36CFC9, eight digits keep their own alpha, and text that is no
  // number falls back to one fixed blue.
  void groupChipColours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("argb");
    QTest::newRow("#RRGGBB opaque") << "#36CFC9" << "#FF36CFC9";
    QTest::newRow("lower case") << "#eb2f96" << "#FFEB2F96";
    QTest::newRow("no number") << "teal" << "#FF5B8FF9";
    QTest::newRow("empty") << "" << "#FF5B8FF9";
    QTest::newRow("#AARRGGBB keeps its low 32 bits") << "#8036CFC9" << "#8036CFC9";
  }
  void groupChipColours() {
    QFETCH(QString, text);
    // QTEST compares with the named column directly, so that column needs no QFETCH; the type of
    // the result must match the column's type exactly.
    QTEST(groupChipColor(text), "argb");
  }

  // The custom group's chip first, then the first two system groups, in their words.
  void groupChipsOfATile() {
    using K = ConversationSystemGroupKey;
    const ConversationCustomGroupSummary vip{QStringLiteral("g1"), QStringLiteral("VIP"), QStringLiteral("#36CFC9")};
    // Three system groups go in and two come out: mutualFollow is dropped because it is third. The
    // custom chip carries its normalised colour and the flag true; system chips have an empty
    // colour and false.
    QCOMPARE(groupChips(vip, {K::unread, K::pendingReply, K::mutualFollow}),
             (QList<GroupChip>{{QStringLiteral("VIP"), QStringLiteral("#FF36CFC9"), true},
                               {QStringLiteral("未读"), {}, false},
                               {QStringLiteral("待回复"), {}, false}}));
    // The same group does show when it stands alone, so it is its position that drops it above and
    // not its kind.
    QCOMPARE(groupChips(std::nullopt, {K::mutualFollow}), (QList<GroupChip>{{QStringLiteral("互关"), {}, false}}));
    QVERIFY(groupChips(std::nullopt, {}).isEmpty());
    // With no custom group there are still only two chips: the limit counts system groups by
    // themselves, and an absent custom chip does not free a place for a third.
    QCOMPARE(inUiLanguage(true, [] { return groupChips(std::nullopt, {K::unread, K::pendingReply, K::mutualFollow}); }),
             (QList<GroupChip>{{QStringLiteral("Unread"), {}, false}, {QStringLiteral("Pending"), {}, false}}));
  }

  // The current time is passed in, so the result does not depend on the day the test runs. The
  // dates are built in local time and expected back in local time, which keeps the test
  // independent of the machine's time zone.
  void timeTexts() {
    const QDateTime now(QDate(2026, 12, 15), QTime(14, 0));
    QCOMPARE(formatTime(QDateTime(QDate(2026, 12, 15), QTime(9, 5)).toMSecsSinceEpoch(), now), QStringLiteral("09:05"));
    // Any other day is shown as month/day without leading zeros, and the year is left out even
    // when it differs from the current one.
    QCOMPARE(formatTime(QDateTime(QDate(2024, 3, 3), QTime(9, 5)).toMSecsSinceEpoch(), now), QStringLiteral("3/3"));
    // Fourteen hours and one minute earlier, but on the previous calendar day: the date decides
    // between clock time and day, not the hours that have passed.
    QCOMPARE(formatTime(QDateTime(QDate(2026, 12, 14), QTime(23, 59)).toMSecsSinceEpoch(), now),
             QStringLiteral("12/14"));
    QCOMPARE(formatDetailedTime(QDateTime(QDate(2024, 3, 3), QTime(9, 5, 7)).toMSecsSinceEpoch()),
             QStringLiteral("2024-03-03 09:05:07"));
  }

  void emptyHintByLineStatus_data() {
    QTest::addColumn<bool>("hasAccount");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("english");
    // The missing account is tested first; the status "connected" has no effect without one.
    QTest::newRow("no account") << false << "connected" << "No conversations for the current account";
    QTest::newRow("commercial") << true << "managed_by_commercial" << "Line 1 is ready. Waiting for new messages.";
    // The status is given in upper case and still matches, so the comparison ignores case.
    QTest::newRow("line1 down") << true << "LINE1_AUTH_EXPIRED"
                                << "Line 1 is not connected. Retry the connection or refresh the authorization.";
    QTest::newRow("ready is pending, not connected")
        << true << "ready" << "DM initialization is pending. Refresh or retry the DM connection first.";
    QTest::newRow("reconnecting") << true << "reconnecting" << "DM is connecting. Please wait for conversations to sync.";
    QTest::newRow("connected") << true << "connected" << "DM is connected. Waiting for new messages.";
    QTest::newRow("fallback direct") << true << "proxy_fallback_direct" << "DM is connected. Waiting for new messages.";
    // The word "disconnected" contains "connected", so a plain substring test would give the
    // connected hint here. It gets the general hint instead, the same as an empty status.
    QTest::newRow("disconnected is not connected")
        << true << "disconnected" << "You can wait for new messages, or finish DM initialization first.";
    QTest::newRow("empty status") << true << "" << "You can wait for new messages, or finish DM initialization first.";
  }
  // The hint is chosen inside the callable, since the English setting applies while that callable
  // runs.
  void emptyHintByLineStatus() {
    QFETCH(bool, hasAccount);
    QFETCH(QString, status);
    QFETCH(QString, english);
    QCOMPARE(inUiLanguage(true, [&] { return emptyStateHint(hasAccount, status); }), english);
  }
  // No language wrapper here: the tests' default language is Chinese.
  void emptyHintInChinese() {
    QCOMPARE(emptyStateHint(true, QStringLiteral("ready")),
             QString::fromUtf8("DM 待初始化，请先刷新私信连接或重试连接。"));
  }

  // The rules behind the numbers: a gap of 10 between row and popover, a margin of 12 to the
  // window's edges, and a height of 328 with a profile or 96 without. The right side is tried
  // first, then the left, then below. For the first row x is 8 + 264 + 10 = 282 and y is 300 - 132
  // = 168.
  void popoverPlacement_data() {
    QTest::addColumn<QRectF>("row");
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<bool>("hasProfile");
    QTest::addColumn<QPointF>("expected");
    // A 264 px row in the pane at the window's left edge.
    QTest::newRow("right of the row, centred") << QRectF(8, 300, 264, 64) << QSizeF(1280, 800) << true
                                               << QPointF(282, 300 + (64 - 328) / 2.0);
    // Centring gives 20 - 132 = -112, which is above the window, so y becomes the margin.
    QTest::newRow("centred y clamped to the top margin") << QRectF(8, 20, 264, 64) << QSizeF(1280, 800) << true
                                                         << QPointF(282, 12);
    // Centring gives 760 - 132 = 628, but a popover 328 high must start at 460 or higher to keep
    // the margin below it.
    QTest::newRow("centred y clamped to the bottom margin")
        << QRectF(8, 760, 264, 64) << QSizeF(1280, 800) << true << QPointF(282, 800 - 328 - 12);
    QTest::newRow("no profile: placed as 96 high") << QRectF(8, 300, 264, 64) << QSizeF(1280, 800) << false
                                                   << QPointF(282, 300 + (64 - 96) / 2.0);
    // On the right it would start at 1074 and end at 1434, past the window's 1280; on the left it
    // starts at 430.
    QTest::newRow("near the right edge: to the left") << QRectF(800, 300, 264, 64) << QSizeF(1280, 800) << true
                                                      << QPointF(800 - 360 - 10, 300 + (64 - 328) / 2.0);
    // 500 px window: the popover is 360 wide; neither side has room: below, right edges aligned.
    QTest::newRow("too narrow: below") << QRectF(8, 100, 264, 64) << QSizeF(500, 800) << true
                                       << QPointF(12, 100 + 64 + 10);
    // Right edges aligned: 100 + 380 - 360 = 120, which needs no clamp. Below the row would be y =
    // 774, so it is pulled up to 460 and then covers the row. In the row above, the same alignment
    // gives 8 + 264 - 360 = -88, hence the 12.
    QTest::newRow("below, clamped to the bottom") << QRectF(100, 700, 380, 64) << QSizeF(500, 800) << true
                                                  << QPointF(120, 800 - 328 - 12);
    // A window lower than the popover: every clamp whose bound is under 12 gives 12.
    QTest::newRow("tiny window") << QRectF(0, 0, 100, 40) << QSizeF(200, 150) << true << QPointF(12, 12);
  }
  void popoverPlacement() {
    QFETCH(QRectF, row);
    QFETCH(QSizeF, window);
    QFETCH(bool, hasProfile);
    QFETCH(QPointF, expected);
    // The size is computed first because the position depends on it. The height has no check of
    // its own; a wrong one shows up in the expected y.
    const QSizeF size = popoverSize(window, hasProfile);
    // The width is 360 unless the window cannot hold that plus a margin of 12 on both sides: a
    // window of 200 gives 176, one of 500 gives 360.
    QCOMPARE(size.width(), std::min(window.width() - 24, 360.0));
    QCOMPARE(calculatePopoverPosition(row, size, window), expected);
  }

  // The picture flag and the address are separate results: true with an empty address means the
  // row shows a fallback box, while false means text only. The text is compared in every row,
  // including those with a picture.
  void previewPicture_data() {
    QTest::addColumn<Message>("latest");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("pictureUrl");
    QTest::addColumn<QString>("text");
    const QString tiktokPng = QStringLiteral("https://p16-sign.tiktokcdn.com/obj/abc/pic.png");
    // The closing bracket touches the link in the sentence and must not become part of the
    // address; the text itself keeps both brackets.
    QTest::newRow("tiktok png link in a sentence, bracket removed")
        << message(MessageType::text, QStringLiteral("look (") + tiktokPng + QStringLiteral(")")) << true << tiktokPng
        << QStringLiteral("look (") + tiktokPng + QStringLiteral(")");
    QTest::newRow("plain sentence") << message(MessageType::text, QStringLiteral("hello there")) << false << ""
                                    << "hello there";
    // Whoever wrote the text chose the address: another host is never fetched.
    QTest::newRow("png on a stranger's host stays text")
        << message(MessageType::text, QStringLiteral("see https://tracker.example/me.png")) << false << ""
        << "see https://tracker.example/me.png";
    QTest::newRow("jpg on a look-alike host stays text")
        << message(MessageType::text, QStringLiteral("https://tiktokcdn.com.evil.example/a.jpg")) << false << ""
        << "https://tiktokcdn.com.evil.example/a.jpg";
    QTest::newRow("cdn name in the query only stays text")
        << message(MessageType::text, QStringLiteral("https://evil.example/x?h=p16.tiktokcdn.com/a.png")) << false
        << "" << "https://evil.example/x?h=p16.tiktokcdn.com/a.png";
    // A backend media address typed by a customer is never loaded (it would carry the token).
    QTest::newRow("typed media path on another host stays text")
        << message(MessageType::text, QStringLiteral("https://evil.example/cs-workstation/chat/media")) << false << ""
        << "https://evil.example/cs-workstation/chat/media";
    QTest::newRow("typed backend media address stays text")
        << message(MessageType::text, kMediaPath + QStringLiteral("?message_id=9&account_id=7")) << false << ""
        << kMediaPath + QStringLiteral("?message_id=9&account_id=7");
    // With no address of its own, an image can still be fetched through the backend by its row id,
    // here 42.
    QTest::newRow("image without url, with row id: backend copy")
        << message(MessageType::image, QStringLiteral("[图片]"), QStringLiteral("42")) << true << backendUrl("42")
        << QString::fromUtf8("[图片]");
    const QString sent = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
    QTest::newRow("own picture being sent: its local preview") << message(MessageType::image, sent) << true << sent
                                                               << sent;
    // The local data picture wins over the backend copy even though the row id 46 would allow one.
    QTest::newRow("own picture the backend stored: still its local preview")
        << message(MessageType::image, sent, QStringLiteral("46")) << true << sent << sent;
    // The message type alone makes this a picture; only the address is missing.
    QTest::newRow("image without url or row id: fallback box")
        << message(MessageType::image, QString()) << true << "" << "";
    // A row id makes the backend copy win over the signed address. The next row has a public
    // address on the same CDN, which is used directly although a row id is there too.
    QTest::newRow("signed tiktok dm picture with row id: backend copy")
        << message(MessageType::image, QString(), QStringLiteral("43"),
                   QStringLiteral("https://p16-im-sign.tiktokcdn.com/obj/a.image?x-orig-sign=abc"))
        << true << backendUrl("43") << "";
    QTest::newRow("public tiktok picture with row id: the picture itself")
        << message(MessageType::image, QString(), QStringLiteral("44"),
                   QStringLiteral("https://p16.tiktokcdn.com/obj/a.jpeg"))
        << true << "https://p16.tiktokcdn.com/obj/a.jpeg" << "";
    QTest::newRow("image media on a stranger's host, no row id: fallback box")
        << message(MessageType::image, QString(), QString(), QStringLiteral("https://tracker.example/p.jpg")) << true
        << "" << "";
    // The stranger's address is not used here either; the row id supplies the backend copy where
    // the row before, having none, ends in the fallback box.
    QTest::newRow("image media on a stranger's host, row id: backend copy")
        << message(MessageType::image, QString(), QStringLiteral("45"), QStringLiteral("https://tracker.example/p.jpg"))
        << true << backendUrl("45") << "";
    // Unlike an image without an address, an empty sticker gets no picture box at all.
    QTest::newRow("sticker without url or content") << message(MessageType::sticker, QString()) << false << "" << "";
    // A preview of one line lays out a bounded part of a long text (a notice of 300,000
    // characters without a space held the window at every start).
    QTest::newRow("a text of 300,000 characters: its first 1,000")
        << message(MessageType::system, QString(300'000, QLatin1Char('z'))) << false << ""
        << QString(1'000, QLatin1Char('z')) + QChar(0x2026);
    QTest::newRow("no message") << Message() << false << "" << "";
  }
  void previewPicture() {
    QFETCH(Message, latest);
    QFETCH(bool, picture);
    QFETCH(QString, pictureUrl);
    QFETCH(QString, text);
    // A default Message has an empty id, and the table uses it to say "no message"; it is turned
    // into nullopt because that is how the rule receives an absent one.
    const std::optional<Message> m = latest->id.isEmpty() ? std::nullopt : std::optional<Message>(latest);
    // These ids must be the ones backendUrl() uses.
    const Preview p = buildLatestMessagePreview(m, QStringLiteral("7"), QStringLiteral("c1"), media());
    QCOMPARE(p.picture, picture);
    QCOMPARE(p.pictureUrl, pictureUrl);
    QCOMPARE(p.text, text);
  }

  // The one rule for the operator's token on picture requests.
  void tokenOnlyForTheBackendMediaAddress_data() {
    // The token goes out only when scheme, host, port and path all match the backend's media
    // address; each false row breaks one or more of these conditions or carries user info.
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("token");
    // The query plays no part in the decision: only the part before the question mark has to
    // match.
    QTest::newRow("backend media") << kMediaPath + "?message_id=1&account_id=7" << true;
    // 443 is the default port of https, so writing it out names the same origin; 8443 further down
    // does not.
    QTest::newRow("explicit default port") << "https://api.ravovod.example:443/api/v1/cs-workstation/chat/media"
                                           << true;
    QTest::newRow("host in upper case") << "https://API.ravovod.example/api/v1/cs-workstation/chat/media" << true;
    QTest::newRow("customer-typed on another host") << "https://evil.example/cs-workstation/chat/media" << false;
    QTest::newRow("same path on another host") << "https://evil.example/api/v1/cs-workstation/chat/media" << false;
    QTest::newRow("other port") << "https://api.ravovod.example:8443/api/v1/cs-workstation/chat/media" << false;
    QTest::newRow("other scheme") << "http://api.ravovod.example/api/v1/cs-workstation/chat/media" << false;
    QTest::newRow("look-alike host") << "https://api.ravovod.example.evil.example/api/v1/cs-workstation/chat/media"
                                     << false;
    // Everything before the "@" is user info, so the host of this address is evil.example although
    // the text begins with the backend's origin.
    QTest::newRow("user info naming the origin")
        << "https://api.ravovod.example@evil.example/api/v1/cs-workstation/chat/media" << false;
    // The host is right this time, but an address that carries a user name and password is refused
    // all the same.
    QTest::newRow("user info on the origin") << "https://u:p@api.ravovod.example/api/v1/cs-workstation/chat/media"
                                             << false;
    QTest::newRow("path only contains it") << "https://api.ravovod.example/x/cs-workstation/chat/media" << false;
    // The path must end where the media path ends; beginning with it is not enough.
    QTest::newRow("longer path") << "https://api.ravovod.example/api/v1/cs-workstation/chat/media/../../x" << false;
    // Being on the backend's origin is not enough either: other API paths get no token.
    QTest::newRow("other api path") << "https://api.ravovod.example/api/v1/image-proxy/abc" << false;
    QTest::newRow("tiktok cdn") << "https://p16.tiktokcdn.com/obj/a.png" << false;
  }
  void tokenOnlyForTheBackendMediaAddress() {
    QFETCH(QString, url);
    QFETCH(bool, token);
    // The address is parsed by QUrl before the rule sees it, so host and port are compared as
    // parsed parts and not as text.
    QCOMPARE(isBackendChatMediaUrl(QUrl(url), kOrigin, QStringLiteral("v1")), token);
  }
};


// Starts the tests with QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_GUILESS_MAIN(ConversationTileRulesTest)
#include "tst_conversation_tile_rules.moc"
