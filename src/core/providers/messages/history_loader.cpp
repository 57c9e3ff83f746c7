/*
 * Loads and pages the message history of conversations, over the WebSocket first and over HTTP
 * when that fails or brings no rows. Calls end in loadMessages, where those with the same key
 * share one run; runLoadSteps collects rows in a LoadRun, merges them with the cached list and
 * stores rows, cursor and diagnostics in the shared MessageState. Older pages take their own path,
 * loadOlderMessages, which goes on from the stored cursor. A wait can outlast the facade, the
 * account or the selection, so both paths check owner and currency again before they store rows. A
 * run that ends empty may schedule a retry.
 */
#include "core/providers/messages/history_loader.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <cmath>

#include "core/json/chat_readers.h"
#include "core/models/chat_profile_rules.h"
#include "core/models/conversation.h"
#include "core/models/conversation_mapping.h"
#include "core/models/message.h"
#include "core/models/message_mapping.h"
#include "core/models/message_matching.h"
#include "core/models/message_merge.h"
#include "core/models/ws_message.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {

// A dash keeps a missing revision apart from revision 0 in the recorded calls.
QString revisionText(std::optional<quint64> r) { return r ? QString::number(*r) : QStringLiteral("-"); }

// The order of the arguments is their priority: the first text with anything left after trimming
// wins and is returned trimmed. If all are blank the result is a null string.
QString firstNonEmpty(std::initializer_list<QString> texts) {
  for (const QString &t : texts) {
    const QString trimmed = t.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return {};
}

// Strict on purpose of type: a missing value, the number 1 or the word "true" does not count here,
// unlike in decisiveFlag.
bool isTrue(const json::value *v) { return v && v->is_bool() && v->get_bool(); }

// One static object, so that mapAt can hand out a reference when there is nothing to refer to.
const json::object &emptyObject() {
  static const json::object empty;
  return empty;
}

// The result points into `o` and must not outlive it. A missing key or a value that is not an
// object gives the shared empty object, so callers can look up further keys without a null check.
const json::object &mapAt(const json::object &o, std::string_view key) {
  const json::object *m = json::asObject(json::find(o, key));
  return m ? *m : emptyObject();
}

// The first of `keys` present (not null) at the first level that has one.
const json::value *firstAcross(const json::object *const (&levels)[3], std::initializer_list<std::string_view> keys) {
  // The level outranks the spelling: with page_size at the top level and pageSize under
  // "pagination", the nested pageSize is taken.
  for (const json::object *level : levels)
    for (std::string_view key : keys)
      if (const json::value *v = json::find(*level, key); v && !v->is_null()) return v;
  return nullptr;
}

// A has-more value that decides: a boolean, a number (true from 1), or a yes/no word.
std::optional<bool> decisiveFlag(const json::value *v) {
  if (!v) return std::nullopt;
  if (v->is_bool()) return v->get_bool();
  if (v->is_int64()) return v->get_int64() >= 1;
  if (v->is_uint64()) return v->get_uint64() >= 1;
  // Truncation makes fractions behave like the integers: 0.9 becomes 0 and means false, 1.5
  // becomes 1 and means true.
  if (v->is_double()) return std::trunc(v->get_double()) >= 1;
  if (v->is_string()) {
    const QString word = json::text(v).trimmed().toLower();
    if (word == u"true" || word == u"1" || word == u"yes") return true;
    if (word == u"false" || word == u"0" || word == u"no") return false;
  }
  // Other words, null, arrays and objects decide nothing, which lets the caller go on to the next
  // key or level.
  return std::nullopt;
}

// Peers' profiles already known, applied to their rows; the list is copied only when a row
// changes. True when one did.
bool applyKnownProfiles(QList<Message> &rows, const QHash<QString, ChatUserProfile> &profiles,
                        const MediaUrlContext &media) {
  if (profiles.isEmpty()) return false;
  bool changed = false;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const Message &m = std::as_const(rows).at(i);
    // Own rows are skipped, since the profiles are looked up by the sender of a peer's row.
    if (m->isMe) continue;
    const auto profile = profiles.constFind(m->senderId.trimmed());
    if (profile == profiles.constEnd()) continue;
    if (auto next = chat_profile::messageWithPeerProfile(m, *profile, media)) {
      rows[i] = *next;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

// The working state of one load run: what it collected, the failures it met and the
// diagnostics record it fills.
struct HistoryLoader::LoadRun {
  // Turns null when the facade is destroyed. The run itself lives in runLoad's coroutine frame, so
  // this pointer can still be read when the loader can't.
  QPointer<MessageProvider> owner;
  QString conversationId;
  QString accountId;
  HistoryLoader::LoadOptions options;
  bool remote = false;
  json::object record;
  QStringList steps;
  // The cached rows as they were when the run began. They are the fallback if nothing else is
  // found; the final merge reads the cache afresh instead, as rows may arrive during the waits.
  QList<Message> previous;
  // The rows this run will store, whether from a reply, the remote fallback or `previous`. Later
  // fallbacks run only while it is empty.
  QList<Message> held;
  // The reply that the cursor is parsed from at the end, so it has to follow the source of the
  // rows.
  json::object reply;
  // Means that the request failed, not that it found nothing: an answered request without rows
  // leaves it false.
  bool wsFailed = false;
  // Set once HTTP was tried, which keeps the step for an empty WebSocket reply from asking a
  // second time.
  bool httpMade = false;
  bool httpFailed = false;
  QString wsError;
  QString httpError;
  int mismatched = 0;
  QString shortId;
  QString peerUid;
  bool localRecentFound = false;
  bool remoteRowsAdded = false;
  // True when `held` is only the old cache. The run then brings no new cursor and its rows are not
  // marked exact.
  bool retained = false;
  bool accountRecentHit = false;
  QString debugSource;
  QString remoteFallbackError;
};

// A cursor of 1000, 7 and 0 gives "1000|7|0". loadOlderMessages compares the key it asked with to
// the key it got, to see whether paging moved.
QString HistoryLoader::Pagination::cursorKey() const {
  return QString::number(nextBeforeCreateTime) + QLatin1Char('|') + QString::number(nextBeforeRowId) +
         QLatin1Char('|') + QString::number(nextBeforeOfficialMs);
}

HistoryLoader::HistoryLoader(MessageProvider &facade, MessageState &state) : _facade(facade), _state(state) {}

// The timer callbacks capture this loader while their context is the facade, so pending ones have
// to go before the loader does.
HistoryLoader::~HistoryLoader() {
  cancelAutoRetryTimers();
  delete _olderBlockEnd.data();
}

qint64 HistoryLoader::nowMs() const { return _facade.clock().nowMs(); }

QString HistoryLoader::nowIso() const { return _facade.clock().now().toString(Qt::ISODateWithMs); }

void HistoryLoader::notify() { _facade.notifyListeners(); }

// ---- currency, keys, accounts ---------------------------------------------------------------

bool HistoryLoader::isConversationMessageLoadCurrent(const QString &accountId, const QString &conversationId,
                                                     std::optional<quint64> listLoadRevision,
                                                     std::optional<quint64> selectionRevision) const {
  // A revision that is not given skips its own checks, so a call with neither passes as long as
  // the state is not disposed.
  if (_state.disposed) return false;
  const QString account = accountId.trimmed();
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  // A list revision also ties the load to the active account: a load begun at revision 4 is
  // dropped once the state is at 5, and so is one for an account that is no longer active.
  if (listLoadRevision) {
    if (*listLoadRevision != _state.listLoadRevision) return false;
    if (!account.isEmpty() && account != active) return false;
  }
  if (!selectionRevision) return true;
  if (*selectionRevision != _state.selectionRevision) return false;
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return true;
  if (!_state.selectedConversation || conv::id(*_state.selectedConversation).trimmed() != id) return false;
  if (!account.isEmpty()) {
    // A selected conversation without an account of its own is taken to belong to the active one.
    // With neither known there is nothing to compare, and the load passes.
    const QString owner = firstNonEmpty({conv::accountId(*_state.selectedConversation), active});
    if (!owner.isEmpty()) return owner == account;
  }
  return true;
}

// Account "a", conversation "c", no remote fallback and no selection give "a|c|false|-1". The -1
// can't clash with a real revision, which is unsigned. isConversationHistoryLoading splits this
// key and reads the first two parts, so account and id must keep their places.
QString HistoryLoader::loadKey(const QString &accountId, bool remote, const QString &conversationId,
                               std::optional<quint64> selectionRevision) {
  return accountId.trimmed() + QLatin1Char('|') + conversationId.trimmed() + QLatin1Char('|') +
         (remote ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('|') +
         (selectionRevision ? QString::number(*selectionRevision) : QStringLiteral("-1"));
}

QString HistoryLoader::resolveAccountIdByConversationId(const QString &conversationId) const {
  return _state.accountOfConversation(conversationId);
}

// The account of the warm-up steps: the visible row's, then (when asked) the meta's, then
// the active account.
QString HistoryLoader::stepAccountId(const QString &conversationId, bool consultMeta) const {
  // Ids are compared as they stand, so the caller has to pass a trimmed one. A row with a blank
  // account is passed over, and the search goes on to the next source.
  for (const Conversation &c : std::as_const(_state.conversations))
    if (conv::id(c) == conversationId && !conv::accountId(c).trimmed().isEmpty())
      return conv::accountId(c).trimmed();
  if (consultMeta) {
    const json::object meta = _state.records.metaOrEmpty(conversationId);
    const QString account = json::text(json::find(meta, "account_id")).trimmed();
    if (!account.isEmpty()) return account;
  }
  return _state.activeAccountId.value_or(QString()).trimmed();
}

// ---- paging ------------------------------------------------------------------------------------

HistoryLoader::Pagination HistoryLoader::parsePagination(const json::object &reply, int pageToAssume) {
  // Most specific level first: the nested "pagination", then "data", then the reply itself.
  // Missing levels are empty objects, so these pointers can be followed without a check.
  const json::object *const levels[3] = {&mapAt(reply, "pagination"), &mapAt(reply, "data"), &reply};
  auto number = [&levels](std::initializer_list<std::string_view> keys, qint64 fallback) {
    const json::value *v = firstAcross(levels, keys);
    return v ? chat_json::parseInt(v, fallback) : fallback;
  };
  const qint64 page = number({"page"}, pageToAssume);
  const qint64 pageSize = number({"page_size", "pageSize"}, 20);
  const qint64 totalPages = number({"total_page", "totalPage"}, 0);
  // An absent total becomes -1, which the guess below reads as no ground to expect another page.
  const qint64 total = number({"total"}, -1);

  std::optional<bool> hasMore;
  for (const json::object *level : levels) {
    for (std::string_view key : {std::string_view("has_more"), std::string_view("hasMore")}) {
      // An undecided value does not end the search, so a null has_more still leaves room for
      // hasMore or for the next level.
      hasMore = decisiveFlag(json::find(*level, key));
      if (hasMore) break;
    }
    if (hasMore) break;
  }
  // Without a clear flag the counts decide. Page 2 with total_page 3 has more. Without a page
  // count, page 2 of size 20 covers 40 rows, so a total of 45 has more, while page 3 covers 60 and
  // ends it.
  if (!hasMore) {
    if (totalPages >= 1)
      hasMore = page < totalPages;
    else
      hasMore = total >= 0 && pageSize >= 1 && page * pageSize < total;
  }
  Pagination p;
  // A page of 0 or below is replaced by the assumed one, so the stored page number still serves as
  // a base for the next.
  p.page = page > 0 ? int(page) : pageToAssume;
  p.hasMore = *hasMore;
  p.nextBeforeCreateTime = number({"next_before_create_time", "nextBeforeCreateTime"}, 0);
  p.nextBeforeRowId = number({"next_before_row_id", "nextBeforeRowId"}, 0);
  p.nextBeforeOfficialMs = number({"next_before_official_ms", "nextBeforeOfficialMs"}, 0);
  return p;
}

// ---- load-or-refresh rule -------------------------------------------------------------------

QCoro::Task<void> HistoryLoader::loadMessagesForConversation(Conversation conversation, QString accountId,
                                                             std::optional<quint64> listLoadRevision,
                                                             std::optional<quint64> selectionRevision) {
  record(QStringLiteral("loadMessagesForConversation"),
         {conversation->id, accountId, revisionText(listLoadRevision), revisionText(selectionRevision)});
  const QString id = conv::id(conversation).trimmed();
  // The caller's account comes first, then the conversation's own, then the active one.
  const QString account =
      firstNonEmpty({accountId, conv::accountId(conversation), _state.activeAccountId.value_or(QString())});
  if (!isConversationMessageLoadCurrent(account, id, listLoadRevision, selectionRevision)) co_return;

  LoadOptions options;
  // Without force, the cache shortcut in runLoadSteps would answer from the held rows and the
  // refresh would do nothing.
  options.force = true;
  options.loadAccountId = account;
  options.loadRevision = listLoadRevision;
  options.selectionRevision = selectionRevision;
  // With nothing to show yet the caller waits for the load. Otherwise the held rows stay on screen
  // and the refresh runs detached.
  if (_state.records.messages(id).isEmpty()) {
    co_await loadMessages(id, options);
    co_return;
  }
  ConversationRecord &held = _state.record(id);
  const bool fresh = held.historyLoadedAtMs && nowMs() - *held.historyLoadedAtMs <= kFreshMs;
  // A recent load time alone is not enough, because a run that merely kept the old rows sets it
  // too. Only recent and exact rows can do without a refresh.
  if (fresh && held.historyExact.value_or(false)) co_return;
  if (held.historyRefreshStartedAtMs && nowMs() - *held.historyRefreshStartedAtMs < kRefreshGateMs) co_return;
  // Stamped before the refresh starts, so that a second open shortly after is stopped by the gate
  // above rather than starting another one.
  held.historyRefreshStartedAtMs = nowMs();
  runDetached(loadMessages(id, options), QStringLiteral("messages.historyRefresh"));
}

QCoro::Task<void> HistoryLoader::loadMessagesByConversationId(QString conversationId,
                                                              std::optional<quint64> listLoadRevision,
                                                              QString accountId, bool allowRemoteFallback) {
  record(QStringLiteral("loadMessagesByConversationId"),
         {conversationId, accountId, revisionText(listLoadRevision),
          allowRemoteFallback ? QStringLiteral("remote") : QStringLiteral("local")});
  // Force stays off, so cached rows are enough to answer this call. No selection revision is set
  // either, so a change of selection does not drop the load.
  LoadOptions options;
  options.loadAccountId = accountId;
  options.loadRevision = listLoadRevision;
  options.allowRemoteTikTokFallback = allowRemoteFallback;
  co_await loadMessages(conversationId, options);
}

// ---- the load ----------------------------------------------------------------------------------

QCoro::Task<void> HistoryLoader::loadMessages(QString conversationId, LoadOptions options) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty() || _state.disposed) co_return;
  // The remote fallback needs both the caller's wish and the system switch. It is settled here
  // once and is part of the key, so the run keeps to it even if the switch changes.
  const bool remote = options.allowRemoteTikTokFallback && _state.externalHistoryFallbackEnabled;
  const QString account = firstNonEmpty(
      {options.loadAccountId, resolveAccountIdByConversationId(id), _state.activeAccountId.value_or(QString())});
  if (!isConversationMessageLoadCurrent(account, id, options.loadRevision, options.selectionRevision)) co_return;

  // Force and the retry count are not in the key: a forced call joins a run already under way for
  // the same account, conversation, remote setting and selection.
  const QString key = loadKey(account, remote, id, options.selectionRevision);
  if (auto running = _loadsInFlight.value(key)) {
    co_await SharedDone::wait(running);
    co_return;
  }
  auto done = std::make_shared<SharedDone>();
  // Entered before the first wait of the run; a call that comes in meanwhile must find the entry,
  // or it would send the same requests again.
  _loadsInFlight.insert(key, done);
  // A newly asked load takes the place of a waiting retry. Loads begun by the retry timer carry
  // attempt 1 or higher and skip this.
  if (options.autoRetryAttempt == 0) cancelAutoRetryTimer(id);
  co_await runLoad(id, options, account, remote, key, done);
}

// The entry goes only if it still holds this run's own result, so a later run that took over the
// key is not removed by an earlier one ending.
void HistoryLoader::finishLoad(const QString &key, const std::shared_ptr<SharedDone> &done) {
  if (auto it = _loadsInFlight.constFind(key); it != _loadsInFlight.constEnd() && *it == done)
    _loadsInFlight.remove(key);
}

QCoro::Task<void> HistoryLoader::runLoad(QString conversationId, LoadOptions options, QString accountId, bool remote,
                                         QString key, std::shared_ptr<SharedDone> done) {
  LoadRun run;
  run.owner = &_facade;
  run.conversationId = conversationId;
  run.accountId = accountId;
  run.options = options;
  run.remote = remote;
  // Kept aside so that the in-flight entry is removed and the waiters are told before the
  // exception travels on to the caller. Thrown straight through, it would leave the key taken and
  // the waiters without a result.
  std::exception_ptr failure;
  try {
    co_await runLoadSteps(run);
  } catch (...) {
    failure = std::current_exception();
  }
  // The facade owns this loader: once it is gone, only the shared result may be touched.
  if (run.owner) finishLoad(key, done);
  // The key is already free at this point, so a waiter that resumes can start a new load.
  if (failure) {
    done->fail(failure);
    std::rethrow_exception(failure);
  }
  done->complete(true);
}

// Failures are reported through run.wsFailed and run.wsError. An empty object comes back both for
// a failure and for an answer without data, so the caller must test the flag and not the result.
QCoro::Task<json::object> HistoryLoader::requestOverChannel(QString conversationId, QString accountId, LoadRun &run) {
  WebSocketService &ws = _facade.webSocket();
  if (ws.connectionState() != ConnectionState::connected) {
    run.wsFailed = true;
    run.wsError = QStringLiteral("Bad state: ") + tr("WebSocket 未连接");
    co_return json::object();
  }
  json::object payload;
  payload["conversation_id"] = json::str(conversationId);
  if (!accountId.isEmpty()) payload["account_id"] = json::str(accountId);
  payload["page"] = 1;
  payload["page_size"] = kPageSize;
  const QString type = QStringLiteral("cs_chat_get_messages");
  json::value body(std::move(payload));
  std::optional<WSMessage> answer;
  QString failure;
  try {
    answer = co_await ws.request(type, std::move(body));
  } catch (const AppException &e) {
    // The match is on the exact message text. If the WebSocket service words these two
    // differently, they fall through to the plain toString form.
    if (e.message() == u"WebSocket 请求超时")
      failure = QStringLiteral("TimeoutException: ") + tr("WebSocket 请求超时");
    else if (e.message() == u"WebSocket 未连接")
      failure = QStringLiteral("Bad state: ") + tr("WebSocket 未连接");
    else
      failure = e.toString();
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!answer) {
    run.wsFailed = true;
    run.wsError = failure;
    co_return json::object();
  }
  const json::object &p = answer->payloadObject();
  // Anything but a boolean true counts as a failure, which sends the run on to HTTP.
  if (!isTrue(json::find(p, "success"))) {
    const json::value *error = json::find(p, "error");
    const QString message = error && !error->is_null() ? json::text(error) : tr("加载消息失败");
    run.wsFailed = true;
    run.wsError = QStringLiteral("Exception: ") + message;
    co_return json::object();
  }
  // An answer without "data" is a success with no rows, and the run then tries HTTP for the empty
  // case. The object is copied into the result, as `answer` ends with this coroutine.
  co_return mapAt(p, "data");
}

// The HTTP history (it tries its compatibility path itself); its outcome is recorded.
QCoro::Task<std::optional<json::object>> HistoryLoader::requestOverHttp(LoadRun &run) {
  run.record["http_attempted"] = true;
  // Raised before the wait. The two places in runLoadSteps that call this method exclude each
  // other through this flag and wsFailed, so a run gets here at most once.
  run.httpMade = true;
  const std::optional<QString> account =
      run.accountId.isEmpty() ? std::nullopt : std::optional<QString>(run.accountId);
  std::optional<json::object> answer;
  try {
    answer = co_await _facade.api().getCSChatMessages(account, run.conversationId, run.remote);
  } catch (const std::exception &e) {
    run.httpError = exceptionText(e);
  }
  // No value is returned here as well as after a failure, so callers have to check run.owner
  // before they read the result as one. Only `run` may be touched from here on if the facade is
  // gone.
  if (!run.owner) co_return std::nullopt;
  run.httpFailed = !answer;
  run.record["http_success"] = bool(answer);
  if (!answer) run.record["http_error"] = json::str(run.httpError);
  co_return answer;
}

int HistoryLoader::collectRows(const json::object &reply, LoadRun &run, const char *label) {
  const json::array *list = json::asArray(json::find(reply, "messages"));
  if (!list) return 0;
  ChatMappingContext &context = _facade.mappingContext();
  int mismatched = 0;
  for (const json::value &entry : *list) {
    const json::object *row = entry.if_object();
    // Entries that are not objects, or are empty ones, are skipped and do not count as mismatched.
    if (!row || row->empty()) continue;
    if (message_matching::messageBelongsToConversation(*row, false, run.conversationId, run.shortId, run.peerUid))
      run.held.append(message_mapping::mapToChatMessage(*row, context));
    else
      ++mismatched;
  }
  if (mismatched > 0)
    qCDebug(lcMessages).noquote() << "history of" << run.conversationId << label << "dropped" << mismatched
                                  << "rows of other conversations";
  // Added up over the calls of one run, since both the WebSocket and the HTTP reply may be
  // collected.
  run.mismatched += mismatched;
  return mismatched;
}

// Joins the parts that apply, each with its source: a failed WebSocket, a failed HTTP request and
// two steps read as "ws=… | http=… | fallback=step1 || step2".
QString HistoryLoader::failureDetail(const LoadRun &run) const {
  QStringList parts;
  if (!run.remoteFallbackError.trimmed().isEmpty())
    parts << QStringLiteral("remote=") + run.remoteFallbackError.trimmed();
  if (run.wsFailed) parts << QStringLiteral("ws=") + run.wsError;
  if (run.httpFailed) parts << QStringLiteral("http=") + run.httpError;
  if (!run.steps.isEmpty()) parts << QStringLiteral("fallback=") + run.steps.join(QStringLiteral(" || "));
  return parts.join(QStringLiteral(" | "));
}

// Sources are tried in a fixed order: WebSocket, HTTP, recent messages of the account, remote API,
// recent messages again, sibling conversations, previous cache. Each fallback runs only while no
// row is held. Of those after HTTP, only the remote API and the previous cache put rows into
// `held`; the others leave just steps and flags.
QCoro::Task<void> HistoryLoader::runLoadSteps(LoadRun &run) {
  const QString id = run.conversationId;
  const QString account = run.accountId;
  const LoadOptions &o = run.options;
  // After every wait: the owner alive and the load still current.
  auto stale = [&run, this] {
    return !run.owner ||
           !isConversationMessageLoadCurrent(run.accountId, run.conversationId, run.options.loadRevision,
                                             run.options.selectionRevision);
  };

  run.previous = _state.records.messages(id);
  // Filled as the run goes on but stored only on a cache hit or at the very end, so a run dropped
  // as stale leaves the earlier diagnostics in place. The defaults below let a skipped step show
  // as not attempted.
  json::object &r = run.record;
  r["conversation_id"] = json::str(id);
  r["account_id"] = json::str(account);
  r["force"] = o.force;
  r["allow_sibling_probe"] = o.allowSiblingProbe;
  r["allow_remote_tiktok_fallback"] = run.remote;
  r["system_external_api_fallback_enabled"] = _state.externalHistoryFallbackEnabled;
  r["auto_retry_attempt"] = o.autoRetryAttempt;
  r["auto_retry_scheduled"] = false;
  r["auto_retry_next_attempt"] = 0;
  r["from_cache_shortcut"] = false;
  r["ws_attempted"] = false;
  r["ws_success"] = false;
  r["ws_error"] = "";
  r["http_attempted"] = false;
  r["http_success"] = false;
  r["http_error"] = "";
  r["ws_debug_source"] = "";
  r["ws_remote_fallback_hit"] = false;
  r["ws_account_recent_fallback_hit"] = false;
  r["used_previous_cache_retention"] = false;
  r["used_account_cache_retention"] = false;
  r["fallback_steps"] = json::array();
  r["final_message_count"] = 0;
  r["final_status"] = "loading";
  r["updated_at"] = json::str(nowIso());

  // Cache shortcut; an empty history that a load completed moments ago counts as cached too
  // (asking again within 2 s finds nothing new and would repeat every fallback request).
  const std::optional<qint64> loadedAt = _state.records.get(id, &ConversationRecord::historyLoadedAtMs);
  // hasMessages together with a load time tells a history that was loaded and found empty from one
  // that was not loaded at all. Only the first may be reused.
  const bool recentlyEmpty = run.previous.isEmpty() && _state.records.hasMessages(id) && loadedAt &&
                             nowMs() - *loadedAt <= kEmptyHistoryReuseMs;
  if (!o.force && (!run.previous.isEmpty() || recentlyEmpty)) {
    r["from_cache_shortcut"] = true;
    r["final_message_count"] = run.previous.size();
    r["final_status"] = "cache_hit";
    r["updated_at"] = json::str(nowIso());
    // A cache hit stores its diagnostics and ends: rows, cursor and load time stay as they are,
    // and listeners are not told.
    _state.records.record(id).historyDiagnostics = r;
    co_return;
  }

  // The realtime request.
  r["ws_attempted"] = true;
  run.reply = co_await requestOverChannel(id, account, run);
  if (!run.owner) co_return;
  if (!run.wsFailed) {
    r["ws_success"] = true;
    // Points into run.reply, which the HTTP steps further down may replace. What the later steps
    // need from it is therefore copied into the run.
    const json::object &debug = mapAt(run.reply, "debug");
    if (!debug.empty()) {
      run.debugSource = json::text(json::find(debug, "source"));
      run.accountRecentHit = isTrue(json::find(debug, "account_recent_fallback_hit"));
      run.remoteFallbackError = json::text(json::find(debug, "remote_fallback_error"));
      r["ws_debug_source"] = json::str(run.debugSource);
      r["ws_remote_fallback_hit"] = isTrue(json::find(debug, "remote_fallback_hit"));
      r["ws_account_recent_fallback_hit"] = run.accountRecentHit;
      r["ws_local_query_count"] = chat_json::parseInt(json::find(debug, "local_query_count"), 0);
      r["ws_local_total"] = chat_json::parseInt(json::find(debug, "local_total"), 0);
      r["ws_alias_fallback_hit"] = isTrue(json::find(debug, "alias_fallback_hit"));
      r["ws_participant_alias_fallback_hit"] = isTrue(json::find(debug, "participant_alias_fallback_hit"));
      r["ws_remote_fallback_error"] = json::str(run.remoteFallbackError);
      r["ws_account_recent_fallback_error"] = json::str(json::text(json::find(debug, "account_recent_fallback_error")));
      qCDebug(lcMessages).noquote() << "cs_chat_get_messages debug(" + id + ")" << json::serialize(debug);
    }
  }
  if (run.wsFailed) {
    r["ws_error"] = json::str(run.wsError);
    // Checked before HTTP as well, so that a load nobody waits for any more does not cost a second
    // request.
    if (stale()) co_return;
    std::optional<json::object> answer = co_await requestOverHttp(run);
    if (!run.owner) co_return;
    if (answer) {
      run.reply = std::move(*answer);
      run.steps << QStringLiteral("http_after_ws_error");
    } else {
      run.reply = json::object();
    }
  }
  if (run.wsFailed || run.httpFailed)
    qCDebug(lcMessages).noquote() << "history of" << id << "ws:" << run.wsError << "http:" << run.httpError;
  if (stale()) co_return;

  // Collecting rows.
  const json::object meta = _state.records.metaOrEmpty(id);
  run.shortId = chat_json::firstNonEmptyText(meta, {"conversation_short_id", "conversationShortId"});
  run.peerUid = conversation_mapping::resolveConversationPeerUid(
      _facade.mappingContext(), account, id, json::text(json::find(meta, "participant_user_id")).trimmed());
  collectRows(run.reply, run, "primary_response");

  // The WebSocket answered but left no usable row, which includes a reply whose rows all belonged
  // to other conversations. HTTP gets its one try here.
  if (run.held.isEmpty() && !run.wsFailed && !run.httpMade) {
    if (stale()) co_return;
    std::optional<json::object> answer = co_await requestOverHttp(run);
    if (!run.owner) co_return;
    if (answer) {
      collectRows(*answer, run, "http_fallback");
      run.steps << QStringLiteral("http_after_ws_empty=") + QString::number(run.held.size());
      // The cursor must come from the same source as the rows, so the HTTP reply takes over once
      // its rows are read. If HTTP fails, the WebSocket reply stays.
      run.reply = std::move(*answer);
    } else {
      qCDebug(lcMessages).noquote() << "history of" << id << "http fallback failed:" << run.httpError;
    }
  }
  if (stale()) co_return;
  if (run.mismatched > 0) {
    run.steps << QStringLiteral("filtered_mismatched_conversation=") + QString::number(run.mismatched);
    r["filtered_mismatched_conversation_count"] = run.mismatched;
  }

  // Warm-up and retention, while no row is held.
  const QString stepAccount = stepAccountId(id, true);
  // Recent messages belong to the account and not surely to this conversation, so they are not
  // added to `held`. Finding some sets localRecentFound, which later keeps the stored history from
  // being marked exact.
  if (run.held.isEmpty() && !stepAccount.isEmpty() && o.accountWarmups) {
    const QList<Message> recent = co_await tryLoadRecentAccountMessages(stepAccount, 20, run.remote);
    if (stale()) co_return;
    if (!recent.isEmpty()) {
      run.steps << QStringLiteral("local_recent_cache_ready=") + QString::number(recent.size());
      run.steps << QStringLiteral("forced_account_recent_cache_ready=") + QString::number(recent.size());
      run.localRecentFound = true;
    }
  }
  // The one fallback after HTTP that brings in new rows for this conversation. The steps after it
  // see `held` filled and do nothing.
  if (run.held.isEmpty() && run.remote) {
    const QList<Message> rows = co_await tryLoadMessagesFromTikTokAPI(id, run.steps);
    if (stale()) co_return;
    run.held.append(rows);
    run.remoteRowsAdded = !rows.isEmpty();
  }
  // Asks once more with a larger number, and for an account found without the meta: the visible
  // row's or the active one. The two accounts can differ when only the meta names one.
  if (run.held.isEmpty() && o.accountWarmups) {
    const QString directAccount = stepAccountId(id, false);
    if (!directAccount.isEmpty()) {
      const QList<Message> recent = co_await tryLoadRecentAccountMessages(directAccount, 60, run.remote);
      if (stale()) co_return;
      if (!recent.isEmpty())
        run.steps << QStringLiteral("direct_account_recent_cache_ready=") + QString::number(recent.size());
    }
  }
  // Rows found here belong to sibling conversations, so only their count is noted.
  if (run.held.isEmpty() && o.allowSiblingProbe && !stepAccount.isEmpty()) {
    const QList<Message> probed =
        co_await probeSiblingConversationsForAccountMessages(stepAccount, id, o.loadAccountId, o.loadRevision);
    if (stale()) co_return;
    if (!probed.isEmpty()) {
      run.steps << QStringLiteral("sibling_probe_cache_ready=") + QString::number(probed.size());
      qCDebug(lcMessages).noquote() << "history of" << id << "sibling probe found" << probed.size() << "messages";
    }
  }
  // A forced refresh that found nothing must not blank a history already on screen, so the rows
  // from the start of the run are put back.
  if (run.held.isEmpty() && !run.previous.isEmpty()) {
    run.held = run.previous;
    run.retained = true;
    r["used_previous_cache_retention"] = true;
    run.steps << QStringLiteral("retain_previous_cache=") + QString::number(run.previous.size());
  }
  // Noted for diagnostics only; the account's cached messages are not shown as this conversation's
  // history.
  if (run.held.isEmpty() && !stepAccount.isEmpty()) {
    const QList<Message> cache =
        message_merge::dedupeAndSort(_state.accountRecentMessages.value(stepAccount), nowMs());
    if (!cache.isEmpty()) run.steps << QStringLiteral("account_cache_available=") + QString::number(cache.size());
  }

  // Outcome.
  if (!run.held.isEmpty()) {
    // Having rows clears the error even if a request failed on the way or the rows are the
    // retained ones.
    _state.lastError.reset();
  } else if (run.wsFailed || run.httpFailed || !run.remoteFallbackError.trimmed().isEmpty()) {
    // No rows counts as a failure as soon as one source failed: a WebSocket timeout followed by an
    // empty HTTP page ends here, while two empty answers without a remote error are simply an
    // empty history.
    const QString detail = failureDetail(run);
    _state.lastError = tr("会话历史加载失败，请稍后重试：") + detail;
    r["final_error"] = json::str(detail);
    qCDebug(lcMessages).noquote() << "history of" << id << "failed:" << detail;
  } else {
    _state.lastError.reset();
    r.erase("final_error");
  }
  // Has to come before the steps are copied into the record, because scheduling a retry adds a
  // step and sets fields of its own.
  if (run.held.isEmpty() && run.remote && o.autoRetryAttempt < kMaxAutoRetries)
    scheduleAutoRetry(run);
  else if (!run.held.isEmpty())
    cancelAutoRetryTimer(id);
  if (stale()) co_return;

  // Merge with what the cache holds now and store. The cached rows the merge keeps as they
  // are hold none of the page's ids: live chat is asked about the rest only.
  const QList<Message> cachedBefore = _state.records.messages(id);
  // The half-open span of cached rows that the page touched. Equal ends mean that no cached row
  // was involved: with 50 rows, 0..0 puts the page in front and 50..50 appends it.
  message_merge::HeldSpan merged;
  const QList<Message> stored = message_merge::mergePage(run.held, cachedBefore, nowMs(), &merged);
  // With 100 cached rows and a span of 80..100, just the last 20 are handed on. If the span covers
  // the whole list, the list itself is passed and no part is copied out.
  _links.noteLoadedBeforeEvent(account, id,
                               merged.end - merged.begin == cachedBefore.size()
                                   ? cachedBefore
                                   : cachedBefore.mid(merged.begin, merged.end - merged.begin),
                               run.held);
  ConversationRecords &c = _state.records;
  c.setMessages(id, stored);
  // A page whose rows all came before or after every held one (none of them held): the shown
  // list takes them as one run.
  if (const qsizetype added = stored.size() - cachedBefore.size();
      added > 0 && merged.begin == merged.end && (merged.begin == 0 || merged.begin == cachedBefore.size()))
    _facade.messageModel()->noteEdit(id, cachedBefore, stored,
                                     merged.begin == 0 ? MessageListModel::Edit::PutInFront
                                                       : MessageListModel::Edit::Appended,
                                     added);
  // Set for retained rows too, so this time says when a run last ended and not that its rows are
  // complete; historyExact holds the second part.
  c.record(id).historyLoadedAtMs = nowMs();
  // Needs the new list in place, so that the receipt can reach rows that came with this page.
  _links.applyPendingReadReceipt(id);
  // Retained rows keep their old cursor. The reply that brought no rows may well parse to no more
  // pages and a zero cursor, and storing that would end the paging of rows still shown.
  if (!run.retained) {
    const Pagination p = parsePagination(run.reply, 1);
    ConversationRecord &held = c.record(id);
    held.historyPage = p.page;
    held.historyHasMore = p.hasMore;
    held.historyBeforeCreateTime = p.nextBeforeCreateTime;
    held.historyBeforeRowId = p.nextBeforeRowId;
    held.historyBeforeOfficialMs = p.nextBeforeOfficialMs;
  } else {
    qCDebug(lcMessages).noquote() << "历史刷新失败，保留旧分页游标: " + id;
  }
  // Exact rows let loadMessagesForConversation skip a refresh and are spared by the purge on an
  // explicit open. Any sign that the rows are retained, or that recent account messages stood in,
  // rules it out, and so does an empty list.
  const bool exact = !stored.isEmpty() && !run.localRecentFound && !run.retained && !run.accountRecentHit &&
                     run.debugSource != u"account_recent";
  c.record(id).historyExact = exact;
  // The new load replaces the state that an earlier failed page belonged to, so its error and its
  // block go and older pages can be asked for at once.
  c.unset(id, &ConversationRecord::olderError, &ConversationRecord::olderRetryAfterMs);

  json::array steps;
  for (const QString &s : std::as_const(run.steps)) steps.push_back(json::str(s));
  r["fallback_steps"] = std::move(steps);
  r["used_local_recent_fallback"] = run.localRecentFound;
  r["used_tiktok_api_fallback"] = run.remoteRowsAdded;
  r["used_direct_account_recent_fallback"] = false;
  r["used_sibling_probe_fallback"] = false;
  r["final_message_count"] = stored.size();
  r["final_status"] = !stored.isEmpty() ? "success" : (_state.lastError ? "failed" : "empty");
  r["provider_error"] = json::str(_state.lastError.value_or(QString()).trimmed());
  r["updated_at"] = json::str(nowIso());
  c.record(id).historyDiagnostics = r;

  applyCachedProfilesToConversationMessages(id);
  // Taken again after the profiles were applied, as that may have put a new list in place of
  // `stored`.
  const QList<Message> now = c.messages(id);
  if (!now.isEmpty()) {
    // The last row of the stored list becomes the conversation's last message in the lists.
    refreshConversationSummaryFromHistoryLoad(id, now.last());
    const QString metaAccount = json::text(json::find(c.metaOrEmpty(id), "account_id")).trimmed();
    // Runs detached, so the rows are shown without waiting for profiles. Without an account in the
    // meta no profiles are asked for.
    if (!metaAccount.isEmpty())
      runDetached(hydrateProfilesForMessages(metaAccount, id, o.loadRevision, now, o.selectionRevision),
                  QStringLiteral("messages.historyProfiles"));
  }
  // Told once, when rows, cursor, diagnostics and summary are all in place, so listeners don't see
  // a half-stored load.
  notify();
}

// ---- automatic retry -----------------------------------------------------------------------

void HistoryLoader::scheduleAutoRetry(LoadRun &run) {
  const int next = run.options.autoRetryAttempt + 1;
  run.record["auto_retry_scheduled"] = true;
  run.record["auto_retry_next_attempt"] = next;
  run.steps << QStringLiteral("auto_retry_scheduled=") + QString::number(next);
  // One timer per conversation: a retry still waiting is dropped before the new one is entered
  // under the same id.
  cancelAutoRetryTimer(run.conversationId);
  // The first retry comes after 2 seconds, later ones after 5.
  const int delay = next == 1 ? 2'000 : 5'000;
  LoadOptions options;
  options.force = true;
  // The sibling probe is left out of retries, while the account warm-ups stay on by default.
  options.allowSiblingProbe = false;
  options.allowRemoteTikTokFallback = run.options.allowRemoteTikTokFallback;
  options.autoRetryAttempt = next;
  // The revisions are those of the first load, so a change of list or selection also ends its
  // retries.
  options.loadRevision = run.options.loadRevision;
  options.selectionRevision = run.options.selectionRevision;
  options.loadAccountId = run.accountId;
  const QString id = run.conversationId;
  // Copied for the callback, because the run is gone by the time the timer fires.
  const QString account = run.accountId;
  QPointer<Timer> timer = _facade.clock().singleShot(delay, &_facade, [this, id, account, options] {
    if (_state.disposed ||
        !isConversationMessageLoadCurrent(account, id, options.loadRevision, options.selectionRevision))
      return;
    bool listed = false;
    // The conversation may have left the visible list during the delay, and then it is not loaded
    // again.
    for (const Conversation &c : std::as_const(_state.conversations)) listed = listed || conv::id(c).trimmed() == id;
    if (listed) runDetached(loadMessages(id, options), QStringLiteral("messages.historyRetry"));
  });
  _autoRetryTimers.insert(id, timer);
}

// Taking an unknown id gives a null pointer, so cancelling without a timer does nothing. The same
// holds for a timer object that has already been deleted.
void HistoryLoader::cancelAutoRetryTimer(const QString &conversationId) {
  const QPointer<Timer> timer = _autoRetryTimers.take(conversationId);
  if (timer) {
    timer->stop();
    // Deletion is left to the event loop, so a cancel that comes while the timer's own callback is
    // running does not destroy it underneath.
    timer->deleteLater();
  }
}

void HistoryLoader::cancelAutoRetryTimers() {
  record(QStringLiteral("cancelAutoRetryTimers"));
  // The map is emptied first and the loop walks its own copy, so nothing done while stopping
  // timers can disturb the iteration.
  const auto timers = std::exchange(_autoRetryTimers, {});
  for (const QPointer<Timer> &timer : timers)
    if (timer) {
      timer->stop();
      timer->deleteLater();
    }
}

// ---- after a load --------------------------------------------------------------------------

void HistoryLoader::refreshConversationSummaryFromHistoryLoad(const QString &conversationId, const Message &newest) {
  ConversationChanges changes;
  changes.lastMessage = newest;
  // Stops at the first row with this id, whether or not its account fits; an empty account skips
  // that test.
  auto updateList = [&](QList<Conversation> &list, const QString &accountId) {
    for (Conversation &c : list) {
      if (conv::id(c) != conversationId) continue;
      if (accountId.isEmpty() || conv::accountId(c).trimmed() == accountId) c = c.copyWith(changes);
      return;
    }
  };
  // The visible list is updated by id alone. The full list of the account and the selected
  // conversation hold copies of their own and need the same change below.
  updateList(_state.conversations, QString());
  const QString account = resolveAccountIdByConversationId(conversationId);
  if (!account.isEmpty())
    if (auto full = _state.accountConversations.find(account); full != _state.accountConversations.end())
      updateList(*full, account);
  if (_state.selectedConversation && conv::id(*_state.selectedConversation) == conversationId &&
      (account.isEmpty() || conv::accountId(*_state.selectedConversation).trimmed() == account))
    _state.selectedConversation = _state.selectedConversation->copyWith(changes);
}

void HistoryLoader::applyCachedProfilesToConversationMessages(const QString &conversationId) {
  ConversationRecord *held = _state.findRecord(conversationId);
  // No record, or a record whose list was not loaded, leaves nothing to apply profiles to.
  if (!held || !held->messages) return;
  QList<Message> updated = *held->messages;  // a change makes a new list, as views compare lists by instance
  if (applyKnownProfiles(updated, _state.profiles, _facade.mediaUrlContext())) held->messages = updated;
}

// ---- explicit opens ------------------------------------------------------------------------

void HistoryLoader::scheduleRelationshipConversationHistoryWarmup(const QString &accountId,
                                                                 const QString &conversationId) {
  if (accountId.trimmed().isEmpty() || conversationId.trimmed().isEmpty()) return;
  runDetached(ensureExactConversationHistoryLoaded(accountId.trimmed(), conversationId.trimmed()),
              QStringLiteral("关系面板打开会话后补齐历史失败(") + conversationId.trimmed() + QStringLiteral(")"));
}

QCoro::Task<void> HistoryLoader::ensureExactConversationHistoryLoaded(QString accountId, QString conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) co_return;
  // The purge has to come first: loadMessagesForConversation waits for a load only when no rows
  // are held. Listeners are told right away, so the dropped rows leave the view before the real
  // history arrives.
  if (purgeInexactConversationCacheForExplicitOpen(id)) notify();
  const std::optional<Conversation> found = _state.findConversation(id);
  if (!found) co_return;
  const QString account =
      firstNonEmpty({accountId, conv::accountId(*found), _state.activeAccountId.value_or(QString())});
  const Conversation conversation = *found;
  // Without revisions the load is not dropped when the list or the selection moves on; only a
  // disposed state ends it.
  co_await loadMessagesForConversation(conversation, account, std::nullopt, std::nullopt);
}

bool HistoryLoader::purgeInexactConversationCacheForExplicitOpen(const QString &conversationId) {
  const QString id = conversationId.trimmed();
  ConversationRecords &c = _state.records;
  // Rows marked exact are kept. A missing mark counts as inexact.
  if (id.isEmpty() || c.value(id, &ConversationRecord::historyExact, false)) return false;
  const QList<Message> cached = c.messages(id);
  if (cached.isEmpty()) return false;
  QList<Message> local;
  // Local optimistic rows are kept through the purge, as a fresh page from the backend can't be
  // relied on to bring them back.
  for (const Message &m : cached)
    if (message_merge::isOptimisticLocal(m)) local.append(m);
  // If all rows are local there is nothing to drop, and the cursor stays untouched.
  if (local.size() == cached.size()) return false;
  if (!local.isEmpty()) {
    c.setMessages(id, local);
    // The time alone does not make the kept rows pass as loaded history: historyExact is still not
    // true, so the freshness test in loadMessagesForConversation fails.
    c.record(id).historyLoadedAtMs = nowMs();
  } else {
    // List and load time are removed, not set to an empty list, so runLoadSteps does not mistake
    // the purge for a load that just found nothing.
    c.unset(id, &ConversationRecord::messages, &ConversationRecord::historyLoadedAtMs);
  }
  ConversationRecord &held = c.record(id);
  // The cursor pointed behind the rows just dropped. With has-more off, older pages wait until a
  // load has stored a new one.
  held.historyPage.reset();
  held.historyHasMore = false;
  held.historyBeforeCreateTime = 0;
  held.historyBeforeRowId = 0;
  held.historyBeforeOfficialMs = 0;
  held.olderError.reset();
  held.olderRetryAfterMs.reset();
  return true;
}

// ---- older pages ---------------------------------------------------------------------------

bool HistoryLoader::hasMoreOlderMessages(const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  const ConversationRecord *held = _state.findRecord(id);
  // A row id alone is not enough to page on: a cursor of 0, 7 and 0 says no, while 1000, 0 and 0
  // says yes. An empty list says no too, whatever the cursor.
  return held && held->messages && !held->messages->isEmpty() && held->historyHasMore.value_or(false) &&
         (held->historyBeforeCreateTime.value_or(0) > 0 || held->historyBeforeOfficialMs.value_or(0) > 0);
}

// A failed page blocks the next one for a while; when the block lapses the listeners are told,
// so that what they show of it (the history row's retry tap) follows without anything else
// changing. One timer serves every conversation: each block is as long, so the latest ends last.
void HistoryLoader::noteOlderBlockEnd() {
  delete _olderBlockEnd.data();
  // The extra millisecond matters because canRetryOlderMessages asks for a time strictly after the
  // deadline; fired exactly on it, the listeners would still find the block in place.
  _olderBlockEnd = _facade.clock().singleShot(int(kOlderRetryBlockMs) + 1, &_facade, [this] {
    // Cleared before the listeners run. One of them may ask for a page that fails and leads back
    // to noteOlderBlockEnd, whose delete must not hit the timer now calling.
    _olderBlockEnd.clear();
    notify();
  });
}

bool HistoryLoader::isLoadingOlderMessages(const QString &conversationId) const {
  return _olderLoading.contains(conversationId.trimmed());
}

bool HistoryLoader::canRetryOlderMessages(const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return false;
  const std::optional<qint64> after = _state.records.get(id, &ConversationRecord::olderRetryAfterMs);
  // No stored deadline means no block; at the deadline itself the block still holds.
  return !after || nowMs() > *after;
}

QString HistoryLoader::getOlderMessagesError(const QString &conversationId) const {
  return _state.records.value(conversationId.trimmed(), &ConversationRecord::olderError);
}

// Gives true only when the page added rows to the list. A refused call, a failure, an empty page
// or one with nothing but known rows gives false.
QCoro::Task<bool> HistoryLoader::loadOlderMessages(QString conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) co_return false;
  // Both revisions are taken at the start and checked again after the request, so a page that
  // arrives after a switch is not stored.
  const quint64 listRevision = _state.listLoadRevision;
  const quint64 selection = _state.selectionRevision;
  const QString account = resolveAccountIdByConversationId(id);
  if (!isConversationMessageLoadCurrent(account, id, listRevision, selection)) co_return false;
  if (_state.records.messages(id).isEmpty() || _olderLoading.contains(id) ||
      !hasMoreOlderMessages(id) || !canRetryOlderMessages(id))
    co_return false;

  QPointer<MessageProvider> owner(&_facade);
  const qint64 c = _state.records.value(id, &ConversationRecord::historyBeforeCreateTime, 0);
  const qint64 r = _state.records.value(id, &ConversationRecord::historyBeforeRowId, 0);
  const qint64 o = _state.records.value(id, &ConversationRecord::historyBeforeOfficialMs, 0);
  Pagination asked;
  asked.nextBeforeCreateTime = c;
  asked.nextBeforeRowId = r;
  asked.nextBeforeOfficialMs = o;
  // Kept to tell after the reply whether the backend moved the cursor on.
  const QString askedKey = asked.cursorKey();
  _olderLoading.insert(id);
  // Marks which list revision this page load belongs to, so the clean-up at the end can tell its
  // own mark from a later one.
  _state.records.record(id).olderLoadRevision = listRevision;
  _state.records.unset(id, &ConversationRecord::olderError);
  notify();

  const std::optional<QString> apiAccount = account.isEmpty() ? std::nullopt : std::optional<QString>(account);
  const std::optional<qint64> beforeCreate = c;
  // A row id or official time below 1 means that it is not known and is left out of the request,
  // while the create time is passed on even at 0.
  const std::optional<qint64> beforeRow = r >= 1 ? std::optional<qint64>(r) : std::nullopt;
  const std::optional<qint64> beforeOfficial = o >= 1 ? std::optional<qint64>(o) : std::nullopt;
  std::optional<json::object> reply;
  QString failure;
  try {
    // The remote argument is fixed at false here: the first load may use the remote fallback,
    // older pages do not.
    reply = co_await _facade.api().getCSChatMessages(apiAccount, id, false, beforeCreate, beforeRow, beforeOfficial);
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!owner) co_return false;
  bool grew = false;
  // Holds for all the handling below, since nothing there waits.
  const bool current = isConversationMessageLoadCurrent(account, id, listRevision, selection);
  ConversationRecords &s = _state.records;
  if (!reply) {
    // A failure that is no longer current passes silently, without an error or a block on the
    // conversation now shown.
    if (current) {
      s.record(id).olderError = tr("加载更早消息失败，请稍后重试");
      s.record(id).olderRetryAfterMs = nowMs() + kOlderRetryBlockMs;
      noteOlderBlockEnd();
      qCDebug(lcMessages).noquote() << "older page of" << id << "failed:" << failure;
    }
  } else if (current) {
    // With stored page 3, a reply that names no page is taken as page 4.
    const Pagination p = parsePagination(*reply, s.value(id, &ConversationRecord::historyPage, 1) + 1);
    QList<Message> page;
    if (const json::array *rows = json::asArray(json::find(*reply, "messages"))) {
      ChatMappingContext &context = _facade.mappingContext();
      page.reserve(qsizetype(rows->size()));
      for (const json::value &entry : *rows)
        if (const json::object *row = entry.if_object(); row && !row->empty())
          page.append(message_mapping::mapToChatMessage(*row, context));
    }
    page = message_merge::dedupeAndSort(page, nowMs());
    // An empty page that still claims more takes over the new cursor but counts as an error and
    // blocks the next try for a while, so listeners can't ask in a tight loop. If it claims no
    // more, the zeroed cursor ends the paging.
    if (page.isEmpty()) {
      ConversationRecord &held = s.record(id);
      held.historyHasMore = p.hasMore;
      held.historyBeforeCreateTime = p.hasMore ? p.nextBeforeCreateTime : 0;
      held.historyBeforeRowId = p.hasMore ? p.nextBeforeRowId : 0;
      held.historyBeforeOfficialMs = p.hasMore ? p.nextBeforeOfficialMs : 0;
      if (p.hasMore) {
        held.olderError = tr("加载更早消息失败，请稍后重试");
        held.olderRetryAfterMs = nowMs() + kOlderRetryBlockMs;
        noteOlderBlockEnd();
      }
      notify();
    } else {
      // The page's rows take the peers' known profiles before they join the list (the held
      // rows took them when they came or when the profile did), so the list is made once.
      applyKnownProfiles(page, _state.profiles, _facade.mediaUrlContext());
      const QList<Message> cached = s.messages(id);
      // The held keys stay valid while the cached list is the one they were taken from.
      HeldKeysEntry &keys = _olderHeldKeys[id];
      // Identity by data pointer and size is enough and spares a comparison of the rows. When it
      // fails, the keys are built anew from the whole list.
      if (keys.data != cached.constData() || keys.size != cached.size())
        keys.keys = message_merge::HeldKeys::of(cached);
      bool putInFront = false;
      const QList<Message> merged = message_merge::mergeOlderPage(page, cached, keys.keys, nowMs(), &putInFront);
      // Ties the keys to the merged list, so the next older page can reuse them if no other change
      // replaced the list.
      keys.data = merged.constData();
      keys.size = merged.size();
      s.setMessages(id, merged);
      // The shown list takes the page as one run at its top, without comparing the history.
      if (putInFront)
        _facade.messageModel()->noteEdit(id, cached, merged, MessageListModel::Edit::PutInFront,
                                         merged.size() - cached.size());
      const bool moved = p.cursorKey() != askedKey;
      grew = merged.size() > cached.size();
      ConversationRecord &held = s.record(id);
      held.historyPage = p.page;
      // Paging goes on only if something progressed. Asked with "1000|7|0" and answered with the
      // same cursor and no new row, the next request would be the same again, so has-more is
      // turned off and the error below says there is nothing more.
      held.historyHasMore = p.hasMore && (moved || grew);
      held.historyBeforeCreateTime = p.nextBeforeCreateTime;
      held.historyBeforeRowId = p.nextBeforeRowId;
      held.historyBeforeOfficialMs = p.nextBeforeOfficialMs;
      held.olderRetryAfterMs.reset();
      if (p.hasMore && !moved && !grew)
        held.olderError = tr("没有更多可加载的历史消息");
      else
        held.olderError.reset();
      // Only the page's peers can be new to the list.
      if (!account.isEmpty())
        runDetached(hydrateProfilesForMessages(account, id, listRevision, page, selection),
                    QStringLiteral("messages.olderProfiles"));
      notify();
    }
  }
  // Clean-up of this load only: an operator switch emptied the revision map.
  const std::optional<quint64> held = s.get(id, &ConversationRecord::olderLoadRevision);
  // Another revision in the record means that a later page load has taken over, and its mark and
  // loading state must stay. After a start at 4, a record now at 5 is left alone.
  if (!held || *held == listRevision) {
    s.unset(id, &ConversationRecord::olderLoadRevision);
    _olderLoading.remove(id);
    // The notice above went out while the conversation still counted as loading; this one lets
    // listeners see that it has ended.
    if (isConversationMessageLoadCurrent(account, id, listRevision, selection)) notify();
  }
  co_return grew;
}

