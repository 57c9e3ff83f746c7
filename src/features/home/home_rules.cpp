/*
 * Computes the home screen's geometry, texts and readings of backend values from the arguments
 * alone, keeping no state between calls. HomeScreenState asks it for refusal reasons, panel
 * titles, widths and badge counts and then acts on the answers. Odd input such as a non-finite
 * width, a null JSON value or an unknown id ends in a defined fallback instead of an error.
 */
#include "features/home/home_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QCoreApplication>

namespace home_rules {

namespace {
// Gives tr() the context "home_rules", the same one QT_TRANSLATE_NOOP names in the title table, so
// both find their translations in one place.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(home_rules)
};
}  // namespace

// Halfway through the animation, v = 0.5 gives 280 − 108 = 172.
double sidebarWidth(double v) { return kSidebarExpanded - (kSidebarExpanded - kSidebarCollapsed) * v; }

// Runs from 64 + 280 − 16 = 328 when expanded to 64 + 64 − 16 = 112 when collapsed.
double collapseButtonX(double v) { return kRailWidth + sidebarWidth(v) - 16; }

int rightPanelWidth(double windowWidth, bool leftCollapsed) {
  if (!std::isfinite(windowWidth)) return std::isinf(windowWidth) && windowWidth > 0 ? kPanelMax : kPanelMin;
  const double sidebar = leftCollapsed ? kSidebarCollapsed : kSidebarExpanded;
  // A window 1100 wide with the sidebar open leaves 1100 − 408 − 460 = 232; with it folded the
  // remainder is 448, which is cut to 320.
  const double width = windowWidth - (sidebar + kRailWidth + kStripWidth) - kCentralMinimum;
  return int(std::clamp(width, double(kPanelMin), double(kPanelMax)));
}

// Written as a negated >= because every comparison with NaN is false, which makes NaN fold.
// Exactly 1168 does not fold.
bool sidebarFoldsItself(double windowWidth) { return !(windowWidth >= kSidebarFoldBelow); }

QString badgeText(qint64 count) {
  if (count <= 0) return {};
  if (count >= 100) return QStringLiteral("99+");
  return QString::number(count);
}

QString accountRefusalReason(bool exists, bool loggedIn, const QString &status) {
  if (!exists) return Text::tr("账号不存在或已解绑，请刷新账号列表后重试");
  if (!loggedIn) return Text::tr("账号未登录，暂不支持打开聊天面板");
  const QString s = status.trimmed().toLower();
  if (s == u"on") return {};
  if (s == u"off") return Text::tr("账号当前离线，请先恢复在线状态");
  if (s == u"expired") return Text::tr("账号已过期，请续期后再打开聊天");
  if (s == u"arrears") return Text::tr("账号处于欠费状态，请先处理欠费");
  if (s == u"ban") return Text::tr("账号已封禁，无法进入聊天");
  // Quotes the status as stored, not the lower-cased copy used for matching.
  return Text::tr("账号状态异常（%1），暂不支持打开聊天").arg(status);
}

QString accountRefusalMessage(const QString &displayName, const QString &reason) {
  QString name = displayName.trimmed();
  if (name.isEmpty()) name = Text::tr("当前账号");
  // The two-argument arg() fills both places in one pass, so a "%2" inside a display name is not
  // replaced by the reason.
  return Text::tr("%1 当前不可打开聊天面板：%2").arg(name, reason);
}

