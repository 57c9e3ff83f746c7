/*
 * Checks that a notice names a playable video, picks the title and owner to show, and asks the
 * multi-window service to open the player. A tap enters through openPlayer(), which starts one
 * detached coroutine; that coroutine builds the payload, reports a failure as a toast and clears
 * the opening flag after a hold. The flag is the shared state that keeps a second tap out, and the
 * coroutine checks that the card and its window still exist after it has been suspended.
 */
#include "features/player/notification_video_card_state.h"

#include <QCoreApplication>

#include "core/l10n/translations.h"
#include "core/providers/theme_provider.h"
#include "core/services/multi_window_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

#include <qcoro/qcorotimer.h>

namespace {
// Gives the free-standing tr() calls the context "NotificationVideoCard"; the class's own tr()
// would look under "NotificationVideoCardState" and miss those translations.
struct CardText {
  Q_DECLARE_TR_FUNCTIONS(NotificationVideoCard)
};
}  // namespace

NotificationVideoCardState::NotificationVideoCardState(QObject *parent) : QObject(parent) {}

// An attached runtime takes precedence. Without one, or once it has been destroyed and the
// QPointer is null, the runtime is looked up from this object.
WindowRuntime *NotificationVideoCardState::runtime() const {
  if (_runtime) return _runtime;
  return WindowRuntime::fromObject(this);
}

// Text that is not a number, or too large for 64 bits, clears ok. Thus " 7 " passes, while "0",
// "-3" and "abc" do not. Trimming serves this check only; payload() passes the id as it was set.
bool NotificationVideoCardState::hasVideo() const {
  bool ok = false;
  const qint64 account = _accountId.trimmed().toLongLong(&ok);
  return ok && account > 0 && !_videoId.isEmpty();
}

QString NotificationVideoCardState::title() const { return !_videoTitle.isEmpty() ? _videoTitle : _noticeTitle; }

// Name and handle fall back to the notice's actor independently of each other.
QString NotificationVideoCardState::ownerName() const {
  return !_videoOwnerName.isEmpty() ? _videoOwnerName : _actorNickname;
}

QString NotificationVideoCardState::ownerHandle() const {
  return !_videoOwnerUniqueId.isEmpty() ? _videoOwnerUniqueId : _actorUniqueId;
}

QString NotificationVideoCardState::ownerLine() const {
  const QString name = ownerName(), handle = ownerHandle();
  if (name.isEmpty()) return handle.isEmpty() ? QString() : QStringLiteral("@") + handle;
  return handle.isEmpty() ? name : name + QStringLiteral("  @") + handle;
}

QVariantMap NotificationVideoCardState::payload() const {
  WindowRuntime *rt = runtime();
  const ThemeProvider *theme = rt ? rt->find<ThemeProvider>() : nullptr;
  return {{QStringLiteral("account_id"), _accountId},
          {QStringLiteral("video_id"), _videoId},
          {QStringLiteral("title"), title()},
          {QStringLiteral("cover_url"), _videoCover},
          {QStringLiteral("author_name"), ownerName()},
          {QStringLiteral("author_unique_id"), ownerHandle()},
          {QStringLiteral("theme_mode"), theme ? theme->themeModeName() : QStringLiteral("system")},
          {QStringLiteral("locale"), l10n::isEnglish() ? QStringLiteral("en") : QStringLiteral("zh")}};
}

void NotificationVideoCardState::openPlayer() {
  if (_opening || !hasVideo()) return;
  runDetached(runOpen(), QStringLiteral("notification.video.open"));
}

QCoro::Task<void> NotificationVideoCardState::runOpen() {
  WindowRuntime *rt = runtime();
  // Returning before the flag is set keeps a card without a runtime from staying disabled.
  if (!rt) co_return;
  QPointer<NotificationVideoCardState> self(this);
  QPointer<WindowRuntime> window(rt);
  // A QCoro task runs at once up to its first suspension, so the flag is already set when
  // openPlayer() returns and a second tap is turned away.
  _opening = true;
  emit openingChanged();
  // One turn of the event loop: the spinner is drawn before the window is asked.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (!self || !window) co_return;
  const QString failed = CardText::tr("视频播放窗口打开失败");
  try {
    const bool opened = co_await rt->service<MultiWindowService>().openVideoPlayerWindow(payload());
    if (self && window && !opened) ToastHelper::of(*rt).warning(failed);
  } catch (const std::exception &e) {
    qCDebug(lcUi).noquote() << QStringLiteral("打开视频播放窗口失败: ") + exceptionText(e);
    if (self && window) ToastHelper::of(*rt).error(failed);
  }
  if (!self || !window) co_return;
  // The hold follows an opened, a refused and a failed request alike. Afterwards only the card is
  // checked, since the runtime is no longer used.
  co_await rt->clock().sleep(kHoldMs);
  if (!self) co_return;
  _opening = false;
  emit openingChanged();
}
