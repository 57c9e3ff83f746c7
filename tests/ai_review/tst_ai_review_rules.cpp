// The AI auto-reply review's records and rules, without a window: reading runs and summaries
// from tolerant wire JSON, which copy of a run wins, how lists are merged, ranked and cut,
// which run is in focus, and the small view rules (times, previews, counts, knowledge chips,
// words by status).
#include <QTest>

#include "core/json/json.h"
#include "core/models/ai_auto_reply.h"
#include "features/ai_auto_reply/ai_review_texts.h"
#include "test_language.h"

namespace {

// Takes a pointer into a local parsed value and returns the record by value, so nothing refers to
// the JSON afterwards. It aborts through qFatal on wire that is no run, because QVERIFY returns
// without a value and cannot be used in a function that returns a record.
AIRunRecord runOf(const char *wire) {
  const json::value v = json::parse(QByteArray(wire));
  std::optional<AIRunRecord> r = AIRunRecord::fromJson(&v);
  if (!r) qFatal("no run: %s", wire);
  return *r;
}

// A run with the id, status and time (minutes after an hour) that the rules look at.
AIRunRecord run(qint64 id, const QString &status, int minute, const QString &conversation = QStringLiteral("c1")) {
  // Fields not set here keep their defaults, so two runs built this way differ in id, status, time
  // and conversation alone.
  AIRunRecord r;
  r.id = id;
  r.status = status;
  r.conversationId = conversation;
  // The minute must stay within 0 to 59: QTime(10, 60) is invalid and would upset the time order
  // that the ranking tests rely on.
  r.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC);
  return r;
}

