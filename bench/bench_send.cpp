// The send hot path in a 10,000-message conversation: the stand-in serves one conversation
// with 10,000 messages, all of them mapped into the window's cache (as after paging back to
// the start) and shown through MessageListModel. Printed:
//   - the optimistic row alone (append, merge with the cached list, conversation preview,
//     model update);
//   - the reply applied to it (status change, server id, model update);
//   - the merges of those two steps alone, beside the whole merge they used to run;
//   - whole text sends against the stand-in (REST round trip, reply, the forced reload of the
//     first history page merged into the 10,000 rows, model update), per send;
//   - resident memory above start.
//
// Run: bench_send      (prints one line per figure)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QUuid>
#include <cstdio>

#include "core/config/app_config.h"
#include "core/models/message_mapping.h"
#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_list_model.h"
#include "core/services/websocket_service.h"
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
  constexpr int kRows = 300;
  constexpr int kSends = 50;
  bench::DemoStandIn standIn(1, 1, kMessages);
  if (!standIn.listening) return 1;
  devbackend::DemoData &demo = standIn.demo;
  devbackend::Server &server = standIn.server;
  const QString account = QString::number(demo.accounts().first().id);
  const QString conversation = demo.conversations(demo.accounts().first().id).first().id;

  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, server, QStringLiteral("tok-bench"));
  if (!bench::connectChannel(runtime, QStringLiteral("tok-bench"))) return 1;

  const qint64 rssBefore = residentKb();
  auto messages = std::make_unique<MessageProvider>(runtime);
  wait(messages->syncAuthContext(QStringLiteral("10001")));
  wait(messages->loadConversations(account));
  // The whole history in the cache, as after paging back to its start.
  QList<Message> history;
  history.reserve(kMessages);
  for (const devbackend::DemoMessage &m : demo.messages(conversation))
    history.append(message_mapping::mapToChatMessage(m.toJson(), messages->mappingContext()));
  messages->mutableState().records.setMessages(conversation, history);
  messages->notifyListeners();
  MessageListModel *model = messages->messageModel();
  model->flush();
  std::printf("cached history: %lld rows, model rows %d\n",
              qlonglong(messages->getMessages(conversation).size()), model->count());

  LiveChat &live = messages->liveChat();
  QStringList ids;
  ids.reserve(kRows);
  int n = 0;
  double cpuStart = threadCpuMs();
  const double appendMs = perPassMs(kRows, [&] {
    MessageFields f;
    f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    f.senderId = account;
    f.content = QStringLiteral("bench %1").arg(n++);
    f.timestampMs = runtime.clock().nowMs();
    f.isMe = true;
    f.isRead = true;
    f.status = MessageStatus::sending;
    ids.append(live.appendConversationMessage(conversation, Message(std::move(f)))->id);
    model->flush();
  });
  const double appendCpuMs = (threadCpuMs() - cpuStart) / kRows;
  std::printf("optimistic row into %d rows (append, merge, preview, model): %.3f ms per row, %.3f ms CPU\n",
              kMessages, appendMs, appendCpuMs);
  std::printf("  model updates: %llu through the noted change, %llu through the general comparison\n",
              qulonglong(model->editedApplies()), qulonglong(model->generalApplies()));
  const quint64 editedBefore = model->editedApplies(), generalBefore = model->generalApplies();

  int k = 0;
  cpuStart = threadCpuMs();
  const double replyMs = perPassMs(kRows, [&] {
    const QString id = ids.at(k);
    LocalStatusChange change;
    change.clearFailureReason = true;
    change.clearSendFailure = true;
    live.replaceLocalMessageStatus(conversation, id, MessageStatus::sent, change);
    json::object reply;
    reply["server_message_id"] = json::str(QStringLiteral("90000000000%1").arg(k++));
    live.reconcileOptimisticLocalMessageAfterSend(conversation, id, reply);
    messages->notifyListeners();
    model->flush();
  });
  const double replyCpuMs = (threadCpuMs() - cpuStart) / kRows;
  std::printf("reply applied (status, server id, model): %.3f ms per row, %.3f ms CPU\n", replyMs, replyCpuMs);
  std::printf("  model updates: %llu through the noted change, %llu through the general comparison\n",
              qulonglong(model->editedApplies() - editedBefore), qulonglong(model->generalApplies() - generalBefore));

  // The merges these steps no longer run over the whole history, and the ones they run now.
  {
    const QList<Message> held = messages->getMessages(conversation);
    const qint64 now = runtime.clock().nowMs();
    MessageFields f;
    f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    f.senderId = account;
    f.content = QStringLiteral("bench merge");
    f.timestampMs = now;
    f.isMe = true;
    f.status = MessageStatus::sending;
    const Message row(std::move(f));
    const double wholeAppendMs = perPassMs(50, [&] {
      QList<Message> list = held;
      list.append(row);
      const QList<Message> merged = message_merge::dedupeAndSort(list, now);
      Q_UNUSED(merged);
    });
    const double appendNewerMs = perPassMs(50, [&] {
      const QList<Message> merged = message_merge::appendNewer(held, row, now);
      Q_UNUSED(merged);
    });
    const qsizetype last = held.size() - 1;
    const Message confirmed = held.at(last).copyWith([] {
      MessageChanges c;
      c.status = MessageStatus::read;
      return c;
    }());
    const double wholeReplaceMs = perPassMs(50, [&] {
      QList<Message> list = held;
      list[last] = confirmed;
      const QList<Message> merged = message_merge::dedupeAndSort(list, now);
      Q_UNUSED(merged);
    });
    const double replaceRowMs = perPassMs(50, [&] {
      const QList<Message> merged = message_merge::replaceRow(held, last, confirmed, now);
      Q_UNUSED(merged);
    });
    std::printf("merge of one row after %lld rows: whole merge %.3f ms, appendNewer %.3f ms\n", qlonglong(held.size()),
                wholeAppendMs, appendNewerMs);
    std::printf("merge of one row replaced in %lld rows: whole merge %.3f ms, replaceRow %.3f ms\n",
                qlonglong(held.size()), wholeReplaceMs, replaceRowMs);
  }

  QElapsedTimer timer;
  timer.start();
  int sent = 0;
  for (int i = 0; i < kSends; ++i) {
    const std::optional<MessageStatus> status =
        wait(messages->sendMessage(account, QStringLiteral("round trip %1").arg(i), conversation));
    model->flush();
    if (status == MessageStatus::sent) ++sent;
  }
  const double sendMs = double(timer.nsecsElapsed()) / 1e6;
  std::printf("whole text send (REST, reply, forced first-page reload merged into %lld rows, model): %.2f ms "
              "per send (%d of %d sent)\n",
              qlonglong(messages->getMessages(conversation).size()), sendMs / kSends, sent, kSends);
  std::printf("resident memory above start: %lld KiB\n", qlonglong(residentKb() - rssBefore));
  messages.reset();
  server.close();
  return 0;
}
