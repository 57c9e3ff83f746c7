#pragma once

#include <QObject>
#include <QVariantMap>
#include <optional>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// Push registration as the mobile builds know it. The desktop has none: registration
// answers false at once, unregistration does nothing, and the three streams never emit.
class MobilePushService : public QObject {
  Q_OBJECT
 public:
  explicit MobilePushService(WindowRuntime &runtime);

  QCoro::Task<bool> registerCurrentDevice();
  QCoro::Task<void> unregisterCurrentDevice();

  const std::optional<QVariantMap> &pendingTapPayload() const { return _pendingTapPayload; }
  void consumePendingTapPayload() { _pendingTapPayload.reset(); }

 signals:
  void notificationTapped(const QVariantMap &payload);
  void foregroundMessage(const QVariantMap &payload);
  void tokenRefreshed(const QString &token);

 private:
  std::optional<QVariantMap> _pendingTapPayload;
};
