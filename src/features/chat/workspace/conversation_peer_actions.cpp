#include "features/chat/workspace/conversation_peer_actions.h"

#include "core/l10n/text_choice.h"
#include "core/providers/message_provider.h"
#include "core/services/desktop_actions.h"
#include "core/utils/app_exception.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

using l10n::choose;

namespace conversation_peer {

void copyValue(const QObject *context, bool english, const QString &label, const QString &value) {
  ToastHelper *toasts = ToastHelper::of(context);
  const QString text = value.trimmed();
  if (text.isEmpty()) {
    if (toasts)
      toasts->warning(english ? QStringLiteral("There is no copyable content for ") + label
                              : label + QStringLiteral(" 暂无可复制内容"));
    return;
  }
  if (WindowRuntime *rt = WindowRuntime::fromObject(context)) rt->service<DesktopActionsPort>().copyText(text);
  if (toasts) toasts->success(english ? label + QStringLiteral(" copied") : QStringLiteral("已复制") + label);
}

QCoro::Task<void> refreshProfile(const QObject *context, QPointer<MessageProvider> provider, bool english,
                                 QString accountId, QString conversationId) {
  QPointer<ToastHelper> toast(ToastHelper::of(context));
  if (accountId.trimmed().isEmpty() || conversationId.trimmed().isEmpty() || !provider) {
    if (toast)
      toast->warning(choose(english, "账号信息缺失，无法刷新会话用户资料",
                            "Account information is missing, so the conversation profile cannot be refreshed"));
    co_return;
  }
  if (toast) toast->info(choose(english, "正在刷新会话用户资料...", "Refreshing conversation user profile..."));
  std::optional<ChatUserProfileSnapshot> profile;
  try {
    profile = co_await provider->refreshConversationUserProfile(accountId, conversationId);
  } catch (const std::exception &e) {
    if (toast)
      toast->error(choose(english, "刷新会话用户信息失败: ", "Failed to refresh the conversation user profile: ") +
                   displayText(exceptionText(e)));
    co_return;
  }
  if (!toast) co_return;
  if (profile && profile->isDeactivated) {
    const QString reason = profile->sendBlockedReason(english).trimmed();
    toast->warning(reason.isEmpty() ? choose(english, "该会话用户已被注销", "This conversation user is deactivated")
                                    : reason);
  } else {
    toast->success(choose(english, "会话用户信息已刷新", "Conversation user profile refreshed"));
  }
}

}  // namespace conversation_peer
