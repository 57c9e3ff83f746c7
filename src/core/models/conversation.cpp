/*
 * Builds conversations around a shared, read-only payload and writes them as JSON. Both
 * constructors set the payload pointer, so the accessors dereference it unchecked; a moved-from
 * conversation must not be read.
 */
#include "core/models/conversation.h"

#include <QDateTime>

#include "core/json/iso_time.h"
#include "core/json/json.h"

namespace {

// Default-made conversations share this one payload, so isSameInstance holds between them and
// making one allocates nothing after the first.
const std::shared_ptr<const ConversationFields> &emptyPayload() {
  static const auto empty = std::make_shared<const ConversationFields>();
  return empty;
}

}  // namespace

Conversation::Conversation() : _d(emptyPayload()) {}

Conversation::Conversation(ConversationFields fields)
    : _d(std::make_shared<const ConversationFields>(std::move(fields))) {}

Conversation Conversation::copyWith(const ConversationChanges &c) const {
  // The payload is copied before it is changed, as other conversations may share it. The result
  // gets a new payload even when no change is set, so it compares equal but is not the same
  // instance.
  ConversationFields f = *_d;
  if (c.accountId) f.accountId = *c.accountId;
  if (c.userId) f.userId = *c.userId;
  if (c.userName) f.userName = *c.userName;
  if (c.userAvatar) f.userAvatar = *c.userAvatar;
  if (c.lastMessage) f.lastMessage = *c.lastMessage;
  if (c.unreadCount) f.unreadCount = *c.unreadCount;
  if (c.lastActiveTimeMs) f.lastActiveTimeMs = *c.lastActiveTimeMs;
  if (c.isPinned) f.isPinned = *c.isPinned;
  return Conversation(std::move(f));
}

boost::json::object Conversation::toJson() const {
  const ConversationFields &f = *_d;
  boost::json::object o;
  o.reserve(10);
  o["id"] = json::str(f.id);
  o["account_id"] = json::str(f.accountId);
  o["user_id"] = json::str(f.userId);
  o["user_name"] = json::str(f.userName);
  o["user_avatar"] = f.userAvatar ? json::str(*f.userAvatar) : boost::json::value(nullptr);
  o["last_message"] = f.lastMessage ? boost::json::value(f.lastMessage->toJson()) : boost::json::value(nullptr);
  o["unread_count"] = f.unreadCount;
  o["last_active_time"] = json::str(json::formatLocalIso(QDateTime::fromMSecsSinceEpoch(f.lastActiveTimeMs)));
  o["is_pinned"] = f.isPinned;
  o["is_muted"] = f.isMuted;
  return o;
}
