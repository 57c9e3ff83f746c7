#include "core/providers/messages/message_list_model.h"

#include "core/utils/clock.h"

namespace {
// The whole message of a row, for the row's own state object in QML.
constexpr int kRecordRole = Qt::UserRole + 100;
}  // namespace

MessageListModel::MessageListModel(Clock &clock, QObject *parent)
    : KeyedListModel<Message>(parent), _timer(clock.createTimer()) {
  _timer->setSingleShot(true);
  _timer->setInterval(kBatchMs);
  connect(_timer.get(), &Timer::timeout, this, &MessageListModel::flush);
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
  if (applyRows(next.messages)) emit countChanged();
  if (switched) emit conversationChanged();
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
          {RowKindRole, "rowKind"},     {kRecordRole, "record"}};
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
    case kRecordRole:
      return QVariant::fromValue(m);
    default:
      return {};
  }
}
