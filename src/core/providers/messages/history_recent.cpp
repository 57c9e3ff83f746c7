// An account's recent messages and the sibling probe: the account-level cache that a
// history load warms while a conversation's own history stays empty.
#include <QSet>
#include <algorithm>

#include "core/json/chat_readers.h"
#include "core/models/conversation_mapping.h"
#include "core/models/message_mapping.h"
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
#include "core/utils/stable_hash.h"

namespace {

// Brings zero and negative limits up to 1 and large ones down to kRecentMaxLimit, so that keys,
// requests and cuts all work with the same number.
int clampRecentLimit(int limit) { return std::clamp(limit, 1, HistoryLoader::kRecentMaxLimit); }

// The newest `limit` of an ordered list (its last entries, order kept).
QList<Message> newest(const QList<Message> &ordered, int limit) {
  // Five entries with a limit of 3 give mid(2), the third to fifth. The input must already be
  // sorted oldest to newest, or the cut keeps the wrong ones.
  return ordered.size() > limit ? ordered.mid(ordered.size() - limit) : ordered;
}

// One list that keeps the first message of each recent-message key, up to a limit.
class RecentCollector {
 public:
  explicit RecentCollector(int limit) : _limit(limit) {}
  bool full() const { return _list.size() >= _limit; }
  void add(const Message &m) {
    // Once full, further messages are dropped even if they are newer, so the order in which
    // sources are added decides what is kept.
    if (full()) return;
    const QString key = HistoryLoader::recentMessageKey(m);
    if (_keys.contains(key)) return;
    _keys.insert(key);
    _list.append(m);
  }
  // Holds the messages in the order they were added; only result() sorts them.
  const QList<Message> &list() const { return _list; }
  // Merged, ordered, cut to the newest `limit`.
  QList<Message> result(qint64 nowMs) const {
    return _list.isEmpty() ? QList<Message>() : newest(message_merge::dedupeAndSort(_list, nowMs), _limit);
  }

 private:
  int _limit;
  QList<Message> _list;
  // Holds the key of each message in _list, so the two must change together, as they do in add().
  QSet<QString> _keys;
};

// These spellings are part of the map keys, and rememberRecentAccountMessagesCache removes entries
// by the literal "|true" and "|false", so both places must agree.
QString optionText(bool remote) { return remote ? QStringLiteral("true") : QStringLiteral("false"); }

// Awaits `work` as the load shared under `key`: it is registered before anything waits, and
// removed at the end (result or failure) only while the map still holds this same load.
QCoro::Task<QList<Message>> shareUnderKey(QHash<QString, std::shared_ptr<SharedResult<QList<Message>>>> &loads,
                                          QString key, QCoro::Task<QList<Message>> work,
                                          QPointer<MessageProvider> owner) {
  // Callers that find this object in the map wait on it, so it has to be completed or failed on
  // each path out of here.
  auto result = std::make_shared<SharedResult<QList<Message>>>();
  loads.insert(key, result);
  QList<Message> out;
  // The exception is held back so that success and failure share the removal step below.
  std::exception_ptr failure;
  try {
    out = co_await std::move(work);
  } catch (...) {
    failure = std::current_exception();
  }
  // With the owner gone, `loads` may no longer exist and is not touched. The pointer comparison
  // matters because syncOperatorScope can clear the map during the await and a new load can take
  // the same key. The removal comes before the waiters are released, so none of them finds a
  // finished load still listed as running.
  if (owner)
    if (const auto it = loads.constFind(key); it != loads.constEnd() && *it == result) loads.remove(key);
  if (failure) {
    // A failure reaches both sides: the waiters through the shared result, and the caller that
    // started the load through the rethrow.
    result->fail(failure);
    std::rethrow_exception(failure);
  }
  result->complete(out);
  co_return out;
}

}  // namespace

// Message m1 sent at 5000 by u9 gives "m1_5000_u9". Time and sender keep messages with an empty id
// apart, as in "_5000_u9".
QString HistoryLoader::recentMessageKey(const Message &message) {
  return message->id + QLatin1Char('_') + QString::number(message->timestampMs) + QLatin1Char('_') +
         message->senderId;
}

