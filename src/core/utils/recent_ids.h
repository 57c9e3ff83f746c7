#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>

// The last N ids seen, for dropping repeats (the realtime channel's frame ids): `remember`
// answers whether an id is among the last N and, when not, takes it in place of the oldest.
//
// The ids live in storage of their own, made once at the first id: a ring of N fixed slots
// (each the id's UTF-16 text, up to kInlineUnits of it, with its hash) in one block and an
// open-addressed table of slot numbers in another. A flood of frames then makes no
// allocation that outlives its frame: the small long-lived strings a set of QStrings would
// keep, one per frame among the frame's short-lived ones, pinned the heap's pages after the
// flood. An id longer than a slot keeps its whole text in a small side table as well (a rare
// shape; the comparison stays exact).
class RecentIds {
 public:
  static constexpr int kInlineUnits = 58;

  explicit RecentIds(int capacity);
  ~RecentIds();
  RecentIds(const RecentIds &) = delete;
  RecentIds &operator=(const RecentIds &) = delete;

  // True when `id` is among the last `capacity()` ids taken in (nothing changes then);
  // otherwise takes it in, dropping the oldest once full, and answers false.
  bool remember(QStringView id);
  bool contains(QStringView id) const;
  // Forgets every id; the storage stays for the next ones.
  void clear();

  int size() const { return _count; }
  int capacity() const { return _capacity; }

 private:
  struct Slot {
    quint64 hash;
    quint32 length;
    char16_t text[kInlineUnits];
  };
  static constexpr qint32 kEmpty = -1;

  void allocate();
  quint64 hashOf(QStringView id) const;
  bool slotHolds(qint32 slot, QStringView id, quint64 hash) const;
  // The table position of the slot that holds `id`; -1 when none does.
  qsizetype find(QStringView id, quint64 hash) const;
  void eraseAt(qsizetype pos);

  int _capacity;
  int _count = 0;
  int _oldest = 0;  // the ring's oldest slot while full; the next free one is (_oldest + _count) % capacity
  qsizetype _mask = 0;
  size_t _seed = 0;
  std::unique_ptr<Slot[]> _slots;
  std::unique_ptr<qint32[]> _table;
  QHash<qint32, QString> _long;  // the whole text of an id longer than a slot, by slot
};
