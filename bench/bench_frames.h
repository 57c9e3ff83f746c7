#pragma once

// Frame timing for benchmarks that drive a real (offscreen) Quick window: one change, then
// the time until the window has rendered the frame that shows it; and the slowest / mean
// of a series of such frames, each split into its phases.
#include <QColor>
#include <QCoreApplication>
#include <QtGlobal>
#include <QEvent>
#include <QElapsedTimer>
#include <QList>
#include <QQmlEngine>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "core/window/window_incubation.h"
#include "machine_pass.h"

namespace bench {

// The value a share `q` (0 to 1) of the sorted, non-empty `sorted` stays at or under.
inline double quantile(const std::vector<double> &sorted, double q) {
  return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
}

// Where one frame's time went, in milliseconds:
//   change  - the change itself (a list that moves makes and rebinds its rows here, their
//             bindings run here);
//   polish  - everything else before the frame is drawn: the events the change posted,
//             deferred deletions, timers and animation ticks, polishing (layouts) and
//             copying out the image read back;
//   sync    - copying the items into the scene graph;
//   render  - painting the scene (software renderer).
// A step may render twice (the window's own update, then the read back): sync and render
// add up both.
struct FramePhases {
  double change = 0, polish = 0, sync = 0, render = 0;
  // The CPU time the GUI thread spent on the frame: unlike the wall time, hardly longer on
  // a machine busy with other work (it leaves out the waits for a free core).
  double cpu = 0;
  // How many times the window rendered in the frame (the read back is one), and how many of
  // those renders it reported as shown (frameSwapped, which the rows' code may wait for).
  int renders = 0;
  int swaps = 0;
  // The page faults the GUI thread took in the frame (minor: a page mapped anew, counted in
  // its CPU time as the kernel's), and how often it gave up its core (voluntarily: a wait;
  // involuntarily: taken off it for another thread, which leaves its caches cold).
  long minorFaults = 0, majorFaults = 0, waits = 0, preempted = 0;
  // The host's steal on the process's cores between the end of the frame before and the end
  // of this one, in the kernel's ticks of 10 ms (RAVOVOD_BENCH_TRACE runs only; see HostSteal).
  long stolenTicks = 0;
  // How fast the machine ran the window's thread right after the frame, against its usual
  // pace (FrameClock::probeMachineAbove): 1 as usual, 3 three times slower; 0 where not probed.
  double machinePace = 0;
  double total() const { return change + polish + sync + render; }
};

// Gives the engine the window's incubation controller, as the program does for each
// window: a list then makes the rows it keeps ready beyond its edges over the next frames
// (a few milliseconds in each), the way the workstation does.
inline void incubateLikeTheProgram(QQmlEngine *engine, QQuickWindow *window) {
  if (engine && !engine->incubationController()) engine->setIncubationController(WindowIncubation::of(window));
}

// The items under `item`, itself included.
inline int countItems(const QQuickItem *item) {
  if (!item) return 0;
  int n = 1;
  for (const QQuickItem *child : item->childItems()) n += countItems(child);
  return n;
}

// The items under `item` (itself too) that are in the window's scene (shown, with every item
// above them), and of those the ones that draw nothing and hold nothing shown: each is a node
// the scene graph walks in every frame that moves it, for nothing.
struct SceneItems {
  int shown = 0;
  int empty = 0;
};
inline void countSceneItems(const QQuickItem *item, SceneItems &c, QStringList *emptyOnes = nullptr) {
  if (!item || !item->isVisible()) return;
  ++c.shown;
  bool holds = item->flags().testFlag(QQuickItem::ItemHasContents);
  for (const QQuickItem *child : item->childItems()) {
    if (child->isVisible()) holds = true;
    countSceneItems(child, c, emptyOnes);
  }
  if (!holds) {
    ++c.empty;
    if (emptyOnes)
      *emptyOnes << QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') + item->objectName();
  }
}

// The cards a list's content item holds that the list shows (some part of them inside its
// height), against all it made: what the opening made beyond the screenful it shows.
struct ListCards {
  int made = 0;
  int inView = 0;
};
inline ListCards listCards(const QQuickItem *list) {
  ListCards c;
  const auto *content = list->property("contentItem").value<QQuickItem *>();
  if (!content) return c;
  const qreal top = list->property("contentY").toReal();
  const qreal bottom = top + list->height();
  for (const QQuickItem *card : content->childItems()) {
    if (!card->isVisible() || card->height() <= 0) continue;
    ++c.made;
    if (card->y() < bottom && card->y() + card->height() > top) ++c.inView;
  }
  return c;
}

// The items under `item` (itself included) that draw something: shown, not transparent, of
// some size, and with content (a Rectangle without fill or border, a Text without text or an
// Image without a picture draws nothing). Each is at least one piece the software renderer
// places, sorts into its repaint regions and paints on every frame that moves it (an item
// with a layer is one such piece).
inline bool drawsSomething(const QQuickItem *item) {
  if (!(item->flags() & QQuickItem::ItemHasContents) || item->width() <= 0 || item->height() <= 0) return false;
  if (item->inherits("QQuickRectangle")) {
    const QObject *border = item->property("border").value<QObject *>();
    const bool bordered = border && border->property("width").toReal() > 0 &&
                          border->property("color").value<QColor>().alpha() > 0;
    return item->property("color").value<QColor>().alpha() > 0 || bordered;
  }
  if (item->inherits("QQuickText")) return !item->property("text").toString().isEmpty();
  if (item->inherits("QQuickImage")) return item->property("status").toInt() == 1;  // Image.Ready
  return true;
}
inline int countDrawnItems(const QQuickItem *item) {
  if (!item || !item->isVisible() || item->opacity() <= 0) return 0;
  // An item drawn into a layer of its own is one picture on screen, whatever it holds.
  if (const QObject *layer = item->property("layer").value<QObject *>(); layer && layer->property("enabled").toBool())
    return 1;
  int n = drawsSomething(item) ? 1 : 0;
  for (const QQuickItem *child : item->childItems()) n += countDrawnItems(child);
  return n;
}
// The items under `item` that clip their children (each a clip node in the scene).
inline int countClippingItems(const QQuickItem *item) {
  if (!item || !item->isVisible()) return 0;
  int n = item->clip() ? 1 : 0;
  for (const QQuickItem *child : item->childItems()) n += countClippingItems(child);
  return n;
}

// The time the host took from the cores this process may run on: the "steal" column of
// /proc/stat, in ticks of 10 ms, summed over those cores. In a virtual machine a core the host
// gives to another guest for a while leaves the thread's CPU clock running, so a frame that
// holds a tick of it was slow for the host's sake, not for its own work. Read once a frame,
// after the frame's CPU time is taken; -1 where there is no /proc/stat.
class HostSteal {
 public:
  HostSteal() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
      for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) _cores.append(c);
    _fd = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
  }
  ~HostSteal() {
    if (_fd >= 0) ::close(_fd);
  }
  HostSteal(const HostSteal &) = delete;
  HostSteal &operator=(const HostSteal &) = delete;

  long ticks() {
    if (_fd < 0) return -1;
    const ssize_t n = ::pread(_fd, _text, sizeof _text - 1, 0);
    if (n <= 0) return -1;
    _text[n] = 0;
    long sum = 0;
    // Lines "cpuN user nice system idle iowait irq softirq steal ..."; the first, "cpu ", is
    // the sum of all cores.
    for (const char *line = _text; *line;) {
      const char *next = std::strchr(line, '\n');
      if (std::strncmp(line, "cpu", 3) == 0 && line[3] >= '0' && line[3] <= '9') {
        char *end = nullptr;
        const long core = std::strtol(line + 3, &end, 10);
        if (_cores.contains(int(core))) {
          long value = 0;
          for (int field = 0; field < 8; ++field) value = std::strtol(end, &end, 10);
          sum += value;
        }
      }
      if (!next) break;
      line = next + 1;
    }
    return sum;
  }

 private:
  QList<int> _cores;
  int _fd = -1;
  char _text[65536];
};

