#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class QQuickItem;
class QQuickWindow;
class WindowRuntime;

// Screenshot previews: tells the screenshot script when the page has settled, so a picture
// is never taken of a half-built page. With RAVOVOD_PREVIEW_READY_FILE set, that file is
// written once the preview's sign-in (if any) has ended, no picture of the window is still
// loading and the page has stayed the same for a while; never in ordinary use.
namespace preview {

// Kept per window while a preview's sign-in and its follow-up steps run.
struct Progress {
  explicit Progress(WindowRuntime &) {}
  int pending = 0;
};

// What the settle check compares between two looks at the page: the visible items and the
// pictures still loading under `root`.
struct PageState {
  int visibleItems = 0;
  int loadingImages = 0;
  bool operator==(const PageState &) const = default;
};
PageState pageState(QQuickItem *root);

// Writes `file` once `window` has settled (or after `limitMs` on the window's clock, with
// "timeout" as the file's content).
QCoro::Task<void> announceWhenSettled(WindowRuntime &runtime, QPointer<QQuickWindow> window, QString file,
                                      int limitMs = 60'000);

}  // namespace preview
