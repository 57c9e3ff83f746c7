// The notice panels the home screen's right column makes ahead, driven through the home
// screen in a window with its incubation controller (as the program's): opening on a spare
// shows what a panel made at the opening shows, for the selected account; a spare makes no
// request, marks nothing read and shows no toast while it waits, and the notice the window
// was opened for is marked read once when the panel opens; every opening starts with fresh
// filters, selection, scroll position and composer text; a spare made for another account is
// not shown; an opening before the spare is made makes the panel as before; a sign-out while
// a spare is made leaves the waiting panels asking nothing; notices that arrive while a made
// spare waits make no card of it until it opens, and then show as in a panel made then.
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <QPointer>
#include <QScopeGuard>
#include <boost/json.hpp>

#include "../home/home_fixture.h"
#include "core/providers/message_provider.h"
#include "core/qml_primitives/bound_loader.h"
#include "core/window/window_incubation.h"
#include "core/providers/tiktok_notice_provider.h"
#include "features/notices/tiktok_notice_panel_state.h"
#include "features/notices/workstation_notice_panel_state.h"

namespace {

const QString kTikTok = QStringLiteral("notifications");
const QString kWorkstation = QStringLiteral("workstation-notifications");

// The home screen in a shown window whose incubation controller the engine uses.
struct Column {
  TestClock clock;
  hometest::Window w{clock};
  std::unique_ptr<QObject> window;
  QQuickWindow *quick = nullptr;

  ~Column() {
    w.home.reset();
    window.reset();
  }

  bool open(const QVariantMap &props = {}) {
    if (!w.signIn()) return false;
    quick = w.openInWindow(window, props);
    return quick != nullptr;
  }