QString rightPanelTitle(const QString &id) {
  struct Title {
    const char16_t *id;
    const char *text;
  };
  // Also serves as the list of known panels, since switchRightPanel refuses an id whose title is
  // empty. The texts are only marked here and translated on each call, so they follow a language
  // change.
  static constexpr Title kTitles[] = {
      {u"contact-card", QT_TRANSLATE_NOOP("home_rules", "名片管理")},
      {u"translate", QT_TRANSLATE_NOOP("home_rules", "翻译设置")},
      {u"quick-reply", QT_TRANSLATE_NOOP("home_rules", "快捷回复")},
      {u"auto-reply", QT_TRANSLATE_NOOP("home_rules", "AI 自动回复")},
      {u"auto-follow", QT_TRANSLATE_NOOP("home_rules", "自动关注")},
      {u"notifications", QT_TRANSLATE_NOOP("home_rules", "通知消息")},
      {u"workstation-notifications", QT_TRANSLATE_NOOP("home_rules", "内部消息")},
  };
  for (const Title &t : kTitles)
    if (id == QStringView(t.id)) return Text::tr(t.text);
  return {};
}

qint64 toIntValue(const json::value *value) {
  if (!value || value->is_null()) return 0;
  if (value->is_int64()) return value->as_int64();
  // Capped first, because a larger unsigned value would turn negative in qint64.
  if (value->is_uint64()) return qint64(std::min<quint64>(value->as_uint64(), quint64(INT64_MAX)));
  if (value->is_double()) {
    const double d = value->as_double();
    if (!std::isfinite(d)) return 0;
    // The bounds lie just inside the qint64 range, so the conversion cannot overflow; −2.9 becomes
    // −2.
    return qint64(std::clamp(std::trunc(d), -9.2e18, 9.2e18));
  }
  QString text;
  if (value->is_string()) {
    text = json::toQString(value->as_string());
  } else if (value->is_bool()) {
    // Neither word parses as a number, so a boolean ends up as 0.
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
  // Seventeen significant digits are enough to tell any two doubles apart.
  if (v->is_double()) return QString::number(v->as_double(), 'g', 17);
  if (v->is_bool()) return v->as_bool() ? QStringLiteral("true") : QStringLiteral("false");
  return {};
}
}  // namespace

QString statusEventAccountId(const json::object &payload) {
  if (const json::object *summary = json::asObject(json::find(payload, "account_summary"))) {
    const QString id = trimmedText(json::find(*summary, "tiktok_account_id"));
    // A blank id in the summary counts as missing and falls through to the payload's own id.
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
    // " Broadcast-Demo " matches after trimming and lower-casing; "system-2" does not.
    if (conversation == base || conversation == base + QStringLiteral("-demo")) return true;
  }
  return false;
}

ContactCardEntry contactCardEntry(bool hasConversation, bool noticeConversation, const QString &statusKind,
                                  bool cardExists, bool canView, bool panelOpen) {
  ContactCardEntry e;
  if (!hasConversation) {
    e.tooltip = Text::tr("请先选择一个会话");
    return e;
  }
  if (noticeConversation) {
    e.tooltip = Text::tr("内部通知不支持名片");
    return e;
  }
  e.enabled = true;
  // All three conditions are needed: a "ready" status without a card or without the right to view
  // it gets the plain tooltip at the end, as does a card whose panel is already open.
  const bool hasCard = statusKind == u"ready" && cardExists && canView;
  if (hasCard && !panelOpen) {
    e.attention = true;
    e.tooltip = Text::tr("已建档，点击打开名片管理");
  } else if (!hasCard && statusKind == u"empty") {
    e.tooltip = Text::tr("当前会话尚未创建名片");
  } else if (!hasCard && statusKind == u"restricted") {
    e.tooltip = Text::tr("当前客服无查看名片权限");
  } else if (!hasCard && statusKind == u"loading") {
    e.tooltip = Text::tr("正在同步当前会话名片状态");
  } else if (!hasCard && statusKind == u"error") {
    e.tooltip = Text::tr("名片状态加载失败，点击可尝试重新打开");
  } else {
    e.tooltip = Text::tr("打开名片管理");
  }
  return e;
}

// Gives 0 at p = 0, 0.5 at 0.25, 1 at 0.5 and 0 again at 1, so a repeating pulse has no jump.
double breathStrength(double p) { return (1.0 - std::cos(2.0 * std::numbers::pi * p)) / 2.0; }

}  // namespace home_rules
