#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QtQml/qqmlregistration.h>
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
// "image://roundpicture/<RRGGBB or AARRGGBB>/<address, percent-encoded>" paints the circle in that
// colour under the picture, as a backing circle drawn under the picture would show (the
// picture's soft edge and any transparent part of it over the colour): a row whose avatar
// sits on a coloured circle then draws one piece for both.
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

  // What an id stands for (the id as Qt Quick hands it over): the address, percent-decoded,
  // and the colour of the circle under the picture (transparent when the id names none).
  struct Request {
    QUrl address;
    QColor backing = Qt::transparent;
  };
  static Request requestOf(const QString &id);
  // The source of the round picture at `address` on a circle of `backing` (none when it is
  // transparent); an empty address has no source.
  static QUrl sourceOf(const QUrl &address, const QColor &backing = Qt::transparent);
  // `picture` scaled to cover a `pixels` square, centred, cropped to its circle, over a
  // circle of `backing` (as a Rectangle with a radius of half the side draws it).
  static QImage crop(const QImage &picture, const QSize &pixels, const QColor &backing = Qt::transparent);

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

// The source of a conversation avatar's picture, for QML: under the software renderer the
// round picture of `address` on the `backing` colour, elsewhere the address itself (a shader
// masks it there), nothing while the window's renderer (`graphicsApi`, the window's
// GraphicsInfo.api) is not known yet. An object the avatar binds to rather than a function
// its binding calls: a list row rebound to another conversation hands it the new address
// and reads the new source without the script engine (in a binding, a call to C++, its
// arguments and its url result are each script objects, made again on every reuse).
class RoundPictureSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // As the presenters hand it over: a picture's address, "" for none.
  Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged FINAL)
  Q_PROPERTY(int graphicsApi READ graphicsApi WRITE setGraphicsApi NOTIFY graphicsApiChanged FINAL)
  Q_PROPERTY(QColor backing READ backing WRITE setBacking NOTIFY backingChanged FINAL)
  Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged FINAL)
 public:
  explicit RoundPictureSource(QObject *parent = nullptr) : QObject(parent) {}

  const QString &address() const { return _address; }
  void setAddress(const QString &address);
  int graphicsApi() const { return _graphicsApi; }
  void setGraphicsApi(int api);
  const QColor &backing() const { return _backing; }
  void setBacking(const QColor &backing);
  const QUrl &source() const { return _source; }

  // The source for an address, a renderer (QSGRendererInterface::GraphicsApi) and a backing.
  static QUrl sourceFor(const QString &address, int graphicsApi, const QColor &backing);

 signals:
  void addressChanged();
  void graphicsApiChanged();
  void backingChanged();
  void sourceChanged();

 private:
  void update();

  QString _address;
  int _graphicsApi = 0;  // QSGRendererInterface::Unknown
  QColor _backing = Qt::transparent;
  QUrl _source;
};
