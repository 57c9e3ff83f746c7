/*
 * Looks in the user's GTK settings files, once at construction, for a request to stop animations
 * and keeps the answer in a flag. The gtk-4.0 file is read before the gtk-3.0 one, and either of
 * them asking is enough.
 */
#include "core/services/motion_preference.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

std::unique_ptr<MotionPreferencePort> MotionPreferencePort::createDefault(WindowRuntime &) {
  return std::make_unique<DesktopMotionPreference>();
}

DesktopMotionPreference::DesktopMotionPreference() {
#if defined(Q_OS_LINUX)
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  for (const char *folder : {"gtk-4.0", "gtk-3.0"}) {
    QFile file(QDir(config).filePath(QString::fromLatin1(folder) + QStringLiteral("/settings.ini")));
    // A missing file has size 0 and drops out at open; one above 64 KiB is skipped unread.
    if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly)) continue;
    if (disabledBySettingsText(QString::fromUtf8(file.readAll()))) {
      _disabled = true;
      return;
    }
  }
#endif
}

bool DesktopMotionPreference::disabledBySettingsText(const QString &iniText) {
  static const QRegularExpression kLine(QStringLiteral("^\\s*gtk-enable-animations\\s*=\\s*(\\S+)\\s*$"),
                                        QRegularExpression::MultilineOption);
  // Only the first matching line counts, even if the key is repeated.
  const QRegularExpressionMatch m = kLine.match(iniText);
  if (!m.hasMatch()) return false;
  const QString value = m.captured(1).toLower();
  return value == u"false" || value == u"0";
}
