// The TikTok workspace as the operator sees it, against the stand-in: the layout by width
// and the search host it opens, the overview handle in both layouts, the no-account and
// permission notices, the loading placeholder, the account card's values and DM-line chip,
// and the refused add-conversation entry with its reason as tooltip and toast.
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "tiktok_workspace_fixture.h"

using namespace workspacetest;

namespace {
int conversationRequests(const devbackend::Server &server, const QString &accountId) {
  // The list comes over the realtime channel while it is connected, else over REST.
  int n = 0;
  for (const devbackend::Request &r : server.requests())
    if (r.path.endsWith(QLatin1String("/chat/conversations")))
      for (const auto &q : r.query)
        if (q.first == QLatin1String("account_id") && q.second == accountId) ++n;
  for (const devbackend::Frame &f : server.receivedFramesOfType(QStringLiteral("cs_chat_get_conversations")))
    if (f.text.contains(accountId)) ++n;
  return n;
}
}  // namespace

class TikTokWorkspaceScreenTest : public QObject {
  Q_OBJECT
 private slots:
  // The compact deck shows its placeholder while its counts load and none is held, and the
  // deck once they are there.
  void compactDeckPlaceholderWhileItsCountsLoad() {
    Workspace s;
    QVERIFY(s.start());
    const QString held = s.w.server.api(QStringLiteral("/cs-workstation/chat/accounts/2001/relationship-summary"));
    s.w.server.script(QStringLiteral("GET"), held, devbackend::Reply::neverAnswer(), -1);
    QVERIFY(s.open(QStringLiteral("2001"), 1200));
    QTRY_VERIFY(s.shown("overviewToggle"));
    s.tap("overviewToggle");  // the deck is in the mini panel, out of the scene while collapsed
    QTRY_VERIFY(s.shown("compactMiniPanel"));
    QTRY_VERIFY(s.state()->deckLoading());
    QVERIFY(s.shown("compactRelationshipDeckSkeleton"));
    QVERIFY(!s.shown("compactRelationshipDeck"));
    // Another account whose counts arrive: the deck itself.
    s.item()->setProperty("accountId", QStringLiteral("2002"));
    QTRY_VERIFY(s.shown("compactRelationshipDeck"));
    QVERIFY(!s.state()->deckLoading());
    QVERIFY(!s.shown("compactRelationshipDeckSkeleton"));
  }

