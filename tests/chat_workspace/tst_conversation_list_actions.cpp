// The conversation pane's header and context menu headless against the stand-in: the quick
// filters with their counts and the 620 ms highlight, the search dialog's three answers and
// the 260 ms hand-over (a burst reaches the backend once), the folded pane's filter button
// and menu, and every context menu action with its toast, including failures and a delete
// right withdrawn while the menu is open.
#include <QPointer>
#include <QSignalSpy>

#include "core/providers/messages/conversation_store.h"
#include "core/theme/app_theme_qml.h"
#include "core/utils/dialog_helper.h"
#include "features/chat/conversation_list/conversation_list_actions.h"
#include "workspace_fixture.h"

using namespace workspacetest;

namespace {

// Every toast shown, as "kind: message".
struct ToastLog {
  QStringList shown;
  QMetaObject::Connection c;
  // The lambda captures this object and the helper by address, and no context object ends the
  // connection by itself. The log must therefore stay where it was built and go before the helper
  // does; the tests get that by declaring it after the Workspace. A change that leaves no toast
  // showing is not recorded.
  explicit ToastLog(ToastHelper &t) {
    c = QObject::connect(&t, &ToastHelper::toastChanged, [this, &t] {
      if (t.showing()) shown << t.kind() + QStringLiteral(": ") + t.message();
    });
  }
  ~ToastLog() { QObject::disconnect(c); }
  // Matches one whole entry, kind included, so an error with the expected words does not pass as a
  // success. Under QTRY_VERIFY it runs repeatedly and prints the log at each miss, so a failed
  // wait shows which toasts did arrive.
  bool has(const QString &entry) const {
    if (shown.contains(entry)) return true;
    qDebug() << "toasts so far" << shown;
    return false;
  }
};

// The demo agent with the right to delete conversations (and the window's dialog layer).
Options withDeleteRight(bool dialogs = false) {
  Options o;
  o.dialogs = dialogs;
  // The default options deny this right, and contextMenuEntriesFollowTheRules relies on that
  // default when it expects a greyed delete entry.
  o.denied.removeAll(QStringLiteral("can_delete_dm_conversations"));
  return o;
}

// Takes the last dialog of the list and gives 0 when none is open, so the tests wait for a value
// other than 0 after asking and for 0 after an answer.
int openDialogId(WindowRuntime &rt) {
  const QVariantList open = DialogHelper::of(rt).dialogs();
  return open.isEmpty() ? 0 : open.last().toMap().value(QStringLiteral("id")).toInt();
}

}  // namespace

class ConversationListActionsTest : public QObject {
  Q_OBJECT

