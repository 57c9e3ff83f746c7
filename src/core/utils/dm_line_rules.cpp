/*
 * Works out which connection word an account shows, from its held entry, the server's snapshot and
 * a marker time. Small readers turn loose JSON values into trimmed text, flags and times; the
 * vocabulary then sorts and aliases the words. On top of these, mergeSnapshotIntoEntry folds a
 * snapshot into the entry to be stored, while buildConnectionStatusView and connectionStatusFields
 * derive what is shown. Those two share one ViewPlan, except for commercially managed accounts,
 * which take buildLine1View. The current time is passed in rather than read here.
 */
#include "core/utils/dm_line_rules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <utility>
#include <vector>

namespace dm_line {

namespace {

// Gives the free functions below a tr() whose translation context is "DmLineRules", the same
// context sanitizeProxyWarningPayload names by hand.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(DmLineRules)
};

// The words accepted as they stand. Aliases such as "online" or "failed" are not among them: they
// count as known only after applyAlias, so a snapshot field holding one is passed over by
// resolveConnectableStatus.
const QSet<QString> &knownWords() {
  static const QSet<QString> words{QStringLiteral("connected"),
                                   QStringLiteral("managed_by_commercial"),
                                   QStringLiteral("proxy_fallback_direct"),
                                   QStringLiteral("queued_auth"),
                                   QStringLiteral("auth_refreshing"),
                                   QStringLiteral("queued_connect"),
                                   QStringLiteral("node_offline_reassigning"),
                                   QStringLiteral("auth_paused"),
                                   QStringLiteral("auth_failed"),
                                   QStringLiteral("credential_updated"),
                                   QStringLiteral("refreshing"),
                                   QStringLiteral("connection_mode_updated"),
                                   QStringLiteral("connecting"),
                                   QStringLiteral("reconnecting"),
                                   QStringLiteral("switch_proxy_retry"),
                                   QStringLiteral("need_refresh"),
                                   QStringLiteral("refresh_failed"),
                                   QStringLiteral("connect_failed"),
                                   QStringLiteral("disconnected"),
                                   QStringLiteral("offline"),
                                   QStringLiteral("ready"),
                                   QStringLiteral("pending")};
  return words;
}

// The words for a connection still being made, all of them also in knownWords. A word added here
// becomes subject to the hold, sticky and timeout rules below, so the two sets must be changed
// together.
const QSet<QString> &connectingWords() {
  static const QSet<QString> words{QStringLiteral("queued_auth"),
                                   QStringLiteral("auth_refreshing"),
                                   QStringLiteral("queued_connect"),
                                   QStringLiteral("node_offline_reassigning"),
                                   QStringLiteral("credential_updated"),
                                   QStringLiteral("refreshing"),
                                   QStringLiteral("connecting"),
                                   QStringLiteral("reconnecting"),
                                   QStringLiteral("connection_mode_updated"),
                                   QStringLiteral("switch_proxy_retry")};
  return words;
}

// These are words as the server sends them. The test has to come before applyAlias, which turns
// them into "refreshing" or "connecting" and would make them unrecognisable here.
bool isStaleRefreshingWord(const QString &w) {
  return w == QLatin1String("queued_auth") || w == QLatin1String("auth_refreshing") ||
         w == QLatin1String("queued_connect");
}

bool isReadyOrPending(const QString &w) { return w == QLatin1String("ready") || w == QLatin1String("pending"); }

// One filled field is enough. The times are not parsed and their age plays no part, so an old
// heartbeat counts as much as a fresh one.
bool hasActivityOf(const json::object &snapshot) {
  return hasNonEmptySnapshotValue(json::find(snapshot, "last_connected_at")) ||
         hasNonEmptySnapshotValue(json::find(snapshot, "last_heartbeat_at")) ||
         hasNonEmptySnapshotValue(json::find(snapshot, "last_message_at"));
}

// A missing time is never within the limit. A time in the future gives a negative age and so
// passes.
bool within(std::optional<qint64> at, qint64 nowMs, qint64 limitMs) { return at && nowMs - *at <= limitMs; }

// A missing key comes back as JSON null, so the caller can write the key in any case and readers
// see it as unset.
json::value rawOrNull(const json::object &o, std::string_view key) {
  const json::value *v = json::find(o, key);
  return v ? *v : json::value(nullptr);
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> needles) {
  for (const char16_t *n : needles)
    if (text.contains(QString::fromUtf16(n))) return true;
  return false;
}

}  // namespace

// ---- small readers ------------------------------------------------------------------

QString rawText(const json::value *v) {
  // A missing value and a JSON null both read as empty text; objects and arrays come back as their
  // serialized JSON.
  if (!v || v->is_null()) return {};
  if (const auto *s = v->if_string()) return json::toQString(*s);
  if (v->is_object() || v->is_array()) return QString::fromUtf8(json::serialize(*v));
  return json::text(v);
}

namespace {

// A JSON string's text trimmed (and lower-cased) as QString::trimmed and toLower make it,
// read straight from its bytes when they are all ASCII (the snapshots' words and times);
// none otherwise. Every snapshot field a sync pass reads goes through here, 10,000 lines
// times a dozen fields.
std::optional<QString> asciiText(const json::value *v, bool lower) {
  const auto *s = v ? v->if_string() : nullptr;
  // No result here is not an empty text: it sends the caller down the slower rawText path, which
  // handles numbers, other types and non-ASCII strings.
  if (!s) return std::nullopt;
  const char *from = s->data();
  const char *to = from + s->size();
  for (const char *c = from; c != to; ++c)
    if (static_cast<unsigned char>(*c) >= 0x80) return std::nullopt;
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (from != to && space(*from)) ++from;
  while (to != from && space(to[-1])) --to;
  // The buffer can stay uninitialized because the loop below writes exactly one character for each
  // remaining byte.
  QString text(qsizetype(to - from), Qt::Uninitialized);
  QChar *out = text.data();
  for (const char *c = from; c != to; ++c)
    *out++ = QLatin1Char(lower && *c >= 'A' && *c <= 'Z' ? char(*c + ('a' - 'A')) : *c);
  return text;
}

QString lowerValueText(const json::value *v) {
  if (std::optional<QString> text = asciiText(v, true)) return *std::move(text);
  return rawText(v).trimmed().toLower();
}

}  // namespace

