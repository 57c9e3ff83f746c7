// The session list screen headless, in a window of its own over the stand-in: search and
// its badge, the status bar, the filter sheet's counts and chips, the pin with its snack
// bars, the menu, the error view with Retry and the empty views.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "../accounts/account_fixture.h"
#include "core/providers/session_provider.h"
#include "core/theme/app_theme_qml.h"
#include "features/sessions/session_list_state.h"
#include "qml_test_util.h"
#include "test_language.h"

namespace {

QString cookie() { return QStringLiteral("cookie=") + QString(60, QLatin1Char('x')); }

// Five sessions: two online (one signed in, in 华东), one expired, one banned business
// account with a suspicious alias, one offline.
QByteArray rows() {
  return QStringLiteral(
             "[{\"id\":1,\"name\":\"alpha\",\"status\":\"on\",\"areaName\":\"华东\",\"param\":\"%1\",\"tkId\":\"ALPHA_tt\"},"
             "{\"id\":2,\"name\":\"beta\",\"status\":\"on\",\"email\":\"beta@shop.io\"},"
             "{\"id\":3,\"name\":\"gamma\",\"status\":\"expired\",\"labelName\":\"VIP\"},"
             "{\"id\":4,\"name\":\"delta\",\"alias\":\"user12345678901\",\"status\":\"ban\",\"type\":\"business\"},"
             "{\"id\":5,\"name\":\"eps\",\"status\":\"off\",\"areaName\":\"US\"}]")
      .arg(cookie())
      .toUtf8();
}

// Sessions 1 to `count`: the odd ones online, the even ones offline, every third with an
// area; a chip of either status keeps every other one.
QByteArray alternating(int count) {
  QByteArray many = "[";
  for (int id = 1; id <= count; ++id) {
    if (id > 1) many += ",";
    many += QStringLiteral("{\"id\":%1,\"name\":\"n%1\",\"status\":\"%2\",\"areaName\":\"%3\"}")
                .arg(id)
                .arg(id % 2 ? QStringLiteral("on") : QStringLiteral("off"))
                .arg(id % 3 ? QString() : QStringLiteral("A%1").arg(id))
                .toUtf8();
  }
  return many + "]";
}

struct Screen : accounttest::Fixture {
  std::unique_ptr<QObject> window;
  QQuickWindow *quickWindow = nullptr;
  QObject *screen = nullptr;
  SessionListState *state = nullptr;
  SessionProvider *store = nullptr;

  // `list` empty: the scripts stay as the test set them.
  bool open(const QByteArray &list = rows()) {
    if (!list.isEmpty()) scriptList(list);
    signIn();
    store = &runtime->service<SessionProvider>();
    window = qmltest::createFromText(*runtime,
                                     "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                     "Window { visible: true; width: 720; height: 900\n"
                                     "  SessionListScreen { objectName: \"screenUnderTest\"; anchors.fill: parent } }");
    if (!window) return false;
    quickWindow = qobject_cast<QQuickWindow *>(window.get());
    if (!QTest::qWaitForWindowExposed(quickWindow)) return false;
    screen = qmltest::find(window.get(), QStringLiteral("screenUnderTest"));
    state = screen ? screen->property("listState").value<SessionListState *>() : nullptr;
    return state && QTest::qWaitFor([&] { return listRequests() > 0 && !store->isLoading(); }, 10'000);
  }
  QQuickItem *item(const QString &name) const { return qmltest::find<QQuickItem>(window.get(), name); }
  bool shown(const QString &name) const {
    QQuickItem *i = item(name);
    return i && i->isVisible();
  }
  QString text(const QString &name) const { return qmltest::textOf(window.get(), name); }
  QString textIn(const QString &parent, const QString &child) const {
    QObject *p = qmltest::find(window.get(), parent);
    return p ? qmltest::textOf(p, child) : QString();
  }
  void click(const QString &name) {
    QQuickItem *i = item(name);
    QVERIFY2(i && i->isVisible(), qPrintable(name));
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, qmltest::centreInScene(i));
    accounttest::settle();
  }
  void type(const QString &text) {
    QQuickItem *field = item(QStringLiteral("sessionSearchField"));
    field->setProperty("text", text);
    accounttest::settle();
  }
  // The card the list has made for `row`, if any.
  QQuickItem *cardAt(int row) const {
    QQuickItem *card = nullptr;
    QMetaObject::invokeMethod(item(QStringLiteral("sessionList")), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card),
                              Q_ARG(int, row));
    return card;
  }
  QList<qint64> shownIds() const {
    QList<qint64> ids;
    for (const Session &s : store->filteredModel()->rows()) ids << s.id;
    return ids;
  }
};

}  // namespace

