// A conversation's history against the stand-in: the realtime request with the HTTP fallback,
// rows of other conversations dropped, the diagnostics record and the failure text, the
// cache shortcut and shared loads, freshness and the 30 s refresh gate, stale loads, the
// paging reader, older pages with their end and 2.5 s block, and the message list model.
// Time runs on the TestClock; only socket I/O is real.
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "core/models/chat_user_profile.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_list_model.h"
#include "core/services/api_service.h"
#include "devbackend/chat_incoming.h"
#include "devbackend/reply.h"
#include "history_fixture.h"
#include "test_language.h"

using namespace historytest;
using chatstore::Window;
using devbackend::Reply;
namespace bj = boost::json;

// Drives the history loader through a fixture that joins a local server, demo data and a
// hand-moved clock. Each test builds its own History, so scripts, cached rows and clock start
// anew. A test scripts the server's answers if it needs other than the demo ones, starts a load,
// and lets chatstore::settled or until run the event loop until it ends. It then compares the
// requests the server saw with the cached rows, the paging fields and the diagnostics record.
// Scripts must be set before the load they are meant for, and a timeout passes only when the test
// advances the clock.
class HistoryLoaderTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- load chain ----------------------------------------------------------------------------

  void selectionLoadsTheFirstPageOverTheChannel() {
    History h;
    QVERIFY(h.open());
    const MessageState &s = h.state();
    QVERIFY(s.selectedConversation);
    const QString id = (*s.selectedConversation)->id;
    // One frame here and zero REST requests below fix the route: the page came over the channel
    // alone. The record has to agree, with ws_success set, http_attempted unset and no fallback
    // steps listed.
    QCOMPARE(h.w.frames(kFrame), 1);
    const json::value payload = h.w.server.receivedFramesOfType(kFrame).first().payload();
    QCOMPARE(json::text(json::find(payload, "conversation_id")), id);
    QCOMPARE(json::text(json::find(payload, "account_id")), h.account);
    QCOMPARE(json::toInt(json::find(payload, "page_size")), std::optional<qint64>(100));
    QCOMPARE(h.restRequests(id), 0);
    QCOMPARE(h.cached(id), 100);
    QCOMPARE(h.recordText(id, "final_status"), QStringLiteral("success"));
    QVERIFY(h.recordFlag(id, "ws_success") && !h.recordFlag(id, "http_attempted"));
    QVERIFY(h.steps(id).isEmpty());
    QVERIFY(s.records.value(id, &ConversationRecord::historyExact));
    QVERIFY(h.loader().hasMoreOlderMessages(id));
    QVERIFY(!s.lastError);
    // The visible row, the full list's row and the selection carry the newest row.
    const Message newest = s.records.messages(id).last();
    QVERIFY(s.selectedConversation && (*s.selectedConversation)->lastMessage);
    // The last row of the records is the newest, so all the previews are compared with that one
    // id.
    QCOMPARE((*(*s.selectedConversation)->lastMessage)->id, newest->id);
    for (const Conversation &c : s.conversations)
      if (c->id == id) QCOMPARE((*c->lastMessage)->id, newest->id);
    // QML sees the selected conversation's messages after one 16 ms batch.
    h.clock.advance(MessageListModel::kBatchMs);
    MessageListModel *model = h.w.messages->messageModel();
    QCOMPARE(model->count(), 100);
    QCOMPARE(model->conversationId(), id);
    // Index 99 is the last of 100 rows, so this also checks that the model runs from oldest to
    // newest.
    QCOMPARE(model->data(model->index(99), MessageListModel::MessageIdRole).toString(), newest->id);
  }

  // Qt Test calls the _data function first and then runs the test once for each row, with a new
  // fixture each time.
  void channelDownUsesTheHttpHistory_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("wsError");
    QTest::newRow("zh") << false << QStringLiteral("Bad state: WebSocket 未连接");
    QTest::newRow("en") << true << QStringLiteral("Bad state: WebSocket is not connected.");
  }
  void channelDownUsesTheHttpHistory() {
    QFETCH(bool, english);
    QFETCH(QString, wsError);
    History h(false);
    // Set before the load, because the error text is put into the record while the load runs.
    const UiLanguage language(english);
    QVERIFY(h.forced(h.conversation));
    // With the channel down nothing is sent over it; the load records the channel error and goes
    // straight to one HTTP request.
    QCOMPARE(h.w.frames(kFrame), 0);
    QCOMPARE(h.restRequests(h.conversation), 1);
    QCOMPARE(h.cached(h.conversation), 20);  // the HTTP history's own first page
    QCOMPARE(h.recordText(h.conversation, "ws_error"), wsError);
    QVERIFY(h.recordFlag(h.conversation, "http_attempted") && h.recordFlag(h.conversation, "http_success"));
    QCOMPARE(h.steps(h.conversation), QStringList{QStringLiteral("http_after_ws_error")});
    QCOMPARE(h.recordText(h.conversation, "final_status"), QStringLiteral("success"));
  }

  void refusedReplyFallsBackToHttp_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("wsError");
    // Here success is the string "true", not a boolean, so the reply counts as refused even though
    // its data is well formed. It carries no reason, so the general failure text is recorded; the
    // next row shows that a reason given by the server takes its place.
    QTest::newRow("success as text") << QByteArray(R"({"success":"true","data":{"messages":[]}})")
                                     << QStringLiteral("Exception: 加载消息失败");
    QTest::newRow("refused with a reason") << QByteArray(R"({"success":false,"error":"no access"})")
                                           << QStringLiteral("Exception: no access");
  }
  void refusedReplyFallsBackToHttp() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, wsError);
    History h;
    // Unlike the case with the channel down, the frame does go out and is answered. The refusal
    // itself must lead to HTTP, whose page of 20 rows ends up in the cache.
    h.w.server.scriptFrame(kFrame, devbackend::WsAnswer(json::parse(answer)));
    QVERIFY(h.forced(h.conversation));
    QCOMPARE(h.w.frames(kFrame), 1);
    QCOMPARE(h.recordText(h.conversation, "ws_error"), wsError);
    QCOMPARE(h.steps(h.conversation), QStringList{QStringLiteral("http_after_ws_error")});
    QCOMPARE(h.cached(h.conversation), 20);
  }

  // A reply can succeed and still hold nothing usable. All three rows name another conversation,
  // so after filtering the channel's page is empty and HTTP is asked instead.
  void rowsOfOtherConversationsAreDroppedAndCounted() {
    History h;
    const QString other = h.w.demo.conversations(h.w.demo.accounts().at(0).id).at(1).id;
    // The ids start with x so that the loop below can recognise a foreign row that got into the
    // cache.
    const bj::object data = historyReply({row(other, QStringLiteral("x1"), 1'700'000'000'000),
                                          row(other, QStringLiteral("x2"), 1'700'000'001'000),
                                          row(other, QStringLiteral("x3"), 1'700'000'002'000)});
    h.w.server.scriptFrame(kFrame, devbackend::WsAnswer(bj::object{{"success", true}, {"data", data}}));
    QVERIFY(h.forced(h.conversation));
    for (const Message &m : h.state().records.messages(h.conversation))
      QVERIFY(!m->id.startsWith(u'x'));
    // Needed beside the loop above, which would also pass on an empty list. The 20 rows are the
    // HTTP page, with none of the three scripted rows among them.
    QCOMPARE(h.cached(h.conversation), 20);
    QCOMPARE(h.restRequests(h.conversation), 1);
    // The order of the steps is checked too: the fallback with its 20 rows comes first, then the
    // count of dropped rows. The same 3 is also kept as a number in a field of its own.
    QCOMPARE(h.steps(h.conversation),
             (QStringList{QStringLiteral("http_after_ws_empty=20"), QStringLiteral("filtered_mismatched_conversation=3")}));
    QCOMPARE(json::toInt(json::find(h.record(h.conversation), "filtered_mismatched_conversation_count")),
             std::optional<qint64>(3));
  }

  void bothRequestsFailing_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("prefix");
    // The expected text stops at "http=", since what follows is the HTTP error's own wording,
    // which this test leaves open.
    QTest::newRow("zh") << false << QStringLiteral("会话历史加载失败，请稍后重试：ws=Bad state: WebSocket 未连接 | http=");
    QTest::newRow("en") << true
                        << QStringLiteral("Failed to load conversation history. Please try again later: "
                                          "ws=Bad state: WebSocket is not connected. | http=");
  }
  void bothRequestsFailing() {
    QFETCH(bool, english);
    QFETCH(QString, prefix);
    History h(false);
    const UiLanguage language(english);
    // Both HTTP paths answer 500, so the load gets no rows whichever of them it asks.
    h.w.server.script(QStringLiteral("GET"), h.w.api(restPath(h.conversation)), Reply::error(500, QStringLiteral("down")));
    h.w.server.script(QStringLiteral("GET"), h.w.api(kCompatPath), Reply::error(500, QStringLiteral("down")));
    QVERIFY(h.forced(h.conversation));
    const MessageState &s = h.state();
    QVERIFY(s.lastError);
    QVERIFY2(s.lastError->startsWith(prefix), qPrintable(*s.lastError));
    QVERIFY(!s.lastError->contains(QStringLiteral("auto_retry_scheduled")));
    QCOMPARE(h.recordText(h.conversation, "final_status"), QStringLiteral("failed"));
    QVERIFY(h.recordText(h.conversation, "final_error").startsWith(QStringLiteral("ws=")));
    // The failed load leaves an entry with an empty list, which is not the same as no entry:
    // hasMessages is true while the count is 0.
    QVERIFY(s.records.hasMessages(h.conversation));
    QCOMPARE(h.cached(h.conversation), 0);
    QCOMPARE(s.records.value(h.conversation, &ConversationRecord::historyPage), 1);
    // The third argument is the value to expect when the field is unset. It is chosen to differ
    // from the expected result, here true against false and below -1 against 0, so the check
    // passes only if the load really stored the field.
    QVERIFY(!s.records.value(h.conversation, &ConversationRecord::historyHasMore, true));
    QCOMPARE(s.records.value(h.conversation, &ConversationRecord::historyBeforeCreateTime, -1), 0);
    QVERIFY(!s.records.value(h.conversation, &ConversationRecord::historyExact, true));

    // With cached rows, a failing forced load keeps them and the paging state, as inexact.
    h.w.server.clearScripts();
    QVERIFY(h.forced(h.conversation));
    // Without scripts the server gives its normal HTTP page again, so there are now 20 rows and a
    // cursor above 0. The cursor is remembered to show that the next failure does not reset it to
    // 0 as the first one did.
    const qint64 cursor = s.records.value(h.conversation, &ConversationRecord::historyBeforeCreateTime);
    QVERIFY(cursor > 0);
    h.w.server.script(QStringLiteral("GET"), h.w.api(restPath(h.conversation)), Reply::error(500, QStringLiteral("down")));
    h.w.server.script(QStringLiteral("GET"), h.w.api(kCompatPath), Reply::error(500, QStringLiteral("down")));
    QVERIFY(h.forced(h.conversation));
    QCOMPARE(h.cached(h.conversation), 20);
    // Both requests failed again, but rows are left to show, so the load ends as "success" and
    // sets no lastError. Only the inexact mark and the last step, with its count of 20, tell that
    // the rows are old ones.
    QVERIFY(!s.lastError);
    QCOMPARE(s.records.value(h.conversation, &ConversationRecord::historyBeforeCreateTime), cursor);
    QVERIFY(!s.records.value(h.conversation, &ConversationRecord::historyExact, true));
    QCOMPARE(h.recordText(h.conversation, "final_status"), QStringLiteral("success"));
    QCOMPARE(h.steps(h.conversation).last(), QStringLiteral("retain_previous_cache=20"));
  }

  // Covers three ways a load is answered without a request of its own: by joining a running load,
  // from the cache, and by doing nothing for a blank id.
  void cacheShortcutAndSharedLoads() {
    History h;
    HistoryLoader::LoadOptions plain;
    plain.loadAccountId = h.account;
    HistoryLoader::LoadOptions force = plain;
    force.force = true;
    // Two loads with the same key before either answers: one request.
    auto first = chatstore::run(h.loader().loadMessages(h.conversation, force));
    // The two loads differ only in force and still share one request, so force does not take part
    // in deciding whether loads are the same.
    auto second = chatstore::run(h.loader().loadMessages(h.conversation, plain));
    QVERIFY(h.loader().isConversationHistoryLoading(h.conversation));
    QVERIFY(h.loader().isConversationHistoryLoading(h.conversation, h.account));
    // Naming an account narrows the question: the load runs for h.account, so the answer for
    // account 999 is no.
    QVERIFY(!h.loader().isConversationHistoryLoading(h.conversation, QStringLiteral("999")));
    QVERIFY(chatstore::settled(first) && chatstore::settled(second));
    QCOMPARE(h.w.frames(kFrame), 1);
    QVERIFY(!h.loader().isConversationHistoryLoading(h.conversation));
    // A load that is not forced answers from the cache: no request, no notice.
    QSignalSpy changed(h.w.messages.get(), &MessageProvider::changed);
    QVERIFY(h.load(h.conversation, plain));
    QCOMPARE(h.w.frames(kFrame), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(h.recordText(h.conversation, "final_status"), QStringLiteral("cache_hit"));
    QCOMPARE(json::toInt(json::find(h.record(h.conversation), "final_message_count")), std::optional<qint64>(100));
    // A blank id does nothing.
    QVERIFY(h.load(QStringLiteral("  "), force));
    QCOMPARE(h.w.frames(kFrame), 1);
    QVERIFY(!h.state().records.has(QString(), &ConversationRecord::historyDiagnostics));
  }

  void freshnessAndTheRefreshGate() {
    History h;
    QVERIFY(h.open());
    // Kept in a variable of its own, so every later selection uses the same conversation even if a
    // load replaces the one in the state.
    const Conversation selected = *h.state().selectedConversation;
    // Settling covers the selection call only. A background refresh can still be running after it,
    // which is why the checks below wait for the frame count and for the loading flag.
    auto select = [&] {
      return chatstore::settled(chatstore::run(
          h.loader().loadMessagesForConversation(selected, h.account, std::nullopt, std::nullopt)));
    };
    QCOMPARE(h.w.frames(kFrame), 1);
    // The prefill after the list load merges the account's newest messages and, touching the
    // conversation, renews its load time: freshness counts from then.
    QVERIFY(h.prefilled());
    QVERIFY(select());  // fresh and exact: nothing
    // The limit itself belongs to the fresh side: at 180,000 ms nothing is sent, and one
    // millisecond later, at 180,001, the refresh starts.
    h.clock.advance(HistoryLoader::kFreshMs);
    QVERIFY(select());  // exactly 180 s old is still fresh
    QCOMPARE(h.w.frames(kFrame), 1);
    h.clock.advance(1);
    QVERIFY(select());  // stale: one background refresh
    // Waiting for the load to end matters as much as the count: a selection made while it still
    // runs would join it and send no frame of its own.
    QVERIFY(h.w.until([&] { return h.w.frames(kFrame) == 2 && !h.loader().isConversationHistoryLoading(selected->id); }));

    // An inexact history (served from the account's recent messages) refreshes on every
    // selection, at most once per 30 s.
    const bj::object data = historyReply({row(selected->id, QStringLiteral("r1"), 1'700'000'000'000)});
    bj::object inexact = data;
    // The debug source is what makes this history inexact; the row itself is an ordinary one of
    // this conversation.
    inexact["debug"] = bj::object{{"source", "account_recent"}};
    h.w.server.scriptFrame(kFrame, devbackend::WsAnswer(bj::object{{"success", true}, {"data", inexact}}));
    // The refresh before left an exact history, so it has to age past the limit once more before a
    // selection asks for the scripted reply.
    h.clock.advance(HistoryLoader::kFreshMs + 1);
    QVERIFY(select());
    QVERIFY(h.w.until([&] { return h.w.frames(kFrame) == 3 && !h.loader().isConversationHistoryLoading(selected->id); }));
    QVERIFY(!h.state().records.value(selected->id, &ConversationRecord::historyExact, true));
    QCOMPARE(h.recordText(selected->id, "ws_debug_source"), QStringLiteral("account_recent"));
    // The gate opens at its limit, unlike freshness. 29,999 ms after the inexact load a selection
    // sends nothing and the count stays at 3; at 30,000 ms the fourth frame goes out, although the
    // history is far younger than 180 s.
    h.clock.advance(HistoryLoader::kRefreshGateMs - 1);
    QVERIFY(select());
    QCOMPARE(h.w.frames(kFrame), 3);
    h.clock.advance(1);
    QVERIFY(select());
    QVERIFY(h.w.until([&] { return h.w.frames(kFrame) == 4; }));
  }

  // A load carries the selection revision it was started under. If the revision has moved on by
  // the time the request ends, the load finishes without writing rows or diagnostics and without
  // trying HTTP.
  void anotherSelectionMakesTheLoadStale() {
    History h;
    QVERIFY(h.open());
    // The prefill has to be over first, as it merges messages into conversations and could fill
    // the entry that this test expects to stay missing.
    QVERIFY(h.prefilled());
    const QString id = (*h.state().selectedConversation)->id;
    // Opening has already stored rows and a record. Both are removed so that anything found at the
    // end must have been written by the stale load.
    h.state().records.unset(id, &ConversationRecord::messages);
    h.state().records.unset(id, &ConversationRecord::historyDiagnostics);
    h.w.server.scriptFrame(kFrame, std::nullopt);  // swallowed: the request waits for its limit
    HistoryLoader::LoadOptions o;
    o.force = true;
    o.loadAccountId = h.account;
    // The load takes the present revision with it; the increment below then makes the two differ.
    o.selectionRevision = h.state().selectionRevision;
    auto out = chatstore::run(h.loader().loadMessages(id, o));
    QVERIFY(h.w.until([&] { return h.w.frames(kFrame) == 2; }));
    QVERIFY(h.loader().isConversationHistoryLoading(id));
    ++h.state().selectionRevision;  // the operator selected another conversation
    // These 15 s end the request that was never answered. In timedOutRequestFallsBack the same
    // wait leads to an HTTP request; here the changed revision prevents it.
    h.clock.advance(15'000);
    QVERIFY(chatstore::settled(out) && out->value);
    QVERIFY(!h.loader().isConversationHistoryLoading(id));
    QCOMPARE(h.restRequests(id), 0);
    QVERIFY(!h.state().records.hasMessages(id));
    QVERIFY(!h.state().records.has(id, &ConversationRecord::historyDiagnostics));
  }

  // The counterpart of the stale load: no selection revision is given, so when the request times
  // out the load goes on to HTTP and stores its 20 rows.
  void timedOutRequestFallsBack() {
    History h;
    h.w.server.scriptFrame(kFrame, std::nullopt);
    auto out = chatstore::run(h.loader().loadMessages(h.conversation, [&] {
      HistoryLoader::LoadOptions o;
      o.force = true;
      return o;
    }()));
    // The clock is moved only once the frame has reached the server, so that the whole 15 s count
    // against a request already waiting.
    QVERIFY(h.w.until([&] { return h.w.frames(kFrame) == 1; }));
    h.clock.advance(15'000);
    QVERIFY(chatstore::settled(out) && out->value);
    QCOMPARE(h.recordText(h.conversation, "ws_error"), QStringLiteral("TimeoutException: WebSocket 请求超时"));
    QCOMPARE(h.cached(h.conversation), 20);
  }

  // ---- explicit opens, peer names ---------------------------------------------------------------

  void explicitOpenPurgesAnInexactHistory_data() {
    QTest::addColumn<int>("peerRows");
    QTest::addColumn<int>("unsentRows");
    QTest::newRow("peer rows and one unsent row") << 3 << 1;
    QTest::newRow("peer rows only") << 3 << 0;
    QTest::newRow("unsent rows only") << 0 << 2;
  }
  void explicitOpenPurgesAnInexactHistory() {
    QFETCH(int, peerRows);
    QFETCH(int, unsentRows);
    History h;
    QVERIFY(h.open());
    const QString id = h.w.demo.conversations(h.w.demo.accounts().at(0).id).at(1).id;
    QList<Message> inexact;
    for (int i = 0; i < peerRows; ++i) {
      MessageFields f;
      f.id = QStringLiteral("peer-%1").arg(i);
      f.senderId = QStringLiteral("55");
      f.content = QStringLiteral("from the account's recent messages");
      f.timestampMs = 1'735'000'000'000 + i;
      inexact << Message(f);
    }
    for (int i = 0; i < unsentRows; ++i) {
      MessageFields f;
      f.id = QStringLiteral("local-%1").arg(i);
      // Being the operator's own and still in the sending state marks a row as unsent. These rows
      // are stamped one second after the peer rows, which keeps the list handed to setMessages in
      // time order.
      f.isMe = true;
      f.status = MessageStatus::sending;
      f.content = QStringLiteral("unsent");
      f.timestampMs = 1'735'000'001'000 + i;
      inexact << Message(f);
    }
    ConversationRecords &c = h.state().records;
    c.setMessages(id, inexact);
    // Inexact but just loaded: age alone would not bring a new load. The paging fields and the
    // error get values that a reset would change, so it can be seen whether the purge touched
    // them.
    c.record(id).historyExact = false;
    c.record(id).historyLoadedAtMs = h.clock.nowMs();
    c.record(id).historyHasMore = true;
    c.record(id).historyBeforeCreateTime = 77;
    c.record(id).olderError = QStringLiteral("x");
    // Own unsent rows are no reason to purge. With 3 peer rows and 1 unsent the call returns true
    // and 1 row stays; with 0 and 2 it returns false, both rows stay and the cursor is still 77.
    const bool purges = peerRows > 0;
    QCOMPARE(h.loader().purgeInexactConversationCacheForExplicitOpen(id), purges);
    if (!purges) {
      QCOMPARE(h.cached(id), unsentRows);  // the operator's own rows only: left as they were
      QCOMPARE(c.value(id, &ConversationRecord::historyBeforeCreateTime), 77);
      return;
    }
    QCOMPARE(h.cached(id), unsentRows);
    // When nothing is kept the entry itself goes, rather than staying as an empty list. That makes
    // the conversation look never loaded.
    QCOMPARE(c.hasMessages(id), unsentRows > 0);
    QVERIFY(!c.value(id, &ConversationRecord::historyHasMore, true));
    QCOMPARE(c.value(id, &ConversationRecord::historyBeforeCreateTime, -1), 0);
    QVERIFY(!c.has(id, &ConversationRecord::olderError));
    // The warm-up then loads the conversation's own history: awaited when nothing was kept,
    // in the background when the unsent rows keep the cache fresh (but inexact).
    const int before = h.w.frames(kFrame);
    h.loader().scheduleRelationshipConversationHistoryWarmup(h.account, id);
    QVERIFY(h.w.until([&] { return h.w.frames(kFrame) == before + 1 && !h.loader().isConversationHistoryLoading(id); }));
    // The server's page is merged with the kept rows instead of replacing them: with 1 unsent row
    // the cache holds 101, with none it holds 100.
    QCOMPARE(h.cached(id), 100 + unsentRows);
    QVERIFY(c.value(id, &ConversationRecord::historyExact));
  }

  // Works on rows already in the cache: putting a profile into the state changes nothing by itself
  // until applyCachedProfilesToConversationMessages is called for the conversation.
  void peerRowsTakeTheCachedProfileName() {
    History h;
    QVERIFY(h.open());
    const QString id = (*h.state().selectedConversation)->id;
    QString peer;
    // Takes the sender of the last row that is not the operator's own. The check after the loop
    // stops the test if there is no such row, since then there would be nothing to rename.
    for (const Message &m : h.loader().getMessages(id))
      if (!m->isMe) peer = m->senderId;
    QVERIFY(!peer.isEmpty());
    ChatUserProfileFields f;
    f.uid = peer;
    f.nickname = QStringLiteral("Renamed Peer");
    f.avatarUrl = QStringLiteral("https://p16.example.com/a.jpeg");
    f.updatedAtMs = h.clock.nowMs();
    h.state().profiles.insert(peer, ChatUserProfile(f));
    h.loader().applyCachedProfilesToConversationMessages(id);
    int peers = 0;
    for (const Message &m : h.loader().getMessages(id)) {
      if (m->isMe) {
        // Own rows must keep their sender name, even though they are in the same conversation.
        QVERIFY(m->senderName != QStringLiteral("Renamed Peer"));
        continue;
      }
      ++peers;
      QCOMPARE(m->senderName, QStringLiteral("Renamed Peer"));
      QCOMPARE(m->title, QStringLiteral("Renamed Peer"));
      QCOMPARE(m->avatar.value_or(QString()), f.avatarUrl);
    }
    QVERIFY(peers > 0);
  }

  void peersWithoutAvatarAreHydratedAfterALoad() {
    History h;
    QVERIFY(h.open());
    const QList<devbackend::DemoConversation> all = h.w.demo.conversations(h.w.demo.accounts().at(0).id);
    const QString id = all.at(1).id;
    // Rows of a sender the conversation's own record does not describe (no name, no avatar):
    // the sender's profile is fetched once after the load and applied to them.
    const devbackend::DemoConversation &sender = all.at(2);
    QList<bj::object> rows;
    for (int i = 0; i < 3; ++i) {
      bj::object r = row(id, QStringLiteral("h%1").arg(i), 1'735'000'000'000 + i * 1000);
      // Replaces the sender that row() put in with the peer of a different conversation, so the
      // profile in question is not that of this conversation's peer.
      r["sender_user_id"] = json::toStd(sender.peerUid);
      rows << r;
    }
    h.w.server.scriptFrame(kFrame, devbackend::WsAnswer(bj::object{{"success", true}, {"data", historyReply(rows)}}), 1);
    h.state().profiles.clear();  // nothing the load itself could apply
    h.state().profileOrder.clear();
    const QString profilePath = QStringLiteral("/tiktok-client/user/profile");
    // Opening may already have asked for profiles, so only the increase counts. It has to be 1
    // although three rows lack a name, because they share one sender.
    const int asked = h.w.requests(profilePath);
    QVERIFY(h.forced(id));
    // The profile arrives after the load has settled, so the test waits until the name shows in
    // the cached rows.
    QVERIFY(h.w.until([&] {
      const QList<Message> held = h.loader().getMessages(id);
      return !held.isEmpty() && held.first()->senderName == sender.peerNickname;
    }));
    QCOMPARE(h.w.requests(profilePath), asked + 1);
    QCOMPARE(h.w.server.requestsTo(h.w.api(profilePath)).last().queryValue(QStringLiteral("tiktok_uid")), sender.peerUid);
    for (const Message &m : h.loader().getMessages(id)) QVERIFY(!m->avatar.value_or(QString()).isEmpty());
    // Live chat is offered the buffered read receipt of every stored load.
    QVERIFY(h.w.messages->liveChat().calls().contains(QStringLiteral("applyPendingChatReadReceipt ") + id));
  }

  // ---- paging reader ---------------------------------------------------------------------------

  void pagination_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("assume");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("hasMore");
    QTest::addColumn<qint64>("createTime");
    QTest::newRow("yes") << QByteArray(R"({"pagination":{"has_more":"yes"}})") << 1 << 1 << true << qint64(0);
    // A clear has_more wins over the page count: page 1 of 9 would mean more, yet the text "0"
    // makes it false.
    QTest::newRow("text 0") << QByteArray(R"({"has_more":"0","total_page":9})") << 1 << 1 << false << qint64(0);
    QTest::newRow("half") << QByteArray(R"({"data":{"hasMore":0.5}})") << 1 << 1 << false << qint64(0);
    // Without has_more the page numbers decide: page 1 of 3 leaves two to come.
    QTest::newRow("total pages") << QByteArray(R"({"total_page":3,"page":1})") << 1 << 1 << true << qint64(0);
    // With only a total, the rows covered so far are compared with it: 2 pages of 20 make 40,
    // which reaches the total of 40.
    QTest::newRow("total reached") << QByteArray(R"({"total":40,"page_size":20,"page":2})") << 1 << 2 << false
                                   << qint64(0);
    // A page of 0 in the reply is not taken over; the assumed page 4 stays.
    QTest::newRow("page 0 assumed") << QByteArray(R"({"page":0,"has_more":true})") << 4 << 4 << true << qint64(0);
    // A word that means neither yes nor no does not end the search, so the value in data is used.
    QTest::newRow("undecided word skipped")
        << QByteArray(R"({"pagination":{"has_more":"maybe"},"data":{"has_more":false}})") << 1 << 1 << false
        << qint64(0);
    // The levels are tried in order: null under pagination is passed over, then the text "77" in
    // data is read as a number and is taken before the 5 at the top level.
    QTest::newRow("cursor levels") << QByteArray(
                                          R"({"pagination":{"next_before_create_time":null},)"
                                          R"("data":{"nextBeforeCreateTime":"77"},"next_before_create_time":5})")
                                   << 1 << 1 << false << qint64(77);
    QTest::newRow("nothing") << QByteArray("{}") << 1 << 1 << false << qint64(0);
  }
  void pagination() {
    QFETCH(QByteArray, reply);
    QFETCH(int, assume);
    const HistoryLoader::Pagination p = HistoryLoader::parsePagination(json::parse(reply).as_object(), assume);
    QTEST(p.page, "page");
    QTEST(p.hasMore, "hasMore");
    QTEST(p.nextBeforeCreateTime, "createTime");
  }

  // ---- older pages ----------------------------------------------------------------------------------

  void olderPagesContinueFromTheCursors() {
    // 130 stored rows against a first page of 100 leave 30, which is one full page of 20 and a
    // last one of 10.
    History h(true, 130);
    QVERIFY(h.open());
    const QString id = (*h.state().selectedConversation)->id;
    QCOMPARE(h.cached(id), 100);
    // Holding this list keeps its storage alive, so changed rows cannot end up at the same
    // address. Without it the pointer comparison after the page would prove nothing.
    const QList<Message> before = h.loader().getMessages(id);
    QCOMPARE(h.loader().getMessages(id).constData(), before.constData());  // the same list, no copy
    // Lets the first 100 rows reach the model before the spies exist, so they see only what the
    // older page causes.
    h.clock.advance(MessageListModel::kBatchMs);
    MessageListModel *model = h.w.messages->messageModel();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    auto first = chatstore::run(h.w.messages->loadOlderMessages(id));
    // A second call during a page load does not wait for the result as loadMessages does; it
    // yields false and sends nothing.
    auto second = chatstore::run(h.w.messages->loadOlderMessages(id));  // already loading
    QVERIFY(h.loader().isLoadingOlderMessages(id));
    QVERIFY(chatstore::settled(first) && chatstore::settled(second));
    QCOMPARE(second->value, std::optional<bool>(false));
    QCOMPARE(first->value, std::optional<bool>(true));
    QCOMPARE(h.restRequests(id), 1);
    const devbackend::Request asked = h.w.server.requestsTo(h.w.api(restPath(id))).first();
    // Of 130 rows the newest 100 are held, which are indexes 30 to 129. The oldest one held is
    // therefore index 30, and its time is the cursor.
    const qint64 oldest = h.w.demo.messages(id).at(30).createTimeMs;
    QCOMPARE(asked.queryValue(QStringLiteral("before_create_time")).toLongLong(), oldest);
    QVERIFY(!asked.queryValue(QStringLiteral("before_row_id")).isEmpty());
    QCOMPARE(h.cached(id), 120);
    QVERIFY(h.loader().hasMoreOlderMessages(id));
    QVERIFY(h.loader().getOlderMessagesError(id).isEmpty());
    QVERIFY(!h.loader().isLoadingOlderMessages(id));
    QVERIFY(h.loader().getMessages(id).constData() != before.constData());
    h.clock.advance(MessageListModel::kBatchMs);
    QCOMPARE(model->count(), 120);
    // The model must grow at the top without a reset. The signal's arguments 1 and 2 are the first
    // and last new row, so 0 and 19 mean all 20 rows came as one run.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 19);

    // The last 10 rows, then the server says there is no more.
    QVERIFY(chatstore::settled(first = chatstore::run(h.w.messages->loadOlderMessages(id))));
    QCOMPARE(first->value, std::optional<bool>(true));
    QCOMPARE(h.cached(id), 130);
    QVERIFY(!h.loader().hasMoreOlderMessages(id));
    // With the end known, the call returns false without asking the server: the REST count stays
    // at 2.
    QVERIFY(chatstore::settled(first = chatstore::run(h.w.messages->loadOlderMessages(id))));
    QCOMPARE(first->value, std::optional<bool>(false));
    QCOMPARE(h.restRequests(id), 2);
  }

  // An older page reaches the shown list as the change the loader made (one run at the top),
  // without the list being compared with the history; the rows are the cached ones.
  void olderPagesReachTheListAsOneRunAtTheTop() {
    // 170 rows make 100 on opening and then three full pages, ending at 160, so none of the three
    // is a short last page.
    History h(true, 170);
    QVERIFY(h.open());
    const QString id = (*h.state().selectedConversation)->id;
    h.clock.advance(MessageListModel::kBatchMs);
    MessageListModel *model = h.w.messages->messageModel();
    QCOMPARE(model->count(), 100);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Opening may have used either way of applying changes, so only the differences from here on
    // are compared: three edits and no further general apply.
    const quint64 general = model->generalApplies(), edited = model->editedApplies();
    for (int page = 1; page <= 3; ++page) {
      auto out = chatstore::run(h.w.messages->loadOlderMessages(id));
      QVERIFY(chatstore::settled(out));
      QCOMPARE(out->value, std::optional<bool>(true));
      h.clock.advance(MessageListModel::kBatchMs);
      QCOMPARE(model->count(), 100 + page * 20);
      QCOMPARE(inserted.count(), page);
      QCOMPARE(inserted.last().at(1).toInt(), 0);
      QCOMPARE(inserted.last().at(2).toInt(), 19);
    }
    QCOMPARE(model->editedApplies() - edited, quint64(3));
    QCOMPARE(model->generalApplies(), general);
    // After each page of 20 the row that used to be at the top sits at index 20. It is the only
    // old row with a new neighbour above it, and so the only one allowed to change.
    for (const QList<QVariant> &c : std::as_const(changed))  // only the rows below each page
      QCOMPARE(c.at(0).value<QModelIndex>().row(), 20);
    const QList<Message> cached = h.loader().getMessages(id);
    // Equal addresses mean that the model and the cache share one list, with no second copy of the
    // rows.
    QCOMPARE(model->rows().constData(), cached.constData());
  }

  // A customer who writes quickly leaves many messages of one time (one millisecond, or one
  // second). Scrolling to the top of such a history loads every one of them exactly once,
  // in the order they were stored, and the list shows them all.
  void olderPagesReachEveryMessageOfOneTime_data() {
    QTest::addColumn<int>("stepMs");  // between two messages written in a row
    // A step of 0 gives all 230 messages the same time, so time alone cannot tell where a page
    // ended. A step of 3 ms spreads them over 687 ms.
    QTest::newRow("one millisecond") << 0;
    QTest::newRow("one second") << 3;
  }
  void olderPagesReachEveryMessageOfOneTime() {
    QFETCH(int, stepMs);
    History h(true, 4, 1);
    const qint64 t = h.w.demo.nowMs() - 60'000;
    for (int i = 0; i < 230; ++i) {
      devbackend::IncomingMessage incoming;
      incoming.conversationId = h.conversation;
      incoming.content = QStringLiteral("好的");
      incoming.createTimeMs = t + i * stepMs;
      incoming.held = true;  // stored as history, not pushed
      devbackend::pushIncomingMessage(h.w.server, h.w.demo, incoming);
    }
    QList<devbackend::DemoMessage> rows = h.w.demo.messages(h.conversation);
    // Sorts by time and then by row id. The second key matters when the times are equal, as it is
    // what gives the expected list one definite order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
      return a.createTimeMs != b.createTimeMs ? a.createTimeMs < b.createTimeMs : a.rowId < b.rowId;
    });
    QStringList stored;
    for (const devbackend::DemoMessage &m : rows) stored << m.serverMessageId;
    QVERIFY(h.open());
    QCOMPARE((*h.state().selectedConversation)->id, h.conversation);
    int pages = 0;
    // The limit of 30 ends the loop if paging stops making progress; the exact count is checked
    // afterwards.
    while (h.loader().hasMoreOlderMessages(h.conversation) && pages < 30) {
      auto out = chatstore::run(h.w.messages->loadOlderMessages(h.conversation));
      QVERIFY(chatstore::settled(out));
      ++pages;
    }
    // After the first 100 there are 134 rows left: six pages of 20 and a seventh of 14.
    QCOMPARE(pages, 7);  // 234 rows: 100 on opening, then pages of 20
    QStringList held;
    for (const Message &m : h.loader().getMessages(h.conversation)) held << m->id;
    // Comparing whole lists finds a missing row, a row loaded twice and a wrong order in one
    // check.
    QCOMPARE(held, stored);
    h.clock.advance(MessageListModel::kBatchMs);
    QCOMPARE(h.w.messages->messageModel()->count(), stored.size());
  }

  void repeatedCursorsEndPaging_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    QTest::newRow("zh") << false << QStringLiteral("没有更多可加载的历史消息");
    QTest::newRow("en") << true << QStringLiteral("No more earlier messages");
  }
  // Guards against endless paging: a server that keeps saying "more" without new rows or a new
  // cursor must not be asked again and again.
  void repeatedCursorsEndPaging() {
    QFETCH(bool, english);
    QFETCH(QString, text);
    History h;
    const UiLanguage language(english);
    QVERIFY(h.open());
    const QString id = (*h.state().selectedConversation)->id;
    const MessageState &s = h.state();
    // A page of rows already held, with the cursors it was asked with, still saying "more".
    const Message held = s.records.messages(id).first();
    // The cursors are read from the record after opening, so the reply hands back exactly the
    // values the next request starts from.
    bj::object pagination{{"has_more", true},
                          {"next_before_create_time", s.records.value(id, &ConversationRecord::historyBeforeCreateTime)},
                          {"next_before_row_id", s.records.value(id, &ConversationRecord::historyBeforeRowId)},
                          {"next_before_official_ms", s.records.value(id, &ConversationRecord::historyBeforeOfficialMs)}};
    const bj::object page = historyReply({bj::object(held.toJson())}, pagination);
    h.w.server.script(QStringLiteral("GET"), h.w.api(restPath(id)), Reply::envelope(page));
    auto out = chatstore::run(h.loader().loadOlderMessages(id));
    QVERIFY(chatstore::settled(out));
    QCOMPARE(out->value, std::optional<bool>(false));
    QVERIFY(!h.loader().hasMoreOlderMessages(id));
    // The end found this way is also given as a text for the operator, through the same getter
    // that reports failed pages.
    QCOMPARE(h.loader().getOlderMessagesError(id), text);
    QCOMPARE(h.cached(id), 100);
  }

  void failureOrEmptyPageBlocksForTwoAndAHalfSeconds_data() {
    QTest::addColumn<bool>("emptyPage");
    QTest::newRow("failed request") << false;
    QTest::newRow("empty page with more announced") << true;
  }
  void failureOrEmptyPageBlocksForTwoAndAHalfSeconds() {
    QFETCH(bool, emptyPage);
    History h;
    QVERIFY(h.open());
    QVERIFY(h.prefilled());  // before the clock runs past it below
    const QString id = (*h.state().selectedConversation)->id;
    // Both replies must end the same way, with the same text and the same block. The empty page
    // differs in one point: it brings a new cursor, 123.
    const Reply reply = emptyPage ? Reply::envelope(historyReply({}, bj::object{{"has_more", true},
                                                                                {"next_before_create_time", 123}}))
                                  : Reply::error(500, QStringLiteral("down"));
    h.w.server.script(QStringLiteral("GET"), h.w.api(restPath(id)), reply);
    h.w.server.script(QStringLiteral("GET"), h.w.api(kCompatPath), reply);
    auto out = chatstore::run(h.loader().loadOlderMessages(id));
    QVERIFY(chatstore::settled(out));
    QCOMPARE(out->value, std::optional<bool>(false));
    QCOMPARE(h.loader().getOlderMessagesError(id), QStringLiteral("加载更早消息失败，请稍后重试"));
    QCOMPARE(h.cached(id), 100);
    QVERIFY(h.loader().hasMoreOlderMessages(id));
    // The cursor of an empty page is kept although the attempt counts as failed, so a retry goes
    // on from 123 and does not ask for the same empty stretch again.
    if (emptyPage) QCOMPARE(h.state().records.value(id, &ConversationRecord::historyBeforeCreateTime), 123);
    QVERIFY(!h.loader().canRetryOlderMessages(id));
    const int asked = h.restRequests(id);
    QVERIFY(chatstore::settled(out = chatstore::run(h.loader().loadOlderMessages(id))));
    QCOMPARE(h.restRequests(id), asked);  // blocked: nothing sent
    // The end of the block is exclusive: after exactly 2,500 ms retrying is still refused, and one
    // millisecond later it is allowed.
    h.clock.advance(HistoryLoader::kOlderRetryBlockMs);
    QVERIFY(!h.loader().canRetryOlderMessages(id));
    QSignalSpy told(h.w.messages.get(), &MessageProvider::changed);
    h.clock.advance(1);
    QVERIFY(h.loader().canRetryOlderMessages(id));
    // The block's end is told, with nothing else changed: what shows the failure (the
    // history row's retry tap) follows it.
    QVERIFY(told.size() >= 1);
    // A completed history load lifts the block and the text.
    h.state().records.record(id).olderRetryAfterMs = h.clock.nowMs() + 10'000;
    // Succeeds although both HTTP paths are scripted to fail, because a forced load asks over the
    // channel first.
    QVERIFY(h.forced(id));
    QVERIFY(h.loader().canRetryOlderMessages(id));
    QVERIFY(h.loader().getOlderMessagesError(id).isEmpty());
  }

  void olderPageOnlyForTheSelectedConversation() {
    History h;
    QVERIFY(h.open());
    const QString other = h.w.demo.conversations(h.w.demo.accounts().at(0).id).at(3).id;
    QVERIFY(other != (*h.state().selectedConversation)->id);
    // Gives the other conversation rows and a known further page, so that not being selected is
    // the one thing left to refuse the older page.
    QVERIFY(h.forced(other));
    QVERIFY(h.loader().hasMoreOlderMessages(other));
    auto out = chatstore::run(h.loader().loadOlderMessages(other));
    QVERIFY(chatstore::settled(out));
    QCOMPARE(out->value, std::optional<bool>(false));
    // Zero covers the forced load too, which went over the channel.
    QCOMPARE(h.restRequests(other), 0);
    QVERIFY(!h.loader().canRetryOlderMessages(QString()));
  }

  void cacheDiagnostics() {
    History h;
    QVERIFY(h.open());
    const QString id = (*h.state().selectedConversation)->id;
    // Keeps the numbers and drops the names, so the comparisons below depend on the order in which
    // the diagnostics list its entries.
    auto values = [](const QList<QPair<QString, qint64>> &list) {
      QList<qint64> out;
      for (const auto &p : list) out << p.second;
      return out;
    };
    const auto withAccount = h.loader().getMessageCacheDiagnostics(h.account, id);
    QCOMPARE(withAccount.first().first, QStringLiteral("conversation_count"));
    // With the account given, all four numbers can be filled. Without it, in the next check, only
    // the first keeps its 100 and the other three are 0.
    QCOMPARE(values(withAccount), (QList<qint64>{100, 100, 1, 0}));
    QCOMPARE(values(h.loader().getMessageCacheDiagnostics(QString(), id)), (QList<qint64>{100, 0, 0, 0}));
    // A blank or unknown conversation id gives an empty list, so a caller can go through the
    // result without checking first.
    QVERIFY(h.loader().getDisplayMessagesForConversation(h.account, QStringLiteral(" ")).isEmpty());
    QVERIFY(h.loader().getMessages(QStringLiteral("unknown")).isEmpty());
  }
};

// Starts the tests with a QCoreApplication, which is enough for timers, sockets and item models
// and needs no display. The moc file is included below because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_GUILESS_MAIN(HistoryLoaderTest)
#include "tst_history_loader.moc"
