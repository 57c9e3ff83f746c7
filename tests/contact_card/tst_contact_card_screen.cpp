// The contact-card panel on screen, headless: the empty states, the summary and sections of
// a loaded card, the bottom bar through a save, a conflict and its refresh, the read-only and
// no-permission cards, the width thresholds, and both languages.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "contact_card_fixture.h"
#include "core/l10n/translations.h"
#include "core/providers/contact_card_panel_provider.h"
#include "core/theme/app_theme_qml.h"
#include "features/contact_card/contact_card_panel_state.h"
#include "qml_test_util.h"
#include "test_language.h"

using namespace cardtest;
using P = ContactCardPanelProvider;

// Runs the contact-card panel's QML against a fresh backend fixture for each test and checks what
// it displays. A test opens a conversation through `w`, builds the panel either bare or in a
// window, then changes state through the provider or the fixture's server side. It waits with
// idle() and reads items back by object name. Waiting comes in two steps: idle() covers the
// provider's requests, and QTRY checks cover the view catching up afterwards. The fixture, the
// panel and the window are shared members, rebuilt by init() and released by cleanup().
class ContactCardScreenTest : public QObject {
  Q_OBJECT
  TestClock clock;
  // Owns the runtime and the message provider that the QML objects below point into, so it has to
  // outlive `panel` and `window`.
  std::unique_ptr<Window> w;
  std::unique_ptr<QObject> panel;
  std::unique_ptr<QObject> window;
  // Borrowed from `window`, like `panelItem`: both are set by makeWindowedPanel() and stop being
  // valid once cleanup() resets it.
  QQuickWindow *quickWindow = nullptr;
  QObject *panelItem = nullptr;

