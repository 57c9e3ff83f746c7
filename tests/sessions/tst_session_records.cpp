// The session record and its rules as tables: the tolerant readers, the derived values,
// toJson (which never writes the cookie), the filters, the search and the counts.
#include <QTest>
#include <algorithm>

#include "core/json/json.h"
#include "core/models/session.h"

namespace {

// The text must hold a JSON object at its top level, because the parsed value is used as one
// without a check here.
Session read(const QByteArray &row) { return Session::fromJson(json::parse(row).as_object()); }

// Spelling an absent value "none" lets a plain text column tell it from a real 0 or false.
QString opt(const std::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("none"); }
QString opt(const std::optional<bool> &v) { return v ? (*v ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("none"); }

// The order is kept, so comparing the ids checks the sorting as well as which sessions got
// through.
QList<qint64> idsOf(const QList<Session> &list) {
  QList<qint64> ids;
  for (const Session &s : list) ids << s.id;
  return ids;
}

// A cookie text of `n` characters that names a cookie.
QString cookieOf(int n) {
  // The prefix has 7 characters, so n = 40 gives it plus 33 x's. For an n below 7 the final cut
  // shortens the prefix itself.
  QString t = QStringLiteral("cookie=");
  while (t.size() < n) t += QLatin1Char('x');
  return t.left(n);
}

}  // namespace

// Qt Test pairs each slot named `x_data` with the slot `x`: the first fills a table, the second
// runs once per row, fetching columns by name. Column names and types must therefore agree between
// the two. Slots without a table run once. No state is kept in the class, so the tests do not
// depend on their order.
class TestSessionRecords : public QObject {
  Q_OBJECT

 private slots:
  void readsId_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<qint64>("id");
    QTest::newRow("integer") << QByteArray(R"({"id":42})") << qint64(42);
    // Reals are cut toward zero, not rounded: 42.9 gives 42, and -3.7 below gives -3, not -4.
    QTest::newRow("real truncated") << QByteArray(R"({"id":42.9})") << qint64(42);
    QTest::newRow("negative real") << QByteArray(R"({"id":-3.7})") << qint64(-3);
    QTest::newRow("text") << QByteArray(R"({"id":" 77 "})") << qint64(77);
    // Text for an id must be a whole number. Decimal text is not cut like a real but gives 0, the
    // same as no id at all.
    QTest::newRow("decimal text") << QByteArray(R"({"id":"7.5"})") << qint64(0);
    QTest::newRow("word") << QByteArray(R"({"id":"abc"})") << qint64(0);
    QTest::newRow("null") << QByteArray(R"({"id":null})") << qint64(0);
    QTest::newRow("absent") << QByteArray(R"({})") << qint64(0);
    // This is 2^53 + 1, which a double cannot hold, so the row fails if the reader ever passes
    // integers through a double.
    QTest::newRow("big") << QByteArray(R"({"id":9007199254740993})") << qint64(9007199254740993);
  }
  void readsId() {
    QFETCH(QByteArray, row);
    QTEST(read(row).id, "id");
  }

