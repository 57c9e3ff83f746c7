// The voice panel in the chat workspace on the stand-in, driven through the screen with the
// scripted recorder: the voice action opens it above the composer, a recording goes through
// its stages to a voice row that settles, a tap outside is ignored while it records, a
// failed send keeps the clip for another try, turning the composer off drops the clip, and
// the "Voice file" and "Upload" ways to an audio file. Screenshots of every stage, light
// and dark, Chinese and English, when RAVOVOD_SHOTS_DIR is set.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "../chat_workspace/workspace_fixture.h"
#include "core/utils/app_exception.h"
#include "core/providers/messages/message_list_model.h"
#include "core/theme/app_theme_qml.h"
#include "features/chat/composer/message_composer_state.h"
#include "features/chat/composer/voice/voice_composer_panel_state.h"
#include "features/chat/composer/voice/voice_recorder.h"
#include "test_language.h"

using namespace workspacetest;
using devbackend::Reply;
namespace bj = boost::json;

namespace {

// A chat workspace with a conversation open, whose voice panel gets its recorder from a script
// instead of a microphone. Tests click items by object name, move the clock to let recorded time
// pass, and read the outcome from the panel's state, the temp folder and the server's requests.
struct Screen {
  std::unique_ptr<Workspace> s;
  QTemporaryDir dir;
  // Shared by the test and the recorders the factory makes, so a level set here reaches a
  // recording that is already running.
  std::shared_ptr<FakeVoiceRecorder::Script> script = std::make_shared<FakeVoiceRecorder::Script>();

