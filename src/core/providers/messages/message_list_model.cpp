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
    if (_applying) _allNeighboursChanged = true;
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
  _pending = Pending{conversationId, messages};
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
  _conversationId = next.conversationId;
  _applied = next.messages;
  _applying = true;
  const bool counted = applyRows(next.messages);
  _applying = false;
  announceNeighbours();
  if (counted) emit countChanged();
  if (switched) emit conversationChanged();
}

void MessageListModel::rowChanging(int row, const Message &held, const Message &incoming) {
  // Only what the row below compares with it: its sender, its side and its time.
  if (held->senderId != incoming->senderId || held->isMe != incoming->isMe ||
      held->timestampMs != incoming->timestampMs)
    noteNeighbourChanged(row + 1);
}

void MessageListModel::noteNeighbourChanged(int row) {
  if (!_applying || _allNeighboursChanged || row < 0 || row >= _rows.size()) return;
  _neighbourChanged.append(_rows.at(row)->id);
}

void MessageListModel::announceNeighbours() {
  const QList<int> roles{ContinuesSenderRole, StartsDayRole};
  const QList<QString> keys = std::exchange(_neighbourChanged, {});
  if (std::exchange(_allNeighboursChanged, false)) {
    if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1), roles);
    return;
  }
  for (const QString &key : keys) {
    const int row = indexOfKey(key);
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
      return m->failureReason.value_or(QString());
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
