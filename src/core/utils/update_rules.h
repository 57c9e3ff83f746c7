#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The text rules of updates: version texts, their comparison, the package file name, the
// speed text and the installer script. Pure functions, one place for every caller (the
// update service, the screens that show a version, the tests).
namespace update_rules {

// Trimmed; empty gives "0.0.0"; otherwise one leading "v" or "V" removed (only one).
QString normalizeVersion(const std::optional<QString> &text);
// normalizeVersion(version), with "+" and the trimmed build number appended unless the
// build is empty or exactly "0" or the version already carries a "+".
QString buildVersionString(const QString &version, const QString &buildNumber);

// The first run of decimal digits of the trimmed piece; 0 without digits or when the run
// does not fit a signed 64-bit integer ("3beta" 3, "rc1" 1, "beta" 0).
qint64 parseNumericSegment(const QString &piece);
// [major, minor, patch, build]: the part before "+" and "-" split at "."; the build is the
// number after the first "+", else the fourth dot piece of the whole text, else 0.
std::array<qint64, 4> versionParts(const QString &version);
// True when `candidate` is newer than `current` (the first differing part decides).
bool isNewerVersion(const QString &current, const QString &candidate);

// The update server base: trimmed, one trailing "/" removed, then a trailing
// "/version.json" (any letter case) removed.
QString normalizeServerBase(const QString &url);

// "update_" + the normalised version with every character other than an ASCII letter, a
// digit, ".", "_", "+" and "-" replaced by "_" + `suffix`.
QString packageFileName(const QString &version, const QString &suffix);
// The installer package suffix of this platform (".exe" on Windows, ".run" elsewhere).
QString platformPackageSuffix();

// Bytes per second as "512 B/s", "2.00 KB/s", "1.50 MB/s".
QString formatSpeed(double bytesPerSecond);

// A text between single quotes for a POSIX shell: every "'" becomes '\''.
QString shellSingleQuoted(const QString &text);
// The script that waits for the process `pid` to end and then runs the installer at
// `packagePath` with `arguments`. Every text from outside enters only single-quoted.
QString installerScript(const QString &packagePath, const QStringList &arguments, qint64 pid);

}  // namespace update_rules
