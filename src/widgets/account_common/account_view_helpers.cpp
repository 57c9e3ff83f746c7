/*
 * Turns the loosely typed maps that QML passes for an account and its permissions into typed
 * values, hands them to the rules in account_menu and account_display, and packs the answers into
 * maps and lists QML can bind to. Opening a profile, copying text and confirming with a toast go
 * through services looked up on the window's runtime, and do nothing without one. The object keeps
 * no state beyond the guarded runtime pointer, so its methods can be called in any order.
 */
#include "widgets/account_common/account_view_helpers.h"

#include <QDateTime>

#include "core/services/desktop_actions.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/account_display.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/logging.h"
#include "core/utils/proxy_mask.h"
#include "core/utils/tiktok_profile_url.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "widgets/account_common/account_context_menu_rules.h"

namespace {
// A key missing from the map gives an invalid QVariant, which converts to "" here and to 0 or
// false in the two readers below, so an incomplete map reads as empty values instead of failing.
QString textOf(const QVariantMap &m, const char *key) { return m.value(QLatin1String(key)).toString(); }
qint64 intOf(const QVariantMap &m, const char *key) { return m.value(QLatin1String(key)).toLongLong(); }
bool boolOf(const QVariantMap &m, const char *key) { return m.value(QLatin1String(key)).toBool(); }

// A permission absent from the map reads as false, so a map that has not been filled yet grants
// nothing.
account_menu::Permissions permissionsOf(const QVariantMap &p) {
  account_menu::Permissions out;
  out.canViewAccountInfo = boolOf(p, "canViewAccountInfo");
  out.canEditAccountInfo = boolOf(p, "canEditAccountInfo");
  out.canUpdateAccountProfile = boolOf(p, "canUpdateAccountProfile");
  return out;
}
account_menu::AccountState menuStateOf(const QVariantMap &a) {
  account_menu::AccountState s;
  s.isLoggedIn = boolOf(a, "isLoggedIn");
  s.isPinned = boolOf(a, "isPinned");
  s.hasCookie = boolOf(a, "hasCookie");
  s.tiktokId = textOf(a, "tiktokId");
  s.email = textOf(a, "email");
  return s;
}
// Folds the backend's status into a closed set of five keys. The comparison is exact, so "ON", an
// empty status and an unknown one all become "off".
QString statusKey(const QString &status) {
  if (status == QLatin1String("on")) return QStringLiteral("on");
  if (status == QLatin1String("expired")) return QStringLiteral("expired");
  if (status == QLatin1String("arrears")) return QStringLiteral("arrears");
  if (status == QLatin1String("ban")) return QStringLiteral("ban");
  return QStringLiteral("off");
}
}  // namespace

AccountViewHelpers::AccountViewHelpers(WindowRuntime *runtime, QObject *parent) : QObject(parent), _runtime(runtime) {}

AccountViewHelpers *AccountViewHelpers::create(QQmlEngine *qmlEngine, QJSEngine *) {
  auto *helpers = new AccountViewHelpers(WindowRuntime::fromEngine(qmlEngine));
  // The helper has no parent, so ownership is given to the engine explicitly; the engine deletes
  // it.
  QJSEngine::setObjectOwnership(helpers, QJSEngine::JavaScriptOwnership);
  return helpers;
}

QString AccountViewHelpers::maskProxy(const QString &proxy) const { return maskProxyCredentials(proxy); }

QString AccountViewHelpers::areaLabel(const QString &areaName, const QString &) const {
  return account_display::localizedAreaName(areaName, QString());
}

QStringList AccountViewHelpers::areasInShownOrder(const QStringList &areaNames, const QString &) const {
  return account_display::areasInShownOrder(areaNames);
}

