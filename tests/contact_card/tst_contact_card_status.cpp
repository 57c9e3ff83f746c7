// The window's contact-card status service against the stand-in: one request per
// conversation however many rows ask, the freshness windows on the test clock, failures that
// keep the last status, realtime patches and binding reloads, and replies older than a patch.
#include <QSignalSpy>
#include <QTest>

#include "contact_card_fixture.h"
#include "test_language.h"
#include "widgets/contact_card_status_badge/contact_card_badge_rules.h"

using namespace cardtest;

// Drives the service through the fixture's window and counts the requests the backend receives, so
// a test can tell a status that was kept from one that was reloaded. Each test gets a new window
// from init, while the clock is one member used by them all; a test therefore relies only on how
// far it advances the clock, not on its absolute time.
class ContactCardStatusTest : public QObject {
  Q_OBJECT
  TestClock clock;
  std::unique_ptr<Window> w;

  // The tests dereference the result directly, so they call this only once a first load of the
  // pair has ended; an empty optional must not be dereferenced.
  std::optional<Snapshot> status(const QString &account, const QString &conversation) {
    return w->statuses().snapshot(account, conversation);
  }
  // Waits until the pair's load has ended.
  bool settled(const QString &account, const QString &conversation) {
    // Returns true at once when no load is running, so a test that expects a load from a pushed
    // event must first wait for a sign of that event. After 10 seconds it gives up and returns
    // false, which the surrounding QVERIFY reports.
    return QTest::qWaitFor([&] { return !w->statuses().isLoading(account, conversation); }, 10'000);
  }

 private slots:
  void init() {
    w = std::make_unique<Window>(clock);
    QVERIFY(w->connectChannel());
  }
  void cleanup() { w.reset(); }

  void noticeConversationsNeverCauseARequest_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("conversation");
    QTest::newRow("system account") << "System" << "c1";
    // Mixed case and outer blanks must not hide a reserved name: this row has to be matched like
    // plain "supervisor", and a conversation of blanks alone counts as empty.
    QTest::newRow("supervisor, blanks and case") << "7" << "  SuperVisor ";
    QTest::newRow("broadcast demo") << "7" << "Broadcast-Demo";
    QTest::newRow("system demo") << "7" << "system-demo";
    QTest::newRow("empty conversation") << "7" << "  ";
    QTest::newRow("empty account") << "" << "c1";
  }
  void noticeConversationsNeverCauseARequest() {
    QFETCH(QString, account);
    QFETCH(QString, conversation);
    ConversationContactCardStatusService &s = w->statuses();
    QVERIFY(ConversationContactCardStatusService::isSyntheticNotificationConversation(account, conversation));
    ContactCardStatusWatch *shared = s.watch(account, conversation);
    // Pairs that need no request get one and the same watch object, whatever their names are. The
    // pointer comparison holds that for every data row, so a caller must not expect such a watch
    // to belong to one conversation.
    QCOMPARE(shared, s.watch(QStringLiteral("system"), QStringLiteral("x")));
    s.ensureStatus(account, conversation, QStringLiteral("p"), true);
    QVERIFY(!shared->hasStatus());
    QVERIFY(w->settle());
    QCOMPARE(w->allCardGets(), 0);
    QVERIFY(!ConversationContactCardStatusService::isSyntheticNotificationConversation(
        QStringLiteral("7"), QStringLiteral("supervisor-x")));
  }

