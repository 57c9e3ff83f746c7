// The gradient boxes and the spinner's ring drawn as pictures (GradientBox, SpinnerArc): the
// same pixels as the shapes that drew them before (kept below as they were), for each kind
// of gradient the theme and the screens hand a box, and a comparison that a plainly wrong
// drawing does not pass. The spinner's ring turns while it runs, and only then. Pictures of
// the same pixels are held once in the process, across windows.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "core/qml_primitives/gradient_box.h"
#include "core/qml_primitives/spinner_arc.h"
#include "core/theme/workstation_visual_tokens.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace {

// A box drawn by a GradientBox ("made") and by the shape that drew one before ("drawn",
// hidden until the picture of the other has been taken), at the same place on a tinted
// backdrop, in a panel that a case may move. The drawn box takes a gradient and a border
// width of its own, so a case can hand it a wrong one.
const QByteArray kBoxes = R"(
import QtQuick
import QtQuick.Window
import QtQuick.Shapes
import Ravovod
Window {
    id: win
    width: 260; height: 150; visible: true; color: "#d8e4f0"
    property var madeGradient
    property var drawnGradient
    property point at
    property size boxSize
    property real boxRadius
    property real borderWidth
    property real drawnBorderWidth
    property color fallback

    component ShapeBox: Item {
        id: box

        property var gradient: null
        property color fallbackColor: "transparent"
        property real radius: 0
        property color borderColor: "transparent"
        property real borderWidth: 0

        readonly property bool _radial: !!gradient && gradient.kind === "radial"
        readonly property var _colors: gradient ? gradient.colors : [fallbackColor, fallbackColor]
        readonly property var _stops: gradient ? gradient.stops : [0, 1]

        function _stopColor(i) {
            const c = box._colors;
            if (c.length >= 3) return c[i];
            if (i === 0) return c[0];
            if (i === 2) return c[c.length - 1];
            return Qt.rgba((c[0].r + c[1].r) / 2, (c[0].g + c[1].g) / 2, (c[0].b + c[1].b) / 2, (c[0].a + c[1].a) / 2);
        }
        function _stopPos(i) {
            const s = box._stops;
            if (s.length >= 3) return s[i];
            return i === 0 ? 0 : (i === 2 ? 1 : 0.5);
        }

        Shape {
            anchors.fill: parent
            antialiasing: true

            ShapePath {
                id: outline
                readonly property real r: Math.max(0, Math.min(box.radius, box.width / 2, box.height / 2))
                readonly property real inset: box.borderWidth / 2
                strokeColor: box.borderWidth > 0 ? box.borderColor : "transparent"
                strokeWidth: box.borderWidth > 0 ? box.borderWidth : -1
                fillGradient: box._radial ? radial : linear

                startX: outline.r; startY: outline.inset
                PathLine { x: box.width - outline.r; y: outline.inset }
                PathArc { x: box.width - outline.inset; y: outline.r; radiusX: Math.max(0.01, outline.r - outline.inset); radiusY: radiusX }
                PathLine { x: box.width - outline.inset; y: box.height - outline.r }
                PathArc { x: box.width - outline.r; y: box.height - outline.inset; radiusX: Math.max(0.01, outline.r - outline.inset); radiusY: radiusX }
                PathLine { x: outline.r; y: box.height - outline.inset }
                PathArc { x: outline.inset; y: box.height - outline.r; radiusX: Math.max(0.01, outline.r - outline.inset); radiusY: radiusX }
                PathLine { x: outline.inset; y: outline.r }
                PathArc { x: outline.r; y: outline.inset; radiusX: Math.max(0.01, outline.r - outline.inset); radiusY: radiusX }
            }
        }

        LinearGradient {
            id: linear
            x1: box.gradient ? (box.gradient.x1 + 1) / 2 * box.width : 0
            y1: box.gradient ? (box.gradient.y1 + 1) / 2 * box.height : 0
            x2: box.gradient ? (box.gradient.x2 + 1) / 2 * box.width : box.width
            y2: box.gradient ? (box.gradient.y2 + 1) / 2 * box.height : box.height
            GradientStop { position: box._stopPos(0); color: box._stopColor(0) }
            GradientStop { position: box._stopPos(1); color: box._stopColor(1) }
            GradientStop { position: box._stopPos(2); color: box._stopColor(2) }
        }
        RadialGradient {
            id: radial
            centerX: box.width / 2
            centerY: box.height / 2
            focalX: centerX
            focalY: centerY
            centerRadius: (box.gradient && box.gradient.radius !== undefined ? box.gradient.radius : 0.5) * Math.min(box.width, box.height)
            focalRadius: 0
            GradientStop { position: box._stopPos(0); color: box._stopColor(0) }
            GradientStop { position: box._stopPos(1); color: box._stopColor(1) }
            GradientStop { position: box._stopPos(2); color: box._stopColor(2) }
        }
    }

    // What the boxes are in: a case moves it after the box's first picture.
    Item {
        objectName: "panel"
        width: win.width; height: win.height
        GradientBox {
            objectName: "made"
            x: win.at.x; y: win.at.y; width: win.boxSize.width; height: win.boxSize.height
            gradient: win.madeGradient
            fallbackColor: win.fallback
            radius: win.boxRadius
            borderColor: "#cc2b59c3"
            borderWidth: win.borderWidth
        }
        ShapeBox {
            objectName: "drawn"
            visible: false
            x: win.at.x; y: win.at.y; width: win.boxSize.width; height: win.boxSize.height
            gradient: win.drawnGradient
            fallbackColor: win.fallback
            radius: win.boxRadius
            borderColor: "#cc2b59c3"
            borderWidth: win.drawnBorderWidth
        }
    }
}
)";

