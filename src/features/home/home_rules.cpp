#include "features/home/home_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace home_rules {

double sidebarWidth(double v) { return kSidebarExpanded - (kSidebarExpanded - kSidebarCollapsed) * v; }

double collapseButtonX(double v) { return kRailWidth + sidebarWidth(v) - 16; }

int rightPanelWidth(double windowWidth, bool leftCollapsed) {
  if (!std::isfinite(windowWidth)) return std::isinf(windowWidth) && windowWidth > 0 ? kPanelMax : kPanelMin;
  const double sidebar = leftCollapsed ? kSidebarCollapsed : kSidebarExpanded;
  const double width = windowWidth - (sidebar + kRailWidth + kStripWidth) - kCentralMinimum;
  return int(std::clamp(width, double(kPanelMin), double(kPanelMax)));
}

QString badgeText(qint64 count) {
  if (count <= 0) return {};
  if (count >= 100) return QStringLiteral("99+");
  return QString::number(count);
}

QString accountRefusalReason(bool exists, bool loggedIn, const QString &status, bool english) {
  if (!exists)
    return english ? QStringLiteral("The account does not exist or has been unbound. Refresh the account list and try again.")
                   : QStringLiteral("账号不存在或已解绑，请刷新账号列表后重试");
  if (!loggedIn)
    return english ? QStringLiteral("This account is not signed in and cannot open the chat panel yet.")
                   : QStringLiteral("账号未登录，暂不支持打开聊天面板");
  const QString s = status.trimmed().toLower();
  if (s == u"on") return {};
  if (s == u"off")
    return english ? QStringLiteral("The account is offline. Restore it to online first.")
                   : QStringLiteral("账号当前离线，请先恢复在线状态");
  if (s == u"expired")
    return english ? QStringLiteral("The account has expired. Renew it before opening chat.")
                   : QStringLiteral("账号已过期，请续期后再打开聊天");
  if (s == u"arrears")
    return english ? QStringLiteral("The account is in arrears. Resolve billing first.")
                   : QStringLiteral("账号处于欠费状态，请先处理欠费");
  if (s == u"ban")
    return english ? QStringLiteral("The account has been banned and cannot enter chat.")
                   : QStringLiteral("账号已封禁，无法进入聊天");
  return english ? QStringLiteral("The account status is abnormal (") + status + QStringLiteral(") and chat cannot be opened yet.")
                 : QStringLiteral("账号状态异常（") + status + QStringLiteral("），暂不支持打开聊天");
}

QString accountRefusalMessage(const QString &displayName, const QString &reason, bool english) {
  QString name = displayName.trimmed();
  if (name.isEmpty()) name = english ? QStringLiteral("Current account") : QStringLiteral("当前账号");
  return english ? name + QStringLiteral(" cannot open the chat panel: ") + reason
                 : name + QStringLiteral(" 当前不可打开聊天面板：") + reason;
}

QString rightPanelTitle(const QString &id, bool english) {
  struct Title {
    const char16_t *id;
    const char16_t *zh;
    const char16_t *en;
  };
  static constexpr Title kTitles[] = {
      {u"contact-card", u"名片管理", u"Contact card"},
      {u"translate", u"翻译设置", u"Translation"},
      {u"quick-reply", u"快捷回复", u"Quick replies"},
      {u"auto-reply", u"AI 自动回复", u"AI auto-reply"},
      {u"auto-follow", u"自动关注", u"Auto-follow"},
      {u"notifications", u"通知消息", u"Notifications"},
      {u"workstation-notifications", u"内部消息", u"Internal notices"},
  };
  for (const Title &t : kTitles)
    if (id == QStringView(t.id)) return QString::fromUtf16(english ? t.en : t.zh);
  return {};
}

