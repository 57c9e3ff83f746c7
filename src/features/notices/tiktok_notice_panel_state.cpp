/*
 * Feeds the TikTok notice panel: it turns the providers' data and the operator's filters into card
 * rows, a type menu, header and empty-state texts, and the notice the composer answers. Provider
 * signals ask _rebuilds for a pass, filter changes call rebuild() directly, and rebuild() derives
 * everything from the current state. Card actions look a notice up by its key and hand a copy to a
 * detached coroutine, which checks after its waits that the panel still exists and reports by
 * toast. They need the store, so bind() or componentComplete() has to come first. _typeSerial ties
 * a type load to the choice that began it, and _isSending keeps a reply under way from being
 * disturbed.
 */
#include "tiktok_notice_panel_state.h"

#include <QCoreApplication>
#include <exception>

#include "core/models/dm_permission.h"
#include "core/models/relationship_records.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/tiktok_notice_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/crash_hook.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/dialogs/dm_permission_dialog.h"
#include "features/notices/notice_read_mark.h"
#include "features/notices/notice_rules.h"
#include "features/notices/notice_time_format.h"

using notice_rules::kAll;

namespace {


}  // namespace

// The models and the detail object are children of the panel, so Qt deletes them with it.
// rebuild() and openDetails() use them without a null check and rely on their being made here.
TikTokNoticePanelState::TikTokNoticePanelState(QObject *parent)
    : QObject(parent),
      _notices(new TikTokNoticeListModel(this)),
      _types(new TikTokNoticeTypeModel(this)),
      _detail(new NotificationDetail(this)) {}

// The connected lambdas capture this, and QObject's own disconnection happens in the base
// destructor, after the members of this class are gone. Cutting them here keeps a late signal from
// reaching scheduleRebuild() at that point.
TikTokNoticePanelState::~TikTokNoticePanelState() {
  for (const auto &c : _connections) disconnect(c);
}

// An explicitly set runtime wins over the one found through the object. The result may be null, so
// check it before use; start() leaves that check to its callers.
WindowRuntime *TikTokNoticePanelState::runtime() const {
  return _runtime ? _runtime : WindowRuntime::fromObject(this);
}

// The scope is settled first because rebuild() filters by it. Without a runtime nothing is bound,
// built or started.
void TikTokNoticePanelState::componentComplete() {
  _complete = true;
  // An account id given at creation decides the scope at once: "a1" scopes the panel to that
  // account, while a blank id leaves all accounts shown and the question open for setAccountId().
  _scopeToAccount = !_accountId.trimmed().isEmpty();
  _scopeDecided = _scopeToAccount;
  WindowRuntime *rt = runtime();
  if (!rt) return;
  // A store bound earlier is kept, together with the message and account providers that came with
  // it.
  if (!_store) {
    // The window's holders, as its root made them (tests bind their own).
    bind(&rt->service<TikTokNoticeProvider>(), rt->find<MessageProvider>(), rt->find<AccountProvider>());
  }
  // Builds directly instead of waiting for the pass bind() has asked for.
  rebuild();
  // A panel on standby is filled but not started; setStandby(false) does that later.
  if (!_standby) start();
}

// The flag is set before applyHold(), which reads it. If standby ends before the component is
// complete, this returns early and componentComplete() does the start, so creation does not start
// the panel twice.
void TikTokNoticePanelState::setStandby(bool standby) {
  if (_standby == standby) return;
  _standby = standby;
  applyHold();
  emit standbyChanged();
  if (standby || !_complete || !runtime()) return;
  // Shown now: the rows as of this moment (a spare's were built when it was made and at
  // each change since; its relative times may have aged), then what a panel starts.
  rebuild();
  start();
}

// Needs a runtime; both callers have checked for one. The two zero-delay calls may fire after the
// panel is gone, hence the guarded pointers.
void TikTokNoticePanelState::start() {
  WindowRuntime *rt = runtime();
  // A host that hands the account over just after creation (in the same turn) still opens
  // the panel on that account; after the first frame the scope is the operator's.
  QPointer<TikTokNoticePanelState> guard(this);
  rt->clock().singleShot(0, this, [guard] {
    if (guard) guard->_scopeDecided = true;
  });
  // Turning _autoStart off skips the opening selection, but the scope decision above still takes
  // place.
  if (!_autoStart) return;
  // After the first frame: the notice the window was opened for becomes the selection.
  QPointer<TikTokNoticePanelState> self(this);
  rt->clock().singleShot(0, this, [self] {
    if (!self || !self->_store) return;
    // The ids are read when the timer fires, not when it is set, so values the host assigns in
    // between still count.
    const QString initial = self->_initialNotificationId.trimmed();
    if (!initial.isEmpty()) self->_store->select(initial, self->_accountId.trimmed());
  });
}

