#include "main/app_main.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <memory>

#include "core/services/crash_reporter.h"
#include "core/services/multi_window_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/fatal_signals.h"
#include "core/utils/logging.h"
#include "core/window/window_host.h"
#include "main/window_bootstrap.h"
#include "main/window_lifecycle.h"

namespace {

// Finding the theme's font is the longest single piece of work before the window's first
// frame. Two parts of it are kept for the whole process (behind Qt's font lock): the font
// database, read from the system's font configuration, and the family's fallback lists (a
// sort of every installed font, kept per family, style and script, whatever the weight). A
// helper thread makes both while the GUI thread loads the window's QML. Font engines are
// kept per thread instead: each engine the helper opens (the Noto CJK collections are
// 20 MB files) the GUI thread opens once more for itself. The fallback lists are made only
// as an engine of the family loads, so the helper loads one engine, of the first frame's
// weight (the GUI thread then finds that file's pages already read), and no other. It ends
// within the first frame's time; the program waits for it before leaving.
struct FontWarmUp {
  std::unique_ptr<QThread> thread;
  ~FontWarmUp() { finish(); }
  void start() {
    if (thread) return;
    thread.reset(QThread::create([] {
      QFont font(QString::fromLatin1(AppTheme::kFontFamily));
      font.setPixelSize(18);
      font.setWeight(QFont::DemiBold);
      QFontMetricsF(font).height();
    }));
    thread->setObjectName(QStringLiteral("font warm-up"));
    thread->start(QThread::LowPriority);
  }
  void finish() {
    if (thread) thread->wait();
  }
};

FontWarmUp &fontWarmUp() {
  static FontWarmUp warmUp;
  return warmUp;
}

}  // namespace

int softwareFrameIntervalMs() {
  // The backend asked for, by the program or its environment (before any window exists
  // QQuickWindow::graphicsApi() still names the default GPU interface).
  QString backend = QQuickWindow::sceneGraphBackend();
  if (backend.isEmpty()) backend = qEnvironmentVariable("QT_QUICK_BACKEND");
  if (backend.isEmpty()) backend = qEnvironmentVariable("QMLSCENE_DEVICE");
  if (backend != QLatin1String("software")) return 0;
  const QScreen *screen = QGuiApplication::primaryScreen();
  const qreal hz = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
  return std::max(1, int(1000.0 / hz));
}

void paceSoftwareFrames() {
  // Under the software renderer nothing waits for the display between frames: a running
  // animation asks for its next frame through the window's update timer, which the
  // platform sets to 5 ms, and the window draws some 200 frames a second that no screen
  // shows (a spinner alone then costs a good part of a core). Frames follow the screen's
  // refresh rate instead. The platform reads the interval once, at the first update a
  // window asks for, so this comes before any window; a value set by whoever started the
  // program stays.
  if (qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) return;
  if (const int interval = softwareFrameIntervalMs(); interval > 0)
    qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArray::number(interval));
}

bool basicRenderLoopFor(const QString &glRenderer) {
  for (const char *rasterizer : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (glRenderer.contains(QLatin1String(rasterizer), Qt::CaseInsensitive)) return true;
  return false;
}

bool chooseRenderLoop() {
  if (qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) return false;
  QString backend = QQuickWindow::sceneGraphBackend();
  if (backend.isEmpty()) backend = qEnvironmentVariable("QT_QUICK_BACKEND");
  if (backend.isEmpty()) backend = qEnvironmentVariable("QMLSCENE_DEVICE");
  if (!backend.isEmpty() && backend != QLatin1String("rhi")) return false;
  if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL) return false;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
  // The renderer's name, from a context of its own (made and gone before any window).
  QOpenGLContext context;
  if (!context.create()) return false;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!context.makeCurrent(&surface)) return false;
  const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
  const QString name = renderer ? QString::fromLatin1(renderer) : QString();
  context.doneCurrent();
  if (!basicRenderLoopFor(name)) return false;
  qputenv("QSG_RENDER_LOOP", "basic");
  qCInfo(lcApp).noquote() << QStringLiteral("软件 OpenGL 渲染器 (%1): 各窗口在界面线程上依次绘制").arg(name);
  return true;
}

bool startPrimaryWindow(const QStringList &arguments) {
  WindowBootstrap::installGlobalErrorHandlers();
  paceSoftwareFrames();
  // Before the first window: the render loop is read when Qt Quick makes it.
  chooseRenderLoop();
  // The theme's font family, served by the CJK build of Noto Sans where the plain family
  // is not installed under that name.
  QFont::insertSubstitutions(
      QStringLiteral("Noto Sans SC"),
      {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), QStringLiteral("Microsoft YaHei")});
  fontWarmUp().start();
  // Further windows (child workspaces, players) start the way the primary does, each with
  // its own runtime; their identity comes from the argument text they were opened with.
  WindowHost::instance().setWindowStarter([](WindowRuntime &opened, bool hiddenAtLaunch) {
    if (!opened.service<WindowBootstrap>().start(hiddenAtLaunch)) WindowHost::instance().closeWindowLater(&opened);
  });
  WindowRuntime *runtime = WindowHost::instance().createWindow(AppWindowScope::primary());
  runtime->setLaunchArguments(arguments);
  if (!runtime->service<WindowBootstrap>().start()) return false;
  qCInfo(lcApp) << "主窗口已启动";
  return true;
}

void activatePrimaryWindow() {
  WindowRuntime *primary = WindowHost::instance().primary();
  if (!primary) return;
  MultiWindowService &windows = primary->service<MultiWindowService>();
  runDetached(windows.executeWindowCommand(windows.scope().windowId, QStringLiteral("show")),
              QStringLiteral("single_instance.activate"));
}

void requestApplicationExit() {
  WindowRuntime *primary = WindowHost::instance().primary();
  WindowLifecycle *lifecycle = primary ? primary->service<WindowBootstrap>().lifecycle() : nullptr;
  if (!lifecycle) {
    WindowHost::instance().exitProcess(0);
    return;
  }
  runDetached(lifecycle->onExitRequested(), QStringLiteral("signal.exit"));
}

void installProcessSignalHandlers() {
  fatal_signals::installCrashTrace(CrashReporter::instance().logFolder());
  fatal_signals::installExitRequest([](int) { requestApplicationExit(); });
}

void shutdownWindows() {
  fontWarmUp().finish();
  WindowHost::instance().closeAll();
}
