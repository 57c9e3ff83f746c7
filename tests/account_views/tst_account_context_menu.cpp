// The account context menu, loaded headless: the entries' enabled states and hints for
// the account and the operator's permissions, the header, placement, and what a choice
// does: the callback, a warning when the permission was withdrawn meanwhile, or the copy
// of the TikTok ID.
#include <QTest>

#include "views_fixture.h"

using viewstest::shown;

namespace {
QVariantMap menuAccount() {
  return {{"accountId", "7"},        {"username", "demo.shop"},     {"displayName", "Demo Shop"},
          {"tiktokId", "demo_shop"}, {"email", "shop@example.com"}, {"isLoggedIn", true},
          {"isPinned", false},       {"hasCookie", true},           {"status", "on"}};
}

// A menu over an 800 × 600 window, and a recorder of the callbacks it runs.
struct MenuHarness {
  std::unique_ptr<QObject> menu;
  std::unique_ptr<QObject> recorder;

  explicit MenuHarness(viewstest::Window &w) {
    menu = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_context_menu/AccountContextMenu.qml"));
    viewstest::sizeTo(menu.get(), 800, 600);
    recorder = qmltest::createFromText(
        *w.runtime,
        "import QtQuick\n"
        "QtObject {\n"
        "  id: rec\n"
        "  property var calls: []\n"
        "  function note(name, account) { calls = calls.concat([name + ':' + account.accountId]) }\n"
        "  function callbacks() { var self = rec; return {\n"
        "    onOpenChat: function(a) { self.note('open', a) },\n"
        "    onTogglePin: function(a) { self.note('pin', a) },\n"
        "    onEditProfile: function(a) { self.note('edit', a) },\n"
        "    onRefreshProfile: function(a) { self.note('refresh', a) },\n"
        "    onRefreshDmCredential: function(a) { self.note('dm', a) },\n"
        "    onCopyInfo: function(a) { self.note('copy', a) } } }\n"
        "}\n");
  }
  void show(const QVariantMap &account, const QVariant &position = QVariant()) {
    QVariant callbacks;
    QMetaObject::invokeMethod(recorder.get(), "callbacks", Q_RETURN_ARG(QVariant, callbacks));
    QMetaObject::invokeMethod(menu.get(), "show", Q_ARG(QVariant, QVariant(account)), Q_ARG(QVariant, position),
                              Q_ARG(QVariant, callbacks));
  }
  QStringList calls() const { return recorder->property("calls").toStringList(); }
  bool isOpen() const { return menu->property("isOpen").toBool(); }
  bool enabled(const QString &value) const {
    QObject *row = qmltest::find(menu.get(), QStringLiteral("menuEntry_") + value);
    return row && row->property("entryEnabled").toBool();
  }
  void choose(const QString &value) {
    QObject *row = qmltest::find(menu.get(), QStringLiteral("menuEntry_") + value);
    QVERIFY2(row, qPrintable(value));
    QMetaObject::invokeMethod(row, "clicked");
  }
};
}  // namespace

class AccountContextMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void entriesFollowAccountAndPermissions_data() {
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("cookie");
    QTest::addColumn<QString>("tiktokId");
    QTest::addColumn<bool>("view");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("enabled");  // open pin editProfile refresh refreshDmCredential copy copyId
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("everything allowed") << true << true << "demo_shop" << true << true << true << "1111111"
                                        << "@demo_shop";
    QTest::newRow("signed out") << false << true << "demo_shop" << true << true << true << "0100111"
                                << "@demo_shop";
    QTest::newRow("no cookie, all permissions") << true << false << "demo_shop" << true << true << true << "1111011"
                                                << "@demo_shop";
    QTest::newRow("cannot view") << true << true << "demo_shop" << false << true << true << "1111100"
                                 << QString::fromUtf8("账号信息受限");
    QTest::newRow("empty TikTok ID shows e-mail") << true << true << "" << true << true << true << "1111110"
                                                  << "shop@example.com";
    QTest::newRow("cannot edit or update") << true << true << "demo_shop" << true << false << false << "1100111"
                                           << "@demo_shop";
  }
  void entriesFollowAccountAndPermissions() {
    QFETCH(bool, loggedIn);
    QFETCH(bool, cookie);
    QFETCH(QString, tiktokId);
    QFETCH(bool, view);
    QFETCH(bool, edit);
    QFETCH(bool, update);
    QFETCH(QString, enabled);
    QFETCH(QString, subtitle);
    viewstest::Window w(view, edit, update);
    MenuHarness h(w);
    QVERIFY(h.menu);
    QVariantMap account = menuAccount();
    account["isLoggedIn"] = loggedIn;
    account["hasCookie"] = cookie;
    account["tiktokId"] = tiktokId;
    h.show(account);
    QVERIFY(h.isOpen());
    QVERIFY(shown(h.menu.get(), "accountMenuPanel"));
    const QStringList values{"open", "pin", "editProfile", "refresh", "refreshDmCredential", "copy", "copyId"};
    QString flags;
    for (const QString &v : values) {
      flags += h.enabled(v) ? QLatin1Char('1') : QLatin1Char('0');
      if (!h.enabled(v)) QVERIFY2(!shown(h.menu.get(), "menuEntryHint_" + v), qPrintable(v));
    }
    QCOMPARE(flags, enabled);
    QCOMPARE(qmltest::textOf(h.menu.get(), "accountMenuSubtitle"), subtitle);
    QCOMPARE(qmltest::textOf(h.menu.get(), "accountMenuName"), QStringLiteral("Demo Shop"));
    QCOMPARE(qmltest::textOf(h.menu.get(), "accountMenuStateText"),
             loggedIn ? QString::fromUtf8("在线") : QString::fromUtf8("离线"));
    // A disabled entry cannot be chosen.
    for (const QString &v : values)
      if (!h.enabled(v)) {
        h.choose(v);
        QVERIFY(h.isOpen());
      }
    QVERIFY(h.calls().isEmpty());
  }

  void choiceRunsTheCallbackWithTheAccount_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("call");
    QTest::newRow("open") << "open"
                          << "open:7";
    QTest::newRow("pin") << "pin"
                         << "pin:7";
    QTest::newRow("edit") << "editProfile"
                          << "edit:7";
    QTest::newRow("refresh") << "refresh"
                             << "refresh:7";
    QTest::newRow("dm") << "refreshDmCredential"
                        << "dm:7";
    QTest::newRow("copy") << "copy"
                          << "copy:7";
  }
  void choiceRunsTheCallbackWithTheAccount() {
    QFETCH(QString, value);
    QFETCH(QString, call);
    viewstest::Window w;
    MenuHarness h(w);
    h.show(menuAccount());
    h.choose(value);
    QVERIFY(!h.isOpen());
    QCOMPARE(h.calls(), QStringList{call});
    QVERIFY(!w.toasts().showing());
  }

  void permissionWithdrawnWhileOpenWarnsInstead_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QString>("warning");
    QTest::newRow("edit") << "editProfile"
                          << "canEditAccountInfo" << QString::fromUtf8("暂无编辑账号信息权限");
    QTest::newRow("refresh") << "refresh"
                             << "canUpdateAccountProfile" << QString::fromUtf8("暂无更新账号资料权限");
    QTest::newRow("copy") << "copy"
                          << "canViewAccountInfo" << QString::fromUtf8("暂无查看账号信息权限");
    QTest::newRow("copy id") << "copyId"
                             << "canViewAccountInfo" << QString::fromUtf8("暂无查看账号信息权限");
  }
  void permissionWithdrawnWhileOpenWarnsInstead() {
    QFETCH(QString, value);
    QFETCH(QString, permission);
    QFETCH(QString, warning);
    viewstest::Window w;
    MenuHarness h(w);
    h.show(menuAccount());
    QVERIFY(h.enabled(value));
    w.setPermission(permission, false);
    QVERIFY(h.enabled(value));  // entries stay as they were when the menu opened
    h.choose(value);
    QVERIFY(!h.isOpen());
    QVERIFY(h.calls().isEmpty());
    QVERIFY(w.desktop->copiedTexts.isEmpty());
    QCOMPARE(w.toasts().kind(), QStringLiteral("warning"));
    QCOMPARE(w.toasts().message(), warning);
  }

  void copyIdIsDoneByTheMenu() {
    viewstest::Window w;
    MenuHarness h(w);
    h.show(menuAccount());
    h.choose(QStringLiteral("copyId"));
    QCOMPARE(w.desktop->copiedTexts, QStringList{QStringLiteral("demo_shop")});
    QCOMPARE(w.toasts().kind(), QStringLiteral("success"));
    QCOMPARE(w.toasts().message(), QString::fromUtf8("已复制 TikTok ID: @demo_shop"));
    QVERIFY(h.calls().isEmpty());
  }

  void pinnedAccountOffersUnpin() {
    viewstest::Window w;
    MenuHarness h(w);
    QVariantMap account = menuAccount();
    account["isPinned"] = true;
    h.show(account);
    QCOMPARE(qmltest::textOf(h.menu.get(), "menuEntryLabel_pin"), QString::fromUtf8("取消顶置"));
    QVERIFY(shown(h.menu.get(), "menuEntryHint_pin"));
  }

  void placementAndClosingWithoutChoice() {
    viewstest::Window w;
    MenuHarness h(w);
    // No position: centred in the window.
    h.show(menuAccount());
    QQuickItem *panel = viewstest::item(h.menu.get(), "accountMenuPanel");
    QVERIFY(panel);
    QCOMPARE(panel->x(), (800 - panel->width()) / 2);
    QVERIFY(qAbs(panel->y() - (600 - panel->height()) / 2) < 1);
    // A click outside closes it without running anything.
    QMetaObject::invokeMethod(h.menu.get(), "close");
    QVERIFY(!h.isOpen());
    QVERIFY(!panel->isVisible());
    // A position near the corner: kept inside the window.
    h.show(menuAccount(), QVariant(QPointF(790, 590)));
    QVERIFY(panel->x() + panel->width() <= 800);
    QVERIFY(panel->y() + panel->height() <= 600);
    h.show(menuAccount(), QVariant(QPointF(100, 50)));
    QCOMPARE(panel->x(), 100.0);
    QCOMPARE(panel->y(), 50.0);
    QVERIFY(h.calls().isEmpty());
  }

  void storedCookieEnablesDmRefresh_data() {
    QTest::addColumn<QByteArray>("cookieJson");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("cookie stored") << QByteArray("\"sessionid=abc\"") << true;
    QTest::newRow("blank cookie") << QByteArray("\"   \"") << false;
    QTest::newRow("no cookie") << QByteArray("null") << false;
  }
  void storedCookieEnablesDmRefresh() {
    QFETCH(QByteArray, cookieJson);
    QFETCH(bool, enabled);
    viewstest::Window w;
    w.signIn();
    w.scriptList(
        "[{\"id\":501,\"name\":\"shop.a\",\"tkId\":\"shop_a\",\"status\":\"on\",\"is_login\":true,"
        "\"cookie\":" +
        cookieJson + "}]");
    QVERIFY(w.load());
    w.list.setSource(w.accounts);
    QCOMPARE(w.list.count(), 1);
    const QVariantMap account = w.list.get(0);
    QCOMPARE(account.value("hasCookie").toBool(), enabled);
    QVERIFY(!account.values().contains(QStringLiteral("sessionid=abc")));  // presence only, never the value
    MenuHarness h(w);
    h.show(account);
    QCOMPARE(h.enabled(QStringLiteral("refreshDmCredential")), enabled);
  }

  void realListRowOpensTheMenu() {
    viewstest::Window w;
    const QVariantMap account = w.firstAccount();
    QVERIFY(!account.isEmpty());
    QVERIFY(account.contains(QStringLiteral("hasCookie")));
    MenuHarness h(w);
    h.show(account);
    QCOMPARE(qmltest::textOf(h.menu.get(), "accountMenuName"), account.value("displayName").toString());
    QCOMPARE(h.enabled(QStringLiteral("pin")), true);
    h.choose(QStringLiteral("pin"));
    QCOMPARE(h.calls(), QStringList{QStringLiteral("pin:") + account.value("accountId").toString()});
  }
};

QTEST_MAIN(AccountContextMenuTest)
#include "tst_account_context_menu.moc"
