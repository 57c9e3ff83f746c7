/*
 * Turns an account's DM connection status map into one `GuardState`: the banner, its buttons, the
 * composer hint and whether sending is allowed. `resolve` checks the account first, then a running
 * refresh, and only then reads the map. `normalizeStatus` reduces the map to one status word,
 * guessing from the reason and message when no status is given, and that word selects a table row,
 * a special state or `resolveLine1`. Reason and message also become the banner's detail, which
 * replaces the row's own text when not empty.
 */
#include "features/chat/workspace/dm_connection_guard.h"

#include <QCoreApplication>
#include <cmath>

#include "core/utils/dm_line_rules.h"

namespace dm_guard {

namespace {

// Supplies `tr()` with the context "DmConnectionGuard". It must match the context in the
// `QT_TRANSLATE_NOOP` entries, or the row texts would not find their translations at run time.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(DmConnectionGuard)
};

// Underscores and non-ASCII characters do not count as word characters, so "已connected" still
// holds the word "connected".
bool isAsciiWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// `keyword` occurs in `text` with no ASCII letter or digit right before or after it
// ("connected_sticky_fallback" holds the word, "disconnected" does not).
bool containsAsWord(const QString &text, const QString &keyword) {
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(keyword, from);
    if (at < 0) return false;
    const qsizetype end = at + keyword.size();
    const bool startOk = at == 0 || !isAsciiWordChar(text.at(at - 1));
    const bool endOk = end >= text.size() || !isAsciiWordChar(text.at(end));
    if (startOk && endOk) return true;
    // A rejected hit must not end the search. In "disconnected, connected" the hit at 3 fails
    // because of the "s" before it, and the search goes on from 4 to the hit at 14.
    from = at + 1;
  }
}

bool isAscii(const QString &s) {
  for (QChar c : s)
    if (c.unicode() > 0x7f) return false;
  return true;
}

// A null map reads as empty text, so callers treat it like a map without the field.
QString lower(const json::object *map, std::string_view key) { return map ? dm_line::lowerText(*map, key) : QString(); }
QString trimmed(const json::object *map, std::string_view key) {
  return map ? dm_line::trimmedText(*map, key) : QString();
}

// One banner of the table: its title, detail and composer hint are source texts of the
// DmConnectionGuard context ("" for no hint), said in the UI language by fromRow.
struct Row {
  const char *title, *detail, *icon;
  Tone tone;
  // Rows are filled by position, so the order of these flags matters: `false, true, true, false`
  // means no sending, a banner, a refresh button and no retry button.
  bool canSend, banner, refresh, retry;
  // Must not be null: `fromRow` reads its first character to tell an empty hint from a real one.
  const char *hint;
};

// Translation happens here on each call, not when the row is built, so the constant rows can hold
// source texts. `status` is passed separately because several statuses share a row.
GuardState fromRow(const QString &status, const Row &r, const QString &detail) {
  GuardState g;
  g.status = status;
  g.title = Text::tr(r.title);
  g.detail = detail.isEmpty() ? Text::tr(r.detail) : detail;
  g.icon = QString::fromLatin1(r.icon);
  g.tone = r.tone;
  g.canSend = r.canSend;
  g.showBanner = r.banner;
  g.showRefreshButton = r.refresh;
  g.showRetryButton = r.retry;
  g.composerHint = *r.hint ? Text::tr(r.hint) : QString();
  return g;
}

const Row kPendingRow{QT_TRANSLATE_NOOP("DmConnectionGuard", "DM 待初始化"),
                      QT_TRANSLATE_NOOP("DmConnectionGuard", "请先刷新私信连接并发起连接。"),
                      "hourglass_top",
                      Tone::warning,
                      false,
                      true,
                      true,
                      true,
                      QT_TRANSLATE_NOOP("DmConnectionGuard", "DM 待初始化，请先连接后发送")};
