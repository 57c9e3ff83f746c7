#include "core/utils/heap_release.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap_release {
namespace {

constexpr int kDelayMs = 3000;
constexpr std::size_t kMergeRequestBytes = 4096;
bool scheduled = false;

}  // namespace

bool now() {
#if defined(__GLIBC__)
  return malloc_trim(0) != 0;
#else
  return false;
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

void soon() {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || std::exchange(scheduled, true)) return;
  QTimer::singleShot(kDelayMs, app, [] {
    scheduled = false;
    now();
  });
}

}  // namespace heap_release
