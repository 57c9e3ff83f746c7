#include "features/chat/message_list/message_list_pacing.h"

#include <algorithm>

#include "core/providers/messages/message_list_model.h"
#include "core/utils/clock.h"
#include "features/chat/message_rows/message_row_rules.h"

MessageListPacing::MessageListPacing(QObject *parent) : QAbstractListModel(parent) {}

MessageListPacing::~MessageListPacing() = default;

void MessageListPacing::setSource(MessageListModel *source, Clock &clock) {
  if (source == _source && _timer) return;
  endAhead();
  beginResetModel();
  for (const QMetaObject::Connection &c : std::as_const(_connections)) disconnect(c);
  _connections.clear();
  _source = source;
  _held = 0;
  _letGo = false;
  _timer = clock.createTimer();
  _timer->setSingleShot(false);
  _timer->setInterval(kStepMs);
  connect(_timer.get(), &Timer::timeout, this, &MessageListPacing::step);
  if (source) {
    auto *s = source;
    _connections << connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
                            [this](const QModelIndex &, int first, int last) { sourceAboutToInsert(first, last); });
    _connections << connect(s, &QAbstractItemModel::rowsInserted, this,
                            [this](const QModelIndex &, int first, int last) { sourceInserted(first, last); });
    _connections << connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                            [this](const QModelIndex &, int first, int last) { sourceAboutToRemove(first, last); });
    _connections << connect(s, &QAbstractItemModel::rowsRemoved, this,
                            [this](const QModelIndex &, int first, int last) { sourceRemoved(first, last); });
    _connections << connect(s, &QAbstractItemModel::dataChanged, this, &MessageListPacing::sourceDataChanged);
    _connections << connect(s, &QAbstractItemModel::rowsAboutToBeMoved, this,
                            [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                              sourceAboutToMove(first, last, destination);
                            });
    _connections << connect(s, &QAbstractItemModel::rowsMoved, this, &MessageListPacing::sourceMoved);
    _connections << connect(s, &QAbstractItemModel::layoutAboutToBeChanged, this,
                            &MessageListPacing::sourceAboutToChangeLayout);
    _connections << connect(s, &QAbstractItemModel::layoutChanged, this, &MessageListPacing::sourceLayoutChanged);
    _connections << connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
      endAhead();
      beginResetModel();
      _timer->stop();
    });
    _connections << connect(s, &MessageListModel::applied, this, &MessageListPacing::restoreRows);
    _connections << connect(s, &QAbstractItemModel::modelReset, this, [this] {
      _held = 0;
      _letGo = false;
      endResetModel();
      emit heldRowsChanged();
      emit countChanged();
    });
  }
  endResetModel();
  emit heldRowsChanged();
  emit countChanged();
}

int MessageListPacing::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() || !_source) return 0;
  return int(_ahead.size()) + (_letGo ? 0 : _source->count() - _held);
}

