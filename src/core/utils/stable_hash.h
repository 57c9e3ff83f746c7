#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Fixed hashes for anything that names an id or a file: the same value on every run and
// every machine (qHash is seeded per process and must not be used for these).
namespace stable_hash {

inline constexpr quint64 kFnv64Offset = 1469598103934665603ULL;
inline constexpr quint64 kFnv64Prime = 1099511628211ULL;

// FNV-1a, 64 bit, over raw bytes; `seed` continues an earlier hash.
inline quint64 fnv1a64(const char *data, qsizetype size, quint64 seed = kFnv64Offset) {
  quint64 h = seed;
  for (qsizetype i = 0; i < size; ++i) {
    h ^= quint8(data[i]);
    h *= kFnv64Prime;
  }
  return h;
}
inline quint64 fnv1a64(const QByteArray &bytes, quint64 seed = kFnv64Offset) {
  return fnv1a64(bytes.constData(), bytes.size(), seed);
}
// FNV-1a, 64 bit, over the UTF-8 form of a text. Text that is ASCII throughout (ids, states,
// digests: most of what is hashed here) is its own UTF-8 and is hashed in place, without a
// converted copy.
inline quint64 fnv1a64(QStringView text, quint64 seed = kFnv64Offset) {
  quint64 h = seed;
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) return fnv1a64(text.toUtf8(), seed);
    h ^= quint8(c.unicode());
    h *= kFnv64Prime;
  }
  return h;
}

// Hashes several fields in turn; a separator byte after each keeps ("ab","c") and
// ("a","bc") apart.
class Fnv1a64 {
 public:
  Fnv1a64 &bytes(const QByteArray &b) { return endField(fnv1a64(b, _h)); }
  // The text's UTF-8 bytes.
  Fnv1a64 &text(QStringView s) { return endField(fnv1a64(s, _h)); }
  // The number's decimal digits.
  Fnv1a64 &number(quint64 n) {
    char digits[20];
    int at = int(sizeof digits);
    do {
      digits[--at] = char('0' + n % 10);
      n /= 10;
    } while (n != 0);
    return endField(fnv1a64(digits + at, qsizetype(sizeof digits) - at, _h));
  }
  quint64 value() const { return _h; }

 private:
  Fnv1a64 &endField(quint64 h) {
    _h = h ^ 0xffu;
    _h *= kFnv64Prime;
    return *this;
  }

  quint64 _h = kFnv64Offset;
};

}  // namespace stable_hash
