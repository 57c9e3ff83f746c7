/*
 * Joins two kinds of state when a view reads a row: the candidates in _rows, and three side tables
 * (_existing, _opening, _following) keyed by trimmed uid. The setters of those tables change the
 * table first and then emit dataChanged for the rows that carry the uid, so data() already answers
 * with the new state. The tables are separate from the rows, so setCandidates() leaves them alone
 * and a busy flag still applies when its uid comes back in a later list.
 */
#include "features/home/tiktok_workspace/search/conversation_search_candidate_model.h"

#include "features/home/tiktok_workspace/search/conversation_search_rules.h"

namespace cs = conversation_search;

ConversationSearchCandidateModel::ConversationSearchCandidateModel(QObject *parent) : QAbstractListModel(parent) {}

int ConversationSearchCandidateModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(_rows.size());
}

QHash<int, QByteArray> ConversationSearchCandidateModel::roleNames() const {
  return {{UidRole, "uid"},
          {DisplayNameRole, "displayName"},
          {MetaLineRole, "metaLine"},
          {AvatarRole, "avatar"},
          {SignatureRole, "signature"},
          {VerifiedRole, "verified"},
          {RelationLabelRole, "relationLabel"},
          {RelationToneRole, "relationTone"},
          {RelationIconRole, "relationIcon"},
          {FollowedRole, "followed"},
          {FollowingBusyRole, "followingBusy"},
          {FollowTextRole, "followText"},
          {CanFollowRole, "canFollow"},
          {OpeningRole, "opening"},
          {CanOpenRole, "canOpen"},
          {HasConversationRole, "hasConversation"},
          {ConversationIdRole, "conversationId"},
          {FollowingCountTextRole, "followingCountText"},
          {PostsTextRole, "postsText"},
          {LikesTextRole, "likesText"}};
}

QVariant ConversationSearchCandidateModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size()) return {};
  const CSConversationSearchCandidate &c = _rows.at(index.row());
  // The side tables are filled under trimmed keys, so lookups need the trimmed uid. UidRole still
  // hands out the candidate's own text.
  const QString uid = c.uid.trimmed();
  const CSConversationSearchFollowerRelation &rel = c.followerRelation;
  switch (role) {
    case UidRole:
      return c.uid;
    case DisplayNameRole:
      return c.displayName();
    case MetaLineRole:
      return cs::candidateMetaLine(c);
    case AvatarRole:
      return c.avatar;
    case SignatureRole:
      return c.signature.trimmed();
    case VerifiedRole:
      return c.isVerified();
    case RelationLabelRole:
      return rel.localizedLabel();
    case RelationToneRole:
      return rel.tone();
    // The first test that holds wins, so a relation that passes both the mutual and the followed
    // test shows "people".
    case RelationIconRole:
      // two people, a person with a plus, a person outline, a question mark
      return rel.isMutualActive()     ? QStringLiteral("people")
             : rel.isFollowedActive() ? QStringLiteral("person_add")
             : rel.isFollower         ? QStringLiteral("person")
                                      : QStringLiteral("help");
    case FollowedRole:
      return rel.isFollowedActive();
    case FollowingBusyRole:
      return _following.contains(uid);
    case FollowTextRole:
      return cs::followButtonText(rel.isFollowedActive(), _following.contains(uid));
    case CanFollowRole:
      // A row without a uid can be neither followed nor opened, and a running request turns the
      // flag off until setFollowing() clears it.
      return !uid.isEmpty() && !_following.contains(uid) && !rel.isFollowedActive();
    case OpeningRole:
      return _opening.contains(uid);
    case CanOpenRole:
      return !uid.isEmpty() && !_opening.contains(uid);
    case HasConversationRole:
      // value() gives an empty string for an unknown uid, and an id made only of spaces counts as
      // no conversation too.
      return !_existing.value(uid).trimmed().isEmpty();
    case ConversationIdRole:
      return _existing.value(uid);
    case FollowingCountTextRole:
      return tr("关注 %1").arg(cs::formatCompactCount(c.followingCount));
    case PostsTextRole:
      return tr("作品 %1").arg(cs::formatCompactCount(c.awemeCount));
    case LikesTextRole:
      return tr("获赞 %1").arg(cs::formatCompactCount(c.totalFavorited));
    default:
      return {};
  }
}

