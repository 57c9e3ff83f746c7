#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class WindowRuntime;

// The player of one video as the floating player window drives it. The real one is Qt
// Multimedia's QMediaPlayer (made by the voice module, voice_media_loader.h, so that Qt
// Multimedia is loaded only where something plays); headless tests install a fake through
// VideoPlayback::setPlayerFactory that reports the same state.
//
// Every change of the reported state (initialised, playing, buffering, position, duration,
// aspect ratio, error) is announced by changed(); the owner reads state() then.
class VideoPlayer : public QObject {
  Q_OBJECT
 public:
  struct State {
    bool initialised = false;  // the media is loaded and can play
    bool playing = false;
    bool buffering = false;
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    double aspectRatio = 0;  // width / height of the picture; 0 while unknown
    QString error;           // the player's error description; empty without one
  };

  using QObject::QObject;
  ~VideoPlayer() override = default;

  // Starts loading `source`; the state reports initialised (or an error) when it is ready.
  virtual void open(const QUrl &source) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void seek(qint64 ms) = 0;
  // 0 to 1.
  virtual void setVolume(double volume) = 0;
  // Where the picture goes: a QML VideoOutput (or its video sink); null detaches it.
  virtual void setVideoOutput(QObject *output) = 0;
  virtual State state() const = 0;

 signals:
  void changed();
};

// How the window makes video players. One per window: runtime.service<VideoPlayback>().
class VideoPlayback {
 public:
  using Factory = std::function<std::unique_ptr<VideoPlayer>()>;
  explicit VideoPlayback(WindowRuntime &) {}

  // A new player; nullptr when none can be made (Qt Multimedia missing).
  std::unique_ptr<VideoPlayer> createPlayer() const;
  void setPlayerFactory(Factory factory) { _factory = std::move(factory); }

 private:
  Factory _factory;
};
