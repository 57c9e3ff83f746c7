// Conversation rows as the list load handles them: parse the backend's page, then map
// every row to a Conversation and its meta map. Run with scripts/bench; prints rows/s.
#include <QElapsedTimer>
#include <QTest>

#include "core/json/json.h"
#include "core/models/conversation_mapping.h"
#include "devbackend/demo_data.h"
#include "fixed_chat_context.h"

namespace {

// Besides returning the serialized page, this fills ctx with the account's uid and some peer
// profiles. The mapping has to run with that same ctx, or those lookups would find nothing.
QByteArray conversationPage(int rows, FixedChatContext &ctx) {
  devbackend::DemoOptions options;
  options.accounts = 1;
  options.conversationsPerAccount = rows;
  devbackend::DemoData data(options);
  const auto &account = data.accounts().first();
  ctx.accountTikTokUids.insert(QString::number(account.id), account.tiktokUid);
  boost::json::array list;
  int i = 0;
  for (const auto &c : data.conversations(account.id)) {
    boost::json::object row = c.toJson();
    // A realistic share of rows carries a follower relation and a cached peer.
    if (i % 3 == 0) row["follower_relation"] = boost::json::object{{"synced", true}, {"relation_type", "mutual"}};
    // The two shares overlap: in 1,000 rows, 334 get a relation, 250 get a cached profile and 84
    // (i = 0, 12, 24 and so on) get both.
    if (i % 4 == 0) ctx.addProfile({.uid = c.peerUid, .nickname = c.peerNickname, .avatarUrl = c.peerAvatar});
    list.push_back(std::move(row));
    ++i;
  }
  boost::json::object page{{"code", "success"}, {"data", {{"list", list}, {"total", rows}}}};
  return json::serialize(page);
}

}  // namespace

class ConversationMappingBench : public QObject {
  Q_OBJECT
 private slots:
  void parseAndMap_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("1,000 rows") << 1000;
    QTest::newRow("10,000 rows") << 10000;
  }
  void parseAndMap() {
    QFETCH(int, rows);
    FixedChatContext ctx;
    const QByteArray bytes = conversationPage(rows, ctx);
    qsizetype mapped = 0;
    QElapsedTimer timer;
    qint64 runs = 0;
    timer.start();
    // The page is built before the timer starts, so generating it costs nothing here. QBENCHMARK
    // picks its own number of iterations, so the body counts them in runs.
    QBENCHMARK {
      const json::value doc = json::parse(bytes);
      const json::array *list = json::asArray(json::find(*json::asObject(json::find(doc, "data")), "list"));
      std::vector<std::pair<Conversation, boost::json::object>> out;
      out.reserve(list->size());
      for (const auto &v : *list) {
        // row points into doc, which therefore has to live through the loop. An element that is
        // not an object is skipped, leaving mapped below rows and failing the comparison below.
        if (const auto *row = v.if_object()) out.push_back(conversation_mapping::mapConversationRow(*row, {}, ctx));
      }
      mapped = qsizetype(out.size());
      ++runs;
    }
    // The time covers all iterations, so both figures use runs: 4 runs of 10,000 rows in 2 s give
    // 20,000 rows/s and 500 ms per page.
    const qint64 ns = timer.nsecsElapsed();
    QCOMPARE(mapped, rows);
    qInfo("%d rows: %.0f rows/s (parse + map + meta), %.2f ms per page", rows,
          double(rows) * double(runs) / (double(ns) / 1e9), double(ns) / 1e6 / double(runs));
  }
};

QTEST_GUILESS_MAIN(ConversationMappingBench)
#include "bench_conversation_mapping.moc"
