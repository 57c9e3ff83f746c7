#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

#include "core/models/message.h"

// Folding the copies of one chat message into one row, and the display order of a
// conversation's rows.
//
// One message reaches the workstation in several shapes: the optimistic row of the
// operator's own send (a UUID id, `sending`), the backend's echo (server id, the UUID as
// client id), WebSocket and HTTP pages of the same history, TikTok's raw records (generated
// "fallback_…" ids) and rows made from notices. Copies are found by id, by client id, then
// by a semantic key (sender, own or not, type, second, text) and a relaxed one without the
// sender; a merge takes the fields of the better-scored copy, fills the gaps from the other
// and picks status, type, time, content, media and reactions by rules of their own. A
// failed or unconfirmed copy never overrides a better status, and a generated id never
// beats a server id.
//
// Everything works on values: nothing here keeps state, and the only outside input is the
// current time (for the plausibility of timestamps), passed in.
namespace message_merge {

// One merged row per message, in display order. Ties go to the copy met first. Linear in
// the input apart from the final (stable) sort.
QList<Message> dedupeAndSort(const QList<Message> &messages, qint64 nowMs);

// The keys (id, client id, semantic and relaxed keys) of the rows of a merged list, held as
// fixed 64-bit hashes of each kind with the row that has each: a key of another message
// that is not among them is certainly not one of the list's; a row found under one of its
// hashes is a candidate that a merge checks exactly. Rows are counted from the list's end,
// so that rows put in front of the list leave the others where they are.
class HeldKeys {
 public:
  static HeldKeys of(const QList<Message> &merged);
  // Positions in the list of the rows that share a key hash with `message`.
  QList<qsizetype> candidates(const Message &message) const;
  bool mayMatch(const Message &message) const { return !candidates(message).isEmpty(); }
  // True when dedupeAndSort, meeting `message` before the rows of `held` (the list these
  // keys describe), would fold one of them into it: the same id or client id, or one
  // message's copies under a shared semantic key. Two rows with server ids of their own that
  // only share a text and a second are two messages and cost no exact check.
  bool holdsCopyOf(const Message &message, const QList<Message> &held) const;
  // Takes in `rows`, put in front of the list in this order.
  void addInFront(const QList<Message> &rows);
  // The rows of the list the keys describe.
  qsizetype rows() const { return _rows; }
  qsizetype size() const { return _entries.size(); }
  // The rows whose keys were computed into this set since it was made, through every merge
  // that brought it up to date: what it has cost.
  qsizetype keyedRows() const { return _keyedRows; }

 private:
  friend QList<Message> mergeOlderPage(const QList<Message> &, const QList<Message> &, HeldKeys &, qint64, bool *);
  struct Entry {
    qsizetype fromEnd = 0;  // the row, counted from the list's end
    char kind = 0;          // 'i' id, 'c' client id, 's' semantic, 'r' relaxed
    bool generatedId = false;
  };
  void addRow(const Message &message, qsizetype fromEnd);

