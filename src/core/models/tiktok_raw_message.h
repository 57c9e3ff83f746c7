#pragma once

#include <QString>
#include <boost/json.hpp>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/json/chat_readers.h"

// TikTok's own message records, as the backend relays them from an account's recent
// messages, the conversation list, the request inbox, the user message bus and the
// conversation fallbacks: in whatever nesting the TikTok endpoint used. These functions
// find the records in a reply, tell message maps from other maps, lift a wrapped record to
// the top and turn each into the backend-style message map that the message mapping reads,
// with an id, a sender, a type code, a time and a content text for every record.
//
// All of them work on their arguments alone, never throw, and bound every descent into
// nested values, so hostile replies (deep nesting, wrong types, huge texts) cost at most a
// constant factor of their size.
namespace tiktok_raw {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The list of raw records in a reply (possibly empty): the list keys ("messages",
// "message_list", …) of the reply, then of its "body", "data" and "payload"; lists may be
// JSON text. Failing a list that looks like messages there, a search through nested maps
// (four levels), then the first list with a mappable record, then the first non-empty list.
chat_json::ListRef collectRawMessages(const object &reply);
// A list, or the JSON text of one; anything else is empty.
inline chat_json::ListRef coerceDynamicList(const value *v) { return chat_json::asList(v); }
// The first list under the list keys, or anywhere in nested maps (depth ≤ 4), that looks
// like a message list. Texts holding JSON lists are not decoded here.
chat_json::ListRef extractRawMessageListFromNestedMap(const chat_json::MapRef &map, int depth = 0);

// Shape tests.
bool looksLikeMessageMap(const object &map);
bool looksLikeMessageList(const array &list);
bool listHasMappableMessages(const array &list);

// The record with the message under its first wrapper key ("message", "msg", "item", …)
// lifted to the top (the inner value wins on a shared key), one level deep; its own
// "conversation" map supplies the conversation ids as text. A record without a wrapped
// message is returned as it is (borrowed, not copied).
chat_json::MapRef unwrapMessageMap(const object &record);

// The backend-style message map of one raw record: 23 keys in a fixed order ("id",
// "server_message_id", …, "failure_reason"), null where nothing supplies a value. A record
// without any id gets "fallback_" + sender + "_" + time + "_" + a fixed hash of its content,
// the same on every load.
object normalizeRawMessage(const object &record);

// The content text of a record: its content keys, then "body", "ext" and "ext_json", then a
// search of the record's text fields; "" when there is none.
QString extractMessageContent(const object &record);
// The text of a record that carries none, by TikTok type code: the media address, else
// "[表情]" (8, 32), "[图片]" (27), "[视频]" (30), "[语音]" (31), a reaction (52) or
// "[非文本消息]". Never empty. These texts stay Chinese whatever the window's language.
QString buildFallbackContent(qint64 typeCode, const object &record);
// "[表情反应] " + the reaction's emoji or word, else the record's content.
QString buildReactionFallbackContent(const object &record);
// The first web address under the media keys ("url", "uri", "image_url", …, "ext").
QString extractMediaUrl(const object &record);

// The content text of one value: a text (a JSON object text gives its "text", "content",
// "title" or "desc"), a number or flag as text, a map's first text-like field, a list's
// first item with a text.
QString asContentText(const value *v);
// A search for the first text in a value, bounded to depth 4. Only texts under text-like
// keys ("text", "content", "message", "title", "desc", …) count: ids, type codes, times,
// uids, names and addresses never become a message's content, so records without text get
// their placeholder.
QString extractTextFromDynamicContent(const value *v, int depth = 0);
// The map a JSON object text decodes to; empty when it is none.
chat_json::MapRef tryDecodeJsonMap(QStringView text);

// Paging of a user-message reply: whether more pages exist, and the next cursor (the
// current one when no candidate moves forward).
bool parseUserMessageHasMore(const object &reply);
qint64 parseUserMessageNextCursor(const object &reply, qint64 currentCursor);
// Every value under `keys` in a map and in nested maps and lists of maps (depth ≤ 4),
// depth first.
std::vector<value> collectNestedValuesByKeys(const object &map, std::initializer_list<std::string_view> keys,
                                             int depth = 0);

}  // namespace tiktok_raw
