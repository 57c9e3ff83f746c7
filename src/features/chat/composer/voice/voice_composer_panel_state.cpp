/*
 * Records a voice clip and sends it, moving the panel through idle, recording, paused, ready and
 * sending. The public calls check the stage and start detached coroutines, which drive the
 * recorder and set the next stage once it has answered. As the panel may be destroyed during a
 * wait, those coroutines hold a QPointer to it and test it before touching members again.
 * _filePath names the clip the panel owns and has to delete, and the stopwatch, not the recorder,
 * measures its length. Errors are kept as callables, so their words can be made again after a
 * language switch.
 */
#include "voice_composer_panel_state.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/window/window_runtime.h"
#include "features/chat/message_rows/follow_ui_language.h"
#include "features/chat/workspace/chat_workspace_state.h"
#include "voice_recorder.h"

using voice::Stage;

namespace {

// A start refused before the recorder runs (no permission, no microphone): its text is
// shown as it is.
class StartRefused : public std::exception {
 public:
  // Keeps the function and not just its words, so the panel can store it as its error and have the
  // text said again in another language.
  explicit StartRefused(QString (*words)()) : words(words), _utf8(words().toUtf8()) {}
  const char *what() const noexcept override { return _utf8.constData(); }
  QString (*words)();

 private:
  // Owns the bytes what() points to; a temporary would be gone before the caller read them.
  QByteArray _utf8;
};

}  // namespace

// Fills the meter at once, so that sampleAmplitude() has a first entry to remove.
VoiceComposerPanelState::VoiceComposerPanelState(QObject *parent) : QObject(parent) { resetLevels(); }

// The panel goes away: whatever was recorded and not sent is dropped.
VoiceComposerPanelState::~VoiceComposerPanelState() {
  if (_tick) _tick->stop();
  if (!_filePath.isEmpty()) QFile::remove(_filePath);
  if (_recorder) {
    _recorder->cancel();
    // A recorder may still have a wait pending on its own signals: it goes on the next turn.
    _recorder.release()->deleteLater();
  }
}

ChatWorkspaceState *VoiceComposerPanelState::workspaceState() const { return _ws; }

void VoiceComposerPanelState::setWorkspaceState(ChatWorkspaceState *ws) {
  // The stage, the footer and the error are said again in a new language.
  followUiLanguage(this, _languageConnection, &VoiceComposerPanelState::changed);
  if (_ws == ws) return;
  _ws = ws;
  emit inputsChanged();
}

QString VoiceComposerPanelState::timeText() const {
  // Idle reads as zero whatever _elapsedMs still holds.
  return voice::formatDuration(_stage == Stage::idle ? 0 : _elapsedMs);
}

QString VoiceComposerPanelState::footerText() const {
  if (_stage == Stage::ready) return voice::sizeText(_fileBytes);
  return tr("自动转码 · 最长60秒");
}

bool VoiceComposerPanelState::canUpload() const {
  // Closed while a clip is being recorded or sent.
  return _stage == Stage::idle || _stage == Stage::paused || _stage == Stage::ready;
}

bool VoiceComposerPanelState::tickRunning() const { return _tick && _tick->isActive(); }

WindowRuntime *VoiceComposerPanelState::runtime() const {
  // A runtime set explicitly wins over the one found from the object.
  return _runtime ? _runtime : WindowRuntime::fromObject(this);
}

qint64 VoiceComposerPanelState::nowMs() const {
  WindowRuntime *rt = runtime();
  // Without a runtime the system clock serves, so the stopwatch works either way.
  return (rt ? rt->clock() : *Clock::system()).nowMs();
}

// Creates the recorder on first use and keeps it for later clips. It throws when there is no
// runtime, so the coroutines call it inside their try blocks.
VoiceRecorder *VoiceComposerPanelState::recorder() {
  if (!_recorder) {
    WindowRuntime *rt = runtime();
    if (!rt) throw AppException(QStringLiteral("No recording device available"));
    _recorder = rt->service<VoiceRecording>().createRecorder();
  }
  return _recorder.get();
}

void VoiceComposerPanelState::resetLevels() {
  _levels = QList<qreal>(voice::kLevelCount, voice::kLevelFloor);
  emit levelsChanged();
}

// ---- the recording clock --------------------------------------------------------------------

