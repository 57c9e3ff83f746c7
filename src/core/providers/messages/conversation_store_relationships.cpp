// The conversation store: the relationship panel of an account (follower, following, mutual
// and visitor counts, paged member lists with search, marking visitors read) and opening a
// DM conversation with a member. Summaries are cached per account, pages per page key; at
// most one request runs per account or key, and a second caller gets the cached value at
// once. Replies that an operator switch overtook are dropped.
#include <QPointer>
#include <QSet>

#include "core/json/chat_readers.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"

namespace {

// The newer of two conversations with one peer: later activity, then more unread messages;
// at a full tie the one met first stays.
bool isNewerConversation(const Conversation &candidate, const Conversation &held) {
  // Activity decides alone whenever it differs: a candidate active at 2000 with 0 unread beats a
  // held one at 1000 with 5 unread.
  if (conv::lastActiveMs(candidate) != conv::lastActiveMs(held))
    return conv::lastActiveMs(candidate) > conv::lastActiveMs(held);
  // The strict comparison returns false on equal counts, so a caller that replaces only on true
  // keeps the conversation it already holds.
  return conv::unreadCount(candidate) > conv::unreadCount(held);
}

}  // namespace

// ---- summary ------------------------------------------------------------------------------------------

QCoro::Task<std::optional<RelationshipPanelSummarySnapshot>> ConversationStore::loadRelationshipSummary(
    QString accountId, bool force) {
  // accountId is a by-value parameter so that it lives in the coroutine frame; a reference to a
  // caller's temporary could dangle after the first co_await.
  MessageState &s = _state;
  // The getters below trim as well, so " 42 " and "42" reach the same cache, loading and error
  // entries.
  accountId = accountId.trimmed();
  if (accountId.isEmpty()) co_return std::nullopt;
  // force bypasses this cached value only; it does not bypass the check for a running request that
  // follows.
  if (!force && s.relationshipSummaries.contains(accountId)) co_return s.relationshipSummaries.value(accountId);
  // A caller arriving during a request does not wait for it. On a first load nothing is cached
  // yet, so it receives nullopt, which therefore does not mean that the load failed.
  if (s.relationshipSummaryLoading.contains(accountId)) co_return getRelationshipSummary(accountId);
  s.relationshipSummaryLoading.insert(accountId);
  s.relationshipSummaryErrors.remove(accountId);
  notify();
  QPointer<MessageProvider> owner(&_facade);
  // s refers to live state, so the revision has to be copied before suspending; comparing the copy
  // with s.authRevision afterwards shows whether the operator changed meanwhile.
  const quint64 authRevision = s.authRevision;
  try {
    const json::object data = co_await _facade.api().getCSAccountRelationshipSummary(accountId);
    // alive() is tested first so that the short circuit keeps s from being read once the provider
    // is gone.
    if (!alive(owner) || authRevision != s.authRevision) co_return std::nullopt;
    // Parsing happens inside the try and before the insert, so a reply that makes it throw is
    // recorded like a failed request and leaves the earlier cached summary in place.
    const RelationshipPanelSummarySnapshot summary = RelationshipPanelSummarySnapshot::fromJson(data);
    s.relationshipSummaries.insert(accountId, summary);
    s.relationshipSummaryLoading.remove(accountId);
    notify();
    co_return summary;
  } catch (const std::exception &e) {
    // An overtaken failure still reaches the awaiting caller, but its text is not written into the
    // state that now belongs to another session.
    if (!alive(owner) || authRevision != s.authRevision) throw;
    // Only the error entry is added here. After a failed forced reload, an account can have both
    // an older summary and an error.
    s.relationshipSummaryErrors.insert(accountId, exceptionText(e));
    s.relationshipSummaryLoading.remove(accountId);
    notify();
    throw;
  }
}

std::optional<RelationshipPanelSummarySnapshot> ConversationStore::getRelationshipSummary(
    const QString &accountId) const {
  const auto it = _state.relationshipSummaries.constFind(accountId.trimmed());
  if (it == _state.relationshipSummaries.constEnd()) return std::nullopt;
  return *it;
}

