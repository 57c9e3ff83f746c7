#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QQmlParserStatus>
#include <QAbstractListModel>

#include "core/models/conversation.h"
#include "core/providers/messages/conversation_list_model.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"

class MessageProvider;
class WindowRuntime;

// One row's group chips for the row's repeater, with the roles `label`, `groupColor` ("" for
// a neutral chip, "#AARRGGBB" for the custom group's) and `custom`. A row rebound to another
// conversation with as many chips keeps its chip items and only sees their values change;
// the delegates read typed roles, so no script list is made for a row's chips.
class ConversationGroupChips : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ConversationGroupChips belongs to a conversation row's presenter")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
 public:
  enum Role { LabelRole = Qt::UserRole + 1, ColorRole, CustomRole };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(_chips.size()); }
  const QList<conversation_tile::GroupChip> &chips() const { return _chips; }
  // Shows `chips`: the rows both lists have change their values, the rest come or go.
  void set(const QList<conversation_tile::GroupChip> &chips);

 signals:
  void countChanged();

 private:
  QList<conversation_tile::GroupChip> _chips;
};

// What one conversation row shows, from row `row` of a ConversationListModel and the
// window's MessageProvider: the peer's name, avatar and initial, the latest-message
// preview, the time and unread texts, and whether a profile popover is offered. It
// recomputes only when its own row changes (a dataChanged covering it, or another record
// after a move or reuse), and looks up the peer's profile flags when the provider notifies.
class ConversationTilePresenter : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(ConversationListModel *listModel READ listModel WRITE setListModel NOTIFY inputsChanged FINAL)
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged FINAL)
  Q_PROPERTY(int row READ row WRITE setRow NOTIFY inputsChanged FINAL)
  // The workspace's account: stands in for a conversation without its own account id.
  Q_PROPERTY(QString fallbackAccountId READ fallbackAccountId WRITE setFallbackAccountId NOTIFY inputsChanged FINAL)

  // Each group of values notifies only when one of its values changed: a reused row given
  // another conversation rewrites only what differs from the one it showed.
  Q_PROPERTY(bool valid READ valid NOTIFY identityChanged FINAL)
  Q_PROPERTY(QString conversationId READ conversationId NOTIFY identityChanged FINAL)
  Q_PROPERTY(QString accountId READ accountId NOTIFY identityChanged FINAL)
  Q_PROPERTY(bool canRefreshProfile READ canRefreshProfile NOTIFY identityChanged FINAL)
  Q_PROPERTY(QString userName READ userName NOTIFY nameChanged FINAL)
  // The avatar's letter when no picture shows (a whole grapheme of the name, "?" when none).
  Q_PROPERTY(QString initial READ initial NOTIFY nameChanged FINAL)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY avatarChanged FINAL)
  Q_PROPERTY(bool previewIsPicture READ previewIsPicture NOTIFY previewPictureChanged FINAL)
  Q_PROPERTY(QString previewPictureUrl READ previewPictureUrl NOTIFY previewPictureChanged FINAL)
  // The latest message's text; "" for a picture or no text (the row says those itself).
  Q_PROPERTY(QString previewText READ previewText NOTIFY previewChanged FINAL)
  Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged FINAL)
  Q_PROPERTY(QString detailedTimeText READ detailedTimeText NOTIFY timeChanged FINAL)
  Q_PROPERTY(double unreadCount READ unreadCount NOTIFY unreadChanged FINAL)
  Q_PROPERTY(QString unreadText READ unreadText NOTIFY unreadChanged FINAL)
  Q_PROPERTY(bool isPinned READ isPinned NOTIFY pinnedChanged FINAL)
  Q_PROPERTY(bool selected READ selected NOTIFY peerChanged FINAL)
  Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY peerChanged FINAL)
  Q_PROPERTY(bool userDeactivated READ userDeactivated NOTIFY peerChanged FINAL)
  Q_PROPERTY(bool supportsPopover READ supportsPopover NOTIFY peerChanged FINAL)
  Q_PROPERTY(bool isTyping READ isTyping NOTIFY peerChanged FINAL)
  // The chips under the preview: the custom group, then the first two system groups.
  Q_PROPERTY(ConversationGroupChips *groupChips READ groupChips CONSTANT FINAL)
  // How often the row's values were worked out (each time its record or inputs changed).
  Q_PROPERTY(int computeCount READ computeCount NOTIFY changed FINAL)

 public:
  explicit ConversationTilePresenter(QObject *parent = nullptr);
  ~ConversationTilePresenter() override;

  ConversationListModel *listModel() const { return _model; }
  void setListModel(ConversationListModel *model);
  MessageProvider *messageProvider() const { return _provider; }
  void setMessageProvider(MessageProvider *provider);
  int row() const { return _row; }
  void setRow(int row);
  const QString &fallbackAccountId() const { return _fallbackAccountId; }
  void setFallbackAccountId(const QString &id);

  bool valid() const { return _valid; }
  QString conversationId() const;
  const QString &accountId() const { return _accountId; }
  QString userName() const;
  const QString &initial() const { return _initial; }
  const QString &avatarUrl() const { return _avatarUrl; }
  bool previewIsPicture() const { return _previewIsPicture; }
  const QString &previewPictureUrl() const { return _previewPictureUrl; }
  const QString &previewText() const { return _previewText; }
  const QString &timeText() const { return _timeText; }
  const QString &detailedTimeText() const { return _detailedTimeText; }
  qint64 unreadCount() const;
  const QString &unreadText() const { return _unreadText; }
  bool isPinned() const;
  bool selected() const { return _selected; }
  bool hasProfile() const { return _hasProfile; }
  bool userDeactivated() const { return _deactivated; }
  bool canRefreshProfile() const { return _valid && !_accountId.isEmpty(); }
  bool supportsPopover() const { return _hasProfile || canRefreshProfile(); }
  bool isTyping() const { return _typing; }
  ConversationGroupChips *groupChips() const { return _groupChips; }

  void classBegin() override {}
  // Follows the window's language: the group chips' words are said again.
  void componentComplete() override;
  int computeCount() const { return _computeCount; }

  // Opens the row's conversation (selected at once, its history after a burst of clicks).
  Q_INVOKABLE void open();
  // Asks the backend for the peer's profile again; failures end quietly in the provider.
  Q_INVOKABLE void refreshProfile();

 signals:
  void inputsChanged();
  // The values were worked out again (whether or not any of them changed).
  void changed();
  void identityChanged();
  void nameChanged();
  void avatarChanged();
  void previewPictureChanged();
  void previewChanged();
  void timeChanged();
  void unreadChanged();
  void pinnedChanged();
  void peerChanged();

 private:
  void _onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
  void _reload();
  void _recompute();
  void _refreshPeer();
  WindowRuntime *runtime() const;

  QPointer<ConversationListModel> _model;
  QPointer<MessageProvider> _provider;
  QMetaObject::Connection _dataConnection, _resetConnection, _providerConnection;
  int _row = -1;
  QString _fallbackAccountId;

  mutable QPointer<WindowRuntime> _runtime;
  bool _valid = false;
  Conversation _conversation;
  QString _accountId, _avatarUrl, _previewPictureUrl, _previewText, _timeText, _detailedTimeText, _initial,
      _unreadText;
  // What the row showed before the last recompute, to notify only the groups that changed.
  QString _shownConversationId, _shownUserName;
  qint64 _shownUnread = 0;
  bool _shownPinned = false, _shownValid = false, _computedOnce = false;
  bool _previewIsPicture = false;
  ConversationGroupChips *_groupChips = nullptr;
  bool _selected = false, _hasProfile = false, _deactivated = false, _typing = false;
  QString _profileAvatar;
  int _computeCount = 0;
};
