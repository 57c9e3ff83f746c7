#pragma once

// Small measuring helpers shared by the benchmark programs.
#include <QElapsedTimer>
#include <QFile>

namespace bench {

// Milliseconds per pass of `f`, averaged over `passes` runs.
template <class F>
double perPassMs(int passes, F &&f) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < passes; ++i) f();
  return double(t.nsecsElapsed()) / 1e6 / passes;
}

// The process's resident memory in KiB (Linux; 0 elsewhere).
inline qint64 residentKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return 0;
}

}  // namespace bench
