#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/models/message.h"

class MessageRowActions;
class VoicePlayer;

// The voice row's playback: which address plays (the backend's stored copy for
// session-bound TikTok audio), the play / pause / resume toggle, the waveform's progress
// and the state the status label shows (the row says it). Backend media are downloaded
// with the operator's token (only that address, decided by BackendMediaAccess), written to
// a new owner-only file "dm_audio_<stem>_<random>.<ext>" in the temporary folder and played
// from there; the file goes at the end of playback, at the next
// start and with the row. Starting a voice message stops the window's active one. Any
// failure while preparing shows the warning toast and ends loading and playing.
class MessageVoiceState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("features/chat/message_rows/message_row_state.h")
  Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY changed FINAL)
  Q_PROPERTY(MessageRowActions *actions READ actions WRITE setActions NOTIFY changed FINAL)
  Q_PROPERTY(QString source READ source NOTIFY changed FINAL)
  Q_PROPERTY(bool playable READ playable NOTIFY changed FINAL)
  Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY changed FINAL)
  Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY playbackChanged FINAL)
  // True once a start failed because voice cannot be played on this machine at all.
  Q_PROPERTY(bool unavailable READ unavailable NOTIFY playbackChanged FINAL)
  Q_PROPERTY(double progress READ progress NOTIFY playbackChanged FINAL)
  Q_PROPERTY(QString durationText READ durationText NOTIFY playbackChanged FINAL)
  Q_PROPERTY(QList<int> barHeights READ barHeights CONSTANT FINAL)

 public:
  static constexpr int kReceiveTimeoutMs = 60'000;

  explicit MessageVoiceState(QObject *parent = nullptr);
  ~MessageVoiceState() override;

  QVariant messageValue() const { return QVariant::fromValue(_message); }
  void setMessageValue(const QVariant &value);
  MessageRowActions *actions() const;
  void setActions(MessageRowActions *actions);

  QString source() const { return _source; }
  bool playable() const { return !_source.isEmpty(); }
  bool hasMedia() const { return bool(_message->media); }
  bool playing() const { return _playing; }
  bool loading() const { return _loading; }
  bool unavailable() const { return _unavailable; }
  double progress() const;
  QString durationText() const;
  static QList<int> barHeights();
  // The temporary file this row plays from ("" when none).
  QString activeTempPath() const { return _tempPath; }
  VoicePlayer *player() const { return _player.get(); }

  // A tap on the play button.
  Q_INVOKABLE void toggle();

 signals:
  void changed();
  void playbackChanged();

 private:
  void recompute();
  QCoro::Task<void> runStart(QString url);
  QCoro::Task<QByteArray> download(QString url, QByteArray authorization);
  void playBytes(const QByteArray &bytes, const QString &url);
  void deleteActiveTempFile();
  void disposePlayer();
  void fail();

  Message _message;
  QPointer<MessageRowActions> _actions;
  QString _source;
  std::unique_ptr<VoicePlayer> _player;
  QString _tempPath;
  bool _playing = false;
  bool _loading = false;
  bool _unavailable = false;
  quint64 _createSerial = 0;
  qint64 _positionMs = 0;
  qint64 _durationMs = 0;
  quint64 _startGeneration = 0;
};
