/*
 * Chooses the address a message picture loads from and steers its failures and retries. A new
 * message or context runs recompute(), which settles _displayUrl; requestUrl() and sourceKey()
 * derive from it and _nonce. The picture element answers through reportLoaded() or reportFailed(),
 * and a failure arms a timer that ends in retry() and another recompute(). _generation ties a
 * timer to the cycle that armed it.
 */
#include "features/chat/message_rows/message_image_state.h"

#include <QLoggingCategory>
#include <algorithm>

#include "core/providers/message_provider.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"
#include "features/chat/message_rows/message_media_rules.h"
#include "features/chat/message_rows/message_row_state.h"

namespace mm = message_media;

namespace {

// RFC 2397: "data:[<type>][;base64],<data>", base64 or percent-encoded.
std::optional<QByteArray> decodeDataUrl(const QString &text) {
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  if (comma < 0) return std::nullopt;
  const QString head = text.left(comma);
  const QByteArray body = text.mid(comma + 1).toLatin1();
  if (head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
    // Aborting on errors turns malformed base64 into a failed decode instead of skipping the bad
    // characters and yielding damaged bytes.
    const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
  }
  const QByteArray bytes = QByteArray::fromPercentEncoding(body);
  if (bytes.isEmpty()) return std::nullopt;
  return bytes;
}

// A comparison key, not an address. The row id is part of it because backendFallback() builds its
// address from that id.
QString mediaAddresses(const Message &m) {
  if (!m->media) return m->rowId;
  return QStringList{m->rowId, m->media->proxyUrl, m->media->url, m->media->coverUrl, m->media->urls.join(u'|')}.join(
      u'\n');
}

}  // namespace

MediaUrlContext mediaContextOf(const QObject *object) {
  WindowRuntime *runtime = WindowRuntime::fromObject(object);
  return runtime ? runtime->service<DesktopResourceProxyService>().mediaUrlContext() : MediaUrlContext{};
}

MessageImageState::MessageImageState(QObject *parent) : MediaBoxState(parent) {
  // The box follows the picture: its kind and its (media or measured) ratio.
  connect(this, &MessageImageState::changed, this, &MessageImageState::updateBox);
}
MessageImageState::~MessageImageState() = default;

MessageRowActions *MessageImageState::actions() const { return _actions; }

void MessageImageState::setMessageValue(const QVariant &value) {
  const Message message = value.value<Message>();
  if (message.isSameInstance(_message)) return;
  // A change of identity starts afresh with nonce 0. The same message with new addresses also gets
  // a new cycle, but its nonce goes up, so the picture element sees a new source key. Other
  // changes leave a running retry alone.
  const bool identity = _message->id != message->id || _message->content != message->content ||
                        _message->type != message->type || _message->isMe != message->isMe;
  const bool addresses = mediaAddresses(_message) != mediaAddresses(message);
  _message = message;
  if (identity) {
    resetCycle();
    _nonce = 0;
  } else if (addresses) {
    resetCycle();
    ++_nonce;
    _measuredRatio.reset();
  }
  recompute();
}

void MessageImageState::setActions(MessageRowActions *actions) {
  if (_actions == actions) return;
  if (_actions) disconnect(_actions, nullptr, this, nullptr);
  _actions = actions;
  _conversationId = _actions ? _actions->conversationId() : QString();
  if (_actions)
    connect(_actions, &MessageRowActions::contextChanged, this, [this] {
      // contextChanged can fire for other reasons too; only another conversation ends the current
      // retry cycle.
      if (_actions->conversationId() != _conversationId) {
        _conversationId = _actions->conversationId();
        resetCycle();
        _nonce = 0;
      }
      recompute();
    });
  recompute();
}

void MessageImageState::resetCycle() {
  _failed = false;
  _failedUrl.reset();
  _retryScheduled = false;
  _retryCount = 0;
  _preferBackend = false;
  _reported = false;
  // A timeout armed before this point no longer matches and is ignored. The nonce is left to the
  // callers, which treat it differently.
  ++_generation;
  if (_retryTimer) _retryTimer->stop();
}

QString MessageImageState::backendFallback() const {
  if (!_actions) return {};
  return mm::backendMediaFallbackUrl(_actions->accountId(), _actions->conversationId(), _message->rowId,
                                     mediaContextOf(this));
}

void MessageImageState::recompute() {
  const MediaUrlContext ctx = mediaContextOf(this);
  _sticker = message_row::isStickerMessage(_message);
  const QString source = mm::resolveImageSourceUrl(_message, backendFallback(), _preferBackend);
  _displayUrl = mm::resolveImageUrlForDisplay(mm::absoluteMediaUrl(source, ctx), ctx);
  // recompute() runs often, so a data URL is decoded only when its text changes. A failed decode
  // is remembered as well, and showable() then stays false.
  if (dataUrl() && _displayUrl != _decodedKey) {
    _decodedKey = _displayUrl;
    _decodedBytes = decodeDataUrl(_displayUrl);
  }
  emit changed();
}

