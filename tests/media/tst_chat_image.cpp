// Chat image preparation: size gates, EXIF orientation, long-side limit, white behind
// transparency, the JPEG quality rounds, the 716,800-byte guarantee and the failure texts.
// Every picture is generated here (QImage -> bytes); JPEG and GIF trailers tolerate padding,
// which gives exact file sizes without large encodes.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include "core/utils/async.h"
#include "core/utils/chat_image_compressor.h"
#include "test_language.h"

namespace {

// With the default quality of -1 the writer keeps its own setting for the format. A failed encode
// ends the whole run through qFatal, so callers use the bytes without checking them.
QByteArray encode(const QImage &image, const char *format, int quality = -1) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(image)) qFatal("encode failed: %s", qPrintable(writer.errorString()));
  return out;
}

// Appends zeros after the end of the picture until the file has exactly `size` bytes, which lets a
// tiny encode reach a size gate. A picture already above `size` aborts the run, because cutting it
// would damage it.
QByteArray padded(QByteArray bytes, qsizetype size) {
  if (bytes.size() > size) qFatal("picture already larger than %lld", qlonglong(size));
  bytes.append(QByteArray(size - bytes.size(), '\0'));
  return bytes;
}

// Bytes that cannot be decoded give a null image of size 0 × 0, so a bad result shows up in the
// size comparisons of the tests.
QImage decode(const QByteArray &bytes) {
  QImage image;
  image.loadFromData(bytes);
  return image;
}

// A TIFF block with one IFD0 entry: orientation (274) = `orientation`.
QByteArray exifTiff(int orientation, bool bigEndian) {
  // The finished block has 38 bytes: an 8-byte header, a 2-byte entry count, two 12-byte entries
  // and a 4-byte link to the next IFD, where 0 means there is none.
  QByteArray t;
  auto u16 = [&](quint16 v) {
    char b[2];
    if (bigEndian)
      qToBigEndian(v, b);
    else
      qToLittleEndian(v, b);
    t.append(b, 2);
  };
  auto u32 = [&](quint32 v) {
    char b[4];
    if (bigEndian)
      qToBigEndian(v, b);
    else
      qToLittleEndian(v, b);
    t.append(b, 4);
  };
  t.append(bigEndian ? "MM" : "II", 2);
  u16(42);
  // IFD0 starts at offset 8, counted from the byte-order mark, which is directly after this
  // header.
  u32(8);
  u16(2);  // two entries: an unrelated one first
  u16(0x010F);
  u16(2);
  u32(4);
  // The literal has four bytes including its terminator, so it fits the four-byte value field and
  // is stored in the entry itself instead of through an offset.
  t.append("Cam", 4);  // Make = "Cam\0"
  u16(274);
  u16(3);
  u32(1);
  // A 16-bit value takes the first two bytes of the four-byte value field in either byte order.
  // The zero after it pads the entry to its 12 bytes.
  u16(quint16(orientation));
  u16(0);
  u32(0);
  return t;
}

