// Realtime floods into a signed-in window, over the real channel from the stand-in: how long
// the window's event loop is held at most while the chat core takes them, how long the
// whole flood takes from the first frame to the last row in the models, and the memory it
// leaves. The floods (a hostile or busy backend):
//   - messages into the open conversation, one frame a millisecond;
//   - the same, as fast as the stand-in can push them;
//   - messages across distinct conversations of the account;
//   - messages for conversations no list holds, each its own;
//   - notice-made messages (TikTok DM notices that carry the text) across conversations;
//   - typing events across conversations;
//   - conversation summaries across conversations.
// The longest stall is the longest gap between two ticks of a 1 ms heartbeat timer on the
// window's thread: the time the window could not paint or take input. The frames are made
// before a flood starts; "at once" streams them as fast as the window's socket takes them.
// The stand-in sends from a thread of its own (a real backend is remote: its sending costs
// the window nothing), on the same cores; with RAVOVOD_BENCH_STANDIN_ON_WINDOW_THREAD=1 it
// stays on the window's thread as before, its sending inside the window thread's figures.
// The same burst streamed to a plain client that only counts the frames shows how fast the
// stand-in delivers them at best. The stand-in keeps no log of the frames it sends (its
// memory is not the window's); its thread's CPU time over a flood is printed beside the
// window's.
//
// Run: bench_realtime_floods [scale] [name] [settle]   (scale 1 = the sizes below; 0.2 for a quick
//      look; name: only the floods whose name holds it, e.g. "open conversation", for a profile;
//      settle: the seconds after a flood at which its memory is read again, 4 unless given,
//      e.g. 30 to see what is left once the alerts' 12 s fingerprints have gone)
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <vector>

#include "core/config/app_config.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_list_model.h"
#include "core/services/toast_facility.h"
#include "core/services/websocket_service.h"
#include "core/window/window_runtime.h"
#include "devbackend/chat_incoming.h"
#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/server.h"
#include "bench_measure.h"
#include "bench_chat.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/utils/local_time_zone.h"

namespace bj = boost::json;

namespace {
// The steal time of the cores this process may run on, in ms (/proc/stat, the hypervisor's
// time given to others while a core of this machine wanted to run): a figure of the machine,
// not of the code.
double stealMs() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof(set), &set);
  QFile f(QStringLiteral("/proc/stat"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  double ticks = 0;
  for (const QByteArray &line : f.readAll().split('\n')) {
    if (!line.startsWith("cpu") || line.size() < 4 || line.at(3) < '0' || line.at(3) > '9') continue;
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 9 || !CPU_ISSET(fields.at(0).mid(3).toInt(), &set)) continue;
    ticks += fields.at(8).toDouble();
  }
  return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A fixed piece of work much like a flood's (short strings made, hashed, looked up and let go
// among other allocations), timed on the calling thread's CPU clock: the same in every run of
// the same build, unless the machine runs slower.
double calibrationMs() {
  const double start = bench::threadCpuMs();
  qsizetype found = 0;
  for (int pass = 0; pass < 4; ++pass) {
    QHash<QString, int> table;
    QList<QString> texts;
    for (int i = 0; i < 20'000; ++i) {
      texts.append(QStringLiteral("cs-chat-fingerprint|10001|conv-%1|other|peer|text|%2").arg(i % 977).arg(i));
      table.insert(texts.constLast(), i);
    }
    for (const QString &t : std::as_const(texts)) found += table.contains(t);
  }
  return found > 0 ? bench::threadCpuMs() - start : 0;
}

// Jiffies the cores outside this process's own spent busy (user, nice, system, irq), and how
// many such cores there are: other work on the machine, which shares its memory and caches.
std::pair<double, int> otherCoresBusy() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof(set), &set);
  QFile f(QStringLiteral("/proc/stat"));
  if (!f.open(QIODevice::ReadOnly)) return {0, 0};
  double ticks = 0;
  int cores = 0;
  for (const QByteArray &line : f.readAll().split('\n')) {
    if (!line.startsWith("cpu") || line.size() < 4 || line.at(3) < '0' || line.at(3) > '9') continue;
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 8 || CPU_ISSET(fields.at(0).mid(3).toInt(), &set)) continue;
    ++cores;
    for (int i : {1, 2, 3, 6, 7}) ticks += fields.at(i).toDouble();
  }
  return {ticks * 1000.0 / double(sysconf(_SC_CLK_TCK)), cores};
}

