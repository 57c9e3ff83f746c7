#pragma once

// What changes in a window's items while something runs: every notify signal of every
// property of every item under the window's content item is counted, per item and
// property, between start() and print(). With the frames drawn meanwhile, it tells which
// items a kind of event touches (moved, resized, re-texted, faded) and so which parts of
// the scene each frame it causes has to lay out, sync and walk again. Items made after
// start() are counted as made, not watched. For diagnosis only (a connection for every
// property of every item): the figures of a run that watches are not the run's figures.
#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

class SceneChangeProbe : public QObject {
  Q_OBJECT
 public:
  explicit SceneChangeProbe(QQuickWindow *window) : _window(window) {
    connect(window, &QQuickWindow::frameSwapped, this, [this] { ++_frames; });
  }

  void start() {
    _counts.clear();
    _watched.clear();
    _frames = 0;
    watch(_window->contentItem());
  }

  // The `top` most frequent (item, property) pairs, and the items made since start().
  void print(const char *label, int top) {
    int made = 0;
    countNew(_window->contentItem(), made);
    struct Row {
      QString what;
      int n;
    };
    std::vector<Row> rows;
    for (auto it = _counts.cbegin(); it != _counts.cend(); ++it) rows.push_back({it.key(), it.value()});
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.n > b.n; });
    std::fprintf(stderr, "changes %s: %d frames drawn, %d items made, %lld (item, property) pairs changed\n", label,
                 _frames, made, static_cast<long long>(rows.size()));
    for (int i = 0; i < std::min<int>(top, int(rows.size())); ++i)
      std::fprintf(stderr, "  %6d %s\n", rows[size_t(i)].n, qPrintable(rows[size_t(i)].what));
  }

 private Q_SLOTS:
  void hit() {
    auto *item = qobject_cast<QQuickItem *>(sender());
    if (!item) return;
    const QMetaMethod signal = item->metaObject()->method(senderSignalIndex());
    ++_counts[path(item) + QLatin1String(" .") + QString::fromLatin1(signal.name())];
  }

 private:
  static QString path(const QQuickItem *item) {
    QStringList parts;
    int unnamed = 0;
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
      if (p == item || !p->objectName().isEmpty()) {
        QString name = QString::fromLatin1(p->metaObject()->className());
        name = name.left(name.indexOf(QLatin1String("_QML")) < 0 ? name.size() : name.indexOf(QLatin1String("_QML")));
        if (!p->objectName().isEmpty()) name += QLatin1Char(':') + p->objectName();
        if (p != item && unnamed) name += QStringLiteral("/+%1").arg(unnamed);
        parts.prepend(name);
        unnamed = 0;
        if (parts.size() >= 4) break;
      } else {
        ++unnamed;
      }
    }
    return parts.join(QLatin1Char('/'));
  }

  void watch(QQuickItem *item) {
    if (!item) return;
    _watched.insert(item);
    const QMetaObject *meta = item->metaObject();
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("hit()"));
    QSet<int> connected;
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty property = meta->property(i);
      if (!property.hasNotifySignal()) continue;
      const int index = property.notifySignalIndex();
      if (connected.contains(index)) continue;
      connected.insert(index);
      connect(item, property.notifySignal(), this, slot);
    }
    for (QQuickItem *child : item->childItems()) watch(child);
  }

  void countNew(const QQuickItem *item, int &made) {
    if (!item) return;
    if (!_watched.contains(item)) {
      ++made;
      ++_counts[path(item) + QLatin1String(" (made)")];
    }
    for (const QQuickItem *child : item->childItems()) countNew(child, made);
  }

  QPointer<QQuickWindow> _window;
  QHash<QString, int> _counts;
  QSet<const QQuickItem *> _watched;
  int _frames = 0;
};

}  // namespace bench
