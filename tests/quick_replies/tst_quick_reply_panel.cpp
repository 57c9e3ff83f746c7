// The quick-replies panel's state against the stand-in: the list and its counts, search and
// categories with the recent categories (start-up, use, storage), the editor (create,
// update, its limits), batch enable/disable, delete, and failed or overlapping loads.
#include <QQuickItem>
#include <QQuickWindow>

#include "qml_test_util.h"
#include "quick_reply_fixture.h"
#include "test_language.h"

using namespace quickreplytest;
using devbackend::Reply;

class QuickReplyPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheTemplatesOfTheStandIn() {
    Panel p;
    QVERIFY(p.start());
    // Starting up must cost exactly one list request; a second one would mean that the profile or
    // the categories triggered another load.
    QCOMPARE(p.gets(), 1);
    QStringList query;
    const QList<devbackend::Request> gets = p.w.server.requestsTo(p.w.api(kPath));
    // The pairs are joined in the order they were sent, so the comparison below also fixes the
    // order of the parameters, not just their values.
    for (const auto &pair : gets.last().query) query << pair.first + "=" + pair.second;
    QCOMPARE(query.join('&'), QStringLiteral("category=all&active_only=true&page=1&page_size=200"));
    QCOMPARE(p.shownIds(), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(p.st->availableCount(), 4);
    QCOMPARE(p.st->filteredCount(), 4);
    QCOMPARE(p.st->listMode(), QStringLiteral("list"));
    // With no recent categories the options are "all" followed by the known categories in sorted
    // order.
    QCOMPARE(p.st->categories()->options(), (QStringList{"all", "售后", "通用"}));
    QVERIFY(p.st->canManage());
    QVERIFY(!p.st->canSend());  // the chat view is not open
    QCOMPARE(p.st->summaryTitle(), QStringLiteral("未进入聊天"));
    QCOMPARE(p.st->summaryDetail(), QStringLiteral("管理与发送权限可用"));
    p.st->setChatViewOpen(true);
    QCOMPARE(p.st->summaryTitle(), QStringLiteral("未选择会话"));
    const UiLanguage english(true);
    // The same state is read again with no reload in between, so the text has to follow the
    // language at the moment of reading and must not be kept from the load.
    QCOMPARE(p.st->summaryTitle(), QStringLiteral("No conversation selected"));
    QCOMPARE(p.st->items()->get(0).value("categoryLabel").toString(), QStringLiteral("General"));
  }

  // The constructor's list names permissions to take away. Without management the state hides
  // disabled templates from the list and from the available count, and sending stays possible.
  void anOperatorWithoutManagementSeesOnlyActiveTemplates() {
    Panel p({"can_manage_quick_replies"});
    // Template 2 is disabled through the API service before the panel starts, so the first load
    // already carries a disabled entry to hide. Of 1, 2, 3 and 4 the operator then sees 1, 3 and
    // 4.
    QVERIFY(settled(run(p.w.runtime->service<ApiService>().batchUpdateCSQuickReplyStatus({2}, false))));
    QVERIFY(p.start());
    QVERIFY(!p.st->canManage());
    QCOMPARE(p.shownIds(), (QList<qint64>{1, 3, 4}));
    QCOMPARE(p.st->availableCount(), 3);
    QCOMPARE(p.st->summaryDetail(), QStringLiteral("仅可发送，管理已关闭"));
  }

