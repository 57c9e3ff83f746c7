#include "core/providers/messages/conversation_list_index.h"

#include "core/providers/messages/conversation_access.h"

bool ConversationListIndex::isCurrentFor(const QList<Conversation> &list) const {
  // Storage shared with the held copy cannot have changed under it: an edit would have
  // detached the list. The size test covers the empty list (no storage to compare).
  return _built && _held.size() == list.size() && _held.constData() == list.constData();
}

void ConversationListIndex::rebuild(const QList<Conversation> &list) {
  const qsizetype n = list.size();
  ++_builds;
  _firstById.clear();
  _firstByPeer.clear();
  _firstById.reserve(n);
  _firstByPeer.reserve(n);
  _nextOfPeer.resize(n);
  // Back to front: a row's id or peer seen again further up takes the first place, and each
  // peer's chain grows at its head.
  for (qsizetype i = n - 1; i >= 0; --i) {
    const Conversation &row = list.at(i);
    _firstById.insert(conv::id(row), i);
    _nextOfPeer[i] = -1;
    const QString peer = conv::userId(row).trimmed();
    if (peer.isEmpty()) continue;
    if (const auto it = _firstByPeer.find(peer); it != _firstByPeer.end()) {
      _nextOfPeer[i] = *it;
      *it = i;
    } else {
      _firstByPeer.insert(peer, i);
    }
  }
  _held = list;
  _built = true;
}

void ConversationListIndex::reorderRows(QList<Conversation> &list, const QList<qsizetype> &order) {
  const qsizetype n = list.size();
  const bool current = isCurrentFor(list);
  _held = {};  // let the rows move without a copy of the list
  QList<Conversation> reordered;
  reordered.reserve(n);
  for (const qsizetype from : order) reordered.append(std::move(list[from]));
  list = std::move(reordered);
  if (!current) {
    _built = false;
    return;
  }
  // With an id on two rows the first of them may be another one now: built again.
  if (_firstById.size() != n) return rebuild(list);
  QList<qsizetype> placeOf(n);
  for (qsizetype i = 0; i < n; ++i) placeOf[order.at(i)] = i;
  for (auto it = _firstById.begin(); it != _firstById.end(); ++it) *it = placeOf.at(*it);
  // Each peer's chain in the new places, in list order again (most chains are one row).
  QList<qsizetype> next(n, -1);
  QList<qsizetype> chain;
  for (auto it = _firstByPeer.begin(); it != _firstByPeer.end(); ++it) {
    if (_nextOfPeer.at(*it) < 0) {
      *it = placeOf.at(*it);
      continue;
    }
    chain.clear();
    for (qsizetype at = *it; at >= 0; at = _nextOfPeer.at(at)) chain.append(placeOf.at(at));
    std::sort(chain.begin(), chain.end());
    for (qsizetype k = 0; k + 1 < chain.size(); ++k) next[chain.at(k)] = chain.at(k + 1);
    *it = chain.constFirst();
  }
  _nextOfPeer = std::move(next);
  _held = list;
}

bool ConversationListIndex::adopt(const QList<Conversation> &list) {
  if (!_built || _held.size() != list.size()) return false;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const Conversation &held = _held.at(i);
    const Conversation &row = list.at(i);
    if (held.isSameInstance(row)) continue;
    if (conv::id(held) != conv::id(row) || conv::userId(held).trimmed() != conv::userId(row).trimmed()) return false;
  }
  _held = list;
  return true;
}

void ConversationListIndex::bringUpTo(const QList<Conversation> &list) {
  if (!isCurrentFor(list) && !adopt(list)) rebuild(list);
}

qsizetype ConversationListIndex::rowOf(const QList<Conversation> &list, const QString &id) {
  bringUpTo(list);
  const auto it = _firstById.constFind(id);
  if (it == _firstById.cend()) return -1;
  if (*it < list.size() && conv::id(list.at(*it)) == id) return *it;
  // Rows moved in place (a sort): build again and answer from the fresh maps.
  rebuild(list);
  return _firstById.value(id, -1);
}

