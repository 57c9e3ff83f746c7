/*
 * Starts a downloaded package through a generated shell script that a detached /bin/sh runs, or
 * refuses on Windows. An empty string from launchAfterExit means that the shell was started, not
 * that the script's work succeeded; any other text is the error.
 */
#include "core/services/installer_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include "core/services/private_folder.h"
#include "core/services/update_service.h"
#include "core/utils/update_rules.h"

std::unique_ptr<InstallerLauncherPort> InstallerLauncherPort::createDefault(WindowRuntime &) {
#ifdef Q_OS_WIN
  return std::make_unique<UnsupportedInstallerLauncher>();
#else
  // Beside the package, in the user's own folder: a script under a name that others can
  // guess, in a folder they can write to, could be swapped before it runs.
  return std::make_unique<ShellInstallerLauncher>();
#endif
}

ShellInstallerLauncher::ShellInstallerLauncher(QString scriptFolder)
    : _scriptFolder(scriptFolder.isEmpty() ? UpdateService::defaultDownloadFolder() : std::move(scriptFolder)) {}

QString ShellInstallerLauncher::scriptPath(qint64 processId) const {
  // The process id keeps two running instances from overwriting each other's script: 4242 gives a
  // name ending in "_4242.sh".
  return QDir(_scriptFolder).filePath(QStringLiteral("ravovod_update_%1.sh").arg(processId));
}

QString ShellInstallerLauncher::launchAfterExit(const QString &packagePath, const QStringList &arguments,
                                                qint64 processId) {
  QFile package(packagePath);
  if (!package.exists()) return QCoreApplication::translate("UpdateService", "更新文件不存在");
  // Adds to the bits already set, so 0644 becomes 0744.
  if (!package.setPermissions(package.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner))
    return package.errorString();
  // Must come before the save, since QSaveFile puts its temporary file in the same folder.
  if (const QString folderError = private_folder::ensure(_scriptFolder); !folderError.isEmpty()) return folderError;
  const QString path = scriptPath(processId);
  QSaveFile script(path);
  if (!script.open(QIODevice::WriteOnly)) return script.errorString();
  script.write(update_rules::installerScript(packagePath, arguments, processId).toUtf8());
  // An earlier write error surfaces here, and the final name never holds a half-written script.
  if (!script.commit()) return script.errorString();
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcess process;
  process.setProgram(QStringLiteral("/bin/sh"));
  process.setArguments({path});
  // Null devices keep the script, which outlives this process, from using the application's own
  // streams.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  if (!process.startDetached()) return process.errorString();
  return {};
}

QString UnsupportedInstallerLauncher::launchAfterExit(const QString &, const QStringList &, qint64) {
  return QCoreApplication::translate("UpdateService", "当前平台不支持应用内安装");
}
