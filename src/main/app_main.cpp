#include "main/app_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "core/utils/crash_hook.h"
#include "core/utils/logging.h"
#include "core/window/window_host.h"

namespace {

QObject *loadWindowRoot(WindowRuntime *runtime) {
  QQmlEngine *engine = runtime->engine();
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Ravovod/main/Main.qml")));
  QObject *root = component.create();
  if (!root) {
    crash::report(QStringLiteral("bootstrap"), component.errorString());
    return nullptr;
  }
  root->setParent(runtime);
  return root;
}

}  // namespace

bool startPrimaryWindow(const QStringList &arguments) {
  WindowRuntime *runtime = WindowHost::instance().createWindow(AppWindowScope::primary());
  runtime->setLaunchArguments(arguments);
  QObject *root = loadWindowRoot(runtime);
  if (!root) return false;
  if (auto *window = qobject_cast<QQuickWindow *>(root)) window->show();
  qCInfo(lcApp) << "primary window started";
  return true;
}

void shutdownWindows() { WindowHost::instance().closeAll(); }
