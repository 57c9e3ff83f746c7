#include "core/utils/chat_image_compressor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <mutex>

#include <qcoro/qcorofuture.h>

namespace chat_image {

QString emptyMessage() { return QStringLiteral("图片内容为空"); }

QString tooLargeInputMessage() {
  return QCoreApplication::translate("ChatImage", "图片不能超过 25MB，请压缩或更换图片");
}

QString failureText(Failure failure) {
  switch (failure) {
    case Failure::none:
      return {};
    case Failure::unsupported:
      return QCoreApplication::translate("ChatImage", "无法识别该图片格式，请换一张 JPG/PNG/WEBP/GIF 图片");
    case Failure::stillTooLarge:
      return QCoreApplication::translate("ChatImage", "图片压缩后仍超过发送限制，请更换图片");
  }
  return {};
}

QString safeFileName(const QString &name) {
  const QString trimmed = name.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("image") : trimmed;
}

QString jpegFileName(const QString &name) {
  QString base = safeFileName(name);
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) base.truncate(dot);
  return base + QStringLiteral(".jpg");
}

namespace {

quint32 readU32(const uchar *p, bool little) {
  return little ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                : quint32(p[3]) | quint32(p[2]) << 8 | quint32(p[1]) << 16 | quint32(p[0]) << 24;
}
quint16 readU16(const uchar *p, bool little) { return little ? quint16(p[0] | p[1] << 8) : quint16(p[1] | p[0] << 8); }

// Orientation from a TIFF structure (the body of an EXIF block).
int orientationFromTiff(const uchar *tiff, qsizetype size) {
  if (size < 8) return 1;
  bool little;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    little = true;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    little = false;
  } else {
    return 1;
  }
  if (readU16(tiff + 2, little) != 42) return 1;
  const quint32 ifd = readU32(tiff + 4, little);
  if (ifd < 8 || qint64(ifd) + 2 > size) return 1;
  const quint16 count = readU16(tiff + ifd, little);
  for (quint32 i = 0; i < count; ++i) {
    const qint64 entry = qint64(ifd) + 2 + qint64(i) * 12;
    if (entry + 12 > size) return 1;
    const uchar *e = tiff + entry;
    if (readU16(e, little) != 274) continue;
    const quint16 type = readU16(e + 2, little);
    int value = 0;
    if (type == 3) {  // SHORT
      value = readU16(e + 8, little);
    } else if (type == 4) {  // LONG, written by a few tools
      value = int(readU32(e + 8, little));
    } else {
      return 1;
    }
    return value >= 1 && value <= 8 ? value : 1;
  }
  return 1;
}

int orientationFromExifBlock(const uchar *data, qsizetype size) {
  static const char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  if (size >= 6 && memcmp(data, kExifHeader, 6) == 0) {
    data += 6;
    size -= 6;
  }
  return orientationFromTiff(data, size);
}

int jpegOrientation(const uchar *d, qsizetype n) {
  qsizetype pos = 2;
  while (pos + 4 <= n) {
    if (d[pos] != 0xFF) return 1;
    const uchar marker = d[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return 1;  // end of image / start of scan
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    const qsizetype length = (qsizetype(d[pos + 2]) << 8) | d[pos + 3];
    if (length < 2 || pos + 2 + length > n) return 1;
    if (marker == 0xE1 && length >= 8 && memcmp(d + pos + 4, "Exif\0\0", 6) == 0) {
      return orientationFromExifBlock(d + pos + 4, length - 2);
    }
    pos += 2 + length;
  }
  return 1;
}

int pngOrientation(const uchar *d, qsizetype n) {
  qsizetype pos = 8;
  while (pos + 12 <= n) {
    const quint32 length = readU32(d + pos, false);
    if (qint64(length) > n - pos - 12) return 1;
    const uchar *type = d + pos + 4;
    if (memcmp(type, "eXIf", 4) == 0) return orientationFromExifBlock(d + pos + 8, length);
    if (memcmp(type, "IDAT", 4) == 0 || memcmp(type, "IEND", 4) == 0) return 1;
    pos += 12 + length;
  }
  return 1;
}

int webpOrientation(const uchar *d, qsizetype n) {
  qsizetype pos = 12;
  while (pos + 8 <= n) {
    const quint32 length = readU32(d + pos + 4, true);
    if (qint64(length) > n - pos - 8) return 1;
    if (memcmp(d + pos, "EXIF", 4) == 0) return orientationFromExifBlock(d + pos + 8, length);
    pos += 8 + length + (length & 1);
  }
  return 1;
}

}  // namespace

int readExifOrientation(const QByteArray &bytes) {
  const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) return jpegOrientation(d, n);
  if (n >= 8 && memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return pngOrientation(d, n);
  if (n >= 12 && memcmp(d, "RIFF", 4) == 0 && memcmp(d + 8, "WEBP", 4) == 0) return webpOrientation(d, n);
  return 1;
}

QImage applyExifOrientation(const QImage &image, int orientation) {
  switch (orientation) {
    case 2:  // mirrored left to right
      return image.mirrored(true, false);
    case 3:  // upside down
      return image.transformed(QTransform().rotate(180));
    case 4:  // mirrored top to bottom
      return image.mirrored(false, true);
    case 5:  // transposed across the main diagonal
      return image.mirrored(true, false).transformed(QTransform().rotate(270));
    case 6:  // needs a quarter turn clockwise
      return image.transformed(QTransform().rotate(90));
    case 7:  // transverse: across the anti-diagonal
      return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:  // needs a quarter turn anticlockwise
      return image.transformed(QTransform().rotate(270));
    default:
      return image;
  }
}

