// The account card headless: lines, badges and tags by account and display fields, the
// chat-blocked look, the TikTok profile button, and the hover popover's timing (window
// clock) and placement.
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/providers/accounts_list_model.h"
#include "core/qml_primitives/path_glyph.h"
#include "core/utils/tiktok_profile_url.h"
#include "features/accounts/account_card/account_card_presenter.h"
#include "sidebar_fixture.h"
#include "test_language.h"
#include "widgets/account_common/account_card_hover.h"

using namespace sidebartest;

namespace {

// Creates one account card from a JSON row in a QML host and checks both the presenter's values
// and the items drawn from them. The row becomes an Account in a one-row model; display options,
// DM values and selection are written to the card as properties. Each test makes a TestClock, then
// a Window on it, then a Card on that window's runtime, so they are destroyed in the reverse
// order. Hover delays run on the TestClock and pass only through advance(), which lets a test stop
// one millisecond before a limit.
Account accountFrom(const QByteArray &row) { return Account::fromJson(json::parse(row).as_object()); }

// The model is declared before the root and so outlives it, which matters because the QML card
// refers to it by pointer. The three raw pointers belong to the root's tree and dangle once the
// root is reset.
struct Card {
  AccountsListModel model;
  std::unique_ptr<QObject> root;
  QQuickItem *card = nullptr;
  AccountCardPresenter *presenter = nullptr;
  AccountCardHover *hover = nullptr;

  // A 1000 × 700 window-sized host with the card where a sidebar card sits.
  Card(WindowRuntime &rt, const QByteArray &row, const QVariantMap &props = {}) {
    // Filled before the card gets the model, so row 0 exists as soon as the card looks it up.
    model.setAccounts({accountFrom(row)});
    // The geometry is part of the popover expectations: the card's right edge is at 12 + 256 = 268
    // and its vertical centre at 200 + 40 = 240.
    root = qmltest::createFromText(rt,
                                   "import QtQuick\nimport Ravovod\nItem { width: 1000; height: 700\n"
                                   "  AccountCard { objectName: \"cardUnderTest\"; x: 12; y: 200; width: 256;"
                                   " height: 80; row: 0 } }");
    // A failed creation leaves the presenter null, which most tests check before they go on; a
    // constructor cannot report it through QVERIFY in the test itself.
    if (!root) return;
    card = qmltest::find<QQuickItem>(root.get(), "cardUnderTest");
    card->setProperty("listModel", QVariant::fromValue(&model));
    // Written after creation, as changes to a living card, so the starting values take the same
    // way as the updates made later in a test.
    for (auto it = props.cbegin(); it != props.cend(); ++it) card->setProperty(it.key().toUtf8(), it.value());
    presenter = card->property("presenter").value<AccountCardPresenter *>();
    hover = card->property("hoverState").value<AccountCardHover *>();
  }
  QString text(const QString &name) const { return qmltest::textOf(card, name); }
  bool shown(const QString &name) const { return isShown(card, name); }
  // Flattens the tags to "key:text" in the presenter's order, so one comparison covers presence,
  // wording and order. A tag without text ends in the colon, as "status:" does.
  QStringList tags() const {
    QStringList out;
    for (const QVariant &t : presenter->tags()) {
      const QVariantMap m = t.toMap();
      out << m.value("key").toString() + ":" + m.value("text").toString();
    }
    return out;
  }
  // An absent tag and a tag without a tooltip both give an empty string, so it fits only
  // comparisons with a non-empty tooltip.
  QString tooltipOf(const QString &key) const {
    for (const QVariant &t : presenter->tags())
      if (t.toMap().value("key") == key) return t.toMap().value("tooltip").toString();
    return {};
  }
  // Looked up afresh on each call, since the popover is removed after closing and made anew. Null
  // means there is none at the moment.
  QQuickItem *popover() const { return qmltest::find<QQuickItem>(root.get(), "accountCardPopover"); }
};

}  // namespace

