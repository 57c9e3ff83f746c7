// The conversation store's peer-profile cache: stored and reloaded per window, fetched with
// one shared request per account and uid and a 30 s cooldown after a failure, written into
// rows, messages and meta, and hydrated in batches of six after a list load.
#include <QPair>
#include <QSet>
#include <QVarLengthArray>
#include <vector>
#include <algorithm>

#include "core/models/chat_mapping_context.h"
#include "core/models/chat_profile_rules.h"
#include "core/models/conversation_mapping.h"
#include "core/models/user_profile_deactivated_exception.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_list_model.h"
#include "core/services/api_service.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

using ProfileResult = SharedResult<std::optional<ChatUserProfile>>;

namespace {

// Worth no request: a name or handle, an avatar and at least one count.
bool isProfileRichEnough(const ChatUserProfile &p) {
  return (!p->nickname.trimmed().isEmpty() || !p->uniqueId.trimmed().isEmpty()) && !p->avatarUrl.trimmed().isEmpty() &&
         (p->followerCount || p->followingCount || p->awemeCount || p->totalFavorited);
}

}  // namespace

// Finds the uid exactly as given, without trimming, and returns a profile of whatever age; how
// fresh it must be is for the caller to decide.
std::optional<ChatUserProfile> ConversationStore::cachedProfile(const QString &uid) const {
  const auto it = _state.profiles.constFind(uid);
  if (it == _state.profiles.constEnd()) return std::nullopt;
  return *it;
}

QString ConversationStore::profileCacheKey(const QString &accountId, const QString &uid) {
  return accountId.trimmed() + QLatin1Char('|') + uid.trimmed();
}

// Tells whether the cache changed, which decides about saving. A uid joins profileOrder only when
// it first enters the map, so it stands there once and keeps its place when its profile is
// replaced later.
bool ConversationStore::storeProfile(const QString &uid, const ChatUserProfile &profile) {
  const auto held = _state.profiles.constFind(uid);
  if (held == _state.profiles.cend()) {
    _state.profileOrder.append(uid);
  } else if (*held == profile) {
    return false;  // equal: leave the map (and storage it shares with the last save) alone
  }
  _state.profiles.insert(uid, profile);
  return true;
}

std::optional<ChatUserProfile> ConversationStore::findUserProfileBySecUID(const QString &secUid) const {
  const QString wanted = secUid.trimmed();
  if (wanted.isEmpty()) return std::nullopt;
  // Walks the order list instead of the hash, whose iteration order is arbitrary. Should two
  // profiles carry the same secUid, the one stored first is found each time.
  for (const QString &uid : _state.profileOrder) {
    const auto it = _state.profiles.constFind(uid);
    if (it != _state.profiles.constEnd() && (*it)->secUid.trimmed() == wanted) return *it;
  }
  return std::nullopt;
}

// ---- stored cache -----------------------------------------------------------------------------

QCoro::Task<void> ConversationStore::persistUserProfileCache() {
  // Saving what was saved last changes nothing: a flood of messages from peers whose
  // profiles are cached applies them again and again.
  if (_savedProfiles && *_savedProfiles == _state.profiles) co_return;
  // Noted before the write is waited for, so a profile arriving in the meantime differs from this
  // copy and is not mistaken for saved. A write that fails resets the note, or the next save would
  // see equal maps and skip.
  _savedProfiles = _state.profiles;
  QPointer<MessageProvider> owner(&_facade);
  ScopedPrefs &prefs = _facade.prefs();
  try {
    if (_state.profiles.isEmpty()) {
      co_await prefs.remove(kProfileCacheKey);
      co_return;
    }
    QList<ChatUserProfile> entries = _state.profiles.values();
    // Newest first, so that the cut below drops the profiles updated longest ago: with a limit of
    // 2 and times of 30, 10 and 20, those of 30 and 20 are stored. The map in memory keeps all of
    // them.
    std::sort(entries.begin(), entries.end(),
              [](const ChatUserProfile &a, const ChatUserProfile &b) { return a->updatedAtMs > b->updatedAtMs; });
    if (entries.size() > kProfileCacheLimit) entries.resize(kProfileCacheLimit);
    json::array list;
    list.reserve(size_t(entries.size()));
    for (const ChatUserProfile &p : entries) list.push_back(p.toJson());
    const bool written = co_await prefs.setString(kProfileCacheKey, QString::fromUtf8(json::serialize(list)));
    if (!written && owner) _savedProfiles.reset();  // not stored: the next save writes again
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "保存客户资料缓存失败:" << exceptionText(e);
    if (owner) _savedProfiles.reset();  // the next save writes again
  }
}