// May be called again: the old connections go first, so former providers stop triggering rebuilds
// and a provider bound twice does not signal twice. Null arguments are accepted; their connection
// is left out and the reading methods test the pointer.
void TikTokNoticePanelState::bind(TikTokNoticeProvider *notices, MessageProvider *messages,
                                  AccountProvider *accounts) {
  for (const auto &c : _connections) disconnect(c);
  _connections.clear();
  _store = notices;
  _messages = messages;
  _accounts = accounts;
  if (notices) _connections << connect(notices, &TikTokNoticeProvider::changed, this, [this] { scheduleRebuild(); });
  if (messages) _connections << connect(messages, &MessageProvider::changed, this, [this] { scheduleRebuild(); });
  if (accounts) _connections << connect(accounts, &AccountProvider::changed, this, [this] { scheduleRebuild(); });
  // The new providers may already hold data and have no change to announce, so a pass is requested
  // here.
  scheduleRebuild();
}

// The clock is passed when the panel is complete, on standby and has a runtime; otherwise
// _rebuilds gets null. applyHold() uses the same condition, so change the two together.
void TikTokNoticePanelState::scheduleRebuild() {
  WindowRuntime *rt = runtime();
  _rebuilds.request(_standby && _complete && rt ? &rt->clock() : nullptr);
}

// The wish to hold is remembered even while the panel is shown, and takes effect through
// applyHold() once it is on standby.
void TikTokNoticePanelState::setHoldChanges(bool hold) {
  if (_holdChanges == hold) return;
  _holdChanges = hold;
  emit holdChangesChanged();
  applyHold();
}

// Holding needs both flags. With _holdChanges on, going to standby holds the rebuilds, showing the
// panel releases them, and the next standby holds them again without another call to
// setHoldChanges().
void TikTokNoticePanelState::applyHold() {
  WindowRuntime *rt = runtime();
  _rebuilds.setHeld(_holdChanges && _standby, _standby && _complete && rt ? &rt->clock() : nullptr);
}

// ---- inputs ---------------------------------------------------------------------------------

void TikTokNoticePanelState::setAccountId(const QString &id) {
  if (_accountId == id) return;
  // Accounts are compared trimmed. Once the scope is decided, going from "a1" to "a1 " stores the
  // new text and signals it but leaves the filters alone.
  const QString before = _accountId.trimmed();
  _accountId = id;
  const QString now = id.trimmed();
  // The first non-blank id to arrive before the timer in start() fires scopes the panel to that
  // account. After that, a new id no longer changes the scope itself.
  if (!_scopeDecided && !now.isEmpty()) {
    _scopeDecided = true;
    _scopeToAccount = true;
    emit filtersChanged();
  } else if (now != before && !now.isEmpty() && _scopeToAccount) {
    // Switching to another account while scoped drops the type filter. The serial is raised so
    // that a type load still running for the former account is ignored when it returns.
    bumpTypeSerial();
    _selectedTypeKey = kAll;
    _typeLoading = false;
    emit filtersChanged();
  }
  emit accountChanged();
  scheduleRebuild();
}

void TikTokNoticePanelState::setReplyText(const QString &text) {
  if (_replyText == text) return;
  _replyText = text;
  emit replyTextChanged();
}

// Called whenever a running type load becomes stale. If a choice holds serial 5 and a reset makes
// it 6, the load returns, finds 5 != 6 and leaves the state alone. setUnreadOnly() does not call
// it, since the load does not depend on the read filter.
void TikTokNoticePanelState::bumpTypeSerial() { ++_typeSerial; }

// ---- reads ----------------------------------------------------------------------------------

QString TikTokNoticePanelState::typeLabel() const { return notice_rules::typeLabel(_selectedTypeKey); }
QString TikTokNoticePanelState::typeIcon() const { return notice_rules::typeIcon(_selectedTypeKey); }
QString TikTokNoticePanelState::typeColor() const { return notice_rules::typeColor(_selectedTypeKey); }

QString TikTokNoticePanelState::composerTitle() const {
  return _composer ? notice_rules::composerTitle(*_composer) : QString();
}

// This and the other composer texts read the notice and action state stored by the last rebuild(),
// so they change together with composerChanged.
QString TikTokNoticePanelState::composerSubtitle() const {
  if (!_composer) return {};
  return _composerState.canReply ? notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "已可直接私信"))
                                 : notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "请先处理会话可用性"));
}

QString TikTokNoticePanelState::collapsedTitle() const {
  return _composer ? notice_rules::collapsedTitle(*_composer) : notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "未选择通知"));
}

