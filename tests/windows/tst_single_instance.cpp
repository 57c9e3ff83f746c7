// One workstation per user session: the first start holds the lock and listens; a second
// start hands "activate" over and the first brings its window forward; with nobody
// listening the second start gives up after 20 attempts 100 ms apart (2 s on the clock).
// The lock and the socket lie side by side in one folder of the user that every start finds
// whatever its environment says; a hand-over counts once the running instance answers; the socket
// (a real local socket here) takes short lines, one command per connection, a few
// connections at a time and no idle ones.
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QLockFile>
#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

#include "main/single_instance.h"
#include "test_clock.h"

namespace {
QString instanceName() { return "ravovod-test-" + QUuid::createUuid().toString(QUuid::Id128); }

int modeOf(const QString &path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

// A raw client of the running instance's socket.
std::unique_ptr<QLocalSocket> connectTo(const QString &name) {
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(SingleInstance::socketPath(name));
  if (!socket->waitForConnected(5000)) return nullptr;
  return socket;
}

bool closedByTheServer(QLocalSocket *socket) {
  return QTest::qWaitFor([socket] { return socket->state() == QLocalSocket::UnconnectedState; }, 5000);
}
}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void secondStartActivatesTheFirst() {
    const QString name = "ravovod-test-" + QUuid::createUuid().toString(QUuid::Id128);
    TestClock clock;
    SingleInstance first(name, &clock);
    QVERIFY(first.acquire());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    SingleInstance second(name, &clock);
    QVERIFY(!second.acquire());
    QSignalSpy finished(&second, &SingleInstance::handOverFinished);
    second.handOver();
    QTRY_COMPARE(activated.count(), 1);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(second.attemptsMade(), 1);
  }

  void theLockGoesWithTheFirstInstance() {
    const QString name = "ravovod-test-" + QUuid::createUuid().toString(QUuid::Id128);
    TestClock clock;
    {
      SingleInstance first(name, &clock);
      QVERIFY(first.acquire());
    }
    SingleInstance next(name, &clock);
    QVERIFY(next.acquire());  // the first ended: the next start is the first instance now
  }

  void nobodyListeningGivesUpAfterTwentyAttempts() {
    const QString name = "ravovod-test-" + QUuid::createUuid().toString(QUuid::Id128);
    TestClock clock;
    SingleInstance second(name, &clock);
    QSignalSpy finished(&second, &SingleInstance::handOverFinished);
    second.handOver();
    for (int i = 1; i < SingleInstance::kAttempts; ++i) {
      QTRY_COMPARE(second.attemptsMade(), i);
      QTRY_COMPARE(clock.activeTimerCount(), 1);
      clock.advance(SingleInstance::kAttemptGapMs);
    }
    QTRY_COMPARE(second.attemptsMade(), SingleInstance::kAttempts);
    QTRY_COMPARE(clock.activeTimerCount(), 1);
    clock.advance(SingleInstance::kAttemptGapMs - 1);
    QCOMPARE(finished.count(), 0);
    clock.advance(1);  // the wait follows the last attempt too: 2 s in all
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
  }

  // Where the pair lies: the session's folder of this user when it is the user's own, else a
  // folder of the user's own made in the temporary folder.
  void runtimeFolderChoice_data() {
    QTest::addColumn<QString>("session");  // this user's session folder: "", "own", "open"
    QTest::addColumn<QString>("fallback"); // the fallback folder before: "", "open", "link"
    QTest::addColumn<QString>("expected"); // "session", "fallback", "none"
    QTest::newRow("the session's folder") << "own" << "" << "session";
    QTest::newRow("session folder open to others") << "open" << "" << "fallback";
    QTest::newRow("nothing: a folder of our own") << "" << "" << "fallback";
    QTest::newRow("our fallback left open is closed") << "" << "open" << "fallback";
    QTest::newRow("a link in place of the fallback") << "" << "link" << "none";
  }
  void runtimeFolderChoice() {
    QFETCH(QString, session);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString uid = QString::number(::geteuid());
    const QString own = root.filePath("elsewhere");
    QVERIFY(QDir().mkpath(own));
    const QString sessions = root.filePath("run-user");
    if (!session.isEmpty()) {
      QVERIFY(QDir().mkpath(sessions + "/" + uid));
      QVERIFY(::chmod(QFile::encodeName(sessions + "/" + uid).constData(), session == "open" ? 0777 : 0700) == 0);
    }
    const QString temp = root.filePath("tmp");
    QVERIFY(QDir().mkpath(temp));
    const QString made = temp + "/ravovod-" + uid;
    if (fallback == "open") {
      QVERIFY(QDir().mkpath(made));
      QVERIFY(::chmod(QFile::encodeName(made).constData(), 0755) == 0);
    } else if (fallback == "link") {
      QVERIFY(QFile::link(own, made));
    }
    const QString chosen = SingleInstance::runtimeFolderFrom(sessions, temp);
    const QString want = expected == "session"    ? sessions + "/" + uid
                         : expected == "fallback" ? made
                                                  : QString();
    QCOMPARE(chosen, want);
    if (expected == "fallback") QCOMPARE(modeOf(made), 0700);
  }