QVariant linearMap(QPointF from, QPointF to, const QList<QRgb> &argb) {
  return ThemeGradient::linear(from, to, argb).toVariant();
}

// The same map with its two points swapped: the gradient turned round.
QVariant turnedRound(const QVariant &gradient) {
  QVariantMap map = gradient.toMap();
  std::swap(map["x1"], map["x2"]);
  std::swap(map["y1"], map["y2"]);
  return map;
}

struct Box {
  QVariant gradient;
  QSizeF size;
  QPointF at{10, 10};
  qreal radius = 0;
  qreal borderWidth = 0;
  QColor fallback = Qt::transparent;
  // How far the panel moves once the box has been shown (as a list scrolls).
  QPointF shift;
};

// The window's picture with the box made, and with it drawn by the shape (given
// `drawnGradient` and `drawnBorder`), one after the other in the same place: the
// rasteriser's anti-aliasing is not the same for one path a whole number of pixels away.
std::pair<QImage, QImage> madeAndDrawn(const Box &box, const QVariant &drawnGradient, qreal drawnBorder) {
  TestClock clock;
  WindowRuntime runtime{AppWindowScope::primary(), &clock};
  auto window = qmltest::createFromText(runtime, kBoxes,
                                        {{"madeGradient", box.gradient},
                                         {"drawnGradient", drawnGradient},
                                         {"at", box.at},
                                         {"boxSize", box.size},
                                         {"boxRadius", box.radius},
                                         {"borderWidth", box.borderWidth},
                                         {"drawnBorderWidth", drawnBorder},
                                         {"fallback", box.fallback}});
  auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
  if (!quickWindow || !QTest::qWaitForWindowExposed(quickWindow)) return {};
  auto *made = qmltest::find<QQuickItem>(window.get(), QStringLiteral("made"));
  auto *drawn = qmltest::find<QQuickItem>(window.get(), QStringLiteral("drawn"));
  auto *panel = qmltest::find<QQuickItem>(window.get(), QStringLiteral("panel"));
  if (!made || !drawn || !panel) return {};
  if (!box.shift.isNull()) {
    qmltest::settledPicture(quickWindow);
    panel->setPosition(panel->position() + box.shift);
  }
  const QImage byPicture = qmltest::settledPicture(quickWindow);
  made->setVisible(false);
  drawn->setVisible(true);
  return {byPicture, qmltest::settledPicture(quickWindow)};
}

// Past this many levels a channel is off; an edge's anti-aliasing, laid over a backdrop once
// (by the shape) or twice (into the picture, the picture over the backdrop), stays within.
constexpr int kLevels = 16;

}  // namespace

class GradientBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void theBoxDrawsWhatTheShapeDrew_data() {
    QTest::addColumn<QVariant>("gradient");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("border");
    QTest::addColumn<QColor>("fallback");
    QTest::addColumn<QPointF>("shift");
    const QColor none = Qt::transparent;
    const QPointF at(10, 10);
    const QPointF still;
    QTest::newRow("linear, two stops (a selected card)")
        << linearMap({-1, -1}, {1, 1}, {0xFFF3D6E0, 0xFFB9E3DF}) << QSizeF(200, 60) << at << 12.0 << 1.05 << none << still;
    QTest::newRow("linear, three stops") << linearMap({-1, -1}, {1, 1}, {0xFFFF0050, 0xFF2FA8A4, 0xFF3050FF})
                                         << QSizeF(220, 90) << at << 0.0 << 0.0 << none << still;
    QTest::newRow("three colours at stops of their own")
        << QVariant(QVariantMap{{"kind", "linear"},
                                {"colors", QVariantList{QColor(0xFF0050), QColor(0xFFD000), QColor(0x3050FF)}},
                                {"stops", QVariantList{0.0, 0.2, 1.0}},
                                {"x1", -1.0}, {"y1", 0.0}, {"x2", 1.0}, {"y2", 0.0}})
        << QSizeF(200, 40) << at << 8.0 << 0.0 << none << still;
    QTest::newRow("four colours: the first three drawn")
        << linearMap({0, -1}, {0, 1}, {0xFFFF0050, 0xFF2FA8A4, 0xFF3050FF, 0xFF000000}) << QSizeF(90, 120) << at
        << 10.0 << 0.0 << none << still;
    QTest::newRow("linear, top to bottom, a fractional size")
        << linearMap({0, -1}, {0, 1}, {0xFFF8FAFD, 0xFF9EB4CA}) << QSizeF(187.40625, 61.5) << at << 18.0 << 1.0 << none << still;
    QTest::newRow("radial, three stops with alpha (a glow)")
        << QVariant(ThemeGradient::radial({0xBBFF0050, 0x66FF0050, 0x00FF0050}).toVariant()) << QSizeF(120, 120) << at << 60.0
        << 0.0 << none << still;
    // As a screen writes one inline: no radius, no points.
    QTest::newRow("radial written inline, two stops, a radius past the box")
        << QVariant(QVariantMap{{"kind", "radial"},
                                {"colors", QVariantList{QColor::fromRgbF(1, 1, 1, 0.8), QColor::fromRgbF(1, 1, 1, 0)}},
                                {"stops", QVariantList{0, 1}}})
        << QSizeF(160, 100) << at << 380.0 << 0.0 << none << still;
    QTest::newRow("a thick border over a gradient")
        << linearMap({-1, 0}, {1, 0}, {0xFFFF0050, 0xFFFF5B8F}) << QSizeF(150, 44) << at << 14.0 << 3.0 << none << still;
    QTest::newRow("no gradient: the fallback colour")
        << QVariant() << QSizeF(100, 50) << at << 10.0 << 1.0 << QColor("#e7a1b0") << still;
    QTest::newRow("a radius larger than half the box")
        << linearMap({-1, -1}, {1, 1}, {0xFFFF0050, 0xFF3050FF}) << QSizeF(60, 30) << at << 40.0 << 1.0 << none << still;
    QTest::newRow("no radius, a border") << linearMap({-1, -1}, {1, 1}, {0xFFFEFCFD, 0xFFC5D8EC}) << QSizeF(100, 40)
                                         << at << 0.0 << 2.0 << none << still;
    QTest::newRow("a corner inside a pixel (a centred card)")
        << linearMap({-1, -1}, {1, 1}, {0xFFFF0050, 0xFF3050FF}) << QSizeF(120, 50) << QPointF(10.5, 10.25) << 16.0
        << 1.0 << none << still;
    QTest::newRow("moved with its panel into a pixel (a list scrolled)")
        << linearMap({-1, -1}, {1, 1}, {0xFFFF0050, 0xFF3050FF}) << QSizeF(120, 50) << at << 16.0 << 1.0 << none
        << QPointF(0.5, 0.25);
  }
  void theBoxDrawsWhatTheShapeDrew() {
    QFETCH(QVariant, gradient);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, at);
    QFETCH(qreal, radius);
    QFETCH(qreal, border);
    QFETCH(QColor, fallback);
    QFETCH(QPointF, shift);
    const Box box{gradient, size, at, radius, border, fallback, shift};
    const auto [byPicture, byShape] = madeAndDrawn(box, gradient, border);
    QVERIFY(!byPicture.isNull() && !byShape.isNull());
    // Something was drawn at all: the box's middle is not the backdrop.
    const QPoint middle = (at + shift + QPointF(size.width() / 2, size.height() / 2)).toPoint();
    QVERIFY(byPicture.pixelColor(middle) != QColor("#d8e4f0"));
    if (!gradient.isValid()) QCOMPARE(byPicture.pixelColor(middle), fallback);
    const qmltest::PixelsApart apart = qmltest::pixelsApart(byPicture, byShape, kLevels);
    QVERIFY2(apart.pixels == 0, qPrintable(QStringLiteral("%1 pixels more than %2 levels off, at most %3")
                                               .arg(apart.pixels).arg(kLevels).arg(apart.worst)));
  }

  // A soft box painted at a quarter of the pixels and stretched (a backdrop's fill, a glow
  // fading out before its edge) shows what the box at every pixel shows, within a level or
  // two; a box with a border keeps every pixel, scale or not.
  void aSoftBoxAtAQuarterOfThePixelsLooksTheSame_data() {
    QTest::addColumn<QVariant>("gradient");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("border");
    QTest::addColumn<int>("levels");
    QTest::newRow("a page fill, corner to corner")
        << QVariant(ThemeGradient::topLeftToBottomRight({0xFF0B0C11, 0xFF11141B, 0xFF171017}).toVariant())
        << QSizeF(240, 130) << 0.0 << 0.0 << 2;
    QTest::newRow("a glow, fading out before its edge")
        << QVariant(ThemeGradient::radial({0x40FF0050, 0x18FF0050, 0x00FF0050}).toVariant()) << QSizeF(120, 120)
        << 60.0 << 0.0 << 2;
    QTest::newRow("the workstation's light page fill")
        << QVariant(ThemeGradient::topLeftToBottomRight({0xFFFDFBFD, 0xFFF7FAFE, 0xFFF9FCFF}).toVariant())
        << QSizeF(240, 130) << 0.0 << 0.0 << 2;
    QTest::newRow("the workstation's title bar fill, wide and low")
        << QVariant(ThemeGradient::topLeftToBottomRight({0xFFFEFCFD, 0xFFF7FAFE}).toVariant()) << QSizeF(240, 26)
        << 0.0 << 0.0 << 2;
    QTest::newRow("a square glow, its corners past the fade")
        << QVariant(ThemeGradient::radial({0x2EFF0050, 0x12FF0050, 0x00FF0050}).toVariant()) << QSizeF(130, 130)
        << 0.0 << 0.0 << 2;
    QTest::newRow("a box with a border: every pixel")
        << linearMap({-1, -1}, {1, 1}, {0xFFF3D6E0, 0xFFB9E3DF}) << QSizeF(200, 60) << 12.0 << 1.05 << 0;
  }
  void aSoftBoxAtAQuarterOfThePixelsLooksTheSame() {
    QFETCH(QVariant, gradient);
    QFETCH(QSizeF, size);
    QFETCH(qreal, radius);
    QFETCH(qreal, border);
    QFETCH(int, levels);
    static const QByteArray kPair = R"(
import QtQuick
import QtQuick.Window
import Ravovod
Window {
    width: 260; height: 150; visible: true; color: "#d8e4f0"
    property var boxGradient
    property size boxSize
    property real boxRadius
    property real boxBorder
    GradientBox {
        objectName: "full"
        x: 10; y: 10; width: boxSize.width; height: boxSize.height
        gradient: boxGradient; radius: boxRadius; borderWidth: boxBorder; borderColor: "#80303a48"
    }
    GradientBox {
        objectName: "quarter"
        visible: false
        pictureScale: 0.25
        x: 10; y: 10; width: boxSize.width; height: boxSize.height
        gradient: boxGradient; radius: boxRadius; borderWidth: boxBorder; borderColor: "#80303a48"
    }
}
)";
    TestClock clock;
    WindowRuntime runtime{AppWindowScope::primary(), &clock};
    auto window = qmltest::createFromText(
        runtime, kPair, {{"boxGradient", gradient}, {"boxSize", size}, {"boxRadius", radius}, {"boxBorder", border}});
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(quickWindow && QTest::qWaitForWindowExposed(quickWindow));
    auto *full = qmltest::find<QQuickItem>(window.get(), QStringLiteral("full"));
    auto *quarter = qmltest::find<QQuickItem>(window.get(), QStringLiteral("quarter"));
    QVERIFY(full && quarter);
    QCOMPARE(quarter->property("pictureScale").toReal(), 0.25);
    const QImage atEveryPixel = qmltest::settledPicture(quickWindow);
    full->setVisible(false);
    quarter->setVisible(true);
    const QImage stretched = qmltest::settledPicture(quickWindow);
    const QPoint middle(10 + int(size.width() / 2), 10 + int(size.height() / 2));
    QVERIFY(stretched.pixelColor(middle) != QColor("#d8e4f0"));
    const qmltest::PixelsApart apart = qmltest::pixelsApart(atEveryPixel, stretched, levels);
    QVERIFY2(apart.pixels == 0, qPrintable(QStringLiteral("%1 pixels more than %2 levels off, at most %3")
                                               .arg(apart.pixels).arg(levels).arg(apart.worst)));
  }

  // The comparison above tells a wrong drawing from a right one.
  void aPlainlyWrongDrawingIsFarOff_data() {
    QTest::addColumn<bool>("turned");
    QTest::addColumn<qreal>("drawnBorder");
    QTest::newRow("the gradient turned round") << true << 1.0;
    QTest::newRow("the border left out") << false << 0.0;
  }
  void aPlainlyWrongDrawingIsFarOff() {
    QFETCH(bool, turned);
    QFETCH(qreal, drawnBorder);
    const Box box{linearMap({-1, -1}, {1, 1}, {0xFFF3D6E0, 0xFFB9E3DF}), QSizeF(200, 60), {10, 10}, 12, 1.0};
    const auto [byPicture, byShape] = madeAndDrawn(box, turned ? turnedRound(box.gradient) : box.gradient, drawnBorder);
    QVERIFY(!byPicture.isNull() && !byShape.isNull());
    const qmltest::PixelsApart apart = qmltest::pixelsApart(byPicture, byShape, kLevels);
    QVERIFY2(apart.pixels > 100, qPrintable(QString::number(apart.pixels)));
  }

  // Pictures of the same pixels are held once; any difference in the pixels, the size or
  // the pixel ratio keeps them apart, and a picture too large to compare stays its own.
  void picturesOfTheSamePixelsAreHeldOnce_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRgb>("otherPixel");
    QTest::addColumn<QSize>("otherSize");
    QTest::addColumn<qreal>("otherRatio");
    QTest::addColumn<bool>("shared");
    QTest::newRow("the same pixels") << QSize(24, 24) << 1.0 << 0xFF336699u << QSize(24, 24) << 1.0 << true;
    QTest::newRow("the same pixels at 2x") << QSize(48, 48) << 2.0 << 0xFF336699u << QSize(48, 48) << 2.0 << true;
    QTest::newRow("one pixel apart") << QSize(24, 24) << 1.0 << 0xFF336698u << QSize(24, 24) << 1.0 << false;
    QTest::newRow("another pixel ratio") << QSize(48, 48) << 1.0 << 0xFF336699u << QSize(48, 48) << 2.0 << false;
    QTest::newRow("another size") << QSize(24, 24) << 1.0 << 0xFF336699u << QSize(24, 25) << 1.0 << false;
    QTest::newRow("over 1 MiB: its own") << QSize(600, 600) << 1.0 << 0xFF336699u << QSize(600, 600) << 1.0 << false;
  }
  void picturesOfTheSamePixelsAreHeldOnce() {
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(QRgb, otherPixel);
    QFETCH(QSize, otherSize);
    QFETCH(qreal, otherRatio);
    QFETCH(bool, shared);
    const auto painted = [](QSize pixels, qreal pictureRatio, QRgb corner) {
      QImage image = PictureItem::blankPicture(pixels.width(), pixels.height(), pictureRatio);
      image.setPixel(pixels.width() - 1, pixels.height() - 1, corner);
      return image;
    };
    const QImage first = PictureItem::sharedPicture(painted(size, ratio, 0xFF336699u));
    const QImage other = painted(otherSize, otherRatio, otherPixel);
    const QImage second = PictureItem::sharedPicture(other);
    QCOMPARE(second.constBits() == first.constBits(), shared);
    // Whichever it is, the picture is the one asked for.
    QCOMPARE(second, other);
    QCOMPARE(second.devicePixelRatio(), otherRatio);
  }

  // A picture no item holds any more leaves the set: the next one of the same pixels takes
  // its place instead of joining it.
  void aPictureNothingHoldsLeavesTheSet() {
    QImage painted = PictureItem::blankPicture(20, 20);
    painted.fill(0xFF102030u);
    QImage held = PictureItem::sharedPicture(painted);
    const int counted = PictureItem::sharedPictureCount();
    painted = QImage();
    held = QImage();
    QImage again = PictureItem::blankPicture(20, 20);
    again.fill(0xFF102030u);
    const QImage shown = PictureItem::sharedPicture(again);
    QCOMPARE(shown.constBits(), again.constBits());
    QCOMPARE_LE(PictureItem::sharedPictureCount(), counted);
  }

  // A box moved by fractions of a pixel paints a new picture in every frame: those nothing
  // shows any more do not pile up in the set, by count or by bytes.
  void picturesNothingShowsDoNotPileUp() {
    const QImage kept = PictureItem::sharedPicture(PictureItem::blankPicture(8, 8));
    for (int i = 0; i < 500; ++i) {
      QImage painted = PictureItem::blankPicture(32, 32);
      painted.setPixel(i % 32, i / 32, 0xFF000000u | quint32(i));
      PictureItem::sharedPicture(painted);
    }
    QCOMPARE_LT(PictureItem::sharedPictureCount(), 100);
    for (int i = 0; i < 40; ++i) {
      QImage painted = PictureItem::blankPicture(300, 300);
      painted.setPixel(0, 0, 0xFF000000u | quint32(i));
      PictureItem::sharedPicture(painted);
    }
    QCOMPARE_LT(PictureItem::sharedPictureCount(), 100);
    // What is still shown stays.
    QCOMPARE(PictureItem::sharedPicture(PictureItem::blankPicture(8, 8)).constBits(), kept.constBits());
  }

  // Two windows (each with its engine, as every window has) that show the same box show one
  // picture: the second window's box paints it and gives way to the first one's.
  void twoWindowsShowingTheSameBoxShareItsPicture() {
    static const QByteArray kBox = R"(
import QtQuick
import QtQuick.Window
import Ravovod
Window {
    width: 200; height: 120; visible: true; color: "#d8e4f0"
    property var boxGradient
    GradientBox {
        objectName: "box"
        x: 10; y: 10; width: 150; height: 80; radius: 12
        gradient: boxGradient
        borderWidth: 1; borderColor: "#80303a48"
    }
}
)";
    TestClock clock;
    WindowRuntime first{AppWindowScope::primary(), &clock};
    WindowRuntime second{AppWindowScope::primary(), &clock};
    QVERIFY(first.engine() != second.engine());
    const QVariantMap properties{{"boxGradient", linearMap({-1, -1}, {1, 1}, {0xFFF3D6E0, 0xFFB9E3DF})}};
    auto firstWindow = qmltest::createFromText(first, kBox, properties);
    auto *firstQuick = qobject_cast<QQuickWindow *>(firstWindow.get());
    QVERIFY(firstQuick && QTest::qWaitForWindowExposed(firstQuick));
    const QImage firstShows = qmltest::settledPicture(firstQuick);
    auto *box = qmltest::find<GradientBox>(firstWindow.get(), QStringLiteral("box"));
    QVERIFY(box);
    // What the first window's box shows is in the set now.
    const QImage painted = box->picture(firstQuick->effectiveDevicePixelRatio());
    const QImage inSet = PictureItem::sharedPicture(painted);
    QVERIFY(inSet.constBits() != painted.constBits());
    const int counted = PictureItem::sharedPictureCount();

    auto secondWindow = qmltest::createFromText(second, kBox, properties);
    auto *secondQuick = qobject_cast<QQuickWindow *>(secondWindow.get());
    QVERIFY(secondQuick && QTest::qWaitForWindowExposed(secondQuick));
    const QImage secondShows = qmltest::settledPicture(secondQuick);
    // The second window added no picture of its own, and it looks the same.
    QCOMPARE(PictureItem::sharedPictureCount(), counted);
    QCOMPARE(secondShows, firstShows);
    QCOMPARE(PictureItem::sharedPicture(painted).constBits(), inSet.constBits());
  }

  // A window that closes leaves none of the pictures only it showed in the set.
  void aClosedWindowsOwnPicturesAreLetGo() {
    static const QByteArray kOwnBox = R"(
import QtQuick
import QtQuick.Window
import Ravovod
Window {
    width: 120; height: 80; visible: true
    GradientBox { x: 10; y: 10; width: 90; height: 50; radius: 6; fallbackColor: "#ff5a2e7d" }
}
)";
    TestClock clock;
    WindowRuntime *runtime = WindowHost::instance().createWindow(AppWindowScope::primary(), &clock);
    auto window = qmltest::createFromText(*runtime, kOwnBox);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(quickWindow && QTest::qWaitForWindowExposed(quickWindow));
    QVERIFY(!qmltest::settledPicture(quickWindow).isNull());
    const int shown = PictureItem::sharedPictureCount();
    window.reset();
    WindowHost::instance().closeWindow(runtime);
    QCOMPARE_LT(PictureItem::sharedPictureCount(), shown);
  }

  // A theme that hands the same map again keeps the picture; another map, or the same one
  // with one colour changed, paints a new one.
  void theSameGradientAgainKeepsThePicture() {
    GradientBox box;
    QSignalSpy changed(&box, &GradientBox::gradientChanged);
    const QVariant panel = linearMap({-1, -1}, {1, 1}, {0xFFFEFCFD, 0xFFF5F8FC});
    box.setGradient(panel);
    box.setGradient(linearMap({-1, -1}, {1, 1}, {0xFFFEFCFD, 0xFFF5F8FC}));
    QCOMPARE(changed.count(), 1);
    box.setGradient(linearMap({-1, -1}, {1, 1}, {0xFFFEFCFD, 0xFFF5F8FD}));
    QCOMPARE(changed.count(), 2);
    box.setGradient(QVariant());
    QCOMPARE(changed.count(), 3);
  }

  // The three stops a gradient is drawn with.
  void aGradientIsDrawnWithThreeStops_data() {
    QTest::addColumn<QList<QColor>>("colors");
    QTest::addColumn<QList<double>>("stops");
    QTest::addColumn<QGradientStops>("drawn");
    const QColor red(255, 0, 0), blue(0, 0, 255, 0), green(0, 255, 0);
    const QColor halfway = QColor::fromRgbF(0.5, 0, 0.5, 0.5);
    QTest::newRow("two colours: the halfway one between")
        << QList<QColor>{red, blue} << QList<double>{0, 1} << QGradientStops{{0, red}, {0.5, halfway}, {1, blue}};
    QTest::newRow("three colours at their stops")
        << QList<QColor>{red, green, blue} << QList<double>{0, 0.25, 1}
        << QGradientStops{{0, red}, {0.25, green}, {1, blue}};
    QTest::newRow("three colours, no stops: 0, ½, 1")
        << QList<QColor>{red, green, blue} << QList<double>{} << QGradientStops{{0, red}, {0.5, green}, {1, blue}};
    QTest::newRow("stops out of order go in order")
        << QList<QColor>{red, green, blue} << QList<double>{1, 0, 0.5}
        << QGradientStops{{0, green}, {0.5, blue}, {1, red}};
    QTest::newRow("two at one position: the first listed")
        << QList<QColor>{red, green, blue} << QList<double>{0, 0.5, 0.5} << QGradientStops{{0, red}, {0.5, green}};
    QTest::newRow("one colour") << QList<QColor>{green} << QList<double>{0}
                                << QGradientStops{{0, green}, {0.5, green}, {1, green}};
  }
  void aGradientIsDrawnWithThreeStops() {
    QFETCH(QList<QColor>, colors);
    QFETCH(QList<double>, stops);
    QFETCH(QGradientStops, drawn);
    ThemeGradient gradient;
    gradient.colors = colors;
    gradient.stops = stops;
    QCOMPARE(GradientBox::stopsOf(gradient), drawn);
  }

  // The spinner's ring, upright, against the arc the shape stroked.
  void theRingIsTheArcTheShapeStroked_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("stroke");
    QTest::newRow("the default, 24 and 3") << QSizeF(24, 24) << 3.0;
    QTest::newRow("a small one, 14 and 2") << QSizeF(14, 14) << 2.0;
    QTest::newRow("a large one") << QSizeF(48, 48) << 4.0;
    QTest::newRow("not square: an ellipse") << QSizeF(40, 24) << 3.0;
  }
  void theRingIsTheArcTheShapeStroked() {
    QFETCH(QSizeF, size);
    QFETCH(qreal, stroke);
    TestClock clock;
    WindowRuntime runtime{AppWindowScope::primary(), &clock};
    auto window = qmltest::createFromText(runtime, R"(
import QtQuick
import QtQuick.Window
import QtQuick.Shapes
import Ravovod
Window {
    id: win
    width: 80; height: 80; visible: true; color: "white"
    property real side: 24
    property real tall: 24
    property real stroke: 3
    Spinner { objectName: "made"; x: 10; y: 10; width: win.side; height: win.tall; strokeWidth: win.stroke; color: "#ff0050"; running: false }
    Shape {
        id: drawn
        objectName: "drawn"
        visible: false
        x: 10; y: 10; width: win.side; height: win.tall
        antialiasing: true
        ShapePath {
            strokeColor: "#ff0050"
            strokeWidth: win.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: drawn.width / 2
                centerY: drawn.height / 2
                radiusX: Math.max(1, drawn.width / 2 - win.stroke / 2)
                radiusY: Math.max(1, drawn.height / 2 - win.stroke / 2)
                startAngle: -90
                sweepAngle: 270
            }
        }
    }
}
)",
                                          {{"side", size.width()}, {"tall", size.height()}, {"stroke", stroke}});
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(quickWindow);
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    auto *made = qmltest::find<QQuickItem>(window.get(), QStringLiteral("made"));
    auto *drawn = qmltest::find<QQuickItem>(window.get(), QStringLiteral("drawn"));
    QVERIFY(made && drawn);
    const QImage byPicture = qmltest::settledPicture(quickWindow);
    made->setVisible(false);
    drawn->setVisible(true);
    const QImage byShape = qmltest::settledPicture(quickWindow);
    // The ring is there: its top (where it starts, at twelve o'clock) is inked, the top
    // left quarter between nine and twelve is not.
    const QColor top = byPicture.pixelColor(10 + int(size.width() / 2) + 2, 10 + int(stroke / 2));
    QVERIFY2(top.red() > 200 && top.green() < 128, qPrintable(top.name()));
    QCOMPARE(byPicture.pixelColor(10 + int(size.width() / 4), 10 + int(size.height() / 4) + 1), QColor(Qt::white));
    const qmltest::PixelsApart apart = qmltest::pixelsApart(byPicture, byShape, kLevels);
    QVERIFY2(apart.pixels == 0, qPrintable(QStringLiteral("%1 pixels more than %2 levels off, at most %3")
                                               .arg(apart.pixels).arg(kLevels).arg(apart.worst)));
  }

  // The ring turns while the spinner runs and stands where it is when it stops.
  void theRingTurnsOnlyWhileRunning() {
    TestClock clock;
    WindowRuntime runtime{AppWindowScope::primary(), &clock};
    auto window = qmltest::createFromText(runtime, R"(
import QtQuick
import QtQuick.Window
import Ravovod
Window {
    width: 60; height: 60; visible: true
    Spinner { objectName: "spinner"; running: false }
}
)");
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.get());
    QVERIFY(quickWindow);
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    auto *spinner = qmltest::find<QQuickItem>(window.get(), QStringLiteral("spinner"));
    QVERIFY(spinner);
    const QList<SpinnerArc *> rings = spinner->findChildren<SpinnerArc *>();
    QCOMPARE(rings.size(), 1);
    SpinnerArc *ring = rings.first();
    QCOMPARE(ring->size(), QSizeF(24, 24));  // the spinner's own size
    const QImage upright = qmltest::settledPicture(quickWindow);
    QCOMPARE(ring->rotation(), 0.0);
    spinner->setProperty("running", true);
    QTRY_VERIFY(quickWindow->grabWindow() != upright);
    spinner->setProperty("running", false);
    // Stopped, it stays at the angle it reached: two pictures in a row are the same.
    const QImage stopped = qmltest::settledPicture(quickWindow);
    QCOMPARE(quickWindow->grabWindow(), stopped);
  }
};

QTEST_MAIN(GradientBoxTest)
#include "tst_gradient_box.moc"
