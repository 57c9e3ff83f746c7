// A window's engine makes its asynchronous objects in slices of a third of a frame, one per
// turn of the event loop: what is posted meanwhile (input, a frame's update) runs between two
// slices, and the making ends.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <memory>

#include "core/window/window_incubation.h"

class WindowIncubationTest : public QObject {
  Q_OBJECT

 private slots:
  void makesObjectsInSlicesWithTheEventLoopBetween() {
    QQuickWindow window;
    WindowIncubation *incubation = WindowIncubation::of(&window);
    QCOMPARE(WindowIncubation::of(&window), incubation);
    const qreal hz = window.screen() && window.screen()->refreshRate() >= 1 ? window.screen()->refreshRate() : 60.0;
    QCOMPARE(incubation->sliceMs(), std::max(1, int(1000.0 / hz) / 3));

    QQmlEngine engine;
    engine.setIncubationController(incubation);
    // Far more than a slice makes on any machine: 4,000 items with a binding each.
    QByteArray source = "import QtQuick\nItem { id: root; width: 100\n";
    for (int i = 0; i < 4000; ++i) source += "  Item { width: root.width / 2 }\n";
    source += "}\n";
    QQmlComponent component(&engine);
    component.setData(source, QUrl());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component.create(incubator);
    QVERIFY(incubator.isLoading());
    // Posted after the making began: it runs while the making is still under way.
    bool loadingWhenPostedRan = false;
    QMetaObject::invokeMethod(
        this, [&] { loadingWhenPostedRan = incubator.isLoading(); }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(incubator.isReady(), 60'000);
    QVERIFY(loadingWhenPostedRan);
    QVERIFY2(incubation->slices() > 1, qPrintable(QString::number(incubation->slices())));
    std::unique_ptr<QObject> made(incubator.object());
    QCOMPARE(made->children().size(), 4000);
    // Nothing left to make: no more slices.
    const int slices = incubation->slices();
    QTest::qWait(3 * incubation->sliceMs());
    QCOMPARE(incubation->slices(), slices);
  }
};

QTEST_MAIN(WindowIncubationTest)
#include "tst_window_incubation.moc"