QVariant MessageListPacing::data(const QModelIndex &index, int role) const {
  if (!_source || !index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const int ahead = int(_ahead.size());
  if (index.row() < ahead) {
    // What the list's delegate reads of a row; a sample row shows only its own message.
    const Message &here = _ahead.at(index.row());
    const Message *above = index.row() > 0 ? &_ahead.at(index.row() - 1) : nullptr;
    switch (role) {
    case MessageListModel::MessageIdRole: return here->id;
    case MessageListModel::IsMeRole: return here->isMe;
    case MessageListModel::RowKindRole: return message_row::rowKind(here);
    case MessageListModel::ContinuesSenderRole:
      return above && (*above)->senderId == here->senderId && (*above)->isMe == here->isMe;
    case MessageListModel::StartsDayRole: return index.row() == 0;
    default: return {};
    }
  }
  const int shown = index.row() - ahead;
  const int row = shown + _held;
  // The first row shown has no row above it in the list while rows are held there.
  if (shown == 0 && _held > 0) {
    if (role == MessageListModel::ContinuesSenderRole) return false;
    if (role == MessageListModel::StartsDayRole) return _source->startsDayAtTop(row);
  }
  return _source->data(_source->index(row), role);
}

QHash<int, QByteArray> MessageListPacing::roleNames() const {
  return _source ? _source->roleNames() : QHash<int, QByteArray>();
}

const Message &MessageListPacing::at(int row) const {
  const int ahead = int(_ahead.size());
  return row < ahead ? _ahead.at(row) : _source->at(row - ahead + _held);
}

void MessageListPacing::setRowsPerStep(int rows) {
  rows = std::max(1, rows);
  if (rows == _rowsPerStep) return;
  _rowsPerStep = rows;
  emit rowsPerStepChanged();
}

int MessageListPacing::indexOfId(const QString &messageId) const {
  const int row = _source && !_letGo ? _source->indexOfId(messageId) : -1;
  return row >= _held ? row - _held + int(_ahead.size()) : -1;
}

int MessageListPacing::indexOfIdNear(const QString &messageId, int expected) const {
  const int ahead = int(_ahead.size());
  const int row = _source && !_letGo ? _source->indexOfIdNear(messageId, expected >= ahead ? expected - ahead + _held : -1) : -1;
  return row >= _held ? row - _held + ahead : -1;
}

QVariantMap MessageListPacing::get(int row) const {
  if (!_source || row < int(_ahead.size()) || row >= rowCount()) return {};
  return _source->get(row - int(_ahead.size()) + _held);
}

void MessageListPacing::handOverAll() { handOver(_held); }

void MessageListPacing::letRowsGo() {
  if (!_source || _letGo) return;
  endAhead();
  const int shown = rowCount();
  if (shown == 0) return;
  beginRemoveRows({}, 0, shown - 1);
  _letGo = true;
  const bool held = _held > 0;
  setHeld(0);
  endRemoveRows();
  if (held) emit heldRowsChanged();
  emit countChanged();
}

void MessageListPacing::restoreRows() {
  if (!_letGo) return;
  const int rows = _source ? _source->count() : 0;
  if (rows == 0) {
    _letGo = false;
    return;
  }
  beginInsertRows({}, 0, rows - 1);
  _letGo = false;
  endInsertRows();
  emit countChanged();
}

bool MessageListPacing::changing() const { return _letGo || _held > 0 || (_source && _source->hasPending()); }

bool MessageListPacing::beginAhead(const QList<Message> &rows) {
  if (!_source || changing() || rows.isEmpty() || !_ahead.isEmpty()) return false;
  _passingAhead = true;
  beginInsertRows({}, 0, int(rows.size()) - 1);
  _ahead = rows;
  endInsertRows();
  _passingAhead = false;
  return true;
}

void MessageListPacing::endAhead() {
  if (_ahead.isEmpty()) return;
  beginRemoveRows({}, 0, int(_ahead.size()) - 1);
  _ahead.clear();
  endRemoveRows();
}

// A frame in which the message model takes a page in (its batch is due) is left to that
// page: the step waits for the next frame (see sourceInserted).
void MessageListPacing::step() {
  if (_source && _source->hasPending()) return;
  handOver(std::min(_held, _rowsPerStep));
}

void MessageListPacing::setHeld(int held) {
  if (held == _held) return;
  _held = held;
  if (_held == 0 && _timer) _timer->stop();
}

void MessageListPacing::handOver(int rows) {
  if (rows <= 0 || !_source) {
    if (_held == 0 && _timer) _timer->stop();
    return;
  }
  const bool shownBefore = rowCount() > 0;
  beginInsertRows({}, 0, rows - 1);
  setHeld(_held - rows);
  endInsertRows();
  emit heldRowsChanged();
  emit countChanged();
  // The row that was first now has rows above it: its day separator and sender run compare
  // with them (it lost the values of a first row).
  if (shownBefore) {
    const QModelIndex was = index(rows);
    emit dataChanged(was, was, {MessageListModel::ContinuesSenderRole, MessageListModel::StartsDayRole});
  }
}

void MessageListPacing::sourceAboutToInsert(int first, int last) {
  endAhead();
  if (_letGo) {
    _insert = Pass::Skip;
    return;
  }
  const int rows = last - first + 1;
  const int shown = _source->count() - _held;
  // Into the held rows (or right above the shown ones while rows are held): they wait too.
  // In front of the rows shown, more than a step: they are held from now on.
  if ((_held > 0 && first <= _held) || (_held == 0 && first == 0 && shown > 0 && rows > _rowsPerStep)) {
    _insert = Pass::Hold;
    return;
  }
  _insert = Pass::Forward;
  beginInsertRows({}, first - _held, last - _held);
}

void MessageListPacing::sourceInserted(int first, int last) {
  const int rows = last - first + 1;
  if (_insert == Pass::Skip) {
    _insert = Pass::Forward;
    return;
  }
  if (_insert == Pass::Hold) {
    _insert = Pass::Forward;
    setHeld(_held + rows);
    // The rows shown are further down the message model now.
    emit heldRowsChanged();
    // The next step comes a full step after the page went in: a page that comes while one is
    // handed over does not share its frame with a step.
    _timer->start();
    return;
  }
  endInsertRows();
  emit countChanged();
}

void MessageListPacing::sourceAboutToRemove(int first, int last) {
  if (_letGo) return;
  if (last < _held) {
    _remove = Pass::Skip;
    return;
  }
  _remove = Pass::Forward;
  beginRemoveRows({}, std::max(0, first - _held), last - _held);
}

void MessageListPacing::sourceRemoved(int first, int last) {
  // The rows the list let go: once the message model holds none either, the list and it agree.
  if (_letGo) {
    if (_source->count() == 0) _letGo = false;
    return;
  }
  const int rows = last - first + 1;
  if (_remove == Pass::Skip) {
    setHeld(_held - rows);
    emit heldRowsChanged();
    return;
  }
  // Held rows among the removed ones go with them.
  const int heldBefore = _held;
  if (first < _held) setHeld(first);
  endRemoveRows();
  if (_held != heldBefore) emit heldRowsChanged();
  emit countChanged();
}

void MessageListPacing::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                          const QList<int> &roles) {
  if (_letGo) return;
  const int first = std::max(topLeft.row(), _held) - _held;
  const int last = bottomRight.row() - _held;
  if (last < first) return;
  emit dataChanged(index(first), index(last), roles);
}

