// The TikTok notice panel's state against the stand-in: filters and type counts, the notice
// the composer works on, the action state of a notice, the reply (a sent reply clears the
// text and hands the account to the home screen; a failed one keeps the text), the detail
// dialog's fields, the toasts, and a panel closed while its request runs.
#include <QSignalSpy>
#include <QTest>

#include "../notice/notice_fixture.h"
#include "core/utils/toast_helper.h"
#include "features/notices/tiktok_notice_panel_state.h"

using noticetest::Window;
using noticetest::run;
using noticetest::settled;

namespace {

void addNotice(Window &w, QByteArray record) {
  record.replace("ACCOUNT0", w.account(0).toUtf8());
  w.addRecord(0, record);
}

std::unique_ptr<TikTokNoticePanelState> makePanel(Window &w, const QString &account) {
  auto st = std::make_unique<TikTokNoticePanelState>();
  st->setRuntime(w.runtime.get());
  st->setProperty("autoStart", false);
  st->setAccountId(account);
  st->bind(&w.notices(), w.messages.get(), w.accounts);
  st->componentComplete();
  return st;
}

// A panel made ahead for `account` (standby, starting what a panel starts when it shows).
std::unique_ptr<TikTokNoticePanelState> makeStandbyPanel(Window &w, const QString &account) {
  auto st = std::make_unique<TikTokNoticePanelState>();
  st->setRuntime(w.runtime.get());
  st->setAccountId(account);
  st->setStandby(true);
  st->bind(&w.notices(), w.messages.get(), w.accounts);
  st->componentComplete();
  return st;
}

QStringList keysOf(const TikTokNoticeListModel *model) {
  QStringList keys;
  for (const auto &row : model->rows()) keys << row.key;
  return keys;
}

int countOf(const TikTokNoticeTypeModel *types, const QString &key) {
  for (const auto &row : types->rows())
    if (row.key == key) return row.count;
  return -1;
}

}  // namespace

class TikTokNoticePanelTest : public QObject {
  Q_OBJECT
 private slots:
  // Scope, read and type filters: the cards and type counts follow them; the summary's
  // unread and total cover the whole scope whatever the read filter.
  void filtersAndCounts() {
    TestClock clock;
    Window w(clock, 3);
    QVERIFY(w.quiet());
    auto st = makePanel(w, w.account(0));
    const auto ofAccount = w.notices().filtered(w.account(0), false);
    QVERIFY(!ofAccount.isEmpty());
    QCOMPARE(st->notices()->count(), ofAccount.size());
    QCOMPARE(countOf(st->types(), "all"), int(ofAccount.size()));
    const QString summary = st->summaryText();

    st->setUnreadOnly(true);
    const auto unread = w.notices().filtered(w.account(0), true);
    QCOMPARE(st->notices()->count(), unread.size());
    QCOMPARE(countOf(st->types(), "all"), int(unread.size()));
    QCOMPARE(st->summaryText(), summary);

    st->setUnreadOnly(false);
    st->setScopeToAccount(false);
    QCOMPARE(st->notices()->count(), w.notices().notices().size());
    QVERIFY(st->summaryText().contains(QStringLiteral("全部账号")));
  }

  // A panel made ahead (the right column's spare) builds its cards but selects nothing while
  // it waits, however long; when it shows it selects the notice the window was opened for,
  // and its cards are those of a panel made at that moment (the relative times as of then).
  void standbyStartsNothingUntilShown() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    const auto ofAccount = w.notices().filtered(w.account(0), false);
    QVERIFY(ofAccount.size() > 1);
    const TikTokNotice initial = ofAccount.at(1);
    auto st = makeStandbyPanel(w, w.account(0));
    QCOMPARE(st->notices()->count(), ofAccount.size());
    st->setInitialNotificationId(initial.id);
    clock.advance(0);
    clock.advance(2 * 3'600'000);
    QCoreApplication::processEvents();
    QVERIFY(w.notices().selectedKey().isEmpty());
    QVERIFY(st->scopeToAccount());

