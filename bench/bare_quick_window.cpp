// The baseline of the start-up and responsiveness benchmarks: the smallest Qt Quick
// program with a window of the workstation's size, one Rectangle and one Text, linking Qt
// only (not the application library). Started by the benchmarks, never by hand:
//
//   bare_quick_window <launch-ns> <observe-ms>
//
// prints first_frame_ns (from <launch-ns>, a steady-clock time taken by the starting
// program), then after <observe-ms> from launch cpu_ns (process CPU so far), rss_kb, anon_kb (written memory)
// longest_stall_ns and frames (frames drawn so far), and quits.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include "bench_probe.h"

int main(int argc, char **argv) {
  using namespace benchprobe;
  if (argc < 3) {
    std::fprintf(stderr, "usage: bare_quick_window <launch-ns> <observe-ms>\n");
    return 2;
  }
  const qint64 launchNs = QByteArray(argv[1]).toLongLong();
  const qint64 observeMs = QByteArray(argv[2]).toLongLong();
  QGuiApplication app(argc, argv);
  StallProbe probe;
  QQmlApplicationEngine engine;
  engine.loadData(
      "import QtQuick\nimport QtQuick.Window\n"
      "Window { width: 1280; height: 800; visible: true\n"
      "  Rectangle { anchors.fill: parent; color: '#F8F8FC'\n"
      "    Text { anchors.centerIn: parent; text: 'Ravovod'; font.pixelSize: 18 } } }");
  auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
  if (!window) return 2;
  // RAVOVOD_BENCH_STOP_AT_FIRST_FRAME=1: ends the moment the first frame is out, as the
  // workstation's child of bench_startup does (to count the way there).
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_STOP_AT_FIRST_FRAME"))
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [launchNs] {
      emitFigure("first_frame_ns", steadyNs() - launchNs);
      std::_Exit(0);
    }, Qt::DirectConnection);
  bool seen = false;
  int frames = 0;
  QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
    ++frames;
    if (seen) return;
    seen = true;
    emitFigure("first_frame_ns", steadyNs() - launchNs);
  });
  const qint64 leftMs = std::max<qint64>(0, observeMs - (steadyNs() - launchNs) / 1'000'000);
  QTimer::singleShot(int(leftMs), &app, [&] {
    emitFigure("cpu_ns", cpuNs() - probe.ownCpuNs());
    emitFigure("rss_kb", residentKb());
    emitFigure("anon_kb", writtenKb());
    emitFigure("longest_stall_ns", probe.longestNs());
    emitFigure("frames", frames);
    QCoreApplication::quit();
  });
  return app.exec();
}
