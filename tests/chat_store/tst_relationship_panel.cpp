// The relationship panel against the stand-in: the summary (cached, forced, one request at a
// time, failures kept as text), member pages (keys, has-more, merged pages with duplicates
// and gaps, the newest local conversation per member), marking visitors read (only visitor
// pages dropped) and opening a member's conversation.
#include <QTest>

#include "opening_fixture.h"

using chatstore::Opened;
using devbackend::Reply;

namespace {

// The path is bare: o.w.requests() counts by it as it stands, while scripting a reply or reading
// back requests needs it passed through o.w.api() first.
QString summaryPath(qint64 account) {
  return QStringLiteral("/cs-workstation/chat/accounts/%1/relationship-summary").arg(account);
}
QString membersPath(qint64 account) {
  return QStringLiteral("/cs-workstation/chat/accounts/%1/relationship-members").arg(account);
}

// An empty `id` gives an id-less row, which the merge has to tell apart by its other fields.
json::object memberRow(const QString &id, const QString &uid, const QString &uniqueId) {
  return json::object{{"id", json::str(id)}, {"tiktok_uid", json::str(uid)}, {"unique_id", json::str(uniqueId)}};
}

}  // namespace

// Each test builds its own Opened, so the absolute request counts below cover only that test's
// calls.
class RelationshipPanelTest : public QObject {
  Q_OBJECT

 private slots:
  // The request count carries the proof: it stays at 1 through the overlapping call and the cached
  // call, and only the forced loads go back to the server.
  void summaryIsCachedAndLoadedOnceAtATime() {
    Opened o(30);
    // Started but not waited for, so the loading flag has to be up as soon as the call returns.
    auto first = chatstore::run(o.mp().loadRelationshipSummary(o.account));
    QVERIFY(o.mp().isRelationshipSummaryLoading(o.account));
    // A second caller while the first runs gets what is cached (nothing yet) at once.
    auto second = chatstore::run(o.mp().loadRelationshipSummary(o.account));
    QVERIFY(chatstore::settled(second));
    // Two layers: the outer value says the call finished without an error, the inner optional is
    // empty because no summary was cached yet.
    QVERIFY(second->value && !second->value->has_value());
    QVERIFY(chatstore::settled(first));
    QVERIFY(first->value && first->value->has_value());
    QCOMPARE(o.w.requests(summaryPath(o.accountNumber)), 1);
    const RelationshipPanelSummarySnapshot summary = **first->value;
    QVERIFY(summary.followers > 0 && summary.visitors > 0);
    QCOMPARE(summary.unreadVisitors, summary.visitors);
    QVERIFY(!o.mp().isRelationshipSummaryLoading(o.account));

    // The leading space must not make a second cache key: the id is trimmed to the same account
    // and the count stays at 1.
    auto cached = chatstore::run(o.mp().loadRelationshipSummary(QStringLiteral(" ") + o.account));
    QVERIFY(chatstore::settled(cached));
    QCOMPARE(o.w.requests(summaryPath(o.accountNumber)), 1);

    o.w.server.script(QStringLiteral("GET"), o.w.api(summaryPath(o.accountNumber)),
                      Reply::error(500, QStringLiteral("统计服务不可用")), 1);
    // `true` forces a request. Without it the cached summary would answer and the scripted 500
    // would stay unused.
    auto failed = chatstore::run(o.mp().loadRelationshipSummary(o.account, true));
    QVERIFY(chatstore::settled(failed));
    // The failure is reported twice: to the caller through the outcome, and in the store, where it
    // stays until a later load clears it.
    QVERIFY(failed->error.contains(QStringLiteral("统计服务不可用")));
    QVERIFY(o.store().getRelationshipSummaryError(o.account).contains(QStringLiteral("统计服务不可用")));
    QCOMPARE(o.mp().getRelationshipSummary(o.account), std::optional(summary));  // the previous summary stays
    QVERIFY(!o.mp().isRelationshipSummaryLoading(o.account));
    // The next load removes the error.
    auto again = chatstore::run(o.mp().loadRelationshipSummary(o.account, true));
    QVERIFY(chatstore::settled(again));
    QVERIFY(o.store().getRelationshipSummaryError(o.account).isEmpty());
  }