// Nanoseconds per step of a walk through 64 MiB in random order (each step a cache miss to
// memory): the machine's memory latency as this thread sees it now.
double memoryStepNs() {
  static std::vector<quint32> next = [] {
    const quint32 n = 16u << 20;  // 16 Mi slots of 4 bytes
    std::vector<quint32> order(n);
    for (quint32 i = 0; i < n; ++i) order[i] = i;
    quint64 x = 88172645463325252ull;
    for (quint32 i = n - 1; i > 0; --i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      std::swap(order[i], order[x % (i + 1)]);
    }
    std::vector<quint32> cycle(n);
    for (quint32 i = 0; i < n; ++i) cycle[order[i]] = order[(i + 1) % n];
    return cycle;
  }();
  constexpr int kSteps = 2'000'000;
  quint32 at = 0;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kSteps; ++i) at = next[at];
  const double ns = double(t.nsecsElapsed()) / kSteps;
  return at == 0xffffffffu ? 0 : ns;
}

struct ThreadUsage {
  long minorFaults = 0;
  long involuntarySwitches = 0;
};
ThreadUsage threadUsage() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {u.ru_minflt, u.ru_nivcsw};
}
}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  const double scale = argc > 1 ? std::max(0.01, QString::fromLocal8Bit(argv[1]).toDouble()) : 1.0;
  const auto scaled = [scale](int n) { return std::max(1, int(n * scale)); };
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  const int settleMs = argc > 3 ? std::max(4, QString::fromLocal8Bit(argv[3]).toInt()) * 1'000 : 4'000;
  constexpr int kConversations = 2'000;
  bench::DemoStandIn standIn(1, kConversations, 2);
  if (!standIn.listening) return 1;
  devbackend::DemoData &demo = standIn.demo;
  devbackend::Server &server = standIn.server;
  server.setLogLimit(0);
  const qint64 accountNumber = demo.accounts().first().id;
  const QString account = QString::number(accountNumber);

  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, server, QStringLiteral("tok-bench"));
  // The desktop's toasts, recorded (every toast shown is kept: the recorder's memory, not the
  // window's, so it is emptied when a flood ends).
  auto recorder = std::make_unique<RecordingToastFacility>();
  RecordingToastFacility &toasts = *recorder;
  runtime.provide<ToastFacility>(std::move(recorder));
  if (!bench::connectChannel(runtime, QStringLiteral("tok-bench"))) return 1;

  auto messages = std::make_unique<MessageProvider>(runtime);
  messages->syncNotificationSettings(true);
  bench::wait(messages->syncAuthContext(QStringLiteral("10001")));
  bench::wait(messages->loadConversations(account));
  const qsizetype known = bench::knowEveryConversation(*messages, demo, accountNumber);
  MessageState &state = messages->mutableState();
  const QString open = messages->selectedConversationId();
  messages->updateChatViewportState(account, open, true, true, QStringLiteral("chat_workspace"));
  const QList<devbackend::DemoConversation> &conversations = demo.conversations(accountNumber);
  LiveChat &live = messages->liveChat();
  std::printf("conversations known: %lld, open conversation %s; events per slice %d (debug or release: see the "
              "build)\n",
              qlonglong(known), qPrintable(open), LiveChat::kChatEventsPerSlice);

  // The stand-in's thread: everything asked of the stand-in from here on runs there, in
  // order (blocking: `onStandIn`; without waiting: `toStandIn`).
  const bool standInOnWindowThread = qEnvironmentVariableIntValue("RAVOVOD_BENCH_STANDIN_ON_WINDOW_THREAD") == 1;
  QThread standInThread;
  standInThread.setObjectName(QStringLiteral("stand-in"));
  clockid_t standInClock = CLOCK_THREAD_CPUTIME_ID;
  if (!standInOnWindowThread) {
    server.moveToThread(&standInThread);
    standInThread.start();
  }
  const auto onStandIn = [&](const std::function<void()> &work) {
    if (standInOnWindowThread)
      work();
    else
      QMetaObject::invokeMethod(&server, work, Qt::BlockingQueuedConnection);
  };
  const auto toStandIn = [&](std::function<void()> work) {
    if (standInOnWindowThread)
      work();
    else
      QMetaObject::invokeMethod(&server, std::move(work), Qt::QueuedConnection);
  };
  if (!standInOnWindowThread) onStandIn([&] { pthread_getcpuclockid(pthread_self(), &standInClock); });
  const auto standInCpuMs = [&] {
    if (standInOnWindowThread) return 0.0;
    timespec ts{};
    clock_gettime(standInClock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
  };
  // Back to this thread before the window (which owns the stand-in) is destroyed.
  const auto standInBack = qScopeGuard([&] {
    if (standInOnWindowThread) return;
    onStandIn([&] { server.moveToThread(QCoreApplication::instance()->thread()); });
    standInThread.quit();
    standInThread.wait();
  });
  std::printf("the stand-in sends from %s\n",
              standInOnWindowThread ? "the window's thread" : "a thread of its own, on the same cores");

  int received = 0;
  int notices = 0;
  QObject probe;
  for (const char *type : {"cs_chat_message_created", "cs_chat_typing", "cs_chat_conversation_updated",
                           "tiktok_dm_notification_received"})
    runtime.service<WebSocketService>().on(QString::fromLatin1(type), &probe, QStringLiteral("bench"),
                                           [&received](const WSMessage &) { ++received; });
  QObject::connect(messages.get(), &MessageProvider::changed, &probe, [&] { ++notices; });

  qint64 nextTimeMs = runtime.clock().nowMs();
  if (const QList<Message> &cached = state.messages(open); !cached.isEmpty())
    std::printf("the open conversation caches %lld rows, the last at %lld ms; the floods' messages start at %lld ms\n",
                qlonglong(cached.size()), qlonglong(cached.last()->timestampMs), qlonglong(nextTimeMs + 1));
  // One flood: `frames` pushed `perTick` a millisecond (0 = all at once), then the loop runs
  // until every frame was received and applied and the models are settled.
  // With RAVOVOD_BENCH_HEAP_MAPS=1, where the resident memory lies (each mapping's resident
  // size from smaps, the heap's own report from malloc_info) before a flood and at the end
  // of its settle, on stderr.
  const bool heapMaps = qEnvironmentVariableIntValue("RAVOVOD_BENCH_HEAP_MAPS") == 1;
  const bool machineFigures = qEnvironmentVariableIntValue("RAVOVOD_BENCH_MACHINE") == 1;
  auto dumpHeapMaps = [&](const char *when) {
    if (!heapMaps) return;
    std::fprintf(stderr, "---- %s: mappings with 1 MiB resident or more\n", when);
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (smaps.open(QIODevice::ReadOnly)) {
      QByteArray mapping;
      for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping's line begins with its address in lower-case hex; its fields are named.
        const char c = line.isEmpty() ? ' ' : line.at(0);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) mapping = line;
        if (line.startsWith("Rss:")) {
          const qint64 kb = line.mid(4).trimmed().split(' ').first().toLongLong();
          if (kb >= 1024) std::fprintf(stderr, "%8lld KiB  %s\n", qlonglong(kb), mapping.constData());
        }
      }
    }
    malloc_info(0, stderr);
  };
  qint64 runPeakKb = 0;
  QString runPeakFlood;
  auto flood = [&](const char *name, const QStringList &frames, int perTick) {
    if (!QString::fromLatin1(name).contains(only)) return;
    dumpHeapMaps("before");
    received = 0;
    notices = 0;
    // The high-water mark starts over for each flood: the run's own is kept across them.
    runPeakKb = std::max(runPeakKb, bench::peakResidentKb());
    bench::resetPeakResident();
    const qint64 rssBefore = bench::residentKb();
    const qint64 anonBefore = bench::writtenKb();
    const qint64 heapBefore = qint64(mallinfo2().uordblks / 1024);
    const quint64 batchesBefore = state.chatEventBatchSerial;
    // The machine's state around the flood (RAVOVOD_BENCH_MACHINE=1): a fixed piece of work
    // timed before, the steal time of the cores and the window thread's page faults and
    // involuntary switches over the flood; and the message list's updates by their path.
    const double calibrationBefore = machineFigures ? calibrationMs() : 0;
    const double memoryBefore = machineFigures ? memoryStepNs() : 0;
    const auto [othersBefore, otherCores] = otherCoresBusy();
    const double stealBefore = stealMs();
    const ThreadUsage usageBefore = threadUsage();
    const quint64 editedBefore = messages->messageModel()->editedApplies();
    const quint64 generalBefore = messages->messageModel()->generalApplies();
    QElapsedTimer timer;
    qint64 lastTick = 0, longest = 0, longestEnd = 0;
    // What came in during the longest stall: frames received and slices run.
    int receivedAtTick = 0, receivedInLongest = 0;
    quint64 slicesAtTick = state.chatEventBatchSerial, slicesInLongest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    // The most events seen waiting at a tick: parsed for the chat core's slices, and read
    // from the socket but not handed out yet.
    qsizetype mostQueued = 0, mostFramesWaiting = 0;
    const WebSocketService &channel = runtime.service<WebSocketService>();
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      mostQueued = std::max<qsizetype>(mostQueued, live.queuedChatEventCount());
      mostFramesWaiting = std::max(mostFramesWaiting, channel.framesWaiting());
      const qint64 now = timer.nsecsElapsed();
      if (now - lastTick > longest) {
        longest = now - lastTick;
        longestEnd = now;
        receivedInLongest = received - receivedAtTick;
        slicesInLongest = state.chatEventBatchSerial - slicesAtTick;
      }
      lastTick = now;
      receivedAtTick = received;
      slicesAtTick = state.chatEventBatchSerial;
    });
    qsizetype pushed = 0;
    QTimer pusher;
    pusher.setTimerType(Qt::PreciseTimer);
    pusher.setInterval(1);
    QObject::connect(&pusher, &QTimer::timeout, [&] {
      if (perTick == 0) {
        // As fast as the window's socket takes them.
        toStandIn([&server, &frames] { server.streamFrames(frames); });
        pushed = frames.size();
        pusher.stop();
        return;
      }
      const qsizetype from = pushed;
      pushed = std::min(frames.size(), pushed + perTick);
      toStandIn([&server, &frames, from, until = pushed] {
        for (qsizetype i = from; i < until; ++i) server.pushFrame(frames.at(i));
      });
      if (pushed == frames.size()) pusher.stop();
    });
    const double cpuBefore = bench::threadCpuMs();
    const double standInCpuBefore = standInCpuMs();
    timespec monotonicStart{};
    clock_gettime(CLOCK_MONOTONIC, &monotonicStart);
    timer.start();
    heartbeat.start();
    pusher.start();
    // Every frame sent has been received once `received` reaches the count, so the stand-in's
    // stream is not asked for (on its own thread it is not this thread's to read).
    while (pushed < frames.size() || (standInOnWindowThread && server.streamingFrames() > 0) ||
           received < frames.size() || live.queuedChatEventCount() > 0 || live.hasPendingChatEventBatch() ||
           messages->conversationModel()->hasPending() || messages->messageModel()->hasPending())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double totalMs = double(timer.nsecsElapsed()) / 1e6;
    const double guiCpuMs = bench::threadCpuMs() - cpuBefore;
    const double standInMs = standInCpuMs() - standInCpuBefore;
    const qint64 rssAtEnd = bench::residentKb();
    const qint64 anonAtEnd = bench::writtenKb();
    const qint64 peak = bench::peakResidentKb();
    if (peak > runPeakKb) {
      runPeakKb = peak;
      runPeakFlood = QString::fromLatin1(name);
    }
    const double stealOver = stealMs() - stealBefore;
    const double othersOver = otherCoresBusy().first - othersBefore;
    const ThreadUsage usageAfter = threadUsage();
    const quint64 edited = messages->messageModel()->editedApplies() - editedBefore;
    const quint64 general = messages->messageModel()->generalApplies() - generalBefore;
    const qsizetype toastsShown = toasts.shown.size();
    toasts.shown = {};
    // Four seconds later, after what the window does once a flood is over (the heap's
    // release waits three); with a longer settle, read again at its end.
    // The allocator's own count (glibc): what the heap has handed out and not had back, so
    // the resident memory left after a flood divides into data still held and free heap.
    const auto heapInUseKb = [] { return qint64(mallinfo2().uordblks / 1024); };
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 4'000) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const qint64 rssAfter4s = bench::residentKb();
    const qint64 anonAfter4s = bench::writtenKb();
    while (settle.elapsed() < settleMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    heartbeat.stop();
    dumpHeapMaps("after the settle");
    std::printf("%-44s %6lld events  longest stall %7.1f ms (%d frames in, %llu slices)  total %8.1f ms (%6.0f events/s, window thread CPU "
                "%7.1f ms = %5.1f us per event, stand-in thread %7.1f ms)  notices %5d  batches %5llu  memory %lld MiB before, peak +%lld, at the end +%lld, "
                "4 s later +%lld (%lld toasts recorded, then let go)%s; the open conversation caches %lld rows (cap %d)\n",
                name, qlonglong(frames.size()), double(longest) / 1e6, receivedInLongest, qulonglong(slicesInLongest), totalMs, frames.size() * 1000.0 / totalMs,
                guiCpuMs, guiCpuMs * 1000.0 / double(frames.size()), standInMs, notices, qulonglong(state.chatEventBatchSerial - batchesBefore),
                qlonglong(rssBefore / 1024), qlonglong((peak - rssBefore) / 1024),
                qlonglong((rssAtEnd - rssBefore) / 1024), qlonglong((rssAfter4s - rssBefore) / 1024),
                qlonglong(toastsShown),
                qPrintable((settleMs > 4'000 ? QStringLiteral(", %1 s later %2%3")
                                                   .arg(settleMs / 1'000)
                                                   .arg(bench::residentKb() >= rssBefore ? QStringLiteral("+") : QString())
                                                   .arg((bench::residentKb() - rssBefore) / 1024)
                                             : QString()) +
                           QStringLiteral(", heap in use then %1 MiB more than before")
                               .arg(double(heapInUseKb() - heapBefore) / 1024, 0, 'f', 1)),
                qlonglong(state.messages(open).size()), LiveChat::kMaxCachedMessages);
    // Where the longest stall lies on the system's monotonic clock (a profile taken with
    // `perf record -k CLOCK_MONOTONIC` can be cut to it).
    const double monotonicStartS = double(monotonicStart.tv_sec) + double(monotonicStart.tv_nsec) / 1e9;
    std::printf("  waiting at most: %lld events for the chat core, %lld frames read and not handed out (a frame "
                "%lld bytes of UTF-8)\n",
                qlonglong(mostQueued), qlonglong(mostFramesWaiting),
                qlonglong(frames.isEmpty() ? 0 : frames.first().toUtf8().size()));
    std::printf("  longest stall from %.6f to %.6f s on the monotonic clock\n",
                monotonicStartS + double(longestEnd - longest) / 1e9, monotonicStartS + double(longestEnd) / 1e9);
    std::printf("  written memory (RssAnon) %lld MiB before, at the end %+lld, 4 s later %+lld\n",
                qlonglong(anonBefore / 1024), qlonglong((anonAtEnd - anonBefore) / 1024),
                qlonglong((anonAfter4s - anonBefore) / 1024));
    if (machineFigures)
      std::printf(
          "  machine: calibration %.1f ms, memory step %.1f ns before the flood, %.1f ns after; over the flood "
          "the cores' steal %.0f ms, %.1f of the %d other cores busy, the window "
          "thread's minor faults %ld, involuntary switches %ld; message list updates %llu by noted steps, %llu "
          "the general way\n",
          calibrationBefore, memoryBefore, memoryStepNs(), stealOver, othersOver / totalMs, otherCores,
          usageAfter.minorFaults - usageBefore.minorFaults,
          usageAfter.involuntarySwitches - usageBefore.involuntarySwitches, qulonglong(edited), qulonglong(general));
  };

  // The stand-in alone: the same frames pushed at once to a plain client of the channel that
  // only counts them, on this thread. With the stand-in on this thread too, what it takes is
  // the stand-in's and the socket's share of a flood's total, the rest the window's; with the
  // stand-in on its own thread, it is the fastest the stand-in delivers a burst on these cores.
  // With `bare`, the plain client is a bare chat client's least: each frame decoded (Qt's JSON
  // reader), its message's id, conversation, text and time kept in a list of the message
  // list's cap, the oldest let go: the floor a window's handling of the same burst is
  // compared with.
  struct BareRow {
    QString id, conversation, text;
    qint64 timeMs = 0;
  };
  auto standInAlone = [&](const char *name, const QStringList &frames, bool bare = false) {
    if (!QString::fromLatin1(name).contains(only)) return;
    QWebSocket plain;
    int got = 0;
    std::deque<BareRow> bareRows;
    QObject::connect(&plain, &QWebSocket::textMessageReceived, [&got, &bareRows, bare](const QString &text) {
      ++got;
      if (!bare) return;
      const QJsonObject payload = QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String("payload")).toObject();
      const QJsonObject m = payload.value(QLatin1String("message")).toObject();
      bareRows.push_back({m.value(QLatin1String("server_message_id")).toString(),
                          payload.value(QLatin1String("conversation_id")).toString(),
                          m.value(QLatin1String("content")).toString(),
                          qint64(m.value(QLatin1String("create_time")).toDouble())});
      if (bareRows.size() > std::size_t(LiveChat::kMaxCachedMessages)) bareRows.pop_front();
    });
    QNetworkRequest upgrade(QUrl(runtime.service<AppConfig>().wsBaseUrl() + QStringLiteral("/ws")));
    upgrade.setRawHeader("Authorization", QByteArrayLiteral("Bearer tok-bench"));
    const auto clientCount = [&] {
      int n = 0;
      onStandIn([&] { n = server.clientCount(); });
      return n;
    };
    const int clientsBefore = clientCount();
    plain.open(upgrade);
    QElapsedTimer waited;
    waited.start();
    while ((plain.state() != QAbstractSocket::ConnectedState || clientCount() == clientsBefore) &&
           waited.elapsed() < 5'000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    int plainId = -1;
    onStandIn([&] { plainId = server.clients().last().id; });
    const double standInCpuBefore = standInCpuMs();
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = bench::threadCpuMs();
    toStandIn([&server, &frames, plainId] { server.streamFrames(frames, plainId); });
    while (got < frames.size() && timer.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double totalMs = double(timer.nsecsElapsed()) / 1e6;
    const double cpuMs = bench::threadCpuMs() - cpuBefore;
    std::printf("%-44s %6lld frames  all received after %8.1f ms  (%.0f frames/s, this thread %.1f ms = %.1f us per "
                "frame, stand-in thread %.1f ms)\n",
                name, qlonglong(frames.size()), totalMs, double(got) * 1000.0 / totalMs, cpuMs,
                cpuMs * 1000.0 / double(frames.size()), standInCpuMs() - standInCpuBefore);
    plain.close();
    while (clientCount() > clientsBefore && timer.elapsed() < 65'000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };

  // With RAVOVOD_BENCH_FRAME_IDS=1 every message frame carries an id of its own, as the channel
  // lets a backend send (the window then remembers the last 10,000 of them to drop repeats);
  // the stand-in sends none otherwise.
  const bool frameIds = qEnvironmentVariableIntValue("RAVOVOD_BENCH_FRAME_IDS") == 1;
  int frameSerial = 0;
  auto messageFrames = [&](const QString &tag, int n, std::function<QString(int)> conversationOf) {
    QStringList frames;
    frames.reserve(n);
    // The messages are stored by the stand-in, on its thread.
    onStandIn([&] {
      for (int i = 0; i < n; ++i) {
        devbackend::IncomingMessage m;
        m.conversationId = conversationOf(i);
        m.content = QStringLiteral("%1 %2").arg(tag).arg(i);
        m.createTimeMs = ++nextTimeMs;
        m.held = true;
        const devbackend::DemoMessage stored = devbackend::pushIncomingMessage(server, demo, m);
        frames.append(server.eventText(QStringLiteral("cs_chat_message_created"),
                                       devbackend::messageCreatedPayload(stored),
                                       frameIds ? QStringLiteral("frame-%1").arg(++frameSerial) : QString()));
      }
    });
    return frames;
  };
  const auto spread = [&](int i) { return conversations.at(i % kConversations).id; };
  // The frames below are made here: an envelope's text reads nothing of the stand-in's but its
  // clock, which is not changed.

  flood("open conversation, 1 ms apart", messageFrames(QStringLiteral("paced"), scaled(5'000), [&](int) { return open; }),
        1);
  {
    const QStringList burst = messageFrames(QStringLiteral("burst"), scaled(20'000), [&](int) { return open; });
    standInAlone("stand-in alone, at once to a plain client", burst);
    standInAlone("stand-in alone, at once to a bare chat client", burst, true);
    flood("open conversation, at once", burst, 0);
  }
  flood("distinct conversations, at once", messageFrames(QStringLiteral("spread"), scaled(20'000), spread), 0);
  {
    // Messages for conversations no list holds, each its own (the chat core keeps the latest
    // thousand of them): what is left once they are in.
    QStringList frames;
    const int n = scaled(300'000);
    frames.reserve(n);
    onStandIn([&] {
      devbackend::IncomingMessage first;
      first.conversationId = spread(0);
      first.content = QStringLiteral("template");
      first.createTimeMs = ++nextTimeMs;
      first.held = true;
      const devbackend::DemoMessage stored = devbackend::pushIncomingMessage(server, demo, first);
      for (int i = 0; i < n; ++i) {
        devbackend::DemoMessage m = stored;
        m.conversationId = QStringLiteral("0:1:9%1:%2").arg(i, 9, 10, QLatin1Char('0')).arg(account);
        m.serverMessageId = QString::number(7'300'000'000'000'000'000LL + i);
        m.content = QStringLiteral("unlisted %1").arg(i);
        m.createTimeMs = ++nextTimeMs;
        frames.append(server.eventText(QStringLiteral("cs_chat_message_created"), devbackend::messageCreatedPayload(m)));
      }
    });
    flood("unlisted conversations, at once", frames, 0);
    std::printf("  pushed conversations held after it: %d (bound %d)\n", messages->store().pushedConversationCount(),
                ConversationStore::kMaxPushedConversations);
  }

  {
    // As TikTok's notice of a DM: the text nested as JSON inside the notice's raw record.
    QStringList frames;
    const int n = scaled(40'000);
    for (int i = 0; i < n; ++i) {
      const devbackend::DemoConversation &c = conversations.at(i % kConversations);
      const bj::object dm{{"aweType", 0}, {"text", QStringLiteral("notice %1").arg(i).toStdString()}};
      const bj::object raw{{"notification_conversation_id", c.id.toStdString()},
                           {"content_sender_id", c.peerUid.toStdString()},
                           {"notification_timestamp", ++nextTimeMs},
                           {"content", bj::serialize(dm)}};
      const bj::object p{{"account_id", account.toStdString()},
                         {"interaction_id", QStringLiteral("dm-bench-%1").arg(i).toStdString()},
                         {"action_type", "dm"},
                         {"raw", bj::serialize(raw)}};
      frames.append(server.eventText(QStringLiteral("tiktok_dm_notification_received"), p));
    }
    flood("notice-made messages, at once", frames, 0);
  }
  {
    QStringList frames;
    const int n = scaled(20'000);
    for (int i = 0; i < n; ++i) {
      bj::object p{{"account_id", account.toStdString()},
                   {"conversation_id", spread(i).toStdString()},
                   {"status", "typing"}};
      frames.append(server.eventText(QStringLiteral("cs_chat_typing"), p));
    }
    flood("typing across conversations, at once", frames, 0);
  }
  {
    QStringList frames;
    const int n = scaled(20'000);
    for (int i = 0; i < n; ++i) {
      bj::object p{{"account_id", account.toStdString()},
                   {"conversation_id", spread(i).toStdString()},
                   {"participant_nickname", QStringLiteral("Renamed %1").arg(i).toStdString()},
                   {"unread_count", i % 5}};
      frames.append(server.eventText(QStringLiteral("cs_chat_conversation_updated"), p));
    }
    flood("conversation summaries, at once", frames, 0);
  }
  runPeakKb = std::max(runPeakKb, bench::peakResidentKb());
  // The whole process's: the frames made ahead of each flood and the stand-in's store are in it
  // too, beside the window.
  std::printf("peak resident of the run: %lld KiB (%s)\n", qlonglong(runPeakKb),
              runPeakFlood.isEmpty() ? "before the floods" : qPrintable(QStringLiteral("in the flood \"%1\"").arg(runPeakFlood)));
  messages.reset();
  return 0;
}
