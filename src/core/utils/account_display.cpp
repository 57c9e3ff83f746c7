/*
 * Turns account data such as region, proxy, connection status, counts and times into the texts,
 * icon names and colour names of the UI, and decides whether a drag in the account list may go
 * ahead. The texts are Chinese source strings looked up through Text::tr at each call, so they
 * follow the current language. For the DM connection, normalizedDmStatus first reduces status,
 * reason and message to one key from a fixed set, and dmTag then turns that key into a label;
 * dmStatusTooltip runs both in that order. The functions keep no state between calls, and those
 * that depend on the time receive it as nowMs.
 */
#include "core/utils/account_display.h"

#include "core/l10n/translations.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <algorithm>
#include <cmath>

namespace account_display {

namespace {

// Gives the free functions below a tr() with the context "AccountDisplay". The region table has to
// name the same context, or its entries would not be found when translated.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(AccountDisplay)
};

// The regions named in English: the Chinese name is the source text.
struct Region {
  // Upper case, because the input is converted to upper case before the comparison.
  const char *code;
  // Serves twice: as the key of the translation and as the name to match when no usable code is
  // given. It is UTF-8, hence fromUtf8 where it is compared.
  const char *zh;
};
// QT_TRANSLATE_NOOP only marks the names for extraction; the translation takes place in
// localizedAreaName, so a change of language does not leave old names in this table.
const Region kRegions[] = {
    {"US", QT_TRANSLATE_NOOP("AccountDisplay", "美国")},   {"GB", QT_TRANSLATE_NOOP("AccountDisplay", "英国")},
    {"CN", QT_TRANSLATE_NOOP("AccountDisplay", "中国")},   {"JP", QT_TRANSLATE_NOOP("AccountDisplay", "日本")},
    {"DE", QT_TRANSLATE_NOOP("AccountDisplay", "德国")},   {"FR", QT_TRANSLATE_NOOP("AccountDisplay", "法国")},
    {"IT", QT_TRANSLATE_NOOP("AccountDisplay", "意大利")}, {"ES", QT_TRANSLATE_NOOP("AccountDisplay", "西班牙")},
    {"CA", QT_TRANSLATE_NOOP("AccountDisplay", "加拿大")}, {"AU", QT_TRANSLATE_NOOP("AccountDisplay", "澳大利亚")},
    {"SG", QT_TRANSLATE_NOOP("AccountDisplay", "新加坡")}, {"MY", QT_TRANSLATE_NOOP("AccountDisplay", "马来西亚")},
    {"TH", QT_TRANSLATE_NOOP("AccountDisplay", "泰国")},   {"VN", QT_TRANSLATE_NOOP("AccountDisplay", "越南")},
    {"PH", QT_TRANSLATE_NOOP("AccountDisplay", "菲律宾")}, {"ID", QT_TRANSLATE_NOOP("AccountDisplay", "印度尼西亚")},
    {"KR", QT_TRANSLATE_NOOP("AccountDisplay", "韩国")},   {"MX", QT_TRANSLATE_NOOP("AccountDisplay", "墨西哥")},
    {"BR", QT_TRANSLATE_NOOP("AccountDisplay", "巴西")},   {"IN", QT_TRANSLATE_NOOP("AccountDisplay", "印度")},
    {"RU", QT_TRANSLATE_NOOP("AccountDisplay", "俄罗斯")}, {"AE", QT_TRANSLATE_NOOP("AccountDisplay", "阿联酋")},
    {"SA", QT_TRANSLATE_NOOP("AccountDisplay", "沙特阿拉伯")}, {"NZ", QT_TRANSLATE_NOOP("AccountDisplay", "新西兰")},
    {"NL", QT_TRANSLATE_NOOP("AccountDisplay", "荷兰")},   {"TR", QT_TRANSLATE_NOOP("AccountDisplay", "土耳其")},
    {"PL", QT_TRANSLATE_NOOP("AccountDisplay", "波兰")},   {"PT", QT_TRANSLATE_NOOP("AccountDisplay", "葡萄牙")},
    {"AR", QT_TRANSLATE_NOOP("AccountDisplay", "阿根廷")}, {"CO", QT_TRANSLATE_NOOP("AccountDisplay", "哥伦比亚")},
    {"EG", QT_TRANSLATE_NOOP("AccountDisplay", "埃及")},   {"ZA", QT_TRANSLATE_NOOP("AccountDisplay", "南非")},
    {"KH", QT_TRANSLATE_NOOP("AccountDisplay", "柬埔寨")}, {"HK", QT_TRANSLATE_NOOP("AccountDisplay", "中国香港")},
};

QString norm(const QString &s) { return s.trimmed().toLower(); }

// Exact, case-sensitive comparison against ASCII words, so callers pass strings that are already
// in lower case.
bool oneOf(const QString &s, std::initializer_list<const char *> words) {
  for (const char *w : words)
    if (s == QLatin1String(w)) return true;
  return false;
}

}  // namespace

