// Folding the copies of one message into one row, and the display order.
#include <QRandomGenerator>
#include <QUuid>
#include <QTest>
#include <algorithm>

#include "core/models/message_merge.h"

using namespace message_merge;

Q_DECLARE_METATYPE(Message)
Q_DECLARE_METATYPE(MessageStatus)
Q_DECLARE_METATYPE(MessageType)
Q_DECLARE_METATYPE(QList<Message>)

namespace {

constexpr qint64 kNow = 1'765'000'000'000;
constexpr qint64 kSent = 1'764'990'000'000;  // a few hours before now
const QString kUuid = QStringLiteral("3f1c2a9e-8b7d-4c6e-9a5f-0123456789ab");
const QString kServerId = QStringLiteral("7312345678901234567");
const QString kAccountUid = QStringLiteral("6900000000000000001");

MessageFields ownText(const QString &id, const QString &content, qint64 ts, MessageStatus status) {
  MessageFields f;
  f.id = id;
  f.senderId = kAccountUid;
  f.senderName = QStringLiteral("我");
  f.title = f.senderName;
  f.content = content;
  f.type = MessageType::text;
  f.timestampMs = ts;
  f.isRead = true;
  f.isMe = true;
  f.status = status;
  return f;
}

// The four shapes of one own send: the optimistic row, the backend echo, the realtime copy
// and TikTok's raw copy (generated id, its own time resolution).
QList<Message> fourCopies() {
  MessageFields optimistic = ownText(kUuid, QStringLiteral("hello"), kSent + 120, MessageStatus::sending);
  optimistic.senderId.clear();

  MessageFields echo = ownText(kServerId, QStringLiteral("hello"), kSent + 480, MessageStatus::sent);
  echo.clientMessageId = kUuid;
  echo.rowId = QStringLiteral("88");

  MessageFields realtime = ownText(kServerId, QStringLiteral("hello"), kSent + 480, MessageStatus::read);
  realtime.kind = QStringLiteral("text");

  MessageFields tiktok = ownText(QStringLiteral("fallback_6900000000000000001_1764990000_123"),
                                 QStringLiteral("hello"), kSent, MessageStatus::sent);
  tiktok.avatar = QStringLiteral("https://p16.tiktokcdn.com/avatar.jpg");
  return {Message(optimistic), Message(echo), Message(realtime), Message(tiktok)};
}

Message peerText(const QString &id, const QString &content, qint64 ts) {
  MessageFields f;
  f.id = id;
  f.senderId = QStringLiteral("7000000000000000002");
  f.senderName = QStringLiteral("Lily");
  f.title = f.senderName;
  f.content = content;
  f.timestampMs = ts;
  f.isRead = true;
  f.status = MessageStatus::sent;
  return Message(f);
}

QStringList idsOf(const QList<Message> &rows) {
  QStringList ids;
  for (const Message &m : rows) ids << m->id;
  return ids;
}

}  // namespace

class MessageMergeTest : public QObject {
  Q_OBJECT
 private slots:
  void emptyInput() { QVERIFY(dedupeAndSort({}, kNow).isEmpty()); }

  void fourShapesFoldIntoOneRow_data() {
    QTest::addColumn<QList<int>>("order");
    QList<int> order = {0, 1, 2, 3};
    do {
      QTest::addRow("%d%d%d%d", order[0], order[1], order[2], order[3]) << order;
    } while (std::next_permutation(order.begin(), order.end()));
  }
  void fourShapesFoldIntoOneRow() {
    QFETCH(QList<int>, order);
    const QList<Message> copies = fourCopies();
    QList<Message> input;
    for (int i : order) input << copies[i];
    const QList<Message> rows = dedupeAndSort(input, kNow);
    QCOMPARE(rows.size(), 1);
    const Message &m = rows.first();
    QCOMPARE(m->id, kServerId);
    QCOMPARE(m->status, MessageStatus::read);
    QCOMPARE(m->type, MessageType::text);
    QCOMPARE(m->content, QStringLiteral("hello"));
    QCOMPARE(m->clientMessageId, kUuid);
    QCOMPARE(m->rowId, QStringLiteral("88"));
    QCOMPARE(m->senderId, kAccountUid);
    QCOMPARE(m->avatar, std::optional<QString>(QStringLiteral("https://p16.tiktokcdn.com/avatar.jpg")));
    QVERIFY(m->isMe);
  }

  void statusNeverGetsWorse_data() {
    QTest::addColumn<MessageStatus>("first");
    QTest::addColumn<MessageStatus>("second");
    QTest::addColumn<MessageStatus>("expected");
    using S = MessageStatus;
    QTest::newRow("sending then sent") << S::sending << S::sent << S::sent;
    QTest::newRow("read then failed") << S::read << S::failed << S::read;
    QTest::newRow("failed then delivered") << S::failed << S::delivered << S::delivered;
    QTest::newRow("sending then unknown") << S::sending << S::unknown << S::sending;
    QTest::newRow("unknown then sending") << S::unknown << S::sending << S::sending;
    QTest::newRow("failed then unknown keeps the first") << S::failed << S::unknown << S::failed;
    QTest::newRow("pending then sending keeps the first") << S::pending << S::sending << S::pending;
    QTest::newRow("delivered then read") << S::delivered << S::read << S::read;
  }
  void statusNeverGetsWorse() {
    QFETCH(MessageStatus, first);
    QFETCH(MessageStatus, second);
    QTEST(preferStatus(first, second), "expected");
    // Through a whole merge, in both orders, the better status survives.
    const Message a(ownText(kServerId, QStringLiteral("x"), kSent, first));
    const Message b(ownText(kServerId, QStringLiteral("x"), kSent, second));
    const MessageStatus better = statusRank(second) > statusRank(first) ? second : first;
    QCOMPARE(statusRank(dedupeAndSort({a, b}, kNow).first()->status), statusRank(better));
    QCOMPARE(statusRank(dedupeAndSort({b, a}, kNow).first()->status), statusRank(better));
  }

