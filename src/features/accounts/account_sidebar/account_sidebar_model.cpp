/*
 * Keeps the state of the account sidebar: it filters the provider's accounts into list rows, joins
 * the rows with their DM line values and runs the row actions. attach finds the providers and
 * connects their signals. A store notice either replaces single rows or, like a filter change,
 * runs _refilter, which sets the rows and then lets _syncDmRows match them with DM values. A DM
 * notice recomputes a few accounts directly or walks the whole list in slices over several event
 * loop turns, where a generation number ends older walks. Actions that wait run as detached
 * coroutines and report by toast.
 */
#include "features/accounts/account_sidebar/account_sidebar_model.h"

#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/services/desktop_actions.h"
#include "core/utils/account_display.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/utils/turn_budget.h"
#include "core/window/window_runtime.h"
#include "features/accounts/account_sidebar/sidebar_rules.h"
#include "main/zir_ada_davov.h"

namespace {

QString entryText(const json::value *v) {
  // A missing value and a JSON null both read as empty text.
  if (!v || v->is_null()) return {};
  if (v->is_string()) return json::toQString(v->get_string());
  return json::text(v);
}

}  // namespace

AccountSidebarModel::AccountSidebarModel(QObject *parent)
    : QObject(parent), _list(std::make_unique<AccountsListModel>()) {}

AccountSidebarModel::~AccountSidebarModel() {
  // Pending actions finish without touching a sidebar that is gone.
  _alive.reset();
}

