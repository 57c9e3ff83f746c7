/*
 * Joins the window's account store and realtime connection to the overview page. attach()
 * subscribes to both, computes the page from what the store already holds, then starts a load;
 * later store notices lead back to recomputePage(), which filters, summarises and refills the two
 * row models. A focus change takes the same path at once, without a reload. The load itself
 * changes no figures: it only asks the store to fetch, and the store's notices bring the new data
 * in.
 */
#include "features/dashboard/dashboard_screen_state.h"

#include <QCoreApplication>

#include "core/providers/account_provider.h"
#include "core/providers/websocket_provider.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/logging.h"
#include "core/utils/text_initial.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

namespace rules = dashboard_rules;

namespace {

constexpr int kFailureToastMs = 3000;

}  // namespace

DashboardScreenState::DashboardScreenState(QObject *parent) : QObject(parent) {}

DashboardScreenState::~DashboardScreenState() {
  // Cut here, while the members still exist: QObject's own destructor would drop the connections
  // only after the models and the summary are gone.
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
}

void DashboardScreenState::componentComplete() {
  // Without a runtime nothing is bound, and the page keeps its default figures.
  if (WindowRuntime *rt = WindowRuntime::fromObject(this)) attach(*rt);
}

void DashboardScreenState::attach(WindowRuntime &rt, bool loadNow) {
  // Dropping the earlier connections lets attach() run again without two recomputes for one
  // notice.
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
  _connections.clear();
  _runtime = &rt;
  _accounts = &rt.service<AccountProvider>();
  _webSocket = &rt.service<WebSocketProvider>();
  // A burst of account notices (a page of rows, a batch of badge moves) recomputes once.
  auto page = [this] {
    if (_pagePending) return;
    _pagePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before the work, so a notice that arrives during the recompute queues another
          // pass instead of being lost.
          _pagePending = false;
          recomputePage();
        },
        Qt::QueuedConnection);
  };
  _connections << connect(_accounts, &AccountSource::changed, this, page);
  _connections << connect(_webSocket, &WebSocketProvider::changed, this, &DashboardScreenState::recomputeConnection);
  recomputePage();
  recomputeConnection();
  if (loadNow) runDetached(loadData(false), QStringLiteral("DashboardScreenState.loadData"));
}

qint64 DashboardScreenState::pendingWorkload() const {
  // Read live from the store, so it can run ahead of the other figures until the queued recompute
  // has run; bindings ask again on figuresChanged.
  if (_focus == rules::FocusFilter::All && _accounts)
    return _accounts->totalUnreadCount() + _accounts->totalNotificationCount();
  return _summary.pendingWorkload;
}

bool DashboardScreenState::showPlaceholder() const {
  // Only a first load with nothing to show counts; a reload over existing accounts keeps the page
  // visible.
  return _accounts && _accounts->isLoading() && _accounts->displayAccounts().isEmpty();
}

void DashboardScreenState::setFocusFilter(int focus) {
  // Only 0 to 3 reach the cast to the enum; an unchanged value costs no recompute.
  if (focus < 0 || focus >= rules::kFocusCount || focus == int(_focus)) return;
  _focus = rules::FocusFilter(focus);
  // Runs before the signal, so a handler of focusChanged already reads the figures of the new
  // focus.
  recomputePage();
  emit focusChanged();
}

