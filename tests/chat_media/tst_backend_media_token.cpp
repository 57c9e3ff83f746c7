// The operator's token goes only to the backend's stored media: a picture the customer
// wrote as "https://<other host>/cs-workstation/chat/media/x.png", served by a second local
// listener, is fetched without it, while the backend's own media address gets it. Both
// through the window's QML network factory, as every picture of the window loads.
#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include "core/services/backend_media_access.h"
#include "core/window/window_runtime.h"
#include "devbackend/server.h"
#include "qml_test_util.h"
#include "test_clock.h"

using devbackend::Reply;
using devbackend::Server;

namespace {

// A real, decodable PNG is needed, because the test waits for a picture to reach the ready state
// and arbitrary bytes would end in an error state instead.
QByteArray tinyPng() {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

class BackendMediaTokenTest : public QObject {
  Q_OBJECT

 private slots:
  void tokenOnlyToTheBackendOrigin_data() {
    QTest::addColumn<QString>("token");
    QTest::newRow("signed in") << "op-token-1";
    // The empty text stands for no token and is turned into nullopt below, so credentials are set
    // in both rows and only the token is missing here.
    QTest::newRow("signed out") << "";
  }
  void tokenOnlyToTheBackendOrigin() {
    QFETCH(QString, token);
    Server backend;
    backend.route(QStringLiteral("GET"), backend.api(QStringLiteral("/cs-workstation/chat/media")),
                  [](const devbackend::Request &) { return Reply::raw(200, tinyPng(), "image/png"); });
    Server other;  // the customer's host: same media path, another origin
    // The foreign host answers both forms tried below: the bare media path and the full path with
    // the API prefix. A rule that looked at the path alone would take either one for the backend's
    // own media.
    other.route(QStringLiteral("GET"), QStringLiteral("/cs-workstation/chat/media/*rest"),
                [](const devbackend::Request &) { return Reply::raw(200, tinyPng(), "image/png"); });
    other.route(QStringLiteral("GET"), QStringLiteral("/api/v1/cs-workstation/chat/media"),
                [](const devbackend::Request &) { return Reply::raw(200, tinyPng(), "image/png"); });
    QVERIFY(backend.listen());
    QVERIFY(other.listen());

    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    // The credentials are in place before a picture gets its source, since the request's header
    // depends on them.
    runtime.service<BackendMediaAccess>().setCredentials(backend.origin().toString(), QStringLiteral("v1"),
                                                         token.isEmpty() ? std::nullopt : std::optional(token));
    const QString foreign = other.origin().toString() + QStringLiteral("/cs-workstation/chat/media/x.png");
    const QString foreignFullPath =
        other.origin().toString() + QStringLiteral("/api/v1/cs-workstation/chat/media?message_id=1&account_id=a");
    const QString own =
        backend.origin().toString() + QStringLiteral("/api/v1/cs-workstation/chat/media?message_id=1&account_id=a");

    // With cache off, Qt's picture cache cannot answer for the network, so each source leads to a
    // request that the two servers can count. The sources are left empty here and set once the
    // items have been found.
    auto window = qmltest::createFromText(runtime,
                                          "import QtQuick\n"
                                          "Item { property alias a: a; property alias b: b; property alias c: c\n"
                                          "  Image { id: a; objectName: 'a'; cache: false }\n"
                                          "  Image { id: b; objectName: 'b'; cache: false }\n"
                                          "  Image { id: c; objectName: 'c'; cache: false } }");
    QVERIFY(window);
    auto *a = qmltest::find<QQuickItem>(window.get(), QStringLiteral("a"));
    auto *b = qmltest::find<QQuickItem>(window.get(), QStringLiteral("b"));
    auto *c = qmltest::find<QQuickItem>(window.get(), QStringLiteral("c"));
    a->setProperty("source", QUrl(foreign));
    b->setProperty("source", QUrl(foreignFullPath));
    c->setProperty("source", QUrl(own));
    // The counts are awaited before the headers are read. With no requests on record, the loop
    // over them would pass without checking a thing.
    QTRY_COMPARE_WITH_TIMEOUT(other.requestCount(), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(backend.requestCount(), 1, 20000);
    // Leaving out the token must not block the picture: the foreign one still loads and is shown.
    QTRY_COMPARE_WITH_TIMEOUT(a->property("status").toInt(), 1 /* Image.Ready */, 20000);

    for (const devbackend::Request &r : other.requests())
      QVERIFY2(!r.hasHeader("Authorization"), qPrintable(r.path));
    const devbackend::Request ownRequest = backend.requests().constFirst();
    // Signed out, the header has to be missing altogether, not sent with an empty token after
    // "Bearer".
    if (token.isEmpty())
      QVERIFY(!ownRequest.hasHeader("Authorization"));
    else
      QCOMPARE(ownRequest.header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
  }
};

QTEST_MAIN(BackendMediaTokenTest)
#include "tst_backend_media_token.moc"
