#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <algorithm>
#include <utility>
#include <vector>

namespace keyed_list {
// Positions (in `seq`) of one longest strictly increasing subsequence of `seq`.
QList<int> longestIncreasing(const QList<int> &seq);

// A run of rows: `count` rows from `first` on.
struct Run {
  int first = 0;
  int count = 0;
  bool operator==(const Run &) const = default;
};

// The change from `held` to `next` when both are sorted by one strict order `before` in
// which two rows are equivalent only when they are the same row (a key in that order): the
// runs of held rows that are not in `next` (held positions, ascending) and the runs of next
// rows that are not held (next positions, ascending). Removing the first runs from `held`
// back to front, then inserting the second ones front to back at their positions, gives
// `next`. One merge of the two lists, no index of keys.
struct OrderedDiff {
  QList<Run> removed;
  QList<Run> inserted;
  qsizetype runs() const { return removed.size() + inserted.size(); }
};

template <class Row, class Before>
OrderedDiff orderedDiff(const QList<Row> &held, const QList<Row> &next, Before before) {
  OrderedDiff d;
  auto add = [](QList<Run> &runs, int at) {
    if (!runs.isEmpty() && runs.last().first + runs.last().count == at)
      ++runs.last().count;
    else
      runs.append(Run{at, 1});
  };
  qsizetype i = 0, j = 0;
  while (i < held.size() && j < next.size()) {
    if (before(held.at(i), next.at(j))) {
      add(d.removed, int(i++));
    } else if (before(next.at(j), held.at(i))) {
      add(d.inserted, int(j++));
    } else {
      ++i;
      ++j;
    }
  }
  for (; i < held.size(); ++i) add(d.removed, int(i));
  for (; j < next.size(); ++j) add(d.inserted, int(j));
  return d;
}

// True when no row of `rows` comes before the one in front of it.
template <class Row, class Before>
bool isOrdered(const QList<Row> &rows, Before before) {
  for (qsizetype i = 1; i < rows.size(); ++i)
    if (!before(rows.at(i - 1), rows.at(i))) return false;
  return true;
}
}  // namespace keyed_list