QString TikTokNoticePanelState::collapsedSubtitle() const {
  if (!_composer) return notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "展开后可打开会话或发送私信"));
  return _composerState.canReply ? notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "已可直接私信，点击展开继续处理"))
                                 : notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "点击展开查看处理原因"));
}

QList<Conversation> TikTokNoticePanelState::conversationPool(const QString &accountId) const {
  if (!_messages) return {};
  const QString account = accountId.trimmed();
  if (!account.isEmpty()) {
    const auto &lists = _messages->state().accountConversations;
    // An account that has an entry gets its own list, even an empty one. The shared list serves a
    // blank account or one without an entry.
    if (auto it = lists.constFind(account); it != lists.constEnd()) return *it;
  }
  return _messages->state().conversations;
}

// Follows the same steps as the card loop in rebuild(), for one notice and without the per-account
// lookup. Keep the two in step, or the detail view will offer other actions than the card.
notice_rules::ActionState TikTokNoticePanelState::actionStateOf(const TikTokNotice &notice) const {
  const std::optional<Conversation> conversation =
      notice_rules::findConversationFor(notice, conversationPool(notice.accountId));
  std::optional<ChatUserProfileSnapshot> peer;
  if (conversation && _messages) peer = _messages->getConversationUserProfile((*conversation)->id);
  return notice_rules::actionStateOf(notice, conversation, peer);
}

// Empty when there is no provider or the account is unknown; the card then shows the type label
// alone.
QString TikTokNoticePanelState::accountName(const QString &accountId) const {
  if (!_accounts) return {};
  const std::optional<Account> account = _accounts->getAccountById(accountId.trimmed());
  return account ? account->displayName().trimmed() : QString();
}

// Searches all the store's notices, not just the visible ones, so a key still resolves after a
// filter change. The copy returned stays valid for a coroutine while the store's list changes; a
// notice that is gone gives an empty result.
std::optional<TikTokNotice> TikTokNoticePanelState::noticeByKey(const QString &key) const {
  if (!_store) return std::nullopt;
  for (const TikTokNotice &n : _store->notices())
    if (n.selectionKey() == key) return n;
  return std::nullopt;
}

// ---- rebuild --------------------------------------------------------------------------------