// Account " a1 " with limit 0 and no remote option gives "a1|2|1|false". The limit is clamped
// first, so requests that would load the same number share one load.
QString HistoryLoader::recentLoadKey(const QString &accountId, bool remote, int limit) {
  return accountId.trimmed() + QStringLiteral("|2|") + QString::number(clampRecentLimit(limit)) + QLatin1Char('|') +
         optionText(remote);
}

// Drops what this loader remembers about accounts when the signed-in operator changes. It has to
// run before any of these maps is read, otherwise one operator's results could answer another's
// request.
void HistoryLoader::syncOperatorScope() {
  if (_operatorRevision == _state.authRevision) return;
  _operatorRevision = _state.authRevision;
  // Clearing the map does not stop the loads themselves: they keep their own shared result, and
  // those started by the earlier operator end at the gone() checks in
  // loadRecentAccountMessagesInternal.
  _recentLoadsInFlight.clear();
  _recentLoadedAtMs.clear();
  _recentEmptyAtMs.clear();
  _probesInFlight.clear();
  _probeMemos.clear();
  _prefillAtMs.clear();
  _olderHeldKeys.clear();
}

// Turns a relay reply into messages in the reply's order. Entries that are not maps, or that
// unwrap to nothing, are skipped without failing the rest.
QList<Message> HistoryLoader::mapRawRecords(const json::object &reply) const {
  QList<Message> out;
  ChatMappingContext &context = _facade.mappingContext();
  const chat_json::ListRef raw = tiktok_raw::collectRawMessages(reply);
  for (const json::value &item : *raw) {
    const chat_json::MapRef record = chat_json::asMap(&item);
    if (record.empty()) continue;
    const chat_json::MapRef unwrapped = tiktok_raw::unwrapMessageMap(*record);
    if (unwrapped.empty()) continue;
    out.append(message_mapping::mapToChatMessage(tiktok_raw::normalizeRawMessage(*unwrapped), context));
  }
  return out;
}

// ---- the entry point -----------------------------------------------------------------------

QCoro::Task<QList<Message>> HistoryLoader::tryLoadRecentAccountMessages(QString accountId, int limit,
                                                                        bool allowRemoteFallback) {
  record(QStringLiteral("tryLoadRecentAccountMessages"),
         {accountId, QString::number(limit), allowRemoteFallback ? QStringLiteral("remote") : QStringLiteral("local")});
  // Comes before the stamps below are read, as they may belong to the previous operator.
  syncOperatorScope();
  const QString account = accountId.trimmed();
  if (account.isEmpty() || _state.disposed) co_return QList<Message>();
  limit = clampRecentLimit(limit);
  const qint64 now = nowMs();

  // A stamped result younger than 2 s is served (the option plays no part).
  if (const auto at = _recentLoadedAtMs.constFind(account); at != _recentLoadedAtMs.constEnd() && now - *at <= kRecentReuseMs) {
    // Both a fresh stamp and a non-empty list are needed; if the list has been emptied since, the
    // request goes on to the sources.
    const QList<Message> cached = _state.accountRecentMessages.value(account);
    if (!cached.isEmpty()) co_return newest(cached, limit);
  }
  // Every source came back empty moments ago: asking again (at any limit) finds nothing either.
  const QString emptyKey = account + QLatin1Char('|') + optionText(allowRemoteFallback);
  // The remote option is part of this key because a local search that found nothing says nothing
  // about the remote source: a mark under "a1|false" does not stop a request under "a1|true".
  if (const auto at = _recentEmptyAtMs.constFind(emptyKey); at != _recentEmptyAtMs.constEnd() && now - *at <= kRecentReuseMs)
    co_return QList<Message>();

  const QString key = recentLoadKey(account, allowRemoteFallback, limit);
  // Joins a running load only when account, option and limit all match, and receives its result or
  // its exception.
  if (const std::shared_ptr<MessagesResult> running = _recentLoadsInFlight.value(key))
    co_return co_await MessagesResult::wait(running);
  // A QCoro::Task runs at once up to its first suspension. Control does not return to the event
  // loop before shareUnderKey registers the load, so no second caller can slip in between.
  QCoro::Task<QList<Message>> load = loadRecentAccountMessagesInternal(account, allowRemoteFallback, limit);
  QPointer<MessageProvider> owner(&_facade);
  co_return co_await shareUnderKey(_recentLoadsInFlight, key, std::move(load), owner);
}

