/*
 * Collects the window's accounts, statistics overview, notice counts and monitor samples into the
 * figures, row models and charts that QML reads. attach binds the providers and routes their
 * notices to recomputePage, queued, or recomputeMonitor, direct. The selection methods store the
 * new choice, recompute at once and only then notify. recomputePage leaves the ring's target
 * counts in _ringTo, and applyRing redraws from them as the tween progresses. runRefresh starts
 * the loads and reports a failure but recomputes nothing itself, so new data reaches the page
 * through the connections made in attach.
 */
#include "features/statistics/statistics_screen_state.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>

#include "core/json/json.h"
#include "core/models/account_statistics.h"
#include "core/providers/account_provider.h"
#include "core/providers/cs_statistics_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/notice_store.h"
#include "core/providers/notification_center_models.h"
#include "core/providers/settings_provider.h"
#include "core/providers/system_monitor_source.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace rules = statistics_rules;
namespace charts = statistics_charts;
using rules::FocusFilter;

namespace {

// The monitor's text when its latest sample names no reason.
const char *const kMonitorUnavailable = QT_TRANSLATE_NOOP("SystemMonitor", "系统监控暂不可用");

// Uses the entry's name as both key and label. The share is taken against base and not against the
// sum of the entries: a name held by 3 accounts with base 12 gets 3 of 12, however many other
// names are listed.
QList<StatisticsRow> progressRows(const QList<NamedCount> &entries, qint64 base) {
  QList<StatisticsRow> rows;
  rows.reserve(entries.size());
  for (const NamedCount &e : entries) {
    const double fraction = rules::fractionOf(e.second, base);
    rows.append({e.first, e.first, e.second, fraction, rules::formatPercent(fraction), {}, 0, 0});
  }
  return rows;
}

}  // namespace

StatisticsScreenState::StatisticsScreenState(QObject *parent) : QObject(parent) {
  // Made once here and kept out of _connections, so a later attach does not cut the ring off from
  // its tween.
  connect(&_ringMove, &StatisticsTween::progressChanged, this, &StatisticsScreenState::applyRing);
}

// QObject's own destructor would also disconnect these, but only after this class's members are
// gone. Doing it first keeps a late notice from reaching a half-destroyed state.
StatisticsScreenState::~StatisticsScreenState() {
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
}

// Without a window runtime the state stays unbound; the null checks in the methods below then
// yield empty figures.
void StatisticsScreenState::componentComplete() {
  if (WindowRuntime *rt = WindowRuntime::fromObject(this)) attach(*rt);
}

void StatisticsScreenState::attach(WindowRuntime &rt) {
  // Old connections go first, so attaching again neither doubles the notices nor keeps listening
  // to a previous window's providers.
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
  _connections.clear();
  _accounts = &rt.service<AccountProvider>();
  _stats = &rt.service<CSStatisticsProvider>();
  _messages = &rt.service<MessageProvider>();
  _settings = &rt.service<SettingsProvider>();
  _monitorSource = &SystemMonitorSource::of(rt);
  // A burst of notices (a page of accounts, a batch of chat events) recomputes the page once,
  // at the end of the turn.
  auto page = [this] {
    // One queued call is enough for all notices that arrive before it runs: after 50 notices in a
    // turn, the first queues the call and the other 49 return here.
    if (_pagePending) return;
    _pagePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before the work, so a notice raised during recomputePage queues another pass
          // instead of being lost.
          _pagePending = false;
          recomputePage();
          emit sourcesChanged();
        },
        Qt::QueuedConnection);
  };
  _connections << connect(_accounts, &AccountSource::changed, this, page);
  _connections << connect(_stats, &CSStatisticsProvider::changed, this, page);
  _connections << connect(_messages, &MessageProvider::changed, this, page);
  _connections << connect(_messages->notificationCenterModel(), &NotificationCenterModel::totalUnreadChanged, this, page);
  _connections << connect(_monitorSource, &SystemMonitorSource::changed, this,
                          &StatisticsScreenState::recomputeMonitor);
  // Fills the page from what the providers already hold, without waiting for a first notice. The
  // signal follows because loading and errorText read the providers live and have no stored copy
  // to compare.
  recomputePage();
  recomputeMonitor();
  emit sourcesChanged();
}

