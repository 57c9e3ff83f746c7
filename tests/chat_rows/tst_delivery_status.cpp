// The delivery line of an own message: reasons, tooltips and labels by status and locale,
// the failed row's controls, and the line as drawn.
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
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

// Animations advanced by hand: a swap's time is the test's, not the machine's. The engine
// starts the driver (from the event loop) when an animation starts while none ran, and counts
// from there.
class SteppedAnimations : public QAnimationDriver {
 public:
  SteppedAnimations() { install(); }
  ~SteppedAnimations() override { uninstall(); }
  void start() override {
    _ms = 0;
    QAnimationDriver::start();
  }
  // Lets animations started since the last step begin.
  void begin() { step(0); }
  void step(qint64 ms) {
    QCoreApplication::processEvents();
    _ms += ms;
    advance();
  }
  qint64 elapsed() const override { return _ms; }

 private:
  qint64 _ms = 0;
};
}  // namespace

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

  // What a line does not show it does not hold: the old icon lives for a status change's
  // swap only (a change during one starts it again, from the icon it was swapping in), and
  // the controls for a failed message only; the line's natural size follows what it holds.
  void theSwapAndTheControlsAreHeldOnlyWhileShown() {
    SteppedAnimations animations;
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    std::unique_ptr<QObject> line = qmltest::create(
        runtime, QStringLiteral("features/chat/message_rows/DeliveryStatusLine.qml"),
        {{"status", "sent"}, {"canAppeal", true}, {"hasResend", true}, {"hasAppeal", true}, {"hasDiscard", true}});
    QVERIFY(line);
    auto *item = qobject_cast<QQuickItem *>(line.get());
    auto glyph = [&](const char *name) { return qmltest::find<QQuickItem>(line.get(), QString::fromLatin1(name)); };
    // As drawn: the controls laid out (a Flow lays out when polished).
    auto size = [&] {
      if (QQuickItem *controls = glyph("deliveryFailedControls")) controls->ensurePolished();
      return QSizeF(line->property("naturalWidth").toReal(), item->implicitHeight());
    };
    QVERIFY(!glyph("deliveryStatusOldGlyph"));
    for (const char *name : {"deliveryVerifyButton", "deliveryResendButton", "deliveryDiscardButton",
                             "deliveryAppealButton", "deliveryAppealPill"})
      QVERIFY2(!glyph(name), name);
    QCOMPARE(size(), QSizeF(16, 16));

    // (The line's first change swaps from the status it was made with, as it always did.)
    line->setProperty("status", QStringLiteral("read"));
    QVERIFY(glyph("deliveryStatusOldGlyph"));
    animations.begin();
    animations.step(200);
    QTRY_VERIFY(!glyph("deliveryStatusOldGlyph"));
    line->setProperty("status", QStringLiteral("sending"));
    QPointer<QQuickItem> old = glyph("deliveryStatusOldGlyph");
    QVERIFY(old);
    QCOMPARE(old->property("name").toString(), QStringLiteral("done_all"));
    QCOMPARE(glyph("deliveryStatusGlyph")->property("name").toString(), QStringLiteral("spinner"));
    animations.begin();
    animations.step(90);
    QVERIFY2(old->opacity() < 0.9 && old->opacity() > 0.8, qPrintable(QString::number(old->opacity())));
    // Asked again while it runs: the icon being swapped in goes out, from whole again.
    line->setProperty("status", QStringLiteral("sent"));
    animations.step(18);
    QVERIFY(old && old == glyph("deliveryStatusOldGlyph"));
    QCOMPARE(old->property("name").toString(), QStringLiteral("spinner"));
    QVERIFY2(old->opacity() > 0.99, qPrintable(QString::number(old->opacity())));
    QCOMPARE(glyph("deliveryStatusGlyph")->property("name").toString(), QStringLiteral("check"));
    animations.step(150);
    QVERIFY(old && old->isVisible());
    animations.step(20);
    QVERIFY(!old || !old->isVisible());
    QTRY_VERIFY(!old);
    QCOMPARE(glyph("deliveryStatusGlyph")->opacity(), 1.0);

    line->setProperty("status", QStringLiteral("failed"));
    QQuickItem *resend = glyph("deliveryResendButton");
    QQuickItem *discard = glyph("deliveryDiscardButton");
    QQuickItem *appeal = glyph("deliveryAppealButton");
    QVERIFY(resend && discard && appeal && resend->isVisible() && discard->isVisible() && appeal->isVisible());
    QVERIFY(!glyph("deliveryVerifyButton")->isVisible());
    const qreal all = 16 + 6 + resend->width() + 6 + discard->width() + 6 + appeal->width();
    QVERIFY(resend->width() > 16 && appeal->width() > 16);
    // Given its width, the line holds everything on one line; given less, it wraps.
    item->setWidth(all);
    QCOMPARE(size(), QSizeF(all, 28));
    item->setWidth(all - 1);
    QCOMPARE(size().width(), all);
    QCOMPARE(size().height(), 28 + 6 + 28.0);
    line->setProperty("appealStatus", QStringLiteral("submitted"));
    QQuickItem *pill = glyph("deliveryAppealPill");
    QVERIFY(pill && pill->isVisible() && !appeal->isVisible());
    QCOMPARE(size().width(), 16 + 6 + resend->width() + 6 + discard->width() + 6 + pill->width());

    line->setProperty("status", QStringLiteral("sent"));
    QCOMPARE(size(), QSizeF(16, 16));
    QTRY_VERIFY(!glyph("deliveryResendButton"));
  }
};

QTEST_MAIN(DeliveryStatusTest)
#include "tst_delivery_status.moc"