  ConversationListActions *actionsOf(Workspace &s) {
    // Looked up anew at each call, because the object goes away together with the pane; it is null
    // once the compact layout has dropped it. A pointer kept across a layout change would dangle.
    return qmltest::find<ConversationListActions>(s.window.get(), QStringLiteral("conversationListActions"));
  }
  void click(Workspace &s, QObject *object) {
    auto *item = qobject_cast<QQuickItem *>(object);
    // A null object also ends here, since the cast of null is null. QVERIFY leaves only this
    // helper: the failure is recorded, but the calling test runs on.
    QVERIFY(item);
    QTest::mouseClick(s.quickWindow, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(item));
  }
  // Popups draw on the window's overlay, outside the workspace's item tree.
  QObject *anywhere(Workspace &s, const QString &name) {
    QQuickItem *root = s.quickWindow->contentItem();
    while (root->parentItem()) root = root->parentItem();
    return qmltest::find(root, name);
  }
  // A missing object counts as not visible, so waiting for true also covers popup contents that
  // are created late.
  bool visible(Workspace &s, const QString &name) {
    QObject *o = anywhere(s, name);
    return o && o->property("visible").toBool();
  }
  QString badgeOf(QQuickItem *filter) {
    auto *badge = qmltest::find<QQuickItem>(filter, QStringLiteral("quickFilterBadge"));
    // A hidden badge reads as an empty text, whatever text it still holds.
    return badge && badge->isVisible() ? badge->property("text").toString() : QString();
  }
  QStringList searchesSent(Workspace &s) {
    // Lists the search value of each logged request for conversations, so the log has to be
    // cleared before the step under test.
    QStringList out;
    for (const auto &r :
         s.w.server.requestsTo(s.w.server.api(QStringLiteral("/cs-workstation/chat/conversations")), "GET"))
      out << r.queryValue(QStringLiteral("search"));
    return out;
  }
  // The index refers to the list as filtered and searched at this moment. Pinning, deleting or
  // filtering can put another conversation there, so the tests keep the returned one and address
  // it by id afterwards.
  Conversation row(Workspace &s, int i) { return s.mp().getFilteredConversationsByAccount(s.account).at(i); }
  // Opens the list's second conversation and waits until the workspace shows it.
  bool openSecond(Workspace &s, Conversation &opened) {
    opened = row(s, 1);
    // Opening is asynchronous: being accepted is not enough, the workspace has to show the id as
    // well. If the request is refused, the wait is skipped and the result is false at once.
    return s.mp().openConversationById(opened->id) &&
           QTest::qWaitFor([&] { return s.ws->conversationId() == opened->id; }, 10'000);
  }
  // Opens the context menu of conversation `id` by a right click on its row.
  void rightClick(Workspace &s, const QString &id) {
    QQuickItem *r = s.conversationRow(id);
    QVERIFY(r);
    QTest::mouseClick(s.quickWindow, Qt::RightButton, Qt::NoModifier, qmltest::centreInScene(r));
    // The menu is open in the actions object before it is ready on screen. A Qt Quick popup
    // reports "opened" only after its enter transition, so the second wait keeps later clicks and
    // keys from arriving too early.
    QTRY_VERIFY(actionsOf(s)->contextMenuOpen());
    QTRY_VERIFY(anywhere(s, QStringLiteral("conversationContextMenu"))->property("opened").toBool());
  }
  QVariantMap entry(Workspace &s, const QString &id) {
    for (const QVariant &v : actionsOf(s)->contextEntries())
      if (v.toMap().value(QStringLiteral("id")) == id) return v.toMap();
    // An unknown id gives an empty map, whose "enabled" reads as false just like that of a greyed
    // entry. A test for absence therefore has to ask isEmpty().
    return {};
  }
  // Chooses a shown, enabled context menu entry as its click does; the menu closes.
  void choose(Workspace &s, const QString &id) {
    QTRY_VERIFY2(visible(s, QStringLiteral("contextEntry_") + id), qPrintable(id));
    // The menu's function is called directly below, without a mouse click that a greyed entry
    // could ignore, so the enabled state has to be checked here first.
    QVERIFY(anywhere(s, QStringLiteral("contextEntry_") + id)->property("enabledEntry").toBool());
    QMetaObject::invokeMethod(anywhere(s, QStringLiteral("conversationContextMenu")), "choose", Q_ARG(QVariant, id));
    // Waiting for the close lets the next rightClick start from a closed menu; otherwise its own
    // wait could be satisfied by this one.
    QTRY_VERIFY2(!actionsOf(s)->contextMenuOpen(), qPrintable(id));
  }

 private slots:
  void quickFiltersShowTheirCountsAndAChoiceHighlightsAndSelects() {
    Workspace s;
    ConversationListActions *a = actionsOf(s);
    QVERIFY(a);
    QQuickItem *all = s.quick(QStringLiteral("quickFilter_all"));
    QQuickItem *unread = s.quick(QStringLiteral("quickFilter_system:unread"));
    QVERIFY(all && unread);
    QTRY_COMPARE(badgeOf(all), QString::number(s.mp().allConversationCount(s.account)));
    QVERIFY(all->property("selected").toBool());

    click(s, unread);
    // The highlight is there as soon as the click returns, while the stored filter follows later
    // and has to be waited for.
    QCOMPARE(a->pulsingFilterValue(), QStringLiteral("system:unread"));
    QCOMPARE(unread->property("pulsing").toBool(), true);
    QTRY_COMPARE(s.mp().filterStorageValue(), QStringLiteral("system:unread"));
    QTRY_VERIFY(unread->property("selected").toBool());
    QVERIFY(!all->property("selected").toBool());

    // A second filter 300 ms later: the first highlight ends at once, the second lasts its
    // own 620 ms.
    s.clock.advance(300);
    QCOMPARE(a->pulsingFilterValue(), QStringLiteral("system:unread"));
    click(s, all);
    QCOMPARE(a->pulsingFilterValue(), QStringLiteral("all"));
    QVERIFY(!unread->property("pulsing").toBool());
    // This is 700 ms after the first click but only 400 ms after the second. Had the first
    // highlight's timer been left running, it would have ended the second one 320 ms in. The next
    // step reaches 621 ms, just past the 620.
    s.clock.advance(400);
    QCOMPARE(a->pulsingFilterValue(), QStringLiteral("all"));
    s.clock.advance(221);
    QCOMPARE(a->pulsingFilterValue(), QString());
    QTRY_COMPARE(s.mp().filterStorageValue(), QStringLiteral("all"));

    // The filter already selected: highlighted and the list asked for again.
    click(s, all);
    QCOMPARE(a->pulsingFilterValue(), QStringLiteral("all"));
    QVERIFY(s.quick(QStringLiteral("quickFilter_all"))->property("pulsing").toBool());
  }

  void searchDialogAnswers_data() {
    // An empty button name stands for pressing Return in the field. Each row starts with the
    // search "old" in force, which is why cancelling expects "old" while clearing expects nothing.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("search trims") << "conversationSearchSubmit"
                                  << "  peer  "
                                  << "peer";
    QTest::newRow("search of blanks clears") << "conversationSearchSubmit"
                                             << "   "
                                             << "";
    QTest::newRow("clear") << "conversationSearchClear"
                           << "other"
                           << "";
    QTest::newRow("cancel keeps") << "conversationSearchCancel"
                                  << "other"
                                  << "old";
    QTest::newRow("enter") << ""
                           << "peer "
                           << "peer";
  }
  void searchDialogAnswers() {
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Workspace s;
    ConversationListActions *a = actionsOf(s);
    a->submitSearch(QStringLiteral("old"));
    // The delay runs on the test's own clock, so the first search has to be pushed through it.
    // Only then is there something for the dialog to show, keep or clear.
    s.clock.advance(ConversationListActions::kSearchDebounceMs);
    QTRY_COMPARE(s.mp().searchQuery(), QStringLiteral("old"));

    s.flush();
    QTRY_COMPARE(s.quick(QStringLiteral("conversationSearchButton"))->property("tooltip").toString(),
                 QStringLiteral("当前搜索：old"));
    QMetaObject::invokeMethod(s.quick(QStringLiteral("conversationListPane")), "openSearchDialog");
    QTRY_VERIFY(anywhere(s, QStringLiteral("conversationSearchDialog"))->property("opened").toBool());
    QObject *field = anywhere(s, QStringLiteral("conversationSearchField"));
    QVERIFY(field);
    // The Return row sends its key to the window and not to a particular item, so the field must
    // have the focus by itself.
    QVERIFY(field->property("focus").toBool());
    QCOMPARE(field->property("text").toString(), QStringLiteral("old"));
    QVERIFY(visible(s, QStringLiteral("conversationSearchFieldClear")));
    // Replaces the prefilled text as a whole; real keystrokes would have been added to "old".
    field->setProperty("text", typed);
    if (button.isEmpty())
      QTest::keyClick(s.quickWindow, Qt::Key_Return);
    else
      click(s, anywhere(s, button));
    // Waits on "visible" instead of "opened", because a closing popup remains visible until its
    // exit transition is over.
    QTRY_VERIFY(!anywhere(s, QStringLiteral("conversationSearchDialog"))->property("visible").toBool());
    s.flush();
    // Time passes for the cancel row too, so a search wrongly handed over by cancelling would have
    // arrived before the comparison.
    s.clock.advance(ConversationListActions::kSearchDebounceMs);
    QTRY_COMPARE(s.mp().searchQuery(), expected);
    s.flush();
    // The banner and the clear button appear exactly when a search is in force. Both have to
    // vanish for an answer that trims down to nothing.
    QCOMPARE(s.shown(QStringLiteral("conversationSearchBanner")), !expected.isEmpty());
    QCOMPARE(s.shown(QStringLiteral("conversationSearchClearButton")), !expected.isEmpty());
    if (!expected.isEmpty())
      QCOMPARE(s.text(QStringLiteral("conversationSearchBannerText")), QStringLiteral("当前搜索：") + expected);
  }

  // Neither dialog is made with the workspace; each is made when first opened and kept: the
  // next opening is the same dialog, with the search of that moment.
  void theDialogsAreMadeWhenFirstOpenedAndKept() {
    Workspace s;
    QVERIFY(!anywhere(s, QStringLiteral("conversationSearchDialog")));
    QVERIFY(!anywhere(s, QStringLiteral("conversationGroupEditor")));

    QMetaObject::invokeMethod(s.quick(QStringLiteral("conversationListPane")), "openSearchDialog");
    // The QPointer turns null if the dialog is destroyed on closing. The later comparison
    // therefore proves that the same object was kept, not merely that a new one took the same
    // address.
    QPointer<QObject> dialog = anywhere(s, QStringLiteral("conversationSearchDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QVERIFY(!anywhere(s, QStringLiteral("conversationGroupEditor")));
    QTest::keyClick(s.quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());

    actionsOf(s)->submitSearch(QStringLiteral("amy"));
    s.clock.advance(ConversationListActions::kSearchDebounceMs);
    QTRY_COMPARE(s.mp().searchQuery(), QStringLiteral("amy"));
    // The second opening has to refresh the field: the dialog is kept, but the search was changed
    // to "amy" elsewhere while it was closed.
    QMetaObject::invokeMethod(s.quick(QStringLiteral("conversationListPane")), "openSearchDialog");
    QCOMPARE(anywhere(s, QStringLiteral("conversationSearchDialog")), dialog.data());
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(anywhere(s, QStringLiteral("conversationSearchField"))->property("text").toString(), QStringLiteral("amy"));
    QTest::keyClick(s.quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());

    // Emits the button's signal by name, without a mouse click.
    QMetaObject::invokeMethod(s.find(QStringLiteral("conversationCreateGroupButton")), "clicked");
    QObject *editor = anywhere(s, QStringLiteral("conversationGroupEditor"));
    QVERIFY(editor);
    QTRY_VERIFY(editor->property("opened").toBool());
  }

  void aBurstOfSearchesReachesTheBackendOnce() {
    Workspace s;
    ConversationListActions *a = actionsOf(s);
    // Drops the requests made while the workspace was starting, so only searches from here on are
    // examined.
    s.w.server.clearLog();
    a->submitSearch(QStringLiteral("a"));
    s.clock.advance(100);
    a->submitSearch(QStringLiteral("ab"));
    s.clock.advance(100);
    a->submitSearch(QStringLiteral(" abc "));
    // The trimmed text is available at once; only the hand-over to the message provider waits.
    QCOMPARE(a->searchText(), QStringLiteral("abc"));
    // The submissions come at 0, 100 and 200 ms, and each one restarts the wait. At 459 ms nothing
    // has been passed on, and at 460 ms, 260 after the last, the search goes through. Counted from
    // the first submission it would have left at 260 with text that was already out of date.
    s.clock.advance(259);
    QCOMPARE(s.mp().searchQuery(), QString());
    s.clock.advance(1);
    QTRY_COMPARE(s.mp().searchQuery(), QStringLiteral("abc"));
    QTRY_VERIFY(!s.mp().isLoading());
    // Three submissions make one update, and the log checks below confirm that neither
    // intermediate text was sent.
    QCOMPARE(a->searchUpdates(), 1);
    QVERIFY(!searchesSent(s).contains(QStringLiteral("a")));
    QVERIFY(!searchesSent(s).contains(QStringLiteral("ab")));

    // Clearing with the banner's button; clearing again with nothing typed does nothing.
    s.flush();
    click(s, s.quick(QStringLiteral("conversationSearchBannerClear")));
    QCOMPARE(a->searchText(), QString());
    s.clock.advance(ConversationListActions::kSearchDebounceMs);
    QTRY_COMPARE(s.mp().searchQuery(), QString());
    // The search is already empty, so this must not schedule another hand-over: after a full delay
    // the counter still stands at 2, one for "abc" and one for the clearing above.
    a->clearSearch();
    s.clock.advance(ConversationListActions::kSearchDebounceMs);
    QCOMPARE(a->searchUpdates(), 2);
  }

  void aSearchPendingWhenTheWorkspaceClosesIsDropped() {
    Workspace s;
    actionsOf(s)->submitSearch(QStringLiteral("late"));
    // Leaves 160 ms of the delay outstanding when the pane goes.
    s.clock.advance(100);
    s.quickWindow->setWidth(700);  // the compact layout drops the pane
    QTRY_VERIFY(actionsOf(s) == nullptr);
    // Twice the delay, well past the moment the pending search was due. Events are processed
    // afterwards so that anything already queued gets its chance to change the search before the
    // check.
    s.clock.advance(ConversationListActions::kSearchDebounceMs * 2);
    QCoreApplication::processEvents();
    QCOMPARE(s.mp().searchQuery(), QString());
  }

  void theFoldedHeaderSumsUpAndItsMenuActs() {
    Workspace s;
    ConversationListActions *a = actionsOf(s);
    s.ws->togglePane();
    s.flush();
    QQuickItem *button = s.quick(QStringLiteral("collapsedFilterButton"));
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    const int all = s.mp().allConversationCount(s.account);
    // The expected tooltip is built from the provider's current numbers and not from constants.
    // The unread line and the badge exist only when this total is above zero.
    const qint64 unread = qint64(s.mp().conversationModel()->unreadTotal());
    QStringList lines{QStringLiteral("会话总数：%1").arg(all)};
    if (unread > 0) lines << QStringLiteral("未读消息：%1").arg(unread);
    QCOMPARE(button->property("tooltip").toString(), lines.join('\n'));
    QQuickItem *badge = s.quick(QStringLiteral("collapsedFilterBadge"));
    QCOMPARE(badge->isVisible(), unread > 0);

    QObject *header = s.quick(QStringLiteral("collapsedConversationHeader"));
    QMetaObject::invokeMethod(header, "openFilterMenu");
    QObject *menu = anywhere(s, QStringLiteral("collapsedFilterMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    // The menu opens at the button's right edge, level with its top.
    const QPointF corner = button->mapToScene(QPointF(button->width() - 4, 0));
    // The menu starts 4 pixels inside the button's right edge. Vertically it sits 4 pixels above
    // the button's top but never closer than 8 to the window's top: a button at y 20 gives 16, one
    // at y 10 gives 8 instead of 6.
    QCOMPARE(menu->property("x").toReal(), corner.x());
    QCOMPARE(menu->property("y").toReal(), std::max(corner.y() - 4, 8.0));
    QObject *allItem = anywhere(s, QStringLiteral("collapsedMenu_all"));
    QVERIFY(allItem);
    QCOMPARE(allItem->property("badge").toString(), QString::number(all));
    QVERIFY(allItem->property("selected").toBool());
    QTRY_VERIFY(visible(s, QStringLiteral("collapsedMenu_system:pending_reply")));
    // The chosen value is the filter's own storage value, so the highlight and the stored filter
    // can both be compared with it directly.
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, QStringLiteral("system:pending_reply")));
    QCOMPARE(a->pulsingFilterValue(), QStringLiteral("system:pending_reply"));
    QTRY_COMPARE(s.mp().filterStorageValue(), QStringLiteral("system:pending_reply"));
    // The active filter is added as the last line of the tooltip, which is why only the ending is
    // compared.
    QTRY_VERIFY(button->property("tooltip").toString().endsWith(QStringLiteral("当前筛选：我未回复")));

    // "Search conversations" opens the dialog; dismissing the menu changes nothing.
    QMetaObject::invokeMethod(header, "openFilterMenu");
    QTRY_VERIFY(menu->property("opened").toBool());
    QTRY_VERIFY(visible(s, QStringLiteral("collapsedMenu_action:search")));
    // A value starting with "action:" runs a command and is not a filter. The pending-reply filter
    // must survive it, which the comparison after the last dismissal confirms.
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, QStringLiteral("action:search")));
    QTRY_VERIFY(anywhere(s, QStringLiteral("conversationSearchDialog"))->property("opened").toBool());
    QTest::keyClick(s.quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!anywhere(s, QStringLiteral("conversationSearchDialog"))->property("visible").toBool());
    QMetaObject::invokeMethod(header, "openFilterMenu");
    QTRY_VERIFY(menu->property("opened").toBool());
    QTest::keyClick(s.quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("visible").toBool());
    // One second is longer than both the 620 ms highlight and the 260 ms search delay, so anything
    // the dismissals had wrongly set going would have shown by now.
    s.clock.advance(1000);
    QCOMPARE(s.mp().filterStorageValue(), QStringLiteral("system:pending_reply"));
    QCOMPARE(s.mp().searchQuery(), QString());
  }

  void contextMenuEntriesFollowTheRules() {
    Workspace s;
    const Conversation c = row(s, 0);
    rightClick(s, c->id);
    // Marking as read is offered exactly when there is something unread, so the expectation is
    // taken from the conversation and either state of the demo data will do.
    const bool hasUnread = c->unreadCount > 0;
    QCOMPARE(entry(s, QStringLiteral("markRead")).value(QStringLiteral("enabled")).toBool(), hasUnread);
    // The demo agent may not delete conversations.
    QCOMPARE(entry(s, QStringLiteral("deleteConversation")).value(QStringLiteral("enabled")).toBool(), false);
    QVERIFY(entry(s, QStringLiteral("open")).value(QStringLiteral("enabled")).toBool());
    QCOMPARE(actionsOf(s)->contextHeader().value(QStringLiteral("name")).toString().isEmpty(), false);
    // The menu draws its header card and its entries.
    QTRY_VERIFY(visible(s, QStringLiteral("contextMenuName")));
    QCOMPARE(anywhere(s, QStringLiteral("contextMenuName"))->property("text").toString(),
             actionsOf(s)->contextHeader().value(QStringLiteral("name")).toString());
    QVERIFY(visible(s, QStringLiteral("contextEntry_open")));
    // A greyed entry cannot be chosen: clicking it leaves the menu open and does nothing.
    QObject *del = anywhere(s, QStringLiteral("contextEntry_deleteConversation"));
    QVERIFY(del);
    // A real mouse click, unlike the choose helper, since the point is that the entry itself
    // ignores the press. The missing dialog at the end shows that no confirmation was asked
    // either.
    click(s, del);
    QVERIFY(actionsOf(s)->contextMenuOpen());
    QTest::keyClick(s.quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!actionsOf(s)->contextMenuOpen());
    QVERIFY(DialogHelper::of(*s.w.runtime).dialogs().isEmpty());
  }

  void pinCopyAndMarkReadRunWithTheirToasts() {
    Workspace s;
    ToastLog log(s.toasts());
    Conversation c = row(s, 0);
    // Noted before the entry runs, because the toast names the new state: a pinned conversation is
    // expected to be reported as unpinned, and the reverse. Pinning may also move the row, so the
    // following menus are opened by id.
    const bool wasPinned = c->isPinned;
    rightClick(s, c->id);
    choose(s, QStringLiteral("togglePin"));
    QTRY_VERIFY(log.has(wasPinned ? QStringLiteral("success: 已取消会话顶置") : QStringLiteral("success: 会话已顶置")));

    rightClick(s, c->id);
    choose(s, QStringLiteral("copyConversationId"));
    QTRY_VERIFY(log.has(QStringLiteral("success: 已复制会话 ID")));
    // The fixture's desktop records copied texts, which allows checking the actual content and not
    // just the toast.
    QCOMPARE(s.desktop->copiedTexts.last(), c->id);

    rightClick(s, c->id);
    choose(s, QStringLiteral("copyUid"));
    QTRY_VERIFY(log.has(QStringLiteral("success: 已复制用户 UID")));

    // An unread conversation is read once chosen.
    std::optional<Conversation> found;
    // The loop does not stop at the first hit, so the last unread conversation is taken. If there
    // is none, the mark-read part is skipped.
    for (const Conversation &r : s.mp().getFilteredConversationsByAccount(s.account))
      if (r->unreadCount > 0) found = r;
    if (found) {
      const Conversation unread = *found;
      rightClick(s, unread->id);
      // The unread count must be the first chip of the menu's header card, so a reordering of the
      // chips fails here.
      QCOMPARE(actionsOf(s)
                   ->contextHeader()
                   .value(QStringLiteral("chips"))
                   .toList()
                   .first()
                   .toMap()
                   .value("text")
                   .toString(),
               QStringLiteral("未读 %1").arg(unread->unreadCount));
      choose(s, QStringLiteral("markRead"));
      QTRY_VERIFY(s.mp().getFilteredConversationsByAccount(s.account).size() > 0);
      // The lambda is part of the retried expression and looks the conversation up again on each
      // try. If it has left the list the result is false, so it must both stay and reach zero
      // unread.
      QTRY_VERIFY([&] {
        for (const Conversation &r : s.mp().state().conversations)
          if (r->id == unread->id) return r->unreadCount == 0;
        return false;
      }());
    }
  }

  void groupMovesShowTheirToastsAndFailuresToo() {
    Workspace s;
    ToastLog log(s.toasts());
    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("VIP"), QStringLiteral("#E5484D")))));
    QTRY_VERIFY(!s.mp().conversationGroups().isEmpty());
    // The id is read back from the provider because it forms part of the menu entry's own id,
    // "assign:" followed by the group.
    const QString groupId = s.mp().conversationGroups().first().id;
    const Conversation c = row(s, 0);
    rightClick(s, c->id);
    QVERIFY(entry(s, QStringLiteral("assign:") + groupId).value(QStringLiteral("enabled")).toBool());
    // The group entries come under their caption.
    QTRY_VERIFY(visible(s, QStringLiteral("contextMenuCaption")));
    QCOMPARE(anywhere(s, QStringLiteral("contextMenuCaption"))->property("text").toString(), QStringLiteral("移动到分组"));
    // While the conversation has no group the entry is left out altogether, not greyed.
    QVERIFY(entry(s, QStringLiteral("removeGroup")).isEmpty());
    choose(s, QStringLiteral("assign:") + groupId);
    QTRY_VERIFY(log.has(QStringLiteral("success: 会话已移动到“VIP”")));
    // The next menu depends on the stored membership and not on the toast, so it is opened only
    // after the store knows the group.
    QTRY_VERIFY(s.mp().store().getConversationCustomGroupSummary(c->id).has_value());

    s.flush();
    rightClick(s, c->id);
    // The group the conversation is in stays listed and is marked with a check icon, while the
    // remove entry now appears and names that group.
    QCOMPARE(entry(s, QStringLiteral("assign:") + groupId).value(QStringLiteral("icon")).toString(),
             QStringLiteral("check_circle"));
    QCOMPARE(entry(s, QStringLiteral("removeGroup")).value(QStringLiteral("subtitle")).toString(),
             QStringLiteral("VIP"));
    choose(s, QStringLiteral("removeGroup"));
    QTRY_VERIFY(log.has(QStringLiteral("success: 会话已从“VIP”移出")));

    // The backend refuses a move: the failure is shown, nothing escapes.
    s.w.server.script(QStringLiteral("PUT"),
                      s.w.server.api(QStringLiteral("/cs-workstation/chat/groups/%1/members").arg(groupId)),
                      devbackend::Reply::error(500, QStringLiteral("分组服务繁忙"), QStringLiteral("busy")), 1);
    s.flush();
    // By now the conversation has left the group again, so this is a new assignment like the
    // first. The only difference is the backend's answer.
    rightClick(s, c->id);
    choose(s, QStringLiteral("assign:") + groupId);
    QTRY_VERIFY(std::any_of(log.shown.begin(), log.shown.end(), [](const QString &t) {
      // Only the fixed beginning is compared; what follows is the detail of the particular
      // failure.
      return t.startsWith(QStringLiteral("error: 移动会话到分组失败: "));
    }));
  }

  void deleteAsksAndReadsTheRightAgainAtTheChoice() {
    Options o;
    o.denied.removeAll(QStringLiteral("can_delete_dm_conversations"));
    Workspace s(o);
    ToastLog log(s.toasts());
    QVERIFY(s.auth().canDeleteDMConversations());
    const Conversation c = row(s, 1);
    rightClick(s, c->id);
    QVERIFY(entry(s, QStringLiteral("deleteConversation")).value(QStringLiteral("enabled")).toBool());
    choose(s, QStringLiteral("deleteConversation"));
    QTRY_VERIFY(openDialogId(*s.w.runtime) != 0);
    // This workspace is made without the dialog layer, so the confirmation is answered through the
    // helper by its id, with no window involved.
    DialogHelper::of(*s.w.runtime).answer(openDialogId(*s.w.runtime), QStringLiteral("confirm"));
    QTRY_VERIFY(log.has(QStringLiteral("success: 会话已删除")));
    // Waited for separately from the toast, since the list may change a little later than the
    // message appears.
    QTRY_VERIFY(std::none_of(s.mp().state().conversations.begin(), s.mp().state().conversations.end(),
                             [&](const Conversation &r) { return r->id == c->id; }));

    // The right withdrawn while the confirmation is open: nothing is deleted.
    const Conversation d = row(s, 1);
    s.flush();
    rightClick(s, d->id);
    choose(s, QStringLiteral("deleteConversation"));
    QTRY_VERIFY(openDialogId(*s.w.runtime) != 0);
    // Restores the default denials after the entry was chosen but before the answer. The entry was
    // enabled when clicked, so only a second look at the right after the confirmation can stop the
    // delete.
    s.setPermissions(Options{}.denied);
    QVERIFY(!s.auth().canDeleteDMConversations());
    DialogHelper::of(*s.w.runtime).answer(openDialogId(*s.w.runtime), QStringLiteral("confirm"));
    QTRY_VERIFY(log.has(QStringLiteral("warning: 当前客服账号没有删除会话的权限")));
    // Checked after the warning has appeared, when the decision has been made; an earlier look
    // would find the conversation there either way.
    QVERIFY(std::any_of(s.mp().state().conversations.begin(), s.mp().state().conversations.end(),
                        [&](const Conversation &r) { return r->id == d->id; }));
  }

  // The chat header's "删除会话" runs the same confirmed delete: cancelled, nothing goes;
  // confirmed, the open conversation leaves the list.
  void theHeaderDeleteEntryDeletesAfterConfirming() {
    Workspace s(withDeleteRight());
    ToastLog log(s.toasts());
    Conversation c;
    // The header's actions apply to the conversation that is open, so one must be open before its
    // delete entry can be used.
    QVERIFY(openSecond(s, c));
    // Reads the provider's list again at each call, so the same lambda serves the check after
    // cancelling and the wait after confirming.
    const auto listed = [&] {
      return std::any_of(s.mp().state().conversations.begin(), s.mp().state().conversations.end(),
                         [&](const Conversation &r) { return r->id == c->id; });
    };
    s.ws->pane()->chooseHeaderAction(QStringLiteral("deleteConversation"));
    QTRY_VERIFY(openDialogId(*s.w.runtime) != 0);
    DialogHelper::of(*s.w.runtime).answer(openDialogId(*s.w.runtime), QStringLiteral("cancel"));
    QTRY_VERIFY(openDialogId(*s.w.runtime) == 0);
    QVERIFY(listed());
    s.ws->pane()->chooseHeaderAction(QStringLiteral("deleteConversation"));
    QTRY_VERIFY(openDialogId(*s.w.runtime) != 0);
    DialogHelper::of(*s.w.runtime).answer(openDialogId(*s.w.runtime), QStringLiteral("confirm"));
    QTRY_VERIFY(log.has(QStringLiteral("success: 会话已删除")));
    QTRY_VERIFY(!listed());
  }

  // A confirmation takes the keyboard: Esc cancels it and Enter confirms it, and neither
  // reaches the composer behind it, whose draft stays unsent.
  void keysAnswerTheConfirmationNotTheComposer() {
    // The dialog layer is needed here, unlike in the other delete tests: the keys go to the
    // window, and something in it has to receive them.
    Workspace s(withDeleteRight(true));
    ToastLog log(s.toasts());
    Conversation c;
    QVERIFY(openSecond(s, c));
    QQuickItem *field = s.quick(QStringLiteral("chatComposerField"));
    field->setProperty("text", QStringLiteral("draft"));
    // The composer has a draft and the focus before the dialog opens. A key that slipped through
    // would then have a visible effect: Return could send the draft.
    field->forceActiveFocus();
    const auto sends = [&] { return s.w.server.requestsTo(s.w.api(QStringLiteral("/tiktok-client/message/send")), "POST").size(); };
    // The number of sends before the dialogs serves as the baseline, so the final comparison holds
    // whatever was sent earlier.
    const qsizetype sent = sends();

    s.ws->pane()->chooseHeaderAction(QStringLiteral("deleteConversation"));
    QTRY_VERIFY(openDialogId(*s.w.runtime) != 0);
    QTest::keyClick(s.quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(openDialogId(*s.w.runtime) == 0);
    QTRY_VERIFY(field->hasActiveFocus());  // back where it was
    QCOMPARE(field->property("text").toString(), QStringLiteral("draft"));

    s.ws->pane()->chooseHeaderAction(QStringLiteral("deleteConversation"));
    QTRY_VERIFY(openDialogId(*s.w.runtime) != 0);
    QTest::keyClick(s.quickWindow, Qt::Key_Return);
    QTRY_VERIFY(log.has(QStringLiteral("success: 会话已删除")));
    // Compared after the success toast, so the Return key has been fully handled by then.
    QCOMPARE(sends(), sent);
  }

  // Pictures of the filter bar, the search dialog, the context menu and the folded header,
  // light and dark, Chinese and English, into $RAVOVOD_SHOTS_DIR (docs/screenshots).
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    Workspace s;
    auto *theme = s.w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    // Gives the context menu a group to list, so that its group section appears in the pictures.
    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("VIP"), QStringLiteral("#E5484D")))));
    QTRY_VERIFY(!s.mp().conversationGroups().isEmpty());
    ConversationListActions *a = actionsOf(s);
    // File names combine the picture, an optional language suffix and the mode, for example
    // home-filterbar-en-dark.png. Two modes, two languages and four pictures per round make 16
    // files. A failed save ends only this lambda, and the round goes on.
    auto shot = [&](const QString &name, const QString &mode, bool english) {
      s.flush();
      QTest::qWait(150);
      const QString file = QStringLiteral("%1/%2%3-%4.png").arg(dir, name, english ? "-en" : "", mode);
      QVERIFY(s.quickWindow->grabWindow().save(file));
    };
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      theme->setMode(mode);
      for (bool english : {false, true}) {
        s.speak(english ? QStringLiteral("en") : QStringLiteral("zh-CN"));
        a->submitSearch(english ? QStringLiteral("amy") : QStringLiteral("小明"));
        s.clock.advance(ConversationListActions::kSearchDebounceMs);
        QTRY_VERIFY(!a->searchBanner().isEmpty());
        // The search is taken back before the first picture, so the filter bar is shown without a
        // banner.
        a->submitSearch(QString());
        s.clock.advance(ConversationListActions::kSearchDebounceMs);
        QTRY_VERIFY(a->searchBanner().isEmpty());
        a->chooseFilter(QStringLiteral("system:unread"));
        // Lets the highlight run out, so that no filter is caught in mid-pulse.
        s.clock.advance(ConversationListActions::kPulseMs);
        QTRY_VERIFY(!s.mp().isLoading());
        a->chooseFilter(QStringLiteral("all"));
        s.clock.advance(ConversationListActions::kPulseMs);
        QTRY_VERIFY(!s.mp().isLoading());
        shot(QStringLiteral("home-filterbar"), mode, english);

        QMetaObject::invokeMethod(s.quick(QStringLiteral("conversationListPane")), "openSearchDialog");
        QTRY_VERIFY(anywhere(s, QStringLiteral("conversationSearchDialog"))->property("opened").toBool());
        anywhere(s, QStringLiteral("conversationSearchField"))->setProperty("text", english ? "amy" : "小明");
        shot(QStringLiteral("home-searchdialog"), mode, english);
        QMetaObject::invokeMethod(anywhere(s, QStringLiteral("conversationSearchDialog")), "close");
        QTRY_VERIFY(!anywhere(s, QStringLiteral("conversationSearchDialog"))->property("visible").toBool());

        const Conversation c = row(s, 0);
        // Does by hand what a right click does in the other tests: the actions object prepares the
        // entries for the row, then the pane shows the menu at a point inside the row, converted
        // to scene coordinates.
        QVERIFY(a->openContextMenu(c->id));
        QQuickItem *r = s.conversationRow(c->id);
        QVERIFY(r);
        QMetaObject::invokeMethod(
            s.quick(QStringLiteral("conversationListPane")), "showContextMenu", Q_ARG(QVariant, c->id),
            Q_ARG(QVariant, QVariant::fromValue(r->mapToScene(QPointF(200, 20)))), Q_ARG(QVariant, true));
        QTRY_VERIFY(anywhere(s, QStringLiteral("conversationContextMenu"))->property("opened").toBool());
        shot(QStringLiteral("home-conversationmenu"), mode, english);
        QMetaObject::invokeMethod(anywhere(s, QStringLiteral("conversationContextMenu")), "close");
        QTRY_VERIFY(!a->contextMenuOpen());

        s.ws->togglePane();
        QTRY_VERIFY(s.shown(QStringLiteral("collapsedFilterButton")));
        // Lets time pass on the test clock and then in reality, so the folded pane has settled
        // whichever of the two drives it.
        s.clock.advance(400);
        QTest::qWait(400);
        QObject *header = s.quick(QStringLiteral("collapsedConversationHeader"));
        QMetaObject::invokeMethod(header, "openFilterMenu");
        QTRY_VERIFY(anywhere(s, QStringLiteral("collapsedFilterMenu"))->property("opened").toBool());
        shot(QStringLiteral("home-collapsedmenu"), mode, english);
        QMetaObject::invokeMethod(anywhere(s, QStringLiteral("collapsedFilterMenu")), "close");
        QTRY_VERIFY(!anywhere(s, QStringLiteral("collapsedFilterMenu"))->property("visible").toBool());
        // Unfolds the pane again, because the next round begins with the full filter bar.
        s.ws->togglePane();
        QTest::qWait(400);
      }
    }
  }
};

// Unlike the rules test, this one needs an application with a GUI, since it opens windows and
// sends them mouse and key events.
QTEST_MAIN(ConversationListActionsTest)
#include "tst_conversation_list_actions.moc"
