#include "main/player_window_opener.h"

#include <QPointer>

#include "core/models/window_scope_token.h"
#include "core/services/multi_window_service.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "features/player/player_session.h"

namespace player_window_opener {

namespace {

// The live player window that `openerId` opened: the window whose launch token (its
// argument text, read on its own) names the player role and that opener as its source.
QString playerOf(const QString &openerId) {
  WindowHost &host = WindowHost::instance();
  for (const QString &id : host.liveWindowIds()) {
    if (id == openerId) continue;
    const QString argument = host.argumentText(id);
    if (argument.isEmpty()) continue;
    const WindowScopeToken token = WindowScopeToken::fromLaunchArguments({}, id, argument);
    if (token.rejected || token.role != WindowRole::player) continue;
    if (token.sourceWindowId.trimmed() == openerId) return id;
  }
  return {};
}

QCoro::Task<bool> open(QPointer<WindowRuntime> workspace, QVariantMap payload) {
  if (!workspace) co_return false;
  WindowHost &host = WindowHost::instance();
  const QString openerId = host.windowIdOf(workspace.data());
  if (openerId.isEmpty()) co_return false;
  if (const QString player = playerOf(openerId); !player.isEmpty()) {
    host.post(player, QString::fromLatin1(PlayerSession::kOpenMethod), payload);
    co_return true;
  }
  // A window of its own, opened through the host like every further window: its start reads
  // its identity (the player role, this window as its source, the payload) from the launch
  // token it is opened with, and shows itself once its page is there.
  const WindowScopeToken token = WindowScopeToken::playerOf(QStringLiteral("pending"), openerId, payload);
  const QString id = host.openWindow(token.encodeArgumentToken(), true, &workspace->clock());
  co_return !id.isEmpty() && host.window(id);
}

}  // namespace

void installOn(WindowRuntime &workspace) {
  QPointer<WindowRuntime> self(&workspace);
  workspace.service<MultiWindowService>().setVideoPlayerOpener(
      [self](QVariantMap payload) { return open(self, std::move(payload)); });
}

}  // namespace player_window_opener
