// The crash log: entry format, order of appends, rotation above 2 MiB, console only without
// a folder; and the XDG autostart entry.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/services/auto_start_service.h"
#include "core/services/crash_reporter.h"
#include "core/utils/crash_hook.h"
#include "core_state_fixture.h"

using namespace core_state_test;

namespace {
// A file that cannot be opened reads as empty, so a missing log and an empty one look the same
// here.
QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The reporters get this fixed moment as their clock, so whole entries can be compared byte for
// byte.
const QDateTime kTime(QDate(2025, 3, 1), QTime(14, 5, 9, 123));
const QString kDashes(80, QLatin1Char('-'));
}  // namespace

// Reports are appended asynchronously: a test that reads the log first waits for pendingAppends()
// to fall to 0, or it could see a half-written file.
class CrashLogTest : public QObject {
  Q_OBJECT
 private slots:
  void entryFormat() {
    QCOMPARE(CrashReporter::formatTime(kTime), QStringLiteral("2025-03-01T14:05:09.123"));
    // Microseconds widen the fraction from three digits to six; without them, or with 0 as in the
    // entries below, it stays at .123.
    QCOMPARE(CrashReporter::formatTime(kTime, 123456), QStringLiteral("2025-03-01T14:05:09.123456"));
    // An empty stack adds no blank line: the dashes follow the error text directly.
    QCOMPARE(CrashReporter::formatEntry(kTime, 0, "bootstrap", "boom", {}),
             "[2025-03-01T14:05:09.123] bootstrap\nboom\n" + kDashes + "\n");
    QCOMPARE(CrashReporter::formatEntry(kTime, 0, "PlatformError", "boom", "#0 a\n#1 b"),
             "[2025-03-01T14:05:09.123] PlatformError\nboom\n#0 a\n#1 b\n" + kDashes + "\n");
  }

  void reportsAppendInOrderThroughTheSink() {
    QTemporaryDir dir;
    CrashReporter reporter(dir.filePath("RavovodChat/logs"), [] { return kTime; });
    // From here crash::report() reaches this reporter through the process-wide sink, which is
    // cleared below before the local reporter goes away. Clearing it does not drop the two appends
    // already accepted.
    reporter.install();
    crash::report("coroutine:A", "first");
    crash::report("coroutine:B", "second", "stack");
    crash::setSink({});
    QTRY_COMPARE(reporter.pendingAppends(), 0);
    const QString log = QString::fromUtf8(readAll(reporter.logPath()));
    QCOMPARE(log, "[2025-03-01T14:05:09.123] coroutine:A\nfirst\n" + kDashes +
                      "\n[2025-03-01T14:05:09.123] coroutine:B\nsecond\nstack\n" + kDashes + "\n");
  }

