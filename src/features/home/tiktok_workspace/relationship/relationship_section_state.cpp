/*
 * Feeds the relationship card from the provider's caches and runs the loads and actions the card
 * asks for. Data takes one path: select() takes a snapshot of the provider, refresh() compares it
 * with the last one, the rebuild methods turn it into model rows, and viewChanged tells the card
 * to read again. User calls check their conditions and start a detached coroutine, which changes
 * the shared state (page counters, pending keys, guards) and ends in refresh(true) or a signal.
 * After each await that is followed by work on this object, a QPointer is tested, since the object
 * may have been destroyed meanwhile. Nothing is shown or loaded before componentComplete().
 */
#include "relationship_section_state.h"

#include "core/models/dm_permission.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/clock.h"
#include "core/utils/toast_helper.h"
#include "features/chat/dialogs/dm_permission_dialog.h"
#include "features/home/home_language.h"

using relationship_rules::SectionTab;

namespace {

}  // namespace

// Conversations are compared by instance and position, so the same conversations in another order
// count as a change. The size test above the loop keeps the index valid for both lists.
bool RelationshipSectionState::Snapshot::sameAs(const Snapshot &o) const {
  if (summary != o.summary || summaryLoading != o.summaryLoading || firstPage != o.firstPage ||
      currentPage != o.currentPage || firstPageLoading != o.firstPageLoading ||
      currentPageLoading != o.currentPageLoading || firstPageError != o.firstPageError ||
      conversations.size() != o.conversations.size())
    return false;
  for (qsizetype i = 0; i < conversations.size(); ++i)
    if (!conversations.at(i).isSameInstance(o.conversations.at(i))) return false;
  return true;
}

RelationshipSectionState::RelationshipSectionState(QObject *parent)
    : QObject(parent), _members(new RelationshipMemberModel(this)), _recent(new RecentConversationModel(this)) {}

// The listener goes before the members are destroyed; ~QObject would drop it only afterwards, when
// a notice could still reach refresh() on dead fields.
RelationshipSectionState::~RelationshipSectionState() { disconnect(_providerListener); }

void RelationshipSectionState::componentComplete() {
  // Set first, because refresh() and start() both return at once while it is false.
  _complete = true;
  // The tabs, rows and notes are said again in the window's new language.
  followWindowLanguage(WindowRuntime::fromObject(this), this, [this] {
    emit inputsChanged();
    refresh(true);
  });
  refresh(true);
  // The loads run after the first frame, as the card first shows what the caches hold.
  QMetaObject::invokeMethod(this, &RelationshipSectionState::start, Qt::QueuedConnection);
}

void RelationshipSectionState::setMessageProvider(MessageProvider *provider) {
  if (_provider == provider) return;
  // Without this the former provider's notices would go on refreshing this object.
  disconnect(_providerListener);
  _provider = provider;
  if (_provider)
    _providerListener = connect(_provider, &MessageProvider::changed, this, [this] { refresh(); });
  emit inputsChanged();
  if (_complete) {
    refresh(true);
    start();
  }
}

void RelationshipSectionState::setAccountId(const QString &accountId) {
  // Trimming comes before the comparison, so " 42 " after "42" is no change and keeps the page
  // counters.
  const QString trimmed = accountId.trimmed();
  if (_accountId == trimmed) return;
  _accountId = trimmed;
  // Another account starts over: one page per tab, no action in flight.
  _pageCounters.clear();
  _pendingKeys.clear();
  // A loadMore() still in flight sees the new number and leaves the counters alone. Comparing
  // account ids alone would miss a switch from A to B and back to A during one load.
  ++_searchGeneration;
  emit inputsChanged();
  if (_complete) {
    refresh(true);
    start();
  }
}

void RelationshipSectionState::setInSheet(bool inSheet) {
  if (_inSheet == inSheet) return;
  _inSheet = inSheet;
  emit inputsChanged();
  // The page size is part of each member page lookup, so this change selects other cached pages
  // and the rows must be rebuilt.
  if (_complete) refresh(true);
}

QStringList RelationshipSectionState::tabLabels() const {
  QStringList labels;
  for (int i = 0; i < relationship_rules::kTabCount; ++i) labels << relationship_rules::tabLabel(SectionTab(i));
  return labels;
}

// Inserts 1 for a tab without a counter. The reference points into the hash, so use it before
// anything else inserts into or clears _pageCounters.
int &RelationshipSectionState::counterOf(SectionTab tab) {
  auto it = _pageCounters.find(int(tab));
  if (it == _pageCounters.end()) it = _pageCounters.insert(int(tab), 1);
  return *it;
}

