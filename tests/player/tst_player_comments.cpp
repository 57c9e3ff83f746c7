// The comment column against the stand-in: paging with de-duplication and the offset
// fallback, replies fetched once, the optimistic like with its rollback, deletion after a
// confirmation, posting at the 150 code-point limit, local comments and late replies.
#include <QSignalSpy>

#include "core/utils/toast_helper.h"
#include "features/player/player_comments_state.h"
#include "player_fixture.h"

using namespace playertest;

namespace {

// Below the API root. The v1 in it must match the video id Pane passes to setInputs; the reply,
// like and delete paths are built on this string.
const QString kComments = QStringLiteral("/cs-workstation/chat/videos/v1/comments");

// A comment column on a player window of its own. By default the constructor returns with the
// first page loaded; with startNow false the test can script that page's reply first and then call
// start().
struct Pane {
  // The state is attached to this runtime and given the controller's address. Being declared last
  // of the three, it is destroyed first, while both still exist.
  PlayerWindow w;
  PlayerCommentController controller;
  std::unique_ptr<PlayerCommentsState> state = std::make_unique<PlayerCommentsState>();
  bool answer = true;
  int asked = 0;

  explicit Pane(int initialTotal = 0, bool startNow = true) {
    state->attach(&w.runtime);
    // Stands in for the confirmation dialog: it counts the questions and reads answer at that
    // moment, so a test can change its mind between two deletions.
    state->setConfirm([this]() -> QCoro::Task<bool> {
      ++asked;
      co_return answer;
    });
    state->setInputs(w.account(), QStringLiteral("v1"), QStringLiteral("tok"), initialTotal, &controller);
    if (startNow) start();
  }
  // When the wait fails, the macro returns from this helper only; the test is marked failed but
  // its body runs on.
  void start() {
    state->start();
    QTRY_VERIFY(!state->loading());
  }
  VideoCommentListModel &model() { return *state->comments(); }
  QStringList ids() const {
    QStringList out;
    for (const VideoComment &c : state->comments()->comments()) out << c.id;
    return out;
  }
  int requests(const QString &below) const { return w.requestsTo(below).size(); }
  QString toast() const { return ToastHelper::of(const_cast<WindowRuntime &>(w.runtime)).message(); }
};

}  // namespace

// Each test builds its own Pane and with it its own server, so scripted replies, likes and
// deletions do not carry over to the next one.
class PlayerCommentsTest : public QObject {
  Q_OBJECT

