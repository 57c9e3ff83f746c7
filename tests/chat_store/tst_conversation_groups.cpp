// The grouping records as pure rules: the filter's storage form, the group reading rules,
// the group order and the view scope key.
#include <QTest>

#include "core/models/conversation_groups.h"


// Checks the grouping records by value alone: text or JSON goes in, and the resulting fields,
// order or key are compared. No window, backend or clock takes part, and no state is shared
// between the tests. The two tables pin down how lenient the reading is, that is, which odd input
// is repaired and which falls back to a default.
class ConversationGroupsTest : public QObject {
  Q_OBJECT

 private slots:
  // The first column is the text read, the second what the resulting selection writes back. They
  // differ wherever the input was repaired or given up for all.
  void storageValueRoundTrip_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("all") << "all"
                         << "all";
    QTest::newRow("system padded") << "  system:pending_reply  "
                                   << "system:pending_reply";
    // A system key has to be a known one. A custom id cannot be checked here, so any id that is
    // not blank is accepted.
    QTest::newRow("system unknown key") << "system:vip"
                                        << "all";
    QTest::newRow("system without key") << "system:"
                                        << "all";
    // Blanks are trimmed around the id as well as around the whole text: "custom: 12 " gives the
    // id 12. An id of blanks alone leaves nothing and becomes all, as the next row shows.
    QTest::newRow("custom padded id") << "custom: 12 "
                                      << "custom:12";
    QTest::newRow("custom blank") << "custom:   "
                                  << "all";
    QTest::newRow("custom empty") << "custom:"
                                  << "all";
    QTest::newRow("garbage") << "whatever"
                             << "all";
    QTest::newRow("empty") << ""
                           << "all";
  }
  void storageValueRoundTrip() {
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    QCOMPARE(ConversationFilterSelection::fromStorageValue(stored).storageValue(), loaded);
  }

  // A type set without its key or id writes the bare prefix. Read back, that text gives all, as
  // the table above shows, so such a selection does not survive a round trip.
  void storageValueOfIncompleteSelections() {
    ConversationFilterSelection s;
    s.type = ConversationFilterSelectionType::system;
    QCOMPARE(s.storageValue(), QStringLiteral("system:"));
    s.type = ConversationFilterSelectionType::custom;
    QCOMPARE(s.storageValue(), QStringLiteral("custom:"));
    QCOMPARE(s.typeWireValue(), QStringLiteral("custom"));
  }

  void groupReading_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("color");
    // Values in the rows are wrapped in qint64 because QtTest requires the streamed type to be
    // exactly that of the column; a plain int would stop the test.
    QTest::addColumn<qint64>("sortOrder");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<qint64>("count");
    QTest::newRow("plain") << QByteArray("{'id':7,'name':'VIP','color':'#fff','sort_order':2,'is_collapsed':true,'count':3}")
                           << "7" << "#fff" << qint64(2) << true << qint64(3);
    QTest::newRow("colour missing -> default") << QByteArray("{'id':'8'}") << "8" << "#5B8FF9" << qint64(0) << false
                                               << qint64(0);
    QTest::newRow("colour null -> default") << QByteArray("{'id':'8','color':null}") << "8" << "#5B8FF9"
                                            << qint64(0) << false << qint64(0);
    // The default colour replaces a missing or null value only; an empty text is a value and is
    // kept.
    QTest::newRow("colour empty stays empty") << QByteArray("{'id':'8','color':''}") << "8" << "" << qint64(0)
                                              << false << qint64(0);
    QTest::newRow("number cut, text parsed") << QByteArray("{'id':' 9 ','sort_order':2.9,'count':'12'}") << "9"
                                             << "#5B8FF9" << qint64(2) << false << qint64(12);
    // Text must be a whole integer to count: "2.5" gives 0, while the number 2.9 in the row above
    // is cut to 2.
    QTest::newRow("text not an integer -> 0") << QByteArray("{'id':'9','sort_order':'2.5','count':'x'}") << "9"
                                              << "#5B8FF9" << qint64(0) << false << qint64(0);
    QTest::newRow("yes is not collapsed") << QByteArray("{'id':'1','is_collapsed':'yes'}") << "1" << "#5B8FF9"
                                          << qint64(0) << false << qint64(0);
    // Text is trimmed and compared without regard to case, so " TRUE " counts while "yes" does
    // not.
    QTest::newRow("text TRUE collapsed") << QByteArray("{'id':'1','is_collapsed':' TRUE '}") << "1" << "#5B8FF9"
                                         << qint64(0) << true << qint64(0);
    // A number is judged by its whole part: 0.5 counts as 0 and stays open, 2 is not 0 and
    // collapses.
    QTest::newRow("0.5 is not collapsed") << QByteArray("{'id':'1','is_collapsed':0.5}") << "1" << "#5B8FF9"
                                          << qint64(0) << false << qint64(0);
    QTest::newRow("2 collapsed") << QByteArray("{'id':'1','is_collapsed':2}") << "1" << "#5B8FF9" << qint64(0)
                                 << true << qint64(0);
  }
  void groupReading() {
    // This variable does not hide the json namespace used below, since a name before :: is looked
    // up only among namespaces, types and templates.
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(QString, color);
    QFETCH(qint64, sortOrder);
    QFETCH(bool, collapsed);
    QFETCH(qint64, count);
    // The rows are written with single quotes.
    const ConversationGroup g = ConversationGroup::fromJson(json::parse(json.replace('\'', '"')).as_object());
    QCOMPARE(g.id, id);
    QCOMPARE(g.color, color);
    QCOMPARE(g.sortOrder, sortOrder);
    QCOMPARE(g.isCollapsed, collapsed);
    QCOMPARE(g.count, count);
  }

  void groupsOrderBySortOrderThenIdAsText() {
    // The fields are id, name, colour, sort order, collapsed and count. Groups 3 and 12 tie on
    // sort order 1 and stand in the wrong order, so a sort that merely kept ties as they were
    // would fail.
    QList<ConversationGroup> groups{{"3", "c", "", 1, false, 0}, {"12", "b", "", 1, false, 0},
                                    {"2", "a", "", 0, false, 0}};
    sortConversationGroups(groups);
    QStringList ids;
    for (const auto &g : groups) ids << g.id;
    QCOMPARE(ids, (QStringList{"2", "12", "3"}));  // "12" < "3" as text
  }

  // The key joins the filter's storage value and the text with a bar. The text is trimmed and
  // lower-cased, so "  AbC " and "abc" share one key; an empty text still leaves the bar.
  void viewScopeKey() {
    QCOMPARE(conversationViewScopeKey(ConversationFilterSelection::all(), QString()), QStringLiteral("all|"));
    QCOMPARE(conversationViewScopeKey(ConversationFilterSelection::custom("5"), QStringLiteral("  AbC ")),
             QStringLiteral("custom:5|abc"));
  }
};

// Needs only a QCoreApplication, as nothing here touches the GUI.
QTEST_GUILESS_MAIN(ConversationGroupsTest)
#include "tst_conversation_groups.moc"
