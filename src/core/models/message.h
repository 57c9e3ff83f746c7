#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <boost/json.hpp>
#include <memory>
#include <optional>

// One chat message and its parts, as the whole workstation carries it: built by the
// mapping of backend and TikTok records, merged and ordered per conversation, cached by the
// chat store and read by the chat screens, side panels and notices.
//
// Every record is an immutable value. `Message` shares one const payload between copies
// (a copy costs a reference count); a change makes a new message through `copyWith`. The
// larger, rarely present parts (media, reply, send audit, operator marker) are shared the
// same way, and a message without any of its tail's parts holds no room for them, so such a
// message costs its texts plus about 270 bytes. Times are
// epoch milliseconds. Nothing here reads the clock, does input or output, or keeps raw JSON
// beyond a media part's `extra` attributes.

// What a message carries. The order is fixed: every switch and table relies on it.
// `text` … `comment` carry content; `recalled` … `unknown` are notices.
enum class MessageType : quint8 {
  text,
  image,
  video,
  audio,
  file,
  sticker,
  shareVideo,
  shareUser,
  link,
  music,
  live,
  product,
  comment,
  recalled,
  hidden,
  system,
  warning,
  error,
  success,
  ping,
  pong,
  unknown,
};
inline constexpr int kMessageTypeCount = int(MessageType::unknown) + 1;

// The delivery state of a message, in this fixed order.
enum class MessageStatus : quint8 { sending, sent, delivered, read, failed, pending, unknown };
inline constexpr int kMessageStatusCount = int(MessageStatus::unknown) + 1;

// The name as written in code ("shareVideo"); the JSON form and the merge keys use it.
QString messageTypeName(MessageType type);
QString messageStatusName(MessageStatus status);
inline bool isContentBearingType(MessageType type) { return type <= MessageType::comment; }

// A message type word: compared exactly in lower case (not trimmed). "text", "image",
// "video", "audio"/"voice", "file", "sticker"/"emoji"/"emoticon", "share_video"/
// "sharevideo", "share_user"/"shareuser", "link"/"web_link", "share_music"/"music",
// "share_live"/"live", "share_product"/"product", "comment", "recalled"/"recall",
// "hidden", and the notice names "warning", "error", "success", "ping", "pong"; every
// other word, numbers' digits included, is `system`.
MessageType parseMessageTypeWord(QStringView word);
// The same over a JSON value's text form; a missing or null value is `system`.
MessageType parseMessageType(const boost::json::value *v);

// A part held by a message that is usually absent: shared and const, empty when absent.
// Converts from a value (present) and from std::nullopt (absent).
template <class T>
class SharedPart {
 public:
  SharedPart() = default;
  SharedPart(std::nullopt_t) {}
  SharedPart(T value) : _p(std::make_shared<const T>(std::move(value))) {}
  SharedPart(std::optional<T> value) {
    if (value) _p = std::make_shared<const T>(std::move(*value));
  }

  bool has_value() const { return bool(_p); }
  explicit operator bool() const { return bool(_p); }
  const T &operator*() const { return *_p; }
  const T *operator->() const { return _p.get(); }
  const T *get() const { return _p.get(); }

  bool operator==(const SharedPart &o) const { return _p == o._p || (_p && o._p && *_p == *o._p); }

 private:
  std::shared_ptr<const T> _p;
};

// The media part of a message. No field is ever absent; texts may be empty, numbers 0.
struct MessageMedia {
  QString type;  // lower-case media word ("image", "audio", "share_video", ...)
  QString url;
  QStringList urls;  // further URLs, each non-empty and unique
  QString coverUrl;
  QString webUrl;
  QString proxyUrl;
  QString proxyCoverUrl;
  qint64 width = 0;
  qint64 height = 0;
  qint64 durationMs = 0;
  QString itemId;
  QString targetId;
  QString title;
  QString subtitle;
  QString actorName;
  QString actorUniqueId;
  QString actorAvatar;
  QString mimeType;
  QString fileName;
  qint64 sizeBytes = 0;
  boost::json::object extra;  // any further attributes, as received

  static MessageMedia fromJson(const boost::json::object &o);
  boost::json::object toJson() const;

  // The picture to show: the first of proxyUrl, url, proxyCoverUrl, coverUrl, then urls,
  // that is an http(s) URL with a host, a "data:image" URL or a backend path ("/...").
  QString primaryImageUrl() const;
  // The address to open: the first of webUrl, url, then urls, that is an http(s) URL with
  // a host.
  QString primaryOpenUrl() const;
  // The audio to play: the first of proxyUrl, url, then urls, that is an http(s) URL with
  // a host, a "data:audio" URL or a backend path.
  QString audioUrl() const;

