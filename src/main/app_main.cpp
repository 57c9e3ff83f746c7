#include "main/app_main.h"

#include <QFont>

#include "core/utils/logging.h"
#include "core/window/window_host.h"
#include "main/window_bootstrap.h"

bool startPrimaryWindow(const QStringList &arguments) {
  WindowBootstrap::installGlobalErrorHandlers();
  // The theme's font family, served by the CJK build of Noto Sans where the plain family
  // is not installed under that name.
  QFont::insertSubstitutions(
      QStringLiteral("Noto Sans SC"),
      {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), QStringLiteral("Microsoft YaHei")});
  WindowRuntime *runtime = WindowHost::instance().createWindow(AppWindowScope::primary());
  runtime->setLaunchArguments(arguments);
  if (!runtime->service<WindowBootstrap>().start()) return false;
  qCInfo(lcApp) << "primary window started";
  return true;
}

void shutdownWindows() { WindowHost::instance().closeAll(); }
