/*
 * Turns a list of accounts and a connection state into the figures, queue, texts and colour roles
 * that the overview draws. The account predicates rest on three groups of status words, which
 * fromAccounts() also uses, so the focus filter and the figures judge an account alike. A caller
 * narrows the list with applyFocusFilter() first and summarises the result; each queue entry then
 * gets its badge from AttentionPresentation::of(). Texts are only marked for translation here, and
 * the caller translates them.
 */
#include "features/dashboard/dashboard_rules.h"

#include <QtGlobal>
#include <QHash>
#include <algorithm>

namespace dashboard_rules {

// " Banned " gives "banned". The predicates below read Account::statusWord() and do not go through
// this text.
QString normalizedStatus(const Account &account) { return account.status.trimmed().toLower(); }

namespace {

using Word = Account::StatusWord;
// The three word groups share no word, so a status falls in one of them at most. A new status word
// belongs in one of these helpers, which feed both the predicates and the summary.
bool onlineWord(Word w) { return w == Word::On || w == Word::Active || w == Word::Limited; }
bool expiredWord(Word w) { return w == Word::Expired || w == Word::Arrears; }
bool banWord(Word w) { return w == Word::Ban || w == Word::Banned; }

}  // namespace

bool isOnlineStatus(const Account &account) { return onlineWord(account.statusWord()); }
bool isExpiredLike(const Account &account) { return expiredWord(account.statusWord()); }
// The flag counts whatever the status says, so a dangerous account that is active is both online
// and risk-marked.
bool isRiskMarked(const Account &account) { return account.isDangerous || banWord(account.statusWord()); }
bool needsRiskAttention(const Account &account) { return isRiskMarked(account) || isExpiredLike(account); }
qint64 workloadOf(const Account &account) { return account.unreadCount + account.notificationCount; }

bool keeps(FocusFilter focus, const Account &account) {
  switch (focus) {
    case FocusFilter::All:
      return true;
    case FocusFilter::Pending:
      // The same test that puts an account in the queue of fromAccounts(), so under this focus
      // every account counted is also queued.
      return needsRiskAttention(account) || workloadOf(account) > 0;
    case FocusFilter::Online:
      return isOnlineStatus(account);
    case FocusFilter::Risk:
      return needsRiskAttention(account);
  }
  // Reached only by a value outside the enum, which then filters nothing out.
  return true;
}

QList<Account> applyFocusFilter(const QList<Account> &accounts, FocusFilter focus) {
  // The list is implicitly shared, so the unfiltered case copies no account.
  if (focus == FocusFilter::All) return accounts;
  QList<Account> kept;
  for (const Account &a : accounts)
    if (keeps(focus, a)) kept.append(a);
  return kept;
}

OverviewSummary OverviewSummary::fromAccounts(const QList<Account> &accounts, qsizetype queueLimit) {
  OverviewSummary s;
  s.totalAccounts = int(accounts.size());
  QList<QPair<QString, int>> regions;  // order of first appearance
  QHash<QString, qsizetype> regionAt;
  // The queue is ordered by small entries that point into `accounts`, and each account is
  // copied into it once, in its place: sorting the entries with their accounts in them
  // moved every account record some log n times (a list of 10,000 in one turn).
  struct Entry {
    // Index into `accounts`, which stays unchanged for the whole call, so it still finds its
    // account after the sort.
    qsizetype at;
    AttentionType type;
    qint64 workload;
  };
  QList<Entry> entries;
  for (qsizetype at = 0; at < accounts.size(); ++at) {
    const Account &a = accounts.at(at);
    const Account::StatusWord word = a.statusWord();
    const bool online = onlineWord(word);
    const bool expired = expiredWord(word);
    const bool risk = a.isDangerous || banWord(word);
    const qint64 workload = workloadOf(a);
    // Online is tested first and offline takes only what is in no other group, so the four figures
    // can overlap. An active dangerous account, an expired one and a plain offline one give online
    // 1, offline 1, expired 1 and risk 1: a sum of 4 for 3 accounts.
    if (online)
      ++s.onlineAccounts;
    else if (!expired && !risk)
      ++s.offlineAccounts;
    if (expired) ++s.expiredAccounts;
    if (risk) ++s.riskAccounts;
    if (a.hasFingerprint || a.hasCloudFingerprint) ++s.fingerprintReady;
    if (a.isAiAutoReply) ++s.aiAutoReplyEnabled;
    const QString proxy = a.proxyMode.trimmed().toLower();
    // A blank proxy mode counts as no proxy, just like "disabled" in any letter case.
    if (!proxy.isEmpty() && proxy != QLatin1String("disabled")) ++s.proxyConfigured;
    const QString area = a.areaName.trimmed();
    if (!area.isEmpty()) {
      // regionAt holds each name's position in `regions`. The positions hold because the list only
      // grows inside this loop and is sorted after it.
      const auto it = regionAt.constFind(area);
      if (it == regionAt.cend()) {
        regionAt.insert(area, regions.size());
        regions.append({area, 1});
      } else {
        ++regions[*it].second;
      }
    }
    s.pendingWorkload += workload;
    // The chain queues an account once, under its gravest type: a dangerous account that is also
    // expired and has 3 unread is one Risk entry with workload 3, though both figures above
    // counted it.
    if (risk)
      entries.append({at, AttentionType::Risk, workload});
    else if (expired)
      entries.append({at, AttentionType::Expired, workload});
    else if (workload > 0)
      entries.append({at, AttentionType::Unread, workload});
  }
  // Unread 9, Risk 0, Unread 4, Expired 2 come out as Risk 0, Expired 2, Unread 9, Unread 4: the
  // type outweighs any workload. The sort must be stable for equal entries to keep the list's
  // order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry &x, const Entry &y) {
    if (x.type != y.type) return int(x.type) < int(y.type);
    return x.workload > y.workload;
  });
  // Counted before the cut: 12 entries with a queueLimit of 5 give queuedAccounts 12 and 5 rows in
  // `attention`.
  s.queuedAccounts = int(entries.size());
  const qsizetype kept = queueLimit < 0 ? entries.size() : std::min(queueLimit, entries.size());
  s.attention.reserve(kept);
  for (qsizetype i = 0; i < kept; ++i) {
    const Entry &e = entries.at(i);
    s.attention.append({accounts.at(e.at), e.type, e.workload});
  }
  // Summed before the list is cut to the top regions: areas with 5, 3, 2, 1 and 1 accounts give a
  // total of 12, while the four kept add up to 11.
  for (const auto &r : std::as_const(regions)) s.regionTotal += r.second;
  std::stable_sort(regions.begin(), regions.end(), [](const auto &x, const auto &y) { return x.second > y.second; });
  s.topRegions = regions.mid(0, kTopRegionCount);
  return s;
}