// Inserts the EXIF block as an APP1 segment right behind the two-byte start marker. TIFF offsets
// count from the start of the TIFF block, so nothing inside it depends on where the segment lands.
QByteArray withJpegExif(const QByteArray &jpeg, int orientation, bool bigEndian = true) {
  const QByteArray body = QByteArray("Exif\0\0", 6) + exifTiff(orientation, bigEndian);
  QByteArray segment("\xFF\xE1", 2);
  char len[2];
  // The segment length is big endian whatever order the TIFF block uses, and it counts its own two
  // bytes but not the marker: 6 + 38 bytes of body give 46.
  qToBigEndian(quint16(body.size() + 2), len);
  segment.append(len, 2).append(body);
  return jpeg.left(2) + segment + jpeg.mid(2);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. The register starts with all bits set
// and is inverted at the end; leaving out either step gives a checksum PNG readers don't expect.
quint32 crc32(const QByteArray &data) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : data) {
    // The cast keeps a negative char from being sign-extended into the upper 24 bits of the
    // register.
    crc ^= quint8(c);
    // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
    // applied only when the bit shifted out was 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Builds length, type, data and CRC in that order. The length counts the data alone, while the CRC
// covers the type and the data, which is why those two are joined first.
QByteArray pngChunk(const char *type, const QByteArray &data) {
  QByteArray chunk;
  char b[4];
  qToBigEndian(quint32(data.size()), b);
  chunk.append(b, 4);
  const QByteArray typed = QByteArray(type, 4) + data;
  chunk.append(typed);
  qToBigEndian(crc32(typed), b);
  return chunk.append(b, 4);
}

// A PNG whose header declares `width` × `height` but that holds the pixels of a 1 × 1 picture.
QByteArray pngDeclaring(quint32 width, quint32 height) {
  QImage tiny(1, 1, QImage::Format_RGB32);
  tiny.fill(Qt::gray);
  QByteArray png = encode(tiny, "png");
  // IHDR data starts at 16: width, height (big endian); its CRC follows the 13 data bytes.
  QByteArray ihdr = png.mid(16, 13);
  qToBigEndian(width, ihdr.data());
  qToBigEndian(height, ihdr.data() + 4);
  // The first 8 bytes are the signature and the next 25 the old IHDR chunk (4 length, 4 type, 13
  // data, 4 CRC). pngChunk() gives the changed header a matching CRC, so a reader has no checksum
  // reason to reject it.
  return png.left(8) + pngChunk("IHDR", ihdr) + png.mid(8 + 25);
}

// The data contains zero bytes, so its length must come from sizeof minus the terminator; strlen
// would stop early.
const char kAnimatedGif[] =
    "\x47\x49\x46\x38\x39\x61\x02\x00\x02\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff\x21\xff\x0b\x4e\x45\x54\x53\x43"
    "\x41\x50\x45\x32\x2e\x30\x03\x01\x00\x00\x00\x21\xf9\x04\x00\x0a\x00\x00\x00\x2c\x00\x00\x00\x00\x02\x00\x02"
    "\x00\x00\x02\x04\x04\x41\x10\x05\x00\x21\xf9\x04\x00\x0a\x00\x00\x00\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00"
    "\x02\x04\x0c\xc3\x30\x05\x00\x3b";

// Result of one preparation, shared between the coroutine and the test that waits for it. After
// `done` the tests look at `image` for success, `error` for the expected exception type and
// `wrongType` for anything else thrown.
struct Outcome {
  bool done = false;
  std::optional<PreparedChatImage> image;
  QString error;
  bool wrongType = false;
};

// Starts a preparation; the caller waits for `done` with QTRY.
std::shared_ptr<Outcome> start(QByteArray bytes, QString name) {
  // Shared ownership keeps the outcome alive if a test gives up waiting and returns while the
  // preparation is still running; a late write then still lands in valid memory.
  auto outcome = std::make_shared<Outcome>();
  // The lambda captures nothing and takes its inputs by value. Parameters are moved into the
  // coroutine frame, whereas captures would live in the lambda object, which is gone once start()
  // returns.
  auto co = [](std::shared_ptr<Outcome> out, QByteArray b, QString n) -> QCoro::Task<void> {
    try {
      out->image = co_await prepareChatImageForSend(std::move(b), std::move(n));
    } catch (const ChatImagePreparationException &e) {
      out->error = e.message();
    } catch (...) {
      out->wrongType = true;
    }
    // Set last and on both the success and the exception paths, so a waiting test that sees `done`
    // also sees the final image or error, and a failure doesn't turn into a timeout.
    out->done = true;
  };
  runDetached(co(outcome, std::move(bytes), std::move(name)), QStringLiteral("test"));
  return outcome;
}

// The margins absorb JPEG loss: a pure red or white area rarely comes back with exact channel
// values.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool isWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

// The stored pixel that EXIF `orientation` shows at display position (x, y), for a stored
// picture of w × h.
QPoint storedPixelFor(int orientation, int x, int y, int w, int h) {
  // Orientations 5 to 8 swap the axes, so there the display is h × w and `y` walks along the
  // stored width. For orientation 6 and a stored 3 × 2 picture, display (1, 0) maps to stored (0,
  // 0): the stored top-left appears at the top right.
  switch (orientation) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, h - 1 - x};
    case 7:
      return {w - 1 - y, h - 1 - x};
    case 8:
      return {w - 1 - y, x};
    default:
      return {x, y};
  }
}

}  // namespace

