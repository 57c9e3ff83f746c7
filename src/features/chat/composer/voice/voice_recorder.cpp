/*
 * Picks the recorder that a window records with, and implements a recorder driven by a script
 * instead of a microphone. An installed factory takes precedence over the voice media module, and
 * when the module yields no recorder an AppException is thrown. The scripted recorder logs each
 * start, pause, resume, stop and cancel before it looks at the script, so a step that is scripted
 * to fail still shows up in the log.
 */
#include "voice_recorder.h"

#include <QDir>
#include <QFile>

#include "core/utils/app_exception.h"
#include "core/window/window_runtime.h"
#include "features/chat/voice_media/voice_media_loader.h"

VoiceRecording::VoiceRecording(WindowRuntime &) {}

std::unique_ptr<VoiceRecorder> VoiceRecording::createRecorder() const {
  // The factory's result is returned as it is; the module is not tried after it.
  if (_factory) return _factory();
  if (auto recorder = voice_media::createRecorder()) return recorder;
  // The panel shows its general "could not start" text for this.
  throw AppException(QStringLiteral("Voice recording unavailable: ") + voice_media::ensureLoaded());
}

QString VoiceRecording::tempFolder() const { return _tempFolder.isEmpty() ? QDir::tempPath() : _tempFolder; }

// ---- the scripted recorder ------------------------------------------------------------------

FakeVoiceRecorder::FakeVoiceRecorder(std::shared_ptr<Script> script)
    : _script(script ? std::move(script) : std::make_shared<Script>()) {}

FakeVoiceRecorder::~FakeVoiceRecorder() = default;

QCoro::Task<bool> FakeVoiceRecorder::hasPermission() { co_return _script->permission; }

bool FakeVoiceRecorder::hasInputDevice() { return _script->hasDevice; }

QCoro::Task<void> FakeVoiceRecorder::start(QString path) {
  calls << QStringLiteral("start ") + path;
  if (!_script->startError.isEmpty()) throw AppException(_script->startError);
  // Stored only past the scripted failure, so on a fresh recorder a failed start leaves no path
  // and stop() then answers an empty text.
  _path = path;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw AppException(QStringLiteral("Cannot write file"));
  co_return;
}

QCoro::Task<void> FakeVoiceRecorder::pause() {
  calls << QStringLiteral("pause");
  if (!_script->pauseError.isEmpty()) throw AppException(_script->pauseError);
  co_return;
}

QCoro::Task<void> FakeVoiceRecorder::resume() {
  calls << QStringLiteral("resume");
  if (!_script->resumeError.isEmpty()) throw AppException(_script->resumeError);
  co_return;
}

QCoro::Task<QString> FakeVoiceRecorder::stop() {
  calls << QStringLiteral("stop");
  if (!_script->stopError.isEmpty()) throw AppException(_script->stopError);
  const QString path = _path;
  if (path.isEmpty()) co_return QString();
  // A negative size also removes the empty file that start() created.
  if (_script->bytes < 0) {
    QFile::remove(path);
  } else {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      QByteArray data(qsizetype(_script->bytes), '\0');
      // A repeatable pattern: bytes 0, 1 and 2 are 7, 38 and 69, and at index 9 the value 286
      // wraps to 30.
      for (qsizetype i = 0; i < data.size(); ++i) data[i] = char(i * 31 + 7);
      file.write(data);
    }
  }
  co_return _script->answersPath ? path : QString();
}

void FakeVoiceRecorder::cancel() { calls << QStringLiteral("cancel"); }

double FakeVoiceRecorder::levelDbfs() {
  if (!_script->levelError.isEmpty()) throw AppException(_script->levelError);
  return _script->levelDbfs;
}