bool ConversationStore::isRelationshipSummaryLoading(const QString &accountId) const {
  return _state.relationshipSummaryLoading.contains(accountId.trimmed());
}

// value() yields an empty string when no error is stored, so callers test for emptiness rather
// than for an optional.
QString ConversationStore::getRelationshipSummaryError(const QString &accountId) const {
  return _state.relationshipSummaryErrors.value(accountId.trimmed());
}

// ---- member pages ---------------------------------------------------------------------------------

QCoro::Task<std::optional<RelationshipMembersPageSnapshot>> ConversationStore::loadRelationshipMembersPage(
    QString accountId, bool force, int page, int pageSize, RelationshipPanelTab tab, QString search) {
  MessageState &s = _state;
  accountId = accountId.trimmed();
  if (accountId.isEmpty()) co_return std::nullopt;
  // Account, tab, page, page size and search all go into the key, so page 1 and page 2 of one list
  // load, fail and are cached independently. The getters must be given the same values to find the
  // entry.
  const QString key = relationship_records::membersCacheKey(accountId, tab, page, pageSize, search);
  if (!force && s.relationshipPages.contains(key)) co_return s.relationshipPages.value(key);
  // As with the summary, a second caller gets what is cached now, even when it asked for a forced
  // reload, and nullopt if this page was never loaded.
  if (s.relationshipPagesLoading.contains(key)) {
    const auto it = s.relationshipPages.constFind(key);
    co_return it == s.relationshipPages.constEnd() ? std::nullopt : std::optional(*it);
  }
  s.relationshipPagesLoading.insert(key);
  s.relationshipPageErrors.remove(key);
  notify();
  QPointer<MessageProvider> owner(&_facade);
  const quint64 authRevision = s.authRevision;
  try {
    const json::object data = co_await _facade.api().getCSAccountRelationshipMembers(
        accountId, page, pageSize, search, relationshipPanelTabName(tab));
    if (!alive(owner) || authRevision != s.authRevision) co_return std::nullopt;
    // The requested page and size are passed along with the reply. A throw here is stored as this
    // page's error, and a previously cached page survives.
    const RelationshipMembersPageSnapshot snapshot =
        relationship_records::readMembersPage(data, page, pageSize, _facade.mediaUrlContext());
    s.relationshipPages.insert(key, snapshot);
    s.relationshipPagesLoading.remove(key);
    notify();
    co_return snapshot;
  } catch (const std::exception &e) {
    if (!alive(owner) || authRevision != s.authRevision) throw;
    s.relationshipPageErrors.insert(key, exceptionText(e));
    s.relationshipPagesLoading.remove(key);
    notify();
    throw;
  }
}

std::optional<RelationshipMembersPageSnapshot> ConversationStore::getRelationshipMembersPage(
    const QString &accountId, int page, int pageSize, const QString &search, RelationshipPanelTab tab) const {
  const auto it =
      _state.relationshipPages.constFind(relationship_records::membersCacheKey(accountId, tab, page, pageSize, search));
  if (it == _state.relationshipPages.constEnd()) return std::nullopt;
  return *it;
}

bool ConversationStore::isRelationshipMembersLoading(const QString &accountId, int page, int pageSize,
                                                     const QString &search, RelationshipPanelTab tab) const {
  return _state.relationshipPagesLoading.contains(
      relationship_records::membersCacheKey(accountId, tab, page, pageSize, search));
}

// Reports the error stored for page 1 of the list; errors of later pages are held under their own
// keys.
std::optional<QString> ConversationStore::getRelationshipMembersError(const QString &accountId, int pageSize,
                                                                      const QString &search,
                                                                      RelationshipPanelTab tab) const {
  const auto it =
      _state.relationshipPageErrors.constFind(relationship_records::membersCacheKey(accountId, tab, 1, pageSize, search));
  if (it == _state.relationshipPageErrors.constEnd()) return std::nullopt;
  return *it;
}

