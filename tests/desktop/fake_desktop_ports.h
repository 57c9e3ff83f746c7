#pragma once

// Recording fakes of the desktop integration's ports (load files, tray, taskbar).

#include <QHash>
#include <QStringList>
#include <optional>

#include "core/services/desktop/system_monitor_service.h"

// Answers the kernel's load files from the test: setLoad() moves the processor counters
// on by 1000 ticks with the given busy share and sets the memory in use.
class FakeSystemLoadReader final : public SystemLoadReader {
 public:
  QHash<QString, QByteArray> files;
  QStringList reads;

  std::optional<QByteArray> read(const QString &path) override {
    reads << path;
    if (!files.contains(path)) return std::nullopt;
    return files.value(path);
  }

  // busy and used in tenths of a per cent (699 = 69.9 %).
  void setLoad(int busyPermille, int usedPermille) {
    _busy += quint64(busyPermille);
    _idle += quint64(1000 - busyPermille);
    // user nice system idle iowait irq softirq steal guest guest_nice
    files[SystemLoadReader::kProcStat] = QStringLiteral("cpu  %1 0 0 %2 0 0 0 0 0 0\ncpu0 1 2 3 4\nintr 5\n")
                                             .arg(_busy)
                                             .arg(_idle)
                                             .toUtf8();
    files[SystemLoadReader::kMeminfo] = QStringLiteral("MemTotal:        1000 kB\nMemFree:  1 kB\nMemAvailable:   %1 kB\n")
                                            .arg(1000 - usedPermille)
                                            .toUtf8();
  }

 private:
  quint64 _busy = 0;
  quint64 _idle = 0;
};