// Tries the sources in order; the first non-empty one is stored and returned.
QCoro::Task<QList<Message>> HistoryLoader::loadRecentAccountMessagesInternal(QString accountId, bool remote,
                                                                             int limit) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) co_return QList<Message>();
  QPointer<MessageProvider> owner(&_facade);
  // Taken before the first await, so that the answer to a request made by one operator is not
  // stored after another has signed in.
  const quint64 authRevision = _state.authRevision;
  // Nothing of this load is kept once the window is gone, disposed or signed in by another operator.
  auto gone = [&owner, authRevision, this] {
    return !owner || _state.disposed || authRevision != _state.authRevision;
  };
  auto failed = [&account](const char *source, const QString &error) {
    qCDebug(lcMessages).noquote() << "recent messages of account" << account << source << "failed:" << error;
  };

  // 1. The backend's recent messages, read as backend records.
  try {
    const json::object reply = co_await _facade.api().getCSChatAccountRecentMessages(account, limit);
    if (gone()) co_return QList<Message>();
    // The limit is set far above the requested one, so the collector mainly removes duplicates
    // here. The cut is left to rememberRecentAccountMessagesCache, which sorts first and so keeps
    // the newest rows, not the first ones in the reply.
    RecentCollector collected(kRecentMaxLimit * 100);
    if (const json::array *rows = json::asArray(json::find(reply, "messages"))) {
      ChatMappingContext &context = _facade.mappingContext();
      for (const json::value &entry : *rows) {
        const chat_json::MapRef map = chat_json::asMap(&entry);
        if (!map.empty()) collected.add(message_mapping::mapToChatMessage(*map, context));
      }
    }
    // An empty reply is not an error: control simply falls through to the next source, as it does
    // after a logged failure.
    if (!collected.list().isEmpty()) co_return rememberRecentAccountMessagesCache(account, limit, collected.list());
  } catch (const std::exception &e) {
    if (gone()) co_return QList<Message>();
    failed("backend recent", exceptionText(e));
  }

  // 2. The histories of the account's first conversations.
  try {
    // This source sorts and cuts its own result; passing it through the cache function again
    // stores it and sets the stamp.
    const QList<Message> found =
        co_await tryLoadRecentAccountMessagesFromConversations(account, remote, kAggregationConversations, limit);
    if (gone()) co_return QList<Message>();
    if (!found.isEmpty()) co_return rememberRecentAccountMessagesCache(account, limit, found);
  } catch (const std::exception &e) {
    if (gone()) co_return QList<Message>();
    failed("conversation aggregation", exceptionText(e));
  }

  // 3. The account's interaction records.
  try {
    const QList<Message> found = co_await tryLoadRecentAccountMessagesFromInteractions(account, limit);
    if (gone()) co_return QList<Message>();
    if (!found.isEmpty()) co_return rememberRecentAccountMessagesCache(account, limit, found);
  } catch (const std::exception &e) {
    if (gone()) co_return QList<Message>();
    failed("interactions", exceptionText(e));
  }

  // 4. With the remote option: TikTok's user message bus, at most two pages.
  if (remote) {
    // Uses the requested limit, unlike the first source, because a full collector is what ends the
    // paging early.
    RecentCollector collected(limit);
    try {
      qint64 cursor = 0;
      for (int page = 1; page <= kUserMessagePagesForRecent; ++page) {
        const json::object reply = co_await _facade.api().getTikTokUserMessages(account, cursor);
        if (gone()) co_return QList<Message>();
        for (const Message &m : mapRawRecords(reply)) collected.add(m);
        if (collected.full() || !tiktok_raw::parseUserMessageHasMore(reply)) break;
        const qint64 next = tiktok_raw::parseUserMessageNextCursor(reply, cursor);
        // A cursor that does not move forward would fetch the same page again: after a request at
        // 0, a next cursor of 0 ends the loop.
        if (next <= cursor) break;
        cursor = next;
      }
    } catch (const std::exception &e) {
      if (gone()) co_return QList<Message>();
      failed("user messages", exceptionText(e));
      // Leaves before the empty mark is written, so the next call asks the sources again instead
      // of being told there is nothing.
      co_return QList<Message>();
    }
    if (!collected.list().isEmpty()) co_return rememberRecentAccountMessagesCache(account, limit, collected.list());
  }

  // Reached only when no source produced a message; a failure in sources 1 to 3 counts as empty
  // here. The mark answers repeats with the same option for kRecentReuseMs.
  _recentEmptyAtMs.insert(account + QLatin1Char('|') + optionText(remote), nowMs());
  co_return QList<Message>();
}