struct FrameClock {
  QQuickWindow *window;
  FramePhases last;
  explicit FrameClock(QQuickWindow *w) : window(w) {
    QObject::connect(
        w, &QQuickWindow::beforeSynchronizing, w, [this] { _mark = _t.nsecsElapsed(); }, Qt::DirectConnection);
    QObject::connect(
        w, &QQuickWindow::afterSynchronizing, w,
        [this] {
          const qint64 now = _t.nsecsElapsed();
          _sync += now - _mark;
          _mark = now;
        },
        Qt::DirectConnection);
    QObject::connect(
        w, &QQuickWindow::afterRendering, w,
        [this] {
          _render += _t.nsecsElapsed() - _mark;
          ++_renders;
        },
        Qt::DirectConnection);
    QObject::connect(w, &QQuickWindow::frameSwapped, w, [this] { ++_swaps; }, Qt::DirectConnection);
  }
  // Applies `change`, then lays out and renders the window (and reads it back, but in
  // render-once runs), and returns the milliseconds that took. Both render even when the
  // change left nothing to repaint, so every step is one measured frame (waiting for a swap
  // that never comes would count a still step as a long frame).
  static double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
  }
  static rusage threadUsage() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u;
  }
  template <class F>
  double frame(F &&change) {
    const rusage usageStart = threadUsage();
    const double cpuStart = threadCpuMs();
    _t.start();
    _sync = _render = 0;
    _mark = 0;
    _renders = 0;
    _swaps = 0;
    change();
    const qint64 changed = _t.nsecsElapsed();
    QCoreApplication::processEvents();
    // processEvents() leaves deleteLater() to the event loop, which a benchmark driving
    // frames by hand never returns to: without this, every object a reused row lets go of
    // (a Loader's old item, a Repeater's rows) would stay alive for the whole run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (_readBack) {
      window->grabWindow();
    } else {
      // What the platform hands the program's window when its update falls due: the window
      // polishes, syncs and renders what changed, and copies nothing out.
      QEvent update(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(window, &update);
    }
    const qint64 end = _t.nsecsElapsed();
    last.change = double(changed) / 1e6;
    last.sync = double(_sync) / 1e6;
    last.render = double(_render) / 1e6;
    last.polish = std::max(0.0, double(end - changed - _sync - _render) / 1e6);
    last.cpu = threadCpuMs() - cpuStart;
    const rusage usageEnd = threadUsage();
    last.minorFaults = usageEnd.ru_minflt - usageStart.ru_minflt;
    last.majorFaults = usageEnd.ru_majflt - usageStart.ru_majflt;
    last.waits = usageEnd.ru_nvcsw - usageStart.ru_nvcsw;
    last.preempted = usageEnd.ru_nivcsw - usageStart.ru_nivcsw;
    last.renders = _renders;
    last.swaps = _swaps;
    if (_steal) {
      const long ticks = _steal->ticks();
      last.stolenTicks = _stealBefore >= 0 && ticks >= 0 ? ticks - _stealBefore : 0;
      _stealBefore = ticks;
    }
    last.machinePace = 0;
    if (_probeAboveMs >= 0) {
      const bool slow = last.cpu > _probeAboveMs;
      if (slow || ++_framesSinceSample >= 1000) {
        last.machinePace = machinePace();
        if (slow) {
          _slowFramePaces.push_back({last.cpu, last.machinePace});
        } else {
          _samplePaces.push_back(last.machinePace);
          _framesSinceSample = 0;
        }
      }
    }
    return double(end) / 1e6;
  }

  // A frame that is slow only because the machine ran the thread slowly just then (a host
  // that gives the core's time to other guests, a busy sibling of the physical core) cannot
  // be told from one that did more work by its CPU time alone. From now on, after every frame
  // of more than `ms` of CPU, and after one frame in 1,000 besides, the machine's pass
  // (machine_pass.h) runs three times on the window's thread: the fastest of the three,
  // against the pass's median taken here, is the frame's machinePace. The passes run after
  // the frame's times are taken, outside every frame (they leave the next frame's caches
  // cold: keep `ms` above the frames that matter).
  void probeMachineAbove(double ms) {
    std::vector<double> passes;
    for (int i = 0; i < 301; ++i) passes.push_back(timedPass());
    std::sort(passes.begin(), passes.end());
    _passMedianMs = passes[passes.size() / 2];
    _probeAboveMs = ms;
  }
  // Prints the paces probed after the one frame in 1,000, and after the slow frames by their
  // CPU time in bands of `bandMs` up to 16 ms (bands without a frame left out): frames of one
  // kind do about the same work, so where the slower ones come with a slower machine, the
  // machine made them slow.
  void printMachinePaces(double bandMs) const {
    if (_probeAboveMs < 0) return;
    auto spread = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      if (v.empty()) return QStringLiteral("none");
      return QStringLiteral("%1: median %2x, 90 % %3x, slowest %4x")
          .arg(v.size())
          .arg(quantile(v, 0.5), 0, 'f', 2)
          .arg(quantile(v, 0.9), 0, 'f', 2)
          .arg(v.back(), 0, 'f', 2);
    };
    std::printf("the machine's pass (%.3f ms of CPU as usual) right after one frame in 1,000: %s\n", _passMedianMs,
                qPrintable(spread(_samplePaces)));
    for (double from = _probeAboveMs; from < 16.0; from += bandMs) {
      const double to = std::min(16.0, from + bandMs);
      std::vector<double> paces;
      for (const auto &[cpu, pace] : _slowFramePaces)
        if (cpu > from && cpu <= to) paces.push_back(pace);
      if (!paces.empty())
        std::printf("  right after the frames of %g to %g ms of CPU: %s\n", from, to, qPrintable(spread(paces)));
    }
    std::vector<double> over;
    for (const auto &[cpu, pace] : _slowFramePaces)
      if (cpu > 16.0) over.push_back(pace);
    std::printf("  right after the frames of more than 16 ms of CPU: %s\n", qPrintable(spread(over)));
  }

 private:
  QElapsedTimer _t;
  // Rendering once a frame as the program does (renderOncePerFrameIfAsked), a frame is the
  // window's own update: grabWindow would also copy the whole window out (4 MB at 1280 x 800)
  // in every frame, which the program never does. RAVOVOD_BENCH_READ_BACK=1 keeps the copy,
  // to compare with figures measured with it.
  const bool _readBack = qEnvironmentVariableIntValue("RAVOVOD_BENCH_RENDER_ONCE") != 1 ||
                         qEnvironmentVariableIntValue("RAVOVOD_BENCH_READ_BACK") == 1;
  // Read only in runs that trace their slow frames.
  std::unique_ptr<HostSteal> _steal{qEnvironmentVariableIsSet("RAVOVOD_BENCH_TRACE") ? new HostSteal : nullptr};
  long _stealBefore = -1;
  double timedPass() {
    const double start = threadCpuMs();
    _pass.run();
    return threadCpuMs() - start;
  }
  double machinePace() {
    const double fastest = std::min({timedPass(), timedPass(), timedPass()});
    return _passMedianMs > 0 ? fastest / _passMedianMs : 0;
  }
  MachinePass _pass;
  double _probeAboveMs = -1;
  double _passMedianMs = 0;
  int _framesSinceSample = 0;
  std::vector<std::pair<double, double>> _slowFramePaces;  // CPU, pace
  std::vector<double> _samplePaces;
  qint64 _mark = 0;
  qint64 _sync = 0;
  qint64 _render = 0;
  int _renders = 0;
  int _swaps = 0;
};

