#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStringList>

#include "quick_reply_rules.h"

// The templates the panel shows, in filter order, with their tick and sending marks. A new
// list with the same ids in the same order changes the rows in place (the view keeps its
// position); any other list resets the model.
class QuickReplyListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    TitleRole,
    ContentRole,
    CategoryRole,
    CategoryLabelRole,
    AccentRole,
    ActiveRole,
    UsageCountRole,
    SelectedRole,
    SendingRole,
  };

  explicit QuickReplyListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_items.size()); }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_items.size()); }

  void setItems(const QList<quick_replies::Item> &items);
  // The category labels are said again (after a language switch).
  void retranslate();
  void setMarks(const QList<qint64> &selected, const QSet<qint64> &sending);
  // One more use of the template `id`, told to its row alone.
  void noteUsed(qint64 id);
  const QList<quick_replies::Item> &items() const { return _items; }
  Q_INVOKABLE QVariantMap get(int row) const;
  Q_INVOKABLE int rowOf(qint64 id) const;

 signals:
  void countChanged();

 private:
  QList<quick_replies::Item> _items;
  QSet<qint64> _selected;
  QSet<qint64> _sending;
};

// The category options (the bar's chips and the picker's rows): "all", the recent ones, the
// others sorted, each with its label, accent index and whether it is recent or selected.
class QuickReplyCategoryModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(int recentCount READ recentCount NOTIFY countChanged)

 public:
  enum Role { ValueRole = Qt::UserRole + 1, LabelRole, AccentRole, RecentRole, SelectedRole };

  explicit QuickReplyCategoryModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_options.size()); }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_options.size()); }
  int recentCount() const;

  void setOptions(const QStringList &options, const QStringList &recent, const QString &selected);
  // The labels are said again (after a language switch).
  void retranslate();
  const QStringList &options() const { return _options; }

 signals:
  void countChanged();

 private:
  QStringList _options;
  QStringList _recent;
  QString _selected;
};
