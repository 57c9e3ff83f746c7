// Picture, voice and shared-video sends against the stand-in (size limits, optimistic rows,
// request bodies, reply states, failures), and the history reloads that bring in the address
// of a received picture the backend filled in late.
#include <QTest>

#include "core/models/cs_chat_send_exception.h"
#include "features/chat/message_rows/message_media_rules.h"
#include "live_chat_fixture.h"
#include "test_language.h"

using livechat::Chat;
using livechat::ChatWriteAnswer;
using livechat::run;
using livechat::settled;
namespace bj = boost::json;

namespace {

// Pictures, voices and shared videos are all posted to this one path, and the "type" in the body
// tells them apart. Tests count its requests to see whether anything was uploaded.
QString mediaPath(const QString &conversationId) {
  return QStringLiteral("/cs-workstation/chat/conversations/") + conversationId + QStringLiteral("/media");
}

// A picture of the peer as the backend stored it, without any address yet.
Message receivedPicture(qint64 timeMs, bool isMe = false) {
  // These fields together meet the conditions for a history reload: a picture from the peer, with
  // a row id and no media. The hydration cases below each change one of them to show that it
  // matters.
  MessageFields f;
  f.id = QStringLiteral("7400000000000000001");
  f.rowId = QStringLiteral("900001");
  f.senderId = QStringLiteral("peer");
  f.content = QStringLiteral("[图片]");
  f.type = MessageType::image;
  f.timestampMs = timeMs;
  f.isMe = isMe;
  f.status = MessageStatus::sent;
  return Message(std::move(f));
}

}  // namespace

// Lets a Message be held in a QVariant, which addColumn and QFETCH need for the table of rows
// below.
Q_DECLARE_METATYPE(Message)

class MediaSendsTest : public QObject {
  Q_OBJECT

