#include "core/providers/accounts_list_model.h"

#include <QSet>
#include <algorithm>

#include "core/providers/account_provider.h"

namespace {

qint64 msOf(const std::optional<QDateTime> &dt) { return dt ? dt->toMSecsSinceEpoch() : 0; }
QVariant optText(const QString &s) { return s.isNull() ? QVariant(QString()) : QVariant(s); }

bool hasRepeatedIds(const QList<Account> &list, QHash<QString, int> *index) {
  index->reserve(list.size());
  for (int i = 0; i < list.size(); ++i) {
    if (index->contains(list.at(i).id)) return true;
    index->insert(list.at(i).id, i);
  }
  return false;
}

// Positions (in `seq`) of one longest strictly increasing subsequence of `seq`.
QList<int> longestIncreasing(const QList<int> &seq) {
  QList<int> tailIndex;  // index into seq of the smallest tail of each length
  QList<int> parent(seq.size(), -1);
  for (int i = 0; i < seq.size(); ++i) {
    auto it = std::lower_bound(tailIndex.begin(), tailIndex.end(), seq.at(i),
                               [&seq](int idx, int value) { return seq.at(idx) < value; });
    const int len = int(it - tailIndex.begin());
    if (len > 0) parent[i] = tailIndex.at(len - 1);
    if (it == tailIndex.end())
      tailIndex.append(i);
    else
      *it = i;
  }
  QList<int> out;
  for (int i = tailIndex.isEmpty() ? -1 : tailIndex.last(); i >= 0; i = parent.at(i)) out.prepend(i);
  return out;
}

}  // namespace

AccountsListModel::AccountsListModel(QObject *parent) : QAbstractListModel(parent) {}
AccountsListModel::~AccountsListModel() = default;

int AccountsListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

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
  };
}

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
    default:
      return {};
  }
}

int AccountsListModel::indexOfId(const QString &id) const {
  for (int i = 0; i < _rows.size(); ++i)
    if (_rows.at(i).id == id) return i;
  return -1;
}

QVariantMap AccountsListModel::get(int row) const {
  QVariantMap map;
  if (row < 0 || row >= _rows.size()) return map;
  const QModelIndex idx = index(row);
  const auto names = roleNames();
  for (auto it = names.cbegin(); it != names.cend(); ++it)
    map.insert(QString::fromLatin1(it.value()), data(idx, it.key()));
  return map;
}

void AccountsListModel::setSource(AccountProvider *provider) {
  if (_source == provider) return;
  if (_sourceConnection) disconnect(_sourceConnection);
  _source = provider;
  if (provider)
    _sourceConnection = connect(provider, &AccountSource::changed, this, &AccountsListModel::_syncFromSource);
  _syncFromSource();
  emit sourceChanged();
}

void AccountsListModel::_syncFromSource() {
  if (_source)
    setAccounts(_source->displayAccounts());
  else
    setAccounts({});
}

void AccountsListModel::setAccounts(const QList<Account> &next) {
  const int before = int(_rows.size());
  QHash<QString, int> nextIndex, currentIndex;
  if (hasRepeatedIds(next, &nextIndex) || hasRepeatedIds(_rows, &currentIndex)) {
    // Rows cannot be told apart by id: start over.
    beginResetModel();
    _rows = next;
    endResetModel();
  } else {
    _removeMissing(nextIndex);
    _reorderTo(next, nextIndex);
    _insertNew(next);
    _updateChanged(next);
  }
  if (int(_rows.size()) != before) emit countChanged();
}

void AccountsListModel::_removeMissing(const QHash<QString, int> &nextIndex) {
  int row = int(_rows.size()) - 1;
  while (row >= 0) {
    if (nextIndex.contains(_rows.at(row).id)) {
      --row;
      continue;
    }
    int first = row;
    while (first > 0 && !nextIndex.contains(_rows.at(first - 1).id)) --first;
    beginRemoveRows({}, first, row);
    _rows.remove(first, row - first + 1);
    endRemoveRows();
    row = first - 1;
  }
}

