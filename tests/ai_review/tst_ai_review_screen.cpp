// The AI review panel on screen, headless, against the stand-in: the overview and its
// counts, a run to decide on with its editors and buttons (typed text is what is sent), the
// read-only footers and hints by status, the read-only operator, the empty panel, the
// compact width, both languages, and pictures of it.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "ai_review_fixture.h"
#include "core/l10n/translations.h"
#include "core/theme/app_theme_qml.h"
#include "core/utils/toast_helper.h"
#include "features/ai_auto_reply/ai_auto_reply_panel_state.h"
#include "features/ai_auto_reply/ai_review_texts.h"
#include "qml_test_util.h"
#include "test_language.h"

using namespace aitest;
using P = AIAutoReplyProvider;

// Runs the AI review panel's real QML against an in-process server and judges it by what is
// rendered and by which requests arrive. init() prepares a fresh Window with its channel
// connected; a test then scripts replies, and makePanel() puts the panel on screen, hands it the
// message provider and the account, and waits for the first load. Replies must therefore be
// scripted before makePanel(), or the first load gets the default data. Lookups go by QML object
// name, and clicks are mouse events sent through quickWindow, so layout and scrolling matter to
// them.
class AIReviewScreenTest : public QObject {
  Q_OBJECT
  TestClock clock;
  std::unique_ptr<Window> w;
  // Declared after w so that it is destroyed first even without cleanup(): its QML objects were
  // created on w's runtime.
  std::unique_ptr<QObject> window;
  // Borrowed from window and set in makePanel(), so click() and the pictures need makePanel() to
  // have run.
  QQuickWindow *quickWindow = nullptr;
  QObject *panel = nullptr;

  P &review() { return w->review(); }
  // Null when nothing has that name; the tests use this to prove that a list delegate was not
  // created at all.
  QQuickItem *item(const QString &name) { return qmltest::find<QQuickItem>(window.get(), name); }
  QString text(const char *name) { return qmltest::textOf(window.get(), QString::fromLatin1(name)); }
  // Searches below one parent, because names such as statusBadgeLabel, infoChipValue and
  // editorInput occur in several places on the panel.
  QString textIn(const char *parent, const char *name) {
    return qmltest::textOf(qmltest::find(window.get(), QString::fromLatin1(parent)), QString::fromLatin1(name));
  }
  // False for a missing item as well as a hidden one, so !shown() cannot tell the two apart. An
  // item scrolled out of view still counts as shown, which is why a click needs reveal() first.
  bool shown(const QString &name) {
    QQuickItem *i = item(name);
    if (!i || !i->isVisible()) return false;
    for (QQuickItem *p = i; p; p = p->parentItem())
      if (!p->isVisible()) return false;
    return true;
  }
  bool shown(const char *name) { return shown(QString::fromLatin1(name)); }
  void click(QQuickItem *target) {
    // A failed check here marks the test as failed but returns from this helper alone; the calling
    // test carries on with its next line.
    QVERIFY(target);
    QTest::mouseClick(quickWindow, Qt::LeftButton, {}, qmltest::centreInScene(target));
  }
  // Brings the named item into the panel's scrolled view.
  void reveal(const QString &name) {
    auto *scroll = item(QStringLiteral("aiReviewScroll"));
    QQuickItem *target = item(name);
    QVERIFY(scroll && target);
    // Mapping to the content item rather than the window gives a position that does not depend on
    // how far the view is already scrolled.
    const QPointF at = target->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
    // Stays at 0 when the content is shorter than the view, which also keeps the bounds given to
    // clamp in order.
    const double maxY = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
    // Leaves 40 px above the target where there is room. With content 1500 high in a view of 1400,
    // maxY is 100: a target at 900 asks for 860 and gets 100, and one at 20 asks for -20 and gets
    // 0.
    scroll->setProperty("contentY", std::clamp(at.y() - 40, 0.0, maxY));
  }

