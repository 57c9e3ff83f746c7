/*
 * Asks the installed factory for a player, otherwise the voice module.
 */
#include "features/player/video_player.h"

#include "features/chat/voice_media/voice_media_loader.h"

std::unique_ptr<VideoPlayer> VideoPlayback::createPlayer() const {
  if (_factory) return _factory();
  return voice_media::createVideoPlayer();
}
