// History prefill: which conversation a record of the account's recent messages belongs to
// (exact ids only: a conversation is never chosen because its id merely contains the
// record's), the prefill after a list load with its 280 ms delay and 3 s gate, and what a
// prefill changes. Time runs on the TestClock; only socket I/O is real.
#include <QSignalSpy>
#include <QTest>

#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "history_fixture.h"

using namespace historytest;

namespace {


Conversation conversation(const QString &id, const QString &account) {
  ConversationFields f;
  f.id = id;
  f.accountId = account;
  return Conversation(f);
}


}  // namespace

class HistoryPrefillTest : public QObject {
  Q_OBJECT

  static int prefill(History &h, const QList<Conversation> &list, quint64 revision) {
    auto out = chatstore::run(h.loader().prefillConversationMessagesForAccount(h.account, list, revision));
    if (!chatstore::settled(out) || !out->value) qFatal("prefill did not settle");
    return *out->value;
  }

 private slots:
  void attribution_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("conversation");
    const QString a = QStringLiteral("0:1:111:123"), b = QStringLiteral("0:1:111:456"),
                  c = QStringLiteral("0:1:111:789");
    QTest::newRow("exact id") << QByteArray(R"({"conversation_id":"0:1:111:123"})") << a;
    QTest::newRow("id in the conversation map") << QByteArray(R"({"conversation":{"conversationId":"0:1:111:789"}})")
                                                << c;
    QTest::newRow("wrapped message") << QByteArray(R"({"message":{"message_id":"5","content":"hi","conversation_id":"0:1:111:456"}})") << b;
    QTest::newRow("a digit inside every id") << QByteArray(R"({"conversation_id":"1"})") << QString();
    QTest::newRow("part of a uid") << QByteArray(R"({"conversation_id":"12"})") << QString();
    QTest::newRow("longer id holding a known one") << QByteArray(R"({"cid":"0:1:111:123:9"})") << QString();
    QTest::newRow("uid of one id only") << QByteArray(R"({"conversation_id":"123"})") << a;
    QTest::newRow("the account's own uid") << QByteArray(R"({"conversation_id":"111"})") << QString();
    QTest::newRow("uid of two ids") << QByteArray(R"({"conversation_id":"222"})") << QString();
    QTest::newRow("short id written as the id") << QByteArray(R"({"conversation_id":"sa"})") << a;
    QTest::newRow("shared short id: the later one") << QByteArray(R"({"conversation_short_id":"sb"})") << c;
    QTest::newRow("unknown id, known short id")
        << QByteArray(R"({"conversation_id":"zzz","conversationShortId":"sa"})") << a;
    QTest::newRow("shared peer: the first one") << QByteArray(R"({"sender":{"uid":"456"}})") << b;
    QTest::newRow("unknown ids, known peer") << QByteArray(R"({"conversation_id":"zzz","to_uid":"789"})") << c;
    QTest::newRow("nothing known") << QByteArray(R"({"conversation_id":"x","sender_user_id":"999"})") << QString();
  }
  void attribution() {
    QFETCH(QByteArray, record);
    History h(false, 0);
    const QString account = h.account;
    // Three conversations of one account (uid 111) plus one of uid 222 that shares peer 456.
    const QList<Conversation> list{conversation(QStringLiteral("0:1:111:123"), account),
                                   conversation(QStringLiteral("0:1:111:456"), account),
                                   conversation(QStringLiteral("0:1:111:789"), account),
                                   conversation(QStringLiteral("0:1:222:456"), account),
                                   conversation(QStringLiteral("0:1:222:555"), account)};
    auto meta = [&](const QString &id, const char *shortId, const char *peer) {
      json::object m;
      if (shortId) m["conversation_short_id"] = shortId;
      m["participant_user_id"] = peer;
      h.state().records.record(id).meta = m;
    };
    meta(list.at(0)->id, "sa", "123");
    meta(list.at(1)->id, "sb", "456");
    meta(list.at(2)->id, "sb", "789");
    meta(list.at(3)->id, nullptr, "456");
    meta(list.at(4)->id, nullptr, "555");
    const HistoryLoader::AttributionIndex index = h.loader().buildAttributionIndex(list);
    QTEST(HistoryLoader::resolveConversationIdForRawMessage(json::parse(record).as_object(), index), "conversation");
  }

  void prefillAfterAListLoad() {
    History h(true, 3);
    QSignalSpy changed(h.w.messages.get(), &MessageProvider::changed);
    QVERIFY(h.open());
    const QList<devbackend::DemoConversation> all = h.w.demo.conversations(h.w.demo.accounts().at(0).id);
    const QString other = all.at(1).id;
    QCOMPARE(h.cached(other), 0);
    h.clock.advance(HistoryLoader::kPrefillDelayMs - 1);
    QCOMPARE(h.w.requests(recentPath(h.account)), 0);
    const int notices = int(changed.count());
    h.clock.advance(1);
    QVERIFY(h.w.until([&] { return h.cached(other) == 1; }));
    QCOMPARE(h.w.requests(recentPath(h.account)), 1);
    QCOMPARE(h.w.server.requestsTo(h.w.api(recentPath(h.account))).first().queryValue(QStringLiteral("limit")),
             QStringLiteral("20"));
    QVERIFY(h.w.until([&] { return changed.count() > notices; }));
    // Each conversation got its newest message; its rows carry it as the last message.
    const Message newest = h.loader().getMessages(other).last();
    // (TikTok records carry whole seconds.)
    QCOMPARE(newest->timestampMs / 1000, h.w.demo.messages(other).last().createTimeMs / 1000);
    bool seen = false;
    for (const Conversation &c : h.state().accountConversations.value(h.account))
      if (c->id == other) {
        seen = true;
        QCOMPARE((*c->lastMessage)->id, newest->id);
        QCOMPARE(c->lastActiveTimeMs, newest->timestampMs);
      }
    QVERIFY(seen);
    // The rows are put back all at once: the account's list and the visible list are in
    // display order by the new activity times, and hold each conversation once.
    const QList<Conversation> full = h.state().accountConversations.value(h.account);
    QCOMPARE(full.size(), all.size());
    for (qsizetype i = 1; i < full.size(); ++i)
      QVERIFY(ConversationStore::compareConversationDisplayOrder(full.at(i - 1), full.at(i)) <= 0);
    QStringList fullIds, visibleIds;
    for (const Conversation &c : full) fullIds << c->id;
    for (const Conversation &c : h.state().conversations) visibleIds << c->id;
    QCOMPARE(visibleIds, fullIds);
    QVERIFY(h.state().records.has(other, &ConversationRecord::historyLoadedAtMs));
    QVERIFY(!h.state().records.value(other, &ConversationRecord::historyExact, false));  // selecting it still loads its own
    QCOMPARE(h.cached(h.conversation), 3);                         // merged with its copy
    QCOMPARE(h.state().accountRecentMessages.value(h.account).size(), 6);
  }

  void threeSecondsPerAccount_data() {
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("requests");
    QTest::newRow("2.9 s after the last began") << 2900 << 1;
    QTest::newRow("3.0 s after") << 3000 << 2;
  }
  void threeSecondsPerAccount() {
    QFETCH(int, gapMs);
    QFETCH(int, requests);
    History h(true, 3);
    QVERIFY(h.open());
    h.clock.advance(HistoryLoader::kPrefillDelayMs);
    QVERIFY(h.w.until([&] { return h.w.requests(recentPath(h.account)) == 1; }));
    h.clock.advance(gapMs - HistoryLoader::kPrefillDelayMs);
    QVERIFY(h.open());
    h.clock.advance(HistoryLoader::kPrefillDelayMs);
    if (requests > 1) QVERIFY(h.w.until([&] { return h.w.requests(recentPath(h.account)) == requests; }));
    QTest::qWait(100);
    QCOMPARE(h.w.requests(recentPath(h.account)), requests);
  }

  void aNewerListLoadDropsThePrefill() {
    History h(true, 3);
    QVERIFY(h.open());
    ++h.state().listLoadRevision;  // another list load began
    h.clock.advance(HistoryLoader::kPrefillDelayMs);
    QTest::qWait(100);
    QCOMPARE(h.w.requests(recentPath(h.account)), 0);
  }

  void whatOnePrefillAttributes() {
    History h(true, 3);
    QVERIFY(h.open());
    const quint64 revision = h.state().listLoadRevision;
    const QList<Conversation> list = h.state().accountConversations.value(h.account);
    const QString held = h.conversation;  // loaded by the list load: three rows
    // Nothing to attribute to: no request.
    QCOMPARE(prefill(h, {}, revision), 0);
    QCOMPARE(prefill(h, {conversation(QStringLiteral("  "), h.account)}, revision), 0);
    QCOMPARE(prefill(h, list, revision + 1), 0);
    QCOMPARE(h.w.requests(recentPath(h.account)), 0);

    // 24 new messages of one conversation, one of them twice, one it already holds and one
    // of an unknown conversation.
    QList<bj::object> rows;
    for (int i = 0; i < 24; ++i)
      rows << row(held, QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), 1'735'000'000'000 + i * 1000);
    rows << rows.first();
    rows << bj::object(h.w.demo.messages(held).last().toJson());
    rows << row(QStringLiteral("0:1:9:9"), QStringLiteral("elsewhere"), 1'735'000'000'000);
    h.w.server.script(QStringLiteral("GET"), h.w.api(recentPath(h.account)), recentReply(rows));
    QSignalSpy changed(h.w.messages.get(), &MessageProvider::changed);
    QCOMPARE(prefill(h, list, revision), 25);
    QCOMPARE(h.cached(held), 27);
    const QList<Message> recent = h.state().accountRecentMessages.value(h.account);
    QCOMPARE(recent.size(), 20);
    QCOMPARE(recent.last()->timestampMs / 1000, h.w.demo.messages(held).last().createTimeMs / 1000);
    QCOMPARE(changed.count(), 0);  // the scheduled task notifies, not the prefill itself
  }
};

QTEST_GUILESS_MAIN(HistoryPrefillTest)
#include "tst_history_prefill.moc"
