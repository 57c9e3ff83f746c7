#pragma once

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/providers/messages/recorded_calls.h"

class Conversation;
class Message;
struct MessageState;

// The history family of the chat core: the load chain of one conversation's messages, older
// pages, an account's recent messages and the background prefill. The list load calls these
// entry points; until the load chain is built on them, each records its call (conversation,
// account and the revisions it was given) and fetches nothing, so the cache stays as it was.
class HistoryLoader : public RecordedCalls {
 public:
  explicit HistoryLoader(MessageState &state) : _state(state) {}

  QCoro::Task<void> loadMessagesForConversation(Conversation conversation, QString accountId,
                                                std::optional<quint64> listLoadRevision,
                                                std::optional<quint64> selectionRevision);
  QCoro::Task<void> loadMessagesByConversationId(QString conversationId, std::optional<quint64> listLoadRevision,
                                                 QString accountId, bool allowRemoteFallback);
  // The account's recent messages; nothing until the recent-message sources are built here.
  QCoro::Task<QList<Message>> tryLoadRecentAccountMessages(QString accountId, int limit, bool allowRemoteFallback);
  void scheduleConversationMessagesPrefill(const QString &accountId, int conversationCount, quint64 listLoadRevision);
  // Timers of automatic retries and of the debounced open; the list load cancels them.
  void cancelAutoRetryTimers();

 private:
  MessageState &_state;
};
