/*
 * Loads quick replies from the backend, filters them for the view, edits them and sends one into
 * the selected conversation. A load replaces _items and _categories whole; refilter() then passes
 * the rows that fit the rights, category and search to the list model, and refreshCategories()
 * feeds the category model. Save, delete and batch do not patch _items: they write to the backend
 * and load again. Loads, writes and sends are coroutines that raise a busy flag or sending mark
 * before their first await and lower it as their last step. They need runtime() to find a window
 * and end quietly without one.
 */
#include "quick_reply_panel_state.h"

#include <exception>
#include <optional>

#include "core/l10n/translations.h"
#include "core/models/message.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/settings_provider.h"
#include "core/services/api_service.h"
#include "core/services/scoped_prefs.h"
#include "core/services/translation_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/composer/outgoing_translation.h"
#include "features/home/home_language.h"
#include "main/zir_ada_davov.h"

namespace {

// Awaits one write to the backend: the reason it failed (as the panel shows it), or nothing
// when it went through.
template <typename T>
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<T> write) {
  // The task rethrows its exception at the co_await, so the await has to sit inside the try. An
  // exception with an empty text still gives a filled optional, which is why callers test the
  // optional and not the string.
  try {
    co_await std::move(write);
  } catch (const std::exception &e) {
    co_return quick_replies::withoutExceptionPrefix(exceptionText(e));
  }
  co_return std::nullopt;
}

}  // namespace

using quick_replies::Item;

QuickReplyPanelState::QuickReplyPanelState(QObject *parent)
    : QObject(parent), _model(new QuickReplyListModel(this)), _categoryModel(new QuickReplyCategoryModel(this)) {
  // Gives the category model its options and selection before any load has run.
  refreshCategories();
}

QuickReplyPanelState::~QuickReplyPanelState() = default;

// A window set through setRuntime() wins over the one looked up from this object. The result can
// be null, so callers test it.
WindowRuntime *QuickReplyPanelState::runtime() const {
  return _runtime ? _runtime : WindowRuntime::fromObject(this);
}

// QML calls this once the initial properties are set, so autoStart and any providers from the host
// are already known here.
void QuickReplyPanelState::componentComplete() {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  // The window's chat core and sign-in, followed for their changes (selection, rights).
  if (ZirAdaDAVov *root = ZirAdaDAVov::of(*rt)) {
    // Goes through the setter although authProvider() would find the root's provider by itself:
    // only a stored provider gets its changed signal connected in rebindProviders().
    if (!_authProvider) setAuthProvider(root->authProvider());
    if (!_messageProvider) setMessageProvider(root->messageProvider());
  }
  // Set up before the autoStart test, so a panel started by hand follows the language too.
  followWindowLanguage(rt, this, [this] { retranslate(); });
  if (!_autoStart) return;
  // After the first frame: the panel is on screen before its requests go out.
  QPointer<QuickReplyPanelState> self(this);
  // The panel can be closed before the timer fires, hence the guarded pointer.
  rt->clock().singleShot(0, this, [self] {
    if (self) self->start();
  });
}

// Works once per object, since _started is never cleared; later refreshes go through reload(). The
// three tasks do not wait for each other, and a failure in one does not stop the others.
void QuickReplyPanelState::start() {
  if (_started) return;
  _started = true;
  runDetached(loadRecentCategories(), QStringLiteral("quickReplies.recentCategories"));
  runDetached(refreshPermissionSnapshot(), QStringLiteral("quickReplies.permissions"));
  runDetached(loadQuickReplies(), QStringLiteral("quickReplies.load"));
}

void QuickReplyPanelState::reload() { runDetached(loadQuickReplies(), QStringLiteral("quickReplies.load")); }

// ---- inputs ---------------------------------------------------------------------------------

void QuickReplyPanelState::retranslate() {
  _model->retranslate();
  _categoryModel->retranslate();
  emit inputsChanged();  // the summary
  emit listChanged();    // the empty list's text
}

