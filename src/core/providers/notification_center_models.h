#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/models/notification_center.h"
#include "core/providers/keyed_list_model.h"

// The notice lists as QML sees them. MessageProvider owns them and feeds them after every
// change of its notices; each update is applied as precise row changes (KeyedListModel) and
// the properties notify only when their value changed.

// Workstation notices, newest first: all of them or those of one section.
class WorkstationNoticeListModel : public KeyedListModel<WorkstationNotificationItem> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("WorkstationNoticeListModel belongs to MessageProvider")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(int unreadRows READ unreadRows NOTIFY unreadRowsChanged)

 public:
  enum Role {
    NoticeIdRole = Qt::UserRole + 1,
    SectionRole,  // "supervisor" or "system"
    TitleRole,
    ContentRole,
    SenderNameRole,
    SourceRole,
    PriorityRole,
    TimeRole,  // epoch ms
    IsReadRole,
  };
  Q_ENUM(Role)

  using KeyedListModel::KeyedListModel;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_rows.size()); }
  int unreadRows() const { return _unreadRows; }
  Q_INVOKABLE int indexOfId(const QString &id) const { return indexOfKey(id); }
  Q_INVOKABLE WorkstationNotificationItem get(int row) const {
    return row >= 0 && row < _rows.size() ? _rows.at(row) : WorkstationNotificationItem();
  }

  void setItems(const QList<WorkstationNotificationItem> &items);

 signals:
  void countChanged();
  void unreadRowsChanged();

 protected:
  QString keyOf(const WorkstationNotificationItem &row) const override { return row.id; }
  bool sameRow(const WorkstationNotificationItem &a, const WorkstationNotificationItem &b) const override {
    return a == b;
  }

 private:
  int _unreadRows = 0;
};

// The preview rows of one section of the notification centre, with the section's title,
// icon and unread count.
class NotificationPreviewListModel : public KeyedListModel<NotificationCenterPreviewItem> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("NotificationPreviewListModel belongs to MessageProvider")
  Q_PROPERTY(QString section READ section CONSTANT)
  Q_PROPERTY(QString title READ title NOTIFY sectionChanged)
  Q_PROPERTY(QString icon READ icon NOTIFY sectionChanged)
  Q_PROPERTY(double unreadCount READ unreadCount NOTIFY unreadCountChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    ItemIdRole = Qt::UserRole + 1,
    SectionRole,
    TitleRole,
    ContentRole,
    AccountIdRole,
    AccountNameRole,
    ConversationIdRole,
    SenderNameRole,
    KindRole,
    TimeRole,  // epoch ms
    IsReadRole,
  };
  Q_ENUM(Role)

  explicit NotificationPreviewListModel(NotificationCenterSectionType type, QObject *parent = nullptr);
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  QString section() const { return notification_center::sectionName(_section.type); }
  // The title in the window's language at the time of reading.
  QString title() const { return _section.titleText(); }
  QString icon() const { return _section.icon; }
  qint64 unreadCount() const { return _section.unreadCount; }
  int count() const { return int(_rows.size()); }
  Q_INVOKABLE NotificationCenterPreviewItem get(int row) const {
    return row >= 0 && row < _rows.size() ? _rows.at(row) : NotificationCenterPreviewItem();
  }

  void setSection(const NotificationCenterSection &section);

 signals:
  void sectionChanged();
  void unreadCountChanged();
  void countChanged();

 protected:
  QString keyOf(const NotificationCenterPreviewItem &row) const override { return row.id; }
  bool sameRow(const NotificationCenterPreviewItem &a, const NotificationCenterPreviewItem &b) const override {
    return a == b;
  }

 private:
  NotificationCenterSection _section;
};

// The notification centre's overview: computed by MessageProvider once per change of what
// it summarises, exposed as three section models and the total.
class NotificationCenterModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("NotificationCenterModel belongs to MessageProvider")
  Q_PROPERTY(double totalUnread READ totalUnread NOTIFY totalUnreadChanged)
  Q_PROPERTY(NotificationPreviewListModel *tiktok READ tiktok CONSTANT)
  Q_PROPERTY(NotificationPreviewListModel *supervisor READ supervisor CONSTANT)
  Q_PROPERTY(NotificationPreviewListModel *system READ system CONSTANT)

 public:
  explicit NotificationCenterModel(QObject *parent = nullptr);

  qint64 totalUnread() const { return _overview.totalUnread; }
  NotificationPreviewListModel *tiktok() const { return _tiktok; }
  NotificationPreviewListModel *supervisor() const { return _supervisor; }
  NotificationPreviewListModel *system() const { return _system; }
  Q_INVOKABLE NotificationPreviewListModel *sectionModel(const QString &section) const;
  const NotificationCenterOverview &overview() const { return _overview; }

  // Applies a new overview; false (and nothing announced) when it equals the shown one.
  bool apply(const NotificationCenterOverview &overview);

 signals:
  void totalUnreadChanged();

 private:
  NotificationCenterOverview _overview;
  NotificationPreviewListModel *_tiktok;
  NotificationPreviewListModel *_supervisor;
  NotificationPreviewListModel *_system;
};