QString trimmedText(const json::object &o, std::string_view key) {
  const json::value *v = json::find(o, key);
  if (std::optional<QString> text = asciiText(v, false)) return *std::move(text);
  return rawText(v).trimmed();
}

QString lowerText(const json::object &o, std::string_view key) { return lowerValueText(json::find(o, key)); }

bool hasValue(const json::object &o, std::string_view key) {
  const json::value *v = json::find(o, key);
  return v && !v->is_null();
}

bool isFlagSet(const json::value *v) { return json::isTrueOrOne(v); }

bool isFlagSet(const json::object &o, std::string_view key) { return isFlagSet(json::find(o, key)); }

// Brings an id to one text form whatever JSON type carried it, so that 12, 12.0 and " 12 " all
// compare equal as "12". Fractions are cut, not rounded, and a non-finite number gives an empty
// id. A string is only trimmed, so "12.0" as a string stays different.
QString normalizeAccountId(const json::value *v) {
  if (!v || v->is_null()) return {};
  if (v->is_int64()) return QString::number(v->get_int64());
  if (v->is_uint64()) return QString::number(v->get_uint64());
  if (v->is_double()) {
    const double d = std::trunc(v->get_double());
    if (!std::isfinite(d)) return {};
    return QString::number(qint64(d));
  }
  return rawText(v).trimmed();
}

// Also treats the texts "null", "undefined" and "0" as empty, in any letter case, so a zero
// timestamp does not pass for activity.
bool hasNonEmptySnapshotValue(const json::value *v) {
  if (!v || v->is_null()) return false;
  const QString t = lowerValueText(v);
  return !(t.isEmpty() || t == QLatin1String("null") || t == QLatin1String("undefined") || t == QLatin1String("0"));
}

QString firstNonEmptyText(const QStringList &texts) {
  for (const QString &t : texts) {
    const QString trimmed = t.trimmed();
    const QString lower = trimmed.toLower();
    // Placeholder words are skipped, but unlike in hasNonEmptySnapshotValue a "0" is kept as real
    // text.
    if (!trimmed.isEmpty() && lower != QLatin1String("null") && lower != QLatin1String("undefined")) return trimmed;
  }
  return {};
}

QString failureReasonOf(const json::object &snapshot) {
  // The key's presence decides, not its content: an empty failure_reason hides a filled "reason",
  // and the snapshot then counts as having no failure.
  if (hasValue(snapshot, "failure_reason")) return trimmedText(snapshot, "failure_reason");
  return trimmedText(snapshot, "reason");
}

// ---- time ---------------------------------------------------------------------------

