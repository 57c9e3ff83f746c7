// Offline write queue figures, with the window's real preference file (atomic replace of
// the whole file on every write) in a temporary folder:
//   - one enqueue into a full queue of 500 (dedupe scan, compaction, JSON of 500 tasks)
//     until its save is on disk, mean over many;
//   - the same without waiting for the disk (what the caller pays);
//   - a burst of 500 enqueues, then the time until the saves have settled, and how many
//     file writes the burst cost;
//   - compaction of 501 tasks, encoding and loading a stored queue of 500;
//   - a replay of 500 queued notice reads against the stand-in (per task).
//
// Run: bench_write_queue      (prints one line per figure)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_measure.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/config/app_config.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/write_queue.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/auth_token_source.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "core/utils/local_time_zone.h"

namespace {

using namespace bench;

// Counts the writes that reach the preference file.
class CountingFileBackend final : public PreferenceBackend {
 public:
  explicit CountingFileBackend(const QString &path) : _file(path) {}
  void open(Done done) override { _file.open(std::move(done)); }
  bool isOpen() const override { return _file.isOpen(); }
  std::optional<QVariant> value(const QString &key) const override { return _file.value(key); }
  bool contains(const QString &key) const override { return _file.contains(key); }
  QStringList keys() const override { return _file.keys(); }
  void write(const QString &key, const QVariant &value, Done done) override {
    ++writes;
    _file.write(key, value, std::move(done));
  }
  void remove(const QString &key, Done done) override {
    ++writes;
    _file.remove(key, std::move(done));
  }
  int writes = 0;

 private:
  FilePreferenceBackend _file;
};

PendingWriteTask notice(int i, qint64 now) {
  return PendingWriteTask::markMessageRead(QStringLiteral("wn-bench-%1").arg(i), now - 100'000 + i);
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  bench::DemoStandIn standIn(1, 1, 1);
  if (!standIn.listening) return 1;
  devbackend::Server &server = standIn.server;

  QTemporaryDir dir;
  WindowRuntime runtime(AppWindowScope::primary());
  runtime.provide<AppConfig>(AppConfig::forOrigin(server.origin()));
  runtime.provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("tok-bench")));
  runtime.provide<SecureStore>(std::make_unique<MemorySecureStore>(runtime.clock()));
  auto backend = std::make_unique<CountingFileBackend>(dir.filePath(QStringLiteral("preferences.json")));
  CountingFileBackend *file = backend.get();
  runtime.provide<PreferenceBackend>(std::move(backend));
  runtime.provide<FallbackPreferenceStore>(std::make_unique<FallbackPreferenceStore>(runtime.clock(), QString()));
  wait(runtime.service<ScopedPrefs>().initialize(runtime.scope()));

  auto messages = std::make_unique<MessageProvider>(runtime);
  // The runtime configuration's reply is the REST client's first success, and its `online`
  // starts a replay: let that (empty) replay pass before the queue is filled.
  while (!messages->runtimeConfigLoaded()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  wait(messages->syncAuthContext(QStringLiteral("10001")));
  WriteQueue &queue = messages->writeQueue();
  const qint64 now = runtime.clock().nowMs();
  for (int i = 0; i < 500; ++i) queue.enqueue(notice(i, now));
  wait(queue.savePendingWriteQueueToLocal());

  // One enqueue into the full queue, until its save is on disk.
  int next = 500;
  const double storedMs = perPassMs(100, [&] {
    queue.enqueue(notice(next++, runtime.clock().nowMs()));
    wait(queue.savePendingWriteQueueToLocal());
  });
  std::printf("enqueue into 500 + compaction + atomic file write: %.2f ms per task (queue %d)\n", storedMs,
              queue.pendingCount());
  const double callerMs = perPassMs(1000, [&] { queue.enqueue(notice(next++, runtime.clock().nowMs())); });
  wait(queue.savePendingWriteQueueToLocal());
  std::printf("enqueue into 500 as the caller pays it (save runs behind): %.3f ms per task\n", callerMs);

  // A burst: 500 failed writes in a row, then until the disk has the last state.
  const int writesBefore = file->writes;
  QElapsedTimer burst;
  burst.start();
  for (int i = 0; i < 500; ++i) queue.enqueue(notice(next++, runtime.clock().nowMs()));
  wait(queue.savePendingWriteQueueToLocal());
  std::printf("burst of 500 enqueues until stored: %.1f ms, %d file writes\n", double(burst.nsecsElapsed()) / 1e6,
              file->writes - writesBefore);

  // The pure steps.
  QList<PendingWriteTask> tasks;
  for (int i = 0; i < 501; ++i) tasks << notice(i, now);
  const double compactMs = perPassMs(200, [&] {
    QList<PendingWriteTask> copy = tasks;
    pending_writes::compact(copy, now);
  });
  std::printf("compaction of 501 tasks: %.3f ms\n", compactMs);
  tasks.removeLast();
  QByteArray text;
  const double encodeMs = perPassMs(200, [&] { text = pending_writes::encode(tasks); });
  std::printf("encoding 500 tasks: %.3f ms (%lld bytes)\n", encodeMs, qlonglong(text.size()));
  const double loadMs = perPassMs(50, [&] { wait(queue.loadPendingWriteQueueFromLocal()); });
  std::printf("loading a stored queue of 500: %.3f ms\n", loadMs);

  // Replay: 500 notice reads (the stand-in answers 404 for unknown notices: done).
  QElapsedTimer replay;
  replay.start();
  runtime.service<AppConnectivityService>().reportState(QStringLiteral("bench"), AppConnectivitySource::api,
                                                        AppConnectivityState::online);
  while (queue.pendingCount() > 0 || queue.isFlushing()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const double replayMs = double(replay.nsecsElapsed()) / 1e6;
  std::printf("replay of 500 queued notice reads against the stand-in: %.0f ms (%.2f ms per task)\n", replayMs,
              replayMs / 500);
  wait(queue.savePendingWriteQueueToLocal());
  messages.reset();
  server.close();
  return 0;
}
