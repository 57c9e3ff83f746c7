#pragma once

#include <QString>
#include <memory>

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

// Tests: loads the module from `path` instead (and forgets an earlier outcome).
void setModulePathForTesting(const QString &path);

}  // namespace voice_media
