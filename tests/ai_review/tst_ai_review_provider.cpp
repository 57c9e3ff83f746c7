// The window's AI review state against the stand-in: what a load asks for and how it merges,
// a late reply of an earlier load, following the open conversation, realtime run and account
// events, the editors through reloads and events, approve and reject with their exact bodies,
// and failures.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "ai_review_fixture.h"
#include "core/models/ws_message.h"

using namespace aitest;

namespace {
// JSON written with single quotes.
QByteArray js(const char *text) { return QByteArray(text).replace('\'', '"'); }
}  // namespace
using P = AIAutoReplyProvider;

class AIReviewProviderTest : public QObject {
  Q_OBJECT
  TestClock clock;
  // Declared after the clock it is built on, so it is also destroyed first. init() makes a new one
  // and cleanup() drops it, so no state passes between tests.
  std::unique_ptr<Window> w;

  P &review() { return w->review(); }
  // Grants both permissions before opening, since the decision tests need canReviewFocusedRun() to
  // be true, and returns once the first load has ended. Request counts taken after it therefore
  // already include one summary.
  void openFor(int accountIndex, const QString &conversation = {}) {
    review().setPermissions(true, true);
    // The conversation's account goes along only when there is a conversation; otherwise both stay
    // empty.
    review().open(w->account(accountIndex), conversation, conversation.isEmpty() ? QString() : w->account(accountIndex));
    QVERIFY(w->settle());
  }
 private slots:
  void init() {
    w = std::make_unique<Window>(clock);
    QVERIFY(w->connectChannel());
  }
  void cleanup() { w.reset(); }