// Sorts, cuts and stores the list, then stamps it, so that tryLoadRecentAccountMessages can serve
// it to callers that follow closely. It returns exactly what was stored.
QList<Message> HistoryLoader::rememberRecentAccountMessagesCache(const QString &accountId, int limit,
                                                                 const QList<Message> &messages) {
  const QString account = accountId.trimmed();
  const QList<Message> kept = newest(message_merge::dedupeAndSort(messages, nowMs()), clampRecentLimit(limit));
  _state.accountRecentMessages.insert(account, kept);
  _recentLoadedAtMs.insert(account, nowMs());
  // The cached list serves requests with either option, so a result found with one of them ends
  // the empty marks of both.
  _recentEmptyAtMs.remove(account + QStringLiteral("|true"));
  _recentEmptyAtMs.remove(account + QStringLiteral("|false"));
  return kept;
}

// ---- the conversation aggregation ----------------------------------------------------------

QCoro::Task<QList<Message>> HistoryLoader::tryLoadRecentAccountMessagesFromConversations(QString accountId,
                                                                                         bool remote,
                                                                                         int conversationCount,
                                                                                         int limit) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) co_return QList<Message>();
  // Clamped before use because the number serves twice, as the page size of the request and as the
  // cap on the conversations read.
  conversationCount = std::clamp(conversationCount, 1, 12);
  limit = clampRecentLimit(limit);
  QPointer<MessageProvider> owner(&_facade);
  ApiService &api = _facade.api();

  // Not caught here: without the listing there is nothing to read, so the exception goes to the
  // caller, which logs it and moves on to the interaction records.
  const json::object listing = co_await api.getCSChatConversations(account, 1, conversationCount);
  if (!owner) co_return QList<Message>();
  const json::array *rows = json::asArray(json::find(listing, "list"));
  // The second name is tried only when "list" is not an array; an empty array under "list" is
  // accepted as the answer.
  if (!rows) rows = json::asArray(json::find(listing, "conversations"));
  if (!rows) co_return QList<Message>();

  struct Seed {
    QString id;
    QString shortId;
  };
  QList<Seed> seeds;
  QSet<QString> taken;
  for (const json::value &entry : *rows) {
    // Holds the cap even if the backend returns more rows than were asked for.
    if (seeds.size() >= conversationCount) break;
    const chat_json::MapRef row = chat_json::asMap(&entry);
    if (row.empty()) continue;
    const QString id = chat_json::firstNonEmptyText(*row, {"conversation_id", "conversationId", "id"});
    // Repeated ids are skipped so that a conversation is not requested twice; the first row also
    // decides its short id.
    if (id.isEmpty() || taken.contains(id)) continue;
    taken.insert(id);
    seeds.append({id, chat_json::firstNonEmptyText(*row, {"conversation_short_id", "conversationShortId"})});
  }

  RecentCollector collected(limit);
  ChatMappingContext &context = _facade.mappingContext();
  auto failed = [](const QString &id, const QString &error) {
    qCDebug(lcMessages).noquote() << "recent messages from conversation" << id << "failed:" << error;
  };
  for (const Seed &seed : std::as_const(seeds)) {
    // Each conversation has its own try, so one that fails is logged and the next is still read.
    try {
      const json::object reply = co_await api.getCSChatMessages(account, seed.id, false);
      if (!owner) co_return QList<Message>();
      if (const json::array *messages = json::asArray(json::find(reply, "messages")))
        for (const json::value &entry : *messages) {
          const chat_json::MapRef map = chat_json::asMap(&entry);
          if (!map.empty()) collected.add(message_mapping::mapToChatMessage(*map, context));
        }
    } catch (const std::exception &e) {
      if (!owner) co_return QList<Message>();
      failed(seed.id, exceptionText(e));
    }
    // With the remote option, the TikTok-side relays of a seed with a short id, in turn.
    const bool relays = remote && !seed.shortId.isEmpty();
    // Goes on to the next relay until the collector is full, even if an earlier one failed or
    // already gave messages. Duplicates between them are removed by key.
    for (int relay = 0; relays && relay < 3 && !collected.full(); ++relay) {
      try {
        // Only the chosen request is created in each turn. It is created inside the try, so an
        // exception thrown at this point is handled like one from the await.
        QCoro::Task<json::object> request =
            relay == 0   ? api.getTikTokConversationMessages(account, seed.id, seed.shortId)
            : relay == 1 ? api.getAccountConversationMessages(account, seed.id, seed.shortId)
                         : api.getTikTokConversationRequestMessages(account, seed.shortId);
        const json::object reply = co_await std::move(request);
        if (!owner) co_return QList<Message>();
        for (const Message &m : mapRawRecords(reply)) collected.add(m);
      } catch (const std::exception &e) {
        if (!owner) co_return QList<Message>();
        failed(seed.id, exceptionText(e));
      }
    }
    // Later conversations are not asked once the limit is reached: with a limit of 20 and 20
    // distinct messages from the first, no other is read.
    if (collected.full()) break;
  }
  co_return collected.result(nowMs());
}