// Restores the cache in one step at the end: missing, unreadable or wrongly shaped text leaves the
// profiles in memory as they are. Entries that are not objects, lack a uid or are too old are
// skipped one by one, without giving up the rest.
void ConversationStore::loadPersistedUserProfileCache() {
  std::optional<QString> text;
  try {
    text = _facade.prefs().getString(kProfileCacheKey);
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "读取客户资料缓存失败:" << exceptionText(e);
    return;
  }
  if (!text || text->trimmed().isEmpty()) return;
  const auto parsed = json::tryParse(text->toUtf8());
  if (!parsed) {
    qCWarning(lcMessages).noquote() << "已保存的客户资料缓存不是 JSON";
    return;
  }
  const json::array *list = parsed->if_array();
  if (!list) return;
  const qint64 now = _facade.clock().nowMs();
  QHash<QString, ChatUserProfile> kept;
  QStringList order;
  for (const json::value &v : *list) {
    const json::object *map = v.if_object();
    if (!map || map->empty()) continue;
    const ChatUserProfile p = ChatUserProfile::fromJson(*map, now);
    const QString uid = p->uid;
    if (uid.isEmpty() || now - p->updatedAtMs > kProfileCacheMaxAgeMs) continue;
    // Should a uid occur twice, the later entry replaces the profile while the uid keeps its first
    // place, so the order list holds no duplicates.
    if (!kept.contains(uid)) order.append(uid);
    kept.insert(uid, p);
  }
  if (kept.isEmpty()) return;
  _state.profiles = kept;
  _state.profileOrder = order;
  notify();
}

// ---- fetching ------------------------------------------------------------------------------------

QCoro::Task<std::optional<ChatUserProfile>> ConversationStore::fetchUserProfileByUID(QString accountId, QString uid,
                                                                                      bool persistCache) {
  accountId = accountId.trimmed();
  uid = uid.trimmed();
  if (accountId.isEmpty() || uid.isEmpty() || _state.disposed) co_return std::nullopt;
  // Answers from the cache when asking again would bring little: the profile is rich enough, or
  // the account is deactivated. The second case needs its own test, because a deactivated profile
  // may lack the very fields the first one looks for.
  if (auto it = _state.profiles.constFind(uid);
      it != _state.profiles.constEnd() && ((*it)->isDeactivated || isProfileRichEnough(*it)))
    co_return *it;
  const QString key = profileCacheKey(accountId, uid);
  const qint64 now = _facade.clock().nowMs();
  // After a failure the same account and uid get nullopt at once until the cooldown is over: a
  // failure at 100000 ms with 30000 ms of cooldown blocks a call at 129999 and lets one at 130000
  // through.
  if (auto failed = _state.profileFetchFailedAtMs.constFind(key);
      failed != _state.profileFetchFailedAtMs.constEnd() && now - *failed < kProfileCooldownMs)
    co_return std::nullopt;
  _state.profileFetchFailedAtMs.remove(key);
  std::shared_ptr<ProfileResult> pending = _state.profileFetchesInFlight.value(key);
  if (!pending) {
    pending = std::make_shared<ProfileResult>();
    // Registered before the fetch starts, for the fetch removes the entry when it ends. Callers
    // that join later share the first one's persistCache choice, as theirs is not passed on.
    _state.profileFetchesInFlight.insert(key, pending);
    runDetached(runProfileFetch(accountId, uid, key, persistCache, pending), QStringLiteral("messages.profile"));
  }
  co_return co_await ProfileResult::wait(pending);
}

// Carries out one shared fetch: it waits for a turn, asks, stores what came and settles `result`.
// Each way out must settle it, since any number of callers may be waiting. After a wait `owner` is
// tested before a member is used.
QCoro::Task<void> ConversationStore::runProfileFetch(QString accountId, QString uid, QString key, bool persist,
                                                     std::shared_ptr<ProfileResult> result) {
  QPointer<MessageProvider> owner(&_facade);
  std::optional<ChatUserProfile> outcome;
  const bool turn = co_await waitProfileRequestTurn();
  if (!owner) {
    result->complete(std::nullopt);
    co_return;
  }
  try {
    // Without a turn the store is being disposed: nothing is asked.
    std::optional<json::object> reply;
    if (turn) reply = co_await _facade.api().getCollectUserProfileByUid(accountId, uid);
    if (owner && turn) {
      const qint64 now = _facade.clock().nowMs();
      if (auto mapped = chat_profile::mapProfileFromCollectResponse(reply ? &*reply : nullptr,
                                                                     _facade.mediaUrlContext(), now)) {
        // Stored under the uid the reply names, while the tables for running, finished and failed
        // fetches use the key of the uid that was requested. The cached profile is merged in
        // first.
        const QString replyUid = (*mapped)->uid;
        const ChatUserProfile merged = mapped->mergePreferNew(cachedProfile(replyUid));
        storeProfile(replyUid, merged);
        if (persist) queueProfileCacheSave();
        outcome = merged;
      }
    }
  } catch (const UserProfileDeactivatedException &) {
    if (owner) {
      // A deactivated account is an answer, not a failure: it is stored and returned like a
      // profile, without a cooldown. Later fetches then find isDeactivated in the cache and send
      // no request.
      ChatUserProfileFields fields;
      fields.uid = uid;
      fields.canMessage = false;
      fields.isDeactivated = true;
      fields.deactivatedReason = ChatUserProfile::deactivatedReasonText();
      fields.updatedAtMs = _facade.clock().nowMs();
      const ChatUserProfile merged = ChatUserProfile(fields).mergePreferNew(cachedProfile(uid));
      storeProfile(uid, merged);
      if (persist) queueProfileCacheSave();
      outcome = merged;
    }
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "客户资料未能获取:" << uid << exceptionText(e);
    if (owner && !_state.disposed) {
      const qint64 now = _facade.clock().nowMs();
      // The earlier success is forgotten along with noting the failure, so
      // hydrateSingleUserProfile and applyRecentlyFetchedProfile do not go on treating the peer as
      // freshly fetched.
      _state.profileFetchedAtMs.remove(key);
      _state.profileFetchFailedAtMs.insert(key, now);
      // Trimmed only when it has grown past 512 entries, and then only of failures older than the
      // cooldown, which no longer hold back a request. The table can stay above 512 while the
      // failures are recent.
      if (_state.profileFetchFailedAtMs.size() > 512) _state.profileFetchFailedAtMs.removeIf([now](auto it) {
        return it.value() < now - kProfileCooldownMs;
      });
    }
  }
  // Handed back exactly once for each turn granted, on success and on failure alike; without this
  // the number of running requests would stay high and the queue would stall.
  if (owner && turn) endProfileRequestTurn();
  // Only a fetch that brought a profile counts as done. A reply that maps to nothing notes neither
  // a success nor a failure, so the next call may ask again at once.
  if (owner && outcome) {
    const qint64 now = _facade.clock().nowMs();
    _state.profileFetchedAtMs.insert(key, now);
    if (_state.profileFetchedAtMs.size() > 512)
      _state.profileFetchedAtMs.removeIf([now](auto it) { return it.value() < now - kProfileCooldownMs; });
  }
  if (owner) {
    auto it = _state.profileFetchesInFlight.constFind(key);
    if (it != _state.profileFetchesInFlight.constEnd() && *it == result) _state.profileFetchesInFlight.remove(key);
  }
  // Comes last, after the entry has left the table: a waiter resumed here that asks again starts a
  // new fetch or meets the cache, and does not join this finished one.
  result->complete(outcome);
}

