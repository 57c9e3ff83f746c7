// Message history against the stand-in: the history page and its compatibility path, the
// account's recent messages, the TikTok-side sources with their direct-route retries,
// interaction lists, the user profile with its deactivated answer, and id encoding.
#include "families_util.h"

using namespace families;

namespace {
// Checks how the client's message-history calls build their queries, read replies and word their
// failures, by running them against a test server that logs the requests it receives. The request
// tests follow one path: script a reply or rely on the demo data, drive the call with run(), then
// compare the outcome with the logged query, headers and request count. The parser tests skip the
// server and feed JSON straight to ApiService's static functions. Scripted replies are used up in
// the order they were queued, after which the demo data answers again, so the order of script()
// and run() inside a test matters.
const QString kMain = QStringLiteral("/cs-workstation/chat/conversations/%1/messages");
const QString kCompat = QStringLiteral("/cs-workstation/chat/messages");
}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one named like it plus _data,
// so renaming one of a pair means renaming both. The tests share nothing except the Fixture
// pointer, which is replaced between them.
class ApiHistoryTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Fixture> f;

 private slots:
  // Runs before every test function and again before every data row, so the request log and the
  // script queue start empty and indices such as value(0) count from that row's own first request.
  void init() { f = std::make_unique<Fixture>(); }
  // Destroys the Fixture before the next init(), so two of them never exist side by side.
  void cleanup() { f.reset(); }

  // Loads one demo conversation twice, first whole and then from a cursor, and checks the query
  // sent each time. Account and conversation come from the demo data rather than from literals, so
  // new demo ids do not break the test, while a new message count does.
  void demoHistoryPagesByCursor() {
    const auto &c = f->demo().conversations(f->demo().accounts().first().id).first();
    auto first = run(f->api().getCSChatMessages(QString::number(c.accountId), c.id));
    QVERIFY2(!first->failed(), qPrintable(first->error.value_or(QString())));
    const auto &messages = first->value->at("messages").as_array();
    QCOMPARE(int(messages.size()), 10);  // the demo conversation holds 10
    // value(0) yields a default request when the log is empty, so a missing request shows up as a
    // failed comparison instead of a crash.
    const auto sent = f->log(kMain.arg(c.id)).value(0);
    QCOMPARE(queryText(sent),
             QStringLiteral("account_id=%1&page=1&page_size=20&allow_remote_fallback=false").arg(c.accountId));
    // The id travels as one encoded segment (its colons escaped).
    QVERIFY(sent.rawPath.contains(QUrl::toPercentEncoding(c.id)));

    // Index 5 splits the ten messages in half. Getting five back fits a list that runs from oldest
    // to newest and a cursor that leaves out its own row: indices 0 to 4 remain.
    const qint64 oldestRow = messages.at(5).at("row_id").as_int64();
    auto older = run(f->api().getCSChatMessages(QString::number(c.accountId), c.id, false, std::nullopt, oldestRow));
    QVERIFY(!older->failed());
    QCOMPARE(int(older->value->at("messages").as_array().size()), 5);
    QVERIFY(queryText(f->log(kMain.arg(c.id)).value(1)).endsWith(QStringLiteral("&before_row_id=%1").arg(oldestRow)));
  }

  // Covers the argument clean-up done before sending: a blank conversation id is refused locally,
  // while a blank account id is tolerated and simply left out of the query.
  void historyArguments() {
    auto blank = run(f->api().getCSChatMessages(QStringLiteral(" "), QStringLiteral("  ")));
    QCOMPARE(blank->error.value_or(QString()), QStringLiteral("conversationId 不能为空"));
    QCOMPARE(f->server().requestCount(), 0);
    f->script("GET", kMain.arg(QStringLiteral("c1")),
              Reply::envelope(boost::json::object{{"messages", boost::json::array()}}));
    // The blank account drops account_id, " c1 " is trimmed to c1 in the path, and neither 0 nor
    // -3 turns up as a cursor. The positive 17 does, as before_official_ms.
    auto out = run(f->api().getCSChatMessages(QStringLiteral("  "), QStringLiteral(" c1 "), true, 0, -3, 17));
    QVERIFY(!out->failed());
    QCOMPARE(queryText(f->log(kMain.arg(QStringLiteral("c1"))).value(0)),
             QStringLiteral("page=1&page_size=20&allow_remote_fallback=true&before_official_ms=17"));
  }

  // Rows are first replies of the main path. 403 and 401 end the call at once, since asking
  // another path would not change a refusal of access. A 404, or a 200 whose body cannot be used,
  // moves on to the compatibility path.
  void historyFallback_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("compatSent");
    QTest::addColumn<QString>("error");  // with the compatibility path failing with 500 {"message":"兼容坏了"}

    QTest::newRow("403 stops") << 403 << QByteArray(R"({"message":"无权查看"})") << false << "无权查看";
    // With no message in the body the text is built from the status line behind the call's own
    // prefix; the 403 row above shows a server message passed on bare.
    QTest::newRow("401 no body") << 401 << QByteArray("{}") << false << "获取消息历史失败: HTTP 401 Unauthorized";
    QTest::newRow("404 falls back")
        << 404 << QByteArray(R"({"message":"nope"})") << true
        << "获取消息历史失败: Exception: RESTful路径失败: HttpFailure [bad response]: HTTP 404 Not Found"
           " | 兼容路径失败: HttpFailure [bad response]: HTTP 500 Internal Server Error";
    // Status 200 is not enough: data is a list where an object is needed, so the body's error text
    // becomes the reason quoted for the first path.
    QTest::newRow("refused shape falls back")
        << 200 << QByteArray(R"({"code":"success","data":[1],"error":"坏"})") << true
        << "获取消息历史失败: Exception: RESTful路径失败: Exception: 坏 | 兼容路径失败: HttpFailure [bad response]: "
           "HTTP 500 "
           "Internal Server Error";
    QTest::newRow("list body")
        << 200 << QByteArray("[]") << true
        << "获取消息历史失败: Exception: RESTful路径失败: Exception: 消息列表响应格式无效 | 兼容路径失败: "
           "HttpFailure [bad response]: HTTP 500 Internal Server Error";
  }

  // Plays one row with both paths scripted. The compatibility reply is queued even for rows that
  // must stop early, so a wrong fallback would be logged and counted on that path.
  void historyFallback() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, compatSent);
    QFETCH(QString, error);
    f->script("GET", kMain.arg(QStringLiteral("c9")), Reply::raw(status, body, "application/json"));
    f->script("GET", kCompat, Reply::raw(500, R"({"message":"兼容坏了"})", "application/json"));
    auto out = run(f->api().getCSChatMessages(QStringLiteral("7"), QStringLiteral("c9")));
    QVERIFY(out->failed());
    QCOMPARE(f->log(kCompat).size(), compatSent ? 1 : 0);
    // The conversation id moves from the path into the query here, because the compatibility path
    // is the same for all conversations. Rows that fall back are matched on the opening and the
    // separator of the text, rows that stop on the whole text.
    if (compatSent) {
      QCOMPARE(queryText(f->log(kCompat).value(0)),
               QStringLiteral("conversation_id=c9&account_id=7&page=1&page_size=20&allow_remote_fallback=false"));
      // The 500 body carries a message, but failure texts of a chain are the client's own.
      QVERIFY2(out->error->startsWith(QStringLiteral("获取消息历史失败: Exception: RESTful路径失败: ")),
               qPrintable(*out->error));
      QVERIFY(out->error->contains(QStringLiteral(" | 兼容路径失败: ")));
    } else {
      QCOMPARE(*out->error, error);
    }
  }

  // Lists the reply forms the history parser accepts and the order in which it looks for a refusal
  // text: message first, then error, then the fixed default.
  void historyReplyShapes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("key");    // a key the result holds, or "" for a failure
    QTest::addColumn<QString>("error");  // the H1 refusal
    QTest::newRow("data") << QByteArray(R"({"code":"success","data":{"messages":[]}})") << "messages"
                          << "";
    // The key x surviving shows that a body with messages at the top level is returned whole, not
    // cut down to known fields. Code 0 counts as success here, next to the word "success".
    QTest::newRow("messages top") << QByteArray(R"({"code":0,"messages":[],"x":1})") << "x"
                                  << "";
    // pagination alone is enough for acceptance, without any code or messages.
    QTest::newRow("pagination top") << QByteArray(R"({"pagination":{}})") << "pagination"
                                    << "";
    QTest::newRow("data list, message") << QByteArray(R"({"code":"success","data":[],"message":"M"})") << ""
                                        << "M";
    QTest::newRow("nothing") << QByteArray(R"({"code":"success"})") << ""
                             << "获取消息历史失败";
    QTest::newRow("error when message null") << QByteArray(R"({"message":null,"error":"E"})") << ""
                                             << "E";
  }

  // Both outcomes are guarded. A refusal row that parses anyway stops at the check for an empty
  // key, and an accepted row that throws compares the exception's text with an empty string.
  void historyReplyShapes() {
    QFETCH(QByteArray, body);
    QFETCH(QString, key);
    QFETCH(QString, error);
    try {
      const json::object out = ApiService::parseCSChatMessageResponse(json::parse(body));
      QVERIFY(!key.isEmpty());
      QVERIFY(out.contains(key.toStdString()));
    } catch (const AppException &e) {
      QCOMPARE(e.message(), error);
    }
  }

  // Checks the limit bounds and the two-path chain: 0 becomes the default 80, and 500 is cut to
  // 200. The first call runs before anything is scripted, so it reads the demo data.
  void recentMessages() {
    const qint64 account = f->demo().accounts().first().id;
    auto out = run(f->api().getCSChatAccountRecentMessages(QString::number(account), 0));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    QCOMPARE(
        queryText(f->log(QStringLiteral("/cs-workstation/chat/accounts/%1/recent-messages").arg(account)).value(0)),
        QStringLiteral("limit=80"));
    QCOMPARE(out->value->at("count").as_int64(), 6);

    // Every failure of the new path, 403 included, goes on to the compatibility path.
    f->script("GET", QStringLiteral("/cs-workstation/chat/accounts/%1/recent-messages").arg(account),
              jsonBody(403, R"({"message":"x"})"));
    f->script("GET", QStringLiteral("/cs-workstation/chat/recent-messages"), jsonBody(200, R"({"count":0})"));
    auto compat = run(f->api().getCSChatAccountRecentMessages(QString::number(account), 500));
    QVERIFY(!compat->failed());
    QCOMPARE(queryText(f->log(QStringLiteral("/cs-workstation/chat/recent-messages")).value(0)),
             QStringLiteral("account_id=%1&limit=200").arg(account));

    // Both paths now answer 200 with unusable bodies, an empty object and a list. The final error
    // joins the two reasons, so neither is lost.
    f->script("GET", QStringLiteral("/cs-workstation/chat/accounts/%1/recent-messages").arg(account),
              jsonBody(200, "{}"));
    f->script("GET", QStringLiteral("/cs-workstation/chat/recent-messages"), jsonBody(200, "[]"));
    auto both = run(f->api().getCSChatAccountRecentMessages(QString::number(account), 5));
    QCOMPARE(
        both->error.value_or(QString()),
        QStringLiteral("获取账号最近消息失败: Exception: 新版路径失败: Exception: 获取账号最近消息失败 | 兼容路径失败: "
                       "Exception: 账号最近消息响应格式无效"));
    // The blank id is reported without the usual prefix, unlike the failures gathered from the two
    // paths.
    auto blank = run(f->api().getCSChatAccountRecentMessages(QStringLiteral(" "), 5));
    QCOMPARE(blank->error.value_or(QString()), QStringLiteral("accountId 不能为空"));
  }

  // Follows the chain through two sources, each with one possible retry that bypasses the proxy.
  // The wording of the error decides on the retry, not the status: both rounds answer the first
  // path with 502, but only the text about a proxy tunnel leads to a second request there.
  void userMessagesChain() {
    const QString first = QStringLiteral("/tiktok-client/message/user-messages");
    const QString second = QStringLiteral("/accounts/messages/user-messages");
    // Both paths fail without a proxy-like text: two requests.
    f->script("GET", first, jsonBody(502, R"({"message":"上游错误"})"));
    f->script("GET", second, jsonBody(500, R"({"error":"内部错误"})"));
    auto plain = run(f->api().getTikTokUserMessages(QStringLiteral("3"), 0));
    QCOMPARE(plain->error.value_or(QString()),
             QStringLiteral("获取 TikTok 用户消息失败: Exception: 上游错误 | accounts 用户消息失败: 内部错误"));
    QCOMPARE(f->log(first).size() + f->log(second).size(), 2);

    // Both proxy-like, retries fail too: four requests, the retries with the direct header.
    f->server().clearLog();
    // The last argument queues the reply twice, once for the normal request and once for the
    // direct retry. With a single copy the retry would get the demo data and succeed.
    f->script("GET", first, jsonBody(502, R"({"message":"proxy tunnel failed"})"), 2);
    f->script("GET", second, jsonBody(502, R"({"message":"cannot connect to proxy"})"), 2);
    auto proxied = run(f->api().getTikTokUserMessages(QStringLiteral("3"), 40));
    QCOMPARE(
        proxied->error.value_or(QString()),
        QStringLiteral("获取 TikTok 用户消息失败: Exception: proxy tunnel failed | tiktok-client 直连重试失败: proxy "
                       "tunnel failed | accounts 用户消息失败: cannot connect to proxy | accounts 直连重试失败: cannot "
                       "connect to proxy"));
    QCOMPARE(f->log(first).size(), 2);
    QCOMPARE(f->log(second).size(), 2);
    // The first attempt must not carry the header, otherwise it would already be a direct request
    // and the retry would add nothing.
    QVERIFY(!f->log(first).value(0).hasHeader("x-proxy"));
    QCOMPARE(f->log(first).value(1).header("x-proxy"), QByteArray("__direct__"));
    QCOMPARE(f->log(second).value(1).header("x-proxy"), QByteArray("__direct__"));
    QCOMPARE(queryText(f->log(first).value(0)), QStringLiteral("account_id=3&cursor=40"));

    // The demo data through the first path.
    const qint64 account = f->demo().accounts().first().id;
    // The scripted replies for this path are used up by now, three queued and three requested, so
    // the demo data answers.
    auto ok = run(f->api().getTikTokUserMessages(QString::number(account), 0));
    QVERIFY2(!ok->failed(), qPrintable(ok->error.value_or(QString())));
    QVERIFY(ok->value->contains("messages"));
  }

  // Rows pair a first reply with an optional retry reply. "Tunnel closed" and "unexpected EOF"
  // lead to a direct retry, whereas "upstream timeout" does not, even with status 504.
  void tiktokReadsRetryDirect_data() {
    QTest::addColumn<QByteArray>("firstBody");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<QByteArray>("retryBody");  // empty: no retry expected
    QTest::addColumn<QString>("error");         // empty: success
    QTest::newRow("tunnel then ok") << QByteArray(R"({"message":"Tunnel closed"})") << 502 << QByteArray(R"({"ok":1})")
                                    << "";
    QTest::newRow("timeout text no retry")
        << QByteArray(R"({"message":"upstream timeout"})") << 504 << QByteArray() << "upstream timeout";
    // The retry answers 200 but with a list, so it fails as well, and the error keeps the first
    // reason ahead of the retry's.
    QTest::newRow("retry list") << QByteArray(R"({"message":"unexpected EOF"})") << 502 << QByteArray("[1]")
                                << "unexpected EOF | 直连重试失败: Exception: 直连重试响应格式无效";
    // A malformed 200 reply is a format error, not a connection problem, so no retry follows.
    QTest::newRow("first list") << QByteArray("[]") << 200 << QByteArray()
                                << "获取 TikTok 会话消息失败: Exception: 获取 TikTok 会话消息失败: 响应格式无效";
  }

  // retryBody serves twice: it is the second scripted reply, and its being empty means exactly one
  // request is expected.
  void tiktokReadsRetryDirect() {
    QFETCH(QByteArray, firstBody);
    QFETCH(int, firstStatus);
    QFETCH(QByteArray, retryBody);
    QFETCH(QString, error);
    const QString path = QStringLiteral("/tiktok-client/message/conversation/messages");
    f->script("GET", path, Reply::raw(firstStatus, firstBody, "application/json"));
    if (!retryBody.isEmpty()) f->script("GET", path, Reply::raw(200, retryBody, "application/json"));
    // The id contains a slash and a question mark on purpose. It must arrive as one complete query
    // value, without altering the path or starting a new query.
    auto out =
        run(f->api().getTikTokConversationMessages(QStringLiteral("5"), QStringLiteral("c/1?x"), QStringLiteral("77")));
    QCOMPARE(out->error.value_or(QString()), error);
    QCOMPARE(f->log(path).size(), retryBody.isEmpty() ? 1 : 2);
    QCOMPARE(queryText(f->log(path).value(0)),
             QStringLiteral("account_id=5&conversation_id=c/1?x&conversation_short_id=77&cursor=0"));
    if (!retryBody.isEmpty()) QCOMPARE(f->log(path).value(1).header("x-proxy"), QByteArray("__direct__"));
  }

  // Incomplete arguments are refused before sending, with the name of the operation in the text.
  // The request count is checked before the valid call, which does reach the server.
  void tiktokReadArguments() {
    auto a =
        run(f->api().getAccountConversationMessages(QStringLiteral("5"), QStringLiteral("c"), QStringLiteral(" ")));
    QCOMPARE(a->error.value_or(QString()), QStringLiteral("获取账号会话消息失败: 参数不完整"));
    auto b = run(f->api().getTikTokConversationRequestMessages(QString(), QStringLiteral("1")));
    QCOMPARE(b->error.value_or(QString()), QStringLiteral("获取 TikTok 请求箱消息失败: 参数不完整"));
    QCOMPARE(f->server().requestCount(), 0);
    auto ok = run(f->api().getTikTokConversationRequestMessages(QStringLiteral("5"), QStringLiteral("1")));
    QVERIFY(!ok->failed());
  }

  // Rows describe where the list may sit: under data.list, rows, interactions, payload.records, or
  // as data itself.
  void interactionLists_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    // An empty list does not end the search, so the one row further on is found. The notification
    // pages behave the other way round and stop at the first list, even an empty one.
    QTest::newRow("rows after empty data.list") << QByteArray(R"({"data":{"list":[]},"rows":[{"id":1}]})") << 1;
    // Numbers, strings and empty objects are dropped, so three entries leave none.
    QTest::newRow("only junk") << QByteArray(R"({"interactions":[1,"x",{}]})") << 0;
    QTest::newRow("payload records") << QByteArray(R"({"payload":{"records":[{"a":1},{"b":2}]}})") << 2;
    QTest::newRow("data is the list") << QByteArray(R"({"data":[{"a":1}]})") << 1;
    QTest::newRow("empty") << QByteArray("{}") << 0;
  }

  void interactionLists() {
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QCOMPARE(ApiService::findInteractionList(json::parse(body).as_object()).size(), count);
  }

  // The page size is capped, 999 becoming 200, and a 500 without a message is reported by its
  // status line.
  void interactionsRequest() {
    const qint64 account = f->demo().accounts().first().id;
    auto out = run(f->api().getTikTokInteractionsByAccount(QString::number(account), 999));
    QVERIFY(!out->failed());
    QCOMPARE(out->value->size(), 6);
    QCOMPARE(queryText(f->log(QStringLiteral("/tiktok-interactions")).value(0)),
             QStringLiteral("account_id=%1&page=1&page_size=200").arg(account));
    f->script("GET", QStringLiteral("/tiktok-interactions"), jsonBody(500, "{}"));
    auto failed = run(f->api().getTikTokInteractionsByAccount(QString::number(account), 1));
    QCOMPARE(failed->error.value_or(QString()), QStringLiteral("获取互动记录失败: HTTP 500 Internal Server Error"));
  }

  // Separates three outcomes: a profile, a deactivated account that fails with its own text, and
  // no profile at all, which is a success holding nothing.
  void profileFromDemoAndDeactivated() {
    const auto &c = f->demo().conversations(f->demo().accounts().first().id).first();
    auto out = run(f->api().getCollectUserProfileByUid(QString::number(c.accountId), c.peerUid));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    QVERIFY(out->value->has_value());
    // The two dereferences peel off two optionals: the outer one is the result of the call, the
    // inner one says whether a profile was found.
    const json::object &p = **out->value;
    QCOMPARE(int(p.size()), 18);
    QCOMPARE(json::toQString(p.at("uid").as_string()), c.peerUid);
    QCOMPARE(json::toQString(p.at("avatar").as_string()), c.peerAvatar);
    // The key must be present with a null value; at() throws if it is missing.
    QVERIFY(p.at("message_chat_entry").is_null());
    QCOMPARE(queryText(f->server().requests().last()),
             QStringLiteral("account_id=%1&tiktok_uid=%2&profile_mode=public").arg(c.accountId).arg(c.peerUid));

    auto gone = run(f->api().getCollectUserProfileByUid(QStringLiteral("1"), QStringLiteral("404404")));
    QCOMPARE(gone->error.value_or(QString()), QStringLiteral("该会话用户已被注销"));
    // A blank account id is not an error for this call, it just gives no profile. Callers
    // therefore have to test the inner optional even after a success.
    auto none = run(f->api().getCollectUserProfileByUid(QStringLiteral(" "), QStringLiteral("1")));
    QVERIFY(!none->failed());
    QVERIFY(!none->value->has_value());
  }

  // Rows cover how a deactivated account is recognised and where the uid is read from.
  void profileReplies_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("uid");  // "" = nothing; "!" = deactivated
    // The status code is accepted as text and outranks the user object, so the uid "1" in the same
    // body is ignored.
    QTest::newRow("status text 2065") << QByteArray(R"({"status_code":"2065","user":{"uid":"1"}})") << "!";
    // The JSON escape stands for an apostrophe, and the phrase is matched regardless of case.
    QTest::newRow("capital message") << QByteArray("{\"status_msg\":\"USER DOESN\\u0027T EXIST\"}") << "!";
    QTest::newRow("empty user, data holds uid") << QByteArray(R"({"user":{},"data":{"uid":"55"}})") << "55";
    // A numeric user_id is taken when uid is absent and becomes the text "77".
    QTest::newRow("user_id only") << QByteArray(R"({"data":{"user":{"user_id":77}}})") << "77";
    QTest::newRow("no id") << QByteArray(R"({"user":{"nickname":"x"}})") << "";
  }

  // "55" is passed as the requested uid but does not fill gaps: the row without an id yields
  // nothing, and the user_id row yields 77.
  void profileReplies() {
    QFETCH(QByteArray, body);
    QFETCH(QString, uid);
    try {
      const auto out = ApiService::readCollectUserProfile(json::parse(body), QStringLiteral("55"));
      QVERIFY(uid != QLatin1String("!"));
      QCOMPARE(out ? json::toQString(out->at("uid").as_string()) : QString(), uid);
    } catch (const UserProfileDeactivatedException &e) {
      QCOMPARE(uid, QStringLiteral("!"));
      QCOMPARE(e.message(), QStringLiteral("该会话用户已被注销"));
    }
  }

  // Rows show a picture field arriving as an object or as plain text. Storage keys beginning with
  // "tos-" give an empty result, since they are not addresses that can be loaded.
  void pictureFields_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("url");
    QTest::newRow("url_list") << QByteArray("{\"url_list\":[\"\",\" https://a/b.png \"]}") << "https://a/b.png";
    QTest::newRow("tos key text") << QByteArray("\"tos-maliva/abc\"") << "";
    QTest::newRow("trailing punctuation")
        << QByteArray("\"see (https://x/y?a=1\\\\u0026b=2),\"") << "https://x/y?a=1&b=2";
    QTest::newRow("uri tos") << QByteArray(R"({"uri":"tos-abc"})") << "";
    // Text without a scheme is kept after trimming, so relative paths pass through.
    QTest::newRow("plain text") << QByteArray("\" local/pic.png \"") << "local/pic.png";
    QTest::newRow("url member") << QByteArray(R"({"url":" u "})") << "u";
  }

  void pictureFields() {
    QFETCH(QByteArray, value);
    QFETCH(QString, url);
    const json::value v = json::parse(value);
    QCOMPARE(ApiService::extractUrlFromImageField(&v), url);
  }
};

// Builds a main() around a QCoreApplication, which supplies the event loop without needing a
// display. The moc include after it is required because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(ApiHistoryTest)
#include "tst_api_history.moc"
