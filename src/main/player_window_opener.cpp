#include "main/player_window_opener.h"

#include <QPointer>

#include "core/services/multi_window_service.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "features/player/player_session.h"
#include "main/window_bootstrap.h"

namespace player_window_opener {

namespace {

QCoro::Task<bool> open(QPointer<WindowRuntime> workspace, QVariantMap payload) {
  if (!workspace) co_return false;
  const AppWindowScope &opener = workspace->scope();
  const QString playerId = opener.windowId + QStringLiteral("-player");
  WindowHost &host = WindowHost::instance();
  if (host.window(playerId)) {
    host.post(playerId, QString::fromLatin1(PlayerSession::kOpenMethod), payload);
    co_return true;
  }
  AppWindowScope scope;
  scope.windowId = playerId;
  scope.role = WindowRuntimeRole::player;
  scope.storageNamespace = QStringLiteral("player_") + opener.storageNamespace;
  scope.index = opener.index;
  scope.sourceWindowId = opener.windowId;
  scope.player = std::move(payload);
  WindowRuntime *runtime = host.createWindow(scope, &workspace->clock());
  co_return runtime && runtime->service<WindowBootstrap>().start();
}

}  // namespace

void installOn(WindowRuntime &workspace) {
  QPointer<WindowRuntime> self(&workspace);
  workspace.service<MultiWindowService>().setVideoPlayerOpener(
      [self](QVariantMap payload) { return open(self, std::move(payload)); });
}

}  // namespace player_window_opener
