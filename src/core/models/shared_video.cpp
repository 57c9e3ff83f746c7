/*
 * Reads a shared video's details and its comments from JSON objects into plain records, and builds
 * the comments that exist only on this side. Missing parts leave the defaults in place, so a
 * partly filled object still gives a usable record. Times are passed in by the caller, never taken
 * from a clock here.
 */
#include "core/models/shared_video.h"

#include <QUrl>

#include "core/utils/avatar_utils.h"

namespace {

// The text of a value as the player's records read it: trimmed scalars, empty when absent.
QString trimmedText(const json::object &o, std::string_view key) { return json::text(json::find(o, key)); }

}  // namespace

SharedVideoDetail SharedVideoDetail::fromJson(const json::object &data) {
  SharedVideoDetail d;
  d.videoUrl = trimmedText(data, "video_url");
  d.coverUrl = trimmedText(data, "cover_url");
  d.description = trimmedText(data, "desc");
  if (const json::object *author = json::asObject(json::find(data, "author"))) {
    d.authorNickname = trimmedText(*author, "nickname");
    d.authorUniqueId = trimmedText(*author, "unique_id");
    d.authorAvatar = trimmedText(*author, "avatar");
  }
  if (const json::object *stats = json::asObject(json::find(data, "statistics"))) {
    d.playCount = json::readCount(json::find(*stats, "play_count"));
    d.commentCount = json::readCount(json::find(*stats, "comment_count"));
  }
  d.videoWidth = json::readCount(json::find(data, "video_width"));
  d.videoHeight = json::readCount(json::find(data, "video_height"));
  return d;
}

bool SharedVideoDetail::hasPlayableUrl() const {
  if (videoUrl.isEmpty()) return false;
  // Strict mode makes a malformed address invalid, where the default mode would try to correct it.
  const QUrl url(videoUrl, QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

VideoComment VideoComment::fromJson(const json::object &object, qint64 nowMs, const MediaUrlContext &ctx) {
  VideoComment c;
  c.id = trimmedText(object, "cid");
  // A string keeps its spaces and line breaks, unlike the trimmed fields around it; a null leaves
  // the text empty.
  if (const json::value *text = json::find(object, "text"); text && !text->is_null())
    c.text = text->is_string() ? json::toQString(text->get_string()) : json::text(text);
  const qint64 seconds = json::readCount(json::find(object, "create_time"));
  // The integer division drops the milliseconds: 1700000000789 becomes 1700000000000, the same
  // whole-second form that create_time gives.
  c.createdAtMs = seconds < 1 ? nowMs / 1000 * 1000 : seconds * 1000;
  if (const json::object *user = json::asObject(json::find(object, "user"))) {
    c.nickname = trimmedText(*user, "nickname");
    c.uniqueId = trimmedText(*user, "unique_id");
    const QString avatar = trimmedText(*user, "avatar");
    // An empty avatar is not passed on, so avatarUrl stays empty.
    if (!avatar.isEmpty()) c.avatarUrl = AvatarUtils::getAvatarUrl(avatar, ctx);
  }
  c.likeCount = json::readCount(json::find(object, "digg_count"));
  c.replyCount = json::readCount(json::find(object, "reply_comment_total"));
  c.liked = json::readCount(json::find(object, "user_digged")) == 1;
  const json::value *mine = json::find(object, "is_mine");
  // Both forms of the flag are accepted, JSON true and the number 1.
  c.isMine = (mine && mine->is_bool() && mine->get_bool()) || json::readCount(mine) == 1;
  return c;
}

// The id is the local prefix plus the microseconds, so two comments made with the same nowMicros
// would share an id.
VideoComment VideoComment::local(const QString &text, const QString &nickname, qint64 nowMs, qint64 nowMicros) {
  VideoComment c;
  c.id = kLocalPrefix + QString::number(nowMicros);
  c.text = text;
  c.nickname = nickname;
  c.createdAtMs = nowMs;
  c.isMine = true;
  return c;
}

// Trimming serves only the blank test; a text with content keeps its outer spaces. A comment
// returned without an id gets a local one, and isLocal() then holds for it too.
VideoComment VideoComment::withFallbackText(const QString &postedText, qint64 nowMicros) const {
  VideoComment c = *this;
  if (c.text.trimmed().isEmpty()) c.text = postedText;
  if (c.id.isEmpty()) c.id = kLocalPrefix + QString::number(nowMicros);
  c.replies.clear();
  c.repliesOpen = c.loadingReplies = c.likePending = false;
  return c;
}

QString VideoComment::displayName(const QString &fallback) const {
  if (!nickname.isEmpty()) return nickname;
  if (!uniqueId.isEmpty()) return uniqueId;
  return fallback;
}
