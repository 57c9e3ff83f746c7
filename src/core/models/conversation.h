#pragma once

#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>

#include "core/models/message.h"

// One DM conversation between a managed TikTok account and one peer: the row of every
// conversation list (the store's per-account lists and visible list, the chat workspace,
// the workspace screens and side panels).
//
// An immutable value: copies share one const payload; a change makes a new conversation
// through copyWith. Times are epoch milliseconds. Rows are made by the mapping of backend
// rows (conversation_mapping.h) or built directly by the parts that make rows of their own
// (notice rows, rows derived from messages); there is no reader of the JSON form.
//
// TikTok's own conversation ids have the form "0:1:<uid>:<uid>": one uid is the managed
// account's TikTok uid, the other the peer's.
struct ConversationFields {
  QString id;         // as the backend gives it
  QString accountId;  // the backend's account id (not the TikTok uid)
  QString userId;     // the peer's TikTok uid; may be empty
  QString userName;   // the peer's display name
  std::optional<QString> userAvatar;  // absent when no valid URL is known
  std::optional<Message> lastMessage;  // the last message, or a summary standing for it
  qint64 unreadCount = 0;
  qint64 lastActiveTimeMs = 0;  // orders the lists
  bool isPinned = false;        // after the operator's local pin choice
  bool isMuted = false;

  bool operator==(const ConversationFields &) const = default;
};

// The changes Conversation::copyWith applies; a field left unset keeps its value, so a
// copy cannot clear the avatar or the last message. The id and the muted flag never change.
struct ConversationChanges {
  std::optional<QString> accountId;
  std::optional<QString> userId;
  std::optional<QString> userName;
  std::optional<QString> userAvatar;
  std::optional<Message> lastMessage;
  std::optional<qint64> unreadCount;
  std::optional<qint64> lastActiveTimeMs;
  std::optional<bool> isPinned;
};

class Conversation {
 public:
  Conversation();
  explicit Conversation(ConversationFields fields);

  const ConversationFields &operator*() const { return *_d; }
  const ConversationFields *operator->() const { return _d.get(); }

  Conversation copyWith(const ConversationChanges &changes) const;

  // "id", "account_id", "user_id", "user_name", "user_avatar" (null when absent),
  // "last_message" (the message's JSON form, null when absent), "unread_count",
  // "last_active_time" (local ISO text), "is_pinned", "is_muted", in this order.
  boost::json::object toJson() const;

  bool operator==(const Conversation &o) const { return _d == o._d || *_d == *o._d; }
  // Same payload (no field compared): a cheap "unchanged" test.
  bool isSameInstance(const Conversation &o) const { return _d == o._d; }

 private:
  std::shared_ptr<const ConversationFields> _d;
};
