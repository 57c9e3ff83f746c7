// The contact card's wire format: the tolerant readers of a reply (one table over the values
// that travel loosely), the draft's seventeen keys in order and the save body.
#include <QTest>
#include <QTimeZone>

#include "core/json/contact_card_readers.h"
#include "core/json/json.h"
#include "core/models/conversation_contact_card.h"

namespace bj = boost::json;

namespace {

// A reply whose card carries `member` (a JSON fragment "key": value) and nothing else.
ConversationContactCardResponse withCardMember(const QByteArray &member) {
  // `member` is pasted in unescaped and must itself be valid JSON. The text then goes through the
  // real reader, so permissions and field definitions take their defaults for absent keys.
  return ConversationContactCardResponse::fromJson(
      json::parse("{\"card\":{" + member + "},\"exists\":true}").as_object());
}

// Boost.JSON objects iterate in insertion order, so the joined keys show the order in which the
// writer added them.
QString keysOf(const bj::object &o) {
  QStringList keys;
  for (const auto &entry : o) keys << json::toQString(entry.key());
  return keys.join(QLatin1Char(','));
}

}  // namespace

// The tests follow a card around its circle: a reply is read into a response, the card is copied
// to a draft, and the draft is written into a save body.
class ContactCardRecordTest : public QObject {
  Q_OBJECT