ConnectionPresentation ConnectionPresentation::fromState(ConnectionState state) {
  switch (state) {
    case ConnectionState::connected:
      return {ConnectionTone::Healthy, ConnectionIcon::CloudDone,
              QT_TRANSLATE_NOOP("DashboardTexts", "实时服务已连接"),
              QT_TRANSLATE_NOOP("DashboardTexts", "新会话与账号状态会实时同步。")};
    // Both states share one presentation, so a move between them leaves the strip as it is.
    case ConnectionState::connecting:
    case ConnectionState::reconnecting:
      return {ConnectionTone::Progress, ConnectionIcon::Sync, QT_TRANSLATE_NOOP("DashboardTexts", "正在恢复连接"),
              QT_TRANSLATE_NOOP("DashboardTexts", "连接恢复后将自动继续接收实时更新。")};
    case ConnectionState::error:
      return {ConnectionTone::Error, ConnectionIcon::CloudOff, QT_TRANSLATE_NOOP("DashboardTexts", "实时服务需要关注"),
              QT_TRANSLATE_NOOP("DashboardTexts", "部分实时更新可能延迟，请检查连接状态。")};
    case ConnectionState::disconnected:
      break;
  }
  return {ConnectionTone::Neutral, ConnectionIcon::CloudQueue, QT_TRANSLATE_NOOP("DashboardTexts", "实时服务等待连接"),
          QT_TRANSLATE_NOOP("DashboardTexts", "服务可用后工作台会自动建立连接。")};
}

AttentionPresentation AttentionPresentation::of(const AccountAttention &attention) {
  AttentionPresentation p = fromType(attention.type);
  // A risk entry without the dangerous flag can only have come from a ban word. Only the label
  // changes; detail and colours stay those of the risk type.
  if (attention.type == AttentionType::Risk && !attention.account.isDangerous)
    p.label = QT_TRANSLATE_NOOP("DashboardTexts", "封禁");
  return p;
}

AttentionPresentation AttentionPresentation::fromType(AttentionType type) {
  switch (type) {
    case AttentionType::Risk:
      return {QT_TRANSLATE_NOOP("DashboardTexts", "风险"),
              QT_TRANSLATE_NOOP("DashboardTexts", "账号安全或可用状态需要人工确认"),
              QStringLiteral("onErrorContainer"), QStringLiteral("errorContainer")};
    case AttentionType::Expired:
      return {QT_TRANSLATE_NOOP("DashboardTexts", "已到期"),
              QT_TRANSLATE_NOOP("DashboardTexts", "续费或登录上下文需要处理"),
              QStringLiteral("onTertiaryContainer"), QStringLiteral("tertiaryContainer")};
    case AttentionType::Unread:
      break;
  }
  // The %n form is marked for plural translation and stays in the text here; whoever translates it
  // must pass the workload as the number.
  return {QT_TRANSLATE_NOOP("DashboardTexts", "未读"), QT_TRANSLATE_N_NOOP("DashboardTexts", "%n 条未读待处理"),
          QStringLiteral("onPrimaryContainer"), QStringLiteral("primaryContainer")};
}

int metricColumns(double width) {
  // The bounds are inclusive and tested from the widest down: 900 gives 4 columns, 899 gives 3,
  // 619 gives 2.
  if (width >= 900) return 4;
  if (width >= 620) return 3;
  return 2;
}
bool isCompactPage(double width) { return width < 620; }
bool isSideBySide(double width) { return width >= 920; }
bool isNarrowToolbar(double width) { return width < 700; }
bool isStackedHeader(bool compact, double contentWidth) { return compact || contentWidth < 880; }

double barFraction(qint64 value, qint64 total) {
  // Keeps an empty total from dividing by zero. Otherwise 3 of 12 gives 0.25, and a value above
  // the total gives 1.
  if (total <= 0) return 0;
  return std::clamp(double(value) / double(total), 0.0, 1.0);
}

}  // namespace dashboard_rules