  // Starts of one user whose environments name other runtime and temporary folders (an
  // empty XDG_RUNTIME_DIR in one, another private folder in the next) find one lock.
  void everyStartOfTheUserFindsTheLock_data() {
    QTest::addColumn<QString>("firstXdg");   // "@": a private folder of its own, "": empty
    QTest::addColumn<QString>("secondXdg");
    QTest::newRow("set, then empty") << "@" << "";
    QTest::newRow("empty, then set") << "" << "@";
    QTest::newRow("two other folders") << "@" << "@";
  }
  void everyStartOfTheUserFindsTheLock() {
    QFETCH(QString, firstXdg);
    QFETCH(QString, secondXdg);
    const QByteArray savedXdg = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    auto restore = qScopeGuard([&] {
      qputenv("XDG_RUNTIME_DIR", savedXdg);
      qputenv("TMPDIR", savedTmp);
    });
    QTemporaryDir a;
    QTemporaryDir b;
    QVERIFY(a.isValid() && b.isValid());
    const QString name = instanceName();
    TestClock clock;
    qputenv("XDG_RUNTIME_DIR", firstXdg.isEmpty() ? QByteArray() : QFile::encodeName(a.path()));
    qputenv("TMPDIR", QFile::encodeName(a.path()));
    SingleInstance first(name, &clock);
    QVERIFY(first.acquire());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    qputenv("XDG_RUNTIME_DIR", secondXdg.isEmpty() ? QByteArray() : QFile::encodeName(b.path()));
    qputenv("TMPDIR", QFile::encodeName(b.path()));
    SingleInstance second(name, &clock);
    QVERIFY(!second.acquire());
    QSignalSpy finished(&second, &SingleInstance::handOverFinished);
    second.handOver();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(activated.count(), 1);
  }