  // The panel in a window of its own, `width` wide, for the account; permissions given.
  void makePanel(int width, int accountIndex = 0, bool canUse = true, bool canSend = true, int height = 1400) {
    window = qmltest::createFromText(
        *w->runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; color: AppTheme.colors.surfaceContainerLowest\n"
        "  AIAutoReplyPanel { objectName: \"panelUnderTest\"; anchors.fill: parent } }",
        {{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
    QVERIFY(window);
    quickWindow = qobject_cast<QQuickWindow *>(window.get());
    // Mouse events and pictures need a window that is really exposed, so nothing goes on before
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    panel = qmltest::find(window.get(), QStringLiteral("panelUnderTest"));
    QVERIFY(panel);
    panel->setProperty("messageProvider", QVariant::fromValue(w->messages.get()));
    panel->setProperty("accountId", w->account(accountIndex));
    // Permissions belong to the provider, not to the panel, so a test can change them later while
    // the panel stays open.
    review().setPermissions(canUse, canSend);
    // Callers may read the panel as soon as makePanel() returns, since both the requests and the
    // skeleton are waited out here.
    QVERIFY(w->settle());
    QTRY_VERIFY(!shown("autoReplyPanelSkeleton"));
  }
  void focusStatus(const QString &status) {
    // Takes the first run of account 0 in that status; at least one must exist, as first() may not
    // be called on an empty list. Focus is set on the provider directly, without a click on a
    // tile.
    const qint64 id = w->runIds(0, status).first();
    review().focusRun(id);
    QCOMPARE(review().focusedRunId(), id);
  }

 private slots:
  // Builds no QML: window and panel stay unset so that each test can script its replies, choose a
  // language or load conversations before the panel exists.
  void init() {
    w = std::make_unique<Window>(clock, 3, 4);
    w->make();
    QVERIFY(w->connectChannel());
    QVERIFY(chatstore::settled(chatstore::run(w->messages->syncAuthContext(QStringLiteral("10001")))));
  }
  // Order matters: the QML goes before the runtime it lives on. The language is put back because
  // Translations::current() outlives w, and Qt Test calls cleanup() after a failed test too, so an
  // English run cannot leak into the next one.
  void cleanup() {
    window.reset();
    panel = nullptr;
    w.reset();
    Translations::current().use(QString::fromLatin1(Translations::kChinese));
  }

  void loadingShowsOnlyThePlaceholder() {
    // The 400 ms delay on one reply holds the loading state open long enough to look at it.
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runtime-summary")),
                     devbackend::Reply::envelope(bj::object{}).withDelay(400), 1);
    // makePanel() cannot be used here, since it returns only after the skeleton has gone. No
    // account or provider is set, and a plain Item is enough because nothing is clicked.
    window = qmltest::createFromText(*w->runtime,
                                     "import QtQuick\nimport Ravovod\n"
                                     "Item { width: 420; height: 900\n"
                                     "  AIAutoReplyPanel { objectName: \"panelUnderTest\"; anchors.fill: parent } }");
    QVERIFY(window);
    QVERIFY(review().loading());
    QVERIFY(shown("autoReplyPanelSkeleton"));
    QVERIFY(!shown("overviewSection"));
    QVERIFY(w->settle());
    QVERIFY(!shown("autoReplyPanelSkeleton"));
    QVERIFY(shown("overviewSection"));
  }

  void aRunToDecideOn() {
    // Scripted without a count, so the same summary also answers the reloads that may follow the
    // approval further down.
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runtime-summary")),
                     [](const devbackend::Request &) {
                       return devbackend::Reply::envelope(bj::object{
                           {"overview", bj::object{{"visible_account_count", 5}, {"reviewable_account_count", 3},
                                                   {"enabled_account_count", 4}, {"failed_24h", 2}}},
                           {"current_account", bj::object{{"enabled", true}, {"reply_mode", "review"},
                                                          {"pending_review_count", 3}, {"triggered_24h", 12},
                                                          {"sent_24h", 5}}},
                           {"recent_runs", bj::array()}});
                     });
    makePanel(420);
    // Reviewable over visible accounts, 3 of 5, both from "overview". The failed tile reads
    // "overview" as well, while the pending and triggered tiles read "current_account".
    QCOMPARE(textIn("tileReviewable", "infoChipValue"), QStringLiteral("3/5"));
    QCOMPARE(textIn("tilePending", "infoChipValue"), QStringLiteral("3"));
    QCOMPARE(textIn("tileTriggered", "infoChipValue"), QStringLiteral("12"));
    QCOMPARE(textIn("tileFailed", "infoChipValue"), QStringLiteral("2"));
    QCOMPARE(textIn("enabledBadge", "statusBadgeLabel"), QStringLiteral("AI 已启用"));
    QCOMPARE(textIn("modeBadge", "statusBadgeLabel"), QStringLiteral("人工审核"));
    QCOMPARE(textIn("pendingBadge", "statusBadgeLabel"), QStringLiteral("当前待审核 3"));
    // Outside a signed-in window there is no account list to name the account from.
    QCOMPARE(text("accountName"), QStringLiteral("未选中账号"));
    // The run of the account waiting longest in focus, with chips for the three pending runs.
    QVERIFY(shown("pendingChips"));
    // Chips are named by run id, so the expected names come from the server's own list of pending
    // runs for account 0.
    for (qint64 id : w->runIds(0, QStringLiteral("pending_review")))
      QVERIFY(item(QStringLiteral("pendingChip_%1").arg(id)));
    QCOMPARE(textIn("focusedRunBadge", "statusBadgeLabel"), QStringLiteral("待审核"));
    QVERIFY(!shown("focusedRunHint"));
    QVERIFY(shown("finalTextEditor"));
    QVERIFY(shown("reviewNoteEditor"));
    QVERIFY(!shown("finalTextBox"));
    QVERIFY(shown("decisionButtons"));
    QVERIFY(!shown("readonlyFooter"));
    QVERIFY(!shown("readOnlyBanner"));
    QVERIFY(!shown("permissionLine"));
    // Seven knowledge hits: five chips and "+2".
    QCOMPARE(review().focusedKnowledgeHits().size(), 7);
    // Chip names count from 0: knowledgeHit_0 to knowledgeHit_4 are hits, and knowledgeHit_5 is
    // the extra chip standing for the remaining 7 - 5 = 2.
    QVERIFY(item(QStringLiteral("knowledgeHit_5")));
    QVERIFY(!item(QStringLiteral("knowledgeHit_6")));
    QCOMPARE(textIn("knowledgeHit_5", "knowledgeHitText"), QStringLiteral("+2"));
    // The editor starts out filled with the suggestion, so approving without typing would send
    // that text.
    QCOMPARE(textIn("finalTextEditor", "editorInput"), review().focused()->suggestionText);
    QCOMPARE(textIn("pendingCountBadge", "statusBadgeLabel"), QStringLiteral("3"));

    // Blanks only: the warning, no request.
    const qint64 id = review().focusedRunId();
    // The run id was kept above because approving may move the focus to another run, while the
    // requests are still looked up under this one.
    QObject *input = qmltest::find(item(QStringLiteral("finalTextEditor")), QStringLiteral("editorInput"));
    input->setProperty("text", QStringLiteral("   "));
    reveal(QStringLiteral("approveButton"));
    click(item(QStringLiteral("approveButton")));
    QTRY_COMPARE(ToastHelper::of(*w->runtime).message(), QStringLiteral("最终发送内容不能为空"));
    // A request sent by mistake would need time to arrive, so everything is settled before zero
    // decisions are counted.
    QVERIFY(w->settle());
    QCOMPARE(w->decisions(id, "approve-send").size(), 0);

    // Typed text goes out as typed (trimmed), with the note.
    input->setProperty("text", QStringLiteral(" 亲，已为您改好地址 "));
    // Both editors call their input editorInput, so the search starts from the note editor.
    qmltest::find(item(QStringLiteral("reviewNoteEditor")), QStringLiteral("editorInput"))
        ->setProperty("text", QStringLiteral("地址有误"));
    click(item(QStringLiteral("approveButton")));
    QTRY_COMPARE(w->decisions(id, "approve-send").size(), 1);
    // Compared byte by byte: this fixes the member order, the trimming of the outer blanks, and
    // that the typed text replaces the suggestion.
    QCOMPARE(w->decisions(id, "approve-send").first().body,
             QByteArray(R"({"final_text":"亲，已为您改好地址","review_note":"地址有误"})"));
    QTRY_COMPARE(ToastHelper::of(*w->runtime).message(), QStringLiteral("AI 建议已采纳并发送"));
    QVERIFY(w->settle());
    QTRY_VERIFY(!review().approving());
    // Two results are accepted: the focus has moved on to another run, or it stayed on this one,
    // which no longer waits for review.
    QVERIFY(review().focusedRunId() != id || review().focusedStatus() != QStringLiteral("pending_review"));
  }

  // A run that does not wait for review shows its hint and its disabled footer.
  void readOnlyRuns_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("footer");
    // True for the failed row alone; the other statuses must not show the send error box.
    QTest::addColumn<bool>("errorBox");
    QTest::newRow("sent") << "sent" << "当前展示历史发送详情" << "已发送，禁止重复发送" << false;
    QTest::newRow("failed") << "failed" << "当前展示失败记录详情" << "失败记录，仅供查看" << true;
    QTest::newRow("waiting") << "waiting_send" << "当前展示拟人延迟详情" << "拟人延迟发送中" << false;
    QTest::newRow("sending") << "sending" << "当前展示发送中详情" << "服务端发送中" << false;
    QTest::newRow("rejected") << "rejected" << "当前展示驳回记录详情" << "已驳回记录" << false;
    // The texts expected here name no particular status, unlike those of the rows above.
    QTest::newRow("queued") << "queued" << "当前展示运行详情" << "当前记录不可操作" << false;
  }
  void readOnlyRuns() {
    QFETCH(QString, status);
    makePanel(420);
    // The run, pushed as the newest, is in the recent list: its tile focuses it.
    const qint64 id = w->runIds(0, status).first();
    // An empty change is enough: what matters is that the run is pushed, not that its data
    // differs.
    w->updateRun(id, "{}");
    QVERIFY(w->eventsHandled(2));
    const QString tile = QStringLiteral("recentRun_%1").arg(id);
    QTRY_VERIFY(item(tile));
    reveal(tile);
    click(item(tile));
    // Checked without waiting, so the click must move the focus at once; the panel's texts may
    // follow a little later, hence the QTRY below.
    QCOMPARE(review().focusedRunId(), id);
    QTRY_VERIFY(shown("focusedRunHint"));
    // QTEST compares with the named column of the current data row, here "hint".
    QTEST(textIn("focusedRunHint", "bannerTitle"), "hint");
    QVERIFY(shown("readonlyFooter"));
    QTEST(textIn("readonlyFooterButton", "buttonLabel"), "footer");
    QVERIFY(!item(QStringLiteral("readonlyFooterButton"))->isEnabled());
    QVERIFY(!shown("decisionButtons"));
    QVERIFY(!shown("finalTextEditor"));
    QVERIFY(shown("finalTextBox"));
    QTEST(shown("sendErrorBox"), "errorBox");
    QCOMPARE(item(tile)->property("focusedRun").toBool(), true);
    // The expected label comes from AIReviewTexts, so this proves that tile and text table agree,
    // not what the wording is.
    QCOMPARE(qmltest::textOf(qmltest::find(item(tile), QStringLiteral("recentRunBadge")), QStringLiteral("statusBadgeLabel")),
             AIReviewTexts().statusLabel(status));
  }