// Lets at most kProfileFetchesAtOnce requests run and queues the others in order of arrival. True
// means the caller holds a turn and has to end it; false means the store is being disposed and no
// request may be sent.
QCoro::Task<bool> ConversationStore::waitProfileRequestTurn() {
  if (_state.disposed) co_return false;
  if (_profileRequestsRunning < kProfileFetchesAtOnce) {
    ++_profileRequestsRunning;
    co_return true;
  }
  auto turn = std::make_shared<SharedResult<bool>>();
  _profileRequestTurns.append(turn);
  // Only the answer is read after the wait: the store may be gone by then.
  const bool granted = co_await SharedResult<bool>::wait(turn);
  co_return granted;
}

void ConversationStore::endProfileRequestTurn() {
  // The turn passes to the oldest request waiting; the count stays.
  if (!_state.disposed && !_profileRequestTurns.isEmpty()) {
    // With two turns allowed and a third request waiting, the first to finish resumes the third
    // and the count stays at 2; the next to finish finds nobody waiting and brings it to 1.
    // Lowering the count here as well would admit one request too many.
    _profileRequestTurns.takeFirst()->complete(true);
    return;
  }
  if (_profileRequestsRunning > 0) --_profileRequestsRunning;
  releaseProfileRequestTurns();
}

void ConversationStore::releaseProfileRequestTurns() {
  // The queue is emptied before the first waiter is told, so whatever a resumed waiter does to the
  // member cannot disturb this loop.
  for (const auto &turn : std::exchange(_profileRequestTurns, {})) turn->complete(false);
}

// ---- applying -------------------------------------------------------------------------------------

namespace {

// A conversation row under its peer's profile: the resolved name and avatar (the row's own
// avatar kept when none resolves); nullopt when neither changes.
std::optional<Conversation> rowWithPeerProfile(const Conversation &row, const chat_profile::PeerProfileRule &rule) {
  const QString name = rule.displayName(conv::userName(row), conv::userId(row).trimmed());
  const QString oldAvatar = conv::userAvatar(row);
  const QString avatar = rule.avatarUrl(oldAvatar);
  if (name == conv::userName(row) && avatar == oldAvatar) return std::nullopt;
  return conv::withPeer(row, name, avatar);
}

// The peer messages of one conversation's list under the rules of their senders; the list
// is replaced by a new one only when a message changed. `changedRows`: the rows replaced.
template <typename RuleOf>
bool applyToMessages(QList<Message> &list, const RuleOf &ruleOf, QList<qsizetype> *changedRows) {
  QList<Message> updated;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const Message &m = list.at(i);
    if (m->isMe) continue;
    const chat_profile::PeerProfileRule *rule = ruleOf(QStringView(m->senderId).trimmed());
    if (!rule) continue;
    if (auto next = rule->message(m)) {
      // The copy is made at the first change only, so a pass that alters nothing costs no
      // allocation. An empty `updated` can serve as the mark for this, because inside the loop the
      // list has at least one message.
      if (updated.isEmpty()) updated = list;
      updated[i] = std::move(*next);
      changedRows->append(i);
    }
  }
  if (updated.isEmpty()) return false;
  list = updated;
  return true;
}

// The same for the one message with `id` (the newest such, searched from the end, where a
// new message goes).
template <typename RuleOf>
bool applyToMessage(QList<Message> &list, const QString &id, const RuleOf &ruleOf) {
  // The first match from the end decides, even when it is the user's own message or needs no
  // change; an older message with the same id is not tried.
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    const Message &m = list.at(i);
    if (m->id != id) continue;
    if (m->isMe) return false;
    const chat_profile::PeerProfileRule *rule = ruleOf(QStringView(m->senderId).trimmed());
    if (!rule) return false;
    std::optional<Message> next = rule->message(m);
    if (!next) return false;
    list[i] = std::move(*next);
    return true;
  }
  return false;
}

}  // namespace

