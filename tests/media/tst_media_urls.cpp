// Avatar and picture URL rules, the image-proxy builder and the chat-media URL builder:
// byte-exact tables, with the expected proxy keys computed independently.
#include <QTest>

#include "core/utils/avatar_utils.h"
#include "core/utils/media_url.h"

namespace {
const QString kOrigin = QStringLiteral("https://api.example.com");

MediaUrlContext context(const QString &origin = kOrigin, const QString &version = QStringLiteral("v1")) {
  // Each test gets its own context, so a case can replace the display rule or the version without
  // affecting others.
  MediaUrlContext ctx;
  ctx.apiOrigin = origin;
  ctx.apiVersion = version;
  // Differs from kOrigin so that an expected URL shows whether the fallback origin was used.
  ctx.defaultApiOrigin = QStringLiteral("https://default.example.com");
  // Marks URLs that went through the resource proxy's display rule.
  ctx.resolveDisplayUrl = [](const QString &url) { return QStringLiteral("display:") + url.trimmed(); };
  return ctx;
}
}  // namespace

// The two builders are checked first, because later cases use buildServerImageProxyUrl() to make
// nested or expected URLs. The remaining tests cover the avatar rules on top of them: repairing
// and resolving a value, unwrapping proxies, judging expiry and remembering failed loads. Time and
// failure state are passed in by the caller, so the results don't depend on the clock or on
// earlier tests.
class MediaUrlsTest : public QObject {
  Q_OBJECT
 private slots:
  void imageProxyUrl_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    // The inner URL is encoded as a whole, including escapes it already has: "%2B" becomes
    // "%252B". Decoding once then returns the signed link unchanged, which its signature depends
    // on.
    QTest::newRow("signed tiktok link")
        << "https://api.example.com"
        << "https://p16-sign.tiktokcdn.com/obj/a.jpeg?x-expires=1700000000&x-signature=ab%2Bc"
        << "v1"
        << "https://api.example.com/api/v1/image-proxy/1a7vg7l?url=https%3A%2F%2Fp16-sign."
           "tiktokcdn.com%2Fobj%2Fa.jpeg%3Fx-expires%3D1700000000%26x-signature%3Dab%252Bc"
           "&format=jpeg&quality=85&v=4";
    // One trailing slash of the base is dropped, so no "//api" appears, and a blank version counts
    // as v1. A space becomes %20 and not a plus sign.
    QTest::newRow("trailing slash, blank version, CJK and space")
        << "https://api.example.com/" << QString::fromUtf8("https://p16.muscdn.com/img/头像 1.png") << "  "
        << "https://api.example.com/api/v1/image-proxy/"
           "1crbziu?url=https%3A%2F%2Fp16.muscdn.com%2Fimg%2F%E5%A4%B4%E5%83%8F"
           "%201.png&format=jpeg&quality=85&v=4";
    // The marks ( ) * ! ~ ' stay as they are, as in JavaScript's encodeURIComponent.
    // chatMediaUrl_data() expects %2A for the star, so the two encoders can't be swapped.
    QTest::newRow("padded base, v2, component-safe marks")
        << " http://127.0.0.1:8787 "
        << "https://cdn.example.com/p.heic?a=1&b=(x)*!~'"
        << "v2"
        << "http://127.0.0.1:8787/api/v2/image-proxy/"
           "1wrgz94?url=https%3A%2F%2Fcdn.example.com%2Fp.heic%3Fa%3D1%26b%3D(x)*!"
           "~'&format=jpeg&quality=85&v=4";
    // An empty picture still gives a complete URL with its own key; callers that want no URL must
    // check for that before the call.
    QTest::newRow("empty image, null version") << "https://api.example.com"
                                               << "" << QString()
                                               << "https://api.example.com/api/v1/image-proxy/854nml?url=&format=jpeg&"
                                                  "quality=85&v=4";
    // The query carries the emoji as its four UTF-8 bytes, while the key is computed over its two
    // UTF-16 units. Hashing the UTF-8 bytes would change the key.
    QTest::newRow("surrogate pair hashed per UTF-16 unit")
        << "https://api.example.com" << QString::fromUtf8("https://x.com/😀.png") << "v1"
        << "https://api.example.com/api/v1/image-proxy/1v1s93q?url=https%3A%2F%2Fx.com%2F%F0%9F%98%80.png&format=jpeg&"
           "quality=85&v=4";
  }
  void imageProxyUrl() {
    QFETCH(QString, base);
    QFETCH(QString, image);
    QFETCH(QString, version);
    QFETCH(QString, expected);
    // The whole string is compared, because the key, the parameter order and the escaping together
    // form the address.
    QCOMPARE(buildServerImageProxyUrl(base, image, version), expected);
  }

  void chatMediaUrl_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("conversation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // Spaces around the three ids are trimmed. The query order is fixed: message, account,
    // conversation, variant, source.
    QTest::newRow("defaults")
        << "https://api.example.com"
        << "v1"
        << " 12 "
        << " conv-1 "
        << " 345 "
        << "url"
        << "im_storage_v2"
        << "https://api.example.com/api/v1/cs-workstation/chat/media?message_id=345&account_id=12&"
           "conversation_id=conv-1&variant=url&source=im_storage_v2";
    // A conversation of blanks is left out altogether and not sent as an empty parameter.
    QTest::newRow("no conversation") << "https://api.example.com"
                                     << "v1"
                                     << "12"
                                     << "  "
                                     << "345"
                                     << "url"
                                     << "im_storage_v2"
                                     << "https://api.example.com/api/v1/cs-workstation/chat/media?message_id=345&"
                                        "account_id=12&variant=url&source=im_storage_v2";
    // Form encoding applies here: the inner space in "a b" becomes a plus sign and the star %2A.
    // Escaping & and = keeps the id "m&1=2" from adding a parameter of its own. A blank variant
    // and an empty source are dropped.
    QTest::newRow("query component encoding")
        << "http://127.0.0.1:8787"
        << "v2"
        << "a b" << QString::fromUtf8("0:1:é*") << "m&1=2"
        << " "
        << ""
        << "http://127.0.0.1:8787/api/v2/cs-workstation/chat/media?message_id=m%261%3D2&account_id=a+b&"
           "conversation_id=0%3A1%3A%C3%A9%2A";
    // Message and account are both required. If either is blank the result is an empty string, not
    // a URL with a gap.
    QTest::newRow("blank message id") << "https://api.example.com"
                                      << "v1"
                                      << "12"
                                      << "c"
                                      << "  "
                                      << "url"
                                      << "im_storage_v2"
                                      << "";
    QTest::newRow("blank account id") << "https://api.example.com"
                                      << "v1"
                                      << ""
                                      << "c"
                                      << "1"
                                      << "url"
                                      << "im_storage_v2"
                                      << "";
    // An empty version removes its path segment, giving "/api/cs-workstation". This differs from
    // the image proxy, where a blank version becomes v1.
    QTest::newRow("empty version leaves one trailing slash off")
        << "https://api.example.com"
        << ""
        << "1"
        << ""
        << "2"
        << "url"
        << "im_storage_v2"
        << "https://api.example.com/api/cs-workstation/chat/media?message_id=2&account_id=1&variant=url&"
           "source=im_storage_v2";
  }
  void chatMediaUrl() {
    QFETCH(QString, origin);
    QFETCH(QString, version);
    QFETCH(QString, account);
    QFETCH(QString, conversation);
    QFETCH(QString, message);
    QFETCH(QString, variant);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // The argument order (account, conversation, message) is not the order in the query. The
    // arguments are plain strings, so the compiler won't notice two that are swapped.
    QCOMPARE(buildBackendChatMediaUrl(origin, version, account, conversation, message, variant, source), expected);
  }

  void getAvatarUrl_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    const QString d = QStringLiteral("display:");
    QTest::newRow("absent") << kOrigin << QString() << "";
    QTest::newRow("blank") << kOrigin << "   "
                           << "";
    // Paths under "avatars/" are served from "/uploads/avatars/", with or without a leading slash,
    // whereas paths already under "uploads/" get only the origin. Value and origin are trimmed
    // first, so the slash before the trailing space is removed too.
    QTest::newRow("relative avatars path, origin with slash")
        << "https://api.example.com/ "
        << "  avatars/a.png  " << d + "https://api.example.com/uploads/avatars/a.png";
    QTest::newRow("/avatars/") << kOrigin << "/avatars/a.png" << d + "https://api.example.com/uploads/avatars/a.png";
    QTest::newRow("/uploads/") << kOrigin << "/uploads/x/b.png" << d + "https://api.example.com/uploads/x/b.png";
    QTest::newRow("uploads/") << kOrigin << "uploads/x/b.png" << d + "https://api.example.com/uploads/x/b.png";
    // A name without a slash is taken as an avatar file. Once it has another folder, as in
    // "static/c.png", it is resolved directly against the origin.
    QTest::newRow("bare file name") << kOrigin << "a.png" << d + "https://api.example.com/uploads/avatars/a.png";
    QTest::newRow("other relative") << kOrigin << "static/c.png" << d + "https://api.example.com/static/c.png";
    QTest::newRow("other absolute path") << kOrigin << "/static/c.png" << d + "https://api.example.com/static/c.png";
    QTest::newRow("blank origin uses the built-in one")
        << "  "
        << "a.png" << d + "https://default.example.com/uploads/avatars/a.png";
    // Local paths and file URLs mean nothing to other machines, so they give an empty result and
    // aren't joined to the origin.
    QTest::newRow("windows drive path") << kOrigin << "C:\\Users\\op\\a.png"
                                        << "";
    QTest::newRow("file url") << kOrigin << "file:///home/op/a.png"
                              << "";
    // A data URI already holds the picture, so it skips both the origin and the display rule.
    QTest::newRow("data uri untouched") << kOrigin << "data:image/png;base64,iVBORw0KGgo="
                                        << "data:image/png;base64,iVBORw0KGgo=";
    QTest::newRow("protocol relative") << kOrigin << "//cdn.example.com/a.png" << d + "https://cdn.example.com/a.png";
    // The missing slash is restored before the value is classified; otherwise it would look like a
    // relative path and be joined to the origin.
    QTest::newRow("single-slash scheme repaired")
        << kOrigin << "https:/cdn.example.com/a.png" << d + "https://cdn.example.com/a.png";
    QTest::newRow("backslashes repaired")
        << kOrigin << "http:\\\\cdn.example.com\\a.png" << d + "http://cdn.example.com/a.png";
    // The extension check ignores case. The proxy URL is returned directly, without the display
    // rule.
    QTest::newRow("heic through the image proxy")
        << kOrigin << "https://cdn.example.com/photo.HEIC"
        << "https://api.example.com/api/v1/image-proxy/"
           "wvc9h6?url=https%3A%2F%2Fcdn.example.com%2Fphoto.HEIC&format=jpeg&"
           "quality=85&v=4";
    const QString inner = QStringLiteral("https://cdn.example.com/in.png");
    const QString once = buildServerImageProxyUrl(kOrigin, inner, "v1");
    // `once` is wrapped two more times, which makes three levels around `inner`. The result must
    // be the bare picture URL, sent through the display rule.
    const QString thrice = buildServerImageProxyUrl(kOrigin, buildServerImageProxyUrl(kOrigin, once, "v1"), "v1");
    QTest::newRow("nested proxy unwrapped") << kOrigin << thrice << d + inner;
    // Without a url parameter there is nothing to unwrap, so the proxy URL stays as it is.
    QTest::newRow("proxy without url stays") << kOrigin << "https://api.example.com/api/v1/image-proxy/abc"
                                             << "https://api.example.com/api/v1/image-proxy/abc";
  }
  void getAvatarUrl() {
    QFETCH(QString, origin);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(AvatarUtils::getAvatarUrl(value, context(origin)), expected);
  }

  void unwrapStopsAfterSixLevels() {
    QString url = QStringLiteral("https://cdn.example.com/deep.png");
    // levels[n] is the picture URL wrapped n times, so the index tells directly how many wrappings
    // are left.
    QStringList levels{url};
    for (int i = 0; i < 8; ++i) {
      url = buildServerImageProxyUrl(kOrigin, url, "v1");
      levels << url;
    }
    // Eight wrappings: six are removed, two remain.
    QCOMPARE(AvatarUtils::unwrapServerImageProxy(levels[8]), levels[2]);
    QCOMPARE(AvatarUtils::unwrapServerImageProxy(levels[3]), levels[0]);
    // A proxy URL that is itself the innermost one stays.
    QCOMPARE(AvatarUtils::getAvatarUrl(levels[8], context()), levels[2]);
  }

  void serverProxiedAvatarUrl_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tiktok cdn host")
        << "https://p16-sign.tiktokcdn.com/a.jpg"
        << "https://api.example.com/api/v1/image-proxy/13fa6uc?url=https%3A%2F%2Fp16-sign.tiktokcdn.com%2Fa.jpg&"
           "format=jpeg&quality=85&v=4";
    QTest::newRow("other host") << "https://cdn.example.com/a.jpg"
                                << "display:https://cdn.example.com/a.jpg";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("data uri") << "data:image/png;base64,AA"
                              << "data:image/png;base64,AA";
  }
  void serverProxiedAvatarUrl() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    MediaUrlContext ctx = context();
    // Replaces the rule from context(), which would mark CDN links as well. The server proxy is
    // expected only for a CDN link that the display rule returns unchanged; other hosts keep the
    // displayed URL.
    ctx.resolveDisplayUrl = [](const QString &url) {
      // The display rule leaves CDN links alone here (a route is known).
      return url.contains(QLatin1String("tiktokcdn")) ? url : QStringLiteral("display:") + url;
    };
    QCOMPARE(AvatarUtils::getServerProxiedAvatarUrl(value, ctx), expected);
  }

  void proxyHeicImageUrl() {
    const MediaUrlContext ctx = context();
    QCOMPARE(AvatarUtils::proxyHeicImageUrl("  https://cdn.example.com/a.png  ", ctx),
             QStringLiteral("https://cdn.example.com/a.png"));
    // Only web URLs can be fetched by the proxy, so a local HEIC path is returned as it is.
    QCOMPARE(AvatarUtils::proxyHeicImageUrl("/local/a.heic", ctx), QStringLiteral("/local/a.heic"));
    QCOMPARE(AvatarUtils::proxyHeicImageUrl(" https://cdn.example.com/photo.HEIC ", ctx),
             buildServerImageProxyUrl(kOrigin, "https://cdn.example.com/photo.HEIC", "v1"));
    // An old v1 proxy URL of a HEIC picture is rebuilt around its inner URL.
    const QString old = QStringLiteral("https://old.example.com/api/v1/image-proxy/x.heif?url=") +
                        media_url::encodeUriComponent("https://cdn.example.com/p.heif");
    QCOMPARE(AvatarUtils::proxyHeicImageUrl(old, context(kOrigin, "v2")),
             buildServerImageProxyUrl(kOrigin, "https://cdn.example.com/p.heif", "v2"));
  }

  void isValidUrl_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("blank") << " " << false;
    // Valid here means loadable over http or https. Protocol-relative and single-slash forms count
    // because they can be repaired to that, while data URIs, local paths and ftp do not, even if
    // they are well formed.
    QTest::newRow("protocol relative") << "//cdn.example.com/a.png" << true;
    QTest::newRow("https") << " https://cdn.example.com/a.png " << true;
    QTest::newRow("http single slash") << "http:/cdn.example.com/a.png" << true;
    QTest::newRow("data uri") << "data:image/png;base64,AA" << false;
    QTest::newRow("drive path") << "D:\\a.png" << false;
    QTest::newRow("file url") << "file:///a.png" << false;
    QTest::newRow("ftp") << "ftp://cdn.example.com/a.png" << false;
    QTest::newRow("relative") << "avatars/a.png" << false;
  }
  void isValidUrl() {
    QFETCH(QString, value);
    QFETCH(bool, valid);
    QCOMPARE(AvatarUtils::isValidUrl(value), valid);
  }

  void expiry_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("expired");
    // now = 1,700,000,000 s
    QTest::newRow("missing") << QString() << true;
    QTest::newRow("blank") << "  " << true;
    QTest::newRow("not a web url") << "avatars/a.png" << false;
    QTest::newRow("no x-expires") << "https://p16.tiktokcdn.com/a.jpg?x-signature=1" << false;
    QTest::newRow("x-expires not a number") << "https://p16.tiktokcdn.com/a.jpg?x-expires=soon" << false;
    QTest::newRow("past") << "https://p16.tiktokcdn.com/a.jpg?x-expires=1699999000" << true;
    // The margin is 300 seconds: 1,700,000,299 is less than now + 300 and counts as expired, while
    // 1,700,000,300 is the first value that doesn't.
    QTest::newRow("within the margin") << "https://p16.tiktokcdn.com/a.jpg?x-expires=1700000299" << true;
    QTest::newRow("exactly at the margin") << "https://p16.tiktokcdn.com/a.jpg?x-expires=1700000300" << false;
    QTest::newRow("far future") << "https://p16.tiktokcdn.com/a.jpg?x-expires= 1800000000 " << false;
    // The largest 64-bit value: turning it into milliseconds, or adding to it, would overflow and
    // could make a far-off expiry look past.
    QTest::newRow("absurdly large") << "https://p16.tiktokcdn.com/a.jpg?x-expires=9223372036854775807" << false;
    // The expiry sits inside the encoded url parameter, so the proxy has to be unwrapped before it
    // is read. 1,700,000,100 is within the margin.
    QTest::newRow("inside a proxy url") << buildServerImageProxyUrl(
                                               kOrigin, "https://p16.tiktokcdn.com/a.jpg?x-expires=1700000100", "v1")
                                        << true;
  }
  void expiry() {
    QFETCH(QString, url);
    QFETCH(bool, expired);
    // The current time is given in milliseconds, whereas x-expires is in seconds.
    QCOMPARE(AvatarUtils::isExpiredOrMissingUrl(url, 1'700'000'000'000LL), expired);
  }

  void failedAvatarSetEvictsOldest() {
    NetworkAvatarFailures failures;
    // Marking returns true only when an entry is added. An invalid URL takes no place in the set,
    // and it can't be loaded either.
    QVERIFY(!AvatarUtils::markNetworkAvatarLoadFailed("avatars/a.png", failures));  // not valid
    QVERIFY(!AvatarUtils::canLoadNetworkAvatar("avatars/a.png", failures));
    for (int i = 0; i < NetworkAvatarFailures::kCapacity; ++i) {
      QVERIFY(
          AvatarUtils::markNetworkAvatarLoadFailed(QStringLiteral("https://cdn.example.com/%1.png").arg(i), failures));
    }
    // The surrounding spaces are removed before the lookup, so this is a duplicate: nothing is
    // added and nothing is evicted.
    QVERIFY(
        !AvatarUtils::markNetworkAvatarLoadFailed(" https://cdn.example.com/0.png ", failures));  // same, normalised
    QVERIFY(!AvatarUtils::canLoadNetworkAvatar("https://cdn.example.com/0.png", failures));
    // The loop has filled the set with 0.png up to kCapacity - 1, so this entry pushes out the
    // oldest. The name is new only while kCapacity is at most 256; with a larger capacity the loop
    // would already have added it and this call would return false.
    QVERIFY(AvatarUtils::markNetworkAvatarLoadFailed("https://cdn.example.com/256.png", failures));
    QCOMPARE(failures.size(), NetworkAvatarFailures::kCapacity);
    // 0.png is evicted although it was marked again just before, so age counts from the first
    // insertion. An evicted URL may be tried again.
    QVERIFY(AvatarUtils::canLoadNetworkAvatar("https://cdn.example.com/0.png", failures));
    QVERIFY(!AvatarUtils::canLoadNetworkAvatar("https://cdn.example.com/1.png", failures));
    QVERIFY(AvatarUtils::canLoadNetworkAvatar("https://cdn.example.com/new.png", failures));
  }

  void queryParameterDecoding() {
    // When a parameter is repeated the last one wins, and the fragment isn't part of its value.
    QCOMPARE(media_url::queryParameter("https://h/p?a=1&url=x%20y+z&url=last#frag", "url"), QStringLiteral("last"));
    // Both %20 and a plus sign decode to a space.
    QCOMPARE(media_url::queryParameter("https://h/p?url=x%20y+z", "url"), QStringLiteral("x y z"));
    // A missing parameter is a null string. QCOMPARE treats null and empty strings as equal, so
    // this has to be checked with isNull().
    QVERIFY(media_url::queryParameter("https://h/p?other=1", "url").isNull());
    QCOMPARE(media_url::queryParameter("https://h/p?url", "url"), QStringLiteral(""));
  }
};

// These tests handle only strings, so a core application without a display connection is enough.
QTEST_GUILESS_MAIN(MediaUrlsTest)
#include "tst_media_urls.moc"
