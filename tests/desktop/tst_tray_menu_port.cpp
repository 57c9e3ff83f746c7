// The tray icon's menu as the real port keeps it: one QMenu for the icon's life whose
// entries follow the rows in place (an entry whose row stays keeps its object), so a state
// change while the menu is open neither closes it nor renames the entries a desktop knows by
// id. On a desktop with a tray (scripts/desktop-stack) the menu is also opened on the real
// icon with a right click and must stay open while the state changes.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include "desktop_platform.h"
#include "core/models/desktop/tray_menu.h"
#include "core/services/desktop/tray_ports.h"

namespace {
TrayWindowEntry workspaceRow(int index, bool focused = false) {
  return {QStringLiteral("w:%1").arg(index),
          index,
          QStringLiteral("客服工作台 #%1 - acc%1").arg(index),
          QStringLiteral("acc%1").arg(index),
          true,
          focused,
          1000 + index};
}

QList<TrayMenuRow> rowsFor(int unread, QList<TrayWindowEntry> windows) {
  const TrayState state{
      QStringLiteral("Ravovod - 客服工作台"), QStringLiteral("minimize"), true, 2, 5, unread, 0, windows};
  return tray::menu(tray::snapshotOf(state), windows);
}

// "key|label|on" per row, as the rows and as the menu's entries, submenus indented.
QStringList entries(const QList<TrayMenuRow> &rows, const QString &indent = {}) {
  QStringList out;
  for (const TrayMenuRow &r : rows) {
    if (r.kind == TrayMenuRow::Separator) {
      out << indent + "---";
      continue;
    }
    out << indent + (r.kind == TrayMenuRow::Submenu ? ">" : r.key + "|") + r.label + (r.enabled ? "|on" : "|off");
    if (r.kind == TrayMenuRow::Submenu) out << entries(r.rows, indent + "  ");
  }
  return out;
}

QStringList entries(const QMenu *menu, const QString &indent = {}) {
  QStringList out;
  for (const QAction *a : menu->actions()) {
    if (a->isSeparator()) {
      out << indent + "---";
      continue;
    }
    const QString key = a->property("trayRowKey").toString();
    out << indent + (a->menu() ? ">" : key + "|") + a->text() + (a->isEnabled() ? "|on" : "|off");
    if (a->menu()) out << entries(a->menu(), indent + "  ");
  }
  return out;
}

QAction *actionFor(const QMenu *menu, const QString &key) {
  for (QAction *a : menu->actions()) {
    if (a->property("trayRowKey").toString() == key) return a;
    if (a->menu())
      if (QAction *inner = actionFor(a->menu(), key)) return inner;
  }
  return nullptr;
}

QMenu *submenuLabelled(const QMenu *menu, const QString &label) {
  for (QAction *a : menu->actions()) {
    if (a->menu() && a->text() == label) return a->menu();
    if (a->menu())
      if (QMenu *inner = submenuLabelled(a->menu(), label)) return inner;
  }
  return nullptr;
}
// The widest window of the tray host (trayer) in screen coordinates, as xdotool reports it.
QRect trayHostGeometry(const QString &xdotool) {
  QProcess p;
  p.start(xdotool, {"search", "--onlyvisible", "--class", "trayer", "getwindowgeometry", "--shell", "%@"});
  p.waitForFinished();
  QRect widest, current;
  for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
    const int eq = line.indexOf('=');
    if (eq < 0) continue;
    const QByteArray name = line.left(eq);
    const int value = line.mid(eq + 1).toInt();
    if (name == "WINDOW") current = {};
    if (name == "X") current.moveLeft(value);
    if (name == "Y") current.moveTop(value);
    if (name == "WIDTH") current.setWidth(value);
    if (name == "HEIGHT") {
      current.setHeight(value);
      if (current.width() > widest.width()) widest = current;
    }
  }
  return widest;
}
}  // namespace

class TrayMenuPortTest : public QObject {
  Q_OBJECT
 public:
  static void initMain() { desktop_platform::useTheDesktopWhenAsked(); }

