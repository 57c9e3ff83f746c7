#include "core/models/message_content.h"

#include "core/json/chat_readers.h"
#include "core/json/json.h"
#include "core/models/message.h"

using boost::json::value;

namespace message_content {

namespace {

constexpr int kMaxDepth = 5;

bool isUrlStop(QChar c) { return c.isSpace() || c == u'"' || c == u'\''; }

bool isRenderableUrl(const QString &url) {
  if (url.isEmpty()) return false;
  const QString u = url.toLower();
  static constexpr const char16_t *kExtensions[] = {u".awebp", u".webp", u".png", u".jpg",
                                                    u".jpeg",  u".gif",  u".bmp", u".image"};
  for (const char16_t *ext : kExtensions) {
    if (u.contains(QStringView(ext))) return true;
  }
  return u.contains(u"tiktokcdn") && u.contains(u"sticker");
}

// Whether `text` holds "://" anywhere: every address extractUrlFromText finds holds it, so a
// text without it names no picture. A search for one character, where the full check looks
// for "http" in any case through the whole text.
bool mayHoldWebAddress(QStringView text) {
  for (qsizetype at = text.indexOf(u':'); at >= 0 && at + 2 < text.size(); at = text.indexOf(u':', at + 1))
    if (text[at + 1] == u'/' && text[at + 2] == u'/') return true;
  return false;
}

}  // namespace

QString extractUrlFromText(QStringView text) {
  const QStringView t = text.trimmed();
  if (t.startsWith(u"http://") || t.startsWith(u"https://")) return t.toString();
  // The first "http://" or "https://" (any case) followed by at least one character that
  // is neither a blank nor a quote.
  qsizetype from = 0;
  while (true) {
    const qsizetype at = t.indexOf(u"http", from, Qt::CaseInsensitive);
    if (at < 0) return {};
    qsizetype i = at + 4;
    if (i < t.size() && (t[i] == u's' || t[i] == u'S')) ++i;
    if (t.mid(i, 3) == u"://" && i + 3 < t.size() && !isUrlStop(t[i + 3])) {
      qsizetype end = i + 3;
      while (end < t.size() && !isUrlStop(t[end])) ++end;
      return t.mid(at, end - at).trimmed().toString();
    }
    from = at + 1;
  }
}

QString extractUrlFromDynamic(const value *v, int depth) {
  if (!v || depth >= kMaxDepth) return {};
  if (const auto *s = v->if_string()) return extractUrlFromText(json::toQString(*s));
  if (const auto *list = v->if_array()) {
    for (const value &item : *list) {
      QString u = extractUrlFromDynamic(&item, depth + 1);
      if (!u.isEmpty()) return u;
    }
    return {};
  }
  // Numbers, flags and null read as the empty map; text is handled above.
  const chat_json::MapRef map = chat_json::asMap(v);
  if (map.empty()) return {};
  static constexpr std::string_view kKeys[] = {"url",          "uri",         "image_url", "image_uri", "origin_url",
                                               "thumb_url",    "media_url",   "resource_url", "sticker_url",
                                               "sticker",      "src",         "url_list",  "urls"};
  for (std::string_view key : kKeys) {
    QString u = extractUrlFromDynamic(map.find(key), depth + 1);
    if (!u.isEmpty()) return u;
  }
  for (const auto &kv : *map) {
    QString u = extractUrlFromDynamic(&kv.value(), depth + 1);
    if (!u.isEmpty()) return u;
  }
  return {};
}

bool looksLikeRenderableImageContent(const value *v) { return isRenderableUrl(extractUrlFromDynamic(v, 0)); }

bool looksLikeRenderableImageContent(QStringView text) {
  // Most texts hold no address at all: they are answered without the full search.
  return mayHoldWebAddress(text) && isRenderableUrl(extractUrlFromText(text));
}

Message normalizeForDisplay(const Message &message) {
  const MessageType display = message.semanticDisplayType();
  if (display != message->type) return message.copyWith({.type = display});
  if (message->type != MessageType::image && looksLikeRenderableImageContent(message->content))
    return message.copyWith({.type = MessageType::image});
  return message;
}

}  // namespace message_content