// Keeps the list's order and duplicates, so one comparison checks which runs are present, how many
// there are and how they are sorted.
QList<qint64> ids(const QList<AIRunRecord> &runs) {
  QList<qint64> out;
  for (const AIRunRecord &r : runs) out << r.id;
  return out;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once per row.
class AIReviewRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // What one record may hold is bounded: a text of megabytes is cut (a surrogate pair kept
  // whole), a run whose suggestion or final text was cut cannot be decided on here, and it
  // stays so through the cache's form; a short run reads as written.
  void aRunHoldsBoundedTexts_data() {
    // The column names and types must match the QFETCH and QTEST calls in the test below, since
    // they are looked up by name at run time.
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("decidable");
    QTest::newRow("suggestion") << "suggestion_text" << false;
    QTest::newRow("final text") << "final_text" << false;
    QTest::newRow("review note") << "review_note" << true;
    QTest::newRow("latest customer message") << "latest_customer_message" << true;
  }
  void aRunHoldsBoundedTexts() {
    QFETCH(QString, field);
    QFETCH(bool, decidable);
    // The limit counts UTF-16 units. The emoji takes two of them, at indexes kMax - 1 and kMax, so
    // a plain cut at kMax would leave half a pair at the end.
    constexpr qsizetype kMax = AIRunRecord::kMaxTextUnits;
    // Three megabytes of Chinese without a space, a pair across the cut.
    const QString huge = QString(kMax - 1, QChar(0x6587)) + QStringLiteral("\U0001F600") + QString(1'000'000, QChar(0x6587));
    // The status and the reviewer's right both allow a decision, so a cut text is the one thing
    // that can make this run not actionable.
    json::object wire{{"id", 9}, {"status", "pending_review"}, {"can_current_actor_review", true},
                      {"suggestion_text", "short"}, {"final_text", "short"}};
    // An overlong label and too many hits are present in each row. The rows that stay decidable
    // thus also show that shortening these two does not mark the run as cut.
    json::object preview{{"participant_nickname", std::string(100'000, 'n')}};
    json::array hits;
    // Each hit has a title because entries without one are skipped, which would keep the list from
    // reaching its limit.
    for (int i = 0; i < 500; ++i) hits.push_back(json::object{{"title", "hit"}});
    wire["knowledge_hits"] = std::move(hits);
    // The customer message sits inside conversation_preview, while the other three fields are at
    // the top level of the run.
    if (field == QLatin1String("latest_customer_message"))
      preview["latest_customer_message"] = json::str(huge);
    else
      wire[field.toStdString()] = json::str(huge);
    // The preview is moved in only after the branch above may have added to it; a field set on it
    // later would not reach the run.
    wire["conversation_preview"] = std::move(preview);
    const json::value v = wire;
    const AIRunRecord r = *AIRunRecord::fromJson(&v);
    const QString held = field == QLatin1String("suggestion_text") ? r.suggestionText
                         : field == QLatin1String("final_text")    ? r.finalText
                         : field == QLatin1String("review_note")   ? r.reviewNote
                                                                    : r.latestCustomerMessage;
    QCOMPARE(held, huge.left(kMax - 1));  // the pair would be split: it goes whole
    QCOMPARE(r.participantLabel.size(), AIRunRecord::kMaxLabelUnits);
    QCOMPARE(r.knowledgeHitTitles.size(), AIRunRecord::kMaxKnowledgeHits);
    // Only the texts a reviewer decides on set the flag: a cut note or customer message leaves it
    // false.
    QCOMPARE(r.textCut, !decidable);
    QCOMPARE(r.isReviewActionable(), decidable);
    // The text held is now kMax - 1 units long, so reading it again cuts nothing. The cached form
    // must therefore carry the mark itself, or a shortened suggestion would look whole after a
    // reload and could be approved.
    const json::value cached = r.toJson();
    QCOMPARE(AIRunRecord::fromJson(&cached)->isReviewActionable(), decidable);
    // The counterpart to the rows: the same status and right with texts under the limit, so the
    // flag must stay off and the run can be decided on.
    const AIRunRecord small = runOf(R"({"id":1,"status":"pending_review","can_current_actor_review":true,
      "suggestion_text":"你好","final_text":"你好"})");
    QVERIFY(!small.textCut);
    QVERIFY(small.isReviewActionable());
    QCOMPARE(small.suggestionText, QStringLiteral("你好"));
  }

  void readsARun() {
    // Mixes the loose forms the reader must accept: a number as a string, padded and blank texts,
    // null, a word for a boolean, a fraction for whole seconds, and times with and without a zone.
    const AIRunRecord r = runOf(R"({"id":"7","tiktok_account_id":2001,"conversation_id":" 0:1:a:b ",
      "status":"waiting_send","suggestion_text":" hi ","final_text":"","review_note":null,"send_error":"  ",
      "can_current_actor_review":"yes","humanized_delay_seconds":45.9,"updated_at":"2026-03-01T10:00:00Z",
      "planned_send_at":"2026-03-01 18:30:00",
      "conversation_preview":{"participant_nickname":"  ","participant_username":"ann","latest_customer_message":" where? "},
      "knowledge_hits":[{"title":" 发货 "},{"title":""},7,{"name":"x"},{"title":"退换"}]})");
    QCOMPARE(r.id, 7);
    QCOMPARE(r.tiktokAccountId, 2001);
    QCOMPARE(r.conversationId, QStringLiteral("0:1:a:b"));
    QCOMPARE(r.suggestionText, QStringLiteral("hi"));
    // A blank error must end up empty, since a non-empty one takes first place in the preview. The
    // comparison treats a null and an empty QString as equal.
    QCOMPARE(r.sendError, QString());
    QVERIFY(r.canCurrentActorReview);
    // The fraction is dropped, not rounded: 45.9 gives 45, where rounding would give 46.
    QCOMPARE(r.humanizedDelaySeconds, 45);
    // The time spec has its own check because QDateTime equality compares instants and would
    // accept the same moment held in another zone.
    QCOMPARE(r.updatedAt.timeSpec(), Qt::UTC);
    QCOMPARE(r.updatedAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    // Without a zone: local time, shown as written.
    QVERIFY(r.plannedSendAt);
    QCOMPARE(r.plannedSendAt->timeSpec(), Qt::LocalTime);
    // The time is formatted in its own spec without conversion, so the expected text does not
    // depend on the zone of the machine running the test.
    QCOMPARE(ai_runs::formatTime(*r.plannedSendAt), QStringLiteral("2026-03-01 18:30:00"));
    // The nickname is blank after trimming, so the label falls through to the username.
    QCOMPARE(r.participantLabel, QStringLiteral("ann"));
    QCOMPARE(r.latestCustomerMessage, QStringLiteral("where?"));
    // Of the five entries two remain: the empty title, the bare number and the object without a
    // title are dropped, and the others are trimmed and keep their order.
    QCOMPARE(r.knowledgeHitTitles, (QStringList{QStringLiteral("发货"), QStringLiteral("退换")}));
    // The right to review is not enough: the status is waiting_send, so there is nothing left to
    // decide.
    QVERIFY(!r.isReviewActionable());
  }

  void runDefaults_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("isRun");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("time");
    // For the rows that are no run the last three columns are fillers, because the test returns
    // before it reads them.
    QTest::newRow("empty object: no run") << QByteArray("{}") << false << "" << "" << "";
    QTest::newRow("not an object") << QByteArray("[1]") << false << "" << "" << "";
    // With no participant named, the label falls back to the conversation id. The epoch stands for
    // an unknown time and is shown as a dash, not as a date in 1970.
    QTest::newRow("no status: queued, no time: the epoch")
        << QByteArray(R"({"id":3,"conversation_id":"c-3"})") << true << "queued" << "c-3" << "-";
    // A time that cannot be read is treated like a missing one and does not cost the run. With no
    // conversation id either, the label stays empty.
    QTest::newRow("unreadable time") << QByteArray(R"({"id":3,"updated_at":"yesterday"})") << true << "queued" << ""
                                     << "-";
    QTest::newRow("short id before the conversation id")
        << QByteArray(R"({"id":3,"conversation_id":"c","conversation_preview":{"conversation_short_id":"88"}})")
        << true << "queued" << "88" << "-";
    // 18:00 at +08:00 is 10:00 in UTC, and the formatted text shows the UTC hour.
    QTest::newRow("offset kept as its instant in UTC")
        << QByteArray(R"({"id":3,"updated_at":"2026-03-01T18:00:00+08:00"})") << true << "queued" << ""
        << "2026-03-01 10:00:00";
  }
  void runDefaults() {
    QFETCH(QByteArray, wire);
    QFETCH(bool, isRun);
    const json::value v = json::parse(wire);
    const std::optional<AIRunRecord> r = AIRunRecord::fromJson(&v);
    QCOMPARE(r.has_value(), isRun);
    // An empty optional must not be dereferenced below, and its absence has already been compared
    // with the expectation.
    if (!r) return;
    QTEST(r->status, "status");
    QTEST(r->participantLabel, "label");
    QTEST(ai_runs::formatTime(r->updatedAt), "time");
  }

  void readsTheOverview() {
    // Counts arrive as strings, integers and 2.0, and the enabled flag as 1; all must read the
    // same as their plain forms.
    const json::value v = json::parse(R"({"overview":{"visible_account_count":"5","reviewable_account_count":3,
      "enabled_account_count":4,"failed_24h":2.0},"current_account":{"enabled":1,"reply_mode":"auto",
      "pending_review_count":"6","triggered_24h":9,"sent_24h":3},"recent_runs":[]})");
    const AIRuntimeOverview o = AIRuntimeOverview::fromJson(&v);
    QCOMPARE(o.visibleAccountCount, 5);
    QCOMPARE(o.reviewableAccountCount, 3);
    QCOMPARE(o.enabledAccountCount, 4);
    QCOMPARE(o.failed24h, 2);
    QVERIFY(o.currentAccount.enabled);
    QVERIFY(o.currentAccount.isAutoMode());
    QCOMPARE(o.currentAccount.pendingReviewCount, 6);
    // The total is shown only when it differs: 3 of 5 gives "3/5", while 5 of 5 shortens to "5".
    QCOMPARE(ai_runs::reviewableCountText(o.reviewableAccountCount, o.visibleAccountCount), QStringLiteral("3/5"));
    QCOMPARE(ai_runs::reviewableCountText(5, 5), QStringLiteral("5"));
    // An empty summary: off, review mode, nothing counted; another account's summary swaps in.
    const json::value none = json::parse("{}");
    const AIRuntimeOverview empty = AIRuntimeOverview::fromJson(&none);
    QVERIFY(!empty.currentAccount.enabled);
    QCOMPARE(empty.currentAccount.replyMode, QStringLiteral("review"));
    // The count of 5 can come only from o, so withAccount keeps the overall counts and replaces
    // the account part. It returns a new summary and leaves o as it was, which is why o can be
    // used again on the next line.
    QCOMPARE(o.withAccount(empty.currentAccount).visibleAccountCount, 5);
    QVERIFY(!o.withAccount(empty.currentAccount).currentAccount.enabled);
  }

  // The rows follow the order of the tie-breaks: the update time first, then the rank of the
  // status, then the detail score, and on a full tie the incoming copy.
  void pickNewer_data() {
    QTest::addColumn<int>("keptMinute");
    QTest::addColumn<QString>("keptStatus");
    QTest::addColumn<QString>("keptFinal");
    QTest::addColumn<int>("inMinute");
    QTest::addColumn<QString>("inStatus");
    QTest::addColumn<QString>("inFinal");
    QTest::addColumn<bool>("incomingWins");
    QTest::newRow("later time wins over a later status") << 5 << "sent" << "" << 6 << "sending" << "" << true;
    QTest::newRow("earlier incoming loses") << 6 << "queued" << "" << 5 << "sent" << "" << false;
    QTest::newRow("same time: sent over sending") << 5 << "sending" << "" << 5 << "sent" << "" << true;
    QTest::newRow("same time: sending does not replace sent") << 5 << "sent" << "" << 5 << "sending" << "" << false;
    // A status the client does not know must not displace a known one at the same time, so it
    // ranks below even queued.
    QTest::newRow("unknown status ranks below queued") << 5 << "queued" << "" << 5 << "mystery" << "" << false;
    QTest::newRow("same status: more detail wins") << 5 << "sent" << "" << 5 << "sent" << "hello" << true;
    // A final text of one space counts as no detail, so the incoming copy scores lower and the
    // kept text is not lost.
    QTest::newRow("same status: less detail loses") << 5 << "sent" << "hello" << 5 << "sent" << " " << false;
    // Both copies have a final text and score the same. The score looks at whether a text is
    // there, not at what it says, so the incoming copy wins.
    QTest::newRow("equal detail: the incoming copy") << 5 << "sent" << "a" << 5 << "sent" << "b" << true;
  }
  void pickNewer() {
    QFETCH(int, keptMinute);
    QFETCH(QString, keptStatus);
    QFETCH(QString, keptFinal);
    QFETCH(int, inMinute);
    QFETCH(QString, inStatus);
    QFETCH(QString, inFinal);
    QFETCH(bool, incomingWins);
    AIRunRecord kept = run(7, keptStatus, keptMinute), incoming = run(7, inStatus, inMinute);
    kept.finalText = keptFinal;
    incoming.finalText = inFinal;
    // pickNewer returns a reference to one of its arguments, so comparing addresses tells which
    // copy won even when the two are equal in content. Both must be named variables that outlive
    // the result.
    QCOMPARE(&ai_runs::pickNewer(kept, incoming) == &incoming, incomingWins);
  }

  void detailScore_data() {
    QTest::addColumn<QString>("finalText");
    QTest::addColumn<QString>("sendError");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<int>("score");
    QTest::newRow("nothing") << "" << "" << "" << "" << 0;
    QTest::newRow("blanks count nothing") << "  " << " " << "\t" << " " << 0;
    // All four texts give 9, and the next row gives 3 for note and message, so the final text and
    // the send error account for the other 6.
    QTest::newRow("all") << "f" << "e" << "n" << "c" << 9;
    QTest::newRow("note and message") << "" << "" << "n" << "c" << 3;
  }
  void detailScore() {
    AIRunRecord r;
    QFETCH(QString, finalText);
    QFETCH(QString, sendError);
    QFETCH(QString, note);
    QFETCH(QString, customer);
    r.finalText = finalText;
    r.sendError = sendError;
    r.reviewNote = note;
    r.latestCustomerMessage = customer;
    QTEST(ai_runs::detailScore(r), "score");
  }

  void twoCopiesOfRunSevenKeepSent() {
    // Both orders: the copy that is sent stays, at the place where run 7 first appeared.
    const QList<AIRunRecord> a{run(7, QStringLiteral("sending"), 5), run(8, QStringLiteral("queued"), 1),
                               run(7, QStringLiteral("sent"), 5)};
    // Both copies of run 7 have minute 5, so the status decides. The winner takes the first copy's
    // place: run 7 stays ahead of run 8 and the list is not sorted here.
    const QList<AIRunRecord> deduped = ai_runs::dedupe(a);
    QCOMPARE(ids(deduped), (QList<qint64>{7, 8}));
    QCOMPARE(deduped.first().status, QStringLiteral("sent"));
    const QList<AIRunRecord> b{run(7, QStringLiteral("sent"), 5), run(7, QStringLiteral("sending"), 5)};
    // Here the sent copy comes first, so the later sending copy has to lose; mergeRecent applies
    // the same rule before it sorts and cuts.
    QCOMPARE(ai_runs::mergeRecent(b).first().status, QStringLiteral("sent"));
  }

  void recentKeepsTheTwelveNewest() {
    QList<AIRunRecord> runs;
    // 7 and 15 share no factor, so the fifteen runs get each minute from 0 to 14 once, out of
    // order: 7, 14, 6, 13 and so on. Without ties the expected cut is exact.
    for (int i = 1; i <= 15; ++i) runs << run(i, QStringLiteral("sent"), (i * 7) % 15);  // minutes shuffled
    const QList<AIRunRecord> recent = ai_runs::mergeRecent(runs);
    QCOMPARE(recent.size(), 12);
    for (int i = 1; i < recent.size(); ++i) QVERIFY(recent.at(i - 1).updatedAt >= recent.at(i).updatedAt);
    // The three oldest (minutes 0, 1, 2) are gone.
    for (const AIRunRecord &r : recent) QVERIFY(r.updatedAt.time().minute() >= 3);
  }

  void ranking() {
    const QString open = QStringLiteral("open");
    const QList<AIRunRecord> pending{run(1, QStringLiteral("pending_review"), 1),
                                     run(2, QStringLiteral("pending_review"), 9),
                                     run(3, QStringLiteral("pending_review"), 2, open)};
    // Run 3 is older than run 2 (minute 2 against 9) but belongs to the open conversation, so it
    // leads; the rest go newest first.
    QCOMPARE(ids(ai_runs::prioritize(pending, open)), (QList<qint64>{3, 2, 1}));
    // With no conversation open, time alone decides: minutes 9, 2 and 1.
    QCOMPARE(ids(ai_runs::prioritize(pending, {})), (QList<qint64>{2, 3, 1}));
    // Run 2 is in both lists. Its sent copy at minute 50 beats the pending one at minute 9, so it
    // no longer counts as waiting and falls behind run 1, although run 1 is from minute 1.
    const QList<AIRunRecord> recent{run(4, QStringLiteral("sent"), 30, open), run(5, QStringLiteral("failed"), 40),
                                    run(2, QStringLiteral("sent"), 50)};
    // The open conversation first, waiting runs first, newest first; run 2 merged into its sent copy.
    QCOMPARE(ids(ai_runs::focusCandidates(pending, recent, open)), (QList<qint64>{3, 4, 1, 2, 5}));
    const QList<AIRunRecord> candidates = ai_runs::focusCandidates(pending, recent, open);
    QCOMPARE(ai_runs::focused(candidates, 5)->id, 5);
    // A chosen id that is no longer among the candidates falls back to the first one, as does
    // having no choice; an empty list gives no focus at all.
    QCOMPARE(ai_runs::focused(candidates, 99)->id, 3);
    QCOMPARE(ai_runs::focused(candidates, std::nullopt)->id, 3);
    QVERIFY(!ai_runs::focused({}, 5));
    // Without pending runs the newest recent run of the open conversation, else the newest.
    QCOMPARE(ai_runs::focusCandidates({}, recent, open).first().id, 4);
    QCOMPARE(ai_runs::focusCandidates({}, recent, QStringLiteral("other")).first().id, 2);
  }

  void parseListSkipsWhatIsNoRun() {
    // One bad element does not spoil the list: those that are no run are skipped and the others
    // keep their order.
    const json::value v = json::parse(R"([{"id":1},{},"x",null,{"id":2,"status":"sent"}])");
    QCOMPARE(ids(ai_runs::parseList(&v)), (QList<qint64>{1, 2}));
    // A lone run object is not taken as a list of one, and a null pointer, as for an absent field,
    // also reads as empty.
    const json::value notAList = json::parse(R"({"id":1})");
    QVERIFY(ai_runs::parseList(&notAList).isEmpty());
    QVERIFY(ai_runs::parseList(nullptr).isEmpty());
  }

  void preview_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("delay");
    // Ends in a comma, so another field must follow. The row that uses it starts from a QByteArray
    // because two plain character pointers cannot be added.
    const char *base = R"("id":1,"conversation_id":"c-1","suggestion_text":"sugg",)";
    // The run also has a planned time, yet the error wins, is trimmed, and carries no delay.
    QTest::newRow("send error first")
        << QByteArray(R"({"id":1,"status":"waiting_send","planned_send_at":"2026-03-01T10:00:00Z","send_error":" boom "})")
        << int(ai_runs::Preview::SendError) << "boom" << qint64(0);
    // The customer message is present too but gives way to the plan, whose time becomes the text
    // while the delay travels separately in seconds.
    QTest::newRow("planned send with its delay")
        << QByteArray(R"({"id":1,"status":"waiting_send","planned_send_at":"2026-03-01T10:00:00Z","humanized_delay_seconds":45,"conversation_preview":{"latest_customer_message":"m"}})")
        << int(ai_runs::Preview::Scheduled) << "2026-03-01 10:00:00" << qint64(45);
    QTest::newRow("planned send without delay")
        << QByteArray(R"({"id":1,"status":"waiting_send","planned_send_at":"2026-03-01T10:00:00Z","humanized_delay_seconds":0})")
        << int(ai_runs::Preview::Scheduled) << "2026-03-01 10:00:00" << qint64(0);
    // The status alone does not make a scheduled preview: without a planned time the choice moves
    // on to the customer message.
    QTest::newRow("waiting without a plan: the message")
        << QByteArray(R"({"id":1,"status":"waiting_send","conversation_preview":{"latest_customer_message":"m"}})")
        << int(ai_runs::Preview::CustomerMessage) << "m" << qint64(0);
    // The conversation id is also set, so this row shows that the suggestion comes before it.
    QTest::newRow("the suggestion") << QByteArray("{") + base + R"("status":"sent"})"
                                    << int(ai_runs::Preview::Suggestion) << "sugg" << qint64(0);
    QTest::newRow("the conversation id") << QByteArray(R"({"id":1,"conversation_id":"c-1"})")
                                         << int(ai_runs::Preview::ConversationId) << "c-1" << qint64(0);
  }
  void preview() {
    QFETCH(QByteArray, wire);
    const ai_runs::Preview p = ai_runs::preview(runOf(wire.constData()));
    QTEST(int(p.kind), "kind");
    QTEST(p.text, "text");
    QTEST(p.delaySeconds, "delay");
  }

  void knowledgeChips_data() {
    QTest::addColumn<int>("titles");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("last");
    // Five titles are shown wide and three compact, and the rest become one extra chip: 7 - 5
    // gives "+2" and 7 - 3 gives "+4".
    QTest::newRow("7 wide: 5 and +2") << 7 << false << 5 << "+2";
    QTest::newRow("7 compact: 3 and +4") << 7 << true << 3 << "+4";
    // Exactly at the limit nothing is left over, so the last chip is a title and no "+0" appears.
    QTest::newRow("5 wide: all") << 5 << false << 5 << "t5";
    QTest::newRow("none") << 0 << false << 0 << "";
  }
  void knowledgeChips() {
    QFETCH(int, titles);
    QFETCH(bool, compact);
    QStringList list;
    for (int i = 1; i <= titles; ++i) list << QStringLiteral("t%1").arg(i);
    // The rule in ai_runs splits the titles, and AIReviewTexts adds the "+N" chip. The shown count
    // is therefore read from the first and the last chip from the second.
    const QStringList chips = AIReviewTexts().hitChips(list, compact);
    QTEST(int(ai_runs::hitChips(list, compact).shown.size()), "shown");
    // last() must not be called on an empty list, which the row without titles produces.
    QTEST(chips.isEmpty() ? QString() : chips.last(), "last");
    // The limit itself is not compact, and a fractional width is compared as it is: rounding 379.5
    // up to 380 would give the wrong layout.
    QCOMPARE(ai_runs::isCompact(379.5), true);
    QCOMPARE(ai_runs::isCompact(380), false);
  }

  void stripsTheExceptionPrefix() {
    // Spaces before the prefix do not hide it, and what remains is trimmed. In the next check the
    // same word stands in the middle of the message and is left alone.
    QCOMPARE(ai_runs::stripExceptionPrefix(QStringLiteral("  Exception:  服务繁忙 ")), QStringLiteral("服务繁忙"));
    QCOMPARE(ai_runs::stripExceptionPrefix(QStringLiteral("获取失败: Exception: x")),
             QStringLiteral("获取失败: Exception: x"));
  }

  // Each status's label, footer and hint, in both languages; an unknown status says its word.
  void wordsByStatus_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QString>("footerIcon");
    QTest::newRow("sent") << false << "sent" << "已发送" << "已发送，禁止重复发送" << "check_circle";
    QTest::newRow("failed en") << true << "failed" << "Failed" << "Failed record" << "error";
    QTest::newRow("waiting en") << true << "waiting_send" << "Humanized Delay" << "Humanized delay" << "schedule_send";
    QTest::newRow("sending") << false << "sending" << "发送中" << "服务端发送中" << "outbox";
    QTest::newRow("rejected en") << true << "rejected" << "Rejected" << "Rejected record" << "block";
    // The footer is looked up by status alone, so pending_review gives the words for a record that
    // cannot be acted on.
    QTest::newRow("pending, not this operator's") << false << "pending_review" << "待审核" << "当前记录不可操作"
                                                  << "lock";
    QTest::newRow("approved en") << true << "approved" << "Approved" << "Read-only record" << "lock";
    // An unknown status is shown as its own word in the label, while the footer and icon fall back
    // to the read-only ones that approved also uses.
    QTest::newRow("unknown word") << true << "paused" << "paused" << "Read-only record" << "lock";
  }
  void wordsByStatus() {
    QFETCH(bool, english);
    QFETCH(QString, status);
    // Must be set before the lookups and stay in scope through them. The last row is English, and
    // linesInBothLanguages expects Chinese at its start, so the setting has to end with this
    // object.
    const UiLanguage language(english);
    const AIReviewTexts t;
    QTEST(t.statusLabel(status), "label");
    QTEST(t.footerLabel(status), "footer");
    QTEST(t.footerIcon(status), "footerIcon");
    // The hint and the explanation are checked only for being there, which also covers the unknown
    // status.
    QVERIFY(!t.hintTitle(status).isEmpty());
    QVERIFY(!t.footerExplanation(status).isEmpty());
  }

  void linesInBothLanguages() {
    // Created before the switch to English and used on both sides of it, so the texts must look up
    // the language at each call and not keep the one they were built under.
    const AIReviewTexts t;
    QCOMPARE(t.previewLine(ai_runs::Preview::Scheduled, QStringLiteral("2026-03-01 10:00:00"), 45),
             QStringLiteral("计划发送：2026-03-01 10:00:00，延迟 45 秒"));
    QCOMPARE(t.timeLine(QStringLiteral("T"), true), QStringLiteral("计划时间 T"));
    // A blank name falls back to the conversation id with a word before it; further down, a real
    // name is shown without the id.
    QCOMPARE(t.shortTitle(QStringLiteral(" "), QStringLiteral("c-1")), QStringLiteral("会话 c-1"));
    QCOMPARE(t.conversationBadge({}), QStringLiteral("当前会话"));
    const UiLanguage english(true);
    QCOMPARE(t.previewLine(ai_runs::Preview::Scheduled, QStringLiteral("2026-03-01 10:00:00"), 45),
             QStringLiteral("Scheduled send: 2026-03-01 10:00:00, delayed by 45s"));
    // A delay of 0 leaves out the whole delay part, so the line does not end in "delayed by 0s".
    QCOMPARE(t.previewLine(ai_runs::Preview::Scheduled, QStringLiteral("X"), 0), QStringLiteral("Scheduled send: X"));
    QCOMPARE(t.timeLine(QStringLiteral("T"), true), QStringLiteral("Planned at T"));
    QCOMPARE(t.shortTitle(QStringLiteral("Ann"), QStringLiteral("c-1")), QStringLiteral("Ann"));
    QCOMPARE(t.conversationBadge(QStringLiteral("c-1")), QStringLiteral("Conversation c-1"));
  }
};

// Starts the tests with a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, so the moc output has to be included after it for its meta-object code to be built.
QTEST_GUILESS_MAIN(AIReviewRulesTest)
#include "tst_ai_review_rules.moc"
