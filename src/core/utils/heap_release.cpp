#include "core/utils/heap_release.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <sys/mman.h>

#include <QFile>
#include <QFileInfo>
#endif

namespace heap_release {
namespace {

constexpr int kDelayMs = 3000;
constexpr std::size_t kMergeRequestBytes = 4096;
bool scheduled = false;

}  // namespace

std::size_t releaseFilePages(const QList<QByteArray> &paths) {
  std::size_t released = 0;
#if defined(Q_OS_LINUX)
  if (paths.isEmpty()) return 0;
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = smaps.readAll();
  struct Range {
    quintptr start = 0, end = 0;
    bool ownPages = false;  // a page written before the mapping was made read-only
  };
  QList<Range> candidates;
  bool inCandidate = false;
  // A mapping's line ("start-end perms offset dev inode path"), then its fields ("Rss: ...",
  // "Anonymous: ..."). Read in place: the file has some twenty lines per mapping, and only
  // the mappings of `paths` are looked at.
  for (qsizetype at = 0; at < text.size();) {
    qsizetype eol = text.indexOf('\n', at);
    if (eol < 0) eol = text.size();
    const QByteArrayView line(text.constData() + at, eol - at);
    at = eol + 1;
    if (line.isEmpty()) continue;
    if (inCandidate && line.startsWith("Anonymous:")) {
      const QByteArrayView kb = line.sliced(10).trimmed();
      const qsizetype space = kb.indexOf(' ');
      if ((space < 0 ? kb : kb.first(space)).toLongLong() > 0) candidates.last().ownPages = true;
      continue;
    }
    const qsizetype dash = line.indexOf('-');
    const qsizetype space = line.indexOf(' ');
    if (dash <= 0 || space < dash) continue;
    bool okStart = false, okEnd = false;
    const quintptr start = line.first(dash).toULongLong(&okStart, 16);
    const quintptr end = line.sliced(dash + 1, space - dash - 1).toULongLong(&okEnd, 16);
    if (!okStart || !okEnd) continue;  // a field line
    inCandidate = false;
    const QByteArrayView perms = line.sliced(space + 1).first(std::min<qsizetype>(4, line.size() - space - 1));
    if (end <= start || (perms != "r--p" && perms != "r-xp")) continue;
    for (const QByteArray &path : paths) {
      if (path.isEmpty() || !line.endsWith(path)) continue;
      const qsizetype before = line.size() - path.size() - 1;
      if (before < 0 || line.at(before) != ' ') continue;
      candidates.append({start, end});
      inCandidate = true;
      break;
    }
  }
  for (const Range &r : std::as_const(candidates)) {
    if (r.ownPages) continue;
    if (::madvise(reinterpret_cast<void *>(r.start), r.end - r.start, MADV_DONTNEED) == 0) released += r.end - r.start;
  }
#else
  Q_UNUSED(paths);
#endif
  return released;
}

std::size_t releaseProgramPages() {
#if defined(Q_OS_LINUX)
  QList<QByteArray> paths{QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())};
  Dl_info here{};
  if (::dladdr(reinterpret_cast<void *>(&releaseProgramPages), &here) != 0 && here.dli_fname) {
    const QByteArray library = QFile::encodeName(QFileInfo(QFile::decodeName(here.dli_fname)).canonicalFilePath());
    if (!library.isEmpty() && !paths.contains(library)) paths.append(library);
  }
  paths.removeAll(QByteArray());
  return releaseFilePages(paths);
#else
  return 0;
#endif
}

void mergeFreedBlocks() {
#if defined(__GLIBC__)
  // A request above the per-thread cache's sizes and below the mapping threshold goes to the
  // arena, which first merges its fast bins (the pointer read back so the pair is not elided).
  void *volatile block = std::malloc(kMergeRequestBytes);
  std::free(block);
#endif
}

std::size_t releaseFontFilePages() {
  std::size_t released = 0;
#if defined(Q_OS_LINUX)
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return 0;
  // "start-end perms offset dev inode path" per line.
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 6 || parts.at(1) != "r--p") continue;
    const QByteArray path = parts.at(5).toLower();
    if (!(path.endsWith(".ttf") || path.endsWith(".ttc") || path.endsWith(".otf") || path.endsWith(".otc"))) continue;
    const QList<QByteArray> range = parts.at(0).split('-');
    if (range.size() != 2) continue;
    bool okStart = false, okEnd = false;
    const quintptr start = range.at(0).toULongLong(&okStart, 16), end = range.at(1).toULongLong(&okEnd, 16);
    if (!okStart || !okEnd || end <= start) continue;
    if (::madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED) == 0) released += end - start;
  }
#endif
  return released;
}

void soon() {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || std::exchange(scheduled, true)) return;
  QTimer::singleShot(kDelayMs, app, [] {
    scheduled = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    releaseFontFilePages();
    releaseProgramPages();
  });
}

}  // namespace heap_release
