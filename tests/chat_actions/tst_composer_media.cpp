// The composer's media actions against the stand-in: picked pictures and audio files with
// their size limits and feedback, shared videos with their input check, and the account's
// picture on the operator's own rows.
#include "pane_fixture.h"

using namespace actionstest;

// Drives the composer's image, audio and video actions on a fresh pane for each case and judges
// them by what the operator would see: the feedback's title, detail and kind, and whether the
// message list grew. The file cases write a file of an exact size and also watch the loading
// toast; the video cases pass plain text. An outcome is awaited through the feedback title, and
// the list is counted after some further flushes. The last test compares an own row's picture with
// the one the pane holds.
class ComposerMediaTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- media from the composer ----
  void pickedFilesAreCheckedThenSent_data() {
    QTest::addColumn<bool>("audio");
    QTest::addColumn<qint64>("size");  // -1: no such file
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");  // "*": any
    QTest::addColumn<bool>("notice");     // the "preparing" toast showed
    QTest::addColumn<bool>("sent");
    // The notice starts above 700 × 1024 = 716'800 bytes, so a file of exactly that size is sent
    // without one and a single byte more brings it up.
    QTest::newRow("image at the send limit: no notice") << false << qint64(716'800) << true << "图片已发送" << ""
                                                         << false << true;
    QTest::newRow("image one byte above: notice") << false << qint64(716'801) << true << "图片已发送" << "" << true
                                                  << true;
    // 25 × 1024 × 1024 = 26'214'400 is still allowed. The case fails later, and the notice is the
    // sign that it got past the size check, since the row one byte larger fails without one.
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
    // A negative size writes nothing, so the path names a file that does not exist in the fresh
    // directory.
    const QString path = size < 0 ? dir.filePath(QStringLiteral("gone.png"))
                                  : writeFile(dir, audio ? QStringLiteral("voice.m4a") : QStringLiteral("shot.png"),
                                              size, picture);
    const int rows = p.model().count();
    // The spy has to exist before the send starts, or a notice shown at once would go uncounted.
    QSignalSpy loading(&p.toasts(), &ToastHelper::loadingChanged);
    // The audio action is given a file URL as text, the image action a plain local path.
    if (audio) p.s->ws->sendAudioFile(QUrl::fromLocalFile(path).toString());
    else p.s->ws->sendImageFile(path);
    QVERIFY2(p.s->w.until([&] { return p.feedback("message") == title; }, 120'000), qPrintable(p.feedback("message")));
    if (detail != QLatin1String("*")) QCOMPARE(p.feedback("detail"), detail);
    QCOMPARE(p.feedback("kind"), sent ? QStringLiteral("success") : QStringLiteral("error"));
    QCOMPARE(loading.count() > 0, notice);
    // Whatever the outcome, a notice that came up must be gone by the time the result is shown.
    QVERIFY(p.toasts().loadingToasts().isEmpty());
    // The flushes let a new row arrive, and on a failure they give a wrongly added one the chance
    // to show.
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
      // There is no outcome to wait for here, so a few flushes stand in for the wait before the
      // silence is checked.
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
    // Without this check two empty addresses would compare equal and the test would pass with no
    // picture.
    QVERIFY(!p.s->ws->pane()->ownAvatar().isEmpty());
    QTRY_COMPARE(p.row(own)->avatarUrl(), p.s->ws->pane()->ownAvatar());
  }
};

QTEST_MAIN(ComposerMediaTest)
#include "tst_composer_media.moc"