QList<qsizetype> ConversationListIndex::rowsOfPeer(const QList<Conversation> &list, const QString &uid) {
  bringUpTo(list);
  auto walk = [this, &uid]() {
    QList<qsizetype> rows;
    for (qsizetype at = _firstByPeer.value(uid, -1); at >= 0; at = _nextOfPeer.at(at)) rows.append(at);
    return rows;
  };
  const QList<qsizetype> rows = walk();
  for (const qsizetype at : rows)
    if (at >= list.size() || conv::userId(list.at(at)).trimmed() != uid) {
      rebuild(list);
      return walk();
    }
  return rows;
}

void ConversationListIndex::addId(const QString &id, qsizetype at) {
  // An earlier row that holds the id stays the one found.
  if (const auto it = _firstById.find(id); it == _firstById.end())
    _firstById.insert(id, at);
  else if (*it > at)
    *it = at;
}

void ConversationListIndex::dropId(const QList<Conversation> &list, const QString &id, qsizetype at) {
  const auto it = _firstById.find(id);
  if (it == _firstById.end() || *it != at) return;  // an earlier row holds it
  // The first row was this one: the next row of the id, if any, is the first now.
  for (qsizetype j = at + 1; j < list.size(); ++j)
    if (conv::id(list.at(j)) == id) {
      *it = j;
      return;
    }
  _firstById.erase(it);
}

void ConversationListIndex::linkPeer(const QString &peer, qsizetype at) {
  const auto it = _firstByPeer.find(peer);
  if (it == _firstByPeer.end()) {
    _firstByPeer.insert(peer, at);
    _nextOfPeer[at] = -1;
    return;
  }
  if (*it > at) {
    _nextOfPeer[at] = *it;
    *it = at;
    return;
  }
  qsizetype before = *it;
  while (_nextOfPeer.at(before) >= 0 && _nextOfPeer.at(before) < at) before = _nextOfPeer.at(before);
  _nextOfPeer[at] = _nextOfPeer.at(before);
  _nextOfPeer[before] = at;
}

void ConversationListIndex::unlinkPeer(const QString &peer, qsizetype at) {
  const auto it = _firstByPeer.find(peer);
  if (it == _firstByPeer.end()) return;
  const qsizetype after = _nextOfPeer.at(at);
  _nextOfPeer[at] = -1;
  if (*it == at) {
    if (after < 0)
      _firstByPeer.erase(it);
    else
      *it = after;
    return;
  }
  for (qsizetype before = *it; before >= 0; before = _nextOfPeer.at(before))
    if (_nextOfPeer.at(before) == at) {
      _nextOfPeer[before] = after;
      return;
    }
}

void ConversationListIndex::replaceRow(QList<Conversation> &list, qsizetype at, const Conversation &row) {
  const bool current = isCurrentFor(list);
  _held = {};  // let the edit happen in place
  if (!current) {
    list[at] = row;
    _built = false;
    return;
  }
  const QString oldId = conv::id(list.at(at));
  const QString oldPeer = conv::userId(list.at(at)).trimmed();
  list[at] = row;
  if (const QString &id = conv::id(list.at(at)); id != oldId) {
    dropId(list, oldId, at);
    addId(id, at);
  }
  if (const QString peer = conv::userId(list.at(at)).trimmed(); peer != oldPeer) {
    if (!oldPeer.isEmpty()) unlinkPeer(oldPeer, at);
    if (!peer.isEmpty()) linkPeer(peer, at);
  }
  _held = list;
}

qsizetype ConversationListIndex::appendRow(QList<Conversation> &list, const Conversation &row) {
  const bool current = isCurrentFor(list);
  _held = {};
  list.append(row);
  const qsizetype at = list.size() - 1;
  if (current) {
    _nextOfPeer.append(-1);
    addId(conv::id(list.at(at)), at);
    if (const QString peer = conv::userId(list.at(at)).trimmed(); !peer.isEmpty()) linkPeer(peer, at);
    _held = list;
  } else {
    _built = false;
  }
  return at;
}

