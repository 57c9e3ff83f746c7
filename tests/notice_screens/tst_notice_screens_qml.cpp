// The notice screens loaded headless against the stand-in: the TikTok notice panel (cards,
// summary, plain text, the type menu, the composer), the detail dialog (actor block, full
// text, reason box, buttons in order), the notice buttons' shared tooltip and the title-bar
// bell (badge, dropdown in both modes). With RAVOVOD_SHOTS_DIR set, pictures of each, light
// and dark, Chinese and English.
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <functional>

#include "../notice/notice_fixture.h"
#include "../notifications/notices_fixture.h"
#include "core/theme/app_theme_qml.h"
#include "core/utils/bounded_text.h"
#include "core/utils/overlay_tracker.h"
#include "features/notices/message_notification_state.h"
#include "features/notices/notice_rules.h"
#include "features/notices/tiktok_notice_panel_state.h"
#include "features/notices/workstation_notice_panel_state.h"
#include "features/notices/workstation_notice_rules.h"
#include "qml_test_util.h"
#include "test_language.h"

using noticetest::run;
using noticetest::settled;
using noticetest::Window;

namespace {

// The record is taken by value, so the placeholder is replaced in a copy. ACCOUNT0 stands unquoted
// in the JSON, so the id must be one that reads as a JSON number. The notice reaches the panel
// only at the next sync, so callers follow with a forced syncAccount().
void addNotice(Window &w, QByteArray record) {
  record.replace("ACCOUNT0", w.account(0).toUtf8());
  w.addRecord(0, record);
}

// Walks the visual tree (childItems), depth first, and accepts a null item. The classes are
// matched by name through inherits(), which goes up the class chain, so a type derived from
// QQuickText is caught without Qt's private headers.
void collectTexts(QQuickItem *item, QList<QQuickItem *> &out) {
  if (!item) return;
  if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) out.append(item);
  for (QQuickItem *child : item->childItems()) collectTexts(child, out);
}

// How many objects under `item` (its items and what they own) are named `name`.
int countNamed(QQuickItem *item, const QString &name) {
  // A tooltip or popup is a plain QObject owned by an item, not an item itself, so it is found
  // among children(). Items are skipped in this loop because the childItems() walk below counts
  // them; otherwise one that is both an owned and a visual child would count twice.
  int n = 0;
  for (QObject *child : item->children())
    if (child->objectName() == name && !qobject_cast<QQuickItem *>(child)) ++n;
  // Each call counts its own item here, so the root of the walk is included too.
  if (item->objectName() == name) ++n;
  for (QQuickItem *child : item->childItems()) n += countNamed(child, name);
  return n;
}

// The width picks the layout under test: 420 gives the usual panel, narrowPanel() passes 300. The
// chained arg() calls fill the lowest placeholder first, so the width goes to %1 and the account
// to %2. The caller owns the returned window.
std::unique_ptr<QObject> panelWindow(Window &w, const QString &account, int width = 420) {
  return qmltest::createFromText(
      *w.runtime,
      QStringLiteral(
          "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
          "Window { visible: true; width: %1; height: 860; color: AppTheme.colors.surface\n"
          "  TikTokNotificationPanel { objectName: \"panelUnderTest\"; anchors.fill: parent; accountId: \"%2\" } }")
          .arg(width)
          .arg(account)
          .toUtf8());
}

// Without RAVOVOD_SHOTS_DIR this returns at once, so a plain run writes no files. A QVERIFY that
// fails in here leaves this helper only: the test is marked failed but its function runs on.
void shoot(Window &w, QQuickWindow *window, const QString &name) {
  const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
  if (dir.isEmpty()) return;
  // The theme is fetched from the runtime's own engine, since a QML singleton exists once per
  // engine and the window draws with that one.
  auto *theme = w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
  QVERIFY(theme);
  // Two files per call: the name "notice-bell-feed" gives notice-bell-feed-light.png and
  // notice-bell-feed-dark.png.
  for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
    theme->setMode(mode);
    QVERIFY(qmltest::settledPicture(window).save(QStringLiteral("%1/%2-%3.png").arg(dir, name, mode)));
  }
  // Back to light, so the steps after a picture run in the same theme whether pictures are taken
  // or not.
  theme->setMode(QStringLiteral("light"));
}

// Puts two contrasting notices on the account: m-1 comes from the peer of an existing
// conversation, so its detail can offer chat and reply; n-1 names no actor, so its detail is the
// blocked case. Tests refer to both by these ids.
void seedPanel(Window &w) {
  const QString peer = w.demo.conversations(w.accountId(0)).first().peerUid;
  // The nickname, the content and the &amp; entity carry markup on purpose: a text item that
  // interpreted them would show something other than what is written here.
  addNotice(
      w,
      QStringLiteral(
          R"({"account_id":ACCOUNT0,"interaction_id":"m-1","action_type":"comment","actor_user_id":"%1","actor_nickname":"Peer <b>bold</b>","content":"<i>looks great</i> &amp; more","video_id":"7301234567890123456"})")
          .arg(peer)
          .toUtf8());
  addNotice(
      w, R"({"account_id":ACCOUNT0,"interaction_id":"n-1","action_type":"like","content":"someone liked your video"})");
  // The sync is forced and awaited, so the store holds both notices before a panel is built over
  // it.
  QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {.force = true}))));
}

// The first account's panel over the seeded notices, shown and given the window's chat core
// (the test window has no window root to give it); none when a step failed.
TikTokNoticePanelState *openSeededPanel(Window &w, std::unique_ptr<QObject> &window) {
  // The order matters and each step runs only if the one before it worked: connect, let things
  // settle, load the conversations. They come before the seeding because m-1 is meant to belong to
  // one of them.
  if (!w.connectChannel() || !w.quiet() || !settled(run(w.messages->loadConversations(w.account(0))))) return nullptr;
  seedPanel(w);
  if (!w.quiet()) return nullptr;
  window = panelWindow(w, w.account(0));
  auto *quick = qobject_cast<QQuickWindow *>(window.get());
  // The window must be exposed before tests measure items or send mouse events to it.
  if (!quick || !QTest::qWaitForWindowExposed(quick)) return nullptr;
  // The state object lives inside the panel's QML, so it can be bound only after the window was
  // created. A null result here is passed on, and callers check it with QVERIFY.
  auto *st = qmltest::find<TikTokNoticePanelState>(window.get(), QStringLiteral("tiktokNoticePanelState"));
  if (st) st->bind(&w.notices(), w.messages.get(), w.accounts);
  return st;
}

