// The round pictures of the chat, the accounts, the relationship section, the dashboard and
// the operator's own picture (profile dialog, title bar), drawn by the
// renderer the tests (and the screenshots and benchmarks) use: the picture fills the circle
// and leaves the corners outside it alone, as a GPU renderer draws it. The conversation
// avatars take their round picture from the window's picture provider: cropped as the
// avatar shows it, and loaded once for every avatar of one address.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>

#include "core/config/app_config.h"
#include "core/services/round_picture_provider.h"
#include "core/window/window_runtime.h"
#include "qml_test_util.h"
#include "devbackend/server.h"
#include "test_clock.h"

namespace {

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// A picture of `size` whose centred largest square is red and whose rest is blue.
QImage redSquareIn(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const int side = std::min(size.width(), size.height());
  QPainter(&image).fillRect((size.width() - side) / 2, (size.height() - side) / 2, side, side, Qt::red);
  return image;
}

QByteArray png(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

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

  // The picture covers the square (the longer side overflows, centred) and is cut to its
  // circle: inside it only the picture's red middle shows, outside it nothing.
  void cropCoversTheSquareAndKeepsItsCircle_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("wide") << QSize(120, 80) << QSize(36, 36);
    QTest::newRow("tall") << QSize(50, 200) << QSize(40, 40);
    QTest::newRow("square, enlarged") << QSize(16, 16) << QSize(72, 72);
  }
  void cropCoversTheSquareAndKeepsItsCircle() {
    QFETCH(QSize, picture);
    QFETCH(QSize, pixels);
    const QImage out = RoundPictureProvider::crop(redSquareIn(picture), pixels);
    QCOMPARE(out.size(), pixels);
    const int w = pixels.width(), h = pixels.height();
    for (const QPoint p : {QPoint(w / 2, h / 2), QPoint(2, h / 2), QPoint(w - 3, h / 2), QPoint(w / 2, 2),
                           QPoint(w / 2, h - 3)}) {
      const QRgb c = out.pixel(p);
      QVERIFY2(isRed(c) && qAlpha(c) == 255, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    }
    for (const QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
      QCOMPARE(qAlpha(out.pixel(p)), 0);
    QVERIFY(RoundPictureProvider::crop(QImage(), pixels).isNull());
    QVERIFY(RoundPictureProvider::crop(redSquareIn(picture), QSize()).isNull());
  }

  // Avatars of one address over the stand-in's HTTP: each shows the round picture, loaded
  // once for all of them; an address that answers no picture leaves the initial.
  void avatarsOfOneAddressLoadItOnce() {
    devbackend::Server backend;
    backend.route(QStringLiteral("GET"), QStringLiteral("/avatars/red.png"),
                  [](const devbackend::Request &) { return devbackend::Reply::raw(200, png(redSquareIn({90, 60})), "image/png"); });
    backend.route(QStringLiteral("GET"), QStringLiteral("/avatars/broken.png"),
                  [](const devbackend::Request &) { return devbackend::Reply::raw(200, "not a picture", "image/png"); });
    QVERIFY(backend.listen());
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    runtime.provide<AppConfig>(AppConfig::forOrigin(backend.origin()));
    const QByteArray qml = "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                           "Window { id: win; width: 200; height: 100; visible: true; color: 'white'\n"
                           "  property string red: ''\n  property string broken: ''\n"
                           "  Row { spacing: 10\n"
                           "    ConversationAvatar { objectName: 'a'; radius: 20; initial: 'A'; url: win.red }\n"
                           "    ConversationAvatar { objectName: 'b'; radius: 20; initial: 'B'; url: win.red }\n"
                           "    ConversationAvatar { objectName: 'c'; radius: 20; initial: 'C'; url: win.broken } } }";
    auto window = qmltest::createFromText(runtime, qml);
    QVERIFY(window);
    auto *w = qobject_cast<QQuickWindow *>(window.get());
    window->setProperty("red", backend.origin().toString() + QStringLiteral("/avatars/red.png"));
    window->setProperty("broken", backend.origin().toString() + QStringLiteral("/avatars/broken.png"));
    auto *a = qmltest::find<QQuickItem>(window.get(), QStringLiteral("a"));
    auto *b = qmltest::find<QQuickItem>(window.get(), QStringLiteral("b"));
    auto *c = qmltest::find<QQuickItem>(window.get(), QStringLiteral("c"));
    QTRY_VERIFY_WITH_TIMEOUT(a->property("loaded").toBool() && b->property("loaded").toBool(), 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(!c->property("loading").toBool(), 10'000);
    QVERIFY(!c->property("loaded").toBool());
    QVERIFY(qmltest::find<QQuickItem>(c, QStringLiteral("conversationAvatarInitial"))->isVisible());
    const QImage shot = w->grabWindow();
    for (const int x : {0, 50}) {
      QVERIFY(isRed(shot.pixel(x + 20, 20)));
      QVERIFY(isRed(shot.pixel(x + 20, 2)));
      QVERIFY(!isRed(shot.pixel(x + 1, 1)));
    }
    int redLoads = 0;
    for (const devbackend::Request &r : backend.requests())
      if (r.path == QStringLiteral("/avatars/red.png")) ++redLoads;
    QCOMPARE(redLoads, 1);
  }
};

QTEST_MAIN(RoundPicturesTest)
#include "tst_round_pictures.moc"
