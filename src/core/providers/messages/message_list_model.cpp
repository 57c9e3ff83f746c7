#include "core/providers/messages/message_list_model.h"

#include "core/utils/clock.h"

#include <utility>

namespace {
// The whole message of a row, for the row's own state object in QML.
constexpr int kRecordRole = Qt::UserRole + 100;
}  // namespace

MessageListModel::MessageListModel(Clock &clock, QObject *parent)
    : KeyedListModel<Message>(parent), _timer(clock.createTimer()) {
  _timer->setSingleShot(true);
  _timer->setInterval(kBatchMs);
  connect(_timer.get(), &Timer::timeout, this, &MessageListModel::flush);
  // What a change does to the rows below it; announced once the whole list is applied.
  connect(this, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex &, int, int last) { noteNeighbourChanged(last + 1); });
  connect(this, &QAbstractItemModel::rowsRemoved, this,
          [this](const QModelIndex &, int first, int) { noteNeighbourChanged(first); });
  auto allChanged = [this] {
    if (_applying && !_movingOne) _allNeighboursChanged = true;
  };
  connect(this, &QAbstractItemModel::rowsMoved, this, allChanged);
  connect(this, &QAbstractItemModel::layoutChanged, this, allChanged);
}

MessageListModel::~MessageListModel() = default;

QString MessageListModel::keyOf(const Message &row) const { return row->id; }

bool MessageListModel::sameRow(const Message &a, const Message &b) const { return a.isSameInstance(b) || a == b; }

void MessageListModel::schedule(const QString &conversationId, const QList<Message> &messages) {
  // The list shown already: nothing to apply (and nothing pending to replace).
  if (!_pending && conversationId == _conversationId && messages.constData() == _applied.constData() &&
      messages.size() == _applied.size())
    return;
  // Another conversation's list goes into an empty model at the end of the batch: whether it
  // repeats an id (a walk over every record, some 2 ms for 5,000 messages) is learnt in the turn
  // that chose it, not in the frame that shows its rows. Once a batch: a list that replaces it
  // before the batch ends is checked when applied.
  const bool firstOfSwitch = conversationId != _conversationId && (!_pending || _pending->conversationId != conversationId);
  _pending = Pending{conversationId, messages};
  if (firstOfSwitch) checkKeysAhead(messages);
  if (!_timer->isActive()) _timer->start();
}

void MessageListModel::flush() {
  _timer->stop();
  if (!_pending) return;
  Pending next = std::move(*_pending);
  _pending.reset();
  if (next.conversationId == _conversationId && next.messages.constData() == _applied.constData() &&
      next.messages.size() == _applied.size())
    return;
  const bool switched = next.conversationId != _conversationId;
  const bool edited = !switched && stepsLeadTo(next.messages);
  _conversationId = next.conversationId;
  _applied = next.messages;
  _applying = true;
  bool counted = false;
  if (edited) {
    counted = applySteps();
    ++_editedApplies;
  } else if (switched) {
    // Another conversation's rows share nothing with the rows held: they all go, and the new
    // list goes into the empty model as it is (no key of it looked up among the held ones,
    // no run of it put in among them).
    const int before = count();
    removeAllRows();
    applyRows(next.messages);
    counted = count() != before;
    ++_generalApplies;
  } else {
    counted = applyRows(next.messages);
    ++_generalApplies;
  }
  _steps.clear();
  _applying = false;
  announceNeighbours();
  if (counted) emit countChanged();
  if (switched) emit conversationChanged();
  emit applied();
}

namespace {
// The same stored list: one shared block, seen whole. A list held by the model or by a noted
// step cannot change in place or give its block to another list meanwhile.
bool sameList(const QList<Message> &a, const QList<Message> &b) {
  return a.constData() == b.constData() && a.size() == b.size();
}
}  // namespace

