// The conversation list pane headless against the stand-in: it lists the account's served
// conversations, a click opens one, the rows show the avatar initial, the preview (a
// thumbnail for a picture, loaded with the operator's token only from the backend's media
// address; a picture address a peer typed is never fetched) and the "99+" badge, the empty
// state and the loading placeholder, and the hover popover's timing on the window clock.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "../chat_store/chat_store_fixture.h"
#include "core/providers/messages/conversation_access.h"
#include "core/services/api_service.h"
#include "core/utils/media_url.h"
#include "features/chat/conversation_list/conversation_tile_hover.h"
#include "features/chat/conversation_list/conversation_tile_presenter.h"
#include "features/chat/conversation_list/conversation_tile_rules.h"
#include "qml_test_util.h"
#include "test_language.h"

using chatstore::Window;

namespace {

struct PaneHost {
  // The process speaks English unless a test asks for Chinese (Chinese again at the end).
  UiLanguage language;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  QQuickItem *pane = nullptr;

  PaneHost(Window &w, const QString &accountId, bool english = true, int x = 0) : language(english) {
    root = qmltest::createFromText(*w.runtime, "import QtQuick\nimport Ravovod\nItem { width: 1280; height: 760\n"
                                               "  ConversationListPane { objectName: \"paneUnderTest\"; width: 280;"
                                               " height: 700 } }");
    if (!root) return;
    pane = qmltest::find<QQuickItem>(root.get(), "paneUnderTest");
    pane->setX(x);
    pane->setProperty("messageProvider", QVariant::fromValue(w.messages.get()));
    pane->setProperty("accountId", accountId);
    window.resize(1280, 760);
    qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }
  QQuickItem *list() const { return qmltest::find<QQuickItem>(pane, "conversationList"); }
  QQuickItem *tile(int row) const {
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list(), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
    return item;
  }
  ConversationTilePresenter *presenter(int row) const {
    QQuickItem *t = tile(row);
    return t ? t->property("presenter").value<ConversationTilePresenter *>() : nullptr;
  }
  ConversationTileHover *hover(int row) const {
    QQuickItem *t = tile(row);
    return t ? t->property("hoverState").value<ConversationTileHover *>() : nullptr;
  }
  QString textIn(int row, const QString &name) const { return qmltest::textOf(tile(row), name); }
  QString regionState() const { return pane->property("regionState").toString(); }
  void click(int row) {
    QQuickItem *t = tile(row);
    QTest::mouseClick(&window, Qt::LeftButton, {}, qmltest::centreInScene(t));
  }
};

bool load(Window &w, TestClock &clock, const QString &account) {
  if (!chatstore::settled(chatstore::run(w.messages->loadConversations(account)))) return false;
  clock.advance(ConversationListModel::kBatchMs);
  return true;
}

// Replaces conversation `index`'s latest message (and unread count) and lets the list show it.
void setLatest(Window &w, TestClock &clock, int index, const Message &latest, std::optional<qint64> unread = {}) {
  MessageState &s = w.messages->mutableState();
  ConversationChanges changes;
  changes.lastMessage = latest;
  changes.unreadCount = unread;
  s.conversations[index] = s.conversations[index].copyWith(changes);
  w.messages->notifyListeners();
  clock.advance(ConversationListModel::kBatchMs);
}

Message textMessage(const QString &content) {
  MessageFields f;
  f.id = QStringLiteral("peer-") + QString::number(qHash(content));
  f.type = MessageType::text;
  f.content = content;
  return Message(f);
}

Message imageMessage(const QString &rowId) {
  MessageFields f;
  f.id = QStringLiteral("img-") + rowId;
  f.rowId = rowId;
  f.type = MessageType::image;
  f.content = QStringLiteral("[图片]");
  return Message(f);
}

}  // namespace

