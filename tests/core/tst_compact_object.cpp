// A compact copy of an object (json::compactCopy) reads and changes as the object it was
// copied from, and holds its table, keys and long texts in one block. This program counts the
// allocations of the global operator new, so it runs on its own.
#include <QTest>

#include <boost/json.hpp>
#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "core/json/compact_object.h"

namespace {
std::atomic<long> gAllocations{0};
std::atomic<long> gBytes{0};
}  // namespace

void *operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(long(n), std::memory_order_relaxed);
  if (void *p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace bj = boost::json;

namespace {
long allocationsOf(auto &&step) {
  const long before = gAllocations.load();
  step();
  return gAllocations.load() - before;
}

// A kept conversation meta as the backend sends it, long ids and texts included.
const char *kConversationMeta =
    R"({"conversation_id":"0:1:7203318870465430533:7311998001234567890","account_id":"1042",)"
    R"("participant_user_id":"7311998001234567890","participant_sec_uid":"MS4wLjABAAAAv7iSuuXDJGDvJkmH_vz1qkDZYo1apxgzaxdBSeIuPiM",)"
    R"("participant_username":"peer_user_0412","participant_nickname":"小红 🌸","participant_avatar":"https://p16.example/avatar/0412.jpeg",)"
    R"("conversation_short_id":"7311998001234567999","conversation_type":1,"last_message":"明天下午三点可以发货吗？",)"
    R"("last_message_time":1766700000000,"last_message_direction":"inbound","last_message_is_self":false,)"
    R"("account_nickname":"店铺一号","account_username":"shop_one","is_request":false,"is_approved":true})";
}  // namespace

class CompactObjectTest : public QObject {
  Q_OBJECT
 private slots:
  void copyReadsAsTheSource_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "{}";
    QTest::newRow("short keys and values") << R"({"a":1,"b":"x","c":true,"d":null,"e":2.5})";
    QTest::newRow("a conversation meta") << kConversationMeta;
    QTest::newRow("nested, long texts inside")
        << R"({"custom_group":{"id":"g-000000000000000001","name":"一个很长的分组名字，用来占满短文本的位置"},)"
           R"("system_groups":["unread","follow","pending_reply_from_the_operator"],"empty":[],"none":{}})";
    QTest::newRow("more than 18 keys (indexed)")
        << R"({"k01":1,"k02":2,"k03":3,"k04":4,"k05":5,"k06":6,"k07":7,"k08":8,"k09":9,"k10":10,)"
           R"("k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k17":17,"k18":18,"k19":19,)"
           R"("the_twentieth_key_is_long":"and so is its value, well past a short text"})";
  }
  void copyReadsAsTheSource() {
    QFETCH(QString, text);
    const bj::object source = bj::parse(text.toStdString()).as_object();
    const bj::object copy = json::compactCopy(source);
    QCOMPARE(bj::serialize(copy), bj::serialize(source));
    QVERIFY(copy == source);
    for (const auto &kv : source) QVERIFY(copy.if_contains(kv.key()));
    // Held as it would be: a copy of the copy, a move out of it.
    bj::object again = copy;
    QVERIFY(again == source);
    bj::object moved = std::move(again);
    QVERIFY(moved == source);
  }

  // The copy is one block and the shared handle of its storage; a plain copy of the same
  // meta makes one allocation per key and per long text.
  void copyIsOneBlock() {
    const bj::object source = bj::parse(kConversationMeta).as_object();
    const long bytesBefore = gBytes.load();
    const long plain = allocationsOf([&] { bj::object copy(source); });
    const long plainBytes = gBytes.load() - bytesBefore;
    const long compact = allocationsOf([&] { const bj::object copy = json::compactCopy(source); });
    QVERIFY2(compact <= 2, qPrintable(QString::number(compact)));
    QVERIFY2(plain > 10 * compact, qPrintable(QStringLiteral("%1 against %2").arg(plain).arg(compact)));
    // The block holds what the parts ask for, and little more than their alignment.
    const long block = long(json::compactBytes(source));
    QVERIFY2(block >= plainBytes && block <= plainBytes + 4 * plain,
             qPrintable(QStringLiteral("block %1, parts %2 in %3").arg(block).arg(plainBytes).arg(plain)));
    // A copy of the compact copy shares its storage but not its block: the block takes no
    // more parts once made (a copy on another thread would race for its room), so the copy
    // asks the default storage for every part, as a plain copy does.
    const bj::object compactOne = json::compactCopy(source);
    const long ofCompact = allocationsOf([&] { bj::object copy(compactOne); });
    QCOMPARE(ofCompact, plain);
  }

  // Entries picked out of an object (some of its keys, in another order) make the object of
  // those entries in that order, in one block.
  void pickedEntriesAreOneBlock() {
    const bj::object source = bj::parse(kConversationMeta).as_object();
    const char *keys[] = {"participant_avatar", "conversation_id", "conversation_type", "last_message",
                          "participant_sec_uid", "is_approved"};
    std::vector<json::CompactEntry> entries;
    bj::object expected;
    for (const char *key : keys) {
      entries.push_back({key, source.if_contains(key)});
      expected.emplace(key, source.at(key));
    }
    // Held by emplacing (a move assignment would copy it into the target's storage).
    std::optional<bj::object> picked;
    const long allocations = allocationsOf([&] { picked.emplace(json::compactObject(entries)); });
    QCOMPARE(bj::serialize(*picked), bj::serialize(expected));
    QVERIFY2(allocations <= 2, qPrintable(QString::number(allocations)));
    QVERIFY(json::compactObject({}).empty());
  }

  // Changes after the copy (keys put in, texts replaced by longer ones, keys taken out, the
  // table grown) read as the same changes made to a plain object; what they take beyond the
  // block is given back (the sanitizer build finds a double free or a use after it).
  void changesReadAsOnAPlainObject() {
    bj::object plain = bj::parse(kConversationMeta).as_object();
    bj::object compact = json::compactCopy(plain);
    auto change = [](bj::object &o) {
      o["participant_nickname"] = "一个改过的、比原来长得多的昵称，放不进原来的位置";
      o["participant_avatar"] = "";
      o.erase("last_message");
      o["custom_group"] = bj::object{{"id", "g-000000000000000002"}, {"name", "新的分组名字，也很长很长"}};
      for (int i = 0; i < 30; ++i) o[std::string("extra_key_number_") + std::to_string(i)] = i;
      o.erase("extra_key_number_3");
    };
    change(plain);
    change(compact);
    QCOMPARE(bj::serialize(compact), bj::serialize(plain));
    bj::object copied = compact;
    QVERIFY(copied == plain);
    const bj::object recompacted = json::compactCopy(compact);
    QCOMPARE(bj::serialize(recompacted), bj::serialize(plain));
  }
};

QTEST_GUILESS_MAIN(CompactObjectTest)
#include "tst_compact_object.moc"