// Waits out the rest of a frame begun `frameStart` ago up to `intervalMs` of wall time, as the
// program's window waits for its next frame. The bench's frames follow one another as soon as
// each is done, and its window clock moves 16 ms a frame: frames that stand for the operator
// looking at a screen are paced so that the wall time passes with the window clock, since the
// window's animations run on wall time (a row's entry animation of 300 ms would otherwise still
// run in the frames of the scroll that follows, where the program's has long ended).
inline void paceFrame(const QElapsedTimer &frameStart, int intervalMs = 16) {
  const qint64 left = intervalMs * 1'000'000LL - frameStart.nsecsElapsed();
  if (left <= 0) return;
  timespec ts{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
  nanosleep(&ts, nullptr);
}

// RAVOVOD_BENCH_RENDER_ONCE=1: every frame renders once, as the program's do. A frame of the
// bench is its change, the events it posted and the read-back, back to back; a change that
// runs longer than the window's update interval (5 ms of wall time, QT_QPA_UPDATE_IDLE_TIME)
// has the window's own update fall due inside the frame, which renders what changed so far,
// and the read-back renders the rest: two renders (three or four on a busy machine) where the
// program, whose window renders when that update falls due between its frames, renders once.
// Held back (an interval longer than any run), the window's own update never falls due on its
// own: the bench hands it to the window at the end of each frame (FrameClock::frame), which is
// the frame's one render: it polishes, syncs and renders everything the frame changed, and no
// read-back follows. Call before the application is made (Qt reads the interval once).
inline bool renderOncePerFrameIfAsked() {
  if (qEnvironmentVariableIntValue("RAVOVOD_BENCH_RENDER_ONCE") != 1) return false;
  qputenv("QT_QPA_UPDATE_IDLE_TIME", "1000000000");
  return true;
}

struct FrameStats {
  QList<double> ms;
  QList<FramePhases> phases;
  double worst() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double mean() const {
    double s = 0;
    for (double v : ms) s += v;
    return ms.isEmpty() ? 0 : s / ms.size();
  }
  // Records the frame `clock` just measured.
  void add(double frameMs, const FrameClock &clock) {
    ms << frameMs;
    phases << clock.last;
    // RAVOVOD_BENCH_TRACE=<ms>: every frame slower than that is written to stderr as it
    // happens, between whatever else the run logs there (e.g. the QML engine's collector
    // with QT_LOGGING_RULES=qt.qml.gc.statistics=true), to see what a slow frame lined up with.
    static const double traceMs = qEnvironmentVariableIsSet("RAVOVOD_BENCH_TRACE")
                                      ? qEnvironmentVariable("RAVOVOD_BENCH_TRACE").toDouble()
                                      : -1;
    // Each line ends with the monotonic clock's time at the frame's end, to find the frame in
    // a profile taken with `perf record -k CLOCK_MONOTONIC` (`perf script --time`).
    if (traceMs >= 0 && frameMs > traceMs) {
      const FramePhases &p = clock.last;
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      std::fprintf(stderr,
                   "[frame %lld] %.2f ms = change %.2f, polish %.2f, sync %.2f, render %.2f (CPU %.2f; "
                   "faults %ld minor, %ld major; %ld waits, %ld times preempted; host steal %ld ticks; machine pace %.2fx) "
                   "at %lld.%06ld s\n",
                   static_cast<long long>(ms.size() - 1), frameMs, p.change, p.polish, p.sync, p.render, p.cpu,
                   p.minorFaults, p.majorFaults, p.waits, p.preempted, p.stolenTicks, p.machinePace,
                   static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
    }
  }
  int over(double limitMs) const {
    return int(std::count_if(ms.begin(), ms.end(), [limitMs](double v) { return v > limitMs; }));
  }
  // The mean phases of all frames, and those of the slowest frames; the GUI thread's CPU
  // line also counts the frames over `budgetMs` where that is not 16 ms.
  void printPhases(const char *what, int slowest = 3, double budgetMs = 16.0) const {
    if (phases.isEmpty()) return;
    FramePhases m;
    double cpuWorst = 0;
    int cpuOver = 0, cpuOverBudget = 0;
    for (const FramePhases &p : phases) {
      m.cpu += p.cpu;
      cpuWorst = std::max(cpuWorst, p.cpu);
      if (p.cpu > 16.0) ++cpuOver;
      if (p.cpu > budgetMs) ++cpuOverBudget;
      m.change += p.change;
      m.polish += p.polish;
      m.sync += p.sync;
      m.render += p.render;
    }
    const double n = double(phases.size());
    std::printf("  %s phases, mean: change %.2f, polish %.2f, sync %.2f, render %.2f ms; frames over 16 ms: %d of %lld\n",
                what, m.change / n, m.polish / n, m.sync / n, m.render / n, over(16.0),
                static_cast<long long>(ms.size()));
    QList<double> cpus;
    for (const FramePhases &p : phases) cpus << p.cpu;
    std::sort(cpus.begin(), cpus.end());
    std::printf("  %s GUI thread CPU per frame: mean %.2f ms, median %.2f ms, slowest %.2f ms, over 16 ms: %d", what,
                m.cpu / n, cpus[cpus.size() / 2], cpuWorst, cpuOver);
    if (budgetMs != 16.0) std::printf(", over %g ms: %d", budgetMs, cpuOverBudget);
    std::printf("\n");
    // Where the machine's pace was probed: how fast it ran the thread after each of them.
    QStringList paces;
    for (const FramePhases &p : phases)
      if (p.cpu > 16.0 && p.machinePace > 0) paces << QString::number(p.machinePace, 'f', 2) + QLatin1Char('x');
    if (!paces.isEmpty())
      std::printf("  %s the machine's pass right after each frame over 16 ms of CPU: %s its usual time\n", what,
                  qPrintable(paces.join(QStringLiteral(", "))));
    // Where the host's steal was read: how many frames held some, of all and of those over 16 ms.
    int stolen = 0, stolenOver = 0;
    for (const FramePhases &p : phases)
      if (p.stolenTicks > 0) {
        ++stolen;
        stolenOver += p.cpu > 16.0;
      }
    if (stolen > 0)
      std::printf("  %s frames that held host steal: %d of %lld; of the %d over 16 ms of CPU: %d\n", what, stolen,
                  static_cast<long long>(phases.size()), cpuOver, stolenOver);
    QList<int> order(ms.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](int a, int b) { return ms[a] > ms[b]; });
    for (int k = 0; k < std::min<int>(slowest, int(order.size())); ++k) {
      const FramePhases &p = phases[order[k]];
      std::printf("  %s slowest #%d (frame %d): %.2f ms = change %.2f, polish %.2f, sync %.2f, render %.2f (CPU %.2f; "
                  "%ld minor faults, %ld preempted%s)\n",
                  what, k + 1, order[k], ms[order[k]], p.change, p.polish, p.sync, p.render, p.cpu, p.minorFaults,
                  p.preempted,
                  p.machinePace > 0 ? qPrintable(QStringLiteral("; the machine's pass after it %1x its usual time")
                                                     .arg(p.machinePace, 0, 'f', 2))
                                    : "");
    }
  }
};

// Openings of a screen repeated for a steadier figure on a busy machine: each closes the one
// before, lets a frame pass, then opens it again in a frame of its own. Twenty, or
// RAVOVOD_BENCH_OPENINGS=<n> (e.g. for a profiler).
template <typename Clock, typename Close, typename Open>
FrameStats repeatOpenings(Clock &frames, Close &&close, Open &&open) {
  const int n = qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPENINGS") ? qEnvironmentVariableIntValue("RAVOVOD_BENCH_OPENINGS")
                                                                     : 20;
  FrameStats openings;
  for (int i = 0; i < n; ++i) {
    close();
    frames.frame([] {});
    openings.add(frames.frame(open), frames);
  }
  return openings;
}

}  // namespace bench