void ConversationStore::storeAppliedProfiles(const QHash<QString, ChatUserProfile> &byUid) {
  bool changed = false;
  // storeProfile stands on the left of the || so that it runs for each entry. With the operands
  // swapped, the first change would stop the remaining profiles from being stored.
  for (auto it = byUid.cbegin(); it != byUid.cend(); ++it) changed = storeProfile(it.key(), it.value()) || changed;
  saveAppliedProfilesIfNeeded(changed);
}

void ConversationStore::storeAppliedProfile(const QString &uid, const ChatUserProfile &profile) {
  saveAppliedProfilesIfNeeded(storeProfile(uid, profile));
}

void ConversationStore::saveAppliedProfilesIfNeeded(bool changed) {
  // The entry may have been stored by its fetch already: save whenever the cache differs
  // from the last save, not only when this call changed it. Profiles arriving together (a
  // flood of new peers) are saved once, after the events that brought them.
  if (!changed && !_profileSaveQueued && !_profileSaveRunning && _savedProfiles && *_savedProfiles == _state.profiles)
    return;
  queueProfileCacheSave();
}

// During a batch the rule for a peer is built once and reused while the profile stays equal;
// outside a batch it is built per call and the held ones are dropped. The shared pointer keeps a
// rule usable for its caller even after the table is cleared.
std::shared_ptr<const chat_profile::PeerProfileRule> ConversationStore::peerProfileRule(
    const QString &uid, const ChatUserProfile &profile) {
  if (!_state.chatEventBatchActive) {
    _batchRules.clear();
    return std::make_shared<const chat_profile::PeerProfileRule>(profile, _facade.mediaUrlContext());
  }
  // The serial tells one batch from the next even if no rule was asked for in between, when the
  // clearing above had no chance to run.
  if (_batchRulesSerial != _state.chatEventBatchSerial) {
    _batchRules.clear();
    _batchRulesSerial = _state.chatEventBatchSerial;
  }
  if (const auto held = _batchRules.constFind(uid); held != _batchRules.cend() && held->profile == profile)
    return held->rule;
  auto rule = std::make_shared<const chat_profile::PeerProfileRule>(profile, _facade.mediaUrlContext());
  _batchRules.insert(uid, BatchRule{profile, rule});
  return rule;
}

// Folds any number of requests into few writes: while a save is only queued nothing more is
// needed, and while one is running a flag asks for another round. Fifty peers stored in one turn
// of the event loop thus lead to one save.
void ConversationStore::queueProfileCacheSave() {
  if (_profileSaveRunning) {
    _profileSaveAgain = true;
    return;
  }
  if (_profileSaveQueued) return;
  _profileSaveQueued = true;
  // Posted to the facade's event queue, so the save runs after the current events. Qt drops the
  // call if the facade is destroyed first, which keeps the captured `this` from being used too
  // late.
  QMetaObject::invokeMethod(
      &_facade,
      [this] {
        _profileSaveQueued = false;
        runDetached(runProfileCacheSaves(), QStringLiteral("messages.profileCache"));
      },
      Qt::QueuedConnection);
}

QCoro::Task<void> ConversationStore::runProfileCacheSaves() {
  QPointer<MessageProvider> owner(&_facade);
  _profileSaveRunning = true;
  do {
    // Cleared before the write, not after it, so a request that arrives while this round sleeps or
    // writes sets it again and gets its own round.
    _profileSaveAgain = false;
    Clock &clock = _facade.clock();
    const qint64 since = clock.nowMs() - _lastProfileSaveMs;
    // Keeps saves apart: with a spacing of 5000 ms and the last save 2000 ms ago, it sleeps for
    // 3000. A negative last time means nothing was saved yet, and a negative difference means the
    // clock was set back; neither waits.
    if (_lastProfileSaveMs >= 0 && since >= 0 && since < kProfileSaveSpacingMs) {
      co_await clock.sleep(int(kProfileSaveSpacingMs - since));
      if (!owner) co_return;
    }
    _lastProfileSaveMs = clock.nowMs();
    co_await persistUserProfileCache();
    if (!owner) co_return;
  } while (_profileSaveAgain && !_state.disposed);
  _profileSaveRunning = false;
}

QString ConversationStore::metaPeerUid(const QString &conversationId, const json::object &meta) const {
  return resolveConversationPeerUid(json::text(json::find(meta, "account_id")), conversationId,
                                    json::text(json::find(meta, "participant_user_id")));
}

// Fills in three fields by different rules. An avatar already in the meta is kept and the
// profile's used only for a blank one, whereas the profile's handle replaces the held one: avatar
// "a" and handle "h" under a profile with "b" and "u" become "a" and "u".
bool ConversationStore::applyProfileToMeta(json::object &meta, const QString &peer, const ChatUserProfile &profile) {
  const QString oldName = json::text(json::find(meta, "participant_nickname"));
  const QString oldAvatar = json::text(json::find(meta, "participant_avatar"));
  const QString oldHandle = json::text(json::find(meta, "participant_username"));
  const QString name = chat_profile::resolveUserDisplayName(oldName, profile, peer, oldHandle);
  const QString avatar = !oldAvatar.isEmpty() ? oldAvatar : profile->avatarUrl.trimmed();
  const QString handle = !profile->uniqueId.isEmpty() ? profile->uniqueId : oldHandle;
  if (name == oldName && avatar == oldAvatar && handle == oldHandle) return false;
  meta["participant_nickname"] = json::str(name);
  meta["participant_avatar"] = json::str(avatar);
  meta["participant_username"] = json::str(handle);
  return true;
}

