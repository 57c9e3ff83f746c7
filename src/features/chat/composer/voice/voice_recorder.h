#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// One audio recorder as the voice panel uses it: AAC-LC at 64 kbit/s, 44.1 kHz, one channel,
// from the system's default input, into a file the panel names. The real one records with
// Qt Multimedia; headless tests install a FakeVoiceRecorder through VoiceRecording.
// Failing operations throw AppException with a text that names the cause in English
// ("permission", "device", ...), which the panel turns into its own texts.
class VoiceRecorder : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~VoiceRecorder() override = default;

  // Whether the system lets the application use the microphone.
  virtual QCoro::Task<bool> hasPermission() = 0;
  // Whether at least one audio input exists.
  virtual bool hasInputDevice() = 0;
  // Starts recording into `path`; returns once the recording runs.
  virtual QCoro::Task<void> start(QString path) = 0;
  virtual QCoro::Task<void> pause() = 0;
  virtual QCoro::Task<void> resume() = 0;
  // Stops and finishes the file; answers its path, or an empty text when none was written.
  virtual QCoro::Task<QString> stop() = 0;
  // Stops at once without waiting for the file (the caller deletes it); never throws.
  virtual void cancel() = 0;
  // The current input level in dBFS (−∞..0); a reading that is not available throws.
  virtual double levelDbfs() = 0;
};

// The window's voice recording: how recorders are made and where recordings are written.
// One per window: runtime.service<VoiceRecording>().
class VoiceRecording {
 public:
  using Factory = std::function<std::unique_ptr<VoiceRecorder>()>;

  explicit VoiceRecording(WindowRuntime &runtime);

  std::unique_ptr<VoiceRecorder> createRecorder() const;
  void setRecorderFactory(Factory factory) { _factory = std::move(factory); }

  // The temporary folder (tests point it elsewhere).
  QString tempFolder() const;
  void setTempFolder(const QString &folder) { _tempFolder = folder; }

 private:
  Factory _factory;
  QString _tempFolder;
};

// A recorder that follows a script, for headless tests and pictures: permission, devices,
// failures of each step, the bytes the finished file holds and the level it reports. It
// writes the file when recording stops (at start it creates it empty).
class FakeVoiceRecorder final : public VoiceRecorder {
  Q_OBJECT
 public:
  struct Script {
    bool permission = true;
    bool hasDevice = true;
    QString startError;   // non-empty: start throws this text
    QString pauseError;
    QString resumeError;
    QString stopError;
    qint64 bytes = 38'400;  // the finished file's size; negative: no file is written
    bool answersPath = true;  // whether stop answers the path (else the panel uses its own)
    double levelDbfs = -24;
    QString levelError;
  };

  explicit FakeVoiceRecorder(std::shared_ptr<Script> script);
  ~FakeVoiceRecorder() override;

  QCoro::Task<bool> hasPermission() override;
  bool hasInputDevice() override;
  QCoro::Task<void> start(QString path) override;
  QCoro::Task<void> pause() override;
  QCoro::Task<void> resume() override;
  QCoro::Task<QString> stop() override;
  void cancel() override;
  double levelDbfs() override;

  // What was asked of it, in order: "start <path>", "pause", "resume", "stop", "cancel".
  QStringList calls;
  QString path() const { return _path; }

 private:
  std::shared_ptr<Script> _script;
  QString _path;
};
