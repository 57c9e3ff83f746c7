#include "tiktok_workspace_state.h"

#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/utils/async.h"
#include "core/utils/toast_helper.h"
#include "features/home/home_language.h"

using namespace tiktok_workspace;

namespace {
// The counts arrive through the store's notice; the reply itself is not needed.
QCoro::Task<void> discardSummary(QPointer<MessageProvider> messages, QString accountId) {
  if (!messages) co_return;
  try {
    co_await messages->loadRelationshipSummary(accountId, false);
  } catch (const std::exception &) {
    // The deck keeps its cached counts; the relationship section reports its own failures.
  }
}
}  // namespace

TikTokWorkspaceState::TikTokWorkspaceState(QObject *parent) : QObject(parent) { recompute(); }

TikTokWorkspaceState::~TikTokWorkspaceState() = default;

void TikTokWorkspaceState::componentComplete() {
  followWindowLanguage(WindowRuntime::fromObject(this), this, [this] { recompute(); });
}

template <typename T>
void TikTokWorkspaceState::rebind(QPointer<T> &slot, T *provider) {
  if (slot == provider) return;
  if (slot) disconnect(slot, nullptr, this, nullptr);
  slot = provider;
  if (provider) connect(provider, &T::changed, this, &TikTokWorkspaceState::recompute);
  emit inputsChanged();
  recompute();
}

void TikTokWorkspaceState::setAccountProvider(AccountProvider *provider) { rebind(_accounts, provider); }
void TikTokWorkspaceState::setAuthProvider(AuthProvider *provider) { rebind(_auth, provider); }
void TikTokWorkspaceState::setMessageProvider(MessageProvider *provider) {
  if (_messages != provider) _conversationsAccountId.clear();
  rebind(_messages, provider);
}
void TikTokWorkspaceState::setDmLineProvider(ZazIzoVIProvider *provider) { rebind(_dm, provider); }

void TikTokWorkspaceState::setAccountId(const QString &id) {
  if (_accountId == id) return;
  _accountId = id;
  emit inputsChanged();
  recompute();
}

void TikTokWorkspaceState::setAvailableWidth(double width) {
  if (_availableWidth == width) return;
  _availableWidth = width;
  emit inputsChanged();
  recompute();
}

bool TikTokWorkspaceState::sameConversations(const QList<Conversation> &list) const {
  if (list.size() != _conversations.size()) return false;
  for (qsizetype i = 0; i < list.size(); ++i)
    if (!list[i].isSameInstance(_conversations[i])) return false;
  return true;
}

void TikTokWorkspaceState::recompute() {
  const QString id = _accountId.trimmed();
  std::optional<Account> account;
  if (_accounts && !id.isEmpty()) account = _accounts->getAccountById(id);
  const int loaded = _accounts ? _accounts->accountCount() : 0;

  Shown next;
  next.compact = isCompactLayout(_availableWidth);
  next.view = chooseView({_auth && _auth->canViewMessages(), _accounts && _accounts->isLoading(), loaded, id,
                          account.has_value()});
  if (next.view == WorkspaceView::empty && _accounts)
    next.figures = emptySelectionFigures(id, loaded, _accounts->loggedInCount(), _accounts->totalUnreadCount());

  if (next.view == WorkspaceView::workspace && account) {
    const Account &a = *account;
    next.accountId = a.id;
    next.name = a.displayName();
    next.avatar = a.avatar;
    next.initial = tiktok_workspace::avatarInitial(next.name);
    next.idLine = tiktok_workspace::tiktokIdLine(a);
    next.areaPill = areaPillText(a);
    next.labelPill = labelPillText(a);
    next.accountState = accountState(a);
    next.dmState = dmConnectionState(_dm ? _dm->getConnectionStatusByAccountId(id) : std::nullopt);
    next.alertCount = a.notificationCount;
    next.addDisabledReason =
        startConversationDisabledReason(a, _auth && _auth->canSendMessages(), _auth && _auth->canAddConversations());
    // The figures are summed again only when the list holds other records.
    const QList<Conversation> list = _messages ? _messages->getAllConversationsByAccount(id) : QList<Conversation>();
    if (_conversationsAccountId != id || !sameConversations(list)) {
      _conversations = list;
      _conversationsAccountId = id;
    }
    next.conversationCount = _conversations.size();
    qint64 unread = 0;
    for (const Conversation &c : _conversations) unread += std::max<qint64>(0, c->unreadCount);
    next.unreadTotal = unread;
    if (_messages) {
      if (const std::optional<RelationshipPanelSummarySnapshot> summary = _messages->getRelationshipSummary(id)) {
        next.deckFollowers = summary->followers;
        next.deckVisitors = summary->visitors;
        next.deckUnreadVisitors = summary->unreadVisitors >= 1;
      } else {
        next.deckLoading = _messages->isRelationshipSummaryLoading(id);
      }
    }
  } else {
    _conversations.clear();
    _conversationsAccountId.clear();
  }

  if (next == _shown) return;
  const bool accountChanged = next.accountId != _shown.accountId;
  const bool layoutChanged = next.view != _shown.view || next.compact != _shown.compact;
  _shown = std::move(next);
  ++_revision;
  emit changed();
  if (layoutChanged) emit this->layoutChanged();
  if (accountChanged) emit shownAccountIdChanged();
}

void TikTokWorkspaceState::toggleOverview() {
  _overviewCollapsed = !_overviewCollapsed;
  emit overviewChanged();
}

bool TikTokWorkspaceState::openConversationSearch() {
  if (!_searchHost.isEmpty() || _shown.view != WorkspaceView::workspace) return false;
  const QString id = _accountId.trimmed();
  const std::optional<Account> account = _accounts ? _accounts->getAccountById(id) : std::nullopt;
  if (!account) return false;
  const QString reason = startConversationDisabledReason(*account, _auth && _auth->canSendMessages(),
                                                         _auth && _auth->canAddConversations());
  if (!reason.isEmpty()) {
    if (ToastHelper *toasts = ToastHelper::of(this)) toasts->warning(reason);
    return false;
  }
  _searchHost = _shown.compact ? QStringLiteral("sheet") : QStringLiteral("dialog");
  _searchAccountId = account->id;
  emit searchChanged();
  return true;
}

void TikTokWorkspaceState::closeConversationSearch() {
  if (_searchHost.isEmpty()) return;
  _searchHost.clear();
  _searchAccountId.clear();
  emit searchChanged();
}

void TikTokWorkspaceState::refreshConversations() {
  const QString id = _accountId.trimmed();
  if (!_messages || id.isEmpty()) return;
  runDetached(_messages->loadConversations(id, true), QStringLiteral("tiktokWorkspace.refresh"));
}

void TikTokWorkspaceState::loadRelationshipCounts() {
  const QString id = _accountId.trimmed();
  if (!_messages || id.isEmpty()) return;
  runDetached(discardSummary(_messages, id), QStringLiteral("tiktokWorkspace.relationshipCounts"));
}
