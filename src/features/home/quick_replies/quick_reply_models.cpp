/*
 * Feeds two list models to QML: reply templates with their marks, and category options with their
 * recent and selected state. The setters copy in what the caller hands over, and data() answers
 * from those copies whenever a view asks. Category labels and accent indexes are not stored but
 * worked out on each read, so a language switch needs only a signal. New contents are assigned
 * before the matching signal goes out, because views read back through data() while handling it.
 */
#include "quick_reply_models.h"

using quick_replies::Item;

QVariant QuickReplyListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= _items.size()) return {};
  const Item &item = _items.at(index.row());
  switch (role) {
    case IdRole: return item.id;
    case TitleRole: return item.title;
    case ContentRole: return item.content;
    case CategoryRole: return item.category;
    case CategoryLabelRole: return quick_replies::displayCategory(item.category);
    case AccentRole: return quick_replies::accentIndex(item.category);
    case ActiveRole: return item.isActive;
    case UsageCountRole: return item.usageCount;
    // Marks are kept by id, apart from the items, so setItems() leaves them as they are and a row
    // that moves keeps its tick.
    case SelectedRole: return _selected.contains(item.id);
    case SendingRole: return _sending.contains(item.id);
  }
  return {};
}

QHash<int, QByteArray> QuickReplyListModel::roleNames() const {
  return {{IdRole, "replyId"},       {TitleRole, "title"},           {ContentRole, "content"},
          {CategoryRole, "category"}, {CategoryLabelRole, "categoryLabel"}, {AccentRole, "accent"},
          {ActiveRole, "isActive"},   {UsageCountRole, "usageCount"}, {SelectedRole, "selected"},
          {SendingRole, "sending"}};
}

void QuickReplyListModel::setItems(const QList<Item> &items) {
  bool sameRows = items.size() == _items.size();
  // The size test comes first, so at(i) stays in range in both lists. Ids 3, 7 against 3, 7 update
  // in place even if a title changed; 7, 3 resets.
  for (qsizetype i = 0; sameRows && i < items.size(); ++i) sameRows = items.at(i).id == _items.at(i).id;
  if (sameRows) {
    _items = items;
    // An empty list has no valid index to announce. Without a role list, the signal covers every
    // role.
    if (!_items.isEmpty()) emit dataChanged(index(0), index(int(_items.size()) - 1));
    return;
  }
  beginResetModel();
  _items = items;
  endResetModel();
  emit countChanged();
}

void QuickReplyListModel::noteUsed(qint64 id) {
  for (int row = 0; row < _items.size(); ++row) {
    if (_items.at(row).id != id) continue;
    // The non-const access detaches a list still shared with the caller, so the caller's own copy
    // keeps its old count.
    ++_items[row].usageCount;
    emit dataChanged(index(row), index(row), {UsageCountRole});
  }
}

void QuickReplyListModel::retranslate() {
  if (!_items.isEmpty()) emit dataChanged(index(0), index(int(_items.size()) - 1), {CategoryLabelRole});
}

void QuickReplyListModel::setMarks(const QList<qint64> &selected, const QSet<qint64> &sending) {
  const QSet<qint64> newSelected(selected.begin(), selected.end());
  for (int row = 0; row < _items.size(); ++row) {
    const qint64 id = _items.at(row).id;
    if (_selected.contains(id) != newSelected.contains(id) || _sending.contains(id) != sending.contains(id)) {
      _selected = newSelected;  // data() reads the new marks for the rows told below
      _sending = sending;
      emit dataChanged(index(row), index(row), {SelectedRole, SendingRole});
    }
  }
  _selected = newSelected;
  _sending = sending;
}

QVariantMap QuickReplyListModel::get(int row) const {
  QVariantMap out;
  if (row < 0 || row >= _items.size()) return out;
  // The keys come from roleNames(), so a role added there and in data() appears here too.
  const QHash<int, QByteArray> names = roleNames();
  for (auto it = names.begin(); it != names.end(); ++it)
    out.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
  return out;
}

int QuickReplyListModel::rowOf(qint64 id) const {
  for (int row = 0; row < _items.size(); ++row)
    if (_items.at(row).id == id) return row;
  return -1;
}

QVariant QuickReplyCategoryModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= _options.size()) return {};
  const QString &option = _options.at(index.row());
  switch (role) {
    case ValueRole: return option;
    case LabelRole: return quick_replies::optionLabel(option);
    case AccentRole: return quick_replies::accentIndex(option);
    // The "all" option never counts as recent, even if the recent list holds it; recentCount()
    // applies the same test and must stay in step.
    case RecentRole: return option != quick_replies::kAll && _recent.contains(option);
    case SelectedRole: return option == _selected;
  }
  return {};
}

QHash<int, QByteArray> QuickReplyCategoryModel::roleNames() const {
  return {{ValueRole, "value"}, {LabelRole, "label"}, {AccentRole, "accent"}, {RecentRole, "recent"},
          {SelectedRole, "selected"}};
}

// Counts over the options, not the recent list: with options "all", a, b and recent a, x the
// result is 1.
int QuickReplyCategoryModel::recentCount() const {
  int n = 0;
  for (const QString &option : _options)
    if (option != quick_replies::kAll && _recent.contains(option)) ++n;
  return n;
}

void QuickReplyCategoryModel::retranslate() {
  if (!_options.isEmpty()) emit dataChanged(index(0), index(int(_options.size()) - 1), {LabelRole});
}

void QuickReplyCategoryModel::setOptions(const QStringList &options, const QStringList &recent,
                                         const QString &selected) {
  // When only the selection or the recent list changed, the rows stay and are announced again,
  // with no reset.
  if (options == _options) {
    _recent = recent;
    _selected = selected;
    if (!_options.isEmpty()) emit dataChanged(index(0), index(int(_options.size()) - 1));
    emit countChanged();  // recentCount may have moved
    return;
  }
  beginResetModel();
  _options = options;
  _recent = recent;
  _selected = selected;
  endResetModel();
  emit countChanged();
}