bool MessageImageState::showable() const {
  if (_displayUrl.startsWith(QLatin1String("http://")) || _displayUrl.startsWith(QLatin1String("https://")))
    return true;
  return dataUrl() && _decodedKey == _displayUrl && _decodedBytes.has_value();
}

QString MessageImageState::requestUrl() const { return mm::imageRequestUrl(_displayUrl, _nonce, mediaContextOf(this)); }

QString MessageImageState::sourceKey() const {
  const QString request = requestUrl();
  if (_nonce < 1 || dataUrl()) return request;
  QUrl url(request);
  // The fragment is not sent to the server, yet it makes the key differ: nonce 2 gives "#retry2".
  // This covers addresses that imageRequestUrl() leaves without a "_r" parameter.
  url.setFragment(QStringLiteral("retry") + QString::number(_nonce));
  return url.toString(QUrl::FullyEncoded);
}

QString MessageImageState::caption() const { return _sticker ? QString() : mm::mediaCaption(_message); }

double MessageImageState::aspectRatio() const {
  if (_sticker) return mm::resolveMediaAspectRatio(_message->media, 1, 0.6, 1.6);
  // Once known, the loaded picture's own ratio wins over the size stated in the media.
  if (_measuredRatio) return *_measuredRatio;
  return mm::resolveMediaAspectRatio(_message->media, 0.8, 0.5, 2.6);
}

void MessageImageState::reportLoaded(int width, int height) {
  _retryCount = 0;
  _preferBackend = false;
  _reported = false;
  bool changedState = false;
  if (_failed) {
    _failed = false;
    _failedUrl.reset();
    _retryScheduled = false;
    changedState = true;
  }
  // Only the first usable size counts, and zero sizes are kept out of the division. A 1200 by 300
  // picture has ratio 4 and is held at 2.6.
  if (!_sticker && !_measuredRatio && width > 0 && height > 0) {
    _measuredRatio = std::clamp(double(width) / double(height), 0.5, 2.6);
    changedState = true;
  }
  if (changedState) emit changed();
}

void MessageImageState::reportFailed(const QString &error) {
  const QString url = requestUrl();
  qCDebug(lcUi).noquote() << "[chat-image] load failed: " + mm::loggableUrl(url) + " error=" + error;
  if (mm::isBackendMediaUrl(url, mediaContextOf(this)) && !_reported) {
    _reported = true;
    notifyMediaUnavailable();
  }
  // Further reports about a load already marked failed must not use up another retry.
  if (_failed) return;
  _failed = true;
  _failedUrl = url;
  if (_retryCount >= mm::kMaxImageRetries || _retryScheduled) {
    emit changed();
    return;
  }
  // The delay is read before the count goes up: the first failure waits 1200 ms and leaves the
  // count at 1, the fifth waits 30000 ms, and a sixth schedules nothing.
  const int delay = mm::imageRetryDelayMs(_retryCount);
  _scheduledGeneration = _generation;
  ++_retryCount;
  _retryScheduled = true;
  emit changed();
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  if (!runtime) return;
  if (!_retryTimer) {
    _retryTimer = runtime->clock().createTimer();
    _retryTimer->setSingleShot(true);
    // The timer is created and connected once, then reused, so the handler compares members rather
    // than values captured at scheduling time.
    connect(_retryTimer.get(), &Timer::timeout, this, [this] {
      if (_scheduledGeneration != _generation) return;
      _retryScheduled = false;
      if (_failed) retry(true);
    });
  }
  _retryTimer->start(delay);
}

// Both kinds of retry raise the nonce and prefer the backend copy. An automatic one keeps
// _retryCount, which bounds the cycle; a manual one clears it, giving five new attempts. The
// fields must be set before recompute(), which reads _preferBackend.
void MessageImageState::retry(bool automatic) {
  ++_nonce;
  _failed = false;
  _failedUrl.reset();
  _retryScheduled = false;
  _preferBackend = true;
  ++_generation;
  if (_retryTimer) _retryTimer->stop();
  if (!automatic) {
    _retryCount = 0;
    _reported = false;
  }
  recompute();
}

void MessageImageState::notifyMediaUnavailable() {
  const QString conversation = _actions ? _actions->conversationId().trimmed() : QString();
  if (conversation.isEmpty() || _message->rowId.trimmed().isEmpty()) return;
  emit mediaUnavailableReported();
  if (_actions->provider()) _actions->provider()->notifyConversationMediaUnavailable(conversation);
}
