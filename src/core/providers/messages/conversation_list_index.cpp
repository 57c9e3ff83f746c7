#include "core/providers/messages/conversation_list_index.h"

#include "core/providers/messages/conversation_access.h"

bool ConversationListIndex::isCurrentFor(const QList<Conversation> &list) const {
  // Storage shared with the held copy cannot have changed under it: an edit would have
  // detached the list. The size test covers the empty list (no storage to compare).
  return _built && _held.size() == list.size() && _held.constData() == list.constData();
}

void ConversationListIndex::add(const Conversation &row, qsizetype at) {
  // An earlier row that holds the id stays the one found (insert would replace it).
  if (!_firstById.contains(conv::id(row))) _firstById.insert(conv::id(row), at);
  if (const QString peer = conv::userId(row).trimmed(); !peer.isEmpty()) _byPeer[peer].append(at);
}

void ConversationListIndex::rebuild(const QList<Conversation> &list) {
  _firstById.clear();
  _byPeer.clear();
  _firstById.reserve(list.size());
  for (qsizetype i = list.size() - 1; i >= 0; --i) _firstById.insert(conv::id(list.at(i)), i);
  for (qsizetype i = 0; i < list.size(); ++i)
    if (const QString peer = conv::userId(list.at(i)).trimmed(); !peer.isEmpty()) _byPeer[peer].append(i);
  _held = list;
  _built = true;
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
  QList<qsizetype> rows = _byPeer.value(uid);
  for (const qsizetype at : std::as_const(rows))
    if (at >= list.size() || conv::userId(list.at(at)).trimmed() != uid) {
      rebuild(list);
      return _byPeer.value(uid);
    }
  return rows;
}

void ConversationListIndex::replaceRow(QList<Conversation> &list, qsizetype at, const Conversation &row) {
  const bool current = isCurrentFor(list);
  _held = {};  // let the edit happen in place
  const Conversation &old = list.at(at);
  const bool sameKeys = conv::id(old) == conv::id(row) && conv::userId(old).trimmed() == conv::userId(row).trimmed();
  list[at] = row;
  if (current && sameKeys) {
    _held = list;
  } else {
    _built = false;
  }
}

qsizetype ConversationListIndex::appendRow(QList<Conversation> &list, const Conversation &row) {
  const bool current = isCurrentFor(list);
  _held = {};
  list.append(row);
  const qsizetype at = list.size() - 1;
  if (current) {
    add(row, at);
    _held = list;
  } else {
    _built = false;
  }
  return at;
}

void ConversationListIndex::clear() {
  _held = {};
  _built = false;
  _firstById.clear();
  _byPeer.clear();
}
