#pragma once

#include <QString>
#include <boost/json/object.hpp>
#include <optional>

#include "core/models/chat_user_profile.h"

struct MediaUrlContext;
class SharedTexts;
namespace chat_profile {
class AvatarAddressMemo;
}

// What the chat mappings read of the window's chat state, instead of the store itself. The
// conversation store implements it over its own maps; tests implement it over a few fixed
// values. Every lookup is synchronous, cheap (a map look-up) and never fails: a missing
// value is reported as none or as an empty text.
class ChatMappingContext {
 public:
  virtual ~ChatMappingContext() = default;

  // The stored meta map of a conversation (the backend row with the peer keys rewritten),
  // or nullptr when the conversation has none. The pointer is valid until the store changes.
  virtual const boost::json::object *conversationMeta(const QString &conversationId) const = 0;
  // The cached peer profile under a TikTok uid (trimmed), if any.
  virtual std::optional<ChatUserProfile> profileByUid(const QString &uid) const = 0;
  // The first cached peer profile, in cache order, whose trimmed sec uid equals `secUid`.
  virtual std::optional<ChatUserProfile> profileBySecUid(const QString &secUid) const = 0;
  // The trimmed TikTok uid of a managed account (by the backend's account id); empty when
  // no account holder is bound or the account is unknown.
  virtual QString tiktokUidForAccount(const QString &accountId) const = 0;
  // The operator's local pin choice for a conversation of an account, if they made one.
  virtual std::optional<bool> pinOverride(const QString &accountId, const QString &conversationId) const = 0;
  // The window clock, in epoch milliseconds.
  virtual qint64 nowMs() const = 0;
  // How avatar URLs of this window are resolved (backend origin, image proxy rule).
  virtual const MediaUrlContext &mediaUrlContext() const = 0;
  // Where the mappings keep the avatar addresses they resolved (the same answers, kept for
  // the next message of the same peer); none: resolved each time.
  virtual chat_profile::AvatarAddressMemo *avatarAddressMemo() const { return nullptr; }
  // Where the mappings share the texts that repeat from message to message (see
  // SharedTexts); none: each message holds its own copies.
  virtual SharedTexts *sharedTexts() const { return nullptr; }
};
