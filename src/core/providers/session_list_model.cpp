/*
 * Presents shared session records to QML, one role per displayed value. Some roles are plain
 * fields; others, such as the status label and tone, are worked out on each read and stored
 * nowhere. sameRow therefore compares the session values behind the roles, and it has to keep pace
 * with data.
 */
#include "core/providers/session_list_model.h"

#include "core/utils/text_initial.h"

QVariant SessionListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rows().size()) return {};
  const Session &s = *at(index.row());
  switch (role) {
    case SessionIdRole:
      return s.id;
    case DisplayNameRole:
      return s.displayName();
    case InitialRole:
      return text_initial::firstGrapheme(s.displayName(), true);
    case AvatarUrlRole:
      return s.avatarUrl;
    case LoggedInRole:
      return s.isLoggedIn;
    case PinnedRole:
      return s.pinned();
    case StatusRole:
      return s.status;
    case StatusLabelRole:
      return session_rules::statusTagInfo(s.status).label;
    case StatusToneRole:
      return session_rules::statusTagInfo(s.status).tone;
    case TypeKeyRole:
      return session_rules::accountTypeInfo(s.type).type;
    case TypeLabelRole:
      return session_rules::accountTypeInfo(s.type).label;
    case AreaNameRole:
      return s.areaName;
    case LabelNameRole:
      return s.labelName;
    case SubtitleRole:
      // The email stands in only when tkId is empty.
      return s.tkId.isEmpty() ? s.email : s.tkId;
    case AliasSuspiciousRole:
      return s.isAliasSuspicious();
    default:
      return {};
  }
}

QHash<int, QByteArray> SessionListModel::roleNames() const {
  return {{SessionIdRole, "sessionId"},     {DisplayNameRole, "displayName"},
          {InitialRole, "initial"},         {AvatarUrlRole, "avatarUrl"},
          {LoggedInRole, "loggedIn"},       {PinnedRole, "pinned"},
          {StatusRole, "status"},           {StatusLabelRole, "statusLabel"},
          {StatusToneRole, "statusTone"},   {TypeKeyRole, "typeKey"},
          {TypeLabelRole, "typeLabel"},     {AreaNameRole, "areaName"},
          {LabelNameRole, "labelName"},     {SubtitleRole, "subtitle"},
          {AliasSuspiciousRole, "aliasSuspicious"}};
}

// After a filter change the rows still point to the same records, so the pointer test settles them
// cheaply. A reload builds new records, which are compared by value. A role that reads a further
// field needs that field here too, or a change to it alone would pass as the same row.
bool SessionListModel::sameRow(const SessionRow &held, const SessionRow &incoming) const {
  if (held.session == incoming.session) return true;  // the very record
  const Session &a = *held;
  const Session &b = *incoming;
  return a.id == b.id && a.name == b.name && a.alias == b.alias && a.avatarUrl == b.avatarUrl &&
         a.isLoggedIn == b.isLoggedIn && a.pinned() == b.pinned() && a.status == b.status && a.type == b.type &&
         a.areaName == b.areaName && a.labelName == b.labelName && a.tkId == b.tkId && a.email == b.email;
}
