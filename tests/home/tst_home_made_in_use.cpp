// What the home screen makes ahead for the operator's first openings, and when: the views it
// does not open with (the chat, the statistics, the settings, the session list, the settings
// sheet) and the right column's side panels are loaded by their address, so a window holds
// none of their types until one is due or the window is in use; the notice panels' spares
// wait for the window's use too. The primary window is in use from its start and loads every
// view's types ahead; a further workspace window is in use from the first input that reaches
// it, and loads a view's or panel's types (and makes the notice panels' spares) when the
// pointer comes over its entry. Whatever is asked for before its
// types are loaded (or while they are still loading) opens in the same turn, as before.
#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include "core/qml_primitives/bound_loader.h"
#include "home_fixture.h"
#include "main/window_context.h"

namespace {

// The QML documents an engine has asked for.
class Documents : public QQmlAbstractUrlInterceptor {
 public:
  QUrl intercept(const QUrl &url, DataType type) override {
    if (type == QmlFile) seen.insert(url.toString());
    return url;
  }
  bool any(const QString &part) const {
    return std::any_of(seen.cbegin(), seen.cend(), [&](const QString &url) { return url.contains(part); });
  }
  QSet<QString> seen;
};

// The home screen in a shown window whose incubation controller the engine uses, the
// window watched for its first input as the window's bootstrap watches it.
struct Shown {
  TestClock clock;
  hometest::Window w;
  Documents documents;
  std::unique_ptr<QObject> window;
  QQuickWindow *quick = nullptr;

  explicit Shown(const AppWindowScope &scope) : w(clock, scope) { w.runtime->engine()->addUrlInterceptor(&documents); }
  ~Shown() {
    w.home.reset();
    window.reset();
    w.runtime->engine()->removeUrlInterceptor(&documents);
  }

