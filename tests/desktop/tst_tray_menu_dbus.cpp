// The tray menu as a StatusNotifierItem desktop sees it: Qt exports the menu over D-Bus
// (com.canonical.dbusmenu) and the desktop addresses each entry by its id. The entries of a
// menu whose state changed (the unread count, a window's focus) keep their ids, so a click
// the desktop sends with an id it read before still reaches the entry; only a workspace that
// came or went brings or takes ids. Needs an X11 desktop with a session bus
// (scripts/desktop-stack): a StatusNotifierWatcher of the test's own makes Qt choose that path.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>

#include "desktop_platform.h"
#include "core/models/desktop/tray_menu.h"
#include "core/services/desktop/tray_ports.h"

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// The desktop's registry of tray items, as little of it as Qt asks for.
class FakeWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const {
    QMutexLocker lock(&mutex);
    return registered;
  }

 public slots:
  void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message) {
    QMutexLocker lock(&mutex);
    // Qt gives its item's bus name (or a path on its own connection).
    registered << (service.startsWith(QLatin1Char('/')) ? message.service() : service);
  }
  void RegisterStatusNotifierHost(const QString &) {}

 signals:
  void StatusNotifierItemRegistered(const QString &service);
  void StatusNotifierHostRegistered();

 private:
  mutable QMutex mutex;
  QStringList registered;
};

// The watcher answers on a connection of its own in a thread of its own: Qt asks it with
// blocking calls from the main thread.
class WatcherThread : public QThread {
 public:
  FakeWatcher *watcher = nullptr;
  bool ok = false;
  QSemaphore started;
  void run() override {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-watcher"));
    FakeWatcher local;
    watcher = &local;
    ok = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &local,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                QDBusConnection::ExportAllSignals) &&
         bus.registerService(kWatcherService);
    started.release();
    exec();
    bus.unregisterService(kWatcherService);
    bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    watcher = nullptr;
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-watcher"));
  }
};

// label -> id of every entry of an exported menu layout (u(ia{sv}av)), submenus included.
void readLayout(const QDBusArgument &arg, QHash<QString, int> &ids, QString prefix = {}) {
  int id = 0;
  QVariantMap properties;
  QVariantList children;
  arg.beginStructure();
  arg >> id >> properties >> children;
  arg.endStructure();
  const QString label = properties.value(QStringLiteral("label")).toString();
  const QString path = prefix.isEmpty() ? label : prefix + QStringLiteral(" > ") + label;
  if (!label.isEmpty()) ids.insert(path, id);
  for (const QVariant &child : std::as_const(children))
    readLayout(child.value<QDBusArgument>(), ids, label.isEmpty() ? prefix : path);
}

TrayWindowEntry workspace(int index, bool focused = false) {
  return {QStringLiteral("w%1").arg(index),
          index,
          QStringLiteral("客服工作台 #%1").arg(index),
          QString(),
          true,
          focused,
          0};
}
QList<TrayMenuRow> rowsFor(int unread, const QList<TrayWindowEntry> &windows) {
  const TrayState state{QStringLiteral("Ravovod"), QStringLiteral("minimize"), true, 1, 2, unread, 0, windows};
  return tray::menu(tray::snapshotOf(state), windows);
}
}  // namespace

class TrayMenuDBusTest : public QObject {
  Q_OBJECT
 public:
  static void initMain() { desktop_platform::useTheDesktopWhenAsked(); }

  WatcherThread _watcher;

  // The menu's entries as the desktop reads them now.
  QHash<QString, int> layout(const QString &service) {
    QDBusConnection reader = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("menu-reader"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList{QStringLiteral("label")};
    QDBusPendingCall pending = reader.asyncCall(call);
    // The tray answers on the main thread: the wait keeps its events going.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000)) return {};
    const QDBusMessage reply = pending.reply();
    QHash<QString, int> ids;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() >= 2)
      readLayout(reply.arguments().at(1).value<QDBusArgument>(), ids);
    return ids;
  }

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QDBusConnection::sessionBus().isConnected())
      QSKIP("needs an X11 desktop with a session bus (scripts/desktop-stack)");
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcherService))
      QSKIP("the desktop has a StatusNotifierWatcher of its own");
    _watcher.start();
    _watcher.started.acquire();
    QVERIFY(_watcher.ok);
  }
  void cleanupTestCase() {
    if (_watcher.isRunning()) {
      _watcher.quit();
      _watcher.wait();
    }
  }

  void entriesKeepTheirIdsAcrossStateChanges() {
    QtTrayPort port;
    port.setMenu(rowsFor(3, {workspace(1, true)}));
    QVERIFY(port.install());
    QString service;
    QTRY_VERIFY(!(service = _watcher.watcher->items().value(0)).isEmpty());
    QHash<QString, int> before;
    QTRY_VERIFY((before = layout(service)).contains(QStringLiteral("显示主窗口")));
    const QString unreadBefore = tray::unreadLine(3, 0);
    QVERIFY(before.contains(unreadBefore));

    // The unread count and the focus change: the same ids, the new label.
    port.setMenu(rowsFor(5, {workspace(1, false)}));
    QHash<QString, int> after;
    QTRY_VERIFY((after = layout(service)).contains(tray::unreadLine(5, 0)));
    QCOMPARE(after.value(tray::unreadLine(5, 0)), before.value(unreadBefore));
    for (const QString &label : {QStringLiteral("显示主窗口"), QStringLiteral("退出应用"),
                                 QStringLiteral("多开客服工作台 > 客服工作台 #1 > 显示窗口")})
      QCOMPARE(after.value(label, -1), before.value(label, -2));

    // A click with the id read before still reaches its entry.
    QSignalSpy chosen(&port, &TrayPort::rowChosen);
    QDBusConnection reader = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("menu-reader"));
    QDBusMessage click = QDBusMessage::createMethodCall(
        service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    click << before.value(QStringLiteral("显示主窗口")) << QStringLiteral("clicked")
          << QVariant::fromValue(QDBusVariant(QVariant(0))) << uint(0);
    reader.asyncCall(click);
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), tray::kWindowShow);
  }
};

QTEST_MAIN(TrayMenuDBusTest)
#include "tst_tray_menu_dbus.moc"