  // The second key only when the first is absent or null.
  void readsNamesAndTexts_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("tkId");
    QTest::newRow("username stands in") << QByteArray(R"({"username":"abc"})") << "abc" << "" << "";
    QTest::newRow("null name") << QByteArray(R"({"name":null,"username":"abc"})") << "abc" << "" << "";
    // An empty name is still a present one, so the username is not consulted.
    QTest::newRow("empty name wins") << QByteArray(R"({"name":"","username":"abc"})") << "" << "" << "";
    QTest::newRow("trimmed") << QByteArray(R"({"name":"  bob ","alias":" Bobby "})") << "bob" << "Bobby" << "";
    // The word null as text, here in capitals, reads as no alias. QString compares null and empty
    // as equal, so this table cannot tell the two apart.
    QTest::newRow("null text alias") << QByteArray(R"({"name":"x","alias":"NULL"})") << "x" << "" << "";
    QTest::newRow("blank alias") << QByteArray(R"({"name":"x","alias":"   "})") << "x" << "" << "";
    QTest::newRow("number as text") << QByteArray(R"({"name":12,"tkId":7001})") << "12" << "" << "7001";
    QTest::newRow("tiktokId stands in") << QByteArray(R"({"tiktokId":"tt_1"})") << "" << "" << "tt_1";
    QTest::newRow("empty tkId does not fall back") << QByteArray(R"({"tkId":"","tiktokId":"tt_1"})") << "" << "" << "";
  }
  void readsNamesAndTexts() {
    QFETCH(QByteArray, row);
    const Session s = read(row);
    QTEST(s.name, "name");
    QTEST(s.alias, "alias");
    QTEST(s.tkId, "tkId");
  }

  void readsNullableNumbersAndFlags_data() {
    // The column holds raw JSON, so rows for texts carry their own quotes inside the raw string.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("integer");
    QTest::addColumn<QString>("flag");
    // Unlike an id, a nullable number accepts real and exponent text and then cuts it: "1.9e3" is
    // 1900. The same text is no flag, since among the texts here only true, 1 and 0 are read as
    // one.
    QTest::newRow("1.9e3 text") << QByteArray(R"("1.9e3")") << "1900" << "none";
    QTest::newRow("n/a") << QByteArray(R"("n/a")") << "none" << "none";
    QTest::newRow("yes") << QByteArray(R"("yes")") << "none" << "none";
    QTest::newRow("integer") << QByteArray("12") << "12" << "true";
    QTest::newRow("zero") << QByteArray("0") << "0" << "false";
    QTest::newRow("real") << QByteArray("12.9") << "12" << "true";
    QTest::newRow("negative real text") << QByteArray(R"(" -7.9 ")") << "-7" << "none";
    QTest::newRow("integer text") << QByteArray(R"(" 300 ")") << "300" << "none";
    QTest::newRow("empty text") << QByteArray(R"("")") << "none" << "none";
    QTest::newRow("null") << QByteArray("null") << "none" << "none";
    // A JSON true is a flag but does not become the number 1.
    QTest::newRow("true") << QByteArray("true") << "none" << "true";
    QTest::newRow("TRUE text") << QByteArray(R"(" TRUE ")") << "none" << "true";
    QTest::newRow("1 text") << QByteArray(R"("1")") << "1" << "true";
    QTest::newRow("0 text") << QByteArray(R"("0")") << "0" << "false";
    // Text that number parsers may accept as infinity must still give no integer.
    QTest::newRow("inf text") << QByteArray(R"("inf")") << "none" << "none";
    // 1e30 is beyond the qint64 range of about 9.2e18, so there is no integer, yet it is not zero
    // and so the flag is true.
    QTest::newRow("huge real") << QByteArray("1e30") << "none" << "true";
  }
  void readsNullableNumbersAndFlags() {
    QFETCH(QByteArray, value);
    // One value goes under three keys, which shows that both counters follow the same number rules
    // while the pin follows the flag rules.
    const Session s = read("{\"follower\":" + value + ",\"like_count\":" + value + ",\"isPinned\":" + value + "}");
    QTEST(opt(s.follower), "integer");
    QTEST(opt(s.likeCount), "integer");
    QTEST(opt(s.isPinned), "flag");
  }

  void readsStatusTypeAvatar() {
    // A null status falls back to "off". A blank avatar_path gives way to avatar, whereas an empty
    // name does not give way to username.
    Session s = read(R"({"status":null,"type":" enterprise ","avatar_path":"  ","avatar":"a.png"})");
    QCOMPARE(s.status, QStringLiteral("off"));
    QCOMPARE(s.type, QStringLiteral("enterprise"));
    QCOMPARE(s.avatarUrl, QStringLiteral("a.png"));
    // With both avatar keys filled the path wins, and a null areaName lets area_name stand in.
    // This row has no status, so the tag checked below comes from the default "off".
    s = read(R"({"avatarPath":"p.png","avatar":"a.png","areaName":null,"area_name":"华南"})");
    QCOMPARE(s.avatarUrl, QStringLiteral("p.png"));
    QCOMPARE(s.areaName, QStringLiteral("华南"));
    QCOMPARE(session_rules::statusTagInfo(s.status), (StatusTagInfo{QStringLiteral("info"), QStringLiteral("离线")}));
  }

  void statusTag_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QString>("label");
    QTest::newRow("on") << "on" << "success" << "在线";
    QTest::newRow("off") << "off" << "info" << "离线";
    QTest::newRow("expired") << "expired" << "warning" << "已过期";
    QTest::newRow("arrears") << "arrears" << "error" << "欠费";
    QTest::newRow("ban") << "ban" << "error" << "已封禁";
    // Statuses match exactly, including letter case, so "banned" and "ON" are both unknown. An
    // unknown status shares the info tone with "off"; only the label differs.
    QTest::newRow("banned") << "banned" << "info" << "未知";
    QTest::newRow("ON") << "ON" << "info" << "未知";
  }
  void statusTag() {
    QFETCH(QString, status);
    const StatusTagInfo t = session_rules::statusTagInfo(status);
    QTEST(t.tone, "tone");
    QTEST(t.label, "label");
  }

  void accountType() {
    QCOMPARE(session_rules::accountTypeInfo(QStringLiteral("business")).label, QStringLiteral("企业账号"));
    QCOMPARE(session_rules::accountTypeInfo(QString()).type, QStringLiteral("ordinary"));
    // "enterprise" is not one of the labelled types, so it falls back to the ordinary account,
    // just as an empty type does.
    QCOMPARE(session_rules::accountTypeInfo(QStringLiteral("enterprise")).label, QStringLiteral("普通账号"));
  }

  // Signed in: the cookie is set, names a cookie and is longer than 50 characters.
  void loggedInFromCookie_data() {
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("loggedIn");
    // A null QString, not merely an empty one, tells the test below to leave the param key out of
    // the row.
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("cookie, 40 chars") << cookieOf(40) << false;
    QTest::newRow("cookie, 50 chars") << cookieOf(50) << false;
    // Together with the row above this pins the limit: 50 characters are still too few, 51 are
    // enough.
    QTest::newRow("cookie, 51 chars") << cookieOf(51) << true;
    QTest::newRow("long, no cookie") << QString(60, QLatin1Char('x')) << false;
    // The text is 7 + 60 = 67 characters long, so only the capital C keeps it from counting: the
    // cookie name is matched with letter case.
    QTest::newRow("Cookie capitalised") << QStringLiteral("Cookie=") + QString(60, QLatin1Char('x')) << false;
  }
  void loggedInFromCookie() {
    QFETCH(QString, param);
    json::object row{{"id", 1}, {"name", "a"}};
    if (!param.isNull()) row["param"] = json::str(param);
    const Session s = Session::fromJson(row);
    QTEST(s.isLoggedIn, "loggedIn");
    // The flag survives a pin change; the cookie itself is nowhere in the record's output.
    QCOMPARE(s.copyWith(true).isLoggedIn, s.isLoggedIn);
    // The whole output is searched as text, so neither a key nor a value anywhere in the record
    // may carry the cookie.
    const QByteArray out = json::serialize(s.toJson());
    QVERIFY(!out.contains("param"));
    QVERIFY(!out.contains("cookie"));
  }

  void toJsonKeysInOrder() {
    // The input mixes spellings on purpose: tkId must come out as tk_id, updatedAt as update_time,
    // and the text "10" as a number.
    const Session s = read(R"({"id":5,"name":"n","tkId":"t","follower":"10","isPinned":1,"updatedAt":"u",
                               "param":"cookie=secret-secret-secret-secret-secret-secret-secret"})");
    QStringList keys;
    const json::object o = s.toJson();
    for (const auto &kv : o) keys << QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size()));
    // Joining the keys makes a missing, an extra and a moved key all fail in one comparison.
    QCOMPARE(keys.join(QLatin1Char(',')),
             QStringLiteral("id,name,alias,tk_id,email,autograph,area_name,label_name,status,type,avatar_url,follower,"
                            "following,video,heart,like_count,message_count,comment_count,view_count,save_count,"
                            "proxy_mode,proxy_address,has_fingerprint,is_pinned,update_time"));
    QCOMPARE(json::serialize(o.at("follower")), QByteArray("10"));
    // A field without a value is written as null rather than left out, so the set of keys stays
    // the same.
    QCOMPARE(json::serialize(o.at("alias")), QByteArray("null"));
    QCOMPARE(json::serialize(o.at("tk_id")), QByteArray("\"t\""));
    QVERIFY(!json::serialize(o).contains("secret"));
  }

  void suspiciousAlias_data() {
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("suspicious");
    // The pattern is "user" in either case followed by exactly 11 digits: 10 or 12 digits, or a
    // letter at the end, do not match.
    QTest::newRow("USER + 11") << "USER12345678901" << true;
    QTest::newRow("user + 11") << "user12345678901" << true;
    QTest::newRow("blanks around") << "  user12345678901 " << true;
    QTest::newRow("10 digits") << "user1234567890" << false;
    QTest::newRow("12 digits") << "user123456789012" << false;
    QTest::newRow("4 digits") << "user1234" << false;
    QTest::newRow("letter inside") << "user1234567890a" << false;
    // There are 11 digits here too, and Unicode classes them as digits, but only the ASCII ones
    // count.
    QTest::newRow("fullwidth digits") << QString::fromUtf8("user１２３４５６７８９０１") << false;
    QTest::newRow("absent") << "" << false;
  }
  void suspiciousAlias() {
    QFETCH(QString, alias);
    Session s;
    // The alias is set directly, bypassing the trimming in fromJson, so the row with blanks shows
    // that the check trims for itself.
    s.alias = alias;
    QTEST(s.isAliasSuspicious(), "suspicious");
  }

  // Four sessions: ordinary signed in, business pinned, enterprise, personal banned.
  void filtersAndSearch_data() {
    QTest::addColumn<QString>("filterType");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<int>("active");
    // Pinned first, then by id.
    QTest::newRow("nothing") << "all" << "" << "all" << "" << QList<qint64>{20, 3, 7, 11} << 0;
    QTest::newRow("logged") << "logged" << "" << "all" << "" << QList<qint64>{3} << 1;
    QTest::newRow("unlogged") << "unlogged" << "" << "all" << "" << QList<qint64>{20, 7, 11} << 1;
    QTest::newRow("opened: nothing is opened") << "opened" << "" << "all" << "" << QList<qint64>{} << 1;
    // An unrecognised filter type hides nothing but still counts as an active filter.
    QTest::newRow("other filter type keeps all") << "bogus" << "" << "all" << "" << QList<qint64>{20, 3, 7, 11} << 1;
    QTest::newRow("status exact") << "all" << "on" << "all" << "" << QList<qint64>{20, 3} << 1;
    // Session 3 has no type and 11 is personal. The enterprise session 7 appears under neither
    // type filter, although counts() below adds such a type to the ordinary total.
    QTest::newRow("ordinary: none and personal") << "all" << "" << "ordinary" << "" << QList<qint64>{3, 11} << 1;
    QTest::newRow("business") << "all" << "" << "business" << "" << QList<qint64>{20} << 1;
    // ABC: the name xabcx and the lower-case e-mail; the tkId only in capitals.
    QTest::newRow("search ABC") << "all" << "" << "all" << "ABC" << QList<qint64>{20, 3, 11} << 1;
    QTest::newRow("search abc") << "all" << "" << "all" << "abc" << QList<qint64>{3, 11} << 1;
    QTest::newRow("search area") << "all" << "" << "all" << "华" << QList<qint64>{7} << 1;
    // Each of the four parts counts once: login, status, type and search. Only session 11 passes
    // them all, its e-mail holding "ab".
    QTest::newRow("all four") << "unlogged" << "ban" << "ordinary" << "ab" << QList<qint64>{11} << 4;
  }
  void filtersAndSearch() {
    QFETCH(QString, filterType);
    QFETCH(QString, status);
    QFETCH(QString, type);
    QFETCH(QString, search);
    const QString cookie = cookieOf(60);
    // The rows are listed out of order, so the expected 20, 3, 7, 11 can only come from the
    // filter's own sorting.
    QList<Session> sessions{
        read(R"({"id":11,"name":"zed","email":"abc@shop.io","status":"ban","type":"personal"})"),
        Session::fromJson(json::object{{"id", 3}, {"name", "xabcx"}, {"status", "on"}, {"param", json::str(cookie)}}),
        read(R"({"id":7,"name":"q","status":"off","type":"enterprise","areaName":"华东"})"),
        read(R"({"id":20,"name":"b","tkId":"ABC_tt","status":"on","type":"business","isPinned":true})")};
    session_rules::Filters f;
    f.filterType = filterType;
    // An empty column leaves the optional unset, which means any status.
    if (!status.isEmpty()) f.statusFilter = status;
    f.accountTypeFilter = type;
    f.searchText = search;
    QTEST(idsOf(session_rules::filter(sessions, f, {})), "ids");
    QTEST(session_rules::activeFilterCount(f), "active");
    QFETCH(int, active);
    QCOMPARE(session_rules::hasActiveFilter(f), active > 0);
  }

  // A search that holds the one before it (as typed and lower-cased) under the same other
  // filters may look only at what that one let through.
  void narrows_data() {
    QTest::addColumn<QString>("wider");
    QTest::addColumn<QString>("narrower");
    QTest::addColumn<bool>("otherFilterChanged");
    QTest::addColumn<bool>("narrows");
    QTest::newRow("typing on") << "ab" << "abc" << false << true;
    QTest::newRow("typed in front") << "bc" << "abc" << false << true;
    QTest::newRow("from no search") << "" << "a" << false << true;
    QTest::newRow("the same") << "ab" << "ab" << false << true;
    QTest::newRow("deleting") << "abc" << "ab" << false << false;
    QTest::newRow("another letter") << "ab" << "ac" << false << false;
    // Lower-cased, "abc" holds "ab", but as typed it does not hold "AB". A tkId of "abc1" would
    // match the new search and not the old one, so the earlier result could lack rows.
    QTest::newRow("letter case differs") << "AB" << "abc" << false << false;
    QTest::newRow("a filter changed") << "ab" << "abc" << true << false;
  }
  void narrows() {
    QFETCH(QString, wider);
    QFETCH(QString, narrower);
    QFETCH(bool, otherFilterChanged);
    session_rules::Filters a, b;
    a.searchText = wider;
    b.searchText = narrower;
    if (otherFilterChanged) b.statusFilter = QStringLiteral("on");
    // The new filters come first and the earlier ones second; swapping them would turn typing on
    // into deleting.
    QTEST(session_rules::narrows(b, a), "narrows");
  }

  // Every search of a typed sequence, run over the rows the search before it let through
  // whenever narrows() allows, gives what a search over all rows gives; a query holding
  // the separator of the joined search text matches no text across two fields.
  void narrowedSearchesMatchFullOnes() {
    QList<Session> sessions{
        read(R"({"id":1,"name":"Alpha","alias":"Zed","email":"al@x.io","areaName":"US"})"),
        read(R"({"id":2,"name":"alpine","tkId":"ALP_9","status":"on"})"),
        read(R"({"id":3,"name":"beta","alias":"alp","areaName":"Alps"})"),
        read(R"({"id":4,"name":"gamma","email":"ALPHA@shop.io","isPinned":true})"),
        read(R"({"id":5,"name":"delta","tkId":"alpha_tt"})")};
    // These are positions in the list, not ids: the leading 3 is the pinned session with id 4.
    const QList<qsizetype> order = session_rules::listOrder(sessions);
    QCOMPARE(order, (QList<qsizetype>{3, 0, 1, 2, 4}));  // pinned first, then by id
    const QChar sep(Session::kSearchSeparator);
    // The sequence grows, shrinks, changes letter case and starts over, so both the narrowed and
    // the full path are taken. The last two texts would match session 1 across its name "Alpha"
    // and alias "Zed" if joined fields were searched without regard to the separator.
    const QStringList typed{"", "a", "al", "alp", "alph", "alpha", "alph", "Alph", "ALP", "AL", "l", "lp", "", "zed",
                            QStringLiteral("a") + sep + QStringLiteral("z"), QStringLiteral("alpha") + sep + QStringLiteral("zed")};
    // Default filters have an empty search, and the full order is what they let through, so the
    // two starting values belong together.
    session_rules::Filters previous;
    QList<qsizetype> shown = order;
    for (const QString &text : typed) {
      session_rules::Filters f;
      f.searchText = text;
      const bool narrower = session_rules::narrows(f, previous);
      // Narrowing starts from the rows still shown; otherwise the search must go back to the full
      // order, or rows hidden by the last search would stay lost.
      const QList<qsizetype> step = session_rules::filterPositions(sessions, narrower ? shown : order, f, {});
      const QList<qsizetype> full = session_rules::filterPositions(sessions, order, f, {});
      // Compared by hand: QList's operator== hands an empty list's null data to memcmp.
      QVERIFY2(step.size() == full.size() && std::equal(step.cbegin(), step.cend(), full.cbegin()), qPrintable(text));
      QList<qint64> ids;
      // filter() returns sessions rather than positions, so the positions are turned into ids to
      // check that both routes agree in content and order.
      for (const Session &s : session_rules::filter(sessions, f, {})) ids << s.id;
      QList<qint64> fullIds;
      for (qsizetype at : full) fullIds << sessions.at(at).id;
      QVERIFY2(fullIds.size() == ids.size() && std::equal(fullIds.cbegin(), fullIds.cend(), ids.cbegin()),
               qPrintable(text));
      // Both move on together, because the next narrows() answer is valid only if shown is exactly
      // what previous let through.
      shown = step;
      previous = f;
    }
    session_rules::Filters across;
    across.searchText = QStringLiteral("zed") + sep + QStringLiteral("al@");  // alias, then e-mail of session 1
    // The loop only proves that the routes agree with each other; this states the expected result
    // itself.
    QVERIFY(session_rules::filter(sessions, across, {}).isEmpty());
  }

  // Counts over all sessions: an unknown type counts as ordinary, an unknown status nowhere.
  void counts() {
    const QList<Session> sessions{
        read(R"({"id":1,"status":"on","type":"business"})"), read(R"({"id":2,"status":"banned","type":"enterprise"})"),
        read(R"({"id":3,"type":"personal"})"), read(R"({"id":4,"status":"expired"})"),
        Session::fromJson(json::object{{"id", 5}, {"status", "on"}, {"param", json::str(cookieOf(51))}})};
    const session_rules::Counts c = session_rules::count(sessions);
    QCOMPARE(c.total, 5);
    QCOMPARE(c.logged, 1);
    QCOMPARE(c.unlogged, 4);
    QCOMPARE(c.business, 1);
    // Everything but session 1 is ordinary: the enterprise, the personal and the two without a
    // type.
    QCOMPARE(c.ordinary, 4);
    QCOMPARE(c.status(QStringLiteral("on")), 2);
    // This is session 3, which has no status and so reads as "off".
    QCOMPARE(c.status(QStringLiteral("off")), 1);
    QCOMPARE(c.status(QStringLiteral("expired")), 1);
    QCOMPARE(c.status(QStringLiteral("arrears")), 0);
    QCOMPARE(c.status(QStringLiteral("ban")), 0);
    // Asking for a status that is not counted gives 0, even though session 2 carries it.
    QCOMPARE(c.status(QStringLiteral("banned")), 0);
    int sum = 0;
    for (int n : c.statuses) sum += n;
    // On 2, off 1 and expired 1 make 4 of the 5 sessions; the one with status "banned" is in no
    // bucket, so this sum may be below the total.
    QCOMPARE(sum, 4);
  }
};

// The records and rules need no window, so this main starts only a core application. The moc
// include has to follow because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestSessionRecords)
#include "tst_session_records.moc"
