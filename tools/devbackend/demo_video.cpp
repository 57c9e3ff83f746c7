/*
 * Builds the whole AVI file in memory: headers first, then one chunk of raw pixels per frame, then
 * an index of where each frame lies. Every size field is written as zero when its chunk opens and
 * patched when it closes, from the buffer's end at that moment, so chunks have to be closed
 * innermost first. Nothing random or time-based goes in, so a seed gives the same bytes each time.
 */
#include "devbackend/demo_video.h"

#include <QCryptographicHash>
#include <QList>
#include <QtEndian>
#include <cmath>

namespace devbackend {

namespace {

class Writer {
 public:
  void fourcc(const char *code) { _out.append(code, 4); }
  void u32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    _out.append(b, 4);
  }
  void u16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    _out.append(b, 2);
  }
  // Starts a chunk (or a LIST/RIFF with `form`); returns where its size goes.
  qsizetype open(const char *id, const char *form = nullptr) {
    fourcc(id);
    const qsizetype at = _out.size();
    u32(0);
    if (form) fourcc(form);
    return at;
  }
  // The size leaves out the id and the size field itself, hence the 4. RIFF chunks start on even
  // offsets, so an odd-sized one gets a pad byte that its own size omits but its parent's
  // includes.
  void close(qsizetype sizeAt) {
    qToLittleEndian(quint32(_out.size() - sizeAt - 4), _out.data() + sizeAt);
    if (_out.size() % 2) _out.append('\0');
  }
  void bytes(const QByteArray &b) { _out.append(b); }
  qsizetype size() const { return _out.size(); }
  QByteArray take() { return std::move(_out); }

 private:
  QByteArray _out;
};

QByteArray frame(int index, int hueA, int hueB) {
  // Rows are padded to a multiple of 4 bytes, as DIB data needs; 72 pixels take 216 bytes, already
  // a multiple.
  constexpr int w = kDemoVideoWidth, h = kDemoVideoHeight, stride = (w * 3 + 3) / 4 * 4;
  QByteArray pixels(stride * h, '\0');
  // The band's centre starts 12 rows above the picture, where it lights nothing yet, passes row 64
  // at frame 15 and ends near row 135 at frame 29.
  const double band = double(index) / kDemoVideoFrames * (h + 24) - 12;
  for (int row = 0; row < h; ++row) {
    const int y = h - 1 - row;  // bottom-up rows
    const double t = double(y) / (h - 1);
    const double light = std::max(0.0, 1.0 - std::abs(y - band) / 12.0);
    uchar *p = reinterpret_cast<uchar *>(pixels.data()) + row * stride;
    for (int x = 0; x < w; ++x) {
      const double r = ((hueA >> 16 & 255) * (1 - t) + (hueB >> 16 & 255) * t);
      const double g = ((hueA >> 8 & 255) * (1 - t) + (hueB >> 8 & 255) * t);
      const double b = ((hueA & 255) * (1 - t) + (hueB & 255) * t);
      p[x * 3 + 0] = uchar(std::min(255.0, b + 120 * light));
      p[x * 3 + 1] = uchar(std::min(255.0, g + 120 * light));
      p[x * 3 + 2] = uchar(std::min(255.0, r + 120 * light));
    }
  }
  return pixels;
}

}  // namespace

QByteArray demoVideoAvi(const QString &seed) {
  static const int hues[] = {0xEC4899, 0x6366F1, 0x0EA5E9, 0x10B981, 0xF59E0B, 0xEF4444, 0x8B5CF6, 0x14B8A6};
  const QByteArray digest = QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha1);
  // The cast matters because char may be signed: a byte of 0xFF must give index 7, not -1.
  const int hueA = hues[quint8(digest.at(0)) % 8], hueB = hues[quint8(digest.at(1)) % 8] / 3;
  constexpr int w = kDemoVideoWidth, h = kDemoVideoHeight;
  constexpr quint32 frameBytes = (w * 3 + 3) / 4 * 4 * h;

  Writer out;
  const qsizetype riff = out.open("RIFF", "AVI ");
  const qsizetype hdrl = out.open("LIST", "hdrl");
  const qsizetype avih = out.open("avih");
  out.u32(1'000'000 / kDemoVideoFps);  // microseconds per frame
  out.u32(frameBytes * kDemoVideoFps);
  out.u32(0);
  out.u32(0x10);  // has an index
  out.u32(kDemoVideoFrames);
  out.u32(0);
  out.u32(1);  // streams
  out.u32(frameBytes);
  out.u32(w);
  out.u32(h);
  for (int i = 0; i < 4; ++i) out.u32(0);
  out.close(avih);
  const qsizetype strl = out.open("LIST", "strl");
  const qsizetype strh = out.open("strh");
  out.fourcc("vids");
  out.fourcc("DIB ");
  out.u32(0);
  out.u16(0);
  out.u16(0);
  out.u32(0);
  out.u32(1);               // scale
  out.u32(kDemoVideoFps);  // rate
  out.u32(0);
  out.u32(kDemoVideoFrames);
  out.u32(frameBytes);
  out.u32(0xFFFFFFFF);
  out.u32(0);
  out.u16(0);
  out.u16(0);
  out.u16(w);
  out.u16(h);
  out.close(strh);
  const qsizetype strf = out.open("strf");
  out.u32(40);
  out.u32(w);
  // A positive height declares bottom-up rows, which is the order frame() fills them in.
  out.u32(h);
  out.u16(1);
  out.u16(24);
  out.u32(0);  // uncompressed
  out.u32(frameBytes);
  for (int i = 0; i < 4; ++i) out.u32(0);
  out.close(strf);
  out.close(strl);
  out.close(hdrl);

  const qsizetype movi = out.open("LIST", "movi");
  // The first frame therefore gets offset 4, just past the code, and the second 4 + 8 + 27648 =
  // 27660.
  const qsizetype moviStart = movi + 4;  // offsets count from the "movi" code
  QList<quint32> offsets;
  for (int i = 0; i < kDemoVideoFrames; ++i) {
    offsets.append(quint32(out.size() - moviStart));
    const qsizetype chunk = out.open("00db");
    out.bytes(frame(i, hueA, hueB));
    out.close(chunk);
  }
  out.close(movi);
  const qsizetype idx = out.open("idx1");
  for (quint32 offset : offsets) {
    out.fourcc("00db");
    out.u32(0x10);  // key frame
    out.u32(offset);
    out.u32(frameBytes);
  }
  out.close(idx);
  out.close(riff);
  return out.take();
}

}  // namespace devbackend