  void keyMatching_data() {
    QTest::addColumn<QList<Message>>("input");
    QTest::addColumn<QStringList>("ids");
    QList<Message> rows;

    MessageFields echoWithoutClient = ownText(kServerId, QStringLiteral("hi"), kSent + 900, MessageStatus::sent);
    QTest::newRow("echo without client id merges by text and second")
        << QList<Message>{Message(ownText(kUuid, QStringLiteral("hi"), kSent + 100, MessageStatus::sending)),
                          Message(echoWithoutClient)}
        << QStringList{kServerId};
    QTest::newRow("two optimistic rows stay apart")
        << QList<Message>{Message(ownText(kUuid, QStringLiteral("hi"), kSent, MessageStatus::sending)),
                          Message(ownText(QStringLiteral("local-2"), QStringLiteral("hi"), kSent, MessageStatus::sending))}
        << QStringList{kUuid, QStringLiteral("local-2")};
    MessageFields own = ownText(QStringLiteral("temp_1"), QStringLiteral("same"), kSent, MessageStatus::sent);
    QTest::newRow("own and peer rows never merge by text")
        << QList<Message>{Message(own), peerText(QStringLiteral("interaction-9"), QStringLiteral("same"), kSent)}
        << QStringList{QStringLiteral("interaction-9"), QStringLiteral("temp_1")};
    QTest::newRow("two server rows with one text stay apart")
        << QList<Message>{peerText(QStringLiteral("101"), QStringLiteral("ok"), kSent),
                          peerText(QStringLiteral("102"), QStringLiteral("ok"), kSent)}
        << QStringList{QStringLiteral("101"), QStringLiteral("102")};
    QTest::newRow("generated id joins the server row, server id wins")
        << QList<Message>{peerText(QStringLiteral("interaction-77"), QStringLiteral("ok"), kSent + 10),
                          peerText(QStringLiteral("555"), QStringLiteral("ok"), kSent + 999)}
        << QStringList{QStringLiteral("555")};
    QTest::newRow("generated msg- id joins too")
        << QList<Message>{peerText(QStringLiteral("msg-1a2b3c"), QStringLiteral("ok"), kSent),
                          peerText(QStringLiteral("556"), QStringLiteral("ok"), kSent)}
        << QStringList{QStringLiteral("556")};
    MessageFields noSender = ownText(QStringLiteral("fallback_x"), QStringLiteral("yo"), kSent, MessageStatus::sent);
    noSender.senderId.clear();
    QTest::newRow("a blank sender does not block the relaxed key")
        << QList<Message>{Message(noSender), Message(ownText(QStringLiteral("900"), QStringLiteral("yo"), kSent,
                                                             MessageStatus::sent))}
        << QStringList{QStringLiteral("900")};
    MessageFields otherSender = ownText(QStringLiteral("901"), QStringLiteral("yo"), kSent, MessageStatus::sent);
    otherSender.senderId = QStringLiteral("6900000000000000099");
    QTest::newRow("different senders, neither optimistic")
        << QList<Message>{Message(ownText(QStringLiteral("fallback_y"), QStringLiteral("yo"), kSent, MessageStatus::sent)),
                          Message(otherSender)}
        << QStringList{QStringLiteral("901"), QStringLiteral("fallback_y")};
    MessageFields optimisticOther = ownText(kUuid, QStringLiteral("yo"), kSent, MessageStatus::sending);
    optimisticOther.senderId = QStringLiteral("6900000000000000099");
    QTest::newRow("different senders, one optimistic own row")
        << QList<Message>{Message(optimisticOther),
                          Message(ownText(QStringLiteral("902"), QStringLiteral("yo"), kSent, MessageStatus::sent))}
        << QStringList{QStringLiteral("902")};
    QTest::newRow("same id merges whatever else differs")
        << QList<Message>{peerText(QStringLiteral(" 42 "), QStringLiteral("a"), kSent),
                          peerText(QStringLiteral("42"), QStringLiteral("b"), kSent + 86'400'000)}
        << QStringList{QStringLiteral(" 42 ")};
  }
  void keyMatching() {
    QFETCH(QList<Message>, input);
    QTEST(idsOf(dedupeAndSort(input, kNow)), "ids");
  }

