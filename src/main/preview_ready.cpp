/*
 * Polls a window's item tree until it stops changing, then writes a one-word marker file. Each
 * poll counts the visible items and loading images into a PageState and compares it with the last
 * one; work counted in the window's Progress also holds the result back. The file says "ready"
 * after enough equal idle polls in a row and "timeout" when the deadline comes first. A window or
 * runtime that goes away during a sleep leaves no file.
 */
#include "main/preview_ready.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>

#include "core/services/desktop/tray_service.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace preview {

namespace {
constexpr int kPollMs = 300;
constexpr int kQuietPolls = 5;  // 1.5 s without a change

void collect(QQuickItem *item, PageState &state) {
  if (!item || !item->isVisible()) return;
  ++state.visibleItems;
  // Image, AnimatedImage, BorderImage: status 2 is Loading.
  const QVariant status = item->property("status");
  if (status.isValid() && item->property("progress").isValid() && status.toInt() == 2) ++state.loadingImages;
  const auto children = item->childItems();
  for (QQuickItem *child : children) collect(child, state);
}

// QSaveFile puts the content in place only at commit(), so a reader waiting for the file can't
// find it half written.
void write(const QString &file, const QByteArray &content) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(content);
  out.commit();
}
}  // namespace

PageState pageState(QQuickItem *root) {
  PageState state;
  collect(root, state);
  return state;
}

QCoro::Task<void> announceWhenSettled(WindowRuntime &runtime, QPointer<QQuickWindow> window, QString file,
                                      int limitMs) {
  QPointer<WindowRuntime> rt(&runtime);
  Clock &clock = runtime.clock();
  const qint64 deadline = clock.nowMs() + limitMs;
  PageState last;
  int quiet = 0;
  while (rt && window && clock.nowMs() < deadline) {
    co_await clock.sleep(kPollMs);
    if (!rt || !window) co_return;
    const PageState now = pageState(window->contentItem());
    const bool busy = rt->service<Progress>().pending > 0 || now.loadingImages > 0;
    // Any change or pending work sets the run back to 0. The first look is compared with an empty
    // PageState, so a page with visible items reaches five equal looks at the sixth poll, about
    // 1.8 s in.
    quiet = !busy && now == last ? quiet + 1 : 0;
    last = now;
    if (quiet >= kQuietPolls) {
      // RAVOVOD_PREVIEW_TRAY_MENU=<file.png>: the tray icon's menu as the window has it now.
      if (const QString menuFile = qEnvironmentVariable("RAVOVOD_PREVIEW_TRAY_MENU"); !menuFile.isEmpty())
        if (TrayService *tray = rt->find<TrayService>()) tray->menuPicture().save(menuFile);
      // RAVOVOD_PREVIEW_TRAY_ROW=<key>: then that row of the menu chosen (e.g. a new window).
      if (const QString row = qEnvironmentVariable("RAVOVOD_PREVIEW_TRAY_ROW"); !row.isEmpty())
        if (TrayService *tray = rt->find<TrayService>()) tray->chooseRow(row);
      write(file, "ready\n");
      co_return;
    }
  }
  if (window) {
    qCWarning(lcApp).noquote() << "preview did not settle in time";
    write(file, "timeout\n");
  }
}

}  // namespace preview
