/*
 * Reads the parts of a chat message from JSON, writes messages back, and answers questions about
 * how a message is shown and whether it can be appealed. A Message holds a shared payload that is
 * not changed after it is built: payloadOf stores either the head alone or the head with its tail,
 * and the _hasTail flag says which. tail() hides that difference from toJson, canAppeal and
 * fields(). A change goes through copyWith, which unpacks the fields, applies the changes and
 * builds a new payload. The JSON readers accept missing values and fall back to empty text, zero
 * or an absent part.
 */
#include "core/models/message.h"

#include <QDateTime>
#include <QSet>
#include <QUrl>
#include <array>

#include "core/json/chat_readers.h"
#include "core/json/iso_time.h"
#include "core/json/json.h"

using boost::json::array;
using boost::json::object;
using boost::json::value;
using chat_json::find;
using chat_json::presentOr;
using chat_json::textOf;
using chat_json::trimmedTextOf;

namespace {

// The position in the table is the enum value, so the order must follow MessageType exactly. A new
// type needs its name here at the same place, or later names shift.
constexpr std::array<const char16_t *, kMessageTypeCount> kTypeNames = {
    u"text",   u"image",    u"video",    u"audio",  u"file",   u"sticker", u"shareVideo", u"shareUser",
    u"link",   u"music",    u"live",     u"product", u"comment", u"recalled", u"hidden",    u"system",
    u"warning", u"error",   u"success",  u"ping",   u"pong",   u"unknown"};
// Indexed by the value of MessageStatus in the same way, so both must keep the same order.
constexpr std::array<const char16_t *, kMessageStatusCount> kStatusNames = {
    u"sending", u"sent", u"delivered", u"read", u"failed", u"pending", u"unknown"};

value str(const QString &s) { return json::str(s); }
// An absent value is written as null, so the key is present in the output either way.
value optStr(const std::optional<QString> &s) { return s ? str(*s) : value(nullptr); }
value optTime(const std::optional<qint64> &ms) {
  return ms ? str(json::formatLocalIso(QDateTime::fromMSecsSinceEpoch(*ms))) : value(nullptr);
}
template <class T>
value optPart(const SharedPart<T> &part) {
  return part ? value((*part).toJson()) : value(nullptr);
}

// The text form of the value under `key`, or absent when the key is missing or null.
std::optional<QString> optionalText(const object &o, std::string_view key) {
  const value *v = find(o, key);
  if (!chat_json::isPresent(v)) return std::nullopt;
  return textOf(v);
}

// Gives milliseconds since the epoch, or nothing when the text is missing, blank or not a readable
// ISO time. A bad time thus looks the same as none.
std::optional<qint64> isoTimeMs(const object &o, std::string_view key) {
  const QString t = trimmedTextOf(find(o, key));
  if (t.isEmpty()) return std::nullopt;
  const std::optional<QDateTime> dt = json::parseIsoDateTime(t);
  if (!dt) return std::nullopt;
  return dt->toMSecsSinceEpoch();
}

// Besides web addresses this lets through inline image data and paths that start with a slash,
// which isWebUrl alone would refuse.
bool acceptsImage(const QString &c) {
  return isWebUrl(c) || c.startsWith(u"data:image") || c.startsWith(u'/');
}
bool acceptsAudio(const QString &c) {
  return isWebUrl(c) || c.startsWith(u"data:audio") || c.startsWith(u'/');
}

// Tries the named fields in the order given, then the list, and answers the first one that is not
// empty and passes the test. A refused candidate does not end the search. An empty text means none
// fitted. The fields are passed as pointers so that only the chosen text is copied.
template <class Accept>
QString firstAccepted(std::initializer_list<const QString *> fields, const QStringList &urls, Accept accept) {
  for (const QString *c : fields) {
    if (!c->isEmpty() && accept(*c)) return *c;
  }
  for (const QString &c : urls) {
    if (!c.isEmpty() && accept(c)) return c;
  }
  return {};
}

// Compares case as written, so the caller has to bring the text to the case of the needles first.
bool containsAny(const QString &text, std::initializer_list<QStringView> needles) {
  for (QStringView n : needles) {
    if (text.contains(n)) return true;
  }
  return false;
}

}  // namespace

