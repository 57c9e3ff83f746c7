// What a further workspace window costs, beside a bare Qt Quick window (bare_quick_window)
// measured in the same run. The workstation runs as it does for an operator: the real
// windows (offscreen, software renderer) against the stand-in (the devbackend program, in a
// process of its own), the primary signed in through the preview sign-in. Once the primary
// has settled, a further workspace is opened the way the tray's "new window" opens one (the
// primary's MultiWindowService::createWorkspaceWindow), left to settle and measured, then
// closed the way the tray closes one (a `close` command from the primary), left to settle
// and measured again; that `--cycles` times (a leak shows as a rise from cycle to cycle).
//
// "home": the further window signs in too (the preview sign-in, the same operator) and is
// measured at its home screen with the accounts listed; "signin": it stays at its sign-in
// screen, as a new workspace without a kept session opens.
//
// Settled: the first second below 2 % of a core that no second of 10 % or more follows
// within 5 s (the window's release of its start-up's memory comes 3 s after its first
// screen). Memory: the process's resident memory (and its anonymous and file-backed parts,
// and the allocator's blocks in use and kept free). Each figure is the median of `--runs`
// processes.
//
//   bench_further_window [--runs R] [--cycles N] [--mode home|signin|both] [demo | N]
//                                  defaults: 3 runs, 5 cycles, both modes, demo data
//   bench_further_window --child <launch-ns> <origin> <accounts> <cycles> <mode>  (internal)
//
// RAVOVOD_BENCH_SMAPS_DIR=<dir> writes /proc/self/smaps at every measured point
// (<dir>/<point>.smaps), to see which mappings a window filled and which it gave back.
// RAVOVOD_BENCH_STOP_AT=<point> ends the process at that point (std::_Exit), for a heap
// profile of what is live there ("primary", "open1", "closed1", ...).
// RAVOVOD_BENCH_OBJECTS=1 writes to stderr, at every point, the objects each window holds
// by type (QML documents by their name), the most numerous first.
// RAVOVOD_BENCH_USE=1: once a further window's open point is measured, a pointer moves
// over it (the operator's first input, over the middle of its overview), the window settles
// and is measured again ("used<N>") before it closes. RAVOVOD_BENCH_USE=2: the pointer then
// goes on over the sidebar, the rail's TikTok entry and the right strip's notice entry (the
// entries whose views and panels a further window makes ready when the pointer comes over
// them) and back to the middle before the window settles.
// RAVOVOD_BENCH_OPEN_AFTER_USE_MS=<ms> (with RAVOVOD_BENCH_USE): after that first input the
// pointer comes straight to the strip's notice entry and, <ms> later, the notice panel is
// opened in a frame of its own; it is closed 0.6 s later; 0.6 s after that the pointer comes
// over the sidebar to the rail's TikTok entry and, <ms> later, the chat view is opened. Each
// opening frame is printed ("first opening ...").
// RAVOVOD_BENCH_PRIMARY_OPENINGS=1 (with RAVOVOD_BENCH_OPEN_AFTER_USE_MS): the same openings
// in the primary once it has settled, before the further window opens.
// RAVOVOD_BENCH_DOCUMENTS=1 writes to stderr, at every point, the QML documents the further
// window's engine has loaded (each engine loads and keeps the types of every document it
// has made or compiled a component of).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench_frames.h"
#include "bench_fonts.h"
#include "bench_probe.h"
#include "bench_signed_in.h"
#include "core/config/app_config.h"
#include "core/providers/account_provider.h"
#include "core/services/multi_window_service.h"
#include "core/utils/async.h"
#include "core/utils/local_time_zone.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "features/home/home_screen_state.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"