class AccountCardTest : public QObject {
  Q_OBJECT
 private slots:
  void showsLinesBadgesAndTags_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QVariantMap>("dm");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("unread");
    QTest::addColumn<QString>("notifications");
    QTest::addColumn<bool>("statusDot");
    QTest::addColumn<QStringList>("tags");
    const QStringList defaults;  // empty: the default set
    const QVariantMap noDm;
    // The alias leads and the username moves to the second line. 99 is the highest count still
    // shown as a number; the row with 100 has the other side of that limit.
    QTest::newRow("alias over username")
        << QByteArray(
               "{\"id\":\"1\",\"name\":\"alice\",\"alias\":\"Ally\",\"status\":\"on\",\"isLoggedIn\":true,"
               "\"unread_count\":99,\"areaName\":\"美国\",\"areaCode\":\"US\",\"labelName\":\"VIP\"}")
        << defaults << false << noDm << "Ally"
        << "alice"
        << ""
        << "99"
        << "" << true << QStringList{"area:美国", "label:VIP", "status:"};
    // An alias equal to the username is not shown twice, so the second line disappears.
    QTest::newRow("alias equal to username")
        << QByteArray("{\"id\":\"1\",\"name\":\"alice\",\"alias\":\"alice\",\"status\":\"on\",\"isLoggedIn\":true}")
        << defaults << false << noDm << "alice"
        << ""
        << ""
        << ""
        << "" << true << QStringList{"status:"};
    // With "name" not among the options and an alias that only repeats it, the first line falls
    // back to the TikTok id. Leaving out "status" also removes both the dot and the status tag.
    QTest::newRow("name hidden, alias equal: the TikTok id")
        << QByteArray(
               "{\"id\":\"1\",\"name\":\"bob\",\"alias\":\"bob\",\"tkId\":\"bobtk\",\"status\":\"on\","
               "\"isLoggedIn\":true}")
        << QStringList{"alias", "tkId"} << false << noDm << "@bobtk"
        << ""
        << "ID: bobtk"
        << ""
        << "" << false << QStringList{};
    QTest::newRow("99+ from 100, notifications too")
        << QByteArray(
               "{\"id\":\"1\",\"name\":\"c\",\"status\":\"on\",\"isLoggedIn\":true,\"unread_count\":100,"
               "\"notification_count\":150}")
        << defaults << false << noDm << "c"
        << ""
        << ""
        << "99+"
        << "99+" << true << QStringList{"status:"};
    // The limit of 99+ belongs to the badges; the count of sent messages is a tag and is written
    // out.
    QTest::newRow("sent DMs in full")
        << QByteArray("{\"id\":\"1\",\"name\":\"d\",\"status\":\"on\",\"isLoggedIn\":true,\"sentMessageCount\":1500}")
        << defaults << false << noDm << "d"
        << ""
        << ""
        << ""
        << "" << true << QStringList{"dmCount:1500", "status:"};
    // Being signed out removes the dot and blocks the chat although the status is "on". The unread
    // badge stays, as messages can still be waiting.
    QTest::newRow("on but signed out: blocked, no dot")
        << QByteArray("{\"id\":\"1\",\"name\":\"e\",\"status\":\"on\",\"isLoggedIn\":false,\"unread_count\":3}")
        << defaults << false << noDm << "e"
        << ""
        << ""
        << "3"
        << "" << false << QStringList{"status:", "chatBlocked:不可聊天"};
    // Counts of 5 and 2 give no badges because the options leave them out, while the chat-blocked
    // tag appears without being an option.
    QTest::newRow("message badges hidden")
        << QByteArray("{\"id\":\"1\",\"name\":\"f\",\"status\":\"off\",\"unread_count\":5,\"notification_count\":2}")
        << QStringList{"name"} << false << noDm << "f"
        << ""
        << ""
        << ""
        << "" << false << QStringList{"chatBlocked:不可聊天"};
    // The DM tag depends on the DM values and not on the display options, which name only "name"
    // here.
    QTest::newRow("DM online") << QByteArray("{\"id\":\"1\",\"name\":\"g\",\"status\":\"on\",\"isLoggedIn\":true}")
                               << QStringList{"name"} << false
                               << QVariantMap{{"dmValues", QVariantMap{{"status", "online"}}}} << "g"
                               << ""
                               << ""
                               << ""
                               << "" << false << QStringList{"dm:DM已连接"};
    // The status still says "connecting", yet the tag reports the direct fallback, so the status
    // alone does not decide the text.
    QTest::newRow("DM connected through the direct fallback")
        << QByteArray("{\"id\":\"1\",\"name\":\"g\",\"status\":\"on\",\"isLoggedIn\":true}") << QStringList{"name"}
        << false
        << QVariantMap{{"dmValues",
                        QVariantMap{
                            {"status", "connecting"}, {"reason", "proxy_unavailable"}, {"message", "直连已连接"}}}}
        << "g"
        << ""
        << ""
        << ""
        << "" << false << QStringList{"dm:代理异常(直连)"};
    // Refreshing is enough by itself: no status is given, and the tag still appears.
    QTest::newRow("DM refreshing overrides")
        << QByteArray("{\"id\":\"1\",\"name\":\"g\",\"status\":\"on\",\"isLoggedIn\":true}") << QStringList{"name"}
        << true << QVariantMap{{"dmValues", QVariantMap{{"refreshing", true}}}} << "g"
        << ""
        << ""
        << ""
        << "" << false << QStringList{"dm:DM refreshing"};
    // The dot and the chat block are separate rules: an expired account that is signed in keeps
    // its dot and still cannot chat. The peer's tag comes first in the row.
    QTest::newRow("English, peer deactivated, e-mail detail")
        << QByteArray(
               "{\"id\":\"1\",\"name\":\"h\",\"alias\":\"Helen\",\"status\":\"expired\",\"isLoggedIn\":true,"
               "\"email\":\"h@x.io\"}")
        << QStringList{"name", "alias", "email", "status"} << true << QVariantMap{{"isCurrentUserDeactivated", true}}
        << "Helen"
        << "h"
        << "Email: h@x.io"
        << ""
        << "" << true << QStringList{"deactivated:Current user deactivated", "status:", "chatBlocked:Chat blocked"};
  }
  void showsLinesBadgesAndTags() {
    QFETCH(QByteArray, row);
    QFETCH(QStringList, options);
    QFETCH(bool, english);
    QFETCH(QVariantMap, dm);
    QFETCH(QString, primary);
    QFETCH(QString, second);
    QFETCH(QString, detail);
    QFETCH(QString, unread);
    QFETCH(QString, notifications);
    QFETCH(bool, statusDot);
    QFETCH(QStringList, tags);
    TestClock clock;
    Window w(clock);
    QVariantMap props = dm;
    props.insert("displayOptions", options);
    // Made before the card, so its first texts are already in the row's language, and kept until
    // the comparisons are done.
    const UiLanguage language(english);
    Card c(*w.runtime, row, props);
    QVERIFY(c.presenter);
    QCOMPARE(c.text("cardPrimaryLine"), primary);
    // Each optional line is checked twice, for being hidden and for being empty, so a stale text
    // behind a hidden line fails too.
    QCOMPARE(c.shown("cardSecondLine"), !second.isEmpty());
    QCOMPARE(c.text("cardSecondLine"), second);
    QCOMPARE(c.shown("cardDetailLine"), !detail.isEmpty());
    QCOMPARE(c.text("cardDetailLine"), detail);
    QCOMPARE(c.shown("cardUnreadBadge"), !unread.isEmpty());
    // The pill is looked up only when a badge is expected, because a card without the badge may
    // have no such item to search in.
    if (!unread.isEmpty()) QCOMPARE(qmltest::textOf(qmltest::find(c.card, "cardUnreadBadge"), "pillText"), unread);
    QCOMPARE(c.shown("cardNotificationBadge"), !notifications.isEmpty());
    if (!notifications.isEmpty())
      QCOMPARE(qmltest::textOf(qmltest::find(c.card, "cardNotificationBadge"), "pillText"), notifications);
    QCOMPARE(c.presenter->showStatusDot(), statusDot);
    // Compares the list with its order, so a tag that moves within the row fails as well as a
    // missing one.
    QCOMPARE(c.tags(), tags);
    // Each tag is drawn in the tag row.
    for (const QString &t : tags) QVERIFY2(qmltest::find(c.card, "cardTag_" + t.section(':', 0, 0)), qPrintable(t));
  }

  void chatBlockedLookAndReason_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("tooltip");
    // The status is fine here, so the reason names the sign-in. In the "odd status" row it is the
    // other way round, and the status is quoted with its original capital letter.
    QTest::newRow("signed out zh") << QByteArray("{\"id\":\"1\",\"name\":\"x\",\"status\":\"on\",\"isLoggedIn\":false}")
                                   << false << "当前账号不可打开聊天面板\n原因: 账号登录态异常";
    QTest::newRow("signed out en") << QByteArray("{\"id\":\"1\",\"name\":\"x\",\"status\":\"on\",\"isLoggedIn\":false}")
                                   << true << "This account cannot open chat\nReason: Account sign-in state is invalid";
    QTest::newRow("odd status") << QByteArray("{\"id\":\"1\",\"name\":\"x\",\"status\":\"Frozen\",\"isLoggedIn\":true}")
                                << false << "当前账号不可打开聊天面板\n原因: 账号状态异常（Frozen）";
  }
  void chatBlockedLookAndReason() {
    QFETCH(QByteArray, row);
    QFETCH(bool, english);
    QFETCH(QString, tooltip);
    TestClock clock;
    Window w(clock);
    const UiLanguage language(english);
    Card c(*w.runtime, row);
    QVERIFY(c.presenter->isChatBlocked());
    QCOMPARE(c.card->property("look").toString(), QStringLiteral("blocked"));
    // The blocked card casts the shadow; the selected fill is made only once selected.
    QVERIFY(qmltest::find(c.card, "cardShadow")->property("item").value<QObject *>());
    // An empty item means that nothing was created for the fill, which is a stronger check than
    // its being invisible.
    QVERIFY(!qmltest::find(c.card, "cardSelectedFill")->property("item").value<QObject *>());
    QCOMPARE(c.tooltipOf("chatBlocked"), tooltip);
    // A click still selects: the card is not disabled.
    QSignalSpy tapped(c.card, SIGNAL(tapped()));
    QMetaObject::invokeMethod(c.card, "tapped");
    QCOMPARE(tapped.size(), 1);
    // Selection wins over the blocked look.
    c.card->setProperty("isSelected", true);
    // The account is still blocked at this point; only the look changes, and the shadow stays
    // along with the new fill.
    QCOMPARE(c.card->property("look").toString(), QStringLiteral("selected"));
    QVERIFY(qmltest::find(c.card, "cardSelectedFill")->property("item").value<QObject *>());
    QVERIFY(qmltest::find(c.card, "cardShadow")->property("item").value<QObject *>());
    c.card->setProperty("isSelected", false);
    c.card->setProperty("isExpanded", false);
    // Still blocked, but collapsed and no longer selected: the blocked look alone does not keep
    // the shadow.
    QVERIFY(!qmltest::find(c.card, "cardShadow")->property("item").value<QObject *>());
  }

  // The drawn tags follow the card's values as they change: a changed DM line and language
  // show the new text, a tag that goes away is no longer drawn.
  void drawnTagsFollowDmChanges() {
    TestClock clock;
    Window w(clock);
    // Held in an optional so that English can be ended in the middle of the test while the card
    // lives on.
    std::optional<UiLanguage> english(std::in_place, true);
    Card c(*w.runtime, "{\"id\":\"1\",\"name\":\"g\",\"status\":\"on\",\"isLoggedIn\":true}",
           {{"displayOptions", QStringList{"name"}}, {"dmValues", QVariantMap{{"refreshing", true}}}});
    QVERIFY(c.presenter);
    const auto drawnDmText = [&c]() -> QString {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QObject *tag = qmltest::find(c.card, "cardTag_dm");
      return tag ? tag->property("text").toString() : QStringLiteral("<none>");
    };
    QCOMPARE(c.tags(), QStringList{"dm:DM refreshing"});
    QCOMPARE(drawnDmText(), QStringLiteral("DM refreshing"));

    // The write replaces the whole map. Refreshing has to be false in it, since it would override
    // the connection state.
    c.card->setProperty("dmValues", QVariantMap{{"status", "connecting"},
                                                {"reason", "proxy_unavailable"},
                                                {"message", "直连已连接"},
                                                {"refreshing", false}});
    english.reset();  // back to Chinese
    QCOMPARE(c.tags(), QStringList{"dm:代理异常(直连)"});
    // The drawn text must have followed two changes, the new DM values and the switch of language,
    // without the card being made again.
    QCOMPARE(drawnDmText(), QStringLiteral("代理异常(直连)"));

    c.card->setProperty("dmValues", QVariantMap{});
    if (!c.tags().join(',').contains("dm:")) QCOMPARE(drawnDmText(), QStringLiteral("<none>"));
  }

  // A changed value of a tag or a name-row icon updates the drawn entry in place: the
  // tag row keeps its delegates (no remaking of every tag on each DM line change), and a
  // tag that goes away or comes in is dropped or added alone.
  void tagDelegatesAreKeptWhenValuesChange() {
    TestClock clock;
    Window w(clock);
    Card c(*w.runtime, "{\"id\":\"1\",\"name\":\"g\",\"status\":\"on\",\"isLoggedIn\":true,\"tkId\":\"gg\"}",
           {{"displayOptions", QStringList{"name", "status", "tiktokProfile"}},
            {"dmValues", QVariantMap{{"refreshing", true}}}});
    QVERIFY(c.presenter);
    QCOMPARE(c.tags(), (QStringList{"dm:DM刷新中", "status:"}));
    // QPointer turns null when its object is destroyed. A plain pointer could equal a new delegate
    // placed at the same address and hide a remake.
    const QPointer<QObject> dmTag = qmltest::find(c.card, "cardTag_dm");
    const QPointer<QObject> statusTag = qmltest::find(c.card, "cardTag_status");
    QVERIFY(dmTag && statusTag);
    // The icon needs both the "tiktokProfile" option and the id "gg" from the row.
    QCOMPARE(c.presenter->nameIcons().size(), 1);
    const QPointer<QQuickItem> icons = qmltest::find<QQuickItem>(c.card, "cardNameIcons");
    QVERIFY(icons && icons->childItems().size() == 2);  // the icon and its Repeater
    const QPointer<QQuickItem> profileIcon = icons->childItems().last();

    // (While refreshing, the DM tag says so whatever the line's state: the tag stays.)
    c.card->setProperty("dmValues", QVariantMap{{"status", "connecting"},
                                                {"reason", "proxy_unavailable"},
                                                {"message", "直连已连接"},
                                                {"refreshing", false}});
    // The language changes after the values, so the same delegates have to take two different
    // kinds of update.
    const UiLanguage english(true);
    // Delivers pending deletions first: a delegate that was replaced is really gone by now, and
    // its QPointer shows it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(c.tags(), (QStringList{"dm:Proxy unavailable (direct)", "status:"}));
    QVERIFY(dmTag && statusTag && profileIcon);
    // The same object with a new text, checked in the next line, proves an update in place; the
    // text alone would also fit a remade tag.
    QCOMPARE(qmltest::find(c.card, "cardTag_dm"), dmTag.data());
    QCOMPARE(dmTag->property("text").toString(), QStringLiteral("Proxy unavailable (direct)"));
    QCOMPARE(qmltest::find(c.card, "cardTag_status"), statusTag.data());
    QCOMPARE(icons->childItems().last(), profileIcon.data());

    // The DM tag goes: the status tag is drawn by a kept delegate, nothing is left over.
    c.card->setProperty("dmValues", QVariantMap{});
    // Without this the removed DM tag could still be found below, waiting for its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(c.tags(), QStringList{"status:"});
    QVERIFY(!qmltest::find(c.card, "cardTag_dm"));
    QVERIFY(qmltest::find(c.card, "cardTag_status"));
    // The Repeater is a child item itself, so two children mean exactly one drawn tag.
    QCOMPARE(qmltest::find<QQuickItem>(c.card, "cardTags")->childItems().size(), 2);  // one tag, the Repeater
  }

  void collapsedFormShowsTheAvatarMarksOnly() {
    TestClock clock;
    Window w(clock);
    Card c(*w.runtime,
           "{\"id\":\"1\",\"name\":\"p\",\"isPinned\":true,\"status\":\"on\",\"isLoggedIn\":true,\"unread_count\":120,"
           "\"notification_count\":4}",
           {{"isExpanded", false}});
    QVERIFY(c.shown("cardCollapsed"));
    QVERIFY(!c.shown("cardInfo"));
    QVERIFY(!c.shown("cardPinButton"));
    // Collapsed, the count moves to a badge of its own, with the same limit: 120 becomes 99+.
    QVERIFY(c.shown("cardCompactUnreadBadge"));
    QCOMPARE(qmltest::textOf(qmltest::find(c.card, "cardCompactUnreadBadge"), "pillText"), QStringLiteral("99+"));
    QVERIFY(c.shown("cardPinStar"));
    // The card asks for 56 even though the host gives it a height of 80, so this is its own wish
    // and not its actual size.
    QCOMPARE(c.card->implicitHeight(), 56.0);
    // Expanded, the notification badge takes the pin mark's corner.
    c.card->setProperty("isExpanded", true);
    QVERIFY(c.shown("cardNotificationBadge"));
    QVERIFY(!c.shown("cardPinMark"));
  }

  void profileButtonOpensTheHandleOnce() {
    TestClock clock;
    Window w(clock);
    Card c(*w.runtime, "{\"id\":\"1\",\"name\":\"q\",\"tkId\":\" @qq.tk \"}",
           {{"displayOptions", QStringList{"name", "tiktokProfile"}}});
    // The id is padded and already has an @, yet it counts as present, so the icon is offered.
    QCOMPARE(c.presenter->nameIcons().size(), 1);
    QVERIFY(c.presenter->openTiktokProfile());
    QCOMPARE(w.desktop->openedUrls, (QList<QUrl>{tiktokProfileUrl(QStringLiteral("qq.tk"))}));
    // The @ of the stored id has to be removed before the address adds its own, or the path would
    // start with two.
    QVERIFY(!w.desktop->openedUrls.first().path().startsWith(QStringLiteral("/@@")));
    // A refusal names the address to visit by hand.
    w.desktop->openResult = false;
    QVERIFY(!c.presenter->openTiktokProfile());
    // The address in the notice is built by the same function as the opened one, so what the user
    // copies matches what was tried.
    QCOMPARE(w.toasts().message(),
             QStringLiteral("打开失败，请手动访问：") + tiktokProfileUrl(QStringLiteral("qq.tk")).toString());
    // Without an id: the notice, nothing opened.
    Card none(*w.runtime, "{\"id\":\"2\",\"name\":\"r\"}");
    QVERIFY(!none.presenter->openTiktokProfile());
    QCOMPARE(w.toasts().message(), QStringLiteral("当前账号缺少 TikTok ID，无法打开主页"));
    // Two entries, the successful attempt and the refused one: the recording port notes an address
    // even when it refuses. The card without an id added nothing.
    QCOMPARE(w.desktop->openedUrls.size(), 2);
  }

  void popoverOpensClosesAndStaysAwayAfterAClick() {
    TestClock clock;
    Window w(clock);
    Card c(*w.runtime, "{\"id\":\"1\",\"name\":\"hover\",\"status\":\"on\",\"isLoggedIn\":true}");
    // The tests invoke this area's signals directly, so no real pointer is moved and the hover
    // state gets exactly the events named here.
    QObject *mouse = qmltest::find(c.card, "cardMouseArea");
    QVERIFY(mouse && c.hover);

    // Resting: opens 360 ms after entering.
    QMetaObject::invokeMethod(mouse, "entered");
    // One millisecond short of the delay, then one more: the pair pins the limit at exactly 360
    // ms.
    clock.advance(359);
    QVERIFY(!c.hover->popoverVisible());
    clock.advance(1);
    QVERIFY(c.hover->popoverVisible());
    QQuickItem *pop = c.popover();
    QVERIFY(pop);
    // 12 px right of the card, centred on it as far as the 16 px margins allow.
    QCOMPARE(pop->x(), 280.0);
    // The card's centre is at 240, so a popover of 520 would start at 240 - 260 = -20; the margin
    // lifts it to 16. Across, 268 + 12 gives the 280 above.
    QCOMPARE(pop->y(), 16.0);
    QCOMPARE(pop->width(), 360.0);
    QCOMPARE(pop->height(), 520.0);

    // Moving onto the popover within 180 ms keeps it open; leaving both closes it 180 ms later.
    QMetaObject::invokeMethod(mouse, "exited");
    // 100 ms is inside the 180 ms of grace. The long wait after entering the popover shows that
    // the pending close was cancelled and not merely put off.
    clock.advance(100);
    c.hover->popoverEntered();
    clock.advance(1000);
    QVERIFY(c.hover->popoverVisible());
    c.hover->popoverExited();
    clock.advance(179);
    QVERIFY(c.hover->popoverVisible());
    clock.advance(1);
    QVERIFY(!c.hover->popoverVisible());
    // The visible flag drops at once, but the item is removed through the event loop, so this
    // check has to wait and retry.
    QTRY_VERIFY(!c.popover());

    // Moving inside the card restarts the wait with 220 ms after the last movement.
    QMetaObject::invokeMethod(mouse, "entered");
    // 300 of the 360 ms have passed when the movement comes. The new wait of 220 ms ends at 520 in
    // all; without the restart the popover would already be open at 360.
    clock.advance(300);
    c.hover->cardMoved();
    clock.advance(219);
    QVERIFY(!c.hover->popoverVisible());
    clock.advance(1);
    QVERIFY(c.hover->popoverVisible());

    // A click hides it; it does not come back until the pointer left and returned.
    c.hover->clicked();
    // A click closes without the 180 ms of grace that leaving has.
    QVERIFY(!c.hover->popoverVisible());
    // Neither a movement nor another enter lifts the block, however long the wait. The exit
    // further down does, and the next enter then waits the full 360 ms.
    c.hover->cardMoved();
    QMetaObject::invokeMethod(mouse, "entered");
    clock.advance(2000);
    QVERIFY(!c.hover->popoverVisible());
    QMetaObject::invokeMethod(mouse, "exited");
    QMetaObject::invokeMethod(mouse, "entered");
    clock.advance(360);
    QVERIFY(c.hover->popoverVisible());

    // A card going away leaves no timer behind.
    QMetaObject::invokeMethod(mouse, "exited");
    // The exit has just started the close delay, so the card is destroyed with a timer pending.
    // From here on only the clock may be used, as the card's pointers are no longer valid.
    c.root.reset();
    clock.advance(1000);
    QCOMPARE(clock.activeTimerCount(), 0);
  }

  void popoverSizeFollowsTheWindow() {
    TestClock clock;
    Window w(clock);
    Card c(*w.runtime, "{\"id\":\"1\",\"name\":\"s\"}");
    // The host is resized after creation, so the popover has to use the current size, giving 400 ×
    // 560 where the 1000 × 700 host gave 360 × 520.
    c.root->setProperty("width", 1500);
    c.root->setProperty("height", 900);
    c.hover->cardEntered();
    clock.advance(360);
    QCOMPARE(c.hover->popoverWidth(), 400.0);
    QCOMPARE(c.hover->popoverHeight(), 560.0);
  }

  // A glyph draws the path of its name (shared pieces joined) in its colour, and nothing for an
  // unknown name.
  void glyphDrawsThePathOfItsName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // A piece shared by several glyphs. It ends in a blank so that the next piece can be appended
    // directly.
    const QString circle = QStringLiteral("M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 ");
    QTest::newRow("plain")
        << "star"
        << "M12 3.8 L14.5 9 L20.2 9.6 L15.9 13.4 L17.1 19.1 L12 16.2 L6.9 19.1 L8.1 13.4 L3.8 9.6 L9.5 9 Z";
    QTest::newRow("first") << "account"
                           << circle +
                                  "M12 12.6 A3 3 0 1 0 12 6.6 A3 3 0 1 0 12 12.6 M6.6 18.3 A6.3 6.3 0 0 1 17.4 18.3";
    QTest::newRow("last") << "verified" << circle + "M8 12.4 L11 15.4 L16.4 9.4";
    QTest::newRow("person piece") << "person_off"
                                  << "M12 11.5 A3.6 3.6 0 1 0 12 4.3 A3.6 3.6 0 1 0 12 11.5 M5 19.6 A7 7 0 0 1 19 19.6 "
                                     "M3.5 3.5 L20.5 20.5";
    // This glyph is the shared piece alone, so its joining blank stays at the end and belongs to
    // the expected text.
    QTest::newRow("cloud piece")
        << "cloud_queue"
        << "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 "
           "7.2 18.5 Z ";
    // An unknown name gives an empty path and no picture, so a mistyped name shows nothing and
    // causes no error.
    QTest::newRow("unknown") << "no_such_glyph" << QString();
  }
  void glyphDrawsThePathOfItsName() {
    QFETCH(QString, name);
    QFETCH(QString, path);
    TestClock clock;
    Window w(clock);
    // The name is pasted into the QML source as it is. That works because the names in the table
    // need no escaping.
    std::unique_ptr<QObject> glyph =
        qmltest::createFromText(*w.runtime, "import QtQuick\nimport Ravovod\nSidebarGlyph { name: \"" + name.toUtf8() +
                                                "\"; color: \"#ff0000\" }");
    QVERIFY(glyph);
    QCOMPARE(glyph->property("path").toString(), path);
    // Drawn in its colour at its size (16 by default), or not drawn at all.
    auto *drawn = qobject_cast<PathGlyph *>(glyph.get());
    QVERIFY2(drawn, "not drawn as a picture");
    const QImage picture = drawn->picture();
    if (path.isEmpty()) {
      // Nothing to draw means a null image and not a blank one, so the checks of size and colour
      // below do not apply.
      QVERIFY(picture.isNull());
      return;
    }
    QCOMPARE(picture.size(), QSize(16, 16));
    // The path check alone would pass for a glyph that is never painted; finding its colour in the
    // picture shows that it was.
    QVERIFY2(qmltest::pixelsOfColor(picture, QColor(Qt::red), 3) > 0, "no pixel of the glyph's colour");
  }
};

// The items need a GUI application, unlike the update rules, which run with a core application.
QTEST_MAIN(AccountCardTest)
#include "tst_account_card.moc"