  bool open() {
    if (!w.signIn()) return false;
    w.scriptList();
    quick = w.openInWindow(window, {}, [&](QQuickWindow *shown) { w.context()->watchForUse(shown); });
    return quick != nullptr;
  }
  // Frames drawn and the network quiet: what the window does ahead has had its chance.
  bool settle(int frames = 30) {
    for (int i = 0; i < frames; ++i) {
      quick->update();
      if (!QTest::qWaitForWindowExposed(quick)) return false;
      QTest::qWait(10);
    }
    return QTest::qWaitFor([&] { return w.networkQuiet(); }, 10'000);
  }
  bool inUse() { return w.context()->inUse(); }
  BoundLoader *spare(const char *name) { return qobject_cast<BoundLoader *>(w.find(QString::fromLatin1(name))); }
  QQmlComponent *type(const char *property) { return w.home->property(property).value<QQmlComponent *>(); }
  QQmlComponent *panelType(const char *property) {
    QObject *column = w.find(QStringLiteral("rightPanel"));
    return column ? column->property(property).value<QQmlComponent *>() : nullptr;
  }
  QPoint centreOf(const char *name) {
    auto *item = qobject_cast<QQuickItem *>(w.find(QString::fromLatin1(name)));
    return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
  }
  bool viewTypesReady() {
    for (const char *p : {"tiktokViewType", "statsViewType", "settingsViewType", "sessionsPageType", "settingsSheetType"})
      if (!type(p) || !type(p)->isReady()) return false;
    return true;
  }
};

const AppWindowScope kFurther = AppWindowScope::child(1, QStringLiteral("w2"));

}  // namespace

class HomeMadeInUseTest : public QObject {
  Q_OBJECT
 private slots:
  // A further window that nobody has used holds the home screen it shows and no more: no
  // type of the chat, the statistics, the settings or the side panels, no notice panel
  // made ahead. The first pointer over it puts it in use, and still nothing is made ahead
  // while the pointer stays over the overview; the notice panels' spares are made once it
  // comes over the right strip, the chat view's types load ahead once it comes over the
  // sidebar, and another view's or side panel's once it comes over its entry; no view
  // changes.
  void aFurtherWindowMakesItsAheadOnceInUse() {
    Shown s(kFurther);
    QVERIFY(s.open());
    QVERIFY(s.settle());
    QVERIFY(!s.inUse());
    QVERIFY(s.w.find("dashboardScreen"));
    for (const char *part : {"/features/chat/", "TikTokWorkspace.qml", "/features/statistics/", "/features/settings/",
                             "/features/sessions/", "/features/contact_card/", "/features/ai_auto_reply/",
                             "QuickReplyPanel.qml", "ProfileDialog.qml", "TikTokNotificationPanel.qml",
                             "WorkstationNotificationPanel.qml", "NotificationDetailDialog.qml",
                             "NotificationVideoCard.qml", "NotificationCentreContent.qml", "AccountContextMenu.qml",
                             "AccountProfileEditDialog.qml", "AccountFilterDrawer.qml", "AccountDetailPopover.qml"})
      QVERIFY2(!s.documents.any(QString::fromLatin1(part)), part);
    QVERIFY(!s.spare("tiktokNoticeSpare")->active());
    QVERIFY(!s.spare("workstationNoticeSpare")->active());
    QVERIFY(!s.type("tiktokViewType"));

    QTest::mouseMove(s.quick, QPoint(640, 400));
    QVERIFY(s.inUse());
    QVERIFY(s.settle(5));
    QVERIFY(!s.spare("tiktokNoticeSpare")->active());
    QVERIFY(!s.spare("workstationNoticeSpare")->active());
    QVERIFY(!s.type("tiktokViewType"));
    for (const char *part : {"/features/chat/", "TikTokWorkspace.qml", "TikTokNotificationPanel.qml",
                             "WorkstationNotificationPanel.qml"})
      QVERIFY2(!s.documents.any(QString::fromLatin1(part)), part);

    // The first spare's type is loaded in the turn the pointer comes over the strip, and its
    // making begins after the next frame (not after the frames of a lookup ahead of it): a
    // notice panel opened a few tenths of a second later completes that spare.
    QTest::mouseMove(s.quick, s.centreOf("stripDivider"));
    QVERIFY(s.panelType("tiktokNoticeType") && s.panelType("tiktokNoticeType")->isReady());
    s.quick->update();
    QVERIFY(QTest::qWaitFor([&] { return s.spare("tiktokNoticeSpare")->active(); }, 100));
    QTRY_VERIFY_WITH_TIMEOUT(s.spare("tiktokNoticeSpare")->item() && s.spare("workstationNoticeSpare")->item(), 20'000);
    QVERIFY(s.documents.any(QStringLiteral("TikTokNotificationPanel.qml")));
    QVERIFY(s.settle(5));
    QVERIFY(!s.type("tiktokViewType"));
    QVERIFY(!s.documents.any(QStringLiteral("TikTokWorkspace.qml")));
    QTest::mouseMove(s.quick, s.centreOf("homeAccountSidebar"));
    QTRY_VERIFY_WITH_TIMEOUT(s.type("tiktokViewType") && s.type("tiktokViewType")->isReady(), 20'000);
    QVERIFY(s.documents.any(QStringLiteral("TikTokWorkspace.qml")));
    QVERIFY(s.settle(5));
    for (const char *part : {"/features/statistics/", "/features/settings/", "QuickReplyPanel.qml"})
      QVERIFY2(!s.documents.any(QString::fromLatin1(part)), part);
    QVERIFY(!s.type("statsViewType"));

    QTest::mouseMove(s.quick, s.centreOf("railStatsButton"));
    QTRY_VERIFY_WITH_TIMEOUT(s.type("statsViewType") && s.type("statsViewType")->isReady(), 20'000);
    QVERIFY(s.documents.any(QStringLiteral("/features/statistics/")));
    QVERIFY(!s.documents.any(QStringLiteral("QuickReplyPanel.qml")));
    QTest::mouseMove(s.quick, s.centreOf("stripQuickReply"));
    QTRY_VERIFY_WITH_TIMEOUT(s.panelType("quickReplyType") && s.panelType("quickReplyType")->isReady(), 20'000);
    QVERIFY(s.documents.any(QStringLiteral("QuickReplyPanel.qml")));
    QVERIFY(!s.documents.any(QStringLiteral("/features/settings/")));
    QCOMPARE(s.w.state()->currentView(), QStringLiteral("dashboard"));
    QVERIFY(!s.w.find("tiktokWorkspace"));
    QVERIFY(!s.w.find("quickReplyPanel"));
  }

  // Each place the pointer comes near on its way to the chat or a notice panel makes that
  // ready in a further window, and only that: over an account card or the rail's TikTok
  // entry the chat view's types, over a notice entry the spares.
  void whatThePointerComesNearIsMadeReady_data() {
    QTest::addColumn<QString>("over");
    QTest::addColumn<bool>("chat");
    QTest::newRow("an account card") << QStringLiteral("accountCard") << true;
    QTest::newRow("the rail's TikTok entry") << QStringLiteral("railTiktokButton") << true;
    QTest::newRow("the TikTok notice entry") << QStringLiteral("stripNotifications") << false;
    QTest::newRow("the internal notice entry") << QStringLiteral("stripInbox") << false;
  }
  void whatThePointerComesNearIsMadeReady() {
    QFETCH(QString, over);
    QFETCH(bool, chat);
    Shown s(kFurther);
    QVERIFY(s.open());
    QVERIFY(s.settle());
    QTest::mouseMove(s.quick, QPoint(640, 400));
    QVERIFY(s.inUse());
    QPoint at;
    QTRY_VERIFY(!(at = s.centreOf(qPrintable(over))).isNull());
    QTest::mouseMove(s.quick, at);
    if (chat) {
      QTRY_VERIFY_WITH_TIMEOUT(s.type("tiktokViewType") && s.type("tiktokViewType")->isReady(), 20'000);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(s.spare("tiktokNoticeSpare")->item() && s.spare("workstationNoticeSpare")->item(),
                               20'000);
    }
    QVERIFY(s.settle(5));
    QCOMPARE(s.spare("tiktokNoticeSpare")->active(), !chat);
    QCOMPARE(s.documents.any(QStringLiteral("TikTokNotificationPanel.qml")), !chat);
    QCOMPARE(s.type("tiktokViewType") != nullptr, chat);
    QCOMPARE(s.documents.any(QStringLiteral("TikTokWorkspace.qml")), chat);
    QCOMPARE(s.w.state()->currentView(), QStringLiteral("dashboard"));
    QVERIFY(!s.w.state()->property("rightPanelShown").toBool());
  }

  // The parts of the home screen it rarely shows, the connection guard and the update
  // banner's card, are not loaded with it; each shows in the turn that shows it and follows
  // its state: the guard 12 s after the backend became unreachable, with the outage's texts,
  // its retry reaching the guard's state and the state's retrying shown; the banner's card
  // with its record's title, giving the banner its height.
  void theRarelyShownPartsAreLoadedWhenShown() {
    Shown s(kFurther);
    QVERIFY(s.open());
    QVERIFY(s.settle());
    for (const char *part : {"ConnectionGuardOverlay.qml", "UpdateBannerCard.qml", "UpdateButton.qml"})
      QVERIFY2(!s.documents.any(QString::fromLatin1(part)), part);
    QVERIFY(!s.w.find("connectionGuard"));
    QVERIFY(!s.w.find("updateBannerCard"));

    QObject *guard = s.w.find(QStringLiteral("homeConnectionGuard"));
    QVERIFY(guard);
    guard->setProperty("state", QStringLiteral("offline"));
    s.clock.advance(11'900);
    QVERIFY(!s.w.find("connectionGuard"));
    s.clock.advance(100);
    auto *overlay = qobject_cast<QQuickItem *>(s.w.find(QStringLiteral("connectionGuard")));
    QVERIFY(overlay && overlay->isVisible());
    QCOMPARE(s.w.textOf(QStringLiteral("guardTitle")), QStringLiteral("网络连接已断开"));
    QVERIFY(s.w.textOf(QStringLiteral("guardDetail")).contains(QStringLiteral("实时通道")));
    QCOMPARE(s.w.textOf(QStringLiteral("guardRetryLabel")), QStringLiteral("重试连接"));
    QVERIFY(QMetaObject::invokeMethod(s.w.find(QStringLiteral("guardRetryButton")), "clicked"));
    QVERIFY(guard->property("isRetrying").toBool());
    QVERIFY(s.w.textOf(QStringLiteral("guardRetryLabel")) != QStringLiteral("重试连接"));
    guard->setProperty("state", QStringLiteral("online"));
    QTRY_VERIFY(!s.w.find("connectionGuard"));

    QObject *banner = s.w.find(QStringLiteral("updateBannerState"));
    QVERIFY(banner);
    auto *bannerItem = qobject_cast<QQuickItem *>(s.w.find(QStringLiteral("updateInstallBanner")));
    QCOMPARE(bannerItem->height(), 0.0);
    QVERIFY(QMetaObject::invokeMethod(banner, "showPreview", Q_ARG(QString, QStringLiteral("ready"))));
    auto *card = qobject_cast<QQuickItem *>(s.w.find(QStringLiteral("updateBannerCard")));
    QVERIFY(card && card->isVisible());
    QCOMPARE(s.w.textOf(QStringLiteral("bannerTitle")), banner->property("title").toString());
    QVERIFY(!banner->property("title").toString().isEmpty());
    QTRY_VERIFY(bannerItem->height() >= card->implicitHeight());
    QVERIFY(card->implicitHeight() > 0);
  }

  // The primary window is in use from its start: the views' types are loaded ahead with no
  // input, and no view is made for it.
  void thePrimaryLoadsTheViewTypesAhead() {
    Shown s(AppWindowScope::primary());
    QVERIFY(s.open());
    QVERIFY(s.inUse());
    QTRY_VERIFY_WITH_TIMEOUT(s.viewTypesReady(), 20'000);
    QVERIFY(!s.w.find("tiktokWorkspace"));
    QVERIFY(!s.w.find("statisticsScreen"));
  }

  // Each view, side panel and sheet opens in the turn that asks for it, with the screen's
  // state: in a window that has loaded nothing ahead, and while the loads ahead are still
  // under way on the loader thread.
  void opensInTheTurnItIsAskedFor_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("whileLoadingAhead");
    const QList<std::pair<QString, QString>> openings{
        {QStringLiteral("view tiktok"), QStringLiteral("tiktokWorkspace")},
        {QStringLiteral("view stats"), QStringLiteral("statisticsScreen")},
        {QStringLiteral("view settings"), QStringLiteral("settingsScreen")},
        {QStringLiteral("sessions"), QStringLiteral("sessionListScreen")},
        {QStringLiteral("settings sheet"), QStringLiteral("settingsBottomSheet")},
        {QStringLiteral("panel contact-card"), QStringLiteral("contactCardPanel")},
        {QStringLiteral("panel quick-reply"), QStringLiteral("quickReplyPanel")},
        {QStringLiteral("panel translate"), QStringLiteral("translationSettingsPanel")},
        {QStringLiteral("panel auto-reply"), QStringLiteral("aiAutoReplyPanel")},
    };
    for (const auto &[what, made] : openings) {
      QTest::newRow(qPrintable(what + QStringLiteral(", nothing loaded"))) << what << made << false;
      QTest::newRow(qPrintable(what + QStringLiteral(", while loading ahead"))) << what << made << true;
    }
    // The notice panels, in a window that has made no spare and loaded none of their types.
    QTest::newRow("panel notifications, nothing loaded")
        << QStringLiteral("panel notifications") << QStringLiteral("tiktokNotificationPanel") << false;
    QTest::newRow("panel workstation-notifications, nothing loaded")
        << QStringLiteral("panel workstation-notifications") << QStringLiteral("workstationNotificationPanel") << false;
  }
  void opensInTheTurnItIsAskedFor() {
    QFETCH(QString, what);
    QFETCH(QString, made);
    QFETCH(bool, whileLoadingAhead);
    Shown s(kFurther);
    QVERIFY(s.open());
    QVERIFY(!s.inUse());
    HomeScreenState *state = s.w.state();
    // An account selected, as the chat and the side panels need one.
    state->selectAccount(QString::number(s.w.demo.accounts().at(0).id));
    if (state->currentView() != QLatin1String("dashboard")) state->navigateTo(QStringLiteral("dashboard"));
    QVERIFY(!s.w.find(made));
    if (whileLoadingAhead) {
      QVERIFY(QMetaObject::invokeMethod(s.w.home.get(), "loadViewTypesAhead"));
      QVERIFY(QMetaObject::invokeMethod(s.w.find(QStringLiteral("rightPanel")), "loadPanelTypesAhead"));
      QVERIFY(s.type("tiktokViewType") && s.type("tiktokViewType")->isLoading());
    }
    const QString name = what.section(u' ', 1);
    if (what.startsWith(QLatin1String("view ")))
      state->navigateTo(name);
    else if (what.startsWith(QLatin1String("panel ")))
      state->switchRightPanel(name);
    else if (what == QLatin1String("sessions"))
      QVERIFY(QMetaObject::invokeMethod(s.w.home.get(), "openSessionList"));
    else
      QVERIFY(QMetaObject::invokeMethod(s.w.home.get(), "openSettingsSheet"));
    QObject *item = s.w.find(made);
    QVERIFY2(item, qPrintable(made));
    if (item->property("homeState").isValid())
      QCOMPARE(item->property("homeState").value<QObject *>(), state);
    if (what == QLatin1String("view tiktok") || what.startsWith(QLatin1String("panel ")))
      if (item->property("accountId").isValid()) QCOMPARE(item->property("accountId").toString(), state->selectedAccountId());
  }
};

QTEST_MAIN(HomeMadeInUseTest)
#include "tst_home_made_in_use.moc"
