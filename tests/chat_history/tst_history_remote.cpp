// The remote conversation fallback, with the remote option and the runtime flag forced on:
// rows of the conversation from the TikTok-side relays, its step texts, the request inbox
// and the user message bus (only rows of this conversation, never the account's others),
// and the automatic retries at 2 s and 5 s. Time runs on the TestClock; only socket I/O is real.
#include <QTest>

#include "core/providers/message_provider.h"
#include "core/services/api_service.h"
#include "history_fixture.h"
#include "test_language.h"

using namespace historytest;

namespace {

const QString kConversationApi = QStringLiteral("/tiktok-client/message/conversation/messages");
const QString kAccountConversationApi = QStringLiteral("/accounts/messages/conversation/messages");
const QString kRequestInbox = QStringLiteral("/accounts/messages/conversation-requests/messages");
const QString kUserMessages = QStringLiteral("/tiktok-client/message/user-messages");
const QString kListPath = QStringLiteral("/cs-workstation/chat/conversations");

// A TikTok-side record of a conversation.
bj::object raw(const QString &conversationId, const QString &id, qint64 timeMs, const QString &sender = QStringLiteral("7")) {
  // The time goes out in milliseconds just as given. An empty conversation id is still written, as
  // an empty string, so a test that needs a record without the key has to erase it afterwards.
  return bj::object{{"message_id", json::toStd(id)},
                    {"conversation_id", json::toStd(conversationId)},
                    {"sender", json::toStd(sender)},
                    {"message_type", 7},
                    {"content", json::toStd(QStringLiteral("raw ") + id)},
                    {"create_time", timeMs}};
}

// The relay body itself, with its own status_code, unlike the backend answers that tests build
// with Reply::envelope. The defaults describe a last page; the paging tests pass hasMore and a
// next cursor themselves.
Reply rawReply(const QList<bj::object> &records, bool hasMore = false, qint64 nextCursor = 0) {
  bj::array list;
  for (const bj::object &r : records) list.push_back(r);
  return Reply::json(200, bj::object{{"status_code", 0},
                                     {"messages", std::move(list)},
                                     {"has_more", hasMore},
                                     {"next_cursor", nextCursor}});
}

// Serves as a count of the loads of one conversation: in the retry tests each load of the target
// sends one channel frame for it. Frames for other conversations, which opening the account also
// causes, are left out. The count is cumulative, so tests compare it with an earlier value.
int askedForConversation(Window &w, const QString &id) {
  int n = 0;
  for (const devbackend::Frame &f : w.server.receivedFramesOfType(kFrame))
    if (json::text(json::find(f.payload(), "conversation_id")) == id) ++n;
  return n;
}

}  // namespace

class HistoryRemoteTest : public QObject {
  Q_OBJECT

  // An opened account whose conversation `target` answers no history of its own.
  struct Remote : History {
    QString target;
    // The order matters. The account opens and the prefill runs against the server's normal
    // answers; only then is the target emptied and its channel and HTTP answers replaced.
    // Installed earlier, the empty answers could also affect the opening. Each test builds its own
    // Remote, so scripts and counts start afresh.
    explicit Remote(int messages = 5) : History(true, messages) {
      if (!open()) qFatal("the account did not open");
      target = w.demo.conversations(w.demo.accounts().at(0).id).at(2).id;
      // Past the list load's prefill, which gives every conversation its newest message.
      clock.advance(HistoryLoader::kPrefillDelayMs);
      // The clock only makes the prefill due; its reply still arrives over a real socket, so the
      // rows have to be waited for. Clearing them before they arrive would let the prefill put a
      // row back in the middle of a test.
      if (!w.until([this] { return !state().records.messages(target).isEmpty(); }))
        qFatal("no prefill");
      // The prefill leaves both a row and a load time behind. Both are removed, so the target
      // looks like a conversation that was never loaded and later row counts start from 0.
      state().records.unset(target, &ConversationRecord::messages);
      state().records.unset(target, &ConversationRecord::historyLoadedAtMs);
      // The remote sources need this flag as well as the load option; remoteRowsFillAnEmptyHistory
      // turns it off again to show that the option alone does nothing.
      state().externalHistoryFallbackEnabled = true;
      // Frames of other conversations go on to the stand-in's own handler.
      w.server.setFrameHandler([this](const devbackend::Frame &f) -> std::optional<devbackend::WsAnswer> {
        if (f.type() != kFrame || json::text(json::find(f.payload(), "conversation_id")) != target) return std::nullopt;
        // A successful answer with no rows, not a failure: the load then goes on to HTTP, whose
        // script below is empty too, and records http_after_ws_empty=0 as its first step.
        return devbackend::WsAnswer(bj::object{{"success", true}, {"data", historyReply({})}});
      });
      w.server.script(QStringLiteral("GET"), w.api(restPath(target)), Reply::envelope(historyReply({})));
    }
    // Options of a load that may use the remote sources. The sibling probe is switched off so that
    // its step and its frames for other conversations stay out of the expected results. The
    // attempt starts at 0; automatic retries record 1 and 2.
    HistoryLoader::LoadOptions remote(int attempt = 0) const {
      HistoryLoader::LoadOptions o;
      o.force = true;
      o.loadAccountId = account;
      o.allowRemoteTikTokFallback = true;
      o.allowSiblingProbe = false;
      o.autoRetryAttempt = attempt;
      return o;
    }
  };

