// An account's recent messages against the stand-in: the load key, the 2 s reuse, shared
// loads, the order of the sources (backend, conversation histories, interaction records),
// interaction records turned into messages, the sibling probe, the warm-up steps of a
// history that stays empty, and the request budget of opening an account whose
// conversations are all empty. Time runs on the TestClock; only socket I/O is real.
#include <QTest>

#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "history_fixture.h"

using namespace historytest;

namespace {

const QString kRecentCompatPath = QStringLiteral("/cs-workstation/chat/recent-messages");
const QString kListPath = QStringLiteral("/cs-workstation/chat/conversations");
const QString kInteractionsPath = QStringLiteral("/tiktok-interactions");


QList<bj::object> numberedRows(const QString &conversationId, int count) {
  QList<bj::object> rows;
  for (int i = 0; i < count; ++i)
    rows << row(conversationId, QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')), 1'700'000'000'000 + i * 1000);
  return rows;
}

QStringList ids(const QList<Message> &messages) {
  QStringList out;
  for (const Message &m : messages) out << m->id;
  return out;
}

// The conversation ids the stand-in was asked for over the channel, in order.
QStringList channelAsked(Window &w) {
  QStringList out;
  for (const devbackend::Frame &f : w.server.receivedFramesOfType(kFrame))
    out << json::text(json::find(f.payload(), "conversation_id"));
  return out;
}

}  // namespace

class HistoryRecentTest : public QObject {
  Q_OBJECT

  static QList<Message> recent(History &h, int limit, bool remote = false) {
    auto out = chatstore::run(h.loader().tryLoadRecentAccountMessages(h.account, limit, remote));
    if (!chatstore::settled(out) || !out->value) qFatal("recent messages did not settle");
    return *out->value;
  }

 private slots:
  void loadKey_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("key");
    QTest::newRow("as given") << QStringLiteral("7001") << false << 20 << QStringLiteral("7001|2|20|false");
    QTest::newRow("0 is 1, trimmed") << QStringLiteral(" 7001 ") << true << 0 << QStringLiteral("7001|2|1|true");
    QTest::newRow("500 is 200") << QStringLiteral("7001") << false << 500 << QStringLiteral("7001|2|200|false");
  }
  void loadKey() {
    QFETCH(QString, account);
    QFETCH(bool, remote);
    QFETCH(int, limit);
    QTEST(HistoryLoader::recentLoadKey(account, remote, limit), "key");
  }

  void resultsAreReusedForTwoSeconds() {
    History h(true, 2);
    h.w.server.script(QStringLiteral("GET"), h.w.api(recentPath(h.account)), recentReply(numberedRows(h.conversation, 60)));
    const QList<Message> sixty = recent(h, 60);
    QCOMPARE(sixty.size(), 60);
    QCOMPARE(h.w.requests(recentPath(h.account)), 1);
    QCOMPARE(h.state().accountRecentMessages.value(h.account).size(), 60);
    // A smaller limit within 2 s: the newest of the cached list, no request.
    h.clock.advance(1999);
    QCOMPARE(ids(recent(h, 20)), ids(sixty.mid(40)));
    h.clock.advance(1);
    QCOMPARE(recent(h, 500).size(), 60);  // exactly 2000 ms: still served
    QCOMPARE(h.w.requests(recentPath(h.account)), 1);
    h.clock.advance(1);
    QCOMPARE(recent(h, 20).size(), 20);  // 2001 ms: a new load
    QCOMPARE(h.w.requests(recentPath(h.account)), 2);
    // An empty cached list is never served.
    h.state().accountRecentMessages.insert(h.account, {});
    QCOMPARE(recent(h, 0).size(), 1);
    QCOMPARE(h.w.requests(recentPath(h.account)), 3);
    // An empty account id asks nothing.
    auto blank = chatstore::run(h.loader().tryLoadRecentAccountMessages(QStringLiteral(" "), 20, false));
    QVERIFY(chatstore::settled(blank) && blank->value && blank->value->isEmpty());
    QCOMPARE(h.w.requests(recentPath(h.account)), 3);
  }

