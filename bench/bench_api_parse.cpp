// REST reply parsing figures: one 1,000-row account page (decode, page rules with
// de-duplication, mapping to Account), a whole 200-page account list, and one
// 100-message history page (decode, unwrap into records, reading the fields a message
// row needs). Pages come from the stand-in's demo data, serialized as the backend sends
// them. Then the channel's frames: 20,000 message-created frames (as the stand-in sends
// them) decoded as the channel does (the UTF-8 bytes of the frame's text, then parsed).
//
// Run: bench_api_parse            (prints one line per figure, times in ms)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "core/json/json.h"
#include "core/models/account.h"
#include "core/services/api_service.h"
#include "core/services/http_client.h"
#include "devbackend/chat_incoming.h"
#include "devbackend/demo_data.h"
#include "core/utils/local_time_zone.h"

namespace {

// The account rows of the demo set, repeated with fresh ids up to `rows`.
QByteArray accountPage(devbackend::DemoData &demo, int rows, qint64 firstId, qint64 total) {
  // Demo accounts are reused in turn when more rows are asked for than the set has. The pagination
  // block says page 1 whatever firstId is; callers give the page number to applyAccountPage
  // themselves.
  boost::json::array data;
  data.reserve(size_t(rows));
  const auto &accounts = demo.accounts();
  for (int i = 0; i < rows; ++i) {
    boost::json::object row = accounts.at(i % accounts.size()).toJson();
    // Consecutive ids keep repeated demo rows apart, or the de-duplication would see them as the
    // same account: firstId 2001 with 1,000 rows gives 2001 to 3000.
    row["id"] = firstId + i;
    data.push_back(std::move(row));
  }
  boost::json::object body{{"code", "success"},
                           {"message", "ok"},
                           {"data", std::move(data)},
                           {"pagination", boost::json::object{{"page", 1}, {"page_size", rows}, {"total", total}}}};
  const std::string text = boost::json::serialize(body);
  return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray historyPage(devbackend::DemoData &demo, int messages) {
  const auto &account = demo.accounts().front();
  const auto &conversation = demo.conversations(account.id).front();
  boost::json::array rows;
  // Messages 0 to messages - 1 of the first account's first conversation, placed under
  // data.messages as the reader in main expects.
  for (int i = 0; i < messages; ++i) rows.push_back(demo.generatedMessage(conversation, i).toJson());
  boost::json::object body{{"code", "success"},
                           {"data", boost::json::object{{"messages", std::move(rows)}, {"has_more", true}}}};
  const std::string text = boost::json::serialize(body);
  return QByteArray(text.data(), qsizetype(text.size()));
}

// Median of `runs` timings of `fn`, in milliseconds.
double medianMs(int runs, const std::function<void()> &fn) {
  QList<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    fn();
    times << double(t.nsecsElapsed()) / 1e6;
  }
  std::sort(times.begin(), times.end());
  // With an even number of runs this is the upper of the two middle times: 30 runs give index 15,
  // the 16th smallest. It needs at least one run; with exactly one it is simply that run's time.
  return times.at(times.size() / 2);
}

// The fields read from one history message; the defaults stand until the reader fills them.
struct MessageRow {
  QString serverId;
  QString senderUid;
  QString content;
  qint64 createTime = 0;
  bool isSelf = false;
};

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  devbackend::DemoOptions options;
  options.agentPassword = QStringLiteral("bench");
  devbackend::DemoData demo(options);

  const QByteArray page = accountPage(demo, 1000, 1, 1000);
  std::printf("account page: %d rows, %.1f KiB\n", 1000, page.size() / 1024.0);

  // Each measured body adds a size to this volatile, so its result is used and the work cannot be
  // optimised away. It is written as sink = sink + x because compound assignment to a volatile is
  // deprecated in C++20.
  volatile size_t sink = 0;
  // This figure and the next two build on each other: each repeats the steps before it, so the
  // cost of one step is the difference between neighbouring figures. Freeing the decoded tree is
  // timed too, as it dies inside the lambda.
  const double decode = medianMs(30, [&] {
    json::value body = HttpClient::decodeBody(page, "application/json");
    sink = sink + body.as_object().size();
  });
  std::printf("decode 1,000-row account page: %.2f ms\n", decode);

  const double rules = medianMs(30, [&] {
    // Decoded again in each pass because the page rules move rows out of the body, which leaves it
    // unfit for a second use.
    json::value body = HttpClient::decodeBody(page, "application/json");
    // A fresh state for each pass; one kept across passes would already hold these ids and the
    // rows would count as duplicates.
    ApiService::AccountPageState state;
    ApiService::applyAccountPage(state, body.as_object(), 1);
    sink = sink + state.collected.size();
  });
  std::printf("decode + page rules (de-duplication, rows moved): %.2f ms\n", rules);

