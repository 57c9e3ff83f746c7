#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "voice_rules.h"

class ChatWorkspaceState;
class Timer;
class VoiceRecorder;
class WindowRuntime;

// The state of the voice panel, the small popup above the composer in which the operator
// records a clip of at most 60 s and sends it into the open conversation. It owns the
// recorder, the recording file in the temporary folder, the recording clock and the level
// meter; it lives as long as the panel is shown, and ending it discards whatever was
// recorded and not yet sent (the file is deleted).
//
// idle → recording ⇄ paused → ready → sending → (sent: closeRequested). A clip under 800 ms
// or 1200 bytes is dropped with "录音太短…"; a failed start, resume or finish shows why; a
// failed send returns to ready with the file kept, so Send can be pressed again.
//
// Sending goes to the workspace (its recorded-voice send); without one it fails with
// "当前会话不支持录音发送". The recording clock and the 110 ms tick read the window clock.
// Every asynchronous step checks that the state still exists before it changes anything.
class VoiceComposerPanelState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("features/chat/workspace/chat_workspace_state.h")
  Q_PROPERTY(ChatWorkspaceState *workspaceState READ workspaceState WRITE setWorkspaceState NOTIFY inputsChanged)
  Q_PROPERTY(QString stage READ stage NOTIFY changed)
  Q_PROPERTY(QString stageLabel READ stageLabel NOTIFY changed)
  Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
  Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
  Q_PROPERTY(int elapsedMs READ elapsedMs NOTIFY changed)
  Q_PROPERTY(int durationMs READ durationMs NOTIFY changed)
  Q_PROPERTY(qint64 fileBytes READ fileBytes NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool starting READ starting NOTIFY changed)
  Q_PROPERTY(bool finishing READ finishing NOTIFY changed)
  Q_PROPERTY(bool canUpload READ canUpload NOTIFY changed)
  Q_PROPERTY(QList<qreal> levels READ levels NOTIFY levelsChanged)

 public:
  using Sender = std::function<QCoro::Task<void>(QByteArray bytes, QString fileName, int durationMs)>;

  explicit VoiceComposerPanelState(QObject *parent = nullptr);
  ~VoiceComposerPanelState() override;

  ChatWorkspaceState *workspaceState() const;
  void setWorkspaceState(ChatWorkspaceState *ws);

  voice::Stage stageValue() const { return _stage; }
  QString stage() const { return voice::stageName(_stage); }
  QString stageLabel() const { return voice::stageLabel(_stage); }
  QString timeText() const;
  QString footerText() const;
  int elapsedMs() const { return _elapsedMs; }
  int durationMs() const { return _durationMs; }
  qint64 fileBytes() const { return _fileBytes; }
  QString error() const { return _error ? _error() : QString(); }
  bool starting() const { return _starting; }
  bool finishing() const { return _finishing; }
  bool canUpload() const;
  QList<qreal> levels() const { return _levels; }
  QString filePath() const { return _filePath; }
  bool tickRunning() const;

  // Tests (and hosts without a QML engine) name the window, or the send, explicitly.
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }
  void setSender(Sender sender) { _sender = std::move(sender); }

  Q_INVOKABLE void startRecording();
  Q_INVOKABLE void togglePause();
  Q_INVOKABLE void finishRecording();
  Q_INVOKABLE void sendRecording();
  // Drops the recording; with closePanel the panel closes, else it returns to idle.
  Q_INVOKABLE void discardRecording(bool closePanel = false);
  Q_INVOKABLE double barHeight(double value) const { return voice::barHeight(value); }

 signals:
  void inputsChanged();
  void changed();
  void levelsChanged();
  // True when a recording starts, false when it ends (finished, discarded, failed).
  void recordingChanged(bool recording);
  // The panel should close (after a send, or "Cancel").
  void closeRequested();

 private:
  QCoro::Task<void> runStart();
  QCoro::Task<void> runTogglePause();
  QCoro::Task<void> runFinish();
  QCoro::Task<void> runSend();
  QCoro::Task<void> send(QByteArray bytes, QString fileName, int durationMs);
  void onTick();
  void sampleAmplitude();
  void startTicking();
  void stopTicking();
  void resetLevels();
  qint64 stopwatchMs() const;
  void stopwatchStart();
  void stopwatchStop();
  void stopwatchReset();
  VoiceRecorder *recorder();
  WindowRuntime *runtime() const;
  qint64 nowMs() const;

  QPointer<ChatWorkspaceState> _ws;
  WindowRuntime *_runtime = nullptr;
  Sender _sender;
  std::unique_ptr<VoiceRecorder> _recorder;
  std::unique_ptr<Timer> _tick;
  qint64 _stopwatchAccum = 0;
  qint64 _stopwatchStartedAt = -1;  // -1: not running
  QList<qreal> _levels;
  voice::Stage _stage = voice::Stage::idle;
  int _elapsedMs = 0;
  int _durationMs = 0;
  QString _filePath;
  qint64 _fileBytes = 0;
  // Says the error shown, in the current language (none: no error).
  std::function<QString()> _error;
  QMetaObject::Connection _languageConnection;
  bool _starting = false;
  bool _finishing = false;
  bool _toggling = false;
};
