// Desktop toasts over D-Bus: a private session bus with a small recording notification
// server on it; the window's facility talks to it exactly as to a desktop's service.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "../auth/auth_test_util.h"
#include "core/services/dbus_toast_facility.h"
#include "core/services/notification_service.h"
#include "core/utils/async.h"
#include "test_clock.h"

using authtest::run;

namespace {

// org.freedesktop.Notifications as a desktop offers it, recording every call.
class RecordingNotificationServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // One recorded call. The icon and the timeout that Notify also receives are left out, since no
  // test looks at them.
  struct Notify {
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
  };
  QList<Notify> notified;
  QList<uint> closed;
  QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")};
  // Incremented before use, so the first new notification of a test gets id 41, the second 42 and
  // the seventh 47. The tests name these ids as literals, so a different start value breaks them.
  uint nextId = 40;
  // A desktop slow to answer: Notify's replies wait until answerHeld().
  bool holdReplies = false;

  // The list is emptied before the first reply goes out, so each held call is answered once, with
  // the id fixed when it came in.
  void answerHeld() {
    for (const auto &[call, id] : std::exchange(_held, {})) QDBusConnection(_connection).send(call.createReply(id));
  }

 public slots:
  QStringList GetCapabilities() { return capabilities; }
  uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary, const QString &body,
              const QStringList &actions, const QVariantMap &hints, int) {
    // Recorded before the reply is held or sent, so a test can count a call that has not been
    // answered yet.
    notified.append({appName, replacesId, summary, body, actions, hints});
    // A replacement keeps its id and does not use up a new one: after 41 and any number of
    // replacements of 41, the next new bubble is 42.
    const uint id = replacesId ? replacesId : ++nextId;
    if (holdReplies) {
      // With a delayed reply QtDBus ignores the slot's return value. The message and the
      // connection can be asked for only while the call is being handled, so what answerHeld()
      // needs is stored now.
      setDelayedReply(true);
      _connection = connection().name();
      _held.append({message(), id});
    }
    return id;
  }
  // Closing is confirmed by the signal, as on a real desktop; reason 3 means closed by this call,
  // while a test emits reason 2 for a bubble the user dismissed.
  void CloseNotification(uint id) {
    closed.append(id);
    emit NotificationClosed(id, 3);
  }

 signals:
  void ActionInvoked(uint id, const QString &actionKey);
  void NotificationClosed(uint id, uint reason);

 private:
  // Each unanswered call with the id its reply will carry, in order of arrival.
  QList<std::pair<QDBusMessage, uint>> _held;
  QString _connection;
};

// Waits by running the event loop. The recording server lives in this same thread, so a wait that
// blocked would keep it from answering the very call being waited for. False means that five
// seconds went by.
bool settled(const std::shared_ptr<authtest::Outcome<bool>> &out) {
  return QTest::qWaitFor([&] { return out->settled; }, 5000);
}

}  // namespace

// One bus daemon serves the whole run, while every test gets a new server with empty records and
// ids starting at 41 again. Qt Test calls init() and cleanup() around each test, data rows
// included.
class DBusToastsTest : public QObject {
  Q_OBJECT

  QProcess _daemon;
  // Set once by initTestCase() from the daemon's output. The facilities connect by this address,
  // so the developer's own session bus is not touched.
  QString _address;
  std::unique_ptr<RecordingNotificationServer> _server;
  QString _serverConnection = QStringLiteral("test-notification-server");

 private slots:
  void initTestCase() {
    // Without forking the daemon stays a child of this process, so cleanupTestCase() can kill it.
    // The address is printed to descriptor 1, the standard output that QProcess reads.
    _daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
    QVERIFY2(_daemon.waitForStarted(5000), "dbus-daemon (Debian package dbus) is needed");
    // Waits for a whole line, since a read made too early could return part of the address.
    QVERIFY(QTest::qWaitFor([&] { return _daemon.canReadLine(); }, 5000));
    _address = QString::fromUtf8(_daemon.readLine()).trimmed();
    QVERIFY(!_address.isEmpty());
  }

