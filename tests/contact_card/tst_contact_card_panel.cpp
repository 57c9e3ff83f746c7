// The contact-card editor state against the stand-in: loading and the window's cache,
// saving with the loaded version, conflicts (a refused save, a colleague's change, the
// operator's own echo), field-layout changes, context switches during requests, and what
// counts as an edit.
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "contact_card_fixture.h"
#include "core/providers/contact_card_panel_provider.h"
#include "core/models/ws_message.h"
#include "core/services/api_service.h"

using namespace cardtest;
using P = ContactCardPanelProvider;

namespace {

constexpr qint64 kOperator = 10001;

// A reply whose layout has one custom field of each kind that matters here.
const char *kCustomReply = R"({"permissions":{"can_view_profile":true,"can_edit_profile":true},"exists":true,
  "field_definitions":[
    {"id":1,"field_key":"card_name","field_type":"text","section_key":"basic","is_system":true,"is_visible":true,"is_enabled":true},
    {"id":2,"field_key":"order_count","field_type":"number","section_key":"opportunity","is_visible":true,"is_enabled":true},
    {"id":3,"field_key":"wholesale","field_type":"boolean","section_key":"opportunity","is_visible":true,"is_enabled":true},
    {"id":4,"field_key":"rating","field_type":"rating","section_key":"followup","is_visible":true,"is_enabled":true},
    {"id":5,"field_key":"hidden_note","field_type":"text","section_key":"followup","is_visible":false,"is_enabled":true},
    {"id":6,"field_key":"callback_at","field_type":"datetime","section_key":"followup","is_visible":1,"is_enabled":1}],
  "card":{"card_name":"Ann","version":1,"custom_field_values":{"order_count":42,"wholesale":"true",
    "rating":{"stars":4},"hidden_note":"x","callback_at":"2026-05-01T08:00:00+02:00"}}})";

}  // namespace

class ContactCardPanelTest : public QObject {
  Q_OBJECT
  TestClock clock;
  std::unique_ptr<Window> w;
  std::unique_ptr<P> panel;

