/*
 * Declares the adapter through which tap routing acts on one window. Steps that may have to wait
 * are coroutines; plain lookups answer at once from what the providers already hold.
 */
#pragma once

#include <QPointer>

#include "core/services/desktop/notification_tap_router.h"

class WindowRuntime;

// The tap routing's view of a workspace window: its session (AuthProvider), accounts,
// conversations and workstation notices (MessageProvider), and the navigator that opens the
// home screen.
class WindowNotificationTapTargets final : public NotificationTapTargets {
 public:
  explicit WindowNotificationTapTargets(WindowRuntime &runtime);

  QCoro::Task<void> bringWindowForward() override;
  bool hasSession() override;
  QCoro::Task<void> restoreSession() override;
  QCoro::Task<void> refreshNotices() override;
  std::optional<bool> workstationNoticeIsSupervisor(const QString &messageId) override;
  void markRead(const QString &messageId) override;
  QList<TapAccount> accounts() override;
  QCoro::Task<void> fetchAccounts() override;
  QString accountOfConversation(const QString &conversationKey) override;
  QString selectedConversationAccountId() override;
  QString activeAccountId() override;
  bool visibleConversationsEmpty() override;
  bool conversationListed(const QString &accountId, const QString &conversationKey) override;
  QCoro::Task<void> loadConversations(const QString &accountId) override;
  // False means nothing was opened: no account or key, a key missing from the account's list, or a
  // runtime destroyed during loading.
  QCoro::Task<bool> openConversation(QString accountId, QString conversationKey, QString messageId) override;
  void openHome(const TapHomeRoute &route) override;

 private:
  // Not owned: the window may close during an awaited step, and the pointer then reads null
  // instead of dangling.
  QPointer<WindowRuntime> _runtime;
};
