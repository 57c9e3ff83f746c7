// The media rows as drawn and driven: a card opens only web addresses (toasts otherwise),
// the video card asks the window's player with the eight-key payload behind an overlay of
// at least 520 ms and falls back to the browser; a failing backend picture retries on the
// window clock with the "_r" nonce, reports once per cycle and shows the error placeholder
// from the fifth failure; a data-URL picture shows without the network; voice rows play,
// pause, resume, stop each other and play backend audio from a "dm_audio_" file fetched
// with the token, with the warning toast on a 404 or an empty body.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>
#include <stdexcept>

#include "core/config/app_config.h"
#include "core/services/backend_media_access.h"
#include "core/services/desktop_actions.h"
#include "core/services/multi_window_service.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "devbackend/server.h"
#include "features/chat/message_rows/message_card_state.h"
#include "features/chat/message_rows/message_image_state.h"
#include "features/chat/voice_media/voice_media_loader.h"
#include "features/chat/message_rows/message_media_rules.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/chat/message_rows/message_voice_state.h"
#include "features/chat/message_rows/voice_playback.h"
#include "qml_test_util.h"
#include "test_clock.h"
#include "test_language.h"

using devbackend::Reply;
using devbackend::Server;

namespace {

// Builds one message from the peer. An empty `media` leaves the media field unset, which is how
// the plain text rows are made. `rowId` is the id the backend's media address carries as
// message_id, so a test gives one when the media should come from the backend.
Message make(const QString &id, MessageType type, const QString &content, const char *media = "",
             const QString &rowId = {}) {
  MessageFields f;
  f.id = id;
  f.rowId = rowId;
  f.type = type;
  f.content = content;
  f.senderId = QStringLiteral("peer");
  if (*media) {
    // The media is written with single quotes to keep the C++ literals readable, and they are
    // swapped for double quotes before parsing. A value holding an apostrophe would therefore
    // break the JSON.
    const std::string text = QString::fromUtf8(media).replace(QLatin1Char('\''), QLatin1Char('"')).toStdString();
    f.media = MessageMedia::fromJson(boost::json::parse(text).as_object());
  }
  return Message(f);
}

// A valid PNG of the given size. The size matters where a test checks the aspect ratio the row
// works out from the picture.
QByteArray png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A player without sound that records what it is asked and reports the new playing state at once,
// inside the call. It never moves its position or reaches an end by itself: tests emit
// positionChanged and completed when they need them.
class FakeVoicePlayer final : public VoicePlayer {
 public:
  void play(const QUrl &source) override {
    played.append(source);
    emit playingChanged(true);
  }
  void pause() override {
    ++pauses;
    emit playingChanged(false);
  }
  void resume() override {
    ++resumes;
    emit playingChanged(true);
  }
  void stop() override {
    ++stops;
    emit playingChanged(false);
  }
  QList<QUrl> played;
  int pauses = 0;
  int resumes = 0;
  int stops = 0;
};

// Rows of one conversation in a window, against a backend stand-in.
struct Rows {
  std::optional<UiLanguage> language;  // made first, gone last
  Server backend;
  TestClock clock;
  std::unique_ptr<WindowRuntime> runtime;
  // A plain view of the recorder. The runtime owns it, so the pointer is good for as long as
  // `runtime` is.
  RecordingDesktopActions *desktop = nullptr;
  // Declared before the window and so destroyed after it: the bubbles hold only a pointer to this
  // object.
  MessageRowActions actions;
  std::unique_ptr<QObject> window;
  // Does not own the players. Each belongs to whoever called the factory, and this list only keeps
  // them in the order they were made.
  QList<FakeVoicePlayer *> players;

