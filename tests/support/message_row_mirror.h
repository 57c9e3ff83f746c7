/*
 * Keeps a plain copy of a model's rows in step through the model's signals alone, so a test can
 * set the copy against the model and notice a change that was not announced. Insertions, resets
 * and layout changes read rows through fetch(), removals and moves only rearrange what is held,
 * and data changes take over just the announced roles. The copy starts empty whatever the model
 * holds, so attach it before rows come in, or let a reset fill it. The slots keep the mirror's
 * address, so it must stay in place while the model emits.
 */
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include "core/providers/messages/message_list_model.h"

// What a view holding a message list's rows knows of them: each row's id, sender run and day
// start, fetched when the row comes in and again only when the model announces a change (as a
// ListView's delegates do), and the row signals in order (a change is logged when asked for).
struct MessageRowMirror {
  struct Held {
    QString id;
    bool continues = false;
    bool startsDay = false;
  };
  QAbstractItemModel &model;
  QList<Held> rows;
  QStringList log;

  explicit MessageRowMirror(QAbstractItemModel &m, bool logChanges = true) : model(m) {
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, &m, [this](const QModelIndex &, int first, int last) {
      // Ascending order keeps each index valid: for 2-4, row 2 goes in first, then 3 and 4 behind
      // it.
      for (int r = first; r <= last; ++r) rows.insert(r, fetch(r));
      log << QStringLiteral("insert %1-%2").arg(first).arg(last);
    });
    QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &m, [this](const QModelIndex &, int first, int last) {
      rows.remove(first, last - first + 1);
      log << QStringLiteral("remove %1-%2").arg(first).arg(last);
    });
    QObject::connect(&m, &QAbstractItemModel::rowsMoved, &m,
                     [this](const QModelIndex &, int first, int last, const QModelIndex &, int dest) {
                       QList<Held> moving = rows.mid(first, last - first + 1);
                       rows.remove(first, last - first + 1);
                       // Qt gives the destination in row numbers from before the move. Moving rows
                       // 1-2 to 5 takes two rows out above it, so they go back in at 3; a move
                       // upwards needs no correction.
                       const int at = dest > first ? dest - int(moving.size()) : dest;
                       for (int k = 0; k < moving.size(); ++k) rows.insert(at + k, moving.at(k));
                       log << QStringLiteral("move");
                     });
    QObject::connect(&m, &QAbstractItemModel::dataChanged, &m,
                     [this, logChanges](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                       // Only the roles named are copied from the fresh row, so a value that
                       // changed without being named stays old here. An empty list means every
                       // role in Qt, and only then is the id taken over.
                       for (int r = tl.row(); r <= br.row(); ++r) {
                         const Held fresh = fetch(r);
                         if (roles.isEmpty() || roles.contains(MessageListModel::ContinuesSenderRole))
                           rows[r].continues = fresh.continues;
                         if (roles.isEmpty() || roles.contains(MessageListModel::StartsDayRole))
                           rows[r].startsDay = fresh.startsDay;
                         if (roles.isEmpty()) rows[r].id = fresh.id;
                       }
                       if (logChanges)
                         log << (roles.isEmpty() ? QStringLiteral("change %1-%2") : QStringLiteral("neighbour %1-%2"))
                                    .arg(tl.row())
                                    .arg(br.row());
                     });
    auto refetchAll = [this] {
      rows.clear();
      for (int r = 0; r < model.rowCount(); ++r) rows << fetch(r);
    };
    QObject::connect(&m, &QAbstractItemModel::modelReset, &m, [this, refetchAll] {
      refetchAll();
      log << QStringLiteral("reset");
    });
    QObject::connect(&m, &QAbstractItemModel::layoutChanged, &m, [this, refetchAll] {
      refetchAll();
      log << QStringLiteral("layout");
    });
  }

  Held fetch(int r) const {
    const QModelIndex i = model.index(r, 0);
    return {model.data(i, MessageListModel::MessageIdRole).toString(),
            model.data(i, MessageListModel::ContinuesSenderRole).toBool(),
            model.data(i, MessageListModel::StartsDayRole).toBool()};
  }
};
