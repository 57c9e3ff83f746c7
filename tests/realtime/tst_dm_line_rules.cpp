// The DM line status vocabulary and rules as pure functions: tables of raw inputs and the
// word (or map) each rule gives, with "now" injected.
#include <QRegularExpression>
#include <QTest>

#include "core/json/json.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/utils/dm_line_rules.h"
#include "features/accounts/account_sidebar/sidebar_rules.h"
#include "test_language.h"

using namespace dm_line;

namespace {

// A fixed "now" in epoch milliseconds (2025-12-06T05:46:40Z), so ages computed from it do not
// depend on the clock of the machine. It falls on a whole second, and the ages in the tables are
// whole seconds too, so a time written as text and read back loses no fraction.
constexpr qint64 kNow = 1'765'000'000'000LL;

// The text must hold a JSON object at its top level. Tables that write "null" for "no object" have
// to test for that word before they call this.
json::object O(const QString &text) { return json::parse(text.toUtf8()).as_object(); }

// Takes milliseconds, while the {AGO:n} placeholder and markerAgo take seconds. The text comes
// from isoLocal, the same formatter that is handed to the merge as its stamp.
QString ago(qint64 ms) { return isoLocal(kNow - ms); }

// Replaces {AGO:<seconds>} with the local ISO time that many seconds before kNow.
QString withTimes(QString text) {
  // Compiled once and kept across calls. The capture holds the digits alone: "{AGO:121}" gives
  // "121", which becomes 121000 ms before kNow.
  static const QRegularExpression re(QStringLiteral(R"(\{AGO:(\d+)\})"));
  QRegularExpressionMatch m;
  // The search starts again from the beginning after each replacement, because the inserted time
  // differs in length from the placeholder and old offsets no longer fit. The loop ends because
  // the inserted time contains no placeholder of its own.
  while ((m = re.match(text)).hasMatch())
    text.replace(m.capturedStart(), m.capturedLength(), ago(m.captured(1).toLongLong() * 1000));
  return text;
}

// Turns a table's seconds into a moment: -1 gives no moment, 0 gives kNow itself, 180 gives kNow -
// 180000. The hold table uses it for the age of an entry as well as for the marker.
std::optional<qint64> markerAgo(int seconds) {
  if (seconds < 0) return std::nullopt;
  // Widened to 64 bits before multiplying, so a large number of seconds cannot overflow an int.
  return kNow - qint64(seconds) * 1000;
}

// Account " 1 " with this entry and snapshot (either may be absent), the marker that many
// seconds before kNow (none when negative), at `nowMs`.
ViewInput viewInput(const std::optional<json::object> &entry, const std::optional<json::object> &snapshot,
                    int markerSeconds, bool refreshing, qint64 nowMs) {
  ViewInput in;
  // The blanks are deliberate input: the view test expects the account id back as "1", so the
  // padding has to be trimmed on the way.
  in.accountId = QStringLiteral(" 1 ");
  // The input borrows the objects inside the caller's optionals. Those must outlive the ViewInput
  // and whatever is read through it, so callers keep them in named locals rather than pass
  // temporaries.
  in.entry = entry ? &*entry : nullptr;
  in.snapshot = snapshot ? &*snapshot : nullptr;
  // Counted back from kNow and not from nowMs. A call with kNow + 11000 therefore sees an 80 s
  // marker as 91 s old, which lets one table row be tried at several moments.
  in.marker = markerAgo(markerSeconds);
  in.refreshing = refreshing;
  in.nowMs = nowMs;
  return in;
}


// The marker a pass leaves after showing `shown` at `nowMs` (as the holder keeps it).
std::optional<qint64> markerAfter(std::optional<qint64> marker, const QString &shown, qint64 nowMs) {
  // A connected-like word renews the marker to the moment of the pass, whatever it was before, so
  // its age restarts at zero.
  if (isConnectedLikeStatus(shown)) return nowMs;
  // Words that end the connected period. Others, such as "ready", "pending" or "connecting", leave
  // the marker as it was, and it goes on ageing.
  static const QStringList down{"need_refresh", "refresh_failed", "connect_failed", "disconnected", "offline"};
  return down.contains(shown) ? std::nullopt : marker;
}

// Merges the snapshot at kNow, then again into what that gave, `laterMs` later. A first
// merge that claims to be settled must give its entry again with the later stamp only.
struct TwoMerges {
  // Made at kNow against the entry held before, which may be none.
  SnapshotMerge first;
  // Made later from the same snapshot, with first.stored as the held entry.
  SnapshotMerge again;
};
// Plays two passes of the holder over one unchanged snapshot. The marker between them follows
// markerAfter, so the second merge starts from the state the first would have left.
TwoMerges mergeTwice(const json::object &snapshot, const std::optional<json::object> &previous,
                     std::optional<qint64> marker, qint64 laterMs) {
  TwoMerges m;
  // The moment goes in twice, as milliseconds for the age rules and as text for the stamp. Both
  // must name the same instant, or the next merge would judge the stored entry by a wrong age.
  m.first = mergeSnapshotIntoEntry(QStringLiteral("1"), snapshot, previous ? &*previous : nullptr, marker, kNow,
                                   isoLocal(kNow));
  const qint64 later = kNow + laterMs;
  // The marker is brought up to date from what the first merge showed. With the old one, a line
  // shown as connected at kNow would look 10 s older in the row that starts with a 10 s marker,
  // and the windows would close too soon.
  m.again = mergeSnapshotIntoEntry(QStringLiteral("1"), snapshot, &m.first.stored,
                                   markerAfter(marker, m.first.shown, kNow), later, isoLocal(later));
  return m;
}

// What a settled merge promises: the same entry, results and claim, the later stamp.
QString settledBreach(const TwoMerges &m, qint64 laterMs) {
  // Starts from the first stored entry and changes the stamp alone, so a difference in any other
  // key counts as a breach.
  json::object restamped = m.first.stored;
  restamped["timestamp"] = json::str(isoLocal(kNow + laterMs));
  if (m.again.stored != restamped)
    return QStringLiteral("entry %1 then %2").arg(QString::fromUtf8(json::serialize(m.first.stored)),
                                                  QString::fromUtf8(json::serialize(m.again.stored)));
  // The second merge must also claim to be settled. A claim that lapsed on an unchanged snapshot
  // would mean the first one had not been true for the later moment.
  if (m.again.resolved != m.first.resolved || m.again.shown != m.first.shown || !m.again.settled)
    return QStringLiteral("results %1/%2 then %3/%4").arg(m.first.resolved, m.first.shown, m.again.resolved, m.again.shown);
  // Empty text means the promise held; callers test for emptiness and print the text otherwise.
  return {};
}
}  // namespace

