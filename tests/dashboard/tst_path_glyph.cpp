// The line icons of the overview and the session list drawn as pictures (PathGlyph): the
// same pixels as the path drawn by a shape, a picture that follows a reused item's new
// path, colour and size, and one picture per window for icons alike.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "core/window/window_runtime.h"
#include "qml_test_util.h"
#include "core/qml_primitives/path_glyph.h"

namespace {

// The icon drawn twice on white: by a shape as the icons were drawn before (left, at 10,10)
// and by a PathGlyph (right, at 110,10).
const QByteArray kSideBySide = R"(
import QtQuick
import QtQuick.Shapes
import Ravovod
Item {
    id: root
    width: 200; height: 80
    property string path: ""
    property real size: 20
    property color tint: "black"
    property bool filled: false
    Rectangle { anchors.fill: parent; color: "white" }
    Shape {
        x: 10; y: 10; width: 24; height: 24
        scale: root.size / 24
        transformOrigin: Item.TopLeft
        antialiasing: true
        ShapePath {
            strokeColor: root.tint
            strokeWidth: 1.9
            fillColor: root.filled ? root.tint : "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.path }
        }
    }
    PathGlyph {
        objectName: "glyph"
        x: 110; y: 10; width: root.size; height: root.size
        path: root.path
        color: root.tint
        filled: root.filled
    }
    PathGlyph {
        objectName: "twin"
        x: 160; y: 10; width: root.size; height: root.size
        path: root.path
        color: root.tint
        filled: root.filled
    }
}
)";

// A badge drawn twice on a backdrop: as a Rectangle with the icon centred over it, as the
// badges were drawn before (left, at 10,10), and as one PathGlyph with its tile (right, at
// 60,10).
const QByteArray kTileSideBySide = R"(
import QtQuick
import Ravovod
Item {
    id: root
    width: 100; height: 40
    property string path: ""
    property real side: 18
    property real glyph: 10
    property real radius: 6
    property real line: 0.8
    property color backdrop: "white"
    property color tint: "black"
    property color fill: "gray"
    property color edge: "transparent"
    Rectangle { anchors.fill: parent; color: root.backdrop }
    Rectangle {
        x: 10; y: 10; width: root.side; height: root.side
        radius: root.radius
        color: root.fill
        border.width: root.line
        border.color: root.edge
        PathGlyph {
            anchors.centerIn: parent
            width: root.glyph; height: root.glyph
            path: root.path
            color: root.tint
            strokeWidth: 2
        }
    }
    PathGlyph {
        objectName: "tiled"
        x: 60; y: 10; width: root.side; height: root.side
        path: root.path
        color: root.tint
        strokeWidth: 2
        glyphSize: root.glyph
        tileColor: root.fill
        tileRadius: root.radius
        tileBorderWidth: root.line
        tileBorderColor: root.edge
    }
}
)";

const QString kPin = QStringLiteral("M9 4 L15 4 L14 10 L17 13 L17 14.5 L7 14.5 L7 13 L10 10 Z M12 14.5 L12 20.5");
const QString kPerson = QStringLiteral("M8 8 A4 4 0 1 0 16 8 A4 4 0 1 0 8 8 M4.5 20 A7.5 7.5 0 0 1 19.5 20");
const QString kBusiness = QStringLiteral(
    "M4 20 L4 6 L12 6 L12 20 M12 10 L20 10 L20 20 M2.5 20 L21.5 20 M7 9 L9 9 M7 12.5 L9 12.5 M7 16 L9 16 M15 13.5 "
    "L17 13.5 M15 17 L17 17");
// Two squares, one inside the other: filled even-odd, the inner one stays a hole.
const QString kFrame = QStringLiteral("M3 3 L21 3 L21 21 L3 21 Z M8 8 L16 8 L16 16 L8 16 Z");

struct Scene {
  WindowRuntime runtime{AppWindowScope::primary()};
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  QQuickItem *glyph = nullptr;