// True only while a load runs with nothing to show for it. Reloading with 20 accounts already
// listed leaves accountsLoading false, so the list need not give way to a loading view.
bool StatisticsScreenState::loading() const {
  const bool accountsLoading = _accounts && _accounts->isLoading() && _accounts->displayAccounts().isEmpty();
  const bool overviewLoading = _stats && _stats->loading() && !_stats->hasOverview();
  return accountsLoading || overviewLoading;
}

// Carries the overview's error alone; an account load's error is reported by runRefresh.
QString StatisticsScreenState::errorText() const { return _stats ? _stats->error() : QString(); }

// ---- selection ----------------------------------------------------------------------------

void StatisticsScreenState::setFocusFilter(int focus) {
  // Accepts 0 to kFocusCount - 1; checking before the cast keeps the enum within its known values.
  if (focus < 0 || focus >= rules::kFocusCount) return;
  const auto f = FocusFilter(focus);
  const QString key = rules::summaryKeyOf(f);
  // Both parts are compared because one focus can go with different cards: selecting
  // "notification" also sets All, and the toolbar must still be able to move the highlight.
  if (f == _focus && key == _selectedSummaryKey) return;
  _focus = f;
  _selectedSummaryKey = key;
  // Recomputed before the signal, so a handler of selectionChanged already finds the figures of
  // the new focus.
  recomputePage();
  emit selectionChanged();
}

void StatisticsScreenState::selectSummaryCard(const QString &key) {
  // The card's focus: backlog → pending, online, risk → risky, business, notification → all.
  std::optional<FocusFilter> focus;
  if (key == QLatin1String("backlog"))
    focus = FocusFilter::Pending;
  else if (key == QLatin1String("notification"))
    focus = FocusFilter::All;
  else
    focus = rules::focusOfSummaryKey(key);
  // A key that maps to no focus changes neither the highlight nor the figures.
  if (!focus) return;
  // The state starts with focus All and key "backlog". Choosing the backlog card then asks for
  // Pending, so the key matches but the focus differs and the selection goes ahead.
  if (*focus == _focus && key == _selectedSummaryKey) return;
  _focus = *focus;
  _selectedSummaryKey = key;
  recomputePage();
  emit selectionChanged();
}

void StatisticsScreenState::setObservationWindow(int window) {
  // Windows are numbered 0 to 2; other numbers and the current window are ignored.
  if (window < 0 || window > 2 || window == int(_window)) return;
  _window = rules::ObservationWindow(window);
  // The page figures do not depend on the window, so the monitor card alone is recomputed.
  recomputeMonitor();
  emit selectionChanged();
}

// ---- figures ------------------------------------------------------------------------------

rules::NotificationCentreCounts StatisticsScreenState::centreCounts() const {
  rules::NotificationCentreCounts c;
  // The title bar's notification centre, section by section: the figure its bell shows.
  if (!_messages) return c;
  const NotificationCenterOverview &overview = _messages->notificationCenterModel()->overview();
  auto unread = [&overview](NotificationCenterSectionType type) -> qint64 {
    const NotificationCenterSection *section = overview.section(type);
    // A section absent from the overview counts as no unread notices.
    return section ? section->unreadCount : 0;
  };
  c.tiktok = unread(NotificationCenterSectionType::tiktok);
  c.supervisor = unread(NotificationCenterSectionType::supervisor);
  c.system = unread(NotificationCenterSectionType::system);
  return c;
}

