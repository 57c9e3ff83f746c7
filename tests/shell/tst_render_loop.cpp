// The render loop the program chooses before its first window: windows drawn in turn on the
// GUI thread under a software OpenGL rasterizer (whose contexts read each other's pending
// draws without holding the other threads back), each on a render thread of its own
// elsewhere; a loop chosen by whoever started the program stays. The crash itself is
// reproduced on a real desktop by the whole-app walk (tests/app_walk), which runs the
// workstation with freed memory overwritten so that a read of it cannot pass unnoticed.
#include <QGuiApplication>
#include <QTest>

#include "main/app_main.h"

class RenderLoopTest : public QObject {
  Q_OBJECT
 private slots:
  void renderers_data() {
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<bool>("basic");
    QTest::newRow("llvmpipe") << QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QStringLiteral("softpipe") << true;
    QTest::newRow("classic swrast") << QStringLiteral("Mesa X11 swrast") << true;
    QTest::newRow("Windows' own") << QStringLiteral("GDI Generic Software Rasterizer") << true;
    QTest::newRow("a GPU") << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    QTest::newRow("a virtual GPU") << QStringLiteral("virgl (Mesa 22.3.6)") << false;
    QTest::newRow("unknown") << QString() << false;
  }
  void renderers() {
    QFETCH(QString, renderer);
    QFETCH(bool, basic);
    QCOMPARE(basicRenderLoopFor(renderer), basic);
  }

  // A loop chosen from outside stays; without OpenGL windows (the headless platform of the
  // tests) nothing is chosen.
  void theChoiceOfWhoeverStartedTheProgramStays() {
    qputenv("QSG_RENDER_LOOP", "threaded");
    QVERIFY(!chooseRenderLoop());
    QCOMPARE(qgetenv("QSG_RENDER_LOOP"), QByteArray("threaded"));
    qunsetenv("QSG_RENDER_LOOP");
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
      QVERIFY(!chooseRenderLoop());
      QVERIFY(!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"));
    }
  }
};

QTEST_MAIN(RenderLoopTest)
#include "tst_render_loop.moc"
