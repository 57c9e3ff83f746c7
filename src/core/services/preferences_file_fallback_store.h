#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/services/preferences_file_fallback.h"
#include "core/utils/settle_once.h"

class Clock;
class WindowRuntime;

// The window's file fallback for preferences: a small key-value store kept in
// `preferences_fallback.json` (see prefs_file::fallbackFilePath), which every window of the
// process shares. GlobalPrefs and ScopedPrefs switch to it when the platform store fails or
// hangs. When the file cannot be used it keeps its values in memory for the window's life.
//
// A write changes only the keys it names in the shared file (re-read, merge, atomic replace),
// so windows never erase each other's values. Writes of one window are serialised.
class FallbackPreferenceStore : public QObject {
  Q_OBJECT
 public:
  explicit FallbackPreferenceStore(WindowRuntime &runtime);
  // `path` empty: no file, memory only.
  FallbackPreferenceStore(Clock &clock, QString path, QObject *parent = nullptr);
  ~FallbackPreferenceStore() override;

  // Loads the file once; concurrent and later calls share that load.
  QCoro::Task<void> initialize();
  bool isReady() const { return _ready; }
  bool isPersistent() const { return _persistent; }
  QString path() const { return _path; }

  // In-memory reads; they do not wait for initialisation.
  std::optional<QVariant> get(const QString &key) const { return _values.value(key); }
  bool containsKey(const QString &key) const { return _values.contains(key); }
  QStringList keys() const { return _values.keys(); }

  // Waits for initialisation, stores the value, then writes the file. Answers true; a secret
  // key (operator token, translator credentials) is refused with false and stored nowhere.
  QCoro::Task<bool> set(QString key, QVariant value);
  QCoro::Task<bool> remove(QString key);

 signals:
  void initialized();

 private:
  QCoro::Task<void> runInitialize();
  QCoro::Task<void> persist(prefs_file::Change change);
  QCoro::Task<void> drain();
  void settleWaitersUpTo(quint64 completed);

  Clock &_clock;
  QString _path;
  prefs_file::PrefMap _values;
  bool _persistent = false;
  bool _ready = false;
  bool _initializing = false;
  // The write chain: changes wait here; one drain at a time writes them in order. Each
  // change's writer waits on its own latch (by ticket, in order).
  struct Waiter {
    quint64 ticket;
    std::shared_ptr<SettleRace<bool>> written;
  };
  QList<prefs_file::Change> _queue;
  QList<Waiter> _waiters;
  quint64 _issued = 0;
  quint64 _completed = 0;
  bool _draining = false;
};
