// The workspace's row and composer actions: the reply the composer prepares, appeals, and
// the pictures, voice messages and shared videos sent from the composer.
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/services/desktop_actions.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/chat_image_compressor.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/dialogs/delivery_appeal_dialog.h"
#include "features/chat/message_list/message_list_scroll_state.h"
#include "features/chat/workspace/chat_pane_state.h"
#include "features/chat/workspace/chat_workspace_state.h"

// ---- row and composer actions -----------------------------------------------------------------

namespace {

// Upper bound for the picked file as read, before any shrinking; kSendLimitBytes is a separate
// threshold that decides whether the loading notice appears.
constexpr qint64 kMaxImageBytes = chat_image::kMaxInputBytes;  // 25 MiB
constexpr qint64 kMaxAudioBytes = 10'485'760;                  // 10 MiB
const QLatin1String kTikTokDomain("tiktok.com");

// A picked file as a local path ("file:" URLs too).
QString localPath(const QString &file) {
  // A plain path such as "/tmp/a.png" has no "file" scheme, so isLocalFile() is false and the text
  // goes back unchanged.
  const QUrl url(file);
  return url.isLocalFile() ? url.toLocalFile() : file;
}

// The file's bytes, or none when it cannot be read or holds more than `limit` + 1 bytes
// (enough to tell "too large" from "within the limit").
std::optional<QByteArray> readPicked(const QString &path, qint64 limit) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte past the limit bounds the memory used and still shows an excess: with a limit of
  // 10'485'760, a larger file comes back as 10'485'761 bytes and the caller rejects it by size.
  QByteArray bytes = f.read(limit + 1);
  // A short or empty read is not an error by itself, so the device's error state is what separates
  // a failed read from a small file.
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// Accepts ASCII digits only, so digits of other scripts and an empty text are refused.
bool onlyDigits(const QString &text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

// One line for the composer's reply bar: line breaks and runs of spaces in the content collapse to
// single spaces. Pictures, voice messages and videos get a fixed label even when their content is
// not empty, and without a target the result is empty.
QString ChatWorkspaceState::replyTargetText() const {
  if (!_replyTarget) return {};
  const Message &m = *_replyTarget;
  const QString text = m->content.simplified();
  switch (m->type) {
    case MessageType::image:
      return tr("[图片]");
    case MessageType::audio:
      return tr("[语音]");
    case MessageType::video:
      return tr("[视频]");
    default:
      break;
  }
  return text.isEmpty() ? tr("[消息]") : text;
}

// Asked after a co_await, when the operator may have moved to another conversation, so that an
// outcome appears only where it belongs. A blank id matches nothing, not even a blank current id.
bool ChatWorkspaceState::stillShows(const QString &conversationId) const {
  return !conversationId.trimmed().isEmpty() && _view.conversationId.trimmed() == conversationId.trimmed();
}

void ChatWorkspaceState::scrollAfterSend() { _scroll->followEnd(); }

// Looks only among the rows the list shows now; an id not found there leaves the present reply
// target as it is. The target is set and announced before the list scrolls and the composer takes
// the focus.
void ChatWorkspaceState::replyTo(const QString &messageId) {
  const QString id = messageId.trimmed();
  if (id.isEmpty()) return;
  for (const Message &m : _scroll->shownMessages()) {
    if (m->id.trimmed() != id) continue;
    _replyTarget = m;
    emit replyTargetChanged();
    scrollAfterSend();
    emit composerFocusRequested();
    return;
  }
}

// Signals only when there was a target, so repeated calls cause no needless updates.
void ChatWorkspaceState::cancelReply() {
  if (!_replyTarget) return;
  _replyTarget.reset();
  emit replyTargetChanged();
}

// Drops the reply only if it points at this very message; a reply to another one stays.
void ChatWorkspaceState::forgetReplyTarget(const QString &messageId) {
  if (_replyTarget && (*_replyTarget)->id.trimmed() == messageId.trimmed()) cancelReply();
}

void ChatWorkspaceState::appealMessage(const QString &messageId) {
  runDetached(runAppeal(_view.paneAccountId, _view.conversationId, messageId), QStringLiteral("chatWorkspace.appeal"));
}

// Walks the provider's list from its end and appeals the first message that allows it, so with two
// failed messages the one nearer the end is taken. The toast appears only when none qualifies.
void ChatWorkspaceState::appealLatestFailed() {
  const QList<Message> messages = _mp ? _mp->getMessages(_view.conversationId) : QList<Message>();
  for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
    if (it->canAppeal()) {
      appealMessage((*it)->id);
      return;
    }
  }
  if (ToastHelper *toasts = ToastHelper::of(this))
    toasts->warning(tr("当前没有可申诉的失败消息，请重新发送以复现内容风控。"));
}

// The ids are taken by value so that they live in the coroutine's frame and keep naming the
// conversation the appeal began in, even if the view changes while the dialog is open.
QCoro::Task<void> ChatWorkspaceState::runAppeal(QString accountId, QString conversationId, QString messageId) {
  QPointer<ChatWorkspaceState> self(this);
  if (!_auth || !_auth->canSendMessages()) {
    showTip(tr("当前客服账号没有提交申诉的权限"), true);
    co_return;
  }
  if (!_mp) co_return;
  const QString id = messageId.trimmed();
  std::optional<Message> found;
  // The message is looked up again by id, so canAppeal() is judged on what the provider holds now
  // rather than on the row that was clicked.
  for (const Message &m : _mp->getMessages(conversationId)) {
    if (m->id.trimmed() == id) {
      found = m;
      break;
    }
  }
  if (!found || !found->canAppeal()) {
    if (ToastHelper *toasts = ToastHelper::of(this)) toasts->warning(tr("该消息当前不支持申诉，请刷新会话后重试"));
    co_return;
  }
  bool submitted = false;
  try {
    submitted = co_await appealFailedMessage(this, *_mp, accountId, conversationId, id);
  } catch (const std::exception &e) {
    // The dialog shows the submit's failures itself; anything else ends the appeal quietly.
    qWarning("appeal dialog failed: %s", e.what());
  }
  // The workspace may be gone once the dialog closes, so self is tested before any use. A dialog
  // that threw leaves submitted false and ends here without the success toast.
  if (!self || !submitted) co_return;
  if (ToastHelper *toasts = ToastHelper::of(self))
    toasts->success(tr("申诉已提交，平台将进行审核；审核期间请勿重复发送相同内容"));
}

// Either returns between 1 and `limit` bytes or shows one composer message and returns none, so
// callers simply stop on an empty result. A missing file reports size 0, passes the first check
// and then ends as unreadable.
std::optional<QByteArray> ChatWorkspaceState::readForSend(const QString &path, qint64 limit, const QString &failed,
                                                          const QString &tooLarge, const QString &unreadable) {
  // The size the file system reports is checked before reading, and the bytes read after
  // (the file may have grown in between).
  if (QFileInfo(path).size() > limit) {
    showComposerFeedback(failed, tooLarge, true);
    return std::nullopt;
  }
  std::optional<QByteArray> bytes = readPicked(path, limit);
  // An empty file counts as unreadable, which keeps zero-byte messages from reaching the provider.
  if (!bytes || bytes->isEmpty()) {
    showComposerFeedback(failed, unreadable, true);
    return std::nullopt;
  }
  if (bytes->size() > limit) {
    showComposerFeedback(failed, tooLarge, true);
    return std::nullopt;
  }
  return bytes;
}

void ChatWorkspaceState::sendImageFile(const QString &file) {
  if (!_pane->composerAllowed() || _view.conversationId.isEmpty()) return;
  // The account and conversation are fixed at this moment; switching conversations during the send
  // does not redirect the picture.
  runDetached(runImageSend(_view.paneAccountId, _view.conversationId, localPath(file)),
              QStringLiteral("chatWorkspace.sendImage"));
}

void ChatWorkspaceState::sendAudioFile(const QString &file) {
  if (!_pane->composerAllowed() || _view.conversationId.isEmpty()) return;
  runDetached(runAudioSend(_view.paneAccountId, _view.conversationId, localPath(file)),
              QStringLiteral("chatWorkspace.sendAudio"));
}

void ChatWorkspaceState::shareVideo(const QString &value) {
  if (!_pane->composerAllowed() || _view.conversationId.isEmpty()) return;
  runDetached(runShareVideo(_view.paneAccountId, _view.conversationId, value.trimmed()),
              QStringLiteral("chatWorkspace.shareVideo"));
}

// Reads the file, prepares the picture, then sends it, with a suspension at each of the last two
// steps. After each one, self and mp must be tested again before use, as either object may have
// been destroyed meanwhile.
QCoro::Task<void> ChatWorkspaceState::runImageSend(QString accountId, QString conversationId, QString path) {
  QPointer<ChatWorkspaceState> self(this);
  QPointer<MessageProvider> mp(_mp);
  const QString failed = tr("图片发送失败");
  const QString tooLarge = tr("图片不能超过 25MB，请压缩或更换图片");
  const QFileInfo info(path);
  if (path.trimmed().isEmpty()) co_return;
  const std::optional<QByteArray> bytes = readForSend(path, kMaxImageBytes, failed, tooLarge, tr("无法读取所选图片"));
  if (!bytes) co_return;
  PreparedChatImage prepared;
  try {
    // Only a picture that must be shrunk takes long enough for a notice.
    std::function<void()> closeNotice;
    if (bytes->size() > chat_image::kSendLimitBytes) {
      if (ToastHelper *toasts = ToastHelper::of(this)) closeNotice = toasts->loading(tr("正在处理图片…"));
    }
    // The inner try closes the loading notice on failure as well, then passes the exception on to
    // the handlers below; without it the notice would stay on screen.
    try {
      prepared = co_await prepareChatImageForSend(*bytes, info.fileName());
    } catch (...) {
      if (closeNotice) closeNotice();
      throw;
    }
    if (closeNotice) closeNotice();
  } catch (const ChatImagePreparationException &e) {
    if (self) self->showComposerFeedback(failed, e.message(), true);
    co_return;
  } catch (const std::exception &e) {
    if (self && self->stillShows(conversationId))
      self->showComposerFeedback(failed, displayText(exceptionText(e)), true);
    co_return;
  }
  // Only the objects are checked here, not the conversation on view: a send already under way goes
  // on after the operator has moved to another chat.
  if (!self || !mp) co_return;
  try {
    co_await mp->sendImageMessage(accountId, prepared.bytes, conversationId, prepared.fileName);
  } catch (const std::exception &e) {
    if (self && self->stillShows(conversationId))
      self->showComposerFeedback(failed, displayText(exceptionText(e)), true);
    co_return;
  }
  // After a switch the send has still succeeded, but neither the notice nor the scroll may touch
  // the other conversation.
  if (!self || !self->stillShows(conversationId)) co_return;
  self->showComposerFeedback(tr("图片已发送"), QString(), false);
  self->scrollAfterSend();
}

QCoro::Task<void> ChatWorkspaceState::runAudioSend(QString accountId, QString conversationId, QString path) {
  QPointer<ChatWorkspaceState> self(this);
  QPointer<MessageProvider> mp(_mp);
  const QString failed = tr("语音发送失败");
  const QString tooLarge = tr("语音源文件不能超过 10MB");
  const QFileInfo info(path);
  if (path.trimmed().isEmpty()) co_return;
  const std::optional<QByteArray> bytes =
      readForSend(path, kMaxAudioBytes, failed, tooLarge, tr("无法读取所选语音文件"));
  if (!bytes) co_return;
  // No co_await comes before this line, so the workspace can still be used directly; after the
  // send it must go through self.
  showComposerFeedback(tr("正在处理语音…"), QString(), false, true);
  if (!mp) co_return;
  try {
    co_await mp->sendAudioMessage(accountId, *bytes, conversationId, info.fileName());
  } catch (const std::exception &e) {
    if (self && self->stillShows(conversationId))
      self->showComposerFeedback(failed, displayText(exceptionText(e)), true);
    co_return;
  }
  if (!self || !self->stillShows(conversationId)) co_return;
  self->showComposerFeedback(tr("语音已发送"), QString(), false);
  self->scrollAfterSend();
}

// Unlike the file sends, this one is awaited by its caller and reports refusals and send failures
// by throwing, so the caller has to handle them. Only success is shown here.
QCoro::Task<void> ChatWorkspaceState::sendRecordedVoice(QByteArray bytes, QString fileName, int durationMs) {
  QPointer<ChatWorkspaceState> self(this);
  QPointer<MessageProvider> mp(_mp);
  // Copied before the suspension because _view may describe another conversation by the time the
  // send returns.
  const QString accountId = _view.paneAccountId;
  const QString conversationId = _view.conversationId;
  if (!_pane->composerAllowed() || conversationId.isEmpty() || !mp) throw AppException(tr("当前不可发送消息"));
  if (bytes.isEmpty()) throw AppException(tr("录音文件为空，请重新录制"));
  if (bytes.size() > kMaxAudioBytes) throw AppException(tr("语音源文件不能超过 10MB"));
  // A negative duration is sent as 0, so -5 becomes 0 and 3200 stays 3200.
  co_await mp->sendAudioMessage(accountId, bytes, conversationId, fileName, qint64(std::max(0, durationMs)));
  if (!self || !self->stillShows(conversationId)) co_return;
  self->showComposerFeedback(tr("语音已发送"), QString(), false);
  self->scrollAfterSend();
}

QCoro::Task<void> ChatWorkspaceState::runShareVideo(QString accountId, QString conversationId, QString value) {
  QPointer<ChatWorkspaceState> self(this);
  QPointer<MessageProvider> mp(_mp);
  if (value.isEmpty()) co_return;
  // Passes any text containing the domain in whatever letter case, or a run of ASCII digits such
  // as "7301"; "abc" stops here with a hint. The value arrives trimmed from shareVideo, so outer
  // spaces do not spoil the digit test.
  if (!value.contains(kTikTokDomain, Qt::CaseInsensitive) && !onlyDigits(value)) {
    showComposerFeedback(tr("请输入公开 TikTok 视频链接或 item_id"), QString(), true);
    co_return;
  }
  if (!mp) co_return;
  try {
    co_await mp->sendShareVideoMessage(accountId, conversationId, value);
  } catch (const std::exception &e) {
    if (self && self->stillShows(conversationId))
      self->showComposerFeedback(tr("视频转发失败"), displayText(exceptionText(e)), true);
    co_return;
  }
  if (!self || !self->stillShows(conversationId)) co_return;
  self->showComposerFeedback(tr("视频已转发"), QString(), false);
  self->scrollAfterSend();
}

void ChatWorkspaceState::openImage(const QString &url) {
  const QUrl u(url.trimmed());
  const QString scheme = u.scheme().toLower();
  // Only web addresses go on to the desktop; a "file:" URL, another scheme or a text without a
  // scheme is dropped without a message.
  if (!u.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) return;
  if (WindowRuntime *rt = WindowRuntime::fromObject(this)) rt->service<DesktopActionsPort>().openUrl(u);
}
