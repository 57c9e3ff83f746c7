// The child-process port (QProcess under a time limit on the window clock) and the reg.exe
// registry reader on top of it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/services/process_port.h"
#include "core/services/registry_port.h"
#include "core/utils/async.h"
#include "core/utils/system_programs.h"
#include "fake_ports.h"
#include "test_clock.h"

namespace {
std::shared_ptr<std::optional<ProcessResult>> start(ProcessPort &port, QString program, QStringList args, int limit) {
  auto out = std::make_shared<std::optional<ProcessResult>>();
  auto co = [](ProcessPort *p, QString prog, QStringList a, int l,
               std::shared_ptr<std::optional<ProcessResult>> o) -> QCoro::Task<void> {
    *o = co_await p->run(prog, a, l);
  };
  runDetached(co(&port, std::move(program), std::move(args), limit, out), QStringLiteral("test"));
  return out;
}
}  // namespace

class ProcessPortTest : public QObject {
  Q_OBJECT
 private slots:
  void runsWithoutAShellAndReadsOutput() {
    TestClock clock;
    QtProcessPort port(clock);
    auto result = start(port, "printf", {"a b;c $HOME"}, 2000);
    QTRY_VERIFY(result->has_value());
    QVERIFY((*result)->succeeded());
    QCOMPARE((*result)->standardOutput, QByteArray("a b;c $HOME"));  // no shell expansion
  }

  void nonZeroExitIsNoSuccess() {
    TestClock clock;
    QtProcessPort port(clock);
    auto result = start(port, "sh", {"-c", "echo partial; exit 3"}, 2000);
    QTRY_VERIFY(result->has_value());
    QVERIFY((*result)->started);
    QCOMPARE((*result)->exitCode, 3);
    QVERIFY(!(*result)->succeeded());
  }

  void missingProgramIsNotStarted() {
    TestClock clock;
    QtProcessPort port(clock);
    auto result = start(port, "/nonexistent/reg.exe", {}, 2000);
    QTRY_VERIFY(result->has_value());
    QVERIFY(!(*result)->started);
    QVERIFY(!(*result)->succeeded());
  }

  void timeLimitRunsOnTheWindowClock() {
    TestClock clock;
    QtProcessPort port(clock);
    auto result = start(port, "sleep", {"30"}, 2000);
    QTest::qWait(50);
    QVERIFY(!result->has_value());
    clock.advance(2000);
    QTRY_VERIFY(result->has_value());
    QVERIFY((*result)->timedOut);
    QVERIFY(!(*result)->succeeded());
  }

