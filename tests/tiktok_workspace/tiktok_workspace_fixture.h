#pragma once

// A TikTok workspace on its own window for the workspace suites: the home suites' window
// (stand-in with demo data, signed-in operator, real holders), the account list loaded
// from scripted rows, and the view made from its QML in a window of the given size, so
// the width it is given and its popups are real.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "../home/home_fixture.h"
#include "core/l10n/translations.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "features/home/tiktok_workspace/tiktok_workspace_state.h"

namespace workspacetest {

// Rows of the account list: one that may add conversations and one of each refused kind,
// with the card's fields.
inline const QByteArray kRows =
    "[{\"id\":\"2001\",\"name\":\"shop_on\",\"alias\":\"Shop One\",\"tkId\":\" shop.one \",\"status\":\"on\","
    "\"isLoggedIn\":true,\"areaName\":\"美国\",\"areaCode\":\"US\",\"labelName\":\"VIP\",\"notification_count\":4},"
    "{\"id\":\"2002\",\"name\":\"shop_caps\",\"status\":\" ON \",\"isLoggedIn\":true},"
    "{\"id\":\"2003\",\"name\":\"shop_off\",\"status\":\"off\",\"isLoggedIn\":true},"
    "{\"id\":\"2004\",\"name\":\"shop_out\",\"status\":\"on\",\"isLoggedIn\":false},"
    "{\"id\":\"2005\",\"name\":\"shop_odd\",\"status\":\"Frozen\",\"isLoggedIn\":true}]";

struct Workspace {
  TestClock clock;
  hometest::Window w{clock};
  std::unique_ptr<QObject> window;
  bool languageSwitched = false;

  ~Workspace() {
    if (languageSwitched) setLanguage(false);
  }

  // Switches the window's language as the rail's menu does (the translators, then the
  // window's locale notice) and waits for it.
  bool setLanguage(bool english) {
    const QString code = QLatin1String(english ? Translations::kEnglish : Translations::kChinese);
    languageSwitched = english;
    w.root->appLocaleProvider()->switchLocale(code);
    return QTest::qWaitFor([&] { return Translations::current().language() == code; }, 5000);
  }

  // Signs in (after `deny` withdrew permissions) and loads the account list.
  bool start(std::initializer_list<const char *> deny = {}, const QByteArray &rows = kRows) {
    if (deny.size()) w.deny(deny);
    if (!w.signIn()) return false;
    w.scriptList(rows);
    auto done = authtest::run(w.accounts().fetchAccounts());
    if (!QTest::qWaitFor([&] { return done->settled; }, 20'000) || w.accounts().accountCount() == 0) return false;
    // The conversation store takes the operator as the home screen's session start gives it.
    auto synced = authtest::run(messages().syncAuthContext(std::optional<qint64>(w.auth().userId())));
    return QTest::qWaitFor([&] { return synced->settled; }, 20'000);
  }

  QQuickWindow *open(const QString &accountId, int width, int height = 800) {
    window = qmltest::createFromText(*w.runtime,
                                     "import QtQuick\nimport Ravovod\n"
                                     "Window {\n  visible: true\n"
                                     "  TikTokWorkspace { objectName: \"tiktokWorkspace\"; anchors.fill: parent }\n}\n",
                                     {{"width", width}, {"height", height}});
    if (!window) return nullptr;
    item()->setProperty("accountId", accountId);
    return qobject_cast<QQuickWindow *>(window.get());
  }
  QQuickWindow *quickWindow() { return qobject_cast<QQuickWindow *>(window.get()); }
  QObject *item() { return qmltest::find(window.get(), QStringLiteral("tiktokWorkspace")); }
  TikTokWorkspaceState *state() {
    return qmltest::find<TikTokWorkspaceState>(window.get(), QStringLiteral("tiktokWorkspaceState"));
  }
  QObject *find(const QString &name) { return qmltest::find(window.get(), name); }
  QString textOf(const QString &name) { return qmltest::textOf(window.get(), name); }
  // The label text of a chip or pill.
  QString labelOf(const QString &name) {
    QObject *o = find(name);
    QObject *label = o ? o->property("labelItem").value<QObject *>() : nullptr;
    return label ? label->property("text").toString() : QString();
  }
  bool shown(const QString &name) {
    auto *q = qobject_cast<QQuickItem *>(find(name));
    return q && q->isVisible();
  }
  void tap(const QString &name) { QVERIFY(QMetaObject::invokeMethod(find(name), "tapped")); }
  ZazIzoVIProvider &dm() { return *w.root->dmLineProvider(); }
  MessageProvider &messages() { return *w.root->messageProvider(); }
};

}  // namespace workspacetest
