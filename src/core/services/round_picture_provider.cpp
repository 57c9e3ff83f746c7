/*
 * Serves circle-cropped pictures to Qt Quick: the id is split into an address and a backing
 * colour, the bytes are loaded on the provider's thread, then decoded and cropped on the
 * response's thread. The two sides meet in a Delivery, whose lock guards the pointer to the
 * response. Requests for an address already loading join its waiting list, and loaded bytes stay
 * in a bounded store that later requests try first. RoundPictureSource works on the QML side and
 * recomputes its source whenever one of its three inputs changes.
 */
#include "core/services/round_picture_provider.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QSGRendererInterface>

// What a response waits for, shared with the GUI thread that loads it: the response clears
// itself from here when it is destroyed (Qt Quick drops a response it no longer needs), so
// loaded bytes are only ever handed to a live response.
struct RoundPictureProvider::Delivery {
  QMutex lock;
  // Null before the response registers and again once it is destroyed; read and written under
  // `lock`.
  Response *response = nullptr;
};

class RoundPictureProvider::Response final : public QQuickImageResponse {
 public:
  Response(std::shared_ptr<Delivery> delivery, QSize pixels, QColor backing)
      : _delivery(std::move(delivery)), _pixels(pixels), _backing(backing) {
    QMutexLocker lock(&_delivery->lock);
    _delivery->response = this;
  }
  ~Response() override {
    QMutexLocker lock(&_delivery->lock);
    _delivery->response = nullptr;
  }

  QQuickTextureFactory *textureFactory() const override {
    return QQuickTextureFactory::textureFactoryForImage(_image);
  }
  QString errorString() const override { return _error; }

  // On the response's own thread: decodes and crops what was loaded, or fails with `error`.
  void take(const QByteArray &bytes, const QString &error) {
    // An empty error text stands for a load that succeeded, so a failed load must always bring a
    // text.
    if (error.isEmpty()) {
      const QImage picture = QImage::fromData(bytes);
      if (picture.isNull()) _error = QStringLiteral("The picture could not be read");
      else _image = crop(picture, _pixels, _backing);
    } else {
      _error = error;
    }
    // Emitted on failure as well: Qt Quick waits for this signal before it asks for the error or
    // the texture.
    emit finished();
  }

  // From any thread: hands the outcome to the response's thread while it lives.
  static void deliver(const std::shared_ptr<Delivery> &delivery, const QByteArray &bytes, const QString &error) {
    QMutexLocker lock(&delivery->lock);
    // Posting under the lock means the response cannot finish its destructor between the check and
    // the post. If it is destroyed later, Qt discards the calls still queued for it, so the raw
    // pointer in the lambda is not used.
    if (Response *response = delivery->response)
      QMetaObject::invokeMethod(response, [response, bytes, error] { response->take(bytes, error); },
                                Qt::QueuedConnection);
  }

 private:
  std::shared_ptr<Delivery> _delivery;
  QSize _pixels;
  QColor _backing;
  QImage _image;
  QString _error;
};

RoundPictureProvider::RoundPictureProvider(std::function<QNetworkAccessManager *(QObject *)> makeNetwork)
    : _makeNetwork(std::move(makeNetwork)) {}
RoundPictureProvider::~RoundPictureProvider() = default;

RoundPictureProvider::Request RoundPictureProvider::requestOf(const QString &id) {
  // The address is percent-encoded whole, so a slash in the id ends a colour before it.
  Request request;
  QStringView address = id;
  // A slash at index 6 ends RRGGBB, at index 8 AARRGGBB. With any other position, or a text that
  // is no colour, the whole id is taken as the address and the backing stays transparent.
  if (const qsizetype slash = id.indexOf(u'/'); slash == 6 || slash == 8) {
    const QColor backing = QColor::fromString(QString(u'#' + id.left(slash)));
    if (backing.isValid()) {
      request.backing = backing;
      address = QStringView(id).mid(slash + 1);
    }
  }
  // Strict parsing turns a malformed address into an invalid QUrl, which requestImageResponse
  // answers with an error.
  request.address = QUrl(QUrl::fromPercentEncoding(address.toUtf8()), QUrl::StrictMode);
  return request;
}

QUrl RoundPictureProvider::sourceOf(const QUrl &address, const QColor &backing) {
  if (address.isEmpty()) return {};
  QString id = QString::fromLatin1(QUrl::toPercentEncoding(address.toString(QUrl::FullyEncoded)));
  // An opaque orange gives "ff8800/", the same at alpha 128 gives "80ff8800/": the 6 or 8 digits
  // that requestOf looks for.
  if (backing.alpha() > 0)
    id.prepend(backing.name(backing.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb).mid(1) + u'/');
  return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(kId), id));
}

QUrl RoundPictureSource::sourceFor(const QString &address, int graphicsApi, const QColor &backing) {
  switch (graphicsApi) {
    case QSGRendererInterface::Unknown: return {};
    case QSGRendererInterface::Software: return RoundPictureProvider::sourceOf(QUrl(address), backing);
    default: return QUrl(address);
  }
}

void RoundPictureSource::setAddress(const QString &address) {
  if (_address == address) return;
  _address = address;
  emit addressChanged();
  update();
}

