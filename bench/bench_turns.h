#pragma once

// What a long wait of the GUI thread was made of, for the benchmarks that run the whole
// window (bench_responsiveness). Off unless asked for: with RAVOVOD_BENCH_TRACE=<ms>, the
// program's application object (TracedApplication) notes every event the GUI thread delivers
// at the top of its stack (a "turn": receiver's class and object name, event type, wall and
// CPU time), the signals and slots it ran two levels deep that took 0.3 ms or more (Qt's
// signal spy hooks), the list models it changed (resets, layout changes, rows inserted,
// removed or changed, with the rows), the frames it drew (polish, sync, render, flush), and
// stack samples taken every 10 ms (the probe's period) while the stall probe waits longer than 20 ms. Each wait of
// the stall probe over <ms> is kept with the turns it spanned; they are written to stderr
// when the program ends ("=== stall" blocks, the largest turns first, each sampled stack with
// the innermost frames of the program's own code named from its symbol table), so that the
// tracing writes nothing while it measures.
#include <QAbstractItemModel>
#include <QApplication>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QProcess>
#include <QQuickWindow>
#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include "bench_probe.h"

// Qt's signal spy hooks (what QTest's signal dumper uses); exported by QtCore, declared in a
// private header that the installed Qt does not ship.
struct QSignalSpyCallbackSet {
  typedef void (*BeginCallback)(QObject *caller, int signal_or_method_index, void **argv);
  typedef void (*EndCallback)(QObject *caller, int signal_or_method_index);
  BeginCallback signal_begin_callback, slot_begin_callback;
  EndCallback signal_end_callback, slot_end_callback;
};
void Q_CORE_EXPORT qt_register_signal_spy_callbacks(QSignalSpyCallbackSet *callback_set);

namespace bench {

class TurnLog {
 public:
  static constexpr qint64 kSpanMinNs = 300'000;  // signals and slots kept from this long
  static constexpr int kSpanDepth = 2;           // and this deep inside a turn
  static constexpr qint64 kSampleAfterNs = 20'000'000;

  // Null unless RAVOVOD_BENCH_TRACE is set.
  static TurnLog *active() { return s_active; }

  // Made on the GUI thread; `launchNs` is where the printed times count from.
  static void startIfAsked(qint64 launchNs) {
    const int ms = qEnvironmentVariableIntValue("RAVOVOD_BENCH_TRACE");
    if (ms <= 0) return;
    static TurnLog log(ms, launchNs);
    s_active = &log;
    void *warm[4];
    backtrace(warm, 4);  // loads the unwinder outside the signal handler
    std::signal(SIGUSR1, &TurnLog::takeSample);
    static QSignalSpyCallbackSet hooks{&TurnLog::signalBegin, &TurnLog::slotBegin, &TurnLog::signalEnd,
                                       &TurnLog::slotEnd};
    qt_register_signal_spy_callbacks(&hooks);
  }

  qint64 thresholdNs() const { return _thresholdNs; }

  // The stall probe's thread, while a probe has waited `waitedNs`: asks the GUI thread for a
  // stack sample (every call, the probe's period).
  void sampleIfLong(pthread_t gui, qint64 waitedNs) {
    if (waitedNs >= kSampleAfterNs) pthread_kill(gui, SIGUSR1);
  }