  void pictureBeatsPlaceholder_data() {
    QTest::addColumn<bool>("linkFirst");
    QTest::newRow("link first") << true;
    QTest::newRow("placeholder first") << false;
  }
  void pictureBeatsPlaceholder() {
    QFETCH(bool, linkFirst);
    Message link = peerText(QStringLiteral("77"), QStringLiteral("https://p16.tiktokcdn.com/obj/a.jpeg"), kSent);
    MessageFields placeholderFields = peerText(QStringLiteral("77"), QStringLiteral("[图片]"), kSent).fields();
    placeholderFields.type = MessageType::image;
    const Message placeholder(placeholderFields);
    const QList<Message> rows = dedupeAndSort(linkFirst ? QList<Message>{link, placeholder}
                                                        : QList<Message>{placeholder, link},
                                              kNow);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->type, MessageType::image);
    QCOMPARE(rows.first()->content, link->content);
  }

  void recalledCopyWins_data() {
    QTest::addColumn<bool>("recalledFirst");
    QTest::newRow("recalled first") << true;
    QTest::newRow("recalled last") << false;
  }
  void recalledCopyWins() {
    QFETCH(bool, recalledFirst);
    MessageFields normal = ownText(kServerId, QStringLiteral("oops"), kSent, MessageStatus::read);
    normal.reactions = {MessageReaction{QStringLiteral("like"), QStringLiteral("1"), {}, {}, {}, 5}};
    normal.rowId = QStringLiteral("12");
    MessageFields recalled = ownText(kServerId, QStringLiteral("此消息已撤回"), kSent, MessageStatus::sent);
    recalled.type = MessageType::recalled;
    recalled.senderId.clear();
    const QList<Message> input = recalledFirst ? QList<Message>{Message(recalled), Message(normal)}
                                               : QList<Message>{Message(normal), Message(recalled)};
    const Message m = dedupeAndSort(input, kNow).first();
    QCOMPARE(m->type, MessageType::recalled);
    QCOMPARE(m->content, QStringLiteral("此消息已撤回"));
    QVERIFY(m.tail().reactions.isEmpty());
    QCOMPARE(m->status, MessageStatus::read);
    QCOMPARE(m->rowId, QStringLiteral("12"));
    QCOMPARE(m->senderId, kAccountUid);
  }

  void plausibleTimeWins_data() {
    QTest::addColumn<qint64>("primaryTime");
    QTest::addColumn<qint64>("secondaryTime");
    QTest::addColumn<qint64>("expected");
    const qint64 y1999 = 915'148'800'000;
    const qint64 farAhead = kNow + 2 * 86'400'000;
    QTest::newRow("primary before 2000") << y1999 << kSent << kSent;
    QTest::newRow("primary far ahead") << farAhead << kSent << kSent;
    QTest::newRow("both plausible") << kSent << kSent - 5000 << kSent;
    QTest::newRow("neither plausible") << y1999 << farAhead << y1999;
    // A time to the second keeps the other copy's finer time of the same moment.
    QTest::newRow("the second of the finer time") << kSent << kSent + 400 << kSent + 400;
    QTest::newRow("a second rounded up") << kSent << kSent - 300 << kSent - 300;
    QTest::newRow("another second") << kSent << kSent + 1400 << kSent;
    QTest::newRow("both to the second") << kSent << kSent + 1000 << kSent;
    QTest::newRow("the finer one leads") << kSent + 400 << kSent << kSent + 400;
  }
  void plausibleTimeWins() {
    QFETCH(qint64, primaryTime);
    QFETCH(qint64, secondaryTime);
    // The server copy scores higher, so it is the primary whatever the order.
    const Message primary = peerText(QStringLiteral("300"), QStringLiteral("t"), primaryTime);
    const Message secondary = peerText(QStringLiteral("fallback_z"), QStringLiteral("t"), secondaryTime);
    QTEST(mergeDuplicate(secondary, primary, kNow)->timestampMs, "expected");
  }

  void mediaFilledFromBothCopies() {
    MessageFields a = peerText(QStringLiteral("5"), QStringLiteral("[图片]"), kSent).fields();
    MessageMedia onlyUrl;
    onlyUrl.type = QStringLiteral("image");
    onlyUrl.url = QStringLiteral("https://cdn/x.jpg");
    onlyUrl.width = 640;
    a.media = onlyUrl;
    MessageFields b = a;
    MessageMedia onlyProxy;
    onlyProxy.proxyUrl = QStringLiteral("/api/v1/cs-workstation/chat/media?id=5");
    onlyProxy.height = 480;
    b.media = onlyProxy;
    for (const auto &[first, second] : {std::pair{a, b}, std::pair{b, a}}) {
      const Message m = mergeDuplicate(Message(first), Message(second), kNow);
      QVERIFY(m->media);
      QCOMPARE(m->media->proxyUrl, onlyProxy.proxyUrl);
      QCOMPARE(m->media->url, onlyUrl.url);
      QCOMPARE(m->media->type, QStringLiteral("image"));
      QCOMPARE(m->media->width, qint64(640));
      QCOMPARE(m->media->height, qint64(480));
    }
  }

  void reactionsTakenWhole() {
    MessageFields a = peerText(QStringLiteral("5"), QStringLiteral("x"), kSent).fields();
    MessageFields b = a;
    a.reactions = {MessageReaction{QStringLiteral("like"), {}, {}, {}, {}, 10}};
    b.reactions = {MessageReaction{QStringLiteral("heart"), {}, {}, {}, {}, 20},
                   MessageReaction{QStringLiteral("smile"), {}, {}, {}, {}, 1}};
    QCOMPARE(mergeDuplicate(Message(a), Message(b), kNow).tail().reactions, b.reactions);
    b.reactions.clear();
    QCOMPARE(mergeDuplicate(Message(a), Message(b), kNow).tail().reactions, a.reactions);
  }

  void displayOrder_data() {
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbers by value") << QStringList{"10", "9"} << QStringList{"9", "10"};
    QTest::newRow("texts by code unit") << QStringList{"a9", "a10"} << QStringList{"a10", "a9"};
    QTest::newRow("19-digit ids exactly")
        << QStringList{"7312345678901234568", "7312345678901234567"}
        << QStringList{"7312345678901234567", "7312345678901234568"};
    QTest::newRow("beyond 64 bits by text") << QStringList{"99999999999999999999", "100000000000000000000"}
                                            << QStringList{"100000000000000000000", "99999999999999999999"};
    // A mix that compares in a circle under "numbers if both numeric, else text": numbers
    // go first so every order of the input sorts the same.
    QTest::newRow("mixed ids sort consistently") << QStringList{"1a", "10", "2"} << QStringList{"2", "10", "1a"};
  }
  void displayOrder() {
    QFETCH(QStringList, ids);
    QFETCH(QStringList, expected);
    std::sort(ids.begin(), ids.end());
    do {
      QList<Message> input;
      for (const QString &id : ids) input << peerText(id, QStringLiteral("text of ") + id, kSent);
      QCOMPARE(idsOf(dedupeAndSort(input, kNow)), expected);
    } while (std::next_permutation(ids.begin(), ids.end()));
  }

  // Messages written within one second (times are whole seconds) keep the order the backend
  // stored them in, whatever their ids; rows and ids in any mix sort the same from every
  // order of the input.
  void equalTimesFollowTheStoredRows_data() {
    QTest::addColumn<QStringList>("rows");  // "row:id", row empty when unknown
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("rows over random ids") << QStringList{"11:7400000000000000009", "12:7400000000000000001",
                                                         "13:7400000000000000005"}
                                          << QStringList{"7400000000000000009", "7400000000000000001",
                                                         "7400000000000000005"};
    QTest::newRow("a row before none") << QStringList{":1", "5:9"} << QStringList{"9", "1"};
    // Rows 1 and 2 with a message without a row between their ids: no circle.
    QTest::newRow("mixed stays consistent") << QStringList{"1:9", ":5", "2:1"} << QStringList{"9", "1", "5"};
  }
  void equalTimesFollowTheStoredRows() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    std::sort(rows.begin(), rows.end());
    do {
      QList<Message> input;
      for (const QString &r : rows) {
        const QStringList parts = r.split(u':');
        MessageFields f = peerText(parts.at(1), QStringLiteral("text of ") + parts.at(1), kSent).fields();
        f.rowId = parts.at(0);
        input << Message(std::move(f));
      }
      QCOMPARE(idsOf(dedupeAndSort(input, kNow)), expected);
    } while (std::next_permutation(rows.begin(), rows.end()));
  }

  void idTests_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("uuid");
    QTest::addColumn<bool>("generated");
    QTest::newRow("uuid any case") << QStringLiteral(" 3F1C2A9E-8B7D-4C6E-9A5F-0123456789AB ") << true << true;
    QTest::newRow("uuid without dashes") << QStringLiteral("3f1c2a9e8b7d4c6e9a5f0123456789ab") << false << false;
    QTest::newRow("server id") << QStringLiteral("7312345678901234567") << false << false;
    QTest::newRow("empty") << QString() << false << true;
    QTest::newRow("Fallback any case") << QStringLiteral("Fallback_1") << false << true;
    QTest::newRow("temp-") << QStringLiteral("temp-3") << false << true;
    QTest::newRow("msg-") << QStringLiteral("msg-9f") << false << true;
    QTest::newRow("local prefix needs a separator") << QStringLiteral("locality") << false << false;
  }
  void idTests() {
    QFETCH(QString, id);
    QTEST(isUuidMessageId(id), "uuid");
    QTEST(looksGeneratedId(id), "generated");
  }

  // An older page put in front of the held rows gives exactly the full merge, whichever path
  // it takes: apart (no shared key, all before) or merged whole.
  // `pageOnly`: the merge keys the page's rows alone, not the held ones again.
  void olderPageMerge_data() {
    QTest::addColumn<QList<Message>>("page");
    QTest::addColumn<bool>("pageOnly");
    const qint64 t = kSent - 100'000;
    const QString a = QStringLiteral("a");
    QTest::newRow("older rows of their own")
        << QList<Message>{peerText(QStringLiteral("11"), a, t), peerText(QStringLiteral("10"), QStringLiteral("b"), t - 5000)}
        << true;
    QTest::newRow("a copy of a held row by id")
        << QList<Message>{peerText(QStringLiteral("11"), a, t), peerText(QStringLiteral("20"), QStringLiteral("x"), kSent)}
        << false;
    QTest::newRow("a copy of a held row by its text and second")
        << QList<Message>{peerText(QStringLiteral("fallback_7_1"), QStringLiteral("held one"), kSent)} << false;
    QTest::newRow("the text and second of a held row, another message")
        << QList<Message>{peerText(QStringLiteral("19"), QStringLiteral("held one"), kSent),
                          peerText(QStringLiteral("18"), QStringLiteral("held one"), kSent)}
        << true;
    QTest::newRow("a row newer than the oldest held one")
        << QList<Message>{peerText(QStringLiteral("12"), QStringLiteral("late"), kSent + 30'000)} << false;
    QTest::newRow("two copies inside the page")
        << QList<Message>{peerText(QStringLiteral("13"), a, t), peerText(QStringLiteral("13"), a, t)} << false;
    QTest::newRow("empty page") << QList<Message>{} << true;
  }
  void olderPageMerge() {
    QFETCH(QList<Message>, page);
    QFETCH(bool, pageOnly);
    const QList<Message> held = dedupeAndSort({peerText(QStringLiteral("20"), QStringLiteral("held one"), kSent),
                                               peerText(QStringLiteral("21"), QStringLiteral("held two"), kSent + 60'000)},
                                              kNow);
    QList<Message> combined = page;
    combined += held;
    const QList<Message> full = dedupeAndSort(combined, kNow);
    HeldKeys keys = HeldKeys::of(held);
    const qsizetype keyedBefore = keys.keyedRows();
    const QList<Message> merged = mergeOlderPage(page, held, keys, kNow);
    QCOMPARE(idsOf(merged), idsOf(full));
    QVERIFY(merged == full);
    QCOMPARE(keys.size(), HeldKeys::of(full).size());
    QCOMPARE(keys.rows(), full.size());
    QCOMPARE(keys.keyedRows() - keyedBefore == page.size(), pageOnly);
    for (qsizetype i = 0; i < full.size(); ++i) QVERIFY(keys.candidates(full.at(i)).contains(i));
  }

  // A history page merged with a long held list gives exactly the full merge, whichever path
  // it takes: the page with the held rows of its seconds only, or the whole list. `fast`: the
  // held rows outside the page's seconds are kept as they stand.
  void pageMergeMatchesTheFullMerge_data() {
    QTest::addColumn<QList<Message>>("held");
    QTest::addColumn<QList<Message>>("page");
    QTest::addColumn<bool>("fast");
    // 200 rows a minute apart, every third the operator's (with a client id), a burst of one
    // text in one second among them: a merged list, as the cache holds it.
    const qint64 t0 = kSent - 200 * 60'000;
    auto at = [t0](int i) { return t0 + qint64(i) * 60'000; };
    QList<Message> rows;
    for (int i = 0; i < 200; ++i) {
      const QString id = QString::number(7'300'000'000'000'000'000LL + i);
      if (i % 3 == 1) {
        MessageFields f = ownText(id, QStringLiteral("reply %1").arg(i), at(i), MessageStatus::sent);
        f.clientMessageId = QUuid::fromString(QStringLiteral("{3f1c2a9e-8b7d-4c6e-9a5f-%1}").arg(i, 12, 10, QLatin1Char('0')))
                                .toString(QUuid::WithoutBraces);
        rows << Message(f);
      } else {
        rows << peerText(id, QStringLiteral("message %1").arg(i), at(i));
      }
    }
    for (int k = 0; k < 3; ++k)
      rows << peerText(QString::number(7'300'000'000'000'001'000LL + k), QStringLiteral("ok"), at(40) + 100 + k);
    const QList<Message> held = dedupeAndSort(rows, kNow);
    QCOMPARE(held.size(), 203);
    auto copy = [](const Message &m, auto change) {
      MessageFields f = m.fields();
      change(f);
      return Message(std::move(f));
    };
    auto readCopy = [&](const Message &m) { return copy(m, [](MessageFields &f) { f.status = MessageStatus::read; }); };
    const Message fresh = peerText(QStringLiteral("7300000000000009999"), QStringLiteral("new"), at(201));

    QList<Message> newest;
    for (qsizetype i = held.size() - 20; i < held.size(); ++i) newest << readCopy(held.at(i));
    newest << fresh;
    QTest::newRow("the newest page: copies of the last rows and one new") << held << newest << true;
    QTest::newRow("a page older than every row")
        << held << QList<Message>{peerText(QStringLiteral("7200000000000000001"), QStringLiteral("old"), t0 - 60'000)} << true;
    QTest::newRow("a page newer than every row") << held << QList<Message>{fresh} << true;
    QTest::newRow("a page among the rows, in a second a held row has")
        << held << QList<Message>{peerText(QStringLiteral("7300000000000009998"), QStringLiteral("between"), at(120) + 300)} << true;
    QTest::newRow("a copy of the last row by text and second, generated id")
        << held << QList<Message>{copy(held.last(), [](MessageFields &f) { f.id = QStringLiteral("fallback_1_2_3"); })} << true;
    QTest::newRow("an own row's echo by client id, the last row")
        << held
        << QList<Message>{copy(held.last(), [](MessageFields &f) {
             f.id = QStringLiteral("7300000000000008888");
             f.timestampMs += 500;
           })}
        << true;
    QTest::newRow("the empty page") << held << QList<Message>{} << true;
    QTest::newRow("the id of a row long before the page")
        << held << QList<Message>{fresh, copy(held.at(10), [&](MessageFields &f) { f.timestampMs = at(202); })} << false;
    QTest::newRow("the client id of an own row long before the page")
        << held
        << QList<Message>{copy(held.at(4), [&](MessageFields &f) {
             f.id = QStringLiteral("7300000000000007777");
             f.timestampMs = at(202);
           })}
        << false;

    // Held lists that the full merge would change: every one takes the whole merge.
    QList<Message> sameId = held;
    sameId[20] = copy(held.at(20), [&](MessageFields &f) { f.id = held.at(30)->id; });
    QTest::newRow("two held rows under one id") << sameId << QList<Message>{fresh} << false;
    QList<Message> clientTwice = held;
    clientTwice[7] = copy(held.at(7), [&](MessageFields &f) { f.clientMessageId = held.at(4)->clientMessageId; });
    QTest::newRow("two held rows under one client id") << clientTwice << QList<Message>{fresh} << false;
    QList<Message> copiesByText = held;
    copiesByText.insert(42, copy(held.at(41), [](MessageFields &f) {
                          f.id = QStringLiteral("fallback_9_9_9");
                          f.timestampMs += 1;
                        }));
    QTest::newRow("held copies of one message by text and second") << copiesByText << QList<Message>{fresh} << false;
    QList<Message> bar = held;
    bar[15] = copy(held.at(15), [](MessageFields &f) { f.senderId = QStringLiteral("70|other|text"); });
    QTest::newRow("a sender with a bar") << bar << QList<Message>{fresh} << false;
    QList<Message> unordered = held;
    unordered.swapItemsAt(25, 26);
    QTest::newRow("held rows out of order") << unordered << QList<Message>{fresh} << false;
    QList<Message> notice = held;
    notice[33] = copy(held.at(33), [](MessageFields &f) { f.content = QStringLiteral("[系统消息] 对方已关注你"); });
    QTest::newRow("a held text shown as a system notice") << notice << QList<Message>{fresh} << false;
    QTest::newRow("a short history") << held.mid(held.size() - 40) << newest << false;
  }
  void pageMergeMatchesTheFullMerge() {
    QFETCH(QList<Message>, held);
    QFETCH(QList<Message>, page);
    QFETCH(bool, fast);
    QList<Message> combined = page;
    combined += held;
    const QList<Message> full = dedupeAndSort(combined, kNow);
    HeldSpan span;
    const QList<Message> merged = mergePage(page, held, kNow, &span);
    QCOMPARE(idsOf(merged), idsOf(full));
    QVERIFY(merged == full);
    QCOMPARE(span.end - span.begin < held.size(), fast);
    // The rows kept as they were are the very records held, and none has a page row's id.
    for (qsizetype i = 0; i < held.size(); ++i) {
      if (i >= span.begin && i < span.end) continue;
      const qsizetype out = i < span.begin ? i : i + merged.size() - held.size();
      QVERIFY(merged.at(out).isSameInstance(held.at(i)));
      for (const Message &m : std::as_const(page)) QVERIFY(m->id.trimmed() != held.at(i)->id.trimmed());
    }
  }

  // Scrolling to the top of a history whose messages share one millisecond and one text:
  // every page goes in front as a page (each row keyed once over the whole run), and the
  // list is the full merge of everything loaded at every step.
  void olderPagesOfOneMillisecond() {
    QList<Message> all;
    for (int i = 0; i < 200; ++i) all << peerText(QString::number(7'300'000'000'000'000'000LL + i), QStringLiteral("ok"), kSent);
    constexpr int kPage = 20;
    qsizetype start = all.size() - 2 * kPage;
    QList<Message> held = dedupeAndSort(all.mid(start), kNow);
    HeldKeys keys = HeldKeys::of(held);
    while (start > 0) {
      held = mergeOlderPage(all.mid(start - kPage, kPage), held, keys, kNow);
      start -= kPage;
      QCOMPARE(idsOf(held), idsOf(dedupeAndSort(all.mid(start), kNow)));
    }
    QCOMPARE(held.size(), all.size());
    QCOMPARE(keys.keyedRows(), all.size());
  }

  // A row after the history (a send, an arrival) and a row replaced in place (a confirmed
  // send) give exactly the full merge, whichever path they take.
  void appendAndReplaceMatchTheFullMerge_data() {
    QTest::addColumn<Message>("row");
    MessageFields sending = ownText(QStringLiteral("5e2d3b0f-9c8e-4d7f-8a6b-123456789abc"), QStringLiteral("hello"),
                                    kSent + 90'000, MessageStatus::sending);
    MessageFields echo = ownText(kServerId, QStringLiteral("hello"), kSent + 60'000, MessageStatus::sent);
    echo.clientMessageId = kUuid;
    QTest::newRow("a new message after the last") << Message(sending);
    QTest::newRow("a copy of a held row by id") << peerText(QStringLiteral("21"), QStringLiteral("x"), kSent + 90'000);
    QTest::newRow("a copy of a held row by client id") << Message(echo);
    QTest::newRow("a copy by text and second") << peerText(QStringLiteral("fallback_9"), QStringLiteral("held two"), kSent + 60'500);
    QTest::newRow("the text and second of a held row, another message")
        << peerText(QStringLiteral("22"), QStringLiteral("held two"), kSent + 60'500);
    QTest::newRow("before the last row") << peerText(QStringLiteral("15"), QStringLiteral("early"), kSent - 1000);
    QTest::newRow("at the time of the last row") << peerText(QStringLiteral("23"), QStringLiteral("same"), kSent + 60'000);
    QTest::newRow("between the first two rows") << peerText(QStringLiteral("24"), QStringLiteral("late"), kSent + 30'000);
    QTest::newRow("a copy by text and second, put before the last")
        << peerText(QStringLiteral("fallback_8"), QStringLiteral("held one"), kSent + 400);
    QTest::newRow("a text that ends another row's, its second")
        << peerText(QStringLiteral("fallback_7"), QStringLiteral("two"), kSent + 60'200);
    QTest::newRow("a row's text with spaces around, its second")
        << peerText(QStringLiteral("fallback_6"), QStringLiteral("  held two "), kSent + 60'200);
  }
  void appendAndReplaceMatchTheFullMerge() {
    QFETCH(Message, row);
    MessageFields optimistic = ownText(kUuid, QStringLiteral("hello"), kSent + 60'000, MessageStatus::sending);
    const QList<Message> held = dedupeAndSort({peerText(QStringLiteral("20"), QStringLiteral("held one"), kSent),
                                               Message(optimistic),
                                               peerText(QStringLiteral("21"), QStringLiteral("held two"), kSent + 60'000)},
                                              kNow);
    QList<Message> appended = held;
    appended.append(row);
    const QList<Message> full = dedupeAndSort(appended, kNow);
    const QList<Message> fast = appendNewer(held, row, kNow);
    QCOMPARE(idsOf(fast), idsOf(full));
    QVERIFY(fast == full);
    QList<Message> inPlace = held;
    putInNewer(inPlace, row, kNow);
    QVERIFY(inPlace == full);
    QCOMPARE(idsOf(held), idsOf(dedupeAndSort(held, kNow)));  // the list it shared is as it was
    for (qsizetype at = 0; at < held.size(); ++at) {
      QList<Message> replaced = held;
      replaced[at] = row;
      const QList<Message> expected = dedupeAndSort(replaced, kNow);
      const QList<Message> swapped = replaceRow(held, at, row, kNow);
      QCOMPARE(idsOf(swapped), idsOf(expected));
      QVERIFY(swapped == expected);
      qsizetype movedTo = -1;
      const QList<Message> moved = replaceRow(held, at, row, kNow, nullptr, &movedTo);
      QCOMPARE(idsOf(moved), idsOf(expected));
      QVERIFY(moved == expected);
      if (movedTo >= 0) QCOMPARE(moved.at(movedTo)->id, row->id);
    }
  }

  // Sends of one moment, each confirmed under its server id in another order than they were
  // sent: a server id sorts before the local ids of its moment, so a confirmed row may stand
  // elsewhere. It is moved there (no whole merge), and the list is the whole merge's.
  // Two texts sent in one second: the later one confirmed, its server copy (time to the
  // second) merged in while the earlier one is still on its way. The confirmed one keeps the
  // moment it was sent and stays below the earlier one.
  void aConfirmedSendKeepsItsPlaceAgainstTheSecondOfItsServerCopy() {
    MessageFields earlier = ownText(QStringLiteral("5e2d3b0f-9c8e-4d7f-8a6b-00000000000a"), QStringLiteral("send 4"),
                                    kSent + 1200, MessageStatus::sending);
    earlier.senderId.clear();
    MessageFields later = ownText(QStringLiteral("7400000000000000005"), QStringLiteral("send 5"), kSent + 1600,
                                  MessageStatus::sent);
    later.senderId.clear();
    later.clientMessageId = QStringLiteral("1e2d3b0f-9c8e-4d7f-8a6b-00000000000b");
    MessageFields serverCopy = ownText(later.id, later.content, kSent + 1000, MessageStatus::sent);
    serverCopy.clientMessageId = later.clientMessageId;
    const QList<Message> rows = dedupeAndSort({Message(earlier), Message(later), Message(serverCopy)}, kNow);
    QCOMPARE(idsOf(rows), (QStringList{earlier.id, later.id}));
    QCOMPARE(rows.last()->timestampMs, kSent + 1600);
    QCOMPARE(rows.last()->senderId, kAccountUid);  // the server copy's fields otherwise
  }

  void aConfirmedSendAmongSendsOfItsMomentMovesToItsPlace() {
    QList<Message> rows{peerText(QStringLiteral("20"), QStringLiteral("held"), kSent)};
    const QStringList locals{QStringLiteral("5e2d3b0f-9c8e-4d7f-8a6b-00000000000a"),
                             QStringLiteral("1e2d3b0f-9c8e-4d7f-8a6b-00000000000b"),
                             QStringLiteral("9e2d3b0f-9c8e-4d7f-8a6b-00000000000c"),
                             QStringLiteral("3e2d3b0f-9c8e-4d7f-8a6b-00000000000d")};
    for (qsizetype i = 0; i < locals.size(); ++i)
      rows << Message(ownText(locals.at(i), QStringLiteral("send %1").arg(i), kSent + 60'000, MessageStatus::sending));
    rows << peerText(QStringLiteral("30"), QStringLiteral("later"), kSent + 120'000);
    QList<Message> held = dedupeAndSort(rows, kNow);
    int moves = 0;
    for (const int k : {2, 0, 3, 1}) {
      qsizetype at = -1;
      for (qsizetype i = 0; i < held.size(); ++i)
        if (held.at(i)->id == locals.at(k)) at = i;
      QVERIFY(at >= 0);
      MessageChanges c;
      c.id = QStringLiteral("9000000000%1").arg(k);
      c.clientMessageId = locals.at(k);
      c.status = MessageStatus::sent;
      const Message confirmed = held.at(at).copyWith(c);
      QList<Message> replaced = held;
      replaced[at] = confirmed;
      const QList<Message> expected = dedupeAndSort(replaced, kNow);
      bool swapped = false;
      qsizetype movedTo = -1;
      const QList<Message> next = replaceRow(held, at, confirmed, kNow, &swapped, &movedTo);
      QCOMPARE(idsOf(next), idsOf(expected));
      QVERIFY(next == expected);
      QVERIFY(swapped || movedTo >= 0);
      if (movedTo >= 0) {
        ++moves;
        QCOMPARE(next.at(movedTo)->id, c.id);
      }
      held = next;
    }
    QVERIFY(moves > 0);
  }

  // A message that arrives after later ones (up to a few hundred rows before the end) is put
  // in at its place as the whole merge would put it; further back the whole merge runs. Either
  // way the result is the whole merge's.
  void lateArrivalsMatchTheFullMerge_data() {
    QTest::addColumn<int>("rowsAfter");  // held rows that display after the late message
    QTest::addColumn<bool>("sameSecond");
    QTest::newRow("one row after it") << 1 << false;
    QTest::newRow("a hundred rows after it") << 100 << false;
    QTest::newRow("three hundred rows after it") << 300 << false;
    QTest::newRow("in a burst of one second") << 40 << true;
    QTest::newRow("after every row's time, before none") << 0 << false;
  }
  void lateArrivalsMatchTheFullMerge() {
    QFETCH(int, rowsAfter);
    QFETCH(bool, sameSecond);
    QList<Message> rows;
    for (int i = 0; i < 400; ++i)
      rows << peerText(QString::number(1000 + i), QStringLiteral("burst %1").arg(i),
                       sameSecond ? kSent + i : kSent + i * 1000);
    const QList<Message> held = dedupeAndSort(rows, kNow);
    const qint64 at = sameSecond ? held.at(400 - rowsAfter - 1)->timestampMs : kSent + (399 - rowsAfter) * 1000 + 500;
    // An id above every held one: at an equal time it still sorts after them.
    const Message late = peerText(QStringLiteral("5000"), QStringLiteral("burst 1"), at);
    QList<Message> all = held;
    all.append(late);
    const QList<Message> full = dedupeAndSort(all, kNow);
    bool appended = true;
    const QList<Message> fast = appendNewer(held, late, kNow, &appended);
    QCOMPARE(idsOf(fast), idsOf(full));
    QVERIFY(fast == full);
    QCOMPARE(appended, rowsAfter == 0);
    QList<Message> inPlace = held;
    QCOMPARE(putInNewer(inPlace, late, kNow) == PutIn::Appended, rowsAfter == 0);
    QVERIFY(inPlace == full);
  }

  // A flood into one cache: messages of one second that all display before the cache's last
  // row (it carries a later time), some of them copies of rows already in, put into a list
  // that nothing else holds, one after another. At every step the list is the whole merge of
  // everything so far, and a new message takes its place without the list's block moving
  // while it has room.
  void aRunOfArrivalsIntoOneListMatchesTheFullMerge() {
    QList<Message> everything{peerText(QStringLiteral("100"), QStringLiteral("first"), kSent),
                              peerText(QStringLiteral("900"), QStringLiteral("later"), kSent + 5'000)};
    QList<Message> rows = dedupeAndSort(everything, kNow);
    rows.reserve(400);
    const Message *block = rows.constData();
    int kept = 0;
    for (int i = 0; i < 300; ++i) {
      Message next = peerText(QString::number(200 + i), QStringLiteral("burst %1").arg(i), kSent + 1'000 + i);
      // Every tenth is a copy of the one before it: the same text and second, a generated id.
      const bool copy = i % 10 == 9;
      if (copy) next = peerText(QStringLiteral("fallback_%1").arg(i), QStringLiteral("burst %1").arg(i - 1), kSent + 1'000 + i - 1);
      everything << next;
      const PutIn how = putInNewer(rows, next, kNow);
      QCOMPARE(how, copy ? PutIn::MergedWhole : PutIn::AtItsPlace);
      if (!copy && rows.constData() == block) ++kept;
      block = rows.constData();
      const QList<Message> full = dedupeAndSort(everything, kNow);
      QCOMPARE(idsOf(rows), idsOf(full));
      QVERIFY(rows == full);
    }
    QCOMPARE(rows.last()->id, QStringLiteral("900"));
    QVERIFY2(kept > 200, qPrintable(QString::number(kept)));
  }

  // The semantic keys end with the trimmed text: copies are found whatever else the texts
  // share, and texts that merely end alike are not copies.
  // The scans for a copy compare ids from their ends: whatever part of two ids differs, and
  // with spaces around a stored one, the answer is plain equality of the trimmed texts.
  void idTextsCompareAsTrimmedTexts_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("key");
    QTest::newRow("the same id") << "7300000000000000123" << "7300000000000000123";
    QTest::newRow("the last digit differs") << "7300000000000000123" << "7300000000000000124";
    QTest::newRow("the first digit differs") << "8300000000000000123" << "7300000000000000123";
    QTest::newRow("a middle digit differs") << "7300000000500000123" << "7300000000000000123";
    QTest::newRow("spaces around the stored one") << "  7301 \n" << "7301";
    QTest::newRow("a space inside the stored one") << "73 01" << "7301";
    QTest::newRow("the stored one shorter") << "301" << "7301";
    QTest::newRow("the stored one longer by a digit") << "73011" << "7301";
    QTest::newRow("a stored id of spaces") << "   " << "7301";
  }
  void idTextsCompareAsTrimmedTexts() {
    QFETCH(QString, stored);
    QFETCH(QString, key);
    QCOMPARE(sameTrimmedIdText(stored, key), stored.trimmed() == key);
    QCOMPARE(sameIdText(stored, key), stored == key);
    QCOMPARE(sameIdText(key, stored), stored == key);
  }

  void semanticCopiesByText_data() {
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<bool>("copy");
    QTest::newRow("the same text") << "ok" << "ok" << true;
    QTest::newRow("spaces around one") << " ok\n" << "ok" << true;
    QTest::newRow("one text ends the other") << "it is ok" << "ok" << false;
    QTest::newRow("the other way round") << "ok" << "it is ok" << false;
    QTest::newRow("texts of one length") << "ok" << "OK" << false;
    QTest::newRow("an empty text") << "" << "" << false;
    QTest::newRow("spaces only") << "  " << "ok" << false;
    QTest::newRow("a space after one") << "ok " << "ok" << true;
    QTest::newRow("a line feed after one, other ends") << "ok\n" << "oh" << false;
    QTest::newRow("other last characters") << "ok" << "oh" << false;
  }
  void semanticCopiesByText() {
    QFETCH(QString, held);
    QFETCH(QString, incoming);
    QFETCH(bool, copy);
    const Message a = peerText(QStringLiteral("fallback_1"), held, kSent);
    const Message b = peerText(QStringLiteral("1001"), incoming, kSent + 300);
    QCOMPARE(shouldMergeSemanticDuplicate(a, b), copy);
    QCOMPARE(shouldMergeSemanticDuplicate(b, a), copy);
    QCOMPARE(dedupeAndSort({a, b}, kNow).size(), copy ? 1 : 2);
  }

  // The scans for a copy turn a row away by its id before reading its text: every pair of
  // ids that the whole rule lets merge by text is let through by the id test.
  void idsThatAllowACopyByText_data() {
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("incoming");
    const QString uuid = QStringLiteral("123e4567-e89b-12d3-a456-426614174000");
    const QStringList ids{QStringLiteral("7300000000000000123"), QStringLiteral("7300000000000000124"),
                          QStringLiteral(" 7300000000000000123"), QStringLiteral("7300000000000000123 "),
                          QStringLiteral("fallback_1"), QStringLiteral("msg-0123abcd"), QStringLiteral("MSG-1"),
                          QStringLiteral("local-9"), QStringLiteral("temp_2"), QStringLiteral("interaction-4"),
                          QStringLiteral("unknown_5"), uuid, uuid.toUpper(), QStringLiteral(" ") + uuid,
                          QStringLiteral("1") + uuid.mid(1), QString(), QStringLiteral("  "),
                          QStringLiteral("0"), QStringLiteral("abc")};
    for (const QString &a : ids)
      for (const QString &b : ids)
        QTest::addRow("[%s] [%s]", qPrintable(a), qPrintable(b)) << a << b;
  }
  void idsThatAllowACopyByText() {
    QFETCH(QString, held);
    QFETCH(QString, incoming);
    for (const QString &id : {held, incoming})
      if (looksGeneratedId(id)) QVERIFY(mayLookGenerated(id));
    for (const bool isMe : {false, true}) {
      const Message a = isMe ? Message(ownText(held, QStringLiteral("ok"), kSent, MessageStatus::sent))
                             : peerText(held, QStringLiteral("ok"), kSent);
      const Message b = isMe ? Message(ownText(incoming, QStringLiteral("ok"), kSent + 300, MessageStatus::sent))
                             : peerText(incoming, QStringLiteral("ok"), kSent + 300);
      if (shouldMergeSemanticDuplicate(a, b))
        QVERIFY(idsAllowSemanticMerge(held, incoming.trimmed(), looksGeneratedId(incoming)));
    }
  }

  // The summaries a realtime slice keeps of a conversation's rows (RowIndex) against the
  // walks over the rows: over random runs of arrivals into one list, as live chat puts them
  // in (after the last row or before it, copies by text under generated ids, ids a held row
  // has, with spaces around, the operator's optimistic rows and their echoes, the
  // unsupported-message notice), with the oldest rows cut at a cap and rows changed outside
  // the scans (a row replaced, taken out, the list merged whole again), the row found, the
  // notice's presence and the list after every message are those of the walks.
  void rowSummariesAgreeWithTheWalks_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("startRows");
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("copyPercent");    // arrivals that copy a held row in some way
    QTest::addColumn<int>("outsidePercent");  // steps where the list is changed outside the scans
    QTest::addColumn<bool>("laterRowAtEnd");  // a row later than every arrival stays last
    QTest::newRow("arrivals after the last row") << 1u << 80 << 500 << 0 << 0 << false;
    QTest::newRow("arrivals before a later last row, at the cap") << 2u << 495 << 500 << 0 << 0 << true;
    QTest::newRow("copies among arrivals, at the cap") << 3u << 490 << 500 << 30 << 0 << true;
    QTest::newRow("copies and outside edits") << 4u << 300 << 500 << 25 << 15 << true;
    QTest::newRow("mostly copies, small cap") << 5u << 60 << 70 << 70 << 10 << false;
    QTest::newRow("outside edits, no copies") << 6u << 200 << 250 << 0 << 40 << true;
    QTest::newRow("everything, another seed") << 7u << 450 << 500 << 40 << 20 << true;
  }
  void rowSummariesAgreeWithTheWalks() {
    QFETCH(quint32, seed);
    QFETCH(int, startRows);
    QFETCH(int, cap);
    QFETCH(int, copyPercent);
    QFETCH(int, outsidePercent);
    QFETCH(bool, laterRowAtEnd);
    QRandomGenerator random(seed);
    const QString notice = QStringLiteral("[不支持的消息] 请在手机上查看");
    const qint64 base = kSent;
    qint64 clock = base;
    int nextId = 1'000;
    auto text = [&](int n) {
      // Texts of one burst end in their numbers; some end in spaces, some are repeated.
      switch (random.bounded(8)) {
        case 0: return QStringLiteral("ok");
        case 1: return QStringLiteral("burst %1  ").arg(n);
        case 2: return QStringLiteral("  ") + notice + QStringLiteral(" ");
        default: return QStringLiteral("burst %1").arg(n);
      }
    };
    auto fresh = [&]() {
      clock += qint64(random.bounded(400));  // often several in one second
      const int n = nextId++;
      const quint32 shape = random.bounded(10);
      // TikTok's raw copy of a peer's message, ahead of the backend's.
      if (shape == 1) return peerText(QStringLiteral("fallback_%1").arg(n), text(n), clock);
      if (shape == 0) {
        MessageFields own = ownText(QUuid::createUuidV5(QUuid(), QString::number(seed * 100'000 + n)).toString(QUuid::WithoutBraces),
                                    text(n), clock, MessageStatus::sending);
        return Message(own);
      }
      return peerText(QString::number(7'300'000'000'000'000'000LL + n), text(n), clock);
    };
    QList<Message> start;
    for (int i = 0; i < startRows; ++i) start << fresh();
    if (laterRowAtEnd) start << peerText(QStringLiteral("7399999999999999999"), QStringLiteral("later"), base + 10'000'000);
    QList<Message> walked = dedupeAndSort(start, kNow);
    QList<Message> indexed = walked;
    RowIndex index;
    int merged = 0;
    for (int step = 0; step < 600; ++step) {
      // A copy of a held row: its text and second under a generated id, its id (trimmed or
      // with spaces) with a new text, or the echo of an optimistic row.
      Message incoming;
      if (!walked.isEmpty() && int(random.bounded(100)) < copyPercent) {
        const Message &held = walked.at(qsizetype(random.bounded(quint32(walked.size()))));
        MessageFields f = held.fields();
        switch (random.bounded(6)) {
          case 0:
            f.id = QStringLiteral("fallback_%1").arg(nextId++);
            break;
          case 5:
            // The backend's copy of a row held under a generated id: a server id, no client id.
            f.id = QString::number(7'300'000'000'000'000'000LL + nextId++);
            f.clientMessageId.clear();
            break;
          case 1:
            f.content = QStringLiteral("changed %1").arg(nextId++);
            break;
          case 2:
            f.id = QStringLiteral(" ") + f.id;
            break;
          case 3:
            if (held->isMe && isUuidMessageId(held->id)) {
              f.clientMessageId = held->id;
              f.id = QString::number(7'300'000'000'000'000'000LL + nextId++);
              f.status = MessageStatus::sent;
            } else {
              f.content = f.content + QStringLiteral(" ");
            }
            break;
          default:
            f.timestampMs += 1;  // the same second, mostly
            f.id = QStringLiteral("msg-%1").arg(nextId++);
        }
        incoming = Message(f);
      } else {
        incoming = fresh();
      }
      index.describe(indexed);
      QCOMPARE(index.size(), indexed.size());
      for (qsizetype i = 0; i < indexed.size(); ++i) QVERIFY(index.rows()[i].row.isSameInstance(indexed.at(i)));
      const QString client = clientId(incoming);
      {
        // The tallies are those of the summaries held, counted again here.
        const quint32 idHash = RowIndex::hashOf(QStringView(incoming->id).trimmed());
        const quint32 clientHash = RowIndex::hashOf(client);
        qsizetype ids = 0, clients = 0, generated = 0, longest = -1;
        for (qsizetype i = 0; i < index.size(); ++i) {
          const RowIndex::Row &r = index.rows()[i];
          ids += r.idHash == idHash;
          clients += r.hasClient && r.clientHash == clientHash;
          generated += r.mayLookGenerated;
          longest = std::max<qsizetype>(longest, r.contentSize);
        }
        QCOMPARE(index.rowsWithIdHash(idHash), ids);
        QCOMPARE(index.rowsWithClientHash(clientHash), clients);
        QCOMPARE(index.rowsMayLookGenerated(), generated);
        for (qsizetype size : {qsizetype(0), qsizetype(1), notice.size(), longest, longest + 1, qsizetype(200)})
          QCOMPARE(index.anyContentOfAtLeast(size), longest >= size);
      }
      const qsizetype at = findMergeRow(walked, incoming, client);
      QCOMPARE(findMergeRow(indexed, incoming, client, &index), at);
      if (at >= 0) ++merged;
      QCOMPARE(holdsUnsupportedPlaceholder(indexed, notice, &index), holdsUnsupportedPlaceholder(walked, notice));
      // As live chat puts it in: merged into the row found, else after the last row or at its place.
      auto putIn = [&](QList<Message> &rows, const RowIndex *summaries) {
        if (at >= 0) {
          rows[at] = mergeDuplicate(rows.at(at), incoming, kNow);
          rows = dedupeAndSort(rows, kNow);
        } else if (!rows.isEmpty() && incoming->timestampMs >= rows.last()->timestampMs) {
          rows.append(incoming);
        } else {
          putInNewer(rows, incoming, kNow, summaries);
        }
        if (rows.size() > cap) rows.remove(0, rows.size() - cap);
      };
      putIn(walked, nullptr);
      putIn(indexed, &index);
      QCOMPARE(idsOf(indexed), idsOf(walked));
      QVERIFY(indexed == walked);
      // Outside the scans: a row replaced by a changed copy, one taken out, or the list
      // merged whole again (new instances throughout).
      if (!walked.isEmpty() && int(random.bounded(100)) < outsidePercent) {
        const qsizetype row = qsizetype(random.bounded(quint32(walked.size())));
        switch (random.bounded(3)) {
          case 0: {
            MessageFields f = walked.at(row).fields();
            f.senderName = QStringLiteral("Renamed %1").arg(step);
            walked[row] = Message(f);
            break;
          }
          case 1:
            walked.removeAt(row);
            break;
          default: {
            QList<Message> copies;
            for (const Message &m : std::as_const(walked)) copies << Message(m.fields());
            walked = dedupeAndSort(copies, kNow);
          }
        }
        indexed = walked;
      }
    }
    // The copies were found as copies; arrivals alone kept the summaries up to the list by
    // its edits, each row summarised once.
    if (copyPercent > 0) QVERIFY2(merged > 600 * copyPercent / 400, qPrintable(QString::number(merged)));
    if (copyPercent == 0 && outsidePercent == 0)
      QVERIFY2(index.summarisedRows() <= startRows + 1 + 600, qPrintable(QString::number(index.summarisedRows())));
  }

  void scores() {
    MessageFields f;
    QCOMPARE(scoreForMerge(Message(f)), 0);
    f.id = kServerId;
    f.senderId = QStringLiteral("1");
    f.senderName = QStringLiteral("Lily");
    f.avatar = QStringLiteral("https://a/b.jpg");
    f.content = QStringLiteral("https://a/c.png");
    QCOMPARE(scoreForMerge(Message(f)), 20);
    f.senderName = QStringLiteral(" 1 ");  // the uid as a name is weak
    f.id = QStringLiteral("temp_1");
    f.avatar = QStringLiteral("  ");
    QCOMPARE(scoreForMerge(Message(f)), 2 + 2 + 1 + 6);
  }
};

QTEST_GUILESS_MAIN(MessageMergeTest)
#include "tst_message_merge.moc"