// Computes all figures from one reading of the providers, then fills the ring, the rows, the trend
// and the tiles, and publishes the scalar figures last. It can run unbound: missing providers give
// an empty account list, zero notice counts and no overview.
void StatisticsScreenState::recomputePage() {
  ++_pageComputations;
  // Stands in for the accounts before attach has run or once the provider is destroyed, when the
  // QPointer reads null.
  static const QList<Account> kNone;
  const QList<Account> &accounts = _accounts ? _accounts->displayAccounts() : kNone;
  const CSStatisticsOverview *overview = _stats && _stats->hasOverview() ? &*_stats->overview() : nullptr;
  const rules::PageFigures p = rules::computePage(accounts, overview, centreCounts(), _focus);
  // The conversation summary and the trend go through this pointer, so any focus other than All
  // leaves them empty. hasOverview and unreadConversations use the unrestricted pointer and keep
  // their values under any focus.
  const CSStatisticsOverview *focusedOverview = _focus == FocusFilter::All ? overview : nullptr;

  StatisticsFigures::Values v;
  v.focusedCount = int(p.focused.size());
  v.allTotal = p.all.totalAccounts;
  v.allOnline = p.all.onlineAccounts;
  v.allDangerous = p.all.dangerousAccounts;
  v.allExpired = p.all.expiredAccounts;
  v.allArrears = p.all.arrearsAccounts;
  v.allBanned = p.all.bannedAccounts;
  v.allBusiness = p.all.businessAccounts;
  v.allUnread = p.all.totalUnread;
  v.focusedTotal = p.focusedStats.totalAccounts;
  v.focusedOnline = p.focusedStats.onlineAccounts;
  v.focusedDangerous = p.focusedStats.dangerousAccounts;
  v.focusedUnread = p.focusedStats.totalUnread;
  v.focusedNotifications = p.focusedStats.totalNotifications;
  v.isGlobal = p.snapshot.isGlobal;
  v.tiktokUnread = p.snapshot.tiktokUnread;
  v.supervisorUnread = p.snapshot.supervisorUnread;
  v.systemUnread = p.snapshot.systemUnread;
  v.snapshotTotal = p.snapshot.totalUnread;
  v.backlog = rules::backlog(p.snapshot, p.all);
  v.hasOverview = overview != nullptr;
  v.unreadConversations = overview ? overview->messageSummary.unreadConversations : 0;
  const rules::RunningStatusLine running = rules::runningStatus(p.snapshot, p.all);
  v.runningKind = int(running.kind);
  v.runningValue = running.value;
  // The rate and the business share are taken over all accounts, so changing the focus does not
  // move them.
  v.onlineRate = rules::formatPercent(rules::fractionOf(p.all.onlineAccounts, p.all.totalAccounts));
  v.businessShare = rules::formatRatio(p.all.businessAccounts, p.all.totalAccounts);
  v.averageFollowers = rules::formatCompactValue(rules::roundHalfAway(p.profile.averageFollowers));
  v.averageSent = rules::formatCompactValue(rules::roundHalfAway(p.profile.averageSentMessages));
  v.fingerprintAccounts = p.profile.fingerprintAccounts;
  v.cloudFingerprintAccounts = p.profile.cloudFingerprintAccounts;
  v.aiAutoReplyAccounts = p.profile.aiAutoReplyAccounts;
  v.profileBusiness = p.profile.businessAccounts;
  v.profileTotal = p.profile.totalAccounts;
  v.fingerprintFraction = rules::fractionOf(p.profile.fingerprintAccounts, p.profile.totalAccounts);
  v.aiFraction = rules::fractionOf(p.profile.aiAutoReplyAccounts, p.profile.totalAccounts);
  v.hasSummary = focusedOverview != nullptr;
  if (focusedOverview) {
    const CSStatisticsMessageSummary &m = focusedOverview->messageSummary;
    v.totalConversations = m.totalConversations;
    v.inboundText = rules::formatCompactValue(m.inboundMessages);
    v.outboundText = rules::formatCompactValue(m.outboundMessages);
    v.rangeDays = int(focusedOverview->scope.rangeDays);
  }

  // Status ring: the five states with accounts, each with its share and slice.
  {
    // The order must match keys in applyRing, which pairs names and counts by position.
    const QList<double> counts{double(p.focusedStats.onlineAccounts), double(p.focusedStats.offlineAccounts),
                               double(p.focusedStats.expiredAccounts), double(p.focusedStats.arrearsAccounts),
                               double(p.focusedStats.bannedAccounts)};
    // Unchanged counts leave the ring alone; otherwise an unrelated notice would restart a running
    // move.
    if (counts != _ringTo) {
      // A move starts where the slices stand now, also in the middle of another move.
      const bool move = _ringMove.beginChange(std::any_of(_ringShown.begin(), _ringShown.end(), [](double v) { return v > 0; }));
      _ringFrom = move ? _ringShown : QList<double>{};
      _ringTo = counts;
      // Called here directly, since without a move there may be no progress signal to draw the new
      // counts.
      applyRing();
      // Sent last, when the start and target values are set and the first state of the ring is in
      // the model.
      if (move) emit _ringMove.transitionStarted();
    }
  }

  // Regions and labels: bars against the focused accounts that carry a name.
  qint64 withArea = 0, withLabel = 0;
  for (const Account &a : p.focused) {
    // Names of nothing but spaces count as missing, so they do not enlarge the base and shrink the
    // bars.
    withArea += a.areaName.trimmed().isEmpty() ? 0 : 1;
    withLabel += a.labelName.trimmed().isEmpty() ? 0 : 1;
  }
  _areaRows.setRows(progressRows(p.areas, withArea));
  _labelRows.setRows(progressRows(p.labels, withLabel));

  // Sources of pending work, largest first.
  {
    QList<StatisticsRow> sources{{QStringLiteral("dm"), {}, p.focusedStats.totalUnread, 0, {}, {}, 0, 0},
                                 {QStringLiteral("tiktok"), {}, p.snapshot.tiktokUnread, 0, {}, {}, 0, 0}};
    // Supervisor and system notices join only when the snapshot is global; otherwise they are left
    // out of the rows and of the sum below.
    if (p.snapshot.isGlobal) {
      sources.append({QStringLiteral("supervisor"), {}, p.snapshot.supervisorUnread, 0, {}, {}, 0, 0});
      sources.append({QStringLiteral("system"), {}, p.snapshot.systemUnread, 0, {}, {}, 0, 0});
    }
    // Stable, so equal values keep the order of insertion and rows do not swap places between
    // recomputations. With dm 4, tiktok 6, supervisor 4 and system 0 the result is tiktok, dm,
    // supervisor, system.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const StatisticsRow &a, const StatisticsRow &b) { return a.value > b.value; });
    qint64 b = 0;
    for (const StatisticsRow &r : sources) b += r.value;
    for (StatisticsRow &r : sources) {
      r.fraction = rules::fractionOf(r.value, b);
      // The shares are of the listed sources, 6 of 14 for tiktok in that example. With no pending
      // work the text stays empty.
      r.percentText = b > 0 ? rules::formatPercent(r.fraction) : QString();
    }
    v.sourcesBacklog = b;
    _sourceRows.setRows(sources);
  }

  // Message trend (server figures, `All` only).
  {
    StatisticsLineChart::Data d;
    d.axis = StatisticsLineChart::AxisFormat::Compact;
    qint64 largest = 0;
    if (focusedOverview) {
      for (const CSStatisticsMessageTrendPoint &t : focusedOverview->messageTrend) {
        d.first.append(double(t.inboundMessages));
        d.second.append(double(t.outboundMessages));
        d.pointLabels.append(t.label);
        // One maximum over both series, because inbound and outbound share a vertical axis.
        largest = std::max({largest, t.inboundMessages, t.outboundMessages});
      }
    }
    v.trendUsable = largest >= 1;
    // A trend with no messages at all is dropped, points included, so the scale below is asked for
    // zero points and the chart gets no flat line at zero.
    if (!v.trendUsable) d = {};
    const charts::TrendScale scale = charts::trendScale(largest, int(d.first.size()));
    d.yMax = scale.yMax;
    d.step = scale.interval;
    // Set again because clearing d above also resets its axis format.
    d.axis = StatisticsLineChart::AxisFormat::Compact;
    _trend.setData(d);
  }

  QList<PriorityTile> tiles;
  tiles.reserve(p.priority.size());
  // The rank passed to a tile counts from 1, following the order in p.priority.
  for (int i = 0; i < p.priority.size(); ++i) tiles.append(PriorityTile::of(p.priority.at(i), i + 1));
  _priority.setRows(tiles);

  // Published after the models and charts, so a handler of the figures' changed signal finds those
  // already updated.
  _figures.set(v);
}