  bool open(const QString &path, double size, const QColor &tint, bool filled) {
    window.resize(200, 80);
    window.show();
    root = qmltest::createFromText(runtime, kSideBySide,
                                   {{"path", path}, {"size", size}, {"tint", tint}, {"filled", filled}});
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) return false;
    item->setParentItem(window.contentItem());
    glyph = qmltest::find<QQuickItem>(item, QStringLiteral("glyph"));
    return glyph != nullptr;
  }
  QImage shot() { return window.grabWindow().convertToFormat(QImage::Format_ARGB32); }
};

// The darkness of a pixel on white: 0 for white, 255 for full ink in any channel.
int ink(QRgb px) { return 255 - std::min({qRed(px), qGreen(px), qBlue(px)}); }

// Pixels with ink in the square of `side` at (x, y).
int inked(const QImage &img, int x, int y, int side) {
  int n = 0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i)
      if (ink(img.pixel(x + i, y + j)) > 40) ++n;
  return n;
}

}  // namespace

class TestPathGlyph : public QObject {
  Q_OBJECT
 private slots:
  // The picture is the shape's drawing: same strokes, caps, arcs, fill and fill rule, same
  // colour, at the sizes the screens use; only anti-aliasing may differ a little.
  void sameAsShape_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("size");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<bool>("filled");
    QTest::newRow("pin outline 20") << kPin << 20.0 << QColor("#49454F") << false;
    QTest::newRow("pin filled 12") << kPin << 12.0 << QColor("#FFC107") << true;
    QTest::newRow("pin filled 20") << kPin << 20.0 << QColor("#FFC107") << true;
    QTest::newRow("person arcs 16") << kPerson << 16.0 << QColor("#625B71") << false;
    QTest::newRow("business lines 16") << kBusiness << 16.0 << QColor("#6750A4") << false;
    QTest::newRow("even-odd hole 26") << kFrame << 26.0 << QColor("#B3261E") << true;
    QTest::newRow("half-transparent 20") << kPerson << 20.0 << QColor(0, 0, 0, 128) << false;
  }
  void sameAsShape() {
    QFETCH(QString, path);
    QFETCH(double, size);
    QFETCH(QColor, tint);
    QFETCH(bool, filled);
    Scene s;
    QVERIFY(s.open(path, size, tint, filled));
    const QImage img = s.shot();
    const int side = int(size);
    int differing = 0, shapeInk = 0;
    long total = 0;
    for (int j = 0; j < side; ++j) {
      for (int i = 0; i < side; ++i) {
        const QRgb a = img.pixel(10 + i, 10 + j), b = img.pixel(110 + i, 10 + j);
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        total += d;
        if (d > 64) ++differing;
        if (ink(a) > 40) ++shapeInk;
      }
    }
    QVERIFY2(shapeInk > side, "the shape drew nothing to compare with");
    QVERIFY2(differing <= side / 4, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    QVERIFY2(double(total) / (side * side) < 6.0, qPrintable(QStringLiteral("mean difference %1").arg(double(total) / (side * side))));
  }

  // An icon on its tile as one picture: the same pixels as a Rectangle with the icon over it
  // (corners included), in the badge's sizes, a light and a dark theme's colours, with the
  // half-transparent border the badges draw and without a border.
  void tiledSameAsRectangleAndIcon_data() {
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("glyph");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("line");
    QTest::addColumn<QColor>("backdrop");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("edge");
    const QColor lightInk("#1D192B"), darkInk("#E8DEF8");
    QTest::newRow("compact, light") << 18.0 << 10.0 << 6.0 << 0.8 << QColor("#FEF7FF") << lightInk << QColor("#E8DEF8")
                                    << QColor(0x1D, 0x19, 0x2B, 71);
    QTest::newRow("compact, dark") << 18.0 << 10.0 << 6.0 << 0.8 << QColor("#141218") << darkInk << QColor("#4A4458")
                                   << QColor(0xE8, 0xDE, 0xF8, 71);
    QTest::newRow("full size, odd icon") << 20.0 << 11.0 << 7.0 << 0.8 << QColor("#FEF7FF") << QColor("#410E0B")
                                         << QColor("#F9DEDC") << QColor(0x41, 0x0E, 0x0B, 71);
    QTest::newRow("no border") << 18.0 << 10.0 << 6.0 << 0.0 << QColor("#FFFFFF") << lightInk << QColor("#E6E0E9")
                               << QColor(Qt::transparent);
    QTest::newRow("line wider than corner") << 18.0 << 10.0 << 1.0 << 2.0 << QColor("#FFFFFF") << lightInk
                                            << QColor("#E6E0E9") << QColor("#6750A4");
  }
  void tiledSameAsRectangleAndIcon() {
    QFETCH(double, side);
    QFETCH(double, glyph);
    QFETCH(double, radius);
    QFETCH(double, line);
    QFETCH(QColor, backdrop);
    QFETCH(QColor, tint);
    QFETCH(QColor, fill);
    QFETCH(QColor, edge);
    WindowRuntime runtime{AppWindowScope::primary()};
    QQuickWindow window;
    window.resize(100, 40);
    window.show();
    std::unique_ptr<QObject> root = qmltest::createFromText(
        runtime, kTileSideBySide,
        {{"path", kPin}, {"side", side}, {"glyph", glyph}, {"radius", radius}, {"line", line},
         {"backdrop", backdrop}, {"tint", tint}, {"fill", fill}, {"edge", edge}});
    auto *item = qobject_cast<QQuickItem *>(root.get());
    QVERIFY(item);
    item->setParentItem(window.contentItem());
    const QImage img = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    // A pixel around the tile too.
    const int worst = qmltest::largestDifference(img, QPoint(9, 9), QPoint(59, 9), int(side) + 2);
    int drawn = 0;
    for (int j = 0; j < int(side); ++j)
      for (int i = 0; i < int(side); ++i)
        if (img.pixel(10 + i, 10 + j) != backdrop.rgb()) ++drawn;
    QVERIFY2(drawn > int(side * side) / 2, "the rectangle drew nothing to compare with");
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a pixel differs by %1").arg(worst)));
  }

  // A reused row changes the icon's colour, path and size: the picture follows each change.
  void followsChanges() {
    Scene s;
    QVERIFY(s.open(kPin, 20, QColor("#FF0000"), true));
    QImage img = s.shot();
    QCOMPARE(img.pixel(110 + 10, 10 + 6), QColor("#FF0000").rgb());  // inside the filled head

    s.root->setProperty("tint", QColor("#0000FF"));
    img = s.shot();
    QCOMPARE(img.pixel(110 + 10, 10 + 6), QColor("#0000FF").rgb());

    s.root->setProperty("filled", false);
    img = s.shot();
    QCOMPARE(img.pixel(110 + 10, 10 + 6), QColor(Qt::white).rgb());  // the head is an outline now

    const int pinInk = inked(img, 110, 10, 20);
    s.root->setProperty("path", kFrame);
    img = s.shot();
    QVERIFY(inked(img, 110, 10, 20) > pinInk);  // the frame draws more than the pin

    s.root->setProperty("size", 40.0);
    img = s.shot();
    QVERIFY(inked(img, 110 + 20, 10 + 20, 20) > 0);  // the frame's lower right now reaches past 20 px

    s.root->setProperty("path", QString());
    img = s.shot();
    QCOMPARE(inked(img, 110, 10, 40), 0);
  }

  // Icons alike share one picture in a window; another colour is another picture.
  void onePicturePerIconAndColour() {
    Scene s;
    QVERIFY(s.open(kPin, 20, QColor("#FFC107"), true));
    s.shot();
    auto *twin = qmltest::find<PathGlyph>(s.root.get(), QStringLiteral("twin"));
    auto *glyph = qobject_cast<PathGlyph *>(s.glyph);
    QVERIFY(glyph && twin);
    QCOMPARE(glyph->picture().cacheKey(), twin->picture().cacheKey());
    GlyphPictures *pictures = s.runtime.find<GlyphPictures>();
    QVERIFY(pictures);
    QCOMPARE(pictures->size(), 1);
    twin->setColor(QColor("#000000"));
    s.shot();
    QVERIFY(glyph->picture().cacheKey() != twin->picture().cacheKey());
    QCOMPARE(pictures->size(), 2);
  }
};

QTEST_MAIN(TestPathGlyph)
#include "tst_path_glyph.moc"