  explicit Screen(int width = 1200) {
    Options o;
    o.conversations = 3;
    o.messages = 6;
    o.width = width;
    s = std::make_unique<Workspace>(o);
    // Ends the process: a failed QVERIFY would just leave the constructor, and the test would go
    // on with a screen that has no conversation.
    if (!s->openedAtEnd()) qFatal("conversation did not open");
    auto &recording = s->w.runtime->service<VoiceRecording>();
    // A folder of this screen's own, so recordings() sees no clips from another test and whatever
    // is left goes with the object.
    recording.setTempFolder(dir.path());
    // The lambda keeps this and reads script when a recorder is made, so the Screen has to stay
    // alive and in place while the workspace can start a recording.
    recording.setRecorderFactory([this] { return std::make_unique<FakeVoiceRecorder>(script); });
  }
  QObject *anywhere(const QString &name) { return qmltest::find(s->window.get(), name); }
  QQuickItem *item(const QString &name) { return qobject_cast<QQuickItem *>(anywhere(name)); }
  QObject *popup() { return anywhere(QStringLiteral("composerVoicePopup")); }
  bool opened() { return popup()->property("opened").toBool(); }
  // Looked up afresh on each call, and null while the panel does not exist. openPanel waits for
  // it, so tests may use the pointer directly after that.
  VoiceComposerPanelState *state() {
    QObject *panel = anywhere(QStringLiteral("voicePanel"));
    return panel ? panel->property("panelState").value<VoiceComposerPanelState *>() : nullptr;
  }
  // Gives an empty text without a panel, which lets QTRY_COMPARE poll it safely while the panel is
  // being made or taken away.
  QString stage() { return state() ? state()->stage() : QString(); }
  QString shownText(const QString &name) { return qmltest::textOf(s->window.get(), name); }
  // A failed check here records the failure and returns from this helper alone; the calling test
  // goes on to its next line.
  void click(QQuickItem *it) {
    QVERIFY(it);
    QVERIFY(it->isVisible());
    QTest::mouseClick(s->quickWindow, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(it));
  }
  // The item is looked up once, before the wait, so it must already exist. What is waited for is
  // that it becomes visible and has a width, as the centre of an item without a size is no place
  // to click.
  void click(const QString &name) {
    QQuickItem *it = item(name);
    QTRY_VERIFY(it && it->isVisible() && it->width() > 0);
    click(it);
  }
  // A point near the top of the window, clear of the panel, which sits just above the composer at
  // the bottom.
  void tapOutside() { QTest::mouseClick(s->quickWindow, Qt::LeftButton, Qt::NoModifier, QPoint(600, 60)); }
  // Looks at the files on disk rather than at the panel's state, so it shows whether a clip was
  // really kept or deleted.
  QStringList recordings() const { return QDir(dir.path()).entryList({QStringLiteral("voice_*")}, QDir::Files); }
  void openPanel() {
    click(QStringLiteral("composerVoiceButton"));
    QTRY_VERIFY(opened());
    QTRY_VERIFY(state());
  }
  // Opens the panel and records `ms` up to the ready stage.
  void recordReady(int ms) {
    openPanel();
    click(QStringLiteral("voicePanelRecord"));
    QTRY_COMPARE(stage(), QStringLiteral("recording"));
    // This is what gives the clip its length: recorded time follows the test clock, not the real
    // time between the two clicks.
    s->clock.advance(ms);
    click(QStringLiteral("voicePanelFinish"));
    QTRY_COMPARE(stage(), QStringLiteral("ready"));
  }
  // The meter's bar heights, left to right.
  QList<qreal> bars() {
    QList<QQuickItem *> found;
    // A std::function because the lambda calls itself. It follows the visual children, so bars are
    // found at any depth below the meter.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *it) {
      for (QQuickItem *child : it->childItems()) {
        if (child->objectName() == QLatin1String("voicePanelBar")) found << child;
        walk(child);
      }
    };
    // Without a meter the list stays empty, so a polled comparison fails for that round and tries
    // again.
    if (QQuickItem *meter = item(QStringLiteral("voicePanelMeter"))) walk(meter);
    // The order of child items need not be their order on screen. x is relative to the parent, so
    // this sorts correctly as long as the bars share one.
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
    QList<qreal> heights;
    for (QQuickItem *bar : found) heights << bar->height();
    return heights;
  }
  QString mediaPath() {
    return s->w.api(QStringLiteral("/cs-workstation/chat/conversations/%1/media").arg(s->ws->conversationId()));
  }
  QList<devbackend::Request> mediaSends() { return s->w.server.requestsTo(mediaPath(), QStringLiteral("POST")); }
  // The newest row of the operator's own voice messages.
  std::optional<Message> lastOwnVoice() {
    MessageListModel *rows = s->mp().messageModel();
    // Flushed before reading, so that changes still waiting in the model are counted.
    rows->flush();
    // Searches from the end, so the latest of several voice rows wins. The result is empty while
    // there is none, which tests use to wait for the row.
    for (int i = rows->count() - 1; i >= 0; --i) {
      const Message m = rows->at(i);
      if (m->isMe && m->type == MessageType::audio) return m;
    }
    return std::nullopt;
  }
};

}  // namespace

// Counts the composer's requests for an audio file and whether the voice panel was still
// open at that moment.
class PickProbe : public QObject {
  Q_OBJECT
 public:
  // The popup is not owned and has to outlive the probe.
  explicit PickProbe(QObject *popup) : _popup(popup) {}
  int picks = 0;
  bool openAtPick = false;
 public slots:
  void picked() {
    ++picks;
    // Read inside the signal: once the click has been handled the panel is closed in either case,
    // and a later look could not tell which came first.
    openAtPick = _popup->property("visible").toBool();
  }

 private:
  QObject *_popup;
};

class VoicePanelScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void aRecordedClipBecomesAVoiceRowThatSettles() {
    Screen c;
    QQuickItem *button = c.item(QStringLiteral("composerVoiceButton"));
    QCOMPARE(button->property("tooltip").toString(), QStringLiteral("语音消息"));
    c.openPanel();
    QVERIFY(button->property("selected").toBool());
    // 1200 px window: 300 wide, its bottom-left corner 10 px above the button.
    QQuickItem *panel = c.item(QStringLiteral("voicePanel"));
    QCOMPARE(panel->width(), 300.0);
    const QPointF buttonTop = button->mapToScene(QPointF(0, 0));
    const QPointF panelBottom = panel->mapToScene(QPointF(0, panel->height()));
    QTRY_COMPARE(panelBottom.y(), buttonTop.y() - 10);
    QCOMPARE(panelBottom.x(), buttonTop.x());
    QCOMPARE(c.shownText(QStringLiteral("voicePanelTitle")), QStringLiteral("语音消息"));
    QCOMPARE(c.shownText(QStringLiteral("voicePanelStageLabel")), QStringLiteral("准备录音"));
    QCOMPARE(c.shownText(QStringLiteral("voicePanelFooter")), QStringLiteral("自动转码 · 最长60秒"));
    QCOMPARE(c.anywhere(QStringLiteral("voicePanelTime"))->property("text").toString(), QStringLiteral("0:00"));