    st->setStandby(false);
    auto fresh = makePanel(w, w.account(0));
    QCOMPARE(st->notices()->rows(), fresh->notices()->rows());
    QCOMPARE(st->summaryText(), fresh->summaryText());
    QVERIFY(w.notices().selectedKey().isEmpty());  // after the first frame, as a new panel
    clock.advance(0);
    QCOMPARE(w.notices().selectedKey(), initial.selectionKey());
  }

  // A panel made ahead follows the store's changes at most once every kStandbyRebuildMs
  // (thousands of accounts synchronised would otherwise rebuild it after each), and at once
  // when it shows.
  void aStandbyPanelFollowsChangesAtMostOnceAnInterval() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    const auto unread = w.notices().filtered(w.account(0), true);
    QVERIFY(unread.size() > 1);
    auto st = makeStandbyPanel(w, w.account(0));
    const auto before = st->notices()->rows();
    QVERIFY(w.notices().markReadLocal(unread.at(0).id, w.account(0)));
    QCoreApplication::processEvents();
    QCOMPARE(st->notices()->rows(), before);
    clock.advance(TikTokNoticePanelState::kStandbyRebuildMs - 1);
    QCOMPARE(st->notices()->rows(), before);
    clock.advance(1);
    QCOMPARE(st->notices()->rows(), makePanel(w, w.account(0))->notices()->rows());
    QVERIFY(st->notices()->rows() != before);

    const auto second = st->notices()->rows();
    QVERIFY(w.notices().markReadLocal(unread.at(1).id, w.account(0)));
    st->setStandby(false);
    QCOMPARE(st->notices()->rows(), makePanel(w, w.account(0))->notices()->rows());
    QVERIFY(st->notices()->rows() != second);
  }

  // A panel made ahead whose view holds its changes (its first screenful of cards made) builds
  // none of them, not even one asked for before the hold whose interval ends while it holds;
  // let go while it still waits, it builds them after the interval; shown, at once.
  void aHeldStandbyPanelBuildsNoChangeUntilShown() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    const auto unread = w.notices().filtered(w.account(0), true);
    QVERIFY(unread.size() > 2);
    auto st = makeStandbyPanel(w, w.account(0));
    const auto before = st->notices()->rows();
    const QString summary = st->summaryText();
    QVERIFY(w.notices().markReadLocal(unread.at(0).id, w.account(0)));
    QCoreApplication::processEvents();
    st->setHoldChanges(true);
    QVERIFY(w.notices().markReadLocal(unread.at(1).id, w.account(0)));
    clock.advance(3 * TikTokNoticePanelState::kStandbyRebuildMs);
    QCoreApplication::processEvents();
    QCOMPARE(st->notices()->rows(), before);
    QCOMPARE(st->summaryText(), summary);

    st->setHoldChanges(false);
    QCoreApplication::processEvents();
    QCOMPARE(st->notices()->rows(), before);
    clock.advance(TikTokNoticePanelState::kStandbyRebuildMs);
    QCOMPARE(st->notices()->rows(), makePanel(w, w.account(0))->notices()->rows());
    QVERIFY(st->notices()->rows() != before);

    st->setHoldChanges(true);
    const auto held = st->notices()->rows();
    QVERIFY(w.notices().markReadLocal(unread.at(2).id, w.account(0)));
    clock.advance(3 * TikTokNoticePanelState::kStandbyRebuildMs);
    QCoreApplication::processEvents();
    QCOMPARE(st->notices()->rows(), held);
    st->setStandby(false);
    QCOMPARE(st->notices()->rows(), makePanel(w, w.account(0))->notices()->rows());
    QVERIFY(st->notices()->rows() != held);
  }

  // A host that gives the account just after creating the panel still opens it on that
  // account; later account changes keep the operator's scope choice.
  void accountGivenAfterCreation() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    auto st = makePanel(w, QString());
    QVERIFY(!st->scopeToAccount());
    st->setAccountId(w.account(0));
    QVERIFY(st->scopeToAccount());
    QTRY_COMPARE(st->notices()->count(), w.notices().filtered(w.account(0), false).size());
    st->setScopeToAccount(false);
    st->setAccountId(w.account(1));
    QVERIFY(!st->scopeToAccount());
  }

  // System folds in account updates and promotions; a message notice is only under "all".
  void typeFilterFoldsSystem() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makePanel(w, w.account(0));
    const int before = countOf(st->types(), "system");
    TikTokNotice promote;
    promote.id = QStringLiteral("p-1");
    promote.accountId = w.account(0);
    promote.actionType = QStringLiteral("promote");
    promote.createdAtMs = clock.nowMs();
    // Through the stand-in: a record the next page brings in.
    addNotice(w, R"({"account_id":ACCOUNT0,"interaction_id":"p-1","notification_type":"promote","content":"boost"})");
    addNotice(w, R"({"account_id":ACCOUNT0,"interaction_id":"u-1","notification_type":"account_updates","content":"update"})");
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {.force = true}))));
    QVERIFY(w.quiet());
    st->rebuild();
    QCOMPARE(countOf(st->types(), "system"), before + 2);
    QVERIFY(settled(run(st->runSelectType(QStringLiteral("system")))));
    QVERIFY(!st->typeLoading());
    QVERIFY(keysOf(st->notices()).contains(w.account(0) + QStringLiteral("|p-1")));
    for (const auto &row : st->notices()->rows()) QVERIFY(row.typeLabel == QStringLiteral("系统通知") || row.typeKey == "promote");
  }

  // A type fetch that ends after a newer choice leaves the newer choice's loading mark.
  void olderTypeFetchLeavesLoadingAlone() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makePanel(w, w.account(0));
    w.server.script(QStringLiteral("GET"), w.server.api(Window::path()),
                    [](const devbackend::Request &) {
                      devbackend::Reply r = devbackend::Reply::envelope(boost::json::object{{"items", boost::json::array()}});
                      r.delayMs = 300;
                      return r;
                    }, 2);
    auto first = run(st->runSelectType(QStringLiteral("like")));
    QVERIFY(st->typeLoading());
    auto second = run(st->runSelectType(QStringLiteral("comment")));
    QVERIFY(st->typeLoading());
    QCOMPARE(st->selectedTypeKey(), QStringLiteral("comment"));
    st->resetType();
    QVERIFY(!st->typeLoading());
    QVERIFY(settled(first));
    QVERIFY(settled(second));
    QCOMPARE(st->selectedTypeKey(), QStringLiteral("all"));
    QVERIFY(!st->typeLoading());
  }

  // With nothing selected the composer works on the first visible notice and no card looks
  // selected; a selection moves it; a filtered-out selection falls back to the first.
  void composerFollowsSelection() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    auto st = makePanel(w, w.account(0));
    QVERIFY(st->notices()->count() >= 2);
    const auto rows = st->notices()->rows();
    QCOMPARE(st->composerNotice()->selectionKey(), rows.first().key);
    for (const auto &r : rows) QVERIFY(!r.selected);

    st->tapCard(rows.at(1).key);
    QTRY_COMPARE(st->composerNotice()->selectionKey(), rows.at(1).key);
    QTRY_VERIFY(st->notices()->rows().at(st->notices()->indexOfKey(rows.at(1).key)).selected);

    st->setReplyText(QStringLiteral("keep me"));
    st->tapCard(rows.first().key);
    QTRY_COMPARE(st->composerNotice()->selectionKey(), rows.first().key);
    QCOMPARE(st->replyText(), QStringLiteral("keep me"));

    st->clearSelection();
    QVERIFY(st->replyText().isEmpty());
    QVERIFY(!st->composerExpanded());
    QCOMPARE(w.notices().selectedKey(), QString());
  }

  // A notice whose actor has a conversation: open and reply; a known actor without one:
  // start; no actor: nothing, with the reason.
  void actionStates() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.connectChannel());
    QVERIFY(w.quiet());
    QVERIFY(settled(run(w.messages->loadConversations(w.account(0)))));
    const QString peer = w.demo.conversations(w.accountId(0)).first().peerUid;
    addNotice(w, QStringLiteral(R"({"account_id":ACCOUNT0,"interaction_id":"m-1","action_type":"comment","actor_user_id":"%1","actor_nickname":"Peer","content":"hi"})")
                       .arg(peer).toUtf8());
    addNotice(w, R"({"account_id":ACCOUNT0,"interaction_id":"s-1","action_type":"follow","actor_user_id":"999000111","actor_nickname":"New"})");
    addNotice(w, R"({"account_id":ACCOUNT0,"interaction_id":"n-1","action_type":"like","content":"someone"})");
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {.force = true}))));
    QVERIFY(w.quiet());
    auto st = makePanel(w, w.account(0));
    auto row = [&](const QString &id) { return st->notices()->at(st->notices()->indexOfKey(w.account(0) + "|" + id)); };
    QVERIFY(row("m-1").canOpen && row("m-1").canReply && !row("m-1").canStart);
    QVERIFY(!row("s-1").canOpen && !row("s-1").canReply && row("s-1").canStart);
    QVERIFY(row("s-1").reason.isEmpty());
    QVERIFY(!row("n-1").canOpen && !row("n-1").canReply && !row("n-1").canStart);
    QVERIFY(!row("n-1").reason.isEmpty());

    // The detail dialog of the blocked notice: only Close, the reason as an error.
    st->openDetails(w.account(0) + "|n-1");
    QVERIFY(st->detail()->isOpen());
    QCOMPARE(st->detail()->buttons(), QStringList{"close"});
    QVERIFY(st->detail()->reasonIsError());
    QVERIFY(!st->detail()->hasActor());
    st->answerDetail(QString());
    QVERIFY(!st->detail()->isOpen());

    // The start-DM notice without a user id is refused with the warning only.
    TikTokNotice anonymous = w.notices().find("n-1", w.account(0)).value();
    QVERIFY(settled(run(st->runStartConversation(anonymous))));
    QCOMPARE(ToastHelper::of(*w.runtime).message(), QStringLiteral("该通知缺少用户信息，暂无法发起私信"));
  }

  // A sent reply clears the text and hands the account to the home screen; a send the
  // backend refuses is an error that keeps the text.
  void replySendsThroughTheChatCore() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.connectChannel());
    QVERIFY(w.quiet());
    const QString peer = w.demo.conversations(w.accountId(0)).first().peerUid;
    addNotice(w, QStringLiteral(R"({"account_id":ACCOUNT0,"interaction_id":"m-1","action_type":"comment","actor_user_id":"%1","actor_nickname":"Peer"})")
                       .arg(peer).toUtf8());
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {.force = true}))));
    QVERIFY(w.quiet());
    QVERIFY(settled(run(w.messages->loadConversations(w.account(0)))));
    auto st = makePanel(w, w.account(0));
    const TikTokNotice notice = w.notices().find("m-1", w.account(0)).value();
    QSignalSpy handed(st.get(), &TikTokNoticePanelState::openConversationRequested);

    // Blank text: refused before anything is sent.
    st->setReplyText(QStringLiteral("   "));
    QVERIFY(settled(run(st->runSend(notice))));
    QCOMPARE(ToastHelper::of(*w.runtime).message(), QStringLiteral("请先输入私信内容"));
    QVERIFY(!st->isSending());

    // Refused by the backend: the error toast, the text kept, no hand-over.
    w.server.script(QStringLiteral("POST"), w.server.api(QStringLiteral("/tiktok-client/message/send")),
                    devbackend::Reply::error(500, QStringLiteral("发送通道繁忙")), 1);
    st->setReplyText(QStringLiteral("hello there"));
    QVERIFY(settled(run(st->runSend(notice)), 20'000));
    QVERIFY2(ToastHelper::of(*w.runtime).kind() == QStringLiteral("error"), qPrintable(ToastHelper::of(*w.runtime).message()));
    QVERIFY(ToastHelper::of(*w.runtime).message().startsWith(QStringLiteral("发送私信失败: ")));
    QCOMPARE(st->replyText(), QStringLiteral("hello there"));
    QCOMPARE(handed.size(), 0);
    QVERIFY(!st->isSending());

    // Sent: the text goes, the account is handed over.
    QVERIFY(settled(run(st->runSend(notice)), 20'000));
    QVERIFY(st->replyText().isEmpty());
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.first().first().toString(), w.account(0));
    QVERIFY(ToastHelper::of(*w.runtime).kind() != QStringLiteral("error"));
  }

  // Delete: the notice goes and the composer's text with it; a refused delete keeps both
  // and says so.
  void deleteClearsTheText() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makePanel(w, w.account(0));
    const TikTokNotice first = w.notices().filtered(w.account(0), false).first();
    st->setReplyText(QStringLiteral("draft"));
    w.fail(QStringLiteral("DELETE"), QStringLiteral("/") + first.id, 1);
    QVERIFY(settled(run(st->runDelete(first))));
    QCOMPARE(ToastHelper::of(*w.runtime).message(), QStringLiteral("删除通知失败，通知仍保留在列表中。"));
    QCOMPARE(st->replyText(), QStringLiteral("draft"));
    QVERIFY(settled(run(st->runDelete(first))));
    QVERIFY(st->replyText().isEmpty());
    QTRY_COMPARE(st->notices()->indexOfKey(first.selectionKey()), -1);
  }

  // A panel closed while its write runs shows no toast afterwards.
  void closedPanelShowsNothing() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    auto st = makePanel(w, w.account(0));
    devbackend::Reply slow = devbackend::Reply::error(500, QStringLiteral("忙"));
    slow.delayMs = 200;
    w.server.script(QStringLiteral("POST"), w.server.api(Window::path(QStringLiteral("/read-all"))), slow, 1);
    ToastHelper &toasts = ToastHelper::of(*w.runtime);
    const int before = toasts.sequence();
    auto out = run(st->runMarkAllRead(w.account(0)));
    st.reset();
    QVERIFY(settled(out));
    QCOMPARE(toasts.sequence(), before);
  }

  // Untrusted texts reach the cards as they are (the view shows them as plain text).
  void markupStaysText() {
    TestClock clock;
    Window w(clock, 1);
    QVERIFY(w.quiet());
    addNotice(w, R"({"account_id":ACCOUNT0,"interaction_id":"x-1","action_type":"comment","actor_nickname":"<b>Bold</b>","content":"<img src=x>"})");
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {.force = true}))));
    QVERIFY(w.quiet());
    auto st = makePanel(w, w.account(0));
    const int i = st->notices()->indexOfKey(w.account(0) + "|x-1");
    QVERIFY(i >= 0);
    QCOMPARE(st->notices()->at(i).title, QStringLiteral("<b>Bold</b>"));
    QCOMPARE(st->notices()->at(i).content, QStringLiteral("<img src=x>"));
  }
};

QTEST_MAIN(TikTokNoticePanelTest)
#include "tst_tiktok_notice_panel.moc"
