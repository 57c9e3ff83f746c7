// The attention hint of the primary window when unread messages come in while it is hidden
// to the tray: the window manager must see it (ICCCM urgency on the window's WM_HINTS) also on
// a window that is not mapped, and it goes once the window is back in front. On the real
// desktop of scripts/desktop-stack only (xprop reads what the window manager reads).
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include "core/services/desktop/tray_ports.h"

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
}  // namespace

class WindowAttentionTest : public QObject {
  Q_OBJECT
 private slots:
  void aHiddenWindowAsksForAttention() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X11 desktop (scripts/desktop-stack)");
    if (QStandardPaths::findExecutable("xprop").isEmpty()) QSKIP("needs xprop");
    QWindow window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.hide();
    QTRY_VERIFY(!window.isVisible());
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
};

QTEST_MAIN(WindowAttentionTest)
#include "tst_window_attention.moc"
