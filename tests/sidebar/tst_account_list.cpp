// The optimized account list in a real (offscreen) window: recycled cards over 1,000
// accounts, a badge change that repaints one card only, the pinned group and its divider,
// drag handles, drops worked out from pointer positions, and the empty states.
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "core/providers/accounts_list_model.h"
#include "features/accounts/account_card/account_card_presenter.h"
#include "sidebar_fixture.h"
#include "test_language.h"

using namespace sidebartest;

namespace {

QList<Account> makeAccounts(int count, int pinned) {
  QList<Account> list;
  for (int i = 0; i < count; ++i) {
    json::object row;
    row["id"] = std::to_string(5000 + i);
    row["name"] = "account_" + std::to_string(i);
    row["status"] = i % 3 ? "on" : "off";
    row["isLoggedIn"] = i % 3 != 0;
    row["isPinned"] = i < pinned;
    row["unread_count"] = i % 7;
    list << Account::fromJson(row);
  }
  return list;
}

// Incubation that moves only when the test says so.
class StepIncubation : public QQmlIncubationController {};

struct ListHost {
  QQuickWindow window;
  AccountsListModel model;
  std::unique_ptr<QObject> root;
  QQuickItem *list = nullptr;
  QQmlEngine *engine = nullptr;

  // `incubation`: the engine's incubation controller while the host lives (none: what is
  // made asynchronously is made at once, as in a test engine).
  ListHost(WindowRuntime &rt, const QList<Account> &accounts, const QVariantMap &props = {},
           QQmlIncubationController *incubation = nullptr) {
    if (incubation) {
      engine = rt.engine();
      engine->setIncubationController(incubation);
    }
    model.setAccounts(accounts);
    root =
        qmltest::createFromText(rt, "import QtQuick\nimport Ravovod\nOptimizedAccountList { width: 280; height: 700 }");
    if (!root) return;
    list = qobject_cast<QQuickItem *>(root.get());
    list->setProperty("listModel", QVariant::fromValue(&model));
    int pinned = 0;
    for (const Account &a : accounts)
      if (a.isPinned) ++pinned;
    list->setProperty("pinnedCount", pinned);
    for (auto it = props.cbegin(); it != props.cend(); ++it) list->setProperty(it.key().toUtf8(), it.value());
    window.resize(280, 700);
    list->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }
  ~ListHost() {
    root.reset();
    if (engine) engine->setIncubationController(nullptr);
  }
  QQuickItem *view() const { return qmltest::find<QQuickItem>(list, "accountListView"); }
  QQuickItem *card(int row) const {
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(view(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
    return item;
  }
  int created() const { return list->property("createdDelegates").toInt(); }
  int reused() const { return list->property("reusedDelegates").toInt(); }
  int computeCountOf(int row) const {
    QQuickItem *c = card(row);
    auto *p = c ? c->property("presenter").value<AccountCardPresenter *>() : nullptr;
    return p ? p->computeCount() : -1;
  }
  bool handleShown(int row) const {
    QQuickItem *c = card(row);
    auto *h = c ? qmltest::find<QQuickItem>(c, "cardDragHandle") : nullptr;
    return h && h->isVisible();
  }
  // The made cards shown against the view's span: each row whose card is shown while out of
  // the view, or hidden while in it (with `allShown`: every made card is to be shown); "" when
  // none. `hiddenCount` gets the made cards that are hidden.
  QString cardsShownOutsideTheView(bool allShown, int *hiddenCount) const {
    QQuickItem *v = view();
    const qreal top = v->property("contentY").toReal(), bottom = top + v->height();
    QStringList wrong;
    *hiddenCount = 0;
    for (int row = 0; row < model.rowCount(QModelIndex()); ++row) {
      QQuickItem *c = card(row);
      if (!c) continue;
      const bool inView = c->y() < bottom && c->y() + c->height() > top;
      if (!c->isVisible()) ++*hiddenCount;
      if (c->isVisible() != (allShown || inView))
        wrong << QStringLiteral("row %1 (y %2..%3, view %4..%5) %6")
                     .arg(row)
                     .arg(c->y())
                     .arg(c->y() + c->height())
                     .arg(top)
                     .arg(bottom)
                     .arg(c->isVisible() ? "shown" : "hidden");
    }
    return wrong.join(", ");
  }
  // The scene y of a point in a card: `part` 0.25 upper half, 0.75 lower half.
  qreal sceneYIn(int row, qreal part) const {
    QQuickItem *c = card(row);
    const qreal inset = c->property("topInset").toReal();
    return c->mapToScene(QPointF(0, inset + (c->height() - inset) * part)).y();
  }
};

// Headers of the "Other accounts" divider that are drawn.
int countDividers(QQuickItem *item) {
  int n = item->objectName() == QLatin1String("accountGroupDivider") && item->isVisible() && item->height() > 0 ? 1 : 0;
  for (QQuickItem *child : item->childItems()) n += countDividers(child);
  return n;
}
int visibleDividers(const ListHost &h) {
  return countDividers(h.view()->property("contentItem").value<QQuickItem *>());
}

}  // namespace

class AccountListTest : public QObject {
  Q_OBJECT
 private slots:
  void aBadgeChangeRepaintsOneCardOfAThousand() {
    TestClock clock;
    Window w(clock);
    QList<Account> accounts = makeAccounts(1000, 3);
    ListHost h(*w.runtime, accounts);
    QTRY_VERIFY(h.created() > 0);
    const int created = h.created();
    QVERIFY2(created < 40, qPrintable(QString::number(created)));  // only what is in sight
    const int before3 = h.computeCountOf(5), before4 = h.computeCountOf(6);
    QVERIFY(before3 > 0 && before4 > 0);

    QSignalSpy changed(&h.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&h.model, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&h.model, &QAbstractItemModel::rowsMoved);
    Account::Changes badge;
    badge.unreadCount = 42;
    accounts[5] = accounts[5].copyWith(badge);
    h.model.setAccounts(accounts);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 5);
    QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 5);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(h.computeCountOf(5), before3 + 1);
    QCOMPARE(h.computeCountOf(6), before4);
    QCOMPARE(h.created(), created);
    QCOMPARE(qmltest::textOf(qmltest::find(h.card(5), "cardUnreadBadge"), "pillText"), QStringLiteral("42"));
  }

