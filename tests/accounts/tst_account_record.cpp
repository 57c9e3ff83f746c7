// The account record read from tolerant backend rows: aliases, the first-present-key rule,
// the special rules, epochs, and the credentials that must never be kept.
#include <QTest>
#include <QTimeZone>

#include "core/json/json.h"
#include "core/models/account.h"
#include "core/utils/app_exception.h"

namespace {
// Throws if the text is malformed or its top level is not an object, so a bad row literal cannot
// pass as an empty record.
json::object row(const char *text) { return json::parse(QByteArray(text)).as_object(); }
Account read(const char *text) { return Account::fromJson(row(text)); }

// A compact text form of the fields a table row checks.
QString field(const Account &a, const QString &name) {
  // Values are read back through `toJson`, so a table row checks parsing and output together, and
  // its field name is the output key rather than the C++ member. A key that is missing and a key
  // holding null give different markers.
  const json::object o = a.toJson();
  const json::value *v = json::find(o, name.toStdString());
  if (!v) return QStringLiteral("<missing>");
  if (v->is_null()) return QStringLiteral("<null>");
  if (v->is_string()) return json::toQString(v->get_string());
  // Booleans and numbers take their JSON spelling, which is why the tables expect texts such as
  // "true" and "3".
  return QString::fromUtf8(json::serialize(*v));
}
}  // namespace

// Feeds small JSON rows to `Account::fromJson` and checks the resulting record. Most rules are
// table-driven through the `_data` slots, which Qt pairs with the slot of the same name.
class AccountRecordTest : public QObject {
  Q_OBJECT
 private slots:
  void emptyObjectDefaults() {
    const Account a = read("{}");
    QCOMPARE(a.id, QString());
    QCOMPARE(a.username, QString());
    QCOMPARE(a.tiktokId, QString());
    QCOMPARE(a.status, QStringLiteral("off"));
    QCOMPARE(a.proxyMode, QStringLiteral("disabled"));
    // The one flag that defaults to true: statistics are hidden only when the backend says so.
    QVERIFY(a.canViewStatistics);
    QVERIFY(!a.isLoggedIn);
    QVERIFY(!a.isProAccount && !a.isPinned && !a.isDangerous && !a.isAiAutoReply);
    QVERIFY(!a.hasFingerprint && !a.hasCloudFingerprint && !a.hasCookie);
    QCOMPARE(a.unreadCount, 0);
    QCOMPARE(a.notificationCount, 0);
    // Optional texts must be null, not just empty, since null is what tells absent from blank.
    QVERIFY(a.email.isNull() && a.avatar.isNull() && a.alias.isNull() && a.type.isNull() && a.proxy.isNull());
    QVERIFY(!a.lastActiveAt && !a.lastLoginTime && !a.usernameUpdatedAt);
    QCOMPARE(a.displayName(), QString());
  }