  HomeScreenState *state() { return w.state(); }
  bool quiet() {
    return QTest::qWaitFor([&] { return w.networkQuiet(); }, 10'000);
  }
  QString account(int i) { return QString::number(w.demo.accounts().at(i).id); }
  QObject *spare(const QString &panelId) {
    return w.find(panelId == kTikTok ? QStringLiteral("tiktokNoticeSpare") : QStringLiteral("workstationNoticeSpare"));
  }
  QObject *spareItem(const QString &panelId) { return spare(panelId)->property("item").value<QObject *>(); }
  bool spareShown(const QString &panelId) { return spare(panelId)->property("shown").toBool(); }
  QObject *contentItem() { return w.find(QStringLiteral("rightPanelContent"))->property("item").value<QObject *>(); }
  // The panel the column shows: the spare moved in, or the one the content loader made.
  QObject *shownPanel(const QString &panelId) { return spareShown(panelId) ? spareItem(panelId) : contentItem(); }
  // Waits until the window's notice holder has filled in the accounts' TikTok notices.
  bool loadNotices(std::initializer_list<int> accounts) {
    TikTokNoticeProvider &notices = w.runtime->service<TikTokNoticeProvider>();
    for (int i : accounts)
      if (!QTest::qWaitFor([&] { return !notices.filtered(account(i), false).isEmpty(); }, 20'000)) {
        qWarning() << "no notices of" << account(i) << notices.notices().size();
        return false;
      }
    return quiet();
  }
  // Opened with the first account's notices loaded and that account chosen (what the screen
  // itself asks for when an account is chosen answered), its spare of `panelId` made.
  bool openWithSpareFor(const QString &panelId) {
    if (!open() || !loadNotices({0})) return false;
    state()->selectAccount(account(0));
    clock.advance(0);
    return quiet() && spareReady(panelId);
  }
  // Waits until the spare is made (the TikTok one for the selected account).
  bool spareReady(const QString &panelId) {
    return QTest::qWaitFor(
        [&] {
          if (!spareItem(panelId)) return false;
          return panelId != kTikTok || spare(panelId)->property("account").toString() == state()->selectedAccountId();
        },
        20'000);
  }
  // The notice requests so far (workstation and TikTok notices, reads among them).
  QStringList noticeRequests() {
    QStringList out;
    for (const devbackend::Request &r : w.server.requests())
      if (r.path.contains(QStringLiteral("notification"))) out << r.method + u' ' + r.path;
    return out;
  }
};

// Incubation that moves only when the test says so.
class ManualIncubation : public QQmlIncubationController {};

TikTokNoticePanelState *tiktokState(QObject *panel) {
  return panel ? qmltest::find<TikTokNoticePanelState>(panel, QStringLiteral("tiktokNoticePanelState")) : nullptr;
}
WorkstationNoticePanelState *workstationState(QObject *panel) {
  return panel ? qmltest::find<WorkstationNoticePanelState>(panel, QStringLiteral("workstationNoticePanelState"))
               : nullptr;
}

// What a panel shows: its header texts, its filters, its cards (every text of each) and what
// the composer or the detail area works on.
// `readState` false leaves out what the operator's reads change (the unread counts and each
// row's read mark): what a panel opened later shows differently of the same notices.
QString shownState(const QString &panelId, QObject *panel, bool readState = true) {
  QStringList out;
  if (panelId == kTikTok) {
    TikTokNoticePanelState *st = tiktokState(panel);
    if (!st) return QStringLiteral("no panel");
    out << st->accountId() << (readState ? st->summaryText() : QString()) << st->contentKey()
        << (readState ? st->typeCountText() : QString())
        << QString::number(st->filtersExpanded()) << QString::number(st->unreadOnly())
        << QString::number(st->scopeToAccount()) << st->selectedTypeKey() << st->replyText()
        << st->collapsedTitle() << st->composerTitle();
    for (const TikTokNoticeCardRow &r : st->notices()->rows())
      out << QStringList{r.key, r.title, r.timeText, r.metaText, r.content, r.typeLabel, r.reason,
                         readState ? QString::number(r.isRead) : QString(), QString::number(r.selected),
                         QString::number(r.canReply)}
                 .join(u'|');
  } else {
    WorkstationNoticePanelState *st = workstationState(panel);
    if (!st) return QStringLiteral("no panel");
    out << (readState ? st->summaryText() : QString()) << st->contentKey() << st->filter() << st->readFilter()
        << QString::number(st->filtersExpanded()) << st->detailId() << st->detailTitle() << st->detailTime();
    for (const WorkstationTimelineRow &r : st->notices()->rows())
      out << QStringList{r.id, r.title, r.metaText, r.timeText, readState ? QString::number(r.isRead) : QString(),
                         QString::number(r.selected)}
                 .join(u'|');
  }
  return out.join(u'\n');
}

// The bottom of the lowest card a list has made, at the top of its content.
qreal madeCardsBottom(QQuickItem *list) {
  qreal bottom = 0;
  for (QQuickItem *card : list->property("contentItem").value<QQuickItem *>()->childItems())
    if (card->isVisible() && card->height() > 0) bottom = std::max(bottom, card->y() + card->height());
  return bottom;
}

QString listNameOf(const QString &panelId) {
  return panelId == kTikTok ? QStringLiteral("noticeList") : QStringLiteral("workstationTimeline");
}

// The cards a panel's list shows in its view, top to bottom: each card's name and place from
// the view's top (hidden ones, kept for reuse, left out), after the view's height.
QString viewedCards(const QString &panelId, QObject *panel) {
  auto *list = panel ? qmltest::find<QQuickItem>(panel, listNameOf(panelId)) : nullptr;
  if (!list) return QStringLiteral("no list");
  const QString prefix = panelId == kTikTok ? QStringLiteral("noticeCard_") : QStringLiteral("timelineCard_");
  const qreal top = list->property("contentY").toReal();
  QList<QQuickItem *> cards;
  for (QQuickItem *card : list->property("contentItem").value<QQuickItem *>()->childItems())
    if (card->isVisible() && card->height() > 0 && card->objectName().startsWith(prefix) &&
        card->y() + card->height() > top && card->y() < top + list->height())
      cards << card;
  std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
  QStringList out{QStringLiteral("height %1").arg(list->height())};
  for (QQuickItem *card : cards)
    out << QStringLiteral("%1 at %2, %3 high").arg(card->objectName()).arg(card->y() - top).arg(card->height());
  return out.join(u'\n');
}

// What `read` gives once two reads with a frame drawn between them agree while nothing is
// in the engine's incubation (a card made ahead stands at the top of its list until the layout
// of the next frame places it); empty when it did not settle.
QString settledRead(QQuickWindow *window, QQmlIncubationController *incubation, const std::function<QString()> &read) {
  QString last = read();
  for (int i = 0; i < 200; ++i) {
    int swapped = 0;
    const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++swapped; });
    window->update();
    const bool drawn = QTest::qWaitFor([&] { return swapped > 0; }, 5'000);
    QObject::disconnect(counting);
    if (!drawn) return {};
    const QString now = read();
    if (now == last && incubation->incubatingObjectCount() == 0) return now;
    last = now;
  }
  return {};
}

}  // namespace

class NoticePanelSparesTest : public QObject {
  Q_OBJECT
 private slots:
  void panels_data() {
    QTest::addColumn<QString>("panelId");
    QTest::newRow("tiktok") << kTikTok;
    QTest::newRow("workstation") << kWorkstation;
  }

  // A spare waits quietly (no request, no read mark, no toast, nothing selected, its state
  // on standby) on the shelf; opened, the column shows it, and it shows
  // what the panel made at the opening shows (closed and opened again in the same turn,
  // before the next spare is made: the content loader makes it as before).
  void openingShowsWhatANewPanelShows_data() { panels_data(); }
  void openingShowsWhatANewPanelShows() {
    QFETCH(QString, panelId);
    Column c;
    QVERIFY(c.openWithSpareFor(panelId));
    QVERIFY(c.quiet());
    const QStringList requests = c.noticeRequests();
    const int toasts = c.w.toasts().sequence();
    // A panel's work after its first frame would run now.
    c.clock.advance(0);
    QVERIFY(c.quiet());
    QCOMPARE(c.noticeRequests(), requests);
    QCOMPARE(c.w.toasts().sequence(), toasts);
    QVERIFY(c.w.runtime->service<TikTokNoticeProvider>().selectedKey().isEmpty());
    QObject *spare = c.spareItem(panelId);
    QVERIFY(spare->property("standby").toBool());
    auto *loader = qobject_cast<QQuickItem *>(c.spare(panelId));
    QCOMPARE(loader->parentItem(), qobject_cast<QQuickItem *>(c.w.find(QStringLiteral("rightPanelShelf"))));

    c.state()->switchRightPanel(panelId);
    QVERIFY(c.spareShown(panelId));
    QCOMPARE(c.shownPanel(panelId), spare);
    QVERIFY(!c.contentItem());
    QVERIFY(!spare->property("standby").toBool());
    QCOMPARE(loader->parentItem(), qobject_cast<QQuickItem *>(c.w.find(QStringLiteral("rightPanel"))));
    QVERIFY(qobject_cast<QQuickItem *>(spare)->isVisible());
    const QString withSpare = shownState(panelId, spare);

    c.state()->switchRightPanel(panelId);
    c.state()->switchRightPanel(panelId);
    QVERIFY(!c.spareShown(panelId));
    QObject *made = c.contentItem();
    QVERIFY(made);
    QVERIFY(made != spare);
    QCOMPARE(shownState(panelId, made), withSpare);
    QVERIFY(!c.spareItem(panelId));  // no spare of a kind the column shows
  }

