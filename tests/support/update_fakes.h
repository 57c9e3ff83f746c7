#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/services/application_shutdown.h"
#include "core/services/installer_launcher.h"
#include "core/utils/update_rules.h"

// Recording stand-ins for the update flow's platform ports.

// Records every launch with the script text the real launcher would write; answers `failure`.
class RecordingInstallerLauncher final : public InstallerLauncherPort {
 public:
  struct Launch {
    QString packagePath;
    QStringList arguments;
    qint64 processId = 0;
    QString script;
  };
  QString launchAfterExit(const QString &packagePath, const QStringList &arguments, qint64 processId) override {
    launches << Launch{packagePath, arguments, processId, update_rules::installerScript(packagePath, arguments, processId)};
    return failure;
  }
  QList<Launch> launches;
  QString failure;
};

// Counts the shutdown requests instead of closing anything.
class RecordingShutdown final : public ApplicationShutdownPort {
 public:
  void shutdownFromAnyWindow() override { ++requests; }
  int requests = 0;
};
