#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <boost/json.hpp>
#include <optional>

#include "core/models/message.h"

class ChatMappingContext;

// Turning one message map into a `Message`: a chat record of the backend (a REST page or a
// WebSocket event) or a raw TikTok record already normalised into the same shape. Every
// history source maps through `mapToChatMessage`; it never fails on its input (a missing or
// malformed key gives a default) and reads the chat state only through the context
// (conversation meta, cached peer profiles, the account's TikTok uid, the clock).
//
// The type comes from the record's kind word when that names one, else from TikTok's type
// code, turned into `image` when the content or the media address is a picture. Only the
// peer's own records take the names and avatar the conversation's meta knows; an own record
// ("is_self") is always named "我". Times are epoch milliseconds; a record without a time
// gets the context's "now".
namespace message_mapping {

Message mapToChatMessage(const boost::json::object &map, const ChatMappingContext &ctx);

// The type a kind word names ("text", "say_hello", "image", "share_video", …), if any.
std::optional<MessageType> mapChatKind(QStringView word);
// The type of a TikTok type code (7 text, 27 image, 3 audio, …); any other code, voice
// 31 and video 30 included, is `system`.
MessageType mapChatType(qint64 code);

// The message id: the first non-empty of the id keys; a record without any id gets
// "msg-" and 16 hex digits of a fixed hash of the whole record, the same on every load.
QString resolveCanonicalMessageId(const boost::json::object &map);
// The backend's numeric storage row id ("row_id", "rowId", else an "id" that is not the
// message id), or "".
QString resolveRowId(const boost::json::object &map);
// 1 to 20 decimal digits without a leading zero, nothing else (not trimmed).
bool isPositiveNumericRowId(QStringView text);
// The reactions of a value (a list or its JSON text): each map with a non-empty key.
QList<MessageReaction> parseMessageReactions(const boost::json::value *v);

}  // namespace message_mapping
