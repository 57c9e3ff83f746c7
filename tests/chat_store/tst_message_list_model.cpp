// The open conversation's message rows: the row signals a new list is applied with (an
// arrival at the end is one inserted run), and the values a row takes from the row above it
// (same sender, start of a day), which a view holding the rows must be told about whenever
// that neighbour comes, goes, moves or changes.
#include <QAbstractItemModelTester>
#include <QTest>

#include "core/providers/messages/message_list_model.h"
#include "message_row_mirror.h"
#include "test_clock.h"

namespace {

constexpr qint64 kDayMs = 86'400'000;

// "id:sender:day[:content]" tokens, e.g. "a:p:0 b:me:1:hello"; sender "me" is the operator.
QList<Message> messages(const QString &spec) {
  QList<Message> out;
  for (const QString &token : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QStringList parts = token.split(QLatin1Char(':'));
    MessageFields f;
    f.id = parts.at(0);
    f.senderId = parts.at(1);
    f.isMe = parts.at(1) == QLatin1String("me");
    f.timestampMs = 1'700'000'000'000LL / kDayMs * kDayMs + parts.at(2).toLongLong() * kDayMs + 3'600'000;
    f.content = parts.value(3, QStringLiteral("text"));
    out << Message(f);
  }
  return out;
}

// Plain UTC days: enough to see which rows are told about a new neighbour.
bool utcDayStarts(qint64 t, std::optional<qint64> previous) { return !previous || t / kDayMs != *previous / kDayMs; }

// What a view holding every row knows of them: values fetched when a row comes in and
// fetched again only when the model announces a change (as a ListView's delegates do).
struct ViewMirror : MessageRowMirror {
  MessageListModel &m;

  explicit ViewMirror(MessageListModel &model) : MessageRowMirror(model, true), m(model) {}

  // Every row the view holds shows what the model gives now.
  bool matchesModel(QString *why) const {
    if (rows.size() != m.rowCount()) {
      *why = QStringLiteral("%1 rows held, %2 in the model").arg(rows.size()).arg(m.rowCount());
      return false;
    }
    for (int r = 0; r < rows.size(); ++r) {
      const Held fresh = fetch(r);
      if (rows.at(r).id != fresh.id || rows.at(r).continues != fresh.continues ||
          rows.at(r).startsDay != fresh.startsDay) {
        *why = QStringLiteral("row %1 (%2): held continues=%3 startsDay=%4, model continues=%5 startsDay=%6")
                   .arg(r)
                   .arg(fresh.id)
                   .arg(rows.at(r).continues)
                   .arg(rows.at(r).startsDay)
                   .arg(fresh.continues)
                   .arg(fresh.startsDay);
        return false;
      }
    }
    return true;
  }
};

// Both models hold exactly `rows` (the very records), and each view holds what its model gives.
void expectBothHold(const MessageListModel &a, const ViewMirror &aView, const MessageListModel &b,
                    const ViewMirror &bView, const QList<Message> &rows) {
  QCOMPARE(a.rowCount(), int(rows.size()));
  QCOMPARE(b.rowCount(), int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    QVERIFY(a.at(r).isSameInstance(rows.at(r)));
    QVERIFY(b.at(r).isSameInstance(rows.at(r)));
  }
  QString why;
  QVERIFY2(aView.matchesModel(&why), qPrintable(why));
  QVERIFY2(bView.matchesModel(&why), qPrintable(why));
}

}  // namespace

class MessageListModelTest : public QObject {
  Q_OBJECT
 private slots:
  void neighbourValues() {
    TestClock clock;
    MessageListModel m(clock);
    m.setStartsDayOf(&utcDayStarts);
    m.schedule(QStringLiteral("c"), messages("a:p:0 b:p:0 c:me:0 d:me:1 e:p:1"));
    m.flush();
    QList<bool> continues, starts;
    for (int r = 0; r < m.rowCount(); ++r) {
      continues << m.data(m.index(r), MessageListModel::ContinuesSenderRole).toBool();
      starts << m.data(m.index(r), MessageListModel::StartsDayRole).toBool();
    }
    QCOMPARE(continues, (QList<bool>{false, true, false, true, false}));
    QCOMPARE(starts, (QList<bool>{true, false, false, true, false}));
  }