QString AccountViewHelpers::profileUrl(const QString &handle) const {
  const QUrl url = tiktokProfileUrl(handle);
  // FullyEncoded leaves special and non-ASCII characters percent-encoded, so the text can be used
  // as an address as it stands.
  return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

bool AccountViewHelpers::openProfile(const QString &handle) {
  const QUrl url = tiktokProfileUrl(handle);
  // The scheme is tested here as well as the validity, so an address that is not https is not
  // handed to the desktop. A missing runtime gives the same false.
  if (!_runtime || !url.isValid() || url.scheme() != QLatin1String("https")) return false;
  return _runtime->service<DesktopActionsPort>().openUrl(url);
}

void AccountViewHelpers::copyText(const QString &text) {
  if (!_runtime) return;
  _runtime->service<DesktopActionsPort>().copyText(text);
}

QString AccountViewHelpers::avatarUrl(const QString &value) const {
  // A blank value is dropped before the proxy service is asked, and the service's answer is
  // checked in turn, so a caller gets either an address that passed the check or "".
  if (!_runtime || value.trimmed().isEmpty()) return {};
  const QString url = _runtime->service<DesktopResourceProxyService>().avatarUrl(value);
  return !url.isEmpty() && AvatarUtils::isValidUrl(url) ? url : QString();
}

void AccountViewHelpers::copyLabelled(const QString &label, const QString &value) {
  if (!_runtime) return;
  copyText(value);
  // The two-argument arg() fills both places in one pass. With chained calls, a label that itself
  // contains "%2" would have the value inserted into it.
  ToastHelper::of(*_runtime).success(tr("已复制%1: %2").arg(label, value));
}

QVariantMap AccountViewHelpers::detailTexts(const QVariantMap &a, const QString &) const {
  QVariantMap out;
  out[QStringLiteral("area")] = account_display::areaText(textOf(a, "areaName"), textOf(a, "areaCode"));
  // The proxy is masked before the text is built, so the raw string does not travel to QML in this
  // map.
  out[QStringLiteral("proxy")] =
      account_display::popoverProxyText(textOf(a, "proxyMode"), maskProxyCredentials(textOf(a, "proxy")));
  out[QStringLiteral("fingerprint")] =
      account_display::fingerprintText(boolOf(a, "hasFingerprint"), boolOf(a, "hasCloudFingerprint"));
  // The time as the backend sent it (its own offset), so an older date reads as received.
  const qint64 lastLogin = intOf(a, "lastLoginTime");
  // The ISO text comes first; the millisecond value steps in only when that text is missing or
  // does not parse, and only when it is above zero. With neither, the date stays invalid and the
  // entry becomes "".
  QDateTime lastLoginAt = QDateTime::fromString(textOf(a, "lastLoginAt"), Qt::ISODateWithMs);
  if (!lastLoginAt.isValid() && lastLogin > 0) lastLoginAt = QDateTime::fromMSecsSinceEpoch(lastLogin);
  // The window's clock decides what "now" is when there is a window, so relative times agree with
  // the rest of it.
  const qint64 now = _runtime ? _runtime->clock().nowMs() : QDateTime::currentMSecsSinceEpoch();
  out[QStringLiteral("lastLogin")] =
      lastLoginAt.isValid() ? account_display::formatRelativeTime(lastLoginAt, now) : QString();
  out[QStringLiteral("typeLabel")] = account_display::accountTypeLabel(textOf(a, "accountType"));
  const QString status = textOf(a, "status");
  out[QStringLiteral("statusLabel")] = account_display::popoverStatusLabel(status);
  out[QStringLiteral("statusKey")] = statusKey(status);
  const qint64 unread = intOf(a, "unreadCount");
  const qint64 notices = intOf(a, "notificationCount");
  // A negative count gives no badge, just like zero, while the plain counts below still show the
  // number as received.
  out[QStringLiteral("unreadBadge")] = unread > 0 ? account_display::badgeText(unread) : QString();
  out[QStringLiteral("notificationBadge")] = notices > 0 ? account_display::badgeText(notices) : QString();
  out[QStringLiteral("unreadCount")] = QString::number(unread);
  out[QStringLiteral("notificationCount")] = QString::number(notices);

  // One statistic of the popover. `key` is both the account map's key for the count and the key
  // handed on to QML.
  struct Metric {
    const char *label, *key, *icon, *color;
  };
  // QT_TR_NOOP only marks the labels for translation. The lookup is the tr() call in the loop,
  // made on each call, so the static table still follows a language switch. The statistics appear
  // in the table's order.
  static const Metric metrics[] = {
      {QT_TR_NOOP("粉丝"), "followerCount", "group", "pink"},
      {QT_TR_NOOP("关注"), "followingCount", "group_add", "teal"},
      {QT_TR_NOOP("作品"), "videoCount", "video", "indigo"},
      {QT_TR_NOOP("获赞"), "heartCount", "heart", "red"},
      {QT_TR_NOOP("点赞"), "likeCount", "thumb_up", "blue"},
      {QT_TR_NOOP("私信"), "sentMessageCount", "send", "cyan"},
      {QT_TR_NOOP("评论"), "commentCount", "comment", "orange"},
      {QT_TR_NOOP("浏览"), "viewCount", "eye", "purple"},
      {QT_TR_NOOP("收藏"), "saveCount", "bookmark", "green"},
  };
  QVariantList stats;
  for (const Metric &m : metrics) {
    stats.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(m.key)},
                             {QStringLiteral("label"), tr(m.label)},
                             {QStringLiteral("value"), account_display::formatCount(intOf(a, m.key))},
                             {QStringLiteral("icon"), QString::fromLatin1(m.icon)},
                             {QStringLiteral("color"), QString::fromLatin1(m.color)}});
  }
  out[QStringLiteral("stats")] = stats;
  return out;
}

