#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

#include <qcoro/qcorotask.h>

class Clock;
class FallbackPreferenceStore;
class PreferenceBackend;
class WindowRuntime;

// The preferences that are the same for every window, under plain keys of the shared
// platform store: `app_locale`, `device_fingerprint_v1` and the update keys (`update_…`). Each window holds its own
// instance (with the window's clock for the 2 s limits); when the platform store fails or
// does not answer in time the window switches, for good, to the file fallback.
class GlobalPrefs : public QObject {
  Q_OBJECT
 public:
  explicit GlobalPrefs(WindowRuntime &runtime);
  GlobalPrefs(Clock &clock, PreferenceBackend &backend, FallbackPreferenceStore &fallback, QObject *parent = nullptr);

  QCoro::Task<void> initialize();
  // The text under `key`; throws AppException when the platform store holds another kind.
  std::optional<QString> getString(const QString &key) const;
  // Writes a text; a secret key is refused (false) and stored nowhere.
  QCoro::Task<bool> setString(QString key, QString value);

  // Any stored value under `key` (text, number, flag), as stored.
  std::optional<QVariant> value(const QString &key) const;
  // Writes a value of any kind; a secret key is refused (false) and stored nowhere.
  QCoro::Task<bool> setValue(QString key, QVariant value);
  // Removes `key`; true when the store took the change.
  QCoro::Task<bool> remove(QString key);

  bool usesFallback() const { return _fallback; }

 private:
  QCoro::Task<void> switchToFallback(const QString &reason);

  Clock &_clock;
  PreferenceBackend &_backend;
  FallbackPreferenceStore &_store;
  QPointer<PreferenceBackend> _handle;
  bool _fallback = false;
};