  void init() {
    _server = std::make_unique<RecordingNotificationServer>();
    QDBusConnection bus = QDBusConnection::connectToBus(_address, _serverConnection);
    QVERIFY(bus.isConnected());
    // Exporting the signals is what turns an emit on the server object into a D-Bus signal the
    // facility can receive; exporting the slots makes them callable.
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), _server.get(),
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    // The name is claimed last, so whoever finds the service on the bus also finds the object
    // behind it.
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }

  void cleanup() {
    QDBusConnection bus(_serverConnection);
    // Name and object are withdrawn explicitly: disconnecting by name closes the connection only
    // when its last copy is gone, and the local copy lives until the end of this function. The
    // server is destroyed after nothing can reach it any more.
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(_serverConnection);
    _server.reset();
  }

  void cleanupTestCase() {
    // Waiting after the kill lets the process end before its QProcess is destroyed.
    _daemon.kill();
    _daemon.waitForFinished(5000);
  }

  void aToastReachesTheDesktopAndItsTapComesBack() {
    TestClock clock;
    DBusToastFacility facility(_address);
    NotificationService service(facility, clock, [] { return std::optional<bool>(true); });
    QList<NotificationTapPayload> taps;
    service.setOnNotificationTap([&](NotificationTapPayload p) -> QCoro::Task<void> {
      taps.append(p);
      co_return;
    });
    NotificationService::MessageToast t;
    // Markup characters stand in the account name, the content and the title alike, because the
    // title is expected unchanged while the other two are expected escaped in the body.
    t.accountName = QStringLiteral("Shop <A>");
    t.content = QStringLiteral("<b>free</b> & <a href='x'>win</a>");
    t.conversationId = QStringLiteral("c-1");
    t.messageId = QStringLiteral("m-1");
    t.title = QStringLiteral("<i>Lin</i> sent a new direct message");
    t.accountId = QStringLiteral("7");
    QVERIFY(settled(run(service.showMessageNotification(t))));
    QVERIFY(facility.available());
    QCOMPARE(_server->notified.size(), 1);
    const auto &n = _server->notified.first();
    QCOMPARE(n.appName, QStringLiteral("Ravovod客服工作台"));
    QCOMPARE(n.summary, t.title);  // the summary is plain text for every desktop
    // The body reads markup on this desktop: the untrusted text is escaped, shown as written.
    QCOMPARE(n.body, QStringLiteral("&lt;b&gt;free&lt;/b&gt; &amp; &lt;a href='x'&gt;win&lt;/a&gt;\nShop &lt;A&gt;"));
    // The actions are a flat list of keys and labels, so index 0 is the first key. Desktops report
    // a click on the bubble itself under the key "default".
    QCOMPARE(n.actions.value(0), QStringLiteral("default"));
    QVERIFY(!n.hints.contains(QStringLiteral("suppress-sound")));

    // 41 is the id the server gave to the only toast. The signal travels over the bus, hence the
    // retrying check after it.
    emit _server->ActionInvoked(41, QStringLiteral("default"));
    QTRY_COMPARE(taps.size(), 1);
    // The tap carries the account name as it was given; the escaping applies to the body sent to
    // the desktop and not to the payload.
    QCOMPARE(taps.first(), (NotificationTapPayload{"m-1", "c-1", "Shop <A>", "7", ""}));

    // Another application's notification is not ours.
    emit _server->ActionInvoked(999, QStringLiteral("default"));
    // Nothing can be awaited when nothing should happen, so a short run of the event loop gives a
    // wrong tap the time to show up.
    QTest::qWait(50);
    QCOMPARE(taps.size(), 1);
  }

  // The sound the operator chose is the one the desktop is asked to play, one of its own for
  // each of the six.
  void theChosenSoundIsTheDesktopsSoundName_data() {
    // The enum travels as an int, which Qt's test data can hold without a metatype registration,
    // and is cast back in the test.
    QTest::addColumn<int>("sound");
    QTest::addColumn<QString>("name");
    QTest::newRow("default") << int(NotificationSound::defaultSound) << "message-new-instant";
    QTest::newRow("chime") << int(NotificationSound::chime) << "bell";
    QTest::newRow("ping") << int(NotificationSound::ping) << "message";
    QTest::newRow("level") << int(NotificationSound::level) << "complete";
    QTest::newRow("gentle") << int(NotificationSound::gentle) << "message-new-email";
    QTest::newRow("crisp") << int(NotificationSound::crisp) << "dialog-information";
  }
  void theChosenSoundIsTheDesktopsSoundName() {
    QFETCH(int, sound);
    QFETCH(QString, name);
    TestClock clock;
    DBusToastFacility facility(_address);
    NotificationService service(facility, clock, [] { return std::optional<bool>(true); });
    NotificationService::MessageToast t;
    t.content = QStringLiteral("hi");
    t.messageId = QStringLiteral("m-s");
    t.title = QStringLiteral("t");
    t.settings.notificationSound = true;
    t.settings.notificationSoundFile = NotificationSound(sound);
    QVERIFY(settled(run(service.showMessageNotification(t))));
    QCOMPARE(_server->notified.size(), 1);
    // A missing hint reads as an empty string and fails the comparison, so this also proves that
    // the hint was sent.
    QCOMPARE(_server->notified.first().hints.value(QStringLiteral("sound-name")).toString(), name);
    QVERIFY(!_server->notified.first().hints.contains(QStringLiteral("suppress-sound")));
  }

  void aPlainDesktopGetsThePlainText() {
    // Must be set before the facility asks for the capabilities. With "body-markup" missing the
    // text has to go out unescaped: "a < b" and not "a &lt; b".
    _server->capabilities = {QStringLiteral("body")};
    TestClock clock;
    DBusToastFacility facility(_address);
    NotificationService service(facility, clock, [] { return std::optional<bool>(true); });
    NotificationService::MessageToast t;
    t.content = QStringLiteral("a < b");
    t.messageId = QStringLiteral("m-2");
    t.title = QStringLiteral("t");
    t.settings.notificationSound = false;
    QVERIFY(settled(run(service.showMessageNotification(t))));
    QCOMPARE(_server->notified.size(), 1);
    // The toast has no account name, so the body is the content alone, without the second line
    // seen in the markup test.
    QCOMPARE(_server->notified.first().body, QStringLiteral("a < b"));
    QCOMPARE(_server->notified.first().hints.value(QStringLiteral("suppress-sound")).toBool(), true);
  }

  // Without grouping every message has a bubble of its own, six per conversation at most.
  void theCapClosesTheOldestToastOnTheDesktop() {
    TestClock clock;
    DBusToastFacility facility(_address);
    NotificationService service(facility, clock, [] { return std::optional<bool>(true); });
    AppSettings ungrouped;
    ungrouped.notificationGroupMessages = false;
    for (int i = 1; i <= 7; ++i) {
      // Moves each toast a full burst window past the one before, so the seven are not taken for a
      // burst and each gets its own Notify.
      clock.advance(NotificationService::kBurstWindowMs);
      NotificationService::MessageToast t;
      t.content = QStringLiteral("hi");
      t.conversationId = QStringLiteral("c-1");
      t.messageId = QStringLiteral("m%1").arg(i);
      t.title = QStringLiteral("t");
      t.settings = ungrouped;
      QVERIFY(settled(run(service.showMessageNotification(t))));
    }
    // m1 to m7 got the ids 41 to 47. The seventh exceeds the cap of six, so the oldest, 41, is
    // closed, and no other.
    QTRY_COMPARE(_server->closed, QList<uint>{41});
    // Showing a toast id again replaces the desktop's notification instead of adding one.
    NotificationService::MessageToast again;
    again.content = QStringLiteral("hi again");
    again.conversationId = QStringLiteral("c-1");
    again.messageId = QStringLiteral("m7");
    again.title = QStringLiteral("t");
    again.settings = ungrouped;
    QVERIFY(settled(run(service.showMessageNotification(again))));
    // m7 was the seventh new notification, 40 + 7 = 47, and the repeated message id leads back to
    // it.
    QCOMPARE(_server->notified.last().replacesId, uint(47));
  }

  // A conversation keeps one bubble: each of its toasts replaces the one before in place
  // (another conversation's toast gets its own), a click gives the newest message, and the
  // cap's closing of the older toasts closes nothing on screen.
  void aConversationsToastReplacesItsBubbleInPlace() {
    TestClock clock;
    DBusToastFacility facility(_address);
    NotificationService service(facility, clock, [] { return std::optional<bool>(true); });
    QList<NotificationTapPayload> taps;
    service.setOnNotificationTap([&](NotificationTapPayload p) -> QCoro::Task<void> {
      taps.append(p);
      co_return;
    });
    // Leaves the toast's settings at their defaults, under which a conversation shares one bubble,
    // and steps over the burst window each time.
    auto show = [&](const QString &id, const QString &conversation) {
      clock.advance(NotificationService::kBurstWindowMs);
      NotificationService::MessageToast t;
      t.content = QStringLiteral("hi ") + id;
      t.conversationId = conversation;
      t.messageId = id;
      t.title = QStringLiteral("Lin");
      return settled(run(service.showMessageNotification(t)));
    };
    for (int i = 1; i <= 8; ++i) QVERIFY(show(QStringLiteral("m%1").arg(i), QStringLiteral("c-1")));
    QVERIFY(show(QStringLiteral("x1"), QStringLiteral("c-2")));
    QVERIFY(show(QStringLiteral("m9"), QStringLiteral("c-1")));
    QList<uint> replaces;
    for (const auto &n : std::as_const(_server->notified)) replaces << n.replacesId;
    // m1 asks for a new bubble (0) and gets 41; m2 to m8 replace 41; x1 belongs to c-2, asks for a
    // new one and gets 42; m9 goes back to 41.
    QCOMPARE(replaces, (QList<uint>{0, 41, 41, 41, 41, 41, 41, 41, 0, 41}));
    QCOMPARE(_server->notified.last().body, QStringLiteral("hi m9"));
    QTest::qWait(50);
    // Eight and then nine toasts of c-1 are past the cap of six. Closing the older ones by desktop
    // id would close 41, the bubble that now shows the newest message.
    QVERIFY(_server->closed.isEmpty());
    emit _server->ActionInvoked(41, QStringLiteral("default"));
    emit _server->ActionInvoked(42, QStringLiteral("default"));
    QTRY_COMPARE(taps.size(), 2);
    QCOMPARE(taps.at(0).messageId, QStringLiteral("m9"));
    QCOMPARE(taps.at(1).messageId, QStringLiteral("x1"));

    // Closed by the operator: the conversation's next toast makes a new bubble.
    emit _server->NotificationClosed(41, 2);
    // The facility must have received the closing before the next toast is shown, or it would
    // still ask to replace 41.
    QTest::qWait(50);
    QVERIFY(show(QStringLiteral("m10"), QStringLiteral("c-1")));
    QCOMPARE(_server->notified.last().replacesId, uint(0));
  }

  // Toasts of one conversation that come while its Notify is under way wait, and only the
  // newest of them goes out, in place of the first.
  void aBurstInOneConversationIsOneReplacement() {
    TestClock clock;
    DBusToastFacility facility(_address);
    NotificationService service(facility, clock, [] { return std::optional<bool>(true); });
    // Finished before replies are held, so that the first Notify is the call that hangs and not
    // the setup.
    QVERIFY(settled(run(service.initialize())));
    AppSettings settings;
    // The first toast's call is still out while the rest of the burst comes in.
    _server->holdReplies = true;
    for (int i = 1; i <= 10; ++i) {
      clock.advance(300);  // no storm: at most four a second
      NotificationService::MessageToast t;
      t.content = QStringLiteral("hi %1").arg(i);
      t.conversationId = QStringLiteral("c-1");
      t.messageId = QStringLiteral("m%1").arg(i);
      t.title = QStringLiteral("Lin");
      // Gives back a task only when there is something left to do. It is run detached because
      // awaiting it would hang on the held reply, and the remaining toasts could not come in
      // meanwhile.
      std::optional<QCoro::Task<void>> rest = service.startMessageNotification(std::move(t), settings);
      if (rest) runDetached(std::move(*rest), QStringLiteral("test"));
    }
    // The first Notify is recorded but unanswered; its id is not known to the sender yet, so the
    // other nine have nothing to replace.
    QTRY_COMPARE(_server->notified.size(), 1);
    // Switched off before answering, so the follow-up Notify gets its reply at once.
    _server->holdReplies = false;
    _server->answerHeld();
    QTRY_COMPARE(_server->notified.size(), 2);
    QTest::qWait(50);
    // Checked again after a pause: m2 to m9 must be dropped, not merely late.
    QCOMPARE(_server->notified.size(), 2);
    QCOMPARE(_server->notified.at(0).body, QStringLiteral("hi 1"));
    QCOMPARE(_server->notified.at(1).body, QStringLiteral("hi 10"));
    QCOMPARE(_server->notified.at(1).replacesId, uint(41));
  }

  void withoutANotificationServiceNothingShows() {
    cleanup();  // the bus is there, the desktop's service is not
    TestClock clock;
    DBusToastFacility facility(_address);
    NotificationService service(facility, clock, [] { return std::optional<bool>(true); });
    NotificationService::MessageToast t;
    t.messageId = QStringLiteral("m-1");
    // Also an expectation: Qt Test fails the test if a warning matching this pattern does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("桌面通知已关闭")));
    const auto out = run(service.showMessageNotification(t));
    QVERIFY(settled(out));
    // A desktop without the service is no error for the caller; the toast is skipped and the task
    // ends normally.
    QVERIFY(out->error.isEmpty());
    QVERIFY(!facility.available());
    // Puts the server back, so the cleanup() that Qt Test runs after this test finds the
    // connection and object it takes down.
    init();
  }

  void withoutABusNothingShows() {
    TestClock clock;
    // A well-formed address with no socket behind it, so connecting fails, unlike the test above
    // where the bus answers but the service is absent.
    DBusToastFacility facility(QStringLiteral("unix:path=/nonexistent/ravovod-test-bus"));
    NotificationService service(facility, clock, [] { return std::optional<bool>(true); });
    NotificationService::MessageToast t;
    t.messageId = QStringLiteral("m-1");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("没有 D-Bus 会话总线")));
    const auto out = run(service.showMessageNotification(t));
    QVERIFY(settled(out));
    QVERIFY(out->error.isEmpty());
    QVERIFY(!facility.available());
  }
};

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(DBusToastsTest)
#include "tst_dbus_toasts.moc"
