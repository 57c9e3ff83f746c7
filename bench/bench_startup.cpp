// Start-up cost of the workstation beside a bare Qt Quick window (bare_quick_window: one
// Rectangle and one Text, a program that links Qt only), measured in the same run: process
// start to the first frame, process start to the sign-in screen fully shown (its
// cross-fade over), the CPU time of the first 10 s (in processes run without the stall
// probe, so the measuring is not counted), the longest event-loop stall, the frames
// drawn and the resident and written memory (RssAnon: the pages that are the process's own,
// not a file's) of the idle signed-out window at 10 s. Each figure is the median of
// several fresh processes (a fresh profile each, so no stored session). Under the
// offscreen platform the software renderer is used, as on machines without a GPU.
//
//   bench_startup [rounds]             runs the comparison (default 3 rounds)
//   bench_startup --child <launch-ns>  one measured workstation process (used internally);
//                                      RAVOVOD_BENCH_STOP_AT_FIRST_FRAME=1 ends it the
//                                      moment its first frame is out (to count or profile
//                                      the way there: valgrind --tool=callgrind)
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "bench_probe.h"
#include "core/navigation/app_navigator.h"
#include "core/window/window_host.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"
#include "core/utils/local_time_zone.h"

namespace {

using namespace benchprobe;

constexpr int kObserveMs = 10'000;

// The item named `name` in the visual tree under `item` (QML pages are not QObject
// children of the window's content item, so findChild does not reach them).
QQuickItem *findItem(QQuickItem *item, const QString &name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem *child : item->childItems())
    if (QQuickItem *found = findItem(child, name)) return found;
  return nullptr;
}

int runApp(int argc, char **argv, qint64 launchNs) {
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  StallProbe probe;
  QApplication::setOrganizationName(QStringLiteral("Ravovod"));
  QApplication::setApplicationName(QStringLiteral("RavovodChat"));
  if (!startPrimaryWindow({})) return 2;
  WindowRuntime *runtime = WindowHost::instance().primary();
  QQuickWindow *window = runtime ? runtime->service<WindowBootstrap>().window() : nullptr;
  if (!window) return 2;
  bool firstSeen = false;
  int frames = 0;
  bool signInSettled = false;
  bool signInSeen = false;
  // The sign-in screen is fully shown once it is the current screen and the navigator's
  // cross-fade has ended; the next frame shows it.
  const auto checkSignIn = [&] {
    if (signInSettled || AppNavigator::of(*runtime).currentScreen() != QLatin1String("login")) return;
    QQuickItem *navigator = findItem(window->contentItem(), QStringLiteral("appNavigator"));
    if (!navigator || navigator->property("busy").toBool()) return;
    signInSettled = true;
    window->requestUpdate();
  };
  QObject::connect(&AppNavigator::of(*runtime), &AppNavigator::currentScreenChanged, &app, checkSignIn);
  // The cross-fade may end after its last frame: look again now and then until it has.
  QTimer signInPoll;
  QObject::connect(&signInPoll, &QTimer::timeout, &app, [&] {
    checkSignIn();
    if (signInSettled) signInPoll.stop();
  });
  signInPoll.start(50);
  // Profiling the way to the first frame: the process ends the moment that frame is out,
  // before anything queued behind it (the root, the splash) runs.
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_STOP_AT_FIRST_FRAME"))
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [launchNs] {
      emitFigure("first_frame_ns", steadyNs() - launchNs);
      std::_Exit(0);
    }, Qt::DirectConnection);
  QObject::connect(
      window, &QQuickWindow::frameSwapped, &app,
      [&, launchNs] {
        ++frames;
        if (!firstSeen) {
          firstSeen = true;
          emitFigure("first_frame_ns", steadyNs() - launchNs);
        }
        checkSignIn();
        if (signInSettled && !signInSeen) {
          signInSeen = true;
          emitFigure("signin_ns", steadyNs() - launchNs);
        }
      },
      Qt::QueuedConnection);
  const qint64 leftMs = std::max<qint64>(0, kObserveMs - (steadyNs() - launchNs) / 1'000'000);
  QTimer::singleShot(int(leftMs), &app, [&] {
    emitFigure("cpu_ns", cpuNs());  // read only from the runs without the probe
    emitFigure("rss_kb", residentKb());
    emitFigure("anon_kb", writtenKb());
    emitFigure("longest_stall_ns", probe.longestNs());
    emitFigure("frames", frames);
    QCoreApplication::quit();
  });
  const int code = app.exec();
  shutdownWindows();
  return code;
}