// Supervisor and system notices for the workstation panel, newest first; one with markup
// and one with sender, priority and source.
boost::json::object workstationNotices(qint64 nowMs) {
  namespace bj = boost::json;
  // Ages are given as milliseconds before nowMs: 3 * 60'000 is three minutes ago, 26 * 3'600'000
  // is just over a day. The clock value is captured by copy, so every item is dated from the same
  // moment.
  auto item = [nowMs](const char *id, const char *type, const char *title, const char *content, bool read,
                      qint64 agoMs) {
    bj::object o{{"id", id},           {"type", type},    {"title", title},
                 {"content", content}, {"is_read", read}, {"created_at", nowMs - agoMs}};
    return o;
  };
  bj::object first = item("s-1", "supervisor", "今晚 20:00 排班调整",
                          "请今晚值班的同事提前十分钟到岗，交接未处理的私信与评论。", false, 3 * 60'000);
  // Only this notice has sender, priority and source together; the third has a sender alone and
  // the system ones have none, so the panel meets full, partial and missing details.
  first["sender_name"] = "王主管";
  first["priority"] = "high";
  first["source"] = "cs_supervisor";
  bj::object second =
      item("y-1", "system", "<b>系统维护</b>", "<i>凌晨 2 点</i> 消息同步将暂停 5 分钟。", false, 2 * 3'600'000);
  bj::object third =
      item("s-2", "supervisor", "新话术已上线", "售后退换话术已更新，请在快捷回复中查看。", true, 26 * 3'600'000);
  third["sender_name"] = "李主管";
  bj::object fourth =
      item("y-2", "system", "账号授权即将过期", "两个账号的授权将在 3 天后过期，请及时续期。", true, 8 * 86'400'000LL);
  // The counts are written by hand and must follow the items: s-1 and y-1 are unread, one in each
  // section, which gives 2, 1 and 1. The summary text checked in workstationPanel() depends on
  // them.
  return bj::object{{"notifications", bj::array{first, second, third, fourth}},
                    {"unread_count", 2},
                    {"supervisor_unread_count", 1},
                    {"system_unread_count", 1}};
}

}  // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. Each test builds its own clock and window, so none relies on what another left
// behind.
class NoticeScreensQmlTest : public QObject {
  Q_OBJECT

  // The rows of a test run in Chinese and in English.
  static void bothLanguages() {
    // The column name must equal the variable named in QFETCH, here "english". This function sits
    // outside the private slots, so it is not run as a test itself.
    QTest::addColumn<bool>("english");
    QTest::newRow("zh") << false;
    QTest::newRow("en") << true;
  }

