#pragma once

#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>

#include "core/models/session.h"
#include "core/providers/keyed_list_model.h"

// One row of the session list: a session held by the store and shared with the model, so
// that a filter change over thousands of sessions hands on pointers instead of copying
// every record (and freeing the copies of the list before). Reads as the session it holds.
struct SessionRow {
  QSharedPointer<const Session> session;
  SessionRow() = default;
  // Not QSharedPointer::create: GCC's -O1 flow analysis takes the pointer that create()
  // leaves in its temporary for uninitialised ("may be used uninitialized").
  explicit SessionRow(const Session &s) : session(new Session(s)) {}
  const Session &operator*() const { return *session; }
  const Session *operator->() const { return session.get(); }
  operator const Session &() const { return *session; }  // NOLINT(google-explicit-constructor)
};
Q_DECLARE_TYPEINFO(SessionRow, Q_RELOCATABLE_TYPE);

// The session list as QML shows it: the store's filtered sessions in their order (pinned
// first, then by id), applied as precise row changes, keyed by the session id.
class SessionListModel : public KeyedListModel<SessionRow> {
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
  // The store's lists are all in one order (pinned first, then by id), so a search or
  // filter change is found by one merge of the two lists: a few removed or inserted runs
  // (a letter that drops or brings back some rows) are applied as such, keeping the cards
  // on screen; a change of more runs (rows taken out all over a long list), or one that
  // keeps no row (a switch between two disjoint filters), changes the rows in place, so
  // the view rebinds the cards it shows instead of making new ones. A pin moves its row.
  static constexpr qsizetype kMaxRuns = 16;
  void setSharedRows(const QList<SessionRow> &rows) {
    if (applyOrderedRows(rows, session_rules::listsBefore, kMaxRuns)) emit countChanged();
  }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  Q_INVOKABLE QVariantMap get(int row) const { return rowMap(row); }

 signals:
  void countChanged();

 protected:
  QString keyOf(const SessionRow &s) const override { return QString::number(s->id); }
  bool sameRow(const SessionRow &held, const SessionRow &incoming) const override;
};
