#pragma once

// Several windows in one process: a primary made as the program makes it, and further
// windows opened through the host as the application opens them, each with its own
// in-memory stores, a recording window manager, its scope prepared and its inter-window
// service initialised. Time is the test clock; the process exit is recorded, not taken.
#include <QTest>

#include "../core_state/core_state_fixture.h"
#include "core/services/multi_window_service.h"
#include "core/services/window_control.h"
#include "core/window/window_host.h"

namespace windows_test {

using core_state_test::startVoid;

inline RecordingWindowControl *control(WindowRuntime *rt) {
  return static_cast<RecordingWindowControl *>(rt->find<WindowControl>());
}

struct Windows {
  TestClock clock;
  QList<int> exits;
  int registryChanges = 0;
  WindowRuntime *primary = nullptr;

  Windows() {
    WindowHost::instance().setProcessExit([this](int code) { exits << code; });
    WindowHost::instance().setWindowStarter([this](WindowRuntime &rt, bool) { start(rt, false); });
  }
  ~Windows() {
    WindowHost::instance().closeAll();
    WindowHost::instance().setWindowStarter({});
    WindowHost::instance().setProcessExit({});
  }

  static void install(WindowRuntime &rt) {
    core_state_test::Stores stores;
    stores.install(rt);
    rt.provide<WindowControl>(std::make_unique<RecordingWindowControl>());
  }

  // Prepares the scope (and preferences) of `rt`, then initialises its inter-window service;
  // runs on its own (never waits inside the opener's call).
  static QCoro::Task<void> prepareAndInitialize(WindowRuntime *rt, std::function<void()> onChange) {
    QPointer<WindowRuntime> guard(rt);
    co_await rt->service<MultiWindowService>().prepareWindowScope({});
    if (!guard || guard->service<MultiWindowService>().isRejected()) co_return;
    co_await guard->service<MultiWindowService>().initialize(std::move(onChange));
  }
  void start(WindowRuntime &rt, bool isPrimary) {
    install(rt);
    std::function<void()> onChange;
    if (isPrimary) onChange = [this] { ++registryChanges; };
    runDetached(prepareAndInitialize(&rt, std::move(onChange)), QStringLiteral("test.window"));
  }

  WindowRuntime *makePrimary() {
    primary = WindowHost::instance().createWindow(AppWindowScope::primary(), &clock);
    start(*primary, true);
    (void)QTest::qWaitFor([&] { return mw(primary).isInitialized() && !mw(primary).registryEntries().isEmpty(); }, 5000);
    return primary;
  }

  MultiWindowService &mw(WindowRuntime *rt) { return rt->service<MultiWindowService>(); }

  // Opens a child workspace from the primary and waits until it has registered.
  WindowRuntime *openChild() {
    auto created = core_state_test::start(mw(primary).createWorkspaceWindow());
    if (!QTest::qWaitFor([&] { return created->has_value(); }, 5000) || !created->value()) return nullptr;
    const QString id = created->value()->windowId;
    WindowRuntime *child = WindowHost::instance().window(id);
    // registered: the primary's row for it comes from the child itself (its namespace)
    const bool registered = QTest::qWaitFor(
        [&] {
          const auto row = rowOf(id);
          return row && child && child->service<MultiWindowService>().currentEntry().has_value();
        },
        5000);
    return registered ? child : nullptr;
  }

  std::optional<WindowRegistryEntry> rowOf(const QString &id) {
    for (const auto &e : mw(primary).registryEntries())
      if (e.windowId == id) return e;
    return std::nullopt;
  }
  static QString idOf(WindowRuntime *rt) { return WindowHost::instance().windowIdOf(rt); }

  // Every event queued so far has been handled: one round trip to the primary (posted
  // events run in order on the one thread).
  void flush() {
    bool answered = false;
    WindowHost::instance().call(idOf(primary), "app.theme.sync", {}, [&answered](auto) { answered = true; });
    (void)QTest::qWaitFor([&] { return answered; }, 5000);
  }
};

}  // namespace windows_test