qint64 VoiceComposerPanelState::stopwatchMs() const {
  // Finished stretches plus the running one, where a start of -1 means stopped. After 3000 ms of
  // recording, a pause and 2000 ms more it gives 5000. The lower bound of 0 keeps a clock that was
  // set back from shortening the total.
  return _stopwatchAccum + (_stopwatchStartedAt >= 0 ? std::max<qint64>(0, nowMs() - _stopwatchStartedAt) : 0);
}
void VoiceComposerPanelState::stopwatchStart() {
  // A second start is ignored, as it would lose the time since the first.
  if (_stopwatchStartedAt < 0) _stopwatchStartedAt = nowMs();
}
void VoiceComposerPanelState::stopwatchStop() {
  // The total has to be taken before the start is cleared, or the running stretch would be lost.
  // Stopping twice changes nothing, which runFinish() relies on when it ends a paused recording.
  _stopwatchAccum = stopwatchMs();
  _stopwatchStartedAt = -1;
}
void VoiceComposerPanelState::stopwatchReset() {
  _stopwatchAccum = 0;
  _stopwatchStartedAt = -1;
}

void VoiceComposerPanelState::startTicking() {
  // The old timer is stopped and replaced, so two never tick at once and the new one comes from
  // the current runtime's clock.
  if (_tick) _tick->stop();
  WindowRuntime *rt = runtime();
  _tick = (rt ? rt->clock() : *Clock::system()).createTimer();
  _tick->setSingleShot(false);
  connect(_tick.get(), &Timer::timeout, this, &VoiceComposerPanelState::onTick);
  _tick->start(voice::kTickMs);
}

void VoiceComposerPanelState::stopTicking() {
  // Stops the timer without destroying it: this can run inside its own timeout, when onTick() ends
  // the recording at the limit.
  if (_tick) _tick->stop();
}

void VoiceComposerPanelState::onTick() {
  if (_stage != Stage::recording && _stage != Stage::paused) return;
  // Read from the stopwatch rather than counted in ticks, so late or missed ticks do not make the
  // shown time drift.
  _elapsedMs = int(stopwatchMs());
  emit changed();
  if (_elapsedMs >= voice::kMaxRecordingMs) {
    finishRecording();
    // No sample is taken once the limit has ended the recording.
    return;
  }
  if (_stage == Stage::recording) sampleAmplitude();
}

void VoiceComposerPanelState::sampleAmplitude() {
  if (!_recorder || _stage != Stage::recording) return;
  double dbfs = 0;
  try {
    dbfs = _recorder->levelDbfs();
  } catch (...) {
    // A level that cannot be read costs one bar of the meter, not the recording.
    return;
  }
  // One out, one in: the list keeps its kLevelCount entries, oldest first.
  _levels.removeFirst();
  _levels.append(voice::meterValue(voice::levelFromDbfs(dbfs)));
  emit levelsChanged();
}

// ---- start ----------------------------------------------------------------------------------

void VoiceComposerPanelState::startRecording() {
  if (_starting || _stage == Stage::recording) return;
  if (_stage != Stage::idle) return;  // only the idle stage offers the record button
  // The stage stays idle until the recorder runs, so this flag is what stops a second press during
  // the permission question. Each way out of runStart() that still has a panel clears it.
  _starting = true;
  _error = nullptr;
  emit changed();
  runDetached(runStart(), QStringLiteral("voicePanel.start"));
}

QCoro::Task<void> VoiceComposerPanelState::runStart() {
  QPointer<VoiceComposerPanelState> self(this);
  try {
    VoiceRecorder *rec = recorder();
    const bool allowed = co_await rec->hasPermission();
    if (!self) co_return;
    if (!allowed) throw StartRefused(&voice::permissionDeniedText);
    if (!rec->hasInputDevice()) throw StartRefused(&voice::noMicrophoneText);
    const QString folder = runtime() ? runtime()->service<VoiceRecording>().tempFolder() : QString();
    if (folder.isEmpty()) throw AppException(QStringLiteral("No temporary folder"));
    const QString path = voice::recordingPath(folder, nowMs());
    // Stored before the recorder starts, so that the failure branch and the destructor can find a
    // file it has already begun.
    _filePath = path;
    co_await rec->start(path);
    if (!self) co_return;
    stopwatchReset();
    // Counted from here, after the recorder has started, so its start-up time is not part of the
    // clip's length.
    stopwatchStart();
    resetLevels();
    startTicking();
    _stage = Stage::recording;
    _elapsedMs = 0;
    _durationMs = 0;
    _fileBytes = 0;
    _starting = false;
    emit changed();
    emit recordingChanged(true);
  } catch (const StartRefused &e) {
    // This handler must come before the std::exception one, which would also catch a StartRefused
    // and wrap its text as a recording failure.
    qDebug().noquote() << "Voice recording start failed: " + QString::fromUtf8(e.what());
    if (!self) co_return;
    _starting = false;
    _stage = Stage::idle;
    // Only the function pointer is kept; the exception itself ends with this handler.
    _error = e.words;
    emit changed();
  } catch (const std::exception &e) {
    const QString text = exceptionText(e);
    qDebug().noquote() << "Voice recording start failed: " + text;
    if (!self) co_return;
    // A file the recorder may have begun is not kept.
    if (!_filePath.isEmpty()) QFile::remove(_filePath);
    _filePath.clear();
    stopTicking();
    stopwatchReset();
    _starting = false;
    _stage = Stage::idle;
    _error = [text] { return voice::recordingFailureText(text); };
    emit changed();
  }
}

