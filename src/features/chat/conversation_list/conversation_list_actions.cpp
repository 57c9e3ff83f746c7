/*
 * Connects the conversation pane to the message provider. Provider state is turned into texts and
 * variant maps by the rule functions, and choices go back to the provider as coroutines. Provider
 * changes arrive through the handler connected in rewire, which first syncs the search text and
 * then refreshes the view. A submitted search waits on a single-shot timer before the provider
 * gets it. The context menu works from a capture made when it opens and used up by the choice, so
 * openContextMenu has to come before chooseContextMenu.
 */
#include "features/chat/conversation_list/conversation_list_actions.h"

#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/chat_language.h"
#include "features/chat/conversation_list/conversation_delete_flow.h"
#include "features/chat/conversation_list/conversation_group_actions.h"
#include "features/chat/conversation_list/conversation_list_rules.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"
#include "features/chat/workspace/chat_workspace_rules.h"
#include "features/chat/workspace/conversation_peer_actions.h"

namespace {

// A group colour as QML reads it: "#AARRGGBB".
QString colorText(const QString &color) {
  // Padding to eight digits keeps the alpha in place: a value of 0x12AB is written "#000012ab".
  // Without the zeros QML would read the shorter text in another format.
  return QLatin1Char('#') + QString::number(conv_list::parseMenuColor(color), 16).rightJustified(8, QLatin1Char('0'));
}

}  // namespace

ConversationListActions::ConversationListActions(QObject *parent) : QObject(parent) {}

ConversationListActions::~ConversationListActions() {
  // A search still waiting for its hand-over is dropped with the workspace.
  if (_searchTimer) _searchTimer->stop();
  // Both timeout handlers use members of this object, so neither timer may fire once destruction
  // has begun.
  if (_pulseTimer) _pulseTimer->stop();
}

void ConversationListActions::setMessageProvider(MessageProvider *p) {
  if (_mp == p) return;
  _mp = p;
  // Runs before the signals, so whatever reads back on them already meets the new provider's
  // search text.
  rewire();
  emit inputsChanged();
  viewUpdated();
}

// No view refresh is needed here. The login provider is read when a context menu opens and when a
// deletion starts, so a change does not alter the entries of a menu already open.
void ConversationListActions::setAuthProvider(AuthProvider *p) {
  if (_auth == p) return;
  _auth = p;
  emit inputsChanged();
}

void ConversationListActions::setAccountId(const QString &id) {
  if (_accountId == id) return;
  _accountId = id;
  emit inputsChanged();
  viewUpdated();
}

void ConversationListActions::componentComplete() {
  chat_language::follow(this, &ConversationListActions::retranslate);
}

// The filter labels are worked out again in viewUpdated and differ if their wording did. The
// context menu's header and entries are computed at each read, so announcing them again is enough.
void ConversationListActions::retranslate() {
  viewUpdated();
  if (_menu) emit contextMenuChanged();
}

void ConversationListActions::setListedCount(int count) {
  if (_listedCount == count) return;
  _listedCount = count;
  emit inputsChanged();
  viewUpdated();
}

void ConversationListActions::setUnreadTotal(qreal total) {
  if (_unreadTotal == total) return;
  _unreadTotal = total;
  emit inputsChanged();
  viewUpdated();
}

void ConversationListActions::rewire() {
  // Comes before the null check, so that removing the provider also cuts the old connection.
  // Otherwise the former provider's changes would keep running the handler.
  disconnect(_mpConnection);
  if (!_mp) return;
  _searchText = _mp->searchQuery();
  _lastSyncedSearchQuery = _searchText;
  _mpConnection = connect(_mp, &MessageProvider::changed, this, [this] {
    // The workspace's copy follows the provider's search text, except while a submitted
    // search waits for its hand-over.
    const QString q = _mp ? _mp->searchQuery() : QString();
    // The provider still reports the old query while the timer runs. Copying it then would
    // overwrite the text that was just submitted.
    if (q != _searchText && !(_searchTimer && _searchTimer->isActive())) {
      _searchText = q;
      _lastSyncedSearchQuery = q;
      emit searchTextChanged();
    }
    viewUpdated();
  });
}

