// The account list after sign-in shows each account's TikTok notice badge as the backend
// counts it (headless, against the stand-in), and follows a notice read on the backend's
// word. With RAVOVOD_SHOTS_DIR set, pictures of the list, light and dark.
#include <QQuickItem>
#include <QQuickWindow>

#include <QQmlEngine>

#include "core/theme/app_theme_qml.h"
#include "notice_fixture.h"
#include "qml_test_util.h"

using noticetest::Window;

namespace {

// The texts of every notice badge the window shows, by the account card they sit on.
void collect(QQuickItem *item, QStringList &out) {
  if (!item || !item->isVisible()) return;
  if (item->objectName() == u"cardNotificationBadge") out.append(item->property("text").toString());
  for (QQuickItem *child : item->childItems()) collect(child, out);
}

QStringList badgeTexts(QQuickWindow *window) {
  QStringList out;
  collect(window->contentItem(), out);
  out.sort();
  return out;
}

}  // namespace

class NoticeBadgesScreenTest : public QObject {
  Q_OBJECT
 private slots:
  void badgesShowTheBackendsCounts() {
    TestClock clock;
    Window w(clock, 5);
    QVERIFY(w.quiet());
    std::unique_ptr<QObject> window = qmltest::createFromText(
        *w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; width: 360; height: 720; color: AppTheme.colors.surfaceContainerLowest\n"
        "  AccountSidebar { objectName: \"sidebarUnderTest\"; anchors.fill: parent; animationDuration: 0 } }");
    QVERIFY(window);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));

    QStringList expected;
    for (int i = 0; i < 5; ++i)
      if (w.serverUnread(i) > 0) expected.append(QString::number(w.serverUnread(i)));
    expected.sort();
    QVERIFY(!expected.isEmpty());
    QTRY_COMPARE(badgeTexts(quickWindow), expected);

    // A read confirmed by the backend lowers the badge by one.
    std::optional<TikTokNotice> target;
    for (const TikTokNotice &n : w.notices().notices())
      if (!n.isRead) target = n;
    QVERIFY(target);
    const qint64 before = w.accounts->getAccountById(target->accountId)->notificationCount;
    QCOMPARE(noticetest::value(noticetest::run(w.notices().markRead(target->id, target->accountId))),
             std::optional<bool>(true));
    QTRY_COMPARE(w.accounts->getAccountById(target->accountId)->notificationCount, before - 1);

    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) return;
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      auto *theme = w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
      QVERIFY(theme);
      theme->setMode(mode);
      QVERIFY(qmltest::settledPicture(quickWindow).save(QStringLiteral("%1/notice-badges-%2.png").arg(dir, mode)));
    }
  }
};

QTEST_MAIN(NoticeBadgesScreenTest)
#include "tst_notice_badges_screen.moc"
