#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// How and where the running workstation is installed, for the updater (which must install
// with the same scope into the same folder). The installer writes "install-metadata.ini"
// into the installation folder; only its [Installation] section counts.
struct InstallationMetadata {
  QString installScope;  // as the installer wrote it ("current_user" or "all_users"), trimmed
  QString installDir;    // trimmed
  bool operator==(const InstallationMetadata &) const = default;
};

namespace installation_metadata {

inline const QString kFileName = QStringLiteral("install-metadata.ini");
inline const QString kProductFolder = QStringLiteral("RavovodChat");

// The key/value lines of the [Installation] section (header compared in lower case, keys
// exactly): comment lines (";", "#"), lines without "=" or beginning with "=" and keys
// outside the section are ignored; a later key replaces an earlier one.
QHash<QString, QString> parseIniSection(const QString &text);

// The record from a file's text, or nullopt unless scope, version and folder are all there.
// The folder is `sourceDir` itself when the file lies beside the running program
// (`sourceIsAuthoritative`); otherwise the file's InstallDir, else `sourceDir`.
std::optional<InstallationMetadata> parseFileContent(const QString &text, bool sourceIsAuthoritative,
                                                     const QString &sourceDir);

// The folders whose metadata file is read, in order, without repeats: the program's own
// folder, then the current user's default installation folder ($XDG_DATA_HOME, else
// $HOME/.local/share, followed by "/RavovodChat"), then the system-wide ones (each folder of
// $XDG_DATA_DIRS, else /usr/local/share and /usr/share, followed by "/RavovodChat"; and
// /opt/RavovodChat). A folder that cannot be formed (an unset variable) is left out.
struct Environment {
  QString programDir;
  QString xdgDataHome;
  QString home;
  QString xdgDataDirs;
};
QStringList defaultFolders(const Environment &env);

}  // namespace installation_metadata
