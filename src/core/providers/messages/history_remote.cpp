// The remote conversation fallback: for a conversation whose history stayed empty, the
// TikTok-side relays of the backend, the request inbox and the user message bus, in that
// order. Only rows that belong to the conversation are ever returned; a reply in which none
// does gives none (bulk sources list other conversations' messages too).
#include <QSet>

#include "core/json/chat_readers.h"
#include "core/models/conversation_mapping.h"
#include "core/models/message_mapping.h"
#include "core/models/message_matching.h"
#include "core/models/message_merge.h"
#include "core/models/tiktok_raw_message.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

// Asks the sources one after another and goes on only while rows is empty, so the first source
// with a matching row decides the result. A relay call that throws is written to steps and then
// counts as an empty source. steps is a reference used after suspensions, so the caller has to
// keep that list alive until the coroutine ends; the id is taken by value and needs no such care.
QCoro::Task<QList<Message>> HistoryLoader::tryLoadMessagesFromTikTokAPI(QString conversationId, QStringList &steps) {
  const QString id = conversationId.trimmed();
  QPointer<MessageProvider> owner(&_facade);
  const quint64 authRevision = _state.authRevision;
  // The provider can go away, or the sign-in change, during a co_await, so this is asked after the
  // waits below before state is touched again. owner is tested first: with the provider gone, the
  // short circuit keeps _state from being read. A changed authRevision makes a late reply count
  // for nothing, since it was requested under the earlier sign-in.
  auto gone = [&owner, authRevision, this] {
    return !owner || _state.disposed || authRevision != _state.authRevision;
  };
  ChatMappingContext &context = _facade.mappingContext();
  const json::object meta = _state.records.metaOrEmpty(id);

  QString account = chat_json::trimmedTextOf(json::find(meta, "account_id"));
  // The stored metadata has the first say on the account, then the conversation's own row, then
  // the active account. The isEmpty test inside the loop makes the first row with an account win
  // and turns the rest of the loop into a no-op.
  for (const Conversation &c : std::as_const(_state.conversations))
    if (account.isEmpty() && conv::id(c) == id && !conv::accountId(c).trimmed().isEmpty())
      account = conv::accountId(c).trimmed();
  if (account.isEmpty()) account = _state.activeAccountId.value_or(QString()).trimmed();
  QString shortId = chat_json::trimmedTextOf(json::find(meta, "conversation_short_id"));
  QString peer = conversation_mapping::resolveConversationPeerUid(
      context, account, id, chat_json::trimmedTextOf(json::find(meta, "participant_user_id")));
  // The calls below are all made for an account, so without one the fallback ends here, before the
  // first request.
  if (account.isEmpty()) {
    steps << QStringLiteral("missing_account_id");
    co_return QList<Message>();
  }

  QCoro::Task<std::optional<json::object>> refresh = _links.refreshMeta(account, id);
  const std::optional<json::object> fresh = co_await std::move(refresh);
  if (gone()) co_return QList<Message>();
  // An empty refresh does not end the fallback: the account, short id and peer taken from the held
  // metadata are used as they are.
  if (!fresh || fresh->empty()) {
    steps << QStringLiteral("meta_refresh_empty");
  } else {
    _state.records.record(id).keepMeta(*fresh);
    // Fresh values win and the earlier ones fill the gaps, so a partial refresh cannot blank out
    // an id that was known. The account is renewed before the peer because the peer lookup below
    // takes it as an argument.
    account = chat_json::firstNonEmptyText({chat_json::trimmedTextOf(json::find(*fresh, "account_id")), account});
    shortId = chat_json::firstNonEmptyText({chat_json::trimmedTextOf(json::find(*fresh, "conversation_short_id")), shortId});
    peer = chat_json::firstNonEmptyText(
        {conversation_mapping::resolveConversationPeerUid(
             context, account, id, chat_json::trimmedTextOf(json::find(*fresh, "participant_user_id"))),
         peer});
    steps << QStringLiteral("meta_refreshed");
  }

  // Both conversation relays and the request inbox are addressed by the short id. The user message
  // bus is asked by account alone, so it is the one source left; its rows come back already
  // deduplicated and sorted.
  if (shortId.isEmpty()) {
    steps << QStringLiteral("missing_conversation_short_id");
    const QString noShortId;
    co_return co_await tryLoadMessagesFromUserMessageBus(account, id, noShortId, peer);
  }

  QList<Message> rows;
  try {
    const json::object reply = co_await _facade.api().getTikTokConversationMessages(account, id, shortId);
    if (gone()) co_return QList<Message>();
    rows = message_matching::collectConversationScopedFallbackMessages(id, shortId, peer, reply, u"conversation_api",
                                                                       context);
  } catch (const std::exception &e) {
    // The wait can also end in an exception after the provider has gone or the sign-in has
    // changed, so the check is repeated here before the failure is noted.
    if (gone()) co_return QList<Message>();
    qCDebug(lcMessages).noquote() << "remote conversation messages of" << id << "failed:" << exceptionText(e);
    steps << QStringLiteral("conversation_api_error=") + exceptionText(e);
  }
  // These counts are running sizes of rows, not rows per source. If the first relay gives 5 rows,
  // the later stages are skipped and the log line shows 5 for all four; 0, 0, 3, 3 means that the
  // request inbox supplied them.
  const qsizetype afterConversationApi = rows.size();
  if (rows.isEmpty()) {
    try {
      const json::object reply = co_await _facade.api().getAccountConversationMessages(account, id, shortId);
      if (gone()) co_return QList<Message>();
      rows = message_matching::collectConversationScopedFallbackMessages(id, shortId, peer, reply,
                                                                         u"account_conversation_api", context);
    } catch (const std::exception &e) {
      if (gone()) co_return QList<Message>();
      qCDebug(lcMessages).noquote() << "account conversation messages of" << id << "failed:" << exceptionText(e);
      steps << QStringLiteral("account_conversation_api_error=") + exceptionText(e);
    }
  }
  const qsizetype afterAccountApi = rows.size();
  if (rows.isEmpty()) {
    // No try is needed around this call or the next: both methods catch std::exception themselves
    // and answer with an empty list, which reads here as a source that had nothing.
    rows = co_await tryLoadMessagesFromRequestInbox(account, id, shortId, peer);
    if (gone()) co_return QList<Message>();
  }
  const qsizetype afterInbox = rows.size();
  if (rows.isEmpty()) {
    rows = co_await tryLoadMessagesFromUserMessageBus(account, id, shortId, peer);
    if (gone()) co_return QList<Message>();
  }
  const qsizetype afterBus = rows.size();
  if (rows.isEmpty()) {
    // These rows are of the whole account, so they are counted and logged but not put into rows.
    // The result for this conversation stays empty even when recent messages were found.
    const QList<Message> recent = co_await tryLoadRecentAccountMessages(account, kRemoteRecentLimit, false);
    if (gone()) co_return QList<Message>();
    if (!recent.isEmpty()) {
      steps << QStringLiteral("account_recent_cache_ready=") + QString::number(recent.size());
      qCDebug(lcMessages).noquote() << "remote fallback of" << id << "warmed" << recent.size() << "recent messages";
    }
  }
  const QList<Message> merged = message_merge::dedupeAndSort(rows, nowMs());
  qCDebug(lcMessages).noquote() << "remote fallback of" << id << "conversation_api" << afterConversationApi
                                << "account_conversation_api" << afterAccountApi << "request_inbox" << afterInbox
                                << "user_messages" << afterBus << "final" << merged.size();
  co_return merged;
}

