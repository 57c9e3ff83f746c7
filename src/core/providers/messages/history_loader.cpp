#include "core/providers/messages/history_loader.h"

#include "core/models/conversation.h"
#include "core/models/message.h"
#include "core/providers/messages/message_state.h"

namespace {
QString revisionText(std::optional<quint64> r) { return r ? QString::number(*r) : QStringLiteral("-"); }
}  // namespace

QCoro::Task<void> HistoryLoader::loadMessagesForConversation(Conversation conversation, QString accountId,
                                                             std::optional<quint64> listLoadRevision,
                                                             std::optional<quint64> selectionRevision) {
  record(QStringLiteral("loadMessagesForConversation"),
         {conversation->id, accountId, revisionText(listLoadRevision), revisionText(selectionRevision)});
  co_return;
}

QCoro::Task<void> HistoryLoader::loadMessagesByConversationId(QString conversationId,
                                                              std::optional<quint64> listLoadRevision,
                                                              QString accountId, bool allowRemoteFallback) {
  record(QStringLiteral("loadMessagesByConversationId"),
         {conversationId, accountId, revisionText(listLoadRevision),
          allowRemoteFallback ? QStringLiteral("remote") : QStringLiteral("local")});
  co_return;
}

QCoro::Task<QList<Message>> HistoryLoader::tryLoadRecentAccountMessages(QString accountId, int limit,
                                                                        bool allowRemoteFallback) {
  record(QStringLiteral("tryLoadRecentAccountMessages"),
         {accountId, QString::number(limit), allowRemoteFallback ? QStringLiteral("remote") : QStringLiteral("local")});
  co_return QList<Message>();
}

void HistoryLoader::scheduleConversationMessagesPrefill(const QString &accountId, int conversationCount,
                                                        quint64 listLoadRevision) {
  if (_state.disposed) return;
  record(QStringLiteral("scheduleConversationMessagesPrefill"),
         {accountId, QString::number(conversationCount), QString::number(listLoadRevision)});
}

void HistoryLoader::cancelAutoRetryTimers() { record(QStringLiteral("cancelAutoRetryTimers")); }
