#pragma once

#include <QObject>
#include <optional>

#include "core/models/app_connectivity.h"

class WindowRuntime;

// The window's connectivity stream. Publishers (the REST client, the realtime channel,
// the captcha client) report what they observe; listeners connect to `stream`. Each event
// is delivered after reportState()/report() returns (queued), in the order reported, to
// the listeners connected at that time.
class AppConnectivityService : public QObject {
  Q_OBJECT
 public:
  explicit AppConnectivityService(WindowRuntime &runtime);
  ~AppConnectivityService() override;

  // Makes an event stamped with the window clock's local time and publishes it.
  void reportState(const QString &message, AppConnectivitySource source, AppConnectivityState state,
                   std::optional<int> statusCode = std::nullopt);
  void report(const AppConnectivityEvent &event);

 signals:
  void stream(const AppConnectivityEvent &event);

 private:
  WindowRuntime &_runtime;
};
