// A web address handed to the desktop's opener: an opener that fails or is missing (no
// browser on the machine) is said in an error toast of the window; one that works says
// nothing. Real programs stand in for xdg-open ("true", "false", a name that is not there).
#include <QTest>

#include "core/services/desktop_actions.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "test_clock.h"
#include "test_language.h"

class LinkOpenerTest : public QObject {
  Q_OBJECT

 private slots:
  void aFailedOpenIsSaid_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("toast");  // empty: none
    QTest::newRow("opened") << "true" << false << "";
    QTest::newRow("no browser: the opener fails") << "false" << false
                                                  << "无法打开链接：系统中没有可以打开它的浏览器或程序";
    QTest::newRow("no opener at all, English") << "ravovod-no-such-opener" << true
                                               << "Cannot open the link: no browser or program on this system can open it";
  }
  void aFailedOpenIsSaid() {
    QFETCH(QString, opener);
    QFETCH(bool, english);
    QFETCH(QString, toast);
    const UiLanguage language(english);
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    ToastHelper &toasts = ToastHelper::of(rt);
    SystemDesktopActions actions(&rt, opener);
    if (!toast.isEmpty()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^打开链接失败: https://example.com/p"));
    QVERIFY(actions.openUrl(QUrl(QStringLiteral("https://example.com/p"))));
    if (toast.isEmpty()) {
      QTRY_COMPARE(actions.openersRunning(), 0);  // the opener ended, and nothing was said
      QVERIFY(!toasts.showing());
      return;
    }
    QTRY_VERIFY(toasts.showing());
    QCOMPARE(toasts.kind(), QStringLiteral("error"));
    QCOMPARE(toasts.message(), toast);
  }
};

QTEST_MAIN(LinkOpenerTest)
#include "tst_link_opener.moc"