// The clock comes from the provider present when a timer is first needed, or from the system
// without one. Both timers are created once and kept, so a later change of provider does not
// replace them.
std::unique_ptr<Timer> ConversationListActions::makeTimer() {
  Clock &clock = _mp ? _mp->clock() : *Clock::system();
  std::unique_ptr<Timer> t = clock.createTimer();
  t->setSingleShot(true);
  return t;
}

ConversationFilterSelection ConversationListActions::selection() const {
  return _mp ? _mp->state().filterSelection : ConversationFilterSelection::all();
}

// This is the query the provider holds, not the local copy in _searchText. The two differ between
// a submission and its timeout.
QString ConversationListActions::searchQuery() const { return _mp ? _mp->searchQuery().trimmed() : QString(); }

QString ConversationListActions::searchTooltip() const {
  return conv_list::searchButtonTooltip(_mp ? _mp->searchQuery() : QString());
}

QString ConversationListActions::searchBanner() const {
  return conv_list::searchBannerText(_mp ? _mp->searchQuery() : QString());
}

// ---- quick filters --------------------------------------------------------------------------

// What the pane shows from here may have changed. The quick filters are worked out once
// and announced only when they differ: every new message changes the provider, but seldom
// a filter's count, and each announcement rebinds all four buttons.
void ConversationListActions::viewUpdated() {
  QVariantList filters = computeQuickFilters();
  if (filters != _quickFilters) {
    // Stored before the signal, so a binding that reads the filters on it gets the new list.
    _quickFilters = std::move(filters);
    emit quickFiltersChanged();
  }
  emit viewChanged();
}

QVariantList ConversationListActions::computeQuickFilters() const {
  if (!_mp) return {};
  // A blank account id stands for the provider's active account. The same fallback is used for the
  // folded pane's summary and menu, which keeps their totals on the same account.
  const qint64 all = _mp->allConversationCount(_accountId.trimmed().isEmpty() ? _mp->activeAccountId() : _accountId);
  const auto counts = const_cast<MessageProvider *>(_mp.data())->getConversationSystemGroupCounts();
  QVariantList out;
  for (const conv_list::QuickFilter &f : conv_list::quickFilters(selection(), all, counts)) {
    // A filter without a count gets an empty badge and the count -1, which sets it apart from a
    // filter that counts 0.
    out.append(QVariantMap{{QStringLiteral("value"), f.value},
                           {QStringLiteral("label"), f.label},
                           {QStringLiteral("subtitle"), f.subtitle},
                           {QStringLiteral("icon"), f.icon},
                           {QStringLiteral("badge"), f.count ? conv_list::countBadgeText(*f.count) : QString()},
                           {QStringLiteral("count"), f.count ? *f.count : qint64(-1)},
                           {QStringLiteral("selected"), f.selected},
                           {QStringLiteral("tooltip"), conv_list::quickFilterTooltip(f)}});
  }
  return out;
}

// An unknown value is dropped before anything is highlighted. For a known one the highlight starts
// at once, without waiting for the provider, while the selected mark follows later because it is
// read from the provider's state.
void ConversationListActions::chooseFilter(const QString &value) {
  const std::optional<ConversationFilterSelection> s = conv_list::selectionForValue(value);
  if (!s) return;
  _pulsingFilterValue = value;
  if (!_pulseTimer) {
    _pulseTimer = makeTimer();
    connect(_pulseTimer.get(), &Timer::timeout, this, [this] {
      // Cleared before the signal, so that readers find no highlighted filter.
      _pulsingFilterValue.clear();
      emit pulseChanged();
    });
  }
  // A newer highlight replaces the older one and lasts its own 620 ms.
  _pulseTimer->start(kPulseMs);
  emit pulseChanged();
  if (_mp) runDetached(_mp->setConversationFilterSelection(*s), QStringLiteral("conversationList.filter"));
}

// ---- search ---------------------------------------------------------------------------------