// The range check matters because the enum value is used directly as an index; a value outside the
// table is named "unknown".
QString messageTypeName(MessageType type) {
  const int i = int(type);
  return i >= 0 && i < kMessageTypeCount ? QString::fromUtf16(kTypeNames[size_t(i)]) : QStringLiteral("unknown");
}

QString messageStatusName(MessageStatus status) {
  const int i = int(status);
  return i >= 0 && i < kMessageStatusCount ? QString::fromUtf16(kStatusNames[size_t(i)]) : QStringLiteral("unknown");
}

// Case is ignored and several words may lead to one type, such as "voice" and "audio". Lowering
// also lets the names written by messageTypeName be found: "shareVideo" becomes "sharevideo".
MessageType parseMessageTypeWord(QStringView word) {
  const QString w = word.toString().toLower();
  struct Entry {
    const char16_t *word;
    MessageType type;
  };
  static constexpr Entry kWords[] = {
      {u"text", MessageType::text},           {u"image", MessageType::image},
      {u"video", MessageType::video},         {u"audio", MessageType::audio},
      {u"voice", MessageType::audio},         {u"file", MessageType::file},
      {u"sticker", MessageType::sticker},     {u"emoji", MessageType::sticker},
      {u"emoticon", MessageType::sticker},    {u"share_video", MessageType::shareVideo},
      {u"sharevideo", MessageType::shareVideo}, {u"share_user", MessageType::shareUser},
      {u"shareuser", MessageType::shareUser}, {u"link", MessageType::link},
      {u"web_link", MessageType::link},       {u"share_music", MessageType::music},
      {u"music", MessageType::music},         {u"share_live", MessageType::live},
      {u"live", MessageType::live},           {u"share_product", MessageType::product},
      {u"product", MessageType::product},     {u"comment", MessageType::comment},
      {u"recalled", MessageType::recalled},   {u"recall", MessageType::recalled},
      {u"hidden", MessageType::hidden},       {u"warning", MessageType::warning},
      {u"error", MessageType::error},         {u"success", MessageType::success},
      {u"ping", MessageType::ping},           {u"pong", MessageType::pong},
  };
  for (const Entry &e : kWords) {
    if (w == QStringView(e.word)) return e.type;
  }
  // Whatever is not in the table reads as system. The word "system" itself comes through here, and
  // so does "unknown", which therefore does not read back as MessageType::unknown.
  return MessageType::system;
}

MessageType parseMessageType(const value *v) {
  if (!chat_json::isPresent(v)) return MessageType::system;
  return parseMessageTypeWord(textOf(v));
}

