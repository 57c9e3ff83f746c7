#pragma once

// Measuring helpers shared by the benchmark programs and by the bare window they are
// compared with. Header-only and Qt Core only, so that the bare window links nothing of
// the application.
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

namespace benchprobe {

inline qint64 steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// CPU time of the whole process (every thread), in ns.
inline qint64 cpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// A KiB figure of /proc/self/status ("VmRSS:", "RssAnon:"); -1 where there is none.
inline qint64 statusFieldKb(const QByteArray &field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
  return -1;
}

// Resident memory: every page the process holds, its own and the files' it maps (the
// libraries' code, the fonts), which the system's file cache holds anyway.
inline qint64 residentKb() { return statusFieldKb("VmRSS:"); }
// Written memory: the resident pages that are the process's own (heap, stacks, arenas,
// private copies), what the system has to keep for it alone (RssAnon).
inline qint64 writtenKb() { return statusFieldKb("RssAnon:"); }

// One "key=value" line on stdout, read by the program that started this process.
inline void emitFigure(const char *key, qint64 value) {
  std::printf("%s=%lld\n", key, static_cast<long long>(value));
  std::fflush(stdout);
}

// The longest time an event posted to the GUI thread waited before it was served: a
// thread posts one probe every `periodMs` (when the previous one was served) and the GUI
// thread notes how late it got to it. This is how long a key press or a mouse click would
// have waited, so it measures freezes, not how busy the loop is. The probes wake the GUI
// thread 100 times a second: stop() ends them before idle CPU is measured.
//
// The same wait is also counted in CPU time of the GUI thread (what it spent while the probe
// waited): a figure that does not grow when other programs load the machine, for comparing
// before and after on a shared box.
//
// With RAVOVOD_BENCH_STALL_TRACE_MS=<ms> set, the GUI thread's stack is written to stderr
// (glibc backtrace, "=== stall trace" before each) every 25 ms while a probe has waited
// longer than that: what held the event loop, to the function.
class StallProbe {
 public:
  // RAVOVOD_BENCH_NO_STALL_PROBE=1 makes it inert (no thread, no probes; the longest wait
  // reads -1): for runs that measure the program's CPU time without the measuring's.
  explicit StallProbe(int periodMs = 10) : _periodMs(periodMs), _gui(pthread_self()) {
    if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_NO_STALL_PROBE")) {
      _stop = true;
      _inert = true;
      return;
    }
    if (pthread_getcpuclockid(_gui, &_guiClock) != 0) _guiClock = CLOCK_THREAD_CPUTIME_ID;
    _traceMs = qEnvironmentVariableIntValue("RAVOVOD_BENCH_STALL_TRACE_MS");
    if (_traceMs > 0) {
      void *warm[4];
      backtrace(warm, 4);  // loads the unwinder outside the signal handler
      std::signal(SIGUSR2, &StallProbe::writeTrace);
    }
    _thread = std::thread([this] { run(); });
  }
  ~StallProbe() { stop(); }
  StallProbe(const StallProbe &) = delete;
  StallProbe &operator=(const StallProbe &) = delete;

  void stop() {
    if (_stop.exchange(true)) return;
    _thread.join();
  }

  // Forgets what was seen so far and counts waits from now on only (a probe already waiting
  // counts from now): the start-up before the event loop runs is the first frame's figure.
  void restart() {
    _countFromCpu = guiCpuNs();
    _countFrom = steadyNs();
    _longest = 0;
    _longestCpu = 0;
  }

  // The CPU time of the probe's own thread so far: measuring, not the program's work, so
  // the benchmarks leave it out of the program's CPU time.
  qint64 ownCpuNs() const {
    if (_inert) return 0;
    if (_stop.load() && !_thread.joinable()) return _ownCpuAtEnd.load();
    const clockid_t clock = _ownClock.load();
    if (clock == CLOCK_THREAD_CPUTIME_ID) return 0;  // not started yet
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  }

