/*
 * Turns the canvas's floating-point pixels into a complete PNG in memory: rows of 8-bit RGBA are
 * compressed as one zlib stream and wrapped in checksummed chunks after the PNG signature.
 */
#include "devbackend/png_canvas.h"

#include <algorithm>
#include <cmath>

namespace devbackend {

namespace {

quint32 crc32(const QByteArray &data) {
  static const auto table = [] {
    std::vector<quint32> t(256);
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  quint32 c = 0xFFFFFFFFu;
  for (char byte : data) c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray &out, quint32 v) {
  out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data) {
  appendBigEndian(png, quint32(data.size()));
  // The checksum covers the four type bytes and the data but not the length, so type and data are
  // joined before it is taken.
  QByteArray typed(type, 4);
  typed += data;
  png += typed;
  appendBigEndian(png, crc32(typed));
}

}  // namespace

QByteArray Canvas::png() const {
  QByteArray raw;
  raw.reserve(height * (1 + width * 4));
  for (int y = 0; y < height; ++y) {
    // Every PNG row starts with its filter type, here 0; a 2x2 canvas gives 2 * (1 + 2 * 4) = 18
    // raw bytes.
    raw.append(char(0));
    for (int x = 0; x < width; ++x) {
      const Rgba &p = at(x, y);
      raw.append(char(std::clamp(int(std::lround(p.r)), 0, 255)));
      raw.append(char(std::clamp(int(std::lround(p.g)), 0, 255)));
      raw.append(char(std::clamp(int(std::lround(p.b)), 0, 255)));
      raw.append(char(std::clamp(int(std::lround(p.a)), 0, 255)));
    }
  }
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  appendBigEndian(header, quint32(width));
  appendBigEndian(header, quint32(height));
  // Bit depth 8 and colour type 6 (RGBA) must match the four bytes per pixel written above.
  header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", qCompress(raw, 6).mid(4));  // qCompress = 4-byte length + zlib stream
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace devbackend
