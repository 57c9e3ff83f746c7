/*
 * Creates a folder with its parents, then narrows permissions on the last one only.
 */
#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>

namespace private_files {

bool makeFolder(const QString &path) {
  if (path.isEmpty() || !QDir().mkpath(path)) return false;
  QFile::setPermissions(path, kFolder);
  return true;
}

}  // namespace private_files
