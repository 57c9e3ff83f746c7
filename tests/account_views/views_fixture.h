#pragma once

// A window for the account-view suites: the stand-in with the demo accounts (through the
// account suites' fixture), a recording desktop port, a fake avatar picker, and a stand-in
// window root whose `authProvider` carries the operator's three account permissions, so a
// test can withdraw one while a view is open.
#include <QQuickItem>
#include <QTest>
#include <memory>

#include "../accounts/account_fixture.h"
#include "core/providers/accounts_list_model.h"
#include "core/services/desktop_actions.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_context.h"
#include "qml_test_util.h"
#include "widgets/account_profile_edit_dialog/account_avatar_picker.h"

namespace viewstest {

struct Window : accounttest::Fixture {
  RecordingDesktopActions *desktop = nullptr;
  FakeAccountAvatarPicker *picker = nullptr;
  std::unique_ptr<QObject> root;
  AccountsListModel list;

  explicit Window(bool view = true, bool edit = true, bool update = true) {
    auto port = std::make_unique<RecordingDesktopActions>();
    desktop = port.get();
    runtime->provide<DesktopActionsPort>(std::move(port));
    auto fakePicker = std::make_unique<FakeAccountAvatarPicker>();
    picker = fakePicker.get();
    runtime->provide<AccountAvatarPickerPort>(std::move(fakePicker));
    root = qmltest::createFromText(*runtime,
                                   "import QtQuick\nimport Ravovod\n"
                                   "QtObject {\n"
                                   "  property string previewScreen: \"\"\n"
                                   "  property QtObject authProvider: QtObject {\n"
                                   "    property bool canViewAccountInfo: true\n"
                                   "    property bool canEditAccountInfo: true\n"
                                   "    property bool canUpdateAccountProfile: true\n"
                                   "  }\n"
                                   "}\n");
    setPermissions(view, edit, update);
    context()->setRoot(root.get());
  }
  ~Window() {
    if (WindowContext *c = context()) c->setRoot(nullptr);
  }

  WindowContext *context() {
    return runtime->engine()->singletonInstance<WindowContext *>(qmlTypeId("Ravovod", 1, 0, "WindowContext"));
  }
  QObject *auth() { return root->property("authProvider").value<QObject *>(); }
  void setPermissions(bool view, bool edit, bool update) {
    auth()->setProperty("canViewAccountInfo", view);
    auth()->setProperty("canEditAccountInfo", edit);
    auth()->setProperty("canUpdateAccountProfile", update);
  }

  // Signs the demo operator in, loads the demo accounts and returns the list row of the
  // first one (the map the views receive).
  QVariantMap firstAccount() {
    signIn();
    if (!load()) return {};
    list.setSource(accounts);
    return list.count() > 0 ? list.get(0) : QVariantMap();
  }

  ToastHelper &toasts() { return ToastHelper::of(*runtime); }
};

inline QQuickItem *item(QObject *root, const QString &name) { return qmltest::find<QQuickItem>(root, name); }
inline bool shown(QObject *root, const QString &name) {
  QQuickItem *i = item(root, name);
  return i && i->isVisible();
}
// Sets a view's size so its layout has room (views normally fill the window).
inline void sizeTo(QObject *view, qreal w, qreal h) {
  if (auto *i = qobject_cast<QQuickItem *>(view)) {
    i->setWidth(w);
    i->setHeight(h);
  }
}

}  // namespace viewstest
