/*
 * Feeds a QML list view in batches: schedule() keeps the newest list and starts a single-shot
 * timer, and flush() hands that list to the keyed base class, which gets each row's key from
 * keyOf() and compares rows through sameRow(). The unread total is then summed again from the rows
 * now held and announced only when it differs. data() reads those same rows through the conv
 * accessors, so views see a scheduled list only after flush() has applied it.
 */
#include "core/providers/messages/conversation_list_model.h"

#include "core/providers/messages/conversation_access.h"
#include "core/utils/clock.h"

#include <algorithm>

ConversationListModel::ConversationListModel(Clock &clock, QObject *parent)
    : KeyedListModel<Conversation>(parent), _timer(clock.createTimer()) {
  _timer->setSingleShot(true);
  _timer->setInterval(kBatchMs);
  connect(_timer.get(), &Timer::timeout, this, &ConversationListModel::flush);
}

ConversationListModel::~ConversationListModel() = default;

namespace {
// The preview depends on the latest message's kind and media, not only on its text.
bool sameLastMessage(const Conversation &a, const Conversation &b) {
  if (a->lastMessage.has_value() != b->lastMessage.has_value()) return false;
  if (!a->lastMessage) return true;
  const Message &x = *a->lastMessage;
  const Message &y = *b->lastMessage;
  return x->id == y->id && x->rowId == y->rowId && x->type == y->type && x->media == y->media;
}
}  // namespace

QString ConversationListModel::keyOf(const Conversation &row) const { return conv::id(row); }

bool ConversationListModel::sameRow(const Conversation &a, const Conversation &b) const {
  if (a.isSameInstance(b)) return true;
  // Compares what data() serves apart from the id, which is the key. A role added there needs its
  // field here too, or two rows that differ only in it would pass as the same.
  return conv::accountId(a) == conv::accountId(b) && conv::userId(a) == conv::userId(b) &&
         conv::userName(a) == conv::userName(b) && conv::userAvatar(a) == conv::userAvatar(b) &&
         conv::lastMessageContent(a) == conv::lastMessageContent(b) && conv::unreadCount(a) == conv::unreadCount(b) &&
         conv::lastActiveMs(a) == conv::lastActiveMs(b) && conv::isPinned(a) == conv::isPinned(b) &&
         conv::isMuted(a) == conv::isMuted(b) && sameLastMessage(a, b);
}

void ConversationListModel::schedule(QList<Conversation> next) {
  _pending = std::move(next);
  // A running timer is not started again, so a steady stream cannot put the update off: lists
  // scheduled at 0, 5 and 12 ms give one update at about 16 ms, with the third list.
  if (!_timer->isActive()) _timer->start();
}

void ConversationListModel::flush() {
  _timer->stop();
  if (!_pending) return;
  // Emptied before the rows are applied, so a list scheduled by a slot of the signals below waits
  // for the next batch instead of being wiped.
  QList<Conversation> next = std::move(*_pending);
  _pending.reset();
  if (applyRows(next)) emit countChanged();
  qint64 total = 0;
  // Read through a const view: a write access would detach the rows from the copies that share
  // them (the list handed in, the model's note that its keys have no repeats) and copy them.
  for (const Conversation &c : std::as_const(_rows)) total += std::max<qint64>(conv::unreadCount(c), 0);
  if (total != _unreadTotal) {
    _unreadTotal = total;
    emit unreadTotalChanged();
  }
}

QHash<int, QByteArray> ConversationListModel::roleNames() const {
  return {{ConversationIdRole, "conversationId"}, {AccountIdRole, "accountId"},
          {UserIdRole, "userId"},                 {UserNameRole, "userName"},
          {UserAvatarRole, "userAvatar"},         {LastMessageRole, "lastMessage"},
          {UnreadCountRole, "unreadCount"},       {LastActiveTimeRole, "lastActiveTime"},
          {IsPinnedRole, "isPinned"},             {IsMutedRole, "isMuted"}};
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size()) return {};
  const Conversation &c = _rows.at(index.row());
  switch (role) {
    case ConversationIdRole:
      return conv::id(c);
    case AccountIdRole:
      return conv::accountId(c);
    case UserIdRole:
      return conv::userId(c);
    case Qt::DisplayRole:
    case UserNameRole:
      return conv::userName(c);
    case UserAvatarRole:
      return conv::userAvatar(c);
    case LastMessageRole:
      return conv::lastMessageContent(c);
    case UnreadCountRole:
      return conv::unreadCount(c);
    case LastActiveTimeRole:
      return conv::lastActiveMs(c);
    case IsPinnedRole:
      return conv::isPinned(c);
    case IsMutedRole:
      return conv::isMuted(c);
    default:
      return {};
  }
}
