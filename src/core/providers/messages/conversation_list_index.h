#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "core/models/conversation.h"

// Where the rows of one conversation list are: the first row of each conversation id and
// every row of each peer uid (trimmed). The store keeps one per account's full list and one
// for the visible list, so that a realtime flood over a thousand conversations finds its rows
// without walking the lists.
//
// The index holds a shallow copy of the list it was built from. Any code may go on replacing
// or editing the lists as before: an edit of a list the index shares detaches it (new
// storage), and a replaced list has other storage, so the next lookup sees the difference
// and builds the index again. Code that edits a list often in place (the realtime batch)
// tells the index instead, so it never has to copy the list (`replaceRow`, `appendRow`).
// Lookups check the row they return, so an index built before a sort in place is
// rebuilt rather than believed. A list of other storage whose rows have the held rows' ids
// and peers, place by place, is taken over without building the maps again.
class ConversationListIndex {
 public:
  // The position of the first row whose id equals `id` exactly; -1 when none.
  qsizetype rowOf(const QList<Conversation> &list, const QString &id);
  // The positions of the rows whose trimmed peer uid is `uid`, in list order.
  QList<qsizetype> rowsOfPeer(const QList<Conversation> &list, const QString &uid);

  // In-place edits that keep the index in step without copying the list. Each returns the
  // edited row's position.
  void replaceRow(QList<Conversation> &list, qsizetype at, const Conversation &row);
  qsizetype appendRow(QList<Conversation> &list, const Conversation &row);

  // Drops what the index holds (the list copy and the maps).
  void clear();

 private:
  bool isCurrentFor(const QList<Conversation> &list) const;
  // Takes `list` as the indexed one when every row of it has the id and peer of the held row
  // at its place (a list made again with the same rows, some of them new records, as the
  // visible list is after every realtime slice): the maps hold for it as they are.
  bool adopt(const QList<Conversation> &list);
  void bringUpTo(const QList<Conversation> &list);
  void rebuild(const QList<Conversation> &list);
  void add(const Conversation &row, qsizetype at);

  QList<Conversation> _held;  // shares the indexed list's storage
  bool _built = false;
  QHash<QString, qsizetype> _firstById;
  QHash<QString, QList<qsizetype>> _byPeer;
};
