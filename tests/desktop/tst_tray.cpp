// The tray: the menu model, tooltip and taskbar badge as tables, the click guard's timing,
// and the service against recording fakes of the tray, the taskbar and the window.
#include <QTest>

#include "core/models/desktop/tray_click_guard.h"
#include "core/models/desktop/tray_menu.h"
#include "core/services/desktop/tray_ports.h"
#include "core/services/desktop/tray_service.h"
#include "test_clock.h"
#include "test_language.h"

namespace {
// Feeds hand-built tray states through the pure functions and through the service, and compares
// the results with literal rows, counts and call lists. In the model tests a state becomes a
// snapshot, the snapshot and the window list become menu rows, and flatten turns those into
// strings a table can hold. The service tests build a Tray, push states with syncState or emit the
// fake port's signals, and then read what the fakes and callbacks recorded. Time comes in as plain
// numbers or from a test clock, so no test waits. Texts are expected in Chinese unless a
// UiLanguage object is alive.
TrayWindowEntry entry(int index, const QString &id = {}, bool focused = false) {
  return {id.isEmpty() ? QStringLiteral("w%1").arg(index) : id,
          index,
          QStringLiteral("客服工作台 #%1").arg(index),
          QStringLiteral("acc%1").arg(index),
          true,
          focused,
          1000 + index};
}

// The fields are filled by position. The two unread counts are both int, so swapping them would
// still compile and show up only in the texts. The defaults give 2 of 5 sessions online, a live
// connection and 3 + 2 = 5 unread.
TrayState state(int unreadMessages = 3, int unreadNotifications = 2, QList<TrayWindowEntry> windows = {entry(1)}) {
  return {QStringLiteral("Ravovod - 客服工作台"), QStringLiteral("minimize"), true, 2, 5, unreadMessages,
          unreadNotifications, windows};
}

// "key|label|enabled" per row, submenus indented by their header.
QStringList flatten(const QList<TrayMenuRow> &rows, const QString &indent = {}) {
  QStringList out;
  for (const TrayMenuRow &r : rows) {
    // A submenu header is written with its label alone, so these strings do not reveal its key; a
    // plain row shows both key and label.
    const QString kind = r.kind == TrayMenuRow::Separator ? QStringLiteral("---")
                         : r.kind == TrayMenuRow::Submenu ? QStringLiteral(">") + r.label
                                                          : r.key + QLatin1Char('|') + r.label;
    out << indent + kind + (r.kind == TrayMenuRow::Separator ? QString() : (r.enabled ? "|on" : "|off"));
    // The children follow their header directly, two spaces deeper for each level, so the flat
    // list keeps both order and nesting. A window's "show" row sits two levels down and starts
    // with four spaces.
    if (r.kind == TrayMenuRow::Submenu) out << flatten(r.rows, indent + "  ");
  }
  return out;
}

// A ready-initialised service together with its fakes. The callbacks capture this and write into
// calls, so the object has to stay where it was constructed.
struct Tray {
  TestClock clock{0};
  // The service takes ownership of the fakes through unique_ptr; these raw pointers are kept for
  // looking inside and are valid as long as the service lives. They are declared before the
  // service because its initialiser reads them.
  FakeTrayPort *port = new FakeTrayPort;
  RecordingTaskbarPort *taskbar = new RecordingTaskbarPort;
  RecordingTrayWindowControl *window = new RecordingTrayWindowControl;
  TrayService service{clock, std::unique_ptr<TrayPort>(port), std::unique_ptr<TaskbarPort>(taskbar)};
  QStringList calls;
  Tray() {
    service.setWindowControl(std::unique_ptr<TrayWindowControl>(window));
    TrayService::Callbacks callbacks;
    callbacks.closeActionChanged = [this](const QString &a) { calls << "closeAction:" + a; };
    callbacks.exitRequested = [this] { calls << "exit"; };
    callbacks.createWorkspaceRequested = [this] { calls << "create"; };
    // Command first, then the id: an id may itself contain a colon, so "close:a:b%c" reads as
    // close for the window a:b%c.
    callbacks.windowCommandRequested = [this](const QString &id, const QString &c) { calls << c + ":" + id; };
    callbacks.batchCommandRequested = [this](const QString &b) { calls << "batch:" + b; };
    // Initialising already sends one tooltip and one menu but no badge, which is why the tests
    // below start counting from 1, 1 and 0.
    service.initialize(callbacks);
  }
};
}  // namespace

