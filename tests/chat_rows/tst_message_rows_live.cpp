// The message rows inside the chat workspace against the stand-in: a status or reaction
// change reaches one row (the model names that row; the delegate is kept, not made again),
// a double tap likes a customer's message once, a message-request notice approves or
// deletes the request, with the confirmation for deleting, and rows beyond the list's view
// draw nothing over the conversation header.
#include <QPointer>
#include <QSignalSpy>

#include "../chat_workspace/workspace_fixture.h"
#include "core/json/json.h"
#include "core/models/chat_user_profile.h"
#include "core/providers/messages/conversation_store.h"
#include "core/theme/app_theme_qml.h"
#include "core/utils/dialog_helper.h"
#include "features/chat/message_rows/delivery_status.h"
#include "features/chat/message_rows/message_row_rules.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/chat/message_rows/message_rows_sample.h"

using namespace workspacetest;

namespace {

QQuickItem *itemAtIndex(QQuickItem *list, int index) {
  QQuickItem *item = nullptr;
  QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
  return item;
}

Message message(const QString &id, const QString &text, qint64 t, bool isMe, MessageType type = MessageType::text) {
  MessageFields f;
  f.id = id;
  f.senderId = isMe ? QStringLiteral("me") : QStringLiteral("peer");
  f.content = text;
  f.type = type;
  f.isMe = isMe;
  f.timestampMs = t;
  f.status = MessageStatus::sent;
  return Message(f);
}

void settle(Workspace &s) {
  for (int i = 0; i < 15; ++i) s.flush();
}

// Puts `history` in place of the open conversation's cached messages.
void replaceHistory(Workspace &s, const QList<Message> &history) {
  const QString conv = s.mp().selectedConversationId();
  s.mp().mutableState().records.setMessages(conv, history);
  s.mp().notifyListeners();
  settle(s);
}

// Opens a conversation and waits until its own history load is over.
bool openQuietly(Workspace &s, const QString &conversationId) {
  if (s.mp().selectedConversationId() != conversationId) {
    s.mp().openListConversation(conversationId);
    if (!s.w.until([&] { return s.mp().selectedConversationId() == conversationId; })) return false;
  }
  if (!s.openedAtEnd()) return false;
  if (!s.w.until([&] { return !s.mp().isConversationHistoryLoading(conversationId); }, 10'000)) return false;
  settle(s);
  return true;
}

// A workspace whose account's second conversation is a message request that was not
// approved (with or without the peer's sec uid), opened.
struct RequestConversation {
  std::unique_ptr<Workspace> s;
  QString id;
  explicit RequestConversation(bool withSecUid) {
    Options o;
    o.conversations = 3;
    o.messages = 6;
    o.bindAccount = false;
    s = std::make_unique<Workspace>(o);
    devbackend::DemoConversation &conv = s->w.demo.conversations(s->account.toLongLong())[1];
    conv.isRequest = true;
    conv.isApproved = false;
    if (!withSecUid) conv.peerSecUid.clear();
    id = conv.id;
    s->bind(s->account);
  }
};

QList<Message> history(qint64 t) {
  QList<Message> list;
  for (int i = 0; i < 12; ++i)
    list << message(QString::number(9100000000000000000LL + i), QStringLiteral("line %1").arg(i), t - (12 - i) * 60'000,
                    i % 3 == 0);
  return list;
}

// Every own row in view: its delivery icon against the icon of the status its message has in
// the model now ("" when they agree), and no leaving icon left on it.
QString ownRowsDisagreeing(Workspace &s) {
  MessageListModel *model = s.mp().messageModel();
  QStringList wrong;
  QQuickItem *list = s.list();
  const double top = list->property("contentY").toDouble(), bottom = top + list->height();
  // The list's own item of each of its rows (never one waiting in its reuse pool), in view.
  for (int listRow = 0; listRow < list->property("count").toInt(); ++listRow) {
    QQuickItem *row = itemAtIndex(list, listRow);
    if (!row || row->y() + row->height() <= top || row->y() >= bottom) continue;
    // The row's message as the chat core holds it now.
    const int index = model->indexOfId(row->property("messageId").toString());
    if (index < 0) {
      wrong << QStringLiteral("row %1 shows %2: no such message").arg(listRow).arg(row->property("messageId").toString());
      continue;
    }
    const Message &m = model->rows().at(index);
    if (!m->isMe || m->type == MessageType::system) continue;
    auto *line = qmltest::find<QQuickItem>(row, "deliveryStatusLine");
    auto *shown = line ? qmltest::find<QQuickItem>(line, "deliveryStatusGlyph") : nullptr;
    auto *leaving = line ? qmltest::find<QQuickItem>(line, "deliveryStatusGlyphLeaving") : nullptr;
    const QString expected = DeliveryLineState::iconName(messageStatusName(m->status));
    const QString icon = shown ? shown->property("name").toString() : QStringLiteral("(none)");
    // No status moves on meanwhile, so no swap plays: a leaving icon left on a row (however
    // faded) is a fault.
    const bool leavingShown = leaving && (leaving->isVisible() || !leaving->property("name").toString().isEmpty());
    if (!line || !line->isVisible() || icon != expected || leavingShown)
      wrong << QStringLiteral("row %1 (%2, %3): shows %4%5")
                   .arg(listRow)
                   .arg(m->content, messageStatusName(m->status), icon,
                        leavingShown ? QStringLiteral(", leaving ") + leaving->property("name").toString() : QString());
  }
  return wrong.join(QStringLiteral("; "));
}

// The operator's texts of the open conversation in the model, oldest first.
QStringList ownTexts(Workspace &s, const QStringList &among) {
  QStringList out;
  for (const Message &m : s.mp().messageModel()->rows())
    if (m->isMe && among.contains(m->content)) out << m->content;
  return out;
}

}  // namespace

class MessageRowsLiveTest : public QObject {
  Q_OBJECT

 private slots:
  void aStatusOrReactionChangeTouchesOneRowAndKeepsItsDelegate() {
    Workspace s({.conversations = 3, .messages = 12});
    QVERIFY(s.openedAtEnd());
    QVERIFY(openQuietly(s, s.mp().selectedConversationId()));
    // A day ahead of the stand-in's messages, so that a late reload merged in stays above them.
    QList<Message> list = history(s.clock.nowMs() + 86'400'000);
    const QString ownId = QStringLiteral("9100000000000000098"), peerId = QStringLiteral("9100000000000000099");
    list << message(peerId, QStringLiteral("peer"), list.last()->timestampMs + 1000, false);
    list << message(ownId, QStringLiteral("own"), list.last()->timestampMs + 1000, true).copyWith([] {
      MessageChanges c;
      c.status = MessageStatus::pending;
      return c;
    }());
    replaceHistory(s, list);
    QVERIFY(s.openedAtEnd());
    MessageListModel *model = s.mp().messageModel();
    int ownRow = model->indexOfId(ownId), peerRow = model->indexOfId(peerId);
    QVERIFY(ownRow > 0 && peerRow >= 0);
    QQuickItem *own = itemAtIndex(s.list(), ownRow);
    QQuickItem *peer = itemAtIndex(s.list(), peerRow);
    QVERIFY(own && peer);
    auto glyph = [](QQuickItem *row) {
      auto *line = qmltest::find<QQuickItem>(row, "deliveryStatusLine");
      return line && line->isVisible() ? qmltest::find<QObject>(row, "deliveryStatusGlyph")->property("name").toString()
                                       : QString();
    };
    QCOMPARE(glyph(own), QStringLiteral("spinner"));

    // A history answer still out may merge a row of its own: the history stands exactly as
    // set before the spies listen.
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(s.mp().selectedConversationId()); }, 10'000));
    replaceHistory(s, list);
    QCOMPARE(model->count(), int(list.size()));

    // The rows a change notice names, among this conversation's rows.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    // The rows as they stand once the spies listen (a late history row may have moved them;
    // from here on no row goes in or out, as checked below).
    ownRow = model->indexOfId(ownId);
    peerRow = model->indexOfId(peerId);
    auto touched = [&] {
      QSet<int> rows;
      for (const QList<QVariant> &args : changed)
        for (int r = args.at(0).value<QModelIndex>().row(); r <= args.at(1).value<QModelIndex>().row(); ++r) rows << r;
      return rows;
    };
    list.last() = list.last().copyWith([] {
      MessageChanges c;
      c.status = MessageStatus::read;
      return c;
    }());
    replaceHistory(s, list);
    QCOMPARE(touched(), QSet<int>{ownRow});
    QCOMPARE(inserted.count() + removed.count(), 0);
    // The same delegates show the change.
    QCOMPARE(itemAtIndex(s.list(), ownRow), own);
    QCOMPARE(itemAtIndex(s.list(), peerRow), peer);
    QCOMPARE(glyph(own), QStringLiteral("done_all"));
    QCOMPARE(qmltest::find<QQuickItem>(own, "chatMessageBubble")->opacity(), 1.0);  // no second entry animation

    // Three hearts on the customer's row: that row only.
    changed.clear();
    list[list.size() - 2] = list[list.size() - 2].copyWith([] {
      MessageChanges c;
      c.reactions = QList<MessageReaction>{MessageReaction{QStringLiteral("e:love")}, MessageReaction{QStringLiteral("e:❤")},
                                           MessageReaction{QStringLiteral("e:❤️")}};
      return c;
    }());
    replaceHistory(s, list);
    QCOMPARE(touched(), QSet<int>{peerRow});
    QCOMPARE(itemAtIndex(s.list(), peerRow), peer);
    QCOMPARE(qmltest::textOf(peer, "messageHeartCount"), QStringLiteral("3"));
  }

  // A peer's profile answer renames each of its rows (runs of rows between the operator's):
  // every row in view shows its renamed record and the avatar for it as soon as the message
  // model has applied the answer, before any frame, and each renamed row takes its new record
  // once; the operator's rows take nothing.
  void aPeersProfileAnswerReachesEveryRowInViewInItsApply() {
    Workspace s({.conversations = 3, .messages = 12});
    QVERIFY(s.openedAtEnd());
    const QString conv = s.mp().selectedConversationId();
    QVERIFY(openQuietly(s, conv));
    replaceHistory(s, history(s.clock.nowMs() + 86'400'000));
    QVERIFY(s.openedAtEnd());
    MessageListModel *model = s.mp().messageModel();
    QCOMPARE(model->count(), 12);
    struct Shown {
      int row;
      QPointer<MessageRowState> state;
      std::unique_ptr<QSignalSpy> took;
    };
    std::vector<Shown> shown;
    for (int row = 0; row < model->count(); ++row) {
      QQuickItem *item = itemAtIndex(s.list(), row);
      if (!item) continue;
      const QList<MessageRowState *> states = item->findChildren<MessageRowState *>();
      QCOMPARE(states.size(), 1);
      QCOMPARE(states.first()->modelRow(), row);
      shown.push_back(
          {row, states.first(), std::make_unique<QSignalSpy>(states.first(), &MessageRowState::messageChanged)});
    }
    QVERIFY(shown.size() >= 4);

    const qint64 now = s.clock.nowMs();
    const json::object answer{
        {"uid", "peer"}, {"nickname", "Ann"}, {"avatar", "https://cdn.example.test/ann.png"}, {"updated_at_ms", now}};
    const ChatUserProfile profile = ChatUserProfile::fromJson(answer, now);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // As the profile answer's own path does: applied, then announced.
    QVERIFY(s.mp().store().applyProfilesToConversationAndMessages({{QStringLiteral("peer"), profile}}, conv));
    s.mp().notifyListeners();
    model->flush();
    QVERIFY(changed.count() > 1);  // the renamed rows come as several runs
    for (const Shown &row : shown) {
      QVERIFY(row.state);
      const Message &record = model->at(row.row);
      QVERIFY2(row.state->message().isSameInstance(record), qPrintable(QStringLiteral("row %1").arg(row.row)));
      QCOMPARE(record->senderName, record->isMe ? QString() : QStringLiteral("Ann"));
      QCOMPARE(row.state->avatarUrl(), row.state->actions()->avatarFor(record));
      QCOMPARE(row.took->count(), record->isMe ? 0 : 1);
    }
  }

  // Scrolling a history of every row kind: the list reuses its row items, each only ever
  // for rows of one kind (so its content is rebound, not built again), and every row in view
  // shows its own message.
  void scrollingReusesRowsOfTheirOwnKind() {
    Workspace s({.conversations = 3, .messages = 6});
    QVERIFY(s.openedAtEnd());
    QVERIFY(openQuietly(s, s.mp().selectedConversationId()));
    replaceHistory(s, message_rows_sample::build(240, s.clock.nowMs() + 86'400'000));
    QVERIFY(s.openedAtEnd());
    MessageListModel *model = s.mp().messageModel();
    QVERIFY(model->count() >= 240);
    QQuickItem *list = s.list();
    s.scrollBy(300);
    QHash<QQuickItem *, QSet<QString>> kindsOf;
    QList<QPointer<QQuickItem>> items;
    QSet<QString> kindsSeen;
    for (int step = 0; step < 400 && list->property("contentY").toDouble() > list->property("originY").toDouble() + 1;
         ++step) {
      list->setProperty("contentY", std::max(list->property("originY").toDouble(),
                                             list->property("contentY").toDouble() - 240));
      s.flush();
      const double top = list->property("contentY").toDouble(), bottom = top + list->height();
      for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (!row->isVisible() || !row->property("messageId").isValid()) continue;
        if (row->y() + row->height() < top || row->y() > bottom) continue;
        const int index = row->property("index").toInt();
        const QString kind = model->data(model->index(index), MessageListModel::RowKindRole).toString();
        QCOMPARE(kind, message_row::rowKind(model->rows().at(index)));
        QCOMPARE(row->property("messageId").toString(), model->rows().at(index)->id);
        QCOMPARE(row->objectName(), QStringLiteral("chatMessageRow_") + model->rows().at(index)->id);
        if (!kindsOf.contains(row)) items << QPointer<QQuickItem>(row);
        kindsOf[row] << kind;
        kindsSeen << kind;
      }
    }
    QVERIFY2(kindsSeen.size() >= 6, qPrintable(QStringList(kindsSeen.values()).join(',')));
    for (auto it = kindsOf.cbegin(); it != kindsOf.cend(); ++it)
      QVERIFY2(it.value().size() == 1, qPrintable(QStringList(it.value().values()).join(',')));
    // Far fewer items than rows: the list reused them, and let none go on the way.
    QVERIFY2(items.size() < 80, qPrintable(QString::number(items.size())));
    for (const QPointer<QQuickItem> &item : items) QVERIFY(item);
  }