// Builds one list from the pages already cached, without starting a request, and replaces each
// member's conversation summary with the local one where a local conversation exists.
QList<RelationshipMemberSnapshot> ConversationStore::getRelationshipMembersMergedItems(const QString &accountId,
                                                                                       int pageSize,
                                                                                       const QString &search,
                                                                                       RelationshipPanelTab tab,
                                                                                       int pageCount) const {
  QList<RelationshipMemberSnapshot> merged;
  if (pageCount < 1) return merged;
  const QString account = accountId.trimmed();
  // The newest local conversation per peer, found in one walk of the account's list.
  QHash<QString, Conversation> latestByPeer;
  for (const Conversation &c : getAllConversationsByAccount(account)) {
    const QString peer = resolveConversationPeerUid(account, conv::id(c), conv::userId(c));
    // Without this skip, conversations whose peer cannot be resolved would all compete for the one
    // empty key.
    if (peer.isEmpty()) continue;
    const auto held = latestByPeer.constFind(peer);
    if (held == latestByPeer.constEnd() || isNewerConversation(c, *held)) latestByPeer.insert(peer, c);
  }
  // The set spans all pages, because a member can turn up again on a later page if the list
  // shifted between two loads. The first occurrence keeps its position.
  QSet<QString> seen;
  for (int page = 1; page <= pageCount; ++page) {
    const auto it =
        _state.relationshipPages.constFind(relationship_records::membersCacheKey(account, tab, page, pageSize, search));
    // Stopping at the first gap keeps the result a continuous start of the list: with pages 1 and
    // 3 cached and pageCount 3, only page 1 is returned.
    if (it == _state.relationshipPages.constEnd()) break;
    for (const RelationshipMemberSnapshot &member : it->members) {
      const QString identity = member.identity();
      if (seen.contains(identity)) continue;
      seen.insert(identity);
      std::optional<RelationshipExistingConversationSnapshot> existing;
      if (!member.tiktokUid.isEmpty())
        if (const auto local = latestByPeer.constFind(member.tiktokUid); local != latestByPeer.constEnd())
          existing = buildRelationshipExistingConversationSnapshotFromConversation(*local);
      // The local conversation wins; the one delivered with the page is used only when no local
      // one was found.
      if (!existing) existing = member.existingConversation;
      // The cached member is const and stays as loaded; a copy is made only when the local summary
      // differs. If existing is empty, the member has none either and is appended unchanged.
      if (existing && existing != member.existingConversation) {
        RelationshipMemberSnapshot copy = member;
        copy.existingConversation = existing;
        merged.append(std::move(copy));
      } else {
        merged.append(member);
      }
    }
  }
  return merged;
}

// The server call comes first, so if it throws, the cached summary and pages stay untouched. After
// it succeeds, the affected entries are dropped and the summary is fetched again.
QCoro::Task<void> ConversationStore::markRelationshipVisitorsRead(QString accountId) {
  MessageState &s = _state;
  accountId = accountId.trimmed();
  if (accountId.isEmpty()) co_return;
  QPointer<MessageProvider> owner(&_facade);
  co_await _facade.api().markCSVisitorsRead(accountId);
  if (!alive(owner)) co_return;
  s.relationshipSummaries.remove(accountId);
  s.relationshipSummaryErrors.remove(accountId);
  // Matching by prefix removes the account's visitor pages without having to know which page
  // numbers, sizes or searches were cached.
  const QString prefix = relationship_records::visitorsKeyPrefix(accountId);
  // erase() returns the following iterator, so the loop advances by itself only when it keeps an
  // entry.
  for (auto it = s.relationshipPages.begin(); it != s.relationshipPages.end();)
    it = it.key().startsWith(prefix) ? s.relationshipPages.erase(it) : std::next(it);
  // A failed reload throws out of this method, although the visitors are already marked read and
  // the old entries are gone.
  co_await loadRelationshipSummary(accountId, true);
  // The reload suspended again, so the earlier alive check no longer holds.
  if (!alive(owner)) co_return;
  notify();
}