// The account is one of the candidates in sendAccountId(), so a change can alter canSend. The
// templates are not loaded again here.
void QuickReplyPanelState::setAccountId(const QString &id) {
  if (_accountId == id) return;
  _accountId = id;
  emit inputsChanged();
}

void QuickReplyPanelState::setChatViewOpen(bool open) {
  if (_chatViewOpen == open) return;
  _chatViewOpen = open;
  emit inputsChanged();
}

// Resolved at each call and not stored. The member is a QPointer, so a destroyed provider reads as
// null and the window root's provider takes its place.
MessageProvider *QuickReplyPanelState::messageProvider() const {
  if (_messageProvider) return _messageProvider;
  WindowRuntime *rt = runtime();
  ZirAdaDAVov *root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  return root ? root->messageProvider() : nullptr;
}

AuthProvider *QuickReplyPanelState::authProvider() const {
  if (_authProvider) return _authProvider;
  WindowRuntime *rt = runtime();
  if (!rt) return nullptr;
  if (ZirAdaDAVov *root = ZirAdaDAVov::of(*rt))
    if (AuthProvider *auth = root->authProvider()) return auth;
  // Last resort when the window has no root, or the root has no sign-in provider.
  return rt->find<AuthProvider>();
}

void QuickReplyPanelState::setMessageProvider(MessageProvider *provider) {
  if (_messageProvider == provider) return;
  _messageProvider = provider;
  rebindProviders();
}

void QuickReplyPanelState::setAuthProvider(AuthProvider *provider) {
  if (_authProvider == provider) return;
  _authProvider = provider;
  // Rights decide which templates are listed, so a new sign-in provider needs a refilter as well.
  // A new message provider only affects the inputs.
  rebindProviders();
  refilter();
}

// Follows the selection and the operator's rights of the providers in use.
void QuickReplyPanelState::rebindProviders() {
  // Without this, a replaced provider that is still alive would keep triggering updates here.
  for (const QMetaObject::Connection &c : std::as_const(_inputConnections)) disconnect(c);
  _inputConnections.clear();
  if (_messageProvider)
    _inputConnections << connect(_messageProvider, &MessageProvider::changed, this, &QuickReplyPanelState::inputsChanged);
  if (_authProvider)
    _inputConnections << connect(_authProvider, &AuthProvider::changed, this, [this] {
      // The list is brought in line with the new rights before the view is told to read canManage
      // and canSend again.
      refilter();
      emit inputsChanged();
    });
  emit inputsChanged();
}

bool QuickReplyPanelState::canManage() const {
  AuthProvider *auth = authProvider();
  return auth && auth->canManageQuickReplies();
}

// Candidates in order of preference: the selected conversation's account, the host's account, the
// chat core's active account. With nothing selected and accountId "A", the list is "", "A",
// active, which gives "A".
QString QuickReplyPanelState::sendAccountId() const {
  MessageProvider *messages = messageProvider();
  QString conversationAccount;
  QString active;
  if (messages) {
    if (const std::optional<Conversation> &c = messages->selectedConversation()) conversationAccount = (*c)->accountId;
    active = messages->activeAccountId();
  }
  return quick_replies::pickFirstNonEmpty({conversationAccount, _accountId, active});
}

// Makes the same checks as ensureCanSend() but without toasts, so bindings can read it freely.
// Keep the two in step: tapCard() asks this one first and the send then asks the other.
bool QuickReplyPanelState::canSend() const {
  AuthProvider *auth = authProvider();
  if (!auth || !auth->canSendMessages() || !_chatViewOpen) return false;
  MessageProvider *messages = messageProvider();
  if (!messages) return false;
  const std::optional<Conversation> &c = messages->selectedConversation();
  if (!c || (*c)->id.trimmed().isEmpty()) return false;
  return !sendAccountId().isEmpty();
}