// Entry is a plain struct that QML cannot read, so each field is copied under its own name. A
// field added to Entry has to be added here too before a menu can use it.
QVariantList AccountViewHelpers::menuEntries(const QVariantMap &account, const QVariantMap &permissions,
                                             const QString &) const {
  QVariantList list;
  for (const account_menu::Entry &e : account_menu::entries(menuStateOf(account), permissionsOf(permissions)))
    list.append(QVariantMap{{QStringLiteral("value"), e.value},
                            {QStringLiteral("label"), e.label},
                            {QStringLiteral("icon"), e.icon},
                            {QStringLiteral("color"), e.color},
                            {QStringLiteral("hint"), e.hint},
                            {QStringLiteral("enabled"), e.enabled},
                            {QStringLiteral("dividerBefore"), e.dividerBefore}});
  return list;
}

QString AccountViewHelpers::menuSubtitle(const QVariantMap &account, const QVariantMap &permissions,
                                         const QString &) const {
  return account_menu::headerSubtitle(menuStateOf(account), permissionsOf(permissions));
}

// Takes the permissions again instead of relying on the entry's enabled flag, since they may have
// changed while the menu was open.
QString AccountViewHelpers::menuDeniedWarning(const QString &value, const QVariantMap &permissions) const {
  return account_menu::deniedWarning(value, permissionsOf(permissions));
}

// The clipboard receives the bare ID; the "@" appears only in the toast.
void AccountViewHelpers::copyTiktokId(const QString &tiktokId) {
  if (!_runtime) return;
  copyText(tiktokId);
  ToastHelper::of(*_runtime).success(tr("已复制 TikTok ID: @%1").arg(tiktokId));
}

// Looks the key up by exact match and picks the light or dark half of the pair.
QColor AccountViewHelpers::accentColor(const QString &key, bool dark) const {
  struct Accent {
    const char *key, *light, *dark;
  };
  static const Accent accents[] = {
      {"green", "#16a34a", "#4ade80"},  {"orange", "#ea580c", "#fb923c"}, {"amber", "#d97706", "#fbbf24"},
      {"red", "#dc2626", "#f87171"},    {"pink", "#db2777", "#f472b6"},   {"teal", "#0d9488", "#2dd4bf"},
      {"indigo", "#4f46e5", "#818cf8"}, {"blue", "#2563eb", "#60a5fa"},   {"cyan", "#0891b2", "#22d3ee"},
      {"purple", "#9333ea", "#c084fc"}, {"grey", "#6b7280", "#9ca3af"},
  };
  for (const Accent &a : accents)
    if (key == QLatin1String(a.key)) return QColor(QLatin1String(dark ? a.dark : a.light));
  // An unknown key gets the same two colours as "grey", so it shows as a neutral accent and not as
  // an invalid colour.
  return QColor(QLatin1String(dark ? "#9ca3af" : "#6b7280"));
}
