/*
 * Holds what one player window plays and connects that to the window itself. The launch payload is
 * stored in the constructor at revision 0; later ones arrive as a signal from the inter-window
 * service and go through take(), which prepares the window, swaps the payload and raises the
 * revision. The window port is shared with the stage, which borrows it from here, so it must be
 * set before a window step can work.
 */
#include "features/player/player_session.h"

#include <QPointer>
#include <QQuickWindow>
#include <QScreen>

#include "core/services/multi_window_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/models/desktop/window_corners.h"
#include "core/window/native_window_corners.h"
#include "core/window/window_runtime.h"
#include "features/player/player_rules.h"
#include "features/player/player_window.h"

PlayerSession::PlayerSession(WindowRuntime &runtime) : QObject(nullptr), _runtime(runtime) {
  _payload = runtime.scope().player;
  setThemeMode(player_rules::readThemeMode(_payload.value(QStringLiteral("theme_mode"))));
  MultiWindowService &windows = runtime.service<MultiWindowService>();
  // "player.open" is answered by the window's inter-window service, which hands the
  // payload on here.
  connect(&windows, &MultiWindowService::playerPayloadReceived, this, [this](const QVariantMap &payload) {
    runDetached(take(payload), QStringLiteral("player.open"));
  });
  connect(&windows, &MultiWindowService::themeSynced, this,
          [this](const QString &mode) { setThemeMode(player_rules::readThemeMode(mode)); });
}

PlayerSession::~PlayerSession() = default;

PlayerSession *PlayerSession::create(QQmlEngine *qmlEngine, QJSEngine *) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  if (!runtime) return nullptr;
  PlayerSession *session = &runtime->service<PlayerSession>();
  // The runtime owns the session. Without this mark the QML engine would treat the returned
  // singleton as its own and delete it too.
  QJSEngine::setObjectOwnership(session, QJSEngine::CppOwnership);
  return session;
}

// Account 7 and video 42 give "7:42:0" at launch and "7:42:1" when the same video is sent again,
// so the key differs even though the ids do not.
QString PlayerSession::stageKey() const {
  return _payload.value(QStringLiteral("account_id")).toString() + QLatin1Char(':') +
         _payload.value(QStringLiteral("video_id")).toString() + QLatin1Char(':') + QString::number(_payloadRevision);
}

void PlayerSession::attachWindow(QQuickWindow *window) {
  if (!window) return;
  // The player window's frame: 380 × 700 within 320 × 420 and 1200 × 900, centred on its
  // screen, titled for the task bar, cut to its rounded corners (square in full screen).
  window->setTitle(QStringLiteral("Ravovod · ") + tr("视频播放"));
  window->setMinimumSize(player_rules::kMinSizeClosed.toSize());
  window->setMaximumSize(player_rules::kMaxSizeNormal.toSize());
  // Runs once: a port that is already set skips the placing and the showing, while title and size
  // limits are applied on each call.
  if (!_window) {
    if (const QScreen *screen = window->screen()) {
      // On a free area of 1920 × 1040 at the origin the frame lands at 770, 170.
      QRect frame(QPoint(), QSize(380, 700));
      frame.moveCenter(screen->availableGeometry().center());
      window->setGeometry(frame);
    } else {
      window->resize(380, 700);
    }
    _window = PlayerWindowPort::forWindow(window);
    _runtime.service<NativeWindowCorners>().apply(window, window_corners::kPlayerRadius);
    // The window is opened hidden (its start-up page is never shown): it comes up here, at
    // its own size, in front.
    window->show();
    window->requestActivate();
  }
}

QCoro::Task<void> PlayerSession::take(QVariantMap payload) {
  if (payload.isEmpty()) co_return;
  // Full screen ends before the payload changes because a new stage starts with its own
  // full-screen flag off. A failing window step is caught, so the payload is still taken.
  if (_window && _window->isFullScreen()) {
    try {
      _window->exitFullScreen();
      _window->setMaximumSize(player_rules::kMaxSizeNormal);
    } catch (const std::exception &e) {
      qCWarning(lcWindow).noquote() << QStringLiteral("重置播放窗最大尺寸失败: ") + exceptionText(e);
    }
  }
  if (_window) {
    try {
      _window->raise();
    } catch (const std::exception &) {
    }
  }
  _payload = std::move(payload);
  setThemeMode(player_rules::readThemeMode(_payload.value(QStringLiteral("theme_mode"))));
  ++_payloadRevision;
  emit payloadChanged();
  co_return;
}

void PlayerSession::setThemeMode(const QString &mode) {
  if (mode == _themeMode) return;
  _themeMode = mode;
  emit themeModeChanged();
}