// For a map that gives no clue at all. It differs from `kPendingRow` only in the detail text.
const Row kEmptyRow{QT_TRANSLATE_NOOP("DmConnectionGuard", "DM 待初始化"),
                    QT_TRANSLATE_NOOP("DmConnectionGuard", "请先刷新私信连接或重试连接。"),
                    "hourglass_top",
                    Tone::warning,
                    false,
                    true,
                    true,
                    true,
                    QT_TRANSLATE_NOOP("DmConnectionGuard", "DM 待初始化，请先连接后发送")};
// Sending stays allowed on the direct connection, so there is no composer hint.
const Row kProxyFallbackRow{
    QT_TRANSLATE_NOOP("DmConnectionGuard", "代理连接异常"),
    QT_TRANSLATE_NOOP(
        "DmConnectionGuard",
        "请先检查代理是否过期，并优先重试连接或刷新私信连接；如需调整代理或直连策略，请联系主管到Ravovod后台修改。"),
    "wifi_tethering_error",
    Tone::warning,
    true,
    true,
    true,
    true,
    ""};
// Refresh is the only action offered here; the retry button is off.
const Row kNeedRefreshRow{QT_TRANSLATE_NOOP("DmConnectionGuard", "私信连接授权已失效"),
                          QT_TRANSLATE_NOOP("DmConnectionGuard", "请刷新私信连接后再发送消息。"),
                          "vpn_key_off",
                          Tone::error,
                          false,
                          true,
                          true,
                          false,
                          QT_TRANSLATE_NOOP("DmConnectionGuard", "私信连接授权失效，请先刷新私信连接")};
const Row kDisconnectedRow{QT_TRANSLATE_NOOP("DmConnectionGuard", "DM 未连接"),
                           QT_TRANSLATE_NOOP("DmConnectionGuard", "连接已断开，请重试连接或刷新私信连接。"),
                           "portable_wifi_off",
                           Tone::error,
                           false,
                           true,
                           true,
                           true,
                           QT_TRANSLATE_NOOP("DmConnectionGuard", "DM 未连接，暂不可发送")};

// The row is a local copy because two statuses replace its title and detail. Icon, tone, buttons
// and hint stay the same for each status that lands here.
GuardState connectingGuard(const QString &status, const QString &detail) {
  Row r{QT_TRANSLATE_NOOP("DmConnectionGuard", "连接建立中"),
        QT_TRANSLATE_NOOP("DmConnectionGuard", "私信连接授权已更新，正在建立 DM 长连接。"),
        "sync",
        Tone::info,
        false,
        true,
        false,
        true,
        QT_TRANSLATE_NOOP("DmConnectionGuard", "连接建立中，请稍候…")};
  // This is the map's own "refreshing" status; the `refreshing` argument of `resolve` has a
  // separate state and never gets here.
  if (status == QLatin1String("refreshing")) {
    r.title = QT_TRANSLATE_NOOP("DmConnectionGuard", "服务端授权采集中");
    r.detail = QT_TRANSLATE_NOOP("DmConnectionGuard", "服务端正在使用账号 Cookie 采集 TikTok DM 授权，请稍候。");
  } else if (status == QLatin1String("credential_updated")) {
    r.title = QT_TRANSLATE_NOOP("DmConnectionGuard", "私信连接已更新");
    r.detail = QT_TRANSLATE_NOOP("DmConnectionGuard", "私信连接授权已更新，正在自动重连 DM。");
  }
  return fromRow(status, r, detail);
}

bool oneOf(const QString &s, std::initializer_list<const char *> words) {
  for (const char *w : words)
    if (s == QLatin1String(w)) return true;
  return false;
}

}  // namespace

QString toneName(Tone tone) {
  switch (tone) {
    case Tone::info: return QStringLiteral("info");
    case Tone::success: return QStringLiteral("success");
    case Tone::warning: return QStringLiteral("warning");
    case Tone::error: return QStringLiteral("error");
  }
  // Reached only by a value outside the listed tones. With no `default` in the switch, compilers
  // can warn when a new tone is not handled.
  return QStringLiteral("info");
}

