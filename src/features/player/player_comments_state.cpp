/*
 * Turns what the viewer does in the comment column into backend calls and feeds the results into
 * the list model. Actions that need the backend check their guards, then start a detached
 * coroutine that notes _generation and a QPointer to this object before it waits. After the wait
 * it goes on only while the object lives, is not closed and the generation still matches. Rows
 * change by copying a comment, editing the copy and writing it back to _model, while flags, totals
 * and the reply target are announced through changed(). start() has to follow the setting of the
 * inputs, and close() is final.
 */
#include "features/player/player_comments_state.h"

#include <QCoreApplication>
#include <QVariantList>
#include <algorithm>

#include "core/services/api_service.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/player/player_rules.h"

namespace {

// Supplies the static tr() under the context "PlayerComments", so the coroutines and helpers below
// share one translation context.
struct CommentsText {
  Q_DECLARE_TR_FUNCTIONS(PlayerComments)
};

}  // namespace

// The model takes its time from nowMs(), so the ages in the list follow the same clock as the
// comments built here. The lambda may hold a bare this because the model is a member of this
// object.
PlayerCommentsState::PlayerCommentsState(QObject *parent) : QObject(parent) {
  _model.setNow([this] { return nowMs(); });
}

// Covers a pane destroyed without close(): the controller would otherwise keep hooks to it. After
// an earlier close() the call returns at once.
PlayerCommentsState::~PlayerCommentsState() { close(); }

// An attached runtime wins. _runtime is a QPointer, so once that runtime is destroyed the lookup
// through the object is used again. Callers must handle null.
WindowRuntime *PlayerCommentsState::runtime() const {
  if (_runtime) return _runtime;
  return WindowRuntime::fromObject(this);
}

// Without a runtime the system clock stands in, so the model can still ask for the time before the
// pane belongs to a window.
qint64 PlayerCommentsState::nowMs() const {
  WindowRuntime *rt = runtime();
  return rt ? rt->clock().nowMs() : QDateTime::currentMSecsSinceEpoch();
}

// Sets the inputs without loading. start() reads the total and the controller once, so they must
// be set before it; the ids and the token are read when a request is built, so a change applies
// from the next request.
void PlayerCommentsState::setInputs(const QString &accountId, const QString &videoId, const QString &authToken,
                                    int initialTotal, PlayerCommentController *controller) {
  _accountId = accountId;
  _videoId = videoId;
  _authToken = authToken;
  _initialTotal = initialTotal;
  _controller = controller;
  emit inputsChanged();
}

// Before a total is known the loaded rows are counted instead: a total of 0 with 3 rows gives 3.
QString PlayerCommentsState::headerCount() const {
  return player_rules::headerCount(_total >= 1 ? _total : _model.count());
}

QString PlayerCommentsState::replyTargetName() const {
  return _replyTarget ? _replyTarget->displayName(CommentsText::tr("用户")) : QString();
}

void PlayerCommentsState::setEmojiOpen(bool open) {
  if (open == _emojiOpen) return;
  _emojiOpen = open;
  emit changed();
}

// Runs once, as _started is not reset. The initial total is announced before the load, so the
// header has a number while the first page is on its way.
void PlayerCommentsState::start() {
  if (_started) return;
  _started = true;
  _total = _initialTotal;
  if (_controller) {
    // The controller belongs to the stage and can outlive this pane, so the hooks hold a QPointer
    // and check it when called.
    QPointer<PlayerCommentsState> self(this);
    _controller->bind(
        this,
        [self] {
          if (self && !self->_closed) emit self->focusComposerRequested();
        },
        [self] { return self ? self->handleEscape() : false; });
  }
  emit changed();
  load(true);
}

// Setting _closed first makes a repeated call, such as the destructor's, return at once. Raising
// the generation makes coroutines still waiting on the backend stop at their check after the wait.
void PlayerCommentsState::close() {
  if (_closed) return;
  _closed = true;
  ++_generation;
  if (_controller) _controller->unbind(this);
  _emojiOpen = false;
}

// The return value tells the caller whether Escape was used up here; false leaves the key to the
// stage.
bool PlayerCommentsState::handleEscape() {
  if (!_emojiOpen) return false;
  setEmojiOpen(false);
  return true;
}

void PlayerCommentsState::notifyTotal() { emit totalReported(_total); }