// Reads with a default instead of calling counterOf(), so it can stay const and adds no entry.
int RelationshipSectionState::loadedPageCount() const { return std::max(1, _pageCounters.value(int(_tab), 1)); }

// A counter never points past the pages held without a gap (the provider may have dropped
// pages, as marking visitors read does).
void RelationshipSectionState::clampCounter() {
  const auto tab = panelTab();
  if (!tab || !_provider) return;
  // Steps down until a held page is found: with a counter of 4 and only pages 1 and 2 held, it
  // goes 4, 3, 2. Page 1 is not looked up, so the counter stops at 1 even when nothing is loaded.
  int &count = counterOf(_tab);
  while (count > 1 && !_provider->getRelationshipMembersPage(_accountId, count, pageSize(), _searchText, *tab)) --count;
}

QString RelationshipSectionState::emptyTitle() const {
  if (_contentState == QLatin1String("recentEmpty"))
    return _searchText.isEmpty() ? tr("当前账号暂无最近会话") : tr("未找到匹配会话");
  if (_contentState == QLatin1String("error")) return tr("关系数据加载失败");
  if (_contentState == QLatin1String("empty")) return tr("暂无关系数据");
  return {};
}

QString RelationshipSectionState::emptyMessage() const {
  if (_contentState == QLatin1String("recentEmpty"))
    return _searchText.isEmpty() ? tr("新消息到达后，这里会按最近活跃顺序展示联系人。")
                                 : tr("请尝试更换关键词，或清空搜索后查看全部最近会话。");
  if (_contentState == QLatin1String("error")) return tr("请稍后重试，或切换账号后重新加载。");
  if (_contentState == QLatin1String("empty")) return tr("当前分类下没有命中数据，或请尝试切换分类和搜索条件。");
  return {};
}

bool RelationshipSectionState::footerShown() const {
  if (_contentState != QLatin1String("members")) return false;
  // While more pages exist the footer stays, even between loads; on the last page it shows only
  // while that page is loading.
  return (_view.currentPage && _view.currentPage->hasMore) || _view.currentPageLoading;
}

RelationshipSectionState::Snapshot RelationshipSectionState::select() const {
  Snapshot s;
  // Without a usable provider or an account the snapshot is empty, which makes the card fall back
  // to its empty state rather than keep old rows.
  if (!_provider || _provider->isDisposed() || _accountId.isEmpty()) return s;
  MessageProvider &mp = *_provider;
  s.summary = mp.getRelationshipSummary(_accountId);
  s.summaryLoading = mp.isRelationshipSummaryLoading(_accountId);
  s.conversations = mp.getAllConversationsByAccount(_accountId);
  const auto tab = panelTab();
  // On the recent tab the page fields stay unset, so a change in member pages alone does not
  // rebuild the conversation rows.
  if (!tab) return s;
  const int size = pageSize();
  const int count = loadedPageCount();
  const auto idOf = [](const std::optional<RelationshipMembersPageSnapshot> &page) -> std::optional<PageId> {
    // A page that is not held stays nullopt, which keeps "not loaded" distinct from a loaded page
    // without members.
    if (!page) return std::nullopt;
    return PageId{page->members, page->hasMore};
  };
  s.firstPage = idOf(mp.getRelationshipMembersPage(_accountId, 1, size, _searchText, *tab));
  // With a counter of 1 this is the first page again; with 3 the first page decides the loading
  // and error states, and page 3 decides the footer.
  s.currentPage = idOf(mp.getRelationshipMembersPage(_accountId, count, size, _searchText, *tab));
  s.firstPageLoading = mp.isRelationshipMembersLoading(_accountId, 1, size, _searchText, *tab);
  s.currentPageLoading = mp.isRelationshipMembersLoading(_accountId, count, size, _searchText, *tab);
  s.firstPageError = mp.getRelationshipMembersError(_accountId, size, _searchText, *tab);
  return s;
}

