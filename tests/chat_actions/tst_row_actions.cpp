// The chat pane's row actions against the stand-in: recall and delete behind their
// confirmations, the reply target (refused for an unsynced row, cleared by a send, a recall or
// another conversation), verify of a send the backend left open, resend and appeal of a blocked message with their refusals, and the
// heart's failure text.
#include "pane_fixture.h"

using namespace actionstest;

// Runs the actions of a message row against the scripted backend and checks three sides of each:
// what the operator is told, which requests went out, and what the row or the reply target is
// afterwards. A test usually sends a message or picks an existing one, acts through the row's
// state object, answers a dialog if one opens, then waits for a toast or a row state. Scripted
// replies and permission changes must be in place before the action they are meant to affect.
// Request and toast counts are compared with a baseline wherever earlier steps may have raised
// them.
class RowActionsTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- recall and delete ----
  void recallAndDeleteAskFirstAndReportTheOutcome_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QByteArray>("reply");  // scripted refusal; empty: the stand-in's answer
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("toast");     // "" = none
    QTest::addColumn<bool>("rowChanged");
    QTest::newRow("recall cancelled") << "recall" << "cancel" << QByteArray() << 200 << "" << false;
    QTest::newRow("recall beside the dialog") << "recall" << "dismiss" << QByteArray() << 200 << "" << false;
    QTest::newRow("recall") << "recall" << "confirm" << QByteArray() << 200 << "消息已撤回" << true;
    // This refusal comes with status 200 and is told by the body's ok being false, while the
    // failing delete below comes as a 500 with just an error text. Both must end in a toast with
    // the backend's reason after the action's own prefix.
    QTest::newRow("recall refused") << "recall" << "confirm" << QByteArray(R"({"ok":false,"error":"已超过撤回时限"})")
                                    << 200 << "撤回失败：已超过撤回时限" << false;
    QTest::newRow("delete cancelled") << "delete" << "cancel" << QByteArray() << 200 << "" << false;
    QTest::newRow("delete") << "delete" << "confirm" << QByteArray() << 200 << "消息已删除" << true;
    QTest::newRow("delete fails") << "delete" << "confirm" << QByteArray(R"({"error":"数据库不可用"})") << 500
                                  << "删除失败：数据库不可用" << false;
  }
  void recallAndDeleteAskFirstAndReportTheOutcome() {
    QFETCH(QString, action);
    QFETCH(QString, choice);
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, toast);
    QFETCH(bool, rowChanged);
    Pane p;
    const QString id = p.sendOwn(QStringLiteral("take me back"));
    QVERIFY(!id.isEmpty());
    const char *path = action == "recall" ? "/cs-workstation/chat/recall" : "/cs-workstation/chat/message/delete";
    if (!reply.isEmpty())
      p.s->w.server.script("POST", p.s->w.api(QString::fromLatin1(path)),
                           devbackend::Reply::json(status, bj::parse(reply.toStdString())), 1);
    MessageRowState *row = p.row(id);
    QVERIFY(row);
    // Taken after the send, so that a toast from the send itself is not mistaken for one from the
    // action.
    const int toastsBefore = p.toasts().sequence();
    row->perform(action);
    // The answered dialog's data is returned, which lets its title and danger flag be checked
    // after it has been dealt with.
    const QVariantMap dialog = p.answerLast(choice);
    QCOMPARE(dialog.value("title").toString(),
             action == "recall" ? QStringLiteral("撤回这条消息？") : QStringLiteral("删除这条消息？"));
    QCOMPARE(dialog.value("danger").toBool(), true);
    // Cancel and dismiss must not reach the backend at all: after the flushes there is no request
    // to the endpoint and no new toast.
    if (toast.isEmpty()) {
      for (int i = 0; i < 5; ++i) p.s->flush();
      QCOMPARE(p.requests(path), 0);
      QCOMPARE(p.toasts().sequence(), toastsBefore);
    } else {
      QVERIFY2(p.toastIs(toast), qPrintable(p.toasts().message()));
      // One request even when the backend refuses, so a refusal is not retried behind the
      // operator's back.
      QCOMPARE(p.requests(path), 1);
    }
    // The row is what the backend says it is.
    if (!rowChanged)
      QVERIFY(p.rowBecomes(id, [](const std::optional<Message> &m) { return m && (*m)->type == MessageType::text; }));
    else if (action == "recall")
      QVERIFY(p.rowBecomes(id, [](const std::optional<Message> &m) { return m && (*m)->type == MessageType::recalled; }));
    else QVERIFY(p.rowBecomes(id, [](const std::optional<Message> &m) { return !m; }));
  }

  // ---- reply ----
  void replyIsRefusedForAnUnsyncedRowAndEndsWithTheSendOrItsMessage() {
    Pane p;
    const QString peer = p.newest(false);
    QVERIFY(!peer.isEmpty());
    MessageRowState *row = p.row(peer);
    QVERIFY(row);
    row->perform("reply");
    QTRY_COMPARE(p.s->ws->replyTargetId(), peer);
    QVERIFY(p.s->shown("chatComposerReply"));

    // A row still carrying its client id cannot be quoted; the chosen reply stays.
    MessageFields f;
    // The message is built by hand and never put in the model. It has no row to act through, so
    // the action object is taken from the list's parent item and called directly.
    f.id = QStringLiteral("5b0c3a1e-8f0a-4b7e-9f57-2d7d3f0e9a11");
    f.senderId = QStringLiteral("me");
    f.content = QStringLiteral("optimistic");
    f.isMe = true;
    f.status = MessageStatus::pending;
    f.timestampMs = p.s->clock.nowMs();
    auto *actions = p.s->list()->parentItem()->property("rowActions").value<MessageRowActions *>();
    QVERIFY(actions);
    actions->reply(Message(f));
    QVERIFY(p.toastIs(QStringLiteral("该消息尚未同步完成，暂不能回复")));
    QCOMPARE(p.toasts().kind(), QStringLiteral("warning"));
    // The refusal must not touch the target chosen before: it is still the peer's message, ready
    // for the send that follows.
    QCOMPARE(p.s->ws->replyTargetId(), peer);

    // Recalling another message leaves it; the send that answers it ends it and carries it.
    const auto finished = run(p.s->composer()->send(QStringLiteral("answer")));
    QVERIFY(p.s->w.until([&] { return finished->settled; }, 15'000));
    QVERIFY(finished->value);
    // An outcome other than Failed is enough here; the reply target has to be empty once the send
    // has settled.
    QVERIFY(finished->value->outcome != SendOutcome::Failed);
    QCOMPARE(p.s->ws->replyTargetId(), QString());
    QString own;
    // The sent message is found by its text, searching from the newest row backwards, since its id
    // is not known in advance. Each attempt flushes first so that the row can appear.
    QVERIFY(p.s->w.until([&] {
      p.s->flush();
      for (int i = p.model().count() - 1; i >= 0 && own.isEmpty(); --i)
        if (p.model().at(i)->content == QLatin1String("answer")) own = p.model().at(i)->id;
      return !own.isEmpty();
    }, 15'000));
    // The answer quotes the message.
    const Message answer = p.model().at(p.model().indexOfId(own));
    QVERIFY(answer.tail().replyTo);
    row = p.row(peer);
    row->perform("reply");
    QTRY_COMPARE(p.s->ws->replyTargetId(), peer);
    // The target is the peer's message while the operator's own answer is recalled. Only the
    // quoted message's removal may end the reply, so the target has to survive this.
    p.row(own)->perform("recall");
    p.answerLast("confirm");
    QVERIFY(p.toastIs(QStringLiteral("消息已撤回")));
    QCOMPARE(p.s->ws->replyTargetId(), peer);

    // Recalling the answered message ends the reply (the stand-in takes a recall of any row).
    p.row(peer)->perform("delete");
    // The quoted message itself is removed here, through the delete action. With it gone, the
    // target is cleared and the composer's reply strip is hidden.
    p.answerLast("confirm");
    QVERIFY(p.toastIs(QStringLiteral("消息已删除")));
    QCOMPARE(p.s->ws->replyTargetId(), QString());
    QVERIFY(!p.s->shown("chatComposerReply"));
  }

  void aReplyDoesNotFollowToAnotherConversation() {
    Pane p;
    const QString peer = p.newest(false);
    p.row(peer)->perform("reply");
    QTRY_COMPARE(p.s->ws->replyTargetId(), peer);
    // Cancelling is checked on its own first. The reply is then chosen again, so that the later
    // empty target can come only from changing the conversation.
    p.s->ws->cancelReply();
    QCOMPARE(p.s->ws->replyTargetId(), QString());
    p.row(peer)->perform("reply");
    QTRY_COMPARE(p.s->ws->replyTargetId(), peer);
    const auto &conversations = p.s->w.demo.conversations(p.account.toLongLong());
    QString other;
    // Takes the last conversation of the account that is not the open one, so the fixture needs at
    // least two.
    for (const auto &c : conversations)
      if (c.id != p.conversation) other = c.id;
    p.s->mp().openListConversation(other);
    QVERIFY(p.s->w.until([&] { return p.s->ws->conversationId() == other; }, 10'000));
    // Compared at once, without polling: the target must already be gone when the new conversation
    // is seen as open, or a quick send could quote a message from the old one.
    QCOMPARE(p.s->ws->replyTargetId(), QString());
  }

  // ---- verify: a send whose outcome the backend left open is checked on demand ----
  void verifyAsksTheBackendAndSettlesTheRow() {
    Pane p;
    devbackend::ChatWriteAnswer open;
    open.resultUnknown = true;
    open.store = false;  // the backend never kept it: its send-attempt record says so
    p.s->w.demo.chatWrites.echoSends = false;
    p.s->w.demo.chatWrites.answer = [open](const QString &endpoint,
                                           const devbackend::Request &) -> std::optional<devbackend::ChatWriteAnswer> {
      if (endpoint == QLatin1String("send")) return open;
      return std::nullopt;
    };
    const QString id = p.sendOwn(QStringLiteral("was it delivered?"));
    QVERIFY(!id.isEmpty());
    // Either state is accepted as open, since the row may still be pending when it is looked at.
    // What matters is that verify is offered.
    QVERIFY(p.rowBecomes(id, [](const std::optional<Message> &m) {
      return m && ((*m)->status == MessageStatus::unknown || (*m)->status == MessageStatus::pending);
    }));
    MessageRowState *row = p.row(id);
    QVERIFY(row && row->hasVerify());
    row->verify();
    // The backend has no stored message to confirm, so verify settles the row as failed instead of
    // leaving it open.
    QVERIFY(p.rowBecomes(id, [](const std::optional<Message> &m) { return m && (*m)->status == MessageStatus::failed; }));
  }

  // ---- resend and appeal of a blocked message ----
  void resendOfABlockedMessageReportsTheBackendsVerdict() {
    Pane p;
    const QString id = p.sendOwn(QStringLiteral("promo [risk]"));
    QVERIFY(!id.isEmpty());
    MessageRowState *row = p.row(id);
    QVERIFY(row && row->hasResend());
    row->resend();
    QVERIFY(p.s->w.until([&] { return p.toasts().kind() == QLatin1String("error"); }, 15'000));
    QVERIFY(!p.toasts().message().isEmpty());
    // Resending a message that is blocked again must not make the row look delivered.
    QCOMPARE(p.model().at(p.model().indexOfId(id))->status, MessageStatus::failed);
  }

  // Resend chosen on a message the recipient refused: nothing is sent, a toast says why.
  void resendOfARefusedMessageSaysWhy() {
    Pane p;
    p.s->w.server.script("POST", p.s->w.api(QStringLiteral("/tiktok-client/message/send")),
                         devbackend::Reply::json(422, bj::object{{"ok", false},
                                                                 {"error", "对方已关闭私信"},
                                                                 {"error_code", 7202},
                                                                 {"delivery_state", "failed"}}),
                         1);
    const QString id = p.sendOwn(QStringLiteral("closed inbox"));
    QVERIFY(!id.isEmpty());
    QVERIFY(p.rowBecomes(id, [](const std::optional<Message> &m) { return m && (*m)->status == MessageStatus::failed; }));
    MessageRowState *row = p.row(id);
    // This failed row offers no resend, unlike the one blocked for its content in the test above.
    // The action is therefore asked for by name, which shows that the handler refuses by itself
    // and does not rely on the button being absent.
    QVERIFY(row && !row->hasResend());
    // The refused send is already in this count, so the comparison at the end shows whether the
    // resend added another.
    const int sends = p.requests("/tiktok-client/message/send");
    const int toastsBefore = p.toasts().sequence();
    row->perform(QStringLiteral("resend"));
    // Checked without a wait: the refusal is decided locally and its toast is raised before
    // perform returns.
    QVERIFY(p.toasts().sequence() > toastsBefore);
    QCOMPARE(p.toasts().kind(), QStringLiteral("warning"));
    QVERIFY2(p.toasts().message().startsWith(QStringLiteral("无法重发")), qPrintable(p.toasts().message()));
    QCOMPARE(p.requests("/tiktok-client/message/send"), sends);
  }

  void withoutTheSendPermissionResendAndAppealAreRefusedBeforeAnythingIsSent() {
    Pane p;
    const QString id = p.sendOwn(QStringLiteral("promo [risk]"));
    QVERIFY(!id.isEmpty());
    // Counts posts to the appeal endpoint. The same count at the end shows that the refused appeal
    // sent nothing.
    const int sends = p.s->w.server.requestsTo(p.s->w.api(QStringLiteral("/cs-workstation/chat/appeal")), "POST").size();
    p.s->setPermissions(Options().denied + QStringList{QStringLiteral("can_send_messages")});
    // The new permissions reach the session with some delay, and acting before they do would test
    // the permitted path.
    QTRY_VERIFY(!p.s->auth().canSendMessages());
    p.row(id)->resend();
    // This refusal goes to the pane's tip, not to a toast. Resend and appeal have different
    // wording, so the second wait cannot be satisfied by the tip left from the first.
    QTRY_COMPARE(p.s->ws->tipText(), QStringLiteral("当前客服账号没有发送消息权限"));
    QVERIFY(p.s->ws->tipIsError());
    QVERIFY(p.s->shown("chatActionTip"));
    p.row(id)->appeal();
    QTRY_COMPARE(p.s->ws->tipText(), QStringLiteral("当前客服账号没有提交申诉的权限"));
    QVERIFY(p.dialogs().dialogs().isEmpty());
    QCOMPARE(p.requests("/cs-workstation/chat/appeal"), sends);
  }

  void appealOpensTheDialogThenThanksTheOperator() {
    Pane p;
    // Nothing to appeal yet.
    p.s->ws->appealLatestFailed();
    QVERIFY(p.toastIs(QStringLiteral("当前没有可申诉的失败消息，请重新发送以复现内容风控。")));
    const QString older = p.sendOwn(QStringLiteral("promo [risk] one"));
    // One second on the fixture's clock separates the two messages, so that which is the newest
    // does not depend on how fast the test runs.
    p.s->clock.advance(1000);
    const QString newer = p.sendOwn(QStringLiteral("promo [risk] two"));
    QVERIFY(!older.isEmpty() && !newer.isEmpty());
    // The composer's appeal takes the newest.
    p.s->ws->appealLatestFailed();
    QVERIFY(p.s->w.until([&] { return !p.dialogs().dialogs().isEmpty(); }, 10'000));
    // The dialog entry carries its panel as an object, which is cast to the appeal dialog so that
    // the blocked text can be read and the appeal submitted without clicks.
    auto *dialog = qobject_cast<DeliveryAppealDialog *>(
        p.dialogs().dialogs().last().toMap().value("panel").value<QObject *>());
    QVERIFY(dialog);
    // The quoted text proves which of the two failed messages was picked.
    QCOMPARE(dialog->property("blockedText").toString(), QStringLiteral("promo [risk] two"));
    dialog->submit();
    QVERIFY(p.toastIs(QStringLiteral("申诉已提交，平台将进行审核；审核期间请勿重复发送相同内容")));
    // The row learns of the appeal separately from the toast, so its status is awaited as well.
    QVERIFY(p.rowBecomes(newer, [](const std::optional<Message> &m) {
      return m && m->tail().appealStatus == QLatin1String("submitted");
    }));
    // Under review: the row offers no appeal, and the handler says so when asked anyway.
    QVERIFY(!p.row(newer)->hasAppeal());
    p.s->ws->appealMessage(newer);
    QVERIFY(p.toastIs(QStringLiteral("该消息当前不支持申诉，请刷新会话后重试")));
    // The row's own button: cancelled, nothing said.
    const int before = p.toasts().sequence();
    p.row(older)->appeal();
    QVERIFY(p.s->w.until([&] { return !p.dialogs().dialogs().isEmpty(); }, 10'000));
    p.answerLast("cancel");
    for (int i = 0; i < 5; ++i) p.s->flush();
    QCOMPARE(p.toasts().sequence(), before);
    // Cancelling leaves the older message without an appeal status.
    QVERIFY(p.model().at(p.model().indexOfId(older)).tail().appealStatus.isEmpty());
  }

  // ---- heart ----
  void aFailedHeartDropsEveryLeadingMarker() {
    Pane p;
    const QString peer = p.newest(false);
    // The error text carries a technical marker in front of the readable part. The checks below
    // want the marker gone and the readable part kept.
    p.s->w.server.script("POST", p.s->w.api(QStringLiteral("/cs-workstation/chat/reaction")),
                         devbackend::Reply::json(500, bj::object{{"error", "Exception: 服务繁忙"}}), -1);
    p.row(peer)->toggleReaction();
    QVERIFY(p.s->w.until([&] { return p.toasts().kind() == QLatin1String("error"); }, 15'000));
    QVERIFY2(!p.toasts().message().contains(QStringLiteral("Exception: ")), qPrintable(p.toasts().message()));
    QVERIFY(p.toasts().message().contains(QStringLiteral("服务繁忙")));
    // The heart the backend refused is not shown.
    QTRY_VERIFY(!p.row(peer)->reactedByMe());
  }

};

QTEST_MAIN(RowActionsTest)
#include "tst_row_actions.moc"
