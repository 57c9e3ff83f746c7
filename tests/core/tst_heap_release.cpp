// The release gives the allocator's free memory back to the system and leaves the pages of
// mapped files alone: a font file's read-only mapping, a mapping of code and the test program's
// own code keep every page they held, and the memory the process wrote and freed is no longer
// resident afterwards. A release the window starts runs off its thread.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "core/utils/heap_release.h"

namespace {

constexpr qsizetype kBytes = 256 * 1024;

// Under the address sanitizer, malloc is the sanitizer's own allocator: glibc's release has
// nothing of it to give back.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// A KiB field of /proc/self/status ("RssAnon:"); -1 where there is none.
qint64 statusKb(const QByteArray &field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
  return -1;
}

// The resident KiB of the mapping that starts at `at`, or of the first mapping whose line
// holds `named` (/proc/self/smaps); -1 when none does.
qint64 residentKbOf(const void *at, const QByteArray &named = {}) {
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly)) return -1;
  const QByteArray start = QByteArray::number(quintptr(at), 16);
  bool inside = false;
  for (const QByteArray &line : smaps.readAll().split('\n')) {
    const qsizetype dash = line.indexOf('-');
    if (dash > 0 && line.indexOf(' ') > dash) {
      bool hex = false;
      line.left(dash).toULongLong(&hex, 16);
      if (hex) {
        inside = named.isEmpty() ? line.left(dash) == start : line.contains(named);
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
  void aMappedFileKeepsItsPages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("protection");
    QTest::newRow("a font collection, read-only") << QStringLiteral("Collection.TTC") << int(PROT_READ);
    QTest::newRow("a font, read-only") << QStringLiteral("Face.otf") << int(PROT_READ);
    QTest::newRow("code") << QStringLiteral("program") << int(PROT_READ | PROT_EXEC);
    QTest::newRow("read-only data") << QStringLiteral("program.data") << int(PROT_READ);
  }
  void aMappedFileKeepsItsPages() {
    QFETCH(QString, name);
    QFETCH(int, protection);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, name);
    QVERIFY(!path.isEmpty());
    Mapped mapped;
    mapped.at = mapFile(path, protection);
    QVERIFY(mapped.at != MAP_FAILED);
    const int sum = readAll(mapped.at);
    const qint64 wholeKb = kBytes / 1024;
    QCOMPARE(residentKbOf(mapped.at), wholeKb);
    // The test program's own code, as resident as it was (it only grows as more of it runs).
    const QByteArray program = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    const qint64 programKb = residentKbOf(nullptr, program);
    QVERIFY(programKb > 0);

    heap_release::now();
    QCOMPARE(residentKbOf(mapped.at), wholeKb);
    QVERIFY2(residentKbOf(nullptr, program) >= programKb,
             qPrintable(QStringLiteral("%1 KiB after, %2 before").arg(residentKbOf(nullptr, program)).arg(programKb)));
    QCOMPARE(readAll(mapped.at), sum);
  }

  // Memory written and freed between blocks still held (so the heap's top cannot simply shrink)
  // is resident until the release, and goes back with it.
  void freedHeapGoesBack() {
    if (kOwnAllocator) QSKIP("the sanitizer's allocator keeps its free memory itself");
    constexpr int kBlocks = 24 * 1024;
    constexpr std::size_t kBlockBytes = 2048;  // from the arena, not a mapping of its own
    std::vector<char *> blocks;
    blocks.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
      auto *block = static_cast<char *>(std::malloc(kBlockBytes));
      QVERIFY(block);
      for (std::size_t at = 0; at < kBlockBytes; at += 512) static_cast<volatile char *>(block)[at] = char(i);
      blocks.push_back(block);
    }
    // The last block holds the heap's top in place.
    for (int i = 0; i + 1 < kBlocks; ++i) std::free(blocks[i]);
    const qint64 before = statusKb("RssAnon:");
    QVERIFY(before > 0);

    QVERIFY(heap_release::now());
    const qint64 after = statusKb("RssAnon:");
    const qint64 freedKb = qint64(kBlocks) * kBlockBytes / 1024;
    QVERIFY2(before - after >= freedKb * 3 / 4,
             qPrintable(QStringLiteral("written %1 KiB before, %2 after; %3 freed").arg(before).arg(after).arg(freedKb)));
    std::free(blocks.back());
  }

  // A release started from the window's thread runs on another thread, and the caller goes on
  // at once; while one is under way no other starts; the allocator's free memory still goes.
  void aStartedReleaseRunsOffTheCallingThread() {
    std::atomic<bool> ran{false};
    QSemaphore hold;
    QThread *ranOn = nullptr;
    heap_release::setReleaseForTests([&] {
      ranOn = QThread::currentThread();
      hold.tryAcquire(1, 5000);  // bounded: a release run on the caller's thread must not hang the test
      ran = true;
    });
    const auto restore = qScopeGuard([] { heap_release::setReleaseForTests({}); });
    QVERIFY(heap_release::startNow());
    // The caller is back while the release waits.
    QVERIFY(!ran);
    QTRY_VERIFY(heap_release::underWay() && ranOn != nullptr);
    QVERIFY(ranOn != QThread::currentThread());
    QVERIFY(!heap_release::startNow());
    hold.release();
    QTRY_VERIFY(ran && !heap_release::underWay());

    heap_release::setReleaseForTests({});
    if (kOwnAllocator) return;  // nothing of the sanitizer's allocator goes back (see freedHeapGoesBack)
    constexpr int kBlocks = 16 * 1024;
    std::vector<char *> blocks;
    for (int i = 0; i < kBlocks; ++i) {
      auto *block = static_cast<char *>(std::malloc(2048));
      QVERIFY(block);
      for (int at = 0; at < 2048; at += 512) static_cast<volatile char *>(block)[at] = char(i);
      blocks.push_back(block);
    }
    for (int i = 0; i + 1 < kBlocks; ++i) std::free(blocks[i]);
    const qint64 before = statusKb("RssAnon:");
    QVERIFY(heap_release::startNow());
    QTRY_VERIFY(!heap_release::underWay());
    QVERIFY2(before - statusKb("RssAnon:") >= qint64(kBlocks) * 2 * 3 / 4,
             qPrintable(QStringLiteral("written %1 KiB before, %2 after").arg(before).arg(statusKb("RssAnon:"))));
    std::free(blocks.back());
  }
};

QTEST_MAIN(HeapReleaseTest)
#include "tst_heap_release.moc"
