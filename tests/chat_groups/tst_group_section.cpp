// The custom groups in the conversation pane, headless against the stand-in: the section
// and its header, dragging a group row onto another (the order, the toast, a refused
// reorder rolled back), dragging a conversation onto a group and onto the drop zone, the
// group menu, and the group editor's flows with their exact toasts and colour texts.
#include <QSignalSpy>

#include "../chat_workspace/workspace_fixture.h"
#include "core/providers/messages/conversation_store.h"
#include "core/theme/app_theme_qml.h"
#include "core/theme/theme_groups_qml.h"
#include "features/chat/conversation_list/conversation_group_actions.h"
#include "features/chat/conversation_list/conversation_tile_presenter.h"

using namespace workspacetest;

namespace {

// Every toast shown, as "kind: message".
struct ToastLog {
  // Entries stay in the order they were shown and are not removed, so a test can still find a
  // toast that has already gone from the screen.
  QStringList shown;
  // Kept for the destructor: the lambda is connected without a context object, so Qt does not drop
  // the connection when this log dies.
  QMetaObject::Connection c;
  explicit ToastLog(ToastHelper &t) {
    // The signal may also fire when a toast goes away, so an entry is added only while one is
    // showing. An error with the message "x" is logged as "error: x".
    c = QObject::connect(&t, &ToastHelper::toastChanged, [this, &t] {
      if (t.showing()) shown << t.kind() + QStringLiteral(": ") + t.message();
    });
  }
  // The lambda holds this log's address. Without the disconnect, a later toast would write into a
  // destroyed list.
  ~ToastLog() { QObject::disconnect(c); }
  bool has(const QString &entry) const { return shown.contains(entry); }
  // For messages whose ending a test leaves open; has() compares the whole entry, kind included.
  bool startsWith(const QString &prefix) const {
    return std::any_of(shown.begin(), shown.end(), [&](const QString &t) { return t.startsWith(prefix); });
  }
};

}  // namespace

// Each test builds its own Workspace, so groups, filters and scripted replies do not carry over to
// the next one. Tests either move the real mouse over the rows or call the
// ConversationGroupActions object directly, then check the toast, the local state and the requests
// the server received.
class GroupSectionTest : public QObject {
  Q_OBJECT