  QMultiHash<quint64, Entry> _entries;  // by key hash
  qsizetype _rows = 0;
  qsizetype _keyedRows = 0;
};

// dedupeAndSort(page + held) for a page of older messages, where `held` is a merged list (a
// result of dedupeAndSort) and `heldKeys` its keys. When the page holds no two copies of
// one message, no row of it is a copy of a held row (rows that only share a key, such as
// two "ok"s written in one second, are not) and it ends before `held` in display order, the
// ordered page is put in front of `held`: the cost is that of the page, whatever the
// history's length. Otherwise the whole list is merged. `heldKeys` is brought up to the
// result. `putInFront`, when given, tells which of the two it was.
QList<Message> mergeOlderPage(const QList<Message> &page, const QList<Message> &held, HeldKeys &heldKeys,
                              qint64 nowMs, bool *putInFront = nullptr);

// dedupeAndSort(page + held) for a page of history (a history load's first page, most of it
// copies of the held list's last rows, or a page older or newer than every held row). The
// held rows of seconds outside those the page spans are kept as they stand when the whole
// merge would leave them so: they are in display order, none changes its type for display,
// none shares an id or a client id with another row of the list or the page, the rows of one
// second among them hold no copies of each other by text, and no sender has a "|" (which
// could make the keys of two seconds meet). Only the page and the held rows of its seconds
// are then merged: the cost is that of the page and those rows, whatever the history's
// length. Otherwise the whole list is merged. `merged`, when given, tells which held rows
// were merged anew ([0, size) when all): no row outside them has the id of a row of the page.
struct HeldSpan {
  qsizetype begin = 0;
  qsizetype end = 0;
};
QList<Message> mergePage(const QList<Message> &page, const QList<Message> &held, qint64 nowMs,
                         HeldSpan *merged = nullptr);

// dedupeAndSort(merged + message) for one message that comes after a merged list (a send,
// an arrival): when no row of the list is a copy of it and it displays after the last row,
// it is appended, with checks that build no key of the held rows (the rows of its own second
// are the only ones whose texts are compared); when it displays a little before the last
// rows (among the last 256), it is put in at its place the same way. Otherwise the whole
// list is merged. `appended`, when given, tells whether it was appended at the end.
QList<Message> appendNewer(const QList<Message> &merged, const Message &message, qint64 nowMs,
                           bool *appended = nullptr);
// appendNewer on the list itself: `merged` becomes dedupeAndSort(merged + message). A list
// that nothing else shares takes the row where it stands (no copy of the other rows), so a
// run of arrivals into one cache costs their checks, not a copy of the cache each.
enum class PutIn { Appended, AtItsPlace, MergedWhole };
PutIn putInNewer(QList<Message> &merged, const Message &message, qint64 nowMs);

class RowIndex;

// The row of `rows` a new message merges into, as live chat looks for it: the same id (the
// newest such row); else, with a client id, the operator's newest optimistic row under it;
// else the oldest row that is the same message by its text, sender and second. -1 when none.
// With `index` (describing `rows`), the rows are passed on their summaries.
qsizetype findMergeRow(const QList<Message> &rows, const Message &message, const QString &clientId,
                       const RowIndex *index = nullptr);
// Whether a row of `rows` has a text that is `notice` once trimmed, with `index` (describing
// `rows`) reading only the rows whose texts are long enough.
bool holdsUnsupportedPlaceholder(const QList<Message> &rows, QStringView notice, const RowIndex *index = nullptr);
// putInNewer with `index` describing `merged` (before the message): its scans for a copy
// pass the rows on their summaries. The same result as without.
PutIn putInNewer(QList<Message> &merged, const Message &message, qint64 nowMs, const RowIndex *index);

// A summary of each row of a conversation's cached list, for the scans a new message makes
// for a copy of itself (its id, its client id, a row of its second by text): each row's
// time, its own/peer side, whether its id may look generated, whether it is the operator's
// optimistic row, its text's length and hashes of its trimmed id and client id, in one
// block. A scan then passes most rows on these summaries without reading the rows, and reads
// a row only where its summary allows what the full check looks for; its answer is the full
// check's.
//
// `describe` brings the summaries up to a list: those of the rows still there are kept
// (rows are matched by instance), those of rows put in, replaced or removed (the oldest cut
// at the cap, an arrival put in at its place) are made or dropped; a list that changed in
// more places is summarised again whole. The summaries hold the rows they describe, so a
// row's instance cannot be taken for another's.
class RowIndex {
 public:
  void describe(const QList<Message> &rows);
  void clear() {
    _rows.clear();
    _front = 0;
    _ids.clear();
    _clients.clear();
    _mayLookGenerated = 0;
    _bySize.fill(0);
  }
  qsizetype size() const { return qsizetype(_rows.size()) - _front; }
  // The rows summarised since the index was made: what keeping it has cost.
  qsizetype summarisedRows() const { return _summarised; }

  // Tallies of the summaries, kept with them: a scan that finds from them that no row can
  // be what it looks for passes no row at all.
  qsizetype rowsWithIdHash(quint32 hash) const { return _ids.value(hash); }
  qsizetype rowsWithClientHash(quint32 hash) const { return _clients.value(hash); }
  qsizetype rowsMayLookGenerated() const { return _mayLookGenerated; }
  // Whether a row's text has `size` characters or more.
  bool anyContentOfAtLeast(qsizetype size) const;

  struct Row {
    Message row;
    qint64 timestampMs = 0;
    quint32 idHash = 0;      // of the trimmed id
    quint32 clientHash = 0;  // of clientId(row), when it has one
    qint32 contentSize = 0;  // the text's length, at most INT32_MAX
    bool isMe = false;
    bool mayLookGenerated = false;  // mayLookGenerated(id)
    bool optimisticLocal = false;   // isOptimisticLocal(row)
    bool hasClient = false;
  };
  // The summaries, one a row of the list described, in its order.
  const Row *rows() const { return _rows.data() + _front; }
  // The hash the summaries keep of an id's text.
  static quint32 hashOf(QStringView text);