QString QuickReplyPanelState::summaryTitle() const {
  if (canSend()) return tr("会话可发送");
  return _chatViewOpen ? tr("未选择会话") : tr("未进入聊天");
}

// Shows the selected conversation's user name as it is stored. A blank name counts as none and
// falls through to the sentence about rights.
QString QuickReplyPanelState::summaryDetail() const {
  if (MessageProvider *messages = messageProvider()) {
    if (const std::optional<Conversation> &c = messages->selectedConversation())
      if (!(*c)->userName.trimmed().isEmpty()) return (*c)->userName;
  }
  return canManage() ? tr("管理与发送权限可用") : tr("仅可发送，管理已关闭");
}

// ---- list ------------------------------------------------------------------------------------

int QuickReplyPanelState::availableCount() const { return quick_replies::availableCount(_items, canManage()); }

// "loading" covers only the time before the first successful load; later reloads keep the rows on
// screen. A failed reload with 5 rows stays "list", with 0 rows it is "error", and with 0 rows and
// the editor open it is "empty".
QString QuickReplyPanelState::listMode() const {
  if (_loading && !_hasLoaded) return QStringLiteral("loading");
  if (!_errorText.trimmed().isEmpty() && _model->count() == 0 && !_editorOpen) return QStringLiteral("error");
  if (_model->count() == 0) return QStringLiteral("empty");
  return QStringLiteral("list");
}

QString QuickReplyPanelState::emptyText() const {
  return _searchQuery.isEmpty() ? tr("暂无快捷回复") : tr("没有匹配的快捷回复");
}

// Has to run after a change to _items, the rights, the category or the search. The marks are
// passed again once the new rows are in the model.
void QuickReplyPanelState::refilter() {
  _model->setItems(quick_replies::filterItems(_items, canManage(), _selectedCategory, _searchQuery));
  refreshMarks();
  emit listChanged();
}

// Has to run after a change to _categories, _recentCategories or _selectedCategory, since the
// model gets its data only from this call.
void QuickReplyPanelState::refreshCategories() {
  _categoryModel->setOptions(quick_replies::displayCategories(_categories, _recentCategories), _recentCategories,
                             _selectedCategory);
}

void QuickReplyPanelState::refreshMarks() { _model->setMarks(_selectedIds, _sendingIds); }

void QuickReplyPanelState::setError(const QString &text) {
  if (_errorText == text) return;
  _errorText = text;
  emit errorChanged();
  // listMode depends on the error text, so the list area must be told as well.
  emit listChanged();
}

// The flag points at _loading, _saving or _batchUpdating, which share one signal. listChanged
// follows because listMode reads _loading.
void QuickReplyPanelState::setBusy(bool *flag, bool on) {
  if (*flag == on) return;
  *flag = on;
  emit busyChanged();
  emit listChanged();
}

// The pointer leads into _items and is valid only until the next load replaces that list. Copy the
// item before any await, as send() and startEdit() do.
const Item *QuickReplyPanelState::itemById(qint64 id) const {
  for (const Item &item : _items)
    if (item.id == id) return &item;
  return nullptr;
}

