// What the window manager reads of a window hidden to the tray (its WM_HINTS): the attention
// hint when unread messages come in while it is hidden (ICCCM urgency, also on a window that
// is not mapped, gone once the window is back in front), and the initial state it comes back
// in when the tray brings it forward. On the real desktop of scripts/desktop-stack only (xprop
// reads what the window manager reads). And a maximised window brought forward (a toast's
// click, the tray) stays maximised, on screen, hidden or minimised before: headless its state,
// on the real desktop also what the window manager holds of it.
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include "desktop_platform.h"
#include "core/services/desktop/tray_ports.h"
#include "core/services/window_control.h"

namespace {
// Whether the window's WM_HINTS carry the urgency flag (XUrgencyHint, bit 8 of the flags), as
// xprop reads the property.
bool isUrgent(const QWindow &window) {
  QProcess p;
  p.start(QStandardPaths::findExecutable("xprop"),
          {"-id", QString::number(window.winId()), "-f", "WM_HINTS", "32c", "WM_HINTS"});
  p.waitForFinished();
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  const qsizetype eq = out.indexOf('=');
  if (eq < 0) return false;
  const uint flags = out.mid(eq + 1).section(',', 0, 0).trimmed().toUInt();
  return flags & (1u << 8);
}

// The iconic initial state in the window's WM_HINTS, as Qt writes it when it minimises one.
void setIconicHint(const QWindow &window) {
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  QVERIFY(x11 && x11->connection());
  constexpr uint32_t kInputHint = 1u << 0, kStateHint = 1u << 1, kIconicState = 3;
  const uint32_t hints[9] = {kInputHint | kStateHint, 1, kIconicState, 0, 0, 0, 0, 0, 0};
  xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_HINTS,
                      XCB_ATOM_WM_HINTS, 32, 9, hints);
  xcb_flush(x11->connection());
}

// Whether the window manager holds the window maximised (both _NET_WM_STATE_MAXIMIZED atoms).
bool wmMaximised(const QWindow &window) {
  QProcess p;
  p.start(QStandardPaths::findExecutable("xprop"), {"-id", QString::number(window.winId()), "_NET_WM_STATE"});
  p.waitForFinished();
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  return out.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ")) &&
         out.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"));
}

bool onRealDesktop() {
  return QGuiApplication::platformName() == QLatin1String("xcb") && !QStandardPaths::findExecutable("xprop").isEmpty();
}

// The window manager's WM_STATE of the window: "Normal", "Iconic" or "" (withdrawn).
QString wmState(const QWindow &window) {
  QProcess p;
  p.start(QStandardPaths::findExecutable("xprop"), {"-id", QString::number(window.winId()), "WM_STATE"});
  p.waitForFinished();
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  const qsizetype at = out.indexOf(QLatin1String("window state: "));
  return at < 0 ? QString() : out.mid(at + 14).section('\n', 0, 0).trimmed();
}
}  // namespace

// Skips off the real desktop; else shows `window`, waits until it is on screen and hides it.
#define SHOWN_THEN_HIDDEN(window)                                                                        \
  if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X11 desktop (scripts/desktop-stack)"); \
  if (QStandardPaths::findExecutable("xprop").isEmpty()) QSKIP("needs xprop");                             \
  (window).resize(400, 300);                                                                             \
  (window).show();                                                                                       \
  QVERIFY(QTest::qWaitForWindowExposed(&(window)));                                                      \
  (window).hide();                                                                                       \
  QTRY_VERIFY(!(window).isVisible())

class WindowAttentionTest : public QObject {
  Q_OBJECT
 public:
  static void initMain() { desktop_platform::useTheDesktopWhenAsked(); }

 private slots:
  void aHiddenWindowAsksForAttention() {
    QWindow window;
    SHOWN_THEN_HIDDEN(window);
    LinuxTaskbarPort taskbar;
    taskbar.setWindow(&window);
    taskbar.flash();
    QTRY_VERIFY(isUrgent(window));
    // Back in front: the hint goes.
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(!isUrgent(window));
  }

  // Minimised, then hidden to the tray (the title bar's "minimise", then the tray menu's
  // "hide"): Qt leaves the iconic initial state in the window's WM_HINTS, and once it has the
  // window manager's answers it takes the hidden window as not minimised. The tray's click
  // must bring it back on screen, not minimised into the taskbar.
  void aWindowMinimisedThenHiddenComesBackOnScreen() {
    QWindow window;
    SHOWN_THEN_HIDDEN(window);
    QTRY_COMPARE(wmState(window), QString());
    setIconicHint(window);
    QTrayWindowControl control(&window);
    control.bringForward();
    QTRY_COMPARE(wmState(window), QStringLiteral("Normal"));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!(window.windowStates() & Qt::WindowMinimized));
  }

  // Brought forward by the tray's control (a toast's click, the tray icon) or by the window's
  // own control (a command from another window): maximised it was, maximised it comes back,
  // with its size; the normal geometry it had before it was maximised is kept.
  void aMaximisedWindowStaysMaximised_data() {
    QTest::addColumn<QString>("before");  // "shown", "hidden", "minimised"
    QTest::addColumn<bool>("byTray");
    for (const char *before : {"shown", "hidden", "minimised"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1, tray").arg(before))) << QString::fromLatin1(before) << true;
      QTest::newRow(qPrintable(QStringLiteral("%1, window").arg(before))) << QString::fromLatin1(before) << false;
    }
  }
  void aMaximisedWindowStaysMaximised() {
    QFETCH(QString, before);
    QFETCH(bool, byTray);
    const bool real = onRealDesktop();
    QWindow window;
    window.setGeometry(100, 100, 640, 400);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (real) QTRY_VERIFY(wmMaximised(window));
    const QSize maximised = window.size();
    if (before == QLatin1String("hidden")) {
      window.hide();
      QTRY_VERIFY(!window.isVisible());
      // Withdrawn as the window manager has it (it clears the window's states then).
      if (real) QTRY_COMPARE(wmState(window), QString());
    }
    QTrayWindowControl tray(&window);
    QWindowControl control;
    control.bind(&window);
    if (before == QLatin1String("minimised")) {
      // The title bar's minimise.
      control.minimize();
      QTRY_VERIFY(window.windowStates() & Qt::WindowMinimized);
      if (real) QTRY_COMPARE(wmState(window), QStringLiteral("Iconic"));
    }
    if (byTray)
      tray.bringForward();
    else
      control.show();
    QVERIFY(window.isVisible());
    QVERIFY(!(window.windowStates() & Qt::WindowMinimized));
    QCOMPARE(window.windowStates() & Qt::WindowMaximized, Qt::WindowMaximized);
    if (!real) return;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(wmState(window), QStringLiteral("Normal"));
    QTRY_VERIFY(wmMaximised(window));
    QTRY_COMPARE(window.size(), maximised);
    QCOMPARE(window.windowStates() & Qt::WindowMaximized, Qt::WindowMaximized);
  }

  // A window kept maximised starts maximised: shown by the start's own show (not show(),
  // which makes it normal again).
  void aWindowMadeMaximisedBeforeItShowsIsMappedMaximised() {
    const bool real = onRealDesktop();
    QWindow window;
    window.setGeometry(100, 100, 640, 400);
    window.setWindowStates(Qt::WindowMaximized);
    showKeepingState(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowStates() & Qt::WindowMaximized, Qt::WindowMaximized);
    if (real) QTRY_VERIFY(wmMaximised(window));
  }
};

QTEST_MAIN(WindowAttentionTest)
#include "tst_window_attention.moc"