QVariantMap GuardState::toVariantMap() const {
  return {{QStringLiteral("status"), status},
          {QStringLiteral("title"), title},
          {QStringLiteral("detail"), detail},
          {QStringLiteral("icon"), icon},
          {QStringLiteral("tone"), toneName(tone)},
          {QStringLiteral("canSend"), canSend},
          {QStringLiteral("showBanner"), showBanner},
          {QStringLiteral("showRefreshButton"), showRefreshButton},
          {QStringLiteral("showRetryButton"), showRetryButton},
          {QStringLiteral("composerHint"), composerHint}};
}

GuardState connectedGuard() {
  GuardState g;
  g.status = QStringLiteral("connected");
  g.icon = QStringLiteral("check_circle");
  g.tone = Tone::success;
  g.canSend = true;
  return g;
}

// Starts from the connected state and so inherits `canSend` and the success tone; only status and
// icon differ.
GuardState managedGuard() {
  GuardState g = connectedGuard();
  g.status = QStringLiteral("managed_by_commercial");
  g.icon = QStringLiteral("cloud_done");
  return g;
}

// ---- keyword tests ------------------------------------------------------------------------

bool containsAnyKeyword(const QString &text, const QStringList &keywords) {
  // Plain substring match, with both sides lower-cased. An empty keyword would match every text,
  // so the lists must not hold one.
  const QString t = text.toLower();
  for (const QString &k : keywords)
    if (t.contains(k.toLower())) return true;
  return false;
}

bool looksLikeProxyIssueText(const QString &text) {
  // The bare "proxy" and "代理" make any mention of a proxy count, with or without an error word.
  static const QStringList k{QStringLiteral("proxy"),        QStringLiteral("代理"),
                             QStringLiteral("proxy unavailable"), QStringLiteral("proxy error"),
                             QStringLiteral("proxy failed"), QStringLiteral("代理异常")};
  return containsAnyKeyword(text, k);
}
bool looksLikeHeartbeatOnlyDirectText(const QString &text) {
  static const QStringList k{QStringLiteral("直连仅收到心跳"), QStringLiteral("heartbeat_only_direct"),
                             QStringLiteral("only received heartbeats"), QStringLiteral("heartbeat only")};
  return containsAnyKeyword(text, k);
}
bool looksLikeFailedText(const QString &text) {
  static const QStringList k{QStringLiteral("失败"), QStringLiteral("error"), QStringLiteral("failed"),
                             QStringLiteral("exception")};
  return containsAnyKeyword(text, k);
}
bool looksLikeDisconnectedText(const QString &text) {
  static const QStringList k{QStringLiteral("断开"), QStringLiteral("离线"), QStringLiteral("disconnected"),
                             QStringLiteral("offline"), QStringLiteral("connection down")};
  return containsAnyKeyword(text, k);
}
bool looksLikePendingText(const QString &text) {
  // "auth" matches inside longer words too, so "auth failed" counts as pending text as well as
  // failed text; `normalizeStatus` settles this by its order.
  static const QStringList k{QStringLiteral("待初始化"), QStringLiteral("凭证"),     QStringLiteral("授权"),
                             QStringLiteral("pending"),  QStringLiteral("credential"), QStringLiteral("authorization"),
                             QStringLiteral("auth")};
  return containsAnyKeyword(text, k);
}
bool looksLikeConnectingText(const QString &text) {
  static const QStringList k{QStringLiteral("重连"), QStringLiteral("连接中"), QStringLiteral("connecting"),
                             QStringLiteral("reconnecting"), QStringLiteral("retrying")};
  return containsAnyKeyword(text, k);
}
bool looksLikeDirectFallbackText(const QString &text) {
  static const QStringList k{QStringLiteral("直连"), QStringLiteral("direct"), QStringLiteral("direct mode"),
                             QStringLiteral("fallback to direct")};
  return containsAnyKeyword(text, k);
}
bool looksLikeConnectedText(const QString &text) {
  static const QStringList k{QStringLiteral("已连接"), QStringLiteral("websocket 已连接"), QStringLiteral("connected"),
                             QStringLiteral("websocket connected"), QStringLiteral("connection established")};
  // Lower-cased up front because `containsAsWord` compares case-sensitively against lower-case
  // keywords.
  const QString t = text.toLower();
  for (const QString &keyword : k) {
    // English phrases count only as whole words ("disconnected" is not "connected").
    if (isAscii(keyword) ? containsAsWord(t, keyword) : t.contains(keyword)) return true;
  }
  return false;
}