  // The running instance answers a hand-over; a start counts it delivered only then. Idle
  // connections that some process holds on the socket make room for it.
  void idleConnectionsHeldElsewhereDoNotSwallowTheHandOver() {
    const QString name = instanceName();
    TestClock clock;
    SingleInstance first(name, &clock);
    QVERIFY(first.acquire());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < SingleInstance::kMaxConnections; ++i) {
      auto socket = connectTo(name);
      QVERIFY(socket);
      idle.push_back(std::move(socket));
    }
    QTRY_COMPARE(first.openConnections(), SingleInstance::kMaxConnections);
    SingleInstance second(name, &clock);
    QSignalSpy finished(&second, &SingleInstance::handOverFinished);
    second.handOver();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(activated.count(), 1);
  }

  // A socket whose server takes connections but never answers (closes them, or never
  // reads): the hand-over is not delivered, and the start says so at the end.
  void aSocketThatNeverAnswersIsNoDelivery_data() {
    QTest::addColumn<bool>("closes");
    QTest::newRow("closes every connection") << true;
    QTest::newRow("never reads") << false;
  }
  void aSocketThatNeverAnswersIsNoDelivery() {
    QFETCH(bool, closes);
    const QString name = instanceName();
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(server.listen(SingleInstance::socketPath(name)));
    std::vector<QLocalSocket *> held;
    connect(&server, &QLocalServer::newConnection, &server, [&] {
      while (QLocalSocket *s = server.nextPendingConnection()) {
        if (closes) s->abort();
        held.push_back(s);
      }
    });
    TestClock clock;
    SingleInstance second(name, &clock);
    QSignalSpy finished(&second, &SingleInstance::handOverFinished);
    second.handOver();
    // The clock moves on in small steps while the socket events come in.
    for (int step = 0; step < 2000 && finished.isEmpty(); ++step) {
      QTest::qWait(2);
      clock.advance(50);
    }
    QVERIFY(closes || int(held.size()) == SingleInstance::kAttempts);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(second.attemptsMade(), SingleInstance::kAttempts);
    QVERIFY(!SingleInstance::handOverFailedText().isEmpty());
  }

  void lockAndSocketLieSideBySide() {
    const QString name = instanceName();
    const QString lock = SingleInstance::lockPath(name);
    const QString socket = SingleInstance::socketPath(name);
    QVERIFY(QDir::isAbsolutePath(lock));
    QVERIFY(QDir::isAbsolutePath(socket));
    QCOMPARE(QFileInfo(lock).absolutePath(), SingleInstance::runtimeFolder());
    QCOMPARE(QFileInfo(socket).absolutePath(), SingleInstance::runtimeFolder());
    TestClock clock;
    SingleInstance first(name, &clock);
    QVERIFY(first.acquire());
    QVERIFY(QFileInfo::exists(socket));
    // A second start never takes the first one's socket over: it hands over through it.
    SingleInstance second(name, &clock);
    QVERIFY(!second.acquire());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    second.handOver();
    QTRY_COMPARE(activated.count(), 1);
  }

  void manyActivationsRaiseTheWindowOnce() {
    const QString name = instanceName();
    TestClock clock;
    SingleInstance first(name, &clock);
    QVERIFY(first.acquire());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    // 10,000 lines on one connection: the first counts, then the connection is closed.
    auto flood = connectTo(name);
    QVERIFY(flood);
    QByteArray lines;
    for (int i = 0; i < 10000; ++i) lines += "activate\n";
    flood->write(lines);
    flood->flush();
    QVERIFY(closedByTheServer(flood.get()));
    QCOMPARE(activated.count(), 1);
    // More starts right after it: the window is in front already.
    for (int i = 0; i < 3; ++i) {
      auto again = connectTo(name);
      QVERIFY(again);
      again->write("activate\n");
      again->flush();
      QVERIFY(closedByTheServer(again.get()));
    }
    QCOMPARE(activated.count(), 1);
    clock.advance(SingleInstance::kActivationGapMs);
    auto later = connectTo(name);
    QVERIFY(later);
    later->write("activate\n");
    later->flush();
    QVERIFY(closedByTheServer(later.get()));
    QTRY_COMPARE(activated.count(), 2);
  }

  void aLineTooLongOrAnUnknownOneIsDropped_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("1 MB without a line end") << QByteArray(1 << 20, 'a');
    QTest::newRow("a long line") << QByteArray(SingleInstance::kMaxLineBytes + 1, 'a') + "\n";
    QTest::newRow("activate within a long line") << QByteArray(100, ' ') + "activate\n";
    QTest::newRow("another command") << QByteArray("quit\n");
  }
  void aLineTooLongOrAnUnknownOneIsDropped() {
    QFETCH(QByteArray, sent);
    const QString name = instanceName();
    TestClock clock;
    SingleInstance first(name, &clock);
    QVERIFY(first.acquire());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    auto socket = connectTo(name);
    QVERIFY(socket);
    socket->write(sent);
    QVERIFY(closedByTheServer(socket.get()));
    QCOMPARE(activated.count(), 0);
    QTRY_COMPARE(first.openConnections(), 0);
    // The next start still gets through.
    SingleInstance second(name, &clock);
    second.handOver();
    QTRY_COMPARE(activated.count(), 1);
  }

  void idleAndExcessConnectionsAreClosed() {
    const QString name = instanceName();
    TestClock clock;
    SingleInstance first(name, &clock);
    QVERIFY(first.acquire());
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 3 * SingleInstance::kMaxConnections; ++i) {
      auto socket = connectTo(name);
      QVERIFY(socket);
      idle.push_back(std::move(socket));
    }
    QTRY_COMPARE(first.openConnections(), SingleInstance::kMaxConnections);
    // Those beyond the limit were closed at once.
    QTRY_COMPARE(int(std::count_if(idle.begin(), idle.end(),
                                   [](const auto &s) { return s->state() == QLocalSocket::UnconnectedState; })),
                 2 * SingleInstance::kMaxConnections);
    clock.advance(SingleInstance::kIdleLimitMs - 1);
    QCOMPARE(first.openConnections(), SingleInstance::kMaxConnections);
    clock.advance(1);
    QTRY_COMPARE(first.openConnections(), 0);
    for (const auto &s : idle) QVERIFY(closedByTheServer(s.get()));
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    SingleInstance second(name, &clock);
    second.handOver();
    QTRY_COMPARE(activated.count(), 1);
  }

  void defaultNameIsPerUserAndSession() {
    qputenv("DISPLAY", ":7");
    qunsetenv("WAYLAND_DISPLAY");
    const QString a = SingleInstance::defaultName();
    qputenv("DISPLAY", ":8");
    const QString b = SingleInstance::defaultName();
    QVERIFY(a.startsWith("ravovod-workstation-"));
    QVERIFY(a != b);
    QVERIFY(!a.contains(':'));
  }

  // Every start of one user on one display takes the same name, whatever its environment
  // calls the user or its home, and however it writes the display.
  void defaultNameIgnoresWhatTheEnvironmentCallsTheUser_data() {
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("display");
    QTest::newRow("another USER") << QByteArray("someone") << QByteArray() << QByteArray(":7");
    QTest::newRow("no USER, another HOME") << QByteArray() << QByteArray("/tmp/elsewhere") << QByteArray(":7");
    QTest::newRow("the screen written out") << QByteArray() << QByteArray() << QByteArray(":7.0");
  }
  void defaultNameIgnoresWhatTheEnvironmentCallsTheUser() {
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, display);
    const QByteArray savedUser = qgetenv("USER");
    const QByteArray savedHome = qgetenv("HOME");
    auto restore = qScopeGuard([&] {
      qputenv("USER", savedUser);
      qputenv("HOME", savedHome);
    });
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":7");
    const QString plain = SingleInstance::defaultName();
    if (user.isEmpty()) qunsetenv("USER"); else qputenv("USER", user);
    if (!home.isEmpty()) qputenv("HOME", home);
    qputenv("DISPLAY", display);
    QCOMPARE(SingleInstance::defaultName(), plain);
  }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
