// Notifications, quick replies, AI review, contact cards and the player window's video
// and comment requests against the stand-in.
#include "families_util.h"

using namespace families;

// Exercises the smaller panels around a chat: what they send, which inputs they refuse or silently
// ignore, and how replies are turned into values or error texts. The request tests act on demo
// data and then read the server's last logged request, so that check has to follow its call
// directly. Several tests are sequences in which later steps rely on earlier ones, such as
// deleting a notice before marking it read, or saving a card before provoking a version conflict.
// The page parsers are tested on JSON alone, without a request.
class ApiSidePanelsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Fixture> f;

 private slots:
  // The tests delete notices, add replies and save cards, so a new server for every function and
  // data row keeps those changes from leaking into the next one.
  void init() { f = std::make_unique<Fixture>(); }
  void cleanup() { f.reset(); }

  // Rows show the loose typing the page parser accepts: totals as text or fractions, flags as
  // words or numbers, and more than one name for the list.
  void noticePages_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("hasMore");
    // notifications is skipped because it is not a list. The empty list after it is taken, so the
    // entry under rows is never counted.
    QTest::newRow("first list wins even empty")
        << QByteArray(R"({"notifications":"x","list":[],"rows":[{"a":1}]})") << 0 << qint64(0) << false;
    // The bare 3 is dropped, leaving two objects; "12" is read as a number and "Yes" as true.
    QTest::newRow("objects kept") << QByteArray(
                                         R"({"notifications":[{"a":1},{"b":2},3],"total":"12","has_more":"Yes"})")
                                  << 2 << qint64(12) << true;
    // A present has_more settles the matter, so "no" beats the true under hasMore. The total 12.9
    // is cut to 12, not rounded to 13.
    QTest::newRow("hasMore only when has_more absent")
        << QByteArray(R"({"has_more":"no","hasMore":true,"total":12.9})") << 0 << qint64(12) << false;
    QTest::newRow("camel") << QByteArray(R"({"hasMore":1,"total":"twelve"})") << 0 << qint64(0) << true;
    QTest::newRow("null") << QByteArray("null") << 0 << qint64(0) << false;
  }

  // The normalised page has four keys for every row, even for a null body, so readers can use at()
  // without checking first.
  void noticePages() {
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(qint64, total);
    QFETCH(bool, hasMore);
    const json::object page = ApiService::normalizeTikTokNotificationPage(json::parse(body));
    QCOMPARE(int(page.size()), 4);
    QCOMPARE(int(page.at("notifications").as_array().size()), count);
    QCOMPARE(page.at("total").as_int64(), total);
    QCOMPARE(page.at("has_more").as_bool(), hasMore);
  }

  // Walks both kinds of notice through list, read and delete. The order matters: the
  // missing-notice error needs the deletion before it.
  void noticesAgainstTheStandIn() {
    const qint64 account = f->demo().accounts().first().id;
    auto page = run(f->api().getCSTikTokNotificationPage(QString::number(account), QStringLiteral(" like,comment ")));
    QVERIFY2(!page->failed(), qPrintable(page->error.value_or(QString())));
    QVERIFY(!page->value->at("notifications").as_array().empty());
    QCOMPARE(queryText(f->server().requests().last()),
             QStringLiteral("page=1&page_size=200&account_id=%1&notification_type=like,comment").arg(account));
    // The false leaves no trace in the query, which carries the account alone.
    QVERIFY(!run(f->api().syncCSTikTokNotifications(QString::number(account), false))->failed());
    QCOMPARE(queryText(f->server().requests().last()), QStringLiteral("account_id=%1").arg(account));
    const QString first = QStringLiteral("tn-%1-1").arg(account);
    QVERIFY(!run(f->api().markCSTikTokNotificationRead(first, QString::number(account)))->failed());
    QVERIFY(!run(f->api().deleteCSTikTokNotification(first, {}))->failed());
    auto gone = run(f->api().markCSTikTokNotificationRead(first, {}));
    QCOMPARE(gone->error.value_or(QString()), QStringLiteral("通知不存在"));
    const int before = f->server().requestCount();
    // A blank id is answered locally with an empty object. The unchanged request count proves that
    // nothing was sent.
    QVERIFY(run(f->api().markCSTikTokNotificationRead(QStringLiteral("  "), {}))->value->empty());
    QCOMPARE(f->server().requestCount(), before);

    auto desk = run(f->api().getCSWorkstationNotifications());
    QVERIFY(desk->value->contains("data"));
    QVERIFY(!run(f->api().deleteCSWorkstationNotification(QStringLiteral("wn-1")))->failed());
    // A replay of the same deletion (404) counts as done.
    QVERIFY(!run(f->api().deleteCSWorkstationNotification(QStringLiteral("wn-1")))->failed());
    // Marking the deleted notice read succeeds too, in contrast to the account notice above, which
    // reports that it does not exist.
    QVERIFY(!run(f->api().markCSWorkstationNotificationRead(QStringLiteral("wn-1")))->failed());
    QVERIFY(!run(f->api().markAllCSWorkstationNotificationsRead())->failed());
    f->script("GET", QStringLiteral("/cs-workstation/notifications"), jsonBody(200, "[]"));
    auto bad = run(f->api().getCSWorkstationNotifications());
    QCOMPARE(bad->error.value_or(QString()), QStringLiteral("获取客服通知失败: Exception: 响应格式无效"));

    // The cursor is trimmed from " 5 " to 5, and the limit of 20 and the unread flag are filled in
    // by default.
    auto feed = run(f->api().getNotificationFeed(QStringLiteral("all"), QStringLiteral(" 5 ")));
    QVERIFY(feed->value->contains("items"));
    QCOMPARE(queryText(f->server().requests().last()),
             QStringLiteral("limit=20&category=all&unread_only=false&cursor=5"));
  }

  // Takes quick replies through their life: list, create, update, delete, bulk status and usage
  // count, first on demo data and then with scripted replies for the odd cases.
  void quickReplies() {
    auto list = run(f->api().getCSQuickReplies());
    QVERIFY2(!list->failed(), qPrintable(list->error.value_or(QString())));
    QCOMPARE(int(list->value->at("list").as_array().size()), 4);
    QCOMPARE(queryText(f->server().requests().last()),
             QStringLiteral("category=all&active_only=true&page=1&page_size=200"));
    // The arguments run category, content, active, language, order, title, while the body starts
    // with the title. Its text is compared exactly, so the order of the keys counts as well.
    auto created = run(f->api().createCSQuickReply(QStringLiteral("通用"), QStringLiteral("好的"), true,
                                                   QStringLiteral("auto"), 9, QStringLiteral("ok")));
    QVERIFY(!created->failed());
    QCOMPARE(
        bodyText(f->server().requests().last()),
        QStringLiteral(
            R"({"title":"ok","content":"好的","category":"通用","language":"auto","is_active":true,"sort_order":9})"));
    const qint64 id = created->value->at("id").as_int64();
    // An update without fields is refused rather than sent as an empty change, and id 0 is refused
    // in the same way for deletion.
    auto none = run(f->api().updateCSQuickReply(id, {}));
    QCOMPARE(none->error.value_or(QString()), QStringLiteral("更新快捷回复失败: 没有可更新字段"));
    auto badId = run(f->api().deleteCSQuickReply(0));
    QCOMPARE(badId->error.value_or(QString()), QStringLiteral("删除快捷回复失败: id 无效"));
    // The id created above joins two demo ids, so three rows are affected.
    auto affected = run(f->api().batchUpdateCSQuickReplyStatus({1, 2, id}, false));
    QCOMPARE(affected->value.value_or(-1), 3);
    // An empty selection and a usage mark for id 0 are harmless no-ops. They return success
    // without a request, unlike the refused deletion of id 0.
    const int before = f->server().requestCount();
    QCOMPARE(run(f->api().batchUpdateCSQuickReplyStatus({}, true))->value.value_or(-1), 0);
    QVERIFY(!run(f->api().markCSQuickReplyUsed(0))->failed());
    QCOMPARE(f->server().requestCount(), before);
    // Counting a use is best effort: even a 500 is swallowed, so a failed count does not disturb
    // whoever is sending the reply.
    f->script("POST", QStringLiteral("/cs-workstation/quick-replies/%1/used").arg(id), jsonBody(500, "{}"));
    QVERIFY(!run(f->api().markCSQuickReplyUsed(id))->failed());

    // The success code is accepted in capitals, and the result is the content of data, not the
    // envelope around it.
    f->script("GET", QStringLiteral("/cs-workstation/quick-replies"),
              jsonBody(200, R"({"code":"SUCCESS","data":{"list":[]}})"));
    QVERIFY(run(f->api().getCSQuickReplies())->value->contains("list"));
    // Status 200 does not make it a success: the code "fail" turns the reply into an error
    // carrying the server's message.
    f->script("POST", QStringLiteral("/cs-workstation/quick-replies"),
              jsonBody(200, R"({"code":"fail","message":"重复"})"));
    auto refused = run(f->api().createCSQuickReply({}, QStringLiteral("x"), true, {}, 0, {}));
    QCOMPARE(refused->error.value_or(QString()), QStringLiteral("创建快捷回复失败: Exception: 重复"));
    // The count may arrive as a fraction such as 3.0 and is read as 3. It is the server's figure
    // and not the number of ids passed in, which is one here.
    f->script("POST", QStringLiteral("/cs-workstation/quick-replies/batch-status"),
              jsonBody(200, R"({"code":"success","data":{"affected":3.0}})"));
    QCOMPARE(run(f->api().batchUpdateCSQuickReplyStatus({1}, true))->value.value_or(-1), 3);
  }

  // Lists the pending runs, rejects the first of them and reads the summary. Blank filters vanish
  // from the query instead of being sent as empty values.
  void aiReview() {
    auto runs = run(f->api().getCSAIAutoReplyPendingRuns(QStringLiteral(" "), 20, QStringLiteral("")));
    QVERIFY2(!runs->failed(), qPrintable(runs->error.value_or(QString())));
    // This counts the keys of the reply object, not the runs, which sit in the array under data.
    QCOMPARE(int(runs->value->size()), 2);
    QCOMPARE(queryText(f->server().requests().last()), QStringLiteral("page=1&page_size=20"));
    const qint64 runId = runs->value->at("data").as_array().at(0).at("id").as_int64();
    // A blank text is left out, so the body is an empty object.
    QVERIFY(!run(f->api().rejectCSAIAutoReplyRun(QStringLiteral("  "), runId))->failed());
    QCOMPARE(bodyText(f->server().requests().last()), QStringLiteral("{}"));
    // The id is passed on as given, so its leading blank reaches the query; this call does not
    // trim.
    QVERIFY(!run(f->api().getCSAIAutoReplyRuntimeSummary(QStringLiteral(" 7")))->failed());
    QCOMPARE(queryText(f->server().requests().last()), QStringLiteral("account_id= 7"));
  }

  // Covers optimistic locking: a save names the version it was based on, and the server refuses it
  // once someone else has moved the card on.
  void contactCards() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    const QString account = QString::number(c.accountId);
    auto card = run(f->api().getConversationContactCard(account, c.id));
    QVERIFY2(!card->failed(), qPrintable(card->error.value_or(QString())));
    // Version -1 is raised to 0, and the card's fields are placed beside account_id and version
    // instead of in an object of their own.
    auto saved = run(f->api().saveConversationContactCard(account, c.id, boost::json::object{{"phone", "123"}}, -1));
    QVERIFY2(!saved->failed(), qPrintable(saved->error.value_or(QString())));
    QCOMPARE(bodyText(f->server().requests().last()),
             QStringLiteral(R"({"account_id":"%1","version":0,"phone":"123"})").arg(account));
    // run() hands back an error text, whereas this case needs the exception itself for the newer
    // card it carries. The shared pointer keeps the result slot alive for both the coroutine and
    // the test.
    auto conflict = std::make_shared<std::optional<json::object>>();
    json::object draft{{"phone", "9"}};
    // Everything is passed as a parameter because parameters live in the coroutine's frame.
    // Captures would belong to the temporary lambda, which is gone at the end of this statement
    // while the save may still be waiting. The api is held by reference and relies on the Fixture
    // outliving the call.
    [](ApiService &api, QString account, QString conversation, json::object draft,
       std::shared_ptr<std::optional<json::object>> out) -> QCoro::Task<void> {
      try {
        co_await api.saveConversationContactCard(account, conversation, std::move(draft), 0);
      } catch (const ConversationContactCardConflictException &e) {
        if (e.message() == QStringLiteral("已被其他客服更新")) *out = e.latest();
      }
    }(f->api(), account, c.id, std::move(draft), conflict);
    // Runs the event loop until the coroutine has stored the card. Any other exception text leaves
    // the slot empty, and the wait ends in a failure.
    QTRY_VERIFY(conflict->has_value());
    // The first save raised the card from version 0 to 1, so a second save based on 0 conflicts
    // and is given version 1.
    QCOMPARE((*conflict)->at("card").at("version").as_int64(), 1);
    // A 409 without a card gives an ordinary error with the server's message, as there is no newer
    // version to offer.
    f->script("PUT", QStringLiteral("/cs-workstation/chat/conversations/%1/contact-card").arg(c.id),
              jsonBody(409, R"({"message":"版本冲突"})"));
    auto plain = run(f->api().saveConversationContactCard(account, c.id, {}, 1));
    QCOMPARE(plain->error.value_or(QString()), QStringLiteral("版本冲突"));
    auto blank = run(f->api().getConversationContactCard(QStringLiteral(" "), c.id));
    QCOMPARE(blank->error.value_or(QString()), QStringLiteral("获取名片失败: 会话或账号参数不能为空"));
  }

  // Player calls take their own login token as an argument. The first checks fix the order of
  // validation: a missing video id is reported before the missing token, and neither case sends a
  // request.
  void playerVideoAndComments() {
    const QString account = QString::number(f->demo().accounts().first().id);
    auto noIds = run(f->api().getCSSharedVideo(account, QString(), QStringLiteral(" ")));
    QCOMPARE(noIds->error.value_or(QString()), QStringLiteral("视频信息不完整"));
    auto noToken = run(f->api().getCSSharedVideo(account, QStringLiteral(" "), QStringLiteral("v1")));
    QCOMPARE(noToken->error.value_or(QString()), QStringLiteral("登录状态已失效，请回到工作台重新打开"));
    QCOMPARE(f->server().requestCount(), 0);

    auto video = run(f->api().getCSSharedVideo(account, QStringLiteral("tok"), QStringLiteral("v1")));
    QVERIFY2(!video->failed(), qPrintable(video->error.value_or(QString())));
    QCOMPARE(f->server().requests().last().bearerToken(), QStringLiteral("tok"));
    QVERIFY(f->window.takeEvents().isEmpty());  // the player requests report no connectivity

    // Offset -1 is raised to 0. The next offset of 20 equals the number of comments received, so
    // it can serve as the offset of the following page.
    auto page = run(f->api().getCSVideoComments(account, -1, QStringLiteral("tok"), QStringLiteral("v1")));
    QVERIFY2(!page->failed(), qPrintable(page->error.value_or(QString())));
    QCOMPARE(page->value->comments.size(), 20);
    QCOMPARE(page->value->nextOffset, 20);
    QVERIFY(page->value->hasMore);
    QCOMPARE(queryText(f->server().requests().last()), QStringLiteral("account_id=%1&offset=0").arg(account));

    auto blankComment = run(f->api().setCSVideoCommentLiked(account, QStringLiteral(" "), true, QStringLiteral("tok"),
                                                            QStringLiteral("v1")));
    QCOMPARE(blankComment->error.value_or(QString()), QStringLiteral("评论信息不完整"));
    // The flag picks the last path segment, like or unlike. The account id is all digits and
    // therefore travels as a JSON number, while contact cards send it as text.
    auto unlike = run(f->api().setCSVideoCommentLiked(account, QStringLiteral("v1-c1"), false, QStringLiteral("tok"),
                                                      QStringLiteral("v1")));
    QVERIFY(!unlike->failed());
    QVERIFY(f->server().requests().last().path.endsWith(QStringLiteral("/comments/v1-c1/unlike")));
    QCOMPARE(bodyText(f->server().requests().last()), QStringLiteral(R"({"account_id":%1})").arg(account));

    // An id that is not numeric stays text. The blank second argument is omitted from the body,
    // and the comment is trimmed to "nice". The error comes back after the request was made, so
    // the account is not checked locally.
    auto posted =
        run(f->api().publishCSVideoComment(QStringLiteral("acct-x"), QStringLiteral(" "), QStringLiteral(" nice "),
                                           QStringLiteral("tok"), QStringLiteral("v1")));
    QCOMPARE(posted->error.value_or(QString()), QStringLiteral("账号不存在"));
    QCOMPARE(bodyText(f->server().requests().last()), QStringLiteral(R"({"account_id":"acct-x","text":"nice"})"));

    // From here one like request is repeated with different scripted replies, queued singly just
    // before each call. A success without data gives an empty object.
    const QString like = QStringLiteral("/cs-workstation/chat/videos/v1/comments/v1-c2/like");
    f->script("POST", like, jsonBody(200, R"({"code":"success"})"));
    QVERIFY(run(f->api().setCSVideoCommentLiked(account, QStringLiteral("v1-c2"), true, QStringLiteral("tok"),
                                                QStringLiteral("v1")))
                ->value->empty());
    f->script("POST", like, jsonBody(200, "[]"));
    QCOMPARE(run(f->api().setCSVideoCommentLiked(account, QStringLiteral("v1-c2"), true, QStringLiteral("tok"),
                                                 QStringLiteral("v1")))
                 ->error.value_or(QString()),
             QStringLiteral("评论数据格式无效"));
    // A blank error field leads to the general text, and the message field is not consulted. The
    // next case shows a filled error being passed on unchanged.
    f->script("POST", like, jsonBody(500, R"({"error":"  ","message":"M"})"));
    QCOMPARE(run(f->api().setCSVideoCommentLiked(account, QStringLiteral("v1-c2"), true, QStringLiteral("tok"),
                                                 QStringLiteral("v1")))
                 ->error.value_or(QString()),
             QStringLiteral("评论暂时不可用，请稍后再试"));
    f->script("POST", like, jsonBody(500, R"({"error":"E","message":"M"})"));
    QCOMPARE(run(f->api().setCSVideoCommentLiked(account, QStringLiteral("v1-c2"), true, QStringLiteral("tok"),
                                                 QStringLiteral("v1")))
                 ->error.value_or(QString()),
             QStringLiteral("E"));
  }

  // Checks the defaults of a comment page whose reply gives neither a next offset nor a total: the
  // offset becomes the 20 comments present, and the total becomes 0.
  void commentPages() {
    QList<json::value> many;
    json::array comments;
    for (int i = 0; i < 20; ++i) comments.push_back(json::object{{"cid", i}});
    // has_more must be a real boolean here, so the number 1 reads as false. The notification page
    // is more lenient and takes hasMore 1 as true.
    const auto page = ApiService::parseCSCommentPage(json::object{{"comments", comments}, {"has_more", 1}});
    QCOMPARE(page.nextOffset, 20);
    QVERIFY(!page.hasMore);
    QCOMPARE(page.total, 0);
  }
};

// No display is needed, but the event loop is: the requests and the QTRY_VERIFY wait both depend
// on it.
QTEST_GUILESS_MAIN(ApiSidePanelsTest)
#include "tst_api_side_panels.moc"