  // A waiting spare's list keeps no current card, so nothing follows one: notices arriving
  // above the cards move no item of the list over the frames that follow (the window drew
  // frames for a hidden panel while such an item caught up with its card).
  void aSparesListMovesNothingAsNoticesArrive_data() { panels_data(); }
  void aSparesListMovesNothingAsNoticesArrive() {
    QFETCH(QString, panelId);
    Column c;
    QVERIFY(c.openWithSpareFor(panelId));
    auto *list = qmltest::find<QQuickItem>(c.spareItem(panelId), panelId == kTikTok ? QStringLiteral("noticeList")
                                                                                   : QStringLiteral("workstationTimeline"));
    QVERIFY(list);
    QTRY_VERIFY(list->property("count").toInt() > 0);
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    QCOMPARE(list->property("highlightItem").value<QQuickItem *>(), nullptr);
    QCOMPARE(list->property("currentItem").value<QQuickItem *>(), nullptr);
  }

  // Notices that arrive while a spare waits with its first screenful of cards made are not
  // built into it: its list makes no card and its rows, header and composer stay as they were
  // over the standby rebuild's interval and the frames after it (the window drew those frames
  // for a panel nobody sees). Opened, it shows them as the panel made at the opening does,
  // the same cards in the same places of the view.
  void noticesArrivingWhileASpareWaitsMakeNoCards_data() { panels_data(); }
  void noticesArrivingWhileASpareWaitsMakeNoCards() {
    QFETCH(QString, panelId);
    Column c;
    QVERIFY(c.openWithSpareFor(panelId));
    // Both spares made, and what their lists make beyond their screenful (the cache buffer's
    // cards, over the incubation) made too.
    QQmlIncubationController *incubation = c.w.runtime->engine()->incubationController();
    QVERIFY(incubation);
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (const QString &kind : {kTikTok, kWorkstation})
            if (!c.spareItem(kind) || c.spare(kind)->property("making").toBool()) return false;
          return incubation->incubatingObjectCount() == 0;
        },
        20'000));
    QObject *spare = c.spareItem(panelId);
    auto *list = qmltest::find<QQuickItem>(spare, listNameOf(panelId));
    QVERIFY(list);
    QVERIFY(list->height() > 0);
    QVERIFY(list->property("count").toInt() > 0);
    // The list makes its cache buffer's cards one at a time, each requested in a layout after
    // the one before is made: made once five frames in a row made none.
    auto *content = list->property("contentItem").value<QQuickItem *>();
    int quietFrames = 0;
    qsizetype children = -1;
    const auto settling = connect(c.quick, &QQuickWindow::frameSwapped, this, [&] {
      const qsizetype now = content->childItems().size();
      quietFrames = now == children && incubation->incubatingObjectCount() == 0 ? quietFrames + 1 : 0;
      children = now;
    });
    const bool settled = QTest::qWaitFor(
        [&] {
          c.quick->update();
          return quietFrames >= 5;
        },
        20'000);
    disconnect(settling);
    QVERIFY(settled);
    QVERIFY(c.quiet());
    const QString waiting = shownState(panelId, spare);

    QList<QPointer<QQuickItem>> known;
    for (QQuickItem *child : content->childItems()) known << child;
    QList<QPointer<QQuickItem>> made;
    const auto watch = connect(content, &QQuickItem::childrenChanged, this, [&] {
      for (QQuickItem *child : content->childItems())
        if (!known.contains(child)) {
          known << child;
          made << child;
        }
    });
    auto madeNames = [&] {
      QStringList out;
      for (const QPointer<QQuickItem> &item : made) out << (item ? item->objectName() : QStringLiteral("(gone)"));
      return out.join(u' ');
    };
    auto unwatch = qScopeGuard([&] { disconnect(watch); });

    // Three arrive, the newest at the top of the list.
    QStringList arrived;
    MessageProvider *messages = c.w.root->messageProvider();
    TikTokNoticeProvider &notices = c.w.runtime->service<TikTokNoticeProvider>();
    for (int i = 0; i < 3; ++i) {
      const QString title = QStringLiteral("等待中到达 %1").arg(i);
      if (panelId == kTikTok) {
        const QString id = QStringLiteral("late-%1").arg(i);
        QVERIFY(c.w.pushTikTokNotice(
            c.account(0).toLongLong(),
            boost::json::object{{"account_id", c.account(0).toStdString()},
                                {"interaction_id", id.toStdString()},
                                {"action_type", "comment"},
                                {"actor_user_id", QStringLiteral("69late%1").arg(i).toStdString()},
                                {"actor_nickname", title.toStdString()},
                                {"content", "arrived while the panel waited"},
                                {"created_at", c.clock.nowMs() + i}}));
        QVERIFY(QTest::qWaitFor([&] { return notices.find(id, c.account(0)).has_value(); }, 10'000));
        arrived << id;
      } else {
        QVERIFY(c.w.pushWorkstationNotice(boost::json::object{
            {"type", "system"}, {"title", title.toStdString()}, {"content", "arrived while the panel waited"}}));
        QString id;
        QVERIFY(QTest::qWaitFor(
            [&] {
              for (const WorkstationNotificationItem &item : messages->getWorkstationNotifications(std::nullopt))
                if (item.title == title) id = item.id;
              return !id.isEmpty();
            },
            10'000));
        arrived << id;
      }
    }
    QVERIFY(c.quiet());
    // The interval after which a waiting panel would build what changed, and the frames
    // that would lay it out.
    c.clock.advance(TikTokNoticePanelState::kStandbyRebuildMs);
    int frames = 0;
    const auto counting = connect(c.quick, &QQuickWindow::frameSwapped, this, [&] { ++frames; });
    auto uncount = qScopeGuard([&] { disconnect(counting); });
    QVERIFY(QTest::qWaitFor(
        [&] {
          c.quick->update();
          return frames >= 3;
        },
        5'000));
    QVERIFY2(made.isEmpty(), qPrintable(madeNames()));
    QCOMPARE(shownState(panelId, spare), waiting);

    c.state()->switchRightPanel(panelId);
    QVERIFY(c.spareShown(panelId));
    QCOMPARE(c.shownPanel(panelId), spare);
    const QString withSpare = shownState(panelId, spare);
    for (const QString &id : arrived) QVERIFY2(withSpare.contains(id), qPrintable(id));
    const QString cardsWithSpare = settledRead(c.quick, incubation, [&] { return viewedCards(panelId, spare); });
    for (const QString &id : arrived) QVERIFY2(cardsWithSpare.contains(id), qPrintable(cardsWithSpare));

    c.state()->switchRightPanel(panelId);
    c.state()->switchRightPanel(panelId);
    QObject *madeAtOpening = c.contentItem();
    QVERIFY(madeAtOpening);
    QVERIFY(madeAtOpening != spare);
    QCOMPARE(shownState(panelId, madeAtOpening), withSpare);
    QCOMPARE(settledRead(c.quick, incubation, [&] { return viewedCards(panelId, madeAtOpening); }), cardsWithSpare);
  }

  // The workstation spare's list makes its first screenful of cards over the incubation's
  // slices, before it takes its height: a list makes the cards inside its height at once in
  // its layout. No card the waiting list shows is made in a layout while the list has a
  // height (after the panel is complete, outside the incubation), and at
  // the opening it shows the cards a panel made at the opening shows, in the same places.
  void workstationSpareMakesItsCardsBeforeItsHeight() {
    Column c;
    // More notices than a screenful of cards (the stand-in's demo has few).
    boost::json::array rows;
    for (int i = 0; i < 24; ++i)
      rows.push_back(boost::json::object{{"id", QStringLiteral("wn-%1").arg(i).toStdString()},
                                         {"type", i % 3 ? "system" : "supervisor"},
                                         {"title", QStringLiteral("工作台通知 %1").arg(i).toStdString()},
                                         {"content", "请注意今日排班与账号授权状态，处理完毕后标记已读。"},
                                         {"is_read", i % 4 != 0},
                                         {"created_at", c.clock.nowMs() - qint64(i) * 37 * 60'000}});
    c.w.server.script(QStringLiteral("GET"), c.w.server.api(QStringLiteral("/cs-workstation/notifications")),
                      devbackend::Reply::json(200, boost::json::object{{"notifications", std::move(rows)}}));
    QVERIFY(c.open());
    QVERIFY(c.quiet());
    QVERIFY(c.spareReady(kWorkstation));
    // Shown and closed: the next spare is made from here on, watched from its completion.
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(c.spareShown(kWorkstation));
    QQuickItem *list = nullptr;
    // Every card the list makes, and whether the list had a height when it was made after
    // the panel's completion.
    QList<QPair<QPointer<QQuickItem>, bool>> cards;
    // Judged the first time the list has a height and its cards fill it: the cards it shows
    // then that were made while it had a height (later changes of the notices may remake
    // cards in the layout, as in any shown panel).
    QStringList madeInView;
    int inView = -1;
    auto judge = [&] {
      if (inView >= 0 || !list || list->height() <= 0 ||
          madeCardsBottom(list) < list->height() - list->property("topMargin").toReal())
        return;
      inView = 0;
      for (const auto &[card, listHadHeight] : cards) {
        if (!card || !card->isVisible() || card->height() <= 0 || card->y() >= list->height()) continue;
        ++inView;
        if (listHadHeight) madeInView << card->objectName();
      }
    };
    auto *loader = qobject_cast<BoundLoader *>(c.spare(kWorkstation));
    QVERIFY(loader);
    // Let go before the locals they use (the list outlives them).
    QList<QMetaObject::Connection> watches;
    auto unwatch = qScopeGuard([&] {
      for (const auto &w : watches) disconnect(w);
    });
    watches << connect(loader, &BoundLoader::loaded, this, [&] {
      list = qmltest::find<QQuickItem>(c.spareItem(kWorkstation), QStringLiteral("workstationTimeline"));
      if (!list) return;
      auto *content = list->property("contentItem").value<QQuickItem *>();
      // The cards made before (in the incubation's slices, its completion among them).
      for (QQuickItem *card : content->childItems()) cards.append({card, false});
      auto note = [&, content] {
        for (QQuickItem *card : content->childItems()) {
          const bool known = std::any_of(cards.begin(), cards.end(), [card](const auto &k) { return k.first == card; });
          if (!known) cards.append({card, list->height() > 0});
        }
        judge();
      };
      judge();
      watches << connect(content, &QQuickItem::childrenChanged, this, note);
      watches << connect(list, &QQuickItem::heightChanged, this, judge);
    });
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(!c.spareShown(kWorkstation));
    QVERIFY(QTest::qWaitFor([&] { return list != nullptr; }, 20'000));
    const qreal shownHeight = list->parentItem()->height();
    QVERIFY(shownHeight > 200);
    QVERIFY(QTest::qWaitFor(
        [&] {
          judge();
          return list->height() == shownHeight && inView >= 0;
        },
        20'000));
    unwatch.dismiss();
    for (const auto &w : watches) disconnect(w);
    QObject *spare = c.spareItem(kWorkstation);
    QVERIFY(spare->property("standby").toBool());
    QVERIFY(inView >= 2);
    QVERIFY2(madeInView.isEmpty(), qPrintable(madeInView.join(u' ')));

    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(c.spareShown(kWorkstation));
    QVERIFY(QTest::qWaitForWindowExposed(c.quick));
    QVERIFY(QTest::qWaitFor([&] { return c.quick->grabWindow().width() > 0; }, 5'000));
    // Read once the list has placed what it was still making when it was shown.
    QQmlIncubationController *incubation = c.w.runtime->engine()->incubationController();
    const QString withSpare =
        settledRead(c.quick, incubation, [&] { return viewedCards(kWorkstation, spare); });
    QVERIFY(withSpare.count(u'\n') >= 3);

    c.state()->switchRightPanel(kWorkstation);
    c.state()->switchRightPanel(kWorkstation);
    QObject *made = c.contentItem();
    QVERIFY(made);
    QVERIFY(made != spare);
    QVERIFY(QTest::qWaitFor([&] { return c.quick->grabWindow().width() > 0; }, 5'000));
    QCOMPARE(viewedCards(kWorkstation, made), withSpare);
  }

  // The notice the window was opened for: the workstation panel opened on a spare marks it
  // read once, after its first frame as a new panel does, and not while it waited.
  void initialNoticeMarkedOnceWhenOpened() {
    Column c;
    QVERIFY(c.open());
    MessageProvider *messages = c.w.root->messageProvider();
    QString unread;
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (const WorkstationNotificationItem &item : messages->getWorkstationNotifications(std::nullopt))
            if (!item.isRead) unread = item.id;
          return !unread.isEmpty();
        },
        10'000));
    const QString readPath = c.w.server.api(QStringLiteral("/cs-workstation/notifications/") + unread + QStringLiteral("/read"));
    c.state()->setProperty("initialNotificationId", unread);
    QVERIFY(c.spareReady(kWorkstation));
    c.clock.advance(0);
    QVERIFY(c.quiet());
    QCOMPARE(c.w.server.requestsTo(readPath).size(), 0);

    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(c.spareShown(kWorkstation));
    QCOMPARE(workstationState(c.shownPanel(kWorkstation))->detailId(), unread);
    QCOMPARE(c.w.server.requestsTo(readPath).size(), 0);
    c.clock.advance(0);
    QTRY_COMPARE(c.w.server.requestsTo(readPath).size(), 1);
    QTRY_VERIFY(messages->getWorkstationNotificationById(unread)->isRead);

    // Opened again: the notice is read, nothing more is sent.
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(c.spareReady(kWorkstation));
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(c.spareShown(kWorkstation));
    c.clock.advance(0);
    QVERIFY(c.quiet());
    QCOMPARE(c.w.server.requestsTo(readPath).size(), 1);
  }

  // Filters, selection, scroll position and composer text changed in a panel are not there
  // when it opens again on the next spare.
  void reopeningStartsFresh_data() { panels_data(); }
  void reopeningStartsFresh() {
    QFETCH(QString, panelId);
    Column c;
    QVERIFY(c.open());
    QVERIFY(c.loadNotices({0}));
    c.state()->selectAccount(c.account(0));
    QVERIFY(c.spareReady(panelId));
    c.state()->switchRightPanel(panelId);
    QObject *first = c.shownPanel(panelId);
    QVERIFY(c.spareShown(panelId));
    // The first opening marks its notices read as the operator goes (the reads land when the
    // stand-in answers): the panel opened again shows the same but for those reads.
    const QString opened = shownState(panelId, first, false);
    QQuickItem *list = nullptr;
    if (panelId == kTikTok) {
      TikTokNoticePanelState *st = tiktokState(first);
      st->toggleFilters();
      st->setUnreadOnly(true);
      st->setScopeToAccount(false);
      st->setReplyText(QStringLiteral("草稿"));
      list = qmltest::find<QQuickItem>(first, QStringLiteral("noticeList"));
    } else {
      WorkstationNoticePanelState *st = workstationState(first);
      QVERIFY(st->notices()->count() > 1);
      st->toggleFilters();
      st->selectNotice(st->notices()->at(1).id);
      QTRY_COMPARE(st->detailId(), st->notices()->at(1).id);
      st->setReadFilter(QStringLiteral("unread"));
      list = qmltest::find<QQuickItem>(first, QStringLiteral("workstationTimeline"));
    }
    QVERIFY(list);
    const qreal top = list->property("contentY").toReal();
    list->setProperty("contentY", top + 40);
    QVERIFY(shownState(panelId, first, false) != opened);

    c.state()->switchRightPanel(panelId);
    QVERIFY(c.spareReady(panelId));
    QObject *again = c.spareItem(panelId);
    QVERIFY(again != first);
    c.state()->switchRightPanel(panelId);
    QVERIFY(c.spareShown(panelId));
    QCOMPARE(shownState(panelId, again, false), opened);
    auto *newList = qmltest::find<QQuickItem>(
        again, panelId == kTikTok ? QStringLiteral("noticeList") : QStringLiteral("workstationTimeline"));
    QCOMPARE(newList->property("contentY").toReal(), top);
  }

  // The column makes one spare at a time: both wanted at once (the workstation panel closed
  // and the account switched in one turn), the TikTok spare for the new account is made
  // first, and the workstation spare (its first screenful of cards included) only then; never
  // are both in the making. The first is looked at whenever a spare is turned on or made.
  void sparesAreMadeOneAtATime() {
    Column c;
    QVERIFY(c.open());
    QVERIFY(c.spareReady(kWorkstation));
    QVERIFY(c.spareReady(kTikTok));
    int other = -1;
    for (int i = 1; i < c.w.demo.accounts().size() && other < 0; ++i)
      if (c.w.demo.accounts().at(i).loggedIn) other = i;
    QVERIFY(other > 0);
    c.state()->selectAccount(c.account(0));
    QVERIFY(c.spareReady(kTikTok));
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(c.spareShown(kWorkstation));

    auto *tiktok = qobject_cast<BoundLoader *>(c.spare(kTikTok));
    auto *workstation = qobject_cast<BoundLoader *>(c.spare(kWorkstation));
    QVERIFY(tiktok && workstation);
    // In the making: turned on and its panel not complete yet, or, for the workstation spare,
    // its list's first screenful of cards not made yet.
    auto tiktokMaking = [&] { return tiktok->active() && !tiktok->item(); };
    auto workstationMaking = [&] {
      if (!workstation->active()) return false;
      auto *list = workstation->item() ? qmltest::find<QQuickItem>(workstation->item(), QStringLiteral("workstationTimeline"))
                                       : nullptr;
      return !list || !list->property("cardsMade").toBool();
    };
    auto tiktokMadeForOther = [&] {
      return tiktok->item() && tiktok->property("account").toString() == c.account(other);
    };
    QStringList both;
    bool workstationBegun = false, tiktokMadeFirst = false;
    auto look = [&] {
      const bool t = tiktokMaking();
      const bool w = workstationMaking();
      if (t && w) both << QStringLiteral("both in the making");
      if (w && !workstationBegun) {
        workstationBegun = true;
        tiktokMadeFirst = !t && tiktokMadeForOther();
      }
    };
    QList<QMetaObject::Connection> watches;
    auto unwatch = qScopeGuard([&] {
      for (const auto &w : watches) disconnect(w);
    });
    for (BoundLoader *l : {tiktok, workstation}) {
      watches << connect(l, &BoundLoader::activeChanged, this, look);
      watches << connect(l, &BoundLoader::itemChanged, this, look);
    }
    watches << connect(c.quick, &QQuickWindow::afterAnimating, this, look);

    // Closed and switched in one turn: both spares are wanted anew.
    c.state()->selectAccount(c.account(other));
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(!c.spareShown(kWorkstation));
    const bool made = QTest::qWaitFor(
        [&] { return workstation->item() && !workstationMaking() && !tiktokMaking() && tiktokMadeForOther(); }, 20'000);
    QVERIFY2(made, qPrintable(QStringLiteral("workstation spare made %1, in the making %2; TikTok spare made %3 for %4")
                                  .arg(workstation->item() != nullptr)
                                  .arg(workstationMaking())
                                  .arg(tiktok->item() != nullptr)
                                  .arg(tiktok->property("account").toString())));
    QVERIFY2(both.isEmpty(), qPrintable(both.join(u' ')));
    QVERIFY(workstationBegun);
    QVERIFY(tiktokMadeFirst);
  }

  // A spare still in its incubation when a panel opens is abandoned at the opening and begun
  // again in the frame after the opening, once that frame is laid out (so no slice of it runs
  // before the opening frame or the next); it is then made as before. The workstation panel
  // opens right after the TikTok spare is turned on, before a slice of it has run. Frames are
  // counted as they are synchronised (after the column's look at its spares in the frame).
  void aSpareInTheMakingIsBegunAgainAfterAnOpening() {
    Column c;
    QVERIFY(c.open());
    QVERIFY(c.spareReady(kWorkstation));
    QVERIFY(c.spareReady(kTikTok));
    c.state()->switchRightPanel(kTikTok);
    QVERIFY(c.spareShown(kTikTok));

    auto *tiktok = qobject_cast<BoundLoader *>(c.spare(kTikTok));
    QVERIFY(tiktok);
    int frames = 0, begunAgainAt = -1;
    QList<QMetaObject::Connection> watches;
    auto unwatch = qScopeGuard([&] {
      for (const auto &w : watches) disconnect(w);
    });
    watches << connect(c.quick, &QQuickWindow::beforeSynchronizing, this, [&] { ++frames; }, Qt::DirectConnection);
    // While the next spare is turned on, its making does not move: the opening below comes
    // while it is surely in the making, however fast or slow the machine's slices are.
    QQmlEngine *engine = c.w.runtime->engine();
    ManualIncubation held;
    engine->setIncubationController(&held);
    auto release = qScopeGuard([&] { engine->setIncubationController(WindowIncubation::of(c.quick)); });
    // Closed: the next TikTok spare is turned on after this frame.
    c.state()->switchRightPanel(kTikTok);
    QVERIFY(QTest::qWaitFor([&] { return tiktok->active(); }, 20'000));
    QVERIFY(!tiktok->item());
    const int openedAt = frames;
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(!tiktok->active());
    QVERIFY(c.spareShown(kWorkstation));
    watches << connect(tiktok, &BoundLoader::activeChanged, this, [&] {
      if (tiktok->active() && begunAgainAt < 0) begunAgainAt = frames;
    });
    // The window's own slices again: the abandoned spare is begun again and made.
    release.dismiss();
    engine->setIncubationController(WindowIncubation::of(c.quick));
    QVERIFY(c.spareReady(kTikTok));
    QVERIFY(QTest::qWaitFor([&] { return !tiktok->property("making").toBool(); }, 20'000));
    QVERIFY2(begunAgainAt >= openedAt + 1, qPrintable(QStringLiteral("opened at frame %1, begun again at %2")
                                                         .arg(openedAt)
                                                         .arg(begunAgainAt)));
    unwatch.dismiss();
    for (const auto &w : watches) disconnect(w);

    // Made as before: shown for the TikTok panel, as a panel made at the opening would be.
    c.state()->switchRightPanel(kTikTok);
    QVERIFY(c.spareShown(kTikTok));
    const QString withSpare = shownState(kTikTok, c.shownPanel(kTikTok), false);
    c.state()->switchRightPanel(kTikTok);
    c.state()->switchRightPanel(kTikTok);
    QVERIFY(!c.spareShown(kTikTok));
    QCOMPARE(shownState(kTikTok, c.contentItem(), false), withSpare);
  }

  // The spare of the panel that opens, opened while it is still being made (its incubation
  // held after its making began), is completed in the opening and shown: no panel is made
  // beside it, and it shows what a panel made at the opening shows.
  void aSpareInTheMakingOfThePanelOpenedIsCompletedForIt_data() { panels_data(); }
  void aSpareInTheMakingOfThePanelOpenedIsCompletedForIt() {
    QFETCH(QString, panelId);
    Column c;
    QVERIFY(c.open());
    QVERIFY(c.spareReady(kTikTok));
    QVERIFY(c.spareReady(kWorkstation));
    c.state()->switchRightPanel(panelId);
    QVERIFY(c.spareShown(panelId));

    auto *spare = qobject_cast<BoundLoader *>(c.spare(panelId));
    QVERIFY(spare);
    QQmlEngine *engine = c.w.runtime->engine();
    ManualIncubation held;
    engine->setIncubationController(&held);
    auto release = qScopeGuard([&] { engine->setIncubationController(WindowIncubation::of(c.quick)); });
    // Closed: the next spare of that kind is begun after this frame, and its making waits.
    c.state()->switchRightPanel(panelId);
    QVERIFY(QTest::qWaitFor([&] { return spare->active() && !c.spareShown(panelId); }, 20'000));
    QVERIFY(!spare->item());
    QVERIFY(held.incubatingObjectCount() > 0);

    c.state()->switchRightPanel(panelId);
    QVERIFY(spare->item());
    QVERIFY(c.spareShown(panelId));
    QVERIFY(!c.contentItem());
    // The rest (the workstation list's cards) is made over the next frames, as it is for a
    // spare made before the opening.
    release.dismiss();
    engine->setIncubationController(WindowIncubation::of(c.quick));
    QVERIFY(c.quiet());
    const QString withSpare = shownState(panelId, c.shownPanel(panelId), false);

    c.state()->switchRightPanel(panelId);
    c.state()->switchRightPanel(panelId);
    QVERIFY(!c.spareShown(panelId));
    QVERIFY(c.contentItem());
    QCOMPARE(shownState(panelId, c.contentItem(), false), withSpare);
  }

  // A spare is made for the selected account: after a switch the old one is not shown (the
  // panel opened at once shows the new account's notices), and the next spare is the new
  // account's.
  void accountSwitchedBeforeOpening() {
    Column c;
    QVERIFY(c.open());
    // Two accounts that may be chosen: the first with notices, the other with its own (none,
    // in the stand-in's demo): a spare of the first shown for it would show the first's.
    int other = -1;
    for (int i = 1; i < c.w.demo.accounts().size() && other < 0; ++i)
      if (c.w.demo.accounts().at(i).loggedIn) other = i;
    QVERIFY(other > 0);
    QVERIFY(c.loadNotices({0}));
    TikTokNoticeProvider &notices = c.w.runtime->service<TikTokNoticeProvider>();
    c.state()->selectAccount(c.account(0));
    QVERIFY(c.spareReady(kTikTok));
    QObject *forFirst = c.spareItem(kTikTok);
    QCOMPARE(tiktokState(forFirst)->accountId(), c.account(0));
    const int firstCards = tiktokState(forFirst)->notices()->count();
    QVERIFY(firstCards > 0);

    c.state()->selectAccount(c.account(other));
    QCOMPARE(c.state()->selectedAccountId(), c.account(other));
    c.state()->switchRightPanel(kTikTok);
    QVERIFY(!c.spareShown(kTikTok));
    TikTokNoticePanelState *st = tiktokState(c.contentItem());
    QVERIFY(st);
    QCOMPARE(st->accountId(), c.account(other));
    QCOMPARE(st->notices()->count(), notices.filtered(c.account(other), false).size());
    QVERIFY(st->notices()->count() != firstCards);
    for (const TikTokNoticeCardRow &r : st->notices()->rows()) QCOMPARE(r.accountId, c.account(other));
    const QString made = shownState(kTikTok, c.contentItem());

    c.state()->switchRightPanel(kTikTok);
    QVERIFY(c.spareReady(kTikTok));
    QCOMPARE(c.spare(kTikTok)->property("account").toString(), c.account(other));
    c.state()->switchRightPanel(kTikTok);
    QVERIFY(c.spareShown(kTikTok));
    QCOMPARE(shownState(kTikTok, c.shownPanel(kTikTok)), made);
  }
  // Signed out while the column makes a spare (over the idle frames after a panel closed,
  // as after the home screen shows): the panels waiting on the shelf ask the backend for nothing (no list,
  // no read mark, no deletion: the window's own notice holders may still try their last
  // sync), show nothing and stay on standby, and the home screen goes (as the window's screen
  // switches) with its column in the middle of it.
  void signedOutWhileTheSparesAreMade() {
    Column c;
    QVERIFY(c.open());
    QVERIFY(c.spareReady(kWorkstation));
    // Opened on its spare and closed: a new workstation spare is due, made over the frames
    // that follow.
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(c.spareShown(kWorkstation));
    QVERIFY(c.quiet());
    const int toasts = c.w.toasts().sequence();
    const qsizetype requestsBefore = c.noticeRequests().size();
    c.state()->switchRightPanel(kWorkstation);
    QVERIFY(!c.spareItem(kWorkstation));
    c.w.auth().signOut();
    QTRY_VERIFY(!c.w.auth().isSignedIn());
    // The frames go on while the screen still stands: the spares are made.
    QVERIFY(c.spareReady(kTikTok));
    QVERIFY(c.spareReady(kWorkstation));
    // A panel's work after its first frame would run now.
    c.clock.advance(0);
    QVERIFY(c.quiet());
    auto panelRequests = [&] {
      QStringList out;
      const QStringList all = c.noticeRequests();
      for (qsizetype i = requestsBefore; i < all.size(); ++i)
        if (all[i].startsWith(QStringLiteral("DELETE")) || all[i].contains(QStringLiteral("read")) ||
            all[i] == QStringLiteral("GET ") + c.w.server.api(QStringLiteral("/cs-workstation/notifications")))
          out << all[i];
      return out;
    };
    QCOMPARE(panelRequests(), QStringList());
    QCOMPARE(c.w.toasts().sequence(), toasts);
    for (const QString &panelId : {kTikTok, kWorkstation})
      if (QObject *panel = c.spareItem(panelId)) QVERIFY2(panel->property("standby").toBool(), qPrintable(panelId));
    QPointer<QObject> tiktok = c.spare(kTikTok);
    c.w.home.reset();
    QVERIFY(!tiktok);
    for (int i = 0; i < 5; ++i) {
      c.quick->update();
      QTest::qWait(20);
    }
    c.clock.advance(2'000);
    QVERIFY(c.quiet());
    QCOMPARE(panelRequests(), QStringList());
    QCOMPARE(c.w.toasts().sequence(), toasts);
  }
};

QTEST_MAIN(NoticePanelSparesTest)
#include "tst_notice_panel_spares.moc"
