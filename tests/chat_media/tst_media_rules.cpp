// The media rules of a message row: which address is the backend's stored media (the only
// one given the operator's token), the card texts by kind with their fallbacks and badges,
// the open and cover addresses, the picture's source and retry address, the voice
// message's address and temporary file name, and the texts of sizes and durations.
#include <QTest>
#include <boost/json.hpp>

#include "features/chat/message_rows/message_media_rules.h"
#include "test_language.h"

using message_row::ContentKind;
namespace mm = message_media;

namespace {

// Spells out scheme, host and port, so the address rows below can change one of them at a time and
// leave the rest equal.
const QString kOrigin = QStringLiteral("http://127.0.0.1:8787");
// Built from kOrigin, so it has to stay below it: globals in one source file are initialised in
// order of definition. The "v1" segment must match apiVersion in context(), or the backend rows
// stop matching.
const QString kMedia = kOrigin + QStringLiteral("/api/v1/cs-workstation/chat/media");

// Hands out a fresh copy on each call, so a test can add to its own context without touching the
// others. The default origin is a different host from apiOrigin, so an address built from the
// wrong one would not equal any expected text.
MediaUrlContext context() {
  MediaUrlContext ctx;
  ctx.apiOrigin = kOrigin;
  ctx.apiVersion = QStringLiteral("v1");
  ctx.defaultApiOrigin = QStringLiteral("https://built-in.example");
  return ctx;
}

// A message of `type` whose media is the JSON object `media` (single quotes allowed; "" = none).
Message make(MessageType type, const QString &content, const char *media = "", const QString &id = "7001",
             const QString &rowId = {}) {
  MessageFields f;
  f.id = id;
  f.rowId = rowId;
  f.type = type;
  f.content = content;
  f.senderId = QStringLiteral("peer");
  // Reads the first character, so media may be "" but not a null pointer. With "" the fields keep
  // their default media, which is what the "no media" and "no address" rows rely on.
  if (*media) {
    // Turns every single quote into a double one, so a value in the test JSON cannot contain an
    // apostrophe. Boost's parser throws on malformed text, which fails the test rather than giving
    // a half-filled message.
    const std::string text = QString::fromUtf8(media).replace(QLatin1Char('\''), QLatin1Char('"')).toStdString();
    f.media = MessageMedia::fromJson(boost::json::parse(text).as_object());
  }
  return Message(f);
}

}  // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data: the table is filled
// first, then the test runs once per row. Values in a row must follow the order of the addColumn
// calls, and QFETCH must use the same name and type as the column. String literals streamed into a
// row are stored as QString.
class MediaRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Only the configured origin's exact media path counts; a customer's look-alike does not.
  void backendMediaAddress_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("backend");
    // A query after the exact path is allowed; the rows below alter the origin or the path and
    // must all be refused.
    QTest::newRow("own media path") << kMedia + "?message_id=1&account_id=2" << true;
    QTest::newRow("attacker host, same path")
        << "https://attacker.example/cs-workstation/chat/media/x.png" << false;
    QTest::newRow("attacker host, full api path") << "https://attacker.example/api/v1/cs-workstation/chat/media" << false;
    // Same host and path, but port 9999 instead of 8787: the port is part of the origin, so a
    // matching host is not enough.
    QTest::newRow("other port") << "http://127.0.0.1:9999/api/v1/cs-workstation/chat/media?x=1" << false;
    QTest::newRow("other scheme") << "https://127.0.0.1:8787/api/v1/cs-workstation/chat/media" << false;
    QTest::newRow("user info") << "http://u:p@127.0.0.1:8787/api/v1/cs-workstation/chat/media" << false;
    // The path has to end at "media". A prefix comparison would let this row through.
    QTest::newRow("path continues") << kMedia + "/x.png" << false;
    // The path here is /api/v1/image and the media path appears only as a parameter value, so
    // searching the whole address for the marker would give the wrong answer.
    QTest::newRow("marker in the query only")
        << "http://127.0.0.1:8787/api/v1/image?u=/cs-workstation/chat/media" << false;
    // %2E%2E decodes to "..", and resolving it would turn /api/v1/x/../cs-workstation/chat/media
    // into the real media path. The rule must refuse the address as written.
    QTest::newRow("encoded dot segments") << kOrigin + "/api/v1/x/%2E%2E/cs-workstation/chat/media" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a picture given inline") << "data:image/png;base64,iVBORw0KGgo=" << false;
    QTest::newRow("a picture given inline, in capitals") << " DATA:image/png;base64,iVBORw0KGgo=" << false;
  }
  void backendMediaAddress() {
    QFETCH(QString, url);
    QFETCH(bool, backend);
    QCOMPARE(mm::isBackendMediaUrl(url, context()), backend);
  }

  // What a picture shows from: a web address through the window's display proxy; a picture
  // given inline as it is (no proxy takes it), whatever its case and the spaces around it.
  void pictureDisplayAddress_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    // The spaces are trimmed before the address reaches the proxy; otherwise the expected text
    // would have a blank after "proxied:".
    QTest::newRow("a web picture goes through the proxy")
        << " https://cdn.example.com/a.png " << "proxied:https://cdn.example.com/a.png";
    QTest::newRow("a picture given inline") << "data:image/png;base64,iVBORw0KGgo="
                                            << "data:image/png;base64,iVBORw0KGgo=";
    // Trimmed, but the capitals of the scheme are kept: the case is ignored for recognising an
    // inline picture, not rewritten.
    QTest::newRow("a picture given inline, in capitals, among spaces")
        << "  DATA:image/png;base64,iVBORw0KGgo= " << "DATA:image/png;base64,iVBORw0KGgo=";
    // An inline picture can be far longer than a web address, so 100,000 characters must come back
    // uncut.
    QTest::newRow("a long inline picture")
        << "data:image/png;base64," + QString(100'000, u'A') << "data:image/png;base64," + QString(100'000, u'A');
  }
  void pictureDisplayAddress() {
    QFETCH(QString, url);
    QFETCH(QString, shown);
    MediaUrlContext ctx = context();
    ctx.resolveDisplayUrl = [](const QString &u) { return QStringLiteral("proxied:") + u; };
    QCOMPARE(mm::resolveImageUrlForDisplay(url, ctx), shown);
  }

  // One number serves both formatters: read as bytes for the size and as milliseconds for the
  // duration.
  void sizeAndDurationTexts_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("duration");
    QTest::newRow("0") << qint64(0) << "" << "";
    // Any positive duration gets a text even when it rounds to zero seconds, unlike 0 itself,
    // which gives an empty string.
    QTest::newRow("1") << qint64(1) << "1 B" << "0:00";
    QTest::newRow("1023") << qint64(1023) << "1023 B" << "0:01";
    QTest::newRow("1024") << qint64(1024) << "1.0 KB" << "0:01";
    // 1536 / 1024 = 1.5 KB, and 1.536 s rounds up to 2 s, so durations are rounded and not cut
    // off.
    QTest::newRow("1536") << qint64(1536) << "1.5 KB" << "0:02";
    // 59.5 s rounds to 60 s, and this has to happen before splitting into minutes and seconds;
    // rounding the seconds afterwards would show "0:60".
    QTest::newRow("59500") << qint64(59500) << "58.1 KB" << "1:00";
    QTest::newRow("65000") << qint64(65000) << "63.5 KB" << "1:05";
    QTest::newRow("600000") << qint64(600000) << "585.9 KB" << "10:00";
    // The unit changes at exactly 1024 KB. As a duration, 1048.576 s rounds to 1049 s, which is 17
    // minutes (1020 s) and 29 s.
    QTest::newRow("1048576") << qint64(1048576) << "1.0 MB" << "17:29";
    // Negative values count as unknown, like zero, and give no text.
    QTest::newRow("negative") << qint64(-5) << "" << "";
  }
  void sizeAndDurationTexts() {
    QFETCH(qint64, value);
    QFETCH(QString, bytes);
    QFETCH(QString, duration);
    QCOMPARE(mm::formatBytes(value), bytes);
    QCOMPARE(mm::formatMediaDuration(value), duration);
  }

  // Every card kind: icon, title (with its fallback in both languages), subtitle, badge and
  // what a tap opens.
  void cards_data() {
    QTest::addColumn<Message>("message");
    // The kind travels as an int and is cast back to ContentKind in cards().
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("english");
    // The order of these five texts must match the list that cards() builds from the card, since
    // the two lists are compared position by position.
    QTest::addColumn<QStringList>("expected");  // icon, title, subtitle, badge, openUrl
    const auto row = [](const char *name, const Message &m, ContentKind k, bool en, QStringList e) {
      QTest::newRow(name) << m << int(k) << en << e;
    };
    // The bracketed content is a placeholder, not a title the sender wrote, so the title falls
    // back to the word for the kind. The English row below shows the same for "[product]".
    row("product without title", make(MessageType::product, "[商品]", "{'type':'product'}"), ContentKind::product,
        false, {"shopping_bag", "商品", "", "商品", ""});
    row("product without title, en", make(MessageType::product, "[product]", "{'type':'product','subtitle':'$9'}"),
        ContentKind::product, true, {"shopping_bag", "Product", "$9", "Product", ""});
    // The actor's name fills the subtitle, and the LIVE badge stays the same in both languages
    // while the title is translated.
    row("live without title", make(MessageType::live, "", "{'type':'live','actor_name':'Ann'}"), ContentKind::live,
        false, {"live_tv", "直播", "Ann", "LIVE", ""});
    row("live, en", make(MessageType::live, "", "{'type':'live','web_url':'https://www.tiktok.com/@a/live'}"),
        ContentKind::live, true, {"live_tv", "LIVE", "", "LIVE", "https://www.tiktok.com/@a/live"});
    // A comment's heading is kept for its actor. Without one it shows the generic word, and the
    // media title "Nice!" moves to the subtitle.
    row("comment without actor", make(MessageType::comment, "", "{'type':'comment','title':'Nice!'}"),
        ContentKind::comment, false, {"comment", "评论", "Nice!", "", ""});
    // With no media title, the comment text comes from the subtitle field instead.
    row("comment, subtitle fallback, en", make(MessageType::comment, "", "{'type':'comment','subtitle':'so good'}"),
        ContentKind::comment, true, {"comment", "Comment", "so good", "", ""});
    row("music", make(MessageType::music, "", "{'type':'music','subtitle':'Band','url':'https://m.example/a.mp3'}"),
        ContentKind::music, true, {"music_note", "Music", "Band", "", "https://m.example/a.mp3"});
    // The unique id is trimmed, given an "@" and preferred to target_id, which is also present
    // here.
    row("shared user", make(MessageType::shareUser, "", "{'type':'share_user','actor_unique_id':' ann ','target_id':'9'}"),
        ContentKind::shareUser, false, {"person", "TikTok 用户", "@ann", "TikTok", ""});
    // Without a unique id the subtitle is the bare target_id, with no "@". Real text in the
    // content becomes the title.
    row("shared user, target id, title rule",
        make(MessageType::shareUser, "look at her", "{'type':'share_user','target_id':'9'}"), ContentKind::shareUser,
        true, {"person", "look at her", "9", "TikTok", ""});
    // The content is an address, yet it becomes neither the title nor the address to open; both
    // fall back as if there were no content.
    row("shared user opens only the media's address",
        make(MessageType::shareUser, "https://x.example/u", "{'type':'share_user'}"), ContentKind::shareUser, true,
        {"person", "TikTok user", "", "TikTok", ""});
    // This row has no media object: everything comes from the trimmed text, with the host as title
    // and the full address both shown and opened.
    row("link: host as title", make(MessageType::text, " https://shop.example/p?id=1 "), ContentKind::link, false,
        {"link", "shop.example", "https://shop.example/p?id=1", "", "https://shop.example/p?id=1"});
    row("file with size", make(MessageType::file, "[文件]", "{'type':'file','file_name':'a.pdf','size_bytes':1536}"),
        ContentKind::file, false, {"document", "a.pdf", "1.5 KB", "", ""});
    row("file without name", make(MessageType::file, "[file]", "{'type':'file'}"), ContentKind::file, true,
        {"document", "File", "", "", ""});
    // Without a cover the duration has no picture to sit on, so it takes the subtitle: 65000 ms
    // gives "1:05".
    row("video without cover", make(MessageType::video, "", "{'type':'video','duration_ms':65000}"),
        ContentKind::video, false, {"play_circle", "视频", "1:05", "", ""});
    // The url is the video file and not a page to visit, so the card has nothing to open.
    row("shared video without cover, no page",
        make(MessageType::shareVideo, "", "{'type':'share_video','url':'https://cdn.example/v.mp4'}"),
        ContentKind::shareVideo, true, {"play_circle", "Shared video", "", "TikTok", ""});
    // web_url is present but is not a TikTok video page, so the search goes on through urls, skips
    // the first entry and takes the second. The title falls back to the author as "@cat".
    row("shared video: author as title, page from urls",
        make(MessageType::shareVideo, "",
             "{'type':'share_video','actor_unique_id':'cat','web_url':'https://example.com/video/1',"
             "'urls':['https://x.example/a','https://www.tiktok.com/@cat/video/123']}"),
        ContentKind::shareVideo, true, {"play_circle", "@cat", "", "TikTok", "https://www.tiktok.com/@cat/video/123"});
  }
  void cards() {
    QFETCH(Message, message);
    QFETCH(int, kind);
    QFETCH(bool, english);
    QFETCH(QStringList, expected);
    // card() takes no language argument, so the language must be set up before the call. Keep it a
    // named object, because a temporary would be gone before card() runs.
    const UiLanguage language(english);
    const mm::Card c = mm::card(message, ContentKind(kind), context());
    QCOMPARE((QStringList{c.icon, c.title, c.subtitle, c.badge, c.openUrl}), expected);
    // No row above has a cover, so even the video kinds must come out as plain cards. The layout
    // with a cover is checked in videoCardWithCover().
    QVERIFY(!c.video);
  }

  // A cover turns the card into a video card: the duration moves to its own field and the title to
  // videoTitle.
  void videoCardWithCover() {
    const Message m = make(MessageType::shareVideo, "",
                           "{'type':'share_video','title':'Cats','cover_url':'https://p16.example/c.jpeg',"
                           "'item_id':'7312','duration_ms':9000,'actor_name':'Ann','actor_unique_id':'ann',"
                           "'web_url':'https://www.tiktok.com/@ann/video/7312'}");
    const mm::Card c = mm::card(m, ContentKind::shareVideo, context());
    QVERIFY(c.video);
    QCOMPARE(c.imageUrl, QStringLiteral("https://p16.example/c.jpeg"));
    QCOMPARE(c.durationText, QStringLiteral("0:09"));
    QCOMPARE(c.badge, QStringLiteral("TikTok"));
    QCOMPARE(c.videoTitle, QStringLiteral("Cats"));
    QCOMPARE(c.openUrl, QStringLiteral("https://www.tiktok.com/@ann/video/7312"));

    // The account, video id, theme and locale are passed in by the caller; the title, cover and
    // author come from the message's media.
    const QVariantMap payload = mm::playerPayload(m, "acc-1", "7312", "dark", "en", context());
    const QVariantMap expected{{"account_id", "acc-1"}, {"video_id", "7312"},   {"title", "Cats"},
                               {"cover_url", "https://p16.example/c.jpeg"},      {"author_name", "Ann"},
                               {"author_unique_id", "ann"},                        {"theme_mode", "dark"},
                               {"locale", "en"}};
    // Comparing whole maps makes an extra or missing key fail as well as a wrong value.
    QCOMPARE(payload, expected);
  }

  void coverRule_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("cover");
    QTest::newRow("no media") << make(MessageType::video, "") << "";
    // When both covers are given, proxy_cover_url wins over cover_url.
    QTest::newRow("proxy cover first") << make(MessageType::video, "",
                                               "{'type':'video','proxy_cover_url':'https://a.example/p.png',"
                                               "'cover_url':'https://a.example/c.png'}")
                                       << "https://a.example/p.png";
    // An ordinary web address must look like a picture file; "/c" has no picture extension, so it
    // gives no cover.
    QTest::newRow("not a picture address") << make(MessageType::video, "", "{'type':'video','cover_url':'https://a.example/c'}")
                                           << "";
    // The backend's media path has no extension either, but is accepted as a cover. The relative
    // path is first completed with the configured origin.
    QTest::newRow("relative backend media")
        << make(MessageType::video, "", "{'type':'video','cover_url':'/api/v1/cs-workstation/chat/media?message_id=1'}")
        << kMedia + "?message_id=1";
    // The exception for extensionless media paths is tied to the configured origin, so a similar
    // path on another host is judged like any other address.
    QTest::newRow("look-alike media path elsewhere is no cover")
        << make(MessageType::video, "", "{'type':'video','cover_url':'https://attacker.example/cs-workstation/chat/media/x'}")
        << "";
    // The message is a video in both this row and the next; the type inside the media decides
    // whether url may serve as the cover. For video media, url is the video itself, even if it
    // ends in .jpg.
    QTest::newRow("image media falls to its url")
        << make(MessageType::video, "", "{'type':'image','url':'https://a.example/i.jpg'}") << "https://a.example/i.jpg";
    QTest::newRow("video media does not") << make(MessageType::video, "", "{'type':'video','url':'https://a.example/i.jpg'}")
                                          << "";
  }
  void coverRule() {
    QFETCH(Message, message);
    QFETCH(QString, cover);
    QCOMPARE(mm::coverUrlForCard(message, context()), cover);
  }

  void videoId_data() {
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("webUrl");
    QTest::addColumn<QString>("id");
    QTest::newRow("item id") << " 123 " << "" << "123";
    // "abc" is not a number, so the id is taken from the page path, without the query: 456.
    QTest::newRow("page") << "abc" << "https://www.tiktok.com/@a/video/456?x=1" << "456";
    // Digits alone are not enough; a run of 33 is already too long to be accepted as an id.
    QTest::newRow("33 digits") << QString(33, QLatin1Char('1')) << "" << "";
    QTest::newRow("neither") << "" << "https://www.tiktok.com/@a" << "";
  }
  void videoId() {
    QFETCH(QString, itemId);
    QFETCH(QString, webUrl);
    QFETCH(QString, id);
    // Filled in directly rather than through make(), since videoIdFrom() takes the media and not a
    // message.
    MessageMedia media;
    media.itemId = itemId;
    media.webUrl = webUrl;
    QCOMPARE(mm::videoIdFrom(media), id);
  }

  void openableOnlyWeb_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    // Spaces around the address do not stop it from opening.
    QTest::newRow("https") << " https://a.example/x " << true;
    QTest::newRow("http") << "http://a.example" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("custom scheme") << "snssdk1233://video/1" << false;
    // The right scheme without a host is still refused.
    QTest::newRow("no host") << "https://" << false;
    QTest::newRow("empty") << "" << false;
  }
  void openableOnlyWeb() {
    QFETCH(QString, text);
    QFETCH(bool, opens);
    QCOMPARE(!mm::openableUrl(text).isEmpty(), opens);
  }

  void imageSource_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("prefer");
    QTest::addColumn<bool>("backendWanted");
    // The x-orig-sign parameter marks the address as signed; such pictures are taken from the
    // backend on the first load, without prefer being set.
    const char *signedMedia = "{'type':'image','url':'https://p16.tiktokcdn.com/a.jpeg?x-orig-sign=1'}";
    QTest::newRow("own address") << make(MessageType::image, "", "{'type':'image','url':'https://a.example/a.png'}")
                                 << false << false;
    QTest::newRow("signed address") << make(MessageType::image, "", signedMedia) << false << true;
    QTest::newRow("decrypt key") << make(MessageType::image, "", "{'type':'image','url':'https://a.example/a.png?decrypt_key=1'}")
                                 << false << true;
    // The same plain address as in the first row; only prefer differs, and it switches the source
    // to the backend.
    QTest::newRow("retry prefers backend") << make(MessageType::image, "", "{'type':'image','url':'https://a.example/a.png'}")
                                           << true << true;
    QTest::newRow("no address") << make(MessageType::image, "[图片]") << false << true;
    // An inline picture already holds its data, so it wins even when the backend is preferred.
    QTest::newRow("data url stays") << make(MessageType::image, "", "{'type':'image','url':'data:image/png;base64,AA=='}")
                                    << true << false;
  }
  void imageSource() {
    QFETCH(Message, message);
    QFETCH(bool, prefer);
    QFETCH(bool, backendWanted);
    const QString backend = mm::backendMediaFallbackUrl("acc", "conv", "55", context());
    // The address builder and the address check must agree: if they drifted apart, the fallback
    // address would no longer be recognised as backend media.
    QVERIFY(mm::isBackendMediaUrl(backend, context()));
    QCOMPARE(mm::resolveImageSourceUrl(message, backend, prefer) == backend, backendWanted);
    // Without a row id (no backend copy) the picture always loads from its own address.
    QCOMPARE(mm::resolveImageSourceUrl(message, QString(), prefer) == backend, false);
  }

  void retryNonce_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("nonce");
    QTest::addColumn<QString>("expected");
    // A nonce of 0 means no retry yet, so the address stays exactly as given.
    QTest::newRow("first load") << kMedia + "?message_id=1" << 0 << kMedia + "?message_id=1";
    QTest::newRow("first retry") << kMedia + "?message_id=1&account_id=a" << 1
                                 << kMedia + "?message_id=1&account_id=a&_r=1";
    // The old _r is removed and the new one goes at the end, so repeated retries do not pile up
    // parameters. The other parameters keep their order.
    QTest::newRow("replaces an earlier _r") << kMedia + "?_r=1&message_id=1" << 3 << kMedia + "?message_id=1&_r=3";
    // Addresses outside the backend stay unchanged whatever the nonce, so their query is not
    // disturbed.
    QTest::newRow("not backend media") << "https://a.example/x.png?a=1" << 2 << "https://a.example/x.png?a=1";
  }
  void retryNonce() {
    QFETCH(QString, url);
    QFETCH(int, nonce);
    QFETCH(QString, expected);
    QCOMPARE(mm::imageRequestUrl(url, nonce, context()), expected);
  }

  // The argument is the number of retries already made, counted from 0. There are five waits, 62.2
  // seconds in total, and -1 then tells the caller to stop.
  void retryDelays() {
    QCOMPARE((QList<int>{mm::imageRetryDelayMs(0), mm::imageRetryDelayMs(1), mm::imageRetryDelayMs(2),
                         mm::imageRetryDelayMs(3), mm::imageRetryDelayMs(4), mm::imageRetryDelayMs(5)}),
             (QList<int>{1200, 4000, 9000, 18000, 30000, -1}));
  }

  void loggedAddressHasNoQuery() {
    // Both the query and the fragment are dropped, because signatures and ids travel there and
    // must not reach a log.
    QCOMPARE(mm::loggableUrl(kMedia + "?message_id=1&x-orig-sign=SECRET#f"), kMedia);
    QCOMPARE(mm::loggableUrl("https://p16.example/a.jpeg?x-signature=abc"), QStringLiteral("https://p16.example/a.jpeg"));
    // An inline picture has no query to cut; its content follows the comma and has to be left out
    // too.
    QVERIFY(!mm::loggableUrl("data:image/png;base64,SECRETBYTES").contains("SECRET"));
  }

  void captionAndAspect() {
    // A placeholder is not a caption, and in the next check neither is content that merely repeats
    // the media title.
    QCOMPARE(mm::mediaCaption(make(MessageType::image, "[图片]", "{'type':'image'}")), QString());
    QCOMPARE(mm::mediaCaption(make(MessageType::image, "Look", "{'type':'image','title':'Look'}")), QString());
    QCOMPARE(mm::mediaCaption(make(MessageType::image, " my cat ", "{'type':'image'}")), QStringLiteral("my cat"));
    const Message wide = make(MessageType::image, "", "{'type':'image','width':3000,'height':1000}");
    // 3000 / 1000 = 3.0 lies above the upper bound passed last, so the ratio is held at 2.6, and
    // at 1.6 in the next check.
    QCOMPARE(mm::resolveMediaAspectRatio(wide->media, 0.8, 0.5, 2.6), 2.6);
    QCOMPARE(mm::resolveMediaAspectRatio(wide->media, 1, 0.6, 1.6), 1.6);
    // Without media there is no width or height to divide, so the supplied 0.75 comes back.
    QCOMPARE(mm::resolveMediaAspectRatio(make(MessageType::image, "")->media, 0.75, 0.75), 0.75);
  }

  void audioSource_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("backendWanted");
    QTest::addColumn<QString>("expected");  // when not the backend address
    QTest::newRow("own address") << make(MessageType::audio, "", "{'type':'audio','url':'https://a.example/v.m4a'}")
                                 << false << "https://a.example/v.m4a";
    QTest::newRow("signed") << make(MessageType::audio, "", "{'type':'audio','url':'https://a.example/v?x-orig-sign=1'}")
                            << true << "";
    // Differs from pictures, where the same parameter sends the load to the backend; keep the two
    // rules apart.
    QTest::newRow("decrypt key plays no part")
        << make(MessageType::audio, "", "{'type':'audio','url':'https://a.example/v?decrypt_key=1'}") << false
        << "https://a.example/v?decrypt_key=1";
    QTest::newRow("none: backend") << make(MessageType::audio, "[语音]") << true << "";
    // The inline sound sits in the message content and there is no media object, so the content
    // must be looked at before falling back to the backend.
    QTest::newRow("data url") << make(MessageType::audio, "data:audio/mp4;base64,AAAA") << false
                              << "data:audio/mp4;base64,AAAA";
    // A relative path is completed with apiOrigin, not with the default origin.
    QTest::newRow("relative path on the origin")
        << make(MessageType::audio, "", "{'type':'audio','url':'/uploads/v.m4a'}") << false << kOrigin + "/uploads/v.m4a";
  }
  void audioSource() {
    QFETCH(Message, message);
    QFETCH(bool, backendWanted);
    QFETCH(QString, expected);
    const QString backend = mm::backendMediaFallbackUrl("acc", "", "55", context());
    const QString got = mm::audioSourceUrl(message, backend, context());
    // When the backend is wanted, the expected column is ignored, which is why those rows leave it
    // empty.
    QCOMPARE(got, backendWanted ? backend : expected);
  }

  void audioExtension_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("extension");
    // The literal is split after \x18 because the "f" that follows is a hex digit and would be
    // read as part of the escape. The length is given since the data starts with zero bytes. The
    // content wins over the .mp3 in the address.
    QTest::newRow("ftyp") << QByteArray("\0\0\0\x18" "ftypM4A \0\0", 12) << "https://a/x.mp3" << "m4a";
    // Eight bytes end right after "ftyp", too few to be trusted as a header, so the address
    // decides.
    QTest::newRow("ftyp too short") << QByteArray("\0\0\0\x18" "ftyp", 8) << "https://a/x.ogg" << "ogg";
    QTest::newRow("webm") << QByteArray("\x1A\x45\xDF\xA3", 4) << "" << "webm";
    // Built without a length, so the array stops at the first zero byte and holds just the four
    // letters "OggS", which are enough.
    QTest::newRow("OggS whatever the address") << QByteArray("OggS\0\0") << "https://a/x.mp3" << "ogg";
    QTest::newRow("mp3 frame") << QByteArray("\xFF\xFB\x90") << "" << "mp3";
    // An MP3 frame needs the top three bits of the second byte set as well; 0x10 has none of them,
    // so the address decides.
    QTest::newRow("FF then low byte") << QByteArray("\xFF\x10") << "https://a/x.webm" << "webm";
    // The extension is matched without regard to case and with the query left out.
    QTest::newRow("unknown, address mp3") << QByteArray("abcd") << "https://a/x.MP3?s=1" << "mp3";
    // With empty data and no extension in the address, m4a is the default.
    QTest::newRow("unknown") << QByteArray() << "https://a/x" << "m4a";
  }
  void audioExtension() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, url);
    QFETCH(QString, extension);
    QCOMPARE(mm::audioExtensionFor(bytes, url), extension);
  }

  void audioStem() {
    // 40 characters, longer than the 24 that are kept, so the cut is exercised.
    const QString long40 = QStringLiteral("7301234567890123456789012345678901234567");
    const QString stem = mm::audioTempFileStem(long40);
    QVERIFY2(stem.startsWith(long40.left(24) + "_"), qPrintable(stem));
    // 24 characters and the underscore make 25, so anything longer proves that a suffix follows.
    QVERIFY(stem.size() > 25);
    // Six characters in, six out: the two Chinese letters, the slash and the backslash each become
    // "_", while the dots stay, giving "___.._".
    const QString odd = mm::audioTempFileStem(QStringLiteral("中文/..\\"));
    QVERIFY2(odd.startsWith(QStringLiteral("___.._")), qPrintable(odd));
    QVERIFY(!odd.contains('/') && !odd.contains('\\'));
    // A blank id leaves nothing to build a name from, so a fixed "msg" takes its place.
    QVERIFY(mm::audioTempFileStem("  ").startsWith("msg_"));
    // Different ids that clean to the same text still get different names.
    QVERIFY(mm::audioTempFileStem("a/b") != mm::audioTempFileStem("a\\b"));
    // The suffix depends on the id alone, with nothing random, so the same message maps to the
    // same file name on each call.
    QCOMPARE(mm::audioTempFileStem("a/b"), mm::audioTempFileStem("a/b"));
  }
};

// Runs the tests under QCoreApplication, so no display is needed. The .moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(MediaRulesTest)
#include "tst_media_rules.moc"
