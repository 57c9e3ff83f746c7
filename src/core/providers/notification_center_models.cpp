/*
 * Turns notice lists and the notification overview into Qt model rows and change signals. New data
 * enters through setItems, or through apply, which hands each section to the setSection of its
 * preview model; applyRows then updates the rows and tells whether their number changed. QML reads
 * the result through data and roleNames, which must stay in step: a role needs a case in the first
 * and a name in the second. Properties are announced apart from the rows, when their value differs
 * from the one held.
 */
#include "core/providers/notification_center_models.h"

// ---- WorkstationNoticeListModel -----------------------------------------------------------

QVariant WorkstationNoticeListModel::data(const QModelIndex &index, int role) const {
  // A valid index has a row of zero or more, so only the upper bound needs a test; an index past
  // the last row yields an empty variant.
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const WorkstationNotificationItem &n = _rows.at(index.row());
  switch (role) {
    case NoticeIdRole:
      return n.id;
    case SectionRole:
      return n.sectionName();
    // Views that ask for the default role get the title.
    case Qt::DisplayRole:
    case TitleRole:
      return n.title;
    case ContentRole:
      return n.content;
    case SenderNameRole:
      return n.senderName;
    case SourceRole:
      return n.source;
    case PriorityRole:
      return n.priority;
    case TimeRole:
      return n.timeMs;
    case IsReadRole:
      return n.isRead;
    default:
      return {};
  }
}

QHash<int, QByteArray> WorkstationNoticeListModel::roleNames() const {
  return {{NoticeIdRole, "noticeId"},       {SectionRole, "section"}, {TitleRole, "title"},
          {ContentRole, "content"},         {SenderNameRole, "senderName"}, {SourceRole, "source"},
          {PriorityRole, "priority"},       {TimeRole, "timeMs"},     {IsReadRole, "isRead"}};
}

void WorkstationNoticeListModel::setItems(const QList<WorkstationNotificationItem> &items) {
  const bool countMoved = applyRows(items);
  int unread = 0;
  // Counted over the rows held after the update, so a model given one section's notices counts
  // that section alone; read flags true, false, false give 2.
  for (const WorkstationNotificationItem &n : std::as_const(_rows)) unread += !n.isRead;
  if (countMoved) emit countChanged();
  // Tested apart from the row count, since marking one of four notices read moves this number and
  // leaves the count at 4.
  if (unread != _unreadRows) {
    _unreadRows = unread;
    emit unreadRowsChanged();
  }
}

// ---- NotificationPreviewListModel -----------------------------------------------------------

NotificationPreviewListModel::NotificationPreviewListModel(NotificationCenterSectionType type, QObject *parent)
    : KeyedListModel(parent) {
  // Fixed for the model's lifetime, which lets the section property be CONSTANT.
  _section.type = type;
}

QVariant NotificationPreviewListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const NotificationCenterPreviewItem &p = _rows.at(index.row());
  switch (role) {
    case ItemIdRole:
      return p.id;
    case SectionRole:
      return p.sectionName();
    case Qt::DisplayRole:
    case TitleRole:
      return p.title;
    case ContentRole:
      return p.content;
    case AccountIdRole:
      return p.accountId;
    case AccountNameRole:
      return p.accountName;
    case ConversationIdRole:
      return p.conversationId;
    case SenderNameRole:
      return p.senderName;
    case KindRole:
      return p.kind;
    case TimeRole:
      return p.timeMs;
    case IsReadRole:
      return p.isRead;
    default:
      return {};
  }
}

QHash<int, QByteArray> NotificationPreviewListModel::roleNames() const {
  return {{ItemIdRole, "itemId"},         {SectionRole, "section"},   {TitleRole, "title"},
          {ContentRole, "content"},       {AccountIdRole, "accountId"}, {AccountNameRole, "accountName"},
          {ConversationIdRole, "conversationId"}, {SenderNameRole, "senderName"}, {KindRole, "kind"},
          {TimeRole, "timeMs"},           {IsReadRole, "isRead"}};
}

void NotificationPreviewListModel::setSection(const NotificationCenterSection &section) {
  // Both comparisons need the old values and so come before the copying below. The title is
  // compared by its bytes, so equal text stored elsewhere is no change.
  const bool headChanged = QByteArrayView(section.title) != QByteArrayView(_section.title) || section.icon != _section.icon;
  const bool unreadChanged = section.unreadCount != _section.unreadCount;
  // Copied field by field so that the type set in the constructor stays untouched. The signals
  // wait until fields and rows are both new, so a handler never sees a mix of the two states.
  _section.title = section.title;
  _section.icon = section.icon;
  _section.unreadCount = section.unreadCount;
  _section.items = section.items;
  const bool countMoved = applyRows(section.items);
  if (headChanged) emit sectionChanged();
  if (unreadChanged) emit unreadCountChanged();
  if (countMoved) emit countChanged();
}

// ---- NotificationCenterModel -------------------------------------------------------------------

NotificationCenterModel::NotificationCenterModel(QObject *parent)
    : QObject(parent),
      _tiktok(new NotificationPreviewListModel(NotificationCenterSectionType::tiktok, this)),
      _supervisor(new NotificationPreviewListModel(NotificationCenterSectionType::supervisor, this)),
      _system(new NotificationPreviewListModel(NotificationCenterSectionType::system, this)) {}

// An unknown name gives nullptr, which QML sees as null. The models are children of this object,
// so the QML engine does not take ownership of the one returned.
NotificationPreviewListModel *NotificationCenterModel::sectionModel(const QString &section) const {
  const auto type = notification_center::sectionFromName(section);
  if (!type) return nullptr;
  switch (*type) {
    case NotificationCenterSectionType::tiktok:
      return _tiktok;
    case NotificationCenterSectionType::supervisor:
      return _supervisor;
    case NotificationCenterSectionType::system:
      return _system;
  }
  // Reached only by an enum value without a case above.
  return nullptr;
}

// If one section goes from 2 to 3 unread and another from 3 to 2, both sections announce their
// count while the total stays silent. A section missing from the overview keeps the rows it had.
bool NotificationCenterModel::apply(const NotificationCenterOverview &overview) {
  if (overview == _overview) return false;
  const bool totalMoved = overview.totalUnread != _overview.totalUnread;
  _overview = overview;
  for (const NotificationCenterSection &s : overview.sections)
    if (NotificationPreviewListModel *m = sectionModel(notification_center::sectionName(s.type))) m->setSection(s);
  if (totalMoved) emit totalUnreadChanged();
  return true;
}
