/*
 * Runs one video from its payload to a playing picture and keeps the window in step with it.
 * start() and retry() launch load(), which finds a token, fetches the details, fits the window and
 * opens a player that stays pending. Once that player reports itself initialised, takeOver() makes
 * it the current one, and from then on onPlayerTick() copies its state into the fields QML reads.
 * User actions call the player or the window port directly, and most playback changes come back
 * through that tick. The load generation ties the asynchronous parts together: whatever belongs to
 * an older generation is dropped.
 */
#include "features/player/player_stage_state.h"

#include <QCoreApplication>
#include <QUrl>
#include <cmath>

#include "core/config/app_config.h"
#include "core/services/api_service.h"
#include "core/services/backend_media_access.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/logging.h"
#include "core/utils/media_url.h"
#include "core/window/window_runtime.h"
#include "features/player/opener_token.h"
#include "features/player/player_rules.h"
#include "features/player/player_session.h"
#include "features/player/player_window.h"

namespace {

// Gives the texts the translation context "PlayerStage"; the class's own tr() would look them up
// under PlayerStageState.
struct StageText {
  Q_DECLARE_TR_FUNCTIONS(PlayerStage)
};

// A window step that may fail: the failure is written as one console line.
template <class F>
bool windowStep(const char *linePrefix, F &&step) {
  try {
    step();
    return true;
  } catch (const std::exception &e) {
    qCWarning(lcWindow).noquote() << QString::fromUtf8(linePrefix) + exceptionText(e);
    return false;
  }
}

}  // namespace

// Keeps the details beside the player they belong to, so that title, counts and picture change
// together in takeOver() and not while the old video still plays.
struct PlayerStageState::PendingPlayer {
  int generation = 0;
  std::unique_ptr<VideoPlayer> player;
  SharedVideoDetail detail;
};

PlayerStageState::PlayerStageState(QObject *parent) : QObject(parent) {}

PlayerStageState::~PlayerStageState() {
  // Released with the stage: a newer stage (or the window's end) takes over.
  if (_player) {
    // Disconnected first, so that nothing the player reports while it waits for deletion reaches a
    // stage that is being destroyed.
    _player->disconnect(this);
    _player->setVideoOutput(nullptr);
    _player.release()->deleteLater();
  }
  if (_pending && _pending->player) _pending->player.release()->deleteLater();
}

WindowRuntime *PlayerStageState::runtime() const {
  if (_runtime) return _runtime;
  return WindowRuntime::fromObject(this);
}

// The pointer is borrowed from the session, which can be given another port. Fetch it for each
// action and do not store it.
PlayerWindowPort *PlayerStageState::window() const {
  WindowRuntime *rt = runtime();
  return rt ? rt->service<PlayerSession>().windowPort().get() : nullptr;
}

// Storing a payload loads nothing; start() has to follow once it is set.
void PlayerStageState::setPayload(const QVariantMap &payload) {
  if (payload == _payload) return;
  _payload = payload;
  emit changed();
}

bool PlayerStageState::videoShown() const { return _player && _error.isEmpty() && _player->state().initialised; }

double PlayerStageState::aspectRatio() const {
  const double r = _player ? _player->state().aspectRatio : 0;
  // 0.5625 is 9:16, an upright picture, used until a player reports a ratio above zero.
  return r > 0 ? r : 0.5625;
}

QString PlayerStageState::title() const {
  return player_rules::firstText({_detail ? _detail->description : QString(),
                                  _payload.value(QStringLiteral("title")).toString(), StageText::tr("分享视频")});
}

QString PlayerStageState::authorName() const {
  return player_rules::firstText(
      {_detail ? _detail->authorNickname : QString(), _payload.value(QStringLiteral("author_name")).toString()});
}

QString PlayerStageState::authorHandle() const {
  return player_rules::firstText(
      {_detail ? _detail->authorUniqueId : QString(), _payload.value(QStringLiteral("author_unique_id")).toString()});
}

QString PlayerStageState::subtitle() const {
  const QString handle = authorHandle();
  return handle.isEmpty() ? authorName() : QStringLiteral("@") + handle;
}

QString PlayerStageState::avatarUrl() const {
  WindowRuntime *rt = runtime();
  if (!_detail || !rt) return {};
  return AvatarUtils::getAvatarUrl(_detail->authorAvatar, rt->service<DesktopResourceProxyService>().mediaUrlContext());
}

