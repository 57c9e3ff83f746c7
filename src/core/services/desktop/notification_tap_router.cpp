/*
 * Routes a notification click as a chain of coroutines that reach the window only through the
 * targets interface. Notices end early at the home screen; anything else gets an account, has its
 * conversations loaded if needed, and is then opened. The router may be destroyed during a wait,
 * so the steps that go on afterwards first check a guarded pointer.
 */
#include "core/services/desktop/notification_tap_router.h"

#include <QPointer>

#include "core/utils/app_exception.h"
#include "core/utils/logging.h"

NotificationTapRouter::NotificationTapRouter(std::unique_ptr<NotificationTapTargets> targets, QObject *parent)
    : QObject(parent), _targets(std::move(targets)) {}

NotificationTapRouter::~NotificationTapRouter() = default;

QCoro::Task<QString> NotificationTapRouter::targetAccountId(NotificationTapPayload payload, QString conversationKey) {
  QPointer<NotificationTapRouter> self(this);
  const QString given = payload.accountId.trimmed();
  if (!given.isEmpty()) co_return given;
  const QString name = payload.accountName.trimmed();
  if (!name.isEmpty()) {
    // Accounts are fetched only when the list is empty. A name missing from a filled list triggers
    // no fetch and falls through to the conversation's owner.
    if (_targets->accounts().isEmpty()) {
      co_await _targets->fetchAccounts();
      if (!self) co_return QString();
    }
    const QString byName = notification_tap::accountIdByName(name, _targets->accounts());
    if (!byName.isEmpty()) co_return byName;
  }
  const QString owner = _targets->accountOfConversation(conversationKey).trimmed();
  if (!owner.isEmpty()) co_return owner;
  co_return notification_tap::firstNonEmpty({_targets->selectedConversationAccountId(), _targets->activeAccountId()});
}

QCoro::Task<void> NotificationTapRouter::ensureConversationsLoaded(QString accountId, QString conversationKey) {
  accountId = accountId.trimmed();
  conversationKey = conversationKey.trimmed();
  if (accountId.isEmpty()) co_return;
  if (!conversationKey.isEmpty() && _targets->conversationListed(accountId, conversationKey)) co_return;
  co_await _targets->loadConversations(accountId);
}

QCoro::Task<void> NotificationTapRouter::open(NotificationTapPayload payload) {
  QPointer<NotificationTapRouter> self(this);
  try {
    co_await _targets->bringWindowForward();
  } catch (const std::exception &e) {
    qCWarning(lcWindow).noquote() << "通知点击时恢复窗口失败: " + exceptionText(e);
  }
  if (!self) co_return;
  if (!_targets->hasSession()) {
    co_await _targets->restoreSession();
    if (!self || !_targets->hasSession()) co_return;
  }

  const QString messageId = payload.messageId.trimmed();
  QString section = notification_tap::sectionForCategory(payload.category);
  if (section.isEmpty()) {
    co_await _targets->refreshNotices();
    if (!self) co_return;
    // No value means the feed has no such notice: the section stays empty and the click is handled
    // as a chat message.
    if (const auto supervisor = _targets->workstationNoticeIsSupervisor(messageId))
      section = *supervisor ? notification_tap::kSupervisor : notification_tap::kSystem;
  }
  if (!section.isEmpty()) {
    _targets->markRead(messageId);
    _targets->openHome({QString(), true, messageId, section});
    co_return;
  }

  // The message id stands in for a missing conversation id: with no conversation id and message
  // "m7", the key is "m7".
  const QString key = notification_tap::firstNonEmpty({payload.conversationId, messageId});
  QString accountId = co_await targetAccountId(payload, key);
  if (!self) co_return;
  if (accountId.isEmpty()) {
    // Without an account no list can be loaded by account, so the notices are refreshed instead,
    // and only when nothing is visible.
    if (_targets->visibleConversationsEmpty()) co_await _targets->refreshNotices();
  } else {
    co_await ensureConversationsLoaded(accountId, key);
  }
  if (!self) co_return;
  bool opened = co_await _targets->openConversation(accountId, key, messageId);
  if (!self) co_return;
  if (!opened) {
    co_await _targets->refreshNotices();
    if (!self) co_return;
    opened = co_await _targets->openConversation(accountId, key, messageId);
    if (!self) co_return;
  }
  if (!opened && !messageId.startsWith(notification_tap::kOfflinePrefix)) _targets->markRead(messageId);
  // Once a conversation is open, the account it was selected under wins over the one worked out
  // before.
  if (opened) accountId = notification_tap::firstNonEmpty({_targets->selectedConversationAccountId(), accountId});
  _targets->openHome({accountId, !opened, messageId, notification_tap::kTikTok});
}
