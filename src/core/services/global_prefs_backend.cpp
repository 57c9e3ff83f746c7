/*
 * Implements the preference store twice, as a JSON file and as a scriptable in-memory store. The
 * file store loads a copy in open() and answers reads from it; write() and remove() change that
 * copy at once, while the file follows on a worker thread. Changes collect in _pending, and
 * writeNext() takes them batch by batch until none are left. Worker callbacks hold a QPointer,
 * because the store may be destroyed before they run.
 */
#include "core/services/global_prefs_backend.h"

#include <QDir>
#include <QStandardPaths>

#include "core/utils/app_exception.h"
#include "core/window/window_runtime.h"

namespace prefs {

bool isSecretKey(const QString &key) {
  QString raw = key.trimmed();
  static const QString scopePrefix = QStringLiteral("window_scope.");
  if (raw.startsWith(scopePrefix)) {
    // Drops the scope, which must not contain a dot itself: "window_scope.w1.token" is compared as
    // "token". Without a second dot the name becomes empty and matches no secret. The comparison
    // is exact and case-sensitive.
    const int dot = raw.indexOf(QLatin1Char('.'), scopePrefix.size());
    raw = dot < 0 ? QString() : raw.mid(dot + 1);
  }
  static const QStringList secrets = {
      QStringLiteral("token"),
      QStringLiteral("settings_translator_api_key"),
      QStringLiteral("settings_baidu_secret_key"),
      QStringLiteral("settings_youdao_app_secret"),
      QStringLiteral("settings_deepl_api_key"),
  };
  return secrets.contains(raw);
}

}  // namespace prefs

std::unique_ptr<PreferenceBackend> PreferenceBackend::createDefault(WindowRuntime &) {
  return std::make_unique<FilePreferenceBackend>(FilePreferenceBackend::defaultPath());
}

// --- FilePreferenceBackend -------------------------------------------------------------

FilePreferenceBackend::FilePreferenceBackend(QString path, QObject *parent)
    : PreferenceBackend(parent), _path(std::move(path)) {}

QString FilePreferenceBackend::defaultPath() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir(base).filePath(QStringLiteral("RavovodChat/preferences.json"));
}

void FilePreferenceBackend::open(Done done) {
  if (_open) {
    done({});
    return;
  }
  // Callers that arrive during a load join the list and share its outcome. After a failed load
  // _open stays false, so the next call loads again.
  _openWaiters.append(std::move(done));
  if (_opening) return;
  _opening = true;
  QPointer<FilePreferenceBackend> self(this);
  const QString path = _path;
  prefs::onWorker<prefs_file::PrefMap>([path] { return prefs_file::load(path); },
                                       [self](prefs::WorkerResult<prefs_file::PrefMap> result) {
                                         if (!self) return;
                                         self->_opening = false;
                                         if (result.value) {
                                           self->_map = *result.value;
                                           self->_open = true;
                                         }
                                         // Taken out of the member first, because a callback may
                                         // call open() again and append to the list, or destroy
                                         // the store.
                                         const QList<Done> waiters = std::exchange(self->_openWaiters, {});
                                         for (const Done &d : waiters) d(result.error);
                                       });
}

void FilePreferenceBackend::write(const QString &key, const QVariant &value, Done done) {
  // A read straight after this call sees the new value before the file does. A failed file write
  // does not undo it.
  _map.set(key, prefs_file::normaliseValue(value));
  apply({key, value}, std::move(done));
}

void FilePreferenceBackend::remove(const QString &key, Done done) {
  _map.remove(key);
  apply({key, std::nullopt}, std::move(done));
}

void FilePreferenceBackend::apply(prefs_file::Change change, Done done) {
  _pending.append({std::move(change), std::move(done)});
  // With a write under way the change just waits. Of three quick changes, the first is written
  // alone and the other two go together in a second write.
  if (!_writing) writeNext();
}

void FilePreferenceBackend::writeNext() {
  _writing = !_pending.isEmpty();
  if (!_writing) return;
  const QList<PendingChange> batch = std::exchange(_pending, {});
  QList<prefs_file::Change> changes;
  QList<Done> waiters;
  for (const PendingChange &pending : batch) {
    changes.append(pending.change);
    waiters.append(pending.done);
  }
  QPointer<FilePreferenceBackend> self(this);
  const QString path = _path;
  prefs::onWorker<bool>(
      [path, changes] {
        prefs_file::applyChanges(path, changes);
        return true;
      },
      [self, waiters](prefs::WorkerResult<bool> result) {
        // The callbacks are held by the lambda, so they are answered even when the store is gone.
        // _writing is still true while they run, so a change they ask for is queued and does not
        // start a second write beside this one.
        for (const Done &done : waiters) done(result.error);
        if (self) self->writeNext();
      });
}

// --- MemoryPreferenceBackend -----------------------------------------------------------

MemoryPreferenceBackend::MemoryPreferenceBackend(QObject *parent) : PreferenceBackend(parent) {}

// A step is counted even if it hangs. The hang setting is read when the step is asked, but the
// failure setting only when it finishes, so a queued step still picks up a setFailure() made in
// between. A hung step's callback is kept and never called.
void MemoryPreferenceBackend::answer(Op op, Done done, std::function<void()> apply) {
  _counts[int(op)] += 1;
  if (_hang.value(int(op))) {
    _hanging.append(std::move(done));
    return;
  }
  auto finish = [this, op, done = std::move(done), apply = std::move(apply)] {
    if (_failures.contains(int(op))) {
      done(_failures.value(int(op)));
      return;
    }
    apply();
    done({});
  };
  if (_immediate)
    finish();
  else
    QMetaObject::invokeMethod(this, std::move(finish), Qt::QueuedConnection);
}

void MemoryPreferenceBackend::open(Done done) {
  answer(Op::Open, std::move(done), [this] { _open = true; });
}

void MemoryPreferenceBackend::write(const QString &key, const QVariant &value, Done done) {
  // Runs only when the step succeeds, so a failed or hung write leaves neither a recorded key nor
  // a value.
  answer(Op::Write, std::move(done), [this, key, value] {
    _writtenKeys.append(key);
    _map.set(key, prefs_file::normaliseValue(value));
  });
}

void MemoryPreferenceBackend::remove(const QString &key, Done done) {
  answer(Op::Remove, std::move(done), [this, key] { _map.remove(key); });
}
