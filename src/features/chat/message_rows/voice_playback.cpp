#include "features/chat/message_rows/voice_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"
#include "features/chat/voice_media/voice_media_loader.h"
#include "features/chat/message_rows/message_media_rules.h"

namespace {

// Stands in for the real player when the voice module cannot be loaded: every start fails
// with the reason, as a player that cannot open its source does.
class UnavailableVoicePlayer final : public VoicePlayer {
 public:
  explicit UnavailableVoicePlayer(QString reason) : _reason(std::move(reason)) {}
  void play(const QUrl &) override {
    // Deferred to the event loop, so play() returns before the failure arrives; with `this` as
    // context, a player destroyed first emits nothing.
    QTimer::singleShot(0, this, [this] { emit failed(_reason); });
  }
  void pause() override {}
  void resume() override {}
  void stop() override {}

 private:
  QString _reason;
};

}  // namespace

VoicePlayback::VoicePlayback(WindowRuntime &runtime) : _runtime(runtime) {}

QCoro::Task<std::unique_ptr<VoicePlayer>> VoicePlayback::createPlayer() {
  if (_factory) co_return _factory();
  const QString problem = co_await voice_media::playbackProblem();
  if (problem.isEmpty())
    if (auto player = voice_media::createPlayer()) co_return player;
  _unavailable = true;
  // An empty problem here means the check passed but loading failed; ensureLoaded() then repeats
  // its stored reason.
  co_return std::make_unique<UnavailableVoicePlayer>(problem.isEmpty() ? voice_media::ensureLoaded() : problem);
}

void VoicePlayback::cleanupStaleFiles(const QString &folder) {
  if (_cleanupDone) return;
  _cleanupDone = true;
  const QDateTime cutoff = _runtime.clock().now().addSecs(-kStaleFileSeconds);
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList({QLatin1String(message_media::kAudioTempPrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
  for (const QFileInfo &entry : entries) {
    // QDir name filters ignore case by default; this comparison does not.
    if (!entry.fileName().startsWith(QLatin1String(message_media::kAudioTempPrefix))) continue;
    if (entry.lastModified() < cutoff) QFile::remove(entry.absoluteFilePath());
  }
}
