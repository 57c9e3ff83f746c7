// Start-up cost of the workstation beside a bare Qt Quick window, measured in the same
// run: process start to the first frame, process start to the sign-in screen, and the
// resident memory of the idle signed-out window. Each figure is the median of several
// fresh processes (a fresh profile each, so no stored session).
//
//   bench_startup [rounds]       runs the comparison (default 5 rounds)
//   bench_startup --child bare|app <launch-ns>   one measured process (used internally)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/navigation/app_navigator.h"
#include "core/window/window_host.h"
#include "main/app_main.h"
#include "main/window_bootstrap.h"

namespace {

constexpr int kIdleMs = 1500;

qint64 steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

qint64 residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return -1;
}

void emitFigure(const char *key, qint64 value) {
  std::printf("%s=%lld\n", key, static_cast<long long>(value));
  std::fflush(stdout);
}

void finishAfterIdle() {
  QTimer::singleShot(kIdleMs, [] {
    emitFigure("rss_kb", residentKb());
    QCoreApplication::quit();
  });
}

int runBare(int argc, char **argv, qint64 launchNs) {
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData(
      "import QtQuick\nimport QtQuick.Window\nWindow { width: 1280; height: 800; visible: true;"
      " Rectangle { anchors.fill: parent; color: '#F8F8FC' } }");
  auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
  if (!window) return 2;
  QObject::connect(
      window, &QQuickWindow::frameSwapped, &app,
      [launchNs] {
        static bool seen = false;
        if (seen) return;
        seen = true;
        emitFigure("first_frame_ns", steadyNs() - launchNs);
        finishAfterIdle();
      },
      Qt::QueuedConnection);
  return app.exec();
}

int runApp(int argc, char **argv, qint64 launchNs) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ravovod"));
  QApplication::setApplicationName(QStringLiteral("RavovodChat"));
  if (!startPrimaryWindow({})) return 2;
  WindowRuntime *runtime = WindowHost::instance().primary();
  QQuickWindow *window = runtime ? runtime->service<WindowBootstrap>().window() : nullptr;
  if (!window) return 2;
  bool firstSeen = false;
  bool signInShown = false;
  bool signInSeen = false;
  QObject::connect(&AppNavigator::of(*runtime), &AppNavigator::currentScreenChanged, &app, [&] {
    if (AppNavigator::of(*runtime).currentScreen() == QLatin1String("login")) signInShown = true;
  });
  QObject::connect(
      window, &QQuickWindow::frameSwapped, &app,
      [&, launchNs] {
        if (!firstSeen) {
          firstSeen = true;
          emitFigure("first_frame_ns", steadyNs() - launchNs);
        }
        if (signInShown && !signInSeen) {
          signInSeen = true;
          emitFigure("signin_ns", steadyNs() - launchNs);
          finishAfterIdle();
        }
      },
      Qt::QueuedConnection);
  // A frame is only drawn when something changes; keep asking so the sign-in frame is seen.
  QTimer pulse;
  QObject::connect(&pulse, &QTimer::timeout, window, &QQuickWindow::requestUpdate);
  pulse.start(16);
  const int code = app.exec();
  shutdownWindows();
  return code;
}

struct Figures {
  QList<double> firstFrameMs, signInMs, rssMb;
};

bool runChild(const QString &program, const QString &mode, Figures &out) {
  QTemporaryDir home;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("LOCALAPPDATA"), home.path() + QStringLiteral("/local"));
  if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen") &&
      !env.contains(QStringLiteral("QT_QUICK_BACKEND")))
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  const qint64 launch = steadyNs();
  child.start(program, {QStringLiteral("--child"), mode, QString::number(launch)});
  if (!child.waitForFinished(60'000)) {
    child.kill();
    return false;
  }
  for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
    const auto parts = line.trimmed().split('=');
    if (parts.size() != 2) continue;
    const qint64 v = parts[1].toLongLong();
    if (parts[0] == "first_frame_ns")
      out.firstFrameMs << v / 1e6;
    else if (parts[0] == "signin_ns")
      out.signInMs << v / 1e6;
    else if (parts[0] == "rss_kb")
      out.rssMb << v / 1024.0;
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
  if (argc >= 4 && QByteArray(argv[1]) == "--child") {
    const qint64 launch = QByteArray(argv[3]).toLongLong();
    return QByteArray(argv[2]) == "bare" ? runBare(argc, argv, launch) : runApp(argc, argv, launch);
  }
  QCoreApplication app(argc, argv);
  const int rounds = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
  const QString self = QCoreApplication::applicationFilePath();
  Figures bare, ws;
  for (int i = 0; i < rounds; ++i) {
    if (!runChild(self, QStringLiteral("bare"), bare)) std::printf("bare window run %d failed\n", i);
    if (!runChild(self, QStringLiteral("app"), ws)) std::printf("workstation run %d failed\n", i);
  }
  std::printf("start-up, median of %d fresh processes (ms; resident memory in MiB after %d ms idle)\n", rounds,
              kIdleMs);
  std::printf("%-34s %12s %12s\n", "", "bare window", "workstation");
  std::printf("%-34s %12.1f %12.1f\n", "process start -> first frame", median(bare.firstFrameMs),
              median(ws.firstFrameMs));
  std::printf("%-34s %12s %12.1f\n", "process start -> sign-in screen", "-", median(ws.signInMs));
  std::printf("%-34s %12.1f %12.1f\n", "resident memory, idle", median(bare.rssMb), median(ws.rssMb));
  std::printf("(the sign-in screen follows the splash, which stays at least 900 ms by design)\n");
  return (bare.firstFrameMs.isEmpty() || ws.signInMs.isEmpty()) ? 1 : 0;
}
