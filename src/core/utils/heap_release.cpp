#include "core/utils/heap_release.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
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
std::atomic<bool> releasing{false};
std::function<void()> &releaseForTests() {
  static std::function<void()> release;
  return release;
}

}  // namespace

bool now() {
#if defined(__GLIBC__)
  return malloc_trim(0) != 0;
#else
  return false;
#endif
}

bool startNow() {
  // Off the calling thread: a release after a flood walks hundreds of megabytes of free
  // blocks (80 to 100 ms), and the window would take no input meanwhile. The allocator locks
  // each arena while it releases it; the window's thread meets that lock only for an
  // allocation its own cache cannot serve.
  if (releasing.exchange(true)) return false;
  std::function<void()> release = releaseForTests();
  QThreadPool::globalInstance()->start([release = std::move(release)] {
    if (release)
      release();
    else
      now();
    releasing = false;
  });
  return true;
}

bool underWay() { return releasing.load(); }

void setReleaseForTests(std::function<void()> release) { releaseForTests() = std::move(release); }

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
    startNow();
  });
}

}  // namespace heap_release