// Applies a set of profiles in one go and tells whether a row, message or meta changed, which is
// the caller's reason to notify; a change in the cache alone gives false. If a uid occurs twice,
// its last profile counts.
bool ConversationStore::applyProfilesToConversationAndMessages(const QList<QPair<QString, ChatUserProfile>> &pairs,
                                                               const QString &conversationId) {
  QHash<QString, ChatUserProfile> byUid;
  for (const auto &pair : pairs) {
    QString key = pair.first.trimmed();
    if (key.isEmpty()) key = pair.second->uid.trimmed();
    if (key.isEmpty()) continue;
    byUid.insert(key, pair.second);
  }
  if (byUid.isEmpty()) return false;
  storeAppliedProfiles(byUid);
  // Each peer through the row indexes: its rows, and the messages and meta of its
  // conversations. What else is cached (other conversations' histories) is not walked, so
  // the cost follows the peers answered, not all that is held.
  bool changed = false;
  for (auto it = byUid.cbegin(); it != byUid.cend(); ++it)
    changed = applyStoredProfileToPeer(it.key(), it.value(), conversationId, {}) || changed;
  return changed;
}

// The variant for one peer. A non-empty onlyMessageId narrows the work on messages to that one,
// which suits a new message in a long history; rows and meta are still covered in full.
bool ConversationStore::applyProfileToPeer(const QString &uid, const ChatUserProfile &profile,
                                           const QString &conversationId, const QString &onlyMessageId) {
  QString peer = uid.trimmed();
  if (peer.isEmpty()) peer = profile->uid.trimmed();
  if (peer.isEmpty()) return false;
  storeAppliedProfile(peer, profile);
  return applyStoredProfileToPeer(peer, profile, conversationId, onlyMessageId);
}

// Works in two passes: first the peer's rows in the visible list, the account lists and the
// selection, gathering conversation ids on the way, then the records of those ids. The hint adds a
// conversation that has no row yet.
bool ConversationStore::applyStoredProfileToPeer(const QString &peer, const ChatUserProfile &profile,
                                                 const QString &conversationId, const QString &onlyMessageId) {
  const std::shared_ptr<const chat_profile::PeerProfileRule> shared = peerProfileRule(peer, profile);
  const chat_profile::PeerProfileRule &rule = *shared;
  bool changed = false;
  // A peer has one conversation per account at most: a short list, no hashing.
  QVarLengthArray<QString, 4> conversations;
  auto addConversation = [&conversations](const QString &id) {
    if (!std::ranges::any_of(conversations, [&id](const QString &held) { return held == id; }))
      conversations.append(id);
  };
  if (const QString hint = conversationId.trimmed(); !hint.isEmpty()) addConversation(hint);
  auto applyRows = [&](QList<Conversation> &list, ConversationListIndex &index) {
    for (const qsizetype at : index.rowsOfPeer(list, peer)) {
      addConversation(conv::id(list.at(at)).trimmed());
      if (auto next = rowWithPeerProfile(list.at(at), rule)) {
        // Replaced through the index and not by writing to the list directly, so that the index
        // stays in step with the rows it describes.
        index.replaceRow(list, at, *next);
        changed = true;
      }
    }
  };
  applyRows(_state.conversations, _state.visibleListIndex);
  for (auto list = _state.accountConversations.begin(); list != _state.accountConversations.end(); ++list)
    applyRows(*list, _state.accountListIndex(list.key()));
  // The selection is a copy of its own and not a reference into a list, so it has to be updated
  // separately or the open conversation would keep the old name.
  if (_state.selectedConversation && conv::userId(*_state.selectedConversation).trimmed() == peer) {
    addConversation(conv::id(*_state.selectedConversation).trimmed());
    if (auto next = rowWithPeerProfile(*_state.selectedConversation, rule)) {
      _state.selectedConversation = next;
      changed = true;
    }
  }
  auto ruleOf = [&rule, &peer](QStringView sender) -> const chat_profile::PeerProfileRule * {
    return sender == peer ? &rule : nullptr;
  };
  for (const QString &id : std::as_const(conversations)) {
    ConversationRecord *held = _state.findRecord(id);
    if (!held) continue;
    if (held->messages && onlyMessageId.isEmpty()) {
      // The shown conversation's list model takes the rows replaced as they are.
      const QList<Message> before = *held->messages;
      QList<qsizetype> rows;
      if (applyToMessages(*held->messages, ruleOf, &rows)) {
        _facade.messageModel()->noteReplacedRows(id, before, *held->messages, rows);
        changed = true;
      }
    } else if (held->messages) {
      changed = applyToMessage(*held->messages, onlyMessageId, ruleOf) || changed;
    }
    if (held->meta) changed = applyProfileToPeerMeta(id, *held->meta, peer, profile) || changed;
  }
  return changed;
}

