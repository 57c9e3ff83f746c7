// The account detail popover, loaded headless: what the header, the three tabs and the
// lock panel show for an account map, with the proxy's credentials masked, the locale's
// number and time formats, and copying through the desktop port.
#include <QTest>

#include "core/providers/app_locale_provider.h"
#include "views_fixture.h"

using viewstest::shown;

namespace {
constexpr qint64 kDay = 86'400'000;
constexpr qint64 kHour = 3'600'000;

QVariantMap sampleAccount(qint64 nowMs) {
  return {{"accountId", "7"},
          {"username", "demo.shop"},
          {"displayName", QString::fromUtf8("演示小店")},
          {"alias", QString::fromUtf8("演示小店")},
          {"tiktokId", "demo_shop_01"},
          {"email", "shop@example.com"},
          {"autograph", ""},
          {"status", "on"},
          {"isLoggedIn", true},
          {"isPinned", true},
          {"isDangerous", true},
          {"unreadCount", 100},
          {"notificationCount", 0},
          {"areaName", QString::fromUtf8("英国")},
          {"areaCode", "gb"},
          {"proxyMode", "session"},
          {"proxy", "socks5://alice:s3cret@10.0.0.2:1080"},
          {"hasFingerprint", false},
          {"hasCloudFingerprint", true},
          {"lastLoginTime", nowMs - 6 * kDay - 23 * kHour},
          {"accountType", "ordinary"},
          {"followerCount", 12345},
          {"likeCount", 123456789},
          {"viewCount", 999},
          {"updateTime", "2025-01-01 10:00:00"}};
}
}  // namespace

class AccountDetailPopoverTest : public QObject {
  Q_OBJECT
 private slots:
  void showsHeaderAndOverviewWithMaskedProxy() {
    viewstest::Window w;
    auto view = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_detail_popover/AccountDetailPopover.qml"),
                                {{"account", sampleAccount(w.clock.nowMs())}});
    QVERIFY(view);
    viewstest::sizeTo(view.get(), 360, 520);
    QObject *v = view.get();
    QCOMPARE(qmltest::textOf(v, "popoverName"), QString::fromUtf8("演示小店"));
    QCOMPARE(qmltest::textOf(v, "popoverTiktokId"), QStringLiteral("@demo_shop_01"));
    QCOMPARE(qmltest::textOf(v, "popoverStatusChipText"), QString::fromUtf8("在线"));
    QCOMPARE(qmltest::textOf(v, "popoverLoginChipText"), QString::fromUtf8("已登录"));
    QVERIFY(shown(v, "popoverPinnedChip"));
    QCOMPARE(qmltest::textOf(v, "popoverUnreadBadgeText"), QStringLiteral("99+"));
    QVERIFY(!shown(v, "popoverNotificationBadge"));
    QVERIFY(shown(v, "popoverRiskBanner"));
    QVERIFY(!shown(v, "popoverNoPermission"));

    QCOMPARE(qmltest::textOf(v, "rowRegionValue"), QString::fromUtf8("地区: 英国"));
    const QString proxy = qmltest::textOf(v, "rowProxyValue");
    QCOMPARE(proxy, QString::fromUtf8("代理: 会话代理 · socks5://alice:****@10.0.0.2:1080"));
    QVERIFY(!proxy.contains(QStringLiteral("s3cret")));
    QCOMPARE(qmltest::textOf(v, "rowFingerprintValue"), QString::fromUtf8("指纹: 云端已配置"));
    QCOMPARE(qmltest::textOf(v, "rowLastLoginValue"), QString::fromUtf8("最后登录: 6 天前"));
    QCOMPARE(qmltest::textOf(v, "rowAccountValue"), QStringLiteral("demo.shop"));