 private slots:
  void entriesFollowTheRowsInPlace() {
    QtTrayPort port;
    QMenu *menu = port.menu();
    QVERIFY(menu);
    port.setMenu(rowsFor(3, {workspaceRow(1, true)}));
    QCOMPARE(entries(menu), entries(rowsFor(3, {workspaceRow(1, true)})));
    QAction *unread = actionFor(menu, tray::kStatusUnread);
    QAction *show1 = actionFor(menu, tray::windowKey("show", "w:1"));
    QVERIFY(unread && show1);

    // The unread count and the focus change: the same entries, new labels.
    port.setMenu(rowsFor(5, {workspaceRow(1, false)}));
    QCOMPARE(port.menu(), menu);
    QCOMPARE(actionFor(menu, tray::kStatusUnread), unread);
    QCOMPARE(actionFor(menu, tray::windowKey("show", "w:1")), show1);
    QVERIFY(unread->text().contains("5"));
    QCOMPARE(entries(menu), entries(rowsFor(5, {workspaceRow(1, false)})));

    // Two further workspaces open: theirs are new, the first one's stays.
    const QList<TrayWindowEntry> three{workspaceRow(1), workspaceRow(2), workspaceRow(3)};
    port.setMenu(rowsFor(5, three));
    QCOMPARE(entries(menu), entries(rowsFor(5, three)));
    QCOMPARE(actionFor(menu, tray::windowKey("show", "w:1")), show1);
    QPointer<QMenu> second = submenuLabelled(menu, "客服工作台 #2 - acc2");
    QVERIFY(second);

    // The second one closes: its submenu goes, the rest keep their places.
    port.setMenu(rowsFor(5, {workspaceRow(1), workspaceRow(3)}));
    QCOMPARE(entries(menu), entries(rowsFor(5, {workspaceRow(1), workspaceRow(3)})));
    QTRY_VERIFY(!second);
    QCOMPARE(actionFor(menu, tray::kStatusUnread), unread);

    // Back to none and again one: the empty row comes and goes in its place.
    port.setMenu(rowsFor(0, {}));
    QCOMPARE(entries(menu), entries(rowsFor(0, {})));
    port.setMenu(rowsFor(1, {workspaceRow(1)}));
    QCOMPARE(entries(menu), entries(rowsFor(1, {workspaceRow(1)})));
    QCOMPARE(actionFor(menu, tray::kStatusUnread), unread);
  }

  void aKeptEntryReportsItsRowOnce() {
    QtTrayPort port;
    QSignalSpy chosen(&port, &TrayPort::rowChosen);
    port.setMenu(rowsFor(3, {workspaceRow(1)}));
    port.setMenu(rowsFor(4, {workspaceRow(1), workspaceRow(2)}));
    port.setMenu(rowsFor(5, {workspaceRow(1), workspaceRow(2)}));
    actionFor(port.menu(), tray::windowKey("hide", "w:2"))->trigger();
    actionFor(port.menu(), tray::kWindowShow)->trigger();
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(0).at(0).toString(), tray::windowKey("hide", "w:2"));
    QCOMPARE(chosen.at(1).at(0).toString(), tray::kWindowShow);
  }

  void anOpenMenuStaysOpenWhileTheStateChanges() {
    QtTrayPort port;
    port.setMenu(rowsFor(3, {workspaceRow(1)}));
    QPointer<QMenu> menu = port.menu();
    QSignalSpy hidden(menu.data(), &QMenu::aboutToHide);
    menu->popup(QPoint(100, 100));
    QTRY_VERIFY(menu->isVisible());
    for (int unread = 4; unread < 8; ++unread) {
      port.setMenu(rowsFor(unread, {workspaceRow(1, unread % 2 == 0), workspaceRow(2)}));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QCOMPARE(hidden.count(), 0);
    menu->hide();
  }

  // On a real desktop with a tray: a right click on the icon opens the menu while a window of
  // the program has the focus, and the menu stays open while the state changes under it.
  void realTrayMenuStaysOpenWithTheFocusedWindow() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QSystemTrayIcon::isSystemTrayAvailable())
      QSKIP("needs a desktop with a tray (scripts/desktop-stack)");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) QSKIP("needs xdotool");
    QWindow window;
    window.resize(400, 300);
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QtTrayPort port;
    QVERIFY(port.install());
    int unread = 3;
    port.setMenu(rowsFor(unread, {workspaceRow(1, true)}));
    QPointer<QMenu> menu = port.menu();
    // The state follows the focus, as the program's tray does.
    QObject::connect(&window, &QWindow::activeChanged, &port,
                     [&] { port.setMenu(rowsFor(unread, {workspaceRow(1, window.isActive())})); });
    // The icon lies in the tray host's window, the only icon there: its middle is the icon's.
    QRect host;
    QTRY_VERIFY((host = trayHostGeometry(xdotool)).width() > 4);
    QProcess::execute(
        xdotool, {"mousemove", QString::number(host.center().x()), QString::number(host.center().y()), "click", "3"});
    QTRY_VERIFY(menu && menu->isVisible());
    while (unread < 10) {
      ++unread;
      port.setMenu(rowsFor(unread, {workspaceRow(1, unread % 2 == 0), workspaceRow(2)}));
    }
    // Whatever the desktop does with the focus meanwhile, the menu must not close.
    QVERIFY(!QTest::qWaitFor([&] { return !menu || !menu->isVisible(); }, 1000));
    QVERIFY(actionFor(menu, tray::kStatusUnread)->text().contains("10"));
    menu->hide();
  }
};

QTEST_MAIN(TrayMenuPortTest)
#include "tst_tray_menu_port.moc"