// The text is cut to the pane's error length first. Without a runtime there is no window to show a
// toast in, so the error is dropped.
void PlayerCommentsState::toastError(const QString &text) {
  if (WindowRuntime *rt = runtime()) ToastHelper::of(*rt).error(player_rules::friendlyCommentError(text));
}

void PlayerCommentsState::load(bool reset) {
  if (_closed || _loading || _loadingMore) return;
  // A QCoro task runs at once up to its first real wait, so runLoad() has set its loading flag by
  // the time this returns, and a second call meets the guard above.
  runDetached(runLoad(reset), QStringLiteral("player.comments.load"));
}

// Fetches one page. Both outcomes clear the two loading flags; the return after the wait may leave
// them set, because the pane is then closed or gone.
QCoro::Task<void> PlayerCommentsState::runLoad(bool reset) {
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  const qint64 offset = reset ? 0 : _nextOffset;
  const int generation = _generation;
  QPointer<PlayerCommentsState> self(this);
  if (reset) {
    _loading = true;
    _error.clear();
  } else {
    _loadingMore = true;
  }
  emit changed();
  // Taken before the wait, so turning the page into comments afterwards needs no further service.
  const MediaUrlContext ctx = rt->service<DesktopResourceProxyService>().mediaUrlContext();
  std::optional<ApiService::CSCommentPage> page;
  // The message is kept as text rather than shown in the catch block, because the object must
  // first be checked for being alive.
  QString failure;
  try {
    page = co_await rt->service<ApiService>().getCSVideoComments(_accountId, offset, _authToken, _videoId);
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  // self is tested first: the other two conditions read members, which is invalid once the object
  // is destroyed.
  if (!self || _closed || generation != _generation) co_return;
  if (page) {
    // On a reset the comparison list is empty; comparing with the present rows would drop every
    // comment that is already listed, and replaceAll would lose them. When appending, the present
    // rows filter out comments that a shifted page brings again.
    const QList<VideoComment> added = player_rules::newComments(reset ? QList<VideoComment>() : _model.comments(),
                                                                page->comments, nowMs(), ctx);
    if (reset)
      _model.replaceAll(added);
    else
      _model.append(added);
    // The offset comes from the reply, not from the row count, which skipped duplicates and
    // freshly posted comments would put out of step with the backend.
    _nextOffset = page->nextOffset;
    _hasMore = page->hasMore;
    // A page total of 0 or less leaves the known total alone: 42 stays 42.
    if (page->total > 0) _total = int(page->total);
    _loaded = true;
    _error.clear();
    // Both flags fall before changed(), so a handler that asks for the next page from within the
    // signal is not turned away.
    _loading = _loadingMore = false;
    emit changed();
    notifyTotal();
  } else {
    // loaded means that a first answer has come, good or bad. The rows, the offset and hasMore
    // stay as they were, so the next scroll asks for the same page again.
    _loaded = true;
    _error = player_rules::friendlyCommentError(failure);
    _loading = _loadingMore = false;
    emit changed();
  }
}

// With a threshold of 160, a distance of 160 loads the next page and 161 does not.
void PlayerCommentsState::onScrolled(double distanceToEnd) {
  if (_closed || _loading || _loadingMore || !_hasMore) return;
  if (distanceToEnd <= player_rules::kLoadMoreDistance) load(false);
}

// Returns a copy, which stays valid while the caller changes the model. An empty parentId means a
// top-level comment; otherwise the parent's loaded replies are searched.
std::optional<VideoComment> PlayerCommentsState::findComment(const QString &id, const QString &parentId) const {
  if (parentId.isEmpty()) {
    const VideoComment *c = _model.find(id);
    return c ? std::optional<VideoComment>(*c) : std::nullopt;
  }
  const VideoComment *parent = _model.find(parentId);
  if (!parent) return std::nullopt;
  for (const VideoComment &reply : parent->replies)
    if (reply.id == id) return reply;
  return std::nullopt;
}

void PlayerCommentsState::replaceComment(const QString &id, const QString &parentId, const VideoComment &comment) {
  if (parentId.isEmpty()) {
    _model.setAt(_model.indexOf(id), comment);
    return;
  }
  const int at = _model.indexOf(parentId);
  if (at < 0) return;
  // A reply lives inside its parent's row, so the parent is copied, the matching reply swapped in
  // the copy, and the whole parent written back.
  VideoComment parent = _model.comments().at(at);
  for (VideoComment &reply : parent.replies)
    if (reply.id == id) reply = comment;
  _model.setAt(at, parent);
}

// A top-level comment counts towards the pane's total, a reply towards its parent's replyCount.
// Deleting a reply therefore leaves the total unchanged.
void PlayerCommentsState::removeComment(const QString &id, const QString &parentId) {
  if (parentId.isEmpty()) {
    // The total falls only if a row was really removed, so a comment that a reload has already
    // dropped is not subtracted here.
    if (_model.removeId(id) > 0) {
      _total = std::max(0, _total - 1);
      notifyTotal();
    }
  } else if (const int at = _model.indexOf(parentId); at >= 0) {
    VideoComment parent = _model.comments().at(at);
    parent.replies.removeIf([&](const VideoComment &r) { return r.id == id; });
    parent.replyCount = std::max<qint64>(0, parent.replyCount - 1);
    _model.setAt(at, parent);
  }
  // A draft must not stay aimed at a comment that no longer exists.
  if (_replyTarget && _replyTarget->id == id) _replyTarget.reset();
  emit changed();
}

// An open thread closes, a thread with replies in memory opens without a request, and otherwise
// they are fetched. An empty list stands for "not fetched", so a thread whose answer was empty is
// asked for again on its next opening.
void PlayerCommentsState::toggleReplies(const QString &id) {
  if (_closed) return;
  const int at = _model.indexOf(id);
  if (at < 0) return;
  VideoComment c = _model.comments().at(at);
  if (c.loadingReplies) return;
  if (c.repliesOpen) {
    c.repliesOpen = false;
    _model.setAt(at, c);
    return;
  }
  if (!c.replies.isEmpty()) {
    c.repliesOpen = true;
    _model.setAt(at, c);
    return;
  }
  // Marks the row before the request starts; further clicks return at the loadingReplies check
  // until the answer clears it.
  c.loadingReplies = true;
  _model.setAt(at, c);
  runDetached(runReplies(id), QStringLiteral("player.comments.replies"));
}

QCoro::Task<void> PlayerCommentsState::runReplies(QString id) {
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  const int generation = _generation;
  QPointer<PlayerCommentsState> self(this);
  const MediaUrlContext ctx = rt->service<DesktopResourceProxyService>().mediaUrlContext();
  std::optional<ApiService::CSCommentPage> page;
  QString failure;
  try {
    page = co_await rt->service<ApiService>().getCSVideoCommentReplies(_accountId, id, _authToken, _videoId);
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!self || _closed || generation != _generation) co_return;
  const int at = _model.indexOf(id);
  if (page) {
    if (at < 0) co_return;
    VideoComment c = _model.comments().at(at);
    // The answer replaces what is there, so a reply posted during the wait is not shown twice when
    // the answer holds it too.
    c.replies.clear();
    for (const json::object &object : page->comments) {
      VideoComment reply = VideoComment::fromJson(object, nowMs(), ctx);
      // Replies are looked up by id for likes and deletion, so one without an id is left out.
      if (!reply.id.isEmpty()) c.replies.append(reply);
    }
    c.repliesOpen = true;
    c.loadingReplies = false;
    _model.setAt(at, c);
  } else {
    // Clearing the flag lets the next click try again. The toast appears even if the row has gone.
    if (at >= 0) {
      VideoComment c = _model.comments().at(at);
      c.loadingReplies = false;
      _model.setAt(at, c);
    }
    toastError(failure);
  }
}

// Shows the new state at once and hands the untouched copy to runLike() for putting back. Local
// comments and those with a like under way are ignored.
void PlayerCommentsState::toggleLike(const QString &id, const QString &parentId) {
  if (_closed) return;
  const std::optional<VideoComment> before = findComment(id, parentId);
  if (!before || before->isLocal() || before->likePending) return;
  VideoComment changed = *before;
  changed.liked = !before->liked;
  // A count of 7 becomes 8 on liking or 6 on unliking; unliking at 0 stays at 0.
  changed.likeCount = changed.liked ? before->likeCount + 1 : std::max<qint64>(0, before->likeCount - 1);
  changed.likePending = true;
  replaceComment(id, parentId, changed);
  runDetached(runLike(*before, parentId), QStringLiteral("player.comments.like"));
}

// before is the comment as it was ahead of the click, so !before.liked is the state to request.
QCoro::Task<void> PlayerCommentsState::runLike(VideoComment before, QString parentId) {
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  const int generation = _generation;
  QPointer<PlayerCommentsState> self(this);
  QString failure;
  bool ok = false;
  try {
    co_await rt->service<ApiService>().setCSVideoCommentLiked(_accountId, before.id, !before.liked, _authToken,
                                                             _videoId);
    ok = true;
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!self || _closed || generation != _generation) co_return;
  if (ok) {
    // The present version is read again and just its pending flag cleared, so other changes made
    // during the wait, such as an opened thread, survive.
    if (std::optional<VideoComment> now = findComment(before.id, parentId)) {
      now->likePending = false;
      replaceComment(before.id, parentId, *now);
    }
    co_return;
  }
  before.likePending = false;
  replaceComment(before.id, parentId, before);
  toastError(failure);
}

// A local comment goes at once, without a question or a request.
void PlayerCommentsState::requestDelete(const QString &id, const QString &parentId) {
  if (_closed) return;
  const std::optional<VideoComment> comment = findComment(id, parentId);
  if (!comment) return;
  if (comment->isLocal()) {
    removeComment(id, parentId);
    return;
  }
  runDetached(runDelete(id, parentId), QStringLiteral("player.comments.delete"));
}

QCoro::Task<void> PlayerCommentsState::runDelete(QString id, QString parentId) {
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  const int generation = _generation;
  QPointer<PlayerCommentsState> self(this);
  // The dialog can stay open for long and the window may close meanwhile. rt is a plain pointer,
  // so this guard is tested before rt is used after a wait.
  QPointer<WindowRuntime> window(rt);
  bool yes = false;
  if (_confirm) {
    yes = co_await _confirm();
  } else {
    // A dialog that ends without an answer yields no value, which counts as no.
    const std::optional<bool> answer = co_await AppDialog::showConfirm(
        rt, CommentsText::tr("删除这条评论？"), CommentsText::tr("只能删除当前账号发出的评论。"), CommentsText::tr("删除"), CommentsText::tr("取消"), true);
    yes = answer.value_or(false);
  }
  if (!yes || !self || !window || _closed || generation != _generation) co_return;
  QString failure;
  bool ok = false;
  try {
    co_await rt->service<ApiService>().deleteCSVideoComment(_accountId, id, _authToken, _videoId);
    ok = true;
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!self || !window || _closed || generation != _generation) co_return;
  if (!ok) {
    toastError(failure);
    co_return;
  }
  // Unlike a like, the removal waits until the backend has accepted it, so a refusal needs nothing
  // put back.
  removeComment(id, parentId);
  ToastHelper::of(*rt).success(CommentsText::tr("评论已删除"));
}

void PlayerCommentsState::chooseReplyTarget(const QString &id) {
  const VideoComment *c = _model.find(id);
  if (!c || _closed) return;
  // Kept as a copy, so the name and id stay at hand even if a reload drops the row.
  _replyTarget = *c;
  emit changed();
  emit focusComposerRequested();
}

void PlayerCommentsState::clearReplyTarget() {
  if (!_replyTarget) return;
  _replyTarget.reset();
  emit changed();
}

int PlayerCommentsState::codePoints(const QString &text) const { return player_rules::codePoints(text); }

// Example with 153 plain letters, so a surplus of 3: with the caret at 153 the walk back gives
// [150, 153]. With the caret at 2 it runs out after two letters, and the tail [150, 153] is cut
// instead.
QVariantList PlayerCommentsState::surplusRange(const QString &text, int caret) const {
  int surplus = player_rules::codePoints(text) - player_rules::kCommentLimit;
  if (surplus <= 0) return {};
  const qsizetype end = std::clamp<qsizetype>(caret, 0, text.size());
  qsizetype from = end;
  while (surplus > 0 && from > 0) {
    --from;
    // A surrogate pair is one code point but two units, so the walk takes both halves in one step.
    if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate()) --from;
    --surplus;
  }
  if (surplus == 0) return {int(from), int(end)};
  // Not enough before the caret: the tail past the limit goes instead.
  qsizetype keep = 0;
  // Steps over 150 code points and counts their UTF-16 units: 150 letters give 150, and 150 emojis
  // of one pair apiece give 300.
  for (int n = 0; n < player_rules::kCommentLimit && keep < text.size(); ++n)
    keep += (text.at(keep).isHighSurrogate() && keep + 1 < text.size() && text.at(keep + 1).isLowSurrogate()) ? 2 : 1;
  return {int(keep), int(text.size())};
}

