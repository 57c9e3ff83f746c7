// A shared TikTok video and its comments, as the player window reads and writes them.
//
//   GET  .../cs-workstation/chat/videos/:vid                               ?account_id
//   GET  .../cs-workstation/chat/videos/:vid/comments                      ?account_id&offset
//   GET  .../cs-workstation/chat/videos/:vid/comments/:cid/replies         ?account_id&offset
//   POST .../cs-workstation/chat/videos/:vid/comments                      {"account_id","text","reply_id"?}
//   POST .../cs-workstation/chat/videos/:vid/comments/:cid/delete          {"account_id"}
//   POST .../cs-workstation/chat/videos/:vid/comments/:cid/like | /unlike  {"account_id"}
//
// Every video id gives a video with 45 generated comments (pages of 20); the first two
// hold three replies each. The video address is a short real video of the demo assets
// (demo_video.h), the cover a picture drawn for the id. Comments posted here belong to the
// account ("is_mine"). Tests make any endpoint fail with Server::script() on the same
// method and path.
#include <QDateTime>
#include <QHash>
#include <memory>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoData;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;
namespace bj = boost::json;

namespace {

// Plays the part of a video service: any video id yields a playable address and a list of
// comments, generated the first time that video's comments are needed. Top-level comments and
// replies sit in one flat list per video and are told apart by the parent id they carry, which is
// how the paging function serves both kinds. Posting, deleting and liking change that same list,
// so later pages show the result. Every handler checks the login and the account before it does
// anything else.
constexpr qint64 kDemoEpoch = 1'765'000'000;  // seconds; comments are dated back from here

// Field order matters: the generator and the posting handler fill this struct by position, and
// fields they leave off at the end keep their defaults.
struct Comment {
  QString id;
  QString text;
  QString author;
  bool liked = false;
  qint64 likes = 0;
  // Id of the parent comment, empty for a top-level one. Paging and reply counting both select by
  // this field.
  QString replyTo;
  qint64 createdAt = kDemoEpoch;
  bool mine = false;
  QString avatar;
  // The reply count is passed in because a comment does not know the list it belongs to. The
  // unique_id is made from the author's name, lowercased and without spaces.
  bj::object toJson(qint64 replies) const {
    return bj::object{{"cid", dj::str(id)},
                      {"text", dj::str(text)},
                      {"create_time", createdAt},
                      {"user", bj::object{{"nickname", dj::str(author)},
                                          {"unique_id", dj::str(author.toLower().remove(QLatin1Char(' ')))},
                                          {"avatar", dj::str(avatar)}}},
                      {"digg_count", likes},
                      {"user_digged", liked ? 1 : 0},
                      {"reply_comment_total", replies},
                      {"is_mine", mine},
                      {"reply_id", dj::str(replyTo)}};
  }
};

struct VideoState {
  QHash<QString, QList<Comment>> comments;  // by video id
  // Shared by all videos, so ids of posted comments do not repeat between them.
  qint64 nextId = 1;
  // May stay null; generated comments then have an empty avatar.
  const DemoData *demo = nullptr;
  // Returns the stored list itself, so callers can change it. Do not keep the reference across a
  // call for another video, as inserting that one may move the lists within the hash.
  QList<Comment> &of(const QString &video) {
    auto it = comments.find(video);
    // Tests for the entry and not for its content, so a video whose comments were all deleted
    // stays empty and is not generated anew.
    if (it != comments.end()) return *it;
    QList<Comment> list;
    for (int i = 0; i < 45; ++i) {
      const QString author = QStringLiteral("viewer%1").arg(i % 7);
      // Values follow from i: i = 10 gives the id ending in "-c11", author viewer3, 30 % 17 = 13
      // likes and a time 54000 seconds, or 15 hours, before the epoch. The list thus runs from
      // newest to oldest.
      list.append({video + QStringLiteral("-c") + QString::number(i + 1), QStringLiteral("评论 %1").arg(i + 1), author,
                   false, qint64(i * 3 % 17), QString(), kDemoEpoch - qint64(i) * 5400, false,
                   demo ? demo->asset(QStringLiteral("avatars/") + author + QStringLiteral(".png")) : QString()});
    }
    // Replies are appended after the 45 comments and take the parent's id as prefix, such as
    // "-c2-r3". The list holds 51 entries in all, but a page of top-level comments still totals
    // 45.
    for (int parent = 1; parent <= 2; ++parent) {
      const QString parentId = video + QStringLiteral("-c") + QString::number(parent);
      for (int r = 1; r <= 3; ++r)
        list.append({parentId + QStringLiteral("-r") + QString::number(r), QStringLiteral("回复 %1").arg(r),
                     QStringLiteral("viewer%1").arg(r), false, qint64(r), parentId, kDemoEpoch - 600 * r});
    }
    return comments.insert(video, list).value();
  }
  // Counts by walking the whole list each time, so the number is right after a reply was posted or
  // deleted, with no counter to maintain.
  qint64 repliesOf(const QString &video, const QString &id) {
    qint64 n = 0;
    for (const Comment &c : of(video)) n += c.replyTo == id ? 1 : 0;
    return n;
  }
};

// An empty result means the request may go on; otherwise it holds the reply to send. The login is
// tested first, so a request without a token gets 401 whatever account it names.
std::optional<Reply> checkAccess(DemoData &demo, const Request &r) {
  if (r.bearerToken().isEmpty())
    return Reply::error(401, QStringLiteral("登录已失效，请重新登录"), QStringLiteral("unauthorized"));
  if (!demo.account(r.queryInt("account_id", 0)))
    return Reply::error(404, QStringLiteral("账号不存在"), QStringLiteral("not_found"));
  return std::nullopt;
}

// An empty replyTo selects the top-level comments, a comment id selects its replies. The offset
// counts within that selection and must not be negative, which the callers ensure.
bj::object page(VideoState &state, const QString &video, qint64 offset, const QString &replyTo) {
  QList<const Comment *> rows;
  for (const Comment &c : state.of(video))
    if (c.replyTo == replyTo) rows.append(&c);
  bj::array comments;
  for (qint64 i = offset; i < rows.size() && comments.size() < 20; ++i)
    comments.push_back(rows[i]->toJson(state.repliesOf(video, rows[i]->id)));
  // The offset for the next request: from 40 of 45 rows, 5 are sent, next is 45 and has_more is
  // false.
  const qint64 next = offset + qint64(comments.size());
  return bj::object{{"comments", std::move(comments)},
                    {"has_more", next < rows.size()},
                    {"offset", next},
                    {"total", qint64(rows.size())}};
}

// The pointer leads into the stored list and lasts only until a comment is added or removed there.
Comment *findComment(VideoState &state, const QString &video, const QString &id) {
  for (Comment &c : state.of(video))
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace

DEVBACKEND_ROUTES(shared_video) {
  auto state = std::make_shared<VideoState>();
  // Set before any route can ask for comments, as the avatars are filled in when a list is
  // generated and not later.
  state->demo = &demo;
  const QString videos = QStringLiteral("/cs-workstation/chat/videos/:vid");

  // Demo assets are addressed from the stand-in's own origin when the data set has none
  // (the tests' in-process stand-ins): a player only plays absolute http(s) addresses.
  auto absolute = [&server](const QString &url) {
    // Only addresses starting with "/" get the origin in front; others pass unchanged.
    return url.startsWith(QLatin1Char('/')) ? server.origin().toString() + url : url;
  };
  server.route(QStringLiteral("GET"), server.api(videos), [&demo, absolute](const Request &r) {
    if (auto refused = checkAccess(demo, r)) return *refused;
    const QString id = r.param(QStringLiteral("vid"));
    // The demo asset's name: the id with anything but letters, digits, "_", "." and "-" left out.
    QString assetName;
    // The limit of 128 is needed because isLetterOrNumber() also accepts letters of other scripts.
    // The id "ab/1é" gives "ab1".
    for (const QChar c : id)
      if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_') || c == QLatin1Char('-'))
        assetName += c;
    // An id with none of the kept characters would leave just the file extension, so a fixed name
    // takes its place.
    if (assetName.isEmpty()) assetName = QStringLiteral("video");
    return Reply::envelope(
        bj::object{{"video_id", dj::str(id)},
                   {"video_url", dj::str(absolute(demo.asset(QStringLiteral("videos/") + assetName + QStringLiteral(".avi"))))},
                   {"cover_url", dj::str(absolute(demo.asset(QStringLiteral("videos/") + assetName + QStringLiteral(".png"))))},
                   {"desc", "演示视频"},
                   {"video_width", 720},
                   {"video_height", 1280},
                   {"author", bj::object{{"nickname", "演示作者"}, {"unique_id", "demo.author"}, {"avatar", ""}}},
                   {"statistics", bj::object{{"play_count", 1024}, {"comment_count", 45}}}});
  });
  server.route(
      QStringLiteral("GET"), server.api(videos + QStringLiteral("/comments")), [&demo, state](const Request &r) {
        if (auto refused = checkAccess(demo, r)) return *refused;
        // The empty last argument asks for top-level comments; the replies route passes the
        // comment id there.
        return Reply::envelope(
            page(*state, r.param(QStringLiteral("vid")), std::max<qint64>(0, r.queryInt("offset", 0)), {}));
      });
  server.route(
      QStringLiteral("GET"), server.api(videos + QStringLiteral("/comments/:cid/replies")),
      [&demo, state](const Request &r) {
        if (auto refused = checkAccess(demo, r)) return *refused;
        return Reply::envelope(page(*state, r.param(QStringLiteral("vid")), std::max<qint64>(0, r.queryInt("offset", 0)),
                                    r.param(QStringLiteral("cid"))));
      });
  server.route(QStringLiteral("POST"), server.api(videos + QStringLiteral("/comments")),
               [&demo, state](const Request &r) {
                 if (auto refused = checkAccess(demo, r)) return *refused;
                 const bj::object body = r.jsonObject();
                 const bj::value *text = body.if_contains("text");
                 const QString t = text ? dj::text(*text).trimmed() : QString();
                 if (t.isEmpty())
                   return Reply::error(400, QStringLiteral("评论内容不能为空"), QStringLiteral("invalid_text"));
                 const bj::value *reply = body.if_contains("reply_id");
                 // Filled in field order: no likes yet, dated by the real clock unlike the
                 // generated comments, and marked as the account's own. Without a reply_id it
                 // becomes a top-level comment.
                 Comment c{QStringLiteral("new-") + QString::number(state->nextId++),
                           t,
                           QStringLiteral("me"),
                           false,
                           0,
                           reply ? dj::text(*reply) : QString(),
                           QDateTime::currentSecsSinceEpoch(),
                           true};
                 // Put at the front so that it leads the first page. This shifts the others by
                 // one, so an offset obtained earlier now points one row back.
                 state->of(r.param(QStringLiteral("vid"))).prepend(c);
                 return Reply::envelope(bj::object{{"comment", c.toJson(0)}});
               });
  server.route(QStringLiteral("POST"), server.api(videos + QStringLiteral("/comments/:cid/delete")),
               [&demo, state](const Request &r) {
                 if (auto refused = checkAccess(demo, r)) return *refused;
                 const QString video = r.param(QStringLiteral("vid")), id = r.param(QStringLiteral("cid"));
                 // The number of removed entries decides the answer; deleting the same comment
                 // twice gives 404 the second time.
                 const auto removed = state->of(video).removeIf([&](const Comment &c) { return c.id == id; });
                 if (!removed) return Reply::error(404, QStringLiteral("评论不存在"), QStringLiteral("not_found"));
                 return Reply::json(200, bj::object{{"code", "success"}});
               });
  for (const char *verb : {"like", "unlike"}) {
    // Wrapped in QByteArray so that the text is compared and not the pointer. Each handler
    // captures its own copy of the result.
    const bool like = QByteArray(verb) == "like";
    server.route(QStringLiteral("POST"), server.api(videos + QStringLiteral("/comments/:cid/") + QLatin1String(verb)),
                 [&demo, state, like](const Request &r) {
                   if (auto refused = checkAccess(demo, r)) return *refused;
                   Comment *c = findComment(*state, r.param(QStringLiteral("vid")), r.param(QStringLiteral("cid")));
                   if (!c) return Reply::error(404, QStringLiteral("评论不存在"), QStringLiteral("not_found"));
                   // The count moves only when the state really changes, so this must run before
                   // liked is assigned. A comment with 9 likes goes to 10 on the first like, stays
                   // there on a second one and returns to 9 on unlike.
                   if (c->liked != like) c->likes += like ? 1 : -1;
                   c->liked = like;
                   return Reply::envelope(bj::object{{"liked", like}, {"digg_count", c->likes}});
                 });
  }
}
