/*
 * Feeds a store's accounts to QML as list rows and answers each role from the held record. A
 * change notice from the source leads to a fresh read of its display list, which setAccounts hands
 * to the keyed base for comparison with the rows already held. DM line values travel a separate
 * path: callers push them in by row, they are kept by account id beside the records, and data
 * joins the two when a delegate reads. Storing a line and announcing it are separate steps, so
 * many rows can be filled first and signalled together.
 */
#include "core/providers/accounts_list_model.h"

#include <QSet>
#include <algorithm>

#include "core/providers/account_provider.h"

namespace {

// Epoch milliseconds in UTC, whatever offset the time carries; an absent time gives 0, so QML can
// test for presence with a plain number.
qint64 msOf(const std::optional<QDateTime> &dt) { return dt ? dt->toMSecsSinceEpoch() : 0; }
// An absent text still yields a variant holding a string, so QML reads "" rather than undefined.
QVariant optText(const QString &s) { return s.isNull() ? QVariant(QString()) : QVariant(s); }

}  // namespace

// The keys are what QML reads from the dmLine role, so renaming one breaks its readers without a
// compile error.
QVariantMap AccountDmLine::toMap() const {
  return {{QStringLiteral("status"), status},
          {QStringLiteral("reason"), reason},
          {QStringLiteral("message"), message},
          {QStringLiteral("line1RuntimeState"), line1RuntimeState},
          {QStringLiteral("line1LastError"), line1LastError},
          {QStringLiteral("refreshing"), refreshing}};
}

AccountsListModel::AccountsListModel(QObject *parent) : KeyedListModel<Account>(parent) {}
AccountsListModel::~AccountsListModel() = default;

// Delegates bind to these names, and some differ from the enum: IdRole is read as accountId and
// TypeRole as accountType. A role left out here cannot be reached by name from QML.
QHash<int, QByteArray> AccountsListModel::roleNames() const {
  return {
      {IdRole, "accountId"},
      {UsernameRole, "username"},
      {DisplayNameRole, "displayName"},
      {AliasRole, "alias"},
      {TiktokIdRole, "tiktokId"},
      {EmailRole, "email"},
      {AutographRole, "autograph"},
      {AvatarRole, "avatar"},
      {AvatarLargerRole, "avatarLarger"},
      {BioUrlRole, "bioUrl"},
      {BioEmailRole, "bioEmail"},
      {IsProAccountRole, "isProAccount"},
      {UsernameUpdatedAtRole, "usernameUpdatedAt"},
      {NicknameUpdatedAtRole, "nicknameUpdatedAt"},
      {IsLoggedInRole, "isLoggedIn"},
      {IsNormalOnlineRole, "isNormalOnline"},
      {UnreadCountRole, "unreadCount"},
      {StatusRole, "status"},
      {AreaNameRole, "areaName"},
      {AreaCodeRole, "areaCode"},
      {LabelNameRole, "labelName"},
      {TypeRole, "accountType"},
      {ProxyModeRole, "proxyMode"},
      {ProxyRole, "proxy"},
      {IsPinnedRole, "isPinned"},
      {CanViewStatisticsRole, "canViewStatistics"},
      {SortOrderRole, "sortOrder"},
      {IsDangerousRole, "isDangerous"},
      {LastLoginTimeRole, "lastLoginTime"},
      {LastActiveAtRole, "lastActiveAt"},
      {IsAiAutoReplyRole, "isAiAutoReply"},
      {NotificationCountRole, "notificationCount"},
      {HasFingerprintRole, "hasFingerprint"},
      {HasCloudFingerprintRole, "hasCloudFingerprint"},
      {SentMessageCountRole, "sentMessageCount"},
      {FollowerCountRole, "followerCount"},
      {FollowingCountRole, "followingCount"},
      {VideoCountRole, "videoCount"},
      {HeartCountRole, "heartCount"},
      {LikeCountRole, "likeCount"},
      {CommentCountRole, "commentCount"},
      {ViewCountRole, "viewCount"},
      {SaveCountRole, "saveCount"},
      {UpdateTimeRole, "updateTime"},
      {GroupIdRole, "groupId"},
      {HasCookieRole, "hasCookie"},
      {LastLoginAtRole, "lastLoginAt"},
      {DmLineRole, "dmLine"},
  };
}