void ConversationListIndex::removeRows(QList<Conversation> &list, const QList<qsizetype> &positions,
                                       QList<Conversation> *taken) {
  if (positions.isEmpty()) return;
  const qsizetype n = list.size();
  const bool current = isCurrentFor(list);
  // With every id on one row only, a row's id leaves the map with it; otherwise another row
  // may hold the id first afterwards: built again below.
  const bool uniqueIds = current && _firstById.size() == n;
  if (uniqueIds) {
    for (const qsizetype at : positions) {
      const Conversation &row = list.at(at);
      _firstById.remove(conv::id(row));
      if (const QString peer = conv::userId(row).trimmed(); !peer.isEmpty()) unlinkPeer(peer, at);
    }
  }
  _held = {};  // let the rows move without a copy of the list
  QList<qsizetype> placeOf(n, -1);
  qsizetype kept = 0;
  for (qsizetype from = 0, k = 0; from < n; ++from) {
    if (k < positions.size() && positions.at(k) == from) {
      ++k;
      if (taken) taken->append(std::move(list[from]));
      continue;
    }
    placeOf[from] = kept;
    if (kept != from) list[kept] = std::move(list[from]);
    ++kept;
  }
  list.erase(list.begin() + kept, list.end());
  if (!current) {
    _built = false;
    return;
  }
  if (!uniqueIds) return rebuild(list);
  for (auto it = _firstById.begin(); it != _firstById.end(); ++it) *it = placeOf.at(*it);
  for (auto it = _firstByPeer.begin(); it != _firstByPeer.end(); ++it) *it = placeOf.at(*it);
  // The removed rows are out of their peers' chains: every link of a kept row is to a kept row.
  QList<qsizetype> next;
  next.reserve(kept);
  for (qsizetype from = 0; from < n; ++from)
    if (placeOf.at(from) >= 0) next.append(_nextOfPeer.at(from) < 0 ? -1 : placeOf.at(_nextOfPeer.at(from)));
  _nextOfPeer = std::move(next);
  _held = list;
}

void ConversationListIndex::removeRowsWithIds(QList<Conversation> &list, const QSet<QString> &ids,
                                              QList<Conversation> *taken) {
  if (ids.isEmpty() || list.isEmpty()) return;
  bringUpTo(list);
  QList<qsizetype> positions;
  positions.reserve(ids.size());
  if (_firstById.size() == list.size()) {
    for (const QString &id : ids) {
      const auto it = _firstById.constFind(id);
      if (it == _firstById.cend()) continue;
      if (*it >= list.size() || conv::id(list.at(*it)) != id) {
        // Rows moved in place (a sort it was not told of): built again, and asked again.
        rebuild(list);
        return removeRowsWithIds(list, ids, taken);
      }
      positions.append(*it);
    }
    std::sort(positions.begin(), positions.end());
  } else {
    for (qsizetype i = 0; i < list.size(); ++i)
      if (ids.contains(conv::id(list.at(i)))) positions.append(i);
  }
  removeRows(list, positions, taken);
}

bool ConversationListIndex::shareFrom(const ConversationListIndex &from, const QList<Conversation> &fromList,
                                      const QList<Conversation> &list) {
  if (&from == this || !from.isCurrentFor(fromList) || fromList.size() != list.size()) return false;
  if (isCurrentFor(list)) return true;
  for (qsizetype i = 0; i < list.size(); ++i)
    if (!list.at(i).isSameInstance(fromList.at(i))) return false;
  _firstById = from._firstById;
  _firstByPeer = from._firstByPeer;
  _nextOfPeer = from._nextOfPeer;
  _held = list;
  _built = true;
  return true;
}

void ConversationListIndex::clear() {
  _held = {};
  _built = false;
  _firstById.clear();
  _firstByPeer.clear();
  _nextOfPeer.clear();
}
