/*
 * Hands the priority queue's rows and the region rows to QML: data() picks one field of a row by
 * role, and roleNames() gives each role the name a delegate binds to. Rows reach the models ready
 * to draw through setRows(), so labels leave here still untranslated. A role added to either enum
 * needs an entry in both functions of its model.
 */
#include "features/dashboard/dashboard_models.h"

QVariant AttentionListModel::data(const QModelIndex &index, int role) const {
  // An invalid or out-of-range index ends here with an empty QVariant, before at() is asked for
  // the row.
  if (!index.isValid() || index.row() < 0 || index.row() >= rows().size()) return {};
  const AttentionRow &r = at(index.row());
  switch (role) {
    case AccountIdRole:
      return r.accountId;
    case DisplayNameRole:
      return r.displayName;
    case InitialRole:
      return r.initial;
    case AvatarUrlRole:
      return r.avatarUrl;
    case TypeRole:
      return r.type;
    case WorkloadRole:
      return r.workload;
    case LabelRole:
      return r.label;
    case DetailRole:
      return r.detail;
    case ForegroundRole:
      return r.foregroundRole;
    case BackgroundRole:
      return r.backgroundRole;
    default:
      return {};
  }
}

// The type role is the one whose QML name, attentionType, differs from its field's name.
QHash<int, QByteArray> AttentionListModel::roleNames() const {
  return {{AccountIdRole, "accountId"},   {DisplayNameRole, "displayName"}, {InitialRole, "initial"},
          {AvatarUrlRole, "avatarUrl"},   {TypeRole, "attentionType"},      {WorkloadRole, "workload"},
          {LabelRole, "label"},           {DetailRole, "detail"},           {ForegroundRole, "foregroundRole"},
          {BackgroundRole, "backgroundRole"}};
}

QVariant RegionListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rows().size()) return {};
  const RegionRow &r = at(index.row());
  switch (role) {
    case NameRole:
      return r.name;
    case CountRole:
      return r.count;
    case FractionRole:
      return r.fraction;
    default:
      return {};
  }
}

QHash<int, QByteArray> RegionListModel::roleNames() const {
  return {{NameRole, "name"}, {CountRole, "count"}, {FractionRole, "fraction"}};
}