void RelationshipSectionState::refresh(bool force) {
  if (!_complete) return;
  Snapshot next = select();
  // The snapshot holds neither the tab, the search text nor the pending keys. Code that changes
  // one of these must pass force, or the rows may stay as they were.
  if (!force && _hasView && next.sameAs(_view)) return;
  _view = std::move(next);
  _hasView = true;
  _recentUnread = 0;
  // Negative counts are taken as 0, so they cannot cancel real ones: 3, -1 and 2 give 5.
  for (const Conversation &c : std::as_const(_view.conversations)) _recentUnread += std::max<qint64>(0, c->unreadCount);
  if (panelTab()) {
    // Must run before the state is chosen, as the tests below read the new row count.
    rebuildMembers();
    const bool onScreen = _view.firstPage && _members->count() > 0;
    // Loading is tested before the error, so a retry after a failure shows the placeholder. Once
    // members are on screen, neither a reload nor an error replaces them.
    if (_view.firstPageLoading && !onScreen)
      _contentState = QStringLiteral("loading");
    else if (_view.firstPageError && !onScreen)
      _contentState = QStringLiteral("error");
    else if (_members->count() == 0)
      _contentState = QStringLiteral("empty");
    else
      _contentState = QStringLiteral("members");
  } else {
    rebuildRecent();
    _contentState = _recent->count() > 0 ? QStringLiteral("recentList") : QStringLiteral("recentEmpty");
  }
  emit viewChanged();
}

void RelationshipSectionState::rebuildMembers() {
  QList<MemberRow> rows;
  const auto tab = panelTab();
  if (_provider && tab && !_provider->isDisposed()) {
    const QList<RelationshipMemberSnapshot> merged =
        _provider->getRelationshipMembersMergedItems(_accountId, pageSize(), _searchText, *tab, loadedPageCount());
    rows.reserve(merged.size());
    const MediaUrlContext &media = _provider->mediaUrlContext();
    for (const RelationshipMemberSnapshot &m : merged) {
      MemberRow row;
      row.member = m;
      row.view = relationship_rules::memberView(m);
      row.name = m.displayName();
      row.avatarUrl = AvatarUtils::getServerProxiedAvatarUrl(m.avatarUrl, media);
      // Busy is worked out here from _pendingKeys, so adding or removing a key shows only after a
      // forced refresh.
      row.busy = _pendingKeys.contains(relationship_rules::memberActionKey(_accountId, m));
      rows.append(std::move(row));
    }
  }
  // Also runs without a provider, so that the list is emptied then.
  _members->setRows(std::move(rows));
}

void RelationshipSectionState::rebuildRecent() {
  QList<RecentRow> rows;
  if (_provider && !_provider->isDisposed()) {
    // Read once, so that all rows are dated against the same moment.
    const qint64 now = _provider->clock().nowMs();
    const MediaUrlContext &media = _provider->mediaUrlContext();
    // Uses the conversations in _view, so refresh() must have stored the new snapshot before this
    // runs.
    const QList<Conversation> sorted = relationship_rules::recentConversations(_view.conversations, _searchText);
    rows.reserve(sorted.size());
    for (const Conversation &c : sorted) {
      RecentRow row;
      row.conversation = c;
      row.name = c->userName;
      row.avatarUrl = AvatarUtils::getServerProxiedAvatarUrl(c->userAvatar.value_or(QString()), media);
      row.preview = relationship_rules::messagePreview(c->lastMessage);
      row.timeText = relationship_rules::formatConversationTime(c->lastActiveTimeMs, now);
      row.unreadText = relationship_rules::unreadBadgeText(c->unreadCount);
      rows.append(std::move(row));
    }
  }
  _recent->setRows(std::move(rows));
}

void RelationshipSectionState::showSnack(const QString &text) {
  _snackText = text;
  // The serial changes even when the text does not, so the same failure twice in a row can still
  // be told apart.
  ++_snackSerial;
  emit snackChanged();
}

// ---- operations ---------------------------------------------------------------------------

void RelationshipSectionState::start() {
  // This can run before the provider or account is set. It then does nothing, and the setter that
  // supplies the missing one calls it again.
  if (!_complete || !_provider || _accountId.isEmpty()) return;
  _started = true;
  runDetached(loadCurrentTab(false), QStringLiteral("relationship.loadTab"));
  runDetached(loadSummary(false), QStringLiteral("relationship.summary"));
}

void RelationshipSectionState::selectTab(int index) {
  if (index < 0 || index >= relationship_rules::kTabCount || SectionTab(index) == _tab) return;
  _tab = SectionTab(index);
  // Comes before the refresh, which merges as many pages as the counter says; pages may have been
  // dropped while another tab was current.
  clampCounter();
  refresh(true);
  runDetached(loadCurrentTab(false), QStringLiteral("relationship.loadTab"));
}

void RelationshipSectionState::submitSearch(const QString &text) {
  _searchText = text.trimmed();
  refresh(true);
  // Member tabs reload from page one. The recent tab was already filtered by the refresh above, so
  // there only the summary is loaded.
  runDetached(loadCurrentTab(true), QStringLiteral("relationship.search"));
}

