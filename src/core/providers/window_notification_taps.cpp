/*
 * Carries out the steps of a notification tap by looking up the window's providers in the runtime
 * at each call. Nothing is cached: the only state is a guarded pointer that turns null when the
 * runtime is destroyed, which is why it is tested before lookups and again after a wait. Opening a
 * conversation is the longest path: settle the account, load its list if it is not the active one,
 * confirm the key is there, then open it.
 */
#include "core/providers/window_notification_taps.h"

#include "core/navigation/app_navigator.h"
#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/settings_provider.h"
#include "core/services/desktop/tray_ports.h"
#include "core/services/desktop/tray_service.h"
#include "core/window/window_runtime.h"

namespace {
// A conversation without an owner counts as belonging to the account. An entry with the right key
// but another owner is skipped and the search goes on. Only the owner is trimmed, so " a1 "
// matches "a1"; accountId is compared as given.
bool listHolds(const QList<Conversation> &list, const QString &accountId, const QString &key) {
  for (const Conversation &c : list) {
    if (c->id != key) continue;
    const QString owner = c->accountId.trimmed();
    if (owner.isEmpty() || owner == accountId) return true;
  }
  return false;
}
}  // namespace

WindowNotificationTapTargets::WindowNotificationTapTargets(WindowRuntime &runtime) : _runtime(&runtime) {}

QCoro::Task<void> WindowNotificationTapTargets::bringWindowForward() {
  if (_runtime) {
    // find() may return null, so a window without a tray service simply skips this step.
    if (TrayService *tray = _runtime->find<TrayService>()) tray->bringWindowForward();
  }
  co_return;
}

bool WindowNotificationTapTargets::hasSession() {
  return _runtime && _runtime->service<AuthProvider>().isSignedIn();
}

QCoro::Task<void> WindowNotificationTapTargets::restoreSession() {
  if (!_runtime) co_return;
  co_await _runtime->service<AuthProvider>().init(&_runtime->service<MessageProvider>());
}

QCoro::Task<void> WindowNotificationTapTargets::refreshNotices() {
  if (!_runtime) co_return;
  // Copied into the coroutine frame, so one set of settings holds for the whole refresh even if
  // they are edited meanwhile.
  const AppSettings settings = _runtime->service<SettingsProvider>().settings();
  co_await _runtime->service<MessageProvider>().refreshWithSettings(settings);
}

// No value means the notice is unknown here, while false means it exists in another section;
// callers must keep the two apart.
std::optional<bool> WindowNotificationTapTargets::workstationNoticeIsSupervisor(const QString &messageId) {
  if (!_runtime) return std::nullopt;
  const auto item = _runtime->service<MessageProvider>().getWorkstationNotificationById(messageId);
  if (!item) return std::nullopt;
  return item->section == NotificationCenterSectionType::supervisor;
}

void WindowNotificationTapTargets::markRead(const QString &messageId) {
  if (_runtime && !messageId.isEmpty()) _runtime->service<MessageProvider>().markNoticeRead(messageId);
}

QList<TapAccount> WindowNotificationTapTargets::accounts() {
  QList<TapAccount> out;
  if (!_runtime) return out;
  for (const Account &a : _runtime->service<AccountProvider>().displayAccounts())
    out.append({a.id, a.alias, a.username, a.tiktokId});
  return out;
}

QCoro::Task<void> WindowNotificationTapTargets::fetchAccounts() {
  if (!_runtime) co_return;
  co_await _runtime->service<AccountProvider>().fetchAccounts();
}

// Searches the accounts in display order and returns the first whose list holds the key, without
// comparing the conversation's own owner field. Empty means not found.
QString WindowNotificationTapTargets::accountOfConversation(const QString &key) {
  if (!_runtime || key.isEmpty()) return {};
  MessageProvider &messages = _runtime->service<MessageProvider>();
  for (const Account &a : _runtime->service<AccountProvider>().displayAccounts()) {
    for (const Conversation &c : messages.getAllConversationsByAccount(a.id))
      if (c->id == key) return a.id;
  }
  return {};
}

QString WindowNotificationTapTargets::selectedConversationAccountId() {
  if (!_runtime) return {};
  const auto &selected = _runtime->service<MessageProvider>().selectedConversation();
  return selected ? (*selected)->accountId.trimmed() : QString();
}

QString WindowNotificationTapTargets::activeAccountId() {
  return _runtime ? _runtime->service<MessageProvider>().activeAccountId().trimmed() : QString();
}

bool WindowNotificationTapTargets::visibleConversationsEmpty() {
  const QString active = activeAccountId();
  // No active account counts as empty. A non-empty id also proves that the runtime exists, so it
  // is used here without another test.
  return active.isEmpty() || _runtime->service<MessageProvider>().getFilteredConversationsByAccount(active).isEmpty();
}

// Answers for the active account only, and from the filtered list: a conversation hidden by the
// current filter is not listed, though openConversation, which searches the full list, can still
// open it.
bool WindowNotificationTapTargets::conversationListed(const QString &accountId, const QString &key) {
  if (activeAccountId() != accountId) return false;
  return listHolds(_runtime->service<MessageProvider>().getFilteredConversationsByAccount(accountId), accountId, key);
}

QCoro::Task<void> WindowNotificationTapTargets::loadConversations(const QString &accountId) {
  if (!_runtime) co_return;
  co_await _runtime->service<MessageProvider>().loadConversations(accountId);
}

// The texts are taken by value because they are needed after the wait. The message id plays no
// part in the opening, so it stays unnamed.
QCoro::Task<bool> WindowNotificationTapTargets::openConversation(QString accountId, QString key, QString) {
  if (!_runtime || key.isEmpty()) co_return false;
  // A local guard, because this object may be gone after the wait; from there on no member is
  // touched, and `messages` is used only once the runtime is known to be alive.
  QPointer<WindowRuntime> runtime = _runtime;
  MessageProvider *messages = &runtime->service<MessageProvider>();
  // Without an account the active one is taken; if that is empty too, nothing opens.
  if (accountId.isEmpty()) accountId = messages->activeAccountId().trimmed();
  if (accountId.isEmpty()) co_return false;
  if (messages->activeAccountId() != accountId) {
    co_await messages->loadConversations(accountId);
    if (!runtime) co_return false;
  }
  // Checked after the load, so a key missing from the fresh list gives false and leaves the
  // selection alone.
  if (!listHolds(messages->getAllConversationsByAccount(accountId), accountId, key)) co_return false;
  messages->openListConversation(key);
  co_return true;
}

void WindowNotificationTapTargets::openHome(const TapHomeRoute &route) {
  if (!_runtime) return;
  // The keys are plain strings that the home screen must match; the compiler does not notice a
  // renamed one.
  AppNavigator::of(*_runtime).replaceAll(QStringLiteral("home"),
                                         {{QStringLiteral("initialAccountId"), route.initialAccountId},
                                          {QStringLiteral("openNotifications"), route.openNotifications},
                                          {QStringLiteral("initialNotificationId"), route.initialNotificationId},
                                          {QStringLiteral("notificationSection"), route.section}});
}