  explicit Rows(bool english = false, const QString &token = QStringLiteral("op-token")) {
    if (!backend.listen()) qFatal("no port");
    runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
    runtime->provide<AppConfig>(AppConfig::forOrigin(backend.origin()));
    auto recording = std::make_unique<RecordingDesktopActions>();
    // The address has to be taken before the move on the next line, after which the local pointer
    // is empty.
    desktop = recording.get();
    runtime->provide<DesktopActionsPort>(std::move(recording));
    runtime->service<BackendMediaAccess>().setCredentials(backend.origin().toString(), QStringLiteral("v1"),
                                                          token.isEmpty() ? std::nullopt : std::optional(token));
    // Each call of the factory makes a new player, so the length of `players` tells a test whether
    // playback started afresh or went on with the player it had.
    runtime->service<VoicePlayback>().setPlayerFactory([this] {
      auto player = std::make_unique<FakeVoicePlayer>();
      players.append(player.get());
      return player;
    });
    if (english) language.emplace(true);
    actions.setAccountId(QStringLiteral("acc-1"));
    actions.setConversationId(QStringLiteral("0:1:conv"));
    // The window comes last, so its rows find the config, the desktop recorder, the credentials
    // and the player factory already in place. Both bubbles share this one runtime, which lets a
    // test watch how one row affects the other.
    window = qmltest::createFromText(*runtime,
                                     "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                     "Window { width: 700; height: 800; visible: true\n"
                                     "  Column { MessageBubble { objectName: 'first'; width: 640 }\n"
                                     "           MessageBubble { objectName: 'second'; width: 640 } } }");
  }
  QQuickItem *bubble(const char *name = "first") const {
    return qmltest::find<QQuickItem>(window.get(), QString::fromLatin1(name));
  }
  // Shows `m` in the row and waits for the row's entry animation to end (taps land where
  // the row finally is).
  void show(const Message &m, const char *name = "first") {
    put(m, name);
    settle(name);
  }
  void put(const Message &m, const char *name = "first") {
    // The actions go in before the record, so the row already knows its account and conversation
    // when the message arrives.
    bubble(name)->setProperty("actions", QVariant::fromValue(&actions));
    bubble(name)->setProperty("record", QVariant::fromValue(m));
  }
  void settle(const char *name = "first") {
    QTRY_VERIFY_WITH_TIMEOUT(bubble(name)->opacity() == 1.0 && bubble(name)->scale() == 1.0, 20000);
  }
  QQuickItem *item(const char *objectName, const char *row = "first") const {
    return qmltest::find<QQuickItem>(bubble(row), QString::fromLatin1(objectName));
  }
  // A part that was never created and one that exists but is hidden both count as not shown, so
  // negative checks need no separate null test.
  bool shown(const char *objectName, const char *row = "first") const {
    QQuickItem *i = item(objectName, row);
    return i && i->isVisible();
  }
  // Gives the C++ state object a row part holds in a property, or null when the part is absent or
  // the property has another type. Tests check the pointer before using it.
  template <class T>
  T *state(const char *holder, const char *property, const char *row = "first") const {
    QQuickItem *i = item(holder, row);
    return i ? i->property(property).value<T *>() : nullptr;
  }
  // Sends a real mouse event to the centre of the item in the window rather than calling its
  // handler. The item must therefore be visible and settled in place, and whatever lies on top of
  // it gets the click instead.
  void click(QQuickItem *target) const {
    auto *w = qobject_cast<QQuickWindow *>(window.get());
    QTest::mouseClick(w, Qt::LeftButton, {}, qmltest::centreInScene(target));
  }
  QString toast() const { return ToastHelper::of(*runtime).message(); }
};

}  // namespace

class MediaRowsTest : public QObject {
  Q_OBJECT

 private slots:
  // On Unix, Qt takes its temporary folder from TMPDIR. Pointing it at the test's own folder lets
  // the voice tests find the files playback writes and keeps them out of the system's folder.
  void initTestCase() { QVERIFY(_temp.isValid()); qputenv("TMPDIR", _temp.path().toUtf8()); }

