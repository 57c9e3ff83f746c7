/*
 * Runs a slide puzzle from loading to its verified token. A load or refresh fetches a challenge,
 * decodes its pictures, fits the geometry to the view's width and arms an expiry timer that
 * fetches the next puzzle. A drag moves knob and piece together and records a track; letting go
 * sends the answer, converted back to the original picture's scale, and ends in verified() or, for
 * a refused answer, failed(). The loading, verifying and verified flags keep these steps from
 * overlapping. The controller can go away while a coroutine waits, so its members are touched
 * again only after a check that it still exists.
 */
#include "features/auth/slide_captcha_controller.h"

#include <algorithm>

#include "core/l10n/app_strings.h"
#include "core/providers/app_locale_provider.h"
#include "core/services/captcha_service.h"
#include "core/services/device_fingerprint_service.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

SlideCaptchaController::SlideCaptchaController(QObject *parent) : QObject(parent) {
  // The first load waits one turn so the view can set autoLoad and its width first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // An explicit load() made before this turn has set _loadRequested, so the puzzle is not
        // fetched twice.
        if (_autoLoad && !_loadRequested) load();
      },
      Qt::QueuedConnection);
}

SlideCaptchaController::~SlideCaptchaController() { _active = false; }

void SlideCaptchaController::setRuntime(WindowRuntime *runtime) { _runtime = runtime; }

WindowRuntime *SlideCaptchaController::runtime() const {
  // The lookup is repeated on each call until a window is found, since the object may not be
  // attached to one yet.
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

void SlideCaptchaController::setEnglish(bool english) {
  // An unset optional equals neither true nor false, so the first call goes through even with
  // false.
  if (_english == english) return;
  _english = english;
  emit stateChanged();
}

// The explicit setting wins, then the window's locale provider, then AppStrings. Without a window
// the Chinese texts are used.
bool SlideCaptchaController::english() const {
  if (_english) return *_english;
  WindowRuntime *rt = runtime();
  if (!rt) return false;
  if (auto *locale = rt->find<AppLocaleProvider>()) return locale->isEnglish();
  return AppStrings::isEnglish(rt);
}

QString SlideCaptchaController::t(const char16_t *zh, const char16_t *en) const {
  return english() ? QString::fromUtf16(en) : QString::fromUtf16(zh);
}

void SlideCaptchaController::setAutoLoad(bool value) {
  // This changes the flag alone; turning it on after the constructor's queued call has run starts
  // no load.
  if (value == _autoLoad) return;
  _autoLoad = value;
  emit stateChanged();
}

double SlideCaptchaController::sliderY() const {
  return _challenge ? double(_challenge->challengeData.sliderY.value_or(0)) : 0.0;
}

int SlideCaptchaController::expiryRemainingMs() const {
  // -1 stands for no running timer, which keeps it apart from a timer with 0 ms left.
  return _expiryTimer && _expiryTimer->isActive() ? _expiryTimer->remainingMs() : -1;
}

void SlideCaptchaController::setAvailableWidth(double width) {
  if (width == _availableWidth) return;
  _availableWidth = width;
  _resolveGeometry();
}

void SlideCaptchaController::_resolveGeometry() {
  // W: the available width capped at 310 (310 when unbounded or unknown).
  double w = _availableWidth;
  // The negated comparison also catches NaN, for which w > 0 is false. With the cap of 310, a
  // width of 500 becomes 310 and 280 stays 280.
  if (!(w > 0) || !std::isfinite(w)) w = kMaxWidth;
  w = std::min(w, kMaxWidth);
  const bool widthChanged = w != _renderWidth;
  _renderWidth = w;
  // The scale depends on the challenge's picture size, so without a challenge the geometry is left
  // as it is.
  if (_challenge) {
    _geometry = SlideCaptchaGeometry::resolve(w, double(_challenge->challengeData.width),
                                              double(_challenge->challengeData.height));
  }
  if (!_lastLoggedWidth || *_lastLoggedWidth != w) {
    _lastLoggedWidth = w;
    qCDebug(lcAuth).noquote() << QStringLiteral("滑块验证码尺寸: W=%1 scale=%2 offsetX=%3 offsetY=%4")
                                     .arg(w)
                                     .arg(_geometry.scale)
                                     .arg(_geometry.offsetX)
                                     .arg(_geometry.offsetY);
  }
  // Done after the new width and geometry are stored, so that the offset is held within the
  // current maxOffset(). A new puzzle at the same width does not move the knob here.
  if (widthChanged) _setOffsets(std::clamp(_sliderOffset, 0.0, maxOffset()));
  emit geometryChanged();
}

std::optional<QByteArray> SlideCaptchaController::decodePicture(const QString &text) {
  QString base64;
  if (text.startsWith(QStringLiteral("data:image"))) {
    // Without a comma lastIndexOf gives -1, so the whole text is kept; its colon is no base64
    // character and the decoding below then fails.
    base64 = text.mid(text.lastIndexOf(u',') + 1);
  } else if (text.startsWith(QStringLiteral("http://")) || text.startsWith(QStringLiteral("https://"))) {
    return std::nullopt;  // remote pictures are not fetched
  } else {
    base64 = text;
  }
  // Strict decoding rejects the whole text at the first foreign character instead of skipping it.
  // Surrounding white space would count as one, hence the trim.
  auto decoded = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
  return decoded.decoded;
}

namespace {
QString dataUrlOf(const std::optional<QByteArray> &bytes) {
  if (!bytes) return {};
  // The view draws the decoded bytes; the MIME type is sniffed by the image reader.
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes->toBase64());
}
}  // namespace

