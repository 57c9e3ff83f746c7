/*
 * Turns one record of window state into the labels, tones and tooltips of the status bar.
 * summarize() copies the plain figures and lets health, appLink, connection and dm each fill their
 * own fields; they read just the inputs, so their order is free. Inside each, the first matching
 * branch wins, so the order of the branches is the precedence. The remaining functions map single
 * values to texts or tones and keep no state, except BlockedHintLatch, which remembers whether a
 * reason was already announced.
 */
#include "widgets/status_bar/status_bar_rules.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "core/utils/update_rules.h"

namespace status_bar {

namespace {

// Gives these free functions a tr() whose translation context is "StatusBar".
struct Text {
  Q_DECLARE_TR_FUNCTIONS(StatusBar)
};

bool isAuthInvalid(const QString &c) { return c == u"authInvalid"; }
bool isOffline(const QString &c) { return c == u"offline"; }
bool isDegraded(const QString &c) { return c == u"degraded"; }
bool isLinking(const QString &ws) { return ws == u"connecting" || ws == u"reconnecting"; }

// True when `code` stands in `text` as a number of its own (no digit right before or after).
bool containsStatusCode(const QString &text, QStringView code) {
  // Tries each occurrence until one stands alone. For "500" in "15000 500" the first hit, at index
  // 1, has a digit before it, so the search goes on and accepts the one at index 6.
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(code, from);
    if (at < 0) return false;
    const qsizetype end = at + code.size();
    const bool digitBefore = at > 0 && text.at(at - 1).isDigit();
    const bool digitAfter = end < text.size() && text.at(end).isDigit();
    if (!digitBefore && !digitAfter) return true;
    // Moving on by one character also finds overlapping occurrences, and the start grows each
    // round, so the loop ends.
    from = at + 1;
  }
}

// A blocked connection outranks partial trouble, and that outranks the monitor's state. Load
// counts only while the monitor is available: with it available, a CPU at 90 gives the orange
// warning; with it unavailable the same figure is ignored, and grey is shown if nothing else is
// wrong.
void health(const Inputs &in, Summary &s) {
  const bool dmError = !in.dmError.trimmed().isEmpty();
  if (isOffline(in.connectivity) || isAuthInvalid(in.connectivity)) {
    s.healthLabel = Text::tr("连接阻断");
    s.healthTone = Tone::Error;
    s.healthIcon = HealthIcon::Error;
  } else if (isDegraded(in.connectivity) || in.webSocket == u"error" || dmError ||
             (in.monitorAvailable && (in.cpuPercent >= 90 || in.memoryPercent >= 90))) {
    s.healthLabel = Text::tr("部分异常");
    s.healthTone = Tone::Orange;
    s.healthIcon = HealthIcon::Warning;
  } else if (in.monitorAvailable) {
    s.healthLabel = Text::tr("运行正常");
    s.healthTone = Tone::Green;
    s.healthIcon = HealthIcon::Check;
  } else {
    s.healthLabel = Text::tr("监控不可用");
    s.healthTone = Tone::Grey;
    s.healthIcon = HealthIcon::Monitor;
  }
}

void appLink(const Inputs &in, Summary &s) {
  if (isOffline(in.connectivity)) {
    s.appLinkLabel = Text::tr("离线");
    s.appLinkTone = Tone::Error;
  } else if (isDegraded(in.connectivity)) {
    s.appLinkLabel = Text::tr("服务异常");
    // A state name that none of the helpers knows falls into the next branch and reads as
    // available.
    s.appLinkTone = Tone::Orange;
  } else if (!isAuthInvalid(in.connectivity)) {
    s.appLinkLabel = Text::tr("可用");
    s.appLinkTone = Tone::Green;
  } else {
    s.appLinkLabel = Text::tr("登录失效");
    s.appLinkTone = Tone::Error;
  }
}

Tone webSocketTone(const QString &ws) {
  if (ws == u"connected") return Tone::Green;
  if (isLinking(ws)) return Tone::Primary;
  if (ws == u"error") return Tone::Orange;
  return Tone::Grey;
}

// A failed login hides the channel state. When the API is offline or degraded but the socket is
// connected or linking, both facts are shown: "offline" with "connected" gives "WS在线/API异常" in
// orange, while "offline" with "error" gives plain "离线" in the error tone.
void connection(const Inputs &in, Summary &s) {
  const QString &c = in.connectivity;
  const QString &ws = in.webSocket;
  if (isAuthInvalid(c)) {
    s.connectionLabel = Text::tr("登录失效");
    s.connectionTone = Tone::Error;
  } else if ((isOffline(c) || isDegraded(c)) && (ws == u"connected" || isLinking(ws))) {
    s.connectionLabel = Text::tr("%1/API异常").arg(webSocketShortText(ws));
    s.connectionTone = Tone::Orange;
  } else if (isOffline(c)) {
    s.connectionLabel = Text::tr("离线");
    s.connectionTone = Tone::Error;
  } else if (isDegraded(c)) {
    s.connectionLabel = Text::tr("服务异常");
    s.connectionTone = Tone::Orange;
  } else if (ws == u"connected") {
    s.connectionLabel = Text::tr("在线");
    s.connectionTone = Tone::Green;
  } else if (isLinking(ws)) {
    s.connectionLabel = Text::tr("重连中");
    s.connectionTone = Tone::Primary;
  } else {
    s.connectionLabel = Text::tr("断开");
    s.connectionTone = Tone::Grey;
  }
  s.connectionTooltip = Text::tr("应用：%1\n实时通道：%2").arg(in.statusDetail, in.webSocketStatusTooltip);
}

// Label and summary are chosen by two separate chains. With a commercial line and an error
// together, the chip says "异常" in the error tone while the summary says "线路1". With 3 accounts
// refreshing during a snapshot sync and no error, the chip says "同步中" and the summary counts the 3
// accounts.
void dm(const Inputs &in, Summary &s) {
  const QString error = in.dmError.trimmed();
  s.dmCommercial = in.allAccountsCommercialManaged;
  if (!error.isEmpty()) {
    s.dmLabel = Text::tr("异常");
    s.dmTone = Tone::Error;
  } else if (in.allAccountsCommercialManaged) {
    s.dmLabel = Text::tr("线路1");
    s.dmTone = Tone::Primary;
  } else if (in.dmSnapshotSyncing || in.refreshingAccounts > 0) {
    s.dmLabel = Text::tr("同步中");
    s.dmTone = Tone::Primary;
  } else {
    s.dmLabel = Text::tr("正常");
    s.dmTone = Tone::Green;
  }
  // The tooltip names the commercial line before an error.
  if (in.allAccountsCommercialManaged)
    s.dmSummary = Text::tr("线路1");
  else if (!error.isEmpty())
    s.dmSummary = Text::tr("DM 托管异常：%1").arg(in.dmError);
  else if (in.refreshingAccounts == 0 && in.dmSnapshotSyncing)
    s.dmSummary = Text::tr("正在同步可连接账号快照");
  else if (in.refreshingAccounts == 0)
    s.dmSummary = Text::tr("DM 托管状态正常");
  else
    s.dmSummary = Text::tr("正在刷新私信连接：%n 个账号", nullptr, in.refreshingAccounts);
}

}  // namespace