// ---- existing conversations and opening --------------------------------------------------------

std::optional<RelationshipExistingConversationSnapshot> ConversationStore::resolveLatestExistingConversationByTargetUid(
    const QString &accountId, const QString &uid) const {
  // Does for one peer what the merged list does for all peers with its hash, using the same peer
  // resolution and ordering, so both pick the same conversation.
  const QString account = accountId.trimmed(), peer = uid.trimmed();
  if (account.isEmpty() || peer.isEmpty()) return std::nullopt;
  std::optional<Conversation> best;
  for (const Conversation &c : getAllConversationsByAccount(account)) {
    if (resolveConversationPeerUid(account, conv::id(c), conv::userId(c)) != peer) continue;
    if (!best || isNewerConversation(c, *best)) best = c;
  }
  if (!best) return std::nullopt;
  return buildRelationshipExistingConversationSnapshotFromConversation(*best);
}

RelationshipExistingConversationSnapshot ConversationStore::buildRelationshipExistingConversationSnapshotFromConversation(
    const Conversation &conversation) const {
  RelationshipExistingConversationSnapshot s;
  // The id is set first because the fallback for the last message looks up the stored metadata by
  // it.
  s.conversationId = conv::id(conversation).trimmed();
  s.lastMessage = conv::lastMessageContent(conversation);
  if (s.lastMessage.isEmpty())
    s.lastMessage =
        chat_json::textOf(chat_json::find(_state.records.metaOrEmpty(s.conversationId), "last_message"));
  // A negative count is raised to zero, so -1 becomes 0 and 3 stays 3.
  s.unreadCount = std::max<qint64>(0, conv::unreadCount(conversation));
  return s;
}

QString ConversationStore::requireRelationshipConversationTargetUID(const RelationshipMemberSnapshot &member) const {
  const QString uid = member.tiktokUid.trimmed();
  if (uid.isEmpty()) throw AppException(tr("当前关系卡片缺少 TikTok UID，暂时无法创建私信会话"));
  return uid;
}

QCoro::Task<json::object> ConversationStore::ensureRelationshipConversationPayload(QString accountId,
                                                                                  RelationshipMemberSnapshot member) {
  ConversationTarget target;
  target.accountId = accountId;
  // Throws before any request is made if the member has no UID, which also covers callers that
  // come here directly.
  target.targetUid = requireRelationshipConversationTargetUID(member);
  target.avatar = member.avatarUrl;
  target.nickname = member.nickname;
  target.secUid = member.secUid;
  target.uniqueId = member.uniqueId;
  co_return co_await ensureConversationPayloadByTarget(std::move(target));
}

QCoro::Task<RelationshipConversationOpenResult> ConversationStore::ensureRelationshipConversationAndOpen(
    QString accountId, RelationshipMemberSnapshot member) {
  accountId = accountId.trimmed();
  if (accountId.isEmpty()) throw AppException(tr("accountId 不能为空"));
  // Checked ahead of both branches, so a member without a UID is refused even when it carries a
  // conversation id.
  const QString uid = requireRelationshipConversationTargetUID(member);
  // A known conversation id is opened directly; a missing or blank one leads to the path below,
  // which first has the conversation ensured and then opens it from the payload.
  if (member.existingConversation && !member.existingConversation->conversationId.trimmed().isEmpty())
    co_return co_await openExistingConversationByTarget(accountId, member.existingConversation->conversationId.trimmed(),
                                                        uid, member.existingConversation->lastMessage);
  QPointer<MessageProvider> owner(&_facade);
  // member is moved from here and must not be read afterwards.
  const json::object payload = co_await ensureRelationshipConversationPayload(accountId, std::move(member));
  // The result type has no empty state, so a provider that vanished during the wait is reported by
  // an exception instead of nullopt.
  if (!alive(owner)) throw AppException(QStringLiteral("disposed"));
  co_return openEnsuredConversation(accountId, payload);
}
