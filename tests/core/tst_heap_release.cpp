// The font files' pages handed back: a read-only mapping of a font file keeps its mapping
// and its bytes but holds no page until one is read again; a writable mapping of one, and a
// read-only mapping of another kind of file, keep every page as they were. The program's own
// pages handed back by the same rule: its read-only and code mappings hold no page until one
// is read again; a mapping written before it was made read-only (a relocated table) keeps its
// pages and what was written.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "core/utils/heap_release.h"

namespace {

constexpr qsizetype kBytes = 256 * 1024;

// The resident KiB of the mapping that starts at `at` (/proc/self/smaps); -1 when none does.
qint64 residentKbAt(const void *at) {
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly)) return -1;
  const QByteArray start = QByteArray::number(quintptr(at), 16);
  bool inside = false;
  for (const QByteArray &line : smaps.readAll().split('\n')) {
    const qsizetype dash = line.indexOf('-');
    if (dash > 0 && line.indexOf(' ') > dash) {
      const QByteArray head = line.left(dash);
      bool hex = false;
      head.toULongLong(&hex, 16);
      if (hex) {
        inside = head == start;
        continue;
      }
    }
    if (inside && line.startsWith("Rss:")) return line.mid(4).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

struct Mapped {
  void *at = MAP_FAILED;
  ~Mapped() {
    if (at != MAP_FAILED) ::munmap(at, kBytes);
  }
};

// A file of `kBytes` bytes, each its offset's low byte.
QString writeFile(const QTemporaryDir &dir, const QString &name) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  QByteArray bytes(kBytes, '\0');
  for (qsizetype i = 0; i < kBytes; ++i) bytes[i] = char(i & 0xff);
  f.write(bytes);
  return path;
}

void *mapFile(const QString &path, int protection) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return MAP_FAILED;
  void *at = ::mmap(nullptr, kBytes, protection, MAP_PRIVATE, fd, 0);
  ::close(fd);
  return at;
}

// Reads every page (the sum keeps the reads).
int readAll(const void *at) {
  int sum = 0;
  const auto *bytes = static_cast<const volatile unsigned char *>(at);
  for (qsizetype i = 0; i < kBytes; i += 4096) sum += bytes[i];
  return sum;
}

}  // namespace

class HeapReleaseTest : public QObject {
  Q_OBJECT

 private slots:
  void aFontFilesPagesGoBackAndItsBytesStay() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString font = writeFile(dir, QStringLiteral("Collection.TTC"));
    const QString other = writeFile(dir, QStringLiteral("data.bin"));
    QVERIFY(!font.isEmpty() && !other.isEmpty());
    Mapped readOnlyFont, writableFont, readOnlyOther;
    readOnlyFont.at = mapFile(font, PROT_READ);
    writableFont.at = mapFile(font, PROT_READ | PROT_WRITE);
    readOnlyOther.at = mapFile(other, PROT_READ);
    QVERIFY(readOnlyFont.at != MAP_FAILED && writableFont.at != MAP_FAILED && readOnlyOther.at != MAP_FAILED);
    // A private copy written into the writable mapping: it must survive.
    static_cast<unsigned char *>(writableFont.at)[4096] = 0xAB;
    const int sum = readAll(readOnlyFont.at);
    readAll(writableFont.at);
    readAll(readOnlyOther.at);
    const qint64 wholeKb = kBytes / 1024;
    QCOMPARE(residentKbAt(readOnlyFont.at), wholeKb);
    QCOMPARE(residentKbAt(readOnlyOther.at), wholeKb);

    QVERIFY(heap_release::releaseFontFilePages() >= std::size_t(kBytes));
    QCOMPARE(residentKbAt(readOnlyFont.at), 0);
    QCOMPARE(residentKbAt(writableFont.at), wholeKb);
    QCOMPARE(residentKbAt(readOnlyOther.at), wholeKb);
    QCOMPARE(static_cast<const unsigned char *>(writableFont.at)[4096], 0xAB);
    // The bytes read again are the file's.
    QCOMPARE(readAll(readOnlyFont.at), sum);
    QCOMPARE(static_cast<const unsigned char *>(readOnlyFont.at)[4097], 0x01);
  }

  void aProgramFilesCleanPagesGoBackAndWrittenOnesStay() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = writeFile(dir, QStringLiteral("program"));
    const QString other = writeFile(dir, QStringLiteral("other"));
    QVERIFY(!program.isEmpty() && !other.isEmpty());
    Mapped readOnly, code, relocated, elsewhere;
    readOnly.at = mapFile(program, PROT_READ);
    code.at = mapFile(program, PROT_READ | PROT_EXEC);
    relocated.at = mapFile(program, PROT_READ | PROT_WRITE);
    elsewhere.at = mapFile(other, PROT_READ);
    QVERIFY(readOnly.at != MAP_FAILED && code.at != MAP_FAILED && relocated.at != MAP_FAILED &&
            elsewhere.at != MAP_FAILED);
    // Written, then made read-only: its pages are its own now, not the file's.
    static_cast<unsigned char *>(relocated.at)[4096] = 0xCD;
    QCOMPARE(::mprotect(relocated.at, kBytes, PROT_READ), 0);
    const int sum = readAll(readOnly.at);
    readAll(code.at);
    readAll(relocated.at);
    readAll(elsewhere.at);
    const qint64 wholeKb = kBytes / 1024;
    QCOMPARE(residentKbAt(readOnly.at), wholeKb);
    QCOMPARE(residentKbAt(code.at), wholeKb);

    const QByteArray path = QFile::encodeName(QFileInfo(program).canonicalFilePath());
    QCOMPARE(heap_release::releaseFilePages({path}), std::size_t(2 * kBytes));
    QCOMPARE(residentKbAt(readOnly.at), 0);
    QCOMPARE(residentKbAt(code.at), 0);
    QCOMPARE(residentKbAt(relocated.at), wholeKb);
    QCOMPARE(residentKbAt(elsewhere.at), wholeKb);
    QCOMPARE(static_cast<const unsigned char *>(relocated.at)[4096], 0xCD);
    QCOMPARE(readAll(readOnly.at), sum);
    QCOMPARE(readAll(code.at), sum);
    QCOMPARE(static_cast<const unsigned char *>(code.at)[4097], 0x01);
    // The program's own file: this test program's code and read-only data (it keeps running).
    QVERIFY(heap_release::releaseProgramPages() > 0);
    QCOMPARE(heap_release::releaseFilePages({}), std::size_t(0));
  }
};

QTEST_MAIN(HeapReleaseTest)
#include "tst_heap_release.moc"