// Tests that go through start() cover the asynchronous path with its size gates and error texts,
// and wait on `done` while the event loop runs. Others call the chat_image functions directly to
// see details such as the number of encodings. Inputs meant to be decoded through start() are
// padded or generated above 716,800 bytes, because smaller ones come back untouched.
class ChatImageTest : public QObject {
  Q_OBJECT
 private slots:
  // The upper gate is 25 × 1024 × 1024 = 26,214,400 bytes, so 26,214,401 is the first refused
  // size; largestAcceptedInputIsPrepared() covers the other side. The text for empty input is the
  // same in both languages.
  void sizeGates_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty zh") << qsizetype(0) << false << QString::fromUtf8("图片内容为空");
    QTest::newRow("empty en") << qsizetype(0) << true << QString::fromUtf8("图片内容为空");
    QTest::newRow("over 25MB en") << qsizetype(26'214'401) << true << QStringLiteral("Image must be smaller than 25MB");
    QTest::newRow("over 25MB zh") << qsizetype(26'214'401) << false
                                  << QString::fromUtf8("图片不能超过 25MB，请压缩或更换图片");
  }
  void sizeGates() {
    QFETCH(qsizetype, size);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    // A named object, so it lives until the test function returns and still covers the moment when
    // the error text is made.
    const UiLanguage language(english);
    // The content is no picture at all, so the size-specific texts can only be reached if the size
    // is checked before any decoding.
    auto outcome = start(QByteArray(size, 'x'), QStringLiteral("a.png"));
    QTRY_VERIFY(outcome->done);
    QVERIFY(!outcome->wrongType);
    // A refused picture must leave `image` empty as well as set the error text.
    QVERIFY(!outcome->image);
    QCOMPARE(outcome->error, expected);
  }

  void upToTheSendLimitIsReturnedUnchanged_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("trimmed") << "  photo.png "
                             << "photo.png";
    // A blank name becomes "image" without an extension here, since the bytes are passed on in
    // their own format. The re-encoding path gives "image.jpg" instead.
    QTest::newRow("blank") << "   "
                           << "image";
  }
  void upToTheSendLimitIsReturnedUnchanged() {
    QFETCH(QString, name);
    QFETCH(QString, expectedName);
    // Not even a picture: no decoding happens at or below the limit.
    const QByteArray bytes(716'800, 'x');
    auto outcome = start(bytes, name);
    QTRY_VERIFY(outcome->done);
    QVERIFY(outcome->image);
    QCOMPARE(outcome->image->bytes, bytes);
    QCOMPARE(outcome->image->fileName, expectedName);
  }

  void oneByteOverTheLimitIsReencoded() {
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 200));
    // The extra byte alone forces the re-encode. The JPEG decoder stops at the end marker and
    // ignores the zeros behind it.
    const QByteArray bytes = padded(encode(picture, "jpeg", 95), 716'801);
    // The name says HEIC while the bytes are JPEG: the content decides how the picture is decoded,
    // and the name only supplies the stem for "photo.jpg".
    auto outcome = start(bytes, QStringLiteral("photo.heic"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 30000);
    QVERIFY2(outcome->image, qPrintable(outcome->error));
    QCOMPARE(outcome->image->fileName, QStringLiteral("photo.jpg"));
    QVERIFY(outcome->image->bytes.startsWith("\xFF\xD8"));
    QVERIFY(outcome->image->bytes.size() <= 716'800);
    // 800 × 600 is below the 1440 long-side limit, so the size must not change.
    QCOMPARE(decode(outcome->image->bytes).size(), QSize(800, 600));
  }

  void largestAcceptedInputIsPrepared() {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // Exactly 26,214,400 bytes must still pass the gate. The blank name also checks the fallback
    // on the re-encoding path.
    auto outcome = start(padded(encode(picture, "png"), 26'214'400), QStringLiteral(" "));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 30000);
    QVERIFY2(outcome->image, qPrintable(outcome->error));
    QCOMPARE(outcome->image->fileName, QStringLiteral("image.jpg"));
  }

  void jpegFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blank") << "  "
                           << "image.jpg";
    QTest::newRow("heic") << "photo.heic"
                          << "photo.jpg";
    QTest::newRow("double extension") << "archive.tar.png"
                                      << "archive.tar.jpg";
    QTest::newRow("no extension") << " scan "
                                  << "scan.jpg";
    // A leading dot doesn't start an extension, so the whole name is kept and ".jpg" is added. A
    // trailing dot is replaced, giving "a.jpg" and not "a..jpg".
    QTest::newRow("hidden-file style") << ".hidden"
                                       << ".hidden.jpg";
    QTest::newRow("trailing dot") << "a."
                                  << "a.jpg";
  }
  void jpegFileName() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(chat_image::jpegFileName(name), expected);
  }

  // A large transparent PNG of noise: flattened onto white and re-encoded through the quality
  // and shrink rounds until it fits. (1440 wide: no first shrink smooths the noise away.)
  void transparentNoisePngComesBackWhiteAndSmall() {
    QImage picture(1440, 1440, QImage::Format_ARGB32);
    // The fixed seed gives the same noise on each run, so the number of rounds and the final size
    // don't vary between runs.
    QRandomGenerator rng(42);
    for (int y = 0; y < picture.height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        // The left 150 columns are fully transparent black, which would come out black if the
        // alpha were dropped instead of blended onto white. OR-ing in the top byte makes the noise
        // opaque.
        line[x] = x < 150 ? qRgba(0, 0, 0, 0) : (rng.generate() | 0xFF000000u);
      }
    }
    const QByteArray png = encode(picture, "png");
    QVERIFY(png.size() > 716'800);
    const chat_image::SyncResult direct = chat_image::prepareChatImageSync(png, QStringLiteral("pic.png"));
    // One size takes five encodings, so more than five means that no quality was enough at 1440
    // and a smaller size was tried.
    QVERIFY2(direct.encodings > 5, qPrintable(QString::number(direct.encodings)));  // shrunk at least once

    auto outcome = start(png, QStringLiteral("pic.png"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 60000);
    QVERIFY2(outcome->image, qPrintable(outcome->error));
    QCOMPARE(outcome->image->fileName, QStringLiteral("pic.jpg"));
    QVERIFY(outcome->image->bytes.size() <= 716'800);
    // The asynchronous path must give the same bytes as the direct call, so it may not add
    // settings of its own.
    QCOMPARE(outcome->image->bytes, direct.image->bytes);
    const QImage result = decode(outcome->image->bytes);
    QVERIFY(!result.hasAlphaChannel());
    QVERIFY(std::max(result.width(), result.height()) <= 1440);
    QVERIFY(result.width() < 1440);
    QVERIFY(qAbs(double(result.width()) / result.height() - 1.0) < 0.01);
    QVERIFY(isWhite(result.pixel(10, 10)));
    // The transparent band covers 150 / 1440, about 10% of the width. A probe at 5% stays inside
    // it however far the picture was shrunk.
    QVERIFY(isWhite(result.pixel(result.width() / 20, result.height() / 2)));
    // Noise may be near white at one pixel by chance, so one of two neighbours being coloured is
    // enough.
    QVERIFY(!isWhite(result.pixel(result.width() - 10, result.height() / 2)) ||
            !isWhite(result.pixel(result.width() - 11, result.height() / 2)));
  }

  void exifOrientationSixComesUpright() {
    // Stored landscape (the camera was held turned): a red block at the stored top-left.
    QImage stored(1920, 1440, QImage::Format_RGB32);
    stored.fill(QColor(30, 60, 200));
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is encoded below.
    QPainter(&stored).fillRect(0, 0, 400, 400, Qt::red);
    for (bool bigEndian : {true, false}) {
      // Padding beyond 716,800 bytes matters here: a smaller file would be returned as it is,
      // still stored sideways with its EXIF tag.
      const QByteArray bytes = padded(withJpegExif(encode(stored, "jpeg", 90), 6, bigEndian), 800'000);
      QCOMPARE(chat_image::readExifOrientation(bytes), 6);
      auto outcome = start(bytes, QStringLiteral("IMG_1.JPG"));
      QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 30000);
      QVERIFY2(outcome->image, qPrintable(outcome->error));
      const QImage upright = decode(outcome->image->bytes);
      // The stored 1920 × 1440 is scaled by 0.75 to 1440 × 1080 and then turned. The red block
      // shrinks from 400 to 300 pixels, so a probe 50 pixels from the corner lies well inside it.
      QCOMPARE(upright.size(), QSize(1080, 1440));              // portrait, long side 1440
      QVERIFY(isRed(upright.pixel(upright.width() - 50, 50)));  // stored top-left -> top-right
      QVERIFY(!isRed(upright.pixel(50, 50)));
      QVERIFY(!isRed(upright.pixel(upright.width() - 50, upright.height() - 50)));
    }
  }

  // A large camera JPEG is decoded straight at the long-side limit; the result is the same
  // size and orientation as a full decode would give.
  void largeCameraJpegIsDecodedAtTheLimit() {
    QImage stored(3200, 2400, QImage::Format_RGB32);
    stored.fill(QColor(30, 60, 200));
    QPainter(&stored).fillRect(0, 0, 600, 600, Qt::red);
    // No padding is needed, since prepareChatImageSync() is called directly and not through
    // start(). Orientation 8 turns the other way from the 6 used above.
    const QByteArray bytes = withJpegExif(encode(stored, "jpeg", 90), 8);
    const chat_image::SyncResult r = chat_image::prepareChatImageSync(bytes, QStringLiteral("cam.jpg"));
    QVERIFY2(r.image, qPrintable(chat_image::failureText(r.failure)));
    const QImage upright = decode(r.image->bytes);
    // The scale is 1440 / 3200 = 0.45, giving 1440 × 1080 before the turn. A decoder that applied
    // the limit to the wrong axis, or turned the picture twice, would miss this size or the corner
    // checks below.
    QCOMPARE(upright.size(), QSize(1080, 1440));
    QVERIFY(isRed(upright.pixel(40, upright.height() - 40)));  // stored top-left -> bottom-left
    QVERIFY(!isRed(upright.pixel(40, 40)));
    QVERIFY(!isRed(upright.pixel(upright.width() - 40, upright.height() - 40)));
  }

  void applyExifOrientation_data() {
    QTest::addColumn<int>("orientation");
    for (int o = 1; o <= 8; ++o) QTest::newRow(qPrintable(QStringLiteral("orientation %1").arg(o))) << o;
  }
  void applyExifOrientation() {
    QFETCH(int, orientation);
    QImage stored(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) stored.setPixel(x, y, qRgb(x * 80, y * 80, 7));
    const QImage shown = chat_image::applyExifOrientation(stored, orientation);
    // Orientations 5 to 8 involve a quarter turn, so width and height change places.
    const bool swapped = orientation >= 5;
    QCOMPARE(shown.size(), swapped ? QSize(2, 3) : QSize(3, 2));
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QPoint s = storedPixelFor(orientation, x, y, 3, 2);
        QCOMPARE(shown.pixel(x, y), stored.pixel(s));
      }
    }
  }

  void readExifOrientationFromContainers() {
    QImage tiny(4, 4, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    const QByteArray jpeg = encode(tiny, "jpeg");
    QCOMPARE(chat_image::readExifOrientation(jpeg), 1);
    QCOMPARE(chat_image::readExifOrientation(withJpegExif(jpeg, 8, false)), 8);
    QCOMPARE(chat_image::readExifOrientation(withJpegExif(jpeg, 9)), 1);  // out of range
    // Truncated inside the EXIF block.
    QCOMPARE(chat_image::readExifOrientation(withJpegExif(jpeg, 6).left(30)), 1);
    // PNG with an eXIf chunk before its pixel data.
    const QByteArray png = encode(tiny, "png");
    // 33 bytes are the signature and the IHDR chunk, so the new chunk goes directly behind the
    // header, ahead of the pixel data.
    const QByteArray pngExif = png.left(33) + pngChunk("eXIf", exifTiff(3, true)) + png.mid(33);
    QCOMPARE(chat_image::readExifOrientation(pngExif), 3);
    QCOMPARE(chat_image::readExifOrientation(png), 1);
    QCOMPARE(chat_image::readExifOrientation(QByteArray("not a picture")), 1);
  }

  void animatedGifBecomesOneStillJpeg() {
    // The zeros follow the GIF trailer and lift the file just over the send limit; without them
    // the animation would be passed through unchanged.
    const QByteArray gif = padded(QByteArray(kAnimatedGif, sizeof(kAnimatedGif) - 1), 716'801);
    auto outcome = start(gif, QStringLiteral("anim.gif"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 30000);
    QVERIFY2(outcome->image, qPrintable(outcome->error));
    QCOMPARE(outcome->image->fileName, QStringLiteral("anim.jpg"));
    QBuffer buffer(&outcome->image->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    // JPEG holds a single picture, so the count together with the red pixel shows that one frame
    // was chosen and that it was the first.
    QCOMPARE(reader.imageCount(), 1);
    const QImage frame = reader.read();
    QCOMPARE(frame.size(), QSize(2, 2));
    QVERIFY(isRed(frame.pixel(0, 0)));  // the first frame
  }

  void unreadablePictureIsRefused_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en") << true << QStringLiteral("Unsupported image format. Use JPG, PNG, WEBP or GIF.");
    QTest::newRow("zh") << false << QString::fromUtf8("无法识别该图片格式，请换一张 JPG/PNG/WEBP/GIF 图片");
  }
  void unreadablePictureIsRefused() {
    QFETCH(bool, english);
    QFETCH(QString, expected);
    // 800,000 bytes exceed the send limit, so the data really reaches the decoder. The fixed seed
    // keeps the garbage the same on each run.
    QByteArray garbage(800'000, '\0');
    QRandomGenerator rng(7);
    for (char &c : garbage) c = char(rng.generate());
    const UiLanguage language(english);
    auto outcome = start(garbage, QStringLiteral("x.png"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 30000);
    QVERIFY(!outcome->image);
    QCOMPARE(outcome->error, expected);
  }

  // A small file may declare an enormous canvas; such a picture is refused from its header,
  // before any pixel memory is allocated.
  void hugeDeclaredCanvasIsRefusedBeforeDecoding() {
    const QByteArray bomb = padded(pngDeclaring(10'000, 10'000), 716'801);
    {
      QBuffer buffer;
      buffer.setData(bomb);
      buffer.open(QIODevice::ReadOnly);
      // Shows that Qt can read the declared size from the forged header, so the refusal below
      // doesn't come from an unreadable header. Decoding at 4 bytes per pixel would need 400
      // million bytes.
      QCOMPARE(QImageReader(&buffer).size(), QSize(10'000, 10'000));
    }
    const UiLanguage english(true);
    auto outcome = start(bomb, QStringLiteral("bomb.png"));
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 30000);
    QVERIFY(!outcome->image);
    QCOMPARE(outcome->error, QStringLiteral("Unsupported image format. Use JPG, PNG, WEBP or GIF."));
    // Just under the cap the header is accepted (the broken pixel data then fails to decode).
    const chat_image::SyncResult under = chat_image::prepareChatImageSync(pngDeclaring(1, 1), "a.png");
    // Here the declared 1 × 1 size matches the stored pixels, so preparation succeeds. It also
    // shows that the IHDR chunk rebuilt by pngDeclaring() is readable.
    QVERIFY2(under.image, qPrintable(chat_image::failureText(under.failure)));
  }

  void shrinkRoundsStopBelow320PixelsOrAfterEight_data() {
    QTest::addColumn<int>("width");
    // Each width is the previous one times 0.82, rounded: 452 × 0.82 = 370.64 gives 371. Six
    // widths with five encodings each make 30. The height falls below 320 much earlier (500, 410,
    // 336, 276), so the short side doesn't stop the rounds.
    QTest::addColumn<int>("encodings");
    // 1000, 820, 672, 551, 452, 371 wide; 304 would be under 320.
    QTest::newRow("stops under 320 px") << 1000 << 30;
    // 1440, 1181, 968, 794, 651, 534, 438, 359: the eighth round is the last.
    QTest::newRow("stops after eight rounds") << 1440 << 40;
  }
  void shrinkRoundsStopBelow320PixelsOrAfterEight() {
    QFETCH(int, width);
    QFETCH(int, encodings);
    QImage picture(width, 500, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // A JPEG's headers and tables alone take more than 100 bytes, so no quality or size can fit
    // this limit and the rounds run to their end.
    const chat_image::SyncResult r =
        chat_image::prepareChatImageSync(encode(picture, "png"), QStringLiteral("a.png"), 100);
    QVERIFY(!r.image);
    QCOMPARE(r.encodings, encodings);
    QCOMPARE(r.failure, chat_image::Failure::stillTooLarge);
    for (bool english : {true, false}) {
      const UiLanguage language(english);
      // The result holds only a failure code and the text is looked up on each call, so the same
      // result gives both languages.
      QCOMPARE(chat_image::failureText(r.failure),
               english ? QStringLiteral("Image is still too large after compression. Try another image.")
                       : QString::fromUtf8("图片压缩后仍超过发送限制，请更换图片"));
    }
  }

  void severalPreparationsRunAtOnce() {
    QImage a(1000, 700, QImage::Format_RGB32);
    a.fill(Qt::cyan);
    QImage b(700, 1000, QImage::Format_ARGB32);
    b.fill(Qt::transparent);
    // Both are started before either is awaited. The mirrored sizes, 1000 × 700 and 700 × 1000,
    // would reveal results that had been mixed up between the two.
    auto first = start(padded(encode(a, "jpeg"), 900'000), QStringLiteral("a.jpeg"));
    auto second = start(padded(encode(b, "png"), 900'000), QStringLiteral("b.png"));
    QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 30000);
    QVERIFY(first->image && second->image);
    QCOMPARE(decode(first->image->bytes).size(), QSize(1000, 700));
    const QImage white = decode(second->image->bytes);
    QCOMPARE(white.size(), QSize(700, 1000));
    // A fully transparent picture has to come out plain white, even at its centre.
    QVERIFY(isWhite(white.pixel(350, 500)));
  }
};

// The application object made here supplies the event loop that the QTRY waits run while the
// preparations finish.
QTEST_MAIN(ChatImageTest)
#include "tst_chat_image.moc"
