#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

// What a window's frames paint, as Qt's software renderer logs it: one line a frame, "render"
// and the region painted ("render QRegion(null) …" when the frame painted nothing). While one
// of these lives, the renderer's log goes here instead of the test's output. The frames are
// the window's own: what the platform's update makes it lay out, sync and render.
class PaintedRegions {
 public:
  PaintedRegions() {
    lines().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=true"));
    previous() = qInstallMessageHandler(&PaintedRegions::handle);
  }
  ~PaintedRegions() {
    qInstallMessageHandler(previous());
    QLoggingCategory::setFilterRules(QString());
  }
  PaintedRegions(const PaintedRegions &) = delete;
  PaintedRegions &operator=(const PaintedRegions &) = delete;

  // One frame of `window` asked for and drawn: the renderer's line for it, or "(no frame)".
  QString frame(QQuickWindow *window) {
    lines().clear();
    window->update();
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &update);
    return lines().isEmpty() ? QStringLiteral("(no frame)") : lines().last();
  }
  static bool paintedNothing(const QString &line) { return line.startsWith(QLatin1String("render QRegion(null)")); }
  static bool paintedSome(const QString &line) { return line.startsWith(QLatin1String("render QRegion(size=")); }

 private:
  static QStringList &lines() {
    static QStringList seen;
    return seen;
  }
  static QtMessageHandler &previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
  static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (qstrcmp(context.category, "qt.scenegraph.softwarecontext.renderer") == 0) {
      if (text.startsWith(QLatin1String("render "))) lines() << text;
      return;
    }
    if (previous()) previous()(type, context, text);
  }
};
