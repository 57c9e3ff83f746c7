/*
 * Turns the signals of four data holders, an account id and two window flags into what one chat
 * workspace shows. A holder's change runs through refresh, which updates the pane's header and
 * guard and then computes a PaneView by value; changes in the message rows enter further down, at
 * refreshView. From there the new view reaches the scroll state, the reaction timer and QML, in
 * that order. Account binding and the viewport report are queued to a later event-loop turn, so a
 * burst of setter calls ends in one action. Tips, feedback and reaction refreshes run on timers
 * made at first use.
 */
#include "features/chat/workspace/chat_workspace_state.h"

#include "core/utils/user_folders.h"

#include <QQmlContext>
#include <QUrl>
#include <QQmlEngine>
#include <algorithm>
#include <utility>

#include "core/l10n/translations.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/services/translation_service.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/chat_language.h"
#include "features/chat/message_list/message_list_scroll_state.h"
#include "features/chat/workspace/chat_pane_state.h"
#include "features/chat/workspace/chat_text_warm_up.h"
#include "features/chat/workspace/chat_workspace_rules.h"
#include "features/chat/workspace/dm_connection_guard.h"

// Both parts are QObject children of the workspace, which owns them through the parent link; the
// raw pointers stay valid until the QObject base destructor runs.
ChatWorkspaceState::ChatWorkspaceState(QObject *parent)
    : QObject(parent), _scroll(new MessageListScrollState(this)), _pane(new ChatPaneState(this)) {
  // The pane speaks back through these two callbacks. They capture this, which holds because the
  // pane is a child and does not outlive the workspace.
  _pane->setLinks({[this](const QString &text, bool isError) { showTip(text, isError); },
                   [this](const QString &message, const QString &detail, bool isError, bool isLoading) {
                     showDMFeedback(message, detail, isError, isLoading);
                   }});
  chat_text_warm_up::schedule();
}

// QML calls this before it assigns the initial properties, so the parts already have their context
// when the first holder's setter reaches them through rewire. An object created outside QML has no
// context and the parts get none.
void ChatWorkspaceState::classBegin() {
  // The parts find the window (toasts, dialogs, the clipboard) through the workspace's context.
  if (QQmlContext *context = qmlContext(this)) {
    QQmlEngine::setContextForObject(_pane, context);
    QQmlEngine::setContextForObject(_scroll, context);
  }
}

ChatWorkspaceState::~ChatWorkspaceState() {
  // The workspace leaves: its report no longer stands.
  if (_mp && !_lastReport.isEmpty()) sendViewportReport({});
  // The handlers touch the view, the timers and both parts, so they are cut before any of those
  // members is destroyed.
  for (const auto &c : std::as_const(_connections)) disconnect(c);
}

// ---- inputs ---------------------------------------------------------------------------------

void ChatWorkspaceState::setMessageProvider(MessageProvider *p) {
  if (_mp == p) return;
  _mp = p;
  // The scroll state gets the new provider before rewire, because rewire ends by telling it about
  // that provider's messages.
  _scroll->setMessageProvider(p);
  rewire();
  emit inputsChanged();
}
void ChatWorkspaceState::setDmLineProvider(ZazIzoVIProvider *p) {
  if (_dm == p) return;
  _dm = p;
  rewire();
  emit inputsChanged();
}
void ChatWorkspaceState::setAuthProvider(AuthProvider *p) {
  if (_auth == p) return;
  _auth = p;
  rewire();
  emit inputsChanged();
}
void ChatWorkspaceState::setAccountProvider(AccountProvider *p) {
  if (_accounts == p) return;
  _accounts = p;
  rewire();
  emit inputsChanged();
}
void ChatWorkspaceState::setAccountId(const QString &id) {
  if (_accountId == id) return;
  _accountId = id;
  emit inputsChanged();
  // The connections do not depend on the account id, so no rewire is needed: a new id only has to
  // be bound and the pane worked out for it.
  ensureAccountBound();
  refresh();
}
void ChatWorkspaceState::componentComplete() {
  chat_language::follow(this, &ChatWorkspaceState::retranslate);
  // Without a window runtime there is nothing to listen to, and translatorUnreachable answers
  // false in the same case.
  if (WindowRuntime *rt = WindowRuntime::fromObject(this))
    connect(&rt->service<TranslationService>(), &TranslationService::lineUnreachableChanged, this,
            &ChatWorkspaceState::translatorUnreachableChanged);
}

