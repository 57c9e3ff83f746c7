// The account sidebar headless against the stand-in: the debounced search on the window
// clock, the filter badge and the drawer's choices and counts, the loading, error and
// empty states, the online footer, reordering with its refusals, pinning, and the
// context-menu actions with their permission checks and copied text.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "core/providers/account_badge_state.h"
#include "features/accounts/account_sidebar/account_sidebar_model.h"
#include "sidebar_fixture.h"
#include "test_language.h"

using namespace sidebartest;

namespace {

// Five accounts: two pinned; statuses, types and areas of every kind.
const QByteArray kRows =
    "[{\"id\":\"1001\",\"name\":\"pinnedone\",\"isPinned\":true,\"status\":\"on\",\"isLoggedIn\":true,"
    "\"areaName\":\"美国\",\"type\":\"business\",\"email\":\"p1@x.io\",\"tkId\":\"tk_p1\"},"
    "{\"id\":\"1002\",\"name\":\"pinnedtwo\",\"isPinned\":true,\"status\":\"expired\",\"isLoggedIn\":true,"
    "\"areaName\":\"日本\",\"type\":\"personal\"},"
    "{\"id\":\"1003\",\"name\":\"alice\",\"status\":\"on\",\"isLoggedIn\":true,\"areaName\":\"美国\","
    "\"email\":\"Alice@Mail.com\"},"
    "{\"id\":\"1004\",\"name\":\"bob\",\"status\":\"off\",\"alias\":\"Bobby Z\",\"type\":\"weird\"},"
    "{\"id\":\"1005\",\"name\":\"carol\",\"status\":\"ban\",\"areaName\":\"\",\"tkId\":\"carol.tk\"}]";

struct Sidebar {
  std::unique_ptr<QObject> root;
  QQuickItem *item = nullptr;
  AccountSidebarModel *vm = nullptr;

  Sidebar(WindowRuntime &rt, QVariantMap props = {}) {
    // A window-sized host, so the overlays (drawer, menu) have room.
    root = qmltest::createFromText(
        rt,
        "import QtQuick\nimport Ravovod\nItem { width: 1000; height: 700\n"
        "  property alias sidebar: bar\n"
        "  AccountSidebar { id: bar; objectName: \"sidebarUnderTest\"; x: 12; y: 12; height: 676;"
        " width: implicitWidth; animationDuration: 0 } }");
    if (!root) return;
    item = qmltest::find<QQuickItem>(root.get(), "sidebarUnderTest");
    for (auto it = props.cbegin(); it != props.cend(); ++it) item->setProperty(it.key().toUtf8(), it.value());
    vm = qmltest::find<AccountSidebarModel>(root.get(), "accountSidebarModel");
  }
  QObject *find(const QString &name) const { return qmltest::find(root.get(), name); }
  QString text(const QString &name) const { return qmltest::textOf(root.get(), name); }
  bool shown(const QString &name) const { return isShown(root.get(), name); }
  void type(const QString &text) {
    QObject *field = find("sidebarSearchField");
    field->setProperty("text", text);
    QMetaObject::invokeMethod(field, "textEdited");
  }
  void click(const QString &name) { QMetaObject::invokeMethod(find(name), "clicked"); }
  void choose(const QString &name) { QMetaObject::invokeMethod(find(name), "choose"); }
  QString badgeOf(const QString &button) const {
    QObject *b = find(button);
    return b ? b->property("badge").toString() : QString();
  }
  QObject *list() const { return find("optimizedAccountList"); }
};

// `count` plain signed-out accounts from `firstId` on: nothing for the DM line holder to
// connect or refresh.
QByteArray signedOutRows(int count, int firstId) {
  QByteArray rows = "[";
  for (int i = 0; i < count; ++i)
    rows += (i ? "," : "") +
            QStringLiteral("{\"id\":\"%1\",\"name\":\"user%1\",\"status\":\"off\"}").arg(firstId + i).toUtf8();
  return rows + "]";
}

}  // namespace

class AccountSidebarTest : public QObject {
  Q_OBJECT
 private slots:
  void searchIsAppliedThreeHundredMillisecondsAfterTheLastKey() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    QVERIFY(s.vm);
    QCOMPARE(s.vm->filteredCount(), 5);

    s.type("AL");
    clock.advance(299);
    QCOMPARE(s.vm->filteredCount(), 5);
    s.type("ALI");  // a new key restarts the wait
    clock.advance(299);
    QCOMPARE(s.vm->filteredCount(), 5);
    QVERIFY(!s.shown("sidebarClearSearch"));
    clock.advance(1);
    // Case-insensitive over username, TikTok id, e-mail, area and alias.
    QCOMPARE(s.vm->searchQuery(), QStringLiteral("ALI"));
    QCOMPARE(s.vm->filteredCount(), 1);
    QCOMPARE(s.vm->filteredAccounts().first().id, QStringLiteral("1003"));
    QVERIFY(s.shown("sidebarClearSearch"));
    // The search counts as a filter in the sidebar's badge and bar.
    QCOMPARE(s.badgeOf("sidebarFilterButton"), QStringLiteral("1"));
    QVERIFY(s.shown("sidebarFilterBar"));
    QCOMPARE(s.text("sidebarFilterBarText"), QStringLiteral("已应用 1 个筛选"));

    s.type("bobby");
    clock.advance(300);
    QCOMPARE(s.vm->filteredCount(), 1);  // alias
    s.type(" ");                         // not trimmed: only accounts with a space somewhere pass
    clock.advance(300);
    QCOMPARE(s.vm->filteredCount(), 1);
    QCOMPARE(s.vm->filteredAccounts().first().id, QStringLiteral("1004"));