  bool operator==(const MessageMedia &) const = default;
};

// True for an http or https URL with a host (parsed, not a prefix test).
bool isWebUrl(const QString &candidate);

// The quoted message a message answers.
struct MessageReply {
  QString messageId;
  QString senderUid;
  qint64 messageType = 0;  // TikTok's type code of the quoted message (7 for text)
  QString quoteText;
  QString fallbackText;

  static MessageReply fromJson(const boost::json::object &o);
  boost::json::object toJson() const;
  bool operator==(const MessageReply &) const = default;
};

// One emoji reaction.
struct MessageReaction {
  QString key;
  QString uid;
  QString secUid;
  QString value;
  QString idempotentId;
  qint64 createTime = 0;  // seconds since the epoch, 0 when unknown

  static MessageReaction fromJson(const boost::json::object &o);
  boost::json::object toJson() const;
  bool operator==(const MessageReaction &) const = default;
};

// Who sent a message from the workstation, and with which quick reply.
struct MessageSendAudit {
  QString id;
  QString ownerUserId;
  QString ownerDisplayName;
  std::optional<QString> targetCsAccountId;
  std::optional<QString> quickReplyId;
  QString quickReplyTitle;
  QString contentPreview;
  std::optional<qint64> createdAtMs;

  static MessageSendAudit fromJson(const boost::json::object &o);
  boost::json::object toJson() const;
  bool operator==(const MessageSendAudit &) const = default;
};

// Set on a message a supervisor sent on the account's behalf.
struct MessageOperatorMarker {
  QString type;
  QString ownerUserId;
  QString ownerDisplayName;
  std::optional<QString> targetCsAccountId;
  std::optional<qint64> createdAtMs;

  static MessageOperatorMarker fromJson(const boost::json::object &o);
  boost::json::object toJson() const;
  bool operator==(const MessageOperatorMarker &) const = default;
};

// The card a message bubble hands to a video-card callback instead of opening the player.
struct MessageVideoCardData {
  QString accountId;
  QString videoId;
  QString title;
  QString coverUrl;
  QString authorName;
  QString authorUniqueId;
  bool operator==(const MessageVideoCardData &) const = default;
};

// The fields every message has (`MessageHead`) and the parts few messages have: a send's
// outcome and appeal, an audit, a reply, reactions (`MessageTail`). Makers fill a
// `MessageFields` (both) and construct a Message from it; they set `isRead`, `isMe` and
// `status` explicitly. A message whose tail is all defaults holds its head only.
class Message;
struct MessageHead {
  QString id;               // server or TikTok message id, a client UUID, or a generated id
  QString rowId;            // the backend's numeric storage row id, "" when unknown
  QString clientMessageId;  // the client id the workstation sent it under, "" when none
  QString senderId;         // the sender's TikTok uid, "" when unknown
  QString senderName;
  std::optional<QString> avatar;
  QString title;    // caption shown with the message (the sender's display name)
  QString content;  // the text, or for media a URL or a placeholder such as "[图片]"
  QString kind;  // the record's lower-case kind word ("text", "share_video", "recalled", ...)
  SharedPart<MessageMedia> media;
  qint64 timestampMs = 0;
  bool isRead = false;
  bool isMe = false;
  MessageStatus status = MessageStatus::sent;
  // Beside the two flags and the status, where it takes no room of its own.
  MessageType type = MessageType::text;

  bool operator==(const MessageHead &o) const {
    return id == o.id && rowId == o.rowId && clientMessageId == o.clientMessageId && senderId == o.senderId &&
           senderName == o.senderName && avatar == o.avatar && title == o.title && content == o.content &&
           kind == o.kind && media == o.media && timestampMs == o.timestampMs && isRead == o.isRead && isMe == o.isMe &&
           status == o.status && type == o.type;
  }

 private:
  friend class Message;
  // Set by Message on a held payload that is a whole MessageFields (its tail not all
  // defaults); beside the flags, where it takes no room of its own. Not compared.
  bool _hasTail = false;
};