  ConversationGroupActions *actionsOf(Workspace &s) {
    return qmltest::find<ConversationGroupActions>(s.window.get(), QStringLiteral("conversationGroupActions"));
  }
  // Popups draw on the window's overlay, outside the workspace's item tree.
  QObject *anywhere(Workspace &s, const QString &name) {
    // The climb from the content item ends at the topmost parent, whose subtree also holds the
    // popup overlay. A search from the content item itself would miss the menu and the editor.
    QQuickItem *root = s.quickWindow->contentItem();
    while (root->parentItem()) root = root->parentItem();
    return qmltest::find(root, name);
  }
  // Ids come in the order of the local group list, so an index into the result is also a position
  // in the section.
  QStringList groupIds(Workspace &s) {
    QStringList out;
    for (const ConversationGroup &g : s.mp().conversationGroups()) out << g.id;
    return out;
  }
  QStringList groupNames(Workspace &s) {
    QStringList out;
    for (const ConversationGroup &g : s.mp().conversationGroups()) out << g.name;
    return out;
  }
  // Makes the groups A, B, C (in that order) and waits for their rows.
  QStringList makeGroups(Workspace &s, const QStringList &names = {"A", "B", "C"}) {
    // Each creation is awaited before the next starts, which is what makes the order of the names
    // the order of the groups. If one fails, the empty list tells the caller.
    for (const QString &n : names)
      if (!settled(run(s.mp().createConversationGroup(n, QStringLiteral("#36CFC9"))))) return {};
    s.flush();
    const QStringList ids = groupIds(s);
    // A group can be in the list before its row is on screen, and a drag or click needs the row. A
    // row that does not appear in time also gives an empty list.
    for (const QString &id : ids)
      if (!s.w.until([&] { return s.shown(QStringLiteral("groupEntry_") + id); }, 20'000)) return {};
    return ids;
  }
  // Gives the window position that QTest's mouse calls expect. dx moves the point sideways from
  // the middle: a row 200 wide with dx -40 is hit 60 from its left edge.
  QPoint centre(QQuickItem *item, double dx = 0) {
    return item->mapToScene(QPointF(item->width() / 2 + dx, item->height() / 2)).toPoint();
  }
  // A drag with the mouse from `from` to `to`, in small steps, held still before release.
  // Once the realtime channel is up and what its connection refreshes has come back: a row
  // made again under the pointer ends the drag on it (about one run in ten).
  void settleForDrag(Workspace &s) {
    // On a timeout the macro returns from this helper alone; the failure is recorded and the
    // calling test runs on.
    QTRY_VERIFY(s.w.runtime->service<WebSocketService>().connectionState() == ConnectionState::connected);
    s.flush();
    s.flush();
  }
  // Presses at the start, moves in 12 steps and releases at the target. The intermediate moves are
  // what a drag handler needs to see the pointer pass its drag threshold and enter the target.
  void drag(Workspace &s, QPoint from, QPoint to) {
    QTest::mousePress(s.quickWindow, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
      // Multiplying before dividing puts the last step exactly on the target. For a distance of
      // 120 the steps fall at 10, 20 and so on up to 120; for 50 the first is 50 / 12, rounded to
      // 4.
      QTest::mouseMove(s.quickWindow, from + (to - from) * i / steps, 5);
    }
    // qWait runs the event loop with the button still down, so the target under the pointer can
    // react before the release arrives.
    QTest::qWait(60);
    QTest::mouseRelease(s.quickWindow, Qt::LeftButton, Qt::NoModifier, to, 5);
  }
  void dragGroup(Workspace &s, const QString &moved, const QString &target) {
    settleForDrag(s);
    // The rows are looked up after settleForDrag, because a refresh it waits for may replace them
    // and leave an earlier pointer dangling.
    QQuickItem *from = s.quick(QStringLiteral("groupEntry_") + moved);
    QQuickItem *to = s.quick(QStringLiteral("groupEntry_") + target);
    QVERIFY(from && to);
    // Both ends lie 40 left of the middle, the same spot the click on a row uses.
    drag(s, centre(from, -40), centre(to, -40));
  }

 private slots:
  void theSectionShowsTheGroupsAndItsHeaderFoldsThem() {
    Workspace s;
    // A fresh workspace has no groups, so the section shows its empty text and, just below, no
    // drop zone.
    QTRY_VERIFY(s.shown(QStringLiteral("groupSectionEmpty")));
    QCOMPARE(s.text(QStringLiteral("groupSectionTitle")), QStringLiteral("自定义分组 · 已展开"));
    QVERIFY(!s.shown(QStringLiteral("groupDropZone")));

    const QStringList ids = makeGroups(s);
    QCOMPARE(ids.size(), 3);
    QTRY_COMPARE(qmltest::textOf(s.find(QStringLiteral("groupSectionCount")), QStringLiteral("countBadgeText")),
                 QStringLiteral("3"));
    QTRY_VERIFY(s.shown(QStringLiteral("groupDropZone")));
    // The title joins the group's name and its fold state; a newly created group starts expanded.
    QCOMPARE(qmltest::textOf(s.find(QStringLiteral("groupRow_") + ids.at(0)), QStringLiteral("groupRowTitle")),
             QStringLiteral("A · 已展开"));
    QCOMPARE(s.text(QStringLiteral("groupDropZoneTitle")), QStringLiteral("将已分组会话拖到这里，可移出分组"));

    // A tap on a row filters the list on it; the row says so.
    QTest::mouseClick(s.quickWindow, Qt::LeftButton, Qt::NoModifier, centre(s.quick(QStringLiteral("groupEntry_") + ids.at(1)), -40));
    // The filter is stored as text: the prefix "custom:" followed by the group's id, not its name.
    QTRY_COMPARE(s.mp().filterStorageValue(), QStringLiteral("custom:") + ids.at(1));
    QTRY_VERIFY(qmltest::find<QQuickItem>(s.find(QStringLiteral("groupRow_") + ids.at(1)), QStringLiteral("groupRowActive"))
                    ->isVisible());

    // Folded: the header says so and no row or drop zone exists.
    QTest::mouseClick(s.quickWindow, Qt::LeftButton, Qt::NoModifier, centre(s.quick(QStringLiteral("groupSectionHeader"))));
    QTRY_COMPARE(s.text(QStringLiteral("groupSectionTitle")), QStringLiteral("自定义分组 · 已收起"));
    // find() must return null here, which is stricter than the shown() check used above: the items
    // are gone, not just hidden.
    QTRY_VERIFY(!s.find(QStringLiteral("groupDropZone")));
    QVERIFY(!s.find(QStringLiteral("groupEntry_") + ids.at(0)));

    // Switching the language while folded shows that the title is translated anew and keeps its
    // fold state.
    s.speak(QStringLiteral("en"));
    QTRY_COMPARE(s.text(QStringLiteral("groupSectionTitle")), QStringLiteral("Groups · Collapsed"));
  }

  // moved and target are indexes into the ids of A, B, C, and order is the expected list of names
  // afterwards.
  void draggingAGroupRowReordersTheGroups_data() {
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("order");
    // The moved group takes the target's old position. Taking A out leaves B, C, and putting it
    // back at index 2 gives B, C, A; C dropped on index 0 gives C, A, B.
    QTest::newRow("first onto third") << 0 << 2 << QStringList{"B", "C", "A"};
    QTest::newRow("third onto first") << 2 << 0 << QStringList{"C", "A", "B"};
    QTest::newRow("onto itself") << 1 << 1 << QStringList{"A", "B", "C"};
  }
  void draggingAGroupRowReordersTheGroups() {
    QFETCH(int, moved);
    QFETCH(int, target);
    QFETCH(QStringList, order);
    Workspace s;
    // Declared after the workspace, so it is destroyed first and disconnects while the toast
    // helper still exists. The other tests keep the same order.
    ToastLog log(s.toasts());
    const QStringList ids = makeGroups(s);
    QCOMPARE(ids.size(), 3);
    const QString reorderPath = s.w.server.api(QStringLiteral("/cs-workstation/chat/groups/reorder"));
    dragGroup(s, ids.at(moved), ids.at(target));
    // A drop on the group itself must do nothing, and nothing gives no signal to wait for. The
    // flush and the 200 ms leave time for a stray request or toast to turn up before the counts
    // are checked.
    if (moved == target) {
      s.flush();
      QTest::qWait(200);
      QCOMPARE(s.w.server.requestsTo(reorderPath, "PUT").size(), 0);
      QCOMPARE(groupNames(s), order);
      QVERIFY(!log.has(QStringLiteral("success: 分组顺序已更新")));
      return;
    }
    QTRY_VERIFY(log.has(QStringLiteral("success: 分组顺序已更新")));
    // This is the local order. The refresh below replaces it with the server's answer, so the
    // second comparison would catch an order that was changed only on the client.
    QCOMPARE(groupNames(s), order);
    // The backend holds the same order.
    QVERIFY(settled(run(s.mp().refreshConversationGroups())));
    QCOMPARE(groupNames(s), order);
    // Both drag marks must be cleared after the drop, or a row would go on looking dragged or
    // targeted.
    QCOMPARE(actionsOf(s)->draggingGroupId(), QString());
    QCOMPARE(actionsOf(s)->groupReorderTargetGroupId(), QString());
  }

  void aRefusedReorderShowsItsFailureAndKeepsTheBackendsOrder() {
    Workspace s;
    ToastLog log(s.toasts());
    s.speak(QStringLiteral("en"));
    const QStringList ids = makeGroups(s);
    // The refusal is scripted before the drag, since the request goes out as soon as the row is
    // dropped.
    s.w.server.script(QStringLiteral("PUT"), s.w.server.api(QStringLiteral("/cs-workstation/chat/groups/reorder")),
                      devbackend::Reply::error(500, QStringLiteral("排序服务繁忙"), QStringLiteral("busy")), 1);
    dragGroup(s, ids.at(0), ids.at(2));
    QTRY_VERIFY(log.startsWith(QStringLiteral("error: Failed to update the group order: ")));
    QVERIFY(!log.has(QStringLiteral("success: Group order updated")));
    // The names are read after the error toast, so this sees the list once the failure has been
    // handled: A dropped on C would have given B, C, A.
    QCOMPARE(groupNames(s), (QStringList{"A", "B", "C"}));
  }

  void aConversationDraggedOntoAGroupMovesAndTheZoneUngroups() {
    Workspace s;
    ToastLog log(s.toasts());
    const QStringList ids = makeGroups(s, {"VIP", "Later"});
    ConversationGroupActions *a = actionsOf(s);
    // The test needs a conversation that starts without a custom group; the refusal by the drop
    // zone below depends on it.
    const Conversation c = s.mp().getFilteredConversationsByAccount(s.account).at(0);
    settleForDrag(s);
    QQuickItem *tile = s.conversationRow(c->id);
    QVERIFY(tile);

    // An ungrouped conversation is refused by the zone.
    QVERIFY(!a->enterDropZone(c->id));
    QVERIFY(!a->ungroupDropZoneActive());

    drag(s, centre(tile), centre(s.quick(QStringLiteral("groupEntry_") + ids.at(0)), -40));
    QTRY_VERIFY(log.has(QStringLiteral("success: 会话已移动到“VIP”")));
    // The summary is an optional: it holds a value while the conversation belongs to a custom
    // group and is empty otherwise.
    QTRY_VERIFY(s.mp().store().getConversationCustomGroupSummary(c->id).has_value());
    QCOMPARE(a->conversationDropTargetGroupId(), QString());

    // Its own group refuses it (no mark, no call); another group takes it.
    QVERIFY(!a->enterGroup(ids.at(0), QStringLiteral("conversation"), c->id));
    QCOMPARE(a->conversationDropTargetGroupId(), QString());
    QVERIFY(a->enterGroup(ids.at(1), QStringLiteral("conversation"), c->id));
    QCOMPARE(a->conversationDropTargetGroupId(), ids.at(1));
    // Leaving the group takes back the mark that enterGroup set; no drop happens, so the
    // conversation stays in the first group.
    a->leaveGroup(ids.at(1));
    QCOMPARE(a->conversationDropTargetGroupId(), QString());

    // Grouped and selected: the zone offers to remove it; held over the zone it names the group.
    s.flush();
    // The button that removes the selected conversation needs a selection, and a drag alone does
    // not prove that there is one.
    QVERIFY(s.clickConversation(c->id));
    QTRY_VERIFY(s.shown(QStringLiteral("groupRemoveSelected")));
    // The zone that refused this conversation earlier accepts it now that it has a group. While it
    // is held there, the title names that group and the button gives way.
    QVERIFY(a->enterDropZone(c->id));
    QTRY_COMPARE(s.text(QStringLiteral("groupDropZoneTitle")), QStringLiteral("松开鼠标，将会话移出“VIP”"));
    QTRY_VERIFY(!s.shown(QStringLiteral("groupRemoveSelected")));
    // Clears the state set by the direct call, so that the real drag below starts from an idle
    // zone.
    a->leaveDropZone();

    settleForDrag(s);
    // Fetched again, since the list may have rebuilt its rows after the move and the earlier tile
    // pointer may no longer be valid.
    QQuickItem *again = s.conversationRow(c->id);
    QVERIFY(again);
    drag(s, centre(again), centre(s.quick(QStringLiteral("groupDropZone"))));
    QTRY_VERIFY(log.has(QStringLiteral("success: 会话已从“VIP”移出")));
    QTRY_VERIFY(!s.mp().store().getConversationCustomGroupSummary(c->id).has_value());
    QVERIFY(!a->ungroupDropZoneActive());
  }

  void aRefusedMoveShowsItsFailureAndChangesNothing() {
    Workspace s;
    ToastLog log(s.toasts());
    const QStringList ids = makeGroups(s, {"VIP"});
    const Conversation c = s.mp().getFilteredConversationsByAccount(s.account).at(0);
    s.w.server.script(QStringLiteral("PUT"),
                      s.w.server.api(QStringLiteral("/cs-workstation/chat/groups/%1/members").arg(ids.at(0))),
                      devbackend::Reply::error(500, QStringLiteral("分组服务繁忙"), QStringLiteral("busy")), 1);
    // The drop handler is called without a pointer drag, so this test depends on the request and
    // its failure alone and needs no settled rows.
    actionsOf(s)->dropOnGroup(ids.at(0), QStringLiteral("conversation"), c->id);
    // The toast is the translated failure text, a colon and the message from the server's reply.
    QTRY_VERIFY(log.has(QStringLiteral("error: 移动会话到分组失败: 分组服务繁忙")));
    QVERIFY(!s.mp().store().getConversationCustomGroupSummary(c->id).has_value());
  }

  void theGroupMenuFoldsAndItsDeleteOnlyOpensTheEditor() {
    Workspace s;
    ToastLog log(s.toasts());
    const QStringList ids = makeGroups(s, {"VIP"});
    // Invoking the signal by name runs the button's click handler without needing the pointer to
    // hit it.
    QMetaObject::invokeMethod(s.find(QStringLiteral("groupMenuButton_") + ids.at(0)), "clicked");
    QObject *menu = anywhere(s, QStringLiteral("conversationGroupMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    QVERIFY(anywhere(s, QStringLiteral("groupMenuEntry_collapse")));
    // A refused collapse: its failure shows and the group stays expanded.
    s.w.server.script(QStringLiteral("PUT"), s.w.server.api(QStringLiteral("/cs-workstation/chat/groups/%1").arg(ids.at(0))),
                      devbackend::Reply::error(500, QStringLiteral("稍后再试"), QStringLiteral("busy")), 1);
    // A QML function takes its untyped parameters as QVariant, so the argument must be wrapped as
    // one for the call to be matched.
    QMetaObject::invokeMethod(menu, "choose", Q_ARG(QVariant, QStringLiteral("collapse")));
    QTRY_VERIFY(log.has(QStringLiteral("error: 更新分组折叠态失败: 稍后再试")));
    QTRY_VERIFY(!s.mp().conversationGroups().first().isCollapsed);

    // The scripted refusal was used up by the first attempt, so the same action now reaches the
    // normal handler and folds the group.
    actionsOf(s)->chooseMenu(ids.at(0), QStringLiteral("collapse"));
    QTRY_VERIFY(s.mp().conversationGroups().first().isCollapsed);
    QTRY_COMPARE(qmltest::textOf(s.find(QStringLiteral("groupRow_") + ids.at(0)), QStringLiteral("groupRowTitle")),
                 QStringLiteral("VIP · 已收起"));
    // The second menu entry is the fold action, and its title follows the state: on a folded group
    // it offers to expand.
    QCOMPARE(actionsOf(s)->menuEntries(ids.at(0)).at(1).toMap().value(QStringLiteral("title")).toString(),
             QStringLiteral("展开分组"));

    // "Delete group" opens the editor; Cancel keeps the group.
    actionsOf(s)->chooseMenu(ids.at(0), QStringLiteral("delete"));
    QObject *editor = anywhere(s, QStringLiteral("conversationGroupEditor"));
    QTRY_VERIFY(editor->property("opened").toBool());
    QCOMPARE(qmltest::textOf(editor, QStringLiteral("groupEditorTitle")), QStringLiteral("编辑会话分组"));
    // An empty answer stands for Cancel; "save" and "delete" are the other answers these tests
    // give.
    QMetaObject::invokeMethod(editor, "answer", Q_ARG(QVariant, QVariant()));
    QTRY_VERIFY(!editor->property("visible").toBool());
    s.flush();
    // After the flush both sides are checked: the group is still in the local list, and the server
    // has received no DELETE for it.
    QCOMPARE(groupIds(s), ids);
    QVERIFY(s.w.server.requestsTo(s.w.server.api(QStringLiteral("/cs-workstation/chat/groups/%1").arg(ids.at(0))),
                                  "DELETE").isEmpty());
  }

  void theEditorCreatesWithATrimmedNameAndTheDefaultColour() {
    Workspace s;
    ToastLog log(s.toasts());
    QMetaObject::invokeMethod(s.find(QStringLiteral("conversationCreateGroupButton")), "clicked");
    QObject *editor = anywhere(s, QStringLiteral("conversationGroupEditor"));
    QTRY_VERIFY(editor->property("opened").toBool());
    QCOMPARE(qmltest::textOf(editor, QStringLiteral("groupEditorTitle")), QStringLiteral("新建会话分组"));
    auto *confirm = qmltest::find<QQuickItem>(editor, QStringLiteral("groupEditorConfirm"));
    QCOMPARE(confirm->property("text").toString(), QStringLiteral("创建"));
    QVERIFY(!qmltest::find<QQuickItem>(editor, QStringLiteral("groupEditorDelete"))->isVisible());
    // The first swatch is preselected for a new group. The test does not pick another, so its
    // colour is the one expected in the request further down.
    QVERIFY(qmltest::find<QQuickItem>(editor, QStringLiteral("groupEditorSwatch_0"))->property("selected").toBool());

    QObject *field = qmltest::find(editor, QStringLiteral("groupEditorName"));
    // A name of spaces alone counts as empty once trimmed, so it cannot be confirmed.
    field->setProperty("text", QStringLiteral("   "));
    QVERIFY(!confirm->isEnabled());
    // A 25th character is refused, counted as a person sees them.
    QString emoji;
    // Each thumb with its skin tone is two code points, or four UTF-16 units. The 24 of them make
    // a string of length 96 that must still count as 24 and fit; a limit on QString length would
    // cut it.
    for (int i = 0; i < 24; ++i) emoji += QStringLiteral("👍🏽");
    field->setProperty("text", emoji + QStringLiteral("x"));
    // The appended x would be the 25th character: it is dropped, and the 24 before it stay whole.
    QCOMPARE(field->property("text").toString(), emoji);
    QCOMPARE(qmltest::textOf(editor, QStringLiteral("groupEditorCounter")), QStringLiteral("24/24"));

    // The spaces around the name are allowed in the field and leave the button enabled; they must
    // be gone from the request body checked below.
    field->setProperty("text", QStringLiteral("  高意向客户 "));
    QVERIFY(confirm->isEnabled());
    QMetaObject::invokeMethod(editor, "answer", Q_ARG(QVariant, QStringLiteral("save")));
    QTRY_VERIFY(log.has(QStringLiteral("success: 分组已创建")));
    const auto posts = s.w.server.requestsTo(s.w.server.api(QStringLiteral("/cs-workstation/chat/groups")), "POST");
    QCOMPARE(posts.size(), 1);
    const boost::json::object body = posts.first().jsonObject();
    QCOMPARE(QString::fromStdString(std::string(body.at("name").as_string())), QStringLiteral("高意向客户"));
    QCOMPARE(QString::fromStdString(std::string(body.at("color").as_string())), QStringLiteral("#5B8FF9"));
    QTRY_COMPARE(groupNames(s), QStringList{QStringLiteral("高意向客户")});

    // A refused creation shows its failure.
    s.w.server.script(QStringLiteral("POST"), s.w.server.api(QStringLiteral("/cs-workstation/chat/groups")),
                      devbackend::Reply::error(500, QStringLiteral("名称重复"), QStringLiteral("dup")), 1);
    // An empty id means a new group rather than an edit. The result is passed in directly, without
    // the dialog, and the colour is an ARGB number with full alpha.
    QVERIFY(settled(run(actionsOf(s)->runEditorResult(QString(), QStringLiteral("save"), QStringLiteral("X"), 0xFF5B8FF9))));
    QTRY_VERIFY(log.has(QStringLiteral("error: 创建分组失败: 名称重复")));
  }

  // Typed and confirmed with Enter, as an operator does: the group is created once and shows
  // in the section; nothing reaches the composer behind the dialog.
  // A tile shows its custom group as a chip tinted with the group's colour; its pin says
  // what it is.
  void aTileShowsItsGroupAndPin() {
    Workspace s;
    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("VIP"), QStringLiteral("#36CFC9")))));
    s.flush();
    const Conversation c = s.mp().getFilteredConversationsByAccount(s.account).at(0);
    QVERIFY(settled(run(actionsOf(s)->assign(c, groupIds(s).at(0)))));
    s.flush();
    QTRY_VERIFY(s.conversationRow(c->id));
    QQuickItem *row = s.conversationRow(c->id);
    QTRY_COMPARE(qmltest::textOf(row, QStringLiteral("conversationTileGroupChipText")), QStringLiteral("VIP"));
    // The custom group takes the first chip, index 0; the system groups' chips follow it.
    auto *chip = qmltest::find<QQuickItem>(row, QStringLiteral("conversationTileGroupChip_0"));
    QVERIFY(chip && chip->isVisible());
    QCOMPARE(chip->property("tint").value<QColor>(), QColor(QStringLiteral("#36CFC9")));
    QCOMPARE(qmltest::find(row, QStringLiteral("conversationTilePinTip"))->property("text").toString(),
             QStringLiteral("本地已顶置"));
    // The system groups' chips follow a language switch.
    const auto chipTexts = [&] {
      QStringList texts;
      // Indexes 1 and 2 are the places after the custom chip. One that has no chip is skipped, so
      // the list may hold fewer than two texts.
      for (int i = 1; i < 3; ++i)
        if (QObject *chip = qmltest::find(row, QStringLiteral("conversationTileGroupChip_%1").arg(i)))
          texts << qmltest::textOf(chip, QStringLiteral("conversationTileGroupChipText"));
      return texts;
    };
    const QStringList chinese = chipTexts();
    QVERIFY(!chinese.isEmpty());
    s.speak(QStringLiteral("en"));
    // Polls until the texts differ from the Chinese ones, since the chips need not have changed by
    // the time speak() returns.
    QTRY_VERIFY(chipTexts() != chinese);
    for (const QString &t : chipTexts())
      QVERIFY2(t == QLatin1String("Unread") || t == QLatin1String("Pending") || t == QLatin1String("Mutual"), qPrintable(t));
    // The group's name is the operator's own text, so the language switch must leave it alone.
    QCOMPARE(qmltest::textOf(row, QStringLiteral("conversationTileGroupChipText")), QStringLiteral("VIP"));
  }

