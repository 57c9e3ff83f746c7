/*
 * Finds out how the program was installed from the text of a metadata file, and lists the folders
 * where such a file may lie. It touches neither the disk nor the environment: callers pass in the
 * file text and the variables, and parseFileContent relies on parseIniSection for the raw values.
 */
#include "core/models/desktop/installation_metadata.h"


namespace installation_metadata {

QHash<QString, QString> parseIniSection(const QString &text) {
  static const QString header = QStringLiteral("[installation]");
  QHash<QString, QString> values;
  bool inside = false;
  for (const QString &raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();  // also drops the carriage return of "\r\n"
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // Any other header closes the section, and a second matching one opens it again, adding to
      // the same values.
      inside = line.toLower() == header;
      continue;
    }
    if (!inside) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Position 0 would mean an empty key. Only the first "=" separates, so "a=b=c" gives key "a"
    // and value "b=c".
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    if (!key.isEmpty()) values.insert(key, line.mid(eq + 1).trimmed());
  }
  return values;
}

std::optional<InstallationMetadata> parseFileContent(const QString &text, bool sourceIsAuthoritative,
                                                     const QString &sourceDir) {
  const QString source = sourceDir.trimmed();
  // A blank source folder rejects the file even if it lists an InstallDir of its own.
  if (source.isEmpty()) return std::nullopt;
  const QHash<QString, QString> values = parseIniSection(text);
  const QString scope = values.value(QStringLiteral("InstallScope")).trimmed();
  const QString version = values.value(QStringLiteral("DisplayVersion")).trimmed();
  const QString listed = values.value(QStringLiteral("InstallDir")).trimmed();
  const QString folder = sourceIsAuthoritative ? source : (listed.isEmpty() ? source : listed);
  if (scope.isEmpty() || version.isEmpty() || folder.isEmpty()) return std::nullopt;
  return InstallationMetadata{scope, folder};
}

QStringList defaultFolders(const Environment &env) {
  QStringList folders;
  const auto add = [&folders](const QString &folder) {
    // The first occurrence keeps its place, so a folder reached by two routes is listed once, at
    // its higher priority. Blank results from product are dropped here.
    const QString f = folder.trimmed();
    if (!f.isEmpty() && !folders.contains(f)) folders << f;
  };
  const auto product = [](QString base) {
    base = base.trimmed();
    if (!base.startsWith(QLatin1Char('/'))) return QString();  // unset or relative: not formed
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    // Trailing slashes are gone by now, so "/usr/share/" and "/usr/share" give the same folder and
    // the repeat check can match them.
    return base + QLatin1Char('/') + kProductFolder;
  };
  // Taken as it stands, without the product folder appended, because it already is an installation
  // folder.
  add(env.programDir);
  const QString dataHome = env.xdgDataHome.trimmed();
  if (dataHome.startsWith(QLatin1Char('/')))
    add(product(dataHome));
  else if (env.home.trimmed().startsWith(QLatin1Char('/')))
    add(product(env.home.trimmed() + QStringLiteral("/.local/share")));
  QStringList dataDirs;
  for (const QString &dir : env.xdgDataDirs.split(QLatin1Char(':')))
    if (dir.trimmed().startsWith(QLatin1Char('/'))) dataDirs << dir.trimmed();
  // The defaults also apply when the variable is set but holds only relative entries.
  if (dataDirs.isEmpty()) dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
  for (const QString &dir : dataDirs) add(product(dir));
  add(product(QStringLiteral("/opt")));
  return folders;
}

}  // namespace installation_metadata