void SlideCaptchaController::_acceptChallenge(GenerateCaptchaResponse challenge) {
  const ChallengeData &data = challenge.challengeData;
  qCDebug(lcAuth).noquote() << QStringLiteral("收到滑块验证码: session=%1 type=%2 bg=%3 piece=%4 sliderY=%5 size=%6x%7")
                                   .arg(challenge.sessionId, challenge.captchaType)
                                   .arg(data.backgroundImage ? data.backgroundImage->size() : 0)
                                   .arg(data.sliderImage ? data.sliderImage->size() : 0)
                                   .arg(data.sliderY.value_or(0))
                                   .arg(data.width)
                                   .arg(data.height);
  // A picture absent from the new puzzle leaves the one decoded before in place.
  if (data.backgroundImage) _backgroundBytes = decodePicture(*data.backgroundImage);
  // A picture that is present but cannot be decoded does replace the old one: the bytes become
  // empty and so does the source.
  if (data.sliderImage) _pieceBytes = decodePicture(*data.sliderImage);
  _backgroundSource = dataUrlOf(_backgroundBytes);
  _pieceSource = dataUrlOf(_pieceBytes);
  // data refers into challenge, so it must not be read after this move. _resolveGeometry() reads
  // the picture size from _challenge and therefore has to come after it.
  _challenge = std::move(challenge);
  _resolveGeometry();
  emit picturesChanged();
}

void SlideCaptchaController::_startExpiryTimer() {
  _stopExpiryTimer();
  // A lifetime of zero or less means no automatic refresh.
  if (!_challenge || _challenge->expiresIn <= 0) return;
  WindowRuntime *rt = runtime();
  if (!rt) return;
  _expiryTimer = rt->clock().createTimer();
  _expiryTimer->setSingleShot(true);
  connect(_expiryTimer.get(), &Timer::timeout, this,
          [this] { runDetached(_autoRefresh(), QStringLiteral("SlideCaptcha.autoRefresh")); });
  // The refresh comes one second before the expiry: 60 s gives 59000 ms. The cap of 24 hours,
  // 86400000 ms, keeps the value within an int.
  _expiryTimer->start(int(std::min<qint64>((_challenge->expiresIn - 1) * 1000, 24LL * 3600 * 1000)));
}

void SlideCaptchaController::_stopExpiryTimer() {
  if (_expiryTimer) _expiryTimer->stop();
  _expiryTimer.reset();
}

void SlideCaptchaController::_snack(const QString &text, int ms, bool error) {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  if (error)
    ToastHelper::of(*rt).error(text, ms);
  else
    ToastHelper::of(*rt).info(text, ms);
}

void SlideCaptchaController::_setOffsets(double offset) {
  // Both offsets are compared because they can differ: a successful check moves the knob to the
  // end and leaves the piece.
  if (offset == _sliderOffset && offset == _pieceOffset) return;
  _sliderOffset = offset;
  _pieceOffset = offset;
  emit offsetChanged();
}

// Apart from the offset signal this announces nothing; the caller emits stateChanged() once its
// own flags are set too.
void SlideCaptchaController::_reset() {
  _isVerified = false;
  _isFailed = false;
  _message.reset();
  _setOffsets(0);
  _track.clear();
}

void SlideCaptchaController::deactivate() {
  _active = false;
  _stopExpiryTimer();
}

// --- loading ---------------------------------------------------------------------------

void SlideCaptchaController::load() {
  // Tells the constructor's queued call that a load was already asked for.
  _loadRequested = true;
  runDetached(_loadCaptcha(), QStringLiteral("SlideCaptcha.load"));
}

