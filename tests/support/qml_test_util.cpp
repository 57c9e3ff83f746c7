/*
 * Creates QML objects in a window runtime's engine, finds objects in the resulting scene by object
 * name, and measures rendered pictures pixel by pixel. Both ways of creating end in finish(),
 * which logs the errors and hands ownership to the caller. Lookups share one search over visual
 * and object children. settledPicture() grabs until two pictures in a row agree, which gives the
 * pixel helpers a still image to work on.
 */
#include "qml_test_util.h"

#include <algorithm>
#include <cstdlib>

#include <QDebug>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QSet>
#include <QQuickWindow>
#include <QTest>

#include "core/window/window_runtime.h"

namespace qmltest {

static std::unique_ptr<QObject> finish(QQmlComponent &component, const QVariantMap &props) {
  if (component.isError()) {
    qWarning().noquote() << component.errorString();
    return nullptr;
  }
  // The properties are set before creation completes, so required ones are met and bindings see
  // them from the start.
  QObject *obj = component.createWithInitialProperties(props);
  if (!obj) {
    qWarning().noquote() << component.errorString();
    return nullptr;
  }
  return std::unique_ptr<QObject>(obj);
}

std::unique_ptr<QObject> create(WindowRuntime &runtime, const QString &modulePath, const QVariantMap &props) {
  QQmlComponent component(runtime.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Ravovod/") + modulePath));
  return finish(component, props);
}

std::unique_ptr<QObject> createFromText(WindowRuntime &runtime, const QByteArray &qml, const QVariantMap &props) {
  QQmlComponent component(runtime.engine());
  // The URL serves as the base address of the text: relative names in it resolve as if it lay in
  // the module's tests folder.
  component.setData(qml, QUrl(QStringLiteral("qrc:/qt/qml/Ravovod/tests/Inline.qml")));
  return finish(component, props);
}

namespace {
// Items are reached both as visual children and as object children: each is searched once,
// or a deep scene costs exponential time.
QObject *findOnce(QObject *root, const QString &objectName, QSet<QObject *> &seen) {
  if (!root || seen.contains(root)) return nullptr;
  seen.insert(root);
  if (root->objectName() == objectName) return root;
  if (auto *window = qobject_cast<QQuickWindow *>(root)) {
    if (QObject *hit = findOnce(window->contentItem(), objectName, seen)) return hit;
  }
  if (auto *item = qobject_cast<QQuickItem *>(root)) {
    // A visual child can belong to another QObject parent, so the object children alone could miss
    // it. The search goes depth first and the first hit wins when a name occurs twice.
    for (QQuickItem *child : item->childItems())
      if (QObject *hit = findOnce(child, objectName, seen)) return hit;
  }
  for (QObject *child : root->children())
    if (QObject *hit = findOnce(child, objectName, seen)) return hit;
  return nullptr;
}
}  // namespace

QObject *find(QObject *root, const QString &objectName) {
  QSet<QObject *> seen;
  return findOnce(root, objectName, seen);
}

// A missing object and an empty text both give an empty string; use find() where the difference
// matters.
QString textOf(QObject *root, const QString &objectName) {
  QObject *obj = find(root, objectName);
  return obj ? obj->property("text").toString() : QString();
}

QPoint centreInScene(QQuickItem *item) {
  if (!item) return {};
  // Layouts place their children while polishing, so the item and its ancestors are polished
  // before any size or position is read.
  for (QQuickItem *it = item; it; it = it->parentItem()) it->ensurePolished();
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// When time runs out the last grab is returned, even if the scene is still changing. The limit is
// checked between rounds, so the call can overrun it by one round, including a wait of up to 200
// ms for a frame.
QImage settledPicture(QQuickWindow *window, int timeoutMs) {
  QElapsedTimer spent;
  spent.start();
  QImage last = window->grabWindow();
  while (spent.elapsed() < timeoutMs) {
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->requestUpdate();
    drawn.wait(200);
    QImage next = window->grabWindow();
    if (next == last) return next;
    last = std::move(next);
  }
  return last;
}

// Both squares, with a and b as their top left corners, must lie inside the picture. The result is
// the largest gap in a single channel, alpha left out: (10, 20, 30) against (12, 15, 30) gives 5.
int largestDifference(const QImage &picture, QPoint a, QPoint b, int side) {
  int worst = 0;
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const QRgb p = picture.pixel(a + QPoint(i, j)), q = picture.pixel(b + QPoint(i, j));
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return worst;
}

// Only the area both pictures share is compared, from the top left, so a difference in size does
// not show in the result.
PixelsApart pixelsApart(const QImage &a, const QImage &b, int levels) {
  const QImage first = a.convertToFormat(QImage::Format_ARGB32), second = b.convertToFormat(QImage::Format_ARGB32);
  PixelsApart apart;
  for (int y = 0; y < std::min(first.height(), second.height()); ++y)
    for (int x = 0; x < std::min(first.width(), second.width()); ++x) {
      const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
      const int off = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      apart.worst = std::max(apart.worst, off);
      // With levels at 2, a pixel off by 2 is not counted but still raises worst; one off by 3 is
      // counted.
      apart.pixels += off > levels;
    }
  return apart;
}

// The tolerance is inclusive and applies to each channel: red 100 with levels 3 accepts 97 to 103.
// Pixels with an alpha of 128 or less are passed over.
int pixelsOfColor(const QImage &picture, const QColor &color, int levels) {
  const QImage shown = picture.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (const QRgb px = shown.pixel(x, y); qAlpha(px) > 128 && std::abs(qRed(px) - color.red()) <= levels &&
                                              std::abs(qGreen(px) - color.green()) <= levels &&
                                              std::abs(qBlue(px) - color.blue()) <= levels)
        ++count;
  return count;
}

}  // namespace qmltest