bool ChatWorkspaceState::translatorUnreachable() const {
  WindowRuntime *rt = WindowRuntime::fromObject(this);
  return rt && rt->service<TranslationService>().lineUnreachable();
}

void ChatWorkspaceState::retranslate() {
  // The rows' day labels are said again too.
  _scroll->bumpDayRevision();
  refresh();
  _scroll->publish();
}
// The flag is part of the viewport report and of nothing in PaneView, so a report is scheduled and
// the pane is left alone.
void ChatWorkspaceState::setForeground(bool foreground) {
  if (_foreground == foreground) return;
  _foreground = foreground;
  emit inputsChanged();
  scheduleViewportSync();
}
void ChatWorkspaceState::setCovered(bool covered) {
  if (_covered == covered) return;
  _covered = covered;
  emit inputsChanged();
  scheduleViewportSync();
}

namespace {
// True when a dataChanged notice names only values derived from a row's place in the list.
// StartsDayRole with RowKindRole gives true; one further role of another kind gives false.
bool onlyLayoutRoles(const QList<int> &roles) {
  // In Qt an empty role list means that any role may have changed, so it must count as a real
  // change.
  if (roles.isEmpty()) return false;
  for (int role : roles)
    if (role != MessageListModel::ContinuesSenderRole && role != MessageListModel::StartsDayRole &&
        role != MessageListModel::RowKindRole)
      return false;
  return true;
}
}  // namespace

// Drops the old connections and builds them all again from the current holders. Each holder's
// setter can therefore call it without connecting a signal twice or leaving a replaced holder
// connected.
void ChatWorkspaceState::rewire() {
  for (const auto &c : std::as_const(_connections)) disconnect(c);
  _connections.clear();
  _pane->setProviders(_mp, _dm, _auth, _accounts);
  if (_mp) {
    _connections << connect(_mp, &MessageProvider::changed, this, &ChatWorkspaceState::refresh);
    MessageListModel *model = _mp->messageModel();
    model->setStartsDayOf(&chat_ws::showDaySeparator);
    // These two signals share one member-function type and fit in a single list; modelReset and
    // rowsMoved have other signatures and need their own connects.
    for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      _connections << connect(model, sig, this, &ChatWorkspaceState::onMessagesChanged);
    _connections << connect(model, &QAbstractItemModel::modelReset, this, &ChatWorkspaceState::onMessagesChanged);
    _connections << connect(model, &QAbstractItemModel::rowsMoved, this, &ChatWorkspaceState::onMessagesChanged);
    // Values a row takes from its neighbours (or the view's delegate kind) change nothing
    // the pane counts. The changed rows of one apply (a peer's new name on each of its rows:
    // a run of signals per row it has among the operator's) are taken once, after the last.
    _connections << connect(model, &QAbstractItemModel::dataChanged, this,
                            [this, model](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                              if (onlyLayoutRoles(roles)) return;
                              if (model->isApplying())
                                _rowsChangedInApply = true;
                              else
                                onMessagesChanged();
                            });
    _connections << connect(model, &MessageListModel::applied, this, [this] {
      // Reads the mark and clears it in one step, so the next apply starts unmarked and an apply
      // that marked nothing causes no recomputation here.
      if (std::exchange(_rowsChangedInApply, false)) onMessagesChanged();
    });
    _connections << connect(model, &MessageListModel::conversationChanged, this,
                            &ChatWorkspaceState::onMessagesChanged);
  }
  if (_dm) _connections << connect(_dm, &ZazIzoVIProvider::changed, this, &ChatWorkspaceState::refresh);
  if (_auth) _connections << connect(_auth, &AuthProvider::changed, this, &ChatWorkspaceState::refresh);
  if (_accounts) _connections << connect(_accounts, &AccountSource::changed, this, &ChatWorkspaceState::refresh);
  // The account id may have been set before the message provider, and binding is refused without
  // one. Trying again here starts the binding that had to wait.
  ensureAccountBound();
  refresh();
  onMessagesChanged();
}

