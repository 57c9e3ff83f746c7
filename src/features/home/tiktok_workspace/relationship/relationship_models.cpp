/*
 * Serves the member and conversation rows to QML and picks the mildest change signal that fits new
 * rows. setRows compares identities with the rows already held: matching rows are updated in
 * place, and otherwise the model is reset, which makes views rebuild their delegates. data() reads
 * the stored rows directly, so a text or busy change becomes visible through another setRows call.
 */
#include "relationship_models.h"

// ---- members ---------------------------------------------------------------------------------

QVariant RelationshipMemberModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const MemberRow &r = _rows.at(index.row());
  switch (role) {
    case NameRole: return r.name;
    case AvatarUrlRole: return r.avatarUrl;
    case MetaLineRole: return r.view.metaLine;
    case RelationLabelRole: return r.view.relationLabel;
    case DmTextRole: return r.view.dmText;
    case DmToneRole: return r.view.dmTone;
    case StatusTextRole: return r.view.statusText;
    case StatusIconRole: return r.view.statusIcon;
    case StatusToneRole: return r.view.statusTone;
    case HasConversationRole: return r.view.hasConversation;
    // A running action blocks the row even when the member could otherwise be messaged, which
    // prevents a second start.
    case CanActRole: return r.view.canAct && !r.busy;
    case BusyRole: return r.busy;
    case DisabledReasonRole: return r.view.disabledReason;
    // With the empty label, an idle row without a conversation gets the default wording of
    // quickActionText.
    case ActionTextRole: return relationship_rules::quickActionText(r.view.hasConversation, r.busy, {});
    case UidRole: return r.member.tiktokUid;
  }
  return {};
}

// Delegates reach a role by the name given here, so a new role needs an entry both in this table
// and in data().
QHash<int, QByteArray> RelationshipMemberModel::roleNames() const {
  return {{NameRole, "name"},
          {AvatarUrlRole, "avatarUrl"},
          {MetaLineRole, "metaLine"},
          {RelationLabelRole, "relationLabel"},
          {DmTextRole, "dmText"},
          {DmToneRole, "dmTone"},
          {StatusTextRole, "statusText"},
          {StatusIconRole, "statusIcon"},
          {StatusToneRole, "statusTone"},
          {HasConversationRole, "hasConversation"},
          {CanActRole, "canAct"},
          {BusyRole, "busy"},
          {DisabledReasonRole, "disabledReason"},
          {ActionTextRole, "actionText"},
          {UidRole, "uid"}};
}

void RelationshipMemberModel::setRows(QList<MemberRow> rows) {
  // A further page keeps the rows above it: same members in the same places, more below.
  bool grows = !_rows.isEmpty() && rows.size() >= _rows.size();
  // The size test above keeps rows.at(i) in range, and the loop stops at the first identity that
  // differs.
  for (qsizetype i = 0; grows && i < _rows.size(); ++i)
    grows = _rows.at(i).member.identity() == rows.at(i).member.identity();
  if (!grows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    emit countChanged();
    return;
  }
  const qsizetype old = _rows.size();
  // The kept rows are overwritten as well, because their busy flag or texts may have changed
  // although the members are the same.
  for (qsizetype i = 0; i < old; ++i) _rows[i] = rows.at(i);
  if (old > 0) emit dataChanged(index(0), index(int(old) - 1));
  if (rows.size() > old) {
    // The last index is inclusive: growing from 20 to 35 rows announces 20 to 34. The announcement
    // has to come before the first append.
    beginInsertRows({}, int(old), int(rows.size()) - 1);
    for (qsizetype i = old; i < rows.size(); ++i) _rows.append(rows.at(i));
    endInsertRows();
    emit countChanged();
  }
}

// ---- recent conversations ------------------------------------------------------------------

QVariant RecentConversationModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const RecentRow &r = _rows.at(index.row());
  switch (role) {
    case ConversationIdRole: return r.conversation->id;
    case NameRole: return r.name;
    case AvatarUrlRole: return r.avatarUrl;
    case PreviewRole: return r.preview;
    case TimeRole: return r.timeText;
    case UnreadRole: return r.unreadText;
  }
  return {};
}

QHash<int, QByteArray> RecentConversationModel::roleNames() const {
  return {{ConversationIdRole, "conversationId"}, {NameRole, "name"},     {AvatarUrlRole, "avatarUrl"},
          {PreviewRole, "preview"},               {TimeRole, "timeText"}, {UnreadRole, "unreadText"}};
}

void RecentConversationModel::setRows(QList<RecentRow> rows) {
  // The same conversations in the same order: only their texts may have changed.
  bool same = rows.size() == _rows.size();
  // Comparing sizes first keeps both lookups in range. Unlike the member list, a longer list here
  // counts as different and resets the model.
  for (qsizetype i = 0; same && i < rows.size(); ++i) same = rows.at(i).conversation->id == _rows.at(i).conversation->id;
  if (same) {
    _rows = std::move(rows);
    // An empty list has no valid index to report, so the signal is skipped.
    if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1));
    return;
  }
  beginResetModel();
  _rows = std::move(rows);
  endResetModel();
  emit countChanged();
}