// Qt Test runs each private slot as a test. A slot with a "_data" partner runs once per row of
// that table, and QFETCH finds columns by name and type at run time, so a renamed or retyped
// column must be changed in both places. The class has no fields: inputs live in the rows and in
// locals, and no test depends on what another left behind.
class DmLineRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void readers() {
    // A null pointer stands for a field that is not there and gives an empty id.
    QCOMPARE(normalizeAccountId(nullptr), QString());
    // A fractional number is cut, not rounded: 42.9 gives "42", where rounding would give "43".
    json::value n = 42.9;
    QCOMPARE(normalizeAccountId(&n), QStringLiteral("42"));
    json::value i = std::int64_t(7);
    QCOMPARE(normalizeAccountId(&i), QStringLiteral("7"));
    // Text ids are trimmed, so " 7 " and the number 7 end up as the same key.
    json::value s = " 7 ";
    QCOMPARE(normalizeAccountId(&s), QStringLiteral("7"));
    // Texts that count as "no value" once trimmed and lowered. "0" is among them, so a time field
    // holding "0" is not taken as activity.
    for (const char *empty : {"", " null ", "UNDEFINED", "0"}) {
      json::value v = empty;
      QVERIFY2(!hasNonEmptySnapshotValue(&v), empty);
    }
    // The number zero is treated like the text "0".
    json::value zero = 0;
    QVERIFY(!hasNonEmptySnapshotValue(&zero));
    json::value stamp = "2025-01-01";
    QVERIFY(hasNonEmptySnapshotValue(&stamp));
    // Blank, "null" and "undefined" are passed over in any case, and the winner comes back
    // trimmed. "y" is not reached because " x " already qualifies.
    QCOMPARE(firstNonEmptyText({" ", "null", " Undefined", " x ", "y"}), QStringLiteral("x"));
    QCOMPARE(firstNonEmptyText({}), QString());
    // A flag may be the number 1 or a JSON true. The text "true" does not count, so a sender that
    // quotes its booleans does not set the flag.
    json::value one = 1, yes = true, text = "true";
    QVERIFY(isFlagSet(&one) && isFlagSet(&yes) && !isFlagSet(&text));
  }

  // The text readers give what QString's trimmed() and toLower() make of the field's text,
  // whatever its characters: ASCII words and times, other letters and spaces, control
  // characters, numbers and nested values.
  void textReaders_data() {
    QTest::addColumn<QByteArray>("field");  // the JSON of the field's value
    QTest::newRow("a word") << QByteArray(R"("Connected")");
    // The JSON escapes become real tab, line feed, vertical tab, form feed and carriage return
    // characters, which QString trims as spaces. What remains is "Need_Refresh", lowered to
    // "need_refresh".
    QTest::newRow("ASCII spaces around") << QByteArray(R"(" \t\n\u000b\f\r Need_Refresh \r\n")");
    // Trimming stops at the outer blanks. The two blanks inside stay, which a reader that
    // collapses spaces would get wrong.
    QTest::newRow("inner spaces kept") << QByteArray(R"(" Auth  Paused ")");
    QTest::newRow("a time") << QByteArray(R"("2026-12-26T06:00:00.000Z")");
    QTest::newRow("only spaces") << QByteArray(R"("   ")");
    QTest::newRow("empty") << QByteArray(R"("")");
    // Trimmed and lowered this is "null", so the field counts as empty although it is JSON text
    // and not a JSON null.
    QTest::newRow("NULL in capitals") << QByteArray(R"(" NULL ")");
    // U+0001 and U+001F are control characters but not spaces to QString. A shortcut that drops
    // everything below U+0021 would strip them and differ.
    QTest::newRow("other control characters") << QByteArray(R"("\u0001A\u001f")");
    // QString also trims these two spaces from outside ASCII, so a quick path that knows ASCII
    // blanks alone must hand such text on to the full rule.
    QTest::newRow("no-break and ideographic spaces") << QByteArray(R"("\u00a0Connected\u3000")");
    // U+0085 is a space to QString, though it lies in the control range just above ASCII.
    QTest::newRow("next line") << QByteArray(R"("\u0085X")");
    // Lowering must follow Unicode and not just A to Z. The expected text is computed by QString
    // in the test, so the row asks for agreement with it.
    QTest::newRow("letters beyond ASCII") << QByteArray(R"(" ÄÖÜ Straße ΣΑΣ ")");
    QTest::newRow("Chinese") << QByteArray(R"(" 账号未登录 ")");
    // A number goes through the same readers as text. Zero has to come out as "no value" here too.
    QTest::newRow("a number") << QByteArray("0");
    QTest::newRow("a flag") << QByteArray("true");
    QTest::newRow("an object") << QByteArray(R"({"A":" B "})");
    // A present key with a null value. It is empty because of its type, whatever text rawText
    // makes of it.
    QTest::newRow("null") << QByteArray("null");
  }
  // Expected values are not in the table: they are worked out from rawText with QString's own
  // functions, so each row checks that the quick readers and the plain way agree.
  void textReaders() {
    QFETCH(QByteArray, field);
    json::object o;
    o["k"] = json::parse(field);
    // Points into the object, so the object must stay unchanged while the pointer is in use.
    const json::value *v = json::find(o, "k");
    const QString raw = rawText(v);
    QCOMPARE(trimmedText(o, "k"), raw.trimmed());
    QCOMPARE(lowerText(o, "k"), raw.trimmed().toLower());
    const QString t = raw.trimmed().toLower();
    // The reference rule spelled out: a JSON null is empty by type, then four texts are empty by
    // content (nothing, "null", "undefined" and "0").
    const bool nonEmpty = !v->is_null() && !(t.isEmpty() || t == QLatin1String("null") ||
                                             t == QLatin1String("undefined") || t == QLatin1String("0"));
    QCOMPARE(hasNonEmptySnapshotValue(v), nonEmpty);
    // A missing key reads as empty text, so callers need not look for the key first.
    QCOMPARE(trimmedText(o, "absent"), QString());
    QCOMPARE(lowerText(o, "absent"), QString());
  }

  void timeParsing() {
    // A round trip through local time: isoLocal's text must be read back in the same zone, or the
    // result would be off by the zone's offset.
    QCOMPARE(parseTime(isoLocal(kNow)), std::optional<qint64>(kNow));
    // 03:00:00 UTC on that day is 1735700400 s after the epoch, given here in milliseconds.
    QCOMPARE(parseTime(QStringLiteral("2025-01-01T03:00:00Z")), std::optional<qint64>(1735700400000));
    // 11:00 at +08:00 is again 03:00 UTC, and of the six fraction digits .123456 the result holds
    // 123 ms.
    QCOMPARE(parseTime(QStringLiteral("2025-01-01T11:00:00.123456+08:00")), std::optional<qint64>(1735700400123));
    // A blank in place of the "T" is accepted and gives the same moment.
    QCOMPARE(parseTime(QStringLiteral("2025-01-01 03:00:00Z")), std::optional<qint64>(1735700400000));
    // Unreadable text gives no value rather than zero. Age rules can then tell "unknown" from
    // "very old".
    QVERIFY(!parseTime(QStringLiteral("yesterday")));
    QVERIFY(!parseTime(QString()));
    // Bare digits are not read as an epoch count, even though this number is the very moment the
    // lines above yield.
    QVERIFY(!parseTime(QStringLiteral("1735700400000")));
  }

  // One word in, one word out. Trimming and lowering come first, then the alias lookup, so the
  // rows mix case and blanks with the aliases.
  void serverConnectStatus_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("upper online with blank") << " ONLINE "
                                             << "connected";
    QTest::newRow("success") << "success"
                             << "connected";
    QTest::newRow("token_expired") << "token_expired"
                                   << "need_refresh";
    QTest::newRow("token_invalid") << "Token_Invalid"
                                   << "need_refresh";
    // Here the queued word becomes the word for display, "refreshing". resolveConnectableStatus
    // keeps "queued_auth" as it is, since its two-minute rule needs to recognise it.
    QTest::newRow("queued_auth") << "queued_auth"
                                 << "refreshing";
    // The word contains "offline", yet the line is being moved and not down, so it must not end as
    // "disconnected".
    QTest::newRow("node_offline") << "node_offline_reassigning"
                                  << "connecting";
    QTest::newRow("credential_saved") << "credential_saved"
                                      << "ready";
    QTest::newRow("error") << "error"
                           << "connect_failed";
    // A word already in the vocabulary passes through unchanged.
    QTest::newRow("known kept") << "auth_paused"
                                << "auth_paused";
    // An unknown word is lowered but kept, which leaves it to the caller to look at flags and
    // message text for a better answer.
    QTest::newRow("unknown kept") << "Mystery"
                                  << "mystery";
  }
  void serverConnectStatus() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(normalizeServerConnectStatus(in), out);
  }

  void incomingStatus_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("out");
    // With no status word, the message decides. It says "connected (direct)", and the two together
    // give the fallback word rather than plain "connected".
    QTest::newRow("empty status, connected direct") << R"({"message":"TikTok 已连接（直连）"})"
                                                    << "proxy_fallback_direct";
    // The message says just "connected"; the reason supplies the missing half and leads to the
    // same fallback word.
    QTest::newRow("empty status, connected, proxy_unavailable")
        << R"({"reason":"proxy_unavailable","message":"已连接"})"
        << "proxy_fallback_direct";
    QTest::newRow("empty status, connected") << R"({"message":"TikTok 已连接"})"
                                             << "connected";
    // The message says "reconnecting", which shares a character with "connected" but must not be
    // read as that.
    QTest::newRow("empty status, reconnecting") << R"({"message":"正在重连"})"
                                                << "connecting";
    QTest::newRow("empty status, refresh") << R"({"message":"请刷新凭证"})"
                                           << "need_refresh";
    QTest::newRow("empty status, broken") << R"({"message":"连接断开"})"
                                          << "disconnected";
    QTest::newRow("empty status, failed") << R"({"message":"连接失败"})"
                                          << "connect_failed";
    // The flag alone is enough, and the number 1 counts as set.
    QTest::newRow("empty status, refresh flag") << R"({"need_refresh":1})"
                                                << "need_refresh";
    // Nothing to go on gives empty text, not a guess. The view puts "pending" in its place when it
    // needs a word to show.
    QTest::newRow("empty status, nothing") << R"({})"
                                           << "";
    // A transient word gives way to a message that says the line is connected.
    QTest::newRow("connecting but connected text") << R"({"status":"connecting","message":"已连接"})"
                                                   << "connected";
    // Unlike "connecting", a demand for refresh is not overruled by a cheerful message on its own.
    QTest::newRow("need_refresh stays") << R"({"status":"need_refresh","message":"已连接"})"
                                        << "need_refresh";
    // The reason overrules a good status: "connected" with this reason turns into a retry through
    // another proxy.
    QTest::newRow("heartbeat only direct") << R"({"status":"connected","reason":"heartbeat_only_direct"})"
                                           << "switch_proxy_retry";
    // With this reason, "ready" means an older connection is still being taken up, so the line
    // shows as "connecting" until a message says it is connected.
    QTest::newRow("existing connection idle") << R"({"status":"ready","reason":"existing_connection"})"
                                              << "connecting";
    // The same status and message as in the "need_refresh stays" row, but this reason lets the
    // connected text win.
    QTest::newRow("existing connection connected")
        << R"({"status":"need_refresh","reason":"existing_connection","message":"已连接"})"
        << "connected";
    QTest::newRow("alias") << R"({"status":" Success "})"
                           << "connected";
    // For a word outside the vocabulary the flag is consulted. A known word such as "ready" would
    // not have come this way.
    QTest::newRow("unknown word with refresh flag") << R"({"status":"weird","need_refresh":true})"
                                                    << "need_refresh";
    // The message says "offline", which is shown as "disconnected".
    QTest::newRow("unknown word, offline text") << R"({"status":"weird","message":"离线"})"
                                                << "disconnected";
    QTest::newRow("unknown word, credential ready") << R"({"status":"weird","message":"Credential Ready"})"
                                                    << "ready";
    // No flag, no telling message: the unknown word itself is the answer.
    QTest::newRow("unknown word kept") << R"({"status":"weird"})"
                                       << "weird";
  }
  void incomingStatus() {
    QFETCH(QString, payload);
    QFETCH(QString, out);
    QCOMPARE(normalizeIncomingConnectionStatus(O(payload)), out);
  }

  // Rows for a stored snapshot, where the status may sit in one of several fields and traces of
  // activity can raise it. Times given as "x" show that activity fields are tested for being
  // non-empty, not parsed.
  void connectableStatus_data() {
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<QString>("out");
    // A heartbeat proves the line works, so a transient word is raised to "connected".
    QTest::newRow("connecting + heartbeat") << R"({"connection_status":"connecting","last_heartbeat_at":"x"})"
                                            << "connected";
    // A failure reason outweighs the heartbeat, which may date from before the failure.
    QTest::newRow("connecting + heartbeat + failure")
        << R"({"connection_status":"connecting","last_heartbeat_at":"x","failure_reason":"boom"})"
        << "connecting";
    // This word is not among the transient ones, so a heartbeat does not raise it.
    QTest::newRow("switch_proxy_retry not transient")
        << R"({"connection_status":"switch_proxy_retry","last_heartbeat_at":"x"})"
        << "switch_proxy_retry";
    // "ready" in connection_status is kept despite the heartbeat. The next row has the same word
    // in credential_state, where activity does raise it, so which field held the word matters.
    QTest::newRow("connection ready stays") << R"({"connection_status":"ready","last_heartbeat_at":"x"})"
                                            << "ready";
    QTest::newRow("credential ready usable") << R"({"credential_state":"ready","last_message_at":"x"})"
                                             << "connected";
    // A credential word that is not known is passed over and dm_status is asked next, instead of
    // the odd word being shown.
    QTest::newRow("credential unknown word, dm_status") << R"({"credential_state":"odd","dm_status":"pending"})"
                                                        << "pending";
    // A past connection does not lift a line that is reported offline.
    QTest::newRow("status word") << R"({"status":"offline","last_connected_at":"x"})"
                                 << "offline";
    QTest::newRow("no word, usable") << R"({"last_connected_at":"2025"})"
                                     << "connected";
    // "0" counts as empty, so there is no activity and no word, and the result is empty. Compare
    // the row above, where "2025" gives "connected".
    QTest::newRow("no word, activity 0 ignored") << R"({"last_connected_at":"0"})"
                                                 << "";
    QTest::newRow("no word, failure") << R"({"failure_reason":"x"})"
                                      << "connect_failed";
    // "reason" stands in when failure_reason is absent.
    QTest::newRow("no word, reason when failure absent") << R"({"reason":"x"})"
                                                         << "connect_failed";
    // A refresh time with no failure and no activity says the credential is there but no
    // connection has been seen.
    QTest::newRow("no word, refreshed") << R"({"refreshed_at":"x"})"
                                        << "ready";
    QTest::newRow("nothing") << R"({})"
                             << "";
    QTest::newRow("refresh flag 1") << R"({"need_refresh":1})"
                                    << "need_refresh";
    // A queued capture with the refresh flag waits about two minutes. At 121 s it is given up and
    // the user is asked to refresh; the next row shows 119 s still waiting.
    QTest::newRow("queued_auth stale 121 s")
        << R"({"connection_status":"queued_auth","need_refresh":true,"credential_updated_at":"{AGO:121}"})"
        << "need_refresh";
    QTest::newRow("queued_auth 119 s")
        << R"({"connection_status":"queued_auth","need_refresh":true,"credential_updated_at":"{AGO:119}"})"
        << "queued_auth";
    // Without credential_updated_at the age is taken from updated_at.
    QTest::newRow("queued_auth stale via updated_at")
        << R"({"connection_status":"queued_auth","need_refresh":true,"updated_at":"{AGO:300}"})"
        << "need_refresh";
    // Same age and flag as the row above, but activity shows the line works, so the wait is not
    // ended.
    QTest::newRow("queued_auth stale but active")
        << R"({"connection_status":"queued_auth","need_refresh":true,"updated_at":"{AGO:300}","last_message_at":"x"})"
        << "queued_auth";
    // An unreadable time gives no age, and without an age the wait is not called stale.
    QTest::newRow("queued_auth unparsable time")
        << R"({"connection_status":"queued_auth","need_refresh":true,"updated_at":"later"})"
        << "queued_auth";
    QTest::newRow("case and blanks") << R"({"connection_status":" CONNECTED "})"
                                     << "connected";
  }
  // Placeholders are filled from the same kNow that is passed as the current time, so the ages in
  // the rows are exact.
  void connectableStatus() {
    QFETCH(QString, snapshot);
    QFETCH(QString, out);
    QCOMPARE(resolveConnectableStatus(O(withTimes(snapshot)), kNow), out);
  }

  void merge_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<QString>("out");
    // A blank resolved word brings no news and leaves the current one in place.
    QTest::newRow("resolved empty") << "connected"
                                    << " "
                                    << "connected";
    // With nothing current the resolved word is taken, lowered to the vocabulary's spelling.
    QTest::newRow("current empty") << ""
                                   << "Ready"
                                   << "ready";
    // A connected-like word is not pulled back by a transient one. The next row shows the same for
    // the direct fallback, which is kept as itself and not turned into "connected".
    QTest::newRow("connected vs connecting") << "connected"
                                             << "connecting"
                                             << "connected";
    QTest::newRow("fallback vs refreshing") << "proxy_fallback_direct"
                                            << "refreshing"
                                            << "proxy_fallback_direct";
    // "ready" is not transient here, so it replaces "connected". Keeping the line connected
    // against a "ready" snapshot is left to the time-limited rule tested in preserve.
    QTest::newRow("connected vs ready") << "connected"
                                        << "ready"
                                        << "ready";
    QTest::newRow("connecting vs failed") << "connecting"
                                          << "connect_failed"
                                          << "connect_failed";
  }
  void merge() {
    QFETCH(QString, current);
    QFETCH(QString, resolved);
    QFETCH(QString, out);
    QCOMPARE(mergeConnectionStatus(current, resolved), out);
  }

  // The first two rows are the accepted cases. In the later ones a single condition is spoiled, to
  // show that each can refuse on its own.
  void preserve_data() {
    QTest::addColumn<int>("markerSeconds");  // -1: none
    QTest::addColumn<bool>("activity");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("needRefresh");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<bool>("out");
    // 180 s is still inside the window; the "old marker" row at 181 s is outside, so the limit
    // itself is included.
    QTest::newRow("fresh marker") << 180 << false << "connected" << false << ""
                                  << "ready" << true;
    // The direct fallback counts as connected-like, and "pending" is as weak a snapshot word as
    // "ready".
    QTest::newRow("pending") << 10 << false << "proxy_fallback_direct" << false << ""
                             << "pending" << true;
    QTest::newRow("old marker") << 181 << false << "connected" << false << ""
                                << "ready" << false;
    QTest::newRow("no marker") << -1 << false << "connected" << false << ""
                               << "ready" << false;
    // With activity in the snapshot this protection does not apply.
    QTest::newRow("activity") << 10 << true << "connected" << false << ""
                              << "ready" << false;
    QTest::newRow("refresh flag") << 10 << false << "connected" << true << ""
                                  << "ready" << false;
    QTest::newRow("failure") << 10 << false << "connected" << false << "x"
                             << "ready" << false;
    QTest::newRow("not connected") << 10 << false << "connecting" << false << ""
                                   << "ready" << false;
    // A failure is news and must get through, however fresh the marker is.
    QTest::newRow("resolved failed") << 10 << false << "connected" << false << ""
                                     << "connect_failed" << false;
  }
  // A marker of -1 reaches the rule as no marker at all, not as a moment in the future.
  void preserve() {
    QFETCH(int, markerSeconds);
    QFETCH(bool, activity);
    QFETCH(QString, current);
    QFETCH(bool, needRefresh);
    QFETCH(QString, failure);
    QFETCH(QString, resolved);
    QFETCH(bool, out);
    QCOMPARE(shouldPreserveConnectedLikeStatusAgainstPendingSnapshot(markerAgo(markerSeconds), activity, current,
                                                                     needRefresh, failure, resolved, kNow),
             out);
  }

  // Two clocks are involved: the entry's own age, which must be known, and the marker's, which may
  // be missing.
  void hold_data() {
    QTest::addColumn<int>("markerSeconds");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("entrySeconds");  // -1: unknown
    QTest::addColumn<bool>("needRefresh");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<bool>("out");
    // An entry 20 s old is held and one of 21 s is not, so the limit is included. No marker is
    // needed.
    QTest::newRow("fresh credential_updated") << -1 << "credential_updated" << 20 << false << ""
                                              << "ready" << true;
    // The word is trimmed and lowered before it is judged, and a marker at its limit of 180 s does
    // no harm.
    QTest::newRow("fresh refreshing, marker ok") << 180 << " Refreshing " << 5 << false << ""
                                                 << "pending" << true;
    QTest::newRow("entry too old") << -1 << "credential_updated" << 21 << false << ""
                                   << "ready" << false;
    // Without a time the entry cannot be shown to be fresh, so it is not held.
    QTest::newRow("entry time unknown") << -1 << "credential_updated" << -1 << false << ""
                                        << "ready" << false;
    // A missing marker is accepted in the first row, but one that is present and older than 180 s
    // refuses the hold even though the entry is just 5 s old.
    QTest::newRow("marker too old") << 181 << "connecting" << 5 << false << ""
                                    << "ready" << false;
    // Blanks are trimmed from the failure text, so whitespace does not pass for a reason.
    QTest::newRow("blank failure is none") << -1 << "connecting" << 5 << false << "  "
                                           << "ready" << true;
    QTest::newRow("failure") << -1 << "connecting" << 5 << false << "x"
                             << "ready" << false;
    QTest::newRow("refresh flag") << -1 << "connecting" << 5 << true << ""
                                  << "ready" << false;
    QTest::newRow("not connecting") << -1 << "connected" << 5 << false << ""
                                    << "ready" << false;
    // A settled bad word from the snapshot replaces the entry at once.
    QTest::newRow("resolved terminal") << -1 << "connecting" << 5 << false << ""
                                       << "offline" << false;
  }
  void hold() {
    QFETCH(int, markerSeconds);
    QFETCH(QString, current);
    QFETCH(int, entrySeconds);
    QFETCH(bool, needRefresh);
    QFETCH(QString, failure);
    QFETCH(QString, resolved);
    QFETCH(bool, out);
    // The entry's age goes through markerAgo as well, so -1 in that column becomes an unknown
    // time.
    QCOMPARE(shouldHoldCredentialUpdatedStatusAgainstPendingSnapshot(
                 markerAgo(markerSeconds), current, markerAgo(entrySeconds), needRefresh, failure, resolved, kNow),
             out);
  }

  // The window here is 90 s, half of the 180 s in preserve and hold. The rule answers with a word
  // rather than yes or no, and an untouched status means it did not apply.
  void sticky_data() {
    QTest::addColumn<int>("markerSeconds");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("needRefresh");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<QString>("out");
    // A short reconnect after a recent connection is hidden: the status goes on showing as
    // connected.
    QTest::newRow("recent marker") << 60 << "" << false << ""
                                   << "reconnecting"
                                   << ""
                                   << "connected";
    // The limit is included: 90 s still gives "connected", while 91 s in the next row lets
    // "connecting" through.
    QTest::newRow("90 s still sticky") << 90 << "" << false << ""
                                       << "connecting"
                                       << ""
                                       << "connected";
    QTest::newRow("91 s") << 91 << "" << false << ""
                          << "connecting"
                          << ""
                          << "connecting";
    QTest::newRow("no marker") << -1 << "" << false << ""
                               << "connecting"
                               << ""
                               << "connecting";
    // Transient words are the ones covered up. "ready" passes through even with a fresh marker.
    QTest::newRow("not connecting-like") << 10 << "" << false << ""
                                         << "ready"
                                         << ""
                                         << "ready";
    QTest::newRow("refresh flag") << 10 << "" << true << ""
                                  << "connecting"
                                  << ""
                                  << "connecting";
    // "fail" is looked for inside the reason without regard to case, so a reconnect that reports a
    // failure is not hidden.
    QTest::newRow("fail in reason") << 10 << "" << false << "Connect FAILED"
                                    << "connecting"
                                    << ""
                                    << "connecting";
    // The Chinese word for failure in the message has the same effect as "fail" in the reason.
    QTest::newRow("失败 in message") << 10 << "连接失败" << false << ""
                                     << "connecting"
                                     << ""
                                     << "connecting";
    // A snapshot that has already settled on another word shows that the connection is not merely
    // blinking. The leading blank and the capital are normalised away first.
    QTest::newRow("snapshot settled") << 10 << "" << false << ""
                                      << "connecting"
                                      << " Ready"
                                      << "connecting";
    // A snapshot that is itself transient does not contradict the marker, so the status stays
    // connected.
    QTest::newRow("snapshot connecting") << 10 << "" << false << ""
                                         << "connecting"
                                         << "connecting"
                                         << "connected";
    // When the line was last known to run without its proxy, the sticky word is the fallback. The
    // next row reaches it through the word for "direct" in the message.
    QTest::newRow("proxy reason") << 10 << "" << false << "proxy_unavailable"
                                  << "connecting"
                                  << ""
                                  << "proxy_fallback_direct";
    QTest::newRow("direct message") << 10 << "直连中" << false << ""
                                    << "connecting"
                                    << ""
                                    << "proxy_fallback_direct";
  }
  void sticky() {
    QFETCH(int, markerSeconds);
    QFETCH(QString, message);
    QFETCH(bool, needRefresh);
    QFETCH(QString, reason);
    QFETCH(QString, status);
    QFETCH(QString, snapshot);
    QFETCH(QString, out);
    QCOMPARE(
        resolveStickyConnectedStatus(markerAgo(markerSeconds), message, needRefresh, reason, status, snapshot, kNow),
        out);
  }

  void proxyWarning() {
    // The extra key "x" is there to show that keys the rule does not know survive.
    const json::object warning =
        O(R"({"status":"proxy_fallback_direct","reason":"proxy_unavailable","message":"m","x":1})");
    // The mode is trimmed and lowered before it is compared.
    const json::object direct = sanitizeProxyWarningPayload(warning, QStringLiteral(" DIRECT "));
    // For an account set to direct mode a missing proxy is no problem, so the warning becomes a
    // plain connected message with an empty reason. Comparing serialised text also pins the key
    // order and the untouched "x".
    QCOMPARE(json::serialize(direct),
             QByteArray(R"({"status":"connected","reason":"","message":"TikTok WebSocket 已连接（直连）","x":1})"));
    {
      // The inner block limits how long English is selected. Later comparisons with Chinese text
      // rely on the choice ending with this object.
      const UiLanguage english(true);
      QCOMPARE(json::text(json::find(sanitizeProxyWarningPayload(warning, "direct"), "message")),
               QStringLiteral("TikTok WebSocket connected (direct)"));
    }
    // In proxy mode the warning is real and comes back byte for byte.
    QCOMPARE(json::serialize(sanitizeProxyWarningPayload(warning, "proxy")), json::serialize(warning));
    // No reason field here: the message, which speaks of a proxy fault and a direct connection, is
    // enough to recognise the warning.
    const json::object byMessage = O(R"({"status":"connecting","message":"代理异常，已直连"})");
    QCOMPARE(json::text(json::find(sanitizeProxyWarningPayload(byMessage, "direct"), "status")),
             QStringLiteral("connected"));
    // The word for "direct" alone is not a warning, so a line that is still connecting is left as
    // it is and not declared connected.
    const json::object plain = O(R"({"status":"connecting","message":"直连"})");
    QCOMPARE(json::serialize(sanitizeProxyWarningPayload(plain, "direct")), json::serialize(plain));
  }

  void commercial_data() {
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<bool>("out");
    QTest::newRow("flag true") << R"({"managed_by_commercial":true})" << true;
    QTest::newRow("flag 1") << R"({"managed_by_commercial":1})" << true;
    // A quoted "true" is not a flag, in line with isFlagSet.
    QTest::newRow("flag text") << R"({"managed_by_commercial":"true"})" << false;
    QTest::newRow("provider") << R"({"dm_provider":" Commercial "})" << true;
    QTest::newRow("connection_status") << R"({"connection_status":"managed_by_commercial"})" << true;
    // The first status field with a value decides. connection_status says "connected", so the
    // commercial word in dm_status is not looked at.
    QTest::newRow("first present wins") << R"({"connection_status":"connected","dm_status":"managed_by_commercial"})"
                                        << false;
    // A null does not count as a value, and the search moves on to credential_state.
    QTest::newRow("null skipped") << R"({"connection_status":null,"credential_state":"managed_by_commercial"})" << true;
    QTest::newRow("plain") << R"({"connection_status":"connected"})" << false;
  }
  void commercial() {
    QFETCH(QString, snapshot);
    QFETCH(bool, out);
    const json::object o = O(snapshot);
    QCOMPARE(isCommercialManagedSnapshot(&o), out);
    // No snapshot at all is answered with false, so callers may pass a null pointer.
    QVERIFY(!isCommercialManagedSnapshot(nullptr));
  }

  // The view: entry and snapshot (JSON, "null" for none), marker seconds, refreshing flag
  // -> the status and message shown (or "<none>").
  void view_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<int>("markerSeconds");
    QTest::addColumn<bool>("refreshing");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    // Neither source gives no view at all, which differs from a view with the status "pending".
    QTest::newRow("nothing") << "null"
                             << "null" << -1 << false << "<none>"
                             << "";
    // A snapshot without any word still yields a view. The message records which rule produced the
    // status, as it does in many of the rows below.
    QTest::newRow("snapshot only, empty status") << "null"
                                                 << R"({"account_id":"1"})" << -1 << false << "pending"
                                                 << "connectable_snapshot_empty_fallback";
    QTest::newRow("snapshot only, refresh flag")
        << "null"
        << R"({"account_id":"1","need_refresh":true})" << -1 << false << "need_refresh"
        << "connectable_snapshot_lazy";
    // resolveConnectableStatus would leave "queued_auth"; the view puts it into the display
    // vocabulary afterwards.
    QTest::newRow("snapshot only, queued canonicalised")
        << "null"
        << R"({"account_id":"1","connection_status":"queued_auth"})" << -1 << false << "refreshing"
        << "connectable_snapshot_lazy";
    // The marker is 60 s old and inside the 90 s window, so the reconnect is covered up.
    QTest::newRow("reconnecting, marker 60 s, no snapshot")
        << R"({"account_id":"1","status":"reconnecting","reason":"","message":"","timestamp":"{AGO:1}"})"
        << "null" << 60 << false << "connected"
        << "connected_sticky_fallback";
    // At 91 s the marker no longer helps, and the entry has been transient for 13 s, longer than
    // the 12 s allowed, so the line is declared down.
    QTest::newRow("reconnecting, marker 91 s, entry 13 s")
        << R"({"account_id":"1","status":"reconnecting","reason":"","message":"","timestamp":"{AGO:13}"})"
        << "null" << 91 << false << "disconnected"
        << "transient_status_timeout_reconciled";
    // The same timeout ends differently by word: a new credential that led to no connection is
    // still usable, so it becomes "ready" and not "disconnected".
    QTest::newRow("credential_updated 13 s")
        << R"({"account_id":"1","status":"credential_updated","reason":"","message":"","timestamp":"{AGO:13}"})"
        << "null" << 91 << false << "ready"
        << "transient_status_timeout_reconciled";
    // While a refresh is running the timeout is suspended. Otherwise a slow refresh would flash
    // "disconnected" midway.
    QTest::newRow("connecting 13 s but refreshing")
        << R"({"account_id":"1","status":"connecting","message":"m","timestamp":"{AGO:13}"})"
        << "null" << -1 << true << "connecting"
        << "m";
    // Exactly 12 s is still tolerated, and the entry keeps its own message.
    QTest::newRow("connecting 12 s")
        << R"({"account_id":"1","status":"connecting","message":"m","timestamp":"{AGO:12}"})"
        << "null" << -1 << false << "connecting"
        << "m";
    // The snapshot has no status word, but its failure reason resolves to "connect_failed". That
    // ends the waiting after 1 s, well before the timeout.
    QTest::newRow("connecting vs snapshot connect_failed")
        << R"({"account_id":"1","status":"connecting","message":"m","timestamp":"{AGO:1}"})"
        << R"({"account_id":"1","failure_reason":"x"})" << -1 << false << "connect_failed"
        << "connectable_snapshot_reconciled";
    // Replacing a word by its canonical form is not a change of state, so the message is kept.
    QTest::newRow("entry canonical differs")
        << R"({"account_id":"1","status":"online","message":"m","timestamp":"{AGO:1}"})"
        << "null" << -1 << false << "connected"
        << "m";
    QTest::newRow("entry empty, snapshot has status")
        << R"({"account_id":"1","status":"","message":"m","timestamp":"{AGO:1}"})"
        << R"({"account_id":"1","connection_status":"offline"})" << -1 << false << "offline"
        << "connectable_snapshot_lazy";
    QTest::newRow("entry and snapshot empty") << R"({"account_id":"1","status":"","message":"m"})"
                                              << "null" << -1 << false << "pending"
                                              << "connection_status_empty_fallback";
    // The flag on the entry gives a real status, so the fallback is not used and the message
    // stays.
    QTest::newRow("entry empty with refresh flag")
        << R"({"account_id":"1","status":"","message":"m","need_refresh":true})"
        << "null" << -1 << false << "need_refresh"
        << "m";
    // No timestamp is given and none is needed: a connected entry is not subject to the timeout.
    QTest::newRow("entry stands") << R"({"account_id":"1","status":"connected","message":"m"})"
                                  << "null" << -1 << false << "connected"
                                  << "m";
    // A commercial snapshot is checked ahead of the entry's status, so even "connected" gives way.
    QTest::newRow("commercial snapshot") << R"({"account_id":"1","status":"connected","message":"m"})"
                                         << R"({"account_id":"1","dm_provider":"commercial"})" << -1 << false
                                         << "managed_by_commercial"
                                         << "managed_by_commercial";
  }
  void view() {
    QFETCH(QString, entry);
    QFETCH(QString, snapshot);
    QFETCH(int, markerSeconds);
    QFETCH(bool, refreshing);
    QFETCH(QString, status);
    QFETCH(QString, message);
    std::optional<json::object> e, s;
    // The word "null" in the table leaves the optional empty, which reaches the rule as a null
    // pointer. Both objects stay in this scope because the input points into them.
    if (entry != QLatin1String("null")) e = O(withTimes(entry));
    if (snapshot != QLatin1String("null")) s = O(withTimes(snapshot));
    const ViewInput in = viewInput(e, s, markerSeconds, refreshing, kNow);
    const std::optional<json::object> view = buildConnectionStatusView(in);
    // Leaves before the view is dereferenced, since these rows expect none.
    if (status == QLatin1String("<none>")) {
      QVERIFY(!view);
      return;
    }
    QVERIFY(view);
    QCOMPARE(trimmedText(*view, "status"), status);
    QCOMPARE(trimmedText(*view, "message"), message);
    QCOMPARE(trimmedText(*view, "account_id"), QStringLiteral("1"));
    // A message other than the entry's own "m" means a rule rewrote the view, and then it must
    // carry a time, even where the entry had none.
    if (e && message != QLatin1String("m")) QVERIFY(!trimmedText(*view, "timestamp").isEmpty());
  }

  void viewKeepsEntryUnchangedAndCopiesOtherKeys() {
    const json::object entry = O(withTimes(
        R"({"account_id":"1","status":"reconnecting","reason":"r","message":"","timestamp":"{AGO:1}","extra":5})"));
    ViewInput in;
    in.accountId = QStringLiteral("1");
    in.entry = &entry;
    // One second old, so the reconnecting entry takes the sticky rule and the view differs from
    // the entry. That is the case where copying and restamping can be told apart.
    in.marker = kNow - 1000;
    in.nowMs = kNow;
    const json::object view = *buildConnectionStatusView(in);
    QCOMPARE(json::text(json::find(view, "extra")), QStringLiteral("5"));
    QCOMPARE(json::text(json::find(view, "reason")), QStringLiteral("r"));
    // The view carries the moment it was made, not the entry's time one second earlier.
    QCOMPARE(json::text(json::find(view, "timestamp")), isoLocal(kNow));
    // The rule must work on a copy. The entry belongs to the caller and is judged again on later
    // passes by its original word.
    QCOMPARE(json::text(json::find(entry, "status")), QStringLiteral("reconnecting"));
  }

  // The values read without making the view are the view's, key by key (but its time of
  // making), through every rule of the view's table and rows with numbers, flags, objects and
  // line-1 values, at moments on both sides of the time rules; so is the sidebar's piece of it.
  void fieldsAreTheViewsWithoutMakingIt_data() {
    // Takes over the columns and rows of the view table. Rows added below must fill the same six
    // columns; status and message stay empty there because this test does not read them.
    view_data();
    // Values that are not text have to come through with their type: a reason of 7 stays a number
    // and the list stays a list.
    QTest::newRow("numbers, an object and a list kept from the entry")
        << R"({"account_id":"1","status":"online","reason":7,"message":{"a":1},"need_refresh":1,)"
           R"("line1_last_error":["x"],"line1_connection_count":2.5,"timestamp":"{AGO:1}","extra":true})"
        << "null" << -1 << false << "" << "";
    QTest::newRow("connecting with a numeric reason, snapshot failed")
        << R"({"account_id":"1","status":"connecting","reason":3,"message":"m","timestamp":"{AGO:5}"})"
        << R"({"account_id":"1","failure_reason":"","need_refresh":0})" << -1 << false << "" << "";
    // Entry and snapshot disagree about the refresh flag, so a reader that takes it from the wrong
    // source is caught.
    QTest::newRow("empty entry, the snapshot's refresh flag")
        << R"({"account_id":"1","status":"","reason":"r","need_refresh":true})"
        << R"({"account_id":"1","need_refresh":false})" << -1 << false << "" << "";
    QTest::newRow("snapshot only, numeric refresh flag")
        << "null" << R"({"account_id":"1","need_refresh":1,"reason":"gone"})" << -1 << true << "" << "";
    // Crosses two limits as time moves on: at first the marker is 80 s and the entry 11 s old, and
    // 11 s later they are 91 s and 22 s, past both 90 s and 12 s.
    QTest::newRow("reconnecting, marker 80 s, entry 11 s")
        << R"({"account_id":"1","status":"reconnecting","message":"","timestamp":"{AGO:11}"})"
        << R"({"account_id":"1","connection_status":"pending"})" << 80 << false << "" << "";
    // Both sources carry line-1 values that differ, including a capitalised credential state and
    // two counts, so the direct reader must repeat the choices buildLine1View makes.
    QTest::newRow("commercial, the entry's line-1 values")
        << R"({"account_id":"1","status":"managed_by_commercial","line1_runtime_state":"failed",)"
           R"("line1_last_error":"e","line1_connection_count":4,"timestamp":"{AGO:3}"})"
        << R"({"account_id":"1","managed_by_commercial":1,"line1_runtime_state":"connected",)"
           R"("line1_credential_state":"Expired","line1_connection_count":2})"
        << -1 << false << "" << "";
  }
  void fieldsAreTheViewsWithoutMakingIt() {
    QFETCH(QString, entry);
    QFETCH(QString, snapshot);
    QFETCH(int, markerSeconds);
    QFETCH(bool, refreshing);
    std::optional<json::object> e, s;
    if (entry != QLatin1String("null")) e = O(withTimes(entry));
    if (snapshot != QLatin1String("null")) s = O(withTimes(snapshot));
    // Includes keys that many views lack. A key missing from the view must be missing from the
    // fields too, so absence is compared as well.
    const QStringList cardKeys{"account_id", "status", "reason", "message", "need_refresh", "line1_runtime_state",
                               "line1_credential_state", "line1_last_error", "line1_connection_count",
                               "dm_provider", "extra"};
    // Entry and marker stay fixed while the moment moves. An entry from {AGO:1} is seen at 1, 12,
    // 14 and 96 s, on both sides of the 12 s timeout.
    for (const qint64 later : {0LL, 11'000LL, 13'000LL, 95'000LL}) {
      const ViewInput in = viewInput(e, s, markerSeconds, refreshing, kNow + later);
      const std::optional<json::object> view = buildConnectionStatusView(in);
      const ConnectionStatusFields fields = connectionStatusFields(in);
      // Both ways must agree on whether there is anything to show before single keys are compared.
      QCOMPARE(fields.known(), view.has_value());
      // Started afresh for each moment, as the view may have other keys by then. Keys listed twice
      // are just compared twice.
      QStringList keys = cardKeys;
      if (view)
        for (const auto &member : *view) keys.append(QString::fromUtf8(member.key().data(), qsizetype(member.key().size())));
      for (const QString &key : std::as_const(keys)) {
        // The view's stamp depends on when it is made, so it is left out of the comparison.
        if (key == QLatin1String("timestamp")) continue;
        const std::string k = key.toStdString();
        const json::value *inView = view ? json::find(*view, k) : nullptr;
        const json::value *read = fields.find(k);
        const QByteArray at = QByteArray::number(later) + " ms later, " + k.c_str();
        // Presence is checked first. After it, a key found in the view is known to be found by the
        // reader too, so both pointers can be followed.
        QVERIFY2(bool(inView) == bool(read), at.constData());
        // Compares JSON values and not their text, so the number 7 returned as "7" would fail.
        if (inView)
          QVERIFY2(*inView == *read, (at + ": " + json::serialize(*inView) + " against " + json::serialize(*read)).constData());
      }
      // The sidebar must draw the same from either source. A null pointer stands for "no view" in
      // the second form.
      QCOMPARE(sidebar_rules::dmRenderPiece(QStringLiteral("1"), fields, refreshing),
               sidebar_rules::dmRenderPiece(QStringLiteral("1"), view ? &*view : nullptr, refreshing));
    }
  }

  void line1View() {
    // A terminal snapshot state beats a transient entry state; the count is the larger.
    const json::object snapshot = O(
        R"({"account_id":"1","managed_by_commercial":1,"line1_runtime_state":"connected","line1_credential_state":"OK",)"
        R"("line1_connection_count":3,"line1_desired_state":"running"})");
    const json::object entry = O(
        R"({"account_id":"1","status":"managed_by_commercial","line1_runtime_state":"connecting","line1_connection_count":5,)"
        R"("timestamp":"2025-01-01T00:00:00"})");
    // The entry's "connecting" loses to the snapshot's settled "connected", yet its count still
    // takes part: the larger of 5 and 3 is 5.
    json::object view = buildLine1View(QStringLiteral("1"), &entry, snapshot, kNow);
    QCOMPARE(json::text(json::find(view, "line1_runtime_state")), QStringLiteral("connected"));
    // The credential state is lowered from "OK".
    QCOMPARE(json::text(json::find(view, "line1_credential_state")), QStringLiteral("ok"));
    QCOMPARE(json::text(json::find(view, "line1_desired_state")), QStringLiteral("running"));
    QCOMPARE(*json::toInt(json::find(view, "line1_connection_count")), qint64(5));
    // A good credential gives an explicit false, so the key is present and holds a boolean.
    QCOMPARE(json::find(view, "need_refresh")->as_bool(), false);
    QCOMPARE(json::text(json::find(view, "timestamp")), isoLocal(kNow));  // no line1_last_event_at

    // An entry with its own terminal state and no older time is used.
    const json::object entry2 =
        O(R"({"line1_runtime_state":"failed","line1_credential_state":"expired","timestamp":"2025-01-01T00:00:00"})");
    // "failed" is a settled state of the entry's own, and the snapshot has no event time that
    // could make the entry outdated, so the entry wins over "connected".
    view = buildLine1View(QStringLiteral("1"), &entry2, snapshot, kNow);
    QCOMPARE(json::text(json::find(view, "line1_runtime_state")), QStringLiteral("failed"));
    // Derived from the entry's "expired" credential state; neither input carries a need_refresh
    // key.
    QCOMPARE(json::find(view, "need_refresh")->as_bool(), true);
    // The time follows the source that was used, so it is the entry's and not kNow as in the case
    // before.
    QCOMPARE(json::text(json::find(view, "timestamp")), QStringLiteral("2025-01-01T00:00:00"));

    // An entry older than the snapshot's last event is not used.
    json::object newer = snapshot;
    // June is later than the entry's January, which makes the entry stale. State and time must
    // then both come from the snapshot, so that they describe the same event.
    newer["line1_last_event_at"] = "2025-06-01T00:00:00";
    view = buildLine1View(QStringLiteral("1"), &entry2, newer, kNow);
    QCOMPARE(json::text(json::find(view, "line1_runtime_state")), QStringLiteral("connected"));
    QCOMPARE(json::text(json::find(view, "timestamp")), QStringLiteral("2025-06-01T00:00:00"));

    // Defaults.
    const json::object bare = O(R"({"dm_provider":"commercial"})");
    // Neither an entry nor any line-1 field. The view still fills these keys, so readers get
    // "stopped", "unknown" and 0 in place of missing values.
    view = buildLine1View(QStringLiteral("9"), nullptr, bare, kNow);
    QCOMPARE(json::text(json::find(view, "line1_desired_state")), QStringLiteral("stopped"));
    QCOMPARE(json::text(json::find(view, "line1_credential_state")), QStringLiteral("unknown"));
    QCOMPARE(*json::toInt(json::find(view, "line1_connection_count")), qint64(0));
  }

  void blockedTip_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("zh");
    // The status is trimmed and lowered. A ban is reported whether or not the account is signed
    // in, as the next row shows.
    QTest::newRow("ban") << " BAN " << true << "账号已封禁，无法连接 DM";
    QTest::newRow("banned") << "banned" << false << "账号已封禁，无法连接 DM";
    QTest::newRow("expired") << "expired" << true << "账号已离线，无法连接 DM";
    QTest::newRow("off") << "off" << true << "账号已离线，无法连接 DM";
    QTest::newRow("arrears") << "arrears" << true << "账号未激活，无法连接 DM";
    // A recognised status comes before the sign-in check; otherwise this would read as offline.
    QTest::newRow("inactive not signed in") << "inactive" << false << "账号未激活，无法连接 DM";
    // For a status without a text of its own the sign-in decides: not signed in is told as
    // offline, signed in (next row) as an abnormal state.
    QTest::newRow("other not signed in") << "on" << false << "账号已离线，无法连接 DM";
    QTest::newRow("other signed in") << "frozen" << true << "账号状态异常，无法连接 DM";
  }
  void blockedTip() {
    QFETCH(QString, status);
    QFETCH(bool, loggedIn);
    QFETCH(QString, zh);
    QCOMPARE(buildBlockedDMOperationTip(status, loggedIn), zh);
    // Created after the Chinese comparison, because the language is read when the text is built.
    // The next row needs Chinese again, so the object must not outlive the slot.
    const UiLanguage english(true);
    // Checks just the common beginning, which is enough to show that the status led to an English
    // text.
    QVERIFY(buildBlockedDMOperationTip(status, loggedIn).startsWith(QLatin1String("This account")));
  }

  void bindingAccountIds() {
    const auto ids = [](const char *text) {
      QStringList list = ZazIzoVIProvider::extractBindingAccountIds(O(QString::fromUtf8(text))).values();
      // The ids are sorted to give a fixed order for comparing, as text and not as numbers.
      list.sort();
      return list;
    };
    // The list arrives as a JSON array inside a string, one level down in "payload". It is parsed
    // again, and the text "7" and the number 8 both become text ids.
    QCOMPARE(ids("{\"payload\":{\"tiktok_account_ids\":\"[\\\"7\\\", 8]\"}}"), (QStringList{"7", "8"}));
    // Ids are gathered from several keys and from "data". 6 and " 6 " become one after trimming,
    // the empty one is dropped, and "9" is taken as a single id.
    QCOMPARE(ids(R"({"tiktok_account_id":5,"account_ids":[6," 6 ",""],"data":{"tiktok_account_ids":"9"}})"),
             (QStringList{"5", "6", "9"}));
    // Text that does not parse as JSON is taken as an id itself instead of being thrown away.
    QCOMPARE(ids(R"({"tiktok_account_ids":"not json"})"), (QStringList{"not json"}));
    // A plain account_id is not a binding key and must not be picked up.
    QCOMPARE(ids(R"({"account_id":"1"})"), QStringList());
  }

  void strongAccessKeyRequest_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("strong");
    // Flags are read more loosely here than by isFlagSet: the text " Yes " counts after trimming
    // and lowering.
    QTest::newRow("flag text yes") << R"({"force_refresh":" Yes "})"
                                   << "" << true;
    QTest::newRow("status") << R"({"status":"Token_Expired"})"
                            << "" << true;
    QTest::newRow("http 401") << R"({"http_status":401})"
                              << "" << true;
    // status_code is read before code, and its 500 settles the matter. The 401 behind it is not
    // considered.
    QTest::newRow("first code wins") << R"({"status_code":"500","code":"401"})"
                                     << "" << false;
    // One credential word in the message is enough, with no flag or code.
    QTest::newRow("text credential word") << R"({"message":"cookie rotated"})"
                                          << "" << true;
    QTest::newRow("text plain") << R"({"message":"please"})"
                                << "" << false;
    QTest::newRow("reason only plain") << R"({"reason":"nothing"})"
                                       << "nothing" << false;
    QTest::newRow("reason only expired") << R"({"reason":"token expired"})"
                                         << "token expired" << true;
    // The default reason itself asks for an access_key refresh. It has to stay weak, or a request
    // without any detail would count as strong.
    QTest::newRow("no text, default reason") << R"({})"
                                             << "服务端要求刷新 access_key" << false;
    // Without text in the payload, the reason passed in is held against a shorter list, and
    // "refresh token" is not on it.
    QTest::newRow("no text, short list only") << R"({})"
                                              << "refresh token" << false;
    // The reason says the credential is invalid, which is on the short list.
    QTest::newRow("no text, invalid") << R"({})"
                                      << "凭证无效" << true;
  }
  // The reason is passed beside the payload, as a caller would after choosing it, so some rows
  // repeat the payload's own reason.
  void strongAccessKeyRequest() {
    QFETCH(QString, payload);
    QFETCH(QString, reason);
    QFETCH(bool, strong);
    QCOMPARE(ZazIzoVIProvider::isStrongAccessKeyRefreshRequest(O(payload), reason), strong);
  }

  // A pass over an unchanged snapshot skips the merge of a settled entry: the claim must
  // hold, and must not be made where a clock rule (or the proxy rule) would give another
  // entry later.
  void settledSnapshotMerges_data() {
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<QString>("previous");  // the entry held before the first merge ("" none)
    // Age at the first merge. The second merge uses the marker as markerAfter leaves it.
    QTest::addColumn<int>("markerSeconds");
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QString>("shown");       // by the first merge
    QTest::addColumn<QString>("shownAgain");  // by the merge into its entry, laterMs on

    // Activity and a connected word with no times to judge, so the clock has nothing to change.
    const QString live = R"({"account_id":"1","connection_status":"connected","last_heartbeat_at":"x"})";
    // Ten minutes lies beyond the 90 s and 180 s windows, so a result that depended on one of them
    // would show by then.
    QTest::newRow("connected line, nothing held") << live << "" << -1 << qint64(600000) << true << "connected"
                                                  << "connected";
    // The entry from an event brings its own reason and message. Whatever the first merge makes of
    // them must be stable from then on.
    QTest::newRow("connected line, an event's entry held")
        << live << R"({"status":"connected","reason":"ws_event","message":"m"})" << 30 << qint64(600000) << true
        << "connected" << "connected";
    QTest::newRow("line down") << R"({"account_id":"1","connection_status":"disconnected"})" << "" << -1
                               << qint64(600000) << true << "disconnected" << "disconnected";
    QTest::newRow("failed with a reason")
        << R"({"account_id":"1","connection_status":"connect_failed","failure_reason":"proxy timeout"})" << ""
        << -1 << qint64(600000) << true << "connect_failed" << "connect_failed";
    // The reason changes the word to a retry, but does so the same way at both moments, so the
    // claim may be made.
    QTest::newRow("heartbeat-only direct line")
        << R"({"account_id":"1","connection_status":"connected","failure_reason":"heartbeat_only_direct"})"
        << "" << -1 << qint64(600000) << true << "switch_proxy_retry" << "switch_proxy_retry";
    // The capture is 110 s old at first and 130 s at the second merge, which crosses the limit:
    // "refreshing" turns into "need_refresh" with the snapshot unchanged.
    QTest::newRow("stale capture crosses its two minutes")
        << withTimes(R"({"account_id":"1","connection_status":"queued_auth","need_refresh":true,"updated_at":"{AGO:110}"})")
        << "" << -1 << qint64(20000) << false << "refreshing" << "need_refresh";
    // The held entry is 5 s old and is kept. The stored copy is stamped kNow, so it is 30 s old at
    // the second merge, past the 20 s limit, and "ready" comes through.
    QTest::newRow("new credential held against a ready snapshot, then not")
        << R"({"account_id":"1","connection_status":"ready"})"
        << withTimes(R"({"status":"credential_updated","reason":"r","timestamp":"{AGO:5}"})") << -1
        << qint64(30000) << false << "credential_updated" << "ready";
    // Showing "connected" renews the marker to kNow. At the second merge it is 200 s old, beyond
    // the 180 s window, and the line falls back to "ready".
    QTest::newRow("connected kept against a ready snapshot")
        << R"({"account_id":"1","connection_status":"ready"})" << R"({"status":"connected","reason":"r"})" << 10
        << qint64(200000) << false << "connected" << "ready";
    // The shown word does not change here, yet the claim must not be made: the same word alone
    // does not make an entry settled.
    QTest::newRow("proxy fallback of a direct line")
        << R"({"account_id":"1","connection_status":"proxy_fallback_direct","connection_mode":"direct","last_heartbeat_at":"x"})"
        << "" << -1 << qint64(600000) << false << "proxy_fallback_direct" << "proxy_fallback_direct";
    // Again the same word twice without a claim. "connecting" is a waiting state and the clock
    // rules apply to it.
    QTest::newRow("existing connection waiting on a ready snapshot")
        << R"({"account_id":"1","connection_status":"ready","failure_reason":"existing_connection"})" << "" << -1
        << qint64(600000) << false << "connecting" << "connecting";
  }

  void settledSnapshotMerges() {
    QFETCH(QString, snapshot);
    QFETCH(QString, previous);
    QFETCH(int, markerSeconds);
    QFETCH(qint64, laterMs);
    QFETCH(bool, settled);
    QFETCH(QString, shown);
    QFETCH(QString, shownAgain);
    // Empty text stands for no held entry, and the merge then gets a null pointer.
    const std::optional<json::object> held = previous.isEmpty() ? std::nullopt : std::optional(O(previous));
    const TwoMerges m = mergeTwice(O(snapshot), held, markerAgo(markerSeconds), laterMs);
    // Checked both ways: a missing claim fails the test as well as a wrong one, since it would
    // cost needless merges.
    QCOMPARE(m.first.settled, settled);
    QCOMPARE(m.first.shown, shown);
    QCOMPARE(m.again.shown, shownAgain);
    // The first entry carries the moment of its merge whether or not it is settled. The age rules
    // of the next merge count from it.
    QCOMPARE(trimmedText(m.first.stored, "timestamp"), isoLocal(kNow));
    // Unsettled rows are expected to differ later, so they are not held to the promise.
    if (settled) QVERIFY2(settledBreach(m, laterMs).isEmpty(), qPrintable(settledBreach(m, laterMs)));
  }

  // Every claim over the vocabulary's words, held and in the snapshot, with and without the
  // flags, a reason, activity, direct mode and a marker.
  void everySettledMergeGivesItsEntryAgain() {
    // The empty word leaves the field out, "success" is an alias, and "Connected " tries case and
    // a trailing blank. With the 22 plain words that makes 25.
    QStringList words = QStringList{"", "success", "Connected "} + QStringList{
        "connected", "managed_by_commercial", "proxy_fallback_direct", "queued_auth", "auth_refreshing",
        "queued_connect", "node_offline_reassigning", "auth_paused", "auth_failed", "credential_updated",
        "refreshing", "connection_mode_updated", "connecting", "reconnecting", "switch_proxy_retry",
        "need_refresh", "refresh_failed", "connect_failed", "disconnected", "offline", "ready", "pending"};
    const QStringList reasons{"", "proxy timeout", "existing_connection", "proxy_unavailable", "heartbeat_only_direct"};
    // Counted so the test cannot pass by default: a merge that never claimed to be settled would
    // skip every check in the loop. At the end more than a quarter of the cases must have settled.
    int settledCount = 0;
    // 25 words in the snapshot, 25 held, 16 flag sets and 5 reasons make 50000 cases, so over
    // 12500 must settle.
    int cases = 0;
    for (const QString &word : std::as_const(words)) {
      for (const QString &held : std::as_const(words)) {
        // Four independent bits: 1 the refresh flag, 2 a heartbeat, 4 direct mode, 8 a marker. For
        // example 11 is 8 + 2 + 1: everything but direct mode.
        for (int flags = 0; flags < 16; ++flags) {
          for (const QString &reason : reasons) {
            json::object snapshot;
            snapshot["account_id"] = "1";
            if (!word.isEmpty()) snapshot["connection_status"] = json::str(word);
            if (flags & 1) snapshot["need_refresh"] = true;
            if (flags & 2) snapshot["last_heartbeat_at"] = "x";
            if (flags & 4) snapshot["connection_mode"] = "direct";
            if (!reason.isEmpty()) snapshot["failure_reason"] = json::str(reason);
            // One second short of the two-minute rule, so a queued capture is still waiting at the
            // first merge and is long stale (719 s) at the second. A false claim there would be
            // found.
            snapshot["updated_at"] = json::str(ago(119000));
            std::optional<json::object> previous;
            // An empty held word means no entry at all, not an entry with an empty status.
            if (!held.isEmpty()) {
              previous = json::object{};
              (*previous)["status"] = json::str(held);
              (*previous)["reason"] = "held reason";
              (*previous)["timestamp"] = json::str(ago(1000));
            }
            // Five seconds is inside the 90 s and 180 s windows at the first merge, so the marker
            // rules get their chance to apply.
            const std::optional<qint64> marker = (flags & 8) ? markerAgo(5) : std::nullopt;
            // Ten minutes on: past every window of the clock rules.
            constexpr qint64 laterMs = 600000;
            // Counted before unsettled cases are skipped, so the share at the end is taken over
            // the full number.
            ++cases;
            const TwoMerges m = mergeTwice(snapshot, previous, marker, laterMs);
            // Without a claim there is no promise to check; such a case just does not add to the
            // settled count.
            if (!m.first.settled) continue;
            ++settledCount;
            const QString breach = settledBreach(m, laterMs);
            // The text names the words, the flags and the reason, which is what it takes to
            // rebuild the failing case by hand.
            QVERIFY2(breach.isEmpty(), qPrintable(QStringLiteral("%1 / held %2 / flags %3 / %4: %5")
                                                      .arg(word, held)
                                                      .arg(flags)
                                                      .arg(reason, breach)));
          }
        }
      }
    }
    // Most lines settle: the claim is worth making.
    QVERIFY2(settledCount * 4 > cases, qPrintable(QStringLiteral("%1 of %2").arg(settledCount).arg(cases)));
  }

  void eventPayloadExtraction() {
    WSMessage m;
    // The outer object has no account_id of its own, so the inner "payload" is taken for the
    // event.
    m.payload = O(R"({"payload":{"account_id":"3","status":"connected"}})");
    QCOMPARE(json::text(json::find(ZazIzoVIProvider::extractEventPayload(m), "account_id")), QStringLiteral("3"));
    // Here the outer object carries an account_id and is itself the event. Unwrapping it would
    // give account 3 instead of 4.
    m.payload = O(R"({"account_id":"4","payload":{"account_id":"3"}})");
    QCOMPARE(json::text(json::find(ZazIzoVIProvider::extractEventPayload(m), "account_id")), QStringLiteral("4"));
    // A payload that is not an object gives an empty object, so callers can look up keys without
    // checking the type.
    m.payload = json::value("text");
    QVERIFY(ZazIzoVIProvider::extractEventPayload(m).empty());
  }
};

// Supplies main() with a core application and no GUI one, so the tests run on machines without a
// display.
QTEST_GUILESS_MAIN(DmLineRulesTest)
#include "tst_dm_line_rules.moc"