  // A card works out what it shows once when the list makes it, however many of its inputs
  // the list sets, and once when its account's DM line changes, however many of the line's
  // values changed.
  void aCardComputesOncePerChange() {
    TestClock clock;
    Window w(clock);
    ListHost h(*w.runtime, makeAccounts(30, 2));
    QTRY_VERIFY(h.card(5));
    for (int row = 0; row <= 5; ++row) QCOMPARE(h.computeCountOf(row), 1);

    h.model.setDmLine(5, AccountDmLine{.status = QStringLiteral("connecting"),
                                       .reason = QStringLiteral("proxy_unavailable"),
                                       .message = QStringLiteral("直连已连接"),
                                       .line1RuntimeState = QStringLiteral("running"),
                                       .line1LastError = QStringLiteral("timeout"),
                                       .refreshing = false});
    QCOMPARE(h.computeCountOf(5), 2);
    QCOMPARE(h.computeCountOf(4), 1);
    QCOMPARE(h.computeCountOf(6), 1);
    QCOMPARE(qmltest::find(h.card(5), "cardTag_dm")->property("text").toString(), QStringLiteral("代理异常(直连)"));
    h.model.setDmLine(5, AccountDmLine{.status = QStringLiteral("connecting"), .refreshing = true});
    QCOMPARE(h.computeCountOf(5), 3);
    QCOMPARE(qmltest::find(h.card(5), "cardTag_dm")->property("text").toString(), QStringLiteral("DM刷新中"));
  }

