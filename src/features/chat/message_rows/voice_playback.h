#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// One audio player as a voice row uses it. The real one is Qt Multimedia's QMediaPlayer;
// headless tests install a fake through VoicePlayback::setPlayerFactory.
class VoicePlayer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~VoicePlayer() override = default;
  // Plays `source` from its beginning.
  virtual void play(const QUrl &source) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Stops and keeps the source.
  virtual void stop() = 0;

 signals:
  void positionChanged(qint64 ms);
  void durationChanged(qint64 ms);
  void playingChanged(bool playing);
  void completed();
  void failed(const QString &error);
};

// The window's voice playback: the player that plays now (starting a voice message stops
// it first), whether the old temporary files were cleaned, and how players are made.
// One per window: runtime.service<VoicePlayback>().
class VoicePlayback {
 public:
  using Factory = std::function<std::unique_ptr<VoicePlayer>()>;
  static constexpr int kStaleFileSeconds = 86400;

  explicit VoicePlayback(WindowRuntime &runtime);

  // A player from the factory when one is set; else, once the media back end is known to
  // make players here, the real one; else a player whose every start fails with the reason
  // (playbackUnavailable() is then true).
  QCoro::Task<std::unique_ptr<VoicePlayer>> createPlayer();
  bool playbackUnavailable() const { return _unavailable; }
  void setPlayerFactory(Factory factory) { _factory = std::move(factory); }

  VoicePlayer *activePlayer() const { return _active; }
  void setActivePlayer(VoicePlayer *player) { _active = player; }

  // Removes "dm_audio_*" files older than a day from `folder` (not its subfolders), once per
  // window whatever the outcome.
  void cleanupStaleFiles(const QString &folder);
  bool staleCleanupDone() const { return _cleanupDone; }

 private:
  WindowRuntime &_runtime;
  Factory _factory;
  QPointer<VoicePlayer> _active;
  bool _cleanupDone = false;
  bool _unavailable = false;
};