  // A frame of `window` is split by its scene graph's signals.
  void watch(QQuickWindow *window) {
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [this] { mark(Mark::BeforeSync); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window, [this] { mark(Mark::AfterSync); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::beforeRendering, window, [this] { mark(Mark::BeforeRender); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::afterRendering, window, [this] { mark(Mark::AfterRender); }, Qt::DirectConnection);
  }

  template <class F>
  bool deliver(QObject *receiver, QEvent *event, F &&send) {
    if (!pthread_equal(pthread_self(), _gui)) return send();
    const bool frame = (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose) &&
                       qobject_cast<QQuickWindow *>(receiver);
    if (_depth > 0) {
      if (!frame) {
        ++_depth;
        const bool r = send();
        --_depth;
        return r;
      }
      return deliverFrame(current(), send);
    }
    Turn &t = _turns[_next % _turns.size()];
    t = Turn{};
    _open.clear();  // an exception may have left a signal unended
    t.type = int(event->type());
    std::strncpy(t.className, receiver->metaObject()->className(), sizeof t.className - 1);
    t.objectName = receiver->objectName();
    t.cpuNs = threadCpuNs();
    t.startNs = benchprobe::steadyNs();
    bool r;
    if (frame) {
      r = deliverFrame(t, send);
    } else {
      ++_depth;
      r = send();
      --_depth;
    }
    t.endNs = benchprobe::steadyNs();
    t.cpuNs = threadCpuNs() - t.cpuNs;
    ++_next;
    return r;
  }

  // The GUI thread, when a probe posted at `postedNs` is served at `servedNs` after a wait
  // of the threshold or more, the GUI thread having spent `cpuNs` meanwhile.
  void noteStall(qint64 postedNs, qint64 servedNs, qint64 cpuNs) {
    Stall s{postedNs, servedNs, cpuNs, {}, {}};
    const qint64 first = std::max<qint64>(0, _next - qint64(_turns.size()));
    for (qint64 i = first; i < _next; ++i) {
      const Turn &t = _turns[i % _turns.size()];
      if (t.endNs > postedNs && t.startNs < servedNs) s.turns.push_back(t);
    }
    const unsigned taken = _sampleCount.load();
    for (unsigned i = taken > kSamples ? taken - kSamples : 0; i < taken; ++i) {
      const Sample &sample = _samples[i % kSamples];
      if (sample.atNs >= postedNs && sample.atNs <= servedNs) s.samples.push_back(sample);
    }
    _stalls.push_back(std::move(s));
  }

  // Writes the stalls noted, the longest first; at the program's end.
  void write() {
    s_active = nullptr;
    std::signal(SIGUSR1, SIG_IGN);
    std::sort(_stalls.begin(), _stalls.end(),
              [](const Stall &a, const Stall &b) { return a.servedNs - a.postedNs > b.servedNs - b.postedNs; });
    Symbols symbols;
    for (const Stall &s : _stalls) writeStall(s, symbols);
    std::fflush(stderr);
  }

 private:
  enum class Mark { BeforeSync, AfterSync, BeforeRender, AfterRender };
  struct Span {
    QByteArray name;
    qint64 ns = 0;
    int count = 0;
    qint64 rows = -1;  // a model's change: the rows it named
  };
  struct Turn {
    qint64 startNs = 0, endNs = 0, cpuNs = 0;
    int type = 0;
    char className[64] = {};
    QString objectName;
    QList<Span> spans;
    int frames = 0;
    qint64 frameNs = 0, polishNs = 0, syncNs = 0, renderNs = 0, flushNs = 0;
  };
  struct Sample {
    qint64 atNs = 0;
    int n = 0;
    void *frames[48];
  };
  struct Stall {
    qint64 postedNs, servedNs, cpuNs;
    std::vector<Turn> turns;
    std::vector<Sample> samples;
  };
  struct Open {
    const QMetaObject *mo;
    int index;
    bool signal;
    qint64 startNs;
    qint64 rows;
    QAbstractItemModel *model;
  };
  static constexpr unsigned kSamples = 4096;

  TurnLog(int ms, qint64 launchNs) : _thresholdNs(qint64(ms) * 1'000'000), _launchNs(launchNs), _gui(pthread_self()) {
    _turns.resize(1 << 15);
    _samples.resize(kSamples);
  }

  static qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  }

  Turn &current() { return _turns[_next % _turns.size()]; }

  template <class F>
  bool deliverFrame(Turn &t, F &&send) {
    _frameStart = benchprobe::steadyNs();
    _marks = {};
    ++_depth;
    const bool r = send();
    --_depth;
    const qint64 end = benchprobe::steadyNs();
    ++t.frames;
    t.frameNs += end - _frameStart;
    if (_marks[0] && _marks[1] && _marks[2] && _marks[3]) {
      t.polishNs += _marks[0] - _frameStart;
      t.syncNs += _marks[1] - _marks[0];
      t.renderNs += _marks[3] - _marks[2];
      t.flushNs += end - _marks[3];
    }
    return r;
  }

  void mark(Mark m) {
    if (_depth > 0) _marks[int(m)] = benchprobe::steadyNs();
  }

  static bool onGuiInTurn() {
    TurnLog *l = s_active;
    return l && l->_depth > 0 && pthread_equal(pthread_self(), l->_gui);
  }

  // The signal's name, kept per class and index (the signals of list models are looked at
  // every time).
  static QByteArray signalName(const QMetaObject *mo, int signalIndex) {
    static QHash<QPair<const QMetaObject *, int>, QByteArray> names;
    const auto key = qMakePair(mo, signalIndex);
    auto it = names.constFind(key);
    if (it == names.cend()) it = names.insert(key, signalOf(mo, signalIndex).name());
    return *it;
  }

  static QMetaMethod signalOf(const QMetaObject *mo, int signalIndex) {
    // A signal index counts the signals of the base classes first; each class lists its own
    // signals before its other methods.
    std::vector<const QMetaObject *> chain;
    for (const QMetaObject *m = mo; m; m = m->superClass()) chain.push_back(m);
    int base = 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const QMetaObject *m = *it;
      int local = 0;
      for (int i = m->methodOffset(); i < m->methodCount(); ++i)
        if (m->method(i).methodType() == QMetaMethod::Signal) ++local;
      if (signalIndex < base + local) return m->method(m->methodOffset() + signalIndex - base);
      base += local;
    }
    return {};
  }

