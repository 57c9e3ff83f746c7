#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/conversation.h"
#include "core/models/message.h"
#include "features/chat/workspace/dm_connection_guard.h"

class AccountProvider;
class AuthProvider;
class MessageProvider;
class ZazIzoVIProvider;

// Where a text the composer sends goes: the conversation the pane shows, its account and
// the message the text answers (none when it answers none).
struct ChatSendTarget {
  QString accountId;
  QString conversationId;
  std::optional<Message> replyTo;
};

// The open conversation's header and its DM connection guard, for one chat workspace (its
// ChatWorkspaceState makes it and recomputes it on every notice of the holders): the peer
// (name, pictures, subtitle, unread count, deactivated), the header's more-actions menu,
// the guard of the account's DM line with its banners and repair actions, and whether the
// composer may send, or why not. Without a conversation it holds only the guard of the
// workspace's account (selectGuard), for the select-conversation state. `changed` is emitted
// only when one of its values changed. Texts come in the UI language.
class ChatPaneState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the chat workspace state")
  Q_PROPERTY(QString peerName READ peerName NOTIFY changed FINAL)
  Q_PROPERTY(QString peerAvatar READ peerAvatar NOTIFY changed FINAL)
  // The managed account's picture (the operator's own rows).
  Q_PROPERTY(QString ownAvatar READ ownAvatar NOTIFY changed FINAL)
  Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed FINAL)
  Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY changed FINAL)
  Q_PROPERTY(bool peerDeactivated READ peerDeactivated NOTIFY changed FINAL)
  Q_PROPERTY(QString peerBlockedReason READ peerBlockedReason NOTIFY changed FINAL)
  Q_PROPERTY(QVariantList menuEntries READ menuEntries NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap guard READ guard NOTIFY changed FINAL)
  Q_PROPERTY(QVariantMap selectGuard READ selectGuard NOTIFY changed FINAL)
  Q_PROPERTY(bool composerAllowed READ composerAllowed NOTIFY changed FINAL)
  Q_PROPERTY(QString composerDisabledReason READ composerDisabledReason NOTIFY changed FINAL)
  Q_PROPERTY(bool showSendPermissionBanner READ showSendPermissionBanner NOTIFY changed FINAL)
  Q_PROPERTY(bool showGuardBanner READ showGuardBanner NOTIFY changed FINAL)

 public:
  // What the pane asks of its workspace: the floating tip, and the feedback of the DM
  // line's repair actions (in the composer when one shows the conversation, else a toast).
  struct Links {
    std::function<void(const QString &text, bool isError)> tip;
    std::function<void(const QString &message, const QString &detail, bool isError, bool isLoading)> dmFeedback;
  };

  explicit ChatPaneState(QObject *parent = nullptr);

  void setLinks(Links links) { _links = std::move(links); }
  void setProviders(MessageProvider *mp, ZazIzoVIProvider *dm, AuthProvider *auth, AccountProvider *accounts);
  // Recomputes the pane for `conversation` of `paneAccountId` (none: the select state of
  // `selectAccountId`, "" when the workspace has no account).
  void update(const std::optional<Conversation> &conversation, const QString &paneAccountId,
              const QString &selectAccountId);

  QString peerName() const { return _view.peerName; }
  QString peerAvatar() const { return _view.peerAvatar; }
  QString ownAvatar() const { return _view.ownAvatar; }
  int unreadCount() const { return _view.unreadCount; }
  QString headerSubtitle() const { return _view.subtitle; }
  bool peerDeactivated() const { return _view.peerDeactivated; }
  QString peerBlockedReason() const { return _view.peerBlockedReason; }
  QVariantList menuEntries() const { return _view.menu; }
  QVariantMap guard() const { return _view.hasConversation ? _view.guard.toVariantMap() : QVariantMap(); }
  QVariantMap selectGuard() const { return _view.selectGuard ? _view.selectGuard->toVariantMap() : QVariantMap(); }
  bool composerAllowed() const { return _view.composerAllowed; }
  QString composerDisabledReason() const { return _view.composerDisabledReason; }
  bool showSendPermissionBanner() const { return _view.hasConversation && !_view.canSend; }
  bool showGuardBanner() const { return _view.hasConversation && _view.canSend && _view.guard.showBanner; }

  // The guard of the shown conversation's account, and of the workspace's account while no
  // conversation shows (none without an account).
  const dm_guard::GuardState &guardState() const { return _view.guard; }
  const std::optional<dm_guard::GuardState> &selectGuardState() const { return _view.selectGuard; }

  // The send guard: where a text into `conversation` (the one shown now) goes, or none after
  // saying why it cannot go (no send permission, a deactivated peer, the DM line down, no
  // conversation).
  std::optional<ChatSendTarget> admitSend(const std::optional<Conversation> &conversation,
                                          std::optional<Message> replyTo);

  // An entry of the header's more-actions menu (its "action" value): refresh the peer's
  // profile, copy the handle or the user id, report or delete the conversation. Each
  // reports its outcome as a toast.
  Q_INVOKABLE void chooseHeaderAction(const QString &action);
  // The DM line's repair actions for the pane's account.
  Q_INVOKABLE void retryConnection();
  Q_INVOKABLE void refreshConnection();

 signals:
  void changed();

 private:
  struct View {
    bool canSend = false;
    bool hasConversation = false;
    QString conversationId, paneAccountId, peerName, peerAvatar, ownAvatar, subtitle, peerBlockedReason;
    QString peerHandle, peerUid;  // what the header menu copies
    int unreadCount = 0;
    bool peerDeactivated = false;
    QVariantList menu;
    dm_guard::GuardState guard;
    std::optional<dm_guard::GuardState> selectGuard;
    bool composerAllowed = false;
    QString composerDisabledReason;
    bool operator==(const View &) const = default;
  };

  View compute(const std::optional<Conversation> &conversation, const QString &paneAccountId,
               const QString &selectAccountId) const;
  QCoro::Task<void> runRetry(QString accountId);
  QCoro::Task<void> runRefresh(QString accountId);
  void dmFeedback(const QString &message, const QString &detail, bool isError, bool isLoading);

  QPointer<MessageProvider> _mp;
  QPointer<ZazIzoVIProvider> _dm;
  QPointer<AuthProvider> _auth;
  QPointer<AccountProvider> _accounts;
  Links _links;
  View _view;
};
