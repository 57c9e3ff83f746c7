#pragma once

#include <QObject>

// The on-screen box and decode size of an image, sticker or video preview in a chat bubble.
struct ChatMediaLayout {
  Q_GADGET
  Q_PROPERTY(double width MEMBER width)
  Q_PROPERTY(double height MEMBER height)
  Q_PROPERTY(int cacheWidth MEMBER cacheWidth)
  Q_PROPERTY(int cacheHeight MEMBER cacheHeight)
  Q_PROPERTY(bool compact MEMBER compact)
 public:
  double width = 0;      // logical width of the media box
  double height = 0;     // logical height of the media box
  int cacheWidth = 0;    // physical pixels to decode at; 0 in a compact layout
  int cacheHeight = 0;   // physical pixels to decode at; 0 in a compact layout
  bool compact = false;  // too little room: callers show their compact fallback in a square of `width`

  bool operator==(const ChatMediaLayout &) const = default;
};

class ChatMediaSizing {
 public:
  static constexpr double kStickerEdge = 88;
  static constexpr double kMediaWidth = 180;
  static constexpr double kMediaMaxHeight = 200;
  static constexpr double kCompactBelow = 96;
  static constexpr int kStickerDecodeEdge = 320;
  static constexpr int kMediaDecodeWidth = 720;
  static constexpr int kMediaDecodeHeight = 900;

  // `aspectRatio` is width / height. Never fails: any input yields a layout.
  static ChatMediaLayout resolve(bool isSticker, double aspectRatio, double availableWidth, double devicePixelRatio);
};