// ---- texts --------------------------------------------------------------------------------

QString friendlyDetailText(const QString &text) {
  // Maps known codes to readable text; the first match wins, so the specific codes stand before
  // the broader ones. Unrecognised text comes back trimmed but in its original case, since it is
  // shown as it is.
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const QString l = t.toLower();
  if (l == QLatin1String("existing_connection")) return Text::tr("托管连接已在运行");
  if (l.contains(QLatin1String("connectable_snapshot")) || l.contains(QLatin1String("status_empty_fallback")))
    return Text::tr("私信连接状态同步中");
  if (l.contains(QLatin1String("manual_reconnect"))) return Text::tr("正在按客服指令重试连接");
  if (l.contains(QLatin1String("auto_connect"))) return Text::tr("系统正在自动补齐私信连接");
  // Must stay ahead of the loop below, whose "credential" would also match and report a finished
  // update as a credential in need of a refresh.
  if (l.contains(QLatin1String("credential_updated"))) return Text::tr("私信连接授权已更新");
  for (const char *k : {"access_key", "credential", "token_invalid", "token_expired", "auth_failed"})
    if (l.contains(QLatin1String(k))) return Text::tr("私信连接凭证需要刷新");
  // Only the bare code is replaced; a longer sentence that contains it goes on to the checks
  // below.
  if (l == QLatin1String("proxy_unavailable")) return Text::tr("代理不可用，当前尝试直连");
  if (l == QLatin1String("heartbeat_only_direct") || looksLikeHeartbeatOnlyDirectText(l))
    return Text::tr("直连仅收到心跳，正在切回账号代理重试");
  return t;
}

// Joins two texts without empty brackets or repetition: "a" and "b" give "b（a）", "a" and "a" give
// "a", and one empty part leaves just the other.
QString joinLocalized(const QString &first, const QString &second) {
  if (first.isEmpty()) return second;
  if (second.isEmpty()) return first;
  if (first == second) return first;
  //: The second part leads, the first follows in brackets.
  return Text::tr("%1（%2）").arg(second, first);
}

// Both parts are made readable before they are compared, so different codes with one meaning
// appear once: reason "access_key" and message "token_expired" give a single text.
QString mergeReasonAndMessage(const QString &reason, const QString &message) {
  return joinLocalized(friendlyDetailText(reason), friendlyDetailText(message));
}

// Expects an account that `resolve` has already found blocked. The status word is tested before
// the login flag, so a banned account is named as such even when logged in. Status "on" without a
// login matches no word and ends at the offline text.
QString blockedDMHint(const AccountState &account) {
  const QString s = account.status.trimmed().toLower();
  if (s == QLatin1String("ban") || s == QLatin1String("banned")) return Text::tr("账号已封禁，无法连接 DM");
  if (oneOf(s, {"off", "offline", "expired"})) return Text::tr("账号已离线，无法连接 DM");
  if (s == QLatin1String("arrears") || s == QLatin1String("inactive")) return Text::tr("账号未激活，无法连接 DM");
  if (account.isLoggedIn) return Text::tr("账号状态异常，无法连接 DM");
  return Text::tr("账号已离线，无法连接 DM");
}