void ConversationListActions::submitSearch(const QString &text) {
  // The local text changes at once, the provider's query only when the timer fires. Submitting "a"
  // and then "ab" before the timeout sends just "ab".
  const QString q = text.trimmed();
  _lastSyncedSearchQuery = q;
  if (_searchText != q) {
    _searchText = q;
    emit searchTextChanged();
  }
  // The timeout handler reads this member when it fires rather than capturing a text, so it sends
  // the latest submission.
  _pendingSearch = q;
  // Timer and connection are made once. Connecting on each submission would send the query several
  // times per timeout.
  if (!_searchTimer) {
    _searchTimer = makeTimer();
    connect(_searchTimer.get(), &Timer::timeout, this, [this] {
      // The provider may have been removed during the wait; the pending search is then dropped.
      if (!_mp) return;
      // Counted up before the signal, so readers of the signal see the new number.
      ++_searchUpdates;
      emit searchTextChanged();
      runDetached(_mp->setConversationSearchQuery(_pendingSearch), QStringLiteral("conversationList.search"));
    });
  }
  _searchTimer->start(kSearchDebounceMs);
}

void ConversationListActions::clearSearch() {
  // Tests the local copy, so a search still waiting for its timeout can be cleared too: the empty
  // submission takes its place as the pending one.
  if (!_searchText.isEmpty()) submitSearch(QString());
}

// ---- the folded pane ------------------------------------------------------------------------

namespace {
// Shared by the folded pane's tooltip, badge, active mark and accent, each of which works the
// summary out afresh when read. The unread total loses its fraction here, so 2.9 counts as 2.
// Without a provider the summary is a default one.
conv_list::CollapsedSummary summaryOf(MessageProvider *mp, const QString &accountId, int listed, qreal unread) {
  if (!mp) return {};
  const QString account = accountId.trimmed().isEmpty() ? mp->activeAccountId() : accountId;
  return conv_list::collapsedSummary(mp->allConversationCount(account), listed, qint64(unread),
                                     mp->state().filterSelection, mp->conversationGroups(), mp->searchQuery());
}
}  // namespace

QString ConversationListActions::collapsedTooltip() const {
  return summaryOf(_mp, _accountId, _listedCount, _unreadTotal).tooltipLines.join(QLatin1Char('\n'));
}

QString ConversationListActions::collapsedBadge() const {
  const auto s = summaryOf(_mp, _accountId, _listedCount, _unreadTotal);
  return s.badgeCount ? conv_list::countBadgeText(*s.badgeCount) : QString();
}

bool ConversationListActions::collapsedActive() const {
  return summaryOf(_mp, _accountId, _listedCount, _unreadTotal).active;
}

QString ConversationListActions::collapsedAccent() const {
  const QString color = summaryOf(_mp, _accountId, _listedCount, _unreadTotal).accentColor;
  // Has to be caught first, because colorText returns a "#" text for whatever it is given and "no
  // accent" would be lost.
  if (color.isEmpty()) return {};
  return colorText(color);
}

QVariantList ConversationListActions::collapsedMenu() const {
  if (!_mp) return {};
  const QString account = _accountId.trimmed().isEmpty() ? _mp->activeAccountId() : _accountId;
  const auto counts = const_cast<MessageProvider *>(_mp.data())->getConversationSystemGroupCounts();
  QVariantList out;
  for (const conv_list::MenuItem &m : conv_list::collapsedMenu(
           _mp->allConversationCount(account), counts, _mp->conversationGroups(), selection(), _mp->searchQuery())) {
    QVariantMap row{{QStringLiteral("kind"), m.kind},
                    {QStringLiteral("icon"), m.icon},
                    {QStringLiteral("title"), m.title},
                    {QStringLiteral("subtitle"), m.subtitle},
                    {QStringLiteral("value"), m.value},
                    {QStringLiteral("selected"), m.selected},
                    {QStringLiteral("badge"), m.count ? conv_list::countBadgeText(*m.count) : QString()}};
    // Rows of other kinds have no colour key at all.
    if (m.kind == QLatin1String("group")) row.insert(QStringLiteral("color"), colorText(m.color));
    out.append(row);
  }
  return out;
}

// The fixed actions are matched first and the rest must read as a filter selection; anything else
// is ignored. Clearing goes through submitSearch and so waits for the timer like a typed search.
// The dialog and the group editor are merely requested by signal.
void ConversationListActions::chooseCollapsedMenu(const QString &value) {
  if (value == QLatin1String("action:search"))
    emit searchDialogRequested();
  else if (value == QLatin1String("action:clear_search"))
    submitSearch(QString());
  else if (value == QLatin1String("action:create_group"))
    emit createGroupRequested();
  else if (conv_list::selectionForValue(value))
    chooseFilter(value);
}

