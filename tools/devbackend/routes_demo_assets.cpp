// Pictures the demo data points at: GET /demo-assets/avatars/<name>.png answers a 96 px
// round-faced avatar drawn for that name (the same name always gives the same picture:
// a two-tone background in one of eight hues and a light head-and-shoulders figure).
// GET /demo-assets/videos/<name>.avi answers a short real video (demo_video.h) and
// GET /demo-assets/videos/<name>.png its cover, both drawn from the name. A video is served
// as a CDN serves one: "Accept-Ranges: bytes", and one byte range asked with "Range"
// answered 206 with its "Content-Range" (416 when it lies beyond the end), which a player
// needs to read the file's index and to seek.
// Any other name under /demo-assets answers 404.
//
// GET <api>/cs-workstation/chat/media?message_id=…&account_id=… answers a stored chat
// picture (drawn from the message id) to a request with a bearer token, and 401 without.
#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "devbackend/demo_data.h"
#include "devbackend/demo_video.h"
#include "devbackend/png_canvas.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::Canvas;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Rgba;

namespace {

constexpr int kSize = 96;

const Rgba kHues[] = {
    {236, 72, 153}, {99, 102, 241}, {14, 165, 233}, {16, 185, 129},
    {245, 158, 11}, {239, 68, 68},  {139, 92, 246}, {20, 184, 166},
};

// Coverage of a disc at (cx, cy) with radius r for the pixel (x, y), smoothed over one pixel.
double disc(double x, double y, double cx, double cy, double r) {
  const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
  return std::clamp(r - d + 0.5, 0.0, 1.0);
}

QByteArray avatarPng(const QString &name) {
  const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
  const Rgba base = kHues[quint8(digest.at(0)) % std::size(kHues)];
  const double tilt = (quint8(digest.at(1)) % 40) / 100.0;
  Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Diagonal two-tone background, lighter towards the top left.
      const double t = std::clamp((x + y) / double(2 * kSize) + tilt - 0.2, 0.0, 1.0);
      Rgba &p = canvas.at(x, y);
      p.r = base.r * (0.75 + 0.25 * (1 - t)) + 40 * (1 - t);
      p.g = base.g * (0.75 + 0.25 * (1 - t)) + 40 * (1 - t);
      p.b = base.b * (0.75 + 0.25 * (1 - t)) + 40 * (1 - t);
      p.a = 255;
      const Rgba figure{255, 255, 255, 255};
      canvas.blend(x, y, figure, 0.88 * disc(x, y, kSize / 2.0, kSize * 0.38, kSize * 0.17));
      const double shoulders = disc(x, y, kSize / 2.0, kSize * 1.02, kSize * 0.36);
      canvas.blend(x, y, figure, 0.88 * shoulders);
    }
  }
  return canvas.png();
}

// The whole body, or the one byte range the request's "Range" asks for ("bytes=a-b",
// "bytes=a-", "bytes=-n"); a header of another form (several ranges, another unit) is
// ignored, as HTTP allows.
Reply ranged(const Request &r, const QByteArray &bytes, const QByteArray &contentType) {
  const QByteArray range = r.header("Range").trimmed();
  static const QRegularExpression form(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
  const auto match = form.match(QString::fromLatin1(range));
  const qint64 size = bytes.size();
  if (range.isEmpty() || !match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
    return Reply::raw(200, bytes, contentType).withHeader("Accept-Ranges", "bytes");
  qint64 first = 0;
  qint64 last = size - 1;
  if (match.captured(1).isEmpty()) {
    first = std::max<qint64>(0, size - match.captured(2).toLongLong());  // the last n bytes
  } else {
    first = match.captured(1).toLongLong();
    if (!match.captured(2).isEmpty()) last = std::min(last, match.captured(2).toLongLong());
  }
  if (first >= size || first > last)
    return Reply::raw(416, QByteArray(), contentType)
        .withHeader("Content-Range", "bytes */" + QByteArray::number(size))
        .withHeader("Accept-Ranges", "bytes");
  return Reply::raw(206, bytes.mid(first, last - first + 1), contentType)
      .withHeader("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' +
                                       QByteArray::number(size))
      .withHeader("Accept-Ranges", "bytes");
}

}  // namespace

DEVBACKEND_ROUTES(demo_assets) {
  server.route(QStringLiteral("GET"), QStringLiteral("/demo-assets/avatars/:name"), [](const Request &r) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}\\.png$"));
    const QString name = r.param(QStringLiteral("name"));
    if (!pattern.match(name).hasMatch())
      return Reply::error(404, QStringLiteral("资源不存在"), QStringLiteral("not_found"));
    return Reply::raw(200, avatarPng(name), QByteArrayLiteral("image/png"));
  });
  server.route(QStringLiteral("GET"), QStringLiteral("/demo-assets/videos/:name"), [](const Request &r) {
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_.-]{1,64})\\.(avi|png)$"));
    const auto match = pattern.match(r.param(QStringLiteral("name")));
    if (!match.hasMatch()) return Reply::error(404, QStringLiteral("资源不存在"), QStringLiteral("not_found"));
    if (match.captured(2) == QLatin1String("png"))
      return Reply::raw(200, avatarPng(QStringLiteral("cover-") + match.captured(1)), QByteArrayLiteral("image/png"));
    return ranged(r, devbackend::demoVideoAvi(match.captured(1)), QByteArrayLiteral("video/x-msvideo"));
  });
  server.route(QStringLiteral("GET"), server.api(QStringLiteral("/cs-workstation/chat/media")), [&demo](const Request &r) {
    if (r.bearerToken().isEmpty())
      return Reply::error(401, QStringLiteral("登录已失效，请重新登录"), QStringLiteral("unauthorized"));
    const QString message = r.queryValue(QStringLiteral("message_id"));
    if (message.isEmpty() || r.queryValue(QStringLiteral("account_id")).isEmpty())
      return Reply::error(400, QStringLiteral("缺少参数"), QStringLiteral("bad_request"));
    // A picture the workstation sent comes back as it was sent; every other message has a
    // generated picture.
    if (const auto uploaded = demo.uploadedMedia.constFind(message); uploaded != demo.uploadedMedia.constEnd())
      return Reply::raw(200, *uploaded,
                        uploaded->startsWith("\xFF\xD8") ? QByteArrayLiteral("image/jpeg") : QByteArrayLiteral("image/png"));
    return Reply::raw(200, avatarPng(QStringLiteral("media-") + message), QByteArrayLiteral("image/png"));
  });
}
