// The add-conversation search panel against the stand-in: searching only on submit, the
// cancellation of a running search, generations, paging with the next-offset fallback,
// merging by uid, failures with Retry, follow, open-or-create and the DM-permission
// refusal, driven through the panel's QML.
#include <QSignalSpy>

#include "core/theme/app_theme_qml.h"
#include "search_fixture.h"
#include "test_clock.h"

using devbackend::Reply;
using devbackend::Request;
using searchtest::page;
using searchtest::Window;
namespace bj = boost::json;

namespace {
const QString kSearchUrl = QStringLiteral("/cs-workstation/chat/accounts/%1/search-users");
}

// Each test builds its own clock and window, so nothing passes between tests. Scripted replies
// stand in front of the demo routes and are used up in the order they were added; a script given a
// count of 1 serves one request, one without a count serves those that follow.
class SearchPanelTest : public QObject {
  Q_OBJECT

  // Scripts the account's search to answer page(from, to) for every request.
  static void scriptPages(Window &w, int total, bool giveNextOffset, int pageSize = 20) {
    // The handler runs after this function has returned, so it captures its arguments by value.
    // With total 45 and pages of 20 the offsets 0, 20 and 40 give 20, 20 and 5 users, and has_more
    // turns false on the last; without giveNextOffset the reply carries 0 and the panel has to
    // work out the offset itself.
    w.server.script(QStringLiteral("GET"), w.searchPath(), [=](const Request &r) {
      const int offset = r.queryValue(QStringLiteral("offset")).toInt();
      const int to = std::min(total, offset + pageSize);
      return Reply::envelope(page(offset, to, to < total, giveNextOffset ? to : 0));
    });
  }