  const double mapped = medianMs(30, [&] {
    json::value body = HttpClient::decodeBody(page, "application/json");
    ApiService::AccountPageState state;
    ApiService::applyAccountPage(state, body.as_object(), 1);
    QList<Account> accounts;
    accounts.reserve(qsizetype(state.collected.size()));
    for (const json::value &row : state.collected) accounts.append(Account::fromJson(row.as_object()));
    sink = sink + size_t(accounts.size());
  });
  std::printf("decode + page rules + Account mapping: %.2f ms\n", mapped);

  // A whole list at the page cap: 200 pages of 1,000 rows, all collected.
  QList<QByteArray> pages;
  // Page p starts at id p * 1000 + 1, so the 200 pages share no id and de-duplication has nothing
  // to drop. They are all built before the timer starts, which keeps generation out of the figure.
  for (int p = 0; p < 200; ++p) pages << accountPage(demo, 1000, qint64(p) * 1000 + 1, 200'000);
  QElapsedTimer whole;
  whole.start();
  ApiService::AccountPageState state;
  bool complete = false;
  // One state collects across all pages. The loop ends when the rules report the list complete or
  // the pages run out, and page numbers passed on start at 1.
  for (int p = 0; p < pages.size() && !complete; ++p) {
    json::value body = HttpClient::decodeBody(pages.at(p), "application/json");
    complete = ApiService::applyAccountPage(state, body.as_object(), p + 1);
  }
  std::printf("200 pages x 1,000 rows collected: %zu rows in %.1f ms\n", state.collected.size(),
              double(whole.nsecsElapsed()) / 1e6);

  const QByteArray history = historyPage(demo, 100);
  std::printf("history page: 100 messages, %.1f KiB\n", history.size() / 1024.0);
  const double historyMs = medianMs(50, [&] {
    json::value body = HttpClient::decodeBody(history, "application/json");
    json::object data = ApiService::ensureResponseMap(body, QStringLiteral("获取消息失败"));
    // Looking up a missing key adds a null value, and if_object and if_array give a null pointer
    // for another type, so a reply without the message list yields no rows here.
    json::object *inner = data["data"].if_object();
    json::array *messages = inner ? (*inner)["messages"].if_array() : nullptr;
    QList<MessageRow> rows;
    if (messages) {
      rows.reserve(qsizetype(messages->size()));
      for (json::value &item : *messages) {
        const json::object &m = item.as_object();
        MessageRow row;
        row.serverId = json::readId(m, {"server_message_id", "serverMessageId", "message_id"});
        row.senderUid = json::readId(m, {"sender_uid", "senderUid"});
        row.content = json::readString(m, {"content", "text"});
        row.createTime = json::readInt(m, {"create_time", "createTime"}, 0);
        row.isSelf = json::readBool(m, {"is_self", "isSelf"}, false);
        rows.append(std::move(row));
      }
    }
    sink = sink + size_t(rows.size());
  });
  std::printf("decode + unwrap + read 100-message history page: %.2f ms\n", historyMs);

  // The channel's frames: the envelope the stand-in sends around a message-created payload.
  const auto &frameAccount = demo.accounts().front();
  const auto &frameConversation = demo.conversations(frameAccount.id).front();
  // Frames are kept as text, so turning each one into UTF-8 bytes falls inside the timed loop
  // below.
  QList<QString> frames;
  for (int i = 0; i < 20'000; ++i) {
    devbackend::DemoMessage m = demo.generatedMessage(frameConversation, i);
    // A short text in place of the generated one keeps the frames close in size, from "burst 0" to
    // "burst 19999".
    m.content = QStringLiteral("burst %1").arg(i);
    boost::json::object envelope{{"type", "cs_chat_message_created"},
                                 {"payload", devbackend::messageCreatedPayload(m)},
                                 {"timestamp", 1'797'715'957'372LL + i}};
    frames << QString::fromUtf8(boost::json::serialize(envelope));
  }
  QList<double> rounds;
  // Each round times one pass over all the frames; medianMs with a single run serves only as the
  // timer.
  for (int round = 0; round < 11; ++round)
    rounds << medianMs(1, [&] {
      for (const QString &f : frames)
        sink = sink + json::parse(f.toUtf8(), QStringLiteral("WebSocket 消息")).as_object().size();
    });
  // Sorting puts the median of the 11 rounds at index 5 and the fastest and slowest at the ends,
  // which is how they are printed.
  std::sort(rounds.begin(), rounds.end());
  // Turns a round's milliseconds into microseconds per frame: 1000 / 20,000 = 0.05, so a round of
  // 100 ms is 5 us per frame.
  const double perFrame = 1000.0 / double(frames.size());
  std::printf("decode 20,000 message-created frames (up to %lld characters): %.2f us per frame (median of 11 rounds, "
              "%.2f to %.2f)\n",
              qlonglong(std::max_element(frames.cbegin(), frames.cend(), [](const QString &a, const QString &b) {
                          return a.size() < b.size();
                        })->size()),
              rounds.at(5) * perFrame, rounds.first() * perFrame, rounds.last() * perFrame);
  // Reads the sum once more as the exit code; 0 would mean that no pass produced anything.
  return sink == 0 ? 1 : 0;
}
