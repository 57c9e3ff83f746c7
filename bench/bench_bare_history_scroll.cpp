// The baseline of bench_history_scroll: the same scroll in a bare Qt Quick window. A plain
// ListView over a plain list model of N short chat rows (a bubble, its text, a round avatar
// for the other side's rows, a time), opened at its end with its last page of 20; then the
// same distance a frame (240 px towards older rows; still while it waits at the top) scrolls it to its very top while older pages of 20 come in at its start, one frame
// after the list asked for them, as a fast local backend answers. The read row is put back
// where it was after a page goes in while the list shows its first row, the way a plain Qt
// program does it (Qt keeps it in place by itself when the page goes in above the rows it
// shows). Same window size, offscreen, software renderer, the same frame clock and
// RAVOVOD_BENCH_RENDER_ONCE mode as bench_history_scroll; no application code. The list is
// moved by its position, 240 px a frame (a touchpad's pixel steps on a plain Flickable are
// turned into a flick timed by the animation clock, which a bench driving frames by hand does
// not move): every frame moves as far as the touchpad's steps ask, so this is the demanding
// side of the comparison.
//
// Printed: frames, pages, the slowest and mean frame, the frames over 16 ms of the window
// thread's CPU, the page landings apart, and whether the list ends with every row once.
//
// RAVOVOD_BENCH_STEP=<px> moves the list that far a frame instead: with the workstation's own
// scroll's many small steps, the bare window draws about as many moved frames as it does.
//
// Run: bench_bare_history_scroll [rows]   (10,000)
#include <QAbstractListModel>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench_frames.h"