// Gets the device fingerprint first, then the challenge made for it. The fingerprint is kept for
// later loads and for the check of the answer; if getting it fails it stays unset, and the next
// load tries again.
QCoro::Task<void> SlideCaptchaController::_loadCaptcha() {
  QPointer<SlideCaptchaController> self(this);
  WindowRuntime *rt = runtime();
  if (!_shown() || !rt) co_return;
  // The window is used again after the first wait, so it needs a guard of its own besides the one
  // for the controller.
  QPointer<WindowRuntime> rtGuard(rt);
  _isLoading = true;
  _loadError.reset();
  emit stateChanged();
  try {
    if (!_deviceFingerprint) {
      const QString fingerprint = co_await rt->service<DeviceFingerprintService>().getOrCreate();
      if (!self || !rtGuard) co_return;
      _deviceFingerprint = fingerprint;
    }
    // The page may have gone while the fingerprint was fetched; no challenge is requested then.
    if (!_shown()) co_return;
    const QString fingerprint = *_deviceFingerprint;
    GenerateCaptchaResponse challenge =
        co_await rt->service<CaptchaService>().generateCaptcha(fingerprint, CaptchaDifficulty::medium);
    if (!self || !_shown()) co_return;
    _isLoading = false;
    _loadError.reset();
    _acceptChallenge(std::move(challenge));
    _startExpiryTimer();
    emit stateChanged();
  } catch (const std::exception &e) {
    // A failure can also arrive after the controller is gone, so the same check comes before any
    // member is written.
    if (!self || !_shown()) co_return;
    const QString text = displayText(exceptionText(e));
    _isLoading = false;
    _loadError = text;
    emit stateChanged();
    _snack(t(u"加载验证码失败: ", u"Failed to load the captcha: ") + text, 4000, true);
  }
}

namespace {
// Drops the bool so that a refresh can be started as a Task<void> when nobody waits for its
// result.
QCoro::Task<void> discard(QCoro::Task<bool> task) { co_await std::move(task); }
}  // namespace

void SlideCaptchaController::refresh() {
  runDetached(discard(refreshPuzzle()), QStringLiteral("SlideCaptcha.refresh"));
}

// Swaps the current puzzle for a new one by its session. The result is true only when a new
// challenge was accepted; a call made without a puzzle, during a load or a check, or after success
// returns false and changes nothing.
QCoro::Task<bool> SlideCaptchaController::refreshPuzzle() {
  QPointer<SlideCaptchaController> self(this);
  WindowRuntime *rt = runtime();
  if (!_shown() || !rt || !_challenge || _isLoading || _isVerifying || _isVerified) co_return false;
  _isLoading = true;
  _loadError.reset();
  // The knob goes home and the old track is dropped at once, before the reply, so nothing from the
  // old puzzle is carried into the new one.
  _reset();
  _stopExpiryTimer();
  emit stateChanged();
  const QString sessionId = _challenge->sessionId;
  try {
    GenerateCaptchaResponse next = co_await rt->service<CaptchaService>().refreshCaptcha(sessionId);
    if (!self || !_shown()) co_return false;
    _isLoading = false;
    _loadError.reset();
    _acceptChallenge(std::move(next));
    _startExpiryTimer();
    emit stateChanged();
    co_return true;
  } catch (const std::exception &e) {
    if (!self || !_shown()) co_return false;
    // The old puzzle and its pictures stay, and unlike a failed load this leaves _loadError empty:
    // the toast alone carries the message.
    _isLoading = false;
    emit stateChanged();
    _snack(t(u"刷新验证码失败: ", u"Failed to refresh the captcha: ") + displayText(exceptionText(e)), 4000, true);
    co_return false;
  }
}

QCoro::Task<void> SlideCaptchaController::_autoRefresh() {
  QPointer<SlideCaptchaController> self(this);
  if (!_shown() || _isVerified || _isLoading || _isVerifying || !_challenge) co_return;
  const bool refreshed = co_await refreshPuzzle();
  // The notice about the expiry is left out when the refresh failed, as refreshPuzzle() has then
  // shown its own error.
  if (!self || !_shown() || !refreshed) co_return;
  _snack(t(u"验证码已过期，已自动刷新", u"The captcha expired and was refreshed automatically"), 2000, false);
}

// --- dragging --------------------------------------------------------------------------

void SlideCaptchaController::handleStart(double windowX) {
  if (!_shown() || _isVerified || _isLoading || _isVerifying) return;
  WindowRuntime *rt = runtime();
  _isDragging = true;
  // The start position is the zero point of the drag; handleMove() measures from it, so both must
  // get the same kind of coordinate.
  _dragStartX = windowX;
  _isFailed = false;
  _message.reset();
  _track.clear();
  _dragStartedAt = rt ? rt->clock().nowMs() : Clock::system()->nowMs();
  emit stateChanged();
}