qint64 toIntValue(const json::value *value) {
  if (!value || value->is_null()) return 0;
  if (value->is_int64()) return value->as_int64();
  if (value->is_uint64()) return qint64(std::min<quint64>(value->as_uint64(), quint64(INT64_MAX)));
  if (value->is_double()) {
    const double d = value->as_double();
    if (!std::isfinite(d)) return 0;
    return qint64(std::clamp(std::trunc(d), -9.2e18, 9.2e18));
  }
  QString text;
  if (value->is_string()) {
    text = json::toQString(value->as_string());
  } else if (value->is_bool()) {
    text = value->as_bool() ? QStringLiteral("true") : QStringLiteral("false");
  } else {
    return 0;  // a map or list has no integer text
  }
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  return ok ? n : 0;
}

qint64 pendingReviewCount(const json::value *summary) {
  const json::object *map = json::asObject(summary);
  if (!map || map->empty()) return 0;
  return std::max<qint64>(0, toIntValue(json::find(*map, "pending_review_count")));
}

namespace {
QString trimmedText(const json::value *v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return json::toQString(v->as_string()).trimmed();
  if (v->is_int64()) return QString::number(v->as_int64());
  if (v->is_uint64()) return QString::number(v->as_uint64());
  if (v->is_double()) return QString::number(v->as_double(), 'g', 17);
  if (v->is_bool()) return v->as_bool() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}
}  // namespace

QString statusEventAccountId(const json::object &payload) {
  if (const json::object *summary = json::asObject(json::find(payload, "account_summary"))) {
    const QString id = trimmedText(json::find(*summary, "tiktok_account_id"));
    if (!id.isEmpty()) return id;
  }
  return trimmedText(json::find(payload, "account_id"));
}

bool isNoticeConversation(const QString &accountId, const QString &conversationId) {
  const QString account = accountId.trimmed().toLower();
  const QString conversation = conversationId.trimmed().toLower();
  if (account.isEmpty() || conversation.isEmpty() || account == u"system") return true;
  for (const char16_t *id : {u"system", u"supervisor", u"broadcast"}) {
    const QString base = QString::fromUtf16(id);
    if (conversation == base || conversation == base + QStringLiteral("-demo")) return true;
  }
  return false;
}

ContactCardEntry contactCardEntry(bool hasConversation, bool noticeConversation, const QString &statusKind,
                                  bool cardExists, bool canView, bool panelOpen, bool english) {
  ContactCardEntry e;
  if (!hasConversation) {
    e.tooltip = english ? QStringLiteral("Select a conversation first") : QStringLiteral("请先选择一个会话");
    return e;
  }
  if (noticeConversation) {
    e.tooltip = english ? QStringLiteral("Internal notices do not support contact cards")
                        : QStringLiteral("内部通知不支持名片");
    return e;
  }
  e.enabled = true;
  const bool hasCard = statusKind == u"ready" && cardExists && canView;
  if (hasCard && !panelOpen) {
    e.attention = true;
    e.tooltip = english ? QStringLiteral("A card already exists. Click to open it.")
                        : QStringLiteral("已建档，点击打开名片管理");
  } else if (!hasCard && statusKind == u"empty") {
    e.tooltip = english ? QStringLiteral("No contact card exists for this conversation yet.")
                        : QStringLiteral("当前会话尚未创建名片");
  } else if (!hasCard && statusKind == u"restricted") {
    e.tooltip = english ? QStringLiteral("The current CS account cannot view contact cards.")
                        : QStringLiteral("当前客服无查看名片权限");
  } else if (!hasCard && statusKind == u"loading") {
    e.tooltip = english ? QStringLiteral("Syncing contact card status...") : QStringLiteral("正在同步当前会话名片状态");
  } else if (!hasCard && statusKind == u"error") {
    e.tooltip = english ? QStringLiteral("Failed to load the contact card status. Click to retry.")
                        : QStringLiteral("名片状态加载失败，点击可尝试重新打开");
  } else {
    e.tooltip = english ? QStringLiteral("Open contact card") : QStringLiteral("打开名片管理");
  }
  return e;
}

double breathStrength(double p) { return (1.0 - std::cos(2.0 * std::numbers::pi * p)) / 2.0; }

}  // namespace home_rules
