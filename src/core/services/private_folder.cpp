/*
 * Prepares a folder reserved for the current user and creates fresh files in it, with POSIX calls
 * on Unix and plain Qt calls elsewhere. Both functions answer with text, where an empty string
 * means success. openNew does not look at the folder, so ensure has to succeed on it first.
 */
#include "core/services/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace private_folder {

QString ensure(const QString &path) {
  if (path.trimmed().isEmpty()) return QStringLiteral("no folder");
  if (!QDir().mkpath(path)) return QStringLiteral("cannot make the folder %1").arg(path);
#ifdef Q_OS_UNIX
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  // lstat reports a link as a link; stat would follow it and the S_ISLNK test could not match.
  if (::lstat(native.constData(), &st) != 0) return QString::fromLocal8Bit(std::strerror(errno));
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder of its own").arg(path);
  if (st.st_uid != ::geteuid()) return QStringLiteral("%1 belongs to another user").arg(path);
  if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
    return QString::fromLocal8Bit(std::strerror(errno));
#endif
  return {};
}

QString openNew(QFile &file, const QString &path) {
#ifdef Q_OS_UNIX
  const QByteArray native = QFile::encodeName(path);
  if (::unlink(native.constData()) != 0 && errno != ENOENT) return QString::fromLocal8Bit(std::strerror(errno));
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  // With AutoCloseHandle the QFile closes the descriptor itself; after a failed open it is still
  // ours to close.
  if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return file.errorString();
  }
  return {};
#else
  QFile::remove(path);
  file.setFileName(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.errorString();
  return {};
#endif
}

}  // namespace private_folder