void TikTokNoticePanelState::rebuild() {
  // Recorded for direct calls too, and before any of the signals below go out.
  _rebuilds.ran();
  const QString scope = scopeAccount();
  QList<TikTokNotice> base;
  QList<TikTokNotice> visible;
  if (_store) {
    // base ignores the type filter because the menu counts are taken from it. With 5 notices in
    // base and 2 of the chosen type, the panel shows 2 cards while the counts still cover all 5.
    base = _store->filtered(scope, _unreadOnly);
    visible = _selectedTypeKey == kAll ? base : _store->filtered(scope, _unreadOnly, _selectedTypeKey);
  }
  const QString selectedKey = _store ? _store->selectedKey().trimmed() : QString();
  // In UTC: a local time's distance to another is worked out through the time zone each time.
  const QDateTime now = (runtime() ? runtime()->clock().now() : QDateTime::currentDateTime()).toUTC();

  // Cards. The pools of each account are read and indexed once per rebuild.
  QHash<QString, notice_rules::ConversationLookup> pools;
  // Names are cached like the pools, under the trimmed account id, so " a1" and "a1" share one
  // look-up.
  QHash<QString, QString> names;
  QHash<QString, QString> typeLabels;  // by type key: a label is a look-up in the translations
  QList<TikTokNoticeCardRow> rows;
  rows.reserve(visible.size());
  std::optional<TikTokNotice> composer;
  notice_rules::ActionState composerState;
  notice_rules::ActionState firstState;
  for (const TikTokNotice &n : visible) {
    const QString account = n.accountId.trimmed();
    auto pool = pools.constFind(account);
    // The iterator is good for this round only: a later insert may rehash the table and invalidate
    // it, which is why it is fetched anew for each notice.
    if (pool == pools.constEnd()) pool = pools.insert(account, notice_rules::ConversationLookup(conversationPool(account)));
    const std::optional<Conversation> conversation = pool->find(n);
    std::optional<ChatUserProfileSnapshot> peer;
    if (conversation && _messages) peer = _messages->getConversationUserProfile((*conversation)->id);
    const notice_rules::ActionState state = notice_rules::actionStateOf(n, conversation, peer);
    auto name = names.constFind(account);
    if (name == names.constEnd()) name = names.insert(account, accountName(account));

    TikTokNoticeCardRow row;
    row.key = n.selectionKey();
    row.id = n.id;
    row.accountId = account;
    row.typeKey = n.typeKey();
    row.title = notice_rules::displayTitle(n);
    row.timeText = notice_time::panelRelativeTime(now, QDateTime::fromMSecsSinceEpoch(n.createdAtMs, Qt::UTC));
    auto typeLabel = typeLabels.constFind(row.typeKey);
    if (typeLabel == typeLabels.constEnd())
      typeLabel = typeLabels.insert(row.typeKey, notice_rules::typeLabel(row.typeKey));
    row.typeLabel = *typeLabel;
    row.typeIcon = notice_rules::typeIcon(row.typeKey);
    row.typeColor = notice_rules::typeColor(row.typeKey);
    // Account name "Shop" and label "Likes" give "Shop · Likes"; without a name the separator is
    // dropped as well and "Likes" remains.
    row.metaText = name->isEmpty() ? row.typeLabel : *name + QStringLiteral(" · ") + row.typeLabel;
    row.content = n.content.trimmed();
    row.avatar = n.actorAvatar();
    // Either a nickname or a user id is enough here, whereas starting a conversation needs the
    // user id.
    row.hasActor = !n.actorNickname.trimmed().isEmpty() || !n.actorUserId.trimmed().isEmpty();
    row.isRead = n.isRead;
    // The empty test keeps a row from being marked when nothing is selected.
    row.selected = !selectedKey.isEmpty() && row.key == selectedKey;
    row.canOpen = state.canOpenConversation;
    row.canReply = state.canReply;
    row.canStart = state.canStartConversation;
    row.reason = state.reason.trimmed();
    // Kept for the fallback after the loop, which needs the first card's state without working it
    // out again.
    if (rows.isEmpty()) firstState = state;
    rows.append(row);
    // Should two rows share the selected key, the first one becomes the composer's notice.
    if (row.selected && !composer) {
      composer = n;
      composerState = state;
    }
  }
  // With nothing selected, or the selected notice filtered out, the composer takes the first
  // visible notice although no card is marked selected. With no visible notices it stays empty.
  if (!composer && !visible.isEmpty()) {
    composer = visible.first();
    composerState = firstState;
  }
  _notices->setRows(rows);

  // The type menu.
  const QHash<QString, int> counts = notice_rules::typeCountsOf(base);
  QList<TikTokNoticeTypeRow> typeRows;
  for (const QString &key : notice_rules::typeFilterKeys()) {
    TikTokNoticeTypeRow r;
    r.key = key;
    r.label = notice_rules::typeLabel(key);
    r.icon = notice_rules::typeIcon(key);
    r.color = notice_rules::typeColor(key);
    // A key without notices yields 0, so the menu keeps its full set of entries.
    r.count = counts.value(key);
    r.countText = notice_rules::countBadgeText(r.count);
    r.selected = key == _selectedTypeKey;
    typeRows.append(r);
  }
  _types->setRows(typeRows);

  // Header, banner and empty state.
  View v;
  // These counts depend on the scope alone; the read and type filters do not change the header.
  v.unread = _store ? _store->unreadCountFor(scope) : 0;
  v.total = _store ? _store->countFor(scope) : 0;
  const QString scopeText = _scopeToAccount && !_accountId.trimmed().isEmpty()
                                ? notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "当前账号"))
                                : notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "全部账号"));
  // Each arg() call fills the lowest marker left. The numbers go in first and the text last, so 3
  // unread of 12 over all accounts reads "未读 3  ·  总数 12  ·  全部账号".
  v.summary = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "未读 %1  ·  总数 %2  ·  %3")).arg(v.unread).arg(v.total).arg(scopeText);
  const QStringList errors = _store ? _store->syncErrors(scope) : QStringList();
  // Several accounts may have failed; the banner shows the first error.
  if (!errors.isEmpty()) v.syncError = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "通知同步异常：%1")).arg(errors.first());
  v.typeCountText = notice_rules::countBadgeText(counts.value(_selectedTypeKey));
  const QString readName = _unreadOnly ? QStringLiteral("unread") : kAll;
  // Identifies what the list is showing, not its rows: it changes with the scope, the filters or
  // the empty state, but not when a notice joins a list that already has some. Account "a1" with
  // unread only starts as "a1|unread|", followed by the type key.
  v.contentKey = scope + QLatin1Char('|') + readName + QLatin1Char('|') + _selectedTypeKey;
  if (visible.isEmpty()) {
    v.contentKey += _typeLoading ? QStringLiteral("|empty-loading") : QStringLiteral("|empty");
    const QString label = notice_rules::typeLabel(_selectedTypeKey);
    // Detects the language by translating a known word: if it comes back changed, the label is
    // lowercased to sit inside a sentence, so "Likes" becomes "likes". Any translation other than
    // the source text counts as English here.
    const bool english = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "全部")) != QStringLiteral("全部");
    const QString l = english ? label.toLower() : label;
    // The order of the cases matters. Loading also implies a chosen type, so it is tested first;
    // otherwise the panel would say there are no records while they are still being fetched.
    if (_typeLoading) {
      v.emptyTitle = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "正在加载%1通知")).arg(l);
      v.emptyBody = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "正在从线路1获取该分类的完整记录，请稍候。"));
      v.emptyIcon = QStringLiteral("refresh");
      v.emptyColor = notice_rules::typeColor(_selectedTypeKey);
    } else if (_selectedTypeKey != kAll) {
      v.emptyTitle = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "暂无%1通知")).arg(l);
      v.emptyBody = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "当前分类下还没有记录，可以切换其他类型或查看全部通知。"));
      v.emptyIcon = notice_rules::typeIcon(_selectedTypeKey);
      v.emptyColor = notice_rules::typeColor(_selectedTypeKey);
      // Set in this case alone, where removing the type filter can bring notices back.
      v.emptyShowsReset = true;
    } else if (!scope.isEmpty()) {
      v.emptyTitle = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "当前账号暂无通知"));
      v.emptyBody = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "你可以切换到“全部账号”，快速查看其他账号的新提醒。"));
      v.emptyIcon = QStringLiteral("bell");
      v.emptyColor = QStringLiteral("onSurfaceVariant");
    } else {
      v.emptyTitle = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "暂无 TikTok 通知"));
      v.emptyBody = notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "收到点赞、评论、提及、关注等通知后，这里会自动形成待处理工作队列。"));
      v.emptyIcon = QStringLiteral("bell");
      v.emptyColor = QStringLiteral("onSurfaceVariant");
    }
  }
  // Signalling on a real difference keeps a pass that changed nothing from re-evaluating the
  // header's bindings.
  if (!(v == _view)) {
    _view = v;
    emit summaryChanged();
  }
  // Comparing has_value() first means *_composer is read only when both sides hold a notice. The
  // action state is compared too, because the same notice can become replyable once its
  // conversation arrives.
  const bool composerSame = composer.has_value() == _composer.has_value() && (!composer || *composer == *_composer) &&
                            composerState == _composerState;
  if (!composerSame) {
    _composer = composer;
    _composerState = composerState;
    emit composerChanged();
  }
}

