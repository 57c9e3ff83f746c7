#include "features/chat/voice_media/voice_media_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>

#include <qcoro/qcorosignal.h>

#include "features/chat/composer/voice/voice_recorder.h"
#include "features/chat/message_rows/voice_playback.h"
#include "features/player/video_player.h"

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

#ifndef RAVOVOD_VOICE_MEDIA_FILE
#define RAVOVOD_VOICE_MEDIA_FILE "libravovod_voice_media.so"
#endif
#ifndef RAVOVOD_MEDIA_PROBE_FILE
#define RAVOVOD_MEDIA_PROBE_FILE "ravovod-media-probe"
#endif

namespace voice_media {
namespace {

using AbiFn = int (*)();
using PlayerFn = VoicePlayer *(*)();
using RecorderFn = VoiceRecorder *(*)();
using VideoPlayerFn = VideoPlayer *(*)();

struct Module {
  QMutex mutex;
  bool tried = false;
  QString error;
  QString pathOverride;
  PlayerFn player = nullptr;
  RecorderFn recorder = nullptr;
  VideoPlayerFn videoPlayer = nullptr;
};

Module &module() {
  static Module m;
  return m;
}

// The playback check: its outcome once known, and while it runs the object whose signal
// tells the callers waiting for it. Used on the GUI thread only.
class ProbeRun : public QObject {
  Q_OBJECT
 signals:
  void done();
};

struct Probe {
  bool known = false;
  QString problem;
  QPointer<ProbeRun> running;
  QString program;  // empty: the probe beside the module
  QStringList arguments;
  std::chrono::milliseconds limit = kProbeLimit;
};

Probe &probe() {
  static Probe p;
  return p;
}

QCoro::Task<QString> runProbe(QString program, QStringList arguments, std::chrono::milliseconds limit) {
  if (!QFileInfo(program).isExecutable()) co_return QString();  // nothing to ask: as before
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A sanitizer build's leak report at exit is not a verdict on the media back end.
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
  process.setProcessEnvironment(env);
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  // The coroutine waits for the process to end (or to fail to start) with a time limit; the
  // window's thread runs meanwhile.
  ProbeRun ended;
  QObject::connect(&process, &QProcess::finished, &ended, &ProbeRun::done);
  QObject::connect(&process, &QProcess::errorOccurred, &ended, [&ended](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) emit ended.done();
  });
  process.start();
  if (process.state() != QProcess::NotRunning) co_await qCoro(&ended, &ProbeRun::done, limit);
  if (process.error() == QProcess::FailedToStart) co_return QString();
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    // The killed process is reaped without holding the window's thread.
    if (process.state() != QProcess::NotRunning) co_await qCoro(&process, &QProcess::finished, std::chrono::milliseconds(1000));
    co_return QStringLiteral("The media back end did not answer within %1 ms").arg(limit.count());
  }
  if (process.exitStatus() == QProcess::CrashExit)
    co_return QStringLiteral("The media back end cannot make a player here (the check ended abnormally)");
  if (process.exitCode() != 0)
    co_return QStringLiteral("The media back end cannot make a player here (exit code %1)").arg(process.exitCode());
  co_return QString();
}

// The folder of the shared object this function is in (the application library).
QString ownFolder() {
#ifdef Q_OS_UNIX
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&ownFolder), &info) && info.dli_fname)
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
  return {};
}

}  // namespace

QString modulePath() {
  const QString file = QStringLiteral(RAVOVOD_VOICE_MEDIA_FILE);
  const QString beside = ownFolder();
  if (!beside.isEmpty() && QFileInfo::exists(QDir(beside).filePath(file))) return QDir(beside).filePath(file);
  return QDir(QCoreApplication::applicationDirPath()).filePath(file);
}

QString ensureLoaded() {
  Module &m = module();
  QMutexLocker lock(&m.mutex);
  if (m.tried) return m.error;
  m.tried = true;
  // Never unloaded: players and recorders it made may live until the process ends.
  QLibrary library(m.pathOverride.isEmpty() ? modulePath() : m.pathOverride);
  if (!library.load()) {
    m.error = QStringLiteral("Voice module not loaded: ") + library.errorString();
    return m.error;
  }
  const auto abi = reinterpret_cast<AbiFn>(library.resolve("ravovod_voice_media_abi"));
  const auto player = reinterpret_cast<PlayerFn>(library.resolve("ravovod_voice_media_create_player"));
  const auto recorder = reinterpret_cast<RecorderFn>(library.resolve("ravovod_voice_media_create_recorder"));
  if (!abi || !player || !recorder || abi() != kAbi) {
    m.error = QStringLiteral("Voice module of another build: ") + library.fileName();
    library.unload();
    return m.error;
  }
  m.player = player;
  m.recorder = recorder;
  m.videoPlayer = reinterpret_cast<VideoPlayerFn>(library.resolve("ravovod_voice_media_create_video_player"));
  return {};
}

std::unique_ptr<VoicePlayer> createPlayer() {
  if (!ensureLoaded().isEmpty()) return nullptr;
  return std::unique_ptr<VoicePlayer>(module().player());
}

std::unique_ptr<VoiceRecorder> createRecorder() {
  if (!ensureLoaded().isEmpty()) return nullptr;
  return std::unique_ptr<VoiceRecorder>(module().recorder());
}

std::unique_ptr<VideoPlayer> createVideoPlayer() {
  if (!ensureLoaded().isEmpty() || !module().videoPlayer) return nullptr;
  return std::unique_ptr<VideoPlayer>(module().videoPlayer());
}

QCoro::Task<QString> playbackProblem() {
  // Copies: QCoro moves from a non-const lvalue given to co_return, which would empty the
  // outcome kept here.
  Probe &p = probe();
  if (p.known) co_return QString(p.problem);
  if (p.running) {
    QPointer<ProbeRun> run = p.running;
    co_await qCoro(run.data(), &ProbeRun::done);
    co_return QString(probe().problem);
  }
  auto *run = new ProbeRun;
  p.running = run;
  const QString program = p.program.isEmpty()
                              ? QFileInfo(modulePath()).dir().filePath(QStringLiteral(RAVOVOD_MEDIA_PROBE_FILE))
                              : p.program;
  const QString problem = co_await runProbe(program, p.arguments, p.limit);
  Probe &after = probe();
  after.known = true;
  after.problem = problem;
  emit run->done();
  run->deleteLater();
  co_return problem;
}

void setProbeForTesting(const QString &program, const QStringList &arguments, std::chrono::milliseconds limit) {
  Probe &p = probe();
  p = Probe{};
  p.program = program;
  p.arguments = arguments;
  p.limit = limit;
}

void setModulePathForTesting(const QString &path) {
  Module &m = module();
  QMutexLocker lock(&m.mutex);
  m.pathOverride = path;
  m.tried = false;
  m.error.clear();
  m.player = nullptr;
  m.recorder = nullptr;
  m.videoPlayer = nullptr;
}

}  // namespace voice_media

#include "voice_media_loader.moc"
