#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "core/models/account.h"
#include "core/models/account_rules.h"
#include "core/providers/accounts_list_model.h"
#include "features/accounts/account_card/card_entry_model.h"

class WindowRuntime;

// What one account card shows, computed from its row of an AccountsListModel with the
// shared account rules: the lines, the name-row icons, the tag row, the avatar marks and
// the badges. It recomputes only when its own row changes (dataChanged covering the row,
// or a new row after a move), so a badge change of one account touches one card. Made
// from QML, it computes once when the card is complete, not once per input set while the
// card is made.
class AccountCardPresenter : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(AccountsListModel *listModel READ listModel WRITE setListModel NOTIFY inputsChanged)
  Q_PROPERTY(int row READ row WRITE setRow NOTIFY inputsChanged)
  Q_PROPERTY(QStringList displayOptions READ displayOptions WRITE setDisplayOptions NOTIFY inputsChanged)
  // Bound to Qt.uiLanguage: the texts are said again when it changes.
  Q_PROPERTY(QString uiLanguage READ uiLanguage WRITE setUiLanguage NOTIFY inputsChanged)
  // The account's DM line in one value (status, reason, message, line1RuntimeState,
  // line1LastError, refreshing; a missing key reads as empty): a changed line is one update.
  Q_PROPERTY(QVariantMap dmLine READ dmLine WRITE setDmLine NOTIFY inputsChanged)
  Q_PROPERTY(bool isCurrentUserDeactivated MEMBER _peerDeactivated WRITE setPeerDeactivated NOTIFY inputsChanged)

  Q_PROPERTY(bool valid READ valid NOTIFY changed)
  Q_PROPERTY(QString accountId READ accountId NOTIFY changed)
  Q_PROPERTY(QVariantMap account READ account NOTIFY changed)
  Q_PROPERTY(QString primaryLine READ primaryLine NOTIFY changed)
  Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
  Q_PROPERTY(QString detailLine READ detailLine NOTIFY changed)
  // The tags and name-row icons as models kept in place: a Repeater over them keeps its
  // delegates when a value changes.
  Q_PROPERTY(CardEntryModel *tagModel READ tagModel CONSTANT)
  Q_PROPERTY(CardEntryModel *nameIconModel READ nameIconModel CONSTANT)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(bool isChatBlocked READ isChatBlocked NOTIFY changed)
  Q_PROPERTY(bool isPinned READ isPinned NOTIFY changed)
  Q_PROPERTY(bool isAiAutoReply READ isAiAutoReply NOTIFY changed)
  Q_PROPERTY(QString status READ status NOTIFY changed)
  Q_PROPERTY(double notificationCount READ notificationCount NOTIFY changed)
  Q_PROPERTY(bool showStatusDot READ showStatusDot NOTIFY changed)
  Q_PROPERTY(QString statusColor READ statusColor NOTIFY changed)
  Q_PROPERTY(QString unreadText READ unreadText NOTIFY changed)
  Q_PROPERTY(QString notificationText READ notificationText NOTIFY changed)
  Q_PROPERTY(int computeCount READ computeCount NOTIFY changed)

 public:
  explicit AccountCardPresenter(QObject *parent = nullptr);
  ~AccountCardPresenter() override;

  AccountsListModel *listModel() const { return _model; }
  void setListModel(AccountsListModel *model);
  int row() const { return _row; }
  void setRow(int row);
  const QStringList &displayOptions() const { return _displayOptions; }
  void setDisplayOptions(const QStringList &options);
  const QString &uiLanguage() const { return _uiLanguage; }
  void setUiLanguage(const QString &language);
  QVariantMap dmLine() const;
  void setDmLine(const QVariantMap &line);
  void setPeerDeactivated(bool v);

  void classBegin() override;
  void componentComplete() override;

  bool valid() const { return _valid; }
  QString accountId() const { return _account.id; }
  QVariantMap account() const;
  const QString &primaryLine() const { return _primary; }
  const QString &secondLine() const { return _second; }
  const QString &detailLine() const { return _detail; }
  // The entries as maps (key, text, color, icon, tooltip).
  QVariantList tags() const { return _tags.toVariantList(); }
  QVariantList nameIcons() const { return _nameIcons.toVariantList(); }
  CardEntryModel *tagModel() { return &_tags; }
  CardEntryModel *nameIconModel() { return &_nameIcons; }
  const QString &avatarUrl() const { return _avatarUrl; }
  bool isChatBlocked() const { return _valid && !_account.isNormalOnline(); }
  bool isPinned() const { return _account.isPinned; }
  bool isAiAutoReply() const { return _account.isAiAutoReply; }
  QString status() const { return _account.status; }
  qint64 notificationCount() const { return _account.notificationCount; }
  bool showStatusDot() const;
  QString statusColor() const;
  QString unreadText() const;
  QString notificationText() const;
  int computeCount() const { return _computeCount; }

  // Opens the account's public TikTok profile; a missing id or a refused launch shows the
  // matching notice. True when the address was handed to the system.
  Q_INVOKABLE bool openTiktokProfile();
  // The handle used for the profile address: the trimmed id without one leading "@".
  static QString profileHandle(const QString &tiktokId);

 signals:
  void inputsChanged();
  void changed();

 private:
  void _onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
  void _reload();
  void _recompute();
  bool _visible(const char *key) const;
  WindowRuntime *runtime() const;

  QPointer<AccountsListModel> _model;
  QMetaObject::Connection _dataConnection, _resetConnection;
  int _row = -1;
  QStringList _displayOptions;
  QString _uiLanguage;
  account_rules::CardDmInput _dm;
  bool _peerDeactivated = false;
  // Between classBegin and componentComplete: inputs are taken, nothing is computed.
  bool _completing = false;

  mutable QPointer<WindowRuntime> _runtime;
  bool _valid = false;
  Account _account;
  QString _primary, _second, _detail, _avatarUrl;
  CardEntryModel _tags, _nameIcons;
  int _computeCount = 0;
};
