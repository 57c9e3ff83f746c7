// The message record family: type words, display rules, the appeal rule, the media URL
// getters, copyWith, the part readers and the JSON forms with their key order.
#include <QTest>

#include "chat_test_util.h"
#include "core/json/json.h"
#include "core/models/message.h"
#include "core/models/message_content.h"

using chat_test::parse;
using chat_test::parseObject;

// Checks the message record and its parts from outside: a test builds a MessageFields or parses a
// small JSON text, makes the record, and compares what the getters, copyWith or toJson give back.
// Most rules are tables. Qt Test runs the slot ending in _data first, then the slot of the same
// name once for each row, and QFETCH or QTEST reads the row's columns. The two enums are declared
// as metatypes so that they can be column types in those tables. Tests share no state, so each can
// run alone.
Q_DECLARE_METATYPE(MessageType)
Q_DECLARE_METATYPE(MessageStatus)

namespace {

// Boost.JSON iterates an object in the order its keys were inserted, so comparing this list with
// an expected one checks the order of the keys as well as their presence.
QStringList keysOf(const boost::json::object &o) {
  QStringList keys;
  for (const auto &kv : o) keys << json::toQString(kv.key());
  return keys;
}

// Makes an own, sent message. Despite the name, the type can be any, which lets the display tests
// put the same content under several types. Each call builds a new payload, so two results are
// equal in value but not the same instance.
Message textMessage(const QString &content, MessageType type = MessageType::text) {
  MessageFields f;
  f.id = QStringLiteral("7300000000000000001");
  f.content = content;
  f.type = type;
  f.isMe = true;
  f.status = MessageStatus::sent;
  return Message(std::move(f));
}

}  // namespace

