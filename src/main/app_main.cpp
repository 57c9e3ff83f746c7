#include "main/app_main.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QThread>
#include <memory>

#include "core/theme/app_theme.h"
#include "core/utils/logging.h"
#include "core/window/window_host.h"
#include "main/window_bootstrap.h"

namespace {

// Finding the theme's font is the longest single piece of work before the window's first
// frame: reading the system's font configuration, matching the family and working out its
// fallbacks. A helper thread does it while the GUI thread loads the window's QML; the font
// database and its fallback lists are shared (and locked), so the GUI thread finds them
// ready. It ends within the first frame's time; the program waits for it before leaving.
struct FontWarmUp {
  std::unique_ptr<QThread> thread;
  ~FontWarmUp() { finish(); }
  void start() {
    if (thread) return;
    thread.reset(QThread::create([] {
      QFont font(QString::fromLatin1(AppTheme::kFontFamily));
      font.setPixelSize(18);
      for (const QFont::Weight weight : {QFont::DemiBold, QFont::Normal}) {
        font.setWeight(weight);
        QFontMetricsF(font).height();
      }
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

bool startPrimaryWindow(const QStringList &arguments) {
  WindowBootstrap::installGlobalErrorHandlers();
  // The theme's font family, served by the CJK build of Noto Sans where the plain family
  // is not installed under that name.
  QFont::insertSubstitutions(
      QStringLiteral("Noto Sans SC"),
      {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), QStringLiteral("Microsoft YaHei")});
  fontWarmUp().start();
  WindowRuntime *runtime = WindowHost::instance().createWindow(AppWindowScope::primary());
  runtime->setLaunchArguments(arguments);
  if (!runtime->service<WindowBootstrap>().start()) return false;
  qCInfo(lcApp) << "primary window started";
  return true;
}

void shutdownWindows() {
  fontWarmUp().finish();
  WindowHost::instance().closeAll();
}