// ---- the context menu -----------------------------------------------------------------------

bool ConversationListActions::openContextMenu(const QString &conversationId) {
  if (!_mp) return false;
  std::optional<Conversation> found;
  for (const Conversation &c : _mp->state().conversations)
    if (c->id == conversationId) {
      found = c;
      break;
    }
  // An id missing from the provider's current conversations leaves an earlier capture as it was
  // and emits nothing.
  if (!found) return false;
  // Everything the entries depend on is gathered into this one capture. The menu shown and the
  // later check in runContextChoice therefore start from the same inputs.
  MenuCapture m{*found};
  m.profile = _mp->getConversationUserProfile(conversationId);
  // The conversation's own account comes first, then the pane's, then the active one.
  m.accountId = chat_ws::pickFirstNonEmptyText({(*found)->accountId, _accountId, _mp->activeAccountId()});
  m.groups = _mp->conversationGroups();
  m.currentGroup = _mp->store().getConversationCustomGroupSummary(conversationId);
  // Without a login provider, deletion is not allowed.
  m.canDelete = _auth && _auth->canDeleteDMConversations();
  QStringList avatars;
  if (m.profile) avatars << m.profile->avatarUrl;
  // Added after the profile's picture, so the order of preference is profile first, conversation
  // second. A missing one goes in as empty text.
  avatars << (*found)->userAvatar.value_or(QString());
  m.avatar = conversation_tile::pickPreferredAvatarUrl(avatars, _mp->mediaUrlContext());
  _menu = std::move(m);
  emit contextMenuChanged();
  return true;
}

QVariantMap ConversationListActions::contextHeader() const {
  if (!_menu) return {};
  const conv_list::ContextHeader h = conv_list::contextHeader(_menu->conversation, _menu->profile);
  QVariantList chips;
  for (const auto &chip : h.chips)
    chips.append(QVariantMap{{QStringLiteral("text"), chip.text}, {QStringLiteral("tone"), chip.tone}});
  return {{QStringLiteral("name"), h.name},
          {QStringLiteral("line"), h.line},
          {QStringLiteral("avatar"), _menu->avatar},
          {QStringLiteral("conversationId"), _menu->conversation->id},
          {QStringLiteral("chips"), chips}};
}

QVariantList ConversationListActions::contextEntries() const {
  if (!_menu) return {};
  // The fields are filled by position, so this order must match the struct's declaration.
  // runContextChoice builds the same input and has to change along with it.
  const conv_list::ContextMenuInput in{_menu->conversation, _menu->profile,      _menu->accountId,
                                       _menu->groups,       _menu->currentGroup, _menu->canDelete};
  QVariantList out;
  for (const conv_list::ContextEntry &e : conv_list::contextMenuEntries(in)) {
    out.append(QVariantMap{{QStringLiteral("kind"), e.kind},
                           {QStringLiteral("id"), e.id},
                           {QStringLiteral("icon"), e.icon},
                           {QStringLiteral("tone"), e.tone},
                           {QStringLiteral("title"), e.title},
                           {QStringLiteral("subtitle"), e.subtitle},
                           {QStringLiteral("shortcut"), e.shortcut},
                           {QStringLiteral("enabled"), e.enabled}});
  }
  return out;
}

void ConversationListActions::chooseContextMenu(const QString &identifier) {
  runDetached(runContextChoice(identifier), QStringLiteral("conversationList.contextMenu"));
}