// Remembers the last run that changed nothing, with everything it had read. In a run of messages
// from one peer the same inputs come again and again, and the comparison then replaces resolving
// the peer and the name. The account's own uid is compared too, as it takes part in resolving the
// peer.
bool ConversationStore::applyProfileToPeerMeta(const QString &conversationId, json::object &meta, const QString &peer,
                                               const ChatUserProfile &profile) {
  // What metaPeerUid and applyProfileToMeta read: the account's own TikTok uid besides.
  static constexpr std::string_view kRead[] = {"account_id", "participant_user_id", "participant_nickname",
                                               "participant_avatar", "participant_username"};
  std::array<const json::value *, std::size(kRead)> read{};
  for (std::size_t i = 0; i < read.size(); ++i) read[i] = json::find(meta, kRead[i]);
  const QString account = json::text(read[0]).trimmed();
  const QString ownUid = account.isEmpty() ? QString() : _facade.mappingContext().tiktokUidForAccount(account);
  const auto sameAsRead = [&read](const std::array<json::value, 5> &held) {
    for (std::size_t i = 0; i < read.size(); ++i) {
      // A missing key reads as null does: "" for both rules.
      const bool missing = !read[i];
      if (missing ? !held[i].is_null() : held[i] != *read[i]) return false;
    }
    return true;
  };
  if (_ruledMeta && _ruledMeta->conversationId == conversationId && _ruledMeta->peer == peer &&
      _ruledMeta->ownUid == ownUid && _ruledMeta->profile == profile && sameAsRead(_ruledMeta->values))
    return false;
  _ruledMeta.reset();
  if (metaPeerUid(conversationId, meta) == peer && applyProfileToMeta(meta, peer, profile)) return true;
  // `read` still points into the meta here, which holds because applyProfileToMeta returned false
  // without writing; after a change the method has already left. The values are copied, since
  // later writes to the meta would leave such pointers stale.
  RuledMeta ruled{conversationId, peer, profile, ownUid, {}};
  for (std::size_t i = 0; i < read.size(); ++i)
    if (read[i]) ruled.values[i] = *read[i];
  _ruledMeta = std::move(ruled);
  return false;
}

// ---- hydration -----------------------------------------------------------------------------------

QCoro::Task<void> ConversationStore::hydrateConversationProfiles(QString accountId, QList<Conversation> rows,
                                                                 std::optional<quint64> listLoadRevision) {
  accountId = accountId.trimmed();
  if (accountId.isEmpty() || rows.isEmpty() || !isConversationLoadCurrent(listLoadRevision, accountId)) co_return;
  QStringList uids;
  // Picks the peers worth asking for: those without an avatar or with a placeholder name, each
  // once. The uid "system" is passed over, as are rows without a peer.
  for (const Conversation &row : rows) {
    const QString uid = conv::userId(row).trimmed();
    if (uid.isEmpty() || uid == QLatin1String("system") || uids.contains(uid)) continue;
    if (conv::userAvatar(row).trimmed().isEmpty() || chat_profile::isPlaceholderName(conv::userName(row), uid))
      uids.append(uid);
  }
  // Asked again between batches, so a newer list load or another account stops the rest. It
  // captures `this`, so hydrateProfiles has to call it only after its own check that the owner is
  // alive.
  const std::function<bool()> current = [this, listLoadRevision, accountId] {
    return isConversationLoadCurrent(listLoadRevision, accountId);
  };
  co_await hydrateProfiles(accountId, uids, current);
}

QCoro::Task<void> ConversationStore::hydrateProfiles(QString accountId, QStringList uids,
                                                     std::function<bool()> current, QString conversationId) {
  QPointer<MessageProvider> owner(&_facade);
  if (uids.isEmpty()) co_return;
  QList<QPair<QString, ChatUserProfile>> kept;
  // Goes through the uids in groups: 14 of them in groups of six make 6, 6 and 2. If the load is
  // no longer current, nothing is applied, though the profiles fetched so far remain in the cache.
  for (qsizetype start = 0; start < uids.size(); start += kProfileBatch) {
    if (!alive(owner) || !current()) co_return;
    const QStringList batch = uids.mid(start, kProfileBatch);
    std::vector<QCoro::Task<std::optional<ChatUserProfile>>> fetches;
    // The whole group is started before the first answer is awaited, so its requests can overlap.
    // Saving is turned off per fetch, because applying the results at the end asks for one save.
    for (const QString &uid : batch) fetches.push_back(fetchUserProfileByUID(accountId, uid, false));
    for (size_t i = 0; i < fetches.size(); ++i) {
      std::optional<ChatUserProfile> p = co_await std::move(fetches[i]);
      if (!owner) co_return;
      if (p) kept.append({batch.at(qsizetype(i)), *p});
    }
    if (!alive(owner) || !current()) co_return;
  }
  if (kept.isEmpty()) co_return;
  // Applied after the last group in a single call, so a list with many incomplete peers notifies
  // once and not once per profile.
  if (applyProfilesToConversationAndMessages(kept, conversationId) && current()) notify();
}

