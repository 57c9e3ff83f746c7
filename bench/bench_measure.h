#pragma once

// Small measuring helpers shared by the benchmark programs.
#include <QElapsedTimer>
#include <QFile>
#include <ctime>

namespace bench {

// Milliseconds per pass of `f`, averaged over `passes` runs.
template <class F>
double perPassMs(int passes, F &&f) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < passes; ++i) f();
  return double(t.nsecsElapsed()) / 1e6 / passes;
}

// A KiB figure of /proc/self/status, such as "VmRSS:" (Linux; 0 elsewhere).
inline qint64 statusKb(const QByteArray &field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
  return 0;
}

// The process's resident memory in KiB, now and at its peak.
inline qint64 residentKb() { return statusKb("VmRSS:"); }
// The process's written memory in KiB (RssAnon: the resident pages that are its own, not a
// file's), now.
inline qint64 writtenKb() { return statusKb("RssAnon:"); }
inline qint64 peakResidentKb() { return statusKb("VmHWM:"); }

// Starts the peak over from the resident memory of now (Linux: /proc/self/clear_refs).
inline void resetPeakResident() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// CPU time of the calling thread, in milliseconds.
inline double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

}  // namespace bench
