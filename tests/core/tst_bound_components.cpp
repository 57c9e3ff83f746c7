// The makers of components bound to their file (`pragma ComponentBehavior: Bound`), which Qt
// 6.4's Loader and a ListView's header and footer refuse to make. BoundLoader: each way a
// screen hands it a component makes the item, in the context where the component's outer
// ids are seen; turning it off or changing the component removes the item; it sizes like
// Loader; a component made from a file takes the loader's initial properties, and one still
// loading is made once ready. BoundComponent: a view's header and footer are made and read the file's ids.
#include <QColor>
#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/window/window_runtime.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace {

const QByteArray kHead = "pragma ComponentBehavior: Bound\nimport QtQuick\nimport Ravovod\n";

// Fails the test on any warning the engine prints while a case runs (a refused component
// prints one and otherwise leaves the loader empty).
struct WarningsFail {
  WarningsFail() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
};

// Incubation that moves only when the test says so.
// Writes `text` as the file `name` of `dir`; its path, empty when it could not be written.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text) {
  QFile file(dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
  return file.fileName();
}

class ManualIncubation : public QQmlIncubationController {};

// A window whose engine incubates only when the test says so, and a screen made in it with a
// loader named "loader"; the incubation is handed back before the window goes.
struct IncubatedScreen {
  explicit IncubatedScreen(const QByteArray &qml) {
    runtime.engine()->setIncubationController(&incubation);
    root = qmltest::createFromText(runtime, kHead + qml);
    if (root) loader = qmltest::find<QQuickItem>(root.get(), QStringLiteral("loader"));
  }
  ~IncubatedScreen() {
    root.reset();
    runtime.engine()->setIncubationController(nullptr);
  }
  TestClock clock;
  WindowRuntime runtime{AppWindowScope::primary(), &clock};
  ManualIncubation incubation;
  std::unique_ptr<QObject> root;
  QQuickItem *loader = nullptr;
};

bool deferredDeletesRun() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return true;
}

}  // namespace

class BoundComponentsTest : public QObject {
  Q_OBJECT