 private slots:
  // Every loosely typed value of a reply, read by its own rule.
  void tolerantValues_data() {
    // One table serves values of many types because tolerantValues() turns the member named in
    // `field` into text before comparing it with `expected`.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Flags.
    QTest::newRow("exists ' Yes '") << QByteArray(R"({"exists":" Yes "})") << "exists" << "true";
    // A number acts as if its fraction were dropped first: 0.4 counts as 0 and reads off, 1.7
    // counts as 1 and reads on.
    QTest::newRow("exists 0.4") << QByteArray(R"({"exists":0.4})") << "exists" << "false";
    QTest::newRow("exists 1.7") << QByteArray(R"({"exists":1.7})") << "exists" << "true";
    // Texts go by their content, with blanks around them and letter case ignored: "Yes", "ON" and
    // "1" read on, but "2" does not, although the number 1.7 does.
    QTest::newRow("exists '2'") << QByteArray(R"({"exists":"2"})") << "exists" << "false";
    QTest::newRow("exists 'ON'") << QByteArray(R"({"exists":"ON"})") << "exists" << "true";
    QTest::newRow("exists absent") << QByteArray("{}") << "exists" << "false";
    QTest::newRow("exists null") << QByteArray(R"({"exists":null})") << "exists" << "false";
    QTest::newRow("exists object") << QByteArray(R"({"exists":{"a":1}})") << "exists" << "false";
    // Permissions in an unreadable shape grant nothing: both flags are false.
    QTest::newRow("permissions not an object")
        << QByteArray(R"({"permissions":"all"})") << "permissions" << "false,false";
    QTest::newRow("permissions loose")
        << QByteArray(R"({"permissions":{"can_view_profile":"1","can_edit_profile":"no"}})") << "permissions"
        << "true,false";
    // Ages and versions.
    QTest::newRow("age 31.9") << QByteArray(R"({"card":{"age":31.9}})") << "age" << "31";
    // The fraction is cut towards zero, not rounded down: -3.9 gives -3, as 31.9 gives 31.
    QTest::newRow("age -3.9") << QByteArray(R"({"card":{"age":-3.9}})") << "age" << "-3";
    QTest::newRow("age '31'") << QByteArray(R"({"card":{"age":" 31 "}})") << "age" << "31";
    // A text must be a whole number from end to end, apart from blanks around it. So "28.5" is
    // absent, although the JSON number 31.9 is accepted and cut.
    QTest::newRow("age '31岁'") << QByteArray(R"({"card":{"age":"31岁"}})") << "age" << "absent";
    QTest::newRow("age '28.5'") << QByteArray(R"({"card":{"age":"28.5"}})") << "age" << "absent";
    QTest::newRow("age ''") << QByteArray(R"({"card":{"age":""}})") << "age" << "absent";
    // A number far beyond the integer range is treated as absent; in C++, converting such a double
    // to an integer is undefined.
    QTest::newRow("age 1e300") << QByteArray(R"({"card":{"age":1e300}})") << "age" << "absent";
    QTest::newRow("age null") << QByteArray(R"({"card":{"age":null}})") << "age" << "absent";
    QTest::newRow("version '7'") << QByteArray(R"({"card":{"version":"7"}})") << "version" << "7";
    // Unlike the age, the version has no absent state: unreadable or missing, it becomes 0.
    QTest::newRow("version letters") << QByteArray(R"({"card":{"version":"v7"}})") << "version" << "0";
    QTest::newRow("version absent") << QByteArray(R"({"card":{}})") << "version" << "0";
    // Texts.
    QTest::newRow("text trimmed") << QByteArray(R"({"card":{"card_name":"  Ann  "}})") << "cardName" << "Ann";
    // A number becomes its digits and a JSON null the empty text, but the four letters "null" in
    // quotes are ordinary text and stay.
    QTest::newRow("text number") << QByteArray(R"({"card":{"card_name":42}})") << "cardName" << "42";
    QTest::newRow("text null") << QByteArray(R"({"card":{"card_name":null}})") << "cardName" << "";
    QTest::newRow("text 'null' stays") << QByteArray(R"({"card":{"card_name":"null"}})") << "cardName" << "null";
    // Lists.
    QTest::newRow("list cleaned")
        << QByteArray(R"({"card":{"interested_products":["a","  ",null," b "]}})") << "products" << "a|b";
    // A text in place of a list is not split at its commas; it gives an empty list.
    QTest::newRow("list as text") << QByteArray(R"({"card":{"interested_products":"a,b"}})") << "products" << "";
    // Moments: a zone gives UTC, none a local moment; written back always as UTC with "Z".
    QTest::newRow("moment empty") << QByteArray(R"({"card":{"next_follow_up_at":""}})") << "followUp" << "absent";
    QTest::newRow("moment garbage") << QByteArray(R"({"card":{"next_follow_up_at":"soon"}})") << "followUp"
                                    << "absent";
    QTest::newRow("moment Z")
        << QByteArray(R"({"card":{"next_follow_up_at":"2026-03-04T05:06:07Z"}})") << "followUp"
        << "utc 2026-03-04T05:06:07.000Z";
    // The offset is subtracted and the milliseconds are kept: 13:06:07.250 at +08:00 is
    // 05:06:07.250 in UTC.
    QTest::newRow("moment offset")
        << QByteArray(R"({"card":{"next_follow_up_at":"2026-03-04T13:06:07.250+08:00"}})") << "followUp"
        << "utc 2026-03-04T05:06:07.250Z";
    // Without a zone the time stays local and is not moved; a blank is accepted in place of the
    // "T".
    QTest::newRow("moment local with blank")
        << QByteArray(R"({"card":{"next_follow_up_at":"2026-03-04 05:06"}})") << "followUp" << "local 2026-03-04T05:06";
    // A date alone means local midnight.
    QTest::newRow("updated_at date only")
        << QByteArray(R"({"card":{"updated_at":"2026-03-04"}})") << "updatedAt" << "local 2026-03-04T00:00";
    // Definitions.
    QTest::newRow("definitions as object")
        << QByteArray(R"({"field_definitions":{"0":{"field_key":"a"}}})") << "definitions" << "0";
    // The expected text starts with the number of definitions. The stray 7 is not skipped but
    // becomes a definition with an empty key and everything off. The second entry shows that a
    // definition is neither visible nor enabled unless the reply says so.
    QTest::newRow("definition defaults")
        << QByteArray(R"({"field_definitions":[7,{"field_key":" a ","is_system":"yes","sort_order":"3"}]})")
        << "definitions" << "2;|0|0|0|0;a|1|0|0|3";
    // Option values are kept as text, so 1 becomes "1". The entry "x" is not an object and yields
    // an empty option, shown as "//", rather than being dropped.
    QTest::newRow("options")
        << QByteArray(R"({"field_definitions":[{"options":[{"label":"甲","label_en":" A ","value":1},"x"]}]})")
        << "options" << "甲/A/1;//";
    QTest::newRow("custom values not an object")
        << QByteArray(R"({"card":{"custom_field_values":[1]}})") << "custom" << "";
    // Nothing is normalised here: "z" stays ahead of "a", and the number 1 and the text "2" keep
    // their types.
    QTest::newRow("custom values kept as received")
        << QByteArray(R"({"card":{"custom_field_values":{"z":{"x":[1,"2"]},"a":"1"}}})") << "custom"
        << R"({"z":{"x":[1,"2"]},"a":"1"})";
  }