  // A view is told about every row whose neighbour above changed, whatever the change.
  void viewLearnsOfNewNeighbours_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("signalLog");
    QTest::newRow("arrival continuing the last sender")
        << "a:p:0 b:me:0" << "a:p:0 b:me:0 c:me:0" << QStringList{"insert 2-2"};
    QTest::newRow("row inserted between one sender's rows")
        << "a:p:0 b:p:0" << "a:p:0 x:me:0 b:p:0" << QStringList{"insert 1-1", "neighbour 2-2"};
    QTest::newRow("row between two senders removed")
        << "a:p:0 x:me:0 b:p:0" << "a:p:0 b:p:0" << QStringList{"remove 1-1", "neighbour 1-1"};
    QTest::newRow("older page above the first row")
        << "c:p:1 d:p:1" << "a:p:1 b:p:1 c:p:1 d:p:1" << QStringList{"insert 0-1", "neighbour 2-2"};
    QTest::newRow("first row withdrawn")
        << "a:p:0 b:p:0 c:me:1" << "b:p:0 c:me:1" << QStringList{"remove 0-0", "neighbour 0-0"};
    QTest::newRow("a row's sender corrected in place")
        << "a:p:0 b:p:0 c:p:0" << "a:p:0 b:me:0 c:p:0" << QStringList{"change 1-1", "neighbour 2-2"};
    QTest::newRow("a row's time moves it to the next day")
        << "a:p:0 b:p:0 c:p:1" << "a:p:0 b:p:1 c:p:1" << QStringList{"change 1-1", "neighbour 2-2"};
    QTest::newRow("a row moves down")
        << "a:p:0 b:me:0 c:p:0 d:p:0" << "a:p:0 c:p:0 d:p:0 b:me:0" << QStringList{"move", "neighbour 0-3"};
    QTest::newRow("arrival and an echo of the row above it (nothing the row below compares)")
        << "a:p:0 b:me:0:sending" << "a:p:0 b:me:0:sent c:me:0"
        << QStringList{"insert 2-2", "change 1-1"};
    QTest::newRow("repeated ids: one reset")
        << "a:p:0 b:p:0" << "a:p:0 b:p:0 a:me:1" << QStringList{"reset"};
  }
  void viewLearnsOfNewNeighbours() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, signalLog);
    TestClock clock;
    MessageListModel m(clock);
    m.setStartsDayOf(&utcDayStarts);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ViewMirror view(m);
    m.schedule(QStringLiteral("c"), messages(before));
    m.flush();
    view.log.clear();
    m.schedule(QStringLiteral("c"), messages(after));
    m.flush();
    QString why;
    QVERIFY2(view.matchesModel(&why), qPrintable(why));
    QCOMPARE(view.log, signalLog);
  }

  // Arrivals one at a time after a long history: each is one inserted run at the end and
  // nothing else, and the rows stay those of the list handed in.
  void arrivalsAtTheEndAreOneInsertEach() {
    TestClock clock;
    MessageListModel m(clock);
    m.setStartsDayOf(&utcDayStarts);
    ViewMirror view(m);
    QString spec;
    for (int i = 0; i < 300; ++i) spec += QStringLiteral("h%1:%2:%3 ").arg(i).arg(i % 3 ? "p" : "me").arg(i / 100);
    QList<Message> list = messages(spec);
    m.schedule(QStringLiteral("c"), list);
    m.flush();
    for (int i = 0; i < 20; ++i) {
      view.log.clear();
      list += messages(QStringLiteral("n%1:%2:3").arg(i).arg(i % 2 ? "p" : "me"));
      if (i % 5 == 4) list += messages(QStringLiteral("m%1:p:3 k%1:p:3").arg(i));  // two at once
      const int before = m.rowCount();
      m.schedule(QStringLiteral("c"), list);
      m.flush();
      QCOMPARE(view.log, QStringList{QStringLiteral("insert %1-%2").arg(before).arg(list.size() - 1)});
      QCOMPARE(m.rowCount(), list.size());
      QString why;
      QVERIFY2(view.matchesModel(&why), qPrintable(why));
    }
    for (int r = 0; r < list.size(); ++r) QVERIFY(m.at(r).isSameInstance(list.at(r)));
  }

  // A list of the same rows again (a read mark, a history reload), while the shown rows are
  // also kept elsewhere (as the list's scroll position keeps them): the model takes the list
  // as it is, without copying the held one, and announces only the rows that changed.
  void theSameRowsAgainAreTakenWithoutCopying() {
    TestClock clock;
    MessageListModel m(clock);
    m.setStartsDayOf(&utcDayStarts);
    ViewMirror view(m);
    QString spec;
    for (int i = 0; i < 50; ++i) spec += QStringLiteral("h%1:%2:0 ").arg(i).arg(i % 2 ? "p" : "me");
    const QList<Message> first = messages(spec);
    m.schedule(QStringLiteral("c"), first);
    m.flush();
    const QList<Message> kept = m.rows();
    QList<Message> next = first;
    for (const int changed : {3, 4, 20}) {
      MessageFields f = next.at(changed).fields();
      f.content = QStringLiteral("edited");
      next[changed] = Message(f);
    }
    view.log.clear();
    m.schedule(QStringLiteral("c"), next);
    m.flush();
    QVERIFY(m.rows().isSharedWith(next));
    QCOMPARE(view.log, (QStringList{QStringLiteral("change 3-4"), QStringLiteral("change 20-20")}));
    QString why;
    QVERIFY2(view.matchesModel(&why), qPrintable(why));
    QVERIFY(kept.isSharedWith(first));
    QVERIFY(kept.at(3)->content != QStringLiteral("edited"));
    QCOMPARE(m.at(3)->content, QStringLiteral("edited"));
  }

  // A list into an empty model (a conversation's first, or one switched to) is taken as it is,
  // one inserted run sharing the list, unless two of its rows share an id wherever they stand
  // (then a reset, as for any list that repeats an id). The check is made when the list is
  // scheduled, or when it is applied if it replaced the one scheduled first in its batch.
  void aFirstListIsCheckedForRepeatedIds_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("repeat");  // the row that repeats row `of`; -1: none
    QTest::addColumn<int>("of");
    QTest::addColumn<bool>("afterAnother");
    QTest::addColumn<bool>("replacing");  // scheduled after another list of the same conversation
    QTest::newRow("three") << 3 << -1 << 0 << false << false;
    QTest::newRow("two thousand") << 2000 << -1 << 0 << false << false;
    QTest::newRow("two thousand after another conversation") << 2000 << -1 << 0 << true << false;
    QTest::newRow("the second repeating the first") << 2 << 1 << 0 << false << false;
    QTest::newRow("the last of two thousand repeating the first") << 2000 << 1999 << 0 << false << false;
    QTest::newRow("one in the middle repeating its neighbour") << 2000 << 1001 << 1000 << false << false;
    QTest::newRow("a repeat after another conversation") << 2000 << 1500 << 20 << true << false;
    QTest::newRow("a repeat in the list that replaced the one scheduled") << 2000 << 700 << 5 << true << true;
    QTest::newRow("no repeat in the list that replaced the one scheduled") << 2000 << -1 << 0 << true << true;
  }
  void aFirstListIsCheckedForRepeatedIds() {
    QFETCH(int, rows);
    QFETCH(int, repeat);
    QFETCH(int, of);
    QFETCH(bool, afterAnother);
    QFETCH(bool, replacing);
    TestClock clock;
    MessageListModel m(clock);
    ViewMirror view(m);
    if (afterAnother) {
      m.schedule(QStringLiteral("before"), messages(QStringLiteral("x1:p:0 x2:me:0 x3:p:0")));
      m.flush();
    }
    view.log.clear();
    QString spec, first;
    for (int i = 0; i < rows; ++i) {
      spec += QStringLiteral("m%1:p:0 ").arg(i == repeat ? of : i);
      first += QStringLiteral("m%1:p:0 ").arg(i);
    }
    const QList<Message> next = messages(spec);
    if (replacing) m.schedule(QStringLiteral("c"), messages(first));
    m.schedule(QStringLiteral("c"), next);
    m.flush();
    QStringList expected;
    if (afterAnother) expected << QStringLiteral("remove 0-2");
    expected << (repeat < 0 ? QStringLiteral("insert 0-%1").arg(rows - 1) : QStringLiteral("reset"));
    QCOMPARE(view.log, expected);
    QCOMPARE(m.rowCount(), rows);
    if (repeat < 0) QVERIFY(m.rows().isSharedWith(next));
    QString why;
    QVERIFY2(view.matchesModel(&why), qPrintable(why));
  }

  // Many rows at once at the end (a large catch-up) take the same road as a few; a new id
  // that is already held anywhere is no append.
  void appendedIdsAreCheckedAgainstHeldOnes_data() {
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("repeatsHeldRow");  // -1: none
    QTest::addColumn<QStringList>("signalLog");
    QTest::newRow("three new") << 3 << -1 << QStringList{"insert 40-42"};
    QTest::newRow("thirty new") << 30 << -1 << QStringList{"insert 40-69"};
    QTest::newRow("three, one repeating the first") << 3 << 0 << QStringList{"reset"};
    QTest::newRow("thirty, one repeating a middle row") << 30 << 17 << QStringList{"reset"};
  }
  void appendedIdsAreCheckedAgainstHeldOnes() {
    QFETCH(int, added);
    QFETCH(int, repeatsHeldRow);
    QFETCH(QStringList, signalLog);
    TestClock clock;
    MessageListModel m(clock);
    ViewMirror view(m);
    QString held;
    for (int i = 0; i < 40; ++i) held += QStringLiteral("h%1:p:0 ").arg(i);
    m.schedule(QStringLiteral("c"), messages(held));
    m.flush();
    view.log.clear();
    QString more;
    for (int i = 0; i < added; ++i)
      more += (i == added - 1 && repeatsHeldRow >= 0 ? QStringLiteral("h%1:p:0 ").arg(repeatsHeldRow)
                                                      : QStringLiteral("n%1:p:0 ").arg(i));
    m.schedule(QStringLiteral("c"), messages(held + more));
    m.flush();
    QCOMPARE(view.log, signalLog);
    QCOMPARE(m.rowCount(), 40 + added);
    QString why;
    QVERIFY2(view.matchesModel(&why), qPrintable(why));
  }

  // Rows added at either end of the held ones, or what only looks like it: the model's
  // check (held keys in place, added keys new) is one walk over the held rows, and gives what
  // checking the held keys first and the added ones after gave: one inserted run for new keys,
  // the general comparison (a reset for a repeated key, runs and moves otherwise) for the rest.
  void addedAtAnEndMatchesTheGeneralPath_data() {
    QTest::addColumn<QString>("held");  // ids
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("signalLog");
    QTest::newRow("empty model") << "" << "a b c" << QStringList{"insert 0-2"};
    QTest::newRow("one new after") << "a b c" << "a b c d" << QStringList{"insert 3-3"};
    QTest::newRow("one held row, one new after") << "a" << "a b" << QStringList{"insert 1-1"};
    QTest::newRow("the same new key twice after") << "a b c" << "a b c d d" << QStringList{"reset"};
    QTest::newRow("after, repeating the last held") << "a b c" << "a b c c" << QStringList{"reset"};
    QTest::newRow("after, repeating the first held") << "a b c" << "a b c a" << QStringList{"reset"};
    QTest::newRow("ten after, two alike") << "a b c" << "a b c n0 n1 n2 n3 n4 n5 n6 n7 n8 n3"
                                          << QStringList{"reset"};
    QTest::newRow("ten after, one repeating a held row") << "a b c" << "a b c n0 n1 n2 n3 n4 n5 n6 n7 n8 b"
                                                         << QStringList{"reset"};
    QTest::newRow("one new in front") << "b c d" << "a b c d" << QStringList{"insert 0-0", "neighbour 1-1"};
    QTest::newRow("in front, repeating the last held") << "b c d" << "d b c d" << QStringList{"reset"};
    QTest::newRow("the same new key twice in front") << "b c d" << "a a b c d" << QStringList{"reset"};
    QTest::newRow("ten in front, one repeating a held row") << "b c d" << "n0 n1 n2 n3 n4 n5 n6 n7 n8 c b c d"
                                                            << QStringList{"reset"};
    QTest::newRow("held rows reordered, one new") << "a b c" << "b a c d"
                                                  << QStringList{"move", "insert 3-3", "neighbour 0-3"};
    QTest::newRow("same ends, a middle row swapped") << "a b c" << "a x c d"
                                                     << QStringList{"remove 1-1", "insert 1-1", "insert 3-3", "neighbour 2-2", "neighbour 2-2"};
  }
  void addedAtAnEndMatchesTheGeneralPath() {
    QFETCH(QString, held);
    QFETCH(QString, next);
    QFETCH(QStringList, signalLog);
    auto list = [](const QString &ids) {
      QString spec;
      for (const QString &id : ids.split(QLatin1Char(' '), Qt::SkipEmptyParts)) spec += id + QStringLiteral(":p:0 ");
      return messages(spec);
    };
    TestClock clock;
    MessageListModel m(clock);
    m.setStartsDayOf(&utcDayStarts);
    ViewMirror view(m);
    m.schedule(QStringLiteral("c"), list(held));
    m.flush();
    view.log.clear();
    const QList<Message> nextRows = list(next);
    m.schedule(QStringLiteral("c"), nextRows);
    m.flush();
    QCOMPARE(view.log, signalLog);
    QCOMPARE(m.rowCount(), nextRows.size());
    for (int r = 0; r < nextRows.size(); ++r) QCOMPARE(m.at(r)->id, nextRows.at(r)->id);
    QString why;
    QVERIFY2(view.matchesModel(&why), qPrintable(why));
  }

  // Rows whose records changed (a sender's new name on each of its rows, between the
  // operator's) are announced as one dataChanged per run of them, however many runs: a span
  // over them would have a view read and draw again the rows between that did not change.
  // Every changed row is named, no other, and applied() follows the apply's signals once.
  void changedRowsAreAnnouncedRunByRun_data() {
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<bool>("putInFront");
    QTest::addColumn<QStringList>("signalLog");
    auto everyOther = [](int from, int runs) {
      QList<int> rows;
      for (int k = 0; k < runs; ++k) rows << from + 2 * k;
      return rows;
    };
    auto changes = [](const QList<int> &rows, int shift) {
      QStringList log;
      for (int r : rows) log << QStringLiteral("change %1-%1").arg(r + shift);
      return log;
    };
    QTest::newRow("one row") << QList<int>{5} << false << QStringList{"change 5-5"};
    QTest::newRow("two runs") << QList<int>{3, 4, 9} << false << QStringList{"change 3-4", "change 9-9"};
    QTest::newRow("seventeen runs") << everyOther(0, 17) << false << changes(everyOther(0, 17), 0);
    QTest::newRow("every other row of the last ones") << everyOther(13, 20) << false << changes(everyOther(13, 20), 0);
    QTest::newRow("every other row, a row put in front")
        << everyOther(1, 20) << true
        << (QStringList{"insert 0-0"} + changes(everyOther(1, 20), 1) + QStringList{"neighbour 1-1"});
  }
  void changedRowsAreAnnouncedRunByRun() {
    QFETCH(QList<int>, changed);
    QFETCH(bool, putInFront);
    QFETCH(QStringList, signalLog);
    QString spec;
    for (int i = 0; i < 52; ++i) spec += QStringLiteral("r%1:%2:0 ").arg(i).arg(i % 3 == 1 ? "me" : "p");
    const QList<Message> held = messages(spec);
    TestClock clock;
    MessageListModel m(clock);
    m.setStartsDayOf(&utcDayStarts);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ViewMirror view(m);
    m.schedule(QStringLiteral("c"), held);
    m.flush();
    view.log.clear();
    QList<Message> next = held;
    for (int row : changed) next[row] = next.at(row).copyWith({.content = QStringLiteral("changed")});
    if (putInFront) next.prepend(messages(QStringLiteral("first:p:0")).constFirst());
    QList<QPair<int, int>> announced;
    int appliedAfter = -1;
    connect(&m, &QAbstractItemModel::dataChanged, this,
            [&announced, &m](const QModelIndex &a, const QModelIndex &b, const QList<int> &roles) {
              QVERIFY(m.isApplying() || !roles.isEmpty());
              if (roles.isEmpty()) announced.append({a.row(), b.row()});
            });
    connect(&m, &MessageListModel::applied, this, [&] {
      QCOMPARE(appliedAfter, -1);
      appliedAfter = int(view.log.size());
    });
    m.schedule(QStringLiteral("c"), next);
    m.flush();
    QCOMPARE(view.log, signalLog);
    QCOMPARE(appliedAfter, int(signalLog.size()));
    QList<int> named;
    for (const auto &[first, last] : std::as_const(announced))
      for (int r = first; r <= last; ++r) named << r;
    QList<int> expected;
    for (int row : changed) expected << row + (putInFront ? 1 : 0);
    QCOMPARE(named, expected);
    for (int at : std::as_const(expected))
      QCOMPARE(m.data(m.index(at), MessageListModel::ContentRole).toString(), QStringLiteral("changed"));
    for (int r = 0; r < next.size(); ++r) QVERIFY(m.at(r).isSameInstance(next.at(r)));
    QString why;
    QVERIFY2(view.matchesModel(&why), qPrintable(why));
  }

  // A list made from the one shown (its very records, as a cache's list is) with rows put in
  // front of it or after it: the held rows need no comparison of their own, and the signals
  // are those of the added run, plus a change for a held row that was replaced meanwhile by
  // another record of the same id, plus the neighbour notices such a row leaves; a held row
  // replaced by another id, or an added id that is held already, is no such change.
  void addedToTheShownRecords_data() {
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("front");  // put in front
    QTest::addColumn<QString>("after");  // put after the last
    QTest::addColumn<int>("replaced");   // held row replaced by `replacement`, or -1
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("signalLog");
    const QString held = QStringLiteral("a:p:0 b:p:0 c:me:1 d:me:1");
    QTest::newRow("an arrival") << held << "" << "e:p:2" << -1 << "" << QStringList{"insert 4-4"};
    QTest::newRow("three arrivals") << held << "" << "e:p:2 f:p:2 g:me:2" << -1 << ""
                                    << QStringList{"insert 4-6"};
    QTest::newRow("an arrival, a held row's text edited")
        << held << "" << "e:p:2" << 1 << "b:p:0:edited" << QStringList{"insert 4-4", "change 1-1"};
    QTest::newRow("an arrival, a held row's sender corrected")
        << held << "" << "e:p:2" << 1 << "b:me:0" << QStringList{"insert 4-4", "change 1-1", "neighbour 2-2"};
    QTest::newRow("an arrival, the last held row edited")
        << held << "" << "e:p:2" << 3 << "d:me:1:edited" << QStringList{"insert 4-4", "change 3-3"};
    QTest::newRow("an arrival, a held row shown the same by another record")
        << held << "" << "e:p:2" << 2 << "c:me:1" << QStringList{"insert 4-4"};
    QTest::newRow("an arrival whose id is held") << held << "" << "b:p:2" << -1 << "" << QStringList{"reset"};
    QTest::newRow("ten arrivals, one id held") << held << "" << "n0:p:2 n1:p:2 n2:p:2 n3:p:2 n4:p:2 n5:p:2 n6:p:2 n7:p:2 n8:p:2 c:p:2"
                                               << -1 << "" << QStringList{"reset"};
    QTest::newRow("an arrival, a held row taking another id")
        << held << "" << "e:p:2" << 1 << "x:p:0" << QStringList{"remove 1-1", "insert 1-1", "insert 4-4", "neighbour 2-2", "neighbour 2-2"};
    QTest::newRow("a page in front") << held << "y:p:0 z:me:0" << "" << -1 << ""
                                     << QStringList{"insert 0-1", "neighbour 2-2"};
    QTest::newRow("a page in front, a held row's text edited")
        << held << "y:p:0 z:me:0" << "" << 2 << "c:me:1:edited"
        << QStringList{"insert 0-1", "change 4-4", "neighbour 2-2"};
    QTest::newRow("ten in front, one id held") << held << "n0:p:0 n1:p:0 n2:p:0 n3:p:0 n4:p:0 n5:p:0 n6:p:0 n7:p:0 n8:p:0 d:p:0"
                                               << "" << -1 << "" << QStringList{"reset"};
  }
  void addedToTheShownRecords() {
    QFETCH(QString, held);
    QFETCH(QString, front);
    QFETCH(QString, after);
    QFETCH(int, replaced);
    QFETCH(QString, replacement);
    QFETCH(QStringList, signalLog);
    TestClock clock;
    MessageListModel m(clock);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setStartsDayOf(&utcDayStarts);
    ViewMirror view(m);
    const QList<Message> shown = messages(held);
    m.schedule(QStringLiteral("c"), shown);
    m.flush();
    view.log.clear();
    QList<Message> kept = shown;  // the same records
    if (replaced >= 0) kept[replaced] = messages(replacement).constFirst();
    const QList<Message> next = messages(front) + kept + messages(after);
    m.schedule(QStringLiteral("c"), next);
    m.flush();
    QCOMPARE(view.log, signalLog);
    QCOMPARE(m.rowCount(), next.size());
    for (int r = 0; r < next.size(); ++r) {
      QCOMPARE(m.at(r)->id, next.at(r)->id);
      QCOMPARE(m.at(r)->content, next.at(r)->content);
      QCOMPARE(m.at(r)->senderId, next.at(r)->senderId);
    }
    QString why;
    QVERIFY2(view.matchesModel(&why), qPrintable(why));
  }

  // A change whose writer tells the model how it was made (a page put in front, rows after the
  // last, a row replaced in place) is applied without comparing the lists, and gives the rows,
  // the view and the signals the general comparison gives, except for two cases: a replaced row
  // whose id changed (a confirmed send taking the server's id) is one changed row, where the
  // comparison removes the row and inserts it again; and a row of a page just put in that the
  // same batch gave a new text is announced as changed besides. Chains that do not lead from the list
  // shown to the list handed in, link by link, take the general way.
  void notedChangesMatchTheGeneralPath_data() {
    QTest::addColumn<QString>("before");
    // "front <spec>", "append <spec>", "replace <row> <spec>", "move <from> <to> <spec>",
    // "insert <row> <spec>", "rows <row,row,...> <content>" (those rows' texts, same ids),
    // "unnoted <spec>"
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("edited");        // applied through the noted steps
    QTest::addColumn<bool>("asGeneral");     // the same signals as the general comparison
    QTest::addColumn<QStringList>("signalLog");
    const QString held = QStringLiteral("c:p:1 d:p:1 e:me:2 f:me:2");
    QTest::newRow("older page in front") << held << QStringList{"front a:p:1 b:p:1"} << true << true
                                         << QStringList{"insert 0-1", "neighbour 2-2"};
    QTest::newRow("two pages in front, one batch") << held << QStringList{"front b:p:1", "front a:me:0"} << true << true
                                                   << QStringList{"insert 0-1", "neighbour 2-2"};
    QTest::newRow("an arrival after the last") << held << QStringList{"append g:p:2"} << true << true
                                               << QStringList{"insert 4-4"};
    QTest::newRow("arrivals one after another")
        << held << QStringList{"append g:p:2", "append h:p:3", "append i:me:3"} << true << true
        << QStringList{"insert 4-6"};
    QTest::newRow("a status replaced in place") << held << QStringList{"replace 3 f:me:2:sent"} << true << true
                                                << QStringList{"change 3-3"};
    QTest::newRow("a row's sender corrected in place") << held << QStringList{"replace 1 d:me:1"} << true << true
                                                       << QStringList{"change 1-1", "neighbour 2-2"};
    QTest::newRow("the same row shown again") << held << QStringList{"replace 0 c:p:1"} << true << true
                                              << QStringList{};
    QTest::newRow("a send within one batch: appended, sent, confirmed")
        << held << QStringList{"append local:me:2:sending", "replace 4 local:me:2:sent", "replace 4 s9:me:2:sent"}
        << true << true << QStringList{"insert 4-4"};
    QTest::newRow("a page, a row of it replaced, an arrival")
        << held << QStringList{"front a:p:0 b:p:0", "replace 1 b:p:0:edited", "append g:p:2"} << true << true
        << QStringList{"insert 0-1", "insert 6-6", "neighbour 2-2"};
    QTest::newRow("a confirmed row takes the server's id") << held << QStringList{"replace 2 s9:me:2"} << true << false
                                                           << QStringList{"change 2-2"};
    QTest::newRow("a confirmed row, then an arrival") << held << QStringList{"replace 3 s9:me:2", "append g:p:3"}
                                                      << true << false << QStringList{"change 3-3", "insert 4-4"};
    // A send confirmed among sends of its moment, its server id sorting it elsewhere: one move
    // and one changed row, and the rows with a new row above them.
    QTest::newRow("a confirmed row moves up") << held << QStringList{"move 3 2 s9:me:2"} << true << false
                                              << QStringList{"move", "change 2-2", "neighbour 2-2", "neighbour 3-3"};
    QTest::newRow("a confirmed row moves down")
        << held << QStringList{"move 0 2 s9:p:1"} << true << false
        << QStringList{"move", "change 2-2", "neighbour 0-0", "neighbour 2-2", "neighbour 3-3"};
    QTest::newRow("a send within one batch: appended, moved within the run")
        << held << QStringList{"append l1:me:2 l2:me:2", "move 5 4 s9:me:2"} << true << true
        << QStringList{"insert 4-5"};
    QTest::newRow("a confirmed row moves, then an arrival")
        << held << QStringList{"move 3 2 s9:me:2", "append g:p:3"} << true << false
        << QStringList{"move", "change 2-2", "insert 4-4", "neighbour 2-2", "neighbour 3-3"};
    // A send of the same moment as the last rows, put in before them.
    QTest::newRow("a row put in before the last") << held << QStringList{"insert 3 g:me:2"} << true << true
                                                  << QStringList{"insert 3-3", "neighbour 4-4"};
    QTest::newRow("arrivals, then a row put in among them")
        << held << QStringList{"append g:p:2 h:p:3", "insert 5 i:me:2"} << true << true << QStringList{"insert 4-6"};
    QTest::newRow("a row put in, then confirmed and moved")
        << held << QStringList{"insert 3 l1:me:2", "move 3 2 s9:me:2"} << true << false
        << QStringList{"insert 3-3", "move", "change 2-2", "neighbour 4-4", "neighbour 2-2", "neighbour 3-3"};
    QTest::newRow("a peer's rows given a new text") << held << QStringList{"rows 0,1 named"} << true << true
                                                    << QStringList{"change 0-1"};
    QTest::newRow("a page in front, then rows across it given a new text")
        << held << QStringList{"front a:p:1", "rows 0,2,4 named"} << true << false
        << QStringList{"insert 0-0", "change 0-0", "change 2-2", "change 4-4", "neighbour 1-1"};
    QTest::newRow("rows given a new text, one of them shown as it was")
        << held << QStringList{"rows 1,3 text", "rows 1,3 later"} << true << true << QStringList{"change 1-1", "change 3-3"};
    QTest::newRow("rows noted as replaced under another id")
        << held << QStringList{"rows 1 named", "unnoted c:p:1 x:p:1 e:me:2 f:me:2", "rows 2 again"} << false << true
        << QStringList{};
    QTest::newRow("a list nobody noted in between")
        << held << QStringList{"front a:p:1", "unnoted a:p:1 c:p:1 e:me:2 f:me:2", "append g:p:2"} << false << true
        << QStringList{};
    QTest::newRow("a list nobody noted at the end")
        << held << QStringList{"append g:p:2", "unnoted c:p:1 d:p:1 e:me:2 f:me:2 g:p:2 h:p:3"} << false << true
        << QStringList{};
  }
  void notedChangesMatchTheGeneralPath() {
    QFETCH(QString, before);
    QFETCH(QStringList, steps);
    QFETCH(bool, edited);
    QFETCH(bool, asGeneral);
    QFETCH(QStringList, signalLog);
    TestClock clock;
    MessageListModel noted(clock), general(clock);
    QAbstractItemModelTester tester(&noted, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ViewMirror notedView(noted), generalView(general);
    QList<Message> list = messages(before);
    for (MessageListModel *m : {&noted, &general}) {
      m->setStartsDayOf(&utcDayStarts);
      m->schedule(QStringLiteral("c"), list);
      m->flush();
    }
    notedView.log.clear();
    generalView.log.clear();
    const quint64 editedBefore = noted.editedApplies(), generalBefore = noted.generalApplies();
    for (const QString &step : steps) {
      const QString kind = step.section(QLatin1Char(' '), 0, 0);
      QList<Message> next = list;
      if (kind == QLatin1String("front")) {
        const QList<Message> page = messages(step.section(QLatin1Char(' '), 1));
        next = page + list;
        noted.noteEdit(QStringLiteral("c"), list, next, MessageListModel::Edit::PutInFront, page.size());
      } else if (kind == QLatin1String("append")) {
        const QList<Message> added = messages(step.section(QLatin1Char(' '), 1));
        next = list + added;
        noted.noteEdit(QStringLiteral("c"), list, next, MessageListModel::Edit::Appended, added.size());
      } else if (kind == QLatin1String("replace")) {
        const int row = step.section(QLatin1Char(' '), 1, 1).toInt();
        next[row] = messages(step.section(QLatin1Char(' '), 2)).first();
        noted.noteEdit(QStringLiteral("c"), list, next, MessageListModel::Edit::ReplacedRow, row);
      } else if (kind == QLatin1String("insert")) {
        const int row = step.section(QLatin1Char(' '), 1, 1).toInt();
        next.insert(row, messages(step.section(QLatin1Char(' '), 2)).first());
        noted.noteEdit(QStringLiteral("c"), list, next, MessageListModel::Edit::InsertedRow, row);
      } else if (kind == QLatin1String("move")) {
        const int from = step.section(QLatin1Char(' '), 1, 1).toInt();
        const int to = step.section(QLatin1Char(' '), 2, 2).toInt();
        next.removeAt(from);
        next.insert(to, messages(step.section(QLatin1Char(' '), 3)).first());
        noted.noteEdit(QStringLiteral("c"), list, next, MessageListModel::Edit::MovedRow, from, to);
      } else if (kind == QLatin1String("rows")) {
        QList<qsizetype> rows;
        for (const QString &r : step.section(QLatin1Char(' '), 1, 1).split(QLatin1Char(',')))
          rows << r.toInt();
        for (qsizetype r : std::as_const(rows))
          next[r] = next.at(r).copyWith({.content = step.section(QLatin1Char(' '), 2)});
        noted.noteReplacedRows(QStringLiteral("c"), list, next, rows);
      } else {
        next = messages(step.section(QLatin1Char(' '), 1));
      }
      list = next;
      noted.schedule(QStringLiteral("c"), list);  // as the provider does after each change
    }
    general.schedule(QStringLiteral("c"), list);
    noted.flush();
    general.flush();

    QCOMPARE(noted.editedApplies() - editedBefore, quint64(edited ? 1 : 0));
    QCOMPARE(noted.generalApplies() - generalBefore, quint64(edited ? 0 : 1));
    if (edited) QCOMPARE(notedView.log, signalLog);
    if (asGeneral) QCOMPARE(notedView.log, generalView.log);
    expectBothHold(noted, notedView, general, generalView, list);
  }

  // A list kept to its cap: the oldest rows let go, new ones among or after the rest (the open
  // conversation in a flood). Taken without indexing the keys when the held keys are known to
  // have no repeats; the signals, rows and what a view holds are those of the general way
  // (a model whose rows came through a noted step, which does not know its keys unique), and
  // a list that is no such change takes the general way too.
  void droppedFrontAndAddedMatchTheGeneralPath_data() {
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("shortcut");
    QTest::addColumn<QStringList>("signalLog");
    QTest::newRow("two oldest go, two arrive after")
        << "a:p:0 b:p:0 c:p:0 d:p:1 e:me:1"
        << "c:p:0 d:p:1 e:me:1 f:p:1 g:p:1" << true << QStringList{"remove 0-1", "insert 3-4", "neighbour 0-0"};
    QTest::newRow("arrivals before the last row")
        << "a:p:0 b:p:0 c:p:0 d:p:0 z:p:1"
        << "c:p:0 d:p:0 x:p:0 y:p:0 z:p:1" << true
        << QStringList{"remove 0-1", "insert 2-3", "neighbour 0-0", "neighbour 4-4"};
    QTest::newRow("arrivals among the rows and after")
        << "a:p:0 b:p:0 c:me:0 d:p:1 e:p:1"
        << "b:p:0 x:me:0 c:me:0 y:p:1 d:p:1 e:p:1 z:me:1" << true
        << QStringList{"remove 0-0",    "insert 1-1",    "insert 3-3",   "insert 6-6",
                       "neighbour 0-0", "neighbour 2-2", "neighbour 4-4"};
    QTest::newRow("the oldest go, nothing arrives")
        << "a:p:0 b:p:0 c:p:1 d:p:1"
        << "c:p:1 d:p:1" << true << QStringList{"remove 0-1", "neighbour 0-0"};
    QTest::newRow("a kept row edited as others arrive")
        << "a:p:0 b:p:0 c:p:0 d:p:0"
        << "b:p:0 c:p:0:edited d:p:0 e:me:0" << true
        << QStringList{"remove 0-0", "insert 3-3", "change 1-1", "neighbour 0-0"};
    QTest::newRow("a kept row's sender corrected")
        << "a:p:0 b:p:0 c:p:0 d:p:0"
        << "b:p:0 c:me:0 d:p:0 e:p:0" << true
        << QStringList{"remove 0-0", "insert 3-3", "change 1-1", "neighbour 0-0", "neighbour 2-2"};
    QTest::newRow("an arrival under an id let go") << "a:p:0 b:p:0 c:p:0 d:p:0"
                                                   << "c:p:0 d:p:0 a:p:0" << false << QStringList{};
    QTest::newRow("an arrival repeating a kept row") << "a:p:0 b:p:0 c:p:0 d:p:0"
                                                     << "c:p:0 d:p:0 c:p:0" << false << QStringList{"reset"};
    QTest::newRow("two arrivals alike") << "a:p:0 b:p:0 c:p:0"
                                        << "b:p:0 c:p:0 x:p:0 x:p:0" << false << QStringList{"reset"};
    QTest::newRow("ten arrivals, one repeating a row let go")
        << "a:p:0 b:p:0 c:p:0"
        << "b:p:0 c:p:0 n0:p:0 n1:p:0 n2:p:0 n3:p:0 n4:p:0 n5:p:0 n6:p:0 n7:p:0 a:p:0" << false << QStringList{};
    QTest::newRow("kept rows out of their order") << "a:p:0 b:p:0 c:p:0 d:p:0"
                                                  << "c:p:0 b:p:0 d:p:0 e:p:0" << false << QStringList{};
    QTest::newRow("a new row first") << "a:p:0 b:p:0 c:p:0"
                                     << "x:p:0 b:p:0 c:p:0" << false << QStringList{};
    QTest::newRow("every held row goes") << "a:p:0 b:p:0"
                                         << "x:p:0 y:p:0" << false << QStringList{};
  }
  void droppedFrontAndAddedMatchTheGeneralPath() {
    QFETCH(QString, held);
    QFETCH(QString, next);
    QFETCH(bool, shortcut);
    QFETCH(QStringList, signalLog);
    TestClock clock;
    MessageListModel capped(clock), general(clock);
    QAbstractItemModelTester tester(&capped, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ViewMirror cappedView(capped), generalView(general);
    const QList<Message> heldRows = messages(held);
    for (MessageListModel *m : {&capped, &general}) m->setStartsDayOf(&utcDayStarts);
    capped.schedule(QStringLiteral("c"), heldRows);
    capped.flush();
    // The general model's held rows come through a noted arrival: the same rows, keys not
    // known to be unique.
    const QList<Message> first = heldRows.first(heldRows.size() - 1);
    general.schedule(QStringLiteral("c"), first);
    general.flush();
    general.noteEdit(QStringLiteral("c"), first, heldRows, MessageListModel::Edit::Appended, 1);
    general.schedule(QStringLiteral("c"), heldRows);
    general.flush();
    QCOMPARE(general.editedApplies(), quint64(1));
    cappedView.log.clear();
    generalView.log.clear();

    // The next list made from the held records, as a cache's is; a row of the same id and
    // text in `next` is the held record itself.
    QList<Message> nextRows = messages(next);
    for (Message &row : nextRows)
      for (const Message &h : heldRows)
        if (h->id == row->id && h->content == row->content && h->senderId == row->senderId) row = h;
    for (MessageListModel *m : {&capped, &general}) {
      m->schedule(QStringLiteral("c"), nextRows);
      m->flush();
    }
    QCOMPARE(capped.droppedFrontApplies(), quint64(shortcut ? 1 : 0));
    QCOMPARE(general.droppedFrontApplies(), quint64(0));
    if (!signalLog.isEmpty()) QCOMPARE(cappedView.log, signalLog);
    QCOMPARE(cappedView.log, generalView.log);
    expectBothHold(capped, cappedView, general, generalView, nextRows);
  }

  // A flood at the cap, slice after slice: each list lets the oldest rows go and adds new ones
  // before the newest row or after it, with an edited row now and then; every list after the
  // first is taken by the shortcut, with the general way's signals.
  void aCappedFloodKeepsTakingTheShortcut() {
    TestClock clock;
    MessageListModel capped(clock), general(clock);
    QAbstractItemModelTester tester(&capped, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ViewMirror cappedView(capped), generalView(general);
    for (MessageListModel *m : {&capped, &general}) m->setStartsDayOf(&utcDayStarts);
    auto row = [](int n, const QString &sender, int day, const QString &text = QStringLiteral("text")) {
      return messages(QStringLiteral("m%1:%2:%3:%4").arg(n).arg(sender).arg(day).arg(text)).first();
    };
    constexpr int kCap = 40;
    QList<Message> list;
    for (int n = 0; n < kCap - 1; ++n) list.append(row(n, n % 3 ? QStringLiteral("p") : QStringLiteral("me"), n / 20));
    list.append(row(9999, QStringLiteral("p"), 9));
    capped.schedule(QStringLiteral("c"), list);
    capped.flush();
    general.schedule(QStringLiteral("c"), list.first(kCap - 1));
    general.flush();
    general.noteEdit(QStringLiteral("c"), list.first(kCap - 1), list, MessageListModel::Edit::Appended, 1);
    general.schedule(QStringLiteral("c"), list);
    general.flush();
    int serial = 100;
    for (int slice = 0; slice < 12; ++slice) {
      QList<Message> next = list;
      const int arrivals = 1 + slice % 7;
      for (int a = 0; a < arrivals; ++a) {
        const Message arrived = row(serial++, a % 2 ? QStringLiteral("p") : QStringLiteral("me"), 5 + slice / 4);
        if (slice % 3 == 0)
          next.append(arrived);
        else
          next.insert(next.size() - 1, arrived);
      }
      if (slice % 4 == 1)
        next[kCap / 2] = next.at(kCap / 2).copyWith({.content = QStringLiteral("edited %1").arg(slice)});
      next.remove(0, next.size() - kCap);
      cappedView.log.clear();
      generalView.log.clear();
      for (MessageListModel *m : {&capped, &general}) {
        m->schedule(QStringLiteral("c"), next);
        m->flush();
      }
      QCOMPARE(cappedView.log, generalView.log);
      list = next;
    }
    QCOMPARE(capped.droppedFrontApplies(), quint64(12));
    QString why;
    QVERIFY2(cappedView.matchesModel(&why), qPrintable(why));
  }

  // Changes noted for another conversation, or made from a list that is not the one shown
  // (the same rows under the same ids, another list), are never taken for the shown one's.
  void notedChangesOfAnotherListAreIgnored() {
    TestClock clock;
    MessageListModel m(clock);
    ViewMirror view(m);
    const QList<Message> shown = messages("a:p:0 b:p:0");
    m.schedule(QStringLiteral("c"), shown);
    m.flush();
    view.log.clear();
    const QList<Message> copy = messages("a:p:0 b:p:0:other");
    const QList<Message> grown = copy + messages("x:p:1");
    m.noteEdit(QStringLiteral("other"), shown, shown + messages("y:p:1"), MessageListModel::Edit::Appended, 1);
    m.noteEdit(QStringLiteral("c"), copy, grown, MessageListModel::Edit::Appended, 1);
    m.schedule(QStringLiteral("c"), grown);
    m.flush();
    QCOMPARE(m.editedApplies(), quint64(0));
    QCOMPARE(view.log, (QStringList{"insert 2-2", "change 1-1"}));  // row 1's text changed too
    QString why;
    QVERIFY2(view.matchesModel(&why), qPrintable(why));
  }
};

QTEST_GUILESS_MAIN(MessageListModelTest)
#include "tst_message_list_model.moc"
