#pragma once

// What a view of a conversation list model sees: the general way's model (the same model
// without record identities) to compare signals with, and a log of every signal a view acts
// on with the ids such a view would hold.
#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QTest>

#include "core/providers/messages/conversation_list_model.h"

namespace listsignals {

// The general way: the same model with no record identity to match rows by.
class GeneralWayModel : public ConversationListModel {
 public:
  using ConversationListModel::ConversationListModel;

 protected:
  bool sameRecord(const Conversation &, const Conversation &) const override { return false; }
  const void *recordIdentity(const Conversation &) const override { return nullptr; }
};

inline QString idAt(const QAbstractItemModel &m, int row) {
  return m.data(m.index(row, 0), ConversationListModel::ConversationIdRole).toString();
}

inline QStringList idsOf(const QAbstractItemModel &m) {
  QStringList ids;
  for (int r = 0; r < m.rowCount(); ++r) ids << idAt(m, r);
  return ids;
}

// Every signal a view acts on, with its rows, in order; and the ids a view holds, read when a
// row comes in or is announced changed and moved along with the moves (as a list view's rows).
struct SignalLog {
  QStringList lines;
  QStringList shown;
  explicit SignalLog(QAbstractItemModel &m) : shown(idsOf(m)) {
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, &m, [this, &m](const QModelIndex &, int a, int b) {
      for (int r = a; r <= b; ++r) shown.insert(r, idAt(m, r));
      lines << QStringLiteral("insert %1-%2").arg(a).arg(b);
    });
    QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &m, [this](const QModelIndex &, int a, int b) {
      shown.remove(a, b - a + 1);
      lines << QStringLiteral("remove %1-%2").arg(a).arg(b);
    });
    QObject::connect(&m, &QAbstractItemModel::rowsMoved, &m,
                     [this](const QModelIndex &, int a, int b, const QModelIndex &, int to) {
                       const QStringList moving = shown.mid(a, b - a + 1);
                       shown.remove(a, b - a + 1);
                       const int at = to > a ? to - int(moving.size()) : to;
                       for (int k = 0; k < moving.size(); ++k) shown.insert(at + k, moving.at(k));
                       lines << QStringLiteral("move %1-%2 to %3").arg(a).arg(b).arg(to);
                     });
    QObject::connect(&m, &QAbstractItemModel::dataChanged, &m, [this, &m](const QModelIndex &a, const QModelIndex &b) {
      for (int r = a.row(); r <= b.row(); ++r) shown[r] = idAt(m, r);
      lines << QStringLiteral("change %1-%2").arg(a.row()).arg(b.row());
    });
    QObject::connect(&m, &QAbstractItemModel::layoutChanged, &m, [this, &m] {
      shown = idsOf(m);
      lines << QStringLiteral("layout");
    });
    QObject::connect(&m, &QAbstractItemModel::modelReset, &m, [this, &m] {
      shown = idsOf(m);
      lines << QStringLiteral("reset");
    });
  }
};

// A model beside the general way's, given the same lists; each apply logs the signals the
// two send for that list alone.
struct BesideTheGeneralWay {
  ConversationListModel model;
  GeneralWayModel general;
  SignalLog seen{model};
  SignalLog expected{general};

  // The logs start from the first list's rows as the models hold them.
  BesideTheGeneralWay(Clock &clock, const QList<Conversation> &first) : model(clock), general(clock) {
    apply(first);
    seen.shown = idsOf(model);
    expected.shown = idsOf(general);
  }
  void apply(const QList<Conversation> &next) {
    seen.lines.clear();
    expected.lines.clear();
    model.schedule(next);
    general.schedule(next);
    model.flush();
    general.flush();
  }
};

// After an apply: the model's signals, rows, records and unread total are the general way's,
// and a view that followed the signals holds the rows as they are.
inline void expectTheGeneralWay(const BesideTheGeneralWay &m) {
  QCOMPARE(m.seen.lines, m.expected.lines);
  QCOMPARE(idsOf(m.model), idsOf(m.general));
  QCOMPARE(m.seen.shown, idsOf(m.model));
  QCOMPARE(m.model.unreadTotal(), m.general.unreadTotal());
  for (int r = 0; r < m.model.count(); ++r) QVERIFY(m.model.at(r).isSameInstance(m.general.at(r)));
}

}  // namespace listsignals