void RelationshipSectionState::clearSearch() { submitSearch({}); }

void RelationshipSectionState::markVisitorsRead() {
  // markVisitorsEnabled() is false while a run is in flight, so a second tap starts nothing.
  if (!markVisitorsEnabled() || !_provider) return;
  runDetached(runMarkVisitorsRead(), QStringLiteral("relationship.visitorsRead"));
}

void RelationshipSectionState::startConversation(int row) {
  if (!_provider || row < 0 || row >= _members->count()) return;
  const MemberRow &r = _members->rows().at(row);
  if (!r.view.canAct || r.busy) return;
  // The member is passed by value: runMemberAction() refreshes before it awaits, which replaces
  // the model's rows while r still refers to an old one.
  runDetached(runMemberAction(r.member), QStringLiteral("relationship.memberAction"));
}

void RelationshipSectionState::openMember(int row) {
  if (!_provider || row < 0 || row >= _members->count()) return;
  const MemberRow &r = _members->rows().at(row);
  if (!r.view.hasConversation || r.busy) return;
  // The dereference relies on the hasConversation test above: that flag must be true only when
  // existingConversation holds a value.
  _provider->openConversationById(r.member.existingConversation->conversationId.trimmed());
}

void RelationshipSectionState::openRecent(int row) {
  if (!_provider || row < 0 || row >= _recent->count()) return;
  // Copied out of the model, so it stays valid if a change notice rebuilds the rows during the
  // call below.
  const Conversation conversation = _recent->rows().at(row).conversation;
  _provider->openConversation(conversation, true);
  emit conversationOpened();
}

void RelationshipSectionState::listScrolled(double maxExtent, double offset) {
  // Scrolling can call this many times near the end; loadMore() itself turns away calls while a
  // page is loading.
  if (!panelTab() || !relationship_rules::nearEnd(maxExtent, offset)) return;
  runDetached(loadMore(), QStringLiteral("relationship.loadMore"));
}

void RelationshipSectionState::listLaidOut(double maxExtent, double offset) {
  if (!panelTab() || _loadingMore || !relationship_rules::needsFill(maxExtent, offset)) return;
  // Filling goes in rounds: a page arrives, fillCheckRequested makes the view lay out and report
  // here, and the next page loads until the view is filled or hasMore is false.
  runDetached(loadMore(), QStringLiteral("relationship.loadMore"));
}

QCoro::Task<void> RelationshipSectionState::loadSummary(bool force) {
  // The provider and account are held locally, and nothing after the await touches this object, so
  // no guard for it is needed here.
  QPointer<MessageProvider> provider = _provider;
  const QString account = _accountId;
  if (!provider || account.isEmpty()) co_return;
  try {
    co_await provider->loadRelationshipSummary(account, force);
  } catch (const std::exception &) {
    // The provider keeps the error; the counts stay as they were.
  }
}

QCoro::Task<void> RelationshipSectionState::loadCurrentTab(bool force) {
  QPointer<RelationshipSectionState> self(this);
  QPointer<MessageProvider> provider = _provider;
  if (!provider || _accountId.isEmpty()) co_return;
  const QString account = _accountId;
  const auto tab = panelTab();
  if (!tab) {
    if (force) co_await loadSummary(true);
    co_return;
  }
  if (force) {
    // A new search: every tab starts again at one page.
    _pageCounters.clear();
    ++_searchGeneration;
    refresh(true);
  }
  // Copied after the refresh and before the await, so the request keeps its own values if the user
  // types or switches tabs meanwhile.
  const QString search = _searchText;
  const int size = pageSize();
  try {
    co_await provider->loadRelationshipMembersPage(account, force, 1, size, *tab, search);
  } catch (const std::exception &) {
    // Kept by the provider as the page error, which the card shows.
  }
  if (!self || !provider) co_return;
  if (force) {
    co_await loadSummary(true);
    if (!self) co_return;
  }
  // Sent after a failed load too. That cannot loop by itself, because loadMore() ends when the
  // current page is not held.
  emit fillCheckRequested();
}

