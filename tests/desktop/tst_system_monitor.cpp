// The system monitor: the /proc readers, the sampler's pacing and history on the test clock,
// and the provider's status texts, against a fake of the load files.
#include <QSignalSpy>
#include <QTest>

#include "core/models/desktop/system_load.h"
#include "core/providers/system_monitor_provider.h"
#include "core/services/desktop/system_monitor_service.h"
#include "fake_desktop_ports.h"
#include "test_clock.h"

using system_load::CpuTimes;

// Both types are data columns below and pass through QVariant.
Q_DECLARE_METATYPE(std::optional<CpuTimes>)
Q_DECLARE_METATYPE(WindowActivity)

namespace {
// Wires the real service and provider to a fake clock and fake load files. The order of the
// members matters: each is built from those above it, and destruction runs the other way, so the
// provider goes before the service and the service before the clock. The service owns the reader;
// the plain pointer is for changing the load.
struct Monitor {
  TestClock clock;
  FakeSystemLoadReader *reader = new FakeSystemLoadReader;
  SystemMonitorService service{clock, std::unique_ptr<SystemLoadReader>(reader)};
  SystemMonitorProvider provider{service, clock.nowMs()};
};
}  // namespace

class SystemMonitorTest : public QObject {
  Q_OBJECT
 private slots:
  void readsProcStat_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<CpuTimes>>("expected");
    // CpuTimes holds idle, then total. Idle is 400 + 50 with iowait; the total is the sum of the
    // first eight fields, 531. The guest fields 90 and 100 stay out because the kernel already
    // counts them in user and nice.
    QTest::newRow("full line") << QByteArray("cpu  10 20 30 400 50 6 7 8 90 100\ncpu0 1 1 1 1\n")
                               << std::optional<CpuTimes>(CpuTimes{450, 531});
    // Without an iowait field idle is just the fourth number, 4, and the total is 1 + 2 + 3 + 4 =
    // 10.
    QTest::newRow("old kernel, four fields") << QByteArray("cpu 1 2 3 4\n") << std::optional<CpuTimes>(CpuTimes{4, 10});
    // "cpu0" starts with "cpu" too, but a single processor must not pass for the sum line.
    QTest::newRow("per-cpu lines only") << QByteArray("cpu0 1 2 3 4\n") << std::optional<CpuTimes>();
    QTest::newRow("too few numbers") << QByteArray("cpu 1 2 3\n") << std::optional<CpuTimes>();
    QTest::newRow("garbage") << QByteArray("cpu a b c d e\n") << std::optional<CpuTimes>();
    QTest::newRow("empty") << QByteArray() << std::optional<CpuTimes>();
  }
  void readsProcStat() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<CpuTimes>, expected);
    QCOMPARE(system_load::parseProcStat(text), expected);
  }

  void cpuLoadBetweenReadings_data() {
    QTest::addColumn<std::optional<CpuTimes>>("previous");
    QTest::addColumn<CpuTimes>("now");
    QTest::addColumn<double>("percent");
    QTest::newRow("first reading: since boot") << std::optional<CpuTimes>() << CpuTimes{750, 1000} << 25.0;
    // Idle grew by 300 while the total grew by 1000, so 700 of 1000 ticks were busy.
    QTest::newRow("between readings") << std::optional<CpuTimes>(CpuTimes{750, 1000}) << CpuTimes{1050, 2000} << 70.0;
    QTest::newRow("all busy") << std::optional<CpuTimes>(CpuTimes{10, 100}) << CpuTimes{10, 200} << 100.0;
    // An unchanged total would mean dividing by zero, so the earlier reading is ignored: 500 of
    // 1000 ticks since boot were busy.
    QTest::newRow("counters did not move: since boot")
        << std::optional<CpuTimes>(CpuTimes{500, 1000}) << CpuTimes{500, 1000} << 50.0;
    // Counters below the earlier ones give no usable difference. The new reading is taken alone:
    // 100 busy ticks of 1000.
    QTest::newRow("counters went back: since boot")
        << std::optional<CpuTimes>(CpuTimes{5000, 9000}) << CpuTimes{900, 1000} << 10.0;
    // A total of 0 gives 0 % instead of a division by zero.
    QTest::newRow("nothing counted yet") << std::optional<CpuTimes>() << CpuTimes{0, 0} << 0.0;
  }
  void cpuLoadBetweenReadings() {
    QFETCH(std::optional<CpuTimes>, previous);
    QFETCH(CpuTimes, now);
    QFETCH(double, percent);
    // QCOMPARE compares doubles with a tolerance, so small rounding differences do not fail a row.
    QCOMPARE(system_load::cpuPercent(previous, now), percent);
  }

  void readsMeminfo_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("percent");
    // 12000 of 16000 kB are in use. MemFree is ignored once MemAvailable is there; it would have
    // given 93.75 %.
    QTest::newRow("MemAvailable") << QByteArray("MemTotal: 16000 kB\nMemFree: 1000 kB\nMemAvailable: 4000 kB\n") << true
                                  << 75.0;
    // Without MemAvailable the three values stand in for it: 100 + 100 + 200 = 400 kB available of
    // 1000, so 60 % in use.
    QTest::newRow("old kernel: free + buffers + cached")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 100 kB\nCached: 200 kB\n") << true << 60.0;
    QTest::newRow("more available than total is 0") << QByteArray("MemTotal: 100 kB\nMemAvailable: 200 kB\n") << true
                                                    << 0.0;
    QTest::newRow("no total") << QByteArray("MemFree: 100 kB\n") << false << 0.0;
    // A total of 0 is rejected while parsing, so memoryPercent() does not have to divide by it.
    QTest::newRow("total 0") << QByteArray("MemTotal: 0 kB\nMemAvailable: 0 kB\n") << false << 0.0;
    QTest::newRow("nothing free given") << QByteArray("MemTotal: 100 kB\n") << false << 0.0;
  }
  void readsMeminfo() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(double, percent);
    const auto memory = system_load::parseMeminfo(text);
    QCOMPARE(memory.has_value(), valid);
    // For invalid rows the percent column is only a filler and is not compared.
    if (memory) QCOMPARE(system_load::memoryPercent(*memory), percent);
  }

  // Before the first sample, then 69.9 / 70 / 90: the status texts move at 70 and 90.
  void statusTexts_data() {
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QString>("memory");
    // The limits are inclusive: 70.0 is already a warning while 69.9 is normal. The system text
    // follows the worse of the two values.
    QTest::newRow("69.9 and 70.0") << 699 << 700 << "部分服务异常" << "正常" << "警告";
    QTest::newRow("both below 70") << 699 << 699 << "正常运行" << "正常" << "正常";
    QTest::newRow("cpu 90") << 900 << 100 << "系统异常" << "过高" << "正常";
    QTest::newRow("memory 89.9") << 100 << 899 << "部分服务异常" << "正常" << "警告";
    QTest::newRow("memory 100") << 0 << 1000 << "系统异常" << "正常" << "过高";
  }
  void statusTexts() {
    QFETCH(int, busy);
    QFETCH(int, used);
    Monitor m;
    QCOMPARE(m.provider.systemStatus(), QStringLiteral("监控不可用"));
    QCOMPARE(m.provider.cpuStatus(), QStringLiteral("不可用"));
    QCOMPARE(m.provider.currentStats().message, QStringLiteral("等待系统监控完成首次采样"));
    // The load has to be set before signing in, because syncAuthScope(true) samples at once and
    // the fake has no files until then.
    m.reader->setLoad(busy, used);
    m.provider.syncAuthScope(true);
    QVERIFY(m.provider.currentStats().isAvailable);
    QFETCH(QString, system);
    QFETCH(QString, cpu);
    QFETCH(QString, memory);
    QCOMPARE(m.provider.systemStatus(), system);
    QCOMPARE(m.provider.cpuStatus(), cpu);
    QCOMPARE(m.provider.memoryStatus(), memory);
    // The fake's counters start at 0, so the first reading, taken since boot, equals the requested
    // share: 699 of 1000 ticks give 69.9.
    QCOMPARE(m.provider.currentStats().cpuUsage, busy / 10.0);
  }

  // Signed in: one sample at once, then one every 5 s on the window clock; signed out:
  // none, and the history stays.
  void samplesWhileSignedIn() {
    Monitor m;
    QSignalSpy changed(&m.provider, &SystemMonitorSource::changed);
    m.reader->setLoad(100, 500);
    m.provider.syncAuthScope(true);
    QVERIFY(m.provider.running());
    QCOMPARE(m.provider.history().size(), 1);
    // The counters add up to 400 busy of 2000 ticks. The expected 30 % is the difference between
    // the readings, 300 of 1000; counted since boot it would be 20 %.
    m.reader->setLoad(300, 500);
    m.clock.advance(4999);
    QCOMPARE(m.provider.history().size(), 1);
    m.clock.advance(1);
    QCOMPARE(m.provider.history().size(), 2);
    QCOMPARE(m.provider.currentStats().cpuUsage, 30.0);  // between the two readings
    // The mean of 10 and 30. Asking for more samples than there are uses those that exist.
    QCOMPARE(m.provider.averageCpuUsage(5), 20.0);       // 5 asked, 2 there: both
    QCOMPARE(m.provider.averageCpuUsage(1), 30.0);
    QCOMPARE(m.provider.currentStats().timestamp, m.clock.nowMs());
    m.provider.syncAuthScope(true);  // already running: nothing new
    QCOMPARE(m.provider.history().size(), 2);
    m.provider.syncAuthScope(false);
    QVERIFY(!m.provider.running());
    m.clock.advance(60'000);
    QCOMPARE(m.provider.history().size(), 2);
    m.service.sampleNow();  // stopped: nothing
    QCOMPARE(m.provider.history().size(), 2);
    // A lower bound only, so extra change signals do not fail the test.
    QVERIFY(changed.size() >= 4);
  }

  // The files cannot be read: the sample is announced with the reason, but never kept.
  void unreadableFilesGiveAnUnavailableSample() {
    Monitor m;
    m.reader->setLoad(100, 100);
    m.provider.syncAuthScope(true);
    // The processor file stays readable, but one missing file is enough to make the whole sample
    // unavailable.
    m.reader->files.remove(SystemLoadReader::kMeminfo);
    m.clock.advance(5000);
    QVERIFY(!m.provider.currentStats().isAvailable);
    QCOMPARE(m.provider.currentStats().message,
             QStringLiteral("系统监控数据不可用，请检查 /proc/stat 和 /proc/meminfo 是否可读"));
    QCOMPARE(m.provider.systemStatus(), QStringLiteral("监控不可用"));
    QCOMPARE(m.provider.history().size(), 1);
    m.reader->setLoad(100, 100);
    // setLoad() writes both files, so the broken text has to be put in after it. This file can be
    // read but has no "cpu" line, which counts as unavailable too.
    m.reader->files[SystemLoadReader::kProcStat] = "intr 1\n";
    m.clock.advance(5000);
    QVERIFY(!m.provider.currentStats().isAvailable);
    QCOMPARE(m.provider.history().size(), 1);
  }

  void historyKeepsTheLastSixty() {
    Monitor m;
    m.reader->setLoad(0, 0);
    m.provider.syncAuthScope(true);
    // The sample at sign-in and these 60 make 61, one more than the history holds.
    for (int i = 1; i <= 60; ++i) {
      m.reader->setLoad(i % 10 * 100, 0);
      m.clock.advance(5000);
    }
    const QList<SystemStats> history = m.provider.history();
    QCOMPARE(history.size(), 60);
    // Sixty samples span 59 periods. The sample from sign-in, 60 periods back, is the one dropped.
    QCOMPARE(history.first().timestamp, m.clock.nowMs() - 59 * 5000);
    QCOMPARE(history.last().timestamp, m.clock.nowMs());
  }

  void pacingByWindowState_data() {
    QTest::addColumn<WindowActivity>("activity");
    QTest::addColumn<int>("period");  // -1: unchanged
    QTest::addColumn<bool>("sampleNow");
    QTest::newRow("focused") << WindowActivity::Focused << 5000 << true;
    QTest::newRow("restored") << WindowActivity::Restored << 5000 << true;
    QTest::newRow("blurred") << WindowActivity::Blurred << 30000 << false;
    QTest::newRow("minimized") << WindowActivity::Minimized << 30000 << false;
    QTest::newRow("hidden to the tray") << WindowActivity::Hidden << 30000 << false;
    // Being shown leaves the period as it is, which the optional expresses by being empty; the
    // test turns that into -1.
    QTest::newRow("shown") << WindowActivity::Shown << -1 << false;
  }
  void pacingByWindowState() {
    QFETCH(WindowActivity, activity);
    QFETCH(int, period);
    QFETCH(bool, sampleNow);
    const MonitorPacing pacing = monitorPacingFor(activity);
    QCOMPARE(pacing.periodMs.value_or(-1), period);
    QCOMPARE(pacing.sampleNow, sampleNow);
  }

  // Blurred: every 30 s; focused again: a sample at once, then every 5 s. A period of 0,
  // a negative one or the current one changes nothing; a new one while stopped is used at
  // the next start.
  void windowStatePacesTheSampler() {
    Monitor m;
    m.reader->setLoad(100, 100);
    m.provider.syncAuthScope(true);
    // The period changes without a sample, and the next one is due 30 s after the change, as the
    // steps of 29,999 and 1 ms show.
    m.provider.applyWindowActivity(WindowActivity::Blurred);
    QCOMPARE(m.service.sampleInterval(), 30000);
    m.clock.advance(29'999);
    QCOMPARE(m.provider.history().size(), 1);
    m.clock.advance(1);
    QCOMPARE(m.provider.history().size(), 2);
    // The sample taken at once does not replace the timed one: another follows after a full 5 s.
    m.provider.applyWindowActivity(WindowActivity::Focused);
    QCOMPARE(m.provider.history().size(), 3);
    m.clock.advance(5000);
    QCOMPARE(m.provider.history().size(), 4);
    m.service.setSampleInterval(0);
    m.service.setSampleInterval(-5);
    QCOMPARE(m.service.sampleInterval(), 5000);
    // From here the sampler is stopped: window changes still set the period, but the history stays
    // at 4 until the next sign-in.
    m.provider.syncAuthScope(false);
    m.provider.applyWindowActivity(WindowActivity::Minimized);
    QCOMPARE(m.service.sampleInterval(), 30000);
    m.provider.applyWindowActivity(WindowActivity::Restored);  // stopped: no sample
    QCOMPARE(m.provider.history().size(), 4);
    // Sets 30 s again after Restored had put the period back to 5 s, so the restart below shows
    // which value is used.
    m.provider.applyWindowActivity(WindowActivity::Blurred);
    m.provider.syncAuthScope(true);
    QCOMPARE(m.provider.history().size(), 5);
    // Nothing is due after 5 s; the next sample comes only when the further 25 s complete the 30 s
    // period.
    m.clock.advance(5000);
    QCOMPARE(m.provider.history().size(), 5);
    m.clock.advance(25'000);
    QCOMPARE(m.provider.history().size(), 6);
  }

  // The root's end: sampling stops; a root made again starts it with the session.
  void disposeStopsTheSampler() {
    Monitor m;
    m.reader->setLoad(100, 100);
    m.provider.syncAuthScope(true);
    // dispose() ends the sampling but keeps the history, so the sample after the new sign-in is
    // the second one.
    m.provider.dispose();
    QVERIFY(!m.service.isRunning());
    QVERIFY(!m.provider.running());
    m.clock.advance(60'000);
    QCOMPARE(m.provider.history().size(), 1);
    m.provider.syncAuthScope(true);
    QCOMPARE(m.provider.history().size(), 2);
  }
};

QTEST_GUILESS_MAIN(SystemMonitorTest)
#include "tst_system_monitor.moc"
