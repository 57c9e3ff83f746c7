/*
 * Copies a peer's value or reloads the peer's profile, and reports the outcome as toasts. Both
 * actions find the toast helper through the context object and go on silently when there is none.
 * The reload is a coroutine, so what it uses after the wait must survive without the caller.
 */
#include "features/chat/workspace/conversation_peer_actions.h"

#include <QCoreApplication>

#include "core/providers/message_provider.h"
#include "core/services/desktop_actions.h"
#include "core/utils/app_exception.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

namespace conversation_peer {

namespace {
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ConversationPeer)
};
}  // namespace

void copyValue(const QObject *context, const QString &label, const QString &value) {
  ToastHelper *toasts = ToastHelper::of(context);
  const QString text = value.trimmed();
  if (text.isEmpty()) {
    if (toasts) toasts->warning(Text::tr("%1 暂无可复制内容").arg(label));
    return;
  }
  if (WindowRuntime *rt = WindowRuntime::fromObject(context)) rt->service<DesktopActionsPort>().copyText(text);
  if (toasts) toasts->success(Text::tr("已复制%1").arg(label));
}

// The ids and the provider pointer are taken by value: references could dangle once the coroutine
// suspends.
QCoro::Task<void> refreshProfile(const QObject *context, QPointer<MessageProvider> provider, QString accountId,
                                 QString conversationId) {
  // The helper may be destroyed during the wait; the `QPointer` then turns null, and `context` is
  // not touched again after this line.
  QPointer<ToastHelper> toast(ToastHelper::of(context));
  if (accountId.trimmed().isEmpty() || conversationId.trimmed().isEmpty() || !provider) {
    if (toast) toast->warning(Text::tr("账号信息缺失，无法刷新会话用户资料"));
    co_return;
  }
  if (toast) toast->info(Text::tr("正在刷新会话用户资料..."));
  std::optional<ChatUserProfileSnapshot> profile;
  try {
    profile = co_await provider->refreshConversationUserProfile(accountId, conversationId);
  } catch (const std::exception &e) {
    if (toast) toast->error(Text::tr("刷新会话用户信息失败: %1").arg(displayText(exceptionText(e))));
    co_return;
  }
  if (!toast) co_return;
  if (profile && profile->isDeactivated) {
    // The profile's own reason is preferred; the general text only fills in for a blank one.
    const QString reason = profile->sendBlockedReason().trimmed();
    toast->warning(reason.isEmpty() ? Text::tr("该会话用户已被注销") : reason);
  } else {
    toast->success(Text::tr("会话用户信息已刷新"));
  }
}

}  // namespace conversation_peer
