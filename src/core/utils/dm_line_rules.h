#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <utility>

#include "core/json/json.h"

// The DM connection line status vocabulary and the rules that turn the backend's raw
// words (connect replies, realtime events, connectable snapshots) into one status per
// account. Pure functions: every time rule takes "now" (epoch ms) from the caller, which
// reads the window clock. Status entries and snapshots are loosely typed JSON objects kept
// in the backend's key order.
namespace dm_line {

// ---- small readers ------------------------------------------------------------------

// The text form of a value: strings as they are, numbers and booleans as text, absent or
// null as the empty text.
QString rawText(const json::value *v);
// rawText of the member, trimmed.
QString trimmedText(const json::object &o, std::string_view key);
// Trimmed and lower-cased.
QString lowerText(const json::object &o, std::string_view key);
// A member that exists and is not null.
bool hasValue(const json::object &o, std::string_view key);
// need_refresh / managed_by_commercial: set when the boolean true or the number 1.
bool isFlagSet(const json::value *v);
bool isFlagSet(const json::object &o, std::string_view key);
// A number's integer part in decimal; anything else its text, trimmed; absent is empty.
QString normalizeAccountId(const json::value *v);
// False for absent; false when the trimmed, lower-cased text is "", "null", "undefined"
// or "0"; else true.
bool hasNonEmptySnapshotValue(const json::value *v);
// The first text that is non-empty after trimming and not "null"/"undefined"; trimmed.
QString firstNonEmptyText(const QStringList &texts);
// failure_reason, or reason when failure_reason is absent; trimmed.
QString failureReasonOf(const json::object &snapshot);

// ---- time ---------------------------------------------------------------------------

// Local ISO-8601 without zone: "2025-01-01T11:00:00.000".
QString isoLocal(qint64 epochMs);
// An ISO-8601 date-time (with or without zone, 'T' or blank separator, any fraction
// digits) as epoch ms; nullopt when it does not parse.
std::optional<qint64> parseTime(const QString &text);

// ---- vocabulary ---------------------------------------------------------------------

bool isKnownStatus(const QString &word);
// Exact text: connected, proxy_fallback_direct.
bool isConnectedLikeStatus(const QString &word);
// Trimmed and lower-cased first; the ten connecting-like words.
bool isConnectingLikeStatus(const QString &word);
// Exact text.
bool isConnectingLikeSnapshotStatus(const QString &word);
// A line on its way to connected (a connecting-like word other than "switch_proxy_retry"),
// exact lower-case text.
bool isTransientConnectingStatus(const QString &word);
// The connect reply and event aliases (success -> connected, ...); others unchanged.
QString applyAlias(const QString &word);

// ---- rules --------------------------------------------------------------------------

// The connect reply's status word: trimmed, lower-cased, aliased.
QString normalizeServerConnectStatus(const QString &status);
// One word for display from a raw word, its reason and message and the refresh flag.
QString canonicalizeStatusForUI(const QString &message, bool needRefresh, const QString &reason, const QString &status);
// A realtime event's status word.
QString normalizeIncomingConnectionStatus(const json::object &payload);
// One word from a connectable snapshot.
QString resolveConnectableStatus(const json::object &snapshot, qint64 nowMs);
bool shouldDowngradeStaleRefreshingSnapshotToNeedRefresh(bool hasActivity, const json::object &snapshot,
                                                         bool needRefresh, const QString &status, qint64 nowMs);
QString mergeConnectionStatus(const QString &current, const QString &resolved);
// `marker`: the account's connected-stable marker (epoch ms), when there is one.
bool shouldPreserveConnectedLikeStatusAgainstPendingSnapshot(std::optional<qint64> marker, bool hasActivity,
                                                             const QString &current, bool needRefresh,
                                                             const QString &failureReason, const QString &resolved,
                                                             qint64 nowMs);
bool shouldHoldCredentialUpdatedStatusAgainstPendingSnapshot(std::optional<qint64> marker, const QString &current,
                                                             std::optional<qint64> entryTime, bool needRefresh,
                                                             const QString &failureReason, const QString &resolved,
                                                             qint64 nowMs);
// How long after a line was last seen connected a connecting-like status still reads as connected.
constexpr qint64 kStickyConnectedMs = 90000;
QString resolveStickyConnectedStatus(std::optional<qint64> marker, const QString &message, bool needRefresh,
                                     const QString &reason, const QString &status, const QString &snapshotStatus,
                                     qint64 nowMs);
// A proxy-fallback report for an account configured for direct mode reads as connected.
json::object sanitizeProxyWarningPayload(json::object payload, const QString &connectionMode);
bool isCommercialManagedSnapshot(const json::object *snapshot);

// One account's status entry after a pass over the connectable snapshots: the snapshot merged
// into the entry held (`previous`, none when there is none). `nowIso` is isoLocal(nowMs).
struct SnapshotMerge {
  json::object stored;  // the new entry, stamped with nowIso
  QString resolved;     // resolveConnectableStatus(snapshot, nowMs)
  QString shown;        // the entry's status before the proxy rule
  // A later merge of the same snapshot into `stored` gives `stored` again, at any time but
  // for the stamp: none of the clock rules applies, here or there.
  bool settled = false;
};
SnapshotMerge mergeSnapshotIntoEntry(const QString &accountId, const json::object &snapshot,
                                     const json::object *previous, std::optional<qint64> marker, qint64 nowMs,
                                     const QString &nowIso);
// The first snapshot whose normalised account_id equals `accountId`.
const json::object *findConnectableSnapshot(const QList<json::object> &snapshots, const QString &accountId);
// Normalised account id -> position of its first snapshot: the index that answers
// findConnectableSnapshot for every id after one pass over the list.
QHash<QString, qsizetype> indexConnectableSnapshots(const QList<json::object> &snapshots);

// ---- view ---------------------------------------------------------------------------

struct ViewInput {
  QString accountId;
  const json::object *entry = nullptr;     // the account's status entry
  const json::object *snapshot = nullptr;  // its connectable snapshot
  std::optional<qint64> marker;            // its connected-stable marker
  bool refreshing = false;                 // in the refreshing set
  qint64 nowMs = 0;
};
// The status map the screens read for one account; none when nothing is known.
std::optional<json::object> buildConnectionStatusView(const ViewInput &input);
// The values of an account's view, read without making it: no copy of the status entry and
// no local time text, for a list that compares a few of them for every account after each
// pass. find(key) gives what the view built by buildConnectionStatusView holds under `key`
// (absent: nullptr), for every key but "timestamp". The entry and snapshot read must outlive
// the fields.
class ConnectionStatusFields {
 public:
  // False where buildConnectionStatusView gives no view.
  bool known() const { return _known; }
  const json::value *find(std::string_view key) const;

 private:
  friend ConnectionStatusFields connectionStatusFields(const ViewInput &input);
  bool _known = false;
  const json::object *_entry = nullptr;  // the view's base when it is a copy of the entry
  QList<std::pair<std::string_view, json::value>> _sets;
  std::optional<json::object> _line1;  // a commercial-managed account's view, made whole
};
ConnectionStatusFields connectionStatusFields(const ViewInput &input);

// The line-1 map of a commercial-managed account.
json::object buildLine1View(const QString &accountId, const json::object *entry, const json::object &snapshot,
                            qint64 nowMs);

// ---- DM operation guard -------------------------------------------------------------

// Whether an account may use DM operations: signed in, with the status "on" (any case,
// blanks around it ignored).
bool accountMayUseDm(const QString &accountStatus, bool isLoggedIn);
// Why an account may not use DM operations (by its status and signed-in flag).
QString buildBlockedDMOperationTip(const QString &accountStatus, bool isLoggedIn);

}  // namespace dm_line
