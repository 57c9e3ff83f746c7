#pragma once

#include <QList>
#include <QString>

#include "core/json/count_reader.h"

struct MediaUrlContext;

// The records of the floating player window: the shared video's details as the backend
// gives them, and one TikTok comment (or reply) of that video. Plain values; reading them
// from the backend's objects never fails, every field has its fallback.

// The `data` object of GET /cs-workstation/chat/videos/<id>. `author` and `statistics` are
// read only when they are objects; counts read with json::readCount.
struct SharedVideoDetail {
  QString videoUrl;
  QString coverUrl;
  QString description;
  QString authorNickname;
  QString authorUniqueId;
  QString authorAvatar;
  qint64 playCount = 0;
  qint64 commentCount = 0;
  qint64 videoWidth = 0;
  qint64 videoHeight = 0;

  static SharedVideoDetail fromJson(const json::object &data);
  // The video address is playable: not empty, a valid URL with the scheme http or https.
  bool hasPlayableUrl() const;
  bool operator==(const SharedVideoDetail &) const = default;
};

// One comment of the video, or one reply under a top-level comment. The view flags
// (repliesOpen, loadingReplies, likePending) are the comment pane's and never come from
// the backend. An id beginning "local-" marks a comment that exists only on this side
// (the backend accepted a post without returning it): it cannot be liked, and deleting it
// only takes it off the list.
struct VideoComment {
  QString id;
  QString text;
  qint64 createdAtMs = 0;  // epoch milliseconds, whole seconds
  QString nickname;
  QString uniqueId;
  QString avatarUrl;
  qint64 likeCount = 0;
  qint64 replyCount = 0;
  bool liked = false;
  QList<VideoComment> replies;
  bool repliesOpen = false;
  bool loadingReplies = false;
  bool likePending = false;
  bool isMine = false;

  static inline const QString kLocalPrefix = QStringLiteral("local-");

  // `cid` trimmed, `text` as received, `create_time` in seconds (below 1: `nowMs` cut to the
  // second), `user.{nickname,unique_id}` trimmed, `user.avatar` through
  // AvatarUtils::getAvatarUrl, `digg_count`, `reply_comment_total`, `user_digged` == 1,
  // `is_mine` true or 1.
  static VideoComment fromJson(const json::object &object, qint64 nowMs, const MediaUrlContext &ctx);
  // A comment made on this side for a post the backend accepted without returning it.
  static VideoComment local(const QString &text, const QString &nickname, qint64 nowMs, qint64 nowMicros);
  // The copy kept of a comment the backend returned after a post: the posted text when the
  // returned one is blank, a local id when it has none, and no replies or view flags.
  VideoComment withFallbackText(const QString &postedText, qint64 nowMicros) const;

  bool isLocal() const { return id.startsWith(kLocalPrefix); }
  // nickname, else uniqueId, else `fallback`.
  QString displayName(const QString &fallback) const;
  bool operator==(const VideoComment &) const = default;
};
