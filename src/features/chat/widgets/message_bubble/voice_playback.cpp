/*
 * Plays voice messages with Qt Multimedia behind the VoicePlayer interface, and clears out old
 * temporary audio files. createPlayer() hands out the QMediaPlayer adapter unless a factory is
 * set, and the adapter translates the player's signals into the interface's own.
 */
#include "features/chat/widgets/message_bubble/voice_playback.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"
#include "features/chat/widgets/message_bubble/message_media_rules.h"

namespace {

class MultimediaVoicePlayer final : public VoicePlayer {
 public:
  MultimediaVoicePlayer() {
    // In Qt 6 a QMediaPlayer without an audio output plays silently.
    _player.setAudioOutput(&_output);
    connect(&_player, &QMediaPlayer::positionChanged, this, &VoicePlayer::positionChanged);
    connect(&_player, &QMediaPlayer::durationChanged, this, &VoicePlayer::durationChanged);
    connect(&_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
      // Paused and stopped both become false, so the end of a recording needs its own signal,
      // completed(), below.
      emit playingChanged(state == QMediaPlayer::PlayingState);
    });
    connect(&_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia) emit completed();
    });
    connect(&_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { emit failed(text); });
  }
  void play(const QUrl &source) override {
    // Sets the source anew, whereas resume() leaves it alone and so goes on from the paused
    // position.
    _player.setSource(source);
    _player.play();
  }
  void pause() override { _player.pause(); }
  void resume() override { _player.play(); }
  void stop() override { _player.stop(); }

 private:
  QMediaPlayer _player;
  QAudioOutput _output;
};

}  // namespace

VoicePlayback::VoicePlayback(WindowRuntime &runtime) : _runtime(runtime) {}

std::unique_ptr<VoicePlayer> VoicePlayback::createPlayer() const {
  if (_factory) return _factory();
  return std::make_unique<MultimediaVoicePlayer>();
}

void VoicePlayback::cleanupStaleFiles(const QString &folder) {
  if (_cleanupDone) return;
  // Set before the listing, so a later call does nothing, even for another folder.
  _cleanupDone = true;
  const QDateTime cutoff = _runtime.clock().now().addSecs(-kStaleFileSeconds);
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList({QLatin1String(message_media::kAudioTempPrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
  for (const QFileInfo &entry : entries) {
    // QDir's name filter ignores case by default; this check does not, so a file whose prefix
    // differs only in case is kept.
    if (!entry.fileName().startsWith(QLatin1String(message_media::kAudioTempPrefix))) continue;
    if (entry.lastModified() < cutoff) QFile::remove(entry.absoluteFilePath());
  }
}
