/*
 * Reads a conversation's meta and, if it describes an open DM request, gathers the ids and the
 * display name that canApprove and canDelete check.
 */
#include "core/models/conversation_request_state.h"

#include "core/json/chat_readers.h"

// A meta with both flags set gives none, as approval outranks the request mark. A state may be
// returned with empty fields; it then offers fewer actions or none.
std::optional<ConversationRequestActionState> ConversationRequestActionState::build(const QString &conversationId,
                                                                                   const json::object &meta,
                                                                                   const QString &fallbackAccountId) {
  if (meta.empty()) return std::nullopt;
  if (!chat_json::parseBool(chat_json::find(meta, "is_request")) ||
      chat_json::parseBool(chat_json::find(meta, "is_approved")))
    return std::nullopt;
  using chat_json::firstNonEmptyText;
  ConversationRequestActionState s;
  s.accountId = firstNonEmptyText({firstNonEmptyText(meta, {"account_id"}), fallbackAccountId});
  // The caller's id wins here, while for the account above the meta's value wins.
  s.conversationId = firstNonEmptyText({conversationId, firstNonEmptyText(meta, {"conversation_id"})});
  s.conversationShortId = firstNonEmptyText(meta, {"conversation_short_id", "conversationShortId"});
  s.participantUserId = firstNonEmptyText(meta, {"participant_user_id", "user_id"});
  s.participantSecUid = firstNonEmptyText(meta, {"participant_sec_uid", "sec_uid"});
  s.displayName = firstNonEmptyText(meta, {"participant_nickname", "participant_username", "user_name"});
  s.isRequest = true;
  s.isApproved = false;
  return s;
}

// Covers the same eight fields as the defaulted operator==, so equal states hash alike.
size_t qHash(const ConversationRequestActionState &s, size_t seed) {
  return qHashMulti(seed, s.accountId, s.conversationId, s.conversationShortId, s.participantUserId,
                    s.participantSecUid, s.displayName, s.isRequest, s.isApproved);
}
