// Chat image preparation: time and output size for a 4000 x 3000 camera photo (JPEG with an
// EXIF orientation) and a large PNG with transparency, through the worker step and through
// the asynchronous entry point.
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

#include "core/utils/async.h"
#include "core/utils/chat_image_compressor.h"
#include "core/utils/local_time_zone.h"

namespace {

// Both inputs are generated in memory and then timed in two ways. measure repeats the synchronous
// step on one input and prints a line for it, then main starts one coroutine per input and waits
// for both. encode turns a generated picture into file bytes, and withOrientation6 splices an EXIF
// segment into the JPEG. The coroutines and the polling timer share the pending counter, and the
// timer fires only while app.exec() runs.
QByteArray encode(const QImage &image, const char *format, int quality = -1) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  writer.write(image);
  return out;
}

// A photo-like picture: smooth gradients, shapes and fine grain (so it does not compress to
// nothing).
QImage photo(int w, int h, bool alpha) {
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // The fixed seed gives the same sequence of random numbers on each run, so timings are not
  // skewed by different grain.
  QRandomGenerator rng(2024);
  for (int y = 0; y < h; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int grain = int(rng.bounded(24));
      // The mask wraps values above 255: at x = 3999 of 4000 the gradient is 254, and a grain of
      // 23 gives 277, stored as 21.
      const int r = (x * 255 / w + grain) & 0xFF;
      const int g = (y * 255 / h + grain) & 0xFF;
      const int b = ((x + y) * 127 / (w + h) + 64 + grain) & 0xFF;
      // Tiles of 64 px form diagonal bands, a third of them fully transparent: tile sums 0 and 3
      // give alpha 0, sums 1 and 2 give 255.
      const int a = alpha ? ((x / 64 + y / 64) % 3 == 0 ? 0 : 255) : 255;
      line[x] = qRgba(r, g, b, a);
    }
  }
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 40; ++i) {
    painter.setBrush(QColor::fromHsv(int(rng.bounded(360)), 180, 220, alpha ? 200 : 255));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(rng.bounded(w), rng.bounded(h)), rng.bounded(w / 6) + 20, rng.bounded(h / 6) + 20);
  }
  return image;
}

QByteArray withOrientation6(const QByteArray &jpeg) {
  // The explicit length keeps the zero bytes; without it the array would end at the first one,
  // after "MM".
  const QByteArray tiff(
      "MM\x00\x2A\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00", 26);
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray segment("\xFF\xE1", 2);
  // A JPEG segment's length counts its own two bytes but not the marker: 6 + 26 + 2 = 34, written
  // high byte first as 0x00 0x22.
  segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF)).append(body);
  // The first two bytes are the JPEG start marker, which has to stay in front of the new segment.
  return jpeg.left(2) + segment + jpeg.mid(2);
}

void measure(const char *label, const QByteArray &input, int runs) {
  qint64 best = std::numeric_limits<qint64>::max();
  qint64 total = 0;
  chat_image::SyncResult result;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    result = chat_image::prepareChatImageSync(input, QStringLiteral("photo.png"), false);
    const qint64 ms = timer.elapsed();
    best = std::min(best, ms);
    total += ms;
  }
  QSize size;
  // Decoded after the timed loop, so it adds nothing to the figures. Without an image the size
  // stays -1x-1 and the byte count prints as -1.
  if (result.image) size = QImage::fromData(result.image->bytes).size();
  std::printf("%-34s input %9lld B -> output %7lld B  %4dx%-4d  encodings %2d  best %5lld ms  mean %5lld ms\n", label,
              qlonglong(input.size()), result.image ? qlonglong(result.image->bytes.size()) : -1LL, size.width(),
              size.height(), result.encodings, best, total / runs);
}

}  // namespace

int main(int argc, char **argv) {
  // Set before QGuiApplication is constructed, because the constructor picks the platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  const int runs = 5;

  std::printf("generating inputs...\n");
  const QByteArray camera = withOrientation6(encode(photo(4000, 3000, false), "jpeg", 92));
  const QByteArray png = encode(photo(3000, 2400, true), "png");

  measure("4000x3000 JPEG, EXIF orientation 6", camera, runs);
  measure("3000x2400 PNG with alpha", png, runs);

  // The asynchronous entry point: both pictures at once, each on its own worker.
  QElapsedTimer wall;
  wall.start();
  int pending = 2;
  // The bytes are taken by value so that the coroutine frame owns them across the suspension. The
  // captured reference lives in the lambda object, so run must outlive both tasks.
  auto run = [&pending](QByteArray bytes) -> QCoro::Task<void> {
    PreparedChatImage prepared = co_await prepareChatImageForSend(std::move(bytes), QStringLiteral("a.jpg"));
    Q_UNUSED(prepared);
    --pending;
  };
  runDetached(run(camera), QStringLiteral("bench"));
  runDetached(run(png), QStringLiteral("bench"));
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &app, [&] {
    if (pending == 0) {
      std::printf("%-34s wall %5lld ms\n", "both at once (async, 2 workers)", wall.elapsed());
      app.quit();
    }
  });
  // With a 5 ms poll, the printed wall time can run a few milliseconds past the real end.
  poll.start(5);
  return app.exec();
}