    // Copy the user name with its button: clipboard and the success toast.
    QVERIFY(QMetaObject::invokeMethod(viewstest::item(v, "rowAccountCopy"), "clicked"));
    QCOMPARE(w.desktop->copiedTexts, QStringList{QStringLiteral("demo.shop")});
    QCOMPARE(w.toasts().message(), QString::fromUtf8("已复制账号: demo.shop"));
    // And the TikTok ID, without its "@".
    QVERIFY(QMetaObject::invokeMethod(viewstest::item(v, "popoverCopyTiktokId"), "clicked"));
    QCOMPARE(w.desktop->copiedTexts.last(), QStringLiteral("demo_shop_01"));
  }

  void detailsAndStatsTabs() {
    viewstest::Window w;
    auto view = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_detail_popover/AccountDetailPopover.qml"),
                                {{"account", sampleAccount(w.clock.nowMs())}});
    QVERIFY(view);
    viewstest::sizeTo(view.get(), 360, 520);
    QObject *v = view.get();
    QVERIFY(shown(v, "popoverOverviewPage"));
    view->setProperty("currentTab", 1);
    QVERIFY(shown(v, "popoverDetailsPage"));
    QVERIFY(!shown(v, "popoverOverviewPage"));
    QCOMPARE(qmltest::textOf(v, "rowSignatureValue"), QString::fromUtf8("签名: -"));
    QCOMPARE(qmltest::textOf(v, "rowLabelValue"), QString::fromUtf8("标签分组: -"));
    QCOMPARE(qmltest::textOf(v, "rowTypeValue"), QString::fromUtf8("账号类型: 普通账号"));
    QCOMPARE(qmltest::textOf(v, "rowUnreadValue"), QString::fromUtf8("未读消息: 100"));
    QCOMPARE(qmltest::textOf(v, "rowAlertsValue"), QString::fromUtf8("通知消息: 0"));
    QCOMPARE(qmltest::textOf(v, "rowUpdatedValue"), QString::fromUtf8("更新时间: 2025-01-01 10:00:00"));
    // The e-mail row copies on a click of the row itself; the empty signature row does not.
    QVERIFY(QMetaObject::invokeMethod(viewstest::item(v, "rowSignature"), "activated"));
    QVERIFY(w.desktop->copiedTexts.isEmpty());
    QVERIFY(QMetaObject::invokeMethod(viewstest::item(v, "rowEmail"), "activated"));
    QCOMPARE(w.desktop->copiedTexts, QStringList{QStringLiteral("shop@example.com")});
    QCOMPARE(w.toasts().message(), QString::fromUtf8("已复制邮箱: shop@example.com"));

    view->setProperty("currentTab", 2);
    QVERIFY(shown(v, "popoverStatsPage"));
    QCOMPARE(qmltest::textOf(v, "stat_followerCount"), QString::fromUtf8("1.2万"));
    QCOMPARE(qmltest::textOf(v, "stat_likeCount"), QString::fromUtf8("1.2亿"));
    QCOMPARE(qmltest::textOf(v, "stat_viewCount"), QStringLiteral("999"));
    QCOMPARE(qmltest::textOf(v, "stat_saveCount"), QStringLiteral("0"));
  }

  void withoutViewPermissionOnlyHeaderAndLock() {
    viewstest::Window w(false, true, true);
    auto view = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_detail_popover/AccountDetailPopover.qml"),
                                {{"account", sampleAccount(w.clock.nowMs())}});
    QVERIFY(view);
    viewstest::sizeTo(view.get(), 360, 520);
    QObject *v = view.get();
    QCOMPARE(qmltest::textOf(v, "popoverRestricted"), QString::fromUtf8("账号信息受限"));
    QVERIFY(!qmltest::find(v, "popoverTiktokId"));
    QVERIFY(!shown(v, "popoverCopyTiktokId"));
    QVERIFY(shown(v, "popoverNoPermission"));
    QCOMPARE(qmltest::textOf(v, "popoverNoPermissionTitle"), QString::fromUtf8("暂无账号信息查看权限"));
    QVERIFY(!shown(v, "popoverTab0"));
    QVERIFY(!shown(v, "popoverOverviewPage"));
    QVERIFY(shown(v, "popoverStatusChip"));
    QVERIFY(shown(v, "popoverLoginChip"));
    // The permission granted while shown: the tabs appear in place.
    w.setPermission(QStringLiteral("canViewAccountInfo"), true);
    QVERIFY(shown(v, "popoverTab0"));
    QCOMPARE(qmltest::textOf(v, "popoverTiktokId"), QStringLiteral("@demo_shop_01"));
  }

  void headerFollowsAccountValues_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("statusChip");
    QTest::addColumn<QString>("loginChip");
    QTest::addColumn<QString>("badge");  // "" = no badge
    QTest::newRow("online, 99 unread") << "on" << true << 99 << QString::fromUtf8("在线") << QString::fromUtf8("已登录")
                                       << "99";
    QTest::newRow("capitals count as offline")
        << "ON" << true << 0 << QString::fromUtf8("离线") << QString::fromUtf8("已登录") << "";
    QTest::newRow("expired") << "expired" << false << 1 << QString::fromUtf8("掉线") << QString::fromUtf8("未登录")
                             << "1";
    QTest::newRow("arrears") << "arrears" << false << 0 << QString::fromUtf8("欠费") << QString::fromUtf8("未登录")
                             << "";
    QTest::newRow("ban") << "ban" << false << 0 << QString::fromUtf8("封禁") << QString::fromUtf8("未登录") << "";
  }
  void headerFollowsAccountValues() {
    QFETCH(QString, status);
    QFETCH(bool, loggedIn);
    QFETCH(int, unread);
    QFETCH(QString, statusChip);
    QFETCH(QString, loginChip);
    QFETCH(QString, badge);
    viewstest::Window w;
    QVariantMap account = sampleAccount(w.clock.nowMs());
    account["status"] = status;
    account["isLoggedIn"] = loggedIn;
    account["unreadCount"] = unread;
    account["isPinned"] = false;
    auto view = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_detail_popover/AccountDetailPopover.qml"),
                                {{"account", account}});
    QVERIFY(view);
    QCOMPARE(qmltest::textOf(view.get(), "popoverStatusChipText"), statusChip);
    QCOMPARE(qmltest::textOf(view.get(), "popoverLoginChipText"), loginChip);
    QVERIFY(!shown(view.get(), "popoverPinnedChip"));
    QCOMPARE(shown(view.get(), "popoverUnreadBadge"), !badge.isEmpty());
    if (!badge.isEmpty()) QCOMPARE(qmltest::textOf(view.get(), "popoverUnreadBadgeText"), badge);
  }

  void lastSignInRelativeTime_data() {
    QTest::addColumn<qint64>("agoMs");
    QTest::addColumn<QString>("shown");
    QTest::newRow("30 s in the future") << -30'000LL << QString::fromUtf8("最后登录: 刚刚");
    QTest::newRow("59 min") << 59 * 60'000LL << QString::fromUtf8("最后登录: 59 分钟前");
    QTest::newRow("23 h") << 23 * kHour << QString::fromUtf8("最后登录: 23 小时前");
    QTest::newRow("6 d 23 h") << 6 * kDay + 23 * kHour << QString::fromUtf8("最后登录: 6 天前");
  }
  void lastSignInRelativeTime() {
    QFETCH(qint64, agoMs);
    QFETCH(QString, shown);
    viewstest::Window w;
    QVariantMap account = sampleAccount(w.clock.nowMs());
    account["lastLoginTime"] = w.clock.nowMs() - agoMs;
    auto view = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_detail_popover/AccountDetailPopover.qml"),
                                {{"account", account}});
    QVERIFY(view);
    QCOMPARE(qmltest::textOf(view.get(), "rowLastLoginValue"), shown);
  }

  void sevenDaysShowTheDateAndAbsentTimeHidesTheRow() {
    viewstest::Window w;
    QVariantMap account = sampleAccount(w.clock.nowMs());
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(w.clock.nowMs() - 7 * kDay);
    account["lastLoginTime"] = when.toMSecsSinceEpoch();
    auto view = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_detail_popover/AccountDetailPopover.qml"),
                                {{"account", account}});
    QVERIFY(view);
    QCOMPARE(qmltest::textOf(view.get(), "rowLastLoginValue"),
             QString::fromUtf8("最后登录: ") + when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    account["lastLoginTime"] = 0;
    account["proxyMode"] = "disabled";
    view->setProperty("account", account);
    QVERIFY(!shown(view.get(), "rowLastLogin"));
    // The disabled mode hides the stored proxy text entirely.
    QCOMPARE(qmltest::textOf(view.get(), "rowProxyValue"), QString::fromUtf8("代理: 已禁用"));
  }

  // An older sign-in shows the backend's own wall-clock time, whatever the local zone.
  void olderSignInShowsTheTimeAsReceived_data() {
    QTest::addColumn<int>("offsetSeconds");
    QTest::newRow("+05:45") << (5 * 3600 + 45 * 60);
    QTest::newRow("UTC") << 0;
    QTest::newRow("-09:30") << -(9 * 3600 + 30 * 60);
  }
  void olderSignInShowsTheTimeAsReceived() {
    QFETCH(int, offsetSeconds);
    viewstest::Window w;
    QVariantMap account = sampleAccount(w.clock.nowMs());
    const qint64 ms = w.clock.nowMs() - 10 * kDay;
    const QDateTime received = QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offsetSeconds);
    account["lastLoginTime"] = ms;
    account["lastLoginAt"] = received.toString(Qt::ISODateWithMs);
    auto view = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_detail_popover/AccountDetailPopover.qml"),
                                {{"account", account}});
    QVERIFY(view);
    QCOMPARE(qmltest::textOf(view.get(), "rowLastLoginValue"),
             QString::fromUtf8("最后登录: ") + received.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  }

  void englishTextsAndFormats() {
    viewstest::Window w;
    auto en =
        accounttest::startVoid(w.runtime->service<AppLocaleProvider>().setLocaleByCode(QStringLiteral("en"), false));
    QVERIFY(accounttest::waitDone(en));
    auto view = qmltest::create(*w.runtime, QStringLiteral("features/accounts/account_detail_popover/AccountDetailPopover.qml"),
                                {{"account", sampleAccount(w.clock.nowMs())}});
    QVERIFY(view);
    QObject *v = view.get();
    QCOMPARE(qmltest::textOf(v, "rowRegionValue"), QStringLiteral("Region: United Kingdom"));
    QCOMPARE(qmltest::textOf(v, "rowProxyValue"),
             QStringLiteral("Proxy: Session proxy · socks5://alice:****@10.0.0.2:1080"));
    QCOMPARE(qmltest::textOf(v, "rowLastLoginValue"), QStringLiteral("Last sign-in: 6 d ago"));
    QCOMPARE(qmltest::textOf(v, "popoverStatusChipText"), QStringLiteral("Online"));
    QCOMPARE(qmltest::textOf(v, "stat_followerCount"), QStringLiteral("12.3K"));
    QCOMPARE(qmltest::textOf(v, "stat_likeCount"), QStringLiteral("123.5M"));
  }
};

QTEST_MAIN(AccountDetailPopoverTest)
#include "tst_account_detail_popover.moc"
