// The compact layout's chips and strip in a window under 980 px against the stand-in: the
// metrics of the wide and narrow sets, arrows and fades only when the cards overflow, the
// arrow step, the wheel turned sideways, and the chips' labels.
#include "../chat_workspace/workspace_fixture.h"
#include "core/theme/app_theme_qml.h"

using namespace workspacetest;

// Builds a Workspace for each test, finds the strip's items by object name and drives the strip
// through its own QML functions step and wheel, a real wheel event and a mouse click. Layout and
// animation finish in later passes of the event loop, so expectations on them poll with the QTRY
// macros. A test waits for firstCard before it reads anything from the strip; the View helper then
// reads offset and extent afresh at each call.
class CompactStripTest : public QObject {
  Q_OBJECT

  struct View {
    // Not owned: the item belongs to the workspace's scene, so a View must not outlive its
    // Workspace. The two readers below don't check it for null, which is why the tests take a View
    // after firstCard has found the strip.
    QQuickItem *strip = nullptr;
    double offset() const { return strip->property("offset").toDouble(); }
    double extent() const { return strip->property("maxExtent").toDouble(); }
  };
  View view(Workspace &s) {
    View v{s.quick(QStringLiteral("chatConversationStrip"))};
    return v;
  }
  bool shownArrow(Workspace &s, const char *name) { return s.shown(QString::fromLatin1(name)); }
  // Gives null while the strip, its content item or a visible card is missing, so QTRY_VERIFY can
  // poll it during start-up. It follows the order of the child items, which need not be the order
  // of the rows.
  QQuickItem *firstCard(Workspace &s) {
    QQuickItem *strip = s.quick(QStringLiteral("chatConversationStrip"));
    auto *content = strip ? strip->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content) return nullptr;
    for (QQuickItem *c : content->childItems())
      if (c->objectName() == QLatin1String("compactConversationCard") && c->isVisible()) return c;
    return nullptr;
  }
  // The strip's made cards shown against its span: each card shown while beyond the strip's
  // ends or hidden while in it; "" when none. `hidden` gets the made cards that are hidden.
  QString cardsShownOutsideTheStrip(Workspace &s, int *hidden) {
    QQuickItem *strip = s.quick(QStringLiteral("chatConversationStrip"));
    auto *content = strip->property("contentItem").value<QQuickItem *>();
    // Cards lie in the content item's coordinates, so the span in view runs from contentX to
    // contentX plus the strip's width: 522 to 1422 for a contentX of 522 and a width of 900.
    const qreal left = strip->property("contentX").toReal(), right = left + strip->width();
    QStringList wrong;
    *hidden = 0;
    for (QQuickItem *c : content->childItems()) {
      if (c->objectName() != QLatin1String("compactConversationCard")) continue;
      // Stays null when the list has no item for the row or the call fails, and the card is then
      // skipped rather than reported.
      QQuickItem *live = nullptr;  // a card pooled for reuse is not the list's item of its row
      QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, live),
                                Q_ARG(int, c->property("row").toInt()));
      if (live != c) continue;
      // Both comparisons are strict, so a card that merely touches an end counts as out: with a
      // span of 0 to 900, a card at x 900 must be hidden and one at 899 shown.
      const bool inView = c->x() < right && c->x() + c->width() > left;
      if (!c->isVisible()) ++*hidden;
      if (c->isVisible() != inView)
        wrong << QStringLiteral("row %1 (x %2..%3, strip %4..%5) %6")
                     .arg(c->property("row").toInt())
                     .arg(c->x())
                     .arg(c->x() + c->width())
                     .arg(left)
                     .arg(right)
                     .arg(c->isVisible() ? "shown" : "hidden");
    }
    return wrong.join(", ");
  }

 private slots:
  void theMetricsFollowTheWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("cardWidth");
    QTest::addColumn<double>("stripHeight");
    // Each width lies one pixel under a boundary: 980 ends the compact layout and 760 starts the
    // wide set.
    QTest::newRow("979: compact, wide set") << 979 << 170.0 << 114.0;
    QTest::newRow("759: narrow set") << 759 << 144.0 << 94.0;
  }
  void theMetricsFollowTheWidth() {
    QFETCH(int, width);
    QFETCH(double, cardWidth);
    QFETCH(double, stripHeight);
    Options o;
    o.width = width;
    Workspace s(o);
    QTRY_VERIFY(s.shown(QStringLiteral("chatCompactLayout")));
    QTRY_VERIFY(firstCard(s));
    QCOMPARE(firstCard(s)->width(), cardWidth);
    QCOMPARE(s.quick(QStringLiteral("chatConversationStrip"))->height(), stripHeight);
  }

  void arrowsStepsAndTheWheelWhenTheCardsOverflow() {
    Options o;
    o.width = 900;
    o.conversations = 12;
    o.messages = 4;
    Workspace s(o);
    QTRY_VERIFY(firstCard(s));
    View v = view(s);
    // The extent is known after layout, hence the polling; 0.5 is the same threshold above which
    // the rules let the strip overflow.
    QTRY_VERIFY(v.extent() > 0.5);
    QCOMPARE(v.offset(), 0.0);
    QTRY_VERIFY(shownArrow(s, "compactStripForward"));
    QVERIFY(s.shown(QStringLiteral("compactStripFadeEnd")));
    QVERIFY(!shownArrow(s, "compactStripBack"));
    QVERIFY(!s.shown(QStringLiteral("compactStripFadeStart")));
    // The cards made beyond the strip's end are out of the scene.
    int hidden = 0;
    // The call must stand left of the &&, because it fills hidden. Asking for hidden > 0 keeps the
    // check from passing when no card was made beyond the end.
    QTRY_VERIFY(cardsShownOutsideTheStrip(s, &hidden).isEmpty() && hidden > 0);

    // One step: 58 % of 900 beats a card and its gap; the animation ends there.
    QMetaObject::invokeMethod(v.strip, "step", Q_ARG(QVariant, false));
    QTRY_COMPARE(v.offset(), 522.0);
    QTRY_VERIFY(shownArrow(s, "compactStripBack"));
    QVERIFY(s.shown(QStringLiteral("compactStripFadeStart")));
    // Comparing with an empty string, instead of testing isEmpty, prints the offending rows when
    // the check fails.
    QTRY_COMPARE(cardsShownOutsideTheStrip(s, &hidden), QString());

    // A vertical wheel of 100 px moves the strip 100 px towards the end at once.
    QMetaObject::invokeMethod(v.strip, "wheel", Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 100.0));
    // No polling here: unlike a step, the wheel function moves the strip without an animation, so
    // 522 + 100 must hold on return.
    QCOMPARE(v.offset(), 622.0);
    // Horizontal 30 beats vertical 10; a delta under 0.5 does nothing.
    QMetaObject::invokeMethod(v.strip, "wheel", Q_ARG(QVariant, -30.0), Q_ARG(QVariant, 10.0));
    QCOMPARE(v.offset(), 592.0);
    QMetaObject::invokeMethod(v.strip, "wheel", Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 0.3));
    QCOMPARE(v.offset(), 592.0);

    // A real wheel notch down scrolls sideways too.
    QWheelEvent wheel(v.strip->mapToScene(QPointF(100, 40)), v.strip->mapToGlobal(QPointF(100, 40)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(s.quickWindow, &wheel);
    QTRY_COMPARE(v.offset(), 692.0);
    QTRY_COMPARE(cardsShownOutsideTheStrip(s, &hidden), QString());

    // At the end: the forward arrow and fade go.
    QMetaObject::invokeMethod(v.strip, "step", Q_ARG(QVariant, false));
    // 692 + 522 = 1214 still lies within the extent; the next step would reach 1736 and is cut to
    // the extent.
    QTRY_COMPARE(v.offset(), 1214.0);
    QMetaObject::invokeMethod(v.strip, "step", Q_ARG(QVariant, false));
    QTRY_COMPARE(v.offset(), v.extent());
    QTRY_VERIFY(!shownArrow(s, "compactStripForward"));
    QVERIFY(!s.shown(QStringLiteral("compactStripFadeEnd")));
    QVERIFY(shownArrow(s, "compactStripBack"));

    // The back arrow, clicked, steps back.
    QQuickItem *back = s.quick(QStringLiteral("compactStripBack"));
    // The click goes through the window at the arrow's centre, so it also proves that the arrow
    // receives the mouse, which calling step directly would not.
    QTest::mouseClick(s.quickWindow, Qt::LeftButton, Qt::NoModifier, qmltest::centreInScene(back));
    QTRY_COMPARE(v.offset(), v.extent() - 522.0);
    QTRY_VERIFY(cardsShownOutsideTheStrip(s, &hidden).isEmpty() && hidden > 0);
  }

  void fittingCardsShowNoArrowsOrFades() {
    Options o;
    o.width = 900;
    o.conversations = 2;
    Workspace s(o);
    QTRY_VERIFY(firstCard(s));
    View v = view(s);
    // Wait for a non-negative extent first, since a negative one would satisfy the upper bound
    // below without saying anything about the cards.
    QTRY_VERIFY(v.extent() >= 0);
    QVERIFY(v.extent() <= 0.5);
    s.flush();
    // These are checks for absence, which polling can't help: it would succeed at the first look.
    // They therefore come after the flush.
    for (const char *name : {"compactStripBack", "compactStripForward", "compactStripFadeStart", "compactStripFadeEnd"})
      QVERIFY2(!s.shown(QString::fromLatin1(name)), name);
  }

  void theChipsShowCountsSearchAndTheChosenGroup() {
    Options o;
    o.width = 900;
    Workspace s(o);
    QTRY_VERIFY(firstCard(s));
    // The expected number comes from the model, so the test doesn't depend on how many
    // conversations the fixture makes, as long as the count stays under 100, where labels turn to
    // 99+.
    const QString all = QString::number(s.mp().allConversationCount(s.account));
    QTRY_COMPARE(qmltest::textOf(s.find(QStringLiteral("compactChip_all")), QStringLiteral("filterChipLabel")),
                 QStringLiteral("全部 ") + all);
    QCOMPARE(qmltest::textOf(s.find(QStringLiteral("compactChip_search")), QStringLiteral("filterChipLabel")),
             QStringLiteral("搜索"));
    QCOMPARE(qmltest::textOf(s.find(QStringLiteral("compactChip_groups")), QStringLiteral("filterChipLabel")),
             QStringLiteral("分组"));
    QVERIFY(s.find(QStringLiteral("compactChip_all"))->property("selected").toBool());
    const qint64 unread = s.mp().getConversationSystemGroupCounts().value(ConversationSystemGroupKey::unread);
    QTRY_COMPARE(qmltest::textOf(s.find(QStringLiteral("compactChip_unread")), QStringLiteral("filterChipLabel")),
                 QStringLiteral("未读 ") + QString::number(unread));

    QVERIFY(settled(run(s.mp().createConversationGroup(QStringLiteral("VIP"), QStringLiteral("#EB2F96")))));
    s.flush();
    const QString id = s.mp().conversationGroups().first().id;
    auto *list = qmltest::find<QObject>(s.window.get(), QStringLiteral("compactListActions"));
    QVERIFY(list);
    // A custom group is chosen by the prefix custom: and its id, not its name. The groups chip
    // then swaps its own title for the group's name and takes over the selection from the all
    // chip.
    QMetaObject::invokeMethod(list, "chooseFilter", Q_ARG(QString, QStringLiteral("custom:") + id));
    QTRY_COMPARE(qmltest::textOf(s.find(QStringLiteral("compactChip_groups")), QStringLiteral("filterChipLabel")),
                 QStringLiteral("VIP"));
    QVERIFY(s.find(QStringLiteral("compactChip_groups"))->property("selected").toBool());
    QVERIFY(!s.find(QStringLiteral("compactChip_all"))->property("selected").toBool());
  }

  // Pictures of the compact layout (wide and narrow sets), light and dark, Chinese and
  // English, into $RAVOVOD_SHOTS_DIR (docs/screenshots).
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    Options o;
    o.width = 900;
    o.height = 640;
    o.conversations = 12;
    o.messages = 6;
    Workspace s(o);
    // The singleton has to come from the engine that runs this window, as another engine would
    // have its own instance and setMode would not change these pictures.
    auto *theme = s.w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    QTRY_VERIFY(firstCard(s));
    const Conversation c = s.mp().getFilteredConversationsByAccount(s.account).at(1);
    s.mp().openConversation(c);
    QVERIFY(s.openedAtEnd());
    QTest::mouseMove(s.quickWindow, QPoint(880, 620));
    View v = view(s);
    // Moves 200 px away from the start, so cards lie beyond both ends and both arrows and fades
    // can appear in the pictures.
    QMetaObject::invokeMethod(v.strip, "wheel", Q_ARG(QVariant, 0.0), Q_ARG(QVariant, 200.0));
    for (const QString &mode : {QStringLiteral("light"), QStringLiteral("dark")}) {
      theme->setMode(mode);
      for (bool english : {false, true}) {
        s.speak(english ? QStringLiteral("en") : QStringLiteral("zh-CN"));
        // The two widths fall on either side of the 760 boundary and give one picture of each set;
        // with two modes and two languages that makes eight files.
        for (int width : {900, 700}) {
          s.quickWindow->resize(width, 640);
          s.flush();
          // A picture has no condition to poll, so a fixed wait gives running animations time to
          // end before the grab.
          QTest::qWait(400);
          // Wide Chinese in light mode becomes home-compact-light.png, narrow English in dark mode
          // home-compact-narrow-en-dark.png. Saving fails the test if the folder doesn't exist.
          const QString file = QStringLiteral("%1/home-compact%2%3-%4.png")
                                   .arg(dir, width < 760 ? "-narrow" : "", english ? "-en" : "", mode);
          QVERIFY(s.quickWindow->grabWindow().save(file));
        }
      }
    }
  }
};

QTEST_MAIN(CompactStripTest)
#include "tst_compact_strip.moc"