// A reorder of the source hands every held row over first: the held rows are then those of
// the list, and the change is the list's as it is.
void MessageListPacing::sourceAboutToMove(int first, int last, int destination) {
  if (_letGo) return;
  handOverAll();
  _moving = beginMoveRows({}, first, last, {}, destination);
}

void MessageListPacing::sourceMoved() {
  if (std::exchange(_moving, false)) endMoveRows();
}

void MessageListPacing::sourceAboutToChangeLayout() {
  endAhead();
  _layoutPassed = _letGo;
  if (_letGo) return;
  handOverAll();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  _layoutHeld = persistentIndexList();
  _layoutSource.clear();
  _layoutSource.reserve(_layoutHeld.size());
  for (const QModelIndex &i : std::as_const(_layoutHeld)) _layoutSource.append(QPersistentModelIndex(_source->index(i.row())));
}

void MessageListPacing::sourceLayoutChanged() {
  if (std::exchange(_layoutPassed, false)) return;
  QModelIndexList moved;
  moved.reserve(_layoutHeld.size());
  for (const QPersistentModelIndex &s : std::as_const(_layoutSource)) moved.append(s.isValid() ? index(s.row()) : QModelIndex());
  changePersistentIndexList(_layoutHeld, moved);
  _layoutHeld.clear();
  _layoutSource.clear();
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