 private slots:
  void tiktokPanel_data() {
    bothLanguages();
  }
  void tiktokPanel() {
    QFETCH(bool, english);
    // Set before the window and its panel are made, so that their texts come out in the row's
    // language.
    const UiLanguage language(english);
    TestClock clock;
    Window w(clock, 2);
    // Declared after w and so destroyed before it: the QML window goes while the runtime and
    // engine it was created from still exist. The same order is kept in the other tests.
    std::unique_ptr<QObject> window;
    TikTokNoticePanelState *st = openSeededPanel(w, window);
    QVERIFY(st);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QTRY_VERIFY(st->notices()->count() > 0);
    // Only the beginning of the summary is compared, which tells the language apart without fixing
    // the counts behind it.
    QTRY_VERIFY(qmltest::textOf(window.get(), QStringLiteral("noticeSummary"))
                    .startsWith(english ? QStringLiteral("Unread ") : QStringLiteral("未读 ")));

    // Every text of the panel is plain text: the actor's markup shows as written.
    QList<QQuickItem *> texts;
    collectTexts(quick->contentItem(), texts);
    // Without this check an empty list would let the loop below pass having looked at nothing.
    QVERIFY(!texts.isEmpty());
    for (QQuickItem *t : texts) {
      // The field's own placeholder (a fixed text of ours) is the control's business.
      if (t->parentItem() && t->parentItem()->inherits("QQuickTextArea")) continue;
      // Text format 0 is PlainText. A QML Text defaults to AutoText, which guesses from the
      // content, so a label whose format was never set fails here and is named with its parent's
      // class.
      QVERIFY2(t->property("textFormat").toInt() == 0,
               qPrintable(t->property("text").toString() + QStringLiteral(" in ") +
                          QString::fromLatin1(t->parentItem()->metaObject()->className())));
    }
    bool sawMarkup = false;
    // The format check alone would also pass if the nickname had been stripped or escaped on the
    // way. Finding the exact string shows that it reached the screen unchanged.
    for (QQuickItem *t : texts) sawMarkup |= t->property("text").toString() == QStringLiteral("Peer <b>bold</b>");
    QVERIFY(sawMarkup);
    shoot(w, quick, english ? QStringLiteral("notice-en-tiktok-panel") : QStringLiteral("notice-tiktok-panel"));

    // The detail dialog of the notice with a conversation: Close, Open chat, Send DM.
    st->openDetails(w.account(0) + QStringLiteral("|m-1"));
    auto *dialog = qmltest::find(window.get(), QStringLiteral("notificationDetailDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    // Joining the ids compares the set of buttons and their order in one step.
    QCOMPARE(st->detail()->buttons().join(u','), QStringLiteral("close,openConversation,reply"));
    QVERIFY(st->detail()->hasActor());
    // The message is the stored text itself: tags stay and &amp; is not turned into "&".
    QCOMPARE(st->detail()->fullMessage(), QStringLiteral("<i>looks great</i> &amp; more"));
    // The seeded m-1 starts unread, as theTrashSendsOnlyTheDelete() checks, so opening its details
    // is what marked it read.
    QVERIFY(!st->detail()->unread());
    shoot(w, quick, english ? QStringLiteral("notice-en-detail-dialog") : QStringLiteral("notice-detail-dialog"));
    // answer is a function of the QML dialog, so it is called by name through the meta-object. Its
    // untyped parameter is a QVariant there, and the call has to pass that type to match.
    QMetaObject::invokeMethod(dialog, "answer", Q_ARG(QVariant, QString()));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // Closing must reach the state object as well as the view; otherwise the next openDetails()
    // would start from a detail still counted as open.
    QVERIFY(!st->detail()->isOpen());

    // The blocked notice: the reason as an error, Close only.
    st->openDetails(w.account(0) + QStringLiteral("|n-1"));
    // One dialog object serves every notice, so the pointer found for m-1 is used again here.
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(st->detail()->buttons(), QStringList{"close"});
    QVERIFY(st->detail()->reasonIsError());
    shoot(w, quick, english ? QStringLiteral("notice-en-detail-blocked") : QStringLiteral("notice-detail-blocked"));
    QMetaObject::invokeMethod(dialog, "answer", Q_ARG(QVariant, QString()));
    QTRY_VERIFY(!dialog->property("visible").toBool());
  }

  // A narrow composer stacks its buttons; the two-choice controls turn into buttons.
  void narrowPanel() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    // Narrower than the default 420, which is what switches the composer and the filter controls
    // to their compact form.
    auto window = panelWindow(w, w.account(0), 300);
    QVERIFY(window);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    auto *composer = qmltest::find(window.get(), QStringLiteral("noticeComposer"));
    QVERIFY(composer);
    QVERIFY(!composer->property("wide").toBool());
    // The state is not bound to the stores here: the test looks at layout only and needs no
    // notices.
    auto *st = qmltest::find<TikTokNoticePanelState>(window.get(), QStringLiteral("tiktokNoticePanelState"));
    st->toggleFilters();
    auto *readControl = qmltest::find(window.get(), QStringLiteral("noticeReadControl"));
    QVERIFY(readControl);
    QVERIFY(!readControl->property("segmented").toBool());
  }

  // Every card keeps "详情" and the trash on its first line, at its right edge, whatever
  // other actions it has (and in English, whose labels are longer).
  void everyCardKeepsDetailsAndTrashOnItsFirstLine_data() {
    bothLanguages();
  }
  void everyCardKeepsDetailsAndTrashOnItsFirstLine() {
    QFETCH(bool, english);
    const UiLanguage language(english);
    TestClock clock;
    Window w(clock, 2);
    std::unique_ptr<QObject> window;
    TikTokNoticePanelState *st = openSeededPanel(w, window);
    QVERIFY(st);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QTRY_VERIFY(st->notices()->count() > 0);
    QTRY_VERIFY(qmltest::find(window.get(), QStringLiteral("noticeCardDetails")));
    QList<QQuickItem *> rows;
    // A std::function, because the lambda has to call itself by name; it captures collect by
    // reference. Hidden rows are left out since their geometry need not be up to date.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
      if (item->objectName() == QLatin1String("noticeCardActions") && item->isVisible()) rows << item;
      for (QQuickItem *child : item->childItems()) collect(child);
    };
    collect(quick->contentItem());
    // An empty list would make the geometry loop pass without checking a card.
    QVERIFY(!rows.isEmpty());
    for (QQuickItem *row : rows) {
      auto *details = qmltest::find<QQuickItem>(row, QStringLiteral("noticeCardDetails"));
      auto *trash = qmltest::find<QQuickItem>(row, QStringLiteral("noticeCardDelete"));
      QVERIFY(details && trash);
      // Positions are compared in scene coordinates, so it does not matter how deeply the buttons
      // are nested in the row. Equal top edges mean that both stand on the first line.
      const QPointF top = row->mapToScene(QPointF(0, 0));
      QCOMPARE(details->mapToScene(QPointF(0, 0)).y(), top.y());
      QCOMPARE(trash->mapToScene(QPointF(0, 0)).y(), top.y());
      // Right edge against right edge: if a row starts at x 20 and is 380 wide, the trash button
      // must end at 400, whatever its own width.
      QCOMPARE(trash->mapToScene(QPointF(trash->width(), 0)).x(), row->mapToScene(QPointF(row->width(), 0)).x());
    }
  }