// Asks for the request messages by short id, so it is called with a known one. A failure and a
// reply without matching records both give an empty list, and the caller then tries the next
// source.
QCoro::Task<QList<Message>> HistoryLoader::tryLoadMessagesFromRequestInbox(QString accountId, QString conversationId,
                                                                           QString shortId, QString peerUid) {
  QPointer<MessageProvider> owner(&_facade);
  try {
    const json::object reply = co_await _facade.api().getTikTokConversationRequestMessages(accountId, shortId);
    if (!owner) co_return QList<Message>();
    // The context is fetched through the facade, so this has to stay behind the owner check that
    // follows the wait.
    ChatMappingContext &context = _facade.mappingContext();
    QList<Message> matched;
    int mapped = 0;
    const chat_json::ListRef raw = tiktok_raw::collectRawMessages(reply);
    for (const json::value &item : *raw) {
      const chat_json::MapRef record = chat_json::asMap(&item);
      if (record.empty()) continue;
      // Counts the readable records whether or not they match, for the log line alone: 10 records
      // with no match are logged as 10 held.
      ++mapped;
      // The test reads the raw record, before normalizing and mapping, so records of other
      // conversations are not mapped at all.
      if (message_matching::messageBelongsToConversation(*record, true, conversationId, shortId, peerUid))
        matched.append(message_mapping::mapToChatMessage(tiktok_raw::normalizeRawMessage(*record), context));
    }
    // Records of other conversations are never taken, not even when none of them matched.
    if (matched.isEmpty() && mapped > 0)
      qCDebug(lcMessages).noquote() << "request inbox of" << conversationId << "held" << mapped
                                    << "messages, none of this conversation";
    co_return message_merge::dedupeAndSort(matched, nowMs());
  } catch (const std::exception &e) {
    if (owner)
      qCDebug(lcMessages).noquote() << "request inbox of" << shortId << "failed:" << exceptionText(e);
  }
  co_return QList<Message>();
}

