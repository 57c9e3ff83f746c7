#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class WindowRuntime;

// The status bar's system monitor: runs while an operator is signed in.
class SystemMonitorProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SystemMonitorProvider belongs to the window root")
  Q_PROPERTY(bool running READ running NOTIFY changed)

 public:
  explicit SystemMonitorProvider(WindowRuntime &runtime);

  void syncAuthScope(bool signedIn);
  bool running() const { return _running; }

 signals:
  void changed();

 private:
  bool _running = false;
};
