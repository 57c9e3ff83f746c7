// Toasts (one at a time, two seconds unless told, on the window clock) and dialogs
// (confirmation answers, app confirmation results, loading layers), driven through the
// window's overlays.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "core/utils/dialog_helper.h"
#include "core/utils/overlay_tracker.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace {
// An item that doesn't exist counts as not shown, so a false result covers both a hidden and a
// removed item. isVisible() also takes hidden parents into account.
bool shown(QObject *root, const QString &name) {
  auto *item = qmltest::find<QQuickItem>(root, name);
  return item && item->isVisible();
}
// Invokes the button's clicked by name, with no mouse event, so position and window play no part.
// The checks are macros that return, which is why this is void; a failure ends only this helper,
// and the calling test runs on to its next line.
void click(QObject *root, const QString &name) {
  QObject *button = qmltest::find(root, name);
  QVERIFY2(button, qPrintable(name));
  QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}
}  // namespace

// Each test builds its own WindowRuntime, and the helpers are fetched per runtime with of(rt), so
// no toast or dialog carries over from one test to the next. The pattern is to create the QML
// overlay, drive the C++ helper, then check both the helper's state and the items the overlay
// shows. Tests about duration pass in a TestClock and move it by hand.
class ToastDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void toastStaysForItsDuration_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("expected");
    // A duration of 0 asks for the default, 2000 ms; any other value here is used as it is.
    QTest::newRow("info default") << "info" << 0 << 2000;
    QTest::newRow("success default") << "success" << 0 << 2000;
    QTest::newRow("warning 4 s") << "warning" << 4000 << 4000;
    QTest::newRow("error default") << "error" << 0 << 2000;
  }
  void toastStaysForItsDuration() {
    QFETCH(QString, kind);
    QFETCH(int, duration);
    QFETCH(int, expected);
    // Declared before the runtime that is given its address, so that it is destroyed after it.
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/ToastOverlay.qml"));
    QVERIFY(overlay);
    ToastHelper &toasts = ToastHelper::of(rt);
    // The kind is also the name of the method to call, so one test body serves all four. Looking
    // it up by name needs both arguments in the declared types. The result of the call isn't read;
    // a call that found no method would show in the next check.
    QMetaObject::invokeMethod(&toasts, kind.toLatin1().constData(), Q_ARG(QString, QStringLiteral("已保存")),
                              Q_ARG(int, duration));
    QVERIFY(toasts.showing());
    QCOMPARE(toasts.kind(), kind);
    QCOMPARE(qmltest::textOf(overlay.get(), "toastMessage"), QStringLiteral("已保存"));
    QVERIFY(shown(overlay.get(), "toastView"));
    // Stopping 1 ms short and then taking the last one pins the exact end: for 4000 the toast is
    // up at 3999 and gone at 4000.
    clock.advance(expected - 1);
    QVERIFY(toasts.showing());
    clock.advance(1);
    QVERIFY(!toasts.showing());
  }

  void secondToastReplacesFirstWithItsOwnFullDuration() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/ToastOverlay.qml"));
    QVERIFY(overlay);
    ToastHelper &toasts = ToastHelper::of(rt);
    toasts.error(QStringLiteral("第一条"));
    // On the clock the first toast is due to end at 2000 and the second, started at 1500, at 3500.
    // The checks below fall at 3499 and 3500, so a leftover first timer would fail the earlier
    // one.
    clock.advance(1500);
    toasts.success(QStringLiteral("第二条"));
    QCOMPARE(qmltest::textOf(overlay.get(), "toastMessage"), QStringLiteral("第二条"));
    QCOMPARE(toasts.kind(), QStringLiteral("success"));
    clock.advance(1999);  // the first one's timer would have ended 1500 ms ago
    QVERIFY(toasts.showing());
    clock.advance(1);
    QVERIFY(!toasts.showing());
  }

  void loadingToastStaysUntilClosed() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/ToastOverlay.qml"));
    QVERIFY(overlay);
    ToastHelper &toasts = ToastHelper::of(rt);
    // The returned function is the handle for ending this notice. Loading notices are kept in a
    // list apart from the single timed toast, so neither time nor another toast removes them.
    auto close = toasts.loading(QStringLiteral("正在压缩图片..."));
    QCOMPARE(toasts.loadingToasts().size(), 1);
    QCOMPARE(qmltest::textOf(overlay.get(), "loadingToastMessage"), QStringLiteral("正在压缩图片..."));
    clock.advance(60'000);
    QCOMPARE(toasts.loadingToasts().size(), 1);
    toasts.info(QStringLiteral("其他提示"));  // a toast does not remove the loading notice
    QCOMPARE(toasts.loadingToasts().size(), 1);
    close();
    QCOMPARE(toasts.loadingToasts().size(), 0);
    close();  // a second call does nothing
    QCOMPARE(toasts.loadingToasts().size(), 0);
  }

  void confirmAnswers_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<QString>("expected");
    QTest::newRow("confirm") << "confirmButton" << true << "confirm";
    QTest::newRow("cancel with action") << "cancelButton" << true << "cancel";
    QTest::newRow("cancel without action") << "cancelButton" << false << "";
  }
  void confirmAnswers() {
    QFETCH(QString, button);
    QFETCH(bool, withCancel);
    QFETCH(QString, expected);
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    DialogHelper &dialogs = DialogHelper::of(rt);
    QStringList log;
    // Starts as true so that the confirm case also fails if the action never runs, not only if it
    // runs while the dialog is open.
    bool openWhenActionRan = true;
    dialogs.showConfirm(
        QStringLiteral("删除会话"), QStringLiteral("确定删除吗？"), QStringLiteral("删除"), QStringLiteral("取消"),
        [&] {
          log << "confirm";
          openWhenActionRan = !dialogs.dialogs().isEmpty();
        },
        false, withCancel ? DialogHelper::Action([&] { log << "cancel"; }) : DialogHelper::Action());
    QCOMPARE(qmltest::textOf(overlay.get(), "confirmTitle"), QStringLiteral("删除会话"));
    QCOMPARE(qmltest::textOf(overlay.get(), "confirmContent"), QStringLiteral("确定删除吗？"));
    QCOMPARE(qmltest::textOf(overlay.get(), "confirmButton"), QStringLiteral("删除"));
    QCOMPARE(qmltest::textOf(overlay.get(), "cancelButton"), QStringLiteral("取消"));
    click(overlay.get(), button);
    // Read straight after the click with no event loop in between, so the action must run within
    // the click. Without a cancel action the log stays empty, yet the dialog still has to close.
    QCOMPARE(log.join(","), expected);
    QVERIFY(dialogs.dialogs().isEmpty());
    if (expected == "confirm") QVERIFY(!openWhenActionRan);  // closed first, then the action
    QVERIFY(!qmltest::find(overlay.get(), "confirmDialog"));
    // A second press on a closed dialog answers nothing.
    dialogs.answer(1, QStringLiteral("confirm"));
    // A repeated action would show here as "confirm,confirm".
    QCOMPARE(log.join(","), expected);
  }

  void dangerConfirmShowsWarningIconAndErrorButton() {
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    DialogHelper &dialogs = DialogHelper::of(rt);
    dialogs.showConfirm(
        "标题", "内容", "删除", "取消", [] {}, true);
    QVERIFY(shown(overlay.get(), "confirmDangerIcon"));
    QCOMPARE(qmltest::find(overlay.get(), "confirmButton")->property("danger").toBool(), true);
    // Closes the first dialog, so that the lookups by name below can only find the items of the
    // second one, which leaves out the danger argument.
    click(overlay.get(), "cancelButton");
    dialogs.showConfirm("标题", "内容", "确定", "取消", [] {});
    QVERIFY(!shown(overlay.get(), "confirmDangerIcon"));
    QCOMPARE(qmltest::find(overlay.get(), "confirmButton")->property("danger").toBool(), false);
  }

  void longContentScrollsInsideAMaxHeightCard() {
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    DialogHelper::of(rt).showConfirm(QString(200, QChar(u'长')), QString(3000, QChar(u'字')), "确定", "取消", [] {});
    auto *card = qmltest::find<QQuickItem>(overlay.get(), "confirmDialog");
    QVERIFY(card);
    QVERIFY(card->height() <= 500);
    QCOMPARE(card->width(), 320.0);
    // The 200 characters can't fit in two lines of a 320 px card, so the title must be cut off
    // there instead of pushing the content down.
    QCOMPARE(qmltest::find(overlay.get(), "confirmTitle")->property("lineCount").toInt(), 2);
    QVERIFY(qmltest::find(overlay.get(), "confirmContentScroller")->property("interactive").toBool());
  }

  // Body lines sit 1.5 × the text size apart (14 px text: 21 px), not 1.5 × the font's
  // own, taller line height, and Chinese lines (drawn with a fallback font of other
  // metrics) exactly as far apart as English ones.
  void dialogBodyLinesAreEvenlySpaced_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<qreal>("spacing");
    QTest::addColumn<QString>("body");
    const QString chinese = QStringLiteral("第一行\n第二行\n第三行\n第四行");
    const QString english = QStringLiteral("First line\nSecond line\nThird line\nFourth line");
    // The confirm dialog expects 14 × 1.5 = 21 px per line and the app dialog 14 × 1.43 = 20.02
    // px. Both scripts get the same number, so a font that changes the spacing fails one of the
    // rows.
    QTest::newRow("confirm, Chinese") << "confirm" << "confirmContent" << 21.0 << chinese;
    QTest::newRow("confirm, English") << "confirm" << "confirmContent" << 21.0 << english;
    QTest::newRow("app confirm, Chinese") << "appConfirm" << "appConfirmContent" << 14.0 * 1.43 << chinese;
    QTest::newRow("app confirm, English") << "appConfirm" << "appConfirmContent" << 14.0 * 1.43 << english;
  }
  void dialogBodyLinesAreEvenlySpaced() {
    QFETCH(QString, type);
    QFETCH(QString, content);
    QFETCH(qreal, spacing);
    QFETCH(QString, body);
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    if (type == "confirm")
      DialogHelper::of(rt).showConfirm("标题", body, "确定", "取消", [] {});
    else
      DialogHelper::of(rt).showAppConfirm("标题", body, "确定", "取消", false, [](std::optional<bool>) {});
    QObject *text = qmltest::find(overlay.get(), content);
    QVERIFY(text);
    // The four lines come from the line breaks in the text. The count is checked first because the
    // division by 4 below means nothing if a line wrapped.
    QCOMPARE(text->property("lineCount").toInt(), 4);
    const qreal perLine = text->property("contentHeight").toReal() / 4;
    // One pixel either way is allowed: a total height of 84 gives exactly 21, while 30 px lines
    // would be far outside.
    QVERIFY2(qAbs(perLine - spacing) <= 1.0, qPrintable(QString::number(perLine)));
  }

  // A tooltip that shows when a dialog or a menu opens steps aside, and stays away until the
  // pointer has left its item.
  void tooltipStepsAsideWhenAMenuOrDialogOpens_data() {
    QTest::addColumn<bool>("menu");
    QTest::newRow("dialog") << false;
    QTest::newRow("menu") << true;
  }
  void tooltipStepsAsideWhenAMenuOrDialogOpens() {
    QFETCH(bool, menu);
    WindowRuntime rt(AppWindowScope::primary());
    auto host = qmltest::createFromText(rt,
                                        "import QtQuick\nimport Ravovod\nItem { width: 300; height: 200\n"
                                        "  Item { width: 100; height: 40\n"
                                        "    HoverTip { objectName: \"tip\"; text: \"Close\"; delayMs: 0 } } }");
    QVERIFY(host);
    // Hovering needs real pointer events, so unlike the overlay tests this one shows a window and
    // waits until it is exposed before moving the mouse.
    QQuickWindow window;
    window.resize(300, 200);
    // Sets only the visual parent; the host still belongs to its smart pointer and not to the
    // window.
    qobject_cast<QQuickItem *>(host.get())->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QObject *tip = qmltest::find(host.get(), "tip");
    QVERIFY(tip);
    QTest::mouseMove(&window, QPoint(50, 20));
    QTRY_VERIFY(tip->property("tipShown").toBool());
    QCOMPARE(qmltest::textOf(window.contentItem(), "toolTipText"), QStringLiteral("Close"));

    QObject menuOwner;
    if (menu)
      OverlayTracker::of(rt).setOpen(&menuOwner, true);
    else
      DialogHelper::of(rt).showInfo("标题", "内容", "知道了");
    // Both routes must count as one open overlay: the menu reports itself with its owner object as
    // key, while the dialog is counted without the test telling the tracker.
    QVERIFY(OverlayTracker::of(rt).openCount() == 1);
    QTRY_VERIFY(!tip->property("tipShown").toBool());
    QTest::mouseMove(&window, QPoint(55, 22));
    // The pointer moved but is still over the 100 × 40 item. With a delay of 0 a tip that wrongly
    // came back would appear within this wait.
    QTest::qWait(20);
    QVERIFY(!tip->property("tipShown").toBool());

    if (menu)
      OverlayTracker::of(rt).setOpen(&menuOwner, false);
    else
      DialogHelper::of(rt).answer(DialogHelper::of(rt).dialogs().first().toMap().value("id").toInt(), "confirm");
    QCOMPARE(OverlayTracker::of(rt).openCount(), 0);
    // The point lies outside the item but inside the 300 × 200 window, so the item sees the
    // pointer leave before the next move brings it back.
    QTest::mouseMove(&window, QPoint(250, 150));
    QTest::mouseMove(&window, QPoint(50, 20));
    QTRY_VERIFY(tip->property("tipShown").toBool());
  }

  // A press on the tip's item (a button opening a dropdown) sends the tip away until the
  // pointer has left the item; the press still reaches the item.
  void tooltipStepsAsideWhenItsItemIsPressed() {
    WindowRuntime rt(AppWindowScope::primary());
    auto host = qmltest::createFromText(rt,
                                        "import QtQuick\nimport Ravovod\nItem { width: 300; height: 200\n"
                                        "  property int presses: 0\n"
                                        "  MouseArea { width: 100; height: 40; onPressed: parent.presses += 1\n"
                                        "    HoverTip { objectName: \"tip\"; text: \"通知中心\"; delayMs: 0 } } }");
    QVERIFY(host);
    QQuickWindow window;
    window.resize(300, 200);
    qobject_cast<QQuickItem *>(host.get())->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QObject *tip = qmltest::find(host.get(), "tip");
    QVERIFY(tip);
    QTest::mouseMove(&window, QPoint(50, 20));
    QTRY_VERIFY(tip->property("tipShown").toBool());
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 20));
    // The MouseArea must have counted exactly one press, which shows that the tip reacts to the
    // press without taking it from the item.
    QCOMPARE(host->property("presses").toInt(), 1);
    QTRY_VERIFY(!tip->property("tipShown").toBool());
    QTest::mouseMove(&window, QPoint(60, 25));
    QTest::qWait(20);
    QVERIFY(!tip->property("tipShown").toBool());
    QTest::mouseMove(&window, QPoint(250, 150));
    QTest::mouseMove(&window, QPoint(50, 20));
    QTRY_VERIFY(tip->property("tipShown").toBool());
  }

  void infoDialogHasOneButton() {
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    DialogHelper::of(rt).showInfo("提示", "已完成", "知道了");
    QVERIFY(shown(overlay.get(), "infoDialog"));
    QVERIFY(!shown(overlay.get(), "cancelButton"));
    click(overlay.get(), "confirmButton");
    QVERIFY(DialogHelper::of(rt).dialogs().isEmpty());
  }

  void appConfirmCompletesWithTheChoice_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("expected");  // 1 true, 0 false, -1 none
    QTest::newRow("confirm") << "appConfirmButton" << 1;
    QTest::newRow("cancel") << "appCancelButton" << 0;
    // "mask" is no button name here: the test body turns it into a "dismiss" answer given by
    // dialog id.
    QTest::newRow("click beside") << "mask" << -1;
  }
  void appConfirmCompletesWithTheChoice() {
    QFETCH(QString, choice);
    QFETCH(int, expected);
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    // 99 is none of the three expected results, so it marks a question that is still open.
    int result = 99;
    // The captures live in the lambda object and not in the coroutine's frame, so ask must stay
    // alive until the coroutine has finished; calling a temporary lambda would leave dangling
    // references.
    auto ask = [&]() -> QCoro::Task<void> {
      const auto answer = co_await AppDialog::showConfirm(&rt, "退出登录", "确定退出吗？", "退出", "取消", true);
      // The condition tests whether there is an answer, not what it is: true gives 1, false gives
      // 0 and an empty optional gives -1.
      result = answer ? int(*answer) : -1;
    };
    // A QCoro task starts running at once, up to its first suspension, so the dialog is already
    // open when this returns.
    auto task = ask();
    QCOMPARE(result, 99);
    QVERIFY(shown(overlay.get(), "appConfirmDialog"));
    QCOMPARE(qmltest::textOf(overlay.get(), "appConfirmTitle"), QStringLiteral("退出登录"));
    if (choice == "mask") {
      const int id = DialogHelper::of(rt).dialogs().first().toMap().value("id").toInt();
      DialogHelper::of(rt).answer(id, QStringLiteral("dismiss"));
    } else {
      click(overlay.get(), choice);
    }
    QVERIFY(DialogHelper::of(rt).dialogs().isEmpty());
    QTRY_COMPARE(result, expected);  // the awaiting caller resumes on the event loop
  }

  void loadingDialogUntilDismissed() {
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    QVERIFY(overlay);
    DialogHelper &dialogs = DialogHelper::of(rt);
    dialogs.dismissLoading();  // nothing showing: nothing happens
    dialogs.showLoading(QStringLiteral("正在保存..."));
    QVERIFY(shown(overlay.get(), "loadingDialog"));
    QCOMPARE(qmltest::textOf(overlay.get(), "loadingDialogMessage"), QStringLiteral("正在保存..."));
    dialogs.dismissLoading();
    QVERIFY(!shown(overlay.get(), "loadingDialog"));
  }

  void qmlCallersUseTheSameWindowHelpers() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    auto item = qmltest::createFromText(
        rt,
        "import QtQuick\nimport Ravovod\nItem {\n"
        " property var answer: 'unset'\n"
        " function toast() { ToastHelper.warning('注意', 4000) }\n"
        " function confirm() { DialogHelper.showConfirm('t','c','ok','no', function(){ answer = 'yes' }) }\n"
        " function ask() { AppDialog.showConfirm('t','c','ok','no', false, function(r){ answer = r }) }\n"
        "}");
    QVERIFY(item);
    QMetaObject::invokeMethod(item.get(), "toast");
    QCOMPARE(ToastHelper::of(rt).kind(), QStringLiteral("warning"));
    QCOMPARE(ToastHelper::of(rt).durationMs(), 4000);
    QMetaObject::invokeMethod(item.get(), "confirm");
    const int id = DialogHelper::of(rt).dialogs().first().toMap().value("id").toInt();
    DialogHelper::of(rt).answer(id, QStringLiteral("confirm"));
    QCOMPARE(item->property("answer").toString(), QStringLiteral("yes"));
    QMetaObject::invokeMethod(item.get(), "ask");
    // The first dialog was removed when it was answered, so the front of the list is now the new
    // one.
    const int id2 = DialogHelper::of(rt).dialogs().first().toMap().value("id").toInt();
    DialogHelper::of(rt).answer(id2, QStringLiteral("cancel"));
    // Compared as a QVariant because toBool() would also read an undefined answer as false.
    QCOMPARE(item->property("answer"), QVariant(false));
  }
};

QTEST_MAIN(ToastDialogTest)
#include "tst_toast_dialog.moc"
