// What chat traffic costs the signed-in window, beside a bare Qt Quick window
// (bare_quick_window) measured in the same run. The workstation runs as it does for an
// operator: the real window (offscreen, software renderer, a process of its own) signed in
// through the preview sign-in against the stand-in, which this program holds in-process
// (seeded with N accounts of 10 conversations each) and which pushes the traffic over the
// window's realtime channel. The window goes from its home screen to the chat workspace of
// the first account and opens that account's first conversation (a history of 300
// messages); once it has settled it is measured in phases:
//   - quiet: no traffic, CPU per second;
//   - 10/s and 100/s: that many peer messages a second spread over 200 conversations of 20
//     accounts (the open account's among them), CPU per second and, less the quiet figure,
//     CPU per arriving message; the window's thread's instructions per message beside it
//     (perf counters of that thread, where the kernel lets a process count its own);
//   - the sidebar's account list scrolled with the wheel, no traffic: its frames;
//   - 10/s and 100/s with a scroll: the same traffic while the operator scrolls the open
//     conversation with the mouse wheel (a notch a frame, turning every 40 frames), each
//     frame driven and timed here (bench_frames.h): frames over 16 ms, the slowest, the mean.
// The bare window's CPU per second is read from /proc/<pid>/stat between its 5th and 15th
// second. Every figure of a run is printed beside the bare window's: CPU as the difference
// to it, per message as the difference to the same window's quiet phase.
//
//   bench_traffic [--runs R] [--seconds S] [N ...]     defaults: 3 runs, 20 s a phase, 1000 10000
//   bench_traffic --child <origin> <accounts> <account id> <conversation id> <seconds>  (internal)
//
// Pin it to cores for steadier figures: taskset -c 2,3 bench_traffic.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "bench_frames.h"
#include "bench_fonts.h"
#include "bench_probe.h"
#include "bench_scene_changes.h"
#include "bench_signed_in.h"
#include "core/config/app_config.h"
#include "core/providers/account_provider.h"
#include "core/services/websocket_service.h"
#include "core/utils/local_time_zone.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "devbackend/chat_incoming.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "features/home/home_screen_state.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"
#include "main/zir_ada_davov.h"

namespace {

using namespace benchprobe;
using namespace benchsignedin;

constexpr int kConversationsPerAccount = 10;
constexpr int kTrafficAccounts = 20;  // 200 conversations
constexpr int kOpenHistory = 300;
constexpr int kBareObserveMs = 16'000;
constexpr int kScrollFrames = 600;  // about 10 s at 60 frames a second
constexpr int kRates[] = {10, 100};

// Instructions the calling thread runs in user space, from a perf counter of its own
// (-1 where the kernel does not allow it).
class ThreadInstructions {
 public:
  ThreadInstructions() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof(attr);
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    _fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~ThreadInstructions() {
    if (_fd >= 0) close(_fd);
  }
  qint64 read() const {
    qint64 v = -1;
    if (_fd < 0 || ::read(_fd, &v, sizeof(v)) != sizeof(v)) return -1;
    return v;
  }