QString PlayerStageState::coverUrl() const {
  const QString url = player_rules::firstText(
      {_detail ? _detail->coverUrl : QString(), _payload.value(QStringLiteral("cover_url")).toString()});
  WindowRuntime *rt = runtime();
  if (url.isEmpty() || !rt) return url;
  // The backend's own media address stays as it is (the window's picture loader adds the
  // token to it, and only on the backend origin); every other picture goes through the
  // display rules.
  const AppConfig &config = rt->service<AppConfig>();
  if (isBackendChatMediaUrl(QUrl(url), config.apiOrigin(), config.apiVersion())) return url;
  const MediaUrlContext ctx = rt->service<DesktopResourceProxyService>().mediaUrlContext();
  // The display resolver is optional; without one the address goes on to the HEIC step unchanged.
  const QString display = ctx.resolveDisplayUrl ? ctx.resolveDisplayUrl(url) : url;
  return AvatarUtils::proxyHeicImageUrl(display, ctx);
}

void PlayerStageState::setCommentTotal(int total) {
  if (total == _commentTotal) return;
  _commentTotal = total;
  emit changed();
}

void PlayerStageState::start() {
  // Set before load() is called: the coroutine runs at once up to its first wait and may already
  // fail, and fail() must be the last to write the pulse.
  _coverPulsing = true;
  emit changed();
  runDetached(load(), QStringLiteral("player.load"));
}

void PlayerStageState::retry() {
  _loading = true;
  _error.clear();
  _coverPulsing = true;
  emit changed();
  runDetached(load(), QStringLiteral("player.retry"));
}

QCoro::Task<QString> PlayerStageState::openerToken() {
  // An injected source wins over the runtime. With neither, the empty result makes load() end with
  // the message about the expired login.
  if (_tokenSource) co_return co_await _tokenSource();
  WindowRuntime *rt = runtime();
  if (!rt) co_return QString();
  co_return co_await opener_token::fetch(*rt);
}

void PlayerStageState::fail(const QString &text) {
  _loading = false;
  _error = text;
  _coverPulsing = false;
  emit changed();
}

QCoro::Task<void> PlayerStageState::load() {
  const int generation = ++_loadGeneration;
  QPointer<PlayerStageState> self(this);
  // To be asked after each wait, before any member is touched: the stage may be gone, or a retry
  // may have started. If load 1 waits for its token while a retry starts load 2, load 1 wakes,
  // finds 2 instead of 1 and ends without a trace.
  auto stale = [&] { return !self || self->_loadGeneration != generation; };

  // Ids made only of spaces count as missing.
  const QString account = accountId().trimmed(), video = videoId().trimmed();
  if (account.isEmpty() || video.isEmpty()) {
    fail(StageText::tr("视频信息不完整"));
    co_return;
  }
  QString token = _payload.value(QStringLiteral("token")).toString().trimmed();
  if (token.isEmpty()) {
    const QString fetched = co_await openerToken();
    if (stale()) co_return;
    token = fetched.trimmed();
  }
  if (token.isEmpty()) {
    fail(StageText::tr("登录状态已失效，请重新登录"));
    co_return;
  }
  _authToken = token;
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  // The runtime can end during the request below, and the services used after it belong to the
  // runtime, so it is watched separately from the stage.
  QPointer<WindowRuntime> window(rt);

  SharedVideoDetail detail;
  try {
    const json::object data = co_await rt->service<ApiService>().getCSSharedVideo(account, token, video);
    if (stale() || !window) co_return;
    detail = SharedVideoDetail::fromJson(data);
  } catch (const std::exception &e) {
    // An outdated load must not put its error over the state of the newer one.
    if (stale()) co_return;
    fail(player_rules::readableVideoError(exceptionText(e)));
    co_return;
  }
  // The cover and avatar pictures of this window load with the borrowed token where the
  // backend-origin rule allows it.
  const AppConfig &config = rt->service<AppConfig>();
  rt->service<BackendMediaAccess>().setCredentials(config.apiOrigin(), config.apiVersion(), token);

  if (!detail.hasPlayableUrl()) {
    fail(StageText::tr("这条视频暂时无法播放"));
    co_return;
  }
  // Uses the size from the details, so the window already has its shape before the player has
  // opened anything.
  fitWindowToVideo(detail);
  std::unique_ptr<VideoPlayer> fresh = rt->service<VideoPlayback>().createPlayer();
  if (!fresh) {
    fail(player_rules::readableVideoError({}));
    co_return;
  }
  // A newer load's pending player replaces an older one's: only the newest keeps a player.
  if (_pending && _pending->player) _pending->player.release()->deleteLater();
  _pending = std::make_unique<PendingPlayer>(PendingPlayer{generation, std::move(fresh), detail});
  VideoPlayer *player = _pending->player.get();
  // Connected before open(), so a change reported during opening is not missed. The direct call
  // after open() covers a player that is ready without a signal; if the signal already settled the
  // matter, _pending is empty and that call returns.
  connect(player, &VideoPlayer::changed, this, &PlayerStageState::onPendingChanged);
  player->open(QUrl(detail.videoUrl));
  onPendingChanged();
}

