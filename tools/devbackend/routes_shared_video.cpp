// A shared TikTok video and its comments, as the player window reads and writes them.
//
//   GET  .../cs-workstation/chat/videos/:vid                               ?account_id
//   GET  .../cs-workstation/chat/videos/:vid/comments                      ?account_id&offset
//   GET  .../cs-workstation/chat/videos/:vid/comments/:cid/replies         ?account_id&offset
//   POST .../cs-workstation/chat/videos/:vid/comments                      {"account_id","text","reply_id"?}
//   POST .../cs-workstation/chat/videos/:vid/comments/:cid/delete          {"account_id"}
//   POST .../cs-workstation/chat/videos/:vid/comments/:cid/like | /unlike  {"account_id"}
//
// Every video id gives a video with 45 generated comments (pages of 20). Tests make any
// endpoint fail with Server::script() on the same method and path.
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

struct Comment {
  QString id;
  QString text;
  QString author;
  bool liked = false;
  qint64 likes = 0;
  QString replyTo;
  bj::object toJson() const {
    return bj::object{
        {"cid", dj::str(id)},  {"text", dj::str(text)}, {"user", bj::object{{"nickname", dj::str(author)}}},
        {"digg_count", likes}, {"user_digged", liked},  {"reply_id", dj::str(replyTo)}};
  }
};

struct VideoState {
  QHash<QString, QList<Comment>> comments;  // by video id
  qint64 nextId = 1;
  QList<Comment> &of(const QString &video) {
    auto it = comments.find(video);
    if (it != comments.end()) return *it;
    QList<Comment> list;
    for (int i = 0; i < 45; ++i) {
      list.append({video + QStringLiteral("-c") + QString::number(i + 1), QStringLiteral("评论 %1").arg(i + 1),
                   QStringLiteral("viewer%1").arg(i % 7), false, qint64(i * 3 % 17), QString()});
    }
    return comments.insert(video, list).value();
  }
};

qint64 queryInt(const Request &r, const char *key, qint64 fallback) {
  bool ok = false;
  const qint64 n = r.queryValue(QString::fromLatin1(key)).trimmed().toLongLong(&ok);
  return ok ? n : fallback;
}

std::optional<Reply> checkAccess(DemoData &demo, const Request &r) {
  if (r.bearerToken().isEmpty())
    return Reply::error(401, QStringLiteral("登录已失效，请重新登录"), QStringLiteral("unauthorized"));
  if (!demo.account(queryInt(r, "account_id", 0)))
    return Reply::error(404, QStringLiteral("账号不存在"), QStringLiteral("not_found"));
  return std::nullopt;
}

bj::object page(const QList<Comment> &all, qint64 offset, const QString &replyTo) {
  QList<const Comment *> rows;
  for (const Comment &c : all)
    if (c.replyTo == replyTo) rows.append(&c);
  bj::array comments;
  for (qint64 i = offset; i < rows.size() && comments.size() < 20; ++i) comments.push_back(rows[i]->toJson());
  const qint64 next = offset + qint64(comments.size());
  return bj::object{{"comments", std::move(comments)},
                    {"has_more", next < rows.size()},
                    {"offset", next},
                    {"total", qint64(rows.size())}};
}

Comment *findComment(VideoState &state, const QString &video, const QString &id) {
  for (Comment &c : state.of(video))
    if (c.id == id) return &c;
  return nullptr;
}

}  // namespace

DEVBACKEND_ROUTES(shared_video) {
  auto state = std::make_shared<VideoState>();
  const QString videos = QStringLiteral("/cs-workstation/chat/videos/:vid");

  server.route(QStringLiteral("GET"), server.api(videos), [&demo](const Request &r) {
    if (auto refused = checkAccess(demo, r)) return *refused;
    const QString id = r.param(QStringLiteral("vid"));
    return Reply::envelope(
        bj::object{{"video_id", dj::str(id)},
                   {"video_url", dj::str(demo.asset(QStringLiteral("videos/") + id + QStringLiteral(".mp4")))},
                   {"cover_url", dj::str(demo.asset(QStringLiteral("videos/") + id + QStringLiteral(".jpg")))},
                   {"desc", "演示视频"},
                   {"video_width", 720},
                   {"video_height", 1280},
                   {"author", bj::object{{"nickname", "演示作者"}, {"unique_id", "demo.author"}, {"avatar", ""}}},
                   {"statistics", bj::object{{"play_count", 1024}, {"comment_count", 45}}}});
  });
  server.route(
      QStringLiteral("GET"), server.api(videos + QStringLiteral("/comments")), [&demo, state](const Request &r) {
        if (auto refused = checkAccess(demo, r)) return *refused;
        return Reply::envelope(
            page(state->of(r.param(QStringLiteral("vid"))), std::max<qint64>(0, queryInt(r, "offset", 0)), {}));
      });
  server.route(
      QStringLiteral("GET"), server.api(videos + QStringLiteral("/comments/:cid/replies")),
      [&demo, state](const Request &r) {
        if (auto refused = checkAccess(demo, r)) return *refused;
        return Reply::envelope(page(state->of(r.param(QStringLiteral("vid"))),
                                    std::max<qint64>(0, queryInt(r, "offset", 0)), r.param(QStringLiteral("cid"))));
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
                 Comment c{QStringLiteral("new-") + QString::number(state->nextId++),
                           t,
                           QStringLiteral("me"),
                           false,
                           0,
                           reply ? dj::text(*reply) : QString()};
                 state->of(r.param(QStringLiteral("vid"))).prepend(c);
                 return Reply::envelope(bj::object{{"comment", c.toJson()}});
               });
  server.route(QStringLiteral("POST"), server.api(videos + QStringLiteral("/comments/:cid/delete")),
               [&demo, state](const Request &r) {
                 if (auto refused = checkAccess(demo, r)) return *refused;
                 const QString video = r.param(QStringLiteral("vid")), id = r.param(QStringLiteral("cid"));
                 const auto removed = state->of(video).removeIf([&](const Comment &c) { return c.id == id; });
                 if (!removed) return Reply::error(404, QStringLiteral("评论不存在"), QStringLiteral("not_found"));
                 return Reply::json(200, bj::object{{"code", "success"}});
               });
  for (const char *verb : {"like", "unlike"}) {
    const bool like = QByteArray(verb) == "like";
    server.route(QStringLiteral("POST"), server.api(videos + QStringLiteral("/comments/:cid/") + QLatin1String(verb)),
                 [&demo, state, like](const Request &r) {
                   if (auto refused = checkAccess(demo, r)) return *refused;
                   Comment *c = findComment(*state, r.param(QStringLiteral("vid")), r.param(QStringLiteral("cid")));
                   if (!c) return Reply::error(404, QStringLiteral("评论不存在"), QStringLiteral("not_found"));
                   if (c->liked != like) c->likes += like ? 1 : -1;
                   c->liked = like;
                   return Reply::envelope(bj::object{{"liked", like}, {"digg_count", c->likes}});
                 });
  }
}