  void overlappingCallsShareOneLoad() {
    History h(true, 2);
    auto first = chatstore::run(h.loader().tryLoadRecentAccountMessages(h.account, 20, false));
    auto second = chatstore::run(h.loader().tryLoadRecentAccountMessages(h.account, 20, false));
    auto remote = chatstore::run(h.loader().tryLoadRecentAccountMessages(h.account, 20, true));
    QVERIFY(chatstore::settled(first) && chatstore::settled(second) && chatstore::settled(remote));
    QCOMPARE(h.w.requests(recentPath(h.account)), 2);  // the remote option runs a load of its own
    QCOMPARE(ids(*first->value), ids(*second->value));
    QCOMPARE(first->value->size(), 6);  // the newest message of each of the six conversations
  }

  void sourcesAreTriedInOrder() {
    History h(true, 3, 8);
    // Entries that are no maps give nothing: the conversation histories come next, from the
    // first six distinct conversation ids of the listing (a row without any id uses none).
    h.w.server.script(QStringLiteral("GET"), h.w.api(recentPath(h.account)),
                      Reply::envelope(json::parse(R"({"messages":[1,"x",null],"count":3})")), 1);
    const QList<devbackend::DemoConversation> conversations = h.w.demo.conversations(h.w.demo.accounts().at(0).id);
    bj::array list{bj::object{{"conversation_id", "  "}, {"id", ""}}};
    for (const devbackend::DemoConversation &c : conversations) list.push_back(bj::object{{"conversation_id", json::toStd(c.id)}});
    list.push_back(bj::object{{"conversation_id", json::toStd(conversations.at(0).id)}});
    h.w.server.script(QStringLiteral("GET"), h.w.api(kListPath), Reply::envelope(bj::object{{"list", list}}), 1);
    const QList<Message> found = recent(h, 200);
    for (int i = 0; i < 8; ++i) QCOMPARE(h.restRequests(conversations.at(i).id), i < 6 ? 1 : 0);
    QCOMPARE(found.size(), 18);  // three rows of each of the six
    QCOMPARE(h.w.requests(kInteractionsPath), 0);
    QCOMPARE(h.state().accountRecentMessages.value(h.account).size(), 18);

    // Backend and histories empty: the interaction records answer, as the account's own texts.
    h.clock.advance(HistoryLoader::kRecentReuseMs + 1);
    h.w.server.script(QStringLiteral("GET"), h.w.api(recentPath(h.account)), recentReply({}));
    h.w.server.script(QStringLiteral("GET"), h.w.api(kListPath), Reply::envelope(bj::object{{"list", bj::array()}}));
    const QList<Message> fromInteractions = recent(h, 20);
    QCOMPARE(h.w.requests(kInteractionsPath), 1);
    QCOMPARE(fromInteractions.size(), 8);
    for (const Message &m : fromInteractions) {
      QVERIFY(m->id.startsWith(QStringLiteral("interaction-")));
      QVERIFY(m->isMe);
      QCOMPARE(m->status, MessageStatus::sent);
    }

    // Every source failing or empty: an empty result, no failure, and for 2 s no new ask.
    h.clock.advance(HistoryLoader::kRecentReuseMs + 1);
    h.w.server.script(QStringLiteral("GET"), h.w.api(recentPath(h.account)), Reply::error(500, QStringLiteral("down")));
    h.w.server.script(QStringLiteral("GET"), h.w.api(kRecentCompatPath), Reply::error(500, QStringLiteral("down")));
    h.w.server.script(QStringLiteral("GET"), h.w.api(kInteractionsPath), Reply::error(500, QStringLiteral("down")));
    QVERIFY(recent(h, 20).isEmpty());
    const int asked = h.w.server.requestCount();
    QVERIFY(recent(h, 60).isEmpty());
    QCOMPARE(h.w.server.requestCount(), asked);
    h.clock.advance(HistoryLoader::kRecentReuseMs + 1);
    QVERIFY(recent(h, 60).isEmpty());
    QVERIFY(h.w.server.requestCount() > asked);
  }

