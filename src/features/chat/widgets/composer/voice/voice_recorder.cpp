/*
 * Records voice messages to a file, either through Qt Multimedia or through a scripted recorder
 * that logs its calls and fails or answers as its script says. In the real one, start, pause,
 * resume and stop each ask the recorder for a state and then wait in waitFor until it is reached,
 * throwing AppException on failure. A separate meter reads the input level from the time recording
 * has begun until stop or cancel. VoiceRecording picks the recorder, preferring a factory when one
 * is set.
 */
#include "voice_recorder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioSource>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <cmath>

#include <qcoro/qcorosignal.h>

#include "core/utils/app_exception.h"
#include "core/window/window_runtime.h"

namespace {

using namespace std::chrono_literals;

// Records with Qt Multimedia: a capture session with the default audio input and a media
// recorder writing AAC. The input level comes from a second, light reader of the same
// device (16-bit mono), as the recorder itself reports none.
class MultimediaVoiceRecorder final : public VoiceRecorder {
 public:
  MultimediaVoiceRecorder() {
    // Only stores the text; waitFor turns it into an exception in the coroutine that is waiting or
    // in the next one that waits.
    connect(&_recorder, &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString &text) { _error = text; });
  }
  ~MultimediaVoiceRecorder() override { cancel(); }

  QCoro::Task<bool> hasPermission() override {
    // This Qt release has no permission query; a refusal by the system shows as a failing
    // start whose text names it.
    co_return true;
  }

  bool hasInputDevice() override { return !QMediaDevices::audioInputs().isEmpty(); }

  QCoro::Task<void> start(QString path) override {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) throw AppException(QStringLiteral("No audio input device"));
    _input = std::make_unique<QAudioInput>(device);
    _session.setAudioInput(_input.get());
    _session.setRecorder(&_recorder);
    QMediaFormat format;
    format.setFileFormat(QMediaFormat::AAC);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    _recorder.setMediaFormat(format);
    _recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    _recorder.setAudioBitRate(64'000);
    _recorder.setAudioSampleRate(44'100);
    _recorder.setAudioChannelCount(1);
    _recorder.setOutputLocation(QUrl::fromLocalFile(path));
    // Forgets the error of an earlier recording, which would otherwise make the waitFor below
    // throw.
    _error.clear();
    _recorder.record();
    co_await waitFor(QMediaRecorder::RecordingState);
    // Started only once recording is confirmed, so a start that throws in waitFor opens no level
    // reader.
    startMeter(device);
  }

  // The meter keeps running while paused, so levelDbfs() still follows the input.
  QCoro::Task<void> pause() override {
    _recorder.pause();
    co_await waitFor(QMediaRecorder::PausedState);
  }

  QCoro::Task<void> resume() override {
    _recorder.record();
    co_await waitFor(QMediaRecorder::RecordingState);
  }

  QCoro::Task<QString> stop() override {
    stopMeter();
    // A recorder that has already stopped answers its file at once, without looking at a stored
    // error.
    if (_recorder.recorderState() == QMediaRecorder::StoppedState) co_return localPath();
    _recorder.stop();
    co_await waitFor(QMediaRecorder::StoppedState);
    co_return localPath();
  }

  // Requests the stop without waiting for it, which lets the destructor call it too. The output
  // file is not deleted.
  void cancel() override {
    stopMeter();
    if (_recorder.recorderState() != QMediaRecorder::StoppedState) _recorder.stop();
  }

  // Gives the level of the latest block read, or -120 before the first one. It throws when no
  // meter runs: before start, after stop or cancel, or when the device could not be metered.
  double levelDbfs() override {
    if (!_meter) throw AppException(QStringLiteral("No level reading"));
    return _levelDbfs;
  }

 private:
  // Asks the recorder for the location it really used, which may differ from the requested one;
  // empty when that is not a local file.
  QString localPath() const {
    const QUrl url = _recorder.actualLocation();
    return url.isLocalFile() ? url.toLocalFile() : QString();
  }

  // Waits until the recorder reaches `want`; a recorder error (or 5 s without the state)
  // fails with its text.
  QCoro::Task<void> waitFor(QMediaRecorder::RecorderState want) {
    // The recorder object may be destroyed during the wait below, so this is checked after
    // resuming and before any member is touched again.
    QPointer<MultimediaVoiceRecorder> self(this);
    while (_recorder.recorderState() != want) {
      if (!_error.isEmpty()) throw AppException(_error);
      // The limit applies to each state change, not to the whole wait: passing through another
      // state starts a new 5 s.
      const auto changed = co_await qCoro(&_recorder, &QMediaRecorder::recorderStateChanged, 5000ms);
      if (!self) throw AppException(QStringLiteral("Recorder released"));
      if (!changed) throw AppException(QStringLiteral("The recorder did not answer"));
    }
    // Reaching the state is not enough. Since _error is cleared only by start, an error reported
    // at any time during a recording also fails the next pause, resume or waiting stop.
    if (!_error.isEmpty()) throw AppException(_error);
  }

  // Metering is optional: if the device lacks this format or cannot be opened, _meter stays null,
  // recording goes on and only levelDbfs() throws.
  void startMeter(const QAudioDevice &device) {
    QAudioFormat format;
    format.setSampleRate(16'000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return;
    _meter = std::make_unique<QAudioSource>(device, format);
    // The returned device belongs to the audio source, so it must not be deleted here and goes
    // away with _meter.
    QIODevice *io = _meter->start();
    if (!io) {
      _meter.reset();
      return;
    }
    connect(io, &QIODevice::readyRead, this, [this, io] {
      const QByteArray data = io->readAll();
      const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
      // Whole samples only; an odd trailing byte is ignored.
      const qsizetype n = data.size() / qsizetype(sizeof(qint16));
      int peak = 0;
      // Widened to int before abs, because -32768 has no positive counterpart in 16 bits.
      for (qsizetype i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(samples[i])));
      // Peak level relative to full scale: a peak of 32768 gives 0 dB, 16384 gives about -6 dB and
      // 1 about -90 dB. Silence or an empty read gets the floor of -120, as the logarithm of zero
      // is minus infinity.
      _levelDbfs = peak > 0 ? 20.0 * std::log10(double(peak) / 32768.0) : -120.0;
    });
  }

  void stopMeter() {
    if (!_meter) return;
    _meter->stop();
    _meter.reset();
  }

  QMediaCaptureSession _session;
  QMediaRecorder _recorder;
  std::unique_ptr<QAudioInput> _input;
  std::unique_ptr<QAudioSource> _meter;
  double _levelDbfs = -120.0;
  QString _error;
};

}  // namespace

