// Opening conversations against the stand-in: selection and its revision, the 140 ms
// debounce of history loads, opening by id, opening by target through the backend's ensure
// call (one request for simultaneous callers, the DM-permission conflict as a typed
// failure, the pre-check only before an existing conversation that never carried a
// message, failing open), deleting a conversation (active and inactive account, the
// failure texts) and the report context.
#include <QSignalSpy>
#include <QTest>

#include "opening_fixture.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/live_chat.h"

using chatstore::Opened;
using devbackend::Reply;
namespace bj = boost::json;

namespace {

// Fills only the account, the target's uid and the entry source; the other fields keep the
// defaults of the target type. The ensure tests build their targets here, so two calls with the
// same arguments describe the same target.
ConversationTarget targetOf(const QString &account, const QString &uid) {
  ConversationTarget t;
  t.accountId = account;
  t.targetUid = uid;
  t.entrySource = QStringLiteral("search");
  return t;
}

// The conversation with no message text anywhere: its demo record made empty before the list loads.
void emptyFourth(devbackend::DemoData &demo) {
  // Index 4 counts from zero, and the pre-check test reads the record back at the same index, so
  // the two must change together. The record is bound by reference so that the edits land in the
  // demo data and not in a copy.
  devbackend::DemoConversation &c = demo.conversations(demo.accounts().at(0).id)[4];
  c.lastMessage.clear();
  c.messageCount = 0;
}

}  // namespace

// Each test builds its own Opened fixture, so request counts start afresh and can be compared with
// plain numbers. History frames and the selection revision are compared with values read at the
// start instead, because the fixture already has a selected conversation with cached history.
// Calls wrapped in chatstore::catching keep the thrown exception for rethrowing, while
// chatstore::run is read for its value and error text.
class ConversationOpeningTest : public QObject {
  Q_OBJECT

 private slots:
  // The test clock is moved by hand, so the three opens fall at 0, 60 and 120 ms exactly. Each new
  // open has to restart the wait, which puts the only load at 260 ms.
  void debouncedOpensLoadOnlyTheLastConversation() {
    Opened o;
    const int before = o.historyFrames();
    const quint64 revision = o.state().selectionRevision;
    const Conversation a = o.row(1), b = o.row(2), c = o.row(3);
    o.mp().openConversation(a, true);
    o.clock.advance(60);
    o.mp().openConversation(b, true);
    o.clock.advance(60);
    o.mp().openConversation(c, true);
    // Selection, revision and the explicit id follow every click at once.
    QCOMPARE(o.selectedId(), c->id);
    QCOMPARE(o.state().selectionRevision, revision + 3);
    QCOMPARE(o.state().explicitlyOpenedConversationId, c->id);
    // This brings the clock to 259 ms, past 140 and 200 ms, when the first two opens would have
    // loaded had their waits survived. An unchanged count therefore shows both that they were
    // cancelled and that the third is still waiting with 1 ms to go.
    o.clock.advance(139);
    QCOMPARE(o.historyFrames(), before);
    o.clock.advance(1);
    // The wait ends on the test clock, but the frame itself travels through the event loop, hence
    // the retrying compare.
    QTRY_COMPARE(o.historyFrames(), before + 1);
    QCOMPARE(o.lastHistoryFrameConversation(), c->id);
    QTRY_VERIFY(o.cached(c->id) > 0);
    // Conversations that were only passed through must leave no messages behind, so a late load
    // for them would show up here.
    QCOMPARE(o.cached(a->id), 0);
    QCOMPARE(o.cached(b->id), 0);
    QVERIFY(!o.store().hasPendingOpenLoad());
  }