bool HistoryLoader::isConversationHistoryLoading(const QString &conversationId, const QString &accountId) const {
  const QString id = conversationId.trimmed();
  const QString account = accountId.trimmed();
  for (auto it = _loadsInFlight.cbegin(); it != _loadsInFlight.cend(); ++it) {
    // Takes apart what loadKey joined: account first, conversation second. A blank account
    // argument accepts a load of any account.
    const QStringList parts = it.key().split(QLatin1Char('|'));
    if (parts.size() < 2) continue;
    if (parts.at(1) == id && (account.isEmpty() || parts.at(0) == account)) return true;
  }
  return false;
}

QList<Message> HistoryLoader::getMessages(const QString &conversationId) const {
  return _state.records.messages(conversationId);
}

// The account is not used; the conversation id alone picks the list.
QList<Message> HistoryLoader::getDisplayMessagesForConversation(const QString &, const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  return id.isEmpty() ? QList<Message>() : getMessages(id);
}

QList<QPair<QString, qint64>> HistoryLoader::getMessageCacheDiagnostics(const QString &accountId,
                                                                        const QString &conversationId) const {
  const QString account = accountId.trimmed();
  const ConversationRecords &c = _state.records;
  qint64 total = 0, conversations = 0, fallback = 0;
  // With a blank account the account figures stay 0, while the conversation's own count is still
  // given.
  if (!account.isEmpty()) {
    for (auto it = c.all().cbegin(); it != c.all().cend(); ++it) {
      const QString id = it.key().trimmed();
      // Only conversations that hold rows and resolve to this account are counted, so an empty
      // loaded history adds to neither figure.
      if (id.isEmpty() || !it->messages || it->messages->isEmpty() || resolveAccountIdByConversationId(id) != account)
        continue;
      total += it->messages->size();
      ++conversations;
    }
    fallback = _state.accountRecentMessages.value(account).size();
  }
  return {{QStringLiteral("conversation_count"), c.messages(conversationId.trimmed()).size()},
          {QStringLiteral("account_total_count"), total},
          {QStringLiteral("account_cached_conversations"), conversations},
          {QStringLiteral("account_fallback_count"), fallback}};
}