  static void begin(QObject *caller, int index, void **argv, bool signal) {
    if (!onGuiInTurn()) return;
    TurnLog *l = s_active;
    Open o{caller->metaObject(), index, signal, benchprobe::steadyNs(), -1, nullptr};
    if (signal && int(l->_open.size()) < kSpanDepth) {
      if (auto *model = qobject_cast<QAbstractItemModel *>(caller)) {
        const QByteArray name = signalName(o.mo, index);
        if (name == "rowsInserted" || name == "rowsRemoved") {
          o.rows = qint64(*static_cast<int *>(argv[3])) - *static_cast<int *>(argv[2]) + 1;
        } else if (name == "dataChanged") {
          o.rows = qint64(static_cast<const QModelIndex *>(argv[2])->row()) -
                   static_cast<const QModelIndex *>(argv[1])->row() + 1;
        } else if (name == "modelReset" || name == "layoutChanged") {
          o.model = model;
        }
      }
    }
    l->_open.push_back(o);
  }

  static void end(bool signal) {
    if (!onGuiInTurn()) return;
    TurnLog *l = s_active;
    if (l->_open.empty()) return;
    const Open o = l->_open.back();
    l->_open.pop_back();
    if (o.signal != signal || int(l->_open.size()) >= kSpanDepth) return;
    const qint64 ns = benchprobe::steadyNs() - o.startNs;
    qint64 rows = o.rows;
    if (o.model) rows = o.model->rowCount();
    if (ns < kSpanMinNs && rows < 0) return;
    const QByteArray method = o.signal ? signalName(o.mo, o.index) : o.mo->method(o.index).name();
    QByteArray name = QByteArray(o.signal ? "" : "slot ") + o.mo->className() + "::" + method;
    if (rows >= 0) name.prepend("model ");
    if (l->_open.size() == 1) name.prepend("  ");  // inside another signal or slot
    Turn &t = l->current();
    for (Span &s : t.spans) {
      if (s.name == name) {
        s.ns += ns;
        ++s.count;
        if (rows >= 0) s.rows += rows;
        return;
      }
    }
    t.spans.push_back({name, ns, 1, rows});
  }

  static void signalBegin(QObject *caller, int index, void **argv) { begin(caller, index, argv, true); }
  static void slotBegin(QObject *caller, int index, void **argv) { begin(caller, index, argv, false); }
  static void signalEnd(QObject *, int) { end(true); }
  static void slotEnd(QObject *, int) { end(false); }

