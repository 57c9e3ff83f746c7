#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>

// A short list of small entries drawn by a card (its tags or its name-row icons), kept in
// place: assigning a new list changes the rows that differ and adds or drops rows at the
// end, so a Repeater over it keeps its delegates and only the changed ones update.
class CardEntryModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Held by a card presenter")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  struct Entry {
    QString key, text, color, icon, tooltip;
    bool operator==(const Entry &) const = default;
  };
  enum Role { KeyRole = Qt::UserRole + 1, TextRole, ColorRole, IconRole, TooltipRole };

  explicit CardEntryModel(QObject *parent = nullptr);

  int count() const { return int(_entries.size()); }
  const QList<Entry> &entries() const { return _entries; }
  // True when anything changed.
  bool assign(const QList<Entry> &next);
  // The entries as maps with the keys key, text, color, icon and tooltip.
  QVariantList toVariantList() const;

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 private:
  QList<Entry> _entries;
};
