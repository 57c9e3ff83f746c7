#include "core/utils/heap_release.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap_release {
namespace {

constexpr int kDelayMs = 3000;
bool scheduled = false;

}  // namespace

void soon() {
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || std::exchange(scheduled, true)) return;
  QTimer::singleShot(kDelayMs, app, [] {
    scheduled = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  });
}

}  // namespace heap_release
