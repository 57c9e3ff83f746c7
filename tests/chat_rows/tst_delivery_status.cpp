// The delivery line of an own message: reasons, tooltips and labels by status and locale,
// the failed row's controls, and the line as drawn.
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "core/window/window_runtime.h"
#include "features/chat/message_rows/delivery_status.h"
#include "qml_test_util.h"
#include "test_clock.h"
#include "test_language.h"

using namespace delivery_status;

namespace {
const QString kDeactivatedZh = QStringLiteral("该会话用户已被注销，暂不可发送消息");
}

class DeliveryStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void failureReason_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("shown");
    QTest::newRow("code already in front") << "[7202] 对方设置了私信权限" << qint64(7202) << false
                                           << "[7202] 对方设置了私信权限";
    QTest::newRow("code put in front") << "对方设置了私信权限" << qint64(7202) << false << "[7202] 对方设置了私信权限";
    QTest::newRow("another code in front is kept") << "[7201] 对方设置了私信权限" << qint64(7202) << false
                                                   << "[7202] [7201] 对方设置了私信权限";
    QTest::newRow("no code") << "  网络错误  " << qint64(0) << false << "网络错误";
    QTest::newRow("negative code") << "网络错误" << qint64(-3) << false << "网络错误";
    QTest::newRow("empty with a code: default, no prefix")
        << "   " << qint64(7202) << false << "消息发送失败，请检查私信连接后手动重发";
    QTest::newRow("empty, English") << "" << qint64(0) << true
                                    << "Message failed to send. Check the DM connection and resend manually.";
    QTest::newRow("placeholder, Chinese") << "请点击{{1}}按钮" << qint64(0) << false << "请点击申诉按钮";
    QTest::newRow("placeholder, English") << "请点击{{12}}按钮" << qint64(0) << true << "请点击Appeal按钮";
    QTest::newRow("placeholder with spaces stays") << "请点击{{ 1 }}按钮" << qint64(0) << false << "请点击{{ 1 }}按钮";
    QTest::newRow("stored Chinese reason, English") << kDeactivatedZh << qint64(0) << true
        << "This conversation user has been deactivated and cannot receive direct messages right now.";
    QTest::newRow("stored Chinese reason, Chinese") << kDeactivatedZh << qint64(0) << false << kDeactivatedZh;
    QTest::newRow("translated reason gets the code")
        << "当前会话尚未同步出可用的会话短 ID，请稍后重试" << qint64(7) << true
        << "[7] The current conversation short ID is not synced yet. Please try again shortly.";
  }
  void failureReason() {
    QFETCH(QString, stored);
    QFETCH(qint64, code);
    QFETCH(bool, english);
    QFETCH(QString, shown);
    const UiLanguage language(english);
    QCOMPARE(resolveFailureReason(stored, code), shown);
    QCOMPARE(tooltip(MessageStatus::failed, stored, code), shown);
    QCOMPARE(accessibleLabel(MessageStatus::failed, stored, code),
             QString((english ? "Failed to send, " : "发送失败，") + shown));
  }

  void texts_data() {
    QTest::addColumn<MessageStatus>("status");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::addColumn<bool>("labelled");
    QTest::newRow("sending") << MessageStatus::sending << "正在发送" << "Sending" << false;
    QTest::newRow("sent") << MessageStatus::sent << "已发送" << "Sent" << true;
    QTest::newRow("delivered") << MessageStatus::delivered << "已送达" << "Delivered" << true;
    QTest::newRow("read") << MessageStatus::read << "对方已读" << "Read by recipient" << true;
    QTest::newRow("pending") << MessageStatus::pending << "已提交，等待确认" << "Submitted, waiting for confirmation"
                             << true;
    QTest::newRow("unknown") << MessageStatus::unknown << "结果待确认，请刷新核对，不要重复发送"
                             << "Delivery unconfirmed. Refresh to verify; do not resend." << true;
  }
  void texts() {
    QFETCH(MessageStatus, status);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QFETCH(bool, labelled);
    QCOMPARE(tooltip(status, QStringLiteral("ignored"), 7202), zh);
    const UiLanguage english(true);
    QCOMPARE(tooltip(status, QStringLiteral("ignored"), 7202), en);
    QCOMPARE(accessibleLabel(status, QString(), 0), labelled ? en : QString());
  }

  void controls_data() {
    QTest::addColumn<MessageStatus>("status");
    QTest::addColumn<QString>("appealStatus");
    QTest::addColumn<bool>("canAppeal");
    QTest::addColumn<bool>("handlers");  // verify, resend and appeal all granted
    QTest::addColumn<QString>("shown");  // v = verify, r = resend, p = pill, a = appeal
    QTest::newRow("failed, everything granted") << MessageStatus::failed << "" << true << true << "vra";
    QTest::newRow("failed, nothing granted") << MessageStatus::failed << "" << true << false << "";
    QTest::newRow("failed, not appealable") << MessageStatus::failed << "" << false << true << "vr";
    QTest::newRow("appeal filed: pill, no button") << MessageStatus::failed << "submitted" << true << true << "vrp";
    QTest::newRow("appeal filed, no handler: still the pill") << MessageStatus::failed << "submitted" << true << false
                                                              << "p";
    QTest::newRow("other appeal state") << MessageStatus::failed << "rejected" << true << true << "vra";
    QTest::newRow("pending: no controls even with verify") << MessageStatus::pending << "" << true << true << "";
    QTest::newRow("unknown: no controls") << MessageStatus::unknown << "submitted" << true << true << "";
  }
  void controls() {
    QFETCH(MessageStatus, status);
    QFETCH(QString, appealStatus);
    QFETCH(bool, canAppeal);
    QFETCH(bool, handlers);
    QFETCH(QString, shown);
    const FailedControls c = failedControls(status, appealStatus, canAppeal, handlers, handlers, handlers);
    QString got;
    if (c.verify) got += 'v';
    if (c.resend) got += 'r';
    if (c.appealPill) got += 'p';
    if (c.appeal) got += 'a';
    QCOMPARE(got, shown);
  }

  // The line as drawn: the granted controls only, taps reported, the icon following the status.
  void lineShowsGrantedControlsAndReportsTaps() {
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    std::unique_ptr<QObject> line = qmltest::create(
        runtime, QStringLiteral("features/chat/message_rows/DeliveryStatusLine.qml"),
        {{"status", "failed"},
         {"failureReason", "对方设置了私信权限"},
         {"sendErrorCode", 7202},
         {"canAppeal", true},
         {"hasResend", true},
         {"hasAppeal", true}});
    QVERIFY(line);
    auto visible = [&](const char *name) {
      auto *item = qmltest::find<QQuickItem>(line.get(), QString::fromLatin1(name));
      return item && item->isVisible();
    };
    QVERIFY(!visible("deliveryVerifyButton"));
    QVERIFY(visible("deliveryResendButton"));
    QVERIFY(visible("deliveryAppealButton"));
    QVERIFY(!visible("deliveryAppealPill"));
    QCOMPARE(line->property("tooltipText").toString(), QStringLiteral("[7202] 对方设置了私信权限"));
    QCOMPARE(qmltest::find<QObject>(line.get(), "deliveryStatusGlyph")->property("name").toString(),
             QStringLiteral("error_outline"));

    QSignalSpy resend(line.get(), SIGNAL(resendRequested()));
    auto *button = qmltest::find<QQuickItem>(line.get(), QStringLiteral("deliveryResendButton"));
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    QCOMPARE(resend.count(), 1);

    line->setProperty("appealStatus", QStringLiteral("submitted"));
    QVERIFY(visible("deliveryAppealPill"));
    QVERIFY(!visible("deliveryAppealButton"));

    line->setProperty("status", QStringLiteral("sent"));
    QVERIFY(!visible("deliveryResendButton"));
    QVERIFY(!visible("deliveryAppealPill"));
    QCOMPARE(qmltest::find<QObject>(line.get(), "deliveryStatusGlyph")->property("name").toString(),
             QStringLiteral("check"));
    // A language switch reaches the drawn line.
    const UiLanguage english(true);
    QCOMPARE(line->property("tooltipText").toString(), QStringLiteral("Sent"));
  }

  // The icon swap plays out to the new icon alone; a line handed another message ends a swap
  // still playing and shows the new message's status without one.
  void theSwapPlaysOutAndEndsWithAHandOver() {
    DeliveryLineState line;
    line.setSubject(QStringLiteral("7401"));
    line.setStatus(QStringLiteral("sent"));
    QCOMPARE(line.shownIcon(), QStringLiteral("check"));
    QCOMPARE(line.leavingOpacity(), 0.0);  // the first status shows at once

    QCoreApplication::processEvents();  // the next turn: the status moves on
    line.setStatus(QStringLiteral("read"));
    QCOMPARE(line.shownIcon(), QStringLiteral("done_all"));
    QCOMPARE(line.leavingIcon(), QStringLiteral("check"));
    QCOMPARE(line.leavingOpacity(), 1.0);
    QCOMPARE(line.shownOpacity(), 0.0);
    QTRY_COMPARE(line.leavingOpacity(), 0.0);
    QCOMPARE(line.shownOpacity(), 1.0);
    QCOMPARE(line.shownScale(), 1.0);

    QCoreApplication::processEvents();
    line.setStatus(QStringLiteral("failed"));
    QVERIFY(line.leavingOpacity() > 0.5);
    QSignalSpy swap(&line, &DeliveryLineState::swapChanged);
    line.setSubject(QStringLiteral("7402"));  // reused for another message, in one turn
    line.setStatus(QStringLiteral("sending"));
    QCOMPARE(line.leavingOpacity(), 0.0);
    QCOMPARE(line.shownOpacity(), 1.0);
    QCOMPARE(line.shownIcon(), QStringLiteral("spinner"));
    QCOMPARE(line.shownSize(), 14);
    QCoreApplication::processEvents();
    QCOMPARE(swap.count(), 1);  // the swap ended, none began
    line.setStatus(QStringLiteral("sent"));  // its own status moving on swaps again
    QCOMPARE(line.leavingIcon(), QStringLiteral("spinner"));
    QCOMPARE(line.leavingOpacity(), 1.0);
  }

  // A line handed from message to message in the orders a list's rows are handed them (the
  // status before the message or after it, a hand-over in the middle of a swap or while the
  // last one is still settling, two in one turn): the icon shown is the last status's, and
  // whenever no swap plays the leaving icon is gone, not merely faded (a leftover arc of an
  // earlier "sending" drew as a standing spinner on a reused row). Steps: "j:<message>",
  // "s:<status>", "t" (a turn of the event loop), "p" (the swap plays out).
  void handOversLeaveNoIconBehind_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("swapping");
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first status") << "j:A s:sending" << false << "" << "spinner";
    QTest::newRow("swap played out") << "j:A s:sending t s:sent p" << false << "" << "check";
    QTest::newRow("status before message") << "j:A s:sending t s:sent p t s:read j:B" << false << "" << "done_all";
    QTest::newRow("message before status") << "j:A s:sending t s:sent p t j:B s:read" << false << "" << "done_all";
    QTest::newRow("mid-swap, same status") << "j:A s:sending t s:sent j:B s:sent" << false << "" << "check";
    QTest::newRow("mid-swap, status before message") << "j:A s:sending t s:sent s:pending j:B" << false << ""
                                                     << "spinner";
    QTest::newRow("mid-swap, then played") << "j:A s:sending t s:sent j:B t p" << false << "" << "check";
    QTest::newRow("two in one turn") << "j:A s:sent t s:read j:B s:sending j:C s:sent" << false << "" << "check";
    QTest::newRow("reset pending, own status moves")
        << "j:A s:sending j:B s:sending t s:sent" << true << "spinner" << "check";
    QTest::newRow("reset pending, then played") << "j:A s:sending j:B s:sending t s:sent p" << false << "" << "check";
    QTest::newRow("swap restarted") << "j:A s:sending t s:sent s:read p" << false << "" << "done_all";
  }
  void handOversLeaveNoIconBehind() {
    QFETCH(QString, steps);
    DeliveryLineState line;
    for (const QString &step : steps.split(u' ')) {
      if (step == u"t") {
        QCoreApplication::processEvents();
      } else if (step == u"p") {
        QTRY_VERIFY(!line.swapping());
      } else if (step.startsWith(u"j:")) {
        line.setSubject(step.mid(2));
      } else {
        line.setStatus(step.mid(2));
      }
      QCOMPARE(line.shownIcon(), DeliveryLineState::iconName(line.status()));
      if (!line.swapping()) {
        QVERIFY2(line.leavingIcon().isEmpty(), qPrintable(step + QStringLiteral(": ") + line.leavingIcon()));
        QCOMPARE(line.leavingOpacity(), 0.0);
        QCOMPARE(line.shownOpacity(), 1.0);
      }
    }
    QTEST(line.swapping(), "swapping");
    QTEST(line.leavingIcon(), "leaving");
    QTEST(line.shownIcon(), "shown");
  }

  // As drawn: once the swap from the arc has played out the leaving glyph is hidden and draws
  // nothing; while it plays, it shows the arc fading out over the new icon.
  void theLeavingGlyphDrawsNothingOnceTheSwapIsOver() {
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    std::unique_ptr<QObject> line = qmltest::create(
        runtime, QStringLiteral("features/chat/message_rows/DeliveryStatusLine.qml"),
        {{"subject", "7401"}, {"status", "sending"}});
    QVERIFY(line);
    auto *leaving = qmltest::find<QQuickItem>(line.get(), "deliveryStatusGlyphLeaving");
    auto *shown = qmltest::find<QQuickItem>(line.get(), "deliveryStatusGlyph");
    QVERIFY(leaving && shown);
    const auto picture = [](QQuickItem *glyph) {
      QImage image;
      QMetaObject::invokeMethod(glyph, "picture", Q_RETURN_ARG(QImage, image));
      return image;
    };
    QVERIFY(!leaving->isVisible());
    QVERIFY(picture(leaving).isNull());
    QCoreApplication::processEvents();
    line->setProperty("status", QStringLiteral("sent"));
    QVERIFY(leaving->isVisible());
    QCOMPARE(leaving->property("name").toString(), QStringLiteral("spinner"));
    QVERIFY(!picture(leaving).isNull());
    QTRY_VERIFY(!leaving->isVisible());
    QCOMPARE(leaving->property("name").toString(), QString());
    QVERIFY(picture(leaving).isNull());
    QCOMPARE(shown->property("name").toString(), QStringLiteral("check"));
    QCOMPARE(shown->opacity(), 1.0);
    // Handed another message in the middle of a swap: nothing of the swap is left.
    QCoreApplication::processEvents();
    line->setProperty("status", QStringLiteral("read"));
    QVERIFY(leaving->isVisible());
    line->setProperty("subject", QStringLiteral("7402"));
    line->setProperty("status", QStringLiteral("sent"));
    QVERIFY(!leaving->isVisible());
    QVERIFY(picture(leaving).isNull());
    QCOMPARE(shown->property("name").toString(), QStringLiteral("check"));
  }

  // A message being sent shows the turning arc; the status after it stands upright, whatever
  // angle the arc had turned to.
  void theSpinnerTurnsAndTheNextIconStandsUpright() {
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    std::unique_ptr<QObject> line = qmltest::create(
        runtime, QStringLiteral("features/chat/message_rows/DeliveryStatusLine.qml"), {{"status", "sending"}});
    QVERIFY(line);
    QObject *glyph = qmltest::find<QObject>(line.get(), "deliveryStatusGlyph");
    QVERIFY(glyph);
    QVERIFY(glyph->property("spinning").toBool());
    QImage arc;
    QVERIFY(QMetaObject::invokeMethod(glyph, "picture", Q_RETURN_ARG(QImage, arc)));
    QVERIFY(!arc.isNull());
    // Three quarters of a circle, clockwise from three o'clock: the top right quarter (from
    // twelve to three) is empty but for the arc's round ends; the others hold the arc.
    const auto inked = [&arc](int x0, int y0) {
      int n = 0;
      for (int y = y0; y < y0 + arc.height() / 2; ++y)
        for (int x = x0; x < x0 + arc.width() / 2; ++x) n += qAlpha(arc.pixel(x, y)) > 128;
      return n;
    };
    const int half = arc.width() / 2;
    if (const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR"); !dir.isEmpty())
      arc.save(dir + QStringLiteral("/delivery-spinner.png"));
    QVERIFY2(inked(half, 0) * 4 < inked(0, 0), qPrintable(QString::number(inked(half, 0))));
    QVERIFY(inked(0, half) > 0 && inked(half, half) > 0);

    glyph->setProperty("rotation", 137.0);  // where a turn may have left it
    line->setProperty("status", QStringLiteral("sent"));
    QCOMPARE(glyph->property("name").toString(), QStringLiteral("check"));
    QCOMPARE(glyph->property("rotation").toDouble(), 0.0);
  }
};

QTEST_MAIN(DeliveryStatusTest)
#include "tst_delivery_status.moc"
