// TikTok DM notices in the live chat: a notice that carries the message's text becomes a
// chat message at once; one without text reloads what it concerns (see the section
// comment in live_chat.h).
#include <QPointer>

#include "core/json/chat_readers.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/async.h"
#include "core/utils/dm_notice_text.h"
#include "core/utils/logging.h"

std::optional<WSMessage> LiveChat::chatEventFromTikTokNotice(const WSMessage &notice) const {
  std::optional<json::object> record = dm_notice_text::chatRecordFromNotice(notice.payloadObject(), nowMs());
  if (!record) return std::nullopt;
  (*record)["_notification_only_fallback"] = true;
  json::object payload;
  payload["message"] = std::move(*record);
  WSMessage event;
  event.type = QStringLiteral("cs_chat_message_created");
  event.payload = std::move(payload);
  event.timestamp = notice.timestamp;
  event.id = notice.id;
  return event;
}

void LiveChat::handleTikTokDMNoticeForChat(const WSMessage &message) {
  if (gone()) return;
  if (std::optional<WSMessage> event = chatEventFromTikTokNotice(message)) {
    handleCSChatMessageCreated(std::move(*event));
    return;
  }
  scheduleConversationRefreshFromTikTokNotification(message.payloadObject());
  _links.tiktokNoticeReceived(message);
}

void LiveChat::scheduleConversationRefreshFromTikTokNotification(const json::object &payload) {
  if (gone() || payload.empty()) return;
  const chat_json::MapRef raw = chat_json::asMap(json::find(payload, "raw"));
  const QString account =
      chat_json::firstNonEmptyText({chat_json::textOf(json::find(payload, "account_id")),
                                    chat_json::textOf(json::find(payload, "accountId")),
                                    chat_json::textOf(raw.find("account_id"))});
  const QString conversation = chat_json::firstNonEmptyText(
      {chat_json::textOf(json::find(payload, "conversation_id")), chat_json::textOf(raw.find("conversation_id")),
       chat_json::textOf(raw.find("notification_conversation_id")),
       chat_json::textOf(raw.find("content_conversation_id")), chat_json::textOf(json::find(payload, "target_id"))});
  if (account.isEmpty() || conversation.isEmpty() || account != _state.activeAccountId.value_or(QString()).trimmed())
    return;
  const QString key = account + QLatin1Char('|') + conversation;
  const qint64 now = nowMs();
  if (const auto last = _state.noticeConversationRefreshedAtMs.constFind(key);
      last != _state.noticeConversationRefreshedAtMs.constEnd() && now - *last < kNoticeRefreshGateMs)
    return;
  if (_state.noticeConversationRefreshPending.contains(key)) return;
  _state.noticeConversationRefreshPending.insert(key);
  _state.noticeConversationRefreshedAtMs.insert(key, now);
  runDetached(refreshConversationFromTikTokNotice(account, conversation, key), QStringLiteral("messages.noticeRefresh"));
}

QCoro::Task<void> LiveChat::refreshConversationFromTikTokNotice(QString accountId, QString conversationId,
                                                                QString key) {
  QPointer<MessageProvider> owner(&_facade);
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  try {
    if (!account.isEmpty() && !conversation.isEmpty() &&
        account == _state.activeAccountId.value_or(QString()).trimmed()) {
      if (_facade.selectedConversationId().trimmed() == conversation) {
        HistoryLoadOptions options;
        options.force = true;
        options.allowSiblingProbe = false;
        options.loadAccountId = account;
        QCoro::Task<void> load = _links.loadHistory(conversation, options);
        co_await std::move(load);
      } else {
        co_await _facade.loadConversations(account);
      }
    }
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "notice-triggered refresh of" << key << "failed:" << exceptionText(e);
  }
  if (owner) _state.noticeConversationRefreshPending.remove(key);
}
