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

 signals:
  void changed();

 private:
  UpdateService &_service;
};
