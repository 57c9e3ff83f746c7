/*
 * Turns keyword edits, submits and scrolling into paged user searches for one account, and runs
 * the follow and open actions of the result rows. performSearch() merges each page into the
 * candidate model, after which refreshExistingConversations() looks up which of those users
 * already have a conversation. The search and row actions are coroutines: they copy what they need
 * before co_await and check a QPointer to the panel afterwards, since it may be gone by then. A
 * cancel token and a generation number decide whether an answer still counts, so code that changes
 * the account or keyword cancels the running search as well.
 */
#include "features/home/tiktok_workspace/search/conversation_search_panel_state.h"

#include "core/models/dm_permission.h"
#include "core/models/relationship_records.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/services/api_service.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/services/http_client.h"
#include "core/services/network_access.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/dialogs/dm_permission_dialog.h"
#include "features/home/home_language.h"
#include "features/home/tiktok_workspace/search/conversation_search_rules.h"
#include "main/zir_ada_davov.h"

#include <QNetworkAccessManager>
#include <limits>
#include <QNetworkReply>
#include <QUrlQuery>

namespace cs = conversation_search;

namespace {

// The message a failure shows: an application failure's own text, an HTTP failure's
// message (its text form when it has none), anything else its text form.
QString failureMessage(const std::exception &e) {
  if (const auto *app = dynamic_cast<const AppException *>(&e)) return app->message();
  if (const auto *http = dynamic_cast<const HttpFailure *>(&e)) {
    // An empty transport message counts as missing, so the text form is used instead of showing a
    // blank error.
    if (http->transportMessage() && !http->transportMessage()->isEmpty()) return *http->transportMessage();
  }
  return QString::fromUtf8(e.what());
}

}  // namespace

// The running search request. Cancelling aborts its reply on the window's network manager
// (the HTTP layer then fails it as a cancellation) and marks it, so that an answer that was
// already on its way is dropped as well.
struct ConversationSearchPanelState::CancelHandle {
  bool cancelled = false;
  QString reason;
  QString accountId;
  QString keyword;
  qint64 offset = 0;

  // The token holds no reply, so the request is recognised by its address. Account "7", keyword
  // "anna" and offset 20 match a path ending in /chat/accounts/7/search-users with keyword=anna
  // and offset=20. A missing offset reads as 0.
  bool matches(const QNetworkReply &reply) const {
    const QUrl url = reply.url();
    const QString tail = QStringLiteral("/chat/accounts/%1/search-users").arg(accountId.trimmed());
    if (!url.path(QUrl::FullyDecoded).endsWith(tail)) return false;
    const QUrlQuery query(url);
    return query.queryItemValue(QStringLiteral("keyword"), QUrl::FullyDecoded) == keyword.trimmed() &&
           query.queryItemValue(QStringLiteral("offset")).toLongLong() == std::max<qint64>(offset, 0);
  }
};

ConversationSearchPanelState::ConversationSearchPanelState(QObject *parent)
    : QObject(parent), _candidates(new ConversationSearchCandidateModel(this)) {}

ConversationSearchPanelState::~ConversationSearchPanelState() { dispose(); }