 private slots:
  void remoteRowsFillAnEmptyHistory() {
    Remote h;
    QVERIFY(h.load(h.target, h.remote()));
    // Five because Remote gives each conversation five messages by default. The 6 in the step
    // texts below is something else: the newest message of each of the account's six
    // conversations.
    QCOMPARE(h.cached(h.target), 5);  // the relay's records of this conversation
    QVERIFY(h.recordFlag(h.target, "used_tiktok_api_fallback"));
    QVERIFY(h.recordFlag(h.target, "allow_remote_tiktok_fallback"));
    QCOMPARE(h.steps(h.target), (QStringList{QStringLiteral("http_after_ws_empty=0"), QStringLiteral("local_recent_cache_ready=6"),
                                             QStringLiteral("forced_account_recent_cache_ready=6"),
                                             QStringLiteral("meta_refreshed")}));
    // Inexact all the same: the account's recent messages came back first (step A).
    QVERIFY(!h.state().records.value(h.target, &ConversationRecord::historyExact, true));
    QVERIFY(!h.loader().hasAutoRetryTimer(h.target));
    // The first relay already gave rows, so the second one is not asked.
    QCOMPARE(h.w.requests(kAccountConversationApi), 0);
    // Without the runtime flag the option has no effect.
    h.state().records.unset(h.target, &ConversationRecord::messages);
    h.state().externalHistoryFallbackEnabled = false;
    // The rows were unset first, so a count of 0 proves that this load added none. The relay's
    // request count stays at 1, which is the request of the first load.
    QVERIFY(h.load(h.target, h.remote()));
    QCOMPARE(h.cached(h.target), 0);
    QCOMPARE(h.w.requests(kConversationApi), 1);
  }

