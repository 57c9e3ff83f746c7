#include "core/providers/messages/store_mapping_context.h"

#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/clock.h"
#include "core/utils/media_url.h"

const boost::json::object *StoreMappingContext::conversationMeta(const QString &conversationId) const {
  return _state.records.meta(conversationId.trimmed());
}

std::optional<ChatUserProfile> StoreMappingContext::profileByUid(const QString &uid) const {
  const auto it = _state.profiles.constFind(uid.trimmed());
  if (it == _state.profiles.constEnd()) return std::nullopt;
  return *it;
}

std::optional<ChatUserProfile> StoreMappingContext::profileBySecUid(const QString &secUid) const {
  return _store.findUserProfileBySecUID(secUid);
}

QString StoreMappingContext::tiktokUidForAccount(const QString &accountId) const {
  AccountProvider *accounts = _facade.boundAccountProvider();
  if (!accounts || accountId.trimmed().isEmpty()) return {};
  const auto account = accounts->getAccountById(accountId.trimmed());
  return account ? account->tiktokId.trimmed() : QString();
}

std::optional<bool> StoreMappingContext::pinOverride(const QString &accountId, const QString &conversationId) const {
  if (_state.pinOverrides.isEmpty()) return std::nullopt;  // no key to make
  const auto it = _state.pinOverrides.constFind(ConversationStore::pinKey(accountId, conversationId));
  if (it == _state.pinOverrides.constEnd()) return std::nullopt;
  return *it;
}

qint64 StoreMappingContext::nowMs() const { return _facade.clock().nowMs(); }

const MediaUrlContext &StoreMappingContext::mediaUrlContext() const { return _facade.mediaUrlContext(); }
