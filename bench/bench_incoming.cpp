// The incoming-message pipeline under a flood: the stand-in pushes 10,000
// cs_chat_message_created frames for 1,000 conversations of the open account over the real
// channel (as after a reconnect), and the window takes them from the frame to the model
// rows: envelope parsing, the 16 ms batches, mapping, merging into each conversation's
// cache, unread counts, the list rebuilt once per batch, the conversation list model and
// the open conversation's message list model. Printed:
//   - events per second from the first frame pushed to the last row in the models;
//   - the notices (MessageProvider::changed) emitted meanwhile, how many 16 ms batch windows
//     the run spanned and how many peer profiles were asked;
//   - the realtime batches run, the account list's size at the end and when a list answer
//     changed it, and every request the window made during the flood (list loads, group
//     refreshes, history prefill, profiles): work that lands during a flood besides the frames;
//   - resident memory above the start and the peak.
// The stand-in stores every flood message before its frame is pushed, so its answers to the
// loads a flood starts (list, history) agree with the frames, as a real backend's would.
// BENCH_TIMELINE=1 also prints, per notice, the ms since the first frame, the frames received,
// the events queued and the list's rows.
// Twice: first with no peer profile cached (each peer's first message asks for its
// profile), then a second flood over the same peers with every profile cached.
//
// Run: bench_incoming      (prints one line per figure)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

#include "core/config/app_config.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/store_mapping_context.h"
#include "core/services/toast_facility.h"
#include "core/services/websocket_service.h"
#include "core/window/window_runtime.h"
#include "devbackend/chat_incoming.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "bench_measure.h"
#include "bench_chat.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/utils/local_time_zone.h"

