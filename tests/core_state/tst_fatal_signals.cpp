// The process's last words: a fault signal leaves an entry in the crash log (this program
// is started again as a child that faults), and SIGTERM or SIGINT become an exit request on
// the event loop.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include "core/services/crash_reporter.h"
#include "core/utils/fatal_signals.h"

namespace fatal_signals_test {

// The child's fault, chosen by the parent.
const char *const kProbeVariable = "RAVOVOD_FATAL_SIGNAL_PROBE";
const char *const kProbeFolderVariable = "RAVOVOD_FATAL_SIGNAL_PROBE_FOLDER";

volatile int *volatile g_nowhere = nullptr;

int deeper(int depth) {
  volatile char frame[512];
  frame[0] = char(depth);
  return deeper(depth + 1) + frame[0];
}

[[noreturn]] void fault(const QByteArray &kind) {
  if (kind == "null") *g_nowhere = 1;
  if (kind == "abort") std::abort();
  if (kind == "overflow") std::_Exit(deeper(0));
  if (kind == "bus") ::raise(SIGBUS);
  std::_Exit(3);  // not reached for a known kind
}

// This program again: an area program runs the test its first argument names.
QStringList childArguments() {
  if (QFileInfo(QCoreApplication::applicationFilePath()).fileName().endsWith(QLatin1String("_tests")))
    return {QStringLiteral("tst_fatal_signals")};
  return {};
}

QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace fatal_signals_test

using namespace fatal_signals_test;

class FatalSignalsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // Started as the child: fault, as the parent asked.
    const QByteArray probe = qgetenv(kProbeVariable);
    if (probe.isEmpty()) return;
    fatal_signals::installCrashTrace(qEnvironmentVariable(kProbeFolderVariable));
    fault(probe);
  }

  // The entry's first line is the crash log's own: local time to the millisecond (and the
  // microseconds when there are any), then the source.
  void headerAsTheCrashLogWritesIt_data() {
    QTest::addColumn<qint64>("epochSeconds");
    QTest::addColumn<int>("nanoseconds");
    QTest::addColumn<int>("offsetSeconds");
    QTest::addRow("whole milliseconds, east of Greenwich") << qint64(1740837909) << 123'000'000 << 8 * 3600;
    QTest::addRow("with microseconds, west") << qint64(1740837909) << 123'456'789 << -5 * 3600;
    QTest::addRow("a new year by the offset") << qint64(1735689599) << 999'999'000 << 3600;
    QTest::addRow("a leap day") << qint64(1709208000) << 0 << 0;
  }
  void headerAsTheCrashLogWritesIt() {
    QFETCH(qint64, epochSeconds);
    QFETCH(int, nanoseconds);
    QFETCH(int, offsetSeconds);
    char out[96];
    const int n = fatal_signals::formatHeader(out, epochSeconds, nanoseconds, offsetSeconds, "FatalSignal");
    const QDateTime local =
        QDateTime::fromMSecsSinceEpoch(epochSeconds * 1000 + nanoseconds / 1'000'000, Qt::OffsetFromUTC, offsetSeconds);
    const QDateTime asWritten(local.date(), local.time());
    const QString expected = QStringLiteral("[%1] FatalSignal\n")
                                 .arg(CrashReporter::formatTime(asWritten, nanoseconds / 1000 % 1000));
    QCOMPARE(QString::fromLatin1(out, n), expected);
  }

  // A fault ends the process by its own signal, and the crash log holds an entry for it: the
  // header, the signal, the frames of the stack, the dashes.
  void aFaultLeavesAnEntry_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("error");
    QTest::addRow("null pointer") << QByteArray("null") << QStringLiteral("SIGSEGV (signal 11) at 0x0");
    QTest::addRow("stack overflow") << QByteArray("overflow") << QStringLiteral("SIGSEGV (signal 11) at 0x");
    QTest::addRow("abort") << QByteArray("abort") << QStringLiteral("SIGABRT (signal 6)");
    QTest::addRow("bus error") << QByteArray("bus") << QStringLiteral("SIGBUS (signal 7)");
  }
  void aFaultLeavesAnEntry() {
    QFETCH(QByteArray, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("RavovodChat/logs"));
    // An entry already there stays, the new one follows it.
    QVERIFY(QDir().mkpath(folder));
    const QByteArray earlier = "[2025-03-01T14:05:09.123] bootstrap\nearlier\n" + QByteArray(80, '-') + "\n";
    {
      QFile log(QDir(folder).filePath(QStringLiteral("crash.log")));
      QVERIFY(log.open(QIODevice::WriteOnly));
      log.write(earlier);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kProbeVariable), QString::fromLatin1(kind));
    env.insert(QString::fromLatin1(kProbeFolderVariable), folder);
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0:handle_abort=0:handle_sigbus=0:"
                                                              "allow_user_segv_handler=1:detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), childArguments());
    QVERIFY(child.waitForFinished(60'000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QString path = QDir(folder).filePath(QStringLiteral("crash.log"));
    const QString log = QString::fromUtf8(fileBytes(path));
    QVERIFY2(log.startsWith(QString::fromLatin1(earlier)), qPrintable(log.left(400)));
    const QStringList lines = log.mid(earlier.size()).split(QLatin1Char('\n'));
    static const QRegularExpression header(
        QStringLiteral(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] FatalSignal$)"));
    QVERIFY2(lines.size() > 4, qPrintable(log));
    QVERIFY2(header.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(error), qPrintable(lines.at(1)));
    // The frames, then the dashes closing the entry, then nothing.
    const int dashes = int(lines.indexOf(QString(80, QLatin1Char('-'))));
    QVERIFY2(dashes >= 4, qPrintable(log));  // a few frames at least
    for (int i = 2; i < dashes; ++i) QVERIFY2(lines.at(i).contains(QLatin1String("[0x")), qPrintable(lines.at(i)));
    QCOMPARE(lines.size(), dashes + 2);
    QVERIFY(lines.last().isEmpty());
    // The console shows the same entry.
    QVERIFY(QString::fromUtf8(child.readAllStandardError()).contains(lines.at(1)));
  }

  // A fresh folder and log are made for the owner only; the log begins with the fault's entry.
  void aFaultMakesTheLogWhereThereIsNone() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("fresh/RavovodChat/logs"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("abort"));
    env.insert(QString::fromLatin1(kProbeFolderVariable), folder);
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_abort=0:detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), childArguments());
    QVERIFY(child.waitForFinished(60'000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    const QString path = QDir(folder).filePath(QStringLiteral("crash.log"));
    QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray log = fileBytes(path);
    QVERIFY2(log.startsWith('[') && log.contains("] FatalSignal\nSIGABRT (signal 6)\n"), log.constData());
  }

  // SIGTERM (a desktop logout) and SIGINT (Ctrl+C) reach the event loop as an exit request,
  // never running it inside the handler.
  void anEndSignalBecomesAnExitRequest_data() {
    QTest::addColumn<int>("signal");
    QTest::addRow("SIGTERM") << int(SIGTERM);
    QTest::addRow("SIGINT") << int(SIGINT);
  }
  void anEndSignalBecomesAnExitRequest() {
    QFETCH(int, signal);
    QList<int> asked;
    fatal_signals::installExitRequest([&asked](int received) { asked << received; });
    QCOMPARE(::kill(::getpid(), signal), 0);
    QVERIFY(asked.isEmpty());  // not from inside the handler
    QTRY_COMPARE(asked, QList<int>{signal});
    fatal_signals::installExitRequest([](int) {});
  }
};

QTEST_MAIN(FatalSignalsTest)
#include "tst_fatal_signals.moc"