WindowRuntime *ConversationSearchPanelState::runtime() const {
  // The lookup is repeated as long as it finds nothing, and again once the runtime is destroyed,
  // because the QPointer then turns null.
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

MessageProvider *ConversationSearchPanelState::messages() const {
  WindowRuntime *rt = runtime();
  ZirAdaDAVov *root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  return root ? root->messageProvider() : nullptr;
}

void ConversationSearchPanelState::componentComplete() {
  WindowRuntime *rt = runtime();
  // The hint, the account card and the rows are said again in the window's new language.
  followWindowLanguage(rt, this, [this] {
    _candidates->retranslate();
    emit accountChanged();
    emit searchChanged();
  });
  ZirAdaDAVov *root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  if (!root) return;  // a preview without a session
  if (MessageProvider *m = root->messageProvider())
    _messagesConnection = connect(m, &MessageProvider::changed, this, [this] { refreshExistingConversations(); });
  if (AccountProvider *a = root->accountProvider())
    _accountsConnection = connect(a, &AccountProvider::changed, this, &ConversationSearchPanelState::accountChanged);
  // QML has assigned the initial properties by now, so an account may already be set. The
  // connections above report only later changes, hence one forced refresh here.
  refreshExistingConversations(true);
  emit accountChanged();
}

void ConversationSearchPanelState::setAccountId(const QString &id) {
  if (_accountId == id) return;
  // Results belong to the account that searched them.
  cancelRunning(QStringLiteral("account_changed"));
  _accountId = id;
  // The cancelled search returns without touching the flags, so the busy state has to be cleared
  // here.
  resetResults();
  _errorMessage.clear();
  _hasError = false;
  // The rows are already gone, so this empties the table of existing conversations and stores the
  // new account's fingerprint.
  refreshExistingConversations(true);
  emit accountChanged();
  emit searchChanged();
}

bool ConversationSearchPanelState::canSearch() const { return cs::canSearchKeyword(_keyword); }

QString ConversationSearchPanelState::hintText() const { return cs::searchHintText(_keyword); }

QString ConversationSearchPanelState::resultState() const {
  // Rows win over every flag: if the second page fails with 20 rows shown, the state stays
  // "results" and only errorMessage tells of the failure. "searching" is tested before "empty"
  // because a running first search has _hasSearched set too.
  const bool none = _candidates->count() == 0;
  if (_isSearching && none) return QStringLiteral("searching");
  if (_hasError && none) return QStringLiteral("failed");
  if (none && _hasSearched) return QStringLiteral("empty");
  if (none) return QStringLiteral("start");
  return QStringLiteral("results");
}

// ---- account card ----------------------------------------------------------------------------

namespace {
std::optional<Account> accountOf(WindowRuntime *rt, const QString &id) {
  ZirAdaDAVov *root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  AccountProvider *accounts = root ? root->accountProvider() : nullptr;
  if (!accounts || id.isEmpty()) return std::nullopt;
  return accounts->getAccountById(id);
}
}  // namespace

QString ConversationSearchPanelState::accountName() const {
  const auto a = accountOf(runtime(), _accountId);
  return a ? a->displayName() : QString();
}

QString ConversationSearchPanelState::accountHandle() const {
  const auto a = accountOf(runtime(), _accountId);
  // An unknown account and an account with a blank id both end in the placeholder text.
  const QString id = a ? a->tiktokId.trimmed() : QString();
  return id.isEmpty() ? tr("未配置 TikTok ID") : u'@' + id;
}

QString ConversationSearchPanelState::accountAvatar() const {
  const auto a = accountOf(runtime(), _accountId);
  return a ? avatarUrl(a->avatar) : QString();
}

QString ConversationSearchPanelState::avatarUrl(const QString &value) const {
  WindowRuntime *rt = runtime();
  if (!rt || value.trimmed().isEmpty()) return {};
  const QString url = rt->service<DesktopResourceProxyService>().avatarUrl(value);
  return !url.isEmpty() && AvatarUtils::isValidUrl(url) ? url : QString();
}

QString ConversationSearchPanelState::accountArea() const {
  const auto a = accountOf(runtime(), _accountId);
  return a ? cs::localizedAreaName(a->areaName, a->areaCode) : QString();
}

// ---- keyword -----------------------------------------------------------------------------------

void ConversationSearchPanelState::cancelRunning(const QString &reason) {
  // With nothing running, lastCancelReason keeps the reason of the previous cancellation.
  if (!_cancelToken) return;
  // The member is emptied and the token marked before any abort(), because abort() can emit
  // finished() at once and the resumed search must already see itself as cancelled.
  std::shared_ptr<CancelHandle> token = std::move(_cancelToken);
  _cancelToken.reset();
  _lastCancelReason = reason;
  token->cancelled = true;
  token->reason = reason;
  if (WindowRuntime *rt = runtime()) {
    QNetworkAccessManager &manager = rt->service<NetworkAccess>().manager();
    // Replies are looked for among the network manager's direct children, and matches() keeps the
    // window's other requests running.
    for (QNetworkReply *reply : manager.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
      if (!reply->isFinished() && token->matches(*reply)) reply->abort();
    }
  }
}

void ConversationSearchPanelState::resetResults() {
  // Clears results, paging and busy flags together. The keyword and the error are left to the
  // callers, which treat them differently.
  _hasSearched = false;
  _isSearching = false;
  _isLoadingMore = false;
  _hasMore = false;
  _nextOffset = 0;
  _candidates->setCandidates({});
}

void ConversationSearchPanelState::keywordEdited(const QString &text) {
  const QString normalized = cs::normalizeKeyword(text);
  const bool searchable = cs::canSearchKeyword(normalized);
  cancelRunning(QStringLiteral("keyword_changed"));
  if (_disposed) return;
  _keyword = normalized;
  _errorMessage.clear();
  _hasError = false;
  // The reset is skipped only when there is nothing to clear: a searchable keyword, no search so
  // far and no rows. After a search for "anna", typing "annab" drops the old rows and the state
  // goes back to "start".
  if (!(searchable && !_hasSearched && _candidates->count() == 0)) resetResults();
  emit searchChanged();
}

void ConversationSearchPanelState::submit(const QString &text) {
  const QString normalized = cs::normalizeKeyword(text);
  if (_disposed) return;
  // The field's text usually went through keywordEdited() already, so an equal keyword needs no
  // signal. Otherwise _keyword must be set first, because performSearch() and hintText() read the
  // member, not the argument.
  if (normalized != _keyword) {
    _keyword = normalized;
    _errorMessage.clear();
    _hasError = false;
    emit searchChanged();
  }
  if (cs::canSearchKeyword(normalized)) {
    runDetached(performSearch(), QStringLiteral("ConversationSearchPanelState.submit"));
  } else if (WindowRuntime *rt = runtime()) {
    ToastHelper::of(*rt).info(hintText());
  }
}

void ConversationSearchPanelState::clear() {
  cancelRunning(QStringLiteral("cleared"));
  if (_disposed) return;
  _keyword.clear();
  resetResults();
  _errorMessage.clear();
  _hasError = false;
  // Sent once the state is empty, so a handler that reads the properties sees the cleared panel.
  emit keywordCleared();
  emit searchChanged();
}

void ConversationSearchPanelState::retry() {
  // performSearch() does its own checks and returns at once for a disposed panel or a keyword that
  // cannot be searched.
  runDetached(performSearch(), QStringLiteral("ConversationSearchPanelState.retry"));
}

void ConversationSearchPanelState::listScrolled(qreal distanceToEnd) {
  // A negative distance, as when the list overshoots its end, counts as 0 and loads. 220 still
  // loads, 221 does not.
  if (std::max<qreal>(0, distanceToEnd) <= kLoadMoreDistance) loadMoreIfNeeded();
}

void ConversationSearchPanelState::loadMoreIfNeeded() {
  // performSearch() tests these flags again, but testing them here avoids starting a coroutine for
  // every scroll step near the end.
  if (!_hasMore || _isSearching || _isLoadingMore) return;
  runDetached(performSearch(true), QStringLiteral("ConversationSearchPanelState.loadMore"));
}

void ConversationSearchPanelState::dispose() {
  // QML and the destructor may both call this; the second call ends here. Once the flag is set,
  // searches, row actions and conversation refreshes return early.
  if (_disposed) return;
  cancelRunning(QStringLiteral("panel_disposed"));
  _disposed = true;
  disconnect(_messagesConnection);
  disconnect(_accountsConnection);
}

// ---- search ------------------------------------------------------------------------------------

QCoro::Task<void> ConversationSearchPanelState::performSearch(bool loadMore) {
  if (!canSearch() || _disposed) co_return;
  // A load-more gives way to a request that is already running, whereas a first-page search goes
  // on and replaces it.
  if (loadMore && (_isSearching || _isLoadingMore || !_hasMore)) co_return;
  WindowRuntime *rt = runtime();
  if (!rt) co_return;

  cancelRunning(QStringLiteral("superseded"));
  // Taken before the first co_await, because the members can change while the request runs. The
  // generation tells an answer of this search from one that a newer search has overtaken.
  const int generation = ++_searchGeneration;
  const QString keyword = _keyword;
  const QString account = _accountId;
  const qint64 offset = loadMore ? _nextOffset : 0;
  auto token = std::make_shared<CancelHandle>();
  token->accountId = account;
  token->keyword = keyword;
  token->offset = offset;
  _cancelToken = token;

  _errorMessage.clear();
  _hasError = false;
  if (loadMore) {
    _isLoadingMore = true;
  } else {
    // Set at the start, so an answer without rows shows "empty" and not "start". Only a first-page
    // search clears rows and paging; a load-more keeps them, so its failure loses nothing.
    _hasSearched = true;
    _isSearching = true;
    _hasMore = false;
    _nextOffset = 0;
    _candidates->setCandidates({});
  }
  emit searchChanged();

  QPointer<ConversationSearchPanelState> self(this);
  std::optional<ApiService::CSConversationSearchResult> page;
  std::optional<QString> failure;
  try {
    // The offset is 64-bit here but the call takes an int, so larger values are capped at the int
    // maximum and cannot wrap to a negative one.
    page = co_await rt->service<ApiService>().searchCSConversationCandidates(
        account, keyword, int(std::min<qint64>(offset, std::numeric_limits<int>::max())));
  } catch (const HttpFailure &e) {
    // A cancellation is no error to show, and no member is touched. Callers such as
    // keywordEdited() and clear() reset the flags themselves.
    if (e.kind() == HttpFailureKind::cancel) co_return;
    failure = failureMessage(e);
  } catch (const std::exception &e) {
    failure = failureMessage(e);
  }
  // The token is owned by this coroutine as well, so it can be read even if the panel was
  // destroyed. It also drops an answer that arrived before the abort took effect.
  if (token->cancelled) co_return;
  // self must be tested first: the other two conditions read members of the panel.
  if (!self || self->_disposed || generation != self->_searchGeneration) co_return;
  // Cleared only if it is still this search's own token, so that a newer search stays cancellable.
  if (_cancelToken == token) _cancelToken.reset();
  if (failure) {
    // _hasMore and _nextOffset stay as they were: when the page at offset 20 fails, the next
    // scroll near the end asks for offset 20 again.
    _errorMessage = *failure;
    _hasError = true;
    _isSearching = false;
    _isLoadingMore = false;
    emit searchChanged();
    co_return;
  }
  QList<CSConversationSearchCandidate> incoming;
  incoming.reserve(page->candidates.size());
  for (const json::object &item : std::as_const(page->candidates))
    incoming.append(CSConversationSearchCandidate::fromJson(item));
  // A further page is merged with the rows on show, a first page with an empty list. As long as
  // the shown rows stay in front in the same order, setCandidates() inserts only the new ones and
  // the list keeps its place.
  const QList<CSConversationSearchCandidate> merged =
      cs::mergeCandidatesByUid(loadMore ? _candidates->candidates() : QList<CSConversationSearchCandidate>{}, incoming);
  _candidates->setCandidates(merged);
  _hasMore = page->hasMore;
  // The count passed is that of all merged rows, not of this page: 20 rows plus 20 incoming, 3 of
  // them with uids already shown, pass 37.
  _nextOffset = cs::nextOffsetAfter(page->nextOffset, merged.size());
  _isSearching = false;
  _isLoadingMore = false;
  // Forced, because the new rows need their lookup even though the account's conversations, and so
  // the fingerprint, did not change.
  refreshExistingConversations(true);
  emit searchChanged();
}

// ---- rows --------------------------------------------------------------------------------------

namespace {
// The peer uid of a conversation: its user id, else the other uid of a TikTok conversation
// id "0:1:<uid>:<uid>" (the one that is not the account's own, which the caller cannot
// tell apart here: both are offered).
bool conversationIsWith(const Conversation &c, const QString &uid) {
  // A user id that is present decides alone, and the conversation id is consulted only without
  // one. "0:1:55:99" splits into four parts and matches uid 55 as well as 99. The caller passes
  // uid already trimmed.
  const QString user = c->userId.trimmed();
  if (!user.isEmpty()) return user == uid;
  const QStringList parts = c->id.split(u':');
  return parts.size() == 4 && (parts.at(2) == uid || parts.at(3) == uid);
}
}  // namespace

QString ConversationSearchPanelState::latestConversationWith(MessageProvider &messages, const QString &accountId,
                                                             const QString &uid) {
  std::optional<Conversation> best;
  for (const Conversation &c : messages.getAllConversationsByAccount(accountId)) {
    if (!conversationIsWith(c, uid)) continue;
    // The strict comparison keeps the first of equals: with activity times 100, 300 and 300, the
    // second conversation is chosen.
    if (!best || c->lastActiveTimeMs > (*best)->lastActiveTimeMs) best = c;
  }
  return best ? (*best)->id.trimmed() : QString();
}

void ConversationSearchPanelState::refreshExistingConversations(bool force) {
  MessageProvider *m = messages();
  if (!m || _disposed) return;
  // Only a change of the account's list (ids, peers, activity) can change the answers.
  QByteArray fingerprint;
  for (const Conversation &c : m->getAllConversationsByAccount(_accountId)) {
    // The separator bytes keep neighbouring values apart; without them, id "ab" with user "c"
    // would give the same bytes as id "a" with user "bc".
    fingerprint += c->id.toUtf8() + '\x1f' + c->userId.toUtf8() + '\x1f' + QByteArray::number(c->lastActiveTimeMs) + '\x1e';
  }
  if (!force && fingerprint == _conversationFingerprint) return;
  _conversationFingerprint = fingerprint;
  QHash<QString, QString> byUid;
  // An empty fingerprint means the account has no conversations, so the lookups are skipped and
  // the empty table below clears what the rows showed.
  if (!fingerprint.isEmpty()) {
    for (const CSConversationSearchCandidate &c : _candidates->candidates()) {
      const QString uid = c.uid.trimmed();
      // A uid that was already found is not searched again, since each lookup walks through all
      // conversations of the account.
      if (uid.isEmpty() || byUid.contains(uid)) continue;
      const QString id = latestConversationWith(*m, _accountId, uid);
      if (!id.isEmpty()) byUid.insert(uid, id);
    }
  }
  _candidates->setExistingConversations(byUid);
}

void ConversationSearchPanelState::replaceCandidateFollowRelation(const QString &uid,
                                                                  const CSConversationSearchFollowerRelation &relation) {
  const QString key = uid.trimmed();
  const QList<CSConversationSearchCandidate> &rows = _candidates->candidates();
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // rows refers to the model's own list, which replaceAt() changes during the loop. Rows are
    // only exchanged, none are added or removed, so the index and size stay valid.
    if (rows.at(i).uid.trimmed() == key) _candidates->replaceAt(int(i), rows.at(i).copyWith(relation));
  }
}