// An index outside the rows gives an invalid variant instead of reaching into the list.
QVariant AccountsListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size()) return {};
  const Account &a = _rows.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole:
      return a.displayName();
    case IdRole:
      return a.id;
    case UsernameRole:
      return a.username;
    case AliasRole:
      return optText(a.alias);
    case TiktokIdRole:
      return a.tiktokId;
    case EmailRole:
      return optText(a.email);
    case AutographRole:
      return optText(a.autograph);
    case AvatarRole:
      return optText(a.avatar);
    case AvatarLargerRole:
      return optText(a.avatarLarger);
    case BioUrlRole:
      return optText(a.bioUrl);
    case BioEmailRole:
      return optText(a.bioEmail);
    case IsProAccountRole:
      return a.isProAccount;
    case UsernameUpdatedAtRole:
      return msOf(a.usernameUpdatedAt);
    case NicknameUpdatedAtRole:
      return msOf(a.nicknameUpdatedAt);
    case IsLoggedInRole:
      return a.isLoggedIn;
    case IsNormalOnlineRole:
      return a.isNormalOnline();
    case UnreadCountRole:
      return a.unreadCount;
    case StatusRole:
      return a.status;
    case AreaNameRole:
      return optText(a.areaName);
    case AreaCodeRole:
      return optText(a.areaCode);
    case LabelNameRole:
      return optText(a.labelName);
    case TypeRole:
      return optText(a.type);
    case ProxyModeRole:
      return a.proxyMode;
    case ProxyRole:
      return optText(a.proxy);
    case IsPinnedRole:
      return a.isPinned;
    case CanViewStatisticsRole:
      return a.canViewStatistics;
    case SortOrderRole:
      return a.sortOrder;
    case IsDangerousRole:
      return a.isDangerous;
    case LastLoginTimeRole:
      return msOf(a.lastLoginTime);
    case LastLoginAtRole:
      // Reads the same field as LastLoginTimeRole but keeps its wall clock:
      // 1970-01-01T01:00:01.000+01:00 stays that text here, while the other role gives 1000.
      return a.lastLoginTime ? a.lastLoginTime->toString(Qt::ISODateWithMs) : QString();
    case LastActiveAtRole:
      return msOf(a.lastActiveAt);
    case IsAiAutoReplyRole:
      return a.isAiAutoReply;
    case NotificationCountRole:
      return a.notificationCount;
    case HasFingerprintRole:
      return a.hasFingerprint;
    case HasCloudFingerprintRole:
      return a.hasCloudFingerprint;
    case SentMessageCountRole:
      return a.sentMessageCount;
    case FollowerCountRole:
      return a.followerCount;
    case FollowingCountRole:
      return a.followingCount;
    case VideoCountRole:
      return a.videoCount;
    case HeartCountRole:
      return a.heartCount;
    case LikeCountRole:
      return a.likeCount;
    case CommentCountRole:
      return a.commentCount;
    case ViewCountRole:
      return a.viewCount;
    case SaveCountRole:
      return a.saveCount;
    case UpdateTimeRole:
      return optText(a.updateTime);
    case GroupIdRole:
      return optText(a.groupId);
    case HasCookieRole:
      return a.hasCookie;
    case DmLineRole: {
      // Made when read: a card reads it when it is made and when its line changes.
      const SharedDmLine line = _dmLines.value(a.id);
      // The lookup gives a null pointer for an account without a line; the empty map lets a card
      // read its keys without first testing for undefined.
      return line ? line->toMap() : QVariantMap();
    }
    default:
      return {};
  }
}

void AccountsListModel::setDmLine(int row, SharedDmLine values) {
  if (row < 0 || row >= _rows.size()) return;
  setDmLineSilently(row, std::move(values));
  notifyDmLines(row, row);
}

// Null values are ignored, so every stored entry can be dereferenced and hasDmLine means real
// values exist.
void AccountsListModel::setDmLineSilently(int row, SharedDmLine values) {
  if (row < 0 || row >= _rows.size() || !values) return;
  // Keyed by id rather than row, so the line follows its account when rows move; a later call for
  // the same id replaces the earlier values.
  _dmLines.insert(_rows.at(row).id, std::move(values));
}

// Both ends are inclusive, and a range that does not fit is dropped whole, not clipped: with 5
// rows, 2 to 4 signals three rows and 2 to 5 signals none.
void AccountsListModel::notifyDmLines(int first, int last) {
  if (first < 0 || last < first || last >= _rows.size()) return;
  // Naming the one role spares views from reading the others again.
  emit dataChanged(index(first), index(last), {DmLineRole});
}

// The provider is only observed, not owned. Passing null empties the list.
void AccountsListModel::setSource(AccountProvider *provider) {
  if (_source == provider) return;
  // Without this, notices of the former provider would go on triggering syncs after the switch.
  if (_sourceConnection) disconnect(_sourceConnection);
  _source = provider;
  if (provider)
    _sourceConnection = connect(provider, &AccountSource::changed, this, &AccountsListModel::_syncFromSource);
  // Fills the rows at once rather than at the next notice, and before sourceChanged, so its
  // handlers already find the new source's accounts.
  _syncFromSource();
  emit sourceChanged();
}

// Badge notices and full notices take the same route: the whole display list is compared again,
// and sameRow settles unchanged records cheaply by their revision.
void AccountsListModel::_syncFromSource() {
  if (_source)
    setAccounts(_source->displayAccounts());
  else
    setAccounts({});
}

void AccountsListModel::setAccounts(const QList<Account> &next) {
  // Row signals come from applyRows itself; countChanged is added only when it returns true.
  if (applyRows(next)) emit countChanged();
}