 private slots:
  void makesItemInTheComponentsContext_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("inline") << QByteArray(
        "BoundLoader { objectName: 'loader'; sourceComponent: Text { objectName: 'shown'; text: root.word } }");
    QTest::newRow("inline Component") << QByteArray(
        "BoundLoader { objectName: 'loader'\n"
        "  sourceComponent: Component { Text { objectName: 'shown'; text: root.word } } }");
    QTest::newRow("named by id") << QByteArray(
        "Component { id: named; Text { objectName: 'shown'; text: root.word } }\n"
        "BoundLoader { objectName: 'loader'; sourceComponent: named }");
    QTest::newRow("through a property") << QByteArray(
        "component Frame: Item {\n"
        "  id: frame\n"
        "  property Component content\n"
        "  BoundLoader { objectName: 'loader'; sourceComponent: frame.content } }\n"
        "Frame { content: Text { objectName: 'shown'; text: root.word } }");
    QTest::newRow("in a delegate") << QByteArray(
        "Repeater { model: 1\n"
        "  Item { id: cell\n"
        "    required property int index\n"
        "    BoundLoader { objectName: 'loader'\n"
        "      sourceComponent: Text { objectName: 'shown'; text: root.word + cell.index } } } }");
  }
  void makesItemInTheComponentsContext() {
    QFETCH(QByteArray, body);
    WarningsFail strict;
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    auto root =
        qmltest::createFromText(runtime, kHead + "Item { id: root; property string word: 'hello'\n" + body + "\n}");
    QVERIFY(root);
    auto *loader = qmltest::find<QQuickItem>(root.get(), QStringLiteral("loader"));
    QVERIFY(loader);
    auto *shown = qmltest::find<QQuickItem>(root.get(), QStringLiteral("shown"));
    QVERIFY(shown);
    QCOMPARE(loader->property("item").value<QObject *>(), shown);
    QCOMPARE(shown->parentItem(), loader);
    QVERIFY(shown->property("text").toString().startsWith(QStringLiteral("hello")));
    // The outer id stays live in the item.
    root->setProperty("word", QStringLiteral("bye"));
    QVERIFY(shown->property("text").toString().startsWith(QStringLiteral("bye")));
  }

  // A component passed from another file (where it was declared, bound) to a loader in a
  // file of its own: made in the declaring file's context.
  void makesComponentHandedOverFromAnotherFile() {
    WarningsFail strict;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!writeFile(dir, QStringLiteral("Frame.qml"),
                       "import QtQuick\nimport Ravovod\nItem { id: frame\n  property Component content\n"
                       "  BoundLoader { objectName: 'loader'; sourceComponent: frame.content } }\n")
                 .isEmpty());
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    QQmlComponent component(runtime.engine());
    component.setData(kHead +
                          "Item { id: root; property string word: 'hello'\n"
                          "  Frame { content: Text { objectName: 'shown'; text: root.word } } }",
                      QUrl::fromLocalFile(dir.filePath(QStringLiteral("Main.qml"))));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *shown = qmltest::find<QQuickItem>(root.get(), QStringLiteral("shown"));
    QVERIFY(shown);
    QCOMPARE(shown->property("text").toString(), QStringLiteral("hello"));
  }

  void activeFalseRemovesTheItemAndTrueMakesANewOne() {
    WarningsFail strict;
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    auto root = qmltest::createFromText(
        runtime, kHead +
                     "Item { id: root; property bool on: false\n"
                     "  BoundLoader { objectName: 'loader'; active: root.on\n"
                     "    sourceComponent: Rectangle { objectName: 'shown'; width: 10; height: 10 } } }");
    QVERIFY(root);
    auto *loader = qmltest::find<QQuickItem>(root.get(), QStringLiteral("loader"));
    QVERIFY(loader);
    // Inactive from the start: nothing is made.
    QVERIFY(!loader->property("item").value<QObject *>());
    QSignalSpy itemChanged(loader, SIGNAL(itemChanged()));
    QSignalSpy loaded(loader, SIGNAL(loaded()));

    root->setProperty("on", true);
    QPointer<QObject> first = loader->property("item").value<QObject *>();
    QVERIFY(first);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(itemChanged.size(), 1);

    root->setProperty("on", false);
    QVERIFY(!loader->property("item").value<QObject *>());
    QCOMPARE(itemChanged.size(), 2);
    QVERIFY(!qobject_cast<QQuickItem *>(first.data())->parentItem());
    QVERIFY(deferredDeletesRun());
    QVERIFY(first.isNull());

    root->setProperty("on", true);
    QVERIFY(loader->property("item").value<QObject *>());
    QCOMPARE(loaded.size(), 2);
  }

  void changingTheComponentReplacesTheItem() {
    WarningsFail strict;
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    auto root = qmltest::createFromText(
        runtime, kHead +
                     "Item { id: root; property bool second: false\n"
                     "  Component { id: a; Text { text: 'a' } }\n"
                     "  Component { id: b; Text { text: 'b' } }\n"
                     "  BoundLoader { objectName: 'loader'; sourceComponent: root.second ? b : a } }");
    QVERIFY(root);
    auto *loader = qmltest::find<QQuickItem>(root.get(), QStringLiteral("loader"));
    QPointer<QObject> first = loader->property("item").value<QObject *>();
    QCOMPARE(first->property("text").toString(), QStringLiteral("a"));
    root->setProperty("second", true);
    QObject *now = loader->property("item").value<QObject *>();
    QVERIFY(now && now != first);
    QCOMPARE(now->property("text").toString(), QStringLiteral("b"));
    QCOMPARE(loader->childItems().size(), 1);
    QVERIFY(deferredDeletesRun());
    QVERIFY(first.isNull());
  }

  // Asynchronous: where the engine incubates (the workstation's windows do), the item is
  // made over later turns, and `loaded` says when it is there.
  void asynchronousMakesTheItemLater() {
    WarningsFail strict;
    IncubatedScreen screen(
        "Item { id: root; property string word: 'late'\n"
        "  BoundLoader { objectName: 'loader'; asynchronous: true\n"
        "    sourceComponent: Text { text: root.word } } }");
    QVERIFY(screen.root);
    ManualIncubation &incubation = screen.incubation;
    QQuickItem *loader = screen.loader;
    QSignalSpy loaded(loader, SIGNAL(loaded()));
    QVERIFY(!loader->property("item").value<QObject *>());
    QVERIFY(incubation.incubatingObjectCount() > 0);
    for (int turn = 0; turn < 100 && incubation.incubatingObjectCount() > 0; ++turn) incubation.incubateFor(5);
    QCOMPARE(loaded.size(), 1);
    QObject *item = loader->property("item").value<QObject *>();
    QVERIFY(item);
    QCOMPARE(item->property("text").toString(), QStringLiteral("late"));
  }

  // Turned synchronous while its item is still being made: the item is made at once (as
  // Loader does), announced once, and nothing more arrives later.
  void synchronousDuringAsynchronousMakingCompletesIt() {
    WarningsFail strict;
    IncubatedScreen screen(
        "Item { id: root; property string word: 'now'\n"
        "  BoundLoader { objectName: 'loader'; asynchronous: true\n"
        "    sourceComponent: Column { Text { text: root.word } Text { text: root.word + '!' } } } }");
    QVERIFY(screen.root);
    ManualIncubation &incubation = screen.incubation;
    QQuickItem *loader = screen.loader;
    QSignalSpy loaded(loader, SIGNAL(loaded()));
    QVERIFY(incubation.incubatingObjectCount() > 0);
    loader->setProperty("asynchronous", false);
    QCOMPARE(incubation.incubatingObjectCount(), 0);
    QCOMPARE(loaded.size(), 1);
    auto *item = loader->property("item").value<QQuickItem *>();
    QVERIFY(item);
    QCOMPARE(item->childItems().size(), 2);
    QCOMPARE(item->childItems().at(1)->property("text").toString(), QStringLiteral("now!"));
    QCOMPARE(item->parentItem(), loader);
    incubation.incubateFor(5);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loader->property("item").value<QQuickItem *>(), item);
  }

  // A component made from a file (not bound to the screen's file) is made with the loader's
  // initial properties, its required ones among them (a required one missing would be a
  // warning); a later change of them reaches the next item made, not the one shown.
  void makesAFileWithItsInitialProperties() {
    WarningsFail strict;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, QStringLiteral("Panel.qml"),
                                   "import QtQuick\nItem { required property string word\n"
                                   "  property string shown: word + '!' }\n");
    QVERIFY(!path.isEmpty());
    const QByteArray url = QUrl::fromLocalFile(path).toString().toUtf8();
    IncubatedScreen screen("Item { id: root; property string word: 'given'\n"
                           "  readonly property Component type: Qt.createComponent('" + url + "')\n"
                           "  BoundLoader { objectName: 'loader'; initialProperties: ({ word: root.word })\n"
                           "    sourceComponent: root.type } }");
    QVERIFY(screen.root);
    QObject *item = screen.loader->property("item").value<QObject *>();
    QVERIFY(item);
    QCOMPARE(item->property("shown").toString(), QStringLiteral("given!"));
    screen.root->setProperty("word", QStringLiteral("later"));
    QCOMPARE(screen.loader->property("item").value<QObject *>(), item);
    QCOMPARE(item->property("shown").toString(), QStringLiteral("given!"));
    screen.loader->setProperty("active", false);
    screen.loader->setProperty("active", true);
    item = screen.loader->property("item").value<QObject *>();
    QVERIFY(item);
    QCOMPARE(item->property("shown").toString(), QStringLiteral("later!"));
  }

  // A component still loading from its file (asynchronously, on the engine's loader thread)
  // leaves the loader empty, without a warning, and its item is made once it is ready; a
  // loader turned off before then makes nothing.
  void aFileStillLoadingIsMadeOnceReady_data() {
    QTest::addColumn<bool>("turnedOff");
    QTest::newRow("active") << false;
    QTest::newRow("turned off while loading") << true;
  }
  void aFileStillLoadingIsMadeOnceReady() {
    QFETCH(bool, turnedOff);
    WarningsFail strict;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path =
        writeFile(dir, QStringLiteral("Late.qml"),
                  "import QtQuick\nRectangle { required property color tone; color: tone; width: 30; height: 20 }\n");
    QVERIFY(!path.isEmpty());
    const QByteArray url = QUrl::fromLocalFile(path).toString().toUtf8();
    IncubatedScreen screen("Item { id: root\n"
                           "  readonly property Component type: Qt.createComponent('" + url + "', Component.Asynchronous)\n"
                           "  BoundLoader { objectName: 'loader'; initialProperties: ({ tone: 'red' })\n"
                           "    sourceComponent: root.type } }");
    QVERIFY(screen.root);
    auto *type = screen.root->property("type").value<QQmlComponent *>();
    QVERIFY(type);
    QVERIFY(type->isLoading());
    QSignalSpy loaded(screen.loader, SIGNAL(loaded()));
    QVERIFY(!screen.loader->property("item").value<QObject *>());
    if (turnedOff) screen.loader->setProperty("active", false);
    QTRY_VERIFY(!type->isLoading());
    QVERIFY(type->isReady());
    if (turnedOff) {
      QCoreApplication::processEvents();
      QVERIFY(!screen.loader->property("item").value<QObject *>());
      QCOMPARE(loaded.size(), 0);
      screen.loader->setProperty("active", true);
    }
    auto *item = screen.loader->property("item").value<QQuickItem *>();
    QVERIFY(item);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(item->property("color").value<QColor>(), QColor(Qt::red));
    QCOMPARE(item->parentItem(), screen.loader);
    QCOMPARE(screen.loader->implicitWidth(), 30.0);
  }

  // Turned off while its item is still being made: the making is dropped, nothing arrives.
  void inactiveDuringAsynchronousMakingDropsIt() {
    WarningsFail strict;
    IncubatedScreen screen(
        "Item { id: root\n"
        "  BoundLoader { objectName: 'loader'; asynchronous: true\n"
        "    sourceComponent: Text { text: root.objectName } } }");
    QVERIFY(screen.root);
    ManualIncubation &incubation = screen.incubation;
    QQuickItem *loader = screen.loader;
    QSignalSpy loaded(loader, SIGNAL(loaded()));
    QVERIFY(incubation.incubatingObjectCount() > 0);
    loader->setProperty("active", false);
    QCOMPARE(incubation.incubatingObjectCount(), 0);
    incubation.incubateFor(5);
    QCOMPARE(loaded.size(), 0);
    QVERIFY(!loader->property("item").value<QObject *>());
  }

  void viewHeaderAndFooterAreMadeThroughBoundComponent() {
    WarningsFail strict;
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    auto root = qmltest::createFromText(
        runtime, kHead +
                     "Item { id: root; width: 100; height: 300; property string word: 'top'\n"
                     "  ListView { anchors.fill: parent; model: 2\n"
                     "    header: listHeader\n"
                     "    footer: listFooter\n"
                     "    BoundComponent { id: listHeader; Text { objectName: 'head'; text: root.word } }\n"
                     "    BoundComponent { id: listFooter; Text { objectName: 'foot'; text: root.word + '!' } }\n"
                     "    delegate: Text { required property int index; text: root.word + index } } }");
    QVERIFY(root);
    auto *head = qmltest::find<QQuickItem>(root.get(), QStringLiteral("head"));
    auto *foot = qmltest::find<QQuickItem>(root.get(), QStringLiteral("foot"));
    QVERIFY(head && foot);
    QCOMPARE(head->property("text").toString(), QStringLiteral("top"));
    root->setProperty("word", QStringLiteral("end"));
    QCOMPARE(foot->property("text").toString(), QStringLiteral("end!"));
    // Placed by the view: the footer below the two rows.
    QVERIFY(foot->y() > head->y());
  }

  // Loader's sizing: without a size of its own the loader takes the item's size and follows
  // it; with one the item takes the loader's size, and the loader's implicit size is the
  // item's implicit size.
  void sizesLikeLoader() {
    WarningsFail strict;
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    auto root = qmltest::createFromText(
        runtime, kHead +
                     "Item { id: root; property real side: 30\n"
                     "  BoundLoader { objectName: 'free'\n"
                     "    sourceComponent: Rectangle { implicitWidth: root.side; implicitHeight: 20 } }\n"
                     "  BoundLoader { objectName: 'fixed'; width: 100; height: 50\n"
                     "    sourceComponent: Rectangle { implicitWidth: root.side; implicitHeight: 20 } } }");
    QVERIFY(root);
    auto *free = qmltest::find<QQuickItem>(root.get(), QStringLiteral("free"));
    auto *fixed = qmltest::find<QQuickItem>(root.get(), QStringLiteral("fixed"));
    QVERIFY(free && fixed);
    auto itemOf = [](QQuickItem *loader) {
      return qobject_cast<QQuickItem *>(loader->property("item").value<QObject *>());
    };

    QCOMPARE(free->size(), QSizeF(30, 20));
    QCOMPARE(itemOf(free)->size(), QSizeF(30, 20));
    QCOMPARE(itemOf(fixed)->size(), QSizeF(100, 50));
    QCOMPARE(fixed->implicitWidth(), 30.0);
    QCOMPARE(fixed->implicitHeight(), 20.0);

    root->setProperty("side", 44);
    QCOMPARE(free->width(), 44.0);
    QCOMPARE(fixed->implicitWidth(), 44.0);
    QCOMPARE(itemOf(fixed)->width(), 100.0);

    fixed->setSize(QSizeF(70, 40));
    QCOMPARE(itemOf(fixed)->size(), QSizeF(70, 40));
  }
};

QTEST_MAIN(BoundComponentsTest)
#include "tst_bound_components.moc"