 private slots:
  void pagesWithDeduplication() {
    // The 7 is just the total known beforehand; the first page replaces it with the server's 45.
    Pane p(7);
    QCOMPARE(p.model().count(), 20);
    QCOMPARE(p.state->total(), 45);
    QCOMPARE(p.state->headerCount(), QStringLiteral("45"));
    QVERIFY(p.state->hasMore());
    QCOMPARE(p.w.requestsTo(kComments).last().queryValue(QStringLiteral("offset")), QStringLiteral("0"));

    // Far from the end nothing loads; near it the next page does, once.
    p.state->onScrolled(161);
    QCOMPARE(p.requests(kComments), 1);
    // The bound is inclusive: 161 asked for nothing above, 160 loads the next page.
    p.state->onScrolled(160);
    p.state->onScrolled(10);  // dropped while the page loads
    QVERIFY(p.state->loadingMore());
    QTRY_VERIFY(!p.state->loadingMore());
    QCOMPARE(p.requests(kComments), 2);
    QCOMPARE(p.w.requestsTo(kComments).last().queryValue(QStringLiteral("offset")), QStringLiteral("20"));
    QCOMPARE(p.model().count(), 40);

    // A page repeating itself and listed comments adds each id once; a blank cid never.
    p.w.script("GET", kComments,
               jsonReply(200, R"({"data":{"comments":[{"cid":"v1-c1"},{"cid":"x1"},{"cid":"x1"},{"cid":" "},7],
                                  "has_more":"true","total":0}})"));
    p.state->onScrolled(0);
    QTRY_VERIFY(!p.state->loadingMore());
    // 40 + 1: v1-c1 is listed already, the second x1 repeats the first, the blank cid is skipped,
    // and the bare 7 is not a comment object.
    QCOMPARE(p.model().count(), 41);
    QCOMPARE(p.ids().last(), QStringLiteral("x1"));
    QVERIFY(!p.state->hasMore());           // the text "true" is no boolean
    QCOMPARE(p.state->total(), 45);         // a total of 0 keeps the known one
    p.state->onScrolled(0);
    QCOMPARE(p.requests(kComments), 3);     // the last page: nothing more asked
  }

  void offsetFallbackAndEmptyTotals() {
    Pane p(0, false);
    // The reply names neither a total nor a next offset. The two listed comments then supply both
    // the header count and the offset of the next request.
    p.w.script("GET", kComments, jsonReply(200, R"({"data":{"comments":[{"cid":"a"},{"cid":"b"}],"has_more":true}})"));
    p.start();
    QCOMPARE(p.state->total(), 0);
    QCOMPARE(p.state->headerCount(), QStringLiteral("2"));  // no total: the listed count
    p.state->onScrolled(0);
    QTRY_COMPARE(p.requests(kComments), 2);
    QCOMPARE(p.w.requestsTo(kComments).last().queryValue(QStringLiteral("offset")), QStringLiteral("2"));
  }

  void failedLoads() {
    Pane p(0, false);
    p.w.script("GET", kComments, jsonReply(500, R"({"message":"评论服务维护中"})"));
    p.start();
    QCOMPARE(p.state->error(), QStringLiteral("评论服务维护中"));
    // A failed load still counts as finished, so loaded() tells that an attempt is over and
    // error() how it went.
    QVERIFY(p.state->loaded());
    p.state->reload();
    QTRY_VERIFY(!p.state->loading());
    QVERIFY(p.state->error().isEmpty());
    QCOMPARE(p.model().count(), 20);
    // With comments listed a failed further page leaves the list and shows nothing.
    p.w.script("GET", kComments, jsonReply(500, R"({"error":"E"})"));
    p.state->onScrolled(0);
    QTRY_VERIFY(!p.state->loadingMore());
    QCOMPARE(p.model().count(), 20);
    // The flag survives the failure, so a later scroll can ask for the same page again.
    QVERIFY(p.state->hasMore());
  }

  void repliesFetchedOnce() {
    Pane p;
    const QString replies = kComments + QStringLiteral("/v1-c1/replies");
    QCOMPARE(p.model().comments().first().replyCount, 3);
    p.state->toggleReplies(QStringLiteral("v1-c1"));
    QVERIFY(p.model().comments().first().loadingReplies);
    p.state->toggleReplies(QStringLiteral("v1-c1"));  // inactive while loading
    QTRY_VERIFY(p.model().comments().first().repliesOpen);
    QCOMPARE(p.model().comments().first().replies.size(), 3);
    QCOMPARE(p.requests(replies), 1);
    // The role delivers replies only while they are open: 3 here and 0 once closed. The fetched
    // replies are kept meanwhile, which is why reopening is immediate and the request count stays
    // at 1.
    QCOMPARE(p.model().data(p.model().index(0), VideoCommentListModel::RepliesRole).toList().size(), 3);
    p.state->toggleReplies(QStringLiteral("v1-c1"));
    QVERIFY(!p.model().comments().first().repliesOpen);
    QCOMPARE(p.model().data(p.model().index(0), VideoCommentListModel::RepliesRole).toList().size(), 0);
    p.state->toggleReplies(QStringLiteral("v1-c1"));
    QVERIFY(p.model().comments().first().repliesOpen);
    QCOMPARE(p.requests(replies), 1);

    p.w.script("GET", kComments + QStringLiteral("/v1-c2/replies"), jsonReply(500, R"({"error":"回复加载失败"})"));
    p.state->toggleReplies(QStringLiteral("v1-c2"));
    QTRY_VERIFY(!p.model().comments().at(1).loadingReplies);
    // A failed fetch ends the loading mark, leaves the replies closed and reports through the
    // toast.
    QVERIFY(!p.model().comments().at(1).repliesOpen);
    QCOMPARE(p.toast(), QStringLiteral("回复加载失败"));
  }

  void optimisticLikeWithRollback() {
    Pane p;
    // A copy, not a reference: the listed comment is about to change and its old values are needed
    // to check the rollback.
    const VideoComment before = p.model().comments().first();  // stand-in: 0 likes, not liked
    const QString like = kComments + QStringLiteral("/v1-c1/like");
    p.w.script("POST", like, jsonReply(500, R"({"error":"点赞失败"})"));
    p.state->toggleLike(QStringLiteral("v1-c1"));
    p.state->toggleLike(QStringLiteral("v1-c1"));  // pending: no second request
    // Checked without waiting: the count goes from 0 to 1 before the server has answered.
    QCOMPARE(p.model().comments().first().likeCount, before.likeCount + 1);
    QVERIFY(p.model().comments().first().liked);
    QTRY_VERIFY(!p.model().comments().first().likePending);
    QCOMPARE(p.requests(like), 1);
    // The refusal puts both the count and the liked mark back, here from 1 to 0.
    QCOMPARE(p.model().comments().first().likeCount, before.likeCount);
    QVERIFY(!p.model().comments().first().liked);
    QCOMPARE(p.toast(), QStringLiteral("点赞失败"));

    p.state->toggleLike(QStringLiteral("v1-c1"));
    QTRY_VERIFY(!p.model().comments().first().likePending);
    QVERIFY(p.model().comments().first().liked);
    // The refused request and this one; the call made while the first was pending never went out.
    QCOMPARE(p.requests(like), 2);
  }

  void unlikeAtZeroStaysZero() {
    Pane p(0, false);
    // The server's data disagree with themselves: liked by the user, yet 0 likes. Taking the like
    // back would give -1, so the count has to stop at 0.
    p.w.script("GET", kComments,
               jsonReply(200, R"({"data":{"comments":[{"cid":"z","digg_count":0,"user_digged":1}],"total":1}})"));
    p.start();
    p.state->toggleLike(QStringLiteral("z"));
    QCOMPARE(p.model().comments().first().likeCount, 0);
    QVERIFY(!p.model().comments().first().liked);
    QTRY_VERIFY(!p.model().comments().first().likePending);
  }

  void deleteAfterConfirmation() {
    Pane p;
    const QString del = kComments + QStringLiteral("/v1-c2/delete");
    p.state->chooseReplyTarget(QStringLiteral("v1-c2"));
    QCOMPARE(p.state->replyTargetName(), QStringLiteral("viewer1"));
    p.answer = false;
    p.state->requestDelete(QStringLiteral("v1-c2"));
    QTRY_COMPARE(p.asked, 1);
    // Lets a request sent in spite of the refusal reach the server before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(p.requests(del), 0);
    QCOMPARE(p.model().count(), 20);

    p.answer = true;
    p.state->requestDelete(QStringLiteral("v1-c2"));
    QTRY_COMPARE(p.model().count(), 19);
    QCOMPARE(p.requests(del), 1);
    QCOMPARE(p.state->total(), 44);
    QVERIFY(p.state->replyTargetId().isEmpty());  // the target went with it
    QCOMPARE(p.toast(), QStringLiteral("评论已删除"));

    // A refused deletion changes nothing.
    p.w.script("POST", kComments + QStringLiteral("/v1-c3/delete"), jsonReply(403, R"({"error":"无权删除"})"));
    p.state->requestDelete(QStringLiteral("v1-c3"));
    QTRY_COMPARE(p.toast(), QStringLiteral("无权删除"));
    QCOMPARE(p.model().count(), 19);
  }

  void deletingAReplyLowersItsParent() {
    Pane p;
    p.state->toggleReplies(QStringLiteral("v1-c1"));
    QTRY_VERIFY(p.model().comments().first().repliesOpen);
    // The second argument names the parent and marks this as a reply. The parent goes from 3
    // replies to 2, while the total stays at 45 because replies are not part of it.
    p.state->requestDelete(QStringLiteral("v1-c1-r2"), QStringLiteral("v1-c1"));
    QTRY_COMPARE(p.model().comments().first().replies.size(), 2);
    QCOMPARE(p.model().comments().first().replyCount, 2);
    QCOMPARE(p.state->total(), 45);
  }

  void postingAtTheLimit_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("sent");
    // The emoji takes two UTF-16 units, so 150 of them have a QString length of 300; a limit on
    // that length would refuse this row.
    QTest::newRow("150 code points") << 150 << true;
    QTest::newRow("151 code points") << 151 << false;
  }
  void postingAtTheLimit() {
    QFETCH(int, length);
    QFETCH(bool, sent);
    Pane p;
    QSignalSpy published(p.state.get(), &PlayerCommentsState::published);
    // The spaces around the text are trimmed before counting: with them the accepted row would
    // have 152 code points.
    p.state->publish(QStringLiteral(" ") + QStringLiteral("😀").repeated(length) + QStringLiteral(" "));
    if (!sent) {
      QCOMPARE(p.toast(), QStringLiteral("评论不能超过 150 个字符"));
      QVERIFY(!p.state->publishing());
      // The length is checked before anything is sent.
      QCOMPARE(p.w.requestsTo(kComments).size(), 1);  // the first page only
      return;
    }
    QTRY_COMPARE(published.size(), 1);
    QCOMPARE(published.first().first().toBool(), true);
    QCOMPARE(p.model().comments().first().text, QStringLiteral("😀").repeated(length));
    QVERIFY(p.model().comments().first().isMine);
    // A new top-level comment goes to the front of the list and raises the total from 45 to 46.
    QCOMPARE(p.state->total(), 46);
    QCOMPARE(p.toast(), QStringLiteral("评论已发送"));
  }

  void replyAndLocalComments() {
    Pane p;
    p.state->chooseReplyTarget(QStringLiteral("v1-c5"));
    p.state->publish(QStringLiteral("thanks"));
    // Index 4 is v1-c5, the chosen target. The reply goes into its thread and opens it, the target
    // is cleared, and the total stays as it was.
    QTRY_COMPARE(p.model().comments().at(4).replies.size(), 1);
    QCOMPARE(p.model().comments().at(4).replyCount, 1);
    QVERIFY(p.model().comments().at(4).repliesOpen);
    QVERIFY(p.state->replyTargetId().isEmpty());
    QCOMPARE(p.state->total(), 45);
    QCOMPARE(p.toast(), QStringLiteral("回复已发送"));
    // Compared byte by byte, so the key order, the missing spaces and the account as a bare number
    // all matter.
    QCOMPARE(p.w.requestsTo(kComments).last().body, QByteArray(QStringLiteral(R"({"account_id":%1,"text":"thanks","reply_id":"v1-c5"})").arg(p.w.account()).toUtf8()));

    // Accepted without the comment: a local one named "我", neither liked nor sent deleted.
    p.w.script("POST", kComments, jsonReply(200, R"({"code":"success"})"));
    p.state->publish(QStringLiteral("mine"));
    QTRY_COMPARE(p.model().comments().first().text, QStringLiteral("mine"));
    const VideoComment local = p.model().comments().first();
    QVERIFY(local.isLocal());
    QCOMPARE(local.displayName({}), QStringLiteral("我"));
    // Taken after the post, so that any request caused by the two calls on the local comment would
    // show as a difference.
    const int before = p.w.server().requestCount();
    p.state->toggleLike(local.id);
    p.state->requestDelete(local.id);
    // Gone at once, without waiting: a local comment is removed from the list with no question to
    // the user and no request.
    QVERIFY(!p.ids().contains(local.id));
    QCOMPARE(p.asked, 0);
    QCOMPARE(p.w.server().requestCount(), before);
  }

  void emojiAndEscape() {
    Pane p;
    auto r = p.state->insertEmoji(QStringLiteral("hi"), 2, 2, QStringLiteral("😀"));
    QVERIFY(r.value(QStringLiteral("accepted")).toBool());
    // The caret counts UTF-16 units: position 2 plus the two units of the emoji.
    QCOMPARE(r.value(QStringLiteral("caret")).toInt(), 4);
    QCOMPARE(p.state->recentEmojis(), QStringList{QStringLiteral("😀")});
    // 150 letters fill the limit already, so the emoji would make 151 and the text is refused.
    auto refused = p.state->insertEmoji(QString(150, QLatin1Char('x')), -1, -1, QStringLiteral("😀"));
    QVERIFY(!refused.value(QStringLiteral("accepted")).toBool());
    QCOMPARE(p.toast(), QStringLiteral("评论不能超过 150 个字符"));

    p.state->setEmojiOpen(true);
    // True means Escape was used up, here by closing the emoji picker. With nothing left to close
    // the second call returns false, leaving the key to the caller.
    QVERIFY(p.controller.handleEscape());
    QVERIFY(!p.state->emojiOpen());
    QVERIFY(!p.controller.handleEscape());
    QSignalSpy focus(p.state.get(), &PlayerCommentsState::focusComposerRequested);
    // The controller reaches the column's state, which passes the wish on as a signal.
    p.controller.focusComposer();
    QCOMPARE(focus.size(), 1);
  }

  void repliesAfterCloseChangeNothing() {
    Pane p;
    p.state->toggleLike(QStringLiteral("v1-c1"));
    p.state->publish(QStringLiteral("late"));
    p.state->close();
    // A closed column no longer answers Escape through the controller.
    QVERIFY(!p.controller.handleEscape());
    // The first page and the post make two requests to this path. Waiting for the post to arrive
    // ensures there is a late reply to ignore.
    QVERIFY(QTest::qWaitFor([&] { return p.w.requestsTo(kComments).size() == 2; }, 5000));
    QCoreApplication::processEvents();
    QVERIFY(p.model().comments().first().likePending);  // the reply after closing changed nothing
    // A late reply that was still applied would have added the posted comment and made this 21.
    QCOMPARE(p.model().count(), 20);
  }
};

QTEST_MAIN(PlayerCommentsTest)
#include "tst_player_comments.moc"
