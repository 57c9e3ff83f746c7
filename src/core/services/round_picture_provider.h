#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;

// A window's round pictures (avatars) for the software renderer, which draws no shader
// mask: "image://roundpicture/<address, percent-encoded>" with `sourceSize` set to the
// pixels wanted gives the picture at that address scaled to cover the square (as
// PreserveAspectCrop) and cropped to the circle inside it, transparent outside. A list
// that shows an avatar on every row then draws one plain picture per row, and Qt Quick's
// picture cache shares it between every row of the same address and size.
//
// The address is loaded through a network manager made by `makeNetwork` (the window's, which
// applies its rule on which requests carry the operator's token), on the GUI thread, once for
// every row that asks for it while it loads; the loaded bytes of the last addresses are
// kept, so a row scrolled back into view after Qt Quick let its picture go costs no
// request. The picture is decoded and cropped on the thread Qt Quick asked on. One per
// engine: the window runtime installs it. Qt Quick may keep the provider after the engine and
// the window are gone (while a load runs), so it holds nothing of theirs.
class RoundPictureProvider final : public QQuickAsyncImageProvider {
  Q_OBJECT
 public:
  static constexpr auto kId = "roundpicture";

  explicit RoundPictureProvider(std::function<QNetworkAccessManager *(QObject *parent)> makeNetwork);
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
  void keep(const QUrl &url, const QByteArray &bytes);

  // Past this many addresses (or bytes) the oldest kept ones are let go.
  static constexpr int kMaxKept = 256;
  static constexpr qsizetype kMaxKeptBytes = 8 * 1024 * 1024;

  std::function<QNetworkAccessManager *(QObject *parent)> _makeNetwork;
  QNetworkAccessManager *_network = nullptr;
  // GUI thread only: the rows waiting for an address being loaded, and the bytes kept.
  QHash<QUrl, QList<std::shared_ptr<Delivery>>> _waiting;
  QHash<QUrl, QByteArray> _kept;
  QList<QUrl> _keptOrder;
  qsizetype _keptBytes = 0;
};