// ---- interaction records -------------------------------------------------------------------

bool HistoryLoader::looksLikeDMInteractionAction(const QString &action) {
  // Matches parts of words regardless of case, so "Send_DM" passes and "follow" does not. A
  // missing action passes as well, so records without one are kept.
  const QString a = action.trimmed().toLower();
  return a.isEmpty() || a.contains(QLatin1String("message")) || a.contains(QLatin1String("dm")) ||
         a.contains(QLatin1String("chat")) || a.contains(QLatin1String("reaction"));
}

// Looks only at the first of these fields that has text; the later names are fallbacks, not
// further places to search.
bool HistoryLoader::isNotificationInteractionRecord(const json::object &record) {
  return chat_json::firstNonEmptyText(record, {"source", "error_msg", "errorMsg"})
      .toLower()
      .contains(QLatin1String("tiktok_dm_notification"));
}

bool HistoryLoader::isDMInteractionRecord(const json::object &record) {
  // Checked first, because a notification record may also have an action or target type that would
  // pass the tests below.
  if (isNotificationInteractionRecord(record)) return false;
  const QString targetType = chat_json::firstNonEmptyText(record, {"target_type", "targetType"}).toLower();
  return looksLikeDMInteractionAction(chat_json::firstNonEmptyText(record, {"action_type", "actionType", "type"})) ||
         targetType.contains(QLatin1String("message")) || targetType.contains(QLatin1String("dm")) ||
         targetType.contains(QLatin1String("chat"));
}