  void interactionRecords_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("conversation");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("id");
    QTest::newRow("bare target") << QByteArray(R"({"target_id":55})") << true << QStringLiteral("55")
                                 << QStringLiteral("[互动记录] message -> 55") << QString();
    QTest::newRow("nothing at all") << QByteArray(R"({})") << true << QStringLiteral("interaction:unknown")
                                    << QStringLiteral("[互动记录] message") << QString();
    QTest::newRow("record id, dm action") << QByteArray(R"({"id":9,"type":"private_message","content":" hi "})")
                                          << true << QStringLiteral("interaction:9") << QStringLiteral("hi")
                                          << QStringLiteral("interaction-9");
    QTest::newRow("like on a video") << QByteArray(R"({"id":"3","action_type":"like","target_type":"video"})")
                                     << false << QString() << QString() << QString();
    QTest::newRow("like on a chat") << QByteArray(R"({"id":"4","action_type":"like","target_type":"Chat_Room"})")
                                    << true << QStringLiteral("interaction:4")
                                    << QStringLiteral("[互动记录] like") << QStringLiteral("interaction-4");
    QTest::newRow("reaction") << QByteArray(R"({"actionType":"Reaction","conversationId":"c1","text":"👍"})") << true
                              << QStringLiteral("c1") << QStringLiteral("👍") << QString();
    QTest::newRow("notice marker in capitals")
        << QByteArray(R"({"type":"dm","source":"TIKTOK_DM_NOTIFICATION"})") << false << QString() << QString()
        << QString();
  }
  void interactionRecords() {
    QFETCH(QByteArray, record);
    QFETCH(bool, kept);
    const json::object r = json::parse(record).as_object();
    QCOMPARE(HistoryLoader::isDMInteractionRecord(r), kept);
    if (!kept) return;
    const qint64 now = 1'735'700'400'000;
    const json::object map = HistoryLoader::interactionMessageMap(r, QStringLiteral(" 7 "), now);
    QTEST(json::text(json::find(map, "conversation_id")), "conversation");
    QTEST(json::text(json::find(map, "content")), "content");
    QCOMPARE(json::text(json::find(map, "account_id")), QStringLiteral("7"));
    QCOMPARE(json::text(json::find(map, "server_message_id")), json::text(json::find(map, "id")));
    QFETCH(QString, id);
    const QString made = json::text(json::find(map, "id"));
    if (!id.isEmpty()) {
      QCOMPARE(made, id);
    } else {
      // Without a record id: the time in seconds and a fixed hash of the content as read.
      QVERIFY(made.startsWith(QStringLiteral("interaction-1735700400_")));
      QCOMPARE(HistoryLoader::interactionMessageMap(r, QStringLiteral("7"), now).at("id"), map.at("id"));
    }
    QCOMPARE(json::toInt(json::find(map, "create_time")), std::optional<qint64>(now / 1000));
  }

  // ---- sibling probe -------------------------------------------------------------------------

  void probeLoadsAtMostFiveSiblings() {
    History h(true, 0, 8);
    QVERIFY(h.open());
    h.clock.advance(HistoryLoader::kEmptyHistoryReuseMs + 1);  // the list load's own loads are old now
    // The list load's warm-up and the prefill have asked for the recent messages.
    QVERIFY(h.w.until([&] { return h.w.requests(recentPath(h.account)) == 2; }));
    h.w.server.clearFrames();
    const int recentAsked = h.w.requests(recentPath(h.account));
    const QString loaded = h.conversation;
    auto out = chatstore::run(h.loader().probeSiblingConversationsForAccountMessages(h.account, loaded, QString(), std::nullopt));
    QVERIFY(chatstore::settled(out) && out->value);
    QVERIFY(out->value->isEmpty());
    const QList<devbackend::DemoConversation> all = h.w.demo.conversations(h.w.demo.accounts().at(0).id);
    QStringList expected;
    for (int i = 1; i <= 5; ++i) expected << all.at(i).id;
    QCOMPARE(channelAsked(h.w), expected);  // the loaded one (listed twice) never, the 7th and 8th not
    // A sibling load reads the sibling's own history only: no account warm-up.
    QCOMPARE(h.w.requests(recentPath(h.account)), recentAsked);
  }

  void probeStopsAtTwentyRows() {
    History h(true, 13, 8);
    QVERIFY(h.open());
    const QString loaded = h.conversation;
    const QList<devbackend::DemoConversation> all = h.w.demo.conversations(h.w.demo.accounts().at(0).id);
    h.w.server.clearFrames();
    const std::optional<quint64> revision = h.state().listLoadRevision;
    auto out = chatstore::run(
        h.loader().probeSiblingConversationsForAccountMessages(h.account, loaded, h.account, revision));
    QVERIFY(chatstore::settled(out) && out->value);
    QCOMPARE(channelAsked(h.w), (QStringList{all.at(1).id, all.at(2).id}));  // 26 rows after two
    QList<Message> both = h.loader().getMessages(all.at(1).id);
    both += h.loader().getMessages(all.at(2).id);
    const QList<Message> ordered = message_merge::dedupeAndSort(both, h.clock.nowMs());
    QCOMPARE(ids(*out->value), ids(ordered.mid(ordered.size() - 20)));
    QCOMPARE(ids(h.state().accountRecentMessages.value(h.account)), ids(*out->value));
    // The same list load probes once: a second probe reuses the first.
    auto again = chatstore::run(
        h.loader().probeSiblingConversationsForAccountMessages(h.account, all.at(3).id, h.account, revision));
    QVERIFY(chatstore::settled(again) && again->value);
    QCOMPARE(ids(*again->value), ids(*out->value));
    QCOMPARE(h.w.frames(kFrame), 2);
    // A probe of a list load that is no longer current gives nothing.
    auto stale = chatstore::run(h.loader().probeSiblingConversationsForAccountMessages(
        h.account, loaded, h.account, h.state().listLoadRevision + 1));
    QVERIFY(chatstore::settled(stale) && stale->value && stale->value->isEmpty());
  }

  // ---- the chain's warm-up steps -------------------------------------------------------------

  void emptyHistoryWarmsTheAccountCaches() {
    History h(true, 5);
    QVERIFY(h.open());
    const QList<devbackend::DemoConversation> all = h.w.demo.conversations(h.w.demo.accounts().at(0).id);
    const QString id = all.at(3).id;
    h.w.server.scriptFrame(kFrame, devbackend::WsAnswer(bj::object{{"success", true}, {"data", historyReply({})}}), 1);
    h.w.server.script(QStringLiteral("GET"), h.w.api(restPath(id)), Reply::envelope(historyReply({})), 1);
    HistoryLoader::LoadOptions o;
    o.force = true;
    o.loadAccountId = h.account;
    o.loadRevision = h.state().listLoadRevision;
    QVERIFY(h.load(id, o));
    // Recent messages: the newest of each of the six conversations, asked once for both
    // limits; the probe reads c0 (cached), c1, c2 and c4 for 20 rows.
    QCOMPARE(h.steps(id), (QStringList{QStringLiteral("http_after_ws_empty=0"), QStringLiteral("local_recent_cache_ready=6"),
                                       QStringLiteral("forced_account_recent_cache_ready=6"),
                                       QStringLiteral("direct_account_recent_cache_ready=6"),
                                       QStringLiteral("sibling_probe_cache_ready=20"),
                                       QStringLiteral("account_cache_available=20")}));
    QCOMPARE(h.w.requests(recentPath(h.account)), 1);
    QCOMPARE(h.cached(id), 0);  // none of it is this conversation's history
    QCOMPARE(h.recordText(id, "final_status"), QStringLiteral("empty"));
    QVERIFY(h.recordFlag(id, "used_local_recent_fallback"));
    QVERIFY(!h.state().records.value(id, &ConversationRecord::historyExact, true));
    QVERIFY(!h.state().lastError);
  }

  // ---- request budget ------------------------------------------------------------------------

  void openingAnEmptyConversationStaysWithinItsBudget() {
    History h(true, 0, 12);  // every conversation empty, so every source answers empty
    h.w.server.clearLog();
    h.w.server.clearFrames();
    QVERIFY(h.open());
    h.clock.advance(HistoryLoader::kPrefillDelayMs);  // the prefill's one request
    QVERIFY(h.w.until([&] { return h.w.requests(recentPath(h.account)) >= 1; }));
    QTest::qWait(50);
    int total = 0;
    QStringList lines;
    for (const auto &[path, count] : h.w.server.requestCountsByPath()) {
      total += count;
      lines << QStringLiteral("%1 x %2").arg(count).arg(path);
    }
    for (const auto &[type, count] : h.w.server.receivedFrameCountsByType()) {
      if (type == u"ping") continue;
      total += count;
      lines << QStringLiteral("%1 x frame %2").arg(count).arg(type);
    }
    qInfo().noquote() << "opening an empty conversation:" << total << "requests\n  " + lines.join(QStringLiteral("\n  "));
    // The selected conversation's own two requests, one recent-message load over its three
    // sources (listing + six histories + interactions), the probe's five siblings over the
    // channel and HTTP, the list load and the prefill; nothing is asked twice.
    QVERIFY2(total <= 30, qPrintable(QString::number(total)));
    QCOMPARE(h.w.requests(kInteractionsPath), 1);
    QCOMPARE(h.w.frames(kFrame), 6);
  }
};

QTEST_GUILESS_MAIN(HistoryRecentTest)
#include "tst_history_recent.moc"