namespace {

// N rows, of which the model shows the newest `shown`; older ones come in at the start a
// page at a time.
class BareRows : public QAbstractListModel {
 public:
  enum Role { TextRole = Qt::UserRole + 1, MineRole, TimeRole, IdRole };
  explicit BareRows(int total) : _total(total), _first(std::max(0, total - 20)) {}

  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : _total - _first; }
  QVariant data(const QModelIndex &index, int role) const override {
    const int n = _first + index.row();
    switch (role) {
      case TextRole: return textOf(n);
      case MineRole: return n % 3 == 0;
      case TimeRole: return QStringLiteral("%1:%2").arg(9 + n / 600 % 12, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'));
      case IdRole: return n;
      default: return {};
    }
  }
  QHash<int, QByteArray> roleNames() const override {
    return {{TextRole, "text"}, {MineRole, "mine"}, {TimeRole, "time"}, {IdRole, "rowId"}};
  }
  bool allIn() const { return _first == 0; }
  // Puts the page before the rows shown in.
  void putInOlderPage() {
    if (_first == 0) return;
    const int count = std::min(20, _first);
    beginInsertRows({}, 0, count - 1);
    _first -= count;
    endInsertRows();
  }

 private:
  static QString textOf(int n) {
    static const QString words[] = {QStringLiteral("hello"),  QStringLiteral("the order"), QStringLiteral("shipped"),
                                    QStringLiteral("你好"),   QStringLiteral("请问"),      QStringLiteral("tomorrow"),
                                    QStringLiteral("thanks"), QStringLiteral("尺码"),      QStringLiteral("price")};
    QString t = QStringLiteral("#%1").arg(n);
    const int length = 1 + (n * 7) % 23;  // a few words to a few lines
    for (int i = 0; i < length; ++i) t += QLatin1Char(' ') + words[(n + i * 5) % 9];
    return t;
  }
  int _total;
  int _first;
};

const char *kWindow = R"(
import QtQuick
import QtQuick.Window
Window {
  width: 1280; height: 800; visible: true; color: '#F8F8FC'
  ListView {
    id: list; objectName: 'list'
    x: 340; width: 600; height: parent.height
    model: rows; cacheBuffer: 600; reuseItems: true; boundsBehavior: Flickable.StopAtBounds
    delegate: Item {
      id: row
      required property string text
      required property bool mine
      required property string time
      width: ListView.view.width; height: bubble.height + 14
      Rectangle {
        visible: !row.mine; x: 12; y: 2; width: 32; height: 32; radius: 16; color: '#C9CEDA'
      }
      Rectangle {
        id: bubble
        x: row.mine ? row.width - width - 16 : 54; y: 2
        width: Math.min(label.implicitWidth, 420) + 24; height: label.height + stamp.height + 18
        radius: 10; color: row.mine ? '#DCEBFF' : '#FFFFFF'; border.color: '#E3E6EE'; border.width: row.mine ? 0 : 1
        Text {
          id: label; x: 12; y: 8; width: Math.min(implicitWidth, 420)
          text: row.text; wrapMode: Text.Wrap; font.pixelSize: 14; color: '#1F2430'; textFormat: Text.PlainText
        }
        Text {
          id: stamp; anchors.right: parent.right; anchors.rightMargin: 10; y: label.y + label.height + 2
          text: row.time; font.pixelSize: 11; color: '#8A90A0'
        }
      }
    }
  }
}
)";

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  const bool renderOnce = bench::renderOncePerFrameIfAsked();
  QGuiApplication app(argc, argv);
  const int total = argc > 1 ? std::max(200, QString::fromLocal8Bit(argv[1]).toInt()) : 10'000;

  BareRows rows(total);
  QQmlApplicationEngine engine;
  engine.rootContext()->setContextProperty(QStringLiteral("rows"), &rows);
  engine.loadData(kWindow);
  auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
  if (!window) return 2;
  bench::incubateLikeTheProgram(&engine, window);
  auto *list = window->findChild<QQuickItem *>(QStringLiteral("list"));
  if (!list) return 2;
  bench::FrameClock frames(window);
  frames.frame([&] { QMetaObject::invokeMethod(list, "positionViewAtEnd"); });
  // Settle the opening (its rows and buffer made) before the scroll is measured.
  for (int i = 0; i < 20; ++i) frames.frame([] {});

  auto room = [&] { return list->property("contentY").toDouble() - list->property("originY").toDouble(); };

  const double step = qEnvironmentVariableIsSet("RAVOVOD_BENCH_STEP")
                          ? std::max(1.0, qEnvironmentVariable("RAVOVOD_BENCH_STEP").toDouble())
                          : 240.0;
  // How fast the machine ran the thread right after each frame of more than 2 ms of CPU (the
  // bare list's heavier frames), and after one frame in 1,000.
  frames.probeMachineAbove(2.0);
  bench::FrameStats all, landed;
  int askedAt = -1;  // the frame in which the list asked for the next page
  int still = 0;
  while (all.ms.size() < 400'000) {
    const int frame = int(all.ms.size());
    const bool lands = askedAt >= 0 && frame > askedAt;
    const double ms = frames.frame([&] {
      if (lands) {
        // The read row and how far it stands above the view's top, to put it back if Qt
        // moves it (a page that goes in in front of a first row the list shows).
        const double y = list->property("contentY").toDouble();
        int read = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, read), Q_ARG(qreal, 0), Q_ARG(qreal, y + 1));
        QQuickItem *readItem = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, readItem), Q_ARG(int, read));
        const double offset = readItem ? y - readItem->y() : 0;
        const int before = rows.rowCount();
        rows.putInOlderPage();
        askedAt = -1;
        const int added = rows.rowCount() - before;
        if (read >= 0) {
          QMetaObject::invokeMethod(list, "forceLayout");
          QQuickItem *moved = nullptr;
          QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, moved), Q_ARG(int, read + added));
          if (moved && std::abs(moved->y() + offset - list->property("contentY").toDouble()) > 0.5)
            list->setProperty("contentY", moved->y() + offset);
        }
      }
      const double r = room();
      if (r >= 1) list->setProperty("contentY", list->property("contentY").toDouble() - std::min(step, std::floor(r)));
      // The list asks for the next page when it comes within a screen of its top.
      if (askedAt < 0 && !rows.allIn() && room() < list->height()) askedAt = frame;
    });
    all.add(ms, frames);
    if (lands) landed.add(ms, frames);
    if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_PROGRESS") && frame % 200 == 0)
      std::fprintf(stderr, "frame %d: %d rows, %.0f px from the top, contentY %.0f, asked %d\n", frame, rows.rowCount(),
                   room(), list->property("contentY").toDouble(), askedAt);
    const bool done = rows.allIn() && list->property("atYBeginning").toBool();
    still = done ? still + 1 : 0;
    if (still >= 3) break;
  }

  std::printf("bare window, %d rows, %.0f px a frame: %lld frames to the top, %lld page landings; renders: %s\n",
              total, step, static_cast<long long>(all.ms.size()), static_cast<long long>(landed.ms.size()),
              renderOnce ? "once per frame (RAVOVOD_BENCH_RENDER_ONCE)" : "the window's own update and the read-back");
  std::printf("every frame: slowest %.2f ms, mean %.2f ms\n", all.worst(), all.mean());
  all.printPhases("every frame", 5);
  landed.printPhases("page landing", 3);
  frames.printMachinePaces(2.0);
  // Every row once, in order.
  int outOfPlace = 0;
  for (int i = 0; i < rows.rowCount(); ++i)
    if (rows.data(rows.index(i), BareRows::IdRole).toInt() != i) ++outOfPlace;
  std::printf("the list at the top: %d rows, %d out of order\n", rows.rowCount(), outOfPlace);
  return 0;
}
