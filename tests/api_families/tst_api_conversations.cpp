// Conversation list, read mark, groups, ensure (with the DM-permission refusal), the
// request-box actions, the relationship panel, the search, follow and DM permission.
#include "families_util.h"

using namespace families;

// Drives the conversation endpoints of ApiService and checks both the logged request and the value
// or error text that comes back. Normal replies come from the demo data, and a scripted reply
// replaces the next one where a malformed or failing answer is needed. The fixture is rebuilt for
// each test, but within a test the log and demo data build up, so the order of calls matters. Two
// tests at the end need no server: they feed JSON straight to the parsers and check how loosely
// typed fields are read.
class ApiConversationsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Fixture> f;

 private slots:
  void init() { f = std::make_unique<Fixture>(); }
  void cleanup() { f.reset(); }

  void listFromDemoAndFailures() {
    const qint64 account = f->demo().accounts().first().id;
    // The blank first filter is dropped and " all " is trimmed, which the exact query text below
    // confirms.
    auto out = run(f->api().getCSChatConversations(QString::number(account), 1, 20,
                                                   {QStringLiteral("  "), QStringLiteral(" all "), {}, {}}));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    QCOMPARE(int(out->value->at("list").as_array().size()), 6);
    QCOMPARE(queryText(f->log(QStringLiteral("/cs-workstation/chat/conversations")).value(0)),
             QStringLiteral("page=1&page_size=20&account_id=%1&group_filter_type=all").arg(account));

    // The code says success, but data is an array where an object is expected, so the reply is
    // refused. The text appears twice because the inner exception is wrapped in the method's own
    // prefix.
    f->script("GET", QStringLiteral("/cs-workstation/chat/conversations"),
              jsonBody(200, R"({"code":"success","data":[]})"));
    auto list = run(f->api().getCSChatConversations({}, 1, 20));
    QCOMPARE(list->error.value_or(QString()), QStringLiteral("获取会话列表失败: Exception: 获取会话列表失败"));
    // For this endpoint the message in the error body is not used; the caller sees the transport
    // text with the status.
    f->script("GET", QStringLiteral("/cs-workstation/chat/conversations"), jsonBody(500, R"({"message":"炸了"})"));
    auto failed = run(f->api().getCSChatConversations({}, 1, 20));
    QCOMPARE(failed->error.value_or(QString()),
             QStringLiteral("获取会话列表失败: HttpFailure [bad response]: HTTP 500 Internal Server Error"));
  }

  void readMarkEncodesTheId() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    // The blank second argument must vanish entirely: the check below wants an empty query, not a
    // parameter without a value.
    auto out = run(f->api().markCSConversationRead(c.id, QStringLiteral("  ")));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    const auto sent = f->log(QStringLiteral("/cs-workstation/chat/conversations/%1/read").arg(c.id)).value(0);
    QVERIFY(sent.rawQuery.isEmpty());
    // An id holding "/.." stays one segment and never reaches another endpoint.
    auto evil = run(f->api().markCSConversationRead(QStringLiteral("../../groups"), QStringLiteral("1")));
    QVERIFY(evil->failed());
    // Looks at the raw path, because a decoded one would show the slashes again and hide whether
    // they had been escaped.
    QVERIFY(f->server().requests().last().rawPath.endsWith("/conversations/..%2F..%2Fgroups/read"));
  }

  // The steps depend on each other: the group's id comes from the create reply, the filtered list
  // needs the assigned member, and the second delete needs the first to have worked.
  void groupsLifecycle() {
    auto created = run(f->api().createCSConversationGroup(QStringLiteral("  "), QStringLiteral(" VIP ")));
    QVERIFY2(!created->failed(), qPrintable(created->error.value_or(QString())));
    QCOMPARE(bodyText(f->log(QStringLiteral("/cs-workstation/chat/groups")).value(0)),
             QStringLiteral(R"({"name":"VIP"})"));
    const QString id = QString::number(created->value->at("id").as_int64());
    // Arguments left as std::nullopt are not sent, so an update changes just the named field.
    // False is a real value here and must still appear in the body.
    auto collapse = run(f->api().updateCSConversationGroup(id, std::nullopt, std::nullopt, false));
    QVERIFY(!collapse->failed());
    QCOMPARE(bodyText(f->log(QStringLiteral("/cs-workstation/chat/groups/%1").arg(id)).value(0)),
             QStringLiteral(R"({"is_collapsed":false})"));
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    boost::json::array members{boost::json::object{{"account_id", c.accountId}, {"conversation_id", json::str(c.id)}}};
    QVERIFY(!run(f->api().assignCSConversationGroupMembers(id, members))->failed());
    // The custom filter together with the group id narrows the list to members, so the one
    // conversation assigned above is the whole result.
    auto custom = run(
        f->api().getCSChatConversations(QString::number(c.accountId), 1, 20, {{}, QStringLiteral("custom"), {}, id}));
    QCOMPARE(int(custom->value->at("list").as_array().size()), 1);
    QVERIFY(!run(f->api().removeCSConversationGroupMember(QString::number(c.accountId), c.id, id))->failed());
    auto groups = run(f->api().getCSConversationGroups(QString::number(c.accountId)));
    // Removing the last member leaves the group itself in place, so one group is still listed.
    QCOMPARE(int(groups->value->at("groups").as_array().size()), 1);
    QVERIFY(!run(f->api().deleteCSConversationGroup(id))->failed());
    auto again = run(f->api().deleteCSConversationGroup(id));
    QCOMPARE(again->error.value_or(QString()), QStringLiteral("分组不存在"));

    // A success code with an empty data object holds no group, so create reports failure instead
    // of returning an empty result.
    f->script("POST", QStringLiteral("/cs-workstation/chat/groups"), jsonBody(200, R"({"code":"success","data":{}})"));
    auto refused = run(f->api().createCSConversationGroup({}, QStringLiteral("x")));
    QCOMPARE(refused->error.value_or(QString()), QStringLiteral("创建会话分组失败: Exception: 创建分组失败"));
  }

  void ensureConversation() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    // The request is filled by position, so the order of the braces matters. The account goes into
    // the path, the padded user id is trimmed, and the blank and empty fields stay out of the
    // body.
    auto found = run(f->api().ensureCSConversation({QString::number(c.accountId),
                                                    QStringLiteral(" %1 ").arg(c.peerUid),
                                                    {},
                                                    QStringLiteral("search"),
                                                    QStringLiteral(" "),
                                                    {},
                                                    {}}));
    QVERIFY2(!found->failed(), qPrintable(found->error.value_or(QString())));
    QCOMPARE(bodyText(f->server().requests().last()),
             QStringLiteral(R"({"to_user_id":"%1","entry_source":"search"})").arg(c.peerUid));

    auto blocked = std::make_shared<std::optional<DMPermissionResult>>();
    // The exception has to be caught by type to reach its DMPermissionResult. The account is taken
    // by value because the argument is a temporary that would be gone once the coroutine suspends;
    // the shared pointer keeps the result slot alive.
    [](ApiService &api, QString account, auto out) -> QCoro::Task<void> {
      // The request is a named local: a braced temporary inside co_await is destroyed twice by GCC 12.
      ApiService::CSEnsureConversationRequest request;
      request.accountId = account;
      request.toUserId = QStringLiteral("999");
      try {
        co_await api.ensureCSConversation(std::move(request));
      } catch (const DMPermissionBlockedException &e) {
        *out = e.result();
      }
    }(f->api(), QString::number(c.accountId), blocked);
    QTRY_VERIFY(blocked->has_value());
    QVERIFY(!(*blocked)->canDm);
    QCOMPARE((*blocked)->reason, QStringLiteral("对方仅接受互相关注用户的私信"));

    const QString path = QStringLiteral("/cs-workstation/chat/accounts/%1/conversations/ensure").arg(c.accountId);
    // A conflict whose body has just a message stays an ordinary error with that message and is
    // not turned into a permission refusal.
    f->script("POST", path, jsonBody(409, R"({"message":"冲突"})"));
    auto plain =
        run(f->api().ensureCSConversation({QString::number(c.accountId), QStringLiteral("1"), {}, {}, {}, {}, {}}));
    QCOMPARE(plain->error.value_or(QString()), QStringLiteral("冲突"));
    // The body holds a usable conversation, but its code is not success, so the call must fail.
    // The HTTP status alone does not decide.
    f->script("POST", path, jsonBody(200, R"({"code":"fail","data":{"conversation":{"id":"x"}}})"));
    QVERIFY(!run(f->api().ensureCSConversation({QString::number(c.accountId), QStringLiteral("1"), {}, {}, {}, {}, {}}))
                 ->failed());
    auto blank = run(f->api().ensureCSConversation({QStringLiteral(" "), QStringLiteral("1"), {}, {}, {}, {}, {}}));
    QCOMPARE(blank->error.value_or(QString()), QStringLiteral("建会话参数不完整"));
  }

  // The first two calls break one argument each, a non-numeric account and a blank third value.
  // Both are refused before sending, so the request count stays at 0.
  void requestBox() {
    auto bad = run(f->api().approveConversationRequest(QStringLiteral("abc"), QStringLiteral("c"), QStringLiteral("s"),
                                                       QStringLiteral("u")));
    QCOMPARE(bad->error.value_or(QString()), QStringLiteral("批准消息请求失败: account_id 无效"));
    auto missing =
        run(f->api().deleteConversationRequest(QStringLiteral("1"), QStringLiteral("c"), QStringLiteral(" ")));
    QCOMPARE(missing->error.value_or(QString()), QStringLiteral("删除消息请求失败: 参数不完整"));
    QCOMPARE(f->server().requestCount(), 0);

    const qint64 account = f->demo().accounts().first().id;
    const QString path = QStringLiteral("/accounts/messages/conversation-requests/approve");
    f->script("POST", path, jsonBody(502, R"({"message":"proxyconnect tcp: refused"})"));
    auto ok = run(f->api().approveConversationRequest(QString::number(account), QStringLiteral("c1"),
                                                      QStringLiteral("s1"), QStringLiteral("u1")));
    QVERIFY2(!ok->failed(), qPrintable(ok->error.value_or(QString())));
    QCOMPARE(f->log(path).size(), 2);
    // The second attempt asks for a direct connection through this header. The caller sees one
    // successful call although two requests were logged.
    QCOMPARE(f->log(path).value(1).header("x-proxy"), QByteArray("__direct__"));
    // The arguments are passed in another order than the keys: c1, s1 and u1 become
    // conversation_id, sec_to_user_id and to_user_id.
    QCOMPARE(bodyText(f->log(path).value(0)),
             QStringLiteral(R"({"account_id":%1,"to_user_id":"u1","sec_to_user_id":"s1","conversation_id":"c1"})")
                 .arg(account));
  }

  void relationships() {
    const qint64 account = f->demo().accounts().first().id;
    const QString id = QString::number(account);
    // Out-of-range paging is corrected instead of refused: page 0 becomes 1 and size 500 is capped
    // at 100. The blank tab falls back to followers, and the blank search text is left out.
    auto members = run(f->api().getCSAccountRelationshipMembers(id, 0, 500, QStringLiteral(" "), QStringLiteral(" ")));
    QVERIFY2(!members->failed(), qPrintable(members->error.value_or(QString())));
    QCOMPARE(queryText(f->server().requests().last()), QStringLiteral("tab=followers&page=1&page_size=100"));
    auto summary = run(f->api().getCSAccountRelationshipSummary(id));
    QVERIFY(summary->value->contains("stats"));
    auto read = run(f->api().markCSVisitorsRead(id));
    QVERIFY(!read->failed());

    const QString membersPath = QStringLiteral("/cs-workstation/chat/accounts/%1/relationship-members").arg(account);
    f->script("GET", membersPath, jsonBody(200, R"({"code":"success","data":{}})"));
    // A size of 0 gives the default 20, not the nearest limit. The query is checked even though
    // the call fails, since the scripted empty data is rejected after the request was sent.
    auto refused = run(f->api().getCSAccountRelationshipMembers(id, 1, 0, {}, QStringLiteral("visitors")));
    QCOMPARE(refused->error.value_or(QString()), QStringLiteral("获取关系列表失败: Exception: 获取关系列表失败"));
    QCOMPARE(queryText(f->server().requests().last()), QStringLiteral("tab=visitors&page=1&page_size=20"));
    auto blank = run(f->api().getCSAccountRelationshipSummary(QStringLiteral(" ")));
    QCOMPARE(blank->error.value_or(QString()), QStringLiteral("accountId 不能为空"));
  }

  void searchFollowAndPermission() {
    const auto c = f->demo().conversations(f->demo().accounts().first().id).first();
    const QString id = QString::number(c.accountId);
    // A count of -5 is replaced by 20, and the offset starts at 0 when none is given. The name is
    // taken from the demo data so that the search has a match.
    auto found = run(f->api().searchCSConversationCandidates(id, QStringLiteral(" %1 ").arg(c.peerUsername), -5));
    QVERIFY2(!found->failed(), qPrintable(found->error.value_or(QString())));
    // Needed before the calls below take the first candidate, as first() on an empty list is
    // undefined.
    QVERIFY(!found->value->candidates.isEmpty());
    QCOMPARE(queryText(f->server().requests().last()),
             QStringLiteral("keyword=%1&count=20&offset=0").arg(c.peerUsername));

    auto follow = run(f->api().followCSConversationCandidate(id, found->value->candidates.first()));
    QVERIFY2(!follow->failed(), qPrintable(follow->error.value_or(QString())));
    QVERIFY(!follow->value->alreadyFollowing);
    const json::object body = json::parse(f->server().requests().last().body).as_object();
    // Pins the number of keys in the follow body, so adding or dropping a field has to be matched
    // here.
    QCOMPARE(int(body.size()), 12);
    auto twice = run(f->api().followCSConversationCandidate(id, found->value->candidates.first()));
    QVERIFY(twice->value->alreadyFollowing);

    auto permission = run(f->api().checkCSRecipientDMPermission(id, c.peerUid));
    // The endpoint method returns the raw object, and turning it into a DMPermissionResult is left
    // to the caller.
    QVERIFY(DMPermissionResult::fromJson(*permission->value).canDm);
    auto blank = run(f->api().checkCSRecipientDMPermission(id, QStringLiteral(" ")));
    QCOMPARE(blank->error.value_or(QString()), QStringLiteral("私信权限预检参数不完整"));
    f->script("GET", QStringLiteral("/cs-workstation/chat/accounts/%1/dm-permission").arg(c.accountId),
              jsonBody(500, "{}"));
    auto failed = run(f->api().checkCSRecipientDMPermission(id, c.peerUid));
    QVERIFY(failed->httpFailure);  // passed through unmapped
  }

  void searchReply() {
    // The list is found beside data, not within it. Of its four entries just the one with a uid
    // survives: the nickname without uid, the number 3 and the empty object are skipped. The text
    // "yes" counts as true for has_more, and the absent next offset becomes 0.
    const auto r = ApiService::readSearchReply(
        json::parse(R"({"data":{},"list":[{"uid":" 1 "},{"nickname":"no uid"},3,{}],"has_more":"yes"})"));
    QCOMPARE(r.candidates.size(), 1);
    QVERIFY(r.hasMore);
    QCOMPARE(r.nextOffset, 0);
  }

  void dmPermissionRecords() {
    // can_dm is read strictly, so the number 1 does not grant permission. The status list is read
    // loosely: "1", " 2 " and 3 become 1, 2 and 3, while "x" is dropped.
    const auto r = DMPermissionResult::fromJson(
        json::parse(R"({"can_dm":1,"can_message_follow_status_list":["1"," 2 ","x",3],"reason":"  r  "})").as_object());
    QVERIFY(!r.canDm);
    QCOMPARE(r.canMessageFollowStatusList, (QList<qint64>{1, 2, 3}));
    QCOMPARE(r.followStatus, 0);
    QCOMPARE(r.reason, QStringLiteral("r"));
    // A reason that is blank after trimming is replaced by the default text, so the user is not
    // shown an empty message.
    QCOMPARE(DMPermissionResult::unknownResult(QStringLiteral("  ")).reason,
             QStringLiteral("私信权限检测暂时不可用，已跳过预检"));
    // When the check itself could not be made, sending stays allowed; a failed pre-check must not
    // block the conversation.
    QVERIFY(DMPermissionResult::unknownResult().canDm);
    // A result without a reason still gives the exception a message to show.
    QCOMPARE(DMPermissionBlockedException(DMPermissionResult{}).message(),
             QStringLiteral("对方私信权限不允许当前关注状态"));
  }
};

QTEST_GUILESS_MAIN(ApiConversationsTest)
#include "tst_api_conversations.moc"