void DashboardScreenState::recomputePage() {
  ++_pageComputations;
  static const QList<Account> kNone;
  const QList<Account> &all = _accounts ? _accounts->displayAccounts() : kNone;
  // Taken before the filter: with 40 accounts of which 6 are online, the Online focus gives
  // allAccounts 40 and totalAccounts 6.
  _allAccounts = int(all.size());
  // The page shows the queue's first rows and counts the rest.
  _summary = rules::OverviewSummary::fromAccounts(rules::applyFocusFilter(all, _focus), rules::kQueueRowsShown);

  // Fetched once and used for the avatar of each row below.
  MediaUrlContext media;
  if (_runtime) media = _runtime->service<DesktopResourceProxyService>().mediaUrlContext();
  QList<AttentionRow> queue;
  const qsizetype shown = _summary.attention.size();
  queue.reserve(shown);
  for (qsizetype i = 0; i < shown; ++i) {
    const rules::AccountAttention &e = _summary.attention.at(i);
    const rules::AttentionPresentation p = rules::AttentionPresentation::of(e);
    AttentionRow row;
    row.accountId = e.account.id;
    row.displayName = e.account.displayName();
    row.initial = text_initial::firstGrapheme(row.displayName);
    // The larger picture wins unless it is blank; one made only of spaces falls back to the
    // ordinary avatar.
    const QString picture =
        e.account.avatarLarger.trimmed().isEmpty() ? e.account.avatar : e.account.avatarLarger;
    row.avatarUrl = _runtime ? AvatarUtils::getValidAvatarUrl(picture, media) : QString();
    row.type = int(e.type);
    row.workload = e.workload;
    row.label = QString::fromUtf8(p.label);
    row.detail = QString::fromUtf8(p.detail);
    row.foregroundRole = p.foregroundRole;
    row.backgroundRole = p.backgroundRole;
    queue.append(row);
  }
  _attention.setRows(queue);

  QList<RegionRow> regions;
  // Shares are of all accounts with an area, not of the rows shown, so the bars may add up to less
  // than 1.
  for (const auto &r : std::as_const(_summary.topRegions))
    regions.append({r.first, r.second, rules::barFraction(r.second, _summary.regionTotal)});
  _regions.setRows(regions);
  // Emitted last, when the summary and both models agree.
  emit figuresChanged();
}

void DashboardScreenState::recomputeConnection() {
  const ConnectionState state = _webSocket ? _webSocket->connectionState() : ConnectionState::disconnected;
  const rules::ConnectionPresentation next = rules::ConnectionPresentation::fromState(state);
  // Tone and title are enough to compare, since each title comes with one icon and one
  // description. The initial title is empty, so the first call gets through and notifies.
  if (next.tone == _connection.tone && qstrcmp(next.title, _connection.title) == 0) return;
  _connection = next;
  emit connectionChanged();
}

void DashboardScreenState::refresh() {
  if (_refreshing) return;
  runDetached(loadData(true), QStringLiteral("DashboardScreenState.refresh"));
}

QCoro::Task<void> DashboardScreenState::loadData(bool showFailureToast) {
  if (_refreshing || !_accounts) co_return;
  // The screen or the store can be destroyed while the coroutine is suspended, and these pointers
  // then turn null. No member may be touched after the await until `self` has been checked.
  QPointer<DashboardScreenState> self(this);
  QPointer<AccountProvider> accounts = _accounts;
  // Set before the await, so a second call made meanwhile returns at the guard above.
  _refreshing = true;
  emit refreshingChanged();

  QString failure;
  try {
    // A std::exception becomes text rather than leaving the coroutine, which would skip the reset
    // of _refreshing at the end.
    co_await accounts->fetchAccounts();
  } catch (const std::exception &e) {
    failure = displayText(exceptionText(e));
  }
  if (!self) co_return;  // the screen closed meanwhile: nothing more to do
  // The store keeps a failed list load to itself: its error after the await is the failure.
  if (failure.isEmpty() && accounts && accounts->error()) failure = *accounts->error();
  if (!failure.isEmpty()) {
    // The log gets the detail of each failure, the silent first load included; the toast shows a
    // fixed text and only on request.
    qCWarning(lcUi).noquote() << "刷新概览失败:" << failure;
    if (showFailureToast && _runtime)
      ToastHelper::of(*_runtime).error(QCoreApplication::translate("DashboardTexts", "刷新概览失败，请检查网络后重试"),
                                       kFailureToastMs);
  }
  // Reset after success and failure alike; left set, it would block later refreshes and keep the
  // page showing one in progress.
  _refreshing = false;
  emit refreshingChanged();
}
