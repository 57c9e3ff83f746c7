// The conversation pane header's rules: count badges, quick filters and their tooltips, the
// search texts, the folded pane's filter button and menu, group colours, and the context
// menu's entries and header card.
#include <QTest>

#include "features/chat/conversation_list/conversation_list_rules.h"
#include "test_language.h"

using namespace conv_list;
using Key = ConversationSystemGroupKey;
using Sel = ConversationFilterSelection;

// Qt Test keeps table cells as QVariant, so a selection can be a column of collapsedSummaries only
// once it is a metatype. The macro has to stand at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(ConversationFilterSelection)

namespace {

// The defaults give the quiet case: nothing unread, not pinned, a usable name. The fixed id comes
// back in the header card's "Conversation ID" line, so changing it here breaks the contextHeaders
// rows.
Conversation conversation(qint64 unread = 0, bool pinned = false, const QString &name = QStringLiteral("Peer")) {
  ConversationFields f;
  f.id = QStringLiteral("0:1:111:222");
  f.accountId = QStringLiteral("7");
  f.userId = QStringLiteral("222");
  f.userName = name;
  f.unreadCount = unread;
  f.isPinned = pinned;
  return Conversation(f);
}

// The colour is stored exactly as given, which lets tests pass a value with no # or a word such as
// "blue" and watch the rules deal with it.
ConversationGroup group(const QString &id, const QString &name, const QString &color, qint64 count) {
  ConversationGroup g;
  g.id = id;
  g.name = name;
  g.color = color;
  g.count = count;
  return g;
}

// Handle and display name are kept with their blanks, so any trimming seen in a result was done by
// the rules and not by this helper.
ChatUserProfileSnapshot profile(const QString &handle, const QString &display = {}, bool deactivated = false) {
  ChatUserProfileSnapshot p;
  p.uid = QStringLiteral("222");
  p.uniqueId = handle;
  p.displayName = display;
  p.isDeactivated = deactivated;
  return p;
}

// The result points into the caller's list, so that list must be a named local that outlives the
// pointer. An unknown id gives nullptr, and the tests dereference without asking. They compare
// kinds() first, and a failed QCOMPARE leaves the test, so the ids looked up afterwards are known
// to exist.
const ContextEntry *entry(const QList<ContextEntry> &entries, const QString &id) {
  for (const ContextEntry &e : entries)
    if (e.id == id) return &e;
  return nullptr;
}

// Items appear by id and everything else by kind, so one list comparison pins the entries, their
// order and the places of dividers and captions.
QStringList kinds(const QList<ContextEntry> &entries) {
  QStringList out;
  for (const ContextEntry &e : entries) out << (e.kind == QLatin1String("item") ? e.id : e.kind);
  return out;
}

}  // namespace

