/*
 * Serves a flat list of comments to QML and announces each change to it. Reads go from data()
 * through roleValue(), which turns one comment field into a value; an open reply thread goes on to
 * rowMap(), which calls roleValue() again for each reply. Writers change _rows between the
 * matching begin and end calls, as Qt's model contract demands, and emit countChanged() after the
 * rows are in place.
 */
#include "features/player/video_comment_list_model.h"

#include <QCoreApplication>
#include <QDateTime>

#include "core/utils/text_initial.h"
#include "features/player/player_rules.h"

namespace {
// Gives this code a translation context of its own, separate from the model class.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(PlayerComments)
};
}  // namespace

VideoCommentListModel::VideoCommentListModel(QObject *parent) : QAbstractListModel(parent) {}

// Rows have no children, so a valid parent has none.
int VideoCommentListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QHash<int, QByteArray> VideoCommentListModel::roleNames() const {
  return {{IdRole, "commentId"},           {TextRole, "text"},
          {NameRole, "name"},              {InitialRole, "initial"},
          {AvatarRole, "avatarUrl"},       {TimeRole, "time"},
          {LikeCountRole, "likeCount"},    {LikedRole, "liked"},
          {LikePendingRole, "likePending"}, {ReplyCountRole, "replyCount"},
          {RepliesOpenRole, "repliesOpen"}, {LoadingRepliesRole, "loadingReplies"},
          {IsMineRole, "isMine"},          {IsLocalRole, "isLocal"},
          {RepliesRole, "replies"}};
}

QVariant VideoCommentListModel::roleValue(const VideoComment &c, int role) const {
  switch (role) {
    case IdRole: return c.id;
    case TextRole: return c.text;
    case NameRole: return c.displayName(Text::tr("用户"));
    case InitialRole: {
      // Asked without the fallback name, so a nameless author gets "?" and not the first character
      // of the fallback.
      const QString name = c.displayName({});
      return name.isEmpty() ? QStringLiteral("?") : text_initial::firstGrapheme(name, true);
    }
    case AvatarRole: return c.avatarUrl;
    case TimeRole:
      return player_rules::relativeTime(c.createdAtMs, _now ? _now() : QDateTime::currentMSecsSinceEpoch());
    case LikeCountRole: return c.likeCount;
    case LikedRole: return c.liked;
    case LikePendingRole: return c.likePending;
    case ReplyCountRole: return c.replyCount;
    case RepliesOpenRole: return c.repliesOpen;
    case LoadingRepliesRole: return c.loadingReplies;
    case IsMineRole: return c.isMine;
    case IsLocalRole: return c.isLocal();
    case RepliesRole: {
      QVariantList replies;
      // A closed thread yields an empty list, so its replies are not converted.
      if (c.repliesOpen)
        for (const VideoComment &reply : c.replies) replies.append(rowMap(reply));
      return replies;
    }
    default: return {};
  }
}

// Leaves out the replies key, which keeps a reply from nesting further replies and ends the
// recursion with roleValue().
QVariantMap VideoCommentListModel::rowMap(const VideoComment &comment) const {
  QVariantMap map;
  const QHash<int, QByteArray> names = roleNames();
  for (auto it = names.cbegin(); it != names.cend(); ++it)
    if (it.key() != RepliesRole) map.insert(QString::fromLatin1(it.value()), roleValue(comment, it.key()));
  return map;
}

QVariant VideoCommentListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  return roleValue(_rows.at(index.row()), role);
}

int VideoCommentListModel::indexOf(const QString &id) const {
  for (int i = 0; i < count(); ++i)
    if (_rows.at(i).id == id) return i;
  return -1;
}

const VideoComment *VideoCommentListModel::find(const QString &id) const {
  const int i = indexOf(id);
  // The pointer refers into _rows and holds only until the list next changes.
  return i < 0 ? nullptr : &_rows.at(i);
}

void VideoCommentListModel::replaceAll(QList<VideoComment> rows) {
  beginResetModel();
  _rows = std::move(rows);
  endResetModel();
  emit countChanged();
}

void VideoCommentListModel::append(const QList<VideoComment> &rows) {
  if (rows.isEmpty()) return;
  // The last index is inclusive: 2 rows added to 3 are announced as 3 to 4.
  beginInsertRows({}, count(), count() + int(rows.size()) - 1);
  _rows.append(rows);
  endInsertRows();
  emit countChanged();
}

void VideoCommentListModel::insertAt(int row, const VideoComment &comment) {
  // With 4 rows, 9 becomes 4 (append) and -1 becomes 0.
  row = std::clamp(row, 0, count());
  beginInsertRows({}, row, row);
  _rows.insert(row, comment);
  endInsertRows();
  emit countChanged();
}

void VideoCommentListModel::setAt(int row, const VideoComment &comment) {
  if (row < 0 || row >= count()) return;
  _rows[row] = comment;
  // No roles are named, so views reread them all.
  emit dataChanged(index(row), index(row));
}

int VideoCommentListModel::removeId(const QString &id) {
  int removed = 0;
  // Runs backwards so that a removal does not shift rows still to be checked.
  for (int i = count() - 1; i >= 0; --i) {
    if (_rows.at(i).id != id) continue;
    beginRemoveRows({}, i, i);
    _rows.removeAt(i);
    endRemoveRows();
    ++removed;
  }
  if (removed) emit countChanged();
  return removed;
}