Summary summarize(const Inputs &in) {
  Summary s;
  health(in, s);
  s.accountCount = in.accountCount;
  s.loggedInCount = in.loggedInCount;
  s.unreadMessageCount = in.unreadMessageCount;
  s.unreadNotificationCount = in.unreadNotificationCount;
  s.cpuPercent = in.cpuPercent;
  s.memoryPercent = in.memoryPercent;
  s.monitorAvailable = in.monitorAvailable;
  s.monitorMessage = in.monitorMessage.isEmpty() ? Text::tr("系统监控暂不可用") : in.monitorMessage;
  appLink(in, s);
  connection(in, s);
  dm(in, s);
  // One unread item of either kind is enough for the error tone.
  s.unreadTone = in.unreadMessageCount + in.unreadNotificationCount >= 1 ? Tone::Error : Tone::Primary;
  s.unreadTooltip = Text::tr("未读消息 %1，未读通知 %2")
                        .arg(in.unreadMessageCount)
                        .arg(in.unreadNotificationCount);
  s.webSocketTone = webSocketTone(in.webSocket);
  s.webSocketStatusText = in.webSocketStatusText;
  s.webSocketStatusTooltip = in.webSocketStatusTooltip;
  s.systemStatusText = in.systemStatusText;
  // The tone is found by comparing the Chinese source text, so the status has to arrive here
  // untranslated.
  s.systemStatusTone = systemStatusTone(in.systemStatusText);
  return s;
}

