// Parsing and reading a page of demo conversations (100 rows, as the conversation list
// sends them) with the workstation's Boost.JSON readers. Run with scripts/bench.
#include <QTest>

#include "core/json/json.h"
#include "devbackend/demo_data.h"

namespace {

// Measures turning serialized JSON bytes into a vector of these plain structs. conversationPage
// builds the bytes from demo data, and parseAndRead then parses them, finds the list inside "data"
// and copies the fields of each element into a row. Parsing and field reading are timed together,
// while building the page is not.
struct ConversationRow {
  QString id;
  QString peerUid;
  QString peerName;
  QString lastMessage;
  qint64 lastMessageAt = 0;
  qint64 unread = 0;
  bool pinned = false;
};

QByteArray conversationPage(int rows) {
  devbackend::DemoOptions options;
  options.accounts = 1;
  options.conversationsPerAccount = rows;
  devbackend::DemoData data(options);
  boost::json::array list;
  for (const auto &c : data.conversations(data.accounts().first().id)) list.push_back(c.toJson());
  // Boost.JSON turns a braced list of string-keyed pairs into an object, so "data" becomes an
  // object holding "list" and "total".
  boost::json::object page{{"code", "success"}, {"data", {{"list", list}, {"total", rows}}}};
  return json::serialize(page);
}

}  // namespace

class ConversationPageBench : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test pairs this slot with parseAndRead by the _data suffix and runs the benchmark once per
  // row added here.
  void parseAndRead_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("100 rows") << 100;
    QTest::newRow("1000 rows") << 1000;
  }
  void parseAndRead() {
    QFETCH(int, rows);
    const QByteArray bytes = conversationPage(rows);
    qsizetype read = 0;
    // Qt may repeat this block many times, so read is assigned, not summed, and out starts empty
    // on each pass.
    QBENCHMARK {
      const json::value doc = json::parse(bytes, QStringLiteral("会话列表"));
      const json::array *list = json::asArray(json::find(*json::asObject(json::find(doc, "data")), "list"));
      std::vector<ConversationRow> out;
      out.reserve(list->size());
      for (const auto &v : *list) {
        const auto &o = v.as_object();
        ConversationRow row;
        // Each read names several spellings of a key, so the cost of those lookups is part of the
        // measurement.
        row.id = json::readId(o, {"conversation_id", "conversationId", "id"});
        row.peerUid = json::readId(o, {"peer_uid", "peerUid", "user_id"});
        row.peerName = json::readString(o, {"peer_nickname", "nickname", "peer_username"});
        row.lastMessage = json::readString(o, {"last_message", "lastMessage"});
        row.lastMessageAt = json::readInt(o, {"last_message_time", "lastMessageTime", "updated_at"}, 0);
        row.unread = json::readInt(o, {"unread_count", "unreadCount"}, 0);
        row.pinned = json::readBool(o, {"is_pinned", "pinned"}, false);
        out.push_back(std::move(row));
      }
      read = qsizetype(out.size());
    }
    // Fails the run if the number of rows read differs from the number requested.
    QCOMPARE(read, rows);
  }
};

QTEST_GUILESS_MAIN(ConversationPageBench)
#include "bench_json_conversations.moc"
