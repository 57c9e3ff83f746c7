#include "features/chat/voice_media/voice_media_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include "features/chat/composer/voice/voice_recorder.h"
#include "features/chat/message_rows/voice_playback.h"
#include "features/player/video_player.h"

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

#ifndef RAVOVOD_VOICE_MEDIA_FILE
#define RAVOVOD_VOICE_MEDIA_FILE "libravovod_voice_media.so"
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
