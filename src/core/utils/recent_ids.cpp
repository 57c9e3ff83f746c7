/*
 * Remembers a bounded run of ids in a ring of slots, reached through a linear-probing table of
 * slot numbers. A lookup hashes the id, starts at its home position and compares slots until an
 * empty entry ends the run. When the ring is full, a new id first has the oldest slot unlinked
 * from the table, then overwrites that slot. The storage is made by the first remember, so a
 * lookup before that must not touch the table.
 */
#include "core/utils/recent_ids.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>

RecentIds::RecentIds(int capacity) : _capacity(std::max(1, capacity)) {}

RecentIds::~RecentIds() = default;

void RecentIds::allocate() {
  // At most half the table in use: short probe runs.
  qsizetype size = 16;
  while (size < qsizetype(_capacity) * 2) size *= 2;
  // Capacity 100 asks for at least 200 entries and gets 256; a power of two lets the mask wrap
  // positions.
  _mask = size - 1;
  _table = std::make_unique<qint32[]>(size_t(size));
  std::fill_n(_table.get(), size, kEmpty);
  _slots = std::make_unique<Slot[]>(size_t(_capacity));
  _seed = QHashSeed::globalSeed();
}

quint64 RecentIds::hashOf(QStringView id) const { return quint64(qHash(id, _seed)); }

bool RecentIds::slotHolds(qint32 slot, QStringView id, quint64 hash) const {
  const Slot &s = _slots[size_t(slot)];
  if (s.hash != hash || s.length != quint32(id.size())) return false;
  if (id.size() > kInlineUnits) return _long.value(slot) == id;
  return id.isEmpty() || std::memcmp(s.text, id.utf16(), size_t(id.size()) * sizeof(char16_t)) == 0;
}

qsizetype RecentIds::find(QStringView id, quint64 hash) const {
  // At least half the table stays empty, so the probe is sure to meet an empty entry and stop.
  for (qsizetype pos = qsizetype(hash) & _mask; _table[size_t(pos)] != kEmpty; pos = (pos + 1) & _mask)
    if (slotHolds(_table[size_t(pos)], id, hash)) return pos;
  return -1;
}

bool RecentIds::contains(QStringView id) const {
  if (!_table || _count == 0) return false;
  return find(id, hashOf(id)) >= 0;
}

void RecentIds::eraseAt(qsizetype pos) {
  // Linear probing without markers: the entries after the hole that belong before it move up.
  qsizetype hole = pos;
  for (qsizetype next = (hole + 1) & _mask; _table[size_t(next)] != kEmpty; next = (next + 1) & _mask) {
    const qsizetype home = qsizetype(_slots[size_t(_table[size_t(next)])].hash) & _mask;
    // Whether `home` lies cyclically in (hole, next]: then the entry stays where it is.
    const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (stays) continue;
    // Left in place, this entry would sit behind an empty one, where find stops before reaching
    // it.
    _table[size_t(hole)] = _table[size_t(next)];
    hole = next;
  }
  _table[size_t(hole)] = kEmpty;
}

bool RecentIds::remember(QStringView id) {
  if (!_table) allocate();
  const quint64 hash = hashOf(id);
  if (_count > 0 && find(id, hash) >= 0) return true;
  qint32 slot;
  if (_count == _capacity) {
    // Full: the oldest id goes, and its slot takes the new one.
    slot = qint32(_oldest);
    const Slot &old = _slots[size_t(slot)];
    // Needs no end test: a slot in use has exactly one table entry, on the run from its home.
    for (qsizetype pos = qsizetype(old.hash) & _mask;; pos = (pos + 1) & _mask)
      if (_table[size_t(pos)] == slot) {
        eraseAt(pos);
        break;
      }
    if (old.length > quint32(kInlineUnits)) _long.remove(slot);
    _oldest = (_oldest + 1) % _capacity;
  } else {
    slot = qint32((_oldest + _count) % _capacity);
    ++_count;
  }
  Slot &s = _slots[size_t(slot)];
  s.hash = hash;
  s.length = quint32(id.size());
  const qsizetype inline_ = std::min<qsizetype>(id.size(), kInlineUnits);
  if (inline_ > 0) std::memcpy(s.text, id.utf16(), size_t(inline_) * sizeof(char16_t));
  if (id.size() > kInlineUnits) _long.insert(slot, id.toString());
  // Probed only after the erase, which may have moved entries.
  qsizetype pos = qsizetype(hash) & _mask;
  while (_table[size_t(pos)] != kEmpty) pos = (pos + 1) & _mask;
  _table[size_t(pos)] = slot;
  return false;
}

void RecentIds::clear() {
  if (_table) std::fill_n(_table.get(), _mask + 1, kEmpty);
  _long.clear();
  _count = 0;
  _oldest = 0;
}
