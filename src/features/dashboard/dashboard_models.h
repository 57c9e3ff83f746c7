#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QString>

#include "core/providers/keyed_list_model.h"

// One row of the overview's priority queue, ready to draw.
struct AttentionRow {
  QString accountId;
  QString displayName;
  QString initial;    // first grapheme of the trimmed display name, "?" when empty
  QString avatarUrl;  // displayable address, empty when there is none
  int type = 0;       // dashboard_rules::AttentionType
  qint64 workload = 0;
  QString label;   // untranslated (context "DashboardTexts")
  QString detail;  // untranslated; the unread one takes the workload as %n
  QString foregroundRole;
  QString backgroundRole;
  bool operator==(const AttentionRow &) const = default;
};

class AttentionListModel : public KeyedListModel<AttentionRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AttentionListModel belongs to the dashboard's state")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

 public:
  enum Role {
    AccountIdRole = Qt::UserRole + 1,
    DisplayNameRole,
    InitialRole,
    AvatarUrlRole,
    TypeRole,
    WorkloadRole,
    LabelRole,
    DetailRole,
    ForegroundRole,
    BackgroundRole,
  };
  using KeyedListModel::KeyedListModel;
  int count() const { return int(rows().size()); }
  void setRows(const QList<AttentionRow> &rows) {
    if (applyRows(rows)) emit countChanged();
  }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  Q_INVOKABLE QVariantMap get(int row) const { return rowMap(row); }

 signals:
  void countChanged();

 protected:
  QString keyOf(const AttentionRow &row) const override { return row.accountId; }
  bool sameRow(const AttentionRow &a, const AttentionRow &b) const override { return a == b; }
};

// One region of the coverage section: its name, its accounts and its share of all
// accounts that name a region.
struct RegionRow {
  QString name;
  int count = 0;
  double fraction = 0;
  bool operator==(const RegionRow &) const = default;
};

class RegionListModel : public KeyedListModel<RegionRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("RegionListModel belongs to the dashboard's state")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

 public:
  enum Role { NameRole = Qt::UserRole + 1, CountRole, FractionRole };
  using KeyedListModel::KeyedListModel;
  int count() const { return int(rows().size()); }
  void setRows(const QList<RegionRow> &rows) {
    if (applyRows(rows)) emit countChanged();
  }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 protected:
  QString keyOf(const RegionRow &row) const override { return row.name; }
  bool sameRow(const RegionRow &a, const RegionRow &b) const override { return a == b; }
};
