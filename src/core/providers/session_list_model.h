#pragma once

#include <QtQml/qqmlregistration.h>
#include <cstdlib>

#include "core/models/session.h"
#include "core/providers/keyed_list_model.h"

// The session list as QML shows it: the store's filtered sessions in their order (pinned
// first, then by id), applied as precise row changes, keyed by the session id.
class SessionListModel : public KeyedListModel<Session> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SessionListModel belongs to the session store")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

 public:
  enum Role {
    SessionIdRole = Qt::UserRole + 1,
    DisplayNameRole,
    InitialRole,
    AvatarUrlRole,
    LoggedInRole,
    PinnedRole,
    StatusRole,
    StatusLabelRole,
    StatusToneRole,
    TypeKeyRole,
    TypeLabelRole,
    AreaNameRole,
    LabelNameRole,
    SubtitleRole,
    AliasSuspiciousRole,
  };

  using KeyedListModel::KeyedListModel;
  int count() const { return int(rows().size()); }
  // A search or filter change over a long list replaces most rows at once: one reset
  // costs the view far less than thousands of row signals. Smaller changes (a pin, a
  // reload of the same rows, a short list) keep precise row signals.
  void setRows(const QList<Session> &rows) {
    const qsizetype before = _rows.size();
    if (std::abs(rows.size() - before) > kMaxSingleMoves) {
      beginResetModel();
      _rows = rows;
      endResetModel();
      emit countChanged();
      return;
    }
    if (applyRows(rows)) emit countChanged();
  }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  Q_INVOKABLE QVariantMap get(int row) const { return rowMap(row); }

 signals:
  void countChanged();

 protected:
  QString keyOf(const Session &s) const override { return QString::number(s.id); }
  bool sameRow(const Session &held, const Session &incoming) const override;
};