  // Where the engine incubates (the workstation's window does), the list makes its cards at
  // once and what they draw (picture, name, marks, pin button, second line, tags) in the
  // frames after; the cards then look as cards made in one go do, to the pixel, height
  // included.
  void cardContentsArriveAfterTheCards() {
    TestClock clock;
    Window w(clock);
    const QList<Account> accounts = makeAccounts(40, 2);
    QList<qreal> heights;
    QImage madeAtOnce;
    {
      ListHost made(*w.runtime, accounts);
      QTRY_VERIFY(made.card(5));
      for (int row = 0; row <= 5; ++row) heights << made.card(row)->height();
      madeAtOnce = qmltest::settledPicture(&made.window);
    }
    StepIncubation incubation;
    ListHost h(*w.runtime, accounts, {}, &incubation);
    QTRY_VERIFY(h.card(5));
    const auto contents = [&h](int row) {
      QObject *loader = qmltest::find(h.card(row), "cardDetails");
      return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    };
    for (int row = 0; row <= 5; ++row) {
      QVERIFY(!contents(row));
      QVERIFY(!qmltest::find(h.card(row), "cardPrimaryLine"));
      QVERIFY(!qmltest::find(h.card(row), "cardAvatar"));
      QVERIFY(!qmltest::find(h.card(row), "cardTag_status"));
    }
    QVERIFY(incubation.incubatingObjectCount() > 0);

    for (int turn = 0; turn < 100 && incubation.incubatingObjectCount() > 0; ++turn) {
      incubation.incubateFor(5);
      QCoreApplication::processEvents();
    }
    QCOMPARE(incubation.incubatingObjectCount(), 0);
    QTRY_COMPARE(h.card(5)->height(), heights.at(5));
    for (int row = 0; row <= 5; ++row) {
      QVERIFY(contents(row));
      QCOMPARE(h.card(row)->height(), heights.at(row));
      QCOMPARE(qmltest::textOf(h.card(row), "cardPrimaryLine"), QStringLiteral("account_%1").arg(row));
      QVERIFY(isShown(h.card(row), "cardAvatar"));
      QVERIFY(isShown(h.card(row), "cardTag_status"));
      QVERIFY(isShown(h.card(row), "cardPinButton"));
    }
    QVERIFY(isShown(h.card(3), "cardUnreadBadge"));  // row 3: three unread
    // The cards' column, short of the scroll bar (shown for a while once the list's content
    // has grown, which the cards made in one go never did).
    const QImage incubated = qmltest::settledPicture(&h.window);
    QCOMPARE(incubated.size(), madeAtOnce.size());
    auto *bar = qmltest::find<QQuickItem>(h.list, "accountListScrollBar");
    QVERIFY(bar);
    const int cardsWidth = int(bar->mapToScene(QPointF(0, 0)).x());
    QVERIFY(cardsWidth > 200);
    const QRect cards(0, 0, cardsWidth, incubated.height());
    QVERIFY(incubated.copy(cards) == madeAtOnce.copy(cards));
  }

