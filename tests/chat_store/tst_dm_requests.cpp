// DM requests against the stand-in: the request context read from the conversation's meta,
// approving (the request state is gone at once, the list and the history reload) and
// deleting (the conversation leaves every cache and the selection), the missing-context
// texts after one fetch of the conversation's row, and a refused request that changes
// nothing.
#include <QTest>

#include "opening_fixture.h"
#include "core/models/conversation_mapping.h"

using chatstore::Opened;
using devbackend::Reply;

namespace {

// Exercises approving and deleting a direct-message request through the message provider, checking
// its results against the demo backend's own data. Each test opens a fixture seeded by
// markRequest, copies the flagged demo conversation as the expected values, and may then edit the
// cached meta or script a reply. It starts the action with run(), and the outcome is read only
// once settled() holds. What the action did is then judged from the provider's state, the caches
// and the requests and frames the fixture counted.
constexpr int kRequestIndex = 2;

// Handed to the fixture as its seed. The index is zero-based, so the first account needs at least
// three conversations, and index 0 stays free as the ordinary one to compare with.
void markRequest(devbackend::DemoData &demo) {
  demo.conversations(demo.accounts().at(0).id)[kRequestIndex].isRequest = true;
}

// Scripts and requestsTo() take these paths wrapped by w.api(), while w.requests() takes them
// bare.
const QString kApprovePath = QStringLiteral("/accounts/messages/conversation-requests/approve");
const QString kDeletePath = QStringLiteral("/accounts/messages/conversation-requests/delete");
const QString kListPath = QStringLiteral("/cs-workstation/chat/conversations");

}  // namespace

// Every slot builds its own fixture, so edited meta, scripted replies and counters do not carry
// over from one test or data row to the next.
class DMRequestTest : public QObject {
  Q_OBJECT

 private slots:
  void approveTurnsTheRequestIntoAConversation() {
    Opened o(8, markRequest);
    // A copy taken before the approval: its isRequest stays true afterwards, so the backend's flag
    // has to be read afresh from the demo data at the end.
    const devbackend::DemoConversation request = o.w.demo.conversations(o.accountNumber).at(kRequestIndex);
    // The leading space checks that the lookup still finds the conversation when the id comes with
    // stray whitespace.
    const auto state = o.mp().getConversationRequestActionState(QStringLiteral(" ") + request.id);
    QVERIFY(state);
    QVERIFY(state->canApprove() && state->canDelete());
    QCOMPARE(state->accountId, o.account);
    QCOMPARE(state->conversationShortId, request.shortId);
    QCOMPARE(state->displayName, request.peerNickname);
    QVERIFY(!o.mp().getConversationRequestActionState(o.w.demo.conversations(o.accountNumber).at(0).id));

    // Opening the fixture may already have loaded both, so the checks below compare against these
    // counts plus one, not with absolute numbers.
    const int listLoads = o.w.frames(QStringLiteral("cs_chat_get_conversations"));
    const int historyFrames = o.historyFrames();
    auto out = chatstore::run(o.mp().approveConversationRequest(request.id));
    QVERIFY(chatstore::settled(out));
    QVERIFY2(out->value, qPrintable(out->error));
    const QList<devbackend::Request> posts = o.w.server.requestsTo(o.w.api(kApprovePath));
    QCOMPARE(posts.size(), 1);
    const json::object body = posts.first().jsonObject();
    QCOMPARE(json::toInt(json::find(body, "account_id")), std::optional<qint64>(o.accountNumber));
    QCOMPARE(json::text(json::find(body, "to_user_id")), request.peerUid);
    QCOMPARE(json::text(json::find(body, "sec_to_user_id")), request.peerSecUid);
    QCOMPARE(json::text(json::find(body, "conversation_id")), request.id);
    QVERIFY(!o.mp().getConversationRequestActionState(request.id));
    // Only the request state goes: the conversation itself must still be in the account's baseline
    // list.
    QVERIFY(o.store().findConversationInAccountBaseline(o.account, request.id));
    // The list and the conversation's history were loaded again.
    QCOMPARE(o.w.frames(QStringLiteral("cs_chat_get_conversations")), listLoads + 1);
    QCOMPARE(o.historyFrames(), historyFrames + 1);
    QCOMPARE(o.lastHistoryFrameConversation(), request.id);
    // The reloaded row from the backend is no request any more either.
    QVERIFY(!o.w.demo.conversation(request.id)->isRequest);
    QVERIFY(!o.mp().getConversationRequestActionState(request.id));
  }

  void deleteRemovesTheRequestEverywhere() {
    Opened o(8, markRequest);
    const devbackend::DemoConversation request = o.w.demo.conversations(o.accountNumber).at(kRequestIndex);
    // Opening the request first gives the deletion something to clear: it becomes the selected
    // conversation and has cached messages, without which the later checks on both would prove
    // nothing.
    QVERIFY(o.mp().openConversationById(request.id));
    QVERIFY(o.historyQuiet(request.id));
    QVERIFY(o.cached(request.id) > 0);
    auto out = chatstore::run(o.mp().deleteConversationRequest(request.id));
    QVERIFY(chatstore::settled(out));
    QVERIFY2(out->value, qPrintable(out->error));
    const QList<devbackend::Request> posts = o.w.server.requestsTo(o.w.api(kDeletePath));
    QCOMPARE(posts.size(), 1);
    QCOMPARE(json::text(json::find(posts.first().jsonObject(), "conversation_short_id")), request.shortId);
    QVERIFY(!o.store().findConversationInAccountBaseline(o.account, request.id));
    QVERIFY(!conversation_mapping::findConversationInList(o.state().conversations, request.id));
    QVERIFY(!o.state().records.has(request.id, &ConversationRecord::meta));
    QCOMPARE(o.cached(request.id), 0);
    // The selection must move to another conversation, not merely become empty; that one's history
    // is then waited for as well.
    QVERIFY(o.selectedId() != request.id);
    QVERIFY(!o.selectedId().isEmpty());
    QVERIFY(!o.w.demo.conversation(request.id));
    QVERIFY(o.historyQuiet(o.selectedId()));
  }