// Draws the slices from _ringShown but takes values and shares from _ringTo. During a move from 3
// online and 1 offline to 4 offline, the online slice shrinks with value 0 and no percentage,
// while offline already reads 4 of 4.
void StatisticsScreenState::applyRing() {
  static const char *const keys[] = {"online", "offline", "expired", "arrears", "banned"};
  // The result is stored, so a change of counts in mid-move can start from what is on screen.
  _ringShown = _ringMove.progress() < 1 ? charts::tween(_ringFrom, _ringTo, _ringMove.progress()) : _ringTo;
  qint64 sum = 0;
  for (double v : std::as_const(_ringTo)) sum += qint64(v);
  QList<StatisticsRow> sections;
  QList<double> shown;
  for (qsizetype i = 0; i < _ringShown.size() && i < qsizetype(std::size(keys)); ++i) {
    // States without a visible slice are skipped, and sections and shown grow together; that keeps
    // their indexes aligned with the slices computed below.
    if (_ringShown.at(i) <= 0) continue;
    // Relies on _ringShown being no longer than _ringTo, as both follow the same list of states.
    const auto value = qint64(_ringTo.at(i));
    StatisticsRow s{QString::fromLatin1(keys[i]), {}, value, rules::fractionOf(value, sum), {}, {}, 0, 0};
    // A state on its way out keeps its slice for the move but no longer a share.
    if (value > 0) s.percentText = rules::formatPercent(s.fraction);
    sections.append(s);
    shown.append(_ringShown.at(i));
  }
  const QList<charts::RingSlice> slices = charts::ringSlices(shown, {kRingBox / 2, kRingBox / 2});
  for (qsizetype i = 0; i < sections.size() && i < slices.size(); ++i) {
    sections[i].path = slices.at(i).path;
    sections[i].labelX = slices.at(i).label.x();
    sections[i].labelY = slices.at(i).label.y();
  }
  // Once the new counts sum to zero the ring is emptied at once, even if old slices were still
  // visible.
  _statusSections.setRows(sum >= 1 ? sections : QList<StatisticsRow>{});
}