QCoro::Task<void> QuickReplyPanelState::loadQuickReplies() {
  // One load at a time: a call made during a load returns at once and is not queued.
  if (_loading) co_return;
  QPointer<QuickReplyPanelState> self(this);
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<ApiService> api = &rt->service<ApiService>();
  setBusy(&_loading, true);
  setError({});
  std::optional<quick_replies::ListReply> reply;
  QString failure;
  // A failed request and an unreadable reply both end up in failure. The old _items and
  // _categories then stay as they were.
  try {
    const json::object body = co_await api->getCSQuickReplies();
    reply = quick_replies::readList(body);
  } catch (const std::exception &e) {
    failure = quick_replies::withoutExceptionPrefix(exceptionText(e));
  }
  // The panel may have been destroyed during the await. No suspension follows in this method, so
  // one test covers the member accesses below.
  if (!self) co_return;
  if (reply) {
    // If the template being edited is gone from the new list, its editor is closed, as there is
    // nothing left to update. An editor for a new template has no _editingItem and stays open.
    if (_editingItem) {
      const qint64 editedId = _editingItem->id;
      const bool listed = std::any_of(reply->items.begin(), reply->items.end(),
                                      [editedId](const Item &i) { return i.id == editedId; });
      if (!listed) {
        _editorOpen = false;
        _editingItem.reset();
        emit editorChanged();
      }
    }
    _items = std::move(reply->items);
    _categories = std::move(reply->categories);
    // Set before refilter() signals, so that listMode already leaves "loading" when the view reads
    // it. It never goes back to false.
    _hasLoaded = true;
    setError({});
    refreshCategories();
    refilter();
  } else {
    setError(failure);
  }
  // After a failed first load this is the step that moves listMode from "loading" to "error",
  // because setError() signalled while _loading was still set.
  setBusy(&_loading, false);
}

// Contains no await, so it runs to its end inside the call, and start() has the stored categories
// in place before the template request goes out.
QCoro::Task<void> QuickReplyPanelState::loadRecentCategories() {
  QPointer<QuickReplyPanelState> self(this);
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  std::optional<QStringList> stored;
  try {
    stored = rt->service<ScopedPrefs>().getStringList(quick_replies::kRecentCategoriesKey);
  } catch (const std::exception &) {
    co_return;  // an unreadable value leaves the list as it is
  }
  if (!self) co_return;
  // Nothing stored counts as an empty list.
  const QStringList recent = quick_replies::restoreRecent(stored.value_or(QStringList()));
  if (recent == _recentCategories) co_return;
  _recentCategories = recent;
  refreshCategories();
  emit listChanged();
}

// The result is not read here; rights are looked at again when the provider emits changed. No
// member is touched after the await, so no guard on this object is needed.
QCoro::Task<void> QuickReplyPanelState::refreshPermissionSnapshot() {
  QPointer<AuthProvider> auth = authProvider();
  if (!auth) co_return;
  try {
    co_await auth->refreshUserInfo();
  } catch (const std::exception &) {
    // The last profile stays in force.
  }
}

void QuickReplyPanelState::setSearchText(const QString &text) {
  // Trimmed before the comparison, so typing a space after "hi" does not filter again.
  const QString query = text.trimmed();
  if (query == _searchQuery) return;
  _searchQuery = query;
  refilter();
}

void QuickReplyPanelState::selectCategory(const QString &option) {
  if (option == _selectedCategory) return;
  _selectedCategory = option;
  refreshCategories();
  refilter();
  // Runs after the filter is applied, so storing the choice cannot hold up the list.
  runDetached(rememberCategoryUsage(option), QStringLiteral("quickReplies.rememberCategory"));
}

// The name is taken by value because the coroutine can outlive the caller's string. An unchanged
// list is not written again.
QCoro::Task<void> QuickReplyPanelState::rememberCategoryUsage(QString name) {
  const QStringList next = quick_replies::rememberCategory(_recentCategories, name);
  if (next == _recentCategories) co_return;
  // Changed before the write, so the view shows the new order at once. After the await nothing of
  // this object is used, hence no guard.
  _recentCategories = next;
  refreshCategories();
  emit listChanged();
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  try {
    co_await rt->service<ScopedPrefs>().setStringList(quick_replies::kRecentCategoriesKey, next);
  } catch (const std::exception &) {
    // Not stored: the list still serves this panel.
  }
}

// ---- management ------------------------------------------------------------------------------

void QuickReplyPanelState::setEditorFields(const QString &title, const QString &content, const QString &category,
                                           const QString &language, const QString &sortOrder) {
  // All five fields are set before the single signal, so the view never reads a mix of old and new
  // texts.
  _editorTitle = title;
  _editorContent = content;
  _editorCategory = category;
  _editorLanguage = language;
  _editorSortOrder = sortOrder;
  emit editorFieldsChanged();
}