 private slots:
  void sizeLimits_data() {
    QTest::addColumn<bool>("audio");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("refusal");
    // Both limits are inclusive: exactly kMaxImageBytes or kMaxAudioBytes is sent, and one byte
    // more is refused.
    QTest::newRow("picture at the limit") << false << LiveChat::kMaxImageBytes << QString();
    QTest::newRow("picture one byte over") << false << LiveChat::kMaxImageBytes + 1
                                           << QStringLiteral("图片不能超过 700KB");
    QTest::newRow("voice at the limit") << true << LiveChat::kMaxAudioBytes << QString();
    QTest::newRow("voice one byte over") << true << LiveChat::kMaxAudioBytes + 1
                                         << QStringLiteral("语音源文件不能超过 10MB");
  }
  void sizeLimits() {
    QFETCH(bool, audio);
    QFETCH(qint64, bytes);
    QFETCH(QString, refusal);
    Chat c;
    const int before = c.rows().size();
    // Only the length matters here, so the data is filler and no real picture or sound.
    const QByteArray data(bytes, 'x');
    auto out = audio ? run(c.mp().sendAudioMessage(c.account, data, c.conversation, QStringLiteral("v.m4a"), 3000))
                     : run(c.mp().sendImageMessage(c.account, data, c.conversation, QStringLiteral("p.jpg")));
    // A bound, not a wait: the 10 MB voice's upload took over a minute under the sanitizers on a
    // machine loaded with builds.
    QVERIFY(settled(out, 300'000));
    // An accepted file makes exactly one upload. A refused one raises the error and leaves neither
    // a row nor a request behind, so the size must be checked before anything is posted.
    if (refusal.isEmpty()) {
      QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
      QCOMPARE(c.requests(mediaPath(c.conversation)).size(), 1);
    } else {
      QCOMPARE(out->error, QStringLiteral("Exception: ") + refusal);
      QCOMPARE(c.rows().size(), before);
      QCOMPARE(c.requests(mediaPath(c.conversation)).size(), 0);
    }
  }

  void pictureRowIsADataUrl() {
    Chat c;
    // The escape ends at "P", which is no hex digit, so the first byte is 0x89.
    const QByteArray png("\x89PNG-bytes");
    // The file name is in capitals on purpose: the extension must still lead to image/png in the
    // data URL.
    auto out = run(c.mp().sendImageMessage(c.account, png, c.conversation, QStringLiteral("SHOT.PNG")));
    // Read before the send settles: the row has to be in the cache as soon as the call is made,
    // still marked as sending.
    const Message optimistic = c.rows().last();
    QCOMPARE(optimistic->type, MessageType::image);
    QCOMPARE(optimistic->status, MessageStatus::sending);
    QCOMPARE(optimistic->content, QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    // While sending, the preview lives in the content alone and the row has no media part.
    QVERIFY(!optimistic->media);
    QVERIFY(settled(out) && out->error.isEmpty());
    const bj::object body = c.requests(mediaPath(c.conversation)).last().jsonObject();
    QCOMPARE(json::text(json::find(body, "type")), QStringLiteral("image"));
    QCOMPARE(json::text(json::find(body, "data_b64")), QString::fromLatin1(png.toBase64()));
    // The optimistic row's id is the client message id that goes out in the body. That shared id
    // is what ties the reply to this row.
    QCOMPARE(json::text(json::find(body, "client_message_id")), optimistic->id);
    QVERIFY(!json::find(body, "url") && !json::find(body, "duration_ms"));
    // Looked up by the old id after the reply. row() also matches the client message id, so the
    // row is found even if its own id was replaced by the server's.
    const Message sent = *c.row(optimistic->id);
    QCOMPARE(sent->status, MessageStatus::sent);
    QCOMPARE(sent->clientMessageId, optimistic->id);
    QCOMPARE(c.serverCopies(optimistic->id), 1);
  }

  // A sent picture stays a picture: once the backend's copy of the row arrives (the send's
  // reply, then the history reload) the row still holds the local preview, and the backend's
  // media address of the row serves the very picture that was sent.
  void aSentPictureKeepsItsPreviewWhenTheServerRowArrives() {
    Chat c;
    const QByteArray png("\x89PNG\r\n\x1a\nsent-picture");
    const QString local = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    auto out = run(c.mp().sendImageMessage(c.account, png, c.conversation, QStringLiteral("shot.png")));
    const QString clientId = c.rows().last()->id;
    QVERIFY(settled(out) && out->error.isEmpty());
    // A history load may still be running after the reply, so wait for it before moving the clock.
    // The five seconds then let a delayed reload come due, and the second wait sees that one
    // through as well.
    QVERIFY(c.w.until([&] { return !c.mp().isConversationHistoryLoading(c.conversation); }));
    c.clock.advance(5'000);
    QVERIFY(c.w.until([&] { return !c.mp().isConversationHistoryLoading(c.conversation); }));
    // The server's copy must be merged into the local row. A count of 2 would mean it was added
    // beside it.
    QCOMPARE(c.rowsWithClientId(clientId), 1);
    const Message sent = *c.row(clientId);
    // The row id shows that the backend's copy has arrived. Without this check the preview test
    // below would also pass on an optimistic row nothing had touched.
    QVERIFY(!sent->rowId.isEmpty());
    QCOMPARE(sent->type, MessageType::image);
    QCOMPARE(sent->content, local);
    QCOMPARE(c.w.demo.uploadedMedia.value(sent->rowId), png);
  }

  void voiceAndSharedVideoRows() {
    Chat c;
    auto voice = run(c.mp().sendAudioMessage(c.account, QByteArray("aac"), c.conversation,
                                             QStringLiteral("rec.m4a"), 4200));
    // Taken before the send settles, so these checks describe the optimistic row.
    const Message audio = c.rows().last();
    QCOMPARE(audio->type, MessageType::audio);
    // Unlike a picture, a voice row does not carry its data in the content. It shows a fixed
    // label, and its length and file name sit in the media part.
    QCOMPARE(audio->content, QStringLiteral("[语音]"));
    QVERIFY(audio->media);
    QCOMPARE(audio->media->type, QStringLiteral("audio"));
    QCOMPARE(audio->media->durationMs, qint64(4200));
    QCOMPARE(audio->media->fileName, QStringLiteral("rec.m4a"));
    // The row has no address while the voice is being sent.
    QVERIFY(audio->media->urls.isEmpty() && audio->media->url.isEmpty());
    QVERIFY(settled(voice) && voice->error.isEmpty());
    bj::object body = c.requests(mediaPath(c.conversation)).last().jsonObject();
    QCOMPARE(json::text(json::find(body, "type")), QStringLiteral("audio"));
    // The 4200 given to the call reaches both the row and the request unchanged.
    QCOMPARE(json::toInt(json::find(body, "duration_ms")), std::optional<qint64>(4200));

    // The link is passed with blanks on both sides. The row's webUrl and the "url" of the request
    // must both hold it trimmed.
    auto video = run(c.mp().sendShareVideoMessage(c.account, c.conversation,
                                                  QStringLiteral("  https://www.tiktok.com/@a/video/7300000000000000001 ")));
    const Message shared = c.rows().last();
    QCOMPARE(shared->type, MessageType::video);
    QCOMPARE(shared->content, QStringLiteral("[视频]"));
    // The row holds its link: its card opens that video (in the player, by its id) at once.
    QVERIFY(shared->media);
    QCOMPARE(shared->media->webUrl, QStringLiteral("https://www.tiktok.com/@a/video/7300000000000000001"));
    QCOMPARE(message_media::mediaPrimaryOpenUrl(shared), shared->media->webUrl);
    // The id is read from the link itself, the part after "/video/", so no reply from the backend
    // is needed.
    QCOMPARE(message_media::videoIdFrom(*shared->media), QStringLiteral("7300000000000000001"));
    QVERIFY(settled(video) && video->error.isEmpty());
    body = c.requests(mediaPath(c.conversation)).last().jsonObject();
    QCOMPARE(json::text(json::find(body, "type")), QStringLiteral("share_video"));
    QCOMPARE(json::text(json::find(body, "url")), QStringLiteral("https://www.tiktok.com/@a/video/7300000000000000001"));
    QVERIFY(!json::find(body, "data_b64"));
  }

  // Empty data or a blank link ends quietly: no error, no row and no request. That differs from a
  // file over the limit, which raises an error.
  void emptyInputDoesNothing() {
    Chat c;
    const int before = c.rows().size();
    auto image = run(c.mp().sendImageMessage(c.account, QByteArray(), c.conversation, QStringLiteral("a.png")));
    auto audio = run(c.mp().sendAudioMessage(c.account, QByteArray(), c.conversation, QStringLiteral("a.m4a")));
    auto video = run(c.mp().sendShareVideoMessage(c.account, c.conversation, QStringLiteral("  ")));
    QVERIFY(settled(image) && settled(audio) && settled(video));
    QVERIFY(image->error.isEmpty() && audio->error.isEmpty() && video->error.isEmpty());
    QCOMPARE(c.rows().size(), before);
    QCOMPARE(c.requests(mediaPath(c.conversation)).size(), 0);
  }

  void replyStates_data() {
    QTest::addColumn<ChatWriteAnswer>("reply");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    ChatWriteAnswer pending;
    pending.deliveryState = QStringLiteral("pending");
    QTest::newRow("pending") << pending << false << int(MessageStatus::pending)
                             << QStringLiteral("等待 TikTok 服务器确认");
    QTest::newRow("pending english") << pending << true << int(MessageStatus::pending)
                                     << QStringLiteral("Waiting for confirmation");
    // A reply that leaves the result open is not a failure: the row becomes unknown and its
    // reconcile key stays.
    ChatWriteAnswer unknown;
    unknown.resultUnknown = true;
    QTest::newRow("unknown english") << unknown << true << int(MessageStatus::unknown)
                                     << QStringLiteral("Delivery unconfirmed");
    ChatWriteAnswer rejected;
    rejected.deliveryState = QStringLiteral("rejected");
    rejected.error = QStringLiteral("图片违规");
    rejected.store = false;
    QTest::newRow("rejected") << rejected << false << int(MessageStatus::failed) << QStringLiteral("图片违规");
  }
  void replyStates() {
    QFETCH(ChatWriteAnswer, reply);
    QFETCH(bool, english);
    QFETCH(int, status);
    QFETCH(QString, reason);
    Chat c;
    // Set before the send, because the reason text is expected in the language in force while the
    // reply is handled.
    const UiLanguage language(english);
    c.plan(reply, QStringLiteral("media"));
    auto out = run(c.mp().sendImageMessage(c.account, QByteArray("jpg"), c.conversation, QStringLiteral("a.jpg")));
    const QString id = c.rows().last()->id;
    QVERIFY(settled(out));
    // Only a failed row raises an error. Pending and unknown end normally, and the row's status
    // and reason tell the rest.
    QCOMPARE(out->error.isEmpty(), status != int(MessageStatus::failed));
    const Message row = *c.row(id);
    QCOMPARE(int(row->status), status);
    QCOMPARE(row.tail().failureReason.value_or(QString()), reason);
    // Pending and unknown sends leave one key waiting to be reconciled, while a rejected one has
    // nothing left to find out.
    QCOMPARE(c.live().pendingReconcileKeys().size(), status == int(MessageStatus::failed) ? 0 : 1);
    // Media sends leave the provider's last error alone.
    QVERIFY(!c.mp().state().lastError);
  }

  void aFailedCallRaisesTheSameFailure() {
    Chat c;
    ChatWriteAnswer refused;
    // Here the HTTP call itself fails with 400, unlike the rejected case above, where the reply
    // arrives normally and carries the state.
    refused.status = 400;
    refused.body = bj::object{{"error", "图片格式不支持"}, {"error_code", 1001}};
    c.plan(refused, QStringLiteral("media"));
    auto out = run(c.mp().sendImageMessage(c.account, QByteArray("gif"), c.conversation, QStringLiteral("a.gif")));
    const QString id = c.rows().last()->id;
    QVERIFY(settled(out));
    // The raised error holds the backend's bare text, while the row's reason puts the code in
    // front as "[1001] ". Both come from the same reply.
    QCOMPARE(out->error, QStringLiteral("Exception: 图片格式不支持"));
    const Message row = *c.row(id);
    QCOMPARE(row->status, MessageStatus::failed);
    QCOMPARE(row.tail().failureReason.value_or(QString()), QStringLiteral("[1001] 图片格式不支持"));
    QCOMPARE(row.tail().sendErrorCode, qint64(0));  // media rows keep no send-error fields
  }

  void aReceivedPictureWithoutAddressReloadsTheHistory() {
    Chat c;
    // Counts only the loads of this conversation, so loads of others don't disturb the sum.
    auto reloads = [&] {
      int n = 0;
      for (const devbackend::Frame &f : c.w.server.receivedFramesOfType(QStringLiteral("cs_chat_get_messages")))
        if (json::text(json::find(f.payload(), "conversation_id")) == c.conversation) ++n;
      return n;
    };
    // Loads made while the window was set up count too, so the checks are made against this
    // starting number.
    const int base = reloads();
    // The picture never gets an address in this test, so the run goes through all of its reloads.
    c.live().appendConversationMessage(c.conversation, receivedPicture(c.clock.nowMs() - 100'000));
    // Each wait counts from the answer to the reload before, so the reloads fall at 4, 12, 24 and
    // 44 seconds.
    const int waits[] = {4'000, 8'000, 12'000, 20'000};
    for (int i = 0; i < 4; ++i) {
      c.clock.advance(waits[i] - 1);
      QTest::qWait(20);
      QCOMPARE(reloads(), base + i);
      c.clock.advance(1);
      // The next wait starts once this reload has been answered.
      QVERIFY(c.w.until([&] { return reloads() == base + i + 1 && !c.mp().isConversationHistoryLoading(c.conversation); }));
    }
    // After the fourth reload the run gives up: another minute brings no fifth one.
    c.clock.advance(60'000);
    QTest::qWait(50);
    QCOMPARE(reloads(), base + 4);
  }

  void hydrationOnlyForRecentPeerPictures_data() {
    QTest::addColumn<Message>("row");
    QTest::addColumn<bool>("starts");
    // The table is filled before the Chat of the test exists, so the rows are dated by a clock of
    // their own. This holds as long as every TestClock starts at the same time; the small advance
    // made by the fixture is far below the 100-second margins.
    const qint64 now = TestClock().nowMs();
    QTest::newRow("100 s old") << receivedPicture(now - 100'000) << true;
    // A time ahead of the clock, as when the two machines' clocks differ, still counts as recent.
    QTest::newRow("100 s ahead") << receivedPicture(now + 100'000) << true;
    QTest::newRow("200 s old") << receivedPicture(now - 200'000) << false;
    // The same as the accepted rows but for isMe, so only the sender can be the reason for the
    // refusal.
    QTest::newRow("own picture") << receivedPicture(now, true) << false;
    MessageChanges withUrl;
    MessageMedia media;
    media.url = QStringLiteral("https://p16.tiktokcdn.com/a.jpg");
    withUrl.media = media;
    QTest::newRow("with an address") << receivedPicture(now).copyWith(withUrl) << false;
    // Without a row id the message is not yet a stored row, so a reload is not started for it.
    MessageFields unstored = receivedPicture(now).fields();
    unstored.rowId.clear();
    QTest::newRow("not a stored row") << Message(unstored) << false;
    MessageFields text = receivedPicture(now).fields();
    text.type = MessageType::text;
    QTest::newRow("text") << Message(text) << false;
  }
  void hydrationOnlyForRecentPeerPictures() {
    QFETCH(Message, row);
    QFETCH(bool, starts);
    Chat c;
    c.live().maybeScheduleConversationMediaHydration(c.conversation, row);
    // The entry is made during the call, so no waiting is needed before counting.
    QCOMPARE(c.live().hydrationEntryCount(), starts ? 1 : 0);
  }

  void oneRunPerConversationWithin15Seconds() {
    Chat c;
    auto frames = [&] { return c.w.frames(QStringLiteral("cs_chat_get_messages")); };
    const int base = frames();
    c.mp().notifyConversationMediaUnavailable(c.conversation);  // reloads at 4, 12, 24, 44 s
    c.clock.advance(4'000);
    // Waits for the answer as well as the request, because the next wait is only started once the
    // load is over.
    QVERIFY(c.w.until([&] { return frames() == base + 1 && !c.mp().isConversationHistoryLoading(c.conversation); }));
    c.clock.advance(6'000);
    c.mp().notifyConversationMediaUnavailable(c.conversation);  // 10 s later: no second run
    QCOMPARE(c.live().hydrationEntryCount(), 1);
    // Ten plus two makes 12 seconds, the second reload of the first run: the extra notice neither
    // restarted nor doubled it.
    c.clock.advance(2'000);
    QVERIFY(c.w.until([&] { return frames() == base + 2 && !c.mp().isConversationHistoryLoading(c.conversation); }));
    c.clock.advance(4'000);
    c.mp().notifyConversationMediaUnavailable(c.conversation);  // 16 s after the first: a second run
    c.clock.advance(4'000);                                     // its first reload, at 20 s
    QVERIFY(c.w.until([&] { return frames() == base + 3; }));
    // This is 23,999 ms after the first notice, and the second run has reloaded once so far. Its
    // next wait is 8 seconds, so it is not due before 28 s.
    c.clock.advance(3'999);
    QTest::qWait(20);
    QCOMPARE(frames(), base + 3);
  }

  void anOperatorSwitchEndsTheRun() {
    Chat c;
    c.mp().notifyConversationMediaUnavailable(c.conversation);
    c.clock.advance(4'000);
    QVERIFY(c.w.until([&] { return c.w.frames(QStringLiteral("cs_chat_get_messages")) > 0; }));
    QTest::qWait(50);
    // Taken before the switch, so the comparison at the end also covers loads the switch itself
    // might cause.
    const int frames = c.w.frames(QStringLiteral("cs_chat_get_messages"));
    QVERIFY(settled(run(c.mp().syncAuthContext(QStringLiteral("10002")))));
    // One minute is longer than the waits that remained, 8 + 12 + 20 = 40 seconds, so a run that
    // survived would show.
    c.clock.advance(60'000);
    QTest::qWait(50);
    QCOMPARE(c.w.frames(QStringLiteral("cs_chat_get_messages")), frames);
  }
};

// Runs with a QCoreApplication only: these tests need an event loop for the network but no window
// system.
QTEST_GUILESS_MAIN(MediaSendsTest)
#include "tst_media_sends.moc"