// Rebuilds the card from the latest sample and the samples within the chosen window. The two are
// separate: current figures can be present while the window holds no samples.
void StatisticsScreenState::recomputeMonitor() {
  ++_monitorComputations;
  if (!_monitorSource) return;
  const SystemStats current = _monitorSource->currentStats();
  const QList<SystemStats> samples = rules::selectMonitorHistory(_monitorSource->history(), _window);
  StatisticsMonitorView::Values v;
  v.available = current.isAvailable;
  v.cpuUsage = current.cpuUsage;
  v.memoryUsage = current.memoryUsage;
  // One decimal and no percent sign, so 37.46 becomes "37.5"; the averages below do append the
  // sign.
  v.cpuText = QString::number(current.cpuUsage, 'f', 1);
  v.memoryText = QString::number(current.memoryUsage, 'f', 1);
  v.cpuLevel = int(system_stats::cpuLevel(current));
  v.memoryLevel = int(system_stats::memoryLevel(current));
  v.systemStatus = int(system_stats::systemStatus(current));
  const QString message = current.message.trimmed();
  v.message = message.isEmpty() ? QString::fromUtf8(kMonitorUnavailable) : message;
  v.sampleCount = int(samples.size());
  v.hasSamples = !samples.isEmpty();
  if (v.hasSamples) {
    const int n = int(samples.size());
    // Passing the full count makes the average cover the whole window.
    v.cpuAverage = QString::number(system_stats::averageCpu(samples, n), 'f', 1) + QLatin1Char('%');
    v.memoryAverage = QString::number(system_stats::averageMemory(samples, n), 'f', 1) + QLatin1Char('%');
    // last() needs a non-empty list, which the surrounding check ensures; without samples the time
    // stays empty.
    v.latestSampleTime = rules::formatMonitorTime(samples.last().timestamp);
  } else {
    v.cpuAverage = v.memoryAverage = QStringLiteral("--");
  }
  StatisticsLineChart::Data d;
  d.first.reserve(samples.size());
  d.second.reserve(samples.size());
  for (const SystemStats &s : samples) {
    d.first.append(s.cpuUsage);
    d.second.append(s.memoryUsage);
  }
  // A fixed scale, so a quiet period is not stretched to look like heavy load.
  d.yMax = 100;
  d.step = 25;
  d.axis = StatisticsLineChart::AxisFormat::Percent;
  d.thinBottomLabels = false;
  _monitorChart.setData(d);
  _monitor.set(v);
}

