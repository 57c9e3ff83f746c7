#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "core/json/json.h"

// The text of a direct message inside a TikTok DM notice. TikTok's notice records carry the
// message as an object {"aweType": 0, "text": "..."}, either as JSON or as a fragment of
// JSON text inside another text, often escaped once more (\"aweType\":0,\"text\":\"...\").
//
// The fragments are found by two fixed shapes, scanned in linear time (no backtracking
// regular expression: peer-written text with long runs of backslashes or quotes would
// make one take exponential time):
//   forward   \?"aweType\?" : 0 , \?"text\?" : \?"VALUE\?"
//   reverse   \?"text\?" : \?"VALUE\?" , \?"aweType\?" : 0
// with any whitespace around the colons and the comma, each backslash before a quote
// optional. VALUE is a run of items, each two backslashes and any character, one
// backslash and any character, or any character but a quote or a backslash. Where several
// ends of VALUE would fit, the one chosen is the one a backtracking matcher would find
// first (greedy, items tried in the order above), so the result is the same as the
// pattern's; the first start position that matches wins.
//
// Only the first kMaxScannedChars UTF-16 units of a text are scanned, and JSON nested in
// texts is followed to a depth of kMaxDepth.
namespace dm_notice_text {

constexpr qsizetype kMaxScannedChars = 65'536;
constexpr int kMaxDepth = 32;

// VALUE of the first forward or reverse fragment in `text`, still escaped.
std::optional<QString> matchForward(QStringView text);
std::optional<QString> matchReverse(QStringView text);

// The text itself and, when different, the text with every backslash-quote pair replaced
// by a plain quote.
QStringList stringCandidates(const QString &text);

// A JSON string body made plain: empty when blank; otherwise the body decoded as a JSON
// string, or (when it is no valid body) with \" turned into " and then \\ into \; trimmed.
QString decodeJSONStringFragment(const QString &fragment);

// The direct-message text anywhere in `value`, depth first, the first non-empty one:
//   a map whose aweType reads as 0 and whose text is not blank gives that text, trimmed;
//   otherwise its values are searched in order; a list's elements in order;
//   a text that begins with "{" or "[" and decodes as JSON is that value searched (even
//   when that finds nothing); any other text is scanned for the two fragments in each of
//   its candidates (forward, then reverse) and the first VALUE found is decoded.
QString extractDirectDMTextFromAny(const json::value &value);

// True when `text` (or its unescaped candidate) holds a forward or reverse fragment.
bool textHoldsDirectDMFragment(const QString &text);

// ---- a TikTok DM notice as a chat record ----------------------------------------------------
// The notice payload (of tiktok_dm_notification_received) carries TikTok's own record in
// `raw` (a map or its JSON text). A notice gives a chat record when it names a conversation
// (the payload's conversation_id, else raw conversation_id, notification_conversation_id,
// content_conversation_id) and its merged fields (raw with the payload written over it)
// hold a direct-message text. The record is a peer text message:
//   id               fallbackMessageId below
//   account_id       the payload's account_id, else raw account_id (null when neither)
//   conversation_id, sender_user_id (payload sender_user_id, actor_user_id, raw
//                    content_sender_id, notification_sender, sender_id), content
//   message_type 7, is_self false, status 1
//   timestamp        the payload's created_at, else raw notification_timestamp, else now
//                    as local ISO text
std::optional<json::object> chatRecordFromNotice(const json::object &payload, qint64 nowMs);

// "fallback:notice-dm:<conversation>:<sender>:<seconds>:<text>", all trimmed; the time is the
// first non-empty of the payload's created_at, raw notification_timestamp and raw created_at
// (any epoch unit or ISO text; now when none reads), in whole seconds since the epoch.
QString fallbackMessageId(const json::object &payload, const json::object &raw, const QString &conversationId,
                          const QString &senderId, const QString &text, qint64 nowMs);
inline const QString kFallbackIdPrefix = QStringLiteral("fallback:notice-dm:");

}  // namespace dm_notice_text