void ConversationSearchPanelState::follow(int row) {
  if (row < 0 || row >= _candidates->count()) return;
  // Copied, not referenced: a new search can replace the rows while the request is still running.
  const CSConversationSearchCandidate c = _candidates->candidates().at(row);
  if (c.uid.trimmed().isEmpty() || c.followerRelation.isFollowedActive()) return;
  runDetached(handleCandidateFollow(c), QStringLiteral("ConversationSearchPanelState.follow"));
}

void ConversationSearchPanelState::open(int row) {
  if (row < 0 || row >= _candidates->count()) return;
  const CSConversationSearchCandidate c = _candidates->candidates().at(row);
  if (c.uid.trimmed().isEmpty()) return;
  runDetached(handleCandidateAction(c), QStringLiteral("ConversationSearchPanelState.open"));
}

void ConversationSearchPanelState::cardTapped(int row) {
  if (row < 0 || row >= _candidates->count()) return;
  const CSConversationSearchCandidate &c = _candidates->candidates().at(row);
  // A card without an existing conversation does not react, so a tap cannot create one. Creating
  // goes through open(), which does not ask for an existing id.
  if (_candidates->existingConversationId(c.uid).trimmed().isEmpty() || _candidates->isOpening(c.uid)) return;
  open(row);
}

