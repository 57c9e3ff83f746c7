// The rows the message list is handed: a run put in front of the rows shown (an older page)
// reaches the list a few rows per step of the window clock, each step one insert at the top;
// the message model holds the whole page at once. After every step the list holds a tail of
// the model's rows, each once and in order, and each row's neighbour values (same sender,
// start of a day) are those of the rows the list holds; a page that comes meanwhile joins the
// held rows; handing everything over, removing rows and another conversation end it cleanly.
// Rows let go ahead of a switch leave the list at once and come back with the next batch.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/providers/messages/message_list_model.h"
#include "features/chat/message_list/message_list_pacing.h"
#include "message_row_mirror.h"
#include "test_clock.h"

namespace pacingtest {

constexpr qint64 kDay = 86'400'000;

// `count` messages of ids "<prefix><n>" (n from `first` on), oldest first: senders in runs of
// one to three, a new (UTC) day every five rows.
QList<Message> history(const QString &prefix, int first, int count) {
  QList<Message> out;
  for (int n = first; n < first + count; ++n) {
    MessageFields f;
    f.id = prefix + QString::number(n);
    f.isMe = (n / 2 + n / 3) % 2 == 1;
    f.senderId = f.isMe ? QStringLiteral("me") : QStringLiteral("peer");
    f.timestampMs = 1'700'000'000'000LL / kDay * kDay + qint64(n + 1000) * (kDay / 5) + 60'000;
    f.content = QStringLiteral("row %1").arg(n);
    out << Message(f);
  }
  return out;
}

bool utcDayStarts(qint64 t, std::optional<qint64> previous) { return !previous || t / kDay != *previous / kDay; }

// What a list holding the pacing's rows knows of them: values fetched when a row comes in and
// again only when a change is announced, as a ListView's delegates do; and every signal.
struct ListMirror : MessageRowMirror {
  MessageListPacing &p;

  explicit ListMirror(MessageListPacing &model) : MessageRowMirror(model, false), p(model) {}

  // The list holds the model's last rows, as many as the pacing hands on, each with the
  // values it has among the rows held (the first compares with none).
  bool holdsTailOf(const MessageListModel &m, QString *why) const {
    const int held = p.heldRows();
    if (rows.size() != p.rowCount() || rows.size() + held != m.count()) {
      *why = QStringLiteral("%1 rows in the list, %2 held, %3 in the model").arg(rows.size()).arg(held).arg(m.count());
      return false;
    }
    for (int r = 0; r < rows.size(); ++r) {
      const Message &here = m.at(r + held);
      const Message *above = r > 0 ? &m.at(r + held - 1) : nullptr;
      const bool continues = above && (*above)->senderId == here->senderId && (*above)->isMe == here->isMe;
      const bool starts = utcDayStarts(here->timestampMs, above ? std::optional<qint64>((*above)->timestampMs) : std::nullopt);
      if (rows.at(r).id != here->id || rows.at(r).continues != continues || rows.at(r).startsDay != starts) {
        *why = QStringLiteral("row %1: held %2 continues=%3 startsDay=%4, due %5 continues=%6 startsDay=%7")
                   .arg(r).arg(rows.at(r).id).arg(rows.at(r).continues).arg(rows.at(r).startsDay)
                   .arg(here->id).arg(continues).arg(starts);
        return false;
      }
    }
    return true;
  }
};

struct Fixture {
  TestClock clock;
  MessageListModel model{clock};
  MessageListPacing pacing;
  ListMirror list{pacing};
  QAbstractItemModelTester tester{&pacing, QAbstractItemModelTester::FailureReportingMode::QtTest};
  explicit Fixture(int rowsPerStep) {
    model.setStartsDayOf(&utcDayStarts);
    pacing.setRowsPerStep(rowsPerStep);
    pacing.setSource(&model, clock);
  }
  void show(const QString &conversation, const QList<Message> &rows) {
    model.schedule(conversation, rows);
    model.flush();
  }
};

}  // namespace pacingtest

using namespace pacingtest;

class MessageListPacingTest : public QObject {
  Q_OBJECT