  static void takeSample(int) {
    TurnLog *l = s_active;
    if (!l) return;
    Sample &s = l->_samples[l->_sampleCount.load() % kSamples];
    s.n = backtrace(s.frames, 48);
    s.atNs = benchprobe::steadyNs();
    l->_sampleCount.fetch_add(1);
  }

  // Names of code addresses: Qt's and other libraries' from their exported symbols, the
  // program's own (not exported) from its symbol table, read with nm once.
  class Symbols {
   public:
    QByteArray name(void *address, bool *own) {
      Dl_info info{};
      *own = false;
      if (!dladdr(address, &info) || !info.dli_fname) return "?";
      if (!_loaded) load();
      const QByteArray module = QByteArray(info.dli_fname);
      if (info.dli_fbase == _exeBase) {
        *own = true;
        const quintptr offset = quintptr(address) - quintptr(info.dli_fbase);
        auto it = _table.upper_bound(offset);
        if (it == _table.begin()) return "?";
        return std::prev(it)->second;
      }
      if (!info.dli_sname) return module.mid(module.lastIndexOf('/') + 1);
      int status = 0;
      char *demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
      QByteArray n = status == 0 && demangled ? QByteArray(demangled) : QByteArray(info.dli_sname);
      std::free(demangled);
      return n;
    }

   private:
    static void anchor() {}
    void load() {
      _loaded = true;
      Dl_info self{};
      if (dladdr(reinterpret_cast<void *>(&Symbols::anchor), &self)) _exeBase = self.dli_fbase;
      char path[4096];
      const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
      if (len <= 0) return;
      _exePath = QByteArray(path, len);
      QProcess nm;
      nm.start(QStringLiteral("nm"),
               {QStringLiteral("-C"), QStringLiteral("--defined-only"), QString::fromUtf8(_exePath)});
      if (!nm.waitForFinished(60'000)) return;
      for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        const qsizetype sp = line.indexOf(' ');
        if (sp <= 0 || line.size() < sp + 3) continue;
        const char type = line.at(sp + 1);
        if (type != 't' && type != 'T' && type != 'W' && type != 'w') continue;
        _table[line.left(sp).toULongLong(nullptr, 16)] = line.mid(sp + 3);
      }
    }
    bool _loaded = false;
    void *_exeBase = nullptr;
    QByteArray _exePath;
    std::map<quintptr, QByteArray> _table;
  };

  QByteArray eventName(int type) const {
    static const QMetaEnum e = QMetaEnum::fromType<QEvent::Type>();
    const char *n = e.valueToKey(type);
    return n ? QByteArray(n) : QByteArray::number(type);
  }