  // A tap on a card opens its address only when it is http or https; the mark shows only
  // with an address.
  void cardTapsOpenOnlyWebAddresses_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("systemOpens");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("toast");
    QTest::newRow("link") << make("1", MessageType::text, "https://shop.example/p") << false << true << true
                          << "https://shop.example/p" << "";
    // The system is still asked, so the address is on record, but its refusal must reach the
    // operator as a toast.
    QTest::newRow("refused by the system") << make("2", MessageType::text, "https://shop.example/p") << true << false
                                           << true << "https://shop.example/p" << "Unable to open link";
    // The address starts with the letters "http" but has another scheme, so a check of the first
    // letters would pass it on. It must not reach the desktop at all, and the toast says there is
    // nothing to open.
    QTest::newRow("not a web address")
        << make("3", MessageType::file, "httpfoo:bar", "{'type':'file','file_name':'a.pdf'}") << false << true << true
        << "" << "暂无可打开的内容";
    QTest::newRow("nothing to open: no mark, tap ignored")
        << make("4", MessageType::product, "[商品]", "{'type':'product'}") << true << true << false << "" << "";
  }
  void cardTapsOpenOnlyWebAddresses() {
    QFETCH(Message, message);
    QFETCH(bool, english);
    QFETCH(bool, systemOpens);
    QFETCH(bool, mark);
    QFETCH(QString, opened);
    QFETCH(QString, toast);
    Rows rows(english);
    rows.desktop->openResult = systemOpens;
    rows.show(message);
    QTRY_VERIFY(rows.shown("messageRichCard"));
    QCOMPARE(rows.shown("messageRichCardOpenMark"), mark);
    rows.click(rows.item("messageRichCard"));
    // A tap that should do nothing gives no signal to wait for, so a short fixed time is left in
    // which a wrong open or toast would appear.
    QTest::qWait(50);
    QCOMPARE(rows.desktop->openedUrls.isEmpty() ? QString() : rows.desktop->openedUrls.constFirst().toString(), opened);
    QVERIFY(rows.desktop->openedUrls.size() <= 1);
    QCOMPARE(rows.toast(), toast);
  }

  // The video card: overlay for at least 520 ms, the player window asked with the eight
  // keys; without a player (or when it fails) the page opens in the browser afterwards.
  void videoCardOpensThePlayerWindow_data() {
    QTest::addColumn<QString>("player");  // "answers", "slow", "none", "throws"
    QTest::addColumn<int>("overlayGoneAtMs");
    QTest::addColumn<bool>("browser");
    // The overlay's end is the later of the player's answer and 520 ms: an answer after 100 ms
    // still leaves it up until 520, while one after 2000 ms keeps it until 2000.
    QTest::newRow("answers in 100 ms") << "answers" << 520 << false;
    QTest::newRow("answers in 2 s") << "slow" << 2000 << false;
    QTest::newRow("no player registered") << "none" << 520 << true;
    QTest::newRow("player fails") << "throws" << 520 << true;
  }
  void videoCardOpensThePlayerWindow() {
    QFETCH(QString, player);
    QFETCH(int, overlayGoneAtMs);
    QFETCH(bool, browser);
    Rows rows;
    QList<QVariantMap> payloads;
    // In the "none" case no opener is registered at all, which is a different path from an opener
    // that fails.
    if (player != QLatin1String("none")) {
      const int delay = player == QLatin1String("slow") ? 2000 : 100;
      const bool throws = player == QLatin1String("throws");
      rows.runtime->service<MultiWindowService>().setVideoPlayerOpener(
          [&rows, &payloads, delay, throws](QVariantMap payload) -> QCoro::Task<bool> {
            // The payload is recorded before the sleep, so the test can see the request while the
            // overlay is still up. The sleep runs on the window's test clock, so the answer comes
            // only when the test advances it. The failing case also waits its 100 ms first and so
            // fails in the middle of the opening.
            payloads.append(payload);
            co_await rows.clock.sleep(delay);
            if (throws) throw std::runtime_error("no window");
            co_return true;
          });
    }
    // The payload checked below draws on these fields: item_id becomes video_id, and the actor's
    // name and unique id become the author's. The 9000 ms are used by the card itself, which shows
    // them as 0:09.
    const char *media =
        "{'type':'share_video','title':'Cats','cover_url':'https://p16.example/c.jpeg','item_id':'7312',"
        "'duration_ms':9000,'actor_name':'Ann','actor_unique_id':'ann','web_url':'https://www.tiktok.com/@ann/video/7312'}";
    rows.show(make("9", MessageType::shareVideo, "", media));
    QTRY_VERIFY(rows.shown("messageVideoCard"));
    QVERIFY(rows.shown("chat-video-9"));
    QCOMPARE(qmltest::textOf(rows.bubble(), "messageVideoDurationText"), QStringLiteral("0:09"));
    QVERIFY(rows.shown("messageVideoTikTokBadge"));
    QVERIFY(rows.shown("messageVideoPlayDisc"));
    auto *card = rows.state<MessageCardState>("messageMediaCard", "cardState");
    QVERIFY(card);

    rows.click(rows.item("messageVideoTapArea"));
    QTRY_VERIFY(rows.shown("videoCardOpeningOverlay"));
    rows.click(rows.item("messageVideoTapArea"));  // a second tap while opening does nothing
    // One payload after two taps proves that the second tap was ignored while the card was
    // opening.
    QTRY_COMPARE(payloads.size(), player == QLatin1String("none") ? 0 : 1);
    // At 1 ms before the end the card is still opening and the browser has not been used. The
    // fallback page must open after the overlay's time, not as soon as the player is found missing
    // or failing.
    rows.clock.advance(overlayGoneAtMs - 1);
    QVERIFY(card->openingVideo());
    QVERIFY(rows.desktop->openedUrls.isEmpty());
    rows.clock.advance(1);
    QTRY_VERIFY(!card->openingVideo());
    QVERIFY(!rows.shown("videoCardOpeningOverlay"));
    QCOMPARE(rows.desktop->openedUrls.size(), browser ? 1 : 0);
    if (browser) QCOMPARE(rows.desktop->openedUrls.constFirst(), QUrl("https://www.tiktok.com/@ann/video/7312"));
    if (!payloads.isEmpty()) {
      // The maps are compared as a whole, so an extra key fails the test just as a missing or
      // wrong one does.
      const QVariantMap expected{{"account_id", "acc-1"}, {"video_id", "7312"},   {"title", "Cats"},
                                 {"cover_url", "https://p16.example/c.jpeg"},      {"author_name", "Ann"},
                                 {"author_unique_id", "ann"},                        {"theme_mode", "system"},
                                 {"locale", "zh"}};
      QCOMPARE(payloads.constFirst(), expected);
    }
  }

