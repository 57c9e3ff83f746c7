// Replays fuzz inputs through the fuzz entry without libFuzzer: every file named on the
// command line, and every file inside each directory named there. The test suite runs it
// over the seed corpus and every input that once crashed the mapping, in the sanitizer
// build, so a fixed crash stays fixed.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool replayFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    return false;
  }
  const QByteArray bytes = file.readAll();
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  int replayed = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    const QFileInfo info(path);
    if (info.isDir()) {
      QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).fileName() == QLatin1String(".gitkeep")) continue;
        ok = replayFile(file) && ok;
        ++replayed;
      }
    } else if (info.exists()) {
      ok = replayFile(path) && ok;
      ++replayed;
    } else {
      std::fprintf(stderr, "no such input: %s\n", qPrintable(path));
      ok = false;
    }
  }
  std::printf("replayed %d inputs\n", replayed);
  return ok && replayed > 0 ? 0 : 1;
}