WindowRuntime *AccountSidebarModel::runtime() const {
  // A failed lookup is tried again at the next call; only a found runtime is kept.
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

// QML calls this once the initial property values are set, so the first pass already sees the
// filters given there.
void AccountSidebarModel::componentComplete() { attach(); }

void AccountSidebarModel::attach() {
  if (_attached) return;
  WindowRuntime *rt = runtime();
  if (!rt) {
    qCWarning(lcAccounts) << "账号侧栏没有所属窗口";
    return;
  }
  // Set only once a runtime is found: an attach without one can be repeated, while a second one
  // after success does not connect the signals twice.
  _attached = true;
  // Through the root when there is one, so that each holder is made and fed as the window
  // makes it; otherwise (a bare runtime) whatever the runtime already holds.
  if (ZirAdaDAVov *root = ZirAdaDAVov::of(*rt)) {
    // Any of the four providers may end up null here, which is why the connections and the getters
    // below test them.
    _accounts = qobject_cast<AccountProvider *>(root->holder(ZirAdaDAVov::Account));
    _auth = qobject_cast<AuthProvider *>(root->holder(ZirAdaDAVov::Auth));
    _settings = qobject_cast<SettingsProvider *>(root->holder(ZirAdaDAVov::Settings));
    _dm = qobject_cast<ZazIzoVIProvider *>(root->holder(ZirAdaDAVov::DmLine));
  } else {
    _accounts = rt->find<AccountProvider>();
    _auth = rt->find<AuthProvider>();
    _settings = rt->find<SettingsProvider>();
    _dm = rt->find<ZazIzoVIProvider>();
  }
  if (_accounts) connect(_accounts, &AccountSource::changed, this, &AccountSidebarModel::_onStoreChanged);
  if (_settings) connect(_settings, &SettingsProvider::changed, this, &AccountSidebarModel::displayOptionsChanged);
  if (_dm) connect(_dm, &ZazIzoVIProvider::accountsChanged, this, &AccountSidebarModel::_onDmAccountsChanged);
  // The signals tell only of later changes, so the first pass reads what the providers already
  // hold.
  _onStoreChanged();
  emit displayOptionsChanged();
}

// ---- inputs ----------------------------------------------------------------------------

void AccountSidebarModel::setSearchText(const QString &text) {
  if (text == _searchText) return;
  _searchText = text;
  emit searchTextChanged();
  WindowRuntime *rt = runtime();
  if (!rt) return;
  if (!_searchDebounce) {
    _searchDebounce = rt->clock().createTimer();
    _searchDebounce->setSingleShot(true);
    connect(_searchDebounce.get(), &Timer::timeout, this, [this] {
      // The timer reads the text when it fires, not when it was started. Typing a letter and
      // deleting it within the delay leaves text and query equal, and no filter pass is made.
      if (_filter.searchQuery == _searchText) return;
      _filter.searchQuery = _searchText;
      _refilter();
      emit filtersChanged();
    });
  }
  // Each change of the text starts the delay anew, so the list is filtered once after a run of
  // keystrokes.
  _searchDebounce->stop();
  _searchDebounce->start(kSearchDebounceMs);
}

void AccountSidebarModel::clearSearch() {
  if (_searchDebounce) _searchDebounce->stop();
  const bool textChanged = !_searchText.isEmpty();
  _searchText.clear();
  if (textChanged) emit searchTextChanged();
  // The query lags behind the text. Text still waiting for the delay has not reached the query,
  // and then there is nothing to filter again.
  if (!_filter.searchQuery.isEmpty()) {
    _filter.searchQuery.clear();
    _refilter();
    emit filtersChanged();
  }
}

void AccountSidebarModel::setLoginStatusFilter(const QString &value) {
  if (value == _filter.loginStatus) return;
  _filter.loginStatus = value;
  // Takes effect at once, without the delay of the search. The rows are rebuilt before the signal,
  // so a handler of filtersChanged reads the new list; the next three setters keep the same order.
  _refilter();
  emit filtersChanged();
}

void AccountSidebarModel::setStatusFilter(const QString &value) {
  if (value == _filter.status) return;
  _filter.status = value;
  _refilter();
  emit filtersChanged();
}

void AccountSidebarModel::setAccountTypeFilter(const QString &value) {
  if (value == _filter.accountType) return;
  _filter.accountType = value;
  _refilter();
  emit filtersChanged();
}

void AccountSidebarModel::setAreaFilter(const QString &value) {
  if (value == _filter.area) return;
  _filter.area = value;
  _refilter();
  emit filtersChanged();
}

void AccountSidebarModel::clearAllFilters() {
  if (_searchDebounce) _searchDebounce->stop();
  // This drops the search query together with the other choices, so the visible search text has to
  // be cleared as well.
  _filter = account_rules::AccountFilter();
  if (!_searchText.isEmpty()) {
    _searchText.clear();
    emit searchTextChanged();
  }
  _refilter();
  emit filtersChanged();
}

void AccountSidebarModel::setActiveConversationAccountId(const QString &id) {
  if (id == _activeConversationAccountId) return;
  _activeConversationAccountId = id;
  emit conversationChanged();
}

void AccountSidebarModel::setActiveConversationPeerDeactivated(bool value) {
  if (value == _peerDeactivated) return;
  _peerDeactivated = value;
  emit conversationChanged();
}

// ---- derived state ---------------------------------------------------------------------

bool AccountSidebarModel::reorderEnabled() const {
  // With a filter on, a position in the list says nothing about the position among all accounts,
  // so moving rows is off then.
  return _accounts && !_filter.hasActiveFilter() && !_accounts->hasAutoPriorityUnpinnedAccounts();
}
bool AccountSidebarModel::isLoading() const { return _accounts && _accounts->isLoading(); }
QString AccountSidebarModel::errorText() const { return _accounts ? _accounts->errorText().trimmed() : QString(); }
// Only the first load shows the skeleton: a reload with accounts at hand keeps the rows visible.
bool AccountSidebarModel::showSkeleton() const { return isLoading() && _allAccounts().isEmpty(); }
bool AccountSidebarModel::showError() const {
  // An error takes the place of the list only when there is no account at all to show.
  return !showSkeleton() && _list->rows().isEmpty() && _allAccounts().isEmpty() && !errorText().isEmpty();
}
bool AccountSidebarModel::autoSortByActivity() const { return _accounts && _accounts->autoSortByActivity(); }

QStringList AccountSidebarModel::availableAreas() const { return account_rules::availableAreas(_allAccounts()); }

namespace {
QVariantMap toVariant(const QMap<QString, int> &m) {
  QVariantMap out;
  for (auto it = m.cbegin(); it != m.cend(); ++it) out.insert(it.key(), it.value());
  return out;
}
}  // namespace

// The counts cover all accounts, not the listed ones, so they stay the same while a filter is
// changed.
QVariantMap AccountSidebarModel::statusCounts() const { return toVariant(account_rules::statusCounts(_allAccounts())); }
QVariantMap AccountSidebarModel::typeCounts() const { return toVariant(account_rules::typeCounts(_allAccounts())); }
QVariantMap AccountSidebarModel::areaCounts() const { return toVariant(account_rules::areaCounts(_allAccounts())); }

QStringList AccountSidebarModel::displayOptions() const {
  // An empty choice counts as none made and gives the defaults.
  const QStringList chosen = _settings ? _settings->sessionDisplay() : QStringList();
  return chosen.isEmpty() ? account_rules::defaultDisplayOptions() : chosen;
}

const QList<Account> &AccountSidebarModel::_allAccounts() const {
  // The method returns a reference, so the empty answer has to be a list that outlives the call.
  static const QList<Account> kNone;
  return _accounts ? _accounts->displayAccounts() : kNone;
}

void AccountSidebarModel::_onStoreChanged() {
  if (_applyBadgeNotice()) return;
  // Marks the notice that this full pass covers; _applyBadgeNotice accepts only the one directly
  // after it.
  _storeNoticeSeen = _accounts ? _accounts->changeSerial() : 0;
  _footer = account_rules::footerStats(_allAccounts());
  _refilter();
  emit storeChanged();
}

bool AccountSidebarModel::_applyBadgeNotice() {
  // The short way needs an unbroken sequence. With serial 7 seen, a badge notice at 8 qualifies;
  // at 9 one notice was missed, and it may have changed more than a badge.
  if (!_accounts || !_accounts->lastNoticeWasBadges() || _accounts->changeSerial() != _storeNoticeSeen + 1) return false;
  // The filters, the footer, the pinned count and the DM rows read no badge: only the rows of
  // the named accounts change. Any doubt about a row takes the full pass.
  struct Change {
    int row = -1;
    Account record;
  };
  // Changes are gathered first and applied only after every id has passed, so a return of false
  // leaves the list untouched for the full pass.
  QList<Change> changes;
  for (const QString &id : _accounts->badgeChangedIds()) {
    std::optional<Account> now = _accounts->getAccountById(id);
    if (!now) return false;
    const QString trimmed = id.trimmed();
    const auto listed = _filteredRows.constFind(trimmed);
    if (trimmed.isEmpty() || listed == _filteredRows.cend()) {
      if (!account_rules::filterAccounts({*now}, _filter).isEmpty()) return false;  // listed after all
      continue;
    }
    const int row = listed.value();
    // An account with two rows, a row beyond the list or a row that holds another id means the
    // index cannot be relied on.
    if (_filteredRows.count(trimmed) != 1 || row >= _list->count() || _list->at(row).id != id) return false;
    changes.append({row, std::move(*now)});
  }
  _storeNoticeSeen = _accounts->changeSerial();
  for (const Change &c : std::as_const(changes)) _list->replaceRow(c.row, c.record);
  return true;
}

void AccountSidebarModel::_refilter() {
  const QList<Account> listed = account_rules::filterAccounts(_allAccounts(), _filter);
  int pinned = 0;
  for (const Account &a : listed)
    if (a.isPinned) ++pinned;
  _pinnedCount = pinned;
  // The rows must be in place before _syncDmRows, which reads them from the list, and listChanged
  // comes last so that its handlers see both.
  _list->setAccounts(listed);
  _syncDmRows();
  emit listChanged();
}

// ---- DM line values --------------------------------------------------------------------

namespace {

// Rows whose DM values were set silently, signalled as one dataChanged per run of
// consecutive rows.
struct DmRowRuns {
  AccountsListModel &list;
  int first = -1;
  int last = -1;
  void add(int row) {
    // Rows 2, 3, 4 and 7 give two notices, 2 to 4 and 7 alone. The last run stays open until the
    // caller calls flush.
    if (first >= 0 && row == last + 1) {
      last = row;
      return;
    }
    flush();
    first = last = row;
  }
  void flush() {
    if (first >= 0) list.notifyDmLines(first, last);
    // Marks the run as closed, so another flush without new rows signals nothing.
    first = -1;
  }
};

// The values of an account whose line has none, refreshing or not: one instance each for
// every such account.
const SharedDmLine &emptyDmEntry(bool refreshing) {
  static const SharedDmLine idle = std::make_shared<const AccountDmLine>();
  static const SharedDmLine busy = std::make_shared<const AccountDmLine>(AccountDmLine{.refreshing = true});
  return refreshing ? busy : idle;
}
}  // namespace

AccountSidebarModel::DmRow AccountSidebarModel::_dmRowFor(const QString &id, const QString *unchangedPiece) {
  ++_dmRowComputations;
  // The card's values are read from the account's view without making it: this runs for every
  // account after each DM pass, and most compare equal to what the card has.
  const dm_line::ConnectionStatusFields view = _dm ? _dm->connectionStatusFieldsOf(id) : dm_line::ConnectionStatusFields();
  const bool refreshing = _dm && _dm->isRefreshing(id);
  DmRow row;
  // The piece is made from the id, the view and the refreshing flag, and two states of a row count
  // as equal when their pieces are.
  row.piece = sidebar_rules::dmRenderPiece(id, view, refreshing);
  // The entry is still null in this case, so a caller that passes unchangedPiece must compare the
  // pieces before it uses the entry.
  if (unchangedPiece && row.piece == *unchangedPiece) return row;  // the caller keeps its values
  if (view.known()) {
    const auto text = [&](std::string_view key) { return _dmTexts.share(entryText(view.find(key))); };
    row.entry = std::make_shared<const AccountDmLine>(AccountDmLine{.status = text("status"),
                                                                    .reason = text("reason"),
                                                                    .message = text("message"),
                                                                    .line1RuntimeState = text("line1_runtime_state"),
                                                                    .line1LastError = text("line1_last_error"),
                                                                    .refreshing = refreshing});
  } else {
    row.entry = emptyDmEntry(refreshing);
  }
  return row;
}

// True when the listed accounts match _dmOrder one by one and each has its values. An unfinished
// walk makes it false, since some values may then be out of date.
bool AccountSidebarModel::_dmRowsStand() const {
  if (_dmRecompute.running) return false;
  qsizetype k = 0;
  for (int i = 0; i < _list->rows().size(); ++i) {
    const QString id = _list->rows().at(i).id.trimmed();
    if (id.isEmpty()) continue;
    if (k >= _dmOrder.size() || _dmOrder.at(k) != id || !_dmRows.contains(id) || !_list->hasDmLine(i)) return false;
    ++k;
  }
  // Catches accounts dropped from the end: with A, B, C in _dmOrder and A, B listed, the loop
  // passes with k at 2, and 2 is not 3.
  return k == _dmOrder.size();
}

void AccountSidebarModel::_syncDmRows() {
  // Most notices of the store change a badge or a count: the same accounts listed in the same
  // order, each row holding its values, keep everything the pass below would make again.
  if (_dmRowsStand()) return;
  _filteredRows.clear();
  _filteredRows.reserve(_list->rows().size());
  QStringList order;
  order.reserve(_list->rows().size());
  // Built afresh rather than changed in place, so accounts that are no longer listed fall out when
  // it replaces _dmRows.
  QHash<QString, DmRow> rows;
  rows.reserve(_list->rows().size());
  DmRowRuns runs{*_list};
  // A long new list (the first one) gets its values a slice a turn: the rows past the first
  // slice are filled by a walk that starts where this pass stopped computing.
  TurnBudget turn = _dmTurnBudget();
  int walkFrom = -1;
  for (int i = 0; i < _list->rows().size(); ++i) {
    const QString id = _list->rows().at(i).id.trimmed();
    if (id.isEmpty()) continue;
    _filteredRows.insert(id, i);
    order.append(id);
    auto known = rows.constFind(id);
    // A known id here is an account listed a second time; its further rows take the values already
    // found for the first.
    if (known == rows.cend()) {
      // An account that stays listed keeps its values, and so does its row.
      auto before = _dmRows.constFind(id);
      if (before != _dmRows.cend() && _list->hasDmLine(i)) {
        rows.insert(id, *before);
        continue;
      }
      // Once the budget is spent at, say, row 40, walkFrom stays 40 and no later row is computed
      // in this pass. Accounts that kept their values are still carried over above.
      if (walkFrom >= 0 || !turn.takeRow()) {
        if (walkFrom < 0) walkFrom = i;
        continue;
      }
      known = rows.insert(id, _dmRowFor(id));
    }
    _list->setDmLineSilently(i, known->entry);
    runs.add(i);
  }
  runs.flush();
  _dmRows = std::move(rows);
  // The signature joins the pieces in list order, so a mere change of order counts as a change of
  // the DM values too.
  if (order != _dmOrder) {
    _dmOrder = std::move(order);
    _dmValuesChanged();
  }
  // The rows moved under an unfinished walk over every account: walk the new list instead,
  // since the accounts that stayed kept values the walk may not have reached yet.
  if (_dmRecompute.running) {
    _recomputeDm();
  } else if (walkFrom >= 0) {
    _dmRecompute = DmRecompute{};
    _dmRecompute.running = true;
    // Rows after this one that already have values are compared by piece and passed over, so the
    // walk does not have to know which ones are missing.
    _dmRecompute.next = walkFrom;
    const quint64 generation = ++_dmRecomputeGeneration;
    // Queued, so the event loop gets a turn before the walk goes on. Qt drops the call when the
    // sidebar is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, generation] { _continueDmRecompute(generation); }, Qt::QueuedConnection);
  }
}

TurnBudget AccountSidebarModel::_dmTurnBudget() const {
  WindowRuntime *rt = runtime();
  return TurnBudget(rt ? rt->clock() : *Clock::system(), kDmRecomputeSlice, kDmTurnBudgetMs);
}

void AccountSidebarModel::_recomputeDm() {
  // What an unfinished walk changed is still to be announced: the new walk takes it over.
  const bool changedSoFar = _dmRecompute.running && _dmRecompute.changed;
  _dmRecompute = DmRecompute{};
  _dmRecompute.running = true;
  _dmRecompute.changed = changedSoFar;
  _dmRecompute.seen.reserve(_dmRows.size());
  // The first slice runs within this call; only the rest of a longer list waits for later turns.
  // The raised generation makes the queued step of an older walk return at once.
  _continueDmRecompute(++_dmRecomputeGeneration);
}

void AccountSidebarModel::_continueDmRecompute(quint64 generation) {
  // A newer walk has raised the generation, and a finished one is no longer running; in both cases
  // this queued step has nothing to do.
  if (generation != _dmRecomputeGeneration || !_dmRecompute.running) return;
  DmRecompute &walk = _dmRecompute;
  DmRowRuns runs{*_list};
  TurnBudget turn = _dmTurnBudget();
  int end = walk.next;
  // A row is taken from the budget before it is handled, so when the budget refuses, end still
  // names that row and the next turn begins with it.
  for (; end < _list->rows().size() && turn.takeRow(); ++end) {
    const int i = end;
    const QString id = _list->rows().at(i).id.trimmed();
    if (id.isEmpty()) continue;
    auto before = _dmRows.find(id);
    // An account listed twice is computed once per walk. Its second row needs an update only when
    // the first one found a change.
    if (walk.seen.contains(id)) {
      if (before == _dmRows.end() || !walk.changedIds.contains(id)) continue;
    } else {
      walk.seen.insert(id);
      DmRow row = _dmRowFor(id, before != _dmRows.end() ? &before->piece : nullptr);
      if (before != _dmRows.end() && before->piece == row.piece) continue;
      walk.changedIds.insert(id);
      // An insert may rebuild the hash and make the old iterator invalid, so the one it returns is
      // used from here on.
      before = _dmRows.insert(id, std::move(row));
    }
    walk.changed = true;
    _list->setDmLineSilently(i, before->entry);
    runs.add(i);
  }
  runs.flush();
  walk.next = end;
  if (end < _list->rows().size()) {
    QMetaObject::invokeMethod(
        this, [this, generation] { _continueDmRecompute(generation); }, Qt::QueuedConnection);
    return;
  }
  // walk refers to _dmRecompute, so the flag is copied before the reset. The reset comes before
  // the signal, so a handler that leads to another pass finds no walk running.
  const bool changed = walk.changed;
  _dmRecompute = DmRecompute{};
  if (changed) _dmValuesChanged();
}

void AccountSidebarModel::_onDmAccountsChanged(const QStringList &accountIds, bool all) {
  // A notice naming more accounts than a slice is walked a slice a turn, like one for all.
  if (all || accountIds.size() > kDmRecomputeSlice) {
    _recomputeDm();
    return;
  }
  bool changed = false;
  TurnBudget turn = _dmTurnBudget();
  for (qsizetype k = 0; k < accountIds.size(); ++k) {
    if (!turn.takeRow()) {
      // The turn's time is spent: the accounts not reached yet follow in the next turn.
      QMetaObject::invokeMethod(
          this, [this, rest = accountIds.mid(k)] { _onDmAccountsChanged(rest, false); }, Qt::QueuedConnection);
      // A break and not a return: the changes made so far are still announced below, and the
      // queued rest begins with account k, which was not handled.
      break;
    }
    const QString id = accountIds.at(k).trimmed();
    auto before = _dmRows.find(id);
    // Values are kept for listed accounts only; an account that is listed later gets its own in
    // _syncDmRows.
    if (before == _dmRows.end()) continue;  // not listed
    DmRow row = _dmRowFor(id, &before->piece);
    if (row.piece == before->piece) continue;
    *before = std::move(row);
    changed = true;
    // One account can have several rows. Entries with equal keys are adjacent in the hash, so the
    // loop ends at the first other key.
    for (auto it = _filteredRows.constFind(id); it != _filteredRows.cend() && it.key() == id; ++it)
      _list->setDmLine(it.value(), before->entry);
  }
  if (changed) _dmValuesChanged();
}

void AccountSidebarModel::_dmValuesChanged() {
  // The signature is only marked here and put together when it is next read, so several changes
  // between two reads cost one rebuild.
  _dmSignatureStale = true;
  ++_dmRevision;
  emit dmChanged();
}

const QString &AccountSidebarModel::dmSignature() const {
  if (_dmSignatureStale) {
    _dmSignatureStale = false;
    _dmSignature.clear();
    // An account whose values are still to be computed by a walk has no piece yet and adds nothing
    // to the text.
    for (const QString &id : _dmOrder) _dmSignature += _dmRows.value(id).piece;
  }
  return _dmSignature;
}

QVariantMap AccountSidebarModel::dmEntry(const QString &accountId) const {
  const QString id = accountId.trimmed();
  auto row = _dmRows.constFind(id);
  if (row != _dmRows.cend() && row->entry) return row->entry->toMap();
  // An account without a computed entry still tells whether it is refreshing, asked from the
  // provider directly.
  return emptyDmEntry(!id.isEmpty() && _dm && _dm->isRefreshing(id))->toMap();
}

bool AccountSidebarModel::isPeerDeactivatedFor(const QString &accountId) const {
  const QString active = _activeConversationAccountId.trimmed();
  // Without the test for an empty active id, an account with an empty id would match when no
  // conversation is open.
  return _peerDeactivated && !active.isEmpty() && active == accountId.trimmed();
}

QVariantMap AccountSidebarModel::accountMap(const QString &accountId) const {
  return _list->get(_list->indexOfId(accountId));
}

void AccountSidebarModel::toggleAutoSort() {
  if (!_accounts) return;
  runDetached(_accounts->setAutoSortByActivity(!_accounts->autoSortByActivity()),
              QStringLiteral("AccountSidebar.toggleAutoSort"));
}

void AccountSidebarModel::retry() {
  // A fetch under way is not joined by a second one.
  if (!_accounts || _accounts->isLoading()) return;
  runDetached(_accounts->fetchAccounts(), QStringLiteral("AccountSidebar.retry"));
}

// ---- actions ---------------------------------------------------------------------------

void AccountSidebarModel::_toast(const char *kind, const QString &text, int durationMs) {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  ToastHelper &toasts = ToastHelper::of(*rt);
  // A kind other than these three is shown as plain information.
  const QByteArray k(kind);
  if (k == "success")
    toasts.success(text, durationMs);
  else if (k == "warning")
    toasts.warning(text, durationMs);
  else if (k == "error")
    toasts.error(text, durationMs);
  else
    toasts.info(text, durationMs);
}

void AccountSidebarModel::_showBlockedTip(const Account &account) {
  _toast("warning", account_rules::blockedActionTip(account), 3000);
}

void AccountSidebarModel::togglePin(const QString &accountId) {
  runDetached(togglePinTask(accountId), QStringLiteral("AccountSidebar.togglePin"));
}

QCoro::Task<void> AccountSidebarModel::togglePinTask(QString accountId) {
  // The coroutine may outlive the sidebar, so after the wait it uses only its own locals and
  // guarded pointers, not members.
  QPointer<AccountProvider> accounts = _accounts;
  if (!accounts) co_return;
  const std::optional<Account> account = accounts->getAccountById(accountId);
  if (!account) co_return;
  // Read before the call, because the pin is switched by it: an account that was pinned gets the
  // text for a removed pin.
  const bool wasPinned = account->isPinned;
  // The toasts belong to the window, not to the sidebar: they show even when it is gone.
  QPointer<WindowRuntime> rt = runtime();
  try {
    co_await accounts->togglePin(accountId);
    if (rt) ToastHelper::of(*rt).success(wasPinned ? tr("已取消顶置") : tr("已顶置"));
  } catch (const std::exception &e) {
    if (rt) ToastHelper::of(*rt).error(tr("操作失败: %1").arg(displayText(e)));
  }
}

void AccountSidebarModel::reorder(int oldIndex, int newIndex) {
  runDetached(reorderTask(oldIndex, newIndex), QStringLiteral("AccountSidebar.reorder"));
}

QCoro::Task<void> AccountSidebarModel::reorderTask(int oldIndex, int newIndex) {
  QPointer<AccountProvider> accounts = _accounts;
  if (!accounts) co_return;
  // The positions are in the listed accounts; the store counts among its unpinned ones.
  const QList<Account> listed = account_rules::filterAccounts(accounts->displayAccounts(), _filter);
  int pinned = 0;
  for (const Account &a : listed)
    if (a.isPinned) ++pinned;
  QPointer<WindowRuntime> rt = runtime();
  qCDebug(lcAccounts) << "账号排序: 列表位置" << oldIndex << "->" << newIndex << "顶置数" << pinned;
  bool saved = false;
  try {
    // With 2 pinned accounts listed, moving row 4 to row 2 is sent as 2 to 0. The pinned count is
    // taken from the same fresh list, not from _pinnedCount.
    saved = co_await accounts->reorderUnpinnedAccounts(oldIndex - pinned, newIndex - pinned);
  } catch (const std::exception &e) {
    qCWarning(lcAccounts).noquote() << "账号排序失败:" << exceptionText(e);
    // An exception ends in the same toast as a refusal by the store; only the log tells them
    // apart.
    saved = false;
  }
  if (!rt) co_return;
  if (saved)
    ToastHelper::of(*rt).success(tr("账号排序已保存"));
  else
    ToastHelper::of(*rt).error(tr("排序失败，请稍后重试"));
}

void AccountSidebarModel::openChat(const QString &accountId) {
  const std::optional<Account> account = _accounts ? _accounts->getAccountById(accountId) : std::nullopt;
  if (!account) return;
  // An account that is not normally online gets the tip with the reason, and no selection is
  // signalled.
  if (!account->isNormalOnline()) {
    _showBlockedTip(*account);
    return;
  }
  emit accountSelected(account->id);
}

bool AccountSidebarModel::checkEditProfile() {
  // Without an auth provider the right counts as not given.
  if (!_auth || !_auth->canEditAccountInfo()) {
    _toast("warning", tr("暂无编辑账号信息权限"));
    return false;
  }
  return true;
}

void AccountSidebarModel::profileEditFinished(bool saved) {
  // The edit dialog does not change the local record, so the accounts are fetched again after a
  // save; a cancelled edit fetches nothing.
  if (!saved || !_accounts) return;
  runDetached(_accounts->fetchAccounts(), QStringLiteral("AccountSidebar.reloadAfterEdit"));
}

void AccountSidebarModel::refreshProfile(const QString &accountId) {
  runDetached(refreshProfileTask(accountId), QStringLiteral("AccountSidebar.refreshProfile"));
}

QCoro::Task<void> AccountSidebarModel::refreshProfileTask(QString accountId) {
  // Members can be used up to the first co_await, since the coroutine runs that far within the
  // call from refreshProfile. After it, only the guarded rt is touched.
  if (!_auth || !_auth->canUpdateAccountProfile()) {
    _toast("warning", tr("暂无更新账号资料权限"));
    co_return;
  }
  QPointer<AccountProvider> accounts = _accounts;
  QPointer<WindowRuntime> rt = runtime();
  if (!accounts || !rt) co_return;
  ToastHelper::of(*rt).info(tr("正在提交账号资料更新..."));
  try {
    co_await accounts->updateAccountProfile(accountId);
    if (rt) ToastHelper::of(*rt).success(tr("账号资料更新已提交"));
  } catch (const std::exception &e) {
    if (rt) ToastHelper::of(*rt).error(tr("更新账号资料失败: %1").arg(displayText(e)));
  }
}

void AccountSidebarModel::refreshDmCredential(const QString &accountId) {
  runDetached(refreshDmCredentialTask(accountId), QStringLiteral("AccountSidebar.refreshDmCredential"));
}

QCoro::Task<void> AccountSidebarModel::refreshDmCredentialTask(QString accountId) {
  // A copy of the record, so its id stays valid through the wait even when the store replaces its
  // accounts.
  const std::optional<Account> account = _accounts ? _accounts->getAccountById(accountId) : std::nullopt;
  if (!account) co_return;
  if (!account->isNormalOnline()) {
    _showBlockedTip(*account);
    co_return;
  }
  QPointer<ZazIzoVIProvider> dm = _dm;
  QPointer<WindowRuntime> rt = runtime();
  if (!dm || !rt) co_return;
  const std::optional<json::object> entry = dm->getConnectionStatusByAccountId(account->id);
  // The status is compared trimmed and in lower case, so " Managed_By_Commercial " matches as
  // well. Such an account ends with an information toast and no refresh.
  if (entry && entryText(json::find(*entry, "status")).trimmed().toLower() == QLatin1String("managed_by_commercial")) {
    ToastHelper::of(*rt).info(tr("当前账号使用线路1，无需刷新"));
    co_return;
  }
  ToastHelper::of(*rt).info(tr("正在刷新私信连接..."));
  try {
    co_await dm->refreshAccessKeyForAccount(account->id);
    if (rt) ToastHelper::of(*rt).success(tr("私信连接已刷新"));
  } catch (const std::exception &e) {
    if (rt) ToastHelper::of(*rt).error(tr("刷新私信连接失败: %1").arg(displayText(e)));
  }
}

void AccountSidebarModel::copyInfo(const QString &accountId) {
  if (!_auth || !_auth->canViewAccountInfo()) {
    _toast("warning", tr("暂无查看账号信息权限"));
    return;
  }
  const std::optional<Account> account = _accounts ? _accounts->getAccountById(accountId) : std::nullopt;
  WindowRuntime *rt = runtime();
  // An unknown account or a missing window ends here without a toast, unlike the missing right
  // above.
  if (!account || !rt) return;
  rt->service<DesktopActionsPort>().copyText(account_rules::copyInfoText(*account));
  _toast("success", tr("已复制账号信息"));
}
