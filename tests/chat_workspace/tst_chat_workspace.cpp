// The chat workspace headless against the stand-in: the served conversations listed for
// the account, a conversation opened at the end of its history without a visible jump,
// Enter sending through the chat core (sending, then sent as the stand-in answers) with
// typing frames on the way, the unread collector and divider with rows of many heights,
// older pages that leave the view still, day separators, the header and permission texts,
// the desktop/compact switch at 980 px and the chat viewport reports.
#include <QDateTime>
#include <QQmlEngine>
#include <QSignalSpy>

#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/overlay_tracker.h"
#include "core/window/idle_collector.h"
#include "features/chat/dialogs/conversation_report_dialog.h"
#include "features/chat/message_list/message_rows_ahead.h"
#include "features/chat/workspace/chat_workspace_rules.h"
#include "painted_region.h"
#include "workspace_fixture.h"

using namespace workspacetest;

namespace {

// Incoming and own messages of many heights over three days, oldest first.
QList<Message> craftedHistory(qint64 nowMs, int count) {
  QList<Message> out;
  const qint64 start = nowMs - 2LL * 24 * 3600 * 1000 - 3600 * 1000;
  for (int i = 0; i < count; ++i) {
    MessageFields f;
    f.id = QStringLiteral("m%1").arg(7000000000000000000LL + i);
    f.isMe = i % 3 == 1;
    f.senderId = f.isMe ? QStringLiteral("me") : QStringLiteral("peer");
    f.content = QStringLiteral("line %1").arg(i);
    for (int k = 0; k < (i * 7) % 6; ++k) f.content += QStringLiteral("\nmore words for a taller row %1").arg(k);
    f.timestampMs = start + qint64(i) * (49LL * 3600 * 1000 / count);
    f.isRead = true;
    f.status = MessageStatus::sent;
    out << Message(f);
  }
  return out;
}

// `count` read one-line messages a minute apart, the last a minute before `nowMs`; every
// `meEvery`-th (from the second) is the operator's.
QList<Message> readHistory(qint64 firstId, int count, qint64 nowMs, int meEvery, const QString &text) {
  QList<Message> out;
  for (int i = 0; i < count; ++i) {
    MessageFields f;
    f.id = QString::number(firstId + i);
    f.isMe = i % meEvery == 1;
    f.senderId = f.isMe ? QStringLiteral("me") : QStringLiteral("peer");
    f.content = text.arg(i);
    f.timestampMs = nowMs - qint64(count - i) * 60'000;
    f.isRead = true;
    out << Message(f);
  }
  return out;
}

// The account's conversations as served (five), the third and fourth given 30 read messages
// each in the cache, ids from `firstId`.
QList<Conversation> withTwoCachedConversations(Workspace &s, qint64 firstId) {
  const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
  const qint64 now = s.clock.nowMs();
  if (served.size() < 4) return served;
  for (const int which : {2, 3})
    s.mp().mutableState().records.setMessages(
        served.at(which)->id, readHistory(firstId + which * 1000, 30, now, 3, QStringLiteral("cached message %1")));
  return served;
}

Message incoming(const QString &id, const QString &text, qint64 t) {
  MessageFields f;
  f.id = id;
  f.senderId = QStringLiteral("peer");
  f.content = text;
  f.timestampMs = t;
  f.status = MessageStatus::sent;
  return Message(f);
}

QQuickItem *itemAtIndex(QQuickItem *list, int index) {
  QQuickItem *item = nullptr;
  QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
  return item;
}

// Whether the message list can be seen: shown, above no opacity, and not under its cover at
// full opacity (the cover hides it while it is being put at its end).
bool listSeen(QQuickItem *list) {
  if (!list || !list->isVisible() || list->opacity() <= 0.0) return false;
  auto *cover = qmltest::find<QQuickItem>(list->parentItem(), QStringLiteral("chatMessageListCover"));
  return !cover || !cover->isVisible() || cover->opacity() < 1.0;
}

// The message row items the list holds now (in view, cached or in its reuse pool).
QSet<QQuickItem *> rowItemsOf(QQuickItem *list) {
  QSet<QQuickItem *> rows;
  auto *content = list->property("contentItem").value<QQuickItem *>();
  for (QQuickItem *child : content->childItems())
    if (child->objectName().startsWith(QLatin1String("chatMessageRow_"))) rows.insert(child);
  return rows;
}

// Of the (at most 8) rows at the list's end: how many are made and how many are among `before`.
struct RowsAtEnd {
  int inView = 0;
  int reused = 0;
};
RowsAtEnd rowsAtEnd(QQuickItem *list, const QSet<QQuickItem *> &before) {
  RowsAtEnd end;
  const int count = list->property("count").toInt();
  for (int i = count - 1; i >= 0 && i >= count - 8; --i) {
    QQuickItem *row = itemAtIndex(list, i);
    if (!row) continue;
    ++end.inView;
    if (before.contains(row)) ++end.reused;
  }
  return end;
}

// The row items the list holds, shown or in its reuse pool, that were made or taken for a
// message more than `fromEnd` rows above the end of `messages`: an opening at the end has no
// use for them.
QStringList rowsAboveTheEnd(QQuickItem *list, const QList<Message> &messages, int fromEnd = 20) {
  QMultiHash<QString, QQuickItem *> byName;
  for (QQuickItem *row : rowItemsOf(list)) byName.insert(row->objectName(), row);
  QStringList above;
  for (qsizetype i = 0; i + fromEnd < messages.size(); ++i)
    for (qsizetype n = byName.count(QStringLiteral("chatMessageRow_") + messages.at(i)->id); n > 0; --n)
      above << QString::number(i);
  return above;
}

// The row items the list holds that are neither one of its rows (the item at their index) nor
// in its reuse pool (index -1): rows it asked for twice and let go once keep standing there.
QStringList strayRows(QQuickItem *list) {
  QStringList stray;
  for (QQuickItem *row : rowItemsOf(list)) {
    const int index = row->property("index").toInt();
    if (index >= 0 && itemAtIndex(list, index) != row) stray << QString::number(index);
  }
  return stray;
}

// The row item of a message among the rows the list holds made (by its id: the list's row
// numbers are not the message model's while rows of a page are still being handed over).
QQuickItem *rowItem(QQuickItem *list, const QString &messageId) {
  auto *content = list->property("contentItem").value<QQuickItem *>();
  if (!content || messageId.isEmpty()) return nullptr;
  const QString name = QStringLiteral("chatMessageRow_") + messageId;
  // Rows in the reuse pool keep their names (and stay visible, only culled): a row of the
  // list's own is the one at its index.
  for (QQuickItem *child : content->childItems())
    if (child->objectName() == name && itemAtIndex(list, child->property("index").toInt()) == child) return child;
  return nullptr;
}

// The topmost row in view and its distance from the top of the view.
QPair<QString, double> topRow(QQuickItem *list) {
  int index = -1;
  QVariant found;
  QMetaObject::invokeMethod(list, "topRowIndex", Q_RETURN_ARG(QVariant, found));
  index = found.toInt();
  QQuickItem *row = index >= 0 ? itemAtIndex(list, index) : nullptr;
  if (!row) return {};
  return {row->property("messageId").toString(), row->y() - list->property("contentY").toDouble()};
}

}  // namespace

class ChatWorkspaceTest : public QObject {
  Q_OBJECT