 private:
  int _fd = -1;
};

qint64 threadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// --- the window's process ------------------------------------------------------------------

struct Mark {
  qint64 atNs = 0, cpuNs = 0, guiNs = 0, instructions = 0;
  int received = 0;
  int frames = 0;  // frames the window has drawn
};

Mark markNow(const ThreadInstructions &counter, int received, int frames) {
  return {steadyNs(), cpuNs(), threadCpuNs(), counter.read(), received, frames};
}

// "<phase>_<what>=value" lines for the phase between `a` and `b`.
void emitPhase(const QString &phase, const Mark &a, const Mark &b) {
  const double seconds = double(b.atNs - a.atNs) / 1e9;
  const QByteArray p = phase.toUtf8();
  emitFigure(p + "_cpu_ns_per_s", qint64(double(b.cpuNs - a.cpuNs) / seconds));
  emitFigure(p + "_gui_ns_per_s", qint64(double(b.guiNs - a.guiNs) / seconds));
  emitFigure(p + "_instr_per_s", a.instructions < 0 ? -1 : qint64(double(b.instructions - a.instructions) / seconds));
  emitFigure(p + "_msgs_per_s", qint64(double(b.received - a.received) / seconds * 1000));  // thousandths
  emitFigure(p + "_frames_per_s", qint64(double(b.frames - a.frames) / seconds * 1000));    // thousandths
}

QQuickWindow *mainWindow(WindowRuntime *runtime) { return runtime->service<WindowBootstrap>().window(); }

bool showing(QQuickWindow *window, const QString &name) {
  if (!window) return false;
  const QQuickItem *item = findItem(window->contentItem(), name);
  return item && item->isVisible() && item->opacity() > 0;
}

// Shown items under a transparent one stay in the scene graph's walk of every frame and in
// the hover walk: each such subtree, its size and the shown items in all (on stderr).
int countShown(const QQuickItem *item) {
  if (!item || !item->isVisible()) return 0;
  int n = 1;
  for (const QQuickItem *child : item->childItems()) n += countShown(child);
  return n;
}
void listTransparent(const QQuickItem *item, const QString &path) {
  if (!item || !item->isVisible()) return;
  const QString here = path + QLatin1Char('/') + QString::fromLatin1(item->metaObject()->className()) +
                       (item->objectName().isEmpty() ? QString() : QLatin1Char(':') + item->objectName());
  if (item->opacity() <= 0) {
    std::fprintf(stderr, "scene: transparent %d %s\n", countShown(item), qPrintable(here));
    return;
  }
  for (const QQuickItem *child : item->childItems()) listTransparent(child, item->objectName().isEmpty() ? path : here);
}
// The named items that hold 40 shown items or more, as a tree indented by named ancestors.
void listShownTree(const QQuickItem *item, int depth) {
  if (!item || !item->isVisible()) return;
  int next = depth;
  if (!item->objectName().isEmpty()) {
    const int n = countShown(item);
    if (n < 40) return;
    QString cards;
    if (item->inherits("QQuickListView")) {
      const bench::ListCards c = bench::listCards(item);
      cards = QStringLiteral(" (cards made %1, in view %2, height %3)").arg(c.made).arg(c.inView).arg(item->height());
    }
    std::fprintf(stderr, "scene: %*s%d %s:%s%s%s\n", depth * 2, "", n, item->metaObject()->className(),
                 qPrintable(item->objectName()), item->opacity() <= 0 ? " (transparent)" : "", qPrintable(cards));
    ++next;
  }
  for (const QQuickItem *child : item->childItems()) listShownTree(child, next);
}
// The scene rectangle a shown subtree can draw in: its own and its shown children's, cut
// by every clipping item on the way.
QRectF drawnBounds(const QQuickItem *item) {
  if (!item || !item->isVisible() || item->opacity() <= 0) return {};
  QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  if (r.isEmpty()) r = QRectF();
  for (const QQuickItem *child : item->childItems()) r = r.united(drawnBounds(child));
  return item->clip() ? r.intersected(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))) : r;
}
// Shown subtrees of 5 items or more that draw nowhere on the window: outside the window or
// their clipping ancestor, or of no size under a clipping item. They stay in every frame's
// walk all the same (on stderr).
void listDrawnNowhere(const QQuickItem *item, const QRectF &clip, const QString &path) {
  if (!item || !item->isVisible() || item->opacity() <= 0) return;
  const QString here = path + QLatin1Char('/') + QString::fromLatin1(item->metaObject()->className()) +
                       (item->objectName().isEmpty() ? QString() : QLatin1Char(':') + item->objectName());
  const int n = countShown(item);
  if (n < 5) return;
  if (!drawnBounds(item).intersects(clip)) {
    std::fprintf(stderr, "scene: nowhere %d %s\n", n, qPrintable(here));
    return;
  }
  const QRectF inner =
      item->clip() ? clip.intersected(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))) : clip;
  for (const QQuickItem *child : item->childItems())
    listDrawnNowhere(child, inner, item->objectName().isEmpty() ? path : here);
}
// Items that take hover (hover-enabled, or holding a hover handler) under a shown item: what
// the hover re-delivery after each frame visits where no clipping item shuts it out.
int countHovering(const QQuickItem *item) {
  if (!item || !item->isVisible()) return 0;
  int n = item->acceptHoverEvents() ? 1 : 0;
  for (const QObject *child : item->children())
    if (child->inherits("QQuickHoverHandler")) ++n;
  for (const QQuickItem *child : item->childItems()) n += countHovering(child);
  return n;
}
// The hover handlers that hold the pointer: where it rests.
void listHovered(const QQuickItem *item, const QString &path) {
  if (!item || !item->isVisible()) return;
  const QString here = path + QLatin1Char('/') + QString::fromLatin1(item->metaObject()->className()) +
                       (item->objectName().isEmpty() ? QString() : QLatin1Char(':') + item->objectName());
  for (const QObject *child : item->children())
    if (child->inherits("QQuickHoverHandler") && child->property("hovered").toBool())
      std::fprintf(stderr, "hover: pointer over %s\n", qPrintable(here));
  for (const QQuickItem *child : item->childItems()) listHovered(child, item->objectName().isEmpty() ? path : here);
}
void listHovering(const QQuickItem *item, int depth) {
  if (!item || !item->isVisible()) return;
  int next = depth;
  if (!item->objectName().isEmpty()) {
    const int n = countHovering(item);
    if (n < 8) return;
    std::fprintf(stderr, "hover: %*s%d %s:%s%s\n", depth * 2, "", n, item->metaObject()->className(),
                 qPrintable(item->objectName()), item->clip() ? " (clips)" : "");
    ++next;
  }
  for (const QQuickItem *child : item->childItems()) listHovering(child, next);
}
void printTransparentSubtrees(QQuickWindow *window) {
  if (!window) return;
  std::fprintf(stderr, "scene: shown %d\n", countShown(window->contentItem()));
  listTransparent(window->contentItem(), QString());
  listDrawnNowhere(window->contentItem(), QRectF(0, 0, window->width(), window->height()), QString());
  listShownTree(window->contentItem(), 0);
  listHovering(window->contentItem(), 0);
  listHovered(window->contentItem(), QString());
  const QPointF cursor = window->mapFromGlobal(QCursor::pos());
  QString under;
  for (const QQuickItem *at = window->contentItem()->childAt(cursor.x(), cursor.y()); at;) {
    under += QLatin1Char('/') + QString::fromLatin1(at->metaObject()->className()) +
             (at->objectName().isEmpty() ? QString() : QLatin1Char(':') + at->objectName());
    const QPointF local = at->mapFromScene(cursor);
    at = at->childAt(local.x(), local.y());
  }
  std::fprintf(stderr, "hover: cursor at %.0f,%.0f of %dx%d over %s\n", cursor.x(), cursor.y(), window->width(),
               window->height(), qPrintable(under));
}

