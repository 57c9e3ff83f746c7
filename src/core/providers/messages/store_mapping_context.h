#pragma once

#include "core/models/chat_mapping_context.h"
#include "core/models/chat_profile_rules.h"
#include "core/utils/shared_texts.h"

class MessageProvider;
class ConversationStore;
struct MessageState;

// What the record mappings read of the window's chat state: the conversation meta, the
// peer-profile cache, the bound account store, the local pins, the clock and the language.
class StoreMappingContext final : public ChatMappingContext {
 public:
  StoreMappingContext(MessageProvider &facade, ConversationStore &store, MessageState &state)
      : _facade(facade), _store(store), _state(state) {}

  const boost::json::object *conversationMeta(const QString &conversationId) const override;
  std::optional<ChatUserProfile> profileByUid(const QString &uid) const override;
  std::optional<ChatUserProfile> profileBySecUid(const QString &secUid) const override;
  QString tiktokUidForAccount(const QString &accountId) const override;
  std::optional<bool> pinOverride(const QString &accountId, const QString &conversationId) const override;
  qint64 nowMs() const override;
  const MediaUrlContext &mediaUrlContext() const override;
  chat_profile::AvatarAddressMemo *avatarAddressMemo() const override { return &_avatars; }
  SharedTexts *sharedTexts() const override { return &_texts; }

 private:
  MessageProvider &_facade;
  ConversationStore &_store;
  MessageState &_state;
  mutable chat_profile::AvatarAddressMemo _avatars;
  mutable SharedTexts _texts;
};