QVariantMap PlayerCommentsState::insertEmoji(const QString &text, int selectionStart, int selectionEnd,
                                             const QString &emoji) {
  const player_rules::EmojiInsert result = player_rules::insertEmoji(text, selectionStart, selectionEnd, emoji);
  if (!result.accepted) {
    if (WindowRuntime *rt = runtime()) ToastHelper::of(*rt).warning(CommentsText::tr("评论不能超过 150 个字符"));
    // A refusal hands the original text back; the caret of -1 is no usable position, so accepted
    // has to be checked first.
    return {{QStringLiteral("accepted"), false}, {QStringLiteral("text"), text}, {QStringLiteral("caret"), -1}};
  }
  _recentEmojis = player_rules::withRecentEmoji(_recentEmojis, emoji);
  emit changed();
  return {{QStringLiteral("accepted"), true}, {QStringLiteral("text"), result.text},
          {QStringLiteral("caret"), result.caret}};
}

// The limit applies to the trimmed text, so 150 letters and a trailing line break pass. Blank text
// is ignored without a message.
void PlayerCommentsState::publish(const QString &text) {
  const QString trimmed = text.trimmed();
  if (_closed || trimmed.isEmpty() || _publishing) return;
  if (player_rules::codePoints(trimmed) > player_rules::kCommentLimit) {
    if (WindowRuntime *rt = runtime()) ToastHelper::of(*rt).warning(CommentsText::tr("评论不能超过 150 个字符"));
    return;
  }
  runDetached(runPublish(trimmed), QStringLiteral("player.comments.publish"));
}