namespace {

int roundHalfAway(double v) { return int(std::lround(v)); }

QImage scaledLinear(const QImage &image, int width, int height) {
  return image.scaled(std::max(1, width), std::max(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QByteArray> encodeJpeg(const QImage &image, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
  writer.setQuality(quality);
  writer.setProgressiveScanWrite(false);
  writer.setOptimizedWrite(false);
  if (!writer.write(image)) return std::nullopt;
  return out;
}

// Decoding refuses allocations above QImageReader's limit; make sure one is in force and
// that it admits a picture of kMaxPixels at 4 bytes a pixel. Process-wide codec setting,
// set once and only ever raised from "none" or a lower value.
void ensureAllocationLimit() {
  static std::once_flag once;
  std::call_once(once, [] {
    constexpr int neededMb = int((kMaxPixels * 4) / (1024 * 1024)) + 1;
    const int current = QImageReader::allocationLimit();
    if (current <= 0 || current < neededMb) QImageReader::setAllocationLimit(std::max(neededMb, 256));
  });
}

}  // namespace

SyncResult prepareChatImageSync(const QByteArray &bytes, const QString &fileName, qint64 sendLimitBytes) {
  ensureAllocationLimit();
  SyncResult result;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);  // the orientation is applied below from the EXIF tag
  const QSize declared = reader.size();
  if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxPixels) {
    result.failure = Failure::unsupported;
    return result;
  }
  // A JPEG far larger than the long-side limit is decoded straight at the limit's size: the
  // decoder then skips most of the work (DCT scaling) and the remainder is scaled smoothly.
  // The size is the same one the long-side step below would produce (rotation only swaps
  // the axes), so that step then has nothing to do.
  reader.setQuality(100);  // smooth scaling, accurate DCT
  if (declared.isValid() && reader.format() == QByteArrayLiteral("jpeg") &&
      std::max(declared.width(), declared.height()) >= 2 * kMaxLongSide) {
    const double factor = double(kMaxLongSide) / std::max(declared.width(), declared.height());
    reader.setScaledSize(QSize(std::max(1, roundHalfAway(declared.width() * factor)),
                               std::max(1, roundHalfAway(declared.height() * factor))));
  }
  QImage image;
  if (!reader.read(&image) || image.isNull() || qint64(image.width()) * image.height() > kMaxPixels) {
    result.failure = Failure::unsupported;
    return result;
  }

  image = applyExifOrientation(image, readExifOrientation(bytes));

  const int longSide = std::max(image.width(), image.height());
  if (longSide > kMaxLongSide) {
    const double factor = double(kMaxLongSide) / longSide;
    image = scaledLinear(image, roundHalfAway(image.width() * factor), roundHalfAway(image.height() * factor));
  }

  if (image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = std::move(flat);
  }

  for (int round = 0; round < kMaxRounds; ++round) {
    for (const int quality : kQualities) {
      std::optional<QByteArray> encoded = encodeJpeg(image, quality);
      ++result.encodings;
      if (!encoded || encoded->isEmpty()) {
        result.failure = Failure::unsupported;
        return result;
      }
      if (encoded->size() <= sendLimitBytes) {
        result.image = PreparedChatImage{std::move(*encoded), jpegFileName(fileName)};
        return result;
      }
    }
    const int newWidth = roundHalfAway(image.width() * kShrinkFactor);
    if (newWidth < kMinWidth) break;
    const int newHeight = std::max(1, roundHalfAway(double(image.height()) * newWidth / image.width()));
    image = scaledLinear(image, newWidth, newHeight);
  }
  result.failure = Failure::stillTooLarge;
  return result;
}

}  // namespace chat_image

namespace {

QFuture<chat_image::SyncResult> startChatImageWorker(QByteArray bytes, QString fileName) {
  QByteArray ownBytes(bytes.constData(), bytes.size());
  QString ownName(fileName.constData(), fileName.size());
  bytes = QByteArray();
  return QtConcurrent::run([data = std::move(ownBytes), name = std::move(ownName)]() {
    return chat_image::prepareChatImageSync(data, name);
  });
}

}  // namespace

QCoro::Task<PreparedChatImage> prepareChatImageForSend(QByteArray bytes, QString fileName) {
  if (bytes.isEmpty()) throw ChatImagePreparationException(chat_image::emptyMessage());
  if (bytes.size() > chat_image::kMaxInputBytes) {
    throw ChatImagePreparationException(chat_image::tooLargeInputMessage());
  }
  if (bytes.size() <= chat_image::kSendLimitBytes) {
    co_return PreparedChatImage{std::move(bytes), chat_image::safeFileName(fileName)};
  }

  // The worker gets its own deep copies; nothing it touches is shared with the window. The
  // future is made in its own statement: temporaries inside a co_await expression are not
  // reliably destroyed once by every compiler.
  QFuture<chat_image::SyncResult> work = startChatImageWorker(std::move(bytes), std::move(fileName));
  chat_image::SyncResult result = co_await work;
  // The worker says no words: the failure is told here, in the UI language.
  if (!result.image) throw ChatImagePreparationException(chat_image::failureText(result.failure));
  co_return std::move(*result.image);
}
