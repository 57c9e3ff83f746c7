// The voice code that records and plays through Qt Multimedia, built as a module of its own
// (libravovod_voice_media) and loaded by the workstation when the first voice message is
// played or the voice panel first records (see voice_media_loader.h): Qt Multimedia and the
// audio libraries it brings (PulseAudio, the codecs) are then mapped only in windows that
// use voice, not at every start.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QAudioSource>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaMetaData>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <cmath>

#include <qcoro/qcorosignal.h>

#include "core/utils/app_exception.h"
#include "features/chat/voice_media/voice_media_loader.h"
#include "features/chat/composer/voice/voice_recorder.h"
#include "features/chat/message_rows/voice_playback.h"
#include "features/player/video_player.h"

namespace {

using namespace std::chrono_literals;

// Playing and finishing travel on separate signals: a pause, a stop and the natural end all give
// playingChanged(false), and just the end of the media also gives completed().
class MultimediaVoicePlayer final : public VoicePlayer {
 public:
  MultimediaVoicePlayer() {
    // A Qt 6 media player has no sound of its own; without an audio output attached it would run
    // through the source silently.
    _player.setAudioOutput(&_output);
    connect(&_player, &QMediaPlayer::positionChanged, this, &VoicePlayer::positionChanged);
    connect(&_player, &QMediaPlayer::durationChanged, this, &VoicePlayer::durationChanged);
    connect(&_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
      emit playingChanged(state == QMediaPlayer::PlayingState);
    });
    connect(&_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia) emit completed();
    });
    connect(&_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { emit failed(text); });
  }
  // Loading is asynchronous, so a source that cannot be opened is reported later through failed(),
  // not by this call.
  void play(const QUrl &source) override {
    _player.setSource(source);
    _player.play();
  }
  void pause() override { _player.pause(); }
  // The source is not set again here, so playback goes on from the paused position; after stop()
  // the same call starts from the beginning.
  void resume() override { _player.play(); }
  void stop() override { _player.stop(); }

 private:
  QMediaPlayer _player;
  QAudioOutput _output;
};

// The floating player window's video: a media player with its own audio output. Its
// state is read on every change the player announces.
class MultimediaVideoPlayer final : public VideoPlayer {
 public:
  MultimediaVideoPlayer() {
    _player.setAudioOutput(&_output);
    // Every signal ends in the same changed(), which carries no values; a listener calls state()
    // for a fresh snapshot, so a new field there needs a matching connection here.
    const auto announce = [this] { emit changed(); };
    connect(&_player, &QMediaPlayer::positionChanged, this, announce);
    connect(&_player, &QMediaPlayer::durationChanged, this, announce);
    connect(&_player, &QMediaPlayer::playbackStateChanged, this, announce);
    connect(&_player, &QMediaPlayer::mediaStatusChanged, this, announce);
    connect(&_player, &QMediaPlayer::bufferProgressChanged, this, announce);
    connect(&_player, &QMediaPlayer::metaDataChanged, this, announce);
    connect(&_player, &QMediaPlayer::errorOccurred, this, announce);
  }
  void open(const QUrl &source) override { _player.setSource(source); }
  void play() override { _player.play(); }
  void pause() override { _player.pause(); }
  void seek(qint64 ms) override { _player.setPosition(ms); }
  void setVolume(double volume) override { _output.setVolume(float(volume)); }
  void setVideoOutput(QObject *output) override { _player.setVideoOutput(output); }
  State state() const override {
    State s;
    const auto status = _player.mediaStatus();
    // Initialised means the media is known well enough to show. A stall counts only when a
    // duration is known: stalled at 0 ms duration gives initialised false and buffering true,
    // stalled in a 9000 ms clip gives true for both.
    s.initialised = status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
                    status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia ||
                    (status == QMediaPlayer::StalledMedia && _player.duration() > 0);
    s.playing = _player.playbackState() == QMediaPlayer::PlayingState;
    s.buffering = status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::StalledMedia ||
                  status == QMediaPlayer::LoadingMedia;
    s.positionMs = _player.position();
    s.durationMs = _player.duration();
    // Missing metadata yields an invalid size with height -1, so the ratio becomes 0, meaning
    // unknown. With 1920x1080 it is about 1.78; the cast to double keeps the division from being
    // cut to 1.
    const QSize resolution = _player.metaData().value(QMediaMetaData::Resolution).toSize();
    s.aspectRatio = resolution.height() > 0 ? double(resolution.width()) / resolution.height() : 0;
    if (_player.error() != QMediaPlayer::NoError) {
      s.error = _player.errorString();
      if (s.error.isEmpty()) s.error = QStringLiteral("Playback error");
    }
    return s;
  }

 private:
  QMediaPlayer _player;
  QAudioOutput _output;
};