  void tolerantValues() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const ConversationContactCardResponse r = ConversationContactCardResponse::fromJson(json::parse(reply).as_object());
    const ConversationContactCard &c = r.card;
    // The prefix tells the two kinds of moment apart. A local one is printed without conversion,
    // so the expected text does not depend on the time zone of the machine running the test.
    auto moment = [](const std::optional<QDateTime> &m) -> QString {
      if (!m) return QStringLiteral("absent");
      if (m->timeSpec() == Qt::UTC) return QStringLiteral("utc ") + card_json::formatMoment(*m);
      return QStringLiteral("local ") + m->toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
    };
    QString actual;
    if (field == u"exists") actual = r.exists ? QStringLiteral("true") : QStringLiteral("false");
    else if (field == u"permissions")
      actual = QString::fromLatin1(r.permissions.canViewProfile ? "true" : "false") + u',' +
               QString::fromLatin1(r.permissions.canEditProfile ? "true" : "false");
    else if (field == u"age") actual = c.age ? QString::number(*c.age) : QStringLiteral("absent");
    else if (field == u"version") actual = QString::number(c.version);
    else if (field == u"cardName") actual = c.cardName;
    else if (field == u"products") actual = c.interestedProducts.join(u'|');
    else if (field == u"followUp") actual = moment(c.nextFollowUpAt);
    else if (field == u"updatedAt") actual = moment(c.updatedAt);
    else if (field == u"definitions") {
      // The count comes first so that a dropped or added entry shows even when its members are all
      // defaults.
      QStringList parts{QString::number(r.fieldDefinitions.size())};
      for (const auto &d : r.fieldDefinitions)
        parts << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(d.fieldKey)
                     .arg(int(d.isSystem))
                     .arg(int(d.isVisible))
                     .arg(int(d.isEnabled))
                     .arg(d.sortOrder);
      actual = parts.join(u';');
    } else if (field == u"options") {
      QStringList parts;
      // value(0) gives a default definition when the list is empty, where at(0) would need an
      // entry to exist.
      for (const auto &o : r.fieldDefinitions.value(0).options) parts << o.label + u'/' + o.labelEn + u'/' + o.value;
      actual = parts.join(u';');
    } else if (field == u"custom") {
      // An empty object is shown as empty text instead of "{}", which is what the row with the
      // array expects.
      actual = c.customFieldValues.empty() ? QString() : QString::fromUtf8(json::serialize(c.customFieldValues));
    }
    QCOMPARE(actual, expected);
  }

  void aReplyWithoutCardGivesTheEmptyDraft() {
    const auto r = ConversationContactCardResponse::fromJson(bj::object{});
    QCOMPARE(r.card.version, 0);
    QVERIFY(!r.card.updatedAt && !r.card.nextFollowUpAt && !r.card.age);
    // Comparing the serialized drafts checks keys, order and values at once: the draft of a card
    // that never arrived must equal the empty draft.
    QCOMPARE(json::serialize(r.card.toDraft().toJson()), json::serialize(ConversationContactCardDraft::empty().toJson()));
    QCOMPARE(r.permissions, ConversationContactCardPermissions{});
    // The save body of that draft carries version 0.
    const bj::object body = contact_card::saveBody(QStringLiteral("7"), r.card.version, r.card.toDraft());
    QCOMPARE(body.at("version").as_int64(), 0);
  }

  void theDraftHasItsSeventeenKeysInOrder() {
    ConversationContactCardDraft d;
    d.cardName = QStringLiteral("UK buyer");
    d.age = 31;
    d.tags = {QStringLiteral("vip"), QStringLiteral("wholesale")};
    d.customFieldValues["rating"] = bj::object{{"stars", 4}};
    // 13:06:07.005 at eight hours ahead of UTC has to be written as 05:06:07.005. The 5 ms also
    // show that milliseconds are padded to three digits.
    d.nextFollowUpAt = QDateTime(QDate(2026, 3, 4), QTime(13, 6, 7, 5), QTimeZone(8 * 3600));
    const bj::object o = d.toJson();
    QCOMPARE(keysOf(o), QStringLiteral("card_name,gender,age,lifecycle_stage,intent_level,preferred_language,"
                                       "region_label,contact_platform,contact_value,source_channel,"
                                       "interested_products,tags,custom_field_values,budget_note,"
                                       "next_follow_up_at,follow_up_summary,internal_note"));
    // as_int64() throws for any other kind of value, so this also checks that the age is written
    // as an integer and not as text or a double.
    QCOMPARE(o.at("age").as_int64(), 31);
    // A moment with any zone goes out as the same instant in UTC with "Z".
    QCOMPARE(json::toQString(o.at("next_follow_up_at").as_string()), QStringLiteral("2026-03-04T05:06:07.005Z"));
    QCOMPARE(json::serialize(o.at("custom_field_values")), QByteArray(R"({"rating":{"stars":4}})"));
    QCOMPARE(json::serialize(o.at("tags")), QByteArray(R"(["vip","wholesale"])"));
    const bj::object empty = ConversationContactCardDraft::empty().toJson();
    // Unset values are written as null and not left out; at() would throw if the key were missing.
    QVERIFY(empty.at("age").is_null());
    QVERIFY(empty.at("next_follow_up_at").is_null());
  }

  // A local follow-up time read back from what the draft wrote is the same instant.
  void aLocalMomentSurvivesTheRoundTrip() {
    // With no zone given, the time is in the zone of the machine running the test, so the text
    // written differs between machines.
    const QDateTime local(QDate(2026, 7, 1), QTime(9, 30));
    ConversationContactCardDraft d;
    d.nextFollowUpAt = local;
    const bj::object written = d.toJson();
    const auto back = card_json::moment(&written.at("next_follow_up_at"));
    QVERIFY(back.has_value());
    // The moment read back is in UTC and the original is local; milliseconds since the epoch
    // compare the instants without regard to zones.
    QCOMPARE(back->toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
  }

  void theSaveBodyLeadsWithAccountAndVersion() {
    ConversationContactCardDraft d;
    d.internalNote = QStringLiteral("n");
    // The version -5 must go out as 0, as the check below shows, while a positive one such as 12
    // passes through unchanged.
    const bj::object body = contact_card::saveBody(QStringLiteral("acc-1"), -5, d);
    QVERIFY(keysOf(body).startsWith(QStringLiteral("account_id,version,card_name,")));
    // Nineteen is account_id and version plus the draft's seventeen keys, so a new draft key
    // changes this number too.
    QCOMPARE(body.size(), size_t(19));
    QCOMPARE(body.at("version").as_int64(), 0);
    QCOMPARE(contact_card::saveBody(QStringLiteral("a"), 12, d).at("version").as_int64(), 12);
  }

  // The draft is a copy: changing it leaves the card alone.
  void toDraftCopiesTheLists() {
    // Both kinds of container are covered: a Qt list, which shares its data until one side writes,
    // and a Boost.JSON object.
    auto r = withCardMember(R"("tags":["a"],"custom_field_values":{"k":"v"})");
    ConversationContactCardDraft d = r.card.toDraft();
    d.tags << QStringLiteral("b");
    d.customFieldValues["k"] = "w";
    // The card still has its single tag and the old "v" after the draft gained "b" and "w". If the
    // two shared data, typing into the draft would alter the loaded card and the two could no
    // longer be compared to find edits.
    QCOMPARE(r.card.tags, QStringList{QStringLiteral("a")});
    QCOMPARE(json::serialize(r.card.customFieldValues.at("k")), QByteArray(R"("v")"));
  }
};

QTEST_GUILESS_MAIN(ContactCardRecordTest)
#include "tst_contact_card_record.moc"
