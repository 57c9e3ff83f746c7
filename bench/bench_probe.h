#pragma once

// Measuring helpers shared by the benchmark programs and by the bare window they are
// compared with. Header-only and Qt Core only, so that the bare window links nothing of
// the application.
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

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

inline qint64 residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

// One "key=value" line on stdout, read by the program that started this process.
inline void emitFigure(const char *key, qint64 value) {
  std::printf("%s=%lld\n", key, static_cast<long long>(value));
  std::fflush(stdout);
}

// The longest time an event posted to the GUI thread waited before it was served: a
// thread posts one probe every `periodMs` (when the previous one was served) and the GUI
// thread notes how late it got to it. This is how long a key press or a mouse click would
// have waited, so it measures freezes, not how busy the loop is.
class StallProbe {
 public:
  explicit StallProbe(int periodMs = 10) : _periodMs(periodMs) {
    _thread = std::thread([this] { run(); });
  }
  ~StallProbe() {
    _stop = true;
    _thread.join();
  }
  StallProbe(const StallProbe &) = delete;
  StallProbe &operator=(const StallProbe &) = delete;

  qint64 longestNs() const {
    // A probe still waiting counts with its wait so far.
    qint64 longest = _longest.load();
    if (_pending.load()) longest = std::max(longest, steadyNs() - _postedAt.load());
    return longest;
  }

 private:
  void run() {
    while (!_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(_periodMs));
      if (_pending.exchange(true)) continue;
      _postedAt = steadyNs();
      QMetaObject::invokeMethod(
          &_context,
          [this] {
            const qint64 waited = steadyNs() - _postedAt.load();
            qint64 seen = _longest.load();
            while (waited > seen && !_longest.compare_exchange_weak(seen, waited)) {
            }
            _pending = false;
          },
          Qt::QueuedConnection);
    }
  }

  const int _periodMs;
  QObject _context;  // lives in the GUI thread; probes still queued die with it
  std::atomic<bool> _stop{false};
  std::atomic<bool> _pending{false};
  std::atomic<qint64> _postedAt{0};
  std::atomic<qint64> _longest{0};
  std::thread _thread;
};

}  // namespace benchprobe
