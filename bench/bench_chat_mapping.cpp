// Message mapping throughput: backend message pages parsed, mapped and merged per
// conversation (10,000 to 100,000 rows, to show linear growth), a 100-message page merged
// into histories of 1,000 to 100,000 messages, and the memory a mapped message keeps.
// Target: at least 50,000 messages per second on one core.
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

#include "core/json/json.h"
#include "core/models/message_mapping.h"
#include "core/models/message_merge.h"
#include "fixed_chat_context.h"

namespace {

constexpr qint64 kStartSeconds = 1'764'000'000;
const char *kAccountUid = "6900000000000000001";

QByteArray conversationId(int c) {
  return QByteArray("0:1:") + kAccountUid + ':' + QByteArray::number(7'000'000'000'000'000'000LL + c);
}

// One backend message row as the REST history returns it. Every tenth row repeats the row
// before it with a later status (a second page of the same history); every seventh is an
// own send with a client id; every fifth a picture with its media part.
QByteArray row(int i, int conversations) {
  const bool repeat = i % 10 == 9;
  const int n = repeat ? i - 1 : i;
  const int c = n % conversations;
  const bool own = n % 7 == 0;
  const bool picture = n % 5 == 0;
  QByteArray r = "{\"id\":" + QByteArray::number(100000 + n) + ",\"server_message_id\":\"" +
                 QByteArray::number(7'312'000'000'000'000'000LL + n) + "\",\"conversation_id\":\"" +
                 conversationId(c) + "\",\"sender_user_id\":\"" +
                 (own ? QByteArray(kAccountUid) : QByteArray::number(7'000'000'000'000'000'000LL + c)) +
                 "\",\"is_self\":" + (own ? "true" : "false") + ",\"message_type\":" + (picture ? "27" : "7") +
                 ",\"status\":" + (repeat ? "2" : "0") + ",\"create_time\":" +
                 QByteArray::number(kStartSeconds + n) + ",\"sender_nickname\":\"Customer " + QByteArray::number(c) +
                 "\"";
  if (own) r += ",\"client_message_id\":\"3f1c2a9e-8b7d-4c6e-9a5f-" + QByteArray::number(100000000000LL + n) + "\"";
  if (picture) {
    r += ",\"kind\":\"image\",\"content\":\"[图片]\",\"media\":{\"type\":\"image\",\"url\":\"https://p16-sign.tiktokcdn.com/obj/" +
         QByteArray::number(n) + ".jpeg\",\"width\":720,\"height\":960}";
  } else {
    r += ",\"kind\":\"text\",\"content\":\"Hello, is the order " + QByteArray::number(n) + " shipped yet? Thanks!\"";
  }
  return r + "}";
}

QByteArray page(int rows, int conversations) {
  QByteArray out = "{\"code\":0,\"data\":{\"messages\":[";
  out.reserve(rows * 420);
  for (int i = 0; i < rows; ++i) {
    if (i) out += ',';
    out += row(i, conversations);
  }
  return out + "]}}";
}

struct Times {
  double parseMs = 0, mapMs = 0, dedupeMs = 0;
  qsizetype rows = 0, kept = 0;
};

Times runPipeline(const QByteArray &body, const FixedChatContext &ctx) {
  Times t;
  QElapsedTimer timer;
  timer.start();
  const boost::json::value doc = json::parse(body);
  t.parseMs = timer.nsecsElapsed() / 1e6;

  timer.restart();
  QHash<QString, QList<Message>> byConversation;
  const auto &rows = doc.at("data").at("messages").as_array();
  for (const auto &r : rows) {
    Message m = message_mapping::mapToChatMessage(r.as_object(), ctx);
    const QString conversation = json::toQString(r.at("conversation_id").as_string());
    byConversation[conversation].append(std::move(m));
  }
  t.mapMs = timer.nsecsElapsed() / 1e6;
  t.rows = qsizetype(rows.size());

  timer.restart();
  for (auto it = byConversation.begin(); it != byConversation.end(); ++it) {
    it.value() = message_merge::dedupeAndSort(it.value(), ctx.now);
    t.kept += it.value().size();
  }
  t.dedupeMs = timer.nsecsElapsed() / 1e6;
  return t;
}

// Bytes the heap has handed out and not taken back (freed memory that the allocator keeps
// for reuse does not count, unlike the resident size).
qint64 heapInUse() { return qint64(mallinfo2().uordblks); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  FixedChatContext ctx;
  ctx.now = (kStartSeconds + 200'000) * 1000;
  ctx.accountTikTokUids.insert(QStringLiteral("acc-1"), QString::fromLatin1(kAccountUid));
  // Every conversation is known, as after the list load: peer rows take the meta's avatar.
  for (int c = 0; c < 100; ++c) {
    const QByteArray peer = QByteArray::number(7'000'000'000'000'000'000LL + c);
    ctx.metas[QString::fromLatin1(conversationId(c))] = boost::json::object{
        {"account_id", "acc-1"},
        {"participant_user_id", peer.constData()},
        {"participant_nickname", ("Customer " + QByteArray::number(c)).constData()},
        {"participant_avatar", ("https://p16-sign.tiktokcdn.com/avatar/" + peer + ".jpeg").constData()}};
  }

  std::printf("parse -> map -> dedupe, 100 conversations\n");
  std::printf("%8s %10s %10s %10s %10s %12s\n", "rows", "parse ms", "map ms", "dedupe ms", "total ms", "messages/s");
  for (int rows : {10'000, 50'000, 100'000}) {
    const QByteArray body = page(rows, 100);
    std::vector<Times> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(runPipeline(body, ctx));
    const Times &best = *std::min_element(runs.begin(), runs.end(), [](const Times &a, const Times &b) {
      return a.parseMs + a.mapMs + a.dedupeMs < b.parseMs + b.mapMs + b.dedupeMs;
    });
    const double total = best.parseMs + best.mapMs + best.dedupeMs;
    std::printf("%8d %10.1f %10.1f %10.1f %10.1f %12.0f   (%lld rows kept)\n", rows, best.parseMs, best.mapMs,
                best.dedupeMs, total, rows / (total / 1000.0), static_cast<long long>(best.kept));
  }

  std::printf("\nmerge a 100-message page (50 known, 50 new) into one conversation's history\n");
  std::printf("%10s %12s\n", "history", "merge ms");
  for (int size : {1'000, 10'000, 100'000}) {
    const boost::json::value doc = json::parse(page(size + 50, 1));
    QList<Message> all;
    for (const auto &r : doc.at("data").at("messages").as_array())
      all.append(message_mapping::mapToChatMessage(r.as_object(), ctx));
    const QList<Message> history = message_merge::dedupeAndSort(all.mid(0, size), ctx.now);
    const QList<Message> fresh = all.mid(size - 50, 100);
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
      QElapsedTimer timer;
      timer.start();
      const QList<Message> merged = message_merge::dedupeAndSort(history + fresh, ctx.now);
      times.push_back(timer.nsecsElapsed() / 1e6);
      if (merged.size() < history.size()) std::printf("merge lost rows\n");
    }
    std::printf("%10d %12.2f\n", size, median(times));
  }

  std::printf("\nmemory of 100,000 mapped messages, raw JSON dropped\n");
  const qint64 before = heapInUse();
  QList<Message> kept;
  {
    const boost::json::value doc = json::parse(page(100'000, 100));
    kept.reserve(100'000);
    for (const auto &r : doc.at("data").at("messages").as_array())
      kept.append(message_mapping::mapToChatMessage(r.as_object(), ctx));
  }
  const qint64 after = heapInUse();
  std::printf("heap in use grew %lld KB, %.0f bytes per message (sizeof MessageFields %zu)\n",
              static_cast<long long>((after - before) / 1024), double(after - before) / double(kept.size()),
              sizeof(MessageFields));
  return 0;
}
