#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class UpdateService;
class WindowRuntime;

// Mirrors the window's UpdateService (state, update information, download progress) for
// the screens.
class UpdateProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("UpdateProvider belongs to the window root")
  Q_PROPERTY(QString state READ state NOTIFY changed)
  Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY changed)

 public:
  explicit UpdateProvider(WindowRuntime &runtime);

  QString state() const;
  double downloadProgress() const;

  // Asks for the automatic update check (at once, then every 600 s). The home screen asks
  // once, in the primary window. The check itself is the update service's; until it is
  // built, the request is counted here so that the asking side can be held to its rules.
  void startAutoCheck() { ++_autoCheckRequests; }
  int autoCheckRequests() const { return _autoCheckRequests; }

 signals:
  void changed();

 private:
  UpdateService &_service;
  int _autoCheckRequests = 0;
};