namespace {

using namespace benchprobe;
using namespace benchsignedin;

constexpr int kSampleMs = 250;
constexpr qint64 kQuietCpuNsPerSecond = 20'000'000;  // 2 % of a core
constexpr qint64 kBusyCpuNsPerSecond = 100'000'000;  // 10 %
constexpr qint64 kQuietSpellNs = 5'000'000'000;
constexpr qint64 kPhaseLimitNs = 60'000'000'000;
constexpr int kDemoAccounts = 12;  // the stand-in's default seed
constexpr int kBareObserveMs = 10'000;

bool showing(QQuickWindow *window, const QString &name) {
  if (!window) return false;
  const QQuickItem *item = findItem(window->contentItem(), name);
  return item && item->isVisible() && item->opacity() > 0;
}

int listedAccounts(WindowRuntime *runtime) {
  ZirAdaDAVov *root = runtime ? ZirAdaDAVov::of(*runtime) : nullptr;
  auto *store = root ? qobject_cast<AccountProvider *>(root->existing(ZirAdaDAVov::Account)) : nullptr;
  return store ? store->accountCount() : 0;
}

qint64 statusKb(const QByteArray &status, const QByteArray &field) {
  for (const QByteArray &line : status.split('\n'))
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
  return -1;
}

// One measured point: "point=<name> rss=<KiB> anon=<KiB> file=<KiB> used=<KiB> free=<KiB>".
void emitPoint(const QString &name, bool settled) {
  QFile statusFile(QStringLiteral("/proc/self/status"));
  QByteArray status;
  if (statusFile.open(QIODevice::ReadOnly)) status = statusFile.readAll();
  qint64 used = -1, kept = -1;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  const struct mallinfo2 info = mallinfo2();
  used = qint64((info.uordblks + info.hblkhd) / 1024);
  kept = qint64(info.fordblks / 1024);
#endif
  std::printf("point=%s settled=%d rss=%lld anon=%lld file=%lld used=%lld free=%lld\n", qPrintable(name),
              settled ? 1 : 0, static_cast<long long>(statusKb(status, "VmRSS:")),
              static_cast<long long>(statusKb(status, "RssAnon:")), static_cast<long long>(statusKb(status, "RssFile:")),
              static_cast<long long>(used), static_cast<long long>(kept));
  std::fflush(stdout);
  if (const QString dir = qEnvironmentVariable("RAVOVOD_BENCH_SMAPS_DIR"); !dir.isEmpty()) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile out(QDir(dir).filePath(name + QStringLiteral(".smaps")));
    if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(smaps.readAll());
  }
  if (qEnvironmentVariable("RAVOVOD_BENCH_STOP_AT") == name) std::_Exit(0);
}

// The objects under `window` (its items, Loader-made items included, and their QObject
// children), counted by type.
void countObjects(QObject *object, QHash<QByteArray, int> &counts, QSet<QObject *> &seen) {
  if (!object || seen.contains(object)) return;
  seen.insert(object);
  QByteArray name = object->metaObject()->className();
  if (const qsizetype cut = name.indexOf("_QMLTYPE_"); cut > 0) name.truncate(cut);
  if (const qsizetype cut = name.indexOf("_QML_"); cut > 0) name.truncate(cut);
  ++counts[name];
  for (QObject *child : object->children()) countObjects(child, counts, seen);
  if (auto *item = qobject_cast<QQuickItem *>(object))
    for (QQuickItem *child : item->childItems()) countObjects(child, counts, seen);
}

void writeObjects(const QString &point) {
  if (!qEnvironmentVariableIsSet("RAVOVOD_BENCH_OBJECTS")) return;
  for (WindowRuntime *runtime : WindowHost::instance().windows()) {
    QQuickWindow *window = runtime->service<WindowBootstrap>().window();
    if (!window) continue;
    QHash<QByteArray, int> counts;
    QSet<QObject *> seen;
    countObjects(window, counts, seen);
    countObjects(window->contentItem(), counts, seen);
    QList<std::pair<int, QByteArray>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::fprintf(stderr, "=== objects at %s, window %s: %lld\n", qPrintable(point),
                 qPrintable(WindowHost::instance().windowIdOf(runtime)), static_cast<long long>(seen.size()));
    for (const auto &[count, name] : sorted) std::fprintf(stderr, "%7d %s\n", count, name.constData());
  }
}

