#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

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
// fixed 64-bit hashes of each kind: a key of another message that is not in the set is
// certainly not one of the list's; a hash that is in it may be (and a merge then takes the
// exact path).
class HeldKeys {
 public:
  static HeldKeys of(const QList<Message> &merged);
  bool mayMatch(const Message &message) const;
  void add(const Message &message);
  qsizetype size() const { return _hashes.size(); }

 private:
  QSet<quint64> _hashes;
};

// dedupeAndSort(page + held) for a page of older messages, where `held` is a merged list (a
// result of dedupeAndSort) and `heldKeys` its keys. When the page holds no two copies of
// one message, shares no key with `held` and ends before it in display order, the ordered
// page is put in front of `held`: the cost is that of the page, whatever the history's
// length. Otherwise the whole list is merged. `heldKeys` is brought up to the result.
QList<Message> mergeOlderPage(const QList<Message> &page, const QList<Message> &held, HeldKeys &heldKeys,
                              qint64 nowMs);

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

bool isUuidMessageId(QStringView id);
// The id begins "local-" or is a UUID: the operator's own unsent row.
bool isOptimisticLocal(const Message &message);
// Empty, a UUID, or begins with a prefix of the ids the workstation makes up ("fallback",
// "unknown_", "interaction-", "local_", "local-", "temp-", "temp_", "msg-").
bool looksGeneratedId(QStringView id);
bool isRecalled(const Message &message);
bool isWeakDisplayName(QStringView name, QStringView senderId);
bool isImagePlaceholderText(QStringView text);

}  // namespace message_merge