  // Puts `history` into the open conversation's cache and shows it.
  static void replaceHistory(Workspace &s, const QList<Message> &history) {
    const QString conv = s.mp().selectedConversationId();
    s.mp().mutableState().records.setMessages(conv, history);
    s.mp().notifyListeners();
    s.flush();
  }
  static void appendIncoming(Workspace &s, const QList<Message> &more) {
    const QString conv = s.mp().selectedConversationId();
    QList<Message> list = s.mp().mutableState().records.messages(conv);
    list << more;
    s.mp().mutableState().records.setMessages(conv, list);
    s.mp().notifyListeners();
    s.flush();
  }
  // One frame on the window clock, with no real time let pass: the clock moves 16 ms (the
  // timers due run: the models' batches, the list's hand-over of held rows), the work queued
  // runs, and the window is laid out and drawn.
  static void frame(Workspace &s) {
    s.clock.advance(16);
    QCoreApplication::processEvents();
    s.quickWindow->grabWindow();
  }
  // The message ids of the rows the list holds, in its order.
  static QStringList listIds(Workspace &s) {
    QObject *rows = s.list()->property("model").value<QObject *>();
    QStringList ids;
    const int n = rows ? rows->property("count").toInt() : 0;
    for (int i = 0; i < n; ++i) {
      QVariantMap row;
      QMetaObject::invokeMethod(rows, "get", Q_RETURN_ARG(QVariantMap, row), Q_ARG(int, i));
      ids << row.value(QStringLiteral("messageId")).toString();
    }
    return ids;
  }
  static QStringList modelIds(Workspace &s) {
    QStringList ids;
    for (const Message &m : s.mp().messageModel()->rows()) ids << m->id;
    return ids;
  }
  // The open conversation's first page shown, its history no longer loading and the list
  // unlocked, then a few frames more for the list to stand still.
  static bool openedAndStill(Workspace &s) {
    if (!s.w.until([&] {
          frame(s);
          QQuickItem *l = s.list();
          return l && l->isVisible() && !s.scroll->viewportLocked() && l->property("count").toInt() > 0 &&
                 !s.mp().isConversationHistoryLoading(s.mp().selectedConversationId());
        }, 20'000))
      return false;
    for (int i = 0; i < 15; ++i) frame(s);
    return true;
  }
  // The open conversation of `total` messages on the stand-in, its first page shown at its
  // end; the older messages' times moved apart (a new day every few rows, the order kept), so
  // that the pages hold day separators as well as sender runs.
  static bool openedWithDaysApart(Workspace &s, int total) {
    if (!openedAndStill(s)) return false;
    QList<devbackend::DemoMessage> &served = s.w.demo.messages(s.mp().selectedConversationId());
    const int shown = s.mp().messageModel()->count();
    if (served.size() != total || shown >= total) return false;
    const int older = total - shown;
    for (int i = 0; i < older; ++i)
      served[i].createTimeMs = served.at(older).createTimeMs - qint64(older - i) * 5 * 3600 * 1000;
    return true;
  }
  // Puts the list near its first rows and has the older page asked for (as the history row's
  // tap does); once it is answered, the message model takes it in. Answers the row at the top
  // of the view then (the row being read) and where its lower edge stood in the view.
  static QPair<QString, double> pageLanded(Workspace &s) {
    QQuickItem *l = s.list();
    MessageListModel *model = s.mp().messageModel();
    const QString conv = s.mp().selectedConversationId();
    QMetaObject::invokeMethod(l, "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 0 /* Beginning */));
    for (int i = 0; i < 8; ++i) frame(s);
    const int before = model->count();
    s.scroll->retryOlderPage();
    // The answer comes over the network; the model's batch waits for the window clock.
    if (!s.w.until([&] { return !s.mp().isLoadingOlderMessages(conv) && model->hasPending(); }, 20'000)) return {};
    const auto top = topRow(l);
    QQuickItem *row = rowItem(l, top.first);
    if (!row) return {};
    model->flush();
    if (model->count() <= before) return {};
    return {top.first, top.second + row->height()};
  }
  // Where the lower edge of the row of `messageId` stands in the view (1e9: not made).
  static double lowerEdge(Workspace &s, const QString &messageId) {
    QQuickItem *row = rowItem(s.list(), messageId);
    return row ? row->y() + row->height() - s.list()->property("contentY").toDouble() : 1e9;
  }
  // Every row the list holds made shows the message it stands for (the model's row moved by
  // the rows still held), with the day separator and the avatar its neighbour in the list
  // asks for: the first row of the list compares with none.
  static QString rowsWrong(Workspace &s) {
    QQuickItem *l = s.list();
    QObject *rows = l->property("model").value<QObject *>();
    const int held = rows->property("heldRows").toInt();
    const QList<Message> all = s.mp().messageModel()->rows();
    int checked = 0;
    for (int i = 0; i + held < all.size(); ++i) {
      QQuickItem *row = itemAtIndex(l, i);
      if (!row) continue;
      ++checked;
      const Message &here = all.at(i + held);
      const Message *above = i > 0 ? &all.at(i + held - 1) : nullptr;
      if (row->property("messageId").toString() != here->id)
        return QStringLiteral("row %1 shows %2, not %3").arg(i).arg(row->property("messageId").toString(), here->id);
      const bool due = chat_ws::showDaySeparator(here->timestampMs,
                                                 above ? std::optional<qint64>((*above)->timestampMs) : std::nullopt);
      if (row->property("dayLabel").toString().isEmpty() == due) return QStringLiteral("row %1: day separator").arg(i);
      const bool continues = above && (*above)->senderId == here->senderId && (*above)->isMe == here->isMe;
      QObject *bubble = qmltest::find(row, QStringLiteral("chatMessageBubble"));
      if (!bubble || bubble->property("showAvatar").toBool() == continues) return QStringLiteral("row %1: avatar").arg(i);
    }
    return checked >= 5 ? QString() : QStringLiteral("%1 rows made").arg(checked);
  }

  // Lets the open conversation's settle window and the program's scroll mark pass.
  static void settle(Workspace &s) {
    for (int i = 0; i < 15; ++i) s.flush();
  }
  // The open conversation's history replaced by 60 rows of many heights, the list at its end.
  static bool openedAtTheEndOfSixtyRows(Workspace &s) {
    if (!s.openedAtEnd()) return false;
    if (!s.w.until([&] { return !s.mp().isConversationHistoryLoading(s.mp().selectedConversationId()); })) return false;
    replaceHistory(s, craftedHistory(s.clock.nowMs(), 60));
    if (!s.openedAtEnd()) return false;
    settle(s);
    return true;
  }

 private slots:
  void listsTheServedConversationsAndOpensOneAtItsEndWithoutAJump() {
    Workspace s({.conversations = 5, .messages = 60});
    const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
    QCOMPARE(served.size(), 5);
    QTRY_COMPARE(s.quick("conversationList")->property("count").toInt(), 5);
    for (const Conversation &c : served) QVERIFY2(s.conversationRow(c->id), qPrintable(c->id));

    // From the first frame in which the list can be seen, it stands at its end.
    int framesSeen = 0, framesAwayFromEnd = 0;
    QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
      QQuickItem *l = s.list();
      if (!listSeen(l) || l->property("count").toInt() == 0) return;
      ++framesSeen;
      if (!l->property("atYEnd").toBool()) ++framesAwayFromEnd;
    });
    const QString target = served.at(2)->id;
    QVERIFY(s.clickConversation(target));
    QTRY_COMPARE(s.mp().selectedConversationId(), target);
    QVERIFY(s.openedAtEnd());
    settle(s);
    QVERIFY(framesSeen > 0);
    QCOMPARE(framesAwayFromEnd, 0);
    QVERIFY(s.distanceFromEnd() <= 1.0);
    QCOMPARE(s.text("chatHeaderName"), served.at(2)->userName);
    QCOMPARE(s.list()->property("count").toInt(), s.mp().messageModel()->count());
    // The rows have many heights: the list estimated what it has not made yet.
    QSet<int> heights;
    for (int i = s.list()->property("count").toInt() - 1; i >= 0; --i)
      if (QQuickItem *row = itemAtIndex(s.list(), i)) heights.insert(int(row->height()));
    QVERIFY(heights.size() >= 2);
  }

  // An opening shows its rows at the list's end in every frame in which the list can be
  // seen: the view covered by rows from its top (or the history row's bottom) to the room
  // above the typing row, each row showing its message. Three openings: a conversation, then
  // another (its rows replace the first's: its last message first, then its history), then
  // the first again (its history held already).
  void anOpeningShowsItsRowsAtTheEndInEveryFrame() {
    Workspace s({.conversations = 5, .messages = 60});
    const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
    QCOMPARE(served.size(), 5);
    QStringList failures;
    for (const int which : {2, 3, 2}) {
      const QString target = served.at(which)->id;
      int seen = 0;
      QString wrong;
      auto check = [&]() -> QString {
        QQuickItem *l = s.list();
        if (!listSeen(l) || l->property("count").toInt() == 0) return {};
        ++seen;
        if (s.mp().selectedConversationId() != target) return QStringLiteral("the list showed the conversation before");
        if (std::abs(s.distanceFromEnd()) > 1.0) return QStringLiteral("%1 px from the end").arg(s.distanceFromEnd());
        const double top = l->property("contentY").toDouble();
        double from = top;
        if (QQuickItem *header = l->property("headerItem").value<QQuickItem *>())
          from = std::max(from, header->y() + header->height());
        double to = top + l->height();
        if (QQuickItem *footer = l->property("footerItem").value<QQuickItem *>()) to = std::min(to, footer->y());
        for (double y = from; y < to - 1; y += 4) {
          int at = -1;
          QMetaObject::invokeMethod(l, "indexAt", Q_RETURN_ARG(int, at), Q_ARG(qreal, l->width() / 2), Q_ARG(qreal, y));
          if (at < 0)
            return QStringLiteral("%1 rows: no row at %2 px of the view").arg(l->property("count").toInt()).arg(y - top);
        }
        return l->property("count").toInt() >= 5 ? rowsWrong(s) : QString();
      };
      QMetaObject::Connection watch = QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
        if (wrong.isEmpty()) wrong = check();
      });
      QVERIFY(s.clickConversation(target));
      QTRY_COMPARE(s.mp().selectedConversationId(), target);
      QVERIFY(s.openedAtEnd());
      QVERIFY(s.w.until([&] {
        s.flush();
        return s.list()->property("count").toInt() == 60;
      }));
      settle(s);
      QObject::disconnect(watch);
      QVERIFY(seen > 0);
      if (!wrong.isEmpty()) failures << QStringLiteral("opening %1: %2").arg(which).arg(wrong);
      QVERIFY(s.distanceFromEnd() <= 1.0);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
  }

  // An opening of a conversation whose messages are cached shows, in no frame, the empty
  // state or the history's placeholder: the frame of the click, drawn before the message model
  // takes the rows in at the end of its batch, keeps the list in its place, hidden, and the
  // rows follow in the next. (That frame showed "no messages yet" where the list stood.) The
  // first opening of the table is one from the conversation the workspace chose at its start,
  // the others switches between two cached conversations.
  void anOpeningOfCachedMessagesShowsNoEmptyStateOnTheWay() {
    Workspace s({.conversations = 5, .messages = 60});
    const QList<Conversation> served = withTwoCachedConversations(s, 7400000000000000000LL);
    QCOMPARE(served.size(), 5);
    QStringList failures;
    for (const int which : {2, 3, 2}) {
      const QString target = served.at(which)->id;
      int frames = 0;
      QString wrong;
      QMetaObject::Connection watch = QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
        ++frames;
        if (!wrong.isEmpty()) return;
        if (s.shown(QStringLiteral("chatNoMessagesState"))) wrong = QStringLiteral("the empty state showed");
        else if (s.shown(QStringLiteral("chatHistoryLoading"))) wrong = QStringLiteral("the history's placeholder showed");
      });
      QVERIFY(s.clickConversation(target));
      QCOMPARE(s.mp().selectedConversationId(), target);
      // The frame of the click, before the message model's batch is due.
      s.quickWindow->requestUpdate();
      QVERIFY(QTest::qWaitFor([&] { return frames > 0; }, 5'000));
      QVERIFY(s.openedAtEnd());
      settle(s);
      QObject::disconnect(watch);
      if (!wrong.isEmpty()) failures << QStringLiteral("opening %1: %2").arg(which).arg(wrong);
      QVERIFY(s.list()->property("count").toInt() >= 30);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
  }

  // A switch between two conversations whose messages are cached lets the rows of the one
  // before go from the list in the frame of the click, while the list is locked and the message
  // model's batch has not brought the new rows yet: the list counts none in that frame, and the
  // new rows at the end are shown on the row items it gave back to its reuse pool there; the
  // lock holds until they stand at their end. An operator who chooses the conversation before
  // again before the batch sees its rows back at once, each showing its message.
  void aSwitchLetsTheRowsBeforeGoInTheFrameOfTheClick_data() {
    QTest::addColumn<bool>("goesBack");
    QTest::newRow("a switch") << false;
    QTest::newRow("the choice goes back before the rows come") << true;
  }
  void aSwitchLetsTheRowsBeforeGoInTheFrameOfTheClick() {
    QFETCH(bool, goesBack);
    Workspace s({.conversations = 5, .messages = 60});
    const QList<Conversation> served = withTwoCachedConversations(s, 7500000000000000000LL);
    QCOMPARE(served.size(), 5);
    const QString before = served.at(2)->id, target = served.at(3)->id;
    QVERIFY(s.clickConversation(before));
    QVERIFY(s.openedAtEnd());
    settle(s);
    const int countBefore = s.list()->property("count").toInt();
    QVERIFY(countBefore >= 30);
    const QSet<QQuickItem *> rowsBefore = rowItemsOf(s.list());
    QVERIFY(rowsBefore.size() >= 5);

    int frames = 0, countInFrame = -1;
    bool lockedInFrame = false;
    QMetaObject::Connection watch = QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
      if (frames++ > 0) return;
      countInFrame = s.list()->property("count").toInt();
      lockedInFrame = s.scroll->viewportLocked();
    });
    QVERIFY(s.clickConversation(target));
    QCOMPARE(s.mp().selectedConversationId(), target);
    if (goesBack) QVERIFY(s.clickConversation(before));
    // A frame after the last click, before the message model's batch is due (a click may have
    // had its frame drawn already).
    frames = 0;
    s.quickWindow->requestUpdate();
    QVERIFY(QTest::qWaitFor([&] { return frames > 0; }, 5'000));
    QObject::disconnect(watch);
    if (goesBack) {
      QCOMPARE(s.mp().selectedConversationId(), before);
      QCOMPARE(countInFrame, countBefore);
      QVERIFY(!lockedInFrame);
      const QString wrong = rowsWrong(s);
      QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    } else {
      QCOMPARE(countInFrame, 0);
      QVERIFY(lockedInFrame);
    }
    QVERIFY(s.openedAtEnd());
    settle(s);
    QCOMPARE(s.list()->property("count").toInt(), s.mp().messageModel()->count());
    QVERIFY(s.list()->property("count").toInt() >= 30);
    const QString wrong = rowsWrong(s);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // (Back in the same turn, the rows go and come in one layout of the list, which makes the
    // rows anew: the operator's two clicks are never one batch apart.)
    if (goesBack) return;
    const auto [inView, reused] = rowsAtEnd(s.list(), rowsBefore);
    QVERIFY(inView >= 5);
    QVERIFY2(reused == inView, qPrintable(QStringLiteral("%1 of %2 rows at the end reused").arg(reused).arg(inView)));
  }

  // A row the list lets go stands above no unread divider: a switch between two cached
  // conversations lets every row go in the frame of the click, where the rows keep the heights
  // they had (index -1 in the reuse pool is no row, though the marker says -1 when no divider
  // shows), and none of the rows the list holds once the new rows stand at their end, shown or
  // pooled, has a divider the marker does not put above it.
  void aRowLetGoMakesNoUnreadDividerAndKeepsItsHeight() {
    Workspace s({.conversations = 5, .messages = 60});
    const QList<Conversation> served = withTwoCachedConversations(s, 7600000000000000000LL);
    QCOMPARE(served.size(), 5);
    QVERIFY(s.clickConversation(served.at(2)->id));
    QVERIFY(s.openedAtEnd());
    settle(s);
    const int marker = s.scroll->unreadMarkerIndex();
    // The rows as made before the switch: their heights, those without a divider.
    QHash<QQuickItem *, double> heights;
    for (int i = 0; i < s.list()->property("count").toInt(); ++i)
      if (QQuickItem *row = itemAtIndex(s.list(), i); row && i != marker) heights.insert(row, row->height());
    QVERIFY(heights.size() >= 5);
    auto dividersOutOfPlace = [&](const QString &when) -> QString {
      const int at = s.scroll->unreadMarkerIndex();
      for (QQuickItem *row : rowItemsOf(s.list())) {
        const int index = row->property("index").toInt();
        if (qmltest::find(row, QStringLiteral("chatUnreadDivider")) && (index < 0 || index != at))
          return QStringLiteral("%1: the row at %2 (the marker at %3) has a divider").arg(when).arg(index).arg(at);
      }
      return {};
    };

    int frames = 0;
    QString wrong;
    QMetaObject::Connection watch = QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
      if (frames++ > 0) return;
      if (s.list()->property("count").toInt() != 0) {
        wrong = QStringLiteral("the rows before were not let go");
        return;
      }
      wrong = dividersOutOfPlace(QStringLiteral("the frame of the click"));
      for (auto it = heights.cbegin(); wrong.isEmpty() && it != heights.cend(); ++it)
        if (it.key()->height() != it.value())
          wrong = QStringLiteral("a row let go went from %1 to %2 px").arg(it.value()).arg(it.key()->height());
    });
    QVERIFY(s.clickConversation(served.at(3)->id));
    frames = 0;
    s.quickWindow->requestUpdate();
    QVERIFY(QTest::qWaitFor([&] { return frames > 0; }, 5'000));
    QObject::disconnect(watch);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(s.openedAtEnd());
    settle(s);
    wrong = dividersOutOfPlace(QStringLiteral("at the end"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  // A conversation opened with unread messages shows the unread divider above the first of
  // them once the list stands at its end: the list's own moves on the way there (its jump,
  // its layouts while the rows at the end are made) are not the operator's coming back to the
  // end, which would clear it.
  void anOpeningKeepsItsUnreadDividerThroughTheListsOwnMoves() {
    Workspace s({.conversations = 5, .messages = 60});
    const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
    QCOMPARE(served.size(), 5);
    const Conversation &c = served.at(2);
    QVERIFY(c->unreadCount > 0);
    QVERIFY(s.clickConversation(c->id));
    QTRY_COMPARE(s.mp().selectedConversationId(), c->id);
    QVERIFY(s.openedAtEnd());
    settle(s);
    QCOMPARE(s.scroll->unreadMarkerCount(), int(c->unreadCount));
    const int at = s.scroll->unreadMarkerIndex();
    QVERIFY(at >= 0);
    QCOMPARE(at, chat_ws::unreadMarkerIndex(s.mp().messageModel()->rows(), int(c->unreadCount)));
    QQuickItem *row = itemAtIndex(s.list(), at);
    QVERIFY(row);
    auto *divider = qmltest::find<QQuickItem>(row, "chatUnreadDivider");
    QVERIFY(divider && divider->isVisible());
  }

  // A switch from one conversation to another shows the new one's rows on the row items the
  // list made for the one before (taken from its reuse pool, not made anew), and in every
  // frame in which the list can be seen each row shows the new conversation's message, its
  // text included: nothing of the conversation before.
  void aSwitchShowsTheNewRowsOnTheRowsOfTheConversationBefore() {
    Workspace s({.conversations = 5, .messages = 60});
    const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
    QCOMPARE(served.size(), 5);
    // The rows the list makes ahead come first: taken by the switch, they are not the rows of
    // the conversation before (on a busy machine their steps reach into the switch otherwise).
    const QQmlEngine *engine = qmlEngine(s.item);
    QVERIFY(s.w.until([&] {
      s.quickWindow->requestUpdate();
      return MessageRowsAhead::done(engine);
    }, 20'000));
    QVERIFY(s.clickConversation(served.at(2)->id));
    QTRY_COMPARE(s.mp().selectedConversationId(), served.at(2)->id);
    QVERIFY(s.openedAtEnd());
    settle(s);
    const QSet<QQuickItem *> before = rowItemsOf(s.list());
    QVERIFY(before.size() >= 5);
    // The opening made no rows at the history's top on its way to the end (the list, emptied
    // by the switch, laid the new rows out from where its rows stood before), and none of those
    // stayed behind where the list no longer has them.
    QStringList above = rowsAboveTheEnd(s.list(), s.mp().messageModel()->rows());
    QVERIFY2(above.isEmpty(), qPrintable(QStringLiteral("rows made above the end: ") + above.join(u',')));
    const QStringList stray = strayRows(s.list());
    QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("stray rows: ") + stray.join(u',')));

    const QString target = served.at(3)->id;
    QString wrong;
    int seen = 0;
    auto check = [&]() -> QString {
      QQuickItem *l = s.list();
      if (!listSeen(l) || l->property("count").toInt() == 0) return {};
      ++seen;
      if (s.mp().selectedConversationId() != target) return QStringLiteral("the list showed the conversation before");
      const QList<Message> all = s.mp().messageModel()->rows();
      const int held = l->property("model").value<QObject *>()->property("heldRows").toInt();
      for (int i = 0; i + held < all.size(); ++i) {
        QQuickItem *row = itemAtIndex(l, i);
        if (!row) continue;
        const Message &here = all.at(i + held);
        if (row->property("messageId").toString() != here->id)
          return QStringLiteral("row %1 shows %2, not %3").arg(i).arg(row->property("messageId").toString(), here->id);
        auto *text = qmltest::find<QQuickItem>(row, QStringLiteral("messageText"));
        if (text && !here->content.isEmpty() && text->property("text").toString().left(12) != here->content.left(12))
          return QStringLiteral("row %1 reads \"%2\", not \"%3\"").arg(i).arg(text->property("text").toString(), here->content);
      }
      return l->property("count").toInt() >= 5 ? rowsWrong(s) : QString();
    };
    QMetaObject::Connection watch = QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
      if (wrong.isEmpty()) wrong = check();
    });
    QVERIFY(s.clickConversation(target));
    QTRY_COMPARE(s.mp().selectedConversationId(), target);
    QVERIFY(s.openedAtEnd());
    settle(s);
    QObject::disconnect(watch);
    QVERIFY(seen > 0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(s.distanceFromEnd() <= 1.0);
    above = rowsAboveTheEnd(s.list(), s.mp().messageModel()->rows());
    QVERIFY2(above.isEmpty(), qPrintable(QStringLiteral("rows made above the end: ") + above.join(u',')));
    // The rows at the end are mostly rows of the conversation before, rebound.
    const auto [inView, reused] = rowsAtEnd(s.list(), before);
    QVERIFY(inView >= 5);
    QVERIFY2(reused * 2 >= inView, qPrintable(QStringLiteral("%1 of %2 rows at the end reused").arg(reused).arg(inView)));
  }

  // While a short conversation is shown, the list makes rows of the common kinds ahead (put in
  // front of its row and let go before the window draws): in no frame does it show one of
  // them, nor move. A longer conversation opened after it shows its rows in view on those row
  // items, taken from the list's reuse pool, none made anew, each showing its own message.
  void anOpeningAfterAShortConversationTakesTheRowsTheListMadeAhead() {
    Workspace s({.conversations = 5, .messages = 1});
    const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
    QCOMPARE(served.size(), 5);
    QTRY_VERIFY(s.list() && s.list()->isVisible() && s.list()->property("count").toInt() == 1);
    const QString shownId = s.mp().selectedConversationId();
    QVERIFY(!shownId.isEmpty());
    QString wrong;
    int frames = 0;
    double endBefore = s.distanceFromEnd();
    QMetaObject::Connection watch = QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
      ++frames;
      if (!wrong.isEmpty()) return;
      QQuickItem *l = s.list();
      const QList<Message> all = s.mp().messageModel()->rows();
      if (l->property("count").toInt() != all.size()) wrong = QStringLiteral("the list counted %1 rows").arg(l->property("count").toInt());
      for (int i = 0; wrong.isEmpty() && i < all.size(); ++i) {
        QQuickItem *row = itemAtIndex(l, i);
        if (row && row->property("messageId").toString() != all.at(i)->id)
          wrong = QStringLiteral("row %1 showed %2").arg(i).arg(row->property("messageId").toString());
      }
      if (wrong.isEmpty() && std::abs(s.distanceFromEnd() - endBefore) > 0.5)
        wrong = QStringLiteral("the list moved %1 px").arg(s.distanceFromEnd() - endBefore);
    });
    const QQmlEngine *engine = qmlEngine(s.item);
    QVERIFY(s.w.until([&] {
      s.quickWindow->requestUpdate();
      return MessageRowsAhead::done(engine);
    }, 20'000));
    QObject::disconnect(watch);
    QVERIFY(frames > 0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(MessageRowsAhead::poolStepsTaken(engine), MessageRowsAhead::poolStepCount());
    QCOMPARE(s.mp().selectedConversationId(), shownId);

    // A conversation of 40 messages, the operator's and the peer's in turn.
    QString target;
    for (const Conversation &c : served)
      if (c->id != shownId && target.isEmpty()) target = c->id;
    const QList<Message> history =
        readHistory(7300000000000000000LL, 40, s.clock.nowMs(), 2, QStringLiteral("message %1"));
    s.mp().mutableState().records.setMessages(target, history);
    const QSet<QQuickItem *> before = rowItemsOf(s.list());
    QVERIFY2(before.size() >= 9, qPrintable(QStringLiteral("%1 row items").arg(before.size())));
    watch = QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
      QQuickItem *l = s.list();
      if (!wrong.isEmpty() || !listSeen(l) || l->property("count").toInt() < 5) return;
      if (s.mp().selectedConversationId() != target) wrong = QStringLiteral("the list showed the conversation before");
      else wrong = rowsWrong(s);
    });
    QVERIFY(s.clickConversation(target));
    QTRY_COMPARE(s.mp().selectedConversationId(), target);
    QVERIFY(s.openedAtEnd());
    settle(s);
    QObject::disconnect(watch);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(s.distanceFromEnd() <= 1.0);
    const auto [inView, reused] = rowsAtEnd(s.list(), before);
    QVERIFY(inView >= 5);
    QVERIFY2(reused == inView, qPrintable(QStringLiteral("%1 of %2 rows at the end reused").arg(reused).arg(inView)));
  }

  // The list's header and footer are drawn with it: the history status above the rows, and
  // below them 10 px of room that makes way for the typing row while the peer types.
  void theListShowsTheHistoryStatusAboveAndThePeersTypingBelow() {
    Workspace s({.conversations = 2, .messages = 3});
    const QString target = s.mp().getFilteredConversationsByAccount(s.account).at(0)->id;
    QTRY_VERIFY(s.conversationRow(target));
    QVERIFY(s.clickConversation(target));
    QTRY_COMPARE(s.mp().selectedConversationId(), target);
    QTRY_VERIFY(s.list()->property("count").toInt() > 0);
    s.flush();
    auto *header = s.list()->property("headerItem").value<QQuickItem *>();
    auto *footer = s.list()->property("footerItem").value<QQuickItem *>();
    QVERIFY(header && footer);
    QVERIFY(s.shown("chatHistoryStatus"));
    QVERIFY(!s.ws->historyStatus().value("text").toString().isEmpty());
    QCOMPARE(s.text("chatHistoryStatusText"), s.ws->historyStatus().value("text").toString());
    QCOMPARE(footer->height(), 10.0);
    auto *typing = qmltest::find<QQuickItem>(footer, QStringLiteral("chatTypingRow"));
    QVERIFY(typing && !typing->isVisible());

    const int before = s.mp().liveChat().calls().filter(QStringLiteral("_handleCSChatTyping")).size();
    s.w.server.pushEvent(QStringLiteral("cs_chat_typing"),
                         {{"conversationId", target.toStdString()}, {"is_typing", true},
                          {"account_id", s.account.toStdString()}});
    QVERIFY(s.w.until([&] {
      return s.mp().liveChat().calls().filter(QStringLiteral("_handleCSChatTyping")).size() > before;
    }));
    s.mp().liveChat().runPendingChatEvents();
    QTRY_VERIFY(typing->isVisible());
    QVERIFY(typing->height() > 0);
    QCOMPARE(footer->height(), typing->height() + 8 + 10);
  }

  void enterSendsAndTheRowGoesFromSendingToSentWhileTypingFramesGoOut() {
    Workspace s({.conversations = 3, .messages = 20});
    QVERIFY(s.openedAtEnd());
    settle(s);
    QVERIFY(s.ws->pane()->composerAllowed());
    QQuickItem *field = s.quick("chatComposerField");
    QVERIFY(field && field->isEnabled());
    field->forceActiveFocus();
    const int typingBefore = s.w.frames(QStringLiteral("cs_chat_typing"));
    for (const char c : QByteArrayLiteral("Hello from the desk")) QTest::keyClick(s.quickWindow, c);
    QTRY_VERIFY(s.w.frames(QStringLiteral("cs_chat_typing")) > typingBefore);
    QCOMPARE(field->property("text").toString(), QStringLiteral("Hello from the desk"));

    const int rowsBefore = s.mp().messageModel()->count();
    QTest::keyClick(s.quickWindow, Qt::Key_Return);
    QCOMPARE(field->property("text").toString(), QString());  // cleared at once
    // The optimistic row first: sending, shown at the end of the list.
    s.mp().messageModel()->flush();
    QCOMPARE(s.mp().messageModel()->count(), rowsBefore + 1);
    const QVariantMap optimistic = s.mp().messageModel()->get(rowsBefore);
    QCOMPARE(optimistic.value("content").toString(), QStringLiteral("Hello from the desk"));
    QCOMPARE(optimistic.value("status").toString(), QStringLiteral("sending"));
    // Then sent, once the stand-in has answered.
    QVERIFY(s.w.until([&] {
      s.flush();
      const int last = s.mp().messageModel()->count() - 1;
      return s.mp().messageModel()->get(last).value("status").toString() == QLatin1String("sent");
    }, 20'000));
    QCOMPARE(s.w.server.requestsTo(s.w.api(QStringLiteral("/tiktok-client/message/send")), QStringLiteral("POST")).size(), 1);
    QVERIFY(s.openedAtEnd());
    QQuickItem *row = itemAtIndex(s.list(), s.list()->property("count").toInt() - 1);
    QVERIFY(row);
    QCOMPARE(qmltest::find<QObject>(row, "deliveryStatusGlyph")->property("name").toString(), QStringLiteral("check"));
    QCOMPARE(qmltest::textOf(row, "messageText"), QStringLiteral("Hello from the desk"));
  }

  void scrolledUpIncomingMessagesCollectBehindTheShortcutAndTheDivider() {
    Workspace s({.conversations = 4, .messages = 10});
    QVERIFY(s.openedAtEnd());
    // A conversation opened without unread messages: the divider counts the arrivals only.
    for (const Conversation &c : s.mp().getFilteredConversationsByAccount(s.account)) {
      if (c->unreadCount != 0) continue;
      if (c->id != s.mp().selectedConversationId()) {
        QVERIFY(s.clickConversation(c->id));
        QTRY_COMPARE(s.mp().selectedConversationId(), c->id);
        QVERIFY(s.openedAtEnd());
      }
      break;
    }
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(s.mp().selectedConversationId()); }));
    replaceHistory(s, craftedHistory(s.clock.nowMs(), 80));
    QVERIFY(s.openedAtEnd());
    settle(s);
    const int anchoredBefore = s.scroll->unreadMarkerCount();

    // The operator reads a little above the end (more than 120 px away).
    s.scrollBy(260);
    settle(s);
    QVERIFY(!s.scroll->nearBottom());
    const auto before = topRow(s.list());
    QVERIFY(!before.first.isEmpty());

    const qint64 t = s.clock.nowMs();
    appendIncoming(s, {incoming("9100000000000000001", "first new", t), incoming("9100000000000000002", "second new\nwith two lines", t + 1000),
                       incoming("9100000000000000003", "third new", t + 2000)});
    settle(s);
    QVERIFY(s.shown("chatJumpToLatest"));
    QCOMPARE(s.text("chatJumpToLatestText"), QStringLiteral("3 条新消息"));
    QCOMPARE(s.scroll->unreadMarkerCount(), anchoredBefore + 3);
    // The divider sits above the incoming message of that rank counted from the newest.
    const int count = s.mp().messageModel()->count();
    const int expectedIndex = chat_ws::unreadMarkerIndex(s.mp().messageModel()->rows(), anchoredBefore + 3);
    QCOMPARE(s.scroll->unreadMarkerIndex(), expectedIndex);
    if (anchoredBefore == 0) QCOMPARE(expectedIndex, count - 3);
    // The view did not move.
    const auto after = topRow(s.list());
    QCOMPARE(after.first, before.first);
    QVERIFY(qAbs(after.second - before.second) < 1.0);

    // An own message that arrives meanwhile (another window) is not counted.
    MessageFields own;
    own.id = QStringLiteral("9100000000000000004");
    own.isMe = true;
    own.content = QStringLiteral("from elsewhere");
    own.timestampMs = t + 3000;
    appendIncoming(s, {Message(own)});
    QCOMPARE(s.text("chatJumpToLatestText"), QStringLiteral("3 条新消息"));

    // The divider shows on its row.
    QQuickItem *dividerRow = itemAtIndex(s.list(), s.scroll->unreadMarkerIndex());
    if (!dividerRow) {
      QMetaObject::invokeMethod(s.list(), "positionViewAtIndex", Q_ARG(int, s.scroll->unreadMarkerIndex()),
                                Q_ARG(int, 1 /* ListView.Center */));
      s.flush();
      dividerRow = itemAtIndex(s.list(), s.scroll->unreadMarkerIndex());
    }
    QVERIFY(dividerRow);
    QCOMPARE(qmltest::textOf(dividerRow, "chatUnreadDividerText"), chat_ws::unreadDividerText(anchoredBefore + 3));
    QVERIFY(qmltest::find<QQuickItem>(dividerRow, "chatUnreadDivider")->isVisible());

    // Back at the end: both are gone.
    settle(s);
    s.scrollBy(-(s.distanceFromEnd() + 20));
    settle(s);
    QVERIFY(s.scroll->nearBottom());
    QCOMPARE(s.scroll->latestHintCount(), 0);
    QCOMPARE(s.scroll->unreadMarkerIndex(), -1);
    QVERIFY(!s.scroll->showJumpToLatest());
  }

  void theShortcutJumpsToTheEndAndClearsTheCount() {
    Workspace s({.conversations = 2, .messages = 10});
    QVERIFY(openedAtTheEndOfSixtyRows(s));
    s.scrollBy(900);
    settle(s);
    QList<Message> burst;
    for (int i = 0; i < 150; ++i)
      burst << incoming(QString::number(9200000000000000000LL + i), QStringLiteral("n%1").arg(i), s.clock.nowMs() + i);
    appendIncoming(s, burst);
    settle(s);
    QCOMPARE(s.scroll->latestHintCount(), 99);  // the shortcut stops at 99
    QVERIFY(s.scroll->unreadMarkerCount() >= 150);  // the divider keeps counting
    QQuickItem *jump = s.quick("chatJumpToLatest");
    QTest::mouseClick(s.quickWindow, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(jump));
    settle(s);
    QVERIFY2(s.distanceFromEnd() <= 1.0, qPrintable(QStringLiteral("%1 hint %2 jump %3").arg(s.distanceFromEnd()).arg(s.scroll->latestHintCount()).arg(s.scroll->showJumpToLatest())));
    QCOMPARE(s.scroll->latestHintCount(), 0);
    QCOMPARE(s.scroll->unreadMarkerIndex(), -1);
  }

  // Scrolled away and back to the end with a touchpad, rows made at their real height on
  // the way (the end reaches the view without the list moving): the shortcut goes and the
  // list follows new messages again.
  void backAtTheEndByTouchpadTheListFollowsAgain() {
    Workspace s({.conversations = 2, .messages = 10});
    QVERIFY(openedAtTheEndOfSixtyRows(s));
    s.touchpadScrollBy(600);
    settle(s);
    QVERIFY(s.distanceFromEnd() > 300);
    QVERIFY(s.scroll->showJumpToLatest());

    s.touchpadScrollBy(-(s.distanceFromEnd() + 600));
    settle(s);
    QVERIFY(s.distanceFromEnd() <= 1.0);
    QVERIFY(!s.scroll->showJumpToLatest());
    QVERIFY(!s.shown("chatJumpToLatest"));

    appendIncoming(s, {incoming("9300000000000000001", "after the touchpad", s.clock.nowMs() + 1000)});
    settle(s);
    QVERIFY2(s.distanceFromEnd() <= 1.0, qPrintable(QString::number(s.distanceFromEnd())));
    QVERIFY(!s.scroll->showJumpToLatest());
  }

  // A list that follows its end stays there while its rows settle a fraction of a pixel at a
  // time: changes too small to move it one by one add up until they do. (The list's spacing
  // stands in for rows whose heights settle: each step puts the end some 0.12 px further
  // down; twelve of them, none followed, would leave the list 1.4 px short of its end.)
  void theEndIsKeptThroughManySmallChangesOfTheRows() {
    Workspace s({.conversations = 2, .messages = 10});
    QVERIFY(openedAtTheEndOfSixtyRows(s));
    QQuickItem *list = s.list();
    QVERIFY(s.distanceFromEnd() <= 0.01);
    QVERIFY(list->property("count").toInt() >= 60);
    for (int step = 1; step <= 12; ++step) {
      list->setProperty("spacing", step * 0.03);
      s.flush();
      settle(s);
      QVERIFY2(s.distanceFromEnd() <= 0.5 + 1e-6,
               qPrintable(QStringLiteral("step %1: %2 px from the end").arg(step).arg(s.distanceFromEnd())));
    }
    QVERIFY(!s.scroll->showJumpToLatest());
  }

  // A list that follows its end stands at its end in every frame drawn while its extent
  // changes under it: the change comes in a layout of the list, and the list is put back at
  // its end in that layout, not by a jump a frame later.
  void aListThatFollowsItsEndIsThereInEveryFrameAsItsExtentChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("a message of many lines comes in") << QStringLiteral("incoming");
    QTest::newRow("the last message grows") << QStringLiteral("edit");
    QTest::newRow("the rows move apart") << QStringLiteral("spacing");
    QTest::newRow("the rows move together") << QStringLiteral("closer");
  }
  void aListThatFollowsItsEndIsThereInEveryFrameAsItsExtentChanges() {
    QFETCH(QString, change);
    Workspace s({.conversations = 2, .messages = 10});
    QVERIFY(openedAtTheEndOfSixtyRows(s));
    QQuickItem *list = s.list();
    QVERIFY(s.distanceFromEnd() <= 1.0);
    const double extentBefore = list->property("contentHeight").toDouble();
    int seen = 0;
    QString wrong;
    QMetaObject::Connection watch = QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, s.quickWindow, [&] {
      if (!listSeen(list)) return;
      ++seen;
      if (wrong.isEmpty() && std::abs(s.distanceFromEnd()) > 1.0)
        wrong = QStringLiteral("frame %1: %2 px from the end").arg(seen).arg(s.distanceFromEnd());
    });
    const QString lines = QStringLiteral("a line\nanother line\nand one more\nand the last");
    if (change == QLatin1String("incoming")) {
      appendIncoming(s, {incoming("9400000000000000001", lines, s.clock.nowMs() + 1000)});
    } else if (change == QLatin1String("edit")) {
      const QString conv = s.mp().selectedConversationId();
      QList<Message> history = s.mp().mutableState().records.messages(conv);
      MessageChanges taller;
      taller.content = history.last()->content + QStringLiteral("\n") + lines;
      history.last() = history.last().copyWith(taller);
      s.mp().mutableState().records.setMessages(conv, history);
      s.mp().notifyListeners();
      s.flush();
    } else {
      list->setProperty("spacing", change == QLatin1String("spacing") ? 3 : -1);
      s.flush();
    }
    settle(s);
    QObject::disconnect(watch);
    QVERIFY(seen > 0);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(std::abs(list->property("contentHeight").toDouble() - extentBefore) > 20);
    QVERIFY(!s.scroll->showJumpToLatest());
  }

  void nearTheTopAnOlderPageLoadsWithoutMovingTheView_data() {
    QTest::addColumn<bool>("heldWhileLoading");
    QTest::addColumn<int>("cacheBuffer");  // -1: the list's own
    QTest::newRow("let go before the page arrives") << false << -1;
    QTest::newRow("still holding the list when it arrives") << true << -1;
    // The page pushes the row out of the rows the list keeps made.
    QTest::newRow("page taller than the rows kept made") << false << 0;
  }
  void nearTheTopAnOlderPageLoadsWithoutMovingTheView() {
    QFETCH(bool, heldWhileLoading);
    QFETCH(int, cacheBuffer);
    Workspace s({.conversations = 2, .messages = 180});
    QVERIFY(s.openedAtEnd());
    const QString conv = s.mp().selectedConversationId();
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(conv); }));
    settle(s);
    MessageListModel *model = s.mp().messageModel();
    const int firstPage = model->count();
    QVERIFY(s.mp().hasMoreOlderMessages(conv));
    QVERIFY(firstPage < 180);
    QQuickItem *l = s.list();
    auto fromTop = [&] { return l->property("contentY").toDouble() - l->property("originY").toDouble(); };

    // The row at the top of the view when the page goes in, and where its lower edge stood;
    // then, on every frame after, how far that edge moved.
    QString anchorId;
    double anchorBottom = 0, worstDrift = 0;
    int framesAfter = 0;
    QObject watch;
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &watch, [&] {
      if (!anchorId.isEmpty()) return;
      const auto top = topRow(l);
      anchorId = top.first;
      if (QQuickItem *row = rowItem(l, anchorId)) anchorBottom = top.second + row->height();
    });
    QObject::connect(s.quickWindow, &QQuickWindow::frameSwapped, &watch, [&] {
      if (anchorId.isEmpty()) return;
      QQuickItem *row = rowItem(l, anchorId);
      const double bottom = row ? row->y() + row->height() - l->property("contentY").toDouble() : 1e9;
      worstDrift = std::max(worstDrift, std::abs(bottom - anchorBottom));
      ++framesAfter;
    });
    QSignalSpy finished(s.scroll, &MessageListScrollState::olderPageFinished);

    // Away from the end by the operator's hand (the list no longer follows the end), then
    // up to the first rows.
    s.scrollBy(200);
    QVERIFY(!s.scroll->nearBottom());
    QMetaObject::invokeMethod(l, "positionViewAtIndex", Q_ARG(int, 4), Q_ARG(int, 0 /* Beginning */));
    settle(s);
    QVERIFY2(fromTop() > MessageListScrollState::kNearTopPx + 60, qPrintable(QString::number(fromTop())));
    QCOMPARE(finished.size(), 0);
    if (cacheBuffer >= 0) l->setProperty("cacheBuffer", cacheBuffer);

    // The operator drags the list down to a little more than 72 px from its top (nothing
    // loads yet), then once more into the top band.
    const QPoint p = l->mapToScene(QPointF(l->width() / 2, 40)).toPoint();
    QTest::mousePress(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p);
    int dragged = 0;
    while (fromTop() > MessageListScrollState::kNearTopPx + 30 && dragged < 2000) {
      dragged += 10;
      QTest::mouseMove(s.quickWindow, p + QPoint(0, dragged), 5);
    }
    QVERIFY2(fromTop() > MessageListScrollState::kNearTopPx, qPrintable(QString::number(fromTop())));
    QCOMPARE(finished.size(), 0);
    dragged += int(fromTop()) - 40;
    auto letGo = [&] {
      QTest::mouseRelease(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, dragged), 0);
      QMetaObject::invokeMethod(l, "cancelFlick");
    };
    QTest::mouseMove(s.quickWindow, p + QPoint(0, dragged), 0);  // no turn of the event loop
    QVERIFY2(fromTop() <= MessageListScrollState::kNearTopPx, qPrintable(QString::number(fromTop())));
    if (!heldWhileLoading) letGo();
    QVERIFY(s.w.until([&] { s.flush(); return finished.size() >= 1; }, 20'000));
    QVERIFY(finished.at(0).at(0).toBool());
    for (int i = 0; i < 5; ++i) s.flush();
    if (heldWhileLoading) letGo();
    settle(s);

    QVERIFY(model->count() > firstPage);
    QVERIFY(!anchorId.isEmpty());
    QVERIFY(framesAfter > 0);
    QVERIFY2(worstDrift < 1.0, qPrintable(QString::number(worstDrift)));
    // The page went in above: the view is far from the top now, and one approach loads
    // one page.
    QVERIFY(fromTop() > MessageListScrollState::kNearTopPx);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!s.mp().isLoadingOlderMessages(conv));
    // The press that was let alone has ended: the operator's next drag scrolls on.
    QTRY_VERIFY(l->property("interactive").toBool());
    const double yBefore = l->property("contentY").toDouble();
    s.scrollBy(-120);
    QVERIFY2(l->property("contentY").toDouble() > yBefore + 60, qPrintable(QString::number(l->property("contentY").toDouble() - yBefore)));
  }

  // Scrolled to the top with a touchpad, a gesture after each frame without pause, older
  // pages landing on the way: the whole history arrives, wherever the gestures leave the list
  // when a page lands.
  void aTouchpadReachesTheFirstMessage_data() {
    QTest::addColumn<int>("history");
    QTest::newRow("eight pages") << 160;
    // Long enough for a landing whose row in view the list has not made yet.
    QTest::newRow("twenty pages") << 400;
  }
  void aTouchpadReachesTheFirstMessage() {
    QFETCH(int, history);
    const int kHistory = history;
    Workspace s({.conversations = 2, .messages = kHistory});
    QVERIFY(s.openedAtEnd());
    const QString conv = s.mp().selectedConversationId();
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(conv); }));
    settle(s);
    MessageListModel *model = s.mp().messageModel();
    QVERIFY(model->count() < kHistory);
    // Away from the end by the operator's hand, then near the first rows.
    s.scrollBy(200);
    QMetaObject::invokeMethod(s.list(), "positionViewAtIndex", Q_ARG(int, 6), Q_ARG(int, 0 /* Beginning */));
    settle(s);
    // The fingers do not wait for the network: gestures go on while a page is on its way. Only
    // those made with no page in flight count towards the bound, so that a busy machine, whose
    // pages take longer to come, gets as many chances to reach the top as a quiet one.
    int idle = 0, all = 0;
    for (; idle < 200 && all < 5000 && s.mp().hasMoreOlderMessages(conv); ++all) {
      if (!s.mp().isLoadingOlderMessages(conv)) ++idle;
      s.touchpadScrollBy(240);
      s.flush();
      // Wherever a landing left it, the view shows rows: it never stands above the first.
      QVERIFY2(s.list()->property("contentY").toDouble() >= s.list()->property("originY").toDouble() - 1,
               qPrintable(QStringLiteral("gesture %1: %2 rows").arg(all).arg(model->count())));
    }
    QVERIFY(s.w.until([&] { return !s.mp().isLoadingOlderMessages(conv); }));
    // The last page reaches the list with the next batch of model changes.
    s.w.until([&] { s.flush(); return model->count() == kHistory; });
    QVERIFY2(model->count() == kHistory,
             qPrintable(QStringLiteral("%1 rows (%7 held) after %2 gestures (%3 idle); contentY %4 originY %5 at beginning %6")
                            .arg(model->count()).arg(all).arg(idle)
                            .arg(s.list()->property("contentY").toDouble()).arg(s.list()->property("originY").toDouble())
                            .arg(s.list()->property("atYBeginning").toBool())
                            .arg(s.mp().mutableState().records.messages(conv).size())));
    QVERIFY(!s.mp().hasMoreOlderMessages(conv));
  }

  // An older page that fails while the operator holds the list at its top, where no gesture
  // moves it: the history row says so, offers its retry once the history's block after a
  // failure lapses, and the page is asked again by itself while the list stays there, 3 s after
  // the failure and twice as long after each further one; the page then lands. The list never
  // asks while it waits (counted on the stand-in), and ends with every message once, in order.
  // A server error also has the window reload the open history once the backend answers again
  // (the reconnect's sync), which lifts the failure the row showed: the list asks all the same.
  void aFailedPageIsAskedAgainWhileTheListStaysAtItsTop_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("failureKept");
    QTest::newRow("refused once") << 1 << 429 << true;
    QTest::newRow("refused three times in a row") << 3 << 429 << true;
    QTest::newRow("a server error, then the reconnect's reload") << 1 << 500 << false;
  }
  void aFailedPageIsAskedAgainWhileTheListStaysAtItsTop() {
    QFETCH(int, failures);
    QFETCH(int, status);
    QFETCH(bool, failureKept);
    Workspace s({.conversations = 2, .messages = 180});
    QVERIFY(openedAndStill(s));
    const QString conv = s.mp().selectedConversationId();
    MessageListModel *model = s.mp().messageModel();
    const int firstPage = model->count();
    QVERIFY(firstPage < 180);
    // Both ways of asking for the page fail, `failures` times.
    const QString rest = QStringLiteral("/cs-workstation/chat/conversations/") + conv + QStringLiteral("/messages");
    const QString compat = QStringLiteral("/cs-workstation/chat/messages");
    for (const QString &path : {rest, compat})
      s.w.server.script(QStringLiteral("GET"), s.w.api(path), devbackend::Reply::error(status, QStringLiteral("down")),
                        failures);
    // The older pages asked for (the window may load the history's newest page meanwhile).
    auto asked = [&] {
      int n = 0;
      for (const devbackend::Request &r : s.w.server.requestsTo(s.w.api(rest)))
        n += r.queryValue(QStringLiteral("before_create_time")).isEmpty() ? 0 : 1;
      return n;
    };
    auto row = [&] { return s.ws->historyStatus(); };
    QSignalSpy finished(s.scroll, &MessageListScrollState::olderPageFinished);
    // The window clock when each answer ended the ask.
    QList<qint64> endedAt;
    QObject::connect(s.scroll, &MessageListScrollState::olderPageFinished, s.scroll,
                     [&] { endedAt << s.clock.nowMs(); });

    // Near its first rows, then the operator's mouse drags it (the moves themselves, no
    // waiting between them) up to its top and on against it.
    QQuickItem *l = s.list();
    const QPoint p = l->mapToScene(QPointF(l->width() / 2, 40)).toPoint();
    auto drag = [&](int dy) {
      QTest::mousePress(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p);
      for (int moved = 0; moved <= dy; moved += 10) QTest::mouseMove(s.quickWindow, p + QPoint(0, 30 + moved), 0);
      QTest::mouseRelease(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, 30 + dy), 0);
      QMetaObject::invokeMethod(l, "cancelFlick");
      frame(s);
    };
    QMetaObject::invokeMethod(l, "positionViewAtIndex", Q_ARG(int, 4), Q_ARG(int, 0 /* Beginning */));
    for (int i = 0; i < 8; ++i) frame(s);
    auto fromTop = [&] { return l->property("contentY").toDouble() - l->property("originY").toDouble(); };
    QVERIFY2(fromTop() > MessageListScrollState::kNearTopPx, qPrintable(QString::number(fromTop())));
    QCOMPARE(asked(), 0);
    drag(int(fromTop()) + 200);
    QCOMPARE(fromTop(), 0.0);
    // (The window clock stands still while the answers come.)
    QVERIFY(s.w.until([&] { return finished.size() == 1; }, 20'000));
    qint64 failedAt = endedAt.last();
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(asked(), 1);
    frame(s);
    QCOMPARE(row().value("kind").toString(), QStringLiteral("error"));
    QCOMPARE(row().value("tappable").toBool(), false);

    // Each wait on the window clock, 16 ms a turn, with the list at its top.
    auto tick = [&] {
      s.clock.advance(16);
      QCoreApplication::processEvents();
    };
    for (int failure = 1; failure <= failures; ++failure) {
      const int wait = std::min(MessageListScrollState::kOlderRetryFirstMs << (failure - 1),
                                MessageListScrollState::kOlderRetryLongestMs);
      while (s.clock.nowMs() + 16 < failedAt + wait) {
        tick();
        QVERIFY2(!s.mp().isLoadingOlderMessages(conv),
                 qPrintable(QStringLiteral("asked again %1 ms after failure %2").arg(s.clock.nowMs() - failedAt).arg(failure)));
        // The history's block lapses before the list asks: the row offers the tap.
        if (failureKept && s.clock.nowMs() > failedAt + 2'600) {
          QCOMPARE(row().value("kind").toString(), QStringLiteral("retry"));
          QCOMPARE(row().value("tappable").toBool(), true);
          QCOMPARE(s.text(QStringLiteral("chatHistoryStatusText")), row().value("text").toString());
        }
      }
      QCOMPARE(asked(), failure);
      QCOMPARE(fromTop(), 0.0);
      tick();
      QVERIFY(s.mp().isLoadingOlderMessages(conv) || finished.size() == failure + 1);
      QVERIFY(s.w.until([&] { return finished.size() == failure + 1; }, 20'000));
      failedAt = endedAt.last();
      QCOMPARE(asked(), failure + 1);
    }
    // The last ask was answered with the page.
    QCOMPARE(finished.last().at(0).toBool(), true);
    QVERIFY(model->hasPending() || model->count() > firstPage);
    QVERIFY(s.w.until([&] {
      frame(s);
      return l->property("count").toInt() > firstPage && l->property("model").value<QObject *>()->property("heldRows").toInt() == 0;
    }, 20'000));
    QVERIFY(model->count() > firstPage);
    QCOMPARE(row().value("kind").toString(), QStringLiteral("more"));
    const QStringList ids = listIds(s);
    QCOMPARE(ids, modelIds(s));
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
  }

  // An older page reaches the list a few rows per frame, each step put in above the row the
  // operator reads: that row stays where it was to the pixel on every frame, every row shows
  // the day separator and avatar its neighbour in the list asks for after each step, and the
  // list ends with every message once, in the model's order. The model held the whole page
  // from the start.
  void anOlderPageIsHandedToTheListInStepsWithTheReadRowInPlace() {
    Workspace s({.conversations = 2, .messages = 180});
    QVERIFY(openedWithDaysApart(s, 180));
    MessageListModel *model = s.mp().messageModel();
    QObject *rows = s.list()->property("model").value<QObject *>();
    QVERIFY(rows);
    const int perStep = rows->property("rowsPerStep").toInt();
    QVERIFY(perStep > 0);
    const int shownBefore = model->count();
    const auto [anchorId, anchorBottom] = pageLanded(s);
    QVERIFY(!anchorId.isEmpty());
    const int page = model->count() - shownBefore;
    QVERIFY2(page > 2 * perStep, qPrintable(QString::number(page)));
    QCOMPARE(rows->property("heldRows").toInt(), page);
    QSignalSpy inserted(rows, SIGNAL(rowsInserted(QModelIndex, int, int)));
    int days = 0, runs = 0;
    for (int step = 1; rows->property("heldRows").toInt() > 0; ++step) {
      QVERIFY2(step <= page, "the rows are not all handed over");
      const int held = rows->property("heldRows").toInt();
      frame(s);
      QCOMPARE(rows->property("heldRows").toInt(), std::max(0, held - perStep));
      QCOMPARE(inserted.size(), step);
      QCOMPARE(inserted.last().at(1).toInt(), 0);
      QCOMPARE(inserted.last().at(2).toInt(), std::min(held, perStep) - 1);
      QVERIFY2(std::abs(lowerEdge(s, anchorId) - anchorBottom) < 0.5,
               qPrintable(QStringLiteral("step %1: %2 px").arg(step).arg(lowerEdge(s, anchorId) - anchorBottom)));
      const QString wrong = rowsWrong(s);
      QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(wrong)));
    }
    for (int i = 0; i < page; ++i) {
      const Message &m = model->at(i);
      if (i > 0 && chat_ws::showDaySeparator(m->timestampMs, model->at(i - 1)->timestampMs)) ++days;
      if (i > 0 && model->at(i - 1)->isMe != m->isMe) ++runs;
    }
    QVERIFY2(days >= 3 && runs >= 3, qPrintable(QStringLiteral("%1 days, %2 runs").arg(days).arg(runs)));
    for (int i = 0; i < 5; ++i) frame(s);
    QVERIFY(std::abs(lowerEdge(s, anchorId) - anchorBottom) < 0.5);
    const QStringList ids = listIds(s);
    QCOMPARE(ids, modelIds(s));
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
  }

  // At the list's top, where an older page goes in, each step's rows go in above the first
  // row the list shows: the rows shown stay where they stood in the list (none pushed down and
  // brought back with the view), the view with them, and the list's top shows the day of the
  // list's first row under the history row. Both ways the first row can be the first one in
  // view: the history row shown above it, or the row cut by the view's top; and the same with
  // the operator's drag still holding the list (the list moving, as it is while the operator
  // waits at the top for the page).
  void atTheTopAStepGoesInAboveTheRowsShown_data() {
    QTest::addColumn<bool>("historyRowShown");
    QTest::addColumn<bool>("dragged");
    QTest::newRow("the history row in view") << true << false;
    QTest::newRow("the first row cut by the view's top") << false << false;
    QTest::newRow("the history row in view, the list held by a drag") << true << true;
    QTest::newRow("the first row cut by the view's top, the list held by a drag") << false << true;
  }
  void atTheTopAStepGoesInAboveTheRowsShown() {
    QFETCH(bool, historyRowShown);
    QFETCH(bool, dragged);
    Workspace s({.conversations = 2, .messages = 180});
    QVERIFY(openedAndStill(s));
    // The older messages a second apart, on the day of the first one shown: no row changes
    // its day separator as the rows above it arrive.
    QList<devbackend::DemoMessage> &served = s.w.demo.messages(s.mp().selectedConversationId());
    MessageListModel *model = s.mp().messageModel();
    const int older = int(served.size()) - model->count();
    QVERIFY(older > 40);
    for (int i = 0; i < older; ++i) served[i].createTimeMs = served.at(older).createTimeMs - qint64(older - i) * 1000;
    QVERIFY(!chat_ws::showDaySeparator(served.at(older).createTimeMs, served.at(0).createTimeMs));

    QQuickItem *l = s.list();
    QObject *rows = l->property("model").value<QObject *>();
    QMetaObject::invokeMethod(l, "positionViewAtBeginning");
    for (int i = 0; i < 8; ++i) frame(s);
    // Where the view is to stand: at the list's top, or halfway down the first row.
    QQuickItem *firstRow = itemAtIndex(l, 0);
    QVERIFY(firstRow);
    // (A list at rest stands at a whole pixel: Qt's list rounds its position when it comes to
    // rest.)
    double stand =
        historyRowShown ? l->property("originY").toDouble() : std::floor(firstRow->y() + firstRow->height() / 2);
    const QPoint p = l->mapToScene(QPointF(l->width() / 2, 40)).toPoint();
    if (dragged) {
      // The operator's mouse brings the list there from 60 px further down, and holds it.
      l->setProperty("contentY", stand + 60);
      QTest::mousePress(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p);
      for (int dy = 10; dy <= 30 + 60; dy += 10) QTest::mouseMove(s.quickWindow, p + QPoint(0, dy), 5);
      QVERIFY(l->property("moving").toBool());
      // (Wherever the drag's threshold left it, as long as the first row is still in view.)
      QVERIFY(l->property("contentY").toDouble() < firstRow->y() + firstRow->height() - 1);
      stand = l->property("contentY").toDouble();
    } else {
      l->setProperty("contentY", stand);
    }
    QVERIFY2(std::abs(l->property("contentY").toDouble() - stand) < 0.5, qPrintable(QString::number(l->property("contentY").toDouble() - stand)));
    frame(s);
    const QString conv = s.mp().selectedConversationId();
    const int before = model->count();
    s.scroll->retryOlderPage();
    QVERIFY(s.w.until([&] { return !s.mp().isLoadingOlderMessages(conv) && model->hasPending(); }, 20'000));
    model->flush();
    QVERIFY(model->count() > before);
    QVERIFY(rows->property("heldRows").toInt() > 0);

    auto *content = l->property("contentItem").value<QQuickItem *>();
    auto *header = l->property("headerItem").value<QQuickItem *>();
    QVERIFY(content && header);
    int firstMade = 0;
    for (int step = 1; rows->property("heldRows").toInt() > 0; ++step) {
      QVERIFY2(step <= 20, "the rows are not all handed over");
      // The rows in view before the step: where each stands in the list, and what it shows.
      const double viewY = l->property("contentY").toDouble();
      QHash<QQuickItem *, QPair<QString, double>> shown;
      for (QQuickItem *child : content->childItems())
        if (child->isVisible() && child->objectName().startsWith(QLatin1String("chatMessageRow_")) &&
            child->y() + child->height() > viewY && child->y() < viewY + l->height())
          shown.insert(child, {child->objectName(), child->y()});
      QVERIFY(shown.size() >= 3);
      frame(s);
      const QString at = QStringLiteral("step %1").arg(step);
      QVERIFY2(std::abs(l->property("contentY").toDouble() - viewY) < 0.5,
               qPrintable(at + QStringLiteral(": the view moved by %1 px").arg(l->property("contentY").toDouble() - viewY)));
      for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        QVERIFY2(it.key()->objectName() == it.value().first, qPrintable(at + QStringLiteral(": a shown row was made again")));
        QVERIFY2(std::abs(it.key()->y() - it.value().second) < 0.5,
                 qPrintable(at + QStringLiteral(": %1 moved by %2 px").arg(it.value().first).arg(it.key()->y() - it.value().second)));
      }
      const QString wrong = rowsWrong(s);
      QVERIFY2(wrong.isEmpty(), qPrintable(at + QStringLiteral(": ") + wrong));
      // The first row's day, under the history row; the first row leaves it to the header.
      QCOMPARE(qmltest::textOf(header, QStringLiteral("chatDaySeparatorText")), s.scroll->daySeparatorLabel(0));
      QVERIFY(!s.scroll->daySeparatorLabel(0).isEmpty());
      // (Once the steps go in beyond the rows the list keeps made above its view, the first
      // row is not made.)
      if (QQuickItem *first = itemAtIndex(l, 0)) {
        ++firstMade;
        QVERIFY(!qmltest::find(first, QStringLiteral("chatDaySeparator"))->property("visible").toBool());
        QVERIFY(std::abs(first->y() - (header->y() + header->height())) < 0.5);
      }
    }
    QVERIFY(firstMade >= 2);
    if (dragged) QTest::mouseRelease(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, 30 + 60), 5);
    const QStringList ids = listIds(s);
    QCOMPARE(ids, modelIds(s));
  }

  // What may come while a page is being handed over: the operator's jump to the end (the rest
  // goes in at once, the list stands at its end and no step follows), a second page (it joins
  // the rows held, the read row stays in place on every frame), another conversation (the
  // held rows go with the old one). The list ends with every message of its model once, in
  // order.
  void whatComesWhileAPageIsHandedOver_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("a jump to the end") << "jump";
    QTest::newRow("a second page") << "page";
    QTest::newRow("another conversation") << "switch";
  }
  void whatComesWhileAPageIsHandedOver() {
    QFETCH(QString, what);
    Workspace s({.conversations = 2, .messages = 180});
    QVERIFY(openedWithDaysApart(s, 180));
    MessageListModel *model = s.mp().messageModel();
    QObject *rows = s.list()->property("model").value<QObject *>();
    const QString conv = s.mp().selectedConversationId();
    const auto [anchorId, anchorBottom] = pageLanded(s);
    QVERIFY(!anchorId.isEmpty());
    frame(s);
    const int held = rows->property("heldRows").toInt();
    QVERIFY(held > 0);
    QSignalSpy inserted(rows, SIGNAL(rowsInserted(QModelIndex, int, int)));
    if (what == QLatin1String("jump")) {
      s.scroll->jumpToLatestPressed();
      QCoreApplication::processEvents();  // the list's jump, queued to the next turn of the loop
      QCOMPARE(rows->property("heldRows").toInt(), 0);
      QCOMPARE(inserted.size(), 1);
      QCOMPARE(inserted.at(0).at(2).toInt(), held - 1);
      for (int i = 0; i < 15; ++i) frame(s);
      QCOMPARE(inserted.size(), 1);
      QVERIFY2(s.distanceFromEnd() <= 1.0, qPrintable(QString::number(s.distanceFromEnd())));
      QVERIFY(!s.scroll->showJumpToLatest());
    } else if (what == QLatin1String("page")) {
      const int before = model->count();
      s.scroll->retryOlderPage();
      QVERIFY(s.w.until([&] { return !s.mp().isLoadingOlderMessages(conv) && model->hasPending(); }, 20'000));
      model->flush();
      QVERIFY(model->count() > before);
      QCOMPARE(rows->property("heldRows").toInt(), held + model->count() - before);
      while (rows->property("heldRows").toInt() > 0 && inserted.size() < 100) {
        frame(s);
        QVERIFY2(std::abs(lowerEdge(s, anchorId) - anchorBottom) < 0.5,
                 qPrintable(QString::number(lowerEdge(s, anchorId) - anchorBottom)));
        const QString wrong = rowsWrong(s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
      }
    } else {
      const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
      const QString other = served.at(0)->id == conv ? served.at(1)->id : served.at(0)->id;
      s.mp().openListConversation(other);
      QVERIFY(s.w.until([&] {
        frame(s);
        return model->conversationId() == other && !s.mp().isConversationHistoryLoading(other) && model->count() > 0;
      }, 20'000));
      QCOMPARE(rows->property("heldRows").toInt(), 0);
      for (int i = 0; i < 15; ++i) frame(s);
      QVERIFY(rowItem(s.list(), anchorId) == nullptr);
    }
    QCOMPARE(rows->property("heldRows").toInt(), 0);
    const QStringList ids = listIds(s);
    QCOMPARE(ids, modelIds(s));
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
    const QString wrong = rowsWrong(s);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  void daySeparatorsStartEachDay() {
    Workspace s({.conversations = 2, .messages = 10});
    QVERIFY(s.openedAtEnd());
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(s.mp().selectedConversationId()); }));
    const QList<Message> history = craftedHistory(s.clock.nowMs(), 30);
    replaceHistory(s, history);
    QVERIFY(s.openedAtEnd());
    int separators = 0;
    for (int i = 0; i < history.size(); ++i) {
      const QString label = s.scroll->daySeparatorLabel(i);
      const bool due = chat_ws::showDaySeparator(history.at(i)->timestampMs,
                                                 i ? std::optional<qint64>(history.at(i - 1)->timestampMs) : std::nullopt);
      QCOMPARE(!label.isEmpty(), due);
      if (due) {
        ++separators;
        QCOMPARE(label, chat_ws::formatDayLabel(history.at(i)->timestampMs, s.clock.nowMs()));
      }
    }
    QVERIFY(separators >= 3);
    // The newest row's day, shown above its first message.
    int firstToday = history.size() - 1;
    while (firstToday > 0 && !chat_ws::showDaySeparator(history.at(firstToday)->timestampMs,
                                                        history.at(firstToday - 1)->timestampMs))
      --firstToday;
    QMetaObject::invokeMethod(s.list(), "positionViewAtIndex", Q_ARG(int, firstToday), Q_ARG(int, 1));
    s.flush();
    QQuickItem *row = itemAtIndex(s.list(), firstToday);
    QVERIFY(row);
    QCOMPARE(qmltest::textOf(row, "chatDaySeparatorText"), QStringLiteral("今天"));
    // The list's header shows the first row's day.
    auto *header = s.list()->property("headerItem").value<QQuickItem *>();
    QVERIFY(header);
    const QString firstDay = chat_ws::formatDayLabel(history.first()->timestampMs, s.clock.nowMs());
    QCOMPARE(qmltest::textOf(header, "chatDaySeparatorText"), firstDay);
    // The shown rows and the header follow the language at once.
    s.speak(QStringLiteral("en"));
    QTRY_COMPARE(qmltest::textOf(row, "chatDaySeparatorText"), QStringLiteral("Today"));
    QVERIFY(s.scroll->firstDayLabel() != firstDay);
    QCOMPARE(qmltest::textOf(header, "chatDaySeparatorText"), s.scroll->firstDayLabel());
    QCOMPARE(s.scroll->firstDayLabel(), chat_ws::formatDayLabel(history.first()->timestampMs, s.clock.nowMs()));
  }

  // Each row's day separator and avatar depend on the row above: rows in view follow a
  // neighbour that goes, comes or arrives, not only their own message.
  void rowsFollowTheirNeighbourAbove() {
    Workspace s({.conversations = 2, .messages = 10});
    QVERIFY(s.openedAtEnd());
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(s.mp().selectedConversationId()); }));
    QList<Message> history = craftedHistory(s.clock.nowMs(), 30);
    replaceHistory(s, history);
    QVERIFY(s.openedAtEnd());
    auto check = [&](const char *step) {
      // The list applies the model's changes to its rows at its next polish, a frame that
      // comes in real time: apply them now, or a busy machine sees the rows of before.
      QMetaObject::invokeMethod(s.list(), "forceLayout");
      const QList<Message> rows = s.mp().messageModel()->rows();
      int checked = 0;
      for (int i = 0; i < rows.size(); ++i) {
        QQuickItem *row = itemAtIndex(s.list(), i);
        if (!row) continue;
        ++checked;
        const std::optional<qint64> above = i ? std::optional<qint64>(rows.at(i - 1)->timestampMs) : std::nullopt;
        const bool due = chat_ws::showDaySeparator(rows.at(i)->timestampMs, above);
        QVERIFY2(row->property("dayLabel").toString().isEmpty() != due, qPrintable(QStringLiteral("%1: row %2").arg(step).arg(i)));
        const bool continues = i > 0 && rows.at(i - 1)->senderId == rows.at(i)->senderId && rows.at(i - 1)->isMe == rows.at(i)->isMe;
        QObject *bubble = qmltest::find(row, QStringLiteral("chatMessageBubble"));
        QVERIFY(bubble);
        QVERIFY2(bubble->property("showAvatar").toBool() == !continues, qPrintable(QStringLiteral("%1: row %2").arg(step).arg(i)));
      }
      QVERIFY2(checked >= 5, step);
    };
    check("opened");
    // The own row between two incoming runs is withdrawn: the runs join.
    history.removeAt(28);
    replaceHistory(s, history);
    check("own row removed");
    // An own row goes in between two incoming ones.
    MessageFields own;
    own.id = QStringLiteral("m-own");
    own.isMe = true;
    own.senderId = QStringLiteral("me");
    own.content = QStringLiteral("own");
    own.timestampMs = history.at(26)->timestampMs + 1;
    own.status = MessageStatus::sent;
    history.insert(27, Message(own));
    replaceHistory(s, history);
    check("own row inserted");
    // Arrivals continuing the last sender, then one on the next day.
    appendIncoming(s, {incoming(QStringLiteral("m-in-1"), QStringLiteral("one"), history.last()->timestampMs + 1000)});
    check("arrival");
    appendIncoming(s, {incoming(QStringLiteral("m-in-2"), QStringLiteral("two"), s.clock.nowMs() + 86'400'000)});
    check("arrival on the next day");
  }

  void headerTextsFollowTheConversationAndThePermissions() {
    Workspace s({.conversations = 3, .messages = 8});
    QVERIFY(s.openedAtEnd());
    const QString conv = s.mp().selectedConversationId();
    const Conversation c = *s.mp().selectedConversation();
    QVERIFY(
        s.text("chatHeaderSubtitle")
            .endsWith(QStringLiteral("最近活跃 ") + chat_ws::formatActivityTime(c->lastActiveTimeMs, s.clock.nowMs())));
    QCOMPARE(s.shown("chatHeaderUnreadBadge"), c->unreadCount > 0);
    // The agent may not delete conversations: no delete entry.
    QStringList actions;
    for (const QVariant &e : s.ws->pane()->menuEntries()) actions << e.toMap().value("action").toString();
    QVERIFY(actions.contains("refreshProfile"));
    QVERIFY(actions.contains("reportConversation"));
    QVERIFY(!actions.contains("deleteConversation"));
    QVERIFY(!s.shown("chatSendPermissionBanner"));
    // The composer is on; the unread badge shows the count as it is.
    QVERIFY(s.quick("chatComposerField")->isEnabled());
    QCOMPARE(conv, c->id);
  }

  // A language switch at run time says the open workspace's texts again, and back: the
  // pane's own words (qsTr), the header line and menu the workspace state holds, and the
  // conversation list's title, search button and quick filters.
  void textsFollowALanguageSwitchAtRunTime() {
    Workspace s({.conversations = 3, .messages = 8});
    QVERIFY(s.openedAtEnd());
    const Conversation c = *s.mp().selectedConversation();
    // The time in the language of the round (English names the month).
    const auto when = [&] { return chat_ws::formatActivityTime(c->lastActiveTimeMs, s.clock.nowMs()); };
    const auto menuTitle = [&](const QString &action) {
      for (const QVariant &e : s.ws->pane()->menuEntries())
        if (e.toMap().value("action").toString() == action) return e.toMap().value("title").toString();
      return QString();
    };
    const auto filterLabel = [&](const QString &value) {
      return qmltest::textOf(s.find(QStringLiteral("quickFilter_") + value), QStringLiteral("quickFilterLabel"));
    };
    struct Expected {
      QString code, subtitleEnd, moreTip, reportEntry, listTitle, searchTip, unreadFilter;
    };
    const QList<Expected> rounds = {
        {"zh-CN", "最近活跃 ", "更多操作", "举报会话", "账号会话", "搜索会话", "未读"},
        {"en", "Active ", "More actions", "Report conversation", "Conversations", "Search conversations", "Unread"},
        {"zh-CN", "最近活跃 ", "更多操作", "举报会话", "账号会话", "搜索会话", "未读"},
    };
    for (const Expected &e : rounds) {
      s.speak(e.code);
      QVERIFY2(s.text("chatHeaderSubtitle").endsWith(e.subtitleEnd + when()), qPrintable(s.text("chatHeaderSubtitle")));
      QCOMPARE(s.find("chatMoreButton")->property("tooltip").toString(), e.moreTip);
      QCOMPARE(menuTitle(QStringLiteral("reportConversation")), e.reportEntry);
      QCOMPARE(s.text("conversationPaneTitle"), e.listTitle);
      QCOMPARE(s.find("conversationSearchButton")->property("tooltip").toString(), e.searchTip);
      QCOMPARE(filterLabel(QStringLiteral("system:unread")), e.unreadFilter);
    }
  }

  void theHeaderShowsThePeersPictureAndItsMenuActs() {
    Workspace s({.conversations = 3, .messages = 8});
    QVERIFY(s.openedAtEnd());
    const Conversation c = *s.mp().selectedConversation();
    // The header's picture is the one of the conversation's row in the list.
    QQuickItem *avatar = s.quick("chatHeaderAvatar");
    QVERIFY(avatar);
    QTRY_VERIFY(s.conversationRow(c->id));
    auto *rowPresenter = s.conversationRow(c->id)->property("presenter").value<QObject *>();
    QVERIFY(!avatar->property("url").toString().isEmpty());
    QCOMPARE(avatar->property("url").toString(), rowPresenter->property("avatarUrl").toString());
    QCOMPARE(avatar->property("name").toString(), c->userName);
    // The menu's copy entries put the value on the clipboard and say so.
    const std::optional<ChatUserProfileSnapshot> profile = s.mp().getConversationUserProfile(c->id);
    QVERIFY(profile && !profile->uniqueId.trimmed().isEmpty());
    s.ws->pane()->chooseHeaderAction(QStringLiteral("copyUid"));
    QCOMPARE(s.desktop->copiedTexts,
             QStringList{chat_ws::pickFirstNonEmptyText({profile->uid, c->userId})});
    QCOMPARE(s.toasts().message(), QStringLiteral("已复制用户 UID"));
    QCOMPARE(s.toasts().kind(), QStringLiteral("success"));
    s.speak(QStringLiteral("en"));
    s.ws->pane()->chooseHeaderAction(QStringLiteral("copyHandle"));
    QCOMPARE(s.desktop->copiedTexts.last(), QLatin1Char('@') + profile->uniqueId.trimmed());
    QCOMPARE(s.toasts().message(), QStringLiteral("User handle copied"));

    // Refresh asks the stand-in for the peer's profile, then reports it refreshed.
    const QString profilePath = s.w.api(QStringLiteral("/tiktok-client/user/profile"));
    const int asked = s.w.server.requestsTo(profilePath).size();
    s.ws->pane()->chooseHeaderAction(QStringLiteral("refreshProfile"));
    QCOMPARE(s.toasts().message(), QStringLiteral("Refreshing conversation user profile..."));
    QTRY_COMPARE(s.toasts().message(), QStringLiteral("Conversation user profile refreshed"));
    QCOMPARE(s.w.server.requestsTo(profilePath).size(), asked + 1);
  }

  // The menu's report entry asks the stand-in for the conversation's report context and
  // offers TikTok's page; opening it hands the address to the desktop and closes the dialog.
  void theReportEntryOffersTheOfficialPage() {
    Workspace s({.conversations = 2, .messages = 4});
    QVERIFY(s.openedAtEnd());
    const QString path = s.w.api(QStringLiteral("/cs-workstation/chat/report-context"));
    s.ws->pane()->chooseHeaderAction(QStringLiteral("reportConversation"));
    DialogHelper &dialogs = DialogHelper::of(*s.w.runtime);
    QTRY_COMPARE(dialogs.dialogs().size(), 1);
    auto *report = qobject_cast<ConversationReportDialog *>(
        dialogs.dialogs().first().toMap().value(QStringLiteral("panel")).value<QObject *>());
    QVERIFY(report);
    QTRY_VERIFY_WITH_TIMEOUT(!report->loading(), 20'000);
    QCOMPARE(s.w.server.requestsTo(path).size(), 1);
    QVERIFY2(report->reportUrl().startsWith(QStringLiteral("https://feedback.tiktok.com/")),
             qPrintable(report->error()));
    report->openReportPage();
    QCOMPARE(s.desktop->openedUrls.size(), 1);
    QCOMPARE(s.desktop->openedUrls.first().host(), QStringLiteral("feedback.tiktok.com"));
    QTRY_VERIFY(dialogs.dialogs().isEmpty());
  }

  // Opening a chat gives its composer the keyboard, so typing goes there without a click;
  // also when the keyboard was elsewhere (the search button) before another chat opened.
  void anOpenedChatTakesTheKeyboard() {
    Workspace s({.conversations = 3, .messages = 6});
    QVERIFY(s.openedAtEnd());
    QQuickItem *field = s.quick(QStringLiteral("chatComposerField"));
    QVERIFY(field);
    QTRY_VERIFY(field->hasActiveFocus());
    s.quick(QStringLiteral("conversationSearchButton"))->forceActiveFocus();
    QVERIFY(!field->hasActiveFocus());
    const Conversation other = s.mp().state().conversations.at(2);
    QVERIFY(s.clickConversation(other->id));
    QTRY_COMPARE(s.ws->conversationId(), other->id);
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(s.quickWindow, 'h');
    QCOMPARE(field->property("text").toString(), QStringLiteral("h"));
  }

  void withoutTheSendPermissionTheComposerIsOffAndSaysWhy() {
    Workspace s({.conversations = 2, .messages = 5, .denied = {"can_send_messages"}});
    QVERIFY(s.openedAtEnd());
    QVERIFY(s.shown("chatSendPermissionBanner"));
    QCOMPARE(s.text("chatSendPermissionBannerTitle"), QStringLiteral("发送权限未开启"));
    QVERIFY(!s.shown("chatGuardBanner"));
    QQuickItem *field = s.quick("chatComposerField");
    QVERIFY(!field->isEnabled());
    QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("当前客服账号没有发送消息权限"));
    // A send that still arrives is refused with the tip and sends nothing.
    const auto answered = run(s.composer()->send(QStringLiteral("sneaky")));
    QVERIFY(settled(answered));
    QVERIFY(answered->value);
    QCOMPARE(answered->value->outcome, SendOutcome::Refused);
    QCOMPARE(s.text("chatActionTipText"), QStringLiteral("当前客服账号没有发送消息权限"));
    s.clock.advance(ChatWorkspaceState::kTipMs);
    QVERIFY(!s.shown("chatActionTip"));
    QCOMPARE(s.w.server.requestsTo(s.w.api(QStringLiteral("/tiktok-client/message/send")), QStringLiteral("POST")).size(), 0);
  }

  void fullPaneAndEmptyStates() {
    {
      Workspace s({.denied = {"can_view_messages"}});
      QVERIFY(s.shown("chatNoPermissionState"));
      QCOMPARE(s.text("chatNoPermissionStateTitle"), QStringLiteral("暂无消息查看权限"));
      QVERIFY(!s.shown("chatPane"));
      // Granted while shown: the panes replace the notice.
      s.setPermissions({QStringLiteral("can_send_messages")});
      QTRY_VERIFY(!s.shown("chatNoPermissionState"));
      QVERIFY(s.shown("chatPane"));
    }
    {
      Workspace s({.bindAccount = false});
      QVERIFY(s.shown("chatNoAccountState"));
      QCOMPARE(s.text("chatNoAccountStateTitle"), QStringLiteral("请选择左侧账号开始会话"));
      s.w.until([&] { return s.ws->lastViewportReport().value("visible").isValid(); });
      QCOMPARE(s.ws->lastViewportReport().value("visible").toBool(), false);
      QCOMPARE(s.ws->lastViewportReport().value("accountId").toString(), QString());
      s.speak(QStringLiteral("en"));
      QCOMPARE(s.text("chatNoAccountStateTitle"), QStringLiteral("Select an account on the left to start"));
    }
    {
      Workspace s({.conversations = 0});
      QTRY_VERIFY(s.shown("chatSelectConversationState"));
      QCOMPARE(s.text("chatSelectTitle"), QStringLiteral("当前账号暂无会话"));
      QCOMPARE(s.text("chatSelectLine"), QStringLiteral("DM 已连接，可等待新消息。"));
    }
    {
      Workspace s({.conversations = 2, .messages = 0});
      QTRY_VERIFY(s.shown("chatNoMessagesState"));
      QCOMPARE(s.text("chatNoMessagesTitle"), QStringLiteral("暂无聊天记录"));
      QVERIFY(!s.text("chatNoMessagesText").isEmpty());
      QCOMPARE(s.ws->historyStatus().value("kind").toString().isEmpty(), false);
    }
  }

  // At the window's smallest size (the contact card open beside a compact workspace, the
  // update banner above) the message area keeps its room: the conversation cards across the
  // top give way to it, and come back where there is room for both.
  void theMessageAreaKeepsItsRoomAtTheSmallestSizes_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("cards");
    QTest::newRow("smallest window, banner and card open") << 380 << false;
    QTest::newRow("tall") << 800 << true;
  }
  void theMessageAreaKeepsItsRoomAtTheSmallestSizes() {
    QFETCH(int, height);
    QFETCH(bool, cards);
    Workspace s({.conversations = 2, .messages = 20, .width = 440, .height = height});
    QVERIFY(openedAndStill(s));
    QVERIFY(s.shown("chatCompactLayout"));
    QCOMPARE(s.shown("compactStrip"), cards);
    QQuickItem *list = s.list();
    QVERIFY(list);
    QVERIFY2(list->height() >= 120, qPrintable(QString::number(list->height())));
    QQuickItem *pane = s.quick("chatPane");
    QVERIFY(pane->y() + pane->height() <= height + 0.5);
  }

  void theLayoutSwitchesAt980Pixels_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("desktop");
    QTest::newRow("980") << 980 << true;
    QTest::newRow("979") << 979 << false;
  }
  void theLayoutSwitchesAt980Pixels() {
    QFETCH(int, width);
    QFETCH(bool, desktop);
    Workspace s({.conversations = 2, .messages = 5, .width = width});
    QTRY_COMPARE(int(s.item->width()), width);
    QCOMPARE(s.shown("chatConversationPane"), desktop);
    QCOMPARE(s.shown("chatCollapseButton"), desktop);
    QCOMPARE(s.shown("chatCompactLayout"), !desktop);
    QVERIFY(s.shown("chatPane"));
    QQuickItem *pane = s.quick("chatPane");
    QCOMPARE(pane->x(), desktop ? 280.0 : 0.0);
    if (desktop) {
      // Folding: the pane goes to 64 px, the button jumps to its new place at once.
      s.ws->togglePane();
      QCOMPARE(s.quick("chatCollapseButton")->x(), 64.0 - 16.0);
      QTRY_COMPARE(s.quick("chatConversationPane")->width(), 64.0);
    }
  }

  void viewportReportsFollowCoverAndWindowState() {
    Workspace s({.conversations = 2, .messages = 5});
    QVERIFY(s.openedAtEnd());
    auto report = [&] { return s.ws->lastViewportReport(); };
    QTRY_COMPARE(report().value("visible").toBool(), true);
    QCOMPARE(report().value("conversationId").toString(), s.mp().selectedConversationId());
    QCOMPARE(report().value("accountId").toString(), s.account);
    QCOMPARE(report().value("foreground").toBool(), true);
    QCOMPARE(report().value("source").toString(), QStringLiteral("chat_workspace"));

    // A dialog over the window: not visible; closed again: visible.
    QObject dialog;
    OverlayTracker::of(*s.w.runtime).setOpen(&dialog, true);
    QTRY_COMPARE(report().value("visible").toBool(), false);
    QCOMPARE(report().value("conversationId").toString(), QString());
    OverlayTracker::of(*s.w.runtime).setOpen(&dialog, false);
    QTRY_COMPARE(report().value("visible").toBool(), true);

    // Minimised: the foreground flag drops, visibility stays as it was.
    s.quickWindow->setWindowState(Qt::WindowMinimized);
    QTRY_COMPARE(report().value("foreground").toBool(), false);
    QCOMPARE(report().value("visible").toBool(), true);
    s.quickWindow->setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(report().value("foreground").toBool(), true);

    // Reports are coalesced: many notices in one turn give at most one report.
    QSignalSpy reports(s.ws, &ChatWorkspaceState::viewportReported);
    for (int i = 0; i < 10; ++i) s.mp().notifyListeners();
    QCoreApplication::processEvents();
    QVERIFY(reports.size() <= 1);
  }

  // The script engine's collection runs once both lists have stood still for a while: never
  // while the history or the conversation list moves (by hand or by code, as a scroll bar
  // does), and not while a drag holds a list.
  void garbageIsCollectedOnlyWhileTheListsStandStill() {
    Workspace s({.conversations = 60, .messages = 300});
    int collected = 0;
    s.w.runtime->service<IdleCollector>().setCollect([&] { ++collected; });
    QVERIFY(s.openedAtEnd());
    s.clock.advance(IdleCollector::kIdleMs);
    QVERIFY(collected >= 1);

    QQuickItem *history = s.list();
    QQuickItem *conversations = s.quick("conversationList");
    QVERIFY(conversations->property("contentHeight").toDouble() > conversations->height() * 2);
    // Three seconds of scrolling, one step per frame: the history up, then the conversation
    // list down, then both at once.
    auto step = [&](QQuickItem *list, double dy) {
      list->setProperty("contentY", list->property("contentY").toDouble() + dy);
      s.clock.advance(16);
      QCoreApplication::processEvents();
    };
    const int before = collected;
    for (int i = 0; i < 60; ++i) step(history, -40);
    for (int i = 0; i < 60; ++i) step(conversations, 20);
    for (int i = 0; i < 60; ++i) {
      step(history, -20);
      step(conversations, -10);
    }
    QCOMPARE(collected, before);
    s.clock.advance(IdleCollector::kIdleMs - 50);
    QCOMPARE(collected, before);
    s.clock.advance(50);
    QCOMPARE(collected, before + 1);

    // A drag held still moves nothing, yet the list is in the operator's hand.
    const QPoint p = history->mapToScene(QPointF(history->width() / 2, history->height() / 2)).toPoint();
    QTest::mousePress(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p);
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(s.quickWindow, p + QPoint(0, 10 * i), 5);
    QTRY_VERIFY(history->property("moving").toBool());
    s.clock.advance(3 * IdleCollector::kIdleMs);
    QCOMPARE(collected, before + 1);
    QTest::mouseRelease(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, 60), 5);
    QMetaObject::invokeMethod(history, "cancelFlick");
    QTRY_VERIFY(!history->property("moving").toBool());
    s.clock.advance(IdleCollector::kIdleMs);
    QCOMPARE(collected, before + 2);
  }

  // An opening makes a screenful of rows and leaves their garbage behind: the collection
  // comes once the opened list has stood still for a short while, not a second later, when a
  // scroll begun meanwhile would meet the engine's own collection in its first frames. A
  // list taken by hand in that while brings back the full wait.
  void anOpeningIsCollectedSoonAfterItStandsStill() {
    Workspace s({.conversations = 60, .messages = 300});
    int collected = 0;
    s.w.runtime->service<IdleCollector>().setCollect([&] { ++collected; });
    QVERIFY(s.openedAtEnd());
    s.clock.advance(IdleCollector::kIdleMs);
    const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
    QVERIFY(served.size() >= 3);
    // Opens `id` and runs frames until the list shows it, unlocked; the clock's time then.
    auto open = [&](const QString &id) -> qint64 {
      s.mp().openListConversation(id);
      const bool shown = s.w.until([&] {
        frame(s);
        QQuickItem *l = s.list();
        return s.mp().messageModel()->conversationId() == id && l && l->isVisible() && !s.scroll->viewportLocked() &&
               l->property("count").toInt() > 0;
      }, 20'000);
      return shown ? s.clock.nowMs() : -1;
    };
    const QString current = s.mp().selectedConversationId();
    QStringList others;
    for (const Conversation &c : served)
      if (c->id != current) others << c->id;

    // Left alone: collected within the opening's settling and the short wait.
    int before = collected;
    const qint64 shownAt = open(others.at(0));
    QVERIFY(shownAt >= 0);
    QCOMPARE(collected, before);
    while (collected == before && s.clock.nowMs() - shownAt < IdleCollector::kIdleMs) frame(s);
    QCOMPARE(collected, before + 1);
    const qint64 after = s.clock.nowMs() - shownAt;
    QVERIFY2(after >= IdleCollector::kSoonMs && after < IdleCollector::kIdleMs, qPrintable(QString::number(after)));
    // Once only: the next stillness waits in full again.
    QQuickItem *list = s.list();
    list->setProperty("contentY", list->property("contentY").toDouble() - 200);
    const qint64 movedAt = s.clock.nowMs();
    while (collected == before + 1 && s.clock.nowMs() - movedAt < IdleCollector::kIdleMs - 50) frame(s);
    QCOMPARE(collected, before + 1);

    // Taken by hand right after the opening: nothing while it is held, then the full wait.
    s.clock.advance(IdleCollector::kIdleMs);
    before = collected;
    QVERIFY(open(others.at(1)) >= 0);
    QQuickItem *history = s.list();
    history->setProperty("contentY", history->property("contentY").toDouble() - 400);
    QCoreApplication::processEvents();
    const QPoint p = history->mapToScene(QPointF(history->width() / 2, history->height() / 2)).toPoint();
    QTest::mousePress(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p);
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(s.quickWindow, p + QPoint(0, 10 * i), 5);
    QTRY_VERIFY(history->property("moving").toBool());
    QCOMPARE(collected, before);
    s.clock.advance(2 * IdleCollector::kIdleMs);
    QCOMPARE(collected, before);
    QTest::mouseRelease(s.quickWindow, Qt::LeftButton, Qt::NoModifier, p + QPoint(0, 60), 5);
    QMetaObject::invokeMethod(history, "cancelFlick");
    QTRY_VERIFY(!history->property("moving").toBool());
    s.clock.advance(IdleCollector::kIdleMs - 50);
    QCOMPARE(collected, before);
    s.clock.advance(50);
    QCOMPARE(collected, before + 1);
  }

  // The operator's touchpad goes on where the history can go no further: at its top (here a
  // history with no older page; in a long one while the next page is on its way) or at its end
  // right after an opening. The list stands still and is not moving, but the frames are the
  // scroll's, and no collection falls in them: it comes a full wait after the fingers' last
  // step (the opening's short wait ends with the first).
  void aTouchpadThatCannotMoveTheListHoldsTheCollection_data() {
    QTest::addColumn<bool>("atTop");
    QTest::newRow("at the top, put there by the list") << true;
    QTest::newRow("at the end, right after an opening") << false;
  }
  void aTouchpadThatCannotMoveTheListHoldsTheCollection() {
    QFETCH(bool, atTop);
    // A history of one page: at its top no older page is asked for.
    Workspace s({.conversations = 60, .messages = 30});
    int collected = 0;
    s.w.runtime->service<IdleCollector>().setCollect([&] { ++collected; });
    QVERIFY(s.openedAtEnd());
    s.clock.advance(IdleCollector::kIdleMs);
    QQuickItem *list = s.list();
    if (atTop) {
      QVERIFY(list->property("contentHeight").toDouble() > list->height() * 2);
      list->setProperty("contentY", list->property("originY"));
      frame(s);
    } else {
      QString other;
      for (const Conversation &c : s.mp().getFilteredConversationsByAccount(s.account))
        if (c->id != s.mp().selectedConversationId()) other = c->id;
      s.mp().openListConversation(other);
      QVERIFY(s.w.until([&] {
        frame(s);
        list = s.list();
        return s.mp().messageModel()->conversationId() == other && list && list->isVisible() &&
               !s.scroll->viewportLocked() && list->property("count").toInt() > 0;
      }, 20'000));
    }
    const int before = collected;
    const double y = list->property("contentY").toDouble();
    auto wheel = [&](int dy, Qt::ScrollPhase phase) { s.touchpadStep(list, dy, phase); };
    // 40 px a frame past the edge (towards older rows at the top, newer at the end), for
    // twice the full wait.
    wheel(0, Qt::ScrollBegin);
    for (int i = 0; i < 2 * IdleCollector::kIdleMs / 16; ++i) {
      wheel(atTop ? 40 : -40, Qt::ScrollUpdate);
      frame(s);
    }
    QCOMPARE(list->property("contentY").toDouble(), y);
    QCOMPARE(collected, before);
    wheel(0, Qt::ScrollEnd);
    QTRY_VERIFY(!list->property("moving").toBool());
    s.clock.advance(IdleCollector::kIdleMs - 50);
    QCOMPARE(collected, before);
    s.clock.advance(50);
    QCOMPARE(collected, before + 1);
  }

  // A long scroll has no still while: the engine collects on its own in whatever frame its
  // heap fills, nearly always one in which the list makes rows. Once the rows due were made
  // since the last collection, the window's collector collects ahead of it, at the end of the
  // first frame's layout after that in which no row was made, the list neither moved nor changed
  // its extent, and the window's thread had room; never in a frame that made rows, whether the
  // operator's touchpad moves the list or its own positioning does. A frame that made no rows
  // but was busy is passed over. The engine's own collection (one run outside the collector)
  // starts the count again.
  void aLongScrollIsCollectedAheadInFramesThatMakeNoRows_data() {
    QTest::addColumn<bool>("byTouchpad");
    QTest::newRow("moved by the operator's touchpad") << true;
    QTest::newRow("moved by the list's positioning") << false;
  }
  void aLongScrollIsCollectedAheadInFramesThatMakeNoRows() {
    QFETCH(bool, byTouchpad);
    Workspace s({.conversations = 2, .messages = 400});
    QVERIFY(s.openedAtEnd());
    const QString conv = s.mp().selectedConversationId();
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(conv); }));
    IdleCollector &collector = s.w.runtime->service<IdleCollector>();
    constexpr int kDue = 12;
    collector.setDueRows(kDue, false);
    // The thread's CPU clock, moved by hand: 1 ms a frame, a busy frame more.
    double cpu = 0;
    collector.setThreadCpuMs([&] { return cpu; });
    int collected = 0;
    collector.setCollect([&] { ++collected; });
    s.clock.advance(IdleCollector::kIdleMs);
    frame(s);
    QQuickItem *list = s.list();
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    // The message each row item shows: a row made (new, or taken from the list's reuse pool)
    // shows one its item did not show before.
    auto rowsShown = [&] {
      QHash<const QQuickItem *, QString> shown;
      for (const QQuickItem *child : content->childItems())
        if (child->objectName().startsWith(QLatin1String("chatMessageRow_"))) shown.insert(child, child->objectName());
      return shown;
    };
    // Every frame the window lays out (the test's steps may render more than once) is checked
    // as its layout ends, after the collector had its say.
    const int aheadAtStart = collector.aheadCollections();
    int engineSeen = collector.engineCollections();
    QHash<const QQuickItem *, QString> shownBefore = rowsShown();
    int rowsSince = 0, ahead = 0, made = 0, collectedBefore = collected, frames = 0;
    double cpuBefore = cpu;
    QStringList wrong;
    QObject guard;
    // Whether the list moved, changed its extent or was taken by hand in the frame.
    QSignalSpy moved(list, SIGNAL(contentYChanged())), grew(list, SIGNAL(contentHeightChanged())),
        held(list, SIGNAL(movingChanged()));
    auto listChanged = [&] {
      const bool changed = !moved.isEmpty() || !grew.isEmpty() || !held.isEmpty();
      moved.clear();
      grew.clear();
      held.clear();
      return changed;
    };
    connect(s.quickWindow, &QQuickWindow::afterAnimating, &guard, [&] {
      ++frames;
      const auto shown = rowsShown();
      int madeNow = 0;
      for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (shownBefore.value(it.key()) != it.value()) ++madeNow;
      shownBefore = shown;
      made += madeNow;
      const double spent = cpu - std::exchange(cpuBefore, cpu);
      // The engine's own collections (one may come by itself, from the frames' garbage) start
      // the count again.
      if (collector.engineCollections() != engineSeen) {
        engineSeen = collector.engineCollections();
        rowsSince = 0;
      }
      rowsSince += madeNow;
      // Ahead of the engine exactly when due; any collection (the one after a still while as
      // well) only in a frame that made no rows.
      const bool changed = listChanged();
      const bool due = madeNow == 0 && !changed && spent <= IdleCollector::kRoomMs && rowsSince >= kDue;
      const bool wasAhead = collector.aheadCollections() - aheadAtStart != ahead;
      if (wasAhead != due || (collected != collectedBefore && madeNow > 0))
        wrong << QStringLiteral("frame %1: %2 rows made, %3 since the last collection, %4 ms spent, the list changed %5, collected %6 (ahead %7)")
                     .arg(frames).arg(madeNow).arg(rowsSince).arg(spent).arg(changed).arg(collected - collectedBefore).arg(wasAhead);
      if (collected != collectedBefore) rowsSince = 0;
      collectedBefore = collected;
      if (due) ++ahead;
      if (collector.rowsSinceCollection() != rowsSince)
        wrong << QStringLiteral("frame %1: the collector counted %2 rows, not %3").arg(frames).arg(collector.rowsSinceCollection()).arg(rowsSince);
    }, Qt::DirectConnection);
    auto wheel = [&](int dy, Qt::ScrollPhase phase) { s.touchpadStep(list, dy, phase); };
    if (byTouchpad) wheel(0, Qt::ScrollBegin);
    QQmlEngine *engine = qmlEngine(list);
    bool engineRun = false;
    for (int f = 0, still = 0; f < 600 && ahead < 5 && wrong.isEmpty(); ++f) {
      const bool move = f % 3 == 0;
      // Every fifth step that moves nothing is a busy one.
      cpu += !move && ++still % 5 == 0 ? 3 * IdleCollector::kRoomMs : 1;
      if (move && byTouchpad) {
        wheel(150, Qt::ScrollUpdate);
      } else if (move) {
        const double y = list->property("contentY").toDouble();
        list->setProperty("contentY", std::max(list->property("originY").toDouble(), y - 150));
      }
      frame(s);
      // Halfway to the next, the engine collects by itself.
      if (ahead == 2 && !engineRun && rowsSince >= kDue / 2) {
        engineRun = true;
        engine->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(collector.engineCollections() > engineSeen);
        QCOMPARE(collector.rowsSinceCollection(), 0);
        engineSeen = collector.engineCollections();
        rowsSince = 0;
      }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
    QVERIFY2(ahead >= 5 && engineRun, qPrintable(QStringLiteral("%1 collections ahead, %2 rows made").arg(ahead).arg(made)));
    QCOMPARE(collector.aheadCollections() - aheadAtStart, ahead);
  }

  // What the collector takes from the engine's own collections: one that comes before the
  // rows due (rows that leave more behind than reckoned with) brings them down to half the rows
  // it came after, never below kMinDueRows; one that comes after fewer rows than that (other
  // garbage) or after them (no frame had room) leaves them; each collection ahead takes them
  // an eighth back up.
  void theRowsDueFollowTheEnginesOwnCollections() {
    Workspace s({.conversations = 2, .messages = 900});
    QVERIFY(s.openedAtEnd());
    const QString conv = s.mp().selectedConversationId();
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(conv); }));
    IdleCollector &collector = s.w.runtime->service<IdleCollector>();
    // The thread's CPU clock: while `busy`, no frame has room for a collection.
    double cpu = 0;
    bool busy = false;
    collector.setThreadCpuMs([&] { return cpu += busy ? 2 * IdleCollector::kRoomMs : 1; });
    collector.setCollect([] {});
    s.clock.advance(IdleCollector::kIdleMs);
    frame(s);
    QQuickItem *list = s.list();
    QQmlEngine *engine = qmlEngine(list);
    auto engineCollects = [&] {
      const int seen = collector.engineCollections();
      engine->collectGarbage();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return collector.engineCollections() == seen + 1 && collector.rowsSinceCollection() == 0;
    };
    auto wheel = [&](int dy, Qt::ScrollPhase phase) { s.touchpadStep(list, dy, phase); };
    wheel(0, Qt::ScrollBegin);
    // The touchpad on, until `done` (at most 3,000 frames). The engine may collect by itself
    // on the way (the frames' garbage): what the rows due are at each step is read as it goes.
    // How far a step moves the list hangs on the real time between the steps, so the rows the
    // test needs may not fit in one pass over the history: the list turns at either end and
    // goes on making (or rebinding) rows the other way.
    int dueBefore = collector.dueRows();
    int aheadSeen = collector.aheadCollections();
    QStringList wrong;
    int towardsOlder = 1;
    auto turnAtTheEnds = [&] {
      const double y = list->property("contentY").toDouble(), top = list->property("originY").toDouble();
      const double bottom = top + list->property("contentHeight").toDouble() - list->height();
      if (towardsOlder > 0 && y - top < 2 * list->height()) towardsOlder = -1;
      else if (towardsOlder < 0 && bottom - y < 2 * list->height()) towardsOlder = 1;
      return towardsOlder;
    };
    auto scrollUntil = [&](const std::function<bool()> &done) {
      for (int f = 0; f < 3000; ++f) {
        if (done()) return true;
        if (f % 3 == 0) wheel(150 * turnAtTheEnds(), Qt::ScrollUpdate);
        dueBefore = collector.dueRows();
        frame(s);
        if (collector.aheadCollections() != aheadSeen) {
          aheadSeen = collector.aheadCollections();
          if (collector.dueRows() != std::min(IdleCollector::kDueRows, dueBefore + dueBefore / 8))
            wrong << QStringLiteral("after a collection ahead: %1 rows due, %2 before").arg(collector.dueRows()).arg(dueBefore);
        }
      }
      return done();
    };
    // The engine collects by itself after the rows made so far: the rows due it should leave.
    auto dueAfterEngine = [&] {
      const int rows = collector.rowsSinceCollection(), due = collector.dueRows();
      return rows < due && rows >= IdleCollector::kMinDueRows ? std::max(IdleCollector::kMinDueRows, rows / 2) : due;
    };

    // After fewer rows than the least ever due: other garbage filled the heap (the window's
    // start, an opening), and the rows due stay as they were.
    collector.setDueRows(IdleCollector::kDueRows, true);
    QVERIFY(scrollUntil([&] { return collector.rowsSinceCollection() >= 40; }));
    QVERIFY(collector.rowsSinceCollection() < IdleCollector::kMinDueRows);
    QVERIFY(engineCollects());
    QCOMPARE(collector.dueRows(), IdleCollector::kDueRows);
    // Before the rows due: half the rows it came after, at least the floor.
    QVERIFY(scrollUntil([&] { return collector.rowsSinceCollection() >= IdleCollector::kMinDueRows + 40; }));
    int expected = dueAfterEngine();
    QVERIFY(collector.rowsSinceCollection() < collector.dueRows());
    QVERIFY(expected < IdleCollector::kDueRows);
    QVERIFY(engineCollects());
    QCOMPARE(collector.dueRows(), expected);
    // After them, with no frame to collect in: as they were.
    busy = true;
    const int ahead = collector.aheadCollections();
    QVERIFY(scrollUntil([&] { return collector.rowsSinceCollection() >= collector.dueRows() + 10; }));
    QCOMPARE(collector.aheadCollections(), ahead);
    expected = dueAfterEngine();
    QCOMPARE(expected, collector.dueRows());
    QVERIFY(engineCollects());
    QCOMPARE(collector.dueRows(), expected);
    // Once a frame has room again, a collection ahead: an eighth more.
    busy = false;
    QVERIFY(scrollUntil([&] { return collector.aheadCollections() > ahead; }));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
    QVERIFY(collector.dueRows() > expected);
  }

  // A message that comes in at the end, read there, moves the provider's revision and
  // nothing that the many bindings of the window read: not the provider's grouped
  // properties, not the rows' day labels or unread marker. After midnight the labels move
  // with the next message; opening another conversation moves the provider's view group.
  void anIncomingMessageAtTheEndLeavesTheBoundValuesQuiet() {
    Workspace s({.conversations = 3, .messages = 5});
    QVERIFY(s.openedAtEnd());
    settle(s);
    MessageProvider &mp = s.mp();
    QSignalSpy changed(&mp, &MessageProvider::changed);
    QSignalSpy view(&mp, &MessageProvider::viewChanged);
    QSignalSpy status(&mp, &MessageProvider::statusChanged);
    QSignalSpy days(s.scroll, &MessageListScrollState::dayRevisionChanged);
    QSignalSpy marker(s.scroll, &MessageListScrollState::markerChanged);
    const int revision = mp.revision();
    const QString open = mp.selectedConversationId();
    int sent = 0;
    auto arrive = [&] {
      QList<Message> list = mp.mutableState().records.messages(open);
      MessageFields f;
      f.id = QString::number(7900000000000000001LL + sent++);
      f.senderId = QStringLiteral("peer");
      f.content = QStringLiteral("incoming");
      f.timestampMs = s.clock.nowMs();
      list << Message(f);
      mp.mutableState().records.setMessages(open, list);
      mp.notifyListeners();
      s.flush();
    };
    arrive();
    // (The message is read at the end: that is a change of the state too.)
    QVERIFY(!changed.isEmpty());
    QCOMPARE(mp.revision(), revision + changed.size());
    QCOMPARE(view.size(), 0);
    QCOMPARE(status.size(), 0);
    QCOMPARE(days.size(), 0);
    QCOMPARE(marker.size(), 0);
    QVERIFY(s.distanceFromEnd() <= 1.0);

    // The next message comes a minute after midnight. The clock jumps there: running every
    // timer of a whole day on the way would only make the test slow.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(s.clock.nowMs());
    s.clock.setNow(now.date().addDays(1).startOfDay().toMSecsSinceEpoch() + 60'000);
    s.flush();
    arrive();
    QVERIFY(days.size() >= 1);

    const QList<Conversation> served = mp.getFilteredConversationsByAccount(s.account);
    const QString other = served.at(0)->id == open ? served.at(1)->id : served.at(0)->id;
    mp.openListConversation(other);
    QTRY_COMPARE(mp.selectedConversationId(), other);
    QVERIFY(view.size() >= 1);
  }

  // A window that stands still draws nothing: a frame asked for while nothing changed paints
  // no pixel. (Under Qt's software renderer an item drawn through a layer is drawn again in
  // every frame the window draws, with whatever lies under it: the header's, the lists' and
  // the composer's icons, each in a layer of its own, cost every frame of a scroll beside
  // them.) The software renderer logs the region each frame painted; the window's own frames
  // are what the platform's updates make.
  void aStillWorkspacePaintsNothing() {
    Workspace s({.conversations = 5, .messages = 60});
    QVERIFY(s.openedAtEnd());
    settle(s);
    PaintedRegions painted;
    // The first frame after the test's own pictures of the window may paint what they left.
    painted.frame(s.quickWindow);
    const QString still = painted.frame(s.quickWindow), again = painted.frame(s.quickWindow);
    QVERIFY2(PaintedRegions::paintedNothing(still), qPrintable(still));
    QVERIFY2(PaintedRegions::paintedNothing(again), qPrintable(again));
    // A step of the list paints the list, and only while it moves.
    s.list()->setProperty("contentY", s.list()->property("contentY").toDouble() - 40);
    const QString moved = painted.frame(s.quickWindow), after = painted.frame(s.quickWindow);
    QVERIFY2(PaintedRegions::paintedSome(moved), qPrintable(moved));
    QVERIFY2(PaintedRegions::paintedNothing(after), qPrintable(after));
  }

  void rebindingTheSameAccountLoadsNothingAgain() {
    Workspace s({.conversations = 2, .messages = 5});
    QCOMPARE(s.ws->accountLoads(), 1);
    s.item->setProperty("accountId", s.account);
    s.flush();
    QCOMPARE(s.ws->accountLoads(), 1);
    const QString other = QString::number(s.w.demo.accounts().at(1).id);
    s.bind(other);
    s.bind(s.account);
    QCOMPARE(s.ws->accountLoads(), 3);
    // A selected conversation of another account is not shown.
    s.item->setProperty("accountId", other);
    QTRY_COMPARE(s.ws->boundAccountId(), other);
    QVERIFY(s.w.until([&] { return !s.mp().isLoading(); }));
    s.flush();
    const std::optional<Conversation> selected = s.mp().selectedConversation();
    if (selected && (*selected)->accountId != other) QCOMPARE(s.ws->conversationId(), QString());
  }
};

QTEST_MAIN(ChatWorkspaceTest)
#include "tst_chat_workspace.moc"