// ---- resolution ---------------------------------------------------------------------------

QString normalizeStatus(const json::object *map) {
  // Sources are ranked: the `need_refresh` flag, then the reason "existing_connection", then the
  // status field, and last a guess from the texts. The result is lower-case, and empty when
  // nothing matches, as for a null map.
  const QString status = lower(map, "status");
  const QString reason = lower(map, "reason");
  const QString message = lower(map, "message");
  // The space keeps the word test working: reason "connected" and message "ok" would otherwise
  // fuse to "connectedok" and no longer count as connected.
  const QString t = reason + QLatin1Char(' ') + message;
  if (map && dm_line::isFlagSet(*map, "need_refresh")) return QStringLiteral("need_refresh");
  // This overrides the status field. The code itself does not contain "connected", so the message
  // must say so; with an empty message the result is "connecting".
  if (reason == QLatin1String("existing_connection"))
    return looksLikeConnectedText(t) ? QStringLiteral("connected") : QStringLiteral("connecting");
  if (!status.isEmpty()) {
    // These in-between statuses can be overruled by the texts. "connecting" with the message
    // "websocket connected" becomes "connected"; with "websocket connected, direct mode" it
    // becomes "proxy_fallback_direct".
    if (oneOf(status, {"credential_updated", "connecting", "reconnecting", "connection_mode_updated", "ready",
                       "pending"})) {
      if (!looksLikeConnectedText(t)) return status;
      if (reason == QLatin1String("proxy_unavailable") || looksLikeDirectFallbackText(t))
        return QStringLiteral("proxy_fallback_direct");
      return QStringLiteral("connected");
    }
    // Any other status is taken at its word, whatever the texts say, including ones `resolve` has
    // no row for.
    return status;
  }
  // From here on there is no status and the texts decide. The order settles overlaps:
  // "disconnected, reconnecting" gives "connecting", and "auth failed" gives "pending" rather than
  // "connect_failed".
  if (reason == QLatin1String("proxy_unavailable")) return QStringLiteral("proxy_fallback_direct");
  if (looksLikeProxyIssueText(t) && looksLikeDirectFallbackText(t)) return QStringLiteral("proxy_fallback_direct");
  if (looksLikeConnectedText(t)) return QStringLiteral("connected");
  if (looksLikeConnectingText(t)) return QStringLiteral("connecting");
  if (looksLikePendingText(t)) return QStringLiteral("pending");
  if (looksLikeDisconnectedText(t)) return QStringLiteral("disconnected");
  if (looksLikeFailedText(t)) return QStringLiteral("connect_failed");
  return {};
}

