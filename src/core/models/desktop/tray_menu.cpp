/*
 * Builds what the tray icon and taskbar button show from plain values, without touching a window
 * or keeping state. A TrayState is first reduced to a TraySnapshot, which can be compared with the
 * previous one and is what tooltip() and menu() read. The snapshot holds the windows only as a
 * signature, so menu() needs the window list passed beside it. The keys that windowKey() puts into
 * the menu rows are taken apart again by parseWindowKey().
 */
#include "core/models/desktop/tray_menu.h"

#include <QCoreApplication>
#include <QUrl>
#include <algorithm>

namespace tray {

namespace {
// Gives the free functions below a tr() with the translation context "Tray"; renaming the context
// would detach the existing translations.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(Tray)
};

int clamped(int value) { return std::max(value, 0); }

// Sorts its own copy, and stably: windows with the same index keep the caller's order, so the
// signature and the menu list them alike.
QList<TrayWindowEntry> byIndex(QList<TrayWindowEntry> windows) {
  std::stable_sort(windows.begin(), windows.end(),
                   [](const TrayWindowEntry &a, const TrayWindowEntry &b) { return a.workspaceIndex < b.workspaceIndex; });
  return windows;
}

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

TrayMenuRow row(const QString &key, const QString &label, bool enabled) {
  return {key, TrayMenuRow::Normal, label, enabled, {}};
}
TrayMenuRow separator() { return {{}, TrayMenuRow::Separator, {}, false, {}}; }

QString currentMarked(const QString &label) { return Text::tr("%1（当前）").arg(label); }
QString closeActionName(const QString &action) {
  return action == QLatin1String("exit") ? Text::tr("退出应用") : Text::tr("最小化到托盘");
}
}  // namespace

// The comparison is exact, so "Exit" or " exit" also becomes "minimize".
QString normalizedCloseAction(const QString &action) {
  return action == QLatin1String("exit") ? QStringLiteral("exit") : QStringLiteral("minimize");
}

// Sorting first makes the result independent of the order of the list when the indexes differ. A
// visible, unfocused window "w1" with index 2, account "Anna" and last activation 1500 gives
// "w1|2|Anna|true|false|1500". A change of focus or activation time alone therefore makes a new
// signature.
QString windowSignature(QList<TrayWindowEntry> windows) {
  QStringList parts;
  for (const TrayWindowEntry &e : byIndex(std::move(windows)))
    parts << QStringList{e.windowId,      QString::number(e.workspaceIndex), e.accountName, flag(e.visible),
                         flag(e.focused), QString::number(e.lastActivatedAtMs)}
                 .join(QLatin1Char('|'));
  return parts.join(QStringLiteral("||"));
}

// The values follow the field order of TraySnapshot, because the record is filled by position;
// several neighbours are int, so a swap would still compile.
TraySnapshot snapshotOf(const TrayState &state) {
  return {state.appTitle,
          normalizedCloseAction(state.closeAction),
          state.isConnected,
          clamped(state.onlineSessions),
          clamped(state.totalSessions),
          clamped(state.unreadMessages),
          clamped(state.unreadNotifications),
          windowSignature(state.windows)};
}

QString fallbackTitle() { return Text::tr("Ravovod - 客服工作台"); }

QString sessionsLine(int online, int total) { return Text::tr("会话: %1/%2 在线").arg(online).arg(total); }

QString unreadLine(int messages, int notifications) {
  const QString inner = Text::tr("消息 %1 / 通知中心 %2").arg(messages).arg(notifications);
  // The total is the sum of both counts: 3 messages and 2 notifications give 5, with the two parts
  // in the brackets.
  return Text::tr("未读: %1 条（%2）").arg(messages + notifications).arg(inner);
}

QString tooltip(const TraySnapshot &s) {
  const QString title = s.appTitle.isEmpty() ? fallbackTitle() : s.appTitle;
  return QStringList{title, sessionsLine(s.onlineSessions, s.totalSessions),
                     unreadLine(s.unreadMessages, s.unreadNotifications),
                     Text::tr("状态: %1").arg(s.isConnected ? Text::tr("在线") : Text::tr("离线"))}
      .join(QLatin1Char('\n'));
}

// Encoding turns a colon inside the id into "%3A", so the first colon after the prefix always ends
// a command that has none itself: "show" and "a:b" give "multi_window_window:show:a%3Ab".
QString windowKey(const QString &command, const QString &windowId) {
  return kWindowPrefix + command + QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(windowId));
}

std::optional<TrayWindowCommand> parseWindowKey(const QString &key) {
  if (!key.startsWith(kWindowPrefix)) return std::nullopt;
  const QString rest = key.mid(kWindowPrefix.size());
  const qsizetype colon = rest.indexOf(QLatin1Char(':'));
  // Refuses a missing colon, one at the start (":w1", no command) and one at the end ("show:", no
  // id).
  if (colon <= 0 || colon >= rest.size() - 1) return std::nullopt;
  const QString command = rest.left(colon).trimmed();
  const QString windowId = QUrl::fromPercentEncoding(rest.mid(colon + 1).toUtf8());
  // Checked again because a command of blanks alone is empty only after trimming.
  if (command.isEmpty() || windowId.isEmpty()) return std::nullopt;
  return TrayWindowCommand{command, windowId};
}

