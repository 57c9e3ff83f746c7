#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/models/account.h"
#include "core/models/account_statistics.h"
#include "core/models/cs_statistics.h"
#include "core/models/system_stats.h"

// The statistics screen's rules: pure functions of the accounts, the backend's overview,
// the notice centre's counts and the monitor's samples. The screen's state calls them on
// every change of what it reads; nothing here keeps state.
namespace statistics_rules {

// Which accounts the focused figures cover, in the selector's order.
enum class FocusFilter { All, Pending, Online, Risky, Business };
// The range of the resource trend, in the selector's order.
enum class ObservationWindow { OneMinute, ThreeMinutes, FiveMinutes };

inline constexpr int kFocusCount = 5;
inline constexpr int kPriorityLimit = 8;

// 12, 36 or 60 samples (one every 5 s).
int sampleCount(ObservationWindow window);
// The summary card a focus highlights and whose tone it takes: "notification", "backlog",
// "online", "risk", "business".
QString summaryKeyOf(FocusFilter focus);
// The focus a summary card selects ("notification" brings back `All`); none for other keys.
std::optional<FocusFilter> focusOfSummaryKey(const QString &key);

// Whether the account is in the focus (statuses compared as exact text).
bool keeps(FocusFilter focus, const Account &account);
QList<Account> applyFocusFilter(const QList<Account> &accounts, FocusFilter focus);

// With an overview, the server's counts replace the local ones, zeros included; its area
// list (names not empty, a repeated name updating its first place) replaces the local
// areas unless it is empty. Labels stay local. Without an overview: the local figures.
AccountStatistics mergeWithServer(const AccountStatistics &local, const CSStatisticsOverview *overview);

// The region ranking: under `All` with an overview whose area list is not empty, its
// named entries as sent (neither sorted nor cut); otherwise the focused accounts' top 6.
QList<NamedCount> resolveAreaStats(const QList<Account> &focused, FocusFilter focus,
                                   const CSStatisticsOverview *overview);

// 4 × unread + 3 × notifications + 18 when dangerous + the status weight (expired 12,
// arrears 16, ban 20, off 4, on 8, other 0).
qint64 priorityScore(const Account &account);
// The 8 highest scores; on equal scores an "on" account first, then more followers.
QList<Account> buildPriorityAccounts(const QList<Account> &accounts);
// Under `All` with the server's ranking: its accounts found among the focused ones in its
// order, then the local ranking's others; otherwise the local ranking. At most 8.
QList<Account> resolvePriorityAccounts(const QList<Account> &focused, FocusFilter focus,
                                       const CSStatisticsOverview *overview);

// The last 12, 36 or 60 samples, oldest first (all when there are fewer).
QList<SystemStats> selectMonitorHistory(const QList<SystemStats> &history, ObservationWindow window);

// The notice centre's unread counts by section.
struct NotificationCentreCounts {
  qint64 tiktok = 0;
  qint64 supervisor = 0;
  qint64 system = 0;
  qint64 total() const { return tiktok + supervisor + system; }
};

struct ScopedNotificationSnapshot {
  bool isGlobal = true;
  qint64 tiktokUnread = 0;
  qint64 supervisorUnread = 0;
  qint64 systemUnread = 0;
  qint64 totalUnread = 0;
  bool operator==(const ScopedNotificationSnapshot &) const = default;
};
// Under `All` the centre's counts; in another focus the TikTok part is the sum of the
// focused accounts' positive notification badges, and it is the whole total (supervisor and
// system notices are global and stay the centre's).
ScopedNotificationSnapshot buildScopedNotificationSnapshot(const QList<Account> &focused, FocusFilter focus,
                                                           const NotificationCentreCounts &centre);

struct ProfileSnapshot {
  double averageFollowers = 0;
  double averageSentMessages = 0;
  qint64 fingerprintAccounts = 0;
  qint64 cloudFingerprintAccounts = 0;
  qint64 aiAutoReplyAccounts = 0;
  qint64 businessAccounts = 0;
  qint64 totalAccounts = 0;
  bool operator==(const ProfileSnapshot &) const = default;
};
ProfileSnapshot buildProfileSnapshot(const QList<Account> &focused);

// What the header's running-status tag says, first rule that applies.
enum class RunningStatus { HighRisk, NotificationsPending, FilteredNotificationsPending, Stable, UnreadPool };
struct RunningStatusLine {
  RunningStatus kind = RunningStatus::Stable;
  qint64 value = 0;  // the count the text names (none for Stable)
  bool operator==(const RunningStatusLine &) const = default;
};
RunningStatusLine runningStatus(const ScopedNotificationSnapshot &snapshot, const AccountStatistics &all);

// The backlog: unread DMs of the all-account figures plus the snapshot's notices.
qint64 backlog(const ScopedNotificationSnapshot &snapshot, const AccountStatistics &all);

// Why an account is on the priority list, in the order collected.
enum class PriorityReason { Unread, Notifications, Risk, Expired, Arrears, Banned, Online, Offline };
// The first two reasons (none: the account made the list through overall activity).
QList<PriorityReason> priorityReasons(const Account &account);

// The summary cards' columns for an available width: 1 below 760, 2 below 1160, 3 below
// 1480, 4 below 1760, else 5; and the width of one card (16 px gaps, never below 0).
int summaryColumns(double width);
double summaryCardWidth(double width);

// The page's figures for one focus, computed afresh from what the window holds. Accounts
// that are not included in statistics are left out of every local figure and ranking.
struct PageFigures {
  QList<Account> covered;         // accounts included in statistics, list order
  QList<Account> focused;         // the focus's share of them
  AccountStatistics all;          // covered accounts, merged with the server's figures
  AccountStatistics focusedStats; // focused accounts, merged only under `All`
  QList<NamedCount> areas;
  QList<NamedCount> labels;
  ScopedNotificationSnapshot snapshot;
  QList<Account> priority;
  ProfileSnapshot profile;
};
PageFigures computePage(const QList<Account> &accounts, const CSStatisticsOverview *overview,
                        const NotificationCentreCounts &centre, FocusFilter focus);

// x × 100 with one decimal and "%": 0.256 "25.6%", 1.5 "150.0%".
QString formatPercent(double fraction);
// Below 1000 the integer; to 999999 thousands with one decimal and "K" (999999 "1000.0K");
// above, millions with one decimal and "M".
QString formatCompactValue(qint64 value);
// formatPercent of a / b, "0.0%" when b is not above 0.
QString formatRatio(qint64 a, qint64 b);
// To the nearest integer, halves away from zero.
qint64 roundHalfAway(double value);
// Epoch milliseconds as local "HH:mm:ss".
QString formatMonitorTime(qint64 epochMs);
// A fraction with a guarded denominator: 0 when the denominator is not above 0.
double fractionOf(qint64 value, qint64 denominator);

}  // namespace statistics_rules
