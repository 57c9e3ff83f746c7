// The round pictures of the chat, the accounts, the relationship section, the dashboard and
// the operator's own picture (profile dialog, title bar), drawn by the
// renderer the tests (and the screenshots and benchmarks) use: the picture fills the circle
// and leaves the corners outside it alone, as a GPU renderer draws it.
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "core/window/window_runtime.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace {

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

}  // namespace

class RoundPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void picturesFillTheirCircle_data() {
    QTest::addColumn<QByteArray>("item");
    QTest::newRow("conversation") << QByteArray("ConversationAvatar { radius: 40; name: 'Layla'; url: win.source }");
    QTest::newRow("account views") << QByteArray("AccountViewAvatar { size: 80; url: win.source }");
    QTest::newRow("account card") << QByteArray("AccountCardAvatar { url: win.source; scale: 2; transformOrigin: Item.TopLeft }");
    QTest::newRow("relationship") << QByteArray("CircleConversationAvatar { radius: 40; name: 'Layla'; avatarUrl: win.source }");
    QTest::newRow("dashboard") << QByteArray("DashboardAccountAvatar { size: 80; initial: 'L'; source: win.source }");
    QTest::newRow("profile and title bar") << QByteArray("ProfileDialogAvatar { size: 80; initials: 'L'; source: win.source }");
  }
  void picturesFillTheirCircle() {
    QFETCH(QByteArray, item);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A wide picture: cropped to the circle, its middle shows.
    QImage red(120, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("red.png"));
    QVERIFY(red.save(file));

    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    runtime.provide<AppConfig>(AppConfig::forOrigin(QUrl(QStringLiteral("http://127.0.0.1:9"))));
    const QByteArray qml = "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                           "Window { id: win; width: 200; height: 200; visible: true; color: 'white'\n"
                           "  property string source: ''\n"
                           "  Item { objectName: 'slot'; x: 20; y: 20; width: 80; height: 80\n    " +
                           item + " } }";
    auto window = qmltest::createFromText(runtime, qml);
    QVERIFY(window);
    auto *w = qobject_cast<QQuickWindow *>(window.get());
    QCOMPARE(w->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    window->setProperty("source", QUrl::fromLocalFile(file).toString());

    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT((shot = w->grabWindow(), isRed(shot.pixel(60, 60))), 10'000);
    // Inside the circle near its edge: the picture; the box's corner outside it: not.
    QVERIFY(isRed(shot.pixel(60, 24)));
    QVERIFY(isRed(shot.pixel(24, 60)));
    QVERIFY(!isRed(shot.pixel(22, 22)));
    QVERIFY(!isRed(shot.pixel(98, 98)));
  }
};

QTEST_MAIN(RoundPicturesTest)
#include "tst_round_pictures.moc"
