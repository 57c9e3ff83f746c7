#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include "relationship_rules.h"

// The rows of the relationship section as QML reads them: the members of the current tab
// (RelationshipMemberModel) and the recent conversations (RecentConversationModel). Both are
// filled by RelationshipSectionState; a list that grows by a further page keeps its rows
// (rows are inserted, the view keeps its place), any other change replaces the rows.

struct MemberRow {
  RelationshipMemberSnapshot member;
  relationship_rules::MemberView view;
  QString name;
  QString avatarUrl;
  bool busy = false;
};

class RelationshipMemberModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("filled by RelationshipSectionState")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    NameRole = Qt::UserRole + 1,
    AvatarUrlRole,
    MetaLineRole,
    RelationLabelRole,
    DmTextRole,
    DmToneRole,
    StatusTextRole,
    StatusIconRole,
    StatusToneRole,
    HasConversationRole,
    CanActRole,
    BusyRole,
    DisabledReasonRole,
    ActionTextRole,
    UidRole,
  };

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_rows.size()); }

  void setRows(QList<MemberRow> rows);
  const QList<MemberRow> &rows() const { return _rows; }

 signals:
  void countChanged();

 private:
  QList<MemberRow> _rows;
};

struct RecentRow {
  Conversation conversation;
  QString name;
  QString avatarUrl;
  QString preview;
  QString timeText;
  QString unreadText;
};

class RecentConversationModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("filled by RelationshipSectionState")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { ConversationIdRole = Qt::UserRole + 1, NameRole, AvatarUrlRole, PreviewRole, TimeRole, UnreadRole };

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(_rows.size()); }

  void setRows(QList<RecentRow> rows);
  const QList<RecentRow> &rows() const { return _rows; }

 signals:
  void countChanged();

 private:
  QList<RecentRow> _rows;
};
