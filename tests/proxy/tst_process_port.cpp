// The child-process port (QProcess under a time limit on the window clock) and the reg.exe
// registry reader on top of it.
#include <QTest>

#include "core/services/process_port.h"
#include "core/services/registry_port.h"
#include "core/utils/async.h"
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