// Q_OBJECT and the private slots are what Qt Test finds the tests by. A new table test needs both
// slots, with names that differ just by the _data ending, or its QFETCH finds no column.
class MessageRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void namesFollowTheFixedOrder() {
    // The position in the list is the enum's numeric value: shareVideo is at index 6, so
    // MessageType(6) must be named "shareVideo". An enumerator added in the middle shifts the ones
    // after it and fails here until the list follows.
    const QStringList types = {"text",     "image",  "video",   "audio",   "file",  "sticker", "shareVideo", "shareUser",
                               "link",     "music",  "live",    "product", "comment", "recalled", "hidden",   "system",
                               "warning",  "error",  "success", "ping",    "pong",  "unknown"};
    // A failed QCOMPARE returns from the slot, so the loop below runs just when the sizes agree
    // and types[i] stays in range.
    QCOMPARE(kMessageTypeCount, types.size());
    for (int i = 0; i < kMessageTypeCount; ++i) QCOMPARE(messageTypeName(MessageType(i)), types[i]);
    const QStringList statuses = {"sending", "sent", "delivered", "read", "failed", "pending", "unknown"};
    QCOMPARE(kMessageStatusCount, statuses.size());
    for (int i = 0; i < kMessageStatusCount; ++i) QCOMPARE(messageStatusName(MessageStatus(i)), statuses[i]);
    // Comment and recalled stand on either side of the split that the display rules use: a marker
    // in the text can turn a content-bearing type into a notice, while the other types keep their
    // own type.
    QVERIFY(isContentBearingType(MessageType::comment));
    QVERIFY(!isContentBearingType(MessageType::recalled));
  }

  // Several words lead to one type, and whatever is not recognised, JSON of another kind included,
  // becomes system. A new word needs a row here, since without support it falls to system without
  // any error.
  void parseMessageType_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<MessageType>("expected");
    QTest::newRow("text") << J("'text'") << MessageType::text;
    QTest::newRow("upper case") << J("'IMAGE'") << MessageType::image;
    QTest::newRow("voice") << J("'voice'") << MessageType::audio;
    QTest::newRow("emoticon") << J("'emoticon'") << MessageType::sticker;
    // This row and the later "shareVideo" row give the same type, so the spelling that
    // messageTypeName writes can be read back.
    QTest::newRow("sharevideo") << J("'sharevideo'") << MessageType::shareVideo;
    QTest::newRow("share_user") << J("'share_user'") << MessageType::shareUser;
    QTest::newRow("web_link") << J("'web_link'") << MessageType::link;
    QTest::newRow("music") << J("'music'") << MessageType::music;
    QTest::newRow("share_live") << J("'share_live'") << MessageType::live;
    QTest::newRow("product") << J("'product'") << MessageType::product;
    QTest::newRow("recall") << J("'recall'") << MessageType::recalled;
    QTest::newRow("hidden") << J("'hidden'") << MessageType::hidden;
    QTest::newRow("pong") << J("'pong'") << MessageType::pong;
    // The leading blank is part of the word, so " text" matches nothing and takes the fallback.
    QTest::newRow("not trimmed") << J("' text'") << MessageType::system;
    QTest::newRow("shareVideo spelled as in code") << J("'shareVideo'") << MessageType::shareVideo;
    // The word "unknown" does not give MessageType::unknown. Writing an unknown message as its
    // type name and reading it back therefore yields system.
    QTest::newRow("unknown word") << J("'unknown'") << MessageType::system;
    QTest::newRow("number") << QByteArray("7") << MessageType::system;
    QTest::newRow("null") << QByteArray("null") << MessageType::system;
  }
  void parseMessageType() {
    QFETCH(QByteArray, input);
    const boost::json::value v = parse(input);
    // The leading :: is needed: inside the class, the plain name finds this slot and hides the
    // free function under test.
    QTEST(::parseMessageType(&v), "expected");
  }

  // A marker makes a notice when it stands first, after optional blanks, and is either closed in
  // brackets or followed by a colon. The rows change one of these conditions at a time; notice is
  // the expected answer of usesDedicatedSystemPresentation.
  void displayRules_data() {
    QTest::addColumn<MessageType>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<MessageType>("display");
    QTest::addColumn<bool>("notice");
    QTest::newRow("plain text") << MessageType::text << QStringLiteral("hello") << MessageType::text << false;
    QTest::newRow("bracketed marker") << MessageType::text << QStringLiteral("  [系统消息] 账号已登录")
                                      << MessageType::system << true;
    QTest::newRow("english marker any case, colon") << MessageType::text << QStringLiteral("System Notice: maintenance")
                                                    << MessageType::system << true;
    // Both the blank before the colon and the full-width colon itself are accepted, as Chinese
    // text often has them.
    QTest::newRow("full-width colon after blanks") << MessageType::text << QStringLiteral("系统提示 ：请稍候")
                                                   << MessageType::system << true;
    QTest::newRow("bracketed english") << MessageType::text << QStringLiteral("[system message]x")
                                       << MessageType::system << true;
    // The marker outranks a type that carries content: an image whose content is the marker is
    // displayed as system.
    QTest::newRow("image with marker") << MessageType::image << QStringLiteral("[系统消息]") << MessageType::system
                                       << true;
    // Without brackets or a colon the same words are ordinary text, so a person who just types
    // them does not produce a notice.
    QTest::newRow("marker alone") << MessageType::text << QStringLiteral("系统消息") << MessageType::text << false;
    QTest::newRow("marker after other text") << MessageType::text << QStringLiteral("注意 [系统消息]")
                                             << MessageType::text << false;
    QTest::newRow("unclosed bracket") << MessageType::text << QStringLiteral("[系统消息 hi") << MessageType::text
                                      << false;
    // Recalled is a notice because of its type, not its content, and it keeps its own display type
    // instead of turning into system.
    QTest::newRow("recalled whatever content") << MessageType::recalled << QStringLiteral("hello")
                                               << MessageType::recalled << true;
    QTest::newRow("unknown is a notice") << MessageType::unknown << QString() << MessageType::unknown << true;
  }
  void displayRules() {
    QFETCH(MessageType, type);
    QFETCH(QString, content);
    const Message m = textMessage(content, type);
    QTEST(m.semanticDisplayType(), "display");
    QTEST(m.usesDedicatedSystemPresentation(), "notice");
  }

  // The display type and the picture check give the full checks' answers: a text's first
  // character or a missing "://" rule a notice or a picture out early, and nothing else does.
  // The full picture check is the one a JSON text goes through; the full notice check is
  // looksLikeSystemMessageContent itself.
  void displayTypeAnswersAsTheFullChecks_data() {
    // The rows hold no expected value. The test works out the answer with the full checks, so a
    // row can be any text that might lead a shortcut astray, and its name merely says what is
    // special in it.
    QTest::addColumn<QString>("content");
    // 18 characters repeated 300 times give 5,400, enough to show whether a picture address is
    // still found far from the start.
    const QString longPlain = QStringLiteral("lorem ipsum dolor ").repeated(300);
    QTest::newRow("plain") << "burst 123";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << " \t\n ";
    QTest::newRow("an address of a picture") << "https://cdn.example.com/a.png";
    QTest::newRow("blanks around, capitals") << "  HTTP://CDN.EXAMPLE.COM/A.JPG \n";
    QTest::newRow("inside a text, capital scheme") << "look HTTPS://cdn/x.webp now";
    // The first colon, in 12:30, belongs to no address. A search that gave up there would miss the
    // picture that follows.
    QTest::newRow("after a colon that starts no address") << "12:30 see https://a/x.png";
    QTest::newRow("glued to a word") << "xhttps://a/b.gif";
    QTest::newRow("a sticker") << "see https://p16-sign.tiktokcdn.com/sticker/abc";
    QTest::newRow("a page") << "https://example.com/page";
    QTest::newRow("one slash") << "http:/a.png";
    QTest::newRow("a blank after the slashes") << "https:// x.png";
    QTest::newRow("a quote after the slashes") << "https://\"x.png";
    QTest::newRow("another scheme") << "ftp://a/x.png";
    QTest::newRow("slashes without a scheme") << "://x.png";
    QTest::newRow("a picture name alone") << "a.png";
    QTest::newRow("the scheme alone") << "http://";
    QTest::newRow("ends in a colon") << "see http:";
    QTest::newRow("ends in colon and slash") << "see x.png http:/";
    QTest::newRow("ends in the slashes") << "x.png http://";
    QTest::newRow("full-width colon and slashes") << QString::fromUtf8("https：／／a.png");
    QTest::newRow("full-width letters") << QString::fromUtf8("ｈｔｔｐｓ://a.png");
    QTest::newRow("Chinese around a picture") << QString::fromUtf8("你好 https://图片.com/x.PNG 谢谢");
    QTest::newRow("emoji around a picture") << QString::fromUtf8("😀https://a/b.jpeg😀");
    QTest::newRow("long, the picture at the end") << longPlain + "https://a/x.png";
    QTest::newRow("long, no address") << longPlain;
    // The repeated part has three colons in seven characters and none is followed by two slashes,
    // so a search passes 1,500 false starts before it reaches the real address at the end.
    QTest::newRow("long, colons everywhere") << QStringLiteral("a:b:/c:").repeated(500) + "http://a/b.bmp";
    QTest::newRow("bracketed notice") << QString::fromUtf8("[系统消息] 账号已登录");
    QTest::newRow("notice after blanks") << QString::fromUtf8(" \t系统提示：请稍候");
    QTest::newRow("notice in capitals") << "SYSTEM MESSAGE: hi";
    QTest::newRow("bracketed, mixed case") << "[System Notice]x";
    // The long s, U+017F, equals "s" when case is ignored. An early test of the first character
    // for just "s" and "S" would reject a text that the full check accepts.
    QTest::newRow("the long s") << QString::fromUtf8("ſystem notice: x");
    QTest::newRow("the long s in brackets") << QString::fromUtf8("[ſystem message]");
    // The blanks skipped before a marker go beyond ASCII. This row and the next make sure that an
    // early look at the first character skips the same ones as the full check.
    QTest::newRow("no-break space before a notice") << QString::fromUtf8("\u00a0system notice: x");
    QTest::newRow("ideographic space before a notice") << QString::fromUtf8("\u3000[系统消息]");
    QTest::newRow("a notice word alone") << "system";
    QTest::newRow("an s") << "s";
    QTest::newRow("a bracket") << "[";
    // Both checks can hold for one text. The expected value below then puts the notice before the
    // picture.
    QTest::newRow("a notice that holds a picture") << "system message: https://a/x.png";
    QTest::newRow("another word first") << "x system message: y";
  }
  void displayTypeAnswersAsTheFullChecks() {
    QFETCH(QString, content);
    // The JSON string is UTF-8 and the content is UTF-16, so the two overloads read the same text
    // in different encodings and must still agree.
    const boost::json::value asJson(content.toStdString());
    const bool picture = message_content::looksLikeRenderableImageContent(&asJson);
    QCOMPARE(message_content::looksLikeRenderableImageContent(QStringView(content)), picture);
    const bool notice = Message::looksLikeSystemMessageContent(content);
    for (const MessageType type : {MessageType::text, MessageType::image, MessageType::video, MessageType::link,
                                   MessageType::comment, MessageType::system, MessageType::recalled,
                                   MessageType::unknown}) {
      const Message m = textMessage(content, type);
      // The text matters just for content-bearing types; for the others the display type is the
      // type itself, whatever the content says.
      const MessageType display = isContentBearingType(type) && notice ? MessageType::system : type;
      QCOMPARE(m.semanticDisplayType(), display);
      QCOMPARE(m.usesDedicatedSystemPresentation(), !isContentBearingType(type) || notice);
      // The first match decides: a type changed by the marker stays system, then a picture address
      // turns a type other than image into image, and otherwise the type stands. The second step
      // does not ask whether the type bears content, so a recalled message whose content passes
      // the picture check is expected to come out as image.
      const MessageType shown = display != type                            ? display
                                : type != MessageType::image && picture ? MessageType::image
                                                                        : type;
      QCOMPARE(message_content::normalizeForDisplay(m)->type, shown);
    }
  }

  // Every first character (each UTF-16 unit) before the rest of each notice marker: the
  // display type is the full check's.
  void noticeByEveryFirstCharacter() {
    // In order, these rests yield 3, 1, 1, 0 and 0 notices. The fourth has no colon and the last
    // is empty, so no first character can complete a marker there. That is the 3 + 1 + 1 checked
    // at the end.
    const QString rests[] = {QStringLiteral("ystem message: x"), QString::fromUtf8("统消息：x"),
                             QStringLiteral("system notice]"), QStringLiteral("ystem notice"), QString()};
    int notices = 0;
    for (const QString &rest : rests) {
      // The counter is an int because a char16_t would wrap from 0xffff to 0 and the loop would
      // not end. The range includes lone surrogates, which a QString can hold.
      for (int unit = 0; unit <= 0xffff; ++unit) {
        const QString content = QString(QChar(char16_t(unit))) + rest;
        const bool notice = Message::looksLikeSystemMessageContent(content);
        notices += notice;
        const Message m = textMessage(content);
        // A plain comparison keeps 327,680 passes cheap, and the message is built just on a
        // mismatch. It names the code unit and the rest, which a QCOMPARE of two types would not
        // show.
        if (m.semanticDisplayType() != (notice ? MessageType::system : MessageType::text))
          QFAIL(qPrintable(QStringLiteral("U+%1 before \"%2\"").arg(unit, 4, 16, QLatin1Char('0')).arg(rest)));
      }
    }
    // "s", "S", the long s, "系" and "[" make notices: the sweep is not of nothing.
    QCOMPARE(notices, 3 + 1 + 1);
  }

  // An appeal needs an own, failed message with no appeal yet. After that, reasons that lie with
  // the receiver refuse it, and these win over any sign of a ban or limit; then a matching code,
  // kind, name or reason allows it. A failure that matches nothing gives no appeal.
  void canAppeal_data() {
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<MessageStatus>("status");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("appeal");
    QTest::addColumn<bool>("expected");
    // A null string, not just an empty one: the test reads a null reason as "leave failureReason
    // unset".
    const QString none;
    const MessageStatus failed = MessageStatus::failed;
    QTest::newRow("peer's failed message") << false << failed << qint64(7290) << none << none << none << none << false;
    QTest::newRow("pending own") << true << MessageStatus::pending << qint64(7290) << none << none << none << none
                                 << false;
    QTest::newRow("unknown own") << true << MessageStatus::unknown << qint64(7290) << none << none << none << none
                                 << false;
    QTest::newRow("already appealed") << true << failed << qint64(7290) << none << none << none
                                      << QStringLiteral("submitted") << false;
    // The code and the reason point in opposite directions here, which fixes the order: the
    // refusal by 7202 comes before the search of the reason text.
    QTest::newRow("7202 beats a ban reason") << true << failed << qint64(7202) << none << none
                                             << QStringLiteral("Your account is banned") << none << false;
    QTest::newRow("receiver permission name") << true << failed << qint64(0) << none
                                              << QStringLiteral("dm_receiver_permission_off")
                                              << QStringLiteral("account was banned") << none << false;
    // The same order across two other fields: 7290 alone allows an appeal, as the next row shows,
    // but this kind refuses it first.
    QTest::newRow("recipient blocked") << true << failed << qint64(7290) << QStringLiteral("recipient_blocked") << none
                                       << none << none << false;
    QTest::newRow("7290") << true << failed << qint64(7290) << none << none << none << none << true;
    QTest::newRow("account limited") << true << failed << qint64(0) << QStringLiteral("account_limited") << none
                                     << none << none << true;
    // The name is searched for a part and without regard to case, so "err_user_banned" counts as a
    // user ban.
    QTest::newRow("user banned name any case") << true << failed << qint64(0) << none
                                               << QStringLiteral("err_user_banned") << none << none << true;
    // The reason is written with U+2019 in place of the ASCII apostrophe, and has to match all the
    // same.
    QTest::newRow("typographic apostrophe") << true << failed << qint64(0) << none << none
                                            << QStringLiteral("You can\u2019t send or receive messages") << none
                                            << true;
    QTest::newRow("chinese limit reason") << true << failed << qint64(0) << none << none
                                          << QStringLiteral("该账号已被限制收发私信") << none << true;
    QTest::newRow("7179") << true << failed << qint64(7179) << none << none << none << none << true;
    QTest::newRow("content risk") << true << failed << qint64(0) << QStringLiteral("content_risk") << none << none
                                  << none << true;
    QTest::newRow("community in name") << true << failed << qint64(0) << none
                                       << QStringLiteral("Community_Guideline") << none << none << true;
    QTest::newRow("sensitive reason") << true << failed << qint64(0) << none << none
                                      << QStringLiteral("Message is SENSITIVE") << none << true;
    QTest::newRow("network time-out") << true << failed << qint64(0) << none << none
                                      << QStringLiteral("network time-out") << none << false;
    // Unlike names and reasons, a kind must match to the letter. With capitals it is no known
    // kind, and the message has nothing else that would allow an appeal.
    QTest::newRow("kind compared exactly") << true << failed << qint64(0) << QStringLiteral("Account_Limited")
                                           << none << none << none << false;
  }
  void canAppeal() {
    QFETCH(bool, isMe);
    QFETCH(MessageStatus, status);
    QFETCH(qint64, code);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QFETCH(QString, appeal);
    MessageFields f;
    f.id = QStringLiteral("1");
    f.isMe = isMe;
    f.status = status;
    f.sendErrorCode = code;
    f.sendErrorKind = kind;
    f.sendErrorName = name;
    // failureReason is optional, so assigning a null string would still set it. The check keeps
    // "no reason" apart from "an empty reason".
    if (!reason.isNull()) f.failureReason = reason;
    f.appealStatus = appeal;
    QTEST(Message(std::move(f)).canAppeal(), "expected");
  }

  // One media object answers three questions, and each getter accepts a different set of
  // addresses: a picture source may be a backend path or image data, an audio source a backend
  // path or audio data, while a link to open must be http or https.
  void urlGetters_data() {
    QTest::addColumn<QByteArray>("media");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("audio");
    // A cover path serves as the picture, but it is neither a web link nor sound, so the other two
    // getters stay empty.
    QTest::newRow("only a backend cover path")
        << J("{'type':'image','proxy_cover_url':'/api/v1/cs-workstation/chat/media?id=1'}")
        << QStringLiteral("/api/v1/cs-workstation/chat/media?id=1") << QString() << QString();
    // An unusable url does not end the search; the getters go on to the entries of urls.
    QTest::newRow("other scheme, then an http entry")
        << J("{'url':'ftp://files.example.com/a','urls':['https://cdn.example.com/a.png']}")
        << QStringLiteral("https://cdn.example.com/a.png") << QStringLiteral("https://cdn.example.com/a.png")
        << QStringLiteral("https://cdn.example.com/a.png");
    QTest::newRow("prefix-only look-alikes are refused")
        << J("{'url':'httpfoo','urls':['http://','http:/x','https://cdn.example.com/v.mp4']}")
        << QStringLiteral("https://cdn.example.com/v.mp4") << QStringLiteral("https://cdn.example.com/v.mp4")
        << QStringLiteral("https://cdn.example.com/v.mp4");
    QTest::newRow("upper-case scheme")
        << J("{'url':'HTTPS://Cdn.Example.com/x.jpg'}") << QStringLiteral("HTTPS://Cdn.Example.com/x.jpg")
        << QStringLiteral("HTTPS://Cdn.Example.com/x.jpg") << QStringLiteral("HTTPS://Cdn.Example.com/x.jpg");
    // The data address is used as a picture but not as audio, since its media type is image, and
    // neither address may be opened.
    QTest::newRow("javascript is never a link")
        << J("{'web_url':'javascript:alert(1)','url':'data:image/png;base64,AAAA'}")
        << QStringLiteral("data:image/png;base64,AAAA") << QString() << QString();
    QTest::newRow("web page before the media")
        << J("{'web_url':'https://www.tiktok.com/@a/video/1','url':'https://cdn.example.com/c.jpg'}")
        << QStringLiteral("https://cdn.example.com/c.jpg") << QStringLiteral("https://www.tiktok.com/@a/video/1")
        << QStringLiteral("https://cdn.example.com/c.jpg");
    // The proxy path comes before url for picture and audio. The open link ignores it, and the
    // data address too, so it is empty.
    QTest::newRow("proxy first for image and audio")
        << J("{'proxy_url':'/media/9','url':'data:audio/mpeg;base64,AA'}") << QStringLiteral("/media/9")
        << QString() << QStringLiteral("/media/9");
    QTest::newRow("audio data URL") << J("{'url':'data:audio/mpeg;base64,AA'}") << QString() << QString()
                                    << QStringLiteral("data:audio/mpeg;base64,AA");
    QTest::newRow("nothing") << QByteArray("{}") << QString() << QString() << QString();
  }
  void urlGetters() {
    QFETCH(QByteArray, media);
    const MessageMedia m = MessageMedia::fromJson(parseObject(media));
    QTEST(m.primaryImageUrl(), "image");
    QTEST(m.primaryOpenUrl(), "open");
    QTEST(m.audioUrl(), "audio");
  }

  void copyWith() {
    MessageFields f;
    f.id = QStringLiteral("a");
    f.isMe = true;
    f.status = MessageStatus::failed;
    f.failureReason = QStringLiteral("timeout");
    f.content = QStringLiteral("hi");
    const Message m(std::move(f));

    // An empty patch gives an equal message with a payload of its own, so equality and
    // isSameInstance answer different questions.
    QCOMPARE(m.copyWith({}), m);
    QVERIFY(!m.copyWith({}).isSameInstance(m));

    // In a patch, an unset part means "keep", so dropping a value takes a flag of its own. When
    // both are given, the flag wins over the new value.
    const Message cleared = m.copyWith({.failureReason = QStringLiteral("other"), .clearFailureReason = true});
    QVERIFY(!cleared.tail().failureReason.has_value());

    // Changing the status to sent does not remove the failure reason. A caller who wants it gone
    // must also set clearFailureReason.
    const Message sent = m.copyWith({.id = QStringLiteral("7300"), .status = MessageStatus::sent});
    QCOMPARE(sent->id, QStringLiteral("7300"));
    QCOMPARE(sent->status, MessageStatus::sent);
    QCOMPARE(sent.tail().failureReason, std::optional<QString>(QStringLiteral("timeout")));
    QCOMPARE(sent->content, QStringLiteral("hi"));
    QVERIFY(sent->isMe);
    // The original is untouched.
    QCOMPARE(m->id, QStringLiteral("a"));

    MessageMedia media;
    media.type = QStringLiteral("image");
    const Message withMedia = m.copyWith({.media = media});
    QVERIFY(withMedia->media);
    QCOMPARE(withMedia->media->type, QStringLiteral("image"));
    // An empty part keeps the old one.
    QVERIFY(withMedia.copyWith({.content = QStringLiteral("x")})->media);
  }

  // Covers the clean-up of the address list, the keys that stand in for others, and the reading of
  // durations.
  void mediaReader_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("cover");
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("duration");
    // Entries are trimmed, then blanks, null and repeats are dropped, which leaves one address,
    // and the empty url takes it. The type comes from kind, in lower case.
    QTest::newRow("empty url takes the first unique entry")
        << J("{'url':'','urls':['https://a/x.png',' https://a/x.png ','  ',null],'kind':'IMAGE'}")
        << QStringLiteral("https://a/x.png") << QStringList{"https://a/x.png"} << QString() << QStringLiteral("image")
        << qint64(0);
    // Addresses are trimmed but the type is just put in lower case, so "Image " keeps its blank
    // and becomes "image ".
    QTest::newRow("url goes in front")
        << J("{'url':' https://b/y.jpg ','urls':['https://a/x.png'],'type':'Image '}")
        << QStringLiteral("https://b/y.jpg") << QStringList{"https://b/y.jpg", "https://a/x.png"} << QString()
        << QStringLiteral("image ") << qint64(0);
    // A cover_url that is present but empty counts as an answer, so thumb_url is not consulted. A
    // duration given as a text of digits is read as a number.
    QTest::newRow("empty cover_url does not fall back")
        << J("{'cover_url':'','thumb_url':'https://t/1.jpg','duration':'1500'}") << QString()
        << QStringList{} << QString() << QString() << qint64(1500);
    // Null counts as absent, so thumb_url steps in. duration_ms goes before duration, and its
    // fraction is cut off: 2500.9 gives 2500.
    QTest::newRow("null cover_url falls back")
        << J("{'cover_url':null,'thumb_url':'https://t/1.jpg','duration_ms':2500.9,'duration':1}")
        << QString() << QStringList{} << QStringLiteral("https://t/1.jpg") << QString() << qint64(2500);
    QTest::newRow("urls not a list") << J("{'urls':'https://a/x.png'}") << QString() << QStringList{}
                                     << QString() << QString() << qint64(0);
  }
  void mediaReader() {
    QFETCH(QByteArray, input);
    const MessageMedia m = MessageMedia::fromJson(parseObject(input));
    QTEST(m.url, "url");
    QTEST(m.urls, "urls");
    QTEST(m.coverUrl, "cover");
    QTEST(m.type, "type");
    QTEST(m.durationMs, "duration");
  }

  void partReaders() {
    // The reply is read from alternative keys: id fills messageId and content fills quoteText,
    // both trimmed. A numeric uid becomes text, and "12.5" is no whole number, so the type is 0.
    const MessageReply reply = MessageReply::fromJson(
        parseObject(J("{'id':' 73 ','sender_uid':6,'message_type':'12.5','content':' quoted ','fallback_text':'f'}")));
    QCOMPARE(reply.messageId, QStringLiteral("73"));
    QCOMPARE(reply.senderUid, QStringLiteral("6"));
    QCOMPARE(reply.messageType, qint64(0));
    QCOMPARE(reply.quoteText, QStringLiteral("quoted"));
    QCOMPARE(MessageReply::fromJson(parseObject(J("{'message_type':' 7 '}"))).messageType, qint64(7));

    // A fractional create_time gives 0, whereas a fractional media duration is cut to its whole
    // part. The two readers must not be swapped for one another.
    const MessageReaction fractional = MessageReaction::fromJson(parseObject(J("{'key':' like ','create_time':12.5}")));
    QCOMPARE(fractional.key, QStringLiteral("like"));
    QCOMPARE(fractional.createTime, qint64(0));
    QCOMPARE(MessageReaction::fromJson(parseObject(J("{'create_time':'1700000000'}"))).createTime,
             qint64(1'700'000'000));

    // In an audit, null and empty differ: the null quick_reply_id is left unset, while the empty
    // target account is set to an empty text. The time becomes milliseconds since 1970 in UTC.
    const MessageSendAudit audit = MessageSendAudit::fromJson(parseObject(
        J("{'id':5,'owner_user_id':' 9 ','owner_display_name':'Ann','quick_reply_id':null,'target_cs_account_id':'',"
        "'created_at':'2024-03-01T08:00:00Z'}")));
    QCOMPARE(audit.id, QStringLiteral("5"));
    QCOMPARE(audit.ownerUserId, QStringLiteral(" 9 "));  // not trimmed
    QVERIFY(!audit.quickReplyId.has_value());
    QCOMPARE(audit.targetCsAccountId, std::optional<QString>(QString()));
    QCOMPARE(audit.createdAtMs, std::optional<qint64>(1'709'280'000'000));
    // A time that cannot be read is left unset rather than becoming 0, which would look like a
    // date in 1970.
    QVERIFY(!MessageSendAudit::fromJson(parseObject(J("{'created_at':'soon'}"))).createdAtMs);

    const MessageOperatorMarker marker =
        MessageOperatorMarker::fromJson(parseObject(J("{'type':'supervisor','owner_display_name':'Boss'}")));
    QCOMPARE(marker.type, QStringLiteral("supervisor"));
    QCOMPARE(marker.ownerDisplayName, QStringLiteral("Boss"));
    QVERIFY(!marker.targetCsAccountId && !marker.createdAtMs);
  }

  void jsonKeyOrder() {
    // The timestamp is written as local time with no zone mark, so the expected 08:00:00.123 holds
    // just in a fixed zone. The guard must live until the last toJson in this slot.
    const chat_test::ScopedTimeZone tz("UTC");
    MessageFields f;
    f.id = QStringLiteral("7300");
    f.clientMessageId = QStringLiteral("c5b2a3f0-0000-4000-8000-000000000001");
    f.content = QStringLiteral("hi");
    f.timestampMs = 1'709'280'000'123;
    f.isMe = true;
    f.status = MessageStatus::read;
    const Message bare(f);
    const boost::json::object o = bare.toJson();
    // The mix of camel case and underscores is part of the form, as is the order. Renaming or
    // moving a key changes the output even if the values stay the same.
    QCOMPARE(keysOf(o), (QStringList{"id", "row_id", "senderId", "senderName", "avatar", "title", "content", "type",
                                     "kind", "media", "timestamp", "isRead", "isMe", "status", "failureReason",
                                     "audit_id", "operator_marker", "send_audit", "reply_to", "reactions",
                                     "send_error_code", "send_error_kind", "send_error_name", "decision_rule_id",
                                     "decision_detail", "appeal_status"}));
    // Every key is written even when its part is missing: null for the optional parts, an empty
    // list for reactions, 0 or an empty text for the rest. An empty avatar becomes null, while an
    // empty title stays an empty text.
    QCOMPARE(json::serialize(o),
             QByteArray(J("{'id':'7300','row_id':'','senderId':'','senderName':'','avatar':null,'title':'',"
                        "'content':'hi','type':'text','kind':'','media':null,"
                        "'timestamp':'2024-03-01T08:00:00.123','isRead':false,'isMe':true,'status':'read',"
                        "'failureReason':null,'audit_id':null,'operator_marker':null,'send_audit':null,"
                        "'reply_to':null,'reactions':[],'send_error_code':0,'send_error_kind':'',"
                        "'send_error_name':'','decision_rule_id':'','decision_detail':'','appeal_status':''}")));

    // The keys of extra are out of alphabetical order on purpose: the check further down shows
    // that they come out as given and are not sorted.
    f.media = MessageMedia::fromJson(parseObject(J("{'type':'image','url':'https://a/x.png','extra':{'z':1,'a':2}}")));
    // Parts that are set but hold nothing are still written as objects with all their keys, unlike
    // the null of an unset part. The key lists below depend on that.
    f.replyTo = MessageReply{};
    f.reactions = {MessageReaction{}};
    f.sendAudit = MessageSendAudit{};
    f.operatorMarker = MessageOperatorMarker{};
    const boost::json::object full = Message(f).toJson();
    QCOMPARE(keysOf(full.at("media").as_object()),
             (QStringList{"type", "url", "urls", "cover_url", "web_url", "proxy_url", "proxy_cover_url", "width",
                          "height", "duration_ms", "item_id", "target_id", "title", "subtitle", "actor_name",
                          "actor_unique_id", "actor_avatar", "mime_type", "file_name", "size_bytes", "extra"}));
    QCOMPARE(json::serialize(full.at("media").at("extra")), J("{'z':1,'a':2}"));
    QCOMPARE(keysOf(full.at("reply_to").as_object()),
             (QStringList{"message_id", "sender_uid", "message_type", "quote_text", "fallback_text"}));
    QCOMPARE(keysOf(full.at("reactions").as_array().at(0).as_object()),
             (QStringList{"key", "uid", "sec_uid", "value", "idempotent_id", "create_time"}));
    QCOMPARE(keysOf(full.at("send_audit").as_object()),
             (QStringList{"id", "owner_user_id", "owner_display_name", "target_cs_account_id", "quick_reply_id",
                          "quick_reply_title", "content_preview", "created_at"}));
    QCOMPARE(keysOf(full.at("operator_marker").as_object()),
             (QStringList{"type", "owner_user_id", "owner_display_name", "target_cs_account_id", "created_at"}));
  }

  // A copy refers to the same payload, so even the address of content is equal. Default-made
  // messages share one payload too, and the size limit notices when the field struct grows a lot.
  void copiesShareOnePayload() {
    const Message a = textMessage(QStringLiteral("hello"));
    const Message b = a;  // NOLINT: the copy is the point
    QVERIFY(a.isSameInstance(b));
    QVERIFY(&a->content == &b->content);
    QVERIFY(Message().isSameInstance(Message()));
    QVERIFY(sizeof(MessageFields) < 1024);
  }
};

QTEST_GUILESS_MAIN(MessageRecordsTest)
#include "tst_message_records.moc"