void QuickReplyPanelState::startCreate() {
  _editorOpen = true;
  // The empty _editingItem is what makes runSubmit() create a template instead of updating one.
  _editingItem.reset();
  setError({});
  // value(0) on an empty list gives an empty string. With no recent categories and known
  // categories "A" and "B", the form starts with "A"; with neither, it starts with the default.
  const QString category = quick_replies::pickFirstNonEmpty(
      {_recentCategories.value(0), _categories.value(0), quick_replies::kDefaultCategory});
  setEditorFields({}, {}, category, quick_replies::kDefaultLanguage, QStringLiteral("0"));
  emit editorChanged();
  emit listChanged();
}

void QuickReplyPanelState::startEdit(qint64 id) {
  const Item *item = itemById(id);
  if (!item) return;
  _editorOpen = true;
  // A copy, because a reload replaces _items while the editor is open.
  _editingItem = *item;
  setError({});
  setEditorFields(item->title, item->content, item->category, item->language, QString::number(item->sortOrder));
  emit editorChanged();
  emit listChanged();
}

void QuickReplyPanelState::cancelEdit() {
  _editorOpen = false;
  _editingItem.reset();
  // Validation messages of the form share _errorText with load failures, so closing the form
  // clears them.
  setError({});
  emit editorChanged();
  emit listChanged();
}

void QuickReplyPanelState::submitEdit() {
  // _saving is shared with deleteOne(), so a save and a delete exclude each other. A batch has its
  // own flag and can run alongside.
  if (_saving) return;
  runDetached(runSubmit(), QStringLiteral("quickReplies.save"));
}

QCoro::Task<void> QuickReplyPanelState::runSubmit() {
  // Taken before the first await, so typing during the request does not change what is saved or
  // which category is remembered.
  const quick_replies::EditorValues values = quick_replies::editorValues(
      _editorTitle, _editorContent, _editorCategory, _editorLanguage, _editorSortOrder);
  // Checked before the busy flag goes up, so this return has nothing to undo. The editor stays
  // open with its texts.
  if (const QString problem = quick_replies::validate(values); !problem.isEmpty()) {
    setError(problem);
    co_return;
  }
  QPointer<QuickReplyPanelState> self(this);
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<ApiService> api = &rt->service<ApiService>();
  // cancelEdit() or a reload can clear _editingItem during the request. The copy keeps the choice
  // between create and update, and the matching toast, stable.
  const std::optional<Item> editing = _editingItem;
  setBusy(&_saving, true);
  setError({});
  std::optional<QString> failure;
  if (!editing) {
    failure = co_await failureOf(api->createCSQuickReply(values.category, values.content, true, values.language,
                                                         values.sortOrder, values.title));
  } else {
    ApiService::CSQuickReplyUpdate update;
    update.category = values.category;
    update.content = values.content;
    // The editor has no field for this state, so the template's own value is passed along.
    update.isActive = editing->isActive;
    update.language = values.language;
    update.sortOrder = values.sortOrder;
    update.title = values.title;
    failure = co_await failureOf(api->updateCSQuickReply(editing->id, update));
  }
  if (!self) co_return;
  if (!failure) {
    self->toastSuccess(editing ? tr("更新快捷回复成功") : tr("创建快捷回复成功"));
    self->_editorOpen = false;
    self->_editingItem.reset();
    emit self->editorChanged();
    emit self->listChanged();
    // _saving stays set through this and the reload, so no second submit or delete starts before
    // the load has been tried. Each await needs its own test of self.
    co_await self->rememberCategoryUsage(values.category);
    if (!self) co_return;
    co_await self->loadQuickReplies();
    if (!self) co_return;
  } else {
    // The editor is left open here, so the operator can correct the texts and submit again.
    self->setError(*failure);
  }
  // Each path that still has the object must get here, or saving and deleting would stay blocked.
  // failureOf() helps by turning an exception into a value.
  self->setBusy(&self->_saving, false);
}

