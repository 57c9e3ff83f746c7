#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/providers/ai_auto_reply_provider.h"

class AccountProvider;
class AuthProvider;
class MessageProvider;

// The AI auto-reply review panel's view-model: opens the window's review state for the
// panel's account when the panel is made and closes it when the panel goes, hands it the
// conversation open in the chat workspace and the operator's permissions as they change,
// names the selected account for the panel's header, and says the outcome of a decision as
// a toast.
class AIAutoReplyPanelState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_MOC_INCLUDE("core/providers/auth_provider.h")
  Q_MOC_INCLUDE("core/providers/account_provider.h")
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged FINAL)
  // The operator's permissions and the account list (the window root's holders).
  Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY inputsChanged FINAL)
  Q_PROPERTY(AccountProvider *accounts READ accounts WRITE setAccounts NOTIFY inputsChanged FINAL)
  // The home screen's selected account (empty: every account).
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged FINAL)
  Q_PROPERTY(AIAutoReplyProvider *review READ review CONSTANT FINAL)
  Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY accountChanged FINAL)
  Q_PROPERTY(QString accountDisplayName READ accountDisplayName NOTIFY accountChanged FINAL)
  Q_PROPERTY(QString accountUsername READ accountUsername NOTIFY accountChanged FINAL)
  Q_PROPERTY(QString accountAvatar READ accountAvatar NOTIFY accountChanged FINAL)
 public:
  explicit AIAutoReplyPanelState(QObject *parent = nullptr);
  ~AIAutoReplyPanelState() override;

  void classBegin() override {}
  void componentComplete() override;

  MessageProvider *messageProvider() const;
  void setMessageProvider(MessageProvider *p);
  QString accountId() const { return _accountId; }
  void setAccountId(const QString &v);
  AuthProvider *auth() const;
  void setAuth(AuthProvider *p);
  AccountProvider *accounts() const;
  void setAccounts(AccountProvider *p);
  AIAutoReplyProvider *review();

  bool hasAccount() const { return _hasAccount; }
  QString accountDisplayName() const { return _displayName; }
  QString accountUsername() const { return _username; }
  QString accountAvatar() const { return _avatar; }

  // The toast of a decision's outcome, in the screen's language.
  static QString noticeText(AIAutoReplyProvider::Notice kind, const QString &detail);

 signals:
  void inputsChanged();
  void accountChanged();

 private:
  void openReview();
  void followConversation();
  void followPermissions();
  void followAccounts();
  void onNotice(AIAutoReplyProvider::Notice kind, const QString &detail);

  QPointer<MessageProvider> _messages;
  QPointer<AIAutoReplyProvider> _review;
  QPointer<AuthProvider> _auth;
  QPointer<AccountProvider> _accounts;
  QString _accountId;
  bool _completed = false;
  bool _opened = false;
  quint64 _session = 0;  // the review's opening this panel made
  bool _hasAccount = false;
  QString _displayName, _username, _avatar;
};