QCoro::Task<void> ConversationSearchPanelState::handleCandidateFollow(CSConversationSearchCandidate candidate) {
  WindowRuntime *rt = runtime();
  if (!rt || _disposed) co_return;
  // The key is built from account and uid and computed once, so the removal at the end hits the
  // same entry even if the account changes in between.
  const QString key = cs::busyKey(_accountId, candidate.uid);
  if (_followingKeys.contains(key)) co_return;
  // Inserted before the first co_await, so a second click during the request finds the key and
  // returns.
  _followingKeys.insert(key);
  _candidates->setFollowing(candidate.uid, true);

  QPointer<ConversationSearchPanelState> self(this);
  QPointer<WindowRuntime> window(rt);
  const QString account = _accountId;
  std::optional<ApiService::CSConversationCandidateFollowResult> result;
  std::optional<QString> failure;
  try {
    result = co_await rt->service<ApiService>().followCSConversationCandidate(account, candidate.toJson());
  } catch (const std::exception &e) {
    failure = failureMessage(e);
  }
  if (!self) co_return;
  // A disposed panel or a vanished window skips the row update and the toasts, but the busy state
  // below is still cleared.
  if (!_disposed && window) {
    if (result) {
      const auto relation = CSConversationSearchFollowerRelation::fromJson(result->followerRelation);
      replaceCandidateFollowRelation(candidate.uid, relation);
      // Run detached, so the button does not stay busy until the four cache loads are done.
      runDetached(refreshRelationshipCachesAfterFollow(),
                  QStringLiteral("ConversationSearchPanelState.refreshRelationshipCaches"));
      ToastHelper::of(*window).success(cs::followToastText(candidate, result->alreadyFollowing));
    } else {
      ToastHelper::of(*window).error(tr("关注用户失败：%1").arg(failure.value_or(QString())));
    }
  }
  // Reached after success and failure alike. A key left behind would block any further follow of
  // this user under this account while the panel lives.
  _followingKeys.remove(key);
  _candidates->setFollowing(candidate.uid, false);
}

