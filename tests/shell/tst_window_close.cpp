// Closing a window by the operator's close action: "minimize" hides the window to the tray,
// or minimises it without a tray; "exit" asks first (texts by role and language) and closes
// only on consent.
#include <QTest>
#include <QWindow>

#include "core/services/window_service.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"
#include "test_clock.h"
#include "test_language.h"

// Sends close requests to WindowService with a real QWindow and judges the result in two places:
// the window's own visibility and state, and the dialog list of the DialogHelper taken from the
// same WindowRuntime. An "exit" request adds a dialog; the test takes its id from the list,
// answers it, and only then looks at the window again. Each test builds its own clock, runtime and
// window, so no dialog or tray setting carries over from one row to the next.
class WindowCloseTest : public QObject {
  Q_OBJECT
 private slots:
  // Both known actions are tried with and without a tray and must come back unchanged, so the tray
  // flag decides how "minimize" is carried out, not which action is chosen. The last row expects
  // "exit" as the fallback, the action that asks before closing.
  void effectiveCloseAction_data() {
    QTest::addColumn<QString>("closeAction");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("expected");
    QTest::newRow("minimize, no tray") << "minimize" << false << "minimize";
    QTest::newRow("minimize, tray") << "minimize" << true << "minimize";
    QTest::newRow("exit, tray") << "exit" << true << "exit";
    QTest::newRow("exit, no tray") << "exit" << false << "exit";
    QTest::newRow("unknown, tray") << "" << true << "exit";
  }
  void effectiveCloseAction() {
    QFETCH(QString, closeAction);
    QFETCH(bool, tray);
    QFETCH(QString, expected);
    QCOMPARE(WindowService::effectiveCloseAction(closeAction, tray), expected);
  }

  // Crosses window role with language, because title and confirm label depend on both. The cancel
  // label depends on language alone, so it has no column and is worked out in the test.
  void withoutTrayCloseAsksFirst_data() {
    QTest::addColumn<bool>("child");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("confirm");
    QTest::newRow("primary") << false << false << QString::fromUtf8("关闭应用") << QString::fromUtf8("退出应用");
    QTest::newRow("primary, English") << false << true << "Exit application"
                                      << "Exit app";
    QTest::newRow("child") << true << false << QString::fromUtf8("关闭当前工作台") << QString::fromUtf8("关闭工作台");
    QTest::newRow("child, English") << true << true << "Close current workspace"
                                    << "Close workspace";
  }
  void withoutTrayCloseAsksFirst() {
    QFETCH(bool, child);
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, confirm);
    TestClock clock;
    // The scope picks the role whose texts are expected. The runtime holds a pointer to the clock,
    // so the clock is declared first and destroyed last.
    WindowRuntime rt(child ? AppWindowScope::child(1, QStringLiteral("w1")) : AppWindowScope::primary(), &clock);
    WindowService &service = rt.service<WindowService>();
    DialogHelper &dialogs = DialogHelper::of(rt);
    QWindow window;
    window.show();
    // A precondition for the rest: with a tray, "minimize" would hide the window and the minimised
    // check below would fail.
    QVERIFY(!service.trayAvailable());
    const UiLanguage language(english);

    // Without a tray "minimize" minimises, without asking.
    service.requestClose(&window, QStringLiteral("minimize"));
    QVERIFY(dialogs.dialogs().isEmpty());
    // The window states are a set of flags, so the bit is tested with & and other states may be
    // set beside it.
    QVERIFY(window.windowStates() & Qt::WindowMinimized);
    // Clears the minimised state, so that the check after the cancelled exit can tell that the
    // window was left alone.
    window.showNormal();

    service.requestClose(&window, QStringLiteral("exit"));
    QCOMPARE(dialogs.dialogs().size(), 1);
    QVariantMap shown = dialogs.dialogs().constFirst().toMap();
    QCOMPARE(shown.value("title").toString(), title);
    QCOMPARE(shown.value("confirmLabel").toString(), confirm);
    QCOMPARE(shown.value("cancelLabel").toString(), english ? QStringLiteral("Cancel") : QString::fromUtf8("取消"));
    QVERIFY(shown.value("danger").toBool());
    // The answer is matched to its dialog by id. After "cancel" the window must be neither hidden
    // nor minimised, so a refused exit does not fall back to "minimize".
    dialogs.answer(shown.value("id").toInt(), QStringLiteral("cancel"));
    QVERIFY(window.isVisible());
    QVERIFY(!(window.windowStates() & Qt::WindowMinimized));

