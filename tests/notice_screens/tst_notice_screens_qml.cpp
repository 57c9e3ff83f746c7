// The notice screens loaded headless against the stand-in: the TikTok notice panel (cards,
// summary, plain text, the type menu, the composer), the detail dialog (actor block, full
// text, reason box, buttons in order) and the title-bar bell (badge, dropdown in both
// modes). With RAVOVOD_SHOTS_DIR set, pictures of each, light and dark, Chinese and English.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "../notice/notice_fixture.h"
#include "core/theme/app_theme_qml.h"
#include "features/notices/message_notification_state.h"
#include "features/notices/tiktok_notice_panel_state.h"
#include "qml_test_util.h"
#include "test_language.h"

using noticetest::Window;
using noticetest::run;
using noticetest::settled;

namespace {

void addNotice(Window &w, QByteArray record) {
  record.replace("ACCOUNT0", w.account(0).toUtf8());
  w.addRecord(0, record);
}

void collectTexts(QQuickItem *item, QList<QQuickItem *> &out) {
  if (!item) return;
  if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) out.append(item);
  for (QQuickItem *child : item->childItems()) collectTexts(child, out);
}

std::unique_ptr<QObject> panelWindow(Window &w, const QString &account, int width = 420) {
  return qmltest::createFromText(
      *w.runtime,
      QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                     "Window { visible: true; width: %1; height: 860; color: AppTheme.colors.surface\n"
                     "  TikTokNotificationPanel { objectName: \"panelUnderTest\"; anchors.fill: parent; accountId: \"%2\" } }")
          .arg(width)
          .arg(account)
          .toUtf8());
}

void shoot(Window &w, QQuickWindow *window, const QString &name) {
  const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
  if (dir.isEmpty()) return;
  auto *theme = w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
  QVERIFY(theme);
  for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
    theme->setMode(mode);
    QVERIFY(qmltest::settledPicture(window).save(QStringLiteral("%1/%2-%3.png").arg(dir, name, mode)));
  }
  theme->setMode(QStringLiteral("light"));
}

void seedPanel(Window &w) {
  const QString peer = w.demo.conversations(w.accountId(0)).first().peerUid;
  addNotice(w, QStringLiteral(R"({"account_id":ACCOUNT0,"interaction_id":"m-1","action_type":"comment","actor_user_id":"%1","actor_nickname":"Peer <b>bold</b>","content":"<i>looks great</i> &amp; more","video_id":"7301234567890123456"})")
                     .arg(peer).toUtf8());
  addNotice(w, R"({"account_id":ACCOUNT0,"interaction_id":"n-1","action_type":"like","content":"someone liked your video"})");
  QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {.force = true}))));
}

}  // namespace