// ---- peer profiles of a loaded history -----------------------------------------------------

QCoro::Task<void> HistoryLoader::hydrateProfilesForMessages(QString accountId, QString conversationId,
                                                            std::optional<quint64> listLoadRevision,
                                                            QList<Message> messages,
                                                            std::optional<quint64> selectionRevision) {
  const QString account = accountId.trimmed();
  const QString id = conversationId.trimmed();
  if (account.isEmpty() || id.isEmpty() || messages.isEmpty() ||
      !isConversationMessageLoadCurrent(account, id, listLoadRevision, selectionRevision))
    co_return;
  // Peers whose rows lack an avatar or show a placeholder name, in message order.
  QStringList uids;
  // The set keeps a peer from being listed twice, while the list keeps the order of the messages.
  QSet<QString> seen;
  for (const Message &m : std::as_const(messages)) {
    const QString uid = m->senderId.trimmed();
    if (m->isMe || uid.isEmpty() || seen.contains(uid)) continue;
    if (m->avatar.value_or(QString()).trimmed().isEmpty() || chat_profile::isPlaceholderName(m->senderName, uid)) {
      // A peer is marked as seen only when a row calls for a profile. If the first row is complete
      // and a later one lacks an avatar, the peer is still picked.
      seen.insert(uid);
      uids.append(uid);
    }
  }
  if (uids.isEmpty()) co_return;
  // Passed along so that the hydration can test again later whether its result is still wanted.
  const std::function<bool()> current = [this, account, id, listLoadRevision, selectionRevision] {
    return isConversationMessageLoadCurrent(account, id, listLoadRevision, selectionRevision);
  };
  QCoro::Task<void> hydrate = _links.hydrateProfiles(account, uids, current, id);
  co_await std::move(hydrate);
}
