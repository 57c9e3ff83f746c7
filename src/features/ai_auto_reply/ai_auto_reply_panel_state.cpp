/*
 * Connects the auto-reply panel to the window's AIAutoReplyProvider: it passes on permissions, the
 * selected conversation and the account, and turns the provider's notices into toasts. Inputs may
 * arrive in any order while the component is being built; nothing reaches the provider until
 * componentComplete, which pushes the permissions first and then opens the review. After that each
 * input's change signal runs its follow method. The session returned by open is kept, because the
 * destructor closes the review with it.
 */
#include "features/ai_auto_reply/ai_auto_reply_panel_state.h"

#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

using P = AIAutoReplyProvider;

AIAutoReplyPanelState::AIAutoReplyPanelState(QObject *parent) : QObject(parent) {}

AIAutoReplyPanelState::~AIAutoReplyPanelState() {
  // The panel goes: its review closes, and replies still under way change nothing.
  if (_review && _opened) _review->close(_session);
}

AIAutoReplyProvider *AIAutoReplyPanelState::review() {
  // Looked up on first use and then kept, so the notice signal is connected once. Without a window
  // runtime the result is null and a later call tries again, hence the null checks in the callers.
  if (!_review) {
    if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) {
      _review = &runtime->service<AIAutoReplyProvider>();
      connect(_review, &P::notice, this, &AIAutoReplyPanelState::onNotice);
    }
  }
  return _review;
}

AuthProvider *AIAutoReplyPanelState::auth() const { return _auth.data(); }

void AIAutoReplyPanelState::setAuth(AuthProvider *p) {
  if (_auth == p) return;
  // Drops every connection from the old provider to this panel, so that its later changes no
  // longer trigger a follow method.
  if (_auth) disconnect(_auth, nullptr, this, nullptr);
  _auth = p;
  if (_auth) connect(_auth, &AuthProvider::changed, this, &AIAutoReplyPanelState::followPermissions);
  emit inputsChanged();
  followPermissions();
}

AccountProvider *AIAutoReplyPanelState::accounts() const { return _accounts.data(); }

void AIAutoReplyPanelState::setAccounts(AccountProvider *p) {
  if (_accounts == p) return;
  if (_accounts) disconnect(_accounts, nullptr, this, nullptr);
  _accounts = p;
  if (_accounts) connect(_accounts, &AccountProvider::changed, this, &AIAutoReplyPanelState::followAccounts);
  emit inputsChanged();
  followAccounts();
}

void AIAutoReplyPanelState::componentComplete() {
  _completed = true;
  followPermissions();
  followAccounts();
  openReview();
}

void AIAutoReplyPanelState::openReview() {
  // An account id set during construction does not open a review; componentComplete does so once
  // the inputs are in place.
  if (!_completed) return;
  P *r = review();
  if (!r) return;
  QString conversation, conversationAccount;
  if (_messages) {
    // Without a message provider or a selection, both conversation ids stay empty and the review
    // opens on the account alone.
    if (const std::optional<Conversation> &c = _messages->selectedConversation()) {
      conversation = (*c)->id;
      conversationAccount = (*c)->accountId;
    }
  }
  _opened = true;
  _session = r->open(_accountId, conversation, conversationAccount);
}

MessageProvider *AIAutoReplyPanelState::messageProvider() const { return _messages.data(); }

void AIAutoReplyPanelState::setMessageProvider(MessageProvider *p) {
  if (_messages == p) return;
  if (_messages) disconnect(_messages, nullptr, this, nullptr);
  _messages = p;
  if (_messages) {
    // Both signals lead to the same method, which reads the selection anew each time, so their
    // order does not matter.
    connect(_messages, &MessageProvider::viewChanged, this, &AIAutoReplyPanelState::followConversation);
    connect(_messages, &MessageProvider::changed, this, &AIAutoReplyPanelState::followConversation);
  }
  emit inputsChanged();
  followConversation();
}

void AIAutoReplyPanelState::setAccountId(const QString &v) {
  if (_accountId == v) return;
  _accountId = v;
  emit inputsChanged();
  followAccounts();
  // Another account: everything loads afresh.
  if (_opened) openReview();
}

void AIAutoReplyPanelState::followConversation() {
  // Tests _review directly instead of calling review(), so a selection change never looks up the
  // provider. Before the first open there is nothing to update, since openReview reads the
  // selection itself.
  if (!_completed || !_review || !_opened) return;
  const std::optional<Conversation> &c =
      _messages ? _messages->selectedConversation() : std::optional<Conversation>();
  _review->setConversation(c ? (*c)->id : QString(), c ? (*c)->accountId : QString());
}

void AIAutoReplyPanelState::followPermissions() {
  if (!_completed) return;
  // A missing auth provider counts as having neither permission.
  if (P *r = review()) r->setPermissions(_auth && _auth->canUseAutoReply(), _auth && _auth->canSendMessages());
}

void AIAutoReplyPanelState::followAccounts() {
  // Ids are compared trimmed on both sides, so " a1 " finds "a1"; the first match wins. A blank or
  // unknown id leaves has false and the texts empty, which clears the details of the account shown
  // before.
  const QString id = _accountId.trimmed();
  bool has = false;
  QString name, username, avatar;
  if (_accounts && !id.isEmpty()) {
    const QList<Account> accounts = _accounts->accounts();
    for (const Account &a : accounts) {
      if (a.id.trimmed() != id) continue;
      has = true;
      name = a.displayName().trimmed();
      username = a.username.trimmed();
      avatar = a.avatar.trimmed();
      break;
    }
  }
  // The store's change signal also fires for changes that do not touch these four values;
  // comparing first keeps accountChanged for real differences.
  if (has == _hasAccount && name == _displayName && username == _username && avatar == _avatar) return;
  _hasAccount = has;
  _displayName = name;
  _username = username;
  _avatar = avatar;
  emit accountChanged();
}

QString AIAutoReplyPanelState::noticeText(P::Notice kind, const QString &detail) {
  switch (kind) {
    case P::Approved: return tr("AI 建议已采纳并发送");
    case P::Rejected: return tr("AI 建议已驳回");
    case P::AlreadySent: return tr("该条回复已经发送完成，不能再次采纳发送。");
    case P::NotPendingApprove: return tr("当前记录不是待审核建议，不能执行采纳发送。");
    case P::NotPendingReject: return tr("当前记录不是待审核建议，不能执行驳回。");
    case P::EmptyFinalText: return tr("最终发送内容不能为空");
    // Only the two failure texts use detail; the others ignore it.
    case P::ApproveFailed: return tr("采纳发送失败：%1").arg(detail);
    case P::RejectFailed: return tr("驳回失败：%1").arg(detail);
  }
  return {};
}

void AIAutoReplyPanelState::onNotice(P::Notice kind, const QString &detail) {
  WindowRuntime *rt = WindowRuntime::fromObject(this);
  if (!rt) return;
  ToastHelper &toast = ToastHelper::of(*rt);
  const QString text = noticeText(kind, detail);
  switch (kind) {
    case P::Approved:
    case P::Rejected: toast.success(text); break;
    case P::ApproveFailed:
    case P::RejectFailed: toast.error(text); break;
    // The remaining kinds are refusals, such as a reply already sent or an empty final text, and
    // show as warnings, not errors.
    default: toast.warning(text); break;
  }
}
