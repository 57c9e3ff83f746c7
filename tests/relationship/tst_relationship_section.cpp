// The relationship section against the stand-in, driven through its QML: counts, the recent
// tab and its search, member paging (the load-more footer, filling the view, a tab change
// that keeps paging), member search, "Mark visitors read" (success and failure), quiet
// failures of the forced count reload, and the member actions (open, create, refusal
// dialog, failure snack bar, one action per member at a time).
#include <QTest>
#include <algorithm>

#include "core/theme/app_theme_qml.h"
#include "relationship_fixture.h"

using devbackend::Reply;
using reltest::Section;

namespace {

json::object memberRow(const QString &uid, const QString &nickname, std::optional<bool> canDm = {}) {
  json::object m{{"id", json::str(QStringLiteral("rel-") + nickname)},
                 {"tiktok_uid", json::str(uid)},
                 {"unique_id", json::str(nickname)},
                 {"nickname", json::str(nickname)}};
  if (canDm) m["can_dm"] = *canDm;
  return m;
}

}  // namespace

class RelationshipSectionTest : public QObject {
  Q_OBJECT

 private slots:
  void countsAndRecentTab() {
    Section s;
    QVERIFY(s.until([&] { return s.summaryLoaded(); }));
    const RelationshipPanelSummarySnapshot summary = *s.mp().getRelationshipSummary(s.o.account);
    QCOMPARE(s.requests(s.summaryPath()), 1);
    QCOMPARE(s.find("relationshipBadge0")->property("value").toString(), QStringLiteral("60"));
    QCOMPARE(s.find("relationshipBadge1")->property("value").toString(), QString::number(summary.followers));
    QCOMPARE(s.find("relationshipBadge4")->property("value").toString(), QString::number(summary.visitors));
    QVERIFY(s.find("relationshipBadge4")->property("highlighted").toBool());  // unread visitors
    // Nothing is loaded for the recent tab; its rows are the conversations, newest first.
    QCOMPARE(s.memberRequests().size(), 0);
    QVERIFY(s.shown("recentConversationList"));
    QCOMPARE(s.st->recent()->count(), 60);
    const auto &rows = s.st->recent()->rows();
    for (int i = 1; i < rows.size(); ++i)
      QVERIFY(rows.at(i - 1).conversation->lastActiveTimeMs >= rows.at(i).conversation->lastActiveTimeMs);
    QCOMPARE(s.text("relationshipSearchHint"), QStringLiteral("搜索最近会话昵称 / UID / 消息预览"));
    // The rows show their conversation.
    QVERIFY(s.until([&] { return s.text("conversationEntryName") == rows.at(0).name; }));
    QCOMPARE(s.text("conversationEntryPreview"), rows.at(0).preview);
    QCOMPARE(s.text("conversationEntryTime"), rows.at(0).timeText);

    // Typing alone changes nothing; Enter applies the search and reloads the counts.
    const Conversation third = rows.at(2).conversation;
    s.find("relationshipSearchField")->setProperty("text", third->userId);
    s.flush();
    QCOMPARE(s.st->recent()->count(), 60);
    QVERIFY(!s.shown("relationshipSearchClear"));
    s.search(QStringLiteral("  ") + third->userId.toUpper() + QStringLiteral(" "));
    QVERIFY(s.until([&] { return s.st->recent()->count() == 1 && s.requests(s.summaryPath()) == 2; }));
    QCOMPARE(s.st->recent()->rows().at(0).conversation->id, third->id);
    QVERIFY(s.shown("relationshipSearchClear"));

    s.search(QStringLiteral("no-such-peer-anywhere"));
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("recentEmpty"); }));
    QCOMPARE(s.text("relationshipEmptyTitle"), QStringLiteral("未找到匹配会话"));
    s.tap("relationshipSearchClear");
    QVERIFY(s.until([&] { return s.st->recent()->count() == 60; }));
    QVERIFY(!s.shown("relationshipSearchClear"));
    QCOMPARE(s.find("relationshipSearchField")->property("text").toString(), QString());

    // A tap on a recent row opens its conversation and tells the host.
    const QString firstId = s.st->recent()->rows().at(0).conversation->id;
    s.st->openRecent(0);
    QCOMPARE(s.mp().selectedConversationId(), firstId);
    QCOMPARE(s.opened->size(), 1);
  }

  void emptyAccountShowsItsNotice() {
    Section s(Section::Options{.conversations = 0, .english = true});
    QVERIFY(s.until([&] { return s.summaryLoaded(); }));
    QCOMPARE(s.st->contentState(), QStringLiteral("recentEmpty"));
    QCOMPARE(s.text("relationshipEmptyTitle"), QStringLiteral("No recent chats for this account"));
    QVERIFY(!s.find("relationshipBadge0")->property("highlighted").toBool());
    // No counts to mark: the visitors button is disabled.
    s.tap("relationshipTab4");
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("empty"); }));
    QVERIFY(s.shown("relationshipMarkVisitorsRead"));
    QVERIFY(!s.find("relationshipMarkVisitorsRead")->property("enabledAction").toBool());
    QCOMPARE(s.text("relationshipEmptyTitle"), QStringLiteral("No relationship data"));
  }

  // Several pages on one tab, then another tab: its first page shows and scrolling to its
  // end loads its page 2 (one counter for all tabs stopped paging here). Back on the first
  // tab, its pages are still there.
  void tabChangeKeepsPaging() {
    Section s;
    s.tap("relationshipTab1");  // followers: 45 members, pages of 20
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("members"); }));
    QCOMPARE(s.memberRequests().last().queryValue(QStringLiteral("page_size")), QStringLiteral("20"));
    QCOMPARE(s.memberRequests().last().queryValue(QStringLiteral("tab")), QStringLiteral("followers"));
    QCOMPARE(s.text("relationshipSearchHint"), QStringLiteral("搜索昵称 / @ID / UID"));
    QVERIFY(s.shown("relationshipListFooter"));
    QCOMPARE(s.text("relationshipFooterHint"), QStringLiteral("继续上滑加载更多"));
    QVERIFY(s.until([&] { return s.text("relationshipMemberName") == s.st->members()->rows().at(0).name; }));
    QCOMPARE(s.text("relationshipMemberMeta"), s.st->members()->rows().at(0).view.metaLine);
    QVERIFY(s.until([&] {
      s.scrollMembersToEnd();
      return s.st->loadedPageCount() == 3;
    }));
    QVERIFY(s.until([&] { return s.st->members()->count() == 45 && !s.st->footerShown(); }));

    s.tap("relationshipTab2");  // following: 30 members
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("members"); }));
    QCOMPARE(s.st->loadedPageCount(), 1);
    QCOMPARE(s.st->members()->count(), 20);
    QVERIFY(s.st->footerShown());
    QVERIFY(s.until([&] {
      s.scrollMembersToEnd();
      return s.st->members()->count() == 30;
    }));
    QCOMPARE(s.st->loadedPageCount(), 2);
    QCOMPARE(s.memberRequests().last().queryValue(QStringLiteral("tab")), QStringLiteral("following"));
    QCOMPARE(s.memberRequests().last().queryValue(QStringLiteral("page")), QStringLiteral("2"));

    const int before = s.memberRequests().size();
    s.tap("relationshipTab1");
    s.flush();
    QCOMPARE(s.st->loadedPageCount(), 3);
    QCOMPARE(s.st->members()->count(), 45);
    QCOMPARE(s.memberRequests().size(), before);  // cached page 1 reused
    // Scrolling the recent tab never loads members.
    s.tap("relationshipTab0");
    s.st->listScrolled(0, 0);
    s.flush();
    QCOMPARE(s.memberRequests().size(), before);
  }

  // In the sheet pages hold 12; a tall list that does not fill its height keeps loading
  // until it can scroll or the last page says there is no more.
  void sheetPagesFillTheView() {
    Section s(Section::Options{.inSheet = true, .compact = true, .height = 3000});
    s.tap("relationshipTab1");
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("members"); }));
    // Twelve rows do not fill 3000 px: further pages load without a scroll, until the list
    // scrolls more than 180 px below its view or no page has more.
    QVERIFY(s.until([&] { return s.st->loadedPageCount() >= 2; }));
    QVERIFY(s.until([&] {
      QQuickItem *l = s.memberList();
      const double maxExtent = l->property("contentHeight").toDouble() - l->height();
      return !s.st->loadingMore() && (!s.st->footerShown() || maxExtent > 180);
    }));
    for (const auto &r : s.memberRequests()) QCOMPARE(r.queryValue(QStringLiteral("page_size")), QStringLiteral("12"));
    QCOMPARE(s.st->members()->count(), std::min(45, 12 * s.st->loadedPageCount()));
    QCOMPARE(s.st->placeholderRows(), 4);
  }

  void memberSearchReloadsBypassingCaches() {
    Section s;
    QVERIFY(s.until([&] { return s.summaryLoaded(); }));
    s.tap("relationshipTab1");
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("members"); }));
    const QString nickname = s.st->members()->rows().at(3).member.nickname;
    const int summaries = s.requests(s.summaryPath());
    s.search(nickname);
    QVERIFY(s.until([&] { return s.requests(s.summaryPath()) == summaries + 1 && !s.st->members()->rows().isEmpty() &&
                                 s.st->members()->rows().at(0).member.nickname == nickname; }));
    QCOMPARE(s.memberRequests().last().queryValue(QStringLiteral("search")), nickname);
    QCOMPARE(s.st->loadedPageCount(), 1);
    // The same search again is not answered from the cache.
    const int pages = s.memberRequests().size();
    s.search(nickname);
    QVERIFY(s.until([&] { return s.memberRequests().size() == pages + 1; }));
  }

  void pageFailureShowsTheNoticeOnlyWithoutMembers() {
    Section s;
    s.o.w.server.script(QStringLiteral("GET"), s.o.w.api(s.membersPath()), Reply::error(502, QStringLiteral("关系服务超时")),
                        1);
    s.tap("relationshipTab1");
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("error"); }));
    QCOMPARE(s.text("relationshipEmptyTitle"), QStringLiteral("关系数据加载失败"));
    s.search({});  // a forced reload succeeds
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("members"); }));
    // A later failure of page 1 keeps the members on screen.
    s.o.w.server.script(QStringLiteral("GET"), s.o.w.api(s.membersPath()), Reply::error(502, QStringLiteral("关系服务超时")),
                        1);
    s.search({});
    QVERIFY(s.until([&] { return s.mp().getRelationshipMembersError(s.o.account, 20, {}, RelationshipPanelTab::followers)
                                     .has_value(); }));
    QCOMPARE(s.st->contentState(), QStringLiteral("members"));
  }

  // Failures of the forced count reload and of a load-more end quietly.
  void failedReloadsStayQuiet() {
    Section s;
    QVERIFY(s.until([&] { return s.summaryLoaded(); }));
    const qint64 followers = s.st->followers();
    s.o.w.server.script(QStringLiteral("GET"), s.o.w.api(s.summaryPath()), Reply::error(500, QStringLiteral("统计服务不可用")),
                        1);
    s.search(QStringLiteral("x"));
    QVERIFY(s.until([&] { return s.requests(s.summaryPath()) == 2 && !s.mp().isRelationshipSummaryLoading(s.o.account); }));
    QCOMPARE(s.st->followers(), followers);
    QVERIFY(!s.toasts().showing());

    s.search({});
    s.tap("relationshipTab1");
    // Laid out and idle (the first layout may already have filled the view with a page).
    QVERIFY(s.until([&] {
      QQuickItem *l = s.memberList();
      return s.st->contentState() == QLatin1String("members") && !s.st->loadingMore() &&
             l->property("contentHeight").toDouble() > l->height();
    }));
    const int shownPages = s.st->loadedPageCount();
    const int shownMembers = s.st->members()->count();
    s.o.w.server.script(QStringLiteral("GET"), s.o.w.api(s.membersPath()), Reply::error(502, QStringLiteral("超时")), 1);
    const int pages = s.memberRequests().size();
    s.scrollMembersToEnd();
    QVERIFY(s.until([&] { return s.memberRequests().size() == pages + 1 && !s.st->loadingMore(); }));
    // A failed page is not asked for again until the next scroll.
    s.until([] { return false; }, 1000);
    QCOMPARE(s.memberRequests().size(), pages + 1);
    QCOMPARE(s.st->loadedPageCount(), shownPages);
    QCOMPARE(s.st->members()->count(), shownMembers);
    QVERIFY(!s.toasts().showing());
    // The next scroll near the end tries that page again. Once it lands, the view may at once
    // ask for the page after it (the fill test), so the count is only known to have grown.
    QVERIFY(s.until([&] {
      s.scrollMembersToEnd();
      return s.st->loadedPageCount() > shownPages;
    }));
    const QString failedPage = QString::number(shownPages + 1);
    const auto asked = s.memberRequests();
    QCOMPARE(int(std::count_if(asked.begin(), asked.end(),
                               [&](const auto &r) { return r.queryValue(QStringLiteral("page")) == failedPage; })),
             2);
  }

  void markVisitorsRead() {
    Section s;
    QVERIFY(s.until([&] { return s.summaryLoaded(); }));
    s.tap("relationshipTab4");
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("members"); }));
    QVERIFY(s.st->unreadVisitors() > 0);
    QVERIFY(s.find("relationshipMarkVisitorsRead")->property("enabledAction").toBool());

    // A failure shows an error toast and leaves the button usable.
    s.o.w.server.script(QStringLiteral("POST"), s.o.w.api(s.visitorsReadPath()),
                        Reply::error(500, QStringLiteral("访客服务不可用")), 1);
    s.tap("relationshipMarkVisitorsRead");
    QVERIFY(s.until([&] { return s.toasts().showing(); }));
    QCOMPARE(s.toasts().kind(), QStringLiteral("error"));
    QVERIFY2(s.toasts().message().startsWith(QStringLiteral("标记访客已读失败：")), qPrintable(s.toasts().message()));
    QVERIFY(s.toasts().message().contains(QStringLiteral("访客服务不可用")));
    QVERIFY(s.until([&] { return s.st->markVisitorsEnabled(); }));

    s.tap("relationshipMarkVisitorsRead");
    QVERIFY(s.until([&] { return s.requests(s.visitorsReadPath()) == 2 && s.st->unreadVisitors() == 0; }));
    QVERIFY(!s.find("relationshipMarkVisitorsRead")->property("enabledAction").toBool());
    QVERIFY(!s.find("relationshipBadge4")->property("highlighted").toBool());
    // The visitor pages were dropped with the read; the tab loads its members again.
    QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("members"); }));
  }

  void memberActions() {
    Section s;
    const QString stranger = s.o.strangerPeer().peerUid;
    const QString existingId = s.o.row(0)->id;
    const QString existingUid = s.o.row(0)->userId;
    json::object existing = memberRow(existingUid, QStringLiteral("old_friend"), false);
    existing["existing_conversation"] = json::object{{"conversation_id", json::str(existingId)}};
    s.o.w.server.script(QStringLiteral("GET"), s.o.w.api(s.membersPath()),
                        Reply::envelope(json::object{{"list", json::array{memberRow(stranger, QStringLiteral("stranger")),
                                                                          memberRow(QStringLiteral("4242"), QStringLiteral("closed")),
                                                                          memberRow({}, QStringLiteral("no_uid")),
                                                                          memberRow(QStringLiteral("77"), QStringLiteral("blocked"), false),
                                                                          existing}},
                                                     {"has_more", false}}),
                        1);
    s.tap("relationshipTab3");
    QVERIFY(s.until([&] { return s.st->members()->count() == 5; }));
    RelationshipMemberModel *m = s.st->members();
    const auto at = [&](int row, int role) { return m->data(m->index(row), role); };
    QVERIFY(at(0, RelationshipMemberModel::CanActRole).toBool());
    QCOMPARE(at(0, RelationshipMemberModel::ActionTextRole).toString(), QStringLiteral("私信"));
    QVERIFY(!at(2, RelationshipMemberModel::CanActRole).toBool());
    QCOMPARE(at(2, RelationshipMemberModel::DisabledReasonRole).toString(),
             QStringLiteral("当前资料缺少 TikTok UID，暂时无法创建私信会话"));
    QVERIFY(!at(3, RelationshipMemberModel::CanActRole).toBool());
    QVERIFY(at(4, RelationshipMemberModel::CanActRole).toBool());  // can_dm false, but a conversation
    QCOMPARE(at(4, RelationshipMemberModel::ActionTextRole).toString(), QStringLiteral("继续聊"));
    QVERIFY(!s.st->footerShown());

    // Rows that cannot act do nothing.
    const int ensures = s.requests(s.o.ensurePath());
    s.st->startConversation(2);
    s.st->startConversation(3);
    s.flush();
    QVERIFY(s.st->pendingActionKeys().isEmpty());

    // Creating: two fast clicks start one action; the row turns busy; success toast and the
    // host is told.
    QVERIFY(s.until([&] { return s.text("relationshipMemberName") == QLatin1String("stranger"); }));
    s.tap("relationshipQuickAction");  // the first row's button, through the row
    s.st->startConversation(0);
    QCOMPARE(s.st->pendingActionKeys().size(), 1);
    QVERIFY(at(0, RelationshipMemberModel::BusyRole).toBool());
    QCOMPARE(at(0, RelationshipMemberModel::ActionTextRole).toString(), QStringLiteral("创建中"));
    QVERIFY(s.until([&] { return s.st->pendingActionKeys().isEmpty(); }));
    QCOMPARE(s.requests(s.o.ensurePath()), ensures + 1);
    QCOMPARE(s.toasts().kind(), QStringLiteral("success"));
    QCOMPARE(s.toasts().message(), QStringLiteral("私信会话创建成功，已为你打开聊天窗口"));
    QCOMPARE(s.opened->size(), 1);
    QVERIFY(!s.mp().selectedConversationId().isEmpty());
    QVERIFY(s.o.historyQuiet(s.mp().selectedConversationId()));

    // Refused: the DM-permission dialog; the key is released once it is closed.
    s.st->startConversation(1);
    QVERIFY(s.until([&] { return !s.dialogs().dialogs().isEmpty(); }));
    QVERIFY(!s.st->pendingActionKeys().isEmpty());
    s.dialogs().answer(s.dialogs().dialogs().first().toMap().value(QStringLiteral("id")).toInt(),
                       QStringLiteral("dismiss"));
    QVERIFY(s.until([&] { return s.st->pendingActionKeys().isEmpty(); }));
    QCOMPARE(s.opened->size(), 1);

    // Resume: an existing conversation opens without a toast.
    const int toastsBefore = s.toasts().sequence();
    s.st->startConversation(4);
    QVERIFY(s.until([&] { return s.st->pendingActionKeys().isEmpty(); }));
    QCOMPARE(s.mp().selectedConversationId(), existingId);
    QCOMPARE(s.opened->size(), 2);
    QCOMPARE(s.toasts().sequence(), toastsBefore);
    // A tap on the row opens it too, without telling the host.
    s.st->openMember(4);
    QCOMPARE(s.opened->size(), 2);

    // Any other failure: the snack bar.
    s.o.w.server.script(QStringLiteral("POST"), s.o.w.api(s.o.ensurePath()), Reply::error(500, QStringLiteral("创建失败")), 1);
    s.st->startConversation(1);
    QVERIFY(s.until([&] { return s.st->pendingActionKeys().isEmpty() && s.st->snackSerial() == 1; }));
    QVERIFY2(s.st->snackText().startsWith(QStringLiteral("打开会话失败：")), qPrintable(s.st->snackText()));
    QVERIFY(s.shown("relationshipSnackBar"));
    QCOMPARE(s.opened->size(), 2);
  }

  // Pictures of the section (recent tab; followers with the load-more footer), light and
  // dark, Chinese and English, into $RAVOVOD_SHOTS_DIR (docs/screenshots).
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    for (bool english : {false, true}) {
      Section s(Section::Options{.english = english, .width = 560, .height = 760});
      auto *theme = s.o.w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
      QVERIFY(theme);
      QVERIFY(s.until([&] { return s.summaryLoaded(); }));
      auto shot = [&](const QString &name, const QString &mode) {
        s.flush();
        const QString file = QStringLiteral("%1/%2%3-%4.png").arg(dir, name, english ? "-en" : "", mode);
        QVERIFY(qmltest::settledPicture(s.quickWindow).save(file));
      };
      for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
        theme->setMode(mode);
        s.tap("relationshipTab0");
        QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("recentList"); }));
        shot(QStringLiteral("relationship-recent"), mode);
        s.tap("relationshipTab1");
        QVERIFY(s.until([&] { return s.st->contentState() == QLatin1String("members") && !s.st->loadingMore(); }));
        s.flush();
        // At the end of the first page, where the footer stands (no paging: no scroll event).
        QQuickItem *l = s.memberList();
        QVERIFY(s.until([&] {
          l->setProperty("contentY", l->property("originY").toDouble() + l->property("contentHeight").toDouble() -
                                         l->height());
          return !s.st->loadingMore();
        }));
        shot(QStringLiteral("relationship-followers"), mode);
      }
    }
  }
};

QTEST_MAIN(RelationshipSectionTest)
#include "tst_relationship_section.moc"
