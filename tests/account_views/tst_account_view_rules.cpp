// The pure rules behind the account views: the proxy credential mask, the TikTok profile
// address, the context menu's entries and permission checks, and the helpers that open
// and copy through the window's desktop port.
#include <QTest>

#include "core/models/account_rules.h"
#include "core/services/desktop_actions.h"
#include "core/utils/account_display.h"
#include "core/utils/proxy_mask.h"
#include "core/utils/tiktok_profile_url.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "test_clock.h"
#include "test_language.h"
#include "widgets/account_common/account_context_menu_rules.h"
#include "widgets/account_common/account_view_helpers.h"

class AccountViewRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // The drawer's region chips follow the labels shown: in English the translated names and
  // the ones without a translation in one alphabetical row, in Chinese the names' own order.
  void regionsInTheOrderOfTheirLabels_data() {
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("expected");
    const QStringList demo{"加拿大", "墨西哥", "新加坡", "日本", "火星", "美国", "英国", "越南"};
    QTest::newRow("English") << demo << true
                             << QStringList{"加拿大", "日本", "墨西哥", "新加坡", "英国", "美国", "越南", "火星"};
    QTest::newRow("Chinese keeps code-unit order") << demo << false << demo;
    QTest::newRow("case does not split the alphabet")
        << QStringList{"zeta", "Alpha", "beta"} << true << QStringList{"Alpha", "beta", "zeta"};
    QTest::newRow("empty") << QStringList{} << true << QStringList{};
  }
  void regionsInTheOrderOfTheirLabels() {
    QFETCH(QStringList, areas);
    QFETCH(bool, english);
    QFETCH(QStringList, expected);
    QCOMPARE(inUiLanguage(english, [&] { return account_display::areasInShownOrder(areas); }), expected);
  }

  void proxyCredentialsAreMasked_data() {
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("shown");
    QTest::newRow("scheme, user and password") << "socks5://alice:s3cret@10.0.0.2:1080"
                                               << "socks5://alice:****@10.0.0.2:1080";
    QTest::newRow("no scheme, user and password") << "alice:s3cret@proxy.example.com:8000"
                                                  << "alice:****@proxy.example.com:8000";
    QTest::newRow("user only") << "http://tokenABC@10.1.1.1:3128"
                               << "http://****@10.1.1.1:3128";
    QTest::newRow("empty password") << "http://bob:@h:1"
                                    << "http://bob:****@h:1";
    QTest::newRow("empty user") << "http://:pw@h:1"
                                << "http://****:****@h:1";
    QTest::newRow("password holding @") << "http://u:p@ss@host:8080"
                                        << "http://u:****@host:8080";
    QTest::newRow("path kept, @ in path not credentials") << "http://host:80/a@b"
                                                          << "http://host:80/a@b";
    QTest::newRow("IPv6 with credentials") << "socks5://u:pw@[2001:db8::1]:1080"
                                           << "socks5://u:****@[2001:db8::1]:1080";
    QTest::newRow("IPv6 without credentials") << "[2001:db8::1]:1080"
                                              << "[2001:db8::1]:1080";
    QTest::newRow("bare IPv6") << "2001:db8::1"
                               << "2001:db8::1";
    QTest::newRow("host and port only") << "  10.0.0.2:1080 "
                                        << "10.0.0.2:1080";
    QTest::newRow("list notation host:port:user:pass") << "1.2.3.4:8000:alice:s3cret"
                                                       << "1.2.3.4:8000:alice:****";
    QTest::newRow("list notation with colon in password") << "1.2.3.4:8000:alice:a:b"
                                                          << "1.2.3.4:8000:alice:****";
    QTest::newRow("host:port:key") << "1.2.3.4:8000:key123"
                                   << "1.2.3.4:8000:****";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("lone @") << "@"
                            << "";
    QTest::newRow("odd text") << "not a proxy"
                              << "not a proxy";
  }
  void proxyCredentialsAreMasked() {
    QFETCH(QString, proxy);
    QFETCH(QString, shown);
    QCOMPARE(maskProxyCredentials(proxy), shown);
    QVERIFY(!maskProxyCredentials(proxy).contains(QStringLiteral("s3cret")));
  }

  void cardProxyTooltipHidesCredentials() {
    Account a;
    a.proxyMode = QStringLiteral("session");
    a.proxy = QStringLiteral("http://alice:s3cret@10.0.0.2:3128");
    const account_rules::CardDisplay display(QSet<QString>{QStringLiteral("proxy")});
    QString tooltip;
    for (const auto &tag : account_rules::cardTags(a, display, {}, false))
      if (tag.key == QLatin1String("proxy")) tooltip = tag.tooltip;
    QCOMPARE(tooltip, QString::fromUtf8("代理: http://alice:****@10.0.0.2:3128"));
  }

  void profileUrlIsOneEncodedHttpsSegment_data() {
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "shop.demo_01"
                           << "https://www.tiktok.com/@shop.demo_01";
    QTest::newRow("leading @ not doubled") << "@shop.demo"
                                           << "https://www.tiktok.com/@shop.demo";
    QTest::newRow("trimmed") << "  @abc  "
                             << "https://www.tiktok.com/@abc";
    QTest::newRow("space") << "a b"
                           << "https://www.tiktok.com/@a%20b";
    QTest::newRow("slash cannot add a path") << "a/../../evil"
                                             << "https://www.tiktok.com/@a%2F..%2F..%2Fevil";
    QTest::newRow("question mark cannot add a query") << "a?x=1"
                                                      << "https://www.tiktok.com/@a%3Fx%3D1";
    QTest::newRow("hash cannot add a fragment") << "a#frag"
                                                << "https://www.tiktok.com/@a%23frag";
    QTest::newRow("dot dot") << ".."
                             << "https://www.tiktok.com/@..";
    QTest::newRow("percent") << "a%2Fb"
                             << "https://www.tiktok.com/@a%252Fb";
    QTest::newRow("unicode") << QString::fromUtf8("小店") << "https://www.tiktok.com/@%E5%B0%8F%E5%BA%97";
    QTest::newRow("second @ encoded") << "@@x"
                                      << "https://www.tiktok.com/@%40x";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only @") << " @ "
                            << "";
    QTest::newRow("control character") << "a\nb"
                                       << "";
  }
  void profileUrlIsOneEncodedHttpsSegment() {
    QFETCH(QString, handle);
    QFETCH(QString, url);
    const QUrl built = tiktokProfileUrl(handle);
    if (url.isEmpty()) {
      QVERIFY(!built.isValid() || built.isEmpty());
      return;
    }
    QCOMPARE(built.toString(QUrl::FullyEncoded), url);
    QCOMPARE(built.scheme(), QStringLiteral("https"));
    QCOMPARE(built.host(), QStringLiteral("www.tiktok.com"));
    QVERIFY(!built.hasQuery());
    QVERIFY(!built.hasFragment());
    QCOMPARE(built.path(QUrl::FullyEncoded).count(QLatin1Char('/')), 1);
  }

  void helpersOpenOnlyUsableProfilesAndCopyThroughThePort() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    auto port = std::make_unique<RecordingDesktopActions>();
    RecordingDesktopActions *actions = port.get();
    rt.provide<DesktopActionsPort>(std::move(port));
    AccountViewHelpers helpers(&rt);

    QVERIFY(helpers.openProfile(QStringLiteral("@demo.shop")));
    QVERIFY(!helpers.openProfile(QStringLiteral("  @ ")));
    QCOMPARE(actions->openedUrls.size(), 1);
    QCOMPARE(actions->openedUrls.first().toString(QUrl::FullyEncoded),
             QStringLiteral("https://www.tiktok.com/@demo.shop"));
    actions->openResult = false;  // the system refused it
    QVERIFY(!helpers.openProfile(QStringLiteral("x")));
    QCOMPARE(helpers.profileUrl(QStringLiteral("a/b")), QStringLiteral("https://www.tiktok.com/@a%2Fb"));
    QCOMPARE(helpers.profileUrl(QString()), QString());

    helpers.copyTiktokId(QStringLiteral("demo01"));
    QCOMPARE(actions->copiedTexts, QStringList{QStringLiteral("demo01")});
    QCOMPARE(ToastHelper::of(rt).kind(), QStringLiteral("success"));
    QCOMPARE(ToastHelper::of(rt).message(), QStringLiteral("已复制 TikTok ID: @demo01"));
    const UiLanguage english(true);
    helpers.copyLabelled(QStringLiteral("Email"), QStringLiteral("a@b.co"));
    QCOMPARE(actions->copiedTexts.last(), QStringLiteral("a@b.co"));
    QCOMPARE(ToastHelper::of(rt).message(), QStringLiteral("Copied Email: a@b.co"));
  }

  void menuEntriesFollowAccountAndPermissions_data() {
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("cookie");
    QTest::addColumn<QString>("tiktokId");
    QTest::addColumn<bool>("view");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("update");
    // open, pin, editProfile, refresh, refreshDmCredential, copy, copyId
    QTest::addColumn<QString>("enabled");
    QTest::newRow("all allowed") << true << true << "t1" << true << true << true << "1111111";
    QTest::newRow("signed out") << false << true << "t1" << true << true << true << "0100111";
    QTest::newRow("no cookie") << true << false << "t1" << true << true << true << "1111011";
    QTest::newRow("no view permission") << true << true << "t1" << false << true << true << "1111100";
    QTest::newRow("no edit permission") << true << true << "t1" << true << false << true << "1101111";
    QTest::newRow("no update permission") << true << true << "t1" << true << true << false << "1110111";
    QTest::newRow("empty TikTok ID") << true << true << "  " << true << true << true << "1111110";
    QTest::newRow("nothing") << false << false << "" << false << false << false << "0100000";
  }
  void menuEntriesFollowAccountAndPermissions() {
    QFETCH(bool, loggedIn);
    QFETCH(bool, cookie);
    QFETCH(QString, tiktokId);
    QFETCH(bool, view);
    QFETCH(bool, edit);
    QFETCH(bool, update);
    QFETCH(QString, enabled);
    account_menu::AccountState a{loggedIn, false, cookie, tiktokId, QStringLiteral("a@b.co")};
    account_menu::Permissions p{view, edit, update};
    const QList<account_menu::Entry> entries = account_menu::entries(a, p);
    QStringList values;
    QString flags;
    for (const auto &e : entries) {
      values << e.value;
      flags += e.enabled ? QLatin1Char('1') : QLatin1Char('0');
      if (!e.enabled) QVERIFY2(e.hint.isEmpty(), qPrintable(e.value));  // disabled entries show no hint
    }
    QCOMPARE(values, (QStringList{"open", "pin", "editProfile", "refresh", "refreshDmCredential", "copy", "copyId"}));
    QCOMPARE(flags, enabled);
  }

  void menuTextsAndWarnings() {
    account_menu::AccountState pinned{true, true, true, QStringLiteral("t1"), QStringLiteral("a@b.co")};
    account_menu::Permissions all{true, true, true};
    const auto zh = account_menu::entries(pinned, all);
    QCOMPARE(zh.at(1).label, QStringLiteral("取消顶置"));
    QCOMPARE(zh.at(1).icon, QStringLiteral("pin_filled"));
    QCOMPARE(zh.at(1).color, QStringLiteral("amber"));
    QCOMPARE(zh.at(0).hint, QStringLiteral("Enter"));
    pinned.isPinned = false;
    QCOMPARE(inUiLanguage(true, [&] { return account_menu::entries(pinned, all); }).at(1).label,
             QStringLiteral("Pin conversation"));

    QCOMPARE(account_menu::headerSubtitle(pinned, all), QStringLiteral("@t1"));
    pinned.tiktokId.clear();
    QCOMPARE(account_menu::headerSubtitle(pinned, all), QStringLiteral("a@b.co"));
    QCOMPARE(inUiLanguage(true, [&] { return account_menu::headerSubtitle(pinned, {}); }),
             QStringLiteral("Account info restricted"));

    QCOMPARE(account_menu::deniedWarning(QStringLiteral("editProfile"), {true, false, true}),
             QStringLiteral("暂无编辑账号信息权限"));
    QCOMPARE(inUiLanguage(true,
                          [&] {
                            return account_menu::deniedWarning(QStringLiteral("refresh"), {true, true, false});
                          }),
             QStringLiteral("No permission to update account profile."));
    QCOMPARE(account_menu::deniedWarning(QStringLiteral("copyId"), {false, true, true}),
             QStringLiteral("暂无查看账号信息权限"));
    QCOMPARE(inUiLanguage(true,
                          [&] {
                            return account_menu::deniedWarning(QStringLiteral("copy"), {false, true, true});
                          }),
             QStringLiteral("No permission to view account information."));
    for (const char *free : {"open", "pin", "refreshDmCredential"})
      QCOMPARE(account_menu::deniedWarning(QLatin1String(free), {}), QString());
  }
};

QTEST_MAIN(AccountViewRulesTest)
#include "tst_account_view_rules.moc"
