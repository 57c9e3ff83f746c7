// The further workspace windows as the desktop sees them: listed in the primary's tray menu
// (shown, hidden and closed from there), titled by their own workspace and account, closing
// "to the tray" as the primary's tray allows (hidden with a tray, minimised without one).
#include <QTest>

#include "core/models/desktop/tray_menu.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/desktop_integration.h"
#include "core/services/desktop/tray_ports.h"
#include "core/services/desktop/tray_service.h"
#include "core/services/window_service.h"
#include "main/window_lifecycle.h"
#include "windows_fixture.h"

using namespace windows_test;

namespace {
// The sources keep the pointer, not a copy, so the string must outlive the lifecycle that reads
// it. An empty name stands for no account (a null id). Once the test writes "Shop" into it, the
// next read gives "acc-1" and "Shop".
WindowLifecycle::Sources accountSources(QString *accountName) {
  WindowLifecycle::Sources s;
  s.closeAction = [] { return QStringLiteral("minimize"); };
  s.currentAccountId = [accountName] { return accountName->isEmpty() ? QString() : QStringLiteral("acc-1"); };
  s.accountDisplayName = [accountName](const QString &) { return *accountName; };
  return s;
}

// Walks the rows depth first: a submenu's own label comes before those of the submenus inside it,
// so the result has the order the menu shows. Rows of other kinds are neither listed nor entered.
QStringList submenuLabels(const QList<TrayMenuRow> &rows) {
  QStringList out;
  for (const TrayMenuRow &r : rows)
    if (r.kind == TrayMenuRow::Submenu) out << r.label << submenuLabels(r.rows);
  return out;
}

// Unlike submenuLabels, this goes into the rows of each entry whatever its kind. Rows without a
// key add an empty string, which is taken out at the end.
QStringList keysOf(const QList<TrayMenuRow> &rows) {
  QStringList out;
  for (const TrayMenuRow &r : rows) out << r.key << keysOf(r.rows);
  out.removeAll(QString());
  return out;
}

// The primary's tray with a recording port whose desktop has a tray or not.
TrayService &provideTray(WindowRuntime *primary, bool available) {
  // The raw pointer serves only to set the flag. Ownership moves to the service below, and the
  // flag is set before that, so the service cannot see the port's default answer.
  auto *port = new FakeTrayPort;
  port->available = available;
  primary->provide(std::make_unique<TrayService>(primary->clock(), std::unique_ptr<TrayPort>(port),
                                                 std::make_unique<RecordingTaskbarPort>()));
  // The runtime owns the service, so the returned reference is good only while the primary window
  // lives.
  TrayService &tray = *primary->find<TrayService>();
  tray.initialize({});
  return tray;
}
}  // namespace

// Each test builds its own Windows first, and its destructor closes all windows of the one shared
// WindowHost, so none are left for the next test. Objects that refer to a window
// (DesktopIntegration, WindowLifecycle) are declared after it and are therefore destroyed before
// the windows close.
class WorkspaceTrayTest : public QObject {
  Q_OBJECT
 private slots:
  void theTrayListsEveryWorkspaceWindow() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *second = w.openChild();
    WindowRuntime *third = w.openChild();
    QVERIFY(second && third);
    MultiWindowService::RowUpdate named;
    named.accountName = QStringLiteral("Shop");
    // The third window reports its name through its own service, while rowOf reads the primary's
    // registry. Hence two waits: one for the report to finish, one for the name to show in the
    // primary's row.
    auto reported = startVoid(w.mw(third).syncRegistryEntry(named));
    QTRY_VERIFY(*reported);
    QTRY_COMPARE(w.rowOf(Windows::idOf(third))->accountName, QStringLiteral("Shop"));