class ConversationListPaneTest : public QObject {
  Q_OBJECT
 private slots:
  void listsTheServedConversationsAndOpensOneOnClick() {
    TestClock clock;
    Window w(clock, 2, 12);
    const QString account = QString::number(w.demo.accounts().first().id);
    QVERIFY(load(w, clock, account));
    const QList<Conversation> served = w.messages->state().conversations;
    QCOMPARE(served.size(), 12);

    PaneHost host(w, account);
    QVERIFY(host.pane);
    QCOMPARE(host.regionState(), QStringLiteral("list"));
    QTRY_COMPARE(host.list()->property("count").toInt(), 12);
    // No current row, so no item of the list's own follows one as rows move.
    QCOMPARE(host.list()->property("currentIndex").toInt(), -1);
    QCOMPARE(host.list()->property("highlightItem").value<QQuickItem *>(), nullptr);
    QCOMPARE(qmltest::textOf(host.pane, "conversationPaneTitle"), QStringLiteral("Conversations"));
    for (int row : {0, 1, 5}) {
      QVERIFY(host.tile(row));
      QCOMPARE(host.textIn(row, "conversationTileName"), served.at(row)->userName);
      QCOMPARE(host.textIn(row, "conversationAvatarInitial"), conversation_tile::firstVisibleChar(served.at(row)->userName));
      QCOMPARE(host.textIn(row, "conversationPreviewText"), conv::lastMessageContent(served.at(row)).trimmed());
    }
    // The title badge counts the listed conversations' unread messages.
    qint64 unread = 0;
    for (const Conversation &c : served) unread += c->unreadCount;
    QCOMPARE(qmltest::textOf(host.pane, "conversationPaneUnreadTotal"),
             conversation_tile::unreadTotalText(unread));

    QSignalSpy activated(host.pane, SIGNAL(conversationActivated(QString)));
    host.click(2);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toString(), served.at(2)->id);
    QCOMPARE(w.messages->selectedConversationId(), served.at(2)->id);
    QTRY_VERIFY(host.presenter(2)->selected());
    QVERIFY(!host.presenter(1)->selected());
  }

  void rowsShowPictureBadgeAndLoadOnlyTrustedPictures() {
    TestClock clock;
    Window w(clock, 1, 6);
    devbackend::DemoData otherDemo(Window::options(1, 1, 1));
    devbackend::Server other;  // a stranger's server on another port of the same host
    QVERIFY(other.listen());
    other.installDemoRoutes(otherDemo);
    const QString account = QString::number(w.demo.accounts().first().id);
    QVERIFY(load(w, clock, account));
    const QList<Conversation> served = w.messages->state().conversations;

    // 0: a picture the backend stored; 1: a peer's text with a picture link to the stranger;
    // 2: a peer's text naming the backend's media address on the stranger's host; 3: 150 unread.
    const QString strangerPicture =
        other.origin().toString() + QStringLiteral("/demo-assets/avatars/spy.png");
    const QString strangerMedia = other.origin().toString() + other.api(QStringLiteral("/cs-workstation/chat/media")) +
                                  QStringLiteral("?message_id=9&account_id=") + account;
    setLatest(w, clock, 0, imageMessage(QStringLiteral("77")));
    setLatest(w, clock, 1, textMessage(QStringLiteral("看这个 ") + strangerPicture));
    setLatest(w, clock, 2, textMessage(strangerMedia));
    setLatest(w, clock, 3, textMessage(QStringLiteral("hi")), 150);

    PaneHost host(w, account);
    QTRY_COMPARE(host.list()->property("count").toInt(), 6);
    QVERIFY(host.presenter(0)->previewIsPicture());
    QCOMPARE(host.textIn(0, "conversationPreviewText"), QStringLiteral("Image"));
    const QString expected = buildBackendChatMediaUrl(w.server.origin().toString(), QStringLiteral("v1"), account,
                                                      served.at(0)->id, QStringLiteral("77"));
    QCOMPARE(host.presenter(0)->previewPictureUrl(), expected);
    // The stand-in serves the stored picture only with the operator's token: it loads.
    auto *thumb = qmltest::find<QQuickItem>(host.tile(0), "conversationPreviewImage");
    QTRY_COMPARE(thumb->property("status").toInt(), 1 /* Image.Ready */);
    const auto mediaRequests = w.server.requestsTo(w.server.api(QStringLiteral("/cs-workstation/chat/media")));
    QCOMPARE(mediaRequests.size(), 1);
    QCOMPARE(mediaRequests.first().bearerToken(), QStringLiteral("tok-chat-store"));
    QCOMPARE(mediaRequests.first().queryValue(QStringLiteral("message_id")), QStringLiteral("77"));

    // The peers' links stay text and are never requested, with or without the token.
    QVERIFY(!host.presenter(1)->previewIsPicture());
    QCOMPARE(host.textIn(1, "conversationPreviewText"), QStringLiteral("看这个 ") + strangerPicture);
    QVERIFY(!host.presenter(2)->previewIsPicture());
    QCOMPARE(host.textIn(2, "conversationPreviewText"), strangerMedia);
    clock.advance(50);
    QTest::qWait(100);
    QCOMPARE(other.requestsTo(QStringLiteral("/demo-assets/avatars/spy.png")).size(), 0);
    QCOMPARE(other.requestsTo(other.api(QStringLiteral("/cs-workstation/chat/media"))).size(), 0);

    QCOMPARE(qmltest::textOf(qmltest::find<QObject>(host.tile(3), "conversationTileUnread"), "pillText"),
             QStringLiteral("99+"));
    other.close();
  }

  // The same media address loads on the backend origin only: a QML picture of the window
  // aimed at another port of the same host goes without the token (and is refused).
  void tokenGoesOnlyToTheBackendOrigin() {
    TestClock clock;
    Window w(clock, 1, 1);
    devbackend::DemoData otherDemo(Window::options(1, 1, 1));
    devbackend::Server other;
    QVERIFY(other.listen());
    other.installDemoRoutes(otherDemo);
    QVERIFY(chatstore::settled(chatstore::run(w.runtime->service<ApiService>().saveToken(QStringLiteral("tok-m")))));
    const QString query = QStringLiteral("?message_id=5&account_id=1");
    const QString backend = w.server.origin().toString() + w.server.api(QStringLiteral("/cs-workstation/chat/media")) + query;
    const QString elsewhere = other.origin().toString() + other.api(QStringLiteral("/cs-workstation/chat/media")) + query;
    const QString avatar = w.server.origin().toString() + QStringLiteral("/demo-assets/avatars/a.png");
    auto root = qmltest::createFromText(*w.runtime, "import QtQuick\nItem {\n"
                                                    "  property alias a: a.status\n  property alias b: b.status\n"
                                                    "  property alias c: c.status\n"
                                                    "  Image { id: a; asynchronous: true; source: \"" + backend.toUtf8() +
                                                    "\" }\n  Image { id: b; asynchronous: true; source: \"" +
                                                    elsewhere.toUtf8() + "\" }\n  Image { id: c; asynchronous: true;"
                                                    " source: \"" + avatar.toUtf8() + "\" }\n}");
    QVERIFY(root);
    QTRY_COMPARE(root->property("a").toInt(), 1 /* Ready */);
    QTRY_COMPARE(root->property("b").toInt(), 3 /* Error */);
    QTRY_COMPARE(root->property("c").toInt(), 1);
    const QString mediaPath = w.server.api(QStringLiteral("/cs-workstation/chat/media"));
    QCOMPARE(w.server.requestsTo(mediaPath).first().bearerToken(), QStringLiteral("tok-m"));
    QCOMPARE(other.requestsTo(mediaPath).size(), 1);
    QVERIFY(!other.requestsTo(mediaPath).first().hasHeader("Authorization"));
    QVERIFY(!w.server.requestsTo(QStringLiteral("/demo-assets/avatars/a.png")).first().hasHeader("Authorization"));
    other.close();
  }

  void emptyStateAndLoadingPlaceholder() {
    TestClock clock;
    Window w(clock, 1, 4);
    const QString account = QString::number(w.demo.accounts().first().id);
    PaneHost host(w, account);
    QCOMPARE(host.regionState(), QStringLiteral("empty"));
    QCOMPARE(qmltest::textOf(host.pane, "conversationPaneEmptyTitle"),
             QStringLiteral("No conversations for the current account"));
    QCOMPARE(qmltest::textOf(host.pane, "conversationPaneEmptyHint"),
             QStringLiteral("You can wait for new messages, or finish DM initialization first."));
    // The first load with nothing cached shows the placeholder, then the list.
    auto loading = chatstore::run(w.messages->loadConversations(account));
    QCOMPARE(host.regionState(), QStringLiteral("loading"));
    QVERIFY(chatstore::settled(loading));
    clock.advance(ConversationListModel::kBatchMs);
    QTRY_COMPARE(host.regionState(), QStringLiteral("list"));
    // A filter matching nothing shows the empty state at once (the account has conversations).
    w.messages->setSearchText(QStringLiteral("no-such-peer-anywhere"));
    QTRY_VERIFY(w.messages->searchQuery() == QStringLiteral("no-such-peer-anywhere"));
    clock.advance(ConversationListModel::kBatchMs);
    QTRY_COMPARE(host.regionState(), QStringLiteral("empty"));
    QCOMPARE(host.pane->property("allCount").toInt(), 4);

    // A language switch says the empty state again.
    Translations::current().use(QString::fromLatin1(Translations::kChinese));
    QCOMPARE(qmltest::textOf(host.pane, "conversationPaneEmptyTitle"), QString::fromUtf8("当前账号暂无会话"));
    QCOMPARE(qmltest::textOf(host.pane, "conversationPaneEmptyHint"),
             QString::fromUtf8("可等待新消息，或先完成 DM 连接初始化。"));
  }

  void hoverPopoverTimers() {
    TestClock clock;
    Window w(clock, 1, 3);
    const QString account = QString::number(w.demo.accounts().first().id);
    QVERIFY(load(w, clock, account));
    PaneHost host(w, account);
    QTRY_VERIFY(host.hover(1));
    ConversationTileHover *a = host.hover(0);
    ConversationTileHover *b = host.hover(1);
    QVERIFY(host.presenter(0)->supportsPopover());

    // Sweeping across rows opens nothing.
    a->cardEntered();
    clock.advance(150);
    a->cardExited();
    b->cardEntered();
    clock.advance(150);
    b->cardExited();
    clock.advance(1000);
    QVERIFY(!a->popoverVisible() && !b->popoverVisible());

    // Entering waits 320 ms; every movement restarts a 180 ms rest.
    a->cardEntered();
    clock.advance(300);
    a->cardMoved();
    clock.advance(179);
    QVERIFY(!a->popoverVisible());
    clock.advance(1);
    QVERIFY(a->popoverVisible());
    QTRY_VERIFY(qmltest::find<QQuickItem>(host.root.get(), "conversationProfilePopover"));
    // Placed right of the row, as high as a profile card (96 px without a profile).
    QCOMPARE(a->popoverHeight(), host.presenter(0)->hasProfile() ? 328.0 : 96.0);
    QVERIFY(a->popoverX() >= host.tile(0)->mapToScene(QPointF(host.tile(0)->width(), 0)).x());

    // Leaving the row for the popover within 160 ms keeps it; leaving the popover closes it.
    a->cardExited();
    clock.advance(100);
    a->popoverEntered();
    clock.advance(1000);
    QVERIFY(a->popoverVisible());
    a->popoverExited();
    clock.advance(159);
    QVERIFY(a->popoverVisible());
    clock.advance(1);
    QVERIFY(!a->popoverVisible());

    // A click keeps it away until the pointer has left the row.
    a->cardEntered();
    a->clicked();
    a->cardMoved();
    clock.advance(1000);
    QVERIFY(!a->popoverVisible());
    a->cardExited();
    a->cardEntered();
    clock.advance(320);
    QVERIFY(a->popoverVisible());
  }

  void rowWithoutProfileOrRefreshNeverOpens() {
    TestClock clock;
    Window w(clock, 1, 1);
    auto root = qmltest::createFromText(*w.runtime, "import QtQuick\nimport Ravovod\nItem { width: 800; height: 600\n"
                                                    "  Item { objectName: \"row\"; y: 100; width: 260; height: 64 }\n"
                                                    "  ConversationTileHover { objectName: \"h\" } }");
    QVERIFY(root);
    auto *hover = qmltest::find<ConversationTileHover>(root.get(), "h");
    hover->setTarget(qmltest::find<QQuickItem>(root.get(), "row"));
    hover->cardEntered();
    clock.advance(1000);
    QVERIFY(!hover->popoverVisible());
    hover->setHasProfile(true);
    hover->cardExited();
    hover->cardEntered();
    clock.advance(320);
    QVERIFY(hover->popoverVisible());
    QCOMPARE(hover->popoverHeight(), 328.0);
  }

  // A realtime change to one conversation is one row change, not a rebuild of the list.
  void oneChangeIsOneRowUpdate() {
    TestClock clock;
    Window w(clock, 1, 8);
    const QString account = QString::number(w.demo.accounts().first().id);
    QVERIFY(load(w, clock, account));
    PaneHost host(w, account);
    QTRY_VERIFY(host.presenter(4));
    ConversationListModel *model = w.messages->conversationModel();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    const int before4 = host.presenter(4)->computeCount();
    const int before5 = host.presenter(5)->computeCount();
    setLatest(w, clock, 4, textMessage(QStringLiteral("a new line")), 2);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(host.textIn(4, "conversationPreviewText"), QStringLiteral("a new line"));
    QCOMPARE(host.presenter(4)->computeCount(), before4 + 1);
    QCOMPARE(host.presenter(5)->computeCount(), before5);
  }

  // A changed record notifies only the groups of values that differ from what the row
  // shows, and the row draws the new values.
  void aChangedRecordNotifiesOnlyWhatDiffers_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("notified");
    QTest::newRow("latest message") << "lastMessage" << "preview";
    QTest::newRow("a picture as the latest message") << "lastPicture" << "previewPicture,preview";
    QTest::newRow("unread count") << "unreadCount" << "unread";
    QTest::newRow("name") << "userName" << "name";
    QTest::newRow("pin") << "isPinned" << "pinned";
    QTest::newRow("last activity") << "lastActiveTimeMs" << "time";
    QTest::newRow("a value no row shows") << "userId" << "";
  }
  void aChangedRecordNotifiesOnlyWhatDiffers() {
    QFETCH(QString, field);
    QFETCH(QString, notified);
    TestClock clock;
    Window w(clock, 1, 8);
    const QString account = QString::number(w.demo.accounts().first().id);
    QVERIFY(load(w, clock, account));
    PaneHost host(w, account);
    // The last row: an older last activity keeps it last.
    const int at = 7;
    QTRY_VERIFY(host.presenter(at));
    ConversationTilePresenter *p = host.presenter(at);
    const char *groups[] = {"identityChanged", "nameChanged", "avatarChanged", "previewPictureChanged",
                            "previewChanged", "timeChanged", "unreadChanged", "pinnedChanged"};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char *g : groups)
      spies.push_back(std::make_unique<QSignalSpy>(p, QByteArray("2") + g + "()"));

    MessageState &s = w.messages->mutableState();
    const Conversation before = s.conversations[at];
    ConversationChanges c;
    if (field == "lastMessage") c.lastMessage = textMessage(QStringLiteral("a new line"));
    if (field == "lastPicture") c.lastMessage = imageMessage(QStringLiteral("78"));
    if (field == "unreadCount") c.unreadCount = before->unreadCount + 3;
    if (field == "userName") c.userName = QStringLiteral("Zed Quill");
    if (field == "isPinned") c.isPinned = !before->isPinned;
    if (field == "lastActiveTimeMs") c.lastActiveTimeMs = before->lastActiveTimeMs - 40LL * 24 * 3600 * 1000;
    if (field == "userId") c.userId = before->userId + QStringLiteral("-other");
    s.conversations[at] = before.copyWith(c);
    w.messages->notifyListeners();
    clock.advance(ConversationListModel::kBatchMs);

    QStringList got;
    for (size_t i = 0; i < spies.size(); ++i)
      if (spies[i]->count() > 0) got << QString::fromLatin1(groups[i]).chopped(7);
    QCOMPARE(got.join(','), notified);
    QCOMPARE(w.messages->conversationModel()->indexOfId(before->id), at);
    const int row = at;
    if (field == "userName") {
      QCOMPARE(host.textIn(row, "conversationTileName"), QStringLiteral("Zed Quill"));
      QCOMPARE(host.textIn(row, "conversationAvatarInitial"), QStringLiteral("Z"));
    }
    if (field == "lastMessage") QCOMPARE(host.textIn(row, "conversationPreviewText"), QStringLiteral("a new line"));
    if (field == "lastPicture") {
      QCOMPARE(host.textIn(row, "conversationPreviewText"), QStringLiteral("Image"));
      QVERIFY(qmltest::find<QQuickItem>(host.tile(row), "conversationPreviewThumb")->isVisible());
    }
  }
};

QTEST_MAIN(ConversationListPaneTest)
#include "tst_conversation_list_pane.moc"