void PlayerStageState::onPendingChanged() {
  if (!_pending || !_pending->player) return;
  if (_pending->generation != _loadGeneration) {
    _pending->player->disconnect(this);
    // This can run inside the player's own signal, where deleting the sender at once would pull it
    // away from under the emit. deleteLater() waits for the event loop.
    _pending->player.release()->deleteLater();
    _pending.reset();
    return;
  }
  // A copy, so the error text is still there after the pending player is let go below.
  const VideoPlayer::State state = _pending->player->state();
  if (!state.error.isEmpty()) {
    _pending->player->disconnect(this);
    _pending->player.release()->deleteLater();
    _pending.reset();
    fail(player_rules::readableVideoError(state.error));
    return;
  }
  if (state.initialised) takeOver();
}

void PlayerStageState::takeOver() {
  // Moving it out empties _pending first, so a nested onPendingChanged() finds nothing to do.
  std::unique_ptr<PendingPlayer> pending = std::move(_pending);
  if (_player) {
    _player->disconnect(this);
    _player->setVideoOutput(nullptr);
    _player.release()->deleteLater();
  }
  _player = std::move(pending->player);
  // Drops the link to onPendingChanged(); from here on the player answers to onPlayerTick() alone.
  _player->disconnect(this);
  connect(_player.get(), &VideoPlayer::changed, this, &PlayerStageState::onPlayerTick);
  if (_videoOutput) _player->setVideoOutput(_videoOutput);
  _detail = pending->detail;
  _commentTotal = int(_detail->commentCount);
  _error.clear();
  emit changed();
  // The volume is kept as 0 to 100 and the player takes 0 to 1, so 80 becomes 0.8. A mute set
  // earlier carries over to the new player.
  _player->setVolume(_muted ? 0 : _volume / 100);
  _player->play();
  // The player was initialised before the tick was connected, so its present state is read once by
  // hand; this also ends loading.
  onPlayerTick();
}

void PlayerStageState::onPlayerTick() {
  if (!_player) return;
  const VideoPlayer::State state = _player->state();
  // The check on _error makes a failure that is reported repeatedly count once.
  if (!state.error.isEmpty() && _error.isEmpty()) {
    _error = StageText::tr("视频暂时无法播放");
    _loading = false;
    _buffering = false;
    _coverPulsing = false;
    emit changed();
    return;
  }
  const bool stateChanged =
      state.playing != _playing || state.buffering != _buffering || state.durationMs != _durationMs || _loading;
  // Compares with the old _playing, so it must stay above the assignment below. It starts the
  // countdown when playback begins, not on every tick.
  if (state.playing && !_playing) scheduleHideControls();
  WindowRuntime *rt = runtime();
  const qint64 now = rt ? rt->clock().nowMs() : 0;
  // With the last refresh at 1000 ms and position 5000, a tick at 1100 with 5100 is skipped (100
  // is under both 250 and 900), while a tick at 1120 with 20000 passes because of the jump.
  const bool refresh = _controlsVisible && !(now - _lastPositionRefreshMs < player_rules::kPositionRefreshMs &&
                                             std::abs(state.positionMs - _positionMs) < player_rules::kPositionJumpMs);
  if (!stateChanged && !refresh) return;
  if (refresh) _lastPositionRefreshMs = now;
  _playing = state.playing;
  _buffering = state.buffering;
  _positionMs = state.positionMs;
  _durationMs = state.durationMs;
  if (state.initialised) {
    _loading = false;
    _coverPulsing = false;
  }
  emit changed();
}

void PlayerStageState::scheduleHideControls() {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  if (!_hideControlsTimer) {
    // The timer comes from the runtime's clock, the same one that paces the position refresh.
    _hideControlsTimer = rt->clock().createTimer();
    _hideControlsTimer->setSingleShot(true);
    connect(_hideControlsTimer.get(), &Timer::timeout, this, [this] {
      // Playback may have been paused since the countdown began; the controls then stay.
      if (!_playing || !_controlsVisible) return;
      _controlsVisible = false;
      emit changed();
    });
  }
  // Starting over on each call pushes the deadline back, so the controls hide only after a full
  // quiet interval.
  _hideControlsTimer->stop();
  _hideControlsTimer->start(player_rules::kControlsHideMs);
}