VoiceRecording::VoiceRecording(WindowRuntime &) {}

std::unique_ptr<VoiceRecorder> VoiceRecording::createRecorder() const {
  if (_factory) return _factory();
  return std::make_unique<MultimediaVoiceRecorder>();
}

QString VoiceRecording::tempFolder() const { return _tempFolder.isEmpty() ? QDir::tempPath() : _tempFolder; }

// ---- the scripted recorder ------------------------------------------------------------------

FakeVoiceRecorder::FakeVoiceRecorder(std::shared_ptr<Script> script)
    : _script(script ? std::move(script) : std::make_shared<Script>()) {}

FakeVoiceRecorder::~FakeVoiceRecorder() = default;

QCoro::Task<bool> FakeVoiceRecorder::hasPermission() { co_return _script->permission; }

bool FakeVoiceRecorder::hasInputDevice() { return _script->hasDevice; }

QCoro::Task<void> FakeVoiceRecorder::start(QString path) {
  // Logged before the scripted error is thrown, so failed attempts appear in `calls` too; the
  // other logged calls do the same.
  calls << QStringLiteral("start ") + path;
  if (!_script->startError.isEmpty()) throw AppException(_script->startError);
  _path = path;
  QFile file(path);
  // Leaves an empty file at the path, as a recording in progress would; stop() fills or removes
  // it.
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
  // A negative size plays a recording that left no file, while zero leaves an empty one.
  if (_script->bytes < 0) {
    QFile::remove(path);
  } else {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      QByteArray data(qsizetype(_script->bytes), '\0');
      // A repeatable pattern rather than zeros: the bytes run 7, 38, 69, 100 and so on, wrapping
      // at 256, so the tenth (286) is stored as 30.
      for (qsizetype i = 0; i < data.size(); ++i) data[i] = char(i * 31 + 7);
      file.write(data);
    }
  }
  // The script can withhold the path even though the file was written.
  co_return _script->answersPath ? path : QString();
}

void FakeVoiceRecorder::cancel() { calls << QStringLiteral("cancel"); }

double FakeVoiceRecorder::levelDbfs() {
  if (!_script->levelError.isEmpty()) throw AppException(_script->levelError);
  return _script->levelDbfs;
}