QCoro::Task<void> RelationshipSectionState::loadMore() {
  const auto tab = panelTab();
  if (!tab || _loadingMore || !_provider || _accountId.isEmpty()) co_return;
  QPointer<RelationshipSectionState> self(this);
  QPointer<MessageProvider> provider = _provider;
  const QString account = _accountId, search = _searchText;
  const SectionTab sectionTab = _tab;
  const int size = pageSize();
  const int count = loadedPageCount();
  const auto current = provider->getRelationshipMembersPage(account, count, size, search, *tab);
  // The next page is asked for only when the current one is held and promises more, which keeps
  // the counter from skipping a page.
  if (!current || !current->hasMore) co_return;
  const quint64 generation = _searchGeneration;
  // No suspension lies between the test at the top and this line, so two calls cannot both pass.
  _loadingMore = true;
  const int next = count + 1;
  bool loaded = false;
  try {
    co_await provider->loadRelationshipMembersPage(account, false, next, size, *tab, search);
    loaded = true;
  } catch (const std::exception &) {
    // The list stays as it was; the next scroll near the end tries this page again.
  }
  if (!self) co_return;
  // Cleared on success and failure alike, before the result is judged; otherwise one failed or
  // outdated load would stop paging for good.
  _loadingMore = false;
  // The page counts only if the search and account are still those of the request and the provider
  // really holds it.
  const bool grew = loaded && provider && generation == _searchGeneration && account == _accountId &&
                    provider->getRelationshipMembersPage(account, next, size, search, *tab);
  if (grew) {
    // Uses the tab the load began on, as the user may have moved to another. The counter must also
    // be unchanged: from 2 it goes to 3, but if it was clamped to 1 meanwhile it stays at 1.
    int &counter = counterOf(sectionTab);
    if (counter == count) counter = next;
  }
  refresh(true);
  // Only a page that arrived asks for another fill test: a failing page is tried again by the
  // next scroll, never in a loop.
  if (grew) emit fillCheckRequested();
}

QCoro::Task<void> RelationshipSectionState::runMarkVisitorsRead() {
  QPointer<RelationshipSectionState> self(this);
  QPointer<MessageProvider> provider = _provider;
  const QString account = _accountId;
  // Set before the await and shown by the refresh, so the action is disabled while the request
  // runs.
  _markingVisitors = true;
  refresh(true);
  QString failure;
  try {
    co_await provider->markRelationshipVisitorsRead(account);
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!self) co_return;
  _markingVisitors = false;
  if (!failure.isEmpty()) {
    if (ToastHelper *toasts = ToastHelper::of(this)) toasts->error(tr("标记访客已读失败：%1").arg(failure));
  }
  refresh(true);
  // The visitor pages were dropped with the read: the visitors tab loads its first page again.
  if (_tab == SectionTab::visitors) {
    // The counter may still say 3 with no pages held, so it is lowered before the first page
    // loads. When another tab is current, selectTab() does this on the next visit.
    clampCounter();
    runDetached(loadCurrentTab(false), QStringLiteral("relationship.loadTab"));
  }
}

QCoro::Task<void> RelationshipSectionState::runMemberAction(RelationshipMemberSnapshot member) {
  QPointer<RelationshipSectionState> self(this);
  QPointer<MessageProvider> provider = _provider;
  const QString account = _accountId;
  // Built before the member is moved into the call below, and kept because the account may have
  // changed by the time the key is removed.
  const QString key = relationship_rules::memberActionKey(account, member);
  // The row's busy flag is only as new as the last refresh; this set decides, so one member cannot
  // have two actions running.
  if (_pendingKeys.contains(key)) co_return;
  _pendingKeys.insert(key);
  refresh(true);
  std::optional<DMPermissionResult> refused;
  QString failure;
  bool opened = false, created = false;
  try {
    const RelationshipConversationOpenResult result =
        co_await provider->ensureRelationshipConversationAndOpen(account, std::move(member));
    opened = true;
    created = result.created;
  } catch (const DMPermissionBlockedException &e) {
    // Only stored here, because C++ does not allow co_await inside a catch handler; the dialog is
    // awaited further down.
    refused = e.result();
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!self) co_return;
  if (opened) {
    if (created)
      if (ToastHelper *toasts = ToastHelper::of(this)) toasts->success(tr("私信会话创建成功，已为你打开聊天窗口"));
    emit conversationOpened();
  } else if (refused) {
    // The key is still pending while the dialog is open, so the row stays busy until it is closed.
    co_await showDMPermissionBlockedDialog(this, *refused);
    if (!self) co_return;
  } else {
    showSnack(tr("打开会话失败：%1").arg(failure));
  }
  // Reached after success, refusal and failure alike. If the account changed meanwhile the set was
  // already cleared, and removing an absent key does nothing.
  _pendingKeys.remove(key);
  refresh(true);
}