void QuickReplyPanelState::deleteOne(qint64 id) {
  if (_saving) return;
  runDetached(runDelete(id), QStringLiteral("quickReplies.delete"));
}

QCoro::Task<void> QuickReplyPanelState::runDelete(qint64 id) {
  QPointer<QuickReplyPanelState> self(this);
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<ApiService> api = &rt->service<ApiService>();
  setBusy(&_saving, true);
  setError({});
  const std::optional<QString> failure = co_await failureOf(api->deleteCSQuickReply(id));
  if (!self) co_return;
  if (!failure) {
    self->toastSuccess(tr("删除快捷回复成功"));
    // The tick goes before the reload, so a later batch does not include the deleted id. With 3, 7
    // and 9 ticked, deleting 7 leaves 3 and 9.
    if (self->_selectedIds.removeAll(id) > 0) {
      self->refreshMarks();
      emit self->marksChanged();
    }
    co_await self->loadQuickReplies();
    if (!self) co_return;
  } else {
    self->setError(*failure);
  }
  self->setBusy(&self->_saving, false);
}

void QuickReplyPanelState::batchToggle(bool enable) {
  if (_batchUpdating || _selectedIds.isEmpty()) return;
  runDetached(runBatch(enable), QStringLiteral("quickReplies.batch"));
}

QCoro::Task<void> QuickReplyPanelState::runBatch(bool enable) {
  // Tested again because this coroutine is public and can be called without batchToggle().
  if (_selectedIds.isEmpty()) co_return;
  QPointer<QuickReplyPanelState> self(this);
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<ApiService> api = &rt->service<ApiService>();
  // A copy, so ticks changed during the request do not alter the ids being sent.
  const QList<qint64> ids = _selectedIds;
  setBusy(&_batchUpdating, true);
  setError({});
  const std::optional<QString> failure = co_await failureOf(api->batchUpdateCSQuickReplyStatus(ids, enable));
  if (!self) co_return;
  if (!failure) {
    self->toastSuccess(enable ? tr("批量启用成功") : tr("批量停用成功"));
    self->_selectedIds.clear();
    self->refreshMarks();
    emit self->marksChanged();
    co_await self->loadQuickReplies();
    if (!self) co_return;
  } else {
    // The ticks are kept on failure, so the same batch can be tried again.
    self->setError(*failure);
  }
  self->setBusy(&self->_batchUpdating, false);
}

void QuickReplyPanelState::toggleSelected(qint64 id) {
  // removeAll() returns how many it removed, and 0 means the id was not ticked. From 4, 9:
  // toggling 4 gives 9, and toggling 4 again gives 9, 4.
  if (!_selectedIds.removeAll(id)) _selectedIds.append(id);
  refreshMarks();
  emit marksChanged();
}

// ---- sending ---------------------------------------------------------------------------------

void QuickReplyPanelState::toastWarning(const QString &message, int ms) {
  if (WindowRuntime *rt = runtime()) ToastHelper::of(*rt).warning(message, ms);
}
void QuickReplyPanelState::toastSuccess(const QString &message, int ms) {
  if (WindowRuntime *rt = runtime()) ToastHelper::of(*rt).success(message, ms);
}
void QuickReplyPanelState::toastError(const QString &message, int ms) {
  if (WindowRuntime *rt = runtime()) ToastHelper::of(*rt).error(message, ms);
}

