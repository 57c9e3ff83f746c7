// The screens' own sets of line icons drawn as pictures (PathGlyph): each set draws its own
// names, hands the names it lacks to the set it builds on (or draws nothing), and keeps the
// stroke, fill and size its screens were drawn with.
#include <QQuickItem>
#include <QTest>

#include "core/qml_primitives/path_glyph.h"
#include "core/window/window_runtime.h"
#include "qml_test_util.h"

namespace {

std::unique_ptr<QObject> makeGlyph(WindowRuntime &runtime, const QString &type, const QString &name) {
  return qmltest::createFromText(runtime, QStringLiteral("import QtQuick\nimport Ravovod\n%1 {}").arg(type).toUtf8(),
                                 {{QStringLiteral("name"), name}});
}

}  // namespace

class TestGlyphSets : public QObject {
  Q_OBJECT
 private slots:
  // A name is drawn from the set's own paths, or as the set it builds on draws it, or not at
  // all. `other` names the glyph to compare with ("" = the path is empty); `same` says
  // whether the path is that glyph's, or (a name of the set's own) a path of its own.
  void pathOfName_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<bool>("same");
    // The statistics screen: its own names, the rest AppIcon's, none where AppIcon has none.
    QTest::newRow("stats own sync") << "StatsGlyph" << "sync" << "AppIcon" << "sync" << false;
    QTest::newRow("stats own radar") << "StatsGlyph" << "radar" << "" << "" << false;
    QTest::newRow("stats from AppIcon") << "StatsGlyph" << "cloud_off" << "AppIcon" << "cloud_off" << true;
    QTest::newRow("stats bar chart") << "StatsGlyph" << "bar_chart" << "AppIcon" << "bar_chart" << true;
    QTest::newRow("stats unknown") << "StatsGlyph" << "no_such_icon" << "" << "" << true;
    // The relationship section and the add-conversation search: the chat workspace's set,
    // whose unknown names show "info".
    QTest::newRow("relationship own mail") << "RelationshipGlyph" << "mail" << "ChatGlyph" << "mail" << false;
    QTest::newRow("relationship own chat") << "RelationshipGlyph" << "chat" << "ChatGlyph" << "chat" << false;
    QTest::newRow("relationship search") << "RelationshipGlyph" << "search" << "ChatGlyph" << "search" << true;
    QTest::newRow("relationship unknown") << "RelationshipGlyph" << "no_such_icon" << "ChatGlyph" << "info" << true;
    QTest::newRow("relationship none") << "RelationshipGlyph" << "" << "" << "" << true;
    QTest::newRow("search own person") << "ConversationSearchGlyph" << "person" << "ChatGlyph" << "person" << false;
    QTest::newRow("search chat read") << "ConversationSearchGlyph" << "chat_read" << "ChatGlyph" << "chat_read" << true;
    QTest::newRow("search unknown") << "ConversationSearchGlyph" << "no_such_icon" << "ChatGlyph" << "info" << true;
    // The voice panel: then the composer's set, then the chat workspace's.
    QTest::newRow("voice own play") << "VoiceComposerGlyph" << "play" << "ComposerGlyph" << "play" << false;
    QTest::newRow("voice own error") << "VoiceComposerGlyph" << "error" << "ComposerGlyph" << "error" << false;
    QTest::newRow("voice mic") << "VoiceComposerGlyph" << "mic" << "ComposerGlyph" << "mic" << true;
    QTest::newRow("voice send") << "VoiceComposerGlyph" << "send" << "ComposerGlyph" << "send" << true;
    QTest::newRow("voice chat's search") << "VoiceComposerGlyph" << "search" << "ChatGlyph" << "search" << true;
    QTest::newRow("voice unknown") << "VoiceComposerGlyph" << "no_such_icon" << "ChatGlyph" << "info" << true;
    QTest::newRow("voice none") << "VoiceComposerGlyph" << "" << "" << "" << true;
    // Sets that build on none: a name they lack draws nothing, whoever else knows it.
    QTest::newRow("profile own person") << "ProfileDialogIcon" << "person" << "" << "" << false;
    QTest::newRow("profile lacks help") << "ProfileDialogIcon" << "help" << "" << "" << true;
    QTest::newRow("tiktok own wifi") << "TikTokWorkspaceGlyph" << "wifi" << "" << "" << false;
    QTest::newRow("tiktok lacks search") << "TikTokWorkspaceGlyph" << "search" << "" << "" << true;
    QTest::newRow("review own robot") << "AIReviewGlyph" << "robot" << "" << "" << false;
    QTest::newRow("review lacks info") << "AIReviewGlyph" << "info" << "" << "" << true;
    QTest::newRow("auth own cross") << "AuthIcon" << "cross" << "" << "" << false;
    QTest::newRow("auth lacks home") << "AuthIcon" << "home" << "" << "" << true;
    QTest::newRow("shell own hub") << "ShellGlyph" << "hub" << "" << "" << false;
    QTest::newRow("shell lacks home") << "ShellGlyph" << "home" << "" << "" << true;
    // The player's filled names draw the path of the name without "_filled".
    QTest::newRow("player heart filled") << "PlayerGlyph" << "heart_filled" << "PlayerGlyph" << "heart" << true;
    QTest::newRow("player lacks home") << "PlayerGlyph" << "home" << "" << "" << true;
  }
  void pathOfName() {
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, other);
    QFETCH(QString, otherName);
    QFETCH(bool, same);
    WindowRuntime runtime{AppWindowScope::primary()};
    auto glyph = makeGlyph(runtime, type, name);
    QVERIFY(glyph);
    const QString path = glyph->property("path").toString();
    QString expected;
    if (!other.isEmpty()) {
      auto compared = makeGlyph(runtime, other, otherName);
      QVERIFY(compared);
      expected = compared->property("path").toString();
      QVERIFY2(!expected.isEmpty(), "the glyph compared with draws nothing");
    }
    if (same) {
      QCOMPARE(path, expected);
    } else {
      QVERIFY2(!path.isEmpty(), "the set's own name draws nothing");
      QVERIFY(path != expected);
    }
  }

  // Each set's size, stroke, fill and colour when a screen sets none of them, by name.
  void drawnAsBefore_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("stroke");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QColor>("color");
    const QColor ink = QColor();  // the theme's text colour
    QTest::newRow("review") << "AIReviewGlyph" << "review" << 20.0 << 2.0 << false << ink;
    QTest::newRow("auth") << "AuthIcon" << "lock" << 20.0 << 1.9 << false << ink;
    QTest::newRow("stats own") << "StatsGlyph" << "radar" << 20.0 << 1.9 << false << ink;
    QTest::newRow("stats from AppIcon") << "StatsGlyph" << "cloud_off" << 20.0 << 1.9 << false << ink;
    QTest::newRow("player play") << "PlayerGlyph" << "play" << 20.0 << 1.9 << true << QColor(Qt::white);
    QTest::newRow("player heart filled") << "PlayerGlyph" << "heart_filled" << 20.0 << 1.9 << true << QColor(Qt::white);
    QTest::newRow("player heart") << "PlayerGlyph" << "heart" << 20.0 << 1.9 << false << QColor(Qt::white);
    QTest::newRow("player play off") << "PlayerGlyph" << "play_off" << 20.0 << 1.9 << false << QColor(Qt::white);
    QTest::newRow("voice") << "VoiceComposerGlyph" << "pause" << 20.0 << 1.9 << false << ink;
    QTest::newRow("relationship") << "RelationshipGlyph" << "people" << 16.0 << 1.9 << false << ink;
    QTest::newRow("relationship from chat") << "RelationshipGlyph" << "search" << 16.0 << 1.9 << false << ink;
    QTest::newRow("search") << "ConversationSearchGlyph" << "place" << 16.0 << 1.9 << false << ink;
    QTest::newRow("tiktok") << "TikTokWorkspaceGlyph" << "tag" << 18.0 << 1.9 << false << ink;
    QTest::newRow("shell") << "ShellGlyph" << "pin" << 18.0 << 1.9 << false << ink;
    QTest::newRow("profile") << "ProfileDialogIcon" << "palette" << 20.0 << 1.9 << false << ink;
  }
  void drawnAsBefore() {
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(double, side);
    QFETCH(double, stroke);
    QFETCH(bool, filled);
    QFETCH(QColor, color);
    WindowRuntime runtime{AppWindowScope::primary()};
    auto object = makeGlyph(runtime, type, name);
    auto *glyph = qobject_cast<PathGlyph *>(object.get());
    QVERIFY2(glyph, "not drawn as a picture");
    auto theme = qmltest::createFromText(runtime, "import QtQuick\nimport Ravovod\nQtObject { property color ink: AppTheme.colors.onSurface }");
    QVERIFY(theme);
    const QColor expected = color.isValid() ? color : theme->property("ink").value<QColor>();
    QCOMPARE(glyph->implicitWidth(), side);
    QCOMPARE(glyph->implicitHeight(), side);
    QCOMPARE(glyph->strokeWidth(), stroke);
    QCOMPARE(glyph->filled(), filled);
    QCOMPARE(glyph->color(), expected);
    // At its size the picture has ink in the icon's colour.
    glyph->setSize(QSizeF(side, side));
    const QImage picture = glyph->picture().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(int(side), int(side)));
    const int inked = qmltest::pixelsOfColor(picture, expected, 3);
    QVERIFY2(inked > int(side), qPrintable(QStringLiteral("%1 pixels in the icon's colour").arg(inked)));
  }

  // The player draws the filled names filled: a filled heart covers more than its outline.
  void filledNamesCoverTheirInside() {
    WindowRuntime runtime{AppWindowScope::primary()};
    auto outline = makeGlyph(runtime, QStringLiteral("PlayerGlyph"), QStringLiteral("heart"));
    auto solid = makeGlyph(runtime, QStringLiteral("PlayerGlyph"), QStringLiteral("heart_filled"));
    auto *a = qobject_cast<PathGlyph *>(outline.get());
    auto *b = qobject_cast<PathGlyph *>(solid.get());
    QVERIFY(a && b);
    a->setSize(QSizeF(20, 20));
    b->setSize(QSizeF(20, 20));
    const auto covered = [](const QImage &picture) {
      int n = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (qAlpha(picture.pixel(x, y)) > 128) ++n;
      return n;
    };
    const QImage open = a->picture().convertToFormat(QImage::Format_ARGB32);
    const QImage full = b->picture().convertToFormat(QImage::Format_ARGB32);
    // The heart's middle is empty in the outline and inked in the filled one.
    QCOMPARE(qAlpha(open.pixel(10, 12)), 0);
    QCOMPARE(qAlpha(full.pixel(10, 12)), 255);
    QVERIFY(covered(full) > covered(open) * 3 / 2);
  }
};

QTEST_MAIN(TestGlyphSets)
#include "tst_glyph_sets.moc"