 private slots:
  void aRunInFrontIsHandedOverAFewRowsPerStep_data() {
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("perStep");
    QTest::addColumn<QStringList>("inserts");  // after the first list, in order
    QTest::newRow("a page of 20, four a step")
        << 30 << 20 << 4 << QStringList{"insert 0-3", "insert 0-3", "insert 0-3", "insert 0-3", "insert 0-3"};
    QTest::newRow("a page of 20, three a step: the last step is shorter")
        << 30 << 20 << 3
        << QStringList{"insert 0-2", "insert 0-2", "insert 0-2", "insert 0-2", "insert 0-2", "insert 0-2", "insert 0-1"};
    QTest::newRow("a run of one step goes in at once") << 30 << 4 << 4 << QStringList{"insert 0-3"};
    QTest::newRow("the first rows of an empty list go in at once") << 0 << 20 << 4 << QStringList{"insert 0-19"};
  }
  void aRunInFrontIsHandedOverAFewRowsPerStep() {
    QFETCH(int, shown);
    QFETCH(int, page);
    QFETCH(int, perStep);
    QFETCH(QStringList, inserts);
    Fixture f(perStep);
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), page, shown));
    f.list.log.clear();
    QString why;
    // The whole page is in the model at once; the list has what one step hands on at most.
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 0, page + shown));
    QCOMPARE(f.model.count(), page + shown);
    QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(why));
    for (int step = 0; step < inserts.size() + 2; ++step) {
      const int held = f.pacing.heldRows();
      f.clock.advance(MessageListPacing::kStepMs);
      QCOMPARE(f.pacing.heldRows(), std::max(0, held - perStep));
      QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(why)));
    }
    QCOMPARE(f.list.log, inserts);
    QCOMPARE(f.pacing.heldRows(), 0);
  }

  // A page that comes while one is being handed over joins the held rows: the list is handed
  // the rows next to its top first, and ends with every row once, in order.
  void aPageThatComesMeanwhileJoinsTheHeldRows() {
    Fixture f(4);
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 40, 30));
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 20, 50));
    f.clock.advance(MessageListPacing::kStepMs);
    f.clock.advance(MessageListPacing::kStepMs);
    QCOMPARE(f.pacing.heldRows(), 12);
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 0, 70));
    QCOMPARE(f.pacing.heldRows(), 32);
    QString why;
    QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(why));
    // A row arriving at the end meanwhile goes straight in.
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 0, 71));
    QCOMPARE(f.list.log.last(), QStringLiteral("insert 38-38"));
    QCOMPARE(f.pacing.heldRows(), 32);
    for (int step = 0; step < 8; ++step) {
      f.clock.advance(MessageListPacing::kStepMs);
      QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(why)));
    }
    QCOMPARE(f.pacing.heldRows(), 0);
    QStringList ids;
    for (const ListMirror::Held &row : std::as_const(f.list.rows)) ids << row.id;
    QStringList due;
    for (const Message &m : history(QStringLiteral("m"), 0, 71)) due << m->id;
    QCOMPARE(ids, due);
  }

  // A page that the message model takes in while one is being handed over (its batch due in
  // the same frame as a step, whichever of the two timers comes first) has that frame to
  // itself: no step goes with it, the next one comes a step later, and the steps then go on
  // one a frame.
  void aPageThatComesMeanwhileHasItsFrameToItself_data() {
    QTest::addColumn<int>("batchDelayMs");  // from the last step to the model's batch being asked
    QTest::newRow("the batch asked for right after a step") << 0;
    QTest::newRow("the batch asked for between two steps") << 7;
  }
  void aPageThatComesMeanwhileHasItsFrameToItself() {
    QFETCH(int, batchDelayMs);
    Fixture f(4);
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 40, 30));
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 20, 50));
    f.clock.advance(MessageListPacing::kStepMs);
    QCOMPARE(f.pacing.heldRows(), 16);
    f.clock.advance(batchDelayMs);
    // The next page, through the model's 16 ms batch.
    f.model.schedule(QStringLiteral("c1"), history(QStringLiteral("m"), 0, 70));
    const int inserts = int(f.list.log.size());
    f.clock.advance(MessageListPacing::kStepMs - batchDelayMs);
    f.clock.advance(batchDelayMs);
    QVERIFY(!f.model.hasPending());
    QCOMPARE(f.model.count(), 70);
    QCOMPARE(f.list.log.size(), inserts);
    QCOMPARE(f.pacing.heldRows(), 36);
    QString why;
    for (int step = 1; f.pacing.heldRows() > 0; ++step) {
      QVERIFY2(step <= 9, "the rows are not all handed over");
      f.clock.advance(MessageListPacing::kStepMs);
      QCOMPARE(f.pacing.heldRows(), std::max(0, 36 - 4 * step));
      QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(why)));
    }
  }

  // What ends the pacing, or changes rows while it runs: the list is left with the model's
  // rows (or a tail of them), and no step comes after the held rows are gone.
  void heldRowsEndCleanly_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("heldAfter");
    QTest::addColumn<QString>("lastSignal");
    QTest::newRow("everything handed over at once") << "handOverAll" << 0 << "insert 0-11";
    QTest::newRow("another conversation") << "switch" << 0 << "insert 0-9";
    QTest::newRow("a held row withdrawn") << "removeHeld" << 11 << "insert 0-3";
    QTest::newRow("rows withdrawn across the top of the list") << "removeAcross" << 9 << "remove 0-1";
    QTest::newRow("a shown row changes") << "changeShown" << 12 << "insert 0-3";
  }
  void heldRowsEndCleanly() {
    QFETCH(QString, what);
    QFETCH(int, heldAfter);
    QFETCH(QString, lastSignal);
    Fixture f(4);
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 20, 30));
    QList<Message> all = history(QStringLiteral("m"), 0, 50);
    f.show(QStringLiteral("c1"), all);
    f.clock.advance(MessageListPacing::kStepMs);
    f.clock.advance(MessageListPacing::kStepMs);
    QCOMPARE(f.pacing.heldRows(), 12);
    QSignalSpy changed(&f.pacing, &QAbstractItemModel::dataChanged);
    if (what == QLatin1String("handOverAll")) {
      f.pacing.handOverAll();
    } else if (what == QLatin1String("switch")) {
      f.show(QStringLiteral("c2"), history(QStringLiteral("other"), 0, 10));
    } else if (what == QLatin1String("removeHeld")) {
      all.removeAt(5);
      f.show(QStringLiteral("c1"), all);
    } else if (what == QLatin1String("removeAcross")) {
      all.remove(9, 5);  // three held rows and the first two shown
      f.show(QStringLiteral("c1"), all);
    } else if (what == QLatin1String("changeShown")) {
      MessageFields edited = all.at(30).fields();
      edited.content = QStringLiteral("edited");
      all[30] = Message(edited);
      MessageFields heldEdit = all.at(3).fields();  // a held one too: nothing of it reaches the list
      heldEdit.content = QStringLiteral("edited too");
      all[3] = Message(heldEdit);
      f.show(QStringLiteral("c1"), all);
      QCOMPARE(changed.size(), 1);
      QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 30 - 12);
    }
    QCOMPARE(f.pacing.heldRows(), heldAfter);
    QCOMPARE(f.list.log.last(), lastSignal);
    QString why;
    QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(why));
    const qsizetype signalsBefore = f.list.log.size();
    f.clock.advance(20 * MessageListPacing::kStepMs);
    QCOMPARE(f.pacing.heldRows(), 0);
    QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(why));
    if (heldAfter == 0) QCOMPARE(f.list.log.size(), signalsBefore);
  }

  // The rows let go ahead of another conversation's batch leave the list at once, and the list
  // sees nothing of the message model until that batch: then it holds the model's rows again,
  // whether the batch brought another conversation (its rows go in as one insert), the same
  // conversation's changed list, a list that makes the model start again, or none at all (the
  // choice went back, restoreRows).
  void rowsLetGoComeBackWithTheNextBatch_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("paging");  // a page being handed over when the rows go
    QTest::addColumn<QStringList>("signalsAfter");
    QTest::newRow("another conversation") << "switch" << false << QStringList{"remove 0-29", "insert 0-9"};
    QTest::newRow("another conversation, a page being handed over")
        << "switch" << true << QStringList{"remove 0-37", "insert 0-9"};
    QTest::newRow("the same conversation's list, changed meanwhile")
        << "sameChanged" << false << QStringList{"remove 0-29", "insert 0-30"};
    QTest::newRow("another conversation whose list repeats an id")
        << "repeat" << false << QStringList{"remove 0-29", "reset"};
    QTest::newRow("no batch: the choice went back") << "back" << false << QStringList{"remove 0-29", "insert 0-29"};
    QTest::newRow("no batch, a page being handed over: the held rows come as shown ones")
        << "back" << true << QStringList{"remove 0-37", "insert 0-49"};
  }
  void rowsLetGoComeBackWithTheNextBatch() {
    QFETCH(QString, what);
    QFETCH(bool, paging);
    QFETCH(QStringList, signalsAfter);
    Fixture f(4);
    QList<Message> c1 = history(QStringLiteral("m"), 20, 30);
    f.show(QStringLiteral("c1"), c1);
    if (paging) {
      c1 = history(QStringLiteral("m"), 0, 50);
      f.show(QStringLiteral("c1"), c1);
      f.clock.advance(MessageListPacing::kStepMs);
      f.clock.advance(MessageListPacing::kStepMs);
      QCOMPARE(f.pacing.heldRows(), 12);
    }
    f.list.log.clear();
    f.pacing.letRowsGo();
    QVERIFY(f.pacing.rowsLetGo());
    QCOMPARE(f.pacing.rowCount(), 0);
    QCOMPARE(f.pacing.heldRows(), 0);
    QCOMPARE(f.pacing.indexOfId(c1.last()->id), -1);
    // Nothing is handed on meanwhile, not even the steps of a page.
    f.clock.advance(4 * MessageListPacing::kStepMs);
    QCOMPARE(f.list.log.size(), 1);
    if (what == QLatin1String("switch")) {
      f.show(QStringLiteral("c2"), history(QStringLiteral("other"), 0, 10));
    } else if (what == QLatin1String("sameChanged")) {
      f.show(QStringLiteral("c1"), c1 + history(QStringLiteral("m"), 50, 1));
    } else if (what == QLatin1String("repeat")) {
      QList<Message> repeated = history(QStringLiteral("other"), 0, 10);
      repeated.append(repeated.first());
      f.show(QStringLiteral("c2"), repeated);
    } else if (what == QLatin1String("back")) {
      f.pacing.restoreRows();
    }
    QVERIFY(!f.pacing.rowsLetGo());
    QCOMPARE(f.list.log, signalsAfter);
    QString why;
    QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(why));
    f.clock.advance(20 * MessageListPacing::kStepMs);
    QCOMPARE(f.list.log, signalsAfter);
    QVERIFY2(f.list.holdsTailOf(f.model, &why), qPrintable(why));
    // Given back once only.
    f.pacing.restoreRows();
    QCOMPARE(f.list.log, signalsAfter);
  }

  // The list finds a row by its id among the rows it was handed, never among the held ones.
  void rowsAreFoundAmongTheRowsHandedOver() {
    Fixture f(4);
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 20, 30));
    f.show(QStringLiteral("c1"), history(QStringLiteral("m"), 0, 50));
    QCOMPARE(f.pacing.indexOfId(QStringLiteral("m20")), 0);
    QCOMPARE(f.pacing.indexOfId(QStringLiteral("m19")), -1);
    QCOMPARE(f.pacing.indexOfIdNear(QStringLiteral("m25"), 5), 5);
    QCOMPARE(f.pacing.indexOfIdNear(QStringLiteral("m25"), 1), 5);
    QCOMPARE(f.pacing.get(0).value(QStringLiteral("messageId")).toString(), QStringLiteral("m20"));
    f.clock.advance(MessageListPacing::kStepMs);
    QCOMPARE(f.pacing.indexOfId(QStringLiteral("m20")), 4);
    QCOMPARE(f.pacing.indexOfId(QStringLiteral("m16")), 0);
  }
};

QTEST_MAIN(MessageListPacingTest)
#include "tst_message_list_pacing.moc"