// Timers come from the message provider's clock, or from the system clock when there is no
// provider at the moment of creation. They start as single-shot; startReactionSync switches its
// own to repeating.
std::unique_ptr<Timer> ChatWorkspaceState::makeTimer() {
  Clock &clock = _mp ? _mp->clock() : *Clock::system();
  std::unique_ptr<Timer> t = clock.createTimer();
  t->setSingleShot(true);
  return t;
}

// ---- the pane -------------------------------------------------------------------------------

std::optional<Conversation> ChatWorkspaceState::shownConversation() const {
  // Each early return means that the pane shows its empty state: no provider, nothing selected, a
  // synthetic notification conversation, or one of another account.
  if (!_mp) return std::nullopt;
  const std::optional<Conversation> &selected = _mp->selectedConversation();
  if (!selected) return std::nullopt;
  const Conversation &c = *selected;
  if (conversation_mapping::isSyntheticNotificationConversation(c->accountId, c->id)) return std::nullopt;
  const QString account = c->accountId.trimmed();
  // A conversation without an account id is accepted in any workspace. Ids are compared trimmed,
  // so " 42 " and "42" are the same account.
  if (!account.isEmpty() && account != _accountId.trimmed()) return std::nullopt;
  return c;
}

bool ChatWorkspaceState::selectedElsewhere() const {
  if (!_mp) return false;
  const std::optional<Conversation> &selected = _mp->selectedConversation();
  if (!selected) return false;
  const Conversation &c = *selected;
  if (conversation_mapping::isSyntheticNotificationConversation(c->accountId, c->id)) return false;
  const QString account = c->accountId.trimmed();
  // This is not the reverse of shownConversation: both accounts must be known. With an empty
  // workspace id and a conversation of account "A", nothing is shown, yet nothing counts as
  // selected elsewhere.
  return !account.isEmpty() && !_accountId.trimmed().isEmpty() && account != _accountId.trimmed();
}

QString ChatWorkspaceState::paneAccountOf(const std::optional<Conversation> &conversation) const {
  if (!_mp) return {};
  if (!conversation) return chat_ws::pickFirstNonEmptyText({_accountId, _mp->activeAccountId()});
  return chat_ws::pickFirstNonEmptyText({(*conversation)->accountId, _accountId, _mp->activeAccountId()});
}

