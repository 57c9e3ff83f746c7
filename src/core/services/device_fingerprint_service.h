#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/services/auth_token_source.h"

class SharedTextResult;
class WindowRuntime;

// A stable identifier of the installation, sent with the sign-in and captcha requests.
// Created once ("qt_windows_" + UUID v4) and kept process-wide under the global preference
// "device_fingerprint_v1", so every window sends the same value once it is stored.
class DeviceFingerprintService : public QObject, public DeviceFingerprintSource {
  Q_OBJECT
 public:
  static inline const QString kPreferenceKey = QStringLiteral("device_fingerprint_v1");
  static inline const QString kPrefix = QStringLiteral("qt_windows_");

  explicit DeviceFingerprintService(WindowRuntime &runtime);
  ~DeviceFingerprintService() override;

  // The fingerprint, loaded or created and stored on first use. Never throws; concurrent
  // calls share one load.
  QCoro::Task<QString> getOrCreate() override;

  // Trimmed, begins with "qt_" and longer than 19 characters.
  static bool isValid(const QString &value);
  static QString generate();

  // Registers this window's service as the REST client's fingerprint source (once).
  static void registerWith(WindowRuntime &runtime);

 private:
  QCoro::Task<QString> _load();

  WindowRuntime &_runtime;
  std::optional<QString> _fingerprint;
  std::shared_ptr<SharedTextResult> _pendingLoad;
};

class DeviceFingerprintServiceSource : public DeviceFingerprintSource {
 public:
  explicit DeviceFingerprintServiceSource(DeviceFingerprintService &service) : _service(service) {}
  QCoro::Task<QString> getOrCreate() override { return _service.getOrCreate(); }

 private:
  DeviceFingerprintService &_service;
};