QCoro::Task<void> ConversationSearchPanelState::refreshRelationshipCachesAfterFollow() {
  MessageProvider *m = messages();
  if (!m) co_return;
  const QString account = _accountId;
  const int size = relationshipPageSize();
  // All four start at once; each failure is the caches' own business.
  auto summary = m->loadRelationshipSummary(account, true);
  auto followers = m->loadRelationshipMembersPage(account, true, 1, size, RelationshipPanelTab::followers);
  auto following = m->loadRelationshipMembersPage(account, true, 1, size, RelationshipPanelTab::following);
  auto mutuals = m->loadRelationshipMembersPage(account, true, 1, size, RelationshipPanelTab::mutuals);
  // Each task is awaited in its own try block, so a failed one does not keep the others from being
  // awaited. No member is read after the first co_await, so the panel may be gone by then.
  try {
    co_await std::move(summary);
  } catch (...) {
  }
  try {
    co_await std::move(followers);
  } catch (...) {
  }
  try {
    co_await std::move(following);
  } catch (...) {
  }
  try {
    co_await std::move(mutuals);
  } catch (...) {
  }
}

QCoro::Task<void> ConversationSearchPanelState::handleCandidateAction(CSConversationSearchCandidate candidate) {
  WindowRuntime *rt = runtime();
  MessageProvider *m = messages();
  if (!rt || !m || _disposed) co_return;
  const QString key = cs::busyKey(_accountId, candidate.uid);
  if (_openingKeys.contains(key)) co_return;
  _openingKeys.insert(key);
  _candidates->setOpening(candidate.uid, true);

  QPointer<ConversationSearchPanelState> self(this);
  QPointer<WindowRuntime> window(rt);
  ConversationTarget target{_accountId,       candidate.uid,    candidate.secUid, candidate.uniqueId,
                            candidate.nickname, candidate.avatar, kEntrySource};
  std::optional<RelationshipConversationOpenResult> result;
  // C++ does not allow co_await inside a catch block, so the handlers only store the outcome, and
  // the dialog is awaited after them.
  std::optional<DMPermissionResult> refused;
  std::optional<QString> failure;
  try {
    result = co_await m->ensureConversationByTargetAndOpen(std::move(target));
  } catch (const DMPermissionBlockedException &e) {
    refused = e.result();
  } catch (const std::exception &e) {
    failure = failureMessage(e);
  }
  if (!self) co_return;
  if (!_disposed && window) {
    if (result) {
      // Only a newly created conversation gets the toast, while conversationOpened is emitted for
      // an existing one too.
      if (result->created) {
        ToastHelper::of(*window).success(tr("私信会话创建成功，已为你打开聊天窗口"));
      }
      emit conversationOpened();
      if (!self) co_return;  // the host may have closed the panel at once
    } else if (refused) {
      // The row stays marked as opening until the dialog's task finishes. The panel can be
      // destroyed during that wait, so self is checked again before the keys are touched.
      co_await showDMPermissionBlockedDialog(this, *refused);
      if (!self) co_return;
    } else {
      ToastHelper::of(*window).error(tr("打开会话失败：%1").arg(failure.value_or(QString())));
    }
  }
  _openingKeys.remove(key);
  _candidates->setOpening(candidate.uid, false);
}