QString webSocketShortText(const QString &state) {
  if (state == u"connected") return Text::tr("WS在线");
  if (isLinking(state)) return Text::tr("WS重连中");
  if (state == u"error") return Text::tr("WS异常");
  return Text::tr("WS未连接");
}

// The limits belong to the higher step: 70 is orange and 90 is red. Availability is tested first,
// so a stale figure gets no load colour.
Tone loadTone(double percent, bool available) {
  if (!available) return Tone::Grey;
  if (percent >= 90) return Tone::Red;
  if (percent >= 70) return Tone::Orange;
  return Tone::Green;
}

QString loadText(double percent, bool available) {
  if (!available) return Text::tr("不可用");
  // Rounding touches the text alone: 89.96 reads "90.0%" while loadTone, given the unrounded
  // figure, still answers orange.
  return QString::number(percent, 'f', 1) + QLatin1Char('%');
}

Tone systemStatusTone(const QString &text) {
  if (text == u"正常运行") return Tone::Green;
  if (text == u"部分服务异常") return Tone::Orange;
  if (text == u"系统异常") return Tone::Red;
  return Tone::Grey;
}

QString versionLabel(const std::optional<QString> &currentVersion) {
  const QString normalized = update_rules::normalizeVersion(currentVersion);
  // A version that really normalises to "0.0.0" is kept as it is; the dashes need the input to be
  // missing or blank as well.
  if (normalized == u"0.0.0" && (!currentVersion || currentVersion->trimmed().isEmpty()))
    return QStringLiteral("--");
  return normalized;
}

QString friendlyUpdateError(const QString &text, UpdateAction action) {
  // The tests run from the network to the status codes, so a text naming two causes gets the
  // earlier message: "Connection timeout" is reported as a network failure, not as a timeout.
  const QString lower = text.toLower();
  if (lower.contains(u"socketexception") || lower.contains(u"failed host lookup") ||
      lower.contains(u"connection"))
    return Text::tr("网络连接失败，请检查网络");
  if (lower.contains(u"timeout")) return Text::tr("请求超时，请稍后重试");
  if (containsStatusCode(lower, u"404")) return Text::tr("更新文件不存在");
  if (containsStatusCode(lower, u"500") || containsStatusCode(lower, u"502") ||
      containsStatusCode(lower, u"503"))
    return Text::tr("更新服务器异常，请稍后重试");
  return action == UpdateAction::Download ? Text::tr("下载失败") : Text::tr("检查更新失败");
}

QString downloadFailureText(const std::optional<QString> &errorMessage) {
  // A missing error becomes an empty text, which matches no cause and so ends at the download
  // fallback.
  return friendlyUpdateError(errorMessage.value_or(QString()), UpdateAction::Download);
}

std::optional<QString> BlockedHintLatch::next(const QString &reason) {
  const QString trimmed = reason.trimmed();
  // A blank reason arms the latch again. Until one arrives, even a reason with another wording
  // stays unannounced.
  if (trimmed.isEmpty()) {
    _shown = false;
    return std::nullopt;
  }
  if (_shown) return std::nullopt;
  _shown = true;
  return trimmed;
}

}  // namespace status_bar
