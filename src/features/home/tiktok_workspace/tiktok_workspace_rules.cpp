#include "tiktok_workspace_rules.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <boost/json.hpp>

#include "core/utils/account_display.h"

namespace tiktok_workspace {

namespace {
struct Text {
  Q_DECLARE_TR_FUNCTIONS(tiktok_workspace)
};

QString normalizedStatus(const Account &account) { return account.status.trimmed().toLower(); }

// A value of the DM status map as text: texts as they are, numbers and booleans in their
// usual form, anything else (absent, null, lists, maps) empty.
QString valueText(const boost::json::object &map, const char *key) {
  const boost::json::value *v = map.if_contains(key);
  if (!v) return {};
  switch (v->kind()) {
    case boost::json::kind::string: {
      const boost::json::string &s = v->get_string();
      return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    case boost::json::kind::int64: return QString::number(v->get_int64());
    case boost::json::kind::uint64: return QString::number(v->get_uint64());
    case boost::json::kind::double_: return QString::number(v->get_double());
    case boost::json::kind::bool_: return v->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return {};
  }
}

// `need_refresh` counts when it is the boolean true or the integer 1 (a text does not).
bool needsRefresh(const boost::json::object &map) {
  const boost::json::value *v = map.if_contains("need_refresh");
  if (!v) return false;
  if (v->is_bool()) return v->get_bool();
  if (v->is_int64()) return v->get_int64() == 1;
  if (v->is_uint64()) return v->get_uint64() == 1;
  return false;
}
}  // namespace

QString viewName(WorkspaceView view) {
  switch (view) {
    case WorkspaceView::permission: return QStringLiteral("permission");
    case WorkspaceView::loading: return QStringLiteral("loading");
    case WorkspaceView::workspace: return QStringLiteral("workspace");
    case WorkspaceView::empty: return QStringLiteral("empty");
  }
  return QStringLiteral("empty");
}

WorkspaceView chooseView(const ViewInputs &in) {
  if (!in.canViewMessages) return WorkspaceView::permission;
  const bool selected = !in.accountId.trimmed().isEmpty();
  const bool found = selected && in.accountFound;
  if (in.accountsLoading && (in.loadedAccounts == 0 || (selected && !found))) return WorkspaceView::loading;
  if (found) return WorkspaceView::workspace;
  return WorkspaceView::empty;
}

EmptySelectionFigures emptySelectionFigures(const QString &accountId, qint64 loadedAccounts, qint64 loggedInCount,
                                            qint64 totalUnread) {
  if (!accountId.trimmed().isEmpty()) return {};
  return {loadedAccounts, loggedInCount, totalUnread};
}

bool isCompactLayout(double availableWidth) { return !(availableWidth >= kWideLayoutFrom); }

double overviewHandleX(bool overviewCollapsed) { return overviewCollapsed ? kHandleClosedX : kHandleOpenX; }

QString overviewHandleTooltip(bool collapsed) {
  return collapsed ? Text::tr("展开账号面板") : Text::tr("隐藏账号面板");
}

QString overviewHandleLabel(bool collapsed) { return collapsed ? Text::tr("账号面板") : Text::tr("收起面板"); }

double sheetHeightFactor(double windowHeight) { return windowHeight >= kSheetTallWindowFrom ? 0.84 : 0.9; }

Size dialogContentSize(double windowWidth, double windowHeight) {
  const double w = std::max(0.0, windowWidth - 2 * kDialogSideMargin);
  const double h = std::max(0.0, windowHeight - 2 * kDialogEndMargin);
  return {std::min(kDialogMaxWidth, w), std::min(kDialogMaxHeight, h)};
}

StateChip accountState(const Account &account) {
  const QString icon = account.isLoggedIn ? QStringLiteral("shield_check") : QStringLiteral("lock");
  if (!account.isLoggedIn) return {Text::tr("未登录"), QStringLiteral("neutral"), icon};
  const QString s = normalizedStatus(account);
  if (s == QLatin1String("on")) return {Text::tr("账号在线"), QStringLiteral("primary"), icon};
  if (s == QLatin1String("off")) return {Text::tr("账号离线"), QStringLiteral("neutral"), icon};
  if (s == QLatin1String("expired")) return {Text::tr("账号过期"), QStringLiteral("warning"), icon};
  if (s == QLatin1String("arrears")) return {Text::tr("账号欠费"), QStringLiteral("warning"), icon};
  if (s == QLatin1String("ban")) return {Text::tr("账号封禁"), QStringLiteral("error"), icon};
  return {Text::tr("状态异常"), QStringLiteral("neutral"), icon};
}

StateChip dmConnectionState(const std::optional<boost::json::object> &status) {
  const boost::json::object empty;
  const boost::json::object &map = status ? *status : empty;
  const QString s = valueText(map, "status").trimmed().toLower();
  const QString reason = valueText(map, "reason").trimmed().toLower();
  const QString message = valueText(map, "message").trimmed().toLower();
  const auto has = [](const QString &text, const char *part) { return text.contains(QLatin1String(part)); };
  if (needsRefresh(map) || has(s, "refresh") || has(reason, "refresh") || has(reason, "credential"))
    return {Text::tr("DM 待刷新"), QStringLiteral("warning"), QStringLiteral("key_off")};
  if (has(s, "disconnect")) return {Text::tr("DM 异常"), QStringLiteral("error"), QStringLiteral("error")};
  if (has(s, "connected") || s == QLatin1String("direct") || s == QLatin1String("online"))
    return {Text::tr("DM 已连接"), QStringLiteral("success"), QStringLiteral("broadcast")};
  if (has(s, "connect") || has(s, "pending") || has(s, "retry") || has(message, "retry"))
    return {Text::tr("DM 连接中"), QStringLiteral("primary"), QStringLiteral("sync")};
  if (has(s, "error") || has(s, "failed") || has(reason, "error") || has(reason, "failed"))
    return {Text::tr("DM 异常"), QStringLiteral("error"), QStringLiteral("error")};
  return {Text::tr("DM 待初始化"), QStringLiteral("neutral"), QStringLiteral("hourglass")};
}

QString tiktokIdLine(const Account &account) {
  const QString id = account.tiktokId.trimmed();
  if (id.isEmpty()) return Text::tr("未配置 TikTok ID");
  return QLatin1Char('@') + id;
}

QString avatarInitial(const QString &name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("T");
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = finder.toNextBoundary();
  return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

QString areaPillText(const Account &account) {
  const QString area = account.areaName.trimmed();
  if (area.isEmpty() && account.labelName.trimmed().isEmpty()) return {};
  if (area.isEmpty()) return Text::tr("地区未设置");
  return account_display::localizedAreaName(account.areaName, account.areaCode);
}

QString labelPillText(const Account &account) { return account.labelName.trimmed(); }

QString infoMetricText(const QString &label, qint64 value) { return label + QLatin1Char(' ') + QString::number(value); }

bool metricHighlighted(qint64 value) { return value > 0; }

QString startConversationDisabledReason(const Account &account, bool canSendMessages, bool canAddConversations) {
  if (!canSendMessages) return Text::tr("当前客服账号没有发送消息权限，暂时无法添加会话");
  if (!canAddConversations) return Text::tr("当前客服账号没有添加会话权限，暂时无法使用该入口");
  if (!account.isLoggedIn) return Text::tr("当前 TikTok 账号未登录，暂时无法添加会话");
  const QString s = normalizedStatus(account);
  if (s == QLatin1String("on")) return {};
  if (s == QLatin1String("off")) return Text::tr("当前 TikTok 账号离线，暂时无法添加会话");
  if (s == QLatin1String("expired")) return Text::tr("当前 TikTok 账号已过期，暂时无法添加会话");
  if (s == QLatin1String("arrears")) return Text::tr("当前 TikTok 账号欠费，暂时无法添加会话");
  if (s == QLatin1String("ban")) return Text::tr("当前 TikTok 账号已封禁，暂时无法添加会话");
  return Text::tr("当前 TikTok 账号状态异常，暂时无法添加会话");
}

}  // namespace tiktok_workspace