// ---- pause and resume -----------------------------------------------------------------------

void VoiceComposerPanelState::togglePause() {
  if (_toggling || (_stage != Stage::recording && _stage != Stage::paused)) return;
  runDetached(runTogglePause(), QStringLiteral("voicePanel.togglePause"));
}

QCoro::Task<void> VoiceComposerPanelState::runTogglePause() {
  QPointer<VoiceComposerPanelState> self(this);
  // Blocks another toggle until the recorder answers, because the stage changes only after the
  // wait.
  _toggling = true;
  if (_stage == Stage::recording) {
    // The clock stops before the recorder is asked, so the time the pause itself takes is not
    // counted.
    stopwatchStop();
    stopTicking();
    _elapsedMs = int(stopwatchMs());
    try {
      co_await recorder()->pause();
    } catch (...) {
      // The clock stands still either way.
    }
    if (!self) co_return;
    _toggling = false;
    if (_stage != Stage::recording) co_return;  // finished or dropped meanwhile
    _stage = Stage::paused;
    emit changed();
    co_return;
  }
  QString failure;
  try {
    co_await recorder()->resume();
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!self) co_return;
  _toggling = false;
  if (_stage != Stage::paused) co_return;
  if (!failure.isEmpty()) {
    // The panel stays paused with its clip, so the operator can try to resume again or finish.
    _error = [failure] { return voice::recordingFailureText(failure); };
    emit changed();
    co_return;
  }
  // The clock runs again only after the recorder has resumed, so a failed or slow resume adds no
  // time.
  stopwatchStart();
  startTicking();
  _stage = Stage::recording;
  emit changed();
}

// ---- finish ---------------------------------------------------------------------------------

void VoiceComposerPanelState::finishRecording() {
  // Reached from the operator and from the time limit in onTick(). The stage does not change until
  // the recorder has stopped, so _finishing is what keeps a second call out.
  if (_finishing || (_stage != Stage::recording && _stage != Stage::paused)) return;
  _finishing = true;
  emit changed();
  runDetached(runFinish(), QStringLiteral("voicePanel.finish"));
}

QCoro::Task<void> VoiceComposerPanelState::runFinish() {
  QPointer<VoiceComposerPanelState> self(this);
  stopTicking();
  stopwatchStop();
  // Fixed before the wait, so the time the recorder takes to stop does not lengthen the clip.
  const qint64 elapsed = stopwatchMs();
  // A copy, because discardRecording() can clear _filePath during the wait.
  const QString started = _filePath;
  try {
    const QString answered = co_await recorder()->stop();
    if (!self) co_return;
    // The recorder may answer with a path of its own; a blank answer means the path it was started
    // with.
    const QString path = answered.trimmed().isEmpty() ? started : answered;
    const QFileInfo info(path);
    // A missing file counts as 0 bytes, leaving keepsClip() to decide on it together with the
    // length.
    const qint64 size = !path.isEmpty() && info.exists() ? info.size() : 0;
    _finishing = false;
    if (!voice::keepsClip(!path.isEmpty(), elapsed, size)) {
      if (!path.isEmpty()) QFile::remove(path);
      // When the recorder answered with another path, a rejected clip may have left two files.
      if (!started.isEmpty() && started != path) QFile::remove(started);
      _stage = Stage::idle;
      _filePath.clear();
      _elapsedMs = 0;
      _durationMs = 0;
      _fileBytes = 0;
      _error = &voice::tooShortText;
      resetLevels();
      emit changed();
      emit recordingChanged(false);
      co_return;
    }
    _stage = Stage::ready;
    _filePath = path;
    _fileBytes = size;
    _durationMs = int(elapsed);
    _elapsedMs = int(elapsed);
    _error = nullptr;
    emit changed();
    emit recordingChanged(false);
  } catch (const std::exception &e) {
    const QString text = exceptionText(e);
    if (!self) co_return;
    // The half-written file is of no use: it goes with its path.
    if (!started.isEmpty()) QFile::remove(started);
    _finishing = false;
    _stage = Stage::idle;
    _filePath.clear();
    _elapsedMs = 0;
    _durationMs = 0;
    _fileBytes = 0;
    _error = [text] { return voice::recordingFailureText(text); };
    resetLevels();
    emit changed();
    emit recordingChanged(false);
  }
}