  void anOperatorWhoMayNotSend() {
    // May use the panel but may not send. The focused run still waits for review, so it is the
    // permission, not the status, that replaces the editors with the read-only box.
    makePanel(420, 0, true, false);
    QVERIFY(shown("readOnlyBanner"));
    QCOMPARE(textIn("readOnlyBanner", "bannerMessage"), QStringLiteral("当前账号缺少发送权限，因此只能只读查看 AI 建议。"));
    QVERIFY(shown("permissionLine"));
    QCOMPARE(text("permissionLine"), QStringLiteral("当前账号没有发送权限，因此只能只读查看建议。"));
    QVERIFY(!shown("finalTextEditor"));
    QVERIFY(shown("finalTextBox"));
    QVERIFY(shown("readonlyFooter"));
    QVERIFY(!shown("decisionButtons"));
    // With both permissions gone, the text about the missing use permission wins over the one
    // about sending. The open panel changes its texts without being built again.
    review().setPermissions(false, false);
    QCOMPARE(textIn("readOnlyBanner", "bannerMessage"),
             QStringLiteral("请联系管理员开启 can_use_auto_reply 后再处理 AI 自动回复。"));
    QCOMPARE(text("permissionLine"), QStringLiteral("当前账号未开启 AI 审核权限，因此这里只能查看服务端建议。"));
  }