class TrayTest : public QObject {
  Q_OBJECT
 private slots:
  // The keys carry the encoded id: "w:1" becomes w%3A1, and in "w%2" the percent sign itself
  // becomes %25, giving w%252. Without that second step an id that already looks encoded would
  // decode to something else.
  void menuModel_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("zh") << false
                        << QStringList{
                               "status_summary|Ravovod - 客服工作台|off",
                               "---",
                               "window_show|显示主窗口|on",
                               "window_hide|隐藏到托盘|on",
                               ">多开客服工作台|on",
                               "  multi_window_new|新建工作台|on",
                               "  ---",
                               "  >客服工作台 #1|on",
                               "    multi_window_window:show:w%3A1|显示窗口|on",
                               "    multi_window_window:hide:w%3A1|隐藏窗口|on",
                               "    multi_window_window:close:w%3A1|关闭窗口|on",
                               "  >客服工作台 #2|on",
                               "    multi_window_window:show:w%252|显示窗口|on",
                               "    multi_window_window:hide:w%252|隐藏窗口|on",
                               "    multi_window_window:close:w%252|关闭窗口|on",
                               "  ---",
                               "  multi_window_batch:show_all|显示全部|on",
                               "  multi_window_batch:hide_all|隐藏全部|on",
                               "  multi_window_batch:close_all|关闭全部|on",
                               "app_exit|退出应用|on",
                               "---",
                               "status_sessions|会话: 2/5 在线|off",
                               "status_unread|未读: 5 条（消息 3 / 通知中心 2）|off",
                               "status_connection|连接: 已连接|off",
                               "---",
                               "close_action_minimize|关闭行为: 最小化到托盘（当前）|on",
                               "close_action_exit|关闭行为: 退出应用|on",
                               "---",
                               "hint|提示: 请通过标题栏关闭按钮执行关闭逻辑|off",
                               "hint_current|当前关闭行为: 最小化到托盘|off",
                           };
    // The same keys, order and states as the Chinese table; the labels differ. Window titles and
    // the application title are data from the state, so they stay as given in either language.
    QTest::newRow("en") << true
                        << QStringList{
                               "status_summary|Ravovod - 客服工作台|off",
                               "---",
                               "window_show|Show main window|on",
                               "window_hide|Hide to tray|on",
                               ">Workspace windows|on",
                               "  multi_window_new|Create workspace|on",
                               "  ---",
                               "  >客服工作台 #1|on",
                               "    multi_window_window:show:w%3A1|Show window|on",
                               "    multi_window_window:hide:w%3A1|Hide window|on",
                               "    multi_window_window:close:w%3A1|Close window|on",
                               "  >客服工作台 #2|on",
                               "    multi_window_window:show:w%252|Show window|on",
                               "    multi_window_window:hide:w%252|Hide window|on",
                               "    multi_window_window:close:w%252|Close window|on",
                               "  ---",
                               "  multi_window_batch:show_all|Show all|on",
                               "  multi_window_batch:hide_all|Hide all|on",
                               "  multi_window_batch:close_all|Close all|on",
                               "app_exit|Exit app|on",
                               "---",
                               "status_sessions|Sessions: 2/5 online|off",
                               "status_unread|Unread: 5 items (messages 3 / Notification Center 2)|off",
                               "status_connection|Connection: Connected|off",
                               "---",
                               "close_action_minimize|Close behavior: Minimize to tray (Current)|on",
                               "close_action_exit|Close behavior: Exit app|on",
                               "---",
                               "hint|Hint: use the title-bar close button to apply close behavior|off",
                               "hint_current|Current close behavior: Minimize to tray|off",
                           };
  }
  // Two windows given out of order (by index 2 first); ids with ":" and "%" are encoded.
  void menuModel() {
    QFETCH(bool, english);
    QFETCH(QStringList, rows);
    // The object must be alive while the menu is built, because the labels are chosen at that
    // moment.
    const UiLanguage language(english);
    const QList<TrayWindowEntry> windows{entry(2, "w%2"), entry(1, "w:1")};
    const TrayState s = state(3, 2, windows);
    QCOMPARE(flatten(tray::menu(tray::snapshotOf(s), windows)), rows);
  }

  void tooltipAndExitMarker() {
    {
      // The inner block ends the English setting: the assertions after it expect Chinese again.
      const UiLanguage language(true);
      TrayState s = state(3, 2);
      s.isConnected = false;
      s.closeAction = "exit";
      const TraySnapshot snap = tray::snapshotOf(s);
      QCOMPARE(tray::tooltip(snap), QStringLiteral("Ravovod - 客服工作台\nSessions: 2/5 online\n"
                                                   "Unread: 5 items (messages 3 / Notification Center 2)\nStatus: offline"));
      // The window list is empty here, which is enough because the rows checked below depend on
      // the close action and the connection, not on the workspaces.
      const QStringList rows = flatten(tray::menu(snap, {}));
      QVERIFY(rows.contains("close_action_exit|Close behavior: Exit app (Current)|on"));
      QVERIFY(rows.contains("hint_current|Current close behavior: Exit app|off"));
      QVERIFY(rows.contains("status_connection|Connection: Disconnected|off"));
    }
    TrayState s = state(-4, 7);  // negative counts are shown as 0
    // With no title in the state the tooltip falls back to the default one. The total is taken
    // after the negative count is raised to 0, so -4 and 7 give 7, not 3.
    s.appTitle.clear();
    QCOMPARE(tray::tooltip(tray::snapshotOf(s)),
             QStringLiteral("Ravovod - 客服工作台\n会话: 2/5 在线\n未读: 7 条（消息 0 / 通知中心 7）\n状态: 在线"));
  }

  void workspaceLimitAndEmptyRegistry_data() {
    QTest::addColumn<int>("windows");
    QTest::addColumn<QStringList>("expected");
    // With no windows a disabled placeholder row stands where the submenus would be, and the three
    // batch rows are disabled because they have nothing to act on.
    QTest::newRow("none") << 0
                          << QStringList{"  multi_window_new|新建工作台|on", "  ---",
                                         "  multi_window_empty|暂无工作台窗口|off", "  ---",
                                         "  multi_window_batch:show_all|显示全部|off",
                                         "  multi_window_batch:hide_all|隐藏全部|off",
                                         "  multi_window_batch:close_all|关闭全部|off"};
    QTest::newRow("nine") << 9 << QStringList{"  multi_window_new|新建工作台|on"};
    // The limit is ten: with nine windows a tenth may still be created, with ten the row is
    // disabled and its label says why.
    QTest::newRow("ten") << 10 << QStringList{"  multi_window_new|新建工作台（已达上限）|off"};
  }
  void workspaceLimitAndEmptyRegistry() {
    QFETCH(int, windows);
    QFETCH(QStringList, expected);
    QList<TrayWindowEntry> list;
    for (int i = 1; i <= windows; ++i) list << entry(i);
    const QStringList rows = flatten(tray::menu(tray::snapshotOf(state(0, 0, list)), list));
    // The comparison covers a slice that starts at the first expected row, so a table row lists
    // just the part it is about. If that row is absent indexOf gives -1, and the check below
    // prints the whole menu.
    const qsizetype at = rows.indexOf(expected.first());
    QVERIFY2(at >= 0, qPrintable(rows.join('\n')));
    QCOMPARE(rows.mid(at, expected.size()), expected);
  }

  void windowKeysRoundTrip_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("windowId");
    QTest::newRow("plain") << tray::windowKey("show", "abc") << "show" << "abc";
    // The colon in the id must not be taken for the one that separates command and id; encoding
    // keeps the two apart, and parsing gives back a:b%c d unchanged.
    QTest::newRow("colon and percent") << tray::windowKey("close", "a:b%c d") << "close" << "a:b%c d";
    // An empty command column means that the key must be refused.
    QTest::newRow("empty id") << "multi_window_window:show:" << "" << "";
    QTest::newRow("empty command") << "multi_window_window::abc" << "" << "";
    QTest::newRow("no colon") << "multi_window_window:show" << "" << "";
    QTest::newRow("blank command") << "multi_window_window: :abc" << "" << "";
    QTest::newRow("other prefix") << "multi_window_batch:show_all" << "" << "";
  }
  void windowKeysRoundTrip() {
    QFETCH(QString, key);
    QFETCH(QString, command);
    QFETCH(QString, windowId);
    const auto parsed = tray::parseWindowKey(key);
    QCOMPARE(parsed.has_value(), !command.isEmpty());
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside them would split the macro's arguments.
    if (parsed) QCOMPARE(*parsed, (TrayWindowCommand{command, windowId}));
  }

  // The rows sit on both sides of each change of icon: 9 and 10, 99 and 100. Progress is not the
  // count as a percentage: 9 gives 28 and 10 jumps to 40. Zero and negative counts give an empty
  // badge, and from 100 on the label stays at 99+.
  void taskbarBadge_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("progress");
    QTest::newRow("0") << 0 << "" << "" << 0;
    QTest::newRow("-3") << -3 << "" << "" << 0;
    QTest::newRow("1") << 1 << "badge_1" << "1" << 12;
    QTest::newRow("9") << 9 << "badge_9" << "9" << 28;
    QTest::newRow("10") << 10 << "badge_10_99" << "10" << 40;
    QTest::newRow("49") << 49 << "badge_10_99" << "49" << 70;
    QTest::newRow("50") << 50 << "badge_10_99" << "50" << 80;
    QTest::newRow("99") << 99 << "badge_10_99" << "99" << 95;
    QTest::newRow("100") << 100 << "badge_99_plus" << "99+" << 100;
    QTest::newRow("150") << 150 << "badge_99_plus" << "99+" << 100;
  }
  void taskbarBadge() {
    QFETCH(int, count);
    QFETCH(QString, icon);
    QFETCH(QString, label);
    QFETCH(int, progress);
    const TaskbarBadge badge = tray::badgeFor(count);
    QCOMPARE(badge.icon, icon);
    QCOMPARE(badge.label, label);
    QCOMPARE(badge.progress, progress);
    if (count > 0) {
      QCOMPARE(badge.description, label + " 条未读消息");
      // The same count is asked for again under English, since the description is worded at the
      // time of the call.
      const UiLanguage language(true);
      QCOMPARE(tray::badgeFor(count).description, label + " unread messages");
    }
  }

  // Times in ms on a clock that starts at 0; "L" left up, "R" right up, "O"/"C" the menu
  // opening and closing, "M" a chosen menu row. Each row lists which left ups show.
  void clickGuard_data() {
    QTest::addColumn<QStringList>("events");  // "<time><event>"
    QTest::addColumn<QList<bool>>("shown");   // per "L", in order
    QTest::newRow("single click") << QStringList{"1000L"} << QList<bool>{true};
    // 1349 is 349 ms after the click that was shown and is refused; 1700 is 700 ms after it and is
    // shown.
    QTest::newRow("two within 350 ms show once") << QStringList{"1000L", "1349L", "1700L"}
                                                  << QList<bool>{true, false, true};
    QTest::newRow("left within 450 ms of a right click")
        << QStringList{"1000R", "1000C", "1300L", "2300L"} << QList<bool>{false, true};
    // The limit itself is already free: 1000 + 1200 = 2200 shows, 2199 does not. The menu closed
    // at 1000, so its own 250 ms are long over and the right click alone holds back 2199.
    QTest::newRow("right up suppresses 1200 ms") << QStringList{"1000R", "1000C", "2199L", "2200L"}
                                                  << QList<bool>{false, true};
    // An open menu blocks without a time limit, even 4 s after opening. Once it closes at 6000 a
    // further 250 ms are blocked, so 6249 is refused and 6250 shows.
    QTest::newRow("while the menu is open") << QStringList{"1000O", "5000L", "6000C", "6249L", "6250L"}
                                            << QList<bool>{false, false, true};
    QTest::newRow("after a menu row 250 ms") << QStringList{"1000M", "1249L", "1250L"} << QList<bool>{false, true};
  }
  void clickGuard() {
    QFETCH(QStringList, events);
    QFETCH(QList<bool>, shown);
    TrayClickGuard guard;
    QList<bool> got;
    for (const QString &e : events) {
      // Dropping the last character leaves the time, so "1349L" gives 1349; the character itself
      // selects the event.
      const qint64 t = e.chopped(1).toLongLong();
      switch (e.back().toLatin1()) {
        case 'L': got << guard.leftUp(t); break;
        case 'R': guard.rightUp(t); break;
        case 'O': guard.menuOpened(t); break;
        case 'C': guard.menuClosed(t); break;
        case 'M': guard.menuRowChosen(t); break;
      }
    }
    QCOMPARE(got, shown);
  }

  // An ordinary click: the up shows the window, the deferred down is dropped as a
  // duplicate; a down overtaken by a newer down is dropped too.
  void deferredLeftDown() {
    TrayClickGuard guard;
    // leftDown hands out a ticket that the caller gives back when the delay is over; the guard
    // uses it to tell whether that press is still the latest.
    const quint64 first = guard.leftDown(1000);
    QVERIFY(guard.leftUp(1050));
    QVERIFY(!guard.deferredLeftDown(first, 1120));
    const quint64 older = guard.leftDown(5000);
    const quint64 newer = guard.leftDown(5050);
    QVERIFY(!guard.deferredLeftDown(older, 5120));
    // No left up has shown the window since the press at 5050, so the newest ticket is the one
    // that shows it.
    QVERIFY(guard.deferredLeftDown(newer, 5170));
    // Right down and up in quick succession open the menu once.
    TrayClickGuard right;
    QVERIFY(right.rightDown(9000));
    QVERIFY(!right.rightUp(9030));
    right.menuClosed(9200);
    // The 350 ms run from the opening at 9000, not from the refused up at 9030 or the closing at
    // 9200: 9349 is 349 ms later, 9350 is exactly 350.
    QVERIFY(!right.rightUp(9349));  // within 350 ms of the last opening
    QVERIFY(right.rightUp(9350));
  }

  // Identical states send nothing; one window's focus flag rebuilds tooltip, menu and badge.
  void identicalSyncSendsNothing() {
    Tray t;
    QCOMPARE(t.port->menus.size(), 1);  // the fallback menu of the initialisation
    t.service.syncState(state());
    QCOMPARE(t.port->toolTips.size(), 2);
    QCOMPARE(t.port->menus.size(), 2);
    QCOMPARE(t.taskbar->badges.size(), 1);
    t.service.syncState(state());
    QCOMPARE(t.port->toolTips.size(), 2);
    QCOMPARE(t.port->menus.size(), 2);
    QCOMPARE(t.taskbar->badges.size(), 1);
    t.service.syncState(state(3, 2, {entry(1, {}, true)}));
    QCOMPARE(t.port->toolTips.size(), 3);
    QCOMPARE(t.port->menus.size(), 3);
    // The taskbar is touched only when the total changes.
    QCOMPARE(t.taskbar->badges.size(), 1);
    // The total drops from 5 to 0, and that too is sent, as a badge with count 0; otherwise the
    // old number would stay on the taskbar.
    t.service.syncState(state(0, 0, {entry(1, {}, true)}));
    QCOMPARE(t.taskbar->badges.size(), 2);
    QCOMPARE(t.taskbar->badges.last().count, 0);
  }

  void flashesOnlyWhenHiddenAndRising() {
    Tray t;
    t.service.syncState(state(3, 0));
    QCOMPARE(t.taskbar->flashes, 0);  // visible
    t.window->visible = false;
    // Both conditions hold for the first time: the window is hidden and the total rises from 3 to
    // 5. The comparison is with the previous state, so the later step from 5 to 4 stays quiet.
    t.service.syncState(state(5, 0));
    QCOMPARE(t.taskbar->flashes, 1);
    t.service.syncState(state(4, 0));  // falling
    QCOMPARE(t.taskbar->flashes, 1);
    t.window->visible = true;
    t.service.syncState(state(9, 0));
    QCOMPARE(t.taskbar->flashes, 1);
    t.window->visible = std::nullopt;  // unknown counts as hidden
    t.service.syncState(state(10, 0));
    QCOMPARE(t.taskbar->flashes, 2);
  }

  void menuRowsDoWhatTheySay() {
    Tray t;
    t.service.syncState(state(1, 0, {entry(1), entry(2, "a:b%c")}));
    t.window->visible = false;
    emit t.port->rowChosen(tray::kWindowShow);
    QCOMPARE(t.window->calls, QStringList{"bringForward"});
    emit t.port->rowChosen(tray::kWindowHide);
    QCOMPARE(t.window->calls.last(), QStringLiteral("hide"));
    emit t.port->rowChosen(tray::kNewWindow);
    emit t.port->rowChosen(tray::windowKey("close", "a:b%c"));
    emit t.port->rowChosen("multi_window_batch:hide_all");
    // This key and the next two must have no effect: an unknown batch name, a window key without
    // an id and an unknown key. The exact list compared below would show any callback they caused.
    emit t.port->rowChosen("multi_window_batch:nonsense");
    emit t.port->rowChosen("multi_window_window:show:");
    emit t.port->rowChosen("unknown_key");
    emit t.port->rowChosen(tray::kAppExit);
    QCOMPARE(t.calls, (QStringList{"create", "close:a:b%c", "batch:hide_all", "exit"}));
    // A left click right after choosing a row does not show the window.
    t.clock.advance(100);
    emit t.port->leftClicked();
    QCOMPARE(t.window->calls.size(), 2);
    // Now 300 ms after the last chosen row, past the 250 ms it blocks. The refused click 200 ms
    // ago does not count as a shown one, so it starts no 350 ms wait of its own.
    t.clock.advance(200);
    emit t.port->leftClicked();
    QCOMPARE(t.window->calls.last(), QStringLiteral("bringForward"));
  }

  // The current action does nothing; the other one is stored and the marker and hint
  // follow at once, before the next state; the tooltip and badge wait.
  void closeActionFromTheMenu() {
    Tray t;
    t.service.syncState(state());
    // The counts are taken after the first state, so the checks below measure only what the menu
    // choices add.
    const qsizetype tips = t.port->toolTips.size();
    const qsizetype menus = t.port->menus.size();
    // The state says minimize, so this is the row already marked as current.
    emit t.port->rowChosen(tray::kCloseActionMinimize);
    QVERIFY(t.calls.isEmpty());
    QCOMPARE(t.port->menus.size(), menus);
    emit t.port->rowChosen(tray::kCloseActionExit);
    QCOMPARE(t.calls, QStringList{"closeAction:exit"});
    QCOMPARE(t.service.closeAction(), QStringLiteral("exit"));
    QCOMPARE(t.port->menus.size(), menus + 1);
    QCOMPARE(t.port->toolTips.size(), tips);
    const QStringList rows = flatten(t.port->menus.last());
    QVERIFY(rows.contains("close_action_exit|关闭行为: 退出应用（当前）|on"));
    QVERIFY(rows.contains("hint_current|当前关闭行为: 退出应用|off"));
  }

  // No tray: said once, the service stays unavailable, the taskbar still follows.
  void withoutATray() {
    // Built by hand instead of with Tray, whose constructor initialises at once: the port has to
    // be marked unavailable before initialize runs.
    TestClock clock{0};
    auto *port = new FakeTrayPort;
    port->available = false;
    auto *taskbar = new RecordingTaskbarPort;
    TrayService service(clock, std::unique_ptr<TrayPort>(port), std::unique_ptr<TaskbarPort>(taskbar));
    // This must be registered before initialize; the test fails if the expected warning does not
    // arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("系统托盘不可用"));
    service.initialize({});
    service.syncState(state());
    service.syncState(state(8, 0));
    QVERIFY(!service.available());
    QVERIFY(port->menus.isEmpty());
    QVERIFY(port->toolTips.isEmpty());
    // The totals 5 and 8 differ, so each state sends a badge even though no menu or tooltip was
    // sent.
    QCOMPARE(taskbar->badges.size(), 2);
  }
};

// This main creates a QCoreApplication without a GUI, so tests added here cannot use widgets or
// windows and need no display.
QTEST_GUILESS_MAIN(TrayTest)
#include "tst_tray.moc"
