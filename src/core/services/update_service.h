#pragma once

#include <QObject>
#include <QString>

class WindowRuntime;

// The window's update service: knows where the update server lives and how often the
// automatic check runs. The check, download and install steps build on this.
class UpdateService : public QObject {
  Q_OBJECT
 public:
  static constexpr int kAutoCheckIntervalMs = 600000;

  explicit UpdateService(WindowRuntime &runtime);

  // Keeps the update server base: trimmed, one trailing "/" removed, then a trailing
  // "/version.json" (any letter case) removed; sets the automatic check interval.
  void configure(const QString &updateServerUrl);
  static QString normalizeServerBase(const QString &updateServerUrl);

  const QString &serverBase() const { return _serverBase; }
  int autoCheckIntervalMs() const { return _autoCheckIntervalMs; }
  bool isConfigured() const { return _configured; }

  // "idle" until a check runs.
  const QString &state() const { return _state; }
  double downloadProgress() const { return _downloadProgress; }

 signals:
  void stateChanged();
  void updateInfoChanged();
  void downloadProgressChanged();

 private:
  QString _serverBase;
  int _autoCheckIntervalMs = 0;
  bool _configured = false;
  QString _state = QStringLiteral("idle");
  double _downloadProgress = 0;
};