  // Pages are cached one by one under account, size, search and tab; the merged list is put
  // together from them when it is asked for, up to the given page.
  void memberPagesAndTheirMergedList() {
    Opened o(30);
    const auto tab = RelationshipPanelTab::followers;
    // The arguments run force, page, size, tab, then search. The getters below take search before
    // tab, so the two orders are easy to mix up.
    auto p1 = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, false, 1, 10, tab));
    QVERIFY(chatstore::settled(p1));
    QVERIFY2(p1->value && p1->value->has_value(), qPrintable(p1->error));
    QCOMPARE((*p1->value)->members.size(), 10);
    QVERIFY((*p1->value)->hasMore);
    const devbackend::Request asked = o.w.server.requestsTo(o.w.api(membersPath(o.accountNumber))).last();
    QCOMPARE(asked.queryValue(QStringLiteral("tab")), QStringLiteral("followers"));
    QCOMPARE(asked.queryValue(QStringLiteral("page_size")), QStringLiteral("10"));

    // Page 3 without page 2: the merged list stops after page 1.
    auto p3 = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, false, 3, 10, tab));
    QVERIFY(chatstore::settled(p3));
    // Page 3 is cached by now, but the merge walks up from page 1 and ends at the first gap, so it
    // gives 10 members and none from page 3.
    QCOMPARE(o.mp().getRelationshipMembersMergedItems(o.account, 10, {}, tab, 3).size(), 10);
    QCOMPARE(o.mp().getRelationshipMembersMergedItems(o.account, 10, {}, tab, 0).size(), 0);

    // Page 2 repeats a member of page 1 (same id) and brings two id-less members that differ
    // by their unique id.
    const RelationshipMemberSnapshot repeated = (*p1->value)->members.at(4);
    // The first row shares only its id with the page 1 member; its uid and unique id differ, so
    // the id alone must mark it as a duplicate. The other two share uid 900 and have no id, so the
    // unique id must keep them apart.
    o.w.server.script(QStringLiteral("GET"), o.w.api(membersPath(o.accountNumber)),
                      Reply::envelope(json::object{
                          {"list", json::array{memberRow(repeated.id, QStringLiteral("1"), QStringLiteral("x")),
                                               memberRow({}, QStringLiteral("900"), QStringLiteral("a")),
                                               memberRow({}, QStringLiteral("900"), QStringLiteral("b"))}},
                          {"pagination", json::object{{"has_more", "no"}}}}),
                      1);
    auto p2 = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, false, 2, 10, tab));
    QVERIFY(chatstore::settled(p2));
    // The text "no" in `has_more` is read as false.
    QVERIFY(!(*p2->value)->hasMore);
    const QList<RelationshipMemberSnapshot> merged = o.mp().getRelationshipMembersMergedItems(o.account, 10, {}, tab, 3);
    // With the gap filled, page 1 gives 10, page 2 adds 2 of its 3 rows, and page 3 follows in
    // full. Page 2 saying there is no more does not stop the merge from reaching a cached page 3.
    QCOMPARE(merged.size(), 10 + 2 + (*p3->value)->members.size());
    QCOMPARE(merged.at(10).uniqueId, QStringLiteral("a"));
    QCOMPARE(merged.at(11).uniqueId, QStringLiteral("b"));

    // A cached page is given without a request; page 0 and size 0 are page 1 of 20.
    const int before = o.w.requests(membersPath(o.accountNumber));
    auto cached = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, false, 1, 10, tab));
    QVERIFY(chatstore::settled(cached));
    QCOMPARE(o.w.requests(membersPath(o.accountNumber)), before);
    auto zero = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, false, 0, 0, tab, QStringLiteral(" AB ")));
    QVERIFY(chatstore::settled(zero));
    // The search text is part of the key in trimmed, lower-case form: " AB " is found again as
    // "ab".
    QVERIFY(o.mp().getRelationshipMembersPage(o.account, 1, 20, QStringLiteral("ab"), tab));

    // A failed page keeps its text under the page-1 key; the earlier page stays.
    o.w.server.script(QStringLiteral("GET"), o.w.api(membersPath(o.accountNumber)),
                      Reply::error(502, QStringLiteral("关系服务超时")), 1);
    // Forced, because page 1 is cached and would otherwise be given without reaching the scripted
    // 502.
    auto failed = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, true, 1, 10, tab));
    QVERIFY(chatstore::settled(failed));
    // The error lookup takes no page number: one text serves the whole list of this size, search
    // and tab.
    QVERIFY(o.mp().getRelationshipMembersError(o.account, 10, {}, tab).value_or(QString()).contains(
        QStringLiteral("关系服务超时")));
    QVERIFY(o.mp().getRelationshipMembersPage(o.account, 1, 10, {}, tab));
    QVERIFY(!o.mp().isRelationshipMembersLoading(o.account, 1, 10, {}, tab));
  }

  void membersShowTheNewestLocalConversation() {
    Opened o(30);
    const auto tab = RelationshipPanelTab::followers;
    auto page = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, false, 1, 5, tab));
    QVERIFY(chatstore::settled(page));
    const RelationshipMemberSnapshot member = (*page->value)->members.at(0);
    QVERIFY(member.existingConversation);
    // Kept to show at the end that the server had named another conversation than the one that
    // wins.
    const QString serverId = member.existingConversation->conversationId;
    // Two newer local conversations with the same peer and the same time: more unread wins.
    const qint64 newer = o.clock.nowMs() + 60'000;
    // Both rows carry the same time, one minute past the test clock, so only the unread count, 1
    // against 3, can decide between them.
    for (const auto &[id, unread] : {std::pair{"local-a", 1}, std::pair{"local-b", 3}}) {
      json::object row{{"conversation_id", id},          {"account_id", json::str(o.account)},
                       {"participant_user_id", json::str(member.tiktokUid)},
                       {"last_message", "newer"},        {"last_message_time", newer},
                       {"unread_count", unread}};
      o.store().upsertConversationFromPayload(row);
    }
    // No page is loaded after the upserts: the cached page has to show the newer local
    // conversation without another request.
    const QList<RelationshipMemberSnapshot> merged = o.mp().getRelationshipMembersMergedItems(o.account, 5, {}, tab, 1);
    QCOMPARE(merged.at(0).existingConversation->conversationId, QStringLiteral("local-b"));
    QCOMPARE(merged.at(0).existingConversation->unreadCount, 3);
    QCOMPARE(merged.at(0).existingConversation->lastMessage, QStringLiteral("newer"));
    QVERIFY(serverId != QStringLiteral("local-b"));
    // The store's own lookup by uid must agree with what the merged list shows.
    const auto latest = o.store().resolveLatestExistingConversationByTargetUid(o.account, member.tiktokUid);
    QCOMPARE(latest->conversationId, QStringLiteral("local-b"));
  }

  void markingVisitorsReadDropsOnlyVisitorPages() {
    Opened o(30);
    using T = RelationshipPanelTab;
    // Three separate cache keys. The two visitor pages differ in size and search, so dropping them
    // has to go by tab and not by one exact key.
    for (const auto &[tab, size, search] : {std::tuple{T::followers, 12, QString()},
                                            std::tuple{T::visitors, 12, QString()},
                                            std::tuple{T::visitors, 20, QStringLiteral("a")}}) {
      auto out = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, false, 1, size, tab, search));
      QVERIFY(chatstore::settled(out));
    }
    auto summary = chatstore::run(o.mp().loadRelationshipSummary(o.account));
    QVERIFY(chatstore::settled(summary));
    QVERIFY((*summary->value)->unreadVisitors > 0);

    // A refused mark removes nothing.
    const QString readPath = QStringLiteral("/cs-workstation/chat/accounts/%1/visitors/read").arg(o.accountNumber);
    o.w.server.script(QStringLiteral("POST"), o.w.api(readPath), Reply::error(500, QStringLiteral("稍后再试")), 1);
    // The order matters: the mark must succeed on the server before any page is dropped, so after
    // this refusal the visitor page and the summary are both still there.
    auto refused = chatstore::run(o.mp().markRelationshipVisitorsRead(o.account));
    QVERIFY(chatstore::settled(refused));
    QVERIFY(!refused->error.isEmpty());
    QVERIFY(o.mp().getRelationshipMembersPage(o.account, 1, 12, {}, T::visitors));
    QVERIFY(o.mp().getRelationshipSummary(o.account));

    auto read = chatstore::run(o.mp().markRelationshipVisitorsRead(o.account));
    QVERIFY(chatstore::settled(read));
    QVERIFY2(read->value, qPrintable(read->error));
    QVERIFY(o.mp().getRelationshipMembersPage(o.account, 1, 12, {}, T::followers));
    QVERIFY(!o.mp().getRelationshipMembersPage(o.account, 1, 12, {}, T::visitors));
    QVERIFY(!o.mp().getRelationshipMembersPage(o.account, 1, 20, QStringLiteral("a"), T::visitors));
    // One request from the load above and one from the successful mark, which fetches the summary
    // again; the refused mark added none.
    QCOMPARE(o.w.requests(summaryPath(o.accountNumber)), 2);
    QCOMPARE(o.mp().getRelationshipSummary(o.account)->unreadVisitors, 0);
  }

  // Both rows run the same steps; the language only changes the expected text of the refusal.
  void openingAMembersConversation_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("zh") << false;
    QTest::newRow("en") << true;
  }
  void openingAMembersConversation() {
    QFETCH(bool, english);
    Opened o(30);
    o.english(english);
    const QString ensurePath = o.ensurePath();

    // Without a TikTok uid nothing is opened, even with an existing conversation.
    RelationshipMemberSnapshot noUid;
    noUid.existingConversation = RelationshipExistingConversationSnapshot{o.row(1)->id, QStringLiteral("hi"), 0};
    // `catching` keeps the thrown error in the outcome, so its full text, prefix included, can be
    // compared.
    auto refused = chatstore::catching(o.mp().ensureRelationshipConversationAndOpen(o.account, noUid));
    QTRY_VERIFY(refused->settled);
    QCOMPARE(refused->errorText(),
             english ? QStringLiteral("Exception: This relationship card is missing the target TikTok UID, so a DM "
                                      "conversation cannot be created yet.")
                     : QStringLiteral("Exception: 当前关系卡片缺少 TikTok UID，暂时无法创建私信会话"));

    // A member with an existing conversation: opened by id, no ensure call.
    auto page = chatstore::run(o.mp().loadRelationshipMembersPage(o.account, false, 1, 5, RelationshipPanelTab::mutuals));
    QVERIFY(chatstore::settled(page));
    const RelationshipMemberSnapshot known = (*page->value)->members.at(1);
    auto opened = chatstore::catching(o.mp().ensureRelationshipConversationAndOpen(o.account, known));
    QTRY_VERIFY(opened->settled);
    QVERIFY2(!opened->error, qPrintable(opened->errorText()));
    QCOMPARE(opened->value->conversationId, known.existingConversation->conversationId);
    QVERIFY(!opened->value->created);
    QCOMPARE(o.selectedId(), known.existingConversation->conversationId);
    // The count covers the whole test so far, so the refused call without a uid did not reach the
    // backend either.
    QCOMPARE(o.w.requests(ensurePath), 0);
    QVERIFY(o.historyQuiet(o.selectedId()));

    // A member without one: the backend ensures (creates) it.
    const devbackend::DemoConversation stranger = o.strangerPeer();
    RelationshipMemberSnapshot fresh;
    // Only uid and nickname are set. With no existing conversation to open by id, the call has to
    // go through the ensure request.
    fresh.tiktokUid = stranger.peerUid;
    fresh.nickname = stranger.peerNickname;
    auto created = chatstore::catching(o.mp().ensureRelationshipConversationAndOpen(o.account, fresh));
    QTRY_VERIFY(created->settled);
    QVERIFY2(!created->error, qPrintable(created->errorText()));
    QVERIFY(created->value->created);
    // The id selected is the one the ensure call returned, as the member itself carried none.
    QCOMPARE(o.selectedId(), created->value->conversationId);
    QCOMPARE(o.w.requests(ensurePath), 1);
    // The nickname travels in the request body along with the ensure call.
    QCOMPARE(json::text(json::find(o.w.server.requestsTo(o.w.api(ensurePath)).first().jsonObject(), "nickname")),
             stranger.peerNickname);
    QVERIFY(o.historyQuiet(o.selectedId()));
  }
};

// QTEST_MAIN supplies main() and runs the private slots as tests. The class is declared in this
// .cpp, so its moc output has to be included after it.
QTEST_MAIN(RelationshipPanelTest)
#include "tst_relationship_panel.moc"