// Rewrites an interaction record in the shape of a backend message, so that mapToChatMessage can
// read it like any other.
json::object HistoryLoader::interactionMessageMap(const json::object &record, const QString &accountId,
                                                  qint64 nowMs) {
  const QString action = chat_json::firstNonEmptyText(record, {"action_type", "actionType", "type"}).toLower();
  const QString targetType = chat_json::firstNonEmptyText(record, {"target_type", "targetType"}).toLower();
  const QString content = chat_json::firstNonEmptyText(record, {"content", "message", "text", "error_msg"});
  const QString recordId = chat_json::firstNonEmptyText(record, {"id", "interaction_id"});
  const QString target = chat_json::firstNonEmptyText(record, {"target_id", "targetId", "conversation_id", "conversationId"});
  const QString timeText = chat_json::firstNonEmptyText(record, {"created_at", "createdAt", "time", "timestamp"});
  // Whole seconds are wanted for create_time; the integer division drops the rest, so 5999 becomes
  // 5.
  const qint64 seconds = chat_json::normalizeTime(timeText, nowMs) / 1000;

  // Record 42 becomes "interaction-42". Without a record id, the seconds and a hash of the content
  // stand in, so the same time and text give the same id on each load and the duplicate checks
  // still work.
  const QString id = !recordId.isEmpty()
                         ? QStringLiteral("interaction-") + recordId
                         : QStringLiteral("interaction-") + QString::number(seconds) + QLatin1Char('_') +
                               QString::number(stable_hash::fnv1a64(QStringView(content)));
  QString conversation = target;
  // Without a target the record gets a conversation id of its own, such as "interaction:42", so it
  // is not mixed with a real conversation.
  if (conversation.isEmpty())
    conversation = recordId.isEmpty() ? QStringLiteral("interaction:unknown") : QStringLiteral("interaction:") + recordId;
  QString text = content;
  // A record without text still needs something to show: action "reaction" with target t7 gives
  // "[互动记录] reaction -> t7". The target type stands in for a missing action, and "message" for
  // both.
  if (text.isEmpty()) {
    const QString what = !action.isEmpty() ? action : (!targetType.isEmpty() ? targetType : QStringLiteral("message"));
    text = QStringLiteral("[互动记录] ") + what;
    if (!target.isEmpty()) text += QStringLiteral(" -> ") + target;
  }
  json::object map;
  map["id"] = json::str(id);
  map["server_message_id"] = json::str(id);
  map["account_id"] = json::str(accountId.trimmed());
  map["conversation_id"] = json::str(conversation);
  map["message_type"] = 7;
  map["content"] = json::str(text);
  map["create_time"] = seconds;
  // Each record is entered as the account's own message, whatever its action.
  map["is_self"] = true;
  map["status"] = 1;
  return map;
}

QCoro::Task<QList<Message>> HistoryLoader::tryLoadRecentAccountMessagesFromInteractions(QString accountId, int limit) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) co_return QList<Message>();
  limit = clampRecentLimit(limit);
  QPointer<MessageProvider> owner(&_facade);
  // The limit applies to the records fetched, before the filter below, so fewer messages than that
  // can remain.
  const QList<json::object> records = co_await _facade.api().getTikTokInteractionsByAccount(account, limit);
  if (!owner) co_return QList<Message>();
  RecentCollector collected(limit);
  ChatMappingContext &context = _facade.mappingContext();
  // One time value serves all the records and the final sort, so they are treated alike however
  // long the loop takes.
  const qint64 now = nowMs();
  for (const json::object &r : records) {
    if (collected.full()) break;
    if (!isDMInteractionRecord(r)) continue;
    collected.add(message_mapping::mapToChatMessage(interactionMessageMap(r, account, now), context));
  }
  co_return collected.result(now);
}

// ---- the sibling probe ---------------------------------------------------------------------

QCoro::Task<QList<Message>> HistoryLoader::probeSiblingConversationsForAccountMessages(
    QString accountId, QString conversationId, QString loadAccountId, std::optional<quint64> loadRevision) {
  syncOperatorScope();
  const QString account = accountId.trimmed();
  const QString id = conversationId.trimmed();
  if (account.isEmpty()) co_return QList<Message>();
  // The revision is checked against the account whose list load started this, which can differ
  // from the probed account; without one, the probed account is used.
  const QString guardAccount = loadAccountId.trimmed().isEmpty() ? account : loadAccountId.trimmed();
  if (!isConversationMessageLoadCurrent(guardAccount, QString(), loadRevision, std::nullopt)) co_return QList<Message>();

  // One probe per account and list load: later loads of the same list load reuse it (a probe
  // outside a list load is reused for 2 s).
  const QString key = account + QLatin1Char('|') + (loadRevision ? QString::number(*loadRevision) : QStringLiteral("-"));
  // The key for account a1 is "a1|7" in list load 7 and "a1|-" outside one. It does not contain
  // the conversation, so the first probe's result also answers for the account's other
  // conversations.
  if (const auto memo = _probeMemos.constFind(key); memo != _probeMemos.constEnd()) {
    if (loadRevision || nowMs() - memo->atMs <= kRecentReuseMs) co_return memo->rows;
  }
  // Conversations of one account opened together share a single probe instead of each loading the
  // same siblings.
  if (const std::shared_ptr<MessagesResult> running = _probesInFlight.value(key))
    co_return co_await MessagesResult::wait(running);
  QPointer<MessageProvider> owner(&_facade);
  QCoro::Task<QList<Message>> probe = runSiblingProbe(account, id, guardAccount, loadRevision);
  const QList<Message> out = co_await shareUnderKey(_probesInFlight, key, std::move(probe), owner);
  // An outdated probe still returns its rows to the caller but leaves no memo. An empty result is
  // remembered too, so an account without messages is not probed again in the same list load.
  if (owner && isConversationMessageLoadCurrent(guardAccount, QString(), loadRevision, std::nullopt)) {
    // Probes of earlier list loads are of no further use.
    for (auto it = _probeMemos.begin(); it != _probeMemos.end();)
      it = it.key().startsWith(account + QLatin1Char('|')) ? _probeMemos.erase(it) : std::next(it);
    // The prefix cleared above ends in "|", so clearing a1 does not touch a10. That leaves this
    // memo as the account's only one.
    _probeMemos.insert(key, ProbeMemo{out, nowMs()});
  }
  co_return out;
}

