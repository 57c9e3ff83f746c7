#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

class VoicePlayer;
class VoiceRecorder;
class VideoPlayer;

// The real voice player and recorder live in a module of their own (libravovod_voice_media,
// built beside the application library), so that Qt Multimedia and the audio libraries it
// brings are loaded on the first use of voice instead of at every start.
namespace voice_media {

// Raised whenever the module's entry points change shape; a module of another build that
// answers a different number is not used.
inline constexpr int kAbi = 1;

// The module's file: beside the application library, else beside the program.
QString modulePath();

// Loads the module once per process (later calls answer the first outcome). Empty when it
// is loaded; otherwise why not, in English.
QString ensureLoaded();

// A new player or recorder from the module; nullptr when it cannot be loaded (the reason
// is then ensureLoaded()'s text).
std::unique_ptr<VoicePlayer> createPlayer();
std::unique_ptr<VoiceRecorder> createRecorder();
// The floating player window's video player (Qt Multimedia); nullptr when the module
// cannot be loaded or has none.
std::unique_ptr<VideoPlayer> createVideoPlayer();

// Whether this machine's media back end can make a player: asked once per process, before
// the first player is made, of a small program that makes one in a process of its own
// (with some GStreamer elements missing, making a player ends the process that makes it).
// Empty when it can, or when the check itself cannot run; otherwise why not, in English.
// The check is ended after `kProbeLimit`, and one running check serves every caller.
inline constexpr std::chrono::milliseconds kProbeLimit{10'000};
QCoro::Task<QString> playbackProblem();

// Tests: loads the module from `path` instead (and forgets an earlier outcome).
void setModulePathForTesting(const QString &path);
// Tests: runs `program` with `arguments` as the playback check, ended after `limit` (and
// forgets an earlier outcome).
void setProbeForTesting(const QString &program, const QStringList &arguments, std::chrono::milliseconds limit);

}  // namespace voice_media