  // The meta lacks what the backend needs and the conversation's row does not bring it:
  // one fetch of the row, then the missing-context text, before any request.
  void missingContext_data() {
    QTest::addColumn<bool>("approve");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("error");
    QTest::newRow("approve, zh") << true << false
                                 << QStringLiteral("当前会话缺少可批准的消息请求上下文，请先刷新会话列表后重试");
    QTest::newRow("approve, en") << true << true
                                 << QStringLiteral("This conversation has no message request context to approve. "
                                                   "Refresh the conversation list and try again.");
    QTest::newRow("delete, zh") << false << false
                                << QStringLiteral("当前会话缺少可删除的消息请求上下文，请先刷新会话列表后重试");
    QTest::newRow("delete, en") << false << true
                                << QStringLiteral("This conversation has no message request context to delete. "
                                                  "Refresh the conversation list and try again.");
  }
  void missingContext() {
    QFETCH(bool, approve);
    QFETCH(bool, english);
    QFETCH(QString, error);
    Opened o(8, markRequest);
    o.english(english);
    const devbackend::DemoConversation request = o.w.demo.conversations(o.accountNumber).at(kRequestIndex);
    QVERIFY(o.state().records.meta(request.id));
    // A reference into the live record, so the erasures below change what the provider reads. The
    // check above guards the dereference.
    json::object &meta = *o.state().record(request.id).meta;
    // Both spellings of each field have to go, since sec_uid alone can still supply the
    // participant's id.
    for (const char *key : {"participant_sec_uid", "sec_uid", "conversation_short_id", "conversationShortId"})
      meta.erase(key);
    const auto state = o.mp().getConversationRequestActionState(request.id);
    // The state still exists here but offers no action, unlike an ordinary conversation, which
    // yields no state.
    QVERIFY(state && !state->hasAvailableAction());
    // The fetched row lacks the same two fields, so the refetch succeeds yet cannot complete the
    // context.
    json::object row = request.toJson();
    row.erase("participant_sec_uid");
    row.erase("conversation_short_id");
    o.w.server.script(QStringLiteral("GET"), o.w.api(kListPath),
                      Reply::envelope(json::object{{"list", json::array{row}}, {"total_page", 1}}));
    auto out = chatstore::run(approve ? o.mp().approveConversationRequest(request.id)
                                      : o.mp().deleteConversationRequest(request.id));
    QVERIFY(chatstore::settled(out));
    QCOMPARE(out->error, QStringLiteral("Exception: ") + error);
    // Exactly one fetch: the missing context is looked up once, not retried.
    QCOMPARE(o.w.requests(kListPath), 1);
    QCOMPARE(o.w.requests(kApprovePath) + o.w.requests(kDeletePath), 0);
  }

  // The meta names no account: the conversation lists tell it.
  void accountFromTheListsAndSecUidFromItsAlias() {
    Opened o(8, markRequest);
    const devbackend::DemoConversation request = o.w.demo.conversations(o.accountNumber).at(kRequestIndex);
    QVERIFY(o.state().records.meta(request.id));
    json::object &meta = *o.state().record(request.id).meta;
    meta.erase("account_id");
    meta["sec_uid"] = meta["participant_sec_uid"];
    // From here the id stands only under sec_uid, so the participantSecUid check below passes only
    // if that alias is read.
    meta.erase("participant_sec_uid");
    const auto state = o.mp().getConversationRequestActionState(request.id);
    QVERIFY(state && state->canApprove());
    QCOMPARE(state->accountId, o.account);
    QCOMPARE(state->participantSecUid, request.peerSecUid);
  }

  void aRefusedApprovalChangesNothing() {
    Opened o(8, markRequest);
    const devbackend::DemoConversation request = o.w.demo.conversations(o.accountNumber).at(kRequestIndex);
    // The scripted refusal answers the approval in place of the demo backend's usual handling.
    o.w.server.script(QStringLiteral("POST"), o.w.api(kApprovePath),
                      Reply::error(400, QStringLiteral("请求已过期"), QStringLiteral("expired")));
    const int listLoads = o.w.frames(QStringLiteral("cs_chat_get_conversations"));
    auto out = chatstore::run(o.mp().approveConversationRequest(request.id));
    QVERIFY(chatstore::settled(out));
    QVERIFY(out->error.contains(QStringLiteral("请求已过期")));
    // The request state survives the refusal, and the unchanged frame count below shows that no
    // list reload followed.
    QVERIFY(o.mp().getConversationRequestActionState(request.id));
    QCOMPARE(o.w.frames(QStringLiteral("cs_chat_get_conversations")), listLoads);
  }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file, not in a
// header.
QTEST_MAIN(DMRequestTest)
#include "tst_dm_requests.moc"