struct Figures {
  QList<double> firstFrameMs, signInMs, cpuS, stallMs, rssMb, anonMb, frames;
};

// `arguments`: the child's arguments, "%launch" standing for the launch time. Without the
// stall probe (`probe` false) the child's CPU time is its own work alone, and only that is
// taken from it; with the probe, everything else.
bool runChild(const QString &program, QStringList arguments, Figures &out, bool probe) {
  QTemporaryDir home;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("LOCALAPPDATA"), home.path() + QStringLiteral("/local"));
  if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen") &&
      !env.contains(QStringLiteral("QT_QUICK_BACKEND")))
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  if (!probe) env.insert(QStringLiteral("RAVOVOD_BENCH_NO_STALL_PROBE"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  const qint64 launch = steadyNs();
  arguments.replaceInStrings(QStringLiteral("%launch"), QString::number(launch));
  child.start(program, arguments);
  if (!child.waitForFinished(kObserveMs + 30'000)) {
    child.kill();
    return false;
  }
  for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
    const auto parts = line.trimmed().split('=');
    if (parts.size() != 2) continue;
    const qint64 v = parts[1].toLongLong();
    if (!probe) {
      if (parts[0] == "cpu_ns") out.cpuS << v / 1e9;
      continue;
    }
    if (parts[0] == "first_frame_ns")
      out.firstFrameMs << v / 1e6;
    else if (parts[0] == "signin_ns")
      out.signInMs << v / 1e6;
    else if (parts[0] == "longest_stall_ns")
      out.stallMs << v / 1e6;
    else if (parts[0] == "rss_kb")
      out.rssMb << v / 1024.0;
    else if (parts[0] == "anon_kb")
      out.anonMb << v / 1024.0;
    else if (parts[0] == "frames")
      out.frames << double(v);
  }
  return true;
}

double median(QList<double> v) {
  if (v.isEmpty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 3 && QByteArray(argv[1]) == "--child") return runApp(argc, argv, QByteArray(argv[2]).toLongLong());
  QCoreApplication app(argc, argv);
  const int rounds = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
  const QString self = QCoreApplication::applicationFilePath();
  const QString bareProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bare_quick_window"));
  Figures bare, ws;
  for (int i = 0; i < rounds; ++i)
    for (const bool probe : {true, false}) {
      if (!runChild(bareProgram, {QStringLiteral("%launch"), QString::number(kObserveMs)}, bare, probe))
        std::printf("bare window run %d failed\n", i);
      if (!runChild(self, {QStringLiteral("--child"), QStringLiteral("%launch")}, ws, probe))
        std::printf("workstation run %d failed\n", i);
    }
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  std::printf("start-up, median of %d fresh processes (platform %s)\n", rounds, qPrintable(platform));
  std::printf("%-44s %12s %12s %8s\n", "", "bare window", "workstation", "ratio");
  const auto row = [](const char *what, double b, double w) {
    std::printf("%-44s %12.2f %12.2f %7.2fx\n", what, b, w, b > 0 ? w / b : 0.0);
  };
  row("process start -> first frame (ms)", median(bare.firstFrameMs), median(ws.firstFrameMs));
  std::printf("%-44s %12s %12.1f\n", "process start -> sign-in fully shown (ms)", "-", median(ws.signInMs));
  row("CPU of the first 10 s (s) *", median(bare.cpuS), median(ws.cpuS));
  row("longest event-loop stall, first 10 s (ms)", median(bare.stallMs), median(ws.stallMs));
  row("frames drawn in the first 10 s", median(bare.frames), median(ws.frames));
  std::printf("%-44s %12.1f %12.1f %+8.1f\n", "resident memory at 10 s, idle (MiB)", median(bare.rssMb),
              median(ws.rssMb), median(ws.rssMb) - median(bare.rssMb));
  std::printf("%-44s %12.1f %12.1f %+8.1f\n", "written memory (RssAnon) at 10 s, idle (MiB)", median(bare.anonMb),
              median(ws.anonMb), median(ws.anonMb) - median(bare.anonMb));
  std::printf(
      "(the sign-in screen follows the splash, which stays at least 900 ms by design; a 600 ms cross-fade follows "
      "where a GPU draws, none under the software renderer)\n"
      "(* in fresh processes of their own without the stall probe, whose 100 probes a second would be counted "
      "as the window's work)\n");
  return (bare.firstFrameMs.isEmpty() || ws.signInMs.isEmpty()) ? 1 : 0;
}