// ---- toasts and failures --------------------------------------------------------------------

void TikTokNoticePanelState::toast(notice_rules::Tone tone, const QString &text) {
  // Without a runtime there is no toast helper to reach, and the message is dropped.
  WindowRuntime *rt = runtime();
  if (!rt) return;
  ToastHelper &toasts = ToastHelper::of(*rt);
  switch (tone) {
    case notice_rules::Tone::success: toasts.success(text); break;
    case notice_rules::Tone::warning: toasts.warning(text); break;
    case notice_rules::Tone::error: toasts.error(text); break;
  }
}

void TikTokNoticePanelState::reportFailure(const QString &source, const QString &prefix, const std::exception &e) {
  // The operator sees the display form, while the crash log gets the unconverted exception text. A
  // prefix brings its own separator, as nothing is added between the two.
  const QString text = displayText(exceptionText(e));
  // A ready-to-show failure is the operator's business; anything else is a fault worth the
  // crash log as well.
  if (!dynamic_cast<const AppException *>(&e)) crash::report(source, exceptionText(e));
  toast(notice_rules::Tone::error, prefix.isEmpty() ? text : prefix + text);
}

// The sending flag shares composerChanged with the composer's other values.
void TikTokNoticePanelState::setSending(bool on) {
  if (_isSending == on) return;
  _isSending = on;
  emit composerChanged();
}

// ---- filters --------------------------------------------------------------------------------

void TikTokNoticePanelState::selectType(const QString &key) {
  runDetached(runSelectType(key), QStringLiteral("notices.panel.type"));
}

// The key is taken by value because the coroutine outlives the call that started it. The first
// rebuild() shows at once what the store already has, with a loading text if that is nothing; the
// second shows the loaded result.
QCoro::Task<void> TikTokNoticePanelState::runSelectType(QString key) {
  if (key == _selectedTypeKey) co_return;
  bumpTypeSerial();
  const quint64 serial = _typeSerial;
  _selectedTypeKey = key;
  _typeLoading = key != kAll;
  emit filtersChanged();
  rebuild();
  // Showing all types needs no load of its own, and _typeLoading is already false for it.
  if (key == kAll || !_store) co_return;
  QPointer<TikTokNoticePanelState> self(this);
  auto load = _store->ensureType(scopeAccount(), key);
  co_await std::move(load);
  // The panel may have closed or another filter been chosen during the wait. A stale load must not
  // clear _typeLoading, which by then belongs to the newer choice.
  if (!self || self->_typeSerial != serial) co_return;
  _typeLoading = false;
  emit filtersChanged();
  rebuild();
}

