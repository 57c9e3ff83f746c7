#pragma once

#include <QByteArray>
#include <QString>

namespace devbackend {

// A short, real video for the shared-video endpoint, written here so that neither the
// stand-in nor its tests need an encoder: an AVI file with one stream of uncompressed
// 24-bit frames (the "DIB" form every AVI demuxer reads), 72 × 128 pixels at 10 frames a
// second for 3 seconds. The picture is a two-tone gradient chosen by `seed` with a light
// band that sweeps down the frame, so a player that plays it visibly moves.
QByteArray demoVideoAvi(const QString &seed);

inline constexpr int kDemoVideoWidth = 72;
inline constexpr int kDemoVideoHeight = 128;
inline constexpr int kDemoVideoFrames = 30;
inline constexpr int kDemoVideoFps = 10;

}  // namespace devbackend