QString isoLocal(qint64 epochMs) {
  // The text carries no zone. parseTime reads text without a zone as local time, so stored
  // timestamps come back as the moment they were made from.
  return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Rewrites the accepted spellings into one full ISO form and lets Qt parse that. For example
// "2024-03-05 07:08 +0800" becomes "2024-03-05T07:08:00.000+08:00". A date alone means midnight,
// and without a zone the time is local. Text of any other shape gives no value, which the rules
// below treat as an unknown time.
std::optional<qint64> parseTime(const QString &input) {
  QString text = input.trimmed();
  // A bare date already takes ten characters, so shorter text is turned away before the pattern
  // runs.
  if (text.size() < 10) return std::nullopt;
  static const QRegularExpression shape(
      QStringLiteral(
          R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?$)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = shape.match(text);
  if (!m.hasMatch()) return std::nullopt;
  QString time = m.captured(2);
  if (time.isEmpty()) time = QStringLiteral("00:00:00");
  if (time.size() == 5) time += QStringLiteral(":00");
  // Brings the fraction to exactly three digits by cutting or padding: "5" becomes "500" and
  // "1239" becomes "123".
  QString fraction = m.captured(3).left(3);
  while (fraction.size() < 3) fraction += QLatin1Char('0');
  // The pattern ignores case, so a lower-case "z" is raised first. "+08" then gains ":00", and
  // "+0800" gets its colon.
  QString zone = m.captured(4).toUpper();
  if (zone.size() == 3) zone += QStringLiteral(":00");
  if (zone.size() == 5) zone.insert(3, QLatin1Char(':'));
  const QString normalized = m.captured(1) + QLatin1Char('T') + time + QLatin1Char('.') + fraction + zone;
  const QDateTime dt = QDateTime::fromString(normalized, Qt::ISODateWithMs);
  // The pattern checks digits, not the calendar; a day such as February 31 is caught here.
  if (!dt.isValid()) return std::nullopt;
  return dt.toMSecsSinceEpoch();
}

// ---- vocabulary ---------------------------------------------------------------------

bool isKnownStatus(const QString &word) { return !word.isEmpty() && knownWords().contains(word); }

bool isConnectedLikeStatus(const QString &word) {
  return word == QLatin1String("connected") || word == QLatin1String("proxy_fallback_direct");
}

// Accepts untrimmed or mixed-case words. The snapshot variant that follows compares exactly and
// expects a word already trimmed and lower-cased.
bool isConnectingLikeStatus(const QString &word) { return connectingWords().contains(word.trimmed().toLower()); }

bool isConnectingLikeSnapshotStatus(const QString &word) { return connectingWords().contains(word); }

// Leaves out "switch_proxy_retry": activity on the account may turn the other connecting words
// into "connected" in resolveConnectableStatus, but not this one.
bool isTransientConnectingStatus(const QString &word) {
  return word != QLatin1String("switch_proxy_retry") && connectingWords().contains(word);
}

// Maps server words onto the smaller set used for display. Matching is exact, so callers trim and
// lower-case first. No result is itself an alias, so applying it twice changes nothing, and an
// unknown word passes through untouched.
QString applyAlias(const QString &word) {
  if (word == QLatin1String("queued_auth") || word == QLatin1String("auth_refreshing"))
    return QStringLiteral("refreshing");
  if (word == QLatin1String("queued_connect") || word == QLatin1String("node_offline_reassigning"))
    return QStringLiteral("connecting");
  if (word == QLatin1String("success") || word == QLatin1String("online")) return QStringLiteral("connected");
  if (word == QLatin1String("credential_saved") || word == QLatin1String("credential_ready") ||
      word == QLatin1String("access_key_updated"))
    return QStringLiteral("ready");
  if (word == QLatin1String("token_invalid") || word == QLatin1String("token_expired"))
    return QStringLiteral("need_refresh");
  if (word == QLatin1String("failed") || word == QLatin1String("error")) return QStringLiteral("connect_failed");
  return word;
}

// ---- rules --------------------------------------------------------------------------

QString normalizeServerConnectStatus(const QString &status) { return applyAlias(status.trimmed().toLower()); }

// Picks the display word in a fixed order: two special reasons, then a known status, then the
// need_refresh flag, then key phrases searched for in the reason and message together. An earlier
// step hides the later ones, so moving a test changes results. The result may be empty or a word
// outside the vocabulary when nothing matches.
QString canonicalizeStatusForUI(const QString &message, bool needRefresh, const QString &reason,
                                const QString &status) {
  QString s = status.trimmed().toLower();
  const QString r = reason.trimmed().toLower();
  const QString text = r + QLatin1Char(' ') + message.trimmed().toLower();

  // Comes before the status is looked at, so it overrides even "connected".
  if (r == QLatin1String("heartbeat_only_direct") || text.contains(QStringLiteral("直连仅收到心跳")))
    return QStringLiteral("switch_proxy_retry");
  s = applyAlias(s);
  // With this reason an idle or failed status is read as an attempt under way: "offline" becomes
  // "connecting", or "connected" when the text says so. Other words, such as "need_refresh", go on
  // to the rules below.
  if (r == QLatin1String("existing_connection")) {
    if (text.contains(QStringLiteral("已连接"))) return QStringLiteral("connected");
    static const QSet<QString> idle{QStringLiteral("ready"),          QStringLiteral("pending"),
                                    QStringLiteral("disconnected"),   QStringLiteral("offline"),
                                    QStringLiteral("connect_failed"), QStringLiteral("refresh_failed")};
    if (s.isEmpty() || idle.contains(s)) return QStringLiteral("connecting");
  }
  if (isKnownStatus(s)) {
    // A known word that is not a connecting one is final, whatever the message says. A connecting
    // word still gives way to text reporting an established connection: "connecting" with the
    // reason "proxy_unavailable" and such a message ends as "proxy_fallback_direct".
    if (!isConnectingLikeSnapshotStatus(s)) return s;
    if (text.contains(QStringLiteral("已连接"))) {
      return (r == QLatin1String("proxy_unavailable") || text.contains(QStringLiteral("直连")))
                 ? QStringLiteral("proxy_fallback_direct")
                 : QStringLiteral("connected");
    }
    return s;
  }
  // From here on the status is empty or unknown. The flag outranks the phrases, so a message
  // saying the line is connected does not hide a needed refresh.
  if (needRefresh) return QStringLiteral("need_refresh");
  if (r == QLatin1String("proxy_unavailable") ||
      (text.contains(QStringLiteral("代理")) && text.contains(QStringLiteral("直连"))))
    return QStringLiteral("proxy_fallback_direct");
  if (text.contains(QStringLiteral("已连接"))) return QStringLiteral("connected");
  // The order of these phrase tests settles texts that match several: one that mentions both a
  // disconnect and a reconnect shows as "connecting".
  if (containsAny(text, {u"重连", u"连接中"})) return QStringLiteral("connecting");
  if (containsAny(text, {u"待初始化", u"凭证就绪", u"credential ready"})) return QStringLiteral("ready");
  // Tested before the failure phrases, so "刷新失败" gives "need_refresh" and not "connect_failed".
  if (containsAny(text, {u"需要刷新", u"刷新"})) return QStringLiteral("need_refresh");
  if (containsAny(text, {u"断开", u"离线"})) return QStringLiteral("disconnected");
  if (containsAny(text, {u"失败", u"error"})) return QStringLiteral("connect_failed");
  return s;
}

QString normalizeIncomingConnectionStatus(const json::object &payload) {
  const QString status = lowerText(payload, "status");
  const QString reason = lowerText(payload, "reason");
  const QString message = lowerText(payload, "message");
  const bool needRefresh = isFlagSet(payload, "need_refresh");
  // A status, even an unknown one, leaves the decision to canonicalizeStatusForUI. Without one the
  // text is searched first, so here a message reporting a connection wins over the need_refresh
  // flag, the reverse of the order used there.
  if (!status.isEmpty()) return canonicalizeStatusForUI(message, needRefresh, reason, status);
  const QString text = reason + QLatin1Char(' ') + message;
  if (text.contains(QStringLiteral("已连接"))) {
    return (reason == QLatin1String("proxy_unavailable") || text.contains(QStringLiteral("直连")))
               ? QStringLiteral("proxy_fallback_direct")
               : QStringLiteral("connected");
  }
  if (containsAny(text, {u"重连", u"连接中"})) return QStringLiteral("connecting");
  if (containsAny(text, {u"需要刷新", u"刷新"})) return QStringLiteral("need_refresh");
  if (text.contains(QStringLiteral("断开"))) return QStringLiteral("disconnected");
  if (text.contains(QStringLiteral("失败"))) return QStringLiteral("connect_failed");
  // No phrase matched; this call still applies the flag and the special reasons, and gives an
  // empty word if they do not apply either.
  return canonicalizeStatusForUI(message, needRefresh, reason, QString());
}

// A refresh that has been queued or running for two minutes or more, on an account that needs one
// and shows no activity, is taken as stalled. The status must be the server's own word, before
// aliasing.
bool shouldDowngradeStaleRefreshingSnapshotToNeedRefresh(bool hasActivity, const json::object &snapshot,
                                                         bool needRefresh, const QString &status, qint64 nowMs) {
  if (!isStaleRefreshingWord(status) || !needRefresh || hasActivity) return false;
  // updated_at stands in only when credential_updated_at is missing or null. One that is present
  // but unreadable yields no time, and the status is then left alone.
  const QString when = hasValue(snapshot, "credential_updated_at")
                           ? rawText(json::find(snapshot, "credential_updated_at"))
                           : rawText(json::find(snapshot, "updated_at"));
  const std::optional<qint64> at = parseTime(when);
  return at && nowMs - *at >= 120000;
}

// Condenses a snapshot into one word: the first known word among connection_status,
// credential_state, dm_status and status decides, and without one the flags and the failure reason
// do. An empty result means the snapshot says nothing about the connection. Words are returned
// without aliasing, so callers canonicalise them for display.
QString resolveConnectableStatus(const json::object &snapshot, qint64 nowMs) {
  const bool needRefresh = isFlagSet(snapshot, "need_refresh");
  const QString failureReason = failureReasonOf(snapshot);
  const bool hasActivity = hasActivityOf(snapshot);
  const bool wasRefreshed = hasNonEmptySnapshotValue(json::find(snapshot, "refreshed_at"));
  // Evidence that the line works although its status word lags behind: there has been activity, no
  // refresh is asked for and no failure is given.
  const bool usable = hasActivity && !needRefresh && failureReason.isEmpty();
  const auto downgrade = [&](const QString &word) {
    return shouldDowngradeStaleRefreshingSnapshotToNeedRefresh(hasActivity, snapshot, needRefresh, word, nowMs);
  };

  const QString connectionStatus = lowerText(snapshot, "connection_status");
  if (isKnownStatus(connectionStatus)) {
    if (downgrade(connectionStatus)) return QStringLiteral("need_refresh");
    // For example "connecting" with last_message_at filled and no failure gives "connected". A
    // "ready" in this field stays "ready", unlike in the two fields read next.
    if (isTransientConnectingStatus(connectionStatus) && usable) return QStringLiteral("connected");
    return connectionStatus;
  }
  for (std::string_view key : {std::string_view("credential_state"), std::string_view("dm_status")}) {
    const QString word = lowerText(snapshot, key);
    if (!isKnownStatus(word)) continue;
    if (downgrade(word)) return QStringLiteral("need_refresh");
    // These fields describe the credential or the line less directly, so activity here overrides
    // "ready" and "pending" as well as the connecting words.
    if ((isReadyOrPending(word) || isTransientConnectingStatus(word)) && usable) return QStringLiteral("connected");
    return word;
  }
  const QString status = lowerText(snapshot, "status");
  if (isKnownStatus(status)) {
    // The last field read is taken at its word: activity does not raise it to "connected", and
    // only the stalled-refresh rule can change it.
    if (downgrade(status)) return QStringLiteral("need_refresh");
    return status;
  }
  // No field held a known word. A working line comes first, then a failure, then a completed
  // refresh; a set need_refresh flag skips all three and ends in "need_refresh".
  if (usable) return QStringLiteral("connected");
  if (!failureReason.isEmpty() && !needRefresh) return QStringLiteral("connect_failed");
  if (wasRefreshed && !needRefresh) return QStringLiteral("ready");
  if (!needRefresh) return QString();
  return QStringLiteral("need_refresh");
}

QString mergeConnectionStatus(const QString &currentIn, const QString &resolvedIn) {
  const QString current = currentIn.trimmed().toLower();
  const QString resolved = resolvedIn.trimmed().toLower();
  if (resolved.isEmpty()) return current;
  if (current.isEmpty()) return resolved;
  // A snapshot that still reports connecting does not undo a connection already seen. Any other
  // word replaces the held one, so "connected" followed by "disconnected" gives "disconnected".
  if (isConnectedLikeStatus(current) && isConnectingLikeSnapshotStatus(resolved)) return current;
  return resolved;
}

bool shouldPreserveConnectedLikeStatusAgainstPendingSnapshot(std::optional<qint64> marker, bool hasActivity,
                                                             const QString &current, bool needRefresh,
                                                             const QString &failureReason, const QString &resolved,
                                                             qint64 nowMs) {
  // Keeps a connected status for up to three minutes after the marker while the snapshot still
  // says "ready" or "pending". Without a marker nothing is preserved. Activity is excluded because
  // resolveConnectableStatus can already draw on it.
  return isConnectedLikeStatus(current) && isReadyOrPending(resolved) && !needRefresh && failureReason.isEmpty() &&
         !hasActivity && within(marker, nowMs, 180000);
}

// Keeps a connecting status for up to 20 seconds after its entry was made, so that a snapshot
// still saying "ready" or "pending" does not replace it at once. An entry without a readable time
// is not held.
bool shouldHoldCredentialUpdatedStatusAgainstPendingSnapshot(std::optional<qint64> marker, const QString &current,
                                                             std::optional<qint64> entryTime, bool needRefresh,
                                                             const QString &failureReason, const QString &resolved,
                                                             qint64 nowMs) {
  if (!isConnectingLikeStatus(current) || !isReadyOrPending(resolved) || needRefresh) return false;
  if (!failureReason.trimmed().isEmpty()) return false;
  if (!within(entryTime, nowMs, 20000)) return false;
  // A missing marker does not end the hold, unlike in the preserving rule above; an existing one
  // must be at most three minutes old.
  return !marker || within(marker, nowMs, 180000);
}

QString resolveStickyConnectedStatus(std::optional<qint64> marker, const QString &message, bool needRefresh,
                                     const QString &reason, const QString &status, const QString &snapshotStatus,
                                     qint64 nowMs) {
  // Applies to connecting words alone, so returning the given status unchanged is how each test
  // below says that the rule does not hold.
  if (!isConnectingLikeStatus(status) || needRefresh) return status;
  const QString r = reason.toLower();
  const QString m = message.toLower();
  // Reported trouble must stay visible: any mention of a failure in the reason or message, in
  // either language, stops the status from being shown as connected.
  if (r.contains(QLatin1String("fail")) || m.contains(QLatin1String("fail")) || r.contains(QStringLiteral("失败")) ||
      m.contains(QStringLiteral("失败")))
    return status;
  static const QSet<QString> settled{QStringLiteral("need_refresh"),   QStringLiteral("refresh_failed"),
                                     QStringLiteral("connect_failed"), QStringLiteral("disconnected"),
                                     QStringLiteral("offline"),        QStringLiteral("ready"),
                                     QStringLiteral("pending")};
  // The snapshot has reached a definite state that is not connected, which outweighs the memory of
  // an earlier connection.
  if (settled.contains(snapshotStatus.trimmed().toLower())) return status;
  if (!within(marker, nowMs, kStickyConnectedMs)) return status;
  // The connection is shown again in the form the text points to: over the direct route when the
  // proxy is reported unusable, plainly connected otherwise.
  if (reason.trimmed().toLower() == QLatin1String("proxy_unavailable") ||
      message.contains(QStringLiteral("代理异常")) || message.contains(QStringLiteral("直连")))
    return QStringLiteral("proxy_fallback_direct");
  return QStringLiteral("connected");
}

// On a line set to "direct" a warning about falling back from the proxy has no meaning, so the
// payload is rewritten as an ordinary connection. Status, reason and message change and the other
// keys stay. For any other mode the payload comes back as it was given.
json::object sanitizeProxyWarningPayload(json::object payload, const QString &connectionMode) {
  const QString status = lowerText(payload, "status");
  const QString reason = lowerText(payload, "reason");
  const QString message = lowerText(payload, "message");
  const bool warning = status == QLatin1String("proxy_fallback_direct") ||
                       reason == QLatin1String("proxy_unavailable") ||
                       (message.contains(QStringLiteral("代理异常")) && message.contains(QStringLiteral("直连")));
  if (!warning || connectionMode.trimmed().toLower() != QLatin1String("direct")) return payload;
  payload["status"] = "connected";
  payload["reason"] = "";
  payload["message"] = json::str(QCoreApplication::translate("DmLineRules", "TikTok WebSocket 已连接（直连）"));
  return payload;
}

namespace {

// Whether a merge reads the clock for this snapshot and held status: the stale-capture
// downgrade (a refresh-needing snapshot without activity), the hold of a connecting status
// and the preservation of a connected one (a ready or pending snapshot).
bool mergeReadsClock(const QString &current, const QString &resolved, bool needRefresh, bool hasActivity) {
  // Errs towards true: the word, the marker or the entry's time might still rule the clock out,
  // but a needless true costs one more merge, while a wrong false would freeze a status that
  // should expire.
  if (needRefresh && !hasActivity) return true;
  return isReadyOrPending(resolved) && (isConnectingLikeStatus(current) || isConnectedLikeStatus(current));
}

}  // namespace

// Folds one snapshot into the account's held entry and returns the new entry in `stored`, with the
// word the snapshot gave in `resolved` and the word chosen for display in `shown`. The snapshot's
// word replaces the old one unless a hold or preserve rule keeps it. `settled` tells the caller
// that merging the same snapshot again would change nothing but the timestamp.
SnapshotMerge mergeSnapshotIntoEntry(const QString &accountId, const json::object &snapshot,
                                     const json::object *previous, std::optional<qint64> marker, qint64 nowMs,
                                     const QString &nowIso) {
  SnapshotMerge out;
  const QString previousStatus = previous ? lowerText(*previous, "status") : QString();
  out.resolved = resolveConnectableStatus(snapshot, nowMs);
  const bool hasActivity = hasActivityOf(snapshot);
  const QString merged = mergeConnectionStatus(previousStatus, out.resolved);
  const QString failure = failureReasonOf(snapshot);
  const bool needRefresh = isFlagSet(snapshot, "need_refresh");
  // Only a connecting-like status is ever held on its time: the text is parsed then only.
  const std::optional<qint64> previousTime = previous && isConnectingLikeStatus(previousStatus)
                                                 ? parseTime(trimmedText(*previous, "timestamp"))
                                                 : std::nullopt;
  const bool hold = shouldHoldCredentialUpdatedStatusAgainstPendingSnapshot(marker, previousStatus, previousTime,
                                                                            needRefresh, failure, out.resolved, nowMs);
  const bool preserve = shouldPreserveConnectedLikeStatusAgainstPendingSnapshot(
      marker, hasActivity, previousStatus, needRefresh, failure, out.resolved, nowMs);
  // Both rules keep the previous word; they cover different ones, the hold a connecting word and
  // the preservation a connected one.
  const QString chosen = (hold || preserve) ? previousStatus : merged;
  // The fixed message contains none of the phrases searched for, so only the failure reason can
  // steer the result through its text.
  out.shown = canonicalizeStatusForUI(QStringLiteral("connectable_snapshot"), needRefresh, failure, chosen);
  // A snapshot without a failure does not erase the reason already held, so the entry keeps its
  // explanation.
  const QString reason = failure.isEmpty() && previous ? rawText(json::find(*previous, "reason")) : failure;

  json::object entry;
  entry["account_id"] = json::str(accountId);
  entry["status"] = json::str(out.shown);
  entry["reason"] = json::str(reason);
  entry["message"] = "connectable_snapshot";
  entry["timestamp"] = json::str(nowIso);
  // Copied as the server sent it, with null for a missing key, rather than reduced to true or
  // false.
  entry["need_refresh"] = rawOrNull(snapshot, "need_refresh");
  out.stored = sanitizeProxyWarningPayload(std::move(entry), lowerText(snapshot, "connection_mode"));

  // The next merge reads `stored`: its status in place of previousStatus, its reason (the
  // same reason again), the snapshot's fields as here. It gives the same entry when no clock
  // rule applies to either status, the proxy rule left the entry as made, and the status
  // merged from the shown one canonicalises to the shown one again.
  if (mergeReadsClock(previousStatus, out.resolved, needRefresh, hasActivity)) return out;
  // The next merge starts from the shown word instead of the previous one, so the clock rules have
  // to be ruled out for that word too.
  if (mergeReadsClock(out.shown, out.resolved, needRefresh, hasActivity)) return out;
  // A difference here means the proxy rule rewrote the entry, so the next merge would start from
  // something other than `shown`.
  if (lowerText(out.stored, "status") != out.shown ||
      trimmedText(out.stored, "message") != QLatin1String("connectable_snapshot"))
    return out;
  out.settled = canonicalizeStatusForUI(QStringLiteral("connectable_snapshot"), needRefresh, failure,
                                        mergeConnectionStatus(out.shown, out.resolved)) == out.shown;
  return out;
}

// The explicit flag or provider is enough by itself. Failing both, the first of the three status
// fields that is present decides alone: with "connected" in connection_status, a
// "managed_by_commercial" in dm_status is not looked at.
bool isCommercialManagedSnapshot(const json::object *snapshot) {
  if (!snapshot) return false;
  if (isFlagSet(*snapshot, "managed_by_commercial")) return true;
  if (lowerText(*snapshot, "dm_provider") == QLatin1String("commercial")) return true;
  for (std::string_view key :
       {std::string_view("connection_status"), std::string_view("credential_state"), std::string_view("dm_status")}) {
    if (hasValue(*snapshot, key)) return lowerText(*snapshot, key) == QLatin1String("managed_by_commercial");
  }
  return false;
}

// Expects an account id already in normalizeAccountId's form. The result points into the given
// list and is valid while that list is left unchanged.
const json::object *findConnectableSnapshot(const QList<json::object> &snapshots, const QString &accountId) {
  for (const json::object &s : snapshots) {
    if (normalizeAccountId(json::find(s, "account_id")) == accountId) return &s;
  }
  return nullptr;
}

// Gives the same answers as findConnectableSnapshot for a non-empty id, without a search through
// the list each time. The first snapshot wins when an id occurs twice, and those without an id are
// left out. The values are positions, so the index must be rebuilt when the list changes.
QHash<QString, qsizetype> indexConnectableSnapshots(const QList<json::object> &snapshots) {
  QHash<QString, qsizetype> index;
  index.reserve(snapshots.size());
  for (qsizetype i = 0; i < snapshots.size(); ++i) {
    const QString id = normalizeAccountId(json::find(snapshots.at(i), "account_id"));
    if (!id.isEmpty() && !index.contains(id)) index.insert(id, i);
  }
  return index;
}

// ---- view ---------------------------------------------------------------------------

json::object buildLine1View(const QString &accountId, const json::object *entry, const json::object &snapshot,
                            qint64 nowMs) {
  static const QSet<QString> terminal{QStringLiteral("connected"), QStringLiteral("disconnected"),
                                      QStringLiteral("failed"), QStringLiteral("degraded")};
  static const QSet<QString> transient{QStringLiteral("connecting"), QStringLiteral("reconnecting"),
                                       QStringLiteral("refreshing"), QStringLiteral("unknown"), QString()};
  // The held entry is preferred over the snapshot, with two exceptions: a settled snapshot state
  // beats a passing entry state, and a snapshot with a newer event time beats an older entry. For
  // example an entry still "connecting" loses to a snapshot that says "connected", whatever their
  // times.
  const QString snapshotLine1 = lowerText(snapshot, "line1_runtime_state");
  bool useEntry = false;
  if (entry && hasValue(*entry, "line1_runtime_state")) {
    const QString entryLine1 = lowerText(*entry, "line1_runtime_state");
    useEntry = !(terminal.contains(snapshotLine1) && transient.contains(entryLine1));
    const auto entryTime = parseTime(trimmedText(*entry, "timestamp"));
    const auto snapshotTime = parseTime(trimmedText(snapshot, "line1_last_event_at"));
    // Both times must be readable to compare them; otherwise the entry keeps its preference. Equal
    // times favour the entry too.
    if (useEntry && entryTime && snapshotTime && *entryTime < *snapshotTime) useEntry = false;
  }
  // The choice is made again for each field: a blank value in the preferred entry falls back to
  // the snapshot and then to the given default, so a partial entry does not blank out the view.
  const auto value = [&](std::string_view key, const QString &fallback) {
    if (useEntry) {
      const QString v = trimmedText(*entry, key);
      if (!v.isEmpty()) return v;
    }
    const QString v = trimmedText(snapshot, key);
    return v.isEmpty() ? fallback : v;
  };
  // Accepts the three JSON number types, cutting fractions; a count sent as text or missing
  // altogether reads as 0.
  const auto count = [](const json::object *o) -> qint64 {
    if (!o) return 0;
    const json::value *v = json::find(*o, "line1_connection_count");
    if (!v) return 0;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) return qint64(v->get_uint64());
    if (v->is_double() && std::isfinite(v->get_double())) return qint64(std::trunc(v->get_double()));
    return 0;
  };

  const QString credential = value("line1_credential_state", QStringLiteral("unknown")).toLower();
  // Taken from the chosen side alone. If that side has no time, the current one is used and the
  // other side's is not consulted.
  QString timestamp = useEntry ? trimmedText(*entry, "timestamp") : trimmedText(snapshot, "line1_last_event_at");
  if (timestamp.isEmpty()) timestamp = isoLocal(nowMs);

  json::object map;
  map["account_id"] = json::str(accountId);
  map["status"] = "managed_by_commercial";
  map["reason"] = "commercial";
  map["message"] = "managed_by_commercial";
  map["timestamp"] = json::str(timestamp);
  // Derived from the credential word just resolved, not copied from a need_refresh key in either
  // source.
  map["need_refresh"] = credential == QLatin1String("need_refresh") || credential == QLatin1String("expired") ||
                        credential == QLatin1String("error") || credential == QLatin1String("missing");
  map["dm_provider"] = "commercial";
  map["managed_by_commercial"] = true;
  map["line1_runtime_state"] = json::str(value("line1_runtime_state", QString()));
  map["line1_desired_state"] = json::str(value("line1_desired_state", QStringLiteral("stopped")));
  map["line1_credential_state"] = json::str(credential);
  map["line1_last_error"] = json::str(value("line1_last_error", QString()));
  map["line1_last_reason"] = json::str(value("line1_last_reason", QString()));
  // Takes the larger count of both sides, whichever of them was preferred for the other fields.
  map["line1_connection_count"] = std::max(count(entry), count(&snapshot));
  map["line1_last_event_at"] = json::str(value("line1_last_event_at", QString()));
  map["line1_connected_at"] = json::str(value("line1_connected_at", QString()));
  return map;
}

namespace {

// How an account's view is made: the base (nothing, a copy of its entry, or a new map) and the
// keys set on it in order. The time of making ("timestamp") is put in only when the view is
// built: reading a few of the view's values (ConnectionStatusFields) needs neither the copy nor
// the local time text.
struct ViewPlan {
  enum class Base { nothing, entry, fresh };
  Base base = Base::nothing;
  // Borrowed from the ViewInput, not copied, so the entry has to outlive the plan.
  const json::object *entry = nullptr;
  std::vector<std::pair<std::string_view, json::value>> sets;
  qsizetype timestampAt = -1;  // the set that takes the time of making, when one does

  // The key is kept as a view of its characters, so it must be a literal or something else that
  // outlives the plan. Setting a key twice would make the two readers disagree: the built view
  // keeps the last value, ConnectionStatusFields the first.
  void set(std::string_view key, json::value v) { sets.emplace_back(key, std::move(v)); }
  void stamp() {
    // Remembers the position and puts a null there, so the key keeps its place in the order until
    // the view is built.
    timestampAt = qsizetype(sets.size());
    sets.emplace_back("timestamp", nullptr);
  }
};

// The rules of the view (not for a commercial-managed account: buildLine1View).
ViewPlan planView(const ViewInput &in, const QString &id) {
  ViewPlan plan;
  const json::object *entry = in.entry;
  const json::object *snapshot = in.snapshot;
  const QString snapshotStatus = snapshot ? resolveConnectableStatus(*snapshot, in.nowMs) : QString();
  const QString snapshotReason = snapshot ? failureReasonOf(*snapshot) : QString();
  const bool snapshotNeedRefresh = snapshot && isFlagSet(*snapshot, "need_refresh");
  const json::value snapshotNeedRefreshRaw = snapshot ? rawOrNull(*snapshot, "need_refresh") : json::value(nullptr);

  const auto lazyMap = [&](const QString &status, const QString &message) {
    plan.base = ViewPlan::Base::fresh;
    // Clearing the entry matters to connectionStatusFields, which would otherwise look up keys not
    // set here in the old entry.
    plan.entry = nullptr;
    plan.set("account_id", json::str(id));
    plan.set("status", json::str(status));
    plan.set("reason", json::str(snapshotReason));
    plan.set("message", json::str(message));
    plan.stamp();
    plan.set("need_refresh", snapshotNeedRefreshRaw);
  };

  if (!entry) {
    // With neither an entry nor a snapshot the base stays `nothing`, which callers report as no
    // view at all.
    if (!snapshot) return plan;
    if (!snapshotStatus.isEmpty()) {
      lazyMap(canonicalizeStatusForUI(QString(), snapshotNeedRefresh, snapshotReason, snapshotStatus),
              QStringLiteral("connectable_snapshot_lazy"));
    } else {
      lazyMap(snapshotNeedRefresh ? QStringLiteral("need_refresh") : QStringLiteral("pending"),
              QStringLiteral("connectable_snapshot_empty_fallback"));
    }
    return plan;
  }
  plan.base = ViewPlan::Base::entry;
  plan.entry = entry;

  const QString entryReason = trimmedText(*entry, "reason");
  const QString entryMessage = trimmedText(*entry, "message");
  const bool entryNeedRefresh = isFlagSet(*entry, "need_refresh");
  const QString raw = lowerText(*entry, "status");
  const QString canonical = canonicalizeStatusForUI(entryMessage, entryNeedRefresh, entryReason, raw);

  // The entry still says connecting while the snapshot has come to a definite word, so the
  // snapshot wins: "connecting" against "ready" shows "ready". This is decided before the sticky
  // and timeout rules, which therefore see a connecting entry only when the snapshot is silent or
  // connecting itself.
  if (isConnectingLikeStatus(canonical) && !snapshotStatus.isEmpty() && !isConnectingLikeStatus(snapshotStatus)) {
    plan.set("status", json::str(snapshotStatus));
    // The entry's reason remains when the snapshot offers none.
    plan.set("reason", json::str(snapshotReason.isEmpty() ? rawText(json::find(*entry, "reason")) : snapshotReason));
    plan.set("message", "connectable_snapshot_reconciled");
    plan.stamp();
    plan.set("need_refresh", snapshotNeedRefreshRaw);
    return plan;
  }

  const QString sticky = resolveStickyConnectedStatus(in.marker, entryMessage, entryNeedRefresh, entryReason, canonical,
                                                      snapshotStatus, in.nowMs);
  // The sticky rule returns the word it was given when it does not apply, so a different word is
  // the sign that it did.
  if (sticky != canonical) {
    plan.set("status", json::str(sticky));
    plan.set("message", "connected_sticky_fallback");
    plan.stamp();
    return plan;
  }

  // The entry exists but has no usable status, so the view is made from the snapshot as if there
  // were no entry.
  if (canonical.isEmpty() && !snapshotStatus.isEmpty()) {
    lazyMap(snapshotStatus, QStringLiteral("connectable_snapshot_lazy"));
    return plan;
  }

  if (isConnectingLikeStatus(canonical)) {
    const std::optional<qint64> entryTime = parseTime(trimmedText(*entry, "timestamp"));
    // While the caller reports a refresh under way, the entry is shown untouched and the timeout
    // below is suspended. An entry without a readable time does not get this and goes on to the
    // checks after the block.
    if (in.refreshing && entryTime) return plan;
    // A connecting word may stand for 12 seconds: at 12,000 ms it is kept, at 12,001 ms it is
    // replaced. A word that reports a saved change falls back to "ready", any other to
    // "disconnected".
    if (entryTime && in.nowMs - *entryTime > 12000) {
      const bool credentialWord =
          canonical == QLatin1String("credential_updated") || canonical == QLatin1String("connection_mode_updated");
      plan.set("status", credentialWord ? "ready" : "disconnected");
      plan.set("message", "transient_status_timeout_reconciled");
      plan.stamp();
      return plan;
    }
  }

  if (canonical == raw) {
    // The entry already holds its display word, so the view is a plain copy with its own
    // timestamp.
    if (!canonical.isEmpty()) return plan;
    // Neither source gives a word. A new map is made so that no stray keys of the blank entry
    // carry over, and a refresh wanted by either side is enough for "need_refresh".
    plan.base = ViewPlan::Base::fresh;
    plan.entry = nullptr;
    plan.set("account_id", json::str(id));
    plan.set("status", (entryNeedRefresh || snapshotNeedRefresh) ? "need_refresh" : "pending");
    plan.set("reason", json::str(snapshotReason.isEmpty() ? entryReason : snapshotReason));
    plan.set("message", "connection_status_empty_fallback");
    plan.stamp();
    // The snapshot's flag is used when it has a value, even false; the entry's is the fallback.
    if (snapshot && hasValue(*snapshot, "need_refresh"))
      plan.set("need_refresh", snapshotNeedRefreshRaw);
    else
      plan.set("need_refresh", rawOrNull(*entry, "need_refresh"));
    return plan;
  }

  // The word only had to be translated, as from "online" to "connected", so the entry's reason,
  // message and other keys stay as they are.
  plan.set("status", json::str(canonical));
  plan.stamp();
  return plan;
}

}  // namespace

std::optional<json::object> buildConnectionStatusView(const ViewInput &in) {
  const QString id = in.accountId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  // A null snapshot is never commercially managed, which is why it can be dereferenced here.
  if (isCommercialManagedSnapshot(in.snapshot)) return buildLine1View(id, in.entry, *in.snapshot, in.nowMs);
  ViewPlan plan = planView(in, id);
  if (plan.base == ViewPlan::Base::nothing) return std::nullopt;
  // The entry is copied, so the overrides below leave the stored one as it was.
  json::object view = plan.base == ViewPlan::Base::entry ? *plan.entry : json::object();
  for (qsizetype i = 0; i < qsizetype(plan.sets.size()); ++i) {
    auto &[key, value] = plan.sets[size_t(i)];
    view[key] = i == plan.timestampAt ? json::str(isoLocal(in.nowMs)) : std::move(value);
  }
  return view;
}

// Answers the same questions as buildConnectionStatusView from the same plan, but without copying
// the entry. The result points at the caller's entry and must not be used after that entry changes
// or goes away.
ConnectionStatusFields connectionStatusFields(const ViewInput &in) {
  ConnectionStatusFields fields;
  const QString id = in.accountId.trimmed();
  if (id.isEmpty()) return fields;
  if (isCommercialManagedSnapshot(in.snapshot)) {
    fields._line1 = buildLine1View(id, in.entry, *in.snapshot, in.nowMs);
    fields._known = true;
    return fields;
  }
  ViewPlan plan = planView(in, id);
  if (plan.base == ViewPlan::Base::nothing) return fields;
  fields._known = true;
  fields._entry = plan.entry;
  fields._sets.reserve(qsizetype(plan.sets.size()));
  for (qsizetype i = 0; i < qsizetype(plan.sets.size()); ++i) {
    // The time of making is not recorded, so looking up "timestamp" gives the entry's own time, or
    // nothing for a view made afresh. That differs from the built view.
    if (i == plan.timestampAt) continue;
    auto &[key, value] = plan.sets[size_t(i)];
    fields._sets.append({key, std::move(value)});
  }
  return fields;
}

// The pointer refers to a value inside this object or the borrowed entry, so it lasts no longer
// than they do.
const json::value *ConnectionStatusFields::find(std::string_view key) const {
  if (_line1) return json::find(*_line1, key);
  // Each key is set once at most; a key the view sets hides the entry's.
  for (const auto &[setKey, value] : _sets)
    if (setKey == key) return &value;
  // A null here means the key is absent, or that the view was made without an entry.
  return _entry ? json::find(*_entry, key) : nullptr;
}

// ---- DM operation guard -------------------------------------------------------------

bool accountMayUseDm(const QString &accountStatus, bool isLoggedIn) {
  // Only the status "on" passes, in any letter case and with blanks around it ignored; an empty or
  // unknown status is refused.
  return isLoggedIn && accountStatus.trimmed().compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
}

// Explains a refusal and does not test for one: an account that is "on" and logged in would get
// the general text at the end. A ban is named first, whether or not the account is logged in.
QString buildBlockedDMOperationTip(const QString &accountStatus, bool isLoggedIn) {
  const QString s = accountStatus.trimmed().toLower();
  const bool inactive = s == QLatin1String("arrears") || s == QLatin1String("inactive");
  if (s == QLatin1String("ban") || s == QLatin1String("banned")) return Text::tr("账号已封禁，无法连接 DM");
  // An unpaid or inactive account that is also logged out is told about its activation, because
  // logging in alone would not bring its status to "on".
  if (s == QLatin1String("off") || s == QLatin1String("offline") || s == QLatin1String("expired") || !isLoggedIn)
    return inactive ? Text::tr("账号未激活，无法连接 DM") : Text::tr("账号已离线，无法连接 DM");
  if (inactive) return Text::tr("账号未激活，无法连接 DM");
  return Text::tr("账号状态异常，无法连接 DM");
}

}  // namespace dm_line