// The first failed check picks the toast, so one attempt shows one warning. It is asked at send
// time because rights or selection can change after the view last read canSend.
bool QuickReplyPanelState::ensureCanSend() {
  AuthProvider *auth = authProvider();
  if (!auth || !auth->canSendMessages()) {
    toastWarning(tr("当前客服账号没有发送消息权限，无法发送快捷回复"));
    return false;
  }
  if (!_chatViewOpen) {
    toastWarning(tr("请先进入聊天界面并打开会话对话，再发送快捷回复"));
    return false;
  }
  MessageProvider *messages = messageProvider();
  // Gives the reference below something to bind to, so a missing provider is handled like a
  // missing selection.
  const std::optional<Conversation> none;
  const std::optional<Conversation> &c = messages ? messages->selectedConversation() : none;
  if (!c || (*c)->id.trimmed().isEmpty()) {
    toastWarning(tr("请先打开会话对话，再发送快捷回复"));
    return false;
  }
  if (sendAccountId().isEmpty()) {
    toastWarning(tr("当前会话缺少账号信息，暂无法发送"));
    return false;
  }
  return true;
}

// Both copies are raised: the model for the row on screen, and _items because refilter() fills the
// model from it and would otherwise bring back the old count.
void QuickReplyPanelState::noteUsed(qint64 id) {
  for (Item &item : _items)
    if (item.id == id) ++item.usageCount;
  _model->noteUsed(id);
}

void QuickReplyPanelState::setSending(qint64 id, bool on) {
  // Signals only when the mark really changes; marking an id twice does nothing.
  const bool changed = on ? !_sendingIds.contains(id) : _sendingIds.contains(id);
  if (!changed) return;
  if (on) _sendingIds.insert(id);
  else _sendingIds.remove(id);
  refreshMarks();
  emit marksChanged();
}

void QuickReplyPanelState::send(qint64 id) {
  const Item *item = itemById(id);
  if (!item) return;
  runDetached(sendQuickReply(*item), QStringLiteral("quickReplies.send"));
}

void QuickReplyPanelState::tapCard(qint64 id) {
  // A tap on a card whose send is still running is dropped without a toast.
  if (_sendingIds.contains(id)) return;
  if (canSend()) {
    send(id);
    return;
  }
  toastWarning(_chatViewOpen ? tr("请先打开会话对话，再发送快捷回复")
                             : tr("请先进入聊天界面并打开会话对话，再发送快捷回复"));
}

