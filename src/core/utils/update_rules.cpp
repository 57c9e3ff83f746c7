/*
 * Parses, compares and formats version texts, and builds the texts an update needs. Version
 * handling starts from normalizeVersion(), so "v1.2" and "1.2" are treated alike. isNewerVersion()
 * compares the four numbers versionParts() extracts through parseNumericSegment(), while
 * installerScript() relies on shellSingleQuoted() for its path and arguments.
 */
#include "core/utils/update_rules.h"

#include <limits>

namespace update_rules {

QString normalizeVersion(const std::optional<QString> &text) {
  const QString trimmed = text.value_or(QString()).trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("0.0.0");
  if (trimmed.front() == QLatin1Char('v') || trimmed.front() == QLatin1Char('V')) return trimmed.mid(1);
  return trimmed;
}

QString buildVersionString(const QString &version, const QString &buildNumber) {
  const QString v = normalizeVersion(version);
  const QString b = buildNumber.trimmed();
  if (b.isEmpty() || v.contains(QLatin1Char('+')) || b == QLatin1String("0")) return v;
  return v + QLatin1Char('+') + b;
}

qint64 parseNumericSegment(const QString &piece) {
  const QString t = piece.trimmed();
  // Compares with '0' to '9' because QChar::isDigit() would also accept digits of other scripts.
  qsizetype start = 0;
  while (start < t.size() && !(t[start] >= QLatin1Char('0') && t[start] <= QLatin1Char('9'))) ++start;
  if (start == t.size()) return 0;
  qsizetype end = start;
  while (end < t.size() && t[end] >= QLatin1Char('0') && t[end] <= QLatin1Char('9')) ++end;
  bool ok = false;
  const qint64 value = t.mid(start, end - start).toLongLong(&ok);
  return ok ? value : 0;
}

std::array<qint64, 4> versionParts(const QString &version) {
  const QString n = normalizeVersion(version);
  const QString core = n.split(QLatin1Char('+')).first().split(QLatin1Char('-')).first().trimmed();
  const QStringList pieces = core.split(QLatin1Char('.'));
  std::array<qint64, 4> parts{0, 0, 0, 0};
  // Missing pieces stay 0, so "1.2" equals "1.2.0".
  for (int i = 0; i < 3 && i < pieces.size(); ++i) parts[size_t(i)] = parseNumericSegment(pieces[i]);
  const qsizetype plus = n.indexOf(QLatin1Char('+'));
  if (plus >= 0) {
    parts[3] = parseNumericSegment(n.mid(plus + 1).split(QLatin1Char('+')).first());
  } else {
    // Splits the whole text, not the core, so in "1.2.3-rc.5" the fourth piece gives build 5.
    const QStringList all = n.split(QLatin1Char('.'));
    if (all.size() >= 4) parts[3] = parseNumericSegment(all[3]);
  }
  return parts;
}

// Parts compare as numbers, so 1.10.0 is newer than 1.9.5 although it sorts lower as text. Equal
// parts give false.
bool isNewerVersion(const QString &current, const QString &candidate) {
  const auto a = versionParts(current);
  const auto b = versionParts(candidate);
  for (size_t i = 0; i < 4; ++i) {
    if (a[i] != b[i]) return b[i] > a[i];
  }
  return false;
}

QString normalizeServerBase(const QString &url) {
  QString base = url.trimmed();
  // The slash goes first so that an address ending in "/version.json/" is still recognised below.
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);
  static const QString kVersionFile = QStringLiteral("/version.json");
  if (base.endsWith(kVersionFile, Qt::CaseInsensitive)) base.chop(kVersionFile.size());
  return base;
}

QString packageFileName(const QString &version, const QString &suffix) {
  QString name = normalizeVersion(version);
  for (QChar &c : name) {
    const char16_t u = c.unicode();
    // Path separators are not kept, so "1.2/3" becomes "1.2_3" and the result stays a single file
    // name.
    const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                      u == '_' || u == '+' || u == '-';
    if (!keep) c = QLatin1Char('_');
  }
  return QStringLiteral("update_") + name + suffix;
}

QString platformPackageSuffix() {
#ifdef Q_OS_WIN
  return QStringLiteral(".exe");
#else
  return QStringLiteral(".run");
#endif
}

QString formatSpeed(double bytesPerSecond) {
  // The unit is chosen before rounding: 1023.6 gives "1024 B/s", while 1536 gives "1.50 KB/s".
  if (bytesPerSecond < 1024) return QString::number(qRound64(bytesPerSecond)) + QStringLiteral(" B/s");
  if (bytesPerSecond >= 1048576) return QString::number(bytesPerSecond / 1048576, 'f', 2) + QStringLiteral(" MB/s");
  return QString::number(bytesPerSecond / 1024, 'f', 2) + QStringLiteral(" KB/s");
}

QString shellSingleQuoted(const QString &text) {
  QString out = text;
  // A quote cannot be escaped inside single quotes, so the text is closed, an escaped quote added
  // and the text reopened: it's becomes 'it'\''s'.
  out.replace(QLatin1Char('\''), QLatin1String("'\\''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString installerScript(const QString &packagePath, const QStringList &arguments, qint64 pid) {
  QStringList quoted;
  for (const QString &a : arguments) quoted << shellSingleQuoted(a);
  QString script;
  script += QStringLiteral("#!/bin/sh\n");
  script += QStringLiteral("setup_path=") + shellSingleQuoted(packagePath) + QLatin1Char('\n');
  script += QStringLiteral("parent_pid=") + QString::number(pid) + QLatin1Char('\n');
  // Signal 0 delivers nothing and only tests whether the process can be signalled. The loop polls
  // once a second, holding the installer back until the process is gone.
  script += QStringLiteral("while kill -0 \"$parent_pid\" 2>/dev/null; do sleep 1; done\n");
  // exec replaces the shell, so no shell waits behind the installer.
  script += QStringLiteral("exec \"$setup_path\"") + (quoted.isEmpty() ? QString() : QLatin1Char(' ') + quoted.join(QLatin1Char(' '))) +
            QLatin1Char('\n');
  return script;
}

}  // namespace update_rules
