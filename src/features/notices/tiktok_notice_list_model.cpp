/*
 * Exposes prepared rows to the views: one model for the notice cards, one for the type filters.
 * Both answer `data` by copying a field of the row at the index and compute nothing, so a changed
 * text or flag must arrive through new rows. A role works by name only if it has both a case in
 * `data` and an entry in `roleNames`.
 */
#include "tiktok_notice_list_model.h"

void TikTokNoticeListModel::setRows(const QList<TikTokNoticeCardRow> &rows) {
  // countChanged is sent only when applyRows returns true, and after it has returned, so listeners
  // read the new rows.
  if (applyRows(rows)) emit countChanged();
}

QVariant TikTokNoticeListModel::data(const QModelIndex &index, int role) const {
  // An index past the end yields an empty value, so `at` is never reached with such a row.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TikTokNoticeCardRow &r = at(index.row());
  switch (role) {
    case KeyRole: return r.key;
    case IdRole: return r.id;
    case AccountIdRole: return r.accountId;
    case TitleRole: return r.title;
    case TimeTextRole: return r.timeText;
    case MetaTextRole: return r.metaText;
    case ContentRole: return r.content;
    case TypeKeyRole: return r.typeKey;
    case TypeLabelRole: return r.typeLabel;
    case TypeIconRole: return r.typeIcon;
    case TypeColorRole: return r.typeColor;
    case AvatarRole: return r.avatar;
    case HasActorRole: return r.hasActor;
    case IsReadRole: return r.isRead;
    case SelectedRole: return r.selected;
    case CanOpenRole: return r.canOpen;
    case CanReplyRole: return r.canReply;
    case CanStartRole: return r.canStart;
    case ReasonRole: return r.reason;
    default: return {};
  }
}

QHash<int, QByteArray> TikTokNoticeListModel::roleNames() const {
  // Views bind to these names as strings, so renaming one breaks its bindings without a compile
  // error here.
  return {{KeyRole, "noticeKey"},   {IdRole, "noticeId"},       {AccountIdRole, "accountId"},
          {TitleRole, "title"},     {TimeTextRole, "timeText"}, {MetaTextRole, "metaText"},
          {ContentRole, "content"}, {TypeKeyRole, "typeKey"},   {TypeLabelRole, "typeLabel"},
          {TypeIconRole, "typeIcon"}, {TypeColorRole, "typeColor"}, {AvatarRole, "avatar"},
          {HasActorRole, "hasActor"}, {IsReadRole, "isRead"},   {SelectedRole, "selected"},
          {CanOpenRole, "canOpen"}, {CanReplyRole, "canReply"}, {CanStartRole, "canStart"},
          {ReasonRole, "reason"}};
}

QVariant TikTokNoticeTypeModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TikTokNoticeTypeRow &r = at(index.row());
  switch (role) {
    case KeyRole: return r.key;
    case LabelRole: return r.label;
    case IconRole: return r.icon;
    case ColorRole: return r.color;
    case CountRole: return r.count;
    case CountTextRole: return r.countText;
    case SelectedRole: return r.selected;
    default: return {};
  }
}

QHash<int, QByteArray> TikTokNoticeTypeModel::roleNames() const {
  // The key is published as "typeKey", the name the card model gives to a notice's type. The count
  // goes out twice, as a number and as finished text.
  return {{KeyRole, "typeKey"}, {LabelRole, "label"},         {IconRole, "icon"},        {ColorRole, "typeColor"},
          {CountRole, "count"}, {CountTextRole, "countText"}, {SelectedRole, "selected"}};
}