  void everyRemoteSourceEmpty_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("zh") << false;
    QTest::newRow("en") << true;
  }
  // Runs once per interface language with the same expected literals, so the step texts must not
  // be translated. Both relays fail, while the inbox and the bus answer without a row of the
  // target; neither of those two leaves a step of its own.
  void everyRemoteSourceEmpty() {
    QFETCH(bool, english);
    Remote h;
    const UiLanguage language(english);
    h.w.server.script(QStringLiteral("GET"), h.w.api(kConversationApi), Reply::error(500, QStringLiteral("relay down")));
    h.w.server.script(QStringLiteral("GET"), h.w.api(kAccountConversationApi),
                      Reply::error(500, QStringLiteral("relay down")));
    // The bus lists the account's messages of other conversations only, page after page.
    const QString other = h.w.demo.conversations(h.w.demo.accounts().at(0).id).at(0).id;
    // A request without a cursor reads as 0, so the pages are b0, b10, b20 and so on, each
    // promising another. The server never ends the paging; the loader's own limit does, after
    // cursor 50, the sixth page.
    h.w.server.script(QStringLiteral("GET"), h.w.api(kUserMessages), [other](const devbackend::Request &r) {
      const qint64 cursor = r.queryValue(QStringLiteral("cursor")).toLongLong();
      return rawReply({raw(other, QStringLiteral("b%1").arg(cursor), 1'735'000'000'000 + cursor)}, true, cursor + 10);
    });
    QVERIFY(h.load(h.target, h.remote()));
    const QStringList steps = h.steps(h.target);
    QCOMPARE(steps.size(), 10);
    QCOMPARE(steps.mid(0, 4), (QStringList{QStringLiteral("http_after_ws_empty=0"), QStringLiteral("local_recent_cache_ready=6"),
                                           QStringLiteral("forced_account_recent_cache_ready=6"),
                                           QStringLiteral("meta_refreshed")}));
    // Only the prefix and the server's message are checked, as the rest of the error text is not
    // fixed here.
    QVERIFY2(steps.at(4).startsWith(QStringLiteral("conversation_api_error=")) && steps.at(4).contains(QStringLiteral("relay down")),
             qPrintable(steps.at(4)));
    QVERIFY(steps.at(5).startsWith(QStringLiteral("account_conversation_api_error=")));
    QCOMPARE(steps.mid(6), (QStringList{QStringLiteral("account_recent_cache_ready=6"),
                                        QStringLiteral("direct_account_recent_cache_ready=6"),
                                        QStringLiteral("account_cache_available=6"),
                                        QStringLiteral("auto_retry_scheduled=1")}));
    QCOMPARE(h.w.requests(kRequestInbox), 1);
    QCOMPARE(h.w.requests(kUserMessages), 6);  // six pages, none of them this conversation's
    QCOMPARE(h.cached(h.target), 0);
    QVERIFY(!h.recordFlag(h.target, "used_tiktok_api_fallback"));
    QCOMPARE(h.recordText(h.target, "final_status"), QStringLiteral("empty"));
    QVERIFY(h.recordFlag(h.target, "auto_retry_scheduled"));
    QVERIFY(h.loader().hasAutoRetryTimer(h.target));
    // Failing relays show up in the steps, not as an error of the chat state.
    QVERIFY(!h.state().lastError);
  }

  void missingShortIdAsksOnlyTheUserMessages() {
    Remote h;
    QVERIFY(h.state().records.meta(h.target));
    // The metadata was checked just above because this dereferences it. The listing is then
    // scripted empty, since the refresh of the metadata could otherwise bring the short id back.
    h.state().record(h.target).meta->erase("conversation_short_id");
    h.w.server.script(QStringLiteral("GET"), h.w.api(kListPath), Reply::envelope(bj::object{{"list", bj::array()}}));
    QVERIFY(h.load(h.target, h.remote()));
    QCOMPARE(h.steps(h.target).mid(3), (QStringList{QStringLiteral("meta_refresh_empty"),
                                                    QStringLiteral("missing_conversation_short_id")}));
    QCOMPARE(h.w.requests(kConversationApi) + h.w.requests(kAccountConversationApi) + h.w.requests(kRequestInbox), 0);
    // The bus's first page holds this conversation's newest message: paging stops there.
    QCOMPARE(h.w.requests(kUserMessages), 1);
    QCOMPARE(h.cached(h.target), 1);
    QVERIFY(h.recordFlag(h.target, "used_tiktok_api_fallback"));
  }

  // "@target" marks the place of the target's id, which is not known until Remote is built; an
  // empty string means a record without a conversation id. The two sources differ on such records:
  // the inbox keeps both, the bus drops both, so a change that unifies their filters breaks one of
  // these rows.
  void onlyRowsOfThisConversation_data() {
    QTest::addColumn<bool>("inbox");  // else the user message bus
    QTest::addColumn<QStringList>("conversations");
    QTest::addColumn<int>("rows");
    const QStringList others{QStringLiteral("0:1:1:2"), QStringLiteral("0:1:3:4")};
    QTest::newRow("inbox: only others") << true << others << 0;
    QTest::newRow("inbox: one of ours among others") << true << (others + QStringList{QStringLiteral("@target")}) << 1;
    QTest::newRow("inbox: records naming no conversation") << true << QStringList{QString(), QString()} << 2;
    QTest::newRow("bus: only others") << false << others << 0;
    QTest::newRow("bus: one of ours among others") << false << (others + QStringList{QStringLiteral("@target")}) << 1;
    QTest::newRow("bus: records naming no conversation") << false << QStringList{QString(), QString()} << 0;
  }
  void onlyRowsOfThisConversation() {
    QFETCH(bool, inbox);
    QFETCH(QStringList, conversations);
    QFETCH(int, rows);
    Remote h;
    QList<bj::object> records;
    for (int i = 0; i < conversations.size(); ++i) {
      const QString id = conversations.at(i) == u"@target" ? h.target : conversations.at(i);
      // Ids r0, r1, r2 and times one second apart keep the records distinct, so a lower count
      // comes from the filter and not from merging duplicates.
      bj::object r = raw(id, QStringLiteral("r%1").arg(i), 1'735'000'000'000 + i * 1000, QStringLiteral("99"));
      if (id.isEmpty()) r.erase("conversation_id");
      records << r;
    }
    h.w.server.script(QStringLiteral("GET"), h.w.api(inbox ? kRequestInbox : kUserMessages), rawReply(records));
    const QString shortId = json::text(json::find(h.state().records.metaOrEmpty(h.target), "conversation_short_id"));
    // The source is called directly, without the rest of the load chain, so the count is exactly
    // what its filter lets through.
    auto out = chatstore::run(inbox ? h.loader().tryLoadMessagesFromRequestInbox(h.account, h.target, shortId, QString())
                                    : h.loader().tryLoadMessagesFromUserMessageBus(h.account, h.target, shortId, QString()));
    QVERIFY(chatstore::settled(out) && out->value);
    QCOMPARE(int(out->value->size()), rows);
  }

  void busStopsAtTheFirstPageWithARowOfThisConversation() {
    Remote h;
    const QString other = h.w.demo.conversations(h.w.demo.accounts().at(0).id).at(0).id;
    const QString target = h.target;
    // Cursor 0 gives a row of the other conversation and next cursor 10; cursor 10 gives a row of
    // the target. That second page still says there is more, with next cursor 20, so it is the
    // found row that ends the paging after two requests.
    h.w.server.script(QStringLiteral("GET"), h.w.api(kUserMessages), [other, target](const devbackend::Request &r) {
      const qint64 cursor = r.queryValue(QStringLiteral("cursor")).toLongLong();
      const QString id = cursor >= 10 ? target : other;
      // The third page would repeat its cursor; it is never asked.
      return rawReply({raw(id, QStringLiteral("u%1").arg(cursor), 1'735'000'000'000 + cursor)}, true, cursor + 10);
    });
    auto out = chatstore::run(h.loader().tryLoadMessagesFromUserMessageBus(h.account, target, QString(), QString()));
    QVERIFY(chatstore::settled(out) && out->value);
    QCOMPARE(out->value->size(), 1);
    QCOMPARE(h.w.requests(kUserMessages), 2);
    // A next cursor equal to the current one ends the paging.
    h.w.server.clearScripts();
    // The first request has cursor 0 and the reply names 0 again while claiming more. Without the
    // check for an unchanged cursor the same page would be asked repeatedly. Clearing the scripts
    // keeps the request log, hence 2 + 1 = 3 below.
    h.w.server.script(QStringLiteral("GET"), h.w.api(kUserMessages), rawReply({raw(other, QStringLiteral("x"), 1)}, true, 0));
    out = chatstore::run(h.loader().tryLoadMessagesFromUserMessageBus(h.account, target, QString(), QString()));
    QVERIFY(chatstore::settled(out) && out->value && out->value->isEmpty());
    QCOMPARE(h.w.requests(kUserMessages), 3);
  }

  // Each delay is checked from both sides, 1999 ms and then 1 ms more, 4999 ms and then 1 ms more.
  // The short real waits give a retry that fires too early the time to reach the server and be
  // counted.
  void automaticRetriesAtTwoAndFiveSeconds() {
    Remote h;
    for (const QString &path : {kConversationApi, kAccountConversationApi, kRequestInbox, kUserMessages})
      h.w.server.script(QStringLiteral("GET"), h.w.api(path), rawReply({}));
    QVERIFY(h.load(h.target, h.remote()));
    QCOMPARE(askedForConversation(h.w, h.target), 1);
    QVERIFY(h.loader().hasAutoRetryTimer(h.target));

    h.clock.advance(1999);
    QTest::qWait(50);
    QCOMPARE(askedForConversation(h.w, h.target), 1);
    h.clock.advance(1);
    // The frame goes out while the load is still running, so its arrival is not enough: the
    // attempt number and the step that schedules the next retry are read after the load has ended.
    // The 5 s also count from there, because the test clock stands still until it is advanced.
    QVERIFY(h.w.until([&] { return !h.loader().isConversationHistoryLoading(h.target) && askedForConversation(h.w, h.target) == 2; }));
    QVERIFY(h.w.until([&] { return !h.loader().isConversationHistoryLoading(h.target); }));
    QCOMPARE(json::toInt(json::find(h.record(h.target), "auto_retry_attempt")), std::optional<qint64>(1));
    QVERIFY2(h.steps(h.target).contains(QStringLiteral("auto_retry_scheduled=2")), qPrintable(h.steps(h.target).join(u',')));

    h.clock.advance(4999);
    QTest::qWait(50);
    QCOMPARE(askedForConversation(h.w, h.target), 2);
    h.clock.advance(1);
    QVERIFY(h.w.until([&] { return askedForConversation(h.w, h.target) == 3; }));
    QVERIFY(h.w.until([&] { return !h.loader().isConversationHistoryLoading(h.target); }));
    QCOMPARE(json::toInt(json::find(h.record(h.target), "auto_retry_attempt")), std::optional<qint64>(2));
    QVERIFY(!h.recordFlag(h.target, "auto_retry_scheduled"));  // at most two retries
    h.clock.advance(10'000);
    QTest::qWait(50);
    QCOMPARE(askedForConversation(h.w, h.target), 3);
  }

  void retryTimersEnd_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("a load that finds rows") << QStringLiteral("rows");
    QTest::newRow("the conversation left the list") << QStringLiteral("unlisted");
  }
  // Both cases start with a pending retry and end with the same check: once its 2 s have passed,
  // no further frame for the target has gone out.
  void retryTimersEnd() {
    QFETCH(QString, how);
    Remote h;
    for (const QString &path : {kConversationApi, kAccountConversationApi, kRequestInbox, kUserMessages})
      h.w.server.script(QStringLiteral("GET"), h.w.api(path), rawReply({}));
    QVERIFY(h.load(h.target, h.remote()));
    QVERIFY(h.loader().hasAutoRetryTimer(h.target));
    if (how == u"rows") {
      // Both the frame handler and the scripts have to go; the server then answers with the
      // target's real messages, and the load that finds them must drop the timer at once.
      h.w.server.setFrameHandler({});
      h.w.server.clearScripts();
      QVERIFY(h.load(h.target, h.remote()));
      QVERIFY(h.cached(h.target) > 0);
      QVERIFY(!h.loader().hasAutoRetryTimer(h.target));
    } else {
      // A reference to the live list, so the erase changes the state itself. The account's own
      // list is left alone: leaving the visible list is enough to stop the retry.
      QList<Conversation> &visible = h.state().conversations;
      visible.erase(std::remove_if(visible.begin(), visible.end(), [&](const Conversation &c) { return c->id == h.target; }),
                    visible.end());
    }
    // Taken after either branch, so the frame of the successful second load is already part of the
    // baseline.
    const int asked = askedForConversation(h.w, h.target);
    h.clock.advance(2000);
    QTest::qWait(100);
    QCOMPARE(askedForConversation(h.w, h.target), asked);
  }
};

// Runs the slots under a QCoreApplication, which gives timers and sockets an event loop without a
// display. The .moc include below is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(HistoryRemoteTest)
#include "tst_history_remote.moc"
