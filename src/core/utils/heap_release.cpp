#include "core/utils/heap_release.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/mman.h>

#include <QFile>
#endif

namespace heap_release {
namespace {

constexpr int kDelayMs = 3000;
constexpr std::size_t kMergeRequestBytes = 4096;
bool scheduled = false;

}  // namespace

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
  });
}

}  // namespace heap_release
