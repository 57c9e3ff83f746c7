// The home screen as the operator drives it: the rail's views and menus, the account
// selection and its refusals, the right strip's panels and badges, the AI review badge
// from the summary and from the realtime events, against the stand-in.
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/providers/app_locale_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services/multi_window_service.h"
#include "features/home/home_rules.h"
#include "core/services/window_control.h"
#include "core/utils/async.h"
#include "home_fixture.h"
#include "main/window_bootstrap.h"
#include "main/window_lifecycle.h"

using namespace hometest;

namespace {
bool shown(QObject *item) {
  auto *q = qobject_cast<QQuickItem *>(item);
  return q && q->isVisible();
}
QByteArray summaryReply(const QString &account, const QByteArray &count) {
  return "{\"code\":\"success\",\"data\":{\"current_account\":{\"tiktok_account_id\":\"" + account.toUtf8() +
         "\",\"pending_review_count\":" + count + "}}}";
}
}  // namespace

class HomeScreenTest : public QObject {
  Q_OBJECT
 private slots:
  // The rail selects exactly the view shown; statistics without the permission stays put
  // with the snack bar; the denied views show their lock texts.
  void viewsFollowTheRail() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    HomeScreenState *s = w.state();
    QCOMPARE(s->currentView(), QStringLiteral("dashboard"));
    QVERIFY(w.find("dashboardScreen"));
    QVERIFY(w.find("railHomeButton")->property("isSelected").toBool());
    w.tap("railStatsButton");
    QCOMPARE(s->currentView(), QStringLiteral("stats"));
    QTRY_VERIFY(w.find("statisticsScreen"));
    QVERIFY(!w.find("railHomeButton")->property("isSelected").toBool());
    QVERIFY(w.find("railStatsButton")->property("isSelected").toBool());
    QVERIFY(!w.find("railSettingsButton")->property("isSelected").toBool());
    w.tap("railTiktokButton");
    QTRY_VERIFY(w.find("tiktokWorkspace"));
    QVERIFY(w.find("railTiktokButton")->property("isSelected").toBool());
  }

  // The overview's header opens the session list as a full page over the working area;
  // its back control returns to the overview as it was.
  void sessionListFromTheOverview() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    QTRY_VERIFY(w.find("headerSessionsButton"));
    QObject *dashboard = w.find("dashboardScreen");
    QVERIFY(dashboard);
    QVERIFY(!w.find("sessionListScreen"));
    QVERIFY(QMetaObject::invokeMethod(w.find("headerSessionsButton"), "clicked"));
    QTRY_VERIFY(w.find("sessionListScreen"));
    auto *page = qobject_cast<QQuickItem *>(w.find("sessionListScreen"));
    auto *area = qobject_cast<QQuickItem *>(w.find("homeWorkArea"));
    QCOMPARE(page->width(), area->width());
    QCOMPARE(page->height(), area->height());
    QVERIFY(QMetaObject::invokeMethod(page, "back"));
    QTRY_VERIFY(!w.find("sessionListScreen"));
    QCOMPARE(w.find("dashboardScreen"), dashboard);  // the same overview, not a new one
    QVERIFY(QMetaObject::invokeMethod(w.find("quickSessionsButton"), "clicked"));
    QTRY_VERIFY(w.find("sessionListScreen"));
  }

  void deniedViews_data() {
    QTest::addColumn<QByteArray>("permission");
    QTest::addColumn<QString>("railButton");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("snack");
    QTest::newRow("messages") << QByteArray("can_view_messages") << "railTiktokButton" << "deniedTiktok"
                              << "暂无消息查看权限" << "请联系管理员开启 can_view_messages 权限" << "";
    QTest::newRow("statistics") << QByteArray("can_view_statistics") << "railStatsButton" << ""
                                << "" << "" << "当前客服账号没有查看统计数据权限";
  }
  void deniedViews() {
    QFETCH(QByteArray, permission);
    QFETCH(QString, railButton);
    QFETCH(QString, placeholder);
    QFETCH(QString, title);
    QFETCH(QString, hint);
    QFETCH(QString, snack);
    TestClock clock;
    Window w(clock);
    w.deny({permission.constData()});
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    w.tap(railButton);
    if (!placeholder.isEmpty()) {
      QTRY_VERIFY(w.find(placeholder));
      QCOMPARE(w.textOf("deniedTitle"), title);
      QCOMPARE(w.textOf("deniedHint"), hint);
    } else {
      // Refused: the view stays and the snack bar says why, for 2 s.
      QCOMPARE(w.state()->currentView(), QStringLiteral("dashboard"));
      QCOMPARE(w.textOf("permissionSnackText"), snack);
      QVERIFY(shown(w.find("permissionSnack")));
      clock.advance(1999);
      QVERIFY(shown(w.find("permissionSnack")));
      clock.advance(1);
      QVERIFY(!shown(w.find("permissionSnack")));
    }
  }

  // Choosing accounts: the refused ones warn with their reason for 3 s and change nothing;
  // an "ON " account opens the TikTok view and titles the window; choosing it again
  // publishes nothing; the dashboard clears the selection and the title's account.
  void accountSelection() {
    TestClock clock;
    Window w(clock);
    // The window's lifecycle, as the bootstrap makes it: the one writer of the registry row.
    w.runtime->provide<WindowControl>(std::make_unique<RecordingWindowControl>());
    std::unique_ptr<WindowLifecycle> lifecycle = makeLifecycle(*w.runtime, w.root.get());
    runDetached(lifecycle->start(), QStringLiteral("test.lifecycle"));
    QTRY_VERIFY(lifecycle->ready());
    QSignalSpy rowWrites(&w.runtime->service<MultiWindowService>(), &MultiWindowService::registryChanged);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    HomeScreenState *s = w.state();
    QTRY_COMPARE(w.accounts().accountCount(), 5);

    s->selectAccount(QStringLiteral(" 2003 "));
    QCOMPARE(w.toasts().message(), QStringLiteral("shop_off 当前不可打开聊天面板：账号当前离线，请先恢复在线状态"));
    QCOMPARE(w.toasts().kind(), QStringLiteral("warning"));
    s->selectAccount(QStringLiteral("2005"));
    QCOMPARE(w.toasts().message(), QStringLiteral("shop_odd 当前不可打开聊天面板：账号状态异常（Frozen），暂不支持打开聊天"));
    s->selectAccount(QStringLiteral("9999"));
    QCOMPARE(w.toasts().message(),
             QStringLiteral("当前账号 当前不可打开聊天面板：账号不存在或已解绑，请刷新账号列表后重试"));
    QCOMPARE(s->currentView(), QStringLiteral("dashboard"));
    QVERIFY(s->selectedAccountId().isEmpty());

    s->selectAccount(QStringLiteral("2002"));
    QCOMPARE(s->currentView(), QStringLiteral("tiktok"));
    QCOMPARE(s->selectedAccountId(), QStringLiteral("2002"));
    QCOMPARE(s->windowTitle(), QStringLiteral("Ravovod - 客服工作台 - Caps Shop"));
    // The same row reaches the window registry the tray and the other windows read.
    const auto registryRow = [&w] { return w.runtime->service<MultiWindowService>().currentEntry(); };
    QVERIFY(registryRow());
    QTRY_COMPARE(registryRow()->title, QStringLiteral("Ravovod - 客服工作台 - Caps Shop"));
    QCOMPARE(registryRow()->accountId, QStringLiteral("2002"));
    QTRY_COMPARE(registryRow()->accountName, QStringLiteral("Caps Shop"));
    // One write for the one change: the row has a single writer.
    const qsizetype writes = rowWrites.count();
    w.tap("railHomeButton");
    QTRY_VERIFY(registryRow()->accountId.isEmpty());
    s->selectAccount(QStringLiteral("2002"));
    QTRY_COMPARE(registryRow()->accountId, QStringLiteral("2002"));
    QCOMPARE(rowWrites.count(), writes + 2);
    // The window's lifecycle titles the window by the account this screen shows.
    const auto shown = [&w] { return w.runtime->service<MultiWindowService>().shownAccount(); };
    QCOMPARE(shown(), std::optional<QString>(QStringLiteral("2002")));
    QTRY_VERIFY(w.find("tiktokWorkspace"));
    const int publications = s->windowStatePublications();
    s->selectAccount(QStringLiteral("2002"));
    QCOMPARE(s->windowStatePublications(), publications);

    w.tap("railHomeButton");
    QVERIFY(s->selectedAccountId().isEmpty());
    QCOMPARE(s->windowTitle(), QStringLiteral("Ravovod - 客服工作台"));
    QVERIFY(s->publishedAccountId().isEmpty());
    QTRY_COMPARE(registryRow()->title, QStringLiteral("Ravovod - 客服工作台"));
    QVERIFY(registryRow()->accountId.isEmpty());
    QCOMPARE(shown(), std::optional<QString>(QString()));
  }

  // The strip: the divider sits between entries 7 and 8; a tap opens a panel and folds the
  // sidebar, another tap swaps it, a second tap closes it (the sidebar stays folded);
  // expanding the sidebar closes an open panel; the panel's width follows the window.
  void stripOpensSwapsAndClosesPanels() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open({{"width", 1200}}));
    HomeScreenState *s = w.state();
    auto *inbox = qobject_cast<QQuickItem *>(w.find("stripInbox"));
    auto *divider = qobject_cast<QQuickItem *>(w.find("stripDivider"));
    auto *settings = qobject_cast<QQuickItem *>(w.find("stripSettings"));
    QVERIFY(inbox->y() < divider->y() && divider->y() < settings->y());
    QCOMPARE(w.find("stripSettings")->property("tooltip").toString(), QStringLiteral("功能开发中，暂不可用"));
    QCOMPARE(w.find("stripBroadcast")->property("isDisabled").toBool(), true);
    // The inbox counts the unread workstation notices of the stand-in (two of five).
    QTRY_COMPARE(w.find("stripInbox")->property("badgeCount").toInt(), 2);
    QCOMPARE(w.find("stripNotifications")->property("badgeCount").toInt(), 0);

    QVERIFY(!s->leftCollapsed());
    w.tap("stripQuickReply");
    QCOMPARE(s->activeRightPanel(), QStringLiteral("quick-reply"));
    QVERIFY(s->leftCollapsed());
    QTRY_COMPARE(w.textOf("rightPanelTitle"), QStringLiteral("快捷回复"));
    QVERIFY(w.find("quickReplyPanel"));
    QCOMPARE(w.find("rightPanelColumn")->property("width").toInt(), 320);
    QVERIFY(w.find("stripQuickReply")->property("isSelected").toBool());

    w.tap("stripAutoFollow");
    QCOMPARE(s->activeRightPanel(), QStringLiteral("auto-follow"));
    QVERIFY(!s->rightCollapsed());
    QTRY_COMPARE(qmltest::textOf(w.find("rightPanel"), "placeholderTitle"), QStringLiteral("自动关注面板"));
    QCOMPARE(qmltest::textOf(w.find("rightPanel"), "placeholderNote"), QStringLiteral("功能开发中，敬请期待"));

    w.tap("stripAutoFollow");
    QVERIFY(s->rightCollapsed());
    QVERIFY(s->activeRightPanel().isEmpty());
    QVERIFY(s->leftCollapsed());
    QTRY_VERIFY(!shown(w.find("rightPanelColumn")));

    w.tap("stripNotifications");
    s->toggleLeftCollapse();
    QVERIFY(!s->leftCollapsed());
    QVERIFY(s->rightCollapsed());
    QVERIFY(s->activeRightPanel().isEmpty());

    // The close button closes; the chat header's toggle opens without content.
    w.tap("stripInbox");
    QTRY_VERIFY(w.find("rightPanelClose"));
    w.tap("rightPanelClose");
    QVERIFY(s->rightCollapsed());
    s->toggleRightCollapse();
    QVERIFY(!s->rightCollapsed());
    QVERIFY(!s->rightPanelShown());
  }

  // Below the width where the chat would be cramped the sidebar folds itself and unfolds
  // when the window grows back; a fold or unfold of the operator's in between stays.
  void sidebarFoldsItselfInANarrowWindow() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open({{"width", 1280}}));
    HomeScreenState *s = w.state();
    auto *sidebar = qobject_cast<QQuickItem *>(w.find("homeAccountSidebar"));
    QVERIFY(!s->leftCollapsed());
    w.home->setProperty("width", home_rules::kSidebarFoldBelow - 1);
    QVERIFY(s->leftCollapsed());
    QTRY_COMPARE(sidebar->width(), double(home_rules::kSidebarCollapsed));
    w.home->setProperty("width", home_rules::kSidebarFoldBelow);
    QVERIFY(!s->leftCollapsed());
    QTRY_COMPARE(sidebar->width(), double(home_rules::kSidebarExpanded));

    // The operator opens it in a narrow window: it stays open, also after widening.
    w.home->setProperty("width", 800);
    QVERIFY(s->leftCollapsed());
    s->toggleLeftCollapse();
    QVERIFY(!s->leftCollapsed());
    w.home->setProperty("width", 1000);
    QVERIFY(!s->leftCollapsed());
    w.home->setProperty("width", 1400);
    QVERIFY(!s->leftCollapsed());
    // Folded by the operator in a wide window: widening again does not open it.
    s->toggleLeftCollapse();
    w.home->setProperty("width", 900);
    w.home->setProperty("width", 1400);
    QVERIFY(s->leftCollapsed());
  }

  // The AI review badge: the summary's count once an account is chosen; the status event
  // sets it directly ("3" gives 3, −2 gives 0); another account's event changes nothing;
  // a run event refreshes after 220 ms; hidden while its panel is open; "99+" from 100.
  void aiBadgeFromSummaryAndEvents() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    const QString summaryPath = w.server.api(QStringLiteral("/cs-workstation/chat/ai-auto-reply/runtime-summary"));
    w.server.script(QStringLiteral("GET"), summaryPath,
                    devbackend::Reply::raw(200, summaryReply("2001", "5"), "application/json"));
    QVERIFY(w.open());
    HomeScreenState *s = w.state();
    QTRY_COMPARE(w.accounts().accountCount(), 5);
    s->selectAccount(QStringLiteral("2001"));
    QCOMPARE(s->aiPendingCount(), 0);  // reset at once
    clock.advance(0);
    QTRY_COMPARE(s->aiPendingCount(), 5);
    auto *ai = w.find("stripAutoReply");
    QCOMPARE(ai->property("badgeCount").toInt(), 5);

    auto push = [&](const QByteArray &payload) {
      w.server.pushEvent(HomeScreenState::kAccountStatusUpdated, boost::json::parse(payload.toStdString()));
    };
    QTRY_VERIFY(w.server.clientCount() > 0);
    push(R"({"account_summary":{"tiktok_account_id":"2001","pending_review_count":"3"}})");
    QTRY_COMPARE(s->aiPendingCount(), 3);
    push(R"({"account_summary":{"tiktok_account_id":"2002","pending_review_count":"40"}})");
    push(R"({"account_summary":{"tiktok_account_id":"2001","pending_review_count":-2}})");
    QTRY_COMPARE(s->aiPendingCount(), 0);
    QCOMPARE(ai->property("badgeCount").toInt(), 0);

    // An empty summary naming the account by account_id, and run events, refresh after
    // 220 ms of quiet (a burst gives one request).
    w.server.clearScripts();
    w.server.script(QStringLiteral("GET"), summaryPath,
                    devbackend::Reply::raw(200, summaryReply("2001", "120"), "application/json"));
    const int before = int(w.server.requestsTo(summaryPath).size());
    push(R"({"account_id":"2001","account_summary":{}})");
    w.server.pushEvent(HomeScreenState::kRunUpdated, boost::json::parse(R"({"run":{"tiktok_account_id":" 2001 "}})"));
    QTRY_VERIFY(s->badgeTimerActive());
    clock.advance(219);
    QCOMPARE(int(w.server.requestsTo(summaryPath).size()), before);
    clock.advance(1);
    QTRY_COMPARE(s->aiPendingCount(), 120);
    QCOMPARE(int(w.server.requestsTo(summaryPath).size()), before + 1);
    QCOMPARE(ai->property("badgeCount").toInt(), 120);
    QTRY_COMPARE(qmltest::textOf(ai, "rightButtonBadgeText"), QStringLiteral("99+"));

    // The badge's button opens the review panel for the selected account.
    w.tap("stripAutoReply");
    QVERIFY(!s->showAIBadge());
    QCOMPARE(ai->property("badgeCount").toInt(), 0);
    QTRY_VERIFY(w.find("aiAutoReplyPanel"));
    QCOMPARE(w.find("aiAutoReplyPanel")->property("accountId").toString(), QStringLiteral("2001"));
    QCOMPARE(w.textOf("rightPanelTitle"), QStringLiteral("AI 自动回复"));
    w.tap("stripAutoReply");
    QCOMPARE(ai->property("badgeCount").toInt(), 120);
  }

  // A reply for an account no longer selected is dropped.
  void lateSummaryForAnotherAccountIsDropped() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    const QString summaryPath = w.server.api(QStringLiteral("/cs-workstation/chat/ai-auto-reply/runtime-summary"));
    w.server.script(QStringLiteral("GET"), summaryPath, [&](const devbackend::Request &r) {
      const QString account = r.queryValue(QStringLiteral("account_id"));
      return devbackend::Reply::raw(200, summaryReply(account, account == u"2001" ? "7" : "0"), "application/json");
    });
    QVERIFY(w.open());
    HomeScreenState *s = w.state();
    QTRY_COMPARE(w.accounts().accountCount(), 5);
    s->selectAccount(QStringLiteral("2001"));
    clock.advance(0);
    s->selectAccount(QStringLiteral("2002"));
    clock.advance(0);
    QTRY_COMPARE(int(w.server.requestsTo(summaryPath).size()), 2);
    for (int i = 0; i < 20; ++i) QTest::qWait(5);
    QCOMPARE(s->aiPendingCount(), 0);
  }

  // The contact-card entry: disabled without a conversation; with a card it breathes in
  // the error colour until its panel is open.
  void contactCardEntryStates() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    QObject *card = w.find("stripContactCard");
    QVERIFY(card->property("isDisabled").toBool());
    QCOMPARE(card->property("tooltip").toString(), QStringLiteral("请先选择一个会话"));
    auto entry = w.state()->contactCardEntry(QStringLiteral("2001"), QStringLiteral("c-1"),
                                             {{"kind", "ready"}, {"exists", true}, {"canView", true}});
    QVERIFY(entry.value("attention").toBool());
    w.state()->switchRightPanel(QStringLiteral("contact-card"));
    entry = w.state()->contactCardEntry(QStringLiteral("2001"), QStringLiteral("c-1"),
                                        {{"kind", "ready"}, {"exists", true}, {"canView", true}});
    QVERIFY(!entry.value("attention").toBool());
    QCOMPARE(entry.value("tooltip").toString(), QStringLiteral("打开名片管理"));
  }

  // A strip button asked for attention breathes only while neither selected nor disabled,
  // and its pulse stands at 0 otherwise.
  void attentionBreathesOnlyWhenIdle() {
    TestClock clock;
    Window w(clock);
    auto button = qmltest::create(*w.runtime, QStringLiteral("features/home/RightFunctionButton.qml"),
                                  {{"icon", "id_card"}, {"showAttentionState", true}, {"shouldPulse", true}});
    QVERIFY(button);
    QVERIFY(button->property("pulseActive").toBool());
    QVERIFY(shown(qmltest::find(button.get(), "attentionHalo")));
    QTRY_VERIFY(button->property("breath").toDouble() > 0);
    button->setProperty("isSelected", true);
    QVERIFY(!button->property("pulseActive").toBool());
    QCOMPARE(button->property("breath").toDouble(), 0.0);
    QTRY_COMPARE(button->property("pulse").toDouble(), 0.0);
    QVERIFY(!shown(qmltest::find(button.get(), "attentionHalo")));
    button->setProperty("isSelected", false);
    button->setProperty("isDisabled", true);
    QVERIFY(!button->property("pulseActive").toBool());
    QVERIFY(!shown(qmltest::find(button.get(), "attentionHalo")));
  }

  void stripBadges_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << false << "0";
    QTest::newRow("99") << 99 << true << "99";
    QTest::newRow("100") << 100 << true << "99+";
  }
  void stripBadges() {
    QFETCH(int, count);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    TestClock clock;
    Window w(clock);
    auto button = qmltest::create(*w.runtime, QStringLiteral("features/home/RightFunctionButton.qml"),
                                  {{"icon", "bell"}, {"badgeCount", count}});
    QVERIFY(button);
    QCOMPARE(shown(qmltest::find(button.get(), "rightButtonBadge")), visible);
    QCOMPARE(qmltest::textOf(button.get(), "rightButtonBadgeText"), text);
  }

  // The language and theme menus: the badge and check marks follow the window; a choice
  // changes the window's locale or theme, and the shell's texts (rail, strip, the view, the
  // contact-card tooltip C++ gives) follow the language there and back.
  void languageAndThemeMenus() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    QObject *language = w.find("railLanguageButton");
    auto shellTexts = [&] {
      return QStringList{w.find("railHomeButton")->property("label").toString(),
                         w.find("stripTranslate")->property("label").toString(),
                         w.find("stripContactCard")->property("disabledHint").toString(), w.textOf("dashboardTitle")};
    };
    QCOMPARE(shellTexts(), (QStringList{"首页", "翻译", "请先选择一个会话", "工作台概览"}));
    QCOMPARE(qmltest::textOf(language, "menuNavBadgeText"), QStringLiteral("中"));
    QCOMPARE(language->property("tooltip").toString(), QStringLiteral("语言：简体中文"));
    auto checkedKeys = [](QObject *button) {
      QStringList keys;
      for (const QVariant &e : button->property("entries").toList())
        if (e.toMap().value("checked").toBool()) keys << e.toMap().value("key").toString();
      return keys;
    };
    QCOMPARE(checkedKeys(language), QStringList{"zh-CN"});
    QVERIFY(QMetaObject::invokeMethod(language, "chosen", Q_ARG(QString, "en")));
    AppLocaleProvider *locale = w.root->appLocaleProvider();
    QTRY_VERIFY(locale->isEnglish());
    QTRY_COMPARE(qmltest::textOf(language, "menuNavBadgeText"), QStringLiteral("EN"));
    QCOMPARE(language->property("tooltip").toString(), QStringLiteral("Language: English"));
    QCOMPARE(checkedKeys(language), QStringList{"en"});
    QCOMPARE(shellTexts(), (QStringList{"Home", "Translate", "Select a conversation first", "Workspace overview"}));

    QObject *theme = w.find("railThemeButton");
    QCOMPARE(checkedKeys(theme), QStringList{"system"});
    QCOMPARE(theme->property("icon").toString(), QStringLiteral("brightness_auto"));
    QVERIFY(QMetaObject::invokeMethod(theme, "chosen", Q_ARG(QString, "dark")));
    QTRY_COMPARE(w.root->themeProvider()->themeModeName(), QStringLiteral("dark"));
    QTRY_COMPARE(checkedKeys(theme), QStringList{"dark"});
    QCOMPARE(theme->property("tooltip").toString(), QStringLiteral("Theme: Dark mode"));
    QCOMPARE(theme->property("icon").toString(), QStringLiteral("moon"));

    QVERIFY(QMetaObject::invokeMethod(language, "chosen", Q_ARG(QString, "zh-CN")));
    QTRY_COMPARE(qmltest::textOf(language, "menuNavBadgeText"), QStringLiteral("中"));
    QCOMPARE(shellTexts(), (QStringList{"首页", "翻译", "请先选择一个会话", "工作台概览"}));
    QCOMPARE(theme->property("tooltip").toString(), QStringLiteral("主题：深色模式"));
  }

  // The settings entry without translation access: the snack bar first, the sheet anyway.
  void settingsWithoutTranslation() {
    TestClock clock;
    Window w(clock);
    w.deny({"can_use_translation"});
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    QVERIFY(w.find("stripTranslate")->property("isDisabled").toBool());
    w.state()->switchRightPanel(QStringLiteral("translate"));
    QCOMPARE(w.textOf("permissionSnackText"), QStringLiteral("当前客服账号没有使用翻译权限"));
    QVERIFY(w.state()->rightCollapsed());
    w.tap("railSettingsButton");
    QCOMPARE(w.textOf("permissionSnackText"), QStringLiteral("当前账号未开通翻译权限，设置中会隐藏翻译相关能力"));
    QTRY_VERIFY(w.find("settingsBottomSheet"));
  }

  // The right side's translation panel edits the open conversation and applies to the
  // selected account's conversations, not only the global default.
  void translationPanelFollowsTheOpenConversation() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    QVERIFY(w.open());
    HomeScreenState *s = w.state();
    QTRY_VERIFY(!w.accounts().accounts().isEmpty());
    const QString account = w.accounts().accounts().first().id;
    s->selectAccount(account);
    MessageProvider *messages = w.root->messageProvider();
    QTRY_VERIFY_WITH_TIMEOUT(!messages->getAllConversationsByAccount(account).isEmpty(), 20'000);
    s->switchRightPanel(QStringLiteral("translate"));
    QObject *panel = nullptr;
    QTRY_VERIFY((panel = w.find("translationSettingsPanel")));
    QStringList expected;
    for (const Conversation &c : messages->getAllConversationsByAccount(account)) expected << c->id;
    QTRY_COMPARE(panel->property("conversationIds").toStringList(), expected);

    const Conversation first = messages->getAllConversationsByAccount(account).first();
    QVERIFY(messages->openConversationById(first->id));
    QTRY_COMPARE(panel->property("conversation").toMap().value("id").toString(), first->id);
    QCOMPARE(panel->property("conversation").toMap().value("userName").toString(), first->userName);
    QTRY_VERIFY(qvariant_cast<QObject *>(panel->property("model"))->property("hasConversation").toBool());

    // Closing the panel lets the inputs go; the store's later changes cost nothing.
    s->toggleRightCollapse();
    QTRY_VERIFY(s->translationConversationIds().isEmpty());
    QVERIFY(!s->translationConversation().isValid());
  }

  // An unbind of the selected account clears it and closes the quick-reply panel; other
  // panels stay.
  void unbindClearsTheSelection_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("stays");
    QTest::newRow("quick replies close") << "quick-reply" << false;
    QTest::newRow("notifications stay") << "notifications" << true;
  }
  void unbindClearsTheSelection() {
    QFETCH(QString, panel);
    QFETCH(bool, stays);
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    HomeScreenState *s = w.state();
    QTRY_COMPARE(w.accounts().accountCount(), 5);
    s->selectAccount(QStringLiteral("2001"));
    s->switchRightPanel(panel);
    QCOMPARE(s->rightPanelKey(), QStringLiteral("right-panel-") + panel + QStringLiteral("-2001"));
    w.root->messageProvider()->publishUnboundAccounts({QStringLiteral("2001")});
    QVERIFY(s->selectedAccountId().isEmpty());
    QCOMPARE(s->currentView(), QStringLiteral("tiktok"));
    QCOMPARE(s->rightPanelShown(), stays);
    if (stays) QCOMPARE(s->rightPanelKey(), QStringLiteral("right-panel-") + panel + QStringLiteral("-none"));
  }
};

QTEST_MAIN(HomeScreenTest)
#include "tst_home_screen.moc"