  // For tracing what a wait was made of (bench_turns.h): `served(postedNs, servedNs, cpuNs)` is
  // called on the GUI thread for each probe that waited `thresholdNs` or longer (from when it
  // was posted or the count started, to when it was served, and the GUI thread's CPU time in
  // between); `waiting(waitedNs)` on the probe's thread every period while a probe waits. Set
  // once, from the GUI thread.
  void traceWaits(qint64 thresholdNs, std::function<void(qint64, qint64, qint64)> served,
                  std::function<void(qint64)> waiting) {
    if (_inert) return;
    _traceThresholdNs = thresholdNs;
    _served = std::move(served);
    _waiting = std::move(waiting);
    _traced.store(true);
  }

  // The longest wait in CPU time of the GUI thread (a probe still waiting is not counted).
  qint64 longestCpuNs() const { return _longestCpu.load(); }

  qint64 longestNs() const {
    if (_inert) return -1;
    // A probe still waiting counts with its wait so far.
    qint64 longest = _longest.load();
    if (_pending.load()) longest = std::max(longest, steadyNs() - std::max(_postedAt.load(), _countFrom.load()));
    return longest;
  }

 private:
  static void writeTrace(int) {
    void *frames[64];
    const int n = backtrace(frames, 64);
    // The header (with how long the probe has waited) is formatted by the probe's thread.
    if (::write(2, traceHeader(), std::strlen(traceHeader())) < 0) return;
    backtrace_symbols_fd(frames, n, 2);
  }

  static char *traceHeader() {
    static char header[64] = "=== stall trace\n";
    return header;
  }

  void run() {
    clockid_t own = CLOCK_THREAD_CPUTIME_ID;
    if (pthread_getcpuclockid(pthread_self(), &own) == 0) _ownClock = own;
    runProbes();
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    _ownCpuAtEnd = qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  }

  void runProbes() {
    qint64 lastTrace = 0;
    while (!_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(_periodMs));
      if (_pending.load()) {
        const qint64 now = steadyNs();
        if (_traced.load()) _waiting(now - _postedAt.load());
        if (_traceMs > 0 && now - _postedAt.load() > qint64(_traceMs) * 1'000'000 && now - lastTrace > 25'000'000) {
          lastTrace = now;
          std::snprintf(traceHeader(), 64, "=== stall trace (waited %lld ms)\n",
                        static_cast<long long>((now - _postedAt.load()) / 1'000'000));
          pthread_kill(_gui, SIGUSR2);
        }
        continue;
      }
      _pending = true;
      _postedCpu = guiCpuNs();
      _postedAt = steadyNs();
      QMetaObject::invokeMethod(
          &_context,
          [this] {
            const qint64 servedAt = steadyNs();
            const qint64 from = std::max(_postedAt.load(), _countFrom.load());
            const qint64 waited = servedAt - from;
            qint64 seen = _longest.load();
            while (waited > seen && !_longest.compare_exchange_weak(seen, waited)) {
            }
            const qint64 spent = guiCpuNs() - std::max(_postedCpu.load(), _countFromCpu.load());
            seen = _longestCpu.load();
            while (spent > seen && !_longestCpu.compare_exchange_weak(seen, spent)) {
            }
            if (_traced.load() && waited >= _traceThresholdNs) _served(from, servedAt, spent);
            _pending = false;
          },
          Qt::QueuedConnection);
    }
  }

  qint64 guiCpuNs() const {
    timespec ts{};
    clock_gettime(_guiClock, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  }

  const int _periodMs;
  const pthread_t _gui;
  bool _inert = false;
  clockid_t _guiClock = CLOCK_THREAD_CPUTIME_ID;
  int _traceMs = 0;
  qint64 _traceThresholdNs = 0;
  std::function<void(qint64, qint64, qint64)> _served;
  std::function<void(qint64)> _waiting;
  std::atomic<bool> _traced{false};
  QObject _context;  // lives in the GUI thread; probes still queued die with it
  std::atomic<bool> _stop{false};
  std::atomic<bool> _pending{false};
  std::atomic<qint64> _postedAt{0};
  std::atomic<qint64> _longest{0};
  std::atomic<qint64> _countFrom{0};
  std::atomic<qint64> _postedCpu{0};
  std::atomic<qint64> _longestCpu{0};
  std::atomic<qint64> _countFromCpu{0};
  std::atomic<clockid_t> _ownClock{CLOCK_THREAD_CPUTIME_ID};
  std::atomic<qint64> _ownCpuAtEnd{0};
  std::thread _thread;
};

}  // namespace benchprobe