  // Texts sent one after another, each answered at once: every own row shows the status the
  // chat core holds for its message, at the end, after the list made its rows again on the
  // way up and back down, and after the conversation was opened again; and the texts stand
  // in the order they were sent.
  void sentRowsShowTheCoresStatusWhenMadeAgain() {
    Workspace s({.conversations = 3, .messages = 40});
    QVERIFY(s.openedAtEnd());
    const QString conv = s.mp().selectedConversationId();
    QVERIFY(openQuietly(s, conv));
    QStringList texts;
    for (int i = 1; i <= 6; ++i) {
      texts << QStringLiteral("sent text %1").arg(i);
      auto out = run(s.mp().sendMessage(s.account, texts.last(), conv));
      QVERIFY(chatstore::settled(out));
      QCOMPARE(out->value.value_or(MessageStatus::failed), MessageStatus::sent);
      settle(s);
    }
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(conv); }, 10'000));
    s.clock.advance(45'000);
    settle(s);
    QVERIFY(s.openedAtEnd());
    QCOMPARE(ownTexts(s, texts), texts);
    for (const Message &m : s.mp().messageModel()->rows())
      if (texts.contains(m->content)) QCOMPARE(messageStatusName(m->status), QStringLiteral("sent"));
    QVERIFY2(ownRowsDisagreeing(s).isEmpty(), qPrintable(ownRowsDisagreeing(s)));

    // Up and back as the operator drags, then to the oldest row and back: the rows are made
    // again or handed on from the list's pool.
    QQuickItem *list = s.list();
    for (int round = 0; round < 3; ++round) {
      s.scrollBy(700 + 300 * round);
      QVERIFY2(ownRowsDisagreeing(s).isEmpty(), qPrintable(QStringLiteral("up %1: ").arg(round) + ownRowsDisagreeing(s)));
      s.scrollBy(-(700 + 300 * round));
      QVERIFY2(ownRowsDisagreeing(s).isEmpty(), qPrintable(QStringLiteral("down %1: ").arg(round) + ownRowsDisagreeing(s)));
      QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
      settle(s);
      QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
      settle(s);
      QVERIFY2(ownRowsDisagreeing(s).isEmpty(), qPrintable(QStringLiteral("round %1: ").arg(round) + ownRowsDisagreeing(s)));
    }
    // Another conversation, then this one again.
    QString other;
    for (const auto &c : s.w.demo.conversations(s.account.toLongLong()))
      if (c.id != conv) other = c.id;
    QVERIFY(openQuietly(s, other));
    QVERIFY(openQuietly(s, conv));
    QVERIFY(s.openedAtEnd());
    QCOMPARE(ownTexts(s, texts), texts);
    QVERIFY2(ownRowsDisagreeing(s).isEmpty(), qPrintable(QStringLiteral("reopened: ") + ownRowsDisagreeing(s)));
  }

