#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "core/models/account.h"
#include "core/models/connection_state.h"

// The workspace overview's rules: pure functions of the account store's list and the
// realtime channel's state. The screen's state calls them on every change of what it
// reads; nothing here keeps state.
//
// Statuses are compared trimmed and lower-cased. The overview's "online" is wider than the
// statistics screen's (which takes the status "on" as written): here "active" and
// "limited" also count, so the two screens keep a rule each.
namespace dashboard_rules {

QString normalizedStatus(const Account &account);
// on, active, limited.
bool isOnlineStatus(const Account &account);
// expired, arrears.
bool isExpiredLike(const Account &account);
// Marked dangerous, or ban / banned.
bool isRiskMarked(const Account &account);
// Risk-marked or expired-like (the focus filter's test).
bool needsRiskAttention(const Account &account);
// Unread messages plus notifications.
qint64 workloadOf(const Account &account);

// Which accounts the figures cover, in the selector's order.
enum class FocusFilter { All, Pending, Online, Risk };
inline constexpr int kFocusCount = 4;
bool keeps(FocusFilter focus, const Account &account);
// The kept accounts in their given order.
QList<Account> applyFocusFilter(const QList<Account> &accounts, FocusFilter focus);

// Why an account is queued, by rank (lower first).
enum class AttentionType { Risk = 0, Expired = 1, Unread = 2 };
struct AccountAttention {
  Account account;
  AttentionType type = AttentionType::Unread;
  qint64 workload = 0;
};

inline constexpr int kTopRegionCount = 4;
inline constexpr int kQueueRowsShown = 5;

struct OverviewSummary {
  int totalAccounts = 0;
  int onlineAccounts = 0;
  qint64 pendingWorkload = 0;
  int offlineAccounts = 0;
  int expiredAccounts = 0;
  int riskAccounts = 0;
  int regionTotal = 0;  // accounts with an area (all areas, not only the top ones)
  int fingerprintReady = 0;
  int proxyConfigured = 0;
  int aiAutoReplyEnabled = 0;
  int queuedAccounts = 0;                 // every queued account, counted
  QList<AccountAttention> attention;      // the queue's first entries, in queue order
  QList<QPair<QString, int>> topRegions;  // at most 4, most accounts first

  // One pass over `accounts`: the figures, the queue (risk, then expired, then unread;
  // within a type by workload, larger first; ties keep the list's order; an account is
  // queued once, under its first type) and the regions (trimmed names, compared with
  // letter case; ties in order of first appearance). `attention` holds the first
  // `queueLimit` entries of the queue, every entry when it is negative: each entry carries a
  // copy of its account, and a page that shows a few rows of a queue of thousands need not
  // copy (and later free) the rest.
  static OverviewSummary fromAccounts(const QList<Account> &accounts, qsizetype queueLimit = -1);
};

// The live-service strip.
enum class ConnectionTone { Healthy, Progress, Error, Neutral };
enum class ConnectionIcon { CloudDone, Sync, CloudOff, CloudQueue };
struct ConnectionPresentation {
  ConnectionTone tone = ConnectionTone::Neutral;
  ConnectionIcon icon = ConnectionIcon::CloudQueue;
  const char *title = "";        // untranslated (context "DashboardTexts")
  const char *description = "";  // untranslated (context "DashboardTexts")
  static ConnectionPresentation fromState(ConnectionState state);
};

// A queue row's badge: label and detail (untranslated, context "DashboardTexts"; the
// unread detail takes the workload as %n) and the colour roles of text and fill.
struct AttentionPresentation {
  const char *label = "";
  const char *detail = "";
  QString foregroundRole;  // on-error-container, on-tertiary-container, on-primary-container
  QString backgroundRole;  // error-container, tertiary-container, primary-container
  static AttentionPresentation fromType(AttentionType type);
  // The row of one queued account: a risk row of an account that is banned but not flagged
  // dangerous says "封禁", so that it is not read as the statistics' high-risk accounts.
  static AttentionPresentation of(const AccountAttention &attention);
};

// The translation context of the texts above.
inline constexpr char kTextContext[] = "DashboardTexts";

// Columns of the metric grid for its width: 4 from 900 px, 3 from 620 px, else 2.
int metricColumns(double width);
// The page is compact below 620 px; the operations area is side by side from 920 px; the
// focus toolbar is narrow below 700 px; the header is stacked when compact or below 880 px.
bool isCompactPage(double width);
bool isSideBySide(double width);
bool isNarrowToolbar(double width);
bool isStackedHeader(bool compact, double contentWidth);
// value ÷ total clamped to 0..1 (0 when total is not above 0).
double barFraction(qint64 value, qint64 total);

}  // namespace dashboard_rules