  // 1387 px gives the compact layout and the bottom sheet, 1388 the wide layout and the
  // dialog; each host holds the search slot, has its size and closes back to no search.
  void layoutAndSearchHostByWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("addButton");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<double>("popupWidth");
    QTest::addColumn<double>("popupHeight");
    QTest::newRow("1387: compact, sheet at 0.84 of 820") << 1387 << 820 << "compactTikTokWorkspace"
                                                         << "miniAddConversation" << "sheet"
                                                         << "addConversationSheet" << 1387.0 << 689.0;
    QTest::newRow("1387: compact, sheet at 0.9 of 819") << 1387 << 819 << "compactTikTokWorkspace"
                                                        << "miniAddConversation" << "sheet"
                                                        << "addConversationSheet" << 1387.0 << 737.0;
    QTest::newRow("1388: wide, dialog capped") << 1388 << 900 << "desktopTikTokWorkspace" << "heroAddConversation"
                                               << "dialog" << "addConversationDialog" << 920.0 << 780.0;
    QTest::newRow("1388: wide, dialog keeps margins") << 1388 << 760 << "desktopTikTokWorkspace"
                                                      << "heroAddConversation" << "dialog"
                                                      << "addConversationDialog" << 920.0 << 720.0;
  }
  void layoutAndSearchHostByWidth() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, layout);
    QFETCH(QString, addButton);
    QFETCH(QString, host);
    QFETCH(QString, popup);
    QFETCH(double, popupWidth);
    QFETCH(double, popupHeight);
    Workspace s;
    QVERIFY(s.start());
    QVERIFY(s.open(QStringLiteral("2001"), width, height));
    QTRY_VERIFY(s.find(layout));
    QVERIFY(!s.find(layout == QLatin1String("compactTikTokWorkspace") ? "desktopTikTokWorkspace"
                                                                       : "compactTikTokWorkspace"));
    TikTokWorkspaceState *st = s.state();
    QCOMPARE(st->view(), QStringLiteral("workspace"));
    st->toggleOverview();
    QCOMPARE(s.find(addButton)->property("blocked").toBool(), false);
    s.tap(addButton);
    QCOMPARE(st->searchHost(), host);
    QCOMPARE(st->searchAccountId(), QStringLiteral("2001"));
    QObject *p = nullptr;
    QTRY_VERIFY((p = s.find(popup)) && p->property("opened").toBool());
    QVERIFY(s.find("conversationSearchSlot"));
    QCOMPARE(p->property("width").toDouble(), popupWidth);
    QCOMPARE(p->property("height").toDouble(), popupHeight);
    // The host holds the search panel for the account, compact in the sheet.
    QObject *panel = nullptr;
    QTRY_VERIFY((panel = s.find("conversationSearchPanel")));
    QCOMPARE(panel->property("accountId").toString(), QStringLiteral("2001"));
    QCOMPARE(panel->property("compact").toBool(), host == QLatin1String("sheet"));
    // A second entry while one is open opens nothing more.
    QVERIFY(!st->openConversationSearch());
    // The panel's own close closes its host.
    QVERIFY(QMetaObject::invokeMethod(panel, "closeRequested"));
    QTRY_COMPARE(st->searchHost(), QString());
    QTRY_VERIFY(!s.find(popup));
  }

  // The wide layout starts with the chat workspace at full width and the handle at the
  // left edge; the handle slides the 360 px overview in and sits on its border; another
  // account keeps it open; crossing to the compact layout keeps the flag and makes a new
  // chat workspace.
  void overviewInTheWideLayout() {
    Workspace s;
    QVERIFY(s.start());
    QVERIFY(s.open(QStringLiteral("2001"), 1500));
    QTRY_VERIFY(s.find("desktopTikTokWorkspace"));
    TikTokWorkspaceState *st = s.state();
    QVERIFY(st->overviewCollapsed());
    auto *slot = qobject_cast<QQuickItem *>(s.find("overviewSlot"));
    auto *handle = qobject_cast<QQuickItem *>(s.find("overviewToggle"));
    QCOMPARE(slot->width(), 0.0);
    QCOMPARE(handle->x(), 4.0);
    QCOMPARE(handle->width(), 24.0);
    QCOMPARE(handle->height(), 76.0);
    QCOMPARE(handle->property("tooltip").toString(), QStringLiteral("展开账号面板"));
    QVERIFY(!s.find("overviewPanel")->property("enabled").toBool());
    s.tap("overviewToggle");
    QVERIFY(!st->overviewCollapsed());
    QTRY_COMPARE(slot->width(), 360.0);
    QTRY_COMPARE(handle->x(), 346.0);
    QCOMPARE(handle->property("tooltip").toString(), QStringLiteral("隐藏账号面板"));
    QVERIFY(s.find("overviewPanel")->property("enabled").toBool());
    QVERIFY(s.find("relationshipSectionSlot"));
    QCOMPARE(s.find("relationshipSectionSlot")->property("accountId").toString(), QStringLiteral("2001"));
    QPointer<QObject> section = s.find("relationshipSection");
    QVERIFY(section);
    QCOMPARE(section->property("accountId").toString(), QStringLiteral("2001"));
    QVERIFY(!section->property("inSheet").toBool());

    // Another account gets a section of its own.
    s.item()->setProperty("accountId", QStringLiteral("2002"));
    QTRY_COMPARE(st->shownAccountId(), QStringLiteral("2002"));
    QVERIFY(!st->overviewCollapsed());
    QCOMPARE(s.find("relationshipSectionSlot")->property("accountId").toString(), QStringLiteral("2002"));
    QTRY_VERIFY(!section);
    QTRY_COMPARE(s.find("relationshipSection")->property("accountId").toString(), QStringLiteral("2002"));

    QPointer<QObject> wideChat = s.find("homeChatWorkspace");
    QVERIFY(wideChat);
    s.quickWindow()->setWidth(1387);
    QTRY_VERIFY(s.find("compactTikTokWorkspace"));
    QVERIFY(!st->overviewCollapsed());
    QTRY_VERIFY(!wideChat);
    QVERIFY(s.find("homeChatWorkspace"));
    QTRY_VERIFY(s.shown("compactMiniPanel"));

    // The compact layout's deck opens the section in a sheet, with the sheet's page size.
    QVERIFY(QMetaObject::invokeMethod(s.find("compactMiniPanel"), "relationshipSheetRequested"));
    QObject *sheet = nullptr;
    QTRY_VERIFY((sheet = s.find("relationshipSheet")) && sheet->property("opened").toBool());
    QObject *inSheet = nullptr;
    QTRY_VERIFY((inSheet = s.find("relationshipSection")) && inSheet->property("inSheet").toBool());
    QCOMPARE(inSheet->property("accountId").toString(), QStringLiteral("2002"));
    QVERIFY(QMetaObject::invokeMethod(sheet, "close"));
    QTRY_VERIFY(!s.find("relationshipSheet"));
  }

  // The compact layout shows the labelled "Account panel" pill only while the mini panel is
  // hidden; the pill opens it, its own collapse button hides it.
  void overviewInTheCompactLayout_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("label");
    QTest::newRow("zh") << false << "账号面板";
    QTest::newRow("en") << true << "Account panel";
  }
  void overviewInTheCompactLayout() {
    QFETCH(bool, english);
    QFETCH(QString, label);
    Workspace s;
    QVERIFY(s.start());
    QVERIFY(s.open(QStringLiteral("2001"), 1000));
    QVERIFY(s.setLanguage(english));
    QTRY_VERIFY(s.find("compactTikTokWorkspace"));
    QVERIFY(s.shown("overviewToggle"));
    QCOMPARE(s.textOf("overviewToggleLabel"), label);
    QVERIFY(!s.find("compactMiniPanel")->property("enabled").toBool());
    // The pill sits above the chat, never over the chat header's buttons.
    auto *pill = qobject_cast<QQuickItem *>(s.find("overviewToggle"));
    auto *chat = qobject_cast<QQuickItem *>(s.find("compactChatFrame"));
    QTRY_VERIFY(pill->mapToScene(QPointF(0, pill->height())).y() <= chat->mapToScene(QPointF(0, 0)).y());
    s.tap("overviewToggle");
    QTRY_VERIFY(!s.shown("overviewToggle"));
    QVERIFY(s.find("compactMiniPanel")->property("enabled").toBool());
    QTRY_COMPARE(s.find("compactMiniPanel")->property("opacity").toDouble(), 1.0);
    s.tap("miniCollapse");
    QTRY_VERIFY(s.shown("overviewToggle"));
    QVERIFY(s.state()->overviewCollapsed());
  }

  // Collapsed, the mini panel is out of the scene (its slot has no height); asked for, it is
  // shown in the same turn and fades in to its full height; collapsed, it fades out and only
  // then leaves the scene.
  void theCollapsedMiniPanelLeavesTheScene() {
    Workspace s;
    QVERIFY(s.start());
    QVERIFY(s.open(QStringLiteral("2001"), 1000));
    QTRY_VERIFY(s.find("compactTikTokWorkspace"));
    auto *mini = qobject_cast<QQuickItem *>(s.find("compactMiniPanel"));
    auto *slot = qobject_cast<QQuickItem *>(s.find("miniPanelSlot"));
    QVERIFY(mini && slot);
    QTRY_VERIFY(s.shown("overviewToggle"));
    QVERIFY(!mini->isVisible());
    QCOMPARE(slot->height(), 0.0);

    s.tap("overviewToggle");
    QVERIFY(mini->isVisible());
    QTRY_COMPARE(mini->opacity(), 1.0);
    QVERIFY(mini->implicitHeight() > 0);
    QTRY_COMPARE(slot->height(), mini->implicitHeight());
    QVERIFY(s.shown("compactRelationshipDeck") || s.shown("compactRelationshipDeckSkeleton"));
    QVERIFY(s.shown("miniCollapse"));

    s.tap("miniCollapse");
    QVERIFY(mini->isVisible());  // fading out
    QTRY_VERIFY(!mini->isVisible());
    QCOMPARE(mini->opacity(), 0.0);
    QTRY_COMPARE(slot->height(), 0.0);
    QVERIFY(s.shown("overviewToggle"));
  }

  // No account selected (or only spaces): the store's figures; an id that names no held
  // account: zeros. Every pill shows its label, a space and the figure.
  void emptySelection_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("online");
    QTest::addColumn<QString>("unread");
    QTest::newRow("nothing selected") << "" << false << "账号总数 5" << "在线账号 4" << "未读消息 0";
    QTest::newRow("spaces") << "   " << true << "Accounts 5" << "Online 4" << "Unread messages 0";
    QTest::newRow("not held") << "9999" << false << "账号总数 0" << "在线账号 0" << "未读消息 0";
  }
  void emptySelection() {
    QFETCH(QString, id);
    QFETCH(bool, english);
    QFETCH(QString, total);
    QFETCH(QString, online);
    QFETCH(QString, unread);
    Workspace s;
    QVERIFY(s.start());
    QCOMPARE(s.w.accounts().loggedInCount(), 4);
    QVERIFY(s.open(id, 1500));
    QVERIFY(s.setLanguage(english));
    QTRY_VERIFY(s.find("tiktokEmptySelection"));
    QCOMPARE(s.state()->view(), QStringLiteral("empty"));
    QTRY_COMPARE(s.labelOf("emptyTotalAccounts"), total);
    QCOMPARE(s.labelOf("emptyOnlineAccounts"), online);
    QCOMPARE(s.labelOf("emptyTotalUnread"), unread);
    QCOMPARE(s.textOf("emptySelectionHeadline"),
             english ? QStringLiteral("Choose an account to answer its messages")
                     : QStringLiteral("选择一个账号开始处理私信"));
  }

  void permissionNotice() {
    Workspace s;
    QVERIFY(s.start({"can_view_messages"}));
    QVERIFY(s.open(QStringLiteral("2001"), 1500));
    QTRY_VERIFY(s.find("tiktokPermissionState"));
    QCOMPARE(s.textOf("permissionTitle"), QStringLiteral("暂无消息查看权限"));
    QCOMPARE(s.textOf("permissionMessage"),
             QStringLiteral("请联系管理员开启 can_view_messages 权限后再使用 TikTok 会话工作区。"));
    QVERIFY(!s.find("homeChatWorkspace"));
  }

  // While the first account list is on its way the placeholder shows, in the form of the
  // width; the workspace follows once the list is there.
  void loadingPlaceholder_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("compact");
    QTest::newRow("wide") << 1500 << false;
    QTest::newRow("compact") << 1000 << true;
  }
  void loadingPlaceholder() {
    QFETCH(int, width);
    QFETCH(bool, compact);
    Workspace s;
    QVERIFY(s.w.signIn());
    s.w.server.script(QStringLiteral("GET"), s.w.listPath(), devbackend::Reply::neverAnswer(), 1);
    auto first = authtest::run(s.w.accounts().fetchAccounts());
    QTRY_VERIFY(s.w.accounts().isLoading());
    QVERIFY(s.open(QStringLiteral("2001"), width));
    QTRY_VERIFY(s.find("workspaceSkeleton"));
    QTRY_COMPARE(s.find("workspaceSkeleton")->property("compact").toBool(), compact);
    QCOMPARE(s.state()->view(), QStringLiteral("loading"));
  }

  // The card's values for a fully described account, in both languages, and the refresh
  // button reloading the account's conversations.
  void heroCard_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("state");
    QTest::newRow("zh") << false << "美国" << "账号在线";
    QTest::newRow("en") << true << "United States" << "Account online";
  }
  void heroCard() {
    QFETCH(bool, english);
    QFETCH(QString, area);
    QFETCH(QString, state);
    Workspace s;
    QVERIFY(s.start());
    QVERIFY(s.open(QStringLiteral("2001"), 1500));
    QVERIFY(s.setLanguage(english));
    QTRY_VERIFY(s.find("accountHeroCard"));
    TikTokWorkspaceState *st = s.state();
    QCOMPARE(s.textOf("heroName"), QStringLiteral("Shop One"));
    QCOMPARE(s.textOf("heroTiktokId"), QStringLiteral("@shop.one"));
    QTRY_COMPARE(s.labelOf("heroAreaPill"), area);
    QCOMPARE(s.labelOf("heroLabelPill"), QStringLiteral("VIP"));
    QCOMPARE(s.labelOf("heroAccountState"), state);
    QCOMPARE(s.find("heroAccountState")->property("icon").toString(), QStringLiteral("shield_check"));
    QCOMPARE(s.find("avatarInitial")->property("text").toString(), QStringLiteral("S"));
    QCOMPARE(s.find("heroMetricAlerts")->property("value").toLongLong(), 4);
    QVERIFY(s.find("heroMetricAlerts")->property("highlight").toBool());
    QCOMPARE(st->conversationCount(), qint64(s.messages().getAllConversationsByAccount("2001").size()));
    QVERIFY(!s.find("heroMetricChats")->property("highlight").toBool());
    // Refresh reloads the account's list; it is never blocked.
    const int before = conversationRequests(s.w.server, "2001");
    QVERIFY(!s.find("heroRefresh")->property("blocked").toBool());
    s.tap("heroRefresh");
    QTRY_VERIFY_WITH_TIMEOUT(conversationRequests(s.w.server, "2001") > before, 20'000);
  }

  // The DM-line chip follows the line holder's status map of the shown account.
  void dmLineChip() {
    Workspace s;
    QVERIFY(s.start());
    const char *rows =
        R"([{"account_id":"2001","status":"connected","need_refresh":false},)"
        R"({"account_id":"2002","status":"disconnected","need_refresh":false},)"
        R"({"account_id":"2003","status":"connected","need_refresh":true},)"
        R"({"account_id":"2005","status":"reconnecting","need_refresh":false}])";
    s.w.server.script(QStringLiteral("GET"), s.w.server.api(QStringLiteral("/tiktok-dm/accounts/connectable")),
                      devbackend::Reply::envelope(boost::json::parse(rows)));
    QVERIFY(s.open(QStringLiteral("2001"), 1500));
    s.state()->toggleOverview();
    QTRY_VERIFY(s.dm().getConnectionStatusByAccountId(QStringLiteral("2001")).has_value());
    const QList<QPair<QString, QString>> cases{{"2001", "DM 已连接"},
                                               {"2002", "DM 异常"},
                                               {"2003", "DM 待刷新"},
                                               {"2005", "DM 连接中"},
                                               {"2004", "DM 待初始化"}};
    for (const auto &c : cases) {
      s.item()->setProperty("accountId", c.first);
      QTRY_COMPARE(s.state()->shownAccountId(), c.first);
      QTRY_COMPARE(s.labelOf("heroDmState"), c.second);
    }
    QVERIFY(s.setLanguage(true));
    QTRY_COMPARE(s.labelOf("heroDmState"), QStringLiteral("DM pending init"));
  }

  // A refused entry: both cards' add buttons look disabled with the reason as tooltip, a
  // tap shows the reason as a warning toast and opens nothing; refresh stays enabled.
  void refusedAddShowsItsReason_data() {
    QTest::addColumn<QByteArray>("deny");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no add permission, wide") << QByteArray("can_add_conversations") << "2001" << 1500
                                             << "heroAddConversation"
                                             << "当前客服账号没有添加会话权限，暂时无法使用该入口";
    QTest::newRow("no send permission, compact") << QByteArray("can_send_messages") << "2001" << 1000
                                                 << "miniAddConversation"
                                                 << "当前客服账号没有发送消息权限，暂时无法添加会话";
    QTest::newRow("offline account") << QByteArray() << "2003" << 1500 << "heroAddConversation"
                                     << "当前 TikTok 账号离线，暂时无法添加会话";
    QTest::newRow("signed-out account, compact") << QByteArray() << "2004" << 1000 << "miniAddConversation"
                                                 << "当前 TikTok 账号未登录，暂时无法添加会话";
    QTest::newRow("odd status") << QByteArray() << "2005" << 1500 << "heroAddConversation"
                                << "当前 TikTok 账号状态异常，暂时无法添加会话";
  }
  void refusedAddShowsItsReason() {
    QFETCH(QByteArray, deny);
    QFETCH(QString, account);
    QFETCH(int, width);
    QFETCH(QString, button);
    QFETCH(QString, reason);
    Workspace s;
    if (deny.isEmpty()) QVERIFY(s.start());
    else QVERIFY(s.start({deny.constData()}));
    QVERIFY(s.open(account, width));
    TikTokWorkspaceState *st = s.state();
    QTRY_COMPARE(st->view(), QStringLiteral("workspace"));
    st->toggleOverview();
    QTRY_VERIFY(s.find(button));
    QObject *add = s.find(button);
    QVERIFY(add->property("blocked").toBool());
    QCOMPARE(add->property("blockReason").toString(), reason);
    QVERIFY(!s.find(button == QLatin1String("heroAddConversation") ? "heroRefresh" : "miniRefresh")
                 ->property("blocked")
                 .toBool());
    const int toastsBefore = s.w.toasts().sequence();
    s.tap(button);
    QCOMPARE(s.w.toasts().sequence(), toastsBefore + 1);
    QCOMPARE(s.w.toasts().kind(), QStringLiteral("warning"));
    QCOMPARE(s.w.toasts().message(), reason);
    QCOMPARE(st->searchHost(), QString());
    QVERIFY(!s.find("addConversationDialog"));
    QVERIFY(!s.find("addConversationSheet"));
  }

  // Notices of the holders that change nothing the view shows rebuild nothing.
  void unrelatedNoticesRebuildNothing() {
    Workspace s;
    QVERIFY(s.start());
    QVERIFY(s.open(QStringLiteral("2001"), 1500));
    TikTokWorkspaceState *st = s.state();
    QTRY_COMPARE(st->view(), QStringLiteral("workspace"));
    QTRY_VERIFY(!s.messages().property("isLoading").toBool());
    const int revision = st->revision();
    QSignalSpy changed(st, &TikTokWorkspaceState::changed);
    QMetaObject::invokeMethod(&s.messages(), "changed");
    QMetaObject::invokeMethod(&s.dm(), "changed");
    QMetaObject::invokeMethod(&s.w.accounts(), "changed");
    QCOMPARE(changed.size(), 0);
    QCOMPARE(st->revision(), revision);
  }
};

QTEST_MAIN(TikTokWorkspaceScreenTest)
#include "tst_tiktok_workspace_screen.moc"