// The chat workspace's state: a child of one of the window's items.
QObject *workspaceState(QQuickWindow *window) {
  if (!window) return nullptr;
  const QQuickItem *workspace = findItem(window->contentItem(), QStringLiteral("homeChatWorkspace"));
  return workspace ? workspace->findChild<QObject *>(QStringLiteral("chatWorkspaceState")) : nullptr;
}

int runApp(int argc, char **argv, const QUrl &origin, int accounts, const QString &accountId,
           const QString &conversationId, int phaseSeconds) {
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ravovod"));
  QApplication::setApplicationName(QStringLiteral("RavovodChat"));
  WindowBootstrap::installGlobalErrorHandlers();
  bench::substituteThemeFontAsTheProgram();
  WindowRuntime *runtime = WindowHost::instance().createWindow(AppWindowScope::primary());
  runtime->provide<AppConfig>(AppConfig::forOrigin(origin));
  if (!runtime->service<WindowBootstrap>().start()) return 2;

  const ThreadInstructions counter;
  int received = 0;
  int frames = 0;
  // RAVOVOD_BENCH_CHANGES=1: what the items of the window change during the 10/s phase (on
  // stderr; the watching costs, so that run's figures are not the window's).
  std::unique_ptr<bench::SceneChangeProbe> changes;
  QObject probe;
  runtime->service<WebSocketService>().on(QStringLiteral("cs_chat_message_created"), &probe, QStringLiteral("bench"),
                                          [&received](const WSMessage &) { ++received; });

  // The steps, each waited for on a 250 ms sampler: its condition, then its action.
  struct Step {
    QString name;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  std::vector<Step> steps;
  const auto listed = [runtime, accounts] {
    ZirAdaDAVov *root = ZirAdaDAVov::of(*runtime);
    auto *store = root ? qobject_cast<AccountProvider *>(root->existing(ZirAdaDAVov::Account)) : nullptr;
    return store && store->accountCount() >= accounts;
  };
  qint64 since = 0;
  const auto waitFor = [&since](qint64 ms) { return steadyNs() - since >= ms * 1'000'000; };
  const auto rate = [](int perSecond) {
    std::printf("rate=%d\n", perSecond);
    std::fflush(stdout);
  };
  // Settled: a second below 3 % of a core, at the earliest 5 s after the step began.
  std::deque<std::pair<qint64, qint64>> window;
  const auto settled = [&window, &since] {
    const qint64 now = steadyNs(), cpu = cpuNs();
    window.push_back({now, cpu});
    while (window.size() > 1 && now - window.front().first > 1'000'000'000) window.pop_front();
    if (now - since < 5'000'000'000LL || now - window.front().first < 900'000'000) return false;
    return cpu - window.front().second < 30'000'000;
  };
  Mark start;
  steps.push_back({QStringLiteral("home"),
                   [&] { return showing(mainWindow(runtime), QStringLiteral("homeShell")) && listed(); },
                   [&] {
                     auto *state = mainWindow(runtime)->findChild<HomeScreenState *>(QStringLiteral("homeScreenState"));
                     if (!state) QCoreApplication::exit(3);
                     state->selectAccount(accountId);
                     state->navigateTo(QStringLiteral("tiktok"));
                   }});
  steps.push_back({QStringLiteral("workspace"), [&] { return workspaceState(mainWindow(runtime)) != nullptr; },
                   [&] {
                     QMetaObject::invokeMethod(workspaceState(mainWindow(runtime)), "openConversation",
                                               Q_ARG(QString, conversationId));
                   }});
  steps.push_back({QStringLiteral("opened"),
                   [&] {
                     const QQuickItem *list =
                         findItem(mainWindow(runtime)->contentItem(), QStringLiteral("chatMessageList"));
                     return list && list->isVisible() && list->property("count").toInt() > 20 && settled();
                   },
                   [&] {
                     if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_SCENE")) printTransparentSubtrees(mainWindow(runtime));
                     QObject::connect(mainWindow(runtime), &QQuickWindow::frameSwapped, &probe, [&frames] { ++frames; });
                     start = markNow(counter, received, frames);
                   }});
  steps.push_back({QStringLiteral("quiet"), [&] { return waitFor(qint64(phaseSeconds) * 1000); },
                   [&] {
                     emitPhase(QStringLiteral("quiet"), start, markNow(counter, received, frames));
                     emitFigure("rss_quiet_kb", residentKb());
                   }});
  QQuickItem *list = nullptr;
  // Made once: its connections to the window's frame signals stay for the window's life.
  std::unique_ptr<bench::FrameClock> clock;
  // Scrolls a list (the open conversation's unless told) for kScrollFrames frames under the
  // traffic of the moment: one wheel notch a frame over the list, `notch` for 40 frames
  // (positive: towards the list's start, the conversation's older rows), then back.
  const auto scroll = [&](const QString &phase, const QString &listName = QStringLiteral("chatMessageList"),
                          int firstNotch = 120) {
    QQuickWindow *quick = mainWindow(runtime);
    QQuickItem *scrolled = const_cast<QQuickItem *>(findItem(quick->contentItem(), listName));
    if (listName == QLatin1String("chatMessageList")) list = scrolled;
    if (!scrolled) {
      QCoreApplication::exit(4);
      return;
    }
    if (!clock) clock = std::make_unique<bench::FrameClock>(quick);
    bench::FrameStats stats;
    const Mark a = markNow(counter, received, frames);
    const QPointF middle = scrolled->mapToScene(QPointF(scrolled->width() / 2, scrolled->height() / 2));
    for (int i = 0; i < kScrollFrames; ++i) {
      QElapsedTimer paced;
      paced.start();
      const int notch = (i / 40) % 2 == 0 ? firstNotch : -firstNotch;
      stats.add(clock->frame([&] {
        QWheelEvent wheel(middle, quick->mapToGlobal(middle), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(quick, &wheel);
      }),
                *clock);
      bench::paceFrame(paced);
    }
    emitPhase(phase, a, markNow(counter, received, frames));
    const QByteArray p = phase.toUtf8();
    emitFigure(p + "_frames", stats.ms.size());
    emitFigure(p + "_over16", stats.over(16.0));
    emitFigure(p + "_worst_us", qint64(stats.worst() * 1000));
    emitFigure(p + "_mean_us", qint64(stats.mean() * 1000));
    std::vector<double> sorted(stats.ms.cbegin(), stats.ms.cend());
    std::sort(sorted.begin(), sorted.end());
    emitFigure(p + "_p99_us", qint64(bench::quantile(sorted, 0.99) * 1000));
  };
  for (int perSecond : kRates) {
    const QString name = QStringLiteral("r%1").arg(perSecond);
    steps.push_back({name + QStringLiteral("_start"), [] { return true; }, [&, perSecond] { rate(perSecond); }});
    // A first stretch to let the traffic's first effects pass (profiles asked, rows made).
    steps.push_back({name + QStringLiteral("_warm"), [&] { return waitFor(3000); },
                     [&, perSecond] {
                       if (perSecond == kRates[0] && qEnvironmentVariableIntValue("RAVOVOD_BENCH_CHANGES") == 1) {
                         changes = std::make_unique<bench::SceneChangeProbe>(mainWindow(runtime));
                         changes->start();
                       }
                       start = markNow(counter, received, frames);
                     }});
    steps.push_back({name, [&] { return waitFor(qint64(phaseSeconds) * 1000); },
                     [&, name] {
                       emitPhase(name, start, markNow(counter, received, frames));
                       if (changes) {
                         changes->print(qPrintable(name), 80);
                         changes.reset();
                       }
                     }});
    steps.push_back({name + QStringLiteral("_scroll"), [] { return true; },
                     [&, name] { scroll(name + QStringLiteral("_scroll")); }});
    // Back to the end of the list before the next phase.
    steps.push_back({name + QStringLiteral("_end"), [] { return true; },
                     [&] {
                       if (list) QMetaObject::invokeMethod(list, "positionViewAtEnd");
                       rate(0);
                     }});
  }
  // Last (the pointer stays where it was left): the sidebar's account list scrolled without
  // traffic, down for 40 frames, then back; its frames' cost.
  steps.push_back({QStringLiteral("sidebar_scroll"), [] { return true; },
                   [&] {
                     scroll(QStringLiteral("sidebar_scroll"), QStringLiteral("accountListView"), -120);
                     if (QQuickItem *sidebar = const_cast<QQuickItem *>(
                             findItem(mainWindow(runtime)->contentItem(), QStringLiteral("accountListView"))))
                       QMetaObject::invokeMethod(sidebar, "positionViewAtBeginning");
                   }});
  steps.push_back({QStringLiteral("done"), [] { return true; },
                   [&] {
                     emitFigure("rss_kb", residentKb());
                     emitFigure("received", received);
                     QCoreApplication::quit();
                   }});
  std::size_t index = 0;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, &app, [&] {
    if (index >= steps.size()) return;
    if (!steps[index].ready()) return;
    std::fprintf(stderr, "[traffic] %s\n", qPrintable(steps[index].name));
    steps[index].act();
    ++index;
    since = steadyNs();
    window.clear();
  });
  since = steadyNs();
  sampler.start(250);
  QTimer::singleShot(300'000 + phaseSeconds * 8'000, &app, [] {
    std::fprintf(stderr, "[traffic] timed out\n");
    QCoreApplication::exit(5);
  });
  const int code = app.exec();
  shutdownWindows();
  return code;
}

// --- the starting program ------------------------------------------------------------------

std::map<QString, double> readFigures(const QByteArray &out) {
  std::map<QString, double> f;
  for (const QByteArray &line : out.split('\n')) {
    const QList<QByteArray> parts = line.trimmed().split('=');
    if (parts.size() == 2) f[QString::fromUtf8(parts[0])] = parts[1].toDouble();
  }
  return f;
}

// utime + stime of a process, in ns (from /proc/<pid>/stat).
qint64 processCpuNs(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = f.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
  return ticks * 1'000'000'000 / sysconf(_SC_CLK_TCK);
}

// The bare window's CPU per second between its 5th and 15th second.
double bareCpuMsPerS(const QString &program) {
  QTemporaryDir home;
  QProcess child;
  child.setProcessEnvironment(childEnvironment(home.path()));
  child.start(program, {QString::number(steadyNs()), QString::number(kBareObserveMs)});
  if (!child.waitForStarted()) return -1;
  qint64 a = -1, b = -1;
  QTimer::singleShot(5000, &child, [&] { a = processCpuNs(child.processId()); });
  QTimer::singleShot(15000, &child, [&] { b = processCpuNs(child.processId()); });
  QEventLoop loop;  // the starting program only: it waits for its child here
  QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
  loop.exec();
  return a < 0 || b < 0 ? -1 : double(b - a) / 10.0 / 1e6;
}

// What the window asked the stand-in for during the last run's traffic, a line per rate.
QStringList &lastRequests() {
  static QStringList lines;
  return lines;
}

std::map<QString, double> runWorkstation(const QString &self, int accounts, int phaseSeconds) {
  devbackend::DemoOptions options;
  options.accounts = accounts;
  options.conversationsPerAccount = kConversationsPerAccount;
  options.messagesPerConversation = 2;
  options.agentPassword = kAgentPassword;
  options.supervisorPassword = kAgentPassword;
  devbackend::DemoData demo(options);
  devbackend::Server server;
  if (!server.listen()) return {};
  server.installDemoRoutes(demo);
  // The traffic's conversations: the first 10 of each of the first 20 accounts.
  QStringList targets;
  for (int a = 0; a < std::min<int>(kTrafficAccounts, int(demo.accounts().size())); ++a)
    for (const devbackend::DemoConversation &c : demo.conversations(demo.accounts().at(a).id))
      if (targets.size() < (a + 1) * kConversationsPerAccount) targets << c.id;
  const QString accountId = QString::number(demo.accounts().first().id);
  const QString open = targets.first();
  // The open conversation's history: texts of one to a few lines, now and then a long one.
  for (int i = 0; i < kOpenHistory; ++i) {
    devbackend::IncomingMessage m;
    m.conversationId = open;
    m.content = QStringLiteral("history %1 ").arg(i).repeated(1 + (i * 7) % 9 + (i % 23 == 0 ? 30 : 0));
    m.isSelf = i % 3 == 1;
    devbackend::pushIncomingMessage(server, demo, m);
  }

  QTemporaryDir home;
  QProcess child;
  QProcessEnvironment env = homeEnvironment(home.path());
  env.insert(QStringLiteral("RAVOVOD_BENCH_RENDER_ONCE"), QStringLiteral("1"));  // frames without read-back
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QByteArray out;
  QStringList requests;  // per traffic phase
  int sent = 0;
  QTimer traffic;
  traffic.setTimerType(Qt::PreciseTimer);
  QObject::connect(&traffic, &QTimer::timeout, &child, [&] {
    devbackend::IncomingMessage m;
    // Spread over the 200 conversations in a fixed order that visits every one in turn.
    m.conversationId = targets.at((qsizetype(sent) * 37) % targets.size());
    m.content = QStringLiteral("traffic %1 ").arg(sent).repeated(1 + sent % 5);
    devbackend::pushIncomingMessage(server, demo, m);
    ++sent;
  });
  QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
    while (child.canReadLine()) {
      const QByteArray line = child.readLine();
      out += line;
      if (line.startsWith("rate=")) {
        const int perSecond = line.mid(5).trimmed().toInt();
        if (perSecond <= 0) {
          traffic.stop();
          // What the window asked the backend for while the traffic ran.
          QStringList asked;
          for (const auto &[path, count] : server.requestCountsByPath())
            asked.append(QStringLiteral("%1 x%2").arg(path).arg(count));
          requests.append(asked.isEmpty() ? QStringLiteral("nothing") : asked.join(QStringLiteral(", ")));
        } else {
          server.clearLog();
          traffic.start(1000 / perSecond);
        }
      }
    }
  });
  child.start(self, {QStringLiteral("--child"), server.origin().toString(), QString::number(accounts), accountId, open,
                     QString::number(phaseSeconds)});
  QEventLoop loop;  // the starting program only: it serves the stand-in until its child ends
  QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
  loop.exec();
  out += child.readAllStandardOutput();
  std::map<QString, double> f = readFigures(out);
  f[QStringLiteral("exit")] = child.exitCode();
  f[QStringLiteral("sent")] = sent;
  for (qsizetype i = 0; i < requests.size(); ++i)
    lastRequests().append(QStringLiteral("  requests during the %1/s traffic: %2")
                              .arg(kRates[std::min<qsizetype>(i, 1)])
                              .arg(requests.at(i)));
  return f;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 7 && QByteArray(argv[1]) == "--child")
    return runApp(argc, argv, QUrl(QString::fromUtf8(argv[2])), QByteArray(argv[3]).toInt(), QString::fromUtf8(argv[4]),
                  QString::fromUtf8(argv[5]), QByteArray(argv[6]).toInt());
  QCoreApplication app(argc, argv);
  QList<int> counts;
  int runs = 3, seconds = 20;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--runs" && i + 1 < argc)
      runs = std::max(1, QByteArray(argv[++i]).toInt());
    else if (arg == "--seconds" && i + 1 < argc)
      seconds = std::max(2, QByteArray(argv[++i]).toInt());
    else if (const int n = arg.toInt(); n > 0)
      counts << n;
  }
  if (counts.isEmpty()) counts = {1000, 10000};
  const QDir here(QCoreApplication::applicationDirPath());
  const QString bare = here.filePath(QStringLiteral("bare_quick_window"));
  const QString self = QCoreApplication::applicationFilePath();
  std::printf(
      "chat traffic in the signed-in window beside a bare Qt Quick window (offscreen, software renderer); "
      "%d runs, %d s a phase\n",
      runs, seconds);
  std::fflush(stdout);
  bool ok = true;
  // figure -> account count -> one value per run
  std::map<QString, std::map<int, std::vector<double>>> all;
  for (int run = 1; run <= runs; ++run) {
    const double bareMs = bareCpuMsPerS(bare);
    for (int n : counts) {
      lastRequests().clear();
      std::map<QString, double> f = runWorkstation(self, n, seconds);
      const bool good = f[QStringLiteral("exit")] == 0 && f.count(QStringLiteral("received"));
      ok = ok && good;
      if (!good) {
        std::printf("run %d, %d accounts: failed (exit %g)\n", run, n, f[QStringLiteral("exit")]);
        continue;
      }
      const auto ms = [&](const QString &k) { return f[k] / 1e6; };
      const double quiet = ms(QStringLiteral("quiet_cpu_ns_per_s"));
      const double quietInstr = f[QStringLiteral("quiet_instr_per_s")];
      std::printf("run %d, %d accounts: bare window %.1f ms/s; quiet %.1f ms/s (%+.1f to bare)\n", run, n, bareMs,
                  quiet, quiet - bareMs);
      all[QStringLiteral("bare")][n].push_back(bareMs);
      all[QStringLiteral("quiet-bare")][n].push_back(quiet - bareMs);
      {
        const QString phase = QStringLiteral("sidebar_scroll");
        const double cpu = ms(phase + QStringLiteral("_cpu_ns_per_s"));
        std::printf("  %-10s   no traffic: CPU %7.1f ms/s (%+7.1f to bare); frames %g, over 16 ms %g, slowest %.1f ms, "
                    "p99 %.1f, mean %.2f\n",
                    qPrintable(phase), cpu, cpu - bareMs, f[phase + QStringLiteral("_frames")],
                    f[phase + QStringLiteral("_over16")], f[phase + QStringLiteral("_worst_us")] / 1000,
                    f[phase + QStringLiteral("_p99_us")] / 1000, f[phase + QStringLiteral("_mean_us")] / 1000);
        all[phase + QStringLiteral(" ms/s-bare")][n].push_back(cpu - bareMs);
        all[phase + QStringLiteral(" mean ms")][n].push_back(f[phase + QStringLiteral("_mean_us")] / 1000);
        all[phase + QStringLiteral(" p99 ms")][n].push_back(f[phase + QStringLiteral("_p99_us")] / 1000);
        all[phase + QStringLiteral(" over16")][n].push_back(f[phase + QStringLiteral("_over16")]);
        all[phase + QStringLiteral(" slowest ms")][n].push_back(f[phase + QStringLiteral("_worst_us")] / 1000);
      }
      for (int r : kRates) {
        for (const QString &phase : {QStringLiteral("r%1").arg(r), QStringLiteral("r%1_scroll").arg(r)}) {
          const double cpu = ms(phase + QStringLiteral("_cpu_ns_per_s"));
          const double gui = ms(phase + QStringLiteral("_gui_ns_per_s"));
          const double got = f[phase + QStringLiteral("_msgs_per_s")] / 1000.0;
          const double perMsg = got > 0 ? (cpu - quiet) / got : 0;
          const double instr = f[phase + QStringLiteral("_instr_per_s")];
          const double instrPerMsg = instr >= 0 && quietInstr >= 0 && got > 0 ? (instr - quietInstr) / got : -1;
          std::printf(
              "  %-10s %6.1f msgs/s: CPU %7.1f ms/s (%+7.1f to bare; GUI thread %6.1f), %.3f ms a message "
              "over quiet",
              qPrintable(phase), got, cpu, cpu - bareMs, gui, perMsg);
          all[phase + QStringLiteral(" ms/s-bare")][n].push_back(cpu - bareMs);
          all[phase + QStringLiteral(" ms/msg")][n].push_back(perMsg);
          const double drawn = f[phase + QStringLiteral("_frames_per_s")] / 1000.0;
          const double quietDrawn = f[QStringLiteral("quiet_frames_per_s")] / 1000.0;
          std::printf(", %.1f frames drawn a second (%.2f a message over quiet)", drawn,
                      got > 0 ? (drawn - quietDrawn) / got : 0);
          all[phase + QStringLiteral(" frames/s")][n].push_back(drawn);
          if (instrPerMsg >= 0) {
            std::printf(", GUI thread %.2f M instructions a message", instrPerMsg / 1e6);
            all[phase + QStringLiteral(" Minstr/msg")][n].push_back(instrPerMsg / 1e6);
          }
          if (phase.endsWith(QLatin1String("scroll"))) {
            std::printf("; frames %g, over 16 ms %g, slowest %.1f ms, p99 %.1f, mean %.2f",
                        f[phase + QStringLiteral("_frames")], f[phase + QStringLiteral("_over16")],
                        f[phase + QStringLiteral("_worst_us")] / 1000, f[phase + QStringLiteral("_p99_us")] / 1000,
                        f[phase + QStringLiteral("_mean_us")] / 1000);
            all[phase + QStringLiteral(" over16")][n].push_back(f[phase + QStringLiteral("_over16")]);
            all[phase + QStringLiteral(" slowest ms")][n].push_back(f[phase + QStringLiteral("_worst_us")] / 1000);
          }
          std::printf("\n");
        }
      }
      std::printf("  messages: %g sent, %g received; RSS %.1f MiB\n", f[QStringLiteral("sent")],
                  f[QStringLiteral("received")], f[QStringLiteral("rss_kb")] / 1024);
      for (const QString &line : lastRequests()) std::printf("%s\n", qPrintable(line));
      std::fflush(stdout);
    }
  }
  std::printf("medians [ranges] over %d runs\n", runs);
  for (const auto &[figure, byCount] : all)
    for (const auto &[n, values] : byCount)
      std::printf("  %-28s %6d accounts: %9.3f  [%.3f .. %.3f]\n", qPrintable(figure), n, median(values),
                  *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
  return ok ? 0 : 1;
}