void ConversationSearchCandidateModel::setCandidates(const QList<CSConversationSearchCandidate> &rows) {
  const qsizetype old = _rows.size();
  // Only uids are compared, not the other fields. With [a, b] shown, [a, b, c] inserts row 2,
  // while [a] or [b, a] resets the model. An empty old list is a prefix of anything, so a first
  // page arrives as an insert.
  bool samePrefix = rows.size() >= old;
  for (qsizetype i = 0; samePrefix && i < old; ++i) samePrefix = rows.at(i).uid == _rows.at(i).uid;
  if (samePrefix) {
    // Rows already shown keep their data (a later page never changes them).
    if (rows.size() == old) return;
    // The last index is inclusive: 20 old rows and 35 new ones announce rows 20 to 34.
    beginInsertRows({}, int(old), int(rows.size() - 1));
    for (qsizetype i = old; i < rows.size(); ++i) _rows.append(rows.at(i));
    endInsertRows();
  } else if (rows.isEmpty()) {
    // Here old is at least 1, since an empty old list passes the prefix test above, so the last
    // index cannot be -1.
    beginRemoveRows({}, 0, int(old - 1));
    _rows.clear();
    endRemoveRows();
  } else {
    beginResetModel();
    _rows = rows;
    endResetModel();
  }
  // Reached after a reset too, even when the number of rows stayed the same.
  emit countChanged();
}

void ConversationSearchCandidateModel::replaceAt(int row, const CSConversationSearchCandidate &candidate) {
  if (row < 0 || row >= _rows.size()) return;
  _rows[row] = candidate;
  emit dataChanged(index(row), index(row));
}

void ConversationSearchCandidateModel::retranslate() {
  // Without a role list, dataChanged stands for all roles, so views read the translated texts
  // again. An empty model has no index to announce.
  if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size() - 1)));
}

int ConversationSearchCandidateModel::rowOf(const QString &uid) const {
  const QString key = uid.trimmed();
  for (qsizetype i = 0; i < _rows.size(); ++i)
    if (_rows.at(i).uid.trimmed() == key) return int(i);
  return -1;
}

void ConversationSearchCandidateModel::announceUid(const QString &uid) {
  const QString key = uid.trimmed();
  // Goes on after the first match, unlike rowOf(), so rows that share a uid are all announced.
  for (qsizetype i = 0; i < _rows.size(); ++i)
    if (_rows.at(i).uid.trimmed() == key) emit dataChanged(index(int(i)), index(int(i)));
}

void ConversationSearchCandidateModel::setOpening(const QString &uid, bool busy) {
  const QString key = uid.trimmed();
  // Setting the state a uid already has ends here, without a signal.
  if (busy == _opening.contains(key)) return;
  if (busy)
    _opening.insert(key);
  else
    _opening.remove(key);
  announceUid(key);
}

void ConversationSearchCandidateModel::setFollowing(const QString &uid, bool busy) {
  const QString key = uid.trimmed();
  if (busy == _following.contains(key)) return;
  if (busy)
    _following.insert(key);
  else
    _following.remove(key);
  announceUid(key);
}

void ConversationSearchCandidateModel::setExistingConversations(const QHash<QString, QString> &byUid) {
  if (byUid == _existing) return;
  // The previous table is kept for the comparison below, because _existing must hold the new one
  // before any signal makes a view call data().
  const QHash<QString, QString> old = _existing;
  _existing = byUid;
  for (qsizetype i = 0; i < _rows.size(); ++i) {
    const QString uid = _rows.at(i).uid.trimmed();
    // A missing uid reads as an empty string, so a conversation gained, lost or replaced is
    // announced: going from {7: "c1"} to an empty table signals the rows of uid 7 and no others.
    if (old.value(uid) != byUid.value(uid)) emit dataChanged(index(int(i)), index(int(i)));
  }
}