// The identifier is taken by value because the coroutine may outlive the call that started it; a
// reference to the caller's string could dangle after the first suspension.
QCoro::Task<void> ConversationListActions::runContextChoice(QString identifier) {
  std::optional<MenuCapture> captured = std::move(_menu);
  // Moving out of an optional leaves it engaged, so without the reset the menu would still count
  // as open. Clearing it before any other work lets one opening serve one choice at most.
  _menu.reset();
  emit contextMenuChanged();
  // An empty identifier just closes the menu: the capture is already gone and the change
  // announced.
  if (!captured || identifier.isEmpty() || !_mp) co_return;
  const MenuCapture m = *captured;
  // Refers into the local copy, which lives in the coroutine frame and so stays valid across the
  // awaits below.
  const Conversation &c = m.conversation;
  // Only an entry the menu showed enabled can be chosen.
  bool enabled = false;
  const conv_list::ContextMenuInput in{c, m.profile, m.accountId, m.groups, m.currentGroup, m.canDelete};
  // Entries of a kind other than "item" do not count, even if their id matches. An identifier
  // found nowhere leaves the choice disabled.
  for (const conv_list::ContextEntry &e : conv_list::contextMenuEntries(in))
    if (e.kind == QLatin1String("item") && e.id == identifier) enabled = e.enabled;
  if (!enabled) co_return;

  // The two group moves are awaited, so this coroutine ends after they do. The other asynchronous
  // choices are started detached and may still be running when it returns.
  if (identifier == QLatin1String("open")) {
    _mp->openConversation(c);
    emit conversationOpened(c->id);
  } else if (identifier == QLatin1String("togglePin")) {
    runDetached(togglePin(c), QStringLiteral("conversationList.pin"));
  } else if (identifier == QLatin1String("markRead")) {
    runDetached(_mp->markConversationRead(c->id), QStringLiteral("conversationList.markRead"));
  } else if (identifier == QLatin1String("refreshProfile")) {
    runDetached(conversation_peer::refreshProfile(this, _mp, m.accountId, c->id),
                QStringLiteral("conversationList.refreshProfile"));
  } else if (identifier == QLatin1String("copyConversationId")) {
    conversation_peer::copyValue(this, tr("会话 ID"), c->id);
  } else if (identifier == QLatin1String("copyUid")) {
    conversation_peer::copyValue(this, tr("用户 UID"),
                                 chat_ws::pickFirstNonEmptyText({m.profile ? m.profile->uid : QString(), c->userId}));
  } else if (identifier == QLatin1String("copyHandle")) {
    conversation_peer::copyValue(this, tr("用户标识"), QStringLiteral("@") + m.profile->uniqueId.trimmed());
  } else if (identifier == QLatin1String("removeGroup")) {
    co_await removeGroup(c);
  } else if (identifier.startsWith(QLatin1String("assign:"))) {
    // Skips the seven characters of "assign:", so "assign:g1" moves the conversation into group
    // "g1".
    co_await assignGroup(c, identifier.mid(7));
  } else if (identifier == QLatin1String("deleteConversation")) {
    runDetached(deleteConversation(m.accountId, c), QStringLiteral("conversationList.delete"));
  }
}

QCoro::Task<void> ConversationListActions::togglePin(Conversation conversation) {
  // Both guards are taken before the await. Afterwards only these locals and static functions are
  // used, since this object, the provider or the toast helper may be gone by then.
  QPointer<MessageProvider> mp(_mp);
  QPointer<ToastHelper> toast(ToastHelper::of(this));
  if (!mp) co_return;
  try {
    const bool pinned = co_await mp->toggleConversationPin(conversation);
    // The result is the state after the toggle, so true means the conversation has just been
    // pinned.
    if (toast) toast->success(pinned ? tr("会话已顶置") : tr("已取消会话顶置"));
  } catch (const std::exception &e) {
    if (toast) toast->error(tr("切换会话顶置失败: %1").arg(displayText(e)));
  }
}

// Not a coroutine itself: it hands back the flow's own task. The arguments are moved into the
// flow's by-value parameters, so nothing refers to this call's locals once it returns.
QCoro::Task<void> ConversationListActions::assignGroup(Conversation conversation, QString groupId) {
  return conversation_group_flow::assign(this, _mp, std::move(conversation), std::move(groupId));
}

QCoro::Task<void> ConversationListActions::removeGroup(Conversation conversation) {
  return conversation_group_flow::remove(this, _mp, std::move(conversation));
}

// Confirmation and deletion both happen in the shared flow, which gets the login provider as it is
// now. The account is the one captured when the menu opened, so switching accounts in between does
// not redirect the deletion.
QCoro::Task<void> ConversationListActions::deleteConversation(QString accountId, Conversation conversation) {
  return conversation_delete_flow::confirmAndDelete(this, _mp, _auth, std::move(accountId), std::move(conversation));
}
