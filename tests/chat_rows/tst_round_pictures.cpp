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

  // An id names the address and, before it, the colour of the circle under the picture.
  void idsNameTheAddressAndTheBacking_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QColor>("backing");
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("http://127.0.0.1:9/a/b.png?x=1")));
    const QString address = QStringLiteral("http://127.0.0.1:9/a/b.png?x=1");
    QTest::newRow("address alone") << encoded << address << QColor(Qt::transparent);
    QTest::newRow("opaque colour") << QStringLiteral("eaddff/") + encoded << address << QColor("#EADDFF");
    QTest::newRow("colour with alpha") << QStringLiteral("804f378b/") + encoded << address << QColor("#804F378B");
    QTest::newRow("not a colour") << QStringLiteral("zzzzzz/") + encoded << QStringLiteral("zzzzzz/") + address
                                  << QColor(Qt::transparent);
  }
  void idsNameTheAddressAndTheBacking() {
    QFETCH(QString, id);
    QFETCH(QString, address);
    QFETCH(QColor, backing);
    const RoundPictureProvider::Request request = RoundPictureProvider::requestOf(id);
    QCOMPARE(request.address.toString(), address);
    QCOMPARE(request.backing.rgba(), backing.rgba());
    // The source the avatars are given names the same (its id is what follows the host).
    const QUrl source = RoundPictureProvider::sourceOf(QUrl(address), backing);
    QCOMPARE(source.scheme(), QStringLiteral("image"));
    QCOMPARE(source.host(), QStringLiteral("roundpicture"));
    const RoundPictureProvider::Request again = RoundPictureProvider::requestOf(source.path().mid(1));
    QCOMPARE(again.address, QUrl(address));
    QCOMPARE(again.backing.rgba(), backing.rgba());
  }

  // The backing circle painted into the picture shows where the picture does not cover it (a
  // transparent middle here) and nowhere outside the circle.
  void cropPaintsTheBackingCircleUnderThePicture() {
    QImage holed(40, 40, QImage::Format_ARGB32);
    holed.fill(Qt::red);
    {
      QPainter p(&holed);
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      p.fillRect(15, 15, 10, 10, Qt::transparent);
    }
    const QImage out = RoundPictureProvider::crop(holed, QSize(40, 40), QColor("#0000FF"));
    QCOMPARE(out.pixel(20, 20), QColor("#0000FF").rgba());
    QVERIFY(isRed(out.pixel(20, 5)));
    QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(out.pixel(39, 39)), 0);
  }

  // A conversation avatar under the software renderer draws its backing circle and its
  // picture as one piece, with the pixels of the circle with the plain round picture over it.
  void avatarOnItsBackingLooksAsTheCircleUnderThePicture() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A picture with a transparent middle, so the backing shows through it as well.
    QImage picture(90, 60, QImage::Format_ARGB32);
    picture.fill(QColor("#2E7D32"));
    {
      QPainter p(&picture);
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      p.fillRect(35, 20, 20, 20, Qt::transparent);
    }
    const QString file = dir.filePath(QStringLiteral("holed.png"));
    QVERIFY(picture.save(file));
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    runtime.provide<AppConfig>(AppConfig::forOrigin(QUrl(QStringLiteral("http://127.0.0.1:9"))));
    const QByteArray qml =
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { id: win; width: 120; height: 60; visible: true; color: 'white'\n"
        "  property string source: ''\n"
        "  Rectangle { x: 10; y: 10; width: 36; height: 36; radius: 18; color: AppTheme.colors.primaryContainer\n"
        "    Image { objectName: 'plain'; anchors.fill: parent; sourceSize.width: 36; sourceSize.height: 36\n"
        "      source: win.source === '' ? '' : 'image://roundpicture/' + encodeURIComponent(win.source) } }\n"
        "  ConversationAvatar { objectName: 'avatar'; x: 60; y: 10; radius: 18; initial: 'L'; url: win.source } }";
    auto window = qmltest::createFromText(runtime, qml);
    QVERIFY(window);
    auto *w = qobject_cast<QQuickWindow *>(window.get());
    window->setProperty("source", QUrl::fromLocalFile(file).toString());
    auto *avatar = qmltest::find<QQuickItem>(window.get(), QStringLiteral("avatar"));
    auto *plain = qmltest::find<QQuickItem>(window.get(), QStringLiteral("plain"));
    QTRY_VERIFY_WITH_TIMEOUT(avatar->property("loaded").toBool() && plain->property("status").toInt() == 1, 10'000);
    QVERIFY(!qmltest::find<QQuickItem>(avatar, QStringLiteral("conversationAvatarBacking"))->isVisible());
    const QImage shot = w->grabWindow().convertToFormat(QImage::Format_ARGB32);
    const int worst = qmltest::largestDifference(shot, QPoint(8, 8), QPoint(58, 8), 40);
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a pixel differs by %1").arg(worst)));
    // The backing shows through the picture's middle.
    const QRgb middle = shot.pixel(78, 28);
    QVERIFY(middle != QColor(Qt::white).rgb() && middle != QColor("#2E7D32").rgb());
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