  // A row the list hands to other conversations (as it does while scrolling) shows each one's
  // chips and nothing of the one before: no chip left over, none missing, in the group's tint.
  void aReusedTileShowsEachConversationsOwnChips() {
    Workspace s;
    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("VIP"), QStringLiteral("#36CFC9")))));
    s.flush();
    const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
    // The visiting order below uses indexes up to 3 whatever the size of the list.
    QVERIFY(served.size() >= 4);
    // Conversations 0 and 2 get the group and 1 lies between them without it, so moving between
    // neighbours makes the chip appear and disappear.
    QVERIFY(settled(run(actionsOf(s)->assign(served.at(0), groupIds(s).at(0)))));
    QVERIFY(settled(run(actionsOf(s)->assign(served.at(2), groupIds(s).at(0)))));
    s.flush();
    QTRY_VERIFY(s.conversationRow(served.at(0)->id));
    QQuickItem *row = s.conversationRow(served.at(0)->id);
    // One row and its presenter are kept for the whole test; only the conversation they show
    // changes.
    auto *presenter = row->property("presenter").value<ConversationTilePresenter *>();
    QVERIFY(presenter);

    // The visible chips' texts and tints, in order, against what the row's presenter says.
    const auto shownChips = [&] {
      QStringList shown;
      for (int i = 0; i < 3; ++i) {
        auto *chip = qmltest::find<QQuickItem>(row, QStringLiteral("conversationTileGroupChip_%1").arg(i));
        if (!chip) continue;
        // A chip that is no longer used must also give up its object name. If a hidden one still
        // has it, this text is returned instead of the list and makes the comparison fail with a
        // readable reason.
        if (!chip->isVisible()) return QStringList{QStringLiteral("hidden chip %1 keeps its name").arg(i)};
        shown << qmltest::textOf(chip, QStringLiteral("conversationTileGroupChipText")) + QLatin1Char('/') +
                     chip->property("tint").value<QColor>().name();
      }
      return shown;
    };
    auto *theme = s.w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    const QString plainTint = theme->colors()->onSurfaceVariant().name();
    const auto expectedChips = [&] {
      QStringList expected;
      // A custom chip is expected in its group's colour, a system chip in the theme's plain tint.
      // Both sides use QColor::name(), which writes colours in one form.
      for (const conversation_tile::GroupChip &chip : presenter->groupChips()->chips())
        expected << chip.label + QLatin1Char('/') + (chip.custom ? QColor(chip.color).name() : plainTint);
      return expected;
    };
    const int rows = int(served.size());
    // With six conversations this visits 0 to 5, then 5 to 0, then 0, 2, 1, 2, 3, 0: 18 visits in
    // all. The last part jumps from one grouped row straight to another and between grouped and
    // ungrouped ones.
    QList<int> order;
    for (int i = 0; i < rows; ++i) order << i;
    for (int i = rows - 1; i >= 0; --i) order << i;
    order << 0 << 2 << 1 << 2 << 3 << 0;
    bool sawVip = false, sawNone = false;
    for (int r : order) {
      // Setting the row index hands the same tile to another conversation, as reuse in the list
      // does. The presenter is polled first, so that chips are not compared before it has
      // switched.
      row->setProperty("row", r);
      QTRY_COMPARE(presenter->conversationId(), served.at(r)->id);
      const QStringList expected = expectedChips();
      QCOMPARE(shownChips(), expected);
      // QColor::name() gives lower case letters, hence "#36cfc9" for the colour created as
      // "#36CFC9".
      sawVip = sawVip || (!expected.isEmpty() && expected.first() == QStringLiteral("VIP/#36cfc9"));
      sawNone = sawNone || expected.isEmpty();
    }
    // These two guard the loop itself: without a visit to a VIP tile and one to a tile with no
    // chips, every comparison could pass without testing reuse.
    QVERIFY(sawVip);
    QVERIFY(sawNone);
  }

  void enterInTheNameFieldCreatesTheGroup() {
    Workspace s;
    ToastLog log(s.toasts());
    QMetaObject::invokeMethod(s.find(QStringLiteral("conversationCreateGroupButton")), "clicked");
    QObject *editor = anywhere(s, QStringLiteral("conversationGroupEditor"));
    QTRY_VERIFY(editor->property("opened").toBool());
    auto *field = qmltest::find<QQuickItem>(editor, QStringLiteral("groupEditorName"));
    // The key clicks go to the window, which passes them to the item with focus, so the name field
    // must have it before the first letter.
    QTRY_VERIFY(field->hasActiveFocus());
    for (char c : {'V', 'I', 'P'}) QTest::keyClick(s.quickWindow, c);
    QCOMPARE(field->property("text").toString(), QStringLiteral("VIP"));
    QTest::keyClick(s.quickWindow, Qt::Key_Return);
    QTRY_VERIFY(!editor->property("visible").toBool());
    QTRY_VERIFY(log.has(QStringLiteral("success: 分组已创建")));
    QTRY_COMPARE(groupNames(s), QStringList{QStringLiteral("VIP")});
    // Exactly one request: Enter must not confirm twice, for example through both the field and
    // the button.
    QCOMPARE(s.w.server.requestsTo(s.w.server.api(QStringLiteral("/cs-workstation/chat/groups")), "POST").size(), 1);
    // The composer lies behind the dialog and would hold the letters or the line break if the keys
    // had got through.
    QCOMPARE(qmltest::find(s.window.get(), QStringLiteral("chatComposerField"))->property("text").toString(), QString());
  }

  void theEditorKeepsOrNormalisesTheStoredColour_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selectedSwatch");  // -1: none
    QTest::addColumn<QString>("saved");
    // The stored colour is matched to the palette regardless of case, so the second swatch is
    // marked, and it is saved in upper case.
    QTest::newRow("lower case palette colour") << "#36cfc9" << 1 << "#36CFC9";
    QTest::newRow("outside the palette") << "#1A2B3C" << -1 << "#1A2B3C";
    // The leading 80 is the alpha. The rest equals the first swatch's colour, yet no swatch is
    // marked, and the alpha is dropped on saving.
    QTest::newRow("half transparent") << "#805B8FF9" << -1 << "#5B8FF9";
  }
  void theEditorKeepsOrNormalisesTheStoredColour() {
    QFETCH(QString, stored);
    QFETCH(int, selectedSwatch);
    QFETCH(QString, saved);
    Workspace s;
    ToastLog log(s.toasts());
    s.speak(QStringLiteral("en"));
    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("VIP"), stored))));
    s.flush();
    const QString id = s.mp().conversationGroups().first().id;
    actionsOf(s)->chooseMenu(id, QStringLiteral("rename"));
    QObject *editor = anywhere(s, QStringLiteral("conversationGroupEditor"));
    QTRY_VERIFY(editor->property("opened").toBool());
    QCOMPARE(qmltest::textOf(editor, QStringLiteral("groupEditorTitle")), QStringLiteral("Edit conversation group"));
    QCOMPARE(qmltest::find(editor, QStringLiteral("groupEditorConfirm"))->property("text").toString(), QStringLiteral("Save"));
    // All eight swatches are checked, so a second marked one would fail as well. With -1 no index
    // matches and each must be unmarked.
    for (int i = 0; i < 8; ++i)
      QCOMPARE(qmltest::find(editor, QStringLiteral("groupEditorSwatch_%1").arg(i))->property("selected").toBool(),
               i == selectedSwatch);
    // Saved without touching anything, so the colour in the request is what the editor itself
    // makes of the stored one.
    QMetaObject::invokeMethod(editor, "answer", Q_ARG(QVariant, QStringLiteral("save")));
    QTRY_VERIFY(log.has(QStringLiteral("success: Group updated")));
    const auto puts = s.w.server.requestsTo(s.w.server.api(QStringLiteral("/cs-workstation/chat/groups/%1").arg(id)), "PUT");
    QCOMPARE(puts.size(), 1);
    QCOMPARE(QString::fromStdString(std::string(puts.first().jsonObject().at("color").as_string())), saved);
  }

  void theEditorsDeleteDeletesAtOnceAndTheFilterFallsBack() {
    Workspace s;
    ToastLog log(s.toasts());
    const QStringList ids = makeGroups(s, {"VIP"});
    // The list is filtered on the group about to be deleted, so the deletion takes away what the
    // filter refers to.
    QVERIFY(settled(run(s.mp().setConversationFilterSelection(ConversationFilterSelection::custom(ids.at(0))))));
    QTRY_COMPARE(s.mp().filterStorageValue(), QStringLiteral("custom:") + ids.at(0));
    actionsOf(s)->chooseMenu(ids.at(0), QStringLiteral("rename"));
    QObject *editor = anywhere(s, QStringLiteral("conversationGroupEditor"));
    QTRY_VERIFY(editor->property("opened").toBool());
    QVERIFY(qmltest::find<QQuickItem>(editor, QStringLiteral("groupEditorDelete"))->isVisible());
    // One answer is enough to delete: no second question is put before the success toast.
    QMetaObject::invokeMethod(editor, "answer", Q_ARG(QVariant, QStringLiteral("delete")));
    QTRY_VERIFY(log.has(QStringLiteral("success: 分组已删除")));
    QTRY_VERIFY(s.mp().conversationGroups().isEmpty());
    // With its group gone, the filter must return to "all" instead of keeping the id of a deleted
    // group.
    QTRY_COMPARE(s.mp().filterStorageValue(), QStringLiteral("all"));
  }

  // Pictures of the group section (and its drop zone) and of the group editor, light and
  // dark, Chinese and English, into $RAVOVOD_SHOTS_DIR (docs/screenshots).
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    // Without a target directory the test is reported as skipped, so an ordinary run writes no
    // pictures.
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    Options o;
    o.height = 900;
    Workspace s(o);
    auto *theme = s.w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("高意向客户"), QStringLiteral("#EB2F96")))));
    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("VIP"), QStringLiteral("#36CFC9")))));
    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("Later"), QStringLiteral("#FFA940")))));
    s.flush();
    const QStringList ids = groupIds(s);
    const Conversation c = s.mp().getFilteredConversationsByAccount(s.account).at(0);
    QVERIFY(settled(run(actionsOf(s)->assign(c, ids.at(1)))));
    // One group is folded and the others stay open, so a single picture shows both states.
    QVERIFY(settled(run(s.mp().setConversationGroupCollapsed(ids.at(2), true))));
    s.flush();
    QVERIFY(s.clickConversation(c->id));
    actionsOf(s)->chooseMenu(ids.at(1), QString());
    QObject *list = s.find(QStringLiteral("conversationListActions"));
    QMetaObject::invokeMethod(list, "chooseFilter", Q_ARG(QString, QStringLiteral("custom:") + ids.at(1)));
    QTRY_COMPARE(s.mp().filterStorageValue(), QStringLiteral("custom:") + ids.at(1));
    // The pointer rests away from the rows, so no profile popover stands in the picture.
    QTest::mouseMove(s.quickWindow, QPoint(1150, 880));
    auto shot = [&](const QString &name, const QString &mode, bool english) {
      s.flush();
      QTest::qWait(400);
      // The Chinese pictures carry no language mark: "home-groups-light.png" beside
      // "home-groups-en-light.png".
      const QString file = QStringLiteral("%1/%2%3-%4.png").arg(dir, name, english ? "-en" : "", mode);
      QVERIFY(s.quickWindow->grabWindow().save(file));
    };
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      theme->setMode(mode);
      for (bool english : {false, true}) {
        s.speak(english ? QStringLiteral("en") : QStringLiteral("zh-CN"));
        s.clock.advance(1000);
        shot(QStringLiteral("home-groups"), mode, english);
        actionsOf(s)->chooseMenu(ids.at(1), QStringLiteral("rename"));
        // The editor is made when it first opens.
        QObject *editor = nullptr;
        // The assignment sits inside the macro because its condition is evaluated again at each
        // poll, so the pointer is set as soon as the search succeeds.
        QTRY_VERIFY((editor = anywhere(s, QStringLiteral("conversationGroupEditor"))));
        QTRY_VERIFY(editor->property("opened").toBool());
        shot(QStringLiteral("home-groupeditor"), mode, english);
        // The editor is cancelled and must be out of sight before the next round, or it would
        // cover the group section in the next picture.
        QMetaObject::invokeMethod(editor, "answer", Q_ARG(QVariant, QVariant()));
        QTRY_VERIFY(!editor->property("visible").toBool());
      }
    }
  }
};

// Generates main() with the application object and runs the private slots. The class is declared
// in this source file, so its moc output has to be included below.
QTEST_MAIN(GroupSectionTest)
#include "tst_group_section.moc"