  // The whole group goes at the limit: a hung helper and whatever it started.
  void timeLimitKillsTheProcessAndWhatItStarted() {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pids");
    TestClock clock;
    QtProcessPort port(clock);
    auto result = start(port, "sh", {"-c", "sleep 30 & echo $$ $! > " + pidFile + "; wait"}, 3000);
    QTRY_VERIFY(QFile(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> pids = file.readAll().trimmed().split(' ');
    QCOMPARE(pids.size(), 2);
    clock.advance(3000);
    QTRY_VERIFY(result->has_value());
    QVERIFY((*result)->timedOut);
    const auto ended = [](const QByteArray &pid) {
      QFile stat("/proc/" + pid + "/stat");
      if (!stat.open(QIODevice::ReadOnly)) return true;  // gone
      const QByteArray text = stat.readAll();
      const qsizetype close = text.lastIndexOf(')');
      return close > 0 && text.mid(close + 2, 1) == "Z";  // killed, not yet reaped
    };
    QTRY_VERIFY(ended(pids[0]));
    QTRY_VERIFY(ended(pids[1]));
  }

  // A program named bare is looked up in the absolute folders of PATH only: one planted in
  // the working folder does not run, even when PATH has an empty entry or ".".
  void plantedProgramInTheWorkingFolderDoesNotRun() {
    QTemporaryDir dir;
    const QString marker = dir.filePath("ran");
    QFile planted(dir.filePath("reg.exe"));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write("#!/bin/sh\ntouch " + marker.toUtf8() + "\n");
    planted.close();
    planted.setPermissions(planted.permissions() | QFile::ExeOwner);
    const QString oldDir = QDir::currentPath();
    const QByteArray oldPath = qgetenv("PATH");
    QDir::setCurrent(dir.path());
    qputenv("PATH", ":.:/usr/bin:/bin");
    TestClock clock;
    QtProcessPort port(clock);
    auto result = start(port, "reg.exe", {}, 2000);
    QTRY_VERIFY(result->has_value());
    qputenv("PATH", oldPath);
    QDir::setCurrent(oldDir);
    QVERIFY(!(*result)->started);
    QVERIFY(!QFile::exists(marker));
  }

  void resolvesFromTheSystemFoldersOnly_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("windowsDir");
    QTest::addColumn<QString>("searchPath");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    const QStringList winTools{"C:\\Windows\\System32\\reg.exe", "C:\\Windows\\System32\\netsh.exe",
                               "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"};
    QTest::newRow("windows reg.exe") << "reg.exe" << true << "C:\\Windows" << "" << winTools
                                     << "C:\\Windows\\System32\\reg.exe";
    QTest::newRow("windows dir with trailing slash") << "netsh.exe" << true << "C:\\Windows\\" << "" << winTools
                                                     << "C:\\Windows\\System32\\netsh.exe";
    QTest::newRow("windows powershell") << "powershell.exe" << true << "C:\\Windows" << "" << winTools
                                        << "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
    QTest::newRow("windows without SystemRoot") << "reg.exe" << true << "" << "" << winTools << "";
    QTest::newRow("windows relative SystemRoot") << "reg.exe" << true << "Windows" << "" << winTools << "";
    QTest::newRow("windows relative path refused") << ".\\reg.exe" << true << "C:\\Windows" << "" << winTools
                                                   << "";
    QTest::newRow("windows absolute kept") << "D:\\tools\\x.exe" << true << "C:\\Windows" << "" << winTools
                                           << "D:\\tools\\x.exe";
    QTest::newRow("unix first absolute entry") << "sh" << false << "" << "/opt/bin:/usr/bin:/bin"
                                               << QStringList{"/usr/bin/sh", "/bin/sh"} << "/usr/bin/sh";
    QTest::newRow("unix empty and dot entries skipped")
        << "sh" << false << "" << ":.:bin:/bin" << QStringList{"./sh", "sh", "bin/sh", "/bin/sh"} << "/bin/sh";
    QTest::newRow("unix not found") << "reg.exe" << false << "" << "/usr/bin:/bin" << QStringList{} << "";
    QTest::newRow("unix relative path refused") << "./sh" << false << "" << "/bin" << QStringList{"/bin/sh"} << "";
    QTest::newRow("unix absolute kept") << "/bin/sh" << false << "" << "" << QStringList{} << "/bin/sh";
    QTest::newRow("empty name") << "  " << false << "" << "/bin" << QStringList{"/bin/"} << "";
  }
  void resolvesFromTheSystemFoldersOnly() {
    QFETCH(QString, program);
    QFETCH(bool, windows);
    QFETCH(QString, windowsDir);
    QFETCH(QString, searchPath);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    static QStringList files;
    files = existing;
    const system_programs::Locations where{windows, windowsDir, searchPath};
    QCOMPARE(system_programs::resolve(program, where, [](const QString &p) { return files.contains(p); }), expected);
  }

  void nullPortRunsNothing() {
    NullProcessPort port;
    auto result = start(port, "sh", {"-c", "exit 0"}, 2000);
    QVERIFY(result->has_value());
    QVERIFY(!(*result)->started);
  }

  void regExeQueryThroughTheProcessPort() {
    FakeProcessPort process;
    process.results.insert(
        "reg.exe",
        FakeProcessPort::output("\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
                                "Settings\r\n    ProxyServer    REG_SZ    127.0.0.1:7890\r\n\r\n"));
    RegExeRegistryPort registry(process);
    auto value = std::make_shared<std::optional<std::optional<QString>>>();
    auto co = [](RegistryPort *r, std::shared_ptr<std::optional<std::optional<QString>>> out) -> QCoro::Task<void> {
      *out = co_await r->queryInternetSetting(QStringLiteral("ProxyServer"));
    };
    runDetached(co(&registry, value), QStringLiteral("test"));
    QTRY_VERIFY(value->has_value());
    QCOMPARE(**value, std::optional<QString>(QStringLiteral("127.0.0.1:7890")));
    QCOMPARE(process.calls.size(), 1);
    QCOMPARE(process.calls[0].program, QStringLiteral("reg.exe"));
    QCOMPARE(process.calls[0].arguments,
             (QStringList{"query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", "/v",
                          "ProxyServer"}));
    QCOMPARE(process.calls[0].timeLimitMs, 2000);

    // A failed query (the value does not exist) reads nothing.
    process.results.insert("reg.exe", FakeProcessPort::output("ERROR: not found\r\n", 1));
    value->reset();
    runDetached(co(&registry, value), QStringLiteral("test"));
    QTRY_VERIFY(value->has_value());
    QCOMPARE(**value, std::optional<QString>());
  }
};

QTEST_GUILESS_MAIN(ProcessPortTest)
#include "tst_process_port.moc"
