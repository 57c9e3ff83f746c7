// The player window's reads and writes of a shared TikTok video and its comments. These
// requests do not go through the window's shared REST client: each one is a one-off
// request that carries the bearer token the player window was handed, reports no
// connectivity, and asks the backend to close the connection when it is done.
#include <QPointer>
#include <QUrl>

#include "core/services/api_service.h"
#include "core/services/http_query.h"
#include "core/services/network_access.h"
#include "core/window/window_runtime.h"

namespace {

const QString kTokenGone = QStringLiteral("登录状态已失效，请回到工作台重新打开");
// 24 hours, 86,400,000 ms, which fits an int. It stands in the send slot of HttpTimeouts, so in
// practice only the connect and receive limits end a request.
constexpr int kNoSendLimitMs = 24 * 3600 * 1000;

// The backend's `error`, else its `message` when `error` is absent or null, trimmed; empty
// when the failure carries no JSON object.
QString playerFailureText(const HttpFailure &failure) {
  if (!failure.response()) return {};
  const json::object *body = failure.response()->map();
  if (!body) return {};
  const json::value *v = json::find(*body, "error");
  // Only an absent or null `error` gives way to `message`. An `error` that is present but blank
  // yields an empty text, and the callers then show their own.
  if (!v || v->is_null()) v = json::find(*body, "message");
  if (!v || v->is_null()) return {};
  return ApiService::textForm(*v).trimmed();
}

// The account id in a comment body: a number when it reads as one, else the trimmed text.
json::value accountIdValue(const QString &accountId) {
  const QString t = accountId.trimmed();
  bool ok = false;
  // toLongLong also fails on overflow: "123" becomes the number 123, while "acc-1" and a number of
  // 20 nines stay text.
  const qint64 n = t.toLongLong(&ok);
  if (ok) return n;
  return json::str(t);
}

// Passes only the video id through pathSegment. Segments in `rest` are added as given, so a caller
// has to escape any that come from outside, as commentPath does.
QString videoPath(const QString &videoId, const QStringList &rest = {}) {
  QStringList segments{QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("videos"),
                       http_path::pathSegment(videoId)};
  segments += rest;
  return http_path::join(segments);
}

// A blank video or comment id would leave an empty segment ("//") in the path.
void requireIds(const QString &videoId, const QString &commentId = QStringLiteral("-")) {
  // The default "-" for the comment id is simply not blank, so calls about the video alone pass
  // the second test.
  if (videoId.trimmed().isEmpty() || commentId.trimmed().isEmpty())
    throw AppException(QStringLiteral("评论信息不完整"));
}

// requireIds tests the trimmed id but does not change it, so the spaces have to be removed again
// here.
QString commentsPath(const QString &videoId) { return videoPath(videoId.trimmed(), {QStringLiteral("comments")}); }

QString commentPath(const QString &videoId, const QString &commentId, const QString &operation) {
  return videoPath(videoId.trimmed(),
                   {QStringLiteral("comments"), http_path::pathSegment(commentId.trimmed()), operation});
}

// A negative offset becomes 0. The explicit qint64 is needed because std::max cannot deduce one
// type from a qint64 and an int literal.
QList<QPair<QString, QString>> offsetQuery(qint64 offset) {
  return {{QStringLiteral("offset"), QString::number(std::max<qint64>(offset, 0))}};
}

// Always holds a body; the optional is only the type csPlayerRequest takes. publishCSVideoComment
// adds its own fields to the result.
std::optional<json::object> accountBody(const QString &accountId) {
  json::object body;
  body["account_id"] = accountIdValue(accountId);
  return body;
}

}  // namespace

// The limits are read when a request is built, so a change affects later requests and not one
// already running. getCSSharedVideo uses the video limit, csPlayerRequest the comment limit, and
// both use the connect limit.
void ApiService::setPlayerTimeouts(int connectMs, int videoReceiveMs, int commentReceiveMs) {
  _playerConnectMs = connectMs;
  _playerVideoReceiveMs = videoReceiveMs;
  _playerCommentReceiveMs = commentReceiveMs;
}

