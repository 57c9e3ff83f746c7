#include "core/providers/messages/chat_message_toasts.h"

#include <exception>

#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/services/desktop_notifications.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

QString ChatMessageToasts::truncateForDisplay(const QString &text, int n) {
  if (n < 0) n = 0;
  if (text.size() <= n) return text;
  int cut = n;
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QStringLiteral("...");
}

std::optional<qint64> ChatMessageToasts::conversationUnread(const QString &accountId, const QString &conversationId,
                                                            bool *muted) const {
  std::optional<Conversation> found;
  const QString account = accountId.trimmed();
  if (!account.isEmpty()) found = _facade.store().findConversationInAccountBaseline(account, conversationId);
  if (!found) found = _facade.store().findConversationById(conversationId);
  if (!found) return std::nullopt;
  *muted = conv::isMuted(*found);
  return conv::unreadCount(*found);
}

bool ChatMessageToasts::remember(const QString &key) {
  if (key.isEmpty() || _announced.contains(key)) return false;
  _announced.insert(key);
  _announcedOrder.append(key);
  while (_announcedOrder.size() > kRememberedAnnouncements) _announced.remove(_announcedOrder.takeFirst());
  return true;
}

void ChatMessageToasts::forget(const QString &key) {
  if (_announced.remove(key)) _announcedOrder.removeOne(key);
}

void ChatMessageToasts::clear() {
  _announced.clear();
  _announcedOrder.clear();
}

bool ChatMessageToasts::notifyCSChatMessageIfNeeded(const QString &accountId, const QString &conversationId,
                                                    bool isNew, const Message &message,
                                                    const std::optional<QString> &builtFingerprint) {
  if (!_facade.notificationsEnabled() || !isNew || message->isMe || _state.disposed) return false;
  const QString id = conversationId.trimmed();
  bool muted = false;
  const std::optional<qint64> unread = conversationUnread(accountId, id, &muted);
  if (unread && muted) return false;
  if (_live.isConversationCurrentlyVisible(accountId, id)) return false;
  const QString messageId = message->id.trimmed();
  if (messageId.isEmpty()) return false;
  const QString idKey = QStringLiteral("id|") + id + QLatin1Char('|') + messageId;
  const QString fingerprint =
      builtFingerprint ? *builtFingerprint : LiveChat::buildCSChatFallbackFingerprint(id, message);
  if (_announced.contains(idKey) || (!fingerprint.isEmpty() && _announced.contains(fingerprint))) return false;
  remember(idKey);
  remember(fingerprint);
  try {
    QString name = message->senderName.trimmed();
    if (name.isEmpty()) name = message->senderId.trimmed();
    DesktopToast toast;
    toast.title = name.isEmpty() ? tr("新私信") : tr("%1 发来新私信").arg(name);
    const QString content = message->content.trimmed();
    toast.body = content.isEmpty() ? tr("[新消息]") : truncateForDisplay(content, kBodyUnits);
    toast.badge = std::max<qint64>(1, unread.value_or(1));
    toast.accountId = accountId.trimmed();
    toast.conversationId = id;
    toast.messageId = messageId;
    return _facade.desktopNotifications().show(toast);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "desktop toast of" << messageId << "failed:" << exceptionText(e);
    forget(idKey);
    forget(fingerprint);
    return false;
  }
}
