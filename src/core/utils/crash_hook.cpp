/*
 * Logs each reported error to the console and then hands it to one process-wide sink, if one is
 * set.
 */
#include "core/utils/crash_hook.h"

#include <QMutex>

#include "core/utils/logging.h"

namespace crash {
namespace {
QMutex &sinkMutex() {
  static QMutex mutex;
  return mutex;
}
Sink &sinkRef() {
  static Sink sink;
  return sink;
}
}  // namespace

void setSink(Sink sink) {
  QMutexLocker lock(&sinkMutex());
  sinkRef() = std::move(sink);
}

void report(const QString &source, const QString &error, const QString &stack) {
  qCCritical(lcApp).noquote() << "❌" << source << error;
  // The sink is copied under the lock and called outside it: a sink that itself reports would
  // deadlock on the non-recursive mutex.
  Sink sink;
  {
    QMutexLocker lock(&sinkMutex());
    sink = sinkRef();
  }
  if (!sink) return;
  try {
    sink(Report{source, error, stack});
  } catch (...) {
    // The crash log must never become a second failure.
  }
}

}  // namespace crash