// Never fails: missing or malformed fields fall back to an empty list, no further page and a total
// of 0.
ApiService::CSCommentPage ApiService::parseCSCommentPage(const json::object &data) {
  CSCommentPage page;
  if (const json::array *comments = json::asArray(json::find(data, "comments"))) {
    for (const json::value &element : *comments) {
      if (const json::object *comment = element.if_object()) page.comments.append(*comment);
    }
  }
  const json::value *hasMore = json::find(data, "has_more");
  // Only a JSON true counts; the text "true" or the number 1 reads as false.
  page.hasMore = hasMore && hasMore->is_bool() && hasMore->get_bool();
  // Accepts a number or a text that reads as a whole number. Null, other text and values beyond 64
  // bits give no value, so each field chooses its own fallback.
  auto textInt = [&](const char *key) -> std::optional<qint64> {
    const json::value *v = json::find(data, key);
    if (!v || v->is_null()) return std::nullopt;
    bool ok = false;
    const qint64 n = textForm(*v).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
  };
  page.nextOffset = textInt("offset").value_or(page.comments.size());
  page.total = textInt("total").value_or(0);
  return page;
}

namespace {

// Both callers fill this by position, so the order of the fields matters. A `body` without a value
// means a request with neither body nor Content-Type, and `token` is expected trimmed and not
// blank.
struct PlayerCall {
  QByteArray method;
  QString path;
  QList<QPair<QString, QString>> query;
  std::optional<json::object> body;
  QString token;
  HttpTimeouts timeouts;
};

// `restBase` and `call` are taken by value because a coroutine outlives the expression that
// started it. `runtime` is only a reference and must stay alive until the reply is in.
QCoro::Task<HttpResponse> sendPlayerRequest(WindowRuntime &runtime, QString restBase, PlayerCall call) {
  HttpRequest request;
  request.method = call.method;
  request.path = call.path;
  QUrl url(restBase + call.path);
  // The query is already percent-encoded, so StrictMode keeps QUrl from repairing it a second
  // time, and Latin-1 suits its ASCII bytes. An empty query is skipped, which avoids a bare "?" at
  // the end of the URL.
  if (!call.query.isEmpty()) url.setQuery(QString::fromLatin1(http_query::encode(call.query)), QUrl::StrictMode);
  request.url = url;
  request.timeouts = call.timeouts;
  request.headers.append({QByteArray("Authorization"), "Bearer " + call.token.toUtf8()});
  request.headers.append({QByteArray("Accept"), QByteArray("application/json")});
  request.headers.append({QByteArray("Connection"), QByteArray("close")});
  if (call.body) {
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    request.body = json::serialize(*call.body);
  }
  // A client of its own for this one request; it goes when the request has ended.
  auto client = std::make_unique<HttpClient>(runtime.service<NetworkAccess>().manager(), runtime.clock());
  // Awaiting here keeps this frame, and the client in it, alive until the reply has come. Passing
  // on the inner task unawaited would destroy the client while its request was running.
  co_return co_await client->send(std::move(request));
}

}  // namespace

QCoro::Task<json::object> ApiService::getCSSharedVideo(QString accountId, QString token, QString videoId) {
  const QString account = accountId.trimmed(), video = videoId.trimmed(), bearer = token.trimmed();
  if (account.isEmpty() || video.isEmpty()) throw AppException(QStringLiteral("视频信息不完整"));
  if (bearer.isEmpty()) throw AppException(kTokenGone);
  PlayerCall call{
      "GET",        videoPath(video), {{QStringLiteral("account_id"), account}},
      std::nullopt, bearer,           HttpTimeouts{_playerConnectMs, kNoSendLimitMs, _playerVideoReceiveMs}};
  // Declared outside the try so that only the request itself is covered: the format error thrown
  // further down keeps its own text. Exceptions other than HttpFailure pass through unchanged.
  HttpResponse reply;
  try {
    reply = co_await sendPlayerRequest(_runtime, restBase(), std::move(call));
  } catch (const HttpFailure &failure) {
    const QString text = playerFailureText(failure);
    throw AppException(text.isEmpty() ? QStringLiteral("视频暂时打不开，请稍后再试") : text);
  }
  // The reply must be an object with an object under `data`, which may be empty. `code` is not
  // consulted.
  const json::object *map = reply.map();
  const json::object *data = map ? json::asObject(json::find(*map, "data")) : nullptr;
  if (!data) throw AppException(QStringLiteral("视频详情格式无效"));
  co_return *data;
}