ChatWorkspaceState::PaneView ChatWorkspaceState::computeView(const std::optional<Conversation> &conversation) const {
  PaneView v;
  // Worked out before the provider check, so the viewing permission is right even while no message
  // provider is set.
  v.canView = _auth && _auth->canViewMessages();
  if (!_mp) return v;

  if (!conversation) {
    const QString account = paneAccountOf(conversation);
    // While another account's conversation is being opened, this account's "no conversations"
    // state would be false: the loading placeholder stands until the conversation shows.
    v.loadingPlaceholder = (_mp->isLoading() || selectedElsewhere()) && !account.isEmpty();
    const std::optional<dm_guard::GuardState> &guard = _pane->selectGuardState();
    // The guard may be absent while no conversation is open; the empty status then goes to the
    // text rule.
    const QString status = guard ? guard->status.toLower() : QString();
    v.selectTitle = chat_ws::selectConversationTitle(!account.isEmpty());
    v.selectLine = chat_ws::selectConversationLine(!account.isEmpty(), status);
    return v;
  }

  const Conversation &c = *conversation;
  v.hasConversation = true;
  v.conversationId = c->id.trimmed();
  v.paneAccountId = paneAccountOf(conversation);
  const dm_guard::GuardState &g = _pane->guardState();

  MessageListModel *model = _mp->messageModel();
  // The list can still hold the previous conversation's rows after a switch. With "c1" and 30 rows
  // in the model while "c2" is shown, this stays false until the model has moved to "c2".
  v.hasMessages = model->conversationId().trimmed() == v.conversationId && model->count() > 0;
  v.messagesDue = !v.hasMessages && model->hasRowsDueFor(v.conversationId);
  v.historyLoading = _mp->isConversationHistoryLoading(c->id, v.paneAccountId);
  v.remoteTyping = _mp->isRemoteTyping(v.paneAccountId, c->id);
  // The empty-state inputs are gathered only when there are no rows. With rows the text and icon
  // stay empty, so a change in the guard or the cache counts does not make the view differ.
  if (!v.hasMessages) {
    chat_ws::NoMessageInput in;
    in.lowerStatus = g.status.toLower();
    in.guardCanSend = g.canSend;
    in.composerHint = g.composerHint;
    in.runtimeConfigLoaded = _mp->runtimeConfigLoaded();
    in.externalFallbackEnabled = _mp->externalHistoryFallbackEnabled();
    // Only three of the diagnostic keys matter here; others are passed over, and a missing one
    // leaves its field at the default of NoMessageInput.
    for (const auto &[key, value] : _mp->getMessageCacheDiagnostics(v.paneAccountId, c->id)) {
      if (key == QLatin1String("account_total_count"))
        in.accountTotal = value;
      else if (key == QLatin1String("account_cached_conversations"))
        in.accountConversations = value;
      else if (key == QLatin1String("account_fallback_count"))
        in.accountFallback = value;
    }
    v.noMessageText = chat_ws::noMessageText(in);
    v.noMessageIcon = chat_ws::noMessageIcon(in.lowerStatus);
  }
  v.history = chat_ws::historyStatus(_mp->isLoadingOlderMessages(c->id), _mp->getOlderMessagesError(c->id),
                                     _mp->canRetryOlderMessages(c->id), _mp->hasMoreOlderMessages(c->id));
  return v;
}

QVariantMap ChatWorkspaceState::historyStatus() const {
  // An empty kind means there is no history row to show, and QML then gets an empty map instead of
  // one with blank values.
  if (_view.history.kind.isEmpty()) return {};
  return {{QStringLiteral("kind"), _view.history.kind},
          {QStringLiteral("text"), _view.history.text},
          {QStringLiteral("tappable"), _view.history.tappable}};
}

void ChatWorkspaceState::refresh() {
  // The header and the guard first: the pane's own texts read the guard.
  const std::optional<Conversation> conversation = shownConversation();
  const QString paneAccount = paneAccountOf(conversation);
  _pane->update(conversation, paneAccount, paneAccount);
  // The conversation read above is passed on, so the header and the view describe the same
  // selection within one refresh.
  refreshView(conversation);
}

void ChatWorkspaceState::refreshView(const std::optional<Conversation> &conversation) {
  PaneView next = computeView(conversation);
  // PaneView compares member by member, so a field added to it takes part in this check on its
  // own. A value kept outside it would not cause paneChanged.
  const bool changed = !(next == _view);
  if (changed) {
    _view = std::move(next);
    // The scroll state learns which conversation shows before syncPresentation reports it as
    // opened, and both happen before QML reacts to paneChanged.
    _scroll->setShown(_view.conversationId, _view.hasMessages, _view.messagesDue);
    syncPresentation();
    emit paneChanged();
  }
  // Scheduled even when the view is equal, because the report also depends on values that PaneView
  // lacks, such as the covered flag. syncViewport drops a report that says nothing new.
  scheduleViewportSync();
}

// ---- account binding ------------------------------------------------------------------------

void ChatWorkspaceState::ensureAccountBound() {
  const QString id = _accountId;
  if (id.trimmed().isEmpty()) {
    const bool had = !_boundAccountId.isEmpty() || !_pendingBindAccountId.isEmpty();
    _boundAccountId.clear();
    _pendingBindAccountId.clear();
    if (had) emit bindingChanged();
    return;
  }
  if (!_mp || id == _boundAccountId || id == _pendingBindAccountId) return;
  _pendingBindAccountId = id;
  // Queued, so the setter returns first and the other properties set in the same turn are in place
  // when the load starts.
  QMetaObject::invokeMethod(this, &ChatWorkspaceState::bindPending, Qt::QueuedConnection);
}