void MessageListModel::noteEdit(const QString &conversationId, const QList<Message> &before,
                                const QList<Message> &after, Edit edit, qsizetype count, qsizetype to) {
  // Only the conversation shown, and only changes the model can take as they are.
  if (conversationId != _conversationId || before.isEmpty() || count < 0) return;
  const bool oneRow = edit == Edit::ReplacedRow || edit == Edit::MovedRow || edit == Edit::InsertedRow;
  const bool sizes = edit == Edit::InsertedRow ? count <= before.size() && after.size() == before.size() + 1
                     : oneRow ? count < before.size() && after.size() == before.size() &&
                                    (edit == Edit::ReplacedRow || (to >= 0 && to < after.size()))
                              : count > 0 && after.size() == before.size() + count;
  if (edit != Edit::MovedRow) to = -1;
  // The writers' merges keep ids unique, but a row without one is no key of its own.
  auto idsPresent = [&] {
    const qsizetype first = edit == Edit::PutInFront ? 0
                            : edit == Edit::Appended ? before.size()
                            : edit == Edit::MovedRow ? to
                                                     : count;
    const qsizetype rows = oneRow ? 1 : count;
    for (qsizetype i = first; i < first + rows; ++i)
      if (after.at(i)->id.isEmpty()) return false;
    return true;
  };
  if (!sizes || !idsPresent()) {
    _steps.clear();
    return;
  }
  // A change of another list than the last one noted breaks the chain; a chain starts at the
  // list shown.
  if (!_steps.isEmpty() && !sameList(_steps.constLast().after, before)) _steps.clear();
  if (_steps.isEmpty() && !sameList(before, _applied)) return;
  if (!_steps.isEmpty()) {
    Step &last = _steps.last();
    // Runs put in front of each other, or after each other, are one run; a row replaced twice
    // is replaced once, and a row of a run just put in is put in as it is now.
    // A row put in among the rows of a run just appended: the run is appended as it is now.
    if (edit == Edit::InsertedRow && last.edit == Edit::Appended && count >= last.before.size()) {
      last.after = after;
      last.count += 1;
      return;
    }
    if (last.edit == edit && edit != Edit::MovedRow && edit != Edit::InsertedRow &&
        (edit != Edit::ReplacedRow || last.count == count)) {
      last.after = after;
      if (edit != Edit::ReplacedRow) last.count += count;
      return;
    }
    if (edit == Edit::ReplacedRow && ((last.edit == Edit::PutInFront && count < last.count) ||
                                      (last.edit == Edit::Appended && count >= last.before.size()))) {
      last.after = after;
      return;
    }
    // A row of a run just put in moved within that run: the run is put in as it is now.
    if (edit == Edit::MovedRow &&
        ((last.edit == Edit::PutInFront && count < last.count && to < last.count) ||
         (last.edit == Edit::Appended && count >= last.before.size() && to >= last.before.size()))) {
      last.after = after;
      return;
    }
  }
  if (_steps.size() >= kMaxSteps) {
    _steps.clear();  // the general way for what follows, until the model shows a list again
    return;
  }
  _steps.append({before, after, edit, count, to});
}

void MessageListModel::noteReplacedRows(const QString &conversationId, const QList<Message> &before,
                                        const QList<Message> &after, const QList<qsizetype> &rows) {
  if (conversationId != _conversationId || before.isEmpty() || rows.isEmpty()) return;
  bool fits = after.size() == before.size();
  for (qsizetype i = 0; fits && i < rows.size(); ++i) {
    const qsizetype at = rows.at(i);
    fits = at >= 0 && at < after.size() && (i == 0 || rows.at(i - 1) < at) && !after.at(at)->id.isEmpty() &&
           after.at(at)->id == before.at(at)->id;
  }
  if (!fits) {
    _steps.clear();
    return;
  }
  if (!_steps.isEmpty() && !sameList(_steps.constLast().after, before)) _steps.clear();
  if (_steps.isEmpty() && !sameList(before, _applied)) return;
  if (_steps.size() >= kMaxSteps) {
    _steps.clear();
    return;
  }
  _steps.append({before, after, Edit::ReplacedRows, 0, -1, rows});
}

bool MessageListModel::stepsLeadTo(const QList<Message> &next) const {
  if (_steps.isEmpty() || !sameList(_steps.constFirst().before, _applied) || _rows.size() != _applied.size() ||
      !sameList(_steps.constLast().after, next))
    return false;
  for (qsizetype i = 1; i < _steps.size(); ++i)
    if (!sameList(_steps.at(i - 1).after, _steps.at(i).before)) return false;
  return true;
}

bool MessageListModel::applySteps() {
  const qsizetype before = _rows.size();
  for (const Step &step : std::as_const(_steps)) {
    switch (step.edit) {
      case Edit::PutInFront:
        applyPutInFront(step.after, int(step.count));
        break;
      case Edit::Appended:
        applyAppended(step.after, int(step.count));
        break;
      case Edit::ReplacedRow:
        applyReplaced(step.after, int(step.count));
        break;
      case Edit::InsertedRow:
        applyInsertedAt(step.after, int(step.count));
        break;
      case Edit::ReplacedRows:
        applyReplacedRows(step.after, step.rows);
        break;
      case Edit::MovedRow: {
        const int from = int(step.count), to = int(step.to);
        if (from != to) {
          // The rows whose row above changed: the one under the row where it left, the row
          // itself and the one under it where it came.
          _movingOne = true;
          applyMoved(step.after, from, to);
          _movingOne = false;
          noteNeighbourChanged(from < to ? from : from + 1);
          noteNeighbourChanged(to);
          noteNeighbourChanged(to + 1);
        } else {
          applyReplaced(step.after, from);
        }
        break;
      }
    }
  }
  return _rows.size() != before;
}