// The QML documents an engine has asked for, in the order it asked (RAVOVOD_BENCH_DOCUMENTS).
class DocumentLog : public QQmlAbstractUrlInterceptor {
 public:
  QUrl intercept(const QUrl &url, DataType type) override {
    if (type == QmlFile && !_seen.contains(url)) {
      _seen.insert(url);
      _order.append(url.toString());
    }
    return url;
  }
  QStringList documents() const { return _order; }
  void clear() {
    _seen.clear();
    _order.clear();
  }

 private:
  QSet<QUrl> _seen;
  QStringList _order;
};

DocumentLog &documentLog() {
  static DocumentLog log;
  return log;
}

void writeDocuments(const QString &point) {
  if (!qEnvironmentVariableIsSet("RAVOVOD_BENCH_DOCUMENTS")) return;
  const QStringList documents = documentLog().documents();
  std::fprintf(stderr, "=== documents at %s, further window: %lld\n", qPrintable(point),
               static_cast<long long>(documents.size()));
  for (const QString &url : documents) std::fprintf(stderr, "  %s\n", qPrintable(url));
}

// Waits for a condition, then for the process to settle; measures; runs the next step.
class Phases : public QObject {
 public:
  struct Step {
    QString point;                        // the name of the point measured once settled
    std::function<bool()> ready;          // the state to wait for before settling
    std::function<void()> next;           // run after the measurement
  };

  explicit Phases(std::vector<Step> steps) : _steps(std::move(steps)) {
    connect(&_sampler, &QTimer::timeout, this, [this] { sample(); });
    _sampler.start(kSampleMs);
    _phaseStart = steadyNs();
  }

 private:
  void sample() {
    if (_index >= _steps.size()) return;
    const Step &step = _steps[_index];
    const qint64 now = steadyNs();
    const qint64 cpu = cpuNs();
    const bool overdue = now - _phaseStart > kPhaseLimitNs;
    if (!_ready) {
      if (!step.ready() && !overdue) return;
      _ready = true;
      _samples.clear();
      _settledAt = -1;
    }
    _samples.push_back({now, cpu});
    while (_samples.size() > 1 && now - _samples.front().at > 1'000'000'000) _samples.pop_front();
    const auto &first = _samples.front();
    const bool fullSecond = now - first.at >= 1'000'000'000 - kSampleMs * 500'000;
    bool done = overdue;
    if (fullSecond && !done) {
      const qint64 used = cpu - first.cpu;
      if (_settledAt < 0) {
        if (used < kQuietCpuNsPerSecond) _settledAt = first.at;
      } else if (used >= kBusyCpuNsPerSecond) {
        _settledAt = -1;
      } else if (now - _settledAt >= kQuietSpellNs) {
        done = true;
      }
    }
    if (!done) return;
    writeObjects(step.point);
    writeDocuments(step.point);
    emitPoint(step.point, !overdue);
    const auto next = step.next;
    ++_index;
    _ready = false;
    _phaseStart = steadyNs();
    if (next) next();
  }

  struct Sample {
    qint64 at, cpu;
  };
  std::vector<Step> _steps;
  std::size_t _index = 0;
  bool _ready = false;
  qint64 _phaseStart = 0;
  qint64 _settledAt = -1;
  std::deque<Sample> _samples;
  QTimer _sampler;
};

int runApp(int argc, char **argv, const QUrl &origin, int accounts, int cycles, const QString &mode) {
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ravovod"));
  QApplication::setApplicationName(QStringLiteral("RavovodChat"));
  WindowBootstrap::installGlobalErrorHandlers();
  bench::substituteThemeFontAsTheProgram();
  // Further windows start as the program starts them, against the same backend.
  WindowHost::instance().setWindowStarter([origin](WindowRuntime &opened, bool hiddenAtLaunch) {
    opened.provide<AppConfig>(AppConfig::forOrigin(origin));
    if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_DOCUMENTS")) {
      documentLog().clear();
      opened.engine()->addUrlInterceptor(&documentLog());
    }
    if (!opened.service<WindowBootstrap>().start(hiddenAtLaunch)) WindowHost::instance().closeWindowLater(&opened);
  });
  WindowRuntime *primary = WindowHost::instance().createWindow(AppWindowScope::primary());
  primary->provide<AppConfig>(AppConfig::forOrigin(origin));
  if (!primary->service<WindowBootstrap>().start()) return 2;

