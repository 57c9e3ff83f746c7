// The rules of the window identity and the windows' registry, as pure functions: the launch
// token, the registry row and its reading, the choice of a workspace index, the registry's
// reconciliation, the main window's first size and sizing borders, and the host's
// auto-start channel (codes, texts, read-back).
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/models/window_registry.h"
#include "core/models/window_scope_token.h"
#include "core/services/auto_start_service.h"
#include "core/utils/window_placement.h"

namespace {
// Builds a launch token from raw bytes instead of through encodeArgumentToken(), so the tests can
// wrap input the encoder would not write: odd types, arrays, broken UTF-8. The prefix stays plain
// text, and the base64url part keeps its trailing = padding.
QString tokenOf(const QByteArray &json) {
  return QStringLiteral("app-window-scope::") + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));
}
}  // namespace

// Qt Test runs a slot X once for each row that X_data adds, and QFETCH takes the values by column
// name, so name and type must match in both. Roles are compared as int: 0 primary, 1 child, 2
// player. The token, registry and placement tests need no window; the auto-start tests work on
// files in a QTemporaryDir of their own.
class WindowRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // --- launch token ----------------------------------------------------------------------

  void childTokenRoundTrips() {
    const WindowScopeToken child = WindowScopeToken::child(3, QStringLiteral("pending"), QStringLiteral("primary"));
    // Compared as bytes, so the order and spelling of the keys are fixed as well as the values.
    // Index 3 also gives the namespace workspace_3.
    QCOMPARE(child.toJson(),
             QByteArray(R"({"window_id":"pending","role":"child","storage_namespace":"workspace_3",)"
                        R"("workspace_index":3,"bootstrap_source_window_id":"primary"})"));
    const QString token = child.encodeArgumentToken();
    QVERIFY(token.startsWith(QStringLiteral("app-window-scope::")));
    const WindowScopeToken read = WindowScopeToken::fromLaunchArguments({token}, QStringLiteral("window-7"));
    QCOMPARE(read.windowId, QStringLiteral("window-7"));  // from the host, never "pending"
    QCOMPARE(read.role, WindowRole::child);
    QCOMPARE(read.storageNamespace, QStringLiteral("workspace_3"));
    QCOMPARE(read.index, 3);
    QCOMPARE(read.sourceWindowId, QStringLiteral("primary"));
    QVERIFY(!read.player);
    QVERIFY(!read.rejected);

    const WindowScopeToken primary = WindowScopeToken::primary(QStringLiteral("p"));
    // Without a source window the key is still written, with null as its value.
    QCOMPARE(primary.toJson(), QByteArray(R"({"window_id":"p","role":"primary","storage_namespace":"workspace_1",)"
                                          R"("workspace_index":1,"bootstrap_source_window_id":null})"));
    const WindowScopeToken player = WindowScopeToken::playerOf(
        QStringLiteral("pending"), QStringLiteral("w2"), {{"video_id", "v1"}, {"account_id", "7"}});
    // The player's arguments travel inside the token and come back as a map, next to the id of the
    // window that opened it.
    const WindowScopeToken back = WindowScopeToken::fromLaunchArguments({player.encodeArgumentToken()}, "w9");
    QCOMPARE(back.role, WindowRole::player);
    QCOMPARE(back.player->value("video_id").toString(), QStringLiteral("v1"));
    QCOMPARE(back.sourceWindowId, QStringLiteral("w2"));
  }

  // Each row gives the launch arguments, the host's own argument (controller) and the scope
  // expected from them. An empty controller means the window was not opened by the host, and then
  // unreadable input falls back to the primary scope with rejected false.
  void decode_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("controller");
    QTest::addColumn<int>("role");  // WindowRole
    QTest::addColumn<QString>("ns");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("rejected");
    const QString child4 = tokenOf(R"({"role":"child","storage_namespace":"workspace_4","workspace_index":4})");
    QTest::newRow("nothing") << QStringList{} << "" << 0 << "workspace_1" << 1 << "" << false;
    QTest::newRow("child") << QStringList{child4} << "" << 1 << "workspace_4" << 4 << "" << false;
    // Blanks are dropped at three levels here: around the token, the role and the namespace. The
    // role is also read without regard to case.
    QTest::newRow("padded, capital role")
        << QStringList{"  " + tokenOf(R"({"role":"  CHILD ","storage_namespace":" workspace_5 ","workspace_index":5})") +
                       "  "}
        << "" << 1 << "workspace_5" << 5 << "" << false;
    // Both tokens are valid; the result is workspace 6 and not 4, so the controller's token goes
    // before the launch arguments.
    QTest::newRow("controller wins")
        << QStringList{child4} << tokenOf(R"({"role":"child","storage_namespace":"workspace_6","workspace_index":6})")
        << 1 << "workspace_6" << 6 << "" << false;
    QTest::newRow("index as text") << QStringList{tokenOf(
                                          R"({"role":"child","storage_namespace":"workspace_7","workspace_index":" 7 "})")}
                                   << "" << 1 << "workspace_7" << 7 << "" << false;
    // The fraction is cut off, not rounded: 8.9 gives 8, where rounding would give 9.
    QTest::newRow("index as fraction") << QStringList{tokenOf(
                                              R"({"role":"child","storage_namespace":"workspace_8","workspace_index":8.9})")}
                                       << "" << 1 << "workspace_8" << 8 << "" << false;
    // A missing index becomes 1 and is not derived from the namespace; the role and workspace_2
    // stay.
    QTest::newRow("no index") << QStringList{tokenOf(R"({"role":"child","storage_namespace":"workspace_2"})")} << "" << 1
                              << "workspace_2" << 1 << "" << false;
    // Unlike a missing index, an explicit 0 spoils the whole token: role, namespace and index all
    // fall back to the primary's.
    QTest::newRow("index 0") << QStringList{tokenOf(R"({"role":"child","storage_namespace":"workspace_2","workspace_index":0})")}
                             << "" << 0 << "workspace_1" << 1 << "" << false;
    QTest::newRow("empty namespace") << QStringList{tokenOf(R"({"role":"child","storage_namespace":"","workspace_index":2})")}
                                     << "" << 0 << "workspace_1" << 1 << "" << false;
    // A player gets the fixed namespace "player" and index 0 whatever the token says. Its
    // arguments being a list instead of a map does not cost it the role.
    QTest::newRow("player ignores namespace")
        << QStringList{tokenOf(R"({"role":"player","storage_namespace":"workspace_4","workspace_index":4,"player":[1]})")}
        << "" << 2 << "player" << 0 << "" << false;
    // Only the role falls back to primary here; the namespace and the index are valid and are
    // kept.
    QTest::newRow("unknown role keeps namespace")
        << QStringList{tokenOf(R"({"role":"boss","storage_namespace":"workspace_3","workspace_index":3})")} << "" << 0
        << "workspace_3" << 3 << "" << false;
    // A source of blanks counts as no source.
    QTest::newRow("blank source") << QStringList{tokenOf(
                                         R"({"role":"child","storage_namespace":"workspace_2","workspace_index":2,"bootstrap_source_window_id":"   "})")}
                                  << "" << 1 << "workspace_2" << 2 << "" << false;
    QTest::newRow("source trimmed") << QStringList{tokenOf(
                                           R"({"role":"child","storage_namespace":"workspace_2","workspace_index":2,"bootstrap_source_window_id":" p "})")}
                                    << "" << 1 << "workspace_2" << 2 << "p" << false;
    // The prefix is matched with its case, so "APP-window-scope::" is not seen as a token at all.
    QTest::newRow("prefix case") << QStringList{QString(child4).replace(0, 3, "APP")} << "" << 0 << "workspace_1" << 1 << "" << false;
    // A malformed token: the primary scope, no error.
    QTest::newRow("cut short") << QStringList{child4.left(child4.size() - 7)} << "" << 0 << "workspace_1" << 1 << ""
                               << false;
    // The bytes ff and fe cannot occur in UTF-8, so the text fails before its role could count.
    QTest::newRow("not utf-8") << QStringList{tokenOf(QByteArray("\xff\xfe{\"role\":\"child\"}"))} << "" << 0
                               << "workspace_1" << 1 << "" << false;
    // Valid JSON, but not an object.
    QTest::newRow("array") << QStringList{tokenOf("[1,2]")} << "" << 0 << "workspace_1" << 1 << "" << false;
    // The host opened this window: a token it cannot read never makes a second primary.
    QTest::newRow("host window, bad token")
        << QStringList{} << "app-window-scope::%%%" << 0 << "workspace_1" << 1 << "" << true;
    // Any text from the host that is not a token is refused, not just a damaged token. The scope
    // still reads as workspace 1, so rejected is the one field that tells it from a real primary.
    QTest::newRow("host window, no token") << QStringList{} << "something else" << 0 << "workspace_1" << 1 << "" << true;
    // An array is forgiven in the launch arguments above, but not when it comes from the host.
    QTest::newRow("host window, array")
        << QStringList{} << tokenOf("[]") << 0 << "workspace_1" << 1 << "" << true;
  }
  void decode() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, controller);
    QFETCH(int, role);
    QFETCH(QString, ns);
    QFETCH(int, index);
    QFETCH(QString, source);
    QFETCH(bool, rejected);
    const WindowScopeToken scope = WindowScopeToken::fromLaunchArguments(arguments, QStringLiteral("w"), controller);
    // The id passed in is kept for every row, also where the token falls back or is rejected.
    QCOMPARE(scope.windowId, QStringLiteral("w"));
    QCOMPARE(int(scope.role), role);
    QCOMPARE(scope.storageNamespace, ns);
    QCOMPARE(scope.index, index);
    QCOMPARE(scope.sourceWindowId, source);
    QCOMPARE(scope.rejected, rejected);
  }

  // Here the window id comes from the arguments themselves: the word multi_window, then the id,
  // then the token.
  void fallbackFromEngineArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("windowId");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("rejected");
    const QString child = WindowScopeToken::child(2, "pending", "primary").encodeArgumentToken();
    // Both the marker word and the id are trimmed before use.
    QTest::newRow("multi_window and a child token") << QStringList{" multi_window ", " w5 ", child} << "w5" << 1 << false;
    // Without the marker there is no id to take, so it stays "primary", while the token still sets
    // the role to child.
    QTest::newRow("no multi_window") << QStringList{child} << "primary" << 1 << false;
    QTest::newRow("auto-launch") << QStringList{"--auto-launch"} << "primary" << 0 << false;
    // A blank id falls back to "primary" as well, and the token after it is still read.
    QTest::newRow("empty id") << QStringList{"multi_window", "  ", child} << "primary" << 1 << false;
    // The marker says that the host opened the window, so a missing token is rejected here, unlike
    // in the plain start above.
    QTest::newRow("multi_window without a token") << QStringList{"multi_window", "w6"} << "w6" << 0 << true;
  }
  void fallbackFromEngineArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, windowId);
    QFETCH(int, role);
    QFETCH(bool, rejected);
    const WindowScopeToken scope = WindowScopeToken::fallbackFromLaunchArguments(arguments);
    QCOMPARE(scope.windowId, windowId);
    QCOMPARE(int(scope.role), role);
    QCOMPARE(scope.rejected, rejected);
  }

  // --- registry --------------------------------------------------------------------------

  void registryRowReading_data() {
    QTest::addColumn<QVariantMap>("json");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<qint64>("activated");
    // The time handed to fromJson() for rows without a usable one. The test slot below repeats the
    // same literal, so the two must be changed together.
    const qint64 now = 1'765'000'000'000LL;
    QTest::newRow("yes, 0, no time") << QVariantMap{{"visible", "yes"}, {"focused", 0}} << 0 << 1 << true << false << now;
    // The registry knows no player rows: that role reads as primary. A small but valid time such
    // as 5 is kept and not replaced by now.
    QTest::newRow("player read as primary")
        << QVariantMap{{"role", "player"}, {"last_activated_at_ms", 5}} << 0 << 1 << false << false << qint64(5);
    // Text is accepted for the role, the index and the flags, with blanks and case ignored: "
    // Child ", " 4 " and "ON".
    QTest::newRow("child, index text")
        << QVariantMap{{"role", " Child "}, {"workspace_index", " 4 "}, {"visible", true}, {"focused", "ON"}} << 1 << 4
        << true << true << now;
    // 2.5 reads as true but 0.4 as false, so a plain test for nonzero would break this row.
    QTest::newRow("number flags") << QVariantMap{{"visible", 2.5}, {"focused", 0.4}, {"last_activated_at_ms", "12"}} << 0
                                  << 1 << true << false << qint64(12);
    // Text that is no number gets the same defaults as a missing field: index 1 and the current
    // time.
    QTest::newRow("unparsable") << QVariantMap{{"workspace_index", "x"}, {"last_activated_at_ms", "soon"}} << 0 << 1 << false
                                << false << now;
  }
  void registryRowReading() {
    QFETCH(QVariantMap, json);
    QFETCH(int, role);
    QFETCH(int, index);
    QFETCH(bool, visible);
    QFETCH(bool, focused);
    QFETCH(qint64, activated);
    const WindowRegistryEntry e = WindowRegistryEntry::fromJson(json, 1'765'000'000'000LL);
    QCOMPARE(int(e.role), role);
    QCOMPARE(e.workspaceIndex, index);
    QCOMPARE(e.visible, visible);
    QCOMPARE(e.focused, focused);
    QCOMPARE(e.lastActivatedAtMs, activated);
  }

  void registryRowRoundTripAndLabel() {
    WindowRegistryEntry e;
    e.windowId = "w3";
    e.role = WindowRole::child;
    e.storageNamespace = "workspace_3";
    e.workspaceIndex = 3;
    e.title = " Ravovod - A ";
    e.accountId = "42";
    e.accountName = "  Shop A  ";
    e.visible = true;
    e.lastActivatedAtMs = 99;
    const WindowRegistryEntry back = WindowRegistryEntry::fromJson(e.toJson(), 0);
    QCOMPARE(back.title, e.title);  // the title is not trimmed
    // The account name, unlike the title, comes back without its outer blanks.
    QCOMPARE(back.accountName, QStringLiteral("Shop A"));
    QCOMPARE(back.workspaceIndex, 3);
    QCOMPARE(back.role, WindowRole::child);
    // The label trims the name itself, since e still holds it with blanks. The text reads
    // "customer service workspace #3".
    QCOMPARE(e.workspaceLabel(), QString::fromUtf8("客服工作台 #3 - Shop A"));
    e.accountName = "   ";
    // A name of blanks leaves out the separator too, not just the name.
    QCOMPARE(e.workspaceLabel(), QString::fromUtf8("客服工作台 #3"));
  }

  // Index 1 belongs to the primary, so the search starts at 2 and ends at 10; -1 stands for an
  // empty result.
  void nextFreeWorkspaceIndex_data() {
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("expected");  // -1: none
    QTest::newRow("primary alone") << QList<int>{1} << 2;
    QTest::newRow("2 and 4 open") << QList<int>{1, 2, 4} << 3;
    QTest::newRow("nine children") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << -1;
    // Index 1 is free here but is not given to a child, and the search does not go on to 11.
    QTest::newRow("2..10 taken, primary row missing") << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10} << -1;
    // Four entries but three distinct indexes, so the next one is 4.
    QTest::newRow("duplicates count once") << QList<int>{1, 2, 2, 3} << 4;
    // Index 10 itself is free, yet ten distinct indexes are already in use, and that count alone
    // ends the search.
    QTest::newRow("ten distinct, a gap below 10") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11} << -1;
  }
  void nextFreeWorkspaceIndex() {
    QFETCH(QList<int>, used);
    QFETCH(int, expected);
    QCOMPARE(WindowRegistry::nextFreeWorkspaceIndex(used).value_or(-1), expected);
  }

  // reconcile() takes the ids of the windows that are open and the caller's own row. It drops the
  // rows of closed windows, puts the own row back if it is missing, and returns whether anything
  // changed. An open id without a row, such as "player", adds nothing and counts as no change.
  void reconcileAndOrder() {
    auto row = [](const QString &id, int index) {
      WindowRegistryEntry e;
      e.windowId = id;
      e.workspaceIndex = index;
      e.role = index == 1 ? WindowRole::primary : WindowRole::child;
      return e;
    };
    WindowRegistry registry;
    // Added as 5, 1, 2 and read back as 1, 2, 5: the order of entries() does not depend on the
    // order of insertion.
    for (auto [id, index] : {std::pair{"c5", 5}, std::pair{"p", 1}, std::pair{"c2", 2}}) registry.upsert(row(id, index));
    QStringList order;
    for (const auto &e : registry.entries()) order << e.windowId;
    QCOMPARE(order, (QStringList{"p", "c2", "c5"}));
    // nothing changed: no change reported
    QVERIFY(!registry.reconcile({"p", "c2", "c5", "player"}, row("p", 1)));
    // two children gone: one change
    QVERIFY(registry.reconcile({"p"}, row("p", 1)));
    QCOMPARE(registry.entries().size(), 1);
    // the primary's own row removed: its default row comes back
    QVERIFY(registry.remove("p"));
    WindowRegistryEntry fresh = row("p", 1);
    // Differs from the row removed before, so the check below proves that the row passed in was
    // stored and not an older copy.
    fresh.visible = true;
    QVERIFY(registry.reconcile({"p"}, fresh));
    QCOMPARE(registry.entry("p")->visible, true);
  }

  // --- main window geometry ---------------------------------------------------------------

  void fitInitialSize_data() {
    // The window sits at (10, 10) and wants 1200x800. Position and size are scaled by the factor,
    // while the work area is already in physical pixels; the result is the size that still fits,
    // scaled back.
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("1920x1040 @96") << QRect(0, 0, 1920, 1040) << 1.0 << QSize(1200, 800);
    // The height is cut to 728 - 10 = 718; the width fits, as 10 + 1200 is below 1366.
    QTest::newRow("1366x728 @96") << QRect(0, 0, 1366, 728) << 1.0 << QSize(1200, 718);
    // The offset becomes 10 * 1.5 = 15, so the height is (1040 - 15) / 1.5 = 683.3, giving 683.
    QTest::newRow("1920x1040 @144") << QRect(0, 0, 1920, 1040) << 1.5 << QSize(1200, 683);
    // The offset 12.5 rounds to 13: (1366 - 13) / 1.25 = 1082.4 and (728 - 13) / 1.25 = 572. With
    // 12 the width would come out as 1083.
    QTest::newRow("1366x728 @120 rounds half away") << QRect(0, 0, 1366, 728) << 1.25 << QSize(1082, 572);
    // The offset already lies beyond the area, so the space left is negative; the wanted size is
    // kept instead of an empty one.
    QTest::newRow("no room keeps the size") << QRect(0, 0, 5, 5) << 1.0 << QSize(1200, 800);
    QTest::newRow("scale 0 counts as 1") << QRect(0, 0, 1366, 728) << 0.0 << QSize(1200, 718);
    // The window starts left of the area, so the width is held to the area's own 800 and not to
    // 1000 - 10 = 990. The height is 600 - 10 = 590.
    QTest::newRow("work area right of the origin") << QRect(200, 0, 800, 600) << 1.0 << QSize(800, 590);
  }
  void fitInitialSize() {
    QFETCH(QRect, workArea);
    QFETCH(double, scale);
    QFETCH(QSize, expected);
    QCOMPARE(window_placement::fitInitialSize(QPoint(10, 10), QSize(1200, 800), workArea, scale), expected);
  }

  void cascade_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QPoint>>("places");  // workspace 1, 2, 3, ...
    // 1600x1000 with 1200x800 windows: the middle at (200, 100); three steps fit below and
    // right of it, three above and left; the seventh further workspace starts round again.
    QTest::newRow("room both ways") << QRect(0, 0, 1600, 1000) << QSize(1200, 800)
                                    << QList<QPoint>{{200, 100}, {232, 132}, {264, 164}, {296, 196}, {168, 68},
                                                     {136, 36},  {104, 4},   {232, 132}};
    // There are 50 pixels free on each side of the middle, enough for one step of 32 but not for
    // 64. So there is one place below, one above, and the fourth workspace repeats the second's.
    QTest::newRow("an area that does not start at 0") << QRect(100, 24, 1400, 900) << QSize(1200, 800)
                                                       << QList<QPoint>{{200, 74}, {232, 106}, {168, 42}, {232, 106}};
    QTest::newRow("no room: the middle") << QRect(0, 0, 1200, 800) << QSize(1200, 800)
                                         << QList<QPoint>{{0, 0}, {0, 0}, {0, 0}};
  }
  void cascade() {
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QFETCH(QList<QPoint>, places);
    for (int i = 0; i < places.size(); ++i) {
      // Workspaces count from 1, the list from 0.
      const QPoint at = window_placement::cascadedTopLeft(size, area, i + 1);
      QCOMPARE(at, places.at(i));
      // Holds for every place: the whole window lies inside the area, or it is the centred place
      // used when there is no room to step.
      QVERIFY(area.contains(QRect(at, size)) || at == window_placement::centredTopLeft(size, area));
    }
  }

  // A kept place as stored: four integers and an optional "max"; anything else is no place.
  void keptPlaceText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QRect>("normal");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << "100,50,1200,800" << true << QRect(100, 50, 1200, 800) << false;
    // A negative position is valid, as a screen may lie left of the main one; only the size has to
    // be positive.
    QTest::newRow("maximised") << "-1800,20,1000,700,max" << true << QRect(-1800, 20, 1000, 700) << true;
    QTest::newRow("spaces") << " 1, 2 ,3,4 " << true << QRect(1, 2, 3, 4) << false;
    QTest::newRow("empty") << "" << false << QRect() << false;
    QTest::newRow("three numbers") << "1,2,3" << false << QRect() << false;
    QTest::newRow("zero width") << "1,2,0,4" << false << QRect() << false;
    QTest::newRow("negative height") << "1,2,3,-4" << false << QRect() << false;
    QTest::newRow("not a number") << "1,2,x,4" << false << QRect() << false;
    // A fifth word other than max makes the whole text invalid; it is not skipped.
    QTest::newRow("other fifth word") << "1,2,3,4,min" << false << QRect() << false;
  }
  void keptPlaceText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QRect, normal);
    QFETCH(bool, maximized);
    const auto place = window_placement::parseKeptPlace(text);
    QCOMPARE(place.has_value(), valid);
    // An invalid text has no place to compare, and the line above has already checked that this
    // was expected.
    if (!place) return;
    QCOMPARE(place->normal, normal);
    QCOMPARE(place->maximized, maximized);
    QCOMPARE(window_placement::parseKeptPlace(window_placement::formatKeptPlace(*place))->normal, normal);
  }

  // A kept geometry on the screens there are now: kept where it fits, moved and shrunk into
  // the screen that holds most of it, never below the minimum, none when no screen shows its
  // title bar.
  void restoredGeometry_data() {
    QTest::addColumn<QRect>("kept");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QRect>("restored");  // invalid: none
    // Two screens side by side: left ends at x = 0, where laptop begins.
    const QRect laptop(0, 0, 1366, 728);
    const QRect left(-1920, 0, 1920, 1040);
    QTest::newRow("fits: as kept") << QRect(100, 40, 1000, 600) << QList<QRect>{laptop} << QRect(100, 40, 1000, 600);
    // The right edge would be at 900 + 1000 = 1900, so x moves back to 1366 - 1000 = 366 and the
    // size stays.
    QTest::newRow("hangs over the right edge: moved in") << QRect(900, 100, 1000, 600) << QList<QRect>{laptop}
                                                         << QRect(366, 100, 1000, 600);
    QTest::newRow("larger than the screen: shrunk to it") << QRect(0, 0, 1920, 1040) << QList<QRect>{laptop}
                                                          << QRect(0, 0, 1366, 728);
    // The height of 800 fits the left screen but not the laptop's 728, so an unchanged result
    // shows that the left one was chosen.
    QTest::newRow("on the second screen") << QRect(-1500, 100, 1200, 800) << QList<QRect>{left, laptop}
                                          << QRect(-1500, 100, 1200, 800);
    // The window ends at x = -300 and touches no screen that is left, so there is nothing to
    // restore; it is not moved over.
    QTest::newRow("second screen gone") << QRect(-1500, 100, 1200, 800) << QList<QRect>{laptop} << QRect();
    QTest::newRow("title bar above every screen") << QRect(100, -700, 1000, 600) << QList<QRect>{laptop} << QRect();
    QTest::newRow("smaller than the minimum: the minimum") << QRect(10, 10, 400, 300) << QList<QRect>{laptop}
                                                           << QRect(10, 10, 872, 600);
    // The minimum goes before the screen: the window is 872x600 although the screen has just
    // 800x500, and it starts at the screen's corner so that its title bar can be reached.
    QTest::newRow("screen smaller than the minimum: the minimum at its corner")
        << QRect(0, 0, 1000, 700) << QList<QRect>{QRect(0, 0, 800, 500)} << QRect(0, 0, 872, 600);
    QTest::newRow("no screens") << QRect(0, 0, 1000, 700) << QList<QRect>{} << QRect();
  }
  void restoredGeometry() {
    QFETCH(QRect, kept);
    QFETCH(QList<QRect>, areas);
    QFETCH(QRect, restored);
    const auto got = window_placement::restoredGeometry(kept, areas, QSize(872, 600));
    // A default QRect is invalid and marks the rows that expect no geometry.
    QCOMPARE(got.has_value(), restored.isValid());
    if (got) QCOMPARE(*got, restored);
  }

  // Points are relative to a 1200x800 window. The rows fix both sides of each limit: x = 7 is
  // border and 8 is client on the left, 1192 is client and 1193 is border on the right.
  void resizeEdges_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<int>("edges");
    QTest::newRow("top-left") << QPoint(3, 3) << false << int(Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("left") << QPoint(7, 400) << false << int(Qt::LeftEdge);
    QTest::newRow("client after the border") << QPoint(8, 400) << false << 0;
    QTest::newRow("client before the right border") << QPoint(1192, 400) << false << 0;
    QTest::newRow("right") << QPoint(1193, 400) << false << int(Qt::RightEdge);
    // The bottom follows the right edge's rule: 800 - 8 = 792 is still client, and the border
    // starts one pixel later.
    QTest::newRow("client above the bottom") << QPoint(600, 792) << false << 0;
    QTest::newRow("bottom") << QPoint(600, 793) << false << int(Qt::BottomEdge);
    QTest::newRow("bottom-right") << QPoint(1199, 799) << false << int(Qt::BottomEdge | Qt::RightEdge);
    QTest::newRow("top-right") << QPoint(1195, 2) << false << int(Qt::TopEdge | Qt::RightEdge);
    // The same point as in the first row, where it gave a corner: a maximised window has no sizing
    // border.
    QTest::newRow("maximised: client") << QPoint(3, 3) << true << 0;
  }
  void resizeEdges() {
    QFETCH(QPoint, point);
    QFETCH(bool, maximized);
    QFETCH(int, edges);
    QCOMPARE(int(window_placement::resizeEdgesAt(point, QSize(1200, 800), maximized)), edges);
  }

  // --- auto-start channel ----------------------------------------------------------------

  void autoStartArguments_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    using Kind = AutoStartChannel::Answer::Kind;
    // The flag must be a real boolean; the number 1 is not converted, unlike the flags of a
    // registry row.
    QTest::newRow("number 1") << "setEnabled" << QVariant(QVariantMap{{"enabled", 1}}) << int(Kind::error) << "invalid_args"
                              << "enabled field must be a boolean value.";
    QTest::newRow("empty map") << "setEnabled" << QVariant(QVariantMap{}) << int(Kind::error) << "invalid_args"
                               << "enabled field is required for setEnabled.";
    QTest::newRow("no argument") << "setEnabled" << QVariant() << int(Kind::error) << "invalid_args"
                                 << "Arguments must be a map with an enabled field.";
    // Text is refused as an argument even when it spells a boolean, with the same message as no
    // argument.
    QTest::newRow("text") << "setEnabled" << QVariant("true") << int(Kind::error) << "invalid_args"
                          << "Arguments must be a map with an enabled field.";
    // Method names are matched with their case; an unknown one gives notImplemented with no code
    // or message.
    QTest::newRow("capital I") << "IsEnabled" << QVariant() << int(Kind::notImplemented) << ""
                               << "";
    // Switching off what was never on is a success, so the caller need not ask first.
    QTest::newRow("false when absent") << "setEnabled" << QVariant(QVariantMap{{"enabled", false}}) << int(Kind::success)
                                       << ""
                                       << "";
  }
  void autoStartArguments() {
    QFETCH(QString, method);
    QFETCH(QVariant, argument);
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    AutoStartChannel channel(dir.filePath("missing/autostart/x.desktop"), "/opt/ravovod/runner");
    const auto answer = channel.handle(method, argument);
    QCOMPARE(int(answer.kind), kind);
    QCOMPARE(answer.code, code);
    QCOMPARE(answer.message, message);
    // No row may leave an entry behind, neither the refused calls nor the successful switch-off.
    QVERIFY(!QFile::exists(dir.filePath("missing/autostart/x.desktop")));
  }

  void autoStartReadBack_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("exact") << QByteArray("[Desktop Entry]\nExec=\"/opt/ravovod/runner\" --auto-launch\n") << true;
    // The path and the argument are compared without case, and blanks around the command as well
    // as the carriage return are ignored.
    QTest::newRow("other case, blanks") << QByteArray("[Desktop Entry]\nExec=  \"/OPT/ravovod/RUNNER\" --AUTO-launch \r\n")
                                        << true;
    QTest::newRow("other path") << QByteArray("[Desktop Entry]\nExec=\"/old/runner\" --auto-launch\n") << false;
    // The whole command has to match; one more argument makes it a different entry.
    QTest::newRow("other arguments") << QByteArray("[Desktop Entry]\nExec=\"/opt/ravovod/runner\" --auto-launch -v\n")
                                     << false;
    // The command matches here, but Hidden=true switches the entry off and overrides it.
    QTest::newRow("switched off") << QByteArray(
                                         "[Desktop Entry]\nExec=\"/opt/ravovod/runner\" --auto-launch\nHidden=true\n")
                                  << false;
  }
  void autoStartReadBack() {
    QFETCH(QByteArray, entry);
    QFETCH(bool, enabled);
    QTemporaryDir dir;
    const QString path = dir.filePath("ravovod-chat.desktop");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(entry);
    // Closed before the channel reads it, so that the buffered bytes are in the file.
    file.close();
    AutoStartChannel channel(path, "/opt/ravovod/runner");
    const auto answer = channel.handle("isEnabled", {});
    QCOMPARE(answer.kind, AutoStartChannel::Answer::Kind::success);
    QCOMPARE(answer.value, enabled);
    // setEnabled(true) overwrites another program's entry and reads it back
    const auto on = channel.handle("setEnabled", QVariantMap{{"enabled", true}});
    QCOMPARE(on.kind, AutoStartChannel::Answer::Kind::success);
    QVERIFY(on.value);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Checked with the exact case, so the row that was already enabled in capitals must have been
    // rewritten as well.
    QVERIFY(written.readAll().contains("Exec=\"/opt/ravovod/runner\" --auto-launch\n"));
  }

  void autoStartFailures() {
    QTemporaryDir dir;
    // a folder where the entry's folder should be: writing is refused
    const QString blocked = dir.filePath("blocked");
    // Creates an empty regular file under this name. A folder "autostart" cannot be made below a
    // file, so the write fails before an entry exists.
    QFile block(blocked);
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.close();
    AutoStartChannel channel(blocked + "/autostart/x.desktop", "/opt/ravovod/runner");
    const auto write = channel.handle("setEnabled", QVariantMap{{"enabled", true}});
    QCOMPARE(write.code, QStringLiteral("registry_write_failed"));
    // Only the start of the message is compared; the reason after the colon is left open.
    QVERIFY(write.message.startsWith("Create/Open autostart folder failed: "));
    // An empty program path leaves nothing to put in the entry. The code is the same as for a
    // failed write, so the message has to tell the two apart.
    AutoStartChannel noPath(dir.filePath("x.desktop"), QString());
    const auto unresolved = noPath.handle("setEnabled", QVariantMap{{"enabled", true}});
    QCOMPARE(unresolved.code, QStringLiteral("registry_write_failed"));
    QCOMPARE(unresolved.message, QStringLiteral("Resolve current executable path failed"));
    // an entry that cannot be read
    const QString unreadable = dir.filePath("dir.desktop");
    // A folder in the entry's place exists but cannot be opened as a file. That is reported as an
    // error and not as "not enabled".
    QVERIFY(QDir().mkpath(unreadable));
    AutoStartChannel folder(unreadable, "/opt/ravovod/runner");
    QCOMPARE(folder.handle("isEnabled", {}).code, QStringLiteral("registry_read_failed"));
  }
};

// Runs on a QCoreApplication without a display: the points, sizes and rectangles used here are
// plain QtCore values.
QTEST_GUILESS_MAIN(WindowRulesTest)
#include "tst_window_rules.moc"