QCoro::Task<void> PlayerCommentsState::runPublish(QString text) {
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  const int generation = _generation;
  QPointer<PlayerCommentsState> self(this);
  QPointer<WindowRuntime> window(rt);
  // Copied before the wait, because the viewer may pick or clear a target meanwhile; the answer
  // still goes under the comment it was sent for.
  const std::optional<VideoComment> target = _replyTarget;
  // Worked out before the wait: GCC 12 mishandles a conditional's temporary inside co_await.
  const QString replyId = target ? target->id : QString();
  // Set before the first wait, so a second publish() is turned away from here on.
  _publishing = true;
  emit changed();
  const MediaUrlContext ctx = rt->service<DesktopResourceProxyService>().mediaUrlContext();
  std::optional<json::object> created;
  QString failure;
  bool ok = false;
  try {
    created = co_await rt->service<ApiService>().publishCSVideoComment(_accountId, replyId, text, _authToken, _videoId);
    ok = true;
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!self || !window || _closed || generation != _generation) co_return;
  _publishing = false;
  // published() is not emitted and the reply target stays, so the viewer can send the same text
  // again.
  if (!ok) {
    emit changed();
    toastError(failure);
    co_return;
  }
  const qint64 now = nowMs();
  const qint64 micros = now * 1000;
  // The backend may accept a post without returning the comment; a local one is then built from
  // the sent text, so the post still shows.
  VideoComment comment = created ? VideoComment::fromJson(*created, now, ctx).withFallbackText(text, micros)
                                 : VideoComment::local(text, CommentsText::tr("我"), now, micros);
  if (!target) {
    _model.insertAt(0, comment);
    ++_total;
  } else if (const int at = _model.indexOf(target->id); at >= 0) {
    // Reached only while the parent is still listed. Opening the thread makes the new reply
    // visible at its top; with the parent gone, just the signals and the toast below follow.
    VideoComment parent = _model.comments().at(at);
    parent.replyCount += 1;
    parent.replies.prepend(comment);
    parent.repliesOpen = true;
    _model.setAt(at, parent);
  }
  _replyTarget.reset();
  emit changed();
  notifyTotal();
  emit published(!target);
  ToastHelper::of(*rt).success(target ? CommentsText::tr("回复已发送") : CommentsText::tr("评论已发送"));
}
