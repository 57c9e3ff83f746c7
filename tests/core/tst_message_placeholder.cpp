// The placeholder a message without text is stored with ("[视频]", always Chinese) is shown in
// the window's language; any other content, a customer's "[视频]" inside a sentence included,
// as it is.
#include <QTest>

#include "core/utils/message_placeholder.h"
#include "test_language.h"

class MessagePlaceholderTest : public QObject {
  Q_OBJECT

 private slots:
  void shown_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    QTest::newRow("video, English") << "[视频]" << true << "[Video]";
    QTest::newRow("voice, English") << "[语音]" << true << "[Voice]";
    QTest::newRow("picture, English") << "[图片]" << true << "[Image]";
    QTest::newRow("sticker, English") << "[表情]" << true << "[Sticker]";
    QTest::newRow("non-text, English") << "[非文本消息]" << true << "[Non-text message]";
    QTest::newRow("with spaces around") << "  [视频] " << true << "[Video]";
    QTest::newRow("Chinese window: as stored") << "[视频]" << false << "[视频]";
    QTest::newRow("in a sentence: the customer's text") << "看这个[视频]" << true << "看这个[视频]";
    QTest::newRow("another bracketed word") << "[链接]" << true << "[链接]";
    QTest::newRow("empty") << "" << true << "";
  }
  void shown() {
    QFETCH(QString, content);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    const UiLanguage language(english);
    QCOMPARE(message_placeholder::shown(content), expected);
  }
};

QTEST_GUILESS_MAIN(MessagePlaceholderTest)
#include "tst_message_placeholder.moc"