  bool idle() {
    return QTest::qWaitFor([&] { return !panel->requestRunning() && !panel->saving() && !panel->loading(); }, 10'000);
  }
  void show(int accountIndex, int index) {
    panel->setContext(w->conversation(accountIndex, index), w->account(accountIndex), w->peer(accountIndex, index), {});
  }
  bj::object lastPutBody(const QString &conversation) {
    const auto puts = w->puts(conversation);
    return puts.isEmpty() ? bj::object() : json::parse(puts.last().body).as_object();
  }

 private slots:
  void init() {
    w = std::make_unique<Window>(clock);
    QVERIFY(w->connectChannel());
    panel = std::make_unique<P>(w->runtime->service<ApiService>(), w->ws(), w->statuses(), [] { return kOperator; });
  }
  void cleanup() {
    panel.reset();
    w.reset();
  }

  void withoutARealConversationNothingIsAsked_data() {
    QTest::addColumn<QString>("conversation");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("notice");
    QTest::newRow("no conversation") << "" << "7" << false;
    QTest::newRow("supervisor notices") << "supervisor" << "7" << true;
    QTest::newRow("system account") << "c-1" << "system" << true;
  }
  void withoutARealConversationNothingIsAsked() {
    QFETCH(QString, conversation);
    QFETCH(QString, account);
    QFETCH(bool, notice);
    panel->setContext(conversation, account, {}, {});
    QCOMPARE(panel->noticeConversation(), notice);
    QCOMPARE(panel->statusMessage(), notice ? P::NoticeConversation : P::NoMessage);
    QCOMPARE(panel->saveState(), P::Idle);
    QCOMPARE(panel->text(QStringLiteral("card_name")), QString());
    panel->save();
    panel->reload();
    QVERIFY(w->settle());
    QVERIFY(!panel->saving());
    QCOMPARE(w->allCardGets(), 0);
  }

  void aCachedContextShowsAtOnceAndReloadsQuietly() {
    show(0, 1);
    QVERIFY(panel->loading());
    QCOMPARE(panel->saveState(), P::Loading);
    QCOMPARE(panel->statusMessage(), P::LoadingCard);
    QVERIFY(idle());
    QCOMPARE(panel->statusMessage(), P::Synced);
    QVERIFY(panel->exists() && panel->canEdit());
    QCOMPARE(panel->version(), 1);
    const QString name = panel->text(QStringLiteral("card_name"));
    QVERIFY(!name.isEmpty());
    show(0, 0);
    QVERIFY(idle());
    QCOMPARE(panel->statusMessage(), P::NoCardYet);
    QVERIFY(!panel->exists());

    show(0, 1);  // shown before: from the cache, in the same turn, without the placeholder
    QVERIFY(!panel->loading());
    QCOMPARE(panel->statusMessage(), P::CacheShownCardExists);
    QCOMPARE(panel->text(QStringLiteral("card_name")), name);
    QVERIFY(panel->requestRunning());
    QVERIFY(idle());
    QCOMPARE(w->gets(w->conversation(0, 1)), 2);
    QCOMPARE(panel->statusMessage(), P::Synced);
  }

  void aSaveSendsTheLoadedVersion() {
    const QString c = w->conversation(0, 1);
    show(0, 1);
    QVERIFY(idle());
    QVERIFY(!panel->canSave());
    panel->setText(QStringLiteral("card_name"), QStringLiteral("  UK buyer  "));
    panel->setText(QStringLiteral("age"), QStringLiteral("28.5"));
    QVERIFY(panel->appendChip(QStringLiteral("tags"), QStringLiteral(" wholesale ")));
    const QDateTime followUp(QDate(2026, 4, 2), QTime(9, 30), QTimeZone(8 * 3600));
    panel->setNextFollowUpAt(followUp);
    QVERIFY(panel->dirty() && panel->canSave());
    QCOMPARE(panel->saveState(), P::Unsaved);
    QCOMPARE(panel->statusMessage(), P::UnsavedChanges);
    panel->save();
    QCOMPARE(panel->saveState(), P::Saving);
    QVERIFY(!panel->canSave());
    QVERIFY(idle());
    QCOMPARE(panel->saveState(), P::Saved);
    QCOMPARE(panel->statusMessage(), P::SavedCard);
    QVERIFY(!panel->dirty());
    QCOMPARE(panel->version(), 2);
    const bj::object body = lastPutBody(c);
    QCOMPARE(body.at("version").as_int64(), 1);
    QCOMPARE(json::toQString(body.at("account_id").as_string()), w->account());
    QCOMPARE(json::toQString(body.at("card_name").as_string()), QStringLiteral("UK buyer"));
    QVERIFY(body.at("age").is_null());
    // Follow-up times go out as the UTC instant with "Z".
    QCOMPARE(json::toQString(body.at("next_follow_up_at").as_string()), QStringLiteral("2026-04-02T01:30:00.000Z"));
    QCOMPARE(json::serialize(body.at("tags")), QByteArray(R"(["demo","wholesale"])"));
    // The status service learned the saved card.
    QCOMPARE(w->statuses().snapshot(w->account(), c)->version, 2);
    // A card that does not exist yet is saved with version 0.
    show(0, 0);
    QVERIFY(idle());
    panel->setText(QStringLiteral("card_name"), QStringLiteral("New"));
    panel->save();
    QVERIFY(idle());
    QCOMPARE(lastPutBody(w->conversation(0, 0)).at("version").as_int64(), 0);
    QCOMPARE(panel->saveState(), P::Saved);
  }

  void aRefusedSaveKeepsTheEditsUntilRefresh() {
    const QString c = w->conversation(0, 1);
    show(0, 1);
    QVERIFY(idle());
    panel->setActive(false);  // the colleague's event is not seen: the save finds out
    const int handled = w->cardEvents.seen;
    QCOMPARE(w->colleagueSaves(c, R"({"card_name":"Colleague"})"), 2);
    QVERIFY(w->cardEventsHandled(handled + 1));
    panel->setActive(true);
    panel->setText(QStringLiteral("internal_note"), QStringLiteral("mine"));
    panel->save();
    QVERIFY(idle());
    QCOMPARE(panel->saveState(), P::Conflict);
    QCOMPARE(panel->statusMessage(), P::SaveConflict);
    QCOMPARE(panel->errorText(), QStringLiteral("已被其他客服更新"));
    QCOMPARE(panel->text(QStringLiteral("internal_note")), QStringLiteral("mine"));
    QVERIFY(panel->dirty() && panel->canSave());
    QCOMPARE(panel->latestConflictSnapshot()->card.version, 2);
    // Editing in the conflict leaves the state.
    panel->setText(QStringLiteral("internal_note"), QStringLiteral("mine!"));
    QCOMPARE(panel->saveState(), P::Conflict);
    panel->refreshFromConflict();
    // The colleague's values come in; the operator's change stays beside them, unsaved.
    QCOMPARE(panel->saveState(), P::Unsaved);
    QCOMPARE(panel->statusMessage(), P::RefreshedAfterConflict);
    QVERIFY(!panel->hasError());
    QCOMPARE(panel->text(QStringLiteral("card_name")), QStringLiteral("Colleague"));
    QCOMPARE(panel->text(QStringLiteral("internal_note")), QStringLiteral("mine!"));
    QCOMPARE(panel->version(), 2);
    QVERIFY(panel->dirty() && panel->canSave());
    // Saved now on the newest version, it keeps both.
    panel->save();
    QVERIFY(idle());
    QCOMPARE(panel->saveState(), P::Saved);
    QVERIFY(!panel->dirty());
    const bj::object body = lastPutBody(c);
    QCOMPARE(body.at("version").as_int64(), 2);
    QCOMPARE(json::toQString(body.at("card_name").as_string()), QStringLiteral("Colleague"));
    QCOMPARE(json::toQString(body.at("internal_note").as_string()), QStringLiteral("mine!"));
  }

  // The error card's reload after a refused save: the newest card, the operator's change kept.
  void aReloadAfterARefusedSaveKeepsTheEditsUnsaved() {
    const QString c = w->conversation(0, 1);
    show(0, 1);
    QVERIFY(idle());
    panel->setActive(false);
    const int handled = w->cardEvents.seen;
    QCOMPARE(w->colleagueSaves(c, R"({"card_name":"Colleague"})"), 2);
    QVERIFY(w->cardEventsHandled(handled + 1));
    panel->setActive(true);
    panel->setText(QStringLiteral("budget_note"), QStringLiteral("500 USD"));
    panel->save();
    QVERIFY(idle());
    QCOMPARE(panel->saveState(), P::Conflict);
    QVERIFY(panel->hasError());
    panel->reload();
    QVERIFY(idle());
    QVERIFY(!panel->hasError());
    QCOMPARE(panel->version(), 2);
    QCOMPARE(panel->text(QStringLiteral("card_name")), QStringLiteral("Colleague"));
    QCOMPARE(panel->text(QStringLiteral("budget_note")), QStringLiteral("500 USD"));
    QVERIFY(panel->dirty());
    QCOMPARE(panel->saveState(), P::Unsaved);
  }

  // Typed while a save runs: kept as typed and shown unsaved; the fields not touched show the
  // saved card.
  void whatIsTypedDuringASaveStaysUnsaved() {
    const QString c = w->conversation(0, 1);
    show(0, 1);
    QVERIFY(idle());
    panel->setText(QStringLiteral("card_name"), QStringLiteral("A"));
    panel->save();
    QCOMPARE(panel->saveState(), P::Saving);
    panel->setText(QStringLiteral("card_name"), QStringLiteral("AB"));
    QVERIFY(panel->appendChip(QStringLiteral("tags"), QStringLiteral("vip")));
    QVERIFY(idle());
    QCOMPARE(json::toQString(lastPutBody(c).at("card_name").as_string()), QStringLiteral("A"));
    QCOMPARE(panel->version(), 2);
    QCOMPARE(panel->card()->cardName, QStringLiteral("A"));
    QCOMPARE(panel->text(QStringLiteral("card_name")), QStringLiteral("AB"));
    QVERIFY(panel->list(QStringLiteral("tags")).contains(QStringLiteral("vip")));
    QVERIFY(panel->dirty() && panel->canSave());
    QCOMPARE(panel->saveState(), P::Unsaved);
    QCOMPARE(panel->statusMessage(), P::UnsavedChanges);
    // The save's own echo leaves the edits alone.
    QVERIFY(w->settle());
    QCOMPARE(panel->text(QStringLiteral("card_name")), QStringLiteral("AB"));
    QCOMPARE(panel->saveState(), P::Unsaved);
    panel->save();
    QVERIFY(idle());
    QCOMPARE(panel->saveState(), P::Saved);
    QVERIFY(!panel->dirty());
    QCOMPARE(panel->version(), 3);
    QCOMPARE(panel->card()->cardName, QStringLiteral("AB"));
  }

  void aColleaguesChangeDuringEditsIsAConflict() {
    const QString c = w->conversation(0, 1);
    show(0, 1);
    QVERIFY(idle());
    panel->setText(QStringLiteral("budget_note"), QStringLiteral("5k"));
    const int gets = w->gets(c);
    w->colleagueSaves(c, R"({"budget_note":"9k"})", 20002);
    QVERIFY(QTest::qWaitFor([&] { return panel->saveState() == P::Conflict; }, 5000));
    QCOMPARE(panel->statusMessage(), P::ColleagueUpdated);
    QVERIFY(QTest::qWaitFor([&] { return w->gets(c) == gets + 1 && panel->latestConflictSnapshot(); }, 5000));
    QCOMPARE(panel->text(QStringLiteral("budget_note")), QStringLiteral("5k"));
    // The save still sends the old version, which the backend refuses.
    panel->save();
    QVERIFY(idle());
    QCOMPARE(lastPutBody(c).at("version").as_int64(), 1);
    QCOMPARE(panel->saveState(), P::Conflict);
    QCOMPARE(panel->text(QStringLiteral("budget_note")), QStringLiteral("5k"));
  }

  // The same operator in a second window saves meanwhile: its id is the operator's, but the
  // version is not the one this editor saved, so the typed text must not be discarded.
  void theOperatorsOtherWindowDoesNotDiscardEdits() {
    const QString c = w->conversation(0, 1);
    show(0, 1);
    QVERIFY(idle());
    int events = 0;
    w->ws().on(QStringLiteral("cs_chat_contact_card_updated"), this, QStringLiteral("count"),
               [&events](const WSMessage &) { ++events; });
    panel->setText(QStringLiteral("card_name"), QStringLiteral("first"));
    panel->save();
    QVERIFY(idle());
    QCOMPARE(panel->version(), 2);
    // The stand-in's announcement of that save reloads the unedited card quietly.
    QVERIFY(QTest::qWaitFor([&] { return events == 1; }, 5000));
    QVERIFY(idle());
    panel->setText(QStringLiteral("follow_up_summary"), QStringLiteral("call back"));
    // The echo of this editor's own save: nothing happens.
    const int handled = w->cardEvents.seen;
    w->server.pushEvent(QStringLiteral("cs_chat_contact_card_updated"),
                        bj::object{{"account_id", json::str(w->account())}, {"conversation_id", json::str(c)},
                                   {"version", 2}, {"updated_by_cs_account_id", kOperator}});
    QVERIFY(w->cardEventsHandled(handled + 1) && w->settle());
    QCOMPARE(panel->saveState(), P::Unsaved);
    QVERIFY(!panel->requestRunning() && !panel->latestConflictSnapshot());
    QCOMPARE(panel->text(QStringLiteral("follow_up_summary")), QStringLiteral("call back"));
    // The other window's save: same operator, newer version.
    w->colleagueSaves(c, R"({"card_name":"other window"})", kOperator);
    QVERIFY(QTest::qWaitFor([&] { return panel->saveState() == P::Conflict; }, 5000));
    QCOMPARE(panel->text(QStringLiteral("follow_up_summary")), QStringLiteral("call back"));
    QCOMPARE(panel->text(QStringLiteral("card_name")), QStringLiteral("first"));
  }

  void withoutEditsAnEventReloadsQuietly() {
    const QString c = w->conversation(0, 1);
    show(0, 1);
    QVERIFY(idle());
    w->colleagueSaves(c, R"({"card_name":"Fresh"})");
    QVERIFY(QTest::qWaitFor([&] { return panel->text(QStringLiteral("card_name")) == QLatin1String("Fresh"); }, 5000));
    QVERIFY(!panel->loading());
    QCOMPARE(panel->saveState(), P::Idle);
  }

  void aFieldLayoutEventEmptiesTheCache() {
    show(0, 0);
    QVERIFY(idle());
    show(0, 1);
    QVERIFY(idle());
    QVERIFY(panel->hasCached(ConversationContactCardStatusService::buildKey(w->account(), w->conversation(0, 0))));
    w->setFieldDefinitions("[]");
    QVERIFY(QTest::qWaitFor([&] { return panel->fieldDefinitions().isEmpty() && !panel->requestRunning(); }, 5000));
    show(0, 0);
    QVERIFY(panel->loading());  // the placeholder again: nothing cached
    QVERIFY(idle());
  }

  void aFieldLayoutEventDuringEditsIsAConflict() {
    show(0, 1);
    QVERIFY(idle());
    panel->setText(QStringLiteral("card_name"), QStringLiteral("typed"));
    w->setFieldDefinitions("[]");
    QVERIFY(QTest::qWaitFor([&] { return panel->saveState() == P::Conflict; }, 5000));
    QCOMPARE(panel->statusMessage(), P::FieldsUpdated);
    QCOMPARE(panel->text(QStringLiteral("card_name")), QStringLiteral("typed"));
  }

  void aReplyForAContextLeftBehindIsDropped() {
    const QString c1 = w->conversation(0, 1);
    w->scriptGet(c1, cardReply(R"({"permissions":{"can_view_profile":true},"exists":true,"card":{"card_name":"late"}})")
                         .withDelay(300));
    show(0, 1);
    show(0, 0);
    QVERIFY(idle());
    // The late reply for the first context has come and gone.
    QVERIFY(QTest::qWaitFor([&] { return w->gets(c1) == 1; }, 10'000) && w->settle());
    QCOMPARE(panel->contextKey(), ConversationContactCardStatusService::buildKey(w->account(), w->conversation(0, 0)));
    QCOMPARE(panel->text(QStringLiteral("card_name")), QString());
    QCOMPARE(panel->statusMessage(), P::NoCardYet);
    QVERIFY(!panel->hasCached(ConversationContactCardStatusService::buildKey(w->account(), c1)));
  }

  // A change announced while the first load runs: the load's reply may be older, so it is
  // dropped and one more load brings the current card.
  void aLoadAskedForDuringALoadRunsOnceMore() {
    const QString c = w->conversation(0, 1);
    w->scriptGet(c, cardReply(R"({"permissions":{"can_view_profile":true,"can_edit_profile":true},"exists":true,
                                  "card":{"card_name":"stale","version":1}})")
                        .withDelay(300));
    show(0, 1);
    w->colleagueSaves(c, R"({"card_name":"current"})");
    QVERIFY(QTest::qWaitFor([&] { return w->gets(c) == 2 && !panel->requestRunning(); }, 10'000));
    QCOMPARE(panel->text(QStringLiteral("card_name")), QStringLiteral("current"));
    QCOMPARE(panel->version(), 2);
  }

  // Moving on while a save runs: its reply is not shown on the next card, and a new save is
  // possible once it has ended.
  void aSaveOfAContextLeftBehind() {
    show(0, 1);
    QVERIFY(idle());
    panel->setText(QStringLiteral("card_name"), QStringLiteral("saved elsewhere"));
    panel->save();
    show(0, 0);
    QVERIFY(QTest::qWaitFor([&] { return !panel->saving(); }, 10'000));
    QVERIFY(idle());
    QCOMPARE(panel->text(QStringLiteral("card_name")), QString());
    QCOMPARE(w->statuses().snapshot(w->account(), w->conversation(0, 1))->version, 2);
    panel->setText(QStringLiteral("card_name"), QStringLiteral("here"));
    QVERIFY(panel->canSave());
  }

  // The chip editors: blanks stay in the input, a value equal but for letter case or a 21st
  // value clears the input and adds nothing, a chip is cut at 40 characters.
  void chipLimits() {
    show(0, 1);
    QVERIFY(idle());
    const QString tags = QStringLiteral("tags");
    QCOMPARE(panel->list(tags), QStringList{QStringLiteral("demo")});
    QVERIFY(!panel->appendChip(tags, QStringLiteral("   ")));
    QVERIFY(panel->appendChip(tags, QStringLiteral(" DEMO ")));
    QCOMPARE(panel->list(tags).size(), 1);
    QVERIFY(!panel->dirty());
    for (int i = 1; i < P::kMaxChips; ++i) QVERIFY(panel->appendChip(tags, QStringLiteral("t%1").arg(i)));
    QCOMPARE(panel->list(tags).size(), P::kMaxChips);
    QVERIFY(panel->appendChip(tags, QStringLiteral("one too many")));
    QCOMPARE(panel->list(tags).size(), P::kMaxChips);
    panel->removeChip(tags, QStringLiteral("t1"));
    QVERIFY(panel->appendChip(tags, QString(50, u'x')));
    QCOMPARE(panel->list(tags).last().size(), 40);
    QVERIFY(panel->dirty());
  }

  void customValues() {
    const QString c = w->conversation(0, 1);
    w->scriptGet(c, cardReply(kCustomReply));
    show(0, 1);
    QVERIFY(idle());
    // The number 42 in the card and the digits "42" in the field are the same value.
    QCOMPARE(panel->customText(QStringLiteral("order_count")), QStringLiteral("42"));
    QVERIFY(!panel->dirty());
    QVERIFY(panel->customFlag(QStringLiteral("wholesale")));  // "true" reads on
    panel->setCustomText(QStringLiteral("order_count"), QStringLiteral("43"));
    QVERIFY(panel->dirty());
    panel->setCustomText(QStringLiteral("order_count"), QStringLiteral(" 42"));
    QVERIFY(!panel->dirty());
    QCOMPARE(panel->saveState(), P::Idle);
    QCOMPARE(panel->statusMessage(), P::UnsavedChanges);  // left as it was
    // A hidden field is no edit.
    panel->setCustomText(QStringLiteral("hidden_note"), QStringLiteral("changed"));
    QVERIFY(!panel->dirty());
    panel->setText(QStringLiteral("card_name"), QStringLiteral("Ann B"));
    panel->save();
    QVERIFY(idle());
    const bj::object custom = lastPutBody(c).at("custom_field_values").as_object();
    QCOMPARE(json::serialize(custom), QByteArray(R"({"order_count":"42","wholesale":true,"rating":{"stars":4},)"
                                                 R"("callback_at":"2026-05-01T06:00:00.000Z"})"));
  }
};

QTEST_MAIN(ContactCardPanelTest)
#include "tst_contact_card_panel.moc"
