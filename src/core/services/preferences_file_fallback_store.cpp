#include "core/services/preferences_file_fallback_store.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "core/services/global_prefs_backend.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

FallbackPreferenceStore::FallbackPreferenceStore(WindowRuntime &runtime)
    : FallbackPreferenceStore(runtime.clock(), prefs_file::fallbackFilePath()) {}

FallbackPreferenceStore::FallbackPreferenceStore(Clock &clock, QString path, QObject *parent)
    : QObject(parent), _clock(clock), _path(std::move(path)) {}

QCoro::Task<void> FallbackPreferenceStore::initialize() {
  if (_ready) co_return;
  if (_initializing) {
    QPointer<FallbackPreferenceStore> self(this);
    co_await qCoro(this, &FallbackPreferenceStore::initialized);
    co_return;
  }
  co_await runInitialize();
}

QCoro::Task<void> FallbackPreferenceStore::runInitialize() {
  QPointer<FallbackPreferenceStore> self(this);
  _initializing = true;
  if (_path.isEmpty()) {
    qCWarning(lcPrefs).noquote() << "持久化降级存储缺少可用用户目录，暂时使用内存会话";
  } else {
    using Loaded = prefs::WorkerResult<std::pair<prefs_file::PrefMap, QString>>;
    const QString path = _path;
    // Built before awaiting: a capturing lambda must not be a temporary of a co_await expression.
    auto loadedStep = prefs::boundedStep<Loaded>(_clock, prefs::kStepLimitMs, [path](auto done) {
      prefs::onWorker<std::pair<prefs_file::PrefMap, QString>>(
          [path] {
            if (!QDir().mkpath(QFileInfo(path).absolutePath()))
              throw AppException(QStringLiteral("无法创建目录 %1").arg(QFileInfo(path).absolutePath()));
            QString decodeError;
            prefs_file::PrefMap map = prefs_file::load(path, &decodeError);
            return std::make_pair(map, decodeError);
          },
          std::move(done));
    });
    auto loaded = co_await std::move(loadedStep);
    if (!self) co_return;
    if (!loaded) {
      _path.clear();
      qCWarning(lcPrefs).noquote() << "持久化降级存储初始化失败，暂时使用内存会话: " + QStringLiteral("超时");
    } else if (!loaded->value) {
      _path.clear();
      qCWarning(lcPrefs).noquote() << "持久化降级存储初始化失败，暂时使用内存会话: " + loaded->error;
    } else {
      const auto &[map, decodeError] = *loaded->value;
      if (!decodeError.isEmpty()) qCWarning(lcPrefs).noquote() << "持久化降级存储内容无效，已忽略: " + decodeError;
      // Values set in memory before the load finished win over the file's.
      for (const QString &key : map.keys())
        if (!_values.contains(key)) _values.set(key, *map.value(key));
      _persistent = true;
    }
  }
  _ready = true;
  _initializing = false;
  emit initialized();
}

QCoro::Task<bool> FallbackPreferenceStore::set(QString key, QVariant value) {
  QPointer<FallbackPreferenceStore> self(this);
  co_await initialize();
  if (!self) co_return false;
  if (prefs::isSecretKey(key)) {
    qCWarning(lcPrefs).noquote() << "拒绝以明文保存敏感键:" << key;
    co_return false;
  }
  const QVariant stored = prefs_file::normaliseValue(value);
  _values.set(key, stored);
  // Named first: a braced temporary must not be part of a co_await expression (GCC 12
  // destroys it twice).
  prefs_file::Change change{key, stored};
  co_await persist(std::move(change));
  co_return true;
}

QCoro::Task<bool> FallbackPreferenceStore::remove(QString key) {
  QPointer<FallbackPreferenceStore> self(this);
  co_await initialize();
  if (!self) co_return false;
  _values.remove(key);
  prefs_file::Change change{key, std::nullopt};
  co_await persist(std::move(change));
  co_return true;
}

FallbackPreferenceStore::~FallbackPreferenceStore() {
  // Writers still waiting are let go; they find the store gone.
  for (const Waiter &w : std::exchange(_waiters, {})) w.written->settle(false);
}

QCoro::Task<void> FallbackPreferenceStore::persist(prefs_file::Change change) {
  // Each write waits on its own latch, settled exactly once by the drain that completes it:
  // a shared "writes completed" signal could resume a waiter twice when two batches finish
  // in one pass (the resume is queued), the second time after its frame is gone.
  auto written = std::make_shared<SettleRace<bool>>();
  _waiters.append(Waiter{++_issued, written});
  _queue.append(std::move(change));
  if (!_draining) runDetached(drain(), QStringLiteral("FallbackPreferenceStore.write"));
  if (written->isPending()) co_await qCoro(written.get(), &SettleOnce::settled);
}

void FallbackPreferenceStore::settleWaitersUpTo(quint64 completed) {
  while (!_waiters.isEmpty() && _waiters.first().ticket <= completed) _waiters.takeFirst().written->settle(true);
}

QCoro::Task<void> FallbackPreferenceStore::drain() {
  QPointer<FallbackPreferenceStore> self(this);
  _draining = true;
  while (!_queue.isEmpty()) {
    // Every change queued so far goes into one file write, in order.
    const QList<prefs_file::Change> batch = std::exchange(_queue, {});
    if (_persistent && !_path.isEmpty()) {
      const QString path = _path;
      using Written = prefs::WorkerResult<bool>;
      // Built before awaiting: a capturing lambda must not be a temporary of a co_await expression.
      auto writtenStep = prefs::boundedStep<Written>(_clock, prefs::kStepLimitMs, [path, batch](auto done) {
        prefs::onWorker<bool>(
            [path, batch] {
              prefs_file::applyChanges(path, batch);
              return true;
            },
            std::move(done));
      });
      auto written = co_await std::move(writtenStep);
      if (!self) co_return;
      if (!written || !written->value) {
        _persistent = false;
        qCWarning(lcPrefs).noquote() << "持久化降级存储写入失败，已暂时保留内存会话: " +
                                            (written ? written->error : QStringLiteral("超时"));
      }
    }
    _completed += quint64(batch.size());
    settleWaitersUpTo(_completed);
  }
  _draining = false;
}