struct MessageTail {
  std::optional<QString> failureReason;
  std::optional<QString> auditId;
  SharedPart<MessageOperatorMarker> operatorMarker;
  SharedPart<MessageSendAudit> sendAudit;
  SharedPart<MessageReply> replyTo;
  QList<MessageReaction> reactions;
  qint64 sendErrorCode = 0;
  QString sendErrorKind;  // such as "account_limited", "recipient_banned"
  QString sendErrorName;  // such as one containing "USER_BANNED"
  QString decisionRuleId;
  QString decisionDetail;
  QString appealStatus;  // "submitted" once an appeal was filed

  bool operator==(const MessageTail &) const = default;
  // Every part at its default (what a message without a tail reads as).
  bool isEmpty() const;
};

struct MessageFields : MessageHead, MessageTail {
  MessageFields() = default;
  // A head alone is not a message's fields (its tail would read as all defaults): take
  // Message::fields().
  MessageFields(const MessageHead &) = delete;
  bool operator==(const MessageFields &o) const {
    return static_cast<const MessageHead &>(*this) == static_cast<const MessageHead &>(o) &&
           static_cast<const MessageTail &>(*this) == static_cast<const MessageTail &>(o);
  }
};

// The changes `Message::copyWith` applies: a field left empty (nullopt, or an empty
// SharedPart) keeps the old value, so no field can be emptied this way, except that
// `clearFailureReason` removes the failure reason even when a new one is given. `isMe` is
// never changed.
struct MessageChanges {
  std::optional<QString> id;
  std::optional<QString> rowId;
  std::optional<QString> clientMessageId;
  std::optional<QString> senderId;
  std::optional<QString> senderName;
  std::optional<QString> avatar;
  std::optional<QString> title;
  std::optional<QString> content;
  std::optional<MessageType> type;
  std::optional<QString> kind;
  SharedPart<MessageMedia> media;
  std::optional<qint64> timestampMs;
  std::optional<bool> isRead;
  std::optional<MessageStatus> status;
  std::optional<QString> failureReason;
  std::optional<QString> auditId;
  SharedPart<MessageOperatorMarker> operatorMarker;
  SharedPart<MessageSendAudit> sendAudit;
  SharedPart<MessageReply> replyTo;
  std::optional<QList<MessageReaction>> reactions;
  std::optional<qint64> sendErrorCode;
  std::optional<QString> sendErrorKind;
  std::optional<QString> sendErrorName;
  std::optional<QString> decisionRuleId;
  std::optional<QString> decisionDetail;
  std::optional<QString> appealStatus;
  bool clearFailureReason = false;
};

class Message {
 public:
  // An empty message (all defaults); shares one payload between all empty messages.
  Message();
  explicit Message(MessageFields fields);

  const MessageHead &operator*() const { return *_d; }
  const MessageHead *operator->() const { return _d.get(); }
  // The parts few messages have; all defaults when the message has none.
  const MessageTail &tail() const;
  // Every field, as a maker would fill them (a copy).
  MessageFields fields() const;

  Message copyWith(const MessageChanges &changes) const;

  // The JSON form: 26 keys in a fixed order ("id", "row_id", "senderId", ...,
  // "appeal_status"); absent parts are null; the client message id is not written.
  boost::json::object toJson() const;

  // `system` for a content-bearing message whose text looks like a system notice,
  // otherwise the message's type.
  MessageType semanticDisplayType() const;
  // Drawn in the notice layout rather than a bubble: every notice type, and a
  // content-bearing message whose text looks like a system notice.
  bool usesDedicatedSystemPresentation() const;
  // The operator may appeal this failed own send (account limits and content risk are
  // appealable; refusals on the recipient's side are not).
  bool canAppeal() const;

  // The text begins with "[系统消息]", "[系统提示]", "[system message]" or "[system notice]",
  // or with one of these markers followed by a colon (ASCII or full-width); any case.
  static bool looksLikeSystemMessageContent(QStringView text);

  // Same payload, or equal fields.
  bool operator==(const Message &o) const { return _d == o._d || (*_d == *o._d && tail() == o.tail()); }
  // Same payload (no field compared): a cheap "unchanged" test.
  bool isSameInstance(const Message &o) const { return _d == o._d; }
  // Whether the payload holds a tail of its own (diagnostics and tests).
  bool holdsTail() const { return _d->_hasTail; }

 private:
  explicit Message(std::shared_ptr<const MessageHead> d) : _d(std::move(d)) {}
  // The payload for `fields`: the head alone when its tail is all defaults.
  static std::shared_ptr<const MessageHead> payloadOf(MessageFields &&fields);
  std::shared_ptr<const MessageHead> _d;
};