void ChatWorkspaceState::bindPending() {
  // Several queued calls may arrive for one binding. With nothing bound yet, setting "A" and then
  // "B" in one turn queues two: the first finds "B" pending and binds it, the second finds nothing
  // pending and returns. "A" is not loaded.
  if (_pendingBindAccountId.isEmpty() || _pendingBindAccountId != _accountId || !_mp) return;
  _boundAccountId = _pendingBindAccountId;
  _pendingBindAccountId.clear();
  // Counted before the signal, so a reader of bindingChanged sees the new id and the new count
  // together.
  ++_accountLoads;
  emit bindingChanged();
  if (_dm) _dm->requestEnsureSnapshot();
  runDetached(loadConversationsForAccount(_boundAccountId), QStringLiteral("chatWorkspace.bind"));
}

// The id is taken by value because the coroutine outlives the call: a reference to _boundAccountId
// would show a later account after the wait.
QCoro::Task<void> ChatWorkspaceState::loadConversationsForAccount(QString accountId) {
  // The workspace can be destroyed while the load is awaited, so it is reached through a guarded
  // pointer afterwards and this is not used.
  QPointer<ChatWorkspaceState> self(this);
  QPointer<MessageProvider> mp(_mp);
  if (!mp) co_return;
  co_await mp->loadConversations(accountId, true);
  // A load that ends after the account was switched must not act for the new one.
  if (!self || self->_accountId.trimmed() != accountId.trimmed()) co_return;
  self->scheduleViewportSync();
}

void ChatWorkspaceState::togglePane() {
  _paneCollapsed = !_paneCollapsed;
  emit paneCollapsedChanged();
}

void ChatWorkspaceState::openConversation(const QString &conversationId) {
  if (_mp) _mp->openListConversation(conversationId);
}

// ---- chat viewport report -------------------------------------------------------------------

void ChatWorkspaceState::scheduleViewportSync() {
  // Many changes in one turn share a single queued report; the flag stands from the request until
  // syncViewport starts.
  if (_viewportSyncScheduled) return;
  _viewportSyncScheduled = true;
  QMetaObject::invokeMethod(this, &ChatWorkspaceState::syncViewport, Qt::QueuedConnection);
}

void ChatWorkspaceState::syncViewport() {
  // Cleared first, so a change that arrives while the report is being sent can schedule another.
  _viewportSyncScheduled = false;
  if (!_mp) return;
  const QString workspaceAccount = _accountId.trimmed();
  const std::optional<Conversation> &selected = _mp->selectedConversation();
  const QString conversationAccount = selected ? (*selected)->accountId.trimmed() : QString();
  // The foreground flag is not part of visible but travels beside it. For workspace "A" with an
  // uncovered conversation that has no account id, the report says visible with account "A"; once
  // covered, it says not visible and both ids are empty.
  const bool visible = !workspaceAccount.isEmpty() && selected && !_covered &&
                       (conversationAccount.isEmpty() || conversationAccount == workspaceAccount);
  QVariantMap report{{QStringLiteral("accountId"),
                      visible ? (conversationAccount.isEmpty() ? workspaceAccount : conversationAccount) : QString()},
                     {QStringLiteral("conversationId"), visible ? (*selected)->id.trimmed() : QString()},
                     {QStringLiteral("foreground"), _foreground},
                     {QStringLiteral("visible"), visible},
                     {QStringLiteral("source"), kViewportSource}};
  if (report == _lastReport) return;
  sendViewportReport(report);
}

// The one place that talks to the chat core's viewport registry; an empty report withdraws
// the workspace's.
void ChatWorkspaceState::sendViewportReport(const QVariantMap &report) {
  // Stored before the provider is called and the signal is emitted, so lastViewportReport already
  // answers with the new report.
  _lastReport = report;
  if (_mp) {
    // syncViewport fills five keys even when nothing is visible, so its reports are not empty; the
    // withdrawal is reached from the destructor.
    if (report.isEmpty()) {
      _mp->clearChatViewportState(kViewportSource);
    } else {
      _mp->updateChatViewportState(report.value(QStringLiteral("accountId")).toString(),
                                   report.value(QStringLiteral("conversationId")).toString(),
                                   report.value(QStringLiteral("foreground")).toBool(),
                                   report.value(QStringLiteral("visible")).toBool(), kViewportSource);
    }
  }
  emit viewportReported();
}

