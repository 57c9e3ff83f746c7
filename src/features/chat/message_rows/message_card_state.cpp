/*
 * Rebuilds a message card's texts and addresses whenever the message, the row's actions or the UI
 * language changes, and carries out its taps. The setters lead to recompute(), whose changed
 * signal also refits the box. A frame tap goes straight to the browser, while a video tap runs a
 * coroutine that asks for a player window and falls back to the same browser path. The _opening
 * flag both drives the overlay and blocks a second start.
 */
#include "features/chat/message_rows/message_card_state.h"

#include <qcoro/qcorotimer.h>

#include "core/l10n/translations.h"
#include "core/providers/theme_provider.h"
#include "core/services/desktop_actions.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/services/multi_window_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/message_rows/follow_ui_language.h"
#include "features/chat/message_rows/message_image_state.h"
#include "features/chat/message_rows/message_row_state.h"

MessageCardState::MessageCardState(QObject *parent) : MediaBoxState(parent) {
  // The video cover's box follows the media's ratio.
  connect(this, &MessageCardState::changed, this, &MessageCardState::updateBox);
}
MessageCardState::~MessageCardState() = default;

void MessageCardState::setMessageValue(const QVariant &value) {
  const Message message = value.value<Message>();
  if (message.isSameInstance(_message)) return;
  _message = message;
  recompute();
}

MessageRowActions *MessageCardState::actions() const { return _actions; }

void MessageCardState::setActions(MessageRowActions *actions) {
  if (_actions == actions) return;
  // Without this, the replaced actions object would go on triggering recompute().
  if (_actions) disconnect(_actions, nullptr, this, nullptr);
  _actions = actions;
  if (_actions) connect(_actions, &MessageRowActions::contextChanged, this, &MessageCardState::recompute);
  recompute();
}

void MessageCardState::recompute() {
  // The card's fallback titles are said again in a new language.
  followUiLanguage(this, _languageConnection, &MessageCardState::recompute);
  _card = message_media::card(_message, message_row::contentKind(_message), mediaContextOf(this));
  emit changed();
}

void MessageCardState::open() {
  // A frame without an address does nothing here, whereas openExternal() itself warns about an
  // empty one.
  if (opens()) openExternal(_card.openUrl);
}

void MessageCardState::openExternal(const QString &url) {
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  ToastHelper *toasts = ToastHelper::of(this);
  const QUrl target = message_media::openableUrl(url);
  if (target.isEmpty()) {
    if (toasts) toasts->warning(tr("暂无可打开的内容"));
    return;
  }
  if (!runtime || !runtime->service<DesktopActionsPort>().openUrl(target)) {
    if (toasts) toasts->warning(tr("无法打开链接"));
  }
}

void MessageCardState::openVideo() {
  if (_opening) return;
  // A QCoro task runs at once up to its first suspension, so _opening is set before a second tap
  // can arrive.
  runDetached(runOpenVideo(_card.openUrl), QStringLiteral("video card open"));
}

// openUrl is passed by value, so the fallback still has the tapped card's address if recompute()
// replaces _card during a wait.
QCoro::Task<void> MessageCardState::runOpenVideo(QString openUrl) {
  // The object and its window can go away during a co_await; both pointers are tested after each
  // one, before members or the clock are touched.
  QPointer<MessageCardState> self(this);
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  const QString videoId = _message->media ? message_media::videoIdFrom(*_message->media) : QString();
  const QString accountId = _actions ? _actions->accountId().trimmed() : QString();
  if (!runtime || videoId.isEmpty() || accountId.isEmpty()) {
    openExternal(openUrl);
    co_return;
  }
  QPointer<WindowRuntime> window(runtime);
  Clock &clock = runtime->clock();
  _opening = true;
  emit openingChanged();
  const qint64 startMs = clock.nowMs();

  // One turn of the event loop, so the overlay is drawn before the player window is asked.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (!self || !window) co_return;

  const ThemeProvider *theme = runtime->find<ThemeProvider>();
  const QVariantMap payload = message_media::playerPayload(
      _message, accountId, videoId, theme ? theme->themeModeName() : QStringLiteral("system"),
      l10n::isEnglish() ? QStringLiteral("en") : QStringLiteral("zh"), mediaContextOf(this));
  bool opened = false;
  try {
    opened = co_await runtime->service<MultiWindowService>().openVideoPlayerWindow(payload);
  } catch (const std::exception &e) {
    qCDebug(lcUi) << "打开播放窗失败: " << exceptionText(e);
    opened = false;
  }
  if (!self || !window) co_return;
  const qint64 elapsed = clock.nowMs() - startMs;
  // A player that answers after 200 ms leaves 320 ms to wait; one that takes 600 ms leaves none.
  if (elapsed < kMinOverlayMs) {
    co_await clock.sleep(int(kMinOverlayMs - elapsed));
    if (!self || !window) co_return;
  }
  _opening = false;
  emit openingChanged();
  if (!opened) openExternal(openUrl);
}