  // A backend picture that keeps failing: reload button after the first failure, retries
  // at 1.2 s, 4 s, 9 s, 18 s and 30 s from the backend address with "_r", the error
  // placeholder from the fifth failure, one report per cycle; the reload button starts anew.
  void failingBackendPictureRetriesOnTheClock() {
    Rows rows;
    rows.backend.route("GET", rows.backend.api("/cs-workstation/chat/media"),
                       [](const devbackend::Request &) { return Reply::error(500, "boom"); });
    // The message has a signed address of its own, yet the request is expected at the backend
    // under row id 77. The row is filled with put and not show, so that the spy below is attached
    // before the wait for the animation, during which the first load may already fail.
    rows.put(make("5", MessageType::image, "[图片]",
                   "{'type':'image','url':'https://p16.tiktokcdn.com/a.jpeg?x-orig-sign=SIG','width':400,'height':300}",
                   "77"));
    auto *image = rows.state<MessageImageState>("messageImage", "imageState");
    QVERIFY(image);
    QSignalSpy reports(image, &MessageImageState::mediaUnavailableReported);
    rows.settle();
    const QString media = rows.backend.api("/cs-workstation/chat/media");
    QTRY_VERIFY_WITH_TIMEOUT(rows.shown("messageImageReload"), 20000);
    QVERIFY(rows.shown("messageImageLoading"));
    QVERIFY(!rows.shown("messageImageError"));
    // The first load (a layout settling may ask once more): the backend's copy, with the
    // token, without "_r".
    const int initial = int(rows.backend.requestsTo(media).size());
    QVERIFY(initial >= 1);
    for (const devbackend::Request &r : rows.backend.requestsTo(media)) {
      QCOMPARE(r.header("Authorization"), QByteArray("Bearer op-token"));
      QCOMPARE(r.queryValue("message_id"), QStringLiteral("77"));
      QVERIFY(!r.hasQuery("_r"));
    }

    // The waits run one after another, each from the failure before it, and not from the first
    // load. The second retry thus comes at 1200 + 4000 = 5200 ms and the fifth at 62200 ms on the
    // test clock.
    const int delays[] = {1200, 4000, 9000, 18000, 30000};
    for (int i = 0; i < 5; ++i) {
      rows.clock.advance(delays[i] - 1);
      QCOMPARE(rows.backend.requestsTo(media).size(), initial + i);
      rows.clock.advance(1);
      QTRY_COMPARE_WITH_TIMEOUT(rows.backend.requestsTo(media).size(), initial + i + 1, 20000);
      QCOMPARE(rows.backend.requestsTo(media).constLast().queryValue("_r"), QString::number(i + 1));
      // The failure has to be known before the clock moves again, because the next wait begins
      // with it. Advancing too early would use up time before that retry was set.
      QTRY_VERIFY_WITH_TIMEOUT(image->loadFailed(), 20000);
      // The first load is failure one, so retry i + 1 is failure i + 2. For i = 2 that is the
      // fourth failure, still without the placeholder. For i = 3 it is the fifth, from which the
      // placeholder may show.
      if (i < 3) QVERIFY(!rows.shown("messageImageError"));
    }
    QTRY_VERIFY(rows.shown("messageImageError"));
    QCOMPARE(qmltest::textOf(rows.bubble(), "messageImageErrorText"), QStringLiteral("图片加载失败"));
    // Four times the longest wait passes without another request, so the fifth automatic retry is
    // the last one. The single report covers all the failures up to here.
    rows.clock.advance(120000);
    QTest::qWait(100);
    QCOMPARE(rows.backend.requestsTo(media).size(), initial + 5);
    QCOMPARE(reports.size(), 1);

    rows.click(rows.item("messageImageReload"));
    QTRY_COMPARE_WITH_TIMEOUT(rows.backend.requestsTo(media).size(), initial + 6, 20000);
    // The nonce goes on from 5 to 6 instead of starting again at 1, so the address differs from
    // those already tried. The failure count does start anew: the placeholder is gone and this
    // failure is reported again.
    QCOMPARE(rows.backend.requestsTo(media).constLast().queryValue("_r"), QStringLiteral("6"));
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, 20000);
    QTRY_VERIFY(rows.shown("messageImageReload"));
    QVERIFY(!rows.shown("messageImageError"));
  }

  void dataUrlPictureShowsWithoutTheNetwork() {
    // Qt only logs a QML binding loop as a warning. This turns such a warning into a failed test,
    // and it has to be set before the window is made.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop detected")));
    Rows rows;
    const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(300, 100).toBase64());
    rows.show(make("6", MessageType::image, data, "", "88"));
    auto *image = rows.state<MessageImageState>("messageImage", "imageState");
    QVERIFY(image && image->showable() && image->dataUrl());
    QTRY_COMPARE(rows.item("messageImagePicture")->property("status").toInt(), 1);
    // The picture is 300 by 100, a ratio of 3.0, but the row holds the ratio at 2.6 so that a wide
    // picture does not become a thin strip.
    QTRY_COMPARE(image->aspectRatio(), 2.6);
    QCOMPARE(rows.backend.requestCount(), 0);

    // A tap opens the preview of the same picture; its zoom stays within 0.8x..4x; Close shuts it.
    rows.click(rows.item("messageImageTapArea"));
    QObject *preview = nullptr;
    // The lookup is part of the condition and is repeated on each try, because the preview appears
    // only once the event loop has handled the tap.
    QTRY_VERIFY((preview = qmltest::find(rows.window.get(), QStringLiteral("messageImagePreview"))));
    // The pointer becomes null when the object is deleted, so the check after Close proves that
    // the preview was destroyed and not merely hidden.
    QPointer<QObject> alive(preview);
    auto *full = qmltest::find<QQuickItem>(rows.window.get(), QStringLiteral("messageImagePreviewPicture"));
    QVERIFY(full);
    QCOMPARE(full->property("source").toUrl().toString(), data);
    QTRY_COMPARE(full->property("status").toInt(), 1);
    // Asked for 10, the zoom stops at 4; asked for 0.1, it stops at 0.8; 2.5 lies within the range
    // and is kept. The argument is wrapped in a QVariant because that is how an untyped QML
    // function takes it.
    for (const auto &[asked, zoom] : {std::pair{10.0, 4.0}, {0.1, 0.8}, {2.5, 2.5}}) {
      QMetaObject::invokeMethod(preview, "setZoom", Q_ARG(QVariant, asked));
      QCOMPARE(preview->property("zoom").toDouble(), zoom);
    }
    rows.click(qmltest::find<QQuickItem>(rows.window.get(), QStringLiteral("messageImagePreviewClose")));
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(rows.backend.requestCount(), 0);
  }

  // Backend audio: fetched with the token, written to a new owner-only file
  // dm_audio_<stem>_<random>.m4a, played from there; pause, resume, and the end removes the
  // file. A file planted beforehand under the predictable name is neither followed nor
  // overwritten.
  void backendVoicePlaysFromATemporaryFile() {
    Rows rows;
    // The message id holds a slash, which cannot stand in a file name, so the expected stem is
    // taken from the same rule the playback uses.
    const QString stem = QStringLiteral("dm_audio_") + message_media::audioTempFileStem("msg/40");
    QTemporaryDir elsewhere;
    const QString victim = QDir(elsewhere.path()).filePath(QStringLiteral("victim"));
    {
      // The block closes the file, so its content is on disk before the link is followed or the
      // file is read again.
      QFile v(victim);
      QVERIFY(v.open(QIODevice::WriteOnly));
      v.write("keep");
    }
    const QString planted = QDir(_temp.path()).filePath(stem + QStringLiteral(".m4a"));
    // The link stands in the temporary folder under the name without the random part and points at
    // the other file. Writing through it would replace "keep", which is read back further down.
    QVERIFY(QFile::link(victim, planted));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The literal is split after \x18 because the next letter, f, is a hex digit and would be
    // read as part of the escape.
    const QByteArray audio = QByteArray("\0\0\0\x18" "ftypM4A \0\0\0\0", 16);
    rows.backend.route("GET", rows.backend.api("/cs-workstation/chat/media"),
                       [audio](const devbackend::Request &) { return Reply::raw(200, audio, "audio/mp4"); });
    rows.show(make("msg/40", MessageType::audio, "[语音]",
                   "{'type':'audio','url':'https://v16.tiktokcdn.com/a?x-orig-sign=1','duration_ms':10000}", "91"));
    auto *voice = rows.state<MessageVoiceState>("messageVoiceRow", "voiceState");
    QVERIFY(voice && voice->playable());
    QCOMPARE(qmltest::textOf(rows.bubble(), "messageVoiceStatus"), QStringLiteral("语音消息"));
    QCOMPARE(qmltest::textOf(rows.bubble(), "messageVoiceDuration"), QStringLiteral("0:10"));

    rows.click(rows.item("messageVoiceTapArea"));
    // The list is empty until the tap has been handled, so its size is checked before the first
    // entry is read. The wait ends when the download is done and the player has been given a
    // source.
    QTRY_COMPARE_WITH_TIMEOUT(rows.players.size() == 1 ? rows.players[0]->played.size() : 0, 1, 20000);
    const QString media = rows.backend.api("/cs-workstation/chat/media");
    QCOMPARE(rows.backend.requestsTo(media).size(), 1);
    QCOMPARE(rows.backend.requestsTo(media).constFirst().header("Authorization"), QByteArray("Bearer op-token"));
    const QString path = rows.players[0]->played.constFirst().toLocalFile();
    QCOMPARE(QFileInfo(path).dir().absolutePath(), QDir(_temp.path()).absolutePath());
    const QString name = QFileInfo(path).fileName();
    QVERIFY2(name.startsWith(stem + QLatin1Char('_')) && name.endsWith(QLatin1String(".m4a")), qPrintable(name));
    // The underscore and ".m4a" take 5 characters, so a longer name proves that there is a random
    // part between them.
    QVERIFY(name.size() > stem.size() + 5);
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFileInfo(path).isSymLink());
    // Only the bits of the group and of others are picked out, and all of them must be off. What
    // the owner may do is not compared.
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    {
      QFile v(victim);
      QVERIFY(v.open(QIODevice::ReadOnly));
      QCOMPARE(v.readAll(), QByteArray("keep"));
    }
    QTRY_COMPARE(qmltest::textOf(rows.bubble(), "messageVoiceStatus"), QStringLiteral("播放中"));

    // Halfway by the media's duration: the first 10 bars in full colour.
    emit rows.players[0]->positionChanged(5000);
    QCOMPARE(voice->progress(), 0.5);
    QVERIFY(rows.item("messageVoiceBar9")->property("filled").toBool());
    QVERIFY(!rows.item("messageVoiceBar10")->property("filled").toBool());

    rows.click(rows.item("messageVoiceTapArea"));
    QCOMPARE(rows.players[0]->pauses, 1);
    QTRY_VERIFY(!voice->playing());
    rows.click(rows.item("messageVoiceTapArea"));
    // After a pause the same player goes on: resume is called, no second player is made and the
    // audio is not fetched again.
    QCOMPARE(rows.players[0]->resumes, 1);
    QCOMPARE(rows.players.size(), 1);
    QCOMPARE(rows.backend.requestsTo(media).size(), 1);

    emit rows.players[0]->completed();
    // Checked without waiting: the file must be gone by the time the completed signal returns.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(voice->progress(), 0.0);
    QTRY_COMPARE(qmltest::textOf(rows.bubble(), "messageVoiceStatus"), QStringLiteral("语音消息"));

    // After the end a tap starts over: a new player and a new download.
    rows.click(rows.item("messageVoiceTapArea"));
    QTRY_COMPARE_WITH_TIMEOUT(rows.players.size() == 2 ? rows.players[1]->played.size() : 0, 1, 20000);
    QCOMPARE(rows.backend.requestsTo(media).size(), 2);
    // Each playback writes a file of its own.
    const QString again = rows.players[1]->played.constFirst().toLocalFile();
    QVERIFY(again != path);
    QVERIFY(QFile::exists(again));
    // The row given another message lets its player and file go.
    rows.show(make("other", MessageType::text, "hi"));
    QTRY_VERIFY(!QFile::exists(again));
  }

  // Old "dm_audio_" files (older than a day) go at the window's first playback from bytes,
  // once per window; newer ones, other names and subfolders stay.
  void staleTemporaryFilesAreRemovedOncePerWindow() {
    QTemporaryDir folder;
    const auto file = [&folder](const QString &name, qint64 ageSeconds) {
      const QString path = QDir(folder.path()).filePath(name);
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write("x");
      // The data is flushed before the time is set, since a write reaching the disk later would
      // set the modification time back to now.
      f.flush();
      f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
      return path;
    };
    // 90000 s is 25 hours, just over the limit of a day; 3600 s is one hour. The third file is as
    // old as the first but has another name, so age alone must not remove it.
    const QString old = file("dm_audio_old.m4a", 90000);
    const QString fresh = file("dm_audio_fresh.m4a", 3600);
    const QString other = file("voice_1.aac", 90000);
    QDir(folder.path()).mkdir("dm_audio_dir");
    TestClock clock;
    // The files carry real times, so the test clock is set to the real time as well, and a file's
    // age comes out the same by either clock.
    clock.setNow(QDateTime::currentMSecsSinceEpoch());
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    VoicePlayback &playback = runtime.service<VoicePlayback>();
    playback.cleanupStaleFiles(folder.path());
    QVERIFY(!QFile::exists(old));
    QVERIFY(QFile::exists(fresh) && QFile::exists(other));
    QVERIFY(QDir(folder.path()).exists("dm_audio_dir"));
    // This file is old enough to go, but it is made after the first sweep. That it survives the
    // second call shows that the call does nothing any more.
    const QString later = file("dm_audio_later.m4a", 90000);
    playback.cleanupStaleFiles(folder.path());
    QVERIFY(QFile::exists(later));
  }

  void secondVoiceRowStopsTheFirst() {
    Rows rows;
    // Neither message has a row id, so there is no copy at the backend to ask for and the address
    // in the media is what gets played.
    rows.show(make("a1", MessageType::audio, "[语音]", "{'type':'audio','url':'https://cdn.example/a.mp3'}"), "first");
    // A customer's address on another host with the media path is no backend media.
    rows.show(make("b2", MessageType::audio, "[语音]",
                   "{'type':'audio','url':'https://attacker.example/cs-workstation/chat/media/x.m4a'}"),
              "second");
    rows.click(rows.item("messageVoiceTapArea", "first"));
    QTRY_COMPARE(rows.players.size(), 1);
    QCOMPARE(rows.players[0]->played.value(0), QUrl("https://cdn.example/a.mp3"));
    QTRY_COMPARE(qmltest::textOf(rows.bubble("first"), "messageVoiceStatus"), QStringLiteral("播放中"));
    rows.click(rows.item("messageVoiceTapArea", "second"));
    QTRY_COMPARE(rows.players.size(), 2);
    // Both rows use the window's one VoicePlayback, which stops the playback under way before the
    // next begins. The first row's status goes back to its resting text without a tap on it.
    QCOMPARE(rows.players[0]->stops, 1);
    QCOMPARE(rows.players[1]->played.value(0), QUrl("https://attacker.example/cs-workstation/chat/media/x.m4a"));
    QTRY_COMPARE(qmltest::textOf(rows.bubble("first"), "messageVoiceStatus"), QStringLiteral("语音消息"));
    QTRY_COMPARE(qmltest::textOf(rows.bubble("second"), "messageVoiceStatus"), QStringLiteral("播放中"));
    // Addresses of other hosts are handed to the player as they are, never fetched here.
    QCOMPARE(rows.backend.requestCount(), 0);
  }

  // Where the media back end cannot make a player (its check ended abnormally), no real
  // player is made and the row says the voice cannot be played here, without a toast.
  void voiceWhereNoPlayerCanBeMade() {
    Rows rows;
    // Takes out the fake that Rows installed. With no factory, the playback depends on the check
    // of the media back end, which the next call replaces.
    rows.runtime->service<VoicePlayback>().setPlayerFactory({});
    // The shell kills itself with a segmentation fault signal, so the check ends by a signal and
    // not with an exit code, as it would if a media library crashed.
    voice_media::setProbeForTesting(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")},
                                    voice_media::kProbeLimit);
    rows.show(make("d4", MessageType::audio, "[语音]", "{'type':'audio','url':'https://cdn.example/d.mp3'}"));
    rows.click(rows.item("messageVoiceTapArea"));
    QTRY_COMPARE(qmltest::textOf(rows.bubble(), "messageVoiceStatus"), QStringLiteral("此电脑无法播放语音"));
    auto *voice = rows.state<MessageVoiceState>("messageVoiceRow", "voiceState");
    QVERIFY(voice->unavailable() && !voice->playing() && !voice->loading());
    QCOMPARE(rows.toast(), QString());
    // The replacement holds for the whole process and not just this window, so it is taken back
    // before later tests run.
    voice_media::setProbeForTesting({}, {}, voice_media::kProbeLimit);
  }

  void voiceDownloadFailureShowsTheToast_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("english");
    QTest::newRow("404") << 404 << QByteArray("nope") << false;
    // A 200 answer is not enough: without bytes there is nothing to play, so the empty body must
    // end like a failed download.
    QTest::newRow("empty body") << 200 << QByteArray() << true;
  }
  void voiceDownloadFailureShowsTheToast() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, english);
    Rows rows(english);
    rows.backend.route("GET", rows.backend.api("/cs-workstation/chat/media"),
                       [status, body](const devbackend::Request &) { return Reply::raw(status, body, "audio/mp4"); });
    // The media has no address at all. The row id 92 is enough to ask the backend for the audio.
    rows.show(make("c3", MessageType::audio, "[语音]", "{'type':'audio','duration_ms':3000}", "92"));
    rows.click(rows.item("messageVoiceTapArea"));
    QTRY_COMPARE_WITH_TIMEOUT(rows.toast(),
                              english ? QStringLiteral("Audio playback failed; please retry")
                                      : QStringLiteral("语音播放失败，请稍后重试"),
                              20000);
    auto *voice = rows.state<MessageVoiceState>("messageVoiceRow", "voiceState");
    QVERIFY(!voice->loading() && !voice->playing());
    // A player is made before the download has ended, but on failure it must never be given a
    // source.
    QVERIFY(rows.players.size() == 1 && rows.players[0]->played.isEmpty());
    // A failed download must leave no file behind. The link made by the earlier playback test is
    // not listed, because its target has been deleted by then and QDir::Files leaves out broken
    // links.
    QVERIFY(QDir(_temp.path()).entryList({"dm_audio_*"}, QDir::Files).isEmpty());
  }

 private:
  // Lives as long as the test object and is removed with its contents at the end, so it also
  // clears what the tests leave in it.
  QTemporaryDir _temp;
};

QTEST_MAIN(MediaRowsTest)
#include "tst_media_rows.moc"
