/*
 * Works out what a chat pane shows and allows from the providers' present data, and runs the
 * pane's actions. update() has compute() build a complete View, and replaces the held one only
 * when they differ. The send guard, the header menu and the repair actions read that held View, so
 * they are as current as the last update(). The repair actions run as coroutines and report their
 * progress through the links given to setLinks().
 */
#include "features/chat/workspace/chat_pane_state.h"

#include <algorithm>
#include <climits>

#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/toast_helper.h"
#include "features/chat/conversation_list/conversation_delete_flow.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"
#include "features/chat/dialogs/conversation_report_dialog.h"
#include "features/chat/workspace/chat_workspace_rules.h"
#include "features/chat/workspace/conversation_peer_actions.h"

namespace {

// The value under "action" is the string that chooseHeaderAction() compares against.
QVariantMap menuEntryMap(const chat_ws::MenuEntry &e) {
  return {{QStringLiteral("action"), e.action},
          {QStringLiteral("title"), e.title},
          {QStringLiteral("subtitle"), e.subtitle},
          {QStringLiteral("divider"), e.divider},
          {QStringLiteral("destructive"), e.destructive}};
}

}  // namespace

ChatPaneState::ChatPaneState(QObject *parent) : QObject(parent) {}

void ChatPaneState::setProviders(MessageProvider *mp, ZazIzoVIProvider *dm, AuthProvider *auth,
                                 AccountProvider *accounts) {
  // The providers are not owned: these members are QPointers that turn null when a provider is
  // destroyed, hence the tests before use. Nothing is recomputed here; the old View stands until
  // the next update().
  _mp = mp;
  _dm = dm;
  _auth = auth;
  _accounts = accounts;
}

void ChatPaneState::update(const std::optional<Conversation> &conversation, const QString &paneAccountId,
                           const QString &selectAccountId) {
  View next = compute(conversation, paneAccountId, selectAccountId);
  if (next == _view) return;
  // Stored before the signal, because the getters that listeners call in response read _view.
  _view = std::move(next);
  emit changed();
}

ChatPaneState::View ChatPaneState::compute(const std::optional<Conversation> &conversation,
                                           const QString &paneAccountId, const QString &selectAccountId) const {
  View v;
  // Set ahead of the return below, so the permission is right even without a message provider.
  // Without an auth provider it is false.
  v.canSend = _auth && _auth->canSendMessages();
  if (!_mp) return v;
  auto statusOf = [this](const QString &account) -> std::optional<json::object> {
    return _dm && !account.isEmpty() ? _dm->getConnectionStatusByAccountId(account) : std::nullopt;
  };
  auto refreshingOf = [this](const QString &account) { return _dm && _dm->isRefreshing(account); };

  // With no conversation, hasConversation stays false, which makes guard() return an empty map and
  // keeps both banners hidden. An empty selectAccountId leaves selectGuard unset as well.
  if (!conversation) {
    if (!selectAccountId.isEmpty()) {
      // Stays unset when the account has no record, so resolve() can tell that from a known state.
      std::optional<dm_guard::AccountState> state;
      if (_accounts) {
        if (const std::optional<Account> record = _accounts->getAccountById(selectAccountId))
          state = dm_guard::AccountState{record->status, record->isLoggedIn};
      }
      const std::optional<json::object> map = statusOf(selectAccountId);
      v.selectGuard = dm_guard::resolve(map ? &*map : nullptr, refreshingOf(selectAccountId), state);
    }
    return v;
  }

  const Conversation &c = *conversation;
  const qint64 now = _mp->clock().nowMs();
  v.hasConversation = true;
  v.conversationId = c->id.trimmed();
  v.paneAccountId = paneAccountId;
  const std::optional<ChatUserProfileSnapshot> profile = _mp->getConversationUserProfile(c->id);
  v.peerName = c->userName;
  // The same picture as the conversation's row: the profile's, else the conversation's.
  v.peerAvatar = conversation_tile::pickPreferredAvatarUrl(
      {profile ? profile->avatarUrl : QString(), c->userAvatar.value_or(QString())}, _mp->mediaUrlContext());
  // The operator's own rows show the managed account's picture.
  if (_accounts) {
    if (const std::optional<Account> own = _accounts->getAccountById(v.paneAccountId);
        own && !own->avatar.trimmed().isEmpty())
      v.ownAvatar = AvatarUtils::getAvatarUrl(own->avatar.trimmed(), _mp->mediaUrlContext());
  }
  // Limited before the narrowing to int: -3 becomes 0, and anything above INT_MAX becomes INT_MAX.
  v.unreadCount = int(std::clamp<qint64>(c->unreadCount, 0, INT_MAX));
  v.peerDeactivated = profile && profile->isDeactivated;
  v.peerBlockedReason = profile ? profile->sendBlockedReason() : QString();
  v.subtitle = chat_ws::headerSubtitle(c, v.peerDeactivated, profile, now);
  const QString handle = profile ? profile->uniqueId.trimmed() : QString();
  // The user id falls back to the conversation's own when the profile is absent or has none; the
  // handle has no such fallback and stays empty.
  const QString uid = chat_ws::pickFirstNonEmptyText({profile ? profile->uid : QString(), c->userId});
  v.peerHandle = handle;
  v.peerUid = uid;
  for (const chat_ws::MenuEntry &e :
       chat_ws::headerMenuEntries(v.paneAccountId, handle, uid, _auth && _auth->canDeleteDMConversations()))
    v.menu.append(menuEntryMap(e));

  const std::optional<json::object> map = statusOf(v.paneAccountId);
  v.guard = dm_guard::resolve(map ? &*map : nullptr, refreshingOf(v.paneAccountId), std::nullopt);
  v.composerAllowed = v.canSend && v.guard.canSend && !v.peerDeactivated;
  // The order sets which reason wins when several apply: permission, then the peer, then the DM
  // line. The last branch also runs when sending is allowed, so composerAllowed decides, not
  // whether this text is empty.
  if (!v.canSend)
    v.composerDisabledReason = tr("当前客服账号没有发送消息权限");
  else if (v.peerDeactivated)
    v.composerDisabledReason = v.peerBlockedReason;
  else
    v.composerDisabledReason = v.guard.composerHint;
  return v;
}

