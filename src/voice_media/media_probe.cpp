// Makes one Qt Multimedia player with an audio output, then exits 0. The workstation runs it
// once per process before its first voice playback: where the platform's media back end
// lacks pieces it needs (GStreamer elements, an audio sink), making a player can end the
// process that makes it, and then it is this program that ends, not the workstation.
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QMediaPlayer player;
  QAudioOutput output;
  player.setAudioOutput(&output);
  return player.isAvailable() ? 0 : 3;
}
