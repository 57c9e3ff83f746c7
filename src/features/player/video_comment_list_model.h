#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <functional>

#include "core/models/shared_video.h"

// The comment pane's top-level comments as QML shows them, in display order, with precise
// row signals (one row changes, one row comes or goes). A row's replies come as a list of
// plain maps (the same keys as the roles) for the row's own thread.
class VideoCommentListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by the comment pane's state")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    TextRole,
    NameRole,
    InitialRole,
    AvatarRole,
    TimeRole,
    LikeCountRole,
    LikedRole,
    LikePendingRole,
    ReplyCountRole,
    RepliesOpenRole,
    LoadingRepliesRole,
    IsMineRole,
    IsLocalRole,
    RepliesRole,
  };

  explicit VideoCommentListModel(QObject *parent = nullptr);

  // The current time for the relative times (the window's clock).
  void setNow(std::function<qint64()> now) { _now = std::move(now); }

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(_rows.size()); }
  const QList<VideoComment> &comments() const { return _rows; }
  int indexOf(const QString &id) const;
  const VideoComment *find(const QString &id) const;

  void replaceAll(QList<VideoComment> rows);
  void append(const QList<VideoComment> &rows);
  void insertAt(int row, const VideoComment &comment);
  void setAt(int row, const VideoComment &comment);
  // Removes every row with `id`; how many there were.
  int removeId(const QString &id);

  // A comment's row as QML reads it (also for the reply rows).
  QVariantMap rowMap(const VideoComment &comment) const;
  QVariant roleValue(const VideoComment &comment, int role) const;

 signals:
  void countChanged();

 private:
  QList<VideoComment> _rows;
  std::function<qint64()> _now;
};
