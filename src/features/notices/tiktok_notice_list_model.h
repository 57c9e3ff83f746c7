#pragma once

#include <QtQml/qqmlregistration.h>

#include "core/providers/keyed_list_model.h"

// One card of the TikTok notice panel, worked out once per rebuild so that the delegate
// only binds: texts in the language of the moment, the type's presentation, the action
// state and the selected look.
struct TikTokNoticeCardRow {
  QString key;  // selection key: account|id
  QString id;
  QString accountId;
  QString title;
  QString timeText;
  QString metaText;  // account name · type label
  QString content;
  QString typeKey;
  QString typeLabel;
  QString typeIcon;
  QString typeColor;
  QString avatar;
  bool hasActor = false;
  bool isRead = false;
  bool selected = false;
  bool canOpen = false;
  bool canReply = false;
  bool canStart = false;
  QString reason;
  bool operator==(const TikTokNoticeCardRow &) const = default;
};

// The panel's visible notices as cards (precise row changes, see KeyedListModel).
class TikTokNoticeListModel : public KeyedListModel<TikTokNoticeCardRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the notice panel")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role {
    KeyRole = Qt::UserRole + 1, IdRole, AccountIdRole, TitleRole, TimeTextRole, MetaTextRole, ContentRole,
    TypeKeyRole, TypeLabelRole, TypeIconRole, TypeColorRole, AvatarRole, HasActorRole, IsReadRole,
    SelectedRole, CanOpenRole, CanReplyRole, CanStartRole, ReasonRole
  };
  using KeyedListModel::KeyedListModel;
  int count() const { return rowCount(); }
  void setRows(const QList<TikTokNoticeCardRow> &rows);
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 protected:
  QString keyOf(const TikTokNoticeCardRow &row) const override { return row.key; }
  bool sameRow(const TikTokNoticeCardRow &a, const TikTokNoticeCardRow &b) const override { return a == b; }
};

// The type filter menu: one entry per filter key with its label, icon, colour and count.
struct TikTokNoticeTypeRow {
  QString key;
  QString label;
  QString icon;
  QString color;
  int count = 0;
  QString countText;
  bool selected = false;
  bool operator==(const TikTokNoticeTypeRow &) const = default;
};

class TikTokNoticeTypeModel : public KeyedListModel<TikTokNoticeTypeRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the notice panel")
 public:
  enum Role { KeyRole = Qt::UserRole + 1, LabelRole, IconRole, ColorRole, CountRole, CountTextRole, SelectedRole };
  using KeyedListModel::KeyedListModel;
  void setRows(const QList<TikTokNoticeTypeRow> &rows) { applyRows(rows); }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 protected:
  QString keyOf(const TikTokNoticeTypeRow &row) const override { return row.key; }
  bool sameRow(const TikTokNoticeTypeRow &a, const TikTokNoticeTypeRow &b) const override { return a == b; }
};