void SlideCaptchaController::handleMove(double windowX) {
  if (!_isDragging || _isVerified || _isVerifying) return;
  // With a start at 100, a pointer at 180 gives an offset of 80, and one at 90 gives 0 rather than
  // -10.
  _setOffsets(std::clamp(windowX - _dragStartX, 0.0, maxOffset()));
  // The track keeps the raw pointer position, not the clamped offset, so it goes on growing while
  // the knob rests at an end.
  _track.append(CaptchaTrackPoint{windowX, 0});
}

void SlideCaptchaController::handleEnd() {
  if (!_isDragging || _isVerified || _isVerifying || !_challenge) return;
  runDetached(_verify(), QStringLiteral("SlideCaptcha.verify"));
}

QCoro::Task<void> SlideCaptchaController::_verify() {
  QPointer<SlideCaptchaController> self(this);
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  Clock &clock = rt->clock();
  // Both flags change before the first wait, so a second handleEnd() or a late move during the
  // check is ignored.
  _isDragging = false;
  _isVerifying = true;
  emit stateChanged();

  // Milliseconds become seconds: a drag of 1500 ms is sent as 1.5.
  const double verifyTime = _dragStartedAt ? double(clock.nowMs() - *_dragStartedAt) / 1000.0 : 0.0;
  // The offset is in view pixels; the answer has to be in those of the original picture, whatever
  // width it was drawn at.
  const qint64 answerX = _geometry.toOriginalDragX(std::clamp(_sliderOffset, 0.0, maxOffset()));
  const qint64 answerY = _challenge->challengeData.sliderY.value_or(0);
  // Session, track and fingerprint are copied, so the request does not depend on members that may
  // change or vanish while it runs.
  const QString sessionId = _challenge->sessionId;
  const QList<CaptchaTrackPoint> track = _track;
  const std::optional<QString> fingerprint = _deviceFingerprint;
  qCDebug(lcAuth).noquote()
      << QStringLiteral("提交滑块验证: offset=%1 answer=(%2,%3)").arg(_sliderOffset).arg(answerX).arg(answerY);
  try {
    const VerifyCaptchaResponse reply = co_await rt->service<CaptchaService>().verifyCaptcha(
        sessionId, answerX, answerY, track, verifyTime, fingerprint);
    if (!self || !_shown()) co_return;
    qCDebug(lcAuth).noquote() << QStringLiteral("滑块验证结果: success=%1 message=%2 risk=%3")
                                     .arg(reply.success)
                                     .arg(reply.message)
                                     .arg(reply.riskScore);
    const QString token = reply.token.value_or(QString()).trimmed();
    // Success without a usable token counts as a failure: a blank one is empty after the trim and
    // leads to the message below.
    if (reply.success && !token.isEmpty()) {
      _isVerified = true;
      _isVerifying = false;
      _sliderOffset = maxOffset();  // the piece stays where it was let go
      emit offsetChanged();
      _stopExpiryTimer();
      emit stateChanged();
      // The verified state stays visible for a moment before the owner is told. _isVerified is
      // already set, so no drag or refresh can start meanwhile.
      co_await clock.sleep(kAcceptDelayMs);
      if (!self || !_shown()) co_return;
      emit verified(token);
      co_return;
    }
    _message = reply.success
                   ? t(u"验证码凭据无效，请刷新后重新验证", u"Captcha credentials are invalid. Refresh and try again.")
                   : reply.message;
    _isFailed = true;
    _isVerifying = false;
    emit stateChanged();
    // The refusal and its message are shown for a while; then the knob goes home, and the owner
    // hears of it last.
    co_await clock.sleep(kFailResetMs);
    if (!self || !_shown()) co_return;
    _setOffsets(0);
    _isFailed = false;
    emit stateChanged();
    emit failed();
  } catch (const std::exception &e) {
    // An exception ends the try block before its own reset, so the flags are set here and the knob
    // is sent back below.
    if (!self || !_shown()) co_return;
    _isFailed = true;
    _isVerifying = false;
    _message = t(u"验证失败: ", u"Verification failed: ") + displayText(exceptionText(e));
    emit stateChanged();
  }
  // A failed call: the knob returns home without telling the owner.
  if (!self || !_shown() || !_isFailed) co_return;
  // A refused answer does not get this far, because its branch has already cleared _isFailed.
  co_await clock.sleep(kFailResetMs);
  if (!self || !_shown()) co_return;
  _setOffsets(0);
  _isFailed = false;
  emit stateChanged();
}
