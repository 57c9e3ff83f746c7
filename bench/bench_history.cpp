// Message history figures: one conversation with a 10,000-message history served by the
// stand-in. Opening the account loads its first page over the realtime channel (100 rows);
// then older pages (20 rows each, over HTTP) are loaded until the history is complete, each
// merged into the cached list and shown through MessageListModel. Printed: the first page,
// the whole paging run, the landing of one older page near 1,000, 5,000 and 10,000 rows as
// the window takes it (the page's step through the loader and the model, less the same
// request made alone), the merges alone (the whole history, the first page of a load again
// and the older-page merge, both costing the page only), a notice that leaves the long list unchanged, and resident memory.
//
// Run: bench_history      (prints one line per figure)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

#include "core/config/app_config.h"
#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/services/auth_token_source.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/services/websocket_service.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "bench_measure.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/utils/local_time_zone.h"

namespace {

using namespace bench;

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  constexpr int kMessages = 10'000;
  bench::DemoStandIn standIn(1, 1, kMessages);
  if (!standIn.listening) return 1;
  devbackend::DemoData &demo = standIn.demo;
  devbackend::Server &server = standIn.server;
  const QString account = QString::number(demo.accounts().first().id);
  const QString conversation = demo.conversations(demo.accounts().first().id).first().id;
  demo.messages(conversation);  // generated before measuring memory

  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, server, QStringLiteral("tok-bench"));
  if (!bench::connectChannel(runtime, QStringLiteral("tok-bench"))) return 1;

  const qint64 rssBefore = residentKb();
  auto messages = std::make_unique<MessageProvider>(runtime);
  wait(messages->syncAuthContext(QStringLiteral("10001")));
  HistoryLoader &history = messages->historyLoader();
  MessageListModel *model = messages->messageModel();

  QElapsedTimer timer;
  timer.start();
  wait(messages->loadConversations(account));
  model->flush();
  const double firstPageMs = double(timer.nsecsElapsed()) / 1e6;
  std::printf("first page (list load + history over the channel): %d rows in %.1f ms\n",
              int(history.getMessages(conversation).size()), firstPageMs);

  // Every older page until the history is complete, as the window loads them
  // (loadOlderMessages, then the list model). Near 1,000, 5,000 and 10,000 held rows each
  // page is also asked for alone just before, with the same cursors: the page's step less
  // that request is its landing, what the window's thread does once the reply is in (map,
  // merge into the history, list model).
  struct Band {
    qsizetype from;
    double stepMs = 0;
    double requestMs = 0;
    int pages = 0;
  };
  Band bands[] = {{500}, {4'500}, {9'400}};
  int pages = 0;
  timer.restart();
  while (history.hasMoreOlderMessages(conversation)) {
    const qsizetype rows = history.getMessages(conversation).size();
    Band *band = nullptr;
    for (Band &b : bands)
      if (rows >= b.from && rows < b.from + 500) band = &b;
    if (band) {
      const ConversationRecords &c = messages->state().records;
      const qint64 beforeRow = c.value(conversation, &ConversationRecord::historyBeforeRowId);
      QElapsedTimer request;
      request.start();
      wait(messages->api().getCSChatMessages(account, conversation, false, c.value(conversation, &ConversationRecord::historyBeforeCreateTime),
                                             beforeRow >= 1 ? std::optional<qint64>(beforeRow) : std::nullopt));
      band->requestMs += double(request.nsecsElapsed()) / 1e6;
    }
    QElapsedTimer one;
    one.start();
    if (!wait(messages->loadOlderMessages(conversation))) break;
    model->flush();
    ++pages;
    if (band) {
      band->stepMs += double(one.nsecsElapsed()) / 1e6;
      ++band->pages;
    }
  }
  const double pagingMs = double(timer.nsecsElapsed()) / 1e6;
  const qsizetype held = history.getMessages(conversation).size();
  std::printf("older pages: %d pages to %lld rows in %.0f ms, the lone requests near 1k/5k/10k included\n", pages,
              qlonglong(held), pagingMs);
  for (const Band &b : bands) {
    if (!b.pages) continue;
    const double step = b.stepMs / b.pages;
    const double request = b.requestMs / b.pages;
    std::printf("older page landing at %lld to %lld rows: %.3f ms (page step %.3f ms less its request %.3f ms; "
                "%d pages)\n",
                qlonglong(b.from), qlonglong(b.from + 500), step - request, step, request, b.pages);
  }
  std::printf("model rows: %d\n", model->count());

  // The whole merge (the path a page takes when it holds copies of held rows): a 20-row and a
  // 100-row page into the full history.
  const QList<Message> all = history.getMessages(conversation);
  const qint64 now = runtime.clock().nowMs();
  for (int pageRows : {20, 100}) {
    const QList<Message> page = all.mid(0, pageRows);
    const QList<Message> rest = all.mid(pageRows);
    const double mergeMs = perPassMs(20, [&] {
      QList<Message> combined = page;
      combined.append(rest);
      const QList<Message> merged = message_merge::dedupeAndSort(combined, now);
      Q_UNUSED(merged);
    });
    std::printf("whole merge of a %d-row page into %lld rows: %.2f ms\n", pageRows, qlonglong(rest.size()), mergeMs);
  }

  // A history load's first page against the held history (the conversation opened again): the
  // newest 100 rows as the backend sends them again (read since), and one new row, merged with
  // the held rows of the page's seconds only.
  {
    QList<Message> page;
    for (qsizetype i = all.size() - 100; i < all.size(); ++i) page << all.at(i).copyWith({.isRead = true});
    page << all.last().copyWith({.id = QStringLiteral("7399999999999999999"), .timestampMs = all.last()->timestampMs + 60'000});
    QList<Message> combined = page;
    combined.append(all);
    const QList<Message> full = message_merge::dedupeAndSort(combined, now);
    message_merge::HeldSpan span;
    QList<Message> merged;
    const double pageMs = perPassMs(20, [&] { merged = message_merge::mergePage(page, all, now, &span); });
    const double wholeMs = perPassMs(20, [&] {
      const QList<Message> again = message_merge::dedupeAndSort(combined, now);
      Q_UNUSED(again);
    });
    std::printf("first page of 101 rows into %lld rows: %.2f ms (%lld held rows merged anew; the whole merge %.2f ms); "
                "equals the whole merge: %s\n",
                qlonglong(all.size()), pageMs, qlonglong(span.end - span.begin), wholeMs, merged == full ? "yes" : "NO");
  }

  // The older-page merge as the loader runs it: each 20-row page checked against the held
  // rows' keys and put in front of them, from 5,000 held rows back to the start. The keys are
  // taken once per cached list (again only when something else replaced the list).
  {
    constexpr int kPageRows = 20;
    qsizetype start = all.size() - 5'000;
    QList<Message> heldRows = all.mid(start);
    QElapsedTimer keysTimer;
    keysTimer.start();
    message_merge::HeldKeys keys = message_merge::HeldKeys::of(heldRows);
    const double keysMs = double(keysTimer.nsecsElapsed()) / 1e6;
    int merged = 0;
    QElapsedTimer mergeTimer;
    mergeTimer.start();
    while (start >= kPageRows) {
      const QList<Message> page = all.mid(start - kPageRows, kPageRows);
      heldRows = message_merge::mergeOlderPage(page, heldRows, keys, now);
      start -= kPageRows;
      ++merged;
    }
    const double pageMs = double(mergeTimer.nsecsElapsed()) / 1e6 / (merged ? merged : 1);
    std::printf("older-page merge from 5,000 to %lld rows: %.3f ms per 20-row page (%d pages); held keys of 5,000 rows: "
                "%.2f ms once\n",
                qlonglong(heldRows.size()), pageMs, merged, keysMs);
    std::printf("older-page merge equals the full merge: %s\n",
                heldRows == message_merge::dedupeAndSort(all, now) ? "yes" : "NO");
  }

  // A notice that leaves the selected history unchanged costs the model nothing.
  const double idleNoticeMs = perPassMs(1000, [&] {
    messages->notifyListeners();
    model->flush();
  });
  std::printf("notice with the 10,000-row history unchanged: %.4f ms\n", idleNoticeMs);

  std::printf("resident memory above start: %lld KiB (%.0f bytes per cached message)\n",
              qlonglong(residentKb() - rssBefore), double(residentKb() - rssBefore) * 1024.0 / double(held ? held : 1));
  messages.reset();
  server.close();
  return 0;
}