// The item comes by value, since reloads replace _items during the awaits. The sending mark is
// kept per template, so two different templates can be on their way at once.
QCoro::Task<void> QuickReplyPanelState::sendQuickReply(Item item) {
  const QString content = item.content.trimmed();
  if (content.isEmpty() || _sendingIds.contains(item.id)) co_return;
  if (!ensureCanSend()) co_return;
  QPointer<MessageProvider> messages = messageProvider();
  if (!messages) co_return;
  // Conversation and account are fixed together before the first await, so a change of selection
  // during translation cannot pair one chat with another's account.
  const std::optional<Conversation> conversation = messages->selectedConversation();
  if (!conversation) co_return;
  const QString accountId = sendAccountId();
  if (accountId.isEmpty()) co_return;
  // The message goes to this conversation whatever is selected later.
  const QString conversationId = (*conversation)->id;
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<QuickReplyPanelState> self(this);
  QPointer<ApiService> api = &rt->service<ApiService>();
  QPointer<ToastHelper> toasts = &ToastHelper::of(*rt);
  // Set before the first await, so a second tap finds the mark. The early returns above come
  // before it and have nothing to clear.
  setSending(item.id, true);

  outgoing::OutgoingRequest request;
  request.text = content;
  AuthProvider *auth = authProvider();
  request.canUseTranslation = auth && auth->canUseTranslation();
  SettingsProvider &settings = rt->service<SettingsProvider>();
  request.settings = settings.getEffectiveTranslationSettings(conversationId);
  request.config = settings.translationRuntimeConfig();
  QPointer<TranslationService> translator;
  // The service is fetched only when translation is wanted; otherwise prepareOutgoing() gets a
  // null translator.
  if (outgoing::wantsTranslation(request.settings, request.canUseTranslation))
    translator = &rt->service<TranslationService>();

  QString failure;
  try {
    const outgoing::PreparedOutgoing prepared = co_await outgoing::prepareOutgoing(translator, request);
    // Nothing is sent, counted as used or reloaded in this case. failure stays empty, so no second
    // toast appears at the end.
    if (prepared.outcome == outgoing::PreparedOutgoing::Outcome::blocked) {
      if (self && toasts)
        toasts->error(
            tr("翻译失败，已阻止中文原文直发：%1").arg(outgoing::readableTranslationReason(prepared.failureText)),
            kNoticeMs);
    } else if (prepared.sends() && messages) {
      // From here on the panel may be gone. The send and the used mark depend on the providers,
      // and self is tested only for what the panel shows.
      const MessageStatus status =
          co_await messages->sendMessage(accountId, prepared.text, conversationId, MessageType::text);
      // A send that never left is not a use.
      if (status != MessageStatus::failed) {
        // The card counts the use at once; the reload below comes after the backend counted
        // it too (a mark still on its way lost the use to the reload's older list).
        if (self) self->noteUsed(item.id);
        if (api) {
          QCoro::Task<void> mark = api->markCSQuickReplyUsed(item.id);
          co_await std::move(mark);
        }
      }
      if (self && toasts) {
        if (status == MessageStatus::sent || status == MessageStatus::delivered || status == MessageStatus::read) {
          // A notice from the chat core comes before the translation outcome, so one toast is
          // shown even when the text also fell back to the original.
          const QString notice = messages ? messages->takeLastDeliveryNotice().value_or(QString()) : QString();
          if (!notice.trimmed().isEmpty()) {
            toasts->warning(notice, kNoticeMs);
          } else if (prepared.outcome == outgoing::PreparedOutgoing::Outcome::fellBack) {
            const QString reason = outgoing::readableTranslationReason(prepared.failureText);
            toasts->warning(reason.isEmpty() ? tr("翻译失败，已回退原文发送：%1").arg(item.title)
                                             : tr("翻译失败，已回退原文发送：%1（%2）").arg(item.title, reason),
                            kNoticeMs);
          } else if (prepared.outcome == outgoing::PreparedOutgoing::Outcome::translated) {
            // A translation from a fallback provider is still a success, but the toast says so.
            const bool fallback = prepared.translation && outgoing::isFallbackProvider(prepared.translation->provider);
            toasts->success((fallback ? tr("已发送译文（Google 兜底）：%1") : tr("已发送译文：%1")).arg(item.title));
          } else {
            toasts->success(tr("已发送：%1").arg(item.title));
          }
        } else if (status == MessageStatus::pending) {
          // A pending message is not a failed one, so it has already been counted as used above.
          // The text warns against sending it twice.
          toasts->warning(tr("消息已提交，等待 TikTok 确认，请勿重复发送"));
        } else if (status == MessageStatus::failed) {
          const QString notice = messages ? messages->takeLastDeliveryNotice().value_or(QString()) : QString();
          toasts->warning(tr("发送失败：%1")
                              .arg(outgoing::sendFailureText(quick_replies::withoutExceptionPrefix(notice.trimmed()), 0)));
        } else {
          toasts->warning(tr("发送结果待确认，请刷新会话核对，不要重复发送"));
        }
      }
      // Also runs after a failed send. The card keeps its sending mark until this reload ends.
      if (self) co_await self->loadQuickReplies();
    }
  } catch (const std::exception &e) {
    failure = quick_replies::withoutExceptionPrefix(exceptionText(e));
    // A non-empty failure is what triggers the toast below, so an exception without text gets a
    // general one.
    if (failure.trimmed().isEmpty()) failure = outgoing::sendFailureText({}, 0);
  }
  if (!self) co_return;
  if (!failure.isEmpty()) self->toastWarning(tr("发送失败：%1").arg(failure));
  // Blocked, sent and thrown cases meet here. Without it the template could not be sent again from
  // this panel.
  self->setSending(item.id, false);
}