void PlayerStageState::revealControls() {
  if (!_controlsVisible) {
    _controlsVisible = true;
    emit changed();
  }
  if (_playing) scheduleHideControls();
}

// _playing is not written here; it follows when the player reports the change.
void PlayerStageState::togglePlayback() {
  if (!_player || !_error.isEmpty() || !_player->state().initialised) return;
  if (_playing) {
    _player->pause();
    _controlsVisible = true;
    emit changed();
  } else {
    _player->play();
  }
}

void PlayerStageState::seekTo(double milliseconds) {
  // Without a known duration there is no range to clamp to, and rounding NaN or infinity gives no
  // usable integer. With 60000 ms, a request for 75000.4 rounds to 75000 and ends at 60000.
  if (!_player || _durationMs <= 0 || !std::isfinite(milliseconds)) return;
  _player->seek(std::clamp<qint64>(qint64(std::llround(milliseconds)), 0, _durationMs));
  revealControls();
}

void PlayerStageState::seekBy(double offsetMs) {
  if (!_player) return;
  const auto target = player_rules::seekTarget(_positionMs, qint64(offsetMs), _durationMs);
  // No target means no seek, and the controls are not revealed either.
  if (!target) return;
  _player->seek(*target);
  revealControls();
}

void PlayerStageState::changeVolume(double value) {
  if (!_player || !std::isfinite(value)) return;
  const double v = std::clamp(value, 0.0, 100.0);
  _player->setVolume(v / 100);
  _volume = v;
  _muted = v == 0;
  emit changed();
  revealControls();
}

// _volume is left alone while muted, so 80 goes to 0 and back to 0.8 at the player.
void PlayerStageState::toggleMute() {
  if (!_player) return;
  const bool mute = !_muted;
  _player->setVolume(mute ? 0 : _volume / 100);
  _muted = mute;
  emit changed();
  revealControls();
}

void PlayerStageState::fitWindowToVideo(const SharedVideoDetail &detail) {
  // Remembered even when it is not applied now: setCommentsOpen() uses it later to work out the
  // window width.
  _videoOnlySize = player_rules::videoOnlyWindowSize(detail.videoWidth, detail.videoHeight);
  if (!_commentsOpen && !_fullScreen) applyWindowSize(*_videoOnlySize);
}

void PlayerStageState::applyWindowSize(const QSizeF &size) {
  PlayerWindowPort *port = window();
  if (!port) return;
  windowStep("播放窗尺寸调整失败: ", [&] {
    const QSizeF present = port->size();
    if (!player_rules::sizeDiffers(present, size)) return;
    const QPointF at = port->position();
    // Half of the difference moves the corner, which keeps the centre in place: 380 × 700 at 100,
    // 100 resized to 500 × 600 moves to 40, 150.
    port->setGeometry(at + QPointF((present.width() - size.width()) / 2, (present.height() - size.height()) / 2),
                      size);
  });
}

void PlayerStageState::setCommentsOpen(bool open, bool focusComposer) {
  if (open == _commentsOpen) {
    if (focusComposer) _commentController.focusComposer();
    return;
  }
  _commentsOpen = open;
  emit changed();
  PlayerWindowPort *port = window();
  if (!_fullScreen && port) {
    // Stays empty if the step below throws, and then no resize is tried.
    std::optional<QSizeF> target;
    windowStep("切换评论区尺寸失败: ", [&] {
      const QSizeF present = port->size();
      const double width = player_rules::commentColumnTargetWidth(open, _videoOnlySize, present.width());
      // Set before the resize: when closing, the wider minimum could otherwise hold the window
      // back. The present size is read first, since a raised minimum may itself change it.
      port->setMinimumSize(open ? player_rules::kMinSizeWithComments : player_rules::kMinSizeClosed);
      target = QSizeF(width, present.height());
    });
    if (target) applyWindowSize(*target);
  }
  // In the next turn of the event loop: the column is made (or gone) by then. Not a time
  // of the window clock, which a paused clock would hold back.
  QMetaObject::invokeMethod(
      this,
      [this, open, focusComposer] {
        // Queued on this object, so Qt drops the call if the stage is destroyed before it runs.
        if (open && focusComposer) _commentController.focusComposer();
        if (!open) emit focusStageRequested();
      },
      Qt::QueuedConnection);
}

