// The message row as drawn: content by kind, customer text as plain characters, the failed
// row's reason and controls, the heart badge, avatar gap and bubble corners, the notice
// card, the menus and the double-tap heart on the window clock, and the typing row.
#include <QAbstractAnimation>
#include <QClipboard>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "core/providers/messages/message_list_model.h"
#include "core/theme/app_theme.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/message_rows/bubble_shape.h"
#include "features/chat/message_rows/message_row_rules.h"
#include "features/chat/message_rows/message_row_state.h"
#include "qml_test_util.h"
#include "test_clock.h"
#include "test_language.h"

namespace {

constexpr int kPlainText = 0;  // Text.PlainText

Message make(const QString &id, MessageType type, const QString &content, bool isMe = false,
             MessageStatus status = MessageStatus::sent) {
  MessageFields f;
  f.id = id;
  f.type = type;
  f.content = content;
  f.isMe = isMe;
  f.status = status;
  f.senderId = isMe ? QStringLiteral("me") : QStringLiteral("peer");
  f.timestampMs = QDateTime(QDate(2026, 12, 15), QTime(9, 7, 5)).toMSecsSinceEpoch();
  return Message(f);
}

// One row in a window (menus open on the window's overlay).
struct Row {
  std::optional<UiLanguage> language;  // made first, gone last
  TestClock clock;
  WindowRuntime runtime{AppWindowScope::primary(), &clock};
  MessageRowActions actions;
  std::unique_ptr<QObject> window;
  QQuickItem *bubble = nullptr;

  explicit Row(const Message &message, const QVariantMap &extra = {}, bool english = false) {
    if (english) language.emplace(true);
    window = qmltest::createFromText(runtime,
                                     "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                     "Window { width: 700; height: 600; visible: true\n"
                                     "  MessageBubble { objectName: \"bubbleUnderTest\"; width: 640 } }");
    bubble = qmltest::find<QQuickItem>(window.get(), QStringLiteral("bubbleUnderTest"));
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) bubble->setProperty(qPrintable(it.key()), it.value());
    bubble->setProperty("actions", QVariant::fromValue(&actions));
    bubble->setProperty("record", QVariant::fromValue(message));
  }
  MessageRowState *state() const { return bubble->property("rowState").value<MessageRowState *>(); }
  QQuickItem *item(const char *name) const {
    return qmltest::find<QQuickItem>(bubble, QString::fromLatin1(name));
  }
  bool shown(const char *name) const {
    QQuickItem *i = item(name);
    return i && i->isVisible();
  }
  QString text(const char *name) const { return qmltest::textOf(bubble, QString::fromLatin1(name)); }
  void set(const Message &message) { bubble->setProperty("record", QVariant::fromValue(message)); }
};

}  // namespace

class MessageBubbleTest : public QObject {
  Q_OBJECT