  void nothingToShow() {
    // Successful replies with an empty data object: this is the "nothing there" case, distinct
    // from a failed load.
    for (const char *path : {"/runtime-summary", "/runs/pending"})
      w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath(path)),
                       devbackend::Reply::raw(200, R"({"code":"success","data":{}})", "application/json"));
    makePanel(420);
    QVERIFY(shown("pendingEmpty"));
    QCOMPARE(textIn("pendingEmpty", "emptyTitle"), QStringLiteral("当前没有待审核 AI 建议"));
    QVERIFY(shown("recentEmpty"));
    QVERIFY(!shown("recentCountBadge"));
    // With no accounts counted the tile shows a bare "0", not a fraction like the "3/5" above.
    QCOMPARE(textIn("tileReviewable", "infoChipValue"), QStringLiteral("0"));
    // A failing reload leaves it as it was, under the error banner.
    w->server.clearScripts();
    // With the scripts cleared, the pending route would list runs again. The empty notice still
    // showing afterwards means that nothing from the half-failed reload was taken over.
    w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath("/runtime-summary")),
                     devbackend::Reply::error(502, QStringLiteral("网关超时")), 1);
    review().refresh();
    QVERIFY(w->settle());
    QTRY_VERIFY(shown("errorBanner"));
    QCOMPARE(textIn("errorBanner", "bannerMessage"), QStringLiteral("网关超时"));
    QVERIFY(shown("pendingEmpty"));
  }

  // The panel follows the conversation opened in the chat workspace: one of its account
  // reloads silently with that conversation's pending runs and brings its run into focus.
  void followsTheConversationOpenedInTheWorkspace() {
    // The list is loaded before the panel exists, so this traffic does not blur the request count
    // taken below.
    QVERIFY(chatstore::settled(chatstore::run(w->messages->loadConversations(w->account()))));
    makePanel(420);
    // Baseline after the first load; opening the conversation must add exactly one summary
    // request.
    const int summaries = w->summaries();
    QVERIFY(w->messages->openConversationById(w->conversation(0, 1)));
    QTRY_COMPARE(w->summaries(), summaries + 1);
    QVERIFY(w->settle());
    // The last pending request has to carry the conversation, otherwise the run brought into focus
    // could belong to another one.
    QCOMPARE(w->requests("/runs/pending").last().queryValue(QStringLiteral("conversation_id")), w->conversation(0, 1));
    QCOMPARE(review().focusedConversationId(), w->conversation(0, 1));
    QVERIFY(!shown("autoReplyPanelSkeleton"));
  }

  void compactBelow380() {
    // One pixel below the limit: 379 is compact, while 380 further down is not.
    makePanel(379);
    QCOMPARE(panel->property("compact").toBool(), true);
    // Compact keeps three hits, knowledgeHit_0 to knowledgeHit_2, so the extra chip is number 3
    // and stands for 7 - 3 = 4.
    QVERIFY(item(QStringLiteral("knowledgeHit_3")));
    QVERIFY(!item(QStringLiteral("knowledgeHit_4")));
    QCOMPARE(textIn("knowledgeHit_3", "knowledgeHitText"), QStringLiteral("+4"));
    QCOMPARE(item(QStringLiteral("pendingChips"))->height(), 34.0);
    // Tiles two in a row while there are 250 px for them.
    QVERIFY(item(QStringLiteral("tilePending"))->width() < item(QStringLiteral("overviewTiles"))->width() / 2);
    // The panel fills the window by anchors, so resizing the window is enough to take it across
    // the limit without building it again.
    window->setProperty("width", 380);
    QTRY_COMPARE(panel->property("compact").toBool(), false);
    QTRY_VERIFY(item(QStringLiteral("knowledgeHit_5")));
    QCOMPARE(item(QStringLiteral("pendingChips"))->height(), 38.0);
    window->setProperty("width", 240);
    // Too narrow for two tiles in a row: one tile now takes the full width.
    QTRY_COMPARE(item(QStringLiteral("tilePending"))->width(), item(QStringLiteral("overviewTiles"))->width());
  }

  void inEnglish() {
    // A named local, so it lives until the end of the test. The engine's own language is set
    // separately, and both come before the panel is built.
    const UiLanguage language(true);
    w->runtime->engine()->setUiLanguage(QStringLiteral("en"));
    makePanel(420);
    QCOMPARE(textIn("overviewSection", "sectionTitle"), QStringLiteral("Runtime Overview"));
    QCOMPARE(textIn("focusedRunBadge", "statusBadgeLabel"), QStringLiteral("Pending"));
    QCOMPARE(textIn("approveButton", "buttonLabel"), QStringLiteral("Approve & Send"));
    QCOMPARE(textIn("rejectButton", "buttonLabel"), QStringLiteral("Reject"));
    QCOMPARE(textIn("finalTextEditor", "editorLabel"), QStringLiteral("Final reply content"));
  }

  // Pictures of the panel (a run to decide on, a sent run, a rejected run, nothing to show,
  // compact), light and dark, Chinese and English, into $RAVOVOD_SHOTS_DIR.
  void screenshots() {
    // Each of the four mode and language pairs saves five pictures, 20 files in all. Without the
    // variable the test is skipped, not failed.
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      for (bool english : {false, true}) {
        auto shot = [&](const char *state) {
          // Looked up for each picture, because fresh() replaces the runtime and the theme object
          // with it.
          auto *theme = w->runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
          QVERIFY(theme);
          theme->setMode(mode);
          // English adds "en-" and Chinese adds nothing: ai-review-en-compact-dark.png beside
          // ai-review-compact-dark.png.
          const QString file = QStringLiteral("%1/ai-review-%2%3-%4.png")
                                   .arg(dir, english ? QStringLiteral("en-") : QString(), QLatin1String(state), mode);
          QVERIFY(qmltest::settledPicture(quickWindow).save(file));
        };
        auto fresh = [&] {
          // Qt Test has already called init() once for this test, so that state is torn down
          // first. cleanup() also switches back to Chinese, so the language must be chosen after
          // it.
          cleanup();
          init();
          Translations::current().use(QString::fromLatin1(english ? Translations::kEnglish : Translations::kChinese));
          w->runtime->engine()->setUiLanguage(english ? QStringLiteral("en") : QStringLiteral("zh-CN"));
        };
        fresh();
        makePanel(420, 0, true, true, 1180);
        shot("reviewable");
        focusStatus(QStringLiteral("sent"));
        reveal(QStringLiteral("focusedRunHint"));
        shot("sent");
        focusStatus(QStringLiteral("rejected"));
        reveal(QStringLiteral("focusedRunHint"));
        shot("rejected");
        fresh();
        makePanel(360, 0, true, true, 1180);
        shot("compact");
        fresh();
        // Comes after fresh(), which replaces the server and would drop earlier scripts, and
        // before makePanel(), which loads.
        for (const char *path : {"/runtime-summary", "/runs/pending"})
          w->server.script(QStringLiteral("GET"), w->server.api(Window::aiPath(path)),
                           devbackend::Reply::raw(200, R"({"code":"success","data":{}})", "application/json"));
        makePanel(420, 0, true, true, 900);
        shot("empty");
      }
    }
  }
};

// The panel needs a GUI application object, which QTEST_MAIN creates and the guiless variant would
// not.
QTEST_MAIN(AIReviewScreenTest)
#include "tst_ai_review_screen.moc"