QCoro::Task<void> ConversationStore::hydrateSingleUserProfile(QString accountId, QString uid, QString conversationId) {
  QPointer<MessageProvider> owner(&_facade);
  if (_state.disposed) co_return;
  std::optional<ChatUserProfile> p;
  // Every new message of a peer lands here: a peer asked moments ago is not asked again
  // (a profile that is not rich enough would otherwise be fetched once per message).
  const QString key = profileCacheKey(accountId, uid);
  // A success within the cooldown is answered from the cache without a request. The profile is
  // still applied below, since the new message may not carry the resolved name and avatar yet.
  const auto fetched = _state.profileFetchedAtMs.constFind(key);
  if (fetched != _state.profileFetchedAtMs.cend() && _facade.clock().nowMs() - *fetched < kProfileCooldownMs) {
    p = cachedProfile(uid.trimmed());
  } else {
    // The peer's earlier message in this conversation waits for the same answer and applies
    // it to the whole conversation, this message included: one waiter is enough.
    const HashedText waiting(key + QLatin1Char('|') + conversationId.trimmed());
    if (_profileHydrationsWaiting.contains(waiting)) co_return;
    _profileHydrationsWaiting.insert(waiting);
    std::optional<std::optional<ChatUserProfile>> answer;
    try {
      answer = co_await fetchUserProfileByUID(accountId, uid, false);
    } catch (...) {
      // Also removed on failure, or later messages of this peer in this conversation would find a
      // waiter that no longer exists and give up.
      if (owner) _profileHydrationsWaiting.remove(waiting);
      throw;
    }
    if (!owner) co_return;
    _profileHydrationsWaiting.remove(waiting);
    p = *answer;
  }
  if (!p || !alive(owner)) co_return;
  if (applyProfileToPeer(uid, *p, conversationId)) notify();
}

// True means the peer was fetched within the cooldown, not that something changed; it is returned
// even if the profile made no difference. False means there was no such fetch, or the store is
// disposed, and nothing was applied.
bool ConversationStore::applyRecentlyFetchedProfile(const QString &accountId, const QString &uid,
                                                    const QString &conversationId, const QString &messageId) {
  if (_state.disposed) return false;
  const auto fetched = _state.profileFetchedAtMs.constFind(profileCacheKey(accountId, uid));
  if (fetched == _state.profileFetchedAtMs.cend() || _facade.clock().nowMs() - *fetched >= kProfileCooldownMs)
    return false;
  const std::optional<ChatUserProfile> p = cachedProfile(uid.trimmed());
  if (p && applyProfileToPeer(uid, *p, conversationId, messageId)) {
    // Within a batch only a flag is raised, so many messages lead to one notification and not to
    // one each.
    if (_state.chatEventBatchActive)
      _state.live.chatEventBatchNeedsNotify = true;
    else
      notify();
  }
  return true;
}

// Starts at most five fetches, for the first rows whose avatar is missing or expired. Rows with a
// good avatar or no known peer do not use up the allowance, so the five may lie far down the list.
void ConversationStore::warmUpConversationProfiles(const QString &accountId, const QList<Conversation> &list) {
  int started = 0;
  for (const Conversation &c : list) {
    if (started >= 5) break;
    if (!AvatarUtils::isExpiredOrMissingUrl(conv::userAvatar(c), _facade.clock().nowMs())) continue;
    const QString uid = resolveConversationPeerUid(
        accountId, conv::id(c),
        json::text(json::find(_state.records.metaOrEmpty(conv::id(c)), "participant_user_id")));
    if (uid.isEmpty()) continue;
    ++started;
    runDetached(prefetchConversationProfile(accountId, uid), QStringLiteral("messages.profile"));
  }
}

QCoro::Task<void> ConversationStore::prefetchConversationProfile(QString accountId, QString uid) {
  QPointer<MessageProvider> owner(&_facade);
  const std::optional<ChatUserProfile> p = co_await fetchUserProfileByUID(accountId, uid);
  if (!p || !alive(owner)) co_return;
  if (applyProfilesToConversationAndMessages({{uid, *p}})) notify();
}

bool ConversationStore::isConversationUserProfileLoading(const QString &accountId,
                                                         const QString &conversationId) const {
  const QString account = accountId.trimmed(), id = conversationId.trimmed();
  if (account.isEmpty() || id.isEmpty()) return false;
  const QString peer = resolveConversationPeerUid(
      account, id, json::text(json::find(_state.records.metaOrEmpty(id), "participant_user_id")));
  if (peer.isEmpty()) return false;
  const QString key = profileCacheKey(account, peer);
  // Either kind of work counts as loading: a manual refresh, which has its own set, or a shared
  // fetch started by any of the hydration paths.
  return _state.profilesRefreshing.contains(key) || _state.profileFetchesInFlight.contains(key);
}

QString ConversationStore::resolveConversationPeerUid(const QString &accountId, const QString &conversationId,
                                                      const QString &fallbackUid) const {
  return conversation_mapping::resolveConversationPeerUid(_facade.mappingContext(), accountId, conversationId,
                                                         fallbackUid);
}

// ---- manual refresh ---------------------------------------------------------------------------------

bool ConversationStore::isRefreshingProfile(const QString &accountId, const QString &uid) const {
  return _state.profilesRefreshing.contains(profileCacheKey(accountId, uid));
}

std::optional<ChatUserProfileSnapshot> ConversationStore::getConversationUserProfile(
    const QString &conversationId) const {
  return conversation_mapping::conversationUserProfile(conversationId, _facade.mappingContext());
}

std::optional<Conversation> ConversationStore::findConversationById(const QString &conversationId) const {
  return _state.findConversation(conversationId);
}