// A list model whose rows are records with a unique text key (an id). A new list is applied
// as precise row changes: removed runs, moved rows, inserted runs and dataChanged for the
// rows whose shown content changed, so one changed record costs one dataChanged and a
// reorder costs row moves. Above kMaxSingleMoves moved rows one layout change replaces the
// single moves; only a list with repeated keys (which cannot be matched) is a reset.
//
// Subclasses give the key and the content test, and keep their own roles and data().
template <class Row>
class KeyedListModel : public QAbstractListModel {
 public:
  static constexpr int kMaxSingleMoves = 64;

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(_rows.size());
  }
  const QList<Row> &rows() const { return _rows; }
  // Lists applied as the held rows' front let go and new rows added (tests, benches).
  quint64 droppedFrontApplies() const { return _droppedFrontApplies; }
  const Row &at(int row) const { return _rows.at(row); }

  int indexOfKey(const QString &key) const {
    for (int i = 0; i < _rows.size(); ++i)
      if (keyOf(_rows.at(i)) == key) return i;
    return -1;
  }

  // Gives `row` a changed record of the same key: one dataChanged for it, nothing when it
  // shows the same.
  void replaceRow(int row, const Row &record) {
    if (row < 0 || row >= _rows.size()) return;
    const Row &held = std::as_const(_rows).at(row);
    if (sameRow(held, record)) return;
    rowChanging(row, held, record);
    _rows[row] = record;
    announceChanged({{row, row}});
  }

  // Every role of one row by its role name (for QML's get(row)).
  QVariantMap rowMap(int row) const {
    QVariantMap map;
    if (row < 0 || row >= _rows.size()) return map;
    const QModelIndex idx = index(row);
    const auto names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
      map.insert(QString::fromLatin1(it.value()), data(idx, it.key()));
    return map;
  }

 protected:
  virtual QString keyOf(const Row &row) const = 0;
  // True when the held row shows the same as the incoming one (no dataChanged needed).
  virtual bool sameRow(const Row &held, const Row &incoming) const = 0;
  // True when both are one and the same record (an implicitly shared row's one instance):
  // then they have the same key and show the same, with no field compared. A subclass
  // whose rows share their data says so; the default knows no such rows.
  virtual bool sameRecord(const Row & /*held*/, const Row & /*incoming*/) const { return false; }
  // The identity of a row's one instance, for subclasses whose rows share their data (two rows
  // of one identity are sameRecord); null when the rows have none. Lets a list of the held
  // rows in another order be matched without indexing every key.
  virtual const void *recordIdentity(const Row & /*row*/) const { return nullptr; }
  // Called for each held row whose key leaves the list, while it is still held: a subclass
  // drops what it keeps beside the rows by key.
  virtual void rowLeaving(const Row &) {}
  // Called for each held row at `row` about to be replaced by a changed `incoming` one.
  virtual void rowChanging(int /*row*/, const Row & /*held*/, const Row & /*incoming*/) {}

  // Learns now whether `list` repeats a key, so that applying that very list (the same shared
  // list) into an empty model later need not (the next list of a switch, checked in the turn
  // that chose it rather than in the frame that shows it). Forgotten once another is applied.
  void checkKeysAhead(const QList<Row> &list) {
    if (list.isEmpty() || isCheckedAhead(list)) return;
    _checkedAhead = hasRepeatedKeys(list) ? QList<Row>() : list;
  }

  // Applies `next`; true when the row count changed.
  bool applyRows(const QList<Row> &next) {
    const auto before = _rows.size();
    const bool checkedAhead = isCheckedAhead(next);
    _checkedAhead = {};
    // Held keys without repeats stay so through the changes below that keep the held keys
    // and add only keys found new.
    const bool unique = heldKeysUnique();
    // Let go of the copy that tells it, so that the edits below happen in place (a held list
    // shared with it would be copied whole by the first).
    _uniqueKeysIn = {};
    if (sameKeysInOrder(next)) {
      // The common realtime case (a row's content changed, nothing moved): no index needed.
      updateChanged(next);
      noteKeysUnique(unique);
      return false;
    }
    bool heldUnchanged = false;
    if (appendsToHeld(next, &heldUnchanged)) {
      // The other common case (rows arrived at the end): one inserted run, then the rows
      // that changed, as the general path would send them, without indexing every key.
      // When the walk that matched the keys found every held row showing the same, `next`
      // is taken as it is: no copy of the held rows to append to, no second walk.
      const int first = int(_rows.size());
      beginInsertRows({}, first, int(next.size()) - 1);
      if (heldUnchanged) {
        _rows = next;
        endInsertRows();
        noteKeysUnique(unique);
        return true;
      }
      _rows.append(next.mid(first));
      endInsertRows();
      updateChanged(next);
      noteKeysUnique(unique);
      return true;
    }
    if (prependsToHeld(next, &heldUnchanged)) {
      // Older rows came in front (a page of history): one inserted run at the top, without
      // indexing every key of a long list.
      const int added = int(next.size() - _rows.size());
      beginInsertRows({}, 0, added - 1);
      if (heldUnchanged) {
        _rows = next;
        endInsertRows();
        noteKeysUnique(unique);
        return true;
      }
      _rows = next.first(added) + _rows;
      endInsertRows();
      updateChanged(next);
      noteKeysUnique(unique);
      return true;
    }
    // (A list of the held keys in another order is never the held rows' end with new rows:
    // tried first, it spares that walk.)
    if (unique) {
      QList<int> targets, added;
      if (matchesHeld(next, &targets, &added)) {
        // Held rows (moved, some of them changed), some held rows gone and rows of new keys
        // (a list at its bound after a slice: the rows over it let go, others come in): the
        // general way's removed runs, moves, inserted runs and changes below, from places
        // found without indexing every key.
        removeLeaving(&targets);
        reorderTo(targets);
        insertAt(next, added);
        updateChanged(next);
        noteKeysUnique(true);
        return _rows.size() != before;
      }
    }
    if (unique && dropsFrontAndAddsNew(next)) {
      // A list kept to a cap (the oldest rows let go as new ones came among or after the
      // newest): the signals of the general way below, without indexing every key.
      noteKeysUnique(true);
      ++_droppedFrontApplies;
      return _rows.size() != before;
    }
    QHash<QString, int> nextIndex, currentIndex;
    // Into an empty model the new list is shared as it is: only whether it repeats a key
    // matters, not where each key stands (and not even that for a list checked ahead).
    const bool repeatedNext =
        _rows.isEmpty() ? !checkedAhead && hasRepeatedKeys(next) : hasRepeatedKeys(next, &nextIndex);
    if (_rows.isEmpty() && !repeatedNext) {
      // The first list (or one after an empty one): shared as it is, not copied row by row.
      beginInsertRows({}, 0, int(next.size()) - 1);
      _rows = next;
      endInsertRows();
      noteKeysUnique(true);
      return true;
    }
    if (repeatedNext || hasRepeatedKeys(_rows, &currentIndex)) {
      beginResetModel();
      QSet<QString> kept;
      kept.reserve(next.size());
      for (const Row &r : next) kept.insert(keyOf(r));
      for (const Row &r : std::as_const(_rows))
        if (!kept.contains(keyOf(r))) rowLeaving(r);
      _rows = next;
      endResetModel();
      noteKeysUnique(false);
    } else {
      removeMissing(nextIndex);
      reorderTo(nextIndex);
      insertNew(next);
      updateChanged(next);
      noteKeysUnique(true);  // the keys of `next`, found without repeats
    }
    return _rows.size() != before;
  }

  // Lets every held row go, as one removed run (another list is to replace them all: applied
  // into an empty model, it is shared as it is, with no key of it looked up among the held).
  void removeAllRows() {
    if (_rows.isEmpty()) return;
    beginRemoveRows({}, 0, int(_rows.size()) - 1);
    for (const Row &r : std::as_const(_rows)) rowLeaving(r);
    _uniqueKeysIn = {};
    _rows.clear();
    endRemoveRows();
  }

  // Changes whose making the caller knows, applied without comparing keys: `next` is the
  // held list (the same records) with `added` rows of new keys put in front of it or after
  // it, or with the row at `row` replaced by one whose key no other row has. The signals
  // are those of the change alone: one inserted run, or one dataChanged (none when the
  // replacing row shows the same).
  void applyPutInFront(const QList<Row> &next, int added) {
    beginInsertRows({}, 0, added - 1);
    _rows = next;
    endInsertRows();
  }
  void applyAppended(const QList<Row> &next, int added) {
    const int first = int(next.size()) - added;
    beginInsertRows({}, first, first + added - 1);
    _rows = next;
    endInsertRows();
  }
  void applyReplaced(const QList<Row> &next, int row) {
    const bool same = sameRow(_rows.at(row), next.at(row));
    if (!same && keyOf(_rows.at(row)) != keyOf(next.at(row))) rowLeaving(_rows.at(row));
    if (!same) rowChanging(row, _rows.at(row), next.at(row));
    _rows = next;
    if (!same) emit dataChanged(index(row), index(row));
  }
  // The rows at `rows` (ascending) replaced by rows of the same keys, every other row the
  // held record: the changed ones among them announced as updateChanged announces them,
  // without walking the other rows.
  void applyReplacedRows(const QList<Row> &next, const QList<qsizetype> &rows) {
    QList<std::pair<int, int>> runs;
    for (const qsizetype at : rows) {
      const int row = int(at);
      if (sameRow(_rows.at(row), next.at(row))) continue;
      rowChanging(row, _rows.at(row), next.at(row));
      if (!runs.isEmpty() && runs.last().second == row - 1)
        runs.last().second = row;
      else
        runs.append({row, row});
    }
    _rows = next;
    announceChanged(runs);
  }
  // One row put in at `row` (the row `next` holds there), every other row keeping its order.
  void applyInsertedAt(const QList<Row> &next, int row) {
    beginInsertRows({}, row, row);
    _rows = next;
    endInsertRows();
  }
  // The row at `from` replaced by the row `next` holds at `to`, every other row keeping its
  // order: one move and, when it shows something else, one dataChanged.
  void applyMoved(const QList<Row> &next, int from, int to) {
    const bool same = sameRow(_rows.at(from), next.at(to));
    if (!same && keyOf(_rows.at(from)) != keyOf(next.at(to))) rowLeaving(_rows.at(from));
    if (from != to) {
      beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
      _rows = next;
      endMoveRows();
    } else {
      _rows = next;
    }
    if (!same) emit dataChanged(index(to), index(to));
  }

  // Applies `next` when the held rows and `next` are both sorted by the strict order
  // `before` (a filter over one sorted list gives such lists): the held rows that leave go
  // as removed runs and the new ones come as inserted runs, found in one merge of the two
  // lists, then dataChanged for the rows whose content changed. A change of more than
  // `maxRuns` runs (a search that keeps rows scattered over a long list), or one that keeps
  // no row, is applied in place instead: the view handles each run's signals on its own
  // and that cost grows faster than rebinding the few rows it shows. Lists in another
  // order, and a row that changed its place in the order (a pin), take applyRows. True
  // when the row count changed.
  template <class Before>
  bool applyOrderedRows(const QList<Row> &next, Before before, qsizetype maxRuns) {
    if (_rows.isEmpty() || !keyed_list::isOrdered(_rows, before) || !keyed_list::isOrdered(next, before))
      return applyRows(next);
    const keyed_list::OrderedDiff diff = keyed_list::orderedDiff(_rows, next, before);
    if (movesInOrder(diff, next)) return applyRows(next);
    const auto countBefore = _rows.size();
    qsizetype removedRows = 0;
    for (const keyed_list::Run &run : diff.removed) removedRows += run.count;
    const bool noneKept = removedRows == _rows.size() && !next.isEmpty();
    if (diff.runs() > maxRuns || noneKept) {
      // The rows change in place: each held position takes the row now at that place, as
      // one dataChanged over the positions that differ, and the difference in length goes
      // or comes at the end. A view keeps the delegates it shows and rebinds them; removing
      // all rows and inserting others (a switch between two disjoint filters is just two
      // runs) made it create a new screenful of delegates before it let go of the old one.
      for (const keyed_list::Run &run : diff.removed)
        for (int k = run.first; k < run.first + run.count; ++k) rowLeaving(_rows.at(k));
      const auto [first, last] = replacedSpan(next, before);
      // The whole list is shared once the rows it keeps are settled: copying thousands of
      // records (the ones added, or the ones kept) cost more than the frame it serves. Only
      // the shorter list is ever copied.
      const int held = int(_rows.size());
      if (next.size() > held) {
        _rows = next.first(held);
        if (first >= 0) emit dataChanged(index(first), index(last));
        beginInsertRows({}, held, int(next.size()) - 1);
        _rows = next;
        endInsertRows();
      } else {
        if (next.size() < held) {
          beginRemoveRows({}, int(next.size()), held - 1);
          _rows.resize(next.size());
          endRemoveRows();
        }
        _rows = next;
        if (first >= 0) emit dataChanged(index(first), index(last));
      }
      return _rows.size() != countBefore;
    }
    for (qsizetype r = diff.removed.size() - 1; r >= 0; --r) {
      const keyed_list::Run &run = diff.removed.at(r);
      beginRemoveRows({}, run.first, run.first + run.count - 1);
      for (int k = run.first; k < run.first + run.count; ++k) rowLeaving(_rows.at(k));
      _rows.remove(run.first, run.count);
      endRemoveRows();
    }
    for (const keyed_list::Run &run : diff.inserted) {
      beginInsertRows({}, run.first, run.first + run.count - 1);
      _rows.insert(run.first, run.count, Row{});
      std::copy(next.begin() + run.first, next.begin() + run.first + run.count, _rows.begin() + run.first);
      endInsertRows();
    }
    updateChanged(next);
    return _rows.size() != countBefore;
  }

  QList<Row> _rows;

 private:
  // Whether `list` is the very list checkKeysAhead() found without repeated keys.
  bool isCheckedAhead(const QList<Row> &list) const {
    return !list.isEmpty() && _checkedAhead.size() == list.size() && _checkedAhead.constData() == list.constData();
  }
  // Whether the held rows' keys are known to have no repeats: an apply that found it so keeps
  // a shallow copy of the rows it left, and the rows are still that list (any change of the
  // held rows since, made here or by a subclass, detached them or replaced them).
  bool heldKeysUnique() const {
    return !_rows.isEmpty() && _uniqueKeysIn.size() == _rows.size() && _uniqueKeysIn.constData() == _rows.constData();
  }
  void noteKeysUnique(bool unique) {
    if (unique && !_rows.isEmpty())
      _uniqueKeysIn = _rows;
    else
      _uniqueKeysIn = {};
  }

  // For held keys the caller knows to have no repeats: applies `next` when it is the held
  // rows from some row on, in their order, with rows of keys found neither among the held
  // rows (those let go included) nor twice among themselves put in among them or after them
  // (a list kept to a cap that let its oldest rows go as new ones came). The signals are
  // those of the general way: the front rows that went as one removed run (removeMissing),
  // no moves, the new rows as inserted runs front to back at their places in `next`
  // (insertNew), then the rows that changed (updateChanged). False, with nothing applied,
  // for any other list.
  bool dropsFrontAndAddsNew(const QList<Row> &next) {
    const qsizetype held = _rows.size();
    if (held == 0 || next.isEmpty()) return false;
    auto sameKey = [this](const Row &row, const Row &incoming) {
      return sameRecord(row, incoming) || keyOf(row) == keyOf(incoming);
    };
    // The first row of `next` is the first held row kept: looked for as the same record first
    // (a list made from the held one), which reads no row.
    qsizetype dropped = 0;
    while (dropped < held && !sameRecord(_rows.at(dropped), next.constFirst())) ++dropped;
    if (dropped == held) {
      dropped = 0;
      while (dropped < held && !sameKey(_rows.at(dropped), next.constFirst())) ++dropped;
      if (dropped == held) return false;
    }
    QList<qsizetype> added;
    qsizetype i = dropped;
    for (qsizetype j = 0; j < next.size(); ++j) {
      if (i < held && sameKey(_rows.at(i), next.at(j)))
        ++i;
      else
        added.append(j);
    }
    if (i != held) return false;
    // Every added key is new: among the held keys (a held key out of its order shows up here
    // too, its place having been passed) and among the added ones.
    constexpr qsizetype kFewAdded = 8;
    if (added.size() <= kFewAdded) {
      for (qsizetype a = 0; a < added.size(); ++a) {
        const QString key = keyOf(next.at(added.at(a)));
        for (qsizetype b = a + 1; b < added.size(); ++b)
          if (keyOf(next.at(added.at(b))) == key) return false;
        for (const Row &row : std::as_const(_rows))
          if (keyOf(row) == key) return false;
      }
    } else {
      QSet<QString> addedKeys;
      addedKeys.reserve(added.size());
      for (const qsizetype at : std::as_const(added)) {
        const QString key = keyOf(next.at(at));
        if (addedKeys.contains(key)) return false;
        addedKeys.insert(key);
      }
      for (const Row &row : std::as_const(_rows))
        if (addedKeys.contains(keyOf(row))) return false;
    }
    if (dropped > 0) {
      beginRemoveRows({}, 0, int(dropped) - 1);
      for (qsizetype k = 0; k < dropped; ++k) rowLeaving(_rows.at(k));
      _rows.remove(0, dropped);
      endRemoveRows();
    }
    for (qsizetype a = 0; a < added.size();) {
      qsizetype end = a + 1;
      while (end < added.size() && added.at(end) == added.at(end - 1) + 1) ++end;
      const int first = int(added.at(a)), count = int(end - a);
      beginInsertRows({}, first, first + count - 1);
      _rows.insert(first, count, Row{});
      std::copy(next.begin() + first, next.begin() + first + count, _rows.begin() + first);
      endInsertRows();
      a = end;
    }
    updateChanged(next);
    return true;
  }

  QList<Row> _uniqueKeysIn;  // the held rows when their keys were last found without repeats
  QList<Row> _checkedAhead;  // a list not applied yet whose keys were found without repeats
  quint64 _droppedFrontApplies = 0;

  // True when a key is among both the removed and the inserted rows of `diff`: the row
  // moved within the order, which the runs would show as a row taken out and a new one
  // made.
  bool movesInOrder(const keyed_list::OrderedDiff &diff, const QList<Row> &next) const {
    if (diff.removed.isEmpty() || diff.inserted.isEmpty()) return false;
    QSet<QString> removed;
    for (const keyed_list::Run &run : diff.removed)
      for (int k = run.first; k < run.first + run.count; ++k) removed.insert(keyOf(_rows.at(k)));
    for (const keyed_list::Run &run : diff.inserted)
      for (int k = run.first; k < run.first + run.count; ++k)
        if (removed.contains(keyOf(next.at(k)))) return true;
    return false;
  }

  bool sameKeysInOrder(const QList<Row> &next) const {
    if (next.size() != _rows.size()) return false;
    for (qsizetype i = 0; i < next.size(); ++i)
      if (!sameRecord(_rows.at(i), next.at(i)) && keyOf(_rows.at(i)) != keyOf(next.at(i))) return false;
    return true;
  }

  // True when `next` holds the held keys in the same order followed by keys that are new:
  // found neither among the held rows nor twice among themselves. `*unchanged` tells whether
  // every held row shows the same as its place in `next` (sameRow).
  bool appendsToHeld(const QList<Row> &next, bool *unchanged) const {
    const qsizetype held = _rows.size();
    if (held == 0 || next.size() <= held) return false;
    return heldAtAndNewKeys(next, 0, held, next.size() - held, unchanged);
  }

  // The same with the new keys in front of the held ones.
  bool prependsToHeld(const QList<Row> &next, bool *unchanged) const {
    const qsizetype held = _rows.size();
    if (held == 0 || next.size() <= held) return false;
    const qsizetype added = next.size() - held;
    return heldAtAndNewKeys(next, added, 0, added, unchanged);
  }

  // True when the held keys are those of `next` from `at` on, in order, and the `count` keys
  // of `next` from `first` on (outside those) are found neither among the held ones nor twice
  // among themselves. One walk over the held rows answers both and also compares each held
  // row with its place in `next` (`*unchanged`: all show the same), the test the caller's
  // dataChanged pass would make. A held row that is the very record of its place
  // (sameRecord: the usual case, a list made from the shown one) has its key and shows the
  // same, so only other rows are compared by key and content. The ends are compared first,
  // so a list that is no such change costs no look-up table.
  bool heldAtAndNewKeys(const QList<Row> &next, qsizetype at, qsizetype first, qsizetype count,
                        bool *unchanged) const {
    const qsizetype held = _rows.size();
    *unchanged = false;
    if (keyOf(_rows.first()) != keyOf(next.at(at)) || keyOf(_rows.last()) != keyOf(next.at(at + held - 1)))
      return false;
    QList<QString> added;
    added.reserve(count);
    for (qsizetype i = first; i < first + count; ++i) added.append(keyOf(next.at(i)));
    bool allSame = true;
    // The held row at `i` against its place in `next`: false when their keys differ.
    auto matches = [&](qsizetype i, const QString &key) {
      const Row &row = _rows.at(i);
      const Row &incoming = next.at(at + i);
      if (sameRecord(row, incoming)) return true;
      if (key != keyOf(incoming)) return false;
      if (allSame && !sameRow(row, incoming)) allSame = false;
      return true;
    };
    constexpr qsizetype kFewAdded = 8;
    if (added.size() <= kFewAdded) {
      // A handful (a realtime arrival): compared with each held key directly.
      for (qsizetype a = 0; a < added.size(); ++a)
        for (qsizetype b = a + 1; b < added.size(); ++b)
          if (added.at(a) == added.at(b)) return false;
      for (qsizetype i = 0; i < held; ++i) {
        const QString key = keyOf(_rows.at(i));
        if (!matches(i, key)) return false;
        for (const QString &k : std::as_const(added))
          if (k == key) return false;
      }
      *unchanged = allSame;
      return true;
    }
    QSet<QString> addedSet;
    addedSet.reserve(added.size());
    for (const QString &k : std::as_const(added)) {
      if (addedSet.contains(k)) return false;
      addedSet.insert(k);
    }
    for (qsizetype i = 0; i < held; ++i) {
      const QString key = keyOf(_rows.at(i));
      if (!matches(i, key) || addedSet.contains(key)) return false;
    }
    *unchanged = allSame;
    return true;
  }

  // For held keys the caller knows to have no repeats: true when `next` is made of held rows,
  // each once, in any order (some of them changed), and of rows whose keys no held row has,
  // each once. Then `targets` holds each held row's place in `next` (-1 for a row that
  // leaves) and `added` the places of the new rows, ascending. The rows of `next` that are
  // held records are matched by identity (no key read), the others by key among the held
  // rows left; a record twice, a key twice, or a key taken for new that a held row matched
  // by identity has, is no such list.
  bool matchesHeld(const QList<Row> &next, QList<int> *targets, QList<int> *added) const {
    const qsizetype n = _rows.size();
    if (n < 1 || next.isEmpty() || !recordIdentity(_rows.constFirst())) return false;
    QHash<const void *, int> heldAt;
    heldAt.reserve(n);
    for (qsizetype i = 0; i < n; ++i) heldAt.insert(recordIdentity(_rows.at(i)), int(i));
    targets->fill(-1, n);
    added->clear();
    QList<int> byKey;
    for (qsizetype j = 0; j < next.size(); ++j) {
      const auto it = heldAt.constFind(recordIdentity(next.at(j)));
      if (it == heldAt.cend()) {
        byKey.append(int(j));
        continue;
      }
      if ((*targets)[*it] >= 0) return false;
      (*targets)[*it] = int(j);
    }
    if (byKey.isEmpty()) return true;
    QList<bool> byIdentity(n);
    QHash<QString, int> left;
    left.reserve(n - (next.size() - byKey.size()));
    for (qsizetype i = 0; i < n; ++i) {
      byIdentity[i] = targets->at(i) >= 0;
      if (!byIdentity.at(i)) left.insert(keyOf(_rows.at(i)), int(i));
    }
    for (const int j : std::as_const(byKey)) {
      const auto it = left.constFind(keyOf(next.at(j)));
      if (it == left.cend()) {
        added->append(j);
        continue;
      }
      if ((*targets)[*it] >= 0) return false;
      (*targets)[*it] = j;
    }
    if (added->isEmpty()) return true;
    // The new keys: each once, and none of a held row matched by identity (the held rows left
    // hold none of them, or they would have matched).
    QSet<QString> addedKeys;
    addedKeys.reserve(added->size());
    for (const int j : std::as_const(*added)) {
      const QString key = keyOf(next.at(j));
      if (addedKeys.contains(key)) return false;
      addedKeys.insert(key);
    }
    for (qsizetype i = 0; i < n; ++i)
      if (byIdentity.at(i) && addedKeys.contains(keyOf(_rows.at(i)))) return false;
    return true;
  }

  // The held rows whose target is -1 taken out as removed runs, back to front (as
  // removeMissing does); `targets` keeps the places of the rows that stay.
  void removeLeaving(QList<int> *targets) {
    int row = int(_rows.size()) - 1;
    while (row >= 0) {
      if (targets->at(row) >= 0) {
        --row;
        continue;
      }
      int first = row;
      while (first > 0 && targets->at(first - 1) < 0) --first;
      beginRemoveRows({}, first, row);
      for (int k = first; k <= row; ++k) rowLeaving(_rows.at(k));
      _rows.remove(first, row - first + 1);
      targets->remove(first, row - first + 1);
      endRemoveRows();
      row = first - 1;
    }
  }

  // The rows of `next` at the `added` places (ascending) put in as inserted runs, front to
  // back (as insertNew does): the rows before each run are in place by then.
  void insertAt(const QList<Row> &next, const QList<int> &added) {
    for (qsizetype a = 0; a < added.size();) {
      qsizetype end = a + 1;
      while (end < added.size() && added.at(end) == added.at(end - 1) + 1) ++end;
      const int first = added.at(a), count = int(end - a);
      beginInsertRows({}, first, first + count - 1);
      _rows.insert(first, count, Row{});
      std::copy(next.begin() + first, next.begin() + first + count, _rows.begin() + first);
      endInsertRows();
      a = end;
    }
  }

  // Whether two rows of `list` share a key, told without an index of keys to rows: the keys'
  // hashes in an open table, two keys compared only where their hashes meet. (A list of 5,000
  // messages into the empty model of an opening: two thirds of what indexing them cost.)
  bool hasRepeatedKeys(const QList<Row> &list) const {
    if (list.size() < 2) return false;
    size_t capacity = 16;
    while (capacity < size_t(list.size()) + size_t(list.size()) / 2) capacity *= 2;
    const size_t mask = capacity - 1;
    struct Slot {
      size_t hash = 0;
      int row = -1;
    };
    std::vector<Slot> table(capacity);
    for (int i = 0; i < list.size(); ++i) {
      const QString key = keyOf(list.at(i));
      const size_t hash = qHash(key);
      for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot &slot = table[at];
        if (slot.row < 0) {
          slot = {hash, i};
          break;
        }
        if (slot.hash == hash && keyOf(list.at(slot.row)) == key) return true;
      }
    }
    return false;
  }

  bool hasRepeatedKeys(const QList<Row> &list, QHash<QString, int> *index) const {
    index->reserve(list.size());
    for (int i = 0; i < list.size(); ++i) {
      const QString key = keyOf(list.at(i));
      if (index->contains(key)) return true;
      index->insert(key, i);
    }
    return false;
  }

  void removeMissing(const QHash<QString, int> &nextIndex) {
    int row = int(_rows.size()) - 1;
    while (row >= 0) {
      if (nextIndex.contains(keyOf(_rows.at(row)))) {
        --row;
        continue;
      }
      int first = row;
      while (first > 0 && !nextIndex.contains(keyOf(_rows.at(first - 1)))) --first;
      beginRemoveRows({}, first, row);
      for (int k = first; k <= row; ++k) rowLeaving(_rows.at(k));
      _rows.remove(first, row - first + 1);
      endRemoveRows();
      row = first - 1;
    }
  }

  void reorderTo(const QHash<QString, int> &nextIndex) {
    if (_rows.size() < 2) return;
    // Target rank of each present row among the rows that stay.
    QList<int> targets;
    targets.reserve(_rows.size());
    for (const Row &r : _rows) targets.append(nextIndex.value(keyOf(r)));
    reorderTo(targets);
  }

  // `targets`: the rank of each held row (by its place) among the rows that stay.
  void reorderTo(const QList<int> &targets) {
    if (_rows.size() < 2) return;
    if (std::is_sorted(targets.begin(), targets.end())) return;
    const QList<int> keepPositions = keyed_list::longestIncreasing(targets);
    const int movers = int(_rows.size()) - int(keepPositions.size());

    if (movers > kMaxSingleMoves) {
      // A wholesale reorder (e.g. the sort mode changed): one layout change.
      emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
      QList<int> order(_rows.size());
      for (int i = 0; i < order.size(); ++i) order[i] = i;
      std::sort(order.begin(), order.end(), [&targets](int a, int b) { return targets.at(a) < targets.at(b); });
      QList<Row> ordered;
      ordered.reserve(_rows.size());
      QList<int> newRowOf(_rows.size());
      for (int newRow = 0; newRow < order.size(); ++newRow) {
        newRowOf[order.at(newRow)] = newRow;
        ordered.append(_rows.at(order.at(newRow)));
      }
      const QModelIndexList persistent = this->persistentIndexList();
      QModelIndexList updated;
      updated.reserve(persistent.size());
      for (const QModelIndex &idx : persistent) updated.append(index(newRowOf.at(idx.row()), idx.column()));
      _rows = std::move(ordered);
      this->changePersistentIndexList(persistent, updated);
      emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
      return;
    }

    // Move each row that is not part of the longest ordered run to its place: right after
    // the row that precedes it in the target order (already in place at that point).
    // The held keys have no repeats, so each row is known by its target: `placed` holds the
    // target of the row at each place and moves with the rows (no key is compared).
    QList<bool> stable(_rows.size(), false);
    for (int p : keepPositions) stable[p] = true;
    QList<int> moverTargets;
    for (int i = 0; i < _rows.size(); ++i)
      if (!stable.at(i)) moverTargets.append(targets.at(i));
    std::sort(moverTargets.begin(), moverTargets.end());
    QList<int> sortedTargets = targets;
    std::sort(sortedTargets.begin(), sortedTargets.end());
    QList<int> placed = targets;
    for (int target : moverTargets) {
      const int from = int(placed.indexOf(target));
      const auto pos = std::lower_bound(sortedTargets.begin(), sortedTargets.end(), target);
      int dest = 0;
      if (pos != sortedTargets.begin()) dest = int(placed.indexOf(*(pos - 1))) + 1;
      if (dest == from || dest == from + 1) continue;
      beginMoveRows({}, from, from, {}, dest);
      _rows.move(from, dest > from ? dest - 1 : dest);
      placed.move(from, dest > from ? dest - 1 : dest);
      endMoveRows();
    }
  }

  void insertNew(const QList<Row> &next) {
    if (next.size() == _rows.size()) return;  // nothing new: the keys are the same set
    QSet<QString> present;
    present.reserve(_rows.size());
    for (const Row &r : _rows) present.insert(keyOf(r));
    int i = 0;
    while (i < next.size()) {
      if (present.contains(keyOf(next.at(i)))) {
        ++i;
        continue;
      }
      // A run of rows that are new here; the rows before it are already in place.
      int end = i;
      while (end < next.size() && !present.contains(keyOf(next.at(end)))) ++end;
      beginInsertRows({}, i, end - 1);
      for (int k = i; k < end; ++k) _rows.insert(k, next.at(k));
      endInsertRows();
      i = end;
    }
  }

  // The first and last positions (as far as both lists reach) where the row of `next`
  // differs from the held one, calling rowChanging for each; {-1, -1} when none does. Two
  // rows have the same key when neither comes `before` the other.
  template <class Before>
  std::pair<int, int> replacedSpan(const QList<Row> &next, Before before) {
    const int n = int(std::min(_rows.size(), next.size()));
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
      const Row &row = _rows.at(i);
      const Row &incoming = next.at(i);
      if (!before(row, incoming) && !before(incoming, row) && sameRow(row, incoming)) continue;
      rowChanging(i, row, incoming);
      if (first < 0) first = i;
      last = i;
    }
    return {first, last};
  }

  void updateChanged(const QList<Row> &next) {
    if (_rows.size() == next.size()) {
      // The rows are read, not written one by one: a write would copy a held list that is
      // shared (with the list handed in, with whoever kept the shown rows), every record of
      // a long conversation on every update. The changed runs are found first, `next` is
      // then taken as it is, and the runs are announced.
      QList<std::pair<int, int>> runs;
      int runStart = -1;
      const int n = int(next.size());
      for (int i = 0; i < n; ++i) {
        const Row &held = std::as_const(_rows).at(i);
        const Row &incoming = next.at(i);
        if (sameRow(held, incoming)) {
          if (runStart >= 0) runs.append({runStart, i - 1});
          runStart = -1;
          continue;
        }
        rowChanging(i, held, incoming);
        if (runStart < 0) runStart = i;
      }
      if (runStart >= 0) runs.append({runStart, n - 1});
      _rows = next;
      announceChanged(runs);
      return;
    }
    const int n = int(std::min(_rows.size(), next.size()));
    QList<std::pair<int, int>> runs;
    int runStart = -1;
    for (int i = 0; i < n; ++i) {
      Row &row = _rows[i];
      const Row &incoming = next.at(i);
      const bool same = sameRow(row, incoming);
      if (!same) rowChanging(i, row, incoming);
      row = incoming;
      if (same) {
        if (runStart >= 0) runs.append({runStart, i - 1});
        runStart = -1;
        continue;
      }
      if (runStart < 0) runStart = i;
    }
    if (runStart >= 0) runs.append({runStart, n - 1});
    announceChanged(runs);
  }

  // One dataChanged per run of changed rows: a view told of a span would have every row it
  // made in the span read and drawn again, the unchanged ones too (a listener that does
  // more for each signal than look at its rows gathers them per apply instead).
  void announceChanged(const QList<std::pair<int, int>> &runs) {
    for (const auto &[first, last] : runs) emit dataChanged(index(first), index(last));
  }
};
