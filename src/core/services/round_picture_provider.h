#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QUrl>

class QQmlEngine;

// A window's round pictures (avatars) for the software renderer, which draws no shader
// mask: "image://roundpicture/<address, percent-encoded>" with `sourceSize` set to the
// pixels wanted gives the picture at that address scaled to cover the square (as
// PreserveAspectCrop) and cropped to the circle inside it, transparent outside. A list
// that shows an avatar on every row then draws one plain picture per row, and Qt Quick's
// picture cache shares it between every row of the same address and size.
//
// The address is loaded through the engine's own network manager (its factory applies the
// window's rule on which requests carry the operator's token), on the GUI thread; the
// picture is decoded and cropped on the thread Qt Quick asked on. One per engine: the
// window runtime installs it.
class RoundPictureProvider final : public QQuickAsyncImageProvider {
  Q_OBJECT
 public:
  static constexpr auto kId = "roundpicture";

  explicit RoundPictureProvider(QQmlEngine &engine);
  ~RoundPictureProvider() override;

  QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

  // The address an id stands for (the id as Qt Quick hands it over, percent-decoded).
  static QUrl addressOf(const QString &id);
  // `picture` scaled to cover a `pixels` square, centred, cropped to its circle.
  static QImage crop(const QImage &picture, const QSize &pixels);

 private:
  struct Delivery;
  class Response;
  void fetch(const QUrl &url, const std::shared_ptr<Delivery> &delivery);

  QQmlEngine *_engine;
};