 private slots:
  void typingSendsNothingAndSubmitRulesApply() {
    TestClock clock;
    Window w(clock);
    w.open();
    QCOMPARE(w.state->resultState(), QStringLiteral("start"));
    QCOMPARE(w.textOf("conversationSearchHint"), QStringLiteral("支持用户名、@用户名、昵称、关键词和纯数字 UID"));
    // The list ends with a keyword that could be searched, so the zero requests below show that
    // typing alone sends nothing, not just that short input is refused.
    for (const char *typed : {"a", "ab", "abc", "1234", "12345"}) {
      w.type(QString::fromLatin1(typed));
      QCoreApplication::processEvents();
    }
    // Leaves time for a delayed search to turn up; checking at once would miss one sent by a
    // timer.
    QTest::qWait(300);
    QCOMPARE(w.searches().size(), 0);
    QCOMPARE(w.state->keyword(), QStringLiteral("12345"));

    // An unsearchable keyword sends nothing and shows the hint as an information toast.
    w.type(QStringLiteral("1234"));
    QCOMPARE(w.textOf("conversationSearchHint"), QStringLiteral("请输入至少 5 位数字 UID 后再搜索"));
    w.tap("conversationSearchSubmit");
    QCOMPARE(w.toasts().kind(), QStringLiteral("info"));
    QCOMPARE(w.toasts().message(), QStringLiteral("请输入至少 5 位数字 UID 后再搜索"));
    QTest::qWait(200);
    QCOMPARE(w.searches().size(), 0);

    // Leading at-signs and blanks are dropped before searching.
    const auto peer = w.demo.conversations(w.demo.accounts().first().id).first();
    w.type(QStringLiteral(" @@ ") + peer.peerUsername);
    w.tap("conversationSearchSubmit");
    QTRY_COMPARE_WITH_TIMEOUT(w.state->resultState(), QStringLiteral("results"), 20'000);
    QCOMPARE(w.searches().size(), 1);
    QCOMPARE(w.searches().first().queryValue("keyword"), peer.peerUsername);
    QCOMPARE(w.searches().first().queryValue("count"), QStringLiteral("20"));
    QCOMPARE(w.searches().first().queryValue("offset"), QStringLiteral("0"));
    QVERIFY(w.shownUids().contains(peer.peerUid));

    // Any change after a search clears its results, without a new search.
    w.type(QStringLiteral(" @@ ") + peer.peerUsername + QStringLiteral(" "));
    // The only edit is one trailing blank, yet the results go: any change of the field counts,
    // even one that hardly alters the keyword.
    QCOMPARE(w.state->resultState(), QStringLiteral("start"));
    QCOMPARE(w.state->candidates()->count(), 0);
    QTest::qWait(200);
    QCOMPARE(w.searches().size(), 1);
  }

  // A running search is cancelled by each of these, and its reply never shows.
  void runningSearchIsCancelled_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("reason");
    QTest::newRow("keyword change") << "type" << "keyword_changed";
    QTest::newRow("clear button") << "clear" << "cleared";
    QTest::newRow("closing") << "dispose" << "panel_disposed";
  }
  void runningSearchIsCancelled() {
    QFETCH(QString, action);
    QFETCH(QString, reason);
    TestClock clock;
    Window w(clock);
    w.open();
    Reply slow = Reply::envelope(page(0, 3, false, 3));
    // 1500 ms keeps the search running while the test acts; the wait of 2000 ms at the end lies
    // past it, so a reply that was not cancelled would have shown by then.
    slow.delayMs = 1500;
    w.server.script(QStringLiteral("GET"), w.searchPath(), slow, 1);
    w.type(QStringLiteral("shop"));
    w.tap("conversationSearchSubmit");
    QCOMPARE(w.state->resultState(), QStringLiteral("searching"));
    // Waits until the server has the request, so the cancellation meets a search that is really
    // under way.
    QTRY_COMPARE_WITH_TIMEOUT(w.searches().size(), 1, 20'000);
    if (action == u"type") w.type(QStringLiteral("shops"));
    if (action == u"clear") w.tap("conversationSearchClear");
    if (action == u"dispose") QMetaObject::invokeMethod(w.state, "dispose");
    QCOMPARE(w.state->lastCancelReason(), reason);
    // After dispose only the reason, the empty result list and the absent error are checked; the
    // other two actions leave a panel in use, which must be back at its start and ready for a new
    // search.
    if (action != u"dispose") {
      QCOMPARE(w.state->resultState(), QStringLiteral("start"));
      QVERIFY(!w.state->isSearching());
    }
    if (action == u"clear") QCOMPARE(w.find("conversationSearchKeywordField")->property("text").toString(), QString());
    QTest::qWait(2000);  // past the slow reply
    QCOMPARE(w.state->candidates()->count(), 0);
    QVERIFY(w.state->errorMessage().isEmpty());
  }

  // Two quick submissions: only the second one's results show, whatever order the
  // replies come in.
  void newerSearchWins_data() {
    QTest::addColumn<int>("firstDelay");
    QTest::addColumn<int>("secondDelay");
    QTest::newRow("first slower") << 1200 << 0;
    QTest::newRow("second slower") << 0 << 800;
  }
  void newerSearchWins() {
    QFETCH(int, firstDelay);
    QFETCH(int, secondDelay);
    TestClock clock;
    Window w(clock);
    w.open();
    w.server.script(QStringLiteral("GET"), w.searchPath(), [=](const Request &r) {
      // The answer is picked by keyword and not by arrival, so u0 and u1 mark the old search and
      // u50 to u52 the new one, whichever reply lands first.
      const bool first = r.queryValue("keyword") == u"first";
      Reply reply = Reply::envelope(first ? page(0, 2, false, 2) : page(50, 53, false, 3));
      reply.delayMs = first ? firstDelay : secondDelay;
      return reply;
    });
    w.type(QStringLiteral("first"));
    w.tap("conversationSearchSubmit");
    // The first request has to reach the server before the second submission, otherwise there
    // would be no running search to supersede.
    QTRY_COMPARE_WITH_TIMEOUT(w.searches().size(), 1, 20'000);
    // A submission of the same field text again, after the keyword changed.
    w.state->submit(QStringLiteral("second"));
    // With no delay the first reply may already have landed, and then nothing was running to
    // cancel, so the reason is checked only for the slow row.
    if (firstDelay > 0) QCOMPARE(w.state->lastCancelReason(), QStringLiteral("superseded"));
    QTRY_COMPARE_WITH_TIMEOUT(w.state->resultState(), QStringLiteral("results"), 20'000);
    // Both replies are due within the longer delay: 1200 + 300 ms in one row, 800 + 300 ms in the
    // other. In the second row "results" may already hold from the first search, so the uids are
    // read only after this wait.
    QTest::qWait(std::max(firstDelay, secondDelay) + 300);
    QCOMPARE(w.shownUids(), (QStringList{"u50", "u51", "u52"}));
    // Each of the two submissions raises the generation by one, and a reply that belongs to an
    // earlier generation is not applied.
    QCOMPARE(w.state->searchGeneration(), 2);
  }

  // Pages follow the backend's next offset or, without one, the number shown; a user
  // repeated on a later page stays once at its first position.
  void paging() {
    // Declared before the window because the handler writes to it by reference; locals die in
    // reverse order, so the list outlives the server.
    QList<int> offsets;
    TestClock clock;
    Window w(clock);
    w.open();
    w.server.script(QStringLiteral("GET"), w.searchPath(), [&](const Request &r) {
      const int offset = r.queryValue(QStringLiteral("offset")).toInt();
      offsets << offset;
      if (offset == 0) return Reply::envelope(page(0, 20, true, 20));
      // The second page repeats u19 and gives no next offset.
      if (offset == 20) return Reply::envelope(page(19, 30, true, 0));
      return Reply::envelope(page(offset, offset + 5, false, 0));
    });
    w.type(QStringLiteral("user"));
    w.tap("conversationSearchSubmit");
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 20, 20'000);
    QVERIFY(w.state->footerVisible());
    QCOMPARE(w.state->nextOffset(), 20);

    // Far from the end nothing loads; within 220 px the next page does.
    w.state->listScrolled(221);
    QTest::qWait(200);
    QCOMPARE(offsets, (QList<int>{0}));
    w.state->listScrolled(220);
    // The limit is inclusive: 220 px loads while 221 did not. The page brings 11 users, u19 to
    // u29, and the repeated u19 is merged: 20 + 11 - 1 = 30.
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 30, 20'000);
    QCOMPARE(w.shownUids().count(QStringLiteral("u19")), 1);
    QCOMPARE(w.shownUids().indexOf(QStringLiteral("u19")), 19);
    QCOMPARE(w.state->nextOffset(), 30);  // no next offset: the number shown

    w.state->listScrolled(0);
    // The last page is asked for at offset 30 and holds u30 to u34, so 30 + 5 = 35, and has_more
    // false ends the paging.
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 35, 20'000);
    QCOMPARE(offsets, (QList<int>{0, 20, 30}));
    QVERIFY(!w.state->hasMore());
    QVERIFY(!w.state->footerVisible());
    w.state->listScrolled(0);  // nothing more to load
    QTest::qWait(200);
    QCOMPARE(offsets.size(), 3);
  }

  // Scrolling the list itself near its end asks for the next page.
  void scrollingTheListLoadsMore() {
    TestClock clock;
    Window w(clock);
    w.open(900, 760);
    // 45 users make pages of 20, 20 and 5, enough for a second and a third page.
    scriptPages(w, 45, true);
    w.type(QStringLiteral("user"));
    w.tap("conversationSearchSubmit");
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 20, 20'000);
    QQuickItem *list = w.quick("conversationSearchList");
    QVERIFY(list && list->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(w.shown("conversationSearchCandidateTile"), 20'000);
    QCOMPARE(w.searches().size(), 1);
    // A flick depends on frame timing, so it is repeated for up to 100 rounds of about 100 ms,
    // until a second request shows. Setting contentY to contentHeight puts the view past its last
    // row, within the loading distance of the end.
    for (int i = 0; i < 100 && w.searches().size() < 2; ++i) {
      QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -4000));
      QTest::qWait(100);
      list->setProperty("contentY", list->property("contentHeight").toReal());
    }
    QMetaObject::invokeMethod(list, "cancelFlick");
    // The second page is the one asked for next; on a slow machine the flick still under way
    // when it lands may carry the list to its new end and ask for the third one too.
    QTRY_VERIFY_WITH_TIMEOUT(w.searches().size() >= 2, 20'000);
    QCOMPARE(w.searches().at(1).queryValue("offset"), QStringLiteral("20"));
    QTRY_VERIFY_WITH_TIMEOUT(w.state->candidates()->count() >= 40, 20'000);
  }

  // A first search that fails shows the failure with Retry; a failed further page keeps
  // the list and its footer, and scrolling near the end retries it.
  void failures() {
    TestClock clock;
    Window w(clock);
    w.open();
    w.server.script(QStringLiteral("GET"), w.searchPath(),
                    Reply::error(500, QStringLiteral("TikTok 搜索暂不可用"), QStringLiteral("upstream")), 1);
    w.type(QStringLiteral("user"));
    w.tap("conversationSearchSubmit");
    QTRY_COMPARE_WITH_TIMEOUT(w.state->resultState(), QStringLiteral("failed"), 20'000);
    QVERIFY(w.shown("conversationSearchFailure"));
    QCOMPARE(w.textOf("conversationSearchFailureTitle"), QStringLiteral("搜索失败"));
    QCOMPARE(w.textOf("conversationSearchFailureText"), QStringLiteral("TikTok 搜索暂不可用"));

    // The single scripted failure is spent by now, so Retry meets this handler and gets the first
    // 20 of 30 users.
    scriptPages(w, 30, true);
    w.tap("conversationSearchRetry");
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 20, 20'000);
    QCOMPARE(w.searches().last().queryValue("offset"), QStringLiteral("0"));
    QVERIFY(w.state->errorMessage().isEmpty());

    // The paging handler from above would answer first and has no end, so it is removed before the
    // one failure is queued; the order of the two scripts below makes the next request fail and
    // the one after it succeed.
    w.server.clearScripts();
    w.server.script(QStringLiteral("GET"), w.searchPath(), Reply::error(502, QStringLiteral("busy")), 1);
    scriptPages(w, 30, true);
    w.state->listScrolled(0);
    QTRY_COMPARE_WITH_TIMEOUT(w.state->errorMessage(), QStringLiteral("busy"), 20'000);
    QCOMPARE(w.state->candidates()->count(), 20);
    QCOMPARE(w.state->resultState(), QStringLiteral("results"));
    QVERIFY(w.state->footerVisible());
    // 10 px is inside the 220 px limit, so this alone repeats the failed page. The offset is still
    // 20, as a failure does not move it.
    w.state->listScrolled(10);
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 30, 20'000);
    QCOMPARE(w.searches().last().queryValue("offset"), QStringLiteral("20"));
  }

  void emptyResultAndStates() {
    TestClock clock;
    Window w(clock);
    w.open(900, 760, false, true);
    QVERIFY(w.shown("conversationSearchStart"));
    QCOMPARE(w.textOf("conversationSearchPanelTitle"), QStringLiteral("Add chat"));
    // An empty page held back 800 ms: the delay keeps the loading view up long enough to be
    // inspected before the empty one replaces it.
    Reply slow = Reply::envelope(page(0, 0, false, 0));
    slow.delayMs = 800;
    w.server.script(QStringLiteral("GET"), w.searchPath(), slow, 1);
    w.type(QStringLiteral("nobody"));
    w.tap("conversationSearchSubmit");
    // While the first page loads: four placeholders and a busy Search button.
    QCOMPARE(w.textOf("conversationSearchSubmitText"), QStringLiteral("Searching"));
    auto placeholders = [&] {
      int n = 0;
      for (QQuickItem *child : w.quick("conversationSearchSkeletons")->childItems())
        n += child->objectName() == QLatin1String("conversationSearchCandidateSkeleton") && child->isVisible();
      return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(placeholders(), 4, 20'000);
    QVERIFY(w.shown("conversationSearchSkeletons"));
    QTRY_COMPARE_WITH_TIMEOUT(w.state->resultState(), QStringLiteral("empty"), 20'000);
    QVERIFY(w.shown("conversationSearchNoMatch"));
    // The title is read inside the no-match view, not in the whole window, so the text of another
    // empty view cannot pass for it.
    QCOMPARE(qmltest::textOf(w.find("conversationSearchNoMatch"), "conversationSearchEmptyTitle"),
             QStringLiteral("No matching users"));
    QCOMPARE(w.textOf("conversationSearchSubmitText"), QStringLiteral("Search"));
  }

  // Follow: toasts, the button's states, one request per double press, the relationship
  // caches refreshed, and a failure leaving the button usable.
  void follow() {
    TestClock clock;
    Window w(clock);
    w.open();
    w.server.script(QStringLiteral("GET"), w.searchPath(), Reply::envelope(page(0, 3, false, 3)));
    const QString followPath =
        w.server.api(QStringLiteral("/cs-workstation/chat/accounts/%1/follow").arg(w.account));
    Reply slow = Reply::envelope(bj::object{{"already_following", false},
                                            {"follower_relation", bj::object{{"synced", true},
                                                                             {"relation_type", "following"}}}});
    // 400 ms keep the first follow running through the second press and the checks of the busy
    // state.
    slow.delayMs = 400;
    w.server.script(QStringLiteral("POST"), followPath, slow, 1);
    w.type(QStringLiteral("user"));
    w.tap("conversationSearchSubmit");
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 3, 20'000);
    auto *model = w.state->candidates();
    auto role = [&](int row, int r) { return model->data(model->index(row), r); };
    QCOMPARE(role(0, ConversationSearchCandidateModel::FollowTextRole).toString(), QStringLiteral("关注"));

    w.state->follow(0);
    w.state->follow(0);  // a second press while the first runs
    QCOMPARE(role(0, ConversationSearchCandidateModel::FollowTextRole).toString(), QStringLiteral("关注中"));
    QVERIFY(!role(0, ConversationSearchCandidateModel::CanFollowRole).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(w.toasts().message(), QStringLiteral("已关注 User 0"), 20'000);
    QCOMPARE(w.toasts().kind(), QStringLiteral("success"));
    // The second press was ignored: while a row's follow runs, its CanFollow role is false and no
    // further request goes out for it.
    QCOMPARE(w.server.requestsTo(followPath, "POST").size(), 1);
    QCOMPARE(role(0, ConversationSearchCandidateModel::FollowTextRole).toString(), QStringLiteral("已关注"));
    QVERIFY(!role(0, ConversationSearchCandidateModel::CanFollowRole).toBool());
    QCOMPARE(role(0, ConversationSearchCandidateModel::RelationLabelRole).toString(), QStringLiteral("已关注"));
    const QString summary =
        w.server.api(QStringLiteral("/cs-workstation/chat/accounts/%1/relationship-summary").arg(w.account));
    const QString members =
        w.server.api(QStringLiteral("/cs-workstation/chat/accounts/%1/relationship-members").arg(w.account));
    QTRY_VERIFY_WITH_TIMEOUT(!w.server.requestsTo(summary).isEmpty(), 20'000);
    // A successful follow outdates the cached relationship data, so it is asked for anew: the
    // summary and three member requests.
    QTRY_COMPARE_WITH_TIMEOUT(w.server.requestsTo(members).size(), 3, 20'000);
    QCOMPARE(w.server.requestsTo(members).first().queryValue("page_size"), QStringLiteral("20"));

    // Already followed, and a reply without a relation: the button reads "Follow" again.
    w.server.script(QStringLiteral("POST"), followPath, Reply::envelope(bj::object{{"already_following", true}}), 1);
    w.state->follow(1);
    QTRY_COMPARE_WITH_TIMEOUT(w.toasts().message(), QStringLiteral("User 1 已处于关注状态"), 20'000);
    // The toast can come before the row is released, so the button state is polled rather than
    // read once.
    QTRY_VERIFY_WITH_TIMEOUT(role(1, ConversationSearchCandidateModel::CanFollowRole).toBool(), 20'000);
    QCOMPARE(role(1, ConversationSearchCandidateModel::FollowTextRole).toString(), QStringLiteral("关注"));

    // A failure: error toast, relation unchanged, button usable again.
    w.server.script(QStringLiteral("POST"), followPath, Reply::error(500, QStringLiteral("账号已被限制")), 1);
    w.state->follow(2);
    QTRY_COMPARE_WITH_TIMEOUT(w.toasts().kind(), QStringLiteral("error"), 20'000);
    QCOMPARE(w.toasts().message(), QStringLiteral("关注用户失败：账号已被限制"));
    QTRY_VERIFY_WITH_TIMEOUT(role(2, ConversationSearchCandidateModel::CanFollowRole).toBool(), 20'000);
  }

  // Open-or-create: a user of another account gets a new conversation (entry source
  // sent, success toast, panel closed); an existing conversation opens without a toast,
  // also by a tap on its card.
  void openOrCreate() {
    TestClock clock;
    Window w(clock);
    const auto own = w.demo.conversations(w.demo.accounts().at(0).id).first();
    // This peer comes from the second account's conversations, so the account under test has no
    // conversation with it yet.
    const auto other = w.demo.conversations(w.demo.accounts().at(1).id).first();
    // Loads the account's conversations first, so that the panel can recognise its own peer among
    // the hits.
    auto loaded = authtest::run(w.messages().loadConversations(w.account));
    QVERIFY(QTest::qWaitFor([&] { return loaded->settled; }, 20'000));
    w.open();
    auto hit = [](const devbackend::DemoConversation &c) {
      return bj::object{{"uid", c.peerUid.toStdString()},
                        {"sec_uid", c.peerSecUid.toStdString()},
                        {"unique_id", c.peerUsername.toStdString()},
                        {"nickname", c.peerNickname.toStdString()}};
    };
    w.server.script(QStringLiteral("GET"), w.searchPath(),
                    Reply::envelope(bj::object{{"list", bj::array{hit(other), hit(own)}}, {"has_more", false}}));
    w.type(QStringLiteral("peer"));
    w.tap("conversationSearchSubmit");
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 2, 20'000);
    auto *model = w.state->candidates();
    // Row 0 is the other account's peer and row 1 the own one, in the order of the scripted reply.
    QTRY_VERIFY_WITH_TIMEOUT(model->data(model->index(1), ConversationSearchCandidateModel::HasConversationRole).toBool(),
                             20'000);
    QVERIFY(!model->data(model->index(0), ConversationSearchCandidateModel::HasConversationRole).toBool());

    // A tap on a card without a conversation does nothing.
    const QString ensurePath =
        w.server.api(QStringLiteral("/cs-workstation/chat/accounts/%1/conversations/ensure").arg(w.account));
    w.state->cardTapped(0);
    QTest::qWait(200);
    QCOMPARE(w.server.requestsTo(ensurePath).size(), 0);

    // Goes through the ensure route, and the opened counter in the test's QML window rises when
    // the panel reports the conversation.
    w.state->open(0);
    QTRY_COMPARE_WITH_TIMEOUT(w.window->property("opened").toInt(), 1, 20'000);
    const auto ensured = w.server.requestsTo(ensurePath);
    QCOMPARE(ensured.size(), 1);
    const bj::object body = bj::parse(ensured.first().body.toStdString()).as_object();
    QCOMPARE(QString::fromStdString(std::string(body.at("entry_source").as_string())),
             QStringLiteral("tk_account_card_add_conversation"));
    QCOMPARE(QString::fromStdString(std::string(body.at("to_user_id").as_string())), other.peerUid);
    QCOMPARE(w.toasts().message(), QStringLiteral("私信会话创建成功，已为你打开聊天窗口"));

    // The existing conversation opens on a tap anywhere on its card, without a toast.
    const int toastsBefore = w.toasts().sequence();
    w.state->cardTapped(1);
    QTRY_COMPARE_WITH_TIMEOUT(w.window->property("opened").toInt(), 2, 20'000);
    QCOMPARE(w.toasts().sequence(), toastsBefore);
    // Still the one ensure request from before: an existing conversation is selected without
    // asking the backend to create it.
    QCOMPARE(w.server.requestsTo(ensurePath).size(), 1);
    QCOMPARE(w.messages().selectedConversationId(), own.id);
  }

  // A refused DM shows the DM-permission dialog; the panel stays open.
  void permissionRefusal() {
    TestClock clock;
    Window w(clock);
    w.open();
    // Only the search is scripted; the refusal itself comes from the demo backend when the panel
    // asks for a conversation with this uid.
    w.server.script(QStringLiteral("GET"), w.searchPath(),
                    Reply::envelope(bj::object{{"list", bj::array{bj::object{{"uid", "990001"}, {"nickname", "Stranger"}}}},
                                               {"has_more", false}}));
    w.type(QStringLiteral("stranger"));
    w.tap("conversationSearchSubmit");
    QTRY_COMPARE_WITH_TIMEOUT(w.state->candidates()->count(), 1, 20'000);
    w.state->open(0);
    QTRY_VERIFY_WITH_TIMEOUT(!w.dialogs().dialogs().isEmpty(), 20'000);
    const QVariantMap dialog = w.dialogs().dialogs().last().toMap();
    QVERIFY2(dialog.value("source").toString().endsWith("DMPermissionDialog.qml"), qPrintable(dialog.value("source").toString()));
    auto *model = w.state->candidates();
    // The row stays marked as opening until the dialog is answered; the answer below, sent with
    // the dialog's id, releases it.
    QVERIFY(model->data(model->index(0), ConversationSearchCandidateModel::OpeningRole).toBool());
    QMetaObject::invokeMethod(&w.dialogs(), "answer", Q_ARG(int, dialog.value("id").toInt()), Q_ARG(QString, "confirm"));
    QTRY_VERIFY_WITH_TIMEOUT(!model->data(model->index(0), ConversationSearchCandidateModel::OpeningRole).toBool(), 20'000);
    // Confirming the dialog does not count as opening: no conversation came about, so the panel
    // must not report one.
    QCOMPARE(w.window->property("opened").toInt(), 0);
  }

  // Being a private slot, it runs with the other tests; without the environment variable it ends
  // as skipped.
  void screenshots();

  // The account card and the layout of the search row.
  void accountCardAndLayout_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("stacked");
    QTest::newRow("zh wide") << false << 900 << false << false;
    QTest::newRow("en narrow") << true << 540 << false << true;
    // Compact stacks the search row even at 900 px, the width at which the normal panel keeps it
    // in one line.
    QTest::newRow("en sheet") << true << 900 << true << true;
  }
  void accountCardAndLayout() {
    QFETCH(bool, english);
    QFETCH(int, width);
    QFETCH(bool, compact);
    QFETCH(bool, stacked);
    TestClock clock;
    Window w(clock);
    w.open(width, 760, compact, english);
    const Account account = *w.root->accountProvider()->getAccountById(w.account);
    QCOMPARE(w.textOf("conversationSearchAccountName"), account.displayName());
    const QString handle = account.tiktokId.trimmed();
    // A blank TikTok id shows a localized notice in place of the handle; otherwise the trimmed id
    // gets a leading at-sign.
    QCOMPARE(w.textOf("conversationSearchAccountHandle"),
             handle.isEmpty() ? (english ? QStringLiteral("TikTok ID not configured") : QStringLiteral("未配置 TikTok ID"))
                              : u'@' + handle);
    QCOMPARE(w.find("conversationSearchSendChip")->property("label").toString(),
             english ? QStringLiteral("Send from current account") : QStringLiteral("将以当前账号发起"));
    QCOMPARE(w.shown("conversationSearchAreaChip"), !account.areaName.trimmed().isEmpty());
    QQuickItem *field = w.quick("conversationSearchKeywordField");
    QQuickItem *submit = w.quick("conversationSearchSubmit");
    const QPointF f = field->mapToScene({0, 0});
    const QPointF s = submit->mapToScene({0, 0});
    // Positions are compared in scene coordinates, since the two items may have different parents.
    // A button whose top is more than 20 px below the field's top is on its own line; smaller
    // differences are taken as alignment within one row.
    QCOMPARE(s.y() > f.y() + 20, stacked);
    QVERIFY(submit->width() >= 112);
    QCOMPARE(field->hasActiveFocus(), !compact);
  }
};

// Screenshots of the panel (results, searching, empty, failed) wide and in the sheet,
// light and dark, Chinese and English, into $RAVOVOD_SHOTS_DIR (docs/screenshots).
void SearchPanelTest::screenshots() {
  const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
  // Skips before a window is made, so ordinary runs do not pay for the setup.
  if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
  TestClock clock;
  Window w(clock);
  auto *theme = w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
  QVERIFY(theme);
  bj::array hits;
  const char *names[] = {"Lena Moore", "小王的小店", "Carlos Díaz", "Mai Tanaka", "Outlet Store"};
  const char *bios[] = {"Vintage finds · ships worldwide", "每周上新，欢迎私信咨询尺码", "", "Handmade ceramics from Kyoto",
                        "Official outlet account. DM for wholesale."};
  for (int i = 0; i < 5; ++i) {
    const std::string uid = "68" + std::to_string(1000 + i * 7);
    // The relation varies by user: mutual, following, follower, synced without a type, and for the
    // last an empty object, so the tiles in one picture differ.
    bj::object rel{{"synced", true}};
    if (i == 0) rel["relation_type"] = "mutual";
    if (i == 1) rel["relation_type"] = "following";
    if (i == 2) { rel["relation_type"] = "follower"; rel["is_follower"] = true; }
    if (i == 4) rel = bj::object{};
    hits.push_back(bj::object{{"uid", uid}, {"unique_id", "user_" + std::to_string(i)}, {"nickname", names[i]},
                              {"signature", bios[i]}, {"region", i % 2 ? "GB" : "US"},
                              {"follower_count", 1234 * (i + 1) * (i + 1) * 9}, {"following_count", 87 * (i + 1)},
                              {"aweme_count", 12 * i}, {"total_favorited", 45678 * (i + 2)},
                              {"verification_type", i == 0 || i == 3 ? 1 : 0}, {"follower_relation", rel}});
  }
  // Two modes, two languages and two layouts give 8 passes of 4 pictures, 32 files whose names
  // carry all three choices.
  for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
    theme->setMode(mode);
    for (bool english : {false, true}) {
      for (bool compact : {false, true}) {
        w.open(compact ? 480 : 900, compact ? 820 : 760, compact, english);
        auto shoot = [&](const QString &what) {
          // The 450 ms give the view time to finish drawing; the delayed search below must last
          // longer than this.
          QTest::qWait(450);
          const QString file = QStringLiteral("%1/conversation-search-%2-%3-%4-%5.png")
                                   .arg(dir, what, compact ? "compact" : "wide", english ? "en" : "zh", mode);
          // A failed check leaves only this lambda, so the test is marked failed while the
          // remaining pictures are still taken.
          QVERIFY(w.quickWindow->grabWindow().save(file));
        };
        // Drops what an earlier pass may have left, so each pass starts from its own scripts.
        w.server.clearScripts();
        w.server.script(QStringLiteral("GET"), w.searchPath(),
                        Reply::envelope(bj::object{{"list", hits}, {"has_more", true}, {"next_offset", 5}}), 1);
        w.type(QStringLiteral("shop"));
        w.tap("conversationSearchSubmit");
        QTRY_COMPARE_WITH_TIMEOUT(w.state->resultState(), QStringLiteral("results"), 20'000);
        shoot(QStringLiteral("results"));
        Reply slow = Reply::envelope(page(0, 0, false, 0));
        // 1500 ms outlasts the 450 ms wait in shoot, so the picture is taken while the search
        // runs; the next one waits for the empty state.
        slow.delayMs = 1500;
        w.server.script(QStringLiteral("GET"), w.searchPath(), slow, 1);
        w.type(QStringLiteral("nobody"));
        w.tap("conversationSearchSubmit");
        shoot(QStringLiteral("searching"));
        QTRY_COMPARE_WITH_TIMEOUT(w.state->resultState(), QStringLiteral("empty"), 20'000);
        shoot(QStringLiteral("empty"));
        w.server.script(QStringLiteral("GET"), w.searchPath(),
                        Reply::error(502, QStringLiteral("TikTok 搜索服务暂时不可用，请稍后重试")), 1);
        w.type(QStringLiteral("anyone"));
        w.tap("conversationSearchSubmit");
        QTRY_COMPARE_WITH_TIMEOUT(w.state->resultState(), QStringLiteral("failed"), 20'000);
        shoot(QStringLiteral("error"));
        // The panel of this pass goes before the next open() makes one with another size, layout
        // or language; quickWindow, panel and state must not be used until then.
        w.window.reset();
      }
    }
  }
}

QTEST_MAIN(SearchPanelTest)
#include "tst_search_panel.moc"