  // Texts typed while earlier sends are still open: each text stands where it was sent, and
  // every row shows its message's status as the chat core holds it.
  void textsSentWhileOthersAreOpenKeepTheirOrder() {
    Workspace s({.conversations = 3, .messages = 40});
    QVERIFY(s.openedAtEnd());
    const QString conv = s.mp().selectedConversationId();
    QVERIFY(openQuietly(s, conv));
    QStringList texts;
    std::vector<std::shared_ptr<authtest::Outcome<MessageStatus>>> outs;
    for (int i = 1; i <= 7; ++i) {
      texts << QStringLiteral("open text %1").arg(i);
      outs.push_back(run(s.mp().sendMessage(s.account, texts.last(), conv)));
      if (i % 2 == 0) s.flush();
      s.clock.advance(400);
    }
    for (const auto &out : outs) QVERIFY(chatstore::settled(out));
    QVERIFY(s.w.until([&] { return !s.mp().isConversationHistoryLoading(conv); }, 10'000));
    settle(s);
    QVERIFY(s.openedAtEnd());
    QVERIFY2(ownRowsDisagreeing(s).isEmpty(), qPrintable(ownRowsDisagreeing(s)));
    QCOMPARE(ownTexts(s, texts), texts);
    QQuickItem *list = s.list();
    s.scrollBy(900);
    s.scrollBy(-900);
    QVERIFY2(ownRowsDisagreeing(s).isEmpty(), qPrintable(QStringLiteral("dragged: ") + ownRowsDisagreeing(s)));
    QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
    settle(s);
    QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
    settle(s);
    QCOMPARE(ownTexts(s, texts), texts);
    QVERIFY2(ownRowsDisagreeing(s).isEmpty(), qPrintable(ownRowsDisagreeing(s)));
  }

  // Rows of the same sender after each other show a gap in place of the avatar.
  void aRepeatedSenderShowsTheGap() {
    Workspace s({.conversations = 3, .messages = 12});
    QVERIFY(openQuietly(s, s.mp().selectedConversationId()));
    const qint64 t = s.clock.nowMs();
    replaceHistory(s, {message("9300000000000000001", "a", t - 3000, false), message("9300000000000000002", "b", t - 2000, false),
                       message("9300000000000000003", "c", t - 1000, true)});
    QVERIFY(s.openedAtEnd());
    // By id: the conversation's cached list may keep a row of its own before them.
    auto avatarShown = [&](const char *id) {
      QQuickItem *row = itemAtIndex(s.list(), s.mp().messageModel()->indexOfId(QString::fromLatin1(id)));
      auto *bubble = row ? qmltest::find<QQuickItem>(row, "chatMessageBubble") : nullptr;
      return bubble ? QVariant(bubble->property("showAvatar").toBool()) : QVariant();
    };
    QCOMPARE(avatarShown("9300000000000000002"), QVariant(false));
    QCOMPARE(avatarShown("9300000000000000003"), QVariant(true));
  }

  void aDoubleTapLikesACustomerMessageOnce() {
    Workspace s({.conversations = 3, .messages = 12});
    QVERIFY(openQuietly(s, s.mp().selectedConversationId()));
    MessageListModel *model = s.mp().messageModel();
    int peer = -1;
    for (int i = model->count() - 1; i >= 0 && peer < 0; --i)
      if (!model->at(i)->isMe && message_row::canReply(model->at(i)) && model->at(i).tail().reactions.isEmpty())
        peer = i;
    QVERIFY(peer >= 0);
    QMetaObject::invokeMethod(s.list(), "positionViewAtIndex", Q_ARG(int, peer), Q_ARG(int, 1));
    s.flush();
    QQuickItem *row = itemAtIndex(s.list(), peer);
    QVERIFY(row);
    auto *bubble = qmltest::find<QQuickItem>(row, "chatMessageBubble");
    auto *state = bubble->property("rowState").value<MessageRowState *>();
    const QString reaction = s.w.api(QStringLiteral("/cs-workstation/chat/reaction"));
    QCOMPARE(s.w.server.requestsTo(reaction, QStringLiteral("POST")).size(), 0);
    QVERIFY(QMetaObject::invokeMethod(state, "doubleTapLike"));
    QVERIFY(state->showDoubleTapHeart());
    QVERIFY(s.w.until([&] { return s.w.server.requestsTo(reaction, QStringLiteral("POST")).size() == 1; }));
    s.clock.advance(MessageRowState::kDoubleTapHeartMs);
    QVERIFY(!state->showDoubleTapHeart());
  }

  void aRequestNoticeApprovesTheRequest() {
    RequestConversation request(true);
    Workspace &s = *request.s;
    QVERIFY(openQuietly(s, request.id));
    const qint64 t = s.clock.nowMs();
    replaceHistory(s, {message("9300000000000000001", "hello?", t - 2000, false),
                       message("9300000000000000002", "[消息请求] 你收到了一位陌生用户的消息", t - 1000, false,
                               MessageType::system)});
    QVERIFY(s.openedAtEnd());
    QTRY_VERIFY(s.shown("requestApproveButton"));
    QVERIFY(s.shown("requestDeleteButton"));
    QVERIFY(!s.shown("requestNote"));
    QCOMPARE(s.text("systemNoticeLabel"), QStringLiteral("消息请求"));
    QCOMPARE(s.text("systemNoticeBody"), QStringLiteral("你收到了一位陌生用户的消息"));

    const QString approve = s.w.api(QStringLiteral("/accounts/messages/conversation-requests/approve"));
    QVERIFY(QMetaObject::invokeMethod(s.quick("requestApproveButton"), "clicked"));
    // A second press while the first runs finds the button disabled and sends nothing.
    QVERIFY(!s.quick("requestApproveButton")->isEnabled());
    QVERIFY(QMetaObject::invokeMethod(s.find("systemNoticeCard")->property("rowState").value<QObject *>(),
                                      "approveRequest"));
    QVERIFY(s.w.until([&] { return s.toasts().message() == QStringLiteral("已批准该消息请求"); }, 10'000));
    QCOMPARE(s.w.server.requestsTo(approve, QStringLiteral("POST")).size(), 1);
  }

  void aRequestWithoutSecUidOffersOnlyDeletionWithConfirmation() {
    RequestConversation request(false);
    Workspace &s = *request.s;
    QVERIFY(openQuietly(s, request.id));
    replaceHistory(s, {message("9300000000000000002", "Lina sent you a message request", s.clock.nowMs(), false,
                               MessageType::system)});
    QVERIFY(s.openedAtEnd());
    QTRY_VERIFY(s.shown("requestDeleteButton"));
    QVERIFY(!s.shown("requestApproveButton"));
    QVERIFY(s.shown("requestNote"));
    QCOMPARE(s.text("requestNote"),
             QStringLiteral("当前会话缺少 sec_uid，仅支持删除请求。如需批准，请先刷新会话列表。"));

    const QString remove = s.w.api(QStringLiteral("/accounts/messages/conversation-requests/delete"));
    DialogHelper &dialogs = DialogHelper::of(*s.w.runtime);
    auto answerLast = [&](const char *choice) {
      const QVariantList open = dialogs.dialogs();
      QVERIFY(!open.isEmpty());
      const QVariantMap d = open.last().toMap();
      QCOMPARE(d.value("title").toString(), QStringLiteral("删除消息请求"));
      QVERIFY(d.value("content").toString().startsWith(QStringLiteral("删除后将拒绝这条来自")));
      dialogs.answer(d.value("id").toInt(), QString::fromLatin1(choice));
    };
    // Cancelled: nothing sent, the button usable again.
    QVERIFY(QMetaObject::invokeMethod(s.quick("requestDeleteButton"), "clicked"));
    QTRY_COMPARE(dialogs.dialogs().size(), 1);
    answerLast("cancel");
    s.flush();
    QCOMPARE(s.w.server.requestsTo(remove, QStringLiteral("POST")).size(), 0);
    QVERIFY(s.quick("requestDeleteButton")->isEnabled());
    // Confirmed: the request goes.
    QVERIFY(QMetaObject::invokeMethod(s.quick("requestDeleteButton"), "clicked"));
    QTRY_COMPARE(dialogs.dialogs().size(), 1);
    answerLast("confirm");
    QVERIFY(s.w.until([&] { return s.toasts().message() == QStringLiteral("已删除该消息请求"); }, 10'000));
    QCOMPARE(s.w.server.requestsTo(remove, QStringLiteral("POST")).size(), 1);
  }

  // Rows in the list's cache above its view (a video card's play disc, a picture's reload
  // button) draw none of their icons over the conversation header: the strip of the window
  // just above the list is the same wherever the list stands.
  void noRowDrawsOverTheHeader() {
    Workspace s({.conversations = 3, .messages = 6});
    QVERIFY(openQuietly(s, s.mp().selectedConversationId()));
    replaceHistory(s, message_rows_sample::build(80, s.clock.nowMs() + 86'400'000));
    QVERIFY(s.openedAtEnd());
    QQuickItem *list = s.list();
    QTest::mouseMove(s.quickWindow, QPoint(2, 2));
    const QPointF top = list->mapToScene(QPointF(0, 0));
    const QRect strip(int(top.x()), int(top.y()) - 40, int(list->width()), 40);
    QVERIFY(strip.top() >= 0);
    const int count = list->property("count").toInt();
    QImage first;
    for (int screen = 0; screen <= 8; ++screen) {
      for (int again = 0; again < 2; ++again) {
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, count - 1 - 8 * screen),
                                          Q_ARG(int, 1 /* ListView.Beginning */)));
        s.flush();
      }
      const QImage header = s.quickWindow->grabWindow().copy(strip);
      if (first.isNull()) {
        first = header;
        continue;
      }
      int differ = 0;
      for (int y = 0; y < header.height(); ++y)
        for (int x = 0; x < header.width(); ++x)
          if (header.pixel(x, y) != first.pixel(x, y)) ++differ;
      QVERIFY2(differ == 0, qPrintable(QStringLiteral("screen %1: %2 pixels of the header strip differ")
                                           .arg(screen)
                                           .arg(differ)));
    }
  }

  // Pictures of the message list over a history of every row kind, at its end and scrolled
  // up screen by screen, with a customer row's double-tap heart, light and dark, into
  // $RAVOVOD_SHOTS_DIR: a change to the rows is compared picture by picture.
  void rowPictures() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    Workspace s({.conversations = 3, .messages = 6});
    QVERIFY(openQuietly(s, s.mp().selectedConversationId()));
    replaceHistory(s, message_rows_sample::build(80, s.clock.nowMs() + 86'400'000));
    QVERIFY(s.openedAtEnd());
    auto *theme = s.w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    QQuickItem *list = s.list();
    QTest::mouseMove(s.quickWindow, QPoint(2, 2));
    // Every row in the list drawn as it rests: no entry animation or heart still on its way.
    auto rowsAtRest = [&] {
      for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        auto *bubble = qmltest::find<QQuickItem>(row, "chatMessageBubble");
        if (bubble && row->isVisible() && (bubble->opacity() != 1.0 || bubble->scale() != 1.0)) return false;
        auto *heart = qmltest::find<QQuickItem>(row, "messageDoubleTapHeart");
        if (heart && heart->isVisible() && (heart->opacity() != 1.0 || heart->scale() != 1.0)) return false;
      }
      return true;
    };
    auto shot = [&](const QString &name) {
      s.flush();
      QTRY_VERIFY_WITH_TIMEOUT(rowsAtRest(), 10'000);
      s.flush();
      QVERIFY(s.quickWindow->grabWindow().save(QStringLiteral("%1/%2.png").arg(dir, name)));
    };
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      theme->setMode(mode);
      s.clock.advance(1000);
      // Each screen starts at a row of its own (the list's own positioning: the same rows in
      // the same places, whatever the list estimated for the rows it has not made).
      const int count = list->property("count").toInt();
      for (int screen = 0; screen <= 8; ++screen) {
        // Once more when the rows it made have their heights.
        for (int again = 0; again < 2; ++again) {
          QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, count - 1 - 8 * screen),
                                            Q_ARG(int, 1 /* ListView.Beginning */)));
          s.flush();
        }
        shot(QStringLiteral("rows-%1-").arg(screen) + mode);
      }
      // The heart of a double tap on the lowest customer row in view.
      MessageRowState *liked = nullptr;
      double likedY = -1;
      for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        auto *bubble = qmltest::find<QQuickItem>(row, "chatMessageBubble");
        auto *state = bubble && row->isVisible() ? bubble->property("rowState").value<MessageRowState *>() : nullptr;
        const double y = row->y() - list->property("contentY").toDouble();
        if (state && !state->isMe() && !state->isNotice() && y > 0 && y < list->height() - 150 && row->y() > likedY) {
          liked = state;
          likedY = row->y();
        }
      }
      QVERIFY(liked);
      QVERIFY(QMetaObject::invokeMethod(liked, "doubleTapLike"));
      QVERIFY(liked->showDoubleTapHeart());
      shot(QStringLiteral("rows-heart-") + mode);
      s.clock.advance(MessageRowState::kDoubleTapHeartMs);
      QTRY_VERIFY(!qmltest::find<QQuickItem>(list, "messageDoubleTapHeart") ||
                  !qmltest::find<QQuickItem>(list, "messageDoubleTapHeart")->isVisible());
    }
  }
};

QTEST_MAIN(MessageRowsLiveTest)
#include "tst_message_rows_live.moc"
