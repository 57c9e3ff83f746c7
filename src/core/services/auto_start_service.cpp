#include "core/services/auto_start_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/utils/app_exception.h"
#include "core/window/window_runtime.h"

std::unique_ptr<AutoStartService> AutoStartService::createDefault(WindowRuntime &runtime) {
  return std::make_unique<XdgAutoStartService>(QString(), QCoreApplication::applicationFilePath(),
                                               runtime.scope().isPrimary());
}

XdgAutoStartService::XdgAutoStartService(QString entryPath, QString executable, bool available, QObject *parent)
    : AutoStartService(parent),
      _path(entryPath.isEmpty() ? defaultEntryPath() : std::move(entryPath)),
      _executable(std::move(executable)),
      _available(available) {}

QString XdgAutoStartService::defaultEntryPath() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME").trimmed();
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return QDir(config).filePath(QStringLiteral("autostart/ravovod-chat.desktop"));
}

void XdgAutoStartService::requireAvailable() const {
  if (!_available) throw AppException(QStringLiteral("开机启动通道仅在主窗口可用"));
}

bool XdgAutoStartService::readEnabled() const {
  QFile file(_path);
  if (!file.exists()) return false;
  if (!file.open(QIODevice::ReadOnly))
    throw AppException(QStringLiteral("registry_read_failed: ") + file.errorString());
  const QString content = QString::fromUtf8(file.readAll());
  for (const QString &line : content.split(QLatin1Char('\n'))) {
    const QString l = line.trimmed();
    if (l.compare(QLatin1String("Hidden=true"), Qt::CaseInsensitive) == 0) return false;
    if (l.compare(QLatin1String("X-GNOME-Autostart-enabled=false"), Qt::CaseInsensitive) == 0) return false;
  }
  return true;
}

QCoro::Task<bool> XdgAutoStartService::isEnabled() {
  requireAvailable();
  co_return readEnabled();
}

QCoro::Task<bool> XdgAutoStartService::setEnabled(bool enabled) {
  requireAvailable();
  if (enabled) {
    if (!QDir().mkpath(QFileInfo(_path).absolutePath()))
      throw AppException(QStringLiteral("registry_write_failed: cannot create autostart folder"));
    QString exec = _executable;
    exec.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    const QByteArray entry = QStringLiteral(
                                 "[Desktop Entry]\nType=Application\nName=Ravovod\nExec=\"%1\"\n"
                                 "X-GNOME-Autostart-enabled=true\nTerminal=false\n")
                                 .arg(exec)
                                 .toUtf8();
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size() || !file.commit())
      throw AppException(QStringLiteral("registry_write_failed: ") + file.errorString());
  } else if (QFile::exists(_path) && !QFile::remove(_path)) {
    throw AppException(QStringLiteral("registry_write_failed: cannot remove autostart entry"));
  }
  co_return readEnabled();
}

QCoro::Task<bool> RecordingAutoStartService::isEnabled() {
  ++isEnabledCalls;
  if (!readError.isEmpty()) throw AppException(readError);
  co_return state;
}

QCoro::Task<bool> RecordingAutoStartService::setEnabled(bool enabled) {
  setCalls.append(enabled);
  if (!writeError.isEmpty()) throw AppException(writeError);
  state = appliedOverride.value_or(enabled);
  co_return state;
}
