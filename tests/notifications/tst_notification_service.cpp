// The toast service: stable ids, payload texts, what a toast shows under each setting, the
// per-conversation cap, the primary-window rule, test toasts and taps.
#include <QRegularExpression>
#include <QTest>

#include "../auth/auth_test_util.h"
#include "core/services/notification_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/shared_result.h"
#include "test_clock.h"
#include "test_language.h"

using authtest::run;

namespace {

// Spins the event loop until the call has ended or five seconds have passed. True means that the
// call ended, not that it succeeded; a failure is read from out->error.
bool settled(const std::shared_ptr<authtest::Outcome<bool>> &out) {
  return QTest::qWaitFor([&] { return out->settled; }, 5000);
}

// The member order matters: service is built from facility and clock, so it is declared after them
// and destroyed before them.
struct Service {
  TestClock clock;
  RecordingToastFacility facility;
  // Read through the service's lambda, so a test can set it before a show. True is the primary
  // window, false a child window whose toasts are skipped, and nullopt a window not prepared yet,
  // which fails the call.
  std::optional<bool> primary = true;
  NotificationService service{facility, clock, [this] { return primary; }};

  std::shared_ptr<authtest::Outcome<bool>> show(const QString &messageId, const QString &conversation,
                                                AppSettings settings = {}, const QString &content = QStringLiteral("hi")) {
    // A second apart, as messages come: no storm (its summary has a test of its own).
    clock.advance(NotificationService::kBurstWindowMs);
    NotificationService::MessageToast t;
    t.accountName = QStringLiteral("Shop A");
    t.content = content;
    t.conversationId = conversation;
    t.messageId = messageId;
    t.settings = settings;
    t.title = QStringLiteral("Lin 发来新私信");
    t.accountId = QStringLiteral("7");
    return run(service.showMessageNotification(std::move(t)));
  }
};

// Records like RecordingToastFacility; a show or a cancel may be held until the test lets the
// held calls go, as a desktop that answers later would. A call not held is answered at once
// (startShow, startCancel) unless `tasksOnly`, which makes every call a task as show and
// cancel do.
class GatedToastFacility final : public ToastFacility {
 public:
  // A held toast cannot be finished at once, so that case hands back the task of show(). tasksOnly
  // takes the same way with nothing held, which gives the caller a task to await for a call that
  // would otherwise be answered directly.
  std::optional<QCoro::Task<void>> startShow(ToastContent &&toast) override {
    if (tasksOnly || holdShow) return show(std::move(toast));
    return record.startShow(std::move(toast));
  }
  std::optional<QCoro::Task<void>> startCancel(quint32 id) override {
    if (tasksOnly || holdCancel) return cancel(id);
    return record.startCancel(id);
  }
  QCoro::Task<void> initialize(ToastIdentity identity,
                               std::function<void(const ToastActivation &)> onActivation) override {
    co_await record.initialize(std::move(identity), std::move(onActivation));
  }
  // The wait comes before the recording, so a held toast is absent from record.shown until its
  // gate opens, and a failure set on the record also arrives after the wait.
  QCoro::Task<void> show(ToastContent toast) override {
    if (holdShow) co_await SharedDone::wait(gate());
    co_await record.show(std::move(toast));
  }
  QCoro::Task<void> cancel(quint32 id) override {
    if (holdCancel) co_await SharedDone::wait(gate());
    co_await record.cancel(id);
  }
  std::optional<ToastActivation> launchActivation() override { return std::nullopt; }
  // Lets every held call go; true when there was one.
  bool releaseHeld() {
    // The gates are moved out before any is completed. If a resumed caller asks for a new gate, it
    // lands in the emptied member and not in the vector being walked here.
    auto held = std::exchange(_gates, {});
    for (const auto &g : held) g->complete(true);
    return !held.empty();
  }

  RecordingToastFacility record;
  bool holdShow = false;
  bool holdCancel = false;
  bool tasksOnly = false;

 private:
  // Each held call gets a gate of its own. The pointer returned lives in the waiting coroutine
  // until its co_await ends, so the gate outlasts its removal from the list.
  std::shared_ptr<SharedDone> gate() { return _gates.emplace_back(std::make_shared<SharedDone>()); }
  std::vector<std::shared_ptr<SharedDone>> _gates;
};

// One toast of a sequence below.
struct ToastStep {
  QString messageId;
  QString conversation;  // "-": none
  QString title;
  QString content;
  // False makes a toast without a tap payload.
  bool includePayload = true;
};

// What a service showed, cancelled and counted, and how each toast's call ended.
struct Seen {
  QList<ToastContent> shown;
  QList<quint32> cancelled;
  // Holds "ok" or "failed" for each step that ended. A run that times out stops early and leaves
  // fewer entries than there were steps.
  QStringList outcomes;
  // Both tables are keyed by conversation id and filled after the last step.
  QHash<QString, QList<quint32>> ids;
  QHash<QString, QStringList> lines;
};

// A toast line as the white-space pattern, the trim and the cut by characters make it.
QString patternLine(const QString &text) {
  // Without the Unicode option \s matches ASCII white space alone, while trimmed() strips Unicode
  // white space as well. An ideographic space therefore stays inside a line, even doubled, but
  // goes at the ends.
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  QString line = text;
  line.replace(spaces, QStringLiteral(" "));
  line = line.trimmed();
  // Counts characters and not UTF-16 units, so a cut cannot split a surrogate pair. 120 characters
  // are kept; 121 become 117 and three dots, which is 120 again.
  const QList<uint> chars = line.toUcs4();
  return chars.size() <= 120 ? line
                             : QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), 117) + "...";
}

}  // namespace

