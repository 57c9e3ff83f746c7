#include "features/chat/conversation_list/conversation_texts.h"

#include "core/utils/message_placeholder.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"

QString ConversationTexts::firstVisibleChar(const QString &name) const {
  return conversation_tile::firstVisibleChar(name);
}
QString ConversationTexts::unreadBadgeText(qint64 count) const { return conversation_tile::unreadBadgeText(count); }
QString ConversationTexts::unreadTotalText(qint64 total) const { return conversation_tile::unreadTotalText(total); }
QString ConversationTexts::emptyStateHint(const QString &accountId, const QString &status, const QString &) const {
  return conversation_tile::emptyStateHint(!accountId.trimmed().isEmpty(), status);
}
QString ConversationTexts::shownPreview(const QString &preview, const QString &) const {
  return message_placeholder::shown(preview);
}
