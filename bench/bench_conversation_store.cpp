// Conversation store figures at scale: 1,000 accounts x 100 conversations loaded into the
// store through the stand-in (the list request of each account, mapped, sorted and kept),
// shown through ConversationListModel; one filter and one search pass over all of them; one
// realtime change applied to a model of all rows (signals counted); resident memory.
//
// Run: bench_conversation_store      (prints one line per figure)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <cstdio>

#include "core/config/app_config.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/conversation_store.h"
#include "core/services/auth_token_source.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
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

// Each stage works on what the one before it left: the loaded lists are joined into all, all is
// shown in a separate model, and the change is then applied to that filled model. Memory is read
// between stages, so moving a step shifts its cost into another figure.
int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  constexpr int kAccounts = 1000, kConversations = 100;
  bench::DemoStandIn standIn(kAccounts, kConversations, 1);
  if (!standIn.listening) return 1;
  devbackend::DemoData &demo = standIn.demo;
  devbackend::Server &server = standIn.server;

  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, server, QStringLiteral("tok-bench"));
  // Generate the demo rows before measuring memory, so the figure is the store's.
  for (const auto &a : demo.accounts()) demo.conversations(a.id);

  // The baseline is taken before the provider exists, so the store's delta also includes the
  // provider itself.
  const qint64 rssBefore = residentKb();
  auto messages = std::make_unique<MessageProvider>(runtime);
  wait(messages->syncAuthContext(QStringLiteral("10001")));
  QElapsedTimer loadTimer;
  loadTimer.start();
  for (const auto &a : demo.accounts()) wait(messages->loadConversations(QString::number(a.id)));
  const double loadMs = double(loadTimer.nsecsElapsed()) / 1e6;
  // The provider's own model is flushed after the timer was read, but before memory is, so its
  // rows count as memory and not as load time.
  messages->conversationModel()->flush();
  const qint64 rssLoaded = residentKb();

  ConversationStore &store = messages->store();
  QList<QList<Conversation>> lists;
  for (const auto &a : demo.accounts()) lists << messages->getAllConversationsByAccount(QString::number(a.id));
  QList<Conversation> all;
  for (const auto &l : lists) all += l;
  // Joining the lists leaves the rows grouped by account, so they need one sort across all
  // accounts before being shown as a single list.
  ConversationStore::sortConversationsInPlace(all);

  // This model is separate from the provider's and takes its rows only from schedule, so nothing
  // else can add signals to the counts below.
  ConversationListModel everything(runtime.clock());
  // A single pass, because a second one would schedule rows the model already shows and pull the
  // average down.
  const double showMs = perPassMs(1, [&] {
    everything.schedule(all);
    everything.flush();
  });
  // By now lists and all exist too, so this reading includes their storage as well as the model's.
  const qint64 rssShown = residentKb();

  int kept = 0;
  const double searchMs = perPassMs(5, [&] {
    // The all() selection leaves the search text as the only condition. The count is overwritten
    // on each pass, so it describes one pass.
    kept = int(store.filterConversationsFromSource(all, ConversationFilterSelection::all(), QStringLiteral("an")).size());
  });
  int unread = 0;
  const double filterMs = perPassMs(5, [&] {
    // Here it is the reverse: the unread group does the filtering and no search text is given.
    unread = int(store.filterConversationsFromSource(all, ConversationFilterSelection::system(ConversationSystemGroupKey::unread),
                                                     QString())
                     .size());
  });

  // One realtime change: the row in the middle gets three more unread messages.
  QSignalSpy changedRows(&everything, &QAbstractItemModel::dataChanged);
  // The spies are attached after the first fill, so they see only the signals of the single
  // change.
  QSignalSpy moved(&everything, &QAbstractItemModel::rowsMoved);
  QSignalSpy reset(&everything, &QAbstractItemModel::modelReset);
  QSignalSpy layout(&everything, &QAbstractItemModel::layoutChanged);
  // next shares its storage with all until the first write detaches it, so the old rows stay
  // intact for the model to compare against.
  QList<Conversation> next = all;
  const int middle = int(next.size() / 2);
  // copyWith replaces only the unread count, for example 2 becomes 5. The list is not sorted
  // again, so the row keeps its place and the difference is confined to one row.
  next[middle] = next[middle].copyWith({.unreadCount = next[middle]->unreadCount + 3});
  const double changeMs = perPassMs(1, [&] {
    everything.schedule(next);
    everything.flush();
  });

  std::printf("conversation store, %d accounts x %d conversations\n", kAccounts, kConversations);
  std::printf("%-46s %10.1f ms (%.2f ms per account)\n", "load every account (stand-in, WS off -> HTTP)", loadMs,
              loadMs / kAccounts);
  std::printf("%-46s %10.1f ms (%lld rows)\n", "show all rows through ConversationListModel", showMs,
              static_cast<long long>(everything.count()));
  std::printf("%-46s %10.1f ms (%d rows kept)\n", "search \"an\" over all rows", searchMs, kept);
  std::printf("%-46s %10.1f ms (%d rows kept)\n", "system filter unread over all rows", filterMs, unread);
  std::printf("%-46s %10.3f ms: dataChanged %lld, moved %lld, reset %lld, layout %lld\n",
              "one realtime change in the all-rows model", changeMs, static_cast<long long>(changedRows.count()),
              static_cast<long long>(moved.count()), static_cast<long long>(reset.count()),
              static_cast<long long>(layout.count()));
  std::printf("%-46s %10.1f MiB\n", "resident memory: store loaded (delta)", (rssLoaded - rssBefore) / 1024.0);
  // This is measured from the same baseline as the line before and so contains it: 300 MiB
  // followed by 340 MiB means the second stage added 40.
  std::printf("%-46s %10.1f MiB\n", "resident memory: + all-rows model (delta)", (rssShown - rssBefore) / 1024.0);
  messages->dispose();
  return 0;
}
