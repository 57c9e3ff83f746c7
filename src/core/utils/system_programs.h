#pragma once

#include <QString>
#include <QStringList>

// Where the desktop integration's helper programs (reg.exe, netsh.exe, powershell.exe ...)
// are started from. A program named bare would be looked up by the operating system, which
// on Windows tries the program's and the working folder first: a file planted there under
// that name would run in its place. Helpers are therefore always started by a full path
// resolved here, from the system folders only.
namespace system_programs {

// Where to look. On Windows `windowsDir` (SystemRoot, else windir) gives
// <windowsDir>\System32 and, for PowerShell, <windowsDir>\System32\WindowsPowerShell\v1.0.
// Elsewhere `searchPath` (the PATH variable) gives the folders; only absolute entries count,
// so an empty entry or "." (the working folder) is never searched.
struct Locations {
  bool windows = false;
  QString windowsDir;
  QString searchPath;
};

// The locations of the running system (from the environment).
Locations current();

// The folders searched for `program`, in order.
QStringList candidateFolders(const QString &program, const Locations &where);

// The full path of `program`: an absolute path as it is; a bare name found in the
// candidate folders (`exists` says whether a path is an executable file); the empty text for
// a relative path with a folder part, an empty name, or a name found nowhere.
QString resolve(const QString &program, const Locations &where, bool (*exists)(const QString &path));
QString resolve(const QString &program);

}  // namespace system_programs