using bench::peakResidentKb;

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  constexpr int kConversations = 1'000;
  constexpr int kEvents = 10'000;
  bench::DemoStandIn standIn(1, kConversations, 2);
  if (!standIn.listening) return 1;
  devbackend::DemoData &demo = standIn.demo;
  devbackend::Server &server = standIn.server;
  const qint64 accountNumber = demo.accounts().first().id;
  const QString account = QString::number(accountNumber);

  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, server, QStringLiteral("tok-bench"));
  runtime.provide<ToastFacility>(std::make_unique<RecordingToastFacility>());
  if (!bench::connectChannel(runtime, QStringLiteral("tok-bench"))) return 1;

  const qint64 rssBefore = bench::residentKb();
  auto messages = std::make_unique<MessageProvider>(runtime);
  messages->syncNotificationSettings(true);
  bench::wait(messages->syncAuthContext(QStringLiteral("10001")));
  bench::wait(messages->loadConversations(account));
  const qsizetype known = bench::knowEveryConversation(*messages, demo, accountNumber);
  MessageState &state = messages->mutableState();
  std::printf("conversations known: %lld, list model rows %d, open conversation rows %d\n",
              qlonglong(known), messages->conversationModel()->count(),
              messages->messageModel()->count());

  int received = 0;
  int notices = 0;
  QElapsedTimer timer;
  // When the account's list changed size during a flood (a list answer landing), in ms.
  QStringList listChanges;
  qsizetype listSize = state.accountConversations.value(account).size();
  QObject probe;
  runtime.service<WebSocketService>().on(QStringLiteral("cs_chat_message_created"), &probe, QStringLiteral("bench"),
                                         [&received](const WSMessage &) { ++received; });
  QObject::connect(messages.get(), &MessageProvider::changed, &probe, [&] {
    ++notices;
    const qsizetype now = state.accountConversations.value(account).size();
    if (now != listSize && timer.isValid())
      listChanges.append(QStringLiteral("%1->%2 at %3 ms").arg(listSize).arg(now).arg(timer.elapsed()));
    listSize = now;
    if (timer.isValid() && qEnvironmentVariableIsSet("BENCH_TIMELINE"))
      listChanges.append(QStringLiteral("[%1ms r%2 q%3 l%4]").arg(timer.elapsed()).arg(received).arg(messages->liveChat().queuedChatEventCount()).arg(now));
  });
  LiveChat &live = messages->liveChat();
  const QList<devbackend::DemoConversation> &conversations = demo.conversations(accountNumber);

  // One flood of kEvents peer messages spread over every conversation, from the first frame
  // pushed to the last row in the models.
  qint64 nextTimeMs = 0;  // each flood's messages are newer than the last one's
  auto flood = [&](const QString &tag) {
    // The frames, made before the clock starts.
    QStringList frames;
    frames.reserve(kEvents);
    const qint64 start = std::max(runtime.clock().nowMs(), nextTimeMs);
    nextTimeMs = start + kEvents;
    for (int i = 0; i < kEvents; ++i) {
      // Stored by the stand-in as well (its frame is pushed below, on the clock), so a list
      // or history answer that lands during the flood counts and holds these messages, as
      // a real backend's would.
      devbackend::IncomingMessage m;
      m.conversationId = conversations.at(i % kConversations).id;
      m.content = QStringLiteral("%1 %2").arg(tag).arg(i);
      m.createTimeMs = start + i;
      m.held = true;
      const devbackend::DemoMessage stored = devbackend::pushIncomingMessage(server, demo, m);
      frames.append(
          server.eventText(QStringLiteral("cs_chat_message_created"), devbackend::messageCreatedPayload(stored)));
    }
    received = 0;
    notices = 0;
    server.clearLog();
    const int profileRequests = 0;
    const int framesBefore = int(server.receivedFrames().size());
    const quint64 batchesBefore = state.chatEventBatchSerial;
    listChanges.clear();
    timer.start();
    for (const QString &frame : frames) server.pushFrame(frame);
    const double pushMs = double(timer.nsecsElapsed()) / 1e6;
    while (received < kEvents || live.queuedChatEventCount() > 0 || live.hasPendingChatEventBatch() ||
           messages->conversationModel()->hasPending() || messages->messageModel()->hasPending())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double totalMs = double(timer.nsecsElapsed()) / 1e6;

    qint64 stored = 0;
    for (const ConversationRecord &record : state.records.all())
      for (const Message &m : record.messages.value_or(QList<Message>()))
        if (m->content.startsWith(tag + QLatin1Char(' '))) ++stored;
    qint64 unread = 0;
    qint64 standInUnread = 0;  // the stand-in's own counts of the same rows
    for (const Conversation &c : state.accountConversations.value(account)) {
      unread += c->unreadCount;
      if (const devbackend::DemoConversation *held = demo.conversation(c->id)) standInUnread += held->unreadCount;
    }
    std::printf("events: %d pushed, %d received, %lld %s rows cached (500 kept per conversation)\n", kEvents,
                received, qlonglong(stored), qPrintable(tag));
    std::printf("frame to model rows: %.1f ms, %.0f events/s (the stand-in's own pushing: %.1f ms of it)\n", totalMs,
                kEvents * 1000.0 / totalMs, pushMs);
    std::printf("notices: %d over %.0f batch windows of 16 ms; peer profiles asked: %lld; unread over the account: "
                "%lld (the stand-in's: %lld)\n",
                notices, totalMs / LiveChat::kChatEventBatchMs,
                qlonglong(server.requestsTo(server.api(QStringLiteral("/tiktok-client/user/profile"))).size() -
                          profileRequests),
                qlonglong(unread), qlonglong(standInUnread));
    std::printf("batches: %llu; list rows at the end: %lld; list changes: %s\n",
                qulonglong(state.chatEventBatchSerial - batchesBefore),
                qlonglong(state.accountConversations.value(account).size()),
                qPrintable(listChanges.isEmpty() ? QStringLiteral("none") : listChanges.join(QStringLiteral(", "))));
    QStringList landed;
    for (const auto &[path, count] : server.requestCountsByPath()) landed.append(QStringLiteral("%1 x%2").arg(path).arg(count));
    const QList<devbackend::Frame> asked = server.receivedFrames();
    QMap<QString, int> askedTypes;
    for (qsizetype i = framesBefore; i < asked.size(); ++i) ++askedTypes[asked.at(i).type()];
    for (auto it = askedTypes.cbegin(); it != askedTypes.cend(); ++it)
      landed.append(QStringLiteral("ws %1 x%2").arg(it.key()).arg(it.value()));
    std::printf("asked during the flood: %s\n", qPrintable(landed.join(QStringLiteral("; "))));
    std::printf("memory: %lld KiB resident above start, peak %lld KiB\n", qlonglong(bench::residentKb() - rssBefore),
                qlonglong(peakResidentKb()));
  };
  std::printf("-- a flood from peers whose profiles are not cached yet (one profile request each)\n");
  flood(QStringLiteral("flood"));
  // The profile requests of the first flood go on after its last row: let them all end.
  while (!state.profileFetchesInFlight.isEmpty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::printf("-- the same peers again, every profile cached (a reconnect flood of known peers)\n");
  flood(QStringLiteral("again"));
  messages.reset();
  return 0;
}
