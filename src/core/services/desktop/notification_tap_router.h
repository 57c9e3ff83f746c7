#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/desktop/notification_tap.h"

// What the tap routing needs of the primary window (its window, session, accounts, messages
// and navigation). The window's lifecycle provides the real one; tests a fake.
class NotificationTapTargets {
 public:
  virtual ~NotificationTapTargets() = default;
  // Shows and focuses the window and reports it (may fail: logged, the routing goes on).
  virtual QCoro::Task<void> bringWindowForward() = 0;
  virtual bool hasSession() = 0;
  virtual QCoro::Task<void> restoreSession() = 0;
  // Refreshes the notice feed with the current settings.
  virtual QCoro::Task<void> refreshNotices() = 0;
  // Whether the workstation notice with this id belongs to the supervisor section;
  // nullopt when there is no such notice.
  virtual std::optional<bool> workstationNoticeIsSupervisor(const QString &messageId) = 0;
  virtual void markRead(const QString &messageId) = 0;
  virtual QList<TapAccount> accounts() = 0;
  virtual QCoro::Task<void> fetchAccounts() = 0;
  // The account owning the conversation, empty when unknown.
  virtual QString accountOfConversation(const QString &conversationKey) = 0;
  virtual QString selectedConversationAccountId() = 0;
  virtual QString activeAccountId() = 0;
  virtual bool visibleConversationsEmpty() = 0;
  // The active account is `accountId` and its visible list holds the conversation (whose
  // account is empty or that account).
  virtual bool conversationListed(const QString &accountId, const QString &conversationKey) = 0;
  virtual QCoro::Task<void> loadConversations(const QString &accountId) = 0;
  // Opens the conversation by its key, else by the message id; true when one opened.
  virtual QCoro::Task<bool> openConversation(QString accountId, QString conversationKey, QString messageId) = 0;
  // Replaces the navigation with a home screen opened as the route says.
  virtual void openHome(const TapHomeRoute &route) = 0;
};

// Opens what a clicked desktop notification is about, in the primary window: the window
// comes forward; without a session it is restored first (and nothing more happens when there
// is still none); a workstation notice (by its category, or found after refreshing the
// notice feed) is marked read and the home screen opens its notification panel on it; a chat
// message's conversation is opened in its account (found by id, by name, by the conversation,
// or the account in view), after loading that account's conversations when needed and one
// more try after refreshing the notices; when it still cannot be opened it is marked read
// (except offline placeholders) and the home screen opens the notification panel.
class NotificationTapRouter : public QObject {
  Q_OBJECT
 public:
  explicit NotificationTapRouter(std::unique_ptr<NotificationTapTargets> targets, QObject *parent = nullptr);
  ~NotificationTapRouter() override;

  QCoro::Task<void> open(NotificationTapPayload payload);

 private:
  QCoro::Task<QString> targetAccountId(NotificationTapPayload payload, QString conversationKey);
  QCoro::Task<void> ensureConversationsLoaded(QString accountId, QString conversationKey);

  std::unique_ptr<NotificationTapTargets> _targets;
};