void PlayerStageState::toggleFullScreen() {
  if (_fullScreenBusy) return;
  // The signals and window calls below can lead back into this method; a nested toggle would act
  // on half-changed flags. Each way out must clear the flag again.
  _fullScreenBusy = true;
  PlayerWindowPort *port = window();
  if (_fullScreen) {
    // Brings back the column as it was before full screen, whatever was opened or closed
    // meanwhile.
    const bool saved = _commentsOpenBeforeFullScreen;
    _fullScreen = false;
    _commentsOpen = saved;
    emit changed();
    if (port) {
      windowStep("恢复播放窗最大尺寸失败: ", [&] {
        port->exitFullScreen();
        port->setMaximumSize(player_rules::kMaxSizeNormal);
      });
      // A separate step, so a failure to leave full screen or reset the maximum does not skip the
      // minimum.
      windowStep("恢复播放窗最小尺寸失败: ", [&] {
        port->setMinimumSize(saved ? player_rules::kMinSizeWithComments : player_rules::kMinSizeClosed);
      });
    }
    if (!saved) emit focusStageRequested();
    revealControls();
    _fullScreenBusy = false;
    return;
  }
  _commentsOpenBeforeFullScreen = _commentsOpen;
  _fullScreen = true;
  _commentsOpen = false;
  emit changed();
  bool entered = false;
  if (port) {
    // The limit is lifted first, because the normal maximum of 1200 × 900 could keep the window
    // from filling the screen.
    windowStep("解除播放窗最大尺寸失败: ", [&] { port->setMaximumSize(player_rules::kMaxSizeFullScreen); });
    try {
      entered = port->enterFullScreen();
    } catch (const std::exception &) {
      entered = false;
    }
  }
  if (entered) {
    emit focusStageRequested();
    revealControls();
  } else {
    // Reached when entering is refused, throws or has no port: flags, comment column and maximum
    // size go back to what they were.
    _fullScreen = false;
    _commentsOpen = _commentsOpenBeforeFullScreen;
    emit changed();
    if (port) {
      try {
        port->setMaximumSize(player_rules::kMaxSizeNormal);
      } catch (const std::exception &) {
      }
    }
  }
  _fullScreenBusy = false;
}

void PlayerStageState::togglePin() {
  PlayerWindowPort *port = window();
  if (!port) return;
  const bool wanted = !_pinned;
  if (windowStep("播放窗置顶失败: ", [&] { port->setOnTop(wanted); })) {
    // Changed only after the window accepted it, so the pin shown matches the last step that
    // worked.
    _pinned = wanted;
    emit changed();
  }
}

void PlayerStageState::minimizeWindow() {
  if (PlayerWindowPort *port = window()) windowStep("最小化播放窗失败: ", [&] { port->minimize(); });
}

void PlayerStageState::closeWindow() {
  if (PlayerWindowPort *port = window()) windowStep("关闭播放窗失败: ", [&] { port->close(); });
}

bool PlayerStageState::handleKey(int key, bool autoRepeat) {
  // While the composer has the focus, keys such as Space and M have to reach the text being typed.
  if (autoRepeat || _composerFocused) return false;
  switch (key) {
    case Qt::Key_Space:
      togglePlayback();
      return true;
    case Qt::Key_Left:
      seekBy(-5000);
      return true;
    case Qt::Key_Right:
      seekBy(5000);
      return true;
    case Qt::Key_M:
      toggleMute();
      return true;
    case Qt::Key_F:
      toggleFullScreen();
      return true;
    case Qt::Key_Escape:
      // Escape undoes one layer per press: first whatever the comment controller handles, then
      // full screen, and only then the window closes.
      if (_commentController.handleEscape()) return true;
      if (_fullScreen)
        toggleFullScreen();
      else
        closeWindow();
      return true;
    default:
      return false;
  }
}

void PlayerStageState::setVideoOutput(QObject *output) {
  // Kept for a player that does not exist yet; takeOver() hands it on, so output and player may
  // arrive in either order.
  _videoOutput = output;
  if (_player) _player->setVideoOutput(output);
}

QString PlayerStageState::compactCount(double count) const {
  // Casting NaN or infinity to an integer is undefined, so both count as 0. Fractions are cut
  // here, whereas clockText() rounds: 1500.6 becomes 1501 ms.
  return player_rules::compactCount(std::isfinite(count) ? qint64(count) : 0);
}

QString PlayerStageState::clockText(double milliseconds) const {
  return player_rules::clockText(std::isfinite(milliseconds) ? qint64(std::llround(milliseconds)) : 0);
}