void AccountsListModel::_reorderTo(const QList<Account> &next, const QHash<QString, int> &nextIndex) {
  if (_rows.size() < 2) return;
  // Target rank of each present row among the rows that stay.
  QList<int> targets;
  targets.reserve(_rows.size());
  for (const Account &a : _rows) targets.append(nextIndex.value(a.id));
  bool sorted = std::is_sorted(targets.begin(), targets.end());
  if (sorted) return;
  const QList<int> keepPositions = longestIncreasing(targets);
  QSet<QString> stable;
  for (int p : keepPositions) stable.insert(_rows.at(p).id);
  const int movers = int(_rows.size()) - int(keepPositions.size());

  if (movers > kMaxSingleMoves) {
    // A wholesale reorder (e.g. the sort mode changed): one layout change.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<Account> ordered;
    ordered.reserve(_rows.size());
    QList<int> order(_rows.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&targets](int a, int b) { return targets.at(a) < targets.at(b); });
    QList<int> newRowOf(_rows.size());
    for (int newRow = 0; newRow < order.size(); ++newRow) {
      newRowOf[order.at(newRow)] = newRow;
      ordered.append(_rows.at(order.at(newRow)));
    }
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList updated;
    updated.reserve(persistent.size());
    for (const QModelIndex &idx : persistent) updated.append(index(newRowOf.at(idx.row()), idx.column()));
    _rows = std::move(ordered);
    changePersistentIndexList(persistent, updated);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return;
  }

  // Move each row that is not part of the longest ordered run to its place: right after
  // the row that precedes it in the target order (already in place at that point).
  QList<int> moverTargets;
  for (int i = 0; i < _rows.size(); ++i)
    if (!stable.contains(_rows.at(i).id)) moverTargets.append(targets.at(i));
  std::sort(moverTargets.begin(), moverTargets.end());
  // Target rank -> id, for the rows that stay.
  QHash<int, QString> idAtTarget;
  for (int i = 0; i < _rows.size(); ++i) idAtTarget.insert(targets.at(i), _rows.at(i).id);
  QList<int> sortedTargets = targets;
  std::sort(sortedTargets.begin(), sortedTargets.end());
  auto rowOf = [this](const QString &id) {
    for (int i = 0; i < _rows.size(); ++i)
      if (_rows.at(i).id == id) return i;
    return -1;
  };
  for (int target : moverTargets) {
    const QString id = idAtTarget.value(target);
    const int from = rowOf(id);
    // The row just before it in the target order, if any.
    const auto pos = std::lower_bound(sortedTargets.begin(), sortedTargets.end(), target);
    int dest = 0;
    if (pos != sortedTargets.begin()) dest = rowOf(idAtTarget.value(*(pos - 1))) + 1;
    if (dest == from || dest == from + 1) continue;
    beginMoveRows({}, from, from, {}, dest);
    _rows.move(from, dest > from ? dest - 1 : dest);
    endMoveRows();
  }
  Q_UNUSED(next);
}

void AccountsListModel::_insertNew(const QList<Account> &next) {
  if (next.size() == _rows.size()) return;  // nothing new: the ids are the same set
  QSet<QString> present;
  present.reserve(_rows.size());
  for (const Account &a : _rows) present.insert(a.id);
  int i = 0;
  while (i < next.size()) {
    if (present.contains(next.at(i).id)) {
      ++i;
      continue;
    }
    // A run of rows that are new here; the rows before it are already in place.
    int end = i;
    while (end < next.size() && !present.contains(next.at(end).id)) ++end;
    beginInsertRows({}, i, end - 1);
    _rows.insert(i, end - i, Account());
    for (int k = i; k < end; ++k) _rows[k] = next.at(k);
    endInsertRows();
    i = end;
  }
}

void AccountsListModel::_updateChanged(const QList<Account> &next) {
  const int n = int(std::min(_rows.size(), next.size()));
  int runStart = -1;
  auto flush = [&](int endRow) {
    if (runStart >= 0) emit dataChanged(index(runStart), index(endRow));
    runStart = -1;
  };
  for (int i = 0; i < n; ++i) {
    Account &row = _rows[i];
    const Account &incoming = next.at(i);
    if (row.revision == incoming.revision) {
      flush(i - 1);
      continue;
    }
    const bool same = row.sameContent(incoming);
    row = incoming;
    if (same) {
      flush(i - 1);
      continue;
    }
    if (runStart < 0) runStart = i;
  }
  flush(n - 1);
}