  void writeStall(const Stall &s, Symbols &symbols) {
    const double ms = double(s.servedNs - s.postedNs) / 1e6;
    std::vector<const Turn *> order;
    qint64 inTurns = 0;
    for (const Turn &t : s.turns) {
      order.push_back(&t);
      inTurns += std::min(t.endNs, s.servedNs) - std::max(t.startNs, s.postedNs);
    }
    std::sort(order.begin(), order.end(),
              [](const Turn *a, const Turn *b) { return a->endNs - a->startNs > b->endNs - b->startNs; });
    std::fprintf(stderr, "=== stall %.1f ms (GUI CPU %.1f ms) at %.3f s: %zu turns, %.1f ms outside turns\n", ms,
                 double(s.cpuNs) / 1e6, double(s.postedNs - _launchNs) / 1e9, s.turns.size(),
                 double(s.servedNs - s.postedNs - inTurns) / 1e6);
    qint64 small = 0;
    int smallCount = 0;
    for (const Turn *t : order) {
      const qint64 ns = t->endNs - t->startNs;
      if (ns < 1'000'000) {
        small += ns;
        ++smallCount;
        continue;
      }
      std::fprintf(stderr, "  %+7.1f ms  %6.1f ms (CPU %.1f)  %s %s%s%s\n", double(t->startNs - s.postedNs) / 1e6,
                   double(ns) / 1e6, double(t->cpuNs) / 1e6, eventName(t->type).constData(), t->className,
                   t->objectName.isEmpty() ? "" : " ", qPrintable(t->objectName));
      if (t->frames)
        std::fprintf(stderr, "      %d frame(s) %.1f ms: polish %.1f, sync %.1f, render %.1f, flush %.1f\n", t->frames,
                     double(t->frameNs) / 1e6, double(t->polishNs) / 1e6, double(t->syncNs) / 1e6,
                     double(t->renderNs) / 1e6, double(t->flushNs) / 1e6);
      QList<Span> spans = t->spans;
      std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.ns > b.ns; });
      for (const Span &sp : spans) {
        if (sp.rows >= 0)
          std::fprintf(stderr, "      %s x%d, %lld rows, %.1f ms\n", sp.name.constData(), sp.count,
                       static_cast<long long>(sp.rows), double(sp.ns) / 1e6);
        else
          std::fprintf(stderr, "      %s x%d, %.1f ms\n", sp.name.constData(), sp.count, double(sp.ns) / 1e6);
      }
      writeSamples(s, *t, symbols);
    }
    if (smallCount) std::fprintf(stderr, "  %d turns under 1 ms: %.1f ms\n", smallCount, double(small) / 1e6);
    // What the thread did outside the turns listed (work not delivered as an event, or
    // short turns): the samples taken then.
    Turn outside;
    outside.startNs = s.postedNs;
    outside.endNs = s.servedNs;
    std::vector<Sample> rest;
    for (const Sample &sample : s.samples) {
      const bool inListed = std::any_of(order.begin(), order.end(), [&](const Turn *t) {
        return t->endNs - t->startNs >= 1'000'000 && sample.atNs >= t->startNs && sample.atNs <= t->endNs;
      });
      if (!inListed) rest.push_back(sample);
    }
    if (!rest.empty()) {
      std::fprintf(stderr, "  outside the turns above:\n");
      writeSamples(Stall{s.postedNs, s.servedNs, s.cpuNs, {}, std::move(rest)}, outside, symbols);
    }
  }

  // The stack samples taken in a turn, alike ones counted together: the innermost frame and
  // the innermost three frames of the program's own code.
  void writeSamples(const Stall &s, const Turn &t, Symbols &symbols) {
    std::map<QByteArray, int> seen;
    for (const Sample &sample : s.samples) {
      if (sample.atNs < t.startNs || sample.atNs > t.endNs) continue;
      QByteArray inner, own;
      int owns = 0;
      // frames[0..1] are the handler and the signal trampoline
      for (int i = 2; i < sample.n && owns < 3; ++i) {
        bool isOwn = false;
        const QByteArray n = symbols.name(sample.frames[i], &isOwn);
        if (inner.isEmpty()) inner = n.left(120);
        // the tracing's own frames and the program's entry say nothing
        if (isOwn && (n.contains("bench::") || n == "main")) continue;
        if (isOwn) {
          own += (owns ? " < " : "") + n.left(140);
          ++owns;
        }
      }
      ++seen[inner + "\n          in " + (own.isEmpty() ? QByteArray("(no own frame)") : own)];
    }
    std::vector<std::pair<int, QByteArray>> counted;
    for (const auto &[k, v] : seen) counted.push_back({v, k});
    std::sort(counted.begin(), counted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = 0; i < counted.size() && i < 6; ++i)
      std::fprintf(stderr, "      %dx %s\n", counted[i].first, counted[i].second.constData());
  }

  inline static TurnLog *s_active = nullptr;
  const qint64 _thresholdNs;
  const qint64 _launchNs;
  const pthread_t _gui;
  int _depth = 0;
  qint64 _next = 0;
  std::vector<Turn> _turns;
  std::vector<Open> _open;
  std::vector<Sample> _samples;
  std::atomic<unsigned> _sampleCount{0};
  qint64 _frameStart = 0;
  std::array<qint64, 4> _marks{};
  std::vector<Stall> _stalls;
};

// The application object of a traced run: every delivered event passes the turn log.
class TracedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override {
    TurnLog *log = TurnLog::active();
    if (!log) return QApplication::notify(receiver, event);
    return log->deliver(receiver, event, [&] { return QApplication::notify(receiver, event); });
  }
};

}  // namespace bench