  void searchAndCategoriesFilterAndCategoriesAreRemembered() {
    Panel p;
    QVERIFY(p.start());
    p.st->setSearchText(QStringLiteral("  物流 "));
    // The query is stored trimmed: the blanks around the typed word must not take part in the
    // match.
    QCOMPARE(p.st->searchQuery(), QStringLiteral("物流"));
    QCOMPARE(p.shownIds(), (QList<qint64>{4}));
    p.st->setSearchText(QStringLiteral("通用"));  // the category name matches too
    QCOMPARE(p.shownIds(), (QList<qint64>{1, 2, 3}));
    p.st->setSearchText(QStringLiteral("nothing like it"));
    // Templates are loaded, but none passes the filter. The mode is the same "empty" as for a
    // server without templates; the text tells the two cases apart.
    QCOMPARE(p.st->listMode(), QStringLiteral("empty"));
    QCOMPARE(p.st->emptyText(), QStringLiteral("没有匹配的快捷回复"));
    p.st->setSearchText(QString());
    QCOMPARE(p.st->filteredCount(), 4);

    p.st->selectCategory(QStringLiteral("售后"));
    QCOMPARE(p.shownIds(), (QList<qint64>{4}));
    // The available count ignores the category and the search; the filtered count and the shown
    // ids follow them.
    QCOMPARE(p.st->availableCount(), 4);
    QCOMPARE(p.st->recentCategories(), (QStringList{"售后"}));
    p.st->selectCategory(QStringLiteral("all"));
    // "all" is a filter and not a category of its own, so choosing it must leave the recent list
    // untouched.
    QCOMPARE(p.st->recentCategories(), (QStringList{"售后"}));
    p.st->selectCategory(QStringLiteral("通用"));
    // The newest choice goes to the front. The options follow: "all", then the recent categories
    // in their own order, then the rest, which is why 通用 now stands before 售后.
    QCOMPARE(p.st->recentCategories(), (QStringList{"通用", "售后"}));
    QCOMPARE(p.st->categories()->options(), (QStringList{"all", "通用", "售后"}));
    QCOMPARE(p.st->categories()->recentCount(), 2);
    // The preference is written in the background, so the stored value is polled. An absent key
    // reads as an empty list and simply keeps the poll going.
    QVERIFY(p.w.until([&] {
      return p.w.prefs().getStringList(quick_replies::kRecentCategoriesKey).value_or(QStringList()) ==
             QStringList{"通用", "售后"};
    }));
    // Filter and category survive a reload.
    p.st->reload();
    // The request count is part of the condition because loading alone could read false before the
    // reload has begun.
    QVERIFY(p.w.until([&] { return p.gets() == 2 && !p.st->loading(); }, 20'000));
    QCOMPARE(p.shownIds(), (QList<qint64>{1, 2, 3}));
  }

  // Each row gives the raw stored value, the recent list expected from it, the options offered
  // once the templates are in, and the category a new template starts with. X is kept as recent
  // but not offered, since no template uses it.
  void startUpRestoresTheRecentCategories_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("newCategory");
    QTest::newRow("trimmed, de-duplicated, all and blanks dropped")
        << QVariant(QStringList{" 售后 ", "all", "", "售后", "X"}) << QStringList{"售后", "X"}
        << QStringList{"all", "售后", "通用"} << "售后";
    // Seven entries are stored and the cap keeps the first six, so 售后 falls out. Of the six only
    // 通用 is known to the server and leads the options, yet a new template still starts with "a",
    // the first recent one.
    QTest::newRow("six at most") << QVariant(QStringList{"a", "b", "c", "d", "e", "通用", "售后"})
                                 << QStringList{"a", "b", "c", "d", "e", "通用"} << QStringList{"all", "通用", "售后"}
                                 << "a";
    // A value of the wrong type under the key must count as nothing stored instead of failing the
    // start.
    QTest::newRow("a text instead of a list") << QVariant(QStringLiteral("售后")) << QStringList{}
                                              << QStringList{"all", "售后", "通用"} << "售后";
    QTest::newRow("nothing stored") << QVariant() << QStringList{} << QStringList{"all", "售后", "通用"} << "售后";
  }
  void startUpRestoresTheRecentCategories() {
    QFETCH(QVariant, stored);
    QFETCH(QStringList, recent);
    QFETCH(QStringList, options);
    QFETCH(QString, newCategory);
    Panel p;
    // The variant's type picks the preference setter, so that the value lands in storage with that
    // very type. An invalid variant writes nothing and leaves the key absent.
    if (stored.typeId() == QMetaType::QStringList)
      QVERIFY(settled(run(p.w.prefs().setStringList(quick_replies::kRecentCategoriesKey, stored.toStringList()))));
    else if (stored.isValid())
      QVERIFY(settled(run(p.w.prefs().setString(quick_replies::kRecentCategoriesKey, stored.toString()))));
    QVERIFY(p.start());
    // The recent categories come from storage and not from the list reply, so they are awaited
    // separately from the start.
    QVERIFY(p.w.until([&] { return p.st->recentCategories() == recent; }));
    QCOMPARE(p.st->categories()->options(), options);
    // A new template starts in the first recent category, else the first known one.
    p.st->startCreate();
    QCOMPARE(p.st->property("editorCategory").toString(), newCategory);
    QCOMPARE(p.st->property("editorLanguage").toString(), QStringLiteral("auto"));
    QCOMPARE(p.st->property("editorSortOrder").toString(), QStringLiteral("0"));
  }

  void theEditorCreatesAndUpdates() {
    Panel p;
    QVERIFY(p.start());
    p.st->startCreate();
    QVERIFY(p.st->editorOpen() && !p.st->editing());
    // Limits first: nothing goes out.
    p.st->setEditorFields(QStringLiteral(" "), QString(), QString(), QString(), QString());
    p.st->submitEdit();
    QCOMPARE(p.st->errorText(), QStringLiteral("标题不能为空"));
    // 121 - 70 gives 51 characters, one above the category limit of 50. Title and content are
    // filled in because their checks come first and would hide this one.
    p.st->setEditorFields(QStringLiteral("t"), QStringLiteral("c"), QString(121 - 70, 'k'), QString(), QString());
    p.st->submitEdit();
    QCOMPARE(p.st->errorText(), QStringLiteral("分类长度不能超过50个字符"));
    // Checked after both refused submits: validation has to stop the save before a request is
    // built.
    QCOMPARE(p.requests(QStringLiteral("POST")).size(), 0);

    // Covers the clean-up of all five fields at once: title and content are trimmed, a blank
    // category becomes 通用, an empty language becomes "auto", and the unreadable sort order "12a"
    // becomes 0.
    p.st->setEditorFields(QStringLiteral(" Hello "), QStringLiteral(" Hello, how can I help? "), QStringLiteral("  "),
                          QString(), QStringLiteral("12a"));
    p.st->submitEdit();
    // The fifth template shows up only through the reload that follows the save, so this waits for
    // both requests and not just for the POST.
    QVERIFY(p.w.until([&] { return p.st->availableCount() == 5 && p.idle(); }, 20'000));
    const bj::object created = p.lastBody(QStringLiteral("POST"));
    // The body is compared as text, which fixes the field names, their order and the JSON types,
    // such as sort_order being a number.
    QCOMPARE(QString::fromStdString(bj::serialize(created)),
             QStringLiteral(R"({"title":"Hello","content":"Hello, how can I help?","category":"通用","language":"auto","is_active":true,"sort_order":0})"));
    QCOMPARE(p.toasts().message(), QStringLiteral("创建快捷回复成功"));
    QCOMPARE(p.toasts().kind(), QStringLiteral("success"));
    QVERIFY(!p.st->editorOpen());
    QVERIFY(p.st->errorText().isEmpty());
    // Saving counts as using the category, here the default that replaced the blank input.
    QCOMPARE(p.st->recentCategories(), (QStringList{"通用"}));
    // Relies on the new template standing last in the unfiltered list.
    const qint64 id = p.st->allItems().last().id;

    // Editing a disabled template keeps it disabled.
    p.st->toggleSelected(id);
    p.st->batchToggle(false);
    QVERIFY(p.w.until([&] { return p.item(id) && !p.item(id)->isActive && p.idle(); }, 20'000));
    p.st->startEdit(id);
    QVERIFY(p.st->editing());
    QCOMPARE(p.st->property("editorTitle").toString(), QStringLiteral("Hello"));
    QCOMPARE(p.st->property("editorSortOrder").toString(), QStringLiteral("0"));
    // Just two editor properties are written, the way bound input fields would do it. The others
    // keep what startEdit put there and have to come back unchanged in the update.
    p.st->setProperty("editorTitle", QStringLiteral("Hello again"));
    p.st->setProperty("editorSortOrder", QStringLiteral("-3"));
    p.st->submitEdit();
    QVERIFY(p.w.until([&] { return p.item(id) && p.item(id)->title == QLatin1String("Hello again") && p.idle(); }, 20'000));
    const bj::object updated = p.lastBody(QStringLiteral("PUT"), QStringLiteral("/%1").arg(id));
    // The editor fields hold no active switch, so the update must carry over the template's own
    // flag; sending true would silently enable a disabled template.
    QCOMPARE(updated.at("is_active").as_bool(), false);
    QCOMPARE(updated.at("sort_order").as_int64(), -3);
    QCOMPARE(p.toasts().message(), QStringLiteral("更新快捷回复成功"));
    QVERIFY(!p.st->editorOpen());
  }

  void aFailedSaveKeepsTheEditorAndItsInput() {
    Panel p;
    QVERIFY(p.start());
    p.w.server.script(QStringLiteral("POST"), p.w.api(kPath), Reply::error(400, QStringLiteral("标题重复")), 1);
    p.st->startCreate();
    p.st->setEditorFields(QStringLiteral("a"), QStringLiteral("b"), QString(), QString(), QString());
    p.st->submitEdit();
    QVERIFY(p.w.until([&] { return !p.st->errorText().isEmpty() && !p.st->saving(); }, 20'000));
    // The server's own message must reach the operator, without the technical prefix checked on
    // the next line.
    QVERIFY2(p.st->errorText().contains(QStringLiteral("标题重复")), qPrintable(p.st->errorText()));
    QVERIFY(!p.st->errorText().contains(QStringLiteral("Exception: ")));
    QVERIFY(p.st->editorOpen());
    QCOMPARE(p.st->property("editorTitle").toString(), QStringLiteral("a"));
    // A failed save concerns the editor alone, so the loaded cards stay in place and the list does
    // not switch to its error mode.
    QCOMPARE(p.st->listMode(), QStringLiteral("list"));
  }

  void batchEnableAndDisable() {
    Panel p;
    QVERIFY(p.start());
    QCOMPARE(p.st->selectedCount(), 0);
    p.st->batchToggle(false);  // nothing ticked: nothing sent
    // Ticks are kept in the order they were made, and a second toggle takes one back: 4, 2, 3 and
    // 3 again leaves 4, 2. The request body below carries the same order.
    p.st->toggleSelected(4);
    p.st->toggleSelected(2);
    p.st->toggleSelected(3);
    p.st->toggleSelected(3);
    QCOMPARE(p.st->selectedIds(), (QList<qint64>{4, 2}));
    QVERIFY(p.st->items()->get(p.st->items()->rowOf(4)).value("selected").toBool());
    p.st->batchToggle(false);
    QVERIFY(p.w.until([&] { return p.item(4) && !p.item(4)->isActive && p.idle(); }, 20'000));
    // One request in total, which also shows that the call with nothing ticked sent none.
    QCOMPARE(p.requests(QStringLiteral("POST"), QStringLiteral("/batch-status")).size(), 1);
    QCOMPARE(QString::fromStdString(bj::serialize(p.lastBody(QStringLiteral("POST"), QStringLiteral("/batch-status")))),
             QStringLiteral(R"({"ids":[4,2],"is_active":false})"));
    QCOMPARE(p.toasts().message(), QStringLiteral("批量停用成功"));
    QCOMPARE(p.st->selectedCount(), 0);
    QVERIFY(!p.item(2)->isActive);
    QCOMPARE(p.st->availableCount(), 4);  // a manager still sees them

    // A failed batch keeps the ticks and shows the failure.
    p.st->toggleSelected(2);
    p.w.server.script(QStringLiteral("POST"), p.w.api(kPath + QStringLiteral("/batch-status")),
                      Reply::error(500, QStringLiteral("服务繁忙")), 1);
    p.st->batchToggle(true);
    QVERIFY(p.w.until([&] { return !p.st->errorText().isEmpty() && p.idle(); }, 20'000));
    // The selection survives the failure, so the operator can repeat the action without ticking
    // again; the next call does exactly that and also clears the old error.
    QCOMPARE(p.st->selectedIds(), (QList<qint64>{2}));
    p.st->batchToggle(true);
    QVERIFY(p.w.until([&] { return p.item(2)->isActive && p.idle(); }, 20'000));
    QCOMPARE(p.toasts().message(), QStringLiteral("批量启用成功"));
    QVERIFY(p.st->errorText().isEmpty());
  }

  // Templates 3 and 1 are ticked and 3 is open in the editor when it is deleted. The state must
  // forget what refers to 3 and keep the tick on 1, or a later batch would name an id that no
  // longer exists.
  void deleteDropsItsTickAndClosesItsEditor() {
    Panel p;
    QVERIFY(p.start());
    p.st->toggleSelected(3);
    p.st->toggleSelected(1);
    p.st->startEdit(3);
    p.st->deleteOne(3);
    QVERIFY(p.w.until([&] { return p.st->availableCount() == 3 && p.idle(); }, 20'000));
    QCOMPARE(p.requests(QStringLiteral("DELETE"), QStringLiteral("/3")).size(), 1);
    QCOMPARE(p.toasts().message(), QStringLiteral("删除快捷回复成功"));
    QCOMPARE(p.st->selectedIds(), (QList<qint64>{1}));
    QVERIFY(!p.st->editorOpen());
    QCOMPARE(p.shownIds(), (QList<qint64>{1, 2, 4}));
  }

  void failedLoadsAndOverlappingRefreshes() {
    Panel p;
    p.w.server.script(QStringLiteral("GET"), p.w.api(kPath), Reply::error(500, QStringLiteral("快捷回复服务不可用")), 1);
    // The state is started directly because this first load is meant to fail.
    p.st->start();
    QVERIFY(p.w.until([&] { return !p.st->errorText().isEmpty() && !p.st->loading(); }, 20'000));
    // With nothing loaded yet the failure takes over the whole list area. Once cards exist, the
    // same failure leaves the mode at "list", as checked further down.
    QCOMPARE(p.st->listMode(), QStringLiteral("error"));
    QVERIFY(!p.st->hasLoaded());
    // Retry succeeds and clears the failure.
    p.st->reload();
    QVERIFY(p.w.until([&] { return p.st->hasLoaded() && !p.st->loading(); }, 20'000));
    QVERIFY(p.st->errorText().isEmpty());
    QCOMPARE(p.st->listMode(), QStringLiteral("list"));
    // A failed reload keeps the cards, with the banner's text.
    p.w.server.script(QStringLiteral("GET"), p.w.api(kPath), Reply::error(500, QStringLiteral("快捷回复服务不可用")), 1);
    p.st->reload();
    QVERIFY(p.w.until([&] { return !p.st->errorText().isEmpty() && !p.st->loading(); }, 20'000));
    QCOMPARE(p.st->listMode(), QStringLiteral("list"));
    QCOMPARE(p.st->filteredCount(), 4);
    // A refresh while a load runs starts no second request.
    const int before = p.gets();
    // The 400 ms delay keeps the first load running while the second reload is called. The empty
    // list in the reply makes it visible that this answer was taken over.
    p.w.server.script(QStringLiteral("GET"), p.w.api(kPath), Reply::envelope(bj::object{{"list", bj::array{}}}).withDelay(400), 1);
    p.st->reload();
    p.st->reload();
    QVERIFY(p.w.until([&] { return !p.st->loading(); }, 20'000));
    QCOMPARE(p.gets(), before + 1);
    QCOMPARE(p.st->listMode(), QStringLiteral("empty"));
    QCOMPARE(p.st->emptyText(), QStringLiteral("暂无快捷回复"));
  }

  // The panel's width classes: compact at 280 px and below, dense at 238 px and below.
  void widthClassesShortenLabels_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("filtered");
    QTest::addColumn<QString>("more");
    QTest::addColumn<QString>("create");
    QTest::addColumn<int>("cardSpacing");
    // The rows sit on the boundaries: 281 is the first width with full labels and 280 the first
    // with short ones. At 238 the labels stay short and just the card spacing drops from 8 to 5.
    QTest::newRow("281") << 281 << "当前筛选" << "更多分类" << "新增模板" << 8;
    QTest::newRow("280") << 280 << "筛选" << "更多" << "新增" << 8;
    QTest::newRow("238") << 238 << "筛选" << "更多" << "新增" << 5;
  }
  void widthClassesShortenLabels() {
    QFETCH(int, width);
    QFETCH(QString, filtered);
    QFETCH(QString, more);
    QFETCH(QString, create);
    QFETCH(int, cardSpacing);
    Panel p;
    auto window = qmltest::createFromText(
        *p.w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; height: 700\n"
        "  QuickReplyPanel { objectName: \"panelUnderTest\"; anchors.fill: parent } }",
        {{QStringLiteral("width"), width}});
    QVERIFY(window);
    // The panel in the window creates its own state, so the fixture's state plays no part here.
    // This one needs the auth provider before it can load.
    auto *st = qmltest::find<QuickReplyPanelState>(window.get(), QStringLiteral("quickReplyPanelState"));
    QVERIFY(st);
    st->setAuthProvider(&p.w.runtime->service<AuthProvider>());
    p.clock.advance(1);
    QVERIFY(p.w.until([&] { return st->hasLoaded() && !st->loading(); }, 20'000));
    // Polled, because the label follows the width and the loaded data through bindings. The texts
    // after it are compared directly once the first has settled.
    QTRY_COMPARE(qmltest::find(window.get(), QStringLiteral("quickReplyFilteredPill"))->property("label").toString(),
                 filtered);
    QCOMPARE(qmltest::find(window.get(), QStringLiteral("quickReplyMoreCategories"))->property("text").toString(), more);
    QCOMPARE(qmltest::find(window.get(), QStringLiteral("quickReplyCreate"))->property("text").toString(), create);
    QCOMPARE(qmltest::find(window.get(), QStringLiteral("quickReplyList"))->property("spacing").toInt(), cardSpacing);
    QCOMPARE(qmltest::textOf(window.get(), QStringLiteral("quickReplyFilteredPillValue")), QStringLiteral("4"));
  }
};

// The width test opens a window, so this program needs a GUI application object, which this macro
// creates.
QTEST_MAIN(QuickReplyPanelTest)
#include "tst_quick_reply_panel.moc"
