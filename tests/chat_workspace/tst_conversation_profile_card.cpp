// The conversation user profile card: its texts and chips as tables, the three forms, and
// the open-profile button handing the public TikTok page to the desktop (a refused launch
// shows the address in an error toast).
#include <QQuickItem>
#include <QTest>

#include "../chat_store/chat_store_fixture.h"
#include "core/services/desktop_actions.h"
#include "core/utils/toast_helper.h"
#include "features/chat/conversation_user_profile_card/conversation_user_profile_card_presenter.h"
#include "features/chat/conversation_user_profile_card/profile_card_rules.h"
#include "qml_test_util.h"
#include "test_language.h"

using namespace profile_card;

// The chips table has columns of both optional types. Keeping them optional, not plain bool, lets
// a row tell "absent" from "false", which give different relation labels.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<ChatFollowerRelationSnapshot>)

namespace {

// The time is built from local date and time parts, so the expected "3/7 09:05" holds in whatever
// time zone the test runs. The long uid doubles as the last fallback for the display name.
ChatUserProfileSnapshot profile(const QString &nickname, const QString &uniqueId) {
  ChatUserProfileSnapshot p;
  p.uid = QStringLiteral("6800000000000000001");
  p.nickname = nickname;
  p.uniqueId = uniqueId;
  p.updatedAtMs = QDateTime(QDate(2026, 3, 7), QTime(9, 5)).toMSecsSinceEpoch();
  return p;
}

// The defaults describe a relation with no status that is not a visitor; tests add visit counts
// and sync times themselves.
ChatFollowerRelationSnapshot relation(bool synced, const QString &type, const QString &status = {},
                                      bool visitor = false) {
  ChatFollowerRelationSnapshot r;
  r.synced = synced;
  r.relationType = type;
  r.status = status;
  r.isVisitor = visitor;
  return r;
}

// root owns the QML object, while card and presenter are plain pointers that are good only while
// root lives. The window whose runtime is passed in must outlive the host, so tests declare it
// first.
struct CardHost {
  std::unique_ptr<QObject> root;
  QQuickItem *card = nullptr;
  ConversationUserProfileCardPresenter *presenter = nullptr;

  CardHost(WindowRuntime &rt, bool showRefresh) {
    root = qmltest::createFromText(rt, "import QtQuick\nimport Ravovod\nConversationUserProfileCard { width: 360 }");
    // If the QML cannot be created, card and presenter stay null, so a test can check card before
    // it uses either.
    if (!root) return;
    card = qobject_cast<QQuickItem *>(root.get());
    card->setProperty("showRefreshAction", showRefresh);
    presenter = card->property("presenter").value<ConversationUserProfileCardPresenter *>();
  }
  // isVisible() also takes hidden parents into account. An item that cannot be found counts as not
  // shown, so a negative check passes whether the item is hidden or was not created.
  bool shown(const QString &name) const {
    auto *item = qmltest::find<QQuickItem>(card, name);
    return item && item->isVisible();
  }
  QString text(const QString &name) const { return qmltest::textOf(card, name); }
};

}  // namespace