 private slots:
  // Whatever the customer writes is shown as the characters written, in every place it appears.
  void customerMarkupIsShownAsCharacters_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("shown");
    const QString markup = QStringLiteral("<b>bold</b> &amp; <img src=\"x.png\"> <a href=\"https://e.x\">link</a>");
    QTest::newRow("peer text") << make("1", MessageType::text, markup) << "messageText" << markup;
    QTest::newRow("own text") << make("2", MessageType::text, markup, true) << "messageText" << markup;
    MessageChanges reply;
    reply.replyTo = MessageReply{QStringLiteral("9"), {}, 7, QStringLiteral("<i>quoted</i>"), {}};
    QTest::newRow("reply quote") << make("3", MessageType::text, "x").copyWith(reply) << "messageReplyText"
                                 << "<i>quoted</i>";
    QTest::newRow("notice body") << make("4", MessageType::system, "[系统消息] <u>body</u>") << "systemNoticeBody"
                                 << "<u>body</u>";
    QTest::newRow("notice label") << make("5", MessageType::system, "[<s>label</s>] x") << "systemNoticeLabel"
                                  << "<s>label</s>";
    MessageMedia comment;
    comment.type = QStringLiteral("comment");
    comment.title = QStringLiteral("<h1>big</h1>");
    MessageChanges commentMedia;
    commentMedia.media = comment;
    QTest::newRow("card subtitle") << make("6", MessageType::comment, "[评论]").copyWith(commentMedia)
                                   << "messageRichCardSubtitle" << "<h1>big</h1>";
    MessageMedia live;
    live.type = QStringLiteral("live");
    live.title = QStringLiteral("<b>live</b>");
    MessageChanges liveMedia;
    liveMedia.media = live;
    QTest::newRow("card title") << make("7", MessageType::live, "[直播]").copyWith(liveMedia) << "messageRichCardTitle"
                                << "<b>live</b>";
  }
  void customerMarkupIsShownAsCharacters() {
    QFETCH(Message, message);
    QFETCH(QString, objectName);
    QFETCH(QString, shown);
    Row row(message);
    QVERIFY(row.bubble);
    auto *text = qmltest::find<QQuickItem>(row.bubble, objectName);
    QVERIFY2(text, qPrintable(objectName));
    QCOMPARE(text->property("text").toString(), shown);
    QCOMPARE(text->property("textFormat").toInt(), kPlainText);
  }

  // Every emoji of a text bubble comes from the colour emoji font, none from a face of the
  // system's fallback list that has some emoji in outline (DejaVu Sans draws 😂, not 👏);
  // the words keep the text's own face.
  void everyEmojiInABubbleIsInColour_data() {
    QTest::addColumn<QString>("emoji");
    for (const char *e : {"😂", "👏", "❤", "☺", "👍🏽", "🇨🇳", "✨", "🙏"}) QTest::newRow(e) << QString::fromUtf8(e);
  }
  void everyEmojiInABubbleIsInColour() {
    QFETCH(QString, emoji);
    const QString colour = QString::fromLatin1(AppTheme::kEmojiFontFamily);
    if (!QFontDatabase::families().contains(colour)) QSKIP("no colour emoji font on this machine");
    Row row(make("1", MessageType::text, emoji + QStringLiteral(" thanks"), true));
    QQuickItem *text = row.item("messageText");
    QVERIFY(text);
    const QFont font = text->property("font").value<QFont>();
    auto facesOf = [&font](const QString &s) {
      QTextLayout layout(s, font);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      QStringList faces;
      for (const QGlyphRun &run : layout.glyphRuns()) faces << run.rawFont().familyName();
      return faces;
    };
    const QStringList emojiFaces = facesOf(emoji);
    QVERIFY(!emojiFaces.isEmpty());
    for (const QString &face : emojiFaces) QCOMPARE(face, colour);
    for (const QString &face : facesOf(QStringLiteral("thanks"))) QVERIFY2(face != colour, qPrintable(face));
  }

  void eachKindGetsItsContent_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << make("1", MessageType::text, "hello") << "messageText" << "text";
    QTest::newRow("one https address: link card")
        << make("1", MessageType::text, "https://shop.example.com/item/9") << "messageRichCard" << "link";
    QTest::newRow("a word and an address: text")
        << make("1", MessageType::text, "look https://shop.example.com/item/9") << "messageText" << "text";
    QTest::newRow("voice whose text is a picture: picture")
        << make("1", MessageType::audio, "https://cdn.example.com/p.png") << "messageImage" << "image";
    QTest::newRow("notice-looking text: notice card")
        << make("1", MessageType::text, "System notice: closed") << "systemNoticeCard" << "notice";
    QTest::newRow("recall") << make("1", MessageType::recalled, "") << "systemNoticeCard" << "notice";
    QTest::newRow("shared video without cover: card frame") << make("1", MessageType::shareVideo, "[视频]") << "messageRichCard"
                                              << "shareVideo";
  }
  void eachKindGetsItsContent() {
    QFETCH(Message, message);
    QFETCH(QString, objectName);
    QFETCH(QString, kind);
    Row row(message);
    QCOMPARE(row.state()->kind(), kind);
    auto *item = qmltest::find<QQuickItem>(row.bubble, objectName);
    QVERIFY2(item && item->isVisible(), qPrintable(objectName));
  }

  // Rows lay out in one pass: a text that wraps, a card with its title, subtitle and badge,
  // at the width the row is given and after it changes, print no binding loop.
  void rowsLayOutWithoutABindingLoop_data() {
    QTest::addColumn<Message>("message");
    const QString longLine = QStringLiteral("这是一条很长的消息，").repeated(30);
    QTest::newRow("short text") << make("1", MessageType::text, "hello");
    QTest::newRow("own text that wraps") << make("2", MessageType::text, longLine, true);
    QTest::newRow("lines of their own") << make("3", MessageType::text, "first\n" + longLine + "\nlast");
    QTest::newRow("link card") << make("4", MessageType::text, "https://shop.example.com/item/9");
    MessageMedia live;
    live.type = QStringLiteral("live");
    live.title = QStringLiteral("A live room with a rather long title that needs two lines to show");
    MessageChanges liveMedia;
    liveMedia.media = live;
    QTest::newRow("live card with badge") << make("5", MessageType::live, "[直播]").copyWith(liveMedia);
    MessageMedia comment;
    comment.type = QStringLiteral("comment");
    comment.title = longLine;
    MessageChanges commentMedia;
    commentMedia.media = comment;
    QTest::newRow("comment card") << make("6", MessageType::comment, "[评论]").copyWith(commentMedia);
  }
  void rowsLayOutWithoutABindingLoop() {
    QFETCH(Message, message);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop detected")));
    Row row(message);
    QVERIFY(row.bubble);
    auto *window = qobject_cast<QQuickWindow *>(row.window.get());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (const qreal width : {300.0, 900.0, 640.0}) {
      row.bubble->setWidth(width);
      window->grabWindow();  // polished, laid out and drawn at this width
    }
    // The text's box never takes more than the row offers it.
    if (QQuickItem *text = row.item("messageText"))
      QVERIFY(text->width() <= row.bubble->width());
  }

  // A text's bubble is as wide as its widest line, up to the room the row gives it: a text of
  // one paragraph and one that breaks its own lines alike, and a reused row handed the other
  // kind. The widest line is measured by a Text of the same font laid out on its own.
  void aTextTakesTheWidthOfItsWidestLine_data() {
    QTest::addColumn<QStringList>("texts");  // handed to one row in turn
    QTest::newRow("one short line") << QStringList{"hello there"};
    QTest::newRow("a paragraph that wraps")
        << QStringList{"word word word word word word word word word word word word word word word word word word "
                       "word word word word word word word word word word word word word word word word word word"};
    QTest::newRow("short lines broken by the text") << QStringList{"first line\nthe second line is longer\nx"};
    QTest::newRow("a long line among broken ones")
        << QStringList{"short\nthe second line runs on and on and on and on and on and on and on and on and on and on "
                       "and on and on and on and past the room the row gives it"};
    QTest::newRow("a line separator") << QStringList{QStringLiteral("one\u2028the other line")};
    QTest::newRow("broken lines, then one line, then broken again")
        << QStringList{"first line\nthe second line is longer", "one line", "a\nbb\nthe third one"};
  }
  void aTextTakesTheWidthOfItsWidestLine() {
    QFETCH(QStringList, texts);
    Row row(make("1", MessageType::text, texts.first()));
    std::unique_ptr<QObject> measure(qmltest::createFromText(
        row.runtime, "import QtQuick\nimport Ravovod\n"
                     "Text { textFormat: Text.PlainText; font.family: AppTheme.fontFamily; font.pixelSize: 14 }"));
    QVERIFY(measure);
    for (qsizetype i = 0; i < texts.size(); ++i) {
      if (i > 0) row.set(make(QString::number(i + 1), MessageType::text, texts[i]));
      measure->setProperty("text", texts[i]);
      QQuickItem *box = row.item("messageBubbleBox");
      QVERIFY(box);
      const qreal widest = measure->property("implicitWidth").toReal();
      QVERIFY2(widest > 0, qPrintable(texts[i]));
      // The row's text column: the bubble's 640 px less the avatar slot, gaps and insets; the
      // bubble's box is the text's width and its two 16 px insets.
      const qreal max = 640 - 32 - 16 - 2 * 16;
      // Laid out (the text's column is a positioner, which lays out before a frame).
      qobject_cast<QQuickWindow *>(row.window.get())->grabWindow();
      QCOMPARE(box->width() - 2 * 16, std::min(widest, max));
    }
  }

  // A right-to-left text's lines end at its bubble's right inset (they are drawn from the
  // right), one short line and one that wraps alike, also in a row reused from a left-to-right
  // text.
  void aRightToLeftTextEndsAtItsBubblesRightInset_data() {
    QTest::addColumn<QStringList>("texts");  // handed to one row in turn
    QTest::newRow("a short line") << QStringList{QStringLiteral("שלום עולם")};
    QTest::newRow("a paragraph that wraps")
        << QStringList{QStringLiteral("שלום עולם ").repeated(20)};
    QTest::newRow("after a left-to-right text")
        << QStringList{QStringLiteral("hello there"), QStringLiteral("مرحبا بك")};
  }
  void aRightToLeftTextEndsAtItsBubblesRightInset() {
    QFETCH(QStringList, texts);
    Row row(make("1", MessageType::text, texts.first()));
    for (qsizetype i = 1; i < texts.size(); ++i) row.set(make(QString::number(i + 1), MessageType::text, texts[i]));
    QQuickItem *box = row.item("messageBubbleBox");
    QQuickItem *text = row.item("messageText");
    QVERIFY(box && text);
    qobject_cast<QQuickWindow *>(row.window.get())->grabWindow();  // laid out, as before a frame
    QCOMPARE(text->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    // The text's lines are right-aligned within its own width: its right edge is theirs.
    QCOMPARE(text->mapToItem(box, QPointF(text->width(), 0)).x(), box->width() - 16);
    const qreal lines = text->property("contentWidth").toReal();
    QVERIFY(text->mapToItem(box, QPointF(text->width() - lines, 0)).x() >= 16 - 0.5);
  }

  // A row's avatar follows its message as the row is reused: a row made for a message that
  // repeats its sender shows none, then the sender's picture at the row's bottom corner when
  // its message starts a run, none again, and the picture again; a notice shows none.
  void aReusedRowShowsItsAvatarOnlyWhereItsSenderStarts() {
    Row row(make("1", MessageType::text, "hi"), {{"showAvatar", false}, {"avatarUrl", "qrc:/none.png"}});
    QVERIFY(!row.shown("messageAvatar"));
    const auto shownAt = [&row](const QString &url) {
      QQuickItem *avatar = row.item("messageAvatar");
      if (!avatar || !avatar->isVisible()) return QStringLiteral("not shown");
      if (avatar->property("url").toString() != url) return QStringLiteral("url ") + avatar->property("url").toString();
      const QPointF corner = avatar->mapToItem(row.bubble, QPointF(0, avatar->height()));
      const qreal bottom = row.bubble->height() - row.bubble->property("bottomSpacing").toReal();
      if (corner.x() != 0 || corner.y() != bottom) return QStringLiteral("at %1, %2").arg(corner.x()).arg(corner.y());
      return QStringLiteral("shown");
    };
    row.bubble->setProperty("showAvatar", true);
    QCOMPARE(shownAt(QStringLiteral("qrc:/none.png")), QStringLiteral("shown"));
    row.bubble->setProperty("showAvatar", false);
    row.set(make("2", MessageType::text, "again"));
    QVERIFY(!row.shown("messageAvatar"));
    row.bubble->setProperty("avatarUrl", QStringLiteral("qrc:/other.png"));
    row.bubble->setProperty("showAvatar", true);
    QCOMPARE(shownAt(QStringLiteral("qrc:/other.png")), QStringLiteral("shown"));
    row.set(make("3", MessageType::recalled, ""));
    QVERIFY(row.shown("systemNoticeCard"));
    QVERIFY(!row.shown("messageAvatar"));
  }

  // A reused row given another message shows the new one's kind (the loader swaps).
  void aReusedRowSwitchesBetweenBubbleAndCard() {
    Row row(make("1", MessageType::text, "hello"));
    QVERIFY(row.shown("messageText"));
    row.set(make("2", MessageType::recalled, ""));
    QVERIFY(row.shown("systemNoticeCard"));
    QCOMPARE(row.text("systemNoticeLabel"), QStringLiteral("系统消息"));
    QCOMPARE(row.item("systemNoticeIcon")->property("name").toString(), QStringLiteral("undo"));
    QVERIFY(!row.shown("systemNoticeBody"));
    row.set(make("3", MessageType::text, "again"));
    QCOMPARE(row.text("messageText"), QStringLiteral("again"));
  }

  // A reused row handed the next message of its kind shows that message's badges, quote,
  // marker and delivery line, both when they appear and when they go.
  void aReusedRowShowsTheNextMessageOfItsKind_data() {
    QTest::addColumn<Message>("first");
    QTest::addColumn<Message>("second");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    const Message plainOwn = make("7301", MessageType::text, "hello", true);
    const Message plainPeer = make("7302", MessageType::text, "hi");
    MessageChanges failure;
    failure.status = MessageStatus::failed;
    failure.sendErrorCode = 7290;
    failure.failureReason = QStringLiteral("内容风险");
    const Message failed = make("7303", MessageType::text, "hello", true).copyWith(failure);
    MessageChanges hearts;
    hearts.reactions = QList<MessageReaction>{MessageReaction{QStringLiteral("e:love")}, MessageReaction{QStringLiteral("e:love")},
                                              MessageReaction{QStringLiteral("e:love")}};
    const Message liked = make("7304", MessageType::text, "hi").copyWith(hearts);
    MessageChanges reply;
    reply.replyTo = MessageReply{QStringLiteral("9"), {}, 7, QStringLiteral("quoted words"), {}};
    const Message replying = make("7305", MessageType::text, "hi").copyWith(reply);
    MessageChanges marker;
    marker.operatorMarker = MessageOperatorMarker{QStringLiteral("supervisor"), {}, QString()};
    const Message marked = make("7306", MessageType::text, "hello", true).copyWith(marker);
    QTest::newRow("sent, then failed: resend") << plainOwn << failed << "deliveryResendButton" << true << "";
    QTest::newRow("failed, then sent: no resend") << failed << plainOwn << "deliveryResendButton" << false << "";
    QTest::newRow("no hearts, then three") << plainPeer << liked << "messageHeartCount" << true << "3";
    QTest::newRow("hearts, then none") << liked << plainPeer << "messageHeartBadge" << false << "";
    QTest::newRow("plain, then a reply") << plainPeer << replying << "messageReplyText" << true << "quoted words";
    QTest::newRow("a reply, then plain") << replying << plainPeer << "messageReplyText" << false << "";
    QTest::newRow("plain, then a supervisor's") << plainOwn << marked << "messageSupervisorMarker" << true << "";
    QTest::newRow("a supervisor's, then plain") << marked << plainOwn << "messageSupervisorMarker" << false << "";
  }
  void aReusedRowShowsTheNextMessageOfItsKind() {
    QFETCH(Message, first);
    QFETCH(Message, second);
    QFETCH(QString, objectName);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    Row row(first);
    row.set(second);
    QCOMPARE(row.text("messageText"), second->content);
    QCOMPARE(row.shown(qPrintable(objectName)), shown);
    if (!text.isEmpty()) QCOMPARE(row.text(qPrintable(objectName)), text);
  }

  // A new row enters (fades in and grows from 0.8) and keeps nothing of its entry after it.
  void aNewRowEntersAndKeepsNoAnimation() {
    Row row(make("7501", MessageType::text, "hello"));
    QVERIFY(row.bubble->opacity() < 1.0);
    QVERIFY(row.bubble->scale() < 1.0);
    QVERIFY(!row.bubble->findChildren<QAbstractAnimation *>().isEmpty());
    QTRY_COMPARE(row.bubble->opacity(), 1.0);
    QTRY_COMPARE(row.bubble->scale(), 1.0);
    QTRY_VERIFY(row.bubble->findChildren<QAbstractAnimation *>().isEmpty());
  }

  // A long text shows its start and "show more", which shows more of it each time; a row that
  // is handed a short text loses the control, and only a cut text has one.
  void aLongTextShowsMoreOnRequest() {
    const QString longText = QString(message_row::kShownTextUnits + 3 * message_row::kMoreTextUnits, QLatin1Char('x'));
    Row row(make("7601", MessageType::text, QStringLiteral("short")));
    QVERIFY(!row.item("messageShowMore"));
    row.set(make("7602", MessageType::text, longText));
    QTRY_VERIFY(row.shown("messageShowMore"));
    QCOMPARE(row.text("messageShowMore"), QStringLiteral("显示更多"));
    const qsizetype cut = row.text("messageText").size();
    QVERIFY(cut < longText.size());
    auto *window = qobject_cast<QQuickWindow *>(row.window.get());
    window->resize(700, 1200);  // the cut text is some 550 px tall: the control is below the fixture's window
    QTRY_VERIFY(qmltest::centreInScene(row.item("messageShowMore")).y() < window->height());
    // With $RAVOVOD_SHOTS_DIR set (docs/screenshots), the cut text's end and its control.
    if (const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR"); !dir.isEmpty()) {
      QTRY_COMPARE(row.bubble->opacity(), 1.0);
      QTRY_COMPARE(row.bubble->scale(), 1.0);
      const QPoint control = qmltest::centreInScene(row.item("messageShowMore"));
      const QImage picture = qmltest::settledPicture(window).copy(0, control.y() - 62, window->width(), 140);
      QVERIFY(picture.save(dir + QStringLiteral("/chat-row-show-more.png")));
    }
    QTest::mouseClick(window, Qt::LeftButton, {}, qmltest::centreInScene(row.item("messageShowMore")));
    QTRY_VERIFY(row.text("messageText").size() > cut);
    row.set(make("7603", MessageType::text, QStringLiteral("short again")));
    QCOMPARE(row.text("messageText"), QStringLiteral("short again"));
    QTRY_VERIFY(!row.item("messageShowMore"));
  }

  // The delivery icon's swap is for one message's status moving on: a row handed another
  // message shows that one's icon alone, never the last message's fading out over it.
  void theStatusSwapPlaysOnlyForOneMessage_data() {
    QTest::addColumn<QStringList>("steps");  // id:status[:client id], one per turn
    QTest::addColumn<QString>("leaving");     // the icon fading out after the last step, "" none
    QTest::addColumn<QString>("shownIcon");
    QTest::newRow("a new row: its first status alone") << QStringList{"7401:read"} << "" << "done_all";
    QTest::newRow("a new failed row: its first status alone") << QStringList{"7401:failed"} << "" << "error_outline";
    QTest::newRow("sent, then read") << QStringList{"7401:sent", "7401:read"} << "check" << "done_all";
    QTest::newRow("a reused row: failed, then another message read")
        << QStringList{"7401:failed", "7402:read"} << "" << "done_all";
    QTest::newRow("a reused row handed another message in the swap")
        << QStringList{"7401:sent", "7401:failed", "7402:read"} << "" << "done_all";
    QTest::newRow("the reused row's own message then moves on")
        << QStringList{"7401:failed", "7402:sent", "7402:read"} << "check" << "done_all";
    QTest::newRow("sending, then confirmed under the server's id")
        << QStringList{"c-7401:sending", "7401:sent:c-7401"} << "spinner" << "check";
  }
  void theStatusSwapPlaysOnlyForOneMessage() {
    QFETCH(QStringList, steps);
    QFETCH(QString, leaving);
    QFETCH(QString, shownIcon);
    const auto message = [](const QString &step) {
      const QStringList parts = step.split(u':');
      const MessageStatus status = parts[1] == u"read"      ? MessageStatus::read
                                   : parts[1] == u"failed"  ? MessageStatus::failed
                                   : parts[1] == u"sending" ? MessageStatus::sending
                                                            : MessageStatus::sent;
      MessageChanges client;
      if (parts.size() > 2) client.clientMessageId = parts[2];
      return make(parts[0], MessageType::text, "hello", true, status).copyWith(client);
    };
    Row row(message(steps.first()));
    for (qsizetype i = 1; i < steps.size(); ++i) {
      QCoreApplication::processEvents();  // each step in a turn of its own
      row.set(message(steps[i]));
    }
    auto *glyph = row.item("deliveryStatusGlyph");
    auto *fading = row.item("deliveryStatusGlyphLeaving");
    QVERIFY(glyph && fading);
    QCOMPARE(glyph->property("name").toString(), shownIcon);
    QCOMPARE(fading->isVisible(), !leaving.isEmpty());
    if (!leaving.isEmpty()) QCOMPARE(fading->property("name").toString(), leaving);
    else QCOMPARE(glyph->opacity(), 1.0);
  }

  void failedRowsShowTheirReasonAndOnlyGrantedControls_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("appeal");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("controls");  // v verify, r resend, p pill, a appeal
    QTest::newRow("recipient refused: reason once, nothing to do")
        << "2c5e7a1e-aaaa-4bbb-8ccc-123456789abc" << 7202 << "[7202] 对方设置了私信权限" << ""
        << "[7202] 对方设置了私信权限" << "";
    QTest::newRow("transient failure on a client id: verify and resend")
        << "2c5e7a1e-aaaa-4bbb-8ccc-123456789abc" << 7190 << "网络错误" << "" << "[7190] 网络错误" << "vr";
    QTest::newRow("content risk: resend and appeal") << "7301" << 7290 << "内容风险" << "" << "[7290] 内容风险" << "ra";
    QTest::newRow("appeal filed: the pill only")
        << "7301" << 7290 << "内容风险" << "submitted" << "[7290] 内容风险" << "p";
  }
  void failedRowsShowTheirReasonAndOnlyGrantedControls() {
    QFETCH(QString, id);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QFETCH(QString, appeal);
    QFETCH(QString, tooltip);
    QFETCH(QString, controls);
    MessageChanges c;
    c.sendErrorCode = code;
    c.failureReason = reason;
    c.appealStatus = appeal;
    Row row(make(id, MessageType::text, "hello", true, MessageStatus::failed).copyWith(c));
    auto *line = row.item("deliveryStatusLine");
    QVERIFY(line && line->isVisible());
    QCOMPARE(line->property("tooltipText").toString(), tooltip);
    QString got;
    if (row.shown("deliveryVerifyButton")) got += 'v';
    if (row.shown("deliveryResendButton")) got += 'r';
    if (row.shown("deliveryAppealPill")) got += 'p';
    if (row.shown("deliveryAppealButton")) got += 'a';
    QCOMPARE(got, controls);
  }

  // The tips a row's items show on hover, whose hosts the row makes only while the pointer is
  // over the item.
  void tipsShowWhileThePointerRestsOnTheirItem_data() {
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("hovered");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("tip");
    MessageChanges refused;
    refused.sendErrorCode = 7202;
    refused.failureReason = QStringLiteral("[7202] 对方设置了私信权限");
    QTest::newRow("a failed message's delivery icon: its reason")
        << make("7301", MessageType::text, "hello", true, MessageStatus::failed).copyWith(refused)
        << "deliveryStatusIcon" << "deliveryStatusTip" << "[7202] 对方设置了私信权限";
    QTest::newRow("an own message's time: the full time")
        << make("7302", MessageType::text, "hello", true) << "messageTime" << "messageTimeTip" << "2026-12-15 09:07:05";
    QTest::newRow("a notice's time: the full time")
        << make("7303", MessageType::system, "[系统消息] body") << "messageTime" << "messageTimeTip"
        << "2026-12-15 09:07:05";
  }
  void tipsShowWhileThePointerRestsOnTheirItem() {
    QFETCH(Message, message);
    QFETCH(QString, hovered);
    QFETCH(QString, host);
    QFETCH(QString, tip);
    Row row(message);
    QQuickItem *target = row.item(qPrintable(hovered));
    QVERIFY(target && target->isVisible());
    QVERIFY(!row.item(qPrintable(host)));
    QVERIFY(QTest::qWaitForWindowExposed(target->window()));
    QTest::mouseMove(target->window(), target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    QObject *shown = nullptr;
    QTRY_VERIFY(row.item(qPrintable(host)) &&
                (shown = qmltest::find<QObject>(row.item(qPrintable(host)), QStringLiteral("hoverTip"))) &&
                shown->property("visible").toBool());
    QCOMPARE(shown->property("text").toString(), tip);
    QTest::mouseMove(target->window(), QPoint(690, 590));
    QTRY_VERIFY(!row.shown(qPrintable(host)));
  }

  void appealButtonAsksForTheDialog() {
    MessageChanges c;
    c.sendErrorCode = 7290;
    Row row(make("7301", MessageType::text, "hello", true, MessageStatus::failed).copyWith(c));
    QSignalSpy appeal(&row.actions, &MessageRowActions::appealRequested);
    QVERIFY(QMetaObject::invokeMethod(row.item("deliveryAppealButton"), "clicked"));
    QCOMPARE(appeal.count(), 1);
    QCOMPARE(appeal.at(0).at(0).toString(), QStringLiteral("7301"));
  }

  // A row in the list's reuse pool reads nothing (the rows' and the conversation's changes it
  // hears are not its own, and its index is no row any more); handed a row again, it reads
  // that row and takes the conversation as it stands.
  void aPooledRowReadsNothingUntilItIsHandedARowAgain() {
    TestClock clock;
    MessageListModel model(clock);
    const Message a = make("1", MessageType::text, "first");
    const Message b = make("2", MessageType::text, "second");
    const Message c = make("3", MessageType::text, "third");
    model.schedule(QStringLiteral("conv"), {a, b});
    model.flush();
    MessageRowActions actions;
    actions.setModel(&model);
    MessageRowState rs;
    rs.setActions(&actions);
    rs.setModelRow(0);
    QCOMPARE(rs.messageId(), QStringLiteral("1"));
    QSignalSpy read(&rs, &MessageRowState::messageChanged);

    rs.setPooled(true);
    // Its row changes, the conversation changes, and the list gives it another index.
    model.schedule(QStringLiteral("conv"), {c, b});
    model.flush();
    actions.setConversationId(QStringLiteral("conv-2"));
    rs.setModelRow(1);
    QCOMPARE(read.count(), 0);
    QCOMPARE(rs.messageId(), QStringLiteral("1"));

    // Handed row 1 again: its message, read once.
    rs.setPooled(false);
    QCOMPARE(rs.messageId(), QStringLiteral("2"));
    QCOMPARE(rs.content(), QStringLiteral("second"));
    QCOMPARE(read.count(), 1);

    // Pooled and handed the same row: nothing to read again, unless the conversation changed.
    rs.setPooled(true);
    rs.setPooled(false);
    QCOMPARE(read.count(), 1);
    rs.setPooled(true);
    actions.setConversationId(QStringLiteral("conv-3"));
    QCOMPARE(read.count(), 1);
    rs.setPooled(false);
    QCOMPARE(read.count(), 2);
    QCOMPARE(rs.messageId(), QStringLiteral("2"));
    // Out of the pool, it follows its row's changes again.
    MessageChanges edited;
    edited.content = QStringLiteral("second, edited");
    model.schedule(QStringLiteral("conv"), {c, b.copyWith(edited)});
    model.flush();
    QCOMPARE(rs.content(), QStringLiteral("second, edited"));
  }

  void peerRowsShowNoDeliveryLineAndTimestampsCanBeHidden() {
    Row peer(make("1", MessageType::text, "hi"));
    QVERIFY(!peer.shown("deliveryStatusLine"));
    QCOMPARE(peer.text("messageTime"), QStringLiteral("09:07"));
    // The full time is the time's tip, whose host is made once the pointer rests on the time
    // (a row carries none of it before) and goes when the pointer leaves.
    QQuickItem *time = peer.item("messageTime");
    QVERIFY(!peer.item("messageTimeTip"));
    QVERIFY(QTest::qWaitForWindowExposed(time->window()));
    QTest::mouseMove(time->window(), time->mapToScene(QPointF(time->width() / 2, time->height() / 2)).toPoint());
    QTRY_VERIFY(peer.item("messageTimeTip"));
    QTRY_COMPARE(peer.item("messageTimeTip")->property("text").toString(), QStringLiteral("2026-12-15 09:07:05"));
    // The tip itself shows, with the full time.
    QObject *shownTip = nullptr;
    QTRY_VERIFY((shownTip = qmltest::find<QObject>(peer.item("messageTimeTip"), QStringLiteral("hoverTip"))) &&
                shownTip->property("visible").toBool());
    QCOMPARE(shownTip->property("text").toString(), QStringLiteral("2026-12-15 09:07:05"));
    QTest::mouseMove(time->window(), QPoint(690, 590));
    QTRY_VERIFY(!peer.shown("messageTimeTip"));
    Row own(make("1", MessageType::text, "hi", true), {{"showTimestamp", false}});
    QVERIFY(!own.shown("messageTimeLine"));
    QVERIFY(!own.shown("deliveryStatusLine"));
  }

  void heartBadge_data() {
    QTest::addColumn<int>("hearts");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<QString>("count");
    QTest::newRow("none") << 0 << false << "";
    QTest::newRow("one: heart alone") << 1 << true << "";
    QTest::newRow("three") << 3 << true << "3";
    QTest::newRow("a hundred") << 100 << true << "99+";
  }
  void heartBadge() {
    QFETCH(int, hearts);
    QFETCH(bool, badge);
    QFETCH(QString, count);
    MessageChanges c;
    QList<MessageReaction> reactions{MessageReaction{QStringLiteral("e:😂")}};
    for (int i = 0; i < hearts; ++i) reactions << MessageReaction{QStringLiteral("e:love")};
    c.reactions = reactions;
    Row row(make("1", MessageType::text, "hi").copyWith(c));
    QCOMPARE(row.shown("messageHeartBadge"), badge);
    if (badge) {
      QCOMPARE(row.shown("messageHeartCount"), !count.isEmpty());
      QCOMPARE(row.text("messageHeartCount"), count);
      QCOMPARE(row.item("messageHeartIcon")->property("name").toString(), QStringLiteral("heart"));
    }
  }

  void bubbleCornersAndAvatarGap_data() {
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<bool>("tail");
    QTest::addColumn<bool>("showAvatar");
    QTest::addColumn<double>("bottomRight");
    QTest::addColumn<double>("bottomLeft");
    QTest::addColumn<double>("columnX");  // peer rows: where the bubble column starts
    QTest::newRow("own with tail") << true << true << true << 4.0 << 20.0 << -1.0;
    QTest::newRow("own without tail") << true << false << true << 18.0 << 20.0 << -1.0;
    QTest::newRow("peer with avatar") << false << true << true << 20.0 << 4.0 << 40.0;
    QTest::newRow("peer repeating its sender: 40 px gap") << false << true << false << 20.0 << 4.0 << 48.0;
  }
  void bubbleCornersAndAvatarGap() {
    QFETCH(bool, isMe);
    QFETCH(bool, tail);
    QFETCH(bool, showAvatar);
    QFETCH(double, bottomRight);
    QFETCH(double, bottomLeft);
    QFETCH(double, columnX);
    Row row(make("1", MessageType::text, "hi", isMe), {{"tail", tail}, {"showAvatar", showAvatar}});
    QQuickItem *surface = row.item("messageBubbleSurface");
    QVERIFY(surface && surface->isVisible());
    QCOMPARE(surface->property("topLeft").toDouble(), 20.0);
    QCOMPARE(surface->property("topRight").toDouble(), 20.0);
    QCOMPARE(surface->property("bottomRight").toDouble(), bottomRight);
    QCOMPARE(surface->property("bottomLeft").toDouble(), bottomLeft);
    QCOMPARE(row.shown("messageAvatar"), showAvatar);
    // Own bubbles carry the outgoing gradient, peer bubbles a plain fill.
    QCOMPARE(surface->property("gradient").isNull() || !surface->property("gradient").isValid(), !isMe);
    QQuickItem *box = row.item("messageBubbleBox");
    const QPointF at = box->mapToItem(row.bubble, QPointF(0, 0));
    if (columnX >= 0) QCOMPARE(at.x(), columnX);
    else QCOMPARE(at.x() + box->width(), 640.0 - 32 - 8);  // the avatar slot and 8 px on the right
  }

  void stickerWithAQuoteIsTransparentWithTheSmallInset() {
    MessageChanges c;
    c.replyTo = MessageReply{QStringLiteral("9"), {}, 7, QStringLiteral("hi"), {}};
    Row quoted(make("1", MessageType::sticker, "[表情]").copyWith(c));
    QVERIFY(!quoted.shown("messageBubbleSurface"));
    QCOMPARE(quoted.item("messageBubbleBox")->property("hInset").toDouble(), 4.0);
    Row bare(make("1", MessageType::sticker, "[表情]"));
    QVERIFY(!bare.shown("messageBubbleSurface"));
    QCOMPARE(bare.item("messageBubbleBox")->property("hInset").toDouble(), 0.0);
  }

  void supervisorMarkerAndQuickReplyTitle() {
    MessageChanges c;
    c.operatorMarker = MessageOperatorMarker{QStringLiteral("supervisor"), {}, QString()};
    MessageSendAudit audit;
    audit.quickReplyTitle = QStringLiteral(" 欢迎语 ");
    c.sendAudit = audit;
    Row row(make("1", MessageType::text, "hi", true).copyWith(c), {}, true);
    QVERIFY(row.shown("messageSupervisorMarker"));
    QCOMPARE(row.state()->markerText(), QStringLiteral("Supervisor send"));
    QVERIFY(row.shown("messageAuditTitle"));
    QCOMPARE(row.state()->auditTitle(), QStringLiteral("欢迎语"));
  }

  // The heart of a double tap stays up until 650 ms after the last tap; an unsynced row
  // shows none.
  void doubleTapHeartOnTheWindowClock() {
    Row row(make("7301", MessageType::text, "hi"));
    MessageRowState *state = row.state();
    QVERIFY(!state->showDoubleTapHeart());
    state->doubleTapLike();
    QVERIFY(state->showDoubleTapHeart());
    row.clock.advance(400);
    state->doubleTapLike();
    row.clock.advance(400);
    QVERIFY(state->showDoubleTapHeart());
    row.clock.advance(249);
    QVERIFY(state->showDoubleTapHeart());
    row.clock.advance(1);
    QVERIFY(!state->showDoubleTapHeart());

    Row unsynced(make("2c5e7a1e-aaaa-4bbb-8ccc-123456789abc", MessageType::text, "hi", true,
                      MessageStatus::sending));
    unsynced.state()->doubleTapLike();
    QVERIFY(!unsynced.state()->showDoubleTapHeart());
  }

  // The heart of a double tap is made when it shows: it grows in from nothing, stays while
  // the state shows it, fades out when that ends and is gone after. A row that was never
  // double-tapped holds no heart at all.
  void theDoubleTapHeartIsMadeForItsShowingAndGoesAfter() {
    Row row(make("7301", MessageType::text, "hi"));
    MessageRowState *state = row.state();
    QVERIFY(!row.item("messageDoubleTapHeart"));
    state->doubleTapLike();
    QPointer<QQuickItem> heart = row.item("messageDoubleTapHeart");
    QVERIFY(heart);
    // Made hidden and small: it grows in rather than appearing whole.
    QVERIFY2(heart->opacity() < 1.0 && heart->scale() < 1.0,
             qPrintable(QStringLiteral("opacity %1, scale %2").arg(heart->opacity()).arg(heart->scale())));
    QTRY_VERIFY(heart->opacity() == 1.0 && heart->scale() == 1.0 && heart->isVisible());
    // Over the bubble's middle (centred on whole pixels), as it always stood.
    QQuickItem *box = row.item("messageBubbleBox");
    const QPointF off = heart->mapToItem(box, QPointF(heart->width() / 2, heart->height() / 2)) -
                        QPointF(box->width() / 2, box->height() / 2);
    QVERIFY2(std::abs(off.x()) <= 0.5 + 1e-9 && std::abs(off.y()) <= 0.5 + 1e-9, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
    QCOMPARE(heart->width(), 54.0);
    row.clock.advance(MessageRowState::kDoubleTapHeartMs);
    QVERIFY(!state->showDoubleTapHeart());
    // Fading out, not cut off.
    QVERIFY(heart && heart->isVisible());
    QTRY_VERIFY(!heart || !heart->isVisible());
    QTRY_VERIFY(!row.item("messageDoubleTapHeart"));
    // A second double tap makes it again.
    state->doubleTapLike();
    QVERIFY(row.item("messageDoubleTapHeart"));
  }

  // A bubble's surface, painted once into a picture and shown as that picture, is the box the
  // eight path elements of a shape (four lines, four arcs) draw on screen, for radii within
  // the box and past it, fractional sizes, with and without a border, in one colour and in a
  // gradient. Painted apart and then laid over the window, a pixel where the fill's and the
  // border's edges meet is blended twice and rounds a few levels off; a corner of another
  // radius, an edge moved by half a pixel or a gradient the other way differ by far more.
  void theBubbleSurfaceDrawsWhatTheLinesAndArcsDrew_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QList<qreal>>("radii");  // top left, top right, bottom right, bottom left
    QTest::addColumn<qreal>("border");
    QTest::addColumn<bool>("gradient");
    QTest::newRow("own tail") << QSizeF(200, 48) << QList<qreal>{20, 20, 4, 20} << 1.0 << false;
    QTest::newRow("own tail, gradient") << QSizeF(200, 48) << QList<qreal>{20, 20, 4, 20} << 1.0 << true;
    QTest::newRow("peer, no tail, fractional") << QSizeF(187.40625, 61.5) << QList<qreal>{20, 20, 20, 18} << 1.0 << false;
    QTest::newRow("radii past the box") << QSizeF(30, 20) << QList<qreal>{20, 20, 20, 20} << 1.0 << false;
    QTest::newRow("a corner of no radius, no border") << QSizeF(120.25, 40) << QList<qreal>{0, 20, 20, 20} << 0.0 << false;
    QTest::newRow("thick border, gradient") << QSizeF(90, 70) << QList<qreal>{12, 30, 4, 18} << 3.0 << true;
  }
  void theBubbleSurfaceDrawsWhatTheLinesAndArcsDrew() {
    QFETCH(QSizeF, size);
    QFETCH(QList<qreal>, radii);
    QFETCH(qreal, border);
    QFETCH(bool, gradient);
    TestClock clock;
    WindowRuntime runtime{AppWindowScope::primary(), &clock};
    const QByteArray values = QStringLiteral("width: %1; height: %2; property real tl: %3; property real tr: %4; "
                                             "property real br: %5; property real bl: %6; property real bw: %7")
                                  .arg(size.width(), 0, 'g', 17).arg(size.height(), 0, 'g', 17)
                                  .arg(radii[0]).arg(radii[1]).arg(radii[2]).arg(radii[3]).arg(border)
                                  .toUtf8();
    // The theme's kind of gradient: from the top left corner to the bottom right one.
    const QByteArray madeFill = gradient ? "gradient: ({ kind: \"linear\", colors: [\"#c75a7d\", \"#b24c6e\"], "
                                           "stops: [0, 1], x1: -1, y1: -1, x2: 1, y2: 1 })"
                                         : "fillColor: \"#e7a1b0\"";
    const QByteArray drawnFill = gradient ? "fillGradient: LinearGradient { x1: 0; y1: 0; x2: drawn.width; "
                                            "y2: drawn.height; GradientStop { position: 0; color: \"#c75a7d\" } "
                                            "GradientStop { position: 1; color: \"#b24c6e\" } }"
                                          : "fillColor: \"#e7a1b0\"";
    auto window = qmltest::createFromText(
        runtime,
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Shapes\nimport Ravovod\n"
        "Window { width: 300; height: 120; visible: true; color: \"white\"\n"
        "  BubbleShape { objectName: \"made\"; x: 10; y: 10; " + values + "\n"
        "    topLeft: tl; topRight: tr; bottomRight: br; bottomLeft: bl\n"
        "    " + madeFill + "; borderWidth: bw; borderColor: \"#2b59c3\" }\n"
        "  Shape { id: drawn; objectName: \"drawn\"; visible: false; x: 10; y: 10; antialiasing: true; " + values + "\n"
        "    function r(v) { return Math.max(0.01, Math.min(v, width / 2, height / 2)); }\n"
        "    ShapePath { id: o; readonly property real i: drawn.bw / 2\n"
        "      strokeColor: drawn.bw > 0 ? \"#2b59c3\" : \"transparent\"; strokeWidth: drawn.bw > 0 ? drawn.bw : -1\n"
        "      " + drawnFill + "\n      startX: drawn.r(drawn.tl); startY: o.i\n"
        "      PathLine { x: drawn.width - drawn.r(drawn.tr); y: o.i }\n"
        "      PathArc { x: drawn.width - o.i; y: drawn.r(drawn.tr); radiusX: drawn.r(drawn.tr); radiusY: radiusX }\n"
        "      PathLine { x: drawn.width - o.i; y: drawn.height - drawn.r(drawn.br) }\n"
        "      PathArc { x: drawn.width - drawn.r(drawn.br); y: drawn.height - o.i; radiusX: drawn.r(drawn.br); radiusY: radiusX }\n"
        "      PathLine { x: drawn.r(drawn.bl); y: drawn.height - o.i }\n"
        "      PathArc { x: o.i; y: drawn.height - drawn.r(drawn.bl); radiusX: drawn.r(drawn.bl); radiusY: radiusX }\n"
        "      PathLine { x: o.i; y: drawn.r(drawn.tl) }\n"
        "      PathArc { x: drawn.r(drawn.tl); y: o.i; radiusX: drawn.r(drawn.tl); radiusY: radiusX } } } }");
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(quickWindow);
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    // One after the other in the same place: the rasteriser's antialiasing is not the same
    // for the same path a whole number of pixels away.
    auto *made = qmltest::find<QQuickItem>(window.get(), QStringLiteral("made"));
    auto *drawn = qmltest::find<QQuickItem>(window.get(), QStringLiteral("drawn"));
    const QImage byPicture = qmltest::settledPicture(quickWindow).convertToFormat(QImage::Format_ARGB32);
    made->setVisible(false);
    drawn->setVisible(true);
    const QImage byElements = qmltest::settledPicture(quickWindow).convertToFormat(QImage::Format_ARGB32);
    // Something was drawn at all (the box's middle is filled).
    const QPoint middle(10 + int(size.width() / 2), 10 + int(size.height() / 2));
    QVERIFY(byPicture.pixelColor(middle) != QColor(Qt::white));
    if (!gradient) QCOMPARE(byPicture.pixelColor(middle), QColor("#e7a1b0"));
    const qmltest::PixelsApart apart = qmltest::pixelsApart(byPicture, byElements, 16);
    QVERIFY2(apart.pixels == 0,
             qPrintable(QStringLiteral("%1 pixels more than 16 levels off, at most %2").arg(apart.pixels).arg(apart.worst)));
  }

  // Bubbles of one size and look share the picture their window painted; one that changes
  // its look or its size shows the picture of what it is now.
  void bubblesOfOneSizeAndLookShareTheirPicture() {
    TestClock clock;
    WindowRuntime runtime{AppWindowScope::primary(), &clock};
    auto window = qmltest::createFromText(
        runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { width: 300; height: 200; visible: true; color: \"white\"\n"
        "  component B: BubbleShape { width: 80; height: 40; topLeft: 20; topRight: 20; bottomRight: 4; "
        "bottomLeft: 20; borderWidth: 1; borderColor: \"#2b59c3\"; fillColor: \"#e7a1b0\" }\n"
        "  B { objectName: \"a\"; x: 10; y: 10 }\n"
        "  B { objectName: \"b\"; x: 110; y: 10 }\n"
        "  B { objectName: \"c\"; x: 10; y: 100; fillColor: \"#3a8a4f\" } }");
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(quickWindow);
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    const auto middleOf = [&](const char *name) {
      auto *item = qmltest::find<QQuickItem>(window.get(), QString::fromLatin1(name));
      const QImage shown = qmltest::settledPicture(quickWindow);
      return shown.pixelColor(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    QCOMPARE(middleOf("a"), QColor("#e7a1b0"));
    QCOMPARE(middleOf("b"), QColor("#e7a1b0"));
    QCOMPARE(middleOf("c"), QColor("#3a8a4f"));
    BubblePictures *pictures = runtime.find<BubblePictures>();
    QVERIFY(pictures);
    QCOMPARE(pictures->size(), 2);

    auto *a = qmltest::find<QQuickItem>(window.get(), QStringLiteral("a"));
    a->setProperty("fillColor", QColor("#3a8a4f"));
    QCOMPARE(middleOf("a"), QColor("#3a8a4f"));
    QCOMPARE(pictures->size(), 2);  // c's
    a->setHeight(80);
    QCOMPARE(middleOf("a"), QColor("#3a8a4f"));
    QCOMPARE(pictures->size(), 3);
    // The taller picture reaches the new edge: a point inside it, below the old height.
    const QImage shown = qmltest::settledPicture(quickWindow);
    QCOMPARE(shown.pixelColor(10 + 40, 10 + 70), QColor("#3a8a4f"));
  }

  // The menu and the sheet show the state's entries; a copy choice copies and says so.
  void menuAndSheetCarryOutChoices() {
    Row row(make("7301", MessageType::text, "  copy me  "));
    QVariant menu;
    QVERIFY(QMetaObject::invokeMethod(row.bubble, "openMenuAt", Q_RETURN_ARG(QVariant, menu), Q_ARG(QVariant, 10),
                                      Q_ARG(QVariant, 10)));
    QPointer<QObject> context = menu.value<QObject *>();
    QVERIFY(context);
    QTRY_VERIFY(context->property("opened").toBool());
    QVERIFY(qmltest::find(context, QStringLiteral("messageMenuEntry_reply")));
    QVERIFY(!qmltest::find(context, QStringLiteral("messageMenuEntry_recall")));  // not the operator's own
    QVERIFY(QMetaObject::invokeMethod(context, "close"));
    QTRY_VERIFY(context.isNull());  // a closed menu goes away
    QVariant result;
    QVERIFY(QMetaObject::invokeMethod(row.bubble, "openSheet", Q_RETURN_ARG(QVariant, result)));
    QObject *sheet = result.value<QObject *>();
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("opened").toBool());
    QObject *copy = qmltest::find(sheet, QStringLiteral("messageMenuEntry_copyText"));
    QVERIFY(copy);
    QVERIFY(qmltest::find(sheet, QStringLiteral("messageMenuEntry_react")));
    QVERIFY(qmltest::find(sheet, QStringLiteral("messageMenuEntry_time")));
    QVERIFY(QMetaObject::invokeMethod(copy, "choose"));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copy me"));
    QCOMPARE(ToastHelper::of(row.runtime).message(), QStringLiteral("已复制消息内容"));
  }

  void typingRowSwitchesToTextFrom380Pixels_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("text");
    QTest::addColumn<double>("inset");
    QTest::newRow("379") << 379.0 << false << 10.0;
    QTest::newRow("380") << 380.0 << true << 12.0;
  }
  void typingRowSwitchesToTextFrom380Pixels() {
    QFETCH(double, width);
    QFETCH(bool, text);
    QFETCH(double, inset);
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    auto row = qmltest::create(runtime, QStringLiteral("features/chat/typing_indicator/TypingIndicator.qml"),
                               {{"width", width}, {"userName", "  "}});
    QVERIFY(row);
    auto *label = qmltest::find<QQuickItem>(row.get(), QStringLiteral("typingText"));
    QCOMPARE(label->isVisible(), text);
    QCOMPARE(label->property("text").toString(), QStringLiteral("对方 正在输入…"));
    QCOMPARE(label->property("textFormat").toInt(), kPlainText);
    QCOMPARE(qmltest::find<QQuickItem>(row.get(), QStringLiteral("typingBubble"))->property("inset").toDouble(), inset);
  }
};

QTEST_MAIN(MessageBubbleTest)
#include "tst_message_bubble.moc"