 private:
  static Row summaryOf(const Message &row);
  void summariseWhole(const QList<Message> &rows);
  // A summary coming into the described rows, or leaving them: the tallies follow.
  void count(const Row &s, int by);
  // The summaries from _front on; those before it are of rows cut at the front, moved out
  // once there are enough of them.
  std::vector<Row> _rows;
  qsizetype _front = 0;
  qsizetype _summarised = 0;
  QHash<quint32, qint32> _ids;      // idHash: the rows of it
  QHash<quint32, qint32> _clients;  // clientHash of the rows with a client id: the rows of it
  qsizetype _mayLookGenerated = 0;
  static constexpr qsizetype kSizeTallies = 64;   // texts of 64 characters or more share the last
  std::array<qint32, kSizeTallies + 1> _bySize{};  // rows by their text's length
};

// dedupeAndSort of a merged list whose row `at` is replaced by `row` (the same message with
// a new status or its server id): when `row` is a copy of no other row and keeps its place
// between its neighbours, the row is swapped in place. With `movedTo` given, such a row whose
// place is elsewhere but near (a send confirmed under its server id among rows of the same
// moment) is moved there, the other rows keeping their order, and `movedTo` says where it
// now stands (-1 otherwise). Otherwise the whole list is merged. `swapped`, when given, tells
// whether the row was swapped in place.
QList<Message> replaceRow(const QList<Message> &merged, qsizetype at, const Message &row, qint64 nowMs,
                          bool *swapped = nullptr, qsizetype *movedTo = nullptr);

// One message from two copies; `existing` is the copy met first.
Message mergeDuplicate(const Message &existing, const Message &incoming, qint64 nowMs);
// Two copies found under the same semantic or relaxed key are one message.
bool shouldMergeSemanticDuplicate(const Message &existing, const Message &incoming);

// Display order: earlier time first (times are whole seconds, so messages a customer writes
// quickly share one); at equal times the backend's storage rows in the order it stored them
// (a message with a row before one without); then ids that both read as 64-bit integers by
// number, other ids by text (code units), a numeric id before a non-numeric one. Each step
// splits into groups before it orders, which keeps the order consistent for any mix.
bool displaysBefore(const Message &a, const Message &b);
int compareByDisplayOrder(const Message &a, const Message &b);

// The status of higher rank (read 4, delivered 3, sent 2, sending/pending 1,
// failed/unknown 0); `first` on equal ranks.
MessageStatus preferStatus(MessageStatus first, MessageStatus second);
int statusRank(MessageStatus status);
// How strongly a type is kept when copies disagree (image 60 … unknown 0).
int typeWeight(MessageType type);
// The merge score of one copy (server id 8, generated id 2, sender 2, real name 2,
// avatar 1, text 1, picture content 6).
int scoreForMerge(const Message &message);

// The keys of one message; "" means none.
QString clientId(const Message &message);
QString semanticKey(const Message &message);
QString relaxedSemanticKey(const Message &message);

// Two ids (or client ids) are the same text. The ids of one conversation mostly differ in
// their last characters (server ids count up, UUIDs are random), so the ends are compared
// first: the lists' scans for a copy turn most rows away without comparing a whole id.
inline bool sameIdText(QStringView a, QStringView b) {
  return a.size() == b.size() && (a.isEmpty() || (a.back() == b.back() && a == b));
}
// sameIdText(raw.trimmed(), key) for a `key` that is trimmed already, without trimming a
// `raw` of the key's length (the common case: ids are stored trimmed).
inline bool sameTrimmedIdText(QStringView raw, QStringView key) {
  if (raw.size() <= key.size()) return sameIdText(raw, key);
  return sameIdText(raw.trimmed(), key);
}

bool isUuidMessageId(QStringView id);
// The id begins "local-" or is a UUID: the operator's own unsent row.
bool isOptimisticLocal(const Message &message);
// Empty, a UUID, or begins with a prefix of the ids the workstation makes up ("fallback",
// "unknown_", "interaction-", "local_", "local-", "temp-", "temp_", "msg-").
bool looksGeneratedId(QStringView id);
// False only where looksGeneratedId(id) is false: an id that begins with a digit, ends in
// no space and is not a UUID's length is a backend's id. Cheap enough for every row of a scan.
inline bool mayLookGenerated(QStringView id) {
  return id.isEmpty() || !(id.front() >= u'0' && id.front() <= u'9') || id.back().isSpace() || id.size() == 36;
}
// False only where shouldMergeSemanticDuplicate(row, incoming) is false for the ids alone: a
// row under a backend's id other than the incoming message's own is no copy of it by text.
// `incomingId` is the incoming id trimmed, `incomingGenerated` whether it looks generated.
inline bool idsAllowSemanticMerge(QStringView rowId, QStringView incomingId, bool incomingGenerated) {
  return incomingGenerated || mayLookGenerated(rowId) || sameIdText(rowId, incomingId);
}
bool isRecalled(const Message &message);
bool isWeakDisplayName(QStringView name, QStringView senderId);
bool isImagePlaceholderText(QStringView text);

}  // namespace message_merge