    // The clear button empties the field and the query at once.
    s.click("sidebarClearSearch");
    QCOMPARE(s.vm->filteredCount(), 5);
    QCOMPARE(s.find("sidebarSearchField")->property("text").toString(), QString());
    QCOMPARE(s.badgeOf("sidebarFilterButton"), QString());
    QCOMPARE(clock.activeTimerCount(), 0);
  }

  // A language switch says the sidebar's texts again at once: its own (qsTr with counts)
  // and the open drawer's labels and the region names C++ gives it. (The cards' C++ texts
  // follow it too: tst_account_card.)
  void aLanguageSwitchReachesTheSidebarAndItsDrawer() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    s.type("ALI");
    clock.advance(300);
    QCOMPARE(s.vm->filteredCount(), 1);
    s.click("sidebarFilterButton");
    QVERIFY(s.find("accountFilterDrawer"));
    struct Shown {
      bool english;
      QString title, bar, footer, area, result;
    };
    const QList<Shown> rounds = {
        {false, "账号列表", "已应用 1 个筛选", "在线 3 / 5", "美国", "1个账号"},
        {true, "Accounts", "1 filters applied", "Online 3 / 5", "United States", "1 accounts"},
        {false, "账号列表", "已应用 1 个筛选", "在线 3 / 5", "美国", "1个账号"},
    };
    for (const Shown &e : rounds) {
      const UiLanguage language(e.english);
      QCOMPARE(s.text("sidebarTitle"), e.title);
      QCOMPARE(s.text("sidebarFilterBarText"), e.bar);
      QCOMPARE(s.text("sidebarFooterText"), e.footer);
      QCOMPARE(qmltest::textOf(s.find("areaChip_美国"), "chipLabel"), e.area);
      QCOMPARE(s.text("drawerResultCount"), e.result);
    }
  }

  void drawerShowsCountsAndAppliesChoicesAtOnce() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    s.click("sidebarFilterButton");
    QVERIFY(s.item->property("filterDrawerOpen").toBool());
    QObject *drawer = s.find("accountFilterDrawer");
    QVERIFY(drawer);
    auto count = [&](const QString &chip) { return qmltest::textOf(s.find(chip), "chipCount"); };
    auto cardCount = [&](const QString &card) { return qmltest::textOf(s.find(card), "statusCardCount"); };
    QCOMPARE(count("loginChip_all"), QStringLiteral("5"));
    QCOMPARE(count("loginChip_logged"), QStringLiteral("3"));
    QCOMPARE(count("loginChip_unlogged"), QStringLiteral("2"));
    QCOMPARE(cardCount("statusCard_on"), QStringLiteral("2"));
    QCOMPARE(cardCount("statusCard_expired"), QStringLiteral("1"));
    QCOMPARE(cardCount("statusCard_arrears"), QStringLiteral("0"));
    // Types: absent, personal and unknown types count as ordinary.
    QCOMPARE(count("typeChip_ordinary"), QStringLiteral("4"));
    QCOMPARE(count("typeChip_business"), QStringLiteral("1"));
    // Areas: the empty area is counted but not offered; sorted by code unit.
    QCOMPARE(drawer->property("availableAreas").toStringList(), (QStringList{"日本", "美国"}));
    QCOMPARE(count("areaChip_美国"), QStringLiteral("2"));
    QCOMPARE(qmltest::textOf(s.find("areaChip_美国"), "chipLabel"), QStringLiteral("美国"));
    {
      const UiLanguage english(true);
      QCOMPARE(qmltest::textOf(s.find("areaChip_美国"), "chipLabel"), QStringLiteral("United States"));
    }
    QCOMPARE(qmltest::textOf(s.find("drawerAreaSection"), "sectionBadge"), QStringLiteral("2 个地区"));
    QCOMPARE(s.text("drawerResultCount"), QStringLiteral("5个账号"));
    QCOMPARE(s.text("drawerResultRateText"), QStringLiteral("100%"));
    QVERIFY(!s.shown("drawerActiveCount"));

    // Each choice applies at once; the "all" chips keep counting all accounts.
    s.choose("statusCard_on");
    QCOMPARE(s.vm->statusFilter(), QStringLiteral("on"));
    QCOMPARE(s.vm->filteredCount(), 2);
    s.choose("loginChip_logged");
    s.choose("areaChip_美国");
    QCOMPARE(s.vm->filteredCount(), 2);
    s.choose("typeChip_business");
    QCOMPARE(s.vm->filteredCount(), 1);
    QCOMPARE(count("loginChip_all"), QStringLiteral("5"));
    QVERIFY(s.shown("drawerActiveCount"));
    QCOMPARE(s.badgeOf("sidebarFilterButton"), QStringLiteral("4"));
    QCOMPARE(s.text("drawerResultCount"), QStringLiteral("1个账号"));
    QCOMPARE(s.text("drawerResultRateText"), QStringLiteral("20%"));
    // The chosen status card toggles off; a chosen chip stays chosen.
    s.choose("statusCard_on");
    QCOMPARE(s.vm->statusFilter(), QString());
    s.choose("typeChip_business");
    QCOMPARE(s.vm->accountTypeFilter(), QStringLiteral("business"));
    // While filtering, no card may be dragged.
    QVERIFY(!s.vm->reorderEnabled());

    // Clear also empties the search and closes the sheet.
    s.type("x");
    clock.advance(300);
    QCOMPARE(s.badgeOf("sidebarFilterButton"), QStringLiteral("4"));
    QVERIFY(s.shown("drawerClearAll"));
    QMetaObject::invokeMethod(s.find("accountFilterDrawer"), "clearAllRequested");
    QVERIFY(!s.item->property("filterDrawerOpen").toBool());
    QVERIFY(!s.vm->hasActiveFilter());
    QCOMPARE(s.vm->searchText(), QString());
    QCOMPARE(s.vm->filteredCount(), 5);
  }

  // A closed sheet neither shows nor takes presses, also while the window grows under it:
  // the press at the bottom of a window grown from 700 to 1000 px reaches what lies below.
  void aClosedSheetStaysAwayWhileTheWindowGrows_data() {
    QTest::addColumn<bool>("openedBefore");
    QTest::newRow("never opened") << false;
    QTest::newRow("opened and closed") << true;
  }
  void aClosedSheetStaysAwayWhileTheWindowGrows() {
    QFETCH(bool, openedBefore);
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    auto host = qmltest::createFromText(
        *w.runtime,
        "import QtQuick\nimport Ravovod\nItem { anchors.fill: parent\n"
        "  property int presses: 0\n"
        "  MouseArea { anchors.fill: parent; onPressed: parent.presses += 1 }\n"
        "  AccountSidebar { objectName: \"sidebarUnderTest\"; x: 12; y: 12; height: 676;"
        " width: implicitWidth } }");
    QVERIFY(host);
    QQuickWindow window;
    window.resize(1000, 700);
    qobject_cast<QQuickItem *>(host.get())->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *sheet = qmltest::find<QQuickItem>(host.get(), "filterSheet");
    QVERIFY(sheet);
    QVERIFY(!sheet->isVisible());
    if (openedBefore) {
      QMetaObject::invokeMethod(qmltest::find(host.get(), "sidebarUnderTest"), "openFilterDrawer");
      QVERIFY(sheet->isVisible());
      QMetaObject::invokeMethod(qmltest::find(host.get(), "sidebarUnderTest"), "closeFilterDrawer");
      QVERIFY(!sheet->isEnabled());  // on its way out it takes no press
      QTRY_VERIFY(!sheet->isVisible());
    }
    window.resize(1000, 1000);
    QTRY_COMPARE(sheet->height(), 1000.0);
    const int before = host->property("presses").toInt();
    for (int step = 0; step < 6; ++step) {
      QVERIFY2(!sheet->isVisible(), qPrintable(QStringLiteral("shown at step %1").arg(step)));
      QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(500, 990));
      QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(500, 990));
      QTest::qWait(40);
    }
    QCOMPARE(host->property("presses").toInt(), before + 6);
  }

  void drawerWithOnlyASearchAndWithoutAreas() {
    TestClock clock;
    Window w(clock);
    w.scriptList("[{\"id\":\"1\",\"name\":\"one\"},{\"id\":\"2\",\"name\":\"two\"}]");
    QVERIFY(w.load());
    const UiLanguage english(true);
    Sidebar s(*w.runtime);
    s.type("one");
    clock.advance(300);
    s.click("sidebarFilterButton");
    QVERIFY(!s.shown("drawerAreaSection"));
    QVERIFY(!s.shown("drawerActiveCount"));
    QVERIFY(!s.shown("drawerClearAll"));
    QCOMPARE(s.text("drawerResultCount"), QStringLiteral("1 accounts"));
    QCOMPARE(s.text("drawerResultRateText"), QStringLiteral("50%"));
    QCOMPARE(s.badgeOf("sidebarFilterButton"), QStringLiteral("1"));
    QCOMPARE(s.text("sidebarFilterBarText"), QStringLiteral("1 filters applied"));
    QMetaObject::invokeMethod(s.find("accountFilterDrawer"), "closeRequested");
    QVERIFY(!s.item->property("filterDrawerOpen").toBool());
    QCOMPARE(s.vm->searchQuery(), QStringLiteral("one"));
  }

  void loadingErrorAndEmptyStates() {
    TestClock clock;
    Window w(clock);
    w.server.clearScripts();
    devbackend::Reply failure = devbackend::Reply::error(500, QStringLiteral("后端维护中"));
    failure.delayMs = 300;
    w.server.script(QStringLiteral("GET"), w.listPath(), failure);
    Sidebar s(*w.runtime);
    auto load = authtest::run(w.accounts->fetchAccounts());
    // Loading with nothing listed yet: the placeholder.
    QTRY_VERIFY(w.accounts->isLoading());
    QVERIFY(s.shown("accountListSkeleton"));
    QVERIFY(!s.shown("optimizedAccountList"));
    QVERIFY(settled(load));
    accounttest::settle();
    QVERIFY(!s.shown("accountListSkeleton"));
    QVERIFY(s.shown("sidebarErrorState"));
    QCOMPARE(s.text("sidebarErrorTitle"), QStringLiteral("账号列表加载失败"));
    QVERIFY(!w.accounts->errorText().trimmed().isEmpty());
    QCOMPARE(s.text("sidebarErrorText"), w.accounts->errorText().trimmed());
    // Retry loads again; an empty list without error shows the list's empty state.
    w.scriptList("[]");
    const int before = int(w.server.requestsTo(w.listPath()).size());
    QVERIFY(s.shown("sidebarRetryButton"));
    s.vm->retry();
    QTRY_VERIFY(w.server.requestsTo(w.listPath()).size() > before);
    QTRY_VERIFY(!s.vm->isLoading());
    QVERIFY(!s.shown("sidebarErrorState"));
    QVERIFY(s.shown("accountListEmpty"));
    QCOMPARE(s.text("accountListEmptyTitle"), QStringLiteral("暂无账号"));
    QCOMPARE(s.text("accountListEmptyHint"), QStringLiteral("请添加账号开始使用"));
    QCOMPARE(qmltest::find(s.root.get(), "accountListEmptyIcon")->property("name").toString(), QStringLiteral("inbox"));
    QVERIFY(!s.shown("accountListClearFilters"));
    QCOMPARE(s.text("sidebarFooterText"), QStringLiteral("在线 0 / 0"));
    QCOMPARE(s.text("sidebarFooterRate"), QStringLiteral("0%"));
  }

  void emptyStateWithFiltersOffersClearing() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    s.vm->setStatusFilter(QStringLiteral("arrears"));
    QVERIFY(s.shown("accountListEmpty"));
    QCOMPARE(s.text("accountListEmptyTitle"), QStringLiteral("没有符合条件的账号"));
    QCOMPARE(s.text("accountListEmptyHint"), QStringLiteral("尝试调整筛选条件"));
    QCOMPARE(qmltest::find(s.root.get(), "accountListEmptyIcon")->property("name").toString(),
             QStringLiteral("search_off"));
    QVERIFY(s.shown("accountListClearFilters"));
    QMetaObject::invokeMethod(s.list(), "clearFiltersRequested");
    QVERIFY(!s.vm->hasActiveFilter());
    QCOMPARE(s.vm->filteredCount(), 5);
  }

  void footerCountsAllAccountsInBothForms_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("expanded");
    QTest::newRow("zh open") << false << true;
    QTest::newRow("en open") << true << true;
    QTest::newRow("zh rail") << false << false;
    QTest::newRow("en rail") << true << false;
  }
  void footerCountsAllAccountsInBothForms() {
    QFETCH(bool, english);
    QFETCH(bool, expanded);
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    const UiLanguage language(english);
    Sidebar s(*w.runtime, {{"isExpanded", expanded}});
    s.vm->setStatusFilter(QStringLiteral("ban"));  // the footer ignores filters
    QCOMPARE(s.shown("sidebarFooterFull"), expanded);
    QCOMPARE(s.shown("sidebarFooterCompact"), !expanded);
    if (expanded) {
      QCOMPARE(s.text("sidebarFooterText"), QString(english ? "Online 3 / 5" : "在线 3 / 5"));
      QCOMPARE(s.text("sidebarFooterRate"), QStringLiteral("60%"));
    } else {
      QCOMPARE(s.text("sidebarFooterCompactCount"), QStringLiteral("3"));
      QCOMPARE(s.find("sidebarFooterTip")->property("text").toString(),
               QString(english ? "Total accounts: 5\nOnline accounts: 3\nOnline rate: 60%"
                               : "账号总数：5\n在线账号：3\n在线率：60%"));
      // The rail has neither the search box nor the filter bar, but the filters apply and
      // the compact button shows their count.
      QVERIFY(!s.shown("sidebarSearchBox"));
      QVERIFY(!s.shown("sidebarFilterBar"));
      QVERIFY(!s.shown("sidebarToolbarFull"));
      QCOMPARE(s.badgeOf("sidebarFilterButtonCompact"), QStringLiteral("1"));
      QCOMPARE(s.vm->filteredCount(), 1);
      QCOMPARE(s.item->width(), 64.0);
    }
  }

  void sortToggleFlipsTheStoresOrderMode() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    const bool before = w.accounts->autoSortByActivity();
    QObject *toggle = s.find("sidebarSortToggle");
    QCOMPARE(toggle->property("icon").toString(), QString(before ? "sort" : "swap"));
    QMetaObject::invokeMethod(toggle, "clicked");
    QTRY_COMPARE(w.accounts->autoSortByActivity(), !before);
    QCOMPARE(toggle->property("icon").toString(), QString(!before ? "sort" : "swap"));
    QCOMPARE(toggle->property("tooltip").toString(),
             QString(!before ? "按最近活跃排序（点击切换手动）" : "手动排序（点击恢复最近活跃）"));
  }

  // Drops as the list view reports them (item indices with the divider, gap before the
  // removal) with two pinned and three other accounts.
  void listDropChecks_data() {
    QTest::addColumn<int>("oldItem");
    QTest::addColumn<int>("newGap");
    QTest::addColumn<int>("from");  // -1: no reorder asked
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("warning");
    QTest::newRow("first unpinned below the next") << 3 << 5 << 2 << 3 << QString();
    QTest::newRow("last unpinned above the first") << 5 << 3 << 4 << 2 << QString();
    QTest::newRow("onto the divider's place") << 3 << 2 << -1 << -1 << QString();
    QTest::newRow("into the pinned area")
        << 3 << 1 << -1 << -1 << QStringLiteral("无法移动到顶置区域，请先取消其他账号的顶置");
    QTest::newRow("a pinned account") << 0 << 4 << -1 << -1 << QStringLiteral("顶置账号无法拖动，请先取消顶置");
  }
  void listDropChecks() {
    QFETCH(int, oldItem);
    QFETCH(int, newGap);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, warning);
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    QVERIFY(s.vm->reorderEnabled());
    QCOMPARE(s.vm->pinnedCount(), 2);
    QSignalSpy asked(s.list(), SIGNAL(reorderRequested(int, int)));
    const int shownBefore = w.toasts().sequence();
    QMetaObject::invokeMethod(s.list(), "handleDrop", Q_ARG(QVariant, oldItem), Q_ARG(QVariant, newGap));
    if (from < 0) {
      QCOMPARE(asked.size(), 0);
    } else {
      QCOMPARE(asked.size(), 1);
      QCOMPARE(asked.first().at(0).toInt(), from);
      QCOMPARE(asked.first().at(1).toInt(), to);
    }
    if (warning.isEmpty()) {
      if (from < 0) QCOMPARE(w.toasts().sequence(), shownBefore);  // ignored silently
    } else {
      QCOMPARE(w.toasts().kind(), QStringLiteral("warning"));
      QCOMPARE(w.toasts().message(), warning);
    }
  }

  void reorderSavesThroughTheStoreWithToasts() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    // Positions among the listed accounts (pinned first) become store positions.
    auto done = authtest::run(s.vm->reorderTask(2, 4));
    QVERIFY(settled(done));
    QCOMPARE(w.toasts().kind(), QStringLiteral("success"));
    QCOMPARE(w.toasts().message(), QStringLiteral("账号排序已保存"));
    QStringList order;
    for (const Account &a : w.accounts->displayAccounts()) order << a.id;
    QCOMPARE(order, (QStringList{"1001", "1002", "1004", "1005", "1003"}));
    QCOMPARE(s.vm->listModel()->at(4).id, QStringLiteral("1003"));

    // A refused save: the error toast, in English too.
    const UiLanguage english(true);
    w.server.script(QStringLiteral("PUT"), w.server.api(QStringLiteral("/cs-workstation/accounts/order")),
                    devbackend::Reply::error(500, QStringLiteral("busy")));
    auto refused = authtest::run(s.vm->reorderTask(2, 3));
    QVERIFY(settled(refused));
    QCOMPARE(w.toasts().kind(), QStringLiteral("error"));
    QCOMPARE(w.toasts().message(), QStringLiteral("Sorting failed. Please try again later."));
  }

  void pinToggleToasts() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    auto pin = authtest::run(s.vm->togglePinTask(QStringLiteral("1003")));
    QVERIFY(settled(pin));
    QCOMPARE(w.toasts().message(), QStringLiteral("已顶置"));
    QVERIFY(w.accounts->getAccountById("1003")->isPinned);
    QCOMPARE(s.vm->pinnedCount(), 3);
    auto unpin = authtest::run(s.vm->togglePinTask(QStringLiteral("1001")));
    QVERIFY(settled(unpin));
    QCOMPARE(w.toasts().message(), QStringLiteral("已取消顶置"));
    // A refusal shows the failure's text without the exception prefix.
    w.server.script(QStringLiteral("PUT"), w.server.api(QStringLiteral("/cs-workstation/accounts/1004/pin")),
                    devbackend::Reply::error(500, QStringLiteral("无权操作")));
    auto refused = authtest::run(s.vm->togglePinTask(QStringLiteral("1004")));
    QVERIFY(settled(refused));
    QCOMPARE(w.toasts().kind(), QStringLiteral("error"));
    QVERIFY(w.toasts().message().startsWith(QStringLiteral("操作失败: ")));
    QVERIFY(!w.toasts().message().contains(QStringLiteral("Exception: ")));
    QVERIFY(!w.accounts->getAccountById("1004")->isPinned);
    // An unknown account: nothing at all.
    const int seq = w.toasts().sequence();
    auto unknown = authtest::run(s.vm->togglePinTask(QStringLiteral("nobody")));
    QVERIFY(settled(unknown));
    QCOMPARE(w.toasts().sequence(), seq);
  }

  void contextMenuActionsCheckPermissionsAgain() {
    TestClock clock;
    Window w(clock, false);
    QVERIFY(w.signInAsAgent());  // may view account info, may not edit or refresh profiles
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    QSignalSpy selected(s.item, SIGNAL(accountSelected(QString)));

    // A long press opens the menu for a card without a pointer position: in the middle of
    // the window, not beside the card.
    QVariantMap account = s.vm->accountMap(QStringLiteral("1003"));
    QMetaObject::invokeMethod(s.item, "showAccountContextMenu", Q_ARG(QVariant, account), Q_ARG(QVariant, QVariant()),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(s.item)));
    auto *menu = qobject_cast<QQuickItem *>(s.find("accountContextMenu"));
    QVERIFY(menu && menu->property("isOpen").toBool());
    auto *panel = qmltest::find<QQuickItem>(menu, "accountMenuPanel");
    QVERIFY(panel && menu->width() > panel->width());
    QVERIFY2(qAbs(panel->x() + panel->width() / 2 - menu->width() / 2) < 1, qPrintable(QString::number(panel->x())));

    s.vm->copyInfo(QStringLiteral("1001"));
    QCOMPARE(w.desktop->copiedTexts,
             (QStringList{"账号名称: pinnedone\nTikTok ID: tk_p1\n邮箱: p1@x.io\n地区: 美国\n状态: on\n"}));
    QCOMPARE(w.toasts().message(), QStringLiteral("已复制账号信息"));

    QVERIFY(!s.vm->checkEditProfile());
    QCOMPARE(w.toasts().kind(), QStringLiteral("warning"));
    QCOMPARE(w.toasts().message(), QStringLiteral("暂无编辑账号信息权限"));

    auto refresh = authtest::run(s.vm->refreshProfileTask(QStringLiteral("1003")));
    QVERIFY(settled(refresh));
    QCOMPARE(w.toasts().message(), QStringLiteral("暂无更新账号资料权限"));
    QCOMPARE(w.server.requestsTo(w.server.api(QStringLiteral("/tiktok/api/online/user/update"))).size(), 0);

    // Open chat: a signed-in but expired account gets the tip and is not selected.
    s.vm->openChat(QStringLiteral("1002"));
    QCOMPARE(selected.size(), 0);
    QCOMPARE(w.toasts().message(), QStringLiteral("pinnedtwo 当前不可执行该操作：账号已过期"));
    QCOMPARE(w.toasts().durationMs(), 3000);
    s.vm->openChat(QStringLiteral("1003"));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("1003"));

    // DM refresh refuses an account that is not normal-online before sending anything.
    auto blocked = authtest::run(s.vm->refreshDmCredentialTask(QStringLiteral("1004")));
    QVERIFY(settled(blocked));
    QCOMPARE(w.toasts().message(), QStringLiteral("Bobby Z 当前不可执行该操作：账号当前离线"));
  }

  // The DM line holder notifies often; the cards only hear of it when a shown value changed.
  void dmLineNoticesReachTheCardsOnlyOnChange() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    ZazIzoVIProvider &dm = w.dm();
    Sidebar s(*w.runtime);
    QSignalSpy dmChanged(s.vm, &AccountSidebarModel::dmChanged);
    dm.bindAccountProvider(w.accounts);
    QTRY_VERIFY(!s.vm->dmEntry(QStringLiteral("1003")).value("status").toString().isEmpty());
    const QString signature = s.vm->dmSignature();
    QVERIFY(signature.contains(QStringLiteral("1003|")));
    QVERIFY(dmChanged.size() >= 1);
    const int before = int(dmChanged.size());
    const int revision = s.vm->dmRevision();
    // A notice without a change of what is shown: nothing reaches the cards.
    QMetaObject::invokeMethod(&dm, "changed");
    QMetaObject::invokeMethod(&dm, "changed");
    QCOMPARE(int(dmChanged.size()), before);
    QCOMPARE(s.vm->dmRevision(), revision);
    // The list's cards read the entry of their account.
    const QVariantMap entry = s.vm->dmEntry(QStringLiteral("1003"));
    QVERIFY(entry.contains("line1RuntimeState"));
    QCOMPARE(entry.value("refreshing").toBool(), false);
    // An account without an entry gets empty texts.
    QCOMPARE(s.vm->dmEntry(QStringLiteral("nobody")).value("status").toString(), QString());
  }

  // Every card's DM values read as the sidebar's entry of its account, all six of them, and
  // a text that several accounts show is held once for all of them (the list and the sidebar
  // hold the same values).
  void dmValuesReadAsTheEntryAndShareTheirTexts() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    ZazIzoVIProvider &dm = w.dm();
    Sidebar s(*w.runtime);
    dm.bindAccountProvider(w.accounts);
    QTRY_VERIFY(!s.vm->dmEntry(QStringLiteral("1001")).value("status").toString().isEmpty());
    QTRY_VERIFY(!dm.isSyncingConnectable());
    QTRY_VERIFY(!s.vm->dmRecomputePending());
    AccountsListModel *model = s.vm->listModel();
    QHash<QString, QString> heldStatus;  // status text -> the first account's copy
    int shared = 0;
    for (int row = 0; row < model->count(); ++row) {
      const QString id = model->data(model->index(row), AccountsListModel::IdRole).toString();
      const QVariantMap line = model->data(model->index(row), AccountsListModel::DmLineRole).toMap();
      const QVariantMap entry = s.vm->dmEntry(id);
      QCOMPARE(line, entry);
      QCOMPARE(QStringList(line.keys()),
               (QStringList{"line1LastError", "line1RuntimeState", "message", "reason", "refreshing", "status"}));
      const QString status = line.value("status").toString();
      QVERIFY2(status.constData() == entry.value("status").toString().constData(), qPrintable(id));
      if (status.isEmpty()) continue;
      const auto first = heldStatus.constFind(status);
      if (first == heldStatus.cend()) {
        heldStatus.insert(status, status);
        continue;
      }
      QVERIFY2(first->constData() == status.constData(), qPrintable(id + QLatin1Char(' ') + status));
      ++shared;
    }
    QVERIFY(shared >= 1);  // the stand-in gives several accounts the same status
  }

  // A line change of one account recomputes and repaints that account's card only: every
  // dataChanged names one row of an account the DM line holder reported, for the DM role
  // only, and the sidebar computes no more values than the notices name. A change of the
  // account store computes nothing for accounts that stay listed.
  //
  // The window clock stands still while the reconnect is under way: the start-up pass left
  // reconcile passes waiting on that clock, and moving it while the stand-in answers would
  // run them (a forced snapshot sync, whose notice is for every account) whenever the
  // answer is slow. An accepted reconnect needs no time to pass.
  void aLineChangeOfOneAccountRepaintsItsCardOnly() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    ZazIzoVIProvider &dm = w.dm();
    Sidebar s(*w.runtime);
    dm.bindAccountProvider(w.accounts);
    QTRY_VERIFY(!s.vm->dmEntry(QStringLiteral("1001")).value("status").toString().isEmpty());
    QTRY_VERIFY(!dm.isSyncingConnectable());
    AccountsListModel *model = s.vm->listModel();
    const int row1001 = model->indexOfId(QStringLiteral("1001"));
    QVERIFY(row1001 >= 0);

    QSignalSpy rows(model, &QAbstractItemModel::dataChanged);
    QSignalSpy notices(&dm, &ZazIzoVIProvider::accountsChanged);
    const qint64 computedBefore = s.vm->dmRowComputations();
    const qint64 clockBefore = clock.nowMs();
    // The stand-in accepts the forced reconnect of a signed-in account.
    auto done = authtest::run(dm.reconnectAccount(QStringLiteral("1001")));
    QTRY_VERIFY(done->settled);
    QCOMPARE(clock.nowMs(), clockBefore);
    QCOMPARE(s.vm->dmEntry(QStringLiteral("1001")).value("reason").toString(), QStringLiteral("manual_reconnect"));
    QCOMPARE(model->data(model->index(row1001), AccountsListModel::DmLineRole).toMap().value("status").toString(),
             s.vm->dmEntry(QStringLiteral("1001")).value("status").toString());

    QSet<QString> named;
    qint64 expectedComputations = 0;
    for (const QList<QVariant> &notice : std::as_const(notices)) {
      QVERIFY2(!notice.at(1).toBool(), "a reconnect of one account reports that account, not all");
      for (const QString &id : notice.at(0).toStringList()) {
        named.insert(id);
        if (model->indexOfId(id) >= 0) ++expectedComputations;
      }
    }
    QVERIFY(named.contains(QStringLiteral("1001")));
    QCOMPARE(s.vm->dmRowComputations() - computedBefore, expectedComputations);
    QVERIFY(!rows.isEmpty());
    for (const QList<QVariant> &change : std::as_const(rows)) {
      const QModelIndex top = change.at(0).value<QModelIndex>();
      const QModelIndex bottom = change.at(1).value<QModelIndex>();
      QCOMPARE(bottom.row(), top.row());
      QVERIFY(named.contains(model->at(top.row()).id));
      QCOMPARE(change.at(2).value<QList<int>>(), QList<int>{AccountsListModel::DmLineRole});
    }

    // A badge change of the store: the listed accounts keep their computed values.
    const qint64 beforeBadge = s.vm->dmRowComputations();
    w.accounts->updateUnreadCount(QStringLiteral("1004"), 7);
    clock.advance(account_badges::kSaveAndNotifyDelayMs);
    accounttest::settle();
    QCOMPARE(model->at(model->indexOfId(QStringLiteral("1004"))).unreadCount, qint64(7));
    QCOMPARE(s.vm->dmRowComputations(), beforeBadge);
    QCOMPARE(s.vm->dmEntry(QStringLiteral("1001")).value("status").toString(),
             model->data(model->index(row1001), AccountsListModel::DmLineRole).toMap().value("status").toString());
  }

  // A badge notice of the store reaches the listed accounts' rows only: one dataChanged for
  // each changed row and no list or store notice of the sidebar. A change of activity that
  // moves an account takes the full pass. Either way every row shows what a sidebar made
  // afresh over the same store shows.
  void aBadgeNoticeShowsWhatAFreshSidebarShows_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("changedRows");  // of the kept sidebar; empty: the full pass
    QTest::newRow("unread count") << "" << "unread 1004" << QList<int>{3};
    QTest::newRow("notification count") << "" << "notification 1001" << QList<int>{0};
    QTest::newRow("two accounts") << "" << "unread 1005,notification 1002" << QList<int>{1, 4};
    QTest::newRow("an account the filter leaves out") << "on" << "unread 1004" << QList<int>{};
    QTest::newRow("an account the filter shows") << "on" << "unread 1003" << QList<int>{1};
    QTest::newRow("activity that keeps the place") << "" << "active 1003" << QList<int>{2};
    QTest::newRow("activity that moves the account") << "" << "active 1005" << QList<int>{-1};
  }
  void aBadgeNoticeShowsWhatAFreshSidebarShows() {
    QFETCH(QString, filter);
    QFETCH(QString, change);
    QFETCH(QList<int>, changedRows);
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    QVERIFY(s.vm);
    if (!filter.isEmpty()) s.vm->setStatusFilter(filter);
    AccountsListModel *kept = s.vm->listModel();
    QSignalSpy listed(s.vm, &AccountSidebarModel::listChanged);
    QSignalSpy stored(s.vm, &AccountSidebarModel::storeChanged);
    QSignalSpy rowsChanged(kept, &QAbstractItemModel::dataChanged);
    for (const QString &step : change.split(QLatin1Char(','))) {
      const QStringList words = step.split(QLatin1Char(' '));
      if (words.at(0) == QLatin1String("unread"))
        w.accounts->adjustUnreadCount(words.at(1), 5);
      else if (words.at(0) == QLatin1String("notification"))
        w.accounts->setNotificationCount(words.at(1), 3);
      else
        w.accounts->updateLastActiveAt(words.at(1), QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    }
    clock.advance(account_badges::kSaveAndNotifyDelayMs);
    accounttest::settle();
    const bool fullPass = changedRows == QList<int>{-1};
    QCOMPARE(listed.count(), fullPass ? 1 : 0);
    QCOMPARE(stored.count(), fullPass ? 1 : 0);
    if (!fullPass) {
      QList<int> rows;
      for (const QList<QVariant> &args : std::as_const(rowsChanged)) {
        QCOMPARE(args.at(0).value<QModelIndex>().row(), args.at(1).value<QModelIndex>().row());
        rows << args.at(0).value<QModelIndex>().row();
      }
      std::sort(rows.begin(), rows.end());
      QCOMPARE(rows, changedRows);
    }
    Sidebar fresh(*w.runtime);
    if (!filter.isEmpty()) fresh.vm->setStatusFilter(filter);
    AccountsListModel *made = fresh.vm->listModel();
    QCOMPARE(made->rowCount(), kept->rowCount());
    QCOMPARE(fresh.vm->filteredCount(), s.vm->filteredCount());
    QCOMPARE(fresh.vm->totalCount(), s.vm->totalCount());
    QCOMPARE(fresh.vm->pinnedCount(), s.vm->pinnedCount());
    QCOMPARE(fresh.vm->statusCounts(), s.vm->statusCounts());
    QCOMPARE(fresh.vm->onlineCount(), s.vm->onlineCount());
    for (int i = 0; i < kept->rowCount(); ++i) {
      QVariantMap a = made->get(i), b = kept->get(i);
      QCOMPARE(a.value("id"), b.value("id"));
      // The DM values come from a holder the fresh sidebar may still be asking.
      a.remove(QStringLiteral("dmLine"));
      b.remove(QStringLiteral("dmLine"));
      QCOMPARE(a, b);
      QCOMPARE(s.vm->filteredAccounts().at(i).id, kept->at(i).id);
    }
  }

  // The DM values a sidebar keeps across a change of the store or of its filters are those a
  // sidebar made afresh over the same store shows: row by row, and in the signature.
  void dmValuesAfterAChangeMatchAFreshSidebar_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("unread count") << "unread";
    QTest::newRow("notification count") << "notification";
    QTest::newRow("status filter") << "filter";
    QTest::newRow("filter, then a count, then cleared") << "filter-count-clear";
  }
  void dmValuesAfterAChangeMatchAFreshSidebar() {
    QFETCH(QString, change);
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    ZazIzoVIProvider &dm = w.dm();
    Sidebar s(*w.runtime);
    dm.bindAccountProvider(w.accounts);
    QTRY_VERIFY(!s.vm->dmEntry(QStringLiteral("1003")).value("status").toString().isEmpty());
    QTRY_VERIFY(!dm.isSyncingConnectable());
    const auto storeNotice = [&] {
      clock.advance(account_badges::kSaveAndNotifyDelayMs);
      accounttest::settle();
    };
    if (change == QLatin1String("unread")) {
      w.accounts->updateUnreadCount(QStringLiteral("1004"), 7);
      storeNotice();
    } else if (change == QLatin1String("notification")) {
      w.accounts->setNotificationCount(QStringLiteral("1003"), 4);
      storeNotice();
    } else if (change == QLatin1String("filter")) {
      s.vm->setStatusFilter(QStringLiteral("on"));
    } else {
      s.vm->setStatusFilter(QStringLiteral("on"));
      w.accounts->updateUnreadCount(QStringLiteral("1003"), 2);
      storeNotice();
      s.vm->clearAllFilters();
    }
    Sidebar fresh(*w.runtime);
    fresh.vm->setStatusFilter(s.vm->statusFilter());
    AccountsListModel *kept = s.vm->listModel();
    AccountsListModel *made = fresh.vm->listModel();
    QTRY_COMPARE(made->rowCount(), kept->rowCount());
    QVERIFY(kept->rowCount() > 0);
    QTRY_COMPARE(fresh.vm->dmSignature(), s.vm->dmSignature());
    for (int i = 0; i < kept->rowCount(); ++i) {
      QCOMPARE(made->at(i).id, kept->at(i).id);
      QCOMPARE(made->data(made->index(i), AccountsListModel::DmLineRole).toMap(),
               kept->data(kept->index(i), AccountsListModel::DmLineRole).toMap());
    }
  }

  // A notice for every account walks a long list a slice a turn, so the window keeps drawing
  // between slices; a newer notice starts the walk again from the top, and the walk ends
  // with one change notice at most (none when nothing changed).
  void aNoticeForEveryAccountIsWalkedInSlices() {
    constexpr int kAccounts = AccountSidebarModel::kDmRecomputeSlice * 2 + 500;
    TestClock clock;
    Window w(clock);
    w.scriptList(signedOutRows(kAccounts, 50'000));
    QVERIFY(w.load());
    ZazIzoVIProvider &dm = w.dm();
    std::unique_ptr<QObject> model = qmltest::createFromText(*w.runtime, "import Ravovod\nAccountSidebarModel { }");
    auto *vm = qobject_cast<AccountSidebarModel *>(model.get());
    QVERIFY(vm);
    dm.bindAccountProvider(w.accounts);
    QTRY_VERIFY_WITH_TIMEOUT(!dm.connectableAccounts().isEmpty() && !dm.isSyncingConnectable(), 60'000);
    QTRY_VERIFY(!vm->dmRecomputePending());

    QSignalSpy changed(vm, &AccountSidebarModel::dmChanged);
    const qint64 before = vm->dmRowComputations();
    // Notices naming accounts may still arrive; a listed one costs one more value each.
    QSignalSpy notices(&dm, &ZazIzoVIProvider::accountsChanged);
    emit dm.accountsChanged({}, true);
    QCOMPARE(vm->dmRowComputations() - before, qint64(AccountSidebarModel::kDmRecomputeSlice));
    QVERIFY(vm->dmRecomputePending());
    emit dm.accountsChanged({}, true);
    QCOMPARE(vm->dmRowComputations() - before, qint64(AccountSidebarModel::kDmRecomputeSlice) * 2);
    QTRY_VERIFY(!vm->dmRecomputePending());
    // The first walk stopped where the second began; the second computed every account once.
    qint64 named = 0;
    for (const QList<QVariant> &notice : std::as_const(notices).mid(2)) {
      QVERIFY2(!notice.at(1).toBool(), "no other notice for every account while the clock stands still");
      for (const QString &id : notice.at(0).toStringList())
        if (vm->listModel()->indexOfId(id) >= 0) ++named;
    }
    QCOMPARE(vm->dmRowComputations() - before, qint64(AccountSidebarModel::kDmRecomputeSlice) + kAccounts + named);
    if (named == 0) QCOMPARE(changed.count(), 0);
  }

  // A long first list shows at once; its DM values beyond the first slice follow a slice a
  // turn, and every row ends with the values the DM line holder gives.
  void aLongFirstListGetsItsDmValuesInSlices() {
    constexpr int kAccounts = AccountSidebarModel::kDmRecomputeSlice * 2 + 500;
    TestClock clock;
    Window w(clock);
    w.scriptList(signedOutRows(kAccounts, 60'000));
    QVERIFY(w.load());
    std::unique_ptr<QObject> model = qmltest::createFromText(*w.runtime, "import Ravovod\nAccountSidebarModel { }");
    auto *vm = qobject_cast<AccountSidebarModel *>(model.get());
    QVERIFY(vm);
    AccountsListModel *list = vm->listModel();
    QCOMPARE(list->rowCount(), kAccounts);
    QCOMPARE(vm->dmRowComputations(), qint64(AccountSidebarModel::kDmRecomputeSlice));
    QVERIFY(list->hasDmLine(AccountSidebarModel::kDmRecomputeSlice - 1));
    QVERIFY(!list->hasDmLine(AccountSidebarModel::kDmRecomputeSlice));
    QVERIFY(vm->dmRecomputePending());
    QSignalSpy changed(vm, &AccountSidebarModel::dmChanged);
    QTRY_VERIFY(!vm->dmRecomputePending());
    QCOMPARE(changed.count(), 1);  // one notice for the walk's rows
    for (int row = 0; row < kAccounts; ++row) QVERIFY2(list->hasDmLine(row), qPrintable(QString::number(row)));
    for (const int row : {0, AccountSidebarModel::kDmRecomputeSlice, kAccounts - 1}) {
      const QString id = list->at(row).id;
      QCOMPARE(list->data(list->index(row), AccountsListModel::DmLineRole).toMap(), vm->dmEntry(id));
    }
    QVERIFY(vm->dmRowComputations() >= kAccounts);
  }

  // The menu's choices reach the sidebar's handlers (pin and open need no permission).
  void menuChoicesReachTheSidebarHandlers() {
    TestClock clock;
    Window w(clock);
    w.scriptList(kRows);
    QVERIFY(w.load());
    Sidebar s(*w.runtime);
    QSignalSpy selected(s.item, SIGNAL(accountSelected(QString)));
    // The menu is made on its first use.
    QVERIFY(!s.find("accountContextMenu"));
    QObject *menu = nullptr;
    auto showFor = [&](const QString &id) {
      QMetaObject::invokeMethod(s.item, "showAccountContextMenu", Q_ARG(QVariant, s.vm->accountMap(id)),
                                Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()));
      menu = s.find("accountContextMenu");
      QVERIFY(menu && menu->property("isOpen").toBool());
    };
    showFor(QStringLiteral("1003"));
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, QStringLiteral("pin")));
    QVERIFY(!menu->property("isOpen").toBool());
    QTRY_VERIFY(w.accounts->getAccountById("1003")->isPinned);
    QTRY_COMPARE(w.toasts().message(), QStringLiteral("已顶置"));

    showFor(QStringLiteral("1002"));  // signed in but expired
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, QStringLiteral("open")));
    QCOMPARE(selected.size(), 0);
    QCOMPARE(w.toasts().message(), QStringLiteral("pinnedtwo 当前不可执行该操作：账号已过期"));
    showFor(QStringLiteral("1001"));
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, QStringLiteral("open")));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("1001"));
  }

  void supervisorRefreshesProfilesAndCopiesInEnglish() {
    TestClock clock;
    Window w(clock, false);
    QVERIFY(w.signInAsSupervisor());
    w.scriptList(kRows);
    QVERIFY(w.load());
    const UiLanguage english(true);
    Sidebar s(*w.runtime);
    auto refresh = authtest::run(s.vm->refreshProfileTask(QStringLiteral("1003")));
    QVERIFY(settled(refresh));
    QCOMPARE(w.server.requestsTo(w.server.api(QStringLiteral("/tiktok/api/online/user/update"))).size(), 1);
    QCOMPARE(w.toasts().message(), QStringLiteral("Account profile update submitted."));
    QVERIFY(s.vm->checkEditProfile());
    s.vm->copyInfo(QStringLiteral("1004"));
    QCOMPARE(w.desktop->copiedTexts.last(),
             QStringLiteral("Account Name: Bobby Z\nTikTok ID: \nEmail: N/A\nRegion: N/A\nStatus: off\n"));
    QCOMPARE(w.toasts().message(), QStringLiteral("Account information copied."));
  }
};

QTEST_MAIN(AccountSidebarTest)
#include "tst_account_sidebar.moc"
