#pragma once

// How the store reads and changes a Conversation record: every field it uses goes through
// these few functions, so the store depends on the record's shape in one place.
#include <QString>
#include <optional>

#include "core/models/conversation.h"
#include "core/models/message.h"

namespace conv {

inline const QString &id(const Conversation &c) { return c->id; }
inline const QString &accountId(const Conversation &c) { return c->accountId; }
inline const QString &userId(const Conversation &c) { return c->userId; }
inline const QString &userName(const Conversation &c) { return c->userName; }
inline QString userAvatar(const Conversation &c) { return c->userAvatar.value_or(QString()); }
inline qint64 unreadCount(const Conversation &c) { return c->unreadCount; }
inline qint64 lastActiveMs(const Conversation &c) { return c->lastActiveTimeMs; }
inline bool isPinned(const Conversation &c) { return c->isPinned; }
inline bool isMuted(const Conversation &c) { return c->isMuted; }
inline QString lastMessageContent(const Conversation &c) {
  return c->lastMessage ? (*c->lastMessage)->content : QString();
}

inline Conversation withPinned(const Conversation &c, bool pinned) { return c.copyWith({.isPinned = pinned}); }
inline Conversation withAccountId(const Conversation &c, const QString &accountId) {
  return c.copyWith({.accountId = accountId});
}
// userName = name; userAvatar = avatar, or unchanged when avatar is empty.
inline Conversation withPeer(const Conversation &c, const QString &name, const QString &avatar) {
  ConversationChanges changes;
  changes.userName = name;
  if (!avatar.isEmpty()) changes.userAvatar = avatar;
  return c.copyWith(changes);
}

}  // namespace conv