// ---- the message list -----------------------------------------------------------------------

void ChatWorkspaceState::startReactionSync(const Conversation &conversation) {
  const QString id = conversation->id.trimmed();
  const QString account = chat_ws::pickFirstNonEmptyText({conversation->accountId, _accountId});
  // Without both ids a refresh would have no target, so the timer is left as it was.
  if (id.isEmpty() || account.isEmpty()) return;
  // The timer is made and connected once. Its handler reads the shown conversation at each tick,
  // so a switch of conversation needs no new connection.
  if (!_reactionTimer) {
    _reactionTimer = makeTimer();
    // Overrides the single-shot default of makeTimer: reactions are asked for again every
    // kReactionSyncMs, that is every 20 seconds, while a conversation shows.
    _reactionTimer->setSingleShot(false);
    connect(_reactionTimer.get(), &Timer::timeout, this, [this] {
      const std::optional<Conversation> c = shownConversation();
      if (!_mp || !c) return;
      const QString account = chat_ws::pickFirstNonEmptyText({(*c)->accountId, _accountId});
      runDetached(_mp->refreshConversationReactions(account, (*c)->id), QStringLiteral("chatWorkspace.reactions"));
    });
  }
  _reactionTimer->start(kReactionSyncMs);
}

void ChatWorkspaceState::syncPresentation() {
  const std::optional<Conversation> c = shownConversation();
  if (!c) {
    // The remembered conversation id is kept. If the same conversation comes back, it is not
    // treated as newly opened: the chosen reply stays, and the last branch below starts the timer
    // again.
    if (_reactionTimer) _reactionTimer->stop();
    return;
  }
  const QString id = (*c)->id.trimmed();
  if (id.isEmpty()) return;
  if (id != _presentationConversationId) {
    _presentationConversationId = id;
    // Another conversation: the reply chosen in the last one does not follow.
    if (_replyTarget) {
      _replyTarget.reset();
      emit replyTargetChanged();
    }
    // The count is narrowed to int, so it is clamped first: -1 becomes 0, and 5,000,000,000
    // becomes 2,147,483,647 instead of wrapping around.
    _scroll->conversationOpened(id, int(std::clamp<qint64>((*c)->unreadCount, 0, INT_MAX)));
    startReactionSync(*c);
  } else if (!_reactionTimer || !_reactionTimer->isActive()) {
    startReactionSync(*c);
  }
}

void ChatWorkspaceState::onMessagesChanged() {
  // The pane's own values (has messages, history row) follow the list too. The header and
  // the guard do not: they read the conversation's record, its peer's profile, the DM line
  // and the operator, none of which is in the list, and each of their holders announces
  // its changes (refresh). An arrival into the open conversation announces itself twice,
  // by the provider and by the list's rows; the header is worked out once for it.
  refreshView(shownConversation());
  // Follows refreshView, so the scroll state knows whether the shown conversation has rows before
  // it is told that they changed.
  _scroll->messagesChanged();
}

// The arguments are unnamed because the body does not read them. The ids come from the provider at
// each call, without notification conversations, and the list is empty while there is no provider.
QStringList ChatWorkspaceState::loadedConversationIds(const QString &, const QString &, bool) const {
  QStringList ids;
  if (!_mp) return ids;
  for (const Conversation &c : _mp->getAllConversationsByAccount(_accountId.trimmed()))
    if (!conversation_mapping::isSyntheticNotificationConversation(c->accountId, c->id)) ids << c->id;
  return ids;
}

// ---- composer -------------------------------------------------------------------------------

std::optional<ChatSendTarget> ChatWorkspaceState::admitSend() {
  // The conversation is looked up at the moment of sending, so the decision rests on the current
  // selection and not on the last computed view.
  return _pane->admitSend(shownConversation(), _replyTarget);
}

