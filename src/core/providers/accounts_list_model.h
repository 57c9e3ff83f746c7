#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <memory>

#include "core/models/account.h"

#include "core/providers/account_provider.h"
#include "core/providers/keyed_list_model.h"

// The DM line values an account card shows (the list's dmLine role, status … refreshing);
// empty texts where the account's line has none. Held shared and const: the sidebar and the
// list keep the same values.
struct AccountDmLine {
  QString status;
  QString reason;
  QString message;
  QString line1RuntimeState;
  QString line1LastError;
  bool refreshing = false;

  // The role's map: the six values under status, reason, message, line1RuntimeState,
  // line1LastError and refreshing.
  QVariantMap toMap() const;
  bool operator==(const AccountDmLine &) const = default;
};
using SharedDmLine = std::shared_ptr<const AccountDmLine>;

// The account list for QML: one row per account, keyed by account id, with a role for
// every field an account card, the detail popover or the profile editor shows.
//
// The model follows an AccountProvider (display order) or is fed lists with setAccounts().
// Each new list is applied as precise row changes: removed rows, moved rows, inserted rows
// and dataChanged for the rows whose record changed. A badge change thus costs one
// dataChanged for its row; a reorder costs row moves; only a list with repeated ids (which
// cannot be keyed) falls back to a reset. The store folds bursts of badge changes into one
// change notice per 16 ms, so a burst costs one signal per changed row, not per update.
// Secrets are never exposed: the record holds no cookie, and no role shows credentials.
class AccountsListModel : public KeyedListModel<Account> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(AccountProvider *source READ source WRITE setSource NOTIFY sourceChanged)

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    UsernameRole,
    DisplayNameRole,
    AliasRole,
    TiktokIdRole,
    EmailRole,
    AutographRole,
    AvatarRole,
    AvatarLargerRole,
    BioUrlRole,
    BioEmailRole,
    IsProAccountRole,
    UsernameUpdatedAtRole,  // epoch ms, 0 when absent
    NicknameUpdatedAtRole,
    IsLoggedInRole,
    IsNormalOnlineRole,
    UnreadCountRole,
    StatusRole,
    AreaNameRole,
    AreaCodeRole,
    LabelNameRole,
    TypeRole,
    ProxyModeRole,
    ProxyRole,
    IsPinnedRole,
    CanViewStatisticsRole,
    SortOrderRole,
    IsDangerousRole,
    LastLoginTimeRole,  // epoch ms, 0 when absent
    LastActiveAtRole,   // epoch ms, 0 when absent
    IsAiAutoReplyRole,
    NotificationCountRole,
    HasFingerprintRole,
    HasCloudFingerprintRole,
    SentMessageCountRole,
    FollowerCountRole,
    FollowingCountRole,
    VideoCountRole,
    HeartCountRole,
    LikeCountRole,
    CommentCountRole,
    ViewCountRole,
    SaveCountRole,
    UpdateTimeRole,
    GroupIdRole,
    HasCookieRole,  // presence only: a session cookie is stored (never its value)
    // The last sign-in as the backend sent it (ISO 8601 with its own offset), "" when absent:
    // the detail popover shows that wall-clock time, not the local one.
    LastLoginAtRole,
    DmLineRole,  // the DM line values a card shows (setDmLine); an empty map when none
  };
  Q_ENUM(Role)

  explicit AccountsListModel(QObject *parent = nullptr);
  ~AccountsListModel() override;

  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(_rows.size()); }
  Q_INVOKABLE int indexOfId(const QString &id) const { return indexOfKey(id); }
  Q_INVOKABLE QVariantMap get(int row) const { return rowMap(row); }

  AccountProvider *source() const { return _source; }
  void setSource(AccountProvider *provider);
  // Applies `next` as precise row changes.
  void setAccounts(const QList<Account> &next);
  // The DM line values of the account in `row`, kept by account id until its row leaves
  // the list: dataChanged for that row's DmLineRole only.
  void setDmLine(int row, SharedDmLine values);
  void setDmLine(int row, const AccountDmLine &values) {
    setDmLine(row, std::make_shared<const AccountDmLine>(values));
  }
  // The same without the signal; notifyDmLines then signals a run of such rows at once.
  void setDmLineSilently(int row, SharedDmLine values);
  void notifyDmLines(int first, int last);
  bool hasDmLine(int row) const { return row >= 0 && row < _rows.size() && _dmLines.contains(_rows.at(row).id); }

 signals:
  void countChanged();
  void sourceChanged();

 private:
  QString keyOf(const Account &row) const override { return row.id; }
  bool sameRow(const Account &held, const Account &incoming) const override {
    return held.revision == incoming.revision || held.sameContent(incoming);
  }
  void rowLeaving(const Account &row) override { _dmLines.remove(row.id); }
  void _syncFromSource();

  QHash<QString, SharedDmLine> _dmLines;
  QPointer<AccountProvider> _source;
  QMetaObject::Connection _sourceConnection;
};
