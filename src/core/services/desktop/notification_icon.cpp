/*
 * Copies an icon out of the Qt resources to disk on demand and answers with its path; a remembered
 * path is trusted only while the file still exists.
 */
#include "core/services/desktop/notification_icon.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/utils/logging.h"

NotificationIconFile::NotificationIconFile(WindowRuntime &)
    : NotificationIconFile(QStandardPaths::writableLocation(QStandardPaths::CacheLocation), kAsset) {}

std::optional<QString> NotificationIconFile::resolvePath() {
  if (_cached && QFile::exists(*_cached)) return _cached;
  if (_folder.trimmed().isEmpty()) return std::nullopt;
  const QString path = QDir(_folder).filePath(kFileName);
  if (!QFile::exists(path)) {
    QFile asset(_asset);
    if (!QDir().mkpath(_folder) || !asset.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = asset.readAll();
    QSaveFile file(path);
    // QSaveFile puts the target in place only on commit, so a short write leaves no partial icon
    // for the exists check to accept later.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      qCDebug(lcWindow).noquote() << "notification icon not written:" << path;
      return std::nullopt;
    }
  }
  _cached = path;
  return _cached;
}