void TikTokNoticePanelState::resetType() {
  bumpTypeSerial();
  _selectedTypeKey = kAll;
  _typeLoading = false;
  emit filtersChanged();
  rebuild();
}

// There is no check for an unchanged value, so choosing the current scope again still resets the
// type filter.
void TikTokNoticePanelState::setScopeToAccount(bool scoped) {
  bumpTypeSerial();
  _scopeToAccount = scoped;
  _selectedTypeKey = kAll;
  _typeLoading = false;
  emit filtersChanged();
  rebuild();
}

void TikTokNoticePanelState::setUnreadOnly(bool unread) {
  if (_unreadOnly == unread) return;
  _unreadOnly = unread;
  emit filtersChanged();
  rebuild();
}

void TikTokNoticePanelState::toggleFilters() {
  _filtersExpanded = !_filtersExpanded;
  emit filtersChanged();
}

void TikTokNoticePanelState::expandComposer() {
  if (_composerExpanded) return;
  _composerExpanded = true;
  emit composerChanged();
}

// Refused during a send, which clears the reply text itself when it succeeds. Afterwards rebuild()
// lets the composer fall back to the first visible notice, so it is empty only if the list is.
void TikTokNoticePanelState::clearSelection() {
  if (_isSending) return;
  if (_store) _store->select(QString());
  setReplyText(QString());
  if (_composerExpanded) {
    _composerExpanded = false;
    emit composerChanged();
  }
  rebuild();
}

// ---- notice actions -------------------------------------------------------------------------

void TikTokNoticePanelState::tapCard(const QString &key) {
  const std::optional<TikTokNotice> n = noticeByKey(key);
  if (!n || !_store) return;
  // The selection does not wait for the read mark, which is written in the background.
  _store->select(n->id, n->accountId);
  runDetached(runMarkRead(*n), QStringLiteral("notices.panel.read"));
}

// Success is silent. A failure is caught here and shown as a toast, provided the panel is still
// open.
QCoro::Task<void> TikTokNoticePanelState::runMarkRead(TikTokNotice notice) {
  if (!_store) co_return;
  QPointer<TikTokNoticePanelState> self(this);
  try {
    auto write = _store->markRead(notice.id, notice.accountId);
    co_await std::move(write);
  } catch (const std::exception &) {
    if (self)
      self->toast(notice_rules::Tone::error,
                  notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "标记已读失败，未读状态已保留并将自动重试。")));
  }
}

// Covers the whole scope: the type and read filters are not passed on, so notices hidden by them
// are marked as well.
void TikTokNoticePanelState::markAllRead() {
  runDetached(runMarkAllRead(scopeAccount()), QStringLiteral("notices.panel.readAll"));
}

QCoro::Task<void> TikTokNoticePanelState::runMarkAllRead(QString accountId) {
  if (!_store) co_return;
  QPointer<TikTokNoticePanelState> self(this);
  try {
    auto write = _store->markAllRead(accountId);
    co_await std::move(write);
    if (self) self->toast(notice_rules::Tone::success, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "已标记为已读")));
  } catch (const std::exception &) {
    if (self)
      self->toast(notice_rules::Tone::error,
                  notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "标记已读失败，未读状态已保留并将自动重试。")));
  }
}

void TikTokNoticePanelState::deleteCard(const QString &key) {
  if (const std::optional<TikTokNotice> n = noticeByKey(key))
    runDetached(runDelete(*n), QStringLiteral("notices.panel.delete"));
}

// The reply text is cleared once the store confirms the removal; if it fails or returns false, the
// draft stays.
QCoro::Task<void> TikTokNoticePanelState::runDelete(TikTokNotice notice) {
  if (!_store) co_return;
  QPointer<TikTokNoticePanelState> self(this);
  try {
    auto write = _store->remove(notice.id, notice.accountId);
    const bool removed = co_await std::move(write);
    if (self && removed) self->setReplyText(QString());
  } catch (const std::exception &) {
    if (self)
      self->toast(notice_rules::Tone::error, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "删除通知失败，通知仍保留在列表中。")));
  }
}