    // Clicking beside the dialog is no consent either.
    service.requestClose(&window, QStringLiteral("exit"));
    // Taking the first entry as the new dialog relies on the answered one having left the list.
    dialogs.answer(dialogs.dialogs().constFirst().toMap().value("id").toInt(), QStringLiteral("dismiss"));
    QVERIFY(window.isVisible());

    service.requestClose(&window, QStringLiteral("exit"));
    dialogs.answer(dialogs.dialogs().constFirst().toMap().value("id").toInt(), QStringLiteral("confirm"));
    // Checked without waiting: with no open sends registered, consent closes the window within the
    // answer call.
    QVERIFY(!window.isVisible());
    QVERIFY(dialogs.dialogs().isEmpty());
  }

  // Messages still sending: the confirmation says how many; confirmed, they are kept for
  // the next start before the window closes; cancelled, nothing is kept.
  void anExitWithOpenSendsSaysSoAndKeepsThem_data() {
    QTest::addColumn<int>("sending");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("line");  // "" = no such line
    // An empty line is contained in any message, so for this row the newline check in the test is
    // what proves that nothing was added.
    QTest::newRow("none") << 0 << false << QString();
    QTest::newRow("one") << 1 << false
                         << QString::fromUtf8("1 条消息仍在发送中，结果未知。关闭后它们会标为发送失败，重新打开后可确认并重发。");
    QTest::newRow("three, English")
        << 3 << true
        << "3 messages are still sending and their result is unknown. Closing marks them as failed; after "
           "reopening you can check and resend them.";
    QTest::newRow("one, English") << 1 << true
                                  << "1 message is still sending and its result is unknown. Closing marks it as "
                                     "failed; after reopening you can check and resend it.";
  }
  void anExitWithOpenSendsSaysSoAndKeepsThem() {
    QFETCH(int, sending);
    QFETCH(bool, english);
    QFETCH(QString, line);
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    WindowService &service = rt.service<WindowService>();
    DialogHelper &dialogs = DialogHelper::of(rt);
    QStringList steps;
    // The first function reports how many sends are open, the second keeps them. The second is a
    // coroutine, and its captures live in the lambda object rather than in the coroutine's frame,
    // so that object has to stay alive until the task ends.
    service.setOpenSends({[&] { return sending; },
                          [&steps]() -> QCoro::Task<void> {
                            steps << QStringLiteral("kept");
                            co_return;
                          }});
    QWindow window;
    window.show();
    const UiLanguage language(english);

    service.requestClose(&window, QStringLiteral("exit"));
    const QString message = dialogs.dialogs().constFirst().toMap().value("content").toString();
    QCOMPARE(message.contains(line), true);
    // The sending line is set off by a line break, so a message without open sends must have none:
    // 0 gives a single line, 1 or 3 gives a break.
    QCOMPARE(message.contains(QLatin1Char('\n')), !line.isEmpty());
    dialogs.answer(dialogs.dialogs().constFirst().toMap().value("id").toInt(), QStringLiteral("cancel"));
    QVERIFY(steps.isEmpty());
    QVERIFY(window.isVisible());

    service.requestClose(&window, QStringLiteral("exit"));
    dialogs.answer(dialogs.dialogs().constFirst().toMap().value("id").toInt(), QStringLiteral("confirm"));
    // Waits, unlike the plain exit above, because the window closes only after the keeping
    // coroutine has finished, which may take further turns of the event loop.
    QTRY_VERIFY(!window.isVisible());
    // Exactly one entry: the cancelled request added none and the confirmed one ran the step once.
    // This holds for the row with 0 open sends too, so the step is not skipped when there is
    // nothing to keep.
    QCOMPARE(steps, QStringList{QStringLiteral("kept")});
  }

  void withTrayMinimizeHidesWithoutAsking() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    WindowService &service = rt.service<WindowService>();
    // The flag is set by hand, so the result does not depend on the desktop having a tray.
    service.setTrayAvailable(true);
    QWindow window;
    window.show();
    service.requestClose(&window, QStringLiteral("minimize"));
    QVERIFY(DialogHelper::of(rt).dialogs().isEmpty());
    QVERIFY(!window.isVisible());
    // Hidden only, not minimised too: shown again, it comes back as it was.
    QVERIFY(!(window.windowStates() & Qt::WindowMinimized));
  }
};

QTEST_MAIN(WindowCloseTest)
#include "tst_window_close.moc"