  void loadAsksForTwoOrThreeListsAtOnce_data() {
    QTest::addColumn<bool>("withConversation");
    QTest::newRow("no open conversation") << false;
    QTest::newRow("an open conversation") << true;
  }
  void loadAsksForTwoOrThreeListsAtOnce() {
    // QFETCH picks the case: without a conversation the load makes two requests, with one it makes
    // three.
    QFETCH(bool, withConversation);
    // The summary answers late: the pending lists are asked for before it answers.
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runtime-summary")),
                     devbackend::Reply::envelope(bj::object{}).withDelay(400), 1);
    const QString conversation = withConversation ? w->conversation(0, 1) : QString();
    review().open(w->account(0), conversation, withConversation ? w->account(0) : QString());
    // Loading is set by open() itself, before any reply can have come.
    QVERIFY(review().loading());
    // The summary is held back for 400 ms. If the pending lists waited for it, loading would
    // already be near its end when they show up, and the check below would fail.
    QVERIFY(QTest::qWaitFor([&] { return w->pendings() == (withConversation ? 2 : 1); }, 5000));
    QCOMPARE(w->summaries(), 1);
    QVERIFY(review().loading());  // still waiting for the summary
    QVERIFY(w->settle());
    QCOMPARE(w->summaries() + w->pendings(), withConversation ? 3 : 2);
    const auto pendings = w->requests("/runs/pending");
    // The account's list is asked for first, with pages of 20; the open conversation's list comes
    // last, with pages of 10.
    QCOMPARE(pendings.first().queryValue(QStringLiteral("account_id")), w->account(0));
    QCOMPARE(pendings.first().queryValue(QStringLiteral("page_size")), QStringLiteral("20"));
    if (withConversation) {
      QCOMPARE(pendings.last().queryValue(QStringLiteral("conversation_id")), conversation);
      QCOMPARE(pendings.last().queryValue(QStringLiteral("page_size")), QStringLiteral("10"));
    }
    QVERIFY(!review().loading());
  }

  void loadMergesAndRanks() {
    openFor(0, w->conversation(0, 1));
    // Pending: every waiting run of the account, those of the open conversation first.
    const QList<qint64> waiting = w->runIds(0, QStringLiteral("pending_review"));
    QCOMPARE(review().pending().size(), waiting.size());
    QCOMPARE(review().pendingRuns()->count(), waiting.size());
    QCOMPARE(review().pending().first().conversationId, w->conversation(0, 1));
    // Recent: the summary's ten newest plus the pending ones, merged, newest first, at most
    // 12: the stand-in's oldest pending run is the one not among the ten.
    QCOMPARE(review().recent().size(), 11);
    // The run that came only from the pending list is the oldest, so it sorts to the end: ten from
    // the summary plus this one makes 11, still under the limit of 12.
    QCOMPARE(review().recent().last().id, w->runIds(0, QStringLiteral("pending_review")).last());
    // Starts at 1 to compare neighbours; equal times are allowed.
    for (int i = 1; i < review().recent().size(); ++i)
      QVERIFY(review().recent().at(i - 1).updatedAt >= review().recent().at(i).updatedAt);
    QVERIFY(review().hasFocusedRun());
    // The focus goes to a waiting run of the open conversation, and the editor is filled with its
    // suggestion.
    QCOMPARE(review().focused()->conversationId, w->conversation(0, 1));
    QVERIFY(review().focused()->isPendingReview());
    QCOMPARE(review().finalText(), review().focused()->suggestionText);
    // The window is built with three accounts by default.
    QCOMPARE(review().overview().visibleAccountCount, 3);
    QVERIFY(review().accountEnabled());
    QCOMPARE(review().pendingReviewCount(), waiting.size());
  }

  void allAccountsAskWithoutAccount() {
    // An empty account id means all accounts: account_id is left out of the query instead of being
    // sent empty, and there is one pending list because no conversation is open.
    review().open({});
    QVERIFY(w->settle());
    QVERIFY(!w->requests("/runtime-summary").last().hasQuery(QStringLiteral("account_id")));
    QVERIFY(!w->requests("/runs/pending").last().hasQuery(QStringLiteral("account_id")));
    QCOMPARE(w->pendings(), 1);
  }

  void aLateReplyOfAnEarlierLoadIsDropped() {
    openFor(0);
    // The first reload's summary comes late and says 99 visible accounts; the second's at once.
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runtime-summary")),
                     devbackend::Reply::envelope(bj::object{{"overview", bj::object{{"visible_account_count", 99}}}})
                         .withDelay(500),
                     1);
    // The first reload takes the scripted reply, as it is scripted for one request.
    review().refresh();
    // Waits for the request to reach the server before reloading again; otherwise the slow reply
    // could go to the second reload and the test would prove nothing.
    QVERIFY(QTest::qWaitFor([&] { return w->summaries() == 2; }, 5000));
    review().refresh();
    QVERIFY(w->settle());
    // One summary from openFor and one for each reload. The slow one ended with 99, so a count of
    // 3 shows that the newer load won.
    QCOMPARE(w->summaries(), 3);
    QCOMPARE(review().overview().visibleAccountCount, 3);
    QVERIFY(!review().refreshing());
  }

  void aFailedLoadKeepsWhatIsShown() {
    openFor(0);
    const int pending = review().pending().size();
    // Only the pending request fails; the summary of the same reload still answers normally.
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runs/pending")),
                     devbackend::Reply::error(500, QStringLiteral("服务繁忙")), 1);
    review().refresh();
    QVERIFY(w->settle());
    // The server's own message is shown as the error, while the list and the focus stay as they
    // were.
    QCOMPARE(review().errorText(), QStringLiteral("服务繁忙"));
    QCOMPARE(review().pending().size(), pending);
    QVERIFY(review().hasFocusedRun());
    // The next load clears it.
    review().refresh();
    QVERIFY(w->settle());
    QCOMPARE(review().errorText(), QString());
  }

  void followsTheOpenConversation() {
    openFor(0);
    // Later counts are compared with this one, so the summary of openFor does not matter.
    const int before = w->summaries();
    // Another account's conversation changes nothing.
    review().setConversation(w->conversation(1, 0), w->account(1));
    QVERIFY(w->settle());
    QCOMPARE(w->summaries(), before);
    // One of the panel's account reloads silently with its own pending list.
    review().setConversation(w->conversation(0, 2), w->account(0));
    // A change of conversation counts as refreshing, not loading, so what is shown can stay in
    // place meanwhile.
    QVERIFY(review().refreshing());
    QVERIFY(!review().loading());
    QVERIFY(w->settle());
    QCOMPARE(w->summaries(), before + 1);
    QCOMPARE(w->requests("/runs/pending").last().queryValue(QStringLiteral("conversation_id")), w->conversation(0, 2));
    QCOMPARE(review().focused()->conversationId, w->conversation(0, 2));
    // The same again changes nothing.
    review().setConversation(QStringLiteral(" ") + w->conversation(0, 2), w->account(0));
    QVERIFY(w->settle());
    // The id came with a leading blank and still counted as the same conversation, so no request
    // went out.
    QCOMPARE(w->summaries(), before + 1);
  }

  void runEventsUpdateInsertOrDropRows() {
    openFor(0);
    const QList<qint64> waiting = w->runIds(0, QStringLiteral("pending_review"));
    const qint64 first = waiting.first();
    // The spies are made after the first load, so they see only what the events cause.
    QSignalSpy removed(review().pendingRuns(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(review().pendingRuns(), &QAbstractItemModel::modelReset);
    // Sent elsewhere: it leaves the pending list and shows sent in the recent list.
    w->updateRun(first, R"({"status":"sent","final_text":"done"})");
    // One updateRun counts as two handled events here; the pushEvent calls below add one each,
    // hence 3 and 4.
    QVERIFY(w->eventsHandled(2));
    QCOMPARE(review().pending().size(), waiting.size() - 1);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(reset.size(), 0);
    // updateRun moves the run's time to now, which puts it first in the recent list.
    QCOMPARE(review().recent().first().id, first);
    QCOMPARE(review().recent().first().status, QStringLiteral("sent"));
    // A new waiting run is inserted as one row; news of it changes that row alone.
    QSignalSpy inserted(review().pendingRuns(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(review().pendingRuns(), &QAbstractItemModel::dataChanged);
    bj::object fresh{{"id", 900}, {"tiktok_account_id", w->account(0).toLongLong()}, {"conversation_id", "c-new"},
                     {"status", "pending_review"}, {"suggestion_text", "a"}, {"updated_at", "2030-01-01T00:00:00Z"}};
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_run_updated"), bj::object{{"run", fresh}});
    QVERIFY(w->eventsHandled(3));
    QCOMPARE(inserted.size(), 1);
    // One run left and one came, so the size is back to what it was at the start.
    QCOMPARE(review().pending().size(), waiting.size());
    fresh["suggestion_text"] = "b";
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_run_updated"), bj::object{{"run", fresh}});
    QVERIFY(w->eventsHandled(4));
    // Still 1: the second event found the run by its id and updated the row in place.
    QCOMPARE(inserted.size(), 1);
    QVERIFY(changed.size() >= 1);
    QCOMPARE(reset.size(), 0);
    // Rows are keyed by the run id as text, and the same row number indexes pending().
    const int row = review().pendingRuns()->indexOfKey(QStringLiteral("900"));
    QVERIFY(row >= 0);
    QCOMPARE(review().pending().at(row).suggestionText, QStringLiteral("b"));
  }

  void runEventsOfOtherAccounts() {
    openFor(0);
    const int pending = review().pending().size();
    const QString other = w->account(1);
    const QString mine = w->account(0);
    auto runJson = [](const QString &account, int id) {
      return bj::object{{"id", id}, {"tiktok_account_id", account.toLongLong()}, {"conversation_id", "c-new"},
                        {"status", "pending_review"}, {"can_current_actor_review", true},
                        {"updated_at", "2030-01-01T00:00:00Z"}};
    };
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_run_updated"), bj::object{{"run", runJson(other, 900)}});
    // A run without an id or account must be passed over without stopping the next event, which is
    // why it stands between the two others.
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_run_updated"), bj::object{{"run", bj::object{}}});
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_run_updated"), bj::object{{"run", runJson(mine, 901)}});
    QVERIFY(w->eventsHandled(3));
    // Of the three events only run 901 belongs to the open account, so the list grows by one.
    QCOMPARE(review().pending().size(), pending + 1);
    QVERIFY(std::any_of(review().pending().cbegin(), review().pending().cend(), [](const AIRunRecord &r) { return r.id == 901; }));
    QVERIFY(std::none_of(review().recent().cbegin(), review().recent().cend(), [](const AIRunRecord &r) { return r.id == 900; }));
    QCOMPARE(review().recent().first().id, 901);
    // Showing every account, the other account's run is taken too.
    review().open({});
    QVERIFY(w->settle());
    // Read again after the reload, so the check below measures the effect of run 902 alone.
    const int all = review().pending().size();
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_run_updated"), bj::object{{"run", runJson(other, 902)}});
    QVERIFY(w->eventsHandled(4));
    QCOMPARE(review().pending().size(), all + 1);
  }

  void anOlderEventLosesInTheRecentList() {
    openFor(0);
    // A copy, because the event may change the list it came from.
    const AIRunRecord newest = review().recent().first();
    bj::object stale = newest.toJson();
    // The status differs from the shown one only so that a wrong overwrite would be seen; the time
    // in 2000 is what must make the event lose.
    stale["status"] = "sending";
    stale["updated_at"] = "2000-01-01T00:00:00Z";
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_run_updated"), bj::object{{"run", stale}});
    QVERIFY(w->eventsHandled(1));
    QCOMPARE(review().recent().first().id, newest.id);
    QCOMPARE(review().recent().first().status, newest.status);
  }

  void accountEvents() {
    openFor(0);
    const int summaries = w->summaries();
    // The panel shows account 0, so the 40 of account 1 must not reach its count.
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_account_status_updated"),
                        bj::object{{"account_id", w->account(1).toStdString()},
                                   {"account_summary", bj::object{{"pending_review_count", 40}}}});
    // The count comes as the text "7" and must be read as the number 7.
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_account_status_updated"),
                        bj::object{{"account_id", w->account(0).toStdString()},
                                   {"account_summary", bj::object{{"enabled", true}, {"reply_mode", "auto"},
                                                                  {"pending_review_count", "7"}}}});
    QVERIFY(w->eventsHandled(2));
    QCOMPARE(review().pendingReviewCount(), 7);
    QVERIFY(review().autoReplyMode());
    QCOMPARE(review().overview().visibleAccountCount, 3);  // the operator-wide counts stay
    // An event that brings its own summary is applied directly, without a request.
    QCOMPARE(w->summaries(), summaries);
    // Without a summary: a silent reload.
    w->server.pushEvent(QStringLiteral("cs_ai_auto_reply_account_status_updated"),
                        bj::object{{"account_id", w->account(0).toStdString()}});
    QVERIFY(w->eventsHandled(3));
    // With no summary in the event the state has to be fetched, which adds one summary request.
    QVERIFY(review().refreshing());
    QVERIFY(w->settle());
    QCOMPARE(w->summaries(), summaries + 1);
  }

  // What the operator typed is what goes out: an unrelated event and a silent reload leave the
  // editors alone, and approve sends the typed text.
  void typedTextSurvivesEventsAndReloads() {
    openFor(0);
    const qint64 focused = review().focusedRunId();
    // Made after the first load has filled the editors, so any signal seen here would be an
    // unwanted refill.
    QSignalSpy filled(&review(), &P::editorsFilled);
    review().setFinalText(QStringLiteral("  您好，这是我改过的回复  "));
    review().setReviewNote(QStringLiteral("改了语气"));
    // An event about another run of the account, then a silent reload.
    const QList<qint64> waiting = w->runIds(0, QStringLiteral("pending_review"));
    // The event must be about a run that is not focused, so the second waiting run is taken when
    // the first has the focus.
    const qint64 other = waiting.first() == focused ? waiting.at(1) : waiting.first();
    w->updateRun(other, R"({"suggestion_text":"新的建议"})");
    QVERIFY(w->eventsHandled(2));
    review().refresh();
    QVERIFY(w->settle());
    QCOMPARE(review().focusedRunId(), focused);
    QCOMPARE(filled.size(), 0);
    // The editor keeps the blanks around the text; they are cut only from the body that approve
    // sends.
    QCOMPARE(review().finalText(), QStringLiteral("  您好，这是我改过的回复  "));
    // Even news of the focused run itself keeps what was typed.
    w->updateRun(focused, R"({"suggestion_text":"服务端更新的建议"})");
    // Two updates of two events each; the reload in between adds none.
    QVERIFY(w->eventsHandled(4));
    // The new suggestion is available beside the typed text instead of replacing it.
    QCOMPARE(review().focusedSuggestionText(), QStringLiteral("服务端更新的建议"));
    QCOMPARE(review().finalText(), QStringLiteral("  您好，这是我改过的回复  "));
    review().approve();
    QVERIFY(w->settle());
    QVERIFY(QTest::qWaitFor([&] { return !review().approving(); }, 5000));
    const auto sent = w->decisions(focused, "approve-send");
    QCOMPARE(sent.size(), 1);
    // Compared byte by byte: trimmed text, final_text before review_note, and no other fields.
    QCOMPARE(sent.first().body, QByteArray(R"({"final_text":"您好，这是我改过的回复","review_note":"改了语气"})"));
  }

  void untouchedEditorsFollowTheFocusedRun() {
    // The opposite case of typed text: nothing was typed here, so news of the focused run goes
    // straight into both editors.
    openFor(0);
    const qint64 focused = review().focusedRunId();
    w->updateRun(focused, R"({"suggestion_text":"服务端更新的建议","review_note":"主管备注"})");
    QVERIFY(w->eventsHandled(2));
    QCOMPARE(review().finalText(), QStringLiteral("服务端更新的建议"));
    QCOMPARE(review().reviewNote(), QStringLiteral("主管备注"));
  }

  void anotherFocusRefillsTheEditors() {
    openFor(0);
    review().setFinalText(QStringLiteral("typed"));
    // Copied before the focus moves. The last recent run serves as a run other than the focused
    // one.
    const AIRunRecord next = review().recent().last();
    QSignalSpy filled(&review(), &P::editorsFilled);
    review().focusRun(next.id);
    QCOMPARE(review().focusedRunId(), next.id);
    QCOMPARE(filled.size(), 1);
    // A run that already has a final text shows it; otherwise the suggestion is used.
    QCOMPARE(review().finalText(), next.finalText.isEmpty() ? next.suggestionText : next.finalText);
    // Picking the run shown again keeps the editors.
    review().setFinalText(QStringLiteral("typed again"));
    review().focusRun(next.id);
    // The same id again is no change of focus, so there is no refill and the typed text stays.
    QCOMPARE(review().finalText(), QStringLiteral("typed again"));
  }

  void approveWithBlanksOnlyWarns() {
    openFor(0);
    QSignalSpy notices(&review(), &P::notice);
    // A blank, a newline and a tab: nothing is left after trimming, so this counts as empty.
    review().setFinalText(QStringLiteral(" \n\t "));
    review().approve();
    // The notice comes at once from approve() itself, and no request follows.
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().first().value<P::Notice>(), P::EmptyFinalText);
    QVERIFY(!review().approving());
    QVERIFY(w->settle());
    QCOMPARE(w->decisions(review().focusedRunId(), "approve-send").size(), 0);
  }

  void decisionsSendExactBodies_data() {
    QTest::addColumn<bool>("approve");
    QTest::addColumn<QString>("finalText");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("body");
    // The note of two blanks trims to nothing, and its key is then left out rather than sent
    // empty.
    QTest::newRow("approve, no note") << true << " 好的 " << "  " << QByteArray(R"({"final_text":"好的"})");
    QTest::newRow("approve with a note") << true << "好的" << " 已核对 " << QByteArray(R"({"final_text":"好的","review_note":"已核对"})");
    // A reject never carries the text "x" from the editor, and without a note the body is an empty
    // object, not an empty string.
    QTest::newRow("reject, no note") << false << "x" << " " << QByteArray("{}");
    QTest::newRow("reject with a note") << false << "x" << " 不准确 " << QByteArray(R"({"review_note":"不准确"})");
  }
  void decisionsSendExactBodies() {
    QFETCH(bool, approve);
    QFETCH(QString, finalText);
    QFETCH(QString, note);
    openFor(0);
    const qint64 id = review().focusedRunId();
    // Makes sure the run can be decided on, so that a missing request below cannot come from a
    // refused run.
    QVERIFY(review().canReviewFocusedRun());
    QSignalSpy notices(&review(), &P::notice);
    review().setFinalText(finalText);
    review().setReviewNote(note);
    const int summaries = w->summaries();
    approve ? review().approve() : review().reject();
    // The flag is set before the call returns, which blocks the buttons from the first moment.
    QVERIFY(approve ? review().approving() : review().rejecting());
    // Busy until the reload after the decision has ended.
    QVERIFY(QTest::qWaitFor([&] { return w->summaries() == summaries + 1; }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return !review().approving() && !review().rejecting(); }, 5000));
    // The flag drops only once the reload has ended, so the list checked below is already the new
    // one.
    QVERIFY(!review().refreshing());
    const auto requests = w->decisions(id, approve ? "approve-send" : "reject");
    QCOMPARE(requests.size(), 1);
    QTEST(requests.first().body, "body");
    QCOMPARE(notices.first().first().value<P::Notice>(), approve ? P::Approved : P::Rejected);
    // The run no longer waits.
    QVERIFY(std::none_of(review().pending().cbegin(), review().pending().cend(),
                         [id](const AIRunRecord &r) { return r.id == id; }));
  }

  void decisionsOnRunsThatCannotBeDecided_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("canReview");
    QTest::addColumn<bool>("approve");
    QTest::addColumn<int>("notice");
    // A sent run gets its own notice; the other runs that cannot be approved share
    // NotPendingApprove.
    QTest::newRow("approve sent") << "sent" << true << true << int(P::AlreadySent);
    QTest::newRow("approve failed") << "failed" << true << true << int(P::NotPendingApprove);
    // Still waiting, but can_current_actor_review is false: both the status and this field have to
    // allow a decision.
    QTest::newRow("approve, not this operator's") << "pending_review" << false << true << int(P::NotPendingApprove);
    QTest::newRow("reject rejected") << "rejected" << true << false << int(P::NotPendingReject);
    QTest::newRow("reject, not this operator's") << "pending_review" << false << false << int(P::NotPendingReject);
  }
  void decisionsOnRunsThatCannotBeDecided() {
    QFETCH(QString, status);
    QFETCH(bool, canReview);
    QFETCH(bool, approve);
    openFor(0);
    const qint64 id = w->runIds(0, QStringLiteral("pending_review")).first();
    // %1 takes the status and %2 a bare true or false, so the patch holds a JSON boolean and not a
    // text.
    w->updateRun(id, QStringLiteral(R"({"status":"%1","can_current_actor_review":%2})")
                         .arg(status, canReview ? QStringLiteral("true") : QStringLiteral("false"))
                         .toUtf8());
    QVERIFY(w->eventsHandled(2));
    // Focused by hand, because a run that no longer waits is not where the focus would stay on its
    // own.
    review().focusRun(id);
    QCOMPARE(review().focusedRunId(), id);
    QVERIFY(!review().canReviewFocusedRun());
    QSignalSpy notices(&review(), &P::notice);
    // Text is set so that the notice for an empty reply cannot come before the one under test.
    review().setFinalText(QStringLiteral("text"));
    approve ? review().approve() : review().reject();
    QCOMPARE(notices.size(), 1);
    QTEST(int(notices.first().first().value<P::Notice>()), "notice");
    QVERIFY(w->settle());
    // The refusal is local: nothing reaches the server.
    QCOMPARE(w->decisions(id, approve ? "approve-send" : "reject").size(), 0);
  }

  void aFailedDecisionSaysWhy() {
    openFor(0);
    const qint64 id = review().focusedRunId();
    // The path is scripted in full, as a decision goes to a path with the run's id in it.
    w->server.script(QStringLiteral("POST"), w->server.api(Window::aiPath("/runs/") + QString::number(id) + QStringLiteral("/approve-send")),
                     devbackend::Reply::error(409, QStringLiteral("该 AI 建议已处理")), 1);
    QSignalSpy notices(&review(), &P::notice);
    const int summaries = w->summaries();
    // Nothing is typed here: the editor already holds the suggestion, so the request does go out.
    review().approve();
    QVERIFY(QTest::qWaitFor([&] { return !review().approving(); }, 5000));
    QCOMPARE(notices.first().first().value<P::Notice>(), P::ApproveFailed);
    // The second argument of the notice carries the server's message, the same text errorText()
    // shows.
    QCOMPARE(notices.first().at(1).toString(), QStringLiteral("该 AI 建议已处理"));
    QCOMPARE(review().errorText(), QStringLiteral("该 AI 建议已处理"));
    QVERIFY(w->settle());
    QCOMPARE(w->summaries(), summaries);  // no reload after a failure
  }

  void theRunIdIsOneEncodedSegment() {
    openFor(0);
    const qint64 id = review().focusedRunId();
    review().reject();
    QVERIFY(QTest::qWaitFor([&] { return !review().rejecting(); }, 5000));
    const auto requests = w->decisions(id, "reject");
    QCOMPARE(requests.size(), 1);
    // rawPath is compared as bytes, so an extra slash or a different encoding of the id would
    // show.
    QCOMPARE(requests.first().rawPath,
             w->server.api(Window::aiPath("/runs/") + QString::number(id) + QStringLiteral("/reject")).toUtf8());
  }

  // A panel that goes after its successor opened the review closes nothing.
  void onlyItsOwnOpeningIsClosed() {
    // open() returns a number for that opening, and close() with a number acts only if it is still
    // the current one.
    const quint64 first = review().open(w->account(0));
    const quint64 second = review().open(w->account(1));
    review().close(first);
    QVERIFY(review().isOpen());
    QVERIFY(w->settle());
    // The first opening's number was out of date, so account 1 stays open and its load completes.
    QCOMPARE(review().accountId(), w->account(1));
    QVERIFY(!review().pending().isEmpty());
    review().close(second);
    QVERIFY(!review().isOpen());
  }

  // Pages far longer than asked for (the same runs over and over, megabytes of them): each
  // list keeps its first hundred runs, a text of a megabyte is cut to what a record keeps
  // (its run cannot be decided on), and the log says what was left out of each reply.
  void oversizedPagesAreReadBounded() {
    // Builds one run as bytes. The minutes are 10 + id % 50, so 10 to 59 and always two digits: id
    // 1 gives 10:11, id 49 gives 10:59. The ids are spread over seven conversations.
    auto runJson = [](int id, const QByteArray &status, const QByteArray &text) {
      return js("{'id':") + QByteArray::number(id) + js(",'tiktok_account_id':1,'conversation_id':'c-") +
             QByteArray::number(id % 7) + js("','status':'") + status + js("','suggestion_text':'") + text +
             js("','can_current_actor_review':true,'updated_at':'2026-12-01T10:") +
             QByteArray::number(10 + id % 50) + js(":00Z','conversation_preview':{'participant_nickname':'Layla'}}");
    };
    const QByteArray line(300, 'r');
    QByteArray pending = js("{'code':'success','data':[");
    pending += runJson(1, "pending_review", QByteArray(1'000'000, 'x'));
    // i % 250 + 2 gives ids 2 to 251 and never 1, so only the first run has the long text. The
    // first hundred entries are id 1 and then 4 to 102, all different.
    for (int i = 2; i <= 30'000; ++i) pending += ',' + runJson(i % 250 + 2, "pending_review", line);
    pending += js("],'pagination':{'page':1,'page_size':20,'total':30000}}");
    QByteArray summary = js("{'code':'success','data':{'overview':{'visible_account_count':3},'recent_runs':[");
    // Ids 5000 to 5299 repeat; the first hundred are 5000 to 5099, so none clashes with a pending
    // run.
    for (int i = 0; i < 30'000; ++i) summary += (i ? "," : "") + runJson(5000 + i % 300, "sent", line);
    summary += js("]}}");
    // Guards the test itself: 30'000 texts of 300 characters are 9 million alone, and the JSON
    // around them takes each reply past 10 million.
    QVERIFY(pending.size() > 10'000'000 && summary.size() > 10'000'000);
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runs/pending")),
                     devbackend::Reply::raw(200, pending, "application/json"), 1);
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runtime-summary")),
                     devbackend::Reply::raw(200, summary, "application/json"), 1);
    // Must be set before the load. QTest fails the test if an announced message does not come, so
    // both log lines are really required: 30000 runs less 100 kept gives 29900 dropped.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^ai-auto-reply runs/pending: reply of \\d+ KB cut to bounds: "
                                                           "data: kept 100, dropped 29900 \\(\\d+ KB of text\\); 1 texts cut$")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^ai-auto-reply runtime-summary: reply of \\d+ KB cut to bounds: "
                                                           "data.recent_runs: kept 100, dropped 29900 \\(\\d+ KB of text\\)$")));
    // Opened without a conversation, so there is one pending request and it takes the scripted
    // page.
    openFor(0);
    QCOMPARE(review().errorText(), QString());
    QCOMPARE(review().overview().visibleAccountCount, 3);
    // The first hundred copies are a hundred different runs.
    QCOMPARE(review().pending().size(), 100);
    QCOMPARE(review().pendingRuns()->count(), 100);
    // The recent list has its own, smaller limit, applied after the merge.
    QCOMPARE(review().recent().size(), ai_runs::kRecentLimit);
    for (const AIRunRecord &run : review().pending()) QVERIFY(run.suggestionText.size() <= AIRunRecord::kMaxTextUnits);
    const auto first = std::find_if(review().pending().cbegin(), review().pending().cend(),
                                    [](const AIRunRecord &r) { return r.id == 1; });
    QVERIFY(first != review().pending().cend());
    QVERIFY(first->textCut);
    // An operator would be approving a text not fully seen, so a cut run is shown but cannot be
    // decided on.
    QVERIFY(!first->isReviewActionable());
    QCOMPARE(first->suggestionText.size(), AIRunRecord::kMaxTextUnits);
  }

  void closingDropsWhatIsUnderWay() {
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runtime-summary")),
                     devbackend::Reply::envelope(bj::object{{"overview", bj::object{{"visible_account_count", 99}}}})
                         .withDelay(300),
                     1);
    review().open(w->account(0));
    // Without a number close() ends whatever is open, here while the summary is still held back.
    review().close();
    QVERIFY(QTest::qWaitFor([&] { return networkQuiet(*w->runtime); }, 5000));
    // Neither the 99 of the late reply nor an earlier value remains: the overview is at its empty
    // state.
    QCOMPARE(review().overview().visibleAccountCount, 0);
    QVERIFY(!review().loading());
    // Events change nothing while closed.
    w->updateRun(w->runIds(0, QStringLiteral("pending_review")).first(), R"({"status":"sent"})");
    // The events do reach the window's handlers, so the empty list shows they were ignored and not
    // merely late.
    QVERIFY(w->eventsHandled(2));
    QVERIFY(review().recent().isEmpty());
  }
};

// Runs on a QCoreApplication without a display; the .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(AIReviewProviderTest)
#include "tst_ai_review_provider.moc"
