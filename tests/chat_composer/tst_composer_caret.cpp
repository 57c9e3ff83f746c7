// The composer's caret while the field holds the focus: shown, steady, at the text's
// cursor, and the window drawing no frame for it while nothing else changes. Once the window
// is still, the platform's blink interval is made very short, so that a caret that redraws
// the window on each blink shows in a few frames within a short wait.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>

#include "../chat_workspace/workspace_fixture.h"

using namespace workspacetest;

namespace {

struct CaretField {
  std::unique_ptr<Workspace> s;
  int frames = 0;

  CaretField() {
    Options o;
    o.conversations = 2;
    o.messages = 4;
    s = std::make_unique<Workspace>(o);
    if (!s->openedAtEnd()) qFatal("conversation did not open");
    QObject::connect(s->quickWindow, &QQuickWindow::afterRendering, s->quickWindow, [this] { ++frames; },
                     Qt::DirectConnection);
  }
  QQuickItem *field() const { return s->quick(QStringLiteral("chatComposerField")); }
  QQuickItem *caret() const { return s->quick(QStringLiteral("chatComposerCaret")); }
  QQuickItem *elsewhere() const { return s->quick(QStringLiteral("chatMessageList")); }
  void typeText(const QString &text) {
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(s->quickWindow, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(s->quickWindow, &release);
    }
  }
  // Waits for a spell of 100 ms without a frame (the rows' entry, the send button's, colour
  // changes all end within a few hundred), then makes the platform's blink interval 20 ms
  // and counts the frames drawn in `ms`. A blinking caret draws one every 20 ms; a reply
  // that lands meanwhile (the fixture's sign-in still syncs) may draw one or two of its own.
  int framesOfAFastBlink(int ms) {
    // Still once a frame's signal stays away for 100 ms.
    QSignalSpy drawn(s->quickWindow, &QQuickWindow::afterRendering);
    QElapsedTimer waited;
    waited.start();
    while (drawn.wait(100)) {
      if (waited.elapsed() > 5'000) return -1;
      drawn.clear();
    }
    QGuiApplication::styleHints()->setCursorFlashTime(20);
    const int before = frames;
    QTest::qWait(ms);
    return frames - before;
  }
};

}  // namespace

class ComposerCaretTest : public QObject {
  Q_OBJECT

 private slots:
  void theFocusedCaretStaysShownAndDrawsNoFrames_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("focus given") << "focus";
    QTest::newRow("field clicked") << "click";
    QTest::newRow("text typed") << "type";
    QTest::newRow("focus taken away and given back") << "refocus";
    QTest::newRow("caret moved by a key") << "key";
  }
  void theFocusedCaretStaysShownAndDrawsNoFrames() {
    QFETCH(QString, step);
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flash = hints->cursorFlashTime();
    const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flash); });

    CaretField c;
    QQuickItem *field = c.field();
    QVERIFY(field);
    if (step == QLatin1String("click")) {
      QTest::mouseClick(c.s->quickWindow, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(field));
    } else {
      field->forceActiveFocus();
    }
    if (step == QLatin1String("type") || step == QLatin1String("key")) c.typeText(QStringLiteral("hello"));
    if (step == QLatin1String("key")) QTest::keyClick(c.s->quickWindow, Qt::Key_Left);
    if (step == QLatin1String("refocus")) {
      c.elsewhere()->forceActiveFocus();
      QTRY_VERIFY(!field->hasActiveFocus());
      field->forceActiveFocus();
    }
    QTRY_VERIFY(field->hasActiveFocus());

    QQuickItem *caret = c.caret();
    QVERIFY(caret);
    QVERIFY(caret->isVisible());
    const int drawn = c.framesOfAFastBlink(300);
    QVERIFY2(drawn >= 0 && drawn <= 2, qPrintable(QString::number(drawn)));
    // Still shown, where the text's cursor is.
    QVERIFY(caret->isVisible());
    const QRectF at = field->property("cursorRectangle").toRectF();
    QCOMPARE(caret->x(), at.x());
    if (step == QLatin1String("type") || step == QLatin1String("key")) QVERIFY(at.x() > 20);

    // A key still moves it, and the window draws that.
    const int before = c.frames;
    c.typeText(QStringLiteral("x"));
    QTRY_VERIFY(c.frames > before);
    QCOMPARE(caret->x(), field->property("cursorRectangle").toRectF().x());
    QVERIFY(caret->isVisible());

    // Without the focus there is no caret.
    c.elsewhere()->forceActiveFocus();
    QTRY_VERIFY(!caret->isVisible());
  }
};

QTEST_MAIN(ComposerCaretTest)
#include "tst_composer_caret.moc"