// The steps column and its QFETCH go through Qt's meta-type system, which this declaration serves.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<ToastStep>)

class NotificationServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void stableIds_data() {
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("abc") << "abc" << quint32(102006619);
    // The expected value is the id made with the clock at 0. The test asks again with the clocks
    // 123 and 999999, so an id taken from the clock, as an empty message id gets, would not match.
    QTest::newRow("one blank is hashed") << " " << NotificationService::stableId(QStringLiteral(" "), 0);
  }
  void stableIds() {
    QFETCH(QString, messageId);
    QFETCH(quint32, expected);
    QCOMPARE(NotificationService::stableId(messageId, 123), expected);
    QCOMPARE(NotificationService::stableId(messageId, 999'999), expected);  // not from the clock
    QVERIFY(NotificationService::stableId(messageId, 0) < (1u << 29));
  }

  void anEmptyIdTakesTheClock() {
    // The clock value modulo 2^31 is 1915925115. That lies above 2^29, the limit that hashed ids
    // stay below, so an id from the clock may be larger than a hashed one.
    QCOMPARE(NotificationService::stableId(QString(), 1'765'000'000'123LL), quint32(1'765'000'000'123LL % (1LL << 31)));
  }

  void payloadTexts_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QStringList>("fields");  // message, conversation, account name, account id, category
    QTest::newRow("all five") << "m1|c1|Shop A|7|system" << true << QStringList{"m1", "c1", "Shop A", "7", "system"};
    QTest::newRow("only the message id") << "m1" << true << QStringList{"m1", "", "", "", ""};
    QTest::newRow("pieces trimmed, a sixth ignored")
        << " m1 | c1 ||7 | x |extra" << true << QStringList{"m1", "c1", "", "7", "x"};
    QTest::newRow("blank") << "   " << false << QStringList();
    // The message id is the one piece a payload cannot do without: with it blank nothing decodes,
    // though the other four are filled. Any of the others may be missing and is then empty.
    QTest::newRow("blank first piece") << " |c1|a|7|system" << false << QStringList();
  }
  void payloadTexts() {
    QFETCH(QString, raw);
    QFETCH(bool, decodes);
    QFETCH(QStringList, fields);
    const std::optional<NotificationTapPayload> p = NotificationTapPayload::fromRaw(raw);
    QCOMPARE(p.has_value(), decodes);
    // Rows that must not decode have no fields to compare, and p holds nothing to read.
    if (!p) return;
    QCOMPARE((QStringList{p->messageId, p->conversationId, p->accountName, p->accountId, p->category}), fields);
  }

  void barsTravelAsSlashes() {
    // encode takes account id, account name, category, conversation and message, while the text
    // begins with the message and ends with the category. Decoding does not turn a slash back into
    // a bar, so "A|B" returns as "A/B".
    const QString text = NotificationTapPayload::encode(QStringLiteral(" 7 "), QStringLiteral("A|B"),
                                                        QStringLiteral("sys|tem"), QStringLiteral("c|1"),
                                                        QStringLiteral("m|1"));
    QCOMPARE(text, QStringLiteral("m/1|c/1|A/B|7|sys/tem"));
    QCOMPARE(NotificationTapPayload::fromRaw(text)->accountName, QStringLiteral("A/B"));
  }

  // The payload text is the five pieces joined by bars, each piece's bars made slashes, the
  // message id as it comes and the others trimmed (the plain join below is the reference).
  void payloadEncodingIsTheJoin_data() {
    QTest::addColumn<QStringList>("pieces");  // account id, account name, category, conversation, message
    QTest::newRow("plain") << QStringList{"7", "Shop A", "system", "c1", "m1"};
    QTest::newRow("bars everywhere") << QStringList{"|7|", "A||B", "|", "c|1|", "|m|1"};
    QTest::newRow("spaces around") << QStringList{" 7 ", "  Shop A ", "\tsys ", " c1\n", " m1 "};
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""};
    // Here " | " is trimmed to a bar and becomes a slash, and the other pieces come out empty, so
    // the whole text is "|/|||".
    QTest::newRow("null and blank") << QStringList{QString(), "   ", QString(), " | ", QString()};
    QTest::newRow("wide text") << QStringList{"账号", " 店铺|甲 ", "分类", "会话😀|", "消息 | 一"};
    QTest::newRow("a long id") << QStringList{"7", "Shop", "", "c1", QString(300, u'x') + u'|'};
  }
  void payloadEncodingIsTheJoin() {
    QFETCH(QStringList, pieces);
    // Takes its text by value, because QString::replace changes the string in place and the
    // fetched pieces must reach encode as they were.
    auto barless = [](QString t) { return t.replace(u'|', u'/'); };
    // The indexes turn encode's argument order into the order of the text. The row with spaces
    // around gives " m1 |c1|Shop A|7|sys", the message id keeping its blanks.
    const QString expected = QStringList{barless(pieces[4]), barless(pieces[3].trimmed()), barless(pieces[1].trimmed()),
                                         barless(pieces[0].trimmed()), barless(pieces[2].trimmed())}
                                 .join(u'|');
    QCOMPARE(NotificationTapPayload::encode(pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]), expected);
  }

  void whatAToastShows_data() {
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("groupKey");
    QTest::newRow("preview, sound, grouped") << true << true << true << "  hello  " << "hello" << false << "c-1";
    QTest::newRow("blank text") << true << true << true << "   " << "你收到了一条新消息" << false << "c-1";
    // Covers two settings at once: with the preview off the text gives way to the general
    // sentence, and with grouping off the group key is empty.
    QTest::newRow("preview off") << false << true << false << "secret" << "你收到了一条新消息" << false << "";
    QTest::newRow("sound off") << true << false << true << "hello" << "hello" << true << "c-1";
  }
  void whatAToastShows() {
    QFETCH(bool, preview);
    QFETCH(bool, sound);
    QFETCH(bool, group);
    QFETCH(QString, content);
    QFETCH(QString, body);
    QFETCH(bool, silent);
    QFETCH(QString, groupKey);
    Service s;
    AppSettings settings;
    settings.notificationShowPreview = preview;
    settings.notificationSound = sound;
    // The gentle sound is expected as the Mail event. With sound off the toast names the Default
    // event and is marked silent, so the chosen sound plays no part.
    settings.notificationSoundFile = NotificationSound::gentle;
    settings.notificationGroupMessages = group;
    QVERIFY(settled(s.show(QStringLiteral("abc"), QStringLiteral("c-1"), settings, content)));
    QCOMPARE(s.facility.shown.size(), 1);
    const ToastContent &t = s.facility.shown.first();
    QCOMPARE(t.id, quint32(102006619));
    QCOMPARE(t.title, QStringLiteral("Lin 发来新私信"));
    QCOMPARE(t.body, body);
    QCOMPARE(t.accountLine, QStringLiteral("Shop A"));
    QCOMPARE(t.silent, silent);
    QCOMPARE(t.soundEvent, silent ? QStringLiteral("ms-winsoundevent:Notification.Default")
                                  : QStringLiteral("ms-winsoundevent:Notification.Mail"));
    QCOMPARE(t.groupKey, groupKey);
    // No category is set, so the payload ends in a bar with nothing after it.
    QCOMPARE(t.payload.value_or(QString()), QStringLiteral("abc|c-1|Shop A|7|"));
    QCOMPARE(s.facility.identity->appUserModelId, QStringLiteral("Ravovod.ZazIzoVI.Workstation.1"));
  }

  // The toast made at once (startMessageNotification) shows, cancels and counts what the
  // awaited path shows, cancels and counts, toast by toast, with the facility answering at
  // once, holding its shows or its cancels, or failing; and it makes no task for a toast of a
  // set-up service whose facility answers at once. The awaited path meets a facility whose
  // every call is a task; the path made at once, one that shows and cancels at once.
  void aToastMadeAtOnceIsTheAwaitedToast_data() {
    QTest::addColumn<QList<ToastStep>>("steps");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("facility");  // "ready", "held show", "held cancel", "failing show", "failing cancel"
    // m1 to m8 go to c1, where the seventh and eighth pass the cap of six and close m1 and m2.
    // Each later step adds a special case: a repeated id, blank texts with a padded conversation
    // id, no conversation, no payload, and an empty message id with a text longer than a line
    // holds.
    QList<ToastStep> eight;
    for (int i = 1; i <= 8; ++i)
      eight.append({QStringLiteral("m%1").arg(i), QStringLiteral("c1"), QStringLiteral("Lin 发来新私信"),
                    QStringLiteral("hi   there %1").arg(i)});
    eight.append({QStringLiteral("m8"), QStringLiteral("c1"), QStringLiteral("Lin"), QStringLiteral("again")});
    eight.append({QStringLiteral("x1"), QStringLiteral(" c2 "), QStringLiteral("  "), QStringLiteral("  ")});
    eight.append({QStringLiteral("x2"), QStringLiteral("-"), QStringLiteral("No conversation"), QStringLiteral("a")});
    eight.append({QStringLiteral("x3"), QStringLiteral("c1"), QStringLiteral("No payload"), QStringLiteral("b"), false});
    eight.append({QString(), QStringLiteral("c3"), QStringLiteral("No id"), QString(200, u'长')});
    for (const char *facility : {"ready", "held show", "held cancel", "failing show", "failing cancel"}) {
      QTest::addRow("%s, preview, sound, grouped", facility) << eight << true << true << true << facility;
      QTest::addRow("%s, preview off, silent, not grouped", facility) << eight << false << false << false << facility;
    }
  }
  void aToastMadeAtOnceIsTheAwaitedToast() {
    QFETCH(QList<ToastStep>, steps);
    QFETCH(bool, preview);
    QFETCH(bool, sound);
    QFETCH(bool, group);
    QFETCH(QString, facility);
    AppSettings settings;
    settings.notificationShowPreview = preview;
    settings.notificationSound = sound;
    settings.notificationSoundFile = NotificationSound::chime;
    settings.notificationGroupMessages = group;
    // Makes a new toast for each step of each run, because the service takes the toast by move.
    // For "-" the conversation id keeps its default.
    auto toastOf = [&](const ToastStep &step) {
      NotificationService::MessageToast t;
      t.accountName = QStringLiteral("Shop A");
      t.content = step.content;
      if (step.conversation != QStringLiteral("-")) t.conversationId = step.conversation;
      t.messageId = step.messageId;
      t.title = step.title;
      t.accountId = QStringLiteral("7");
      t.badgeCount = 3;
      t.includePayload = step.includePayload;
      return t;
    };
    // Plays the steps on a fresh clock, facility and service, so the two runs share no state. Both
    // clocks are advanced alike, which lets the step without a message id, whose toast id comes
    // from the clock, compare equal.
    auto runAll = [&](bool atOnce, bool *taskMadeWhenReady) {
      TestClock clock;
      GatedToastFacility gated;
      // The awaited road as it was: every call of the facility a task of its own.
      gated.tasksOnly = !atOnce;
      gated.holdShow = facility == QStringLiteral("held show");
      gated.holdCancel = facility == QStringLiteral("held cancel");
      gated.record.failShow = facility == QStringLiteral("failing show");
      gated.record.failCancel = facility == QStringLiteral("failing cancel");
      NotificationService service{gated, clock, [] { return std::optional<bool>(true); }};
      Seen seen;
      for (const ToastStep &step : steps) {
        clock.advance(NotificationService::kBurstWindowMs);  // no storm
        NotificationService::MessageToast toast = toastOf(step);
        std::shared_ptr<authtest::Outcome<bool>> out;
        if (atOnce) {
          // Read before the call, because the first toast sets the service up and may need a task
          // for that. A task counts against the path made at once when the service was ready
          // beforehand and the facility holds nothing.
          const bool setUp = service.initialized();
          try {
            // An empty result means that the toast is finished, a task that the rest is still to
            // be awaited. Failures may leave this call as an exception or come through the task;
            // both end up in an Outcome, so they compare with the awaited path.
            std::optional<QCoro::Task<void>> rest = service.startMessageNotification(std::move(toast), settings);
            if (rest && setUp && facility != QStringLiteral("held show") && facility != QStringLiteral("held cancel"))
              *taskMadeWhenReady = true;
            out = rest ? run(std::move(*rest)) : run([]() -> QCoro::Task<void> { co_return; }());
          } catch (const std::exception &e) {
            // The text is a parameter, which the coroutine keeps in its frame; a capture would die
            // with the temporary lambda. The co_return after the throw is what makes the lambda a
            // coroutine.
            out = run([](QString error) -> QCoro::Task<void> {
              throw AppException(error);
              co_return;
            }(exceptionText(e)));
          }
        } else {
          toast.settings = settings;
          out = run(service.showMessageNotification(std::move(toast)));
        }
        // The predicate itself opens the gates at each poll, since a held call may reach its gate
        // after the wait has begun. It is met once a gate was opened or the call settled without
        // one; the second wait covers the way from the gate to the end.
        if (!QTest::qWaitFor([&] { return gated.releaseHeld() || out->settled; }, 5000)) return seen;
        if (!QTest::qWaitFor([&] { return out->settled; }, 5000)) return seen;
        seen.outcomes.append(out->error.isEmpty() ? QStringLiteral("ok") : QStringLiteral("failed"));
      }
      seen.shown = gated.record.shown;
      seen.cancelled = gated.record.cancelled;
      for (const QString &c : {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")}) {
        seen.ids.insert(c, service.conversationToastIds(c));
        seen.lines.insert(c, service.conversationLines(c));
      }
      return seen;
    };
    bool taskMade = false;
    const Seen awaited = runAll(false, &taskMade);
    const Seen atOnce = runAll(true, &taskMade);
    QVERIFY(!taskMade);
    // Two runs that timed out at the same step would compare equal, so the number of outcomes is
    // held against the steps first.
    QCOMPARE(atOnce.outcomes.size(), steps.size());
    QCOMPARE(atOnce.outcomes, awaited.outcomes);
    QCOMPARE(atOnce.shown.size(), awaited.shown.size());
    for (qsizetype i = 0; i < awaited.shown.size(); ++i) {
      const ToastContent &a = atOnce.shown.at(i);
      const ToastContent &b = awaited.shown.at(i);
      QCOMPARE(a.id, b.id);
      QCOMPARE(a.title, b.title);
      QCOMPARE(a.body, b.body);
      QCOMPARE(a.accountLine, b.accountLine);
      QCOMPARE(a.soundEvent, b.soundEvent);
      QCOMPARE(a.silent, b.silent);
      QCOMPARE(a.payload, b.payload);
      QCOMPARE(a.groupKey, b.groupKey);
      QCOMPARE(a.badgeCount, b.badgeCount);
    }
    QCOMPARE(atOnce.cancelled, awaited.cancelled);
    QCOMPARE(atOnce.ids, awaited.ids);
    QCOMPARE(atOnce.lines, awaited.lines);
    // The sequence reaches the cap and the fault cases: the comparison is not of nothing.
    if (facility != QStringLiteral("failing show")) {
      QCOMPARE(awaited.shown.size(), steps.size());
      QCOMPARE(awaited.ids.value(QStringLiteral("c1")).size(), NotificationService::kToastsPerConversation);
      // The two closed toasts are m1 and m2. The repeated m8 takes no new slot, and x3, sent to c1
      // without a payload, closes nothing either, or there would be a third.
      if (facility != QStringLiteral("failing cancel")) QCOMPARE(awaited.cancelled.size(), 2);
    } else {
      QVERIFY(awaited.shown.isEmpty());
      // Each step must have failed, so the equal outcomes above mean that both paths report the
      // failure and neither swallows it.
      QVERIFY(!awaited.outcomes.contains(QStringLiteral("ok")));
    }
  }

  void nothingWhenDisabledOrNotPrimary_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("notifications off") << "off";
    QTest::newRow("child window") << "child";
  }
  void nothingWhenDisabledOrNotPrimary() {
    QFETCH(QString, window);
    Service s;
    AppSettings settings;
    if (window == QLatin1String("off")) settings.notificationEnabled = false;
    if (window == QLatin1String("child")) s.primary = false;
    // A skipped toast is not a hanging one: the call must still end. The test toast obeys the same
    // two conditions as a message.
    QVERIFY(settled(s.show(QStringLiteral("m1"), QStringLiteral("c1"), settings)));
    QVERIFY(settled(run(s.service.showTestNotification(settings))));
    QVERIFY(s.facility.shown.isEmpty());
  }

  void anUnpreparedWindowFails() {
    Service s;
    // An unknown window is not treated as a child window. The call fails with a message instead of
    // ending quietly.
    s.primary = std::nullopt;
    const auto out = s.show(QStringLiteral("m1"), QStringLiteral("c1"));
    QVERIFY(settled(out));
    QVERIFY(out->error.contains(QStringLiteral("MultiWindowService 尚未准备当前窗口作用域")));
  }

  void theSeventhToastOfAConversationClosesTheFirst() {
    Service s;
    // m7 is one over the cap of six and closes m1. The toast of the other conversation counts
    // separately, and m7 shown again keeps its slot, so m1 stays the single cancel.
    for (int i = 1; i <= 7; ++i) QVERIFY(settled(s.show(QStringLiteral("m%1").arg(i), QStringLiteral("c1"))));
    QVERIFY(settled(s.show(QStringLiteral("x1"), QStringLiteral("other"))));
    QVERIFY(settled(s.show(QStringLiteral("m7"), QStringLiteral("c1"))));  // the same toast again: no new slot
    QCOMPARE(s.facility.cancelled, QList<quint32>{NotificationService::stableId(QStringLiteral("m1"), 0)});
    QCOMPARE(s.service.conversationToastIds(QStringLiteral("c1")).size(), 6);
    QCOMPARE(s.service.conversationToastIds(QStringLiteral("other")).size(), 1);
    // Fewer lines are kept than toasts, five against six. The newest comes last and joins the
    // title and the text.
    QCOMPARE(s.service.conversationLines(QStringLiteral("c1")).size(), 5);
    QCOMPARE(s.service.conversationLines(QStringLiteral("c1")).last(), QStringLiteral("Lin 发来新私信：hi"));
  }

  // A storm across conversations (100 messages of ten conversations in 1.4 s): five toasts
  // stand on their own, the rest is one summary toast, replaced in place at most every
  // 250 ms, counting the burst's messages, with the newest message's line and payload and a
  // single sound; a quiet second later a message has its own toast again.
  void aStormBecomesOneSummaryToast_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese") << false << "100 条新消息";
    QTest::newRow("English") << true << "100 new messages";
  }
  void aStormBecomesOneSummaryToast() {
    QFETCH(bool, english);
    QFETCH(QString, title);
    const UiLanguage language(english);
    Service s;
    AppSettings settings;
    settings.notificationSoundFile = NotificationSound::chime;
    // Calls the service directly, since Service::show moves the clock on by a whole burst window
    // and no storm would build up.
    auto message = [&](int i) {
      NotificationService::MessageToast t;
      t.accountName = QStringLiteral("Shop A");
      t.content = QStringLiteral("hi %1").arg(i);
      t.conversationId = QStringLiteral("c%1").arg(i % 10);
      t.messageId = QStringLiteral("m%1").arg(i);
      t.settings = settings;
      t.title = QStringLiteral("Lin %1").arg(i % 10);
      t.accountId = QStringLiteral("7");
      return settled(run(s.service.showMessageNotification(std::move(t))));
    };
    // 100 messages 14 ms apart take 1400 ms. Conversations repeat after ten messages, so the five
    // toasts that stand on their own belong to c0 to c4.
    for (int i = 0; i < 100; ++i) {
      s.clock.advance(14);
      QVERIFY(message(i));
    }
    s.clock.advance(NotificationService::kSummaryRefreshMs);  // the last refresh comes due
    // A reference to the facility's own list, so it also holds the toast shown after the storm;
    // the checks at the end rely on that.
    const QList<ToastContent> &shown = s.facility.shown;
    for (int i = 0; i < NotificationService::kBurstToasts; ++i) {
      QCOMPARE(shown.at(i).id, NotificationService::stableId(QStringLiteral("m%1").arg(i), 0));
      QVERIFY(!shown.at(i).silent);
    }
    QList<ToastContent> summaries = shown.mid(NotificationService::kBurstToasts);
    QVERIFY(summaries.size() >= 2);
    // With a refresh each 250 ms, 1400 / 250 is 5 in whole numbers. The 2 leaves room for the
    // first summary and the last refresh, so at most seven pass.
    QVERIFY2(summaries.size() <= 1400 / NotificationService::kSummaryRefreshMs + 2, qPrintable(QString::number(summaries.size())));
    for (const ToastContent &t : std::as_const(summaries)) QCOMPARE(t.id, NotificationService::kSummaryToastId);
    QVERIFY(!summaries.first().silent);
    QCOMPARE(summaries.first().soundEvent, NotificationService::soundEvent(NotificationSound::chime));
    for (qsizetype i = 1; i < summaries.size(); ++i) QVERIFY(summaries.at(i).silent);
    // The count includes the toasts already standing on their own: the first summary comes with
    // the sixth message and says 6, and the last one says 100.
    QCOMPARE(summaries.first().title, english ? QStringLiteral("6 new messages") : QStringLiteral("6 条新消息"));
    QCOMPARE(summaries.last().title, title);
    QCOMPARE(summaries.last().body, QStringLiteral("Lin 9：hi 99"));
    QCOMPARE(NotificationTapPayload::fromRaw(*summaries.last().payload)->messageId, QStringLiteral("m99"));
    QCOMPARE(NotificationTapPayload::fromRaw(*summaries.last().payload)->conversationId, QStringLiteral("c9"));
    // Folded messages are not counted as toasts of their conversations.
    QCOMPARE(s.service.conversationToastIds(QStringLiteral("c9")).size(), 0);
    QCOMPARE(s.service.conversationToastIds(QStringLiteral("c1")).size(), 1);

    // Over: the next message stands on its own.
    const qsizetype before = shown.size();
    s.clock.advance(NotificationService::kBurstWindowMs);
    QVERIFY(message(100));
    QCOMPARE(shown.size(), before + 1);
    QCOMPARE(shown.last().id, NotificationService::stableId(QStringLiteral("m100"), 0));
    QVERIFY(!shown.last().silent);
  }

  // Toasts for ever new conversations (a flood of messages for conversations no list holds)
  // leave no entry for each: the conversations toasted last stay followed, the oldest go.
  void theConversationsFollowedAreBounded() {
    Service s;
    const int bound = NotificationService::kTrackedConversations;
    // Three times the bound is more than the check below lets the service follow, so entries must
    // be dropped along the way.
    for (int i = 0; i < 3 * bound; ++i) {
      QVERIFY(settled(s.show(QStringLiteral("m%1").arg(i), QStringLiteral("c%1").arg(i))));
      // The first conversation gets a toast again late: it is among the newest then.
      if (i == 3 * bound - 10) QVERIFY(settled(s.show(QStringLiteral("again"), QStringLiteral("c0"))));
    }
    // Any count from the bound to twice the bound passes, which leaves open whether the service
    // drops old entries singly or many together.
    QVERIFY2(s.service.trackedConversationCount() <= 2 * bound, qPrintable(QString::number(s.service.trackedConversationCount())));
    QVERIFY(s.service.trackedConversationCount() >= bound);
    // c0 holds just the late toast: its first entry, with m0, was dropped and a new one made. Had
    // it been kept, both ids would be here.
    QCOMPARE(s.service.conversationToastIds(QStringLiteral("c0")),
             QList<quint32>{NotificationService::stableId(QStringLiteral("again"), 0)});
    QVERIFY(s.service.conversationToastIds(QStringLiteral("c1")).isEmpty());
    QCOMPARE(s.service.conversationToastIds(QStringLiteral("c%1").arg(3 * bound - 1)).size(), 1);
  }

  void aFailedCancelIsDropped() {
    Service s;
    s.facility.failCancel = true;
    // The seventh toast needs a cancel, which fails. The call still ends and the list comes down
    // to six, so a failing cancel does not leave a slot taken.
    for (int i = 1; i <= 7; ++i) QVERIFY(settled(s.show(QStringLiteral("m%1").arg(i), QStringLiteral("c1"))));
    QCOMPARE(s.service.conversationToastIds(QStringLiteral("c1")).size(), 6);
  }

  void aFailedShowFailsTheCallAndIsNotCounted() {
    Service s;
    s.facility.failShow = true;
    const auto out = s.show(QStringLiteral("m1"), QStringLiteral("c1"));
    QVERIFY(settled(out));
    QVERIFY(!out->error.isEmpty());
    // A toast that did not appear must take no slot, or the cap would close a visible one too
    // early.
    QVERIFY(s.service.conversationToastIds(QStringLiteral("c1")).isEmpty());
  }

  void aFailedInitialisationIsTriedAgain() {
    Service s;
    s.facility.failInitialize = true;
    const auto failed = s.show(QStringLiteral("m1"), QStringLiteral("c1"));
    QVERIFY(settled(failed));
    QVERIFY(!failed->error.isEmpty());
    QVERIFY(!s.service.initialized());
    s.facility.failInitialize = false;
    // A failed set-up is not remembered as final: the next toast starts it anew, which makes two
    // calls in all. The first toast is not shown afterwards, so one is recorded.
    QVERIFY(settled(s.show(QStringLiteral("m1"), QStringLiteral("c1"))));
    QCOMPARE(s.facility.initializeCalls, 2);
    QCOMPARE(s.facility.shown.size(), 1);
  }

  void testToasts() {
    Service s;
    AppSettings settings;
    settings.notificationSoundFile = NotificationSound::chime;
    QVERIFY(settled(run(s.service.showTestNotification(settings))));
    // The preview uses the sound it is given, ping, and not the chime in the settings. Its toast
    // is the second one shown.
    QVERIFY(settled(run(s.service.previewSound(settings, NotificationSound::ping))));
    // One test toast, one preview and these eight make ten, well past the cap of six that a
    // conversation has.
    for (int i = 0; i < 8; ++i) QVERIFY(settled(run(s.service.showTestNotification(settings))));
    QCOMPARE(s.facility.shown.size(), 10);
    const ToastContent &first = s.facility.shown.first();
    QCOMPARE(first.title, QStringLiteral("测试通知"));
    QCOMPARE(first.body, QStringLiteral("通知功能可用，当前提示音：钟声提示音"));
    QVERIFY(!first.payload);
    QCOMPARE(s.facility.shown.at(1).soundEvent, QStringLiteral("ms-winsoundevent:Notification.IM"));
    QVERIFY(s.facility.cancelled.isEmpty());  // test toasts are never capped
    QVERIFY(s.service.conversationToastIds(QStringLiteral("settings-test")).isEmpty());

    const UiLanguage english(QStringLiteral("en"));
    // The test toast follows the preview setting too: the sentence naming the sound gives way to
    // the general one. Both texts are now in the language set above.
    settings.notificationShowPreview = false;
    QVERIFY(settled(run(s.service.showTestNotification(settings))));
    QCOMPARE(s.facility.shown.last().title, QStringLiteral("Test notification"));
    QCOMPARE(s.facility.shown.last().body, QStringLiteral("You received a new message"));
  }

  void aTapHandsItsPayloadToTheHandler() {
    Service s;
    QList<NotificationTapPayload> taps;
    s.service.setOnNotificationTap([&](NotificationTapPayload p) -> QCoro::Task<void> {
      taps.append(p);
      co_return;
    });
    QVERIFY(settled(s.show(QStringLiteral("m1"), QStringLiteral("c1"))));
    // Names the toast by the id it was shown under, so the payload must be found from that id. The
    // category comes back empty because show() sets none.
    s.facility.activate(NotificationService::stableId(QStringLiteral("m1"), 0));
    QTRY_COMPARE(taps.size(), 1);
    QCOMPARE(taps.first(), (NotificationTapPayload{"m1", "c1", "Shop A", "7", ""}));

    s.service.setOnNotificationTap({});  // the primary window's scope is gone: taps drop
    s.facility.activate(NotificationService::stableId(QStringLiteral("m1"), 0));
    // Nothing signals a dropped tap, so the test leaves 20 ms in which a handler could still run
    // before it looks at the count again.
    QTest::qWait(20);
    QCOMPARE(taps.size(), 1);
  }

  void aLaunchPayloadIsOfferedOnce() {
    Service s;
    // Stands for a program started by a tap on a toast. The first consumePendingTapPayload takes
    // the payload out, so the second finds none; the empty third piece is a missing account name.
    s.facility.launch = ToastActivation{5, QStringLiteral("default"), QStringLiteral("m9|c9||7|system")};
    QVERIFY(settled(run(s.service.initialize())));
    const auto first = s.service.consumePendingTapPayload();
    QVERIFY(first);
    QCOMPARE(first->category, QStringLiteral("system"));
    QVERIFY(!s.service.consumePendingTapPayload());
  }

  void toastLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces folded") << "  a \n\t b  " << "a b";
    QTest::newRow("120 kept") << QString(120, QLatin1Char('x')) << QString(120, QLatin1Char('x'));
    QTest::newRow("121 cut") << QString(121, QLatin1Char('x')) << QString(117, QLatin1Char('x')) + "...";
  }
  void toastLines() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(NotificationService::truncateNotificationLine(text), expected);
  }

  // The line skips the white-space pattern where it cannot change anything: every text gives
  // what the pattern, the trim and the cut by characters give.
  void toastLinesMatchThePattern_data() {
    QTest::addColumn<QString>("text");
    // This character lies outside the 16-bit range and takes two UTF-16 units. The rows with 70
    // and 130 of them tell a limit on characters from one on units: 70 stay whole, 130 are cut.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("single spaces") << "a b c";
    QTest::newRow("two spaces") << "a  b";
    QTest::newRow("space at the ends") << " a b ";
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("line feed") << "a\nb";
    QTest::newRow("carriage return, space") << "a\r b";
    QTest::newRow("no-break space") << QString::fromUtf8("a\u00a0b");
    QTest::newRow("ideographic spaces") << QString::fromUtf8("\u3000\u5ba2\u3000\u3000\u6237\u3000");
    QTest::newRow("line separator") << QString::fromUtf8("a\u2028b");
    QTest::newRow("zero-width space") << QString::fromUtf8("a\u200bb");
    QTest::newRow("Chinese with a space") << QString::fromUtf8("张三 发来新私信：你好 世界");
    QTest::newRow("empty") << "";
    QTest::newRow("only spaces") << "   ";
    QTest::newRow("70 emoji (140 units)") << emoji.repeated(70);
    QTest::newRow("130 emoji") << emoji.repeated(130);
    // The limit applies after the folding: 60 + 3 + 60 = 123 characters fold to 121, which is
    // still one too many, so the line is cut.
    QTest::newRow("121 with a run of spaces") << QString(60, QLatin1Char('x')) + "   " + QString(60, QLatin1Char('y'));
    QTest::newRow("122 with single spaces") << QString(60, QLatin1Char('x')) + " " + QString(61, QLatin1Char('y'));
  }
  void toastLinesMatchThePattern() {
    QFETCH(QString, text);
    QCOMPARE(NotificationService::truncateNotificationLine(text), patternLine(text));
  }

  // Every UTF-16 unit but the surrogates, alone between two letters and doubled: the line is
  // the pattern's (the skip of the pattern misses no white space of either kind).
  void toastLinesMatchThePatternForEveryCharacter() {
    int folded = 0;
    // The counter is an int because a 16-bit one would wrap from 0xffff to 0 and the loop would
    // not end.
    for (int unit = 0; unit <= 0xffff; ++unit) {
      // A lone surrogate is half of a pair and no character of its own.
      if (unit >= 0xd800 && unit <= 0xdfff) continue;
      const QChar c = QChar(char16_t(unit));
      // A single plain space leaves the text as it is, so the doubled form is what shows that a
      // run is folded.
      for (const QString &text : {QStringLiteral("a") + c + QStringLiteral("b"), QStringLiteral("a") + c + c + QStringLiteral("b")}) {
        const QString expected = patternLine(text);
        folded += expected == QStringLiteral("a b");
        // Reports the code unit, since two lines that differ in an invisible character would not
        // tell which one it was.
        if (NotificationService::truncateNotificationLine(text) != expected)
          QFAIL(qPrintable(QStringLiteral("U+%1").arg(unit, 4, 16, QLatin1Char('0'))));
      }
    }
    // ASCII white space is tab, line feed, vertical tab, form feed, carriage return and space.
    // Each is tried single and doubled, which makes 12 texts that must reduce to "a b".
    QVERIFY(folded >= 2 * 6);  // the pattern's white space: the ASCII one at least
  }
};

// No GUI is started: the recording facilities take the desktop's place, and the waits need just an
// event loop.
QTEST_GUILESS_MAIN(NotificationServiceTest)
#include "tst_notification_service.moc"