  void aSelectionWithoutLoadingCancelsThePendingLoad() {
    Opened o;
    const int before = o.historyFrames();
    o.mp().openConversation(o.row(1), true);
    QVERIFY(o.store().hasPendingOpenLoad());
    // Selecting another row with both flags off replaces the selection and has to drop the load
    // that the open above left pending. Otherwise history would be fetched for a row that is no
    // longer selected.
    o.mp().selectConversation(o.row(2), false, false);
    QVERIFY(!o.store().hasPendingOpenLoad());
    // Far beyond the 140 ms wait, so a load that had merely been hidden from hasPendingOpenLoad
    // would have been sent by now.
    o.clock.advance(500);
    QCOMPARE(o.historyFrames(), before);
    QCOMPARE(o.selectedId(), o.row(2)->id);
  }

  void reopeningTheSelectedConversationKeepsItsRevision() {
    Opened o;
    const Conversation selected = *o.state().selectedConversation;
    const quint64 revision = o.state().selectionRevision;
    // An error is planted so that its clearing can be seen; without it the check below would hold
    // even if reopening left errors alone.
    o.state().lastError = QStringLiteral("earlier failure");
    // Calls recorded while the fixture was set up are dropped, since the list is compared as a
    // whole below.
    o.mp().liveChat().clearCalls();
    // The spy is attached after the setup, so the count of one covers the reopening alone:
    // clearing the error and marking as read share a single notification.
    QSignalSpy changed(&o.mp(), &MessageProvider::changed);
    o.mp().openConversation(selected);
    QCOMPARE(o.state().selectionRevision, revision);
    QVERIFY(!o.state().lastError);
    QCOMPARE(changed.count(), 1);
    // No typing stopped (same selection), the mark-read asked at once.
    QCOMPARE(o.mp().liveChat().calls(),
             QStringList{QStringLiteral("tryMarkConversationReadAfterExplicitOpen %1 %2").arg(o.account, selected->id)});
  }

  void openByIdKeepsTheExplicitIdOnlyOnSuccess() {
    Opened o;
    const QString id = o.row(2)->id;
    // The spaces around the id are trimmed before the lookup, and the state then holds the bare
    // id.
    QVERIFY(o.mp().openConversationById(QStringLiteral(" ") + id + QStringLiteral(" ")));
    QCOMPARE(o.state().explicitlyOpenedConversationId, id);
    QCOMPARE(o.selectedId(), id);
    // An unknown id and a blank one both return false. The explicit id and the selection from the
    // successful open must survive them, so neither may be written before the lookup has
    // succeeded.
    QVERIFY(!o.mp().openConversationById(QStringLiteral("0:1:1:2")));
    QVERIFY(!o.mp().openConversationById(QStringLiteral("  ")));
    QCOMPARE(o.state().explicitlyOpenedConversationId, id);
    QCOMPARE(o.selectedId(), id);
  }