  void rotation_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("rotated");
    // The limit is 2 * 1024 * 1024 = 2097152 bytes, and a log of just that size is still appended
    // to; 2097153 bytes is the first size that rotates.
    QTest::newRow("exactly 2 MiB") << qint64(2097152) << false;
    QTest::newRow("one byte more") << qint64(2097153) << true;
  }
  void rotation() {
    QFETCH(qint64, size);
    QFETCH(bool, rotated);
    QTemporaryDir dir;
    const QString folder = dir.filePath("logs");
    QDir().mkpath(folder);
    CrashReporter reporter(folder, [] { return kTime; });
    {
      // The inner scope closes both files, so their buffered bytes are on disk before the reporter
      // looks at the size.
      QFile log(reporter.logPath());
      QVERIFY(log.open(QIODevice::WriteOnly));
      log.write(QByteArray(size, 'x'));
      QFile old(reporter.logPath() + ".1");
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old generation");
    }
    reporter.report("new", {}, "bootstrap");
    QTRY_COMPARE(reporter.pendingAppends(), 0);
    const QByteArray entry = CrashReporter::formatEntry(kTime, 0, "bootstrap", "new", {}).toUtf8();
    // On rotation the full log takes the place of the old generation under ".1", and the new log
    // holds the new entry alone. Otherwise the log grows by the entry's bytes and ".1" is
    // untouched. The entry is counted in UTF-8 bytes, as a file size is.
    if (rotated) {
      QCOMPARE(readAll(reporter.logPath()), entry);
      QCOMPARE(QFileInfo(reporter.logPath() + ".1").size(), size);
    } else {
      QCOMPARE(QFileInfo(reporter.logPath()).size(), size + entry.size());
      QCOMPARE(readAll(reporter.logPath() + ".1"), QByteArray("old generation"));
    }
  }

  // An old generation that cannot be removed (here a folder with a file in it) must not
  // swallow later reports: they go to crash.log, and the console says so once.
  void blockedRotationStillWrites() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("logs");
    CrashReporter reporter(folder, [] { return kTime; });
    // Makes the logs folder as well, being its parent. The file put inside keeps the ".1" folder
    // from being removed as an empty one.
    QVERIFY(QDir().mkpath(reporter.logPath() + ".1"));
    {
      QFile pinned(reporter.logPath() + ".1/keep");
      QVERIFY(pinned.open(QIODevice::WriteOnly));
      QFile log(reporter.logPath());
      QVERIFY(log.open(QIODevice::WriteOnly));
      // One byte over the limit, so the first report already wants to rotate.
      log.write(QByteArray(CrashReporter::kMaxLogBytes + 1, 'x'));
    }
    // A Qt message handler is a plain function pointer, so its lambda cannot capture; the list has
    // to be static to be reachable from it.
    static QStringList warnings;
    warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
      if (type == QtWarningMsg) warnings << m;
    });
    reporter.report("first", {}, "bootstrap");
    reporter.report("second", {}, "bootstrap");
    QTRY_COMPARE(reporter.pendingAppends(), 0);
    // Put back before the comparisons below, since a failing one leaves the function at once.
    qInstallMessageHandler(previous);

    const QByteArray entries = CrashReporter::formatEntry(kTime, 0, "bootstrap", "first", {}).toUtf8() +
                               CrashReporter::formatEntry(kTime, 0, "bootstrap", "second", {}).toUtf8();
    const QByteArray log = readAll(reporter.logPath());
    // Nothing was cut or moved: the oversized log keeps its kMaxLogBytes + 1 bytes and both
    // entries follow in order.
    QCOMPARE(log.size(), CrashReporter::kMaxLogBytes + 1 + entries.size());
    QVERIFY(log.endsWith(entries));
    // The second report meets the same obstacle, yet adds no second warning.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains("crash.log.1"), qPrintable(warnings.first()));
  }

  // The log tells what failed in the operator's work: the operator's alone, as are the logs
  // folder and the application folder above it; a log written before with another mode
  // keeps its entries and loses that mode.
  void logAndFoldersAreTheOperatorsAlone_data() {
    QTest::addColumn<bool>("olderLogOpenToOthers");
    QTest::newRow("new log") << false;
    QTest::newRow("older log 0644") << true;
  }
  void logAndFoldersAreTheOperatorsAlone() {
    QFETCH(bool, olderLogOpenToOthers);
    QTemporaryDir dir;
    const QString app = dir.filePath("RavovodChat");
    CrashReporter reporter(app + "/logs", [] { return kTime; });
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Masks the comparison to the nine owner, group and other bits. Qt also reports separate bits
    // for the current user, which would make a plain comparison fail.
    const auto all = owner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                     QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (olderLogOpenToOthers) {
      QVERIFY(QDir().mkpath(app + "/logs"));
      QFile log(reporter.logPath());
      QVERIFY(log.open(QIODevice::WriteOnly));
      log.write("older\n");
      log.close();
      // Mode 0644, set after the file is closed, so that the reporter finds an existing log others
      // can read.
      QVERIFY(log.setPermissions(owner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    reporter.report("boom", {}, "bootstrap");
    QTRY_COMPARE(reporter.pendingAppends(), 0);
    QCOMPARE(QFileInfo(reporter.logPath()).permissions() & all, owner);
    // A folder needs the execute bit to be entered, hence 0700 here against 0600 for the log.
    QCOMPARE(QFileInfo(app + "/logs").permissions() & all, owner | QFileDevice::ExeOwner);
    QCOMPARE(QFileInfo(app).permissions() & all, owner | QFileDevice::ExeOwner);
    // "older\n[" shows the new entry starting right after the kept line; a new log starts with the
    // entry's bracket.
    QVERIFY(readAll(reporter.logPath()).startsWith(olderLogOpenToOthers ? "older\n[" : "["));
  }

  void noFolderWritesNothing() {
    CrashReporter reporter(QString(), [] { return kTime; });
    reporter.report("x", {}, "bootstrap");
    // Compared at once, without waiting: with an empty folder no append is even queued.
    QCOMPARE(reporter.pendingAppends(), 0);
  }

  void defaultFolderRule() {
    const QByteArray local = qgetenv("LOCALAPPDATA");
    // A value of blanks counts as unset, so the folder falls back to .local/share under HOME. Both
    // results are taken and the variable is written back before anything is compared.
    qputenv("LOCALAPPDATA", "  ");
    const QString fallback = CrashReporter::defaultLogFolder();
    qputenv("LOCALAPPDATA", "/tmp/la");
    const QString fromLocal = CrashReporter::defaultLogFolder();
    qputenv("LOCALAPPDATA", local);
    QCOMPARE(fromLocal, QStringLiteral("/tmp/la/RavovodChat/logs"));
    QCOMPARE(fallback, QDir(qEnvironmentVariable("HOME")).filePath(".local/share/RavovodChat/logs"));
  }

  void qmlWarningsReachTheCrashLog() {
    QStringList reports;
    // The sink refers to a local list, so it must be cleared before this function returns.
    crash::setSink([&](const crash::Report &r) { reports << r.source + "|" + r.error; });
    CrashReporter::installQtMessageHandler();
    // The category decides: a warning of "qml" is reported with the source FrameworkError, while
    // one of "ravovod.ui" is not reported at all.
    QMessageLogger("Foo.qml", 3, nullptr, "qml").warning("TypeError: x is undefined");
    QMessageLogger(nullptr, 0, nullptr, "ravovod.ui").warning("ordinary warning");
    qInstallMessageHandler(nullptr);
    crash::setSink({});
    QCOMPARE(reports, QStringList{"FrameworkError|TypeError: x is undefined"});
  }

  // A picture that failed to load is named without its query: signed media carry their
  // signature there.
  void failedPictureWarningsLoseTheirQuery() {
    QStringList reports;
    crash::setSink([&](const crash::Report &r) { reports << r.error; });
    CrashReporter::installQtMessageHandler();
    // Only the part from the question mark to the next space is replaced by an ellipsis; the host,
    // the path and the server's reply after it must survive.
    QMessageLogger("Image.qml", 9, nullptr, "qml")
        .warning("QML QQuickImage: Error transferring https://p16.tiktokcdn.com/a.jpeg?x-signature=SECRET&x-expires=1 "
                 "- server replied: Not Found");
    qInstallMessageHandler(nullptr);
    crash::setSink({});
    QCOMPARE(reports, QStringList{QString::fromUtf8(
                          "QML QQuickImage: Error transferring https://p16.tiktokcdn.com/a.jpeg?… - server replied: Not Found")});
  }

  void xdgAutostartEntry() {
    QTemporaryDir dir;
    const QString path = dir.filePath("autostart/ravovod-chat.desktop");
    XdgAutoStartService service(path, "/opt/ravovod/runner", true);
    // The results are checked without waiting, so these tasks have to finish inside start(). In
    // **off the first star opens the shared pointer, the second the optional, leaving the bool.
    auto off = start(service.isEnabled());
    QVERIFY(off->has_value() && !**off);
    auto on = start(service.setEnabled(true));
    // setEnabled() answers with the resulting state: true once the entry is written, false once it
    // is removed. Disabling deletes the file instead of marking it as off.
    QVERIFY(on->has_value() && **on);
    QVERIFY(readAll(path).contains("Exec=\"/opt/ravovod/runner\""));
    auto removed = start(service.setEnabled(false));
    QVERIFY(removed->has_value() && !**removed);
    QVERIFY(!QFile::exists(path));

    // With false as the last argument the service refuses even to be asked, by throwing
    // AppException.
    XdgAutoStartService child(path, "/opt/ravovod/runner", false);
    bool threw = false;
    // This coroutine uses captures, which live in the lambda object and not in the coroutine
    // frame, so the lambda is a named local that outlives the call.
    auto probe = [&]() -> QCoro::Task<void> {
      try {
        co_await child.isEnabled();
      } catch (const AppException &) {
        threw = true;
      }
    };
    auto done = startVoid(probe());
    // The done flag is set only when probe() returns normally, so it also shows that the exception
    // was caught inside.
    QVERIFY(*done && threw);
  }
};

// No window is made here, so an application object without a GUI is enough, and the program runs
// without a display.
QTEST_GUILESS_MAIN(CrashLogTest)
#include "tst_crash_log.moc"