// Selects the notice, finds its conversation and opens it, returning whether one matched. It uses
// local guarded pointers and no members after the wait, so it can finish even if the panel has
// closed; callers must check their own panel pointer afterwards. A failed load throws through to
// them.
QCoro::Task<bool> TikTokNoticePanelState::openConversationFor(TikTokNotice notice) {
  const QString account = notice.accountId.trimmed();
  if (account.isEmpty() || !_store || !_messages) co_return false;
  QPointer<TikTokNoticeProvider> store = _store;
  QPointer<MessageProvider> messages = _messages;
  store->select(notice.id, account);
  // Loading is skipped only when the account is the active one and its list is present. With "a1"
  // active, a notice of "a2" triggers a load even if a list for "a2" exists.
  if (messages->activeAccountId() != account || !messages->state().accountConversations.contains(account)) {
    auto load = messages->loadConversations(account);
    co_await std::move(load);
    if (!messages) co_return false;
  }
  QList<Conversation> pool = messages->state().accountConversations.value(account);
  // Unlike conversationPool(), an empty account list also falls back to the shared one here.
  if (pool.isEmpty()) pool = messages->state().conversations;
  const std::optional<Conversation> conversation = notice_rules::findConversationFor(notice, pool);
  if (conversation) {
    messages->openConversation(*conversation);
    // The conversation's own account takes precedence; the notice's account fills in when that is
    // blank.
    const QString target = (*conversation)->accountId.trimmed();
    messages->prepareConversationNavigationHint(target.isEmpty() ? account : target, (*conversation)->id);
  }
  // Runs whether or not a conversation matched, and detached, so the result is not held up by the
  // write.
  runDetached(notice_rules::markReadQuietly(store, notice.id, account), QStringLiteral("notices.panel.readAfterOpen"));
  co_return conversation.has_value();
}

void TikTokNoticePanelState::openCard(const QString &key) {
  if (const std::optional<TikTokNotice> n = noticeByKey(key))
    runDetached(runOpenConversation(*n), QStringLiteral("notices.panel.open"));
}

// Blocked while sending because runSend() reads the selected conversation after a wait, and
// opening another one meanwhile could change it.
void TikTokNoticePanelState::openFromComposer() {
  if (_isSending || !_composer || !_composerState.canOpenConversation) return;
  runDetached(runOpenConversation(*_composer), QStringLiteral("notices.panel.open"));
}

// A missing match is an expected result and gives a warning; an exception goes to reportFailure()
// instead.
QCoro::Task<void> TikTokNoticePanelState::runOpenConversation(TikTokNotice notice) {
  QPointer<TikTokNoticePanelState> self(this);
  try {
    auto open = openConversationFor(notice);
    const bool opened = co_await std::move(open);
    if (!self) co_return;
    if (opened) {
      emit openConversationRequested(notice.accountId.trimmed());
      toast(notice_rules::Tone::success, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "已定位到对应会话")));
    } else {
      toast(notice_rules::Tone::warning,
            notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "暂未匹配到可打开的会话，请先同步会话或等待对方私信进入")));
    }
  } catch (const std::exception &e) {
    if (self) self->reportFailure(QStringLiteral("notices.panel.open"), QString(), e);
  }
}

void TikTokNoticePanelState::startCard(const QString &key) {
  if (const std::optional<TikTokNotice> n = noticeByKey(key))
    runDetached(runStartConversation(*n), QStringLiteral("notices.panel.start"));
}

// A card may show an actor by nickname alone, so the user id is checked before any request is
// made.
QCoro::Task<void> TikTokNoticePanelState::runStartConversation(TikTokNotice notice) {
  if (notice.actorUserId.trimmed().isEmpty()) {
    toast(notice_rules::Tone::warning, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "该通知缺少用户信息，暂无法发起私信")));
    co_return;
  }
  if (!_messages || !_store) co_return;
  QPointer<TikTokNoticePanelState> self(this);
  try {
    ConversationTarget target;
    target.accountId = notice.accountId.trimmed();
    target.targetUid = notice.actorUserId.trimmed();
    target.secUid = notice.rawText("actor_sec_uid");
    target.uniqueId = notice.actorUniqueId();
    target.nickname = notice.actorNickname;
    target.avatar = notice.actorAvatar();
    target.entrySource = QStringLiteral("tiktok_notification");
    auto ensure = _messages->ensureConversationByTargetAndOpen(target);
    co_await std::move(ensure);
    if (!self) co_return;
    // Selecting and marking read wait until the conversation exists, so a refused or failed
    // attempt leaves the notice as it was.
    if (_store) {
      _store->select(notice.id, notice.accountId);
      runDetached(runMarkRead(notice), QStringLiteral("notices.panel.read"));
    }
    emit openConversationRequested(notice.accountId.trimmed());
    expandComposer();
    toast(notice_rules::Tone::success, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "已定位会话，可直接发送私信")));
  } catch (const DMPermissionBlockedException &e) {
    // This handler has to stay ahead of the general one, or a blocked message would end as a plain
    // error toast. The dialog is started detached because co_await is not allowed inside a catch
    // block.
    if (self) runDetached(showDMPermissionBlockedDialog(self, e.result()), QStringLiteral("notices.panel.dmBlocked"));
  } catch (const std::exception &e) {
    if (self)
      self->reportFailure(QStringLiteral("notices.panel.start"), notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "发起私信失败: ")), e);
  }
}