class NoticeScreensQmlTest : public QObject {
  Q_OBJECT
 private slots:
  void tiktokPanel_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("zh") << false;
    QTest::newRow("en") << true;
  }
  void tiktokPanel() {
    QFETCH(bool, english);
    const UiLanguage language(english);
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.connectChannel());
    QVERIFY(w.quiet());
    QVERIFY(settled(run(w.messages->loadConversations(w.account(0)))));
    seedPanel(w);
    QVERIFY(w.quiet());
    auto window = panelWindow(w, w.account(0));
    QVERIFY(window);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    auto *st = qmltest::find<TikTokNoticePanelState>(window.get(), QStringLiteral("tiktokNoticePanelState"));
    QVERIFY(st);
    // The test window has no window root: the panel is given the chat core the root would give.
    st->bind(&w.notices(), w.messages.get(), w.accounts);
    QTRY_VERIFY(st->notices()->count() > 0);
    QTRY_VERIFY(qmltest::textOf(window.get(), QStringLiteral("noticeSummary"))
                    .startsWith(english ? QStringLiteral("Unread ") : QStringLiteral("未读 ")));

    // Every text of the panel is plain text: the actor's markup shows as written.
    QList<QQuickItem *> texts;
    collectTexts(quick->contentItem(), texts);
    QVERIFY(!texts.isEmpty());
    for (QQuickItem *t : texts) {
      // The field's own placeholder (a fixed text of ours) is the control's business.
      if (t->parentItem() && t->parentItem()->inherits("QQuickTextArea")) continue;
      QVERIFY2(t->property("textFormat").toInt() == 0,
               qPrintable(t->property("text").toString() + QStringLiteral(" in ") + QString::fromLatin1(t->parentItem()->metaObject()->className())));
    }
    bool sawMarkup = false;
    for (QQuickItem *t : texts) sawMarkup |= t->property("text").toString() == QStringLiteral("Peer <b>bold</b>");
    QVERIFY(sawMarkup);
    shoot(w, quick, english ? QStringLiteral("notice-en-tiktok-panel") : QStringLiteral("notice-tiktok-panel"));

    // The detail dialog of the notice with a conversation: Close, Open chat, Send DM.
    st->openDetails(w.account(0) + QStringLiteral("|m-1"));
    auto *dialog = qmltest::find(window.get(), QStringLiteral("notificationDetailDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(st->detail()->buttons().join(u','), QStringLiteral("close,openConversation,reply"));
    QVERIFY(st->detail()->hasActor());
    QCOMPARE(st->detail()->fullMessage(), QStringLiteral("<i>looks great</i> &amp; more"));
    QVERIFY(!st->detail()->unread());
    shoot(w, quick, english ? QStringLiteral("notice-en-detail-dialog") : QStringLiteral("notice-detail-dialog"));
    QMetaObject::invokeMethod(dialog, "answer", Q_ARG(QVariant, QString()));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QVERIFY(!st->detail()->isOpen());

    // The blocked notice: the reason as an error, Close only.
    st->openDetails(w.account(0) + QStringLiteral("|n-1"));
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(st->detail()->buttons(), QStringList{"close"});
    QVERIFY(st->detail()->reasonIsError());
    shoot(w, quick, english ? QStringLiteral("notice-en-detail-blocked") : QStringLiteral("notice-detail-blocked"));
    QMetaObject::invokeMethod(dialog, "answer", Q_ARG(QVariant, QString()));
    QTRY_VERIFY(!dialog->property("visible").toBool());
  }

  // A narrow composer stacks its buttons; the two-choice controls turn into buttons.
  void narrowPanel() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto window = panelWindow(w, w.account(0), 300);
    QVERIFY(window);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    auto *composer = qmltest::find(window.get(), QStringLiteral("noticeComposer"));
    QVERIFY(composer);
    QVERIFY(!composer->property("wide").toBool());
    auto *st = qmltest::find<TikTokNoticePanelState>(window.get(), QStringLiteral("tiktokNoticePanelState"));
    st->toggleFilters();
    auto *readControl = qmltest::find(window.get(), QStringLiteral("noticeReadControl"));
    QVERIFY(readControl);
    QVERIFY(!readControl->property("segmented").toBool());
  }

  void bell_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("zh") << false;
    QTest::newRow("en") << true;
  }
  void bell() {
    QFETCH(bool, english);
    const UiLanguage language(english);
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    auto window = qmltest::createFromText(
        *w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; width: 460; height: 600; color: AppTheme.colors.surfaceContainerLowest\n"
        "  property int total: 0\n"
        "  MessageNotificationWidget { objectName: \"bellUnderTest\"; x: 410; y: 8; totalUnread: total } }");
    QVERIFY(window);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    auto *badge = qmltest::find<QQuickItem>(window.get(), QStringLiteral("bellBadge"));
    QVERIFY(badge);
    QVERIFY(!badge->isVisible());
    window->setProperty("total", 100);
    QTRY_VERIFY(badge->isVisible());
    QCOMPARE(qmltest::textOf(window.get(), QStringLiteral("bellBadgeText")), QStringLiteral("99+"));
    window->setProperty("total", 7);
    QCOMPARE(qmltest::textOf(window.get(), QStringLiteral("bellBadgeText")), QStringLiteral("7"));

    auto *centre = qmltest::find<MessageNotificationState>(window.get(), QStringLiteral("messageNotificationState"));
    QVERIFY(centre);
    centre->bind(&w.notices(), w.messages.get());
    centre->toggleDropdown();
    auto *dropdown = qmltest::find(window.get(), QStringLiteral("notificationCentre"));
    QVERIFY(dropdown);
    QTRY_VERIFY(dropdown->property("visible").toBool());
    QCOMPARE(dropdown->property("width").toInt(), 388);
    QCOMPARE(dropdown->property("height").toInt(), 520);
    shoot(w, quick, english ? QStringLiteral("notice-en-bell-grouped") : QStringLiteral("notice-bell-grouped"));
    centre->showFeed();
    QTRY_VERIFY(!centre->feedLoading() && centre->feed()->count() > 0);
    shoot(w, quick, english ? QStringLiteral("notice-en-bell-feed") : QStringLiteral("notice-bell-feed"));
    centre->toggleDropdown();
    QTRY_VERIFY(!dropdown->property("visible").toBool());
  }
};

QTEST_MAIN(NoticeScreensQmlTest)
#include "tst_notice_screens_qml.moc"