// The text rules are tested directly on snapshots, and the last two tests drive the real QML card
// through its presenter. Chinese is the language in force unless a UiLanguage object is alive or
// inUiLanguage wraps the call.
class ConversationProfileCardTest : public QObject {
  Q_OBJECT
 private slots:
  void counts_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("999") << qint64(999) << "999";
    QTest::newRow("1000") << qint64(1000) << "1.0K";
    QTest::newRow("15320") << qint64(15320) << "15.3K";
    // The unit is chosen before rounding: 999999 is still below a million, so it is divided by
    // 1000, and 999.999 rounds to "1000.0K".
    QTest::newRow("999999") << qint64(999999) << "1000.0K";
    QTest::newRow("1000000") << qint64(1000000) << "1.0M";
    QTest::newRow("2500000") << qint64(2500000) << "2.5M";
    QTest::newRow("0") << qint64(0) << "0";
  }
  void counts() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(formatCount(count), text);
    // An unknown count has its own text, so it cannot be mistaken for a real 0.
    QCOMPARE(formatCount(std::nullopt), QStringLiteral("--"));
  }

  // The first check must come before the UiLanguage object, which switches the texts to English
  // until the end of the function.
  void times() {
    QCOMPARE(formatUpdatedTime(std::nullopt), QString::fromUtf8("未知"));
    const UiLanguage english(true);
    QCOMPARE(formatUpdatedTime(QDateTime(QDate(2026, 3, 7), QTime(9, 5)).toMSecsSinceEpoch()),
             QStringLiteral("3/7 09:05"));
    // Zero is treated like an absent time and does not print a date in 1970.
    QCOMPARE(formatUpdatedTime(0), QStringLiteral("Unknown"));
  }

  // The display name is the trimmed nickname, then the username with @, then the uid, so a profile
  // with neither name still shows something.
  void namesAndUsernames() {
    QCOMPARE(resolveDisplayName(profile(QStringLiteral("  Ann "), QStringLiteral("ann"))), QStringLiteral("Ann"));
    QCOMPARE(resolveDisplayName(profile(QString(), QStringLiteral("bob"))), QStringLiteral("@bob"));
    ChatUserProfileSnapshot bare = profile(QString(), QString());
    QCOMPARE(resolveDisplayName(bare), bare.uid);
    // Surrounding blanks and all the leading @ signs are removed, so callers can put a single @ in
    // front themselves.
    QCOMPARE(normalizedTikTokUsername(QStringLiteral(" @@carol ")), QStringLiteral("carol"));
  }

  // The dm columns depend on the deactivated and can-message values, the rel columns on the
  // relation snapshot or, without one, on the following flag.
  void chips_data() {
    QTest::addColumn<bool>("deactivated");
    QTest::addColumn<std::optional<bool>>("canMessage");
    QTest::addColumn<std::optional<bool>>("following");
    QTest::addColumn<std::optional<ChatFollowerRelationSnapshot>>("rel");
    QTest::addColumn<QString>("dm");
    QTest::addColumn<QString>("dmTone");
    QTest::addColumn<QString>("relLabel");
    QTest::addColumn<QString>("relTone");
    const std::optional<ChatFollowerRelationSnapshot> none;
    // Deactivation is decided first, so a true can-message flag does not count. With neither a
    // following flag nor a relation, the relation is still pending.
    QTest::newRow("deactivated wins over can-message")
        << true << std::optional<bool>(true) << std::optional<bool>() << none << "Deactivated" << "error"
        << "Relationship pending" << "neutral";
    QTest::newRow("can message, following flag")
        << false << std::optional<bool>(true) << std::optional<bool>(true) << none << "DM available" << "success"
        << "Following" << "neutral";
    // An unknown can-message value is treated as no. For following, false and absent differ: false
    // gives "Unknown status", absent gives "Relationship pending".
    QTest::newRow("absent can-message is restricted, not following")
        << false << std::optional<bool>() << std::optional<bool>(false) << none << "DM restricted" << "warning"
        << "Unknown status" << "neutral";
    // The type says mutual, but it is ignored until the snapshot is synced.
    QTest::newRow("relation not synced") << false << std::optional<bool>(false) << std::optional<bool>()
                                         << std::optional(relation(false, QStringLiteral("mutual")))
                                         << "DM restricted" << "warning" << "Relationship pending" << "neutral";
    QTest::newRow("mutual") << false << std::optional<bool>(true) << std::optional<bool>()
                            << std::optional(relation(true, QStringLiteral("mutual"))) << "DM available" << "success"
                            << "Mutual" << "success";
    // The status overrides the type: a relation typed "following" whose status is "unfollowed" is
    // shown as unfollowed, with a warning tone.
    QTest::newRow("unfollowed") << false << std::optional<bool>(true) << std::optional<bool>()
                                << std::optional(relation(true, QStringLiteral("following"), QStringLiteral("unfollowed")))
                                << "DM available" << "success" << "Unfollowed" << "warning";
    // The relation type is empty here, so the visitor flag alone decides the label.
    QTest::newRow("visitor") << false << std::optional<bool>(true) << std::optional<bool>()
                             << std::optional(relation(true, QString(), QString(), true)) << "DM available"
                             << "success" << "Visitor" << "info";
    QTest::newRow("follower") << false << std::optional<bool>(true) << std::optional<bool>()
                              << std::optional(relation(true, QStringLiteral("follower"))) << "DM available"
                              << "success" << "Follower" << "neutral";
  }
  void chips() {
    QFETCH(bool, deactivated);
    QFETCH(std::optional<bool>, canMessage);
    QFETCH(std::optional<bool>, following);
    QFETCH(std::optional<ChatFollowerRelationSnapshot>, rel);
    QFETCH(QString, dm);
    QFETCH(QString, dmTone);
    QFETCH(QString, relLabel);
    QFETCH(QString, relTone);
    ChatUserProfileSnapshot p = profile(QStringLiteral("x"), QStringLiteral("x"));
    p.isDeactivated = deactivated;
    p.canMessage = canMessage;
    p.isFollowing = following;
    p.followerRelation = rel;
    const UiLanguage english(true);
    // Comparing whole Chip values checks the label and the tone together.
    QCOMPARE(dmChip(p), (Chip{dm, dmTone}));
    QCOMPARE(relationChip(p), (Chip{relLabel, relTone}));
  }

  void relationSource() {
    // The wrapper switches to English for one call only, which is why the same visitor record can
    // be compared in Chinese further down.
    const auto english = [](const ChatUserProfileSnapshot &p) {
      return inUiLanguage(true, [&] { return relationSourceText(p); });
    };
    ChatUserProfileSnapshot p = profile(QStringLiteral("x"), QStringLiteral("x"));
    // Without a relation there is no text at all; an unsynced relation, by contrast, says that
    // there is no record yet.
    QCOMPARE(english(p), QString());
    p.followerRelation = relation(false, QString());
    QCOMPARE(english(p), QStringLiteral("Relationship source: follower management has no record yet"));
    ChatFollowerRelationSnapshot visitor = relation(true, QString(), QString(), true);
    // A visitor has been there at least once, so a stored 0 is shown as 1. No visit time is set,
    // hence "Latest Unknown", and the unread flag adds the last part.
    visitor.visitCount = 0;
    visitor.visitorUnread = true;
    p.followerRelation = visitor;
    QCOMPARE(english(p),
             QStringLiteral("Visitor record from follower management · 1 visits · Latest Unknown · New visitor"));
    QCOMPARE(relationSourceText(p), QString::fromUtf8("访客记录来自粉丝管理 · 访问 1 次 · 最近 未知 · 新访客"));
    ChatFollowerRelationSnapshot synced = relation(true, QStringLiteral("mutual"));
    synced.lastSyncTimeMs = QDateTime(QDate(2026, 3, 7), QTime(9, 5)).toMSecsSinceEpoch();
    p.followerRelation = synced;
    QCOMPARE(english(p), QStringLiteral("Relationship source: follower management · Synced at 3/7 09:05"));
  }

  void formsFollowTheProfileAndFlags() {
    TestClock clock;
    chatstore::Window w(clock, 1, 1, false);
    {
      // The English texts end with this block; the full form further down is checked in Chinese.
      const UiLanguage english(true);
      CardHost idle(*w.runtime, true);
      QVERIFY(idle.card);
      idle.presenter->setProfileForTest(std::nullopt, false, false);
      QVERIFY(idle.shown("profileCardEmpty"));
      QCOMPARE(idle.text("profileCardEmptyText"), QStringLiteral("No conversation profile yet. Refresh to fetch it."));
      QVERIFY(idle.shown("profileCardRefresh"));
      // With no profile, the second argument decides between the two forms: false shows the empty
      // one, true the loading one in its place.
      idle.presenter->setProfileForTest(std::nullopt, true, false);
      QVERIFY(idle.shown("profileCardLoading") && !idle.shown("profileCardEmpty"));
    }

    CardHost full(*w.runtime, false);
    ChatUserProfileSnapshot p = profile(QString(), QStringLiteral("bob"));
    // Both flags are set at once so that the card, like dmChip, has to put deactivation ahead of
    // can-message.
    p.isDeactivated = true;
    p.canMessage = true;
    p.updatedAtMs = 0;
    full.presenter->setProfileForTest(p, false, false);
    QVERIFY(full.shown("profileCardFull"));
    QVERIFY(!full.shown("profileCardRefresh"));
    QCOMPARE(full.text("profileCardName"), QStringLiteral("@bob"));
    QCOMPARE(full.text("profileCardHandle"), QStringLiteral("@bob"));
    // The initial comes from the resolved display name, which is "@bob" here because the nickname
    // is empty, so it is "@" and not "b".
    QCOMPARE(full.presenter->initial(), QStringLiteral("@"));
    QVERIFY(full.shown("profileCardDeactivated"));
    QCOMPARE(full.presenter->dmLabel(), QString::fromUtf8("已注销"));
    QCOMPARE(full.text("profileCardUpdated"), QString::fromUtf8("更新于 未知"));
  }

  void opensThePublicProfileOrShowsTheAddress() {
    TestClock clock;
    chatstore::Window w(clock, 1, 1, false);
    auto port = std::make_unique<RecordingDesktopActions>();
    // The pointer is taken before ownership moves to the runtime. It stays usable because w lives
    // until the end of the test.
    RecordingDesktopActions *desktop = port.get();
    // The recorder is provided before the card is created, so the launches are recorded and their
    // result can be set by the test.
    w.runtime->provide<DesktopActionsPort>(std::move(port));
    const UiLanguage english(true);
    CardHost host(*w.runtime, false);
    // The doubled @ checks that the username is normalized first: the address must contain exactly
    // one.
    host.presenter->setProfileForTest(profile(QStringLiteral("Carol"), QStringLiteral("@@carol.x")), false, false);
    QVERIFY(host.presenter->canOpenProfile());
    QVERIFY(host.presenter->openTikTokProfile());
    QCOMPARE(desktop->openedUrls, (QList<QUrl>{QUrl(QStringLiteral("https://www.tiktok.com/@carol.x"))}));

    // A refused launch must return false and also leave the user a way forward, so the error toast
    // carries the full address to visit by hand.
    desktop->openResult = false;
    QVERIFY(!host.presenter->openTikTokProfile());
    ToastHelper &toasts = ToastHelper::of(*w.runtime);
    QCOMPARE(toasts.kind(), QStringLiteral("error"));
    QCOMPARE(toasts.message(), QStringLiteral("Could not open the profile. Visit manually: https://www.tiktok.com/@carol.x"));

    // A handle that would change the address's structure stays one path segment.
    desktop->openResult = true;
    // The handle contains /, ? and #, which would otherwise start a new path segment, a query or a
    // fragment. Each is percent-encoded, as %2F, %3F and %23, so the dots between them do not act
    // as "go up" segments.
    host.presenter->setProfileForTest(profile(QStringLiteral("Eve"), QStringLiteral("eve/../../x?y#z")), false, false);
    QVERIFY(host.presenter->openTikTokProfile());
    QCOMPARE(desktop->openedUrls.last().host(), QStringLiteral("www.tiktok.com"));
    // FullyEncoded returns the path with its escapes in place, so the comparison can tell an
    // encoded slash from a real separator.
    QCOMPARE(desktop->openedUrls.last().path(QUrl::FullyEncoded), QStringLiteral("/@eve%2F..%2F..%2Fx%3Fy%23z"));

    // Without a username the button is disabled and nothing opens.
    host.presenter->setProfileForTest(profile(QStringLiteral("Dan"), QString()), false, false);
    QVERIFY(!host.presenter->canOpenProfile());
    // The size is taken just before the call, so the check does not depend on how many launches
    // were recorded earlier.
    const auto before = desktop->openedUrls.size();
    QVERIFY(!host.presenter->openTikTokProfile());
    QCOMPARE(desktop->openedUrls.size(), before);
  }
};

// The card tests create Qt Quick items, so this program needs QTEST_MAIN and its GUI application,
// unlike the rules test with its guiless main.
QTEST_MAIN(ConversationProfileCardTest)
#include "tst_conversation_profile_card.moc"