// In Chinese the trimmed name is returned and the code is ignored. In English the code takes
// precedence: name "日本" with code " jp " matches JP and yields the translation of 日本.
QString localizedAreaName(const QString &areaName, const QString &areaCode) {
  const QString name = areaName.trimmed();
  if (!l10n::isEnglish()) return name;
  const QString code = areaCode.trimmed().toUpper();
  if (!code.isEmpty())
    for (const Region &r : kRegions)
      if (code == QLatin1String(r.code)) return Text::tr(r.zh);
  // Reached when the code is empty or not in the table. A name that is not listed either is shown
  // as it came, only trimmed.
  for (const Region &r : kRegions)
    if (name == QString::fromUtf8(r.zh)) return Text::tr(r.zh);
  return name;
}

// Sorts by the label the user sees but returns the original names, so the result can still be used
// to look areas up.
QStringList areasInShownOrder(QStringList areaNames) {
  QList<QPair<QString, QString>> labelled;
  labelled.reserve(areaNames.size());
  // The labels are worked out once per name here; doing it in the comparison would repeat the
  // table search many times.
  for (const QString &name : areaNames) labelled.append({localizedAreaName(name, QString()), name});
  // Case is ignored first and decides only between labels that are otherwise equal, while the
  // stable sort keeps identical labels in input order. The comparison goes by character value and
  // not by the rules of a locale.
  std::stable_sort(labelled.begin(), labelled.end(), [](const auto &a, const auto &b) {
    const int folded = QString::compare(a.first, b.first, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.first < b.first;
  });
  for (qsizetype i = 0; i < labelled.size(); ++i) areaNames[i] = labelled[i].second;
  return areaNames;
}

// A blank name gives "-" even if the code is known, since this check comes before any lookup.
QString areaText(const QString &areaName, const QString &areaCode) {
  if (areaName.trimmed().isEmpty()) return QStringLiteral("-");
  return localizedAreaName(areaName, areaCode);
}

// Ignores case and surrounding spaces when matching; an unknown mode is returned exactly as given.
QString proxyModeLabel(const QString &proxyMode) {
  const QString m = norm(proxyMode);
  if (m == QLatin1String("disabled")) return Text::tr("已禁用");
  if (m == QLatin1String("global")) return Text::tr("全局代理");
  if (m == QLatin1String("session")) return Text::tr("会话代理");
  return proxyMode;
}

// Has room for one piece of information, in this order: disabled, the proxy itself, the label of
// the mode, an unknown mode as it stands. With mode "global" and proxy "p1" it shows "p1". No mode
// and no proxy counts as disabled.
QString cardProxyText(const QString &proxyMode, const QString &proxy) {
  if (proxyMode == QLatin1String("disabled")) return Text::tr("已禁用");
  if (!proxy.trimmed().isEmpty()) return proxy.trimmed();
  if (proxyMode == QLatin1String("global")) return Text::tr("全局代理");
  if (proxyMode == QLatin1String("session")) return Text::tr("会话代理");
  if (!proxyMode.trimmed().isEmpty()) return proxyMode;
  return Text::tr("已禁用");
}

// Shows the mode and the proxy together, where cardProxyText picks one: "session" with "p1" gives
// the session label followed by " · p1".
QString popoverProxyText(const QString &proxyMode, const QString &proxy) {
  if (proxyMode == QLatin1String("disabled")) return Text::tr("已禁用");
  QString text = proxyModeLabel(proxyMode);
  if (!proxy.isEmpty()) text += QStringLiteral(" · ") + proxy;
  return text;
}

// Expects lower case. Each of these keys has a branch in dmTag; a key added only here would pass
// through normalizedDmStatus and end up with the "unknown" tag.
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

// Returns one of the keys in isKnownDmStatus, or an empty string if nothing matches. The tests run
// from specific to vague: special reason, known key, synonyms of the status, and finally words
// found in reason and message. The first match wins, so the order is part of the result.
QString normalizedDmStatus(const QString &statusIn, const QString &reasonIn, const QString &messageIn) {
  const QString status = norm(statusIn);
  const QString reason = norm(reasonIn);
  // Joined so that a word counts whether it stands in the reason or in the message; the space
  // prevents a match across the seam.
  const QString combined = reason + QLatin1Char(' ') + norm(messageIn);
  auto has = [&](const char *s) { return combined.contains(QString::fromUtf8(s)); };

  // Tested before the status itself, so it overrides even "connected": a direct line that receives
  // only heartbeats is treated as switching back to the proxy.
  if (reason == QLatin1String("heartbeat_only_direct") || has("直连仅收到心跳"))
    return QStringLiteral("switch_proxy_retry");
  if (isKnownDmStatus(status)) {
    // These states can lag behind the text. With status "connecting" and a message containing
    // "已连接" the result is "connected", or "proxy_fallback_direct" if the reason is
    // "proxy_unavailable". Other known states, such as "refresh_failed", are kept whatever the
    // message says.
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
  // Has to precede the next test, since a text such as "直连已连接" satisfies both and would otherwise
  // lose the fact that the proxy is bypassed.
  if (has("直连") && has("连接")) return QStringLiteral("proxy_fallback_direct");
  if (has("已连接")) return QStringLiteral("connected");
  if (has("重连") || has("连接中")) return QStringLiteral("connecting");
  if (has("待初始化")) return QStringLiteral("pending");
  if (has("断开")) return QStringLiteral("disconnected");
  // Tested before the word for refresh, so "刷新失败" becomes "connect_failed" and not "need_refresh".
  if (has("失败")) return QStringLiteral("connect_failed");
  if (has("刷新")) return QStringLiteral("need_refresh");
  if (has("connectable_snapshot") || has("status_empty_fallback")) return QStringLiteral("pending");
  // dmTag turns the empty key into its "unknown" tag.
  return {};
}

// Expects a key from normalizedDmStatus, not a raw status. Icon and colour are names for the
// caller to resolve. A running refresh hides every other state.
DmTag dmTag(const QString &s, const QString &reasonIn, const QString &line1RuntimeState, bool refreshing) {
  auto tag = [](const QString &label, const char *icon, const char *color) {
    return DmTag{label, QString::fromLatin1(icon), QString::fromLatin1(color)};
  };
  if (refreshing) return tag(Text::tr("DM刷新中"), "sync", "primary");
  // Needed here as well, because normalizedDmStatus returns a status that already says "connected"
  // unchanged, even when the proxy is unavailable.
  const bool proxyUnavailable = norm(reasonIn) == QLatin1String("proxy_unavailable");
  if (s == QLatin1String("connected"))
    return proxyUnavailable ? tag(Text::tr("DM已连接(直连)"), "wifi", "orange")
                            : tag(Text::tr("DM已连接"), "wifi", "green");
  if (oneOf(s, {"queued_auth", "auth_refreshing"})) return tag(Text::tr("DM刷新中"), "sync", "primary");
  if (oneOf(s, {"queued_connect", "node_offline_reassigning", "connecting"}))
    return tag(Text::tr("DM连接中"), "sync", "primary");
  if (s == QLatin1String("proxy_fallback_direct")) return tag(Text::tr("代理异常(直连)"), "swap", "orange");
  if (oneOf(s, {"credential_updated", "refreshing", "reconnecting", "switch_proxy_retry"}))
    return tag(Text::tr("DM重连中"), "sync", "primary");
  if (s == QLatin1String("connection_mode_updated")) return tag(Text::tr("模式切换中"), "sync", "primary");
  if (s == QLatin1String("need_refresh")) return tag(Text::tr("DM待刷新"), "refresh", "orange");
  if (s == QLatin1String("refresh_failed")) return tag(Text::tr("DM刷新失败"), "error", "error");
  if (s == QLatin1String("connect_failed")) return tag(Text::tr("DM连接失败"), "error", "error");
  if (s == QLatin1String("disconnected")) return tag(Text::tr("DM已断开"), "wifi_off", "muted");
  if (s == QLatin1String("offline")) return tag(Text::tr("DM离线"), "wifi_off", "muted");
  if (oneOf(s, {"ready", "pending"})) return tag(Text::tr("DM待初始化"), "clock", "secondary");
  if (s == QLatin1String("managed_by_commercial")) {
    const QString l1 = norm(line1RuntimeState);
    if (l1.isEmpty()) return tag(Text::tr("线路1"), "cloud_done", "primary");
    if (l1 == QLatin1String("connected")) return tag(Text::tr("线路1已连接"), "cloud_done", "primary");
    if (oneOf(l1, {"connecting", "reconnecting"})) return tag(Text::tr("线路1连接中"), "sync", "primary");
    if (l1 == QLatin1String("disconnected")) return tag(Text::tr("线路1未连接"), "cloud_off", "error");
    if (l1 == QLatin1String("failed")) return tag(Text::tr("线路1失败"), "error", "error");
    if (l1 == QLatin1String("degraded")) return tag(Text::tr("线路1降级"), "cloud_queue", "tertiary");
    return tag(Text::tr("线路1待同步"), "cloud_sync", "secondary");
  }
  return tag(Text::tr("DM状态未知"), "help", "muted");
}

// Replaces technical codes by sentences and returns any other text trimmed but otherwise
// unchanged. Most codes are found anywhere in the text, whereas "proxy_unavailable" has to be the
// whole text.
QString friendlyDmStatusText(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return t;
  const QString l = t.toLower();
  if (l.contains(QLatin1String("connectable_snapshot")) || l.contains(QLatin1String("status_empty_fallback")))
    return Text::tr("私信连接状态待确认");
  if (l.contains(QLatin1String("access_key")) || l.contains(QLatin1String("credential")) ||
      l.contains(QLatin1String("token_invalid")) || l.contains(QLatin1String("token_expired")) ||
      l.contains(QLatin1String("auth_failed")))
    return Text::tr("私信连接凭证需要刷新");
  if (l == QLatin1String("proxy_unavailable")) return Text::tr("代理不可用，当前尝试直连");
  if (l == QLatin1String("heartbeat_only_direct") || l.contains(QString::fromUtf8("直连仅收到心跳")))
    return Text::tr("直连仅收到心跳，正在切回账号代理重试");
  return t;
}

// Tells "nothing to show" apart from dmTag's "unknown" tag: fields that hold only spaces count as
// empty, and a running refresh is enough for a tag.
bool hasDmTag(const QString &status, const QString &reason, const QString &message, bool refreshing) {
  return refreshing || !status.trimmed().isEmpty() || !reason.trimmed().isEmpty() || !message.trimmed().isEmpty();
}

std::optional<QString> dmStatusTooltip(const QString &status, const QString &reason, const QString &message,
                                       const QString &line1RuntimeState, const QString &line1LastError,
                                       bool refreshing) {
  const QString normalized = normalizedDmStatus(status, reason, message);
  const bool commercial = normalized == QLatin1String("managed_by_commercial");
  if (commercial && norm(line1RuntimeState) == QLatin1String("connected")) return std::nullopt;
  const DmTag tag = dmTag(normalized, reason, line1RuntimeState, refreshing);
  const QString sep = QStringLiteral(": ");
  QStringList lines;
  lines << Text::tr("状态") + sep + tag.label;
  if (!commercial) {
    const QString m = friendlyDmStatusText(message);
    if (!m.isEmpty()) lines << Text::tr("说明") + sep + m;
    const QString r = friendlyDmStatusText(reason);
    if (!r.isEmpty()) lines << Text::tr("原因") + sep + r;
  }
  QString err = line1LastError.trimmed();
  if (!err.isEmpty()) {
    // Keeps the tooltip readable: a 500-character error is cut to its first 300 characters plus an
    // ellipsis.
    if (err.size() > 300) err = err.left(300) + QStringLiteral("…");
    lines << Text::tr("线路1错误") + sep + err;
  }
  lines << Text::tr("最近通知补抓: 暂无记录");
  return lines.join(QLatin1Char('\n'));
}

// Matches exactly, without norm(). "off" has no branch of its own and shares grey with unknown
// values.
QString statusColor(const QString &s) {
  if (s == QLatin1String("on")) return QStringLiteral("green");
  if (s == QLatin1String("expired")) return QStringLiteral("orange");
  if (s == QLatin1String("arrears") || s == QLatin1String("ban")) return QStringLiteral("red");
  return QStringLiteral("grey");
}

QString cardStatusLabel(const QString &s) {
  if (s == QLatin1String("on")) return Text::tr("在线");
  if (s == QLatin1String("off")) return Text::tr("离线");
  if (s == QLatin1String("expired")) return Text::tr("已过期");
  if (s == QLatin1String("arrears")) return Text::tr("欠费");
  if (s == QLatin1String("ban")) return Text::tr("已封禁");
  return Text::tr("未知状态");
}

// Differs from cardStatusLabel in wording for "expired" and "ban", and in that an unknown status
// reads as offline here.
QString popoverStatusLabel(const QString &s) {
  if (s == QLatin1String("on")) return Text::tr("在线");
  if (s == QLatin1String("expired")) return Text::tr("掉线");
  if (s == QLatin1String("arrears")) return Text::tr("欠费");
  if (s == QLatin1String("ban")) return Text::tr("封禁");
  return Text::tr("离线");
}

// Explains why chatting is blocked, so "on" cannot be the explanation by itself and is reported as
// a login problem.
QString chatBlockedDetail(const QString &status) {
  const QString s = norm(status);
  if (s == QLatin1String("off")) return Text::tr("账号当前离线");
  if (s == QLatin1String("expired")) return Text::tr("账号已过期");
  if (s == QLatin1String("arrears")) return Text::tr("账号欠费");
  if (s == QLatin1String("ban")) return Text::tr("账号已封禁");
  if (s == QLatin1String("on")) return Text::tr("账号登录态异常");
  // The second argument is part of the translation key, so this text and the identical one in
  // blockedActionReason can be translated differently. The placeholder receives the status as it
  // was passed in, not the normalised form.
  return Text::tr("账号状态异常（%1）", "chat blocked").arg(status);
}

QString blockedActionReason(const QString &status) {
  const QString s = norm(status);
  if (s == QLatin1String("off")) return Text::tr("账号当前离线", "blocked action");
  if (s == QLatin1String("expired")) return Text::tr("账号已过期", "blocked action");
  if (s == QLatin1String("arrears")) return Text::tr("账号处于欠费状态", "blocked action");
  if (s == QLatin1String("ban")) return Text::tr("账号已封禁", "blocked action");
  if (s == QLatin1String("on")) return Text::tr("账号登录态异常", "blocked action");
  return Text::tr("账号状态异常（%1）", "blocked action").arg(status);
}

// 99 is written out, 100 and above become "99+".
QString badgeText(qint64 count) { return count >= 100 ? QStringLiteral("99+") : QString::number(count); }

// English steps by thousands (K, M, B), Chinese by ten thousands (万, 亿): 12,345 reads "12.3K" or
// "1.2万". The largest unit is tested first, and smaller or negative values are printed in full.
QString formatCount(qint64 value) {
  auto scaled = [&](double divisor, const char *unit) {
    return QString::number(double(value) / divisor, 'f', 1) + QString::fromUtf8(unit);
  };
  if (l10n::isEnglish()) {
    if (value >= 1'000'000'000) return scaled(1e9, "B");
    if (value >= 1'000'000) return scaled(1e6, "M");
    if (value >= 1'000) return scaled(1e3, "K");
  } else {
    if (value >= 100'000'000) return scaled(1e8, "亿");
    if (value >= 10'000) return scaled(1e4, "万");
  }
  return QString::number(value);
}

// Whole units are cut off, not rounded: 90 minutes read as 1 hour. A time in the future gives a
// negative difference and therefore reads as "just now".
QString formatRelativeTime(const QDateTime &time, qint64 nowMs) {
  const qint64 diff = nowMs - time.toMSecsSinceEpoch();
  constexpr qint64 kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;
  if (diff < kMinute) return Text::tr("刚刚");
  if (diff < kHour) return Text::tr("%1 分钟前").arg(diff / kMinute);
  if (diff < kDay) return Text::tr("%1 小时前").arg(diff / kHour);
  if (diff < 7 * kDay) return Text::tr("%1 天前").arg(diff / kDay);
  // From seven full days on, the date is shown, in the time zone that the QDateTime carries.
  return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A whole percentage without the sign: 2 of 3 gives "67". A total of 0 or less returns "0" before
// the division.
QString onlineRate(qint64 online, qint64 total) {
  if (total <= 0) return QStringLiteral("0");
  return QString::number(std::llround(double(online) * 100.0 / double(total)));
}

// A local fingerprint takes precedence when both exist.
QString fingerprintText(bool hasFingerprint, bool hasCloudFingerprint) {
  if (hasFingerprint) return Text::tr("已配置");
  if (hasCloudFingerprint) return Text::tr("云端已配置");
  return Text::tr("未配置");
}

QString accountTypeLabel(const QString &type) {
  const QString t = norm(type);
  if (t.isEmpty()) return QStringLiteral("-");
  if (t == QLatin1String("business")) return Text::tr("企业账号");
  if (oneOf(t, {"ordinary", "personal", "normal", "user"})) return Text::tr("普通账号");
  return type;
}

// Days until a change is allowed again; 0 means it is allowed now, also when there has been no
// change yet. With a period of 30 days and a change 36.5 hours ago, 36 full hours count, 28.5 days
// remain, and the result is 29.
int remainingLockDays(const std::optional<QDateTime> &changedAt, qint64 nowMs, int periodDays) {
  if (!changedAt) return 0;
  const qint64 hours = (nowMs - changedAt->toMSecsSinceEpoch()) / 3'600'000;  // truncated
  // Rounding up means that a started day counts in full: after 719 hours of a 30-day period the
  // answer is still 1, and after 720 it is 0.
  const double left = std::ceil(double(periodDays) - double(hours) / 24.0);
  return left < 1 ? 0 : int(left);
}

QString profileFieldLabel(const QString &field) {
  if (field == QLatin1String("username")) return Text::tr("用户名");
  if (field == QLatin1String("nickname")) return Text::tr("昵称");
  if (field == QLatin1String("signature")) return Text::tr("个性签名");
  if (field == QLatin1String("bio_url")) return Text::tr("网站链接");
  if (field == QLatin1String("bio_email")) return Text::tr("联系邮箱");
  if (!field.isEmpty()) return field;
  return Text::tr("账号资料");
}

// Empty for an accepted move and also for a silently ignored one, so callers have to check `kind`
// to know whether to move anything.
QString ReorderDecision::warning() const {
  if (kind == RefusePinnedArea) return Text::tr("无法移动到顶置区域，请先取消其他账号的顶置");
  if (kind == RefusePinnedDrag) return Text::tr("顶置账号无法拖动，请先取消顶置");
  return {};
}

// Takes positions in the list as displayed, where a divider row follows the pinned accounts, and
// returns positions in the plain account list. With 2 pinned, dragging 3 to 6 becomes 2 to 5
// without the divider, then 2 to 4 once the dragged row is taken out. Without pinned accounts
// there is no divider and the first correction is skipped.
ReorderDecision adjustReorder(int oldIndex, int newIndex, int pinnedCount) {
  ReorderDecision d;
  const int p = pinnedCount;
  if (p > 0) {
    if (oldIndex == p || newIndex == p) return d;  // the divider's place: ignored silently
    // Rows below the divider are displayed one place further down than their place in the account
    // list.
    if (oldIndex > p) --oldIndex;
    if (newIndex > p) --newIndex;
  }
  if (oldIndex >= p && newIndex < p) {
    d.kind = ReorderDecision::RefusePinnedArea;
    return d;
  }
  // Pinned accounts are refused wherever they are dropped, even within the pinned area.
  if (oldIndex < p) {
    d.kind = ReorderDecision::RefusePinnedDrag;
    return d;
  }
  // The target is an insertion point counted with the dragged row still in place; removing that
  // row moves everything behind it up by one.
  if (oldIndex < newIndex) --newIndex;
  d.kind = ReorderDecision::Accept;
  d.oldIndex = oldIndex;
  d.newIndex = newIndex;
  return d;
}

}  // namespace account_display