class TestSessionScreen : public QObject {
  Q_OBJECT

 private slots:
  // The cards in the store's order with their chips and markers.
  void listsTheCards() {
    Screen s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.shown(QStringLiteral("sessionList")));
    QCOMPARE(s.text(QStringLiteral("sessionsTitle")), QStringLiteral("会话列表"));
    QTRY_VERIFY(s.item(QStringLiteral("sessionCard_1")));
    QVERIFY(s.textIn(QStringLiteral("sessionCard_1"), QStringLiteral("cardInitial")) == QStringLiteral("A"));
    QVERIFY(qmltest::find<QQuickItem>(s.item(QStringLiteral("sessionCard_1")), QStringLiteral("loggedInDot"))->isVisible());
    QVERIFY(!qmltest::find<QQuickItem>(s.item(QStringLiteral("sessionCard_2")), QStringLiteral("loggedInDot"))->isVisible());
    QCOMPARE(s.textIn(QStringLiteral("sessionCard_1"), QStringLiteral("cardSubtitle")), QStringLiteral("ALPHA_tt"));
    QCOMPARE(s.textIn(QStringLiteral("sessionCard_2"), QStringLiteral("cardSubtitle")), QStringLiteral("beta@shop.io"));
    QVERIFY(qmltest::find<QQuickItem>(s.item(QStringLiteral("sessionCard_4")), QStringLiteral("suspiciousIcon"))->isVisible());
    QVERIFY(!qmltest::find<QQuickItem>(s.item(QStringLiteral("sessionCard_1")), QStringLiteral("suspiciousIcon"))->isVisible());
    // Status chips by tone; the area chip grey for a session not online.
    auto chipOf = [&](const QString &card, const QString &chip) {
      return qmltest::find<QQuickItem>(s.item(card), chip);
    };
    QCOMPARE(qmltest::textOf(chipOf(QStringLiteral("sessionCard_5"), QStringLiteral("statusChip")), QStringLiteral("chipText")),
             QStringLiteral("离线"));
    QCOMPARE(chipOf(QStringLiteral("sessionCard_5"), QStringLiteral("statusChip"))->property("tint").value<QColor>(),
             QColor(QStringLiteral("#2196F3")));
    QCOMPARE(chipOf(QStringLiteral("sessionCard_5"), QStringLiteral("areaChip"))->property("tint").value<QColor>(),
             QColor(QStringLiteral("#9E9E9E")));
    QCOMPARE(chipOf(QStringLiteral("sessionCard_1"), QStringLiteral("areaChip"))->property("tint").value<QColor>(),
             QColor(QStringLiteral("#4CAF50")));
    QCOMPARE(chipOf(QStringLiteral("sessionCard_4"), QStringLiteral("statusChip"))->property("tint").value<QColor>(),
             QColor(QStringLiteral("#F44336")));
  }

  // In English the chips say the status and a known region in English; an area the
  // workstation does not know stays as the backend named it.
  void chipsInTheWindowsLanguage_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("areas");
    QTest::newRow("Chinese") << false << QStringList{"在线", "已过期", "已封禁", "欠费", "未知"}
                             << QStringList{"美国", "华东"};
    QTest::newRow("English") << true << QStringList{"Online", "Expired", "Banned", "Overdue", "Unknown"}
                             << QStringList{"United States", "华东"};
  }
  void chipsInTheWindowsLanguage() {
    QFETCH(bool, english);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, areas);
    const UiLanguage language(english);
    Screen s;
    QVERIFY(s.open(QByteArray("[{\"id\":1,\"name\":\"a\",\"status\":\"on\",\"areaName\":\"美国\"},"
                              "{\"id\":2,\"name\":\"b\",\"status\":\"expired\",\"areaName\":\"华东\"},"
                              "{\"id\":3,\"name\":\"c\",\"status\":\"ban\"},"
                              "{\"id\":4,\"name\":\"d\",\"status\":\"arrears\"},"
                              "{\"id\":5,\"name\":\"e\",\"status\":\"paused\"}]")));
    QTRY_VERIFY(s.item(QStringLiteral("sessionCard_5")));
    auto chipText = [&](int id, const QString &chip) {
      QQuickItem *card = s.item(QStringLiteral("sessionCard_%1").arg(id));
      return card ? qmltest::textOf(qmltest::find<QQuickItem>(card, chip), QStringLiteral("chipText")) : QString();
    };
    for (int id = 1; id <= 5; ++id) QCOMPARE(chipText(id, QStringLiteral("statusChip")), statuses.at(id - 1));
    QCOMPARE(chipText(1, QStringLiteral("areaChip")), areas.at(0));
    QCOMPARE(chipText(2, QStringLiteral("areaChip")), areas.at(1));
  }

  // Two letters give one active filter in the badge and the status bar; the field's clear
  // button removes both. Letter case is ignored except in the TikTok id.
  void searchAndItsBadge() {
    Screen s;
    QVERIFY(s.open());
    QVERIFY(!s.shown(QStringLiteral("filterBadge")));
    QVERIFY(!s.shown(QStringLiteral("filterStatusBar")));
    s.type(QStringLiteral("BE"));
    QCOMPARE(s.shownIds(), QList<qint64>{2});
    QVERIFY(s.shown(QStringLiteral("filterBadge")));
    QCOMPARE(s.text(QStringLiteral("filterBadgeText")), QStringLiteral("1"));
    QCOMPARE(s.text(QStringLiteral("filterStatusText")), QStringLiteral("已应用 1 个筛选条件"));
    s.type(QStringLiteral("alpha_tt"));  // the id is ALPHA_tt: not matched in lower case
    QCOMPARE(s.shownIds(), QList<qint64>{});
    QTRY_VERIFY(s.shown(QStringLiteral("sessionsEmpty")));
    QCOMPARE(s.text(QStringLiteral("emptyTitle")), QStringLiteral("没有符合条件的会话"));
    QCOMPARE(s.text(QStringLiteral("emptyHint")), QStringLiteral("尝试调整筛选条件"));
    s.type(QStringLiteral("ALPHA_"));
    QCOMPARE(s.shownIds(), QList<qint64>{1});
    s.click(QStringLiteral("searchClearButton"));
    QCOMPARE(s.item(QStringLiteral("sessionSearchField"))->property("text").toString(), QString());
    QVERIFY(!s.store->hasActiveFilter());
    QVERIFY(!s.shown(QStringLiteral("filterBadge")));
    QVERIFY(!s.shown(QStringLiteral("filterStatusBar")));
  }

  // The sheet's counts over all sessions; a second tap on the selected status chip clears
  // it, another chip switches; "All sessions" tapped again stays; Clear all empties the
  // search and closes the sheet.
  void filterSheet() {
    Screen s;
    QVERIFY(s.open());
    s.type(QStringLiteral("a"));
    s.click(QStringLiteral("filterButton"));
    QTRY_VERIFY(s.shown(QStringLiteral("filterSheet")));
    QCOMPARE(s.textIn(QStringLiteral("chip_login_all"), QStringLiteral("chipCount")), QStringLiteral("5"));
    QCOMPARE(s.textIn(QStringLiteral("chip_login_logged"), QStringLiteral("chipCount")), QStringLiteral("1"));
    QCOMPARE(s.textIn(QStringLiteral("chip_login_unlogged"), QStringLiteral("chipCount")), QStringLiteral("4"));
    QCOMPARE(s.textIn(QStringLiteral("chip_login_opened"), QStringLiteral("chipCount")), QStringLiteral("0"));
    QCOMPARE(s.textIn(QStringLiteral("chip_status_on"), QStringLiteral("chipCount")), QStringLiteral("2"));
    QCOMPARE(s.textIn(QStringLiteral("chip_status_expired"), QStringLiteral("chipCount")), QStringLiteral("1"));
    QCOMPARE(s.textIn(QStringLiteral("chip_type_business"), QStringLiteral("chipCount")), QStringLiteral("1"));
    QCOMPARE(s.textIn(QStringLiteral("chip_type_ordinary"), QStringLiteral("chipCount")), QStringLiteral("4"));

    s.click(QStringLiteral("chip_status_expired"));
    QCOMPARE(s.store->statusFilter(), std::optional<QString>(QStringLiteral("expired")));
    QVERIFY(s.item(QStringLiteral("chip_status_expired"))->property("selected").toBool());
    QCOMPARE(s.shownIds(), QList<qint64>{3});  // gamma: expired and holds an "a"
    s.click(QStringLiteral("chip_status_expired"));
    QVERIFY(!s.store->statusFilter());
    s.click(QStringLiteral("chip_status_expired"));
    s.click(QStringLiteral("chip_status_off"));
    QCOMPARE(s.store->statusFilter(), std::optional<QString>(QStringLiteral("off")));
    s.click(QStringLiteral("chip_login_all"));
    QCOMPARE(s.store->filterType(), QStringLiteral("all"));
    QCOMPARE(s.store->activeFilterCount(), 2);
    // The counts stay those of all sessions while filters apply.
    QCOMPARE(s.textIn(QStringLiteral("chip_login_all"), QStringLiteral("chipCount")), QStringLiteral("5"));

    s.click(QStringLiteral("sheetClearAll"));
    QTRY_VERIFY(!s.item(QStringLiteral("filterSheet")));
    QVERIFY(!s.store->hasActiveFilter());
    QCOMPARE(s.item(QStringLiteral("sessionSearchField"))->property("text").toString(), QString());
  }

  // The status bar's Clear empties the field and the filters, nothing else.
  void statusBarClear() {
    Screen s;
    QVERIFY(s.open());
    s.store->updateAccountTypeFilter(QStringLiteral("business"));
    s.type(QStringLiteral("de"));
    QCOMPARE(s.text(QStringLiteral("filterStatusText")), QStringLiteral("已应用 2 个筛选条件"));
    s.click(QStringLiteral("filterStatusClear"));
    QVERIFY(!s.store->hasActiveFilter());
    QCOMPARE(s.item(QStringLiteral("sessionSearchField"))->property("text").toString(), QString());
    QCOMPARE(s.shownIds().size(), 5);
  }

  // A tap highlights the card and names it for 1 s; the pin button pins, says so for 1 s
  // and moves the card to the top; the menu's pin entry says nothing on success.
  void tapAndPin() {
    Screen s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.item(QStringLiteral("sessionCard_5")));
    s.click(QStringLiteral("sessionCard_5"));
    QCOMPARE(s.state->selectedKey(), QStringLiteral("5"));
    QVERIFY(s.item(QStringLiteral("sessionCard_5"))->property("isSelected").toBool());
    QCOMPARE(s.text(QStringLiteral("sessionsSnackText")), QStringLiteral("点击了会话: eps"));
    QCOMPARE(s.state->snackDurationMs(), 1000);

    QQuickItem *pin = qmltest::find<QQuickItem>(s.item(QStringLiteral("sessionCard_5")), QStringLiteral("pinButton"));
    QTest::mouseClick(s.quickWindow, Qt::LeftButton, {}, qmltest::centreInScene(pin));
    QTRY_COMPARE(s.text(QStringLiteral("sessionsSnackText")), QStringLiteral("已顶置"));
    QCOMPARE(s.shownIds().first(), 5);
    QTRY_VERIFY(qmltest::find<QQuickItem>(s.item(QStringLiteral("sessionCard_5")), QStringLiteral("pinBadge"))->isVisible());
    // Still highlighted after the move.
    QVERIFY(s.item(QStringLiteral("sessionCard_5"))->property("isSelected").toBool());

    pin = qmltest::find<QQuickItem>(s.item(QStringLiteral("sessionCard_5")), QStringLiteral("pinButton"));
    QTest::mouseClick(s.quickWindow, Qt::LeftButton, {}, qmltest::centreInScene(pin));
    QTRY_COMPARE(s.text(QStringLiteral("sessionsSnackText")), QStringLiteral("已取消顶置"));
    QCOMPARE(s.shownIds().last(), 5);

    // The menu: the pin entry closes it and flips the pin without a message.
    const int serial = s.state->snackSerial();
    QMetaObject::invokeMethod(s.screen, "openMenu", Q_ARG(QVariant, 2), Q_ARG(QVariant, false));
    QTRY_VERIFY(s.shown(QStringLiteral("sessionMenu")));
    QCOMPARE(s.textIn(QStringLiteral("menu_pin"), QStringLiteral("menuText")), QStringLiteral("顶置会话"));
    s.click(QStringLiteral("menu_pin"));
    QTRY_VERIFY(!s.item(QStringLiteral("sessionMenu")));
    QTRY_COMPARE(s.shownIds().first(), 2);
    QCOMPARE(s.state->snackSerial(), serial);
  }

  // A failed load shows the error view in place of the list, even over loaded sessions;
  // Retry loads again.
  void errorViewWithRetry() {
    Screen s;
    QVERIFY(s.open());
    QTRY_VERIFY(s.shown(QStringLiteral("sessionList")));
    s.server.clearScripts();
    s.server.script(QStringLiteral("GET"), s.listPath(), devbackend::Reply::error(500, QStringLiteral("维护中")));
    s.store->fetch();
    QTRY_VERIFY(s.store->hasError());
    QTRY_VERIFY(s.shown(QStringLiteral("sessionsError")));
    QVERIFY(!s.shown(QStringLiteral("sessionList")));
    QVERIFY(s.text(QStringLiteral("errorText")).startsWith(QStringLiteral("获取账号列表失败")));
    QCOMPARE(s.store->sessionCount(), 5);

    s.scriptList(rows());
    s.click(QStringLiteral("retryButton"));
    QTRY_VERIFY(!s.store->hasError());
    QTRY_VERIFY(s.shown(QStringLiteral("sessionList")));
    QVERIFY(!s.shown(QStringLiteral("sessionsError")));
  }

  // A chip that keeps every other session of a long list (a change of many scattered
  // rows), the chip of the other half (no row kept) and clearing it: the cards on screen
  // are the ones the list had, rebound to the rows now at their places, and show those
  // rows; no card is made for the change.
  void scatteredChangeKeepsTheCards() {
    Screen s;
    QVERIFY(s.open(alternating(60)));
    QTRY_VERIFY(s.item(QStringLiteral("sessionCard_1")));
    auto *list = s.item(QStringLiteral("sessionList"));
    // The cards on screen (the list also holds a few made ahead past its end, which it may
    // let go of and make again as the rows' heights settle).
    auto cards = [&] {
      QList<QQuickItem *> out;
      const double top = list->property("contentY").toDouble();
      const double bottom = top + list->height();
      for (int row = 0; row < s.store->filteredModel()->count(); ++row) {
        QQuickItem *card = s.cardAt(row);
        if (card && card->y() < bottom && card->y() + card->height() > top) out << card;
      }
      return out;
    };
    // What the first card that does not show the row at its place shows instead; empty
    // when every card shows its row.
    auto mismatch = [&]() -> QString {
      for (int row = 0; row < s.store->filteredModel()->count(); ++row) {
        QQuickItem *card = s.cardAt(row);
        if (!card) continue;
        const Session &session = s.store->filteredModel()->at(row);
        QQuickItem *area = qmltest::find<QQuickItem>(card, QStringLiteral("areaChip"));
        const QString shown =
            QStringLiteral("%1 %2 %3")
                .arg(card->objectName(), qmltest::textOf(card, QStringLiteral("cardName")),
                     area->isVisible() ? qmltest::textOf(area, QStringLiteral("chipText")) : QString());
        const QString wanted =
            QStringLiteral("sessionCard_%1 %2 %3").arg(session.id).arg(session.displayName(), session.areaName);
        if (shown != wanted) return QStringLiteral("row %1 shows \"%2\", not \"%3\"").arg(row).arg(shown, wanted);
      }
      return {};
    };
    const QList<QQuickItem *> before = cards();
    QVERIFY(before.size() >= 5);
    for (QQuickItem *card : before) card->setProperty("heldBeforeTheChange", true);
    // "off" after "on" keeps none of the rows shown.
    for (const QString &status : {QStringLiteral("on"), QStringLiteral("off"), QString()}) {
      s.store->updateStatusFilter(status);
      accounttest::settle();
      QCOMPARE(s.shownIds().size(), status.isEmpty() ? 60 : 30);
      const QList<QQuickItem *> after = cards();
      QCOMPARE(after.size(), before.size());
      for (QQuickItem *card : after)
        QVERIFY2(card->property("heldBeforeTheChange").toBool(),
                 qPrintable(status + QLatin1Char(' ') + card->objectName()));
      const QString wrong = mismatch();
      QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
  }

  // The highlight belongs to the session, not to the card: none before a tap; after one,
  // as the chips rebind the cards to other sessions (in place, over a long list) and back,
  // exactly the card that shows the tapped session is highlighted, or none while it is
  // filtered out.
  void highlightFollowsTheSession() {
    Screen s;
    QVERIFY(s.open(alternating(60)));
    QTRY_VERIFY(s.item(QStringLiteral("sessionCard_4")));
    // The ids of the highlighted cards, and whether each card's id is that of its row.
    auto highlighted = [&] {
      QList<qint64> ids;
      for (int row = 0; row < s.store->filteredModel()->count(); ++row) {
        QQuickItem *card = s.cardAt(row);
        if (!card) continue;
        const qint64 id = s.store->filteredModel()->at(row)->id;
        if (card->objectName() != QStringLiteral("sessionCard_%1").arg(id)) return QList<qint64>{-1};
        if (card->property("isSelected").toBool()) ids << id;
      }
      return ids;
    };
    QCOMPARE(highlighted(), QList<qint64>{});
    s.click(QStringLiteral("sessionCard_4"));
    QCOMPARE(s.state->selectedKey(), QStringLiteral("4"));
    QCOMPARE(highlighted(), QList<qint64>{4});
    for (const QString &status : {QStringLiteral("on"), QStringLiteral("off"), QString()}) {
      s.store->updateStatusFilter(status);
      accounttest::settle();
      QCOMPARE(highlighted(), status == QLatin1String("on") ? QList<qint64>{} : QList<qint64>{4});
    }
  }

  void emptyList() {
    Screen s;
    QVERIFY(s.open("[]"));
    QTRY_VERIFY(s.shown(QStringLiteral("sessionsEmpty")));
    QCOMPARE(s.text(QStringLiteral("emptyTitle")), QStringLiteral("暂无会话"));
    QCOMPARE(s.text(QStringLiteral("emptyHint")), QStringLiteral("请先添加会话"));
  }

  void englishTexts() {
    UiLanguage english(true);
    Screen s;
    QVERIFY(s.open());
    QCOMPARE(s.text(QStringLiteral("sessionsTitle")), QStringLiteral("Sessions"));
    s.type(QStringLiteral("b"));
    QCOMPARE(s.text(QStringLiteral("filterStatusText")), QStringLiteral("1 filters applied"));
    QVERIFY(QMetaObject::invokeMethod(s.screen, "openFilterSheet"));
    QTRY_VERIFY(s.shown(QStringLiteral("filterSheet")));
    QCOMPARE(s.textIn(QStringLiteral("chip_status_arrears"), QStringLiteral("chipCount")), QStringLiteral("0"));
    // The card's status says the window's language (chipsInTheWindowsLanguage has them all).
    QCOMPARE(qmltest::textOf(qmltest::find(s.item(QStringLiteral("sessionCard_2")), QStringLiteral("statusChip")),
                             QStringLiteral("chipText")),
             QStringLiteral("Online"));
  }

  // Pictures of the list (cards with a pinned and a highlighted one, no sessions, a failed
  // load), light and dark, Chinese and English, into $RAVOVOD_SHOTS_DIR.
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    for (bool english : {false, true}) {
      UiLanguage language(english);
      for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
        for (const QString &kind : {QStringLiteral("data"), QStringLiteral("empty"), QStringLiteral("error")}) {
          Screen s;
          if (kind == QLatin1String("error")) {
            s.server.script(QStringLiteral("GET"), s.listPath(),
                            devbackend::Reply::error(503, QStringLiteral("服务维护中")));
            QVERIFY(s.open(QByteArray()));
          } else {
            QVERIFY(s.open(kind == QLatin1String("empty") ? QByteArray("[]") : rows()));
          }
          auto *theme = s.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
          QVERIFY(theme);
          theme->setMode(mode);
          if (kind == QLatin1String("data")) {
            auto pin = accounttest::startVoid(s.store->togglePin(3));
            QVERIFY(accounttest::waitDone(pin));
          }
          accounttest::settle();
          const QString file = QStringLiteral("%1/sessions%2-%3-%4.png").arg(dir, english ? "-en" : "", kind, mode);
          QVERIFY(qmltest::settledPicture(s.quickWindow).save(file));
        }
      }
    }
  }
};

QTEST_MAIN(TestSessionScreen)
#include "tst_session_screen.moc"
