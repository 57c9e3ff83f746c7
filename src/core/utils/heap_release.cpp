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

#if defined(Q_OS_LINUX)
// A private mapping of a file that cannot be written ("r--p", "r-xp" in /proc/self/smaps).
struct FileMapping {
  quintptr start = 0, end = 0;
  bool code = false;
  bool ownPages = false;  // a page written before the mapping was made read-only
  QByteArray path;
};

// The process's read-only private mappings of files. Read in place: the file has some
// twenty lines per mapping (the mapping's line "start-end perms offset dev inode path",
// then its fields "Rss: ...", "Anonymous: ..."), and only these mappings are kept.
QList<FileMapping> readOnlyFileMappings() {
  QList<FileMapping> out;
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly)) return out;
  const QByteArray text = smaps.readAll();
  bool inMapping = false;
  for (qsizetype at = 0; at < text.size();) {
    qsizetype eol = text.indexOf('\n', at);
    if (eol < 0) eol = text.size();
    const QByteArrayView line(text.constData() + at, eol - at);
    at = eol + 1;
    if (line.isEmpty()) continue;
    if (inMapping && line.startsWith("Anonymous:")) {
      const QByteArrayView kb = line.sliced(10).trimmed();
      const qsizetype space = kb.indexOf(' ');
      if ((space < 0 ? kb : kb.first(space)).toLongLong() > 0) out.last().ownPages = true;
      continue;
    }
    const qsizetype dash = line.indexOf('-');
    const qsizetype space = line.indexOf(' ');
    if (dash <= 0 || space < dash) continue;
    bool okStart = false, okEnd = false;
    const quintptr start = line.first(dash).toULongLong(&okStart, 16);
    const quintptr end = line.sliced(dash + 1, space - dash - 1).toULongLong(&okEnd, 16);
    if (!okStart || !okEnd) continue;  // a field line
    inMapping = false;
    const QByteArrayView perms = line.sliced(space + 1).first(std::min<qsizetype>(4, line.size() - space - 1));
    if (end <= start || (perms != "r--p" && perms != "r-xp")) continue;
    // The path follows the offset, the device and the inode.
    QByteArrayView rest = line.sliced(space + 1);
    for (int field = 0; field < 4 && !rest.isEmpty(); ++field) {
      const qsizetype gap = rest.indexOf(' ');
      rest = gap < 0 ? QByteArrayView() : rest.sliced(gap).trimmed();
    }
    if (!rest.startsWith('/')) continue;
    out.append({start, end, perms == "r-xp", false, rest.toByteArray()});
    inMapping = true;
  }
  return out;
}

bool isFontFile(const QByteArray &path) {
  const QByteArray lower = path.toLower();
  return lower.endsWith(".ttf") || lower.endsWith(".ttc") || lower.endsWith(".otf") || lower.endsWith(".otc");
}

// The program's own files: the executable, and the library this code is in where the
// program is built as one.
QList<QByteArray> programFiles() {
  QList<QByteArray> paths{QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())};
  Dl_info here{};
  if (::dladdr(reinterpret_cast<void *>(&programFiles), &here) != 0 && here.dli_fname) {
    const QByteArray library = QFile::encodeName(QFileInfo(QFile::decodeName(here.dli_fname)).canonicalFilePath());
    if (!paths.contains(library)) paths.append(library);
  }
  paths.removeAll(QByteArray());
  return paths;
}

// Hands back the pages of the mappings `chosen` takes, except those holding pages of their
// own; the bytes of the mappings handed back.
template <typename Chosen>
std::size_t handBack(const QList<FileMapping> &mappings, Chosen chosen) {
  std::size_t released = 0;
  for (const FileMapping &m : mappings) {
    if (m.ownPages || !chosen(m)) continue;
    if (::madvise(reinterpret_cast<void *>(m.start), m.end - m.start, MADV_DONTNEED) == 0) released += m.end - m.start;
  }
  return released;
}

bool fontPages(const FileMapping &m) { return !m.code && isFontFile(m.path); }
#endif

}  // namespace

std::size_t releaseFilePages(const QList<QByteArray> &paths) {
#if defined(Q_OS_LINUX)
  if (paths.isEmpty()) return 0;
  return handBack(readOnlyFileMappings(), [&](const FileMapping &m) { return paths.contains(m.path); });
#else
  Q_UNUSED(paths);
  return 0;
#endif
}

std::size_t releaseProgramPages() {
#if defined(Q_OS_LINUX)
  return releaseFilePages(programFiles());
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
#if defined(Q_OS_LINUX)
  return handBack(readOnlyFileMappings(), fontPages);
#else
  return 0;
#endif
}

void soon() {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || std::exchange(scheduled, true)) return;
  QTimer::singleShot(kDelayMs, app, [] {
    scheduled = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
#if defined(Q_OS_LINUX)
    // The font files' pages and the program's own, from one reading of the mappings.
    const QList<QByteArray> program = programFiles();
    handBack(readOnlyFileMappings(),
             [&](const FileMapping &m) { return fontPages(m) || program.contains(m.path); });
#endif
  });
}

}  // namespace heap_release