// Rows and messages receive the merged profile and not the incoming one, so that they agree with
// what the cache now holds.
void ConversationStore::mergeStoreAndApplyProfile(const QString &uid, const ChatUserProfile &incoming) {
  const ChatUserProfile merged = incoming.mergePreferNew(cachedProfile(uid));
  storeProfile(uid, merged);
  if (applyProfilesToConversationAndMessages({{uid, merged}})) notify();
}

QCoro::Task<std::optional<ChatUserProfileSnapshot>> ConversationStore::refreshConversationUserProfile(
    QString accountId, QString conversationId) {
  QPointer<MessageProvider> owner(&_facade);
  accountId = accountId.trimmed();
  conversationId = conversationId.trimmed();
  if (accountId.isEmpty() || conversationId.isEmpty() || _state.disposed) co_return std::nullopt;
  // The meta as it stands now: the deactivated entry keeps what it names of the peer.
  const json::object metaAtStart = _state.records.metaOrEmpty(conversationId);
  const QString peer =
      resolveConversationPeerUid(accountId, conversationId, json::text(json::find(metaAtStart, "participant_user_id")));
  if (peer.isEmpty()) co_return std::nullopt;
  const QString key = profileCacheKey(accountId, peer);
  // Marked and announced before the first wait, so isRefreshingProfile() is true for as long as
  // the refresh takes. The mark is removed near the end, after errors too.
  _state.profilesRefreshing.insert(key);
  notify();

  bool deactivated = false;
  try {
    const std::optional<json::object> record = co_await refreshConversationMetaFromServer(accountId, conversationId);
    if (!alive(owner)) co_return std::nullopt;
    if (record && !record->empty()) {
      Conversation row;
      // A conversation found in no list gets a blank row with the known ids, because the
      // normalising step below needs one. This row serves the meta only and is not added to a
      // list.
      if (auto found = findConversationById(conversationId)) {
        row = *found;
      } else {
        MessageFields empty;
        empty.isRead = true;
        ConversationFields blank;
        blank.id = conversationId;
        blank.accountId = accountId;
        blank.userId = peer;
        blank.lastMessage = Message(empty);
        row = Conversation(blank);
      }
      // Starts from the meta as it is now and not from metaAtStart, so changes made during the
      // wait survive; the server's keys are then laid over it.
      json::object merged = _state.records.metaOrEmpty(conversationId);
      for (const auto &entry : *record) merged[entry.key()] = entry.value();
      // The name falls back step by step: the server's nickname, then its handle, then the name
      // the row already had. The avatar likewise tries the server's value before the row's.
      QString name = json::text(json::find(*record, "participant_nickname")).trimmed();
      if (name.isEmpty()) name = json::text(json::find(*record, "participant_username")).trimmed();
      if (name.isEmpty()) name = conv::userName(row);
      const QString rowAvatar = conv::userAvatar(row);
      const QString avatar = chat_profile::resolveAvatarUrlFromCandidates(
          {json::find(*record, "participant_avatar"), rowAvatar}, _facade.mediaUrlContext());
      ConversationChanges changes;
      changes.accountId = accountId;
      changes.userId = peer;
      changes.userName = name;
      if (!avatar.isEmpty()) changes.userAvatar = avatar;
      _state.records.record(conversationId)
          .keepMeta(keptMetaKeys(conversation_mapping::normalizeConversationMetaSnapshot(
              row.copyWith(changes), merged, _facade.mappingContext())));
    }
    // Calls the service directly and not through fetchUserProfileByUID, so neither a rich cached
    // profile nor the cooldown after a failure holds back a refresh asked for by hand.
    const std::optional<json::object> reply = co_await _facade.api().getCollectUserProfileByUid(accountId, peer);
    if (!alive(owner)) co_return std::nullopt;
    if (auto mapped = chat_profile::mapProfileFromCollectResponse(reply ? &*reply : nullptr,
                                                                   _facade.mediaUrlContext(),
                                                                   _facade.clock().nowMs()))
      mergeStoreAndApplyProfile(peer, *mapped);
  } catch (const UserProfileDeactivatedException &) {
    deactivated = true;
  } catch (const std::exception &e) {
    // A failure is logged and not passed on: the caller still gets the profile as far as it is
    // known. If the meta request is the one that fails, the profile request is not made.
    qCWarning(lcMessages).noquote() << "客户资料未能刷新:" << peer << exceptionText(e);
  }
  if (!alive(owner)) co_return std::nullopt;
  // Handled after the try block, with a profile built from the meta as it was at the start, so the
  // peer's name, handle and avatar remain visible although the service no longer gives them.
  if (deactivated) {
    auto metaText = [&metaAtStart](const char *key) { return json::text(json::find(metaAtStart, key)).trimmed(); };
    ChatUserProfileFields fields;
    fields.uid = peer;
    fields.secUid = metaText("participant_sec_uid");
    fields.uniqueId = metaText("participant_username");
    fields.nickname = metaText("participant_nickname");
    fields.avatarUrl = metaText("participant_avatar");
    fields.canMessage = false;
    fields.isDeactivated = true;
    fields.deactivatedReason = ChatUserProfile::deactivatedReasonText();
    fields.updatedAtMs = _facade.clock().nowMs();
    mergeStoreAndApplyProfile(peer, ChatUserProfile(fields));
  }
  std::optional<ChatUserProfileSnapshot> result = getConversationUserProfile(conversationId);
  _state.profilesRefreshing.remove(key);
  notify();
  co_return result;
}