    DesktopIntegration desktop(*primary);
    const TrayState state = desktop.trayState();
    QCOMPARE(state.windows.size(), 3);
    QCOMPARE(state.windows.at(1).windowId, Windows::idOf(second));
    // This window has reported no account, so its label ends at the number; the third, which has,
    // gets " - Shop" after it.
    QCOMPARE(state.windows.at(1).workspaceLabel, QStringLiteral("客服工作台 #2"));
    QCOMPARE(state.windows.at(2).workspaceLabel, QStringLiteral("客服工作台 #3 - Shop"));
    QCOMPARE(state.windows.at(2).accountName, QStringLiteral("Shop"));

    // The menu is built directly from the state, so this test needs no tray service or port.
    const QList<TrayMenuRow> menu = tray::menu(tray::snapshotOf(state), state.windows);
    QVERIFY(submenuLabels(menu).contains(QStringLiteral("客服工作台 #2")));
    QVERIFY(submenuLabels(menu).contains(QStringLiteral("客服工作台 #3 - Shop")));
    for (const QString &command : {"show", "hide", "close"})
      QVERIFY(keysOf(menu).contains(tray::windowKey(command, Windows::idOf(third))));
    // The registry's changes reach the state at once: a workspace that closes leaves it.
    WindowHost::instance().closeWindow(second);
    // The state is asked for again on each try, because the `state` above is a copy that goes on
    // listing three windows.
    QTRY_COMPARE(desktop.trayState().windows.size(), 2);
  }

  // The workspace rows are the workstation's own text: said in the window's language, and
  // said again when it changes (the menu the desktop shows is made anew, not kept).
  void theWorkspaceRowsSpeakTheWindowsLanguage() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    TrayService &tray = provideTray(primary, true);
    WindowRuntime *second = w.openChild();
    QVERIFY(second);
    MultiWindowService::RowUpdate named;
    named.accountName = QStringLiteral("Shop");
    auto reported = startVoid(w.mw(second).syncRegistryEntry(named));
    QTRY_VERIFY(*reported);
    QTRY_COMPARE(w.rowOf(Windows::idOf(second))->accountName, QStringLiteral("Shop"));
    DesktopIntegration desktop(*primary);
    // The cast holds because provideTray put a FakeTrayPort into this service.
    auto &port = static_cast<FakeTrayPort &>(tray.port());
    AppLocaleProvider &locale = primary->service<AppLocaleProvider>();
    struct Round {
      const char *code;
      QStringList labels;  // the submenu headers: the workspace list, then one per window
    };
    // Going back to zh-CN in the last round shows that the labels follow the current language and
    // not just the first change. The account name "Shop" stays the same in each language.
    const QList<Round> rounds = {
        {"zh-CN", {"多开客服工作台", "客服工作台 #1", "客服工作台 #2 - Shop"}},
        {"en", {"Workspace windows", "Customer workspace #1", "Customer workspace #2 - Shop"}},
        {"zh-CN", {"多开客服工作台", "客服工作台 #1", "客服工作台 #2 - Shop"}},
    };
    for (const Round &r : rounds) {
      auto switched = startVoid(locale.setLocaleByCode(QString::fromLatin1(r.code)));
      QTRY_VERIFY(*switched);
      // The count is taken after the language switch, so the one added menu must come from the
      // syncState call that follows, and last() is that menu.
      const qsizetype before = port.menus.size();
      tray.syncState(desktop.trayState());
      QCOMPARE(port.menus.size(), before + 1);
      QCOMPARE(submenuLabels(port.menus.last()), r.labels);
    }
  }

  void furtherWindowsFollowThePrimarysTray() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    TrayService &tray = provideTray(primary, false);
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    // A recording window control takes the closes; the flag is read by the close path.
    child->service<WindowService>().setTrayAvailable(true);
    DesktopIntegration desktop(*child);
    desktop.attach(nullptr, {}, false);
    // The flag was set to true by hand above, so false here shows that attach wrote the primary's
    // answer over it.
    QCOMPARE(child->service<WindowService>().trayAvailable(), false);
    QVERIFY(!desktop.trayAvailable());
    // The tray host comes up later: the child learns it.
    static_cast<FakeTrayPort &>(tray.port()).available = true;
    // A state without windows is enough here: this call is what makes the service pass on the
    // port's changed answer. The checks below do not wait, so the child must have learnt it by the
    // time the call returns, without a second attach.
    tray.syncState(TrayState{});
    QVERIFY(tray.available());
    QCOMPARE(child->service<WindowService>().trayAvailable(), true);
    QVERIFY(desktop.trayAvailable());
  }

  // The close action is "minimize" in all four rows, so the tray alone decides the outcome: with
  // one the window hides, without one it minimises, for the primary and a further window alike.
  void theNativeCloseMinimisesWithoutATray_data() {
    QTest::addColumn<bool>("child");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("expected");
    QTest::newRow("primary, tray") << false << true << "hide";
    QTest::newRow("primary, no tray") << false << false << "minimize";
    QTest::newRow("further, tray") << true << true << "hide";
    QTest::newRow("further, no tray") << true << false << "minimize";
  }
  void theNativeCloseMinimisesWithoutATray() {
    QFETCH(bool, child);
    QFETCH(bool, tray);
    QFETCH(QString, expected);
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    provideTray(primary, tray);
    WindowRuntime *window = child ? w.openChild() : primary;
    QVERIFY(window);
    DesktopIntegration desktop(*window);
    // A further window takes the tray's availability from the primary through attach. The primary
    // has its own tray service, so its answer is copied to the window service directly.
    if (child)
      desktop.attach(nullptr, {}, false);
    else
      window->service<WindowService>().setTrayAvailable(primary->find<TrayService>()->available());
    QString name;
    WindowLifecycle lifecycle(*window, accountSources(&name));
    auto started = startVoid(lifecycle.start());
    w.clock.advance(120);  // a further window's first show waits before it focuses
    QTRY_VERIFY(*started && lifecycle.ready());
    // Starting up may already have shown or hidden the window; those calls are dropped so that the
    // checks see only what the close does.
    control(window)->calls.clear();
    control(window)->nativeClose();
    QVERIFY(control(window)->calls.contains(expected));
    // The other way of leaving the screen must not be used as well, and the window itself must
    // survive the close.
    QVERIFY(!control(window)->calls.contains(expected == "hide" ? "minimize" : "hide"));
    QVERIFY(!control(window)->isClosed);
    // Hidden or minimised, the window counts as not visible in the primary's registry; the row is
    // updated later, hence the wait.
    QTRY_COMPARE(w.rowOf(Windows::idOf(window))->visible, false);
  }

  void aFurtherWorkspaceIsTitledByItsIndexAndAccount() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    QString name;
    WindowLifecycle primaryLifecycle(*primary, accountSources(&name));
    WindowLifecycle childLifecycle(*child, accountSources(&name));
    auto a = startVoid(primaryLifecycle.start());
    auto b = startVoid(childLifecycle.start());
    // The clock moves after both starts, so that a wait begun by them is there to run out.
    w.clock.advance(120);
    QTRY_VERIFY(*a && *b && childLifecycle.ready() && primaryLifecycle.ready());
    // The product name is read from the lifecycle, so the test fixes only what is added to it:
    // nothing for the primary, " #2" for the first further window.
    const QString product = childLifecycle.productName();
    QCOMPARE(control(primary)->title, product);
    QCOMPARE(control(child)->title, product + " #2");
    // Both lifecycles read this one string, but only the child is told to look again. For it the
    // account id goes from null to "acc-1" and the name to "Shop".
    name = QStringLiteral("Shop");
    childLifecycle.stateChanged();
    QTRY_COMPARE(control(child)->title, product + " #2 - Shop");
    // The new title has to reach the primary's registry as well as the window itself.
    QTRY_COMPARE(w.rowOf(Windows::idOf(child))->title, product + " #2 - Shop");
    QCOMPARE(childLifecycle.currentTitle(), product + " #2 - Shop");
  }
};

// The class with Q_OBJECT is defined in this .cpp, so moc's output must be included here, after
// the definition.
QTEST_MAIN(WorkspaceTrayTest)
#include "tst_workspace_tray.moc"