void ChatWorkspaceState::textSent(const ChatSendTarget &target) {
  // The reply went out: done with it, unless the operator chose another meanwhile.
  if (target.replyTo && _replyTarget && _replyTarget->isSameInstance(*target.replyTo)) {
    _replyTarget.reset();
    emit replyTargetChanged();
  }
  if (_mp) {
    // A text can go out and still leave a notice for the operator; an absent or blank one shows no
    // toast.
    if (const std::optional<QString> notice = _mp->takeLastDeliveryNotice(); notice && !notice->trimmed().isEmpty()) {
      if (ToastHelper *toasts = ToastHelper::of(this)) toasts->warning(*notice, 4000);
    }
  }
  // Whoever sent is at the end of the conversation again.
  _scroll->followEnd();
}

void ChatWorkspaceState::reportTyping(bool hasText) {
  // Typing is reported only where the composer may be used. The ids come from the computed view,
  // so the report names the conversation on screen.
  if (!_mp || !_pane->composerAllowed() || _view.conversationId.isEmpty()) return;
  _mp->reportLocalTyping(_view.paneAccountId, _view.conversationId, hasText);
}

// ---- feedback -------------------------------------------------------------------------------

void ChatWorkspaceState::showTip(const QString &text, bool isError) {
  _tipText = text;
  _tipIsError = isError;
  if (!_tipTimer) {
    _tipTimer = makeTimer();
    connect(_tipTimer.get(), &Timer::timeout, this, [this] {
      // Clearing the text is what ends the tip; the error flag keeps its value until the next tip
      // sets it.
      _tipText.clear();
      emit tipChanged();
    });
  }
  _tipTimer->start(kTipMs);
  emit tipChanged();
}

void ChatWorkspaceState::setComposerAttached(bool attached) {
  if (_composerAttached == attached) return;
  _composerAttached = attached;
  // An outcome belongs to the composer that was showing it, so one attached later starts without
  // an old message.
  if (!attached) _feedback.clear();
  emit feedbackChanged();
}

void ChatWorkspaceState::showDMFeedback(const QString &message, const QString &detail, bool isError, bool isLoading) {
  // With no composer to show the feedback, the message goes to a toast instead. The toast carries
  // neither the detail nor the loading state, and a loading message appears as plain information.
  if (!_composerAttached) {
    if (ToastHelper *toasts = ToastHelper::of(this)) {
      if (isError)
        toasts->error(message);
      else
        toasts->info(message);
    }
    return;
  }
  setFeedback(message, detail, isError, isLoading);
}

void ChatWorkspaceState::showComposerFeedback(const QString &title, const QString &detail, bool isError,
                                              bool isLoading) {
  // Unlike showDMFeedback there is no toast in its place: without a composer the outcome is
  // dropped.
  if (_composerAttached) setFeedback(title, detail, isError, isLoading);
}

void ChatWorkspaceState::setFeedback(const QString &message, const QString &detail, bool isError, bool isLoading) {
  // A blank message changes nothing: feedback already on show stays, and its timer keeps running.
  if (message.trimmed().isEmpty()) return;
  // Loading is tested first, so a call with both flags set gives "loading" and not "error".
  const QString kind = isLoading ? QStringLiteral("loading")
                       : isError ? QStringLiteral("error")
                                 : QStringLiteral("success");
  _feedback = {{QStringLiteral("message"), message.trimmed()},
               {QStringLiteral("detail"), detail.trimmed()},
               {QStringLiteral("kind"), kind}};
  if (!_feedbackTimer) {
    _feedbackTimer = makeTimer();
    connect(_feedbackTimer.get(), &Timer::timeout, this, [this] {
      _feedback.clear();
      emit feedbackChanged();
    });
  }
  // A loading message has no time limit and stays until other feedback replaces it or the composer
  // detaches. The timer has to be stopped, or the one started for an earlier result would clear
  // the loading message within its 4000 ms.
  if (isLoading)
    _feedbackTimer->stop();
  else
    _feedbackTimer->start(kFeedbackMs);
  emit feedbackChanged();
}

QUrl ChatWorkspaceState::pickerStartFolder() const { return QUrl::fromLocalFile(user_folders::pictureFolder()); }