  // The cards' buttons share one tooltip: it shows the hovered button's own text, moves to
  // the button the pointer goes on to and goes when the pointer leaves; a menu opening over
  // it takes it away until the pointer leaves that button and comes back.
  void cardButtonsShareOneTip() {
    TestClock clock;
    Window w(clock, 2);
    std::unique_ptr<QObject> window;
    TikTokNoticePanelState *st = openSeededPanel(w, window);
    QVERIFY(st);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    // NoticeTip is a QML singleton. A small object with a property pointing at it hands the
    // instance to C++, created in the same runtime so that it is the one the cards use.
    auto reach = qmltest::createFromText(
        *w.runtime, "import QtQuick\nimport Ravovod\nQtObject { property QtObject hub: NoticeTip }");
    QVERIFY(reach);
    auto *tips = reach->property("hub").value<QObject *>();
    QVERIFY(tips);
    // No delay before a tip shows, so the short waits below are enough both for tips that must
    // come and for those that must not.
    tips->setProperty("delayMs", 0);
    QQuickItem *card = nullptr;
    // The lookup is repeated until the card exists, since the list makes its cards after the
    // notices arrive. The extra parentheses keep the assignment inside the macro's condition.
    QTRY_VERIFY((card = qmltest::find<QQuickItem>(
                     window.get(), QStringLiteral("noticeCard_") + w.account(0) + QStringLiteral("|m-1"))));
    auto *details = qmltest::find<QQuickItem>(card, QStringLiteral("noticeCardDetails"));
    auto *remove = qmltest::find<QQuickItem>(card, QStringLiteral("noticeCardDelete"));
    QVERIFY(details && remove);
    // Counts tip objects whether visible or not, so a second tip or a hidden leftover is noticed
    // too.
    auto tipsMade = [&] { return countNamed(quick->contentItem(), QStringLiteral("hoverTip")); };
    // Looks the tip up afresh at each call, because it is created and removed as the pointer moves
    // and a kept pointer would go stale. With no visible tip it returns an empty string, which
    // lets QTRY_COMPARE go on waiting.
    auto shownText = [&] {
      QObject *tip = qmltest::find(quick, QStringLiteral("hoverTip"));
      return tip && tip->property("visible").toBool() ? qmltest::textOf(quick, QStringLiteral("toolTipText"))
                                                      : QString();
    };
    // No tip exists before the first hover: it is made when needed.
    QCOMPARE(tipsMade(), 0);

    QTest::mouseMove(quick, qmltest::centreInScene(details));
    QTRY_COMPARE(shownText(), QStringLiteral("详情"));
    QTest::mouseMove(quick, qmltest::centreInScene(remove));
    // Going from one button to the next must leave a single tip whose text changes, not one for
    // each button.
    QTRY_COMPARE(tipsMade(), 1);
    QTRY_COMPARE(shownText(), QStringLiteral("删除"));
    // In a window 420 by 860 this is the point (416, 430): still inside, so the move is delivered,
    // but off the buttons.
    QTest::mouseMove(quick, QPoint(quick->width() - 4, quick->height() / 2));
    QTRY_COMPARE(tipsMade(), 0);

    // A menu opens over the shown tip: gone, and not back while the pointer stays on.
    QTest::mouseMove(quick, qmltest::centreInScene(details));
    QTRY_COMPARE(shownText(), QStringLiteral("详情"));
    // A bare object is enough here: the tracker is told by pointer which overlay is open, and the
    // same pointer has to be used to close it again.
    QObject menu;
    OverlayTracker::of(*w.runtime).setOpen(&menu, true);
    QTRY_COMPARE(tipsMade(), 0);
    // A small shift gives a real move event while the pointer stays on the same button.
    QTest::mouseMove(quick, qmltest::centreInScene(details) + QPoint(2, 1));
    // Something that must not happen cannot be awaited with QTRY, so the test gives the tip a
    // short time to appear and then checks that it did not.
    QTest::qWait(20);
    QCOMPARE(tipsMade(), 0);
    OverlayTracker::of(*w.runtime).setOpen(&menu, false);
    // The pointer must leave the button before it returns: closing the menu is not what brings the
    // tip back, entering the button anew is.
    QTest::mouseMove(quick, QPoint(quick->width() - 4, quick->height() / 2));
    QTest::mouseMove(quick, qmltest::centreInScene(details));
    QTRY_COMPARE(shownText(), QStringLiteral("详情"));
  }

