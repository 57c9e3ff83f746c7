/*
 * Turns a bare program name into a full path by trying it in a list of absolute folders, in order,
 * and taking the first hit. The one-argument resolve() passes the environment read by current()
 * and the isExecutableFile() check to the three-argument form, which reads neither environment nor
 * disk itself. The platform is a run-time flag in the locations, so the path rules of both systems
 * compile everywhere.
 */
#include "core/utils/system_programs.h"

#include <QDir>
#include <QFileInfo>

namespace system_programs {

namespace {
bool isExecutableFile(const QString &path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

// A drive letter with no slash after it, as in C:tool.exe, does not count: Windows reads that
// relative to the drive's current folder.
bool isAbsolute(const QString &path, bool windows) {
  if (windows) {
    // C:\..., C:/..., \\server\share
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
        (path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/')))
      return true;
    return path.startsWith(QLatin1String("\\\\"));
  }
  return path.startsWith(QLatin1Char('/'));
}

QString joined(const QString &folder, const QString &name, bool windows) {
  const QChar sep = windows ? QLatin1Char('\\') : QLatin1Char('/');
  QString base = folder;
  while (base.size() > 1 && (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\')))) base.chop(1);
  return base + sep + name;
}
}  // namespace

Locations current() {
  Locations where;
#ifdef Q_OS_WIN
  where.windows = true;
  where.windowsDir = qEnvironmentVariable("SystemRoot").trimmed();
  if (where.windowsDir.isEmpty()) where.windowsDir = qEnvironmentVariable("windir").trimmed();
#endif
  where.searchPath = qEnvironmentVariable("PATH");
  return where;
}

QStringList candidateFolders(const QString &program, const Locations &where) {
  QStringList folders;
  if (where.windows) {
    const QString root = where.windowsDir.trimmed();
    // With no absolute Windows folder the list stays empty, so a bare name resolves to nothing.
    if (!isAbsolute(root, true)) return folders;
    const QString system32 = joined(root, QStringLiteral("System32"), true);
    if (program.compare(QLatin1String("powershell.exe"), Qt::CaseInsensitive) == 0)
      folders << joined(system32, QStringLiteral("WindowsPowerShell\\v1.0"), true);
    folders << system32;
    return folders;
  }
  for (const QString &entry : where.searchPath.split(QLatin1Char(':'))) {
    const QString folder = entry.trimmed();
    // A repeated folder keeps its first place, so the precedence of the search path is unchanged.
    if (!isAbsolute(folder, false) || folders.contains(folder)) continue;
    folders << folder;
  }
  return folders;
}

QString resolve(const QString &program, const Locations &where, bool (*exists)(const QString &path)) {
  const QString name = program.trimmed();
  if (name.isEmpty()) return {};
  // Returned without calling `exists`, so the file may be absent.
  if (isAbsolute(name, where.windows)) return name;
  if (name.contains(QLatin1Char('/')) || (where.windows && name.contains(QLatin1Char('\\')))) return {};
  for (const QString &folder : candidateFolders(name, where)) {
    const QString path = joined(folder, name, where.windows);
    if (exists(path)) return path;
  }
  return {};
}

QString resolve(const QString &program) { return resolve(program, current(), isExecutableFile); }

}  // namespace system_programs