void RoundPictureSource::setGraphicsApi(int api) {
  if (_graphicsApi == api) return;
  _graphicsApi = api;
  emit graphicsApiChanged();
  update();
}

void RoundPictureSource::setBacking(const QColor &backing) {
  if (_backing == backing) return;
  _backing = backing;
  emit backingChanged();
  update();
}

void RoundPictureSource::update() {
  QUrl source = sourceFor(_address, _graphicsApi, _backing);
  // A changed input need not change the source: outside the software renderer the backing plays no
  // part, and bindings are then left alone.
  if (source == _source) return;
  _source = std::move(source);
  emit sourceChanged();
}

QImage RoundPictureProvider::crop(const QImage &picture, const QSize &pixels, const QColor &backing) {
  if (picture.isNull() || pixels.isEmpty()) return {};
  QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  const QRectF square(0, 0, pixels.width(), pixels.height());
  // This painter must end with the block, since an image takes one active painter at a time and
  // the next one starts on the same image.
  if (backing.alpha() > 0) {
    // The circle as the software renderer draws a round Rectangle: a rounded square of half
    // its side, anti-aliased.
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backing);
    painter.drawRoundedRect(square, square.width() / 2, square.height() / 2);
  }
  // Covers the square as PreserveAspectCrop would: the longer side overflows, centred.
  const qreal ratio = picture.height() > 0 ? qreal(picture.width()) / picture.height() : 1.0;
  // A 200x100 picture on a 50x50 square has ratio 2, so it is drawn 100x50 from x = (50 - 100) / 2
  // = -25. A 100x200 one is drawn 50x100 from y = -25. The clip path cuts off the overflow.
  QSizeF drawn = square.size();
  if (ratio > square.width() / square.height()) drawn.setWidth(square.height() * ratio);
  else drawn.setHeight(square.width() / ratio);
  QPainter painter(&out);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(square);
  painter.setClipPath(circle);
  painter.drawImage(QRectF((square.width() - drawn.width()) / 2, (square.height() - drawn.height()) / 2,
                           drawn.width(), drawn.height()),
                    picture);
  return out;
}

QQuickImageResponse *RoundPictureProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
  auto delivery = std::make_shared<Delivery>();
  const Request request = requestOf(id);
  auto *response = new Response(delivery, requestedSize, request.backing);
  const QUrl url = request.address;
  if (!url.isValid() || url.isRelative() || requestedSize.isEmpty()) {
    // The failure is queued rather than signalled here, because the caller can connect to
    // `finished` only after this method returns.
    Response::deliver(delivery, {}, QStringLiteral("No picture address or size"));
    return response;
  }
  // Asked on Qt Quick's loading thread: the engine's network manager is the GUI thread's.
  QMetaObject::invokeMethod(this, [this, url, delivery] { fetch(url, delivery); }, Qt::QueuedConnection);
  return response;
}

void RoundPictureProvider::fetch(const QUrl &url, const std::shared_ptr<Delivery> &delivery) {
  {
    QMutexLocker lock(&delivery->lock);
    if (!delivery->response) return;  // dropped while waiting for the GUI thread
  }
  // Everything from here on touches the waiting and kept tables without a lock, which holds only
  // because requests reach this method through the provider's own event queue.
  if (auto it = _kept.constFind(url); it != _kept.constEnd()) {
    Response::deliver(delivery, *it, {});
    return;
  }
  auto waiting = _waiting.find(url);
  if (waiting != _waiting.end()) {
    waiting->append(delivery);
    return;
  }
  // Made on first use so that it belongs to this thread; as a child of the provider it is deleted
  // with it.
  if (!_network) _network = _makeNetwork ? _makeNetwork(this) : new QNetworkAccessManager(this);
  _waiting.insert(url, {delivery});
  QNetworkReply *reply = _network->get(QNetworkRequest(url));
  connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
    reply->deleteLater();
    // The entry is taken out on failure too. Otherwise later requests for the address would join a
    // list that no reply serves, instead of starting a new load.
    const QList<std::shared_ptr<Delivery>> deliveries = _waiting.take(url);
    const bool ok = reply->error() == QNetworkReply::NoError;
    const QByteArray bytes = ok ? reply->readAll() : QByteArray();
    const QString error = ok ? QString() : reply->errorString();
    if (ok) keep(url, bytes);
    for (const std::shared_ptr<Delivery> &d : deliveries) Response::deliver(d, bytes, error);
  });
}

void RoundPictureProvider::keep(const QUrl &url, const QByteArray &bytes) {
  // One picture may use a quarter of the budget, 8 MiB / 4 = 2 MiB; a larger one is delivered but
  // not kept. An address already kept is skipped, or its bytes would be counted twice.
  if (bytes.size() > kMaxKeptBytes / 4 || _kept.contains(url)) return;
  _kept.insert(url, bytes);
  _keptOrder.append(url);
  _keptBytes += bytes.size();
  // Age counts from loading, not from last use: a 257th address drops the first one loaded, even
  // if that was just read. Table, order list and byte count must change together.
  while (_keptOrder.size() > kMaxKept || _keptBytes > kMaxKeptBytes) {
    const QUrl oldest = _keptOrder.takeFirst();
    _keptBytes -= _kept.take(oldest).size();
  }
}
