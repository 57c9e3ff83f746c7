/*
 * Runs the deletion of one conversation as a single coroutine: ask, check the right, delete,
 * report. Each stage can end the flow, and the provider is called only after a confirmed answer
 * and a granted right. Refusal by the operator ends it silently, while a missing right or a failed
 * deletion is reported by toast.
 */
#include "features/chat/conversation_list/conversation_delete_flow.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"

namespace conversation_delete_flow {

namespace {

// The texts are the conversation list's: one flow, one set of words, wherever it starts.
constexpr const char *kContext = "ConversationListActions";
// Looks the text up at run time; the QT_TRANSLATE_NOOP marks at the calls let Qt's tools collect
// the literals, and their context must equal kContext.
QString say(const char *text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

QCoro::Task<void> confirmAndDelete(QObject *context, MessageProvider *provider, AuthProvider *auth, QString accountId,
                                   Conversation conversation) {
  // The dialog and the deletion both suspend this coroutine, and these objects may be destroyed
  // meanwhile; the guarded pointers then read null.
  QPointer<QObject> self(context);
  QPointer<MessageProvider> mp(provider);
  QPointer<AuthProvider> rights(auth);
  QPointer<ToastHelper> toast(ToastHelper::of(context));
  const std::optional<bool> yes = co_await AppDialog::showConfirm(
      context, say(QT_TRANSLATE_NOOP("ConversationListActions", "删除这个会话？")),
      say(QT_TRANSLATE_NOOP("ConversationListActions",
                            "仅从当前账号的会话列表和聊天记录中移除，对方仍保留原消息，且不会撤回。若之后"
                            "对方再发新消息，会重新出现新的会话。")),
      say(QT_TRANSLATE_NOOP("ConversationListActions", "删除")),
      say(QT_TRANSLATE_NOOP("ConversationListActions", "取消")), true);
  // An empty optional also differs from true, so a dialog without an answer counts as a refusal.
  if (yes != true || !self || !mp) co_return;
  if (!rights || !rights->canDeleteDMConversations()) {
    if (toast) toast->warning(say(QT_TRANSLATE_NOOP("ConversationListActions", "当前客服账号没有删除会话的权限")));
    co_return;
  }
  try {
    co_await mp->deleteConversation(conversation, accountId);
  } catch (const std::exception &e) {
    if (toast)
      toast->error(
          say(QT_TRANSLATE_NOOP("ConversationListActions", "删除失败：%1")).arg(displayText(exceptionText(e))));
    co_return;
  }
  if (toast) toast->success(say(QT_TRANSLATE_NOOP("ConversationListActions", "会话已删除")));
}

}  // namespace conversation_delete_flow