  // Looked up on each call instead of being kept, because init() replaces the runtime and its
  // services for every test.
  P &card() { return w->runtime->service<P>(); }
  // All three flags must be down at the same moment, within 10 seconds. It returns at once when
  // nothing has started, so call it after the action that starts the work, and check its result,
  // since a timeout only gives false.
  bool idle() {
    return QTest::qWaitFor([&] { return !card().requestRunning() && !card().saving() && !card().loading(); }, 10'000);
  }
  QString text(const char *name) { return qmltest::textOf(panel.get(), QString::fromLatin1(name)); }
  // An item that does not exist counts as not shown, so `!shown(...)` also passes for a part the
  // panel never created or for a misspelt name. Opacity and clipping are not considered.
  bool shown(const char *name) {
    auto *item = qmltest::find<QQuickItem>(panel.get(), QString::fromLatin1(name));
    if (!item || !item->isVisible()) return false;
    for (QQuickItem *p = item; p; p = p->parentItem())
      if (!p->isVisible()) return false;
    return true;
  }
  // A failing QVERIFY leaves only this helper. The test that called it carries on, already marked
  // as failed.
  void open(int index) {
    QVERIFY(w->messages->openConversationById(w->conversation(0, index)));
    QVERIFY(w->settle());
  }
  // The panel in a window of its own, for what needs one: popups, clicks, pictures.
  void makeWindowedPanel(int height = 860) {
    // The panel starts with neither account nor message provider, which is its empty state.
    // bindWindowedPanel() supplies them later, so a picture can be taken in between.
    window = qmltest::createFromText(
        *w->runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; width: 360; color: AppTheme.colors.surfaceContainerLowest\n"
        "  ContactCardPanel { objectName: \"panelUnderTest\"; anchors.fill: parent } }",
        {{QStringLiteral("height"), height}});
    QVERIFY(window);
    quickWindow = qobject_cast<QQuickWindow *>(window.get());
    // Mouse events and pictures need a window that is really exposed, so nothing else is done with
    // it until then.
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    panelItem = qmltest::find(window.get(), QStringLiteral("panelUnderTest"));
    QVERIFY(panelItem);
  }
  // Gives the windowed panel the same two properties that makePanel() passes at creation.
  void bindWindowedPanel() {
    panelItem->setProperty("accountId", w->account());
    panelItem->setProperty("messageProvider", QVariant::fromValue(w->messages.get()));
  }
  // The click lands on the item's centre in scene coordinates, so the item must lie inside the
  // window; a test that clicks far down the form needs a tall window.
  void click(QQuickItem *item) {
    QVERIFY(item);
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, qmltest::centreInScene(item));
  }
  ContactCardPanelState *panelState() {
    return panelItem->property("panelState").value<ContactCardPanelState *>();
  }
  QQuickItem *inWindow(const QString &name) { return qmltest::find<QQuickItem>(window.get(), name); }
  // The cell of `day` of the month the picker shows.
  QQuickItem *dayCell(QQuickItem *grid, int day) {
    // A cell must match both the number and full opacity, so a faded cell with the same number is
    // passed over. Null means no such cell yet, which lets callers retry.
    auto *content = grid->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *cell : content ? content->childItems() : QList<QQuickItem *>{})
      if (cell->property("text").toString() == QString::number(day) && cell->opacity() == 1.0) return cell;
    return nullptr;
  }

  // Creates the panel without a window, which is enough for reading texts and visibility but not
  // for clicks. Provider and account go in as initial properties, and the size is set afterwards.
  void makePanel(double width = 320) {
    panel = qmltest::create(*w->runtime, QStringLiteral("features/contact_card/ContactCardPanel.qml"),
                            {{"messageProvider", QVariant::fromValue(w->messages.get())}, {"accountId", w->account()}});
    QVERIFY(panel);
    panel->setProperty("width", width);
    panel->setProperty("height", 900);
  }

 private slots:
  // Each step is waited for before the next, so a test starts with the channel connected and the
  // conversations loaded, but with none opened.
  void init() {
    w = std::make_unique<Window>(clock, 2, 4);
    w->make();
    QVERIFY(w->connectChannel());
    QVERIFY(chatstore::settled(chatstore::run(w->messages->syncAuthContext(QStringLiteral("10001")))));
    QVERIFY(chatstore::settled(chatstore::run(w->messages->loadConversations(w->account()))));
  }
  // QML objects go first because they hold pointers into `w`. The translations are shared by the
  // whole process, so Chinese is put back for the next test, whose expected texts depend on it.
  void cleanup() {
    window.reset();
    panel.reset();
    w.reset();
    Translations::current().use(QString::fromLatin1(Translations::kChinese));
  }

  void withoutAConversationOnlyTheEmptyState() {
    makePanel();
    // Only the provider is taken away; the account stays set, so the empty state must not depend
    // on the account being missing.
    panel->setProperty("messageProvider", QVariant::fromValue<MessageProvider *>(nullptr));
    QVERIFY(shown("contactCardNoConversation"));
    QCOMPARE(text("contactCardEmptyTitle"), QStringLiteral("未选择会话"));
    QVERIFY(!shown("contactCardSummary"));
    QVERIFY(!shown("contactCardBottomBar"));
  }

  void aLoadedCard() {
    open(1);
    makePanel(320);
    // The load may finish before this check runs, so either seeing the loading state or reaching
    // the end of the load is accepted. The next line then requires the end in both cases.
    QVERIFY(shown("contactCardLoading") || idle());
    QVERIFY(idle());
    QTRY_VERIFY(shown("contactCardForm"));
    QVERIFY(shown("contactCardSummary"));
    QVERIFY(!shown("contactCardLoading"));
    QCOMPARE(text("contactCardSummaryBadgeText"), QStringLiteral("已建档"));
    // The peer's uid, and its handle from the cached profile (else the conversation's name).
    QCOMPARE(qmltest::find(panel.get(), QStringLiteral("contactCardSummaryUid"))->property("label").toString(),
             QStringLiteral("UID: ") + w->peer(0, 1));
    // A missing profile and a profile with an empty uniqueId both lead to the trimmed user name.
    // The fallback dereferences the selected conversation, which relies on open(1) above.
    const auto profile = w->messages->getConversationUserProfile(w->conversation(0, 1));
    const QString handle = profile && !profile->uniqueId.isEmpty()
                               ? u'@' + profile->uniqueId
                               : u'@' + (*w->messages->selectedConversation())->userName.trimmed();
    QCOMPARE(text("contactCardSummaryHandle"), handle);
    QVERIFY(text("contactCardSummaryUpdatedBy").startsWith(QStringLiteral("更新人：")));
    for (const char *s : {"contactCardSection_basic", "contactCardSection_contact", "contactCardSection_opportunity",
                          "contactCardSection_followup"})
      QVERIFY2(shown(s), s);
    // Sections stand in their fixed order.
    auto y = [&](const char *name) {
      // Scene coordinates make the positions comparable even if the sections have different
      // parents.
      return qmltest::centreInScene(qmltest::find<QQuickItem>(panel.get(), QString::fromLatin1(name))).y();
    };
    QVERIFY(y("contactCardSection_basic") < y("contactCardSection_contact"));
    QVERIFY(y("contactCardSection_contact") < y("contactCardSection_opportunity"));
    QVERIFY(y("contactCardSection_opportunity") < y("contactCardSection_followup"));
    QCOMPARE(text("contactCardStatusLabel"), QStringLiteral("已保存"));
    QCOMPARE(text("contactCardStatusMessage"), QStringLiteral("名片已同步到最新版本"));
    auto *save = qmltest::find<QQuickItem>(panel.get(), QStringLiteral("contactCardSaveButton"));
    QVERIFY(save && !save->isEnabled());
    QCOMPARE(text("contactCardSaveText"), QStringLiteral("保存"));

    // An edit: the bar says so and the save button wakes.
    card().setText(QStringLiteral("card_name"), QStringLiteral("Edited"));
    // Compared without a retry: the edit has to reach the labels and the button before setText()
    // returns.
    QCOMPARE(text("contactCardStatusLabel"), QStringLiteral("未保存变更"));
    QCOMPARE(text("contactCardStatusMessage"), QStringLiteral("当前存在未保存的本地修改"));
    QVERIFY(save->isEnabled());
    // Called by name, as QML would do it, so `save` has to stay invokable through the meta-object.
    QMetaObject::invokeMethod(&card(), "save");
    // No event loop has run since the call, so the saving state must be set inside save() itself,
    // not when the request is answered.
    QCOMPARE(text("contactCardSaveText"), QStringLiteral("保存中"));
    QVERIFY(idle());
    QCOMPARE(text("contactCardStatusLabel"), QStringLiteral("已保存"));
    QCOMPARE(text("contactCardStatusMessage"), QStringLiteral("名片已保存"));
  }

  void theBottomBarAndSummaryFollowTheWidth_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("saveText");
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("badgeInline");
    // The first two rows pin the save text to the pixel: hidden at 243, shown at 244. The others
    // only bracket their thresholds: the message appears somewhere above 244 and by 272, the
    // inline badge above 272 and by 282.
    QTest::newRow("243") << 243.0 << false << false << false;
    QTest::newRow("244") << 244.0 << true << false << false;
    QTest::newRow("272") << 272.0 << true << true << false;
    QTest::newRow("282") << 282.0 << true << true << true;
  }
  void theBottomBarAndSummaryFollowTheWidth() {
    QFETCH(double, width);
    QFETCH(bool, saveText);
    QFETCH(bool, message);
    QFETCH(bool, badgeInline);
    open(1);
    makePanel(width + 24);  // the bar spans the panel; the summary sits inside 12 px margins
    QVERIFY(idle());
    // Narrowed only after loading, so the bar is measured at exactly the row's width, for example
    // from 268 down to 244.
    panel->setProperty("width", width);
    QCOMPARE(shown("contactCardSaveText"), saveText);
    QCOMPARE(shown("contactCardStatusMessage"), message);
    auto *summary = qmltest::find<QQuickItem>(panel.get(), QStringLiteral("contactCardSummary"));
    // In a 244 wide panel the margins would leave the summary 220, so it is given the row's width
    // directly to test its own threshold.
    summary->setWidth(width);
    QCOMPARE(summary->property("badgeInline").toBool(), badgeInline);
  }

  // The panel open before a conversation is chosen (the right panel stays while the operator
  // moves between chats): the summary follows the chosen conversation's peer.
  void theSummaryFollowsAConversationChosenLater() {
    // The panel is made before any conversation is open. Switching twice shows that the summary
    // keeps following, and does not just pick up the first choice.
    makePanel();
    open(0);
    QVERIFY(idle());
    QTRY_COMPARE(qmltest::find(panel.get(), QStringLiteral("contactCardSummaryUid"))->property("label").toString(),
                 QStringLiteral("UID: ") + w->peer(0, 0));
    // The placeholder for a missing handle must not remain once a peer is known.
    QVERIFY(text("contactCardSummaryHandle") != QStringLiteral("未记录 handle"));
    open(1);
    QVERIFY(idle());
    QTRY_COMPARE(qmltest::find(panel.get(), QStringLiteral("contactCardSummaryUid"))->property("label").toString(),
                 QStringLiteral("UID: ") + w->peer(0, 1));
  }

  void aConflictShowsTheErrorCardAndRefresh() {
    open(1);
    makePanel();
    QVERIFY(idle());
    // The provider is inactive while the colleague's save comes in, so the later save of "Mine"
    // still rests on the card loaded before it and ends in a conflict.
    card().setActive(false);
    // Taken before the colleague saves, so the event cannot slip by uncounted: with 3 seen so far,
    // the wait below is for the 4th.
    const int handled = w->cardEvents.seen;
    w->colleagueSaves(w->conversation(0, 1), R"({"card_name":"Theirs"})");
    QVERIFY(w->cardEventsHandled(handled + 1));
    card().setActive(true);
    card().setText(QStringLiteral("card_name"), QStringLiteral("Mine"));
    card().save();
    QVERIFY(idle());
    QTRY_VERIFY(shown("contactCardErrorCard"));
    QCOMPARE(text("contactCardStatusLabel"), QStringLiteral("冲突"));
    QVERIFY(shown("contactCardRefreshButton"));
    // In a conflict the form gives way to the error card, while the save button stays enabled.
    // Refreshing brings the form back and removes the refresh button.
    QVERIFY(!shown("contactCardForm"));
    QVERIFY(qmltest::find<QQuickItem>(panel.get(), QStringLiteral("contactCardSaveButton"))->isEnabled());
    card().refreshFromConflict();
    QTRY_VERIFY(shown("contactCardForm"));
    QVERIFY(!shown("contactCardRefreshButton"));
    QCOMPARE(text("contactCardStatusMessage"), QStringLiteral("已刷新到最新名片版本"));
  }

  // The error card names what failed: a refused save (another operator saved first) and a
  // failed save are not loads; each in the window's language.
  void aRefusedSaveIsNotAFailedLoad_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("conflict zh") << false << true << QStringLiteral("名片未保存") << QStringLiteral("已被其他客服更新");
    QTest::newRow("conflict en") << true << true << QStringLiteral("Contact card not saved")
                                 << QStringLiteral("Another support agent has updated this card");
    QTest::newRow("failed save zh") << false << false << QStringLiteral("名片保存失败") << QStringLiteral("名片服务繁忙");
    // The title is translated but the message stays Chinese, because it is the server's own text
    // and is displayed as received.
    QTest::newRow("failed save en") << true << false << QStringLiteral("Failed to save contact card")
                                    << QStringLiteral("名片服务繁忙");
  }
  void aRefusedSaveIsNotAFailedLoad() {
    QFETCH(bool, english);
    QFETCH(bool, conflict);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // Set before the panel is built, and held in a named local so that it lasts for the whole
    // test.
    const UiLanguage language(english);
    open(1);
    makePanel();
    QVERIFY(idle());
    if (conflict) {
      card().setActive(false);
      const int handled = w->cardEvents.seen;
      w->colleagueSaves(w->conversation(0, 1), R"({"card_name":"Theirs"})");
      QVERIFY(w->cardEventsHandled(handled + 1));
      card().setActive(true);
    } else {
      // Scripted after the load and for PUT only, so the card is already there and what fails is
      // the save.
      w->server.script(QStringLiteral("PUT"), w->cardPath(w->conversation(0, 1)),
                       devbackend::Reply::error(500, QStringLiteral("名片服务繁忙")), 1);
    }
    card().setText(QStringLiteral("card_name"), QStringLiteral("Mine"));
    card().save();
    QVERIFY(idle());
    QTRY_VERIFY(shown("contactCardErrorCard"));
    QCOMPARE(text("contactCardNoticeTitle"), title);
    QCOMPARE(text("contactCardNoticeMessage"), message);
  }

  void noCardYetAndTheRights() {
    // Conversation 0 has no card yet, unlike conversation 1, which the tests of a loaded card use.
    open(0);
    makePanel();
    QVERIFY(idle());
    QTRY_COMPARE(text("contactCardSummaryBadgeText"), QStringLiteral("待创建"));
    QCOMPARE(text("contactCardSummaryUpdated"), QStringLiteral("未保存"));
    QCOMPARE(qmltest::find(panel.get(), QStringLiteral("contactCardSummaryUid"))->property("label").toString(),
             QStringLiteral("UID: ") + w->peer(0, 0));
    QCOMPARE(text("contactCardStatusLabel"), QStringLiteral("待创建"));

    // Permissions are picked up by the reload. With true, false the form stays but is read-only;
    // with false, false further down, the permission card replaces the form.
    w->setPermissions(w->account(), true, false);
    card().reload();
    QVERIFY(idle());
    QTRY_VERIFY(shown("contactCardReadOnlyBanner"));
    QVERIFY(shown("contactCardForm"));
    QCOMPARE(text("contactCardSaveText"), QStringLiteral("只读"));

    w->setPermissions(w->account(), false, false);
    card().reload();
    QVERIFY(idle());
    QTRY_VERIFY(shown("contactCardPermissionCard"));
    QVERIFY(!shown("contactCardForm"));
  }

  void aFailedLoadOffersReload() {
    // The failing reply must be in place before the conversation is opened, since that is when
    // loading can begin. The later reload gets the real card.
    w->scriptGet(w->conversation(0, 1), devbackend::Reply::error(500, QStringLiteral("名片服务繁忙")));
    open(1);
    makePanel();
    QVERIFY(idle());
    QTRY_VERIFY(shown("contactCardErrorCard"));
    QCOMPARE(text("contactCardNoticeMessage"), QStringLiteral("名片服务繁忙"));
    QCOMPARE(text("contactCardStatusLabel"), QStringLiteral("操作失败"));
    // Looked up only to show that the action is offered; the reload itself is called on the
    // provider.
    auto *reload = qmltest::find<QQuickItem>(panel.get(), QStringLiteral("contactCardNoticeAction"));
    QVERIFY(reload);
    card().reload();
    QVERIFY(idle());
    QTRY_VERIFY(shown("contactCardForm"));
  }

  // A row's badge: the status service's word for the conversation, one request however
  // many rows show it, nothing for a notice conversation.
  void theBadgeOfARow() {
    auto badge = qmltest::create(*w->runtime, QStringLiteral("widgets/contact_card_status_badge/ContactCardStatusBadge.qml"),
                                 {{"accountId", w->account()}, {"conversationId", w->conversation(0, 1)}});
    // The twin asks for the same conversation in compact form, which is what puts the shared
    // request to the test.
    auto twin = qmltest::create(*w->runtime, QStringLiteral("widgets/contact_card_status_badge/ContactCardStatusBadge.qml"),
                                {{"accountId", w->account()}, {"conversationId", w->conversation(0, 1)}, {"compact", true}});
    auto notice = qmltest::create(*w->runtime, QStringLiteral("widgets/contact_card_status_badge/ContactCardStatusBadge.qml"),
                                  {{"accountId", w->account()}, {"conversationId", QStringLiteral("supervisor")}});
    QVERIFY(badge && twin && notice);
    // The tooltip is waited for because it depends on the service's answer; the checks after it
    // can then read at once.
    QTRY_COMPARE(badge->property("tooltip").toString(), QStringLiteral("名片已建档，当前阶段：已接触"));
    QCOMPARE(badge->property("iconName").toString(), QStringLiteral("flag"));
    QVERIFY(badge->property("visible").toBool());
    QCOMPARE(badge->property("implicitWidth").toDouble(), 20.0);
    QCOMPARE(twin->property("implicitWidth").toDouble(), 18.0);
    QVERIFY(!notice->property("visible").toBool());
    // The two counts work together: one request for this conversation means the twin shared it,
    // and one in total means the notice badge asked for nothing.
    QCOMPARE(w->gets(w->conversation(0, 1)), 1);
    QCOMPARE(w->allCardGets(), 1);
  }

  // The follow-up time is picked as a day, then an hour and a minute; cancelling changes
  // nothing, the clear control empties it, and the save carries the moment in UTC.
  void pickingAFollowUpTime() {
    open(1);
    makeWindowedPanel(2400);  // the whole form in view
    bindWindowedPanel();
    QVERIFY(idle());
    QTRY_VERIFY(inWindow(QStringLiteral("contactCardSection_followup")));
    auto *section = inWindow(QStringLiteral("contactCardSection_followup"));
    auto *pick = qmltest::find<QQuickItem>(section, QStringLiteral("contactCardPickTime"));
    // Searched as a plain QObject, because a popup is not itself a QQuickItem.
    auto *picker = qmltest::find<QObject>(section, QStringLiteral("contactCardDateTimePicker"));
    QVERIFY(pick && picker);
    const QDateTime before = card().nextFollowUpAt();

    // Cancelled on the day step: nothing changes.
    click(pick);
    // `opened` turns true only when the popup has finished opening, so the next click does not hit
    // it in mid-transition.
    QTRY_VERIFY(picker->property("opened").toBool());
    // Searched from the window, not the section, because an open popup's items are displayed in
    // the window's overlay.
    click(inWindow(QStringLiteral("contactCardPickerCancel")));
    QTRY_VERIFY(!picker->property("visible").toBool());
    QCOMPARE(card().nextFollowUpAt(), before);
    QVERIFY(!card().dirty());

    // Next month, the 15th, 14:05.
    click(pick);
    QTRY_VERIFY(picker->property("opened").toBool());
    // The picker's month counts from 0 while QDate counts from 1, hence the + 1 below. With
    // December 2025 open, month is 11, QDate gives 2025-12-01, and one month on the picker must
    // read "2026-01".
    const int year = picker->property("year").toInt(), month = picker->property("month").toInt();
    click(inWindow(QStringLiteral("contactCardPickerNextMonth")));
    // This local hides the member function shown() for the rest of the test.
    const QDate shown = QDate(year, month + 1, 1).addMonths(1);
    QCOMPARE(inWindow(QStringLiteral("contactCardPickerMonth"))->property("text").toString(),
             shown.toString(QStringLiteral("yyyy-MM")));
    auto *grid = inWindow(QStringLiteral("contactCardPickerDays"));
    // Retried because the cells of the new month may not be there yet right after the click.
    QTRY_VERIFY(dayCell(grid, 15));
    click(dayCell(grid, 15));
    QTRY_VERIFY(picker->property("choosingTime").toBool());
    inWindow(QStringLiteral("contactCardPickerHour"))->setProperty("value", 14);
    inWindow(QStringLiteral("contactCardPickerMinute"))->setProperty("value", 5);
    click(inWindow(QStringLiteral("contactCardPickerConfirm")));
    QTRY_VERIFY(!picker->property("visible").toBool());
    // Built in local time with zero seconds, so the picker must also deliver 14:05:00.000 local
    // time, not merely the right minute.
    const QDateTime chosen(QDate(shown.year(), shown.month(), 15), QTime(14, 5));
    QCOMPARE(card().nextFollowUpAt().toMSecsSinceEpoch(), chosen.toMSecsSinceEpoch());
    QVERIFY(card().dirty());
    // The expected text comes from the panel's own formatter, so this checks which moment is
    // displayed, not the date format.
    QTRY_COMPARE(qmltest::textOf(section, QStringLiteral("contactCardPickTimeText")),
                 panelState()->formatDateTime(chosen));

    card().save();
    QVERIFY(idle());
    const auto puts = w->puts(w->conversation(0, 1));
    QCOMPARE(puts.size(), 1);
    const bj::object body = json::parse(puts.last().body).as_object();
    // The same moment is sent as UTC text with milliseconds. In a UTC+8 zone, 14:05 on 2026-01-15
    // goes out as "2026-01-15T06:05:00.000Z".
    QCOMPARE(json::toQString(body.at("next_follow_up_at").as_string()), chosen.toUTC().toString(Qt::ISODateWithMs));

    // Cleared: the field says "Pick time" again and the card is dirty with no moment.
    click(qmltest::find<QQuickItem>(section, QStringLiteral("contactCardClearTime")));
    QTRY_VERIFY(!card().nextFollowUpAt().isValid());
    QVERIFY(card().dirty());
    QCOMPARE(qmltest::textOf(section, QStringLiteral("contactCardPickTimeText")), QStringLiteral("选择时间"));
  }

  void inEnglish() {
    open(1);
    // The translations and the engine's language are switched separately, both before the panel is
    // made. cleanup() puts the first back, and the second goes away with the runtime.
    Translations::current().use(QString::fromLatin1(Translations::kEnglish));
    w->runtime->engine()->setUiLanguage(QStringLiteral("en"));
    makePanel();
    QVERIFY(idle());
    QTRY_COMPARE(text("contactCardStatusLabel"), QStringLiteral("Saved"));
    QCOMPARE(text("contactCardStatusMessage"), QStringLiteral("Contact card is synced to the latest version"));
    QCOMPARE(text("contactCardSummaryBadgeText"), QStringLiteral("Created"));
    QCOMPARE(text("contactCardSectionTitle"), QStringLiteral("Basic profile"));
  }

  // Pictures of the panel with no conversation, a loaded card, unsaved edits, a conflict and
  // a save on its way, light and dark, Chinese and English, into $RAVOVOD_SHOTS_DIR.
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      for (bool english : {false, true}) {
        // Every combination of mode and language gets a new fixture. cleanup() also switches to
        // Chinese, so the language is chosen after it.
        cleanup();
        init();
        const UiLanguage language(english);
        w->runtime->engine()->setUiLanguage(english ? QStringLiteral("en") : QStringLiteral("zh-CN"));
        makeWindowedPanel();
        // The theme is a singleton of this engine, so it has to be fetched and set again for each
        // new runtime.
        auto *theme = w->runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
        QVERIFY(theme);
        theme->setMode(mode);
        auto shot = [&](const char *state) {
          // English adds a prefix and Chinese adds none: "contact-card-en-dirty-dark.png" beside
          // "contact-card-dirty-dark.png". Five states in two modes and two languages make 20
          // files.
          const QString file = QStringLiteral("%1/contact-card-%2%3-%4.png")
                                   .arg(dir, english ? QStringLiteral("en-") : QString(), QLatin1String(state), mode);
          QVERIFY(qmltest::settledPicture(quickWindow).save(file));
        };
        shot("empty");
        QVERIFY(w->messages->openConversationById(w->conversation(0, 1)));
        QVERIFY(w->settle());
        bindWindowedPanel();
        QVERIFY(idle());
        shot("loaded");
        // Typed into the fields, as the operator would.
        auto type = [&](const char *key, const QString &text) {
          // The search takes two steps because the inner input is looked up by one name for every
          // field; only the outer name carries the key.
          QObject *field = qmltest::find(window.get(), QStringLiteral("contactCardField_") + QLatin1String(key));
          QVERIFY(field);
          QObject *input = qmltest::find(field, QStringLiteral("contactCardTextInput"));
          QVERIFY(input);
          input->setProperty("text", text);
        };
        type("card_name", QStringLiteral("Lina Park"));
        type("region_label", english ? QStringLiteral("London, UK") : QStringLiteral("英国伦敦"));
        // Shows that text set on the inputs reached the provider, without which the later save
        // would have nothing to send.
        QVERIFY(card().dirty());
        shot("dirty");
        // Here the edits are made before the colleague saves, and they must survive the inactive
        // spell for the save to run into the conflict.
        card().setActive(false);
        const int handled = w->cardEvents.seen;
        w->colleagueSaves(w->conversation(0, 1), R"({"card_name":"Theirs"})");
        QVERIFY(w->cardEventsHandled(handled + 1));
        card().setActive(true);
        card().save();
        QVERIFY(idle());
        shot("conflict");
        card().refreshFromConflict();
        QVERIFY(idle());
        // Typed again because refreshing replaced the local edits with the colleague's card, and a
        // save needs a change.
        type("card_name", QStringLiteral("Lina Park"));
        // With no answer to the PUT, the saving state lasts as long as the picture takes. That is
        // also why no idle() follows; the next cleanup() ends the request.
        w->server.script(QStringLiteral("PUT"), w->cardPath(w->conversation(0, 1)), devbackend::Reply::neverAnswer());
        card().save();
        shot("saving");
      }
    }
  }
};

QTEST_MAIN(ContactCardScreenTest)
#include "tst_contact_card_screen.moc"