  // Each row holds an input object, an output key and the text that `field` should give for it.
  void fields_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // identity and aliases; first present key wins, an empty present value does not fall through
    QTest::newRow("id number") << "{\"id\": 42}"
                               << "id"
                               << "42";
    // An id keeps its spaces, unlike the username below, which is trimmed.
    QTest::newRow("id untrimmed") << "{\"id\": \" 7 \"}"
                                  << "id"
                                  << " 7 ";
    QTest::newRow("name first") << "{\"name\":\"a\",\"username\":\"b\"}"
                                << "username"
                                << "a";
    QTest::newRow("username alias") << "{\"username\":\" b \"}"
                                    << "username"
                                    << "b";
    // The first key that is present decides, even when its value is empty.
    QTest::newRow("empty name no fallthrough") << "{\"name\":\"\",\"username\":\"b\"}"
                                               << "username"
                                               << "";
    // A null value counts as not present, so the next alias is tried.
    QTest::newRow("null name falls through") << "{\"name\":null,\"username\":\"b\"}"
                                             << "username"
                                             << "b";
    // The bare words "null" and "undefined", in any case and with padding, are treated as absent
    // rather than kept as text.
    QTest::newRow("null word absent") << "{\"email\":\"NULL\"}"
                                      << "email"
                                      << "<null>";
    QTest::newRow("undefined absent") << "{\"email\":\" undefined \"}"
                                      << "email"
                                      << "<null>";
    // When both spellings are given, `tkId` wins over `tiktokId`.
    QTest::newRow("tkId") << "{\"tkId\":\"x\",\"tiktokId\":\"y\"}"
                          << "tiktokId"
                          << "x";
    QTest::newRow("bio email alias") << "{\"bio\":\"m@x.io\",\"bio_email\":\"n@x.io\"}"
                                     << "bioEmail"
                                     << "m@x.io";
    QTest::newRow("area code alias") << "{\"countryCode\":\"us\"}"
                                     << "areaCode"
                                     << "us";
    QTest::newRow("label alias") << "{\"label_name\":\"VIP\"}"
                                 << "labelName"
                                 << "VIP";
    QTest::newRow("group id number") << "{\"group_id\":12}"
                                     << "groupId"
                                     << "12";
    // The date stays the text that was received; it is not parsed or reformatted.
    QTest::newRow("update time alias") << "{\"updatedAt\":\"2024-05-01\"}"
                                       << "updateTime"
                                       << "2024-05-01";
    // integers
    QTest::newRow("unread text") << "{\"unreadCount\":\" 12 \"}"
                                 << "unreadCount"
                                 << "12";
    QTest::newRow("unread alias") << "{\"unread\":3}"
                                  << "unreadCount"
                                  << "3";
    // A number loses its fraction: 3.9 gives 3, not 4.
    QTest::newRow("unread double truncates") << "{\"unread_count\":3.9}"
                                             << "unreadCount"
                                             << "3";
    // A text must be a whole integer. "3.5" is not cut down to 3 but gives 0, the same as garbage.
    QTest::newRow("unread decimal text 0") << "{\"unread_count\":\"3.5\"}"
                                           << "unreadCount"
                                           << "0";
    QTest::newRow("unread garbage 0") << "{\"unread_count\":\"abc\"}"
                                      << "unreadCount"
                                      << "0";
    QTest::newRow("follower alias") << "{\"follower\":\"1500\"}"
                                    << "followerCount"
                                    << "1500";
    QTest::newRow("video alias") << "{\"postCount\":9}"
                                 << "videoCount"
                                 << "9";
    QTest::newRow("sent count alias") << "{\"messageCount\":9}"
                                      << "sentMessageCount"
                                      << "9";
    // This is 2^53 + 1, the first integer a double cannot hold. Passing through a double anywhere
    // would turn the last digit into 2.
    QTest::newRow("big int64") << "{\"viewCount\":9007199254740993}"
                               << "viewCount"
                               << "9007199254740993";
    // status
    QTest::newRow("status case kept") << "{\"status\":\"Expired\"}"
                                      << "status"
                                      << "Expired";
    // A blank status gets the same default as a missing one.
    QTest::newRow("status empty off") << "{\"status\":\"  \"}"
                                      << "status"
                                      << "off";
    // logged-in rule
    QTest::newRow("logged bool") << "{\"isLoggedIn\":true,\"status\":\"off\"}"
                                 << "isLoggedIn"
                                 << "true";
    // Any non-zero number is enough here, in contrast to `isPinned`, where 2 is refused.
    QTest::newRow("logged number") << "{\"is_logged_in\":2}"
                                   << "isLoggedIn"
                                   << "true";
    // Only a boolean or a number settles this flag. The text "true" is passed over and the status
    // decides, which is off.
    QTest::newRow("logged text -> status") << "{\"isLoggedIn\":\"true\",\"status\":\"off\"}"
                                           << "isLoggedIn"
                                           << "false";
    // The status is matched without regard to case, although the stored text keeps its own.
    QTest::newRow("status Expired") << "{\"status\":\"Expired\"}"
                                    << "isLoggedIn"
                                    << "false";
    QTest::newRow("status limited") << "{\"status\":\"LIMITED\"}"
                                    << "isLoggedIn"
                                    << "true";
    // For a status that is not recognised, stored credentials decide: a cookie, or the parameter
    // in the next row, counts as logged in, and neither means logged out.
    QTest::newRow("unknown status cookie") << "{\"status\":\"weird\",\"cookie\":\"sid=1\"}"
                                           << "isLoggedIn"
                                           << "true";
    QTest::newRow("unknown status param") << "{\"status\":\"weird\",\"param\":\"{\\\"a\\\":1}\"}"
                                          << "isLoggedIn"
                                          << "true";
    QTest::newRow("unknown status bare") << "{\"status\":\"weird\"}"
                                         << "isLoggedIn"
                                         << "false";
    // account type and pro
    QTest::newRow("type 3") << "{\"type\":3}"
                            << "type"
                            << "business";
    QTest::newRow("type PRO") << "{\"type\":\"PRO\"}"
                              << "type"
                              << "business";
    QTest::newRow("type enterprise") << "{\"account_type\":\"enterprise\"}"
                                     << "type"
                                     << "business";
    QTest::newRow("type Personal") << "{\"type\":\"Personal\"}"
                                   << "type"
                                   << "personal";
    QTest::newRow("type 1") << "{\"type\":1}"
                            << "type"
                            << "ordinary";
    QTest::newRow("type normal") << "{\"accountType\":\"normal\"}"
                                 << "type"
                                 << "ordinary";
    // A type without a mapping is kept as text, so 2 stays "2" and does not become ordinary or
    // business.
    QTest::newRow("type 2") << "{\"type\":2}"
                            << "type"
                            << "2";
    // Unknown type words are kept too, but in lower case.
    QTest::newRow("type other lowered") << "{\"type\":\"Creator\"}"
                                        << "type"
                                        << "creator";
    QTest::newRow("type absent") << "{}"
                                 << "type"
                                 << "<null>";
    QTest::newRow("pro from type") << "{\"type\":\"business\"}"
                                   << "isProAccount"
                                   << "true";
    QTest::newRow("pro absent type") << "{}"
                                     << "isProAccount"
                                     << "false";
    // An explicit boolean wins over the type in both directions: type 3 alone would make this
    // account pro.
    QTest::newRow("pro bool false beats type") << "{\"is_pro_account\":false,\"type\":3}"
                                               << "isProAccount"
                                               << "false";
    // Text "1" is a clear yes, whereas text "false" in the next row is not taken as a no: there
    // the type still decides, and pro makes it true.
    QTest::newRow("pro text 1") << "{\"isProAccount\":\"1\"}"
                                << "isProAccount"
                                << "true";
    QTest::newRow("pro text false -> type") << "{\"isBusiness\":\"false\",\"type\":\"pro\"}"
                                            << "isProAccount"
                                            << "true";
    QTest::newRow("pro number") << "{\"isBusiness\":5}"
                                << "isProAccount"
                                << "true";
    // proxy
    QTest::newRow("proxy no mode -> session") << "{\"proxy\":\" 1.2.3.4:80 \"}"
                                              << "proxyMode"
                                              << "session";
    QTest::newRow("proxy trimmed") << "{\"proxy\":\" 1.2.3.4:80 \"}"
                                   << "proxy"
                                   << "1.2.3.4:80";
    // A given mode is trimmed and lowered; the session mode is just the fallback for a proxy that
    // comes without one.
    QTest::newRow("proxy mode lowered") << "{\"proxyMode\":\" GLOBAL \"}"
                                        << "proxyMode"
                                        << "global";
    // A blank proxy counts as no proxy, so the mode falls back to disabled and not to session.
    QTest::newRow("proxy empty absent") << "{\"proxy\":\"  \"}"
                                        << "proxyMode"
                                        << "disabled";
    // statistics
    QTest::newRow("stats missing") << "{}"
                                   << "canViewStatistics"
                                   << "true";
    QTest::newRow("stats yes") << "{\"canViewStatistics\":\"yes\"}"
                               << "canViewStatistics"
                               << "true";
    // Text that is neither yes nor no leaves the default in place, which is true.
    QTest::newRow("stats garbage") << "{\"canViewStatistics\":\"maybe\"}"
                                   << "canViewStatistics"
                                   << "true";
    QTest::newRow("stats No") << "{\"can_view_statistics\":\" No \"}"
                              << "canViewStatistics"
                              << "false";
    // The fraction is dropped before the test, so 0.4 counts as 0 and means no.
    QTest::newRow("stats 0") << "{\"canViewStatistics\":0.4}"
                             << "canViewStatistics"
                             << "false";
    QTest::newRow("stats text 0") << "{\"canViewStatistics\":\"0\"}"
                                  << "canViewStatistics"
                                  << "false";
    // true-or-1
    QTest::newRow("pinned 1") << "{\"isPinned\":1}"
                              << "isPinned"
                              << "true";
    // Only `true` or exactly 1 sets this flag; 2 and the text "true" both leave it off.
    QTest::newRow("pinned 2") << "{\"isPinned\":2}"
                              << "isPinned"
                              << "false";
    QTest::newRow("pinned text") << "{\"isPinned\":\"true\"}"
                                 << "isPinned"
                                 << "false";
    QTest::newRow("danger") << "{\"isDangerous\":true}"
                            << "isDangerous"
                            << "true";
    // fingerprints
    QTest::newRow("fp flag") << "{\"hasFingerprint\":1}"
                             << "hasFingerprint"
                             << "true";
    // The mere presence of a fingerprint object counts, even an empty one and even when the flag
    // says false.
    QTest::newRow("fp empty object") << "{\"hasFingerprint\":false,\"fingerprint\":{}}"
                                     << "hasFingerprint"
                                     << "true";
    QTest::newRow("fp list") << "{\"fingerprintInfo\":[]}"
                             << "hasFingerprint"
                             << "true";
    // A zero id or a blank text, as in the next row, is a placeholder and does not count as a
    // fingerprint.
    QTest::newRow("fp zero") << "{\"fingerprintId\":0}"
                             << "hasFingerprint"
                             << "false";
    QTest::newRow("fp blank text") << "{\"fingerprint\":\"  \"}"
                                   << "hasFingerprint"
                                   << "false";
    QTest::newRow("fp text") << "{\"fingerprint\":\"abc\"}"
                             << "hasFingerprint"
                             << "true";
    // The cloud flag is derived from `param`: a text with real content sets it, while blank forms
    // such as "{}", "null" or an empty object do not.
    QTest::newRow("cloud fp") << "{\"param\":\"{\\\"ua\\\":1}\"}"
                              << "hasCloudFingerprint"
                              << "true";
    QTest::newRow("cloud fp braces") << "{\"param\":\" {} \"}"
                                     << "hasCloudFingerprint"
                                     << "false";
    QTest::newRow("cloud fp null text") << "{\"param\":\"null\"}"
                                        << "hasCloudFingerprint"
                                        << "false";
    QTest::newRow("cloud fp object") << "{\"param\":{}}"
                                     << "hasCloudFingerprint"
                                     << "false";
    // A local fingerprint takes precedence, so the cloud flag stays off although `param` has
    // content.
    QTest::newRow("cloud fp hidden by local") << "{\"hasFingerprint\":true,\"param\":\"x\"}"
                                              << "hasCloudFingerprint"
                                              << "false";
    // avatars: empty values fall through here, slashes repaired
    QTest::newRow("avatar fallthrough") << "{\"avatarPath\":\"\",\"avatar\":null,\"avatar_url\":\"https://a/b.png\"}"
                                        << "avatar"
                                        << "https://a/b.png";
    // After both layers of escaping the value is `https:/cdn.x\img\a.png`. Backslashes become
    // slashes and the single slash after the scheme is doubled.
    QTest::newRow("avatar repair") << "{\"avatar\":\"https:/cdn.x\\\\img\\\\a.png\"}"
                                   << "avatar"
                                   << "https://cdn.x/img/a.png";
    // The decoded value is `http:\host\a.png`. Turning the backslashes gives `http:/host/a.png`,
    // and the scheme repair then adds the second slash.
    QTest::newRow("avatar http repair") << "{\"avatar\":\"http:\\\\host\\\\a.png\"}"
                                        << "avatar"
                                        << "http://host/a.png";
    // A path without a scheme gets its slashes turned and nothing put in front.
    QTest::newRow("avatar relative kept") << "{\"avatar_path\":\"uploads\\\\a.png\"}"
                                          << "avatar"
                                          << "uploads/a.png";
    QTest::newRow("avatar ok") << "{\"avatarUrl\":\"https://x/y\"}"
                               << "avatar"
                               << "https://x/y";
    QTest::newRow("avatar larger") << "{\"avatarLarger\":\"https://x/l\"}"
                                   << "avatarLarger"
                                   << "https://x/l";
  }
  void fields() {
    QFETCH(QString, json);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // The fetched variable `json` hides the namespace of the same name, but a name in front of
    // `::` is looked up among namespaces and types only, so `json::parse` still works.
    const Account a = Account::fromJson(json::parse(json.toUtf8()).as_object());
    // The leading `::` is required: the fetched string `field` hides the helper function.
    QCOMPARE(::field(a, field), expected);
  }

  void epochs_data() {
    QTest::addColumn<QString>("json");
    // Optional times cannot be compared directly with a table value, so -1 stands for absent; no
    // valid row yields a negative time.
    QTest::addColumn<qint64>("expectedMs");  // -1: absent
    const qint64 ms = 1'700'000'000'000LL;
    // The unit is told from the size of the number: 1700000000 is taken as seconds and multiplied
    // by 1000, while 1700000000000 below is taken as milliseconds as it stands. Both are the same
    // instant.
    QTest::newRow("seconds number") << "{\"lastActiveAt\":1700000000}" << ms;
    QTest::newRow("seconds text") << "{\"lastActiveAt\":\"1700000000\"}" << ms;
    // This and the next row also cover three other spellings of the key; all of them fill
    // `lastActiveAt`.
    QTest::newRow("millis number") << "{\"last_message_at_ms\":1700000000000}" << ms;
    QTest::newRow("millis text") << "{\"lastMessageAt\":\" 1700000000000 \"}" << ms;
    // Zero and negative numbers mean never active rather than a date in or before 1970.
    QTest::newRow("zero absent") << "{\"lastActiveAt\":0}" << qint64(-1);
    QTest::newRow("negative absent") << "{\"lastActiveAt\":-5}" << qint64(-1);
    QTest::newRow("iso utc") << "{\"last_active_at\":\"2023-11-14T22:13:20Z\"}" << ms;
    QTest::newRow("iso millis") << "{\"lastActiveAt\":\"2023-11-14T22:13:20.000Z\"}" << ms;
    // Text that is neither a number nor a date is dropped quietly and the rest of the row
    // survives, unlike the oversized numbers tested further down.
    QTest::newRow("bad text absent") << "{\"lastActiveAt\":\"yesterday\"}" << qint64(-1);
    QTest::newRow("empty absent") << "{\"lastActiveAt\":\"  \"}" << qint64(-1);
    // The fraction is cut before scaling, so the result is the full second and not 700 ms later.
    QTest::newRow("double seconds") << "{\"lastActiveAt\":1700000000.7}" << ms;
  }
  void epochs() {
    QFETCH(QString, json);
    QFETCH(qint64, expectedMs);
    const Account a = Account::fromJson(json::parse(json.toUtf8()).as_object());
    if (expectedMs < 0) {
      QVERIFY(!a.lastActiveAt);
    } else {
      // Must come before the dereferences below: a failed `QVERIFY` returns from the slot, and
      // reading an empty optional would be undefined.
      QVERIFY(a.lastActiveAt.has_value());
      QCOMPARE(a.lastActiveAt->toMSecsSinceEpoch(), expectedMs);
      // Kept in UTC, so that sorting and comparing never consult the time zone.
      QCOMPARE(a.lastActiveAt->timeSpec(), Qt::UTC);
    }
  }

  // One millisecond above 8,640,000,000,000,000, which is 100 million days. The value is far too
  // large to be seconds, so it is judged as milliseconds.
  void epochOutOfRangeMakesRowUnreadable_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("ms too big") << "{\"lastActiveAt\":8640000000000001}";
    // These 23 digits do not fit in 64 bits. They must count as a number out of range, not as
    // unreadable text, which would merely be absent.
    QTest::newRow("text too big") << "{\"lastActiveAt\":\"99999999999999999999999\"}";
    // A double this large cannot be cast to an integer without undefined behaviour, so its range
    // has to be checked while it is still a double.
    QTest::newRow("double too big") << "{\"lastActiveAt\":1e300}";
  }
  void epochOutOfRangeMakesRowUnreadable() {
    QFETCH(QString, json);
    // The exception rejects the whole record; the caller gets no account with just the time left
    // out.
    QVERIFY_THROWS_EXCEPTION(AppException, Account::fromJson(json::parse(json.toUtf8()).as_object()));
  }

  void isoDateTexts() {
    // Covers three cases at once: a space in place of the `T`, a text that is no date, and a time
    // with its own offset.
    const Account a = read(
        "{\"username_updated_at\":\"2024-03-01 10:00:00\",\"nickname_updated_at\":\"nope\", "
        "\"loginTime\":\"2024-03-02T08:30:00+08:00\"}");
    QVERIFY(a.usernameUpdatedAt.has_value());
    // Without a zone the text is local time.
    QCOMPARE(a.usernameUpdatedAt->toLocalTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    // An unreadable date leaves this field empty and does not disturb the others.
    QVERIFY(!a.nicknameUpdatedAt);
    QVERIFY(a.lastLoginTime.has_value());
    // 08:30 at +08:00 is 00:30 UTC, so the offset was applied and not just ignored.
    QCOMPARE(a.lastLoginTime->toUTC().time(), QTime(0, 30));
    // The last sign-in keeps the backend's own offset: it is shown as received.
    QCOMPARE(a.lastLoginTime->offsetFromUtc(), 8 * 3600);
    // Formatting without a conversion gives the backend's wall clock, whatever zone the test
    // machine uses.
    QCOMPARE(a.lastLoginTime->toString("yyyy-MM-dd HH:mm"), QStringLiteral("2024-03-02 08:30"));
  }

  // A live session cookie and the fingerprint parameter are never kept: only their
  // presence (and a fixed digest for change detection) survive, and toJson writes null.
  void credentialsAreNeverKept() {
    // Both secrets contain the same marker word, so one search of the output covers the cookie and
    // the parameter.
    const Account a =
        read("{\"id\":1,\"cookie\":\"sessionid=SECRET-COOKIE\",\"param\":\"{\\\"fp\\\":\\\"SECRET-PARAM\\\"}\"}");
    QVERIFY(a.hasCookie);
    QVERIFY(a.hasFingerprintParam);
    // The digest lets a changed cookie be noticed without keeping the cookie itself.
    QVERIFY(a.cookieDigest != 0);
    const QByteArray out = json::serialize(a.toJson());
    QVERIFY(!out.contains("SECRET"));
    // The keys are still written, with null values; dropping them would change the key count and
    // positions checked in `toJsonOrderAndForms`.
    QCOMPARE(field(a, "cookie"), QStringLiteral("<null>"));
    QCOMPARE(field(a, "fingerprintParam"), QStringLiteral("<null>"));
    const Account b = read("{\"id\":1,\"cookie\":\"sessionid=OTHER\"}");
    QVERIFY(b.cookieDigest != a.cookieDigest);
    // This row has no id and no parameter, yet the digest is equal: it depends on the cookie text
    // alone.
    QCOMPARE(read("{\"cookie\":\"sessionid=SECRET-COOKIE\"}").cookieDigest, a.cookieDigest);
  }

  void toJsonOrderAndForms() {
    const Account a = read("{\"id\":\"9\",\"name\":\"n\",\"lastActiveAt\":1700000000,\"unread_count\":\"4\"}");
    const json::object o = a.toJson();
    // The number and order of the keys are fixed by this test. A new output field has to be
    // reflected in the count, and in the positions below if it is inserted before them.
    QCOMPARE(int(o.size()), 45);
    QStringList keys;
    // Boost.JSON objects iterate in insertion order, so this is the order in which `toJson` wrote
    // the keys.
    for (const auto &kv : o) keys << json::toQString(kv.key());
    QCOMPARE(keys.first(), QStringLiteral("id"));
    QCOMPARE(keys.at(22), QStringLiteral("cookie"));
    QCOMPARE(keys.at(29), QStringLiteral("lastActiveAt"));
    QCOMPARE(keys.last(), QStringLiteral("groupId"));
    // The row held the text "4"; the output has a real integer.
    QVERIFY(o.at("unreadCount").is_int64());
    const QString iso = json::toQString(o.at("lastActiveAt").as_string());
    // The time is written as local time with milliseconds and no zone suffix, although the record
    // holds UTC. The expected text is built from the same instant in local time, so the test
    // passes in any zone.
    QCOMPARE(iso, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
  }

  void copyWithReplacesOnlyGiven() {
    const Account a =
        read("{\"id\":\"1\",\"name\":\"x\",\"unread_count\":2,\"lastActiveAt\":1700000000,\"isPinned\":1}");
    // Fields not named in the braces keep their old values. Designated initialisers must follow
    // the declaration order of the changes struct, so reordering its members breaks callers like
    // these.
    const Account b = a.copyWith({.unreadCount = 5});
    QCOMPARE(b.unreadCount, 5);
    QVERIFY(b.isPinned);
    QCOMPARE(b.lastActiveAt, a.lastActiveAt);
    // A changed copy gets a different revision, so the two can be told apart without comparing
    // every field.
    QVERIFY(b.revision != a.revision);
    // An explicit `false` has to be told from a field not given, otherwise a pinned account could
    // never be unpinned this way.
    const Account c = a.copyWith({.isPinned = false, .sortOrder = 3, .notificationCount = 7});
    QVERIFY(!c.isPinned);
    QCOMPARE(c.sortOrder, 3);
    QCOMPARE(c.notificationCount, 7);
    // The copy is made from `a`, which still has 2; building `b` did not alter it.
    QCOMPARE(c.unreadCount, 2);
    // An empty set of changes must give equal content.
    QVERIFY(a.sameContent(a.copyWith({})));
  }

  // The status word read with the record stands in for the status text in the rules over
  // the whole list: it must be the word the text itself gives, in a copy too.
  void statusWordReadWithTheRecordIsTheTextsWord_data() {
    QTest::addColumn<QByteArray>("status");  // the row's `status` value as JSON, "" for absent
    // The value is spliced into the row as raw JSON, so a row can also hold a number, and an empty
    // array leaves the key out entirely.
    QTest::addColumn<int>("word");
    using W = Account::StatusWord;
    QTest::newRow("on") << QByteArray("\"on\"") << int(W::On);
    QTest::newRow("ON padded") << QByteArray("\"  ON \"") << int(W::On);
    QTest::newRow("off") << QByteArray("\"off\"") << int(W::Off);
    // Absent, blank and the word "null" all end up as the default text "off", so the word must be
    // Off rather than Other.
    QTest::newRow("absent: the default off") << QByteArray() << int(W::Off);
    QTest::newRow("blank: the default off") << QByteArray("\"   \"") << int(W::Off);
    QTest::newRow("null text: the default off") << QByteArray("\"null\"") << int(W::Off);
    QTest::newRow("Active") << QByteArray("\"Active\"") << int(W::Active);
    // Trimming covers tabs as well as spaces.
    QTest::newRow("limited, tab") << QByteArray("\"limited\\t\"") << int(W::Limited);
    QTest::newRow("EXPIRED") << QByteArray("\"EXPIRED\"") << int(W::Expired);
    QTest::newRow("arrears") << QByteArray("\"arrears\"") << int(W::Arrears);
    QTest::newRow("Ban") << QByteArray("\"Ban\"") << int(W::Ban);
    QTest::newRow("banned") << QByteArray("\" banned\"") << int(W::Banned);
    // Words are matched whole: "online" begins with "on" but is Other.
    QTest::newRow("a word inside another") << QByteArray("\"online\"") << int(W::Other);
    QTest::newRow("two words") << QByteArray("\"on off\"") << int(W::Other);
    // Text outside ASCII must not be mistaken for a known word, and it takes the same path to
    // Other.
    QTest::newRow("CJK") << QByteArray("\"在线\"") << int(W::Other);
    // The number 1 becomes the text "1". It is not read as on, even though 1 means true for
    // several flags.
    QTest::newRow("a number") << QByteArray("1") << int(W::Other);
  }
  // The word is obtained in several ways: stored by `fromJson`, computed from the text, computed
  // by the static function, carried through a copy and read from a hand-built record. All must
  // agree, because rules over the list rely on the stored one.
  void statusWordReadWithTheRecordIsTheTextsWord() {
    QFETCH(QByteArray, status);
    QFETCH(int, word);
    // `isLoggedIn` is set in both forms so that `isNormalOnline` below depends on the status
    // alone.
    const QByteArray text = status.isEmpty() ? QByteArray("{\"id\":\"1\",\"isLoggedIn\":true}")
                                             : "{\"id\":\"1\",\"isLoggedIn\":true,\"status\":" + status + "}";
    const Account a = Account::fromJson(json::parse(text).as_object());
    // The stored member is checked apart from the accessor, since the accessor could hide a word
    // that was never stored by computing it from the text.
    QCOMPARE(int(a.readStatusWord), word);
    QCOMPARE(int(a.statusWord()), word);
    // The full path: the same record without the word read at load reads its text.
    Account unread = a;
    // `Unread` marks a word not yet taken from the text, which makes `statusWord()` compute it.
    unread.readStatusWord = Account::StatusWord::Unread;
    QCOMPARE(int(unread.statusWord()), word);
    QCOMPARE(int(Account::statusWordOf(a.status)), word);
    // The expected value is worked out from the text here, independently of the word, so both
    // cannot be wrong in the same way.
    QCOMPARE(a.isNormalOnline(), a.status.trimmed().toLower() == QLatin1String("on"));
    QCOMPARE(unread.isNormalOnline(), a.isNormalOnline());
    // The copy changes an unrelated field; the status word has to come along with the status text.
    QCOMPARE(int(a.copyWith({.unreadCount = 3}).statusWord()), word);
    // A record built field by field reads the text it was given.
    Account built;
    // Nothing is derived for a record built by hand, so the login flag has to be set like any
    // other field.
    built.isLoggedIn = true;
    built.status = a.status;
    QCOMPARE(int(built.statusWord()), word);
    QCOMPARE(built.isNormalOnline(), a.isNormalOnline());
  }

  void displayName() {
    // A non-blank alias wins; a blank one falls back to the username, and with neither the result
    // is empty.
    QCOMPARE(read("{\"name\":\"user\",\"alias\":\"Shop\"}").displayName(), QStringLiteral("Shop"));
    QCOMPARE(read("{\"name\":\"user\",\"alias\":\"  \"}").displayName(), QStringLiteral("user"));
    QCOMPARE(read("{\"alias\":null}").displayName(), QString());
  }
};

// The record needs no window, so a core application is enough. The moc output is included below
// because the test class with `Q_OBJECT` is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(AccountRecordTest)
#include "tst_account_record.moc"