// The one way out for all comment calls: it checks the arguments, adds the account to the query,
// sends, and reduces the reply to its `data`. The account is in the query of POST requests too,
// although their body names it as well.
QCoro::Task<json::object> ApiService::csPlayerRequest(QString accountId, QByteArray method, QString path, QString token,
                                                      std::optional<json::object> body,
                                                      QList<QPair<QString, QString>> query) {
  const QString account = accountId.trimmed(), bearer = token.trimmed();
  // An empty segment in the path means an id was missing, so this also stops callers that did not
  // go through requireIds.
  if (account.isEmpty() || path.contains(QLatin1String("//"))) throw AppException(QStringLiteral("评论信息不完整"));
  if (bearer.isEmpty()) throw AppException(kTokenGone);
  QList<QPair<QString, QString>> fullQuery{{QStringLiteral("account_id"), account}};
  // An entry of the caller replaces one of the same name, so no name appears twice. Account 7 with
  // offset 0 gives account_id=7 and offset=0.
  for (const auto &entry : query) {
    bool replaced = false;
    for (auto &existing : fullQuery) {
      if (existing.first == entry.first) {
        existing.second = entry.second;
        replaced = true;
      }
    }
    if (!replaced) fullQuery.append(entry);
  }
  PlayerCall call{method,          path,   fullQuery,
                  std::move(body), bearer, HttpTimeouts{_playerConnectMs, kNoSendLimitMs, _playerCommentReceiveMs}};
  HttpResponse reply;
  try {
    reply = co_await sendPlayerRequest(_runtime, restBase(), std::move(call));
  } catch (const HttpFailure &failure) {
    const QString text = playerFailureText(failure);
    throw AppException(text.isEmpty() ? QStringLiteral("评论暂时不可用，请稍后再试") : text);
  }
  if (const json::object *map = reply.map()) {
    // An object under `data` is enough whatever the code says. A strict success without one gives
    // an empty map, which suits actions that have nothing to return; anything else is a format
    // error.
    if (const json::object *data = json::asObject(json::find(*map, "data"))) co_return *data;
    if (isStrictSuccessCode(*map)) co_return json::object();
  }
  throw AppException(QStringLiteral("评论数据格式无效"));
}

QCoro::Task<ApiService::CSCommentPage> ApiService::getCSVideoComments(QString accountId, qint64 offset, QString token,
                                                                      QString videoId) {
  requireIds(videoId);
  json::object data = co_await csPlayerRequest(accountId, QByteArray("GET"), commentsPath(videoId), token, std::nullopt,
                                               offsetQuery(offset));
  co_return parseCSCommentPage(data);
}

// Always asks from offset 0, so only the first page of replies is read, though the result still
// carries `hasMore` and `nextOffset`.
QCoro::Task<ApiService::CSCommentPage> ApiService::getCSVideoCommentReplies(QString accountId, QString commentId,
                                                                            QString token, QString videoId) {
  requireIds(videoId, commentId);
  json::object data =
      co_await csPlayerRequest(accountId, QByteArray("GET"), commentPath(videoId, commentId, QStringLiteral("replies")),
                               token, std::nullopt, offsetQuery(0));
  co_return parseCSCommentPage(data);
}

// Returns the new comment when the backend sends it back. No value means the comment was accepted
// but not returned; failures are thrown.
QCoro::Task<std::optional<json::object>> ApiService::publishCSVideoComment(QString accountId, QString replyId,
                                                                           QString text, QString token,
                                                                           QString videoId) {
  requireIds(videoId);
  std::optional<json::object> body = accountBody(accountId);
  (*body)["text"] = json::str(text.trimmed());
  // Without a reply id the key is left out altogether.
  if (const QString reply = replyId.trimmed(); !reply.isEmpty()) (*body)["reply_id"] = json::str(reply);
  json::object data =
      co_await csPlayerRequest(accountId, QByteArray("POST"), commentsPath(videoId), token, std::move(body));
  if (const json::object *comment = json::asObject(json::find(data, "comment"))) co_return *comment;
  co_return std::nullopt;
}

// Deletion is a POST to the "delete" operation, so the account can travel in a JSON body as with
// the other writes. The result is empty when the backend only confirms.
QCoro::Task<json::object> ApiService::deleteCSVideoComment(QString accountId, QString commentId, QString token,
                                                           QString videoId) {
  requireIds(videoId, commentId);
  co_return co_await csPlayerRequest(accountId, QByteArray("POST"),
                                     commentPath(videoId, commentId, QStringLiteral("delete")), token,
                                     accountBody(accountId));
}

// `liked` is the state wanted and chooses the operation, "like" or "unlike"; the body is the same
// for both. The request therefore does not depend on the state before it.
QCoro::Task<json::object> ApiService::setCSVideoCommentLiked(QString accountId, QString commentId, bool liked,
                                                             QString token, QString videoId) {
  requireIds(videoId, commentId);
  co_return co_await csPlayerRequest(
      accountId, QByteArray("POST"),
      commentPath(videoId, commentId, liked ? QStringLiteral("like") : QStringLiteral("unlike")), token,
      accountBody(accountId));
}
