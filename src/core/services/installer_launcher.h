#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class WindowRuntime;

// Starts a downloaded installer package once this process has ended. The launcher hands
// the package path, its arguments and our process id to a small detached script that
// waits for the process to end and then runs the package; it returns as soon as that
// script has started, never waiting for the installer.
class InstallerLauncherPort {
 public:
  virtual ~InstallerLauncherPort() = default;
  // Empty on success; otherwise the failure's text.
  virtual QString launchAfterExit(const QString &packagePath, const QStringList &arguments, qint64 processId) = 0;

  // The shell script launcher on Linux and other POSIX systems; on Windows a launcher that
  // refuses (the Windows launch is not part of this build).
  static std::unique_ptr<InstallerLauncherPort> createDefault(WindowRuntime &runtime);
};

// Writes update_rules::installerScript into `scriptFolder` (a folder of the user's own,
// made mode 0700; the update download folder when none is given), marks the package executable and
// starts `/bin/sh <script>` detached.
class ShellInstallerLauncher final : public InstallerLauncherPort {
 public:
  explicit ShellInstallerLauncher(QString scriptFolder = {});
  QString launchAfterExit(const QString &packagePath, const QStringList &arguments, qint64 processId) override;
  // The path of the script written for `processId`.
  QString scriptPath(qint64 processId) const;

 private:
  QString _scriptFolder;
};

// Refuses every launch with a fixed text (platforms without a launcher).
class UnsupportedInstallerLauncher final : public InstallerLauncherPort {
 public:
  QString launchAfterExit(const QString &, const QStringList &, qint64) override;
};