QList<TrayMenuRow> menu(const TraySnapshot &s, QList<TrayWindowEntry> windows) {
  windows = byIndex(std::move(windows));
  const qsizetype n = windows.size();
  // Normalised once more, so a snapshot filled by hand with another text still marks exactly one
  // of the two close rows as current.
  const QString closeAction = normalizedCloseAction(s.closeAction);

  TrayMenuRow workspaces{{}, TrayMenuRow::Submenu, Text::tr("多开客服工作台"), true, {}};
  // With 9 windows the row is enabled; from 10 on it stays in place, disabled and with the label
  // that names the limit.
  workspaces.rows << row(kNewWindow, n >= kWorkspaceLimit ? Text::tr("新建工作台（已达上限）") : Text::tr("新建工作台"),
                         n < kWorkspaceLimit);
  workspaces.rows << separator();
  if (n == 0) {
    workspaces.rows << row(kNoWindows, Text::tr("暂无工作台窗口"), false);
  } else {
    for (const TrayWindowEntry &e : windows) {
      TrayMenuRow sub{{}, TrayMenuRow::Submenu, e.workspaceLabel, true, {}};
      sub.rows << row(windowKey(QStringLiteral("show"), e.windowId), Text::tr("显示窗口"), true)
               << row(windowKey(QStringLiteral("hide"), e.windowId), Text::tr("隐藏窗口"), true)
               << row(windowKey(QStringLiteral("close"), e.windowId), Text::tr("关闭窗口"), true);
      workspaces.rows << sub;
    }
  }
  workspaces.rows << separator();
  // Without windows these rows are greyed out rather than left out, so the submenu keeps its
  // ending.
  workspaces.rows << row(kBatchPrefix + QStringLiteral("show_all"), Text::tr("显示全部"), n > 0)
                  << row(kBatchPrefix + QStringLiteral("hide_all"), Text::tr("隐藏全部"), n > 0)
                  << row(kBatchPrefix + QStringLiteral("close_all"), Text::tr("关闭全部"), n > 0);

  const QString minimizeName = Text::tr("最小化到托盘");
  const QString exitName = Text::tr("退出应用");
  const QString closeLabel = Text::tr("关闭行为: %1");
  const QString connection = s.isConnected ? Text::tr("已连接") : Text::tr("未连接");
  return {
      row(kStatusSummary, s.appTitle.isEmpty() ? fallbackTitle() : s.appTitle, false),
      separator(),
      row(kWindowShow, Text::tr("显示主窗口"), true),
      row(kWindowHide, Text::tr("隐藏到托盘"), true),
      workspaces,
      row(kAppExit, exitName, true),
      separator(),
      row(kStatusSessions, sessionsLine(s.onlineSessions, s.totalSessions), false),
      row(kStatusUnread, unreadLine(s.unreadMessages, s.unreadNotifications), false),
      row(kStatusConnection, Text::tr("连接: %1").arg(connection), false),
      separator(),
      row(kCloseActionMinimize,
          closeLabel.arg(closeAction == QLatin1String("minimize") ? currentMarked(minimizeName) : minimizeName), true),
      row(kCloseActionExit, closeLabel.arg(closeAction == QLatin1String("exit") ? currentMarked(exitName) : exitName),
          true),
      separator(),
      row(kHint, Text::tr("提示: 请通过标题栏关闭按钮执行关闭逻辑"), false),
      row(kHintCurrent, Text::tr("当前关闭行为: %1").arg(closeActionName(closeAction)), false),
  };
}

TaskbarBadge badgeFor(int total) {
  TaskbarBadge badge;
  // Zero and negative totals give the default badge, with count 0 and empty texts.
  if (total < 1) return badge;
  badge.count = total;
  badge.label = total > 99 ? QStringLiteral("99+") : QString::number(total);
  if (total <= 9)
    badge.icon = QStringLiteral("badge_%1").arg(total);
  else if (total <= 99)
    badge.icon = QStringLiteral("badge_10_99");
  else
    badge.icon = QStringLiteral("badge_99_plus");
  badge.description = Text::tr("%1 条未读消息").arg(badge.label);
  // The bar rises in steps: 1 to 9 give 12 to 28, 10 to 49 give 40 to 70, 50 to 99 give 80 to 95.
  // Multiplying before the integer division keeps the precision: 25 gives 40 + 450 / 39 = 51,
  // while 30 / 39 first would be 0.
  if (total <= 9)
    badge.progress = 2 * total + 10;
  else if (total <= 49)
    badge.progress = 40 + ((total - 10) * 30) / 39;
  else if (total <= 99)
    badge.progress = 80 + ((total - 50) * 15) / 49;
  else
    badge.progress = 100;
  return badge;
}

bool shouldFlash(int total, int lastTotal, std::optional<bool> windowVisible) {
  // An equal or falling total never flashes: 2 to 3 may, 3 to 3 and 3 to 2 do not.
  if (total <= lastTotal) return false;
  return !windowVisible.value_or(false);
}

}  // namespace tray