  void rowsOfOneConversationShareOneRequest() {
    const QString a = w->account(), withCard = w->conversation(0, 1), without = w->conversation(0, 0);
    ContactCardStatusWatch *watch = w->statuses().watch(a, withCard);
    QSignalSpy changes(watch, &ContactCardStatusWatch::changed);
    w->statuses().ensureStatus(a, withCard, {});
    // The account padded with blanks is the same pair as the plain one, so this call joins the
    // running load and adds neither a request nor a change signal.
    w->statuses().ensureStatus(QStringLiteral(" %1 ").arg(a), withCard, {});
    QCOMPARE(watch->kind(), ContactCardStatusWatch::Loading);
    // Forced requests while a load runs (something changed meanwhile) add one follow-up load.
    w->statuses().ensureStatus(a, without, {});
    w->statuses().ensureStatus(a, without, {}, true);
    // Two forced calls during one load give a single follow-up: 1 running load + 1 follow-up = 2
    // requests, not 3.
    w->statuses().ensureStatus(a, without, {}, true);
    QVERIFY(settled(a, withCard));
    // The count reaches 2 while the second reply is still on its way, so the wait also asks for
    // the load to be over.
    QVERIFY(QTest::qWaitFor([&] { return w->gets(without) == 2 && !w->statuses().isLoading(a, without); }, 10'000));
    QCOMPARE(w->gets(withCard), 1);
    QVERIFY(w->settle());
    QCOMPARE(w->gets(without), 2);
    QCOMPARE(watch->kind(), ContactCardStatusWatch::Ready);
    QCOMPARE(watch->lifecycleStage(), QStringLiteral("engaged"));
    QCOMPARE(status(a, withCard)->participantUserId, w->peer(0, 1));
    QCOMPARE(status(a, withCard)->version, 1);
    QCOMPARE(status(a, without)->kind, Kind::Empty);
    QCOMPARE(changes.count(), 2);  // loading, then ready

    // Permissions change before this account's first load, so the only reply the service gets for
    // it already denies the view; that has to read as Restricted, not as Empty.
    w->setPermissions(w->account(1), false, false);
    const QString restricted = w->conversation(1, 1);
    w->statuses().ensureStatus(w->account(1), restricted, {});
    QVERIFY(settled(w->account(1), restricted));
    QCOMPARE(status(w->account(1), restricted)->kind, Kind::Restricted);
  }

  void aStatusIsFreshFor180Seconds() {
    const QString a = w->account(), c = w->conversation(0, 1);
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(settled(a, c));
    clock.advance(179'000);
    w->statuses().ensureStatus(a, c, {});
    QCOMPARE(w->gets(c), 1);
    // 179 s + 2 s = 181 s since the load, just past the 180 s window, so the next call sends
    // request number 2.
    clock.advance(2'000);
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(w->statuses().isLoading(a, c));
    QCOMPARE(status(a, c)->kind, Kind::Ready);  // the old status stays while it reloads
    QVERIFY(settled(a, c));
    QCOMPARE(w->gets(c), 2);
  }

  void aFailedFirstLoadIsRetriedAfter18Seconds() {
    const QString a = w->account(), c = w->conversation(0, 1);
    // The first two requests fail by script; the third is no longer scripted and gets the demo
    // backend's normal reply.
    w->scriptGet(c, devbackend::Reply::error(500, QStringLiteral("boom")), 2);
    ContactCardStatusWatch *watch = w->statuses().watch(a, c);
    w->statuses().ensureStatus(a, c, {});
    QCOMPARE(watch->kind(), ContactCardStatusWatch::Loading);
    QVERIFY(settled(a, c));
    QCOMPARE(watch->kind(), ContactCardStatusWatch::Error);
    clock.advance(10'000);
    w->statuses().ensureStatus(a, c, {});
    QCOMPARE(w->gets(c), 1);
    // 10 s + 9 s = 19 s since the failure, past the 18 s pause, while the call at 10 s was still
    // held back and sent nothing.
    clock.advance(9'000);
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(settled(a, c));
    QCOMPARE(w->gets(c), 2);
    // The retry failed too: the error stays, marked stale, and the next call retries at once.
    QCOMPARE(watch->kind(), ContactCardStatusWatch::Error);
    // The clock is not moved here: a retry that fails does not start a new pause, so this call
    // sends the third request and ends the error.
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(settled(a, c));
    QCOMPARE(w->gets(c), 3);
    QCOMPARE(watch->kind(), ContactCardStatusWatch::Ready);
  }

  void aFailedReloadKeepsTheLastStatusMarkedStale() {
    const QString a = w->account(), c = w->conversation(0, 1);
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(settled(a, c));
    clock.advance(181'000);
    w->scriptGet(c, devbackend::Reply::error(503, QStringLiteral("down")));
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(settled(a, c));
    QCOMPARE(status(a, c)->kind, Kind::Ready);
    QCOMPARE(status(a, c)->lifecycleStage, QStringLiteral("engaged"));
    // The kept status is out of date already, so this call goes out without any advance of the
    // clock: first load, failed reload and this one make 3 requests.
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(settled(a, c));
    QCOMPARE(w->gets(c), 3);
  }

  void aFreshStatusLearnsItsParticipantWithoutARequest() {
    const QString a = w->account(), c = w->conversation(0, 0);
    // The scripted reply names no participant, unlike the demo backend's replies, so the stored
    // status starts with an empty participant id.
    w->scriptGet(c, cardReply(R"({"permissions":{"can_view_profile":true},"exists":false,"card":{}})"));
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(settled(a, c));
    QCOMPARE(status(a, c)->participantUserId, QString());
    w->statuses().ensureStatus(a, c, QStringLiteral("  peer-9 "));
    QCOMPARE(status(a, c)->participantUserId, QStringLiteral("peer-9"));
    QCOMPARE(w->gets(c), 1);
  }

  // A colleague's save: every status of that peer in the account is patched at once and
  // reloaded; another account's statuses are left alone.
  void aCardEventPatchesMatchingStatusesAndReloads() {
    const QString a = w->account(), c = w->conversation(0, 1), other = w->conversation(0, 2);
    const QString b = w->account(1), cb = w->conversation(1, 1);
    for (const auto &[acc, conv] : {std::pair{a, c}, std::pair{a, other}, std::pair{b, cb}}) {
      w->statuses().ensureStatus(acc, conv, {});
      QVERIFY(settled(acc, conv));
    }
    ContactCardStatusWatch *watch = w->statuses().watch(a, c);
    QStringList stages;
    // Kind and stage are recorded at the moment of each signal, so the first entry shows the patch
    // itself even if the reload ends before the test looks.
    connect(watch, &ContactCardStatusWatch::changed, this, [&] { stages << watch->kindName() + u':' + watch->lifecycleStage(); });
    // Named by participant only: the stored status of that peer matches.
    w->server.pushEvent(QStringLiteral("cs_chat_contact_card_updated"),
                        bj::object{{"account_id", json::str(a)},
                                   {"participant_user_id", json::str(w->peer(0, 1))},
                                   {"card", bj::object{{"lifecycle_stage", "negotiating"}}},
                                   {"version", 0}});
    QVERIFY(QTest::qWaitFor([&] { return !stages.isEmpty(); }, 5000));
    QCOMPARE(stages.first(), QStringLiteral("ready:negotiating"));
    QCOMPARE(status(a, c)->version, 1);  // version 0 in the event leaves the stored one
    // The pushed event did not change the demo backend's own card, so the reload brings "engaged"
    // back over the patched "negotiating".
    QVERIFY(settled(a, c));
    QCOMPARE(w->gets(c), 2);  // forced reload
    QCOMPARE(status(a, c)->lifecycleStage, QStringLiteral("engaged"));  // the backend's word
    QCOMPARE(w->gets(other), 1);
    QCOMPARE(w->gets(cb), 1);

    // An event for another account changes nothing here.
    const int handled = w->cardEvents.seen;
    w->server.pushEvent(QStringLiteral("cs_chat_contact_card_updated"),
                        bj::object{{"account_id", json::str(b)}, {"conversation_id", json::str(c)}, {"version", 5}});
    w->server.pushEvent(QStringLiteral("cs_chat_contact_card_updated"), bj::object{});
    QVERIFY(w->cardEventsHandled(handled + 2) && w->settle());
    QCOMPARE(w->gets(c), 2);
    QCOMPARE(status(a, c)->version, 1);
  }

  // A reply asked for before a colleague's save must not overwrite the patched status; one
  // follow-up load brings the saved state, without waiting for the freshness window.
  void aReplyOlderThanARealtimeUpdateIsDropped() {
    const QString a = w->account(), c = w->conversation(0, 1);
    w->statuses().ensureStatus(a, c, {});
    QVERIFY(settled(a, c));
    clock.advance(181'000);
    // The reload's reply is the card as it was (stage "engaged"), and arrives late.
    w->scriptGet(c, cardReply(R"({"permissions":{"can_view_profile":true,"can_edit_profile":true},"exists":true,
                                  "card":{"lifecycle_stage":"engaged","version":1}})")
                        .withDelay(400));
    ContactCardStatusWatch *watch = w->statuses().watch(a, c);
    QStringList stages;
    connect(watch, &ContactCardStatusWatch::changed, this, [&] { stages << watch->lifecycleStage(); });
    // The order matters: this request is under way, held 400 ms, before the colleague saves, so
    // its reply describes the older card.
    w->statuses().ensureStatus(a, c, {});
    QCOMPARE(w->colleagueSaves(c, R"({"lifecycle_stage":"converted"})"), 2);
    QVERIFY(QTest::qWaitFor([&] { return stages.contains(QStringLiteral("converted")); }, 5000));
    // Three requests: the first load, the delayed one whose reply is dropped, and the follow-up
    // that reads version 2.
    QVERIFY(QTest::qWaitFor([&] { return w->gets(c) == 3 && !w->statuses().isLoading(a, c); }, 10'000));
    QCOMPARE(status(a, c)->lifecycleStage, QStringLiteral("converted"));
    QCOMPARE(status(a, c)->version, 2);
    // Only entries from the first "converted" on are checked; an "engaged" before it is the old
    // status and allowed.
    QVERIFY2(!stages.mid(stages.indexOf(QStringLiteral("converted"))).contains(QStringLiteral("engaged")),
             qPrintable(stages.join(u',')));
  }

  void bindingEventsReloadTheNamedAccountsOrAll() {
    const QString a = w->account(0), b = w->account(1), c3 = w->account(2);
    const QString ca = w->conversation(0, 1), cb = w->conversation(1, 1), cc = w->conversation(2, 1);
    for (const auto &[acc, conv] : {std::pair{a, ca}, std::pair{b, cb}, std::pair{c3, cc}}) {
      w->statuses().ensureStatus(acc, conv, {});
      QVERIFY(settled(acc, conv));
    }
    // The list holds a blank and a repeated account: the blank must not be read as "all", which
    // the third account's count of 1 shows, and each named account is expected at 2 requests.
    w->server.pushEvent(QStringLiteral("cs_account_bindings_changed"),
                        bj::object{{"account_ids", bj::array{json::str(a), json::str(b), "", json::str(a)}}});
    QVERIFY(QTest::qWaitFor([&] { return w->gets(ca) == 2 && w->gets(cb) == 2; }, 5000));
    QVERIFY(settled(a, ca) && settled(b, cb));
    QCOMPARE(w->gets(cc), 1);
    QCOMPARE(status(a, ca)->kind, Kind::Ready);

    w->server.pushEvent(QStringLiteral("cs_account_unbind"), bj::object{});
    QVERIFY(QTest::qWaitFor([&] { return w->gets(ca) == 3 && w->gets(cb) == 3 && w->gets(cc) == 2; }, 5000));
    QVERIFY(settled(c3, cc));
    QCOMPARE(status(c3, cc)->kind, Kind::Ready);
  }

  // A save's reply given to the service outranks a load that was running: the load's older
  // reply is dropped and one follow-up load asks again.
  void anAppliedResponseOutranksARunningLoad() {
    const QString a = w->account(), c = w->conversation(0, 1);
    // Held back 300 ms and saying that no card exists: if it were taken after the save it would
    // turn the status to Empty.
    w->scriptGet(c, cardReply(R"({"permissions":{"can_view_profile":true},"exists":false,"card":{}})").withDelay(300));
    ContactCardStatusWatch *watch = w->statuses().watch(a, c);
    QStringList seen;
    connect(watch, &ContactCardStatusWatch::changed, this, [&] { seen << watch->kindName() + u':' + watch->lifecycleStage(); });
    w->statuses().ensureStatus(a, c, {});
    const auto saved = ConversationContactCardResponse::fromJson(
        json::parse(R"({"permissions":{"can_view_profile":true},"exists":true,"card":{"lifecycle_stage":"new","version":2}})")
            .as_object());
    w->statuses().applyResponse(a, c, QStringLiteral("p"), saved);
    QVERIFY(QTest::qWaitFor([&] { return w->gets(c) == 2 && !w->statuses().isLoading(a, c); }, 10'000));
    // No "empty:" entry appears, so the late reply was dropped. The last entry comes from the
    // second request, which the script no longer answers, so it carries the demo card's "engaged".
    QCOMPARE(seen, (QStringList{QStringLiteral("loading:"), QStringLiteral("ready:new"), QStringLiteral("ready:engaged")}));
  }

  void badgeTexts_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("icon");
    using K = ContactCardStatusWatch;
    QTest::newRow("loading zh") << false << int(K::Loading) << "" << "名片状态同步中" << "sync";
    QTest::newRow("loading en") << true << int(K::Loading) << "" << "Contact card status is syncing" << "sync";
    QTest::newRow("ready stage zh") << false << int(K::Ready) << " negotiating " << "名片已建档，当前阶段：洽谈中"
                                    << "flag";
    QTest::newRow("ready stage en") << true << int(K::Ready) << "repeat"
                                    << "Contact card is ready. Current stage: Repeat" << "flag";
    // Stage codes are matched by case: "New" is not "new", so it falls to the general label, yet
    // it still counts as a stage and gets the flag icon.
    QTest::newRow("ready capitalised stage en") << true << int(K::Ready) << "New"
                                                << "Contact card is ready. Current stage: Ready" << "flag";
    QTest::newRow("ready capitalised stage zh") << false << int(K::Ready) << "Converted"
                                                << "名片已建档，当前阶段：已建档" << "flag";
    QTest::newRow("ready no stage zh") << false << int(K::Ready) << "" << "名片已建档" << "badge";
    // A stage of blanks alone counts as none, which changes both the sentence and the icon.
    QTest::newRow("ready no stage en") << true << int(K::Ready) << " " << "Contact card is ready" << "badge";
    QTest::newRow("empty zh") << false << int(K::Empty) << "" << "该会话尚未创建名片" << "edit_note";
    QTest::newRow("empty en") << true << int(K::Empty) << ""
                              << "No contact card has been created for this conversation" << "edit_note";
    QTest::newRow("restricted zh") << false << int(K::Restricted) << "" << "当前客服无查看名片权限" << "lock";
    QTest::newRow("restricted en") << true << int(K::Restricted) << ""
                                   << "The current CS account cannot view the contact card" << "lock";
    QTest::newRow("error zh") << false << int(K::Error) << "" << "名片状态加载失败，稍后会自动重试" << "error";
    QTest::newRow("error en") << true << int(K::Error) << ""
                              << "Failed to load the contact card status. It will retry automatically later."
                              << "error";
  }
  void badgeTexts() {
    QFETCH(bool, english);
    QFETCH(int, kind);
    QFETCH(QString, stage);
    QFETCH(QString, tooltip);
    QFETCH(QString, icon);
    const UiLanguage language(english);
    QCOMPARE(contact_card_badge::tooltip(ContactCardStatusWatch::Kind(kind), stage), tooltip);
    QCOMPARE(contact_card_badge::icon(ContactCardStatusWatch::Kind(kind), stage), icon);
  }

  void stageLabels() {
    const QStringList codes{"new", "engaged", "negotiating", "converted", "repeat", "dormant", "blocked", "other"};
    const QStringList zh{"新线索", "已接触", "洽谈中", "已转化", "复购", "沉睡", "阻断", "已建档"};
    const QStringList en{"New lead", "Engaged", "Negotiating", "Converted", "Repeat", "Dormant", "Blocked", "Ready"};
    for (int i = 0; i < codes.size(); ++i) {
      QCOMPARE(contact_card_badge::stageLabel(codes[i]), zh[i]);
      // Switches to English for the rest of this pass only. The Chinese check of the next pass
      // depends on the destructor setting the language back.
      const UiLanguage language(true);
      QCOMPARE(contact_card_badge::stageLabel(codes[i]), en[i]);
    }
  }
};

QTEST_MAIN(ContactCardStatusTest)
#include "tst_contact_card_status.moc"