  // A notice of 3 MB without a space: its card lays out a bounded preview, its detail a
  // bounded part with "show more" adding to it up to the whole text.
  void aLongNoticeIsLaidOutInABoundedPart() {
    TestClock clock;
    Window w(clock, 1);
    // One repeated ASCII letter: 3,000,000 characters are as many bytes in UTF-8, nothing needs
    // JSON escaping, and there is no space at which a line could break.
    const QString whole(3'000'000, QLatin1Char('y'));
    std::unique_ptr<QObject> window;
    TikTokNoticePanelState *st = openSeededPanel(w, window);
    QVERIFY(st);
    // Added after the panel is open, so the notice comes in through a sync into a list already on
    // screen.
    addNotice(w, QByteArray(R"({"account_id":ACCOUNT0,"interaction_id":"big-1","action_type":"comment","content":")") +
                     whole.toUtf8() + QByteArray(R"("})"));
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {.force = true}))));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = qmltest::find<QQuickItem>(window.get(), QStringLiteral("noticeCard_") + w.account(0) +
                                                                    QStringLiteral("|big-1"))));
    auto *content = qmltest::find<QQuickItem>(card, QStringLiteral("noticeCardContent"));
    QVERIFY(content);
    const QString shown = content->property("text").toString();
    // On failure this prints the length and not the text, which could be millions of characters.
    QVERIFY2(shown.size() <= 1001 && shown.startsWith(QStringLiteral("yyy")), qPrintable(QString::number(shown.size())));

    st->openDetails(w.account(0) + QStringLiteral("|big-1"));
    NotificationDetail *detail = st->detail();
    QVERIFY(detail->isOpen());
    QVERIFY(detail->messageCut());
    // The shown part is kShownUnits long plus one further unit while the message is cut. After
    // showMoreMessage() the length grows by exactly kMoreUnits, so that extra unit is still there
    // once and is not added again.
    QCOMPARE(detail->fullMessage().size(), bounded_text::kShownUnits + 1);
    detail->showMoreMessage();
    QCOMPARE(detail->fullMessage().size(), bounded_text::kShownUnits + bounded_text::kMoreUnits + 1);
    auto *message = qmltest::find<QQuickItem>(window.get(), QStringLiteral("detailMessage"));
    if (message) QVERIFY(message->property("text").toString().size() <= bounded_text::kShownUnits + bounded_text::kMoreUnits + 1);
  }

  // One tap on a notice's trash asks for the delete alone: the notice is not marked read on
  // the way (the card's own tap selects and reads it).
  void theTrashSendsOnlyTheDelete() {
    TestClock clock;
    Window w(clock, 2);
    std::unique_ptr<QObject> window;
    TikTokNoticePanelState *st = openSeededPanel(w, window);
    QVERIFY(st);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    const QString key = w.account(0) + QStringLiteral("|m-1");
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = qmltest::find<QQuickItem>(window.get(), QStringLiteral("noticeCard_") + key)));
    // The precondition for the check on reads below: had m-1 been read already, no read request
    // would be expected and its absence would prove nothing.
    QVERIFY(!w.notices().find(QStringLiteral("m-1"), w.account(0))->isRead);
    auto *remove = qmltest::find<QQuickItem>(card, QStringLiteral("noticeCardDelete"));
    QVERIFY(remove);
    // Both lambdas count afresh from the server's log of requests, by path and method, so
    // QTRY_COMPARE can poll them.
    const auto deletes = [&] {
      return w.server.requestsTo(w.server.api(Window::path(QStringLiteral("/m-1"))), QStringLiteral("DELETE")).size();
    };
    const auto reads = [&] {
      return w.server.requestsTo(w.server.api(Window::path(QStringLiteral("/m-1/read"))), QStringLiteral("PUT")).size();
    };
    // The trash lies inside the card, so the click passes over the card's own tap area as well.
    // That is how a read request could slip in.
    QTest::mouseClick(quick, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(remove));
    QTRY_COMPARE(deletes(), 1);
    // The count of reads is taken only after the delete was seen and quiet() held, so that a
    // request sent a little later would have been counted too.
    QVERIFY(w.quiet());
    QCOMPARE(reads(), 0);
    QTRY_VERIFY(std::none_of(w.notices().notices().cbegin(), w.notices().notices().cend(),
                             [](const TikTokNotice &n) { return n.id == QLatin1String("m-1"); }));

    // The card's own tap still selects and reads it.
    QQuickItem *other = nullptr;
    QTRY_VERIFY((other = qmltest::find<QQuickItem>(window.get(), QStringLiteral("noticeCard_") + w.account(0) +
                                                                     QStringLiteral("|n-1"))));
    // Noted before the click, because the click itself changes it. A notice that was already read
    // gives no new read request to wait for.
    const bool wasRead = w.notices().find(QStringLiteral("n-1"), w.account(0))->isRead;
    // A point near the card's top left corner, not its centre, so that the tap is the card's own
    // and not one of its buttons'.
    QTest::mouseClick(quick, Qt::LeftButton, Qt::NoModifier, other->mapToScene(QPointF(20, 20)).toPoint());
    if (!wasRead)
      QTRY_COMPARE(w.server.requestsTo(w.server.api(Window::path(QStringLiteral("/n-1/read"))), QStringLiteral("PUT")).size(), 1);
  }

  void workstationPanel_data() {
    bothLanguages();
  }
  void workstationPanel() {
    QFETCH(bool, english);
    const UiLanguage language(english);
    TestClock clock;
    notices::Window w(clock, 1);
    QVERIFY(w.quiet());
    // The reply has to be in place before fetch(). Its times come from the window's own clock, so
    // the ages hold whatever the real date is.
    w.replyWith(workstationNotices(clock.nowMs()));
    QVERIFY(w.fetch());
    // The panel is opened on y-1, which is not the newest notice, so the title check below shows
    // that the given id decides the selection and not the list order.
    auto window =
        qmltest::createFromText(*w.runtime,
                                "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                "Window { visible: true; width: 420; height: 860; color: AppTheme.colors.surface\n"
                                "  WorkstationNotificationPanel { anchors.fill: parent; section: \"tiktok\"; "
                                "initialNotificationId: \"y-1\" } }");
    QVERIFY(window);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    auto *st = qmltest::find<WorkstationNoticePanelState>(window.get(), QStringLiteral("workstationNoticePanelState"));
    QVERIFY(st);
    // The test window has no window root: the panel is given the chat core the root would give.
    st->bind(w.messages.get(), &w.notices());
    QTRY_COMPARE(st->notices()->count(), 4);
    // The section given was "tiktok", which is not one of this panel's own lists, and the filter
    // then stands at "all".
    QCOMPARE(st->filter(), QStringLiteral("all"));
    QTRY_COMPARE(qmltest::textOf(window.get(), QStringLiteral("workstationDetailTitle")),
                 QStringLiteral("<b>系统维护</b>"));
    QCOMPARE(qmltest::textOf(window.get(), QStringLiteral("workstationSummary")),
             english ? QStringLiteral("Unread 2  ·  Total 4  ·  Internal notices")
                     : QStringLiteral("未读 2  ·  总数 4  ·  内部消息"));
    auto *detail = qmltest::find<QQuickItem>(window.get(), QStringLiteral("workstationDetail"));
    QVERIFY(detail);
    // An exact value: a change to the height of the detail area in the QML needs the same change
    // here.
    QCOMPARE(detail->height(), 248.0);

    // Every text is plain text: the notice's markup shows as written.
    QList<QQuickItem *> texts;
    collectTexts(quick->contentItem(), texts);
    bool sawMarkup = false;
    // One pass does both checks. Unlike in the TikTok panel, no text is excepted here.
    for (QQuickItem *t : texts) {
      QVERIFY2(t->property("textFormat").toInt() == 0, qPrintable(t->property("text").toString()));
      sawMarkup |= t->property("text").toString() == QStringLiteral("<b>系统维护</b>");
    }
    QVERIFY(sawMarkup);
    shoot(w, quick,
          english ? QStringLiteral("notice-workstation-en-panel") : QStringLiteral("notice-workstation-panel"));

    // The filters: a segmented control at this width; choosing System keeps the list to it.
    st->toggleFilters();
    auto *sections = qmltest::find<QQuickItem>(window.get(), QStringLiteral("workstationSectionControl"));
    QVERIFY(sections);
    // The segment is clicked by its position on screen, so the control has to be showing first.
    QTRY_VERIFY(sections->isVisible());
    QVERIFY(sections->property("segmented").toBool());
    // Choices are named after their keys, and the search starts at this control so that a
    // like-named choice in another one is not taken.
    auto *systemSegment = qmltest::find<QQuickItem>(sections, QStringLiteral("choiceSegment_system"));
    QVERIFY(systemSegment);
    QTest::mouseClick(quick, Qt::LeftButton, {}, qmltest::centreInScene(systemSegment));
    QTRY_COMPARE(st->filter(), QStringLiteral("system"));
    // Two of the four notices are of type system: y-1 and y-2.
    QTRY_COMPARE(st->notices()->count(), 2);
    shoot(w, quick,
          english ? QStringLiteral("notice-workstation-en-filters") : QStringLiteral("notice-workstation-filters"));

    // Delete from the detail area: the confirmation sits above its button (far from the
    // top); Cancel keeps the notice, Confirm removes it.
    auto *deleteButton = qmltest::find<QQuickItem>(window.get(), QStringLiteral("workstationDelete"));
    QVERIFY(deleteButton);
    // The confirmation is made at the first delete.
    QVERIFY(!qmltest::find(window.get(), QStringLiteral("workstationDeletePopover")));
    // Kept before the delete, since the detail area may move on to another notice once this one is
    // gone.
    const QString doomed = st->detailId();
    QTest::mouseClick(quick, Qt::LeftButton, {}, qmltest::centreInScene(deleteButton));
    QObject *popover = nullptr;
    // From here on the same popover object serves the detail area and the cards, so the pointer is
    // kept to the end of the test.
    QTRY_VERIFY((popover = qmltest::find(window.get(), QStringLiteral("workstationDeletePopover"))));
    // For a Qt Quick popup, opened becomes true only when the opening transition is over, while
    // visible is true from its start. Waiting for it means the buttons are clicked where they come
    // to rest.
    QTRY_VERIFY(popover->property("opened").toBool());
    const QPointF buttonTop = deleteButton->mapToScene(QPointF(0, 0));
    QVERIFY(buttonTop.y() > 156);
    QVERIFY(popover->property("placement").toMap().value(QStringLiteral("above")).toBool());
    // The popover must end at or above the top of the button: with the button's top at 700, its y
    // may be at most 568.
    QVERIFY(popover->property("y").toReal() + 132 <= buttonTop.y());
    QTest::mouseMove(quick, QPoint(quick->width() - 4, quick->height() / 2));  // no hover tip in the picture
    shoot(w, quick,
          english ? QStringLiteral("notice-workstation-en-delete") : QStringLiteral("notice-workstation-delete"));
    auto *cancel = qmltest::find<QQuickItem>(window.get(), QStringLiteral("deleteCancel"));
    QVERIFY(cancel);
    QTest::mouseClick(quick, Qt::LeftButton, {}, qmltest::centreInScene(cancel));
    // Cancel is checked in two parts: the popover closes and both system notices are still listed.
    QTRY_VERIFY(!popover->property("visible").toBool());
    QCOMPARE(st->notices()->count(), 2);
    QTest::mouseClick(quick, Qt::LeftButton, {}, qmltest::centreInScene(deleteButton));
    QTRY_VERIFY(popover->property("opened").toBool());
    auto *confirm = qmltest::find<QQuickItem>(window.get(), QStringLiteral("deleteConfirm"));
    QVERIFY(confirm);
    QTest::mouseClick(quick, Qt::LeftButton, {}, qmltest::centreInScene(confirm));
    QTRY_COMPARE(st->notices()->count(), 1);
    // indexOfKey() is negative for a missing key, so this shows that the notice in the detail area
    // went and not the other one.
    QVERIFY(st->notices()->indexOfKey(doomed) < 0);
    QTRY_VERIFY(!popover->property("visible").toBool());

    // A card's delete button near the top opens the confirmation below it.
    auto *card = qmltest::find<QQuickItem>(window.get(), QStringLiteral("timelineCard_") + st->notices()->at(0).id);
    QVERIFY(card);
    auto *cardDelete = qmltest::find<QQuickItem>(card, QStringLiteral("timelineCardDelete"));
    QVERIFY(cardDelete);
    // Read before the click, so the placement is judged by where the button stood when it was
    // pressed.
    const qreal cardTop = cardDelete->mapToScene(QPointF(0, 0)).y();
    QTest::mouseClick(quick, Qt::LeftButton, {}, qmltest::centreInScene(cardDelete));
    QTRY_VERIFY(popover->property("opened").toBool());
    // The expected side is worked out and not fixed: a button top at 100 means below, one at 200
    // means above. The test therefore holds wherever the card ends up in the layout.
    QCOMPARE(popover->property("placement").toMap().value(QStringLiteral("above")).toBool(), cardTop > 156);
    // A tap on the barrier beside the card answers no.
    const QVariantMap place = popover->property("placement").toMap();
    // Halfway between the window's left edge and the popover, level with its middle: a placement
    // at x 100, y 300 with height 132 gives the point (50, 366). This needs a gap at the left,
    // that is an x above zero.
    const QPoint beside(
        int(place.value(QStringLiteral("x")).toReal()) / 2,
        int(place.value(QStringLiteral("y")).toReal() + place.value(QStringLiteral("height")).toReal() / 2));
    QTest::mouseClick(quick, Qt::LeftButton, {}, beside);
    QTRY_VERIFY(!popover->property("visible").toBool());
    QCOMPARE(st->notices()->count(), 1);
  }

  // With nothing in the section: the empty card and the detail area's hint.
  void workstationPanelEmpty() {
    TestClock clock;
    notices::Window w(clock, 1);
    QVERIFY(w.quiet());
    // The reply carries an empty list and none of the unread counts, so the panel must manage
    // without them.
    w.replyWith(boost::json::object{{"notifications", boost::json::array()}});
    QVERIFY(w.fetch());
    auto window =
        qmltest::createFromText(*w.runtime,
                                "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                "Window { visible: true; width: 320; height: 700; color: AppTheme.colors.surface\n"
                                "  WorkstationNotificationPanel { anchors.fill: parent; section: \"supervisor\" } }");
    QVERIFY(window);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    auto *st = qmltest::find<WorkstationNoticePanelState>(window.get(), QStringLiteral("workstationNoticePanelState"));
    QVERIFY(st);
    st->bind(w.messages.get(), &w.notices());
    QTRY_COMPARE(qmltest::textOf(window.get(), QStringLiteral("workstationEmptyTitle")),
                 QStringLiteral("暂无主管消息"));
    QVERIFY(qmltest::find<QQuickItem>(window.get(), QStringLiteral("workstationDetailPlaceholder"))->isVisible());
    // With nothing unread there is nothing to mark, so the button stays visible but disabled.
    QVERIFY(!qmltest::find<QQuickItem>(window.get(), QStringLiteral("workstationMarkAllRead"))->isEnabled());
    // Narrow: the read choice is a row of buttons with the chosen one disabled.
    st->toggleFilters();
    auto *read = qmltest::find<QQuickItem>(window.get(), QStringLiteral("workstationReadControl"));
    QVERIFY(read);
    QVERIFY(!read->property("segmented").toBool());
    // The choices are made once the filters show.
    QQuickItem *chosen = nullptr;
    // Wide controls name their choices choiceSegment_ and narrow ones choiceButton_, each followed
    // by the key. Finding the one and missing the other shows which form was built.
    QTRY_VERIFY((chosen = qmltest::find<QQuickItem>(read, QStringLiteral("choiceButton_all"))));
    QVERIFY(!chosen->isEnabled());
    QVERIFY(!qmltest::find<QQuickItem>(read, QStringLiteral("choiceSegment_all")));
  }

  // The notice screens draw their icons from their own set of paths: every icon the notice
  // rules name, and every fixed one the screens name, has one (a name without one would
  // leave its place blank).
  void glyphsCoverEveryNoticeIcon() {
    TestClock clock;
    Window w(clock, 1, false);
    // No window is needed: the glyph is never drawn here, only its path for a given name is read.
    auto glyph = qmltest::createFromText(*w.runtime, "import QtQuick\nimport Ravovod\nNoticeGlyph { size: 16 }");
    QVERIFY(glyph);
    QStringList names{QStringLiteral("refresh"),  QStringLiteral("bell"),  QStringLiteral("mail"),
                      QStringLiteral("chat"),     QStringLiteral("heart"), QStringLiteral("megaphone"),
                      QStringLiteral("bell_ring")};
    // The types a notice may have beyond the filter's keys.
    const QStringList moreTypes{QStringLiteral("promote"), QStringLiteral("message"), QStringLiteral("account_updates"),
                                QStringLiteral("unknown_type")};
    // The unknown type is in the list to cover the icon given to a type the rules do not
    // recognise.
    for (const QString &key : notice_rules::typeFilterKeys() + moreTypes) names << notice_rules::typeIcon(key);
    for (const char *section : {"tiktok", "supervisor", "system"}) {
      // For each of the three sections this adds its card icon and seven preview icons, one per
      // kind, 24 names in all before duplicates are dropped.
      names << notice_rules::sectionCardIcon(QString::fromLatin1(section));
      for (const char *kind : {"like", "comment", "reply", "mention", "follow", "message", "other"})
        names << notice_rules::previewIcon(QString::fromLatin1(section), QString::fromLatin1(kind));
    }
    for (auto section : {NotificationCenterSectionType::tiktok, NotificationCenterSectionType::supervisor,
                         NotificationCenterSectionType::system})
      names << workstation_notice_rules::sectionIcon(section);
    for (const QString &filter : workstation_notice_rules::sectionFilters())
      for (const QString &read : workstation_notice_rules::readFilters())
        for (qint64 total : {0, 3}) names << workstation_notice_rules::emptyStateOf(filter, read, total).icon;
    // The screens' own names.
    QDir folder(QStringLiteral(":/qt/qml/Ravovod/features/notices"));
    // Without this check a moved resource folder would give an empty listing, and the names in the
    // QML would go unchecked.
    QVERIFY(folder.exists());
    // Matches a quoted name directly after "icon:" or "name:", so icon: "bell" gives bell.
    // objectName is not caught, because of the word boundary and the capital N. A name chosen by
    // an expression is not caught either and has to be listed above.
    const QRegularExpression named(QStringLiteral(R"re((?:\bicon|\bname): *"([a-z_]+)")re"));
    int files = 0;
    for (const QString &file : folder.entryList({QStringLiteral("*.qml")})) {
      QFile source(folder.filePath(file));
      if (!source.open(QIODevice::ReadOnly)) continue;
      ++files;
      const QString text = QString::fromUtf8(source.readAll());
      for (auto it = named.globalMatch(text); it.hasNext();) names << it.next().captured(1);
    }
    // Files that cannot be opened are skipped without a word, so this lower bound is what tells a
    // real scan from one that read next to nothing.
    QVERIFY(files > 10);
    // Field names of the detail dialog's rows, not icons.
    for (const char *field : {"account", "time", "type", "unread"}) names.removeAll(QString::fromLatin1(field));
    names.removeDuplicates();
    for (const QString &name : std::as_const(names)) {
      // Setting the name updates the path through the glyph's binding. An empty path means the set
      // has no drawing for it, and the failure message gives the name.
      glyph->setProperty("name", name);
      QVERIFY2(!glyph->property("path").toString().isEmpty(), qPrintable(name));
    }
  }

  // The bell's tip goes when the bell opens the notification centre, and does not stand over
  // the dropdown's controls; it comes back once the pointer left the bell and returned.
  void bellTipStepsAsideForTheDropdown() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    auto window = qmltest::createFromText(
        *w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; width: 460; height: 600\n"
        "  MessageNotificationWidget { objectName: \"bellUnderTest\"; x: 410; y: 8; totalUnread: 0 } }");
    QVERIFY(window);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    auto reach = qmltest::createFromText(
        *w.runtime, "import QtQuick\nimport Ravovod\nQtObject { property QtObject hub: NoticeTip }");
    QVERIFY(reach);
    reach->property("hub").value<QObject *>()->setProperty("delayMs", 0);
    auto *centre = qmltest::find<MessageNotificationState>(window.get(), QStringLiteral("messageNotificationState"));
    QVERIFY(centre);
    // The state sits inside the widget, so it gets its stores only now, and before the dropdown is
    // first opened.
    centre->bind(&w.notices(), w.messages.get());
    auto *bellButton = qmltest::find<QQuickItem>(window.get(), QStringLiteral("bellButton"));
    QVERIFY(bellButton);
    // As with the cards, the tip is looked up at each call because it comes and goes.
    auto tipShown = [&] {
      QObject *tip = qmltest::find(window.get(), QStringLiteral("hoverTip"));
      return tip && tip->property("visible").toBool();
    };
    const QPoint onBell = qmltest::centreInScene(bellButton);
    QTest::mouseMove(quick, onBell);
    QTRY_VERIFY(tipShown());
    QCOMPARE(qmltest::textOf(window.get(), QStringLiteral("toolTipText")), QStringLiteral("通知中心"));
    QTest::mouseClick(quick, Qt::LeftButton, {}, onBell);
    auto *dropdown = qmltest::find(window.get(), QStringLiteral("notificationCentre"));
    QTRY_VERIFY(dropdown && dropdown->property("visible").toBool());
    QTRY_VERIFY(!tipShown());
    // The pointer moves but stays on the bell while the dropdown is open, which must not bring the
    // tip back.
    QTest::mouseMove(quick, onBell + QPoint(2, 1));
    QTest::qWait(20);
    QVERIFY(!tipShown());
    // Closed through the state and not by a click, so the pointer is still on the bell and has not
    // left it yet.
    centre->toggleDropdown();
    QTRY_VERIFY(!dropdown->property("visible").toBool());
    // A point far from the bell, which begins at x 410. Without leaving first, the move back would
    // not count as a new entry.
    QTest::mouseMove(quick, QPoint(20, 300));
    QTest::mouseMove(quick, onBell);
    QTRY_VERIFY(tipShown());
  }

  void bell_data() {
    bothLanguages();
  }
  void bell() {
    QFETCH(bool, english);
    const UiLanguage language(english);
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    // The window has a total property bound to the widget's totalUnread, so the test can change
    // the count from C++ and see the badge follow.
    auto window = qmltest::createFromText(
        *w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; width: 460; height: 600; color: AppTheme.colors.surfaceContainerLowest\n"
        "  property int total: 0\n"
        "  MessageNotificationWidget { objectName: \"bellUnderTest\"; x: 410; y: 8; totalUnread: total } }");
    QVERIFY(window);
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    auto *badge = qmltest::find<QQuickItem>(window.get(), QStringLiteral("bellBadge"));
    QVERIFY(badge);
    QVERIFY(!badge->isVisible());
    // 100 is shown as "99+", while the 7 set next is shown as it is. A total of zero hid the badge
    // altogether.
    window->setProperty("total", 100);
    QTRY_VERIFY(badge->isVisible());
    QCOMPARE(qmltest::textOf(window.get(), QStringLiteral("bellBadgeText")), QStringLiteral("99+"));
    window->setProperty("total", 7);
    // Compared without waiting: QML bindings update within setProperty(), so the new text is there
    // when the call returns.
    QCOMPARE(qmltest::textOf(window.get(), QStringLiteral("bellBadgeText")), QStringLiteral("7"));

    auto *centre = qmltest::find<MessageNotificationState>(window.get(), QStringLiteral("messageNotificationState"));
    QVERIFY(centre);
    centre->bind(&w.notices(), w.messages.get());
    centre->toggleDropdown();
    auto *dropdown = qmltest::find(window.get(), QStringLiteral("notificationCentre"));
    QVERIFY(dropdown);
    QTRY_VERIFY(dropdown->property("visible").toBool());
    // The size is fixed by design and checked exactly, so a change in the QML has to be made here
    // too.
    QCOMPARE(dropdown->property("width").toInt(), 388);
    QCOMPARE(dropdown->property("height").toInt(), 520);
    // The grouped mode: the three sections of the window's overview once the notices load.
    auto *sections = qmltest::find<QQuickItem>(window.get(), QStringLiteral("centreSections"));
    QVERIFY(sections);
    QTRY_VERIFY(sections->isVisible());
    QVERIFY(qmltest::find(window.get(), QStringLiteral("centreSection_tiktok")));
    QVERIFY(qmltest::find(window.get(), QStringLiteral("centreSection_supervisor")));
    // Tiles are named after the notice id. This one appears only when the overview has loaded,
    // hence the wait; after it the empty panel must be hidden.
    QTRY_VERIFY(qmltest::find(window.get(), QStringLiteral("previewTile_wn-1")));
    QVERIFY(!qmltest::find<QQuickItem>(window.get(), QStringLiteral("centreEmptyPanel"))->isVisible());
    shoot(w, quick, english ? QStringLiteral("notice-en-bell-grouped") : QStringLiteral("notice-bell-grouped"));
    centre->showFeed();
    // Both conditions are needed: feedLoading() can be false before a load has begun, and the rows
    // show that one has finished.
    QTRY_VERIFY(!centre->feedLoading() && centre->feed()->count() > 0);
    shoot(w, quick, english ? QStringLiteral("notice-en-bell-feed") : QStringLiteral("notice-bell-feed"));
    // A further page: "Load more" is shown and loads it.
    QVERIFY(centre->hasMore());
    auto *more = qmltest::find<QQuickItem>(window.get(), QStringLiteral("feedLoadMore"));
    QVERIFY(more);
    QVERIFY(more->isVisible());
    // The size before the click is kept so that the new page is seen to add to the feed and not to
    // replace it with one of equal length.
    const int loaded = centre->feed()->count();
    QTest::mouseClick(quick, Qt::LeftButton, {}, qmltest::centreInScene(more));
    QTRY_VERIFY(centre->feed()->count() > loaded);
    centre->toggleDropdown();
    QTRY_VERIFY(!dropdown->property("visible").toBool());
  }
};

// Supplies main(), which runs the slots of this class. As the class is declared in a .cpp with
// Q_OBJECT, the moc output has to be included after it in the same file.
QTEST_MAIN(NoticeScreensQmlTest)
#include "tst_notice_screens_qml.moc"
