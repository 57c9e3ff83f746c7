/*
 * Builds a RelationshipSection in a QML window and gives it the message provider, layout flags and
 * account of an opened chat store. It keeps pointers to the section, its state object and a spy on
 * conversationOpened. Tests look items up by object name, invoke their signals or set their
 * properties, then let flush or until move the test clock and the event loop so that the results
 * arrive. Request paths come from the same store's account number, so what the section asked the
 * server for can be counted.
 */
#pragma once

// A signed-in window on the in-process stand-in with one account's conversations loaded
// and the relationship section on screen in a real (offscreen) window, driven through its
// objectNames. Time runs on the TestClock; only socket I/O and frames are real.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "../chat_store/opening_fixture.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "features/home/tiktok_workspace/relationship/relationship_section_state.h"
#include "qml_test_util.h"
#include "test_language.h"

namespace reltest {

struct Section {
  // Declared before the window: members are destroyed in reverse order, so the runtime the window
  // was created from outlives it.
  chatstore::Opened o;
  // The process's language while the section lives (English when the options ask for it).
  std::optional<UiLanguage> language;
  std::unique_ptr<QObject> window;
  // This pointer and the two after it are borrowed from the window's object tree and dangle once
  // it is reset.
  QQuickWindow *quickWindow = nullptr;
  QQuickItem *section = nullptr;
  RelationshipSectionState *st = nullptr;
  std::unique_ptr<QSignalSpy> opened;

  struct Options {
    int conversations = 60;
    bool inSheet = false;
    bool compact = false;
    bool english = false;
    int width = 560;
    int height = 720;
  };

  explicit Section(const Options &opt) : Section(opt, {}) {}
  Section() : Section(Options{}, {}) {}
  Section(const Options &opt, const std::function<void(devbackend::DemoData &)> &prepare)
      : o(opt.conversations, prepare) {
    // Set before the QML is created, so its first bindings already run in the chosen language.
    language.emplace(opt.english);
    window = qmltest::createFromText(
        *o.w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; color: AppTheme.colors.surfaceContainerLowest\n"
        "  property alias section: rs\n"
        "  RelationshipSection { id: rs; objectName: \"sectionUnderTest\"; anchors.fill: parent } }",
        {{QStringLiteral("width"), opt.width}, {QStringLiteral("height"), opt.height}});
    if (!window) qFatal("section did not load");
    quickWindow = qobject_cast<QQuickWindow *>(window.get());
    section = qmltest::find<QQuickItem>(window.get(), QStringLiteral("sectionUnderTest"));
    section->setProperty("messageProvider", QVariant::fromValue(o.w.messages.get()));
    section->setProperty("inSheet", opt.inSheet);
    section->setProperty("compact", opt.compact);
    // The account goes in last, when the provider and both layout flags are already in place.
    section->setProperty("accountId", o.account);
    st = qmltest::find<RelationshipSectionState>(window.get(), QStringLiteral("relationshipSectionState"));
    opened = std::make_unique<QSignalSpy>(section, SIGNAL(conversationOpened()));
    if (!QTest::qWaitForWindowExposed(quickWindow)) qFatal("window not exposed");
  }
  // Takes the QML tree down while the spy is still alive; the default order would destroy the spy
  // first.
  ~Section() { window.reset(); }

  MessageProvider &mp() { return o.mp(); }
  ToastHelper &toasts() { return ToastHelper::of(*o.w.runtime); }
  DialogHelper &dialogs() { return DialogHelper::of(*o.w.runtime); }
  QObject *find(const QString &name) const { return qmltest::find(window.get(), name); }
  QQuickItem *quick(const QString &name) const { return qmltest::find<QQuickItem>(window.get(), name); }
  QString text(const QString &name) const { return qmltest::textOf(window.get(), name); }
  // A missing item counts as not shown, and isVisible is also false when a parent is hidden.
  bool shown(const QString &name) const {
    QQuickItem *i = quick(name);
    return i && i->isVisible();
  }
  // A failed QVERIFY2 returns from this helper alone, so the calling test runs on.
  void tap(const QString &name) { QVERIFY2(QMetaObject::invokeMethod(find(name), "tapped"), qPrintable(name)); }
  void search(const QString &text) {
    QObject *field = find(QStringLiteral("relationshipSearchField"));
    field->setProperty("text", text);
    QVERIFY(QMetaObject::invokeMethod(field, "accepted"));
  }
  // Lets replies, queued work and frames run.
  void flush() {
    o.clock.advance(16);
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
  // The limit is real time, while flush moves the test clock by 16 per check. flush runs before
  // done, so even a condition that already holds costs one round.
  template <class F>
  bool until(F done, int ms = 20'000) {
    return QTest::qWaitFor(
        [&] {
          flush();
          return done();
        },
        ms);
  }

  QString membersPath() const {
    return QStringLiteral("/cs-workstation/chat/accounts/%1/relationship-members").arg(o.accountNumber);
  }
  QString summaryPath() const {
    return QStringLiteral("/cs-workstation/chat/accounts/%1/relationship-summary").arg(o.accountNumber);
  }
  QString visitorsReadPath() const {
    return QStringLiteral("/cs-workstation/chat/accounts/%1/visitors/read").arg(o.accountNumber);
  }
  int requests(const QString &path) const { return o.w.requests(path); }
  QList<devbackend::Request> memberRequests() const { return o.w.server.requestsTo(o.w.api(membersPath())); }

  // The member list's rows on screen, by their delegate.
  QQuickItem *memberList() const { return quick(QStringLiteral("relationshipMemberList")); }
  // Scrolls the member list to its end as a drag would, which runs the paging test.
  void scrollMembersToEnd() {
    QQuickItem *l = memberList();
    // Content shorter than the view clamps to 0: 400 of content in a height of 600 gives 0, not
    // -200.
    const double maxExtent = std::max(0.0, l->property("contentHeight").toDouble() - l->height());
    l->setProperty("contentY", l->property("originY").toDouble() + maxExtent);
    st->listScrolled(maxExtent, maxExtent);
  }
  bool summaryLoaded() { return !st->summaryPlaceholder() && mp().getRelationshipSummary(o.account).has_value(); }
};

}  // namespace reltest