// Qt Test runs the private slots; a slot named X_data fills the table for X, which then runs once
// per row. Texts checked outside inUiLanguage are the Chinese ones, so these tests rely on its
// language choice ending with the call.
class ConversationListRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // 99 and 100 sit on either side of the cap: 99 is still written out, 100 is the first count to
  // become "99+". Zero gives text too, so leaving a badge out is decided elsewhere.
  void countBadge_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("99") << qint64(99) << "99";
    QTest::newRow("100") << qint64(100) << "99+";
    QTest::newRow("120000") << qint64(120000) << "99+";
  }
  void countBadge() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(countBadgeText(count), text);
  }

  // The map holds a zero for pendingReply and nothing for mutualFollow, because the two must
  // differ: a known zero is a count, an absent key is no count.
  void quickFiltersCountsAndSelection() {
    const QHash<Key, qint64> counts{{Key::unread, 100}, {Key::pendingReply, 0}};
    const QList<QuickFilter> f = quickFilters(Sel::system(Key::pendingReply), 7, counts);
    QCOMPARE(f.size(), 4);
    QCOMPARE(f[0].value, QStringLiteral("all"));
    // The "all" count comes from the total argument (7), not from the map of system counts.
    QCOMPARE(f[0].count, std::optional<qint64>(7));
    QCOMPARE(f[1].count, std::optional<qint64>(100));
    QCOMPARE(f[2].count, std::optional<qint64>(0));
    QVERIFY(!f[3].count);  // a key missing from the map: no badge
    QCOMPARE(f[3].value, QStringLiteral("system:mutual_follow"));
    QVERIFY(!f[0].selected && !f[1].selected && f[2].selected && !f[3].selected);
    // A custom selection selects no quick filter.
    for (const QuickFilter &q : quickFilters(Sel::custom(QStringLiteral("g1")), 7, counts)) QVERIFY(!q.selected);
    QVERIFY(quickFilters(Sel::all(), 0, {})[0].selected);
  }

  // The parts are joined in a fixed order: short title, explanation, then the selected mark, which
  // appears only when the flag is set.
  void quickFilterTooltips_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("zh") << false << false << "未回 · 最后一条来自对方";
    QTest::newRow("zh selected") << false << true << "未回 · 最后一条来自对方 · 当前已选";
    QTest::newRow("en selected") << true << true << "To reply · Last message from customer · selected";
  }
  void quickFilterTooltips() {
    QFETCH(bool, english);
    QFETCH(bool, selected);
    QFETCH(QString, tooltip);
    // Index 2 is the pending-reply filter. Building the filter and its tooltip in the same
    // language means the result does not depend on which of the two calls looks up a text.
    QuickFilter f = inUiLanguage(english, [&] { return quickFilters(Sel::all(), 0, {}); })[2];
    // Sel::all() leaves this filter unselected, so the flag is set by hand to reach both tooltip
    // forms.
    f.selected = selected;
    QCOMPARE(inUiLanguage(english, [&] { return quickFilterTooltip(f); }), tooltip);
  }

  // An empty storage column means the value must yield no selection. Valid values come back
  // unchanged, which is what lets a stored selection be read again.
  void selectionValues_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("storage");
    QTest::newRow("all") << "all" << "all";
    QTest::newRow("unread") << "system:unread" << "system:unread";
    QTest::newRow("pending") << "system:pending_reply" << "system:pending_reply";
    QTest::newRow("mutual") << "system:mutual_follow" << "system:mutual_follow";
    QTest::newRow("custom") << "custom:g9" << "custom:g9";
    QTest::newRow("custom without id") << "custom:" << "";
    // Action values share the folded menu's value field with the filters, but they are commands,
    // so they must not turn into a selection.
    QTest::newRow("action") << "action:search" << "";
    QTest::newRow("unknown system") << "system:muted" << "";
  }
  void selectionValues() {
    QFETCH(QString, value);
    QFETCH(QString, storage);
    const auto s = selectionForValue(value);
    // No selection is turned into an empty string so that refused values fit the same column;
    // QString compares null and empty as equal.
    QCOMPARE(s ? s->storageValue() : QString(), storage);
  }

  // A query of blanks counts as no search. The button then falls back to its general label, while
  // the banner text becomes empty. Otherwise the query is trimmed before it is shown, so "  amy "
  // reads "amy".
  void searchTexts() {
    QCOMPARE(searchButtonTooltip(QStringLiteral("  ")), QStringLiteral("搜索会话"));
    QCOMPARE(inUiLanguage(true, [&] { return searchButtonTooltip(QString()); }),
             QStringLiteral("Search conversations"));
    QCOMPARE(searchButtonTooltip(QStringLiteral("amy")), QStringLiteral("当前搜索：amy"));
    QCOMPARE(inUiLanguage(true, [&] { return searchBannerText(QStringLiteral("  amy ")); }),
             QStringLiteral("Active search: amy"));
    QCOMPARE(searchBannerText(QStringLiteral(" ")), QString());
  }

  // Each row runs against a total of 12 and a single group, g1. The badge column holds the
  // displayed text, with an empty string for no badge, and an empty accent means no colour is set.
  void collapsedSummaries_data() {
    QTest::addColumn<ConversationFilterSelection>("selection");
    QTest::addColumn<qint64>("listed");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("accent");
    QTest::newRow("nothing narrows") << Sel::all() << qint64(12) << qint64(0) << "" << QStringList{"会话总数：12"}
                                     << "" << false << "";
    // Unread messages produce a line and a badge, but they do not make the button active; only a
    // filter or a search does.
    QTest::newRow("120 unread") << Sel::all() << qint64(12) << qint64(120) << ""
                                << QStringList{"会话总数：12", "未读消息：120"} << "99+" << false << "";
    // With nothing unread the badge falls back to the number of listed conversations, here 5. A
    // search alone adds no "current results" line; in this table that line comes with a filter.
    QTest::newRow("search, 5 results") << Sel::all() << qint64(5) << qint64(0) << " amy "
                                       << QStringList{"会话总数：12", "当前搜索：amy"} << "5" << true << "";
    // Both numbers are present here, 3 listed and 4 unread, and the badge shows 4: unread takes
    // precedence over the result count.
    QTest::newRow("unread filter") << Sel::system(Key::unread) << qint64(3) << qint64(4) << ""
                                   << QStringList{"会话总数：12", "当前结果：3", "未读消息：4", "当前筛选：未读"} << "4"
                                   << true << "";
    // The results line is still written for zero, but a zero gives no badge, so the button is
    // active without a number.
    QTest::newRow("pending filter, nothing listed")
        << Sel::system(Key::pendingReply) << qint64(0) << qint64(0) << ""
        << QStringList{"会话总数：12", "当前结果：0", "当前筛选：我未回复"} << "" << true << "";
    QTest::newRow("mutual filter") << Sel::system(Key::mutualFollow) << qint64(2) << qint64(0) << ""
                                   << QStringList{"会话总数：12", "当前结果：2", "当前筛选：互关好友"} << "2" << true << "";
    // A custom group is introduced by a different label than a system filter, and its own colour
    // becomes the accent.
    QTest::newRow("custom group") << Sel::custom(QStringLiteral("g1")) << qint64(2) << qint64(0) << ""
                                  << QStringList{"会话总数：12", "当前结果：2", "当前分组：VIP"} << "2" << true
                                  << "#E5484D";
    // The id "gone" matches no group, so there is no name to print and the group line is left out.
    // The selection still narrows the list, so the button stays active and takes the fallback
    // accent.
    QTest::newRow("deleted group") << Sel::custom(QStringLiteral("gone")) << qint64(0) << qint64(0) << ""
                                   << QStringList{"会话总数：12", "当前结果：0"} << "" << true << "#5B8FF9";
  }
  void collapsedSummaries() {
    QFETCH(ConversationFilterSelection, selection);
    QFETCH(qint64, listed);
    QFETCH(qint64, unread);
    QFETCH(QString, search);
    QFETCH(QStringList, lines);
    QFETCH(QString, badge);
    QFETCH(bool, active);
    QFETCH(QString, accent);
    const QList<ConversationGroup> groups{group(QStringLiteral("g1"), QStringLiteral("VIP"), QStringLiteral("#E5484D"), 2)};
    const CollapsedSummary s = collapsedSummary(12, listed, unread, selection, groups, search);
    QCOMPARE(s.tooltipLines, lines);
    // Sending the raw count through countBadgeText lets the table show the capped form, so 120 is
    // expected as "99+".
    QCOMPARE(s.badgeCount ? countBadgeText(*s.badgeCount) : QString(), badge);
    QCOMPARE(s.active, active);
    QCOMPARE(s.accentColor, accent);
  }

  // All five lines appear together only here, which fixes their full order: total, results,
  // unread, filter, search.
  void collapsedTooltipEnglish() {
    const CollapsedSummary s = inUiLanguage(
        true, [&] { return collapsedSummary(3, 1, 2, Sel::system(Key::pendingReply), {}, QStringLiteral("bo")); });
    QCOMPARE(s.tooltipLines, (QStringList{"Conversations: 3", "Current results: 1", "Unread messages: 2",
                                          "Filter: Pending reply", "Search: bo"}));
  }

  // The values comparison must stay ahead of the indexed checks, since it proves which item sits
  // at each index. Items without a value are listed by kind, as headers, dividers and sections
  // are.
  void collapsedMenuItems() {
    const QList<ConversationGroup> groups{group(QStringLiteral("g1"), QStringLiteral("VIP"), QStringLiteral("#E5484D"), 0),
                                          group(QStringLiteral("g2"), QStringLiteral("Later"), QStringLiteral("33AA55"), 140)};
    QList<MenuItem> m = collapsedMenu(0, {{Key::unread, 4}}, groups, Sel::custom(QStringLiteral("g2")), QString());
    QStringList values;
    for (const MenuItem &i : m) values << (i.value.isEmpty() ? i.kind : i.value);
    QCOMPARE(values, (QStringList{"header", "divider", "all", "system:unread", "system:pending_reply",
                                  "system:mutual_follow", "divider", "section", "custom:g1", "custom:g2", "divider",
                                  "section", "action:search", "action:create_group"}));
    QCOMPARE(m[2].count, std::optional<qint64>(0));  // "All" shows 0 too
    QCOMPARE(m[3].count, std::optional<qint64>(4));
    QVERIFY(!m[4].count);  // missing from the counts
    // The menu uses a longer title for this filter than the quick filter's tooltip does.
    QCOMPARE(m[4].title, QStringLiteral("我未回复"));
    QVERIFY(!m[8].count);  // an empty group shows no count
    // The menu item carries the raw count; the "99+" cap belongs to countBadgeText.
    QCOMPARE(m[9].count, std::optional<qint64>(140));
    QVERIFY(!m[8].selected && m[9].selected && !m[2].selected);
    QCOMPARE(m[12].title, QStringLiteral("搜索会话"));
    QVERIFY(!m[12].selected);

    // Without groups their section and its divider disappear, so the search action moves from
    // index 12 to 8. An active search also adds the clear action right after it.
    m = inUiLanguage(true, [&] { return collapsedMenu(5, {}, {}, Sel::all(), QStringLiteral(" amy ")); });
    values.clear();
    for (const MenuItem &i : m) values << (i.value.isEmpty() ? i.kind : i.value);
    QCOMPARE(values, (QStringList{"header", "divider", "all", "system:unread", "system:pending_reply",
                                  "system:mutual_follow", "divider", "section", "action:search", "action:clear_search",
                                  "action:create_group"}));
    QCOMPARE(m[8].title, QStringLiteral("Edit search"));
    QCOMPARE(m[8].subtitle, QStringLiteral("Current: amy"));
    // Here "selected" marks an active search and is independent of the filter, which is still
    // "all".
    QVERIFY(m[8].selected);
    QCOMPARE(m[9].subtitle, QStringLiteral("Remove the current search query"));
  }

  // Six digits are read as RRGGBB and given full opacity; eight are AARRGGBB with their own alpha.
  // Blanks, a leading # and letter case make no difference.
  void menuColors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("argb");
    QTest::newRow("six digits") << "E5484D" << quint32(0xFFE5484D);
    QTest::newRow("with #") << "#E5484D" << quint32(0xFFE5484D);
    QTest::newRow("lower case") << " #e5484d " << quint32(0xFFE5484D);
    QTest::newRow("eight digits FF") << "FFE5484D" << quint32(0xFFE5484D);
    QTest::newRow("half opacity") << "80E5484D" << quint32(0x80E5484D);
    // Three digits are not widened as in CSS. The text is read as the number 0xFFF, and since only
    // the six-digit form gains an alpha, the alpha byte stays 0.
    QTest::newRow("short number") << "#FFF" << quint32(0x00000FFF);
    // 0x12FFE5484D needs more than 32 bits; the leading 12 is dropped and FFE5484D remains.
    QTest::newRow("ten digits keep the low 32 bits") << "12FFE5484D" << quint32(0xFFE5484D);
    QTest::newRow("not hexadecimal") << "#GG0000" << quint32(0xFF5B8FF9);
    // Colour names are not looked up: "red" is not hexadecimal, so it takes the same opaque
    // fallback as empty text.
    QTest::newRow("named colour") << "red" << quint32(0xFF5B8FF9);
    QTest::newRow("empty") << "" << quint32(0xFF5B8FF9);
  }
  void menuColors() {
    QFETCH(QString, text);
    QFETCH(quint32, argb);
    QCOMPARE(parseMenuColor(text), argb);
  }

  void contextEntriesPlain() {
    // No groups, no unread messages, no handle, no delete right.
    const QList<ContextEntry> e = contextMenuEntries({conversation(), std::nullopt, QStringLiteral("7")});
    // Actions that cannot be used stay in the list and are only disabled, so the menu keeps its
    // shape. The group part is different: with no groups and no current group it is absent.
    QCOMPARE(kinds(e), (QStringList{"header", "divider", "open", "togglePin", "markRead", "refreshProfile", "divider",
                                    "copyConversationId", "copyUid", "copyHandle", "divider", "deleteConversation"}));
    QVERIFY(!entry(e, "markRead")->enabled);
    // Refreshing needs an account id, and the third input member supplies "7" here.
    QVERIFY(entry(e, "refreshProfile")->enabled);
    QVERIFY(!entry(e, "copyHandle")->enabled);
    QVERIFY(!entry(e, "deleteConversation")->enabled);
    QCOMPARE(entry(e, "togglePin")->title, QStringLiteral("顶置会话"));
    QCOMPARE(entry(e, "open")->shortcut, QStringLiteral("Enter"));
    QCOMPARE(entry(e, "refreshProfile")->shortcut, QStringLiteral("F5"));
    QCOMPARE(entry(e, "deleteConversation")->subtitle, QStringLiteral("仅删除当前账号视图"));
  }

  // The opposite case to the plain menu: unread, pinned, with a handle, groups and the right to
  // delete, but with an empty account id.
  void contextEntriesGrouped() {
    ContextMenuInput in{conversation(3, true), profile(QStringLiteral(" amy ")), QString()};
    // "blue" is not hexadecimal, so g2 shows what happens to a group colour that cannot be parsed.
    in.groups = {group(QStringLiteral("g1"), QStringLiteral("VIP"), QStringLiteral("#E5484D"), 2),
                 group(QStringLiteral("g2"), QStringLiteral("Later"), QStringLiteral("blue"), 0)};
    in.currentGroup = ConversationCustomGroupSummary{QStringLiteral("g1"), QStringLiteral("VIP"), QStringLiteral("#E5484D")};
    in.canDelete = true;
    const QList<ContextEntry> e = inUiLanguage(true, [&] { return contextMenuEntries(in); });
    QCOMPARE(kinds(e), (QStringList{"header", "divider", "open", "togglePin", "markRead", "refreshProfile", "divider",
                                    "caption", "assign:g1", "assign:g2", "removeGroup", "divider", "copyConversationId",
                                    "copyUid", "copyHandle", "divider", "deleteConversation"}));
    QVERIFY(entry(e, "markRead")->enabled);
    QVERIFY(!entry(e, "refreshProfile")->enabled);  // no account id
    QVERIFY(entry(e, "copyHandle")->enabled);
    QVERIFY(entry(e, "deleteConversation")->enabled);
    QCOMPARE(entry(e, "togglePin")->title, QStringLiteral("Unpin"));
    // The check icon marks the group the conversation is already in; that entry nevertheless stays
    // enabled.
    QCOMPARE(entry(e, "assign:g1")->icon, QStringLiteral("check_circle"));
    QVERIFY(entry(e, "assign:g1")->enabled);
    QCOMPARE(entry(e, "assign:g1")->subtitle, QStringLiteral("2 items"));
    // Tones are written as #AARRGGBB, so "#E5484D" gains the FF alpha. The "blue" of g2 becomes
    // the fallback colour in the same form.
    QCOMPARE(entry(e, "assign:g1")->tone, QStringLiteral("#FFE5484D"));
    QCOMPARE(entry(e, "assign:g2")->icon, QStringLiteral("folder_open"));
    QCOMPARE(entry(e, "assign:g2")->tone, QStringLiteral("#FF5B8FF9"));
    QCOMPARE(entry(e, "removeGroup")->subtitle, QStringLiteral("VIP"));
    // The caption is read by position because kinds() shows only its kind; the comparison above
    // has already fixed it at index 7.
    QCOMPARE(e[7].title, QStringLiteral("Move to group"));
  }

  // A conversation can still belong to a group when the group list is empty. The remove entry must
  // then remain, without a caption or assign entries, directly after the divider at index 6.
  void contextEntriesStillGroupedWithoutGroups() {
    ContextMenuInput in{conversation(), std::nullopt, QStringLiteral("7")};
    in.currentGroup = ConversationCustomGroupSummary{QStringLiteral("g1"), QStringLiteral("VIP"), {}};
    QCOMPARE(kinds(contextMenuEntries(in)).mid(6, 2), (QStringList{"divider", "removeGroup"}));
  }

  // The name is the first that is not blank of the profile's display name, the conversation's user
  // name and an "untitled" text. The line below shows the handle with @, or the conversation id
  // when there is no handle.
  void contextHeaders_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("handle");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<bool>("deactivated");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("chips");
    QTest::newRow("profile name and handle") << false << "Peer" << " Amy " << " amy_1 " << qint64(3) << false << false
                                             << "Amy" << "@amy_1" << QStringList{"未读 3"};
    QTest::newRow("no handle: the id") << true << " Peer " << " " << "" << qint64(0) << true << false << "Peer"
                                       << "Conversation ID: 0:1:111:222" << QStringList{"Pinned"};
    QTest::newRow("untitled") << false << " " << "" << "" << qint64(0) << false << true << "未命名会话"
                              << "会话 ID: 0:1:111:222" << QStringList{"已注销"};
    // The chips keep the order unread, pinned, deactivated, and an unread count of 0 gives no
    // chip.
    QTest::newRow("all chips") << true << "Peer" << "" << "p" << qint64(12) << true << true << "Peer" << "@p"
                               << QStringList{"Unread 12", "Pinned", "Deactivated"};
  }
  void contextHeaders() {
    QFETCH(bool, english);
    QFETCH(QString, userName);
    QFETCH(QString, display);
    QFETCH(QString, handle);
    QFETCH(qint64, unread);
    QFETCH(bool, pinned);
    QFETCH(bool, deactivated);
    QFETCH(QString, name);
    QFETCH(QString, line);
    QFETCH(QStringList, chips);
    const ContextHeader h = inUiLanguage(english, [&] {
      return contextHeader(conversation(unread, pinned, userName), profile(handle, display, deactivated));
    });
    QCOMPARE(h.name, name);
    QCOMPARE(h.line, line);
    QStringList texts;
    for (const auto &c : h.chips) texts << c.text;
    QCOMPARE(texts, chips);
  }
};

// The rules return plain values, so no GUI application is needed to run them. The moc file is
// included after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(ConversationListRulesTest)
#include "tst_conversation_list_rules.moc"
