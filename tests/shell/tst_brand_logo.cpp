// The logo is served by the brand image provider: it shows (at the bucket's size or scaled
// to the asked one), nothing outside the module's own pictures is served, and showing it
// loads none of the system's image-format plugins (which Qt Quick's file path would load
// all at once while the sign-in screen opens).
#include <QFile>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include "core/utils/brand_image_provider.h"
#include "core/window/window_runtime.h"

namespace {

bool imagePluginMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("imageformats/");
}

QImage resourcePng(const QString &asset) {
  return QImage(QStringLiteral(":/qt/qml/Ravovod/") + asset, "png");
}

}  // namespace

class BrandLogoTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first: nothing in this process has shown a picture yet.
  void logoShowsWithoutImagePlugins() {
#ifdef Q_OS_LINUX
    QVERIFY(!imagePluginMapped());
#endif
    WindowRuntime rt(AppWindowScope::primary());
    QQmlComponent component(rt.engine());
    component.setData("import QtQuick\nimport Ravovod\nBrandLogo { size: 36 }",
                      QUrl(QStringLiteral("qrc:/test/BrandLogoHost.qml")));
    std::unique_ptr<QObject> logo(component.create());
    QVERIFY2(logo, qPrintable(component.errorString()));
    auto *picture = logo->findChild<QQuickItem *>(QStringLiteral("brandLogoImage"));
    QVERIFY(picture);
    QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), 1 /* Image.Ready */, 20'000);
    QVERIFY(picture->property("source").toString().startsWith(QLatin1String("image://brand/")));
    QCOMPARE(picture->property("paintedWidth").toReal(), 36.0);
#ifdef Q_OS_LINUX
    QVERIFY2(!imagePluginMapped(), "showing the logo loaded image-format plugins");
#endif
  }

  void served_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");  // empty: nothing served
    QTest::newRow("bucket at its size") << "assets/images/logo_sizes/logo_32.png" << QSize(32, 32) << QSize(32, 32);
    QTest::newRow("no size asked") << "assets/images/logo_sizes/logo_48.png" << QSize() << QSize(48, 48);
    QTest::newRow("scaled down") << "assets/images/logo_sizes/logo_40.png" << QSize(36, 36) << QSize(36, 36);
    QTest::newRow("full logo") << "assets/images/logo.png" << QSize(300, 300) << QSize(300, 300);
    QTest::newRow("missing file") << "assets/images/logo_sizes/logo_17.png" << QSize(17, 17) << QSize();
    QTest::newRow("outside the pictures") << "qmldir" << QSize() << QSize();
    QTest::newRow("climbing out") << "assets/images/../../qmldir.png" << QSize() << QSize();
    QTest::newRow("not a png") << "assets/images/logo_sizes/logo_32.svg" << QSize() << QSize();
  }
  void served() {
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    BrandImageProvider provider;
    QSize original;
    const QImage image = provider.requestImage(id, &original, requested);
    if (expected.isEmpty()) {
      QVERIFY(image.isNull());
      return;
    }
    QCOMPARE(image.size(), expected);
    // The same pixels Qt Quick's file path gives: the file itself, or the reader's scaling.
    QImageReader reader(QStringLiteral(":/qt/qml/Ravovod/") + id, "png");
    QCOMPARE(original, reader.size());
    if (requested.isValid() && requested != reader.size()) reader.setScaledSize(requested);
    QCOMPARE(image, reader.read());
    if (!requested.isValid() || requested == original) QCOMPARE(image, resourcePng(id));
  }
};

QTEST_MAIN(BrandLogoTest)
#include "tst_brand_logo.moc"