// ---- the send guard -------------------------------------------------------------------------

std::optional<ChatSendTarget> ChatPaneState::admitSend(const std::optional<Conversation> &conversation,
                                                       std::optional<Message> replyTo) {
  auto tip = [this](const QString &text, bool isError) {
    if (_links.tip) _links.tip(text, isError);
  };
  // Asks the auth provider again instead of using _view.canSend, so a permission withdrawn since
  // the last update() already counts. The peer and guard checks below go by the held View.
  if (!_auth || !_auth->canSendMessages()) {
    tip(tr("当前客服账号没有发送消息权限"), true);
    return std::nullopt;
  }
  if (_view.peerDeactivated) {
    // This refusal is shown as a toast, not through the tip link. Without a toast helper the send
    // is still refused, silently.
    if (ToastHelper *toasts = ToastHelper::of(this)) toasts->warning(_view.peerBlockedReason);
    return std::nullopt;
  }
  if (!_view.guard.canSend || !conversation || !_mp) {
    // The DM-unavailable tip: the guard's own explanation, or a fixed one.
    const QString detail = _view.hasConversation ? _view.guard.detail : QString();
    // Without a shown conversation, detail is empty, so the fixed text appears and is not marked
    // as an error.
    tip(detail.isEmpty() ? tr("DM 当前未连接，请先刷新私信连接或重试连接") : detail,
        _view.hasConversation && _view.guard.tone == dm_guard::Tone::error);
    return std::nullopt;
  }
  const Conversation &c = *conversation;
  // The conversation's own account comes first; the pane's is used only when that one is empty.
  return ChatSendTarget{chat_ws::pickFirstNonEmptyText({c->accountId, _view.paneAccountId}), c->id, std::move(replyTo)};
}

// ---- header menu ----------------------------------------------------------------------------