QCoro::Task<QList<Message>> HistoryLoader::runSiblingProbe(QString accountId, QString conversationId,
                                                           QString guardAccount, std::optional<quint64> loadRevision) {
  QPointer<MessageProvider> owner(&_facade);
  // The captured references point to this coroutine's own parameters and locals, which live in its
  // frame and stay valid across the awaits.
  auto current = [&owner, &guardAccount, &loadRevision, this] {
    return owner && isConversationMessageLoadCurrent(guardAccount, QString(), loadRevision, std::nullopt);
  };
  // Ids are copied out first, so the loop below does not depend on the conversation lists, which
  // may change while a sibling loads.
  QStringList siblings;
  auto consider = [&](const Conversation &c) {
    const QString sibling = conv::id(c).trimmed();
    // Leaves out the conversation that asked, repeats and rows without an id, and stops at
    // kSiblingProbeConversations.
    if (siblings.size() >= kSiblingProbeConversations || sibling.isEmpty() || sibling == conversationId ||
        siblings.contains(sibling))
      return;
    siblings.append(sibling);
  };
  // The account's own list goes first and so fills the limited places first. The visible rows only
  // add to it and are filtered, as they may belong to other accounts.
  for (const Conversation &c : _state.accountConversations.value(accountId)) consider(c);
  for (const Conversation &c : std::as_const(_state.conversations))
    if (conv::accountId(c).trimmed() == accountId) consider(c);

  QList<Message> collected;
  QSet<QString> keys;
  for (const QString &sibling : std::as_const(siblings)) {
    LoadOptions options;
    // Keeps a sibling's load from starting a probe of its own, which would lead from conversation
    // to conversation.
    options.allowSiblingProbe = false;
    options.loadRevision = loadRevision;
    options.loadAccountId = guardAccount;
    options.accountWarmups = false;
    // A sibling whose load is already running under the key this load would use is being
    // read anyway; waiting for it could wait for the very load that runs this probe.
    const QString siblingKey = loadKey(guardAccount, false, sibling, std::nullopt);
    // Skipping the load does not skip the sibling: whatever its cache holds already is still
    // collected below.
    if (!_loadsInFlight.contains(siblingKey)) {
      // The messages are read from the stored records afterwards, not from this call's result, so
      // both branches continue the same way.
      co_await loadMessages(sibling, options);
      if (!current()) co_return QList<Message>();
    }
    for (const Message &m : _state.records.messages(sibling)) {
      const QString key = recentMessageKey(m);
      if (keys.contains(key)) continue;
      keys.insert(key);
      collected.append(m);
    }
    // Tested after a sibling is read in full, so the total can pass kSiblingProbeRows; the sort
    // and cut below then keep the newest across all siblings read.
    if (collected.size() >= kSiblingProbeRows) break;
  }
  if (collected.isEmpty()) co_return QList<Message>();
  const QList<Message> kept = newest(message_merge::dedupeAndSort(collected, nowMs()), kSiblingProbeRows);
  // Stored without a stamp in _recentLoadedAtMs, so the next tryLoadRecentAccountMessages does not
  // take it for a fresh load on that account. An empty result never replaces an existing list.
  if (!kept.isEmpty()) _state.accountRecentMessages.insert(accountId, kept);
  co_return kept;
}