// ---- refresh ------------------------------------------------------------------------------

void StatisticsScreenState::refresh() {
  // Spares starting a detached task; runRefresh repeats the check because it can also be called
  // directly.
  if (_refreshing) return;
  runDetached(runRefresh(), QStringLiteral("StatisticsScreenState.refresh"));
}

QCoro::Task<void> StatisticsScreenState::runRefresh() {
  if (_refreshing) co_return;
  // Taken before the first suspension, since the screen may be closed while the loads run.
  QPointer<StatisticsScreenState> self(this);
  // Set before anything is awaited, so a second call in the meantime returns at the check above.
  _refreshing = true;
  emit refreshingChanged();

  // The three loads start together and are awaited together. The account and overview
  // loads never fail to their caller: they keep their failure in their own error state,
  // which is read once all have ended.
  QPointer<AccountProvider> accounts = _accounts;
  QPointer<CSStatisticsProvider> stats = _stats;
  QPointer<MessageProvider> messages = _messages;
  QString thrown;
  // Turns a thrown std::exception into text, so one failing load does not stop the others from
  // being awaited. It captures nothing: its arguments live in its own coroutine frame, and the
  // failure pointer refers to a local of runRefresh, which outlasts the three awaits. The first
  // text recorded is kept.
  auto guarded = [](QCoro::Task<void> task, QString *failure) -> QCoro::Task<void> {
    try {
      co_await std::move(task);
    } catch (const std::exception &e) {
      if (failure->isEmpty()) *failure = displayText(exceptionText(e));
    }
  };
  // Lets a missing provider be awaited like a real load.
  auto nothing = []() -> QCoro::Task<void> { co_return; };
  auto accountLoad = guarded(accounts ? accounts->fetchAccounts() : nothing(), &thrown);
  auto overviewLoad = guarded(stats ? stats->fetchOverview() : nothing(), &thrown);
  const bool notificationsOn = _settings ? _settings->notificationEnabled() : true;
  auto noticeLoad = guarded(messages ? messages->refreshWithSettings(notificationsOn) : nothing(), &thrown);
  co_await std::move(accountLoad);
  co_await std::move(overviewLoad);
  co_await std::move(noticeLoad);
  // From here on members are used, so a destroyed state ends the coroutine first.
  if (!self) co_return;

  QString failure;
  // One failure is reported, the account error before the overview's and a thrown one last. If
  // accounts and overview both failed, the snack names the account error.
  if (accounts && accounts->error()) failure = *accounts->error();
  if (failure.isEmpty() && stats && stats->hasError()) failure = stats->error();
  if (failure.isEmpty()) failure = thrown;
  if (!failure.isEmpty()) {
    qCWarning(lcUi).noquote() << "刷新统计数据失败:" << failure;
    showSnack(tr("刷新统计数据失败: %1").arg(failure));
  }
  _refreshing = false;
  emit refreshingChanged();
}

// The serial tells apart two snacks with the same text: a second identical failure leaves
// snackText equal but raises the serial, so QML can show it again.
void StatisticsScreenState::showSnack(const QString &text) {
  _snackText = text;
  ++_snackSerial;
  emit snackChanged();
}