    // Between recordings: 20 bars at the floor.
    QTRY_COMPARE(c.bars(), QList<qreal>(20, 6.4));
    // Set before recording starts, so that the first sample already has this level, which shows as
    // the 19.0 high bar below.
    c.script->levelDbfs = -30;
    c.click(QStringLiteral("voicePanelRecord"));
    QTRY_COMPARE(c.stage(), QStringLiteral("recording"));
    QCOMPARE(c.shownText(QStringLiteral("voicePanelStageLabel")), QStringLiteral("录音中"));
    // A sample enters on the right (the bar grows over 90 ms).
    c.s->clock.advance(voice::kTickMs);
    // Index 19 is the rightmost of the 20 bars. value() gives 0 for a missing index, so a short
    // list fails the comparison instead of stopping the program.
    QTRY_COMPARE(c.bars().value(19), 19.0);
    // One tick brings in one sample, so the left end is still at the floor.
    QCOMPARE(c.bars().value(0), 6.4);
    QVERIFY(c.item(QStringLiteral("voicePanelRecordingDot"))->isVisible());
    QVERIFY(!c.item(QStringLiteral("voicePanelUpload"))->isEnabled());
    // The tick already spent is taken off to make 2,530 ms in all. The display drops the fraction
    // and shows 0:02, while the request below carries the full 2,530.
    c.s->clock.advance(2'530 - voice::kTickMs);
    QCOMPARE(c.anywhere(QStringLiteral("voicePanelTime"))->property("text").toString(), QStringLiteral("0:02"));
    c.click(QStringLiteral("voicePanelFinish"));
    QTRY_COMPARE(c.stage(), QStringLiteral("ready"));
    QCOMPARE(c.shownText(QStringLiteral("voicePanelStageLabel")), QStringLiteral("录音完成"));
    // The size of the clip itself, 38,400 bytes, as the decoded upload below confirms.
    QCOMPARE(c.shownText(QStringLiteral("voicePanelFooter")), QStringLiteral("38 KB"));
    QVERIFY(c.item(QStringLiteral("voicePanelUpload"))->isEnabled());
    QCOMPARE(c.recordings().size(), 1);

    c.click(QStringLiteral("voicePanelSend"));
    QTRY_VERIFY_WITH_TIMEOUT(!c.opened(), 20'000);
    QTRY_COMPARE_WITH_TIMEOUT(c.mediaSends().size(), 1, 20'000);
    const bj::object body = bj::parse(c.mediaSends().at(0).body.toStdString()).as_object();
    QCOMPARE(QString::fromUtf8(body.at("type").as_string().c_str()), QStringLiteral("audio"));
    QCOMPARE(body.at("duration_ms").to_number<qint64>(), 2'530);
    // Decoded before measuring: in base64 the same clip is 51,200 characters long.
    QCOMPARE(QByteArray::fromBase64(QByteArray(body.at("data_b64").as_string().c_str())).size(), 38'400);
    // The voice row appears and settles; the recording is gone from the folder.
    QTRY_VERIFY_WITH_TIMEOUT(c.lastOwnVoice().has_value(), 20'000);
    // The lookup is repeated on each poll, and its first half guards the dereference in case no
    // row is found that time.
    QTRY_VERIFY_WITH_TIMEOUT(c.lastOwnVoice() && (*c.lastOwnVoice())->status == MessageStatus::sent, 20'000);
    QCOMPARE((*c.lastOwnVoice())->media->durationMs, 2'530);
    QVERIFY(c.recordings().isEmpty());
    // The composer says so.
    auto *composer = c.s->quick(QStringLiteral("chatComposer"))->property("composerState").value<MessageComposerState *>();
    QVERIFY(composer);
    QTRY_COMPARE(composer->feedback().value("title").toString(), QStringLiteral("语音已发送"));
  }

  void aTapOutsideIsIgnoredWhileRecording() {
    Screen c;
    c.openPanel();
    c.click(QStringLiteral("voicePanelRecord"));
    QTRY_COMPARE(c.stage(), QStringLiteral("recording"));
    c.tapOutside();
    // Lets the tap take effect first. That the panel stays open cannot be polled for, since such a
    // check would pass at once, before the click was handled.
    c.s->flush();
    QVERIFY(c.opened());
    c.click(QStringLiteral("voicePanelPause"));
    QTRY_COMPARE(c.stage(), QStringLiteral("paused"));
    // One button serves both ways: while paused it offers to continue, and the click further down
    // resumes the recording.
    QCOMPARE(c.item(QStringLiteral("voicePanelPause"))->property("tooltip").toString(), QStringLiteral("继续"));
    c.tapOutside();
    c.s->flush();
    QVERIFY(c.opened());
    // This second passes while paused; the one after the resume is recorded. If paused time were
    // counted, the clip would be about 2,000 ms long.
    c.s->clock.advance(1'000);
    c.click(QStringLiteral("voicePanelPause"));
    QTRY_COMPARE(c.stage(), QStringLiteral("recording"));
    c.s->clock.advance(1'000);
    c.click(QStringLiteral("voicePanelFinish"));
    QTRY_COMPARE(c.stage(), QStringLiteral("ready"));
    // The recorded time only (the window's frames advance the clock a little too); the
    // paused second is not in it.
    QVERIFY2(c.state()->durationMs() >= 1'000 && c.state()->durationMs() < 1'200,
             qPrintable(QString::number(c.state()->durationMs())));
    // Finished: the same tap closes the panel, and the unsent clip goes with it.
    c.tapOutside();
    QTRY_VERIFY(!c.opened());
    QTRY_VERIFY(c.recordings().isEmpty());
    // Closing the panel with a finished clip must discard it, not send it.
    QVERIFY(c.mediaSends().isEmpty());
  }

  void aFailedSendKeepsTheClipForAnotherTry() {
    Screen c;
    // The last argument limits the scripted 400 to one request, so the second try gets the
    // server's ordinary answer. It has to be set before the first send.
    c.s->w.server.script(QStringLiteral("POST"), c.mediaPath(), Reply::error(400, QStringLiteral("对方暂时无法接收语音")),
                         1);
    c.recordReady(3'000);
    c.click(QStringLiteral("voicePanelSend"));
    // Both conditions are needed: the stage is "ready" before the send too, so waiting for it
    // alone could succeed before the refusal arrives.
    QTRY_VERIFY_WITH_TIMEOUT(c.stage() == QStringLiteral("ready") && !c.state()->error().isEmpty(), 20'000);
    QVERIFY2(c.state()->error().contains(QStringLiteral("对方暂时无法接收语音")), qPrintable(c.state()->error()));
    // The operator sees the server's message without the exception's own prefix.
    QVERIFY(!c.state()->error().contains(QStringLiteral("Exception: ")));
    QVERIFY(c.item(QStringLiteral("voicePanelError"))->isVisible());
    QVERIFY(c.opened());
    QCOMPARE(c.recordings().size(), 1);
    // Another try sends the same clip.
    c.click(QStringLiteral("voicePanelSend"));
    QTRY_VERIFY_WITH_TIMEOUT(!c.opened(), 20'000);
    QCOMPARE(c.mediaSends().size(), 2);
    // Equal body sizes show that the second request carried the clip again, not an empty or
    // shortened one.
    QCOMPARE(c.mediaSends().at(0).body.size(), c.mediaSends().at(1).body.size());
    QTRY_VERIFY(c.recordings().isEmpty());
  }

  void turningTheComposerOffClosesThePanelAndDropsTheClip() {
    Screen c;
    c.openPanel();
    c.click(QStringLiteral("voicePanelRecord"));
    QTRY_COMPARE(c.stage(), QStringLiteral("recording"));
    // The file exists while recording is still under way, so its absence further down proves a
    // deletion.
    QCOMPARE(c.recordings().size(), 1);
    // Switched off in the middle of a recording, the stage in which a tap outside would not close
    // the panel.
    c.s->quick(QStringLiteral("chatComposer"))->setProperty("composerEnabled", false);
    QTRY_VERIFY(!c.opened());
    QTRY_VERIFY(c.recordings().isEmpty());
    // Opened again, it starts afresh.
    c.s->quick(QStringLiteral("chatComposer"))->setProperty("composerEnabled", true);
    c.openPanel();
    QCOMPARE(c.stage(), QStringLiteral("idle"));
  }

  void audioFileWays_data() {
    QTest::addColumn<bool>("recorded");
    QTest::newRow("only a file picker: Voice file") << false;
    QTest::newRow("recorded voice too: Upload in the panel") << true;
  }
  void audioFileWays() {
    QFETCH(bool, recorded);
    Screen c;
    // Made before the window, so the texts compared below are English from the start.
    const UiLanguage english(true);
    // A window with nothing but the input, on the same runtime. The file action is on in both
    // rows; %1 changes whether recorded voice is offered beside it.
    auto window = qmltest::createFromText(
        *c.s->w.runtime,
        QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                       "Window { visible: true; width: 800; height: 500; property alias input: mi\n"
                       "  MessageInput { id: mi; width: 800; anchors.bottom: parent.bottom;\n"
                       "    hasAudioFileAction: true; hasRecordedVoiceAction: %1 } }")
            .arg(recorded ? "true" : "false")
            .toUtf8());
    QVERIFY(window);
    auto *qw = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(qw));
    QQuickItem *input = window->property("input").value<QQuickItem *>();
    auto *popup = qmltest::find(input, QStringLiteral("composerVoicePopup"));
    PickProbe probe(popup);
    // Connected by name because the input is reached here as a plain item, with no C++ signal
    // pointer to use.
    QObject::connect(input, SIGNAL(pickAudioFile()), &probe, SLOT(picked()));
    auto click = [&](QQuickItem *it) {
      QTest::mouseClick(qw, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(it));
    };
    QQuickItem *button = qmltest::find<QQuickItem>(input, QStringLiteral("composerVoiceButton"));
    QCOMPARE(button->property("tooltip").toString(), recorded ? QStringLiteral("Voice message") : QStringLiteral("Voice file"));
    click(button);
    // Without recorded voice there is no panel to show: the button asks for a file straight away,
    // before the click call returns.
    if (!recorded) {
      QCOMPARE(probe.picks, 1);
      QVERIFY(!popup->property("visible").toBool());
      return;
    }
    QTRY_VERIFY(popup->property("opened").toBool());
    QCOMPARE(probe.picks, 0);
    QQuickItem *upload = nullptr;
    // The search sits inside the condition, so each poll looks again and leaves the found item in
    // upload.
    QTRY_VERIFY((upload = qmltest::find<QQuickItem>(window.get(), QStringLiteral("voicePanelUpload"))));
    QCOMPARE(qmltest::textOf(window.get(), QStringLiteral("voicePanelTitle")), QStringLiteral("Voice message"));
    click(upload);
    // The panel is closed before the file picker is asked for.
    QCOMPARE(probe.picks, 1);
    QCOMPARE(probe.openAtPick, false);
    QVERIFY(!popup->property("visible").toBool());
  }

  // Pictures of the panel in each stage (and with an error line) above the composer, light
  // and dark, Chinese and English, into $RAVOVOD_SHOTS_DIR.
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    Screen c;
    // Fetches the theme object that the QML itself uses; setting the mode on another instance
    // would not change the picture.
    auto *theme = c.s->w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    auto shot = [&](const QString &stage, const QString &mode, bool english) {
      // Real time, not clock time, so that transitions and the growing bars come to rest before
      // the picture is taken.
      QTest::qWait(400);
      QQuickItem *panel = c.item(QStringLiteral("voicePanel"));
      QVERIFY(panel);
      const QRectF r = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
      const QImage all = c.s->quickWindow->grabWindow();
      const qreal dpr = all.devicePixelRatio();
      // The grabbed image is in device pixels and the scene is not, hence the factor: at a ratio
      // of 2, a panel at x = 100 is cut from 120. The area starts 40 above and to the left of the
      // panel, extends 380 past its right side, and ends at the bottom of the window.
      const QRect crop(int((r.x() - 40) * dpr), int((r.y() - 40) * dpr), int((r.width() + 420) * dpr),
                       int((c.s->quickWindow->height() - r.y() + 40) * dpr));
      const QString file = QStringLiteral("%1/voice-panel-%2%3-%4.png").arg(dir, stage, english ? "-en" : "", mode);
      // Cut to the image's bounds, since a panel close to an edge would make the area reach
      // outside it. A picture that cannot be saved fails the test.
      QVERIFY(all.copy(crop.intersected(all.rect())).save(file));
    };
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      theme->setMode(mode);
      for (bool english : {false, true}) {
        const UiLanguage language(english);
        c.openPanel();
        shot(QStringLiteral("idle"), mode, english);
        c.click(QStringLiteral("voicePanelRecord"));
        QTRY_COMPARE(c.stage(), QStringLiteral("recording"));
        c.s->clock.advance(4'000);
        for (int i = 0; i < 24; ++i) {
          // Swings between -48 and -8: i = 0 gives -48, and i = 2 gives about -8.6. The 24 ticks
          // are more than the 20 bars, so the meter is filled with these samples.
          c.script->levelDbfs = -48 + 40 * std::abs(std::sin(i * 0.7));
          c.s->clock.advance(voice::kTickMs);
        }
        shot(QStringLiteral("recording"), mode, english);
        c.click(QStringLiteral("voicePanelPause"));
        QTRY_COMPARE(c.stage(), QStringLiteral("paused"));
        shot(QStringLiteral("paused"), mode, english);
        c.click(QStringLiteral("voicePanelFinish"));
        QTRY_COMPARE(c.stage(), QStringLiteral("ready"));
        shot(QStringLiteral("ready"), mode, english);
        // A send that takes a while on the clock.
        c.state()->setSender([&c](QByteArray, QString, int) -> QCoro::Task<void> {
          // Sleeps on the test clock, so the panel stays in "sending" for as long as the picture
          // takes. Moving the clock by 60 s below wakes it, and the exception then brings the
          // error line.
          co_await c.s->clock.sleep(60'000);
          throw AppException(QStringLiteral("对方暂时无法接收语音"));
        });
        c.click(QStringLiteral("voicePanelSend"));
        QTRY_COMPARE(c.stage(), QStringLiteral("sending"));
        shot(QStringLiteral("sending"), mode, english);
        c.s->clock.advance(60'000);
        QTRY_COMPARE(c.stage(), QStringLiteral("ready"));
        shot(QStringLiteral("send-failed"), mode, english);
        // Drops the clip that the failed send kept and goes back to "idle", from where the short
        // recording can start.
        c.click(QStringLiteral("voicePanelRedo"));
        QTRY_COMPARE(c.stage(), QStringLiteral("idle"));
        c.click(QStringLiteral("voicePanelRecord"));
        QTRY_COMPARE(c.stage(), QStringLiteral("recording"));
        // 300 ms is below the minimum length, so finishing leads back to "idle" with no clip
        // instead of to "ready".
        c.s->clock.advance(300);
        c.click(QStringLiteral("voicePanelFinish"));
        QTRY_COMPARE(c.stage(), QStringLiteral("idle"));
        shot(QStringLiteral("too-short"), mode, english);
        // Each round begins by clicking the voice button to open the panel, so it has to be fully
        // closed before the next language or mode.
        c.click(QStringLiteral("voicePanelClose"));
        QTRY_VERIFY(!c.opened());
      }
    }
  }
};

// Needs a GUI application, since the tests show windows, click in them and grab their pictures.
QTEST_MAIN(VoicePanelScreenTest)
#include "tst_voice_panel_screen.moc"