// Reads the account's messages page by page until a page holds a row of this conversation. That
// page is the last one read: if page 1 has no match and page 2 has three, those three are the
// result even when the bus has more.
QCoro::Task<QList<Message>> HistoryLoader::tryLoadMessagesFromUserMessageBus(QString accountId, QString conversationId,
                                                                             QString shortId, QString peerUid) {
  QPointer<MessageProvider> owner(&_facade);
  QList<Message> strict;
  QSet<QString> keys;
  int others = 0;
  try {
    ChatMappingContext &context = _facade.mappingContext();
    qint64 cursor = 0;
    for (int page = 1; page <= kUserMessagePagesForConversation; ++page) {
      const json::object reply = co_await _facade.api().getTikTokUserMessages(accountId, cursor);
      if (!owner) co_return QList<Message>();
      const chat_json::ListRef raw = tiktok_raw::collectRawMessages(reply);
      for (const json::value &item : *raw) {
        const chat_json::MapRef record = chat_json::asMap(&item);
        if (record.empty()) continue;
        if (!message_matching::messageBelongsToConversation(*record, false, conversationId, shortId, peerUid)) {
          ++others;
          continue;
        }
        const Message m = message_mapping::mapToChatMessage(tiktok_raw::normalizeRawMessage(*record), context);
        // The same message can be listed more than once; the first copy is kept and later ones
        // with its key are skipped.
        const QString key = recentMessageKey(m);
        if (keys.contains(key)) continue;
        keys.insert(key);
        strict.append(m);
      }
      if (!strict.isEmpty() || !tiktok_raw::parseUserMessageHasMore(reply)) break;
      const qint64 next = tiktok_raw::parseUserMessageNextCursor(reply, cursor);
      // The cursor has to grow. A reply that answers 40 for cursor 40 would otherwise have the
      // same page fetched again until the page limit.
      if (next <= cursor) break;
      cursor = next;
    }
  } catch (const std::exception &e) {
    if (owner)
      qCDebug(lcMessages).noquote() << "user messages for" << conversationId << "failed:" << exceptionText(e);
    // A failed page request loses no rows, since a further page is requested only while strict is
    // empty.
    co_return QList<Message>();
  }
  // Messages of other conversations (the bus lists the whole account) are never taken.
  if (strict.isEmpty() && others > 0)
    qCDebug(lcMessages).noquote() << "user messages held" << others << "messages, none of" << conversationId;
  co_return message_merge::dedupeAndSort(strict, nowMs());
}
