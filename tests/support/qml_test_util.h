#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <memory>

class QImage;
class QQuickWindow;
class WindowRuntime;

namespace qmltest {

// Creates a component of the Ravovod QML module (e.g. "main/StartupPlaceholder.qml") in
// the runtime's engine, with optional initial properties. Fails the test (returns null) and
// prints the QML errors when the component does not load.
std::unique_ptr<QObject> create(WindowRuntime &runtime, const QString &modulePath,
                                const QVariantMap &initialProperties = {});
// Creates a component from inline QML text (imports of "Ravovod" work).
std::unique_ptr<QObject> createFromText(WindowRuntime &runtime, const QByteArray &qml,
                                        const QVariantMap &initialProperties = {});

// Finds an object by objectName anywhere below `root`: QObject children and the visual
// item tree (also inside popups and loaders).
QObject *find(QObject *root, const QString &objectName);
template <class T>
T *find(QObject *root, const QString &objectName) {
  return qobject_cast<T *>(find(root, objectName));
}
// The text property of the named object ("" when missing).
QString textOf(QObject *root, const QString &objectName);

// The centre of an item in scene coordinates, for a click. Positioners and layouts place
// their children when the window polishes, before the next frame: an item that has just
// been shown may still stand where it was laid out last (or at 0,0). Its pending polish
// and its parents' run first, so the point is where the next frame draws it.
QPoint centreInScene(QQuickItem *item);

// A picture of the window once it has stopped changing: frames are drawn until two pictures
// in a row are the same (a transition or a loading picture has ended), for at most
// `timeoutMs`; a window that keeps moving (a spinner) gives its last picture then.
QImage settledPicture(QQuickWindow *window, int timeoutMs = 5000);

// The largest difference of one colour channel between the square of `side` at `a` and the
// one at `b` of `picture`: 0 for the same pixels; a drawing made two ways side by side is
// compared with it.
int largestDifference(const QImage &picture, QPoint a, QPoint b, int side);

// How far apart two pictures of one size are: how many pixels differ by more than `levels`
// in a colour channel or in alpha, and the largest such difference anywhere. A drawing made
// two ways in the same place (one picture after the other) is compared with it.
struct PixelsApart {
  int pixels = 0;
  int worst = 0;
};
PixelsApart pixelsApart(const QImage &a, const QImage &b, int levels);

// How many pixels of `picture` show `color`: mostly opaque (alpha over half), each colour
// channel within `levels` of the colour's. An icon's ink is counted with it.
int pixelsOfColor(const QImage &picture, const QColor &color, int levels);

}  // namespace qmltest
