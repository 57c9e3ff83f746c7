// Picture, voice and shared-video sends, and the history reloads that bring in the address of
// a received picture the backend had not filled in yet.
#include <QPointer>

#include "core/models/chat_send_failure.h"
#include "core/models/cs_chat_send_exception.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"

namespace {

// The waits of one hydration run: reloads about 4, 12, 24 and 44 s after its start.
constexpr int kHydrationWaitsMs[] = {4'000, 8'000, 12'000, 20'000};

}  // namespace

QCoro::Task<void> LiveChat::sendImageMessage(QString accountId, QByteArray bytes, QString conversationId,
                                             QString fileName) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || bytes.isEmpty() || gone()) co_return;
  if (bytes.size() > kMaxImageBytes) throw AppException(tr("图片不能超过 700KB"));
  const QString base64 = QString::fromLatin1(bytes.toBase64());
  const QString content =
      QStringLiteral("data:") + chat_send::imageMimeType(fileName) + QStringLiteral(";base64,") + base64;
  const Message row = optimisticRow(account, content, MessageType::image);
  co_await sendMedia(account, conversation, row, QStringLiteral("image"), base64, std::nullopt, std::nullopt);
}

QCoro::Task<void> LiveChat::sendAudioMessage(QString accountId, QByteArray bytes, QString conversationId,
                                             QString fileName, std::optional<qint64> durationMs) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || bytes.isEmpty() || gone()) co_return;
  if (bytes.size() > kMaxAudioBytes) throw AppException(tr("语音源文件不能超过 10MB"));
  MessageMedia media;
  media.type = QStringLiteral("audio");
  media.durationMs = durationMs.value_or(0);
  media.fileName = fileName;
  MessageChanges changes;
  changes.media = media;
  const Message row = optimisticRow(account, QStringLiteral("[语音]"), MessageType::audio).copyWith(changes);
  const QString base64 = QString::fromLatin1(bytes.toBase64());
  co_await sendMedia(account, conversation, row, QStringLiteral("audio"), base64, durationMs, std::nullopt);
}

QCoro::Task<void> LiveChat::sendShareVideoMessage(QString accountId, QString conversationId, QString videoLink) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  const QString link = videoLink.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || link.isEmpty() || gone()) co_return;
  // The row holds the link it shares, so its card opens the video before the backend's copy
  // of the row arrives (without it the card said "Video" and did nothing).
  MessageMedia media;
  media.type = QStringLiteral("video");
  media.webUrl = link;
  MessageChanges changes;
  changes.media = media;
  const Message row = optimisticRow(account, QStringLiteral("[视频]"), MessageType::video).copyWith(changes);
  co_await sendMedia(account, conversation, row, QStringLiteral("share_video"), std::nullopt, std::nullopt, link);
}

QCoro::Task<void> LiveChat::sendMedia(QString accountId, QString conversationId, Message row, QString type,
                                      std::optional<QString> dataBase64, std::optional<qint64> durationMs,
                                      std::optional<QString> url) {
  const QString rowId = appendConversationMessage(conversationId, row)->id;
  QPointer<MessageProvider> owner(&_facade);
  try {
    const json::object reply = co_await _facade.api().sendCSChatMedia(accountId, row->id, conversationId, type,
                                                                       dataBase64, durationMs, url);
    if (!owner || gone()) co_return;
    const SendReply r = readSendReply(reply);
    if (r.state == QLatin1String("rejected") || r.state == QLatin1String("failed")) {
      CSChatSendException::Fields f;
      f.message = r.error.isEmpty() ? tr("发送媒体消息失败") : r.error;
      f.deliveryState = r.state;
      throw CSChatSendException(std::move(f));
    }
    if (r.state == QLatin1String("pending") && !r.resultUnknown) {
      StatusChange change;
      change.failureReason = r.error.isEmpty() ? tr("等待 TikTok 服务器确认", "media") : r.error;
      replaceLocalMessageStatus(conversationId, rowId, MessageStatus::pending, change);
    } else if (r.resultUnknown || !confirmsDelivery(r.state)) {
      StatusChange change;
      change.failureReason = r.error.isEmpty() ? tr("结果待确认，请刷新核对") : r.error;
      replaceLocalMessageStatus(conversationId, rowId, MessageStatus::unknown, change);
    } else {
      StatusChange change;
      change.clearFailureReason = true;
      change.clearSendFailure = true;
      replaceLocalMessageStatus(conversationId, rowId, MessageStatus::sent, change);
      reconcileOptimisticLocalMessageAfterSend(conversationId, rowId, reply);
      startHistoryReload(conversationId, accountId);
    }
    notify();
  } catch (const std::exception &e) {
    if (!owner || gone()) throw;
    markSendFailure(conversationId, rowId, e, false);
    notify();
    throw;
  }
}

// ---- media hydration ---------------------------------------------------------------------------

void LiveChat::notifyConversationMediaUnavailable(const QString &conversationId) {
  if (gone()) return;
  scheduleConversationMediaHydration(conversationId);
}

void LiveChat::maybeScheduleConversationMediaHydration(const QString &conversationId, const Message &message) {
  if (gone() || message->isMe || message->rowId.trimmed().isEmpty()) return;
  if (qAbs(message->timestampMs - nowMs()) > kHydrationWindowMs) return;
  const MessageType shown = message.semanticDisplayType();
  if (shown != MessageType::image && shown != MessageType::sticker) return;
  if (message->media && !message->media->primaryImageUrl().trimmed().isEmpty()) return;
  scheduleConversationMediaHydration(conversationId);
}

void LiveChat::scheduleConversationMediaHydration(const QString &conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return;
  const qint64 now = nowMs();
  if (const auto last = _mediaHydrationStartedAt.constFind(id);
      last != _mediaHydrationStartedAt.constEnd() && now - *last < kHydrationGateMs)
    return;
  if (_mediaHydrationStartedAt.size() > kHydrationPruneAbove)
    _mediaHydrationStartedAt.removeIf([now](const auto &entry) { return now - entry.value() > kHydrationPruneAgeMs; });
  _mediaHydrationStartedAt.insert(id, now);
  runDetached(runMediaHydration(id, _state.authRevision), QStringLiteral("messages.mediaHydration"));
}

QCoro::Task<void> LiveChat::runMediaHydration(QString conversationId, quint64 authRevision) {
  QPointer<MessageProvider> owner(&_facade);
  Clock &clock = _facade.clock();
  for (int waitMs : kHydrationWaitsMs) {
    co_await clock.sleep(waitMs);
    if (!owner || gone() || _state.authRevision != authRevision ||
        !_state.records.hasMessages(conversationId))
      co_return;
    const QString account = _state.accountOfConversation(conversationId);
    co_await reloadHistory(conversationId, account);
  }
}