  const bool signedIn = mode == QLatin1String("home");
  QString further;  // the id of the further window open now
  const auto furtherRuntime = [&further] { return further.isEmpty() ? nullptr : WindowHost::instance().window(further); };
  const auto open = [&] {
    // A workspace opened without a kept session shows its sign-in screen.
    if (!signedIn) qputenv("RAVOVOD_SCREEN", "");
    auto opening = [](WindowRuntime *from, QString *id) -> QCoro::Task<void> {
      const auto row = co_await from->service<MultiWindowService>().createWorkspaceWindow();
      if (row) *id = row->windowId;
    };
    runDetached(opening(primary, &further), QStringLiteral("bench.open"));
  };
  const auto close = [&] {
    runDetached(primary->service<MultiWindowService>().executeWindowCommand(further, QStringLiteral("close")),
                QStringLiteral("bench.close"));
  };
  const int useMode = qEnvironmentVariableIntValue("RAVOVOD_BENCH_USE");
  const bool use = useMode == 1 || useMode == 2;
  const int openAfterUseMs = qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_AFTER_USE_MS")
                                 ? qEnvironmentVariableIntValue("RAVOVOD_BENCH_OPEN_AFTER_USE_MS")
                                 : -1;
  // The further window's first input, and its first openings after it.
  const auto useWindow = [&](WindowRuntime *rt) {
    QQuickWindow *window = rt ? rt->service<WindowBootstrap>().window() : nullptr;
    if (!window) return;
    // The pointer moved to `at`, or to the middle of the item named `name`.
    const auto moveTo = [window](QPointF at) {
      QMouseEvent move(QEvent::MouseMove, at, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(window, &move);
    };
    const auto moveOver = [window, moveTo](const char *name) {
      if (const QQuickItem *item = findItem(window->contentItem(), QString::fromLatin1(name)))
        moveTo(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
    };
    const QPointF middle(window->width() / 2.0, window->height() / 2.0);
    moveTo(middle);
    if (useMode == 2 && signedIn) {
      for (const char *name : {"homeAccountSidebar", "railTiktokButton", "stripNotifications"}) moveOver(name);
      moveTo(middle);
    }
    if (openAfterUseMs < 0 || !signedIn) return;
    auto *state = window->findChild<HomeScreenState *>(QStringLiteral("homeScreenState"));
    if (!state) return;
    auto clock = std::make_shared<bench::FrameClock>(window);
    const auto opening = [clock, state, window](const char *what, std::function<void()> change) {
      const double ms = clock->frame(std::move(change));
      std::printf("first opening: %s %.2f ms (CPU %.2f: polish %.2f, sync %.2f, render %.2f)\n", what, ms,
                  clock->last.cpu, clock->last.polish, clock->last.sync, clock->last.render);
      std::fflush(stdout);
      window->update();
    };
    moveOver("stripNotifications");
    QTimer::singleShot(openAfterUseMs, window, [=] {
      opening("notice panel", [state] { state->switchRightPanel(QStringLiteral("notifications")); });
      QTimer::singleShot(600, window, [=] {
        opening("notice panel closed", [state] { state->switchRightPanel(QStringLiteral("notifications")); });
        QTimer::singleShot(600, window, [=] {
          moveOver("homeAccountSidebar");
          moveOver("railTiktokButton");
          QTimer::singleShot(openAfterUseMs, window, [=] {
            opening("chat view", [state] { state->navigateTo(QStringLiteral("tiktok")); });
          });
        });
      });
    });
  };
  const auto useFurther = [&] { useWindow(furtherRuntime()); };
  const bool primaryOpenings = qEnvironmentVariableIntValue("RAVOVOD_BENCH_PRIMARY_OPENINGS") == 1;
  std::vector<Phases::Step> steps;
  if (primaryOpenings)
    steps.push_back({QStringLiteral("primary-settled"),
                     [&] {
                       return showing(primary->service<WindowBootstrap>().window(), QStringLiteral("homeShell")) &&
                              listedAccounts(primary) >= accounts;
                     },
                     [&] { useWindow(primary); }});
  steps.push_back({QStringLiteral("primary"),
                   [&] {
                     return showing(primary->service<WindowBootstrap>().window(), QStringLiteral("homeShell")) &&
                            listedAccounts(primary) >= accounts;
                   },
                   open});
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    steps.push_back({QStringLiteral("open%1").arg(cycle),
                     [&] {
                       WindowRuntime *rt = furtherRuntime();
                       QQuickWindow *window = rt ? rt->service<WindowBootstrap>().window() : nullptr;
                       if (!signedIn) return showing(window, QStringLiteral("loginScreen"));
                       return showing(window, QStringLiteral("homeShell")) && listedAccounts(rt) >= accounts;
                     },
                     use ? std::function<void()>(useFurther) : std::function<void()>(close)});
    if (use)
      steps.push_back({QStringLiteral("used%1").arg(cycle), [] { return true; }, close});
    steps.push_back({QStringLiteral("closed%1").arg(cycle),
                     [&] { return !further.isEmpty() && !furtherRuntime(); },
                     cycle < cycles ? std::function<void()>(open) : std::function<void()>([] { QCoreApplication::quit(); })});
  }
  Phases phases(std::move(steps));
  const int code = app.exec();
  shutdownWindows();
  return code;
}

// --- the starting program -----------------------------------------------------------------

double bareRssMb(const QString &program) {
  for (const QByteArray &line : runBareWindow(program, steadyNs(), kBareObserveMs).split('\n'))
    if (line.startsWith("rss_kb=")) return line.mid(7).trimmed().toLongLong() / 1024.0;
  return -1;
}

struct Point {
  bool settled = false;
  double rss = -1, anon = -1, file = -1, used = -1, kept = -1;  // MiB
};
using Run = std::map<QString, Point>;

Run runWorkstation(const QString &self, const QString &standIn, int accounts, int cycles, const QString &mode) {
  QProcess backend;
  const QUrl origin = startStandIn(backend, standIn, accounts, 2, 2);
  if (origin.isEmpty()) return {};
  QTemporaryDir home;
  QProcess child;
  child.setProcessEnvironment(homeEnvironment(home.path()));
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(self, {QStringLiteral("--child"), QString::number(steadyNs()), origin.toString(),
                     QString::number(accounts > 0 ? accounts : kDemoAccounts), QString::number(cycles), mode});
  Run run;
  const int limitMs = int((2 * cycles + 1) * kPhaseLimitNs / 1'000'000) + 30'000;
  if (child.waitForFinished(limitMs)) {
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
      if (line.startsWith("first opening")) std::printf("%s\n", line.constData());
      if (!line.startsWith("point=")) continue;
      QString name;
      Point p;
      for (const QByteArray &field : line.trimmed().split(' ')) {
        const qsizetype eq = field.indexOf('=');
        if (eq < 0) continue;
        const QByteArray key = field.left(eq), value = field.mid(eq + 1);
        if (key == "point") name = QString::fromUtf8(value);
        else if (key == "settled") p.settled = value == "1";
        else if (key == "rss") p.rss = value.toLongLong() / 1024.0;
        else if (key == "anon") p.anon = value.toLongLong() / 1024.0;
        else if (key == "file") p.file = value.toLongLong() / 1024.0;
        else if (key == "used") p.used = value.toLongLong() / 1024.0;
        else if (key == "free") p.kept = value.toLongLong() / 1024.0;
      }
      run[name] = p;
    }
  } else {
    child.kill();
  }
  backend.terminate();
  if (!backend.waitForFinished(10'000)) backend.kill();
  return run;
}

double median(QList<double> values) {
  values.removeAll(-1);
  if (values.isEmpty()) return -1;
  std::sort(values.begin(), values.end());
  const qsizetype n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString list(const QList<double> &values) {
  QStringList parts;
  for (double v : values) parts << QString::number(v, 'f', 1);
  return parts.join(QStringLiteral(" / "));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 7 && QByteArray(argv[1]) == "--child")
    return runApp(argc, argv, QUrl(QString::fromUtf8(argv[3])), QByteArray(argv[4]).toInt(),
                  QByteArray(argv[5]).toInt(), QString::fromUtf8(argv[6]));
  QCoreApplication app(argc, argv);
  int runs = 3, cycles = 5, accounts = 0;
  QStringList modes{QStringLiteral("home"), QStringLiteral("signin")};
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--runs" && i + 1 < argc)
      runs = std::max(1, QByteArray(argv[++i]).toInt());
    else if (arg == "--cycles" && i + 1 < argc)
      cycles = std::max(1, QByteArray(argv[++i]).toInt());
    else if (arg == "--mode" && i + 1 < argc) {
      const QString m = QString::fromUtf8(argv[++i]);
      if (m != QLatin1String("both")) modes = {m};
    } else if (arg == "demo")
      accounts = 0;
    else if (const int n = arg.toInt(); n > 0)
      accounts = n;
  }
  const QDir here(QCoreApplication::applicationDirPath());
  const QString bare = here.filePath(QStringLiteral("bare_quick_window"));
  const QString standIn = here.filePath(QStringLiteral("../tools/devbackend/devbackend"));
  const QString self = QCoreApplication::applicationFilePath();

  bool ok = true;
  for (const QString &mode : modes) {
    QList<double> bares;
    QList<Run> results;
    for (int r = 0; r < runs; ++r) {
      bares << bareRssMb(bare);
      results << runWorkstation(self, standIn, accounts, cycles, mode);
    }
    const double b = median(bares);
    std::printf("\na further workspace window (%s), %s, %d runs of %d cycles; bare window %s MiB (median %.1f)\n",
                mode == QLatin1String("home") ? "signed in, at its home screen" : "at its sign-in screen",
                accounts > 0 ? qPrintable(QStringLiteral("%1 accounts").arg(accounts)) : "demo data", runs, cycles,
                qPrintable(list(bares)), b);
    std::printf("%-10s %12s %12s %22s %12s %12s %12s %12s\n", "point", "RSS MiB", "+bare MiB", "runs (RSS)",
                "+primary", "anon", "file", "heap used");
    QList<double> primaries;
    for (const Run &run : results) primaries << (run.count(QStringLiteral("primary")) ? run.at(QStringLiteral("primary")).rss : -1);
    QStringList points{QStringLiteral("primary")};
    const int useMode = qEnvironmentVariableIntValue("RAVOVOD_BENCH_USE");
    const bool use = useMode == 1 || useMode == 2;
    for (int c = 1; c <= cycles; ++c) {
      points << QStringLiteral("open%1").arg(c);
      if (use) points << QStringLiteral("used%1").arg(c);
      points << QStringLiteral("closed%1").arg(c);
    }
    for (const QString &point : points) {
      QList<double> rss, overPrimary, anon, file, used;
      bool allSettled = true;
      for (const Run &run : results) {
        const auto it = run.find(point);
        if (it == run.end()) {
          ok = false;
          rss << -1;
          continue;
        }
        allSettled = allSettled && it->second.settled;
        rss << it->second.rss;
        anon << it->second.anon;
        file << it->second.file;
        used << it->second.used;
        const double p = run.count(QStringLiteral("primary")) ? run.at(QStringLiteral("primary")).rss : -1;
        overPrimary << (p < 0 ? -1 : it->second.rss - p);
      }
      const double m = median(rss);
      std::printf("%-10s %12.1f %+12.1f %22s %+12.1f %12.1f %12.1f %12.1f%s\n", qPrintable(point), m, m - b,
                  qPrintable(list(rss)), median(overPrimary), median(anon), median(file), median(used),
                  allSettled ? "" : "  (not settled in every run)");
    }
    std::printf("(+primary: over the primary window settled alone in the same process; ratio to the bare window: "
                "primary %.2fx",
                (median(primaries)) / b);
    if (!results.isEmpty())
      for (const QString &point : {QStringLiteral("open1"), QStringLiteral("closed%1").arg(cycles)}) {
        QList<double> rss;
        for (const Run &run : results) rss << (run.count(point) ? run.at(point).rss : -1);
        std::printf(", %s %.2fx", qPrintable(point), median(rss) / b);
      }
    std::printf(")\n");
  }
  return ok ? 0 : 1;
}