  void simultaneousEnsuresMakeOnePost() {
    Opened o;
    const devbackend::DemoConversation peer = o.strangerPeer();
    auto first = chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, peer.peerUid)));
    // Started before the event loop runs again, so the first call is still in flight and this one
    // has to join it instead of posting. Both callers then get the same id, and both see created
    // as true.
    auto second = chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, peer.peerUid)));
    QVERIFY(o.store().isEnsureInFlight(o.account, peer.peerUid));
    QTRY_VERIFY(first->settled && second->settled);
    QVERIFY2(!first->error, qPrintable(first->errorText()));
    QVERIFY2(!second->error, qPrintable(second->errorText()));
    QCOMPARE(o.w.requests(o.ensurePath()), 1);
    QVERIFY(!o.store().isEnsureInFlight(o.account, peer.peerUid));
    const QString id = first->value->conversationId;
    QVERIFY(!id.isEmpty());
    QCOMPARE(second->value->conversationId, id);
    QVERIFY(first->value->created && second->value->created);
    QCOMPARE(o.selectedId(), id);
    QCOMPARE(o.state().explicitlyOpenedConversationId, id);
    // The hint stays, so the next list load of the account selects it again.
    QCOMPARE(o.state().navigationHintConversationId, id);
    QVERIFY(o.store().findConversationInAccountBaseline(o.account, id));
    QCOMPARE(o.w.requests(o.permissionPath()), 0);  // a created conversation is the backend's decision

    // Opening the same user again finds the (still empty) local conversation: the pre-check
    // runs, the backend is not asked to ensure it again.
    auto again = chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, peer.peerUid)));
    QTRY_VERIFY(again->settled);
    QVERIFY2(!again->error, qPrintable(again->errorText()));
    QCOMPARE(again->value->conversationId, id);
    // Created is false here because the conversation was found locally, which lets a caller tell a
    // reopened conversation from a new one.
    QVERIFY(!again->value->created);
    QCOMPARE(o.w.requests(o.ensurePath()), 1);
    QCOMPARE(o.w.requests(o.permissionPath()), 1);
    QVERIFY(o.historyQuiet(id));
  }

  void aDMPermissionConflictIsTyped() {
    Opened o;
    const QString selected = o.selectedId();
    auto blocked =
        chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, QStringLiteral("4242"))));
    QTRY_VERIFY(blocked->settled);
    QVERIFY(blocked->error);
    try {
      // An exception pointer can only be examined by rethrowing it. The catch-all below turns a
      // failure of another type into a test failure, so callers can rely on catching this type to
      // read the permission result.
      std::rethrow_exception(blocked->error);
    } catch (const DMPermissionBlockedException &e) {
      QVERIFY(!e.result().canDm);
      QCOMPARE(e.message(), QStringLiteral("对方仅接受互相关注用户的私信"));
    } catch (...) {
      QFAIL("not a DMPermissionBlockedException");
    }
    QCOMPARE(o.selectedId(), selected);
    QVERIFY(!o.store().isEnsureInFlight(o.account, QStringLiteral("4242")));
    // The failed call left no shared entry: the next attempt asks the backend again.
    auto again =
        chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, QStringLiteral("4242"))));
    // Two requests in total, one per attempt. The in-flight entry has to go on failure as well as
    // on success, or a later attempt would be handed the old refusal.
    QTRY_VERIFY(again->settled);
    QCOMPARE(o.w.requests(o.ensurePath()), 2);
  }

  // An empty conversation object counts as no conversation, whereas one with other fields but no
  // id gets its own message. In the last row conversation_id is a space and id is empty, and both
  // count as missing.
  void ensureReplyWithoutConversation_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("error");
    QTest::newRow("no conversation") << R"({"created":true})" << false
                                     << QStringLiteral("创建会话成功，但未返回会话数据");
    QTest::newRow("empty conversation, en") << R"({"conversation":{},"created":true})" << true
                                            << QStringLiteral("The conversation was created, but no conversation "
                                                              "payload was returned.");
    QTest::newRow("no id") << R"({"conversation":{"participant_user_id":"77"},"created":true})" << false
                           << QStringLiteral("创建会话结果缺少 conversation_id");
    QTest::newRow("no id, en") << R"({"conversation":{"conversation_id":" ","id":""}})" << true
                               << QStringLiteral("The conversation was created, but conversation_id is missing.");
  }
  void ensureReplyWithoutConversation() {
    QFETCH(QString, data);
    QFETCH(bool, english);
    QFETCH(QString, error);
    Opened o;
    o.english(english);
    o.w.server.script(QStringLiteral("POST"), o.w.api(o.ensurePath()),
                      Reply::envelope(json::parse(data.toUtf8())));
    auto out = chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, QStringLiteral("77"))));
    QTRY_VERIFY(out->settled);
    QCOMPARE(out->errorText(), QStringLiteral("Exception: ") + error);
  }

  // An existing conversation that never carried a message is pre-checked; the check fails open.
  void preCheckBeforeAnEmptyExistingConversation_data() {
    // Only a definite refusal blocks: can_dm false together with unknown false. With unknown true,
    // with empty data or with a 500 status the conversation opens. The refusal's reason is
    // expected without its surrounding spaces.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("refused") << 200 << R"({"code":"success","data":{"can_dm":false,"unknown":false,"reason":" 仅好友 "}})"
                             << true;
    QTest::newRow("undecided") << 200 << R"({"code":"success","data":{"can_dm":false,"unknown":true}})" << false;
    QTest::newRow("allowed") << 200 << R"({"code":"success","data":{"can_dm":true}})" << false;
    QTest::newRow("no answer") << 200 << R"({"code":"success","data":{}})" << false;
    QTest::newRow("check failed") << 500 << R"({"message":"boom"})" << false;
  }
  void preCheckBeforeAnEmptyExistingConversation() {
    QFETCH(int, status);
    QFETCH(QString, reply);
    QFETCH(bool, blocked);
    // The edit is handed to the fixture because the record must be empty before the list is loaded
    // from it; changing it afterwards would leave the loaded row with its message.
    Opened o(8, emptyFourth);
    const devbackend::DemoConversation empty = o.w.demo.conversations(o.accountNumber).at(4);
    QCOMPARE(o.cached(empty.id), 0);
    o.w.server.script(QStringLiteral("GET"), o.w.api(o.permissionPath()),
                      Reply::raw(status, reply.toUtf8(), "application/json"));
    const QString selected = o.selectedId();
    auto out = chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, empty.peerUid)));
    QTRY_VERIFY(out->settled);
    QCOMPARE(o.w.requests(o.permissionPath()), 1);
    // The conversation already exists locally, so no row of the table reaches the ensure request,
    // whether the check blocks or not.
    QCOMPARE(o.w.requests(o.ensurePath()), 0);
    if (blocked) {
      QCOMPARE(out->errorText(), QStringLiteral("Exception: 仅好友"));
      // The check runs before the selection changes, so a refused open leaves the user where they
      // were.
      QCOMPARE(o.selectedId(), selected);
    } else {
      QVERIFY2(!out->error, qPrintable(out->errorText()));
      QCOMPARE(out->value->conversationId, empty.id);
      QVERIFY(!out->value->created);
      QCOMPARE(o.selectedId(), empty.id);
      QVERIFY(o.historyQuiet(empty.id));
    }
  }

  void noPreCheckForAConversationWithMessages() {
    Opened o;
    const devbackend::DemoConversation known = o.w.demo.conversations(o.accountNumber).at(3);
    QVERIFY(!known.lastMessage.isEmpty());
    auto out = chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, known.peerUid)));
    QTRY_VERIFY(out->settled);
    QVERIFY2(!out->error, qPrintable(out->errorText()));
    QCOMPARE(out->value->conversationId, known.id);
    QCOMPARE(o.w.requests(o.permissionPath()), 0);
    QCOMPARE(o.w.requests(o.ensurePath()), 0);
    QVERIFY(o.historyQuiet(known.id));
  }

  void deletingTheSelectedConversation() {
    Opened o;
    const Conversation selected = *o.state().selectedConversation;
    QVERIFY(o.cached(selected->id) > 0);
    const quint64 revision = o.state().selectionRevision;
    const int frames = o.historyFrames();
    // The hint is pointed at the conversation about to be deleted, so that its clearing can be
    // seen below; a hint left behind would name a conversation that is gone.
    o.mp().prepareConversationNavigationHint(o.account, selected->id);
    auto out = chatstore::run(o.mp().deleteConversation(selected));
    QVERIFY(chatstore::settled(out));
    QVERIFY2(out->value, qPrintable(out->error));
    QCOMPARE(o.w.requests(QStringLiteral("/cs-workstation/chat/conversation/delete")), 1);
    QVERIFY(!conversation_mapping::findConversationInList(o.state().conversations, selected->id));
    QVERIFY(!o.store().findConversationInAccountBaseline(o.account, selected->id));
    QCOMPARE(o.cached(selected->id), 0);
    QVERIFY(!o.state().records.has(selected->id, &ConversationRecord::historyDiagnostics));
    QVERIFY(o.state().records.has(selected->id, &ConversationRecord::meta));  // the meta stays
    // Row 0 is read after the deletion, so it is the first of the remaining rows. This fallback
    // selection does not raise the revision and, as the frame count after another 1000 ms shows,
    // loads no history.
    QCOMPARE(o.selectedId(), o.row(0)->id);
    QCOMPARE(o.state().selectionRevision, revision);
    QVERIFY(o.state().navigationHintConversationId.isEmpty());
    o.clock.advance(1000);
    QCOMPARE(o.historyFrames(), frames);
    // The stand-in lists it no more.
    QVERIFY(!o.w.demo.conversation(selected->id));
  }

  void deletingForAnInactiveAccountCleansOnlyItsSnapshot() {
    Opened o;
    const QString first = o.account;
    const QString gone = o.selectedId();
    QVERIFY(o.cached(gone) > 0);
    // Puts the conversation's messages in the first account's recent messages too, so the deletion
    // has an entry to remove there.
    o.state().accountRecentMessages.insert(first, o.state().records.messages(gone));
    const QString second = QString::number(o.w.demo.accounts().at(1).id);
    // Loading the second account makes the first inactive and moves its records into a snapshot,
    // which is where the deletion has to find them.
    QVERIFY(o.load(second));
    QVERIFY(o.state().accountCacheSnapshots.value(first).hasMessages(gone));
    const QList<Conversation> visible = o.state().conversations;
    const QString selected = o.selectedId();
    const auto counts = o.state().systemGroupCounts;
    const int cachedHere = int(o.state().records.messageListCount());

    // Copied out of the baseline, because the deletion removes the entry it was found in.
    Conversation row = *o.store().findConversationInAccountBaseline(first, gone);
    auto out = chatstore::run(o.mp().deleteConversation(row));
    QVERIFY(chatstore::settled(out));
    QVERIFY2(out->value, qPrintable(out->error));
    QCOMPARE(o.state().conversations, visible);
    QCOMPARE(o.selectedId(), selected);
    QCOMPARE(o.state().systemGroupCounts, counts);
    QCOMPARE(int(o.state().records.messageListCount()), cachedHere);
    QVERIFY(!o.store().findConversationInAccountBaseline(first, gone));
    QVERIFY(!o.state().accountRecentMessages.contains(first));
    // Read again after the deletion, since value() returns a copy and an earlier one would still
    // show the old records.
    const ConversationRecords snapshot = o.state().accountCacheSnapshots.value(first);
    QVERIFY(!snapshot.hasMessages(gone));
    QVERIFY(!snapshot.has(gone, &ConversationRecord::historyHasMore));
    QVERIFY(!snapshot.has(gone, &ConversationRecord::historyLoadedAtMs));
    QVERIFY(snapshot.has(gone, &ConversationRecord::meta));
    // Diagnostics stay in an inactive account's snapshot, unlike the active case above, where they
    // are removed with the messages.
    QVERIFY(snapshot.has(gone, &ConversationRecord::historyDiagnostics));
  }

  // Only a boolean true in ok counts as success; the text "true" is refused. A blank error falls
  // back to the message in the current language, while a real one is trimmed and shown as it is in
  // either language.
  void deleteRefusals_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("error");
    QTest::newRow("no ok, zh") << R"({"ok":false})" << false << QStringLiteral("Exception: 删除会话失败");
    QTest::newRow("no ok, en") << R"({"code":"success"})" << true
                               << QStringLiteral("Exception: Failed to delete the conversation.");
    QTest::newRow("ok as text") << R"({"ok":"true","error":"  "})" << false << QStringLiteral("Exception: 删除会话失败");
    QTest::newRow("backend's error") << R"({"ok":false,"error":" 会话已锁定 "})" << true
                                     << QStringLiteral("Exception: 会话已锁定");
  }
  void deleteRefusals() {
    QFETCH(QString, reply);
    QFETCH(bool, english);
    QFETCH(QString, error);
    Opened o;
    o.english(english);
    o.w.server.script(QStringLiteral("POST"), o.w.api(QStringLiteral("/cs-workstation/chat/conversation/delete")),
                      Reply::raw(200, reply.toUtf8(), "application/json"));
    const Conversation selected = *o.state().selectedConversation;
    auto out = chatstore::run(o.mp().deleteConversation(selected));
    QVERIFY(chatstore::settled(out));
    QCOMPARE(out->error, error);
    // A refused deletion must change nothing locally, so the row stays in the baseline and remains
    // selected.
    QVERIFY(o.store().findConversationInAccountBaseline(o.account, selected->id));
    QCOMPARE(o.selectedId(), selected->id);
  }

  // Replies that arrive after another operator signed in are not taken into that operator's state.
  void repliesAfterAnOperatorSwitchAreDropped() {
    Opened o;
    const devbackend::DemoConversation peer = o.strangerPeer();
    auto ensured = chatstore::catching(o.mp().ensureConversationByTargetAndOpen(targetOf(o.account, peer.peerUid)));
    auto summary = chatstore::run(o.mp().loadRelationshipSummary(o.account));
    // The switch starts while the two requests above are unanswered, so their replies meet the new
    // operator's state. The order matters: after the switch they would be that operator's own
    // requests.
    auto switched = chatstore::run(o.mp().syncAuthContext(QStringLiteral("10002")));
    QVERIFY(chatstore::settled(switched));
    QTRY_VERIFY(ensured->settled);
    QVERIFY(chatstore::settled(summary));
    QCOMPARE(o.w.requests(o.ensurePath()), 1);  // the backend did create it
    // The caller gets an error although the backend succeeded, because the result belongs to the
    // operator who left.
    QVERIFY(ensured->error);
    QVERIFY(o.state().accountConversations.isEmpty());
    QVERIFY(o.state().records.idsWith(&ConversationRecord::meta).isEmpty());
    QVERIFY(o.selectedId().isEmpty());
    QVERIFY(o.state().navigationHintConversationId.isEmpty());
    QVERIFY(!o.mp().getRelationshipSummary(o.account));
    // The loading mark has to be gone too, or the summary would look as if it were still loading
    // for the new operator.
    QVERIFY(!o.mp().isRelationshipSummaryLoading(o.account));
    QVERIFY(!o.store().isEnsureInFlight(o.account, peer.peerUid));
  }

  void reportContextNeedsBothIds_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("error");
    QTest::newRow("zh") << false << QStringLiteral("Exception: 举报参数不完整");
    QTest::newRow("en") << true << QStringLiteral("Exception: Report parameters are incomplete");
  }
  void reportContextNeedsBothIds() {
    QFETCH(bool, english);
    QFETCH(QString, error);
    Opened o;
    o.english(english);
    // An account id of spaces counts as missing. The same fixture then repeats the call with both
    // ids, which shows that the blank id alone caused the refusal.
    auto out = chatstore::run(o.mp().fetchConversationReportContext(QStringLiteral(" "), o.selectedId()));
    QVERIFY(chatstore::settled(out));
    QCOMPARE(out->error, error);
    auto ok = chatstore::run(o.mp().fetchConversationReportContext(o.account, o.selectedId()));
    QVERIFY(chatstore::settled(ok));
    QVERIFY2(ok->value, qPrintable(ok->error));
    QVERIFY(json::find(*ok->value, "report_url"));
  }
};

// Creates the application object whose event loop the retrying checks run while they wait for
// replies.
QTEST_MAIN(ConversationOpeningTest)
#include "tst_conversation_opening.moc"