void ChatPaneState::chooseHeaderAction(const QString &action) {
  // The actions below read the View's ids and names, which are empty without a conversation. An
  // action string that matches no branch does nothing.
  if (!_view.hasConversation) return;
  if (action == QLatin1String("refreshProfile")) {
    runDetached(conversation_peer::refreshProfile(this, _mp, _view.paneAccountId, _view.conversationId),
                QStringLiteral("chatPane.refreshProfile"));
  } else if (action == QLatin1String("copyHandle")) {
    // A handle "anna" is copied as "@anna"; an empty one stays empty instead of becoming a lone
    // "@".
    conversation_peer::copyValue(this, tr("用户标识"),
                                 _view.peerHandle.isEmpty() ? QString() : QLatin1Char('@') + _view.peerHandle);
  } else if (action == QLatin1String("copyUid")) {
    conversation_peer::copyValue(this, tr("用户 UID"), _view.peerUid);
  } else if (action == QLatin1String("reportConversation") && _mp) {
    // The loader may run after the pane has moved on or the provider is gone. Copies of the ids
    // keep the report on the conversation it was opened for, and the QPointer lets the loader
    // notice a destroyed provider.
    QPointer<MessageProvider> provider(_mp);
    const QString account = _view.paneAccountId, conversation = _view.conversationId;
    const ConversationReportDialog::Loader loader = [provider, account, conversation]() -> QCoro::Task<QVariantMap> {
      if (!provider) throw AppException(QString());
      const json::object context = co_await provider->fetchConversationReportContext(account, conversation);
      co_return json::toVariant(json::value(context)).toMap();
    };
    runDetached(showConversationReportDialog(this, loader, _view.peerHandle, _view.peerName),
                QStringLiteral("chatPane.report"));
  } else if (action == QLatin1String("deleteConversation") && _mp) {
    // The same confirmed delete as the conversation list's context menu.
    const std::optional<Conversation> &selected = _mp->selectedConversation();
    // The selection may have changed since the View was computed; deleting then would hit a
    // conversation other than the one in this header.
    if (!selected || (*selected)->id != _view.conversationId) return;
    runDetached(conversation_delete_flow::confirmAndDelete(this, _mp, _auth, _view.paneAccountId, *selected),
                QStringLiteral("chatPane.deleteConversation"));
  }
}

// ---- the DM line's repair actions -----------------------------------------------------------

void ChatPaneState::dmFeedback(const QString &message, const QString &detail, bool isError, bool isLoading) {
  if (_links.dmFeedback) _links.dmFeedback(message, detail, isError, isLoading);
}

void ChatPaneState::retryConnection() {
  runDetached(runRetry(_view.paneAccountId), QStringLiteral("chatPane.retryDM"));
}

void ChatPaneState::refreshConnection() {
  runDetached(runRefresh(_view.paneAccountId), QStringLiteral("chatPane.refreshDM"));
}

// The account id is taken by value so that it lives in the coroutine's own frame: update() can
// replace _view while the reconnect is awaited.
QCoro::Task<void> ChatPaneState::runRetry(QString accountId) {
  // The pane can be destroyed during the await. Code after it goes through self, while code before
  // it may still use the members directly.
  QPointer<ChatPaneState> self(this);
  if (accountId.trimmed().isEmpty() || !_dm) {
    dmFeedback(tr("账号信息缺失，无法重试连接"), QString(), true, false);
    co_return;
  }
  // Opens the loading state; both the failure and the success message below end it by passing
  // false for isLoading.
  dmFeedback(tr("正在重试私信连接…"), QString(), false, true);
  QPointer<ZazIzoVIProvider> dm(_dm);
  try {
    co_await dm->reconnectAccount(accountId);
  } catch (const std::exception &e) {
    if (self) self->dmFeedback(tr("重试连接失败"), exceptionText(e), true, false);
    co_return;
  }
  // Reports only that the retry was started. Whether the line is up again shows in the guard after
  // a later update().
  if (self) self->dmFeedback(tr("已发起重试连接"), tr("请稍候状态刷新"), false, false);
}

// Follows the same steps as runRetry(), with the same rules for the account id and self, but
// renews the account's access key instead of just reconnecting.
QCoro::Task<void> ChatPaneState::runRefresh(QString accountId) {
  QPointer<ChatPaneState> self(this);
  if (accountId.trimmed().isEmpty() || !_dm) {
    dmFeedback(tr("账号信息缺失，无法刷新私信连接"), QString(), true, false);
    co_return;
  }
  dmFeedback(tr("正在刷新私信连接…"), tr("系统正在更新私信连接授权并自动重连。"), false, true);
  QPointer<ZazIzoVIProvider> dm(_dm);
  try {
    co_await dm->refreshAccessKeyForAccount(accountId);
  } catch (const std::exception &e) {
    // An exception ends here as a feedback message with its text as the detail, and the success
    // message is skipped.
    if (self) self->dmFeedback(tr("刷新私信连接失败"), exceptionText(e), true, false);
    co_return;
  }
  if (self) self->dmFeedback(tr("已开始刷新私信连接"), tr("连接建立后将自动恢复发送"), false, false);
}
