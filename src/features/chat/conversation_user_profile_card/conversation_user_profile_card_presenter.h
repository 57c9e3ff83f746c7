#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <optional>

#include "core/models/chat_user_profile.h"

class MessageProvider;
class WindowRuntime;

// What ConversationUserProfileCard shows for one conversation's peer: the form (loading
// placeholder, empty card, full card) and every text and chip of the full card, from the
// provider's cached profile snapshot and its two busy flags. It holds no state of its own
// beyond the last snapshot and follows the provider's notifications; its texts are said in
// the UI language and announced again when the window's language changes.
//
// openTikTokProfile() hands the peer's public profile page to the window's desktop port
// (DesktopActionsPort, the system browser in the app, a recorder in tests); a refused launch
// shows an error toast with the address, so the operator can open it by hand.
class ConversationUserProfileCardPresenter : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged)
  Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY inputsChanged)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged)

  Q_PROPERTY(QString form READ form NOTIFY changed)  // "loading", "empty" or "full"
  Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QString handleText READ handleText NOTIFY changed)
  Q_PROPERTY(QString uidText READ uidText NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(QString initial READ initial NOTIFY changed)
  Q_PROPERTY(bool deactivated READ deactivated NOTIFY changed)
  Q_PROPERTY(QString blockedReason READ blockedReason NOTIFY changed)
  Q_PROPERTY(QString followersText READ followersText NOTIFY changed)
  Q_PROPERTY(QString followingText READ followingText NOTIFY changed)
  Q_PROPERTY(QString postsText READ postsText NOTIFY changed)
  Q_PROPERTY(QString likesText READ likesText NOTIFY changed)
  Q_PROPERTY(QString bio READ bio NOTIFY changed)
  Q_PROPERTY(QString dmLabel READ dmLabel NOTIFY changed)
  Q_PROPERTY(QString dmTone READ dmTone NOTIFY changed)
  Q_PROPERTY(QString relationLabel READ relationLabel NOTIFY changed)
  Q_PROPERTY(QString relationTone READ relationTone NOTIFY changed)
  Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
  Q_PROPERTY(QString relationSourceText READ relationSourceText NOTIFY changed)
  Q_PROPERTY(bool canOpenProfile READ canOpenProfile NOTIFY changed)

 public:
  explicit ConversationUserProfileCardPresenter(QObject *parent = nullptr);
  ~ConversationUserProfileCardPresenter() override;

  MessageProvider *messageProvider() const { return _provider; }
  void setMessageProvider(MessageProvider *provider);
  const QString &conversationId() const { return _conversationId; }
  void setConversationId(const QString &id);
  const QString &accountId() const { return _accountId; }
  void setAccountId(const QString &id);

  QString form() const;
  bool isRefreshing() const { return _refreshing; }
  QString displayName() const;
  QString handleText() const;
  QString uidText() const;
  QString avatarUrl() const;
  QString initial() const;
  bool deactivated() const { return _profile && _profile->isDeactivated; }
  QString blockedReason() const;
  QString followersText() const;
  QString followingText() const;
  QString postsText() const;
  QString likesText() const;
  QString bio() const { return _profile ? _profile->signature.trimmed() : QString(); }
  QString dmLabel() const;
  QString dmTone() const;
  QString relationLabel() const;
  QString relationTone() const;
  QString updatedText() const;
  QString relationSourceText() const;
  bool canOpenProfile() const;

  // The peer's public TikTok profile page; invalid without a usable handle.
  QUrl profileUrl() const;
  // Opens profileUrl() in the system browser; false (and an error toast) when it could not.
  Q_INVOKABLE bool openTikTokProfile();

  void classBegin() override {}
  void componentComplete() override;

  // Shows `profile` instead of the provider's (tests, previews).
  void setProfileForTest(std::optional<ChatUserProfileSnapshot> profile, bool loading, bool refreshing);

 signals:
  void inputsChanged();
  void changed();

 private:
  void _reload();
  WindowRuntime *runtime() const;

  QPointer<MessageProvider> _provider;
  QMetaObject::Connection _providerConnection;
  QString _conversationId, _accountId;
  mutable QPointer<WindowRuntime> _runtime;

  std::optional<ChatUserProfileSnapshot> _profile;
  bool _loading = false, _refreshing = false;
  QString _avatarUrl;
};
