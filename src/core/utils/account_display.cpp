#include "core/utils/account_display.h"

#include <QList>
#include <QPair>
#include <algorithm>
#include <cmath>

namespace account_display {

namespace {

struct Region {
  const char *code;
  const char *zh;
  const char *en;
};
const Region kRegions[] = {
    {"US", "美国", "United States"},   {"GB", "英国", "United Kingdom"}, {"CN", "中国", "China"},
    {"JP", "日本", "Japan"},           {"DE", "德国", "Germany"},        {"FR", "法国", "France"},
    {"IT", "意大利", "Italy"},         {"ES", "西班牙", "Spain"},        {"CA", "加拿大", "Canada"},
    {"AU", "澳大利亚", "Australia"},   {"SG", "新加坡", "Singapore"},    {"MY", "马来西亚", "Malaysia"},
    {"TH", "泰国", "Thailand"},        {"VN", "越南", "Vietnam"},        {"PH", "菲律宾", "Philippines"},
    {"ID", "印度尼西亚", "Indonesia"}, {"KR", "韩国", "South Korea"},
};

QString norm(const QString &s) { return s.trimmed().toLower(); }

bool oneOf(const QString &s, std::initializer_list<const char *> words) {
  for (const char *w : words)
    if (s == QLatin1String(w)) return true;
  return false;
}

}  // namespace

QString localizedAreaName(const QString &areaName, const QString &areaCode, bool english) {
  const QString name = areaName.trimmed();
  if (!english) return name;
  const QString code = areaCode.trimmed().toUpper();
  if (!code.isEmpty())
    for (const Region &r : kRegions)
      if (code == QLatin1String(r.code)) return QString::fromUtf8(r.en);
  for (const Region &r : kRegions)
    if (name == QString::fromUtf8(r.zh)) return QString::fromUtf8(r.en);
  return name;
}

QStringList areasInShownOrder(QStringList areaNames, bool english) {
  QList<QPair<QString, QString>> labelled;
  labelled.reserve(areaNames.size());
  for (const QString &name : areaNames) labelled.append({localizedAreaName(name, QString(), english), name});
  std::stable_sort(labelled.begin(), labelled.end(), [](const auto &a, const auto &b) {
    const int folded = QString::compare(a.first, b.first, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.first < b.first;
  });
  for (qsizetype i = 0; i < labelled.size(); ++i) areaNames[i] = labelled[i].second;
  return areaNames;
}

QString areaText(const QString &areaName, const QString &areaCode, bool english) {
  if (areaName.trimmed().isEmpty()) return QStringLiteral("-");
  return localizedAreaName(areaName, areaCode, english);
}

QString proxyModeLabel(const QString &proxyMode, bool english) {
  const QString m = norm(proxyMode);
  if (m == QLatin1String("disabled")) return tr2(english, "已禁用", "Disabled");
  if (m == QLatin1String("global")) return tr2(english, "全局代理", "Global proxy");
  if (m == QLatin1String("session")) return tr2(english, "会话代理", "Session proxy");
  return proxyMode;
}

QString cardProxyText(const QString &proxyMode, const QString &proxy, bool english) {
  if (proxyMode == QLatin1String("disabled")) return tr2(english, "已禁用", "Disabled");
  if (!proxy.trimmed().isEmpty()) return proxy.trimmed();
  if (proxyMode == QLatin1String("global")) return tr2(english, "全局代理", "Global proxy");
  if (proxyMode == QLatin1String("session")) return tr2(english, "会话代理", "Session proxy");
  if (!proxyMode.trimmed().isEmpty()) return proxyMode;
  return tr2(english, "已禁用", "Disabled");
}

QString popoverProxyText(const QString &proxyMode, const QString &proxy, bool english) {
  if (proxyMode == QLatin1String("disabled")) return tr2(english, "已禁用", "Disabled");
  QString text = proxyModeLabel(proxyMode, english);
  if (!proxy.isEmpty()) text += QStringLiteral(" · ") + proxy;
  return text;
}

bool isKnownDmStatus(const QString &s) {
  return oneOf(s, {"connected",
                   "managed_by_commercial",
                   "proxy_fallback_direct",
                   "queued_auth",
                   "auth_refreshing",
                   "queued_connect",
                   "node_offline_reassigning",
                   "credential_updated",
                   "refreshing",
                   "reconnecting",
                   "connection_mode_updated",
                   "connecting",
                   "switch_proxy_retry",
                   "need_refresh",
                   "refresh_failed",
                   "connect_failed",
                   "disconnected",
                   "offline",
                   "ready",
                   "pending"});
}

QString normalizedDmStatus(const QString &statusIn, const QString &reasonIn, const QString &messageIn) {
  const QString status = norm(statusIn);
  const QString reason = norm(reasonIn);
  const QString combined = reason + QLatin1Char(' ') + norm(messageIn);
  auto has = [&](const char *s) { return combined.contains(QString::fromUtf8(s)); };

  if (reason == QLatin1String("heartbeat_only_direct") || has("直连仅收到心跳"))
    return QStringLiteral("switch_proxy_retry");
  if (isKnownDmStatus(status)) {
    if (oneOf(status, {"credential_updated", "connecting", "reconnecting", "connection_mode_updated",
                       "switch_proxy_retry", "ready", "pending"}) &&
        has("已连接"))
      return reason == QLatin1String("proxy_unavailable") ? QStringLiteral("proxy_fallback_direct")
                                                          : QStringLiteral("connected");
    return status;
  }
  if (oneOf(status, {"success", "online"})) return QStringLiteral("connected");
  if (oneOf(status, {"credential_saved", "credential_ready", "access_key_updated"})) return QStringLiteral("ready");
  if (oneOf(status, {"auth_failed", "token_invalid", "token_expired"})) return QStringLiteral("need_refresh");
  if (oneOf(status, {"failed", "error"})) return QStringLiteral("connect_failed");
  if (reason == QLatin1String("proxy_unavailable")) return QStringLiteral("proxy_fallback_direct");
  if (has("直连") && has("连接")) return QStringLiteral("proxy_fallback_direct");
  if (has("已连接")) return QStringLiteral("connected");
  if (has("重连") || has("连接中")) return QStringLiteral("connecting");
  if (has("待初始化")) return QStringLiteral("pending");
  if (has("断开")) return QStringLiteral("disconnected");
  if (has("失败")) return QStringLiteral("connect_failed");
  if (has("刷新")) return QStringLiteral("need_refresh");
  if (has("connectable_snapshot") || has("status_empty_fallback")) return QStringLiteral("pending");
  return {};
}

DmTag dmTag(const QString &s, const QString &reasonIn, const QString &line1RuntimeState, bool refreshing,
            bool english) {
  auto tag = [&](const char *zh, const char *en, const char *icon, const char *color) {
    return DmTag{tr2(english, zh, en), QString::fromLatin1(icon), QString::fromLatin1(color)};
  };
  if (refreshing) return tag("DM刷新中", "DM refreshing", "sync", "primary");
  const bool proxyUnavailable = norm(reasonIn) == QLatin1String("proxy_unavailable");
  if (s == QLatin1String("connected"))
    return proxyUnavailable ? tag("DM已连接(直连)", "DM connected (direct)", "wifi", "orange")
                            : tag("DM已连接", "DM connected", "wifi", "green");
  if (oneOf(s, {"queued_auth", "auth_refreshing"})) return tag("DM刷新中", "DM refreshing", "sync", "primary");
  if (oneOf(s, {"queued_connect", "node_offline_reassigning", "connecting"}))
    return tag("DM连接中", "DM connecting", "sync", "primary");
  if (s == QLatin1String("proxy_fallback_direct"))
    return tag("代理异常(直连)", "Proxy unavailable (direct)", "swap", "orange");
  if (oneOf(s, {"credential_updated", "refreshing", "reconnecting", "switch_proxy_retry"}))
    return tag("DM重连中", "DM reconnecting", "sync", "primary");
  if (s == QLatin1String("connection_mode_updated")) return tag("模式切换中", "Switching mode", "sync", "primary");
  if (s == QLatin1String("need_refresh")) return tag("DM待刷新", "DM needs refresh", "refresh", "orange");
  if (s == QLatin1String("refresh_failed")) return tag("DM刷新失败", "DM refresh failed", "error", "error");
  if (s == QLatin1String("connect_failed")) return tag("DM连接失败", "DM connection failed", "error", "error");
  if (s == QLatin1String("disconnected")) return tag("DM已断开", "DM disconnected", "wifi_off", "muted");
  if (s == QLatin1String("offline")) return tag("DM离线", "DM offline", "wifi_off", "muted");
  if (oneOf(s, {"ready", "pending"})) return tag("DM待初始化", "DM pending init", "clock", "secondary");
  if (s == QLatin1String("managed_by_commercial")) {
    const QString l1 = norm(line1RuntimeState);
    if (l1.isEmpty()) return tag("线路1", "Line 1", "cloud_done", "primary");
    if (l1 == QLatin1String("connected")) return tag("线路1已连接", "Line 1 online", "cloud_done", "primary");
    if (oneOf(l1, {"connecting", "reconnecting"})) return tag("线路1连接中", "Line 1 connecting", "sync", "primary");
    if (l1 == QLatin1String("disconnected")) return tag("线路1未连接", "Line 1 offline", "cloud_off", "error");
    if (l1 == QLatin1String("failed")) return tag("线路1失败", "Line 1 failed", "error", "error");
    if (l1 == QLatin1String("degraded")) return tag("线路1降级", "Line 1 degraded", "cloud_queue", "tertiary");
    return tag("线路1待同步", "Line 1 syncing", "cloud_sync", "secondary");
  }
  return tag("DM状态未知", "DM status unknown", "help", "muted");
}

QString friendlyDmStatusText(const QString &text, bool english) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return t;
  const QString l = t.toLower();
  if (l.contains(QLatin1String("connectable_snapshot")) || l.contains(QLatin1String("status_empty_fallback")))
    return tr2(english, "私信连接状态待确认", "DM connection state pending confirmation");
  if (l.contains(QLatin1String("access_key")) || l.contains(QLatin1String("credential")) ||
      l.contains(QLatin1String("token_invalid")) || l.contains(QLatin1String("token_expired")) ||
      l.contains(QLatin1String("auth_failed")))
    return tr2(english, "私信连接凭证需要刷新", "DM credentials need refresh");
  if (l == QLatin1String("proxy_unavailable"))
    return tr2(english, "代理不可用，当前尝试直连", "Proxy unavailable, trying direct connection");
  if (l == QLatin1String("heartbeat_only_direct") || l.contains(QString::fromUtf8("直连仅收到心跳")))
    return tr2(english, "直连仅收到心跳，正在切回账号代理重试",
               "Direct mode only received heartbeat. Switching back to account proxy.");
  return t;
}

bool hasDmTag(const QString &status, const QString &reason, const QString &message, bool refreshing) {
  return refreshing || !status.trimmed().isEmpty() || !reason.trimmed().isEmpty() || !message.trimmed().isEmpty();
}

std::optional<QString> dmStatusTooltip(const QString &status, const QString &reason, const QString &message,
                                       const QString &line1RuntimeState, const QString &line1LastError, bool refreshing,
                                       bool english) {
  const QString normalized = normalizedDmStatus(status, reason, message);
  const bool commercial = normalized == QLatin1String("managed_by_commercial");
  if (commercial && norm(line1RuntimeState) == QLatin1String("connected")) return std::nullopt;
  const DmTag tag = dmTag(normalized, reason, line1RuntimeState, refreshing, english);
  const QString sep = QStringLiteral(": ");
  QStringList lines;
  lines << tr2(english, "状态", "Status") + sep + tag.label;
  if (!commercial) {
    const QString m = friendlyDmStatusText(message, english);
    if (!m.isEmpty()) lines << tr2(english, "说明", "Details") + sep + m;
    const QString r = friendlyDmStatusText(reason, english);
    if (!r.isEmpty()) lines << tr2(english, "原因", "Reason") + sep + r;
  }
  QString err = line1LastError.trimmed();
  if (!err.isEmpty()) {
    if (err.size() > 300) err = err.left(300) + QStringLiteral("…");
    lines << tr2(english, "线路1错误", "Line 1 error") + sep + err;
  }
  lines << tr2(english, "最近通知补抓: 暂无记录", "Recent notification fetch: no record");
  return lines.join(QLatin1Char('\n'));
}

QString statusColor(const QString &s) {
  if (s == QLatin1String("on")) return QStringLiteral("green");
  if (s == QLatin1String("expired")) return QStringLiteral("orange");
  if (s == QLatin1String("arrears") || s == QLatin1String("ban")) return QStringLiteral("red");
  return QStringLiteral("grey");
}

QString cardStatusLabel(const QString &s, bool english) {
  if (s == QLatin1String("on")) return tr2(english, "在线", "Online");
  if (s == QLatin1String("off")) return tr2(english, "离线", "Offline");
  if (s == QLatin1String("expired")) return tr2(english, "已过期", "Expired");
  if (s == QLatin1String("arrears")) return tr2(english, "欠费", "Overdue");
  if (s == QLatin1String("ban")) return tr2(english, "已封禁", "Banned");
  return tr2(english, "未知状态", "Unknown status");
}

QString popoverStatusLabel(const QString &s, bool english) {
  if (s == QLatin1String("on")) return tr2(english, "在线", "Online");
  if (s == QLatin1String("expired")) return tr2(english, "掉线", "Expired");
  if (s == QLatin1String("arrears")) return tr2(english, "欠费", "Overdue");
  if (s == QLatin1String("ban")) return tr2(english, "封禁", "Banned");
  return tr2(english, "离线", "Offline");
}

QString chatBlockedDetail(const QString &status, bool english) {
  const QString s = norm(status);
  if (s == QLatin1String("off")) return tr2(english, "账号当前离线", "Account is offline");
  if (s == QLatin1String("expired")) return tr2(english, "账号已过期", "Account has expired");
  if (s == QLatin1String("arrears")) return tr2(english, "账号欠费", "Account payment is overdue");
  if (s == QLatin1String("ban")) return tr2(english, "账号已封禁", "Account is banned");
  if (s == QLatin1String("on")) return tr2(english, "账号登录态异常", "Account sign-in state is invalid");
  return english ? QStringLiteral("Unexpected account status (") + status + QLatin1Char(')')
                 : QString::fromUtf8("账号状态异常（") + status + QString::fromUtf8("）");
}

QString blockedActionReason(const QString &status, bool english) {
  const QString s = norm(status);
  if (s == QLatin1String("off")) return tr2(english, "账号当前离线", "The account is offline");
  if (s == QLatin1String("expired")) return tr2(english, "账号已过期", "The account has expired");
  if (s == QLatin1String("arrears")) return tr2(english, "账号处于欠费状态", "The account is in arrears");
  if (s == QLatin1String("ban")) return tr2(english, "账号已封禁", "The account has been banned");
  if (s == QLatin1String("on")) return tr2(english, "账号登录态异常", "The account sign-in state is abnormal");
  return english ? QStringLiteral("The account status is abnormal (") + status + QLatin1Char(')')
                 : QString::fromUtf8("账号状态异常（") + status + QString::fromUtf8("）");
}

QString badgeText(qint64 count) { return count >= 100 ? QStringLiteral("99+") : QString::number(count); }

QString formatCount(qint64 value, bool english) {
  auto scaled = [&](double divisor, const char *unit) {
    return QString::number(double(value) / divisor, 'f', 1) + QString::fromUtf8(unit);
  };
  if (english) {
    if (value >= 1'000'000'000) return scaled(1e9, "B");
    if (value >= 1'000'000) return scaled(1e6, "M");
    if (value >= 1'000) return scaled(1e3, "K");
  } else {
    if (value >= 100'000'000) return scaled(1e8, "亿");
    if (value >= 10'000) return scaled(1e4, "万");
  }
  return QString::number(value);
}

QString formatRelativeTime(const QDateTime &time, qint64 nowMs, bool english) {
  const qint64 diff = nowMs - time.toMSecsSinceEpoch();
  constexpr qint64 kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;
  if (diff < kMinute) return tr2(english, "刚刚", "Just now");
  if (diff < kHour) return QString::number(diff / kMinute) + tr2(english, " 分钟前", " min ago");
  if (diff < kDay) return QString::number(diff / kHour) + tr2(english, " 小时前", " hr ago");
  if (diff < 7 * kDay) return QString::number(diff / kDay) + tr2(english, " 天前", " d ago");
  return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString onlineRate(qint64 online, qint64 total) {
  if (total <= 0) return QStringLiteral("0");
  return QString::number(std::llround(double(online) * 100.0 / double(total)));
}

QString fingerprintText(bool hasFingerprint, bool hasCloudFingerprint, bool english) {
  if (hasFingerprint) return tr2(english, "已配置", "Configured");
  if (hasCloudFingerprint) return tr2(english, "云端已配置", "Configured in cloud");
  return tr2(english, "未配置", "Not configured");
}

QString accountTypeLabel(const QString &type, bool english) {
  const QString t = norm(type);
  if (t.isEmpty()) return QStringLiteral("-");
  if (t == QLatin1String("business")) return tr2(english, "企业账号", "Business account");
  if (oneOf(t, {"ordinary", "personal", "normal", "user"})) return tr2(english, "普通账号", "Personal account");
  return type;
}

int remainingLockDays(const std::optional<QDateTime> &changedAt, qint64 nowMs, int periodDays) {
  if (!changedAt) return 0;
  const qint64 hours = (nowMs - changedAt->toMSecsSinceEpoch()) / 3'600'000;  // truncated
  const double left = std::ceil(double(periodDays) - double(hours) / 24.0);
  return left < 1 ? 0 : int(left);
}

QString profileFieldLabel(const QString &field, bool english) {
  if (field == QLatin1String("username")) return tr2(english, "用户名", "Username");
  if (field == QLatin1String("nickname")) return tr2(english, "昵称", "Nickname");
  if (field == QLatin1String("signature")) return tr2(english, "个性签名", "Signature");
  if (field == QLatin1String("bio_url")) return tr2(english, "网站链接", "Website URL");
  if (field == QLatin1String("bio_email")) return tr2(english, "联系邮箱", "Contact email");
  if (!field.isEmpty()) return field;
  return tr2(english, "账号资料", "Account profile");
}

QString ReorderDecision::warning(bool english) const {
  if (kind == RefusePinnedArea)
    return tr2(english, "无法移动到顶置区域，请先取消其他账号的顶置",
               "Cannot move into the pinned area. Unpin the target account first.");
  if (kind == RefusePinnedDrag)
    return tr2(english, "顶置账号无法拖动，请先取消顶置", "Pinned accounts cannot be dragged. Unpin them first.");
  return {};
}

ReorderDecision adjustReorder(int oldIndex, int newIndex, int pinnedCount) {
  ReorderDecision d;
  const int p = pinnedCount;
  if (p > 0) {
    if (oldIndex == p || newIndex == p) return d;  // the divider's place: ignored silently
    if (oldIndex > p) --oldIndex;
    if (newIndex > p) --newIndex;
  }
  if (oldIndex >= p && newIndex < p) {
    d.kind = ReorderDecision::RefusePinnedArea;
    return d;
  }
  if (oldIndex < p) {
    d.kind = ReorderDecision::RefusePinnedDrag;
    return d;
  }
  if (oldIndex < newIndex) --newIndex;
  d.kind = ReorderDecision::Accept;
  d.oldIndex = oldIndex;
  d.newIndex = newIndex;
  return d;
}

}  // namespace account_display
