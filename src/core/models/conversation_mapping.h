#pragma once

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <utility>

#include "core/models/chat_user_profile.h"
#include "core/models/conversation.h"

class ChatMappingContext;

// How a backend conversation row becomes a Conversation and the conversation's meta map,
// and the pure rules around conversation ids. Everything the mapping needs of the store
// comes through a ChatMappingContext; nothing here keeps state or fails.
//
// The meta map is the backend row as it came (every key kept, values untouched) with five
// keys rewritten: "conversation_id", "account_id", "participant_user_id",
// "participant_nickname" and "participant_avatar" ("" when no valid URL is known). Later
// rules read the other keys of the row from it (short id, follower relation, groups, DM
// request flags…), each through the loose readers.
namespace conversation_mapping {

// Prefix of the ids given to rows that carry no id; such ids are made here, not by the backend.
inline constexpr QStringView kGeneratedIdPrefix = u"conv-";
bool isGeneratedConversationId(QStringView id);

// The backend row as a Conversation: ids, peer uid (from a TikTok "0:1:a:b" id when the row
// lacks it), avatar and display name (row, follower relation, cached profile), unread and
// flags, the activity time, and a summary message standing for the last message until the
// history loads. The operator's local pin choice is applied. A row without an id gets a
// fixed id made from its content, the same on every load.
Conversation mapToConversation(const boost::json::object &row, const QString &fallbackAccountId,
                               const ChatMappingContext &ctx);
// The meta map stored for `conversation` made from `row` (see above).
boost::json::object normalizeConversationMetaSnapshot(const Conversation &conversation,
                                                      const boost::json::object &row, const ChatMappingContext &ctx);
// The same made from a row the caller gives up (no copy of it).
boost::json::object normalizeConversationMetaSnapshot(const Conversation &conversation, boost::json::object &&row,
                                                      const ChatMappingContext &ctx);
// Both at once, as the list loader and the realtime upsert store them.
std::pair<Conversation, boost::json::object> mapConversationRow(const boost::json::object &row,
                                                                const QString &fallbackAccountId,
                                                                const ChatMappingContext &ctx);

// The row's activity time: "last_message_time" when it reads as a positive epoch value,
// else "updated_at" (epoch or ISO text), else now.
qint64 normalizeConversationActivityTime(const boost::json::object &row, qint64 nowMs);

// The two uids of a TikTok conversation id ("0:1:<digits>:<digits>", nothing else), if it
// has that form.
std::optional<std::pair<QString, QString>> tiktokConversationUids(QStringView conversationId);
// The peer's uid: the other uid of a TikTok conversation id whose one uid is the account's
// TikTok uid; the trimmed fallback uid in every other case (no such id, unknown account).
QString resolveConversationPeerUid(const QString &accountTikTokUid, const QString &conversationId,
                                   const QString &fallbackUid);
QString resolveConversationPeerUid(const ChatMappingContext &ctx, const QString &accountId,
                                   const QString &conversationId, const QString &fallbackUid);

// The fixed id given to a row without one: "conv-" and 16 hex digits of a FNV-1a hash of
// the account, peer and short id the row names, or of the whole row when it names none.
QString fallbackConversationId(const boost::json::object &row, const QString &accountId);

// Rows that stand for workstation notices rather than a DM: a blank id or account id, the
// account "system", or the ids "system", "supervisor", "broadcast" and their "-demo" forms
// (trimmed, any case).
bool isSyntheticNotificationConversation(const QString &accountId, const QString &conversationId);

// The first row with the trimmed id; none for a blank id.
std::optional<Conversation> findConversationInList(const QList<Conversation> &list, const QString &conversationId);
// The first row that is a real DM conversation (not a notice row).
std::optional<Conversation> pickFirstSelectableConversation(const QList<Conversation> &list);

// The peer snapshot screens show for a conversation: from the cached profile of the peer,
// or, when it is not cached, from what the conversation's meta names. None when the id is
// blank, the conversation has no meta, the peer uid is unknown or nothing is known of it.
std::optional<ChatUserProfileSnapshot> conversationUserProfile(const QString &conversationId,
                                                               const ChatMappingContext &ctx);

}  // namespace conversation_mapping
