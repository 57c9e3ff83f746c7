#pragma once

#include <QString>
#include <optional>

// The status bar's rules: from what the window's state holders report to the texts, tones
// and figures of its chips and of the status details dialog, plus the update-check texts.
// Pure functions over plain inputs, so the whole table can be tested without a window.
// Texts are said in the current interface language (context "StatusBar").
namespace status_bar {

// The tones the bar draws with; the screen maps them to the theme's colours.
enum class Tone { Error, Primary, Green, Orange, Red, Grey };

enum class HealthIcon { Error, Warning, Check, Monitor };

// What the bar reads of the window, copied into one record.
struct Inputs {
  QString connectivity;  // "online", "offline", "degraded", "authInvalid"
  QString statusDetail;  // AppConnectivityProvider.statusDetail
  QString webSocket;     // "disconnected", "connecting", "connected", "reconnecting", "error"
  QString webSocketStatusText;
  QString webSocketStatusTooltip;
  QString dmError;  // the DM line's last snapshot-sync error (untrimmed)
  bool allAccountsCommercialManaged = false;
  bool dmSnapshotSyncing = false;
  int refreshingAccounts = 0;
  bool monitorAvailable = false;
  double cpuPercent = 0;
  double memoryPercent = 0;
  QString monitorMessage;
  QString systemStatusText;
  int accountCount = 0;
  int loggedInCount = 0;
  qint64 unreadMessageCount = 0;
  qint64 unreadNotificationCount = 0;
};

struct Summary {
  QString healthLabel;
  Tone healthTone = Tone::Grey;
  HealthIcon healthIcon = HealthIcon::Monitor;
  int accountCount = 0;
  int loggedInCount = 0;
  qint64 unreadMessageCount = 0;
  qint64 unreadNotificationCount = 0;
  double cpuPercent = 0;
  double memoryPercent = 0;
  bool monitorAvailable = false;
  QString monitorMessage;
  QString appLinkLabel;
  Tone appLinkTone = Tone::Grey;
  QString connectionLabel;
  Tone connectionTone = Tone::Grey;
  QString connectionTooltip;
  bool dmCommercial = false;  // the DM chip says "私信线路" (else "DM托管")
  QString dmLabel;
  Tone dmTone = Tone::Grey;
  QString dmSummary;
  Tone unreadTone = Tone::Primary;
  QString unreadTooltip;
  Tone webSocketTone = Tone::Grey;
  QString webSocketStatusText;
  QString webSocketStatusTooltip;
  QString systemStatusText;
  Tone systemStatusTone = Tone::Grey;

  bool operator==(const Summary &) const = default;
};

Summary summarize(const Inputs &in);

// The short WebSocket text used inside the Connection value ("WS在线" ...).
QString webSocketShortText(const QString &state);
// The tone of a CPU or memory figure in the details dialog: grey when unavailable, green
// below 70, orange from 70 to below 90, red from 90.
Tone loadTone(double percent, bool available);
// The figure as the details dialog shows it: one decimal and "%", or "不可用".
QString loadText(double percent, bool available);
// The tone of the system monitor's own status text.
Tone systemStatusTone(const QString &text);

// The version chip's label: the normalised current version; "--" when that is "0.0.0"
// only because the version is missing or blank.
QString versionLabel(const std::optional<QString> &currentVersion);

// What a failed update action tells the operator: a network, timeout, missing-file or
// server message when the text names such a cause (status codes matched as whole numbers:
// "5000 ms" is no 500), else the fallback of the action.
enum class UpdateAction { Check, Download };
QString friendlyUpdateError(const QString &text, UpdateAction action = UpdateAction::Check);
// The warning of a failed download: the friendly text of the provider's error, or
// "下载失败" when the provider has none.
QString downloadFailureText(const std::optional<QString> &errorMessage);

// Announces an install-blocked reason once per appearance: `next` answers the reason to
// toast (trimmed) the first time it is seen after having been absent, and nothing while it
// stays or after it clears.
class BlockedHintLatch {
 public:
  std::optional<QString> next(const QString &reason);
  bool shown() const { return _shown; }

 private:
  bool _shown = false;
};

}  // namespace status_bar
