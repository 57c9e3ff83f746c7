/*
 * Keeps a flat list of card entries for a view and turns each newly assigned list into row
 * signals, without a model reset, so that delegates survive.
 */
#include "features/accounts/account_card/card_entry_model.h"

CardEntryModel::CardEntryModel(QObject *parent) : QAbstractListModel(parent) {}

bool CardEntryModel::assign(const QList<Entry> &next) {
  if (next == _entries) return false;
  // Entries are matched by position, not by key. From [A, B, C] to [A, D] common is 2: row 1 is
  // reported as changed and row 2 as removed. Dropping A instead reports rows 0 and 1 as changed
  // and row 2 as removed.
  const int common = int(std::min(_entries.size(), next.size()));
  for (int i = 0; i < common; ++i) {
    if (_entries.at(i) == next.at(i)) continue;
    _entries[i] = next.at(i);
    emit dataChanged(index(i), index(i));
  }
  if (next.size() > _entries.size()) {
    // The last row is inclusive: growing from 2 to 5 entries announces rows 2 to 4.
    beginInsertRows({}, common, int(next.size()) - 1);
    _entries.append(next.mid(common));
    endInsertRows();
    emit countChanged();
  } else if (next.size() < _entries.size()) {
    beginRemoveRows({}, common, int(_entries.size()) - 1);
    _entries.resize(common);
    endRemoveRows();
    emit countChanged();
  }
  return true;
}

QVariantList CardEntryModel::toVariantList() const {
  QVariantList out;
  out.reserve(_entries.size());
  for (const Entry &e : _entries)
    out.append(QVariantMap{{QStringLiteral("key"), e.key},
                           {QStringLiteral("text"), e.text},
                           {QStringLiteral("color"), e.color},
                           {QStringLiteral("icon"), e.icon},
                           {QStringLiteral("tooltip"), e.tooltip}});
  return out;
}

// A valid parent is an entry, and entries have no children.
int CardEntryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant CardEntryModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const Entry &e = _entries.at(index.row());
  switch (role) {
    case KeyRole:
      return e.key;
    case TextRole:
      return e.text;
    case ColorRole:
      return e.color;
    case IconRole:
      return e.icon;
    case TooltipRole:
      return e.tooltip;
    default:
      return {};
  }
}

QHash<int, QByteArray> CardEntryModel::roleNames() const {
  return {{KeyRole, "entryKey"},
          {TextRole, "entryText"},
          {ColorRole, "entryColor"},
          {IconRole, "entryIcon"},
          {TooltipRole, "entryTooltip"}};
}
