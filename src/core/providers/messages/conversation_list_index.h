#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>
#include <numeric>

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
// tells the index instead, so it never has to copy the list or build the maps again
// (`replaceRow`, `appendRow`, `removeRows`, `reorderRows`, `sortRows`). Lookups check the row they return, so an index
// built before a sort in place it was not told of is rebuilt rather than believed. A list of
// other storage whose rows have the held rows' ids and peers, place by place, is taken over
// without building the maps again.
class ConversationListIndex {
 public:
  // The position of the first row whose id equals `id` exactly; -1 when none.
  qsizetype rowOf(const QList<Conversation> &list, const QString &id);
  // The positions of the rows whose trimmed peer uid is `uid`, in list order.
  QList<qsizetype> rowsOfPeer(const QList<Conversation> &list, const QString &uid);

  // In-place edits that keep the index in step without copying the list. Each returns the
  // edited row's position. A replacing row may have another id or peer (a summary that names
  // no peer leaves its row without one): the maps follow.
  void replaceRow(QList<Conversation> &list, qsizetype at, const Conversation &row);
  qsizetype appendRow(QList<Conversation> &list, const Conversation &row);
  // Puts the rows in another order in place: `order` holds every position once, the row at
  // `order[i]` going to `i`. The maps are given the rows' new places (no key is hashed again;
  // a list with repeated ids is indexed again).
  void reorderRows(QList<Conversation> &list, const QList<qsizetype> &order);
  // Sorts the rows by `before`, keeping the order of equal ones (std::stable_sort), through
  // reorderRows.
  template <class Before>
  void sortRows(QList<Conversation> &list, Before before) {
    const qsizetype n = list.size();
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), qsizetype(0));
    const auto rowBefore = [&list, &before](qsizetype a, qsizetype b) { return before(list.at(a), list.at(b)); };
    // The rows in order up to the first one out of it (a list sorted at the last batch's end,
    // with rows edited or added after them) are one sorted run: only the rest is sorted, then
    // merged with it, the run's rows first among equal ones, as a stable sort of the whole.
    qsizetype run = 1;
    while (run < n && !before(list.at(run), list.at(run - 1))) ++run;
    if (run >= n) return;
    std::stable_sort(order.begin() + run, order.end(), rowBefore);
    std::inplace_merge(order.begin(), order.begin() + run, order.end(), rowBefore);
    reorderRows(list, order);
  }

  // Takes the rows at `positions` (ascending, each once) out of the list in place, the
  // others keeping their order. Their ids and peers leave the maps and every other entry is
  // given its row's new place (no key of a kept row is hashed again; a list with repeated ids
  // is indexed again). With `taken`, the rows taken out are moved there, in list order.
  void removeRows(QList<Conversation> &list, const QList<qsizetype> &positions, QList<Conversation> *taken = nullptr);
  // Takes every row whose id is among `ids` out of the list the same way; the rows are found
  // through the maps (the list is walked only when an id is on more than one row).
  void removeRowsWithIds(QList<Conversation> &list, const QSet<QString> &ids, QList<Conversation> *taken = nullptr);

  // Takes the maps of `from` for `list` when `from` indexes `fromList` as it stands and `list`
  // holds the same records place by place (the visible list made from an account's full list
  // with no row filtered out): the maps are shared, not built, until either index edits them.
  // Returns whether it did; otherwise the index is left as it was.
  bool shareFrom(const ConversationListIndex &from, const QList<Conversation> &fromList,
                 const QList<Conversation> &list);

  // Drops what the index holds (the list copy and the maps).
  void clear();
  // How often the maps were built from the whole list (tests, benches).
  quint64 builds() const { return _builds; }

 private:
  bool isCurrentFor(const QList<Conversation> &list) const;
  // Takes `list` as the indexed one when every row of it has the id and peer of the held row
  // at its place (a list made again with the same rows, some of them new records, as the
  // visible list is after every realtime slice): the maps hold for it as they are.
  bool adopt(const QList<Conversation> &list);
  void bringUpTo(const QList<Conversation> &list);
  void rebuild(const QList<Conversation> &list);
  // The row at `at` joins or leaves the maps under the given id and trimmed peer.
  void addId(const QString &id, qsizetype at);
  void dropId(const QList<Conversation> &list, const QString &id, qsizetype at);
  void linkPeer(const QString &peer, qsizetype at);
  void unlinkPeer(const QString &peer, qsizetype at);

  QList<Conversation> _held;  // shares the indexed list's storage
  bool _built = false;
  QHash<QString, qsizetype> _firstById;
  // The rows of one peer as a chain: its first row, then each row's next row of the same peer
  // (-1 ends it; -1 also for rows without a peer). Most peers have one row: no list per peer.
  QHash<QString, qsizetype> _firstByPeer;
  QList<qsizetype> _nextOfPeer;
  quint64 _builds = 0;
};
