// The chat pane's row and composer actions against the stand-in: recall and delete behind
// their confirmations, the reply target (refused for an unsynced row, cleared by a send, a
// recall or another conversation), resend and appeal of a blocked message with their
// refusals, the heart's failure text, and picked pictures, audio files and shared videos with
// their size limits and composer feedback.
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "../chat_workspace/workspace_fixture.h"
#include "core/providers/messages/message_list_model.h"
#include "core/utils/dialog_helper.h"
#include "features/chat/widgets/dialogs/delivery_appeal_dialog.h"
#include "features/chat/widgets/message_bubble/message_row_state.h"

using namespace workspacetest;
namespace bj = boost::json;

namespace {

QQuickItem *itemAtIndex(QQuickItem *list, int index) {
  QQuickItem *item = nullptr;
  QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
  return item;
}

// A workspace with its first conversation open, at its end, history loaded.
struct Pane {
  std::unique_ptr<Workspace> s;
  QString conversation, account;
  explicit Pane(const QStringList &extraDenied = {}) {
    Options o;
    o.conversations = 3;
    o.messages = 8;
    o.denied += extraDenied;
    s = std::make_unique<Workspace>(o);
    if (!s->openedAtEnd()) qFatal("conversation did not open");
    conversation = s->mp().selectedConversationId();
    if (!s->w.until([&] { return !s->mp().isConversationHistoryLoading(conversation); }, 10'000))
      qFatal("history did not load");
    for (int i = 0; i < 10; ++i) s->flush();
    account = s->ws->paneAccountId();
  }
  MessageListModel &model() { return *s->mp().messageModel(); }
  DialogHelper &dialogs() { return DialogHelper::of(*s->w.runtime); }
  ToastHelper &toasts() { return s->toasts(); }

  // The state object of the row showing `id` (brought into view first).
  MessageRowState *row(const QString &id) {
    const int index = model().indexOfId(id);
    if (index < 0) return nullptr;
    QMetaObject::invokeMethod(s->list(), "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
    s->flush();
    QQuickItem *item = itemAtIndex(s->list(), model().indexOfId(id));
    auto *bubble = item ? qmltest::find<QQuickItem>(item, "chatMessageBubble") : nullptr;
    return bubble ? bubble->property("rowState").value<MessageRowState *>() : nullptr;
  }
  // The newest row of the operator's own, or of the customer's, with a backend id.
  QString newest(bool own) {
    for (int i = model().count() - 1; i >= 0; --i) {
      const Message &m = model().at(i);
      bool numeric = false;
      m->id.toLongLong(&numeric);
      if (m->isMe == own && numeric && m->type == MessageType::text) return m->id;
    }
    return {};
  }
  // Sends `text` as the operator and answers the new row's id once the send is over.
  QString sendOwn(const QString &text) {
    auto out = run(s->mp().sendMessage(account, text, conversation));
    if (!settled(out)) return {};
    for (int i = 0; i < 5; ++i) s->flush();
    for (int i = model().count() - 1; i >= 0; --i)
      if (model().at(i)->isMe && model().at(i)->content == text) return model().at(i)->id;
    return {};
  }
  // Answers the newest open dialog; its entry.
  QVariantMap answerLast(const QString &choice) {
    if (!s->w.until([&] { return !dialogs().dialogs().isEmpty(); }, 10'000)) return {};
    const QVariantMap d = dialogs().dialogs().last().toMap();
    dialogs().answer(d.value("id").toInt(), choice);
    return d;
  }
  // Waits (applying the list's batches) until the row `id` passes `test` (nullopt: no row).
  template <class Test>
  bool rowBecomes(const QString &id, Test test) {
    return s->w.until([&] {
      s->flush();
      const int i = model().indexOfId(id);
      return test(i < 0 ? std::optional<Message>() : std::optional<Message>(model().at(i)));
    }, 15'000);
  }
  bool toastIs(const QString &text) {
    return s->w.until([&] { return toasts().message() == text; }, 15'000);
  }
  QString feedback(const char *key) const { return s->ws->feedback().value(QString::fromLatin1(key)).toString(); }
  int requests(const char *path) { return s->w.server.requestsTo(s->w.api(QString::fromLatin1(path)), "POST").size(); }
};

QByteArray png(qint64 size) {
  QImage image(96, 96, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Whatever follows the image's end marker is not read by decoders: the file has the size.
  bytes.append(QByteArray(size - bytes.size(), '\0'));
  return bytes;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, qint64 size, bool picture) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  if (picture) f.write(png(size));
  else f.resize(size);  // zeros, written sparse
  return path;
}

}  // namespace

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
    const int toastsBefore = p.toasts().sequence();
    row->perform(action);
    const QVariantMap dialog = p.answerLast(choice);
    QCOMPARE(dialog.value("title").toString(),
             action == "recall" ? QStringLiteral("撤回这条消息？") : QStringLiteral("删除这条消息？"));
    QCOMPARE(dialog.value("danger").toBool(), true);
    if (toast.isEmpty()) {
      for (int i = 0; i < 5; ++i) p.s->flush();
      QCOMPARE(p.requests(path), 0);
      QCOMPARE(p.toasts().sequence(), toastsBefore);
    } else {
      QVERIFY2(p.toastIs(toast), qPrintable(p.toasts().message()));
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
    QCOMPARE(p.s->ws->replyTargetId(), peer);

    // Recalling another message leaves it; the send that answers it ends it and carries it.
    QSignalSpy finished(p.s->ws, &ChatWorkspaceState::sendFinished);
    p.s->ws->send(QStringLiteral("answer"));
    QVERIFY(p.s->w.until([&] { return finished.count() == 1; }, 15'000));
    QVERIFY(finished.at(0).at(0).toString() != QLatin1String("failed"));
    QCOMPARE(p.s->ws->replyTargetId(), QString());
    QString own;
    QVERIFY(p.s->w.until([&] {
      p.s->flush();
      for (int i = p.model().count() - 1; i >= 0 && own.isEmpty(); --i)
        if (p.model().at(i)->content == QLatin1String("answer")) own = p.model().at(i)->id;
      return !own.isEmpty();
    }, 15'000));
    // The answer quotes the message.
    const Message answer = p.model().at(p.model().indexOfId(own));
    QVERIFY(answer->replyTo);
    row = p.row(peer);
    row->perform("reply");
    QTRY_COMPARE(p.s->ws->replyTargetId(), peer);
    p.row(own)->perform("recall");
    p.answerLast("confirm");
    QVERIFY(p.toastIs(QStringLiteral("消息已撤回")));
    QCOMPARE(p.s->ws->replyTargetId(), peer);

    // Recalling the answered message ends the reply (the stand-in takes a recall of any row).
    p.row(peer)->perform("delete");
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
    p.s->ws->cancelReply();
    QCOMPARE(p.s->ws->replyTargetId(), QString());
    p.row(peer)->perform("reply");
    QTRY_COMPARE(p.s->ws->replyTargetId(), peer);
    const auto &conversations = p.s->w.demo.conversations(p.account.toLongLong());
    QString other;
    for (const auto &c : conversations)
      if (c.id != p.conversation) other = c.id;
    p.s->mp().openListConversation(other);
    QVERIFY(p.s->w.until([&] { return p.s->ws->conversationId() == other; }, 10'000));
    QCOMPARE(p.s->ws->replyTargetId(), QString());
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
    QCOMPARE(p.model().at(p.model().indexOfId(id))->status, MessageStatus::failed);
  }

  void withoutTheSendPermissionResendAndAppealAreRefusedBeforeAnythingIsSent() {
    Pane p;
    const QString id = p.sendOwn(QStringLiteral("promo [risk]"));
    QVERIFY(!id.isEmpty());
    const int sends = p.s->w.server.requestsTo(p.s->w.api(QStringLiteral("/cs-workstation/chat/appeal")), "POST").size();
    p.s->setPermissions(Options().denied + QStringList{QStringLiteral("can_send_messages")});
    QTRY_VERIFY(!p.s->auth().canSendMessages());
    p.row(id)->resend();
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
    p.s->clock.advance(1000);
    const QString newer = p.sendOwn(QStringLiteral("promo [risk] two"));
    QVERIFY(!older.isEmpty() && !newer.isEmpty());
    // The composer's appeal takes the newest.
    p.s->ws->appealLatestFailed();
    QVERIFY(p.s->w.until([&] { return !p.dialogs().dialogs().isEmpty(); }, 10'000));
    auto *dialog = qobject_cast<DeliveryAppealDialog *>(
        p.dialogs().dialogs().last().toMap().value("panel").value<QObject *>());
    QVERIFY(dialog);
    QCOMPARE(dialog->property("blockedText").toString(), QStringLiteral("promo [risk] two"));
    dialog->submit();
    QVERIFY(p.toastIs(QStringLiteral("申诉已提交，平台将进行审核；审核期间请勿重复发送相同内容")));
    QVERIFY(p.rowBecomes(newer, [](const std::optional<Message> &m) {
      return m && (*m)->appealStatus == QLatin1String("submitted");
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
    QVERIFY(p.model().at(p.model().indexOfId(older))->appealStatus.isEmpty());
  }

  // ---- heart ----
  void aFailedHeartDropsEveryLeadingMarker() {
    Pane p;
    const QString peer = p.newest(false);
    p.s->w.server.script("POST", p.s->w.api(QStringLiteral("/cs-workstation/chat/reaction")),
                         devbackend::Reply::json(500, bj::object{{"error", "Exception: 服务繁忙"}}), -1);
    p.row(peer)->toggleReaction();
    QVERIFY(p.s->w.until([&] { return p.toasts().kind() == QLatin1String("error"); }, 15'000));
    QVERIFY2(!p.toasts().message().contains(QStringLiteral("Exception: ")), qPrintable(p.toasts().message()));
    QVERIFY(p.toasts().message().contains(QStringLiteral("服务繁忙")));
    // The heart the backend refused is not shown.
    QTRY_VERIFY(!p.row(peer)->reactedByMe());
  }

  // ---- media from the composer ----
  void pickedFilesAreCheckedThenSent_data() {
    QTest::addColumn<bool>("audio");
    QTest::addColumn<qint64>("size");  // -1: no such file
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");  // "*": any
    QTest::addColumn<bool>("notice");     // the "preparing" toast showed
    QTest::addColumn<bool>("sent");
    QTest::newRow("image at the send limit: no notice") << false << qint64(716'800) << true << "图片已发送" << ""
                                                         << false << true;
    QTest::newRow("image one byte above: notice") << false << qint64(716'801) << true << "图片已发送" << "" << true
                                                  << true;
    QTest::newRow("image of 25 MB passes the size check") << false << qint64(26'214'400) << false << "图片发送失败"
                                                           << "*" << true << false;
    QTest::newRow("image one byte over 25 MB") << false << qint64(26'214'401) << false << "图片发送失败"
                                               << "图片不能超过 25MB，请压缩或更换图片" << false << false;
    QTest::newRow("empty image") << false << qint64(0) << false << "图片发送失败" << "无法读取所选图片" << false << false;
    QTest::newRow("missing image") << false << qint64(-1) << false << "图片发送失败" << "无法读取所选图片" << false
                                   << false;
    QTest::newRow("audio at 10 MB") << true << qint64(10'485'760) << false << "语音已发送" << "" << false << true;
    QTest::newRow("audio one byte over 10 MB") << true << qint64(10'485'761) << false << "语音发送失败"
                                               << "语音源文件不能超过 10MB" << false << false;
    QTest::newRow("empty audio") << true << qint64(0) << false << "语音发送失败" << "无法读取所选语音文件" << false
                                 << false;
  }
  void pickedFilesAreCheckedThenSent() {
    QFETCH(bool, audio);
    QFETCH(qint64, size);
    QFETCH(bool, picture);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(bool, notice);
    QFETCH(bool, sent);
    Pane p;
    QTemporaryDir dir;
    const QString path = size < 0 ? dir.filePath(QStringLiteral("gone.png"))
                                  : writeFile(dir, audio ? QStringLiteral("voice.m4a") : QStringLiteral("shot.png"),
                                              size, picture);
    const int rows = p.model().count();
    QSignalSpy loading(&p.toasts(), &ToastHelper::loadingChanged);
    if (audio) p.s->ws->sendAudioFile(QUrl::fromLocalFile(path).toString());
    else p.s->ws->sendImageFile(path);
    QVERIFY2(p.s->w.until([&] { return p.feedback("message") == title; }, 60'000), qPrintable(p.feedback("message")));
    if (detail != QLatin1String("*")) QCOMPARE(p.feedback("detail"), detail);
    QCOMPARE(p.feedback("kind"), sent ? QStringLiteral("success") : QStringLiteral("error"));
    QCOMPARE(loading.count() > 0, notice);
    QVERIFY(p.toasts().loadingToasts().isEmpty());
    for (int i = 0; i < 5; ++i) p.s->flush();
    QCOMPARE(p.model().count() > rows, sent);
  }

  void sharedVideosNeedAnAddressOrAnItemId_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");  // "" = nothing happens
    QTest::newRow("item id") << "7301234567890123456" << "视频已转发";
    QTest::newRow("address, blanks around") << "  https://www.tiktok.com/@lina/video/7301234567890123456 "
                                            << "视频已转发";
    QTest::newRow("letters") << "hello" << "请输入公开 TikTok 视频链接或 item_id";
    QTest::newRow("digits and a letter") << "12345a" << "请输入公开 TikTok 视频链接或 item_id";
    QTest::newRow("blank") << "   " << "";
  }
  void sharedVideosNeedAnAddressOrAnItemId() {
    QFETCH(QString, value);
    QFETCH(QString, title);
    Pane p;
    const int rows = p.model().count();
    p.s->ws->shareVideo(value);
    if (title.isEmpty()) {
      for (int i = 0; i < 5; ++i) p.s->flush();
      QCOMPARE(p.feedback("message"), QString());
      QCOMPARE(p.model().count(), rows);
      return;
    }
    QVERIFY2(p.s->w.until([&] { return p.feedback("message") == title; }, 15'000), qPrintable(p.feedback("message")));
    const bool ok = title == QStringLiteral("视频已转发");
    QCOMPARE(p.feedback("kind"), ok ? QStringLiteral("success") : QStringLiteral("error"));
    QCOMPARE(p.feedback("detail"), QString());
    for (int i = 0; i < 5; ++i) p.s->flush();
    QCOMPARE(p.model().count() > rows, ok);
  }

  // Rows of the operator's own messages show the managed account's picture.
  void ownRowsShowTheAccountsPicture() {
    Pane p;
    const QString own = p.sendOwn(QStringLiteral("mine"));
    QVERIFY(!own.isEmpty());
    QVERIFY(!p.s->ws->ownAvatar().isEmpty());
    QTRY_COMPARE(p.row(own)->avatarUrl(), p.s->ws->ownAvatar());
  }
};

QTEST_MAIN(RowActionsTest)
#include "tst_row_actions.moc"