// Records with Qt Multimedia: a capture session with the default audio input and a media
// recorder writing AAC. The input level comes from a second, light reader of the same
// device (16-bit mono), as the recorder itself reports none.
class MultimediaVoiceRecorder final : public VoiceRecorder {
 public:
  MultimediaVoiceRecorder() {
    // The signal handler cannot throw to the waiting caller, so it stores the text and waitFor()
    // turns it into an exception.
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
    // The capture session keeps only a pointer to the input, so this member has to own it for as
    // long as the session uses it.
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
    // waitFor() throws on any stored text, so an error left from an earlier recording would fail
    // this one. It must be cleared before record(), which may itself report a new error.
    _error.clear();
    _recorder.record();
    co_await waitFor(QMediaRecorder::RecordingState);
    // The meter starts only once recording has been confirmed, so a start that throws opens no
    // second reader of the device.
    startMeter(device);
  }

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
    // A recorder that has already stopped, for example after an error, gives its file location at
    // once and does not go through waitFor(), which would throw the stored error.
    if (_recorder.recorderState() == QMediaRecorder::StoppedState) co_return localPath();
    _recorder.stop();
    co_await waitFor(QMediaRecorder::StoppedState);
    co_return localPath();
  }

  // Asks for the stop without awaiting it, which is what lets the destructor call it.
  void cancel() override {
    stopMeter();
    if (_recorder.recorderState() != QMediaRecorder::StoppedState) _recorder.stop();
  }

  double levelDbfs() override {
    // There is no meter before start(), after stop() or cancel(), or when the device refuses the
    // meter's format; callers must expect the exception even while recording works.
    if (!_meter) throw AppException(QStringLiteral("No level reading"));
    return _levelDbfs;
  }

 private:
  QString localPath() const {
    // The location the recorder really used can differ from the one requested, so the path is read
    // back from it; a location that is not a local file gives an empty string.
    const QUrl url = _recorder.actualLocation();
    return url.isLocalFile() ? url.toLocalFile() : QString();
  }

  // Waits until the recorder reaches `want`; a recorder error (or 5 s without the state)
  // fails with its text.
  QCoro::Task<void> waitFor(QMediaRecorder::RecorderState want) {
    // The object may be deleted while this coroutine is suspended. The guard lives in the
    // coroutine frame, so it can still be read then, unlike the members.
    QPointer<MultimediaVoiceRecorder> self(this);
    while (_recorder.recorderState() != want) {
      if (!_error.isEmpty()) throw AppException(_error);
      // Wakes on any state change and lets the loop compare again, so the 5 s limit applies to
      // each wait, not to the whole call. An empty result means the time ran out.
      const auto changed = co_await qCoro(&_recorder, &QMediaRecorder::recorderStateChanged, 5000ms);
      // Must come before anything touches _recorder or _error again, including the loop condition.
      if (!self) throw AppException(QStringLiteral("Recorder released"));
      if (!changed) throw AppException(QStringLiteral("The recorder did not answer"));
    }
    if (!_error.isEmpty()) throw AppException(_error);
  }

  // The level is optional: if the format is unsupported or the device does not open, _meter stays
  // empty and the recording goes on without it.
  void startMeter(const QAudioDevice &device) {
    QAudioFormat format;
    format.setSampleRate(16'000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return;
    _meter = std::make_unique<QAudioSource>(device, format);
    QIODevice *io = _meter->start();
    if (!io) {
      _meter.reset();
      return;
    }
    // The source owns the device returned by start(), so resetting _meter also ends this
    // connection and the captured pointer is not used afterwards.
    connect(io, &QIODevice::readyRead, this, [this, io] {
      const QByteArray data = io->readAll();
      const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
      const qsizetype n = data.size() / qsizetype(sizeof(qint16));
      int peak = 0;
      // Widened to int because the lowest sample, -32768, has the magnitude 32768, which does not
      // fit in 16 bits.
      for (qsizetype i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(samples[i])));
      // Decibels relative to full scale: a peak of 32768 gives 0, 16384 about -6 and 1 about -90.
      // Pure silence would be the logarithm of zero, so it is set to -120.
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
  // Cleared only by start(), so after an error pause() and resume() keep failing with the same
  // text until a new recording begins.
  QString _error;
};

}  // namespace

// C linkage keeps this and the factory names below unmangled, so they can be looked up by plain
// name in the loaded module. The number is the kAbi this module was compiled with.
extern "C" Q_DECL_EXPORT int ravovod_voice_media_abi() { return voice_media::kAbi; }
// The object is created without a parent and handed over as a raw pointer, so the caller has to
// delete it; the same holds for the two factories below.
extern "C" Q_DECL_EXPORT VoicePlayer *ravovod_voice_media_create_player() { return new MultimediaVoicePlayer; }
extern "C" Q_DECL_EXPORT VoiceRecorder *ravovod_voice_media_create_recorder() { return new MultimediaVoiceRecorder; }
extern "C" Q_DECL_EXPORT VideoPlayer *ravovod_voice_media_create_video_player() { return new MultimediaVideoPlayer; }