void MessageListModel::rowChanging(int row, const Message &held, const Message &incoming) {
  // Only what the row below compares with it: its sender, its side and its time.
  if (held->senderId != incoming->senderId || held->isMe != incoming->isMe ||
      held->timestampMs != incoming->timestampMs)
    noteNeighbourChanged(row + 1);
}

void MessageListModel::noteNeighbourChanged(int row) {
  if (!_applying || _allNeighboursChanged || row < 0 || row >= _rows.size()) return;
  const QString &id = _rows.at(row)->id;
  // A row noted again where it stands by the step just before is told once (the last few
  // notes are looked at: a long apply notes many rows).
  for (qsizetype i = _neighbourChanged.size() - 1; i >= 0 && i >= _neighbourChanged.size() - 4; --i)
    if (_neighbourChanged.at(i).first == row && _neighbourChanged.at(i).second == id) return;
  _neighbourChanged.append({row, id});
}

void MessageListModel::announceNeighbours() {
  const QList<int> roles{ContinuesSenderRole, StartsDayRole};
  const QList<QPair<int, QString>> noted = std::exchange(_neighbourChanged, {});
  if (std::exchange(_allNeighboursChanged, false)) {
    if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1), roles);
    return;
  }
  for (const auto &[at, key] : noted) {
    // Most rows are still where they were noted; the others are looked up by key.
    const int row = at < _rows.size() && _rows.at(at)->id == key ? at : indexOfKey(key);
    if (row >= 0) emit dataChanged(index(row), index(row), roles);
  }
}

void MessageListModel::setStartsDayOf(StartsDayOf startsDayOf) {
  if (_startsDayOf == startsDayOf) return;
  _startsDayOf = startsDayOf;
  if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1), {StartsDayRole});
}

bool MessageListModel::continuesSender(int row) const {
  if (row <= 0 || row >= _rows.size()) return false;
  const Message &above = _rows.at(row - 1);
  const Message &here = _rows.at(row);
  return above->senderId == here->senderId && above->isMe == here->isMe;
}

bool MessageListModel::startsDay(int row) const {
  if (row < 0 || row >= _rows.size()) return false;
  if (!_startsDayOf) return true;
  const std::optional<qint64> previous =
      row > 0 ? std::optional<qint64>(_rows.at(row - 1)->timestampMs) : std::nullopt;
  return _startsDayOf(_rows.at(row)->timestampMs, previous);
}

bool MessageListModel::startsDayAtTop(int row) const {
  if (row < 0 || row >= _rows.size()) return false;
  return !_startsDayOf || _startsDayOf(_rows.at(row)->timestampMs, std::nullopt);
}

void MessageListModel::setRowKindOf(RowKindOf rowKindOf) {
  if (_rowKindOf == rowKindOf) return;
  _rowKindOf = rowKindOf;
  if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1), {RowKindRole});
}

QHash<int, QByteArray> MessageListModel::roleNames() const {
  return {{MessageIdRole, "messageId"}, {SenderIdRole, "senderId"},   {SenderNameRole, "senderName"},
          {AvatarRole, "avatar"},       {TitleRole, "title"},         {ContentRole, "content"},
          {TypeRole, "type"},           {TimestampRole, "timestamp"}, {IsMeRole, "isMe"},
          {IsReadRole, "isRead"},       {StatusRole, "status"},       {FailureReasonRole, "failureReason"},
          {RowKindRole, "rowKind"},     {ContinuesSenderRole, "continuesSender"},
          {StartsDayRole, "startsDay"}, {kRecordRole, "record"}};
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size()) return {};
  const Message &m = _rows.at(index.row());
  switch (role) {
    case MessageIdRole:
      return m->id;
    case SenderIdRole:
      return m->senderId;
    case SenderNameRole:
      return m->senderName;
    case AvatarRole:
      return m->avatar.value_or(QString());
    case TitleRole:
      return m->title;
    case Qt::DisplayRole:
    case ContentRole:
      return m->content;
    case TypeRole:
      return messageTypeName(m.semanticDisplayType());
    case TimestampRole:
      return m->timestampMs;
    case IsMeRole:
      return m->isMe;
    case IsReadRole:
      return m->isRead;
    case StatusRole:
      return messageStatusName(m->status);
    case FailureReasonRole:
      return m.tail().failureReason.value_or(QString());
    case RowKindRole:
      return _rowKindOf ? _rowKindOf(m) : QString();
    case ContinuesSenderRole:
      return continuesSender(index.row());
    case StartsDayRole:
      return startsDay(index.row());
    case kRecordRole:
      return QVariant::fromValue(m);
    default:
      return {};
  }
}
