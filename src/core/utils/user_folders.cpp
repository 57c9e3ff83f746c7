#include "core/utils/user_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace user_folders {

QString pictureFolder() {
  const QString home = QDir::homePath();
  for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::PicturesLocation)) {
    // Without a pictures folder of its own the desktop names the home folder itself.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return QDir::cleanPath(folder);
  }
  return home;
}

}  // namespace user_folders
