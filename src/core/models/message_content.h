#pragma once

#include <QString>
#include <QStringView>
#include <boost/json.hpp>

class Message;

// Finding web addresses and pictures in what a message carries: its text, or a media value
// of any shape (a text, a list, a map, or the JSON text of a map). Used by the message
// mapping, the raw TikTok normalisation and the duplicate merging.
namespace message_content {

// The first web address in a value, or "". A text that begins with "http://" or "https://"
// is the address as a whole (trimmed); otherwise the first "http(s)://…" run up to a blank
// or a quote. A list gives its first element's address; a map looks under "url", "uri",
// "image_url", "image_uri", "origin_url", "thumb_url", "media_url", "resource_url",
// "sticker_url", "sticker", "src", "url_list", "urls", then every value in order. Nesting
// stops at depth 5 (callers start at 0).
QString extractUrlFromDynamic(const boost::json::value *v, int depth = 0);
QString extractUrlFromText(QStringView text);

// The address found in the value names a picture: a known image extension anywhere in it,
// or a TikTok CDN sticker.
bool looksLikeRenderableImageContent(const boost::json::value *v);
bool looksLikeRenderableImageContent(QStringView text);

// A message as it is displayed: a content-bearing message whose text looks like a system
// notice becomes `system`; otherwise one whose content is a picture address becomes
// `image` (whatever its type); otherwise the message itself (the same payload).
Message normalizeForDisplay(const Message &message);

}  // namespace message_content