// Reads the `line1_*` fields once the status is "managed_by_commercial". Invalid credentials are
// judged before the runtime state, which picks the banner otherwise.
GuardState resolveLine1(const json::object &map) {
  const QString r = dm_line::lowerText(map, "line1_runtime_state");
  // Without a runtime state the account counts as plainly managed, and the credential state is not
  // looked at.
  if (r.isEmpty()) return managedGuard();
  QString c = dm_line::lowerText(map, "line1_credential_state");
  // Neither "unknown" nor an empty text is in the list of invalid states below, so both leave the
  // decision to the runtime state.
  if (c.isEmpty() && !dm_line::hasValue(map, "line1_credential_state")) c = QStringLiteral("unknown");
  const QString d = mergeReasonAndMessage(dm_line::trimmedText(map, "line1_last_reason"),
                                          dm_line::trimmedText(map, "line1_last_error"));
  // Stays 0 when the count is absent or not a number, which is treated like a single connection.
  qint64 n = 0;
  if (const json::value *v = json::find(map, "line1_connection_count")) {
    // A JSON number can be held in any of these three forms. A fraction is cut off (2.9 gives 2),
    // and NaN or infinity is skipped because converting it to an integer is undefined.
    if (v->is_int64()) n = v->get_int64();
    else if (v->is_uint64()) n = qint64(v->get_uint64());
    else if (v->is_double() && std::isfinite(v->get_double())) n = qint64(std::trunc(v->get_double()));
  }
  // Stands before the runtime checks so that a line reported as connected still blocks sending
  // once its authorization is gone.
  if (oneOf(c, {"need_refresh", "expired", "error", "missing"})) {
    return fromRow(QStringLiteral("line1_credential_invalid"),
                   {QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1授权已失效"),
                    QT_TRANSLATE_NOOP("DmConnectionGuard", "请刷新线路1授权后再发送消息。"), "vpn_key_off", Tone::error,
                    false, true, true, false, QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1授权已失效，请先刷新授权")},
                   d);
  }
  if (r == QLatin1String("connected")) {
    // Counts of 0 and 1 are normal; from 2 on a warning appears while sending stays allowed. That
    // banner gets an empty detail on purpose of showing its own text instead of the last reason or
    // error.
    if (n <= 1) return managedGuard();
    return fromRow(QStringLiteral("line1_duplicate_connection"),
                   {QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1存在重复连接"),
                    QT_TRANSLATE_NOOP("DmConnectionGuard",
                                      "检测到该账号存在多条代理连接，发送可能不稳定，请联系管理员检查代理配置。"),
                    "warning_amber", Tone::warning, true, true, true, true, ""},
                   QString());
  }
  if (r == QLatin1String("connecting") || r == QLatin1String("reconnecting")) {
    // Keeps the two states apart in the status ("line1_connecting", "line1_reconnecting") although
    // they share one banner.
    return fromRow(QStringLiteral("line1_") + r,
                   {QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1连接中"),
                    QT_TRANSLATE_NOOP("DmConnectionGuard", "商业API正在建立账号连接，请稍候。"), "sync", Tone::info,
                    false, true, false, true, QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1连接中，请稍候…")},
                   d);
  }
  if (r == QLatin1String("disconnected")) {
    return fromRow(
        QStringLiteral("line1_disconnected"),
        {QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1未连接"),
         QT_TRANSLATE_NOOP("DmConnectionGuard", "商业API连接已断开，请重试连接或刷新授权。"), "portable_wifi_off",
         Tone::error, false, true, true, true, QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1未连接，暂不可发送")},
        d);
  }
  if (r == QLatin1String("failed")) {
    return fromRow(
        QStringLiteral("line1_failed"),
        {QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1连接失败"),
         QT_TRANSLATE_NOOP("DmConnectionGuard", "请检查账号授权与代理出口后重试。"), "error_outline", Tone::error,
         false, true, true, true, QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1连接失败，暂不可发送")},
        d);
  }
  // Only a warning in tone, yet it blocks sending like the failed state.
  if (r == QLatin1String("degraded")) {
    return fromRow(
        QStringLiteral("line1_degraded"),
        {QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1暂不可用"),
         QT_TRANSLATE_NOOP("DmConnectionGuard", "商业API暂不可达，请稍后重试或联系管理员。"), "cloud_off",
         Tone::warning, false, true, true, true, QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1暂不可用，请稍后重试")},
        d);
  }
  // A runtime state that matches none of the words above does not block: sending stays allowed,
  // with a warning and both buttons.
  return fromRow(QStringLiteral("line1_unknown"),
                 {QT_TRANSLATE_NOOP("DmConnectionGuard", "线路1状态同步中"),
                  QT_TRANSLATE_NOOP("DmConnectionGuard", "尚未获取到线路1连接状态，请刷新或重试连接。"), "cloud_sync",
                  Tone::warning, true, true, true, true, ""},
                 d);
}

GuardState resolve(const json::object *map, bool refreshing, const std::optional<AccountState> &account) {
  // Comes first so that neither a refresh nor the map can hide a blocked account. Both conditions
  // must hold to pass: logged in, and status "on" after trimming and lower-casing. Without an
  // account the check is skipped.
  if (account && !(account->isLoggedIn && account->status.trimmed().toLower() == QLatin1String("on"))) {
    GuardState g;
    g.status = QStringLiteral("account_status_blocked");
    g.title = blockedDMHint(*account);
    g.detail = Text::tr("当前账号状态异常，已禁止刷新私信连接、重试连接和直连切换。");
    g.icon = QStringLiteral("block");
    g.tone = Tone::error;
    g.showBanner = true;
    g.composerHint = g.title;
    return g;
  }
  // Answers before the map is read, so an older status does not show through while a refresh is
  // running.
  if (refreshing) {
    GuardState g;
    g.status = QStringLiteral("refreshing");
    g.title = Text::tr("正在刷新私信连接");
    g.detail = Text::tr("请稍候，系统正在更新私信连接授权并自动重连。");
    g.icon = QStringLiteral("autorenew");
    g.tone = Tone::info;
    return g;
  }
  const QString reason = trimmed(map, "reason");
  const QString message = trimmed(map, "message");
  const QString s = normalizeStatus(map);
  const QString d = mergeReasonAndMessage(reason, message);
  // A null map normalizes to an empty status and so does not take this branch; the empty object
  // only keeps the dereference guarded.
  if (s == QLatin1String("managed_by_commercial")) return resolveLine1(map ? *map : json::object());
  if (s == QLatin1String("connected")) {
    // An explicit "connected" passes `normalizeStatus` unchanged, so signs of a proxy problem are
    // looked for here. Reason "proxy_unavailable" keeps sending on but shows a banner, with
    // "代理不可用，当前尝试直连" as its detail when there is no message.
    const bool proxySign = reason == QLatin1String("proxy_unavailable") || looksLikeProxyIssueText(message) ||
                           d.contains(QLatin1String("proxy_unavailable"));
    if (!proxySign) return connectedGuard();
    GuardState g;
    g.status = QStringLiteral("connected");
    g.title = Text::tr("代理异常，当前已切换直连");
    g.detail =
        d.isEmpty()
            ? Text::tr("代理连接失败，请先检查代理是否已过期；如需调整代理或直连策略，请联系主管到Ravovod后台修改。")
            : d;
    g.icon = QStringLiteral("wifi_tethering_error");
    g.tone = Tone::warning;
    g.canSend = g.showBanner = g.showRefreshButton = g.showRetryButton = true;
    return g;
  }
  if (s == QLatin1String("ready") || s == QLatin1String("pending")) return fromRow(s, kPendingRow, d);
  if (oneOf(s, {"credential_updated", "refreshing", "connecting", "connection_mode_updated", "reconnecting"}))
    return connectingGuard(s, d);
  if (s == QLatin1String("proxy_fallback_direct")) return fromRow(s, kProxyFallbackRow, d);
  // "need_refresh" may come from the flag or the status field, "refresh_failed" only from the
  // status field.
  if (s == QLatin1String("need_refresh") || s == QLatin1String("refresh_failed")) return fromRow(s, kNeedRefreshRow, d);
  if (oneOf(s, {"connect_failed", "disconnected", "offline"})) return fromRow(s, kDisconnectedRow, d);
  // Nothing could be worked out, so the state is published as "pending" and readers of `status` do
  // not get an empty word.
  if (s.isEmpty()) return fromRow(QStringLiteral("pending"), kEmptyRow, d);
  // A status without a row still gets a banner with both buttons. Lacking a reason and message,
  // the detail names the raw word: "syncing" gives "当前状态：syncing".
  GuardState g;
  g.status = s;
  g.title = Text::tr("连接状态同步中");
  g.detail = d.isEmpty() ? Text::tr("当前状态：%1").arg(s) : d;
  g.icon = QStringLiteral("info_outline");
  g.tone = Tone::info;
  g.showBanner = g.showRefreshButton = g.showRetryButton = true;
  return g;
}

}  // namespace dm_guard