  void scrollingRecyclesCards() {
    TestClock clock;
    Window w(clock);
    ListHost h(*w.runtime, makeAccounts(1000, 0));
    QTRY_VERIFY(h.created() > 0);
    QQuickItem *view = h.view();
    for (int step = 1; step <= 10; ++step) {
      view->setProperty("contentY", step * 2000);
      QTest::qWait(1);
    }
    QTRY_VERIFY(h.reused() > 0);
    QVERIFY2(h.created() < 80, qPrintable(QString::number(h.created())));
    // A recycled card shows its new row.
    const int first = view->property("contentY").toInt() > 0 ? -1 : 0;
    Q_UNUSED(first);
    int row = -1;
    QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 100),
                              Q_ARG(qreal, view->property("contentY").toReal() + 100));
    QVERIFY(row > 100);
    QCOMPARE(qmltest::textOf(h.card(row), "cardPrimaryLine"), QStringLiteral("account_%1").arg(row));
  }

  // The cards the list keeps made beyond its view are out of the scene until they scroll into
  // it (a card partly in the view is shown), and show their rows when they do; while a card is
  // dragged every made card is shown.
  void cardsBeyondTheViewLeaveTheScene() {
    TestClock clock;
    Window w(clock);
    ListHost h(*w.runtime, makeAccounts(1000, 0), {{"reorderEnabled", true}});
    QTRY_VERIFY(h.created() > 0);
    QQuickItem *view = h.view();
    int hidden = 0;
    for (const qreal contentY : {0.0, 3000.0, 3030.0, 2800.0, 0.0}) {
      view->setProperty("contentY", contentY);
      // Once the list has filled its cache buffer beyond the view.
      QTRY_VERIFY(h.cardsShownOutsideTheView(false, &hidden).isEmpty() && hidden > 0);
      QCOMPARE(h.cardsShownOutsideTheView(false, &hidden), QString());
      int row = -1;
      QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 100),
                                Q_ARG(qreal, contentY + view->height() - 4));
      QVERIFY(row >= 0);
      QVERIFY(h.card(row)->isVisible());
      QCOMPARE(qmltest::textOf(h.card(row), "cardPrimaryLine"), QStringLiteral("account_%1").arg(row));
    }
    QMetaObject::invokeMethod(h.card(1), "dragStarted", Q_ARG(qreal, h.sceneYIn(1, 0.5)));
    QVERIFY(h.list->property("dragging").toBool());
    QCOMPARE(h.cardsShownOutsideTheView(true, &hidden), QString());
    QCOMPARE(hidden, 0);
    QMetaObject::invokeMethod(h.card(1), "dragEnded", Q_ARG(qreal, -1.0));
    QVERIFY(!h.list->property("dragging").toBool());
    QCOMPARE(h.cardsShownOutsideTheView(false, &hidden), QString());
    QVERIFY(hidden > 0);
  }

  // The scroll bar is drawn only when the cards overflow, and then only while the list is
  // scrolled or pointed at.
  void scrollBarOnlyWhileScrollingOrHovered_data() {
    QTest::addColumn<int>("accounts");
    QTest::addColumn<bool>("overflow");
    QTest::newRow("two cards fit") << 2 << false;
    QTest::newRow("forty overflow") << 40 << true;
  }
  void scrollBarOnlyWhileScrollingOrHovered() {
    QFETCH(int, accounts);
    QFETCH(bool, overflow);
    TestClock clock;
    Window w(clock);
    ListHost h(*w.runtime, makeAccounts(accounts, 0));
    QTRY_VERIFY(h.created() > 0);
    auto *bar = qmltest::find<QQuickItem>(h.list, "accountListScrollBar");
    QVERIFY(bar);
    bar->setProperty("pointerOver", false);     // the test pointer may rest over the list
    QVERIFY(!bar->property("shown").toBool());  // at rest, nothing drawn
    bar->setProperty("pointerOver", true);
    QCOMPARE(bar->property("shown").toBool(), overflow);
    bar->setProperty("pointerOver", false);
    bar->setProperty("active", true);  // what scrolling does
    QCOMPARE(bar->property("shown").toBool(), overflow);
    bar->setProperty("active", false);
    QVERIFY(!bar->property("shown").toBool());
    // Folded to the avatar rail: never.
    h.list->setProperty("isExpanded", false);
    bar->setProperty("active", true);
    QVERIFY(!bar->property("shown").toBool());
  }

  void pinnedGroupDividerAndHandles_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pinned");
    QTest::addColumn<bool>("reorder");
    QTest::addColumn<bool>("divider");
    QTest::addColumn<int>("handles");
    QTest::newRow("two pinned, three others") << 5 << 2 << true << true << 3;
    QTest::newRow("none pinned") << 3 << 0 << true << false << 3;
    QTest::newRow("all pinned") << 3 << 3 << true << false << 0;
    QTest::newRow("filters active: no handles") << 5 << 2 << false << true << 0;
  }
  void pinnedGroupDividerAndHandles() {
    QFETCH(int, count);
    QFETCH(int, pinned);
    QFETCH(bool, reorder);
    QFETCH(bool, divider);
    QFETCH(int, handles);
    TestClock clock;
    Window w(clock);
    ListHost h(*w.runtime, makeAccounts(count, pinned), {{"reorderEnabled", reorder}});
    QTRY_VERIFY(h.card(count - 1));
    QCOMPARE(h.list->property("dividerShown").toBool(), divider);
    QCOMPARE(visibleDividers(h), divider ? 1 : 0);
    // Filled after the list was made (as the sidebar fills it): still one divider.
    h.model.setAccounts({});
    h.model.setAccounts(makeAccounts(count, 0));
    QTRY_VERIFY(h.card(count - 1));
    h.model.setAccounts(makeAccounts(count, pinned));  // pins arrive as row changes
    QTRY_VERIFY(h.card(count - 1));
    QTest::qWait(20);
    QCOMPARE(visibleDividers(h), divider ? 1 : 0);
    if (divider) {
      QCOMPARE(qmltest::textOf(h.card(pinned), "accountGroupDividerLabel"), QStringLiteral("其他账号"));
      // Between the groups: above the first of the other accounts.
      QCOMPARE(h.card(pinned)->property("groupLabel").toString(), QStringLiteral("其他账号"));
      QCOMPARE(h.card(pinned - 1)->property("groupLabel").toString(), QString());
      QCOMPARE(h.card(pinned)->property("topInset").toReal(), 32.0);
    }
    int shown = 0;
    for (int i = 0; i < count; ++i) shown += h.handleShown(i) ? 1 : 0;
    QCOMPARE(shown, handles);
  }

  void sidebarOverTheDemoAccountsDrawsOneDivider() {
    TestClock clock;
    Window w(clock);
    QQuickWindow window;
    auto root = qmltest::createFromText(*w.runtime,
                                        "import QtQuick\nimport Ravovod\nAccountSidebar { width: 280; height: 760;"
                                        " animationDuration: 0 }");
    QVERIFY(root);
    auto *bar = qobject_cast<QQuickItem *>(root.get());
    window.resize(300, 780);
    bar->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(w.load());
    auto *list = qmltest::find<QQuickItem>(bar, "optimizedAccountList");
    QVERIFY(list->property("pinnedCount").toInt() > 0);
    QTRY_VERIFY(list->property("createdDelegates").toInt() > 3);
    QTest::qWait(50);
    auto *view = qmltest::find<QQuickItem>(list, "accountListView");
    QCOMPARE(countDividers(view->property("contentItem").value<QQuickItem *>()), 1);
  }

  // Drags by the handle, dropped over a point of another card.
  void dropsFromPointerPositions_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pinned");
    QTest::addColumn<int>("dragRow");
    QTest::addColumn<int>("overRow");
    QTest::addColumn<qreal>("part");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("warning");
    QTest::newRow("first below the third") << 3 << 0 << 0 << 2 << 0.75 << 0 << 2 << QString();
    QTest::newRow("first unpinned below the next") << 5 << 2 << 2 << 3 << 0.75 << 2 << 3 << QString();
    QTest::newRow("last unpinned above the first unpinned") << 5 << 2 << 4 << 2 << 0.25 << 4 << 2 << QString();
    QTest::newRow("below the last pinned: ignored") << 5 << 2 << 3 << 1 << 0.75 << -1 << -1 << QString();
    QTest::newRow("on the divider: ignored") << 5 << 2 << 4 << 2 << -0.1 << -1 << -1 << QString();
    QTest::newRow("above a pinned account: refused")
        << 5 << 2 << 3 << 1 << 0.25 << -1 << -1 << QStringLiteral("无法移动到顶置区域，请先取消其他账号的顶置");
  }
  void dropsFromPointerPositions() {
    QFETCH(int, count);
    QFETCH(int, pinned);
    QFETCH(int, dragRow);
    QFETCH(int, overRow);
    QFETCH(qreal, part);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, warning);
    TestClock clock;
    Window w(clock);
    ListHost h(*w.runtime, makeAccounts(count, pinned), {{"reorderEnabled", true}});
    QTRY_VERIFY(h.card(count - 1));
    QSignalSpy asked(h.list, SIGNAL(reorderRequested(int, int)));
    QQuickItem *dragged = h.card(dragRow);
    QMetaObject::invokeMethod(dragged, "dragStarted", Q_ARG(qreal, h.sceneYIn(dragRow, 0.5)));
    QVERIFY(h.list->property("dragging").toBool());
    QVERIFY(qmltest::find(h.list, "accountDragProxy"));
    const qreal y = h.sceneYIn(overRow, part);
    QMetaObject::invokeMethod(dragged, "dragMoved", Q_ARG(qreal, y));
    QMetaObject::invokeMethod(dragged, "dragEnded", Q_ARG(qreal, y));
    QVERIFY(!h.list->property("dragging").toBool());
    if (from < 0) {
      QCOMPARE(asked.size(), 0);
    } else {
      QCOMPARE(asked.size(), 1);
      QCOMPARE(asked.first().at(0).toInt(), from);
      QCOMPARE(asked.first().at(1).toInt(), to);
    }
    if (!warning.isEmpty()) QCOMPARE(w.toasts().message(), warning);
  }

  void emptyStates_data() {
    QTest::addColumn<bool>("filters");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("button");
    QTest::newRow("no accounts") << false << true << false << "inbox"
                                 << "暂无账号" << false;
    QTest::newRow("no accounts en") << false << true << true << "inbox"
                                    << "No accounts yet" << false;
    QTest::newRow("no match") << true << true << false << "search_off"
                              << "没有符合条件的账号" << true;
    QTest::newRow("no match en") << true << true << true << "search_off"
                                 << "No matching accounts" << true;
    QTest::newRow("rail: icon only") << true << false << false << "search_off"
                                     << "" << false;
  }
  void emptyStates() {
    QFETCH(bool, filters);
    QFETCH(bool, expanded);
    QFETCH(bool, english);
    QFETCH(QString, icon);
    QFETCH(QString, title);
    QFETCH(bool, button);
    TestClock clock;
    Window w(clock);
    const UiLanguage language(english);
    ListHost h(*w.runtime, {}, {{"hasActiveFilters", filters}, {"isExpanded", expanded}});
    QVERIFY(isShown(h.list, "accountListEmpty"));
    QCOMPARE(qmltest::find(h.list, "accountListEmptyIcon")->property("name").toString(), icon);
    QCOMPARE(isShown(h.list, "accountListEmptyTitle"), !title.isEmpty());
    if (!title.isEmpty()) QCOMPARE(qmltest::textOf(h.list, "accountListEmptyTitle"), title);
    QCOMPARE(isShown(h.list, "accountListClearFilters"), button);
  }
};

QTEST_MAIN(AccountListTest)
#include "tst_account_list.moc"