void TikTokNoticePanelState::openDetails(const QString &key) {
  const std::optional<TikTokNotice> n = noticeByKey(key);
  if (!n || !_store) return;
  // Worked out from the providers as they are now, not taken from the card's last rebuild.
  const notice_rules::ActionState state = actionStateOf(*n);
  _store->select(n->id, n->accountId);
  runDetached(runMarkRead(*n), QStringLiteral("notices.panel.read"));
  // A non-empty key means the detail view is waiting for an answer; answerDetail() uses it up.
  _detailKey = key;
  _detail->show(*n, accountName(n->accountId), notice_rules::displayTitle(*n), state);
}

void TikTokNoticePanelState::answerDetail(const QString &action) {
  // Copied before close(), so the actions below do not depend on what the detail object keeps
  // afterwards.
  const TikTokNotice notice = _detail->notice();
  _detail->close();
  // Taking the key and emptying it in one step makes a second answer to the same view end at the
  // next line. An action that matches none of the names below just closes the view.
  const QString key = std::exchange(_detailKey, QString());
  if (key.isEmpty()) return;
  if (action == QLatin1String("startConversation")) {
    runDetached(runStartConversation(notice), QStringLiteral("notices.panel.start"));
  } else if (action == QLatin1String("reply")) {
    // Replying sends nothing yet: it selects the notice, so that a rebuild can make it the
    // composer's target, and opens the composer.
    if (_store) _store->select(notice.id, notice.accountId);
    runDetached(runMarkRead(notice), QStringLiteral("notices.panel.read"));
    expandComposer();
  } else if (action == QLatin1String("openConversation")) {
    runDetached(runOpenConversation(notice), QStringLiteral("notices.panel.open"));
  }
}

// ---- the reply ------------------------------------------------------------------------------

void TikTokNoticePanelState::send() {
  // runSend() receives a copy of the notice, so a rebuild that moves the composer to another one
  // does not redirect a reply under way.
  if (_isSending || !_composer || !_composerState.canReply) return;
  runDetached(runSend(*_composer), QStringLiteral("notices.panel.send"));
}

QCoro::Task<void> TikTokNoticePanelState::runSend(TikTokNotice notice) {
  // Taken before the first wait, so what is typed later does not alter the message being sent.
  const QString text = _replyText.trimmed();
  if (text.isEmpty()) {
    toast(notice_rules::Tone::warning, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "请先输入私信内容")));
    co_return;
  }
  if (!_messages) co_return;
  QPointer<TikTokNoticePanelState> self(this);
  QPointer<MessageProvider> messages = _messages;
  // From here on, each way out with the panel still alive has to switch this off again. The early
  // returns do so themselves; success and failure both reach the last line.
  setSending(true);
  try {
    auto open = openConversationFor(notice);
    const bool opened = co_await std::move(open);
    // If the panel closes while the conversation is being opened, the message is not sent.
    if (!self) co_return;
    if (!opened) {
      toast(notice_rules::Tone::warning, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "该通知暂未匹配到可发送私信的会话")));
      setSending(false);
      co_return;
    }
    // openConversationFor() returns just a yes or no, so the conversation to write to is read back
    // from the provider.
    const std::optional<Conversation> conversation = messages ? messages->selectedConversation() : std::nullopt;
    if (!conversation) {
      toast(notice_rules::Tone::error, notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "会话定位失败，请稍后重试")));
      setSending(false);
      co_return;
    }
    auto sending = messages->sendMessage((*conversation)->accountId, text, (*conversation)->id, MessageType::text);
    const MessageStatus status = co_await std::move(sending);
    if (!self) co_return;
    const std::optional<QString> notice_ = messages ? messages->takeLastDeliveryNotice() : std::nullopt;
    const notice_rules::SendOutcome outcome = notice_rules::sendOutcomeOf(status, notice_);
    // An outcome that keeps the text leaves the draft in place for another try and does not ask
    // the host to show the conversation.
    if (!outcome.keepsText) {
      emit openConversationRequested(notice.accountId.trimmed());
      setReplyText(QString());
    }
    toast(outcome.tone, outcome.text);
  } catch (const std::exception &e) {
    if (self)
      self->reportFailure(QStringLiteral("notices.panel.send"), notice_rules::noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "发送私信失败: ")), e);
  }
  if (self) self->setSending(false);
}
