#pragma once

#include <QString>
#include <QStringList>
#include <QList>
#include <boost/json/object.hpp>

#include "core/models/message.h"

class ChatMappingContext;

// Whether a raw message record (a history reply row, a fallback source's record) belongs to
// a conversation. A record names its conversation by the full id ("0:1:<uid>:<uid>") or by
// the short id, as text or as a number; failing that, its participants are compared with
// the conversation's peer.
//
// Identifiers match exactly: trimmed texts that are equal, or two decimal integers of the
// same 64-bit value (a number and its digits, leading zeros). A conversation identifier may
// also match a longer one that holds it as a run of whole ":"-separated parts, but only
// when it is a full TikTok conversation id itself; a lone uid, short id or digit never
// matches by containment, and no two distinct ids are ever "close enough".
//
// A TikTok record is unwrapped first (the message wrapped inside it lifted to the top).
// Everything here is a pure function of its arguments.
namespace message_matching {

// Conversation identifiers: conversationMatch allows the run-of-parts rule above.
bool identifierMatches(const QString &a, const QString &b, bool conversationMatch = false);
// Both texts are decimal integers (optional sign) of the same 64-bit value.
bool sameIntegerId(QStringView a, QStringView b);

// The record's conversation identifiers, without repeats, in the order found.
QStringList recordConversationIdentifiers(const boost::json::object &record);
// The record's participant identifiers (sender, receiver, nested participants), without repeats.
QStringList recordParticipantIdentifiers(const boost::json::object &record);
// Participant uids found in `map` and maps nested in it up to four levels below it.
QStringList nestedParticipantCandidates(const boost::json::object &map, int depth = 0);

// Candidate peer uids of a conversation id: the last part, the one before it, then every
// part in order; blank parts, "0", "1" and repeats skipped ("0:1:111:222" gives 222, 111).
QStringList participantCandidatesFromConversationId(const QString &conversationId);
// A participant of the (unwrapped) record is the uid (exact).
bool messageMatchesParticipant(const boost::json::object &record, const QString &uid);

// The record belongs to the conversation: one of its conversation identifiers matches the
// id or the short id; or, when none does, the peer is a participant. A record without
// conversation identifiers belongs when `allowUnknownConversation`, or when the peer (or,
// failing that, a uid of the conversation id) is a participant.
bool messageBelongsToConversation(const boost::json::object &record, bool allowUnknownConversation,
                                  const QString &conversationId, const QString &shortId, const QString &peerUid);

// The rows of one conversation in a TikTok-side reply (the remote conversation fallback):
// every raw record found in the reply is normalised and mapped; the rows that belong to the
// conversation (records without conversation identifiers included) are the result, in the
// reply's order. Records of other conversations are never returned: a reply in which none
// belongs gives no row. `source` names the reply in the debug log line only.
QList<Message> collectConversationScopedFallbackMessages(const QString &conversationId, const QString &shortId,
                                                         const QString &peerUid, const boost::json::object &reply,
                                                         QStringView source, const ChatMappingContext &ctx);

}  // namespace message_matching
