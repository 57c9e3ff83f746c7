#pragma once

// A window for the account-view suites: the stand-in with the demo accounts (through the
// account suites' fixture), a recording desktop port, a fake avatar picker, and a window
// root whose session holder is restored with the demo agent's profile carrying the
// operator's three account permissions, so a test can withdraw one while a view is open.
#include <QQuickItem>
#include <QTest>
#include <memory>

#include "../accounts/account_fixture.h"
#include "core/providers/accounts_list_model.h"
#include "core/providers/auth_provider.h"
#include "core/services/token_store.h"
#include "core/services/desktop_actions.h"
#include "core/utils/toast_helper.h"
#include "main/window_context.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"
#include "core/services/file_picker.h"

namespace viewstest {

struct Window : accounttest::Fixture {
  RecordingDesktopActions *desktop = nullptr;
  FakeFilePicker *picker = nullptr;
  std::unique_ptr<ZirAdaDAVov> root;
  std::unique_ptr<QObject> moduleProbe;
  AccountsListModel list;

  explicit Window(bool view = true, bool edit = true, bool update = true) {
    auto port = std::make_unique<RecordingDesktopActions>();
    desktop = port.get();
    runtime->provide<DesktopActionsPort>(std::move(port));
    auto fakePicker = std::make_unique<FakeFilePicker>();
    picker = fakePicker.get();
    runtime->provide<FilePickerPort>(std::move(fakePicker));
    // A root whose only holder is the window's session holder: the views read the
    // operator's permissions from it and nothing else of the root.
    ZirAdaDAVov::Bindings bindings;
    bindings[ZirAdaDAVov::Auth] = {ZirAdaDAVov::holderName(ZirAdaDAVov::Auth),
                                   {},
                                   [](ZirAdaDAVov &r) -> QObject * { return &r.runtime().service<AuthProvider>(); },
                                   nullptr,
                                   nullptr,
                                   false};
    root = std::make_unique<ZirAdaDAVov>(*runtime, QStringLiteral("zh-CN"), std::move(bindings),
                                         ZirAdaDAVov::SessionHooks{}, ZirAdaDAVov::ShellHooks{});
    // The engine knows the module's types (the window context among them) once it loaded
    // something of it.
    moduleProbe = qmltest::createFromText(*runtime, "import QtQuick\nimport Ravovod\nQtObject {}");
    setPermissions(view, edit, update);
    context()->setRoot(root.get());
  }
  ~Window() {
    if (WindowContext *c = context()) c->setRoot(nullptr);
  }

  WindowContext *context() {
    return runtime->engine()->singletonInstance<WindowContext *>(qmlTypeId("Ravovod", 1, 0, "WindowContext"));
  }
  AuthProvider &auth() { return runtime->service<AuthProvider>(); }

  // The operator's profile as the window restores it at start: the demo agent with these
  // account permissions.
  void setPermissions(bool view, bool edit, bool update) {
    setPermission(QStringLiteral("canViewAccountInfo"), view);
    setPermission(QStringLiteral("canEditAccountInfo"), edit);
    setPermission(QStringLiteral("canUpdateAccountProfile"), update);
  }
  // Changes one permission ("canViewAccountInfo") of the stored profile and restores the
  // session again, as a window does when it starts with that profile.
  void setPermission(const QString &name, bool granted) {
    devbackend::DemoOperator *agent = demo.operatorById(kAgentId);
    QVERIFY(agent);
    QString wire;
    for (const QChar c : name) wire += c.isUpper() ? QStringLiteral("_") + c.toLower() : QString(c);
    bool found = false;
    for (auto &flag : agent->permissions) {
      if (flag.first != wire) continue;
      flag.second = granted;
      found = true;
    }
    QVERIFY2(found, qPrintable(wire));
    const std::string profile = boost::json::serialize(agent->toJson());
    auto saved = accounttest::start(prefs().setString(AuthProvider::kUserInfoKey, QString::fromStdString(profile)));
    QVERIFY(accounttest::waitDone(saved));
    auto token = accounttest::start(runtime->service<TokenStore>().write(QStringLiteral("tok-accounts")));
    QVERIFY(accounttest::waitDone(token));
    auto restored = accounttest::startVoid(auth().init(nullptr));
    QVERIFY(accounttest::waitDone(restored));
    QVERIFY(auth().isSignedIn());
    QCOMPARE(auth().property(name.toLatin1().constData()).toBool(), granted);
  }
  static constexpr qint64 kAgentId = 10001;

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