bool isWebUrl(const QString &candidate) {
  // A prefix test would let "httpfoo" or "http:/x" through; parse and check instead.
  if (candidate.isEmpty() || candidate.front().isSpace() || candidate.back().isSpace()) return false;
  // A cheap test that spares most ordinary text the cost of building a QUrl; the real check
  // follows.
  if (!candidate.startsWith(u"http", Qt::CaseInsensitive)) return false;
  const QUrl url(candidate);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme();
  return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// ---- MessageMedia -------------------------------------------------------------------

MessageMedia MessageMedia::fromJson(const object &o) {
  MessageMedia m;
  // A set keeps the de-duplication linear however long the list is.
  QSet<QString> seen;
  if (const value *urls = find(o, "urls"); urls && urls->is_array()) {
    for (const value &item : urls->get_array()) {
      if (item.is_null()) continue;
      QString t = textOf(&item).trimmed();
      if (t.isEmpty() || seen.contains(t)) continue;
      seen.insert(t);
      m.urls.append(std::move(t));
    }
  }
  // After this block a url that is not empty is also in urls, and url is empty only when the list
  // is. With the list a, b, a the list becomes a, b: a url of b leaves it alone, a url of c gives
  // c, a, b, and a missing url becomes a.
  m.url = trimmedTextOf(find(o, "url"));
  if (!m.url.isEmpty()) {
    if (!seen.contains(m.url)) m.urls.prepend(m.url);
  } else if (!m.urls.isEmpty()) {
    m.url = m.urls.first();
  }
  m.coverUrl = trimmedTextOf(presentOr(o, "cover_url", "thumb_url"));
  // The type is lowered here, so later comparisons can use lower-case words.
  m.type = textOf(presentOr(o, "type", "kind")).toLower();
  m.webUrl = trimmedTextOf(presentOr(o, "web_url", "webUrl"));
  m.proxyUrl = trimmedTextOf(find(o, "proxy_url"));
  m.proxyCoverUrl = trimmedTextOf(find(o, "proxy_cover_url"));
  m.width = chat_json::parseLooseCount(find(o, "width"));
  m.height = chat_json::parseLooseCount(find(o, "height"));
  m.durationMs = chat_json::parseLooseCount(presentOr(o, "duration_ms", "duration"));
  m.itemId = trimmedTextOf(find(o, "item_id"));
  m.targetId = trimmedTextOf(find(o, "target_id"));
  m.title = trimmedTextOf(find(o, "title"));
  m.subtitle = trimmedTextOf(presentOr(o, "subtitle", "sub_title"));
  m.actorName = trimmedTextOf(presentOr(o, "actor_name", "actor_nickname"));
  m.actorUniqueId = trimmedTextOf(presentOr(o, "actor_unique_id", "actor_unique"));
  m.actorAvatar = trimmedTextOf(find(o, "actor_avatar"));
  m.mimeType = trimmedTextOf(find(o, "mime_type"));
  m.fileName = trimmedTextOf(find(o, "file_name"));
  m.sizeBytes = chat_json::parseLooseCount(find(o, "size_bytes"));
  // Anything but an object under "extra" is ignored and the member keeps its default.
  if (const value *extra = find(o, "extra"); extra && extra->is_object()) m.extra = extra->get_object();
  return m;
}

// Each key is written even when its value is empty. Where fromJson knows two names for a value,
// the one written is the first of the two, so the output can be read back.
object MessageMedia::toJson() const {
  array urlList;
  urlList.reserve(size_t(urls.size()));
  for (const QString &u : urls) urlList.push_back(str(u));
  object o;
  o.reserve(21);
  o["type"] = str(type);
  o["url"] = str(url);
  o["urls"] = std::move(urlList);
  o["cover_url"] = str(coverUrl);
  o["web_url"] = str(webUrl);
  o["proxy_url"] = str(proxyUrl);
  o["proxy_cover_url"] = str(proxyCoverUrl);
  o["width"] = width;
  o["height"] = height;
  o["duration_ms"] = durationMs;
  o["item_id"] = str(itemId);
  o["target_id"] = str(targetId);
  o["title"] = str(title);
  o["subtitle"] = str(subtitle);
  o["actor_name"] = str(actorName);
  o["actor_unique_id"] = str(actorUniqueId);
  o["actor_avatar"] = str(actorAvatar);
  o["mime_type"] = str(mimeType);
  o["file_name"] = str(fileName);
  o["size_bytes"] = sizeBytes;
  o["extra"] = extra;
  return o;
}

// The proxied picture comes first, then the direct address, and the covers only after both. An
// address that is no usable picture source is passed over, so a cover can still be found behind
// it.
QString MessageMedia::primaryImageUrl() const {
  return firstAccepted({&proxyUrl, &url, &proxyCoverUrl, &coverUrl}, urls, acceptsImage);
}

// Uses the strict web test, so inline data and slash paths are never given out as something to
// open.
QString MessageMedia::primaryOpenUrl() const { return firstAccepted({&webUrl, &url}, urls, isWebUrl); }

// Covers are left out here because they are pictures; the list is still searched last.
QString MessageMedia::audioUrl() const { return firstAccepted({&proxyUrl, &url}, urls, acceptsAudio); }

// ---- parts --------------------------------------------------------------------------

MessageReply MessageReply::fromJson(const object &o) {
  MessageReply r;
  r.messageId = trimmedTextOf(presentOr(o, "message_id", "id"));
  r.senderUid = trimmedTextOf(find(o, "sender_uid"));
  // A missing or unreadable number becomes 0, so 0 cannot be told apart from a type that was not
  // given.
  r.messageType = chat_json::parseDecimalInt(find(o, "message_type")).value_or(0);
  r.quoteText = trimmedTextOf(presentOr(o, "quote_text", "content"));
  r.fallbackText = trimmedTextOf(find(o, "fallback_text"));
  return r;
}

object MessageReply::toJson() const {
  object o;
  o.reserve(5);
  o["message_id"] = str(messageId);
  o["sender_uid"] = str(senderUid);
  o["message_type"] = messageType;
  o["quote_text"] = str(quoteText);
  o["fallback_text"] = str(fallbackText);
  return o;
}

MessageReaction MessageReaction::fromJson(const object &o) {
  MessageReaction r;
  r.key = trimmedTextOf(find(o, "key"));
  r.uid = trimmedTextOf(find(o, "uid"));
  r.secUid = trimmedTextOf(find(o, "sec_uid"));
  r.value = trimmedTextOf(find(o, "value"));
  r.idempotentId = trimmedTextOf(find(o, "idempotent_id"));
  // The number is kept as received, without any change of unit; 0 also stands for a missing or
  // unreadable time.
  r.createTime = chat_json::parseDecimalInt(find(o, "create_time")).value_or(0);
  return r;
}

object MessageReaction::toJson() const {
  object o;
  o.reserve(6);
  o["key"] = str(key);
  o["uid"] = str(uid);
  o["sec_uid"] = str(secUid);
  o["value"] = str(value);
  o["idempotent_id"] = str(idempotentId);
  o["create_time"] = createTime;
  return o;
}

MessageSendAudit MessageSendAudit::fromJson(const object &o) {
  MessageSendAudit a;
  a.id = textOf(find(o, "id"));
  a.ownerUserId = textOf(find(o, "owner_user_id"));
  a.ownerDisplayName = textOf(find(o, "owner_display_name"));
  // These two ids stay absent when the key is missing or null, while an empty text is kept as a
  // set value. toJson writes the absent case as null, which reads back as absent.
  a.targetCsAccountId = optionalText(o, "target_cs_account_id");
  a.quickReplyId = optionalText(o, "quick_reply_id");
  a.quickReplyTitle = textOf(find(o, "quick_reply_title"));
  a.contentPreview = textOf(find(o, "content_preview"));
  a.createdAtMs = isoTimeMs(o, "created_at");
  return a;
}

object MessageSendAudit::toJson() const {
  object o;
  o.reserve(8);
  o["id"] = str(id);
  o["owner_user_id"] = str(ownerUserId);
  o["owner_display_name"] = str(ownerDisplayName);
  o["target_cs_account_id"] = optStr(targetCsAccountId);
  o["quick_reply_id"] = optStr(quickReplyId);
  o["quick_reply_title"] = str(quickReplyTitle);
  o["content_preview"] = str(contentPreview);
  o["created_at"] = optTime(createdAtMs);
  return o;
}

MessageOperatorMarker MessageOperatorMarker::fromJson(const object &o) {
  MessageOperatorMarker m;
  m.type = textOf(find(o, "type"));
  m.ownerUserId = textOf(find(o, "owner_user_id"));
  m.ownerDisplayName = textOf(find(o, "owner_display_name"));
  m.targetCsAccountId = optionalText(o, "target_cs_account_id");
  // An unreadable time leaves the marker in place with no time, so the other fields are not lost
  // with it.
  m.createdAtMs = isoTimeMs(o, "created_at");
  return m;
}

object MessageOperatorMarker::toJson() const {
  object o;
  o.reserve(5);
  o["type"] = str(type);
  o["owner_user_id"] = str(ownerUserId);
  o["owner_display_name"] = str(ownerDisplayName);
  o["target_cs_account_id"] = optStr(targetCsAccountId);
  o["created_at"] = optTime(createdAtMs);
  return o;
}

// ---- Message ------------------------------------------------------------------------

bool MessageTail::isEmpty() const {
  // Must test each field of the tail. payloadOf throws the tail away when this answers true, so a
  // new field missing from this test would be lost whenever it is the only one set.
  return !failureReason && !auditId && !operatorMarker && !sendAudit && !replyTo && reactions.isEmpty() &&
         sendErrorCode == 0 && sendErrorKind.isEmpty() && sendErrorName.isEmpty() && decisionRuleId.isEmpty() &&
         decisionDetail.isEmpty() && appealStatus.isEmpty();
}

namespace {
// One shared empty tail for all messages stored without one. It lives until the program ends, so
// tail() can hand out a reference to it.
const MessageTail &emptyTail() {
  static const MessageTail empty;
  return empty;
}
}  // namespace

std::shared_ptr<const MessageHead> Message::payloadOf(MessageFields &&fields) {
  // An empty text that is not null reads the same (isEmpty, ==): only a set part, a reaction,
  // a code or a non-empty text needs the tail's room.
  if (static_cast<const MessageTail &>(fields).isEmpty()) {
    // Moves only the head part into a smaller object; the tail of `fields` is left behind, which
    // loses nothing since it was just found empty.
    auto head = std::make_shared<MessageHead>(static_cast<MessageHead &&>(fields));
    head->_hasTail = false;
    return head;
  }
  // The result is held as a pointer to the head, but the shared pointer remembers that it made a
  // MessageFields and destroys it as one.
  auto whole = std::make_shared<MessageFields>(std::move(fields));
  // The flag must match the object really allocated, because tail() casts on its word alone. It is
  // set here, before the payload is shared as const.
  whole->_hasTail = true;
  return whole;
}

// Default messages share one empty payload, so creating many of them allocates nothing and _d is
// still never null.
Message::Message() {
  static const std::shared_ptr<const MessageHead> empty = payloadOf(MessageFields());
  _d = empty;
}

Message::Message(MessageFields fields) : _d(payloadOf(std::move(fields))) {}

// The cast down to MessageFields is valid only when the flag is set; a payload with a head alone
// has no such part. The reference lasts as long as the payload, or for good when it is the empty
// tail.
const MessageTail &Message::tail() const {
  return _d->_hasTail ? static_cast<const MessageTail &>(static_cast<const MessageFields &>(*_d)) : emptyTail();
}

MessageFields Message::fields() const {
  MessageFields f;
  // Copies the old _hasTail flag along with the head. That does no harm, as payloadOf sets the
  // flag anew when a message is built from these fields.
  static_cast<MessageHead &>(f) = *_d;
  static_cast<MessageTail &>(f) = tail();
  return f;
}

// Leaves this message and others sharing its payload untouched. A change that is not set means
// "keep the old value". isMe is not among the changes, so it carries over.
Message Message::copyWith(const MessageChanges &c) const {
  MessageFields f = fields();
  auto take = [](auto &field, const auto &change) {
    if (change) field = *change;
  };
  take(f.id, c.id);
  take(f.rowId, c.rowId);
  take(f.clientMessageId, c.clientMessageId);
  take(f.senderId, c.senderId);
  take(f.senderName, c.senderName);
  // Here an unset change also means keep, so an avatar once set cannot be removed this way. The
  // same holds for media, auditId, operatorMarker, sendAudit and replyTo.
  if (c.avatar) f.avatar = c.avatar;
  take(f.title, c.title);
  take(f.content, c.content);
  take(f.type, c.type);
  take(f.kind, c.kind);
  if (c.media) f.media = c.media;
  take(f.timestampMs, c.timestampMs);
  take(f.isRead, c.isRead);
  take(f.status, c.status);
  if (c.failureReason) f.failureReason = c.failureReason;
  // Runs after the assignment above, so clearing wins when both are given. It is the only way to
  // remove a reason, since an unset failureReason keeps the old one.
  if (c.clearFailureReason) f.failureReason.reset();
  if (c.auditId) f.auditId = c.auditId;
  if (c.operatorMarker) f.operatorMarker = c.operatorMarker;
  if (c.sendAudit) f.sendAudit = c.sendAudit;
  if (c.replyTo) f.replyTo = c.replyTo;
  take(f.reactions, c.reactions);
  take(f.sendErrorCode, c.sendErrorCode);
  take(f.sendErrorKind, c.sendErrorKind);
  take(f.sendErrorName, c.sendErrorName);
  take(f.decisionRuleId, c.decisionRuleId);
  take(f.decisionDetail, c.decisionDetail);
  take(f.appealStatus, c.appealStatus);
  // Building anew chooses the storage again. A message whose only tail value was the failure
  // reason goes back to a head alone once that is cleared.
  return Message(std::move(f));
}

object Message::toJson() const {
  const MessageHead &m = *_d;
  // Without a stored tail this is the shared empty one, so the tail's keys are still written, as
  // null, empty text, 0 or an empty list.
  const MessageTail &t = tail();
  array reactionList;
  reactionList.reserve(size_t(t.reactions.size()));
  for (const MessageReaction &r : t.reactions) reactionList.push_back(r.toJson());
  object o;
  o.reserve(26);
  o["id"] = str(m.id);
  o["row_id"] = str(m.rowId);
  o["senderId"] = str(m.senderId);
  o["senderName"] = str(m.senderName);
  o["avatar"] = optStr(m.avatar);
  o["title"] = str(m.title);
  o["content"] = str(m.content);
  o["type"] = str(messageTypeName(m.type));
  o["kind"] = str(m.kind);
  o["media"] = optPart(m.media);
  o["timestamp"] = str(json::formatLocalIso(QDateTime::fromMSecsSinceEpoch(m.timestampMs)));
  o["isRead"] = m.isRead;
  o["isMe"] = m.isMe;
  o["status"] = str(messageStatusName(m.status));
  o["failureReason"] = optStr(t.failureReason);
  o["audit_id"] = optStr(t.auditId);
  o["operator_marker"] = optPart(t.operatorMarker);
  o["send_audit"] = optPart(t.sendAudit);
  o["reply_to"] = optPart(t.replyTo);
  o["reactions"] = std::move(reactionList);
  o["send_error_code"] = t.sendErrorCode;
  o["send_error_kind"] = str(t.sendErrorKind);
  o["send_error_name"] = str(t.sendErrorName);
  o["decision_rule_id"] = str(t.decisionRuleId);
  o["decision_detail"] = str(t.decisionDetail);
  o["appeal_status"] = str(t.appealStatus);
  return o;
}

// Needs both a marker and its punctuation, so a message that merely begins with the words is not
// taken for a notice. "[系统消息] 你好" and "系统提示 ：你好" match, "系统消息更新了" does not. Markers in Latin
// letters match in any case.
bool Message::looksLikeSystemMessageContent(QStringView text) {
  static constexpr QStringView kMarkers[] = {u"系统消息", u"系统提示", u"system message", u"system notice"};
  const QStringView t = text.trimmed();
  if (t.isEmpty()) return false;
  for (const QStringView marker : kMarkers) {
    // "[marker]" at the start.
    if (t.size() >= marker.size() + 2 && t[0] == u'[' && t.mid(1, marker.size()).compare(marker, Qt::CaseInsensitive) == 0 &&
        t[marker.size() + 1] == u']')
      return true;
    // "marker:" or "marker ：" at the start.
    if (t.startsWith(marker, Qt::CaseInsensitive)) {
      qsizetype i = marker.size();
      while (i < t.size() && t[i].isSpace()) ++i;
      // The bound is checked first because the text may end right after the marker or after the
      // blanks behind it.
      if (i < t.size() && (t[i] == u':' || t[i] == u'：')) return true;
    }
  }
  return false;
}

namespace {
// False when `text` cannot be a system notice by its first character: a notice's trimmed text
// begins with "[" or with a marker's first character in any case ("系", or "s", "S" and the
// long s that folds to it). An ASCII character other than those three (no blank: the check
// trims) rules the text out at once; any other first character takes the full check.
bool mayBeSystemNotice(QStringView text) {
  if (text.isEmpty()) return false;
  const char16_t first = text.front().unicode();
  // Blanks must pass because the full check trims them: a notice may stand behind leading spaces.
  // Answering true only costs the full check, while a wrong false would hide a notice.
  if (first >= 0x80 || first == u' ' || (first >= 0x09 && first <= 0x0d)) return true;
  return first == u'[' || first == u's' || first == u'S';
}
}  // namespace

MessageType Message::semanticDisplayType() const {
  // The stored type stays as it is; only the answer changes. A text message reading "[系统提示] ..."
  // is shown as system, while a type that does not bear content is answered unchanged whatever its
  // text says. The first-character test comes before the costlier one.
  if (isContentBearingType(_d->type) && mayBeSystemNotice(_d->content) && looksLikeSystemMessageContent(_d->content))
    return MessageType::system;
  return _d->type;
}

bool Message::usesDedicatedSystemPresentation() const {
  // Types that do not bear content have their own presentation without a look at the text. For the
  // others this is true exactly when semanticDisplayType turns the message into system.
  if (!isContentBearingType(_d->type)) return true;
  return mayBeSystemNotice(_d->content) && looksLikeSystemMessageContent(_d->content);
}

bool Message::canAppeal() const {
  // Only the account's own failed messages can be appealed. The checks after this go in order, and
  // the first group that matches decides.
  if (!_d->isMe || _d->status != MessageStatus::failed) return false;
  const MessageTail &m = tail();
  // An appeal already sent in blocks a second one; any other status goes on to the checks below.
  if (m.appealStatus == u"submitted") return false;
  // The name is raised and the reason lowered to fit the case of the fragments searched for below,
  // as those searches are case-sensitive. The kind is compared whole and as received.
  const QString name = m.sendErrorName.toUpper();
  const QString reason = m.failureReason.value_or(QString()).toLower();
  // Refusals on the recipient's side are tested first and win over the other groups: a failure of
  // kind "recipient_blocked" cannot be appealed even if its reason mentions a violation. Account
  // limits and content risk then allow an appeal, by code, kind, name or words in the reason. A
  // failure that fits no group cannot be appealed.
  const QString &kind = m.sendErrorKind;

  // Refusals on the recipient's side.
  if (m.sendErrorCode == 7202 || kind == u"recipient_permission_off" || name.contains(u"RECEIVER_PERMISSION") ||
      kind == u"recipient_banned" || kind == u"recipient_blocked" || kind == u"recipient_dm_policy")
    return false;

  // Account limits and bans.
  if (m.sendErrorCode == 7290 || kind == u"account_limited" || name.contains(u"USER_BANNED") ||
      containsAny(reason, {u"多次违反", u"无法发送或接收消息", u"账号已被限制收发", u"账号已被限制收发私信",
                           u"cannot send or receive messages", u"can't send or receive messages",
                           u"can\u2019t send or receive messages", u"account was banned", u"account is banned",
                           u"banned from sending"}) ||
      m.sendErrorCode == 7195 || m.sendErrorCode == 7179)
    return true;

  // Content risk.
  return kind == u"content_risk" || name.contains(u"SENSITIVE") || name.contains(u"COMMUNITY") ||
         containsAny(reason, {u"社区自律公约", u"社区准则", u"内容触发社区准则", u"community guidelines", u"sensitive",
                              u"violation"});
}