// ---- send -----------------------------------------------------------------------------------

void VoiceComposerPanelState::sendRecording() {
  if (_stage != Stage::ready || _filePath.isEmpty()) return;
  runDetached(runSend(), QStringLiteral("voicePanel.send"));
}

QCoro::Task<void> VoiceComposerPanelState::runSend() {
  QPointer<VoiceComposerPanelState> self(this);
  // The copy lets the file be removed after the send even if the panel is gone by then.
  const QString path = _filePath;
  const QFileInfo info(path);
  // Drops the clip and returns to idle with an error, for recordings that cannot be sent at all.
  // It captures this without a check, which holds because it is used only before the first await.
  auto backToIdle = [this](QString (*error)()) {
    if (!_filePath.isEmpty()) QFile::remove(_filePath);
    _filePath.clear();
    _stage = Stage::idle;
    _elapsedMs = 0;
    _durationMs = 0;
    _fileBytes = 0;
    _error = error;
    resetLevels();
    emit changed();
  };
  if (!info.exists()) {
    backToIdle(&voice::expiredText);
    co_return;
  }
  // The size the file system reports is checked before reading, the bytes read after.
  QByteArray bytes;
  if (info.size() <= voice::kMaxSendBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      backToIdle(&voice::expiredText);
      co_return;
    }
    // One byte more than the limit is enough to notice a file that grew after its size was read,
    // without loading all of it.
    bytes = file.read(voice::kMaxSendBytes + 1);
  }
  // The size is tested again because an oversized file was never read: its empty buffer must not
  // be reported as an empty recording.
  if (bytes.isEmpty() && info.size() <= voice::kMaxSendBytes) {
    backToIdle(&voice::emptyRecordingText);
    co_return;
  }
  if (info.size() > voice::kMaxSendBytes || bytes.size() > voice::kMaxSendBytes) {
    // The stage stays ready and the file is kept, so the operator sees the reason and decides what
    // to do with the clip.
    _error = &voice::tooLargeText;
    emit changed();
    co_return;
  }
  // From here until the send ends, discardRecording() does nothing and canUpload() is false, so
  // the clip is not dropped under way.
  _stage = Stage::sending;
  _error = nullptr;
  emit changed();
  const QString fileName = voice::recordingFileName(nowMs());
  QString failure;
  try {
    co_await send(bytes, fileName, _durationMs);
  } catch (const std::exception &e) {
    failure = voice::sendFailureText(exceptionText(e));
  }
  if (!failure.isEmpty()) {
    if (!self) co_return;
    // Back to ready with the file untouched, so the same clip can be sent again.
    _stage = Stage::ready;
    _error = [failure] { return failure; };
    emit changed();
    co_return;
  }
  // Comes before the check on the panel, since the sent clip is no longer needed whether or not
  // the panel still exists.
  QFile::remove(path);
  if (!self) co_return;
  if (_filePath == path) _filePath.clear();
  emit closeRequested();
}

QCoro::Task<void> VoiceComposerPanelState::send(QByteArray bytes, QString fileName, int durationMs) {
  if (_sender) {
    // The copy keeps the callable alive for the whole wait, even if the panel and its _sender are
    // destroyed meanwhile.
    const Sender sender = _sender;
    co_await sender(std::move(bytes), std::move(fileName), durationMs);
    co_return;
  }
  QPointer<ChatWorkspaceState> ws(_ws);
  // Reaches runSend() as a failed send, so the clip stays ready.
  if (!ws) throw AppException(voice::sendingUnavailableText());
  co_await ws->sendRecordedVoice(std::move(bytes), std::move(fileName), durationMs);
}

// ---- discard --------------------------------------------------------------------------------

void VoiceComposerPanelState::discardRecording(bool closePanel) {
  if (_stage == Stage::sending) return;  // the clip is on its way
  stopTicking();
  stopwatchReset();
  // The recorder is told to cancel before the file is removed, so it is not left writing to a path
  // the panel has given up.
  if (_recorder) _recorder->cancel();
  const QString path = _filePath;
  _filePath.clear();
  if (!path.isEmpty()) QFile::remove(path);
  emit recordingChanged(false);
  if (closePanel) {
    // The file is already gone here; the stage and counters are left as they are, since the panel
    // is about to close.
    emit closeRequested();
    return;
  }
  _stage = Stage::idle;
  _elapsedMs = 0;
  _durationMs = 0;
  _fileBytes = 0;
  resetLevels();
  emit changed();
}
