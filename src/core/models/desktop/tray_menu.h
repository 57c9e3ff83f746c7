#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// What the primary window's tray icon and taskbar button show, as pure rules over a small
// state record: the tooltip, the sixteen-row context menu with its workspace submenu, the
// taskbar badge (overlay icon, description, progress) and when to flash. The texts are said
// in the UI language through the translator (context "Tray").

// One open workspace window as the tray lists it (a row of the primary's window registry).
struct TrayWindowEntry {
  QString windowId;
  int workspaceIndex = 0;
  QString workspaceLabel;  // "客服工作台 #3 - name" / "Customer workspace #3 - name"
  QString accountName;
  bool visible = false;
  bool focused = false;
  qint64 lastActivatedAtMs = 0;
  bool operator==(const TrayWindowEntry &) const = default;
};

// The state one tray refresh shows. Counts below 0 are shown as 0.
struct TrayState {
  QString appTitle;
  QString closeAction;  // "exit", anything else counts as "minimize"
  bool isConnected = false;
  int onlineSessions = 0;
  int totalSessions = 0;
  int unreadMessages = 0;
  int unreadNotifications = 0;
  QList<TrayWindowEntry> windows;
};

// The state as compared between refreshes: counts clamped, the close action normalised and
// the windows reduced to their signature. Two equal snapshots show the same.
struct TraySnapshot {
  QString appTitle;
  QString closeAction;
  bool isConnected = false;
  int onlineSessions = 0;
  int totalSessions = 0;
  int unreadMessages = 0;
  int unreadNotifications = 0;
  QString windowSignature;
  bool operator==(const TraySnapshot &) const = default;
};

struct TrayMenuRow {
  enum Kind { Normal, Separator, Submenu };
  QString key;  // empty for separators and submenu headers
  Kind kind = Normal;
  QString label;
  bool enabled = false;
  QList<TrayMenuRow> rows;  // a submenu's own rows
  bool operator==(const TrayMenuRow &) const = default;
};

// The taskbar button for an unread total.
struct TaskbarBadge {
  int count = 0;            // 0: no overlay, no progress, no flashing
  QString icon;             // "badge_1" .. "badge_9", "badge_10_99", "badge_99_plus"
  QString label;            // "7", "99+"
  QString description;      // "7 条未读消息"
  int progress = 0;         // of 100
  bool operator==(const TaskbarBadge &) const = default;
};

// A per-window row's key taken apart.
struct TrayWindowCommand {
  QString command;  // "show", "hide", "close"
  QString windowId;
  bool operator==(const TrayWindowCommand &) const = default;
};

namespace tray {

inline constexpr int kWorkspaceLimit = 10;

// Keys of the menu rows.
inline const QString kStatusSummary = QStringLiteral("status_summary");
inline const QString kWindowShow = QStringLiteral("window_show");
inline const QString kWindowHide = QStringLiteral("window_hide");
inline const QString kAppExit = QStringLiteral("app_exit");
inline const QString kStatusSessions = QStringLiteral("status_sessions");
inline const QString kStatusUnread = QStringLiteral("status_unread");
inline const QString kStatusConnection = QStringLiteral("status_connection");
inline const QString kCloseActionMinimize = QStringLiteral("close_action_minimize");
inline const QString kCloseActionExit = QStringLiteral("close_action_exit");
inline const QString kHint = QStringLiteral("hint");
inline const QString kHintCurrent = QStringLiteral("hint_current");
inline const QString kNewWindow = QStringLiteral("multi_window_new");
inline const QString kNoWindows = QStringLiteral("multi_window_empty");
inline const QString kWindowPrefix = QStringLiteral("multi_window_window:");
inline const QString kBatchPrefix = QStringLiteral("multi_window_batch:");

// "exit" stays "exit"; anything else is "minimize".
QString normalizedCloseAction(const QString &action);

// Empty for no windows; otherwise by ascending workspace index each window's id, index,
// account name, visible, focused and last activation joined by "|", windows joined by "||".
QString windowSignature(QList<TrayWindowEntry> windows);
TraySnapshot snapshotOf(const TrayState &state);

// "Ravovod - 客服工作台" / "Ravovod - Customer Workstation".
QString fallbackTitle();
// "会话: 2/5 在线" / "Sessions: 2/5 online".
QString sessionsLine(int online, int total);
// "未读: 5 条（消息 3 / 通知中心 2）" / "Unread: 5 items (messages 3 / Notification Center 2)".
QString unreadLine(int messages, int notifications);
// Title, sessions line, unread line and "状态: 在线|离线", one a line.
QString tooltip(const TraySnapshot &snapshot);
// The whole menu, top level first.
QList<TrayMenuRow> menu(const TraySnapshot &snapshot, QList<TrayWindowEntry> windows);

// The key of a per-window row: the prefix, the command, ":" and the window id encoded as a
// URI component.
QString windowKey(const QString &command, const QString &windowId);
// nullopt for a key that is not a per-window key, has an empty command or an empty id.
std::optional<TrayWindowCommand> parseWindowKey(const QString &key);

TaskbarBadge badgeFor(int unreadTotal);
// Flash when the total rose and the window is not visible (or its visibility is unknown).
bool shouldFlash(int total, int lastTotal, std::optional<bool> windowVisible);

}  // namespace tray
